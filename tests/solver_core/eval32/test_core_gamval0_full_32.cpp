// Full mode of the 32-bit attacker evaluation, on the attacker nodes with eye
// space of the textbook shapes and of random small problems: the contracts of
// a call, and the telling values of the stages (an untried move, a ladder on
// the target group, the wall reading and its rows, the race, bonus and
// edge-gap stages, the answer to the previous move, the defender's ko point,
// the spare points, the dead-area and edge-result bases, the pair comparison
// of two moves and the capture gate of its later rows).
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
// Index of the current position's own record in the arrays otherwise indexed by candidate, such as
// cand_eval and ob_aux.
constexpr int kCurrent = width<M>::current;

// Set by for_full_nodes for the length of one sweep and empty outside it, so that building the
// recipes runs no checks.
std::function<void(Env&)> probe;

// Stands in for the attacker evaluation. The real one runs first, so a probe starts from a node
// with its working block filled. The ordering goes on with the node as the probe leaves it, which
// is why the tests put back the marks they change.
void probed_gamval0(Env& e) {
    tsuctl::gamval0(e);
    if (probe) probe(e);
}

// Reads eye_class as the evaluation left it, so it has a meaning only after gamval0 ran on this
// node. One of the two conditions is enough.
bool full_mode(const Env& e) { return e.x32.att.eye_class != 0 || (e.node.vald.tmask & e.node.vald.alive_adj); }

// A node of a test problem: the rows, who moves first, and the moves (region
// indexes) from the root.
struct line_recipe {
    vaktest::Rows rows;
    int to_move;
    // Empty for the root itself. A recipe is kept instead of a node because the checks change
    // nodes; each sweep builds its nodes anew by playing these moves.
    std::vector<int> moves;
};

// The node of a recipe, or false when a move is refused.
bool reach(vaktest::core_node<M>& P, const line_recipe& r) {
    // P is overwritten before the first test, so on a false result it holds the position where the
    // line stopped.
    P = vaktest::checked<M>(r.rows, r.to_move);
    if (P.e().line.cur_ply.state != 1) return false;
    for (int m : r.moves) {
        try {
            // The order matters: descend plays the move, and the state read after it is that of
            // the child. Any state but 1 ends the line.
            if (!vaktest::descend(P.e(), m) || P.e().line.cur_ply.state != 1) return false;
        } catch (const tsu_internal_error&) {
            return false;  // a child the node check refuses in order
        }
    }
    // A line that can be played in full still fails when the node at its end is not one where the
    // attacker evaluation applies.
    return vaktest::attacker_node(P.e());
}

// Attacker nodes with eye space: the textbook shapes with the attacker to move
// at the root and after the first moves of each side (up to four of each),
// and with the defender to move after its first moves; then the attacker
// nodes of random small problems.
std::vector<line_recipe> node_recipes() {
    std::vector<line_recipe> out;
    // The candidates of the node less the excluded ones, cut to the region, the same set the
    // evaluation lists. At most `most` of them are taken, which bounds the number of recipes.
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
    // A fixed seed, so every run sweeps the same problems. The loop adds twelve problems, each
    // with both sides to move, which makes 24 entries.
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
            // With the defender to move at the root (to_move 1) one move already leads to an
            // attacker node. With the attacker to move, two are needed, the attacker's a and the
            // defender's b.
            if (s.to_move == 1) {
                if (reach(C, r)) out.push_back(r);
                continue;
            }
            // Built again from the rows for each a, because descend moves the node along and P
            // still serves as the root.
            C = vaktest::checked<M>(s.rows, 2);
            try {
                if (!vaktest::descend(C.e(), a) || C.e().line.cur_ply.state != 1) continue;
            } catch (const tsu_internal_error&) {
                continue;
            }
            // Up to four replies to each of up to four moves: an attacker root gives at most 16
            // recipes here, and one more for the root itself below.
            for (int b : open_moves(C.e(), 4)) {
                line_recipe r2{s.rows, 2, {a, b}};
                vaktest::core_node<M> G;
                if (reach(G, r2)) out.push_back(r2);
            }
        }
        // The root needs no replay through reach: its state was found to be 1 above and the
        // attacker is to move.
        if (s.to_move == 2) out.push_back({s.rows, 2, {}});
    }
    // A negative move means that the attacker node is the root of the random problem, so the
    // recipe gets an empty move list.
    for (const auto& r : vaktest::random_attacker_nodes<M>(60, 23))
        out.push_back({r.rows, r.to_move, r.move >= 0 ? std::vector<int>{r.move} : std::vector<int>{}});
    return out;
}

