// Solves with the attacker's question stages (p, q, o forced by its bit, and
// every stage at once) on and off, questions answered by the 32-bit core as
// the host loads them: the verdict and the winning first moves never change,
// only the search does; and a scripted host whose answers fail or say "no
// move" never makes a stage ask without end.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/tiny_problems.h"
#include "tests/support/wide_problems.h"

namespace {

struct staged_result {
    int status = -99;
    std::set<int> wins;
    int asked = 0, answered = 0, failed = 0;
    long long steps = 0;
    bool capped = false;
};

// The host's answer to a question: the 32-bit core, or a script (-2, -1, n*n, a point).
using answer_fn = std::function<int(const ::tsume_rq&, int n)>;

staged_result drive_staged(const std::vector<std::string>& rows, int to_move, std::uint32_t rules,
                           const answer_fn& answer, long long max_steps = 20000) {
    staged_result out;
    vaktest::code_board cb(rows);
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

int core_answer(const ::tsume_rq& rq, int n) { return vaktest::answer_request(rq, n, 20000); }

std::vector<vaktest::tiny_problem> corpus() {
    std::vector<vaktest::tiny_problem> out = vaktest::textbook_shapes();
    std::mt19937 rng(2812);
    for (int k = 0; k < 12; ++k) {
        out.push_back(vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(k % 3), 8, 12));
        out.back().to_move = 1 + (k & 1);
    }
    for (int k = 0; k < 14; ++k) out.push_back(vaktest::random_wide(rng, k, 10));
    return out;
}

TEST(StagedAttackerSolve, QuestionsNeverChangeVerdictsOrWinningMoves) {
    const std::uint32_t all = TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q;
    int asked[4] = {};
    const std::uint32_t rules[4] = {TSU_RULE_P, TSU_RULE_Q, TSU_RULE_P | TSU_RULE_Q, all};
    for (const auto& p : corpus()) {
        SCOPED_TRACE(p.name);
        const staged_result off = drive_staged(p.rows, p.to_move, 0, core_answer);
        if (off.capped || off.status == TSU_DEPTH_LIMIT || off.status >= TSU_INTERNAL_ERROR) continue;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(rules[k]);
            const staged_result on = drive_staged(p.rows, p.to_move, rules[k], core_answer);
            EXPECT_EQ(on.status, off.status);
            EXPECT_EQ(on.wins, off.wins);
            EXPECT_EQ(on.asked, on.answered);
            asked[k] += on.asked;
        }
    }
    EXPECT_GT(asked[3], 0);
    ::testing::Test::RecordProperty("questions_p", asked[0]);
    ::testing::Test::RecordProperty("questions_q", asked[1]);
    ::testing::Test::RecordProperty("questions_all", asked[3]);
}

TEST(StagedAttackerSolve, FailedOrEmptyAnswersEndEveryStage) {
    const std::uint32_t attacker = TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q;
    const std::vector<std::pair<const char*, answer_fn>> scripts = {
        {"failure", [](const ::tsume_rq&, int) { return -2; }},
        {"no move", [](const ::tsume_rq&, int) { return -1; }},
        {"a point",
         [](const ::tsume_rq& rq, int n) {
             for (int p = n * n - 1; p >= 0; --p)
                 if (rq.point_codes[p] == 0) return p;
             return -1;
         }},
    };
    int asked = 0, tried = 0;
    for (const auto& p : corpus()) {
        if (p.name.rfind("wide", 0) != 0 || ++tried > 8) continue;
        SCOPED_TRACE(p.name);
        const staged_result off = drive_staged(p.rows, p.to_move, 0, core_answer);
        if (off.capped || off.status == TSU_DEPTH_LIMIT) continue;
        for (const auto& [what, script] : scripts) {
            SCOPED_TRACE(what);
            const staged_result on = drive_staged(p.rows, p.to_move, attacker, script);
            EXPECT_FALSE(on.capped);
            EXPECT_EQ(on.asked, on.answered);
            EXPECT_GE(on.status, 0);
            EXPECT_LT(on.status, TSU_INTERNAL_ERROR);
            asked += on.asked;
            if (std::string(what) == "failure") {
                EXPECT_EQ(on.status, off.status);
                EXPECT_EQ(on.wins, off.wins);
            }
        }
    }
    EXPECT_GT(asked, 0);
}

}  // namespace
