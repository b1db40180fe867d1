// Depth-first sequencer of the staged search.
#include "solver_staged/drive/sequencer.h"

#include "solver_staged/core/stats.h"
#include "solver_staged/memo/gk.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/node_check.h"
#include "solver_staged/search/repetition.h"

namespace tsucr {

namespace {

constexpr std::int32_t kFlagNoGkLost = 0x40;   // a lost node is not registered
constexpr std::int32_t kFlagSpecialA = 0x400;  // settled by the node check's special cases
constexpr std::int32_t kFlagSpecialB = 0x800;
constexpr std::int32_t kFlagRepeatBelow = 0x1000000;  // a repetition was seen below
constexpr int kKeepCursor = 0x5ff;                    // a defender refutation leaves such a cursor alone

// The candidate at position i of ply d's list; the end marker past the row.
int listed(const line_t& L, int d, int i) { return i >= 0 && i < limits::list_row ? L.cand_list[d][i] : kEnd; }

// Moves the entry at position from to position to (to <= from), shifting
// the entries between one place back.
void bring_forward(std::int32_t* list, int to, int from) {
    const int x = list[from];
    for (int k = from; k > to; --k) list[k] = list[k - 1];
    list[to] = x;
}

// The winning reply found below ply d (win_move) is tried early among d's
// remaining candidates: the killer-move idea.
void move_forward(environment& e, int d) {
    line_t& L = e.line;
    const int w = L.win_move;
    if (w < 0 || w >= e.bpoints) return;
    const int x = e.geo.region_index[w];
    if (x < 0 || x >= kPass) return;
    ply_record& P = L.plies[d];
    std::int32_t* list = L.cand_list[d];
    const int c = L.cand_cursor[d];
    const bool by_defender = L.defender_to_move == 0;  // the child's side to move
    const int next = listed(L, d, c);
    if (by_defender && next != kEnd && next >= 0 && next < limits::W && L.cand_priority[d][next] > kKeepCursor) return;
    if (has(P.cand_mask, x) && has(L.ply_aux[d], x)) {
        for (int i = c; i < limits::list_row && list[i] != kEnd; ++i) {
            if (list[i] == x) {
                bring_forward(list, c, i);
                break;
            }
        }
        return;
    }
    if (by_defender || !has(L.ply_aux[d], x)) return;
    int f = -1;
    int i = c;
    for (; i < limits::list_row && list[i] != kEnd; ++i) {
        const int r = list[i];
        if (f < 0 && !has(P.cand_mask, r)) f = i;
        if (r == x) {
            P.cand_mask |= bit(x);
            break;
        }
        if (r < kPass && has(P.cand_mask, r) && has(e.geo.adj_mask[x], r)) {
            f = c;
            break;
        }
    }
    if (f >= 0 && i < limits::list_row && list[i] >= 0 && list[i] < kPass && i >= f) bring_forward(list, f, i);
}

// GK flags of a node decided with state s (2 or 3) at depth d.
void gk_flags(environment& e, int d, int s) {
    line_t& L = e.line;
    ply_record& P = L.plies[d];
    if (d <= L.base_depth) {
        P.flags |= kFlagNoRegister;
        return;
    }
    const bool def = L.defender_to_move != 0;
    if (P.flags & kFlagKoCycle) P.flags |= kFlagNoRegister;
    else if (def && P.life_area_count >= 2) P.flags |= kFlagNoRegister;
    else if (P.life_point < 0) P.flags |= kFlagNoGkLost;
    else if (!has(P.life_areas, P.life_point)) P.flags |= kFlagNoGkLost;
    else if (P.flags & kFlagSpecialB) P.flags |= kFlagNoRegister;
    else if (P.flags & kFlagSpecialA) P.flags |= kFlagNoRegister;
    else if (P.flags & kFlagRepeatBelow) P.flags |= kFlagNoGkLost;
    else if (def && d >= 3 && s == kNodeLost && L.plies[d - 2].life_seed <= kPass - 1 &&
             !has(P.life_zone, L.plies[d - 2].life_seed))
        P.flags |= kFlagNoGkLost;
}

// The problem's root, whose pass has just won, is settled: any move that keeps
// the win wins as well, and the readings that narrowed its candidates as in a
// live fight (the target area, the quick tests, the shape and pruning rules)
// say nothing of such moves. Every region point the list does not hold yet
// joins its end, to be read out in turn (a move the stack refuses is passed
// over when its turn comes); the host's excluded moves stay out.
void widen_settled_root(environment& e) {
    line_t& L = e.line;
    std::int32_t* list = L.cand_list[0];
    mask listed = 0;
    int n = 0;
    while (n < limits::list_row - 1 && list[n] != kEnd) listed |= bit(list[n++]);
    const b_gamt& top = *e.stack.gamt_cur;
    const mask closed = listed | top.stones[0] | top.stones[1] | e.problem.root_mask;
    for (int i = 0; i < limits::region_max && e.geo.region_points[i] != -1 && n < limits::list_row - 1; ++i) {
        if (has(closed, i)) continue;
        list[n++] = i;
        L.plies[0].excluded &= ~bit(i);
        L.cand_priority[0][i] = 1;
    }
    list[n] = kEnd;
}

}  // namespace

int tseqctl(environment& e) {
    line_t& L = e.line;
    const int nn = e.bpoints;
    if (L.depth < 0 || L.depth >= limits::ply_rows) prnerr(e, kSeqBadDepth);
    int s = L.cur_ply.node_state;
    L.cur_ply.node_state = kNodeOpen;
    L.plies[L.depth] = L.cur_ply;
    if (L.depth < L.base_depth && has(L.plies[L.depth].excluded, L.forced_move)) return -1;

    for (;;) {
        const int d = L.depth;
        ply_record& P = L.plies[d];
        if (s == kNodeOpen) {
            // A. The next candidate.
            if (L.defender_to_move) ++e.report.stats.nodes_defender;
            else ++e.report.stats.nodes_attacker;
            const int r = listed(L, d, L.cand_cursor[d]);
            if (L.cand_cursor[d] < limits::list_row) ++L.cand_cursor[d];
            if (r == kEnd) {
                s = kNodeLost;
                continue;
            }
            if (r < 0 || r > kPass) prnerr(e, kSeqBadList);
            if (has(P.excluded, r)) continue;
            const int mv = r == kPass ? -1 : e.geo.region_points[r];
            const int g = b_gamchk(e.stack, e.geo, r, L.defender_to_move);
            if (g == kStackFull) prnerr(e, kSeqStackFull);
            if (g < 0) continue;
            L.move_seq[d] = mv;
            L.depth = d + 1;
            L.defender_to_move ^= 1;
            L.attacker_to_move ^= 1;
            L.colour_to_move ^= 3;
            if (L.depth == limits::depth_limit) L.status_word = TSU_DEPTH_LIMIT;
            return mv;
        }

        // B. A decided node.
        if (s < kNodeWon || s > kNodeLostByRepetition) prnerr(e, kSeqBadState);
        if (d < L.base_depth) return -1;
        if (s == kNodeWon && L.move_seq[d] >= 0 && L.move_seq[d] < nn) P.win_point = e.geo.region_index[L.move_seq[d]];
        if (s & 1) {
            // A lost node whose life point lies in a single life area of an
            // earlier ply of the cycle ends the search of that ply too.
            const int o = P.repeat_ply;
            if (P.life_point >= 0 && (P.flags & kFlagCycleOpen) && o >= 0 && o < d && L.plies[o].life_area_count == 1 &&
                has(L.plies[o].life_areas, P.life_point))
                L.plies[o].excluded = ~mask{0};
        }
        if (s == kNodeWonByRepetition) {
            if (d > 0) {
                ply_record& par = L.plies[d - 1];
                const int a = L.attacker_to_move;
                if (a == par.goal_side || !has(par.kos[a], e.stack.gamt_cur->point)) par.flags |= kFlagRepeatBelow;
            }
        } else if (s == kNodeWon || s == kNodeLost) {
            gk_flags(e, d, s);
            if (s == kNodeLost && !(P.flags & kFlagNoGkLost)) {
                P.node_state = kNodeLost;
                P.gk_node = RegGK(e.memo, e.report, e.line, e.geo);
                if (L.status_word > 1) return -1;
            }
            if (s == kNodeWon) {
                const int m = L.move_seq[d];
                L.win_masks[d] |= bit(m >= 0 && m < nn ? e.geo.region_index[m] : kPass);
            }
        }

        // C. Leave the node.
        if (d == L.base_depth) {
            if (s == kNodeWon || s == kNodeWonByRule || s == kNodeWonByRepetition) {
                if (L.move_seq[d] < 0 && problem_root(L) && listed(L, 0, L.cand_cursor[0] - 1) == kPass)
                    widen_settled_root(e);
                return L.move_seq[d] >= 0 ? L.move_seq[d] : nn;
            }
            return -1;
        }
        e.node.vald.settled = 0;
        if (s != kNodeWon) L.win_move = -1;
        const int m = L.move_seq[d - 1];
        L.depth = d - 1;
        b_gambwd(e.stack);
        L.defender_to_move ^= 1;
        L.attacker_to_move ^= 1;
        L.colour_to_move ^= 3;
        if (s == kNodeLost) {
            s = kNodeWon;
            L.win_move = m < 0 ? nn : m;
        } else if (s == kNodeLostByRule) {
            s = kNodeWonByRule;
        } else if (s == kNodeLostByRepetition) {
            s = kNodeWonByRepetition;
        } else {
            if (s == kNodeWon) move_forward(e, d - 1);
            s = kNodeOpen;
        }
    }
}

}  // namespace tsucr
