// Attacker evaluation, final adjustments: a second look at weak tried moves,
// raises for race outs, enclosure gaps, second-line blocks, edge cuts,
// escape points and escape-area blocks, the cut bonus, and last the ko
// retakes and pocket fills, which override everything before them.
#include <algorithm>

#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

namespace {

// The second look's capture block; 0 when it does not apply.
int capture_block(g0_view& x, const g0_scratch& s, const g0_cand& k) {
    // Captured strings give the points D, the attacker strings standing on D give K and J, and
    // those two sets choose one of four levels.
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const b_gamt& T = *k.T;
    // Zero means the rule does not apply, and second_look then tries its next rule. Past this gate
    // the result is at least 768, so a real value cannot be mistaken for zero.
    if (!(v.touch_nolib[0] & T.captured & x.w.eval_out_adj & ~g.edge_pts)) return 0;
    mask D = 0;
    for (int r : points(v.reps & T.captured)) {
        const b_gamt* c = x.str(r);
        // A captured string is left out only when one of its stones lies in all three masks and
        // the string has no liberty in shared_libs[1].
        if (c && (!(c->string & v.atari & x.C63().me_pts2 & v.marked_adj) || (c->libs & v.shared_libs[1])))
            D |= c->adjacent;
    }
    mask K = 0, J = 0, seen = 0;
    for (int q : points(D & x.att & ~v.enc_wall)) {
        const b_gamt* st = x.str(q);
        if (!st || has(seen, q)) continue;
        seen |= st->string;
        // A string can feed both sets: K takes the neighbours of strings with at most two
        // liberties, J those of strings with no liberty inside enc_area.
        if (st->nlib <= 2) K |= st->adjacent;
        if (!(st->libs & v.enc_area)) J |= st->adjacent;
    }
    const mask sk = v.shared_libs[0] & v.enc_area & K;
    int val;
    if ((sk & ~v.cnn_cand[0]) || (sk & x.C63().bad_moves) || (v.touch_nolib[0] & J & ~(T.captured | v.atari)) ||
        (T.nlib > 1 && (x.g.adj(k.p) & x.def & J & ~T.captured)))
        val = 1360;
    else if (k.nz > 2 || (J & T.captured & ~x.C63().me_pts2) || (x.g.adj(k.p) & v.empty & s.parts.adj_union))
        val = T.nlib == 1 ? 768 : 1296;
    else val = 1024;
    // Each captured stone adds 2, so three stones on the middle branch with T.nlib == 1 give 768 +
    // 6 = 774.
    return 2 * cnt(T.captured) + val;
}

// The second look's last levels: the remaining wall and liberty moves.
int wall_levels(g0_view& x, const g0_cand& k, int& work) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p;
    // Each path in this block returns, so the rules further down see only points with no x.def
    // neighbour. Just one neighbouring string is examined, the one low picks, even when p touches
    // several.
    if (const mask dn = x.g.adj(p) & x.def) {
        const b_gamt* st = x.str(low(dn));
        const mask Y = st ? st->adjacent & v.touch_nolib[1] & ~v.enc_wall : 0;
        if (st && !(st->adjacent & v.open_area) && Y) {
            const b_gamt* y = x.str(low(Y));
            return y && (v.shared_libs[0] & y->adjacent) ? 768 : 520;
        }
        if (has(w.eval_trap_libs, p)) return 640;
        if (has(C.enc_wall & v.shared_libs[1], p) && (x.g.diag(p) & v.open_area & v.shared_libs[1] & ~v.cnn_cand[1]))
            return 576;
        if (has(C.enc_wall, p) && T.nstone == 1 && (v.open_edge & x.C63().tgt_zone & ~C.tgt_zone)) return 544;
        if (has(v.shared_libs[0] & C.enc_wall, p)) return has(v.shared_libs[1], p) ? 544 : 528;
        if (x.att & v.atari & C.enc_wall) return 544;
        if (k.nz > 1 && has(C.enc_wall, p)) return 528;
        if (has(v.marked_libs, p)) return 520;
        if (has(v.kos_def, p)) return 514;
        return T.nlib == 1 ? 512 : 518;
    }
    if (has(v.shared_libs[0] & C.enc_wall, p)) {
        const mask es = C.enc_wall & v.stone[0] & ~v.enc_wall;
        const b_gamt* se = es ? x.str(low(es)) : nullptr;
        if (!se) return 516;
        const mask G = w.eval_open & se->ring2;
        if (const mask H = G & v.touch_nolib[1] & ~v.outside_areas) {
            const b_gamt* h = x.str(low(H));
            return h && (h->adjacent & se->adjacent & v.atari) ? 560 : 528;
        }
        const mask I = G & v.shared_libs[1] & ~v.outside_areas;
        if (!I) return 516;
        const int i = low(I);
        // i was picked with outside_areas removed, but this comparison keeps them. So 800 follows
        // when the ring holds a second open shared liberty, or one lying in outside_areas.
        if (bit(i) != (se->ring2 & v.shared_libs[1] & w.eval_open)) return 800;
        if (!has(v.cnn_cand[1], i) && (x.g.adj(i) & v.stone[0] & w.eval_zone[p] & w.eval_open))
            return (x.g.adj(p) & v.empty & ~v.enc_gaps) ? 800 : 768;
        return 528;
    }
    if (!has(v.marked_libs, p)) return 512;
    if (const mask sl1 = x.g.adj(p) & v.shared_libs[1]) {
        const int i = low(sl1);
        if ((x.C63().eyes_def & x.g.diag(i)) && within(x.g.adj(i), C.lib2 | k.P)) {
            // The flag reaches beyond this value: line2_block treats a diagonal ob_mask point as a
            // veto only while work is 0, so this branch lifts that veto.
            work = 1;
            return 768;
        }
    }
    if (!(x.g.adj(p) & v.tmask_fixed) && ((x.cp.excluded | v.ladder_strings2) & v.empty & x.g.adj(p))) return 524;
    if (x.g.adj(p) & v.shared_libs[1]) return 522;
    if (C.shared_libs & v.ladder_strings2 & x.g.adj(p)) return 522;
    return 514;
}

