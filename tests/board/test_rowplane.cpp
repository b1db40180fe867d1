// Row-plane functions against a naive bool-grid model, for several board sides.
#include <gtest/gtest.h>

#include <array>
#include <memory>
#include <random>
#include <vector>

#include "board/rowplane.h"
#include "tests/support/point_grid.h"

namespace {

using testgrid::Grid;

// A plane with guard words after row n-1 that no function may touch.
constexpr int kGuard = 0x5A5A5A5A;
using Plane = std::array<int, kMaxSide + 2>;

// The side under test is the parameter, and env is built for that same side. The helpers turn a
// Grid into a Plane and back: point q lies in row q / n at bit q % n, so on side 5 point 7 is bit
// 2 of row 1.
class RowPlane : public ::testing::TestWithParam<int> {
protected:
    int n() const { return GetParam(); }
    std::shared_ptr<environment> env = make_environment(static_cast<unsigned>(GetParam()));
    // The seed depends on the side alone, so a failing side repeats with the same boards; side 19
    // gives 31 * 19 + 5 = 594.
    std::mt19937 rng{static_cast<unsigned>(31 * GetParam() + 5)};
    int mask() const { return static_cast<int>((1u << n()) - 1); }

    // Rows 0 to n-1 start at zero and the rest keep the guard value, which leaves two guard words
    // even when n equals kMaxSide.
    Plane blank() const {
        Plane p;
        p.fill(kGuard);
        for (int r = 0; r < n(); ++r) p[r] = 0;
        return p;
    }
    // Board points of g; with junk, random bits past column n-1 as well.
    Plane plane(const Grid& g, bool junk = false) {
        Plane p = blank();
        for (int q = 0; q < n() * n(); ++q)
            if (g.in[q]) p[q / n()] |= 1 << (q % n());
        // The junk stays outside mask(), so g remains the right answer for a function that drops
        // those columns.
        if (junk)
            for (int r = 0; r < n(); ++r) p[r] |= static_cast<int>(rng()) & ~mask();
        return p;
    }
    // Bits past column n-1 are dropped here, so a result with stray high bits would still compare
    // equal; masked() has to catch those separately.
    Grid grid(const Plane& p) const {
        Grid g(n());
        for (int q = 0; q < n() * n(); ++q) g.in[q] = (p[q / n()] >> (q % n())) & 1;
        return g;
    }
    bool guards_kept(const Plane& p) const {
        for (int r = n(); r < kMaxSide + 2; ++r)
            if (p[r] != kGuard) return false;
        return true;
    }
    bool masked(const Plane& p) const {
        for (int r = 0; r < n(); ++r)
            if ((p[r] & ~mask()) != 0) return false;
        return true;
    }
    Grid random(double density) { return testgrid::random_grid(rng, n(), density); }
};

INSTANTIATE_TEST_SUITE_P(Sides, RowPlane, ::testing::Values(1, 2, 3, 5, 9, 13, 19),
                         ::testing::PrintToStringParamName());

TEST_P(RowPlane, SetOperationsCopyWholeWords) {
    for (int round = 0; round < 30; ++round) {
        const Plane a = plane(random(0.4), true), b = plane(random(0.4), true);
        Plane out = blank();
        bfpand(*env, a.data(), b.data(), out.data());
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], a[r] & b[r]);
        bfpor(*env, a.data(), b.data(), out.data());
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], a[r] | b[r]);
        bfpcmp(*env, a.data(), out.data());
        // The complement is expected over the whole word, so junk past the last column is flipped
        // as well and not masked off.
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], ~a[r]);
        // Copying a over the complement gives the in-place operations below a known left operand.
        bfpcpy(*env, out.data(), a.data());
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], a[r]);
        bfpand_eq(*env, out.data(), b.data());
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], a[r] & b[r]);
        bfpcpy(*env, out.data(), a.data());
        bfpor_eq(*env, out.data(), b.data());
        for (int r = 0; r < n(); ++r) EXPECT_EQ(out[r], a[r] | b[r]);
        EXPECT_TRUE(guards_kept(out));
    }
}

