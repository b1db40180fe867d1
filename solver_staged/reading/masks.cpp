// Target and defence masks: tmskset and dmskset.
#include "solver_staged/reading/masks.h"

#include "solver_staged/core/kernel.h"

namespace tsucr {

namespace {

// The node as both functions read it.
struct mask_reading {
    const node_t& node;
    const geometry_t& g;
    vald_t& v;
    mask A = 0, D = 0, SA = 0, E = 0, R = 0;
    mask marked = 0, mlibs = 0;

    mask_reading(const geometry_t& geo, const movestack_t& st, node_t& nd) : node(nd), g(geo), v(nd.vald) {
        A = st.gamt_cur->stones[0];
        D = st.gamt_cur->stones[1];
        SA = v.stone[0];
        E = v.empty;
        R = v.enc_reach | v.enc_wall;
        marked = v.marked;
        mlibs = v.marked_libs;
    }

    const b_gamt* str(int p) const { return string_on<mask>(node.cur_strings, A | D, p); }
    void fix(mask m) {
        v.tmask_open &= ~m;
        v.tmask_fixed |= m;
    }

    bool gap_fixed(int p);
    bool single_stone_fixed(int p, int q) const;
    bool atari_fixed(int p, int q) const;
    mask outer_shared() const;
    mask inner_set() const;
    void grow_settled(const b_gamt& s, mask T, mask K);
    mask pruned_settled() const;
};

// Step 2: whether the gap point p of the enclosure counts as settled.
bool mask_reading::gap_fixed(int p) {
    const mask ap = g.adj(p);
    if (ap & SA & ~marked) return false;                 // 2.1
    if (ap & v.tmask_open & SA & v.atari) return false;  // 2.2
    const mask open_e = ap & v.tmask_open & E;
    if (!open_e) return true;  // 2.3
    const int q = low(open_e);
    const mask aq = g.adj(q);
    if (aq & mlibs & ~bit(p)) return true;  // 2.4
    if (aq & A) {
        if (g.diag(p) & v.atari & D & aq) return true;  // 2.5
        if (aq & v.lib2 & A) return false;              // 2.6
        return true;                                    // 2.7
    }
    if (aq & D & ~v.lib2) return false;                      // 2.8
    if (!(aq & D & ~v.atari)) return true;                   // 2.9
    if (aq & ~bit(p) & ~D) return single_stone_fixed(p, q);  // 2.10
    return atari_fixed(p, q);                                // 2.11
}

// Row 2.10: a lone first-line defender stone beside q.
bool mask_reading::single_stone_fixed(int p, int q) const {
    const b_gamt* s = str(low(mask(g.adj(q) & D)));
    if (!s || s->nstone > 1 || !has(g.edge_pts, p)) return false;
    const int t = low(mask(s->libs & ~bit(q)));
    if (t < 0) return false;  // no other liberty: the rule does not apply
    return !(g.adj(t) & D & ~s->string);
}

// Row 2.11: q is surrounded by defender stones but p.
bool mask_reading::atari_fixed(int p, int q) const {
    const mask m = g.adj(q) & D & v.atari;
    if (!m) return false;
    const b_gamt* s = str(low(m));
    if (!s || !(s->adjacent & marked)) return false;
    if (g.adj(p) & v.atari & D & ~s->string) return true;
    const mask a = A & s->adjacent & ~marked;
    if (!a) return true;
    const b_gamt* u = str(low(a));
    if (!u || u->nlib == 1) return false;
    if (s->adjacent & A & ~marked & ~u->string) return false;
    return (u->adjacent & mlibs) != 0;
}

// Step 3: shared attacker liberties beside the marked group and the wall.
mask mask_reading::outer_shared() const {
    mask X = 0;
    for (int p : points(mask(v.shared_libs[0] & g.region_mask & ~v.tmask))) {
        if (!(g.adj(p) & marked)) continue;
        const mask w = g.adj(p) & R & SA & ~marked;
        if (!w) continue;
        if (cnt(w) >= 2) {
            X |= bit(p);
        } else {
            const int x = low(w);
            if (!(g.adj(x) & g.diag(p) & mlibs & v.shared_libs[0] & v.tmask_open)) X |= bit(p);
        }
    }
    return X;
}

// Step 4: the inner set K, the open points away from the enclosure and their surroundings.
mask mask_reading::inner_set() const {
    const mask L = v.tmask_open & ~(v.enc_wall_ext | v.enc_weak | v.enc_links | v.enc_link_pts | v.enc_cuts | D);
    mask N = 0, N2 = 0;
    for (int p : points(L)) {
        N |= bit(p) | g.adj(p);
        N2 |= g.diag(p);
    }
    for (mask rest = E & N2 & ~(g.kind3_pts | N); rest;) {
        const int p = high(rest);
        rest &= ~bit(p);
        if (g.adj(p) & E & N) N |= bit(p);
    }
    mask K = ((v.shared_libs[1] | D) & v.tmask_open & N2) | N;
    for (int x : points(mask(SA & N2 & ~(v.enc_wall_ext | K)))) {
        if (const b_gamt* s = str(x)) K |= s->adjacent & E;
    }
    return K;
}

// Step 6.2: the liberties of s that count as settled, grown pass by pass.
void mask_reading::grow_settled(const b_gamt& s, mask T, mask K) {
    mask G = v.tmask_fixed & s.adjacent;
    for (int pass = 0; pass < limits::W; ++pass) {
        const mask B = s.string | v.enc_wall | g.kind3_pts | G;
        const mask C = E & s.adjacent & T & ~(G | K);
        mask added = 0;
        for (int p : points(C)) {
            const mask n = g.adj(p) & ~B;
            bool add;
            if (!n) {
                add = true;  // 6.1
            } else if ((n & D) || ((n & v.shared_libs[0]) && (g.diag(p) & A & ~marked)) || cnt(n) >= 2) {
                add = false;  // 6.2-6.4
            } else {
                const int y = low(n);
                const mask wall = g.adj(p) & v.enc_wall;
                add = within(g.adj(y), mask(B | mlibs | bit(p)))                  // 6.5
                      || (has(mlibs, y) && wall && wall == (g.adj(p) & marked));  // 6.6
            }
            if (add) added |= bit(p);
        }
        if (!added) break;
        G |= added;
    }
    v.tmask_fixed |= G;
}

// Step 7: the settled liberties of the marked group that stay settled.
mask mask_reading::pruned_settled() const {
    const mask J = mlibs & v.tmask_fixed & ~(g.class1_pts | v.shared_libs[1] | g.class2_pts | g.class3_pts);
    mask kept = J;
    for (int p : points(J)) {
        const bool open = (g.adj(p) & E) || has(v.shared_libs[0], p);
        const bool cut = (g.adj(p) & A & ~marked) || ((g.adj(p) | g.diag(p)) & (v.enc_cuts | v.enc_link_pts)) ||
                         has(mask(v.enc_reach & ~v.enc_gaps), p);
        if (open && cut) kept &= ~bit(p);
    }
    return kept;
}

}  // namespace

void tmskset(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line) {
    vald_t& v = node.vald;
    ply_record& ply = line.cur_ply;
    // 1. Start: without a life zone every point is in the target area, none open.
    if (!ply.life_zone) {
        v.tmask = g.region_mask;
        v.tmask_open = 0;
        return;
    }
    if (!st.gamt_cur || !node.cur_strings) return;
    mask_reading r(g, st, node);
    v.tmask_fixed = g.class3_pts | g.kind3_pts | node.ecb_extra[0] | node.ecb_extra[1];
    const flood_t F = getpab(g, ply.move_area & ~r.R, ply.life_areas & r.D & ~r.R);
    v.tmask = F.set | ((F.adj | v.tgroup_adj) & v.enc_reach) | (g.region_mask & v.tgroup);
    v.tmask_open = v.tmask_open0 = v.tmask & ~v.tmask_fixed;

    // 2. Gap points of the enclosure beside the flood, from the highest down.
    for (mask rest = F.adj & v.enc_gaps & v.enc_reach & v.tmask_open; rest;) {
        const int p = high(rest);
        rest &= ~bit(p);
        if (has(v.tmask_open, p) && r.gap_fixed(p)) r.fix(bit(p));
    }

    // 3. Shared attacker liberties at the wall join the target area.
    const mask X = r.outer_shared();
    v.tmask |= X;

    // 4-5. Liberties of the marked group enclosed by it, away from the inner set, are settled.
    const mask K = r.inner_set();
    mask Y = 0;
    for (int p : points(mask(v.tmask & r.mlibs & ~K))) {
        const mask ap = r.g.adj(p);
        if (within(ap, mask(r.marked | r.mlibs)) && cnt(mask(ap & r.mlibs)) <= 2) Y |= bit(p);
    }
    if (Y) {
        v.tmask_fixed |= Y;
        v.tmask &= ~Y;
        v.tmask_open &= ~Y;
    }

    // 6. Defender strings, first pass: ko liberties and settled liberties.
    const mask T = v.tmask_open;
    mask KL = 0;
    const int nd = v.side_count[1];
    for (int k = 0; k < nd; ++k) {
        const b_gamt* s = r.str(node.side_lists[1][k]);
        if (!s) continue;
        if (s->nstone == 1 && s->nlib == 1 && within(s->libs, mask(v.kos_def & ~v.shared_libs2[1])) &&
            within(s->adjacent, mask(v.kos_def | r.marked)))
            KL |= s->libs;
        r.grow_settled(*s, T, K);
    }

    // 7. The open part loses the settled points; the marked group's settled liberties.
    v.tmask_open &= ~v.tmask_fixed;
    const mask J = r.pruned_settled();

    // 8. Defender strings, second pass.
    for (int k = 0; k < nd; ++k) {
        const b_gamt* s = r.str(node.side_lists[1][k]);
        if (!s) continue;
        const mask M = s->adjacent & r.mlibs, P = s->adjacent & J;
        if (M & J) {
            if (M & ~J) {
                v.tmask &= ~P;
            } else {
                const mask MJ = M & J;
                const int x = (MJ & ~g.kind3_pts) ? low(mask(MJ & ~g.kind3_pts)) : low(MJ);
                v.tmask &= ~(P & ~bit(x));
            }
        }
        v.tmask_open &= ~(s->libs & KL);
        if (line.defender_to_move) continue;
        for (int p : points(mask(s->libs & r.mlibs & g.line2_pts & ~P))) {
            if (!(r.g.adj(p) & r.mlibs & g.line2_pts)) continue;
            const mask ee = r.g.adj(p) & s->libs & g.edge_pts;
            const mask dd = r.g.diag(p) & r.E & g.edge_pts;
            if (ee && dd && within(r.g.adj(low(dd)), r.E)) ply.excluded |= ee;
        }
    }

    // 9. Reach points surrounded by settled points leave the target area. A
    // point of X removed on the way is left so: the masks stand as they are.
    for (int p : points(mask(v.enc_reach & v.tmask))) {
        if (within(mask(r.g.adj(p) | r.g.diag(p)), mask(v.tmask_fixed | r.marked | v.enc_gaps))) {
            v.tmask &= ~bit(p);
            v.tmask_open &= ~bit(p);
        }
    }
}

void dmskset(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line) {
    vald_t& v = node.vald;
    if (!st.gamt_cur || !node.cur_strings) return;
    mask_reading r(g, st, node);
    const mask pockets = node.cand_eval[kCurrent].enc_extra;
    for (int ka = 0; ka < v.side_count[0]; ++ka) {
        const b_gamt* a = r.str(node.side_lists[0][ka]);
        // 1. Strong attacker strings inside the open area.
        if (!a || a->nlib < 3 || (a->string & ~v.open_area)) continue;
        // 2. Its centre: a stone that touches every other stone of it.
        int q = -1;
        for (mask rest = a->string; rest;) {
            const int c = high(rest);
            rest &= ~bit(c);
            if (within(a->string, mask(bit(c) | r.g.adj(c) | r.g.diag(c)))) {
                q = c;
                break;
            }
        }
        if (q >= 0 && !(a->adjacent & pockets)) continue;
        // 3. Each strong defender string sharing liberties with it.
        for (int kd = 0; kd < v.side_count[1]; ++kd) {
            const b_gamt* d = r.str(node.side_lists[1][kd]);
            if (!d || d->nlib < 3) continue;
            const mask SL = a->libs & d->libs;
            if (!SL) continue;
            // 3.1 Centre stones of d.
            mask NO = 0, ND = 0;
            for (int c : points(d->string)) {
                if (within(d->string, mask(bit(c) | r.g.adj(c) | r.g.diag(c))) &&
                    cnt(mask(d->string & r.g.diag(c))) <= 1) {
                    NO |= r.g.adj(c);
                    ND |= r.g.diag(c);
                }
            }
            // 3.2 Shared liberties beside them.
            mask P = NO & SL;
            if (!P) {
                P = ND & SL;
            } else if ((d->nstone == 2 || d->nstone == 3) && cnt(P) >= 2) {
                mask Pt = 0;
                for (int t : points(P))
                    if (within(d->string, mask(r.g.adj(t) | r.g.diag(t)))) Pt |= bit(t);
                if (Pt) P = Pt;
            }
            // 3.3 The other shared liberties.
            const mask Bq = q >= 0 ? r.g.adj(q) : 0;
            const mask X = SL & ~(Bq | P);
            if (!X || (one(X) && !P)) continue;
            // 3.4 Those enclosed by the two strings.
            const mask W = ~(a->string | d->string | SL);
            mask OUT = 0;
            for (int x : points(X)) {
                if (r.g.adj(x) & W) P |= bit(x);
                else OUT |= bit(x);
            }
            // 3.5 They are no candidates; the lowest stays one when nothing else is in play.
            if (!OUT) continue;
            v.dmask |= OUT;
            if (!P) OUT &= ~bit(low(X));
            line.cur_ply.excluded |= OUT;
        }
    }
}

}  // namespace tsucr
