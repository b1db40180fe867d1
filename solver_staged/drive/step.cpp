// Step control and re-arm of the staged search.
#include "solver_staged/drive/step.h"

#include "solver_staged/drive/sequencer.h"
#include "solver_staged/memo/tables.h"
#include "solver_staged/search/node_check.h"
#include "solver_staged/stages/pipeline.h"

namespace tsucr {

namespace {

constexpr int kFinishing = 16;  // added to the status word while the root pass finishes

// The move played at ply d - 1, -1 at the root.
int last_move(const line_t& L, int d) { return d > 0 ? L.move_seq[d - 1] : -1; }

// The candidate under the cursor of ply d, the end marker past the row.
int cursor_entry(const line_t& L, int d) {
    const int c = L.cand_cursor[d];
    return c >= 0 && c < limits::list_row ? L.cand_list[d][c] : kEnd;
}

// The result of a step that produced g (board point, n*n, or -1).
::tsume_rs* report(environment& e, int g) {
    line_t& L = e.line;
    ::tsume_rs& rs = e.report.rs;
    const int d = L.depth;
    const int B = L.base_depth;
    rs.depth = d;

    // Inside the search: the move just played and its ply's open candidates.
    if (d > B) {
        const ply_record& p = L.plies[d - 1];
        rs.status = L.status_word >= 2 ? L.status_word : TSU_RUNNING;
        rs.move = L.move_seq[d - 1];
        rs.refutation = L.win_move;
        rs.life_point = p.life_point >= 0 && p.life_point < kPass ? e.geo.region_points[p.life_point] : -1;
        const std::uint64_t x = ~p.excluded;
        rs.open_lo = x;
        rs.open_hi = x >> 32;
        return &rs;
    }
    int sw = L.status_word;
    // A base settled by a rule.
    if (sw >= 0 && sw <= 1 && L.base_verdict[sw] >= 4) {
        rs.status = L.base_verdict[sw];
        rs.move = g;
        return &rs;
    }
    // A winning first move.
    if (g >= 0) {
        L.saved_status = sw;
        rs.status = TSU_RUNNING;
        rs.move = g;
        const std::uint64_t M = e.node.vald.settled | L.answer_extra;
        rs.answer_lo = M;
        rs.answer_hi = M >> 32;
        rs.open_lo = M >> 32;
        rs.open_hi = 0;
        return &rs;
    }

    // The root pass is over.
    if (sw >= kFinishing) {
        sw -= kFinishing;
        L.status_word = sw;
    }
    rs.move = g;
    const int y = e.problem.pa.yosekou;
    const int saved = L.saved_status;
    const std::int32_t* V = L.base_verdict;
    const int t = L.defender_to_move ? 0 : 1;
    if (sw == 1 && saved < 0) rs.status = (y != 0 && V[0] == 2) || V[1] == 2 ? TSU_NOT_FOUND_SPECIAL : TSU_NOT_FOUND;
    else if (saved != 0 && saved != 1) rs.status = sw;
    else if (sw != 0 && y != 0) rs.status = V[0] == 2 ? TSU_NOT_FOUND_SPECIAL : 2 + t;
    else if (sw != 0) rs.status = t;
    else rs.status = V[0] == 1 ? TSU_NOT_FOUND_SPECIAL : t;
    return &rs;
}

// Drops every reference into the memo blocks before they are freed.
void free_memo(environment& e) {
    ptnbuffr(e.memo, e.line);
    for (ply_record& p : e.line.plies) p.gk_node = nullptr;
    e.line.cur_ply.gk_node = nullptr;
}

}  // namespace

::tsume_rs* tsumep(environment& e, int op) {
    line_t& L = e.line;
    ::tsume_rs& rs = e.report.rs;
    if (op == TSU_OP_FREE) {
        free_memo(e);
        return &rs;
    }
    const int d = L.depth;
    const int B = L.base_depth;
    // Nothing to search before a problem is loaded.
    if (!e.stack.gamt_cur) {
        rs.status = TSU_REFUSED;
        rs.depth = 0;
        rs.move = -1;
        return &rs;
    }
    // A search that ended with a failure answers it at once.
    if (e.report.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        rs.depth = d;
        rs.move = -1;
        return &rs;
    }
    if (L.status_word >= 2) {
        rs.status = L.status_word;
        rs.depth = d;
        rs.move = -1;
        return &rs;
    }

    // The root pass finishes on request, or once every first move is taken
    // and one of them won.
    if (d == B && (op == TSU_OP_FINISH || (op < TSU_OP_FINISH && L.win_masks[B] != 0 && cursor_entry(L, B) == kEnd))) {
        L.status_word += kFinishing;
        return report(e, -1);
    }
    if (op >= TSU_OP_STOP) {
        rs.status = TSU_STOPPED;
        rs.depth = d;
        rs.move = last_move(L, d);
        return &rs;
    }
    // An expanded root goes on with its next first move.
    if (d == B && L.cand_cursor[B] != 0) {
        L.cur_ply = L.plies[B];
        return report(e, tseqctl(e));
    }

    // One node.
    int g = -1;
    int h = 0;
    if (rs.status != TSU_ANSWERED) g = tsuchk(e, h);
    if (g < 0 && h == 0) {
        tlsctl(e);
        if (rs.status == TSU_QUESTION) {
            rs.depth = d;
            rs.move = last_move(L, d);
            return &rs;
        }
        return report(e, tseqctl(e));
    }
    if (h == 0) return report(e, g);
    if (h == 1) return report(e, tseqctl(e));
    rs.status = h;
    rs.depth = d;
    rs.move = g;
    return &rs;
}

::tsume_rs* tsumej(environment& e, int flag, int mode) {
    line_t& L = e.line;
    ::tsume_rs& rs = e.report.rs;
    rs.depth = 0;
    rs.move = -1;
    if (L.depth != 0) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    const int old = e.problem.pa.yosekou;
    e.problem.pa.yosekou = mode;
    GTADinit(e.memo, e.line, old != 0 && mode != 0 ? 1 : 0);
    L.win_masks[0] = 0;
    L.win_masks[1] = 0;
    L.status_word = flag != 0 ? 1 : 0;
    L.cand_cursor[0] = 0;
    rs.status = TSU_RUNNING;
    return &rs;
}

}  // namespace tsucr
