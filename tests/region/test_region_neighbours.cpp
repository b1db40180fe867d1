// The neighbour tables of a region (region/neighbours.h) at both mask widths:
// the one build from an ASCII region against the board, the knight's-move
// paths, the pseudo-index rule (a pseudo index gets neighbours only when the
// loader names it) and the accessors, which answer "no point" for every
// index outside the table.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "board/environment.h"
#include "region/neighbours.h"

namespace {

// Letters are region points, numbered row by row from 'a'; '*' is a pseudo
// index (the last index of the mask) on a point of its own; '.' lies outside.
// clang-format off
const std::vector<std::string> kRegion = {
    "abcd.",
    "efgh.",
    "ijkl.",
    "*....",
    ".....",
};
// clang-format on

template <class M>
struct Fixture {
    static constexpr int W = region::mask_bits<M>;
    static constexpr int kPseudo = W - 1;
    using tables = region::neighbour_tables<M, W>;

    ::environment board{5};
    std::int32_t region_index[kPointTable];
    std::int32_t region_points[W + 1];
    tables t{};

    Fixture() {
        for (int& i : region_index) i = W;
        for (int& p : region_points) p = -1;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const char ch = kRegion[r][c];
                const int i = ch == '*' ? kPseudo : ch >= 'a' && ch <= 'z' ? ch - 'a' : -1;
                if (i < 0) continue;
                region_index[r * 5 + c] = i;
                region_points[i] = r * 5 + c;
            }
    }
    // The region points, and the pseudo index too when `with_pseudo`.
    void build(bool with_pseudo) {
        M placed = (M{1} << 12) - 1;
        if (with_pseudo) placed |= region::bit<M>(kPseudo);
        region::build_neighbours(t, board, region_index, region_points, placed);
    }
    // The set of the letters of s ('*' the pseudo index).
    static M set(const std::string& s) {
        M m = 0;
        for (char ch : s) m |= region::bit<M>(ch == '*' ? kPseudo : ch - 'a');
        return m;
    }
};

template <class M>
class RegionNeighbours : public ::testing::Test {};
using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(RegionNeighbours, Widths);

// Orthogonal and diagonal neighbours, and the eight in their order
// (orthogonal at even positions), of points at the corner, the middle and the
// region's edge.
TYPED_TEST(RegionNeighbours, TablesFollowTheBoard) {
    using F = Fixture<TypeParam>;
    const auto owner = std::make_unique<F>();  // the board is large: not the stack
    F& f = *owner;
    f.build(false);
    struct Case {
        char point;
        const char* adj;
        const char* diag;
        const char* up_left_down_right;  // orthogonal neighbours by direction, '.' none
    };
    const Case cases[] = {
        {'a', "be", "f", "..eb"},
        {'g', "cfhk", "bdjl", "cfkh"},
        {'l', "hk", "g", "hk.."},
        {'i', "ej*", "f", "e.*j"},  // the pseudo index is a neighbour like any region point
    };
    for (const Case& k : cases) {
        const int i = k.point - 'a';
        EXPECT_EQ(f.t.adj(i), F::set(k.adj)) << k.point;
        EXPECT_EQ(f.t.diag(i), F::set(k.diag)) << k.point;
        for (int d = 0; d < 4; ++d) {
            const char want = k.up_left_down_right[d];
            const int idx = want == '.' ? F::W : want == '*' ? F::kPseudo : want - 'a';
            EXPECT_EQ(f.t.nbr(i, d), idx) << k.point << " direction " << d;
            EXPECT_EQ(f.t.rnbr8[i][2 * d], f.t.rnbr[i][d]) << k.point;
            EXPECT_EQ(f.t.rnbr8[i][2 * d + 1], f.t.rnbr2[i][d]) << k.point;
        }
    }
    // The byte-sliced union of {a, b} is the union of their neighbours.
    EXPECT_EQ(f.t.bpdat[0][0][0x3], f.t.adj(0) | f.t.adj(1));
    EXPECT_EQ(f.t.bpdat[1][0][0x3], f.t.diag(0) | f.t.diag(1));
}

// Knight's-move paths: slot 2d + t turns from direction d (up, left, down,
// right) to (d + 1) & 3 or (d + 3) & 3 and goes on in d; a path that leaves
// the region is empty.
TYPED_TEST(RegionNeighbours, KnightPaths) {
    using F = Fixture<TypeParam>;
    const auto owner = std::make_unique<F>();  // the board is large: not the stack
    F& f = *owner;
    f.build(false);
    struct Case {
        char point;
        const char* paths[8];  // up-left, up-right, left-down, left-up, down-right, down-left, right-up, right-down
    };
    const Case cases[] = {
        {'a', {"", "", "", "", "efj", "", "", "bfg"}},
        {'g', {"", "", "fji", "fba", "", "", "", ""}},
        {'b', {"", "", "", "", "fgk", "fei", "", "cgh"}},
    };
    for (const Case& k : cases)
        for (int s = 0; s < 8; ++s)
            EXPECT_EQ(f.t.knight_paths[k.point - 'a'][s], F::set(k.paths[s])) << k.point << " slot " << s;
}

// A pseudo index on a board point has neighbours only when the loader names
// it (the core names its pseudo-strings, the staged solver never its index
// 63); a rebuild leaves nothing of the earlier tables.
TYPED_TEST(RegionNeighbours, PseudoIndexOnlyWhenNamed) {
    using F = Fixture<TypeParam>;
    const auto owner = std::make_unique<F>();  // the board is large: not the stack
    F& f = *owner;
    f.build(true);
    EXPECT_EQ(f.t.adj(F::kPseudo), F::set("i"));
    EXPECT_EQ(f.t.nbr(F::kPseudo, 0), 'i' - 'a');
    f.build(false);
    EXPECT_EQ(f.t.adj(F::kPseudo), TypeParam{0});
    EXPECT_EQ(f.t.diag(F::kPseudo), TypeParam{0});
    for (int k = 0; k < 8; ++k) {
        EXPECT_EQ(f.t.rnbr8[F::kPseudo][k], F::W);
        EXPECT_EQ(f.t.knight_paths[F::kPseudo][k], TypeParam{0});
    }
    EXPECT_EQ(f.t.adj('i' - 'a'), F::set("ej*"));  // still a neighbour of its region points
}

// Every index outside the table (a sentinel, the outside index itself, -1
// from an empty set's lowest point) has no neighbours.
TYPED_TEST(RegionNeighbours, AccessorsOutsideTheTable) {
    using F = Fixture<TypeParam>;
    const auto owner = std::make_unique<F>();  // the board is large: not the stack
    F& f = *owner;
    f.build(true);
    for (int p : {-1, -64, F::W, F::W + 1, 1 << 20}) {
        EXPECT_EQ(f.t.adj(p), TypeParam{0}) << p;
        EXPECT_EQ(f.t.diag(p), TypeParam{0}) << p;
        for (int k = 0; k < 4; ++k) {
            EXPECT_EQ(f.t.nbr(p, k), F::W) << p;
            EXPECT_EQ(f.t.dnbr(p, k), F::W) << p;
        }
    }
}

}  // namespace
