// Attacker-move analysis obchk of the 64-bit core on checked nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/obchk.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using tsucore::low;
using tsucore::points;
using tsuctb::bit;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kTarget = width<M>::target_index;

// The attacker evaluation's inputs of obchk: the extendable liberties
// (marked liberties, liberties of attacker strings with four or more, points
// whose trial string keeps three or more) and the attacker strings in atari
// next to an attacker ko point; the shared members cleared.
void evaluation_inputs(Obj& e) {
    vald_t<M>& v = e.node.vald;
    v.eval_moves2 = v.marked_libs[0];
    e.x64.ob.atari_ko_strs = 0;
    for (int i = 0; i < v.side_count[0]; ++i) {
        const b_gamt<M>* s = e.node.cur_strings[e.node.side_lists[0][i]];
        if (s->nlib > 3) v.eval_moves2 |= s->libs;
        if (s->nlib == 1 && (s->adjacent & v.kos_att)) e.x64.ob.atari_ko_strs |= s->string;
    }
    for (int p : points(v.quick_tested & ~v.eval_moves2)) {
        const b_gamt<M>* t = tsucore::trial_string(e, p, p);
        if (t && t->nlib > 2) v.eval_moves2 |= bit(p);
    }
    e.x64.ob.wall_union = v.enc_wall[0];
    e.x64.ob.links_union = v.enc_links[0];
    for (int p : points(v.tried)) {
        e.x64.ob.wall_union |= e.node.cand_eval[p].enc_wall;
        e.x64.ob.links_union |= e.node.cand_eval[p].enc_links;
    }
    e.x64.ob.wall_diag_strs = e.x64.ob.layer_stones = e.x64.ob.closing_moves = e.x64.ob.one_eye_moves =
        e.x64.ob.layer_def_union = 0;
    e.x64.ob.att_marks = e.x64.ob.att_marks_x = e.x64.ob.weak_join_marks = e.x64.ob.weak_nbr_moves =
        e.x64.ob.area_join_moves = 0;
    e.x64.ob.layer1_stones = v.enc_wall[0];
}

// Loads rows with the attacker to move and checks the root node; false when
// the node does not stay open.
bool open_node(Node& P, const Rows& rows) {
    if (!vaktest::try_open_root(P, rows, 2)) return false;
    evaluation_inputs(P.e());
    return true;
}

// Loads rows with the attacker to move and checks the root node.
Node checked(const Rows& rows) {
    Node P = vaktest::open_root<M>(rows, 2);
    evaluation_inputs(P.e());
    return P;
}

// A copy of the node's records with obchk's own fields of cand_eval cleared.
struct records {
    vald_t<M> vald;
    candval_t<M> cand[W];
    ply_record<M> ply;
    int gamt_count;
    const b_gamt<M>* top;
    b_gamt<M>* const* strings;

    explicit records(const Obj& e) {
        std::memcpy(&vald, &e.node.vald, sizeof vald);
        std::memcpy(cand, e.node.cand_eval, sizeof cand);
        std::memcpy(&ply, &e.line.cur_ply, sizeof ply);
        gamt_count = e.stack.gamt_count;
        top = e.stack.gamt_cur;
        strings = e.node.cur_strings;
        for (candval_t<M>& c : cand) {
            c.me_pts2 = c.ob_pts3 = c.ob_pts2 = c.me_pts = c.ob_mask = c.ob_pts = 0;
            c.me_best[0].points = c.me_best[0].border = c.me_best[0].corners = 0;
        }
        // The current position's record takes these from the node first.
        cand[W - 1].tgt_zone = cand[W - 1].cnn = cand[W - 1].cnn_cand = cand[W - 1].lib3 = 0;
    }
};

bool same(const records& a, const records& b) {
    return std::memcmp(&a.vald, &b.vald, sizeof a.vald) == 0 && std::memcmp(a.cand, b.cand, sizeof a.cand) == 0 &&
           std::memcmp(&a.ply, &b.ply, sizeof a.ply) == 0 && a.gamt_count == b.gamt_count && a.top == b.top &&
           a.strings == b.strings;
}

