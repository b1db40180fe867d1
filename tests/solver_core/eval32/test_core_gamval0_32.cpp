// Attacker evaluation of the 32-bit core: obchk of the current position and
// of trial moves, the node census and the short mode, on checked attacker
// nodes of random small problems and on boards.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/census.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint32_t;
using Node = vaktest::core_node<M>;
using tsucore::points;
using tsuctl::bit;
constexpr int kCurrent = width<M>::current;

// Checks run where the ordering calls the evaluation: the probe sees every
// attacker node the node check orders, right after gamval0.
std::function<void(tsuctl::environment&)> probe;
int probed = 0;

void probed_gamval0(tsuctl::environment& e) {
    tsuctl::gamval0(e);
    if (probe) {
        ++probed;
        probe(e);
    }
}

// Attacker nodes of random small problems, the node check (and with it the
// ordering and the evaluation) run: open roots with the attacker to move, and
// the children of the first defender moves of the other open roots.
std::vector<Node> attacker_nodes() {
    tsuctl::order_evaluations().attacker = &probed_gamval0;
    std::vector<Node> out;
    std::mt19937 rng(11);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    for (int k = 0; k < 60; ++k) {
        const auto tp = vaktest::random_tiny(rng, places[k % 3], 10, 16);
        for (const int to_move : {1, 2}) {
            Node P = vaktest::checked<M>(tp.rows, to_move);
            if (vaktest::attacker_node(P.e())) {
                out.push_back(std::move(P));
                continue;
            }
            if (P.e().line.cur_ply.state != 1) continue;
            const M cands = P.e().node.vald.tmask & ~P.e().line.cur_ply.excluded & P.e().geo.region_mask;
            int done = 0;
            for (int p : points(cands)) {
                if (done == 2) break;
                Node C = vaktest::checked<M>(tp.rows, to_move);
                try {
                    if (!vaktest::descend(C.e(), p)) continue;
                } catch (const tsu_internal_error&) {
                    continue;  // a child the node check refuses in order
                }
                ++done;
                if (vaktest::attacker_node(C.e())) out.push_back(std::move(C));
            }
        }
    }
    tsuctl::order_evaluations() = {};
    probe = nullptr;
    return out;
}

// The node's candidate list as gamval0 builds it.
tsuctl::g0_list list_of(const tsuctl::environment& e) {
    tsuctl::g0_list l;
    l.set = e.node.vald.tmask & e.geo.region_mask & ~e.line.cur_ply.excluded;
    for (int c : points(l.set)) l.at[l.n++] = c;
    return l;
}

TEST(Gamval0_32, EveryListedCandidateGetsAPositivePriorityAndNothingElseChanges) {
    int short_nodes = 0;
    probed = 0;
    probe = [&](tsuctl::environment& e) {
        const int d = e.line.depth;
        const vaktest::live_stack<M> stack(e);
        vald_t<M> before;
        std::memcpy(&before, &e.node.vald, sizeof before);
        // Rows of the other plies and the entries of unlisted indexes keep a marker.
        std::vector<std::int32_t> rows(&e.line.cand_priority[0][0],
                                       &e.line.cand_priority[0][0] + sizeof e.line.cand_priority / 4);
        std::int32_t* pr = e.line.cand_priority[d];
        for (int c = 0; c < width<M>::W; ++c) pr[c] = -7;
        tsuctl::gamval0(e);
        const auto l = list_of(e);
        for (int c = 0; c < width<M>::W; ++c) {
            if (tsucore::has(l.set, c)) EXPECT_GE(pr[c], 1) << c;
            else EXPECT_EQ(pr[c], -7) << c;
        }
        for (int k = 0; k < width<M>::ply_rows; ++k) {
            if (k == d) continue;
            for (int c = 0; c < width<M>::W; ++c) EXPECT_EQ(e.line.cand_priority[k][c], rows[k * width<M>::W + c]);
        }
        EXPECT_TRUE(vaktest::live_stack<M>(e) == stack);
        // The node analysis keeps its values (the evaluation's own marks apart).
        before.eval_moves = e.node.vald.eval_moves;
        before.eval_moves2 = e.node.vald.eval_moves2;
        EXPECT_EQ(std::memcmp(&before, &e.node.vald, sizeof before), 0);
        if (e.x32.att.eye_class == 0 && !(e.node.vald.tmask & e.node.vald.alive_adj)) ++short_nodes;
    };
    attacker_nodes();
    EXPECT_GE(probed, 20);
    EXPECT_GT(short_nodes, 0);
}

