// Problem loading of the core at both mask widths: every refusal, the region
// size limits, numbering and masks of small problems point by point, goal and
// excluded points, memo set-up and release of an earlier problem's blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/memo/gk.h"
#include "solver_core/memo/gp.h"
#include "solver_core/search/entry.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using tsucore::bit;
using vaktest::code_board;

// Runs first: no board has been defined in this program yet. Every entry
// answers without an object, with no move and no refutation: the load, step,
// re-arm and replay entries refuse (8); the answer entry answers 101, as it
// always does.
TEST(CoreEntries, EntriesBeforeAnyBoardAnswerWithoutAnObject) {
    ASSERT_EQ(tsuctl::current(), nullptr);
    ASSERT_EQ(tsuctb::current(), nullptr);
    code_board cb({"T.#", "...", "##M"});
    int moves[] = {-1};
    for (const ::tsume_rs* rs :
         {tsuctl::tsu_itl(cb.rec()), tsuctl::tsu_ptl(TSU_OP_STEP), tsuctl::tsu_jtl(1, 3), tsuctl::tsu_stl(moves),
          tsuctb::tsu_i64b(cb.rec()), tsuctb::tsu_p64b(TSU_OP_STEP), tsuctb::tsu_j64b(1, 3), tsuctb::tsu_s64b(moves)}) {
        EXPECT_EQ(rs->status, TSU_REFUSED);
        EXPECT_EQ(rs->move, -1);
        EXPECT_EQ(rs->refutation, -1);
    }
    const ::tsume_rs* rs = tsuctb::tsu_r64b(0, -1);
    EXPECT_EQ(rs->status, TSU_ANSWERED);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(rs->refutation, -1);
}

template <class M>
class CoreLoad : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::e;
    using node::idx;
    using node::load;  // a board into a fresh object of its side; the status
    using node::obj;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int TGT = T::target_index;
    static constexpr int MK = T::kind4_index;

    // The set of the listed indexes.
    static M bits(std::initializer_list<int> l) {
        M m = 0;
        for (int i : l) m |= bit<M>(i);
        return m;
    }

    // Loads again into the same object.
    int reload(code_board& cb) { return tsucore::tsumei(*obj, cb.rec())->status; }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreLoad, Widths);

// Classes, kind-5 strings and escape descriptors exist only in the 64-bit build.
class CoreLoad64 : public CoreLoad<std::uint64_t> {};

// A problem both builds accept; the base of several cases below.
const std::vector<std::string> kSmall = {
    "##..#", "#.XO.", "..TT.", "MMb.+", ".....",
};

// ---------------------------------------------------------------- refusals

TYPED_TEST(CoreLoad, RefusesNullRecordNullCodesAndBadSide) {
    code_board cb(kSmall);
    this->obj = tsucore::make_object<TypeParam>(5);
    EXPECT_EQ(tsucore::tsumei(this->e(), static_cast<const tsume_pa*>(nullptr))->status, TSU_REFUSED);
    tsume_pa pa = *cb.rec();
    pa.point_codes = nullptr;
    EXPECT_EQ(tsucore::tsumei(this->e(), &pa)->status, TSU_REFUSED);
    for (int side : {0, 20}) {
        this->e().bsize = side;
        EXPECT_EQ(tsucore::tsumei(this->e(), cb.rec())->status, TSU_REFUSED) << "side " << side;
    }
    this->e().bsize = 5;
    EXPECT_EQ(tsucore::tsumei(this->e(), cb.rec())->status, TSU_RUNNING);
}

// Placements: a stone without liberties is refused, and so is one that
// captures while the problem is set up.
TYPED_TEST(CoreLoad, RefusesPlacementThatFailsOrCaptures) {
    code_board suicide({
        "T.M..",
        ".....",
        ".....",
        "....X",
        "...XO",
    });
    EXPECT_EQ(this->load(suicide), TSU_REFUSED);
    code_board capture({
        "OX...",
        "X....",
        "..T..",
        ".....",
        "....M",
    });
    EXPECT_EQ(this->load(capture), TSU_REFUSED);
    // The marked stone captured by a later placement is refused too.
    code_board marked({
        "MO...",
        "O.T..",
        ".....",
        ".....",
        ".....",
    });
    EXPECT_EQ(this->load(marked), TSU_REFUSED);
}

TYPED_TEST(CoreLoad, RefusesEmptyOrOutOfRangeTarget) {
    code_board cb(kSmall);
    for (int t : {-1, 25, 400, cb.at(0, 2)}) {
        cb.pa.target_point = t;
        EXPECT_EQ(this->load(cb), TSU_REFUSED) << "target " << t;
    }
}