// The move stack: its records and string maps.
struct stack_copy {
    std::vector<unsigned char> gamt, maps, trial;
    explicit stack_copy(const Obj& e)
        : gamt(reinterpret_cast<const unsigned char*>(e.stack.gamt),
               reinterpret_cast<const unsigned char*>(e.stack.gamt) + sizeof e.stack.gamt),
          maps(reinterpret_cast<const unsigned char*>(e.stack.string_map),
               reinterpret_cast<const unsigned char*>(e.stack.string_map) + sizeof e.stack.string_map),
          trial(reinterpret_cast<const unsigned char*>(e.node.trial_gamt),
                reinterpret_cast<const unsigned char*>(e.node.trial_gamt) + sizeof e.node.trial_gamt) {}
    bool operator==(const stack_copy&) const = default;
};

// Two defender strings in atari: one runs out into open space, the other is
// caught in a ladder towards the edge.
const Rows kAtari = {"M.....T", "..X....", ".XO....", "..XX...", "....X..", "...XO..", "....X.."};

TEST(ObchkStrings, StringInAtariCapturableOnlyWithoutEscape) {
    Node P = checked(kAtari);
    Obj& e = P.e();
    const M caught = P.at(2, 2), runner = P.at(5, 4);
    ASSERT_TRUE(e.node.vald.atari & caught);
    ASSERT_TRUE(e.node.vald.atari & runner);
    // The ladder pre-check found no escape for the caught string only.
    ASSERT_TRUE(e.node.cand_eval[kCurrent].escape_strs & caught);
    ASSERT_FALSE(e.node.cand_eval[kCurrent].escape_strs & runner);
    ASSERT_FALSE(e.node.vald.node_excl &
                 (e.node.cur_strings[P.idx(2, 2)]->libs | e.node.cur_strings[P.idx(5, 4)]->libs));

    tsucore::obchk(e, kCurrent);
    const candval_t<M>& X = e.node.cand_eval[kCurrent];
    EXPECT_TRUE(X.me_pts2 & caught);
    EXPECT_FALSE(X.me_pts2 & runner);
    EXPECT_TRUE(X.ob_pts3 & caught);  // capturable and short of liberties at the node
    EXPECT_FALSE(X.ob_pts3 & runner);
    // No attacker string is weak here: every one lives.
    EXPECT_EQ(e.x64.ob.alive_att[kCurrent], e.node.vald.stone[0] | (e.stack.gamt_cur->stones[0] & ~e.geo.region_mask));
    // The node's values are copied into the current position's record first.
    EXPECT_EQ(X.tgt_zone, e.node.vald.tmask);
    EXPECT_EQ(X.cnn_cand, e.node.vald.cnn_cand[0]);
    EXPECT_EQ(X.lib3, e.node.vald.lib3);
}

TEST(ObchkStrings, TwoExcludedLibertiesMakeAStringCapturable) {
    // A two-liberty defender string that the two-liberty test does not give
    // to the attacker: it escapes along the open side.
    Node P = checked({"M.....T", ".......", ".......", "....X..", "...XO..", ".......", "......."});
    Obj& e = P.e();
    const int d = P.idx(4, 4);
    const b_gamt<M>* s = e.node.cur_strings[d];
    ASSERT_EQ(s->nlib, 2);
    tsucore::obchk(e, kCurrent);
    ASSERT_FALSE(e.node.cand_eval[kCurrent].me_pts2 & s->string);
    // Both liberties excluded by the node check: capturable without a test.
    e.node.vald.node_excl |= s->libs;
    tsucore::obchk(e, kCurrent);
    EXPECT_TRUE(e.node.cand_eval[kCurrent].me_pts2 & s->string);
    EXPECT_TRUE(e.node.cand_eval[kCurrent].ob_pts3 & s->string);
    // One of them excluded is not enough.
    e.node.vald.node_excl &= ~(s->libs & (~s->libs + 1));
    tsucore::obchk(e, kCurrent);
    EXPECT_FALSE(e.node.cand_eval[kCurrent].me_pts2 & s->string);
}

