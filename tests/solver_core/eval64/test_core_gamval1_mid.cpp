// Urgent-reply levels and eye-space analysis of the 64-bit defender
// evaluation on checked defender nodes: an urgent capture of a cutting string,
// a plain self-atari leaving the candidates, low levels outside the urgent set,
// the eye-space cases (8 without areas, 2 with a two-eye move, 1 after the
// defender's own pass), a candidate inside the sure area whose area is that
// area, untried candidates, the area table's empty last entry, and the move
// stack left as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval1.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "solver_core/search/step.h"
#include "tests/support/node.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using stack_copy = vaktest::stack_copy<M>;
using tsucore::cnt;
using tsucore::low;
using tsucore::points;
using tsuctb::bit;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kTarget = width<M>::target_index;
using vaktest::loaded;

// Loads rows with the defender to move and checks the root node.
Node checked(const Rows& rows) { return vaktest::open_root<M>(rows, 1); }

struct run_result {
    tsucore::g1_sets<M> s;
    tsucore::g1_eye<M> x;
    bool urgent = false;
    M urgent_mask = 0;  // candidate mask left by the urgent-reply test
};

// Start-up and urgent-reply test, then the stage that follows.
run_result run(Obj& e) {
    run_result r;
    for (int c = 0; c < W; ++c) e.line.cand_priority[e.line.depth][c] = 0;
    tsucore::gamval1_start(e, r.s);
    r.urgent = tsucore::gamval1_urgent(e, r.s);
    r.urgent_mask = e.line.cur_ply.cand_mask;
    if (r.urgent) tsucore::gamval1_urgent_levels(e, r.s);
    else tsucore::gamval1_eye_space(e, r.s, r.x);
    return r;
}

// |N(a) less (defender stones, attacker wall)|: the free-neighbour bonus of a level.
int dr(const Obj& e, int a) {
    return cnt(e.geo.adj_mask[a] & ~(e.stack.gamt_cur->stones[1] | e.node.vald.enc_wall[0]));
}

// Every candidate of the list has a level of at least 1; no other entry is written.
void expect_row(const Obj& e, M L) {
    for (int c = 0; c < W; ++c) {
        if (L & bit(c)) {
            EXPECT_GE(e.line.cand_priority[e.line.depth][c], 1) << c;
        } else {
            EXPECT_EQ(e.line.cand_priority[e.line.depth][c], 0) << c;
        }
    }
}

// A target group sealed by a wall whose right-hand string cuts it from the
// kind-5 group; a defender stone at (2,6) leaves that string one liberty (3,7).
const Rows kCutAtari = {"M.......", "........", "..XXXXO.", ".XOOOOX.", ".XT..OXK", ".XOOOOXK", "..XXXXKK", "........"};

// The same cutting string with two liberties; (2,6) joins the defender stone
// (1,6) into a two-stone string whose only liberty is (0,6).
const Rows kCutSelfAtari = {"M....X.X", ".....XOX", "..XXXX.X", ".XOOOOX.",
                            ".XT..OXK", ".XOOOOXK", "..XXXXKK", "........"};

// A target group in an open corner (a two-eye move exists).
const Rows kOpen = {"M......", ".......", "...XX..", "..XOOX.", ".XOT.OX", ".XO..OX", ".XOOOX."};

// A lone target stone: no eye area anywhere.
const Rows kLone = {"M......", ".......", ".......", "...T...", ".......", ".......", "......."};

TEST(Gv1UrgentLevels, CaptureOfTheCuttingStringLeadsAndTheRestFollowsTheOrder) {
    Node P = checked(kCutAtari);
    Obj& e = P.e();
    const stack_copy before(e);
    const run_result r = run(e);
    EXPECT_TRUE(before == stack_copy(e));
    ASSERT_TRUE(r.urgent);
    EXPECT_EQ(r.s.KIND, 2);
    EXPECT_EQ(e.x64.g1.g1_case, 0);  // handed back as case 0

    const int a = P.idx(3, 7);
    const b_gamt<M>* t = tsucore::trial_string(e, a, a);
    ASSERT_NE(t, nullptr);
    const M cut = e.node.cur_strings[P.idx(4, 6)]->string;
    ASSERT_EQ(t->captured, cut);
    // The captured stones touch the target string and the alive group's
    // neighbours: 2064 plus the free neighbours.
    ASSERT_TRUE(cut & e.node.cur_strings[kTarget]->adjacent);
    EXPECT_EQ(e.line.cand_priority[0][a], 2064 + dr(e, a));
    EXPECT_TRUE(e.line.cur_ply.cand_mask & bit(a));
    expect_row(e, r.s.L);

    // Candidates left outside the mask get their order number plus 96 unless
    // they raise the target string's liberties by two or capture three stones.
    int outside = 0;
    for (int k = 0; k < r.s.n; ++k) {
        const int c = r.s.list[k];
        if (c == a) continue;
        EXPECT_LT(e.line.cand_priority[0][c], e.line.cand_priority[0][a]) << c;
        if (e.line.cur_ply.cand_mask & bit(c)) continue;
        ++outside;
        EXPECT_EQ(e.line.cand_priority[0][c], r.s.cand_order[c] + 96) << c;
    }
    EXPECT_GT(outside, 20);
    EXPECT_EQ(e.line.cur_ply.cand_mask & r.s.urgent_moves, r.s.urgent_moves);
}

