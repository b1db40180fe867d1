// vak::CBp against a naive bool-grid model; the line planes, the shared tables and Line.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <random>
#include <string>
#include <vector>

#include "board/cbp.h"
#include "board/tables.h"
#include "tests/support/point_grid.h"

namespace {

using testgrid::Grid;
using vak::CBp;

// Side 3 has a second line of one point, side 4 a second line of four points and no third line,
// and side 5 a third line of one point. Sides must stay below 32, as the row masks are built with
// 1u << n.
const int kSides[] = {1, 2, 3, 4, 5, 9, 13, 19};

// Board points of g, plus (when rng is given) junk bits past column n-1 and in rows n..18.
CBp to_plane(const Grid& g, std::mt19937* rng = nullptr) {
    CBp b;
    // Bits are only OR-ed in, so a new CBp has to start with zero rows. On side 5, point 7 becomes
    // bit 2 of row 1.
    for (int p = 0; p < g.n * g.n; ++p)
        if (g.in[p]) b.row[p / g.n] |= 1u << (p % g.n);
    if (rng != nullptr) {
        const std::uint32_t past = ~((1u << g.n) - 1);
        // Each call draws fresh numbers, so two planes made from one grid hold the same points
        // but, in general, different raw words. Tests use that to show that a result depends on
        // board points alone.
        for (int r = 0; r < kMaxSide; ++r) b.row[r] |= (r < g.n ? past : ~0u) & (*rng)();
    }
    return b;
}

Grid from_plane(const CBp& b) {
    // The side comes from the global set by the last BanDefine and not from the plane, so a plane
    // must be read back before the side changes.
    const int n = vak::env.bsize;
    Grid g(n);
    // Only board points are asked for, so a comparison of grids cannot show stray bits; clean()
    // looks at the raw rows for that.
    for (int p = 0; p < n * n; ++p) g.in[p] = b.Test(p);
    return g;
}

// No bit past column n-1 in rows 0..n-1.
bool clean(const CBp& b) {
    for (int r = 0; r < vak::env.bsize; ++r)
        if ((b.row[r] & ~vak::BAN_B) != 0) return false;
    return true;
}

Grid line_grid(int n, int k) {
    Grid g(n);
    // On side 5, point (1,3) gives min(1, 3, 3, 1) = 1 and belongs to k = 1, while (2,2) gives 2.
    // When k exceeds (n - 1) / 2 the grid stays empty, as for side 2 with k = 1.
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) g.in[r * n + c] = std::min({r, c, n - 1 - r, n - 1 - c}) == k;
    return g;
}

class CBpSide : public ::testing::TestWithParam<int> {
protected:
    // BanDefine changes shared globals, among them env.bsize, BAN_B and the line planes, and other
    // tests leave a different side behind, so it has to run before a test body touches a plane.
    void SetUp() override { CBp::BanDefine(GetParam()); }
    int n() const { return GetParam(); }
    std::mt19937 rng{static_cast<unsigned>(7919 * GetParam() + 1)};
    Grid random(double density) { return testgrid::random_grid(rng, n(), density); }
    int random_point() { return static_cast<int>(rng() % static_cast<unsigned>(n() * n())); }
};

INSTANTIATE_TEST_SUITE_P(Sides, CBpSide, ::testing::ValuesIn(kSides), ::testing::PrintToStringParamName());

// ---- host geometry ----

