// Attacker evaluation, rating pass: the per-candidate quantities, the first
// rules that decide at once and the four outside ratings (race, out,
// big-part and open).
#include <algorithm>

#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

// Gathers what the ratings read about candidate p. T and C are stored as pointers to entries
// reached through x, so the result may only be used while those entries stay in place. O and Z are
// copied as they stand, so eval_outside_after and eval_zone must already hold p's values.
g0_cand g0_quantities(g0_view& x, const g0_scratch& s, int p) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    g0_cand k;
    k.p = p;
    k.P = bit(p);
    k.T = &x.T(p);
    k.C = &x.C(p);
    k.O = w.eval_outside_after[p];
    k.Z = w.eval_zone[p];
    // Only what p newly brings outside counts: points of stone[1], points already in eval_outside
    // and enc_link_pts are dropped. If O has 6 region points, 2 of them already outside and 1
    // other in enc_link_pts, 3 remain.
    k.out_p = k.O & x.g.region_mask & ~(v.stone[1] | w.eval_outside | k.C->enc_link_pts);
    // This trim has to come before n_out is counted, otherwise points of cut_region0 would raise
    // the rating of candidates that are not in eval_cut_cands.
    if (!has(w.eval_cut_cands, p)) k.out_p &= ~s.cut_region0;
    k.n_out = cnt(k.out_p);
    k.cap_p = (k.T->captured | k.C->ladder_strs) & v.stone[1];
    k.n_cap = cnt(k.cap_p);
    k.weak_p = s.weak[p];
    // weak_p keeps p itself and the current zone while n_weak leaves both out, so the mask can be
    // non-empty with a count of 0. g0_base_value tests the mask; the ratings weigh the count.
    k.n_weak = cnt(k.weak_p & ~(k.P | w.eval_zone[kCurrent]));
    // One shared point is enough to charge the whole string: a 5-stone trial string with a single
    // point in ladder_strings2 gives 5. Most uses subtract lad, so longer strings rate lower.
    k.lad = (k.T->string & v.ladder_strings2) ? k.T->nstone : 0;
    k.nz = w.eval_nout[p];
    k.unique = has(s.unique, p);
    return k;
}

// Both callers pass as w the lowest neighbour of p that is in eval_open and in k.O, and a true
// result makes them use 1744 as the level.
bool g0_third_line(g0_view& x, const g0_cand& k, int w) {
    const vald_t& v = x.v;
    const mask open = x.w.eval_open;
    if (k.nz > 2 && (v.empty & x.g.diag(k.p) & open)) return true;
    // With fewer than two open empty neighbours at w, its edge diagonals decide alone and the
    // tests below are not reached.
    if (cnt(v.empty & x.g.adj(w) & open) < 2) return x.att & x.g.diag(w) & x.g.edge_pts & ~v.enc_wall;
    return (open & x.g.adj(k.p) & ~bit(w)) ||
           ((x.def & x.g.adj(w) & x.g.diag(k.p)) && (x.def & x.g.adj(k.p) & x.g.diag(w)));
}

