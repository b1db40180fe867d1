// Eye-space levels of the 64-bit defender evaluation on checked defender nodes:
// the start-up and urgent-reply test run for real, the eye-space results are
// set by hand to pick a variant and a rule. Cases: the order-number levels,
// the single two-eye move, the area entry that does not exist, levels that
// would fall below 1, the one-area common end of variant 2, path points; and
// random problems with random eye-space results, where every candidate ends
// with a priority of at least 1 and the move stack is left alone, also after
// the real eye-space analysis.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval1.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using stack_copy = vaktest::stack_copy<M>;
using tsucore::cnt;
using tsucore::points;
using tsuctb::bit;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kTarget = width<M>::target_index;
using tsucore::kCurrentPos;
using tsucore::kProbeShape;

// Loads rows with the defender to move and checks the root node; false when
// the node is not open.
bool load(Node& P, const Rows& rows) { return vaktest::try_open_root(P, rows, 1) && P.e().line.defender_to_move == 1; }

// Start-up and urgent-reply test; the eye-space results start empty.
struct lv_run {
    tsucore::g1_sets<M> s;
    tsucore::g1_eye<M> x;
    bool urgent = false;
};

lv_run start(Obj& e) {
    lv_run r;
    for (int c = 0; c < W; ++c) e.line.cand_priority[e.line.depth][c] = 0;
    tsucore::gamval1_start(e, r.s);
    r.urgent = tsucore::gamval1_urgent(e, r.s);
    // Hand-set eye-space results from here on.
    e.line.cur_ply.cand_mask = 0;
    e.x64.g1.two_eye_moves = 0;
    r.s.link_moves = r.s.goal_moves = r.s.small_sure = r.s.edge_eye_moves = 0;
    r.s.eye_space = r.s.eye_space_adj = r.s.eye_space_ring = 0;
    r.s.area_table_count = 0;
    for (auto& g : r.s.area_table) g = g1_area<M>{};
    return r;
}

int prio(const Obj& e, int a) { return e.line.cand_priority[e.line.depth][a]; }

// The ending every variant-3 level shares: corner point and eye-area bonus.
int v3_tail(const Obj& e, const lv_run& r, int a, int E0) {
    const candval_t<M>& x = e.node.cand_eval[a];
    int lv = E0 - ((e.geo.corner_pts & bit(a)) ? 1 : 0);
    if (x.eye_areas2 && !(x.eye_areas2 & r.s.eye_twice)) lv += 10 - 4 * cnt(x.eye_areas2 & x.shared_libs);
    return lv;
}

// A roomy target group in an open corner (no urgent reply).
const Rows kOpen = {"M......", ".......", "...XX..", "..XOOX.", ".XOT.OX", ".XO..OX", ".XOOOX."};

struct open_node {
    Node P;
    lv_run r;
    int a = 0, b = 0, c35 = 0;  // (1,3), (0,3), (1,4)
    open_node() {
        EXPECT_TRUE(load(P, kOpen));
        Obj& e = P.e();
        r = start(e);
        EXPECT_FALSE(r.urgent);
        a = P.idx(1, 3);
        b = P.idx(0, 3);
        c35 = P.idx(1, 4);
        // The defender's quick test finds a living move here; without it the
        // variant is the one each test sets up.
        e.node.vald.alive_flags = 0;
        EXPECT_EQ(e.problem.goal_mask & ~e.node.vald.tgroup, 0u);
        EXPECT_TRUE(r.s.L & bit(a));
        EXPECT_TRUE(r.s.L & bit(b));
        EXPECT_TRUE(r.s.L & bit(c35));
        // An eye point of another eye record: always its order number plus 32.
        e.eyes.eye_info[kCurrent].other_eyes = bit(c35);
    }
    Obj& e() { return P.e(); }
};

