// Ladder pre-check on loaded problems after the census, the life test and
// the quick test of every candidate: captured strings and their capturing
// moves, self-ladder moves, refused and unreadable candidates, and the move
// stack exactly restored.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/ladder.h"
#include "solver_staged/search/ladder_check.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedLadderCheck : public ::testing::Test {
protected:
    vaktest::staged_node node;

    // Loads the rows, pushes `passes` passes, runs the census and the life
    // test and quick-tests every empty point as the node check does.
    bool load(const Board& rows, int to_move, int passes = 0) {
        if (node.load(rows, to_move) != TSU_RUNNING) return false;
        for (int j = 0; j < passes; ++j)
            if (tsucr::b_gamchk(e().stack, e().geo, tsucr::kPass, j & 1) != 0) return false;
        vaktest::census_and_life(e());
        tsucr::ply_record& c = e().line.cur_ply;
        c.excluded = v().stone[0] | v().stone[1];
        c.goal_side = 0;
        c.ko_point = c.ko_point2 = tsucr::kNone;
        const int side = e().line.defender_to_move ? 1 : 0;
        for (int i : tsucr::points(v().empty)) {
            if (tsucr::b_gamchk(e().stack, e().geo, i, side) < 0) continue;
            if (side) tsucr::lichk(e(), i);
            else tsucr::sichk(e(), i, 63, nullptr);
            v().quick_tested |= bit(i);
            tsucr::b_gambwd(e().stack);
        }
        return true;
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    // Runs the pre-check; checks the stack and that no inconsistency was met.
    void run() {
        const vaktest::staged_stack before(e());
        EXPECT_NO_THROW(tsucr::tsuchk_s(e()));
        EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "stack not restored";
        EXPECT_EQ(e().line.cur_ply.ladder_strings, v().ladder_strings);
    }
};

const Board kLadder = {"MMMMMM", "......", "..X...", ".XT...", "...X..", "......"};

TEST_F(StagedLadderCheck, AttackerCapturesTheTargetInALadder) {
    ASSERT_TRUE(load(kLadder, 2));
    run();
    const int t = node.idx(3, 2);
    EXPECT_TRUE(tsucr::has(v().ladder_strings, t));
    const mask first = e().node.cand_eval[t].ladder_pts;
    EXPECT_NE(first, 0u);
    EXPECT_TRUE(tsucr::within(first, node.cells({{3, 3}, {4, 2}}))) << "only the two ataris chase";
    for (int p : tsucr::points(first)) EXPECT_TRUE(tsucr::has(e().node.cand_eval[p].ladder_strs, t));
    // The reader agrees on the position.
    EXPECT_NE(tsucr::b_shichk(e(), e().geo, e().stack, e().report, t, 1, 3), 0u);
}

TEST_F(StagedLadderCheck, DefenderExtensionRunsIntoTheLadder) {
    // The target in atari: extending gives two liberties, and the chase runs into the marked wall.
    const Board rows = {"MMMMMM", "......", "..X...", ".XT...", "..XX..", "......"};
    ASSERT_TRUE(load(rows, 1));
    run();
    const int t = node.idx(3, 2);
    EXPECT_TRUE(tsucr::has(v().ladder_strings, t)) << "the defender's own string is caught";
    EXPECT_TRUE(tsucr::has(v().ladder_strings2, node.idx(3, 3)));
    EXPECT_TRUE(tsucr::within(v().ladder_strings2, v().empty));
    EXPECT_EQ(e().node.cand_eval[t].ladder_pts, bit(node.idx(3, 3))) << "taken at once on its liberty";
}

TEST_F(StagedLadderCheck, RefusedCandidateIsExcluded) {
    // (5, 1) is an attacker eye: the defender's move there is suicide.
    const Board rows = {"MMMMMM", "......", "..X...", ".XT...", ".X.X..", "X.X..."};
    ASSERT_TRUE(load(rows, 1));
    const int eye = node.idx(5, 1);
    ASSERT_LT(tsucr::b_gamchk(e().stack, e().geo, eye, 1), 0);
    ASSERT_FALSE(tsucr::has(e().line.cur_ply.excluded, eye));
    run();
    EXPECT_TRUE(tsucr::has(e().line.cur_ply.excluded, eye));
    EXPECT_EQ(e().report.internal_error, 0);
}

TEST_F(StagedLadderCheck, FullStackReadsNothingAndExcludesNothing) {
    // Every reading and every candidate would need a move past the stack's end.
    ASSERT_TRUE(load(kLadder, 2, tsucr::limits::max_moves));
    const mask before = e().line.cur_ply.excluded;
    run();
    EXPECT_EQ(v().ladder_strings, 0u) << "a reading without room ends as not captured";
    EXPECT_EQ(e().line.cur_ply.excluded, before);
    EXPECT_EQ(e().report.internal_error, 0);
}

// Random positions for either side to move, some on a nearly full stack:
// the stack is restored, no inconsistency stops the check, exclusions only
// grow, and the captured strings are short of liberties.
TEST_F(StagedLadderCheck, RandomPositionsCheckCleanly) {
    std::mt19937 rng(5);
    int checked = 0, caught = 0;
    for (int round = 0; round < 120; ++round) {
        Board rows(7, std::string(7, '.'));
        rows[6] = "#######";
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c) {
                const unsigned x = rng() % 8;
                rows[r][c] = x < 4 ? '.' : x < 6 ? 'X' : 'O';
            }
        rows[rng() % 6][rng() % 7] = 'T';
        rows[5][0] = 'M';
        const int passes = round % 5 == 0 ? tsucr::limits::max_moves - 1 - static_cast<int>(rng() % 4) : 0;
        if (!load(rows, 1 + static_cast<int>(rng() % 2), passes)) continue;
        const mask before = e().line.cur_ply.excluded;
        run();
        ASSERT_EQ(e().report.internal_error, 0) << "round " << round;
        EXPECT_TRUE(tsucr::within(before, e().line.cur_ply.excluded));
        EXPECT_TRUE(tsucr::within(v().cnn[0], v().cnn_cand[0]));
        EXPECT_TRUE(tsucr::within(v().cnn[1], v().cnn_cand[1]));
        for (int q = 0; q < v().nstrings; ++q) {
            const int s = e().node.string_list[q];
            const tsucr::b_gamt* S = e().node.cur_strings[s];
            if (S && tsucr::has(v().ladder_strings, s)) {
                EXPECT_LE(S->nlib, 2);
            }
        }
        ++checked;
        caught += v().ladder_strings != 0;
    }
    EXPECT_GT(checked, 60);
    EXPECT_GT(caught, 5);
}

}  // namespace
