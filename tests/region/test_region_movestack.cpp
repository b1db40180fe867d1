// The move stack of region/movestack.h at both mask widths, on a 4x4 region
// with a marked pseudo-string of the attacker below its corner: captures of
// one and several stones, merges, suicide and occupied points, the pass, the
// ko states, the marked string's rule (never captured, never suicide when
// joined), a full stack, take-backs and the single-liberty query.
#include <gtest/gtest.h>

#include <cstdint>
#include <sstream>
#include <string>
#include <vector>

#include "board/environment.h"
#include "region/movestack.h"
#include "region/neighbours.h"

namespace {

// Letters are region points, numbered row by row from 'a'; '*' is the marked
// pseudo-string's point (the last index of the mask), '.' lies outside.
// clang-format off
const std::vector<std::string> kRegion = {
    "abcd.",
    "efgh.",
    "ijkl.",
    "mnop.",
    "*....",
};
// clang-format on

template <class M>
struct Fixture {
    static constexpr int W = region::mask_bits<M>;
    static constexpr int kMarked = W - 1;  // also the pass, as in the solvers' layouts
    static constexpr int kLevels = 12;     // map levels: 11 moves at most
    using rule = region::marked_string_rule<M, kMarked, kMarked>;

    struct geometry : region::neighbour_tables<M, W> {
        M region_mask;
    };
    struct stack {
        static constexpr int first_pseudo = kMarked;
        std::int32_t gamt_count;
        std::int32_t map_extent;
        region::b_gamt<M>* gamt_cur;
        region::b_gamt<M>* string_map[kLevels][W];
        region::b_gamt<M> gamt[40];
    };

    ::environment board{5};
    geometry g{};
    stack st{};

    Fixture() {
        std::int32_t region_index[kPointTable];
        std::int32_t region_points[W + 1];
        for (int& i : region_index) i = W;
        for (int& p : region_points) p = -1;
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 5; ++c) {
                const char ch = kRegion[r][c];
                const int i = ch == '*' ? kMarked : ch >= 'a' && ch <= 'p' ? ch - 'a' : -1;
                if (i < 0) continue;
                region_index[r * 5 + c] = i;
                region_points[i] = r * 5 + c;
            }
        g.region_mask = (M{1} << 16) - 1;
        region::build_neighbours(g, board, region_index, region_points, g.region_mask | region::bit<M>(kMarked));
        start(g.region_mask);
    }

    // Start: the marked pseudo-string (side 0) and an empty region of the
    // points of region_mask; the map rows above the start keep what they hold.
    void start(M region_mask) {
        g.region_mask = region_mask;
        st.gamt_count = 0;
        for (auto& r : st.string_map[0]) r = nullptr;
        region::b_gamt<M>& ps = st.gamt[0];
        ps.point = kMarked;
        ps.side = 0;
        ps.nstone = 3;
        ps.string = region::bit<M>(kMarked);
        ps.adjacent = g.adj_mask[kMarked];
        ps.stones[0] = ps.string;
        st.string_map[0][kMarked] = &ps;
        region::b_gamt<M>& top = st.gamt[1];
        top.stones[0] = ps.string;
        top.empty = g.region_mask;
        st.gamt_cur = &top;
        region::extend_map<M>(st, g.region_mask);
    }

