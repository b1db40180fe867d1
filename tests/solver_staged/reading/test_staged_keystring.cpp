// Key string selection on loaded, censused problems: which defender string
// cgrsel centres an area on, by its case (atari, first line, liberties and
// eyes), the split test and the bonus of an eye area with two seeds. The life
// test's sets it reads (open area, enclosure, eyes, seeds) are set by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/keystring.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedKeyString : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows, int defender_to_move) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        e().line.defender_to_move = defender_to_move;
        e().line.attacker_to_move = 1 - defender_to_move;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        // The open area: every region point but the defender's stones.
        v().open_area = e().geo.region_mask & ~e().stack.gamt_cur->stones[1];
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    int cgrsel(mask area) { return tsucr::cgrsel(e().geo, e().stack, e().node, e().line, area); }
};

// A string of four in atari (its liberty (6,2)), the target's single stone
// with four liberties, and a first-line string of two at the top right.
const Board kAtari = {"M....OO", ".......", "..T....", ".......", ".XXXX..", "XOOOOX.", "XX.XXX."};
// The same with a defender stone on (4,0): the attacker string (5,0)-(6,1)
// is in atari beside the string of four.
const Board kAtariBeside = {"M....OO", ".......", "..T....", ".......", "OXXXX..", "XOOOOX.", "XX.XXX."};

struct choice_case {
    const char* name;
    Board rows;
    int defender_to_move;
    bool without_target;  // the area leaves out the target stone
    int r, c;             // a stone of the chosen string
};

TEST_F(StagedKeyString, ChoiceByCase) {
    const std::vector<choice_case> cases = {
        // Case 1: in atari the string of four scores its four stones.
        {"atari, attacker to move", kAtari, 0, false, 2, 2},
        {"atari, defender to move, no attacker in atari beside", kAtari, 1, false, 2, 2},
        // With the defender to move and an attacker string in atari beside it,
        // the string of four is scored by its liberties: ten open neighbours.
        {"atari beside, defender to move", kAtariBeside, 1, false, 5, 1},
        {"atari beside, attacker to move", kAtariBeside, 0, false, 2, 2},
        // Case 2: the first-line string scores 2 + 64 and beats the atari string.
        {"first line against atari", kAtari, 0, true, 0, 5},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, k.defender_to_move);
        mask area = e().geo.region_mask;
        if (k.without_target) area &= ~node.cells({{2, 2}});
        const int want = tsucr::low(e().node.cur_strings[node.idx(k.r, k.c)]->string);
        EXPECT_EQ(cgrsel(area), want);
    }
}

TEST_F(StagedKeyString, NoStringToScore) {
    load(kAtari, 0);
    const mask D = e().stack.gamt_cur->stones[1];
    // An area without defender stones.
    EXPECT_EQ(cgrsel(node.cells({{1, 1}, {1, 2}})), -1);
    // Every string inside the attacker's pockets.
    e().node.cand_eval[tsucr::kMarked].enc_extra = D;
    EXPECT_EQ(cgrsel(e().geo.region_mask), -1);
    // The target alone in a pocket: it is not scored.
    e().node.cand_eval[tsucr::kMarked].enc_extra = node.cells({{2, 2}});
    EXPECT_NE(cgrsel(e().geo.region_mask), node.idx(2, 2));
}

// Two columns of seven defender stones, at columns 1 and 3. Each splits the
// region: column 3 into 20 and 21 points, column 1 into 6 and 35. With
// (0,4) to (2,4) out of the open area, column 1 has more open neighbours
// (12 against 10).
const Board kColumns = {"MO.O...", ".O.O...", ".O.O...", ".O.O...", ".O.O...", ".O.O...", ".O.T..."};

TEST_F(StagedKeyString, EvenSplitWins) {
    load(kColumns, 0);
    const mask closed = node.cells({{6, 2}, {0, 4}, {1, 4}, {2, 4}});
    v().open_area &= ~closed;
    const int col1 = node.idx(0, 1), col3 = node.idx(0, 3);
    ASSERT_LT(col1, col3) << "column 1 is scored first and wins a tie";
    // Both touch the enclosure at (6,2): the split test prefers the even split.
    v().enc_area = node.cells({{6, 2}});
    EXPECT_EQ(cgrsel(e().geo.region_mask), col3);
    // Without the enclosure beside them the open neighbours count.
    v().enc_area = 0;
    EXPECT_EQ(cgrsel(e().geo.region_mask), col1);
    // An area holding only the two columns has no open point to flood from:
    // the open neighbours count again.
    v().enc_area = node.cells({{6, 2}});
    EXPECT_EQ(cgrsel(node.marks(kColumns, 'O') | node.cells({{6, 3}})), col1);
}

// A column of seven defender stones splitting the region evenly, and one
// stone at (3,5) between two eye points (2,5) and (4,5).
const Board kEyes = {"M..O...", "...O...", "...O...", "...O.O.", "...O...", "...O...", "...T..."};

TEST_F(StagedKeyString, EyeAreaWithTwoSeedsWins) {
    for (int seeds : {2, 1}) {
        SCOPED_TRACE(seeds);
        load(kEyes, 0);
        v().enc_area = node.cells({{6, 2}});
        v().open_area &= ~v().enc_area;
        v().inner_eyes = node.cells({{2, 5}, {4, 5}});
        v().area_seeds = seeds == 2 ? v().inner_eyes : node.cells({{2, 5}});
        // The column scores 7 + 4 x 4032 + 128; the stone 1 + 4 x 4 + 16512
        // with two seeds, 1 + 16 + 128 with one.
        EXPECT_EQ(cgrsel(e().geo.region_mask), seeds == 2 ? node.idx(3, 5) : node.idx(0, 3));
    }
    EXPECT_EQ(tsucr::kKeyTwoSeeds, 16512);
}

TEST_F(StagedKeyString, EyesOfAnEarlierPlyCount) {
    // The defender's eye points of the ply before (attacker to move): the
    // stone at (3,5) gets the bonus through them.
    load(kEyes, 0);
    v().enc_area = node.cells({{6, 2}});
    v().open_area &= ~v().enc_area;
    v().area_seeds = node.cells({{2, 5}, {4, 5}});
    EXPECT_EQ(cgrsel(e().geo.region_mask), node.idx(0, 3)) << "no eyes yet";
    e().line.depth = 1;
    e().line.plies[0].b_eyes = node.cells({{2, 5}, {4, 5}});
    EXPECT_EQ(cgrsel(e().geo.region_mask), node.idx(3, 5));
    // With the defender to move the ply two back counts, not the one before.
    e().line.defender_to_move = 1;
    EXPECT_EQ(cgrsel(e().geo.region_mask), node.idx(0, 3));
    e().line.depth = 2;
    e().line.plies[0].b_eyes = node.cells({{2, 5}, {4, 5}});
    e().line.plies[1].b_eyes = 0;
    EXPECT_EQ(cgrsel(e().geo.region_mask), node.idx(3, 5));
}

}  // namespace
