// Node check of the core solver at both widths.
#include "solver_core/search/nodecheck.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/precheck.h"
#include "solver_core/memo/gk.h"
#include "solver_core/order32/order32.h"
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
#include "solver_core/search/repetition.h"
#include "solver_core/search/sequencer.h"

namespace tsucore {

namespace {

// The two builds each have a function named tsuchk_s, for different jobs; the
// node check reaches them through these names.
// 64-bit build: the ladder and safety pre-check of the candidates (the
// ordering itself, tsuchk_g, runs in the step operation after the check).
void ladder_precheck(tsuobj<std::uint64_t>& e) { tsuctb::tsuchk_s(e); }
// 32-bit build: the candidate ordering.
void order_candidates(tsuobj<std::uint32_t>& e) { tsuctl::tsuchk_s(e); }

// Verdicts of the quick tests (lichk, sichk) on a trial move, from the view of
// the side that played it.
constexpr int kQuickNone = 0;    // no verdict
constexpr int kQuickLoses = 1;   // the move loses at once
constexpr int kQuickWins = 2;    // the move wins at once
constexpr int kQuickByRule = 4;  // the move settles the node by rule

// The kind bits a child's kind takes over from the node's: the goal side, the
// pass phase and its marks; the side to move and the parent's goal side are the
// child's own.
constexpr std::uint8_t kGkChildBound = kGkUsed | kGkExact | kGkGoalDefender | kGkPassesUsed | kGkGoalPassed;
constexpr std::uint8_t kGkChildExact = kGkUsed | kGkExact | kGkGoalDefender;
// The kind bits of a child at a search without passes (mode word 0): the low
// bits hold the ko point of the move instead.
constexpr std::uint8_t kGkChildNoPass = kGkUsed | kGkDefenderToMove;

// Ply flags that keep a node out of the GK probe (a result that depends on the
// line), and those that keep its children out.
constexpr std::int32_t kPlyNoProbe = kPlyHistory | kPlyRepeat11 | kPlyRecreate2 | kPlyRepeat0;
constexpr std::int32_t kPlyNoChildProbe = kPlyHistory | kPlyRepeat11;

// Option of the ladder reader b_shichk: a ko inside the reading counts against the chaser.

// Narrow search: a node whose parent has already tried more than this many
// candidates is left alone.
constexpr int kNarrowCursor = 6;

// Whether region index i names a problem point (not a pseudo index, not the pass).
template <class M>
constexpr bool region_point(int i) {
    return i >= 0 && i < width<M>::target_index;
}

// Whether a GK slot of kind `k`, value `v` and extra `x` holds the loss of a
// position under kind `kind` with ko point / pass counter `value` and previous
// ko `extra`. Exact slots need the same ko state, bound slots a counter at
// least as large. `flip` also admits a bound slot whose goal-side bit differs.
inline bool slot_matches(std::uint8_t k, std::int8_t v, std::uint8_t x, std::uint8_t kind, int value, int extra,
                         bool flip) {
    if (kind & kGkExact)
        return k == kind && v == static_cast<std::int8_t>(value) && x == static_cast<std::uint8_t>(extra);
    const bool kind_ok = k == kind || (flip && !(k & kGkExact) && k == (kind ^ kGkGoalDefender));
    return kind_ok && v >= static_cast<std::int8_t>(value);
}

// Scans the slots of node g in order up to the first empty one.
template <class M>
bool gk_matches(const gksave<M>* g, std::uint8_t kind, int value, int extra, bool flip) {
    for (int s = 0; s < kGkSlots; ++s) {
        if (g->kind[s] == 0) return false;
        if (slot_matches(g->kind[s], g->value[s], g->extra[s], kind, value, extra, flip)) return true;
    }
    return false;
}

// Ply start below the root: counters, inherited flags, passes and the ko point.
template <class M>
void inherit_parent(tsuobj<M>& e) {
    constexpr int PASS = width<M>::pass_index;
    ply_record<M>& cp = e.line.cur_ply;
    const ply_record<M>& P = e.line.plies[e.line.depth - 1];
    const b_gamt<M>* m = e.stack.gamt_cur;

    cp.pass_count = -P.pass_count;
    cp.goal_side = P.goal_side;
    cp.flags |= P.flags & (kPlyExact | kPlyPassesUsed | kPlyGoalPassed | kPlyHistory | kPlyInherit3);
    if (P.flags & kPlyRecreate2) cp.flags |= kPlyHistory;

    if (m->point != PASS) {
        if (m->nstone >= 3) cp.flags &= ~kPlyHistory;
        cp.ko_point = m->kou ? m->point : P.prev_ko;
        cp.prev_ko = P.ko_point;
    } else if (P.flags & kPlyExact) {
        cp.pass_count = 0;
    } else if (e.line.attacker_to_move == P.goal_side) {
        // The goal side (the side that just moved) passed: the pass phase ends.
        cp.flags |= kPlyExact | kPlyGoalPassed;
        cp.pass_count = 0;
    } else {
        cp.pass_count = -(P.pass_count + 1);
        if (P.pass_count + 1 >= e.problem.tsume_pa.yosekou) {
            cp.flags |= kPlyExact | kPlyPassesUsed;
            cp.pass_count = 0;
        }
    }

    // In the exact phase a ko point counts only while the capturing stone can be retaken.
    if ((cp.flags & kPlyExact) && region_point<M>(cp.ko_point)) {
        const b_gamt<M>* s = node_string(e, cp.ko_point);
        bool keep = false;
        if (s) {
            const M libs = s->adjacent & e.stack.gamt_cur->empty;
            keep = s->nstone == 1 && one(libs) && (libs & cp.kos[e.line.defender_to_move]);
        }
        if (!keep) cp.ko_point = PASS;
    }
}

// Goal strings of the node (64-bit) and the liberties of short strings that the
// every-ply exclusions would otherwise take away from both sides.
template <class M>
void reopen_short_libs(tsuobj<M>& e) {
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    e.line.goal_now = 0;
    for (int k = 0; k < v.side_count[1]; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[1][k]);
        if (s && (s->string & e.problem.goal_mask)) e.line.goal_now |= s->string;
    }
    const candval_t<M>& here = e.node.cand_eval[T::current];
    const M eyes = e.line.defender_to_move == 0 ? here.eyes_def : here.eyes_att;
    for (int k = 0; k < v.nstrings; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.string_list[k]);
        if (!s || s->nlib > 2 || s->side < 0 || s->side > 1) continue;
        if (s->string & v.enc_wall[s->side]) continue;
        const M libs = s->adjacent & e.stack.gamt_cur->empty;
        if (!libs || (libs & ~e.problem.all_excluded)) continue;
        e.line.cur_ply.excluded &= ~(libs & ~eyes);
    }
}

