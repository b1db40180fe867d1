// Solves with the attacker's question stages (p, q, o forced by its bit, and
// every stage at once) on and off, questions answered by the 32-bit core as
// the host loads them: the verdict and the winning first moves never change,
// only the search does; and a scripted host whose answers fail or say "no
// move" never makes a stage ask without end.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/staged_questions.h"
#include "tests/support/tiny_problems.h"
#include "tests/support/wide_problems.h"

namespace {

using vaktest::answer_fn;
using vaktest::core_answer;
using vaktest::staged_result;

using vaktest::drive_staged_questions;
using vaktest::question_corpus;

TEST(StagedAttackerSolve, QuestionsNeverChangeVerdictsOrWinningMoves) {
    const std::uint32_t all = TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q;
    int asked[4] = {};
    const std::uint32_t rules[4] = {TSU_RULE_P, TSU_RULE_Q, TSU_RULE_P | TSU_RULE_Q, all};
    for (const auto& p : question_corpus()) {
        SCOPED_TRACE(p.name);
        const staged_result off = drive_staged_questions(p.rows, p.to_move, 0, core_answer);
        if (off.capped || off.status == TSU_DEPTH_LIMIT || off.status >= TSU_INTERNAL_ERROR) continue;
        for (int k = 0; k < 4; ++k) {
            SCOPED_TRACE(rules[k]);
            const staged_result on = drive_staged_questions(p.rows, p.to_move, rules[k], core_answer);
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

// Stage p asks with a mode word, switch and pass flag of its own, so its
// answers hold after the host re-arms the search with another mode: a pass
// never asks a stage-p question an earlier pass had asked.
TEST(StagedAttackerSolve, StagePAnswersOutliveTheReArm) {
    const std::uint32_t all = TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q;
    int rearmed = 0, again = 0;
    for (const auto& p : question_corpus()) {
        SCOPED_TRACE(p.name);
        // Each stage-p question (its board and request) with the pass that asked it.
        std::map<std::vector<int>, std::pair<int, int>> asked;
        const answer_fn answer = [&](const ::tsume_rq& rq, int n) {
            if (rq.stage_code == 10) {
                std::vector<int> q(rq.point_codes, rq.point_codes + n * n);
                q.insert(q.end(), {rq.target_point, rq.to_move, rq.yosekou, rq.extra_flags, rq.sekiiki, rq.focus_point,
                                   rq.sg_count, rq.mask_count});
                q.insert(q.end(), rq.sg_points, rq.sg_points + rq.sg_count);
                q.insert(q.end(), rq.mask_points, rq.mask_points + rq.mask_count);
                // The pass: its mode word and pass flag (the load's is mode 3, flag 0).
                const std::pair<int, int> pass = {tsucr::env->problem.pa.yosekou, tsucr::env->line.status_word & 1};
                const auto [it, first] = asked.emplace(q, pass);
                if (pass != std::pair<int, int>{3, 0}) ++rearmed;
                if (!first && it->second != pass) ++again;
            }
            return core_answer(rq, n);
        };
        drive_staged_questions(p.rows, p.to_move, all, answer);
    }
    EXPECT_GT(rearmed, 0) << "no stage-p question in a re-armed pass";
    EXPECT_EQ(again, 0) << "stage-p questions asked again after a re-arm";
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
    for (const auto& p : question_corpus()) {
        if (p.name.rfind("wide", 0) != 0 || ++tried > 8) continue;
        SCOPED_TRACE(p.name);
        const staged_result off = drive_staged_questions(p.rows, p.to_move, 0, core_answer);
        if (off.capped || off.status == TSU_DEPTH_LIMIT) continue;
        for (const auto& [what, script] : scripts) {
            SCOPED_TRACE(what);
            const staged_result on = drive_staged_questions(p.rows, p.to_move, attacker, script);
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