    // Plays "Xa" (attacker on a), "Ob" (defender on b) or "X=" (a pass).
    int play(const std::string& m) {
        const int side = m[0] == 'X' ? 0 : 1;
        const int point = m[1] == '=' ? kMarked : m[1] - 'a';
        return region::play_move<M>(st, g, point, side, rule{});
    }
    // Plays the moves of a line, one result each.
    std::vector<int> line(const std::string& moves) {
        std::vector<int> out;
        std::istringstream in(moves);
        for (std::string m; in >> m;) out.push_back(play(m));
        return out;
    }
    // The region as rows: X attacker, O defender, . empty.
    std::string board_rows() const {
        const region::b_gamt<M>& t = *st.gamt_cur;
        std::string s;
        for (int i = 0; i < 16; ++i) {
            s += region::has(t.stones[0], i) ? 'X' : region::has(t.stones[1], i) ? 'O' : '.';
            if (i % 4 == 3) s += '/';
        }
        return s;
    }
    // The map row of the current level names, for every stone, a record holding
    // it, and nothing on any other index.
    bool map_consistent() const {
        const region::b_gamt<M>& t = *st.gamt_cur;
        for (int i = 0; i < W; ++i) {
            const region::b_gamt<M>* r = st.string_map[st.gamt_count][i];
            const bool stone = region::has(t.stones[0] | t.stones[1], i);
            if (stone != (r != nullptr)) return false;
            if (r && !region::has(r->string, i)) return false;
        }
        return true;
    }
};

template <class M>
class RegionMoveStack : public ::testing::Test, public Fixture<M> {};
using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(RegionMoveStack, Widths);

TYPED_TEST(RegionMoveStack, MovesCapturesAndKo) {
    const struct {
        const char* what;
        const char* moves;
        std::vector<int> results;  // per move: stones captured, -1 refused
        const char* rows;          // the region after the line
        int kou;                   // ko state of the top record
        int nstone;                // stones of the top record's string
    } cases[] = {
        {"a corner stone is taken", "Oa Xb Xe", {0, 0, 1}, ".X../X.../..../..../", region::kKoNone, 1},
        {"two stones are taken at once", "Xa Xb Oc Oe Of", {0, 0, 0, 0, 2}, "..O./OO../..../..../", region::kKoNone, 2},
        {"strings merge through the stone", "Xa Xc Xb", {0, 0, 0}, "XXX./..../..../..../", region::kKoNone, 3},
        {"a suicide is refused", "Xb Xe Oa", {0, 0, -1}, ".X../X.../..../..../", region::kKoNone, 1},
        {"an occupied point is refused", "Xa Oa", {0, -1}, "X.../..../..../..../", region::kKoNone, 1},
        {"a pass keeps the position", "Xa X=", {0, 0}, "X.../..../..../..../", region::kKoNone, 0},
        {"a ko capture",
         "Xb Xe Xj Oc Oh Ok Of Xg",
         {0, 0, 0, 0, 0, 0, 0, 1},
         ".XO./X.XO/.XO./..../",
         region::kKoCapture,
         1},
        {"the ko taken back",
         "Xb Xe Xj Oc Oh Ok Of Xg Of",
         {0, 0, 0, 0, 0, 0, 0, 1, 1},
         ".XO./XO.O/.XO./..../",
         region::kKoRetake,
         1},
        {"a ko taken back a move later is a new ko",
         "Xb Xe Xj Oc Oh Ok Of Xg Xp Of",
         {0, 0, 0, 0, 0, 0, 0, 1, 0, 1},
         ".XO./XO.O/.XO./...X/",
         region::kKoCapture,
         1},
        {"a stone joined to the marked string is no suicide",
         "Oi On Xm",
         {0, 0, 0},
         "..../..../O.../XO../",
         region::kKoNone,
         4},
        {"the marked string is never captured", "Xm Oi On", {0, 0, 0}, "..../..../O.../XO../", region::kKoNone, 1},
    };
    for (const auto& c : cases) {
        Fixture<TypeParam> f;
        EXPECT_EQ(f.line(c.moves), c.results) << c.what;
        EXPECT_EQ(f.board_rows(), c.rows) << c.what;
        EXPECT_EQ(f.st.gamt_cur->kou, c.kou) << c.what;
        EXPECT_EQ(f.st.gamt_cur->nstone, c.nstone) << c.what;
        EXPECT_TRUE(f.map_consistent()) << c.what;
        int pushed = 0;
        for (const int r : c.results) pushed += r >= 0;
        EXPECT_EQ(f.st.gamt_count, pushed) << c.what;
    }
}

