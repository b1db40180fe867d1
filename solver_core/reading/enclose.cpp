// Enclosure reading (ecbchk): growth of a marked group, its wall, pockets,
// weak points, links, cut points and gaps, all on region masks of one
// position. Allocation-free: point lists and the pocket list live in the
// per-call work struct on the stack.
#include "solver_core/reading/enclose.h"

#include <utility>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// A pocket: an area of eye space and the unions of the strings around it.
template <class M>
struct pocket {
    M area, str, adj, ring;
};

// Working sets of one enclosure reading of side s's marked group (s the own
// side, 1-s the other). The upper-case sets:
//   C      the record the results go into (trial record a, or the marked string's record)
//   CNN    own connection points (the gaps of step 16 join them)
//   G      the group record: the marked string grown into its group
//   Tg     the target string's record
//   A      the area outside own stones where pockets are looked for
//   O_string, O_adj  64-bit: the other side's marked string and its neighbours
//   SA     points that tie a string to the wall: the group's neighbours (64-bit: and the side's safe points)
//   GL     the group's liberties; DG its free diagonal points
//   F2     the target side: the flood from the goal and the target past the wall and the gaps;
//          adjF2 its outside neighbours; TZ2 F2 with the target string
//   C3, C3x  64-bit: the own side's and the other side's class-3 points
template <class M>
struct enclosure_work {
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int t = T::target_index;

    tsuobj<M>& e;
    const geometry_t<M>& g;
    const int s;
    const int a;
    const bool trial;  // a trial position (a below the target index), else the current one
    candval_t<M>& C;

    // The position.
    b_gamt<M>* const* map = nullptr;
    M stones[2]{};
    M empty = 0;
    M sreps[2]{};    // representatives of each side's strings
    int list[2][W];  // and the lists of them (written by position(), read below nlist only)
    int nlist[2]{};
    M shl = 0;  // liberties shared by two own strings
    M CNN = 0;
    M own = 0, other = 0, region = 0;
    const b_gamt<M>* Tg = nullptr;
    bool att_current = false;  // the attacker's reading of the current position

    // The group, its connector strings and pockets.
    ecb_group_t<M> G{};
    int wl[W];  // connector strings: own strings with two liberties at connection points
    int nwl = 0;
    M O_string = 0, O_adj = 0;
    M A = 0;
    pocket<M> pk[W];  // the pockets found, npk of them
    int npk = 0;

    // The wall.
    M wall = 0, wdiag = 0, weak = 0, claimed = 0;  // wall strings, their diagonals, weak and claimed points
    M firm = 0, firmN = 0;                         // firm wall strings and their neighbours
    M GL = 0, DG = 0;
    M outer = 0, cuts = 0;  // the outer wall and the cut points that close it along the edge
    M corner_links = 0, link_pts = 0, links = 0;
    M gaps = 0, gap_corners = 0;

    // Closed gaps.
    M F2 = 0, adjF2 = 0, TZ2 = 0;
    M closed_target = 0;   // gaps closed from the target side
    M closed_outside = 0;  // gaps closed from outside
    M closed_gaps = 0;
    M settled = 0;  // 32-bit: the closed gaps the target masks fix

    enclosure_work(tsuobj<M>& env, int side, int at)
        : e(env),
          g(env.geo),
          s(side),
          a(at),
          trial(at >= 0 && at < t),
          C(trial ? env.node.cand_eval[at] : env.node.cand_eval[marked_index_of<M>(side)]) {}

    // The record of the string on index i, or an empty record when no stone of
    // the position stands there (a trial map keeps old pointers on empty points).
    const b_gamt<M>& str(int i) const {
        static const b_gamt<M> none{};
        const b_gamt<M>* r = string_on<M>(map, stones[0] | stones[1], i);
        return r ? *r : none;
    }
    void join(const b_gamt<M>& X) {
        G.string |= X.string;
        G.adjacent |= X.adjacent;
        G.ring2 |= X.ring2;
    }
    // Side k's marked pseudo-string.
    int marked_of(int k) const {
        if constexpr (T::is64) return e.stack.marked_index[k] ? e.stack.marked_index[k] : marked_index_of<M>(k);
        else return ((void)k, T::kind4_index);
    }

