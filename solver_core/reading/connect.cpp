// Connection reading: connection points of one side (cnnchk) and the target
// group through rings of connections (gncon). Masks and table lookups only.
#include "solver_core/reading/connect.h"

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// The record of the string on index i of the position (map and stones), or an
// empty record when the index holds no string of it.
template <class M>
const b_gamt<M>& string_or_empty(b_gamt<M>* const* map, M stones, int i) {
    static const b_gamt<M> none{};
    const b_gamt<M>* s = string_on<M>(map, stones, i);
    return s ? *s : none;
}

// Union of the liberties of the strings on the points of pts.
template <class M>
M libs_of(b_gamt<M>* const* map, M pts, M stones) {
    M u = 0;
    for (int p : points(pts & stones)) u |= string_or_empty<M>(map, stones, p).libs;
    return u;
}

}  // namespace

template <class M>
connections_t<M> cnnchk(const geometry_t<M>& geo, int s, b_gamt<M>* const* map, std::type_identity_t<M> shared,
                        std::type_identity_t<M> own, std::type_identity_t<M> opp, std::type_identity_t<M> atari,
                        std::type_identity_t<M> lib2, std::type_identity_t<M> eyes) {
    using T = width<M>;
    constexpr int W = T::W;
    if (s != 0 && s != 1) return {};
    // The sets of the reading: E0 the empty region points; T3 the target string
    // when it has three or more liberties (side 1); Mk the marked string, Mlib
    // its empty neighbours. First pass: `cand` the candidates (taken or marked
    // points), `acc` the taken points, G the points of rule 5, X the taken
    // points next to an opponent stone; R1[p] and R2[p] the alternative sets of
    // a taken point (where the side connects instead when cut at p).
    const M stones = own | opp;
    const M E0 = geo.region_mask & ~own & ~opp;
    const M strong = own & ~lib2;
    const M weak = own & lib2;
    M T3 = 0;
    if (s == 1) {
        const b_gamt<M>& t = string_or_empty<M>(map, stones, T::target_index);
        if (t.nlib >= 3) T3 = t.string;
    }
    const b_gamt<M>& mk = string_or_empty<M>(map, stones, T::kind4_index);
    const M Mk = mk.string;
    const M Mlib = mk.adjacent & E0;

    M acc = 0, G = 0, X = 0, cand = 0;
    // Not cleared: a point enters `acc` once, and both entries of it are
    // written then; the second pass reads the entries of `acc` only.
    M R1[W], R2[W];

    for (M rest = shared; rest;) {
        const int p = high(rest);
        rest &= ~bit<M>(p);
        if (p >= T::target_index) continue;  // shared liberties are region points
        const M bp = bit<M>(p);
        const M N = geo.adj_mask[p], D = geo.ring2_mask[p];
        const M V = N & ~own;
        if (N & opp) X |= bp;

        // Taking p: it joins the candidates and the accepted points with its
        // alternative set (where the side can connect instead when cut at p).
        auto take = [&](M alt) {
            cand |= bp;
            acc |= bp;
            alt |= libs_of<M>(map, N & weak, stones);
            R1[p] = within(N, weak) && !(D & opp & atari) && cnt(alt) <= 3 ? alt : M{0};
            R2[p] = alt & ~bp;
        };
        auto mark = [&] { cand |= bp; };

        // 1. An own string next to p is in atari: no connection to defend here.
        if (N & own & atari) continue;
        // 2. Safe points of the side.
        if constexpr (T::is64) {
            if (geo.safe_pts[s] & bp) {
                if ((geo.edge_pts & bp) && (N & own & ~geo.edge_pts)) {
                    cand |= bp;
                    acc |= bp;
                    R1[p] = R2[p] = 0;
                }
                continue;
            }
        }
        // 3. Every neighbour is an own stone: a solid connection.
        if (!V) {
            take(0);
            continue;
        }
        // 4. Two or more open sides: not a connection point.
        if (cnt(V) >= 2) continue;
        const int q = low(V);
        const M bq = bit<M>(q);

        if (!(stones & bq)) {
            // 5. One empty neighbour q: the tiger's mouth or bamboo-joint shapes.
            G |= bp;
            const M A = q < W ? geo.adj_mask[q] : M{0};
            const M B = A & own;
            const M Xq = A & E0 & ~bp;
            const M O = A & opp;
            bool tail = true;  // continue with 5.3
            if ((N & strong) || (D & E0 & A)) {
                if (O & ~atari) {
                    if (s == 0) {
                        if (A & Mk) {
                            take(V);
                            tail = false;
                        }
                    } else if (A & T3) {
                        take(V);
                        tail = false;
                    } else if (Xq) {
                        take(bq | Xq);
                        tail = false;
                    }
                } else if (Xq) {
                    take(V);
                    tail = false;
                } else {
                    const M Dout = D & ~A;
                    if (s == 1 || !Dout || (Dout & (shared | own))) {
                        if ((B & strong) || !(B & weak)) {
                            take(V);
                            tail = false;
                        }
                    }
                }
            }
            if (!tail) continue;
            // 5.3 Not taken: the point stays a candidate while the shape around q
            // may still connect, and is skipped when it cannot.
            if (B && !(B & weak)) {
                mark();
                continue;
            }
            if (Xq) {
                mark();
                continue;
            }
            const M Dq = q < W ? geo.ring2_mask[q] : M{0};
            if (!(B & strong) && within(Dq, own)) continue;
            if ((N & strong) && !(O & ~atari) && !(B & atari)) {
                mark();
                continue;
            }
            if (!(O & atari)) continue;
            if (!B || (N & strong)) {
                mark();
                continue;
            }
            if (O & ~lib2) continue;
            mark();
            continue;
        }

        if (!(opp & bq)) continue;  // an own pseudo-point cannot be in V
        // 6. One opponent stone q next to p: can the side capture it to connect?
        const b_gamt<M>& S = string_or_empty<M>(map, stones, q);
        if ((atari & bq) && !(S.adjacent & atari)) {
            take(V);
            continue;
        }
        if (!(lib2 & bq)) continue;
        M alt = S.libs & ~bp;
        const M Wk = N & weak;
        if (!Wk && !(S.adjacent & lib2)) {
            take(alt);
            continue;
        }
        enum { K0, K1, TAIL } go;
        if (S.nstone >= 2) {
            if (!(S.adjacent & lib2)) {
                take(alt);
                continue;
            }
            go = s == 1 ? K1 : K0;
        } else if (s == 0) {
            go = K0;
        } else if (S.nlib <= 1 || !alt) {
            go = K1;
        } else {
            const int r = low(alt);
            const M Nr = geo.adj_mask[r];
            if (Nr & E0) {
                go = K1;
            } else if (within(Nr, opp)) {
                take(alt);
                continue;
            } else if ((Nr & opp & atari) || (Nr & strong) || !(Nr & ((own & atari) | opp))) {
                go = K1;
            } else {
                go = TAIL;
            }
        }
        if (go == K1) {
            alt |= libs_of<M>(map, (S.adjacent & lib2) | Wk, stones);
            take(alt & ~bp);
            continue;
        }
        if (go == K0) {
            if (!(S.adjacent & atari) && (alt & Mlib)) {
                take(alt);
                continue;
            }
            if (S.nstone >= 2) {
                mark();
                continue;
            }
        }
        // Tail for a one-stone S.
        if (S.libs & ~geo.edge_pts) {
            mark();
            continue;
        }
        const M rest_libs = S.libs & ~bp;
        if (rest_libs && (geo.adj_mask[low(rest_libs)] & E0)) mark();
    }

    // Second pass: an accepted point is a connection point unless its
    // alternatives are already spent on another connection.
    if (s == 0) X |= ~Mlib;
    M result = 0, claimed = 0, drop = 0;
    const M base = cand;
    auto visit = [&](int p) {
        const M bp = bit<M>(p);
        if (R1[p] & ~(base | eyes)) {
            if (R1[p] & ~(base | eyes | G)) drop |= bp;
            return;
        }
        const M K = R2[p] & ~acc;
        if (!(K & claimed)) result |= bp;
        if (one(K) && (K & geo.adj_mask[p])) {
            const int r = low(K);
            const M outside = s == 1 ? ~(acc | own) : ~(acc | own | Mlib);
            if (geo.adj_mask[r] & outside) claimed |= K;
        } else {
            claimed |= K;
        }
    };
    for (int p : points(acc & ~X)) visit(p);
    for (M m = acc & X; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        visit(p);
    }
    cand &= ~drop;
    return {result, cand};
}

