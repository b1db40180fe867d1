// Defender evaluation of the 32-bit core: the worked values of the three rule
// chains on records set by hand over real defender nodes, the chain choice,
// the eye-slot table and the eye-shape test, the living move of textbook
// shapes ranked first (checked against the reference reader), and on random
// defender nodes: every open candidate at least 1, nothing else written, the
// move stack unchanged.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shape.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/core_drive.h"
#include "tests/support/node.h"
#include "tests/support/reference_reader.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint32_t;
using Node = vaktest::core_node<M>;
using tsucore::points;
using tsuctl::bit;
using vaktest::Rows;
constexpr int kCurrent = width<M>::current;
constexpr int kTarget = width<M>::target_index;

// Runs the node check; true when the node stays open. At an open node the
// check goes on into the sequencer, which plays the first candidate: that
// move is taken back, so the node's own position and records remain.
bool checked_open(tsuctl::environment& e) {
    const int d = e.line.depth;
    tsucore::tsuchk(e);
    if (e.line.depth == d + 1) {
        tsucore::b_gambwd(e.stack);
        e.line.depth = d;
        std::swap(e.line.defender_to_move, e.line.attacker_to_move);
        e.line.cand_cursor[d] = 0;
    }
    return e.line.depth == d && e.line.cur_ply.state == 1;
}

// The node check of a child: the move at index played by the side to move;
// true when the child is an open node.
bool open_child(Node& P, int index) {
    auto& e = P.e();
    e.line.plies[e.line.depth] = e.line.cur_ply;
    if (tsucore::b_gamchk(e.stack, e.geo, index, e.line.defender_to_move) < 0) return false;
    e.line.move_seq[e.line.depth] = index == width<M>::pass_index ? -1 : e.geo.region_points[index];
    ++e.line.depth;
    std::swap(e.line.defender_to_move, e.line.attacker_to_move);
    return checked_open(e);
}

// An open defender node of rows: the root when the defender moves first and
// the node check leaves it open, else the first child of an attacker move (in
// the root's list order) that stays open.
Node defender_checked(const Rows& rows) {
    for (const int to_move : {1, 2}) {
        Node P = vaktest::loaded<M>(rows, to_move);
        const bool defender = P.e().line.defender_to_move == 1;
        if (!checked_open(P.e())) continue;
        if (defender) return P;
        for (int k = 0; k < width<M>::W && P.e().line.cand_list[0][k] != width<M>::list_end; ++k) {
            Node C = vaktest::loaded<M>(rows, to_move);
            checked_open(C.e());
            if (open_child(C, P.e().line.cand_list[0][k])) return C;
        }
    }
    ADD_FAILURE() << "no open defender node";
    return vaktest::loaded<M>(rows, 1);
}

// A defender root, then the evaluation's stages run again into w, up to the
// eye census.
struct defender_root {
    Node P;
    tsuctl::g1_work w;
    explicit defender_root(const Rows& rows) : P(defender_checked(rows)) {
        tsuctl::environment& e = P.e();
        EXPECT_EQ(e.line.defender_to_move, 1);
        EXPECT_EQ(e.line.cur_ply.state, 1);
        tsuctl::gamval1_setup(e, w);
        tsuctl::gamval1_routes(e, w);
        tsuctl::gamval1_census(e, w);
    }
    tsuctl::environment& e() { return P.e(); }
    // The first open candidate off the corners that c0 does not exclude.
    int pick(int not_this = -1) {
        for (int i = 0; i < w.n; ++i) {
            const int c = w.list[i];
            if (c != not_this && !(e().geo.corner_pts & bit(c))) return c;
        }
        return -1;
    }
    // Clears what would add to a candidate's chain value besides the rule under test.
    void neutral(int c) {
        auto& e = this->e();
        e.eyes.eye_info[kCurrent].other_eyes &= ~bit(c);
        e.node.vald.ladder_strings2 &= ~bit(c);
        e.node.vald.kos_att &= ~bit(c);
        e.node.cand_eval[c].eye_areas2 = 0;
        w.route_pts &= ~bit(c);
    }
};