// Runs check at every attacker node of node_recipes() in the full mode, right
// after the ordering's call of the evaluation.
int for_full_nodes(const std::function<void(Env&)>& check) {
    // Built on the first call and shared by all later ones. This comes before the probe and the
    // hook are set, so that playing out the recipes does not count as a visit.
    static const std::vector<line_recipe> recipes = node_recipes();
    int n = 0;
    // The lambda refers to n and check, which live only as long as this call; probe is therefore
    // cleared before the function returns.
    probe = [&](Env& e) {
        if (!full_mode(e)) return;
        ++n;
        check(e);
    };
    tsuctl::order_evaluations().attacker = &probed_gamval0;
    for (const auto& r : recipes) {
        vaktest::core_node<M> P;
        // The result is not needed, since the checks run inside the replay whenever the ordering
        // evaluates an attacker node. A line that starts at an attacker root passes that root
        // again, so n counts visits and not distinct nodes.
        reach(P, r);
    }
    // Gives the ordering its own evaluations back, so that tests run later are not probed.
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

// Each step needs the one before: the census reads the list, and the preparation reads both and
// fills x. The ranking is left out so that a test can change marks between the preparation and the
// ranking that reads them.
void prepare(Env& e, prepared& p) {
    p.list = tsuctl::gamval0_start(e);
    p.census = tsuctl::gamval0_census(e, p.list);
    p.x = tsuctl::g0_full{};
    tsuctl::gamval0_prepare(e, p.list, p.census, p.x);
}

// The ranking with its trace; the trace of unlisted indexes stays empty.
std::vector<tsuctl::g0_trace> rank(Env& e, prepared& p) {
    // One trace for every index, since the ranking addresses them by candidate and not by place in
    // the list. A stage that did not run for a move shows as a negative value.
    std::vector<tsuctl::g0_trace> t(W);
    tsuctl::gamval0_rank(e, p.list, p.x, t.data());
    return t;
}

// The value before the answer to the previous move: the last stage that ran.
int before_answer(const tsuctl::g0_trace& t) { return t.gap >= 0 ? t.gap : t.start; }

// The evaluation is run a second time on the node inside the probe, with copies of the node taken
// before it, so that the differences found afterwards come from that one call.
TEST(Gamval0Full32, ACallKeepsItsContracts) {
    int narrowed = 0;
    const int nodes = for_full_nodes([&](Env& e) {
        const int d = e.line.depth;
        const vaktest::live_stack<M> stack(e);
        // The trial records are compared byte by byte, so a write to any field of any trial shows,
        // without a list of the fields.
        std::vector<unsigned char> trials(
            reinterpret_cast<const unsigned char*>(e.node.trial_gamt),
            reinterpret_cast<const unsigned char*>(e.node.trial_gamt) + sizeof e.node.trial_gamt);
        vald_t<M> before;
        std::memcpy(&before, &e.node.vald, sizeof before);
        const M seq_before = e.line.cur_ply.seq_marks;
        std::int32_t* pr = e.line.cand_priority[d];
        // -7 cannot be a result, since every priority is at least 1; an entry that still holds it
        // was not written.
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
        // Region points missing from the candidate mask were struck off by the evaluation, and
        // those must be listed candidates. narrowed counts the nodes where this happens, so the
        // rule is also met by a case that uses it.
        EXPECT_TRUE(within(e.geo.region_mask & ~cm, listed));
        if (e.geo.region_mask & ~cm) ++narrowed;
        EXPECT_TRUE(within(e.line.cur_ply.seq_marks & ~seq_before, listed));
        // The move stack, its string maps and the trial records are as they were.
        EXPECT_TRUE(vaktest::live_stack<M>(e) == stack);
        EXPECT_EQ(std::memcmp(trials.data(), e.node.trial_gamt, trials.size()), 0);
        // These two fields are the evaluation's to write. The copy takes over their new values, so
        // the byte comparison covers all the other fields.
        before.eval_moves = e.node.vald.eval_moves;
        before.eval_moves2 = e.node.vald.eval_moves2;
        EXPECT_EQ(std::memcmp(&before, &e.node.vald, sizeof before), 0);
        // The reply rows of the candidates hold no defender stone beyond the current result's.
        for (int c : points(listed)) {
            // A defender stone in the row must have a reason to be there. The expression strikes
            // out the stones the move captured, those in the current result and those already in
            // the node's enc_area; what is left inside the move's own enc_area would be a stone
            // the row must not hold.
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
        // k counts the candidates that were tried; those with an odd count (the second, the fourth
        // and so on) lose their mark. Both kinds then occur in one node, and the trial records
        // themselves stay.
        for (int c : points(keep & v.tmask))
            if (k++ % 2) v.tried &= ~bit(c);
        // Must follow the change of tried, because the preparation decides from it which moves it
        // evaluates and writes the reply rows accordingly.
        prepared p;
        prepare(e, p);
        const int d = e.line.depth;
        const M current = e.node.cand_eval[kCurrent].me_best[0].points;
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            const M row = e.line.scope_by_move[d][c];
            // An evaluated move has the best area of its own trial in the row; any other move has
            // the area of the current position.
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
        // The node goes back to the ordering after the check, so the marks taken off must return.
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
            // Moves marked tried_cut or poor_moves are left out, as those marks may decide the
            // value before the rule for untried moves is reached.
            if (has(v.tried, c) || has(a.tried_cut | a.poor_moves, c)) continue;
            EXPECT_EQ(t[c].start, 0x80) << c;
            // -1 means that the stage did not run: for an untried move there is no trial for the
            // capture and race stages to read.
            EXPECT_EQ(t[c].capture, -1) << c;
            EXPECT_EQ(t[c].race, -1) << c;
            // Without an answer to the previous move nothing is added, so the starting value 0x80
            // comes through the answer stage as it was.
            if (!has(a.prev_answer, c)) {
                EXPECT_EQ(t[c].answer, 0x80) << c;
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
        // Added after the preparation, so that the ranking alone sees the target group among the
        // strings caught in a ladder. Untried moves are left as they are, because they get their
        // value without this field.
        for (int c : points(p.list.set & v.tried)) e.node.cand_eval[c].ladder_strs |= v.tgroup;
        const auto t = rank(e, p);
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            if (!has(v.tried, c) || has(a.tried_cut | a.poor_moves, c)) continue;
            const int f = tsuctl::g0_candidate(e, p.x, c).f;
            // f is what a lost string costs: a move with f = 0 starts at 0xb00 and one with f = 2
            // at 0xafe.
            EXPECT_EQ(t[c].start, 0xb00 - f) << c;
            EXPECT_EQ(t[c].capture, -1) << c;  // no capture analysis, no wall reading
            // Just a lower limit, because the race stage and the stages up to the answer may still
            // add to the value.
            EXPECT_GE(t[c].race, 0xb00 - f) << c;
            EXPECT_GE(t[c].answer, 0xb00 - f) << c;
            ++seen;
        }
        // The records go back before the node returns to the ordering; f was read above while the
        // changed ones were still in place.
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
            // A move whose value was settled before the capture analysis has no wall reading to
            // compare.
            if (t[c].capture < 0) continue;
            EXPECT_GE(t[c].wall, t[c].capture) << c;
            ++seen;
            // A lost move off the uncovered trials and with no value yet gets 0x100 - f.
            const auto k = tsuctl::g0_candidate(e, p.x, c);
            // The value 0 from the capture analysis says that nothing was found for the move. With
            // f = 3 the wall reading then gives 0xfd, so of two lost moves the one losing less
            // ranks higher.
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
        // The same node is ranked twice, without any answer marks and with all candidates marked.
        // Preparing anew each time gives the second ranking a fresh list and a fresh x.
        for (const bool answer : {false, true}) {
            prepared p;
            prepare(e, p);
            auto& a = e.x32.att;
            a.prev_answer = answer ? p.list.set : 0;
            const auto t = rank(e, p);
            for (int i = 0; i < p.list.n; ++i) {
                const int c = p.list.at[i];
                const int v0 = before_answer(t[c]), v1 = t[c].answer;
                // Without the mark the answer stage must hand on the value of the stage before it.
                if (!answer) {
                    EXPECT_EQ(v1, v0) << c;
                    continue;
                }
                const int f = tsuctl::g0_candidate(e, p.x, c).f;
                // A value of 0x6ff or more gets 0x10 and no cap: 0x700 becomes 0x710. This keeps
                // strong moves above those lifted from below, which end at 0x6ff at most.
                if (v0 > 0x6fe) {
                    EXPECT_EQ(v1, v0 + 0x10) << c;
                    ++lifted;
                } else {
                    EXPECT_LE(v1, 0x6ff) << c;
                    if (f == 0) {
                        // For a string that is not lost 0x380 becomes 0x680, while 0x400 would
                        // become 0x700 and is cut to 0x6ff. Lost strings follow a rule of their
                        // own and are held here to the limit alone.
                        EXPECT_EQ(v1, std::min(v0 + 0x300, 0x6ff)) << c;
                    }
                    // Counts only values that the cap really cut; one that lands on 0x6ff exactly
                    // does not show that a cap exists.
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
    // A part counts only when it lies wholly inside the result; one left with a single point
    // outside adds nothing.
    for (int i = 0; i < a.part_count; ++i)
        if (within(a.part_sets[i], a.ob_res[c])) ++n;
    return n;
}
int new_wall(const Env& e, int c) {
    const vald_t<M>& v = e.node.vald;
    // Counts attacker stones that stood on the board before the move and are in the move's
    // enc_wall but not yet in the node's. Empty points of the wall add nothing.
    return cnt(v.stone[0] & e.node.cand_eval[c].enc_wall & ~v.enc_wall);
}

TEST(Gamval0Full32, ADeadAreaValueIsItsBasePlusThePartsTakenPlusTheNewWall) {
    int seen = 0;
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        auto& a = e.x32.att;
        // With no open area left there is no part that could be declared dead.
        if (!a.open_rest) return;
        a.dead_parts |= a.open_rest;  // every part dead: the dead-area rules
        const M marks = a.ob_marks, focus = a.focus_pts;
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            auto k = tsuctl::g0_candidate(e, p.x, c);
            // The base values apply to a tried move whose own point is in its result and which
            // takes at least one new point; others are left out.
            if (!has(e.node.vald.tried, c) || !has(a.ob_res[c], c) || k.n_new == 0) continue;
            const candval_t<M>& ce = e.node.cand_eval[c];
            // Worked out once and added to each base below. A move that takes one whole part and
            // adds two wall stones has a tail of 3.
            const int tail = parts_inside(e, c) + new_wall(e, c);
            // A move obchk marks: by its string.
            a.ob_marks = bit(c);
            // The first condition that holds decides. Four liberties, a string off the wall and
            // one new point give 0x210, with a tail of 3 then 0x213; the same string with two
            // liberties would stop at 0x180.
            const int marked = k.S.nlib < 3 ? 0x180 : (k.S.string & ce.enc_wall) ? 0x280 : k.n_new >= 2 ? 0x240 : 0x210;
            EXPECT_EQ(tsuctl::g0_capture_branch(e, p.x, k), marked + tail) << c;
            // A focus point, off the marked group's liberties and not lost.
            a.ob_marks = 0;
            // The mark of obchk is cleared and the focus mark set, so the expected base is that of
            // the focus point: 0x600, the highest in this test.
            a.focus_pts = bit(c);
            if (k.f == 0 && !has(e.node.vald.marked_libs, c)) {
                EXPECT_EQ(tsuctl::g0_capture_branch(e, p.x, k), 0x600 + tail) << c;
            }
            // Put back for each candidate, because the next one is read from the same block before
            // its own marks are set.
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
        // The test also holds when open_rest is empty, so nodes without an open area are left out
        // together with those whose parts are all dead.
        if (within(a.open_rest, a.dead_parts)) return;  // the open-area rules only
        for (int i = 0; i < p.list.n; ++i) {
            const int c = p.list.at[i];
            auto k = tsuctl::g0_candidate(e, p.x, c);
            if (!has(v.tried, c) || !has(a.ob_res[c], c) || k.n_new == 0) continue;
            // A0: the move's result brings an attacker stone into the target area.
            const bool A0 = a.ob_aux[c] & v.tmask & a.ob_res[c] & ~a.ob_result & v.stone[0];
            for (const bool edge : {false, true}) {
                // edge_ob is set or cleared for this move alone, so the two readings differ in
                // that one mark.
                p.x.edge_ob = edge ? bit(c) : 0;
                // Called for what it writes into k, the row's base, its flag and the edge base;
                // the returned value is not used.
                tsuctl::g0_capture_branch(e, p.x, k);
                ASSERT_GE(k.row_base, 0);
                // Three things must meet for the edge value: the edge mark, a row with flag 1 and
                // no attacker stone brought in. If one is missing the edge base must equal the
                // row's base.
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
        // Every ordered pair is compared, so each two moves are seen from both sides.
        for (int c : points(tried)) {
            const auto k = tsuctl::g0_candidate(e, p.x, c);
            for (int d : points(tried & ~bit(c))) {
                // Rows 2 and 3: the marked move.
                a.ob_marks = bit(c);
                // With c marked the comparison must end in flag, with d marked in next. The
                // outcome count means that row 1 decided already, and since that row does not read
                // the marks, both readings must then give count.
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
                // Put back after each pair, so the first two readings of the next pair see the
                // node's own ko points. The marks need no such step there, as every reading sets
                // them first.
                v.kos_def = kos;
            }
        }
        a.ob_marks = marks;
    });
    EXPECT_GT(decided, 0);
}

// What the fixtures below change of a node, put back when they are done: the
// node analysis, the working block and the candidates' records.
struct kept_records {
    Env& e;
    vald_t<M> v;
    tsucore::attack32_t a;
    // The first W records of the node's candidate array, copied whole, so a case may change any
    // field of them.
    std::vector<candval_t<M>> ce;
    // The copies are taken at construction. Built after prepare, the struct therefore keeps the
    // prepared node, not the one from before the preparation.
    explicit kept_records(Env& env)
        : e(env), v(env.node.vald), a(env.x32.att), ce(env.node.cand_eval, env.node.cand_eval + W) {}
    // Puts the records back at the end of the scope, also when a check returns early. The ply's
    // excluded mask and the g0_full are not among them; a caller that changes those has to save
    // them itself.
    ~kept_records() {
        e.node.vald = v;
        e.x32.att = a;
        std::copy(ce.begin(), ce.end(), e.node.cand_eval);
    }
};

// Every earlier row's mark taken off c, so that the wall reading's rows below
// the first fire only by what a case sets.
void wall_neutral(Env& e, tsuctl::g0_full& x, tsuctl::g0_cand& k) {
    vald_t<M>& v = e.node.vald;
    auto& a = e.x32.att;
    candval_t<M>& ce = e.node.cand_eval[k.c];
    candval_t<M>& ce31 = e.node.cand_eval[kCurrent];
    // k was worked out before the records are cleared below, so its own fields have to be cleared
    // as well. f = 0 is what keeps the first row, that of a lost move, from answering.
    k.f = k.nT = 0;
    k.S.captured = 0;
    ce.enc_wall = ce.group = ce.ladder_strs = ce.me_pts2 = ce.enc_pockets2 = 0;
    v.shared_libs[0] = v.shared_libs[1] = v.single_shared[0] = v.touch_nolib[0] = v.atari = 0;
    // From these three masks only the move's own bit is taken, so that the marks of other points
    // stay as the node has them.
    v.enc_links &= ~k.B;
    v.marked_libs &= ~k.B;
    v.kos_def &= ~k.B;
    a.ob_marks = a.weak_def_libs = a.single_cut_pts = a.shape_pts = a.shape_pts2 = a.ob_mask3 = 0;
    a.list_tail_att = a.list_links = a.ladder_lib_pts = a.cut_libs = a.open_rest = 0;
    // Several rows compare the move with the current position's record, so its marks have to be
    // empty too.
    ce31.bad_moves = ce31.me_pts2 = ce31.eyes_att = ce31.enc_pockets2 = 0;
    x.atari_wall_strs = 0;
}

// The rows of the wall reading after the first (a lost move's 0x100 - f), each
// set alone on a tried move: the level it gives, from the first matching row.
TEST(Gamval0Full32, TheWallRowsGiveTheirLevels) {
    struct ctx {
        // What a case gets to work on. The members are references, so a case writes straight into
        // the node, and the caller puts everything back after it.
        Env& e;
        tsuctl::g0_full& x;
        tsuctl::g0_cand& k;
        M off;     // a region point off the first line, not c
        M pts;     // three empty region points outside S and the node's wall
        bool def;  // a defender stone next to c
    };
    struct row {
        const char* name;
        // May write marks before it finds that the node does not fit, because the caller restores
        // the node whether the result is true or false.
        std::function<bool(ctx&)> set;  // false when the node cannot carry the case
        // A function and not a number, since several levels depend on the node, such as a defender
        // stone beside the move or its liberties.
        std::function<int(const ctx&)> want;
    };
    auto adj = [](const ctx& q) { return q.e.geo.adj_mask[q.k.c]; };
    // The first matching row decides, so a case has to switch on its own row and leave every
    // earlier one silent. Cases whose names say "or" reach different rows depending on whether a
    // defender stone is beside the move.
    const row rows[] = {
        {"nothing: next to a defender stone by the move's liberties, else 0x200", [](ctx&) { return true; },
         [](const ctx& q) { return q.def ? (q.k.S.nlib == 1 ? 0x200 : 0x206) : 0x200; }},
        {"2: a shared liberty whose string reaches out of the move's result",
         [](ctx& q) {
             q.e.node.vald.shared_libs[0] = q.k.B;
             // The current result holds the move's string while the move's own result is empty, so
             // the string lies outside the latter.
             q.e.x32.att.ob_result = q.k.S.string;
             q.e.x32.att.ob_res[q.k.c] = 0;
             return true;
         },
         [](const ctx&) { return 0x100; }},
        {"3: a move obchk marks",
         [](ctx& q) {
             q.e.x32.att.ob_marks = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x180; }},
        {"4: the wall takes one open point",
         [](ctx& q) {
             auto& a = q.e.x32.att;
             q.e.node.cand_eval[q.k.c].enc_wall = q.k.S.string;
             // The point is open, in the move's aux set, and in neither the current position's aux
             // set nor the dead parts, so it counts as newly taken. Each such point adds 4, on a
             // base that grows by 0x80: 0x584, 0x608 and 0x68c for one, two and three.
             a.open_rest = a.ob_aux[q.k.c] = tsucore::lowbit(q.pts);
             a.dead_parts = a.ob_aux[kCurrent] = 0;
             return true;
         },
         [](const ctx&) { return 0x580 + 4; }},
        {"4: two open points",
         [](ctx& q) {
             auto& a = q.e.x32.att;
             q.e.node.cand_eval[q.k.c].enc_wall = q.k.S.string;
             // pts holds three points; without its lowest two are left.
             a.open_rest = a.ob_aux[q.k.c] = q.pts & ~tsucore::lowbit(q.pts);
             a.dead_parts = a.ob_aux[kCurrent] = 0;
             return true;
         },
         [](const ctx&) { return 0x600 + 8; }},
        {"4: three open points",
         [](ctx& q) {
             auto& a = q.e.x32.att;
             q.e.node.cand_eval[q.k.c].enc_wall = q.k.S.string;
             a.open_rest = a.ob_aux[q.k.c] = q.pts;
             a.dead_parts = a.ob_aux[kCurrent] = 0;
             return true;
         },
         [](const ctx&) { return 0x680 + 12; }},
        {"6: the liberty of a weak defender string the move endangers",
         [&](ctx& q) {
             q.e.x32.att.weak_def_libs = q.k.B;
             // The neighbours of the move serve both as the weak string and as the strings the
             // move endangers, so the two masks are bound to meet. A move without neighbours
             // cannot carry the case.
             q.e.x32.att.weak_def_strs = q.e.node.cand_eval[q.k.c].me_pts2 = adj(q);
             return adj(q) != 0;
         },
         [](const ctx&) { return 0x570; }},
        {"7: a single cut",
         [](ctx& q) {
             q.e.x32.att.single_cut_pts = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x560; }},
        {"8b: a capture on a cut point off the edge",
         [](ctx& q) {
             // One point plays the captured stone, the cut point and the common neighbour at once.
             // The level is 0x552, or 0x302 when the move's string has a single liberty.
             q.k.S.captured = q.e.x32.att.cut_libs = q.e.node.vald.touch_nolib[0] = q.off;
             return true;
         },
         [](const ctx& q) { return (q.k.S.nlib == 1 ? 0x300 : 0x550) + 2; }},
        {"8a: the same capture inside the current eye, few liberties after",
         [](ctx& q) {
             q.k.S.captured = q.e.x32.att.cut_libs = q.e.node.vald.touch_nolib[0] = q.off;
             // Compared with the case before, the captured stone is now also in the current
             // position's me_pts2. The level is then 0x402, unless another defender stone beside
             // the move brings it to 0x552.
             q.e.node.cand_eval[kCurrent].me_pts2 = q.off;
             q.e.x32.att.parts_adj_union = 0;
             q.k.lib_after = 2;
             return true;
         },
         [&](const ctx& q) { return ((adj(q) & q.e.node.vald.stone[1] & ~q.off) ? 0x550 : 0x400) + 2; }},
        {"9: a single shared liberty the current position calls bad",
         [](ctx& q) {
             q.e.node.vald.single_shared[0] = q.k.B;
             // The row asks for the move and the neighbours of its string among the bad moves, so
             // both are put there; a string without neighbours is turned away.
             q.e.node.cand_eval[kCurrent].bad_moves = q.k.B | q.k.S.adjacent;
             return q.k.S.adjacent != 0;
         },
         [](const ctx&) { return 0x540; }},
        {"13: obchk's third mask",
         [](ctx& q) {
             q.e.x32.att.ob_mask3 = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x510; }},
        {"14: a ladder on a string off the edge",
         [](ctx& q) {
             q.e.node.cand_eval[q.k.c].ladder_strs = q.e.node.vald.touch_nolib[0] = q.e.x32.att.cut_libs = q.off;
             return true;
         },
         [](const ctx& q) { return 0x300 + ((q.e.node.vald.stone[1] & q.off) ? 1 : 0); }},
        {"18: four capture targets",
         [](ctx& q) {
             q.k.nT = 4;
             return true;
         },
         [](const ctx&) { return 0x404; }},
        {"5: an attacker string of the move's group clear of the marked group, a defender stone beside it",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask);
             // Without a marked group the attacker stone s is bound to be clear of it. The whole
             // region is made open so that the stone also counts as open.
             v.marked = 0;
             v.open_area = q.e.geo.region_mask;
             q.e.node.cand_eval[q.k.c].group = q.k.B | s;
             q.e.node.cand_eval[q.k.c].ob_pts = 0;
             q.e.node.cand_eval[kCurrent].atari = 0;
             return s && q.def;
         },
         [](const ctx&) { return 0x580; }},
        {"10: a move that joins an open attacker string, room, on a shape point beside a defender stone",
         [](ctx& q) {
             q.e.node.vald.open_area = q.e.geo.region_mask;
             q.e.x32.att.shape_pts = q.k.B;
             return q.def && !(q.e.geo.edge_pts & q.k.B) && q.k.S.nlib >= 3 && (q.k.S.string & q.e.node.vald.stone[0]);
         },
         [](const ctx&) { return 0x540; }},
        {"11: a new wall beside an attacker stone in atari and an open one with two liberties",
         [&](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M att = adj(q) & v.stone[0];
             if (cnt(att) < 2 || (q.e.geo.edge_pts & q.k.B)) return false;
             // One attacker neighbour is put in atari, and the others get two liberties in the
             // open area; that is why at least two are needed.
             v.atari = tsucore::lowbit(att);
             v.lib2 = v.open_area = att & ~v.atari;
             v.enc_wall &= ~q.k.B;
             q.e.node.cand_eval[q.k.c].enc_wall = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x540; }},
        {"12: a bad move off the edge beside a point with two liberties outside the wall",
         [&](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             q.e.node.cand_eval[kCurrent].bad_moves = q.k.B;
             v.lib2 = adj(q) & ~v.enc_wall;
             return v.lib2 && !(q.e.geo.edge_pts & q.k.B);
         },
         [](const ctx&) { return 0x530; }},
        {"15: a first-line shape point on a cut liberty, the second line open beside it, a defender stone diagonal",
         [&](ctx& q) {
             q.e.x32.att.shape_pts = q.e.x32.att.cut_libs = q.k.B;
             const vald_t<M>& v = q.e.node.vald;
             return (q.e.geo.edge_pts & q.k.B) && (adj(q) & v.empty & q.e.geo.line2_pts) &&
                    (q.e.geo.ring2_mask[q.k.c] & v.stone[1]);
         },
         [](const ctx&) { return 0x480; }},
        {"16: the point diagonal to the corner on a shared liberty, no first-line attacker stone around",
         [&](ctx& q) {
             q.e.node.vald.shared_libs[0] = q.k.B;
             q.e.x32.att.ob_result = 0;
             const M around = adj(q) | q.e.geo.ring2_mask[q.k.c];
             return tsuctl::g0_pid(q.e, q.k.c) == 0x11 && !(around & q.e.node.vald.stone[0] & q.e.geo.edge_pts);
         },
         [&](const ctx& q) { return ((adj(q) | q.e.geo.ring2_mask[q.k.c]) & q.e.node.vald.stone[1]) ? 0x480 : 0x380; }},
        {"25c: a wall holding an attacker stone in atari, beside a defender stone",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             v.enc_wall |= s;
             // The open area is emptied, since a wall round an open attacker stone is what the 17
             // cases set up, and those rows come earlier.
             v.open_area = 0;
             v.atari = s;
             q.e.node.cand_eval[q.k.c].enc_wall = s;
             return s && q.def;
         },
         [](const ctx&) { return 0x220; }},
        {"25d: a move of the group with room, beside a defender stone",
         [](ctx& q) {
             q.e.node.cand_eval[q.k.c].group = q.k.B;
             q.e.node.vald.tmask_fixed = 0;
             return q.def && q.k.lib_after >= 2;
         },
         [](const ctx&) { return 0x210; }},
        {"27: a marked liberty beside an empty point of a lost string's liberties",
         [&](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             v.marked_libs |= q.k.B;
             v.tmask_fixed = 0;
             // The empty neighbours are declared liberties of a lost string, which makes the level
             // 0x20c; the same marked liberty without them gives 0x202 or 0x20a in the cases
             // further down.
             v.ladder_strings2 = adj(q) & v.empty;
             q.e.line.cur_ply.excluded = 0;
             return !q.def && v.ladder_strings2;
         },
         [](const ctx&) { return 0x20c; }},
        {"17a: the open wall reaches only into the groups, nothing captured",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             const M z = tsucore::lowbit(q.pts);
             v.open_area |= s;
             // z is taken out of the node's wall and put into the move's, so it is the new point
             // of the wall; group_union holds it as well, so the wall reaches nowhere else.
             v.enc_wall = (v.enc_wall | s) & ~z;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s | z;
             ce.shared_libs = 0;
             q.e.x32.att.group_union = z;
             return s && q.k.S.nlib >= 3;
         },
         [](const ctx&) { return 0x300; }},
        {"17b: the open wall, on a shape point off the edge",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             v.open_area |= s;
             v.enc_wall |= s;
             v.cnn_cand[0] &= ~q.k.B;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s;
             ce.shared_libs = 0;
             q.e.x32.att.shape_pts = q.k.B;
             // A shape point off the edge that joins an open attacker string beside a defender
             // stone is already answered by row 10 with 0x540, so such moves cannot show row 17b.
             const bool joins_open = q.k.S.string & v.stone[0] & v.open_area;  // the shape row before
             return s && q.k.S.nlib >= 3 && !(q.e.geo.edge_pts & q.k.B) && !(joins_open && q.def);
         },
         [](const ctx&) { return 0x480; }},
        {"17c: the open wall, a shared liberty of the move obchk marks in the open area",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             // A liberty of the move's string other than the move itself. It is entered as shared
             // for both node and move, and as marked by obchk, so that the masks meet in this one
             // point.
             const M l = tsucore::lowbit(q.k.S.libs & ~q.k.B);
             v.open_area |= s | l;
             v.enc_wall |= s;
             v.shared_libs[0] = l;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s;
             ce.shared_libs = l;
             q.e.x32.att.ob_marks = l;
             return s && l && q.k.S.nlib >= 3;
         },
         [](const ctx&) { return 0x480; }},
        {"17d: the open wall, the move's string open, a new shared liberty beside it on a marked liberty",
         [&](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             // The liberty has to lie beside the move and be new as a shared one, so it goes into
             // the move's shared_libs and not into the node's.
             const M l = tsucore::lowbit(adj(q) & v.empty);
             v.open_area |= s | q.k.B;
             v.enc_wall |= s;
             v.marked_libs = l;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s;
             ce.shared_libs = l;
             return s && l && q.k.S.nlib >= 3 && !(q.e.geo.edge_pts & q.k.B);
         },
         [](const ctx& q) { return (q.e.geo.ring2_mask[q.k.c] & q.e.node.vald.stone[1]) ? 0x480 : 0x400; }},
        {"17e before 18: a wall round an open attacker stone, room, nothing captured",
         [](ctx& q) {
             // An attacker stone of the node's wall, in the open area.
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             v.open_area |= s;
             v.enc_wall |= s;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s;
             ce.shared_libs = 0;
             // Four targets would give 0x404 under row 18. Setting them as well shows that row 17e
             // is read first, as the answer is 0x3f0.
             q.k.nT = 4;
             return s && q.k.S.nlib >= 3;
         },
         [](const ctx&) { return 0x3f0; }},
        {"17e before 18: the same wall with a capture",
         [](ctx& q) {
             vald_t<M>& v = q.e.node.vald;
             const M s = tsucore::lowbit(v.stone[0] & q.e.geo.region_mask & ~q.k.S.string);
             v.open_area |= s;
             v.enc_wall |= s;
             candval_t<M>& ce = q.e.node.cand_eval[q.k.c];
             ce.enc_wall = q.k.B | s;
             ce.shared_libs = 0;
             // The captured stone lifts the level from 0x3f0 to 0x400, still not the 0x404 that
             // row 18 would give.
             q.k.S.captured = q.off;
             q.k.nT = 4;
             return s && q.k.S.nlib >= 3;
         },
         [](const ctx&) { return 0x400; }},
        {"18: four capture targets, counted outside the current position's aux set and the move",
         [](ctx& q) {
             const M aux = q.e.x32.att.ob_aux[kCurrent];
             M four = 0;
             for (int p : points(q.e.geo.region_mask & ~aux & ~q.k.B))
                 if (cnt(four) < 4) four |= bit(p);
             // Up to six points are entered: four that count, the move itself and one of the
             // current position's aux set. The candidate is then read again and must arrive at nT
             // = 4, with the last two left out.
             q.x.cap_targets[q.k.c] = four | q.k.B | tsucore::lowbit(aux & q.e.geo.region_mask & ~q.k.B);
             q.k.nT = tsuctl::g0_candidate(q.e, q.x, q.k.c).nT;
             return cnt(four) == 4 && (aux & q.e.geo.region_mask & ~q.k.B);
         },
         [](const ctx&) { return 0x404; }},
        {"18: three capture targets are not enough",
         [](ctx& q) {
             // One target short of the row, so the expected level is that of a move with no marks
             // at all.
             q.k.nT = 3;
             return true;
         },
         [](const ctx& q) { return q.def ? (q.k.S.nlib == 1 ? 0x200 : 0x206) : 0x200; }},
        {"19: a wall string in atari",
         [](ctx& q) {
             q.e.node.cand_eval[q.k.c].enc_wall = q.x.atari_wall_strs = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x400; }},
        {"20: a ladder on a cut liberty, two liberties kept",
         [](ctx& q) {
             q.e.node.cand_eval[q.k.c].ladder_strs = q.e.x32.att.cut_libs = q.off;
             return q.k.S.nlib >= 2;
         },
         [](const ctx&) { return 0x380; }},
        {"21: a string at the tail of the area list that opens a pocket",
         [](ctx& q) {
             q.e.x32.att.list_tail_att = q.k.S.string;
             q.e.node.cand_eval[q.k.c].enc_pockets2 = q.k.S.adjacent;
             return q.k.S.adjacent != 0;
         },
         [](const ctx&) { return 0x340; }},
        {"22: a single cut liberty",
         [](ctx& q) {
             q.e.x32.att.cut_libs = q.e.node.vald.single_shared[0] = q.k.B;
             return true;
         },
         [](const ctx&) { return 0x300; }},
        {"23: a link that joins a cutting string",
         [](ctx& q) {
             q.e.node.vald.enc_links |= q.k.B;
             q.e.node.vald.enc_cuts = q.k.S.string;
             return true;
         },
         [](const ctx&) { return 0x280; }},
        {"24: a wall of four new points",
         [](ctx& q) {
             const vald_t<M>& v = q.e.node.vald;
             // A fourth empty point outside the string, the node's wall and the three of pts;
             // together with those it makes the four new wall points the row needs.
             const M more = q.e.geo.region_mask & v.empty & ~(q.k.S.string | q.pts | v.enc_wall);
             if (!more) return false;
             q.e.node.cand_eval[q.k.c].enc_wall = q.pts | tsucore::lowbit(more);
             return true;
         },
         [](const ctx&) { return 0x280; }},
        {"25a or 28: a ladder liberty",
         [](ctx& q) {
             q.e.x32.att.ladder_lib_pts = q.k.B;
             return true;
         },
         [](const ctx& q) { return q.def ? 0x280 : 0x200; }},
        {"25b or 26a: a wall point on a shared liberty",
         [](ctx& q) {
             q.e.node.cand_eval[q.k.c].enc_wall = q.e.node.vald.shared_libs[0] = q.k.B;
             q.e.x32.att.ob_result = 0;
             // On this point row 16 would answer first, as it reads the same shared liberty with
             // the same empty result.
             return tsuctl::g0_pid(q.e, q.k.c) != 0x11;
         },
         [](const ctx& q) { return q.def ? 0x210 : 0x204; }},
        {"25e or 27: a liberty of the marked group",
         [](ctx& q) {
             q.e.node.vald.marked_libs |= q.k.B;
             q.e.node.vald.ladder_strings2 = 0;
             q.e.line.cur_ply.excluded = 0;
             return true;
         },
         [](const ctx& q) { return q.def ? 0x208 : 0x202; }},
        {"27: a marked liberty beside a defender shared liberty",
         [&](ctx& q) {
             q.e.node.vald.marked_libs |= q.k.B;
             q.e.node.vald.ladder_strings2 = 0;
             q.e.line.cur_ply.excluded = 0;
             // All neighbours are entered as shared liberties of the defender, which lifts 0x202
             // to 0x20a. Defender stones beside the move are ruled out, because rows 25 would then
             // answer before.
             q.e.node.vald.shared_libs[1] = adj(q);
             return !q.def && adj(q);
         },
         [](const ctx&) { return 0x20a; }},
        {"25f: the defender's ko point",
         [](ctx& q) {
             q.e.node.vald.kos_def |= q.k.B;
             return q.def;
         },
         [](const ctx&) { return 0x202; }},
    };
    std::vector<int> seen(std::size(rows));
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        const kept_records keep(e);
        // Saved apart, because some cases clear it and kept_records does not hold it.
        const M excluded = e.line.cur_ply.excluded;
        const tsuctl::g0_full x = p.x;
        const vald_t<M>& v = e.node.vald;
        for (int c : points(p.list.set & v.tried)) {
            const M S = tsuctl::attacker_string_at(e, c).string;
            const M off = e.geo.region_mask & ~e.geo.edge_pts & ~S & ~bit(c);
            const M pts = e.geo.region_mask & v.empty & ~S & ~v.enc_wall;
            // A move is used only when the node can lend every case its material: a point off the
            // first line and three empty points outside both the string and the wall.
            if (!off || cnt(pts) < 3) continue;
            M three = 0;
            for (int q : points(pts))
                if (cnt(three) < 3) three |= bit(q);
            for (std::size_t i = 0; i < std::size(rows); ++i) {
                // Read again for every row from the restored records, because the case before
                // changed both k and the node.
                auto k = tsuctl::g0_candidate(e, p.x, c);
                wall_neutral(e, p.x, k);
                ctx q{e, p.x, k, tsucore::lowbit(off), three, (e.geo.adj_mask[c] & v.stone[1]) != 0};
                if (rows[i].set(q)) {
                    EXPECT_EQ(tsuctl::g0_wall_base(e, p.x, k), rows[i].want(q)) << rows[i].name << ", move " << c;
                    ++seen[i];
                }
                // Without this a mark of one case would still be set in the next, and an earlier
                // row could answer for the one under test.
                e.node.vald = keep.v;
                e.x32.att = keep.a;
                std::copy(keep.ce.begin(), keep.ce.end(), e.node.cand_eval);
                e.line.cur_ply.excluded = excluded;
                p.x = x;
            }
        }
    });
    // A row that no node could carry would pass without being checked, so each needs at least one
    // hit.
    for (std::size_t i = 0; i < std::size(rows); ++i) EXPECT_GT(seen[i], 0) << rows[i].name;
}

