// Step, re-arm and replay operations of the core solver at both widths, and
// their entries on the process-wide objects.
#include "solver_core/search/step.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/order64.h"
#include "solver_core/memo/gk.h"
#include "solver_core/memo/gp.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/nodecheck.h"
#include "solver_core/search/sequencer.h"
#include "solver_core/subproblem/rulep.h"

namespace tsucore {

namespace {

// The open-candidate words of the result record.
template <class M>
void set_open(::tsume_rs& rs, M m) {
    rs.open_lo = static_cast<std::uint64_t>(m);
    rs.open_hi = width<M>::is64 ? static_cast<std::uint64_t>(m) >> 32 : 0;
}

template <class M>
void set_answer(::tsume_rs& rs, M m) {
    rs.answer_lo = static_cast<std::uint64_t>(m);
    rs.answer_hi = width<M>::is64 ? static_cast<std::uint64_t>(m) >> 32 : 0;
}

// Memo slots that hold answers of an unfinished pass are cleared (kGkClearNone:
// the GK keeps everything; the 64-bit GP answers are dropped).
template <class M>
void clear_slots(tsuobj<M>& e, int mode) {
    GTADinit(e.gk_memo, mode, e.line.attacker_to_move);
    if constexpr (width<M>::is64) GTADinit(e.gp_memo);
}

// Releases the memo blocks; nothing keeps pointing into them afterwards.
template <class M>
void free_memo(tsuobj<M>& e) {
    ptnbuffr(e.gk_memo);
    if constexpr (width<M>::is64) ptnbuffr(e.gp_memo);
    for (auto& ply : e.line.plies) ply.gk = nullptr;
    e.line.cur_ply.gk = nullptr;
    for (auto& g : e.node.trial_gk) g = nullptr;
}

// The candidate under the cursor of ply d, the end mark when the cursor has run out.
template <class M>
int cursor_candidate(const line_t<M>& line, int d) {
    const int cur = line.cand_cursor[d];
    return cur >= 0 && cur < width<M>::W ? line.cand_list[d][cur] : width<M>::list_end;
}

template <class M>
::tsume_rs* stop(tsuobj<M>& e) {
    ::tsume_rs& rs = e.report.tsume_rs;
    const int d = e.line.depth;
    clear_slots(e, kGkClearNone);
    rs.depth = d;
    rs.status = TSU_STOPPED;
    rs.move = d > 0 ? e.line.move_seq[d - 1] : -1;
    return &rs;
}

// Step report after the node check or the sequencer returned r.
template <class M>
::tsume_rs* report(tsuobj<M>& e, int r) {
    using T = width<M>;
    ::tsume_rs& rs = e.report.tsume_rs;
    const int d = e.line.depth;
    int s = e.line.status_word;
    rs.depth = d;

    if (d > e.line.base_depth) {
        rs.status = s >= kStatusEnded ? s : TSU_RUNNING;
        rs.move = e.line.move_seq[d - 1];
        rs.refutation = e.line.last_refutation;
        set_open<M>(rs, ~e.line.plies[d - 1].excluded);
        return &rs;
    }
    // A memo or depth failure at the base is never reported as a verdict.
    if (s >= kStatusEnded && s < kStatusFinishing) {
        rs.status = s;
        rs.move = -1;
        return &rs;
    }
    // A base settled by a rule (node states 4 to 7) reports that state.
    if (s >= 0 && s < kStatusEnded && e.line.root_verdict[s] > kNodeLost) {
        rs.status = e.line.root_verdict[s];
        rs.move = r;
        return &rs;
    }
    if (r >= 0) {
        e.line.last_win_word = s;
        rs.status = TSU_RUNNING;
        if constexpr (T::is64)
            if (e.line.base_verdict != 0) rs.status = e.line.base_verdict;
        rs.move = r;
        set_answer<M>(rs, e.node.vald.settled | e.line.base_quick_wins);
        set_open<M>(rs, e.line.base_quick_losses);
        return &rs;
    }

    // The root is exhausted.
    if (s >= kStatusFinishing) {
        s -= kStatusFinishing;
        e.line.status_word = s;
    }
    rs.move = -1;
    if (s >= kStatusEnded) {
        rs.status = s;
        return &rs;
    }
    const int y = e.problem.tsume_pa.yosekou;
    const int w = e.line.last_win_word;
    // The base's verdicts per pass flag: a node state, or the life test's
    // result when the base stayed open (both say 2 for a win).
    const std::int32_t* V = e.line.root_verdict;
    const bool defender = e.line.defender_to_move == 1;
    if (w < 0 && s == 1) {
        rs.status = ((y != 0 && V[0] == kNodeWon) || V[1] == kNodeWon) ? TSU_NOT_FOUND_SPECIAL : TSU_NOT_FOUND;
    } else if (w < 0 || w >= kStatusEnded) {
        rs.status = s;
    } else if (s != 0 && y != 0) {
        rs.status =
            V[0] == kNodeWon ? TSU_NOT_FOUND_SPECIAL : (defender ? TSU_END2_DEFENDER_FIRST : TSU_END2_ATTACKER_FIRST);
    } else {
        rs.status = (s == 0 && V[0] == kLifeLost) ? TSU_NOT_FOUND_SPECIAL
                                                  : (defender ? TSU_END_DEFENDER_FIRST : TSU_END_ATTACKER_FIRST);
    }
    return &rs;
}

// The root's pass, read out since the root lists every winning first move, may
// lead to a line beyond the depth limit (a reading of the position with the
// other side to move that the core cannot finish). Then only the pass is given
// up, unlisted: the line is taken back to the root and the search goes on with
// the next first move. True when it was.
template <class M>
bool abandon_root_pass(tsuobj<M>& e) {
    line_t<M>& line = e.line;
    if (line.status_word != TSU_DEPTH_LIMIT || line.base_depth != 0 || line.depth <= 0 || line.move_seq[0] != -1)
        return false;
    const int d = line.depth;
    const bool root_defender = (line.defender_to_move ^ (d & 1)) != 0;
    const ply_record<M>& root = line.plies[0];
    // Only a root read without the pass flag (its goal side the side to move)
    // lists its pass this way.
    if ((root.flags & kPlyExact) || root.goal_side != (root_defender ? 0 : 1)) return false;
    for (int k = 0; k < d; ++k) b_gambwd(e.stack);
    line.depth = 0;
    line.defender_to_move = root_defender ? 1 : 0;
    line.attacker_to_move = 1 - line.defender_to_move;
    line.status_word = 0;
    line.last_refutation = -1;
    line.cur_ply = line.plies[0];
    return true;
}

// Step report, after giving up a root pass whose line went too deep.
template <class M>
::tsume_rs* settle_step(tsuobj<M>& e, int r) {
    if (abandon_root_pass(e)) r = tseqctl(e);
    return report(e, r);
}

}  // namespace

template <class M>
::tsume_rs* tsumep(tsuobj<M>& e, int op) {
    using T = width<M>;
    ::tsume_rs& rs = e.report.tsume_rs;

    if (op == TSU_OP_FREE) {
        free_memo(e);
        return &rs;
    }
    if (e.report.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (!e.stack.gamt_cur) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    // The search has ended: nothing more is written.
    if (e.line.status_word >= kStatusEnded) {
        rs.status = e.line.status_word;
        rs.depth = e.line.depth;
        return &rs;
    }
    const int d = e.line.depth;
    if (d < 0 || d >= T::depth_limit) prnerr(e, kChkBadDepth);

    // Finish.
    if (d == e.line.base_depth &&
        (op == TSU_OP_FINISH || (e.line.won_moves[d] != 0 && cursor_candidate(e.line, d) == T::list_end))) {
        clear_slots(e, kGkClearNone);
        e.line.status_word += kStatusFinishing;
        return report(e, -1);
    }
    if (op >= TSU_OP_STOP) return stop(e);
    if (d == e.line.base_depth && e.line.cand_cursor[d] != 0) {
        e.line.cur_ply = e.line.plies[d];
        return settle_step(e, tseqctl(e));
    }

    // Check the node.
    int r;
    if constexpr (!T::is64) {
        if (d == 0 && e.line.base_verdict != 0) {
            e.line.status_word = e.line.defender_to_move ? TSU_BASE_DEAD_DEFENDER : TSU_BASE_DEAD_ATTACKER;
            rs.status = e.line.status_word;
            rs.depth = d;
            rs.move = -1;
            return &rs;
        }
        r = tsuchk(e);
    } else {
        int v;
        if (rs.status == TSU_ANSWERED) {
            e.line.base_verdict = 0;
            r = -1;
            v = 0;
        } else {
            r = tsuchk(e);
            v = e.line.base_verdict;
        }
        if (v == 0 && r < 0) {
            tlsctl(e);
            if (rs.status == TSU_QUESTION) {
                rs.depth = d;
                rs.move = d > 0 ? e.line.move_seq[d - 1] : -1;
                return &rs;
            }
            r = tseqctl(e);
        } else if (v == kBaseReusedList) {
            e.line.base_verdict = 0;
            r = tseqctl(e);
        } else if (v != 0) {
            rs.status = v;
            rs.depth = d;
            rs.move = r;
            return &rs;
        }
    }
    return settle_step(e, r);
}

template <class M>
::tsume_rs* tsumej(tsuobj<M>& e, int passFlag, int mode) {
    ::tsume_rs& rs = e.report.tsume_rs;
    if (e.report.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (e.line.depth == 0 && e.stack.gamt_cur) {
        const int old = e.problem.tsume_pa.yosekou;
        e.problem.tsume_pa.yosekou = mode;
        clear_slots(e, old != 0 && mode != 0 ? kGkClearBound : kGkClearAll);
        e.line.won_moves[0] = e.line.won_moves[1] = 0;
        e.line.status_word = passFlag != 0 ? 1 : 0;
        e.line.cand_cursor[0] = 0;
        // A re-arm searches the loaded problem again, so its position is the
        // base again: after a replay refused at its first ply the depth is 0
        // while base_depth still counts the refused list, and a step would take
        // the root for a replayed ply.
        e.line.base_depth = 0;
        e.line.base_verdict = 0;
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
    constexpr int PASS = T::pass_index;
    ::tsume_rs& rs = e.report.tsume_rs;
    if (e.report.internal_error) {
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
    if (!e.stack.gamt_cur) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    // 1. A search that has ended replays nothing.
    if (static_cast<unsigned>(e.line.status_word) >= kStatusEnded) {
        rs.status = e.line.status_word;
        return &rs;
    }

    // 2. The list: shorter than the depth limit, every move a region point or the pass.
    const int nn = e.bpoints;
    int k = 0;
    if (moves)
        while (k < T::depth_limit && moves[k] >= 0) ++k;
    bool ok = k > 0 && k < T::depth_limit;
    for (int i = 0; ok && i < k; ++i) {
        const int m = moves[i];
        ok = m == nn || (m < nn && e.geo.region_index[m] >= 0 && e.geo.region_index[m] < T::target_index);
    }
    if (!ok) {
        rs.status = TSU_SEQ_REJECTED;
        rs.move = -1;
        return &rs;
    }
    e.line.base_depth = k;

    // 3. Back to the problem position. The side to move is found as the load
    // finds it, at both widths: the target's owner moves when its colour is the
    // one to move. Reading the colour on the marked (kind-4) point instead would
    // give a replay a root other than the loaded one, and a problem without a
    // marked point no side at all.
    b_gamini(e, e.problem, e.geo, e.stack);
    e.line.defender_to_move = e.ban[e.problem.target_point] == e.problem.tsume_pa.to_move ? 1 : 0;
    e.line.attacker_to_move = 1 - e.line.defender_to_move;
    e.line.depth = 0;
    e.line.plies[0].goal_side = e.line.attacker_to_move ^ e.line.status_word;
    e.line.root_verdict[0] = e.line.root_verdict[1] = 0;  // verdicts of the old base
    e.line.base_verdict = 0;
    rs.status = TSU_RUNNING;

    // 4. Each ply searched with its move forced.
    for (int i = 0; i < k; ++i) {
        e.line.forced_move = moves[i] < nn ? e.geo.region_index[moves[i]] : PASS;
        e.line.cand_cursor[i] = 0;
        e.line.cand_list[i][0] = PASS;
        int r = tsuchk(e);
        if constexpr (T::is64) {
            if (r < 0 && e.line.base_verdict == 0) {
                tsuchk_g(e);
                r = tseqctl(e);
            }
        }
        if (e.problem.goal_mask & ~e.stack.gamt_cur->stones[1]) {
            rs.status = TSU_GOAL_CAPTURED;
            break;
        }
        if (e.line.depth == i + 1 && (r == moves[i] || (r < 0 && moves[i] == nn))) continue;

        rs.status = TSU_SEQ_REJECTED;
        if (i == k - 1) {
            // The refused move is judged from the record the node check of ply i
            // has just written (cur_ply): plies[i] is copied from it only when
            // the line goes deeper, so here it may still hold an earlier node's.
            const ply_record<M>& node = e.line.cur_ply;
            const int fm = e.line.forced_move;
            if (e.line.base_verdict != 0) {
                rs.status = e.line.base_verdict;
            } else if (e.line.depth == i && has(node.excluded, fm)) {
                const int mover = e.line.defender_to_move;
                if (b_gamchk(e.stack, e.geo, fm, mover) >= 0) {
                    const b_gamt<M>* t = e.stack.gamt_cur;
                    if (t->kou == kKoRetake) {
                        rs.status = TSU_KO_RETAKE;
                    } else if (t->kou == kKoCapture && mover != node.goal_side) {
                        rs.status = TSU_KO_CAPTURE;
                    } else {
                        rs.status = TSU_SEQ_POINTLESS;
                        if (has(e.node.vald.tmask, fm) || (mover == 1 && has(e.node.vald.tmask_open, fm)))
                            rs.status = mover == 1 ? TSU_SEQ_POINTLESS_DEFENDER : TSU_SEQ_POINTLESS_ATTACKER;
                    }
                    b_gambwd(e.stack);
                }
            }
        }
        break;
    }

    // 5. The ply after the sequence starts a fresh list.
    e.line.cand_cursor[k] = 0;
    e.line.cand_list[k][0] = PASS;
    e.line.won_moves[k] = 0;
    rs.depth = e.line.depth;
    rs.move = -1;
    return &rs;
}

#define VAK_STEP_INSTANCES(M)                          \
    template ::tsume_rs* tsumep(tsuobj<M>&, int);      \
    template ::tsume_rs* tsumej(tsuobj<M>&, int, int); \
    template ::tsume_rs* tsumes(tsuobj<M>&, const int*);
VAK_STEP_INSTANCES(std::uint32_t)
VAK_STEP_INSTANCES(std::uint64_t)
#undef VAK_STEP_INSTANCES

}  // namespace tsucore