// Self-atari of the trial move at i (new string with one liberty, nothing
// captured, not part of the mover's grown group): excluded next to the marked
// string's liberties, or recorded as a gap pair for a one-stone ko shape.
template <class M>
void self_atari(tsuobj<M>& e, int i) {
    using T = width<M>;
    const b_gamt<M>* t = e.stack.gamt_cur;
    const vald_t<M>& v = e.node.vald;
    const int stm = e.line.defender_to_move;
    const M libs = t->adjacent & t->empty;
    if (!one(libs) || t->ncapt != 0 || has(e.node.cand_eval[i].group, i)) return;
    ply_record<M>& cp = e.line.cur_ply;
    M drop = 0;

    M marked_libs, open_area, gaps, reach;
    if constexpr (T::is64) {
        marked_libs = v.marked_libs[stm];
        open_area = v.open_area[stm];
        gaps = v.enc_gaps[stm];
        reach = v.enc_reach[stm];
    } else {
        marked_libs = v.marked_libs;
        open_area = v.open_area;
        gaps = v.enc_gaps;
        reach = v.enc_reach;
    }

    bool spared = false;
    if (T::is64 || stm == 0) {
        // Filling a liberty of one's own marked string.
        if ((libs & marked_libs) && !(t->string & open_area)) {
            spared = t->nstone == 1 || (t->nstone == 2 && has(v.single_shared[1 - stm], i));
            if (!spared && (libs & gaps)) drop |= bit<M>(i);
        }
    } else {
        const b_gamt<M>* k4 = node_string(e, T::kind4_index);
        if (k4 && (libs & k4->adjacent)) drop |= bit<M>(i);
    }

    if (t->nstone == 1) {
        const M kos = stm == 0 ? e.node.cand_eval[i].kos_att : e.node.cand_eval[i].kos_def;
        if (e.geo.adj_mask[i] & kos) {
            e.node.vald.gap_pair[stm] |= bit<M>(i);
            e.node.vald.gap_pair[1 - stm] |= libs;
        } else if ((T::is64 || stm == 0) && !spared && !has(drop, i) && (libs & reach)) {
            drop |= bit<M>(i);
        }
    }
    // The problem's root lists every winning first move: a self-atari that
    // looks pointless (a throw-in, a stone against the frame) may win there as
    // well as any other move, so it is read out. Below the root, and at a
    // replay's base, which wants one good reply, it is dropped.
    if (e.line.depth != 0 || e.line.base_depth != 0) cp.excluded |= drop;
    if constexpr (T::is64)
        if (t->nstone >= 3) cp.big_atari |= bit<M>(i);
}