TEST_P(CBpSide, LinePlanesFollowEdgeDistance) {
    EXPECT_EQ(vak::env.bsize, n());
    EXPECT_EQ(vak::BAN_TAN, n() - 1);
    EXPECT_EQ(vak::BAN_B, (1u << n()) - 1);
    EXPECT_EQ(from_plane(vak::bfefbp), testgrid::complement(Grid(n())));
    EXPECT_EQ(from_plane(vak::bf01bp), line_grid(n(), 0));
    EXPECT_EQ(from_plane(vak::bf02bp), line_grid(n(), 1));
    EXPECT_EQ(from_plane(vak::bf03bp), line_grid(n(), 2));
    // The same line masks exist twice, as planes and as row arrays in env. Whole words are
    // compared, so unlike the grid checks above this also catches a bit past the last column in
    // one of the copies.
    for (int r = 0; r < n(); ++r) {
        EXPECT_EQ(vak::bf01bp.row[r], vak::env.line1[r]);
        EXPECT_EQ(vak::bf02bp.row[r], vak::env.line2[r]);
        EXPECT_EQ(vak::bf03bp.row[r], vak::env.line3[r]);
    }
}

TEST(CBpGeometry, NineByNineRowsAndFiveByFiveCentre) {
    CBp::BanDefine(9);
    // Bit c of a row is column c. Row 1 of the second line covers columns 1 to 7, giving 0xFE,
    // while row 4 keeps only columns 1 and 7, giving 0x02 + 0x80 = 0x82.
    EXPECT_EQ(vak::bf02bp.row[1], 0x0FEu);
    EXPECT_EQ(vak::bf02bp.row[4], 0x082u);
    EXPECT_EQ(vak::bf03bp.row[2], 0x07Cu);
    EXPECT_EQ(vak::bf01bp.row[0], 0x1FFu);
    EXPECT_EQ(vak::bf01bp.row[4], 0x101u);
    CBp::BanDefine(5);
    EXPECT_EQ(from_plane(vak::bf03bp), testgrid::parse({".....", ".....", "..X..", ".....", "....."}));
    EXPECT_EQ(from_plane(vak::bf02bp), testgrid::parse({".....", ".XXX.", ".X.X.", ".XXX.", "....."}));
}

// Sides 1 and 2 have no second or third line; nothing is written outside rows 0..n-1.
TEST(CBpGeometry, SmallSidesWriteOnlyTheirRows) {
    for (int side : {1, 2}) {
        // Side 19 first fills the planes with large-board rows. Row 1 of its second line has
        // column 1 set, so for side 2 the IsBit check below fails unless the smaller BanDefine
        // rewrites that row. The pattern in the later rows shows where the writing stops.
        CBp::BanDefine(19);
        CBp* planes[] = {&vak::bfefbp, &vak::bf01bp, &vak::bf02bp, &vak::bf03bp};
        for (CBp* b : planes)
            for (int r = side; r < kMaxSide; ++r) b->row[r] = 0xA5A5A5A5u;
        CBp::BanDefine(side);
        for (CBp* b : planes)
            for (int r = side; r < kMaxSide; ++r) EXPECT_EQ(b->row[r], 0xA5A5A5A5u) << "side " << side;
        EXPECT_EQ(vak::bfefbp.Count(), side * side);
        EXPECT_EQ(vak::bf01bp.Count(), side * side);
        EXPECT_FALSE(vak::bf02bp.IsBit());
        EXPECT_FALSE(vak::bf03bp.IsBit());
    }
}

// ---- algebra, single points, counts ----

