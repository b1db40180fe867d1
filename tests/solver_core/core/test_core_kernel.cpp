// Bit kernel of the core at both mask widths: tables, bit lists and counts,
// byte-sliced neighbour tables and floods, checked against plain loops.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <queue>
#include <random>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"

namespace {

using tsucore::bit;

// gtest builds a new fixture for each test at each width, so the grid and the random stream start
// afresh and no test depends on the draws of another.
template <class M>
class CoreKernel : public ::testing::Test {
protected:
    static constexpr int W = width<M>::W;
    // e refers into the object that obj owns. Members are initialised in declaration order, so obj
    // must stay declared before e.
    std::shared_ptr<tsuobj<M>> obj = tsucore::make_object<M>(9);
    tsuobj<M>& e = *obj;
    // The seed depends on the width alone (253408 at 32 bits, 506816 at 64), so a failing case
    // comes back on the next run.
    std::mt19937_64 rng{W * 7919u};

    // Random mask with a density of about k/8.
    M random_mask(int k) {
        M m = 0;
        // One draw per bit: k = 0 gives the empty mask and k = 8 the full one, since a draw modulo
        // 8 is at most 7. Callers that pass r % 9 therefore meet both extremes.
        for (int i = 0; i < W; ++i)
            if (static_cast<int>(rng() % 8) < k) m |= bit<M>(i);
        return m;
    }

    // Points of a W-point grid (rows of 8); `holes` points are cut out so that
    // areas fall into several parts. Orthogonal / diagonal neighbours as masks.
    void random_grid(int holes) {
        std::vector<bool> cut(W, false);
        // The draws may hit the same point twice, so holes is an upper limit on the points cut
        // out.
        for (int h = 0; h < holes; ++h) cut[rng() % W] = true;
        const int rows = W / 8;
        for (int i = 0; i < W; ++i) {
            // Cleared before the test for a cut point: a point cut out now must lose the
            // neighbours an earlier grid gave it.
            e.geo.adj_mask[i] = e.geo.ring2_mask[i] = 0;
            if (cut[i]) continue;
            const int r = i / 8, c = i % 8;
            for (int dr = -1; dr <= 1; ++dr)
                for (int dc = -1; dc <= 1; ++dc) {
                    const int rr = r + dr, cc = c + dc;
                    // The column test stops a row from running into the next one: from point 7,
                    // column 8 would otherwise give index 8, which is row 1, column 0.
                    if ((dr == 0 && dc == 0) || rr < 0 || rr >= rows || cc < 0 || cc >= 8) continue;
                    const int j = rr * 8 + cc;
                    if (cut[j]) continue;
                    (dr == 0 || dc == 0 ? e.geo.adj_mask[i] : e.geo.ring2_mask[i]) |= bit<M>(j);
                }
        }
        // The byte-sliced tables are built from the two mask arrays, so this has to follow every
        // change of the grid; the floods would otherwise read the previous one.
        tsucore::initbpdat(e.geo);
    }

