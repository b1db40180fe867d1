// Ladder and safety pre-check of the 64-bit core on loaded problems, each run
// through the node analyses that come before it: laddered strings and their
// first moves, defender cuts read or inherited, lost moves handed to the next
// ply, own-eye self-ataris, strings in atari without escape, rescues, the last
// ply, orderly failure, untried candidates' stale records, and random nodes
// that must keep the move stack and every field the pre-check does not own.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/precheck.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/escape.h"
#include "solver_core/reading/lichk.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/lifearea.h"
#include "solver_core/reading/quick.h"
#include "solver_core/reading/shichk.h"
#include "solver_core/reading/tmask.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using tsucore::cnt;
using tsucore::points;
using tsuctb::bit;
using vaktest::loaded;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kPass = width<M>::pass_index;

// The node check's work that comes before the pre-check, for the node at
// e.depth: ply record, census, life test, escape test, target masks, life
// area, candidate exclusions and the quick test of every candidate (without
// the repetition test, the memo probes and the candidate filters). False when
// the node does not stay open.
bool before_precheck(Obj& e, int goal_side) {
    constexpr int TGT = width<M>::target_index;
    ply_record<M>& cp = e.line.cur_ply;
    vald_t<M>& v = e.node.vald;
    cp = ply_record<M>{};
    cp.reply_def = cp.reply_att = -1;
    e.line.base_quick_wins = e.line.base_quick_losses = 0;
    tsucore::gamvalp(e);
    const int stm = e.line.defender_to_move;
    const b_gamt<M>* top = e.stack.gamt_cur;
    cp.state = 1;
    cp.kos[0] = v.kos_def;
    cp.kos[1] = v.kos_att;
    cp.prev_ko = cp.ko_point = kPass;
    cp.refut_keep = -1;
    cp.excluded = top->stones[0] | top->stones[1] |
                  (stm == 0 ? e.node.cand_eval[kCurrent].eyes_def : e.node.cand_eval[kCurrent].eyes_att) |
                  e.problem.all_excluded;
    cp.goal_side = goal_side;
    if (e.line.depth == 0) cp.excluded |= e.problem.root_excluded;
    tsucore::iki(e);
    tsucore::escchk(e);
    tsucore::tmskset(e);
    const int x = tsucore::iki_s(e);
    if (e.line.depth > e.line.base_depth && x != 0) return false;
    tsucore::ikiarchk(e);
    cp.excluded |= ~(stm ? v.tmask_open : v.tmask);
    if (v.empty & v.esc_pts) cp.excluded |= v.esc_pts;
    const b_gamt<M>* tgt = e.node.cur_strings[TGT];
    for (int i = 0; i < width<M>::region_max && e.geo.region_points[i] >= 0; ++i) {
        if (cp.excluded & bit(i)) continue;
        if (tsucore::b_gamchk(e.stack, e.geo, i, stm) < 0) {
            cp.excluded |= bit(i);
            continue;
        }
        const b_gamt<M>* t = e.stack.gamt_cur;
        int q = 0;
        if (stm == 1) {
            int c;
            if (t->string & bit(TGT)) c = cnt(t->adjacent & t->empty);
            else if (tgt && (t->captured & tgt->adjacent)) c = cnt(tgt->adjacent & t->empty);
            else c = tgt ? tgt->nlib : W;
            if (c < 3 && tsucore::b_shichk(e, TGT, 1, 1) != 0) {
                e.line.base_quick_losses |= bit(i);
                tsucore::b_gambwd(e.stack);
                continue;
            }
            q = tsucore::lichk(e, i);
        } else {
            if (t->captured & (e.line.goal_now | bit(TGT))) {
                tsucore::b_gambwd(e.stack);
                return false;
            }
            q = tsucore::sichk(e, i);
        }
        v.quick_tested |= bit(i);
        tsucore::b_gambwd(e.stack);
        if (e.line.depth > e.line.base_depth && q != 0) {
            if (q != 1) return false;
            e.line.base_quick_losses |= bit(i);
        } else if (q == 1) {
            e.line.base_quick_losses |= bit(i);
        }
    }
    cp.excluded |= e.line.base_quick_losses;
    return true;
}

