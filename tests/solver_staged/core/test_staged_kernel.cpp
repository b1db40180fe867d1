// Bit kernel of the staged solver on loaded regions: lists, lowest points and
// counts of masks, the byte tables and the floods, against plain loops over
// the board's coordinates.
#include <gtest/gtest.h>

#include <bit>
#include <queue>
#include <random>
#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "tests/support/point_codes.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;

// The 65th entry of bpat is zero, so index 64 gives an empty mask where a shift by 64 would be
// undefined.
TEST(StagedKernel, Tables) {
    for (int i = 0; i < 64; ++i) EXPECT_EQ(tsucr::bpat[i], mask{1} << i);
    EXPECT_EQ(tsucr::bpat[64], 0u);
    // Zero has no lowest bit, so the table marks it with -1. The loop below starts at 1 because
    // std::countr_zero of an unsigned 0 gives the type's width instead.
    EXPECT_EQ(tsucr::rmdat[0], -1);
    for (int k = 1; k < 256; ++k) {
        EXPECT_EQ(tsucr::rmdat[k], std::countr_zero(static_cast<unsigned>(k)));
        EXPECT_EQ(tsucr::cntdat_and_bpsdat.cnt[k], std::popcount(static_cast<unsigned>(k)));
    }
}

TEST(StagedKernel, ListsLowestAndCounts) {
    int out[64];
    // No bit index is -7, so a stray write by the empty-mask call would show.
    for (int& v : out) v = -7;
    EXPECT_EQ(tsucr::bptstk(0, out), 0);
    EXPECT_EQ(out[0], -7);  // untouched
    EXPECT_EQ(tsucr::bptstk(~mask{0}, out), 64);
    for (int i = 0; i < 64; ++i) EXPECT_EQ(out[i], i);
    // An empty mask and a mask with only bit 0 both give 0, so the result alone cannot tell them
    // apart. That is why the random rounds ask for the lowest point only when m is nonzero.
    EXPECT_EQ(tsucr::bpfrm(0), 0);
    EXPECT_EQ(tsucr::bpfrm(1), 0);
    EXPECT_EQ(tsucr::bpfrm(bit(63)), 63);
    std::mt19937_64 rng(64);
    for (int t = 0; t < 500; ++t) {
        // The AND of two draws keeps each bit with chance 1/4, about 16 of 64.
        const mask m = rng() & rng();
        std::vector<int> want;
        for (int i = 0; i < 64; ++i)
            if ((m >> i) & 1) want.push_back(i);
        const int n = tsucr::bptstk(m, out);
        ASSERT_EQ(n, static_cast<int>(want.size()));
        for (int k = 0; k < n; ++k) EXPECT_EQ(out[k], want[k]);
        EXPECT_EQ(tsucr::bpcnt(m), n);
        if (m) {
            EXPECT_EQ(tsucr::bpfrm(m), want[0]);
        }
    }
}

// Fixture that rebuilds neighbours and distances from row and column arithmetic, giving the floods
// a reference that does not use the kernel's own neighbour masks.
class StagedFlood : public ::testing::Test {
protected:
    vaktest::staged_node s;
    int n = 9;
    std::mt19937_64 rng{7};

    // A 9x9 problem of 63 region points with random holes outside the region.
    void SetUp() override {
        std::vector<std::string> rows = vaktest::sized_rows(9, 62);
        ASSERT_EQ(s.load(rows), TSU_RUNNING);
    }
    // Orthogonal (or diagonal) region neighbours of index i by coordinates.
    mask nbrs(int i, bool diagonal) const {
        const int p = s.e().geo.region_points[i];
        const int r = p / n, c = p % n;
        mask m = 0;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                // The second test is true for the kind not wanted: a step with dr 0 and dc 1 makes
                // the inner condition true, so it is skipped when diagonal is true and kept when
                // it is false.
                if ((dr == 0 && dc == 0) || ((dr == 0 || dc == 0) == diagonal)) continue;
                const int rr = r + dr, cc = c + dc;
                if (rr < 0 || rr >= n || cc < 0 || cc >= n) continue;
                const int j = s.e().geo.region_index[rr * n + cc];
                // An index of 64 or more has no bit in the mask and is dropped.
                if (j < 64) m |= bit(j);
            }
        return m;
    }
    // Breadth-first distances from seed (taken whole) through area; -1 unreached.
    std::vector<int> distances(mask area, mask seed) const {
        std::vector<int> d(64, -1);
        std::queue<int> q;
        for (int i = 0; i < 64; ++i)
            if ((seed >> i) & 1) d[i] = 0, q.push(i);
        while (!q.empty()) {
            const int i = q.front();
            q.pop();
            // Bit 63 may be a seed and then counts as reached at distance 0, but the search never
            // spreads from it.
            if (i == 63) continue;
            for (int j = 0; j < 63; ++j)
                if (((nbrs(i, false) >> j) & 1) && ((area >> j) & 1) && d[j] < 0) d[j] = d[i] + 1, q.push(j);
        }
        return d;
    }
    // Each of bits 0 to 62 is set with chance k/8, so k = 0 gives an empty mask; bit 63 is never
    // set here.
    mask random_mask(int k) {
        mask m = 0;
        for (int i = 0; i < 63; ++i)
            if (static_cast<int>(rng() % 8) < k) m |= bit(i);
        return m;
    }
};

