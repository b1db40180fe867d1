// The stage step and the answer intake on a loaded corner problem at the
// root: the stage states the step walks through, a posed question answered
// by a scripted host with a point, the pass, no move and a failure (status
// 100, then 101, then the resumed step), and the orderly failure of an
// answer at a node whose candidates are being searched.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/core/stats.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/trial.h"
#include "solver_staged/stages/pipeline.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_a.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// A defender group in the top-left corner: stage a makes one record.
const Board kCornerGroup = {".....XM", ".TOO.XM", "..O..XM", ".OO..XM", "XXXXXXM", "MMMMMMM", "#######"};

class StagedPipeline : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void start(std::uint32_t rules) {
        ASSERT_EQ(node.load(kCornerGroup), TSU_RUNNING);
        tsucr::environment& E = e();
        E.line.defender_to_move = 1;
        E.line.attacker_to_move = 0;
        E.problem.pa.rule_bits = rules;
        E.problem.flat_priorities = 1;
        vaktest::census_and_life(E);
        tsucr::ply_record& c = E.line.cur_ply;
        c.goal_side = 1;
        c.node_state = 1;
        c.first_reply = c.second_reply = c.q_reply = -1;
        c.o_reply[0] = c.o_reply[1] = -1;
        E.line.depth = E.line.base_depth = 0;
        E.line.cand_cursor[0] = 0;
        E.line.move_seq[0] = -1;
        E.report.rs.status = TSU_RUNNING;
    }
    tsucr::environment& e() { return node.e(); }
    int gg_regs() { return tsucr::stat(e().report.stats, tsucr::kGgRegistrations); }
    // Stage a's question in flight, as the exe leaves it: the table searched
    // for the first combination, the target's string pending, status 100.
    void pose() {
        tsucr::tlachk(e());
        ASSERT_EQ(e().stage.stage_a_count, 1);
        ASSERT_EQ(tsucr::tlaexe(e()), 0);
        e().stage.stage_cursor = 0;  // the question is the first combination
        e().line.cur_ply.stage_state = tsucr::kStageAAsk;
        e().stage.stage_pending = bit(node.idx(1, 1));
        tsucr::begin_request(e(), 1);
        tsucr::pose_question(e());
    }
};

TEST_F(StagedPipeline, WithoutRulesTheNodeIsOrderedAndNoStageRuns) {
    start(0);
    tsucr::tlsctl(e());
    EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
    EXPECT_EQ(e().line.cur_ply.stage_state, tsucr::kStageStart);
    EXPECT_EQ(e().report.stats.order_runs, 1);
    EXPECT_NE(e().line.cand_list[0][0], tsucr::kEnd);
}

TEST_F(StagedPipeline, StageStatesWalkToTheEndWithoutAQuestion) {
    start(TSU_RULE_A | TSU_RULE_B | TSU_RULE_C);
    tsucr::tlsctl(e());
    EXPECT_EQ(e().report.rs.status, TSU_RUNNING);  // the end marker 101 of stage a is not left behind
    EXPECT_EQ(e().line.cur_ply.stage_state, tsucr::kStageAllDone);
    EXPECT_EQ(e().stage.stage_a_count, 1);
    EXPECT_EQ(e().report.stats.order_runs, 1);
}

TEST_F(StagedPipeline, GateSkipsFlaggedNodesAndNodesBelowTheBase) {
    for (int k = 0; k < 3; ++k) {
        start(TSU_RULE_A);
        if (k == 0) e().line.cur_ply.flags = 1;
        if (k == 1) e().line.cur_ply.flags = 1 << 11;
        if (k == 2) e().line.base_depth = 1;
        tsucr::tlsctl(e());
        EXPECT_EQ(e().line.cur_ply.stage_state, tsucr::kStageStart) << k;
        EXPECT_EQ(e().report.rs.status, TSU_RUNNING) << k;
    }
}

