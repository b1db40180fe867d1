// Stage p's focus choice over the tried moves of the question area.
#include "solver_staged/stages/stage_p_focus.h"

#include "solver_staged/search/trial.h"
#include "solver_staged/stages/attacker_common.h"

namespace tsucr {

namespace {

// Scores the tried moves inside stage p's area and returns the best one as the focus, writing its
// board point into the request. The steps run in a fixed order because each reads masks left by
// the one before: group() gathers the target's strings and the points they share, inner() finds
// the largest enclosed part, and entries() derives the entry points and splits the open space.
// Those results then select one of two scoring passes. If group() or inner() returns false, the
// caller's index m0 stands.
struct focus_choice {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    const attacker_stage_t& as;
    mask area, I, Gs, safe;
    mask st0 = 0, st1 = 0, empty = 0;
    mask H = 0, N = 0, J = 0, D = 0;
    mask P = 0, NP = 0, U = 0;
    mask E = 0, Qp = 0, Qa = 0;
    int parts = 0, largest = 0;

    explicit focus_choice(environment& en)
        : e(en),
          g(en.geo),
          v(en.node.vald),
          as(en.astage),
          I(as.stage_p_mask),
          Gs(as.stage_p_mask2),
          safe(as.stage_p_safe) {
        area = as.stage_p_area & ~(as.stage_p_point == 1 ? as.stage_p_answer_mask : 0);
        const b_gamt* top = e.stack.gamt_cur;
        st0 = top->stones[0] & g.region_mask;
        st1 = top->stones[1] & g.region_mask;
        empty = top->empty & g.region_mask;
    }
    bool in_atari(int p) const { return has(v.atari, p); }
    // A defender stone not in atari among m.
    bool live_defender(mask m) const { return (m & st1 & ~v.atari) != 0; }