    bool position();
    void connectors();
    void seed();
    void grow_through_connections();
    void grow_through_links();
    void pockets();
    bool two_eyes(const pocket<M>& x, const pocket<M>& y, M U) const;
    void merge_pockets();
    void join_pockets();
    void edge_shapes();
    void wall_point(int q);
    void wall_points();
    void firm_strings();
    void cut_off_areas();
    void close_edge();
    void link_points();
    void diagonal_links();
    void link_stones();
    void gaps_and_cuts();
    void closed_from_target();
    void closed_from_outside();
    void final_joins();
    void write();
    enclosure_t<M> result() const;
};

// The position: a trial move below the pseudo indexes, else the current one.
// False when there is no current position to read.
template <class M>
bool enclosure_work<M>::position() {
    if (trial) {
        map = e.node.trial_map[a];
        const b_gamt<M>* top = map[a];
        if (!top || !has(top->string, a)) prnerr(e, kEcbNoTrialMove);
        stones[0] = top->stones[0];
        stones[1] = top->stones[1];
        empty = top->empty;
        sreps[0] = C.side_reps[0];
        sreps[1] = C.side_reps[1];
        for (int k = 0; k < 2; ++k) nlist[k] = bptstk(sreps[k], list[k]);
        shl = C.shared_libs;
        CNN = C.cnn;
    } else {
        map = e.node.cur_strings;
        if (!map || !e.stack.gamt_cur) return false;
        stones[0] = e.stack.gamt_cur->stones[0];
        stones[1] = e.stack.gamt_cur->stones[1];
        empty = e.node.vald.empty;
        for (int k = 0; k < 2; ++k) {
            sreps[k] = e.node.vald.side_reps[k];
            nlist[k] = 0;
            for (int j = 0; j < e.node.vald.side_count[k] && j < W; ++j) list[k][nlist[k]++] = e.node.side_lists[k][j];
        }
        shl = e.node.vald.shared_libs[s];
        CNN = e.node.vald.cnn[s];
        att_current = s == 0;
    }
    own = stones[s];
    other = stones[1 - s];
    region = g.region_mask;
    Tg = &str(t);
    return true;
}

// 1. Connector strings: own strings with two or more liberties at connection points.
template <class M>
void enclosure_work<M>::connectors() {
    for (int k = 0; k < nlist[s]; ++k)
        if (cnt(str(list[s][k]).libs & CNN) >= 2) wl[nwl++] = list[s][k];
}

// 2. Seed: the marked pseudo-string.
template <class M>
void enclosure_work<M>::seed() {
    const b_gamt<M>& mk = str(marked_of(s));
    G.string = mk.string;
    G.libs = 0;
    G.adjacent = T::is64 ? mk.adjacent : mk.libs;
    G.ring2 = mk.ring2;
}

// 3. Growth through connection points: a connector string sharing two of
// them with the group joins.
template <class M>
void enclosure_work<M>::grow_through_connections() {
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
}

// 4. Growth through double links (64-bit): two adjacent liberties whose flanks
// are own stones.
template <class M>
void enclosure_work<M>::grow_through_links() {
    if constexpr (T::is64) {
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < nlist[s]; ++k) {
                const b_gamt<M>& X = str(list[s][k]);
                if ((X.string & G.string) || !X.string) continue;
                bool link = false;
                for (M qs = G.adjacent & X.libs; qs && !link;) {
                    const int q = high(qs);
                    qs &= ~bit<M>(q);
                    if (q >= W) break;
                    for (M rs = X.libs & g.adj_mask[q] & G.adjacent; rs && !link;) {
                        const int r = high(rs);
                        rs &= ~bit<M>(r);
                        link = within(g.adj_mask[q] & g.ring2_mask[r], own) &&
                               within(g.adj_mask[r] & g.ring2_mask[q], own);
                    }
                }
                if (link) {
                    join(X);
                    grew = true;
                }
            }
        }
    }
}