// A 3x5 corner space with an attacker stone inside.
const Rows kSix = {".....OM#", ".X...OM#", ".....OM#", "TOOOOOM#", "MMMMMMM#", "########", "########", "########"};

TEST(Gamval1_32, TwoEyeChainWorkedValues) {
    defender_root R(kSix);
    auto& e = R.e();
    const int c = R.pick();
    ASSERT_GE(c, 0);
    R.neutral(c);
    // A trial with two eyes of costs 3 and 5, not a ko capture: 1856 - 8 + 64.
    e.line.cur_ply.cand_mask |= bit(c);
    e.eyes.eye_info[c].eyes_used = 2;
    e.node.cand_eval[c].me_best[0].cost = 3;
    e.node.cand_eval[c].me_best[1].cost = 5;
    EXPECT_EQ(tsuctl::two_eye_value(e, R.w, c), 1912);
    // The same move as a defender ko capture loses the 64.
    e.node.vald.kos_att |= bit(c);
    EXPECT_EQ(tsuctl::two_eye_value(e, R.w, c), 1848);
    e.node.vald.kos_att &= ~bit(c);
    // Outside the mask, the sole two-eye move: 2048, the chain's highest.
    e.line.cur_ply.cand_mask &= ~bit(c);
    R.w.two_eye_moves = bit(c);
    EXPECT_EQ(tsuctl::two_eye_value(e, R.w, c), 2048);
    // Not alone any more: a two-eye trial outside the mask gives 768.
    R.w.two_eye_moves = bit(c) | bit(kTarget);
    EXPECT_EQ(tsuctl::two_eye_value(e, R.w, c), 768);
    // Another group's eye: its distance plus 32 and nothing else.
    e.eyes.eye_info[kCurrent].other_eyes |= bit(c);
    e.node.cand_eval[c].eye_areas2 = bit(c);
    EXPECT_EQ(tsuctl::two_eye_value(e, R.w, c), R.w.target_distance[c] + 32);
}

TEST(Gamval1_32, LifeChainWorkedValues) {
    defender_root R(kSix);
    auto& e = R.e();
    auto& v = e.node.vald;
    const int c = R.pick();
    ASSERT_GE(c, 0);
    R.neutral(c);
    e.line.cur_ply.cand_mask |= bit(c);
    // Two cheap eyes, 2 and 3: 5120 - 5.
    R.w.two_eye_moves = bit(c);
    e.node.cand_eval[c].me_best[0].cost = 2;
    e.node.cand_eval[c].me_best[1].cost = 3;
    e.eyes.eye_info[kCurrent].eyes_used = 0;
    EXPECT_EQ(tsuctl::life_value(e, R.w, c), 5115);
    // In the best eye of the current position with a trial that uses one eye: 5276 - 2.
    e.eyes.eye_info[kCurrent].eyes_used = 1;
    e.node.cand_eval[kCurrent].me_best[0].points |= bit(c);
    e.eyes.eye_info[c].eyes_used = 1;
    EXPECT_EQ(tsuctl::life_value(e, R.w, c), 5274);

    // A route move: 4608, or 4096 beside another route move on its diagonal.
    R.w.two_eye_moves = 0;
    e.eyes.eye_info[kCurrent].eyes_used = 0;
    e.eyes.eye_info[c].reach = 0;
    e.eyes.eye_info[c].blocked_edge = 0;
    for (int s = 0; s < 2; ++s) v.shared_libs[s] = v.shared_libs2[s] = v.single_shared[s] = v.touch[s] = 0;
    v.touch_nolib[1] = 0;
    e.node.cand_eval[c].ladder_strs = 0;
    e.node.cand_eval[kCurrent].eyes_def &= ~bit(c);
    R.w.route_moves = bit(c);
    const M diag = e.geo.ring2_mask[c] & e.geo.region_mask;
    ASSERT_NE(diag, 0u);
    const auto* t = tsucore::trial_string(e, c, c);
    ASSERT_TRUE(t && !t->captured) << "the case needs a move that captures nothing";
    EXPECT_EQ(tsuctl::life_value(e, R.w, c), 4608);
    R.w.route_moves |= tsucore::lowbit(diag);
    EXPECT_EQ(tsuctl::life_value(e, R.w, c), 4096);
    // Another group's eye: its distance plus 32, whatever else holds.
    e.eyes.eye_info[kCurrent].other_eyes |= bit(c);
    EXPECT_EQ(tsuctl::life_value(e, R.w, c), R.w.target_distance[c] + 32);
}

