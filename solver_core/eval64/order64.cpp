// Candidate ordering of the 64-bit core. Once per open node, after the node
// check and the sub-problem rule: the side to move scores its candidates, the
// fixed terms (pass, edge shapes, sub-problem answers, root focus, ko captures,
// forced replay moves, escapes) adjust them, and the node's candidate list is
// sorted, highest priority first.
#include "solver_core/eval64/order64.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval0.h"
#include "solver_core/eval64/gamval1.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

using namespace b64;
constexpr M kBoardIdx = ~bit<M>(PASS);  // every index but the pass
constexpr int kPid22 = 0x11;            // pid of a 2-2 point

// Fixed values of the ordering.
constexpr int kPriFocus = 0x10000;
constexpr int kPriKoRetake = 0x8000;
constexpr int kPriForced = 0x1000;
constexpr int kPriEscape = 0x800;
constexpr int kPriAfterPass = 0x600;
constexpr int kPriAnswer = 0x780;
constexpr int kPriAnswerBand = 0x500;
constexpr int kPriKoAtari = 0x10;
constexpr int kPriPassHigh = 0x200;
constexpr int kPriPassAtt = 0x100;
constexpr int kPriPassSeki = 0x40;
constexpr int kPriPassLow = 0x20;
constexpr int kPriPassDefenderSeki = 1;  // the defender's pass when seki counts as life
constexpr int kPriArea = 0x300;
constexpr int kPriAreaRest = 4;    // first of the rest of a class-3 area, rising along it
constexpr int kPriAreaInner = 10;  // added off the first line
constexpr int kPriEdgeKill = 10;
constexpr int kPriSecondLine = 4;

// The evaluation's results the ordering reads; all absent under the flat evaluation.
struct eval_view {
    bool scored = false;  // gamval0 or gamval1 ran at this node
    int g1_case = 0;      // the defender evaluation's case
    int nsure = 0;        // sure eyes of the current position (defender to move)
    M two_eye = 0;        // defender moves that make two eyes
    int race_str = -1;    // the attacker evaluation's race string, -1 none
};

bool tried(const vald_t<M>& v, int p) { return p >= 0 && p < PASS && has(v.tried, p); }

// Is region index p the 2-2 point? Pseudo indexes and unused ones are not.
bool is_22(const tsuobj<M>& e, int p) {
    if (p < 0 || p >= T::region_max) return false;
    const int b = e.geo.region_points[p];
    return b >= 0 && b < e.bpoints && e.pid[b] == kPid22;
}

// Step 1: pass at the root, and the defender's carry-over of a pending
// sub-problem answer from the parent ply: the attacker strings the question
// was about and the points it covered.
void carry_question(tsuobj<M>& e) {
    ply_record<M>& cp = e.line.cur_ply;
    const vald_t<M>& v = e.node.vald;
    const int d = e.line.depth;
    if (d == 0 && e.problem.tsume_pa.focus_point == e.bpoints) cp.excluded &= ~bit<M>(PASS);
    cp.question_strings = cp.question_points = 0;
    if (d <= 0 || e.line.defender_to_move != 1) return;
    const ply_record<M>& P = e.line.plies[d - 1];
    if (P.question_mask2 & v.marked[0]) return;
    if (!(P.reply_def >= 0 || (P.reply_att >= 0 && P.reply_att == e.stack.gamt_cur->point))) return;
    const int na = v.side_count[0] < 0 ? 0 : (v.side_count[0] > W ? W : v.side_count[0]);
    M qs = 0;
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[0][k]);
        if (s && !(s->string & v.enc_wall[0]) && (s->string & P.question_mask2)) qs |= s->string;
    }
    if (!qs) return;
    cp.question_strings = qs;
    M qp = P.question_mask;
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[0][k]);
        if (s && (s->string & v.atari) && (s->string & P.question_mask) && (s->adjacent & ~P.question_mask))
            qp &= ~s->libs;
    }
    cp.question_points = qp;
}