// A case of the stages after the wall reading: marks set on the prepared
// node, then a check of each candidate the ranking took through the stages
// (true when it was checked).
struct stage_case {
    const char* name;
    // Runs between preparation and ranking. It marks the whole candidate list or one chosen move,
    // and the ranking then works on those marks.
    std::function<void(Env&, prepared&)> set;
    // Gets every listed candidate, also those that skipped the stage, and returns false for moves
    // that say nothing about the case.
    std::function<bool(Env&, prepared&, int, const tsuctl::g0_trace&)> check;
};

// Runs every case on every full node, the node's records put back after each,
// with no capture targets (the candidates keep their own new points) and no
// answer to the previous move; expects every case to check a candidate.
void run_stage_cases(const std::vector<stage_case>& cases) {
    std::vector<int> checked(cases.size());
    for_full_nodes([&](Env& e) {
        prepared p;
        prepare(e, p);
        const kept_records keep(e);
        const tsuctl::g0_full x = p.x;
        for (std::size_t i = 0; i < cases.size(); ++i) {
            // Done before the case's own marks are set, so a case could still set either of them
            // itself.
            for (M& t : p.x.cap_targets) t = 0;
            e.x32.att.prev_answer = 0;
            cases[i].set(e, p);
            std::vector<tsuctl::g0_trace> t(W);
            tsuctl::gamval0_rank(e, p.list, p.x, t.data());
            for (int c : points(p.list.set))
                if (cases[i].check(e, p, c, t[c])) ++checked[i];
            // The cases share one preparation, so the node and x must be as they were prepared
            // before the next case sets its marks.
            e.node.vald = keep.v;
            e.x32.att = keep.a;
            std::copy(keep.ce.begin(), keep.ce.end(), e.node.cand_eval);
            p.x = x;
        }
    });
    for (std::size_t i = 0; i < cases.size(); ++i) EXPECT_GT(checked[i], 0) << cases[i].name;
}

