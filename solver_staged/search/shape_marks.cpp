// Shape rules of the node check: shape marks of one candidate, capture ko
// marks and the pruning passes.
#include "solver_staged/search/shape_marks.h"

#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

// The string of the node's position on index i; null for no stone.
const b_gamt* node_string(const environment& e, int i) {
    const vald_t& v = e.node.vald;
    return string_on<mask>(e.node.cur_strings, v.stone[0] | v.stone[1] | bit(kMarked), i);
}

// The candidate's trial records (its played string and its evaluation
// record), when its quick test ran at this node.
struct trial_view {
    const b_gamt* M = nullptr;
    const candval_t* T = nullptr;
};

trial_view trial_of(const environment& e, int i) {
    trial_view t;
    if (i < 0 || i >= limits::region_max || !has(e.node.vald.quick_tested, i)) return t;
    t.M = trial_string(e, i, i);
    if (t.M) t.T = &e.node.cand_eval[i];
    return t;
}

// Marks and exclusions of one candidate, collected and applied at the end.
struct verdict {
    bool mark = false, exclude = false;
    mask gap_p = 0, gap_q = 0;  // gap pair points: [side to move], [other side]
};

// Case A: the move captured stones.
void capture_case(const environment& e, int i, const b_gamt& M, mask& captures, verdict& out) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const bool attacker = e.line.defender_to_move == 0;
    if (M.kou == 0) captures |= M.captured & g.region_mask;
    if (M.nlib == 1 && M.nstone >= 2) {
        // A capture that leaves the capturing string in atari: a recapture is in the air.
        const b_gamt* r = node_string(e, low(mask(M.captured & g.region_mask)));
        if (r && (r->adjacent & ~bit(i) & M.string)) out.mark = true;
        else if (attacker && (v.enc_links & ~bit(i) & M.string)) out.mark = true;
        return;
    }
    if (!attacker && has(v.kos_att, i) && !(M.captured & v.touch[1]) &&
        within(g.adj_mask[i], mask(M.captured | v.marked)))
        out.mark = true;
}

// Case B: no capture, the move leaves its own string in atari.
void self_atari_case(const environment& e, int i, const b_gamt& M, const candval_t& T, verdict& out) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const int d = e.line.defender_to_move ? 1 : 0, a = 1 - d;
    const bool attacker = d == 0;
    const mask adj = g.adj_mask[i];
    const mask libs = M.libs & g.region_mask;
    const mask T_eyes = attacker ? T.eyes_def : T.eyes_att;
    const mask R63_eyes_att = e.node.cand_eval[kCurrent].eyes_att;
    const mask R63_eyes_def = e.node.cand_eval[kCurrent].eyes_def;

    // B.1 A two-stone throw-in whose liberty is the other side's eye.
    if (M.nstone == 2 && !has(v.shared_libs[0] | v.shared_libs[1], i) && (v.shared_libs[a] & libs & T_eyes & ~adj)) {
        out.exclude = true;
    } else if (attacker) {
        // B.2 The attacker's string in atari.
        if (M.nstone >= 2 && (libs & v.enc_gaps) && !(M.string & v.open_area)) {
            if (M.nstone == 2 && has(v.single_shared[1], i)) out.mark = true;
            else out.exclude = true;
        } else if (libs & g.class3_pts) {
            out.exclude = true;
        } else if (libs & g.class2_pts) {
            const int q = low(libs);
            const mask near = (g.adj_mask[q] | g.ring2_mask[q]) & (g.class2_pts | g.class3_pts);
            if (within(near, v.empty)) out.exclude = true;
        } else if (libs & v.open_edge) {
            out.exclude = true;
        }
    } else {
        // B.2 The defender's string in atari.
        const b_gamt* mk = node_string(e, kMarked);
        const mask mk_adj = mk ? mk->adjacent : 0;
        if (libs & (g.class2_pts | g.class3_pts | v.open_edge | mk_adj)) {
            out.exclude = true;
        } else if (M.nstone == 1) {
            if (!has(v.single_shared[0], i) && (libs & T.eyes_att & v.single_shared[0] & ~R63_eyes_att))
                out.mark = true;
        } else if (libs & R63_eyes_def & ~T.eyes_def) {
            out.mark = true;
        }
    }

    // B.3 Ko shapes, throw-ins and ataris the lone stone leaves.
    const mask kos = attacker ? T.kos_att : T.kos_def;
    const mask other_stones = M.stones[a] & g.region_mask;
    if (M.nstone == 1 && (adj & kos)) {
        // A gap beside a ko of the side to move: the stone and its liberty pair up.
        out.gap_p = bit(i);
        out.gap_q = libs;
    } else if (M.nstone == 1 && attacker && !out.exclude && (libs & v.enc_reach)) {
        out.exclude = true;
    } else if (M.nstone == 1 && has(g.corner_pts, i) && (M.ring2 & other_stones)) {
        out.mark = true;
    } else if (M.nstone >= 3 && !(M.empty & adj) && (M.string & ~(bit(i) | adj | g.ring2_mask[i]))) {
        out.mark = true;
    } else if ((libs & adj) && !has(v.shared_libs[d], i) && !(adj & v.stone[a]) && (M.adjacent & v.atari)) {
        const int q = low(libs);
        if (q >= 0 && (v.atari & g.adj_mask[q] & T.atari & v.stone[a])) out.mark = true;
    }
}