TEST(Gv1Levels, VariantThreeTheSingleTwoEyeMoveAndTheOrderLevels) {
    open_node N;
    Obj& e = N.e();
    ASSERT_FALSE(e.node.vald.ladder_strings2 & bit(N.a));
    e.x64.g1.g1_case = 2;
    e.x64.g1.two_eye_moves = bit(N.a);  // case 2 with a two-eye move: variant 3
    const stack_copy before(e);
    tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
    EXPECT_TRUE(before == stack_copy(e));
    // Outside the mask, the only two-eye move still gets 2048.
    EXPECT_EQ(prio(e, N.a), v3_tail(e, N.r, N.a, 2048));
    EXPECT_EQ(prio(e, N.b), N.r.s.cand_order[N.b] + 96);
    EXPECT_EQ(prio(e, N.c35), N.r.s.cand_order[N.c35] + 32);
    for (int k = 0; k < N.r.s.n; ++k) EXPECT_GE(prio(e, N.r.s.list[k]), 1) << N.r.s.list[k];

    // Two two-eye moves: neither is singled out.
    open_node N2;
    Obj& f = N2.e();
    f.x64.g1.g1_case = 2;
    f.x64.g1.two_eye_moves = bit(N2.a) | bit(N2.b);
    tsucore::gamval1_eye_levels(f, N2.r.s, N2.r.x);
    EXPECT_EQ(prio(f, N2.a), N2.r.s.cand_order[N2.a] + 96);
}

TEST(Gv1Levels, VariantThreeWithoutATableEntryReadsAnEmptyEntry) {
    // One sure area for the candidate, no two-eye candidate: its level comes
    // from the area entry whose sure set holds it. There is none; the table is
    // full and its last entry holds the current position's sure area, which
    // must not stand in for the missing one (that would give 768).
    open_node N;
    Obj& e = N.e();
    const int far = N.P.idx(6, 6);
    e.x64.g1.g1_case = 2;
    e.x64.g1.two_eye_moves = bit(N.b);
    e.line.cur_ply.cand_mask = bit(N.a);
    e.eyes.eye_info[N.a].eyes_used = 1;
    e.node.cand_eval[N.a].me_best[0].cost = 100;
    e.node.cand_eval[kCurrent].me_best[0].cost = 50;
    ASSERT_FALSE(e.node.cand_eval[N.a].cnn_cand & bit(far));
    N.r.s.area_table_count = W;
    N.r.s.area_table[W - 1].sure = bit(kCurrentPos) | bit(N.a);
    N.r.s.area_table[W - 1].points = bit(far);
    N.r.x.NTWO = 0;
    tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
    // 1280 less the candidate's area value 100; (1,3) is no corner point and
    // has no second eye area, so nothing is added.
    EXPECT_EQ(prio(e, N.a), 1180);

    // The same entry met by the candidate's contact set is read.
    open_node N2;
    Obj& f = N2.e();
    f.x64.g1.g1_case = 2;
    f.x64.g1.two_eye_moves = bit(N2.b);
    f.line.cur_ply.cand_mask = bit(N2.a);
    f.eyes.eye_info[N2.a].eyes_used = 1;
    f.node.cand_eval[N2.a].me_best[0].cost = 100;
    f.node.cand_eval[kCurrent].me_best[0].cost = 50;
    N2.r.s.area_table_count = W;
    N2.r.s.area_table[W - 1].sure = bit(kCurrentPos) | bit(N2.a);
    N2.r.s.area_table[W - 1].points = bit(N2.a);
    tsucore::gamval1_eye_levels(f, N2.r.s, N2.r.x);
    EXPECT_EQ(prio(f, N2.a), 768);
}

TEST(Gv1Levels, LevelsThatWouldFallBelowOneAreOne) {
    // Variant 3, two sure areas holding the goal: 1920 less both area values.
    {
        open_node N;
        Obj& e = N.e();
        e.x64.g1.g1_case = 2;
        e.x64.g1.two_eye_moves = bit(N.b);
        e.line.cur_ply.cand_mask = bit(N.a);
        e.eyes.eye_info[N.a].eyes_used = 2;
        e.eyes.eye_info[N.a].tgroup_ext = e.geo.region_mask;
        e.node.cand_eval[N.a].me_best[0].cost = e.node.cand_eval[N.a].me_best[1].cost = 1500;
        tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
        EXPECT_EQ(prio(e, N.a), 1);
    }
    // Variant 1, a two-eye move: 2560 less its area value.
    {
        open_node N;
        Obj& e = N.e();
        e.x64.g1.g1_case = 1;
        e.x64.g1.two_eye_moves = bit(N.a);  // a region point: variant 1
        e.line.cur_ply.cand_mask = N.r.s.L;
        e.node.cand_eval[N.a].me_best[0].cost = 100000;
        tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
        EXPECT_EQ(prio(e, N.a), 1);
        for (int k = 0; k < N.r.s.n; ++k) EXPECT_GE(prio(e, N.r.s.list[k]), 1);
    }
}

