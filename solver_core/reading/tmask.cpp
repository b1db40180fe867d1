// Target masks: the area around the target that the search still has to
// look at, per side in the 64-bit build (two marked walls), with an open part
// in the 32-bit build (one marked wall and the alive blocks).
#include "solver_core/reading/tmask.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"

namespace tsucore {

namespace {

// Liberties of the wall side re-admitted next to its marked group: a shared
// liberty outside `area` that touches the marked stones and two wall stones, or
// one wall stone whose cut through the diagonal is not open inside `test`.
template <class M>
M readmit(const geometry_t<M>& g, M shared, M area, M marked, M marked_libs, M wall, M own, M test) {
    M X = 0;
    for (int m : points(shared & g.region_mask & ~area)) {
        const M a = g.adj_mask[m];
        if (!(a & marked)) continue;
        const M Q = a & wall & own & ~marked;
        if (!Q) continue;
        if (cnt(Q) >= 2 || !(g.ring2_mask[m] & g.adj_mask[low(Q)] & marked_libs & shared & test)) X |= bit<M>(m);
    }
    return X;
}

// Points near the opponent's open area Z: U = Z with its neighbours and the
// empty diagonal points joined to them; H = U plus the own stones and shared
// liberties on the diagonals inside cur, plus the empty neighbours of the
// opponent's diagonal stones off its outer wall.
template <class M>
M near_open(const tsuobj<M>& e, M Z, M closed, M cur, M own_pts, M opp, M opp_wall_ext) {
    const geometry_t<M>& g = e.geo;
    const M E = e.node.vald.empty;
    M U = Z | adj_of(g, Z);
    const M V = ring2_of(g, Z);
    for (M rest = E & V & ~(closed | U); rest;) {
        const int b = high(rest);
        rest &= ~bit<M>(b);
        if (g.adj_mask[b] & E & U) U |= bit<M>(b);
    }
    M H = (cur & V & own_pts) | U;
    for (int p : points(opp & V & ~(opp_wall_ext | H)))
        if (const b_gamt<M>* s = node_string(e, p)) H |= s->adjacent & E;
    return H;
}

// Liberties of the opponent's marked group that lie between its stones and
// liberties only (at most two liberties next to each).
template <class M>
M closed_libs(const geometry_t<M>& g, M libs, M cur, M H, M marked) {
    M N = 0;
    for (int d : points(libs & cur & ~H)) {
        const M a = g.adj_mask[d];
        if (within(a, marked | libs) && cnt(a & libs) <= 2) N |= bit<M>(d);
    }
    return N;
}

// Sets of one side k (o the other) for the settled-liberty rule.
template <class M>
struct settle_sets {
    M Sk, So;       // stones of k and o
    M SLo, SL2k;    // shared liberties of o, doubly shared liberties of k
    M kos_o;        // ko points open against k's stones
    M Mo, MLo, M0;  // o's marked group and liberties; the attacker's marked group
    M EWo, Ko;      // o's wall and frame points
    M pex;          // points never added to the settled set
    M goals;        // goal and target-group stones
};

// Ko liberty of a lone stone of k in atari caught against o's marked group.
template <class M>
M ko_liberty(const b_gamt<M>& s, const settle_sets<M>& x) {
    if (s.nstone == 1 && s.nlib == 1 && (s.libs & ~x.SL2k & x.kos_o) && within(s.adjacent, x.kos_o | x.Mo) &&
        !(s.string & x.goals))
        return s.libs;
    return 0;
}

// Empty liberties of string s that are settled: closed off by s, o's wall and
// points already settled, grown until nothing joins. seed: s's neighbours
// already fixed; cur the area.
template <class M>
M settled_libs(const geometry_t<M>& g, const vald_t<M>& v, const b_gamt<M>& s, const settle_sets<M>& x, M seed, M cur) {
    const M E = v.empty;
    M Rs = seed;
    for (int round = 0; round < width<M>::W; ++round) {
        const M R0 = Rs;
        const M B = s.string | x.EWo | x.Ko | R0;
        for (M rest = E & s.adjacent & cur & ~(x.pex | R0); rest;) {
            const int t = high(rest);
            rest &= ~bit<M>(t);
            const M at = g.adj_mask[t];
            const M Nt = at & ~B;
            if (!Nt) {
                Rs |= bit<M>(t);
                continue;
            }
            if (Nt & x.Sk) continue;
            if ((Nt & x.SLo) && (x.So & g.ring2_mask[t] & ~x.M0)) continue;
            if (cnt(Nt) >= 2) continue;
            const int q = low(Nt);
            if (within(g.adj_mask[q], B | x.MLo | bit<M>(t))) {
                Rs |= bit<M>(t);
                continue;
            }
            if (!within(Nt, x.MLo) || !(at & x.EWo)) continue;
            if ((at & x.EWo) == (at & x.Mo)) Rs |= bit<M>(t);
        }
        if (Rs == R0) break;
    }
    return Rs;
}

// Marked liberties that cut the area: for each liberty p of k's marked group,
// the area is flooded from its seeds with p and the wall stones next to it as
// a block; when that leaves empty points of the area unreached (also through
// points between the wall and the block), the area shrinks to what is reached.
// Returns the blocks that cut.
template <class M>
M cut_by_liberties(tsuobj<M>& e, M& T, M seeds_base, M MLk, M ERk, M EWk, M Mk, M Sk, M Xk) {
    const geometry_t<M>& g = e.geo;
    const M E = e.node.vald.empty;
    const M seeds = seeds_base & T;
    M Z = 0;
    for (M rest = MLk & T & ~ERk; rest;) {
        const int p = high(rest);
        rest &= ~bit<M>(p);
        const M blk = bit<M>(p) | strings_of(e, Sk & g.adj_mask[p] & T & ~EWk);
        M reach = getpab(g, g.region_mask & ~(EWk | blk), seeds & ~(EWk | blk)).set | Xk | blk;
        if (within(E & T, reach)) continue;
        const M B = EWk & ~(Mk | blk);
        const M C = Mk | blk;
        for (int i : points(T & ~(Sk | reach))) {
            if (has(E, i)) {
                if ((g.adj_mask[i] & B) && (g.adj_mask[i] & C)) reach |= bit<M>(i);
            } else if (const b_gamt<M>* s = node_string(e, i)) {
                if ((s->adjacent & B) && (s->adjacent & C)) reach |= s->libs;
            }
        }
        if (within(E & T, reach)) continue;
        if (has(T, p)) {
            T &= reach;
            Z |= blk;
        } else {
            T |= bit<M>(p);
        }
    }
    return Z;
}

// Settled liberties of k's marked group next to o's strings leave the area,
// all but one per string (they are interchangeable liberty fills).
template <class M>
void drop_settled_libs(tsuobj<M>& e, M& T, M& Tlibs, M A5, M MLk, M Kk, const std::int32_t* list, int count, M Y) {
    const geometry_t<M>& g = e.geo;
    for (int j = 0; j < count; ++j) {
        const b_gamt<M>* s = node_string(e, list[j]);
        if (!s) continue;
        const M J = MLk & s->adjacent;
        if (J & A5) {
            // Only the settled liberties are interchangeable: one of them stays
            // even when the string has unsettled marked liberties, since filling
            // an outside liberty can be the kill (shortage of liberties).
            const M K5 = s->adjacent & A5;
            M keep = J & A5 & (~Kk | g.start_adj);
            if (!keep) keep = J & A5;
            T &= ~(K5 & ~lowbit(keep));
        }
        Tlibs &= ~(s->libs & Y);
    }
}

// Marked liberties kept out of the drop: next to an own stone off the marked
// group, or near a cut or link point.
template <class M>
M drop_candidates(const geometry_t<M>& g, M base, M Sk, M Mk, M cuts) {
    M A5 = base;
    for (int a : points(base)) {
        if ((g.adj_mask[a] & Sk & ~Mk) || ((g.adj_mask[a] | g.ring2_mask[a]) & cuts)) A5 &= ~bit<M>(a);
    }
    return A5;
}

// Reach points enclosed by settled points, marked stones and gaps.
template <class M>
M enclosed_reach(const geometry_t<M>& g, M cand, M closed) {
    M out = 0;
    for (int i : points(cand))
        if (within(g.adj_mask[i] | g.ring2_mask[i], closed)) out |= bit<M>(i);
    return out;
}

// Pointless moves inside the target's own shape: a liberty v of the target in
// the open area whose neighbours are the target, one more liberty q and maybe a
// second defender string; two such points next to each other cancel.
template <class M>
M own_shape_moves(const tsuobj<M>& e, M open_area, M Topen, M S0, M S1, M SL1) {
    const geometry_t<M>& g = e.geo;
    const b_gamt<M>* ts = node_string(e, width<M>::target_index);
    if (!ts) return 0;
    const M E = e.node.vald.empty;
    M acc = 0;
    for (M rest = open_area & ts->libs; rest;) {
        const int v = high(rest);
        rest &= ~bit<M>(v);
        const M a = g.adj_mask[v];
        if (!(ts->libs & a & Topen) || (a & S0)) continue;
        const M ql = ts->libs & a;
        const int q = low(ql);
        if ((a & E) != bit<M>(q)) continue;
        M C = ts->string | bit<M>(q);
        if (has(SL1, q)) {
            const M x = S1 & g.ring2_mask[v] & g.adj_mask[q] & ~ts->string;
            if (x) {
                const b_gamt<M>* s2 = node_string(e, low(x));
                if (s2 && !within(s2->libs, ts->libs) && !within(ts->libs, s2->libs)) C |= s2->string;
            }
        }
        if (within(a, C)) {
            if (a & acc) acc &= ~a;
            else acc |= bit<M>(v);
        }
    }
    return acc;
}

// At the problem's root with the defender to move, the liberties of the
// attacker's stones inside the region that the first area held stay in the
// open area (a move against such a stone may win as well as any other, and
// the root lists every winning first move); returns them.
template <class M>
M root_inside_libs(tsuobj<M>& e, M first, M& open) {
    vald_t<M>& v = e.node.vald;
    if (e.line.depth != 0 || e.line.base_depth != 0 || e.line.defender_to_move != 1) return 0;
    M libs = 0;
    for (int p : points(M(e.stack.gamt_cur->stones[0] & e.geo.region_mask))) libs |= e.geo.adj_mask[p];
    const M back = first & libs & v.empty & ~open;
    open |= back;
    return back;
}

// At the root with the defender to move, a wall and an excluded first move in
// the open area: every other empty point opens.
template <class M>
void root_open(tsuobj<M>& e, bool wall) {
    vald_t<M>& v = e.node.vald;
    if (e.line.depth == 0 && e.line.defender_to_move == 1 && wall && (v.tmask_open & e.problem.root_excluded))
        v.tmask_open |= v.empty & ~e.problem.root_excluded;
}

void tmskset64(tsuobj<std::uint64_t>& e) {
    using M = std::uint64_t;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const M S[2] = {top.stones[0], top.stones[1]};
    const M E = v.empty, A = v.atari, L2 = v.lib2, R = g.region_mask, G = e.problem.goal_mask;
    const M TG = v.tgroup, TGA = v.tgroup_adj;
    const M K[2] = {g.kind3_pts, g.kind6_pts};
    const M kos[2] = {v.kos_def, v.kos_att};
    const M* Mk = v.marked;
    const M* ML = v.marked_libs;
    const M* SL = v.shared_libs;
    const M* EW = v.enc_wall;
    const M* ER = v.enc_reach;

    // 1-2. One flood from the goal and the target group, walls excluded.
    M fixed[2] = {K[1], K[0]};
    const M WALL = EW[0] | EW[1] | ER[0] | ER[1];
    M seeds = G & ~EW[1];
    if (!seeds || !(TG & EW[1])) seeds |= TGA & R & ~WALL;
    const flood_t<M> zone = getpab(g, R & ~WALL, seeds);
    const M F = zone.set, FA = zone.adj;

    // 3. Per side: the flood with the reach points it touches, less reach points
    // the side has closed, plus the liberties its marked wall re-admits.
    M T[2], X[2];
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        const M rim = (TG & EW[1]) ? FA : (TGA | FA);
        T[k] = (TG & R) | F | (rim & (ER[0] | ER[1]));
        for (M rest = FA & ER[o]; rest;) {
            const int m = high(rest);
            rest &= ~bit<M>(m);
            const M a = g.adj_mask[m];
            if (T[k] & a & S[o] & A) continue;
            const M Q = T[k] & a & E;
            const M D = S[k] & g.ring2_mask[m];
            bool drop = !Q || !D || ((D & A) && within(a & E, T[k]));
            if (!drop) {
                const M x = S[o] & g.adj_mask[low(Q)];
                drop = x && !(x & L2);
            }
            if (drop) {
                fixed[k] |= bit<M>(m);
                T[k] &= ~bit<M>(m);
            }
        }
        X[k] = readmit(g, SL[k], T[k], Mk[k], ML[k], WALL, S[k], T[k]);
        T[k] |= X[k];
    }