TEST_P(CBpSide, AlgebraMatchesModel) {
    for (int round = 0; round < 40; ++round) {
        const Grid ga = random(0.1 + 0.02 * round), gb = random(0.5);
        // Both operands carry their own junk outside the board, so the checks below also show that
        // no operator lets it reach a board point.
        const CBp a = to_plane(ga, &rng), b = to_plane(gb, &rng);
        EXPECT_EQ(from_plane(a & b), testgrid::intersect(ga, gb));
        EXPECT_EQ(from_plane(a | b), testgrid::unite(ga, gb));
        EXPECT_EQ(from_plane(~a), testgrid::complement(ga));
        CBp c = a;
        c &= b;
        EXPECT_EQ(from_plane(c), testgrid::intersect(ga, gb));
        c = a;
        c |= b;
        EXPECT_EQ(from_plane(c), testgrid::unite(ga, gb));

        // Equality looks at board points only.
        EXPECT_TRUE(a == to_plane(ga, &rng));
        EXPECT_TRUE(~~a == a);
        EXPECT_EQ(a == b, ga == gb);
        EXPECT_EQ(a != b, !(ga == gb));

        const std::vector<int> pts = ga.points();
        EXPECT_EQ(a.Count(), static_cast<int>(pts.size()));
        EXPECT_EQ(a.IsBit(), !pts.empty());
        // An empty set yields 0, which is also the number of a real point, so a caller needs IsBit
        // to tell the two apart.
        EXPECT_EQ(a.BpFrm(), pts.empty() ? 0 : pts.front());
        int out[kMaxPoints];
        // The return value is the number of entries written, and only that much of out is read.
        // The vectors are compared in order, so BpToStk has to list points in the sequence of
        // Grid::points.
        const int k = a.BpToStk(out);
        EXPECT_EQ(std::vector<int>(out, out + k), pts);

        EXPECT_EQ(from_plane(a.P1()), testgrid::intersect(ga, line_grid(n(), 0)));
        EXPECT_EQ(from_plane(a.P2()), testgrid::intersect(ga, line_grid(n(), 1)));
        EXPECT_EQ(from_plane(a.P3()), testgrid::intersect(ga, line_grid(n(), 2)));
    }
}

TEST_P(CBpSide, SinglePointOperations) {
    for (int round = 0; round < 40; ++round) {
        Grid g = random(0.3);
        CBp b = to_plane(g, &rng);
        const int p = random_point();
        b.Set(p);
        g.set(p);
        EXPECT_TRUE(b.Test(p));
        EXPECT_EQ(from_plane(b), g);
        const int q = random_point();
        b.Reset(q);
        g.set(q, false);
        EXPECT_FALSE(b.Test(q));
        EXPECT_EQ(from_plane(b), g);
        // SetEpt adds the neighbours of p to what is already there and leaves p alone. If q was
        // equal to p, then p is absent by now and has to stay absent.
        for (int m : testgrid::neighbours(n(), p)) g.set(m);
        b.SetEpt(p);
        EXPECT_EQ(from_plane(b), g);

        b.Bp(q);
        Grid single(n());
        single.set(q);
        EXPECT_EQ(from_plane(b), single);
        b.SetAll();
        EXPECT_EQ(b.Count(), n() * n());
        b.Clr();
        EXPECT_FALSE(b.IsBit());
    }
    CBp e;
    e.SetEpt(0);  // the corner has two neighbours and is not itself added
    EXPECT_EQ(e.Count(), n() == 1 ? 0 : 2);
    EXPECT_FALSE(e.Test(0));
}

// A point off the board names no point: nothing is set, tested or grown from it.
TEST_P(CBpSide, OffBoardPointsNameNoPoint) {
    const int nn = n() * n();
    // The value 1000 is past even the 361 points of side 19. Point nn would split into row n,
    // column 0, and on smaller boards that row exists in storage, so a write there would go
    // unnoticed by checks on board points.
    for (int p : {-1, -n() - 1, nn, nn + n(), 1000}) {
        CBp b;
        b.Set(p);
        b.SetEpt(p);
        EXPECT_FALSE(b.IsBit()) << p;
        // IsBit ignores rows past the board, so the raw words are read to show that Set and SetEpt
        // wrote nothing there either.
        for (int r = 0; r < kMaxSide; ++r) EXPECT_EQ(b.row[r], 0u) << p;
        b.SetAll();
        b.Reset(p);
        EXPECT_EQ(b.Count(), nn);
        EXPECT_FALSE(b.Test(p));
        b.Bp(p);
        EXPECT_FALSE(b.IsBit());
        // The full board is the telling set for GetA: point nn lies right below nn - n, so a
        // search that looked at the neighbours of an off-board start would pick up everything. For
        // GetB the empty set plays the same part.
        EXPECT_FALSE(vak::bfefbp.GetA(p).IsBit());
        EXPECT_FALSE(CBp().GetB(p).IsBit());
        b.Line(p, 0);
        EXPECT_FALSE(b.IsBit());
    }
}

