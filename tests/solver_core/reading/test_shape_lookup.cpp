// Shape lookup on loaded positions at both mask widths: one-point eyes in every
// zone, refusals, the seki filter, a target stone as the centre, the
// three-point rule, the 64-bit marked-centre guard and the lookup for areas
// the attacker encloses.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shape.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using tsucore::lowbit;
using vaktest::Cells;
using vaktest::code_board;
using vaktest::Rows;

template <class M>
class ShapeLookup : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::idx;
    using node::obj;
    int flags = -7;

    // Loads the rows with the seki switch; true when the problem is accepted.
    bool load(const Rows& rows, int sekiiki) {
        if (node::load(rows, 1, [&](code_board& b) { b.pa.sekiiki = sekiiki; }) != TSU_RUNNING) return false;
        tsucore::gamvalp(*obj);  // node census: the current strings
        return true;
    }
    M area_of(const Cells& cells) const {
        M m = 0;
        for (const auto& [r, c] : cells) {
            const int i = idx(r, c);
            EXPECT_LT(i, width<M>::W) << "(" << r << "," << c << ") is no region point";
            m |= tsucore::bit<M>(i);
        }
        return m;
    }
    // Floods the area as the callers do (the cells must form one area), then
    // looks it up in the position of cand (the current one by default); flags
    // gets the outcome class.
    int pf(const Cells& cells, int cand = width<M>::W - 1) {
        const tsucore::flood_t<M> f = flood(cells);
        flags = -7;
        return tsucore::pfchk(*obj, cand, f, flags);
    }
    int cme(const Cells& cells) { return tsucore::cmepfchk(*obj, width<M>::W - 1, flood(cells)); }
    tsucore::flood_t<M> flood(const Cells& cells) const {
        const M a = area_of(cells);
        const tsucore::flood_t<M> f = tsucore::getpa(obj->geo, a, lowbit(a));
        EXPECT_EQ(f.set, a) << "the cells are no single area";
        return f;
    }
    // Trial census of the move at (r, c) by side, taken back afterwards, as the
    // quick tests leave it; its region index.
    int trial(int r, int c, int side) {
        const int a = idx(r, c);
        EXPECT_GE(tsucore::b_gamchk(obj->stack, obj->geo, a, side), 0);
        tsucore::trial_sets<M> sets;
        EXPECT_TRUE(tsucore::trial_strings(*obj, a, sets));
        tsucore::trial_store(obj->geo, obj->node, a, sets);
        tsucore::b_gambwd(obj->stack);
        return a;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(ShapeLookup, Widths);

TYPED_TEST(ShapeLookup, OnePointEyeInEveryZone) {
    struct Case {
        const char* zone;
        std::vector<std::string> rows;
        std::pair<int, int> eye;
    };
    const std::vector<Case> cases = {
        {"corner", {".O####", "OO####", "######", "######", "######", "T####M"}, {0, 0}},
        {"edge", {"##O.O#", "###O##", "######", "######", "######", "T####M"}, {0, 3}},
        {"second line", {"###O##", "##O.O#", "###O##", "######", "######", "T####M"}, {1, 3}},
        {"inside", {"######", "###O##", "##O.O#", "###O##", "######", "T####M"}, {2, 3}},
    };
    for (int seki : {0, 1}) {
        for (const auto& c : cases) {
            ASSERT_TRUE(this->load(c.rows, seki)) << c.zone;
            EXPECT_EQ(this->pf({c.eye}), 0x2aa) << c.zone << ", sekiiki " << seki;
            EXPECT_EQ(this->flags, 0) << c.zone;
        }
    }
}

TYPED_TEST(ShapeLookup, RefusesAttackerOnTheBoundaryAndAreasWithoutEmptyPoint) {
    ASSERT_TRUE(this->load(
        {
            "######",
            "###O##",
            "##O.X#",
            "###O##",
            "######",
            "T####M",
        },
        1));
    EXPECT_EQ(this->pf({{2, 3}}), -1);
    EXPECT_EQ(this->flags, tsucore::kPfRefused);
    // The attacker stone alone: no empty point.
    EXPECT_EQ(this->pf({{2, 4}}), -1);
    EXPECT_EQ(this->flags, tsucore::kPfRefused);
}

// Straight three inside with an empty middle: a killable shape, passed only
// while seki counts; a one-point eye passes either way.
TYPED_TEST(ShapeLookup, SekiFilterKeepsOnlyPlainEyeCodes) {
    const std::vector<std::string> rows = {
        "#######", "##OOO##", "#O...O#", "##OOO##", "#######", "###O###", "T#O.O#M",
    };
    for (int seki : {1, 0}) {
        ASSERT_TRUE(this->load(rows, seki));
        EXPECT_EQ(this->pf({{2, 2}, {2, 3}, {2, 4}}), seki ? 0x25a : -1) << "sekiiki " << seki;
        EXPECT_EQ(this->flags, 0);
        EXPECT_EQ(this->pf({{6, 3}}), 0x2aa) << "sekiiki " << seki;
    }
}

// Five points in a row fit no 3x3 square: the chain rule calls them a large
// eye space while seki counts, and nothing decides them otherwise.
TYPED_TEST(ShapeLookup, ChainOfFiveWithoutCentre) {
    const std::vector<std::string> rows = {
        "#######", "#OOOOO#", "O.....O", "#OOOOO#", "#######", "#######", "T#####M",
    };
    for (int seki : {1, 0}) {
        ASSERT_TRUE(this->load(rows, seki));
        EXPECT_EQ(this->pf({{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}), seki ? 0x155 : -1) << "sekiiki " << seki;
        EXPECT_EQ(this->flags, tsucore::kPfNoCentre) << "sekiiki " << seki;
    }
}

// Two attacker stones in the middle of a straight four: the vital-point search
// takes the later stone as the vital point and calls the area one eye.
TYPED_TEST(ShapeLookup, VitalPointOfAStraightFourWithTwoStones) {
    const Rows rows = {
        "#######", "##OOOO#", "#O.XX.O", "##OOOO#", "#######", "#######", "T#####M",
    };
    for (int seki : {0, 1}) {
        ASSERT_TRUE(this->load(rows, seki));
        EXPECT_EQ(this->pf({{2, 2}, {2, 3}, {2, 4}, {2, 5}}), 0xaa) << "sekiiki " << seki;
        EXPECT_EQ(this->flags, tsucore::kPfNoCentre);
    }
}

// Attacker stones at both ends of a straight five share no 3x3 square; the
// chain rule still calls the row a large eye space while seki counts.
TYPED_TEST(ShapeLookup, StonesWithoutCommonSquare) {
    const Rows rows = {
        "#######", "#OOOOO#", "OX...XO", "#OOOOO#", "#######", "#######", "T#####M",
    };
    for (int seki : {0, 1}) {
        ASSERT_TRUE(this->load(rows, seki));
        EXPECT_EQ(this->pf({{2, 1}, {2, 2}, {2, 3}, {2, 4}, {2, 5}}), seki ? 0x155 : -1) << "sekiiki " << seki;
        EXPECT_EQ(this->flags, tsucore::kPfNoCentre | tsucore::kPfNoStoneBox) << "sekiiki " << seki;
    }
}

// Three points on the first line with the target string behind: only the
// target covers them, and its middle stone is the centre.
TYPED_TEST(ShapeLookup, TargetStoneAsCentre) {
    ASSERT_TRUE(this->load(
        {
            "#O...O#",
            "##TTT##",
            "#######",
            "#######",
            "#######",
            "#######",
            "######M",
        },
        1));
    EXPECT_EQ(this->pf({{0, 2}, {0, 3}, {0, 4}}), 0x25a);
    EXPECT_EQ(this->flags, 0);
}

// Three first-line points with nothing of the region behind them: no centre;
// one attacker stone in the middle touches both empty points, at the end it
// does not.
TYPED_TEST(ShapeLookup, ThreePointAreaWithOneAttackerStone) {
    ASSERT_TRUE(this->load(
        {
            "#O.X.O#",
            "#######",
            "#######",
            "T#####M",
            "#######",
            "#######",
            "#######",
        },
        0));
    EXPECT_EQ(this->pf({{0, 2}, {0, 3}, {0, 4}}), 0x2aa);
    EXPECT_EQ(this->flags, tsucore::kPfNoCentre);
    ASSERT_TRUE(this->load(
        {
            "#OX..O#",
            "#######",
            "#######",
            "T#####M",
            "#######",
            "#######",
            "#######",
        },
        0));
    EXPECT_EQ(this->pf({{0, 2}, {0, 3}, {0, 4}}), -1);
    EXPECT_EQ(this->flags, tsucore::kPfNoCentre);
}

// An area the attacker encloses: the same tables with the sides exchanged,
// small areas at once, no seki filter.
TYPED_TEST(ShapeLookup, AttackerEnclosedAreas) {
    ASSERT_TRUE(this->load(
        {
            "#######",
            "##XXX##",
            "#X...X#",
            "##XXX##",
            "#######",
            "##X####",
            "TX.X##M",
        },
        0));
    EXPECT_EQ(this->cme({{2, 2}, {2, 3}, {2, 4}}), 0x25a);
    EXPECT_EQ(this->cme({{6, 2}}), 0x2aa);
    EXPECT_EQ(this->cme({{2, 2}, {2, 3}}), 0x2aa);
}

// The trial position of a candidate is judged, not the current one: the
// attacker's stone on the middle of a straight three leaves one eye.
TYPED_TEST(ShapeLookup, TrialPositionOfACandidate) {
    ASSERT_TRUE(this->load(
        {
            "#######",
            "#######",
            "#O...O#",
            "##OOO##",
            "#######",
            "#######",
            "T#####M",
        },
        1));
    const Cells three = {{2, 2}, {2, 3}, {2, 4}};
    const int middle = this->idx(2, 3);
    // No trial record of that move: no position to judge.
    EXPECT_EQ(this->pf(three, middle), -1);
    EXPECT_EQ(this->flags, 0);
    EXPECT_EQ(this->pf(three), 0x25a);
    this->trial(2, 3, 0);
    EXPECT_EQ(this->pf(three, middle), 0x2aa);
    EXPECT_EQ(this->flags, 0);
    EXPECT_EQ(this->pf(three), 0x25a);  // the current position is unchanged
}

// 64-bit: an area whose only covering centre is a marked string gives -1
// without a refusal flag.
TEST(ShapeLookup64, MarkedCentreGuard) {
    const Rows rows = {
        "#O...O#", "##KKK##", "#######", "T#####M", "#######", "#######", "#######",
    };
    vaktest::core_node<std::uint64_t> P;
    ASSERT_EQ(P.load(rows, 1, [](code_board& b) { b.pa.sekiiki = 1; }), TSU_RUNNING);
    auto& e = P.e();
    const std::uint64_t a = P.cells({{0, 2}, {0, 3}, {0, 4}});
    const tsucore::flood_t<std::uint64_t> f = tsucore::getpa(e.geo, a, lowbit(a));
    ASSERT_EQ(f.set, a);
    int flags = -7;
    EXPECT_EQ(tsuctb::pfchk(e, width<std::uint64_t>::current, f, flags), -1);
    EXPECT_EQ(flags, 0);
}

}  // namespace