// Point codes the 32-bit build refuses with status 1 and the 64-bit build
// either accepts or refuses with status 8.
TYPED_TEST(CoreLoad, PointCodesAcceptedByBuild) {
    constexpr bool is64 = width<TypeParam>::is64;
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int status32, status64;
    };
    const std::vector<Case> cases = {
        {"kind-5 point", {"K....", ".....", "..T..", ".....", "....M"}, TSU_END_ATTACKER_FIRST, TSU_RUNNING},
        {"class-1 point", {"a....", ".....", "..T..", ".....", "....M"}, TSU_END_ATTACKER_FIRST, TSU_RUNNING},
        {"class-1 target only", {".....", ".....", "..t..", ".....", "....M"}, TSU_END_ATTACKER_FIRST, TSU_RUNNING},
        {"no kind-4 point", {".....", ".....", "..T..", ".....", "....X"}, TSU_END_ATTACKER_FIRST, TSU_REFUSED},
        {"kind-4 string with another stone",
         {".....", ".....", "..T..", "....X", "....M"},
         TSU_END_ATTACKER_FIRST,
         TSU_RUNNING},
        {"two kind-4 strings", {"M....", ".....", "..T..", ".....", "....M"}, TSU_END_ATTACKER_FIRST, TSU_RUNNING},
        {"class 4 off the target", {"d....", ".....", "..T..", ".....", "....M"}, TSU_RUNNING, TSU_RUNNING},
        {"kind-6 point", {"=....", ".....", "..T..", ".....", "....M"}, TSU_RUNNING, TSU_RUNNING},
    };
    for (const auto& c : cases) {
        code_board cb(c.rows, {{'t', 0x11}});
        if (cb.pa.target_point < 0) cb.pa.target_point = cb.at(2, 2);
        EXPECT_EQ(this->load(cb), is64 ? c.status64 : c.status32) << c.what;
    }
}

// The target must be a stone of the region of the target's colour: a target
// on a marked point, on a stone of the other colour, or joined to a marked
// stone of its colour is refused (the search would have no target string).
// 't' is the target point, written with the code of the case.
TYPED_TEST(CoreLoad, TargetThatIsNoRegionStringRefused) {
    constexpr bool is64 = width<TypeParam>::is64;
    struct Case {
        const char* what;
        std::vector<std::string> rows;
        int target_code;
        int status32, status64;
    };
    const std::vector<Case> cases = {
        {"target on the marked string",
         {"..M..", "..t..", "..M..", ".....", "....."},
         kKindMarkedOther,
         TSU_REFUSED,
         TSU_REFUSED},
        {"target on a lone marked stone",
         {".....", ".....", "..t..", ".....", "....M"},
         kKindMarkedOther,
         TSU_END_ATTACKER_FIRST,
         TSU_REFUSED},
        {"target on a marked stone of its colour",
         {".....", ".....", "..t..", ".....", "....M"},
         kKindMarkedOwn,
         TSU_END_ATTACKER_FIRST,
         TSU_REFUSED},
        {"target string joined to a marked stone of its colour",
         {".....", "..K..", "..t..", ".....", "....M"},
         kKindOwn,
         TSU_END_ATTACKER_FIRST,
         TSU_REFUSED},
        {"target on a stone of the other colour",
         {".....", ".....", "..t..", ".....", "....M"},
         kKindOther,
         TSU_REFUSED,
         TSU_REFUSED},
        {"target with a class",
         {".....", ".....", "..t..", ".....", "....M"},
         point_code(kKindOwn, 2),
         TSU_RUNNING,
         TSU_RUNNING},
        {"target joined to its own stones",
         {".....", "..O..", "..t..", ".....", "....M"},
         kKindOwn,
         TSU_RUNNING,
         TSU_RUNNING},
    };
    for (const auto& c : cases) {
        code_board cb(c.rows, {{'t', c.target_code}});
        cb.pa.target_point = cb.at(2, 2);
        EXPECT_EQ(this->load(cb), is64 ? c.status64 : c.status32) << c.what;
    }
}

// In the 32-bit build classes 4 to 6 off the target leave a point outside the
// region (a stone there is still placed); the 64-bit build numbers them.
TYPED_TEST(CoreLoad, ClassesOffTheTarget) {
    code_board cb({"d...q", ".....", "..T..", ".....", "f...M"}, {{'q', 0x52}});
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    EXPECT_EQ(e.ban[cb.at(0, 4)], 2);
    if constexpr (width<TypeParam>::is64) {
        EXPECT_EQ(this->idx(0, 0), 0);
        EXPECT_EQ(e.geo.class4_pts, bit<TypeParam>(0));
        EXPECT_EQ(e.geo.class5_pts, bit<TypeParam>(this->idx(0, 4)));
        EXPECT_EQ(e.geo.class6_pts, bit<TypeParam>(this->idx(4, 0)));
        EXPECT_EQ(e.report.tsume_rs.region_count, 23);
    } else {
        for (auto [r, c] : {std::pair{0, 0}, {0, 4}, {4, 0}}) EXPECT_EQ(this->idx(r, c), this->W);
        EXPECT_EQ(e.report.tsume_rs.region_count, 20);
    }
}