// Records of the move stack at entry: level, top, the top's string map row
// and every record up to the top.
struct stack_snapshot {
    int level = 0;
    const b_gamt<M>* top = nullptr;
    std::vector<b_gamt<M>*> row;
    std::vector<b_gamt<M>> records;

    explicit stack_snapshot(const Obj& e)
        : level(e.stack.gamt_count),
          top(e.stack.gamt_cur),
          row(e.stack.string_map[e.stack.gamt_count], e.stack.string_map[e.stack.gamt_count] + W),
          records(&e.stack.gamt[0], static_cast<const b_gamt<M>*>(e.stack.gamt_cur) + 1) {}
    bool same(const Obj& e) const {
        if (e.stack.gamt_count != level || e.stack.gamt_cur != top) return false;
        if (!std::equal(row.begin(), row.end(), e.stack.string_map[e.stack.gamt_count])) return false;
        return std::memcmp(records.data(), e.stack.gamt, records.size() * sizeof(b_gamt<M>)) == 0;
    }
    // The same but for the census fields (repr, nlib, libs) a node rewrites.
    bool same_position(const Obj& e) const {
        if (e.stack.gamt_count != level || e.stack.gamt_cur != top) return false;
        if (!std::equal(row.begin(), row.end(), e.stack.string_map[e.stack.gamt_count])) return false;
        for (std::size_t k = 0; k < records.size(); ++k) {
            const b_gamt<M>& a = records[k];
            const b_gamt<M>& b = e.stack.gamt[k];
            if (a.point != b.point || a.side != b.side || a.ncapt != b.ncapt || a.kou != b.kou ||
                a.nstone != b.nstone || a.stones[0] != b.stones[0] || a.stones[1] != b.stones[1] ||
                a.empty != b.empty || a.captured != b.captured || a.string != b.string || a.adjacent != b.adjacent ||
                a.ring2 != b.ring2)
                return false;
        }
        return true;
    }
};

// The ply record the sequencer leaves for the child, then a move of the side
// to move (r < 0: a pass) and the child's depth and sides.
void descend(Obj& e, int point_index) {
    e.line.plies[e.line.depth] = e.line.cur_ply;
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, point_index, e.line.defender_to_move), 0);
    e.line.move_seq[e.line.depth] = point_index == kPass ? -1 : e.geo.region_points[point_index];
    ++e.line.depth;
    std::swap(e.line.defender_to_move, e.line.attacker_to_move);
}

// Runs the analyses and the pre-check on the node at e.depth.
void precheck_node(Obj& e, int goal_side) {
    ASSERT_TRUE(before_precheck(e, goal_side));
    tsucore::tsuchk_s(e);
}

// Attacker stone on the top edge with two liberties, chased along the edge by
// the defender.
const Rows kEdgeLadder = {
    "..OX..M", "....O.M", ".......", "TTT....", "XXX....", ".......", "MMMMMMM",
};
// The same with attacker stones that meet either chase.
const Rows kEdgeLadderBroken = {
    "..OX.XM", "....O.M", ".X.....", "TTT....", "XXX....", ".......", "MMMMMMM",
};