TEST(Gamval0_32, ObchkOfTheCurrentPositionKeepsItsContracts) {
    int calls = 0;
    probe = [&](tsuctl::environment& e) {
        // The census again: the full mode's obchk calls of the moves follow it.
        tsuctl::gamval0_census(e, tsuctl::gamval0_start(e));
        const auto& a = e.x32.att;
        const candval_t<M>& ce = e.node.cand_eval[kCurrent];
        const M R = a.ob_result;
        ++calls;
        // A defender string of three liberties or more is never capturable.
        tsuctl::each_string(e, 1, [&](const b_gamt<M>& s, int) {
            if (s.nlib >= 3) {
                EXPECT_FALSE(s.string & ce.me_pts2);
            }
        });
        // Lone empty points are held by the attacker and listed in ob_mask2.
        for (int q : points(a.ob_mask2)) {
            EXPECT_TRUE(tsucore::has(R, q));
            EXPECT_TRUE(tsucore::within(e.geo.adj_mask[q] | bit(q), e.node.vald.empty)) << q;
        }
        // No live attacker string: no area pass.
        if (a.ob_aux[kCurrent] == 0) {
            EXPECT_EQ(a.ob_list_count, 0);
        }
        // The pass count is only raised, never below the passes made.
        EXPECT_GE(a.ob_count[kCurrent], a.ob_list_count);
        // An empty target area leaves the defender nothing: the result covers every point.
        if (ce.me_best[0].points == 0) {
            EXPECT_EQ(R, ~M{0});
        }
        // The parts of the open area split what the result leaves of it.
        M all = 0;
        for (int i = 0; i < a.part_count; ++i) {
            EXPECT_FALSE(all & a.part_sets[i]);
            all |= a.part_sets[i];
            EXPECT_EQ(tsucore::cnt(a.part_sets[i]), a.part_size[i]);
        }
        EXPECT_EQ(all, a.open_rest);
        if (a.part_count >= 2) {
            EXPECT_EQ(a.eye_class, 2);
        }
        if (a.part_count == 0) {
            EXPECT_EQ(a.eye_class, 0);
            EXPECT_EQ(a.part_max_size, 0);
            EXPECT_EQ(a.vital_point, -1);
        }
        if (a.vital_point >= 0) {
            EXPECT_EQ(a.part_count, 1);
            EXPECT_TRUE(tsucore::has(a.part_sets[0], a.vital_point));
        }
    };
    attacker_nodes();
    EXPECT_GT(calls, 0);
}

TEST(Gamval0_32, ObchkOfTrialMovesReadsOnlyTriedMovesAndNeverCapturesLongStrings) {
    int calls = 0;
    probe = [&](tsuctl::environment& e) {
        for (int c : points(e.node.vald.tried & e.geo.region_mask)) {
            const int before = e.x32.att.ob_count[c];
            const M R = tsuctl::obchk(e, c);
            ++calls;
            const candval_t<M>& ce = e.node.cand_eval[c];
            EXPECT_GE(e.x32.att.ob_count[c], before);
            EXPECT_GE(e.x32.att.ob_count[c], e.x32.att.ob_list_count);
            // Capturable strings apart from the move's ladder captures have at most two liberties.
            const b_gamt<M>& top = e.node.trial_gamt[c][c];
            for (int q : points(ce.me_pts2 & ~ce.ladder_strs)) {
                const b_gamt<M>* s = string_on<M>(e.node.trial_map[c], top.stones[0] | top.stones[1], q);
                ASSERT_NE(s, nullptr);
                EXPECT_LE(s->nlib, 2);
            }
            // The verdict marks only the move itself.
            EXPECT_TRUE(tsucore::within(e.x32.att.ob_marks, e.node.vald.tried));
            if (ce.me_best[0].points == 0) {
                EXPECT_EQ(R | e.x32.att.ob_mask2, ~M{0});
            }
        }
    };
    attacker_nodes();
    EXPECT_GT(calls, 0);
}