TEST(Gamval1_32, LifeChainRaisesTheBestLowMoveTo513WhenTheFocusReachesOut) {
    defender_root R(kSix);
    auto& e = R.e();
    // Every open candidate outside the mask: its distance plus 96.
    e.line.cur_ply.cand_mask = 0;
    e.line.cur_ply.goal_side = 0;
    e.problem.goal_mask = 0;
    R.w.route_pts = R.w.route_moves = R.w.two_eye_moves = 0;
    e.eyes.eye_info[kCurrent].other_eyes = 0;
    int best = -1;
    for (int i = 0; i < R.w.n; ++i)
        if (best < 0 || R.w.target_distance[R.w.list[i]] > R.w.target_distance[best]) best = R.w.list[i];
    ASSERT_GE(best, 0);
    for (const bool reaching : {false, true}) {
        SCOPED_TRACE(reaching ? "focus beyond the target's neighbours" : "focus on them");
        R.w.eye_focus = reaching ? (e.geo.region_mask & ~e.node.vald.tgroup_adj) : 0;
        tsuctl::gamval1_life(e, R.w);
        const auto* pr = e.line.cand_priority[e.line.depth];
        for (int i = 0; i < R.w.n; ++i) {
            const int c = R.w.list[i];
            const int plain = R.w.target_distance[c] + 96;
            ASSERT_LT(plain, 512);
            EXPECT_EQ(pr[c], reaching && c == best ? 513 : plain) << c;
        }
    }
}

TEST(Gamval1_32, ShapeChainStartValues) {
    defender_root R(kSix);
    auto& e = R.e();
    const int c = R.pick();
    ASSERT_GE(c, 0);
    R.neutral(c);
    e.node.case_code = tsuctl::kCaseOneEye;
    e.line.cur_ply.cand_mask |= bit(c);
    R.w.small_sure = 0;
    R.w.goal_moves = 0;
    // A two-eye move whose first eye costs 12 starts at 2560 - 12.
    R.w.two_eye_moves = bit(c);
    e.node.cand_eval[c].me_best[0].cost = 12;
    int start = 0;
    const int p = tsuctl::shape_value(e, R.w, c, &start);
    EXPECT_EQ(start, 2548);
    EXPECT_GT(p, 512);
    // A point of a small sure eye of the current position starts at 256.
    R.w.small_sure = bit(c);
    tsuctl::shape_value(e, R.w, c, &start);
    EXPECT_EQ(start, 256);
    // Another group's eye is final: distance plus 32, no start.
    e.eyes.eye_info[kCurrent].other_eyes |= bit(c);
    EXPECT_EQ(tsuctl::shape_value(e, R.w, c, &start), R.w.target_distance[c] + 32);
    EXPECT_EQ(start, -1);
}

// A candidate of the eye-shape chain with every base row before the eye rows
// switched off: in the mask, no ko, no lost stones, no eye used anywhere, no
// slot; the candidate's first eye a cheap one at p0 whose border is bordered
// by nothing new, so the move makes no real eye until a case says so.
void shape_ready(defender_root& R, int c, int p0) {
    auto& e = R.e();
    auto& v = e.node.vald;
    auto& w = R.w;
    R.neutral(c);
    e.node.case_code = tsuctl::kCaseOneEye;
    e.line.cur_ply.cand_mask |= bit(c);
    w.small_sure = w.two_eye_moves = w.goal_moves = w.shape_moves = w.sure_eyes = 0;
    w.eye_focus = w.focus_border = w.focus_ring2 = 0;
    w.slot_count = 0;
    v.kos_def = v.kos_att = 0;
    v.gap_pair[1] = 0;
    v.ladder_strings &= ~bit(p0);
    auto& e31 = e.eyes.eye_info[kCurrent];
    auto& ec = e.eyes.eye_info[c];
    auto& rc = e.node.cand_eval[c];
    e31.eyes_used = 0;
    ec.eyes_used = ec.eyes_listed = 0;
    ec.live_strings = e31.live_strings;
    ec.spare_libs = 0;
    rc.ladder_strs = rc.me_pts = rc.atari = 0;
    rc.me_best[0] = {5, 1, bit(p0), 0, 0};
    rc.me_best[1] = {};
}