namespace {

// The first rules R1 to R8; 0 when none applies.
int first_rules(g0_view& x, const g0_scratch& s, const g0_cand& k, g0_rule& rule) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    const b_gamt* ls = x.life_string();
    // In these returns the comma operator stores the rule first and then yields the number. The
    // caller looks at rule, not at the number, to learn whether a rule applied. The first match
    // wins, so the order of the tests is part of the result.
    if (has(v.tried, p) && ls && !(ls->string & T.stones[1])) return rule = kRuleR1, 3072;
    // From here on p is known to be in v.tried, so the later rules need not test it again.
    if (!has(v.tried, p)) return rule = kRuleR2, 48 - k.lad;
    const int last = s.last;
    if (has(s.reply, p) || (g0_view::point(last) && k.lad == 0 && (C.enc_area & x.g.adj(last)) &&
                            has(C.enc_extra, last) && !has(x.C63().enc_extra, last)))
        return rule = kRuleR3, 2816 + k.n_out;
    // A candidate set aside still gets more than the low value in two cases: 520 as a marked
    // liberty, or 528 through kos_att while dmask has a point that is not excluded. The 528 falls
    // back to 48 - lad when lad is non-zero and the string touches the current outside_set2, so
    // lad 3 gives 45.
    if (has(w.eval_aside, p)) {
        rule = kRuleR4;
        if (has(v.marked_libs, p)) return 520;
        if (has(v.kos_att, p) && (v.dmask & ~x.cp.excluded))
            return k.lad != 0 && (T.adjacent & w.outside_set2[kCurrent]) ? 48 - k.lad : 528;
        return 48 - k.lad;
    }
    if (has(w.eval_marks, p)) return rule = kRuleR5, 48 - k.lad;
    if (k.n_cap == 0 && has(v.gap_pair[0], p)) return rule = kRuleR6, 96 - k.lad;
    if (C.ladder_strs & x.e.problem.goal_mask) return rule = kRuleR7, 2816 - k.lad;
    // Only the value 1 qualifies. follow_atari can also set one_point to 2, and that must not
    // trigger this rule. The point test guards the lookup of the last move's string.
    if (s.one_point == 1 && k.nz >= 2 && g0_view::point(last))
        if (const b_gamt* L = x.str(last); L && has(L->libs, p)) return rule = kRuleR8, 2304 + k.n_out;
    return 0;
}

// Race rating.
int race_rating(g0_view& x, const g0_scratch& s, const g0_cand& k) {
    const vald_t& v = x.v;
    const int p = k.p;
    // A negative race result means there is no string to look up; the value then depends on nz
    // alone, 1792 below 3 and 1808 otherwise.
    const b_gamt* t = s.race.result >= 0 ? x.str(s.race.result) : nullptr;
    int val;
    if (t && (v.shared_libs[1] & t->libs))
        val = !has(v.shared_libs[1], p) ? 1792 : has(x.w.eval_straight, p) ? 1812 : 1796;
    else val = k.nz < 3 ? 1792 : 1808;
    // The base values leave bits 2 and 8 clear, so both can be set with OR. The 4 below is added
    // instead and may carry: 1796 with the 8 set is 1804, and adding 4 gives 1808. Adding before
    // the OR would end at 1800, so the order matters.
    if (has(k.C->enc_wall, p)) val |= 2;
    if (v.touch_nolib[0] & k.T->captured) val |= 8;
    if (k.C->ladder_strs & v.touch_nolib[0]) val += 4;
    val += 16 * cnt(k.Z & ~(k.P | x.w.eval_zone[kCurrent]));
    if (k.T->nlib == 1) --val;
    return val;
}

// Twin-hit level shared by the open and the closed case.
int twin_level(g0_view& x, const g0_cand& k, bool quiet) {
    const b_gamt& T = *k.T;
    // The 768 level needs more than two newly outside points and is withheld in the quiet case,
    // which then falls through to the liberty and spill tests.
    if (!quiet && k.n_out > 2) return 768;
    const bool spill = T.string & ~k.C->enc_area;
    (void)x;
    // Spill means part of the trial string lies beyond enc_area, and it lowers the level. With 3
    // liberties and one newly outside point the result is 528 with spill and 640 without.
    if (T.nlib < 3) return spill ? 384 : 576;
    return spill ? (k.n_out < 2 ? 528 : 576) : 640;
}

bool marked_liberty_rule(g0_view& x, const g0_cand& k) {
    // Every neighbour of p has to be marked, or empty and not in ladder_strings2; one other
    // neighbour defeats the rule. Two open neighbours are accepted only off the first line.
    const vald_t& v = x.v;
    return has(v.marked_libs, k.p) && (k.nz < 2 || (k.nz == 2 && !x.first_line(k.p))) &&
           within(x.g.adj(k.p), (v.empty & ~v.ladder_strings2) | v.marked);
}

