// Attacker move priorities of the 64-bit core after the set-up: the simple
// scoring and the full scoring's preparation on checked nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval0_score.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using Sets = tsucore::gv0_sets<M>;
using Prep = tsucore::gv0_prep<M>;
using tsucore::cnt;
using tsucore::has;
using tsucore::low;
using tsucore::points;
using tsuctb::bit;
using vaktest::attacker_node;
using vaktest::checked;
using vaktest::node_recipe;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;

// The ordering's part before the evaluation: the row zeroed below the pass entry.
bool setup(Obj& e, Sets& s) {
    for (int i = 0; i < width<M>::pass_index; ++i) e.line.cand_priority[e.line.depth][i] = 0;
    return tsucore::gamval0_setup(e, s);
}

// The move stack and the census it rests on.
struct Stack {
    int count;
    const b_gamt<M>* cur;
    b_gamt<M>** strings;
    std::vector<unsigned char> records;
    explicit Stack(const Obj& e)
        : count(e.stack.gamt_count),
          cur(e.stack.gamt_cur),
          strings(e.node.cur_strings),
          records(reinterpret_cast<const unsigned char*>(e.stack.gamt),
                  reinterpret_cast<const unsigned char*>(e.stack.gamt + e.stack.gamt_count + 4)) {}
    bool same(const Obj& e) const {
        return count == e.stack.gamt_count && cur == e.stack.gamt_cur && strings == e.node.cur_strings &&
               std::memcmp(records.data(), e.stack.gamt, records.size()) == 0;
    }
};

// Open positions with loose attacker stones around the target, attacker to
// move, for rules that the framed random problems seldom reach.
std::vector<node_recipe> open_nodes() {
    std::vector<node_recipe> out;
    for (const Rows& rows :
         {Rows{"M.....T", "..X....", ".XO....", "..XX...", "....X..", "...XO..", "....X.."},
          Rows{"XXXO....", "X.XO....", "XXXO....", "OOO.....", "........", "MMMM.XXX", ".OOOOOO.", ".OT....."},
          Rows{"M..X...", ".X.O...", "..OTO..", ".X.O.X.", "...X...", ".......", "......."},
          Rows{"MMMMMMM", "M.X...M", "M.OOX.M", "MXOT.XM", "M.OO..M", "M..X..M", "MMMMMMM"}})
        if (attacker_node(checked<M>(rows, 2).e())) out.push_back({rows, 2, -1});
    return out;
}

// Random nodes and the open positions.
std::vector<node_recipe> test_nodes(int problems) {
    std::vector<node_recipe> out = vaktest::random_attacker_nodes<M>(problems, 20261216);
    for (const node_recipe& r : open_nodes()) out.push_back(r);
    return out;
}

template <class F>
void for_random_nodes(int problems, F&& f) {
    for (const node_recipe& r : test_nodes(problems)) {
        Node P = vaktest::build<M>(r);
        f(P, r.rows);
    }
}

// Simple scoring on any node: every candidate gets at least 0x30, nothing
// else in the row changes, the candidate mask is kept, the safe points after
// a candidate hold the current ones (exactly those for an untried one), and
// the move stack is as it was.
TEST(Gamval0Simple, RandomNodesKeepTheInvariants) {
    int nodes = 0, listed = 0;
    for_random_nodes(60, [&](Node& P, const Rows& rows) {
        Obj& e = P.e();
        Sets s;
        setup(e, s);
        const Stack st(e);
        const int d = e.line.depth;
        const M mask0 = e.line.cur_ply.cand_mask;
        const M fe0 = e.x64.ob.free_empty;
        M row_before[W];
        std::memcpy(row_before, e.line.ob_by_move[d], sizeof row_before);
        tsucore::gamval0_simple(e, s);
        ++nodes;
        EXPECT_TRUE(st.same(e)) << vaktest::board_text(rows);
        EXPECT_EQ(e.line.cur_ply.cand_mask, mask0);
        EXPECT_EQ(e.x64.ob.free_empty & ~fe0, 0u);
        for (int p = 0; p < W; ++p) {
            if (has(s.L, p)) {
                ++listed;
                EXPECT_GE(e.line.cand_priority[d][p], 0x30) << "candidate " << p << "\n" << vaktest::board_text(rows);
                EXPECT_EQ(e.line.ob_by_move[d][p] & e.x64.ob.ob_result_cur, e.x64.ob.ob_result_cur);
                if (!has(e.node.vald.tried, p)) {
                    EXPECT_EQ(e.line.ob_by_move[d][p], e.x64.ob.ob_result_cur);
                }
            } else {
                if (p < W - 1) {
                    EXPECT_EQ(e.line.cand_priority[d][p], 0) << p;
                }
                EXPECT_EQ(e.line.ob_by_move[d][p], row_before[p]) << p;
            }
        }
    });
    EXPECT_GT(nodes, 40);
    EXPECT_GT(listed, 200);
}

