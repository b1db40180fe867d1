// Repetition and end-of-line checks of the core at both mask widths, on lines of
// moves built on the move stack: real moves, passes and a ko played with
// b_gamchk, and hand-written records where a line needs positions that real play
// cannot give (pass counts that differ, four-position cycles).
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "solver_core/search/repetition.h"
#include "tests/support/core_region.h"
#include "tests/support/node.h"

namespace {

constexpr int kExact = tsucore::kPlyExact;
constexpr int kNoReg = tsucore::kPlyNoRegA | tsucore::kPlyNoRegB;
// The repetition marks: on the line, through passes, two plies back undecided.
constexpr int kRepeatMarks = tsucore::kPlyRepeat0 | tsucore::kPlyRepeat1 | tsucore::kPlyRepeat2;

// A ko at (1,1)/(1,2): the defender takes at (1,1), the attacker retakes at (1,2).
const std::vector<std::string> kKoBoard = {
    "MXO...", "X.XO..", ".XO...", "......", "......", "MMMM.T",
};

template <class M>
class CoreRepetition : public ::testing::Test, protected vaktest::region_node<M> {
protected:
    using node = vaktest::region_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int PASS = T::pass_index;

    CoreRepetition() : node(6) {}
    void SetUp() override { this->load(kKoBoard); }

