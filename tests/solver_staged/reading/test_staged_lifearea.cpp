// Life-area check on loaded, censused problems: the verdicts 0 to 4 on
// hand-drawn shapes, the capture test of strings in atari with the move
// stack restored, and the cleared block. The life test's sets (life zone,
// wall, open area) are set by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/reading/lifearea.h"
#include "solver_staged/reading/masks.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

using vaktest::census_and_life;
const auto& kOpenShapes = vaktest::kStagedOpenShapes;

class StagedLifeArea : public ::testing::Test {
protected:
    vaktest::staged_node node;
    // Loads the rows with the side to move and the goal side; the life zone is
    // the whole region, the open area every point but the defender's stones.
    void load(const Board& rows, int defender_to_move, int goal_side = 1) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        e().line.defender_to_move = defender_to_move;
        e().line.attacker_to_move = 1 - defender_to_move;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        e().line.cur_ply = tsucr::ply_record{};
        e().line.cur_ply.goal_side = goal_side;
        e().line.cur_ply.life_zone = e().geo.region_mask;
        v().open_area = e().geo.region_mask & ~e().stack.gamt_cur->stones[1];
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    tsucr::stage_block_t& st() { return node.e().stage; }
    // Runs the check and returns the verdict, checking the stack comes back as found.
    int check() {
        const vaktest::staged_stack before(e());
        tsucr::ikiarchk(e());
        EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "move stack not restored";
        return st().lifearea_verdict;
    }
};

// Two eyes walled in by attacker stones: the eyes are life areas whose
// standing string touches nothing but the wall and the eyes.
const Board kTwoEyes = {"M......", ".XXXXX.", ".XTOOX.", ".XO.OX.", ".XOOOX.", ".XO.OX.", ".XOOOX."};
// A ring of defender stones around an attacker stone with two liberties.
const Board kThreeEye = {"M......", ".......", ".OOOOO.", ".O.X.O.", ".OOOOO.", ".......", "T......"};
// The same ring one point wider: (3,5) is an open point away from the attacker stone.
const Board kFourEye = {"M......", ".......", ".OOOOOO", ".O.X..O", ".OOOOOO", ".......", "T......"};
// A ring with one eye: the attacker captures it with a single stone.
const Board kOneEye = {"M......", ".......", "..XXX..", ".XTOOX.", ".XO.OX.", ".XOOOX.", "..XXX.."};

struct verdict_case {
    const char* name;
    Board rows;
    int defender_to_move;
    bool wall;  // the attacker stones form the enclosure wall
    int want;
};

TEST_F(StagedLifeArea, Verdicts) {
    const std::vector<verdict_case> cases = {
        {"two eyes inside the wall", kTwoEyes, 1, true, 4},
        {"two eyes, no wall: the stones reach outside, the eyes hold no attacker", kTwoEyes, 1, false, 0},
        {"attacker stone in the eye, attacker to move", kThreeEye, 0, false, 1},
        {"attacker stone in the eye, defender to move, no scoring point", kThreeEye, 1, false, 2},
        {"defender to move, an open point away from the attacker stone", kFourEye, 1, false, 1},
        {"one eye: the ring is captured at once", kOneEye, 1, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, k.defender_to_move);
        if (k.wall) v().enc_wall = e().stack.gamt_cur->stones[0] & e().geo.region_mask;
        EXPECT_EQ(check(), k.want);
        if (k.want == 4) {
            EXPECT_EQ(st().lifearea_masks[0], node.cells({{3, 3}, {5, 3}}));
            EXPECT_EQ(st().lifearea_masks[1], node.marks(k.rows, 'O') | node.cells({{2, 2}}));
            EXPECT_EQ(st().lifearea_masks[2], 0u);
        }
        if (k.want == 1 || k.want == 2) {
            EXPECT_TRUE(tsucr::has(st().lifearea_masks[0], node.idx(3, 3)));
        }
    }
}