// Step 3: the priority of the pass. When seki counts as life the defender's
// pass comes after its moves on the board: the quick tests settle a move that
// makes life, nothing settles a pass, and a pass tried first reads every order
// in which the attacker fills the eye space.
int pass_priority(tsuobj<M>& e, const eval_view& ev) {
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    const ply_record<M>& cp = e.line.cur_ply;
    if (e.line.defender_to_move == 1 && e.problem.tsume_pa.sekiiki != 0) return kPriPassDefenderSeki;
    if (e.line.defender_to_move == 1) {
        // A ko capture of the defender leaves attacker strings in atari whose
        // every liberty is lost for the attacker anyway: passing is no loss.
        if (cp.goal_side == 0 && v.nkos[1] > 0) {
            M strings = 0, adj = 0, libs = 0;
            for (int k : points(v.kos_att)) {
                if (!tried(v, k)) continue;
                for (int a : points(e.geo.adj_mask[k] & e.node.cand_eval[k].atari & st[0])) {
                    const b_gamt<M>* s = node_string(e, a);
                    if (!s || (s->string & strings)) continue;
                    strings |= s->string;
                    adj |= s->adjacent;
                    libs |= s->adjacent & e.stack.gamt_cur->empty;
                }
            }
            if (strings && libs && !(adj & v.atari) && !(libs & ~(v.ladder_strings2 | cp.excluded | v.kos_att)))
                return kPriPassHigh;
        }
        const M L = e.node.lifearea_eyes;
        const M A = v.outer_areas | v.outside_areas;
        if ((L & A & (v.kos_att | v.kos_def)) || !(L & ~(A | v.enc_area[0])) ||
            !(L & ~(v.ladder_strings2 | cp.excluded)) || ev.g1_case == 1)
            return kPriPassHigh;
        return ev.nsure == 0 ? kPriPassLow : kPriPassHigh;
    }
    if (cp.goal_side != 0) {
        const b_gamt<M>* tg = node_string(e, TGT);
        const M stones = (e.problem.goal_mask | (tg ? tg->string : M{0})) & v.atari;
        for (int p : points(stones)) {
            const M nb = p == TGT ? (tg ? tg->adjacent : M{0}) : e.geo.adj_mask[p];
            if (nb & v.kos_def) return kPriPassHigh;
        }
    }
    if ((cp.flags & kPlyExact) && cp.ko_point >= 0 && cp.ko_point < PASS) return kPriPassHigh;
    return e.problem.tsume_pa.sekiiki == 0 ? kPriPassAtt : kPriPassSeki;
}

// Step 5, attacker: a first-line point next to an attacker stone in atari and
// to a second-line liberty of the marked string, with room along the edge, is
// a hane the defender answers by capturing: tried late and not kept.
void first_line_rule(tsuobj<M>& e, std::int32_t* pr) {
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    const M E = g.edge_pts & v.empty;
    for (M rest = E; rest;) {
        const int p = high(rest);
        rest &= ~bit<M>(p);
        const M a = g.adj_mask[p];
        if ((a & st[0] & v.atari) && (a & v.marked_libs[0] & g.line2_pts) && (a & E)) {
            pr[p] = kPriEdgeKill;
            e.line.cur_ply.cand_mask &= ~bit<M>(p);
        }
    }
}

// Step 5, defender, first part: points along the attacker's wall on the first
// two lines where the defender's area reaches the edge.
M wall_edge_points(const tsuobj<M>& e) {
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    const M wall = v.enc_wall[0];
    const M X = ((v.enc_weak[0] | v.enc_link_pts[0]) & g.line2_pts) | (v.enc_weak[0] & g.edge_pts);
    M S1 = 0;
    for (M rest = X; rest;) {
        const int p = high(rest);
        rest &= ~bit<M>(p);
        const M a = g.adj_mask[p];
        const M with_edge = bit<M>(p) | (a & g.edge_pts);
        if (!(a & wall)) {
            const M deep = g.ring2_mask[p] & ~g.edge_pts & ~g.line2_pts;
            if ((deep & wall) && !(a & ~v.empty)) S1 |= with_edge;
        } else if (has(g.edge_pts, p)) {
            if (!(a & g.line2_pts & ~wall)) S1 |= bit<M>(p);
        } else if (has(g.line2_pts, p)) {
            if (a & g.edge_pts & st[1]) continue;
            if (!(a & ~bit<M>(TGT) & ~(wall | g.edge_pts | g.line2_pts))) {
                S1 |= with_edge;
            } else if (is_22(e, p)) {
                const M D = a & st[1];
                const b_gamt<M>* s = D ? node_string(e, low(D)) : nullptr;
                if (!D || (s && (s->adjacent & v.touch_nolib[1]))) S1 |= with_edge;
            }
        }
    }
    return S1;
}