// 5. Parts of the area outside own stones; pockets of the group.
template <class M>
void enclosure_work<M>::pockets() {
    if constexpr (T::is64) {
        const b_gamt<M>& O = str(marked_of(1 - s));
        O_string = O.string;
        O_adj = O.adjacent;
        A = region & ~(own | O_string);
    } else {
        // Target zone: the target and the defender strings reaching its liberties.
        M Z = Tg->string, ZL = Tg->libs;
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < nlist[1]; ++k) {
                const b_gamt<M>& X = str(list[1][k]);
                if ((X.string & Z) || !(X.libs & ZL)) continue;
                Z |= X.string;
                ZL |= X.libs;
                grew = true;
            }
        }
        A = region & ~(Z | ZL | own | G.adjacent);
    }
    // Seki is no life for the defender when `sekiiki` is off: its pockets must be eyes.
    const bool seki_no_life = s == 1 && e.problem.tsume_pa.sekiiki == 0;
    for (M rest = A; rest;) {
        const flood_t<M> part = getpab(g, A, bit<M>(low(rest)));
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
                    if (within(g.adj_mask[p], F)) ++ic;
            int pair = 0;
            if (adjF && within(adjF, S1.string)) {
                if (ic == 0 && (S1.libs & F)) pair = 2;
                if (att_current && e.line.defender_to_move == 0 && !(F & g.corner_pts) &&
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
                } else if (F & g.edge_pts) {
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
        if constexpr (T::is64) record = is_pocket || n > 1 || (F & ~g.edge_pts);
        else record = !(adjF & (G.string | G.adjacent)) && (is_pocket || n >= 2 || (F & ~g.edge_pts));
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
}

// Two pockets are two eyes of the strings U around them only when every unit
// of U (strings tied by connection points outside the pockets) borders both:
// a string next to one pocket alone can be captured from outside, and the
// eye it bounds goes with it.
template <class M>
bool enclosure_work<M>::two_eyes(const pocket<M>& x, const pocket<M>& y, M U) const {
    const M ties = CNN & ~(x.area | y.area);
    for (M left = U; left;) {
        const b_gamt<M>& X0 = str(low(left));
        if (!X0.string) return false;
        M unit = X0.string, uadj = X0.adjacent;
        for (bool grew = true; grew;) {
            grew = false;
            for (int p : points(left & ~unit)) {
                const b_gamt<M>& X = str(p);
                if (!X.string || (X.string & unit) || !(X.adjacent & uadj & ties)) continue;
                unit |= X.string;
                uadj |= X.adjacent;
                grew = true;
            }
        }
        if (!(uadj & x.area) || !(uadj & y.area)) return false;
        left &= ~unit;
    }
    return true;
}

// 6. Pockets whose surrounding strings meet merge into the group when they reach the edge.
template <class M>
void enclosure_work<M>::merge_pockets() {
    const M merge_edge = T::is64 ? (g.edge_pts | O_adj) : g.edge_pts;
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
}

// 7. Pockets that reach the group through chains of connector strings join it.
template <class M>
void enclosure_work<M>::join_pockets() {
    for (int i = 0; i < npk; ++i) {
        const pocket<M>& pc = pk[i];
        const M start = G.string;
        const M cc = (pc.adj & CNN) & ~pc.area;
        const M reps = sreps[s] & pc.str;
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
}

// 8. Large edge strings that enclose a living shape of their own join (32-bit).
template <class M>
void enclosure_work<M>::edge_shapes() {
    if constexpr (!T::is64) {
        for (int k = 0; k < nlist[0]; ++k) {
            const b_gamt<M>& X = str(list[0][k]);
            if (X.nstone < 6 || (X.string & G.string) || !(X.string & g.edge_pts)) continue;
            const M area = region & ~(X.string | G.adjacent | G.string);
            for (M rest = area; rest;) {
                const flood_t<M> part = getpa(g, area, bit<M>(low(rest)));
                rest &= ~part.set;
                if (!within(part.adj, X.string)) continue;
                const int code = cmepfchk_at(e, stones, part);
                // A shape that lives whoever moves first (the three-liberty field aside).
                if (code >= 0 && shape_fields(code, kFieldAttTight, kFieldDefFree, kShapeLives)) {
                    join(X);
                    break;
                }
            }
        }
    }
}

// The wall at connection point q: the own strings next to q join it, with
// their liberties as weak points, unless one of those is claimed already.
template <class M>
void enclosure_work<M>::wall_point(int q) {
    const M Y = own & g.adj_mask[q] & ~C.atari & ~wall;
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
    claimed |= (L & shl) | (g.adj_mask[q] & empty);
}

// 9. The wall and its liberties: strings next to the group's connection points
// (the defender's reading takes the target's liberties first).
template <class M>
void enclosure_work<M>::wall_points() {
    wall = G.string;
    wdiag = G.ring2;
    weak = G.adjacent & empty;
    const M pts = G.adjacent & CNN;
    M down = pts;
    if (s == 1) {
        for (int q : points(pts & Tg->libs)) wall_point(q);
        down = pts & ~Tg->libs;
    }
    for (M m = down; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (q < W) wall_point(q);
    }
}

// 10. Firm strings: the wall's strings with five or more liberties.
template <class M>
void enclosure_work<M>::firm_strings() {
    firm = G.string;
    firmN = G.adjacent;
    M SA = G.adjacent;
    if constexpr (T::is64) SA |= g.safe_pts[s];
    for (int k = nlist[s] - 1; k >= 0; --k) {
        const b_gamt<M>& X = str(list[s][k]);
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
}

// 11. Areas the wall cuts off from the target side: own strings reaching into
// them join the group; a part only the group surrounds is a closed-off pocket.
template <class M>
void enclosure_work<M>::cut_off_areas() {
    const M R = region & ~wall;
    const M F0 = getpab(g, R, (e.node.vald.tgroup | e.node.vald.tgroup_adj | e.problem.goal_mask) & R).set;
    const M cut_off = R & ~F0;
    for (M rest = cut_off; rest;) {
        const flood_t<M> part = getpab(g, cut_off, bit<M>(low(rest)));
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
                const M gl = G.adjacent & r;
                if (!gl) continue;
                if (cnt(gl) >= 2) {
                    joins = true;
                } else {
                    if (!(gl & CNN) || gl == r) continue;
                    const M u = r & ~gl;
                    joins = cnt(u) >= 2 || (one(u) && (g.adj_mask[low(u)] & empty & ~gl));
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

// 12. Closing the wall along the edge: first-line points that see the group's
// liberties across an empty edge point become cuts.
template <class M>
void enclosure_work<M>::close_edge() {
    G.libs = G.adjacent & empty;
    GL = G.libs;
    DG = G.ring2 & ~(other | G.adjacent) & region;
    outer = wall;
    // Only edge points diagonal to a group liberty see one (h below); edge
    // points and liberties are region points, neighbours both ways.
    for (M m = g.edge_pts & ~(wall | other | DG) & ring2_of(g, GL); m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (has(weak | claimed, q)) continue;
        M h = g.ring2_mask[q] & G.adjacent & empty;
        if (!h) continue;
        int e1 = W;
        bool found = false;
        for (int d = 0; d < 4 && !found; ++d) {
            e1 = g.rnbr[q][d];
            if (!has(empty & g.edge_pts, e1)) continue;  // W and pseudo indexes are never here
            const int e2 = g.rnbr[e1][d];
            if (!has(GL, e2)) continue;  // off the region means no closing point
            if (g.adj_mask[e2] & g.line2_pts & ~G.string) continue;
            if (!within(g.adj_mask[e2], G.string | bit<M>(e1) | GL)) continue;
            if (!((bit<M>(g.rnbr2[q][(d + 3) & 3]) | bit<M>(g.rnbr2[q][d])) & GL)) continue;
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
            if (!(X.libs & shl)) {
                cuts |= bit<M>(q);
                weak |= X.string | X.libs;
                claimed |= h;
            }
        }
    }
}

// 13. Link points: points tied to the group through its liberties.
template <class M>
void enclosure_work<M>::link_points() {
    corner_links = DG & g.edge_pts;
    M link_skip = 0;
    if constexpr (T::is64) link_skip = s == 0 ? g.class1_pts : g.class4_pts;
    // A point links only next to a group liberty (nA), diagonal to one (nB)
    // or diagonal to two group stones (nD). Region points are neighbours both
    // ways; a pseudo-string's tables hold one of its stones only, so two
    // pseudo-strings in the group (nD from them alone) send every point through.
    M near = adj_of(g, GL) | ring2_of(g, GL) | ring2_of(g, G.string & region);
    if (cnt(G.string & ~region) >= 2) near = region;
    for (M m = region & ~(cuts | other | outer) & near; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M bq = bit<M>(q);
        if ((weak | corner_links) & bq) continue;
        if ((own & bq) && str(q).nstone >= 2) continue;
        if (g.adj_mask[q] & link_skip) continue;
        const int nA = cnt(g.adj_mask[q] & GL);
        const int nD = cnt(g.ring2_mask[q] & G.string);
        const int nB = cnt(g.ring2_mask[q] & GL & ~G.string);
        const bool line1 = g.edge_pts & bq;
        if (nD >= 2) {
            corner_links |= bq;
            continue;
        }
        M Pq;
        if ((empty & bq) && nA >= 2) Pq = g.adj_mask[q] & GL;
        else if (line1 && nB >= 2) Pq = g.ring2_mask[q] & GL;
        else if (nA >= 1 && nB >= 1 && (nD >= 1 || line1)) Pq = (g.adj_mask[q] | g.ring2_mask[q]) & GL;
        else continue;
        if (!Pq || (Pq & claimed)) continue;
        if (own & bq) {
            weak |= str(q).libs;
            claimed |= str(q).libs;
        }
        link_pts |= bq;
        claimed |= Pq;
    }
}

// 14. Links: diagonal points joining pieces of the wall.
template <class M>
void enclosure_work<M>::diagonal_links() {
    const M free_pts = region & ~(link_pts | corner_links | cuts | other | outer | weak);
    const M D2 = wdiag & free_pts & ~bit<M>(T::kind4_index);  // wall diagonals still free
    links = (D2 & g.edge_pts) | corner_links;
    for (M m = D2 & ~links; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (cnt(g.ring2_mask[q] & outer) >= 2) links |= bit<M>(q);
    }
}

// 15. Own stones on links: their liberties are weak; small ones belong to the wall's side.
template <class M>
void enclosure_work<M>::link_stones() {
    const M rest_pts = region & ~(weak | outer);
    for (M m = own & links & ~outer; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const b_gamt<M>& X = str(q);
        weak |= X.libs;
        if (X.nstone <= 2 && !(X.libs & (claimed | shl))) {
            weak |= X.string;
            claimed |= X.libs & rest_pts;
        }
    }
}

// 16. Gaps between firm wall stones, and cut points: a gap that a link stone
// closes toward the target side becomes a connection point.
template <class M>
void enclosure_work<M>::gaps_and_cuts() {
    // Rank of each point in the flood from the target's neighbours (-1
    // unreached), through the wall as it stands now; flooded when a gap first
    // asks for it.
    const M rank_area = region & ~wall;
    int rank[W];
    bool ranked = false;
    auto rank_of = [&](int x) {
        if (!ranked) {
            ranked = true;
            for (int i = 0; i < W; ++i) rank[i] = -1;
            const flood_t<M> side = getpa(g, rank_area, Tg->adjacent & rank_area);
            for (int k = 0; k < side.count; ++k) rank[side.points[k]] = k;
        }
        return rank[x];
    };
    auto in_firm = [&](int i) { return has(firm, i); };
    auto closed_pair = [&](int x, int y) {
        return (in_firm(x) && in_firm(y)) || (x >= W && in_firm(y)) || (y >= W && in_firm(x));
    };
    M cand = ((g.edge_pts & C.atari) | empty) & firmN;
    if constexpr (T::is64) cand &= ~(g.line2_pts & (s == 0 ? g.class3_pts : g.class6_pts));
    for (M m = cand; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (q >= t) continue;
        const M bq = bit<M>(q);
        int dir;
        if (closed_pair(g.rnbr[q][0], g.rnbr[q][2])) dir = 0;
        else if (closed_pair(g.rnbr[q][1], g.rnbr[q][3])) dir = 1;
        else continue;
        if (empty & bq) gaps |= bq;
        if (in_firm(g.rnbr[q][dir + 1]) || in_firm(g.rnbr[q][(dir + 3) & 3])) {
            gap_corners |= bq;
            continue;
        }
        const M ep = g.adj_mask[q] & empty;
        const M st = own & g.adj_mask[q] & links & ~C.atari & ~wall;
        if (!ep || !st || (CNN & bq)) continue;
        const int p1 = low(st), p2 = low(ep);
        const b_gamt<M>& X = str(p1);
        if (X.libs & claimed) continue;
        if (within(g.adj_mask[p2], bq | other)) continue;
        const int r1 = rank_of(p1), r2 = rank_of(p2);
        if (r1 < 0 || r2 < 0 || r1 >= r2) continue;
        C.cnn |= bq;
        if (att_current) e.node.vald.cnn[0] |= bq;
        CNN |= bq;
        wall |= X.string;
        outer |= X.string;
        weak |= X.libs | X.string;
        claimed |= X.libs;
    }
}

// 17. Gaps closed from the target side: walk along the edge from the gap.
template <class M>
void enclosure_work<M>::closed_from_target() {
    // Only the walks from the gaps, here and in step 18, read the target
    // side: without gaps it stays empty.
    if (gaps) {
        const M open2 = region & ~(wall | gaps);
        const flood_t<M> zone2 = getpab(g, open2, (e.problem.goal_mask | Tg->adjacent) & open2);
        F2 = zone2.set;
        adjF2 = zone2.adj;
        TZ2 = Tg->string | F2;
    }
    for (M m = gaps & adjF2; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M around = g.adj_mask[q] | g.ring2_mask[q];
        if (around & other & TZ2) continue;
        if (!(g.ring2_mask[q] & empty & TZ2)) continue;
        if (!has(g.edge_pts, q)) continue;
        int d = 0;
        while (d < 4 && !has(TZ2, g.rnbr[q][d])) ++d;
        if (d == 4) continue;
        int mm = g.rnbr[q][d];
        int n;
        if (has(TZ2, g.rnbr2[q][d])) n = g.rnbr2[q][d];
        else if (has(TZ2, g.rnbr2[q][(d + 3) & 3])) n = g.rnbr2[q][(d + 3) & 3];
        else continue;
        bool closed = false;
        for (int steps = 0; steps < W; ++steps) {
            if (n >= W - 1) break;
            if (has(other, n) || mm == t) break;
            const int m2 = g.rnbr[mm][d];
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
            n = g.rnbr[n][d];
            mm = m2;
        }
        if (closed) closed_target |= bit<M>(q);
    }
    if constexpr (!T::is64) settled = closed_target;
}

// 18. Gaps closed from outside: next to other gaps or gap corners, on the
// class-3 points (64-bit), or by a walk along the edge away from the target side.
template <class M>
void enclosure_work<M>::closed_from_outside() {
    M C3 = 0, C3x = 0;
    if constexpr (T::is64) {
        C3 = s == 0 ? g.class3_pts : g.class6_pts;
        C3x = s == 0 ? g.class6_pts : g.class3_pts;
    }
    for (M m = gaps & ~closed_target & (Tg->adjacent | adjF2); m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const M bq = bit<M>(q);
        const M N = g.adj_mask[q];
        if ((N | g.ring2_mask[q]) & other & ~TZ2) continue;
        if (N & empty & adjF2) continue;
        bool closed = false, decided = false;
        if constexpr (T::is64) {
            if (C3 & bq) {
                closed = (g.edge_pts & bq) || within(N, own);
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
            if (!(g.ring2_mask[q] & empty & ~TZ2) || !(g.edge_pts & bq)) continue;
            // The walk starts toward a region point outside the target side and the wall.
            int d = 0;
            while (d < 4 && !has(region & ~TZ2 & ~wall, g.rnbr[q][d])) ++d;
            if (d == 4) continue;
            int mm = g.rnbr[q][d];
            int n;
            if (!has(TZ2, g.rnbr2[q][d])) n = g.rnbr2[q][d];
            else if (!has(TZ2, g.rnbr2[q][(d + 3) & 3])) n = g.rnbr2[q][(d + 3) & 3];
            else continue;  // neither diagonal lies outside: no walk
            for (int steps = 0; steps < W; ++steps) {
                if (n >= W - 1 || has(other, n)) break;
                const int m2 = g.rnbr[mm][d];
                if (m2 >= W - 1 || (T::is64 && has(C3 & g.edge_pts, m2))) {
                    closed = true;
                    break;
                }
                if (has(other, mm)) {
                    if (has(empty, n)) break;
                } else if (has(own, n)) {
                    closed = true;
                    break;
                }
                n = g.rnbr[n][d];
                mm = m2;
            }
        }
        if (closed) {
            closed_outside |= bq;
            // A closed gap next to an other-side stone of the target side is settled too.
            if constexpr (!T::is64)
                if (N & other & TZ2) settled |= bq;
        }
    }
    closed_gaps = closed_target | closed_outside | gap_corners;
}

// 19. Final joins: wall strings next to closed gaps and the group's connection
// points join it when their liberties lie off the target side.
template <class M>
void enclosure_work<M>::final_joins() {
    // The target side past the closed gaps, flooded when a string first asks.
    const M area = region & ~(closed_gaps | wall);
    M side = 0;
    bool flooded = false;
    for (int k = nlist[s] - 1; k >= 0; --k) {
        const b_gamt<M>& X = str(list[s][k]);
        if (!(X.string & wall & ~G.string)) continue;
        if (!(X.adjacent & closed_gaps)) continue;
        if (!(X.adjacent & CNN & G.libs)) continue;
        if (!flooded) {
            const flood_t<M> zone3 = getpab(g, area, (e.problem.goal_mask | Tg->adjacent) & area);
            side = zone3.set | zone3.adj;
            flooded = true;
        }
        if (within(X.libs, side | G.libs)) continue;
        G.string |= X.string;
        G.libs |= X.libs;
    }
}

// The results in the record.
template <class M>
void enclosure_work<M>::write() {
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

template <class M>
enclosure_t<M> enclosure_work<M>::result() const {
    enclosure_t<M> r{};
    r.group = G;
    if constexpr (!T::is64) r.settled = settled;
    return r;
}

}  // namespace

template <class M>
enclosure_t<M> ecbchk_side(tsuobj<M>& e, int s, int a) {
    if (s != 0 && s != 1) return {};
    if constexpr (!width<M>::is64) s = 0;
    enclosure_work<M> w(e, s, a);
    if (!w.position()) return {};
    w.connectors();
    w.seed();
    w.grow_through_connections();
    w.grow_through_links();
    w.pockets();
    w.merge_pockets();
    w.join_pockets();
    w.edge_shapes();
    w.wall_points();
    w.firm_strings();
    w.cut_off_areas();
    w.close_edge();
    w.link_points();
    w.diagonal_links();
    w.link_stones();
    w.gaps_and_cuts();
    w.closed_from_target();
    w.closed_from_outside();
    w.final_joins();
    w.write();
    return w.result();
}

template enclosure_t<std::uint32_t> ecbchk_side(tsuobj<std::uint32_t>&, int, int);
template enclosure_t<std::uint64_t> ecbchk_side(tsuobj<std::uint64_t>&, int, int);

}  // namespace tsucore