// A move that gives the defender strings that live: its value comes from the
// first eye slot whatever the slots hold of them, and it loses 32 when no
// slot its eyes touch holds one of them.
TEST(Gamval1_32, ShapeChainNewLivingStringsRowTakesEveryMoveThatGivesThem) {
    defender_root R(kSix);
    auto& e = R.e();
    const int c = R.P.idx(1, 3), p0 = R.P.idx(2, 2), q = R.P.idx(0, 0);
    ASSERT_TRUE(R.w.open & bit(c));
    struct row {
        const char* name;
        bool new_strings, in_slot;
        int start;
    };
    const row rows[] = {
        {"no new living strings: no eye used, plain", false, false, 512},
        {"new strings outside every slot: 1536 - 32 + 32 - cost", true, false, 1536 - 5},
        {"new strings in a slot the move touches: 1536 + 32 - cost", true, true, 1536 + 32 - 5},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        shape_ready(R, c, p0);
        auto& ec = e.eyes.eye_info[c];
        if (r.new_strings) ec.live_strings |= bit(q);
        e.eyes.eye_info[kCurrent].live_strings &= ~bit(q);
        // The first eye is cheap and bordered by the new strings: a real eye.
        e.node.cand_eval[c].me_best[0].border = bit(q);
        if (r.in_slot) {
            R.w.slot_count = 1;
            R.w.slots[0] = {};
            R.w.slots[0].points = bit(q);
        }
        int start = 0;
        tsuctl::shape_value(e, R.w, c, &start);
        EXPECT_EQ(start, r.start);
    }
}

// The focus empties are the focus's empty points that are liberties of the
// attacker's strings in it: with no attacker string in the focus, a lone
// defender shared liberty beside the move no longer ends the chain at the
// base value less one.
TEST(Gamval1_32, ShapeChainFocusEmptiesAreTheFocusStringsLiberties) {
    defender_root R(kSix);
    auto& e = R.e();
    auto& v = e.node.vald;
    // The attacker stone at (1,1) has the liberty y; c is beside y.
    const int c = R.P.idx(1, 3), y = R.P.idx(1, 2), x = R.P.idx(1, 1), p0 = R.P.idx(2, 2);
    ASSERT_TRUE(R.w.open & bit(c));
    ASSERT_TRUE(v.stone[0] & bit(x));
    for (const bool stone_in_focus : {true, false}) {
        SCOPED_TRACE(stone_in_focus ? "the attacker stone in the focus" : "only the empty point in the focus");
        shape_ready(R, c, p0);
        e.node.cand_eval[c].me_best[0] = {};  // no eye: status 0, start 512
        R.w.eye_focus = bit(y) | (stone_in_focus ? bit(x) : 0);
        v.marked_libs = 0;
        v.ladder_strings2 = 0;
        v.enc_wall |= v.stone[0];
        // The value without the shared liberty, then with it.
        v.shared_libs[1] = 0;
        const int plain = tsuctl::shape_value(e, R.w, c);
        v.shared_libs[1] = bit(y);
        int start = 0;
        const int p = tsuctl::shape_value(e, R.w, c, &start);
        ASSERT_EQ(start, 512);
        if (stone_in_focus) {
            EXPECT_EQ(p, start - 1);
            EXPECT_NE(plain, start - 1);
        } else {
            EXPECT_EQ(p, plain);
        }
    }
}