    const M first_open = T[1];
    // 4. Settled points next to the opponent's open area and marked group.
    M Y[2] = {0, 0};
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        M cur = T[k];
        const M Z = v.open_area[o] & cur;
        const M H = near_open(e, Z, K[o], cur, SL[k] | S[k], S[o], v.enc_wall_ext[o]);
        const M N = closed_libs(g, ML[o], cur, H, Mk[o]);
        if (N) {
            fixed[k] |= N;
            fixed[o] |= N;
            cur &= ~N;
        }
        const settle_sets<M> x{S[k],  S[o],  SL[o], v.shared_libs2[k],         kos[o], Mk[o], ML[o],
                               Mk[0], EW[o], K[o],  g.safe_pts[k] | SL[o] | H, G | TG};
        for (int j = 0; j < v.side_count[k]; ++j) {
            const int rep = e.node.side_lists[k][j];
            if (rep >= width<M>::kind5_index) break;  // the marked pseudo-strings end the list
            const b_gamt<M>* s = node_string(e, rep);
            if (!s || (s->string & Mk[k]) || !(s->adjacent & ML[o])) continue;
            Y[k] |= ko_liberty(*s, x);
            fixed[k] |= settled_libs(g, e.node.vald, *s, x, s->adjacent & fixed[k], cur);
        }
        T[k] = cur & ~fixed[k];
    }
    v.tmask_fixed = fixed[0];
    v.tmask_ext = fixed[1];