    // The root of the line: `side` to move at depth 0.
    void root(int side) {
        e.line.depth = 0;
        e.line.defender_to_move = side;
        e.line.attacker_to_move = side ^ 1;
        fresh_ply(0);
    }
    void fresh_ply(int goal) {
        e.line.cur_ply = ply_record<M>{};
        e.line.cur_ply.reuse_ply = -1;
        e.line.cur_ply.ko_point = PASS;
        e.line.cur_ply.goal_side = goal;
        e.node.vald.empty = e.stack.gamt_cur->empty;
    }
    // The side to move plays region index i (PASS for a pass) on the move stack.
    void play(int i) {
        const int rc = tsucore::b_gamchk(e.stack, e.geo, i, e.line.defender_to_move);
        ASSERT_GE(rc, 0) << "move " << i;
        advance(i);
    }
    // A hand-written record: the side to move "plays" into the given position.
    void put(M att, M def, int point) {
        b_gamt<M>* n = e.stack.gamt_cur + 1;
        *n = b_gamt<M>{};
        n->point = point;
        n->side = e.line.defender_to_move;
        n->nstone = point == PASS ? 0 : 1;
        if (point != PASS) n->string = tsucore::bit<M>(point);
        n->stones[0] = att;
        n->stones[1] = def;
        n->empty = e.geo.region_mask & ~(att | def);
        std::copy(std::begin(e.stack.string_map[e.stack.gamt_count]), std::end(e.stack.string_map[e.stack.gamt_count]),
                  std::begin(e.stack.string_map[e.stack.gamt_count + 1]));
        ++e.stack.gamt_count;
        e.stack.gamt_cur = n;
        advance(point);
    }
    void advance(int i) {
        e.line.move_seq[e.line.depth] = i == PASS ? -1 : e.geo.region_points[i];
        e.line.plies[e.line.depth] = e.line.cur_ply;
        ++e.line.depth;
        std::swap(e.line.defender_to_move, e.line.attacker_to_move);
        fresh_ply(e.line.cur_ply.goal_side);
    }
    // Every ply of the line and the working ply in the exact (pass-phase ended) mode.
    void exact_line() {
        for (int j = 0; j < e.line.depth; ++j) e.line.plies[j].flags |= kExact;
        e.line.cur_ply.flags |= kExact;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreRepetition, Widths);

TYPED_TEST(CoreRepetition, RootAndFreshPositionsAreNoRepetition) {
    auto& e = this->e;
    this->root(1);
    EXPECT_EQ(tsucore::repchk(e), 0);
    this->play(this->idx(3, 3));
    this->play(this->idx(4, 4));
    this->play(this->idx(3, 4));
    EXPECT_EQ(tsucore::repchk(e), 0);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, -1);
    EXPECT_EQ(e.line.cur_ply.flags, 0);
}

// Two passes in a row recreate the position two plies back; in the exact mode the
// result follows the seki switch and the side to move.
TYPED_TEST(CoreRepetition, TwoPassesFollowThePassRule) {
    constexpr int PASS = TestFixture::PASS;
    struct Case {
        int first;  // side to move at the root (then passes by the other two plies)
        int sekiiki;
        bool exact;
        int want;
    };
    const Case cases[] = {
        // After first, pass, pass the side to move is the other one.
        {1, 0, true, 4},                     // attacker to move, seki not life: 4
        {1, 1, true, 0},  {0, 1, true, 4},   // defender to move, seki is life: 4
        {0, 0, true, 0},  {1, 0, false, 0},  // the pass phase has not ended: no verdict
        {0, 1, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << "first " << k.first << " sekiiki " << k.sekiiki << " exact " << k.exact);
        ASSERT_TRUE(vaktest::load_region(this->e, kKoBoard));
        auto& e = this->e;
        e.problem.tsume_pa.sekiiki = k.sekiiki;
        this->root(k.first);
        this->play(this->idx(3, 3));
        this->play(PASS);
        this->play(PASS);
        if (k.exact) this->exact_line();
        EXPECT_EQ(tsucore::repchk(e), k.want);
        EXPECT_EQ(e.line.cur_ply.reuse_ply, 1);
        EXPECT_TRUE(e.line.cur_ply.flags & tsucore::kPlyRepeat1) << "repetition through passes";
        EXPECT_EQ(e.line.cur_ply.flags & kNoReg, kNoReg);
        EXPECT_EQ(e.line.plies[2].flags & kNoReg, kNoReg);
        EXPECT_EQ(e.line.plies[1].flags & kNoReg, 0);
    }
    // The exact mode began only at the current ply: positions before it do not count.
    ASSERT_TRUE(vaktest::load_region(this->e, kKoBoard));
    this->root(1);
    this->play(this->idx(3, 3));
    this->play(PASS);
    this->play(PASS);
    this->e.line.cur_ply.flags |= kExact;
    EXPECT_EQ(tsucore::repchk(this->e), 0);
    EXPECT_EQ(this->e.line.cur_ply.reuse_ply, -1);
}

// Take and immediate retake of the ko: the position of two plies back.
TYPED_TEST(CoreRepetition, KoRetakeTwoPliesBack) {
    auto line = [&](auto&& setup) {
        EXPECT_TRUE(vaktest::load_region(this->e, kKoBoard));
        this->root(1);
        this->play(this->idx(1, 1));  // the defender takes the ko
        this->play(this->idx(1, 2));  // the attacker retakes at once
        EXPECT_EQ(this->e.stack.gamt_cur->kou, 2);
        setup();
        return tsucore::repchk(this->e);
    };
    auto& e = this->e;
    // The parent was read for the defender, who is to move again: 4.
    EXPECT_EQ(line([&] { e.line.plies[1].goal_side = 1; }), 4);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
    // Marks on the plies of the earlier position decide it too.
    EXPECT_EQ(line([&] { e.line.plies[0].flags |= tsucore::kPlyRepeat2; }), 4);
    EXPECT_EQ(line([&] { e.line.plies[1].flags |= tsucore::kPlyRepeat0; }), 4);
    // Otherwise the node stays open, marked, and the retake of the ko by the side
    // to move is recorded as a move that recreates the position of ply 1.
    EXPECT_EQ(line([&] {}), 0);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
    EXPECT_EQ(e.line.cur_ply.flags & kRepeatMarks, tsucore::kPlyRepeat0 | tsucore::kPlyRepeat2);
    EXPECT_TRUE(e.line.cur_ply.flags & tsucore::kPlyRecreate);
    EXPECT_FALSE(e.line.cur_ply.flags & tsucore::kPlyRecreate2);
    EXPECT_EQ(e.line.cur_ply.repeat_moves, this->at(1, 1));
    EXPECT_EQ(e.line.cur_ply.flags & kNoReg, kNoReg);
    EXPECT_EQ(e.line.plies[1].flags & kNoReg, kNoReg);
    EXPECT_EQ(e.line.plies[0].flags & kNoReg, 0);
    EXPECT_EQ(e.stack.gamt_count, 2) << "trial moves taken back";
}

// Take, two passes, retake: the start position again, each side having passed once.
TYPED_TEST(CoreRepetition, KoWithPassesBetweenIsAnOlderRepetition) {
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    this->root(1);
    this->play(this->idx(1, 1));
    this->play(PASS);
    this->play(PASS);
    this->play(this->idx(1, 2));
    EXPECT_EQ(tsucore::repchk(e), 0);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
    EXPECT_TRUE(e.line.cur_ply.flags & tsucore::kPlyRepeat1);
    EXPECT_FALSE(e.line.cur_ply.flags & tsucore::kPlyRepeat0);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(e.line.plies[j].flags & kNoReg, kNoReg) << j;
    EXPECT_EQ(e.line.cur_ply.flags & kNoReg, kNoReg);
    // Retaking the ko recreates plies 3 and 1, but the pass at ply 2 closes the
    // window: only ply 3 counts.
    EXPECT_EQ(e.line.cur_ply.repeat_moves, this->at(1, 1));
    EXPECT_TRUE(e.line.cur_ply.flags & tsucore::kPlyRecreate);
    EXPECT_FALSE(e.line.cur_ply.flags & tsucore::kPlyRecreate2);
}

// Passes, then the ko: retaking recreates the positions of plies 2 and 0.
TYPED_TEST(CoreRepetition, RecreatingTwiceMarksTheNode) {
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    this->root(1);
    this->play(PASS);
    this->play(PASS);
    this->play(this->idx(1, 1));   // the defender takes the ko
    e.line.cur_ply.goal_side = 1;  // the attacker to move is not the goal side
    e.line.cur_ply.ko_point = this->idx(1, 1);
    EXPECT_EQ(tsucore::repchk(e), 0);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, -1);
    EXPECT_EQ(e.line.cur_ply.repeat_moves, this->at(1, 2));
    EXPECT_EQ(e.line.cur_ply.flags & (tsucore::kPlyRecreate | tsucore::kPlyRecreate2),
              tsucore::kPlyRecreate | tsucore::kPlyRecreate2);
    EXPECT_EQ(e.line.cur_ply.ko_point, this->idx(1, 1)) << "a ko retake keeps the ko point";
    // The side to move is the goal side: no move is examined.
    e.line.cur_ply.flags = 0;
    e.line.cur_ply.repeat_moves = 0;
    e.line.cur_ply.goal_side = 0;
    EXPECT_EQ(tsucore::repchk(e), 0);
    EXPECT_EQ(e.line.cur_ply.repeat_moves, 0u);
    EXPECT_EQ(e.line.cur_ply.flags, 0);
}

