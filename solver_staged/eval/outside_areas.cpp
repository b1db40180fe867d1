// Outside check, second stage: the capturable defender strings grouped with
// their liberties, the flood of the attacker's space from the group, the
// points the attacker controls, and the zone strings chained outward from the
// group into at most four outside areas.
#include "solver_staged/eval/outside_work.h"

namespace tsucr::outside {

namespace {

// Gathers the attacker's zone strings into rings around the group and records what each ring
// covers. areas_stage runs the steps in a fixed order over one shared work record: group_list
// builds the capture groups and the seed GX, flood spreads from that seed, controlled turns the
// groups into G1, and danger completes G1, DA4 and SLF. outside_areas reads these sets while it
// fills outside_list. Each ring starts from DONE as the ring before left it, so rings cannot be
// computed on their own. outside_list needs at least kRings entries.
constexpr int kRings = 4;  // outside areas at most

// Second pass over the defender strings: endangered strings in atari (DA1),
// the group list of the capturable strings, GX and GRPL2.
void group_list(work& k) {
    const vald_t& v = k.v;
    const mask me2 = k.C.me_pts2;
    for (int i = k.n1 - 1; i >= 0; --i) {
        const b_gamt* q = k.pos.rec(k.L1[i]);
        if (!q) continue;
        const bool next_to_x = k.trial && has(q->adjacent, k.x);
        if (q->nlib == 1 && !(q->string & me2)) {
            const bool was = (q->string & v.atari) != 0;
            const bool in_ladder = within(q->string, v.ladder_strings);
            // A string in v.atari counts unless it lies in ladder_strings, and even then if its
            // liberty is in kos_def. One newly in atari counts only through C63's eyes_def, or
            // when it touches x and lies in ladder_strings.
            if (was ? (!in_ladder || (q->libs & v.kos_def)) : ((q->libs & k.C63.eyes_def) || (next_to_x && in_ladder)))
                k.DA1 |= q->string;
        }
        if (!(q->string & me2)) continue;
        if (!(q->nstone > 2 || (q->adjacent & k.GRP) || !(q->string & k.g.corner_pts))) continue;
        if (next_to_x) k.w.ladder_adj[k.x] |= q->adjacent;
        const mask u = q->libs | q->string;
        int j = 0;
        while (j < k.GN && !(k.groups[j] & u)) ++j;
        // The string joins the first group it overlaps, and groups it bridges are not merged. With
        // groups {4,5} and {8,9}, a string covering {5,8} gives {4,5,8} and leaves {8,9} alone, so
        // groups may overlap.
        if (j < k.GN) k.groups[j] |= u;
        else if (k.GN < limits::W) k.groups[k.GN++] = u;
        if (q->adjacent & k.GRP) k.GX |= q->string;
        // GX has just grown, so a string touching GRP passes. Others must meet GRPL or a string
        // already in GX, which makes the result depend on the scan order.
        if (u & k.GX) k.GRPL2 |= u;
    }
}

// The flood of the attacker's space from the group.
void flood(work& k) {
    const mask R = k.g.region_mask;
    const mask me2 = k.C.me_pts2;
    // S1 stones block the flood unless they are in me_pts2. Without that exception the strings
    // group_list put into GX could not serve as starting points.
    const mask FA = k.ZSTR | (R & ~k.ZSTR & ~(k.S1 & ~me2) & (k.ZADJ0 | k.v.tmask_fixed | (me2 & k.S1)));
    k.FL = getpab(k.e.geo, R & FA, (k.GX | k.GRP) & R).set;
}

// The points the attacker's side controls.
void controlled(work& k) {
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    const mask me2 = C.me_pts2;
    k.G1 = ((k.CC | k.PC) & k.E) | (me2 & k.S1);
    for (int j = 0; j < k.GN; ++j) k.G1 |= k.groups[j];
    if (k.trial && k.T->nstone == 1 && !(k.PA & me2) && within(mask(k.PA & k.G1), v.cnn_cand[0])) {
        const mask one_pt = k.PA & k.E & k.G1 & v.cnn_cand[0];
        // Must come after the groups are merged into G1, since they could put the point back. Two
        // or more such points all stay.
        if (one(one_pt)) k.G1 &= ~one_pt;
    }
    int list[limits::W];
    // The list is fixed before any removal, so a two-stone edge string can come up twice; the
    // second pass changes nothing.
    const int n = bptstk(v.touch[0] & v.atari & C.atari & k.g.edge_pts & k.G1 & k.S1, list);
    for (int i = n - 1; i >= 0; --i) {
        const int t = list[i];
        const b_gamt* s = k.pos.rec(t);
        if (!s || s->nstone >= 3 || (s->string & k.g.line2_pts) || (s->adjacent & k.GRP)) continue;
        if (!(k.g.diag(t) & k.SL & ~C.cnn_cand)) continue;
        const int l = low(s->libs);
        if (l < 0 || (k.g.adj(l) & k.E)) continue;
        if (!(k.g.adj(l) & k.S1 & ~s->string)) k.G1 &= ~s->string;
    }
}

// The danger sets and the second-line fill of G1.
void danger(work& k) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    const mask me2 = C.me_pts2;
    k.DA3 = k.S1 & ((C.atari & ~k.DA1) | me2);
    int list[limits::W];
    // None of the tests below reads G1, so filling one point cannot affect the next and the order
    // is free.
    const int n = bptstk(k.SL & g.line2_pts & ~k.G1, list);
    const mask stones = k.S0 | k.S1;
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        const mask n2 = k.g.adj(p) & g.line2_pts;
        if (!(n2 & ((C.enc_wall & ~C.lib2) | (k.ZONE & ~C.lib3)))) continue;
        // The test above is content with one suitable second-line neighbour; this one wants them
        // all in ZONE and none in lib2.
        if (!within(n2, k.ZONE) || (n2 & C.lib2)) continue;
        if ((k.g.adj(p) | k.g.diag(p)) & g.edge_pts & stones) continue;
        bool ok = true;
        for (int d : points(mask(k.g.diag(p) & g.edge_pts)))
            if (!within(k.g.adj(d), mask(k.E | k.ZONE))) ok = false;
        if (ok) k.G1 |= bit(p);
    }
    k.DA4 = k.DA3 | k.E;
    // Runs after the second-line fill, which therefore saw the smaller ZONE, and before
    // outside_areas, which scans the enlarged one. group_list has filled the ladder_adj row.
    if (k.trial && has(C.enc_wall, k.x) && one(mask(k.T->adjacent & C.atari & k.PA & me2))) {
        for (int t : points(mask(k.w.ladder_adj[k.x] & C.atari & k.S0))) {
            const b_gamt* s = k.pos.rec(t);
            if (!s || !(s->libs & k.v.kos_att)) continue;
            k.G1 |= s->libs;
            k.ZONE |= s->string;  // the local zone only: the stored row keeps its value
        }
    }
    for (mask& o : k.w.outside_list) o = 0;
    k.SLF = k.SL & ~k.G1;
}

