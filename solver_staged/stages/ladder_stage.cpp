// The ladder stage on the trial records of the node check and the stage
// answers of the node.
#include "solver_staged/stages/ladder_stage.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/reading/shape.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

// The capture set B of candidate c: the points the attacker's trial captures
// or fills around its own stone.
mask capture_set(const environment& e, int c, const b_gamt& s) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const candval_t& ce = e.node.cand_eval[c];
    if (has(ce.group, c)) return 0;
    if (s.nstone <= 2 && has(ce.enc_wall, c)) {
        const mask gaps = s.libs & v.enc_gaps;
        // An empty set here, as for a candidate inside the group, makes the pass case below take
        // stage_p_mask2 whole, because B then cannot meet the question mask.
        if (gaps && !(s.ring2 & v.open_area) && (g.adj(low(gaps)) & v.enc_gaps)) return 0;
        return s.libs | bit(c);
    }
    return bit(c) | s.libs;
}

}  // namespace

bool ladder_stage_passes(environment& e, int c, mask* answers) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const ply_record& P = e.line.cur_ply;
    const attacker_stage_t& as = e.astage;
    const b_gamt* s = trial_string(e, c, c);
    if (!s) return false;  // not tried at this node: its records are not this node's
    // Read only after the null test above, since a row the trial checks did not fill gives a null
    // string.
    const b_gamt* top = e.node.trial_map[c][c];
    const mask st0 = top->stones[0] & g.region_mask;
    const mask st1 = top->stones[1] & g.region_mask;
    const mask emp = top->empty;
    const candval_t& ce = e.node.cand_eval[c];
    const mask B = capture_set(e, c, *s);

    // Answer set A and stage-o set O.
    mask A = 0, O = 0;
    const int fr = P.first_reply;
    // With no first reply A stays empty, so the early test further down rests on O alone and T
    // becomes O.
    if (fr < 0) {
        for (int j = 0; j < e.astage.stage_o_count && j < limits::W; ++j) {
            const stage_o_rec& r = e.astage.stage_o_list[j];
            if (r.code == 1 && !has(r.area, c)) O |= r.area;
            if ((r.code == 2 || r.code == 4 || r.code == 5) && r.answer == c) O |= r.area;
        }
    } else if (fr == kPass) {
        if (c != P.second_reply && (B & P.question_mask))
            A = (!has(P.question_mask, c) && (g.adj(c) & as.stage_p_mask2)) ? as.stage_p_mask2 : 0;
        else A = as.stage_p_mask2;
    } else if (fr != c && (as.stage_p_point != 1 || has(as.stage_p_area, c))) {
        // The candidate must itself be an answer point and have an empty answer point next to it,
        // otherwise A is empty.
        A = (has(as.stage_p_answer_mask, c) && (g.adj(c) & as.stage_p_answer_mask & emp)) ? as.stage_p_mask2 : 0;
    } else {
        A = as.stage_p_mask2;
    }
    if (g.adj(c) & A) A |= bit(c);
    mask T = fr >= 0 ? P.question_mask : O;

    // Gives up when A lies wholly inside enc_wall and no stone of st0 stands on a point of O in
    // the open area.
    if (!(A & ~ce.enc_wall) && !(O & st0 & v.open_area)) return false;

    // Fixed set K0.
    mask K0 = ce.enc_wall_ext | ce.enc_cuts | ce.enc_weak | ce.enc_links | ((g.class2_pts | g.class3_pts) & emp);
    for (mask m = ce.enc_link_pts & ~T & g.region_mask; m;) {
        const int p = high(m);
        m &= ~bit(p);
        // A link point stays out of K0 when one of its eight neighbours is both a liberty of the
        // group and in T.
        if (!((g.adj(p) | g.diag(p)) & ce.group_libs & T)) K0 |= bit(p);
    }

    // Grown group V, weak set Wk, the joined strings' liberties L and diagonal points Dg.
    mask V = ce.group, Wk = ce.enc_weak, L = 0, Dg = 0;
    // The first pass joins strings that touch enc_wall, the second those with a stone in A outside
    // V. The order matters because V has already grown when the second test reads it. L and Dg
    // collect from joined strings only, not from the starting group.
    for (int pass = 0; pass < 2; ++pass) {
        for (mask m = ce.side_reps[0] & ~ce.group & g.region_mask; m;) {
            const int r = high(m);
            m &= ~bit(r);
            const b_gamt* t = trial_string(e, c, r);
            if (!t || !has(st0, r)) continue;
            const bool joins = pass == 0 ? (t->string & ce.enc_wall) != 0 : (t->string & A & ~V) != 0;
            if (!joins || within(t->string & g.region_mask, V)) continue;
            V |= t->string & g.region_mask;
            Wk |= t->libs;
            L |= t->libs;
            Dg |= t->ring2;
        }
    }
    for (int p : points(mask(L & ce.group_libs))) T |= bit(p) | (g.adj(p) & emp);

    // Links H.
    mask H = ce.enc_links;
    for (mask m = Dg & g.region_mask; m;) {
        const int d = high(m);
        m &= ~bit(d);
        if (has(V | K0 | Wk | st1, d)) continue;
        // Away from the edge a link needs at least two diagonal neighbours in V; an edge point
        // needs none.
        if (!has(g.edge_pts, d) && cnt(mask(g.diag(d) & V)) < 2) continue;
        H |= bit(d);
        const b_gamt* t = trial_string(e, c, d);
        if (!t || !has(st0, d) || t->nstone != 1) continue;
        const mask off = g.adj(d) & g.region_mask & ~g.edge_pts & ~T;
        if (!off) continue;
        const int M = low(off);
        // M is the lowest neighbour off the edge and outside T. If M is the point above d, the
        // points left and right of d are diagonal to M, so in the last test only the point below d
        // can count.
        if (!has(T, d) || (has(g.edge_pts, d) && has(g.line2_pts, M)) ||
            (g.adj(d) & g.region_mask & ~bit(M) & ~g.diag(M) & ~T))
            Wk |= t->libs;
    }

    const mask rest = g.region_mask & ~V;
    // Written before the parts are read, so a caller may find T filled in even when the result is
    // false; it is meaningful only after true.
    if (answers) *answers = T;
    if (!rest) return true;
    // Must follow the link loop, which still adds to H and Wk.
    const mask F = g.region_mask & ~(H | Wk | st1 | O | K0 | V);

    // Every part of the region outside V must leave no living room.
    for (mask left = rest; left;) {
        const flood_t part = getpa(e.geo, left, lowbit(left));
        left &= ~part.set;
        if (part.set & ce.esc_after) return false;
        const mask K = part.set & F;
        if (!K) continue;
        const flood_t k = getpa(e.geo, K, lowbit(K));
        // The free points of one part must be connected: a flood from the lowest one has to reach
        // them all.
        if (k.set != K) return false;
        const int n = cnt(K);
        if (n <= 2) continue;
        // Three or four free points holding stones must have them all in one string. If K is one
        // stone and its two liberties, it is accepted here without calling pfchk; a larger string
        // goes on to the tests below.
        if (n <= 4 && (K & st0)) {
            if (k.ring2 & V & ~ce.enc_wall) return false;
            const b_gamt* t = trial_string(e, c, low(mask(K & st0)));
            if (!t || !within(K & st0, t->string)) return false;
            if (t->nstone <= 2 && within(K, t->string | t->libs)) continue;
        }
        if ((k.adj & ~T) && ((k.adj & T & ~st1) || (K & T))) return false;
        // Of the two top bits the higher must be set and the other clear: 0x82 passes, 0xc2 and
        // 0x02 fail.
        if ((pfchk(e, e.geo, e.problem, e.stack, e.node, 1, c, k) & 0xc0) != 0x80) return false;
    }
    return true;
}

void tlshichk(environment& e) {
    ply_record& P = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    if (P.node_state != 1 || !v.ladder_flag) return;
    // Without a first reply and without stage-o records both A and O would be empty, so no
    // candidate could pass.
    if (P.first_reply < 0 && e.astage.stage_o_count <= 0) return;
    // Candidates are tried from the highest index down and the first that passes ends the search.
    // If none does, node_state stays 1 and move_seq is left untouched.
    for (mask m = v.tried & ~P.excluded & e.geo.region_mask; m;) {
        const int c = high(m);
        m &= ~bit(c);
        mask T = 0;
        if (!ladder_stage_passes(e, c, &T)) continue;
        int pick = c;
        // An excluded ko point gives way to the lowest open ko point of the answers.
        if (has(P.excluded, c) && has(T, c) && has(v.kos_def, c)) {
            if (const mask k = T & v.kos_def & ~P.excluded) pick = low(k);
        }
        P.node_state = 2;
        e.line.move_seq[e.line.depth] = e.geo.region_points[pick];
        return;
    }
}

}  // namespace tsucr