// Step 5, defender: the class-3 area rule. Small areas along the edge the
// attacker's wall cuts off are reworked: the vital point of a tiny class-3
// area first, second-line class-2 blocks next, the rest near the end of the
// list, and points that do nothing for the eyes marked for the sequencer.
void area_rule(tsuobj<M>& e, std::int32_t* pr, const eval_view& ev) {
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    ply_record<M>& cp = e.line.cur_ply;
    const M wall = v.enc_wall[0];
    const M S1 = wall_edge_points(e);

    M S2 = 0;
    M R = g.region_mask & ~wall & ~S1;
    for (int guard = 0; R && guard < W; ++guard) {
        const M F = getpab(e.geo, R, lowbit(R)).set;
        R &= ~F;
        if (!(F & (e.problem.goal_mask | v.tgroup_adj | v.enc_wall[1])) && cnt(F & st[1] & ~g.edge_pts) <= 1) S2 |= F;
    }
    M S = S1 | S2;

    const M cls3 = g.class3_pts | g.kind3_pts;
    for (int guard = 0; (S & cls3) && guard < W; ++guard) {
        const flood_t<M> area = getpa(e.geo, S, lowbit(S & cls3));
        const int n = area.count;
        const M F = area.set;
        M keep = F, seen = 0;
        int step = kPriAreaRest;
        for (int j = 0; j < n; ++j) {
            const int p = area.points[j];
            const M bp = bit<M>(p);
            seen |= bp;
            if (p < 0 || p >= PASS || pr[p] <= 0) continue;
            const M a = g.adj_mask[p];
            const b_gamt<M>* t = trial_string(e, p, p);
            const candval_t<M>* R_p = tried(v, p) ? &e.node.cand_eval[p] : nullptr;
            if (n <= 3 && has(g.class3_pts, p)) {
                // The vital point of a tiny area, unless a class-2 defender
                // string next to it already touches the defender's wall.
                const M D = a & st[1] & g.class2_pts;
                const b_gamt<M>* s = D ? node_string(e, low(D)) : nullptr;
                if (s && (s->ring2 & v.enc_wall[1])) continue;
                pr[p] = kPriEscape;
                cp.cand_mask |= bp;
                keep &= ~bp;
                continue;
            }
            const bool useful = has(ev.two_eye, p) || (t && t->ncapt > 0) || (R_p && (R_p->ladder_strs & st[0])) ||
                                (has(v.shared_libs[1], p) && t && (t->string & ~F)) ||
                                (has(g.edge_pts, p) && R_p && (R_p->eyes_def & a) && !(a & g.line2_pts & v.empty));
            if (useful) {
                keep &= ~bp;
                continue;
            }
            const bool line2_free = has(g.line2_pts, p) && !has(v.ladder_strings2, p);
            if (has(g.class2_pts, p) && line2_free) {
                pr[p] = kPriArea;
                cp.cand_mask |= bp;
                keep &= ~bp;
                continue;
            }
            bool drop = (!(keep & g.class3_pts) && (a & st[0] & ~keep & v.lib2)) || is_22(e, p);
            if (!drop && line2_free) {
                const bool shared = R_p && (R_p->shared_libs & g.line2_pts & ~v.shared_libs[1]) &&
                                    (g.ring2_mask[p] & st[1] & ~g.edge_pts);
                bool corner = false;
                if (a & st[1]) {
                    const int c = low(g.ring2_mask[p] & g.edge_pts & ~seen);
                    corner = c >= 0 && (has(st[0], c) || (has(v.empty, c) && (g.adj_mask[c] & st[1] & g.edge_pts)));
                }
                drop = shared || corner;
            }
            if (drop) {
                keep &= ~bp;
                continue;
            }
            pr[p] = (has(v.ladder_strings2, p) ? step : step + 1) + (has(g.edge_pts, p) ? 0 : kPriAreaInner);
            ++step;
        }
        cp.seq_marks |= keep;
        S &= ~F;
    }
}

