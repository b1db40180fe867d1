// Target masks at both widths: the inclusions the areas keep over several
// problems, pointless moves inside the target's own shape, the root rules,
// and a removed re-admitted liberty that must not stop the search.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/escape.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/tmask.h"
#include "solver_core/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/node.h"
#include "tests/support/reference_reader.h"

namespace {

using tsucore::bit;
using tsucore::within;
using vaktest::core_node;
using vaktest::Rows;

// Loads the problem with the defender (1) or the attacker (2) to move and reads
// the node up to the target masks: census, life test, 64-bit escape test.
template <class M>
core_node<M> open_node(const Rows& rows, int to_move) {
    core_node<M> N;
    EXPECT_EQ(N.load(rows, to_move), TSU_RUNNING);
    tsucore::gamvalp(N.e());
    tsucore::iki(N.e());
    if constexpr (width<M>::is64) tsucore::escchk(N.e());
    return N;
}

// The target group as the life test leaves it for a lone target string.
template <class M>
void target_group(tsuobj<M>& e) {
    e.node.vald.tgroup = bit<M>(width<M>::target_index);
    e.node.vald.tgroup_adj = e.node.cur_strings[width<M>::target_index]->adjacent;
}

// Outputs of the target masks cleared as the census leaves them, then one run.
template <class M>
void run_tmask(tsuobj<M>& e) {
    vald_t<M>& v = e.node.vald;
    v.tmask = v.tmask_open = v.tmask_fixed = v.tmask_ext = v.tmask_open0 = 0;
    tsucore::tmskset(e);
}

template <class M>
class TargetMasks : public ::testing::Test {};
using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(TargetMasks, Widths);

// Problems of at most 30 region points that both builds load.
std::vector<Rows> shared_problems() {
    return {
        {"M.....", "......", ".TTTTT", ".T...T", ".TTTTT", "......"},
        {"M.....", "......", ".TTTTT", ".T..TT", ".TTTTT", "......"},
        {".....M", "XXXX..", "OOOX..", ".T.X..", "OOOX..", "......"},
        {"MMMMM.", "MOOOM.", "MO.TM.", "MOOOM.", "MMMM..", "+....."},
        {"M..X..", ".XX.X.", "X.OO.X", "X.T..X", ".XO.X.", "##XX.."},
        {"......", ".XXX..", "XOTOX.", "XO.OX.", "+XXX.M", "......"},
    };
}

// The areas keep their stated inclusions on every problem, with either side to move.
TYPED_TEST(TargetMasks, InclusionsHoldOverPositions) {
    using M = TypeParam;
    using T = width<M>;
    std::vector<Rows> problems = shared_problems();
    if constexpr (T::is64) {
        problems.push_back({"M.....", "XXXX..", "OOOX..", ".T.X..", "OOOX.=", "...X=="});
        problems.push_back({"M......", "XXXXX..", "OOOOX..", "..T.X..", "OOOOX..", "XXXX...", "K......"});
    }
    for (std::size_t n = 0; n < problems.size(); ++n) {
        for (int to_move : {1, 2}) {
            SCOPED_TRACE("problem " + std::to_string(n) + ", to_move " + std::to_string(to_move));
            core_node<M> N = open_node<M>(problems[n], to_move);
            tsuobj<M>& e = N.e();
            const int count = e.stack.gamt_count;
            const M before = e.line.cur_ply.excluded;
            ASSERT_NO_THROW(run_tmask(e));
            const vald_t<M>& v = e.node.vald;
            EXPECT_EQ(e.stack.gamt_count, count);
            // New exclusions are empty points only.
            EXPECT_TRUE(within(e.line.cur_ply.excluded & ~before, v.empty));
            // The areas hold region points (and goal stones) only.
            EXPECT_TRUE(within(v.tmask, e.geo.region_mask | e.problem.goal_mask));
            EXPECT_TRUE(within(v.tmask_open, e.geo.region_mask | e.problem.goal_mask));
            if constexpr (T::is64) {
                // Each side's settled set starts from the other side's frame points,
                // and a settled point is outside that side's area.
                EXPECT_TRUE(within(e.geo.kind6_pts, v.tmask_fixed));
                EXPECT_TRUE(within(e.geo.kind3_pts, v.tmask_ext));
                EXPECT_EQ(v.tmask_open & v.tmask_ext, 0u);
                // The attacker's area keeps a settled point only when the defender's
                // pass settled it for both sides.
                EXPECT_TRUE(within(v.tmask & v.tmask_fixed, v.tmask_ext));
                EXPECT_EQ(v.tmask_open0, 0u);
            } else {
                const M first_fixed = e.node.ecb_settled | e.geo.kind3_pts;
                EXPECT_TRUE(within(first_fixed, v.tmask_fixed));
                EXPECT_EQ(v.tmask_open0 & first_fixed, 0u);
                if (within(v.alive_ext, v.alive_blocks)) {
                    EXPECT_EQ(v.tmask_open & v.tmask_fixed, 0u);
                }
                EXPECT_TRUE(within(v.tmask_ext, v.empty));
            }
        }
    }
}

// A target with an eye of its own: below the base the end points of a
// straight three are pointless, while the base, which lists every winning
// first move, keeps them; the two points of a two-point eye cancel each other.
TYPED_TEST(TargetMasks, PointlessMovesInsideTheTargetShape) {
    using M = TypeParam;
    for (int to_move : {1, 2}) {
        for (const int depth : {0, 1}) {
            core_node<M> N = open_node<M>({"M.....", "......", ".TTTTT", ".T...T", ".TTTTT", "......"}, to_move);
            tsuobj<M>& e = N.e();
            const M left = N.at(3, 2), mid = N.at(3, 3), right = N.at(3, 4);
            e.line.cur_ply.excluded &= ~(left | mid | right);
            e.line.depth = depth;  // the node's census is the same one ply below the base
            run_tmask(e);
            ASSERT_TRUE(e.node.vald.tmask_open & mid) << "the eye lies in the defender's area";
            EXPECT_EQ(e.line.cur_ply.excluded & (left | mid | right), depth == 0 ? M{0} : left | right) << depth;
        }
        {
            core_node<M> N = open_node<M>({"M.....", "......", ".TTTTT", ".T..TT", ".TTTTT", "......"}, to_move);
            tsuobj<M>& e = N.e();
            const M eye = N.at(3, 2) | N.at(3, 3);
            e.line.cur_ply.excluded &= ~eye;
            e.line.depth = 1;  // below the base, where the rule applies
            run_tmask(e);
            ASSERT_TRUE(e.node.vald.tmask_open & eye);
            EXPECT_EQ(e.line.cur_ply.excluded & eye, 0u);
        }
    }
}

// At the root with the pass bonus the 64-bit build keeps no area; the 32-bit
// build keeps the area as far as it got and excludes nothing more. (The root
// without the bonus re-opens the liberties of the attacker's inside stones,
// which the sets below leave aside.)
TYPED_TEST(TargetMasks, PassBonusAtTheRoot) {
    using M = TypeParam;
    for (const Rows& rows : shared_problems()) {
        core_node<M> N = open_node<M>(rows, 1);
        tsuobj<M>& e = N.e();
        const M before = e.line.cur_ply.excluded;
        run_tmask(e);
        const vald_t<M> plain = e.node.vald;
        M inside = 0;
        for (int p : tsucore::points(M(plain.stone[0]))) inside |= e.geo.adj_mask[p];
        inside = ~inside;
        e.line.cur_ply.excluded = before;
        e.line.pass_bonus = 1;
        run_tmask(e);
        const vald_t<M>& v = e.node.vald;
        EXPECT_EQ(v.tmask_fixed & inside, plain.tmask_fixed & inside);
        EXPECT_EQ(e.line.cur_ply.excluded, before);
        if constexpr (width<M>::is64) {
            EXPECT_EQ(v.tmask, 0u);
            EXPECT_EQ(v.tmask_open, 0u);
            EXPECT_EQ(v.tmask_ext & inside, plain.tmask_ext & inside);
            EXPECT_NE(plain.tmask, 0u);
        } else {
            EXPECT_EQ(v.tmask_open0, plain.tmask_open0);
            EXPECT_NE(v.tmask, 0u);
            EXPECT_TRUE(within(v.tmask_open, v.tmask_open0));
        }
    }
}

// At the root, with the defender to move, a wall standing and an excluded first
// move inside the open area, every other empty point opens.
TYPED_TEST(TargetMasks, ExcludedFirstMoveOpensTheRoot) {
    using M = TypeParam;
    using T = width<M>;
    const Rows rows = {".....M", "XXXX..", "OOOX..", ".T.X..", "OOOX..", "......"};
    for (int to_move : {1, 2}) {
        for (bool wall : {false, true}) {
            SCOPED_TRACE(std::string(wall ? "wall" : "no wall") + ", to_move " + std::to_string(to_move));
            core_node<M> N = open_node<M>(rows, to_move);
            tsuobj<M>& e = N.e();
            // A wall that stands outside the region, or none.
            const M w = wall ? bit<M>(T::kind4_index) : M{0};
            if constexpr (T::is64) e.node.vald.enc_wall[1] = w;
            else e.node.vald.alive_blocks = w;
            e.problem.root_excluded = 0;
            run_tmask(e);
            const M open = e.node.vald.tmask_open & e.node.vald.empty;
            ASSERT_NE(open, 0u);
            e.problem.root_excluded = open & (~open + 1);
            run_tmask(e);
            const M want = (wall && to_move == 1) ? e.node.vald.empty : open;
            EXPECT_EQ(e.node.vald.tmask_open & e.node.vald.empty, want);
        }
    }
}

// An attacker stone inside the region, in the corner beside the target: one
// ply below the root the target masks settle its liberties (both at 32 bits,
// one at 64), while the root, which lists every winning first move, keeps
// them in the defender's open area.
TYPED_TEST(TargetMasks, InsideStoneLibertiesStayOpenAtTheRoot) {
    using M = TypeParam;
    const Rows rows = {"X.M####", ".TM####", "OOM####", "MMM####", "#######", "#######", "#######"};
    for (int depth : {0, 1}) {
        core_node<M> N = open_node<M>(rows, 1);
        tsuobj<M>& e = N.e();
        e.line.depth = depth;  // the node's census is the same one ply below the root
        run_tmask(e);
        const vald_t<M>& v = e.node.vald;
        const M libs = N.at(0, 1) | N.at(1, 0);
        const M fixed = width<M>::is64 ? v.tmask_ext : v.tmask_fixed;
        if (depth == 0) {
            EXPECT_EQ(v.tmask_open & libs, libs);
            EXPECT_EQ(fixed & libs, 0u);
        } else {
            EXPECT_NE(v.tmask_open & libs, libs);
            EXPECT_NE(fixed & libs, 0u);
        }
    }
}

// A reach point of the defender's wall on the rim of the flood, with no
// attacker stone on its diagonals, is closed for the attacker only: it goes to
// the attacker's settled set and stays in the defender's area. An attacker
// stone on a diagonal keeps it in both areas.
TEST(TargetMasks64, ClosedReachPointGoesToThePassThatDroppedIt) {
    using M = std::uint64_t;
    for (bool diagonal_stone : {false, true}) {
        SCOPED_TRACE(diagonal_stone ? "attacker stone on a diagonal" : "no diagonal stone");
        core_node<M> N;
        ASSERT_EQ(N.load(diagonal_stone ? Rows{"M....", ".X...", ".....", ".....", "....T"}
                                        : Rows{"M....", ".....", ".....", ".....", "....T"},
                         1),
                  TSU_RUNNING);
        tsuobj<M>& e = N.e();
        tsucore::gamvalp(e);
        vald_t<M>& v = e.node.vald;
        target_group(e);
        const M m = N.at(2, 2);
        v.enc_reach[1] = m;
        run_tmask(e);
        EXPECT_EQ((v.tmask_fixed & m) != 0, !diagonal_stone);
        EXPECT_EQ((v.tmask & m) != 0, diagonal_stone);
        EXPECT_FALSE(v.tmask_ext & m);
        EXPECT_TRUE(v.tmask_open & m);
    }
}

// A point between the wall and a two-stone string of the side to move,
// beside nothing but the wall, the string and marked liberties: one ply below
// the root it is no candidate; the root, which lists every winning first
// move, keeps it (the defender lives there as with its other moves).
TEST(TargetMasks64, WallSidePointStaysAtTheRoot) {
    using M = std::uint64_t;
    const Rows rows = {"#############", "#############", "#############", "#############", "#############",
                       "#############", "#############", "####MMMMM####", "##MMM...MMMM#", "#MM..OOO...MM",
                       "#M.OO..O.TT.M", "#M.O......T.M", "#M.O....TTT.M"};
    for (int depth : {0, 1}) {
        core_node<M> N = open_node<M>(rows, 1);
        tsuobj<M>& e = N.e();
        e.line.depth = depth;  // the node's census is the same one ply below the root
        const M c = N.at(9, 9);
        e.line.cur_ply.excluded &= ~c;
        run_tmask(e);
        ASSERT_TRUE(e.node.vald.tmask_open & c);
        EXPECT_EQ((e.line.cur_ply.excluded & c) != 0, depth == 1) << depth;
    }
}

// A marked liberty in a notch of the attacker's wall, next to nothing but the
// wall and one more marked liberty, is settled for both sides at once.
TEST(TargetMasks64, NotchLibertySettlesForBothSides) {
    using M = std::uint64_t;
    core_node<M> N;
    ASSERT_EQ(N.load({"MMM..", "M.M..", "M....", ".....", "....T"}, 1), TSU_RUNNING);
    tsuobj<M>& e = N.e();
    tsucore::gamvalp(e);
    vald_t<M>& v = e.node.vald;
    target_group(e);
    const M d = N.at(1, 1);
    run_tmask(e);
    EXPECT_TRUE(v.tmask_fixed & d);
    EXPECT_TRUE(v.tmask_ext & d);
    EXPECT_FALSE(v.tmask_open & d);
    // The marked liberty below the notch has an open neighbour and stays.
    EXPECT_TRUE(v.tmask_open & N.at(2, 1));
}

// 32-bit: a large attacker string in the open area shares two enclosed
// liberties with the target: they are seki points. The defender keeps the lower
// one as a candidate; the attacker keeps neither, since the target also has a
// liberty next to the marked stone.
TEST(TargetMasks32, SekiPointsOfTwoLargeStrings) {
    using M = std::uint32_t;
    const Rows rows = {"XX.TM.", "XX.T..", "XXXT..", "X.....", "......", "######"};
    for (int to_move : {1, 2}) {
        SCOPED_TRACE(to_move == 1 ? "defender to move" : "attacker to move");
        core_node<M> N = open_node<M>(rows, to_move);
        tsuobj<M>& e = N.e();
        vald_t<M>& v = e.node.vald;
        v.open_area = e.geo.region_mask & ~e.stack.gamt_cur->stones[1];
        v.alive_adj = 0;
        e.line.cur_ply.excluded = 0;
        const M a = N.at(0, 2), b = N.at(1, 2);
        ASSERT_LT(a, b);
        run_tmask(e);
        EXPECT_EQ(v.tmask_ext, a | b);
        EXPECT_EQ(e.line.cur_ply.excluded & (a | b), to_move == 1 ? b : (a | b));
    }
}

// A liberty that the marked wall re-admits into the attacker's area and that
// the pair rule later removes again: the area as reduced stands, the search
// goes on. Fields of the enclosure reading are set by hand around two wall
// stones next to a marked liberty.
TEST(TargetMasks64, RemovedReadmittedLibertyIsNotFatal) {
    using M = std::uint64_t;
    const Rows rows = {"..M..", ".....", ".X.X.", "..M..", "T...."};
    for (bool pair : {false, true}) {
        SCOPED_TRACE(pair ? "with the liberty pair" : "without it");
        core_node<M> N;
        ASSERT_EQ(N.load(rows, 1), TSU_RUNNING);
        tsuobj<M>& e = N.e();
        tsucore::gamvalp(e);
        vald_t<M>& v = e.node.vald;
        const M m = N.at(2, 2), m2 = N.at(1, 2);
        const M wall = N.at(2, 1) | N.at(2, 3);
        ASSERT_TRUE(v.marked_libs[0] & m);
        ASSERT_TRUE(v.marked_libs[0] & m2);
        ASSERT_LT(m2, m);
        target_group(e);
        v.enc_wall[0] = wall | m;
        v.shared_libs[0] = m;
        if (pair) v.shared_pair[1] = m | m2;
        ASSERT_NO_THROW(run_tmask(e));
        EXPECT_EQ(e.report.internal_error, 0);
        EXPECT_TRUE(v.tmask & m2);
        EXPECT_EQ((v.tmask & m) != 0, !pair);
    }
}

}  // namespace