// One scripted answer: the host's move, what the intake leaves, what the resumed step does.
struct Answer {
    const char* what;
    int move;  // -3: the winning point (1, 0) of the sub-board; -4: the pass n*n
    int state_after_answer;
    int regs_at_answer;  // GG registrations made by the intake
    bool failed_flag;
    int regs_at_resume;  // GG registrations made by the resumed step
    int state_after_step;
};

TEST_F(StagedPipeline, ScriptedHostAnswersThenTheStepResumes) {
    const Answer answers[] = {
        {"a winning point", -3, 2, 1, false, 0, 2}, {"the pass", -4, 2, 1, false, 0, 2},
        {"no move", -1, 1, 0, false, 1, 1},         {"failed", -2, 1, 0, true, 0, 1},
        {"out of range", 1000, 1, 0, true, 0, 1},
    };
    for (const Answer& a : answers) {
        SCOPED_TRACE(a.what);
        start(TSU_RULE_A);
        pose();
        ASSERT_EQ(e().report.rs.status, TSU_QUESTION);
        const int n = node.cb->n;
        const int move = a.move == -3 ? node.pt(1, 0) : a.move == -4 ? n * n : a.move;
        int regs = gg_regs();
        const ::tsume_rs* rs = tsucr::tsumer(e(), move, -1);
        EXPECT_EQ(rs->status, TSU_ANSWERED);
        EXPECT_EQ(e().line.cur_ply.node_state, a.state_after_answer);
        EXPECT_EQ(gg_regs() - regs, a.regs_at_answer);
        EXPECT_EQ((e().stage.answer_flags & 4) != 0, a.failed_flag);
        if (a.state_after_answer == 2) {
            EXPECT_EQ(e().line.move_seq[0], a.move == -4 ? -1 : node.pt(1, 0));
        }
        regs = gg_regs();
        tsucr::tlsctl(e());
        EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
        EXPECT_EQ(gg_regs() - regs, a.regs_at_resume);
        EXPECT_EQ(e().line.cur_ply.node_state, a.state_after_step);
        if (a.state_after_step == 2) {
            // The base stays open to its other first moves: the win is taken at the cursor.
            EXPECT_EQ(e().line.cand_cursor[0], 1);
            const int i = a.move == -4 ? tsucr::kPass : node.idx(1, 0);
            EXPECT_EQ(e().line.cand_list[0][0], i);
            EXPECT_EQ(e().line.win_move, e().line.move_seq[0]);
            EXPECT_EQ(e().line.saved_status, e().line.status_word);
        } else {
            EXPECT_EQ(e().line.cur_ply.stage_state, tsucr::kStageAllDone);
            EXPECT_EQ(e().report.stats.order_runs, 1);
        }
    }
}

TEST_F(StagedPipeline, AnExcludedWinningPassReopensTheBase) {
    start(TSU_RULE_A);
    e().line.cur_ply.excluded = bit(tsucr::kPass);
    pose();
    const int n = node.cb->n;
    tsucr::tsumer(e(), n * n, -1);
    EXPECT_EQ(e().line.cur_ply.node_state, 1);
    EXPECT_EQ(e().line.move_seq[0], -1);
}

