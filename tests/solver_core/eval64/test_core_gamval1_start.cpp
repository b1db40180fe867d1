// Start-up and urgent-reply test of the 64-bit defender evaluation on checked
// defender nodes: candidate classes and order numbers, the records of the
// start-up, the attacker's area inherited from its last move (a pass at depth
// 2 included), untried candidates, and the urgent verdict for a cutting string
// to capture, a dead group beside the safe group and a roomy group.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval1.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"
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
using tsucore::points;
using tsuctb::bit;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kPass = width<M>::pass_index;
using me_rec = eyeinfo_t<M>;

// Loads rows with the defender to move and checks the root node.
Node checked(const Rows& rows) {
    Node P = vaktest::loaded<M>(rows, 1);
    Obj& e = P.e();
    EXPECT_EQ(e.line.defender_to_move, 1);
    EXPECT_EQ(tsucore::tsuchk(e), -1);
    return P;
}

bool zero_record(const me_rec& r) {
    const me_rec z{};
    return std::memcmp(&r, &z, sizeof r) == 0;
}

// A target group in an open corner: candidates of every class, among them a
// move at (4,4) whose new string is lost (next to the target: class 8).
const Rows kOpen = {"M......", ".......", "...XX..", "..XOOX.", ".XOT.OX", ".XO..OX", ".XOOOX."};

// The target group sealed by a wall whose right-hand string also cuts it from
// the kind-5 safe group; that string has two liberties, (2,6) and (3,7).
const Rows kCut = {"M.......", "........", "..XXXX..", ".XOOOOX.", ".XT..OXK", ".XOOOOXK", "..XXXXKK", "........"};

// A target group with one eye inside a wall that touches the kind-5 group.
const Rows kSealed = {"M......", ".......", ".XXXXX.", ".XOOOXK", ".XT.OXK", ".XXXXXK", "......."};

struct gv1_run {
    tsucore::g1_sets<M> s;
    bool urgent = false;
};

gv1_run run(Obj& e) {
    gv1_run r;
    for (int c = 0; c < W - 1; ++c) e.line.cand_priority[e.line.depth][c] = 0;
    tsucore::gamval1_start(e, r.s);
    r.urgent = tsucore::gamval1_urgent(e, r.s);
    return r;
}

// The root also lists (5,3), a fill inside the target's own shape that only
// the base keeps (it lists every winning first move); the tables below are of
// the candidates a node below the base has.
void below_the_base(Node& P) {
    Obj& e = P.e();
    ASSERT_FALSE(e.line.cur_ply.excluded & P.at(5, 3));
    e.line.cur_ply.excluded |= P.at(5, 3);
}

TEST(Gv1Start, ClassesAndOrderNumbers) {
    Node P = checked(kOpen);
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    below_the_base(P);
    const gv1_run r = run(e);
    const auto& s = r.s;
    EXPECT_EQ(s.L, e.node.vald.tmask_open & ~e.line.cur_ply.excluded & e.geo.region_mask);
    struct row {
        int r, c, cls, order;
    };
    // Classes 1, 2, 3, 8, 9 numbered first from n-1 down in list order, then
    // class 10 outward from them, then the rest (class 11) the same way.
    const std::vector<row> want = {
        {0, 1, 11, 2}, {0, 2, 10, 5},  {0, 3, 10, 14}, {0, 4, 10, 13}, {0, 5, 10, 12}, {0, 6, 11, 1}, {1, 0, 11, 0},
        {1, 1, 10, 4}, {1, 2, 10, 11}, {1, 3, 3, 22},  {1, 4, 3, 21},  {1, 5, 10, 10}, {1, 6, 10, 9}, {2, 0, 10, 3},
        {2, 1, 10, 8}, {2, 2, 2, 25},  {2, 5, 2, 24},  {2, 6, 10, 7},  {3, 0, 10, 6},  {3, 1, 2, 23}, {3, 6, 9, 18},
        {4, 0, 9, 17}, {4, 4, 8, 19},  {5, 0, 9, 16},  {5, 4, 1, 26},  {6, 0, 9, 15},  {6, 6, 3, 20}};
    ASSERT_EQ(s.n, static_cast<int>(want.size()));
    M listed = 0;
    for (int k = 0; k < s.n; ++k) {
        const int a = s.list[k];
        EXPECT_EQ(a, P.idx(want[k].r, want[k].c)) << k;
        EXPECT_EQ(s.cls[a], want[k].cls) << want[k].r << "," << want[k].c;
        EXPECT_EQ(r.s.cand_order[a], want[k].order) << want[k].r << "," << want[k].c;
        if (k > 0) {
            EXPECT_LT(s.list[k - 1], a);
        }
        listed |= bit(a);
    }
    EXPECT_EQ(listed, s.L);
    EXPECT_TRUE(e.node.vald.ladder_strings2 & P.at(4, 4));
    for (int a = 0; a < W; ++a) {
        if (!(listed & bit(a))) {
            EXPECT_EQ(r.s.cand_order[a], 0) << a;
        }
    }
}