    // 5. The root with the pass bonus keeps no area.
    if (e.line.depth == 0 && e.line.pass_bonus) {
        v.tmask = v.tmask_open = 0;
        return;
    }

    // 6. Marked liberties that cut the area.
    M Zc[2];
    for (int k = 0; k < 2; ++k) Zc[k] = cut_by_liberties(e, T[k], TGA | TG | G, ML[k], ER[k], EW[k], Mk[k], S[k], X[k]);

    // 7. Settled marked liberties, enclosed reach points and liberty pairs.
    for (int k = 0; k < 2; ++k) {
        const int o = 1 - k;
        const M A5 =
            drop_candidates(g, fixed[o] & ML[k] & ~(Zc[k] | SL[o]), S[k], Mk[k], v.enc_cuts[k] | v.enc_link_pts[k]);
        drop_settled_libs(e, T[k], T[k], A5, ML[k], K[k], e.node.side_lists[o], v.side_count[o], Y[o]);
        const M enc = enclosed_reach(g, ER[k] & T[k], fixed[k] | Mk[k] | v.enc_gaps[k]);
        T[k] &= ~enc;
        T[o] &= ~enc;
        const M P5 = v.shared_pair[o] & ML[k] & T[k];
        M done = 0;
        for (M rest = P5; rest;) {
            const int x = high(rest);
            rest &= ~bit<M>(x);
            if (has(done, x)) continue;
            const M near = g.adj_mask[x] & P5;
            if (near) {
                done |= near;
                T[k] &= ~bit<M>(x);
            }
        }
    }