template <class M>
M gncon(std::type_identity_t<M> C, int count, const int* reps, b_gamt<M>* const* map) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int t = T::target_index;
    M joined = bit<M>(t);
    if (!reps || !map) return joined;

    // Nodes: strings that touch at least two connection points.
    int index[W];
    M links[W];
    int nodes = 0, target_node = -1;
    M listed = 0;
    for (int k = 0; k < count && k < W; ++k) {
        const int r = reps[k];
        if (r < 0 || r >= W || !map[r]) continue;
        const b_gamt<M>& s = *map[r];
        const int idx = has(s.string, t) ? t : r;
        if (has(listed, idx)) continue;  // a string listed twice is one node
        listed |= bit<M>(idx);
        const M c = s.adjacent & C;
        if (cnt(c) < 2) continue;
        if (idx == t) target_node = nodes;
        index[nodes] = idx;
        links[nodes] = c;
        ++nodes;
    }
    if (nodes < 2 || target_node < 0) return joined;
    const int L = nodes < 4 ? nodes : 4;

    M gained = 0;  // union of the connection sets of the joining cycles so far
    int seq[4];
    seq[0] = target_node;

    // Whether seq[0..k-1] is a ring whose links can be distinct points.
    auto joining = [&](int k) {
        M used = 0;
        for (int i = 0; i < k; ++i) {
            const M common = links[seq[i]] & links[seq[(i + 1) % k]] & ~used;
            if (!common) return false;
            used |= lowbit(common);
        }
        return true;
    };
    auto join = [&](int k) {
        for (int i = 0; i < k; ++i) {
            joined |= bit<M>(index[seq[i]]);
            gained |= links[seq[i]];
        }
        for (int j = 0; j < nodes; ++j)
            if (has(joined, index[j])) links[j] |= gained;
    };
    // Positions 2 and later: every node not yet in the sequence, lowest first.
    auto extend = [&](auto&& self, int pos, int k) -> void {
        if (pos == k) {
            if (joining(k)) join(k);
            return;
        }
        for (int j = 0; j < nodes; ++j) {
            bool in_seq = false;
            for (int i = 0; i < pos; ++i) in_seq |= seq[i] == j;
            if (in_seq) continue;
            seq[pos] = j;
            self(self, pos + 1, k);
        }
    };

    for (int k = 2; k <= L; ++k) {
        // Second position: the nodes not yet joined, lowest first; a node that
        // joined meanwhile is tried once and then every joined node is dropped.
        bool open[W];
        for (int j = 0; j < nodes; ++j) open[j] = j != target_node && !has(joined, index[j]);
        for (int j = 0; j < nodes; ++j) {
            if (!open[j]) continue;
            const bool was_joined = has(joined, index[j]);
            seq[1] = j;
            extend(extend, 2, k);
            open[j] = false;
            if (was_joined)
                for (int i = 0; i < nodes; ++i)
                    if (has(joined, index[i])) open[i] = false;
        }
    }
    return joined;
}

#define VAK_CONNECT_INSTANCES(M)                                                                         \
    template connections_t<M> cnnchk<M>(const geometry_t<M>&, int, b_gamt<M>* const*, M, M, M, M, M, M); \
    template M gncon<M>(M, int, const int*, b_gamt<M>* const*);
VAK_CONNECT_INSTANCES(std::uint32_t)
VAK_CONNECT_INSTANCES(std::uint64_t)
#undef VAK_CONNECT_INSTANCES

}  // namespace tsucore
