// Sub-problem rule of the 64-bit core: the control between the node check and
// the sequencer, the asking (GP cache lookup, sub-board, request), the
// pointless-point mask and the answer intake.
#include "solver_core/subproblem/rulep.h"

#include <cstdint>

#include "solver_core/core/mask.h"
#include "solver_core/core/records.h"
#include "solver_core/eval64/order64.h"
#include "solver_core/memo/gp.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

using namespace b64;
constexpr int kMarkAtt = T::kind4_index;  // the attacker's marked pseudo-point

// The rule bits that switch the sub-problem rule on (the low byte).
constexpr std::uint32_t kRulepSwitches = 0xff;

// Ply flags under which the defender's question is not asked: a result that
// depends on a repetition of the line.
constexpr std::int32_t kPlyNoQuestion = kPlyHistory | kPlyRepeat1 | kPlyRepeat0;

// Point classes of the board (pid): 16 per line from the edge, so a point
// below kPidLine2 lies on the first line.
constexpr int kPidLine2 = 16;

// to_move of a request: who moves first in the sub-problem.
constexpr int kTargetOwnerFirst = 1;
constexpr int kOtherFirst = 2;

// Stage code of a request posed by this core.
constexpr int kStageCore64 = 10;

// Upper bound of tlpexe rounds at one node: a mode-0 cache answer changes the
// mode once, so the third round always ends.
constexpr int kAskRounds = 4;

// The string of the attacker's marked pseudo-point, as the cache keys it.
M marked_string(const tsuobj<M>& e) {
    const b_gamt<M>* s = node_string(e, kMarkAtt);
    return s ? s->string : bit<M>(kMarkAtt);
}

int side_to_move(const line_t<M>& line) { return line.defender_to_move ? 1 : 0; }

// Plays the move at region index p for the side to move and reads the pushed
// record; false when the move cannot be played.
template <class F>
bool with_move(tsuobj<M>& e, int p, F&& read) {
    if (p < 0 || p >= PASS) return false;
    if (b_gamchk(e.stack, e.geo, p, side_to_move(e.line)) < 0) return false;
    read(*e.stack.gamt_cur);
    b_gambwd(e.stack);
    return true;
}

// The answer as a cache value: a region point below the target's index, PASS
// the pass, -1 none; kFailed for anything else (off-board, off-region, pseudo).
constexpr int kFailed = -2;
int answer_value(const tsuobj<M>& e, int move) {
    if (move == -1) return -1;
    if (move == e.bpoints) return PASS;
    if (move < 0 || move > e.bpoints) return kFailed;
    const int i = e.geo.region_index[move];
    return i >= 0 && i < TGT ? i : kFailed;
}

void check_gp(tsuobj<M>& e) {
    if (e.gp_memo.gp_fault) prnerr(e, kRulepGpTree);
}

// Close of the control (step 1.4): order an open node; count a settled one
// and, at the base, move its winning move to the cursor so the sequencer
// reports it once, or reopen the node when that move may not be reported.
void close_node(tsuobj<M>& e) {
    const int d = e.line.depth;
    ply_record<M>& cp = e.line.cur_ply;
    if (cp.state == kNodeOpen) {
        ++e.report.tsume_st.order_runs;
        tsuchk_g(e);
    } else {
        ++e.report.tsume_st.settled_nodes;
        if (d == e.line.base_depth) {
            e.line.last_win_word = e.line.status_word;
            tsuchk_g(e);
            const int m = e.line.move_seq[d];
            const int idx = m < 0 ? PASS : (m < e.bpoints ? e.geo.region_index[m] : W);
            bool reopen = idx < 0 || idx > PASS || has(cp.excluded, idx);
            if (!reopen && cp.goal_side != side_to_move(e.line) && idx != PASS) {
                int kou = 0;
                with_move(e, idx, [&](const b_gamt<M>& t) { kou = t.kou; });
                reopen = kou == kKoRetake;
            }
            int at = -1;
            int& cur = e.line.cand_cursor[d];
            if (!reopen && cur >= 0 && cur < W) {
                for (int k = cur; k < W && e.line.cand_list[d][k] != T::list_end; ++k)
                    if (e.line.cand_list[d][k] == idx) {
                        at = k;
                        break;
                    }
            }
            if (at < 0) {
                // Excluded, a ko retaken at once, or not among the candidates left.
                cp.state = kNodeOpen;
                e.line.move_seq[d] = -1;
            } else {
                e.line.cand_list[d][at] = e.line.cand_list[d][cur];
                e.line.cand_list[d][cur] = idx;
                ++cur;
            }
        }
    }
    if (cp.state == kNodeWon) e.line.last_refutation = e.line.move_seq[d];
}