// A side other than 0 and 1 and a point off the region push nothing.
TYPED_TEST(RegionMoveStack, BadMovesPushNothing) {
    using M = TypeParam;
    using F = Fixture<M>;
    const struct { int point, side; } cases[] = {{0, 2}, {0, -1}, {-1, 0}, {16, 0}, {F::W, 1}, {1000, 1}};
    for (const auto& c : cases) {
        F f;
        EXPECT_EQ(region::play_move<M>(f.st, f.g, c.point, c.side, typename F::rule{}), -1) << c.point << " " << c.side;
        EXPECT_EQ(f.st.gamt_count, 0);
    }
}

// The stack holds as many moves as its map has levels less one.
TYPED_TEST(RegionMoveStack, FullStackPushesNothing) {
    Fixture<TypeParam> f;
    const std::vector<int> r = f.line("Xa Xb Xc Xd Xe Xf Xg Xh Xi Xj Xk Xl");
    EXPECT_EQ(std::vector<int>(r.begin(), r.end() - 1), std::vector<int>(11, 0));
    EXPECT_EQ(r.back(), region::kStackFull);
    EXPECT_EQ(f.st.gamt_count, 11);
    EXPECT_EQ(f.board_rows(), "XXXX/XXXX/XXX./..../");
}

// A start on a smaller region, after a line that reached its far points, leaves
// no record of that line in the rows it plays through.
TYPED_TEST(RegionMoveStack, RestartOnASmallerRegionLeavesNoOldRecords) {
    Fixture<TypeParam> f;
    EXPECT_EQ(f.line("Xp Oo Xl Ok"), std::vector<int>(4, 0));
    EXPECT_TRUE(f.map_consistent());
    f.start(0xff);  // the top two rows, a to h
    EXPECT_EQ(f.line("Xa Ob Xg Oh"), std::vector<int>(4, 0));
    EXPECT_EQ(f.board_rows(), "XO../..XO/..../..../");
    EXPECT_TRUE(f.map_consistent());
}

// Taking back restores the earlier position and its strings; the single
// liberty reads the current level.
TYPED_TEST(RegionMoveStack, TakeBackAndSingleLiberty) {
    using M = TypeParam;
    Fixture<M> f;
    f.line("Oa Xb");
    EXPECT_EQ(region::single_liberty<M>(f.st, 0, Fixture<M>::rule::never_captured), 4);   // a's liberty is e
    EXPECT_EQ(region::single_liberty<M>(f.st, 1, Fixture<M>::rule::never_captured), -1);  // b has two
    EXPECT_EQ(region::single_liberty<M>(f.st, 2, Fixture<M>::rule::never_captured), -1);  // no stone
    EXPECT_EQ(region::single_liberty<M>(f.st, -1, Fixture<M>::rule::never_captured), -1);
    EXPECT_EQ(f.play("Xe"), 1);
    EXPECT_EQ(f.board_rows(), ".X../X.../..../..../");
    region::take_back(f.st);
    EXPECT_EQ(f.st.gamt_count, 2);
    EXPECT_EQ(f.board_rows(), "OX../..../..../..../");
    EXPECT_TRUE(f.map_consistent());
    EXPECT_EQ(region::single_liberty<M>(f.st, 0, Fixture<M>::rule::never_captured), 4);
    // The marked string, with its one liberty on m, has no single liberty to read.
    f.line("Oi On");
    EXPECT_EQ(region::single_liberty<M>(f.st, Fixture<M>::kMarked, Fixture<M>::rule::never_captured), -1);
    region::take_back(f.st);
    region::take_back(f.st);
    region::take_back(f.st);
    region::take_back(f.st);
    EXPECT_EQ(f.st.gamt_count, 0);
    region::take_back(f.st);  // nothing on the stack: nothing happens
    EXPECT_EQ(f.st.gamt_count, 0);
    EXPECT_EQ(f.board_rows(), "..../..../..../..../");
}

}  // namespace