    bool group();
    bool inner();
    void entries();
    int several_or_junction(int m0);
    int small_part(int m0, bool* stop);
};

// Step 1 and 2: the target's group through shared neighbour points, and its junction points.
bool focus_choice::group() {
    const int tp = e.question.rq.target_point;
    const int ti = tp >= 0 && tp < e.bpoints ? g.region_index[tp] : kOutside;
    const b_gamt* T = node_string(e, ti);
    if (!T) return false;
    H = T->string;
    N = T->adjacent;
    const mask others = v.side_reps[0] & area & ~T->string & ~safe;
    // Passes repeat until one adds nothing, because a string joined late widens N. If C shares a
    // point with B but not with the target, and C is visited before B, C is skipped in the first
    // pass and joins in the second.
    for (bool grew = true; grew;) {
        grew = false;
        for (mask m = others; m;) {
            const int r = high(m);
            m &= ~bit(r);
            const b_gamt* s = node_string(e, r);
            if (!s || (s->string & H) || has(safe, r) || !(s->adjacent & N)) continue;
            // J has to be taken before N grows; afterwards all of this string's neighbours would
            // count as shared points.
            J |= s->adjacent & N;
            N |= s->adjacent;
            H |= s->string;
            grew = true;
        }
    }
    // An attacker stone in the area that is neither safe nor joined to the target's group means no
    // focus is worked out.
    if (!within(st0 & area & ~safe, H)) return false;
    const mask cc = v.cnn_cand[0];
    D = J & ~cc;
    for (int p : points(D)) {
        // A junction with no diagonal junction stays. One that has some is dropped when it is
        // empty and they are all empty, or when it is occupied and they all lie in cc.
        const mask dj = e.geo.diag(p) & J;
        if (!dj) continue;
        if (has(empty, p) ? within(dj, empty) : within(dj, cc)) D &= ~bit(p);
    }
    return true;
}

// Step 3: the inner parts, the largest one and the parts closed by the edge and the goals.
bool focus_choice::inner() {
    int best = 0;
    for (mask rest = I; rest;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const int n = cnt(f.set);
        if (n > best) best = n, P = f.set, NP = f.adj;
        // U gathers the parts whose neighbours are all edge points or goal stones, whatever their
        // size.
        if (within(f.adj, g.edge_pts | Gs)) U |= f.set;
    }
    // A largest part of seven points is too small, and a goal stone in atari also ends the choice.
    return best >= 8 && !(Gs & v.atari);
}

// Steps 4 and 5: entry points E and the open space B split into parts.
void focus_choice::entries() {
    E = NP & empty & ~v.cnn_cand[0];
    mask B = P & ~st1, Gl = 0, Gd = 0;
    for (int r : points(mask(v.side_reps[0] & area))) {
        const b_gamt* s = node_string(e, r);
        if (!s) continue;
        if (s->string & Gs) {
            // Goal stones and their liberties leave B altogether, but ring2 points leave it only
            // on the edge, so the two sets are kept apart until the loop ends.
            Gl |= s->string | s->libs;
            Gd |= s->ring2;
        } else if (s->nstone == 1 && has(g.edge_pts, r) && (s->ring2 & Gs)) {
            B &= ~(s->string | s->libs);
        }
    }
    B &= ~Gl & ~(Gd & g.edge_pts);
    for (mask rest = B; rest;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        Qp |= f.set;
        Qa |= f.adj;
        ++parts;
        if (cnt(f.set) > largest) largest = cnt(f.set);
    }
    // The loop walks a copy of E, so a point swapped in below is not tested itself unless it was
    // an entry point from the start.
    for (mask m = E; m;) {
        const int x = high(m);
        m &= ~bit(x);
        const mask in = e.geo.adj(x) & I, out = e.geo.adj(x) & g.region_mask & ~I;
        const int y = low(in), z = low(out);
        if (y < 0) {
            E &= ~bit(x);
            continue;
        }
        // With an empty inner neighbour y, x survives only if y touches no goal stone and has a
        // defender stone not in atari around it. The outer neighbour z must pass the same test, or
        // be occupied and not in atari.
        if (has(empty, y)) {
            const bool y_ok = !(e.geo.adj(y) & Gs) && live_defender(nb8(e, y));
            const bool z_ok = z >= 0 && ((!has(empty, z) && !in_atari(z)) ||
                                         (has(empty, z) && !(e.geo.adj(z) & Gs) && live_defender(nb8(e, z))));
            if (!y_ok || !z_ok) E &= ~bit(x);
        } else if (in_atari(y)) {
            E &= ~bit(x);
        } else if (const b_gamt* s = node_string(e, y); s && s->nstone == 1 && s->nlib <= 2) {
            // The inner neighbour is a lone stone with at most two liberties. When its other
            // liberty f is a tried move that passes the second-line test, the entry point moves
            // from x to f.
            const mask other = s->libs & ~bit(x);
            const int f = low(other);
            if (f >= 0 && has(v.tried, f) && (e.node.cand_eval[f].cnn_cand & e.geo.adj(f) & g.line2_pts)) {
                E &= ~bit(x);
                E |= bit(f);
            }
        }
    }
}

// Step 6: several parts, a large part, junction or entry points.
int focus_choice::several_or_junction(int m0) {
    const mask cands = v.tried & area;
    if (!cands) return m0;
    const mask R = Qa & E & ~Qp;
    const bool several = parts > 1 || largest > 2;
    int best = 0, focus = m0;
    for (mask m = cands; m;) {
        const int x = high(m);
        m &= ~bit(x);
        const b_gamt* Tx = trial_string(e, x, x);
        if (!Tx || Tx->nlib == 1) continue;
        const candval_t& ce = e.node.cand_eval[x];
        const mask Cx = e.node.trial_map[x][x]->captured & g.region_mask;
        const mask cc = ce.cnn_cand;
        mask M = Cx | (Qp & cc);
        // A candidate must account for all junctions in D at once, by playing on or diagonal to
        // them, by capturing, or through its cnn_cand points. One that leaves a single point of D
        // outside Nx is skipped.
        if (D) {
            mask Nx = has(D, x) ? bit(x) | e.geo.diag(x) : 0;
            if (const mask meet = (Cx | cc) & D) Nx |= Cx | cc | e.geo.diag(low(meet));
            if (!within(D, Nx)) continue;
        } else if (E) {
            if (Tx->string & Gs) {
                M |= Tx->string;
                if (has(g.line2_pts, x) && (e.geo.diag(x) & E & empty) && (e.geo.adj(x) & empty & g.edge_pts))
                    M |= R & g.edge_pts;
            } else if (Tx->nlib > 1 && has(E, x) && (e.geo.adj(x) & st1 & ce.atari)) {
                M |= bit(x);
            }
        }
        int score = 0;
        if (several) {
            mask Px = 0;
            if ((Tx->string & Gs) || (Tx->libs & ce.cnn & N)) Px = Tx->adjacent | (Tx->ring2 & g.edge_pts);
            else if (Tx->nstone == 1 && (Tx->ring2 & Gs)) Px = Tx->adjacent;
            else continue;
            const mask h = Qp & (Tx->string | Px);
            if ((E & ~M) && !h) continue;
            if (Qp & ~(Tx->string | Px)) {
                if (!h && !E) continue;
                // Part of Qp is still out of reach here. Covering all entry points gives 3;
                // otherwise the score is the number of Qp points reached, so two points give 2.
                score = (E && within(E, M)) ? 3 : cnt(h);
            } else {
                score = 4;
            }
        } else if (D) {
            score = (Cx & D) ? 4 : has(D, x) ? 3 : (D & ce.cnn) ? 2 : (D & cc) ? 1 : 0;
        } else {
            score = (E && within(E, M)) ? 3 : 0;
        }
        // The strict comparison from zero means a move scoring 0 cannot replace m0, and on a tie
        // the candidate seen first, the one with the higher index, stays.
        if (score > best) best = score, focus = x;
    }
    return focus;
}

// Step 7: one small part and no junction or entry points.
int focus_choice::small_part(int m0, bool* stop) {
    const ply_record& c = e.line.cur_ply;
    if (c.first_reply != kPass) return m0;
    // With no defender stone in atari outside U, no safe stones, no shared points and no empty
    // neighbour of the largest part, there is nothing to choose. The pass is recorded as second
    // reply and the caller is told to stop, unless stage_p_point is not 1 and U holds a stone in
    // atari.
    if (!(area & st1 & v.atari & ~U) && !safe && !J && !(NP & empty)) {
        if (as.stage_p_point != 1 && (U & v.atari & (st0 | st1))) return m0;
        e.line.cur_ply.second_reply = kPass;
        *stop = true;
        return m0;
    }
    const mask eyes = e.node.cand_eval[kCurrent].eyes_att;
    const mask cands = v.tried & area & ~eyes;
    int best = 0, focus = m0;
    for (mask m = cands; m;) {
        const int x = high(m);
        m &= ~bit(x);
        const b_gamt* Tx = trial_string(e, x, x);
        if (!Tx) continue;
        const mask Cx = e.node.trial_map[x][x]->captured & g.region_mask;
        const mask dg = e.geo.diag(x) & g.region_mask;
        int score = 0;
        // The first matching test decides. The one-liberty test leads, so a move that leaves its
        // own string in atari scores 0 even on an empty neighbour of the largest part, which would
        // otherwise give 5.
        if (Tx->nlib == 1) score = 0;
        else if (has(NP & empty, x)) score = 5;
        else if (within(dg, st0 | eyes)) score = 0;
        else if (!Cx && !has(U, x) && (dg & U)) score = 0;
        else if ((dg & ~U) && (Cx & J)) score = 4;
        else if (has(J, x)) score = (e.geo.adj(x) & st1 & ~v.atari & U) ? 4 : 1;
        else if (Cx & ~U) score = 3;
        else if (!(e.geo.adj(x) & safe)) score = 0;
        else if (e.geo.adj(x) & Gs) score = 1;
        else if (e.node.cand_eval[x].cnn_cand & N & e.geo.adj(x)) score = 1;
        else score = 0;  // no carry-over from the candidate scored before
        if (score > best) best = score, focus = x;
    }
    return focus;
}

}  // namespace

int tlpfocus(environment& e, int m0, bool* stop) {
    *stop = false;
    e.question.rq.focus_point = -1;
    focus_choice f(e);
    int m = m0;
    if (f.group() && f.inner()) {
        f.entries();
        // small_part() runs only when the open space is at most one part of one or two points and
        // both D and E are empty.
        if (f.parts > 1 || f.largest > 2 || f.D || f.E) m = f.several_or_junction(m0);
        else m = f.small_part(m0, stop);
    }
    // The range test guards the table lookup. An m0 kept by the scoring also becomes the focus
    // point if it is a region index; otherwise the -1 set above remains.
    if (m >= 0 && m < limits::region_max) e.question.rq.focus_point = e.geo.region_points[m];
    else m = m0;
    return m;
}

}  // namespace tsucr