// Whether a sub-board code is a point of the question area (empty or a stone).
constexpr bool area_point(std::int32_t code) { return code == kKindEmpty || code == kKindOwn || code == kKindOther; }

// Sub-board of the pending question into subproblem_codes (step 4.2). False
// when the question cannot be put: stones of the other side at the area's
// border with the region or on safe points, or more than one open edge.
bool build_subboard(tsuobj<M>& e) {
    question_t& question = e.x64.question;
    const vald_t<M>& v = e.node.vald;
    const int nn = e.bpoints;
    const M R = e.geo.region_mask;
    const M Q0 = question.question_masks[0];
    const int stm = side_to_move(e.line);
    const M own = v.stone[stm], other = v.stone[1 - stm];

    M border = 0;
    for (int i : points(R & ~Q0)) border |= e.geo.adj_mask[i];
    border &= Q0;
    if (other & Q0 & (border | e.geo.class3_pts | e.geo.class6_pts)) return false;

    std::int32_t* c = question.subproblem_codes;
    for (int p = 0; p < kPointTable; ++p) c[p] = kCodeOutside;
    const b_gamt<M>* tg = node_string(e, TGT);
    const bool target_in = e.line.defender_to_move && (Q0 & e.node.vald.tgroup_adj);
    if (target_in)
        for (int k = 0; k < e.problem.target_count; ++k) c[e.problem.target_stones[k]] = kKindOwn;
    for (int i : points(Q0)) {
        const int p = e.geo.region_points[i];
        if (p < 0 || p >= nn) continue;
        c[p] = has(own, i) ? kKindOwn : has(other, i) ? kKindOther : kKindEmpty;
    }

    // Frame: the ring of board points around what is coded.
    const M tstring = tg ? tg->string : M{0};
    for (int p = 0; p < nn; ++p) {
        if (c[p] != kCodeOutside) continue;
        bool near = false;
        for (int k = 0; k < 4 && !near; ++k) {
            const int a = e.nbr[p][k], b = e.dnbr[p][k];
            near = (a < nn && area_point(c[a])) || (b < nn && area_point(c[b]));
        }
        if (!near) continue;
        // A stone of the target string outside the region takes the colour
        // of the string when the string reaches into the area.
        if (e.geo.region_index[p] == TGT && (tstring & Q0 & v.stone[1])) c[p] = stm == 1 ? kKindOwn : kKindOther;
        else c[p] = kKindMarkedOther;
    }

    // Edge check: each open end of the area on the first line counts.
    int open_ends = 0;
    for (int p = 0; p < nn; ++p) {
        if (!area_point(c[p]) || e.pid[p] >= kPidLine2) continue;
        int along = 0;  // first-line neighbours not on the frame
        for (int k = 0; k < 4; ++k) {
            const int a = e.nbr[p][k];
            if (a >= nn || e.pid[a] >= kPidLine2) continue;
            if (c[a] != kKindMarkedOther) ++along;
        }
        open_ends += along == 0 ? 2 : along == 1 ? 1 : 0;
    }
    if (open_ends > 2) return false;
    ++question.question_built;
    return true;
}