// Case C: no capture, not in atari, the defender to move.
void defender_case(const environment& e, int i, const b_gamt& M, const candval_t& T, verdict& out) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const mask adj = g.adj_mask[i], diag = g.ring2_mask[i];
    const mask att = M.stones[0] & g.region_mask, def = M.stones[1] & g.region_mask;
    if (M.nstone == 1 && has(g.class1_pts & v.open_edge, i)) {
        // A lone first- or second-line stone on an open edge beside the marked group.
        const mask N = adj | diag;
        const mask L2 = g.line2_pts & ~g.class2_pts;
        if (within(mask((T.touch | att) & N), v.marked)) {
            if (has(g.edge_pts, i)) {
                const int q = low(mask(L2 & diag));  // no such point: the rule does not apply
                if (q >= 0 && !(g.adj_mask[q] & def)) out.exclude = true;
            } else {
                const int q = low(mask(L2 & adj));
                if (q >= 0 && (!(g.ring2_mask[q] & def) || (g.adj_mask[q] & v.marked))) out.exclude = true;
            }
        } else if (has(g.line2_pts, i)) {
            const mask A = g.line2_pts & adj;
            if (within(A, mask(v.marked_libs | v.marked))) {
                const mask A2 = A & v.marked_libs & ~g.class2_pts;
                if (!A2 || within(mask(g.line2_pts & g.adj_mask[low(A2)]), mask(v.marked | bit(i)))) out.exclude = true;
            } else {
                const mask R = adj & att & g.line2_pts & ~v.marked & ~v.lib2;
                const int q = low(R);
                if (q >= 0 && (g.adj_mask[q] & v.marked_libs & ~bit(i)) && (g.adj_mask[q] & g.edge_pts & v.empty))
                    out.exclude = true;
            }
        }
        return;
    }
    if (has(g.class2_pts & g.line2_pts, i) && !(adj & g.line2_pts & def) && within(mask(att & adj), v.enc_wall))
        out.exclude = true;
}

// Case D: no capture, not in atari, the attacker to move.
void attacker_case(const environment& e, int i, const b_gamt& M, const candval_t& T, verdict& out) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const mask adj = g.adj_mask[i], diag = g.ring2_mask[i];
    const mask def = M.stones[1] & g.region_mask;
    if (has(g.edge_pts & g.class2_pts, i) && (adj & def & g.class2_pts & ~v.atari) && (diag & g.class3_pts & v.empty)) {
        out.exclude = true;
    } else if (has(g.class1_pts & g.line2_pts, i) && (adj & v.marked_libs & g.line2_pts & ~g.class2_pts) &&
               (diag & v.empty & g.edge_pts & ~g.class2_pts)) {
        out.exclude = true;
    } else if (M.nlib == 2 && M.nstone >= 2 && has(g.edge_pts, i) && (adj & v.open_edge) &&
               (adj & v.empty & g.line2_pts & ~T.cnn_cand)) {
        out.mark = true;
    }
}

