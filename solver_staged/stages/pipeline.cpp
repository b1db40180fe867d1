// The stage step tlsctl, its base handling, and the answer intake tsumer.
#include "solver_staged/stages/pipeline.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/order/ordering.h"
#include "solver_staged/stages/ladder_stage.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_a.h"
#include "solver_staged/stages/stage_b.h"
#include "solver_staged/stages/stage_c.h"
#include "solver_staged/stages/stage_o.h"
#include "solver_staged/stages/stage_p.h"
#include "solver_staged/stages/stage_q.h"

namespace tsucr {

namespace {

// Flags that keep the stages off a node: bits 0, 1 and 24; at a defender node also 11 and 31.
constexpr std::int32_t kNoStageFlags = 0x1000003;
constexpr std::uint32_t kDefenderNoStageFlags = (1u << 11) | (1u << 31);
// answer_flags: a failed answer arrived at the node.
constexpr std::int32_t kFailedAnswer = 4;

// Region index of board point p (63 for the pass -1; 64 off the region).
int index_of(const environment& e, int p) {
    if (p < 0) return kPass;
    return p < kPointTable ? e.geo.region_index[p] : kOutside;
}

// The attacker-stage block: zeroed when a node leaves the stages without a question.
void zero_attacker_block(environment& e) { e.astage = attacker_stage_t{}; }

// Whether the stages are skipped at the fresh open node.
bool gate_skips(environment& e) {
    const line_t& L = e.line;
    const ply_record& c = L.cur_ply;
    const vald_t& v = e.node.vald;
    const int d = L.depth;
    if (c.flags & kNoStageFlags) return true;
    if (d < L.base_depth) return true;
    if (d < 0 || d >= limits::ply_rows || L.cand_cursor[d] != 0) return true;
    const b_gamt* top = e.stack.gamt_cur;
    if (!top) return true;
    if (d != 0 && e.stack.gamt_count >= 2 && top->kou != 0 && (top - 1)->kou != 0) return true;
    if (!L.defender_to_move) return (top->stones[0] & e.geo.class3_pts & ~v.enc_wall) != 0;
    if (static_cast<std::uint32_t>(c.flags) & kDefenderNoStageFlags) return true;
    if (c.life_point >= 0) {
        const mask s = node_view(e).str(c.life_point);
        if (s && within(s, e.geo.class1_pts | e.geo.edge_pts | e.geo.class2_pts)) return true;
    }
    return false;
}

// Calls exe until it stops (bounded); whether it posed a question.
template <class Exe>
bool run_exe(environment& e, Exe exe) {
    for (int k = 0; k < kExeCallsPerStep; ++k)
        if (exe(e) != 0) return e.report.rs.status == TSU_QUESTION;
    return false;
}

// Whether stage b's outcome leaves the later stages something to find.
bool later_stages_run(const environment& e) {
    const stage_block_t& s = e.stage;
    const ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    if (s.answer_flags & kFailedAnswer) return true;
    if (s.stage_b_count > 0 && e.stages.stage_b_list[0].answer < 0) return true;
    const mask D = e.stack.gamt_cur ? e.stack.gamt_cur->stones[1] : mask{0};
    return (e.geo.region_mask & ~(D | c.b_pair_area | v.marked | v.enc_reach)) != 0;
}

// The defender's chain from the node's stage state: b, a, c. Whether a
// question is posed.
bool defender_chain(environment& e) {
    ply_record& c = e.line.cur_ply;
    while (c.node_state == 1) {
        switch (c.stage_state) {
        case kStageStart: tlbchk(e); break;
        case kStageBAsk:
            if (run_exe(e, tlbexe)) return true;
            if (c.node_state != 1) return false;
            c.stage_state = later_stages_run(e) ? kStageBDone : kStageAllDone;
            break;
        case kStageBDone: tlachk(e); break;
        case kStageAAsk:
            if (run_exe(e, tlaexe)) return true;
            c.stage_state = kStageADone;
            break;
        case kStageADone: tlcchk(e); break;
        case kStageCAsk:
            if (run_exe(e, tlcexe)) return true;
            c.stage_state = kStageAllDone;
            break;
        default: return false;
        }
    }
    return false;
}

// The attacker's chain from the node's stage state: p, then q and o unless
// an earlier stage replied, then the ladder stage. Whether a question is posed.
bool attacker_chain(environment& e) {
    ply_record& c = e.line.cur_ply;
    // A reply of stage p or q makes the later stages pointless; its goal strings go to the node below.
    auto replied = [&](int reply) {
        if (reply < 0) return false;
        c.p_area = e.astage.stage_p_mask2;
        c.stage_state = kStageAllDone;
        return true;
    };
    while (c.node_state == 1 && c.stage_state != kStageAllDone) {
        switch (c.stage_state) {
        case kStageStart: tlpchk(e); break;
        case 1:
            if (run_exe(e, tlpexe)) return true;
            if (!replied(c.first_reply)) c.stage_state = 2;
            break;
        case 2:
            if (!replied(c.first_reply)) tlqchk(e);
            break;
        case 3:
            if (run_exe(e, tlqexe)) return true;
            if (!replied(c.q_reply)) c.stage_state = 4;
            break;
        case 4:
            if (!replied(c.q_reply)) tlochk(e);
            break;
        case 5:
            if (run_exe(e, tloexe)) return true;
            c.stage_state = kStageAllDone;
            break;
        default: c.stage_state = kStageAllDone; break;
        }
    }
    if (c.node_state == 1 && e.node.vald.ladder_flag) tlshichk(e);
    return false;
}

// The chain of the side to move; whether a question is posed.
bool run_chain(environment& e) {
    if (e.line.defender_to_move) return defender_chain(e);
    return attacker_chain(e);
}

// A stage or the memory settled the base node: the search goes on there so
// that every winning first move is found.
void base_handling(environment& e) {
    line_t& L = e.line;
    ply_record& c = L.cur_ply;
    const int d = L.depth;
    L.saved_status = L.status_word;
    tsuchk_g(e);
    const int i = index_of(e, L.move_seq[d]);
    auto reopen = [&] {
        c.node_state = 1;
        L.move_seq[d] = -1;
    };
    const int side = L.defender_to_move ? 1 : 0;
    const bool immediate_ko = i >= 0 && i < limits::region_max && c.goal_side != side && e.node.trial_map[i][i] &&
                              e.node.trial_map[i][i]->kou == 2;
    if ((i == kPass && has(c.excluded, kPass)) || immediate_ko || i >= kOutside) {
        reopen();
        return;
    }
    int* row = L.cand_list[d];
    const int cur = L.cand_cursor[d];
    int at = -1;
    for (int k = cur; k >= 0 && k < limits::list_row && row[k] != kEnd; ++k)
        if (row[k] == i) {
            at = k;
            break;
        }
    // A move that is not among the untaken candidates reopens the node: no
    // unsearched first move is consumed in its place.
    if (at < 0) {
        reopen();
        return;
    }
    row[at] = row[cur];
    row[cur] = i;
    L.cand_cursor[d] = cur + 1;
    if (c.node_state == 2) L.win_move = L.move_seq[d];
}

}  // namespace

void inherit_p_area(environment& e) {
    line_t& L = e.line;
    ply_record& c = L.cur_ply;
    const vald_t& v = e.node.vald;
    const int d = L.depth;
    c.p_area_in = 0;
    if (d < 1 || d > limits::ply_rows || !e.stack.gamt_cur) return;
    const ply_record& A = L.plies[d - 1];
    const int m = index_of(e, L.move_seq[d - 1]);
    const position_view<mask> pos = node_view(e);
    const mask att = e.stack.gamt_cur->stones[0];
    const ply_record* S = nullptr;
    int s = kNone;
    if (A.first_reply >= 0) {
        S = &A;
        s = m;
    } else if (d >= 3 && L.plies[d - 3].first_reply >= 0) {
        const ply_record& B = L.plies[d - 3];
        const int before = index_of(e, L.move_seq[d - 2]);
        if (!has(B.question_mask, m) && !has(B.question_mask, before)) {
            S = &B;
            s = index_of(e, L.move_seq[d - 3]);
        }
    }
    if (S) {
        if (s == S->first_reply || s == S->second_reply || (S->first_reply == kPass && !has(S->question_mask, s)))
            c.p_area_in = S->p_area;
        if (has(att, s)) {
            const mask str = pos.str(s);
            if (str & c.p_area_in) c.p_area_in |= str;
        }
        return;
    }
    mask area = A.o_none_area;
    if (m == A.o_reply[0]) area |= A.o_reply_area[0];
    if (m == A.o_reply[1]) area |= A.o_reply_area[1];
    for (int r : points(mask(v.reps & att))) {
        const mask str = pos.str(r);
        if (!str || (str & (v.atari | v.ladder_strings))) continue;
        if (within(str, area)) c.p_area_in |= str;
    }
}

void tlsctl(environment& e) {
    line_t& L = e.line;
    ply_record& c = L.cur_ply;
    ::tsume_rs& rs = e.report.rs;
    const int d = L.depth;
    bool by_stage = false;
    bool no_stages = false;

    // 1. The memory of earlier answers, at every open defender node.
    if (rs.status < 0 && L.defender_to_move && c.node_state == 1) {
        const int r = SrchWGG(e.memo, e.report, e.stack, e.node, gg_kind(e));
        if (r >= 0 && settle_node(e, r)) by_stage = true;  // an excluded move settles nothing
    }

    if (rs.status == TSU_ANSWERED) {
        // 2. An answer was just registered.
        if (d < 0 || d >= limits::ply_rows || L.cand_cursor[d] != 0) prnerr(e, kStageAnswerCursor);
        if (c.node_state != 1) {
            zero_attacker_block(e);
            by_stage = true;
        } else if (run_chain(e)) {
            return;
        } else if (c.node_state != 1) {
            by_stage = true;
        }
    } else if (c.node_state == 1 && (e.problem.pa.rule_bits & 0xff)) {
        // 3. A fresh open node.
        if (L.defender_to_move && d >= 1) inherit_p_area(e);
        if (gate_skips(e)) {
            no_stages = true;
        } else {
            if (run_chain(e)) return;
            if (c.node_state != 1) by_stage = true;
        }
    } else {
        no_stages = true;
    }

    // 7. End of the chain.
    rs.status = TSU_RUNNING;
    if (no_stages || c.node_state != 1) zero_attacker_block(e);
    if (c.node_state == 1) {
        ++e.report.stats.order_runs;
        tsuchk_g(e);
        return;
    }
    // 8. A settled node.
    ++e.report.stats.settled_nodes;
    if (d == L.base_depth && by_stage) {
        base_handling(e);
        return;
    }
    if (c.node_state == 2 && d >= 0 && d < limits::ply_rows) L.win_move = L.move_seq[d];
}

namespace {

// The answer to a question of an attacker stage: stage p's phases, stage q's
// kinds (kinds 1 and 3 store the inverted answer), stage o's records. A failed
// question stores nothing.
void attacker_answer(environment& e, converted_answer& a, int move, int reply) {
    ply_record& c = e.line.cur_ply;
    attacker_stage_t& as = e.astage;
    const mask goals = as.stage_p_mask2;
    switch (c.stage_state) {
    case 1: {
        auto end = [&] {
            as.stage_phase = 3;
            c.stage_state = 2;
        };
        const int i = a.index;
        if (a.failed) {
            end();
        } else if (as.stage_phase == 0) {
            as.stage_phase = 1;
            if (i == kAnswerNone) {
                c.first_reply = kPass;
                RegGP(e.memo, e.report, kPass, 0, goals);
            }
            a.index = -1;
        } else if (as.stage_phase == 1) {
            if (c.first_reply < 0) {
                c.first_reply = i == kPass ? -1 : i;
                RegGP(e.memo, e.report, c.first_reply, 1, goals);
            } else {
                c.second_reply = i;
                if (i < kPass) RegGP(e.memo, e.report, i, 1, goals);
            }
            if (c.goal_side == 0 && c.flags >= 0) as.stage_phase = 2;
            else end();
        } else {
            c.first_reply = i == kPass ? -1 : i;
            RegGP(e.memo, e.report, c.first_reply, 2, goals);
            end();
        }
        break;
    }
    case 3: {
        const int k = e.stage.stage_cursor;
        const int stored = a.failed ? kAnswerFailed : (k == 1 || k == 3) ? (move == kAnswerNone ? kPass : -1) : a.index;
        if (!a.failed) RegGM(e.memo, e.report, e.line, stored, k + 8);
        a.index = tlqtrans(e, k, stored);
        break;
    }
    case 5:
        tloreg(e, move, reply);
        a.index = -1;
        break;
    default: break;
    }
}

}  // namespace

::tsume_rs* tsumer(environment& e, int move, int reply) {
    ::tsume_rs& rs = e.report.rs;
    if (rs.status != TSU_QUESTION) {
        rs.status = TSU_REFUSED;
        return &rs;
    }
    line_t& L = e.line;
    ply_record& c = L.cur_ply;
    stage_block_t& s = e.stage;
    const int d = L.depth;

    // 1. Conversion; a failure carries -2 in both.
    converted_answer a = convert_answer(e, move);
    if (a.failed) {
        a.index = a.point = kAnswerFailed;
        s.answer_flags |= kFailedAnswer;
    }
    const int kind = gg_kind(e);

    if (L.defender_to_move) {
        // 2.1 An excluded answer point is replaced by a liberty its two neighbours share.
        const mask excl = c.excluded;
        if (a.index >= 0 && a.index < limits::region_max && e.question.rq.to_move == 1 &&
            has(e.node.vald.dmask, a.index) && has(excl, a.index) && e.stack.gamt_cur) {
            const position_view<mask> pos = node_view(e);
            const mask nb = e.geo.adj_mask[a.index];
            const int at = low(mask(nb & e.stack.gamt_cur->stones[0]));
            const int de = low(mask(nb & e.stack.gamt_cur->stones[1]));
            const mask shared = at >= 0 && de >= 0 ? mask(pos.libs(at) & pos.libs(de) & ~excl) : mask{0};
            if (shared) {
                a.index = low(shared);
                a.point = e.geo.region_points[a.index];
            }
        }
        // 2.2 The asking stage.
        switch (c.stage_state) {
        case kStageBAsk:
            if (a.failed) {
                s.stage_cursor = -1;
                break;
            } else {
                const int k = s.stage_cursor;
                const int stored = k == kBDestroy ? (move == kAnswerNone ? kPass : -1) : a.index;
                RegGM(e.memo, e.report, e.line, stored, k == kBPairWin ? 0 : k);
                a.index = tlbtrans(e, k, stored);
            }
            break;
        case kStageAAsk:
            if (a.failed) {
                s.stage_pending = 0;
            } else if (a.index >= 0) {
                const bool shifted = e.question.rq.row_shift != 0 || e.question.rq.col_shift != 0;
                RegGG(e.memo, e.report, e.line, a.index, kind, shifted ? 3 : 1);
                s.stage_pending = 0;
                settle_node(e, a.index);
            }
            break;
        case kStageCAsk:
            if (a.failed) {
                // A failed question ends the stage at this node; nothing is stored.
                s.stage_cursor = s.stage_c_count;
                s.stage_pending = 0;
            } else if (a.index >= 0 && s.stage_cursor >= 0 && s.stage_cursor < s.stage_c_count) {
                RegGG(e.memo, e.report, e.line, a.index, kind,
                      e.stages.stage_c_list[s.stage_cursor].outer == 0 ? 1 : 0);
                settle_node(e, a.index);
                s.stage_cursor += 1;
            }
            break;
        default: break;
        }
    } else {
        attacker_answer(e, a, move, reply);
    }
    // 4. A settled node keeps only a move it may play.
    if (c.node_state == 2 && (a.index < 0 || has(c.excluded, a.index)) && d >= 0 && d < limits::ply_rows) {
        c.node_state = 1;
        L.move_seq[d] = -1;
    }
    rs.status = TSU_ANSWERED;
    return &rs;
}

}  // namespace tsucr