TEST(Gv1Start, ACaptureNextToTheTargetIsClassOne) {
    // The lone attacker stone at (4,3) is in atari; taking it touches the target.
    Node P = checked({"M.......", "........", "XXXXXX..", "OOOOOX..", "T..XOX..", "OOOOOX..", "XXXXXX..", "........"});
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    const gv1_run r = run(e);
    ASSERT_TRUE(r.s.L & P.at(4, 2));
    const b_gamt<M>* t = tsucore::trial_string(e, P.idx(4, 2), P.idx(4, 2));
    ASSERT_NE(t, nullptr);
    EXPECT_EQ(t->ncapt, 1);
    EXPECT_EQ(r.s.cls[P.idx(4, 2)], 1);
    EXPECT_EQ(r.s.cand_order[P.idx(4, 2)], r.s.n - 1);
}

TEST(Gv1Start, AnUntriedCandidateHasNoTrialString) {
    // (4,4) is a lost move next to the target that captures nothing: class 8.
    // Untried, its trial slot is left to an earlier node: here a string that
    // captures every attacker stone and has five liberties. It is not read.
    Node P = checked(kOpen);
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    below_the_base(P);
    const int a = P.idx(4, 4);
    ASSERT_TRUE(e.node.vald.tried & bit(a));
    e.node.vald.tried &= ~bit(a);
    b_gamt<M>& stale = e.node.trial_gamt[a][a];
    stale.captured = e.stack.gamt_cur->stones[0];
    stale.ncapt = cnt(stale.captured);
    stale.nlib = 5;
    e.node.trial_map[a][a] = &stale;
    const gv1_run r = run(e);
    EXPECT_TRUE(r.s.L & bit(a));
    EXPECT_EQ(r.s.cls[a], 8);
    EXPECT_EQ(r.s.cand_order[a], 19);
    EXPECT_FALSE(e.eyes.rich_points & bit(a));
}

// Garbage in every member the start-up must overwrite or clear: in the object
// and in the call's work sets.
void soil(Obj& e, tsucore::g1_sets<M>& s) {
    e.node.vald.eval_moves = e.node.vald.eval_moves2 = ~M{0};
    e.x64.ob.atari_ko_strs = ~M{0};
    std::memset(static_cast<void*>(e.eyes.eye_info), 0x5a, sizeof e.eyes.eye_info);
    e.eyes.eye_written = ~M{0};  // every record soiled, as by analyses of earlier nodes
    for (auto& t : e.eyes.ladder_clear) t = ~M{0};
    for (auto& o : s.cand_order) o = 77;
    s.me_done = s.eye_space = s.eye_space_adj = s.eye_space_ring = s.link_moves = ~M{0};
    e.x64.g1.two_eye_moves = s.goal_groups = s.urgent_moves = s.goal_moves = s.small_sure = s.edge_eye_moves = ~M{0};
    e.x64.g1.g1_case = 8;
    s.area_table_count = W;
    e.eyes.eye_outside = e.eyes.eye_inside = e.eyes.eye_aux = e.eyes.rich_points = e.eyes.eye_skip = ~M{0};
    e.line.cur_ply.cand_mask = ~M{0};
}