// A laddered string is marked with its stones, its record keeps the chaser's
// first moves, and each first move's record names the string; a string that
// gets away is not marked.
TEST(Precheck, LadderedStringsAndFirstMoves) {
    {
        Node P = loaded<M>(kEdgeLadder, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        const int s = P.idx(0, 3);
        EXPECT_TRUE(e.node.vald.ladder_strings & P.at(0, 3));
        const candval_t<M>& R = e.node.cand_eval[e.node.cur_strings[s]->repr];
        EXPECT_TRUE(R.ladder_pts & P.at(1, 3));
        EXPECT_EQ(R.ladder_pts & ~e.node.vald.empty, 0u);
        for (int q : points(R.ladder_pts)) EXPECT_TRUE(e.node.cand_eval[q].ladder_strs & P.at(0, 3));
        // The defender's own two-liberty stones are read too; the target's
        // string with three liberties is not.
        EXPECT_FALSE(e.node.vald.ladder_strings & bit(width<M>::target_index));
    }
    {
        Node P = loaded<M>(kEdgeLadderBroken, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_FALSE(e.node.vald.ladder_strings & P.at(0, 3));
        EXPECT_EQ(e.node.cand_eval[P.idx(0, 3)].ladder_pts, 0u);
        EXPECT_FALSE(e.node.cand_eval[P.idx(1, 3)].ladder_strs & P.at(0, 3));
    }
}

// Two attacker strings with the shared liberty (1,3) between them; a
// defender stone cutting there is chased to the edge.
const Rows kCut = {
    "M......", "..X.X..", "..X.X..", ".......", ".......", "OOO....", "TTO...M",
};
// A defender stone above the cut: cutting there joins it with three liberties.
const Rows kCutJoins = {
    "M..O...", "..X.X..", "..X.X..", ".......", ".......", "OOO....", "TTO...M",
};

// With the defender to move at the root every candidate cut is read: a cut
// that the ladder catches is bad and joins the attacker's connection
// candidates; a cut that gets away is not.
TEST(Precheck, DefenderCutsReadAtTheRoot) {
    {
        Node P = loaded<M>(kCut, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        ASSERT_TRUE(e.node.vald.shared_libs[0] & P.at(1, 3));
        EXPECT_TRUE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
        EXPECT_TRUE(e.node.vald.cnn_cand[0] & P.at(1, 3));
        EXPECT_EQ(e.node.cand_eval[kCurrent].bad_moves & ~e.node.vald.shared_libs[0], 0u);
    }
    {
        Node P = loaded<M>(kCutJoins, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        ASSERT_TRUE(e.node.vald.shared_libs[0] & P.at(1, 3));
        EXPECT_FALSE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
    }
}

// With the attacker to move at the root no cut is read: the root entry of
// ladder_dead (the defender's losing moves found by the load) decides alone.
TEST(Precheck, AttackerToMoveAtTheRootTakesCutsFromTheRootEntry) {
    {
        Node P = loaded<M>(kCut, 2);
        Obj& e = P.e();
        ASSERT_TRUE(e.line.ladder_dead[0] & P.at(1, 3));
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_TRUE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
    }
    {
        Node P = loaded<M>(kCut, 2);
        Obj& e = P.e();
        e.line.ladder_dead[0] &= ~P.at(1, 3);
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_FALSE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
    }
    {
        Node P = loaded<M>(kCutJoins, 2);
        Obj& e = P.e();
        ASSERT_FALSE(e.line.ladder_dead[0] & P.at(1, 3));
        e.line.ladder_dead[0] |= P.at(1, 3);
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_TRUE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
    }
}

// A defender move whose new stone the ladder catches is lost and goes into
// the next ply's entry of ladder_dead; a move into open space does not.
// Below, with the attacker to move after a defender pass, that entry marks
// the cut bad without a reading; after a defender stone next to the cut the
// cut is read again in the new position, where it gets away.
TEST(Precheck, LostMovesReachTheNextPly) {
    Node P = loaded<M>(kCut, 1);
    Obj& e = P.e();
    precheck_node(e, e.line.attacker_to_move);
    const M lost = e.node.vald.ladder_strings2;
    EXPECT_TRUE(lost & P.at(1, 3));
    EXPECT_FALSE(lost & P.at(3, 3));
    EXPECT_EQ(e.line.ladder_dead[1], lost);
    EXPECT_EQ(e.line.ply_lib2[0], e.node.vald.lib2);
    const int goal = e.line.cur_ply.goal_side;
    const ply_record<M> root = e.line.cur_ply;
    const stack_snapshot at_root(e);

    // After a pass the whole entry stands.
    descend(e, kPass);
    precheck_node(e, goal);
    EXPECT_TRUE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));

    // The same without the entry: nothing marks the cut, nothing reads it.
    tsucore::b_gambwd(e.stack);
    e.line.depth = 0;
    std::swap(e.line.defender_to_move, e.line.attacker_to_move);
    e.line.cur_ply = root;
    ASSERT_TRUE(at_root.same(e));
    e.line.ladder_dead[1] = lost & ~P.at(1, 3);
    descend(e, kPass);
    precheck_node(e, goal);
    EXPECT_FALSE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));

    // A defender stone above the cut: the cut is next to the last move, read
    // again, and joins that stone.
    tsucore::b_gambwd(e.stack);
    e.line.depth = 0;
    std::swap(e.line.defender_to_move, e.line.attacker_to_move);
    e.line.cur_ply = root;
    e.line.ladder_dead[1] = lost;
    descend(e, P.idx(0, 3));
    precheck_node(e, goal);
    EXPECT_FALSE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
}