// Full-scoring preparation on any node: only tried candidates are analysed,
// and an analysed one's scope is its own eye reach; no candidate's safe
// points hold a defender stone of its position; an untried candidate holds
// nothing of its own; only candidates leave the candidate mask; free points
// stay empty; gains and the unique set belong to tried candidates; the move
// stack is as it was.
TEST(Gamval0Prepare, RandomNodesKeepTheInvariants) {
    int nodes = 0, analysed = 0;
    for_random_nodes(60, [&](Node& P, const Rows& rows) {
        Obj& e = P.e();
        Sets s;
        setup(e, s);
        const Stack st(e);
        const int d = e.line.depth;
        const M S1 = e.stack.gamt_cur->stones[1];
        const M zm = s.zone_moves;
        M scope_before[W];
        std::memcpy(scope_before, e.line.scope_by_move[d], sizeof scope_before);
        Prep pr;
        tsucore::gamval0_prepare(e, s, pr);
        ++nodes;
        analysed += cnt(pr.analysed);
        const std::string where = vaktest::board_text(rows);
        EXPECT_TRUE(st.same(e)) << where;
        EXPECT_EQ(pr.analysed & ~(s.L & e.node.vald.tried), 0u) << where;
        EXPECT_EQ(e.line.cur_ply.cand_mask & ~e.geo.region_mask, 0u);
        EXPECT_EQ(e.geo.region_mask & ~s.L & ~e.line.cur_ply.cand_mask, 0u) << where;
        EXPECT_EQ(e.x64.ob.free_empty & ~e.node.vald.empty, 0u);
        EXPECT_EQ(pr.unique_ob_moves & ~(s.L & e.node.vald.tried), 0u);
        EXPECT_EQ(zm & ~pr.zone_moves2, 0u);
        for (int p = 0; p < W; ++p) {
            const b_gamt<M>* t = tsucore::trial_string(e, p, p);
            if (has(pr.analysed, p)) {
                EXPECT_EQ(e.line.scope_by_move[d][p], e.node.cand_eval[p].me_best[0].points);
            } else {
                EXPECT_EQ(e.line.scope_by_move[d][p], scope_before[p]) << p;
            }
            if (!t) {
                EXPECT_EQ(pr.safe_gain[p], 0u) << p;
            }
            if (!has(s.L, p)) continue;
            EXPECT_EQ(e.line.ob_by_move[d][p] & (t ? t->stones[1] : S1), 0u) << "candidate " << p << "\n" << where;
            if (!t) {
                EXPECT_EQ(e.x64.g0.ob_result[p], 0u) << p;
                const M X = e.line.ob_by_move[d][p];
                EXPECT_TRUE(X == (e.x64.ob.ob_result_cur & ~S1) || X == (e.node.vald.enc_area[0] & ~S1)) << p << "\n"
                                                                                                         << where;
            }
        }
    });
    EXPECT_GT(nodes, 40);
    EXPECT_GT(analysed, 0);
}

