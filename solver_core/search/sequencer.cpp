// Depth-first sequencer of the core solver at both widths.
#include "solver_core/search/sequencer.h"

#include <cstdint>

#include "solver_core/core/mask.h"
#include "solver_core/memo/gk.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/shichk.h"
#include "solver_core/search/nodecheck.h"

namespace tsucore {

namespace {

// Flags that keep a decided node out of the GK: a result that depends on the
// repetitions of the line.
constexpr std::int32_t kPlyNoRegister = kPlyRepeat0 | kPlyRecreate2 | kPlyRepeat11;

// Codes of a decided node on its way up (0 none: a result by rule).
constexpr int kCodeWon = 2;   // won with a recorded move
constexpr int kCodeLost = 3;  // lost: registered in the GK

// Option of the ladder reader b_shichk: a ko inside the reading counts against the chaser.

// 64-bit refutation rule: at an attacker's node the rule leaves alone a
// candidate under the cursor with at least this priority.
constexpr int kPriKeepCursor = 0x600;

// Moves ri to the cursor position of ply p's list when it is listed there or later.
template <class M>
void move_forward(line_t<M>& line, int p, int ri) {
    constexpr int W = width<M>::W;
    std::int32_t* list = line.cand_list[p];
    int k = -1;
    for (int j = 0; j < W; ++j) {
        if (list[j] < 0 || list[j] >= W) break;
        if (list[j] == ri) {
            k = j;
            break;
        }
    }
    const int cur = line.cand_cursor[p];
    if (k < 0 || k < cur) return;
    for (int j = k; j > cur; --j) list[j] = list[j - 1];
    list[cur] = ri;
}

// Refutation rule at ply p after a pop: the winning reply of the child just
// left is tried early among p's remaining candidates (the killer-move idea).
template <class M>
void refutation_rule(tsuobj<M>& e, int p, bool child_won) {
    using T = width<M>;
    constexpr int W = T::W;
    ply_record<M>& P = e.line.plies[p];
    const int cur = e.line.cand_cursor[p];
    const int X = cur >= 0 && cur < W ? e.line.cand_list[p][cur] : W;
    if constexpr (!T::is64) {
        if (has(P.seq_marks, X)) {
            P.refut_keep = e.line.last_refutation;
            return;
        }
    }
    const int r = e.line.last_refutation;
    if (!child_won || r < 0 || r >= e.bpoints) return;
    const int ri = e.geo.region_index[r];
    if (ri < 0 || ri >= T::target_index) return;
    const M b = bit<M>(ri);
    M& S = e.line.ply_scope[p];
    const M K = P.kos[e.line.defender_to_move];
    if constexpr (T::is64) {
        if (e.line.defender_to_move == 0 && X >= 0 && X < W && e.line.cand_priority[p][X] >= kPriKeepCursor) return;
        if ((P.seq_marks & b) || (p > 0 && (P.big_atari & b)) || (P.cnn[e.line.attacker_to_move] & b)) return;
        if (e.problem.tsume_pa.rule_bits & TSU_RULE_NARROW) {
            move_forward(e.line, p, ri);
        } else if ((S & b) && !(K & b) && (P.cand_mask & b)) {
            move_forward(e.line, p, ri);
        } else if (!(S & b)) {
            S |= b;
        } else {
            P.cand_mask |= b;
        }
    } else {
        if ((S & b) && !(K & b) && (P.cand_mask & b)) move_forward(e.line, p, ri);
        else if (S & b) P.cand_mask |= b;
    }
}

// The problem's root, whose pass has just won, is settled: any move that keeps
// the win wins as well, and the readings that narrowed its candidates as in a
// live fight (target masks, quick tests, shape and dominance rules) say
// nothing of such moves. Every move the stack takes that the list does not hold
// yet joins its end, to be read out in turn (the root lists every winning
// first move). The host's excluded moves stay out.
template <class M>
void widen_settled_root(tsuobj<M>& e) {
    using T = width<M>;
    ply_record<M>& P = e.line.plies[0];
    std::int32_t* list = e.line.cand_list[0];
    M listed = 0;
    int n = 0;
    while (n < T::W - 1 && list[n] >= 0 && list[n] < T::W) listed |= bit<M>(list[n++]);
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const M closed = listed | top.stones[0] | top.stones[1] | e.problem.root_excluded | e.problem.all_excluded;
    for (int i = 0; i < T::region_max && e.geo.region_points[i] >= 0 && n < T::W - 1; ++i) {
        if (has(closed, i)) continue;
        const int r = b_gamchk(e.stack, e.geo, i, e.line.defender_to_move);
        if (r == kGamtFull) prnerr(e, kChkStackFull);
        if (r < 0) continue;
        b_gambwd(e.stack);
        list[n++] = i;
        P.excluded &= ~bit<M>(i);
        e.line.cand_priority[0][i] = 1;
    }
    list[n] = T::list_end;
}

}  // namespace

template <class M>
int tseqctl(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int TGT = T::target_index;
    constexpr int PASS = T::pass_index;
    const int nn = e.bpoints;
    if (e.line.depth < 0 || e.line.depth >= T::depth_limit) prnerr(e, kChkBadDepth);

    // 1. Save the working ply.
    e.line.plies[e.line.depth] = e.line.cur_ply;
    if constexpr (T::is64) e.line.plies[e.line.depth].state = kNodeOpen;
    int s = e.line.cur_ply.state;

    // 2. A replay whose forced move is excluded here cannot go on.
    if (e.line.depth < e.line.base_depth && has(e.line.plies[e.line.depth].excluded, e.line.forced_move)) return -1;

    for (;;) {
        const int d = e.line.depth;
        ply_record<M>& P = e.line.plies[d];
        int code = 0;

        if (s == kNodeOpen) {
            // Next candidate.
            if (e.line.defender_to_move) ++e.report.tsume_st.nodes_defender;
            else ++e.report.tsume_st.nodes_attacker;
            int& cur = e.line.cand_cursor[d];
            const int c = cur >= 0 && cur < W ? e.line.cand_list[d][cur] : W;
            if (cur < W) ++cur;
            if (c < 0 || c > W) prnerr(e, kSeqBadList);
            if (c != W) {
                if (has(P.excluded, c)) continue;
                // Inside a replay only the given move is followed.
                if (d < e.line.base_depth && c != e.line.forced_move) return -1;
                const int stm = e.line.defender_to_move;
                if (b_gamchk(e.stack, e.geo, c, stm) < 0) prnerr(e, kSeqUnplayable);
                if constexpr (T::is64) P.tried |= bit<M>(c);
                if (stm == 1) {
                    const b_gamt<M>& top = *e.stack.gamt_cur;
                    const b_gamt<M>* tg =
                        string_on<M>(e.stack.string_map[e.stack.gamt_count], top.stones[0] | top.stones[1], TGT);
                    if (tg && tg->nstone >= 2 && b_shichk(e, TGT, 1, kShiKoAgainstChaser) != 0) {
                        b_gambwd(e.stack);
                        continue;
                    }
                }
                const int pt = c == PASS ? -1 : e.geo.region_points[c];
                if (!(e.stack.gamt_cur->stones[1] & (bit<M>(TGT) | e.problem.goal_mask))) {
                    b_gambwd(e.stack);
                    // The move captured the target: below the root the node check has
                    // already won the node with it; the problem's root, which lists
                    // every winning first move, reports it as one.
                    if (d != 0 || e.line.base_depth != 0) continue;
                    e.line.move_seq[d] = pt;
                    s = kNodeWon;
                } else {
                    e.line.move_seq[d] = pt;
                    e.line.depth = d + 1;
                    e.line.defender_to_move = 1 - e.line.defender_to_move;
                    e.line.attacker_to_move = 1 - e.line.attacker_to_move;
                    if (e.line.depth >= T::depth_limit) e.line.status_word = TSU_DEPTH_LIMIT;
                    return pt;
                }
            } else {
                s = kNodeLost;  // the list is exhausted: lost
            }
        }

        // The decided node: its code, and the marks it leaves on the line.
        if (s == kNodeWon) {
            if constexpr (!T::is64) {
                const int m = e.line.move_seq[d];
                if (m >= 0 && m < nn) P.win_index = e.geo.region_index[m];
            }
            code = kCodeWon;
        } else if (s == kNodeLost || s == kNodeLostByRule || s == kNodeLostByRepetition) {
            if (P.flags & kPlyRepeat2) {
                const int k = P.reuse_ply;
                if (k >= 0 && k < d) e.line.plies[k].excluded = ~M{0};  // that earlier ply stops searching
            }
            if (s == kNodeLost) code = kCodeLost;
        } else if (s == kNodeWonByRule) {
            if (d > 0 && e.stack.gamt_cur->point == PASS) e.line.plies[d - 1].flags |= kPlyNoRegB;
        } else if (s == kNodeWonByRepetition) {
            if (d > 0) {
                ply_record<M>& par = e.line.plies[d - 1];
                const int atm = e.line.attacker_to_move;
                if (!(atm != par.goal_side && has(par.kos[atm], e.stack.gamt_cur->point))) par.flags |= kPlyHistory;
            }
        } else {
            prnerr(e, kSeqBadState);
        }

        // Won or lost with a code: kept out of the GK or registered.
        if (code != 0) {
            if (d < e.line.base_depth + 2 || (P.flags & kPlyNoRegister)) P.flags |= kPlyNoRegA | kPlyNoRegB;
            else if (P.flags & kPlyHistory) P.flags |= kPlyNoRegB;
            if constexpr (T::is64)
                if ((P.flags & kPlyExact) && d >= 2 && e.stack.gamt_cur->kou && (e.stack.gamt_cur - 1)->kou)
                    P.flags |= kPlyNoRegA | kPlyNoRegB;
            if (code == kCodeWon) {
                const int m = e.line.move_seq[d];
                const int idx = m >= 0 && m < nn ? e.geo.region_index[m] : TGT;
                e.line.won_moves[d] |= bit<M>(idx);
            } else if (!(P.flags & kPlyNoRegB)) {
                P.state = kNodeLost;
                P.gk = RegGK(e.gk_memo, e.report.tsume_st, P);
                if (!P.gk) {
                    if (e.gk_memo.gk_fault) prnerr(e, kSeqGkTree);
                    e.line.status_word = TSU_NO_MEMORY;
                    return -1;
                }
            }
        }

        // The result has reached the base.
        if (d == e.line.base_depth) {
            const int m = e.line.move_seq[d];
            switch (s) {
            case kNodeWon:
            case kNodeWonByRule:
            case kNodeWonByRepetition:
                if (m < 0 && d == 0 && e.line.cand_cursor[0] > 0 &&
                    e.line.cand_list[0][e.line.cand_cursor[0] - 1] == PASS)
                    widen_settled_root(e);
                return m >= 0 ? m : nn;
            case kNodeLost:
            case kNodeLostByRule:
            case kNodeLostByRepetition: return -1;
            default: prnerr(e, kSeqBadState);
            }
        }
        // A decided node inside a replay: the line is not left above the base.
        if (d < e.line.base_depth) return -1;

        // Pop back to the parent.
        e.node.vald.settled = 0;
        if (code != kCodeWon) e.line.last_refutation = -1;
        const int p = d - 1;
        e.line.depth = p;
        const int m = e.line.move_seq[p];
        b_gambwd(e.stack);
        e.line.defender_to_move = 1 - e.line.defender_to_move;
        e.line.attacker_to_move = 1 - e.line.attacker_to_move;
        const int child = s;
        if (code == kCodeLost) {
            s = kNodeWon;
            e.line.last_refutation = m < 0 ? nn : m;
        } else if (child == kNodeLostByRepetition) {
            s = kNodeWonByRepetition;
        } else if (child == kNodeLostByRule) {
            s = kNodeWonByRule;
        } else {
            s = kNodeOpen;
        }
        refutation_rule(e, p, code == kCodeWon);
    }
}

template int tseqctl(tsuobj<std::uint32_t>&);
template int tseqctl(tsuobj<std::uint64_t>&);

}  // namespace tsucore
