// Connection reading: cnnchk (connection points of one side) and gncon (the
// strings joined to one string through rings of connection points). Masks,
// table lookups and stack arrays only.
#include "solver_staged/reading/connect.h"

#include <algorithm>

#include "solver_staged/core/kernel.h"

namespace tsucr {

namespace {

// The reading of one cnnchk call: the position, the side and the scratch of
// the first pass.
struct connection_reading {
    const geometry_t& g;
    const int side;
    b_gamt* const* smap;
    const mask shared, own, opp, atari, lib2;
    mask E = 0;     // empty region points
    mask S63 = 0;   // the marked pseudo-string
    mask Z = 0;     // empty points beside it
    mask walk = 0;  // first-line walk set (side 0)
    mask marked = 0, recorded = 0, u = 0;
    mask link[limits::W];  // read only for recorded points: their first record writes it

    connection_reading(const geometry_t& geo, int s, b_gamt* const* m, mask sh, mask o, mask p, mask a, mask l2)
        : g(geo), side(s), smap(m), shared(sh), own(o), opp(p), atari(a), lib2(l2) {
        E = g.region_mask & ~own & ~opp;
        if (const b_gamt* mk = str(kMarked)) {
            S63 = mk->string;
            Z = mk->adjacent & E;
        }
    }

    // The string on index i; null for no stone.
    const b_gamt* str(int i) const { return string_on<mask>(smap, own | opp, i); }
    // Union of the liberties of the strings with a stone in pts.
    mask libs_of(mask pts) const {
        mask l = 0;
        for (int p : points(pts)) {
            if (const b_gamt* r = str(p)) l |= r->libs;
        }
        return l;
    }
    // Liberties of the weak own strings next to x (own, at most two liberties).
    mask weak_libs(int x) const { return libs_of(g.adj(x) & own & lib2); }
    void mark(int x) { marked |= bit(x); }
    void record(int x, mask M) {
        link[x] = has(recorded, x) ? link[x] | M : M;
        recorded |= bit(x);
        marked |= bit(x);
    }