// Reads the node as it is now, so inside a check it gives the count under the marks of that case.
int new_points(Env& e, const prepared& p, int c) { return tsuctl::g0_candidate(e, p.x, c).n_new; }

// The race stage: a move that gains a race inside its group goes to the race
// level (less the race's size for a new race below it), a racer that gains
// nothing to the lower one, a move in the vital point's area gains 1, and an
// enclosure gap with covered diagonals rises to 0x600.
TEST(Gamval0Full32, TheRaceStageGivesTheRaceLevels) {
    // Returns a setup in which all candidates take part in a race. The flags choose whether the
    // race is gained and whether it is new; a race size of 3 makes the amount taken off visible.
    auto racers = [](bool gain, bool fresh) {
        return [gain, fresh](Env& e, prepared& p) {
            auto& a = e.x32.att;
            a.race_cands = p.list.set;
            a.race_gain = gain ? p.list.set : 0;
            a.race_new = fresh ? p.list.set : 0;
            a.open_rest |= p.list.set;
            // Empties the vital point's area and, below, the gaps, so that the race rule is what
            // changes the value at this stage.
            a.big_area = 0;
            e.node.vald.enc_gaps = 0;
            e.node.vald.kos_att = 0;
            for (int c : points(p.list.set)) e.node.cand_eval[c].btl_value = 3;
        };
    };
    const std::vector<stage_case> cases = {
        {"a new race gained: the race level less its size below it, else 0x780", racers(true, true),
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             const int n = new_points(e, p, c);
             // With two new points and a wall value of 0x500, below 0x742, the result is 0x742 - 3
             // = 0x73f. With a wall value of 0x760 it is the larger of 0x760 and 0x782, so 0x782.
             EXPECT_EQ(t.race, t.wall < n + 0x740 ? n + 0x740 - 3 : std::max(t.wall, n + 0x780)) << c;
             return true;
         }},
        {"a race gained, not new: 0x780", racers(true, false),
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             EXPECT_EQ(t.race, std::max(t.wall, new_points(e, p, c) + 0x780)) << c;
             return true;
         }},
        {"a race gained in the vital point's area: one more",
         [&](Env& e, prepared& p) {
             racers(true, true)(e, p);
             auto& a = e.x32.att;
             // Every candidate lies in the big area and has a vital value of 0. The expected
             // result is then the wall value plus 1, in place of the race level of the first case.
             a.big_area = p.list.set;
             a.vital_point = tsucore::low(p.list.set);
             for (int c : points(p.list.set)) a.vital_value[c] = 0;
         },
         [](Env&, prepared&, int, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             EXPECT_EQ(t.race, t.wall + 1);
             return true;
         }},
        {"a racer that gains nothing: 0x680 with room or a wall, else 0x680 in the open", racers(false, false),
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             const auto k = tsuctl::g0_candidate(e, p.x, c);
             // Three ways out: with room or a wall the level is 0x680 plus the new points; without
             // them it is 0x680 flat, and only from below it and away from the current result;
             // otherwise the wall value stays.
             if (k.S.nlib > 2 || (k.S.string & e.node.cand_eval[c].enc_wall)) {
                 EXPECT_EQ(t.race, std::max(t.wall, k.n_new + 0x680)) << c;
             } else if (t.wall <= 0x67f && !(e.geo.adj_mask[c] & e.x32.att.ob_result)) {
                 EXPECT_EQ(t.race, 0x680) << c;
             } else {
                 EXPECT_EQ(t.race, t.wall) << c;
             }
             return true;
         }},
        {"a racer that gains nothing in the open, in the vital point's area: one more, not 0x680",
         [&](Env& e, prepared& p) {
             racers(false, false)(e, p);
             auto& a = e.x32.att;
             a.big_area = p.list.set;
             a.vital_point = tsucore::low(p.list.set);
             for (int c : points(p.list.set)) a.vital_value[c] = 0;
         },
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             const auto k = tsuctl::g0_candidate(e, p.x, c);
             if (k.S.nlib > 2 || (k.S.string & e.node.cand_eval[c].enc_wall)) {
                 EXPECT_EQ(t.race, std::max(t.wall, k.n_new + 0x680)) << c;
                 // These moves are checked as well but not counted, so the case is met only by
                 // moves that really gain the 1.
                 return false;
             }
             if (t.wall > 0x67f || (e.geo.adj_mask[c] & e.x32.att.ob_result)) {
                 EXPECT_EQ(t.race, t.wall) << c;
                 return false;
             }
             EXPECT_EQ(t.race, t.wall + 1) << c;
             return true;
         }},
        {"no race: nothing",
         [](Env& e, prepared&) {
             auto& a = e.x32.att;
             a.race_cands = a.race_gain = a.race_new = 0;
             e.node.vald.enc_gaps = 0;
         },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             EXPECT_EQ(t.race, t.wall) << c;
             return true;
         }},
        {"an enclosure gap with covered diagonals: 0x600 from below",
         [](Env& e, prepared& p) {
             auto& a = e.x32.att;
             a.race_cands = a.race_gain = a.race_new = 0;
             e.node.vald.enc_gaps |= p.list.set;
             e.node.vald.tmask_open |= p.list.set;
             a.cnn_union = 0;
             // Marks every diagonal neighbour as in atari after the move, which covers the
             // diagonals whatever stands on them.
             for (int c : points(p.list.set)) e.node.cand_eval[c].atari |= e.geo.ring2_mask[c];
         },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             EXPECT_EQ(t.race, t.wall <= 0x5ff ? 0x600 : t.wall) << c;
             return true;
         }},
        {"an enclosure gap with an open diagonal: nothing",
         [](Env& e, prepared& p) {
             auto& a = e.x32.att;
             a.race_cands = a.race_gain = a.race_new = 0;
             e.node.vald.enc_gaps |= p.list.set;
             e.node.vald.tmask_open |= p.list.set;
             a.cnn_union = 0;
             for (int c : points(p.list.set)) e.node.cand_eval[c].atari = 0;
         },
         [](Env& e, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.wall < 0) return false;
             // With atari empty, the diagonals are covered only if they all hold defender stones.
             // Such moves still go to 0x600; the count takes those with an open diagonal.
             const bool covered = within(e.geo.ring2_mask[c], e.node.vald.stone[1]);
             EXPECT_EQ(t.race, t.wall <= 0x5ff && covered ? 0x600 : t.wall) << c;
             return !covered && t.wall <= 0x5ff;
         }},
    };
    run_stage_cases(cases);
}

