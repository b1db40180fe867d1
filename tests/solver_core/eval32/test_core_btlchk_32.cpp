// Capturing-race check btlchk of the 32-bit core, on root attacker nodes of
// boards, read where the ordering calls the attacker evaluation.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>

#include "solver_core/core/mask.h"
#include "solver_core/eval32/btlchk.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/census.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint32_t;
using Env = tsuctl::environment;
using tsucore::has;
using tsucore::points;
using tsucore::within;
using tsuctl::bit;
using vaktest::Rows;
constexpr int kCurrent = width<M>::current;
constexpr int kTarget = width<M>::target_index;

std::function<void(Env&)> at_node;
int reached = 0;

// The race check on the census alone: the evaluation runs for the ordering,
// then the block is rebuilt by the census (with obchk of the current
// position), obchk of every tried move goes into ob_res, then btlchk of the
// current position; then the test's checks.
void race_probe(Env& e) {
    tsuctl::gamval0(e);
    tsuctl::gamval0_census(e, tsuctl::gamval0_start(e));
    auto& a = e.x32.att;
    for (int c : points(e.node.vald.tried & e.geo.region_mask)) a.ob_res[c] = tsuctl::obchk(e, c);
    tsuctl::btlchk(e, kCurrent);
    ++reached;
    at_node(e);
}

// Runs check at the root of rows with the attacker to move.
void at_root(const Rows& rows, std::function<void(Env&)> check) {
    at_node = std::move(check);
    reached = 0;
    tsuctl::order_evaluations().attacker = &race_probe;
    vaktest::core_node<M> P;
    vaktest::try_open_root<M>(P, rows, 2);
    tsuctl::order_evaluations() = {};
    at_node = nullptr;
    ASSERT_EQ(reached, 1) << vaktest::board_text(rows);
}

// Boards with a race in the current position: the number of race areas and
// the stone of the defender string the attacker fights (row, column; the
// target's pseudo-point when r is -1).
struct race_case {
    Rows rows;
    int areas;
    int r, c;
};

const race_case kRaces[] = {
    {{"MMMMMM", "OTO.O.", ".OOXXX", "..XO.O", "OOXXOO", "X.O..."}, 2, 3, 3},
    {{"MMMMMM", "O.....", "X..XXX", "XOOX..", ".XXOT.", ".XX..."}, 2, 3, 1},
    // Two areas score alike; the target's, found first, keeps the choice.
    {{"MMMMMM", ".....O", ".XXO..", "O.TXXO", "XX.XO.", "O...O."}, 2, -1, -1},
    {{"MMMMMM", ".....O", "T.XXO.", "XOOOXX", ".OO.XX", ".XOO.X"}, 2, 2, 4},
};

TEST(BtlchkCurrent, ChoosesTheRaceStringItsAreaAndMoves) {
    for (const race_case& k : kRaces) {
        SCOPED_TRACE(vaktest::board_text(k.rows));
        at_root(k.rows, [&](Env& e) {
            const auto& a = e.x32.att;
            const vald_t<M>& v = e.node.vald;
            const int want = k.r < 0 ? kTarget : vaktest::index_at(e, k.r, k.c);
            EXPECT_EQ(a.race_count, k.areas);
            ASSERT_GE(a.race_stone, 0);
            const b_gamt<M>* chosen = tsucore::node_string(e, a.race_stone);
            const b_gamt<M>* expected = tsucore::node_string(e, want);
            ASSERT_NE(expected, nullptr);
            EXPECT_EQ(chosen, expected) << "stone at " << e.geo.region_points[a.race_stone];
            // The chosen stone lies in the chosen area; the area is no alive block's.
            EXPECT_TRUE(has(a.race_area, a.race_stone));
            EXPECT_FALSE(a.race_area & v.alive_blocks);
            // Race moves are open region points.
            EXPECT_NE(a.race_pts, 0u);
            EXPECT_TRUE(within(a.race_pts, v.empty & e.geo.region_mask));
            // A second reading gives the same race and leaves the stack and
            // the node analysis as they were.
            const vaktest::live_stack<M> stack(e);
            vald_t<M> before;
            std::memcpy(&before, &v, sizeof before);
            const M pts = a.race_pts, area = a.race_area;
            const int stone = a.race_stone;
            tsuctl::btlchk(e, kCurrent);
            EXPECT_EQ(a.race_pts, pts);
            EXPECT_EQ(a.race_area, area);
            EXPECT_EQ(a.race_stone, stone);
            EXPECT_TRUE(vaktest::live_stack<M>(e) == stack);
            EXPECT_EQ(std::memcmp(&before, &v, sizeof before), 0);
        });
    }
}