TEST(Gv1Levels, VariantTwoOrderLevels) {
    open_node N;
    Obj& e = N.e();
    ASSERT_LT(e.eyes.eye_info[kCurrent].eyes_used, 2);
    e.x64.g1.g1_case = 1;  // no marked move, no two-eye move: variant 2
    e.line.cur_ply.cand_mask = N.r.s.L & ~bit(N.b);
    tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
    EXPECT_EQ(prio(e, N.b), N.r.s.cand_order[N.b] + 96);
    EXPECT_EQ(prio(e, N.c35), N.r.s.cand_order[N.c35] + 32);
}

TEST(Gv1Levels, VariantTwoThePlainMoveIntoALongString) {
    // One defender string around the target; moves outside it extend it.
    Node P;
    ASSERT_TRUE(load(P, {"M......", ".......", ".......", "..OOO..", "..OTO..", ".......", "......."}));
    Obj& e = P.e();
    lv_run r = start(e);
    ASSERT_FALSE(r.urgent);
    e.node.vald.alive_flags = 0;
    ASSERT_LT(e.eyes.eye_info[kCurrent].eyes_used, 2);
    const vald_t<M>& v = e.node.vald;
    e.x64.g1.g1_case = 1;
    e.line.cur_ply.cand_mask = r.s.L;
    tsucore::gamval1_eye_levels(e, r.s, r.x);
    // A move of the mask that captures nothing, is no shared liberty and no
    // lost move, and joins a string of three or more stones starts from 512.
    const M SA = e.stack.gamt_cur->stones[0], SD = e.stack.gamt_cur->stones[1];
    const eyeinfo_t<M>& cur_eye = e.eyes.eye_info[kCurrent];
    int seen = 0;
    for (int k = 0; k < r.s.n; ++k) {
        const int a = r.s.list[k];
        const b_gamt<M>* t = tsucore::trial_string(e, a, a);
        if (!t || t->nstone < 3 || ((t->captured | e.node.cand_eval[a].ladder_strs) & SA)) continue;
        if ((v.shared_libs[1] | v.ladder_strings2 | cur_eye.other_eyes) & bit(a)) continue;
        if (e.eyes.eye_info[a].tgroup & t->string) continue;
        const M r1a = e.eyes.eye_info[a].live_strings & ~(bit(a) | e.eyes.eye_info[kCurrent].live_strings);
        if (r1a) continue;
        const int K2 = cnt((cur_eye.sure_eye | cur_eye.eye_points) & e.geo.adj_mask[a] & ~SD);
        int lv = 512 + K2 - ((e.geo.corner_pts & bit(a)) ? 1 : 0);
        const candval_t<M>& x = e.node.cand_eval[a];
        if (x.eye_areas2 & ~v.forbid_area) lv += 10 - 4 * cnt(x.eye_areas2 & x.shared_libs);
        EXPECT_EQ(prio(e, a), lv) << a;
        ++seen;
    }
    EXPECT_GT(seen, 0);
}