// The placement list of the open case.
int placement(g0_view& x, const g0_scratch& s, const g0_cand& k) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    // The letters are steps of a small decision chain. Step a returns a level or moves to b; b
    // returns 1376 or moves to c or e and sets E; e picks c when nz is above 1 and d otherwise; c
    // either returns 1280 or runs on into d. E remembers that b was passed and selects a separate
    // list of levels near the end.
    bool E = false;
    char at;
    if (k.unique && (T.string & C.enc_wall) && T.nlib > 2) {
        if (!x.first_line(p)) {
            at = k.n_out > 1 ? 'a' : 'e';
        } else {
            if ((x.def & x.g.adj(p) & ~g.edge_pts) && (x.g.adj(p) & w.eval_open)) {
                // The enclosing test has already shown that this mask is non-empty, which low
                // needs. The same pattern guards J and N further down.
                const int f = low(x.g.adj(p) & w.eval_open);
                if (!(T.stones[0] & C.atari & x.g.adj(f)) && ((x.g.adj(f) & x.def) || (x.g.diag(f) & ~x.def)))
                    return (w.eval_open & g.line2_pts & x.g.adj(f)) && x.pid(f) != 1 ? 1424 : 1072;
            }
            return 1024;
        }
    } else {
        at = k.n_out > 1 ? (x.first_line(p) ? 'b' : 'a') : 'e';
    }
    if (at == 'a') {
        if (v.stone[1] & T.adjacent & C.ladder_strs & ~g.edge_pts) {
            const mask J = g.line2_pts & v.empty & x.g.adj(p);
            if (k.n_cap == 1 && T.nstone == 1 && x.line2(p) && (g.line2_pts & k.cap_p & x.g.adj(p)) && J) {
                const int m = low(J);
                if (v.open_area & x.g.adj(m) & ~g.edge_pts) {
                    if (T.nlib == 2 && (v.enc_links & x.g.diag(p) & g.edge_pts & ~v.ladder_strings2)) return 896;
                    if ((x.g.adj(p) & v.atari & k.cap_p) && (v.enc_links & x.g.diag(p) & v.enc_wall)) return 1024;
                }
            }
            return 1408;
        }
        at = 'b';
    }
    if (at == 'b') {
        // Failing either condition sends the candidate to e, where nz picks the next step: nz 2
        // still gets the 1280 test of c, while nz 1 goes straight to d.
        if (!k.unique || k.nz < 3) {
            E = true;
            at = 'e';
        } else {
            if ((!(T.string & v.enc_wall) && (T.string & C.enc_wall)) || ((C.enc_wall & T.ring2) && T.nlib > 4))
                return 1376;
            E = true;
            at = 'c';
        }
    }
    if (at == 'e') at = k.nz > 1 ? 'c' : 'd';
    if (at == 'c' && !(T.string & g.edge_pts) && (x.g.adj(p) & s.big_flood & ~g.edge_pts) && (T.string & v.lib2) &&
        (T.string & ~C.lib2))
        return 1280;
    // (d)
    const mask N = g.line2_pts & x.g.adj(p) & x.def;
    if (x.line2(p) && N && (x.g.diag(p) & w.eval_open & v.empty & g.edge_pts)) {
        const int m = low(N);
        if (((w.eval_open & x.g.adj(m) & x.att & ~v.atari) && within(g.edge_pts & x.g.diag(m), v.empty)) ||
            k.n_out > 3 ||
            ((g.line2_pts & x.g.adj(p) & ~x.att & ~bit(m)) &&
             (g.edge_pts & x.g.diag(p) & ~x.g.adj(m) & (v.enc_link_pts | v.open_area))))
            return 1280;
        return has(C.enc_wall, p) ? 1056 : 1024;
    }
    // Two or more weak points outrank both the E list and the plain levels below, but not the
    // line-2 shape above, which has already returned.
    if (k.n_weak > 1) return 1152;
    if (E) {
        if (has(x.C63().eyes_att, p)) return 1056;
        if (has(v.enc_cuts, p)) {
            const mask G = g.edge_pts & x.g.adj(p) & w.eval_open;
            // With no open edge neighbour G is 0, so low is not called and around stays empty,
            // which leads to 1120.
            const mask around = G ? w.eval_open & x.g.adj(low(G)) : 0;
            return (around & g.corner_pts) && (around & g.line2_pts) ? 768 : 1120;
        }
        if (has(C.enc_wall & v.enc_links, p)) return 1104;
        if (x.first_line(p)) return 1072;
        if (T.nstone == 1 && !has(C.enc_wall, p)) return 896;
        return 1088;
    }
    if ((T.ring2 & v.open_area) && T.nstone > 1 && T.nlib < 3) return 512;
    if (!(T.string & C.enc_wall) && (T.ring2 & w.eval_open)) return (T.string & C.lib2) ? 640 : 896;
    return has(C.enc_wall, p) ? 1056 : 1024;
}