// Step 2: the value of the second look.
int second_look(g0_view& x, const g0_scratch& s, const g0_cand& k, int& work) {
    // The rules are tried in order and the first match returns, so a low value near the top, such
    // as 128 or 256, hides higher ones below. Moving a rule changes the result for candidates that
    // meet both rules concerned.
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const candval_t& C63 = x.C63();
    const int p = k.p;
    const mask P = k.P;
    if (k.nz <= 1 && has(C63.enc_extra, p)) return 128;
    if (k.lad != 0 && within(v.tmask & T.empty & x.cp.excluded, C.tgt_zone)) {
        if (T.ncapt == 0) return 256;
        const bool wall_open = v.open_area & C.enc_wall & ~g.edge_pts;
        if (wall_open) return (v.open_area & C.enc_links & g.edge_pts) ? 1280 : 896;
        return (T.captured & v.touch_nolib[0] & w.eval_out_adj & ~g.edge_pts) ? 640 : 496;
    }
    if (T.string & s.dead_att & ~C.enc_wall) return 512;
    if (has(v.shared_libs[0], p) && (T.string & w.eval_outside) && (T.string & ~k.O)) return 256;
    if (has(w.eval_twin_hits, p)) return 384;
    if (v.tmask & v.esc_area & ~C.tgt_zone) return 1408;
    if (has(s.short_libs, p) && (x.g.adj(p) & s.short_strs & C.me_pts2)) return 1392;
    if (has(w.eval_fill_pts & ~s.paired_straight, p)) return 1376;
    if (const int cb = capture_block(x, s, k)) return cb;
    // A and B each join two vetoes, and failing either gives 1344. A fails for a second-line
    // single shared point outside cnn_cand with no attacker edge stone on its diagonal, or for a
    // single shared bad move off C.enc_wall while T.adjacent also holds a bad move.
    const bool A = (!has(g.line2_pts & v.single_shared[0] & ~v.cnn_cand[0], p) || (x.att & x.g.diag(p) & g.edge_pts)) &&
                   (!has(v.single_shared[0] & C63.bad_moves & ~C.enc_wall, p) || !(C63.bad_moves & T.adjacent));
    // B fails when an open string with three or more liberties plays a straight point off the edge
    // beside x.def. Off the first line it also fails when p touches both an attacker stone in
    // atari and an open lib2 one that is not, unless T's stones in C.enc_wall are all in
    // v.enc_wall too.
    const bool B = (!(x.att & v.open_area & T.string) || T.nlib < 3 || !has(w.eval_straight & ~g.edge_pts, p) ||
                    !(x.g.adj(p) & x.def)) &&
                   (x.first_line(p) || within(T.string & C.enc_wall, v.enc_wall) || !(x.att & v.atari & x.g.adj(p)) ||
                    !((v.lib2 & ~v.atari) & x.att & v.open_area & x.g.adj(p)));
    if (!A || !B) return 1344;
    if (!x.first_line(p) && has(C63.bad_moves, p) && (x.g.adj(p) & v.lib2 & ~v.enc_wall)) return 1328;
    if (g.line2_pts & v.single_shared[0] & (C.cnn | P) & g.class1_pts & ~v.cnn[0]) return x.line2(p) ? 1312 : 1304;
    if (has(g.line2_pts & g.class1_pts, p) && (x.g.adj(p) & v.esc_border & g.line2_pts)) return 1296;
    if (const mask R = C.ladder_strs & v.touch_nolib[0] & ~g.edge_pts; (C.ladder_strs & w.eval_out_adj) && R) {
        // Counts the points of R that have a diagonal touch_nolib[0] neighbour outside R, not
        // counting x.def stones in atari as neighbours. Zero keeps the base at 768; a single one
        // lifts it to 1152 or more.
        int count = 0;
        for (int q : points(R))
            if (x.g.diag(q) & v.touch_nolib[0] & ~((x.def & v.atari) | R)) ++count;
        const int base = count == 0 ? 768 : has(C.enc_wall, p) ? 1280 : (T.empty & x.g.adj(p)) ? 1264 : 1152;
        return base + 2 * cnt(T.captured) + cnt(v.stone[1] & C.ladder_strs & ~T.captured);
    }
    if (has(w.eval_straight & w.eval_out_adj & g.edge_pts, p) && (x.g.adj(p) & v.empty & g.line2_pts) &&
        (x.def & x.g.diag(p)))
        return 1152;
    const mask around = x.g.diag(p) | x.g.adj(p);
    if (x.pid(p) == 17 && has(v.shared_libs[0], p) && !(x.att & g.edge_pts & around))
        return (x.def & around) ? 1152 : 896;
    if ((C.enc_wall & x.att & v.open_area) && T.nlib > 2 && (has(C.enc_wall | v.shared_libs[0], p) || T.ncapt > 0)) {
        // c is added to each level of this block. Six open points outside C.tgt_zone can give 6 +
        // 1152 = 1158 through the c > 5 test; three with a capture, when neither 1152 test nor the
        // marked_libs test matches, give 3 + 1024 = 1027.
        const int c = cnt(v.open_area & ~C.tgt_zone);
        const mask W1 = C.enc_wall & ~(v.enc_wall | P | C.group);
        if (!(T.ncapt > 0 || !W1 || (W1 & ~x.e.node.saved_marked))) return c + 768;
        if (c > 5 || has(w.eval_straight & ~(g.edge_pts | v.cnn_cand[0]), p)) return c + 1152;
        if ((T.string & v.open_area) && !has(g.edge_pts | v.shared_libs[0], p) &&
            (x.g.adj(p) & v.marked_libs & C.shared_libs & ~v.shared_libs[0]))
            return (x.def & ~v.atari & x.g.diag(p)) ? c + 1152 : c + 1024;
        if (T.ncapt > 0) return c + 1024;
        return has(C63.eyes_att, p) ? c + 896 : c + 1008;
    }
    if (k.n_weak >= 4) return k.n_weak + 1024;
    if (C.enc_wall & s.weak_out_strs) return 1024;
    const bool ladder_out = (C.ladder_strs & w.eval_out_adj) && T.nlib > 1;
    // When k.n_cap is 0, or T has no open wall stone besides P, only ladder_out counts. Otherwise
    // a shared liberty next to T in the open area is enough as well.
    if (has(v.si_marks, p) || ((k.n_cap == 0 || within(T.string & C.enc_wall & v.open_area, P))
                                   ? ladder_out
                                   : ((C.shared_libs & T.adjacent & v.open_area) || ladder_out)))
        return 896;
    if ((T.string & w.eval_outer_stones) && (C.enc_extra & T.adjacent & ~C63.enc_extra)) return 832;
    if ((C.group_libs & s.bigpart_nbrs & C.shared_libs & ~v.marked_libs) ||
        has(w.eval_out_adj & v.single_shared[0] & ~C63.eyes_att, p) ||
        (has(v.enc_links, p) && (T.string & v.enc_cuts)) || (k.nz > 2 && has(C.enc_wall, p)) || w.eval_bonus[p] > 4)
        return 768;
    // The d > 0 test below must stay ahead of the move_seq lookup, because at depth 0 the index d
    // - 1 would fall before the array.
    const int d = x.e.line.depth;
    if (((v.ladder_strings2 & C.tgt_zone & x.g.adj(p) & v.empty) &&
         (x.g.adj(p) & v.empty & ~(C.tgt_zone | v.tmask_fixed))) ||
        (d > 0 && has(v.shared_libs[0], p) && x.e.line.move_seq[d - 1] < 0 && (T.libs & v.kos_att & ~v.marked_libs)))
        return 640;
    if ((has(C.enc_wall & ~g.edge_pts, p) && k.nz > 1 && (x.g.adj(p) & x.def)) ||
        (has(C.enc_wall & g.line2_pts, p) && (v.shared_libs[1] & g.edge_pts & x.g.adj(p))) ||
        has(v.shared_libs[1] & C.enc_wall & g.edge_pts, p) || cnt(C.enc_wall & ~v.enc_wall) > 3)
        return 640;
    // Nothing above matched, so wall_levels supplies a value between 512 and 800 and may set work
    // for line2_block.
    return wall_levels(x, k, work);
}