// The bonus stage: the move's bonus is added; the only bonus point whose zone
// holds a living block rises to 0x720 (0x710 for the only widened one), and
// 0x300 more beside the previous move.
TEST(Gamval0Full32, TheBonusStageAddsTheBonusAndLiftsTheOnlyBonusPoint) {
    // The bonus marks of the candidate with the lowest index alone.
    auto only = [](bool widened, bool beside_previous) {
        return [widened, beside_previous](Env& e, prepared& p) {
            auto& a = e.x32.att;
            const int c = tsucore::low(p.list.set);
            // A single region point plays the living block. As the candidate's bonus zone is that
            // same point, zone and block are sure to meet.
            const M living = bit(tsucore::low(e.geo.region_mask));
            e.node.vald.alive_blocks = living;
            a.bonus_pts = widened ? 0 : bit(c);
            p.x.bonus_pts2 = widened ? bit(c) : 0;
            a.bonus_zones[c] = living;
            // With all bonuses at 0, a change at this stage can come only from the lift.
            for (int& b : a.prio_bonus) b = 0;
            const M nb = e.geo.adj_mask[c] & e.geo.region_mask;
            // A neighbour of the candidate plays the previous move. If none is wanted, or the
            // candidate has none in the region, the current-position index stands there and is
            // beside no point.
            a.prev_move_index = beside_previous && nb ? tsucore::low(nb) : kCurrent;
        };
    };
    auto lifted = [](int level, bool beside_previous) {
        return [level, beside_previous](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
            if (c != tsucore::low(p.list.set) || t.race < 0) return false;
            const bool beside =
                beside_previous && (e.geo.adj_mask[c] & e.geo.region_mask) && tsuctl::g0_candidate(e, p.x, c).f == 0;
            // A move with no neighbour in the region or with a lost string gets no extra 0x300, so
            // it cannot show the case and is passed over.
            if (beside_previous && !beside) return false;
            // The level is a floor and not a sum: 0x720 + 0x300 gives 0xa20, and a race value
            // above that stays.
            EXPECT_EQ(t.bonus, std::max(t.race, level + (beside ? 0x300 : 0)));
            return true;
        };
    };
    const std::vector<stage_case> cases = {
        {"every move's bonus is added",
         [](Env& e, prepared& p) {
             auto& a = e.x32.att;
             a.bonus_pts = p.x.bonus_pts2 = 0;
             for (int c : points(p.list.set)) a.prio_bonus[c] = 7;
         },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.race < 0) return false;
             EXPECT_EQ(t.bonus, t.race + 7) << c;
             return true;
         }},
        {"the only bonus point: 0x720", only(false, false), lifted(0x720, false)},
        {"the only widened bonus point: 0x710", only(true, false), lifted(0x710, false)},
        {"the only bonus point beside the previous move: 0xa20", only(false, true), lifted(0x720, true)},
        {"a bonus zone without a living block: the bonus alone",
         [&](Env& e, prepared& p) {
             only(false, false)(e, p);
             // Same marks, but the zone now holds no living block, so being the only bonus point
             // is not enough for the lift.
             e.node.vald.alive_blocks = 0;
         },
         [](Env&, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (c != tsucore::low(p.list.set) || t.race < 0) return false;
             EXPECT_EQ(t.bonus, t.race);
             return true;
         }},
    };
    run_stage_cases(cases);
}

