// Full mode of the 32-bit attacker evaluation, on the attacker nodes with eye
// space of the textbook shapes and of random small problems: the contracts of
// a call, and the telling values of the stages (an untried move, a ladder on
// the target group, the wall reading, the answer to the previous move, the
// dead-area and edge-result bases, the pair comparison of two moves).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <random>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/gamval0_full.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/census.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"
#include "tests/support/wide_problems.h"

namespace {

using M = std::uint32_t;
using Env = tsuctl::environment;
using tsucore::cnt;
using tsucore::has;
using tsucore::points;
using tsucore::within;
using tsuctl::bit;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;

std::function<void(Env&)> probe;

void probed_gamval0(Env& e) {
    tsuctl::gamval0(e);
    if (probe) probe(e);
}

bool full_mode(const Env& e) { return e.x32.att.eye_class != 0 || (e.node.vald.tmask & e.node.vald.alive_adj); }

// A node of a test problem: the rows, who moves first, and the moves (region
// indexes) from the root.
struct line_recipe {
    vaktest::Rows rows;
    int to_move;
    std::vector<int> moves;
};

// The node of a recipe, or false when a move is refused.
bool reach(vaktest::core_node<M>& P, const line_recipe& r) {
    P = vaktest::checked<M>(r.rows, r.to_move);
    if (P.e().line.cur_ply.state != 1) return false;
    for (int m : r.moves) {
        try {
            if (!vaktest::descend(P.e(), m) || P.e().line.cur_ply.state != 1) return false;
        } catch (const tsu_internal_error&) {
            return false;  // a child the node check refuses in order
        }
    }
    return vaktest::attacker_node(P.e());
}

// Attacker nodes with eye space: the textbook shapes with the attacker to move
// at the root and after the first moves of each side (up to four of each),
// and with the defender to move after its first moves; then the attacker
// nodes of random small problems.
std::vector<line_recipe> node_recipes() {
    std::vector<line_recipe> out;
    auto open_moves = [](const Env& e, int most) {
        std::vector<int> m;
        for (int p : points(e.node.vald.tmask & ~e.line.cur_ply.excluded & e.geo.region_mask))
            if (static_cast<int>(m.size()) < most) m.push_back(p);
        return m;
    };
    std::vector<vaktest::tiny_problem> shapes = vaktest::textbook_shapes();
    // Corners of twelve and fifteen points and wider generated problems.
    shapes.push_back(
        {"corner twelve", {"....TM#", "....TM#", "....TM#", "TTTTTM#", "MMMMMM#", "#######", "#######"}, 2});
    shapes.push_back({"corner fifteen",
                      {".....TM#", ".....TM#", ".....TM#", "TTTTTTM#", "MMMMMMM#", "########", "########", "########"},
                      2});
    std::mt19937 rng(8);
    for (int i = 0; i < 12; ++i) {
        vaktest::tiny_problem w = vaktest::random_wide(rng, i, 11);
        for (const int to_move : {1, 2}) shapes.push_back({w.name, w.rows, to_move});
    }
    for (const auto& s : shapes) {
        vaktest::core_node<M> P = vaktest::checked<M>(s.rows, s.to_move);
        if (P.e().line.cur_ply.state != 1) continue;
        for (int a : open_moves(P.e(), 4)) {
            line_recipe r{s.rows, s.to_move, {a}};
            vaktest::core_node<M> C;
            if (s.to_move == 1) {
                if (reach(C, r)) out.push_back(r);
                continue;
            }
            C = vaktest::checked<M>(s.rows, 2);
            try {
                if (!vaktest::descend(C.e(), a) || C.e().line.cur_ply.state != 1) continue;
            } catch (const tsu_internal_error&) {
                continue;
            }
            for (int b : open_moves(C.e(), 4)) {
                line_recipe r2{s.rows, 2, {a, b}};
                vaktest::core_node<M> G;
                if (reach(G, r2)) out.push_back(r2);
            }
        }
        if (s.to_move == 2) out.push_back({s.rows, 2, {}});
    }
    for (const auto& r : vaktest::random_attacker_nodes<M>(60, 23))
        out.push_back({r.rows, r.to_move, r.move >= 0 ? std::vector<int>{r.move} : std::vector<int>{}});
    return out;
}

// Runs check at every attacker node of node_recipes() in the full mode, right
// after the ordering's call of the evaluation.
int for_full_nodes(const std::function<void(Env&)>& check) {
    static const std::vector<line_recipe> recipes = node_recipes();
    int n = 0;
    probe = [&](Env& e) {
        if (!full_mode(e)) return;
        ++n;
        check(e);
    };
    tsuctl::order_evaluations().attacker = &probed_gamval0;
    for (const auto& r : recipes) {
        vaktest::core_node<M> P;
        reach(P, r);
    }
    tsuctl::order_evaluations() = {};
    probe = nullptr;
    return n;
}

// The full mode up to the ranking, as gamval0 runs it.
struct prepared {
    tsuctl::g0_list list;
    tsuctl::g0_census census;
    tsuctl::g0_full x;
};

void prepare(Env& e, prepared& p) {
    p.list = tsuctl::gamval0_start(e);
    p.census = tsuctl::gamval0_census(e, p.list);
    p.x = tsuctl::g0_full{};
    tsuctl::gamval0_prepare(e, p.list, p.census, p.x);
}

// The ranking with its trace; the trace of unlisted indexes stays empty.
std::vector<tsuctl::g0_trace> rank(Env& e, prepared& p) {
    std::vector<tsuctl::g0_trace> t(W);
    tsuctl::gamval0_rank(e, p.list, p.x, t.data());
    return t;
}

// Stages 8 and 9 (the defender's ko point, the spare points) leave the
// candidate alone.
bool no_late_change(const Env& e, int c) {
    const M B = bit(c);
    return !(e.node.vald.kos_def & B) && !(e.node.cand_eval[kCurrent].enc_pockets2 & B);
}

// The value before the answer to the previous move: the last stage that ran.
int before_answer(const tsuctl::g0_trace& t) { return t.gap >= 0 ? t.gap : t.start; }

TEST(Gamval0Full32, ACallKeepsItsContracts) {
    int narrowed = 0;
    const int nodes = for_full_nodes([&](Env& e) {
        const int d = e.line.depth;
        const vaktest::live_stack<M> stack(e);
        std::vector<unsigned char> trials(
            reinterpret_cast<const unsigned char*>(e.node.trial_gamt),
            reinterpret_cast<const unsigned char*>(e.node.trial_gamt) + sizeof e.node.trial_gamt);
        vald_t<M> before;
        std::memcpy(&before, &e.node.vald, sizeof before);
        const M seq_before = e.line.cur_ply.seq_marks;
        std::int32_t* pr = e.line.cand_priority[d];
        for (int c = 0; c < W; ++c) pr[c] = -7;
        tsuctl::gamval0(e);
        const M listed = e.node.vald.tmask & e.geo.region_mask & ~e.line.cur_ply.excluded;
        // Every listed candidate gets a priority of 1 or more; nothing else is written.
        for (int c = 0; c < W; ++c) {
            if (has(listed, c)) EXPECT_GE(pr[c], 1) << c;
            else EXPECT_EQ(pr[c], -7) << c;
        }
        // The candidate mask only narrows, and only by candidates; seq_marks gains only candidates.
        const M cm = e.line.cur_ply.cand_mask;
        EXPECT_TRUE(within(cm, e.geo.region_mask));
        EXPECT_TRUE(within(e.geo.region_mask & ~cm, listed));
        if (e.geo.region_mask & ~cm) ++narrowed;
        EXPECT_TRUE(within(e.line.cur_ply.seq_marks & ~seq_before, listed));
        // The move stack, its string maps and the trial records are as they were.
        EXPECT_TRUE(vaktest::live_stack<M>(e) == stack);
        EXPECT_EQ(std::memcmp(trials.data(), e.node.trial_gamt, trials.size()), 0);
        before.eval_moves = e.node.vald.eval_moves;
        before.eval_moves2 = e.node.vald.eval_moves2;
        EXPECT_EQ(std::memcmp(&before, &e.node.vald, sizeof before), 0);
        // The reply rows of the candidates hold no defender stone beyond the current result's.
        for (int c : points(listed)) {
            const M row = e.line.ob_by_move[d][c];
            EXPECT_FALSE(row & e.node.vald.stone[1] & ~tsuctl::attacker_string_at(e, c).captured &
                         ~e.x32.att.ob_result & e.node.cand_eval[c].enc_area & ~e.node.vald.enc_area)
                << c;
        }
    });
    EXPECT_GE(nodes, 20);
    EXPECT_GT(narrowed, 0);
}

TEST(Gamval0Full32, TheReplyRowsOfMovesLeftToTheFocusTableKeepTheCurrentPositions) {
    int kept = 0, own = 0;
    for_full_nodes([&](Env& e) {
        // Every second tried move read as untried: the focus table answers it.
        vald_t<M>& v = e.node.vald;
        const M keep = v.tried;
        int k = 0;
        for (int c : points(keep & v.tmask))
            if (k++ % 2) v.tried &= ~bit(c);
        prepared p;
        prepare(e, p);
        const int d = e.line.depth;
        const M current = e.node.cand_eval[kCurrent].me_best[0].points;
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            const M row = e.line.scope_by_move[d][c];
            if (has(p.x.evaluated, c)) {
                EXPECT_EQ(row, e.node.cand_eval[c].me_best[0].points) << c;
                ++own;
            } else {
                EXPECT_EQ(row, current) << c;
                ++kept;
            }
            // The defender's look-at row lies within the move's focus less the defender's stones.
            EXPECT_FALSE(e.line.ob_by_move[d][c] & tsuctl::g0_candidate(e, p.x, c).def_after) << c;
        }
        v.tried = keep;
    });
    EXPECT_GT(kept, 0);
    EXPECT_GT(own, 0);
}