// The second eye's slot is looked up in the word of the first (sure) when
// the move's position uses an eye: a second eye in the slot where the move's
// counted eye lies is real too, and with two eyes listed that is worth 256.
TEST(Gamval1_32, ShapeChainSecondEyeReadsTheSureWordWhenTheMoveUsesAnEye) {
    defender_root R(kSix);
    auto& e = R.e();
    const int c = R.P.idx(1, 3), p0 = R.P.idx(2, 2), p1 = R.P.idx(0, 4);
    ASSERT_TRUE(R.w.open & bit(c));
    const auto* t = tsucore::trial_string(e, c, c);
    ASSERT_TRUE(t && t->nlib > 1);
    int value[2] = {0, 0};
    for (const bool shared_slot : {false, true}) {
        shape_ready(R, c, p0);
        auto& ec = e.eyes.eye_info[c];
        ec.eyes_used = 1;
        ec.eyes_listed = 2;
        auto& rc = e.node.cand_eval[c];
        rc.me_best[0] = {0, 1, bit(p0), 0, 0};  // sure by its slot, not cheap
        rc.me_best[1] = {0, 1, bit(p1), 0, 0};
        R.w.slot_count = 1;
        R.w.slots[0] = {};
        R.w.slots[0].sure = bit(c);
        R.w.slots[0].border = bit(c);
        R.w.slots[0].points = bit(p0) | (shared_slot ? bit(p1) : 0);
        value[shared_slot] = tsuctl::shape_value(e, R.w, c);
    }
    EXPECT_EQ(value[1] - value[0], 256);
}

TEST(Gamval1_32, ShapeChainRaisesALowRoutePointTo513PlusItsCaptures) {
    defender_root R(kSix);
    auto& e = R.e();
    const int c = R.pick();
    ASSERT_GE(c, 0);
    R.neutral(c);
    e.line.cur_ply.cand_mask |= bit(c);
    R.w.two_eye_moves = R.w.goal_moves = 0;
    R.w.small_sure = bit(c);  // starts at 256
    const int low = tsuctl::shape_value(e, R.w, c);
    ASSERT_GE(low, 1);
    ASSERT_LE(low, 512) << "the case needs a low value";
    R.w.route_pts |= bit(c);
    const auto* t = tsucore::trial_string(e, c, c);
    EXPECT_EQ(tsuctl::shape_value(e, R.w, c), 513 + (t ? tsucore::cnt(t->captured) : 0));
}

TEST(Gamval1_32, ChainChoiceByCaseRoutesAndTwoEyeMoves) {
    defender_root R(kSix);
    auto& e = R.e();
    const int a = R.pick(), b = R.pick(a);
    ASSERT_GE(b, 0);
    using tsuctl::g1_chain;
    struct row {
        const char* name;
        int case_code;
        M route, two_eye, shape, kos_att;
        int eyes_used;
        g1_chain want;
    };
    const M cur = bit(tsuctl::kG1Current);
    const row rows[] = {
        {"two eyes, a two-eye move", 2, 0, bit(a) | cur, 0, 0, 0, g1_chain::two_eye},
        {"two eyes, the marker alone", 2, 0, cur, 0, 0, 0, g1_chain::shape},
        {"two eyes, only a ko capture", 2, 0, bit(a), 0, bit(a), 0, g1_chain::shape},
        {"two eyes, a route", 2, bit(b), bit(a), 0, 0, 0, g1_chain::life},
        {"no case, a route", 8, bit(b), 0, 0, 0, 0, g1_chain::life},
        {"no case, nothing", 8, 0, bit(a), 0, 0, 0, g1_chain::shape},
        {"one eye, a two-eye move", 1, 0, bit(a), 0, 0, 0, g1_chain::life},
        {"one eye, two eyes used now", 1, 0, 0, 0, 0, 2, g1_chain::life},
        {"one eye, a route", 1, bit(b), 0, 0, 0, 0, g1_chain::life},
        {"one eye, nothing", 1, 0, 0, 0, 0, 1, g1_chain::shape},
        {"one eye, shape moves", 1, 0, bit(a), bit(b), 0, 0, g1_chain::shape},
        {"one eye, shape moves and a route", 1, bit(b), 0, bit(a), 0, 0, g1_chain::life},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        e.node.case_code = r.case_code;
        R.w.route_moves = r.route;
        R.w.two_eye_moves = r.two_eye;
        R.w.shape_moves = r.shape;
        e.node.vald.kos_att = r.kos_att;
        e.eyes.eye_info[kCurrent].eyes_used = r.eyes_used;
        EXPECT_EQ(tsuctl::gamval1_choice(e, R.w), r.want);
    }
}