TYPED_TEST(CoreLoad, GoalPointOfOtherColourRefusedIn64BitBuild) {
    code_board cb(kSmall);
    cb.pa.sg_count = 1;
    cb.pa.sg_points[0] = cb.at(1, 2);  // the X stone
    const int status = this->load(cb);
    if constexpr (width<TypeParam>::is64) {
        EXPECT_EQ(status, TSU_REFUSED);
    } else {
        ASSERT_EQ(status, TSU_RUNNING);
        EXPECT_EQ(this->e().problem.goal_mask, bit<TypeParam>(this->idx(1, 2)));
    }
    cb.pa.sg_points[0] = cb.at(4, 0);  // an empty point
    EXPECT_EQ(this->load(cb), width<TypeParam>::is64 ? TSU_REFUSED : TSU_RUNNING);
    if (!width<TypeParam>::is64) {
        EXPECT_EQ(this->e().problem.goal_mask, 0u);
    }
}

// ---------------------------------------------------------------- size limits

TYPED_TEST(CoreLoad, RegionSizeLimit) {
    using T = width<TypeParam>;
    const int n = T::is64 ? 9 : 7;
    const int max = T::region_max;
    struct Case {
        int region, late, status;
    };
    // late: points numbered by the second pass (class 2), which count against the limit too.
    for (const Case c : {Case{max, 0, TSU_RUNNING}, Case{max + 1, 0, TSU_REFUSED}, Case{max, 3, TSU_RUNNING},
                         Case{max + 1, 3, TSU_REFUSED}, Case{max - 1, 0, TSU_RUNNING}}) {
        code_board cb(vaktest::sized_rows(n, c.region, c.late));
        ASSERT_EQ(this->load(cb), c.status) << c.region << " points, " << c.late << " late";
        if (c.status == TSU_RUNNING) {
            EXPECT_EQ(this->e().report.tsume_rs.region_count, c.region);
            EXPECT_EQ(this->e().geo.region_size, c.region);
            EXPECT_EQ(this->e().geo.region_points[c.region - 1], c.region);
            EXPECT_EQ(this->e().geo.region_points[T::target_index], 0);
        }
    }
}

// A problem far above the limit is refused before anything is written past the
// region table: the members behind it keep their values.
TYPED_TEST(CoreLoad, OversizedProblemWritesNothingPastTheTable) {
    using T = width<TypeParam>;
    const int n = T::is64 ? 11 : 8;
    code_board cb(vaktest::sized_rows(n, n * n - 2, 10));
    ASSERT_EQ(this->load(cb), TSU_REFUSED);
    auto& e = this->e();
    for (int i = T::region_max; i <= T::W; ++i) EXPECT_EQ(e.geo.region_points[i], -1) << "entry " << i;
    EXPECT_EQ(e.problem.target_point, 0);
    for (int p = 0; p < n * n; ++p) EXPECT_LE(e.geo.region_index[p], T::W);
}

// ---------------------------------------------------------------- numbering and masks

// kSmall: pass 1 numbers the plain points in order, pass 2 the class-2 point
// (3,2) and the kind-3 point (3,4).
TYPED_TEST(CoreLoad, SmallProblemNumbering) {
    using T = width<TypeParam>;
    constexpr int W = T::W, t = T::target_index, m = T::kind4_index;
    code_board cb(kSmall);
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    const std::vector<int> want = {
        W, W,  0,  1,  W,   //
        W, 2,  3,  t,  4,   //
        5, 6,  t,  t,  7,   //
        m, m,  14, 8,  15,  //
        9, 10, 11, 12, 13,
    };
    for (int p = 0; p < 25; ++p) EXPECT_EQ(e.geo.region_index[p], want[p]) << "point " << p;
    EXPECT_EQ(e.geo.region_index[25], W);
    EXPECT_EQ(e.report.tsume_rs.region_count, 16);
    for (int i = 0; i < 16; ++i) EXPECT_EQ(e.geo.region_index[e.geo.region_points[i]], i);
    for (int i = 16; i < T::region_max; ++i) EXPECT_EQ(e.geo.region_points[i], -1);
    EXPECT_EQ(e.geo.region_points[t], cb.at(2, 2));
    EXPECT_EQ(e.geo.region_points[m], cb.at(3, 1));
    if constexpr (T::is64) {
        EXPECT_EQ(e.geo.region_points[T::kind5_index], -1);
    }
    EXPECT_EQ(e.geo.region_points[W], 25);
    EXPECT_EQ(e.geo.region_mask, (TypeParam{1} << 16) - 1);

    EXPECT_EQ(e.geo.kind3_pts, bit<TypeParam>(15));
    EXPECT_EQ(e.geo.class2_pts, bit<TypeParam>(14));
    EXPECT_EQ(e.geo.class1_pts, 0u);
    EXPECT_EQ(e.geo.class3_pts, 0u);
    EXPECT_EQ(e.geo.edge_pts, this->bits({0, 1, 4, 5, 7, 9, 10, 11, 12, 13, 15}));
    EXPECT_EQ(e.geo.corner_pts, this->bits({9, 13}));
    EXPECT_EQ(e.geo.line2_pts, this->bits({2, 3, 6, 8, 14}));  // the marked and target bits are cleared
}