// Step 3: the race outs; false when the adjustment goes straight to step 5.
bool race_outs(g0_view& x, const g0_scratch& s, const g0_cand& k, int& a) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const btlchkargs_t& rb = s.race;
    const b_gamt& T = *k.T;
    const int p = k.p, n_out = k.n_out;
    // A larger btl_size lowers this value: with n_out 2 and btl_size 5 it is 2 - 5 + 1856 = 1853.
    // It is used only while a is below n_out + 1856.
    const int race_size = n_out - k.C->btl_size + 1856;
    bool outside = true;
    if (has(rb.out_pts & rb.out_pts2, p)) {
        outside = false;
        if ((T.string & k.C->group) || has(w.eval_open, p)) {
            if (has(s.big_flood, p) && s.best_centre >= 0 && s.centre_score[p] == 0) {
                ++a;
            } else if (a < n_out + 1856 && has(rb.out_libs, p)) {
                a = race_size;
            } else if (a < n_out + 1920) {
                const mask Zs =
                    v.touch_nolib[1] & v.marked_ring2 & v.open_area & v.ladder_strings & w.eval_zone[p] & ~x.g.edge_pts;
                const b_gamt* z = Zs ? x.str(low(Zs)) : nullptr;
                if (has(k.O, p) || (v.marked & x.g.diag(p)) || (z && (z->adjacent & T.captured))) a = n_out + 1920;
            }
        } else if (w.eval_zone[p] & w.eval_open & ~(w.eval_zone[kCurrent] | x.g.edge_pts)) {
            if (a < n_out + 1856 && has(rb.out_libs, p)) a = race_size;
            else a = std::max(a, n_out + 1920);
        } else {
            outside = true;
        }
    }
    if (!outside) return true;
    if (a < n_out + 1664 && has(rb.out_pts, p) && has(k.O & ~v.kos_att, p)) {
        a = n_out + 1664;
        return true;
    }
    // This is the single false return. Step 4 asks for a value of at most 1535, so a candidate
    // above 1663 could not have gained from it.
    if (a > 1663) return false;
    if (has(rb.out_pts & w.eval_open & ~v.kos_att, p) && !(w.eval_outside & x.g.adj(p))) ++a;
    return true;
}