// The edge-gap stage: below 0x700 a gap answering the previous move goes to
// 0x700 plus the new points, a gap breaker beside a lost string in the open
// area to 0x6a0 plus them from below 0x6a0.
TEST(Gamval0Full32, TheEdgeGapStageLiftsGapMovesBelow0x700) {
    const std::vector<stage_case> cases = {
        {"a gap after the previous move", [](Env& e, prepared& p) { e.x32.att.gap_prev = p.list.set; },
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.bonus < 0) return false;
             // With three new points 0x400 becomes 0x703; from 0x700 on the value stays.
             EXPECT_EQ(t.gap, t.bonus > 0x6ff ? t.bonus : new_points(e, p, c) + 0x700) << c;
             return true;
         }},
        {"a gap after the previous move, above 0x6ff already: kept",
         [](Env& e, prepared& p) {
             e.x32.att.gap_prev = p.list.set;
             // The bonus stage runs before the gap stage and adds 0x700 to every move, which
             // brings the values past the limit of 0x6ff.
             for (int c : points(p.list.set)) e.x32.att.prio_bonus[c] = 0x700;
         },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.bonus < 0) return false;
             EXPECT_EQ(t.gap, t.bonus) << c;
             return t.bonus > 0x6ff;
         }},
        {"a gap breaker beside a lost string",
         [](Env& e, prepared& p) {
             auto& a = e.x32.att;
             // The gap answering the previous move would decide first, and the race and obchk
             // marks could stand in the way of the breaker's rule, so all are cleared.
             a.gap_prev = a.race_outer = a.race_cand_areas = a.ob_marks = 0;
             a.gap_breakers = p.list.set;
             a.open_rest = e.geo.region_mask;
             e.node.vald.ladder_strings2 = e.geo.region_mask & e.node.vald.empty;
         },
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (t.bonus < 0 || has(e.x32.att.tried_cut, c)) return false;
             // Mirrors the setup: every empty region point counts as part of a lost string, so one
             // empty neighbour is enough.
             const bool lost_beside = e.geo.adj_mask[c] & e.geo.region_mask & e.node.vald.empty;
             EXPECT_EQ(t.gap, t.bonus <= 0x69f && lost_beside ? new_points(e, p, c) + 0x6a0 : t.bonus) << c;
             return true;
         }},
        {"no gap marks: nothing", [](Env& e, prepared&) { e.x32.att.gap_prev = e.x32.att.gap_breakers = 0; },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             if (t.bonus < 0) return false;
             EXPECT_EQ(t.gap, t.bonus) << c;
             return true;
         }},
    };
    run_stage_cases(cases);
}