TEST(Gamval0Full32, AnUntriedMoveGets0x80) {
    int seen = 0;
    for_full_nodes([&](Env& e) {
        vald_t<M>& v = e.node.vald;
        const M keep = v.tried;
        // Take every second tried move out of the trials: those read as untried.
        M off = 0;
        int k = 0;
        for (int c : points(keep & v.tmask))
            if (k++ % 2) off |= bit(c);
        v.tried = keep & ~off;
        prepared p;
        prepare(e, p);
        const auto t = rank(e, p);
        const auto& a = e.x32.att;
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            if (has(v.tried, c) || has(a.tried_cut | a.poor_moves, c)) continue;
            EXPECT_EQ(t[c].start, 0x80) << c;
            EXPECT_EQ(t[c].capture, -1) << c;
            EXPECT_EQ(t[c].race, -1) << c;
            if (!has(a.prev_answer, c) && no_late_change(e, c)) {
                EXPECT_EQ(e.line.cand_priority[e.line.depth][c], 0x80) << c;
                ++seen;
            }
        }
        v.tried = keep;
    });
    EXPECT_GT(seen, 0);
}

TEST(Gamval0Full32, ALadderOnTheTargetGroupStartsAt0xb00LessF) {
    int seen = 0;
    for_full_nodes([&](Env& e) {
        vald_t<M>& v = e.node.vald;
        prepared p;
        prepare(e, p);
        const auto& a = e.x32.att;
        M keep[W];
        for (int c = 0; c < W; ++c) keep[c] = e.node.cand_eval[c].ladder_strs;
        for (int c : points(p.list.set & v.tried)) e.node.cand_eval[c].ladder_strs |= v.tgroup;
        const auto t = rank(e, p);
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            if (!has(v.tried, c) || has(a.tried_cut | a.poor_moves, c)) continue;
            const int f = tsuctl::g0_candidate(e, p.x, c).f;
            EXPECT_EQ(t[c].start, 0xb00 - f) << c;
            EXPECT_EQ(t[c].capture, -1) << c;  // no capture analysis, no wall reading
            EXPECT_GE(t[c].race, 0xb00 - f) << c;
            if (no_late_change(e, c)) {
                EXPECT_GE(e.line.cand_priority[e.line.depth][c], 0xb00 - f) << c;
                ++seen;
            }
        }
        for (int c = 0; c < W; ++c) e.node.cand_eval[c].ladder_strs = keep[c];
    });
    EXPECT_GT(seen, 0);
}