TEST_P(CBpSide, ConstructFromRows) {
    const Grid g = random(0.4);
    const CBp src = to_plane(g);
    unsigned rows[kMaxSide];
    for (int r = 0; r < kMaxSide; ++r) rows[r] = src.row[r];
    EXPECT_EQ(from_plane(CBp(rows)), g);
}

// ---- expansion ----

TEST_P(CBpSide, ExpansionMatchesModelAndStaysOnTheBoard) {
    for (int round = 0; round < 60; ++round) {
        const Grid g = random(0.05 + 0.015 * round);
        const CBp b = to_plane(g, &rng);
        // Each set is expanded together with its complement, so crowded boards and sparse ones
        // both come up in a round; the grid beside each plane models the same points.
        for (const auto& [plane, model] : {std::pair{b, g}, std::pair{~b, testgrid::complement(g)}}) {
            const CBp e = plane.Exp(), o = plane.Oxp();
            EXPECT_EQ(from_plane(e), testgrid::expand(model, false)) << testgrid::show(model);
            EXPECT_EQ(from_plane(o), testgrid::expand(model, true)) << testgrid::show(model);
            EXPECT_TRUE(clean(e));
            EXPECT_TRUE(clean(o));
        }
    }
}

// Junk past the last row or column (a complemented plane has it) never makes a neighbour.
TEST_P(CBpSide, JunkPastTheBoardIsNoNeighbour) {
    CBp junk;
    // Every bit outside the board is set and none on it. On side 5, bit 5 is right beside column 4
    // and row 5 right under row 4, so an unmasked shift would carry them onto the board as
    // neighbours.
    for (int r = 0; r < kMaxSide; ++r) junk.row[r] = r < n() ? ~vak::BAN_B : ~0u;
    EXPECT_FALSE(junk.IsBit());
    EXPECT_FALSE(junk.Exp().IsBit());
    EXPECT_FALSE(junk.Oxp().IsBit());
    EXPECT_EQ(junk.ExpAndFOO(vak::bfefbp), -2);
    EXPECT_TRUE(clean(junk.Exp()));
    // The complement of the full board: only junk, so no neighbours either.
    EXPECT_FALSE((~vak::bfefbp).Exp().IsBit());
}

TEST_P(CBpSide, ExpAndFOOMatchesModel) {
    for (int round = 0; round < 60; ++round) {
        const Grid g = random(0.1), other = random(0.02 + 0.01 * (round % 10));
        const std::vector<int> hits = testgrid::intersect(testgrid::expand(g, false), other).points();
        // A single common point is returned by its number. Since 0 is a real point, the other
        // outcomes use negative values: -2 for none and -1 for more than one.
        const int want = hits.empty() ? -2 : (hits.size() == 1 ? hits[0] : -1);
        EXPECT_EQ(to_plane(g, &rng).ExpAndFOO(to_plane(other, &rng)), want);
    }
    EXPECT_EQ(CBp().ExpAndFOO(vak::bfefbp), -2);
}

// ---- floods ----