// A stage's win at the base is taken at the candidate cursor so that the
// search goes on to the other first moves; a win it cannot take that way
// reopens the base instead, and no unsearched candidate is consumed: a move
// that is not among the untaken candidates (here one the ordering leaves out
// as excluded), or a ko capture that retakes at once while the side to move
// is not the goal side. A first ko capture, which the opponent could retake,
// is taken like any other move.
TEST_F(StagedPipeline, ABaseWinThatCannotBeTakenAtTheCursorReopensTheBase) {
    struct win_case {
        const char* name;
        bool excluded;  // the ordering leaves the winning move (1,0) out
        int kou;        // the ko flag of its trial: 0 as played, 1 a ko capture, 2 its immediate retake
        int goal_side;  // the ply's goal side (the defender is to move)
        bool taken;     // taken at the cursor, else the base reopens
    };
    const win_case cases[] = {
        {"a candidate", false, 0, 1, true},
        {"no candidate", true, 0, 1, false},
        {"an immediate ko retake off the goal side", false, 2, 0, false},
        {"an immediate ko retake of the goal side", false, 2, 1, true},
        {"a first ko capture off the goal side", false, 1, 0, true},
    };
    for (const win_case& k : cases) {
        SCOPED_TRACE(k.name);
        start(TSU_RULE_A);
        // The defender's trial of (1,0), as the node check runs it.
        const int a = node.idx(1, 0);
        ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
        tsucr::lichk(e(), a);
        tsucr::b_gambwd(e().stack);
        pose();
        tsucr::b_gamt* t = e().node.trial_map[a][a];
        ASSERT_NE(t, nullptr) << "the candidate's trial record";
        const int kou = t->kou;
        if (k.kou) t->kou = k.kou;
        ASSERT_EQ(tsucr::tsumer(e(), node.pt(1, 0), -1)->status, TSU_ANSWERED);
        ASSERT_EQ(e().line.cur_ply.node_state, 2);
        e().line.cur_ply.goal_side = k.goal_side;
        if (k.excluded) e().line.cur_ply.excluded |= bit(a);
        tsucr::tlsctl(e());
        t->kou = kou;
        if (k.taken) {
            EXPECT_EQ(e().line.cur_ply.node_state, 2);
            EXPECT_EQ(e().line.cand_cursor[0], 1);
            EXPECT_EQ(e().line.cand_list[0][0], a);
            EXPECT_EQ(e().line.win_move, e().line.move_seq[0]);
        } else {
            EXPECT_EQ(e().line.cur_ply.node_state, 1);
            EXPECT_EQ(e().line.move_seq[0], -1);
            EXPECT_EQ(e().line.cand_cursor[0], 0) << "no candidate consumed";
        }
    }
}

TEST_F(StagedPipeline, AnswersWithoutAQuestionAndAtASearchedNodeFailInOrder) {
    start(TSU_RULE_A);
    EXPECT_EQ(tsucr::tsumer(e(), 3, -1)->status, TSU_REFUSED);
    EXPECT_EQ(e().line.cur_ply.node_state, 1);
    pose();
    tsucr::tsumer(e(), -1, -1);
    e().line.cand_cursor[0] = 2;
    EXPECT_THROW(tsucr::tlsctl(e()), tsucr::internal_error);
}

TEST_F(StagedPipeline, TheStagePAreaIsInheritedFromTheAttackerNodeAbove) {
    start(TSU_RULE_A);
    tsucr::environment& E = e();
    const int stone = node.idx(0, 5);               // the attacker's last move, on its wall string
    const mask wall = E.stack.gamt_cur->stones[0];  // one attacker string
    E.line.depth = 1;
    E.line.move_seq[0] = node.pt(0, 5);
    tsucr::ply_record& A = E.line.plies[0];
    A = tsucr::ply_record{};
    A.o_reply[0] = A.o_reply[1] = -1;
    // The attacker played the stage-p reply: its area, with the string it touches.
    A.first_reply = stone;
    A.second_reply = -1;
    A.p_area = bit(stone) | bit(node.idx(0, 4));
    tsucr::inherit_p_area(E);
    EXPECT_EQ(E.line.cur_ply.p_area_in, A.p_area | wall);
    // Another move: no area from stage p.
    A.first_reply = node.idx(0, 4);
    tsucr::inherit_p_area(E);
    EXPECT_EQ(E.line.cur_ply.p_area_in, 0u);
    // No stage-p answer above: the strings inside the stage-o no-move areas.
    A.first_reply = -1;
    A.o_none_area = wall | bit(node.idx(0, 4));
    tsucr::inherit_p_area(E);
    EXPECT_EQ(E.line.cur_ply.p_area_in, wall);
    A.o_none_area = bit(node.idx(0, 5));  // part of a string only
    tsucr::inherit_p_area(E);
    EXPECT_EQ(E.line.cur_ply.p_area_in, 0u);
}

}  // namespace