// Positions built by hand: the pass counts of the repeated stretch differ.
TYPED_TEST(CoreRepetition, DifferentPassCountsDecide) {
    constexpr int PASS = TestFixture::PASS;
    using M = TypeParam;
    auto& e = this->e;
    const M a0 = e.stack.gamt_cur->stones[0], a1 = e.stack.gamt_cur->stones[1];
    const M f = this->at(4, 4);
    // The side to move (attacker) passed twice, the other side not at all: 4.
    this->root(0);
    this->put(a0, a1, PASS);
    this->put(a0, a1 | f, this->idx(4, 4));
    this->put(a0, a1 | f, PASS);
    this->put(a0, a1, this->idx(3, 3));
    e.line.cur_ply.goal_side = 0;
    EXPECT_EQ(tsucore::repchk(e), 4);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(e.line.plies[j].flags & kNoReg, kNoReg) << j;
    EXPECT_EQ(e.line.plies[0].flags & kNoReg, 0);
    // The side that just moved (defender) passed twice: 3.
    ASSERT_TRUE(vaktest::load_region(e, kKoBoard));
    this->root(0);
    this->put(a0 | f, a1, this->idx(4, 4));
    this->put(a0 | f, a1, PASS);
    this->put(a0, a1, this->idx(3, 3));
    this->put(a0, a1, PASS);
    e.line.cur_ply.goal_side = 0;
    EXPECT_EQ(tsucore::repchk(e), 3);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
}

