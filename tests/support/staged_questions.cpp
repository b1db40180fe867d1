// Staged solves with a host that answers the question stages' questions.
#include "tests/support/staged_questions.h"

#include <gtest/gtest.h>

#include <random>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/wide_problems.h"

namespace vaktest {

staged_result drive_staged_questions(const std::vector<std::string>& rows, int to_move, std::uint32_t rules,
                                     const answer_fn& answer, long long max_steps) {
    staged_result out;
    code_board cb(rows);
    cb.pa.to_move = to_move;
    cb.pa.yosekou = 3;
    cb.pa.memory_budget = std::int64_t{1} << 26;
    cb.pa.rule_bits = rules;
    const int nn = cb.n * cb.n;
    tsucr::BanDefine64r(cb.n);
    tsucr::env->problem.flat_priorities = 1;
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    if (rs->status != TSU_RUNNING) {
        out.status = 100 + rs->status;
        return out;
    }
    int stage = 0;
    for (;; ++out.steps) {
        if (out.steps > max_steps) {
            out.capped = true;
            break;
        }
        rs = tsucr::tsu_p64r(TSU_OP_STEP);
        if (rs->status == TSU_QUESTION) {
            ++out.asked;
            const int a = answer(*rs->request, cb.n);
            if (a == -2) ++out.failed;
            rs = tsucr::tsu_r64r(a, -1);
            EXPECT_EQ(rs->status, TSU_ANSWERED);
            if (rs->status != TSU_ANSWERED) break;
            ++out.answered;
            continue;
        }
        if (rs->status < 0 && rs->depth != 0) continue;
        if (rs->depth == 0) {
            if (rs->move >= 0) {
                out.wins.insert(rs->move >= nn ? nn : rs->move);
            } else if (stage > 2 || !out.wins.empty()) {
                rs = tsucr::tsu_p64r(TSU_OP_FINISH);
            } else {
                static const int kPass[3][2] = {{0, 1}, {1, 1}, {1, 3}};
                rs = tsucr::tsu_j64r(kPass[stage][0], kPass[stage][1]);
                ++stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    tsucr::tsu_p64r(TSU_OP_FREE);
    return out;
}

int core_answer(const ::tsume_rq& rq, int n) { return answer_request(rq, n, 20000); }

std::vector<tiny_problem> question_corpus() {
    std::vector<tiny_problem> out = textbook_shapes();
    std::mt19937 rng(2812);
    for (int k = 0; k < 12; ++k) {
        out.push_back(random_tiny(rng, static_cast<tiny_place>(k % 3), 8, 12));
        out.back().to_move = 1 + (k & 1);
    }
    for (int k = 0; k < 14; ++k) out.push_back(random_wide(rng, k, 10));
    return out;
}

}  // namespace vaktest