TEST(Gamval1_32, EyeSlotsMatchByOverlapAndNeverPassTheTable) {
    tsuctl::g1_work w;
    // A new eye opens a slot; an overlapping one goes to it.
    EXPECT_EQ(tsuctl::eye_slot_for(w, 0x3u, false), 0);
    w.slots[0].points = 0x3u;
    EXPECT_EQ(tsuctl::eye_slot_for(w, 0x6u, false), 0);
    EXPECT_EQ(tsuctl::eye_slot_for(w, 0x30u, false), 1);
    w.slots[1].points = 0x30u;
    // An eye that counts skips a slot with a contact candidate.
    w.slots[0].contact = 0x100u;
    EXPECT_EQ(tsuctl::eye_slot_for(w, 0x1u, true), 2);
    EXPECT_EQ(tsuctl::eye_slot_for(w, 0x1u, false), 0);
    // A full table takes no new slot.
    tsuctl::g1_work full;
    for (int k = 0; k < width<M>::W; ++k) {
        ASSERT_EQ(tsuctl::eye_slot_for(full, bit(k), false), k);
        full.slots[k].points = bit(k);
    }
    EXPECT_EQ(full.slot_count, width<M>::W);
    EXPECT_EQ(tsuctl::eye_slot_for(full, 0, false), -1);
    EXPECT_EQ(tsuctl::eye_slot_for(full, bit(5), false), 5);
    EXPECT_EQ(full.slot_count, width<M>::W);
}

TEST(Gamval1_32, MarkedEyeShapesByTheSecondFieldOfTheCode) {
    struct row {
        int code, flags;
        bool marked;
    };
    const row rows[] = {
        {0x008, 0, true},   // one eye with the attacker first, free outside
        {0x00c, 0, true},   // a ko
        {0x004, 0, false},  // lives
        {0x000, 0, false},  // nothing
        {tsucore::kCodeLives, 0, false},
        {tsucore::kCodeOneEye, 0, true},
        {0x001, tsucore::kPfNoCentre | tsucore::kPfNoStoneBox, true},
        {0x001, tsucore::kPfNoCentre, false},
        {-1, tsucore::kPfNoStoneBox, false},
    };
    for (const row& r : rows) EXPECT_EQ(tsuctl::eye_shape_marked(r.code, r.flags), r.marked) << std::hex << r.code;
}

// The living move of textbook shapes with the defender to move gets the
// highest priority, a winning move of the reference reader. The node check
// settles these roots by its quick tests before any ordering; the evaluation
// runs on the records it leaves.
TEST(Gamval1_32, TextbookShapesRankALivingMoveFirst) {
    const std::set<std::string> wanted = {"straight three", "bent three", "bulky five",
                                          "rabbity six",    "L-group",    "comb"};
    int seen = 0;
    for (const auto& s : vaktest::textbook_shapes()) {
        const std::string name = s.name.substr(0, s.name.find('/'));
        if (!wanted.count(name) || s.to_move != 1) continue;
        SCOPED_TRACE(name);
        ++seen;
        const auto ref = vakref::read({s.rows, 1, 0});
        ASSERT_TRUE(ref.complete);
        ASSERT_FALSE(ref.wins.empty());
        Node P = vaktest::loaded<M>(s.rows, 1);
        auto& e = P.e();
        ASSERT_EQ(e.line.defender_to_move, 1);
        tsucore::tsuchk(e);
        const M open = e.node.vald.tmask_open & ~e.line.cur_ply.excluded & e.geo.region_mask;
        ASSERT_NE(open, 0u);
        tsuctl::gamval1(e);
        const auto* pr = e.line.cand_priority[e.line.depth];
        int best = -1;
        for (int c : points(open))
            if (best < 0 || pr[c] > pr[best]) best = c;
        const int n = static_cast<int>(s.rows.size());
        const std::set<int> wins(ref.wins.begin(), ref.wins.end());
        EXPECT_TRUE(wins.count(e.geo.region_points[best]))
            << "first " << e.geo.region_points[best] << ", wins " << vaktest::moves_text(wins, n * n);
    }
    EXPECT_EQ(seen, 6);
}