// The defender's ko point: 0x210 at least when the move's eyes hold the
// attacker's ko point; else, when the move catches at most one stone, 1 on an
// empty point of the open area that takes nothing new, 0x201 when its result
// reaches beside it but leaves a ko point out.
TEST(Gamval0Full32, TheDefendersKoPointSinksOrRisesTo0x210) {
    // kp: the attacker's ko point, the highest region point.
    auto kp = [](const Env& e) { return bit(tsucore::high(e.geo.region_mask)); };
    auto ko_points = [kp](bool eyes) {
        // Makes each candidate a ko point of the defender. The emptied ladder strings keep the
        // catch small, and the emptied pockets keep the spare-point rule away from these moves.
        return [kp, eyes](Env& e, prepared& p) {
            e.node.vald.kos_def |= p.list.set;
            e.node.vald.kos_att = kp(e);
            for (int c : points(p.list.set)) {
                e.node.cand_eval[c].eyes_att = eyes ? kp(e) : 0;
                e.node.cand_eval[c].ladder_strs = 0;
                e.node.cand_eval[c].enc_pockets2 = 0;
            }
            e.node.cand_eval[kCurrent].enc_pockets2 = 0;
        };
    };
    // The rules that sink a ko move hold for a catch of at most one stone, so the checks leave out
    // moves whose trial already captures more.
    auto small_catch = [](Env& e, const prepared& p, int c) { return tsuctl::g0_candidate(e, p.x, c).ncap <= 1; };
    const std::vector<stage_case> cases = {
        {"the move's eyes hold the attacker's ko point: 0x210 at least", ko_points(true),
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             EXPECT_EQ(t.ko, t.answer <= 0x210 ? 0x210 : t.answer) << c;
             return true;
         }},
        {"an open point that takes nothing new: 1",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest |= p.list.set;
             for (int c : points(p.list.set)) {
                 // An empty result takes nothing new, and with no stone in atari nothing else
                 // speaks for the move, so it sinks to 1.
                 e.x32.att.ob_res[c] = 0;
                 e.node.cand_eval[c].atari = 0;
             }
         },
         [small_catch](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (!small_catch(e, p, c)) return false;
             EXPECT_EQ(t.ko, 1) << c;
             return true;
         }},
        {"a result beside the move that leaves the ko point out: 0x201 from above",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest &= ~p.list.set;
             for (int c : points(p.list.set))
                 e.x32.att.ob_res[c] = tsucore::lowbit(e.geo.adj_mask[c] & e.geo.region_mask & ~kp(e));
         },
         [small_catch](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (!small_catch(e, p, c) || !e.x32.att.ob_res[c]) return false;
             // This rule only lowers: 0x380 falls to 0x201, while 0x80 stays 0x80.
             EXPECT_EQ(t.ko, t.answer >= 0x202 ? 0x201 : t.answer) << c;
             return true;
         }},
        {"an open point beside a defender stone the move puts in atari: kept",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest |= p.list.set;
             for (int c : points(p.list.set)) {
                 e.x32.att.ob_res[c] = 0;
                 // All defender stones count as put in atari, so one of them beside the move is
                 // enough to keep its value. The check takes only moves that have such a
                 // neighbour.
                 e.node.cand_eval[c].atari = e.node.vald.stone[1];
             }
         },
         [small_catch](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (!small_catch(e, p, c) || !(e.geo.adj_mask[c] & e.node.vald.stone[1])) return false;
             EXPECT_EQ(t.ko, t.answer) << c;
             return true;
         }},
        {"a move that catches two stones: kept",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest |= p.list.set;
             const M def = e.node.vald.stone[1] & e.geo.region_mask;
             // The two lowest defender stones of the region. If the region holds just one, the
             // catch stays below two and the check passes the move over.
             const M two = tsucore::lowbit(def) | tsucore::lowbit(def & ~tsucore::lowbit(def));
             for (int c : points(p.list.set)) {
                 e.x32.att.ob_res[c] = 0;
                 e.node.cand_eval[c].atari = 0;
                 e.node.cand_eval[c].ladder_strs = two;
             }
         },
         [](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (tsuctl::g0_candidate(e, p.x, c).ncap < 2) return false;
             EXPECT_EQ(t.ko, t.answer) << c;
             return true;
         }},
        {"a result beside the move that holds the ko point: kept",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest &= ~p.list.set;
             for (int c : points(p.list.set))
                 e.x32.att.ob_res[c] = tsucore::lowbit(e.geo.adj_mask[c] & e.geo.region_mask & ~kp(e)) | kp(e);
         },
         [small_catch](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (!small_catch(e, p, c) || !(e.x32.att.ob_res[c] & e.geo.adj_mask[c])) return false;
             EXPECT_EQ(t.ko, t.answer) << c;
             return true;
         }},
        {"a result beside the move that takes two new points: kept",
         [&](Env& e, prepared& p) {
             ko_points(false)(e, p);
             e.x32.att.open_rest &= ~p.list.set;
             const M free = e.geo.region_mask & e.node.vald.empty & ~kp(e);
             for (int c : points(p.list.set)) {
                 const M beside = tsucore::lowbit(e.geo.adj_mask[c] & free);
                 M more = 0;
                 for (int q : points(free & ~beside & ~bit(c)))
                     if (cnt(more) < 2) more |= bit(q);
                 // One point beside the move and two more empty ones, none of them the ko point.
                 // The two new points must keep the value although the ko point is left out.
                 e.x32.att.ob_res[c] = beside | more;
             }
         },
         [small_catch](Env& e, prepared& p, int c, const tsuctl::g0_trace& t) {
             if (!small_catch(e, p, c) || !(e.x32.att.ob_res[c] & e.geo.adj_mask[c])) return false;
             if (tsuctl::g0_candidate(e, p.x, c).n_new < 2) return false;
             EXPECT_EQ(t.ko, t.answer) << c;
             return true;
         }},
        {"no ko point: nothing",
         [](Env& e, prepared&) {
             e.node.vald.kos_def = 0;
             e.node.cand_eval[kCurrent].enc_pockets2 = 0;
         },
         [](Env&, prepared&, int c, const tsuctl::g0_trace& t) {
             EXPECT_EQ(t.ko, t.answer) << c;
             // Neither a ko point nor a spare point is left, so the final value must be that of
             // the ko stage.
             EXPECT_EQ(t.final_value, t.ko) << c;
             return true;
         }},
    };
    run_stage_cases(cases);
}