// Defender stones around the eye (1,2); the defender's move at (3,2) makes a
// two-stone string whose only liberty is that eye.
const Rows kOwnEye = {
    "..O...M", ".O.O..M", ".XOX..M", ".X.X..M", ".XXX..M", "TT....M", ".T....M",
};
// The same without the stone above the eye: the liberty is no eye.
const Rows kNoEye = {
    "......M", ".O.O..M", ".XOX..M", ".X.X..M", ".XXX..M", "TT....M", ".T....M",
};

// A two-stone self-atari into an own eye that no enemy stone touches is
// marked in self_ladder and leaves the candidates; without the eye it is only
// a lost move.
TEST(Precheck, TwoStoneSelfAtariIntoOwnEye) {
    {
        Node P = loaded<M>(kOwnEye, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_TRUE(e.line.cur_ply.self_ladder & P.at(3, 2));
        EXPECT_TRUE(e.line.cur_ply.excluded & P.at(3, 2));
        EXPECT_TRUE(e.node.vald.ladder_strings2 & P.at(3, 2));
    }
    {
        Node P = loaded<M>(kNoEye, 1);
        Obj& e = P.e();
        ASSERT_TRUE(before_precheck(e, e.line.attacker_to_move));
        ASSERT_FALSE(e.line.cur_ply.excluded & P.at(3, 2));
        tsucore::tsuchk_s(e);
        EXPECT_FALSE(e.line.cur_ply.self_ladder & P.at(3, 2));
        EXPECT_FALSE(e.line.cur_ply.excluded & P.at(3, 2));
        EXPECT_TRUE(e.node.vald.ladder_strings2 & P.at(3, 2));
    }
}

// A defender stone in atari at (1,3) that runs out at (2,3), and the same with
// an attacker stone at (3,3) that makes the run a ladder.
const Rows kRuns = {
    "M..X...", "..XOX..", ".......", ".......", ".......", "OOO....", "TTO...M",
};
const Rows kRunCaught = {
    "M..X...", "..XOX..", ".......", "...X...", ".......", "OOO....", "TTO...M",
};

// With the attacker to move a laddered defender string in atari that cannot
// run is marked in the current position's escape_strs; one that runs is not.
// After an attacker move that blocks the run, that move's record marks it.
TEST(Precheck, DefenderStringsInAtariWithoutEscape) {
    {
        Node P = loaded<M>(kRuns, 2);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_TRUE(e.node.vald.ladder_strings & P.at(1, 3));
        EXPECT_FALSE(e.node.cand_eval[kCurrent].escape_strs & P.at(1, 3));
        const int x = P.idx(3, 3);
        ASSERT_TRUE(e.node.vald.tried & bit(x));
        EXPECT_TRUE(e.node.cand_eval[x].escape_strs & P.at(1, 3));
        EXPECT_FALSE(e.node.cand_eval[P.idx(4, 5)].escape_strs & P.at(1, 3));
    }
    {
        Node P = loaded<M>(kRunCaught, 2);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_TRUE(e.node.cand_eval[kCurrent].escape_strs & P.at(1, 3));
    }
    {
        // The defender to move: no escape reading.
        Node P = loaded<M>(kRunCaught, 1);
        Obj& e = P.e();
        precheck_node(e, e.line.attacker_to_move);
        EXPECT_EQ(e.node.cand_eval[kCurrent].escape_strs, 0u);
    }
}

// The attacker's (1,1) joins the stones above it but leaves the cut (2,1)
// between the new string and the short wall stone (2,0); a defender stone
// there keeps two liberties. The move is marked in self_ladder without being
// lost.
const Rows kLeavesCut = {
    ".XXOX.", "O.O.XX", "X.....", "..XX.X", "X...T.", "MMMMMM",
};

TEST(Precheck, MoveThatLeavesAUsableCut) {
    Node P = loaded<M>(kLeavesCut, 2);
    Obj& e = P.e();
    ASSERT_TRUE(before_precheck(e, e.line.attacker_to_move));
    const int x = P.idx(1, 1), y = P.idx(2, 1);
    ASSERT_FALSE(e.line.cur_ply.excluded & bit(x));
    ASSERT_TRUE(e.node.cand_eval[x].enc_wall_ext & P.at(2, 0));
    ASSERT_FALSE(e.node.cand_eval[x].enc_wall_ext & bit(x));
    // The cut itself: after (1,1) a defender stone on (2,1) has two liberties.
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, x, 0), 0);
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, y, 1), 0);
    EXPECT_EQ(cnt(e.stack.gamt_cur->adjacent & e.stack.gamt_cur->empty), 2);
    tsucore::b_gambwd(e.stack);
    tsucore::b_gambwd(e.stack);
    tsucore::tsuchk_s(e);
    EXPECT_TRUE(e.line.cur_ply.self_ladder & bit(x));
    EXPECT_FALSE(e.node.vald.ladder_strings2 & bit(x));
    EXPECT_FALSE(e.line.cur_ply.excluded & bit(x));
}