// Whether the trial position of a ko point w makes it the node's one marked
// move: its stone joins a string or shares a liberty with one.
bool ko_mark(const environment& e, int w) {
    const trial_view t = trial_of(e, w);
    if (!t.M) return false;  // no trial records of this node
    const geometry_t& g = e.geo;
    const mask near = bit(w) | g.adj_mask[w] | g.ring2_mask[w];
    return (t.M->libs & t.T->shared_libs) || (t.M->string & g.region_mask & ~near) ||
           cnt(mask(t.M->string & g.ring2_mask[w])) >= 2;
}

// Defender to move: target-area points that every leave-open candidate's
// target zone misses, and that are no leave-open candidates, are excluded.
void prune_defender(environment& e) {
    vald_t& v = e.node.vald;
    ply_record& cur = e.line.cur_ply;
    mask Z = v.tmask;
    bool any = false;
    for (int w : points(v.leaves_open)) {
        const trial_view t = trial_of(e, w);
        if (!t.M) continue;
        Z &= t.T->tgt_zone;
        any = true;
    }
    if (!any) return;
    cur.excluded |= v.tmask & ~Z & ~v.leaves_open;
}

// Whether candidate z stays in play beside the leave-open candidate x (the
// second attacker pass): its trial position differs from x's where it matters.
bool stays(const environment& e, int x, const b_gamt& Mx, const candval_t& Tx, int z) {
    const trial_view tz = trial_of(e, z);
    if (!tz.M) return true;  // no trial records of this node: nothing to compare
    const candval_t& Tz = *tz.T;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const mask az = g.adj_mask[z], dz = g.ring2_mask[z], ax = g.adj_mask[x];
    if (az & Tx.tgt_zone & ~(ax & Tx.enc_reach)) return true;
    if (Tx.tgt_zone & ~Tz.tgt_zone) return true;
    if (Tx.tgt_zone == Tz.tgt_zone && Tx.part_rim != Tz.part_rim) return true;
    if (Tz.group & Tx.part_rim & ~Tx.group) return true;
    if (Tz.group & Tx.part_diag & ~Tx.group) return true;
    if (Tx.shared_libs & Tz.cnn_cand & ~Tx.cnn_cand) return true;
    if (has(v.leaves_open, z) && (Tx.part_rim & az & ~Tx.enc_reach & ~Tx.group)) return true;
    if (!has(Tz.tgt_zone, x)) return true;
    if ((dz & Tx.tgt_zone & ~Tx.enc_reach) && (az & Mx.stones[0] & g.region_mask & ~Tx.group)) return true;
    if (has(g.edge_pts, z) && has(g.edge_pts, x) && has(az, x) && (dz & ax & v.empty)) {
        const int q = low(mask(dz & ax));
        if ((g.adj_mask[q] | g.ring2_mask[q]) & ~Mx.stones[1] & ~Tx.enc_area) return true;
    }
    return false;
}