TEST(ObchkStrings, TwoLibertyStringInANetIsCapturable) {
    // A two-liberty defender stone inside attacker stones: every liberty is
    // one the attacker extends from, and no liberty opens onto two free
    // points. With c5 and c4 open as well the stone can run.
    struct net_case {
        const char* name;
        Rows rows;
        bool capturable;
    };
    const std::vector<net_case> cases = {
        {"closed net", {"XXXX...", "XO.X...", "X.XX...", "XXX....", ".......", "MM.OOO.", ".M.OT.."}, true},
        {"one point beyond a liberty",
         {"XXXX...", "XO.X...", "..XX...", "XXX....", ".......", "MM.OOO.", ".M.OT.."},
         true},
        {"two points beyond a liberty",
         {"XXXX...", "XO.X...", "...X...", "XXX....", ".......", "MM.OOO.", ".M.OT.."},
         false},
    };
    for (const net_case& c : cases) {
        SCOPED_TRACE(c.name);
        Node P = checked(c.rows);
        Obj& e = P.e();
        const b_gamt<M>* d = e.node.cur_strings[P.idx(1, 1)];
        ASSERT_EQ(d->nlib, 2);
        ASSERT_NE(d->libs & ~e.node.vald.node_excl, M{0});
        tsucore::obchk(e, kCurrent);
        EXPECT_EQ((e.node.cand_eval[kCurrent].me_pts2 & P.at(1, 1)) != 0, c.capturable);
        EXPECT_EQ((e.node.cand_eval[kCurrent].ob_pts3 & P.at(1, 1)) != 0, c.capturable);
    }
}

// The marked group's wall across the board: with a cut at d4 and solid.
const Rows kWallCut = {"XXX....", "X.X....", "XXX....", "MMM.XXX", ".......", ".OOOOO.", ".OT...."};
const Rows kWallSolid = {"XXX....", "X.X....", "XXX....", "MMMXXXX", ".......", ".OOOOO.", ".OT...."};
// A solid wall of one string: the marked stones in the middle, joined to
// attacker stones that reach both edges.
const Rows kWallJoined = {"XXX....", "X.X....", "XXX....", "XXMMMXX", ".......", ".OOOOO.", ".OT...."};

TEST(ObchkWalls, CutInTheWallIsAGapTheTargetReaches) {
    Node P = checked(kWallCut);
    Obj& e = P.e();
    const M cut = P.at(3, 3);
    const M result = tsucore::obchk(e, kCurrent);
    const candval_t<M>& X = e.node.cand_eval[kCurrent];
    // The wall stones hold the wall and the marked group.
    EXPECT_EQ(X.ob_pts2 & (X.enc_wall | e.node.vald.marked[0]), X.enc_wall | e.node.vald.marked[0]);
    // The cut is no gap of the enclosure reading; the pair of alive wall
    // strings makes it one.
    ASSERT_FALSE(X.enc_gaps & cut);
    EXPECT_TRUE(X.ob_mask & cut);
    EXPECT_EQ(X.ob_mask & X.enc_gaps, X.enc_gaps);
    // The target side reaches the cut, and the wall's inside stays held.
    EXPECT_TRUE(X.me_best[0].points & cut);
    EXPECT_TRUE(result & P.at(1, 1));
    EXPECT_FALSE(result & P.at(6, 4));
    EXPECT_EQ(e.x64.ob.layer_count, 1);
}

TEST(ObchkWalls, SolidWallHasNoGapAndKeepsTheTargetOut) {
    Node P = checked(kWallJoined);
    Obj& e = P.e();
    const M result = tsucore::obchk(e, kCurrent);
    const candval_t<M>& X = e.node.cand_eval[kCurrent];
    EXPECT_EQ(X.ob_mask, X.enc_gaps);
    M row3 = 0;
    for (int c = 0; c < 7; ++c) row3 |= P.at(3, c);
    EXPECT_EQ(X.ob_pts2 & row3, row3);
    EXPECT_FALSE(X.me_best[0].points & row3);
    // Everything above the wall is held.
    for (int r = 0; r < 3; ++r)
        for (int c = 0; c < 7; ++c) EXPECT_TRUE(result & P.at(r, c)) << r << "," << c;
}

// An attacker eye away from the marked group, and the marked wall below.
const Rows kEye = {"XXX.....", "X.X.....", "XXX.....", "........", "........", "MMMM.XXX", ".OOOOOO.", ".OT....."};

TEST(ObchkAreas, EnclosedAreaAndItsExtension) {
    Node P = checked(kEye);
    Obj& e = P.e();
    ASSERT_FALSE(e.node.vald.marked[0] & P.at(0, 0));  // the eye's string is no part of the marked group
    e.x64.ob.area_pts_at[kCurrent] = e.x64.ob.area_ext_at[kCurrent] = 0;
    tsucore::obchk(e, kCurrent);
    EXPECT_EQ(e.x64.ob.area_pts_at[kCurrent], P.at(1, 1));
    // The extension: the enclosing string, its liberties, the eye.
    const b_gamt<M>* ring = e.node.cur_strings[P.idx(0, 0)];
    EXPECT_EQ(e.x64.ob.area_ext_at[kCurrent], ring->string | ring->libs | P.at(1, 1));
    // One area only: no pair of areas shares stones.
    EXPECT_FALSE(e.x64.ob.area_join_moves & bit(kCurrent));
}