// Step 5: the si marks, or the line-2 block rule.
void line2_block(g0_view& x, const g0_scratch& s, const g0_cand& k, int work, mask Gp, int& a) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const candval_t& C = *k.C;
    const int p = k.p;
    // While si_marks2 holds any point, the line-2 rule is off for unmarked candidates too. A
    // marked p with ten region points outside C.tgt_zone gets 1536 + 10 = 1546.
    if (v.si_marks2) {
        if (a <= 1535 && has(v.si_marks2 & ~x.w.eval_twin_hits, p)) a = 1536 + cnt(g.region_mask & ~C.tgt_zone);
        return;
    }
    const mask ap = x.g.adj(p), dp = x.g.diag(p);
    if (a > 1791 || k.T->nstone <= 1 || (ap & g.edge_pts & v.enc_area) || !has(Gp & C.ob_pts2 & g.line2_pts, p) ||
        !(g.edge_pts & dp & x.w.eval_open))
        return;
    if (!(ap & C.ob_pts & x.def) || (g.edge_pts & dp & x.att) || !(g.line2_pts & ap & ~x.att) ||
        (x.pid(p) != 17 && (g.line2_pts & ap & x.att)) || ((dp & x.C63().ob_mask) && work == 0) ||
        !(ap & g.edge_pts & v.empty) || (ap & g.line2_pts & ~v.tmask_open))
        return;
    if (within(g.edge_pts & dp, x.def | v.open_area) || (x.pid(p) == 17 && !(ap & g.edge_pts & x.att)) ||
        (has(s.edge_cut_moves, p) && ((ap | dp) & (g.edge_pts | g.line2_pts) & x.def)))
        a = k.n_out + 1792;
}

}  // namespace