// Attacker to move: the first pass drops the points a liberty move of the
// marked group reaches further than; the second compares the candidates of
// the target area with each move that leaves part of it open.
void prune_attacker(environment& e) {
    vald_t& v = e.node.vald;
    ply_record& cur = e.line.cur_ply;
    const geometry_t& g = e.geo;
    const mask E0 = cur.excluded;
    const mask L3 = v.empty & g.region_mask & ~E0;
    const b_gamt* mk = node_string(e, kMarked);
    const mask mk_libs = mk ? mk->libs : 0;

    // First pass.
    mask E3 = 0;
    for (int c : points(mask(L3 & mk_libs))) {
        const trial_view tc = trial_of(e, c);
        if (!tc.M) continue;
        // c stands for the moves outside its reach only while its reach holds
        // every target stone: a move that walls one part of the group off from
        // the rest says nothing about the moves that kill the other part.
        if (v.tmask & tc.M->stones[1] & ~tc.T->reach_zone) continue;
        mask X = g.region_mask & ~E0 & ~bit(c) & ~tc.T->reach_zone;
        if (!X) continue;
        for (int q : points(mask(L3 & ~bit(c)))) {
            const trial_view tq = trial_of(e, q);
            if (!tq.M || !has(tq.T->reach_zone, c) || (has(v.si_marks2, q) && !has(v.si_marks2, c)) ||
                (g.adj_mask[q] & tc.T->reach_zone))
                X &= ~bit(q);
        }
        if (X & v.esc_pts) v.esc_pts = (v.esc_pts & ~X) | bit(c);
        E3 |= X;
    }
    cur.excluded |= E3;
    v.node_excl |= E3;

    // Second pass.
    mask P = 0;
    const mask open = v.leaves_open & ~E3;
    for (int x = high(open); x >= 0; x = high(mask(open & (bit(x) - 1)))) {
        const trial_view tx = trial_of(e, x);
        if (!tx.M) continue;
        const b_gamt& Mx = *tx.M;
        const candval_t& Tx = *tx.T;
        const mask C = v.tmask & v.empty & ~bit(x) & ~Tx.tgt_zone;
        if (!C || has(P, x)) continue;
        if (v.tmask & Mx.stones[1] & ~Tx.tgt_zone) continue;  // x walls target stones off: no stand-in

        if (!(Mx.nlib > 2 || has(Tx.group, x) || within(Mx.libs, Tx.cnn))) continue;
        mask pruned = C;
        const mask Z = L3 & C;
        for (int z = high(Z); z >= 0; z = high(mask(Z & (bit(z) - 1))))
            if (stays(e, x, Mx, Tx, z)) pruned &= ~bit(z);
        if (pruned & v.esc_pts) v.esc_pts = bit(x);
        P |= pruned;
    }
    cur.excluded |= P;
    v.pruned |= P;
}

}  // namespace

void shape_marks(environment& e, int i, mask& captures) {
    const trial_view t = trial_of(e, i);
    if (!t.M) return;
    const b_gamt& M = *t.M;
    verdict out;
    if (M.ncapt > 0) capture_case(e, i, M, captures, out);
    else if (M.nlib == 1) self_atari_case(e, i, M, *t.T, out);
    else if (e.line.defender_to_move) defender_case(e, i, M, *t.T, out);
    else attacker_case(e, i, M, *t.T, out);

    ply_record& cur = e.line.cur_ply;
    vald_t& v = e.node.vald;
    const int d = e.line.defender_to_move ? 1 : 0;
    // The problem's root lists every winning first move: a self-atari that
    // looks pointless may win there as well as any other move.
    if (out.exclude && !(problem_root(e.line) && M.ncapt == 0 && M.nlib == 1)) cur.excluded |= bit(i);
    if (out.mark) cur.chk_moves |= bit(i);
    v.gap_pair[d] |= out.gap_p;
    v.gap_pair[1 - d] |= out.gap_q;
}

void capture_ko_marks(environment& e, mask captures) {
    const vald_t& v = e.node.vald;
    mask R = 0;
    for (int p : points(mask(captures & e.geo.region_mask)))
        if (const b_gamt* s = node_string(e, p)) R |= s->ring2;
    const mask kos = R & e.geo.region_mask & (e.line.defender_to_move ? v.kos_def : v.kos_att);
    // The lowest qualifying ko point is the one left marked.
    for (int w : points(kos))
        if (ko_mark(e, w)) {
            e.line.cur_ply.chk_moves = bit(w);
            return;
        }
}

void prune_candidates(environment& e) {
    // The attacker's passes drop moves that another candidate does as well: a
    // dominated move may still win, and the problem's root lists every winning
    // first move, so they narrow the nodes below it only.
    if (e.line.defender_to_move) prune_defender(e);
    else if (!problem_root(e.line)) prune_attacker(e);
}

}  // namespace tsucr