// The request of the pending question (step 4.3).
void fill_request(tsuobj<M>& e, int mode) {
    question_t& question = e.x64.question;
    ::tsume_rq& rq = question.tsume_rq;
    const M Q1 = question.question_masks[1];
    const int stm = side_to_move(e.line);
    rq.point_codes = question.subproblem_codes;
    rq.sg_count = 0;
    rq.col_shift = rq.row_shift = 0;
    rq.yosekou = e.problem.tsume_pa.yosekou;
    rq.mask_count = 0;
    rq.focus_point = -1;
    rq.sekiiki = e.problem.tsume_pa.sekiiki;
    rq.stage_code = kStageCore64;

    // The sub-problem's target string: the main target, or the largest
    // attacker string of the group (ties: the higher index).
    int target_rep = -1;
    if (stm == 1) {
        target_rep = TGT;
        rq.target_point = e.problem.target_point;
    } else {
        int best = -1;
        for (int k = 0; k < e.node.vald.nstrings; ++k) {
            const int r = e.node.string_list[k];
            if (r >= TGT || !has(Q1, r)) continue;
            const b_gamt<M>* s = node_string(e, r);
            if (!s) continue;
            if (s->nstone > best || (s->nstone == best && r > target_rep)) {
                best = s->nstone;
                target_rep = r;
            }
        }
        if (target_rep < 0) prnerr(e, kRulepNoString);
        rq.target_point = e.geo.region_points[target_rep];
    }
    // The other strings of the group are its goal strings.
    int reps[W];
    int nrep = 0;
    for (int j = 0; j < e.node.vald.nstrings; ++j) {
        const int x = e.node.string_list[j];
        if (x < TGT && has(Q1, x) && x != target_rep) reps[nrep++] = x;
    }
    // Descending region order.
    for (int a = 1; a < nrep; ++a)
        for (int b = a; b > 0 && reps[b] > reps[b - 1]; --b) {
            const int t = reps[b];
            reps[b] = reps[b - 1];
            reps[b - 1] = t;
        }
    for (int j = 0; j < nrep && rq.sg_count < kListPoints; ++j)
        rq.sg_points[rq.sg_count++] = e.geo.region_points[reps[j]];

    const int goal_side = e.line.cur_ply.goal_side;
    if (stm == 1) {
        rq.to_move = kTargetOwnerFirst;
        if (goal_side != 0) {
            rq.extra_flags = 1;
            rq.yosekou = 1;
        } else {
            rq.extra_flags = 0;
        }
    } else if (mode == kModeDefenderFirst) {
        rq.to_move = kOtherFirst;
        rq.extra_flags = 1;
    } else {
        rq.to_move = kTargetOwnerFirst;
        rq.extra_flags = goal_side ^ 1;
        rq.focus_point = tlpfocus(e);
    }
}

}  // namespace

int tlpexe(tsuobj<M>& e) {
    question_t& question = e.x64.question;
    ply_record<M>& cp = e.line.cur_ply;
    const bool attacker = e.line.defender_to_move == 0;
    cp.question_state = kQuestionDone;
    cp.question_mask = question.question_masks[0];
    int mode = kModeAttackerFirst;
    if (attacker) {
        mode = question.question_mode;
        if (mode > kModeAttackerFirst) return 1;
    }
    const M Q0 = question.question_masks[0], Q1 = question.question_masks[1];
    const int r =
        SrchGP(e.gp_memo, e.report.tsume_st, e.stack.gamt_cur->stones, cp.flags, marked_string(e), Q0, mode, Q1);
    check_gp(e);
    if (r >= -1) {
        if (!attacker) {
            cp.reply_def = -1;
            return 1;
        }
        tlpmask(e, r);
        if (mode == kModeDefenderFirst) {
            cp.reply_def = r;
            question.question_mode = r != -1 ? kModeDone : kModeAttackerFirst;
            return 0;
        }
        cp.reply_att = r;
        question.question_mode = kModeDone;
        return 1;
    }
    if (question.question_built == 0 && !build_subboard(e)) return 1;
    fill_request(e, mode);
    e.report.tsume_rs.status = TSU_QUESTION;
    cp.question_state = kQuestionPending;
    return 1;
}

void tlpmask(tsuobj<M>& e, int r) {
    if (r < 0 || e.line.defender_to_move) return;
    ply_record<M>& cp = e.line.cur_ply;
    const vald_t<M>& v = e.node.vald;
    const M att = e.stack.gamt_cur->stones[0];
    const M def = e.stack.gamt_cur->stones[1];
    for (int m : points(cp.question_mask & v.empty & ~cp.excluded)) {
        if (m == r) continue;
        if (!(e.geo.adj_mask[m] & ~att)) {
            const int nd = cnt(e.geo.ring2_mask[m] & def);
            if (nd == 0 || (nd == 1 && !has(e.geo.edge_pts, m))) {
                cp.excluded |= bit<M>(m);
                continue;
            }
        }
        if (has(e.geo.edge_pts & v.enc_reach[1], m)) {
            int captured = -1;
            with_move(e, m, [&](const b_gamt<M>& t) { captured = t.ncapt; });
            if (captured == 0) cp.excluded |= bit<M>(m);
        }
    }
}

