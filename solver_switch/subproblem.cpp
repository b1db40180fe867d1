// Sub-problem protocol, host side: copy, load, step, free, answer.
#include "solver_switch/subproblem.h"

#include "solver_switch/switch.h"

namespace vak {

namespace {

constexpr std::uint32_t kSubRules = 100;

// Frees the sub-solver and hands the answer to the asking solver.
void answer(sub_problem& s, int move, int reply, const ::tsume_rs*& current) {
    tsu_p(true, TSU_OP_FREE);
    s.open = false;
    s.answer_move = move;
    s.answer_reply = reply;
    current = tsu_r(s.flag, move, reply);
}

}  // namespace

bool fill_sub_problem(const ::tsume_rq& rq, ::tsume_pa& pa) {
    pa = ::tsume_pa{};
    if (rq.sg_count < 0 || rq.sg_count > kListPoints || rq.mask_count < 0 || rq.mask_count > kListPoints) return false;
    pa.point_codes = rq.point_codes;
    pa.target_point = rq.target_point;
    pa.to_move = rq.to_move;
    pa.rule_bits = kSubRules;
    pa.extra_flags = rq.extra_flags;
    pa.yosekou = rq.yosekou;
    pa.sekiiki = rq.sekiiki;
    pa.focus_point = rq.focus_point;
    pa.memory_budget = rq.memory_budget;
    pa.sg_count = rq.sg_count;
    for (int i = 0; i < rq.sg_count; ++i) pa.sg_points[i] = rq.sg_points[i];
    pa.mask_count = rq.mask_count;
    for (int i = 0; i < rq.mask_count; ++i) pa.mask_points[i] = rq.mask_points[i];
    return true;
}

bool sub_failed(int status) {
    return status == TSU_REFUSED || status == TSU_NO_MEMORY || status == TSU_DEPTH_LIMIT || status == TSU_STOPPED ||
           status == TSU_INTERNAL_ERROR;
}

bool sub_open(sub_problem& s, bool flag, const ::tsume_rs& asked, const ::tsume_rs*& current) {
    s.flag = flag;
    s.reply = -1;
    s.prev_depth = 0;
    for (auto& m : s.line) m = 0;
    // A malformed question is answered as failed without loading anything.
    if (!asked.request || !asked.request->point_codes || !fill_sub_problem(*asked.request, s.pa)) {
        s.open = false;
        s.answer_move = kAnswerFailed;
        s.answer_reply = -1;
        current = tsu_r(flag, kAnswerFailed, -1);
        return false;
    }
    const ::tsume_rs* rs = tsu_i(true, &s.pa, 1);
    if (rs->status >= 0) {
        Tsu_SetLen(32);
        answer(s, kAnswerFailed, -1, current);
        return false;
    }
    s.open = true;
    return true;
}

bool sub_run(sub_problem& s, const ::tsume_rs*& current) {
    int increases = 0;
    for (;;) {
        const ::tsume_rs* rs = tsu_p(true, TSU_OP_STEP);
        const int d = rs->depth;
        // Reply rule: the line as it stood before this step; a pass at depth 1
        // (-1) is never the focus point.
        if (d == 1 && s.pa.focus_point >= 0 && s.line[0] == s.pa.focus_point)
            s.reply = s.line[1] >= 0 ? s.line[1] : rs->refutation;
        if (d == 0) {
            // A failed operation carries no move of this search; a verdict does
            // (12 and 13 too: the root was exhausted without a winning move, -1).
            const int move = sub_failed(rs->status) ? kAnswerFailed : rs->move;
            answer(s, move, move == kAnswerFailed ? -1 : s.reply, current);
            return true;
        }
        if (rs->status >= 0) {
            answer(s, kAnswerFailed, -1, current);
            return true;
        }
        if (d >= 1 && d < kSubLineLength) {
            s.line[d - 1] = rs->move;
            s.line[d] = -1;
        }
        if (d > s.prev_depth) ++increases;
        s.prev_depth = d;
        if (increases >= kDepthRun) return false;
    }
}

void sub_abandon(sub_problem& s) {
    if (!s.open) return;
    tsu_p(true, TSU_OP_FREE);
    Tsu_SetLen(64);
    s.open = false;
}

}  // namespace vak
