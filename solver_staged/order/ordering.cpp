// Candidate ordering of an open node.
#include "solver_staged/order/ordering.h"

#include "solver_staged/order/seam.h"
#include "solver_staged/search/repetition.h"

namespace tsucr {

namespace {

// The trial string of candidate j: its record in the position after the trial
// move at j, null when j was not tried at this node (its trial rows belong to
// an earlier node) or is the pass.
const b_gamt* trial_string(const environment& e, int j) {
    if (j < 0 || j > kPass - 1 || !has(e.node.vald.quick_tested, j)) return nullptr;
    return e.node.trial_map[j][j];
}

// Whether the trial move at j captured the stone on point q.
bool trial_captures(const environment& e, int j, int q) {
    const b_gamt* t = trial_string(e, j);
    return t && q >= 0 && q < kPass && has(t->captured, q);
}

// Pass priority of the node. When seki counts as life the defender's pass
// comes after its moves on the board: the quick tests settle a move that
// makes life, nothing settles a pass, and a pass tried first lets the
// attacker fill the defender's open room in every order.
int pass_priority(const environment& e) {
    const line_t& L = e.line;
    const ply_record& cp = L.cur_ply;
    const vald_t& v = e.node.vald;
    const int d = L.depth;
    if (!L.defender_to_move && d >= 2 && v.nkos[0] != 0 && cp.pass_count > 0) {
        // A defender ko that has persisted through the passes of the line.
        mask G = v.kos_def;
        for (int k = d - 2; k >= 2 && L.plies[k].pass_count != 0; k -= 2) G &= L.plies[k].kos[0];
        if (G) return kPriPassKo;
    }
    if (L.defender_to_move) {
        if (e.problem.pa.sekiiki != 0) return kPriPassLast;
        const bool life = e.stage.lifearea_verdict != 0 && (cp.cand_mask & v.kos_att);
        return life || v.multi_stone_flag != 0 ? kPriPassPlain : kPriPassDefender;
    }
    return e.problem.pa.sekiiki == 0 ? kPriPassPlain : kPriPassSeki;
}

// Stage answers the ordering turns into marks: the stage-o replies of an
// attacker node (into cur_ply), the stage-b answer point b and the open areas
// O of a defender node.
void stage_answers(environment& e, int prev, int& b, mask& O) {
    ply_record& cp = e.line.cur_ply;
    b = -1;
    O = 0;
    if (!e.line.defender_to_move) {
        const int count = e.astage.stage_o_count;
        for (int r = 0; r < count && r < limits::W; ++r) {
            const stage_o_rec& o = e.astage.stage_o_list[r];
            if (o.size == 0) continue;
            if (o.code == 1) {
                cp.o_none_area |= o.area;
            } else if (o.code == 4) {
                for (int s = 0; s < 2; ++s) {
                    if (cp.o_reply[s] < 0 || o.area == cp.o_reply_area[s]) {
                        cp.o_reply[s] = o.answer;
                        cp.o_reply_area[s] = o.area;
                        break;
                    }
                }
            }
        }
        return;
    }
    const mask near = prev < kPass ? e.geo.adj_mask[prev] & e.node.vald.eye_moves : 0;
    const int count = e.stage.stage_b_count;
    for (int r = 0; r < count && r < limits::W; ++r) {
        const stage_b_rec& s = e.stages.stage_b_list[r];
        if (s.code == 2 && s.answer >= 0 && s.answer < kPass) b = s.answer;
        else if (s.code == 1 && s.answer == kPass) O |= s.area;
        else if (s.code == 3 && (s.area & near)) b = low(s.area & near);
    }
}

// Selection and bonus rules of candidate j (late: the attacker evaluation's
// late-play marks); returns its priority.
int adjust(environment& e, int j, int P, int F, int prev, int b, mask O, mask late) {
    line_t& L = e.line;
    ply_record& cp = L.cur_ply;
    const vald_t& v = e.node.vald;
    const int d = L.depth;
    const bool def = L.defender_to_move != 0;
    const b_gamt* t = trial_string(e, j);
    const candval_t* c = t ? &e.node.cand_eval[j] : nullptr;

    // Selection rules: a stage answer is raised, a marked candidate dropped.
    bool bonus = true;
    if (def && has(v.esc_pts, j)) {
        P = kPriAnswer;
        bonus = false;
    } else if (def ? has(cp.chk_moves, j) : (has(cp.chk_moves, j) || (has(O, j) && !has(v.marked_libs, j)))) {
        P = kPriDropped;
        L.ply_aux[d] &= ~bit(j);
        cp.cand_mask &= ~bit(j);
        bonus = false;
    } else if (!def && j == cp.q_reply && P < kPriAnswer && (!t || t->nstone <= 2 || !has(v.ladder_strings2, j))) {
        P = kPriAnswer;
        bonus = false;
    } else if (!def && j == cp.first_reply && P < kPriAnswer) {
        P = kPriAnswer;
        bonus = false;
    }

    // Ko bonuses: j captures a ko for the side to move.
    if (bonus && d > 0 && has(def ? v.kos_att : v.kos_def, j)) {
        const ply_record& par = L.plies[d - 1];
        const bool pm = (cp.flags & kFlagPassMode) != 0;
        const int k = par.ko_point;
        const b_gamt* ks = k >= 0 && k < kPass ? string_on(e.node.cur_strings, v.stone[1], k) : nullptr;
        if (def && pm && ks && c && (ks->libs & c->eyes_att)) {
            P += kPriKo;
        } else if (def && d > 1 && has(cp.cand_mask, j) && pm && !(L.plies[d - 2].flags & kFlagPassMode)) {
            P += kPriForced;
        } else if (t && c && (t->adjacent & c->atari)) {
            P += kPriAtariTouch;
        }
        // After a ko capture: a retake of that ko is raised, anything else
        // goes just above the pass.
        if (e.stack.gamt_cur->kou != 0) {
            if (!trial_captures(e, j, prev)) {
                if (P <= F) P = F + 1 + (has(cp.cand_mask, j) ? 2 : 0);
            } else {
                P += c && t && within(c->kos_att, t->libs) ? kPriKo : 1;
            }
        }
    }

    // Final rules.
    if (d > 0 && d == L.base_depth && has(v.settled, j)) {
        P += kPriForced;
    } else if (def && P <= kPriStageB - 1 && j == b) {
        P = kPriStageB;
    } else if (def && P > kPriOpenAreaCap && has(O, j)) {
        P = kPriOpenAreaCap;
    } else if (!def && j != kPass && P < kPriPromoted && cp.first_reply == kPass && !has(late, j) && c &&
               c->esc_after == 0 &&
               (j == cp.second_reply || (v.esc_area != 0 && has(c->group, j) && (e.geo.adj_mask[j] & v.stone[1])))) {
        P = kPriPromoted;
        cp.cand_mask |= bit(j);
    }
    return P;
}

}  // namespace

void tsuchk_g(environment& e) {
    line_t& L = e.line;
    const int d = L.depth;
    std::int32_t* pr = L.cand_priority[d];
    for (int j = 0; j < limits::W; ++j) pr[j] = 0;
    mask late = 0;
    if (L.defender_to_move) {
        evaluate_defender(e);
    } else {
        late = evaluate_attacker(e);
        L.ply_aux[d] = e.geo.region_mask;
    }
    order_candidates(e, late);
}

void order_candidates(environment& e, mask late) {
    line_t& L = e.line;
    ply_record& cp = L.cur_ply;
    const int d = L.depth;
    std::int32_t* pr = L.cand_priority[d];

    // The pass.
    const int F = pass_priority(e);
    pr[kPass] = F;

    // Below the base the forced move leads; stage answers.
    const bool below = d < L.base_depth;
    const int top = e.stack.gamt_cur->point;
    const int prev = d > 0 && top >= 0 && top < kPass ? top : kPass;
    int b = -1;
    mask O = 0;
    if (!below) stage_answers(e, prev, b, O);
    const bool rules = !below && cp.life_area_count == 1;

    // Adjust, floor at 1 and insert (stable: equal priorities keep ascending
    // index order).
    std::int32_t* list = L.cand_list[d];
    int n = 0;
    const mask open = (e.geo.region_mask | bit(kPass)) & ~cp.excluded;
    for (int j : points(open)) {
        int P = below ? (j == L.forced_move ? kPriForced : kPriDropped) : pr[j];
        if (rules) P = adjust(e, j, P, F, prev, b, O, late);
        if (P < 1) P = 1;  // an unrated candidate is still searched
        pr[j] = P;
        int pos = n;
        while (pos > 0 && pr[list[pos - 1]] < P) --pos;
        for (int k = n; k > pos; --k) list[k] = list[k - 1];
        list[pos] = j;
        ++n;
    }
    list[n] = kEnd;
}

}  // namespace tsucr