TEST_P(CBpSide, FloodsMatchModel) {
    for (int round = 0; round < 40; ++round) {
        const Grid g = random(0.35 + 0.01 * round);
        const CBp b = to_plane(g, &rng);
        for (int trial = 0; trial < 6; ++trial) {
            const int p = random_point();
            const int r = p / n(), c = p % n();
            // GetA(p): p's component; for p outside the set, the components above, left and
            // right of it (the sweep never looks down from a point that is not in the set).
            Grid want = testgrid::component(g, p);
            if (!g.has(p)) {
                if (r > 0) want = testgrid::unite(want, testgrid::component(g, p - n()));
                // The column tests keep p - 1 and p + 1 in the row of p. Without them, on side 5,
                // point 5 would take point 4, at the far end of the row above, as its left
                // neighbour.
                if (c > 0) want = testgrid::unite(want, testgrid::component(g, p - 1));
                if (c < n() - 1) want = testgrid::unite(want, testgrid::component(g, p + 1));
            }
            const CBp a = b.GetA(p);
            EXPECT_EQ(from_plane(a), want) << testgrid::show(g) << "p " << p;
            EXPECT_TRUE(clean(a));

            // GetB floods through points that are not in the set, so here it is the zero bits
            // outside the board that could carry the fill around a wall.
            const CBp fill = b.GetB(p);
            EXPECT_EQ(from_plane(fill), testgrid::component(testgrid::complement(g), p));
            EXPECT_TRUE(clean(fill));
        }
        const Grid seed = random(0.05);
        Grid want(n());
        // With a plane as the start, seeds outside g add nothing, unlike a single start point
        // outside the set, which takes in parts beside it. Several seeds in one component simply
        // repeat it in the union.
        for (int q : testgrid::intersect(g, seed).points()) want = testgrid::unite(want, testgrid::component(g, q));
        EXPECT_EQ(from_plane(b.GetA(to_plane(seed, &rng))), want);
    }
}

// ---- documented edge cases ----

TEST(CBpEdgeCases, EmptySetAndEquality) {
    CBp::BanDefine(5);
    CBp zero;
    zero.Bp(0);
    EXPECT_EQ(CBp().BpFrm(), 0);
    EXPECT_EQ(zero.BpFrm(), 0);
    EXPECT_FALSE(CBp().IsBit());
    EXPECT_EQ(CBp().ExpAndFOO(vak::bfefbp), -2);
    CBp a = zero, b = zero;
    b.row[0] |= 1u << 5;  // past the last column
    // Bits 0 to 4 of this row are valid columns and only the row is outside, so equality has to
    // bound the rows as well as mask the columns.
    b.row[7] = 0xFFu;     // past the last row
    EXPECT_TRUE(a == b);
    EXPECT_FALSE(a != b);
    EXPECT_TRUE(~~a == a);
}

TEST(CBpEdgeCases, FloodQuirksOnAsciiBoards) {
    CBp::BanDefine(5);
    struct Case {
        const char* what;
        std::vector<std::string> board;  // X: the set; P: start point in the set, o: not in it
        char fill;                       // 'A' GetA, 'B' GetB
        std::vector<std::string> want;
    };
    // In the first board the start is point 7 and the set begins right below it at point 12, a
    // direction GetA does not take from outside the set, so the answer is empty. The second board
    // has parts on all four sides of point 7 and loses the lower one.
    const Case cases[] = {
        {"GetA from a point not in the set sees only the lower neighbour",
         {".....", "..o..", "..X..", "..X..", "....."},
         'A',
         {".....", ".....", ".....", ".....", "....."}},
        {"GetA from a point not in the set takes the parts above, left and right",
         {"..X..", "XXoX.", "..X..", "..X..", "X...."},
         'A',
         {"..X..", "XX.X.", ".....", ".....", "....."}},
        {"GetA from a set point is its component",
         {"XX...", ".P.XX", ".X..X", "XX..X", "....."},
         'A',
         {"XX...", ".X...", ".X...", "XX...", "....."}},
        {"GetB on a set point is empty",
         {"XXX..", "XPX..", "XXX..", ".....", "....."},
         'B',
         {".....", ".....", ".....", ".....", "....."}},
        {"GetB fills the empty region of the start point",
         {"..X..", ".oX..", "XXX..", ".....", "....."},
         'B',
         {"XX...", "XX...", ".....", ".....", "....."}},
    };
    for (const Case& k : cases) {
        Grid set(5);
        int p = -1;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const char ch = k.board[r][c];
                if (ch == 'P' || ch == 'o') p = r * 5 + c;
                set.in[r * 5 + c] = ch == 'X' || ch == 'P';
            }
        const CBp b = to_plane(set);
        const CBp got = k.fill == 'A' ? b.GetA(p) : b.GetB(p);
        EXPECT_EQ(from_plane(got), testgrid::parse(k.want)) << k.what;
    }
}

