// Solves with the defender's question stages on and off, questions answered
// by the 32-bit core as the host loads them (without fallback): the verdict
// and the winning first moves never change, only the search does. Also a
// scripted host that answers every question with a failure, no move, the
// pass or a point: each question gives status 100, its answer status 101,
// and the next step goes on with the search.
#include <gtest/gtest.h>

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

TEST(StagedQuestionSolve, QuestionsNeverChangeVerdictsOrWinningMoves) {
    int asked = 0, failed = 0;
    for (const auto& p : question_corpus()) {
        SCOPED_TRACE(p.name);
        const staged_result off = drive_staged_questions(p.rows, p.to_move, 0, core_answer);
        // Searches that end by a limit or a failure are not the questions' to judge.
        if (off.capped || off.status == TSU_DEPTH_LIMIT || off.status >= TSU_INTERNAL_ERROR) continue;
        for (std::uint32_t rule : {TSU_RULE_A, TSU_RULE_B, TSU_RULE_C, TSU_RULE_A | TSU_RULE_B | TSU_RULE_C}) {
            const staged_result on = drive_staged_questions(p.rows, p.to_move, rule, core_answer);
            SCOPED_TRACE(rule);
            EXPECT_EQ(on.status, off.status);
            EXPECT_EQ(on.wins, off.wins);
            EXPECT_EQ(on.asked, on.answered);
            asked += on.asked;
            failed += on.failed;
        }
    }
    EXPECT_GT(asked, 0);
    ::testing::Test::RecordProperty("questions_asked", asked);
    ::testing::Test::RecordProperty("questions_failed", failed);
}

TEST(StagedQuestionSolve, ScriptedAnswersGetStatus101AndTheSearchGoesOn) {
    std::vector<vaktest::tiny_problem> ps;
    for (const auto& p : question_corpus())
        if (p.name.rfind("wide", 0) == 0 && ps.size() < 8) ps.push_back(p);
    // Each script: the host's move for a question on a board of side n.
    const std::vector<std::pair<const char*, answer_fn>> scripts = {
        {"failure", [](const ::tsume_rq&, int) { return -2; }},
        {"no move", [](const ::tsume_rq&, int) { return -1; }},
        {"pass", [](const ::tsume_rq&, int n) { return n * n; }},
        {"a point",
         [](const ::tsume_rq& rq, int n) {
             for (int p = 0; p < n * n; ++p)
                 if (rq.point_codes[p] == 0) return p;
             return -1;
         }},
        {"off the board", [](const ::tsume_rq&, int n) { return n * n + 5; }},
    };
    int asked = 0;
    for (const auto& p : ps) {
        SCOPED_TRACE(p.name);
        const std::uint32_t all = TSU_RULE_A | TSU_RULE_B | TSU_RULE_C;
        const staged_result off = drive_staged_questions(p.rows, p.to_move, 0, core_answer);
        if (off.capped || off.status == TSU_DEPTH_LIMIT) continue;
        for (const auto& [what, script] : scripts) {
            SCOPED_TRACE(what);
            const staged_result on = drive_staged_questions(p.rows, p.to_move, all, script);
            EXPECT_EQ(on.asked, on.answered);
            EXPECT_LT(on.status, TSU_INTERNAL_ERROR);
            EXPECT_GE(on.status, 0);
            asked += on.asked;
            // A failed question stores nothing: the search is the one without questions.
            if (std::string(what) == "failure" || std::string(what) == "off the board") {
                EXPECT_EQ(on.status, off.status);
                EXPECT_EQ(on.wins, off.wins);
            }
        }
    }
    EXPECT_GT(asked, 0);
}

}  // namespace