TYPED_TEST(CoreLoad, SmallProblemNeighbourTables) {
    using T = width<TypeParam>;
    constexpr int W = T::W, t = T::target_index, m = T::kind4_index;
    code_board cb(kSmall);
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    // Index 6 = (2,1): up 2, left 5, down the marked string, right the target.
    const int r6[4] = {2, 5, m, t}, d6[4] = {W, m, 14, 3};
    for (int k = 0; k < 4; ++k) {
        EXPECT_EQ(e.geo.rnbr[6][k], r6[k]) << k;
        EXPECT_EQ(e.geo.rnbr2[6][k], d6[k]) << k;
        EXPECT_EQ(e.geo.rnbr8[6][2 * k], r6[k]) << k;
        EXPECT_EQ(e.geo.rnbr8[6][2 * k + 1], d6[k]) << k;
    }
    EXPECT_EQ(e.geo.adj_mask[6], this->bits({2, 5, m, t}));
    EXPECT_EQ(e.geo.ring2_mask[6], this->bits({m, 14, 3}));
    // Corner index 9 = (4,0): two neighbours on the board.
    EXPECT_EQ(e.geo.rnbr[9][0], m);
    EXPECT_EQ(e.geo.rnbr[9][1], W);
    EXPECT_EQ(e.geo.rnbr[9][2], W);
    EXPECT_EQ(e.geo.rnbr[9][3], 10);
    EXPECT_EQ(e.geo.adj_mask[9], this->bits({m, 10}));
    EXPECT_EQ(e.geo.ring2_mask[9], this->bits({m}));
    // Every index without a board point has no neighbours.
    for (int i = 16; i < W; ++i) {
        if (e.geo.region_points[i] >= 0) continue;
        EXPECT_EQ(e.geo.adj_mask[i], 0u) << i;
        for (int k = 0; k < 4; ++k) EXPECT_EQ(e.geo.rnbr[i][k], W) << i;
    }
    // Every region point's table agrees with the board geometry.
    for (int i = 0; i < 16; ++i) {
        const int p = e.geo.region_points[i];
        for (int k = 0; k < 4; ++k) EXPECT_EQ(e.geo.rnbr[i][k], e.geo.region_index[e.nbr[p][k]]);
    }
    // Byte-sliced tables from the masks.
    EXPECT_EQ(e.geo.bpdat[0][0][0x40], e.geo.adj_mask[6]);
    EXPECT_EQ(e.geo.bpdat[1][1][0x02], e.geo.ring2_mask[9]);

    // Knight's-move paths of index 12 = (4,3).
    EXPECT_EQ(e.geo.knight_paths[12][0], this->bits({8, 14, t}));   // up, up-left, two up one left
    EXPECT_EQ(e.geo.knight_paths[12][1], this->bits({8, 15, 7}));   // up, up-right
    EXPECT_EQ(e.geo.knight_paths[12][2], 0u);                       // left then down leaves the board
    EXPECT_EQ(e.geo.knight_paths[12][3], this->bits({11, 14, m}));  // left, up-left, one up and two left
    for (int s = 4; s < 8; ++s) EXPECT_EQ(e.geo.knight_paths[12][s], 0u) << s;
    for (int i = 16; i < W; ++i) {
        if (e.geo.region_points[i] >= 0) continue;
        for (int s = 0; s < 8; ++s) EXPECT_EQ(e.geo.knight_paths[i][s], 0u);
    }
}