// A laddered attacker string with the attacker to move: extending out of the
// chase rescues it, playing far away does not.
TEST(Precheck, RescuesOfALadderedString) {
    Node P = loaded<M>(kEdgeLadder, 2);
    Obj& e = P.e();
    precheck_node(e, e.line.attacker_to_move);
    const int s = e.node.cur_strings[P.idx(0, 3)]->repr;
    ASSERT_NE(e.node.cand_eval[s].ladder_pts, 0u);
    const M hits = e.node.cand_eval[s].ladder_hits;
    EXPECT_TRUE(hits & P.at(1, 3));
    EXPECT_TRUE(hits & P.at(0, 4));  // runs to the marked string
    EXPECT_FALSE(hits & P.at(5, 5));
    EXPECT_FALSE(hits & P.at(2, 5));
}

// At the last ply there is no next entry of ladder_dead: the node's lost moves
// are found but stored nowhere, and the entry of the ply itself and the array
// behind it stay as they were.
TEST(Precheck, NothingWrittenPastTheLastPly) {
    constexpr int PLY = width<M>::ply_rows;
    Node P = loaded<M>(kCut, 2);
    Obj& e = P.e();
    while (e.line.depth < PLY - 1) descend(e, kPass);
    ASSERT_EQ(e.line.defender_to_move, 1);
    const M mine = M{0x5a5a5a5a5a5a5a5aull}, next = M{0x0123456789abcdefull};
    e.line.ladder_dead[PLY - 1] = mine;
    e.line.ply_lib2[0] = next;
    ASSERT_TRUE(before_precheck(e, e.line.attacker_to_move));
    const stack_snapshot before(e);
    tsucore::tsuchk_s(e);
    EXPECT_TRUE(before.same(e));
    EXPECT_NE(e.node.vald.ladder_strings2, 0u);
    EXPECT_TRUE(e.node.vald.ladder_strings2 & P.at(1, 3));
    EXPECT_EQ(e.line.ladder_dead[PLY - 1], mine);
    EXPECT_EQ(e.line.ply_lib2[0], next);
    EXPECT_EQ(e.line.ply_lib2[PLY - 1], e.node.vald.lib2);
}

