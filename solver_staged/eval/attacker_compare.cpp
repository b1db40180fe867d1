// Attacker evaluation, comparison rating: a candidate with weak attacker
// stones set against every candidate whose outside mask covers them (or
// whose weak stones its own mask covers); the outcomes choose a level.
#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

namespace {

// Either yield gives flags 0x14, and the 0x10 in it ends the comparison loop in g0_compare. kHold
// gives 4, so p goes on to the next candidate unless the outside_marks1 test there adds 0x10.
enum verdict { kHold, kYield, kYieldQuiet };

// What one comparison reads of p and q.
struct pair_view {
    // The view holds references and plain masks, so it must not outlive the candidate data behind
    // them. g0_compare builds a new one for each q that reaches judge. P and Q are the single bits
    // of p and q, which lets them join mask expressions directly.
    g0_view& x;
    g0_scratch& s;
    const g0_cand& k;
    int p, q;
    mask P, Q, Wp, Wq, Op, Oq;
    const candval_t &C, &Cq;
    const b_gamt &T, &Tq;
    mask wsn;  // weak-string neighbours of p

    // Computed on demand from candidate y's own values, so the same formula serves p and q.
    // g0_compare repeats it for Lp when it picks the level, and the two must stay in step.
    mask L(int y) const { return (x.v.stone[1] & x.C(y).ladder_strs) | (x.C(y).me_pts2 & ~x.v.lib2); }
    // Takes away the points that C63 already has in me_pts2, leaving what is particular to y.
    // L1(y) is therefore a subset of L(y) and can be empty when L(y) is not.
    mask L1(int y) const { return L(y) & ~x.C63().me_pts2; }
};

// Step 2.6: the closing test and the last tests.
verdict closing(const pair_view& c) {
    g0_view& x = c.x;
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const candval_t &C = c.C, &Cq = c.Cq;
    const b_gamt &T = c.T, &Tq = c.Tq;
    const int p = c.p, q = c.q;
    const mask Lp = c.L(p), Lq = c.L(q), L1p = c.L1(p), L1q = c.L1(q);
    // Each clause pairs a sign against p with the circumstances that excuse it, so a clause passes
    // when the sign is absent or an excuse applies. For example, the clause on Tq.nlib passes at
    // once when q's string has one liberty, whatever L1p holds.
    const bool ok =
        (!(T.string & c.Op) || (T.string & C.enc_wall) ||
         within(v.atari & v.touch_nolib[0] & C.atari & Tq.captured, C.me_best[0].points)) &&
        (!x.first_line(p) || w.eval_nout[q] < c.k.nz || !(L1q & Lp & x.g.adj(p) & g.line2_pts & x.g.adj(q)) ||
         !(x.g.adj(q) & v.empty & ~v.enc_wall)) &&
        (Tq.nlib < 2 || !L1p || c.k.nz >= w.eval_nout[q] || L1q != L1p || (x.def & x.g.adj(p) & ~(x.g.adj(q) | L1p))) &&
        (!has(x.C63().eyes_att, p) || has(x.C63().eyes_att, q) || (C.enc_wall & ~(Cq.enc_wall | c.P))) &&
        (!(C.enc_links & v.stone[0] & v.enc_cuts & C.lib2) || !has(Cq.enc_links & ~Cq.lib2, q)) &&
        (((x.att & C.enc_wall & ~Cq.enc_wall) | (c.P & v.shared_libs[0] & ~v.cnn_cand[0])) ||
         within(C.shared_libs & c.Op & w.eval_out_adj, C.cnn_cand) ||
         (Cq.shared_libs & c.Oq & w.eval_out_adj & ~Cq.cnn_cand)) &&
        (within(C.cnn_cand & w.eval_fill_pts & c.Op, C.eyes_att | Cq.shared_libs) ||
         (Cq.cnn_cand & w.eval_fill_pts & c.Op & ~(C.shared_libs | Cq.eyes_att)));
    if (!ok) return kYield;
    // This branch settles the pair: each path inside returns, so the adjacency tests further down
    // see just the pairs that fail this condition.
    if ((L1q & v.lib2 & v.touch_nolib[0]) && (has(Cq.enc_wall, q) || !has(g.corner_pts, q))) {
        const mask Y = L1p & (v.touch_nolib[0] | w.outside_set1[p]);
        const bool inner = ((x.g.adj(p) & Y) || has(g.corner_pts, q) || Tq.ncapt == 0) &&
                           (within(Cq.atari & L1q, v.atari) || (C.atari & L1p & ~v.atari)) &&
                           (Y || !(L1q & x.g.diag(p) & v.atari));
        if (!inner) return kYield;
        // Having passed inner, p holds on a wall point of its own inside Op or on an Lp point next
        // to it. Failing both, q's side decides: an Lq point beside q makes p yield.
        if ((x.att & C.enc_wall & c.Op & ~(C.lib2 | Cq.enc_wall)) || (x.g.adj(p) & Lp)) return kHold;
        return (Lq & x.g.adj(q)) ? kYield : kHold;
    }
    // The pair is left out here, and so yields, when q touches p, T.adjacent misses enc_area, no
    // L1q point touches p, and q has a neighbouring L1q point outside atari.
    if (!has(x.g.adj(p), q) || (T.adjacent & v.enc_area) || (x.g.adj(p) & L1q) || within(x.g.adj(q) & L1q, v.atari)) {
        const bool go_on =
            (has(C.group, p) || (x.g.adj(p) & T.empty) ||
             !has(c.wsn & C.shared_libs & v.shared_libs[0] & ~C.eyes_att, q)) &&
            (Lp || (c.Wp & ~Cq.group) || (C.enc_wall & (c.P | c.Wp))) &&
            (!(C.bad_moves & c.wsn & v.shared_libs[0]) || (c.wsn & Cq.shared_libs & ~Cq.cnn)) &&
            (!has(g.line2_pts & g.class1_pts, p) || !(has(g.line2_pts & v.shared_libs[0], q) ||
                                                      (has(x.g.adj(p), q) && has(g.line2_pts & ~g.class2_pts, q)))) &&
            (!(T.adjacent & g.class1_pts) || !x.first_line(p) ||
             !has(g.line2_pts & v.shared_libs[0] & ~g.class1_pts, q) || !(Tq.adjacent & g.class1_pts));
        if (!go_on) return kYield;
        // With L1p empty, p must be in C.ob_pts to go on. It then holds if it is a shared liberty
        // beside a defender stone outside atari; otherwise the same kind of stone beside q tips
        // the result to a yield.
        if (!L1p && has(c.wsn & C.cnn_cand & v.shared_libs[0] & ~v.cnn_cand[0], q)) {
            if (!has(C.ob_pts2, p)) return kYield;
            if (has(v.shared_libs[0], p) && (x.def & ~v.atari & x.g.adj(p))) return kHold;
            return (x.def & ~v.atari & x.g.adj(q)) ? kYield : kHold;
        }
        const mask os3p = w.outside_set3[p], os3q = w.outside_set3[q];
        // The outside_set3 half fails when p's set has weak stones that q's lacks while q's set
        // adds none of its own. A difference in both directions therefore still passes.
        if ((!(x.first_line(p) && has(g.class1_pts, p)) || !has(g.line2_pts & g.class1_pts, q)) &&
            (within(c.Wp & os3p, os3q) || (c.Wp & os3q & ~os3p))) {
            if (T.ncapt > 0 || w.eval_counts[q] >= w.eval_counts[p] || (C.enc_wall & ~(Cq.enc_wall | c.P)) ||
                has(C.eyes_att, q))
                return kHold;
            return x.first_line(p) ? kYield : kHold;
        }
        return kYield;
    }
    return kYield;
}

// Step 2.5: the tests of a comparable pair, first match.
verdict judge(const pair_view& c, int& base) {
    g0_view& x = c.x;
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const g0_scratch& s = c.s;
    const candval_t &C = c.C, &Cq = c.Cq;
    const b_gamt &T = c.T, &Tq = c.Tq;
    const int p = c.p, q = c.q;
    const mask Wp = c.Wp, Op = c.Op, Oq = c.Oq, P = c.P, Q = c.Q;
    const mask M1 = v.si_marks2 | s.edge_cut_moves;
    const mask Lp = c.L(p), Lq = c.L(q), L1p = c.L1(p), L1q = c.L1(q);
    if ((x.g.adj(p) & T.empty & g.corner_pts & C.me_best[0].points) &&
        !((C.shared_libs | T.string) & g.line2_pts & x.g.adj(p)) && !(x.g.diag(p) & v.shared_libs[1] & g.edge_pts)) {
        // base belongs to g0_compare and carries over between pairs, so each q that matches here
        // adds one more point to p's final value.
        ++base;
        return kHold;
    }
    if (has(Cq.tgt_zone, p) && !has(C.tgt_zone, q)) return kHold;
    if (!has(Cq.tgt_zone, p) && has(C.tgt_zone, q)) return kYield;
    if (Tq.ncapt == 0 && has(M1, p) && !has(M1, q)) return kHold;
    if (T.ncapt == 0 && !has(M1, p) && has(M1, q)) return kYield;
    const mask twin = w.eval_twin_hits;
    // Here having the property counts against p: a twin hit on p alone yields, one on q alone
    // holds. g0_compare sets p's bit before its loop so that this test can see it.
    if (has(twin, p) && !has(twin, q)) return kYield;
    if (has(twin, q) && !has(twin, p)) return kHold;
    if ((Wp & ~C.enc_area) && T.nlib <= 2 && within(Wp, Cq.enc_area) && (T.libs & ~(C.cnn_cand | w.eval_outside)))
        return kYield;
    if (within(Wp, C.enc_area) && (Wp & ~Cq.enc_area)) return kHold;
    if (!(Op & ~Oq & v.empty) && within(Wp, Cq.enc_area) && within(Wp & C.enc_wall, Cq.enc_wall) &&
        (Wp & Cq.enc_wall & ~(C.enc_wall | g.edge_pts)))
        return kYield;
    if (has(s.ko_gap, p) && !has(s.ko_gap, q)) return kYield;
    if (has(s.ko_gap, q) && !has(s.ko_gap, p)) return kHold;
    if ((x.cp.goal_side != 0 && has(v.kos_def, q)) ||
        (!x.first_line(q) && has(x.g.diag(q) & g.line2_pts, p) && (x.def & x.g.adj(p) & g.line2_pts & ~x.g.adj(q))) ||
        (s.dead_att & Tq.string))
        return kHold;
    if (has(w.eval_off_edge, p) && !has(w.eval_off_edge, q)) return kYield;
    if (has(w.eval_off_edge, q) && !has(w.eval_off_edge, p)) return kHold;
    if (((Wp & ~C.ob_pts2) && within(Wp, Cq.ob_pts2) && !has(T.adjacent, q)) ||
        (has(C.ob_pts, p) && !(Cq.ob_pts & (x.g.adj(p) | Lp | x.g.diag(p) | P))))
        return kYield;
    // A point of ob_pts counts if it lies outside the candidate's own stones[1], its outside mask
    // and the rival's ob_pts. p yields when it has such a point and q has neither one of its own
    // nor an ob_pts point on Lp or P; the next test is the reverse case.
    if ((C.ob_pts & ~(T.stones[1] | Op | Cq.ob_pts)) && !(Cq.ob_pts & (~(Tq.stones[1] | Oq | C.ob_pts) | Lp | P)))
        return kYield;
    if (within(C.ob_pts, T.stones[1] | Op | Cq.ob_pts) && (Cq.ob_pts & ~(Tq.stones[1] | Oq | C.ob_pts)) &&
        !(C.ob_pts & (Q | Lq)))
        return kHold;
    const mask tn1 = v.touch_nolib[0] & g.class1_pts;
    // When each side has a tn1 point the other lacks, p holds, because this test runs before its
    // mirror.
    if (L1p & ~L1q & tn1) return kHold;
    if (L1q & ~L1p & tn1) return kYield;
    if ((within(Wp, C.group) && (Wp & ~Cq.enc_wall)) ||
        (has(v.single_shared[0] & ~twin, p) && (x.def & ~v.lib2 & x.g.adj(p)) && within(L1q, C.atari | L1p)) ||
        ((x.g.adj(p) & w.outside_set1[p] & L1p) && !(x.g.adj(q) & w.outside_set1[q] & L1q)))
        return kHold;
    if (((L1q & Lp) && within(L1p, L1q) && (L1q & ~(s.cut_region[p] | L1p | g.edge_pts))) ||
        ((Tq.captured & v.touch_nolib[0] & ~(x.C63().me_pts2 | g.edge_pts)) && !(T.captured & v.touch_nolib[0])))
        return kYield;
    if (L1q && !has(v.shared_libs[0], p) && !(x.g.adj(p) & T.libs) && (Tq.libs & x.g.adj(q))) return kYieldQuiet;
    if ((L1p && !has(v.shared_libs[0], q) && (x.g.adj(p) & T.libs) && !(Tq.libs & x.g.adj(q))) ||
        (T.captured & v.touch_nolib[0]))
        return kHold;
    return closing(c);
}

}  // namespace