// A cycle of four positions without passes: the older repetition is judged by
// the marks of the plies in between.
TYPED_TEST(CoreRepetition, OlderRepetitionWithoutPasses) {
    using M = TypeParam;
    auto& e = this->e;
    const M a0 = e.stack.gamt_cur->stones[0], a1 = e.stack.gamt_cur->stones[1];
    const M p = this->at(3, 3), q = this->at(4, 4);
    const int last = this->idx(3, 4);
    // Start A -> B -> C -> D -> A with the attacker to move at both ends.
    auto cycle = [&](int goal_parent, auto&& marks) {
        EXPECT_TRUE(vaktest::load_region(e, kKoBoard));
        this->root(0);
        this->put(a0 | p, a1, this->idx(3, 3));
        this->put(a0 | p, a1 | q, this->idx(4, 4));
        this->put(a0, a1 | q, this->idx(3, 3));
        this->put(a0, a1, last);
        e.line.plies[3].goal_side = goal_parent;
        e.line.cur_ply.goal_side = 0;  // the side to move is the goal side: no move scan
        marks();
        return tsucore::repchk(e);
    };
    // Parent read for the side to move, no mark between: 4.
    EXPECT_EQ(cycle(0, [] {}), 4);
    EXPECT_TRUE(e.line.cur_ply.flags & tsucore::kPlyRepeat0);
    EXPECT_EQ(e.line.cur_ply.reuse_ply, 0);
    // Parent read for the other side: the node stays open and marked.
    EXPECT_EQ(cycle(1, [] {}), 0);
    EXPECT_EQ(e.line.cur_ply.flags & kRepeatMarks, tsucore::kPlyRepeat0 | tsucore::kPlyRepeat2);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(e.line.plies[j].flags & kNoReg, kNoReg) << j;
    // ... unless the pass phase has ended.
    EXPECT_EQ(cycle(1, [&] { this->exact_line(); }), 4);
    // A ply marked as an undecided repetition: its own repetition lies at or
    // before the start, and it recreates nothing but its own move: 4.
    EXPECT_EQ(cycle(0,
                    [&] {
                        e.line.plies[3].flags |= tsucore::kPlyRepeat2;
                        e.line.plies[3].reuse_ply = 0;
                        e.line.plies[3].repeat_moves = tsucore::bit<TypeParam>(last);
                    }),
              4);
    // ... it also recreates with another move: the node stays open.
    EXPECT_EQ(cycle(0,
                    [&] {
                        e.line.plies[3].flags |= tsucore::kPlyRepeat2;
                        e.line.plies[3].reuse_ply = -1;
                        e.line.plies[3].repeat_moves = tsucore::bit<TypeParam>(last) | this->at(2, 3);
                    }),
              0);
    // Its own repetition lies inside the cycle: 3, and only the current ply is
    // kept out of the memo.
    EXPECT_EQ(cycle(0,
                    [&] {
                        e.line.plies[3].flags |= tsucore::kPlyRepeat2;
                        e.line.plies[3].reuse_ply = 2;
                    }),
              3);
    EXPECT_EQ(e.line.cur_ply.flags & kNoReg, kNoReg);
    for (int j = 1; j < 4; ++j) EXPECT_EQ(e.line.plies[j].flags & kNoReg, 0) << j;
}

// The position after a trial move against the earlier positions of the line.
TYPED_TEST(CoreRepetition, TrialMoveRepetition) {
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    // Taking the ko back at once recreates the start position: 1 (no passes).
    this->root(1);
    this->play(this->idx(1, 1));
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, this->idx(1, 2), 0), 0);
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 1);
    tsucore::b_gambwd(e.stack);
    // A plain move recreates nothing.
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, this->idx(4, 4), 0), 0);
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 0);
    tsucore::b_gambwd(e.stack);
    // With a pass by each side between: 4.
    this->play(PASS);
    this->play(PASS);
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, this->idx(1, 2), 0), 0);
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 4);
    tsucore::b_gambwd(e.stack);
    // Two passes in a row by the trial: the position of two plies back, 4.
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, PASS, 0), 0);
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 4);
    tsucore::b_gambwd(e.stack);
}