TEST(Gv1Start, RecordsOfTheRootAndNoStaleInput) {
    Node P = checked(kOpen), Q = checked(kOpen);
    Obj& e = P.e();
    Obj& f = Q.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    tsucore::g1_sets<M> s;
    soil(e, s);
    const stack_copy before(e);
    for (int c = 0; c < W - 1; ++c) e.line.cand_priority[0][c] = 0;
    tsucore::gamval1_start(e, s);
    EXPECT_TRUE(before == stack_copy(e));

    const vald_t<M>& v = e.node.vald;
    const M SA = e.stack.gamt_cur->stones[0], SD = e.stack.gamt_cur->stones[1];
    EXPECT_EQ(v.eval_moves, 0u);
    EXPECT_EQ(v.eval_moves2, v.marked_libs[0]);
    EXPECT_EQ(s.me_done, bit(tsucore::kCurrentPos));
    for (int k = 0; k < W - 1; ++k) EXPECT_TRUE(zero_record(e.eyes.eye_info[k])) << k;
    EXPECT_EQ(e.eyes.eye_skip, 0u);
    // Later stages start from nothing.
    EXPECT_EQ(e.x64.g1.g1_case, 0);
    EXPECT_EQ(e.line.cur_ply.cand_mask, 0u);
    for (M m : {s.eye_space, s.eye_space_adj, s.eye_space_ring, s.link_moves, e.x64.g1.two_eye_moves, s.goal_groups,
                s.urgent_moves, s.goal_moves, s.small_sure, s.edge_eye_moves})
        EXPECT_EQ(m, 0u);
    EXPECT_EQ(s.area_table_count, 0);
    // The areas: the attacker's holds its enclosure; the defender's is the rest
    // without defender stones; firm attacker strings lie in the attacker's.
    const M att = e.eyes.eye_outside, def = e.eyes.eye_inside;
    EXPECT_EQ(att & v.enc_area[0], v.enc_area[0]);
    EXPECT_EQ(def, e.geo.region_mask & ~(att | SD));
    EXPECT_EQ(e.eyes.eye_aux & ~(att & SA), 0u);
    EXPECT_TRUE(def & P.at(4, 4));  // the target's own space
    // Rich points: the defender's marked liberties and moves whose string keeps three liberties.
    const M t3 = e.eyes.rich_points;
    EXPECT_EQ(t3 & v.empty & v.marked_libs[1], v.empty & v.marked_libs[1]);
    for (int a : points(v.quick_tested)) {
        const b_gamt<M>* t = tsucore::trial_string(e, a, a);
        if (!(v.marked_libs[1] & bit(a))) {
            EXPECT_EQ((t3 & bit(a)) != 0, t && t->nlib >= 3) << a;
        }
    }
    for (int p = 0; p < W; ++p) EXPECT_EQ(e.eyes.ladder_clear[p] & ~SD, 0u) << p;

    // A clean object gives the same results: nothing stale is read.
    tsucore::g1_sets<M> s2;
    for (int c = 0; c < W - 1; ++c) f.line.cand_priority[0][c] = 0;
    tsucore::gamval1_start(f, s2);
    EXPECT_EQ(f.eyes.eye_outside, att);
    EXPECT_EQ(f.eyes.eye_inside, def);
    EXPECT_EQ(f.eyes.eye_aux, e.eyes.eye_aux);
    EXPECT_EQ(f.eyes.rich_points, t3);
    EXPECT_EQ(f.line.ply_scope[0], e.line.ply_scope[0]);
    EXPECT_EQ(s2.eye_seen, s.eye_seen);
    EXPECT_EQ(s2.eye_twice, s.eye_twice);
    EXPECT_EQ(std::memcmp(&f.eyes.eye_info[kCurrent], &e.eyes.eye_info[kCurrent], sizeof(me_rec)), 0);
    EXPECT_EQ(std::memcmp(s2.cand_order, s.cand_order, sizeof s2.cand_order), 0);

    // The current position's eye record is whole: a second analysis agrees.
    const me_rec kept = e.eyes.eye_info[kCurrent];
    tsucore::mechk(e, kCurrent);
    EXPECT_EQ(std::memcmp(&kept, &e.eyes.eye_info[kCurrent], sizeof kept), 0);
}

// Replays moves from kOpen (defender first) and checks the node after them.
Node replayed(std::initializer_list<std::pair<int, int>> moves) {
    Node P = vaktest::loaded<M>(kOpen, 1);
    Obj& e = P.e();
    std::vector<int> seq;
    for (auto [r, c] : moves) seq.push_back(r < 0 ? 49 : P.pt(r, c));
    seq.push_back(-1);
    EXPECT_EQ(tsucore::tsumes(e, seq.data())->status, -1);
    EXPECT_EQ(e.line.depth, 2);
    EXPECT_EQ(e.line.defender_to_move, 1);
    EXPECT_EQ(tsucore::tsuchk(e), -1);
    EXPECT_EQ(e.line.cur_ply.state, 1);
    return P;
}

// Row 1 of the attacker's tables: the entry of the move played gets `att` and
// `scope`, every other entry the whole region.
void fill_row(Obj& e, int qi, M att, M scope) {
    for (int c = 0; c < W; ++c) e.line.ob_by_move[1][c] = e.line.scope_by_move[1][c] = e.geo.region_mask;
    e.line.ob_by_move[1][qi] = att;
    e.line.scope_by_move[1][qi] = scope;
}