    void build_walk();
    void first_pass();
    void rule_a(int x, mask N, mask Q);
    void rule_b(int x, mask N);
    void rule_c(int x, mask N);
    bool liberty_passes(int y, mask K);
    void rule_d(int x, mask N, int z);
    void crowd(int x, int z);
    void rule_f(int x, mask N, int z);
    mask second_pass(mask& dropped) const;
};

// The first-line walk of side 0: from each empty class-3 point on the second
// line, along the edge until the region or the marked string ends it.
void connection_reading::build_walk() {
    const mask starts = E & g.class3_pts & g.line2_pts;
    for (mask rest = starts; rest;) {
        const int s = high(rest);
        rest &= ~bit(s);
        int d1 = -1, d2 = -1;
        for (int d = 0; d < 4; ++d) {
            const int n = g.rnbr[s][d];
            if (n > kMarked) continue;
            const bool open = has(E | opp, n);
            if (open && has(g.edge_pts, n)) d1 = d;
            if (open && has(g.line2_pts, n)) d2 = d;
        }
        if (d1 < 0 || d2 < 0) return;
        int cur = s;
        for (int steps = 0; steps < limits::region_max; ++steps) {
            walk |= bit(cur) | bpat[g.rnbr[cur][d1]];
            const int nxt = g.rnbr[cur][d2];
            if (nxt >= limits::region_max || has(S63, nxt)) break;
            cur = nxt;
        }
    }
}

void connection_reading::first_pass() {
    for (mask rest = shared & g.region_mask; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        const mask N = g.adj_mask[x];
        const mask Q = N & ~own;
        if (N & opp) u |= bit(x);
        if ((N & own & atari) || cnt(Q) >= 2) {
            if (side == 0) rule_a(x, N, Q);
            else rule_b(x, N);
        } else if (!Q) {
            rule_c(x, N);
        } else if (has(g.class3_pts, x)) {
            continue;
        } else if (Q & E) {
            rule_d(x, N, low(Q));
        } else if (Q & opp) {
            rule_f(x, N, low(Q));
        }
    }
}

// Rule A: a second-line point beside the marked string, next to a sound own
// stone that reaches the first line diagonally.
void connection_reading::rule_a(int x, mask N, mask Q) {
    if (!has(Z & g.line2_pts, x) || !(N & Z & g.line2_pts & ~bit(x))) return;
    int s = -1;
    for (int p : points(mask(N & own & g.line2_pts & ~S63))) {
        const b_gamt* r = str(p);
        if (r && r->nlib >= 3) {
            s = p;
            break;
        }
    }
    if (s < 0) return;
    if ((N | g.ring2_mask[x]) & g.edge_pts & ~E) return;
    const b_gamt* r = str(s);
    const mask first = r->libs & g.edge_pts & g.ring2_mask[x];
    if (!first) return;  // no such liberty: the rule does not apply
    const int a = low(first);
    if (!(r->string & g.ring2_mask[a])) return;
    if (g.adj_mask[a] & opp) return;
    mark(x);
    if (r->libs & g.edge_pts & g.adj_mask[a]) record(x, Q);
}

// Rule B: a point between two sound own strings whose cutting stones are short of liberties.
void connection_reading::rule_b(int x, mask N) {
    const b_gamt* seen[4];
    int strings = 0;
    for (int p : points(mask(N & own & ~atari))) {
        const b_gamt* r = str(p);
        if (!r || std::find(seen, seen + strings, r) != seen + strings) continue;
        seen[strings++] = r;
    }
    const mask cutters = N & opp;
    if (strings < 2 || !cutters || !within(cutters, lib2)) return;
    mask R = N;
    for (int p : points(cutters)) {
        if (const b_gamt* r = str(p)) R |= r->adjacent;
    }
    R &= (E | (own & atari)) & ~bit(x);
    if (cnt(R) <= 1) mark(x);
}

// Rule C: every neighbour of x is an own stone.
void connection_reading::rule_c(int x, mask N) {
    const mask weak = N & own & lib2;
    const mask L = libs_of(weak) & ~bit(x);
    mask K = 0;
    for (int p : points(weak)) {
        if (const b_gamt* r = str(p)) K |= r->string;
    }
    if ((N & own & ~lib2) || cnt(L) >= 3) return record(x, L);
    if (side == 1 && (L & Z)) return;
    if (!L) return record(x, L);
    for (int y : points(L))
        if (!liberty_passes(y, K)) return;
    record(x, L);
}

// The liberty test of rule C: can the weak strings still escape through y?
bool connection_reading::liberty_passes(int y, mask K) {
    mask G = 0, H = 0;
    const b_gamt* k = nullptr;
    bool one_string = true;
    for (int d = 0; d < 4; ++d) {
        const int n = g.rnbr[y][d];
        if (n > kMarked) continue;
        if (has(E, n)) {
            G |= bit(n);
            continue;
        }
        const b_gamt* r = str(n);
        if (!r) continue;
        if (has(opp, n)) {
            G |= r->libs;
            H |= r->string;
        } else if (has(own & atari, n)) {
            G |= r->string;
        }
        if (has(K, n)) {
            if (k && k != r) one_string = false;
            k = r;
        }
    }
    if (k && one_string) {
        const mask A = k->adjacent & atari & ~H;
        if (A) {
            if (cnt(A) > 1) return true;
            const b_gamt* t = str(low(A));
            if (t && t->nstone >= 2) return true;
            if (t && t->libs) {
                const int l = low(t->libs);
                if (g.adj_mask[l] & (E | own) & ~bit(y)) return true;
            }
        }
    }
    G &= ~bit(y);
    if (!G) return true;
    if (cnt(G) >= 2) return false;
    const int gp = low(G);
    const bool walled = within(mask(g.adj_mask[gp] & ~bit(y)), opp & ~atari);
    return !(!(g.adj_mask[y] & opp) && walled);
}

// Rule D: one empty neighbour z (tiger's mouth and its kin).
void connection_reading::rule_d(int x, mask N, int z) {
    const mask Az = g.adj_mask[z];
    mask Kst = 0, Kadj = 0, Klibs = 0;
    for (int p : points(mask(Az & own))) {
        if (const b_gamt* r = str(p)) {
            Kst |= r->string;
            Kadj |= r->adjacent;
            Klibs |= r->libs;
        }
    }
    const mask T = (Az | Kadj) & E & ~bit(z);
    const int n = cnt(T);
    const mask weak = weak_libs(x);
    const mask L8 = Klibs | weak;
    const mask bz = bit(z);
    const mask D = g.ring2_mask[x];

    // 1. Side 0: the marked string diagonal to x beside z.
    if (side == 0 && (Az & D & S63)) return record(x, bz | weak);
    // 2. The gate.
    const bool other_empty = Az & E & ~bit(x);
    const bool a = !(N & Kst) || (D & shared) || !(Az & opp & ~atari) || other_empty;
    const bool b = side == 1 || (D & (own | shared) & ~Az) || other_empty;
    if (!a || !b) {
        if (n >= 2) crowd(x, z);
        return;
    }
    // 3-6. By the number of open points around z.
    if (n >= 3) return record(x, bz | (Az & E) | weak);
    if (n == 2) {
        if (Az & D & opp & ~atari) {
            bool strong_other = false;
            for (int p : points(mask(N & own & ~Kst))) {
                const b_gamt* r = str(p);
                if (r && r->nlib >= 3) strong_other = true;
            }
            if (side == 0 || !strong_other) return crowd(x, z);
            return record(x, bz | T | L8);
        }
        const mask others = N & own & ~Kst;
        if (others && within(others, lib2)) {
            mark(x);
            return crowd(x, z);
        }
        return record(x, bz | T | L8);
    }
    const mask opp_atari = Az & opp & atari;
    if (!opp_atari) return;
    for (int p : points(opp_atari)) {
        const b_gamt* r = str(p);
        if (r && (r->adjacent & own & atari)) return;
    }
    record(x, bz | L8);
}

// The crowd test of rule D: x is marked when the own strings beside it are crowded.
void connection_reading::crowd(int x, int z) {
    if (has(marked, x)) return;
    mask P = 0;
    for (int p : points(mask(g.adj_mask[x] & own))) {
        if (const b_gamt* r = str(p)) P |= r->adjacent;
    }
    P &= (E | (opp & atari)) & ~bit(z) & ~bit(x);
    if (cnt(P) < 2) return;
    if (g.adj_mask[z] & opp & lib2) return mark(x);
    if (cnt(P) >= 3) mark(x);
}

// Rule F: one opponent stone z beside x.
void connection_reading::rule_f(int x, mask N, int z) {
    const b_gamt* O = str(z);
    if (!O) return;
    const mask L0 = O->libs & ~bit(x);
    const mask weak_x = N & own & lib2;
    const mask weak = libs_of(weak_x);
    const mask short_nbrs = O->adjacent & lib2;

    auto joined = [&] { record(x, (L0 | weak | libs_of(short_nbrs)) & ~bit(x)); };
    auto single = [&] {
        if (O->nstone >= 2 || O->nlib == 1) return mark(x);
        if (!has(g.edge_pts, x) || !has(g.edge_pts, z)) return mark(x);
        if (L0 && (g.adj_mask[low(L0)] & (E | (opp & atari)))) mark(x);
    };
    auto step9 = [&] {
        if (!(O->adjacent & atari) && (L0 & Z)) return record(x, L0);
        single();
    };

    if (has(atari, z) && !(O->adjacent & atari)) return record(x, weak & ~bit(x));
    if (O->nlib >= 3) {
        if (side == 0) return;
        if (O->nlib == 3 && has(g.edge_pts & g.class2_pts, z) && !weak_x && !((O->adjacent | O->ring2) & opp))
            record(x, 0);
        return;
    }
    if (L0 & walk) return;
    if (!weak_x && !short_nbrs) return record(x, L0);
    if (O->nstone == 1) {
        if (side == 0) return step9();
        bool join = O->nlib == 1;
        if (!join && L0) {
            const mask n0 = g.adj_mask[low(L0)];
            mask strong_own = 0;
            for (int p : points(mask(n0 & own))) {
                const b_gamt* r = str(p);
                if (r && r->nlib >= 3) strong_own |= bit(p);
            }
            join = (n0 & (E | (opp & atari) | strong_own)) || !(n0 & (opp | (own & atari)));
        }
        return join ? joined() : single();
    }
    if (!short_nbrs) return record(x, L0);
    if (side == 1) return joined();
    step9();
}

// The second pass: a recorded point is accepted unless its links are already
// spent on another connection.
mask connection_reading::second_pass(mask& dropped) const {
    const mask U = side == 1 ? u : u | ~Z;
    int order[limits::W];
    int n = 0;
    for (int p : points(mask(recorded & ~U))) order[n++] = p;
    for (mask rest = recorded & U; rest;) {
        const int p = high(rest);
        rest &= ~bit(p);
        order[n++] = p;
    }
    mask A = 0, acc = 0;
    for (int k = 0; k < n; ++k) {
        const int x = order[k];
        const mask L = link[x] & ~recorded;
        const mask Nx = g.adj_mask[x];
        if ((L & A) && (!(Nx & acc) || (Nx & ~recorded & ~own))) dropped |= bit(x);
        else acc |= bit(x);
        if ((L & Nx) && one(L)) {
            const int h = low(L);
            mask open = g.adj_mask[h] & ~recorded & ~own;
            if (side == 0) open &= ~Z;
            if (open) A |= L;
        } else {
            A |= L;
        }
    }
    return acc;
}

}  // namespace

mask cnnchk(const geometry_t& g, int side, b_gamt* const* smap, mask shared, mask own, mask opp, mask atari, mask lib2,
            mask /*lib3*/, mask& marked, mask& dropped) {
    marked = 0;
    dropped = 0;
    if ((side != 0 && side != 1) || !smap) return 0;
    connection_reading r(g, side, smap, shared, own, opp, atari, lib2);
    if (side == 0) r.build_walk();
    r.first_pass();
    marked = r.marked;
    return r.second_pass(dropped);
}

mask gncon(int /*ignored*/, int index, mask cpts, int count, const int* reps, b_gamt* const* smap) {
    // No life point: no string to join.
    if (index < 0 || index >= limits::W) return 0;
    mask R = bit(index);
    if (!reps || !smap) return R;

    // 1. Nodes: the listed strings that touch two or more connection points.
    constexpr int W = limits::W;
    int node_pt[W];
    mask links[W];
    int nodes = 0, start = -1;
    mask listed = 0;
    for (int k = 0; k < count && k < W; ++k) {
        const int p = reps[k];
        if (p < 0 || p >= W || !smap[p]) continue;
        const b_gamt* s = smap[p];
        const int pt = has(s->string, index) ? index : p;
        if (has(listed, pt)) continue;
        listed |= bit(pt);
        const mask C = s->adjacent & cpts;
        if (cnt(C) < 2) continue;
        if (pt == index) start = nodes;
        node_pt[nodes] = pt;
        links[nodes] = C;
        ++nodes;
    }
    // 2. Fewer than two nodes, or the index string is none.
    if (nodes < 2 || start < 0) return R;

    // Nodes in ascending point order for the enumeration.
    int by_point[W];
    for (int j = 0; j < nodes; ++j) by_point[j] = j;
    std::sort(by_point, by_point + nodes, [&](int a, int b) { return node_pt[a] < node_pt[b]; });

    // 3. Rings of 2 to 4 strings through the index string.
    mask B = 0;
    int path[4];
    path[0] = start;
    const int kmax = std::min(nodes, 4);
    auto ring_holds = [&](int k) {
        mask used = 0;
        for (int i = 0; i < k; ++i) {
            const mask common = links[path[i]] & links[path[(i + 1) % k]] & ~used;
            if (!common) return false;
            used |= lowbit(common);
        }
        return true;
    };
    auto join = [&](int k) {
        for (int i = 0; i < k; ++i) {
            R |= bit(node_pt[path[i]]);
            B |= links[path[i]];
        }
        for (int j = 0; j < nodes; ++j)
            if (has(R, node_pt[j])) links[j] |= B;
    };
    auto extend = [&](auto&& self, int pos, int k) -> void {
        if (has(R, node_pt[path[1]])) return;  // the second node joined: no longer a candidate
        if (pos == k) {
            if (ring_holds(k)) join(k);
            return;
        }
        for (int oi = 0; oi < nodes; ++oi) {
            const int j = by_point[oi];
            bool in_path = false;
            for (int i = 0; i < pos; ++i) in_path |= path[i] == j;
            if (in_path) continue;
            path[pos] = j;
            self(self, pos + 1, k);
        }
    };
    for (int k = 2; k <= kmax; ++k) {
        for (int oi = 0; oi < nodes; ++oi) {
            const int j = by_point[oi];
            if (j == start || has(R, node_pt[j])) continue;  // second nodes stay outside R
            path[1] = j;
            extend(extend, 2, k);
        }
    }
    return R;
}

}  // namespace tsucr
