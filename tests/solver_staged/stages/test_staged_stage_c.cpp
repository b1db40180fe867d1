// Stage c on drawn positions: the records over the subsets of attacker
// strings (at most six, each a big open part with defender stones), the
// question of the first record, the answers taken through the intake (a move
// settles, no move tries the next, a failure ends the stage and stores
// nothing), and the defender's captured or passed previous move.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/stages/pipeline.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_c.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// A defender group whose enclosure holds a short attacker wall.
const Board kShortWall = {".O.O.X.M", "TO.O.X.M", "OO.O.X.M", "...OX..M",
                          "XXXX...M", "...X...M", "MMMMMMMM", "########"};
// The same with more attacker strings to give up: more parts than records.
const Board kManyStrings = {".O.O.X..M", "TO.O.X..M", "OO.O..X.M", "...OX...M", "XXXX..X.M",
                            "...X.X..M", "..X.X.X.M", "MMMMMMMMM", "#########"};

class StagedStageC : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void start(const Board& rows) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        tsucr::environment& E = e();
        E.line.defender_to_move = 1;
        E.line.attacker_to_move = 0;
        E.problem.pa.rule_bits |= TSU_RULE_C;
        vaktest::census_and_life(E);
        E.line.cur_ply.goal_side = 1;
        E.line.cur_ply.node_state = 1;
        E.report.rs.status = TSU_RUNNING;
    }
    tsucr::environment& e() { return node.e(); }
    const tsucr::stage_c_rec& rec(int k) { return e().stages.stage_c_list[k]; }
    int gg_regs() { return tsucr::stat(e().report.stats, tsucr::kGgRegistrations); }
};

TEST_F(StagedStageC, RecordsAreBigPartsWithDefenderStonesAndAtMostSix) {
    start(kManyStrings);
    tsucr::tlcchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 5);
    ASSERT_EQ(e().stage.stage_c_count, tsucr::kStageCRecords);
    const mask D = e().stack.gamt_cur->stones[1];
    for (int k = 0; k < e().stage.stage_c_count; ++k) {
        SCOPED_TRACE(k);
        EXPECT_GE(tsucr::cnt(rec(k).part), 8);
        EXPECT_GT(tsucr::cnt(mask(rec(k).part & D)), 2);
        EXPECT_TRUE(tsucr::within(rec(k).part, rec(k).area));
        EXPECT_TRUE(tsucr::has(mask(rec(k).area & D), rec(k).target));
        EXPECT_EQ(rec(k).answer, -1);
        for (int j = 0; j < k; ++j) EXPECT_NE(rec(k).area, rec(j).area);
    }
}

TEST_F(StagedStageC, TheFirstRecordIsAskedWithTheWallAsFrame) {
    start(kShortWall);
    tsucr::tlcchk(e());
    ASSERT_EQ(e().stage.stage_c_count, 3);
    // Giving up more strings only widens the area.
    EXPECT_TRUE(tsucr::within(rec(0).area, rec(1).area));
    EXPECT_TRUE(tsucr::within(rec(1).area, rec(2).area));
    EXPECT_EQ(tsucr::tlcexe(e()), 1);
    EXPECT_EQ(e().report.rs.status, TSU_QUESTION);
    EXPECT_EQ(e().line.cur_ply.stage_state, 5);
    const ::tsume_rq& rq = e().question.rq;
    EXPECT_EQ(rq.stage_code, 3);
    EXPECT_EQ(rq.to_move, 1);
    EXPECT_EQ(rq.target_point, e().geo.region_points[rec(0).target]);
    const std::int32_t* b = e().question.question_board;
    for (int i : tsucr::points(rec(0).area)) EXPECT_EQ(b[e().geo.region_points[i]], tsucr::question_code(e(), i));
    EXPECT_EQ(b[node.pt(0, 5)], tsucr::kQFrame);  // the kept wall frames the question
    EXPECT_EQ(b[node.pt(5, 5)], tsucr::kQOutside);
    EXPECT_NE(e().stage.stage_pending, 0u);
}

TEST_F(StagedStageC, AnswersSettleTryTheNextOrEndTheStage) {
    // A winning point: stored and the node settled.
    start(kShortWall);
    tsucr::tlcchk(e());
    ASSERT_EQ(tsucr::tlcexe(e()), 1);
    int regs = gg_regs();
    tsucr::tsumer(e(), node.pt(0, 2), -1);
    EXPECT_EQ(e().report.rs.status, TSU_ANSWERED);
    EXPECT_EQ(e().line.cur_ply.node_state, 2);
    EXPECT_EQ(e().line.move_seq[0], node.pt(0, 2));
    EXPECT_EQ(gg_regs(), regs + 1);
    EXPECT_EQ(e().stage.stage_cursor, 1);

    // No move: the next call asks again with another target or stores the no move.
    start(kShortWall);
    tsucr::tlcchk(e());
    ASSERT_EQ(tsucr::tlcexe(e()), 1);
    tsucr::tsumer(e(), -1, -1);
    EXPECT_EQ(e().line.cur_ply.node_state, 1);
    regs = gg_regs();
    const int ret = tsucr::tlcexe(e());
    if (ret == 0) {
        EXPECT_EQ(gg_regs(), regs + 1);
        EXPECT_EQ(e().stage.stage_cursor, 1);
    } else {
        EXPECT_EQ(e().report.rs.status, TSU_QUESTION);
        EXPECT_NE(e().question.rq.target_point, e().geo.region_points[rec(0).target]);
    }

    // A failure: the stage ends at this node and nothing is stored.
    start(kShortWall);
    tsucr::tlcchk(e());
    ASSERT_EQ(tsucr::tlcexe(e()), 1);
    regs = gg_regs();
    tsucr::tsumer(e(), -2, -1);
    EXPECT_EQ(e().line.cur_ply.node_state, 1);
    EXPECT_EQ(tsucr::tlcexe(e()), 1);
    EXPECT_EQ(e().report.rs.status, TSU_ANSWERED);  // the end marker
    EXPECT_EQ(gg_regs(), regs);
}

TEST_F(StagedStageC, APassedOrCapturedPreviousMoveAsksNothing) {
    for (int k = 0; k < 3; ++k) {
        start(kShortWall);
        e().line.depth = 2;
        e().line.base_depth = 0;
        e().line.move_seq[0] = k == 0 ? -1 : k == 1 ? node.pt(0, 2) : node.pt(0, 1);  // pass, empty, standing
        tsucr::tlcchk(e());
        if (k < 2) {
            EXPECT_EQ(e().line.cur_ply.stage_state, 6) << k;
            EXPECT_EQ(e().stage.stage_c_count, 0) << k;
        } else {
            EXPECT_EQ(e().line.cur_ply.stage_state, 5);
        }
    }
}

}  // namespace