// Puts x aside when the held-back or unadded zone string s meets the
// conditions (with the outer-points test only for a held-back string).
void aside_rule(work& k, const b_gamt& s, bool outer_test) {
    if (!k.trial) return;
    if (outer_test && !(s.string & k.C63.ob_pts2)) return;
    if (!within(s.string, mask(k.w.eval_outside | k.C.enc_area))) return;
    if (s.nstone > 2 || !(s.string & k.C.enc_links)) k.w.eval_aside |= k.bx;
}

// The outside areas, ring by ring; their count.
int outside_areas(work& k) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    const mask me2 = C.me_pts2;
    // Neighbour sets of accepted two-liberty strings. They are kept across rings, so a string in
    // ring 2 can clash with one from ring 0.
    mask two[limits::W];
    int ntwo = 0;
    for (int i = 0; i < kRings; ++i) {
        mask uadj = 0, seen = 0;
        mask& area = k.w.outside_list[i];
        int list[limits::W];
        // A string passed over in one ring is tried again in the next, against a larger DONE,
        // unless DONE has come to cover it.
        const int n = bptstk(k.ZONE & ~k.DONE, list);
        for (int li = n - 1; li >= 0; --li) {
            if (has(seen, list[li])) continue;
            const b_gamt* sp = k.pos.rec(list[li]);
            if (!sp) continue;
            const b_gamt& s = *sp;
            seen |= s.string;
            bool add = false, pairing = false;
            mask N = 0;
            int j = -1;
            if (s.string & k.GRP) {
                add = true;
            } else if (i != 0 && (s.string & k.WALL)) {
                // From ring 1 on, wall strings need no contact test; in ring 0 they must qualify
                // like other strings.
                add = true;
                if (s.nlib == 2 && ntwo < limits::W) two[ntwo++] = s.adjacent;
            } else if (s.string & k.OTHER) {
                continue;
            } else {
                N = s.adjacent & k.DONE & k.DA4 & ~k.CUTS;
                if (!N) continue;
                mask R = 0;
                if (N & C.atari) {
                    j = low(mask(N & C.atari));
                    R = k.pos.str(j) ? k.pos.str(j) : bit(j);
                } else {
                    j = low(N);
                    R = bit(j);
                }
                if ((i == 2 || i == 3) && !(s.adjacent & me2) && within(N, g.corner_pts)) continue;
                const mask jnb = k.g.adj(j);
                if (N & k.G1) {
                    pairing = true;
                } else {
                    const mask N2 = N & ~R;
                    const int kp = low(N2);
                    if (!N2) {
                        const mask X = s.adjacent & k.DONE & ~k.CUTS;
                        const int a = low(mask(X & C.atari));
                        const b_gamt* as = a >= 0 ? k.pos.rec(a) : nullptr;
                        // With a single contact, the wider set X, not limited to DA4, must offer a
                        // point of E and an atari string that has a liberty in DONE besides N.
                        if (!((X & k.E) && as && (as->libs & k.DONE & ~N))) continue;
                        pairing = true;
                    } else if (!(N & C.atari)) {
                        if (N2 == bit(kp)) {
                            if (s.nlib < 3 && ((jnb | k.g.adj(kp)) & k.S0 & C.atari)) continue;
                            // N has exactly two points here. If they are neither adjacent nor
                            // diagonal, the string enters ADDED, where main rule 18 later looks
                            // for x.
                            if (!(N & (jnb | k.g.diag(j)))) k.ADDED |= s.string;
                        }
                        if (!(jnb & N)) k.OS3 |= s.string;
                        pairing = true;
                    } else if (!has(C.atari, kp)) {
                        const b_gamt* js = k.pos.rec(j);
                        const mask jstr = js ? js->string : bit(j), jadj = js ? js->adjacent : 0;
                        const mask jlibs = js ? js->libs : 0;
                        if (!((N2 != bit(kp) || (N & k.GX) || has(me2, j)) && !(k.g.adj(kp) & jadj & C.atari) &&
                              (N & ~(jstr | jlibs))))
                            continue;
                        // Cut before the pairing result is known, so the atari string stays used
                        // up even if s is then held back.
                        k.CUTS |= jstr;
                        if (!(jnb & N)) k.OS3 |= s.string;
                        pairing = true;
                    } else {
                        const b_gamt* js = k.pos.rec(j);
                        const b_gamt* ks = k.pos.rec(kp);
                        if ((js && (js->adjacent & C.atari)) || (ks && (ks->adjacent & C.atari))) continue;
                        k.CUTS |= (js ? js->string : bit(j)) | (ks ? ks->string : bit(kp));
                        if (!(jnb & N)) k.OS3 |= s.string;
                        pairing = true;
                    }
                }
            }
            if (pairing) {
                int match = -1;
                for (int t = 0; t < ntwo && match < 0; ++t) {
                    const mask common = two[t] & s.adjacent;
                    // If a recorded set {10,11} meets {11,12}, the common point 11 makes a clash
                    // when it is in SLF. One common point in G1 rules the clash out.
                    if ((common & k.SLF) && !(common & k.G1)) match = t;
                }
                if (match < 0) {
                    if (s.nlib == 2 && ntwo < limits::W) two[ntwo++] = s.adjacent;
                    add = true;
                } else if (s.nlib == 2) {
                    k.SD |= s.string;
                    aside_rule(k, s, true);
                } else if (N & k.G1) {
                    add = true;
                } else {
                    aside_rule(k, s, false);
                }
                if (add && j >= 0) {
                    const b_gamt* js = k.pos.rec(j);
                    // Withdraws j and its diagonal contacts from later strings, but only those in
                    // E; the atari branches above cut whole strings.
                    if (!(N & C.cnn_cand) && !(k.g.adj(j) & N) && (!has(me2, j) || (js && js->nstone == 1)))
                        k.CUTS |= (bit(j) | k.g.diag(j)) & N & k.E;
                }
            }
            if (!add) continue;
            area |= s.string | s.adjacent;
            uadj |= s.adjacent;
            // Wall strings and those with four or more liberties bring in the whole of each group
            // they touch, so the next ring can make contact on its far side.
            if (s.nlib >= 4 || (s.string & k.WALL)) {
                for (int t = 0; t < k.GN; ++t)
                    if (k.groups[t] & s.adjacent) {
                        area |= k.groups[t];
                        uadj |= k.groups[t];
                    }
            }
            if (i > 0) k.HI |= (s.adjacent & k.DA4 & uadj) | s.string;
        }
        // A ring without points in DA4 is not counted, though its outside_list entry may already
        // hold strings. Stopping at i = 2 leaves areas 0 and 1 valid, so readers must respect
        // outside_count.
        if (!(uadj & k.DA4)) return i;
        k.DONE = (k.DONE | area) & ~(g.corner_pts & k.E);
    }
    return kRings;
}

}  // namespace

void areas_stage(work& k) {
    k.GX = k.GRPL;
    k.GRPL2 = k.GRPL;
    group_list(k);
    flood(k);
    controlled(k);
    danger(k);
    const int count = outside_areas(k);
    k.w.outside_count = count;
    k.w.eval_counts[k.x] = count;
    // Outer areas: the attacker stones of areas 1 and beyond.
    k.OB2 = k.WALL;
    if (count >= 2) {
        k.OB2 |= k.w.outside_list[1] & k.S0;
        // Written only with two or more areas; otherwise X18 keeps its incoming value.
        k.X18 = (k.GRPL2 | k.w.outside_list[1]) & k.DA4;
        for (int a = 2; a < count; ++a) {
            k.OB2 |= k.w.outside_list[a] & k.S0;
            k.X18 |= k.w.outside_list[a] & k.DA4;
            if (!k.trial) k.w.eval_outer_stones |= k.w.outside_list[a] & k.S0;
        }
    }
    // aside_rule reads this set from C63, so the current position must be checked before the trial
    // moves.
    k.C.ob_pts2 = k.OB2;
    k.w.outside_set3[k.x] = k.OS3;
}

}  // namespace tsucr::outside
