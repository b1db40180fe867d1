// Candidate ordering of the 64-bit core. Once per open node, after the node
// check and the sub-problem rule: the side to move scores its candidates, the
// fixed terms (pass, root focus, ko captures, forced replay moves, escapes,
// sub-problem answers, edge shapes) adjust them, and the node's candidate list
// is sorted, highest priority first.
#include "solver_core/order64.h"

#include <bit>
#include <cstdint>

#include "solver_core/gamval0.h"
#include "solver_core/gamval1.h"
#include "solver_core/nodecheck.h"
#include "solver_core/setops.h"
#include "solver_core/trial.h"

namespace tsucore {

namespace {

using sets::bit;

// Pass priority of the 64-bit ordering; the evaluation's own inputs (the
// defender's case and sure eye areas) count as absent.
int pass_priority64(tsuobj<std::uint64_t>& e) {
    using M = std::uint64_t;
    constexpr int TGT = width<M>::target_index;
    const vald_t<M>& v = e.vald;
    const ply_record<M>& cp = e.cur_ply;
    // A defender's pass scores 0x20 or 0x200, an attacker's 0x40, 0x100 or 0x200; the first case
    // that matches returns.
    if (e.defender_to_move == 1) {
        if (cp.goal_side == 0 && v.nkos[1] > 0) {
            M strings = 0, adj = 0, libs = 0;
            for (M ks = v.kos_att; ks; ks &= ks - 1) {
                const int k = std::countr_zero(ks);
                // Attacker strings beside the ko point k that stand in atari once k is tried.
                // Their liberties are read from the current position, not from the trial.
                for (M as = e.adj_mask[k] & e.cand_eval[k].atari & v.stone[0]; as; as &= as - 1) {
                    const b_gamt<M>* s = e.cur_strings[std::countr_zero(as)];
                    if (!s || (s->string & strings)) continue;
                    strings |= s->string;
                    adj |= s->adjacent;
                    libs |= s->adjacent & e.gamt_cur->empty;
                }
            }
            // The pass rates high only if such strings exist and have liberties, nothing next to
            // them is in atari now, and each of those liberties is a ko point, excluded or in
            // ladder_strings2.
            if (strings && libs && !(adj & v.atari) && !(libs & ~(v.ladder_strings2 | cp.excluded | v.kos_att)))
                return 0x200;
        }
        const M L = e.lifearea_masks[0];
        const M A = v.outer_areas | v.outside_areas;
        // An empty L passes the second test, so it also gives 0x200.
        if ((L & A & (v.kos_att | v.kos_def)) || !(L & ~(A | v.enc_area[0])) ||
            !(L & ~(v.ladder_strings2 | cp.excluded)))
            return 0x200;
        return 0x20;
    }
    if (cp.goal_side != 0) {
        const b_gamt<M>* tg = e.cur_strings[TGT];
        const M stones = (e.goal_mask | (tg ? tg->string : M{0})) & v.atari;
        for (M ss = stones; ss; ss &= ss - 1) {
            const int p = std::countr_zero(ss);
            // The target index stands for a whole string, so its neighbours come from the string
            // record instead of adj_mask.
            const M nb = p == TGT ? (tg ? tg->adjacent : M{0}) : e.adj_mask[p];
            if (nb & v.kos_def) return 0x200;
        }
    }
    if ((cp.flags & kPlyExact) && cp.ko_point < 63) return 0x200;
    return e.tsume_pa.sekiiki == 0 ? 0x100 : 0x40;
}

}  // namespace

void tsuchk_g(tsuobj<std::uint64_t>& e) {
    using M = std::uint64_t;
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int PASS = W - 1;
    const int d = e.depth;
    const int nn = e.bpoints;
    ply_record<M>& cp = e.cur_ply;
    const vald_t<M>& v = e.vald;
    std::int32_t* pr = e.cand_priority[d];

    // Must come before open is built, or an excluded pass could not be listed as the root focus.
    if (d == 0 && e.tsume_pa.focus_point == nn) cp.excluded &= ~bit<M>(PASS);
    cp.question_strings = cp.question_points = 0;

    for (int c = 0; c < PASS; ++c) pr[c] = 0;
    // Fixed before the evaluation runs: both the adjusting loop and the sort walk this set, so a
    // point missing here is never listed.
    const M open = (e.region_mask | bit<M>(PASS)) & ~cp.excluded;
    if (e.flat_priorities) {
        // Flat evaluation: every open region point 1.
        for (M rest = open & e.region_mask; rest; rest &= rest - 1) pr[std::countr_zero(rest)] = 1;
        e.ply_scope[d] = e.region_mask;
    } else if (e.defender_to_move == 1) {
        gamval1(e);
    } else {
        gamval0(e);
        e.ply_scope[d] = e.region_mask;
    }
    // Runs after the evaluation and overwrites whatever the pass slot held; the clearing loop
    // above leaves that slot out.
    pr[PASS] = pass_priority64(e);

    const int prev = d > 0 && e.move_seq[d - 1] >= 0 && e.move_seq[d - 1] < nn ? e.region_index[e.move_seq[d - 1]] : PASS;
    const b_gamt<M>* const last = e.gamt_cur;

    // On replayed plies the evaluation's scores are discarded: the forced move gets 0x1000 and
    // every other candidate, the pass included, gets 1.
    if (d < e.base_depth) {
        for (M rest = open; rest; rest &= rest - 1) {
            const int p = std::countr_zero(rest);
            pr[p] = p == e.forced_move ? 0x1000 : 1;
        }
    } else {
        // kos_att points are ringed by attacker stones, so the defender captures there, and the
        // reverse for kos_def.
        const M mover_kos = e.defender_to_move ? v.kos_att : v.kos_def;
        for (M rest = open; rest; rest &= rest - 1) {
            const int p = std::countr_zero(rest);
            const M bp = bit<M>(p);
            // Null for the pass and for a candidate not tried at this node, so the terms below
            // test t before reading it.
            const b_gamt<M>* t = p != PASS ? trial_string(e, p, p) : nullptr;
            int val = pr[p];
            if (d == 0) {
                if (p != PASS && e.region_points[p] == e.tsume_pa.focus_point) val += 0x10000;
                if (p == PASS && (e.tsume_pa.focus_point == nn || e.pass_bonus)) val += 0x10000;
            }
            // Replaces the value, so even the root's 0x10000 is lost. Later terms still build on
            // the 1: a ko capture that gives atari ends at 0x11.
            if (cp.self_ladder & bp) val = 1;
            if ((mover_kos & bp) && t) {
                if (t->adjacent & e.cand_eval[p].atari) val += 0x10;
                if (last->kou && !(cp.flags & kPlyExact) && (t->captured & bit<M>(prev))) val += 0x8000;
            }
            bool done = false;
            if (d > 0) {
                if (d == e.base_depth && (v.settled & bp)) {
                    val += 0x1000;
                    done = true;
                } else if (last->ncapt == 0 && t && t->ncapt >= 2 && t->nstone == 1 && t->nlib == 1 &&
                           (t->captured & bit<M>(last->point))) {
                    val += 0x1000;  // taking back more than the stone just played
                    done = true;
                }
            }
            // Only lifts lower values: 0x100 becomes 0x800, while 0x900 stays and can still gain
            // the ko term below.
            if (!done && val <= 0x7ff && (v.esc_moves & bp)) {
                val = 0x800;
                done = true;
            }
            // A last move without stones is a pass. The ko point comes from the ply before, which
            // d > 0 guarantees to exist.
            if (!done && p != PASS && d > 0 && last->nstone == 0 && (cp.flags & kPlyExact) &&
                !(v.ladder_strings2 & bp)) {
                const int k = e.plies[d - 1].ko_point;
                if (k >= 0 && k <= 62 && ((v.stone[0] | v.stone[1]) & bit<M>(k))) {
                    const b_gamt<M>* ks = trial_string(e, p, k);
                    if (ks && ks->nlib >= 2) val += 0x600;  // the ko point is secured after a pass
                }
            }
            pr[p] = val;
        }
    }

    // Sort: descending priority, ties in index order.
    std::int32_t* list = e.cand_list[d];
    int n = 0;
    for (M rest = open; rest; rest &= rest - 1) {
        const int p = std::countr_zero(rest);
        const int val = pr[p];
        if (val < 1) prnerr(e, kOrderNoPriority);
        int at = n;
        // The strict comparison puts an equal priority behind those already listed. Indexes 2, 4
        // and 7 with priorities 5, 9 and 5 end as 4, 2, 7.
        for (int j = 0; j < n; ++j)
            if (pr[list[j]] < val) {
                at = j;
                break;
            }
        for (int j = n; j > at; --j) list[j] = list[j - 1];
        list[at] = p;
        ++n;
    }
    // The end mark takes one slot beyond the candidates; with none open it stands at list[0].
    list[n] = T::list_end;
}

}  // namespace tsucore