    // 8-9. The areas; the re-admitted liberties stay inside them.
    for (int k = 0; k < 2; ++k)
        if (!within(X[k], T[k])) X[k] &= T[k];
    v.tmask = T[0];
    v.tmask_open = T[1];
    v.tmask_ext &= ~root_inside_libs(e, first_open & ~K[0], v.tmask_open);

    // 10. Pointless moves inside the target's own shape, except at the root:
    // on a settled position such a move wins like any other, and the root
    // lists every winning first move.
    if (e.line.depth != 0 || e.line.base_depth != 0)
        e.line.cur_ply.excluded |= own_shape_moves(e, v.open_area[0], v.tmask_open, S[0], S[1], SL[1]);

    // 11. Wall-side points of the side to move next to a string of its own,
    // except at the root: such a move may win as well as any other there, and
    // the root lists every winning first move.
    const int a = e.line.attacker_to_move & 1, d = e.line.defender_to_move & 1;
    const M Td = d == 0 ? v.tmask : v.tmask_open;
    const M wall_side = e.line.depth != 0 || e.line.base_depth != 0 ? (v.enc_links[a] | ML[a] | v.enc_link_pts[a]) : 0;
    for (M rest = wall_side & Td & E & ~SL[d]; rest;) {
        const int c = high(rest);
        rest &= ~bit<M>(c);
        const M ac = g.adj_mask[c];
        if (!(S[d] & ac) || (SL[d] & ac)) continue;
        const b_gamt<M>* s = node_string(e, low(S[d] & ac));
        if (!s || s->nstone < 2) continue;
        if (!within(ac, Mk[a] | s->string | ML[a])) continue;
        if (cnt(ac & ML[a] & ~s->libs) > 2) continue;
        e.line.cur_ply.excluded |= bit<M>(c);
    }