TYPED_TEST(CoreRepetition, TrialWalkStopsAtStringsOfThreeStones) {
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    this->root(1);
    this->play(this->idx(1, 1));
    this->play(PASS);
    this->play(PASS);
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, this->idx(1, 2), 0), 0);
    b_gamt<TypeParam>* take = e.stack.gamt_cur - 3;
    ASSERT_EQ(take->point, this->idx(1, 1));
    take->nstone = 3;  // as if the take had made a string of three stones
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 0);
    take->nstone = 2;
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 4);
    tsucore::b_gambwd(e.stack);
}

// End-of-line check: one table of nodes at depth 2, after a move or a pass, and
// of nodes right after the problem's first move (`first`).
struct EndCase {
    const char* name;
    int s;      // side to move (0 attacker, 1 defender)
    bool pass;  // the last move was a pass
    int v;      // life-area verdict
    int seki;   // sekiiki
    int goal;   // goal side of the node
    int parent_goal;
    bool exact;     // flag bit 31 of the node
    bool parent11;  // flag bit 11 of the parent
    bool atari;     // the life-area points meet a string in atari
    int nkos0, nkos1;
    bool gap;         // gap pairs of the attacker
    bool ko;          // the node has a ko point
    bool focus_pass;  // focus_point is the pass (64-bit rule)
    int want32, want64;
    bool first = false;  // at depth 1: the last move was the problem's first
};

const EndCase kEndCases[] = {
    {"atari, attacker to move", 0, false, 0, 0, 0, 0, false, false, true, 0, 0, false, false, false, 1, 1},
    {"atari, defender, parent bit 11", 1, false, 0, 0, 0, 0, false, true, true, 0, 0, false, false, false, 5, 5},
    {"atari, defender", 1, false, 0, 0, 0, 0, false, false, true, 0, 0, false, false, false, 0, 0},
    {"no verdict", 0, false, 0, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"verdict 4", 0, false, 4, 0, 0, 0, false, false, false, 0, 0, false, false, false, 1, 1},
    {"verdict 1", 0, false, 1, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 1},
    {"verdict 3", 0, false, 3, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"defender with a ko", 1, false, 3, 0, 0, 0, false, false, false, 0, 1, false, false, false, 1, 1},
    {"defender without a ko", 1, false, 3, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"seki, defender, verdict 3", 1, false, 3, 1, 1, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"seki, defender, verdict 2", 1, false, 2, 1, 1, 0, false, false, false, 0, 0, false, false, false, 1, 1},
    {"seki, defender, attacker's goal", 1, false, 3, 1, 0, 0, false, false, false, 0, 0, false, false, false, 1, 1},
    {"seki, defender, exact", 1, false, 3, 1, 1, 0, true, false, false, 0, 0, false, false, false, 1, 1},
    {"seki, attacker's goal", 0, false, 4, 1, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"seki, exact, ko point", 0, false, 2, 1, 1, 0, true, false, false, 0, 0, false, true, false, 1, 1},
    {"seki, exact, no ko point", 0, false, 4, 1, 1, 0, true, false, false, 0, 0, false, false, false, 0, 0},
    {"seki, attacker's ko", 0, false, 2, 1, 1, 0, false, false, false, 1, 0, false, false, false, 1, 1},
    {"seki, gap pair", 0, false, 2, 1, 1, 0, false, false, false, 0, 0, true, false, false, 1, 1},
    {"seki, verdict 4", 0, false, 4, 1, 1, 0, false, false, false, 0, 0, false, false, false, 1, 1},
    {"seki, nothing", 0, false, 2, 1, 1, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"pass, seki, defender", 1, true, 0, 1, 0, 0, false, false, false, 0, 0, false, false, false, 1, 1},
    {"pass, seki, attacker", 0, true, 0, 1, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"pass, parent's goal, ko", 0, true, 0, 0, 0, 0, false, false, false, 0, 1, false, false, false, 0, 0},
    {"pass, attacker", 0, true, 0, 0, 0, 1, false, false, false, 0, 1, false, false, false, 4, 4},
    {"pass, defender", 1, true, 0, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0},
    {"pass, verdict", 0, true, 4, 0, 0, 1, false, false, false, 0, 0, false, false, false, 4, 4},
    {"pass, focus on the pass (depth 1 only)", 0, true, 0, 0, 0, 1, false, false, false, 0, 0, false, false, true, 4,
     4},
    // The defender's pass as the first move is read out: the attacker may pass back.
    {"first pass, attacker", 0, true, 0, 0, 0, 1, false, false, false, 0, 1, false, false, false, 1, 1, true},
    {"first pass, verdict", 0, true, 4, 0, 0, 1, false, false, false, 0, 0, false, false, false, 1, 1, true},
    {"first pass, focus on the pass", 0, true, 0, 0, 0, 1, false, false, false, 0, 0, false, false, true, 1, 0, true},
    {"first pass, defender", 1, true, 0, 0, 0, 0, false, false, false, 0, 0, false, false, false, 0, 0, true},
};

