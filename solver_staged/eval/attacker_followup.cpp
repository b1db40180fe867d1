// The attacker's follow-up rating: when the open area offers nothing to
// split, a short rule list that favours replies to the last move, the
// answers of the question stages and the race found two plies earlier.
#include <algorithm>

#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

// Tells whether the stage O list may be read: the stage state is at least 5, neither reply is
// recorded and the list is not empty. gamval0a0 and rule_list ask this before using entries, and
// test the count again for entry 1.
bool stage_o_current(const environment& e) {
    const ply_record& c = e.line.cur_ply;
    return c.stage_state >= 5 && c.first_reply < 0 && c.q_reply < 0 && e.astage.stage_o_count > 0;
}

namespace {

// Step 1: the pair set of shared liberties next to the outside strings.
mask pair_set(g0_view& x) {
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    mask U0 = v.tried & v.shared_libs[0] & w.eval_out_adj & ~((v.kos_att & ~v.shared_libs2[0]) | w.eval_edge_libs);
    for (int q = limits::region_max - 1; q >= 0; --q) {
        if (!has(U0, q)) continue;
        const mask ts = x.T(q).string;
        if ((ts & w.eval_open) || !(ts & x.C63().ob_pts2)) U0 &= ~bit(q);
    }
    // Points outside eyes_att are preferred, but if that would leave nothing the whole of U0 is
    // kept.
    mask X = U0 & ~x.C63().eyes_att;
    if (!X) X = U0;
    if (cnt(X) <= 1) return X;
    const int n = std::clamp(w.outside_count, 0, limits::W);
    // The walk follows this copy while X shrinks. A point already removed as another's partner is
    // still visited, and the has(X, e) test below then skips its pairing.
    const mask start = X;
    for (int e = limits::region_max - 1; e >= 0; --e) {
        if (!has(start, e)) continue;
        const b_gamt& t = x.T(e);
        if (!((t.ring2 | t.adjacent) & x.C(e).enc_wall)) {
            X &= ~bit(e);
            continue;
        }
        if (!has(X, e) || !(X & x.g.adj(e))) continue;
        const int i = low(X & x.g.adj(e));
        if (n < 1) {
            X &= ~bit(i);
            continue;
        }
        // The outside entries settle which of the neighbours e and i stays. The first entry
        // touching e removes i; one touching only i removes e, and so does reaching the end
        // without contact. With n 2 and no contact at all, e goes at k 1.
        for (int k = 0; k < n; ++k) {
            const mask entry = w.outside_list[k] & x.att;
            if (entry & x.g.adj(e)) {
                X &= ~bit(i);
                break;
            }
            if ((entry & x.g.adj(i)) || k == n - 1) {
                X &= ~bit(e);
                break;
            }
        }
    }
    return X;
}

// Step 3: the race point a0 and its target b, -1 none.
void race_point(g0_view& x, int& a0, int& b) {
    const vald_t& v = x.v;
    const int d = x.e.line.depth;
    a0 = b = -1;
    // A race recorded two plies earlier decides alone. If either of its points no longer has a
    // string, both results stay -1 and the search below is not tried.
    if (d >= 2 && x.e.line.btl_point[d - 2] >= 0) {
        const int bp = x.e.line.btl_point[d - 2], bc = x.e.line.btl_code[d - 2];
        if (x.str(bp) && x.str(bc)) {
            a0 = bp;
            b = bc;
        }
        return;
    }
    const mask extra = x.C63().enc_extra;
    if (x.e.stack.gamt_cur->nstone != 0 || !extra) return;
    const b_gamt* big = nullptr;
    for (int i = v.side_count[0] - 1; i >= 0; --i) {
        const b_gamt* r = x.str(x.e.node.side_lists[0][i]);
        if (r && (r->adjacent & extra) && (!big || r->nstone > big->nstone)) {
            big = r;
            a0 = x.e.node.side_lists[0][i];
        }
    }
    if (!big) return;
    // fewest has no meaning until b is set, which is why the test asks b < 0 first. If no
    // neighbouring string has a liberty in enc_area, a0 is set while b stays -1.
    int fewest = 0;
    mask seen = 0;
    for (int q = limits::region_max - 1; q >= 0; --q) {
        if (!has(big->adjacent & x.def, q) || has(seen, q)) continue;
        const b_gamt* t = x.str(q);
        if (!t) continue;
        seen |= t->string;
        if ((t->libs & v.enc_area) && (b < 0 || t->nlib < fewest)) {
            b = q;
            fewest = t->nlib;
        }
    }
}

// The rule list of a candidate that is not the second reply (step 4.3).
int rule_list(g0_view& x, int p, mask X, int O, int n_empty, int U, mask caps) {
    // The first match returns. Rules after the test of O and T.nlib can rely on O being 0 and on T
    // having at least two liberties.
    const vald_t& v = x.v;
    const eval_work_t& w = x.w;
    const geometry_t& g = x.g;
    const attacker_stage_t& st = x.e.astage;
    const b_gamt& T = x.T(p);
    const candval_t& C = x.C(p);
    const mask P = bit(p);
    if (x.cp.second_reply == kPass && (T.string & st.stage_p_mask2) && (T.adjacent & T.empty & ~w.eval_outside))
        return 1536 + (stage_o_current(x.e) && st.stage_o_count > 1 ? st.stage_o_list[1].size : 0);
    if ((!has(C.enc_wall, p) && within(x.g.adj(p), T.stones[0])) || (T.string & w.eval_open & ~C.group)) return 256;
    if (has(v.kos_def & v.enc_links, p) && !(v.touch[0] & T.captured)) return 257;
    if (O != 0 || T.nlib < 2) return (w.eval_enc_adj & T.captured) ? 640 : 320 - O;
    const int wc = cnt(C.enc_wall & ~(P | v.enc_wall));
    if (P == w.eval_cut_cands) return 1536;
    if (n_empty > 1 && has(w.eval_out_adj & v.single_shared[0], p) && (v.lib2 & x.g.adj(p) & x.att)) return 1536;
    if (C.shared_libs & w.eval_out_free_adj & T.captured & C.enc_area & ~v.enc_area) return 1536;
    if (has(w.eval_fill_pts & ~w.eval_straight, p)) return (x.def & x.g.adj(p)) ? 1552 : 1536;
    const mask H = caps & g.class1_pts & v.touch_nolib[0] & ~v.atari;
    if (H) {
        const b_gamt* h = x.str(low(H));
        return (h && (v.touch_nolib[0] & v.atari & h->ring2)) ? 1408 : 1536;
    }
    if (has((w.eval_straight | v.shared_libs2[0]) & w.eval_out_adj & ~v.cnn[0], p))
        return has(x.C63().cnn_cand, p) ? 1408 : 1424;
    if (has(w.eval_trap_libs, p)) return 1408;
    if (T.nstone > 2 && T.nlib <= 2 && (v.empty & v.open_area & T.adjacent & ~(C.cnn_cand | C.eyes_att))) return 640;
    if (w.eval_out_adj & caps & v.touch[0]) {
        int a;
        if (v.ladder_strings & v.open_area & x.att & w.ladder_adj[p] & ~g.edge_pts) a = 1376;
        else if (w.ladder_adj[p] & C.enc_wall) a = 1344;
        else if (v.touch_nolib[0] & caps) a = (n_empty != 0 || (caps & ~g.edge_pts)) ? 1280 : 800;
        else if (has(v.shared_libs[0], p) ||
                 ((T.captured & x.g.adj(p)) && (v.shared_libs[0] & x.g.adj(p) & ~T.captured)))
            a = 1152;
        else a = 800;
        // Small counts break ties inside a level: 1280 with two touched points and p on the wall
        // gives 1280 + 2 + 1 = 1283.
        return a + cnt(v.touch[0] & caps) + (has(C.enc_wall, p) ? 1 : 0);
    }
    if (has(X, p)) {
        const bool def_next = x.def & x.g.adj(p);
        if (has(v.single_shared[0], p)) return def_next && has(x.C63().bad_moves, p) ? 1408 : def_next ? 1152 : 1088;
        if (has(v.shared_libs2[0], p)) return 1024;
        return (!(v.shared_libs2[0] & x.g.diag(p)) && (v.touch[0] & x.def & x.g.diag(p))) ? 832 : 640;
    }
    if (w.eval_single_pts & v.open_area & C.enc_area) return 832;
    // One new wall point gives 1 + 768 = 769, but three give 3 + 1024 = 1027, since the base
    // changes from the second point on.
    if (wc != 0) return wc == 1 ? wc + 768 : wc + 1024;
    if (const mask G = C.group & ~(P | v.marked)) return cnt(G) + 768;
    if (has(w.outside_pair_adj, p)) return has(v.cnn[0], p) ? 640 : 768;
    if (U != 0) return 576;
    return (C.group & T.string) ? 513 : 384;
}

}  // namespace