// The real node check ends an open node with the pre-check.
TEST(Precheck, RunByTheNodeCheck) {
    Node P = loaded<M>(kCut, 1);
    Obj& e = P.e();
    const stack_snapshot before(e);
    EXPECT_EQ(tsucore::tsuchk(e), -1);
    ASSERT_EQ(e.line.cur_ply.state, 1);
    EXPECT_TRUE(before.same_position(e));
    EXPECT_TRUE(e.node.vald.ladder_strings2 & P.at(1, 3));
    EXPECT_EQ(e.line.ladder_dead[1], e.node.vald.ladder_strings2);
    EXPECT_EQ(e.line.ply_lib2[0], e.node.vald.lib2);
    EXPECT_TRUE(e.node.cand_eval[kCurrent].bad_moves & P.at(1, 3));
}

// A candidate left open that cannot be played is an inconsistency: the
// operation ends with an internal error and the stack as it was.
TEST(Precheck, UnplayableCandidateFailsInOrder) {
    Node P = loaded<M>(kCut, 1);
    Obj& e = P.e();
    ASSERT_TRUE(before_precheck(e, e.line.attacker_to_move));
    e.line.cur_ply.excluded &= ~P.at(1, 2);  // an attacker stone
    const stack_snapshot before(e);
    EXPECT_THROW(tsucore::tsuchk_s(e), tsu_internal_error);
    EXPECT_EQ(e.report.internal_error, 1);
    EXPECT_TRUE(before.same(e));
}

// Outputs of the pre-check that the comparisons look at.
struct outputs {
    M ladder_strings, ladder_strings2, cnn[2], cnn_cand[2], self_ladder, excluded, dead_next, lib2_here;
    M pts[W], strs[W], hits[W], bad[W], esc[W], rcnn[W], rcand[W];
    bool operator==(const outputs&) const = default;
};
outputs read_outputs(const Obj& e, int skip_links) {
    outputs o{};
    const vald_t<M>& v = e.node.vald;
    o.ladder_strings = v.ladder_strings;
    o.ladder_strings2 = v.ladder_strings2;
    for (int s = 0; s < 2; ++s) o.cnn[s] = v.cnn[s], o.cnn_cand[s] = v.cnn_cand[s];
    o.self_ladder = e.line.cur_ply.self_ladder;
    o.excluded = e.line.cur_ply.excluded;
    o.dead_next = e.line.ladder_dead[e.line.depth + 1];
    o.lib2_here = e.line.ply_lib2[e.line.depth];
    for (int i = 0; i < W; ++i) {
        const candval_t<M>& R = e.node.cand_eval[i];
        o.pts[i] = R.ladder_pts, o.strs[i] = R.ladder_strs, o.hits[i] = R.ladder_hits;
        o.bad[i] = R.bad_moves, o.esc[i] = R.escape_strs;
        if (i != skip_links) o.rcnn[i] = R.cnn, o.rcand[i] = R.cnn_cand;
    }
    return o;
}

