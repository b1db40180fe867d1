// Outside check, closing stage for a trial move: whether the trial point joins
// the evaluation's candidate marks (twin hits, flag points, corner hits), by
// stop rules, a corner rule, 37 main rules and four supplementary rules.
#include "solver_staged/eval/outside_marks.h"

#include "solver_staged/eval/outside_work.h"

namespace tsucr::outside {

namespace {

// Decides for one trial move whether x enters eval_corner_hits, eval_twin_hits or eval_flag_pts,
// the only work members written here. marks_stage copies its inputs into a mark_sets record, then
// tries the stop rules, the corner rule and main_rule in turn; the supplementary rules run only
// after a pass. It relies on outside_count, SLF, OB2 and other results of the areas stage, which
// must have run for the same x. k.T is read without a check, so a trial string has to exist. The
// constant is the number of main_rule's closing rule.
constexpr int kMarkRules = 37;

// Split points: shared liberties where two non-neighbouring outside areas meet.
mask split_points(const work& k) {
    const eval_work_t& w = k.w;
    const int n = w.outside_count;
    if (n < 3 || !(k.OB2 & ~w.eval_outside & ~k.bx)) return 0;
    mask V = 0;
    // Starting b two above a leaves out neighbouring areas: four areas give the pairs 0-2, 0-3 and
    // 1-3, three give just 0-2.
    for (int a = 0; a < n; ++a)
        for (int b = a + 2; b < n; ++b) V |= w.outside_list[a] & w.outside_list[b];
    V &= k.SLF & w.eval_outside;
    // A split point is kept only if it is next to x or to an S0 stone that is not in eval_outside.
    const mask keep_by = (k.S0 & ~w.eval_outside) | k.bx;
    for (int p : points(V))
        if (!(k.g.adj(p) & keep_by)) V &= ~bit(p);
    return V;
}

// The tests are independent and one hit is enough, so their order does not affect the answer. On a
// hit marks_stage returns at once and this call adds no mark.
bool stop_rules(const work& k, const mark_sets& s) {
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    const eval_work_t& w = k.w;
    const int x = k.x;
    if (has(s.vsl2, x) && has(mask(v.kos_att | v.kos_def), x)) return true;
    // An x that is not in RES goes on only if some point of eval_open is missing from OPEN.
    if (!has(k.RES, x) && !(w.eval_open & ~k.OPEN)) return true;
    if (C.group_libs & s.vtn0 & k.E) return true;
    if (has(w.eval_straight, x) && !has(v.cnn_cand[0], x)) return true;
    if (cnt(s.en) >= 2 && s.ns >= 2 && has(k.g.line2_pts, x) &&
        !(k.g.adj(x) & k.S0 & (k.g.line2_pts | k.GRP | k.g.edge_pts)) && !(k.g.diag(x) & k.g.edge_pts & k.S0))
        return true;
    // K holds points in atari in C but not in v. One string of K whose ring2 reaches a vtn0 point
    // that is not in atari is enough to stop x.
    const mask K = s.vtn0 & C.atari & s.me2 & ~v.atari;
    if (K && cnt(s.en) >= 2) {
        for (int t : points(K))
            if (const b_gamt* r = k.pos.rec(t); r && (r->ring2 & s.vtn0 & ~C.atari)) return true;
    }
    return false;
}

// The corner rule: the corner point the move made, shared by outer strings.
bool corner_rule(const work& k, const mark_sets& s) {
    const candval_t& C = k.C;
    int list[limits::W];
    const int n = bptstk(k.g.corner_pts, list);
    for (int i = n - 1; i >= 0; --i) {
        const int c = list[i];
        const mask n4 = k.g.adj(c);
        if (!has(C.shared_libs, c) || !within(n4, k.OB) || (n4 & C.group)) continue;
        if (!(k.g.diag(c) & k.S1 & ~C.atari)) continue;
        // A corner point new to the shared liberties counts at once. One already in vsl0 counts
        // only if a neighbour lies off eval_outside; otherwise the loop tries the next corner.
        if (!has(s.vsl0, c) || (n4 & ~k.w.eval_outside)) return true;
    }
    return false;
}

// The supplementary rules after a pass: whether x joins the twin hits.
bool supplementary(const work& k, const mark_sets& s) {
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    const eval_work_t& w = k.w;
    const int x = k.x;
    const mask nx = k.g.adj(x);
    const b_gamt& T = *k.T;
    if (k.PS & C.lib2) {
        // Only the lowest matching neighbour is examined. If it has no suitable stone beside it,
        // higher ones are not tried and the later rules decide.
        const int l = low(mask(nx & k.SL & k.RES & ~C.cnn_cand));
        if (l >= 0 && (k.g.adj(l) & k.S0 & w.eval_outside & k.OPENADJ & ~k.LINKS & ~k.PS & ~k.PR & ~k.GRP)) return true;
    }
    if ((k.PS & C.lib3) && !(nx & s.me2)) {
        if (s.ns >= 2) {
            // HI was collected from ring 1 outward by outside_areas. Two bad moves on the path
            // settle the matter, a single one needs the extra conditions below, and none leads on
            // to the liberty test.
            const mask P = getpath(k.e.geo, k.HI, k.bx, k.GXE) & C.bad_moves;
            if (cnt(P) >= 2) return true;
            if (one(P)) {
                const int q = low(P);
                if (s.ns >= 3 && !(k.g.diag(q) & k.SL) && (k.g.adj(q) & nx & k.E) &&
                    !(k.PA & C.cnn_cand & k.SL & ~bit(q)))
                    return true;
                if (!has(s.vsl0, x) && (nx & w.eval_open) && (k.g.adj(q) & k.S0 & C.lib2)) return true;
            }
        }
        // Again just the lowest liberty is used; a negative l means there is none, and both tests
        // below are skipped.
        const int l = low(mask(T.libs & k.SL & ~v.touch[0]));
        if ((nx & w.eval_open) && l >= 0) {
            if (k.g.adj(l) & k.S0 & k.RES & ~k.OB2 & ~k.PS) return true;
            if (!has(w.eval_outside, x) && !(T.ring2 & k.E) && !s.pdme) return true;
        }
    }
    // The earlier rules have all been tried by now, so failing this gate means that x gets no
    // supplementary mark.
    if (!open_rule_applies(s, k.OPEN, w.eval_unique_out, C.enc_area)) return false;
    int count = 0;
    // One string of four or more stones that meets OPENRING through ring2 is enough, because the
    // count is only compared with zero.
    for (int r : points(mask(k.reps0 & k.OPEN & ~w.eval_open_closed))) {
        const b_gamt* q = k.pos.rec(r);
        if (q && q->nstone >= 4 && (q->ring2 & k.OPENRING & k.S0)) ++count;
    }
    return count != 0;
}

}  // namespace

// mark_inputs fills ns from the trial string's nstone and nout from the eval_nout row of x. Three
// stones with nout 1 can pass; two stones, or nout 2, fail whatever the sets hold.
bool open_rule_applies(const mark_sets& s, mask open, mask unique_out, mask enc_area) {
    // The count of x's own empty neighbours stands for the point's openness.
    return s.ns >= 3 && s.nout < 2 && !has(mask(open | unique_out | enc_area | s.vsl0), s.x) &&
           !(s.nx & (s.me2 | s.PC));
}

// Returns the outcome of the first rule that holds and leaves its number in rule. Order is part of
// the meaning: a stop or pass rule shields x from the mark rules after it. Rule 37 holds
// unconditionally, so a verdict is reached even when nothing else applies. The numbers matter too,
// because the liberty gate is tied to rules 1 to 6.
mark_outcome main_rule(const mark_sets& s, int& rule) {
    // The local en is the number of points in s.en. The rules use both: the count to ask whether
    // there are none, the mask for overlaps.
    const int x = s.x, ns = s.ns, nl = s.nl, nc = s.nc, en = cnt(s.en);
    const mask bx = bit(x), nx = s.nx, E = s.E, S0 = s.S0, S1 = s.S1, PA = s.PA, PS = s.PS, PR = s.PR;
    const bool x_out0 = !has(s.vsl0, x);
    for (rule = 1; rule <= kMarkRules; ++rule) {
        // A trial string with three liberties therefore begins at rule 7 in effect.
        if (rule <= 6 && nl > 2) continue;  // rules 1 to 6: trial strings of at most two liberties
        bool hold = false;
        mark_outcome out = mark_outcome::mark;
        switch (rule) {
        case 1: hold = ns >= 3 && (s.OPENADJ & PA & E & ~s.cnn) && !(s.OPENADJ & PA & S1 & s.atari & ~s.v_atari); break;
        case 2: hold = nl == 1 && ns >= 2 && (PA & (s.eyes_att63 | s.v_kos_att) & s.shared_libs); break;
        case 3: hold = nl == 1 && ns >= 2 && nc == 1 && (PA & S1 & s.list_first); break;
        case 4:
            hold = ns == 1 && !(PA & s.me2) && has(s.line2, x) && !has(s.WALL, x) &&
                   within(mask(PA & E), mask(s.edge | s.line2));
            break;
        case 5: hold = nl == 1 && ns >= 2 && (nx & ~PS & s.eval_open) && (s.dx & s.eval_open) && (s.WALL & PR); break;
        case 6:
            hold = has(s.line2, x) && (nx & s.v_esc_area) && !(PA & s.atari) && (PA & E & s.edge & ~s.cnn_cand);
            break;
        case 7: hold = s.V != 0; break;
        // With nl equal to 1, l0 is the string's only liberty, not merely its lowest.
        case 8: hold = nl == 1 && ns >= 2 && s.l0 >= 0 && has(s.class2, s.l0); break;
        case 9:
            // Stands after rules 1 to 8, so an x that meets one of those is marked even when PC
            // and SL overlap.
            hold = (s.PC & s.SL) != 0;
            out = mark_outcome::stop;
            break;
        case 10:
            hold = has(s.vsl2, x) && !has(s.eyes_att63, x);
            out = mark_outcome::stop;
            break;
        case 11:
            hold = has(s.RES, x) && !has(s.GRP, x) && !(PS & (s.WEAK | s.atari)) &&
                   (s.WADJ & s.SL & PA & s.OPENADJ & ~s.vsl0);
            // Rules 11 and 12 alone give this outcome, which sets the flag point as well as the
            // twin hit.
            out = mark_outcome::both;
            break;
        case 12:
            hold = s.pid_x == 2 && within(mask(nx & s.edge), s.shared_libs) && (nx & S1 & ~s.lib2);
            out = mark_outcome::both;
            break;
        case 13: hold = en == 0 && x_out0 && !has(s.GRP, x) && !(PA & (s.eyes_att | s.cnn | s.me2)); break;
        case 14: hold = ns >= 4 && !(nx & s.DA4) && x_out0 && !has(s.GRP, x) && !(PA & s.cnn_cand); break;
        case 15: hold = nl <= 3 && ns >= 3 && en == 0 && !s.pdme && !(PS & s.WALL); break;
        case 16: hold = nl <= 3 && ns >= 3 && x_out0 && (s.en & s.OPENADJ) && !(PA & s.cnn) && !(PS & s.WALL); break;
        case 17:
            hold = nl <= 2 && (PA & E & s.cnn_cand) && (PA & E & ~s.cnn_cand) && (s.en & s.OPENADJ) && !(PS & s.WALL);
            break;
        case 18: hold = has(s.ADDED, x); break;
        case 19:
            hold = en == 0 && x_out0 && (PS & s.eval_links & s.v_stone0 & ~s.enc_links & ~s.v_enc_links & ~s.WALL);
            break;
        case 20: hold = (PS & s.GRP) && (nx & s.saved_enc_wall & s.bad_moves); break;
        case 21: hold = (PA & s.bad_moves) && (PS & s.lib2 & ~s.v_lib2 & ~bx); break;
        case 22: hold = (PS & s.lib2 & ~s.group) && !(nx & s.ob_pts3) && (PA & s.vtn0 & s.ob_pts3 & ~s.atari); break;
        case 23:
            // Rule 10 has already stopped an x in vsl2 that is not in eyes_att63, so here x is in
            // both.
            hold = has(s.vss0, x) && has(s.vsl2, x) && (nx & s.cur_def & ~s.atari);
            out = mark_outcome::pass;
            break;
        case 24:
            // Past this rule x is in RES and in neither enc_links nor GRP. Rules 25 to 36 can take
            // that as given and would change meaning if moved above it.
            hold = !has(s.RES, x) || has(s.enc_links, x) || has(s.GRP, x);
            out = mark_outcome::pass;
            break;
        case 25:
            // Compares the set1 row of x with the set2 row of the current position, so that row
            // must be filled before trial moves are judged.
            hold = (s.set1_x & ~s.set2_cur & s.RES) != 0;
            out = mark_outcome::pass;
            break;
        case 26:
            hold = (s.en & s.corner) != 0;
            out = mark_outcome::pass;
            break;
        case 27: hold = (s.v_stone0 & ~s.RES & s.eval_outside) != 0; break;
        case 28: hold = nl < 4 && ns >= 2 && (PS & s.class2); break;
        case 29: hold = !(PS & s.WALL) && (PA & s.SPT & ~s.cnn_cand) && has(s.edge, x) && !s.pdme; break;
        case 30: hold = nl <= 3 && (PS & s.enc_cuts) && !has(s.enc_cuts, x) && x_out0; break;
        case 31:
            // A two-stone string also needs OB2 and PR to have no common point; a longer one does
            // not.
            hold = ns >= 2 && nl <= 2 && within(s.me2, s.ob_pts3_63) && x_out0 && (nx & s.eval_open) &&
                   (ns > 2 || !(s.OB2 & PR));
            break;
        case 32:
            hold = !has(s.eval_outside, x) && has(s.line2, x) && (PS & s.edge) && !s.pdme &&
                   !(s.shared_libs & nx & s.eval_outside);
            break;
        case 33:
            // Rules 34 to 36 are reached only with at most four liberties, no WALL point in PS, at
            // least three areas, and x in the last of them. With two areas the main rules end
            // here.
            hold = nl > 4 || (PS & s.WALL) || s.n_out < 3 || !has(s.list_last, x);
            out = mark_outcome::pass;
            break;
        case 34: hold = nl <= 3 && en == 0; break;
        case 35:
            hold =
                x_out0 && !(PA & s.me2 & s.vtn0 & ~s.v_atari) && !(PA & s.cnn & s.enc_weak) && (ns >= 3 || (s.dx & E));
            break;
        case 36: hold = ns == 1 && has(s.edge, x) && (PR & S0 & s.RES) && !(PA & S1 & s.line2); break;
        default:
            hold = true;
            out = mark_outcome::pass;
            break;
        }
        if (hold) return out;
    }
    rule = kMarkRules;
    return mark_outcome::pass;
}

namespace {

// The sets of the main rules from the check's work record.
mark_sets mark_inputs(const work& k) {
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    const eval_work_t& w = k.w;
    mark_sets s;
    s.x = k.x;
    s.ns = k.T->nstone;
    s.nl = k.T->nlib;
    s.nc = k.T->ncapt;
    s.l0 = low(k.T->libs);
    s.pid_x = k.pid(k.x);
    s.nout = w.eval_nout[k.x];
    s.n_out = w.outside_count;
    s.nx = k.g.adj(k.x);
    s.dx = k.g.diag(k.x);
    s.edge = g.edge_pts;
    s.line2 = g.line2_pts;
    s.corner = g.corner_pts;
    s.class2 = g.class2_pts;
    s.E = k.E;
    s.S0 = k.S0;
    s.S1 = k.S1;
    s.PS = k.PS;
    s.PA = k.PA;
    s.PR = k.PR;
    s.PC = k.PC;
    s.SL = k.SL;
    s.en = s.nx & k.E;
    s.me2 = C.me_pts2;
    s.pdme = s.me2 & k.PA;
    s.V = split_points(k);
    s.RES = k.RES;
    s.GRP = k.GRP;
    s.WALL = k.WALL;
    s.WEAK = k.WEAK;
    s.WADJ = k.WADJ;
    s.OPENADJ = k.OPENADJ;
    s.DA4 = k.DA4;
    s.ADDED = k.ADDED;
    s.SPT = k.SPT;
    s.OB2 = k.OB2;
    s.cnn = C.cnn;
    s.cnn_cand = C.cnn_cand;
    s.atari = C.atari;
    s.shared_libs = C.shared_libs;
    s.eyes_att = C.eyes_att;
    s.lib2 = C.lib2;
    s.group = C.group;
    s.enc_links = C.enc_links;
    s.enc_cuts = C.enc_cuts;
    s.enc_weak = C.enc_weak;
    s.bad_moves = C.bad_moves;
    s.ob_pts3 = C.ob_pts3;
    s.eyes_att63 = k.C63.eyes_att;
    s.ob_pts3_63 = k.C63.ob_pts3;
    s.v_atari = v.atari;
    s.v_lib2 = v.lib2;
    s.v_stone0 = v.stone[0];
    s.v_enc_links = v.enc_links;
    s.v_kos_att = v.kos_att;
    s.v_esc_area = v.esc_area;
    s.vsl0 = v.shared_libs[0];
    s.vsl2 = v.shared_libs2[0];
    s.vss0 = v.single_shared[0];
    s.vtn0 = v.touch_nolib[0];
    s.eval_open = w.eval_open;
    s.eval_outside = w.eval_outside;
    s.eval_links = w.eval_links;
    s.saved_enc_wall = k.e.node.saved_enc_wall;
    s.cur_def = k.e.stack.gamt_cur->stones[1];
    s.list_first = w.outside_list[0];
    // The last counted area is at count minus one: index 2 for three areas. Later entries may hold
    // strings of an uncounted ring. With no areas the set is empty.
    s.list_last = s.n_out > 0 ? w.outside_list[s.n_out - 1] : 0;
    s.set1_x = w.outside_set1[k.x];
    s.set2_cur = w.outside_set2[kCurrent];
    return s;
}

}  // namespace

void marks_stage(work& k) {
    eval_work_t& w = k.w;
    const mark_sets s = mark_inputs(k);
    if (stop_rules(k, s)) return;
    // Applies only when ncapt is at most one. A hit ends the call, so x does not also become a
    // twin hit here.
    if (s.nc <= 1 && corner_rule(k, s)) {
        w.eval_corner_hits |= k.bx;
        return;
    }
    int rule = 0;
    // Stop and pass both leave the marks alone at this point, but only pass goes on to the
    // supplementary rules.
    switch (main_rule(s, rule)) {
    case mark_outcome::stop: return;
    case mark_outcome::both: w.eval_flag_pts |= k.bx; [[fallthrough]];
    case mark_outcome::mark: w.eval_twin_hits |= k.bx; return;
    case mark_outcome::pass: break;
    }
    // An x that is already a twin hit skips the supplementary rules, whose only effect would be to
    // set the same bit.
    if (!has(w.eval_twin_hits, k.x) && supplementary(k, s)) w.eval_twin_hits |= k.bx;
}

}  // namespace tsucr::outside