TYPED_TEST(CoreLoad, SmallProblemStringMasksAndStart) {
    using T = width<TypeParam>;
    constexpr int t = T::target_index, m = T::kind4_index;
    code_board cb(kSmall);
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    EXPECT_EQ(e.geo.target_adj, this->bits({1, 3, 4, 6, 7, 8, 14, t}));
    EXPECT_EQ(e.geo.target_ring2, this->bits({0, 2, 3, 4, 7, 8, 14, 15, m, t}));
    if constexpr (T::is64) {
        EXPECT_EQ(e.problem.marked_point[0], cb.at(3, 1));
        EXPECT_EQ(e.problem.marked_point[1], -1);
        EXPECT_EQ(e.geo.marked_adj[0], this->bits({5, 6, 9, 10, 14, m}));
        EXPECT_EQ(e.geo.marked_ring2[0], this->bits({5, 6, 9, 10, 11, t}));
        EXPECT_EQ(e.geo.marked_adj[1], 0u);
        EXPECT_EQ(e.problem.target_count, 3);
        EXPECT_EQ(e.problem.esc_desc_count, 0);
    } else {
        EXPECT_EQ(e.problem.marked_point, cb.at(3, 1));
        EXPECT_EQ(e.geo.marked_adj, this->bits({5, 6, 9, 10, 14, m}));
        EXPECT_EQ(e.geo.marked_ring2, this->bits({5, 6, 9, 10, 11, t}));
    }
    // Start position: the X stone (index 3) and the pseudo-strings.
    const TypeParam pseudo0 = bit<TypeParam>(T::kind4_index);
    const TypeParam pseudo1 = T::is64 ? this->bits({T::target_index, T::kind5_index}) : bit<TypeParam>(T::target_index);
    EXPECT_EQ(e.stack.gamt_cur->stones[0], pseudo0 | bit<TypeParam>(3));
    EXPECT_EQ(e.stack.gamt_cur->stones[1], pseudo1);
    EXPECT_EQ(e.stack.gamt_cur->empty, e.geo.region_mask & ~bit<TypeParam>(3));
    EXPECT_EQ(e.stack.gamt_count, 0);
    EXPECT_EQ(e.geo.start_adj & e.geo.target_adj, e.geo.target_adj);
    // Result record.
    EXPECT_EQ(e.report.tsume_rs.region_points, e.geo.region_points);
    EXPECT_EQ(e.report.tsume_rs.move_seq, e.line.move_seq);
    EXPECT_EQ(e.report.tsume_rs.stats, &e.report.tsume_st);
    if constexpr (T::is64) {
        EXPECT_EQ(e.report.tsume_rs.request, &e.x64.question.tsume_rq);
        EXPECT_EQ(e.x64.question.tsume_rq.point_codes, e.x64.question.subproblem_codes);
    } else {
        EXPECT_EQ(e.report.tsume_rs.request, nullptr);
    }
}

// A target stone carrying class 2 keeps its pseudo index; pass 2 does not give
// it a region index of its own.
TYPED_TEST(CoreLoad, TargetWithClassTwoIsNotRenumbered) {
    using T = width<TypeParam>;
    code_board cb({"##..#", "#.XO.", "..TT.", "MM..+", "....."}, {{'T', 0x21}});
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    EXPECT_EQ(this->idx(2, 2), T::target_index);
    EXPECT_EQ(this->idx(2, 3), T::target_index);
    EXPECT_EQ(e.geo.class2_pts, bit<TypeParam>(T::target_index));
    EXPECT_EQ(e.report.tsume_rs.region_count, 16);
    for (int i = 0; i < 16; ++i) EXPECT_NE(e.geo.region_index[e.geo.region_points[i]], T::target_index);
}

// 64-bit classes: class 1 and 4 numbered in pass 1, kind 3, kind 6 and
// classes 2, 5, 3, 6 in pass 2 in that order of precedence; kind 5 the second
// marked string; the safe masks.
TEST_F(CoreLoad64, ClassMasksOf64BitBuild) {
    code_board cb({"a.d.b", "e=f.c", "..T..", "KK...", "...+M"}, {{'f', 0x66}});
    ASSERT_EQ(load(cb), TSU_RUNNING);
    auto& e = *obj;
    // Pass 1: a(0,0)=0 .(0,1)=1 d(0,2)=2 .(0,3)=3 .(1,3)=4 then row 2 and on.
    EXPECT_EQ(idx(0, 0), 0);
    EXPECT_EQ(idx(0, 2), 2);
    EXPECT_EQ(idx(3, 0), T::kind5_index);
    EXPECT_EQ(idx(4, 4), T::kind4_index);
    EXPECT_EQ(e.geo.class1_pts, tsuctb::bit(0));
    EXPECT_EQ(e.geo.class4_pts, tsuctb::bit(2));
    const int plain = e.report.tsume_rs.region_count - 6;  // six points come in pass 2
    // Pass 2 in point order: b(0,4) e(1,0) =(1,1) f(1,2) c(1,4) +(4,3).
    EXPECT_EQ(idx(0, 4), plain + 0);
    EXPECT_EQ(idx(1, 0), plain + 1);
    EXPECT_EQ(idx(1, 1), plain + 2);
    EXPECT_EQ(idx(1, 2), plain + 3);
    EXPECT_EQ(idx(1, 4), plain + 4);
    EXPECT_EQ(idx(4, 3), plain + 5);
    EXPECT_EQ(e.geo.class2_pts, tsuctb::bit(plain + 0));
    EXPECT_EQ(e.geo.class5_pts, tsuctb::bit(plain + 1));
    EXPECT_EQ(e.geo.kind6_pts, tsuctb::bit(plain + 3) | tsuctb::bit(plain + 2));  // kind 6 wins over class 6
    EXPECT_EQ(e.geo.class6_pts, 0u);
    EXPECT_EQ(e.geo.class3_pts, tsuctb::bit(plain + 4));
    EXPECT_EQ(e.geo.kind3_pts, tsuctb::bit(plain + 5));
    EXPECT_EQ(e.problem.marked_point[1], cb.at(3, 1));
    EXPECT_EQ(e.geo.region_points[T::kind5_index], cb.at(3, 1));
    EXPECT_EQ(e.geo.safe_pts[1], e.geo.class3_pts);
    EXPECT_EQ(e.geo.safe_edge, e.geo.class3_pts);  // (1,4) is on the first line
    EXPECT_EQ(e.geo.marked_adj[1] & e.geo.class3_pts, e.geo.class3_pts);
}