// Takes candidate u out of the tried set, as for a move the node check did
// not play, and fills what a trial would have written for it (its string
// records and the trial fields of its record) with `fill`.
void untry(Obj& e, int u, M fill) {
    e.node.vald.tried &= ~bit(u);
    for (b_gamt<M>& g : e.node.trial_gamt[u]) {
        std::memset(&g, fill ? 0x5a : 0, sizeof g);
        g.stones[0] = g.stones[1] = g.empty = g.captured = g.string = g.adjacent = g.ring2 = g.libs = fill;
    }
    for (b_gamt<M>*& m : e.node.trial_map[u]) m = &e.node.trial_gamt[u][u];
    candval_t<M>& R = e.node.cand_eval[u];
    for (M* f : {&R.side_reps[0],
                 &R.side_reps[1],
                 &R.atari,
                 &R.lib2,
                 &R.lib3,
                 &R.shared_libs,
                 &R.touch,
                 &R.cnn,
                 &R.cnn_cand,
                 &R.group,
                 &R.group_libs,
                 &R.enc_wall,
                 &R.enc_wall_ext,
                 &R.enc_weak,
                 &R.enc_gaps,
                 &R.enc_links,
                 &R.enc_link_pts,
                 &R.enc_cuts,
                 &R.ob_mask,
                 &R.enc_area,
                 &R.enc_reach,
                 &R.tgt_zone,
                 &R.enc_pockets,
                 &R.ob_pts,
                 &R.enc_pockets2,
                 &R.ob_pts2,
                 &R.me_pts,
                 &R.me_pts2,
                 &R.ob_pts3,
                 &R.eyes_def,
                 &R.eyes_att,
                 &R.kos_def,
                 &R.kos_att,
                 &R.small_after,
                 &R.si_spare[0],
                 &R.si_spare[1],
                 &R.me_best[0].points,
                 &R.escape_strs})
        *f = fill;
}

// Everything the two paths write that a later reader sees (pr: what the
// preparation found, empty for the simple path).
struct Outcome {
    int prio[W];
    M ob[W], scope[W], result[W], gain[W];
    M mask, free_empty, weak, zone2, unique;
    Outcome(const Obj& e, const Prep& pr) {
        const int d = e.line.depth;
        std::memcpy(prio, e.line.cand_priority[d], sizeof prio);
        std::memcpy(ob, e.line.ob_by_move[d], sizeof ob);
        std::memcpy(scope, e.line.scope_by_move[d], sizeof scope);
        std::memcpy(result, e.x64.g0.ob_result, sizeof result);
        std::memcpy(gain, pr.safe_gain, sizeof gain);
        mask = e.line.cur_ply.cand_mask;
        free_empty = e.x64.ob.free_empty;
        weak = e.x64.ob.weak_nbr_moves;
        zone2 = pr.zone_moves2;
        unique = pr.unique_ob_moves;
    }
    bool operator==(const Outcome& o) const { return std::memcmp(this, &o, sizeof o) == 0; }
};

// A candidate that was not tried at this node: whatever its trial slots hold
// does not change any result of either path. It is not analysed, holds nothing
// of its own in the preparation, gets the current safe points in the simple
// scoring and no target-zone count.
TEST(Gamval0Score, UntriedCandidatesReadNoTrialData) {
    int checked = 0;
    for (const node_recipe& r : test_nodes(40)) {
        Node P0 = vaktest::build<M>(r);
        Sets s0;
        setup(P0.e(), s0);
        const M tried = s0.L & P0.e().node.vald.tried;
        if (!tried) continue;
        const int u = low(tried);
        for (bool full : {false, true}) {
            Outcome* res[2] = {nullptr, nullptr};
            Prep pr[2];
            Outcome keep[2] = {Outcome(P0.e(), pr[0]), Outcome(P0.e(), pr[1])};
            for (int g = 0; g < 2; ++g) {
                Node P = vaktest::build<M>(r);
                Obj& e = P.e();
                untry(e, u, g ? ~M{0} : M{0});
                Sets s;
                setup(e, s);
                if (full) {
                    tsucore::gamval0_prepare(e, s, pr[g]);
                } else {
                    tsucore::gamval0_simple(e, s);
                    ASSERT_TRUE(has(s.L, u));
                    EXPECT_EQ(e.line.ob_by_move[e.line.depth][u], e.x64.ob.ob_result_cur);
                    const int nE = cnt(e.geo.adj_mask[u] & e.node.vald.empty);
                    EXPECT_GE(e.line.cand_priority[e.line.depth][u], 0x30 + nE);
                }
                keep[g] = Outcome(e, pr[g]);
                res[g] = &keep[g];
            }
            EXPECT_TRUE(*res[0] == *res[1]) << (full ? "preparation" : "simple") << ", candidate " << u << "\n"
                                            << vaktest::board_text(r.rows);
            if (full) {
                EXPECT_FALSE(has(pr[1].analysed, u));
                EXPECT_EQ(res[1]->result[u], 0u);
                EXPECT_EQ(res[1]->gain[u], 0u);
            }
        }
        ++checked;
    }
    EXPECT_GT(checked, 20);
}