int tlsctl(tsuobj<M>& e) {
    const int d = e.line.depth;
    ply_record<M>& cp = e.line.cur_ply;
    const bool defender = e.line.defender_to_move == 1;
    bool ask = false;

    if (e.report.tsume_rs.status == TSU_ANSWERED) {
        // 1.1 A step right after an answer.
        if (e.line.cand_cursor[d] != 0) prnerr(e, kRulepCursor);
        if (cp.state != kNodeOpen) {
            clear_question(e.x64.question);
        } else {
            if (cp.question_state == kQuestionNone) {
                if (defender) tlpchk1(e);
                else tlpchk0(e);
            }
            ask = true;
        }
    } else {
        // 1.2 A node just checked.
        if (cp.state == kNodeOpen && (e.problem.tsume_pa.rule_bits & kRulepSwitches)) {
            if (!defender) {
                if (cp.question_state == kQuestionNone) tlpchk0(e);
                ask = true;
            } else {
                const bool ko_free = !(cp.flags & kPlyExact) || (cp.ko_point == PASS && cp.prev_ko == PASS);
                const bool two_kos = d > 1 && e.stack.gamt_cur->kou && (e.stack.gamt_cur - 1)->kou;
                if (cp.question_state == kQuestionNone && !(cp.flags & kPlyNoQuestion) && ko_free &&
                    d >= e.line.base_depth && e.line.cand_cursor[d] == 0 && !two_kos) {
                    tlpchk1(e);
                    ask = true;
                }
            }
        }
        if (!ask) {
            clear_question(e.x64.question);
            e.report.tsume_rs.status = TSU_RUNNING;
            if (cp.state == kNodeOpen) {
                ++e.report.tsume_st.order_runs;
                tsuchk_g(e);
            } else {
                ++e.report.tsume_st.settled_nodes;
                if (cp.state == kNodeWon) e.line.last_refutation = e.line.move_seq[d];
            }
            return -1;
        }
    }

    if (ask) {
        // 1.3 Ask the pending question.
        if (cp.question_state == kQuestionPending) {
            for (int round = 0; round < kAskRounds && tlpexe(e) == 0; ++round) {
            }
            if (e.report.tsume_rs.status == TSU_QUESTION) return -1;
        }
        if (cp.reply_def >= 0) cp.question_state = kQuestionClosed;
        cp.question_mask2 = e.x64.question.question_masks[1];
    }
    e.report.tsume_rs.status = TSU_RUNNING;
    close_node(e);
    return -1;
}

::tsume_rs* tsumer(tsuobj<M>& e, int move, int reply) {
    question_t& question = e.x64.question;
    (void)reply;  // the core has no use for the sub-solver's reply
    ::tsume_rs& rs = e.report.tsume_rs;
    const bool posed = rs.status == TSU_QUESTION;
    rs.status = TSU_ANSWERED;
    if (!e.stack.gamt_cur) return &rs;
    ply_record<M>& cp = e.line.cur_ply;
    int value = answer_value(e, move);
    if (value == kFailed) {
        cp.question_state = kQuestionClosed;
        return &rs;
    }
    // Only the question just posed is answered.
    if (cp.question_state != kQuestionPending || !posed) return &rs;

    const bool attacker = e.line.defender_to_move == 0;
    const int mode = attacker ? question.question_mode : kModeAttackerFirst;
    if (attacker) {
        // Defender first: the group lives (the pass) when the defender has no winning move.
        if (mode == kModeDefenderFirst) value = value != -1 ? -1 : PASS;
        tlpmask(e, value);
    }
    RegGP(e.gp_memo, e.report.tsume_st, cp.flags, marked_string(e), e.problem.mem_limit, value, mode,
          question.question_masks[1]);
    check_gp(e);
    cp.question_state = kQuestionDone;
    if (!attacker) {
        if (value >= 0) {
            cp.reply_def = value;
            e.line.move_seq[e.line.depth] = value == PASS ? -1 : e.geo.region_points[value];
            cp.state = kNodeWon;
        }
    } else if (mode == kModeAttackerFirst) {
        cp.reply_att = value;
        question.question_mode = kModeDone;
    } else {
        cp.reply_def = value;
        if (value >= 0) {
            question.question_mode = kModeDone;
        } else {
            cp.question_state = kQuestionPending;
            question.question_mode = kModeAttackerFirst;
        }
    }
    return &rs;
}

}  // namespace tsucore
