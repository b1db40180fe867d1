// Attacker evaluation, third phase: the outside masks of the candidates
// compared (what one gains that no other does, which attacker stones stay
// weak), the open parts no other part touches, the capturing races of the
// node and the narrowing of the unique outside moves.
#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

namespace {

// Step 1.4: whether attacker string t (representative r) stays weak after p.
bool stays_weak(g0_view& x, g0_scratch& s, int p, const b_gamt& t, int r) {
    // The first decisive sign returns. Some tests answer false at once and others true, so their
    // order settles strings that meet both kinds.
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const mask O = w.eval_outside_after[p];
    if (t.nstone == 1 && has(t.libs, p) && has(v.kos_att & v.marked_libs, p) &&
        !(x.g.adj(p) & v.stone[0] & v.open_area & ~t.string))
        return false;
    if (!has(w.eval_twin_hits, p) && !(t.ring2 & x.att) && !(t.libs & v.marked_libs) && (t.ring2 & v.marked_libs))
        return true;
    const bool loose = !x.first_line(r) || (t.adjacent & x.def) || (t.ring2 & ~(x.def | bit(p)));
    const bool free = t.nlib != 1 || (x.def & v.atari & t.adjacent) || !(t.libs & v.marked_libs);
    if (!(t.nstone > 1 || (loose && free))) return false;
    const candval_t& C = x.C(p);
    const b_gamt* u = x.trial_str(p, r);
    const mask u_capt = u ? u->captured : 0;
    if (s.ladder_caught & t.adjacent) {
        // A neighbour in ladder_caught makes the answer false unless it is in C.ladder_strs or
        // captured by the trial string, p is a shared liberty, or some escape point is missing
        // from C.esc_after.
        const bool keep = (s.ladder_caught & t.adjacent & (C.ladder_strs | u_capt)) || has(v.shared_libs[0], p) ||
                          ((v.esc_area | v.esc_strings) & ~C.esc_after);
        if (!keep) return false;
    }
    if ((u && u->ncapt > 0 && (t.string & v.atari & ~C.atari) && has(s.unique, p)) ||
        !((t.adjacent | t.ring2) & w.eval_outside) || (s.cut_set == bit(p) && (s.flood_border[p] & t.string)))
        return true;
    if (has(w.eval_straight, p) && (x.g.adj(p) & t.string) && (x.g.adj(p) & w.eval_open & ~t.string)) return true;
    const bool near_open = ((t.adjacent | t.string) & w.eval_open) || (t.ring2 & O & w.eval_open);
    const bool firm = t.nstone > 1 || (!has(v.enc_cuts, r) && (!x.first_line(r) || (v.atari & x.g.adj(r))));
    const bool walled = within(t.string, C.enc_wall) || (t.ring2 & (w.eval_open | v.empty));
    return near_open && firm && walled;
}

// Step 1: the outside comparison.
void outside_comparison(g0_view& x, g0_scratch& s) {
    // Each tried candidate whose outside grows is compared with the other tried ones. Its unique
    // and eval_twin_hits entries are settled before stays_weak is called, because stays_weak reads
    // both.
    const vald_t& v = x.v;
    eval_work_t& w = x.w;
    for (int i = s.n - 1; i >= 0; --i) {
        const int p = s.list[i];
        const mask O = w.eval_outside_after[p];
        if (!has(v.tried, p) || !(O & ~w.eval_outside)) continue;
        const b_gamt& T = x.T(p);
        // A candidate without captures whose only gain besides x.def points is p itself goes to
        // eval_aside and is compared no further, so it gets no unique or weak entry here.
        if (T.ncapt == 0 && (O & ~(w.eval_outside | x.def)) == bit(p)) {
            w.eval_aside |= bit(p);
            continue;
        }
        int twins = 0;
        mask others = 0;
        bool unique = true;
        for (int k = 0; k < s.n; ++k) {
            const int b = s.list[k];
            if (b == p || !has(v.tried, b)) continue;
            if (has(x.g.diag(b) & x.C(b).enc_links, p) && !has(v.enc_links, p)) ++twins;
            // Masks of candidates still in cut_set are left out. A candidate dropped from cut_set
            // at the end of its turn therefore counts in others for those handled after it.
            if (!has(s.cut_set, b)) others |= w.eval_outside_after[b];
            // One rival covering all of O outside x.def is enough. If O holds points 5 and 9, a
            // rival with only 5 leaves p unique and a rival with both does not.
            if (!(O & ~(w.eval_outside_after[b] | x.def))) unique = false;
        }
        if (twins > 1 && T.nstone == 1 && T.nlib == 2 && !x.first_line(p)) w.eval_twin_hits |= bit(p);
        if (unique) s.unique |= bit(p);
        if (!unique && !has(O, p) && T.ncapt == 0) continue;
        const mask W = O & v.stone[0] & w.eval_zone[p] & ~(w.eval_outside | s.dead_att);
        mask cleared = 0;
        for (int r = limits::W - 1; r >= 0; --r) {
            if (!has(W & v.side_reps[0], r)) continue;
            const b_gamt* t = x.str(r);
            if (t && !stays_weak(x, s, p, *t, r)) cleared |= t->string;
        }
        mask weak = W;
        if (cleared) {
            // With a single string the cleared stones are removed. With several, weak becomes
            // empty only when all of W is cleared: if two strings stand in W and one is cleared,
            // both stay in weak.
            if (one(W & v.side_reps[0])) weak = W & ~cleared;
            else if (within(W, cleared)) weak = 0;
        }
        s.weak[p] = weak;
        if (x.cp.goal_side == 0 && has(v.gap_pair[0] | v.kos_def, p)) s.ko_gap |= bit(p);
        // A cut loses its place and its bonus when the masks gathered in others, with x.def,
        // already cover its region. Members of eval_cut_cands are exempt.
        if (has(s.cut_set & ~w.eval_cut_cands, p) && within(s.cut_region[p], others | x.def)) {
            s.cut_set &= ~bit(p);
            w.eval_bonus[p] = 0;
        }
    }
}

// Step 2: open parts no other part touches, and the candidates that alone cover them.
void isolated_parts(g0_view& x, g0_scratch& s) {
    const open_parts_t& op = s.parts;
    if (op.count < 2) return;
    const eval_work_t& w = x.w;
    // Both masks carry over from part to part, so a candidate covering one part can also link a
    // candidate that covers a later one.
    mask ecov = 0, ocov = 0;
    for (int k = 0; k < op.count; ++k) {
        const open_part& pk = op.parts[k];
        bool isolated = true;
        for (int j = 0; j < op.count && isolated; ++j)
            if (j != k && (op.parts[j].adj & pk.adj & ~x.def)) isolated = false;
        if (!isolated) continue;
        const mask S = pk.area;
        int ne = 0, no = 0, last_e = -1, last_o = -1;
        mask link = 0, part_e = 0, part_o = 0;
        for (int i = s.n - 1; i >= 0; --i) {
            const int c = s.list[i];
            const bool e_cover = within(S, x.C(c).enc_area), o_cover = within(S, w.eval_outside_after[c]);
            if (!e_cover && !o_cover) continue;
            // A candidate next to an earlier covering one is recorded as a link and not counted,
            // so neighbouring moves are not taken for separate ways to cover the part.
            if ((ecov | ocov) & x.g.adj(c)) {
                link |= (bit(c) | x.g.adj(c)) & (ecov | ocov);
            } else {
                if (e_cover) ++ne, last_e = c;
                if (o_cover) ++no, last_o = c;
            }
            if (e_cover) ecov |= bit(c), part_e |= bit(c);
            if (o_cover) ocov |= bit(c), part_o |= bit(c);
        }
        if (ne >= 2 && !((S | pk.diag) & x.v.ladder_strings & x.att)) {
            s.two_cover |= S;
            // For a part with at most two attacker stones, the link found so far is discarded and
            // rebuilt from the surroundings of those stones. With no attacker stone it becomes
            // empty, and the part goes on to the single cover rules.
            if (cnt(S & x.att) <= 2) {
                link = 0;
                for (int q : points(S & x.att))
                    if (const b_gamt* t = x.str(q)) link |= t->adjacent | t->ring2;
                link &= ~(S | x.def);
            }
        }
        if (link) continue;
        const bool goal = x.cp.goal_side != 0;
        if (ne == 1 && no < 2) s.single_cover |= bit(last_e);
        // When one of the covering moves is in kos_def, those that are not become the single
        // cover. If all of them are in kos_def nothing is added.
        if (ne == 2 && goal && (part_e & x.v.kos_def)) s.single_cover |= part_e & ~x.v.kos_def;
        if (no == 2 && goal && (part_o & x.v.kos_def)) s.single_cover |= part_o & ~x.v.kos_def;
        if (no == 1) s.single_cover |= bit(last_o);
    }
}

// Step 4, race 0: the trial race calls of the candidates next to wide open parts.
void trial_races(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const open_parts_t& op = s.parts;
    mask hit = 0;
    for (int q : points(v.open_area & v.marked_ring2 & v.touch_nolib[1] & v.ladder_strings & ~x.g.edge_pts)) {
        const b_gamt* t = x.str(q);
        if (t && x.C(t->repr).ladder_hits) hit |= t->string;
    }
    mask wide = 0, nbr_o = 0, nbr_d = 0;
    for (int k = 0; k < op.count; ++k) {
        const open_part& pk = op.parts[k];
        if (within(pk.area, w.eval_open_closed)) continue;
        mask att_nbrs = 0;
        bool centre = false, pivot = false;
        for (int q = limits::region_max - 1; q >= 0; --q) {
            if (!has(pk.area, q)) continue;
            if (has(x.att, q))
                if (const b_gamt* t = x.str(q)) att_nbrs |= t->adjacent;
            // U holds the attacker stones of the part that q does not touch. With none left q is a
            // centre; with exactly one left, diagonal to q, it is a pivot. A part is wide when it
            // has neither, or when some point is neither an attacker stone nor next to one of its
            // attacker strings.
            const mask U = x.att & pk.area & ~x.g.adj(q);
            if (within(U, x.g.diag(q))) {
                if (one(U & x.g.diag(q))) pivot = true;
                if (!U) centre = true;
            }
        }
        if ((pk.area & ~(att_nbrs | x.att)) || (!centre && !pivot)) {
            wide |= pk.area;
            nbr_o |= pk.adj;
            nbr_d |= pk.diag;
        }
    }
    mask linked = 0;
    const mask lure = (nbr_o & ~v.touch[1]) | (v.touch_nolib[1] & wide & ~x.C63().ob_pts3) |
                      (v.single_shared[1] & ~v.ladder_strings2);
    for (int q : points((wide | nbr_o | nbr_d) & x.def)) {
        const b_gamt* t = x.str(q);
        if (t && (t->string & ~x.g.edge_pts) && (t->adjacent & lure)) linked |= t->adjacent;
    }
    if (!linked) return;
    const int lp = x.cp.life_point;
    for (int i = s.n - 1; i >= 0; --i) {
        const int u = s.list[i];
        if (!has(linked | wide, u) || !g0_view::point(lp) || has(x.T(u).empty, lp)) continue;
        if (!has(v.tried, u) || has(w.eval_aside, u) || (x.C(u).me_pts & hit)) continue;
        if (has(v.ladder_strings2, u) && !(w.eval_zone[u] & ~w.eval_zone[kCurrent])) continue;
        if (!(w.eval_zone[u] & ~s.race.cands)) continue;
        btlchk(x.e, x.w, u, s.safe, s.race);
    }
}

// Step 5.3: the unique outside moves narrowed.
void narrow_unique(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    eval_work_t& w = x.w;
    mask V = w.eval_unique_out & ~w.eval_marks;
    // Each preference applies only if it leaves a move: first the cut moves, then those outside
    // ladder_strings2.
    if (V & s.cut_set) V &= s.cut_set;
    if ((V & v.ladder_strings2) && (V & ~v.ladder_strings2)) V &= ~v.ladder_strings2;
    w.eval_unique_out = V;
    if (!V) return;
    // One bad move beside an attacker lib2 stone off v.enc_wall cancels all the unique moves, not
    // only that one.
    for (int q = limits::region_max - 1; q >= 0; --q)
        if (has(x.C63().bad_moves, q) && (x.att & x.g.adj(q) & v.lib2 & ~v.enc_wall)) {
            w.eval_unique_out = 0;
            return;
        }
    if (s.parts.count == 1 && !one(V)) {
        const mask S0 = s.parts.parts[0].area;
        int code[limits::W];
        int lowest = 5;
        // Each code is a rank and the lowest survives: ranks 1, 3 and 1 leave the two moves with
        // 1. The array is filled and read only at points of V, so its other entries stay unset.
        for (int q : points(V)) {
            const mask Oq = w.eval_outside_after[q];
            const bool twin = has(w.eval_twin_hits, q);
            if ((Oq & S0) && !within(S0, Oq)) {
                code[q] = (S0 & x.C(q).enc_area)                                 ? 0
                          : twin                                                 ? 4
                          : ((x.g.adj(q) & v.empty) || has(v.shared_libs[0], q)) ? 1
                                                                                 : 3;
            } else if (has(S0, q) && !has(Oq, q)) {
                code[q] = 2;
                // The part is closed here even if q is then dropped by the rank test below. In
                // g0_races the trial races have already run, so they do not see this change.
                w.eval_open_closed |= S0;
            } else {
                code[q] = twin ? 4 : 3;
            }
            if (code[q] < lowest) lowest = code[q];
        }
        for (int q : points(V))
            if (code[q] > lowest) w.eval_unique_out &= ~bit(q);
    }
    const mask rest = w.eval_unique_out;
    // Several survivors are kept only if at least one of them, outside cnn_cand, touches an
    // outside attacker stone in lib2; otherwise all are given up.
    if (cnt(rest) > 1) {
        int n = 0;
        for (int q : points(rest & ~v.cnn_cand[0]))
            if (v.lib2 & x.g.adj(q) & x.att & w.eval_outside) ++n;
        if (n == 0) w.eval_unique_out = 0;
    }
}

}  // namespace