// Defender filter: moves that leave a target-area point open make the tried
// moves away from their target zone pointless.
template <class M>
void defender_filter(const geometry_t<M>& g, node_t<M>& node, ply_record<M>& cp) {
    vald_t<M>& v = node.vald;
    const M C = v.empty & ~cp.excluded;
    for (M open = v.leaves_open & v.tried; open;) {
        const int b = high(open);
        open &= ~bit<M>(b);
        const M Z = node.cand_eval[b].tgt_zone;
        const M bz = Z | bit<M>(b);
        const M U = v.tried & ~Z & ~bit<M>(b);
        M drop = 0;
        for (int a : points(U)) {
            const bool keep = has(C, a) && ((g.adj_mask[a] & Z) || (node.cand_eval[a].tgt_zone & bz) != bz);
            if (!keep) drop |= bit<M>(a);
        }
        cp.excluded |= drop;
        v.node_excl |= drop;
    }
}

// Attacker filters: pockets that another move closes off as well, and target
// areas that a move leaving them open cannot reach.
template <class M>
void attacker_filters(tsuobj<M>& e) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    ply_record<M>& cp = e.line.cur_ply;
    const M C = v.empty & ~cp.excluded;
    const M att = v.stone[0];
    M marked_libs;
    if constexpr (T::is64) marked_libs = v.marked_libs[0];
    else marked_libs = v.marked_libs;

    // First filter: pockets of a marked-string liberty.
    M dropped1 = 0;
    for (int a : points(C & marked_libs & v.tried)) {
        const candval_t<M>& ra = e.node.cand_eval[a];
        const M U = ra.enc_pockets & ~cp.excluded & ~bit<M>(a);
        for (int c : points(U)) {
            bool keep = false;
            if (has(C & v.tried, c)) {
                const candval_t<M>& rc = e.node.cand_eval[c];
                const bool pocket = has(rc.enc_pockets & ~cp.excluded & ~bit<M>(c), a);
                keep = pocket && (!(ra.group & att & ~rc.group) || (rc.group & att & ~ra.group));
            }
            if (!keep) dropped1 |= bit<M>(c);
        }
    }
    cp.excluded |= dropped1;

    // Second filter: moves that leave the target area open.
    for (M open = v.leaves_open & v.tried & ~dropped1; open;) {
        const int b = high(open);
        open &= ~bit<M>(b);
        const candval_t<M>& rb = e.node.cand_eval[b];
        const b_gamt<M>* R = trial_string(e, b, b);
        if (!R) continue;
        const M Z = rb.tgt_zone;
        const M U = v.empty & v.tmask & ~Z & ~bit<M>(b);
        if (rb.touch & v.touch_nolib[0] & R->stones[1] & rb.si_spare[1]) continue;
        const M rlibs = R->adjacent & R->empty;
        if (!(cnt(rlibs) > 2 || !(rlibs & ~rb.cnn))) continue;
        M drop = 0;
        for (int a : points(U)) {
            const M ba = bit<M>(a);
            bool keep = false;
            if (!(C & ba)) {
                keep = false;
            } else if (!(v.tried & ba)) {
                keep = true;  // no trial record to judge it by
            } else {
                const candval_t<M>& ra = e.node.cand_eval[a];
                keep = (g.adj_mask[a] & Z) || (Z & ~ra.tgt_zone) ||
                       (ra.tgt_zone == Z && ra.si_spare[0] != rb.si_spare[0]) ||
                       (rb.si_spare[0] & ra.group & ~rb.group) || (rb.si_spare[1] & Z & ra.group) ||
                       (rb.shared_libs & ra.cnn_cand & ~rb.cnn_cand) ||
                       ((v.leaves_open & ba) && (rb.si_spare[0] & g.adj_mask[a] & ~rb.group)) || !has(ra.tgt_zone, b) ||
                       ((g.ring2_mask[a] & (Z | bit<M>(T::target_index)) & ~rb.enc_reach) &&
                        (R->stones[0] & g.adj_mask[a] & ~rb.group));
            }
            if (!keep) drop |= ba;
        }
        cp.excluded |= drop;
        v.node_excl |= drop;
    }
}

}  // namespace