// The largest kind-4 string gives the marked point; of equal ones the highest point.
TEST_F(CoreLoad64, MarkedPointOfLargestString64) {
    code_board big({"M....", "M....", "..T..", ".....", "....M"});
    ASSERT_EQ(load(big), TSU_RUNNING);
    EXPECT_EQ(e().problem.marked_point[0], big.at(1, 0));
    EXPECT_EQ(e().geo.region_points[T::kind4_index], big.at(1, 0));
    code_board equal({"M....", ".....", "..T..", ".....", "....M"});
    ASSERT_EQ(load(equal), TSU_RUNNING);
    EXPECT_EQ(e().problem.marked_point[0], equal.at(4, 4));
}

TEST_F(CoreLoad64, EscapeDescriptors64) {
    code_board cb({"#abc#", "#.c.#", "#.T.#", "#...#", "#M..#"});
    ASSERT_EQ(load(cb), TSU_RUNNING);
    auto& e = *obj;
    ASSERT_EQ(e.problem.esc_desc_count, 1);
    const int a = idx(0, 1), b = idx(0, 2), c = idx(0, 3);
    const int want[6] = {a, MK, b, MK, c, MK};  // absent fields hold the marked string
    for (int s = 0; s < 6; ++s) EXPECT_EQ(e.problem.esc_desc[0][s], want[s]) << s;
    EXPECT_EQ(e.geo.safe_edge, tsuctb::bit(c));
    EXPECT_EQ(e.geo.safe_pts[1], tsuctb::bit(c) | tsuctb::bit(idx(1, 2)));

    // Eight first-line class-2 points load, nine are refused.
    code_board eight({"bbbbbbbb#", "#########", "#########", "####T####", "#########", "#########", "#########",
                      "#########", "########M"});
    ASSERT_EQ(load(eight), TSU_RUNNING);
    EXPECT_EQ(obj->problem.esc_desc_count, 8);
    code_board nine({"bbbbbbbbb", "#########", "#########", "####T####", "#########", "#########", "#########",
                     "#########", "########M"});
    EXPECT_EQ(load(nine), TSU_REFUSED);
}

// ---------------------------------------------------------------- request values

TYPED_TEST(CoreLoad, RootStateFromTheRecord) {
    code_board cb(kSmall);
    struct Case {
        int to_move, yosekou, flags;
        int defender, word, bonus;
    };
    for (const Case c : {Case{1, 1, 0, 1, 0, 0}, Case{2, 1, 1, 0, 1, 0}, Case{2, 0, 0, 0, 1, 0}, Case{1, 3, 3, 1, 1, 1},
                         Case{1, 0, 2, 1, 1, 1}}) {
        cb.pa.to_move = c.to_move;
        cb.pa.yosekou = c.yosekou;
        cb.pa.extra_flags = c.flags;
        ASSERT_EQ(this->load(cb), TSU_RUNNING);
        this->e().line.root_verdict[0] = this->e().line.root_verdict[1] = 5;  // as an earlier search leaves them
        ASSERT_EQ(this->reload(cb), TSU_RUNNING);
        auto& e = this->e();
        EXPECT_EQ(e.line.root_verdict[0], 0);
        EXPECT_EQ(e.line.root_verdict[1], 0);
        EXPECT_EQ(e.line.defender_to_move, c.defender);
        EXPECT_EQ(e.line.attacker_to_move, 1 - c.defender);
        EXPECT_EQ(e.line.status_word, c.word);
        EXPECT_EQ(e.line.pass_bonus, c.bonus);
        EXPECT_EQ(e.line.depth, 0);
        EXPECT_EQ(e.line.base_depth, 0);
        EXPECT_EQ(e.line.last_win_word, -1);
        EXPECT_EQ(e.line.last_refutation, -1);
        EXPECT_EQ(e.report.tsume_rs.refutation, -1);
        EXPECT_EQ(e.line.cand_list[0][0], this->W - 1);
        EXPECT_EQ(e.line.cand_cursor[0], 0);
    }
}