// ---- shared tables ----

TEST(SharedTables, BitTables) {
    for (int k = 0; k < 32; ++k) {
        EXPECT_EQ(ibpat[k], 1u << k);
        EXPECT_EQ(vak::i_bpat[k], 1u << k);
    }
    // Indices 32 to 35 give an empty mask. A plain 1u << k is undefined there, so the expectation
    // is written as a constant.
    for (int k = 32; k < 36; ++k) EXPECT_EQ(vak::i_bpat[k], 0u);
    for (int k = 0; k < 64; ++k) EXPECT_EQ(vak::p_bpat[k], std::uint64_t{1} << k);
}

TEST(SharedTables, BlkdatEqualsTheGrid) {
    // Row = index bits 7-4, column = index bits 3-0.
    const std::int32_t grid[256] = {
        0,      0x1,    0,      0x1,    0x1,    0x2,    0x1,    0x2,    0,      0x5201, 0x1000, 0x5201, 0x1,    0x2,
        0x1,    0x2,    0x1,    0x5005, 0x5201, 0x5205, 0x2,    0x3,    0x2,    0x3,    0x1,    0x5205, 0x5201, 0x5205,
        0x2,    0x3,    0x2,    0x3,    0,      0x5801, 0x1000, 0x5801, 0x5401, 0x5C02, 0x5401, 0x5C02, 0x1000, 0x5E01,
        0x5600, 0x5E01, 0x5401, 0x5C02, 0x5401, 0x5C02, 0x1,    0x5805, 0x5201, 0x5A05, 0x2,    0x3,    0x2,    0x3,
        0x1,    0x5A05, 0x5201, 0x5A05, 0x2,    0x3,    0x2,    0x3,    0x1,    0x2,    0x5101, 0x2,    0x5005, 0x3,
        0x5105, 0x3,    0x5401, 0x5002, 0x5701, 0x5002, 0x5405, 0x3,    0x5505, 0x3,    0x2,    0x3,    0x5302, 0x3,
        0x3,    0x4,    0x3,    0x4,    0x2,    0x3,    0x5302, 0x3,    0x3,    0x4,    0x3,    0x4,    0x1,    0x2,
        0x5101, 0x2,    0x5405, 0x3,    0x5505, 0x3,    0x5401, 0x5602, 0x5701, 0x5602, 0x5405, 0x3,    0x5505, 0x3,
        0x2,    0x3,    0x5302, 0x3,    0x3,    0x4,    0x3,    0x4,    0x2,    0x3,    0x5302, 0x3,    0x3,    0x4,
        0x3,    0x4,    0,      0x1,    0x1000, 0x1,    0x5101, 0x2,    0x5101, 0x2,    0x1000, 0x5201, 0x5300, 0x5201,
        0x5101, 0x2,    0x5101, 0x2,    0x5801, 0x5805, 0x5B01, 0x7A05, 0x5902, 0x3,    0x5902, 0x3,    0x5801, 0x5A05,
        0x5B01, 0x7A25, 0x5902, 0x3,    0x5902, 0x3,    0x1000, 0x5801, 0x5900, 0x5801, 0x5D01, 0x5C02, 0x5D01, 0x7CC2,
        0x5C00, 0x5E01, 0x5F00, 0x7EE1, 0x5D01, 0x5C02, 0x5D01, 0x7CC2, 0x5801, 0x5805, 0x5B01, 0x7A85, 0x5902, 0x3,
        0x5902, 0x3,    0x5801, 0x5A05, 0x5B01, 0x7AA5, 0x5902, 0x3,    0x5902, 0x3,    0x1,    0x2,    0x5101, 0x2,
        0x5105, 0x3,    0x5105, 0x3,    0x5401, 0x5602, 0x5701, 0x7662, 0x5505, 0x3,    0x5505, 0x3,    0x2,    0x3,
        0x5302, 0x3,    0x3,    0x4,    0x3,    0x4,    0x2,    0x3,    0x5302, 0x3,    0x3,    0x4,    0x3,    0x4,
        0x1,    0x2,    0x5101, 0x2,    0x5505, 0x3,    0x5505, 0x3,    0x5401, 0x5602, 0x5701, 0x7662, 0x5505, 0x3,
        0x5505, 0x3,    0x2,    0x3,    0x5302, 0x3,    0x3,    0x4,    0x3,    0x4,    0x2,    0x3,    0x5302, 0x3,
        0x3,    0x4,    0x3,    0x4,
    };
    // The literal wraps after 14 values, so its source lines are not the rows of 16 that the index
    // describes: entry 0x11 is the fourth value on the second line.
    for (int i = 0; i < 256; ++i) EXPECT_EQ(blkdat[i], grid[i]) << std::hex << "index 0x" << i;
    EXPECT_EQ(blkdat[0x00], 0);
    EXPECT_EQ(blkdat[0xFF], 4);
    EXPECT_EQ(blkdat[0x11], 0x5005);
    EXPECT_EQ(blkdat[0x0A], 0x1000);
}

