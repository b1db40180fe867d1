// Enclosure reading (ecbchk): growth of a marked group, its wall, pockets,
// weak points, links, cut points and gaps, all on region masks of one
// position. Allocation-free: point lists and the pocket list live on the stack.
#include "solver_core/reading/enclose.h"

#include <utility>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

// Helpers of the enclosure reading (named: lambdas of ecbchk capture them).
namespace enclose_detail {

// One position as the enclosure reading sees it.
template <class M>
struct ecb_pos {
    b_gamt<M>* const* map;
    M stones[2];
    M empty;
    M sreps[2];
    int list[2][width<M>::W];
    int nlist[2];
    M shl;  // liberties shared by two own strings
    candval_t<M>* C;
    bool current;
};

// The record of the string on index i, or an empty record when no stone of the
// position stands there (a trial map keeps old pointers on empty points).
template <class M>
const b_gamt<M>& string_at(const ecb_pos<M>& P, int i) {
    static const b_gamt<M> none{};
    const b_gamt<M>* s = string_on<M>(P.map, P.stones[0] | P.stones[1], i);
    return s ? *s : none;
}

// A pocket: the area and the unions of the strings around it.
template <class M>
struct pocket {
    M area, str, adj, ring;
};

}  // namespace enclose_detail

using namespace enclose_detail;