// Out rating, the open case: level ad and the value.
int out_open(g0_view& x, const g0_scratch& s, const g0_cand& k, bool quiet) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    int ad;
    // The chain picks a level ad by the first condition that holds, so special shapes are tried
    // before the general placement list. The code after it turns ad into the value by small steps,
    // with a few overrides.
    if (has(w.eval_twin_hits, p)) {
        ad = twin_level(x, k, quiet);
    } else if (x.first_line(p) && within(x.g.adj(p), v.empty) && (x.g.diag(p) & v.empty) &&
               (w.eval_outside & w.eval_zone[kCurrent] & x.g.diag(p))) {
        ad = 640;
    } else if (k.lad >= 2 && (w.eval_open & C.shared_libs & T.adjacent & ~C.cnn_cand)) {
        ad = 384;
    } else if (k.lad >= 1 && !has(w.eval_outside | v.shared_libs[1], p)) {
        ad = has(C.atari, p) ? 384 : 400;
    } else if (marked_liberty_rule(x, k)) {
        ad = 512;
    } else if (quiet && (x.g.adj(p) & w.eval_open & C.shared_libs & ~C.cnn_cand)) {
        ad = ((k.lad && within(C.me_pts2, C.ob_pts3)) || has(v.gap_pair[0], p)) ? 384
             : (k.O & v.stone[0] & ~C.enc_area)                                 ? 576
                                                                                : 896;
    } else if (T.nstone == 1 && has(g.line2_pts & ~v.marked, p) && (x.def & ~v.lib2 & g.line2_pts & x.g.adj(p)) &&
               (v.single_shared[0] & C.shared_libs & x.g.adj(p) & ~(g.edge_pts | C.eyes_att | g.line2_pts))) {
        ad = 768;
    } else if (k.lad == 0 && (v.enc_links & T.string & g.edge_pts & ~v.ladder_strings2) &&
               (v.lib2 & v.stone[1] & g.line2_pts & x.g.adj(p) & ~v.ladder_strings)) {
        const mask ow = x.g.adj(p) & w.eval_open;
        const int wp = ow ? low(ow) : -1;
        ad = has(s.single_cover, p) || x.cp.goal_side == 0 ||
                     !(g.line2_pts & x.g.adj(wp) & ((v.atari & v.stone[0]) | v.empty)) || (x.g.diag(wp) & ~x.def)
                 ? 1312
                 : 512;
    } else if ((v.stone[0] & C.enc_links & v.open_area) && has(v.shared_libs[1] & C.enc_wall, p)) {
        ad = 1568;
    } else if (k.n_out > 2 && k.unique && T.nlib > 3) {
        ad = 1552;
    } else if (has(C.enc_area | v.shared_libs[0], p) || (s.def_zone & x.g.adj(p))) {
        ad = placement(x, s, k);
    } else {
        ad = 768;
    }
    // Adjustment of the open case.
    if (T.nlib >= 3 && has(C.enc_wall & g.line2_pts, p) && (x.g.adj(p) & v.open_area & v.cnn_cand[1] & g.line2_pts))
        ad |= 4;
    // Every level the chain can give is a multiple of 16, so the OR with 4 above always adds
    // exactly 4 and the steps of 1 and 2 below stay apart from it.
    int val;
    const mask W = w.eval_open & x.g.adj(p) & k.O;
    // A candidate that is not unique ends one below the level and a unique one at least one above
    // it. From 768 without the adjustment, that is 767 against 769, or 770 with three liberties.
    if (!k.unique) {
        val = ad - 1;
    } else if (!W) {
        val = ad + 1 + (T.nlib >= 3 ? 1 : 0);
    } else {
        const int wp = low(W);
        val = ad + 1 + (T.nlib > 2 ? 1 : 0);
        if (x.pid(p) > 33 && (T.string & C.group)) {
            if (cnt(x.def & x.g.diag(wp)) >= 3) ++val;
            else if (g0_third_line(x, k, wp)) val = 1744;
        } else if (T.nlib == 2 && T.nstone == 1 && has(v.enc_links & g.edge_pts, p)) {
            // For a two-liberty single stone on the edge, the gap point beside it decides between
            // ad + 1 and ad + 9. Without such a gap the value from above stays.
            if (const mask H = g.edge_pts & x.g.adj(p) & v.enc_gaps) {
                const int h = low(H);
                val = (x.g.adj(h) & ~C.enc_wall) && !(x.g.adj(h) & v.enc_gaps) ? ad + 1 : ad + 9;
            }
        }
    }
    // The bound makes this a pure raise: a string of more than three stones may be lifted to 1536,
    // but a value already at 1536 or more is left alone.
    if (val <= 1535 && T.nstone > 3) {
        const mask K = v.lib2 & T.string & ~(g.edge_pts | C.lib2);
        if (K && !has(x.C63().eyes_att, p)) {
            const b_gamt* st = x.str(low(K));
            if (st && ((w.eval_open & st->ring2 & v.touch_nolib[1] & ~C.atari) || st->nstone >= 3)) val = 1536;
        }
    }
    // Each newly outside point weighs 4 and each captured stone 1. A val of 770 with n_out 2 and
    // n_cap 1 becomes 779, before the points of stone[0] newly inside enc_wall are added.
    return val + cnt(C.enc_wall & v.stone[0] & ~v.enc_wall) + k.n_cap + 4 * k.n_out;
}