    // Breadth-first distances from `seed` (distance 0, taken whole) through area; -1 unreached.
    std::vector<int> distances(M area, M seed) const {
        // d is also the visited mark: a point is queued when its -1 is replaced, so it enters the
        // queue once.
        std::vector<int> d(W, -1);
        std::queue<int> q;
        for (int i = 0; i < W; ++i)
            if (seed & bit<M>(i)) d[i] = 0, q.push(i);
        while (!q.empty()) {
            const int i = q.front();
            q.pop();
            // The area limits the points reached here but not the seeds, which were queued without
            // a look at it. The queue order makes the first distance written the shortest.
            for (int j = 0; j < W; ++j)
                if ((e.geo.adj_mask[i] & bit<M>(j)) && (area & bit<M>(j)) && d[j] < 0) d[j] = d[i] + 1, q.push(j);
        }
        return d;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreKernel, Widths);

TYPED_TEST(CoreKernel, TablesHoldTheirDefinitions) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    const auto& bp = tsucore::bpat<M>;
    // The table is longer than the mask is wide, and entries from W on are empty masks, so an
    // index just past the last bit reads as no point.
    ASSERT_EQ(static_cast<int>(bp.size()), W == 32 ? 36 : 65);
    for (int i = 0; i < static_cast<int>(bp.size()); ++i) EXPECT_EQ(bp[i], i < W ? M{1} << i : M{0}) << i;
    EXPECT_EQ(tsucore::rmdat[0], -1);
    for (int k = 0; k < 256; ++k) {
        int low = -1, cnt = 0;
        std::vector<int> pos;
        // Counting down leaves the lowest set bit in low, and k = 0 leaves -1. For k = 0x28 low is
        // 3, the count is 2 and the slots are 3, 5 and then zeros.
        for (int b = 7; b >= 0; --b)
            if (k >> b & 1) low = b;
        for (int b = 0; b < 8; ++b)
            if (k >> b & 1) ++cnt, pos.push_back(b);
        EXPECT_EQ(tsucore::rmdat[k], low) << k;
        EXPECT_EQ(tsucore::cntdat_and_bpsdat.cnt[k], cnt) << k;
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(tsucore::cntdat_and_bpsdat.bps[k][s], s < cnt ? pos[s] : 0) << k << " slot " << s;
    }
}

TYPED_TEST(CoreKernel, BitListCountAndLowestMatchPlainLoops) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    // The fixed masks cover the empty and the full mask, both end bits, the whole top byte and bit
    // 7, the last bit of the lowest byte.
    std::vector<M> masks = {0, ~M{0}, M{1}, M{1} << (W - 1), M{0xff} << (W - 8), M{0x80}};
    for (int i = 0; i < W; ++i) masks.push_back(M{1} << i);
    for (int r = 0; r < 2000; ++r) masks.push_back(this->random_mask(static_cast<int>(r % 9)));
    for (M m : masks) {
        std::vector<int> want;
        for (int i = 0; i < W; ++i)
            if (m >> i & 1) want.push_back(i);
        // One slot more than the widest mask can fill, so that even the full 64-bit mask leaves a
        // marker at out[n] to check.
        int out[64 + 1];
        std::fill(std::begin(out), std::end(out), -7);
        const int n = tsucore::bptstk<M>(m, out);
        ASSERT_EQ(n, static_cast<int>(want.size()));
        for (int i = 0; i < n; ++i) EXPECT_EQ(out[i], want[i]);
        EXPECT_EQ(out[n], -7) << "bptstk wrote past its count";
        EXPECT_EQ(tsucore::bpcnt<M>(m), n);
        // An empty mask and a mask with bit 0 both give 0, so the result alone does not tell them
        // apart.
        EXPECT_EQ(tsucore::bpfrm<M>(m), want.empty() ? 0 : want.front());
    }
}

TYPED_TEST(CoreKernel, ByteSlicedTablesAreUnionsOfTheMasks) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    this->random_grid(W / 6);
    for (int r = 0; r < 300; ++r) {
        const M m = this->random_mask(static_cast<int>(r % 9));
        M a = 0, g = 0, sa = 0, sg = 0;
        for (int i = 0; i < W; ++i)
            if (m >> i & 1) a |= this->e.geo.adj_mask[i], g |= this->e.geo.ring2_mask[i];
        for (int j = 0; j < width<M>::bytes; ++j) {
            // Table 0 must give the orthogonal and table 1 the diagonal neighbours of the eight
            // points of byte j; the union over the bytes is then the union over all points of m.
            sa |= this->e.geo.bpdat[0][j][(m >> (8 * j)) & 0xff];
            sg |= this->e.geo.bpdat[1][j][(m >> (8 * j)) & 0xff];
        }
        EXPECT_EQ(sa, a);
        EXPECT_EQ(sg, g);
    }
}

TYPED_TEST(CoreKernel, FloodsMatchBreadthFirstSearch) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    for (int round = 0; round < 40; ++round) {
        this->random_grid(static_cast<int>(round % 12));
        for (int r = 0; r < 60; ++r) {
            const M area = this->random_mask(3 + static_cast<int>(r % 5));
            // In two rounds of three the seed is cut to the area; in the third it may lie outside,
            // and is still expected whole in the set.
            M seed = this->random_mask(1) & (r % 3 ? area : ~M{0});
            if (r % 7 == 0) seed = 0;
            const auto d = this->distances(area, seed);
            // Expected: points by distance, ascending within a distance.
            std::vector<std::pair<int, int>> order;
            M set = 0, adj = 0, ring = 0;
            for (int i = 0; i < W; ++i)
                if (d[i] >= 0) order.push_back({d[i], i}), set |= M{1} << i;
            std::sort(order.begin(), order.end());
            for (auto [dist, i] : order) adj |= this->e.geo.adj_mask[i], ring |= this->e.geo.ring2_mask[i];
            // The borders leave out the flooded points but are not cut to the area: a neighbour
            // outside the area still counts.
            adj &= ~set;
            ring &= ~set;

            const tsucore::flood_t<M> listed = tsucore::getpa(this->e.geo, area, seed);
            ASSERT_EQ(listed.count, static_cast<int>(order.size()));
            for (int k = 0; k < listed.count; ++k) EXPECT_EQ(listed.points[k], order[k].second) << k;
            EXPECT_EQ(listed.set, set);
            EXPECT_EQ(listed.adj, adj);
            EXPECT_EQ(listed.ring2, ring);

            const tsucore::flood_t<M> sliced = tsucore::getpab(this->e.geo, area, seed);
            // getpab fills the three sets without listing points, so its count stays 0.
            EXPECT_EQ(sliced.count, 0);
            EXPECT_EQ(sliced.set, set);
            EXPECT_EQ(sliced.adj, adj);
            EXPECT_EQ(sliced.ring2, ring);
        }
    }
}

