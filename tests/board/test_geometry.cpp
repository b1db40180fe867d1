// Board geometry: line masks, point classes, zones, pinwheel sides, neighbour tables.
#include "board/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <cstring>
#include <memory>
#include <vector>

namespace {

// Checks the tables an environment holds for board side n, first against hand-worked points and
// then, for every side up to kMaxSide, against values recomputed from row and column. Points are
// numbered row * n + column, and index n * n stands for everything off the board. The closing
// tests turn to the string board: its state on construction, its survival when BanDefine changes
// the side, and play on sides 1 and 2. Each test builds its own environment, so no stones carry
// over; only the last one also reads the shared vak::env.
std::unique_ptr<environment> make(int n) { return std::make_unique<environment>(n); }

// One expected table entry at row r, column c of side n; what value means depends on the table the
// test reads.
struct ValueCase {
    int n, r, c, value;
};

// Each coordinate above n / 2 is mirrored to n - 1 - x; the smaller result goes in the high
// nibble, the larger in the low. On side 19, (18,16) folds to 0 and 2, giving 0x02. On even sides
// the two middle lines stay distinct: on side 6, row 3 stays 3 while column 4 becomes 1, so (3,4)
// gives 0x13.
TEST(Geometry, PointClasses) {
    const std::vector<ValueCase> cases = {
        {19, 0, 0, 0},      {19, 1, 1, 0x11}, {19, 9, 9, 0x99}, {19, 0, 5, 0x05}, {19, 3, 15, 0x33},
        {19, 18, 16, 0x02}, {4, 1, 1, 0x11},  {4, 2, 2, 0x22},  {4, 1, 2, 0x12},  {4, 0, 3, 0x00},
        {6, 3, 3, 0x33},    {6, 2, 3, 0x23},  {6, 3, 4, 0x13},  {5, 2, 2, 0x22},  {9, 4, 4, 0x44},
        {9, 2, 7, 0x12},    {9, 8, 0, 0x00},  {7, 1, 5, 0x11},  {1, 0, 0, 0x00},
    };
    for (const auto& k : cases) {
        auto e = make(k.n);
        EXPECT_EQ(e->pid[k.r * k.n + k.c], k.value) << "n=" << k.n << " (" << k.r << "," << k.c << ")";
        EXPECT_EQ(GetPid(*e, k.r * k.n + k.c), k.value);
    }
    // The off-board index has a class of its own, 255, so it cannot be mistaken for the corner
    // class 0.
    for (int n = 1; n <= kMaxSide; ++n) {
        auto e = make(n);
        EXPECT_EQ(e->pid[n * n], 255) << n;
        EXPECT_EQ(GetPid(*e, n * n), 255) << n;
    }
}

// Corners count counterclockwise from the top left as 0 to 3, the edges top, left, bottom, right
// are 4 to 7, and the centre is 8. On side 9 a corner is two lines deep: (1,1) is still 0, (2,1)
// is already left edge 5, and (2,2) is centre.
TEST(Geometry, Zones) {
    const std::vector<ValueCase> cases = {
        {19, 0, 0, 0}, {19, 0, 18, 3}, {19, 18, 0, 1}, {19, 18, 18, 2}, {19, 9, 9, 8}, {9, 0, 4, 4}, {9, 4, 0, 5},
        {9, 8, 4, 6},  {9, 4, 8, 7},   {9, 1, 1, 0},   {9, 1, 7, 3},    {9, 2, 1, 5},  {9, 7, 1, 1}, {9, 6, 7, 7},
        {9, 7, 7, 2},  {9, 2, 2, 8},   {9, 6, 6, 8},   {5, 2, 2, 8},    {5, 1, 3, 3},
    };
    for (const auto& k : cases) {
        auto e = make(k.n);
        EXPECT_EQ(e->zone[k.r * k.n + k.c], k.value) << "n=" << k.n << " (" << k.r << "," << k.c << ")";
    }
}

TEST(Geometry, PinwheelSidesOfSeven) {
    // Each side owns its edge line except one end, which goes to the next side, so every corner
    // has exactly one owner: the top row is 0 up to column 5, and (0,6) belongs to the right side,
    // 3. The second ring repeats the pattern, and the inner 3 by 3 block is 0, the same value as
    // the top side.
    const int want[7][7] = {
        {0, 0, 0, 0, 0, 0, 3}, {1, 0, 0, 0, 0, 3, 3}, {1, 1, 0, 0, 0, 3, 3}, {1, 1, 0, 0, 0, 3, 3},
        {1, 1, 0, 0, 0, 3, 3}, {1, 1, 2, 2, 2, 2, 3}, {1, 2, 2, 2, 2, 2, 2},
    };
    auto e = make(7);
    for (int r = 0; r < 7; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_EQ(e->side[r * 7 + c], want[r][c]) << r << "," << c;
}

TEST(Geometry, PinwheelSidesOfLargerBoards) {
    const std::vector<ValueCase> cases = {
        {9, 0, 0, 0},   {9, 0, 8, 3},   {9, 1, 0, 1},   {9, 1, 7, 3},    {9, 4, 1, 1},   {9, 4, 4, 0},   {9, 7, 0, 1},
        {9, 7, 4, 2},   {9, 7, 8, 3},   {9, 8, 0, 1},   {9, 8, 8, 2},    {19, 0, 17, 0}, {19, 0, 18, 3}, {19, 1, 0, 1},
        {19, 9, 17, 3}, {19, 17, 1, 1}, {19, 17, 9, 2}, {19, 18, 18, 2}, {19, 9, 9, 0},
    };
    for (const auto& k : cases) {
        auto e = make(k.n);
        EXPECT_EQ(e->side[k.r * k.n + k.c], k.value) << "n=" << k.n << " (" << k.r << "," << k.c << ")";
    }
}

// Expected masks for one row; bit c stands for column c.
struct LineCase {
    int n, row;
    std::uint32_t l1, l2, l3;
};

// A point belongs to the mask of its distance to the nearest edge, so no column is set in two
// masks. Row 2 of side 5 splits into 0x11, 0x0A and 0x04: columns 0 and 4, columns 1 and 3, column
// 2. Small sides run out of lines, so side 2 has only line1.
TEST(Geometry, LineMasks) {
    const std::vector<LineCase> cases = {
        {19, 0, 0x7FFFF, 0, 0},
        {19, 1, (1u << 0) | (1u << 18), 0x3FFFE, 0},
        {19, 2, (1u << 0) | (1u << 18), (1u << 1) | (1u << 17), 0x1FFFC},
        {19, 9, (1u << 0) | (1u << 18), (1u << 1) | (1u << 17), (1u << 2) | (1u << 16)},
        {19, 18, 0x7FFFF, 0, 0},
        {9, 0, 0x1FF, 0, 0},
        {9, 1, 0x101, 0xFE, 0},
        {9, 2, 0x101, 0x82, 0x7C},
        {9, 4, 0x101, 0x82, 0x44},
        {7, 3, 0x41, 0x22, 0x14},
        {5, 1, 0x11, 0x0E, 0},
        {5, 2, 0x11, 0x0A, 0x04},
        {4, 0, 0xF, 0, 0},
        {4, 1, 0x9, 0x6, 0},
        {4, 2, 0x9, 0x6, 0},
        {3, 1, 0x5, 0x2, 0},
        {2, 0, 0x3, 0, 0},
        {2, 1, 0x3, 0, 0},
        {1, 0, 0x1, 0, 0},
    };
    for (const auto& k : cases) {
        auto e = make(k.n);
        EXPECT_EQ(e->line1[k.row], k.l1) << "n=" << k.n << " row " << k.row;
        EXPECT_EQ(e->line2[k.row], k.l2) << "n=" << k.n << " row " << k.row;
        EXPECT_EQ(e->line3[k.row], k.l3) << "n=" << k.n << " row " << k.row;
    }
}

// Direction order matters: nbr runs up, left, down, right, and dnbr runs up-left, down-left,
// down-right, up-right.
struct NbrCase {
    int n, p;
    std::array<int, 4> nbr, dnbr;
};

// Steps must not wrap into the next row. On side 9, point 8 is the top right corner, so its right
// neighbour is 81 and not 9.
TEST(Geometry, NeighbourTables) {
    const std::vector<NbrCase> cases = {
        {19, 0, {361, 361, 19, 1}, {361, 361, 20, 361}},
        {19, 180, {161, 179, 199, 181}, {160, 198, 200, 162}},
        {19, 360, {341, 359, 361, 361}, {340, 361, 361, 361}},
        {19, 361, {361, 361, 361, 361}, {361, 361, 361, 361}},
        {9, 40, {31, 39, 49, 41}, {30, 48, 50, 32}},
        {9, 8, {81, 7, 17, 81}, {81, 16, 81, 81}},
        {9, 72, {63, 81, 81, 73}, {81, 81, 81, 64}},
        {5, 12, {7, 11, 17, 13}, {6, 16, 18, 8}},
        {4, 5, {1, 4, 9, 6}, {0, 8, 10, 2}},
        {1, 0, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {1, 1, {1, 1, 1, 1}, {1, 1, 1, 1}},
        {2, 3, {1, 2, 4, 4}, {0, 4, 4, 4}},
    };
    for (const auto& k : cases) {
        auto e = make(k.n);
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(e->nbr[k.p][d], k.nbr[d]) << "n=" << k.n << " p=" << k.p << " dir " << d;
            EXPECT_EQ(e->dnbr[k.p][d], k.dnbr[d]) << "n=" << k.n << " p=" << k.p << " dir " << d;
        }
    }
}

// Every side: each table entry from row and column, as a coordinate model sees it.
TEST(Geometry, EverySideAgreesWithCoordinates) {
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, -1, 0, 1};
    const int ddr[4] = {-1, 1, 1, -1}, ddc[4] = {-1, -1, 1, 1};
    for (int n = 1; n <= kMaxSide; ++n) {
        auto e = make(n);
        // These are assertions because the loops below index the tables by n and would mean
        // nothing for another side.
        ASSERT_EQ(e->bsize, n);
        ASSERT_EQ(e->bpoints, n * n);
        ASSERT_EQ(e->bpoints1, n * n + 1);
        const int nn = n * n;
        for (int r = 0; r < n; ++r) {
            for (int c = 0; c < n; ++c) {
                const int p = r * n + c;
                // Distance to the nearest edge, 0 on the edge itself; 3 or more leaves the point
                // out of all three masks.
                const int dist = std::min({r, c, n - 1 - r, n - 1 - c});
                EXPECT_EQ((e->line1[r] >> c) & 1u, dist == 0 ? 1u : 0u) << n << " " << p;
                EXPECT_EQ((e->line2[r] >> c) & 1u, dist == 1 ? 1u : 0u) << n << " " << p;
                EXPECT_EQ((e->line3[r] >> c) & 1u, dist == 2 ? 1u : 0u) << n << " " << p;
                for (int d = 0; d < 4; ++d) {
                    const int r1 = r + dr[d], c1 = c + dc[d];
                    const bool on = r1 >= 0 && r1 < n && c1 >= 0 && c1 < n;
                    EXPECT_EQ(e->nbr[p][d], on ? r1 * n + c1 : nn) << n << " " << p << " " << d;
                    const int r2 = r + ddr[d], c2 = c + ddc[d];
                    const bool on2 = r2 >= 0 && r2 < n && c2 >= 0 && c2 < n;
                    EXPECT_EQ(e->dnbr[p][d], on2 ? r2 * n + c2 : nn) << n << " " << p << " " << d;
                }
                EXPECT_GE(e->zone[p], 0);
                EXPECT_LE(e->zone[p], 8);
                EXPECT_GE(e->side[p], 0);
                EXPECT_LE(e->side[p], 3);
            }
            // Bits beyond the last column must be clear, or whole-row mask operations would pick
            // up points that do not exist.
            for (int c = n; c < 32; ++c) {
                EXPECT_EQ((e->line1[r] >> c) & 1u, 0u) << n;
                EXPECT_EQ((e->line2[r] >> c) & 1u, 0u) << n;
                EXPECT_EQ((e->line3[r] >> c) & 1u, 0u) << n;
            }
        }
        // The off-board point is its own neighbour in every direction, so a walk that leaves the
        // board stays on a valid index.
        for (int d = 0; d < 4; ++d) {
            EXPECT_EQ(e->nbr[nn][d], nn) << n;
            EXPECT_EQ(e->dnbr[nn][d], nn) << n;
        }
    }
}

TEST(Geometry, ConstructorZeroesTheStringBoard) {
    auto e = make(9);
    // No string board exists before gamini: gamtop is null, and even the off-board entry of ban is
    // still 0.
    EXPECT_EQ(e->gamtop, nullptr);
    EXPECT_EQ(e->ncap, 0);
    EXPECT_EQ(e->nlog, 0);
    for (int p = 0; p < kPointTable; ++p) {
        EXPECT_EQ(e->ban[p], 0);
        EXPECT_EQ(e->bst[p], nullptr);
    }
    for (int i = 0; i < kLadderCands; ++i) ASSERT_EQ(e->shicand[i], 0);
}

TEST(Geometry, BanDefineKeepsTheStringBoard) {
    auto e = make(9);
    gamini(*e);
    // Point 31 lies directly above 40, so the two stones of colour 1 join into one string, with
    // the stone of colour 2 at 41 beside it.
    ASSERT_EQ(gamchk(*e, 40, 1), 0);
    ASSERT_EQ(gamchk(*e, 41, 2), 0);
    ASSERT_EQ(gamchk(*e, 31, 1), 0);
    // Marker values planted by hand, so that a reset of the ladder results would show.
    e->nwin = 1;
    e->shiwinp[0] = 49;
    e->shicand[3] = 77;
    std::vector<int> ban(e->ban, e->ban + kPointTable);
    // Copies the pointers themselves, so the comparison below also fails if a string is moved to
    // another record.
    std::vector<::ishi*> bst(e->bst, e->bst + kPointTable);
    std::vector<unsigned char> recs(sizeof e->ishi);
    std::memcpy(recs.data(), e->ishi, sizeof e->ishi);
    ::ishi* top = e->gamtop;

    // The stones keep their side 9 numbering throughout, so other sides are only compared, not
    // played on; the list ends with 9 to make the numbers fit again.
    for (int n : {5, 19, 1, 2, 9}) {
        BanDefine(*e, n);
        EXPECT_EQ(e->bsize, n);
        EXPECT_EQ(std::vector<int>(e->ban, e->ban + kPointTable), ban) << n;
        EXPECT_EQ(std::vector<::ishi*>(e->bst, e->bst + kPointTable), bst) << n;
        EXPECT_EQ(std::memcmp(recs.data(), e->ishi, sizeof e->ishi), 0) << n;
        EXPECT_EQ(e->gamtop, top);
        EXPECT_EQ(e->nwin, 1);
        EXPECT_EQ(e->shiwinp[0], 49);
        EXPECT_EQ(e->shicand[3], 77);
    }
    // Back on side 9 the string board still plays.
    EXPECT_EQ(e->bst[31], e->bst[40]);
    EXPECT_EQ(gamchk(*e, 39, 2), 0);
}

TEST(Geometry, TinySidesAndHandles) {
    for (int n : {1, 2}) {
        auto e = make(n);
        gamini(*e);
        // After gamini the off-board point holds 3, distinct from empty 0 and the colours 1 and 2.
        EXPECT_EQ(e->ban[n * n], 3);
        if (n == 1) {  // the lone point has no liberty: suicide
            EXPECT_EQ(gamchk(*e, 0, 1), -1);
            EXPECT_EQ(e->ban[0], 0);
            // A refused move must use up no stone record, so gamtop is still at the start of the
            // array.
            EXPECT_EQ(e->gamtop, e->ishi);
        } else {
            EXPECT_EQ(gamchk(*e, 0, 1), 0);
            // The corner stone on side 2 has liberties 1 and 2; the list ends with -1 right after
            // them.
            EXPECT_EQ(akichk(*e, 0), 2);
            EXPECT_EQ(e->liblist[2], -1);
        }
    }
    auto h = make_environment(5);
    ASSERT_NE(h, nullptr);
    EXPECT_EQ(h->bsize, 5);
    EXPECT_EQ(h->line3[2], 4u);
    EXPECT_EQ(vak::env.bsize, 19);
    EXPECT_EQ(vak::env.bpoints1, 362);
    // Point 20 on side 19 is (1,1), hence class 0x11.
    EXPECT_EQ(GetPid(vak::env, 20), 0x11);
}

}  // namespace