TYPED_TEST(CoreRepetition, EndOfLineCheck) {
    using M = TypeParam;
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    for (const auto& k : kEndCases) {
        SCOPED_TRACE(k.name);
        ASSERT_TRUE(vaktest::load_region(e, kKoBoard));
        this->root(k.first ? k.s ^ 1 : k.s);
        if (!k.first) this->play(this->idx(4, 0));
        this->play(k.pass ? PASS : this->idx(3, 3));
        ASSERT_EQ(e.line.defender_to_move, k.s);
        ASSERT_EQ(e.line.depth, k.first ? 1 : 2);
        ply_record<M>& parent = e.line.plies[e.line.depth - 1];
        e.problem.tsume_pa.sekiiki = k.seki;
        e.problem.tsume_pa.focus_point = k.focus_pass ? e.bpoints : -1;
        e.line.cur_ply.goal_side = k.goal;
        parent.goal_side = k.parent_goal;
        e.line.cur_ply.flags = k.exact ? kExact : 0;
        parent.flags = (k.exact ? kExact : 0) | (k.parent11 ? tsucore::kPlyRepeat11 : 0);
        e.line.cur_ply.ko_point = k.ko ? this->idx(1, 1) : PASS;
        e.node.lifearea_verdict = k.v;
        e.node.lifearea_pts = this->at(2, 1);
        e.node.vald.atari = k.atari ? this->at(2, 1) : 0;
        e.node.vald.nkos[0] = k.nkos0;
        e.node.vald.nkos[1] = k.nkos1;
        e.node.vald.gap_pair[0] = k.gap ? this->at(4, 4) : 0;
        const int want = TestFixture::W == 32 ? k.want32 : k.want64;
        EXPECT_EQ(tsucore::tenchk(e), want);
        EXPECT_EQ((e.line.cur_ply.flags & tsucore::kPlyEndOfLine) != 0, k.v != 0 && !k.atari) << "end-of-line mark";
    }
}

// A line longer than the move stack is an inconsistency: an orderly failure.
TYPED_TEST(CoreRepetition, LineLongerThanTheStackFailsInOrder) {
    auto& e = this->e;
    this->root(1);
    this->play(this->idx(3, 3));
    e.line.depth = 3;
    EXPECT_THROW(tsucore::repchk(e), tsu_internal_error);
    EXPECT_EQ(e.report.internal_code, tsucore::kRepShortLine);
    EXPECT_EQ(tsucore::repchkx(e.stack, e.line.depth), 0);
}