// Goal points: a string on a region point joins the goal mask; points off the
// board are ignored; the count is clamped to the list.
TYPED_TEST(CoreLoad, GoalPointsRangeChecked) {
    code_board cb({"##..#", "#.XOO", "..TT.", "MMb.+", "O...."});
    cb.pa.sg_count = 1000;
    for (int& p : cb.pa.sg_points) p = -7;
    cb.pa.sg_points[3] = 25;
    cb.pa.sg_points[10] = 400;
    cb.pa.sg_points[20] = cb.at(4, 0);  // a lone O stone
    cb.pa.sg_points[63] = cb.at(2, 2);  // the target: no region point
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().problem.tsume_pa.sg_count, 64);
    EXPECT_EQ(this->e().problem.goal_mask, bit<TypeParam>(this->idx(4, 0)));
    cb.pa.sg_count = -3;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().problem.tsume_pa.sg_count, 0);
    EXPECT_EQ(this->e().problem.goal_mask, 0u);
}

// Excluded moves: a region point and the pass at the root, anything out of
// range ignored; a value above n*n a point at every ply, n*n + p point p in
// the 32-bit build and n*n + 1 + p in the 64-bit build.
TYPED_TEST(CoreLoad, ExcludedMovesMapped) {
    code_board cb(kSmall);
    const int nn = 25;
    const std::vector<int> values = {cb.at(0, 2), nn, -1, 3 * nn, cb.at(0, 0), cb.at(2, 2)};
    cb.pa.mask_count = static_cast<int>(values.size());
    for (std::size_t j = 0; j < values.size(); ++j) cb.pa.mask_points[j] = values[j];
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    auto& e = this->e();
    EXPECT_EQ(e.problem.root_excluded, bit<TypeParam>(this->idx(0, 2)) | bit<TypeParam>(this->W - 1));
    EXPECT_EQ(e.problem.all_excluded, 0u);
    cb.pa.mask_count = 500;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().problem.tsume_pa.mask_count, 64);
    cb.pa.mask_count = -1;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().problem.root_excluded, 0u);
    EXPECT_EQ(this->e().problem.all_excluded, 0u);

    // Entries of every ply, one at a time: the point each build excludes
    // (none: off the board, outside the region or a frame stone).
    struct every_ply {
        int value;
        int r32, c32;  // the 32-bit build's point, -1 none
        int r64, c64;  // the 64-bit build's point, -1 none
    };
    const every_ply rows[] = {
        {nn + cb.at(4, 4), 4, 4, 4, 3},        // n*n + p
        {nn + 1 + cb.at(4, 4), -1, -1, 4, 4},  // n*n + 1 + p: past the 32-bit board
        {nn + cb.at(2, 1), 2, 1, 2, 0},
        {nn + cb.at(3, 2), 3, 2, -1, -1},  // the 64-bit point is a frame stone
        {nn + 1, -1, -1, -1, -1},          // point 1 or 0, both outside the region
        {2 * nn, -1, -1, 4, 4},            // the last value a request may hold
        {nn + cb.at(0, 1), -1, -1, -1, -1},
    };
    constexpr bool is64 = width<TypeParam>::is64;
    for (const every_ply& r : rows) {
        cb.pa.mask_count = 1;
        cb.pa.mask_points[0] = r.value;
        ASSERT_EQ(this->load(cb), TSU_RUNNING);
        const int row = is64 ? r.r64 : r.r32, col = is64 ? r.c64 : r.c32;
        EXPECT_EQ(this->e().problem.all_excluded, row < 0 ? TypeParam{0} : bit<TypeParam>(this->idx(row, col)))
            << r.value;
        EXPECT_EQ(this->e().problem.root_excluded, 0u) << r.value;
    }
}

// Root ladder entry: moves of the side not to move that are illegal or whose
// stone is caught in a ladder; a move that captures a goal string is left out.
TYPED_TEST(CoreLoad, RootLadderEntry) {
    code_board cb(
        {
            ".O.....",
            "OO...OO",
            "#####.T",
            "######M",
            "OO...##",
            "XXO..##",
            "g.O..##",
        },
        {{'g', 1}});
    cb.pa.sg_count = 1;
    cb.pa.sg_points[0] = cb.at(6, 0);
    ASSERT_EQ(this->load(cb), TSU_RUNNING);  // the defender moves: the attacker's stones are read
    auto& e = this->e();
    const auto dead = e.line.ladder_dead[0];
    EXPECT_TRUE(dead & bit<TypeParam>(this->idx(0, 0))) << "suicide";
    EXPECT_TRUE(dead & bit<TypeParam>(this->idx(0, 6))) << "self-atari on the edge";
    EXPECT_FALSE(dead & bit<TypeParam>(this->idx(5, 3))) << "three liberties";
    EXPECT_FALSE(dead & bit<TypeParam>(this->idx(6, 1))) << "captures the goal stone, then atari";
    EXPECT_EQ(dead & ~e.geo.region_mask, 0u);
    EXPECT_EQ(e.stack.gamt_count, 0);  // every trial move taken back
    EXPECT_EQ(e.stack.gamt_cur->empty, e.geo.region_mask & ~e.stack.gamt_cur->stones[0] & ~e.stack.gamt_cur->stones[1]);

    // With the attacker to move the defender's stones are read: at (0,6) a
    // defender stone joins the target with three liberties.
    e.line.ladder_dead[5] = 1;
    cb.pa.to_move = 2;
    ASSERT_EQ(this->reload(cb), TSU_RUNNING);
    EXPECT_FALSE(e.line.ladder_dead[0] & bit<TypeParam>(this->idx(0, 6)));
    EXPECT_FALSE(e.line.ladder_dead[0] & bit<TypeParam>(this->idx(5, 3)));
    EXPECT_EQ(e.line.ladder_dead[5], 0u);
}