    // 12. The root with an excluded first move in the open area.
    root_open(e, EW[1] != 0);
}

void tmskset32(tsuobj<std::uint32_t>& e) {
    using M = std::uint32_t;
    using Tw = width<M>;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const M S[2] = {top.stones[0], top.stones[1]};
    const M E = v.empty, A = v.atari, R = g.region_mask, G = e.problem.goal_mask;
    const M TG = v.tgroup, TGA = v.tgroup_adj;
    const M Mk = v.marked, ML = v.marked_libs;
    const M* SL = v.shared_libs;

    // 1-3. The area: one flood from the goal and the target group, walls and
    // alive blocks excluded, with the reach and edge points it touches.
    v.tmask_fixed = e.node.ecb_settled | g.kind3_pts;
    const M WALL = v.enc_reach | v.enc_wall | v.alive_blocks | v.alive_edge;
    M seeds = G & ~v.alive_ext;
    if (!seeds || !(TG & v.alive_ext)) seeds |= TGA & R & ~WALL;
    const flood_t<M> zone = getpab(g, R & ~WALL, seeds);
    const M F = zone.set, FA = zone.adj;
    v.tmask = F | ((TGA | FA) & (v.enc_reach | v.alive_edge));
    if (!(TG & v.alive_ext)) v.tmask |= TG & R;
    v.tmask_open = v.tmask & ~v.tmask_fixed;
    v.tmask_open0 = v.tmask_open;

    // 4. Reach points the attacker has closed leave the open part.
    for (M rest = v.enc_reach & FA & v.tmask_open; rest;) {
        const int m = high(rest);
        rest &= ~bit<M>(m);
        const M N = g.adj_mask[m] & v.tmask_open;
        if (N & A & S[0]) continue;
        if ((N & E) && (g.ring2_mask[m] & S[1])) continue;
        v.tmask_open &= ~bit<M>(m);
        v.tmask_fixed |= bit<M>(m);
    }

    // 5. Liberties the marked wall re-admits.
    M X = readmit(g, SL[0], v.tmask, Mk, ML, WALL, S[0], v.tmask_open);
    v.tmask |= X;

    // 6-7. Settled marked liberties.
    const M Z = v.tmask_open & ~(v.enc_wall_ext | v.enc_weak | v.enc_links | v.enc_link_pts | v.enc_cuts | S[1]);
    const M H = near_open(e, Z, g.kind3_pts, v.tmask_open, SL[1] | S[1], S[0], v.enc_wall_ext);
    const M N = closed_libs(g, ML, v.tmask, H, Mk);
    if (N) {
        v.tmask_fixed |= N;
        v.tmask &= ~N;
        v.tmask_open &= ~N;
    }

    // 8. Settled liberties of the defender strings.
    const settle_sets<M> x{S[1], S[0], SL[0],      v.shared_libs2[1], v.kos_def, Mk,
                           ML,   Mk,   v.enc_wall, g.kind3_pts,       H,         G | TG};
    M Y = 0;
    for (int j = 0; j < v.side_count[1]; ++j) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[1][j]);
        if (!s) continue;
        Y |= ko_liberty(*s, x);
        v.tmask_fixed |= settled_libs(g, e.node.vald, *s, x, s->adjacent & v.tmask_fixed, v.tmask_open);
    }
    v.tmask_open &= ~v.tmask_fixed;

    // 9. The root with the pass bonus keeps the area as it is.
    if (e.line.depth == 0 && e.line.pass_bonus) return;

    // 10. Marked liberties that cut the area.
    const M Zc = cut_by_liberties(e, v.tmask, TGA | TG | G, ML, v.enc_reach, v.enc_wall, Mk, S[0], X);
    v.tmask_open &= v.tmask;

    // 11. Settled marked liberties and enclosed reach points.
    const M A5 = drop_candidates(g, v.tmask_fixed & ML & ~(Zc | SL[1]), S[0], Mk, v.enc_cuts | v.enc_link_pts);
    drop_settled_libs(e, v.tmask, v.tmask_open, A5, ML, g.kind3_pts, e.node.side_lists[1], v.side_count[1], Y);
    const M enc = enclosed_reach(g, v.enc_reach & v.tmask, v.tmask_fixed | Mk | v.enc_gaps);
    v.tmask &= ~enc;
    v.tmask_open &= ~enc;

    // 12. The re-admitted liberties stay inside the area.
    if (!within(X, v.tmask)) X &= v.tmask;
    const M back = root_inside_libs(e, v.tmask_open0, v.tmask_open);
    v.tmask |= back;
    v.tmask_fixed &= ~back;

    // 13. Pointless moves inside the target's own shape, except at the root
    // (it lists every winning first move).
    M& excluded = e.line.cur_ply.excluded;
    if (e.line.depth != 0 || e.line.base_depth != 0)
        excluded |= own_shape_moves(e, v.open_area, v.tmask_open, S[0], S[1], SL[1]);

    // 14. Large attacker strings in the open area: liberties they enclose with
    // the alive blocks, and seki points shared with a large defender string.
    const b_gamt<M>* mk = node_string(e, Tw::kind4_index);
    const M mk_near = mk ? (mk->string | mk->adjacent) : Mk;
    const bool attacker_moves = e.line.defender_to_move == 0;
    for (int j = 0; j < v.side_count[0]; ++j) {
        const b_gamt<M>* s = node_string(e, e.node.side_lists[0][j]);
        if (!s || !within(s->string, v.open_area)) continue;
        if (e.line.depth == 0 && (s->libs & e.problem.root_excluded)) continue;
        const M La = s->libs & v.alive_adj;
        if (La) {
            M enc_l = 0;
            for (int l : points(La))
                if (within(g.adj_mask[l], s->string | v.alive_blocks | La)) enc_l |= bit<M>(l);
            if (attacker_moves) excluded |= enc_l;
            else if (!enc_l) continue;
            else if (!within(La, enc_l)) excluded |= enc_l;
            else if (cnt(enc_l) >= 2) excluded |= enc_l & ~lowbit(enc_l);
            continue;
        }
        if (s->nstone < 8 || s->nlib < 2) continue;
        for (int i = 0; i < v.side_count[1]; ++i) {
            const b_gamt<M>* dd = node_string(e, e.node.side_lists[1][i]);
            if (!dd) continue;
            if (!(dd->string & (G | bit<M>(Tw::target_index))) && (dd->nstone < 8 || dd->nlib < 3)) continue;
            if (!(dd->adjacent & mk_near)) continue;
            const M Sh = s->libs & dd->libs;
            if (cnt(Sh) < 2) continue;
            M enc_s = 0;
            for (int l : points(Sh))
                if (within(g.adj_mask[l], s->string | dd->string | Sh)) enc_s |= bit<M>(l);
            if (!enc_s) continue;
            v.tmask_ext |= enc_s;
            const M low_sh = lowbit(Sh);
            if (!within(Sh, enc_s)) {
                excluded |= enc_s;
            } else if (!attacker_moves) {
                excluded |= enc_s & ~low_sh;
            } else if (dd->libs & ML) {
                excluded |= enc_s;
            } else {
                excluded |= enc_s & ~low_sh;
                if (!(excluded & low_sh) && e.problem.tsume_pa.sekiiki == 0) excluded |= enc_s;
            }
        }
    }

    // 15. The root with an excluded first move in the open area.
    root_open(e, v.alive_blocks != 0);

    // 16. Liberties shared between the alive blocks and the strings hanging on them.
    if (!within(v.alive_ext, v.alive_blocks)) {
        M in_blocks = 0, hanging = 0;
        for (int j = 0; j < v.side_count[1]; ++j) {
            const b_gamt<M>* s = node_string(e, e.node.side_lists[1][j]);
            if (!s) continue;
            if (s->string & v.alive_blocks) in_blocks |= s->libs;
            else if (s->string & v.alive_ext) hanging |= s->libs;
        }
        const M J = in_blocks & hanging;
        if (!within(J, v.tmask_open)) {
            v.tmask |= J;
            v.tmask_open |= J;
        }
    }
}

}  // namespace

template <class M>
void tmskset(tsuobj<M>& e) {
    if (!e.stack.gamt_cur || !e.node.cur_strings) return;
    if constexpr (width<M>::is64) tmskset64(e);
    else tmskset32(e);
}

template void tmskset(tsuobj<std::uint32_t>&);
template void tmskset(tsuobj<std::uint64_t>&);

}  // namespace tsucore