template <class M>
int tsuchk(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int TGT = T::target_index;
    constexpr int PASS = T::pass_index;
    const int d = e.line.depth;
    if (d < 0 || d >= T::depth_limit || !e.stack.gamt_cur) prnerr(e, kChkBadDepth);
    const int nn = e.bpoints;
    ply_record<M>& cp = e.line.cur_ply;
    vald_t<M>& v = e.node.vald;
    const int sw = e.line.status_word;

    // 1. Reset and census.
    e.line.base_verdict = 0;
    cp = ply_record<M>{};
    if constexpr (T::is64) cp.reply_def = cp.reply_att = -1;
    bool p_ok = true;
    e.line.move_seq[d] = -1;
    e.line.base_quick_wins = e.line.base_quick_losses = 0;
    for (auto& g : e.node.trial_gk) g = nullptr;
    gamvalp(e);
    const int stm = e.line.defender_to_move;
    const b_gamt<M>* const top = e.stack.gamt_cur;
    const candval_t<M>& here = e.node.cand_eval[T::current];  // the record of the node itself

    // 2. Ply start.
    cp.state = kNodeOpen;
    cp.key_lo = v.stone[0];
    cp.key_hi = v.stone[1];
    cp.kos[0] = v.kos_def;
    cp.kos[1] = v.kos_att;
    cp.prev_ko = cp.ko_point = PASS;
    cp.refut_keep = -1;
    cp.excluded = top->stones[0] | top->stones[1] | (stm == 0 ? here.eyes_def : here.eyes_att) | e.problem.all_excluded;

    // 3./4. Root, or the line below it.
    if (d == 0) {
        cp.goal_side = sw != 0 ? e.line.defender_to_move : e.line.attacker_to_move;
        cp.excluded |= e.problem.root_excluded;
        if (has(e.problem.root_excluded, PASS)) p_ok = false;
    } else {
        inherit_parent(e);
    }
    const ply_record<M>* const parent = d > 0 ? &e.line.plies[d - 1] : nullptr;
    const bool last_pass = d > 0 && top->point == PASS;
    // The problem's root (not a replay) lists every winning first move. With the
    // attacker to move and the target in atari the root is won already, and the
    // readings that narrow a live fight's candidates say nothing of the other
    // moves that keep the win: every move the stack takes is read out.
    const bool problem_root = d == 0 && e.line.base_depth == 0;
    const bool root_won = root_read_out(e);
    // The stones, the opponent's eyes and the host's exclusions; the pass is the
    // end-of-line rule's below.
    const M root_open = cp.excluded & ~bit<M>(PASS);

    // 5. Kind byte of the node.
    const int to_move_bit = stm ? kGkDefenderToMove : 0;
    if (e.problem.tsume_pa.yosekou == 0 || (cp.flags & kPlyExact)) {
        cp.flags |= kPlyExact;
        cp.gk_kind = static_cast<std::uint8_t>(kGkUsed | to_move_bit | kGkExact);
        cp.flags &= ~kPlyHistory;
        cp.goal_side = e.line.attacker_to_move;
    } else {
        int k = kGkUsed | to_move_bit | (cp.goal_side == 1 ? kGkGoalDefender : 0);
        if (parent) {
            if (parent->goal_side == 1) k |= kGkParentGoalDefender;
            if (cp.flags & kPlyGoalPassed) k |= kGkGoalPassed;
            if (cp.flags & kPlyPassesUsed) k |= kGkPassesUsed;
        }
        cp.gk_kind = static_cast<std::uint8_t>(k);
    }
    const bool exact = (cp.flags & kPlyExact) != 0;

    // 6. Life test; the key leaves out the pockets the target side encloses.
    iki(e);
    if constexpr (T::is64) e.line.ply_enc_gaps[d] = v.enc_gaps[0];
    else e.line.ply_enc_gaps[d] = v.enc_gaps;
    cp.key_hi &= ~e.node.cand_eval[TGT].enc_pockets;
    cp.reuse_ply = -1;

    // 7. Repetition.
    switch (repchk(e)) {
    case kRepeatNone: break;
    case kRepeatLostByRule: cp.state = kNodeLostByRule; break;
    case kRepeatWonByRule: cp.state = kNodeWonByRule; break;
    case kRepeatLost: cp.state = kNodeLostByRepetition; break;
    case kRepeatWon: cp.state = kNodeWonByRepetition; break;
    default: prnerr(e, kChkRepetition);
    }
    if (cp.state != kNodeOpen && d == e.line.base_depth && e.line.base_depth != 0) {
        // A repetition at the base of a replay: a recapture-type repetition is
        // reported as the move n*n+2, which the host reads as a ko retake.
        constexpr int kRetakeMove = 2;  // past the pass (n*n)
        if (cp.state == kNodeLostByRule || cp.state == kNodeLostByRepetition) return -1;
        if (cp.state == kNodeWonByRepetition) return nn + kRetakeMove;
    }

    // 8. GK probe of the node.
    bool probe = cp.state == kNodeOpen && (cp.flags & kPlyNoProbe) == 0 && d >= e.line.base_depth + 2 &&
                 !(exact && last_pass && parent && (parent->flags & kPlyRecreate));
    if constexpr (T::is64)
        if (exact && d >= 2 && top->kou && (top - 1)->kou) probe = false;
    if (probe) cp.gk = SrchGK(e.gk_memo, cp.key_lo, cp.key_hi);

    // 9. The ply two below starts without winning moves.
    e.line.won_moves[d + 2] = 0;

    // 10. A stored loss of this position decides the node.
    if (cp.gk) {
        const int value = exact ? cp.ko_point : cp.pass_count;
        if (gk_matches(cp.gk, cp.gk_kind, value, cp.prev_ko, false)) {
            cp.state = kNodeLost;
            cp.flags |= kPlyGkHit;
            ++e.report.tsume_st.gk_hits[stm];
        } else {
            ++e.report.tsume_st.gk_misses[stm];
        }
    }

    // 11. Verdicts by position.
    if (d == e.line.base_depth) {
        if (sw >= 0 && sw < kStatusEnded) e.line.root_verdict[sw] = cp.state;
    } else if (T::is64 && d < e.line.base_depth) {
        cp.state = kNodeOpen;
    } else {
        M alive;
        if constexpr (T::is64) alive = v.enc_wall[1];
        else alive = v.alive_ext;
        if (v.tgroup && !((v.tgroup | e.problem.goal_mask) & ~alive)) {
            cp.state = stm ? kNodeWon : kNodeLost;  // the defender has lived
        } else if ((e.problem.goal_mask | bit<M>(TGT)) & ~top->stones[1]) {
            cp.state = stm ? kNodeLost : kNodeWon;  // a goal stone or the target was captured
        }
    }
    if constexpr (T::is64) reopen_short_libs(e);

    // 12. Target masks and the settled life test.
    if (cp.state == kNodeOpen) {
        if constexpr (T::is64) escchk(e);
        tmskset(e);
        const int x = iki_s(e);
        if (d == e.line.base_depth) {
            if (sw >= 0 && sw < kStatusEnded) e.line.root_verdict[sw] = x;
        } else if (d > e.line.base_depth) {
            if (x == kLifeLost) cp.state = kNodeLost, cp.flags |= kPlyLifeTest;
            if (x == kLifeWon) cp.state = kNodeWon, cp.flags |= kPlyLifeTest;
        }
    }

    // 13. Life area and end of line.
    if (cp.state == kNodeOpen) {
        ikiarchk(e);
        M X;
        // A target or goal string in atari on the defender's ko point: the
        // attacker takes the ko and wins, so the node is won by rule. The
        // problem's root is read out instead: the rule names no move, and the
        // root would report the pass, which lets the defender connect and live.
        if (e.node.lifearea_verdict == kAreaKoAtari && (T::is64 ? d > e.line.base_depth : !problem_root)) {
            if (stm == 1) prnerr(e, kChkDefenderKoLife);
            cp.state = kNodeWonByRule;
            X = v.tmask;
        } else {
            // The root lists every winning first move: on a settled position
            // (dead or alive whatever the mover does) the pass is one of them,
            // for either side, whatever the life-area check makes of the areas
            // (a live group it leaves unsettled lives after the pass too). The
            // pass is read out, not judged by rule (tenchk), also under the
            // mode word 0. A reply after a replayed sequence wants one good
            // move, not the list.
            const bool lists_every_win = problem_root && pass_read_as_move(e);
            if (d == 0 && e.line.pass_bonus) {
                p_ok = true;
            } else {
                const int t = tenchk(e);
                if (stm == 1 && d == e.line.base_depth && sw >= 0 && sw < kStatusEnded &&
                    e.line.root_verdict[sw] == kNodeWon)
                    p_ok = true;
                else if (t == kNodeLostByRule) cp.state = kNodeLostByRule;
                else if (t == kNodeWonByRule) cp.state = kNodeWonByRule;
                else if (t == kEndNoPass && !lists_every_win) p_ok = false;
            }
            X = stm ? v.tmask_open : v.tmask;
        }
        cp.excluded |= ~X;
        if constexpr (T::is64)
            if (v.empty & v.esc_pts) cp.excluded |= v.esc_pts;
    }

    // 14. The pass stays a candidate when nothing above forbade it. A pass the
    // host masked is never a first move, whatever the life area or the end of
    // the line allow.
    if (d == 0 && has(e.problem.root_excluded, PASS)) p_ok = false;
    if (p_ok) cp.excluded &= ~bit<M>(PASS);

    // 15. The position repeats one of the line: take over that ply's list.
    if (cp.state == kNodeOpen && d > e.line.base_depth + 1 && !exact && (cp.flags & (kPlyRepeat0 | kPlyRepeat1)) &&
        cp.reuse_ply >= 0 && cp.reuse_ply < d) {
        const int k = cp.reuse_ply;
        const ply_record<M>& K = e.line.plies[k];
        cp.excluded |= K.excluded & ~bit<M>(PASS);
        cp.cand_mask = K.cand_mask;
        e.line.ply_scope[d] = e.line.ply_scope[k];
        for (int c = 0; c < W; ++c) {
            e.line.cand_priority[d][c] = e.line.cand_priority[k][c];
            e.line.ob_by_move[d][c] = e.line.ob_by_move[k][c];
            e.line.scope_by_move[d][c] = e.line.scope_by_move[k][c];
        }
        int n = 0;
        for (int j = 0; j < W && n < W - 1; ++j) {
            const int c = e.line.cand_list[k][j];
            if (c < 0 || c >= W) break;
            if (c == PASS && !p_ok) continue;
            e.line.cand_list[d][n++] = c;
        }
        e.line.cand_list[d][n] = T::list_end;
        e.line.cand_cursor[d] = 0;
        // The ordering is skipped, so the children's ladder entries come from
        // ply k too (the same position), never from an earlier node at this depth.
        if (d + 1 < T::ply_rows && k + 1 < T::ply_rows) e.line.ladder_dead[d + 1] = e.line.ladder_dead[k + 1];
        if constexpr (T::is64) e.line.ply_lib2[d] = e.line.ply_lib2[k];
        ++e.report.tsume_st.reused_lists;
        if constexpr (T::is64) {
            e.line.base_verdict = kBaseReusedList;
            return -1;
        } else {
            return tseqctl(e);
        }
    }

    // 16. Trial moves.
    M root_captures = 0;  // the problem's root: moves that capture the target at once
    M unplayable = 0;     // a root read out: points the stack refuses
    if (cp.state == kNodeOpen && root_won) cp.excluded = root_open | (cp.excluded & bit<M>(PASS));
    if (cp.state == kNodeOpen) {
        // The child's kind byte: the defender moves next when the attacker is to move here.
        const int child_to_move_bit = stm == 0 ? kGkDefenderToMove : 0;
        std::uint8_t ck = static_cast<std::uint8_t>((cp.gk_kind & kGkChildBound) | child_to_move_bit);
        if (!exact && cp.goal_side == 1) ck |= kGkParentGoalDefender;
        const int cv = -cp.pass_count;
        const bool gm = stm == cp.goal_side;
        const b_gamt<M>* const tgt = node_string(e, TGT);
        M goals;
        if constexpr (T::is64) goals = e.line.goal_now;
        else goals = here.goal_strings;

        for (int i = 0; i < T::region_max && e.geo.region_points[i] >= 0; ++i) {
            const M bi = bit<M>(i);
            if (cp.excluded & bi) continue;
            const int pt = e.geo.region_points[i];
            const int r = b_gamchk(e.stack, e.geo, i, stm);
            if (r == kGamtFull) prnerr(e, kChkStackFull);
            if (r < 0) {
                if (root_won) {
                    unplayable |= bi;
                    cp.excluded |= bi;
                    continue;
                }
                // The eye rule never examines frame marks inside the region (nor,
                // at 64 bits, the points beside the marked strings), so they are
                // never closed as the opponent's eyes: a move there may be
                // suicide, and is then no move. Anywhere else it is a fault.
                M never_eyes = e.geo.kind3_pts;
                if constexpr (T::is64) never_eyes |= e.geo.kind6_pts | e.geo.class3_pts | e.geo.class6_pts;
                if (never_eyes & bi) {
                    cp.excluded |= bi;
                    continue;
                }
                prnerr(e, kChkUnplayable);
            }
            const b_gamt<M>* const t = e.stack.gamt_cur;
            std::uint8_t cki = ck;
            // Overwritten by the exact kind below (mode word 0 is always exact): stored kinds never hold a ko
            // point (their value and extra bytes do), so a kind holding one would make every child probe miss.
            if (e.problem.tsume_pa.yosekou == 0)
                cki = static_cast<std::uint8_t>((ck & kGkChildNoPass) | (t->kou ? i : PASS));

            int q = kQuickNone;
            if (stm == 1) {
                // A move that leaves the target short of liberties and caught in a ladder loses.
                int c;
                if (has(t->string, TGT)) c = cnt(t->adjacent & t->empty);
                else if (tgt && (t->captured & tgt->adjacent)) c = cnt(tgt->adjacent & t->empty);
                else c = tgt ? tgt->nlib : W;
                if (c < 3 && b_shichk(e, TGT, 1, kShiKoAgainstChaser) != 0) {
                    e.line.base_quick_losses |= bi;
                    b_gambwd(e.stack);
                    continue;
                }
                q = lichk(e, i);
            } else {
                if (t->captured & (goals | bit<M>(TGT))) {
                    e.line.move_seq[d] = pt;
                    b_gambwd(e.stack);
                    if (problem_root) {
                        // The problem's root lists every winning first move: the
                        // capture is one of them, reported by the sequencer in turn
                        // with the moves the search proves.
                        e.line.base_quick_wins |= bi;
                        root_captures |= bi;
                        continue;
                    }
                    cp.state = kNodeWon;
                    if (d < e.line.base_depth) {
                        e.line.base_verdict = TSU_GOAL_CAPTURED;
                        return T::is64 ? pt : -1;
                    }
                    break;
                }
                q = sichk(e, i);
                if (e.problem.goal_mask & ~e.stack.gamt_cur->stones[1]) q = kQuickWins;
            }

            v.quick_tested |= bi;
            if (d > e.line.base_depth) {
                if (q != kQuickNone) {
                    b_gambwd(e.stack);
                    if (q == kQuickWins) {
                        cp.state = kNodeWon;
                        cp.flags |= kPlyLifeTest;
                        e.line.move_seq[d] = pt;
                        break;
                    }
                    if (q == kQuickByRule) {
                        cp.state = kNodeWonByRule;
                        break;
                    }
                    if (q == kQuickLoses) e.line.base_quick_losses |= bi;
                    continue;
                }
            } else {
                if (q == kQuickLoses) e.line.base_quick_losses |= bi;
                if (q == kQuickWins) {
                    e.line.move_seq[d] = pt;
                    e.line.base_quick_wins |= bi;
                }
            }

            if (stm == 1) e.node.cand_eval[i].enc_pockets = here.enc_pockets;

            // Exact phase: the ko state the child is registered under.
            int cko = PASS, cex = PASS;
            if (exact) {
                if (t->kou && region_point<M>(cp.ko_point) && has(t->captured, cp.ko_point)) {
                    cp.excluded |= bi;  // retaking the ko at once
                    b_gambwd(e.stack);
                    continue;
                }
                cki = static_cast<std::uint8_t>((cp.gk_kind & kGkChildExact) | child_to_move_bit);
                cko = t->kou ? i : cp.prev_ko;
                if (region_point<M>(cko)) {
                    const b_gamt<M>* s =
                        string_on<M>(e.stack.string_map[e.stack.gamt_count], t->stones[0] | t->stones[1], cko);
                    const M kos = stm == 0 ? e.node.cand_eval[i].kos_att : e.node.cand_eval[i].kos_def;
                    const M libs = s ? s->adjacent & t->empty : M{0};
                    if (!(s && s->nstone == 1 && one(libs) && (libs & kos))) cko = PASS;
                } else {
                    cko = PASS;
                }
                cex = cp.ko_point;
            }

            // Child probe: a stored loss of the child wins the node.
            bool kocond;
            if constexpr (T::is64) kocond = !exact || !(t->kou && top->kou);
            else kocond = !t->kou || !(cp.flags & kPlyRecreate);
            if (repchkx(e.stack, e.line.depth) == kRepeatNone && (cp.flags & kPlyNoChildProbe) == 0 && kocond) {
                const M lo = t->stones[0] & e.geo.region_mask;
                const M hi = t->stones[1] & e.geo.region_mask & ~e.node.cand_eval[i].enc_pockets;
                gksave<M>* g = SrchGK(e.gk_memo, lo, hi);
                e.node.trial_gk[i] = g;
                if (g) {
                    const bool hit =
                        (cki & kGkExact) ? gk_matches(g, cki, cko, cex, false) : gk_matches(g, cki, cv, 0, gm);
                    if (hit) {
                        cp.state = kNodeWon;
                        cp.flags |= kPlyGkHit;
                        ++e.report.tsume_st.gk_hits[stm];
                    } else {
                        ++e.report.tsume_st.gk_misses[stm];
                    }
                }
                if (cp.state == kNodeWon) {
                    v.settled |= bi;
                    e.line.move_seq[d] = pt;
                    if (d > e.line.base_depth) {
                        b_gambwd(e.stack);
                        break;
                    }
                    cp.state = kNodeOpen;
                }
            }

            self_atari(e, i);
            b_gambwd(e.stack);
        }
    }

    // 17. Close: on the replayed line and at the base the node stays open (the
    // settled moves are reported); below the base a settled move wins it. Moves
    // that lose at once are excluded.
    int r = -1;
    if (d < e.line.base_depth) {
        e.line.base_quick_losses &= ~v.quick_tested;
        cp.state = kNodeOpen;
    } else if (d == e.line.base_depth) {
        if (v.settled) cp.state = kNodeOpen;
    } else if (v.settled) {
        cp.state = kNodeWon;
    }
    cp.excluded |= e.line.base_quick_losses;

    // 18./19. Candidate filters of the defender and of the attacker.
    if (cp.state == kNodeOpen && stm == 1) defender_filter(e.geo, e.node, cp);
    // The attacker's filters drop moves that another candidate does as well: a
    // dominated move may still win, and the problem's root lists every winning
    // first move, so they narrow the nodes below it only.
    if (cp.state == kNodeOpen && stm == 0 && !problem_root && !(d == 0 && e.line.pass_bonus)) attacker_filters(e);
    // No filter takes a capture of the target from the root's list, nor, at a
    // root read out, any other move.
    cp.excluded &= ~root_captures;
    if (cp.state == kNodeOpen && root_won) cp.excluded = root_open | unplayable | (cp.excluded & bit<M>(PASS));

    // 20. Narrow search: a node deep in a long list is left alone.
    if (cp.state == kNodeOpen && (e.problem.tsume_pa.rule_bits & TSU_RULE_NARROW) && d > 2 &&
        e.line.cand_cursor[d - 1] > kNarrowCursor)
        cp.state = kNodeWonByRepetition;

    // 21. Hand-off.
    if (e.line.status_word >= kStatusEnded) {
        e.line.base_verdict = e.line.status_word;
        return -1;
    }
    e.line.cand_cursor[d] = 0;
    if constexpr (T::is64) {
        if (cp.state == kNodeOpen) ladder_precheck(e);
        return -1;
    } else {
        if (cp.state == kNodeOpen) {
            ++e.report.tsume_st.order_runs;
            order_candidates(e);
            if (e.line.status_word >= kStatusEnded) return -1;
        } else {
            ++e.report.tsume_st.settled_nodes;
            if (d == 0) e.line.base_verdict = TSU_SEQ_REJECTED;
            if (cp.state == kNodeWon) e.line.last_refutation = e.line.move_seq[d];
        }
        if (d >= e.line.base_depth || !has(cp.excluded, e.line.forced_move)) r = tseqctl(e);
        return r;
    }
}

template int tsuchk(tsuobj<std::uint32_t>&);
template int tsuchk(tsuobj<std::uint64_t>&);

}  // namespace tsucore