// Step 6: a second-line area the mover could take with a class-3 point and a
// strong opposing stone beside its end: the first-line point under the end is
// a lost move when it only saves a stone in atari, and the next first-line
// point is played late instead.
void second_line_rule(tsuobj<M>& e, std::int32_t* pr) {
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    ply_record<M>& cp = e.line.cur_ply;
    const int m = e.line.defender_to_move == 1 ? 1 : 0, o = 1 - m;
    const M E2 = g.line2_pts & v.empty;
    M C = (m == 0 ? g.class3_pts : g.class6_pts) & E2;
    for (int guard = 0; C && guard < W; ++guard) {
        const flood_t<M> area = getpa(e.geo, E2, lowbit(C));
        const M F = area.set, FA = area.adj;
        C &= ~F;
        if (FA & st[m] & g.edge_pts) continue;
        const int l = area.points[area.count - 1];
        if (!tried(v, l)) continue;
        const M opp = g.adj_mask[l] & st[o];
        if ((opp & v.ladder_strings) || !(opp & ~g.edge_pts & ~v.atari)) continue;
        const M fl = g.adj_mask[l] & g.edge_pts & v.empty;
        if (!fl) continue;
        const int f = low(fl);
        if (g.adj_mask[f] & st[m] & v.atari & ~FA) {
            if (has(v.marked_libs[m], l)) {
                cp.excluded |= bit<M>(f);
            } else if (pr[f] != 0) {
                pr[f] = kPriSecondLine;
                cp.seq_marks |= bit<M>(f);
            }
            continue;
        }
        const int h = low(g.adj_mask[f] & g.edge_pts & ~FA & ~cp.excluded);
        if (h < 0 || h >= PASS || pr[h] == 0) continue;
        const b_gamt<M>* t = trial_string(e, h, h);
        if (t && t->nstone >= 2) {
            pr[h] = kPriSecondLine;
            cp.seq_marks |= bit<M>(h);
        }
    }
}

// Step 7, attacker: a pending sub-problem answer. The answer point comes
// early; the other moves of the question's area keep a band by how closely
// they touch the strings of the question.
void answer_rule(tsuobj<M>& e, std::int32_t* pr, const eval_view& ev) {
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    const ply_record<M>& cp = e.line.cur_ply;
    if (ev.race_str >= 0 && ev.race_str < W) {
        const b_gamt<M>* r = node_string(e, ev.race_str);
        if (r && r->nlib < 4) return;
    }
    const M Q = cp.question_mask, Q2 = cp.question_mask2, X = cp.excluded;
    const M QX = Q & ~X & kBoardIdx;
    const int ra = cp.reply_att;
    if (!((cp.reply_def >= 0 && QX) || has(QX, ra))) return;
    M A = 0;
    const int na = v.side_count[0] < 0 ? 0 : (v.side_count[0] > W ? W : v.side_count[0]);
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[0][k]);
        if (s && (s->string & Q2)) A |= s->adjacent;
    }
    const M held = ev.scored ? e.x64.ob.ob_result_cur : M{0};
    for (int p : points(e.geo.region_mask & ~X & kBoardIdx)) {
        const b_gamt<M>* t = trial_string(e, p, p);
        if (p == ra) {
            // A capture that leaves a string in atari beside it outside the
            // question, while no attacker stone of the question is in atari,
            // answers something else.
            const bool elsewhere =
                t && t->ncapt > 0 && (t->adjacent & e.node.cand_eval[p].atari & ~Q) && !(st[0] & v.atari & Q);
            if (!elsewhere && pr[p] < kPriAnswer) pr[p] = kPriAnswer;
            continue;
        }
        if (pr[p] < kPriAnswerBand || !has(Q, p) || !t) continue;
        const M att = ev.scored ? (st[0] | bit<M>(p)) & e.x64.g0.ob_result[p] : M{0};
        if (att & ~(e.node.cand_eval[p].atari | held)) continue;
        pr[p] = (t->string & Q2) ? kPriAnswerBand : (t->libs & A) ? kPriAnswerBand + 1 : kPriAnswerBand + 2;
    }
}