int g0_compare(g0_view& x, g0_scratch& s, g0_cand& k) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    const mask Wp = k.weak_p, Op = k.O;

    // 1. Preparation.
    int base = 1, wcount = 0;
    mask wsn = 0, strong = 0, other = 0;
    // Sorts the strings of side 0 by where they lie. Those meeting Wp feed wsn, wcount and, with
    // three or more liberties, strong; those meeting neither Wp nor Op feed other. A string in Op
    // but not in Wp adds nothing.
    for (int i = v.side_count[0] - 1; i >= 0; --i) {
        const int r = x.e.node.side_lists[0][i];
        const b_gamt* st = x.str(r);
        if (!st) continue;
        if (st->string & Wp) {
            // A weak string short of liberties lowers the base by its size: one such string of two
            // stones takes base from 1 to -1.
            if (st->nlib <= 2 && (C.shared_libs & st->libs & (~C.cnn_cand | x.C(r).ladder_pts))) base -= st->nstone;
            wsn |= st->adjacent;
            if (st->nlib >= 3) strong |= st->string;
            ++wcount;
        } else if (!(st->string & Op)) {
            other |= st->adjacent;
        }
    }
    // Looks for an empty point that touches both a weak string and a string beyond Op. p gets the
    // twin bit if a strong string next to that point is in C.lib2.
    for (int q : points(other & T.empty & wsn & ~C.cnn_cand))
        if (strong & x.g.adj(q) & C.lib2) w.eval_twin_hits |= bit(p);

    // 2. Comparison loop.
    int flags = 0;
    mask beaten = 0;
    const mask M2 = v.si_marks2 | s.edge_cut_replies;
    // Runs from the end of the list and stops at the first 0x10, so list order affects flags, base
    // and beaten: candidates further down are then never compared.
    for (int i = s.n - 1; i >= 0 && !(flags & 0x10); --i) {
        const int q = s.list[i];
        const mask Wq = s.weak[q], Oq = w.eval_outside_after[q];
        const b_gamt& Tq = x.T(q);
        if (q == p || !Wq || has(w.eval_aside | w.eval_marks | w.eval_corner_hits, q)) continue;
        if ((has(v.ladder_strings2, q) && Tq.ncapt == 0) || Tq.kou != 0) continue;
        // One of the two must cover the other's weak stones, otherwise the pair says nothing and
        // leaves no flag.
        if (!within(Wq, Op) && !within(Wp, Oq)) continue;
        // q does not cover p's weak stones, so by the test above p covers q's. Flag 1 records this
        // one-sided case, and past this point Wp lies inside Oq.
        if (Wp & ~Oq) {
            flags |= 1;
            continue;
        }
        if (has(M2, p) && !has(M2, q)) {
            flags |= 4;
            continue;
        }
        if (T.kou == 0 && within(Wq, Wp) && (Wp & ~(Wq | g.edge_pts)) && (Op & ~Oq & g.edge_pts)) {
            flags |= 1;
            continue;
        }
        // Flag 2 is the opposite case: q covers p but p does not cover q, or q has the wider weak
        // set and an extra edge point outside. What remains is mutual cover, which judge relies
        // on.
        if (((Wq & ~(Wp | g.edge_pts)) && within(Wp, Wq) && (Oq & ~Op & g.edge_pts)) || (Wq & ~Op)) {
            flags |= 2;
            continue;
        }
        // Records each q that gets as far as judge, whatever the verdict. The cap on n below reads
        // it.
        beaten |= bit(q);
        const pair_view c{x, s, k, p, q, bit(p), bit(q), Wp, Wq, Op, Oq, C, x.C(q), T, Tq, wsn};
        const verdict out = judge(c, base);
        flags |= out == kHold ? 4 : 0x14;
        if (out != kYieldQuiet && has(w.outside_marks1 & v.cnn[0] & v.shared_libs[0], p) && has(w.outside_marks1, q) &&
            has(v.shared_libs[0] & ~v.cnn[0], q))
            flags |= 0x10;
    }

    // 3. Flag 0x20.
    const mask E = s.parts.seed_union & Op & w.eval_open_closed & ~w.eval_outside;
    // Flag 0x20 needs an empty race mask and open area left beyond eval_open_closed and
    // eval_outside.
    if (!s.race.race && E && !(x.att & C.enc_area & ~(v.enc_area | k.P | Wp)) &&
        (v.open_area & ~(w.eval_open_closed | w.eval_outside))) {
        for (int i = 0; i < s.parts.count; ++i) {
            const open_part& pt = s.parts.parts[i];
            if (!(pt.area & E)) continue;
            if (within(Op & v.open_area, w.eval_outside | pt.area) &&
                (within(v.touch_nolib[1] & Wp, g.edge_pts) || !(w.eval_open & pt.diag)))
                flags |= 0x20;
            // Just the first part that meets E is examined, whether or not it sets the flag.
            break;
        }
    }
    k.flags = flags;

    // 4. Level n.
    const mask Lp = (v.stone[1] & C.ladder_strs) | (C.me_pts2 & ~v.lib2);
    // X needs the twin bit on p, p not a shared liberty, and Lp lacking either a touch_nolib point
    // or a point next to p.
    const bool X =
        has(w.eval_twin_hits, p) && !has(v.shared_libs[0], p) && (!(Lp & v.touch_nolib[0]) || !(Lp & x.g.adj(p)));
    // The low four bits leave out 0x10 and 0x20, so f == 2 still matches when the loop was cut
    // short. With X and flags 0x14, f is 4 and n becomes 768.
    const int f = flags & 0xf;
    int n;
    bool deduct = true, deduct_16 = true;
    // The chain takes the first match, so these low levels override the strong list even where p
    // would also qualify for it.
    if ((f == 2 && X) ||
        ((flags & (4 | 0x10)) && (C.shared_libs & v.single_shared[0] & v.cnn[0] & T.adjacent & ~C.cnn))) {
        n = 512;
    } else if (X && f == 3) {
        n = 768;
    } else if (X && (flags & 4)) {
        n = (flags & 2) ? 512 : 768;
    } else if (has(w.eval_corner_hits | w.eval_flag_pts, p)) {
        n = 768;
    } else if (wcount <= 1 && within(Wp, v.lib3) && !(w.outside_set1[p] & T.adjacent) && w.eval_counts[p] > 4 &&
               w.eval_counts[kCurrent] < w.eval_counts[p] && !(T.string & C.enc_wall) &&
               (C.cnn_cand & T.adjacent & ~C.enc_extra) && !has(v.shared_libs[0], p) &&
               !(x.def & C.ladder_strs & T.adjacent)) {
        n = 768;
        // This level is final: n stays 768 whatever the flags say, because the whole deduction
        // block is skipped.
        deduct = false;
    } else if (has(v.enc_cuts, p) && (T.string & v.small_areas)) {
        n = 1280;
    } else if ((flags & 0xb) == 2) {
        n = 1408;
    } else if (k.lad == 0 || k.n_out > 1 || has(Op & ~w.eval_outside, p)) {
        // 4.1 Strong list.
        const b_gamt* Ls = g0_view::point(s.last) ? x.str(s.last) : nullptr;
        const mask c12 = g.class1_pts | g.class2_pts;
        const mask R = v.ladder_strings & v.side_reps[0] & Wp;
        // Gives 1792 only if p captures, touches one of the listed masks or has more than two
        // liberties, and a weak stone is also in ladder_strings. Otherwise it gives 1664.
        auto capture_test = [&] {
            if (T.ncapt > 0 || has(C.enc_links | C.enc_wall | C.enc_cuts | v.shared_libs[0], p) || T.nlib > 2)
                return (Wp & v.ladder_strings) ? 1792 : 1664;
            return 1664;
        };
        if ((flags & 9) == 8) {
            n = 1664;
        } else if (flags & 0x20) {
            n = k.n_weak == 0 ? 1664 : (k.n_weak > 1 && (Wp & v.atari)) ? 1728 : 1696;
        } else if (Ls && !has(v.kos_def, p) && (c12 & ~g.edge_pts & x.g.adj(p) & Ls->string & k.cap_p)) {
            n = 2304;
        } else if (!(flags & (0x10 | 2)) && (v.esc_strings2 & Wp & v.ladder_strings)) {
            n = 2176;
        } else if ((c12 & v.atari & C.enc_wall & Wp) || (!(flags & 0x10) && has(v.si_marks2 | s.edge_cut_moves, p))) {
            n = 2048;
        } else if (has(s.race.race & ~v.ladder_strings2, p) ||
                   (k.n_out > 4 && k.n_weak != 0 && !(flags & 0x10) && (Wp & v.ladder_strings & ~g.edge_pts))) {
            n = 1920;
        } else if (x.e.line.depth > 0 && flags == 0 &&
                   (Wp & v.ladder_strings & ~(x.e.line.plies[x.e.line.depth - 1].ladder_strings | g.edge_pts))) {
            n = 1856;
            deduct_16 = false;
        } else if (one(R)) {
            n = k.n_weak == 0 && ((flags & 0x10) || k.n_out <= 4) ? capture_test() : 1824;
        } else if (R) {
            n = 1840;
        } else {
            n = ((flags & 0x10) || k.n_out < 5) && k.n_weak == 0 ? capture_test() : 1824;
        }
    } else {
        n = 768;
    }
    if (deduct) {
        // 4.2, 4.3 Deductions.
        if ((flags & 0x10) && deduct_16) n -= 128;
        else if (has(w.eval_twin_hits, p)) n -= 64;
        else if (flags & 2) n -= 32;
        // The caps follow the deductions and can undo the gap between levels: that 2176 becomes
        // 1792 if a compared candidate is in kos_att, and 1664 if the second test also holds.
        if (n > 1792 && (beaten & v.kos_att)) n = 1792;
        if ((flags & 4) && n > 1664 && k.n_weak == 0 && has(v.kos_def, p) && !(w.eval_open & x.g.diag(p) & v.empty))
            n = 1664;
    }

    // 5. Value.
    int val = n + base;
    if (has(v.shared_libs[0] & ~v.cnn_cand[0], p) && (k.nz != 0 || (x.g.adj(p) & x.def))) ++val;
    const int n_out2 = cnt(Op & g.region_mask & ~(v.stone[1] | w.eval_outside));
    val = 4 * n_out2 + val - ((v.shared_libs[0] & C.shared_libs & x.g.adj(p) & ~C.cnn_cand) ? 8 : 0);
    // The step is not linear: one weak string adds 2, two add 8 and three add 12.
    if (k.n_weak >= 2) val += 4 * k.n_weak;
    else if (k.n_weak == 1) val += 2;
    if (const mask ob3 = x.C63().ob_pts3) {
        if (within(C.tgt_zone & ob3, T.captured)) val += 4;
        else if (!(ob3 & C.ob_pts)) val += 2;
    }
    if (T.nlib > 1 && (C.enc_extra & ~x.C63().enc_extra)) val += 16;
    if (has(w.eval_fill_pts, p)) val += (x.g.adj(p) & x.def) ? 16 : 8;
    if (k.nz < 2 && !has(v.marked_libs, p)) --val;
    if (within(Wp, C.enc_wall)) ++val;
    // Each of these points costs 4 when it has no neighbour in T.stones[0] that is outside Op or
    // in C.atari, and a touch[0] stone outside C.atari sits diagonal to it.
    const mask xs = C.me_best[0].points & Op & v.single_shared[0] & (v.shared_libs2[0] | g.edge_pts) &
                    ~(w.eval_straight | C.eyes_att | k.P);
    for (int q : points(xs))
        if (!(x.g.adj(q) & T.stones[0] & ~(Op & ~C.atari)) && (v.touch[0] & x.g.diag(q) & ~C.atari)) val -= 4;
    // Rewards leaving a one-liberty string beyond the outside mask out of C.atari, provided its
    // ring2 holds both a weak stone of p and another attacker stone. An esc_strings2 stone in that
    // ring raises the gain from 1 to 17.
    for (int r : points(v.side_reps[0] & w.eval_outside & ~C.atari)) {
        const b_gamt* st = x.str(r);
        if (!st || st->nlib != 1) continue;
        if ((st->ring2 & Wp) && (st->ring2 & x.att & ~Wp)) val += (v.esc_strings2 & st->ring2) ? 17 : 1;
    }
    if ((flags & 4) && (v.ladder_strings & x.def & g.class1_pts)) {
        for (int q : points(g.line2_pts & Wp & ~(g.class1_pts | g.class2_pts))) {
            const b_gamt* st = x.str(q);
            if (!st || !(st->adjacent & g.class1_pts & ~C.atari)) continue;
            const mask Ee = g.edge_pts & x.g.diag(q) & T.empty;
            // The penalty is waived when the empty diagonal edge points include both a class1
            // point and one that is not; with one kind, or none, 8 is taken off.
            if (!((Ee & g.class1_pts) && (Ee & ~g.class1_pts))) val -= 8;
        }
    }
    // Captured stones add one each, bad moves inside Op cost 4 each, and p's own count is
    // subtracted last.
    return val + T.ncapt - 4 * cnt(C.bad_moves & Op) - w.eval_counts[p];
}

}  // namespace tsucr