// ---------------------------------------------------------------- memo set-up

TYPED_TEST(CoreLoad, MemoBudgetAndRequestBudget) {
    using T = width<TypeParam>;
    code_board cb(kSmall);
    cb.pa.memory_budget = 3 * kGkBlockBytes<TypeParam> + 5;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().gk_memo.gk_block_limit, 3u);
    EXPECT_EQ(this->e().gk_memo.blocks, 0);
    cb.pa.memory_budget = INT64_MAX;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().problem.mem_limit, T::is64 ? T::mem_clamp : INT64_MAX);
    cb.pa.memory_budget = -9;
    ASSERT_EQ(this->load(cb), TSU_RUNNING);
    EXPECT_EQ(this->e().gk_memo.gk_block_limit, 1u);
    if constexpr (T::is64) {
        EXPECT_EQ(this->e().x64.question.tsume_rq.memory_budget, -1);
    }
}

// Blocks of an earlier problem are freed by the next load, accepted or refused;
// no bucket keeps pointing into them.
TYPED_TEST(CoreLoad, ReloadFreesMemoBlocks) {
    code_board cb(kSmall);
    code_board bad({".....", ".....", "..T..", ".....", "....X"});
    bad.pa.target_point = bad.at(2, 2);
    for (code_board* next : {&cb, &bad}) {
        ASSERT_EQ(this->load(cb), TSU_RUNNING);
        auto& e = this->e();
        auto* node = GTGK(e.gk_memo, e.report.tsume_st, static_cast<gksave<TypeParam>*>(nullptr));
        ASSERT_NE(node, nullptr);
        node->key_hi = 5;
        e.gk_memo.buckets[5] = node;
        e.line.plies[3].gk = node;
        e.line.cur_ply.gk = node;
        e.node.trial_gk[2] = node;
        EXPECT_EQ(e.gk_memo.blocks, 1);
        if constexpr (width<TypeParam>::is64) {
            const std::uint64_t stones[2] = {1, 2};
            SrchGP(e.gp_memo, e.report.tsume_st, stones, 0, 0, 3, 0, 0);
            ASSERT_NE(RegGP(e.gp_memo, e.report.tsume_st, 0, 0, e.problem.mem_limit, 1, 0, 0), nullptr);
            EXPECT_NE(e.gp_memo.first_block, nullptr);
        }
        this->reload(*next);
        EXPECT_EQ(e.gk_memo.first_block, nullptr);
        EXPECT_EQ(e.gk_memo.blocks, 0);
        for (auto* b : e.gk_memo.buckets) EXPECT_EQ(b, nullptr);
        EXPECT_EQ(e.line.plies[3].gk, nullptr);
        EXPECT_EQ(e.line.cur_ply.gk, nullptr);
        EXPECT_EQ(e.node.trial_gk[2], nullptr);
        if constexpr (width<TypeParam>::is64) {
            EXPECT_EQ(e.gp_memo.first_block, nullptr);
            for (auto* b : e.gp_memo.buckets) EXPECT_EQ(b, nullptr);
        }
        EXPECT_EQ(e.report.tsume_st.gk_requests, 0);
    }
}

// ---------------------------------------------------------------- entries

TYPED_TEST(CoreLoad, EntryLoadsTheProcessWideObject) {
    code_board cb(kSmall);
    tsume_rs* rs;
    tsuobj<TypeParam>* cur;
    if constexpr (width<TypeParam>::is64) {
        tsuctb::BanDefine64b(5);
        rs = tsuctb::tsu_i64b(cb.rec());
        cur = tsuctb::current();
    } else {
        tsuctl::BanDefinetl(5);
        rs = tsuctl::tsu_itl(cb.rec());
        cur = tsuctl::current();
    }
    ASSERT_NE(cur, nullptr);
    EXPECT_EQ(rs, &cur->report.tsume_rs);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->region_count, 16);
    EXPECT_EQ(rs->region_points[width<TypeParam>::W], 25);
}

}  // namespace