// ---- Line ----

Grid line_of(int a, int b) {
    CBp plane;
    plane.Line(a, b);
    return from_plane(plane);
}

TEST(CBpLine, DrawnCases) {
    CBp::BanDefine(9);
    // Point 43 is row 4, column 7, so the line spans 4 rows and 7 columns: four diagonal steps to
    // (4,4), then three straight ones along the row, 8 points in all.
    EXPECT_EQ(line_of(0, 43), testgrid::parse({
                                  "X........",
                                  ".X.......",
                                  "..X......",
                                  "...X.....",
                                  "....XXXX.",
                                  ".........",
                                  ".........",
                                  ".........",
                                  ".........",
                              }));
    EXPECT_EQ(line_of(43, 0), line_of(0, 43));
    // Upper left, steep, to the left: the straight part leaves the top point first.
    EXPECT_EQ(line_of(11, 37), testgrid::parse({
                                   ".........",
                                   "..X......",
                                   "..X......",
                                   "..X......",
                                   ".X.......",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                               }));
    // Lower right, shallow, to the left: straight first along the row.
    EXPECT_EQ(line_of(51, 64), testgrid::parse({
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                                   "...XXXX..",
                                   "..X......",
                                   ".X.......",
                                   ".........",
                               }));
    EXPECT_EQ(line_of(40, 40), testgrid::parse({
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                                   "....X....",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                               }));
    EXPECT_EQ(line_of(23, 20), testgrid::parse({
                                   ".........",
                                   ".........",
                                   "..XXXX...",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                                   ".........",
                               }));
    EXPECT_EQ(line_of(70, 16), testgrid::parse({
                                   ".........",
                                   ".......X.",
                                   ".......X.",
                                   ".......X.",
                                   ".......X.",
                                   ".......X.",
                                   ".......X.",
                                   ".......X.",
                                   ".........",
                               }));
    CBp::BanDefine(5);
    EXPECT_EQ(line_of(3, 9), testgrid::parse({"...X.", "....X", ".....", ".....", "....."}));
}

TEST(CBpLine, RowsPastTheBoardAreKept) {
    CBp::BanDefine(9);
    CBp plane;
    // The filler has bits on the board and past column 8. Line replaces the board rows completely,
    // so row r ends up with the single diagonal bit r, while the rows past the board keep the
    // filler.
    for (int r = 0; r < kMaxSide; ++r) plane.row[r] = 0x12345u;
    plane.Line(0, 80);
    for (int r = 9; r < kMaxSide; ++r) EXPECT_EQ(plane.row[r], 0x12345u);
    for (int r = 0; r < 9; ++r) EXPECT_EQ(plane.row[r], 1u << r);
}