// A candidate without a trial census at this node: whatever an earlier node
// left in its trial records and its evaluation record is never read. Every
// candidate of a few nodes is taken out of `tried` in turn, once with clean
// records and once with garbage in them; the results must agree.
TEST(Precheck, UntriedRecordsAreNotRead) {
    const std::vector<std::pair<const Rows*, int>> nodes = {{&kCut, 1},        {&kCut, 2},  {&kEdgeLadder, 1},
                                                            {&kEdgeLadder, 2}, {&kRuns, 2}, {&kOwnEye, 1}};
    int compared = 0;
    for (const auto& [rows, to_move] : nodes) {
        Node base = loaded<M>(*rows, to_move);
        ASSERT_TRUE(before_precheck(base.e(), base.e().line.attacker_to_move));
        const M tried = base.e().node.vald.tried;
        for (int x : points(tried)) {
            outputs clean{}, dirty{};
            for (int pass = 0; pass < 2; ++pass) {
                Node P = loaded<M>(*rows, to_move);
                Obj& e = P.e();
                ASSERT_TRUE(before_precheck(e, e.line.attacker_to_move));
                e.node.vald.tried &= ~bit(x);
                if (pass == 1) {
                    candval_t<M>& R = e.node.cand_eval[x];
                    const M all = ~M{0};
                    R.side_reps[0] = R.side_reps[1] = e.geo.region_mask;
                    R.atari = R.lib2 = R.lib3 = R.shared_libs = R.touch = all;
                    R.enc_wall = R.enc_wall_ext = R.enc_area = R.enc_reach = all;
                    R.eyes_att = R.eyes_def = R.kos_att = R.kos_def = all;
                    R.cnn = R.cnn_cand = all;
                    for (int p = 0; p < W; ++p) {
                        b_gamt<M>& g = e.node.trial_gamt[x][p];
                        g.nlib = p % 4;
                        g.nstone = 1 + p % 3;
                        g.ncapt = p % 3;
                        g.libs = g.adjacent = g.string = g.captured = g.ring2 = all >> (p % 7);
                        g.empty = all;
                        e.node.trial_map[x][p] = &e.node.trial_gamt[x][(p * 7) % W];
                    }
                }
                const stack_snapshot before(e);
                tsucore::tsuchk_s(e);
                ASSERT_TRUE(before.same(e));
                (pass == 0 ? clean : dirty) = read_outputs(e, x);
            }
            EXPECT_TRUE(clean == dirty) << "stale record of candidate " << x << " was read";
            ++compared;
        }
    }
    EXPECT_GT(compared, 40);
}

