// The attacker's stage chain inside the stage step, with the answer intake
// and a scripted host: stage p's questions and the later stages it makes
// pointless, the bounded walk through every attacker stage, stage o with its
// rule bit forced, and a failed question that stores nothing.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/core/stats.h"
#include "solver_staged/stages/pipeline.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::mask;
using Board = std::vector<std::string>;

const Board kOpenInside = {"T.O.O..M", "...XXO.M", "XXXXO..M", "OOOOO.OM",
                           ".X.OX.XM", "OOX.X.OM", "OX.XXX.M", "MMMMMMMM"};
const Board kTwoGroups = {"T..X...M", "..X..O.M", ".......M", "...XOX.M",
                          "OO.XO.XM", "..XOOXXM", "..O.X..M", "MMMMMMMM"};

class StagedAttackerChain : public ::testing::Test {
protected:
    vaktest::staged_node node;
    std::vector<int> codes;  // stage code of every question posed

    void start(const Board& rows, std::uint32_t rules) {
        ASSERT_EQ(node.load(rows, 2), TSU_RUNNING);
        tsucr::environment& E = e();
        E.problem.pa.rule_bits = rules;
        E.problem.flat_priorities = 1;
        vaktest::census_and_life(E);
        E.line.defender_to_move = 0;
        E.line.attacker_to_move = 1;
        tsucr::ply_record& c = E.line.cur_ply;
        c.goal_side = 0;
        c.node_state = 1;
        c.first_reply = c.second_reply = c.q_reply = -1;
        c.o_reply[0] = c.o_reply[1] = -1;
        E.line.depth = E.line.base_depth = 0;
        E.line.cand_cursor[0] = 0;
        E.line.move_seq[0] = -1;
        E.report.rs.status = TSU_RUNNING;
        codes.clear();
    }
    tsucr::environment& e() { return node.e(); }
    // Steps until no question is pending; each question gets the next
    // answer of the script (the last one repeats).
    void run(const std::vector<int>& script) {
        std::size_t k = 0;
        tsucr::tlsctl(e());
        while (e().report.rs.status == TSU_QUESTION) {
            codes.push_back(e().question.rq.stage_code);
            ASSERT_LT(codes.size(), 64u) << "the chain keeps asking";
            const int a = script[k < script.size() ? k : script.size() - 1];
            ++k;
            EXPECT_EQ(tsucr::tsumer(e(), a, -1)->status, TSU_ANSWERED);
            tsucr::tlsctl(e());
        }
        EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
        EXPECT_EQ(e().line.cur_ply.stage_state, tsucr::kStageAllDone);
    }
};

TEST_F(StagedAttackerChain, StagePReplySkipsTheLaterStages) {
    start(kOpenInside, TSU_RULE_P | TSU_RULE_Q | TSU_RULE_O);
    const int x = node.pt(0, 1);
    run({node.pt(0, 3), x});
    EXPECT_EQ(codes, (std::vector<int>{10, 10}));
    const tsucr::ply_record& c = e().line.cur_ply;
    EXPECT_EQ(c.first_reply, node.idx(0, 1));
    EXPECT_EQ(c.p_area, e().astage.stage_p_mask2) << "the goal strings go to the node below";
    EXPECT_NE(c.p_area, 0u);
    EXPECT_EQ(e().astage.stage_o_count, 0);
}

TEST_F(StagedAttackerChain, EveryStageWithNoMoveAnswers) {
    // Every question answered "no winning move": each stage ends, nothing
    // repeats, and the open node is ordered.
    for (const auto& rows : {kOpenInside, kTwoGroups}) {
        for (const std::uint32_t rules :
             {TSU_RULE_P, TSU_RULE_Q, TSU_RULE_P | TSU_RULE_Q, TSU_RULE_P | TSU_RULE_Q | TSU_RULE_O}) {
            SCOPED_TRACE(rules);
            start(rows, rules);
            run({-1});
            if (e().line.cur_ply.node_state == 1) {
                EXPECT_EQ(e().report.stats.order_runs, 1);
            }
        }
    }
}

TEST_F(StagedAttackerChain, StageOWithItsBitForced) {
    start(kTwoGroups, TSU_RULE_O);
    run({-1});
    EXPECT_EQ(codes, (std::vector<int>{8}));
    EXPECT_EQ(e().astage.stage_o_list[0].code, 1) << "kept for the ordering of the node";
}

TEST_F(StagedAttackerChain, AFailedQuestionStoresNothing) {
    start(kOpenInside, TSU_RULE_P);
    const int regs = tsucr::stat(e().report.stats, tsucr::kGpRegistrations);
    run({-2});
    EXPECT_EQ(codes, (std::vector<int>{10}));
    EXPECT_EQ(tsucr::stat(e().report.stats, tsucr::kGpRegistrations), regs);
    EXPECT_EQ(e().line.cur_ply.first_reply, -1);
}

}  // namespace