// Out rating, the closed case.
int out_closed(g0_view& x, const g0_scratch& s, const g0_cand& k, bool quiet) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    int sum = 0, covered = 0, inner = 0, two = 0;
    for (int i = 0; i < s.parts.count; ++i) {
        const open_part& pt = s.parts.parts[i];
        // A part counts as covered only when its whole area is in k.O. A part that is merely
        // touched, or that borders an empty group liberty not in marked_libs, goes to sum instead.
        // The two counts never include the same part.
        if (!within(pt.area, k.O)) {
            if ((pt.area & k.O) || (v.empty & pt.adj & C.group_libs & ~v.marked_libs)) ++sum;
            continue;
        }
        ++covered;
        if (within(pt.area, C.enc_area) && !(T.empty & pt.adj)) ++inner;
        if (pt.area & s.two_cover) ++two;  // whether or not p's own wall encloses it
    }
    const bool ladder_zone = w.eval_open & v.ladder_strings & k.O & k.Z;
    // The value -1 marks that no twin or ladder rule applied. Only then does the second chain
    // below run, and its last branch guarantees a level.
    int ae = -1;
    if (has(w.eval_twin_hits, p)) {
        ae = twin_level(x, k, quiet);
    } else if (k.lad >= 2 && (w.eval_open & v.cnn_cand[0] & T.adjacent & ~C.cnn_cand)) {
        ae = 384;
    } else if (k.lad >= 1 && !has(w.eval_outside | v.shared_libs[1], p)) {
        ae = has(C.atari, p) ? 384 : 400;
    } else if (k.lad >= 1 && (w.eval_outside & ~k.O)) {
        ae = 384;
    }
    if (ae < 0) {
        if (marked_liberty_rule(x, k)) ae = 512;
        else if (has(s.race.out_pts & s.race.out_pts2, p)) ae = 1536;
        else if (covered == 1 && !has(w.eval_unique_out, p) && w.eval_unique_out) ae = 768;
        else if (covered == 0) ae = (k.O & v.stone[0] & ~C.enc_area) ? 576 : 896;
        else if (two == covered) ae = sum != 0 ? 928 : 896;
        else if (covered < 3)
            ae = inner == 0                                                     ? 960
                 : ladder_zone || (T.ncapt > 0 && (k.O & v.atari & k.Z))        ? 1536
                 : has(s.single_cover, p) || covered == 2 || s.parts.count == 2 ? 1280
                                                                                : 1024;
        else ae = ladder_zone ? 1568 : 1408;
    }
    const mask W = k.O & x.g.adj(p) & w.eval_open;
    // This overrides whatever level was found, low ones included, so it has to follow both chains.
    if (x.pid(p) > 33 && (T.string & C.group) && W && g0_third_line(x, k, low(W))) ae = 1744;
    if (T.nlib >= 3 && has(C.enc_wall & g.line2_pts, p) && (x.g.adj(p) & v.open_area & g.line2_pts)) ae += 4;
    // The number of covered parts is added as a tie-breaker: level 1408 with three covered parts
    // gives at least 1411.
    return covered + ae + cnt(C.enc_wall & v.stone[0] & ~v.enc_wall);
}