// Checks run where the ordering calls the defender's evaluation.
std::function<void(tsuctl::environment&)> probe;
int probed = 0;

void probed_gamval1(tsuctl::environment& e) {
    tsuctl::gamval1(e);
    if (probe) {
        ++probed;
        probe(e);
    }
}

TEST(Gamval1_32, EveryOpenCandidateGetsAPositivePriorityAndNothingElseChanges) {
    probed = 0;
    int chains[3] = {0, 0, 0};
    probe = [&](tsuctl::environment& e) {
        const int d = e.line.depth;
        const vaktest::live_stack<M> stack(e);
        std::vector<std::int32_t> rows(&e.line.cand_priority[0][0],
                                       &e.line.cand_priority[0][0] + sizeof e.line.cand_priority / 4);
        std::int32_t* pr = e.line.cand_priority[d];
        for (int c = 0; c < width<M>::W; ++c) pr[c] = -7;
        tsuctl::gamval1(e);
        const M open = e.node.vald.tmask_open & ~e.line.cur_ply.excluded & e.geo.region_mask;
        for (int c = 0; c < width<M>::W; ++c) {
            if (tsucore::has(open, c)) EXPECT_GE(pr[c], 1) << c;
            else EXPECT_EQ(pr[c], -7) << c;
        }
        for (int k = 0; k < width<M>::ply_rows; ++k) {
            if (k == d) continue;
            for (int c = 0; c < width<M>::W; ++c) EXPECT_EQ(e.line.cand_priority[k][c], rows[k * width<M>::W + c]);
        }
        EXPECT_TRUE(vaktest::live_stack<M>(e) == stack);
        const int cc = e.node.case_code;
        EXPECT_TRUE(cc == 0 || cc == 1 || cc == 2 || cc == 8) << cc;
        tsuctl::g1_work w;
        tsuctl::gamval1_setup(e, w);
        tsuctl::gamval1_routes(e, w);
        tsuctl::gamval1_census(e, w);
        EXPECT_LE(w.slot_count, width<M>::W);
        // A trial that leaves a target string of two or more stones short of
        // two liberties is never examined and leaves the candidate mask.
        for (int c : points(w.open & e.node.vald.tried)) {
            const auto* tt = e.node.trial_map[c][kTarget];
            if (tt && tt->nstone >= 2 && tt->nlib < 2) {
                EXPECT_FALSE(w.examined & bit(c)) << c;
                EXPECT_FALSE(w.saved_mask & bit(c)) << c;
            }
        }
        ++chains[static_cast<int>(tsuctl::gamval1_choice(e, w))];
        for (int c = 0; c < width<M>::W; ++c) pr[c] = rows[d * width<M>::W + c];
    };
    tsuctl::order_evaluations().defender = &probed_gamval1;
    std::mt19937 rng(21);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    for (int k = 0; k < 60; ++k) {
        const auto tp = vaktest::random_tiny(rng, places[k % 3], 12, 18);
        for (const int to_move : {1, 2}) {
            Node P;
            if (!vaktest::try_open_root<M>(P, tp.rows, to_move)) continue;
            if (P.e().line.defender_to_move == 1) continue;  // the root itself was probed
            // Children of the attacker's first moves.
            for (int j = 0; j < 3 && P.e().line.cand_list[0][j] != width<M>::list_end; ++j) {
                Node C;
                if (!vaktest::try_open_root<M>(C, tp.rows, to_move)) break;
                try {
                    vaktest::descend(C.e(), P.e().line.cand_list[0][j]);
                } catch (const tsu_internal_error&) {
                    continue;
                }
            }
        }
    }
    tsuctl::order_evaluations() = {};
    probe = nullptr;
    EXPECT_GE(probed, 40);
    EXPECT_GT(chains[static_cast<int>(tsuctl::g1_chain::shape)], 0);
}

}  // namespace