// Random positions, some after a few random moves: the pre-check leaves the
// move stack, the trial records and every field it does not own as it found
// them, and its results keep their shapes.
TEST(Precheck, RandomNodesKeepStackAndRecords) {
    std::mt19937 rng(20261216);
    int nodes = 0, lost = 0, bad = 0, laddered = 0;
    for (int round = 0; round < 400 && nodes < 150; ++round) {
        const int n = 6 + static_cast<int>(rng() % 2);
        Rows rows(n, std::string(n, '.'));
        rows[n - 1] = std::string(n, 'M');
        for (int r = 0; r < n - 1; ++r)
            for (int c = 0; c < n; ++c) {
                const int k = static_cast<int>(rng() % 10);
                rows[r][c] = k < 2 ? 'X' : k < 4 ? 'O' : '.';
            }
        rows[n - 2][rng() % n] = 'T';
        Node P;
        if (P.load(rows, 1 + static_cast<int>(rng() % 2), vaktest::node_budget) != TSU_RUNNING) continue;
        Obj& e = P.e();
        // A few random moves of alternating sides.
        const int moves = static_cast<int>(rng() % 5);
        bool ok = true;
        for (int k = 0; k < moves && ok; ++k) {
            const M empty = e.stack.gamt_cur->empty & e.geo.region_mask;
            std::vector<int> pts;
            for (int q : points(empty)) pts.push_back(q);
            pts.push_back(kPass);
            const int p = pts[rng() % pts.size()];
            if (tsucore::b_gamchk(e.stack, e.geo, p, e.line.defender_to_move) < 0) continue;
            if (!(e.stack.gamt_cur->stones[1] & bit(width<M>::target_index))) ok = false;
            tsucore::b_gambwd(e.stack);
            if (ok) descend(e, p);
        }
        if (!ok) continue;
        if (!before_precheck(e, static_cast<int>(rng() % 2))) continue;
        if (rng() % 4 == 0) e.line.cur_ply.flags |= static_cast<std::int32_t>(0x80000000u);
        ++nodes;
        const vald_t<M> v0 = e.node.vald;
        std::vector<candval_t<M>> r0(e.node.cand_eval, e.node.cand_eval + W);
        const ply_record<M> ply0 = e.line.cur_ply;
        std::vector<b_gamt<M>> trial0(&e.node.trial_gamt[0][0], &e.node.trial_gamt[0][0] + W * W);
        std::vector<b_gamt<M>*> map0(&e.node.trial_map[0][0], &e.node.trial_map[0][0] + W * W);
        const stack_snapshot before(e);
        tsucore::tsuchk_s(e);
        ASSERT_TRUE(before.same(e)) << "round " << round;
        ASSERT_EQ(std::memcmp(trial0.data(), &e.node.trial_gamt[0][0], trial0.size() * sizeof(b_gamt<M>)), 0);
        ASSERT_TRUE(std::equal(map0.begin(), map0.end(), &e.node.trial_map[0][0]));

        const vald_t<M>& v = e.node.vald;
        const int sm = e.line.defender_to_move;
        // Fields of the node record the pre-check does not own are unchanged.
        vald_t<M> now = v;
        now.ladder_strings = v0.ladder_strings;
        now.ladder_strings2 = v0.ladder_strings2;
        for (int s = 0; s < 2; ++s) now.cnn[s] = v0.cnn[s], now.cnn_cand[s] = v0.cnn_cand[s];
        ASSERT_EQ(std::memcmp(&now, &v0, sizeof now), 0) << "round " << round;
        // Connection points only shrink; candidates gain only failing cuts.
        for (int s = 0; s < 2; ++s) EXPECT_EQ(v.cnn[s] & ~v0.cnn[s], 0u);
        const candval_t<M>& cur = e.node.cand_eval[kCurrent];
        EXPECT_EQ(v.cnn_cand[1] & ~v0.cnn_cand[1], 0u);
        EXPECT_EQ(v.cnn_cand[0] & ~(v0.cnn_cand[0] | cur.bad_moves), 0u);
        EXPECT_EQ(cur.bad_moves & ~v.shared_libs[0], 0u);
        EXPECT_EQ(v.ladder_strings & ~v.lib2, 0u);
        EXPECT_EQ(v.ladder_strings2 & ~(v.empty & e.geo.region_mask), 0u);
        EXPECT_EQ(e.line.cur_ply.self_ladder & ~v.empty, 0u);
        EXPECT_EQ(e.line.cur_ply.excluded & ~(ply0.excluded | e.line.cur_ply.self_ladder), 0u);
        EXPECT_EQ(e.line.ladder_dead[e.line.depth + 1], v.ladder_strings2);
        EXPECT_EQ(e.line.ply_lib2[e.line.depth], v.lib2);
        if (sm == 1) {
            EXPECT_EQ(cur.escape_strs, 0u);
        }
        EXPECT_EQ(cur.escape_strs & ~(v.atari & v.stone[1]), 0u);
        for (int i = 0; i < W; ++i) {
            const candval_t<M>& R = e.node.cand_eval[i];
            const candval_t<M>& R0 = r0[i];
            candval_t<M> same = R;
            same.ladder_pts = R0.ladder_pts, same.ladder_strs = R0.ladder_strs, same.ladder_hits = R0.ladder_hits;
            same.bad_moves = R0.bad_moves, same.escape_strs = R0.escape_strs;
            same.cnn = R0.cnn, same.cnn_cand = R0.cnn_cand;
            ASSERT_EQ(std::memcmp(&same, &R0, sizeof same), 0) << "record " << i;
            EXPECT_EQ(R.cnn & ~R0.cnn, 0u);
            if (R.ladder_pts) {
                EXPECT_TRUE(v.reps & bit(i));
                EXPECT_EQ(e.node.cur_strings[i]->string & ~v.ladder_strings, 0u);
                EXPECT_EQ(R.ladder_pts & ~v.empty, 0u);
            }
            if (R.ladder_hits) {
                EXPECT_TRUE(v.side_reps[sm] & bit(i)) << i;
            }
            if (i < kCurrent && (R.bad_moves || R.escape_strs)) {
                EXPECT_EQ(sm, 0);
                EXPECT_TRUE(v.tried & bit(i));
                EXPECT_EQ(R.bad_moves & ~R.cnn_cand, 0u);
                EXPECT_EQ(R.cnn_cand & ~(R0.cnn_cand | R.bad_moves), 0u);
            }
        }
        lost += v.ladder_strings2 != 0;
        bad += cur.bad_moves != 0;
        laddered += v.ladder_strings != 0;
    }
    EXPECT_GE(nodes, 100);
    EXPECT_GT(lost, 10);
    EXPECT_GT(laddered, 10);
}

}  // namespace
