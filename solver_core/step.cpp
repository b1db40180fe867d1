// Step, re-arm and replay operations of the core solver at both widths, and
// their entries on the process-wide objects.
#include "solver_core/step.h"

#include <cstdint>

#include "solver_core/gk.h"
#include "solver_core/gp.h"
#include "solver_core/kernel.h"
#include "solver_core/movestack.h"
#include "solver_core/nodecheck.h"
#include "solver_core/sequencer.h"
#include "solver_core/setops.h"
#include "solver_core/trial.h"

namespace tsucore {

namespace {

using sets::bit;

// prnerr code of the stand-in ordering: a listed candidate without a priority.
constexpr int kFlatPriority = 601;

// The open-candidate words of the result record.
template <class M>
void set_open(::tsume_rs& rs, M m) {
    // The mask is widened to 64 bits before the shift by 32, which would be undefined on a 32-bit
    // value. The 32-bit build reports a zero high word.
    rs.open_lo = static_cast<std::uint64_t>(m);
    rs.open_hi = width<M>::is64 ? static_cast<std::uint64_t>(m) >> 32 : 0;
}

template <class M>
void set_answer(::tsume_rs& rs, M m) {
    rs.answer_lo = static_cast<std::uint64_t>(m);
    rs.answer_hi = width<M>::is64 ? static_cast<std::uint64_t>(m) >> 32 : 0;
}

// Memo slots that hold answers of an unfinished pass are cleared (mode 2: the
// GK keeps everything; the 64-bit GP answers are dropped).
template <class M>
void clear_slots(tsuobj<M>& e, int mode) {
    GTADinit(e.gk_memo, mode, e.attacker_to_move);
    if constexpr (width<M>::is64) GTADinit(e.gp_memo);
}

// Releases the memo blocks; nothing keeps pointing into them afterwards.
template <class M>
void free_memo(tsuobj<M>& e) {
    ptnbuffr(e.gk_memo);
    if constexpr (width<M>::is64) ptnbuffr(e.gp_memo);
    // The ply records, cur_ply and the trial slots hold raw pointers into the blocks just
    // released, so each is nulled before anything can follow it.
    for (auto& ply : e.plies) ply.gk = nullptr;
    e.cur_ply.gk = nullptr;
    for (auto& g : e.trial_gk) g = nullptr;
}

// The candidate under the cursor of ply d, the end mark when the cursor has run out.
template <class M>
int cursor_candidate(const tsuobj<M>& e, int d) {
    // The cursor is range-checked before it indexes the list. A cursor of W or a negative one
    // reads as the end mark instead of touching memory outside the row.
    const int cur = e.cand_cursor[d];
    return cur >= 0 && cur < width<M>::W ? e.cand_list[d][cur] : width<M>::list_end;
}

// Only the result record and the memo slots change here. The line, its depth and status_word stay
// as they are, so a later step is not answered as an ended search and can go on from the same
// node.
template <class M>
::tsume_rs* stop(tsuobj<M>& e) {
    ::tsume_rs& rs = e.tsume_rs;
    const int d = e.depth;
    clear_slots(e, 2);
    rs.depth = d;
    rs.status = TSU_STOPPED;
    rs.move = d > 0 ? e.move_seq[d - 1] : -1;
    return &rs;
}

// Step report after the node check or the sequencer returned r.
template <class M>
::tsume_rs* report(tsuobj<M>& e, int r) {
    using T = width<M>;
    ::tsume_rs& rs = e.tsume_rs;
    const int d = e.depth;
    int s = e.status_word;
    rs.depth = d;

    if (d > e.base_depth) {
        // Below the base, status_word 0 and 1 are just the pass flag and mean the search is
        // running; from 2 up the word is itself the status to report.
        rs.status = s > 1 ? s : TSU_RUNNING;
        rs.move = e.move_seq[d - 1];
        rs.refutation = e.last_refutation;
        // The complement of the parent's excluded set gives the moves still open at the ply the
        // reported move was played from, not at the node now reached.
        set_open<M>(rs, ~e.plies[d - 1].excluded);
        return &rs;
    }
    // A memo or depth failure at the base is never reported as a verdict.
    if (s >= 2 && s < 16) {
        rs.status = s;
        rs.move = -1;
        return &rs;
    }
    if (s >= 0 && s < 2 && e.root_verdict[s] > 3) {
        // The pass flag s (0 or 1) selects the verdict slot. This test precedes the one on r, so a
        // base settled by a rule reports its state whether or not a move came with it.
        rs.status = e.root_verdict[s];
        rs.move = r;
        return &rs;
    }
    if (r >= 0) {
        // Remembers the pass flag under which a winning first move was found. The exhaustion
        // branch below reads it to tell a finished list of wins from a search that found none.
        e.last_win_word = s;
        rs.status = TSU_RUNNING;
        if constexpr (T::is64)
            if (e.base_verdict != 0) rs.status = e.base_verdict;
        rs.move = r;
        set_answer<M>(rs, e.vald.settled | e.base_quick_wins);
        set_open<M>(rs, e.base_quick_losses);
        return &rs;
    }

    // The root is exhausted.
    if (s >= 16) {
        // Takes off the 16 that the finish branch of tsumep added: 17 becomes 1, the pass flag
        // again. Storing it back keeps the next step from taking the word for a failure.
        s -= 16;
        e.status_word = s;
    }
    rs.move = -1;
    if (s >= 2) {
        rs.status = s;
        return &rs;
    }
    const int y = e.tsume_pa.yosekou;
    const int w = e.last_win_word;
    const std::int32_t* V = e.root_verdict;
    const bool defender = e.defender_to_move == 1;
    if (w < 0 && s == 1) {
        // No win was recorded in the pass with flag 1. The verdict of the flag 0 pass counts only
        // with a non-zero yosekou, while a 2 in the flag 1 slot is enough alone.
        rs.status = ((y != 0 && V[0] == 2) || V[1] == 2) ? TSU_NOT_FOUND_SPECIAL : TSU_NOT_FOUND;
    } else if (w < 0 || w >= 2) {
        rs.status = s;
    } else if (s != 0 && y != 0) {
        rs.status = V[0] == 2 ? TSU_NOT_FOUND_SPECIAL : (defender ? TSU_END2_DEFENDER_FIRST : TSU_END2_ATTACKER_FIRST);
    } else {
        rs.status = (s == 0 && V[0] == 1) ? TSU_NOT_FOUND_SPECIAL
                                          : (defender ? TSU_END_DEFENDER_FIRST : TSU_END_ATTACKER_FIRST);
    }
    return &rs;
}

// The control between the node check and the sequencer while the sub-problem
// rule is absent: an open node is ordered, a settled one counted.
void close_node(tsuobj<std::uint64_t>& e) {
    if (e.cur_ply.state == 1) {
        ++e.tsume_st.order_runs;
        // Only an open node needs a candidate list. A settled one goes straight to the sequencer,
        // which passes its result up the line.
        tsuchk_g_flat(e);
    } else {
        ++e.tsume_st.settled_nodes;
        if (e.cur_ply.state == 2) e.last_refutation = e.move_seq[e.depth];
    }
}

// Pass priority of the 64-bit ordering; the evaluation's own inputs (the
// defender's case and sure eye areas) count as absent.
int pass_priority64(tsuobj<std::uint64_t>& e) {
    using M = std::uint64_t;
    constexpr int TGT = width<M>::target_index;
    const vald_t<M>& v = e.vald;
    const ply_record<M>& cp = e.cur_ply;
    if (e.defender_to_move == 1) {
        if (cp.goal_side == 0 && v.nkos[1] > 0) {
            M strings = 0, adj = 0, libs = 0;
            for (M ks = v.kos_att; ks; ks &= ks - 1) {
                // Each round handles the lowest set bit and then clears it with ks & (ks - 1), for
                // example 1100 to 1000 in binary. The other mask loops here work the same way.
                const int k = std::countr_zero(ks);
                for (M as = e.adj_mask[k] & e.cand_eval[k].atari & v.stone[0]; as; as &= as - 1) {
                    const b_gamt<M>* s = e.cur_strings[std::countr_zero(as)];
                    // One string can be reached from several points. Testing it against the
                    // strings gathered so far merges each string once and also skips slots without
                    // a record.
                    if (!s || (s->string & strings)) continue;
                    strings |= s->string;
                    adj |= s->adjacent;
                    libs |= s->adjacent & e.gamt_cur->empty;
                }
            }
            if (strings && libs && !(adj & v.atari) && !(libs & ~(v.ladder_strings2 | cp.excluded | v.kos_att)))
                return 0x200;
        }
        // Any one of three tests on L raises the pass to 0x200. An empty L passes the second,
        // since nothing of it lies outside the areas, so it also gives 0x200.
        const M L = e.lifearea_masks[0];
        const M A = v.outer_areas | v.outside_areas;
        if ((L & A & (v.kos_att | v.kos_def)) || !(L & ~(A | v.enc_area[0])) ||
            !(L & ~(v.ladder_strings2 | cp.excluded)))
            return 0x200;
        return 0x20;
    }
    if (cp.goal_side != 0) {
        // The target index has no adjacency taken from adj_mask; its neighbours come from its
        // string record. When that record is null the target adds neither stones nor neighbours.
        const b_gamt<M>* tg = e.cur_strings[TGT];
        const M stones = (e.goal_mask | (tg ? tg->string : M{0})) & v.atari;
        for (M ss = stones; ss; ss &= ss - 1) {
            const int p = std::countr_zero(ss);
            const M nb = p == TGT ? (tg ? tg->adjacent : M{0}) : e.adj_mask[p];
            if (nb & v.kos_def) return 0x200;
        }
    }
    if ((cp.flags & kPlyExact) && cp.ko_point < 63) return 0x200;
    return e.tsume_pa.sekiiki == 0 ? 0x100 : 0x40;
}

}  // namespace

// Builds the candidate list of the current ply in three stages: a base priority for each open
// point, bonuses or overrides by tactical role, then a stable sort closed by the end mark. It
// needs cur_ply and vald as the node check left them, and leaves the cursor alone.
void tsuchk_g_flat(tsuobj<std::uint64_t>& e) {
    using M = std::uint64_t;
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int PASS = W - 1;
    const int d = e.depth;
    const int nn = e.bpoints;
    ply_record<M>& cp = e.cur_ply;
    const vald_t<M>& v = e.vald;
    std::int32_t* pr = e.cand_priority[d];

    // When the pass itself is the focus of the problem, it is reopened at the root even if the
    // node check excluded it; otherwise it could not enter the list.
    if (d == 0 && e.tsume_pa.focus_point == nn) cp.excluded &= ~bit<M>(PASS);
    cp.question_strings = cp.question_points = 0;

    // Flat evaluation: every open region point 1.
    for (int c = 0; c < PASS; ++c) pr[c] = 0;
    const M open = (e.region_mask | bit<M>(PASS)) & ~cp.excluded;
    for (M rest = open & e.region_mask; rest; rest &= rest - 1) pr[std::countr_zero(rest)] = 1;
    e.ply_scope[d] = e.region_mask;
    pr[PASS] = pass_priority64(e);

    // The board value nn stands for the pass and has no region index, so the previous move is
    // looked up only when it is a real point. The root and a preceding pass both give PASS.
    const int prev = d > 0 && e.move_seq[d - 1] >= 0 && e.move_seq[d - 1] < nn ? e.region_index[e.move_seq[d - 1]] : PASS;
    const b_gamt<M>* const last = e.gamt_cur;

    if (d < e.base_depth) {
        for (M rest = open; rest; rest &= rest - 1) {
            const int p = std::countr_zero(rest);
            // In a replay the forced move sorts ahead of everything else. If it is excluded it is
            // not in open, so it gets no entry and the replay sees a refusal.
            pr[p] = p == e.forced_move ? 0x1000 : 1;
        }
    } else {
        const M mover_kos = e.defender_to_move ? v.kos_att : v.kos_def;
        for (M rest = open; rest; rest &= rest - 1) {
            const int p = std::countr_zero(rest);
            const M bp = bit<M>(p);
            const b_gamt<M>* t = p != PASS ? trial_string(e, p, p) : nullptr;
            int val = pr[p];
            if (d == 0) {
                // 0x10000 is larger than the sum of the other bonuses possible at the root (1 +
                // 0x10 + 0x8000 = 0x8011), so the focus move is tried first.
                if (p != PASS && e.region_points[p] == e.tsume_pa.focus_point) val += 0x10000;
                if (p == PASS && (e.tsume_pa.focus_point == nn || e.pass_bonus)) val += 0x10000;
            }
            // This assigns rather than adds, so it also wipes a root bonus given just above. The
            // value is 1 and not 0 because the sort rejects an open candidate below 1.
            if (cp.self_ladder & bp) val = 1;
            if ((mover_kos & bp) && t) {
                if (t->adjacent & e.cand_eval[p].atari) val += 0x10;
                // Retaking the ko stone just played goes ahead of the other moves below the root,
                // but only when the node does not carry kPlyExact.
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
            if (!done && val <= 0x7ff && (v.esc_moves & bp)) {
                // The value is replaced, not raised: 0x11 becomes 0x800. Candidates already at
                // 0x800 or more keep their higher rank.
                val = 0x800;
                done = true;
            }
            if (!done && p != PASS && d > 0 && last->nstone == 0 && (cp.flags & kPlyExact) &&
                !(v.ladder_strings2 & bp)) {
                const int k = e.plies[d - 1].ko_point;
                // The range test keeps the index a real point, since 63 is the pass bit, and the
                // stone test requires the ko point to be occupied.
                if (k >= 0 && k <= 62 && ((v.stone[0] | v.stone[1]) & bit<M>(k))) {
                    const b_gamt<M>* ks = trial_string(e, p, k);
                    // A plain candidate rises from 1 to 0x601, which still sorts below the 0x800
                    // of an escape move.
                    if (ks && ks->nlib >= 2) val += 0x600;  // the ko point is secured after a pass
                }
            }
            pr[p] = val;
        }
    }

    // Sort: descending priority, ties in index order.
    std::int32_t* list = e.cand_list[d];
    // Insertion sort. The strict comparison puts a new entry behind equal ones: points 3, 5 and 7
    // with priorities 1, 0x800 and 1 give the order 5, 3, 7.
    int n = 0;
    for (M rest = open; rest; rest &= rest - 1) {
        const int p = std::countr_zero(rest);
        const int val = pr[p];
        if (val < 1) prnerr(e, kFlatPriority);
        int at = n;
        for (int j = 0; j < n; ++j)
            if (pr[list[j]] < val) {
                at = j;
                break;
            }
        for (int j = n; j > at; --j) list[j] = list[j - 1];
        list[at] = p;
        ++n;
    }
    // The end mark is what cursor_candidate and the finish test look for. With no open candidate
    // it is the sole entry.
    list[n] = T::list_end;
}

template <class M>
::tsume_rs* tsumep(tsuobj<M>& e, int op) {
    using T = width<M>;
    constexpr int W = T::W;
    ::tsume_rs& rs = e.tsume_rs;

    if (op == TSU_OP_FREE) {
        // Freeing comes before the other checks, so the memo can be released after an internal
        // error, without a board or once the search has ended.
        free_memo(e);
        return &rs;
    }
    if (e.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (!e.gamt_cur) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    // The search has ended: nothing more is written.
    if (e.status_word >= 2) {
        rs.status = e.status_word;
        rs.depth = e.depth;
        return &rs;
    }
    const int d = e.depth;
    if (d < 0 || d >= T::depth_limit) prnerr(e, kChkBadDepth);

    // Finish.
    if (d == e.base_depth &&
        (op == TSU_OP_FINISH || (e.won_moves[d] != 0 && cursor_candidate(e, d) == T::list_end))) {
        clear_slots(e, 2);
        // The offset separates a requested finish from a failure: 0 becomes 16 and 1 becomes 17,
        // which skip the 2 to 15 test in report and reach its exhaustion branch.
        e.status_word += 16;
        return report(e, -1);
    }
    // The finish test comes first, so a finish request away from the base ends up here as a stop.
    if (op > 1) return stop(e);
    if (d == e.base_depth && e.cand_cursor[d] != 0) {
        // A non-zero cursor means the base was already checked and listed. Deeper nodes have since
        // used cur_ply, so the base's record is copied back before the sequencer takes the next
        // candidate.
        e.cur_ply = e.plies[d];
        return report(e, tseqctl(e));
    }

    // Check the node.
    int r;
    if constexpr (!T::is64) {
        if (d == 0 && e.base_verdict != 0) {
            // The verdict goes into status_word as well as the result, so each later step is
            // answered by the ended-search test above.
            e.status_word = e.defender_to_move ? TSU_BASE_DEAD_DEFENDER : TSU_BASE_DEAD_ATTACKER;
            rs.status = e.status_word;
            rs.depth = d;
            rs.move = -1;
            return &rs;
        }
        r = tsuchk(e);
    } else {
        int v;
        if (rs.status == TSU_ANSWERED) {
            // After an answered question the node is not checked again: r and v are set as for an
            // undecided base, and the existing cur_ply goes on to ordering.
            e.base_verdict = 0;
            r = -1;
            v = 0;
        } else {
            r = tsuchk(e);
            v = e.base_verdict;
        }
        if (v == 0 && r < 0) {
            close_node(e);
            r = tseqctl(e);
        } else if (v == 1) {
            // Verdict 1 goes to the sequencer without a new ordering and is cleared first, so
            // report does not hand it out as a status.
            e.base_verdict = 0;
            r = tseqctl(e);
        } else if (v != 0) {
            rs.status = v;
            rs.depth = d;
            rs.move = r;
            return &rs;
        }
    }
    (void)W;
    return report(e, r);
}

template <class M>
::tsume_rs* tsumej(tsuobj<M>& e, int passFlag, int mode) {
    ::tsume_rs& rs = e.tsume_rs;
    if (e.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (e.depth == 0 && e.gamt_cur) {
        // The old mode must be read before it is overwritten, because the pair decides the
        // clearing: 1 to 2 clears with mode 1, while 0 to 2 or 2 to 0 clears with mode 0.
        const int old = e.tsume_pa.yosekou;
        e.tsume_pa.yosekou = mode;
        clear_slots(e, old != 0 && mode != 0 ? 1 : 0);
        e.won_moves[0] = e.won_moves[1] = 0;
        // Normalised to 0 or 1, since the word later indexes root_verdict and is XORed into
        // goal_side. It also lifts an ended status. root_verdict and last_win_word are left alone,
        // so report can still weigh the earlier pass.
        e.status_word = passFlag != 0 ? 1 : 0;
        e.cand_cursor[0] = 0;
        e.base_depth = 0;  // the problem position is the base again
        e.base_verdict = 0;
        rs.status = TSU_RUNNING;
    } else {
        rs.status = TSU_REFUSED;
    }
    rs.depth = 0;
    rs.move = -1;
    return &rs;
}

template <class M>
::tsume_rs* tsumes(tsuobj<M>& e, const int* moves) {
    using T = width<M>;
    constexpr int W = T::W;
    ::tsume_rs& rs = e.tsume_rs;
    if (e.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (!e.gamt_cur) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    // 1. A search that has ended replays nothing.
    if (static_cast<unsigned>(e.status_word) >= 2) {
        // The unsigned comparison also catches negative words, so past this point status_word is
        // exactly the pass flag.
        rs.status = e.status_word;
        return &rs;
    }

    // 2. The list: shorter than the depth limit, every move a region point or the pass.
    const int nn = e.bpoints;
    int k = 0;
    if (moves)
        while (k < T::depth_limit && moves[k] >= 0) ++k;
    // The count stops at the depth limit even without a terminator, and a list that long is
    // refused, which leaves row k valid for the ply after the sequence.
    bool ok = k > 0 && k < T::depth_limit;
    for (int i = 0; ok && i < k; ++i) {
        const int m = moves[i];
        // The pass is tested first because nn must not index region_index. The target's own index
        // is not a playable point.
        ok = m == nn || (m < nn && e.region_index[m] >= 0 && e.region_index[m] < T::target_index);
    }
    if (!ok) {
        rs.status = TSU_SEQ_REJECTED;
        rs.move = -1;
        return &rs;
    }
    // Set before the replay, so every ply below k counts as a replay ply and the ordering and the
    // sequencer use the forced move. It keeps this value if the replay is refused.
    e.base_depth = k;

    // 3. Back to the problem position.
    b_gamini(e);
    e.defender_to_move = e.ban[e.target_point] == e.tsume_pa.to_move ? 1 : 0;
    e.attacker_to_move = 1 - e.defender_to_move;
    e.depth = 0;
    // The pass flag swaps the goal side: with the attacker to move, flag 0 gives 1 and flag 1
    // gives 0.
    e.plies[0].goal_side = e.attacker_to_move ^ e.status_word;
    e.root_verdict[0] = e.root_verdict[1] = 0;  // verdicts of the old base
    e.base_verdict = 0;
    rs.status = TSU_RUNNING;

    // 4. Each ply searched with its move forced.
    for (int i = 0; i < k; ++i) {
        e.forced_move = moves[i] < nn ? e.region_index[moves[i]] : W - 1;
        e.cand_cursor[i] = 0;
        e.cand_list[i][0] = W - 1;
        int r = tsuchk(e);
        if constexpr (T::is64) {
            if (r < 0 && e.base_verdict == 0) {
                tsuchk_g_flat(e);
                r = tseqctl(e);
            }
        }
        // True as soon as one goal point no longer carries a stone of colour index 1. It is tested
        // before the move comparison, so a capture is reported even when the move followed.
        if (e.goal_mask & ~e.gamt_cur->stones[1]) {
            rs.status = TSU_GOAL_CAPTURED;
            break;
        }
        // A pushed pass returns -1, but so does a failure. The depth having grown by exactly one
        // tells them apart.
        if (e.depth == i + 1 && (r == moves[i] || (r < 0 && moves[i] == nn))) continue;

        rs.status = TSU_SEQ_REJECTED;
        // Only the last move gets a specific reason; a refusal earlier in the list keeps the plain
        // rejected status.
        if (i == k - 1) {
            const ply_record<M>& node = e.cur_ply;  // the node of ply i as its check left it
            const int fm = e.forced_move;
            if (e.base_verdict != 0) {
                rs.status = e.base_verdict;
            } else if (e.depth == i && (node.excluded & bit<M>(fm))) {
                const int mover = e.defender_to_move;
                if (b_gamchk(e, fm, mover) >= 0) {
                    // A result of 0 or more means the move now stands on the stack, so gamt_cur
                    // describes the position after it. The b_gambwd below must take it back to
                    // keep the board in step with depth.
                    const b_gamt<M>* t = e.gamt_cur;
                    if (t->kou == 2) {
                        rs.status = TSU_KO_RETAKE;
                    } else if (t->kou == 1 && mover != node.goal_side) {
                        rs.status = TSU_KO_CAPTURE;
                    } else {
                        rs.status = TSU_SEQ_POINTLESS;
                        if ((e.vald.tmask & bit<M>(fm)) || (mover == 1 && (e.vald.tmask_open & bit<M>(fm))))
                            rs.status = mover == 1 ? TSU_SEQ_POINTLESS_DEFENDER : TSU_SEQ_POINTLESS_ATTACKER;
                    }
                    b_gambwd(e);
                }
            }
        }
        break;
    }

    // 5.
    e.cand_cursor[k] = 0;
    e.cand_list[k][0] = W - 1;
    e.won_moves[k] = 0;
    rs.depth = e.depth;
    rs.move = -1;
    return &rs;
}

#define VAK_STEP_INSTANCES(M)                                   \
    template ::tsume_rs* tsumep(tsuobj<M>&, int);               \
    template ::tsume_rs* tsumej(tsuobj<M>&, int, int);          \
    template ::tsume_rs* tsumes(tsuobj<M>&, const int*);
// The templates are defined in a .cpp file, so callers elsewhere can link only against the widths
// instantiated here.
VAK_STEP_INSTANCES(std::uint32_t)
VAK_STEP_INSTANCES(std::uint64_t)
#undef VAK_STEP_INSTANCES

}  // namespace tsucore

namespace {

// Result of an entry called before any board was defined.
::tsume_rs no_object_rs = {TSU_REFUSED, -1, nullptr, 0, 0, -1, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr};

template <class M, class F>
::tsume_rs* run_entry(tsuobj<M>* e, F&& op) {
    if (!e) {
        // This record is shared and handed out by pointer, so the status is written again on each
        // call in case a caller changed it.
        no_object_rs.status = TSU_REFUSED;
        return &no_object_rs;
    }
    return tsucore::tsu_guard(*e, [&] { return op(*e); });
}

}  // namespace

namespace tsuctl {
::tsume_rs* tsu_ptl(int op) {
    // current and environment are looked up in the enclosing namespace, so the same template runs
    // on the object belonging to tsuctl here and to tsuctb below.
    return run_entry(current(), [op](environment& e) { return tsucore::tsumep(e, op); });
}
::tsume_rs* tsu_jtl(int passFlag, int mode) {
    return run_entry(current(), [=](environment& e) { return tsucore::tsumej(e, passFlag, mode); });
}
::tsume_rs* tsu_stl(int* moves) {
    return run_entry(current(), [moves](environment& e) { return tsucore::tsumes(e, moves); });
}
}  // namespace tsuctl

namespace tsuctb {
::tsume_rs* tsu_p64b(int op) {
    return run_entry(current(), [op](environment& e) { return tsucore::tsumep(e, op); });
}
::tsume_rs* tsu_j64b(int passFlag, int mode) {
    return run_entry(current(), [=](environment& e) { return tsucore::tsumej(e, passFlag, mode); });
}
::tsume_rs* tsu_s64b(int* moves) {
    return run_entry(current(), [moves](environment& e) { return tsucore::tsumes(e, moves); });
}
}  // namespace tsuctb