TEST_F(StagedLifeArea, NoStandingStonesGiveThreeOnlyAwayFromTheGoalSide) {
    // One eye: no standing string, no area. With ko points of the side to
    // move the verdict is 3 unless that side is the goal side.
    for (int goal : {0, 1}) {
        SCOPED_TRACE(goal);
        load(kOneEye, 1, goal);
        v().nkos[1] = 1;
        EXPECT_EQ(check(), goal == 1 ? 0 : 3);
        EXPECT_EQ(st().stage_q_stones, 0u);
        EXPECT_EQ(st().lifearea_count, 0);
    }
}

TEST_F(StagedLifeArea, KoLibertyNeverStands) {
    // The ring of kOneEye in atari: with its liberty a ko point it is not
    // tried and does not stand; out of atari (two eyes) it stands.
    load(kOneEye, 0);
    v().kos_def = node.cells({{4, 3}});
    EXPECT_EQ(check(), 0);
    EXPECT_EQ(st().stage_q_stones, 0u);
    load(kTwoEyes, 0);
    check();
    EXPECT_EQ(st().stage_q_stones, node.marks(kTwoEyes, 'O') | node.cells({{2, 2}}));
}

TEST_F(StagedLifeArea, CaptureAnsweredByARecaptureStands) {
    // The defender stone (0,2) has one liberty (0,3). The attacker's capture
    // there joins (1,2)-(1,3) into a string of three whose one liberty is the
    // captured point: the stone stands.
    const Board rows = {".XO.O..", ".OXXO..", "..OO...", ".......", ".......", ".......", "T.....M"};
    load(rows, 0);
    ASSERT_EQ(e().node.cur_strings[node.idx(0, 2)]->nlib, 1);
    check();
    EXPECT_TRUE(tsucr::has(st().stage_q_stones, node.idx(0, 2)));
    // Without the defender stone (2,3) the capturing string keeps a second
    // liberty: the stone does not stand.
    load({".XO.O..", ".OXXO..", "..O....", ".......", ".......", ".......", "T.....M"}, 0);
    check();
    EXPECT_FALSE(tsucr::has(st().stage_q_stones, node.idx(0, 2)));
    EXPECT_TRUE(tsucr::has(st().stage_q_stones, node.idx(1, 1)));
}

TEST_F(StagedLifeArea, BlockClearedAtEveryCheck) {
    load(kOneEye, 1);
    st().stage_a_count = 5;
    st().stage_pending = ~mask{0};
    st().lifearea_masks[3] = 7;
    st().stage_a_extra = 9;
    check();
    EXPECT_EQ(st().stage_a_count, 0);
    EXPECT_EQ(st().stage_pending, 0u);
    EXPECT_EQ(st().lifearea_masks[3], 0u);
    EXPECT_EQ(st().stage_a_extra, 0u);
}

TEST_F(StagedLifeArea, AfterTheLifeTestAndTheMasks) {
    int open_nodes = 0;
    for (const Board& rows : kOpenShapes) {
        for (int to_move : {1, 2}) {
            SCOPED_TRACE(rows[0]);
            SCOPED_TRACE(to_move);
            ASSERT_EQ(node.load(rows, to_move), TSU_RUNNING);
            if (census_and_life(e()) != 0) continue;
            ++open_nodes;
            tsucr::tmskset(e().geo, e().stack, e().node, e().line);
            tsucr::dmskset(e().geo, e().stack, e().node, e().line);
            const int verdict = check();
            EXPECT_GE(verdict, 0);
            EXPECT_LE(verdict, 4);
            if (e().line.defender_to_move == 0) {
                EXPECT_NE(verdict, 2) << "never 2 with the attacker to move";
            }
            const tsucr::ply_record& c = e().line.cur_ply;
            EXPECT_TRUE(tsucr::within(st().lifearea_masks[0], c.life_zone));
            EXPECT_TRUE(tsucr::within(st().lifearea_masks[1], e().stack.gamt_cur->stones[1]));
            EXPECT_TRUE(tsucr::within(st().lifearea_masks[1], st().stage_q_stones));
            EXPECT_LE(st().lifearea_count, tsucr::cnt(c.life_zone));
        }
    }
    EXPECT_GE(open_nodes, 4) << "too few open nodes to judge";
}

}  // namespace