TEST(Gv1Levels, VariantOneOrderLevelsAndPathPoints) {
    open_node N;
    Obj& e = N.e();
    e.x64.g1.g1_case = 8;  // variant 1
    const M target_adj = e.node.cur_strings[kTarget]->adjacent;
    e.line.cur_ply.cand_mask = bit(N.a) | (target_adj & e.node.vald.tmask_open);
    N.r.s.link_moves = bit(N.a);
    tsucore::gamval1_eye_levels(e, N.r.s, N.r.x);
    // A path point never stays below 513.
    EXPECT_GE(prio(e, N.a), 513);
    EXPECT_EQ(prio(e, N.b), N.r.s.cand_order[N.b] + 96);
    EXPECT_EQ(prio(e, N.c35), N.r.s.cand_order[N.c35] + 32);
    EXPECT_TRUE(e.line.cur_ply.cand_mask & bit(N.a));
    EXPECT_EQ(N.r.x.free_nbrs[N.a],
              cnt(e.geo.adj_mask[N.a] & ~(e.stack.gamt_cur->stones[1] | e.node.vald.enc_area[0])));
}

// Random eye-space results over the candidates of the node.
void scramble(Obj& e, lv_run& r, std::mt19937& rng) {
    std::uniform_int_distribution<int> coin(0, 1), small(0, 3);
    const M L = r.s.L;
    const auto sub = [&](M m) {
        M out = 0;
        for (int q : points(m))
            if (coin(rng)) out |= bit(q);
        return out;
    };
    const M reg = e.geo.region_mask;
    const int cases[] = {1, 2, 8};
    e.x64.g1.g1_case = cases[small(rng) % 3];
    r.s.eye_space = sub(reg);
    r.s.eye_space_adj = sub(reg & ~r.s.eye_space);
    r.s.eye_space_ring = sub(reg);
    r.s.link_moves = small(rng) == 0 ? sub(L) : 0;
    e.x64.g1.two_eye_moves = small(rng) == 0 ? sub(L) | (coin(rng) ? bit(kCurrentPos) : 0) : 0;
    r.s.goal_moves = small(rng) == 0 ? sub(L) : 0;
    r.s.small_sure = small(rng) == 0 ? sub(L) : 0;
    r.s.edge_eye_moves = sub(reg);
    e.line.cur_ply.cand_mask = sub(L);
    if (small(rng) == 0) e.node.vald.alive_flags = sub(L);
    r.x.SA0 = sub(reg);
    r.x.SURE = sub(reg);
    r.x.NSURE = small(rng);
    r.x.NTWO = small(rng) - 1 > 0 ? 1 : 0;
    r.x.PROBE = coin(rng) ? kProbeShape : 0;
    r.x.FD = sub(reg);
    r.x.CUTS = sub(L);
    r.x.MK = small(rng) == 0 ? sub(L) : 0;
    // Eye records of the tried candidates, then wild values.
    std::uniform_int_distribution<int> cost(-3000, 6000);
    for (int a : points(L & e.node.vald.tried)) {
        tsucore::mechk(e, a);
        if (coin(rng)) {
            e.node.cand_eval[a].me_best[0].cost = cost(rng);
            e.node.cand_eval[a].me_best[1].cost = cost(rng);
            e.eyes.eye_info[a].eyes_used = small(rng);
            e.eyes.eye_info[a].eyes_listed = small(rng);
        }
    }
    r.s.area_table_count = std::uniform_int_distribution<int>(0, W)(rng);
    for (int i = 0; i < r.s.area_table_count; ++i) {
        g1_area<M>& g = r.s.area_table[i];
        g.sure = sub(L | bit(kCurrentPos));
        g.main = sub(L | bit(kCurrentPos));
        g.other = sub(L);
        g.points = sub(reg);
        g.adj = sub(reg);
        g.ring = sub(reg);
    }
}