// A settled outside liberty of the target, between it and the marked wall, stays
// in the attacker's area although the target has another marked liberty: filling
// it kills by shortage of liberties, and the other liberty borders the eye space,
// so the two fills are not interchangeable.
TYPED_TEST(TargetMasks, SettledOutsideLibertyStaysBesideAnUnsettledOne) {
    using M = TypeParam;
    auto N = open_node<M>({".OMMM##", "..T.M##", "O.OMM##", "M.OM###", "MMMM###", "#######", "#######"}, 2);
    tsuobj<M>& e = N.e();
    run_tmask(e);
    const M outside = N.at(1, 3);
    ASSERT_TRUE(outside);
    EXPECT_TRUE(e.node.vald.tmask & outside);
    EXPECT_FALSE(e.line.cur_ply.excluded & outside);
    EXPECT_TRUE(e.node.vald.tmask & N.at(3, 1));
}

// A liberty of the marked wall closed in by the wall and by the wall's other
// liberty is settled: whoever plays there later changes nothing the fill of the
// open liberty beside it does not. It leaves the attacker's area, so the
// search reports the fill beside it and not this dominated move; the verdict
// and every other winning move stay those of a full reading.
TYPED_TEST(TargetMasks, ClosedMarkedLibertyIsSettled) {
    using M = TypeParam;
    const Rows rows = {"..OMMM#", "O....M#", "MTOOMM#", "MOMMM##", "MMM####", "#######", "#######"};
    auto N = open_node<M>(rows, 2);
    tsuobj<M>& e = N.e();
    run_tmask(e);
    const M closed = N.at(1, 4), open = N.at(1, 3);
    ASSERT_TRUE(closed && open);
    if constexpr (!width<M>::is64) {
        EXPECT_TRUE(e.node.vald.tmask_fixed & closed);
    }
    EXPECT_FALSE(e.node.vald.tmask & closed);
    EXPECT_TRUE(e.node.vald.tmask & open);

    const auto ref = vakref::read({rows, 2, 0}, 300'000);
    ASSERT_TRUE(ref.complete);
    std::set<int> expected;
    for (const int p : ref.wins)
        if (p != 11 && std::find(ref.ko_moves.begin(), ref.ko_moves.end(), p) == ref.ko_moves.end()) expected.insert(p);
    ASSERT_TRUE(std::find(ref.wins.begin(), ref.wins.end(), 11) != ref.wins.end());
    vaktest::drive_options o;
    o.width = width<M>::W;
    o.flat = 0;
    const auto d = vaktest::drive_core(rows, o);
    EXPECT_EQ(d.status, 1);
    EXPECT_EQ(d.wins, expected);
}