template <class M>
void ecbchk_side(tsuobj<M>& e, int s, int a) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int t = T::target_index;
    if (s != 0 && s != 1) return;
    if constexpr (!T::is64) s = 0;

    // The position: a trial move below the pseudo indexes, else the current one.
    ecb_pos<M> P{};
    const bool trial = a >= 0 && a < t;
    if (trial) {
        P.map = e.node.trial_map[a];
        const b_gamt<M>* top = P.map[a];
        if (!top || !has(top->string, a)) prnerr(e, kEcbNoTrialMove);
        P.stones[0] = top->stones[0];
        P.stones[1] = top->stones[1];
        P.empty = top->empty;
        P.C = &e.node.cand_eval[a];
        P.sreps[0] = P.C->side_reps[0];
        P.sreps[1] = P.C->side_reps[1];
        for (int k = 0; k < 2; ++k) P.nlist[k] = bptstk(P.sreps[k], P.list[k]);
        P.shl = P.C->shared_libs;
    } else {
        P.current = true;
        P.map = e.node.cur_strings;
        if (!P.map || !e.stack.gamt_cur) return;
        P.stones[0] = e.stack.gamt_cur->stones[0];
        P.stones[1] = e.stack.gamt_cur->stones[1];
        P.empty = e.node.vald.empty;
        P.C = &e.node.cand_eval[marked_index_of<M>(s)];
        for (int k = 0; k < 2; ++k) {
            P.sreps[k] = e.node.vald.side_reps[k];
            P.nlist[k] = 0;
            for (int j = 0; j < e.node.vald.side_count[k] && j < W; ++j)
                P.list[k][P.nlist[k]++] = e.node.side_lists[k][j];
        }
        P.shl = e.node.vald.shared_libs[s];
    }
    candval_t<M>& C = *P.C;
    M CNN = trial ? C.cnn : e.node.vald.cnn[s];
    const M own = P.stones[s], other = P.stones[1 - s];
    const M empty = P.empty;
    const M region = e.geo.region_mask;
    const b_gamt<M>& Tg = string_at(P, t);
    const int* olist = P.list[s];
    const int nown = P.nlist[s];
    auto str = [&](int i) -> const b_gamt<M>& { return string_at(P, i); };

    ecb_group_t<M>& G = e.node.ecb_group;
    auto join = [&](const b_gamt<M>& X) {
        G.string |= X.string;
        G.adjacent |= X.adjacent;
        G.ring2 |= X.ring2;
    };

    // 1. Connector strings: own strings with two or more liberties at connection points.
    int wl[W];
    int nwl = 0;
    for (int k = 0; k < nown; ++k)
        if (cnt(str(olist[k]).libs & CNN) >= 2) wl[nwl++] = olist[k];

    // 2. Seed: the marked pseudo-string.
    int marked = T::kind4_index;
    if constexpr (T::is64) marked = e.stack.marked_index[s] ? e.stack.marked_index[s] : marked_index_of<M>(s);
    const b_gamt<M>& mk = str(marked);
    G.string = mk.string;
    G.libs = 0;
    G.adjacent = T::is64 ? mk.adjacent : mk.libs;
    G.ring2 = mk.ring2;

    // 3. Growth through connection points.
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < nwl; ++k) {
            const b_gamt<M>& X = str(wl[k]);
            if ((X.string & G.string) || !X.string) continue;
            if (cnt(G.adjacent & CNN & X.adjacent) >= 2) {
                join(X);
                grew = true;
            }
        }
    }

    // 4. Growth through double links: two adjacent liberties whose flanks are own stones.
    if constexpr (T::is64) {
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < nown; ++k) {
                const b_gamt<M>& X = str(olist[k]);
                if ((X.string & G.string) || !X.string) continue;
                bool link = false;
                for (M qs = G.adjacent & X.libs; qs && !link;) {
                    const int q = high(qs);
                    qs &= ~bit<M>(q);
                    if (q >= W) break;
                    for (M rs = X.libs & e.geo.adj_mask[q] & G.adjacent; rs && !link;) {
                        const int r = high(rs);
                        rs &= ~bit<M>(r);
                        link = within(e.geo.adj_mask[q] & e.geo.ring2_mask[r], own) &&
                               within(e.geo.adj_mask[r] & e.geo.ring2_mask[q], own);
                    }
                }
                if (link) {
                    join(X);
                    grew = true;
                }
            }
        }
    }

    // 5. Parts of the area outside own stones; pockets of the group.
    M O_string = 0, O_adj = 0;
    if constexpr (T::is64) {
        const b_gamt<M>& O = str(e.stack.marked_index[1 - s] ? e.stack.marked_index[1 - s] : marked_index_of<M>(1 - s));
        O_string = O.string;
        O_adj = O.adjacent;
    }
    M A;
    if constexpr (T::is64) {
        A = region & ~(own | O_string);
    } else {
        // Target zone: the target and the defender strings reaching its liberties.
        M Z = Tg.string, ZL = Tg.libs;
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < P.nlist[1]; ++k) {
                const b_gamt<M>& X = str(P.list[1][k]);
                if ((X.string & Z) || !(X.libs & ZL)) continue;
                Z |= X.string;
                ZL |= X.libs;
                grew = true;
            }
        }
        A = region & ~(Z | ZL | own | G.adjacent);
    }
    pocket<M> pk[W];
    int npk = 0;
    const bool att_current = P.current && s == 0;
    // Seki is no life for the defender when `sekiiki` is off: its pockets must be eyes.
    const bool seki_no_life = s == 1 && e.problem.tsume_pa.sekiiki == 0;
    for (M rest = A; rest;) {
        const flood_t<M> part = getpab(e.geo, A, bit<M>(low(rest)));
        const M F = part.set, adjF = part.adj, ring2F = part.ring2;
        rest &= ~F;
        if constexpr (T::is64)
            if (adjF & (G.string | O_string)) continue;
        const int n = cnt(F);
        bool is_pocket = false, dropped = false;
        // Other-side stones with two or more liberties inside the area may stand
        // in seki with the stones around it: then the area is no eye.
        bool seki_shape = false;
        if (seki_no_life)
            for (int p : points(F & other))
                if (str(p).nlib >= 2) {
                    seki_shape = true;
                    break;
                }
        if (!(adjF & (empty | other | G.string | C.atari)) && !seki_shape) {
            // Surrounded by own stones.
            const b_gamt<M>& S1 = str(low(adjF));  // the empty record when adjF is empty
            int ic = 0;
            if (n >= 5)
                for (int p : points(F & ~other))
                    if (within(e.geo.adj_mask[p], F)) ++ic;
            int pair = 0;
            if (adjF && within(adjF, S1.string)) {
                if (ic == 0 && (S1.libs & F)) pair = 2;
                if (att_current && e.line.defender_to_move == 0 && !(F & e.geo.corner_pts) &&
                    !(F & e.node.vald.shared_libs[1])) {
                    if (n <= 2) {
                        e.line.cur_ply.excluded |= F;
                    } else if (n == 3 && (F & other)) {
                        const b_gamt<M>& X = str(low(F & other));
                        if ((X.nstone == 1 && within(F, X.libs | X.string)) || X.nstone == 2)
                            e.line.cur_ply.excluded |= F;
                    }
                }
            } else if (ic == 0 && (adjF & ~S1.string)) {
                const b_gamt<M>& S2 = str(low(adjF & ~S1.string));
                if (within(adjF & ~S1.string, S2.string) && cnt(S1.adjacent & S2.adjacent & CNN) >= 2) pair = 1;
            }
            if (n == 1 && pair == 0) {
                // A one-point area: an eye when its diagonals are held.
                const M D = ring2F, K = D & (own | CNN);
                if (K == D) {
                    is_pocket = true;
                } else if (F & e.geo.edge_pts) {
                    dropped = true;
                } else {
                    is_pocket = cnt(K) > 2 || (cnt(K) == 2 && !(D & ~K & other));
                }
            } else if (pair != 0) {
                is_pocket = true;
            }
        }
        if (dropped) continue;
        bool record;
        if constexpr (T::is64) record = is_pocket || n > 1 || (F & ~e.geo.edge_pts);
        else record = !(adjF & (G.string | G.adjacent)) && (is_pocket || n >= 2 || (F & ~e.geo.edge_pts));
        if (record) {
            C.ecb_masks[0] |= lowbit(F);
            C.ecb_masks[1] |= F;
        }
        if (is_pocket && npk < W) {
            pocket<M>& pc = pk[npk++];
            pc = {F, 0, 0, 0};
            for (int p : points(adjF)) {
                const b_gamt<M>& X = str(p);
                pc.str |= X.string;
                pc.adj |= X.adjacent;
                pc.ring |= X.ring2;
            }
            C.enc_pockets2 |= F;
            C.ecb_count += 1;
        }
    }

    // Two pockets are two eyes of the strings U around them only when every unit
    // of U (strings tied by connection points outside the pockets) borders both:
    // a string next to one pocket alone can be captured from outside, and the
    // eye it bounds goes with it.
    auto two_eyes = [&](const pocket<M>& x, const pocket<M>& y, M U) {
        const M links = CNN & ~(x.area | y.area);
        for (M left = U; left;) {
            const b_gamt<M>& X0 = str(low(left));
            if (!X0.string) return false;
            M unit = X0.string, uadj = X0.adjacent;
            for (bool grew = true; grew;) {
                grew = false;
                for (int p : points(left & ~unit)) {
                    const b_gamt<M>& X = str(p);
                    if (!X.string || (X.string & unit) || !(X.adjacent & uadj & links)) continue;
                    unit |= X.string;
                    uadj |= X.adjacent;
                    grew = true;
                }
            }
            if (!(uadj & x.area) || !(uadj & y.area)) return false;
            left &= ~unit;
        }
        return true;
    };

    // 6. Pockets whose surrounding strings meet merge into the group when they reach the edge.
    const M merge_edge = T::is64 ? (e.geo.edge_pts | O_adj) : e.geo.edge_pts;
    for (int i = 0; i < npk; ++i)
        for (int j = i + 1; j < npk; ++j) {
            if (!(pk[i].str & pk[j].str) && !(pk[i].adj & pk[j].adj & CNN)) continue;
            const M U = pk[i].str | pk[j].str;
            if (!(U & merge_edge)) continue;
            if (!two_eyes(pk[i], pk[j], U)) continue;
            G.string |= U;
            G.adjacent |= (pk[i].adj | pk[j].adj) & ~own;
            G.ring2 |= pk[i].ring | pk[j].ring;
        }

    // 7. Pockets that reach the group through chains of connector strings join it.
    for (int i = 0; i < npk; ++i) {
        const pocket<M>& pc = pk[i];
        const M start = G.string;
        const M cc = (pc.adj & CNN) & ~pc.area;
        const M reps = P.sreps[s] & pc.str;
        M add = 0;
        if (cc & G.adjacent) {
            add = reps;
        } else {
            M reach = pc.str | G.string, acc = cc;
            for (bool grew = true; grew;) {
                grew = false;
                for (int k = nwl - 1; k >= 0; --k) {
                    const b_gamt<M>& X = str(wl[k]);
                    if ((X.string & reach) || !(X.libs & acc)) continue;
                    reach |= X.string;
                    acc |= X.libs & CNN;
                    grew = true;
                }
            }
            if (nwl > 0 && (acc & G.adjacent)) {
                int mids[W];
                int k = 0;
                const M fresh = reach & ~(pc.str | G.string);
                for (int j = nwl - 1; j >= 0; --j)
                    if (str(wl[j]).string & fresh) mids[k++] = wl[j];
                if (k == 1) {
                    if (str(mids[0]).adjacent & CNN & G.adjacent) add = reps | bit<M>(mids[0]);
                } else if (k >= 2) {
                    int r = 0;
                    for (int tries = k * (k - 1); tries > 0; --tries) {
                        const b_gamt<M>& first = str(mids[0]);
                        if (first.adjacent & cc) {
                            M chain = reps | bit<M>(mids[0]);
                            M prev = first.adjacent & CNN;
                            for (int j = 1; j < k; ++j) {
                                const M cur = str(mids[j]).adjacent & CNN;
                                if (!(cur & prev)) break;
                                chain |= bit<M>(mids[j]);
                                if (cur & G.adjacent) add |= chain;
                                prev = cur;
                            }
                        }
                        std::swap(mids[r], mids[r + 1]);
                        r = r + 1 < k - 1 ? r + 1 : 0;
                    }
                }
            }
        }
        for (int p : points(add & ~start)) join(str(p));
    }

    // 8. Large edge strings that enclose a living shape of their own join (32-bit).
    if constexpr (!T::is64) {
        for (int k = 0; k < P.nlist[0]; ++k) {
            const b_gamt<M>& X = str(P.list[0][k]);
            if (X.nstone < 6 || (X.string & G.string) || !(X.string & e.geo.edge_pts)) continue;
            const M area = region & ~(X.string | G.adjacent | G.string);
            for (M rest = area; rest;) {
                const flood_t<M> part = getpa(e.geo, area, bit<M>(low(rest)));
                rest &= ~part.set;
                if (!within(part.adj, X.string)) continue;
                const int code = cmepfchk_at(e, P.stones, part);
                if (code >= 0 && (code & 0xff) == 0x55) {
                    join(X);
                    break;
                }
            }
        }
    }

    // 9. The wall and its liberties: strings next to the group's connection points.
    M wall = G.string, wdiag = G.ring2, weak = G.adjacent & empty, claimed = 0;
    auto wall_point = [&](int q) {
        const M Y = own & e.geo.adj_mask[q] & ~C.atari & ~wall;
        M L = 0, strings = 0, ring = 0;
        for (int p : points(Y)) {
            const b_gamt<M>& X = str(p);
            L |= X.libs;
            strings |= X.string;
            ring |= X.ring2;
        }
        L &= ~bit<M>(q);
        if (L & claimed) return;
        weak |= L;
        wall |= strings;
        wdiag |= ring;
        claimed |= (L & P.shl) | (e.geo.adj_mask[q] & empty);
    };
    {
        const M pts = G.adjacent & CNN;
        M down = pts;
        if (s == 1) {
            for (int q : points(pts & Tg.libs)) wall_point(q);
            down = pts & ~Tg.libs;
        }
        for (M m = down; m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            if (q < W) wall_point(q);
        }
    }

    // 10. Firm strings: the wall's strings with five or more liberties.
    M firm = G.string, firmN = G.adjacent;
    M SA = G.adjacent;
    if constexpr (T::is64) SA |= e.geo.safe_pts[s];
    for (int k = nown - 1; k >= 0; --k) {
        const b_gamt<M>& X = str(olist[k]);
        if (X.nlib < 2) continue;
        const M L = X.libs & SA;
        if (!(X.string & wall) && cnt(L) >= 2 && !(L & claimed)) {
            wall |= X.string;
            weak |= X.libs;
            wdiag |= X.ring2;
            claimed |= L;
        }
        if ((X.string & wall) && X.nlib >= 5) {
            firm |= X.string;
            firmN |= X.adjacent;
        }
    }

    // 11. Areas the wall cuts off from the target side.
    {
        const M R = region & ~wall;
        const M F0 = getpab(e.geo, R, (e.node.vald.tgroup | e.node.vald.tgroup_adj | e.problem.goal_mask) & R).set;
        const M cut_off = R & ~F0;
        for (M rest = cut_off; rest;) {
            const flood_t<M> part = getpab(e.geo, cut_off, bit<M>(low(rest)));
            const M Pa = part.set, adjP = part.adj;
            rest &= ~Pa;
            M done = 0;
            for (int p : points((Pa | adjP) & own & ~G.string)) {
                const b_gamt<M>& X = str(p);
                if (X.string & done) continue;
                done |= X.string;
                const M r = Pa & X.libs;
                if (within(X.adjacent, Pa) || !r) continue;
                bool joins = false;
                if (!within(X.libs, Pa | F0)) {
                    joins = true;
                } else {
                    const M g = G.adjacent & r;
                    if (!g) continue;
                    if (cnt(g) >= 2) {
                        joins = true;
                    } else {
                        if (!(g & CNN) || g == r) continue;
                        const M u = r & ~g;
                        joins = cnt(u) >= 2 || (one(u) && (e.geo.adj_mask[low(u)] & empty & ~g));
                    }
                }
                if (joins) {
                    join(X);
                    firm |= X.string;
                    firmN |= X.adjacent;
                }
            }
            if (within(adjP, G.string)) C.enc_pockets |= Pa;
        }
    }

    // 12. Closing the wall along the edge.
    G.libs = G.adjacent & empty;
    const M GL = G.libs;
    const M DG = G.ring2 & ~(other | G.adjacent) & region;
    M outer = wall, cuts = 0;
    for (M m = e.geo.edge_pts & ~(wall | other | DG); m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (has(weak | claimed, q)) continue;
        M h = e.geo.ring2_mask[q] & G.adjacent & empty;
        if (!h) continue;
        int e1 = W;
        bool found = false;
        for (int d = 0; d < 4 && !found; ++d) {
            e1 = e.geo.rnbr[q][d];
            if (!has(empty & e.geo.edge_pts, e1)) continue;  // W and pseudo indexes are never here
            const int e2 = e.geo.rnbr[e1][d];
            if (!has(GL, e2)) continue;  // off the region means no closing point
            if (e.geo.adj_mask[e2] & e.geo.line2_pts & ~G.string) continue;
            if (!within(e.geo.adj_mask[e2], G.string | bit<M>(e1) | GL)) continue;
            if (!((bit<M>(e.geo.rnbr2[q][(d + 3) & 3]) | bit<M>(e.geo.rnbr2[q][d])) & GL)) continue;
            found = true;
        }
        if (!found) continue;
        const bool own_stone = has(own, q);
        const b_gamt<M>& X = str(q);
        if (own_stone) h |= X.libs;
        if (h & claimed) continue;
        if (!own_stone) {
            if (has(DG, e1)) {
                cuts |= bit<M>(q);
                claimed |= h;
            }
        } else if (X.nlib >= 3) {
            weak |= X.libs;
            outer |= X.string;
            cuts |= bit<M>(q);
            wdiag |= X.ring2;
            claimed |= h;
        } else if (X.nstone == 1) {
            if (!(X.libs & P.shl)) {
                cuts |= bit<M>(q);
                weak |= X.string | X.libs;
                claimed |= h;
            }
        }
    }

    // 13. Link points: points tied to the group through its liberties.
    M corner_links = DG & e.geo.edge_pts, link_pts = 0;
    M link_skip = 0;
    if constexpr (T::is64) link_skip = s == 0 ? e.geo.class1_pts : e.geo.class4_pts;
    for (M m = region & ~(cuts | other | outer); m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M bq = bit<M>(q);
        if ((weak | corner_links) & bq) continue;
        if ((own & bq) && str(q).nstone >= 2) continue;
        if (e.geo.adj_mask[q] & link_skip) continue;
        const int nA = cnt(e.geo.adj_mask[q] & GL);
        const int nD = cnt(e.geo.ring2_mask[q] & G.string);
        const int nB = cnt(e.geo.ring2_mask[q] & GL & ~G.string);
        const bool line1 = e.geo.edge_pts & bq;
        if (nD >= 2) {
            corner_links |= bq;
            continue;
        }
        M Pq;
        if ((empty & bq) && nA >= 2) Pq = e.geo.adj_mask[q] & GL;
        else if (line1 && nB >= 2) Pq = e.geo.ring2_mask[q] & GL;
        else if (nA >= 1 && nB >= 1 && (nD >= 1 || line1)) Pq = (e.geo.adj_mask[q] | e.geo.ring2_mask[q]) & GL;
        else continue;
        if (!Pq || (Pq & claimed)) continue;
        if (own & bq) {
            weak |= str(q).libs;
            claimed |= str(q).libs;
        }
        link_pts |= bq;
        claimed |= Pq;
    }

    // 14. Links: diagonal points joining pieces of the wall.
    const M free_pts = region & ~(link_pts | corner_links | cuts | other | outer | weak);
    const M D2 = wdiag & free_pts & ~bit<M>(T::kind4_index);
    M links = (D2 & e.geo.edge_pts) | corner_links;
    for (M m = D2 & ~links; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (cnt(e.geo.ring2_mask[q] & outer) >= 2) links |= bit<M>(q);
    }

    // 15. Own stones on links.
    {
        const M rest_pts = region & ~(weak | outer);
        for (M m = own & links & ~outer; m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            const b_gamt<M>& X = str(q);
            weak |= X.libs;
            if (X.nstone <= 2 && !(X.libs & (claimed | P.shl))) {
                weak |= X.string;
                claimed |= X.libs & rest_pts;
            }
        }
    }

    // 16. Gaps between firm wall stones, and cut points.
    int rank[W];
    for (int i = 0; i < W; ++i) rank[i] = -1;
    {
        const M area = region & ~wall;
        const flood_t<M> side = getpa(e.geo, area, Tg.adjacent & area);
        for (int k = 0; k < side.count; ++k) rank[side.points[k]] = k;
    }
    auto in_firm = [&](int i) { return has(firm, i); };
    M gaps = 0, gap_corners = 0;
    M cand = ((e.geo.edge_pts & C.atari) | empty) & firmN;
    if constexpr (T::is64) cand &= ~(e.geo.line2_pts & (s == 0 ? e.geo.class3_pts : e.geo.class6_pts));
    for (M m = cand; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (q >= t) continue;
        const M bq = bit<M>(q);
        auto closed_pair = [&](int x, int y) {
            return (in_firm(x) && in_firm(y)) || (x >= W && in_firm(y)) || (y >= W && in_firm(x));
        };
        int dir;
        if (closed_pair(e.geo.rnbr[q][0], e.geo.rnbr[q][2])) dir = 0;
        else if (closed_pair(e.geo.rnbr[q][1], e.geo.rnbr[q][3])) dir = 1;
        else continue;
        if (empty & bq) gaps |= bq;
        if (in_firm(e.geo.rnbr[q][dir + 1]) || in_firm(e.geo.rnbr[q][(dir + 3) & 3])) {
            gap_corners |= bq;
            continue;
        }
        const M ep = e.geo.adj_mask[q] & empty;
        const M st = own & e.geo.adj_mask[q] & links & ~C.atari & ~wall;
        if (!ep || !st || (CNN & bq)) continue;
        const int p1 = low(st), p2 = low(ep);
        const b_gamt<M>& X = str(p1);
        if (X.libs & claimed) continue;
        if (within(e.geo.adj_mask[p2], bq | other)) continue;
        if (rank[p1] < 0 || rank[p2] < 0 || rank[p1] >= rank[p2]) continue;
        C.cnn |= bq;
        if (att_current) e.node.vald.cnn[0] |= bq;
        CNN |= bq;
        wall |= X.string;
        outer |= X.string;
        weak |= X.libs | X.string;
        claimed |= X.libs;
    }

    // 17. Gaps closed from the target side: walk along the edge from the gap.
    if constexpr (!T::is64) {
        e.node.ecb_settled = 0;
        e.node.ecb_settled2 = 0;
    }
    const M open2 = region & ~(wall | gaps);
    const flood_t<M> zone2 = getpab(e.geo, open2, (e.problem.goal_mask | Tg.adjacent) & open2);
    const M F2 = zone2.set, adjF2 = zone2.adj;
    const M TZ2 = Tg.string | F2;
    M closed17 = 0;
    for (M m = gaps & adjF2; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M around = e.geo.adj_mask[q] | e.geo.ring2_mask[q];
        if (around & other & TZ2) continue;
        if (!(e.geo.ring2_mask[q] & empty & TZ2)) continue;
        if (!has(e.geo.edge_pts, q)) continue;
        int d = 0;
        while (d < 4 && !has(TZ2, e.geo.rnbr[q][d])) ++d;
        if (d == 4) continue;
        int mm = e.geo.rnbr[q][d];
        int n;
        if (has(TZ2, e.geo.rnbr2[q][d])) n = e.geo.rnbr2[q][d];
        else if (has(TZ2, e.geo.rnbr2[q][(d + 3) & 3])) n = e.geo.rnbr2[q][(d + 3) & 3];
        else continue;
        bool closed = false;
        for (int steps = 0; steps < W; ++steps) {
            if (n >= W - 1) break;
            if (has(other, n) || mm == t) break;
            const int m2 = e.geo.rnbr[mm][d];
            if (m2 >= W - 1 || (T::is64 && has(G.string, m2))) {
                closed = true;
                break;
            }
            if (has(other, mm)) {
                if (has(empty, n)) break;
            } else if (has(own, n)) {
                closed = true;
                break;
            }
            n = e.geo.rnbr[n][d];
            mm = m2;
        }
        if (closed) closed17 |= bit<M>(q);
    }
    if constexpr (!T::is64) e.node.ecb_settled = closed17;

    // 18. Gaps closed from outside.
    M closed18 = 0;
    M C3 = 0, C3x = 0;
    if constexpr (T::is64) {
        C3 = s == 0 ? e.geo.class3_pts : e.geo.class6_pts;
        C3x = s == 0 ? e.geo.class6_pts : e.geo.class3_pts;
    }
    for (M m = gaps & ~closed17 & (Tg.adjacent | adjF2); m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M bq = bit<M>(q);
        const M N = e.geo.adj_mask[q];
        if ((N | e.geo.ring2_mask[q]) & other & ~TZ2) continue;
        if (N & empty & adjF2) continue;
        bool closed = false, decided = false;
        if constexpr (T::is64) {
            if (C3 & bq) {
                closed = (e.geo.edge_pts & bq) || within(N, own);
                decided = true;
            } else if (N & empty & C3) {
                closed = decided = true;
            } else if (N & C3x) {
                decided = true;
            }
        }
        if (!decided && ((gap_corners & bq) || (N & gaps))) closed = decided = true;
        if (!decided) {
            decided = true;
            if (!(e.geo.ring2_mask[q] & empty & ~TZ2) || !(e.geo.edge_pts & bq)) continue;
            // The walk starts toward a region point outside the target side and the wall.
            int d = 0;
            while (d < 4 && !has(region & ~TZ2 & ~wall, e.geo.rnbr[q][d])) ++d;
            if (d == 4) continue;
            int mm = e.geo.rnbr[q][d];
            int n;
            if (!has(TZ2, e.geo.rnbr2[q][d])) n = e.geo.rnbr2[q][d];
            else if (!has(TZ2, e.geo.rnbr2[q][(d + 3) & 3])) n = e.geo.rnbr2[q][(d + 3) & 3];
            else continue;  // neither diagonal lies outside: no walk
            for (int steps = 0; steps < W; ++steps) {
                if (n >= W - 1 || has(other, n)) break;
                const int m2 = e.geo.rnbr[mm][d];
                if (m2 >= W - 1 || (T::is64 && has(C3 & e.geo.edge_pts, m2))) {
                    closed = true;
                    break;
                }
                if (has(other, mm)) {
                    if (has(empty, n)) break;
                } else if (has(own, n)) {
                    closed = true;
                    break;
                }
                n = e.geo.rnbr[n][d];
                mm = m2;
            }
        }
        if (closed) {
            closed18 |= bq;
            if constexpr (!T::is64)
                if (N & other & TZ2) e.node.ecb_settled2 |= bq;
        }
    }
    const M closed_gaps = closed17 | closed18 | gap_corners;

    // 19. Final joins and the results.
    {
        const M area = region & ~(closed_gaps | wall);
        const flood_t<M> zone3 = getpab(e.geo, area, (e.problem.goal_mask | Tg.adjacent) & area);
        const M F3 = zone3.set, adjF3 = zone3.adj;
        for (int k = nown - 1; k >= 0; --k) {
            const b_gamt<M>& X = str(olist[k]);
            if (!(X.string & wall & ~G.string)) continue;
            if (!(X.adjacent & closed_gaps)) continue;
            if (!(X.adjacent & CNN & G.libs)) continue;
            if (within(X.libs, F3 | adjF3 | G.libs)) continue;
            G.string |= X.string;
            G.libs |= X.libs;
        }
    }
    C.group = G.string;
    C.group_libs = G.libs;
    C.enc_wall = wall;
    C.enc_wall_ext = outer;
    C.enc_weak = weak;
    C.enc_gaps = gaps;
    C.enc_links = links;
    C.enc_link_pts = link_pts;
    C.enc_cuts = cuts;
    C.enc_area = (weak | outer | link_pts | cuts | links) & ~other;
    C.enc_reach = closed_gaps;
}

template void ecbchk_side(tsuobj<std::uint32_t>&, int, int);
template void ecbchk_side(tsuobj<std::uint64_t>&, int, int);

}  // namespace tsucore