TEST(Gamval0Full32, TheWallReadingOnlyRaises) {
    int seen = 0;
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        const auto t = rank(e, p);
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            if (t[c].capture < 0) continue;
            EXPECT_GE(t[c].wall, t[c].capture) << c;
            ++seen;
            // A lost move off the uncovered trials and with no value yet gets 0x100 - f.
            const auto k = tsuctl::g0_candidate(e, p.x, c);
            if (t[c].capture == 0 && k.f > 0 && !has(e.node.vald.leaves_open, c)) {
                EXPECT_EQ(t[c].wall, 0x100 - k.f) << c;
            }
        }
    });
    EXPECT_GT(seen, 0);
}

TEST(Gamval0Full32, TheAnswerToThePreviousMoveCapsAt0x6ff) {
    int capped = 0, lifted = 0;
    for_full_nodes([&](Env& e) {
        for (const bool answer : {false, true}) {
            prepared p;
            prepare(e, p);
            auto& a = e.x32.att;
            a.prev_answer = answer ? p.list.set : 0;
            const auto t = rank(e, p);
            for (int i = 0; i < p.list.n; ++i) {
                const int c = p.list.at[i];
                if (!no_late_change(e, c)) continue;
                const int v0 = before_answer(t[c]), v1 = t[c].final_value;
                if (!answer) {
                    EXPECT_EQ(v1, v0) << c;
                    continue;
                }
                const int f = tsuctl::g0_candidate(e, p.x, c).f;
                if (v0 > 0x6fe) {
                    EXPECT_EQ(v1, v0 + 0x10) << c;
                    ++lifted;
                } else {
                    EXPECT_LE(v1, 0x6ff) << c;
                    if (f == 0) {
                        EXPECT_EQ(v1, std::min(v0 + 0x300, 0x6ff)) << c;
                    }
                    if (v1 == 0x6ff && v0 + 0x300 > 0x6ff) ++capped;
                }
            }
        }
    });
    EXPECT_GT(capped, 0);
    EXPECT_GT(lifted, 0);
}