// Every cell of the shape table: A means the diagonal part leaves the top point, B the straight one.
TEST(CBpLine, ShapeByQuadrantAndCourse) {
    CBp::BanDefine(9);
    struct Case {
        int rt, ct, ru, cu;
        char shape;
    };
    // Rows and columns differ by unequal, non-zero amounts in each case, so every line has a
    // straight and a diagonal part. From (5,2) to (6,5), shape B goes through (5,3) and (5,4),
    // while shape A would pass (6,3) and (6,4).
    const Case cases[] = {
        // upper left: right shallow, right steep, left shallow, left steep
        {1, 2, 2, 5, 'A'},
        {1, 2, 4, 3, 'A'},
        {1, 2, 2, 0, 'A'},
        {1, 2, 4, 1, 'B'},
        // lower left
        {5, 2, 6, 5, 'B'},
        {5, 2, 8, 3, 'A'},
        {5, 2, 6, 0, 'B'},
        {5, 2, 8, 1, 'B'},
        // upper right
        {1, 6, 2, 8, 'A'},
        {1, 6, 4, 7, 'B'},
        {1, 6, 2, 3, 'A'},
        {1, 6, 4, 5, 'A'},
        // lower right
        {5, 6, 6, 8, 'B'},
        {5, 6, 8, 7, 'B'},
        {5, 6, 6, 3, 'B'},
        {5, 6, 8, 5, 'A'},
    };
    for (const Case& k : cases) {
        const Grid g = line_of(k.rt * 9 + k.ct, k.ru * 9 + k.cu);
        const int s = k.cu > k.ct ? 1 : -1;
        // The straight part runs along the row when the columns differ by more than the rows, and
        // down the column otherwise.
        const bool horizontal = std::abs(k.cu - k.ct) > k.ru - k.rt;
        const bool diagonal_first = g.at(k.rt + 1, k.ct + s);
        const bool straight_first = horizontal ? g.at(k.rt, k.ct + s) : g.at(k.rt + 1, k.ct);
        // Exactly one of the two candidate steps may be in the line. Both together would mean a
        // fork at the top point, neither a gap.
        EXPECT_NE(diagonal_first, straight_first) << testgrid::show(g);
        EXPECT_EQ(diagonal_first ? 'A' : 'B', k.shape)
            << "T (" << k.rt << "," << k.ct << ") U (" << k.ru << "," << k.cu << ")\n"
            << testgrid::show(g);
    }
}

// Random pairs: same plane both ways, both ends in it, and a shortest 8-connected chain.
TEST(CBpLine, RandomPairsAreSymmetricChains) {
    for (int n : {2, 5, 9, 13, 19}) {
        CBp::BanDefine(n);
        std::mt19937 rng(static_cast<unsigned>(n));
        for (int round = 0; round < 300; ++round) {
            const int a = static_cast<int>(rng() % static_cast<unsigned>(n * n));
            const int b = static_cast<int>(rng() % static_cast<unsigned>(n * n));
            const Grid g = line_of(a, b);
            ASSERT_EQ(g, line_of(b, a)) << "n " << n << " a " << a << " b " << b;
            EXPECT_TRUE(g.has(a) && g.has(b));
            const int dy = std::abs(a / n - b / n), dx = std::abs(a % n - b % n);
            // A step moves at most one row and one column, so a gap of 3 rows and 7 columns needs
            // at least 7 steps, which makes 8 points.
            EXPECT_EQ(g.count(), std::max(dx, dy) + 1);
            for (int p : g.points()) {
                int touching = 0;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if ((dr != 0 || dc != 0) && g.at(p / n + dr, p % n + dc)) ++touching;
                // An end touches one other point and an inner point two, which together with the
                // exact count rules out gaps and forks. Points two steps apart never touch, since
                // the longer axis advances by one at every step.
                const int want = a == b ? 0 : (p == a || p == b ? 1 : 2);
                EXPECT_EQ(touching, want) << "n " << n << " a " << a << " b " << b << "\n" << testgrid::show(g);
            }
        }
    }
}

}  // namespace