TEST(ObchkAreas, AttackerStonesInAtariOpenTheArea) {
    // The same eye whose enclosing string is in atari: it is no sound wall,
    // so nothing is enclosed.
    Node P = checked({"XXXO....", "X.XO....", "XXXO....", "OOO.....", "........", "MMMM.XXX", ".OOOOOO.", ".OT....."});
    Obj& e = P.e();
    ASSERT_EQ(e.node.cur_strings[P.idx(0, 0)]->nlib, 1);
    e.x64.ob.area_pts_at[kCurrent] = 0;
    tsucore::obchk(e, kCurrent);
    EXPECT_EQ(e.x64.ob.area_pts_at[kCurrent], M{0});
}

TEST(ObchkCurrent, NoCandidateMarksAndIsolatedPointsHeld) {
    for (const Rows& rows : {kAtari, kWallCut, kWallSolid, kEye}) {
        Node P = checked(rows);
        Obj& e = P.e();
        e.x64.ob.att_marks = e.x64.ob.weak_join_marks = 0;
        const M result = tsucore::obchk(e, kCurrent);
        EXPECT_EQ(e.x64.ob.att_marks, M{0});
        EXPECT_EQ(e.x64.ob.weak_join_marks, M{0});
        EXPECT_EQ(result & e.x64.ob.open_points, e.x64.ob.open_points);
        // Isolated points are empty points whose neighbours are empty.
        for (int p : points(e.x64.ob.open_points)) {
            EXPECT_TRUE(e.node.vald.empty & bit(p));
            EXPECT_EQ(e.geo.adj_mask[p] & ~e.node.vald.empty, M{0});
        }
        EXPECT_GE(e.x64.ob.layer_count_at[kCurrent], e.x64.ob.layer_count);
        EXPECT_EQ(e.node.cand_eval[kCurrent].me_best[0].border & e.node.cand_eval[kCurrent].me_best[0].corners, M{0});
        EXPECT_EQ(e.node.cand_eval[kCurrent].ob_pts &
                      ~(e.node.cand_eval[kCurrent].me_best[0].points | e.node.cand_eval[kCurrent].me_best[0].border |
                        e.node.cand_eval[kCurrent].me_best[0].corners),
                  M{0});
    }
}

TEST(ObchkRecords, MoveStackAndNodeRecordsUnchanged) {
    for (const Rows& rows : {kAtari, kWallCut, kWallSolid, kEye}) {
        Node P = checked(rows);
        Obj& e = P.e();
        const records before(e);
        const stack_copy stack(e);
        e.x64.ob.ob_result_cur = tsucore::obchk(e, kCurrent);
        e.x64.ob.open_target = e.node.vald.open_area[0] & e.node.vald.tmask & ~e.x64.ob.ob_result_cur;
        int tried = 0;
        for (int w : points(e.node.vald.tried)) {
            tsucore::obchk(e, w);
            ++tried;
            EXPECT_GE(e.x64.ob.layer_count_at[w], e.x64.ob.layer_count);
        }
        EXPECT_GT(tried, 0);
        EXPECT_TRUE(same(before, records(e)));
        EXPECT_TRUE(stack == stack_copy(e));
    }
}

TEST(ObchkRecords, UntriedCandidateReadsAndWritesNothing) {
    Node P = checked(kAtari);
    Obj& e = P.e();
    tsucore::obchk(e, kCurrent);
    const int w = P.idx(1, 2);  // an attacker stone: never a trial move
    ASSERT_FALSE(e.node.vald.tried & bit(w));
    // A stale record left in its slot must not be read.
    e.node.trial_map[w][w] = &e.node.trial_gamt[w][w];
    e.node.trial_gamt[w][w].string = bit(w);
    const std::size_t size = sizeof(Obj);
    std::vector<unsigned char> copy(reinterpret_cast<unsigned char*>(&e), reinterpret_cast<unsigned char*>(&e) + size);
    EXPECT_EQ(tsucore::obchk(e, w), M{0});
    EXPECT_EQ(std::memcmp(copy.data(), &e, size), 0);
}