TYPED_TEST(CoreKernel, PathIsTheBallUpToTheNearestTarget) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    for (int round = 0; round < 40; ++round) {
        this->random_grid(static_cast<int>(round % 14));
        for (int r = 0; r < 60; ++r) {
            const M area = this->random_mask(3 + static_cast<int>(r % 5));
            const M from = this->random_mask(1), to = this->random_mask(1);
            const M f = from & area;
            M want = 0;
            // The path starts from the part of from inside the area; without such a part, or
            // without a target in the area, the answer is empty.
            if (f && (area & to)) {
                const auto d = this->distances(area, f);
                int best = -1;
                for (int i = 0; i < W; ++i)
                    if ((to & area) >> i & 1 && d[i] >= 0 && (best < 0 || d[i] < best)) best = d[i];
                // At distance 0 the sets meet and the answer is just their common points.
                // Otherwise it holds every point nearer than the nearest target, plus the targets
                // at that distance.
                if (best == 0) want = f & to;
                else if (best > 0)
                    for (int i = 0; i < W; ++i)
                        if (d[i] >= 0 && (d[i] < best || (d[i] == best && (to >> i & 1)))) want |= M{1} << i;
            }
            EXPECT_EQ(tsucore::getpath(this->e.geo, area, from, to), want) << "round " << round << " case " << r;
        }
    }
}

TYPED_TEST(CoreKernel, EdgeCases) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    this->random_grid(0);
    int out[64];
    EXPECT_EQ(tsucore::bpfrm<M>(0), 0);
    EXPECT_EQ(tsucore::bpfrm<M>(1), 0);
    EXPECT_EQ(tsucore::bptstk<M>(0, out), 0);
    ASSERT_EQ(tsucore::bptstk<M>(~M{0}, out), W);
    for (int i = 0; i < W; ++i) EXPECT_EQ(out[i], i);
    EXPECT_EQ(
        tsucore::bpat<M>[W], M { 0 });

    // A seed outside the area is listed and grows into the area beside it.
    const M area = (M{1} << 2) | (M{1} << 3) | (M{1} << 10);  // 2, 3 on row 0; 10 below 2
    const tsucore::flood_t<M> f = tsucore::getpa(this->e.geo, area, M{1} << 1);
    // Point 2 is at distance 1, points 3 and 10 both at distance 2, so the list runs 1, 2, 3, 10.
    EXPECT_EQ(f.count, 4);
    EXPECT_EQ(f.points[0], 1);
    EXPECT_EQ(f.points[1], 2);
    EXPECT_EQ(f.points[2], 3);
    EXPECT_EQ(f.points[3], 10);
    const tsucore::flood_t<M> none = tsucore::getpab(this->e.geo, area, 0);
    EXPECT_EQ(none.set, M{0});
    EXPECT_EQ(none.adj, M{0});

    // Paths: meeting sets, another component, and a plain walk along row 0.
    const M row0 = 0xff;
    EXPECT_EQ(tsucore::getpath(this->e.geo, row0, M{0x6}, M{0xc}), M{0x4});
    // Taking out point 4 splits the row into 0 to 3 and 5 to 7, so the target at 7 cannot be
    // reached.
    EXPECT_EQ(tsucore::getpath(this->e.geo, row0 & ~M{0x10}, M{0x1}, M{0x80}), M{0});
    EXPECT_EQ(tsucore::getpath(this->e.geo, row0, M{0x1}, M{0x80}), row0);
    EXPECT_EQ(tsucore::getpath(this->e.geo, row0, M{0x1}, M{1} << 8), M{0});  // target outside the area
}

TEST(CoreKernelBuilds, NamespacesReachTheirWidth) {
    // The width of each namespace is settled at compile time; the calls below then use the top bit
    // and table entries of each.
    static_assert(std::is_same_v<tsuctl::mask, std::uint32_t>);
    static_assert(std::is_same_v<tsuctb::mask, std::uint64_t>);
    EXPECT_EQ(tsuctl::bpcnt(0xf0f0), 8);
    EXPECT_EQ(tsuctb::bpcnt(~0ull), 64);
    EXPECT_EQ(tsuctl::bpfrm(1u << 31), 31);
    EXPECT_EQ(tsuctb::bpfrm(1ull << 63), 63);
    EXPECT_EQ(tsuctl::bpat.size(), 36u);
    EXPECT_EQ(tsuctb::bpat.size(), 65u);
    EXPECT_EQ(tsuctl::rmdat[0x40], 6);
    EXPECT_EQ(tsuctb::cntdat_and_bpsdat.cnt[0xff], 8);
}

}  // namespace