// The best centre's mark on a neighbour: 16 next to p, 4 diagonal to p.
int centre_bits(g0_view& x, const g0_scratch& s, int p) {
    // A negative best_centre means there is none, and it must not reach the mask tests below.
    if (s.best_centre < 0) return 0;
    return (has(x.g.adj(p), s.best_centre) ? 16 : 0) | (has(x.g.diag(p), s.best_centre) ? 4 : 0);
}

// Big-part rating.
int big_part(g0_view& x, const g0_scratch& s, const g0_cand& k) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const candval_t& C63 = x.C63();
    const int p = k.p;
    int a;
    const mask S = g.line2_pts & x.g.adj(p) & x.def & C.lib2;
    const mask sl0s = v.shared_libs[0] & ~v.single_shared[0];
    const bool sl0 = has(v.shared_libs[0], p);
    // The branches are ordered by priority and the first match fixes a. Several later ones rely on
    // earlier ones having failed; for instance the nz == 3 test is reached only when nz is below
    // 4.
    if (has(C63.enc_extra, p) && !has(C.group, p)) {
        a = 96;
    } else if ((p == s.best_centre && k.P == w.eval_unique_out) ||
               (s.parts.count == 1 && k.P == w.eval_unique_out && within(s.parts.parts[0].area, C.small_after))) {
        a = 1536;
    } else if (T.nlib > 2 && x.line2(p) && S && (g.edge_pts & x.g.diag(p) & C.enc_links & ~v.cnn_cand[1])) {
        const b_gamt* st = x.str(low(S));
        a = st && st->nstone == 1 && (st->libs & ~(g.line2_pts | g.edge_pts | v.ladder_strings2 | x.cp.excluded))
                ? 1280
                : T.nlib + 640;
    } else if (k.nz >= 4) {
        a = (x.g.adj(p) & ~w.eval_open) ? 768 : 896;
    } else if (has(w.outside_marks2, p) && k.lad <= 1) {
        a = k.lad == 0 || (C.me_pts2 & x.g.adj(p) & ~C.ob_pts3) ? 1280 : 576;
    } else if (C.enc_extra & ~C63.enc_extra) {
        const bool shared = has(v.shared_libs[0] & ~(v.cnn_cand[0] | g.corner_pts), p) &&
                            has(v.single_shared[0] | v.shared_libs2[0], p);
        const bool ladder_touch = C.ladder_strs & v.touch_nolib[0];
        // The value 384 is tried first. The 672, 688 and 832 levels that follow share the
        // condition that neither 384 case matched.
        const bool free = !shared && !ladder_touch;
        if ((C.enc_extra & x.g.adj(p)) && has(sl0s, p)) a = 384;
        else if ((free && (sl0s & C.enc_extra & x.g.diag(p)) && (C.enc_extra & ~x.g.diag(p))) ||
                 (has(C63.eyes_att, p) && !(C.enc_extra & x.g.diag(p) & x.def & ~v.lib2)))
            a = 384;
        else if (k.lad != 0 || (!shared && !ladder_touch)) a = 672;
        else if (has(v.cnn_cand[0], p)) a = 672;
        else if (x.g.adj(p) & x.def)
            a = (x.first_line(p) && !has(g.corner_pts, p) && has(w.eval_fill_pts, p)) ||
                        (T.ncapt == 1 && (T.captured & v.touch_nolib[0] & g.edge_pts) &&
                         within(C.enc_extra, C63.enc_extra | x.g.adj(p)))
                    ? 832
                    : 688;
        else a = 672;
    } else if (k.Z & w.outside_set2[p] & ~(C.atari | w.outside_set2[kCurrent] | k.P)) {
        if (has(v.kos_att | v.kos_def | C63.eyes_att, p)) a = 384;
        else if (k.nz == 0) a = sl0 ? 514 : 384;
        else a = sl0 ? 514 : (x.g.adj(p) & x.def) ? 513 : 384;
    } else if (x.cp.goal_side != 0 || k.lad != 0 || has(C63.eyes_att, p) || !(C.ladder_strs & v.touch_nolib[0])) {
        if (k.nz > 1 && (x.def & x.g.adj(p) & v.atari)) {
            bool near_atari = false;
            for (int q : points(T.captured))
                if (const b_gamt* t = x.str(q); t && (t->adjacent & v.atari)) near_atari = true;
            // The liberty count separates candidates within one level: with 3 liberties this gives
            // 643, or 163 when p is in ladder_strings2 and no captured string touches an atari
            // point.
            a = near_atari || !has(v.ladder_strings2, p) ? T.nlib + 640 : T.nlib + 160;
        } else if (T.nstone <= 2 && !(s.race.cands & x.g.adj(p)) && has(v.shared_libs[1], p) &&
                   (x.g.diag(p) & v.touch[1] & k.Z & w.outside_set2[p])) {
            a = 520;
        } else if (k.nz >= 2 && (k.Z & w.outside_set2[p] & T.string) && !has(v.dmask, p)) {
            a = 512;
        } else if (k.nz == 3) {
            a = T.nlib + 384 + (within(C.shared_libs & x.g.adj(p), v.shared_libs[0]) ? 256 : 0);
        } else if (has(v.outside_areas, p)) {
            a = 320;
        } else {
            const b_gamt* ls = x.life_string();
            if (ls && (x.g.adj(p) & ls->string)) a = k.lad != 0 || T.nlib < 2 ? 160 : 256;
            else a = sl0 || (k.cap_p & v.touch_nolib[0]) ? 256 : 128;
            // The levels 128, 160 and 256 have bits 4 and 16 clear, so the OR adds the centre
            // marks in full.
            a |= centre_bits(x, s, p);
        }
    } else {
        a = 656;
    }
    // The same small terms apply to every branch, so a is a level and not the final value. For a =
    // 672, nz 2, one weak point and lad 0 the result is 678, or 670 if p is in eyes_att.
    return k.nz + 4 * k.n_weak - k.lad + a - (has(C63.eyes_att, p) ? 8 : 0);
}