TEST(Gv1Start, InheritsTheEntryOfTheAttackersMove) {
    struct replay_case {
        const char* name;
        std::pair<int, int> attacker;  // (-1,-1) the pass
    };
    for (const replay_case& rc : {replay_case{"pass at depth 2", {-1, -1}}, replay_case{"move (1,2)", {1, 2}}}) {
        SCOPED_TRACE(rc.name);
        Node P = replayed({{1, 3}, rc.attacker});
        Obj& e = P.e();
        const int qi = rc.attacker.first < 0 ? kPass : P.idx(rc.attacker.first, rc.attacker.second);
        EXPECT_EQ(e.line.move_seq[1], rc.attacker.first < 0 ? -1 : P.pt(rc.attacker.first, rc.attacker.second));
        const M held = P.at(0, 5) | P.at(0, 6);
        const M scope = P.at(2, 3) | P.at(3, 4);  // stones: never candidates
        fill_row(e, qi, held, scope);
        const stack_copy before(e);
        const gv1_run r = run(e);
        EXPECT_TRUE(before == stack_copy(e));
        EXPECT_EQ(e.eyes.eye_outside & held, held);
        EXPECT_EQ(e.line.ply_scope[2], scope);
        // Another entry would have given the attacker the whole region.
        EXPECT_TRUE(e.eyes.eye_inside & P.at(4, 4));
        EXPECT_GT(r.s.n, 0);
        // Still no safe group to join: no urgent reply after the pass either.
        EXPECT_FALSE(r.urgent);
        EXPECT_EQ(r.s.urgent_moves, 0u);
    }
}

TEST(Gv1Start, APreviousMoveWithoutRegionIndexIsAnOrderlyFailure) {
    Node P = replayed({{1, 3}, {1, 2}});
    Obj& e = P.e();
    e.line.move_seq[1] = 49;  // no board point
    tsucore::g1_sets<M> s;
    EXPECT_THROW(tsucore::gamval1_start(e, s), tsu_internal_error);
    EXPECT_EQ(e.report.internal_code, tsucore::kGv1BadMove);
}

TEST(Gv1Urgent, CaptureOfTheCuttingString) {
    Node P = checked(kCut);
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    ASSERT_TRUE(e.node.vald.enc_wall[1]);
    const stack_copy before(e);
    const gv1_run r = run(e);
    EXPECT_TRUE(before == stack_copy(e));
    const M libs = P.at(2, 6) | P.at(3, 7);
    ASSERT_EQ(e.node.cur_strings[P.idx(4, 6)]->libs, libs);
    EXPECT_TRUE(r.urgent);
    EXPECT_EQ(e.x64.g1.g1_case, 1);
    EXPECT_EQ(r.s.KIND, 2);
    EXPECT_FALSE(r.s.K);
    EXPECT_EQ(r.s.UR & libs, libs);
    EXPECT_EQ(r.s.urgent_moves, r.s.UR);
    EXPECT_EQ(e.line.cur_ply.cand_mask & r.s.urgent_moves, r.s.urgent_moves);
    EXPECT_EQ(r.s.goal_groups, (e.node.vald.tgroup | e.problem.goal_mask) & ~r.s.BA);
    EXPECT_EQ(r.s.L, libs);
}

TEST(Gv1Urgent, DeadGroupBesideTheSafeGroupDefendsItsLifeArea) {
    Node P = checked(kSealed);
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    const gv1_run r = run(e);
    EXPECT_TRUE(r.urgent);
    EXPECT_EQ(r.s.UR, 0u);
    EXPECT_EQ(r.s.EG, 0u);
    EXPECT_EQ(r.s.KIND, 1);
    // The wall between the group and the safe group and its liberties are urgent.
    const b_gamt<M>* wall = e.node.cur_strings[P.idx(3, 5)];
    ASSERT_NE(wall, nullptr);
    EXPECT_EQ(r.s.urgent_moves & (wall->string | wall->libs), wall->string | wall->libs);
    EXPECT_EQ(e.line.cur_ply.cand_mask, r.s.urgent_moves);
}

TEST(Gv1Urgent, RoomyGroupWithoutSafeGroupNeedsNoUrgentReply) {
    Node P = checked(kOpen);
    Obj& e = P.e();
    ASSERT_EQ(e.line.cur_ply.state, 1);
    const gv1_run r = run(e);
    EXPECT_FALSE(r.urgent);
    EXPECT_EQ(e.x64.g1.g1_case, 0);
    EXPECT_EQ(r.s.KIND, 0);
    EXPECT_TRUE(r.s.K);
    EXPECT_EQ(r.s.urgent_moves, 0u);
    EXPECT_EQ(e.line.cur_ply.cand_mask, 0u);
}

}  // namespace