// A capture-back liberty scores 0xB00 plus twice its open-area count plus the
// other counts, above every other candidate of the simple path; an edge-run
// candidate without a laddered string scores 0xA00 plus twice that count.
TEST(Gamval0Simple, CaptureBackAndEdgeRunLevels) {
    int checked = 0;
    for (const node_recipe& r : test_nodes(40)) {
        Node P = vaktest::build<M>(r);
        Obj& e = P.e();
        Sets s;
        setup(e, s);
        const vald_t<M>& v = e.node.vald;
        const M plain = s.L & ~e.x64.ob.free_empty & ~e.node.cand_eval[kCurrent].enc_pockets2 &
                        ~e.x64.ob.weak_nbr_moves & ~s.cap_back & ~s.edge_run & ~v.ladder_strings2;
        if (cnt(plain) < 3) continue;
        int list[W];
        const int n = tsucore::bptstk(plain, list);
        const int cb = list[n - 1], er = list[0];
        s.cap_back = bit(cb);
        s.edge_run = bit(er);
        tsucore::gamval0_simple(e, s);
        const int d = e.line.depth;
        auto counts = [&](int p) {
            const candval_t<M>& R = e.node.cand_eval[p];
            const bool t = has(v.tried, p);
            return 2 * cnt((t ? R.enc_area : 0) & v.open_area[0]) + (t ? cnt(v.tmask & ~R.tgt_zone) : 0) +
                   cnt(e.geo.adj_mask[p] & v.empty) + s.zone_gain[p] + (has(v.single_shared[0], p) ? 0x10 : 0);
        };
        const int pc = e.line.cand_priority[d][cb], pe = e.line.cand_priority[d][er];
        EXPECT_GE(pc - counts(cb), 0xB00);
        EXPECT_LE(pc - counts(cb), 0xB00 + 8);
        EXPECT_GE(pe - counts(er), 0xA00);
        EXPECT_LE(pe - counts(er), 0xA00 + 8);
        for (int q : points(s.L & ~bit(cb))) EXPECT_LT(e.line.cand_priority[d][q], pc);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// With no candidate the preparation still reads the race of the current
// position and clears its moves from the free points; neither path writes a
// priority, and the simple path leaves the next ply's row as the set-up
// filled it.
TEST(Gamval0Score, EmptyCandidateList) {
    int checked = 0;
    for (const node_recipe& r : test_nodes(20)) {
        for (bool full : {false, true}) {
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            e.line.cur_ply.excluded |= e.geo.region_mask;
            Sets s;
            setup(e, s);
            ASSERT_EQ(s.L, 0u);
            const int d = e.line.depth;
            M row[W];
            std::memcpy(row, e.line.ob_by_move[d], sizeof row);
            const M mask = e.line.cur_ply.cand_mask;
            e.x64.race.race_moves = ~M{0};  // stale: the race reading must replace it
            if (full) {
                Prep pr;
                tsucore::gamval0_prepare(e, s, pr);
                EXPECT_EQ(e.x64.ob.free_empty & e.x64.race.race_moves, 0u);
                EXPECT_EQ(e.x64.ob.free_empty & ~e.node.vald.empty, 0u);
                EXPECT_NE(e.x64.race.race_moves, ~M{0});
                EXPECT_EQ(pr.analysed, 0u);
            } else {
                tsucore::gamval0_simple(e, s);
                EXPECT_EQ(std::memcmp(row, e.line.ob_by_move[d], sizeof row), 0);
            }
            EXPECT_EQ(e.line.cur_ply.cand_mask, mask);
            for (int p = 0; p < W - 1; ++p) EXPECT_EQ(e.line.cand_priority[d][p], 0) << p;
            ++checked;
        }
    }
    EXPECT_GT(checked, 20);
}

// A corner where the defender's lone stone cuts an attacker stone from the
// marked string: the move that takes the cutting stone (its ladder reading
// catches a defender stone between two attacker strings, next to the move's
// own wall) takes the ladder level of the quiet moves, far above the plain
// moves of the area.
TEST(Gamval0Simple, LadderOnTheCuttingStone) {
    Node P = checked<M>({"MOX.OM#", "M...OM#", "MTOOMM#", "MMMMM##", "#######", "#######", "#######"}, 2);
    Obj& e = P.e();
    ASSERT_TRUE(attacker_node(e));
    Sets s;
    ASSERT_FALSE(setup(e, s));
    const Stack st(e);
    tsucore::gamval0_simple(e, s);
    EXPECT_TRUE(st.same(e));
    const int d = e.line.depth, p = P.idx(1, 1);
    ASSERT_TRUE(has(s.L, p));
    EXPECT_TRUE(e.node.cand_eval[p].ladder_strs & bit(P.idx(0, 1)));
    EXPECT_GE(e.line.cand_priority[d][p], 0x540);
    EXPECT_LT(e.line.cand_priority[d][p], 0x580);
    for (int q : points(s.L & ~bit(p))) EXPECT_LT(e.line.cand_priority[d][q], 0x300);
}

// A free point whose trial group holds attacker stones outside its own
// string and the wall leaves the free points and is scored by the later
// rules; a free point without such a group keeps the free level 0x30.
TEST(Gamval0Simple, FreePointThatJoinsTheGroup) {
    int checked = 0;
    for (const node_recipe& r : test_nodes(60)) {
        Node P = vaktest::build<M>(r);
        Obj& e = P.e();
        Sets s;
        setup(e, s);
        const vald_t<M>& v = e.node.vald;
        int joins = -1, stays = -1;
        for (int p : points(s.L & ~e.node.cand_eval[kCurrent].enc_pockets2)) {
            const b_gamt<M>* t = tsucore::trial_string(e, p, p);
            if (!t) continue;
            const bool j = e.node.cand_eval[p].group & t->stones[0] & ~t->string & ~v.enc_wall[0];
            (j ? joins : stays) = p;
        }
        if (joins < 0 || stays < 0) continue;
        e.x64.ob.free_empty = bit(joins) | bit(stays);
        tsucore::gamval0_simple(e, s);
        EXPECT_EQ(e.x64.ob.free_empty, bit(stays));
        const int d = e.line.depth;
        const candval_t<M>& R = e.node.cand_eval[stays];
        const int counts = 2 * cnt(R.enc_area & v.open_area[0]) + cnt(v.tmask & ~R.tgt_zone) +
                           cnt(e.geo.adj_mask[stays] & v.empty) + s.zone_gain[stays] +
                           (has(v.single_shared[0], stays) ? 0x10 : 0);
        EXPECT_GE(e.line.cand_priority[d][stays] - counts, 0x30);
        EXPECT_LE(e.line.cand_priority[d][stays] - counts, 0x30 + 8);
        EXPECT_GE(e.line.cand_priority[d][joins], 0x100);
        ++checked;
    }
    EXPECT_GT(checked, 1);
}

}  // namespace