// Open rating.
int open_rating(g0_view& x, const g0_scratch& s, const g0_cand& k) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const candval_t& C63 = x.C63();
    const int p = k.p;
    const mask sl0s = v.shared_libs[0] & ~v.single_shared[0];
    int b;
    // Many levels match big_part, but the order differs: the nz test comes first and there is no
    // case for a unique outside point, so a change in one list does not carry over to the other.
    if (k.nz >= 4) {
        b = (x.g.adj(p) & ~w.eval_open) ? 768 : 896;
    } else if (x.cp.goal_side == 0 && k.lad == 0 && !has(C63.eyes_att, p) && (C.ladder_strs & v.touch_nolib[0])) {
        b = 656;
    } else if (k.lad == 0 && s.best_centre < 0 && has(v.shared_libs[0] & ~(C63.eyes_att | v.cnn[0]), p)) {
        b = has(v.kos_att, p) ? 128 : has(v.single_shared[0], p) ? 648 : 576;
    } else if (T.nstone <= 2 && (x.g.adj(p) & v.empty & ~s.race.cands) && has(v.shared_libs[1], p) &&
               (k.Z & x.g.diag(p) & w.outside_set2[p] & v.touch[1])) {
        b = 520;
    } else if (k.nz == 3) {
        b = T.nlib + 384;
    } else if (C.enc_extra & ~C63.enc_extra) {
        if ((C.enc_extra & x.g.adj(p)) && has(sl0s, p)) b = 384;
        else if ((sl0s & C.enc_extra & x.g.diag(p)) && (C.enc_extra & ~x.g.diag(p))) b = 384;
        else b = !has(v.cnn_cand[0], p) && (x.g.adj(p) & x.def) ? 688 : 672;
    } else {
        if (!has(v.outside_areas, p) || (C63.enc_extra & T.adjacent))
            b = p == s.best_centre && has(v.kos_att, p) ? 640 : 128;
        else b = 384 + 2 * cnt(v.outside_areas & x.g.adj(p)) + cnt(v.outside_areas & x.g.diag(p));
        b += centre_bits(x, s, p);
        // Centrality counts without a best centre too: a single part's own score, else 16.
        if (k.lad == 0 && !has(C63.eyes_att, p)) b += s.parts.count == 1 ? s.centre_score[p] : 16;
        if (C.shared_libs & x.g.adj(p)) --b;
    }
    return b + k.nz + 4 * k.n_weak - k.lad + (has(v.shared_libs[1], p) ? 1 : 0);
}

}  // namespace