// Each listed candidate gets a base value from the first matching case, A1 to A9, which later
// steps raise or replace by class, escape, pass and race findings. The results go to cand_priority
// and ply_outside at the current depth, and the case is kept in eval_rule. pair_set and race_point
// run once before the loop because they do not depend on the candidate.
void gamval0a0(environment& e, eval_work_t& w, int last, mask follow, int count, const int* list) {
    g0_view x(e, w);
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const attacker_stage_t& st = e.astage;
    const int d = e.line.depth;
    const mask X = pair_set(x);
    if (x.cp.second_reply == kPass) {
        w.eval_marks |= st.stage_p_mask;
        w.eval_marks &= ~v.marked_libs;
    }
    int a0 = -1, b = -1;
    race_point(x, a0, b);
    const bool passed = e.stack.gamt_cur->nstone == 0;
    const bool o_ran = stage_o_current(e);

    for (int i = 0; i < count; ++i) {
        const int p = list[i];
        if (!g0_view::point(p)) continue;
        const b_gamt& T = x.T(p);
        const candval_t& C = x.C(p);
        const mask P = bit(p);
        const int n_empty = cnt(v.empty & x.g.adj(p));
        const int n_tz = cnt(v.tmask & ~C.tgt_zone);
        const int U = cnt(C.enc_area & v.open_area);
        const mask caps = v.stone[1] & C.ladder_strs;
        // O is 0 unless T holds a ladder_strings2 stone. A lone stone counts 1 if it captured
        // fewer than two, otherwise 0; a longer string counts its size.
        const int O = (T.string & v.ladder_strings2) ? (T.nstone == 1 ? (T.ncapt < 2 ? 1 : 0) : T.nstone) : 0;

        // 4.1.
        if (has(w.eval_marks, p) &&
            ((C.group & v.stone[0] & ~(T.string | v.enc_wall)) || (C.enc_wall & v.open_area & v.stone[0]) ||
             ((T.captured & w.eval_out_adj) && (T.captured & C.enc_area))))
            w.eval_marks &= ~P;
        // 4.2 and 4.3.
        int c;
        g0_rule rule;
        // The candidate answers the last move when last is in C.enc_extra but not in the enc_extra
        // of C63, and C.enc_area reaches a neighbour of last. The point test comes first, so the
        // lookups run only for a valid last.
        const bool answers_last = g0_view::point(last) && (C.enc_area & x.g.adj(last)) && has(C.enc_extra, last) &&
                                  !has(x.C63().enc_extra, last);
        if (answers_last || has(follow, p)) {
            c = U + 2816;
            rule = kRuleA1;
        } else if (has(w.eval_marks, p)) {
            c = n_empty - O + 64;
            rule = kRuleA2;
        } else if (T.ncapt + 1 < T.nlib && has(x.C63().enc_extra, p) && !has(C.group, p)) {
            c = 48;
            rule = kRuleA3;
        } else if (has(w.eval_aside, p)) {
            c = 128;
            rule = kRuleA4;
        } else if (passed && (v.kos_att & ~C.kos_att) && (C.enc_wall & v.open_area)) {
            c = U + 2304;
            rule = kRuleA5;
        } else if (const b_gamt* mk = x.str(kMarked); !(caps & C.atari & v.atari) && (caps & x.g.adj(p)) && mk &&
                                                      (mk->adjacent & v.touch_nolib[0] & caps & ~C.enc_gaps)) {
            c = U + 1776 + (has(C.enc_wall, p) ? 16 : 0);
            rule = kRuleA6;
        } else if (has(v.esc_ext & C.enc_wall, p)) {
            c = U + 1792;
            rule = kRuleA7;
        } else if (p == x.cp.second_reply) {
            c = 1536;
            rule = kRuleA8;
        } else {
            c = rule_list(x, p, X, O, n_empty, U, caps);
            rule = kRuleA9;
        }
        w.eval_rule[p] = rule;
        // 4.4 Class step.
        bool class_ran = false;
        const mask c12 = g.class1_pts | g.class2_pts;
        if (O == 0 && has(v.tmask_open & c12, p) &&
            (has(w.eval_esc_adj, p) || (x.g.adj(p) & v.empty & w.eval_esc_adj))) {
            class_ran = true;
            int ev = c;
            // The class values are floors, so a base above 1664 is kept. Contact with the escape
            // border is tested first and wins over the 1600 cases.
            if (v.esc_border & x.g.adj(p)) ev = 1664;
            else if ((has(g.class1_pts & C.group, p) && (x.g.diag(p) & x.def & ~c12)) ||
                     (has(g.class2_pts & C.group, p) && (x.g.diag(p) & x.def & g.class1_pts)))
                ev = 1600;
            c = std::max(c, ev);
        }
        // 4.5 Escape steps.
        int a = has(v.esc_pts, p) ? U + 2560 : c;
        const mask around = x.g.diag(p) | x.g.adj(p);
        // Candidates at 2048 or more, such as escape points with 2560 and up, pass this step
        // unchanged.
        if (a < 2048 && v.esc_area && (has(w.eval_esc_adj, p) || (x.g.adj(p) & v.empty & w.eval_esc_adj)) &&
            has(C.enc_wall & g.edge_pts & ~w.eval_marks, p)) {
            if (has(c12 & ~v.tmask_fixed, p) && (g.class1_pts & v.empty & ~v.cnn_cand[0]))
                a = (x.att & v.lib2 & x.g.diag(p)) ? 2048 : std::max(a, 1008);
            else if ((v.esc_area & ~v.atari & around) && (x.def & ~(v.esc_area | v.atari) & around))
                a = (x.att & v.lib2 & g.line2_pts & T.string) ? 2048 : std::max(a, 1008);
        }
        // 4.6, 4.7.
        if (has(v.si_marks2, p)) a += 1024;
        if (passed) {
            // Neither lift can lower a: 896 applies only to values up to 767, and 640 only to
            // values up to 639.
            if ((v.kos_att & ~C.kos_att) && a <= 767) {
                if (v.kos_att & C.eyes_att) a = 896;
                else if (a <= 639 && !has(v.ladder_strings2, p)) a = 640;
            }
            if (a0 >= 0) {
                bool raise = o_ran && ((st.stage_o_count != 0 && p == st.stage_o_list[0].answer) ||
                                       (st.stage_o_count > 1 && p == st.stage_o_list[1].answer));
                // Without a stage O match, p still counts if it is a liberty of b's string inside
                // C.enc_wall and a0's string has no stone in saved_enc_wall.
                if (!raise && b >= 0) {
                    const b_gamt* sb = x.str(b);
                    const b_gamt* sa = x.str(a0);
                    raise = sb && sa && has(sb->libs & C.enc_wall, p) && !(e.node.saved_enc_wall & sa->string);
                }
                // A weak value jumps to 832 and a stronger one gains 320: 400 becomes 832, 513
                // becomes 833 and 1100 becomes 1420. No candidate below 513 overtakes one above it
                // through this step.
                if (raise) a = a < 513 ? 832 : a + 320;
            }
        }
        // 4.8 Value.
        int val =
            a + U + n_tz + w.eval_bonus[p] + (has(v.tmask_fixed, p) ? 0 : n_empty) + (has(v.shared_libs[1], p) ? 1 : 0);
        // The small terms separate candidates of equal level. With a 1408, U 2, n_tz 3 and two
        // empty neighbours outside tmask_fixed, and no other term, val is 1415; single_shared
        // brings it to 1431 and a string on the wall to 1463.
        if (has(v.single_shared[0], p)) val += 16;
        if (n_empty >= 2 && (T.string & C.enc_wall)) val += 32;
        if (class_ran && (caps & x.g.adj(p))) val += 8;
        e.line.cand_priority[d][p] = std::max(val, 1);
        // 4.9 Outside mask.
        mask m = w.eval_outside | (has(v.tried, p) ? C.enc_area : 0);
        // A string already joined to the outside that made a capture beside itself beyond
        // C.enc_area also counts its liberties as outside, and its own stones unless p is in
        // ladder_strings2.
        if ((T.string & w.eval_outside) && (T.captured & T.adjacent & ~C.enc_area))
            m |= T.libs | (has(v.ladder_strings2, p) ? 0 : T.string);
        e.line.ply_outside[d][p] = m;
    }
}

}  // namespace tsucr
