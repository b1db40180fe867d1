// Question board, request and answer conversion.
#include "solver_staged/stages/question.h"

#include "solver_staged/core/kernel.h"

namespace tsucr {

int gg_kind(const environment& e) {
    // A nonzero pass_count alone gives kind 1, whatever goal_side holds. tlaexe and tsumer both
    // call this, so an answer is stored under the kind it was looked up with.
    const ply_record& c = e.line.cur_ply;
    return c.pass_count != 0 || c.goal_side == 0 ? 1 : 0;
}

int shift_to_question(const environment& e, int p, int dc, int dr) {
    const int n = e.bsize;
    if (p < 0 || p >= n * n) return -1;
    // Row and column are tested apart so that a point shifted past the side fails instead of
    // wrapping into the next row. With n = 19, p = 18 and dc = 1, the column becomes 19 and the
    // result is -1, not point 19.
    const int r = p / n + dr, c = p % n + dc;
    if (r < 0 || r >= n || c < 0 || c >= n) return -1;
    return r * n + c;
}

int shift_from_question(const environment& e, int q, int dc, int dr) { return shift_to_question(e, q, -dc, -dr); }

converted_answer convert_answer(const environment& e, int move) {
    const int n = e.bsize;
    // The pass must be caught before the shift is undone, because n * n is no board point and
    // would come back as a failure.
    if (move == n * n) return {kPass, -1, false};
    if (move == kAnswerNone) return {-1, -1, false};
    if (move < 0 || move > n * n) return {move, move, true};
    const int p = shift_from_question(e, move, e.question.rq.col_shift, e.question.rq.row_shift);
    if (p < 0) return {kAnswerFailed, kAnswerFailed, true};
    const int i = e.geo.region_index[p];
    if (i < 0 || i >= limits::region_max) return {kAnswerFailed, kAnswerFailed, true};
    return {i, p, false};
}

int question_code(const environment& e, int i) {
    const b_gamt* top = e.stack.gamt_cur;
    if (!top) return kQEmpty;
    if (has(top->stones[1], i)) return kQDefender;
    if (has(top->stones[0], i)) return kQAttacker;
    return kQEmpty;
}

void clear_question_board(environment& e) {
    const int nn = e.bsize * e.bsize;
    for (int p = 0; p < nn; ++p) e.question.question_board[p] = kQOutside;
}

void code_question_points(environment& e, mask q, int dc, int dr) {
    // Codes come from the unshifted index i and are written at the shifted place, so stones keep
    // their colour when the question moves.
    for (int i : points(mask(q & e.geo.region_mask))) {
        const int s = shift_to_question(e, e.geo.region_points[i], dc, dr);
        if (s >= 0) e.question.question_board[s] = question_code(e, i);
    }
}

void frame_question_board(environment& e) {
    const int nn = e.bsize * e.bsize;
    std::int32_t* b = e.question.question_board;
    for (int p = 0; p < nn; ++p) {
        // Frame points get code 4, which lies outside the 0 to 3 tested below, so points framed
        // earlier in this scan cannot spread the frame. It stays one point thick.
        if (b[p] != kQOutside) continue;
        bool near = false;
        for (int k = 0; k < 4 && !near; ++k) {
            const int a = e.nbr[p][k], d = e.dnbr[p][k];
            near = (a < nn && b[a] >= kQEmpty && b[a] <= kQKind3) || (d < nn && b[d] >= kQEmpty && b[d] <= kQKind3);
        }
        if (near) b[p] = kQFrame;
    }
}

bool settle_node(environment& e, int i) {
    ply_record& c = e.line.cur_ply;
    // Every test comes before the first write, so a refused move leaves both node_state and
    // move_seq as they were.
    if (i < 0 || i > kPass || has(c.excluded, i)) return false;
    c.node_state = 2;
    const int d = e.line.depth;
    if (d >= 0 && d < limits::ply_rows) e.line.move_seq[d] = i < kPass ? e.geo.region_points[i] : -1;
    return true;
}

void begin_request(environment& e, int stage_code) {
    ::tsume_rq& rq = e.question.rq;
    // The request points at the shared question board and holds no copy, so the board must stay
    // unchanged while the question is out.
    rq.point_codes = e.question.question_board;
    rq.target_point = -1;
    rq.col_shift = rq.row_shift = 0;
    rq.to_move = 1;
    rq.yosekou = e.problem.pa.yosekou;
    rq.sekiiki = e.problem.pa.sekiiki;
    rq.extra_flags = 0;
    rq.stage_code = stage_code;
    rq.focus_point = -1;
    rq.sg_count = 0;
    rq.mask_count = 0;
}

void add_request_mask(environment& e, int q) {
    ::tsume_rq& rq = e.question.rq;
    if (rq.mask_count < kListPoints) rq.mask_points[rq.mask_count++] = q;
}

void pose_question(environment& e) {
    e.report.rs.status = TSU_QUESTION;
    e.report.rs.request = &e.question.rq;
}

}  // namespace tsucr