int g0_base_value(g0_view& x, g0_scratch& s, g0_cand& k) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    g0_rule rule = kRuleNone;
    // Decides p's value in three stages: the first rules, then a comparison for candidates with
    // weak points, then one of the outside ratings. Each path stores its rule in eval_rule, so the
    // value and its origin stay together.
    int a = first_rules(x, s, k, rule);
    if (rule != kRuleNone) {
        x.w.eval_rule[k.p] = rule;
        return a;
    }
    // The outside ratings are used when there are no weak points, when the ladder string is longer
    // than the captures, or when the position is small: at most 4 newly outside points, at most 2
    // parts and all open points in eval_open_closed.
    const bool outside = !k.weak_p || (k.lad != 0 && k.n_cap < k.lad) ||
                         (k.n_out <= 4 && s.parts.count <= 2 && within(w.eval_open, w.eval_open_closed));
    if (!outside) {
        x.w.eval_rule[k.p] = kRuleCompare;
        return g0_compare(x, s, k);
    }
    const int p = k.p;
    // The ratings exclude each other and are tried in this order, so a race point is never rated
    // as out. A point in ladder_strings2 that captures nothing skips the race rating.
    if (has(s.race.race, p) && !(has(v.ladder_strings2, p) && k.T->ncapt == 0)) {
        rule = kRuleRace;
        a = race_rating(x, s, k);
    } else if (k.n_out != 0 && has(k.O, p)) {
        rule = kRuleOut;
        const bool quiet = !(k.Z & v.tmask & k.O & v.stone[0] & ~w.eval_outside);
        // One newly outside point beyond eval_open_closed is enough to choose the open case; the
        // closed case, which counts parts, is used only when all of them lie inside.
        a = (k.out_p & ~w.eval_open_closed) ? out_open(x, s, k, quiet) : out_closed(x, s, k, quiet);
    } else if (has(s.big_flood, p)) {
        rule = kRuleBigPart;
        a = big_part(x, s, k);
    } else if (has(w.eval_open, p)) {
        rule = kRuleOpen;
        a = open_rating(x, s, k);
    } else {
        rule = kRuleZero;
        a = 0;
    }
    x.w.eval_rule[p] = rule;
    return a;
}

}  // namespace tsucr
