// Trial-point evaluation of the 32-bit core: the attacker strings of the wall
// and the live ones, the defender strings a ladder catches, the walled area
// with its seeds, and the area passes that grow outward from the attacker's
// group.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/obchk_work.h"

namespace tsuctl {

// 1. Attacker strings: the wall, the strings that join it by a link point, the
// strings next to an open gap, the live strings.
void obwork::attacker_strings() {
    carry_set = capt_def;
    const mask YG = big_atari | glib;
    const mask GS = glib & shl;
    for (int i = count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *strs[0][i];
        const mask St = t.string, At = t.adjacent, Dt = t.ring2, Lt = t.libs;
        const int nL = t.nlib;
        int K = (At & YG) ? nL + 1 : nL;
        enum { kI, kH } next = kI;
        auto join = [&](mask vset, mask Q) {  // rule G: the string joins the wall
            wall_adj |= At | vset;
            wall_link_pts |= Q;
            carry_set = vset;
            wall_strs |= St;
        };
        if (St & wall_set) {
            // F1: part of the wall.
            wall_strs |= St;
            wall_adj |= At;
        } else {
            // F2: one shared group liberty off the first line.
            const mask Q = At & GS;
            if (!Q || within(Q, edge()) || cnt(Q) >= 2 || nL < 3) {
                next = kH;
            } else {
                const int q = low(Q);
                if (nL == 3 || !has(line2(), q)) {
                    // F3: the link on the second line or a short string.
                    const mask El = e.geo.adj(q) & emp & line2();
                    if (!El || (e.geo.diag(q) & line2() & ~(grp | emp | St))) {
                        next = kH;
                    } else {
                        const mask X = e.geo.diag(q) & line2() & emp;
                        const mask vset = El | X;
                        if (!X) {
                            if (nL >= 4) join(vset, Q);
                            else carry_set = vset, next = kH;
                        } else {
                            bool flag = false;
                            int n = 0;
                            for (int x : points(X)) {
                                if (e.geo.adj(x) & line2() & att & ~ce.lib2) flag = true;
                                if ((e.geo.adj(x) | e.geo.diag(x)) & def & (edge() | line2())) ++n;
                            }
                            if (flag) join(vset, Q);
                            else if (n > 0 || nL < 4) carry_set = vset, next = kH;
                            else join(vset, Q);
                        }
                    }
                } else if (e.geo.adj(q) & glib & ~edge()) {
                    join(carry_set, Q);
                } else {
                    // F4: a long string linked on the second line above the edge.
                    if (!(line2() & St & e.geo.adj(q)) || ((e.geo.adj(q) | e.geo.diag(q)) & def & ~ce.atari & edge())) {
                        next = kH;
                    } else {
                        const mask ve = edge() & e.geo.adj(q);
                        const mask X = edge() & emp & e.geo.diag(q);
                        const bool gap = (e.geo.adj(q) & def & ~ce.lib2) != 0;
                        if (!X) {
                            if (gap) gap_strs |= St;
                            join(ve, Q);
                        } else {
                            int n = 0;
                            for (int x : points(X))
                                if (e.geo.adj(x) & def & ~ce.lib2) ++n;
                            const mask vset = ve | X;
                            if (n > 0) {
                                carry_set = vset;
                                next = kH;
                            } else {
                                if (gap) gap_strs |= St;
                                join(vset, Q);
                            }
                        }
                    }
                }
            }
        }
        if (next == kH && !(St & wall_strs) && (K > 3 || (nL >= 3 && within(St, edge())))) {
            // H: edge-eye test, then the edge-link test.
            int h = 0;
            for (int l : points_down{Lt}) {
                const mask ed = e.geo.diag(l);
                if (!(ed & grp) || cnt(ed & def) >= 2) continue;
                if (ed & grp & edge()) {
                    if (e.geo.adj(l) & glib & edge()) h = 1;
                } else if (t.nstone < 2 || (e.geo.adj(l) & def)) {
                    if (!((ed | e.geo.adj(l)) & def)) {
                        h = 3;
                    } else {
                        if (ed & def & ~ce.atari) --K;
                        h = 2;
                    }
                }
            }
            if (K >= 3 && h != 0) {
                wall_strs |= St;
                wall_adj |= At;
            } else {
                const int g = low(Dt & ce.enc_links & v.enc_links & edge() & emp);
                if (g >= 0 && !(e.geo.adj(g) & edge() & def & ~ce.atari)) {
                    const int h2 = low(line2() & ce.lib2 & e.geo.adj(g) & def);
                    if (h2 >= 0 && within(A(h2), glib | grp | bit(g) | St)) {
                        wall_strs |= St;
                        wall_adj |= (Dt & ce.enc_links & edge() & emp) | At;
                    }
                }
            }
        }
        // I: the live strings.
        bool counts = true;
        if (St & weak_att) {
            if (nL >= 2 && t.nstone == 1 && (Lt & capt) && (Lt & v.kos_att)) cnnc |= Lt & ce.eyes_att;
            else counts = false, weak_adj |= At;
        }
        if (counts) {
            live_att |= St;
            live_att_adj |= At;
            if (Dt & wall_set) a.wall_diag_strs |= St;
        }
    }
    a.ob_aux[p] = live_att;
    a.ob_aux_adj[p] = live_att_adj;
}

// 2. Caught defender strings: the strings in atari the defender keeps, the
// clusters of the strings the move's ladders catch.
void obwork::caught_defenders() {
    glib_ext = glib;
    group_reach = glib;
    for (int i = count[1] - 1; i >= 0; --i) {
        const b_gamt& s = *strs[1][i];
        if (s.nlib == 1) {
            if (s.libs & dup_atari_libs) {
                dup_atari_strs |= s.string;
            } else if (!(s.string & caught_def)) {
                if (s.string & v.atari) {
                    if (!within(s.string, v.ladder_strings)) keep_atari |= s.string;
                } else if (s.libs & e.node.cand_eval[width<mask>::current].eyes_def) {
                    keep_atari |= s.string;
                } else if (trial && has(s.adjacent, p)) {
                    if (!within(s.string, v.ladder_strings)) keep_atari |= s.string;
                }
            }
        }
        if (!(s.string & ce.ladder_strs)) continue;
        if (s.nstone <= 2 && !(s.adjacent & grp) && (s.string & e.geo.corner_pts)) continue;
        if (trial && has(s.adjacent, p)) a.ob_nbr[p] |= s.adjacent;
        const mask Mg = s.libs | s.string;
        int j = 0;
        while (j < nladder && !(ladder_groups[j] & Mg)) ++j;
        if (j < nladder) ladder_groups[j] |= Mg;
        else if (nladder < W) ladder_groups[nladder++] = Mg;
        if (s.adjacent & grp) glib_ext |= s.string;
        if (glib_ext & Mg) group_reach |= Mg;
    }
}

// 3. The area the wall closes off, the seeds of the defender's space and the
// points still open to it.
void obwork::walled_area() {
    const mask region = e.geo.region_mask;
    const mask AREA =
        wall_strs | (region & (wall_adj | v.tmask_fixed | (def & caught_def)) & ~((def & ~caught_def) | wall_strs));
    wall_flood = getpab(e.geo, AREA, (glib_ext | grp) & AREA).set;
    seed_pts = has(v.ladder_strings2, p) ? cnnc : (cnnc | capt | (def & caught_def));
    for (int j = 0; j < nladder; ++j) seed_pts |= ladder_groups[j];
    // A lone stone that took nothing next to its own eye: its one shared liberty seeds nothing.
    if (trial && !capt && nSP == 1 && !(AP & caught_def) && within(seed_pts & AP, v.cnn_cand[0]) &&
        (seed_pts & AP & ce.eyes_att & v.cnn_cand[0])) {
        const mask r = v.shared_libs[0] & emp & AP & seed_pts;
        if (one(r)) seed_pts &= ~r;
    }
    open_pts = ((ce.atari & ~keep_atari) | caught_def) & def;
    // Edge cut stones in atari that cannot be saved.
    for (int c : points_down{v.touch[0] & v.atari & ce.atari & edge() & def & seed_pts}) {
        const b_gamt* s = rec(c);
        if (!s || !(e.geo.diag(c) & shl & ~ce.cnn_cand)) continue;
        if ((s->adjacent & grp) || s->nstone > 2 || (s->string & line2())) continue;
        const int l = low(s->libs);
        if (l < 0) continue;
        if (!(e.geo.adj(l) & emp) && !(e.geo.adj(l) & def & ~s->string)) seed_pts &= ~s->string;
    }
    open_pts |= emp;
    for (mask& m : a.ob_list) m = 0;
}

// 4. Area passes: the attacker's strings gathered pass by pass outward from its
// group, each pass the strings that touch what the earlier passes reached.
void obwork::area_passes() {
    // A cap on the passes: every pass fills an entry of ob_list.
    while (k < W) {
        mask pass_strs = 0, pass_reach = 0;
        mask& entry = a.ob_list[k];
        auto add_clusters = [&](mask touch) {
            for (int j = 0; j < nladder; ++j)
                if (ladder_groups[j] & touch) {
                    entry |= ladder_groups[j];
                    pass_reach |= ladder_groups[j];
                }
        };
        for (int x : points_down{live_att & ~pass_done}) {
            const b_gamt* tp = rec(x);
            if (!tp || (tp->string & (pass_done | pass_strs))) continue;
            const b_gamt& t = *tp;
            pass_strs |= t.string;
            // 4.2 The attacker's group itself.
            if (t.string & grp) {
                entry |= t.string | t.adjacent;
                pass_reach |= t.adjacent;
                if (SP & grp) {
                    for (int j = 0; j < nladder; ++j)
                        if ((ladder_groups[j] & t.adjacent) && (ladder_groups[j] & e.geo.adj(p))) {
                            entry |= ladder_groups[j];
                            pass_reach |= ladder_groups[j];
                        }
                }
                if (k >= 1) list_reach |= (t.adjacent & open_pts & pass_reach) | t.string;
                continue;
            }
            // 4.3 Contact with what the earlier passes reached.
            const mask g3 = pass_done & t.adjacent & ~cut_marks;
            const mask g4 = g3 & open_pts;
            int c = -1;
            mask unit = 0;
            if (g4) {
                c = low(g4 & ce.atari);
                if (c >= 0) {
                    unit = S(c);
                } else {
                    c = low(g4);
                    unit = bit(c);
                }
            }
            bool joined = false, decided = false, skip = false;
            if (g4 && (g4 & seed_pts)) {
                joined = true;
                decided = true;
            } else if (g4 & ~unit) {
                if (g4 & ce.atari) {
                    const int c2 = low(g4 & ~unit);
                    if (has(ce.atari, c2)) {
                        if ((A(c) | A(c2)) & ce.atari) skip = true;
                        else cut_marks |= S(c) | S(c2);
                    } else {
                        if ((e.geo.adj(c2) & A(c) & ce.atari) || within(g4, S(c) | L(c))) skip = true;
                        else cut_marks |= S(c) & ~dup_atari_strs;
                    }
                } else if (!(g4 & (e.geo.diag(c) | e.geo.adj(c)))) {
                    gap_strs |= t.string;
                }
                if (!skip) {
                    if (!(g4 & e.geo.adj(c))) open_cut |= t.string;
                    joined = false;
                    decided = true;
                }
            }
            if (skip) continue;
            if (!decided) {
                // 4.4 No contact of its own: a string in atari next to it, or a strong string.
                const mask at = t.adjacent & ce.atari & (att | def);
                if ((g3 & emp) && at) {
                    const int ai = low(at);
                    if (!(L(ai) & (g4 ^ pass_done))) continue;
                    joined = false;
                } else {
                    if (t.nlib < 3 || !(g3 & emp & glib_ext) || !(t.adjacent & v.eval_moves & ~glib_ext)) continue;
                    if (trial && (t.adjacent & glib_ext & ~e.geo.adj(p))) continue;
                    joined = true;
                }
            }
            // 4.5 Two-liberty strings that share a recorded set.
            int m = 0;
            while (m < nsemi &&
                   !(((t.adjacent & semi_sets[m]) & shl & ~seed_pts) && !((t.adjacent & semi_sets[m]) & seed_pts)))
                ++m;
            auto marking_test = [&] {
                if (trial && within(t.string, a.ob_result | ce.enc_area) &&
                    (t.nstone > 2 || !(t.string & ce.enc_links)))
                    a.tried_cut |= B;
            };
            if (m < nsemi) {
                if (t.nlib == 2) {
                    two_lib_strs |= t.string;
                    if (t.string & e.node.cand_eval[width<mask>::current].ob_pts2) marking_test();
                    continue;
                }
                if (!joined) {
                    marking_test();
                    continue;
                }
            } else if (t.nlib == 2 && !(t.adjacent & dup_atari_strs) && nsemi < W) {
                semi_sets[nsemi++] = t.adjacent;
            }
            // 4.7 Joining.
            const mask h = ((g4 & ce.cnn_cand) || (g4 & e.geo.adj(c))) ? 0 : (g4 & (e.geo.diag(c) | bit(c)));
            cut_marks |= h & emp;
            entry |= t.string | t.adjacent;
            pass_reach |= t.adjacent;
            add_clusters(t.adjacent);
            if (k >= 1) list_reach |= (t.adjacent & open_pts & pass_reach) | t.string;
        }
        // 4.8 End of the pass.
        if (!(pass_reach & open_pts)) break;
        pass_done = (pass_done | entry) & ~(e.geo.corner_pts & emp);
        ++k;
    }
    a.ob_list_count = k;
    a.ob_count[p] = k;
}

// 5. Pass results: the attacker stones and open points of the passes after the
// first; for the current position the links between consecutive passes.
void obwork::pass_results() {
    if (k < 2) {
        list_open = group_reach & open_pts;
        list_att = grp;
    } else {
        list_att = grp | (a.ob_list[1] & att);
        list_open = open_pts & (a.ob_list[1] | group_reach);
        for (int j = 2; j < k; ++j) {
            list_open |= open_pts & a.ob_list[j];
            list_att |= att & a.ob_list[j];
            if (!trial) a.list_tail_att |= att & a.ob_list[j];
        }
        if (!trial) {
            mask O = open_pts;
            int walked = 0;
            for (int j = k - 1; j >= 1; --j, ++walked) {
                const mask here = a.ob_list[j] & open_pts, before = a.ob_list[j - 1] & open_pts;
                mask C = 0;
                for (int i = 0; i < count[0]; ++i) {
                    const b_gamt& t = *strs[0][i];
                    if ((t.adjacent & here) && (t.adjacent & before) && (t.adjacent & O)) C |= t.string | t.adjacent;
                }
                if (walked >= 2) a.list_links |= C;
                O = C & a.ob_list[j - 1] & open_pts;
            }
        }
    }
    ce.ob_pts2 = list_att;
    a.ob_cut_strs[p] = open_cut;
}

}  // namespace tsuctl
