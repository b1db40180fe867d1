// Life-area check of the core at both mask widths, on problems loaded from
// ASCII point-code boards, censused and read by the life test: settled live
// structures, the ko case, test captures, the not-settled verdicts, and the move
// stack left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/lifearea.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using tsucore::bit;
using vaktest::code_board;
using vaktest::Rows;

constexpr std::int32_t kKoLife = 0x80;
constexpr std::int32_t kExact = static_cast<std::int32_t>(0x80000000u);

template <class M>
class CoreLifeArea : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int TGT = T::target_index;

    // Loads rows with the defender (defender_moves) or the attacker to move and
    // the goal points given.
    void load(const Rows& rows, bool defender_moves, const vaktest::Cells& goals = {}) {
        ASSERT_EQ(node::load(rows, defender_moves ? 1 : 2,
                             [&](code_board& b) {
                                 for (auto [r, c] : goals) b.pa.sg_points[b.pa.sg_count++] = b.at(r, c);
                             }),
                  TSU_RUNNING);
    }
    // The analyses of the node check before the life-area check, for the side
    // to move and goal side given.
    void analyse(int goal_side) {
        auto& x = e();
        x.line.cur_ply = ply_record<M>{};
        x.line.cur_ply.goal_side = goal_side;
        tsucore::gamvalp(x);
        if constexpr (T::is64) {
            // The node check keeps the goal strings of the node.
            x.line.goal_now = 0;
            for (int k = 0; k < x.node.vald.side_count[1]; ++k) {
                const b_gamt<M>* s = x.node.cur_strings[x.node.side_lists[1][k]];
                if (s->string & x.problem.goal_mask) x.line.goal_now |= s->string;
            }
        }
        tsucore::iki(x);
        tsucore::iki_s(x);
    }

    // The live structure of the last check().
    tsucore::lifearea_t<M> areas{};

    // Runs ikiarchk and checks that the move stack is as it was.
    int check() {
        auto& x = e();
        const int count = x.stack.gamt_count;
        const b_gamt<M>* cur = x.stack.gamt_cur;
        const b_gamt<M> top = *x.stack.gamt_cur;
        b_gamt<M>* row[W];
        std::memcpy(row, x.stack.string_map[count], sizeof row);
        areas = tsucore::ikiarchk(x);
        EXPECT_EQ(x.node.lifearea_eyes, areas.eyes);
        EXPECT_EQ(x.stack.gamt_count, count);
        EXPECT_EQ(x.stack.gamt_cur, cur);
        EXPECT_EQ(std::memcmp(&top, x.stack.gamt_cur, sizeof top), 0);
        EXPECT_EQ(std::memcmp(row, x.stack.string_map[count], sizeof row), 0);
        return x.node.lifearea_verdict;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreLifeArea, Widths);

TYPED_TEST(CoreLifeArea, TwoEyesAreSettledWithoutWeakArea) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load({".T.TM", "TTTTM", "MMMMM", "#####", "#####"}, defender_moves);
        this->analyse(1);
        EXPECT_EQ(this->check(), 4);
        auto& e = this->e();
        EXPECT_EQ(e.node.lifearea_pts, bit<TypeParam>(this->TGT));
        EXPECT_EQ(this->areas.weak, 0u);
    }
}

// The target alone on a defender ko point: (0,0) takes it back for the attacker.
const Rows kKo = {
    ".TMM#", "OMM##", "..M##", "MMM##", "#####",
};

TYPED_TEST(CoreLifeArea, TargetInAtariOnAKoPoint) {
    this->load(kKo, false);
    this->analyse(0);
    auto& e = this->e();
    const auto ko = this->cells({{0, 0}});
    ASSERT_EQ(e.node.vald.kos_def, ko);
    // Read for the attacker's goal: the ko settles the node.
    EXPECT_EQ(this->check(), -1);
    EXPECT_EQ(e.line.cur_ply.flags & kKoLife, 0);
    EXPECT_EQ(e.line.cur_ply.excluded & ko, 0u);

    // For the defender's goal the ko point leaves the candidates instead.
    this->analyse(1);
    this->check();
    EXPECT_NE(e.node.lifearea_verdict, -1);
    EXPECT_EQ(e.line.cur_ply.flags & kKoLife, kKoLife);
    EXPECT_EQ(e.line.cur_ply.excluded & ko, ko);

    // Not once the pass phase has ended.
    this->analyse(1);
    e.line.cur_ply.flags |= kExact;
    EXPECT_EQ(this->check(), -1);
    EXPECT_EQ(e.line.cur_ply.excluded & ko, 0u);
}

// Right after a pass the ko decides at once as well.
TYPED_TEST(CoreLifeArea, KoRightAfterAPass) {
    this->load(kKo, true);
    auto& e = this->e();
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, width<TypeParam>::pass_index, 1), 0);
    e.line.defender_to_move = 0;
    e.line.attacker_to_move = 1;
    e.line.depth = 1;
    this->analyse(1);
    EXPECT_EQ(this->check(), -1);
    EXPECT_EQ(e.stack.gamt_count, 1);
}

// With the defender to move a target in atari on its own ko point is not safe:
// nothing is settled, and the attacker's pending ko gives no verdict 3.
TYPED_TEST(CoreLifeArea, DefenderToMoveOnKoPointIsNotSettled) {
    this->load(kKo, true);
    this->analyse(1);
    EXPECT_EQ(this->check(), 0);
    EXPECT_EQ(this->e().line.cur_ply.flags & kKoLife, 0);
}