TEST(ObchkRecords, InconsistenciesEndInAnOrderlyFailure) {
    Node P = checked(kAtari);
    Obj& e = P.e();
    for (int w : {-1, W, 1000}) {
        try {
            tsucore::obchk(e, w);
            ADD_FAILURE() << "index " << w << " accepted";
        } catch (const tsu_internal_error& x) {
            EXPECT_EQ(x.code(), tsucore::kObBadIndex);
        }
    }
    // A tried move whose trial record is missing.
    const int w = low(e.node.vald.tried);
    ASSERT_GE(w, 0);
    e.node.trial_map[w][w] = nullptr;
    try {
        tsucore::obchk(e, w);
        ADD_FAILURE() << "missing record accepted";
    } catch (const tsu_internal_error& x) {
        EXPECT_EQ(x.code(), tsucore::kObNoPosition);
    }
    // Through an entry guard the failure is a status.
    const ::tsume_rs* rs = tsucore::tsu_guard(e, [&]() -> ::tsume_rs* {
        tsucore::obchk(e, w);
        return &e.report.tsume_rs;
    });
    EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
}

}  // namespace
namespace {

// The attacker evaluation's set-up values obchk reads for candidates.
void candidate_inputs(Obj& e) {
    e.x64.ob.ob_result_cur = tsucore::obchk(e, kCurrent);
    e.x64.ob.open_target = e.node.vald.open_area[0] & e.node.vald.tmask & ~e.x64.ob.ob_result_cur;
}

// Straight three in the corner: the attacker's stone on the vital point
// leaves one area of three points whose shape is one eye.
const Rows kStraightThree = {"MT...OM#", "MOOOOOM#", "MMMMMMM#", "########",
                             "########", "########", "########", "########"};

TEST(ObchkAreas, VerdictOfTheAreaLeftByTheMove) {
    Node P = checked(kStraightThree);
    Obj& e = P.e();
    const int w = P.idx(0, 3);
    ASSERT_TRUE(e.node.vald.tried & bit(w));
    candidate_inputs(e);
    struct row {
        int target, count;
        bool zero, one, few;
    };
    // One area after the move (the shape lookup says one eye: verdict 0).
    for (const row& r : {row{1, 1, true, false, false}, row{2, 1, true, false, false}, row{0, 1, false, false, false},
                         row{1, 2, true, false, true}}) {
        e.x64.ob.closing_moves = e.x64.ob.one_eye_moves = e.x64.ob.few_area_moves = 0;
        e.x64.ob.area_target = r.target;
        e.x64.ob.area_count = r.count;
        tsucore::obchk(e, w);
        EXPECT_EQ((e.x64.ob.closing_moves & bit(w)) != 0, r.zero) << r.target << " " << r.count;
        EXPECT_EQ((e.x64.ob.one_eye_moves & bit(w)) != 0, r.one) << r.target << " " << r.count;
        EXPECT_EQ((e.x64.ob.few_area_moves & bit(w)) != 0, r.few) << r.target << " " << r.count;
    }
}

TEST(ObchkAreas, NothingLeftOpenGivesVerdictZero) {
    // Straight two: after the attacker's move the whole eye space is held.
    Node P = checked({"MT..OM##", "MOOOOM##", "MMMMMM##", "########", "########", "########", "########", "########"});
    Obj& e = P.e();
    candidate_inputs(e);
    int seen = 0;
    for (int w : points(e.node.vald.tried)) {
        e.x64.ob.closing_moves = e.x64.ob.few_area_moves = 0;
        e.x64.ob.area_target = 1;
        e.x64.ob.area_count = 1;
        const M result = tsucore::obchk(e, w);
        if ((e.geo.region_mask & ~(result | e.node.trial_gamt[w][w].stones[1])) != 0) continue;
        ++seen;
        EXPECT_TRUE(e.x64.ob.closing_moves & bit(w));
        EXPECT_TRUE(e.x64.ob.few_area_moves & bit(w));  // no area left, fewer than the node's one
    }
    EXPECT_GT(seen, 0);
}

// The attacker's stone (3,0) took a ko and is in atari at the ko point
// (4,0), caught in the node's ladder reading. The trial capture at (2,1)
// takes the defender stone (3,1): the lone stone has the captured point
// beside the ko point as liberties and, though weak, lives as the ko taker.
TEST(ObchkStrings, KoTakerLivesThoughWeak) {
    Node P = checked({".X.XTM#", ".O..OM#", "O.OOOM#", "XOMMMM#", ".MM####", "MM#####", "#######"});
    Obj& e = P.e();
    const int w = P.idx(2, 1);
    const M taker = P.at(3, 0);
    ASSERT_TRUE(e.node.vald.tried & bit(w));
    ASSERT_TRUE(e.node.vald.atari & taker);
    ASSERT_TRUE(e.node.vald.ladder_strings & taker);
    ASSERT_TRUE(e.node.vald.kos_att & P.at(4, 0));
    const b_gamt<M>* t = tsucore::trial_string(e, w, P.idx(3, 0));
    ASSERT_NE(t, nullptr);
    ASSERT_EQ(t->nstone, 1);
    ASSERT_EQ(t->libs, P.cells({{3, 1}, {4, 0}}));
    ASSERT_EQ(tsucore::trial_string(e, w, w)->captured, P.at(3, 1));
    candidate_inputs(e);
    tsucore::obchk(e, w);
    EXPECT_TRUE(e.x64.ob.alive_att[w] & taker);
}

TEST(ObchkMarks, MarksOfMovesTouchingOuterLayersDropWithoutTheFlag) {
    Node P = checked({"MO..TM#", "MO.OOM#", "MMO..M#", "#MM.MM#", "##MMM##", "#######", "#######"});
    Obj& e = P.e();
    candidate_inputs(e);
    int marked = 0;
    for (int w : points(e.node.vald.tried)) {
        e.x64.ob.att_marks = 0;
        e.x64.ob.att_marks_x = bit(w) | bit(tsucore::obchk_t::keep_outer_marks);  // the flag keeps marks
        tsucore::obchk(e, w);
        if (!(e.x64.ob.att_marks & bit(w))) continue;
        ++marked;
        // Marks accumulate over the calls of a node.
        e.x64.ob.att_marks = bit(kTarget) | bit(w);
        e.x64.ob.att_marks_x = 0;
        tsucore::obchk(e, w);
        EXPECT_EQ(e.x64.ob.att_marks, bit(kTarget) | bit(w));
        // Without the flag a move in att_marks_x loses its mark again.
        e.x64.ob.att_marks = 0;
        e.x64.ob.att_marks_x = bit(w);
        tsucore::obchk(e, w);
        EXPECT_FALSE(e.x64.ob.att_marks & bit(w));
    }
    EXPECT_GT(marked, 0);
}

TEST(ObchkRecords, RandomNodesKeepRecordsAndTheResultsRules) {
    std::mt19937 rng(2026);
    int nodes = 0;
    for (int n = 0; n < 240; ++n) {
        const auto tp = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(n % 3), 12);
        Node P;
        if (!open_node(P, tp.rows)) continue;
        ++nodes;
        SCOPED_TRACE(vaktest::board_text(tp.rows));
        Obj& e = P.e();
        const records before(e);
        const stack_copy stack(e);
        candidate_inputs(e);
        EXPECT_EQ(e.x64.ob.ob_result_cur & e.x64.ob.open_points, e.x64.ob.open_points);
        for (int w : points(e.node.vald.tried)) {
            const M result = tsucore::obchk(e, w);
            const candval_t<M>& X = e.node.cand_eval[w];
            EXPECT_EQ(X.me_best[0].corners & X.me_best[0].border, M{0});
            EXPECT_EQ(X.ob_pts & ~(X.me_best[0].points | X.me_best[0].border | X.me_best[0].corners), M{0});
            // The wall stones and the group are held; what the target
            // side does not reach is held.
            EXPECT_EQ(X.ob_pts2 & (X.enc_wall | X.group), X.enc_wall | X.group);
            EXPECT_EQ(e.geo.region_mask & ~X.me_best[0].points & ~result, M{0});
            EXPECT_EQ(X.me_pts2 & ~e.node.trial_gamt[w][w].stones[1], M{0});  // defender stones only
            EXPECT_EQ(e.x64.ob.area_pts_at[w] & ~e.geo.region_mask, M{0});
            EXPECT_GE(e.x64.ob.layer_count_at[w], e.x64.ob.layer_count);
            EXPECT_LT(e.x64.ob.layer_count, W);
        }
        EXPECT_TRUE(same(before, records(e)));
        EXPECT_TRUE(stack == stack_copy(e));
    }
    EXPECT_GT(nodes, 40);
}

}  // namespace