TEST_F(StagedFlood, NeighbourMasksMatchCoordinates) {
    for (int i = 0; i < 63; ++i) {
        mask adj = nbrs(i, false), ring = nbrs(i, true);
        EXPECT_EQ(s.e().geo.adj_mask[i], adj) << i;
        EXPECT_EQ(s.e().geo.ring2_mask[i], ring) << i;
    }
}

TEST_F(StagedFlood, FloodsAgainstBreadthFirstSearch) {
    for (int t = 0; t < 300; ++t) {
        const mask area = random_mask(5);
        // The rounds mix seed kinds: t = 3 gives an empty seed, t = 21 bit 63 alone, t = 7 random
        // points plus bit 63. Seeds are drawn independently of the area, so they may lie outside
        // it.
        const mask seed = random_mask(t % 3 == 0 ? 0 : 1) | (t % 7 == 0 ? bit(63) : 0);
        const std::vector<int> d = distances(area, seed);
        mask set = 0, adj = 0, ring = 0;
        for (int i = 0; i < 64; ++i)
            if (d[i] >= 0) set |= bit(i);
        for (int i = 0; i < 63; ++i)
            if ((set >> i) & 1) adj |= nbrs(i, false), ring |= nbrs(i, true);
        adj &= ~set;
        // Only the set is removed, so a point can be in both adj and ring.
        ring &= ~set;

        const tsucr::flood_t f = tsucr::getpa(s.e().geo, area, seed);
        EXPECT_EQ(f.set, set);
        EXPECT_EQ(f.adj, adj);
        EXPECT_EQ(f.ring2, ring);
        ASSERT_EQ(f.count, std::popcount(set));
        // Distances may not fall along the list, but the order within one distance is left free.
        for (int k = 1; k < f.count; ++k) EXPECT_LE(d[f.points[k - 1]], d[f.points[k]]) << "wave order";
        const tsucr::flood_t g = tsucr::getpab(s.e().geo, area, seed);
        EXPECT_EQ(g.set, set);
        EXPECT_EQ(g.adj, adj);
        EXPECT_EQ(g.ring2, ring);
        // getpab gives the same three masks but leaves the point count at zero.
        EXPECT_EQ(g.count, 0);
    }
    // An empty seed: nothing at all.
    const tsucr::flood_t f = tsucr::getpa(s.e().geo, ~mask{0}, 0);
    EXPECT_EQ(f.count, 0);
    EXPECT_EQ(f.set | f.adj | f.ring2, 0u);
}

TEST_F(StagedFlood, PathsAgainstBreadthFirstSearch) {
    for (int t = 0; t < 300; ++t) {
        const mask area = random_mask(6);
        const mask from = random_mask(1), to = random_mask(1);
        const mask got = tsucr::getpath(s.e().geo, area, from, to);
        // Unlike the flood seeds, the start points are first cut down to the area.
        const mask f = from & area;
        if (!f || !(to & area)) {
            EXPECT_EQ(got, 0u);
            continue;
        }
        if (f & to) {
            EXPECT_EQ(got, f & to);
            continue;
        }
        const std::vector<int> d = distances(area, f);
        int hit = -1;
        for (int i = 0; i < 64; ++i)
            if (((to >> i) & 1) && d[i] >= 0 && (hit < 0 || d[i] < hit)) hit = d[i];
        if (hit < 0) {
            EXPECT_EQ(got, 0u);
            continue;
        }
        // The expected result is every point nearer than the closest target, not just one shortest
        // path. With hit = 3, all points at distances 0 to 2 are in, and at distance 3 only those
        // in to.
        mask want = 0;
        for (int i = 0; i < 64; ++i)
            if (d[i] >= 0 && (d[i] < hit || (d[i] == hit && ((to >> i) & 1)))) want |= bit(i);
        EXPECT_EQ(got, want);
    }
}

}  // namespace