// Step 4: the race of the current position dropped when a quick-tested
// outside point beside its string shares its liberties; with no race
// (none found, or dropped) the trial races of the wide open parts.
void g0_race_after_current(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    line_t& ln = x.e.line;
    const int d = ln.depth;
    if (s.race.race && s.race.race_str) {
        const b_gamt* t = x.str(low(s.race.race_str));
        bool drop = false;
        if (t)
            for (int q : points(w.eval_outside & t->ring2 & v.quick_tested))
                if ((w.eval_outside & x.g.adj(q) & x.att & ~v.ladder_strings2) && (t->libs & x.C(q).shared_libs)) {
                    drop = true;
                    break;
                }
        if (drop) {
            // A dropped race leaves no target for the later plies to answer.
            s.race.race = 0;
            s.race.out_libs = 0;
            s.race.result = -1;
            ln.btl_code[d] = -1;
            ln.btl_point[d] = -1;
        }
    }
    if (!s.race.race) trial_races(x, s);  // a dropped race is no race: the trial races follow
}

// The order carries the data: outside_comparison fills eval_aside, which the trial races read, and
// updates cut_set and eval_twin_hits, which narrow_unique reads last.
void g0_races(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    eval_work_t& w = x.w;
    outside_comparison(x, s);
    isolated_parts(x, s);

    // 3, 4. The race of the current position, then the trial races.
    s.race.race = 0;
    btlchk(x.e, x.w, kCurrent, s.safe, s.race);
    g0_race_after_current(x, s);

    // 5. Race use and narrowing.
    w.eval_marks &= v.empty;
    // Race points lose their marks before narrow_unique runs, because that step removes marked
    // points from the unique moves.
    w.eval_marks &= ~s.race.race;
    // Outside strings of two or more stones in atari are collected for second_look, where a
    // candidate whose wall includes one can get 1024.
    for (int q : points(w.eval_outside & v.stone[0] & v.atari & ~v.enc_wall)) {
        const b_gamt* t = x.str(q);
        if (t && t->nstone > 1 && (x.g.diag(q) & w.eval_open & ~(v.outside_areas | v.cnn_cand[1] | v.outer_areas)))
            s.weak_out_strs |= t->string;
    }
    narrow_unique(x, s);
}

}  // namespace tsucr
