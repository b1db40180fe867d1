// Host-style driving of the staged solver for tests and the bench.
#include "tests/support/staged_drive.h"

#include <iterator>

#include "solver_staged/core/object.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/point_codes.h"

namespace vaktest {

drive_result drive_staged(const std::vector<std::string>& rows, const drive_options& o) {
    drive_result out;
    code_board cb(rows);
    cb.pa.to_move = o.to_move;
    cb.pa.sekiiki = o.sekiiki;
    cb.pa.yosekou = o.yosekou;
    cb.pa.extra_flags = o.extra_flags;
    cb.pa.memory_budget = o.memory_budget;
    cb.pa.rule_bits = o.rule_bits;
    for (const int v : o.mask)
        if (cb.pa.mask_count < static_cast<int>(std::size(cb.pa.mask_points)))
            cb.pa.mask_points[cb.pa.mask_count++] = v;
    const int nn = cb.n * cb.n;

    tsucr::BanDefine64r(cb.n);
    tsucr::env->problem.flat_priorities = o.flat;
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    out.load_status = rs->status;
    if (rs->status != TSU_RUNNING) return out;
    for (;;) {
        if (out.steps >= o.max_steps) {
            out.capped = true;
            rs = tsucr::tsu_p64r(TSU_OP_STOP);
            out.status = rs->status;
            break;
        }
        rs = tsucr::tsu_p64r(TSU_OP_STEP);
        ++out.steps;
        if (rs->status == TSU_QUESTION && rs->request) {
            const int answer = answer_request(*rs->request, cb.n, o.max_steps, &out.nested);
            ++out.questions;
            if (answer == -2) ++out.failed_answers;
            rs = tsucr::tsu_r64r(answer, -1);
            if (rs->status == TSU_ANSWERED) ++out.answered;
            if (rs->status != TSU_ANSWERED) {
                out.status = rs->status;
                break;
            }
            continue;
        }
        if (rs->status < 0 && rs->depth != 0) continue;
        if (rs->depth == 0) {
            if (rs->move >= 0) {
                out.wins.insert(rs->move >= nn ? nn : rs->move);
            } else if (out.stage > 2 || !out.wins.empty() || !o.rearm) {
                rs = tsucr::tsu_p64r(TSU_OP_FINISH);
            } else {
                static const int kPass[3][2] = {{0, 1}, {1, 1}, {1, 3}};
                rs = tsucr::tsu_j64r(kPass[out.stage][0], kPass[out.stage][1]);
                ++out.stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    if (rs->stats) {
        out.nodes += static_cast<long long>(rs->stats->nodes_attacker) + rs->stats->nodes_defender;
        out.recycled += rs->stats->gk_recycled;
        ::tsume_st st = *rs->stats;
        for (const int w : {tsucr::kGgAnswers, tsucr::kGmAnswers, tsucr::kGpAnswers, tsucr::kGoHits})
            out.memo_answers += tsucr::stat(st, w);
    }
    tsucr::tsu_p64r(TSU_OP_FREE);
    return out;
}

}  // namespace vaktest