// The parts of the open area inside the move's result, and the wall it adds.
int parts_inside(const Env& e, int c) {
    const auto& a = e.x32.att;
    int n = 0;
    for (int i = 0; i < a.part_count; ++i)
        if (within(a.part_sets[i], a.ob_res[c])) ++n;
    return n;
}
int new_wall(const Env& e, int c) {
    const vald_t<M>& v = e.node.vald;
    return cnt(v.stone[0] & e.node.cand_eval[c].enc_wall & ~v.enc_wall);
}

TEST(Gamval0Full32, ADeadAreaValueIsItsBasePlusThePartsTakenPlusTheNewWall) {
    int seen = 0;
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        auto& a = e.x32.att;
        if (!a.open_rest) return;
        a.dead_parts |= a.open_rest;  // every part dead: the dead-area rules
        const M marks = a.ob_marks, focus = a.focus_pts;
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            auto k = tsuctl::g0_candidate(e, p.x, c);
            if (!has(e.node.vald.tried, c) || !has(a.ob_res[c], c) || k.n_new == 0) continue;
            const candval_t<M>& ce = e.node.cand_eval[c];
            const int tail = parts_inside(e, c) + new_wall(e, c);
            // A move obchk marks: by its string.
            a.ob_marks = bit(c);
            const int marked = k.S.nlib < 3 ? 0x180 : (k.S.string & ce.enc_wall) ? 0x280 : k.n_new >= 2 ? 0x240 : 0x210;
            EXPECT_EQ(tsuctl::g0_capture_branch(e, p.x, k), marked + tail) << c;
            // A focus point, off the marked group's liberties and not lost.
            a.ob_marks = 0;
            a.focus_pts = bit(c);
            if (k.f == 0 && !has(e.node.vald.marked_libs, c)) {
                EXPECT_EQ(tsuctl::g0_capture_branch(e, p.x, k), 0x600 + tail) << c;
            }
            a.ob_marks = marks;
            a.focus_pts = focus;
            ++seen;
        }
    });
    EXPECT_GT(seen, 0);
}

