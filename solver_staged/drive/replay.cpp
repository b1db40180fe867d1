// Sequence replay and judgement.
#include "solver_staged/drive/replay.h"

#include "solver_staged/drive/sequencer.h"
#include "solver_staged/order/ordering.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/node_check.h"

namespace tsucr {

namespace {

constexpr int kMaxReplay = limits::depth_limit - 1;  // moves a list may hold

// Why the last move f of the list was refused at the node of ply d (pending:
// that node's pending code).
int judge_last(environment& e, int d, int pending, int f) {
    if (pending != 0) return pending;
    const ply_record& p = e.line.plies[d];
    if (!has(p.excluded, f)) return TSU_SEQ_REJECTED;
    const bool def = e.line.defender_to_move != 0;
    if (def && has(e.geo.class3_pts | e.geo.kind3_pts, f)) return TSU_SEQ_POINTLESS_ATTACKER;
    // The move must at least be legal.
    const int r = b_gamchk(e.stack, e.geo, f, e.line.defender_to_move);
    if (r < 0) return TSU_SEQ_REJECTED;
    b_gambwd(e.stack);
    const vald_t& v = e.node.vald;
    if (def) return has(v.tmask | v.tmask_open, f) ? TSU_SEQ_POINTLESS_DEFENDER : TSU_SEQ_POINTLESS;
    if (has(v.tmask, f)) return TSU_SEQ_POINTLESS_ATTACKER;
    return v.esc_strings != 0 ? TSU_ESCAPE : TSU_SEQ_POINTLESS;
}

}  // namespace

::tsume_rs* tsumes(environment& e, const int* moves) {
    line_t& L = e.line;
    ::tsume_rs& rs = e.report.rs;
    const int nn = e.bpoints;
    if (!e.stack.gamt_cur) {  // no problem loaded
        rs.status = TSU_REFUSED;
        return &rs;
    }
    L.colour_to_move = e.problem.pa.to_move;
    if (L.status_word > 1) {
        rs.status = L.status_word;
        return &rs;
    }
    // The list's length; a list longer than the ply rows is refused unread.
    int n = 0;
    while (moves && n <= kMaxReplay && moves[n] >= 0) ++n;
    if (n > kMaxReplay) {
        rs.status = TSU_SEQ_REJECTED;
        return &rs;
    }
    L.base_depth = n;
    if (n == 0) {
        rs.status = TSU_SEQ_REJECTED;
        return &rs;
    }

    // From the start position.
    b_gamini(e, e.problem, e.geo, e.stack);
    const int mp = e.problem.marked_point;
    L.defender_to_move = mp >= 0 && mp < nn && e.ban[mp] != e.problem.pa.to_move ? 1 : 0;
    L.attacker_to_move = 1 - L.defender_to_move;
    L.depth = 0;
    L.plies[0].goal_side = L.attacker_to_move ^ L.status_word;
    rs.status = TSU_RUNNING;

    for (int j = 0; j < n; ++j) {
        const int m = moves[j];
        const bool last = j == n - 1;
        int f = kPass;
        if (m < nn) {
            f = e.geo.region_index[m];
            if (f >= kPass) {
                // Off the region (or on the marked frame): no move of the line.
                rs.status = last ? TSU_SEQ_POINTLESS : TSU_SEQ_REJECTED;
                break;
            }
        }
        L.forced_move = f;
        L.cand_cursor[j] = 0;
        L.cand_list[j][0] = kEnd;
        int pending = 0;
        int g = tsuchk(e, pending);
        if (g < 0 && pending == 0) {
            tsuchk_g(e);
            g = tseqctl(e);
        }
        if (L.depth == j + 1 && (g == m || (g < 0 && m == nn))) continue;

        // Refused.
        if (e.problem.goal_mask & ~e.stack.gamt_cur->stones[1]) rs.status = TSU_GOAL_CAPTURED;
        else if (!last) rs.status = TSU_SEQ_REJECTED;
        else if (L.depth != j) rs.status = pending != 0 ? pending : TSU_SEQ_REJECTED;
        else rs.status = judge_last(e, j, pending, f);
        break;
    }

    // The base ply starts fresh.
    L.cand_cursor[n] = 0;
    L.cand_list[n][0] = kEnd;
    L.win_masks[n] = 0;
    return &rs;
}

}  // namespace tsucr