// Steps 8 and 9: the replayed line below the base, or the final terms.
void final_terms(tsuobj<M>& e, std::int32_t* pr, M open) {
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const M* const st = e.stack.gamt_cur->stones;  // with the target and marked strings
    const ply_record<M>& cp = e.line.cur_ply;
    const int d = e.line.depth;
    const int nn = e.bpoints;
    if (d < e.line.base_depth) {
        for (int p : points(open)) pr[p] = p == e.line.forced_move ? kPriForced : 1;
        return;
    }
    int prev = PASS;
    if (d > 0 && d - 1 < T::move_seq_len) {
        const int b = e.line.move_seq[d - 1];
        if (b >= 0 && b < nn) prev = g.region_index[b];
    }
    const b_gamt<M>* const last = e.stack.gamt_cur;
    const M mover_kos = e.line.defender_to_move == 1 ? v.kos_att : v.kos_def;
    const bool exact = (cp.flags & kPlyExact) != 0;
    for (int p : points(open)) {
        const M bp = bit<M>(p);
        const b_gamt<M>* t = p != PASS ? trial_string(e, p, p) : nullptr;
        int val = pr[p];
        if (d == 0) {
            if (p != PASS && p < T::region_max && g.region_points[p] >= 0 &&
                g.region_points[p] == e.problem.tsume_pa.focus_point)
                val += kPriFocus;
            if (p == PASS && (e.problem.tsume_pa.focus_point == nn || e.line.pass_bonus)) val += kPriFocus;
        }
        if (cp.self_ladder & bp) val = 1;
        if ((mover_kos & bp) && t) {
            if (t->adjacent & e.node.cand_eval[p].atari) val += kPriKoAtari;
            if (last->kou && !exact && has(t->captured, prev)) val += kPriKoRetake;
        }
        if (d > 0) {
            if (d == e.line.base_depth && (v.settled & bp)) {
                pr[p] = val + kPriForced;
                continue;
            }
            // Taking back more than the stone just played with a lone stone in atari.
            if (last->ncapt == 0 && t && t->ncapt >= 2 && t->nstone == 1 && t->nlib == 1 &&
                has(t->captured, last->point)) {
                pr[p] = val + kPriForced;
                continue;
            }
        }
        if (val <= kPriEscape - 1 && (v.esc_moves & bp)) {
            pr[p] = kPriEscape;
            continue;
        }
        if (p != PASS && d > 0 && last->nstone == 0 && exact && !(v.ladder_strings2 & bp)) {
            // After a pass, a move that leaves the ko point's string two liberties secures the ko.
            const int k = e.line.plies[d - 1].ko_point;
            if (k >= 0 && k < PASS && has(st[0] | st[1], k)) {
                const b_gamt<M>* ks = trial_string(e, p, k);
                if (ks && ks->nlib >= 2) val += kPriAfterPass;
            }
        }
        pr[p] = val;
    }
}

}  // namespace

void tsuchk_g(tsuobj<M>& e) {
    const int d = e.line.depth;
    if (d < 0 || d >= T::ply_rows || !e.node.cur_strings || !e.stack.gamt_cur) prnerr(e, kOrderNoNode);
    ply_record<M>& cp = e.line.cur_ply;
    std::int32_t* pr = e.line.cand_priority[d];

    carry_question(e);

    for (int c = 0; c < PASS; ++c) pr[c] = 0;
    eval_view ev;
    if (e.problem.flat_priorities) {
        // Flat evaluation: every open region point 1.
        for (int p : points(e.geo.region_mask & ~cp.excluded)) pr[p] = 1;
        e.line.ply_scope[d] = e.geo.region_mask;
    } else if (e.line.defender_to_move == 1) {
        gamval1(e);
        ev.scored = true;
        ev.g1_case = e.x64.g1.g1_case;
        ev.nsure = e.eyes.eye_info[T::current].eyes_used;
        ev.two_eye = e.x64.g1.two_eye_moves;
    } else {
        gamval0(e);
        e.line.ply_scope[d] = e.geo.region_mask;
        ev.scored = true;
        ev.race_str = e.x64.race.race_str;
    }
    pr[PASS] = pass_priority(e, ev);

    if (e.line.defender_to_move == 1) area_rule(e, pr, ev);
    else first_line_rule(e, pr);
    second_line_rule(e, pr);
    if (e.line.defender_to_move != 1) answer_rule(e, pr, ev);

    const M open = (e.geo.region_mask | bit<M>(PASS)) & ~cp.excluded;
    final_terms(e, pr, open);

    // Sort: descending priority, ties in index order.
    std::int32_t* list = e.line.cand_list[d];
    // A root read out lists moves the evaluations leave unrated: they come last.
    const bool read_out = root_read_out(e);
    int n = 0;
    for (int p : points(open)) {
        if (read_out && pr[p] < 1) pr[p] = 1;
        const int val = pr[p];
        if (val < 1) prnerr(e, kOrderNoPriority);
        int at = n;
        while (at > 0 && pr[list[at - 1]] < val) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = p;
        ++n;
    }
    list[n] = T::list_end;
}

}  // namespace tsucore