// A live target with a third liberty against the attacker's wall: the eyes
// and the strings around them are recorded; the open liberty is a weak area.
// At 64 bits the verdict is 1 (the defender to move still has weak points,
// the attacker to move loses); at 32 bits the target is an alive block, whose
// eyes are no entries, so nothing is weak and the verdict is 4.
const Rows kThirdLiberty = {
    ".T.T.X", "TTTTTX", "XXXXXX", "......", "MMMMMM", "######",
};

TYPED_TEST(CoreLifeArea, LiveTargetWithAWeakLiberty) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load(kThirdLiberty, defender_moves);
        this->analyse(1);
        auto& e = this->e();
        const int verdict = this->check();
        EXPECT_EQ(e.node.lifearea_pts, bit<TypeParam>(this->TGT));
        if constexpr (width<TypeParam>::is64) {
            EXPECT_EQ(verdict, 1);
            EXPECT_EQ(e.node.lifearea_eyes, this->cells({{0, 0}, {0, 2}}));
            EXPECT_EQ(this->areas.strings, bit<TypeParam>(this->TGT));
            EXPECT_EQ(this->areas.weak, this->cells({{0, 4}}));
        } else {
            EXPECT_EQ(verdict, 4);
            EXPECT_EQ(this->areas.weak, 0u);
            EXPECT_TRUE(e.node.vald.alive_ext & bit<TypeParam>(this->TGT));
        }
    }
}

// Below the root the areas outside the live structure leave the target area;
// at the root they stay. Outside are the points beyond the attacker's wall; at
// 32 bits also the eyes and liberties of the alive block (its own strings are
// no part of the structure the areas are read for).
TYPED_TEST(CoreLifeArea, TargetAreaShrinksBelowTheRoot) {
    const auto outside = [this] {
        auto m = this->cells({{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}});
        if constexpr (!width<TypeParam>::is64) m |= this->cells({{0, 0}, {0, 2}, {0, 4}});
        return m;
    };
    this->load(kThirdLiberty, true);
    this->analyse(1);
    auto& e = this->e();
    e.node.vald.tmask = e.node.vald.tmask_open = e.geo.region_mask;
    this->check();
    EXPECT_EQ(e.node.vald.tmask, e.geo.region_mask);
    EXPECT_EQ(e.node.vald.tmask_open, e.geo.region_mask);

    this->load(kThirdLiberty, false);
    auto& e2 = this->e();
    ASSERT_GE(tsucore::b_gamchk(e2.stack, e2.geo, width<TypeParam>::pass_index, 0), 0);
    e2.line.defender_to_move = 1;
    e2.line.attacker_to_move = 0;
    e2.line.depth = 1;
    this->analyse(1);
    e2.node.vald.tmask = e2.node.vald.tmask_open = e2.geo.region_mask;
    this->check();
    EXPECT_EQ(e2.node.vald.tmask, e2.geo.region_mask & ~outside());
    EXPECT_EQ(e2.node.vald.tmask_open, e2.geo.region_mask & ~outside());
}

// A target with one eye and a liberty shared with the wall is not settled.
// With the defender to move on a node read for the attacker (goal side 0), the
// ko capture at (0,2) open to the defender gives verdict 3.
TYPED_TEST(CoreLifeArea, NotSettledAndKoCapturesOfTheSideToMove) {
    const Rows rows = {"#X.M#", "##MM#", ".TMM#", "TT.M#", "MMMM#"};
    struct Case {
        bool defender_moves;
        int goal_side;
        int verdict;
    };
    for (const Case& c : {Case{true, 0, 3}, Case{true, 1, 0}, Case{false, 1, 0}, Case{false, 0, 0}}) {
        SCOPED_TRACE(::testing::Message() << c.defender_moves << " goal " << c.goal_side);
        this->load(rows, c.defender_moves);
        this->analyse(c.goal_side);
        ASSERT_EQ(this->e().node.vald.kos_att, this->cells({{0, 2}}));
        EXPECT_EQ(this->check(), c.verdict);
        EXPECT_EQ(this->areas.strings, 0u);
    }
}

// Test captures: a target in atari whose capture is answered by an immediate
// recapture of the two capturing stones counts as safe, so the areas around it
// are read; a capture by a lone stone leaves it unsafe and nothing is read.
TYPED_TEST(CoreLifeArea, RecapturableTargetCountsAsSafe) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load({"#T.XO#", "##OOO#", "......", "MMMMMM", "######", "######"}, defender_moves);
        this->analyse(1);
        ASSERT_EQ(this->e().node.vald.kos_def, 0u);
        EXPECT_EQ(this->check(), 0);
        EXPECT_EQ(this->areas.weak & this->cells({{0, 2}, {0, 3}}), this->cells({{0, 2}, {0, 3}}));

        this->load({"#T..O#", "##OOO#", "......", "MMMMMM", "######", "######"}, defender_moves);
        this->analyse(1);
        EXPECT_EQ(this->check(), 0);
        EXPECT_EQ(this->e().node.lifearea_eyes, 0u);
        EXPECT_EQ(this->areas.eyes, 0u);
        EXPECT_EQ(this->areas.strings, 0u);
        EXPECT_EQ(this->areas.weak, 0u);
    }
}

}  // namespace