TEST(Gamval0_32, ObchkRefusesAnUntriedMoveInOrder) {
    int refused = 0;
    probe = [&](tsuctl::environment& e) {
        const M untried = e.geo.region_mask & ~e.node.vald.tried;
        if (!untried || refused) return;
        EXPECT_THROW(tsuctl::obchk(e, tsucore::low(untried)), tsu_internal_error);
        EXPECT_THROW(tsuctl::obchk(e, 30), tsu_internal_error);
        ++refused;
    };
    attacker_nodes();
    EXPECT_EQ(refused, 1);
}

TEST(Gamval0_32, StringsWhoseLibertiesTheNodeExcludesAreCapturable) {
    // Rule 4.4: every liberty excluded makes a short string capturable, never a long one.
    int seen_short = 0, seen_long = 0;
    probe = [&](tsuctl::environment& e) {
        const M keep = e.node.vald.node_excl;
        tsuctl::each_string(e, 1, [&](const b_gamt<M>& s, int) {
            if (s.string & ~e.geo.region_mask) return;
            e.node.vald.node_excl = keep | s.libs;
            tsuctl::obchk(e, kCurrent);
            if (s.nlib <= 2) {
                EXPECT_TRUE(tsucore::within(s.string, e.node.cand_eval[kCurrent].me_pts2));
                ++seen_short;
            } else {
                EXPECT_FALSE(s.string & e.node.cand_eval[kCurrent].me_pts2);
                ++seen_long;
            }
        });
        e.node.vald.node_excl = keep;
        tsuctl::gamval0(e);  // the evaluation of the node as it was
    };
    attacker_nodes();
    EXPECT_GT(seen_short, 0);
    EXPECT_GT(seen_long, 0);
}

// Short-mode rows by their marks: each case sets one census mark on one
// candidate and expects the row's value plus the additive terms.
struct row_case {
    const char* name;
    int row_value;  // V before n_enc (row 4 adds n_enc to V)
    bool adds_enc;
    void (*mark)(tsucore::attack32_t&, int c);
};

TEST(Gamval0_32, ShortModeRowsGiveTheirValues) {
    const row_case cases[] = {
        {"row 1: poor move", 0x30, false, [](tsucore::attack32_t& a, int c) { a.poor_moves = bit(c); }},
        {"row 3: tried cut", 0x80, false, [](tsucore::attack32_t& a, int c) { a.tried_cut = bit(c); }},
        {"row 4: corner reply", 0xb00, true, [](tsucore::attack32_t& a, int c) { a.corner_reply = bit(c); }},
    };
    int checked = 0;
    probe = [&](tsuctl::environment& e) {
        const auto l = list_of(e);
        const vald_t<M>& v = e.node.vald;
        for (int i = 0; i < l.n; ++i) {
            const int c = l.at[i];
            const candval_t<M>& ce = e.node.cand_eval[c];
            // Rows 1 to 3 must not take the candidate before the marked row.
            if (e.node.cand_eval[kCurrent].enc_pockets2 & bit(c)) continue;
            if (ce.group & v.stone[0] & ~tsuctl::attacker_string_at(e, c).string & ~v.enc_wall) continue;
            for (const row_case& rc : cases) {
                tsuctl::gamval0_census(e, l);
                auto& a = e.x32.att;
                a.poor_moves = a.tried_cut = a.corner_reply = 0;
                rc.mark(a, c);
                tsuctl::gamval0_short(e, l);
                const int n_enc = tsucore::cnt(ce.enc_area & v.open_area);
                const int n_out = tsucore::cnt(v.tmask & ~ce.tgt_zone);
                const int n_lib = tsucore::cnt(e.geo.adj_mask[c] & v.empty);
                const auto S = tsuctl::attacker_string_at(e, c);
                int f = 0;
                if (S.string & v.ladder_strings2) f = S.nstone == 1 ? (tsucore::cnt(S.captured) < 2 ? 1 : 0) : S.nstone;
                int want = rc.row_value + (rc.adds_enc ? n_enc : 0) + n_enc + n_out + n_lib + a.prio_bonus[c];
                if (v.single_shared[0] & bit(c)) want += 16;
                if (f == 0 && (ce.ladder_strs & v.stone[1] & e.geo.adj_mask[c])) want += 8;
                EXPECT_EQ(e.line.cand_priority[e.line.depth][c], want) << rc.name << " at " << c;
                ++checked;
            }
        }
    };
    attacker_nodes();
    EXPECT_GT(checked, 0);
}

}  // namespace