// The answer to the previous move for a move whose string the attacker loses
// in a ladder (f of one or two stones): lifted as any other only when its
// liberties reach the open area outside the move's shared liberties; a lost
// string of three stones or more is never lifted below 0x6ff.
TEST(Gamval0Full32, TheAnswerToThePreviousMoveLiftsALostStringOnlyWithRoom) {
    int lifted = 0, kept = 0;
    for_full_nodes([&](Env& e) {
        for (const bool open : {false, true}) {
            prepared p;
            prepare(e, p);
            // Lives for one pass of the loop, so the marks are put back before the next pass
            // prepares the node again.
            const kept_records keep(e);
            auto& a = e.x32.att;
            // Every candidate is entered among the lost strings, so the strings of the moves count
            // as lost and f is above 0 for many of them.
            e.node.vald.ladder_strings2 |= p.list.set;
            a.prev_answer = p.list.set;
            a.open_rest = open ? e.geo.region_mask : 0;
            const auto t = rank(e, p);
            for (int i = 0; i < p.list.n; ++i) {
                const int c = p.list.at[i];
                const auto k = tsuctl::g0_candidate(e, p.x, c);
                const int v0 = before_answer(t[c]);
                // Moves without a loss follow the general rule, and values of 0x6ff or more get
                // 0x10 whatever the room.
                if (k.f == 0 || v0 > 0x6fe) continue;
                // With the whole region open, one liberty of the string outside the move's shared
                // ones is enough. With the open area empty no move has room, so that pass shows
                // only kept values.
                const bool room = open && (k.S.libs & ~e.node.cand_eval[c].shared_libs);
                if (k.f <= 2 && room) {
                    // A lost string of one or two stones with room goes from 0x80 to 0x380, and
                    // from 0x500 to 0x6ff, just as a string that is not lost.
                    EXPECT_EQ(t[c].answer, std::min(v0 + 0x300, 0x6ff)) << c;
                    ++lifted;
                } else {
                    EXPECT_EQ(t[c].answer, v0) << c;
                    ++kept;
                }
            }
        }
    });
    EXPECT_GT(lifted, 0);
    EXPECT_GT(kept, 0);
}

// The spare points of the current position: 1, or 2 on an attacker shared
// liberty, unless a spare point of the move's own trial is beside it.
TEST(Gamval0Full32, SparePointsFallTo1Or2) {
    auto spare = [](bool shared, bool own_beside) {
        return [shared, own_beside](Env& e, prepared& p) {
            e.node.cand_eval[kCurrent].enc_pockets2 = p.list.set;
            e.node.vald.shared_libs[0] = shared ? p.list.set : 0;
            // The neighbours of the move become spare points of its own trial, which must switch
            // the rule off. Otherwise the trial has none and the rule applies to every candidate.
            for (int c : points(p.list.set)) e.node.cand_eval[c].enc_pockets2 = own_beside ? e.geo.adj_mask[c] : 0;
        };
    };
    // A level of 0 stands for a kept value; the check then expects the final value to be that of
    // the ko stage.
    auto want = [](int level) {
        return [level](Env& e, prepared&, int c, const tsuctl::g0_trace& t) {
            const bool beside = e.geo.adj_mask[c] & e.node.cand_eval[c].enc_pockets2;
            // The level replaces the value and is no floor, so a move that stood at 0x700 also
            // falls to 1 or 2.
            EXPECT_EQ(t.final_value, beside || level == 0 ? t.ko : level) << c;
            return true;
        };
    };
    const std::vector<stage_case> cases = {
        {"a spare point: 1", spare(false, false), want(1)},
        {"a spare point on a shared liberty: 2", spare(true, false), want(2)},
        {"a spare point beside one of the move's: kept", spare(false, true), want(0)},
    };
    run_stage_cases(cases);
}

// The gate of the pair comparison's later rows: when the stones c's move
// captured lie among the common neighbours of attacker strings that share no
// liberty (touch_nolib), the later rows do not run. Every earlier row is
// switched off, and the first later row, c on the attacker's eye with a wall
// inside d's, sets d apart when the gate lets the rows run. The gate reads
// the stones, not their count: a captured stone off index 0 in the set closes
// it, index 0 alone in the set does not.
TEST(Gamval0Full32, ThePairComparisonsLaterRowsWaitForTheCaptureGate) {
    struct row {
        const char* name;
        bool captured;      // c's move captured the stone z
        bool z_touched;     // z in touch_nolib[0]
        bool zero_touched;  // index 0 in touch_nolib[0]
        tsuctl::g0_pair want;
    };
    const row rows[] = {
        {"nothing captured", false, false, true, tsuctl::g0_pair::flag},
        {"a captured stone outside the set", true, false, true, tsuctl::g0_pair::flag},
        {"a captured stone in the set", true, true, false, tsuctl::g0_pair::next},
    };
    int pairs = 0;
    for_full_nodes([&](Env& e) {
        // Limits the work. The count is read once per node, so the pairs of the node that passes
        // 200 are still finished.
        if (pairs >= 200) return;
        prepared p;
        prepare(e, p);
        const kept_records keep(e);
        vald_t<M>& v = e.node.vald;
        auto& a = e.x32.att;
        const M tried = p.list.set & v.tried;
        for (int c : points(tried)) {
            // z: a region point above index 0 off c.
            const M zs = e.geo.region_mask & ~bit(0) & ~bit(c);
            if (!zs) continue;
            const int z = tsucore::low(zs);
            // d is kept away from the neighbours of c, so no rule about adjacent moves can settle
            // the pair first.
            for (int d : points(tried & ~bit(c) & ~e.geo.adj_mask[c])) {
                for (const row& r : rows) {
                    candval_t<M>& ce = e.node.cand_eval[c];
                    candval_t<M>& cd = e.node.cand_eval[d];
                    // Rows 1 to 17 and 19 to 20 silent.
                    a.ob_marks = 0;
                    v.kos_def = 0;
                    v.single_shared[0] = 0;
                    ce.me_best[0].points = ce.ob_pts = cd.ob_pts = 0;
                    ce.me_pts2 = cd.me_pts2 = ce.ladder_strs = cd.ladder_strs = 0;
                    p.x.cap_targets[c] = 0;
                    a.ob_sets[c] = 0;
                    a.ob_res[c] = 0;
                    // Row 21: c on the attacker's eye, d not, and d's wall holds c's.
                    e.node.cand_eval[kCurrent].eyes_att = bit(c);
                    ce.enc_wall = 0;
                    // Read after the records are cleared, so that k agrees with them; the captured
                    // stone is then put into k directly.
                    auto k = tsuctl::g0_candidate(e, p.x, c);
                    k.S.captured = r.captured ? bit(z) : 0;
                    // In the second row a stone is captured and the set holds only index 0: the
                    // two do not meet, the gate stays open and the answer is flag. In the third
                    // both are z, and the answer is next.
                    v.touch_nolib[0] = (r.z_touched ? bit(z) : 0) | (r.zero_touched ? bit(0) : 0);
                    EXPECT_EQ(tsuctl::g0_compare(e, p.x, k, d, 0), r.want) << r.name << ", " << c << " against " << d;
                    // The next row changes the same records, so each starts from the prepared
                    // node.
                    e.node.vald = keep.v;
                    e.x32.att = keep.a;
                    std::copy(keep.ce.begin(), keep.ce.end(), e.node.cand_eval);
                }
                ++pairs;
            }
        }
    });
    EXPECT_GT(pairs, 0);
}

}  // namespace