TEST(BtlchkCurrent, TheTargetsAreaIsAreaZero) {
    // One race area: it is area 0, and it holds the target with its group.
    const Rows one[] = {
        {"MMMMMM", "...OO.", ".XXOTO", ".XO.X.", "...O..", "OOXO.O"},
        {"MMMMMM", ".OO..O", "X.XOTO", "..OX.O", "XO.XXX", "O.XX.."},
    };
    for (const Rows& rows : one) {
        SCOPED_TRACE(vaktest::board_text(rows));
        at_root(rows, [&](Env& e) {
            const auto& a = e.x32.att;
            ASSERT_EQ(a.race_count, 1);
            EXPECT_EQ(a.race_stone, -1);
            EXPECT_EQ(a.race_pts, 0u);
            EXPECT_TRUE(has(a.race_area, kTarget));
            EXPECT_TRUE(within(e.node.vald.tgroup, a.race_area));
        });
    }
    // With two areas scoring alike the first one wins: the target's.
    at_root(kRaces[2].rows, [&](Env& e) {
        EXPECT_TRUE(has(e.x32.att.race_area, kTarget));
        EXPECT_TRUE(within(e.node.vald.tgroup, e.x32.att.race_area));
    });
}

TEST(BtlchkCandidate, NewAreasMarkTheMoveOnly) {
    // Boards whose current position has one race area and where some tried
    // moves open more.
    const Rows boards[] = {
        {"MMMMMM", "...OO.", ".XXOTO", ".XO.X.", "...O..", "OOXO.O"},
        {"MMMMMM", ".OO..O", "X.XOTO", "..OX.O", "XO.XXX", "O.XX.."},
    };
    for (const Rows& rows : boards) {
        SCOPED_TRACE(vaktest::board_text(rows));
        at_root(rows, [&](Env& e) {
            auto& a = e.x32.att;
            const vald_t<M>& v = e.node.vald;
            const M tried = v.tried & e.geo.region_mask;
            for (int c : points(tried)) e.node.cand_eval[c].btl_value = 0;
            for (int c : points(tried)) tsuctl::btlchk(e, c);
            ASSERT_NE(a.race_cands, 0u);
            EXPECT_NE(a.race_cand_areas, 0u);
            EXPECT_TRUE(within(a.race_cands, tried));
            EXPECT_TRUE(within(a.race_gain | a.race_new, a.race_cands));
            // Without a current race no move joins one.
            EXPECT_EQ(a.race_pts, 0u);
            for (int c : points(tried)) {
                if (has(a.race_new, c)) EXPECT_GT(e.node.cand_eval[c].btl_value, 0) << c;
                else EXPECT_EQ(e.node.cand_eval[c].btl_value, 0) << c;
            }
            // The current position's own results stay.
            EXPECT_EQ(a.race_count, 1);
            EXPECT_EQ(a.race_stone, -1);
        });
    }
}

TEST(BtlchkCandidate, FewerThanTwoAreasDoNothing) {
    // No firm live stone next to any area: no area is recorded, and the
    // candidate calls leave every race member as it was.
    at_root(kRaces[0].rows, [&](Env& e) {
        auto& a = e.x32.att;
        const M tried = e.node.vald.tried & e.geo.region_mask;
        ASSERT_NE(tried, 0u);
        const tsucore::attack32_t keep = a;
        for (int c : points(tried)) {
            a.ob_res[c] = 0;
            tsuctl::btlchk(e, c);
        }
        EXPECT_EQ(a.race_pts, keep.race_pts);
        EXPECT_EQ(a.race_cands | a.race_cand_areas | a.race_gain | a.race_new, 0u);
        // The current position's race is the one read before.
        EXPECT_EQ(a.race_count, keep.race_count);
        EXPECT_EQ(a.race_stone, keep.race_stone);
        EXPECT_EQ(a.race_area, keep.race_area);
        EXPECT_EQ(a.race_outer, keep.race_outer);
        for (int c : points(tried)) EXPECT_EQ(e.node.cand_eval[c].btl_value, 0) << c;
    });
}

TEST(BtlchkCandidate, RefusesAnUntriedOrOutsideIndexInOrder) {
    at_root(kRaces[1].rows, [&](Env& e) {
        const M untried = e.geo.region_mask & ~e.node.vald.tried;
        ASSERT_NE(untried, 0u);
        EXPECT_THROW(tsuctl::btlchk(e, tsucore::low(untried)), tsu_internal_error);
        EXPECT_THROW(tsuctl::btlchk(e, kTarget), tsu_internal_error);
        EXPECT_THROW(tsuctl::btlchk(e, -1), tsu_internal_error);
    });
}

}  // namespace