// Random lines of moves and passes around the ko: every repetition found points
// at a ply with the same position, the results stay in range, the move stack is
// left as it was, and a repeating trial move really meets an earlier position.
TYPED_TEST(CoreRepetition, RandomLinesPointAtRealRepetitions) {
    using M = TypeParam;
    constexpr int PASS = TestFixture::PASS;
    auto& e = this->e;
    std::mt19937 rng(7);
    const std::vector<int> moves = {
        PASS,           PASS, this->idx(1, 1), this->idx(1, 2), this->idx(3, 3), this->idx(0, 3), this->idx(2, 0),
        this->idx(4, 2)};
    int repeats = 0;
    for (int round = 0; round < 300; ++round) {
        ASSERT_TRUE(vaktest::load_region(e, kKoBoard));
        this->root(static_cast<int>(rng() % 2));
        const int length = 1 + static_cast<int>(rng() % 10);
        for (int j = 0; j < length; ++j) {
            for (int tries = 0; tries < 20; ++tries) {
                const int i = moves[rng() % moves.size()];
                if (tsucore::b_gamchk(e.stack, e.geo, i, e.line.defender_to_move) < 0) continue;
                tsucore::b_gambwd(e.stack);
                this->play(i);
                break;
            }
        }
        const int d = e.line.depth;
        const bool exact = rng() % 2;
        if (exact) this->exact_line();
        for (int j = 0; j < d; ++j) e.line.plies[j].goal_side = static_cast<int>(rng() % 2);
        e.line.cur_ply.goal_side = static_cast<int>(rng() % 2);
        e.problem.tsume_pa.sekiiki = static_cast<int>(rng() % 2);
        const int count = e.stack.gamt_count;
        const b_gamt<M>* top = e.stack.gamt_cur;
        const b_gamt<M> saved = *top;
        const int r = tsucore::repchk(e);
        ASSERT_TRUE(r == 0 || r == 3 || r == 4) << r;
        ASSERT_EQ(e.stack.gamt_count, count);
        ASSERT_EQ(e.stack.gamt_cur, top);
        ASSERT_EQ(std::memcmp(&saved, top, sizeof saved), 0);
        const int k = e.line.cur_ply.reuse_ply;
        if (k >= 0) {
            ++repeats;
            ASSERT_LE(k, d - 2);
            const b_gamt<M>* then = top - (d - k);
            EXPECT_EQ(then->stones[0], top->stones[0]) << "ply " << k;
            EXPECT_EQ(then->stones[1], top->stones[1]) << "ply " << k;
            EXPECT_TRUE(e.line.cur_ply.flags & kNoReg);
        } else {
            EXPECT_EQ(r, 0);
        }
        // Every move that recreates a position does so for real.
        for (int i : tsucore::points(e.line.cur_ply.repeat_moves)) {
            ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, i, e.line.defender_to_move), 0);
            bool seen = false;
            for (int j = d - 1; j >= 0; j -= 2) {
                const b_gamt<M>* then = e.stack.gamt_cur - (d + 1 - j);
                seen |=
                    then->stones[0] == e.stack.gamt_cur->stones[0] && then->stones[1] == e.stack.gamt_cur->stones[1];
            }
            EXPECT_TRUE(seen) << "move " << i;
            tsucore::b_gambwd(e.stack);
        }
        // A trial move: a reported repetition has a matching position of the same side to move.
        const int i = moves[rng() % moves.size()];
        if (tsucore::b_gamchk(e.stack, e.geo, i, e.line.defender_to_move) >= 0) {
            const int x = tsucore::repchkx(e.stack, e.line.depth);
            ASSERT_TRUE(x >= 0 && x <= 4);
            if (x) {
                bool seen = false;
                for (int j = d - 1; j >= 0; j -= 2) {
                    const b_gamt<M>* then = e.stack.gamt_cur - (d + 1 - j);
                    seen |= then->stones[0] == e.stack.gamt_cur->stones[0] &&
                            then->stones[1] == e.stack.gamt_cur->stones[1];
                }
                EXPECT_TRUE(seen);
            }
            tsucore::b_gambwd(e.stack);
        }
    }
    EXPECT_GT(repeats, 10) << "the lines should repeat often";
}

}  // namespace