TEST(Gamval0Full32, AnEdgeResultOfAFlaggedRowGets0x300) {
    int flagged = 0;
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        auto& a = e.x32.att;
        const vald_t<M>& v = e.node.vald;
        if (within(a.open_rest, a.dead_parts)) return;  // the open-area rules only
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            auto k = tsuctl::g0_candidate(e, p.x, c);
            if (!has(v.tried, c) || !has(a.ob_res[c], c) || k.n_new == 0) continue;
            // A0: the move's result brings an attacker stone into the target area.
            const bool A0 = a.ob_aux[c] & v.tmask & a.ob_res[c] & ~a.ob_result & v.stone[0];
            for (const bool edge : {false, true}) {
                p.x.edge_ob = edge ? bit(c) : 0;
                tsuctl::g0_capture_branch(e, p.x, k);
                ASSERT_GE(k.row_base, 0);
                if (edge && k.row_flag == 1 && !A0) {
                    EXPECT_EQ(k.edge_base, 0x300) << c;
                    ++flagged;
                } else {
                    EXPECT_EQ(k.edge_base, k.row_base) << c;
                }
            }
        }
    });
    EXPECT_GT(flagged, 0);
}

// Rows 2 to 5 of the pair comparison: the move obchk marks, else the move on
// the defender's ko point, is the one the comparison sets apart; row 1 (a
// corner eye the move spoils) counts for c before either.
TEST(Gamval0Full32, ThePairComparisonSetsTheMarkedMoveApart) {
    int decided = 0;
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        auto& a = e.x32.att;
        vald_t<M>& v = e.node.vald;
        const M marks = a.ob_marks, kos = v.kos_def;
        const M tried = p.list.set & v.tried;
        for (int c : points(tried)) {
            const auto k = tsuctl::g0_candidate(e, p.x, c);
            for (int d : points(tried & ~bit(c))) {
                // Rows 2 and 3: the marked move.
                a.ob_marks = bit(c);
                const auto o1 = tsuctl::g0_compare(e, p.x, k, d, 0);
                a.ob_marks = bit(d);
                const auto o2 = tsuctl::g0_compare(e, p.x, k, d, 0);
                if (o1 == tsuctl::g0_pair::count) {
                    EXPECT_EQ(o2, tsuctl::g0_pair::count);
                } else {
                    EXPECT_EQ(o1, tsuctl::g0_pair::flag) << c << " " << d;
                    EXPECT_EQ(o2, tsuctl::g0_pair::next) << c << " " << d;
                    ++decided;
                }
                // Rows 4 and 5: both marked, the move on the defender's ko point.
                a.ob_marks = bit(c) | bit(d);
                v.kos_def = bit(c);
                const auto o3 = tsuctl::g0_compare(e, p.x, k, d, 0);
                v.kos_def = bit(d);
                const auto o4 = tsuctl::g0_compare(e, p.x, k, d, 0);
                if (o1 != tsuctl::g0_pair::count) {
                    EXPECT_EQ(o3, tsuctl::g0_pair::flag) << c << " " << d;
                    EXPECT_EQ(o4, tsuctl::g0_pair::next) << c << " " << d;
                }
                v.kos_def = kos;
            }
        }
        a.ob_marks = marks;
    });
    EXPECT_GT(decided, 0);
}

}  // namespace