TEST(Gv1UrgentLevels, PlainSelfAtariLeavesTheMaskButALadderStringKeepsIt) {
    for (const bool ladder : {true, false}) {
        SCOPED_TRACE(ladder ? "joined stone caught in a ladder" : "joined stone safe");
        Node P = checked(kCutSelfAtari);
        Obj& e = P.e();
        const int a = P.idx(2, 6);
        const M joined = P.at(1, 6);
        ASSERT_TRUE(e.node.vald.ladder_strings & joined);
        // The ladder reading found the joined stone safe.
        if (!ladder) e.node.vald.ladder_strings &= ~joined;
        const stack_copy before(e);
        const run_result r = run(e);
        EXPECT_TRUE(before == stack_copy(e));
        ASSERT_TRUE(r.urgent);
        ASSERT_TRUE(r.s.L & bit(a));
        const b_gamt<M>* t = tsucore::trial_string(e, a, a);
        ASSERT_NE(t, nullptr);
        ASSERT_EQ(t->nstone, 2);
        ASSERT_EQ(t->nlib, 1);
        ASSERT_EQ(t->ncapt, 0);
        ASSERT_TRUE(e.line.cur_ply.cand_mask & bit(a) || !ladder);
        const int lv = e.line.cand_priority[0][a];
        if (ladder) {
            // A lost move of a ladder string: a 528 rule, kept as a candidate.
            EXPECT_EQ(lv, 528 + dr(e, a));
            EXPECT_TRUE(e.line.cur_ply.cand_mask & bit(a));
        } else {
            EXPECT_TRUE(r.urgent_mask & bit(a));
            EXPECT_EQ(lv, 96 - 2 + dr(e, a));
            EXPECT_FALSE(e.line.cur_ply.cand_mask & bit(a));
        }
        expect_row(e, r.s.L);
    }
}

TEST(Gv1EyeSpace, NoAreaAnywhereIsCaseEight) {
    Node P = checked(kLone);
    Obj& e = P.e();
    const stack_copy before(e);
    const run_result r = run(e);
    EXPECT_TRUE(before == stack_copy(e));
    ASSERT_FALSE(r.urgent);
    EXPECT_EQ(r.x.NSURE, 0);
    EXPECT_EQ(r.x.NMAIN, 0);
    EXPECT_EQ(e.x64.g1.g1_case, 8);
    // The eye space is the current position's final area on the defender's
    // side, and the candidates lie in it, around it and on its ring.
    const M want = e.eyes.eye_info[kCurrent].final_area & e.geo.region_mask & ~e.eyes.eye_outside;
    ASSERT_NE(want, 0u);
    EXPECT_EQ(r.s.eye_space & want, want);
    EXPECT_EQ(r.s.eye_space_adj & r.s.eye_space, 0u);
    EXPECT_EQ(r.s.eye_space_ring & r.s.eye_space, 0u);
    EXPECT_NE(e.line.cur_ply.cand_mask & r.s.eye_space, 0u);
    // Every analysed candidate was tried, and only mask candidates were.
    EXPECT_EQ(r.s.me_done & ~e.node.vald.tried, 0u);
    EXPECT_NE(r.s.me_done, 0u);
}