TEST_P(RowPlane, EmptyComplementAndAnyBit) {
    const Plane empty = blank();
    EXPECT_EQ(isbfp(*env, empty.data()), 0);
    Plane all = blank();
    bfpcmp(*env, empty.data(), all.data());
    for (int r = 0; r < n(); ++r) EXPECT_EQ(all[r], -1);
    EXPECT_NE(isbfp(*env, all.data()), 0);
    Plane junk = blank();
    // On side 5 this sets the value 32 in the last row: isbfp must report a set bit, while bfp2stk
    // must list no point.
    junk[n() - 1] = 1 << n();  // only a bit past the last column
    EXPECT_NE(isbfp(*env, junk.data()), 0);
    int out[kMaxPoints];
    EXPECT_EQ(bfp2stk(*env, junk.data(), out), 0);
}

TEST_P(RowPlane, ListingIgnoresColumnsPastTheBoard) {
    for (int round = 0; round < 20; ++round) {
        const Grid g = random(0.3);
        const Plane p = plane(g, true);
        int out[kMaxPoints];
        const int k = bfp2stk(*env, p.data(), out);
        // Comparing vectors checks the order of the listing as well as its members.
        EXPECT_EQ(std::vector<int>(out, out + k), g.points());
    }
}

TEST_P(RowPlane, ExpansionMatchesModel) {
    for (int round = 0; round < 40; ++round) {
        // The density climbs from 0.05 to 0.83, from nearly empty boards to crowded ones.
        const Grid g = random(0.05 + 0.02 * round);
        for (bool junk : {false, true}) {
            const Plane in = plane(g, junk);
            Plane out = blank();
            bfpexp(*env, in.data(), out.data());
            EXPECT_EQ(grid(out), testgrid::expand(g, false)) << testgrid::show(g);
            EXPECT_TRUE(masked(out));
            EXPECT_TRUE(guards_kept(out));
            // out still holds the result of bfpexp, so bfpoxp has to replace it and not merge into
            // it.
            bfpoxp(*env, in.data(), out.data());
            EXPECT_EQ(grid(out), testgrid::expand(g, true)) << testgrid::show(g);
            EXPECT_TRUE(masked(out));
            EXPECT_TRUE(guards_kept(out));
        }
    }
}

TEST_P(RowPlane, CornerPointHasTwoNeighbours) {
    Grid corner(n());
    corner.set(0);
    Plane out = blank();
    bfpexp(*env, plane(corner).data(), out.data());
    // On larger sides the corner touches points 1 and n; on side 1 neither exists.
    EXPECT_EQ(grid(out).count(), n() == 1 ? 0 : 2);
}

TEST_P(RowPlane, RegionFillMatchesModel) {
    for (int round = 0; round < 40; ++round) {
        const Grid walls = random(0.2 + 0.01 * round);
        const Plane w = plane(walls, true);
        const int p = static_cast<int>(rng() % static_cast<unsigned>(n() * n()));
        Plane out = blank();
        bfpgetar(*env, p, w.data(), out.data());
        EXPECT_EQ(grid(out), testgrid::component(testgrid::complement(walls), p)) << testgrid::show(walls);
        EXPECT_TRUE(masked(out));
        EXPECT_TRUE(guards_kept(out));
    }
    Plane out = blank();
    bfpgetar(*env, 0, blank().data(), out.data());
    EXPECT_EQ(grid(out).count(), n() * n());
    // Both values lie just outside the board. out is full from the fill above, so a count of zero
    // shows that it was cleared.
    for (int off : {-1, n() * n()}) {
        bfpgetar(*env, off, blank().data(), out.data());
        EXPECT_EQ(grid(out).count(), 0);
    }
}

TEST(RowPlaneCases, RegionFillOnAsciiBoard) {
    const auto env = make_environment(5);
    const Grid walls = testgrid::parse({"..X..", "..X..", "XXX..", "...XX", "...X."});
    int w[5] = {}, out[5] = {};
    for (int q = 0; q < 25; ++q)
        if (walls.in[q]) w[q / 5] |= 1 << (q % 5);
    bfpgetar(*env, 0, w, out);
    // Column 0 is the lowest bit, so the two open points left of the wall in "..X.." read as
    // 0b00011.
    EXPECT_EQ(out[0], 0b00011);
    EXPECT_EQ(out[1], 0b00011);
    EXPECT_EQ(out[2] | out[3] | out[4], 0);
    bfpgetar(*env, 2, w, out);  // a wall point
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3] | out[4], 0);
    bfpgetar(*env, 24, w, out);  // the pocket in the corner
    // Point 24 is row 4, column 4; walls at (3,4) and (4,3) close it in, so bit 4 alone is set.
    EXPECT_EQ(out[4], 0b10000);
    EXPECT_EQ(out[0] | out[1] | out[2] | out[3], 0);
}

}  // namespace