// The steps share the running value a, and each limit tests what the earlier steps left behind, so
// their order matters. The ko and pocket steps come last because they assign small values
// outright, 64, 4, 2 or 1, which a later raise would undo. The result is at least 1.
int g0_final(g0_view& x, g0_scratch& s, const g0_cand& k, int a) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const eval_work_t& w = x.w;
    const b_gamt& T = *k.T;
    const candval_t& C = *k.C;
    const int p = k.p, n_out = k.n_out;
    const mask P = k.P;
    // The work flag: the comparison's flags word, else 0.
    int work = x.w.eval_rule[p] == kRuleCompare ? k.flags : 0;

    // 1, 2. Second look.
    if (has(v.tried, p) && !has(w.eval_marks | w.eval_aside, p) && a <= 1535 && (a == 0 || n_out != 0)) {
        // A candidate with n_out 0 gets the second look only when its value is still 0; with n_out
        // nonzero, values up to 1535 qualify.
        int b = second_look(x, s, k, work);
        if (has(v.shared_libs[0] & C.group, p) && (T.adjacent & w.eval_twin_hits)) b += 64;
        if (has(g.class1_pts | g.class2_pts | g.class3_pts, p) && ((x.g.adj(p) | x.g.diag(p)) & v.esc_area)) b += 64;
        // The second look can raise a but not lower it. With b at 1152 + 64 = 1216 and k.lad 100,
        // a value of 900 becomes 1116 and one of 1300 stays.
        a = std::max(a, b - k.lad);
        if (k.lad == 0 && has(s.screened & ~w.eval_twin_hits, p) && within(w.eval_outside, k.O) &&
            w.eval_counts[p] < w.eval_counts[kCurrent])
            a += 8;
    }
    // 3, 4.
    if (race_outs(x, s, k, a)) {
        if (a <= 1535 && has(v.enc_gaps & v.tmask_open & ~s.conn_union, p) && !(x.g.diag(p) & ~(x.def | C.atari)))
            a = 1536;
    }
    // 5, 6, 7, 8.
    const mask Gp = ~(s.race.out_strs | s.race.race_str2 | w.eval_aside | w.eval_twin_hits);
    line2_block(x, s, k, work, Gp, a);
    // The bonus is added after line2_block and before the edge cuts, so it can carry a past 1791
    // and keep the cut rules from touching it.
    a += w.eval_bonus[p];
    // A cut reply is tested first and ignores Gp. A cut move must be in Gp, and without an open
    // ladder_strings2 neighbour it is only lifted to at least 1312.
    if (a <= 1791 && has(s.edge_cut_replies, p)) a = n_out + 1792;
    else if (a <= 1791 && has(s.edge_cut_moves & Gp, p))
        a = (v.ladder_strings2 & x.g.adj(p) & w.eval_open) ? n_out + 1792 : std::max(a, 1312);
    if (a <= 1407 && has(g.class3_pts & g.line2_pts, p) && (x.def & x.g.adj(p) & g.class2_pts & ~v.lib2)) a = 1408;
    // 9. Escape points.
    const int m = n_out + 2560;
    if (a < m) {
        if (has(v.esc_pts, p)) a = m + cnt(C.group & ~(P | v.marked));
        else if (!has(v.kos_att | v.kos_def, p) &&
                 (w.eval_zone[p] & v.esc_pts & ~(C.atari | w.eval_zone[kCurrent] | P)))
            a = m;
    }
    // 10. Escape area.
    const mask around = x.g.adj(p) | x.g.diag(p);
    if (v.esc_area && a <= 2047 && (has(w.eval_esc_adj, p) || (x.g.adj(p) & v.empty & w.eval_esc_adj)) &&
        has(C.enc_wall & g.edge_pts & ~(w.eval_marks | w.eval_twin_hits), p)) {
        // Being next to or diagonal from s.last decides between a flat 2048 and the milder floor
        // of n_out + 1408.
        const bool near_last = has(around, s.last);
        if (has((g.class1_pts | g.class2_pts) & ~v.tmask_fixed, p) && (g.class1_pts & v.empty & ~v.cnn_cand[0])) {
            if (x.att & v.lib2 & x.g.diag(p)) a = near_last ? 2048 : std::max(a, n_out + 1408);
            else a = std::max(a, 1008);
        } else if ((v.esc_area & ~v.atari & around) && (x.def & ~(v.esc_area | v.atari) & around)) {
            if (x.att & v.lib2 & g.line2_pts & T.string) a = near_last ? 2048 : std::max(a, n_out + 1408);
            else a = std::max(a, 1008);
        }
    }
    // 11.
    if (a <= 1535 && x.e.stack.gamt_cur->nstone == 0 && has(v.esc_ext & C.enc_wall, p)) a = 1536;
    // 12. Ko corrections.
    if (k.n_cap <= 1 && has(v.kos_def, p)) {
        bool settled = false;
        if (!(x.att & x.g.diag(p) & v.atari & ~C.atari)) {
            const mask X = C.atari & x.g.adj(p) & T.stones[1];
            const b_gamt* xs = X ? x.trial_str(p, low(X)) : nullptr;
            // The move counts as a retake when no stones[1] neighbour is in C.atari, or when the
            // trial string found there also touches a C.atari stone other than P. A null trial
            // string fails the test.
            const bool retake = !X || (xs && (xs->adjacent & C.atari & ~P));
            if (n_out == 0 && retake && has(w.eval_open, p)) {
                a = X ? 64 : 4;
                settled = true;
            }
        }
        // The other ko case is a ceiling: 1536 comes down to 513, while 400 is left alone.
        if (!settled && a > 513 && n_out <= 1 && (k.O & x.g.adj(p)) && (v.kos_att & ~k.O)) a = 513;
    }
    // 13. Pocket rule.
    if (has(x.C63().enc_extra, p) && !(C.enc_extra & x.g.adj(p))) a = has(v.shared_libs[0], p) ? 2 : 1;
    return std::max(a, 1);
}

}  // namespace tsucr