TEST(Gv1Levels, RandomProblemsEveryCandidateAtLeastOne) {
    std::mt19937 rng(20261216);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    int variants[4] = {0, 0, 0, 0};
    int runs = 0;
    for (int it = 0; it < 240; ++it) {
        const vaktest::tiny_problem tp = vaktest::random_tiny(rng, places[it % 3]);
        Node P;
        if (!load(P, tp.rows)) continue;
        Obj& e = P.e();
        lv_run r = start(e);
        if (r.urgent || r.s.n == 0) continue;
        scramble(e, r, rng);
        const vald_t<M>& v = e.node.vald;
        const int C = e.x64.g1.g1_case;
        const M TWO = e.x64.g1.two_eye_moves;
        const int variant =
            (v.alive_flags || (C == 2 && (TWO & ~v.kos_att)))                                                  ? 3
            : (C != 1 || r.x.MK || (TWO & (bit(kCurrentPos) - 1)) || e.eyes.eye_info[kCurrent].eyes_used >= 2) ? 1
                                                                                                               : 2;
        ++variants[variant];
        const stack_copy before(e);
        const M off = ~r.s.L;
        SCOPED_TRACE(vaktest::board_text(tp.rows));
        ASSERT_NO_THROW(tsucore::gamval1_eye_levels(e, r.s, r.x));
        EXPECT_TRUE(before == stack_copy(e));
        for (int k = 0; k < r.s.n; ++k) EXPECT_GE(prio(e, r.s.list[k]), 1) << "variant " << variant;
        for (int c = 0; c < W; ++c) {
            if (off & bit(c)) {
                EXPECT_EQ(prio(e, c), 0) << c;
            }
        }
        ++runs;
    }
    EXPECT_GT(runs, 60);
    EXPECT_GT(variants[1], 0);
    EXPECT_GT(variants[2], 0);
    EXPECT_GT(variants[3], 0);
}

TEST(Gv1Levels, RandomProblemsAfterTheEyeSpaceAnalysis) {
    // The whole eye-space path of the evaluation on random tiny problems.
    std::mt19937 rng(91216);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    int runs = 0;
    for (int it = 0; it < 240; ++it) {
        const vaktest::tiny_problem tp = vaktest::random_tiny(rng, places[it % 3]);
        Node P;
        if (!load(P, tp.rows)) continue;
        Obj& e = P.e();
        tsucore::g1_sets<M> s;
        tsucore::g1_eye<M> x;
        for (int c = 0; c < W; ++c) e.line.cand_priority[e.line.depth][c] = 0;
        const stack_copy before(e);
        tsucore::gamval1_start(e, s);
        if (tsucore::gamval1_urgent(e, s) || s.n == 0) continue;
        SCOPED_TRACE(vaktest::board_text(tp.rows));
        tsucore::gamval1_eye_space(e, s, x);
        ASSERT_NO_THROW(tsucore::gamval1_eye_levels(e, s, x));
        EXPECT_TRUE(before == stack_copy(e));
        for (int k = 0; k < s.n; ++k) EXPECT_GE(prio(e, s.list[k]), 1) << s.list[k];
        ++runs;
    }
    EXPECT_GT(runs, 60);
}

TEST(Gv1Levels, WholeEvaluationOnRandomDefenderNodes) {
    // gamval1 end to end: urgent or eye-space path, every candidate at least 1,
    // no entry outside the list written, the move stack as it was.
    std::mt19937 rng(70412);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    int runs = 0;
    for (int it = 0; it < 240; ++it) {
        const vaktest::tiny_problem tp = vaktest::random_tiny(rng, places[it % 3]);
        Node P;
        if (!load(P, tp.rows)) continue;
        Obj& e = P.e();
        for (int c = 0; c < W; ++c) e.line.cand_priority[e.line.depth][c] = 0;
        tsucore::g1_sets<M> probe;
        const stack_copy before(e);
        tsucore::gamval1_start(e, probe);  // the list the entry will score
        if (probe.n == 0) continue;
        SCOPED_TRACE(vaktest::board_text(tp.rows));
        for (int c = 0; c < W; ++c) e.line.cand_priority[e.line.depth][c] = 0;
        ASSERT_NO_THROW(tsucore::gamval1(e));
        EXPECT_TRUE(before == stack_copy(e));
        M listed = 0;
        for (int k = 0; k < probe.n; ++k) {
            listed |= bit(probe.list[k]);
            EXPECT_GE(prio(e, probe.list[k]), 1) << probe.list[k];
        }
        for (int c = 0; c < W; ++c) {
            if (!(listed & bit(c))) {
                EXPECT_EQ(prio(e, c), 0) << c;
            }
        }
        ++runs;
    }
    EXPECT_GT(runs, 60);
}

}  // namespace