TEST(Gv1EyeSpace, TwoEyeMoveIsCaseTwo) {
    Node P = checked(kOpen);
    Obj& e = P.e();
    const stack_copy before(e);
    const run_result r = run(e);
    EXPECT_TRUE(before == stack_copy(e));
    ASSERT_FALSE(r.urgent);
    EXPECT_EQ(e.x64.g1.g1_case, 2);
    const M two = e.x64.g1.two_eye_moves & ~bit(tsucore::kCurrentPos);
    ASSERT_NE(two, 0u);
    for (int a : points(two)) {
        EXPECT_TRUE(e.node.vald.tried & r.s.me_done & bit(a)) << a;
        EXPECT_GE(e.eyes.eye_info[a].eyes_used, 2) << a;
    }
    EXPECT_EQ(r.x.NTWO, cnt(two));
    // The eye space holds the sure areas on the defender's side.
    const M sure = r.x.SURE & e.geo.region_mask & ~e.eyes.eye_outside;
    EXPECT_NE(sure, 0u);
    EXPECT_EQ(r.s.eye_space & sure, sure);
    // The table: entries in use carry points; the last entry stays empty.
    ASSERT_GT(r.s.area_table_count, 0);
    EXPECT_LT(r.s.area_table_count, W);
    for (int k = 0; k < r.s.area_table_count; ++k) EXPECT_NE(r.s.area_table[k].points, 0u) << k;
    const g1_area<M> empty{};
    EXPECT_EQ(std::memcmp(&r.s.area_table[W - 1], &empty, sizeof empty), 0);
}

// The attacker's stones in the upper left with the empty points among them
// are the current position's sure eye area. The candidate (0,3) lies inside
// it and its own area after the move is that area again: it still counts for
// the case choice (a candidate outside the area with that area would not). As
// the first area taken it decides how the later ones compare, and the eye
// space ends as the area of the move at (0,4), which leaves out the attacker
// stone (0,5); without it the whole sure area would stay.
TEST(Gv1EyeSpace, CandidateInsideTheSureAreaWithThatAreaCounts) {
    Node P = checked({"MOX..XTM", "MOXX.OOM", "MOXO..OM", "MOOOOXOM", "MO.OOOOM", "MMMMMMMM", "########", "########"});
    Obj& e = P.e();
    const run_result r = run(e);
    ASSERT_FALSE(r.urgent);
    const M sure = P.cells({{0, 2}, {0, 3}, {0, 4}, {0, 5}, {1, 2}, {1, 3}, {1, 4}, {2, 2}, {2, 4}, {2, 5}, {3, 5}});
    ASSERT_EQ(r.x.SA0, sure);
    const int a = P.idx(0, 3);
    ASSERT_TRUE(r.s.me_done & bit(a));
    const auto& best = e.node.cand_eval[a].me_best;
    EXPECT_TRUE(best[0].points == sure || best[1].points == sure);
    EXPECT_EQ(e.x64.g1.g1_case, 1);
    EXPECT_EQ(r.s.eye_space, sure & ~P.at(0, 5));
}

TEST(Gv1EyeSpace, UntriedCandidateIsNotAnalysed) {
    // Without a trial record the eye analysis of a candidate is an internal
    // inconsistency; the evaluation leaves such a candidate unexamined.
    Node P = checked(kOpen);
    Obj& e = P.e();
    const run_result full = run(e);
    ASSERT_FALSE(full.urgent);
    const M done = full.s.me_done;
    ASSERT_NE(done, 0u);
    const int a = low(done);

    Node Q = checked(kOpen);
    Obj& f = Q.e();
    f.node.vald.tried &= ~bit(a);
    const run_result r = run(f);
    EXPECT_FALSE(r.urgent);
    EXPECT_EQ(f.report.internal_error, 0);
    EXPECT_FALSE(r.s.me_done & bit(a));
    EXPECT_EQ(r.s.me_done & ~f.node.vald.tried, 0u);
}

TEST(Gv1EyeSpace, DefendersOwnPassAtDepthTwoIsCaseOne) {
    Node P = loaded<M>(kOpen, 1);
    Obj& e = P.e();
    const int seq[] = {49, P.pt(1, 2), -1};  // defender passes, attacker plays (1,2)
    ASSERT_EQ(tsucore::tsumes(e, seq)->status, -1);
    ASSERT_EQ(e.line.depth, 2);
    ASSERT_EQ(e.line.defender_to_move, 1);
    ASSERT_EQ(tsucore::tsuchk(e), -1);
    ASSERT_EQ(e.line.cur_ply.state, 1);
    for (int c = 0; c < W; ++c) e.line.ob_by_move[1][c] = e.line.scope_by_move[1][c] = 0;
    ASSERT_EQ((e.stack.gamt_cur - 1)->nstone, 0);
    const stack_copy before(e);
    const run_result r = run(e);
    EXPECT_TRUE(before == stack_copy(e));
    ASSERT_FALSE(r.urgent);
    EXPECT_EQ(e.x64.g1.g1_case, 1);
    EXPECT_EQ(r.s.eye_space_adj & r.s.eye_space, 0u);
}

}  // namespace
