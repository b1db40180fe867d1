// Capturing-race reading of the 64-bit core. Race areas are the parts of the
// region the target side can flood past the wall's gaps and the alive attacker
// strings; an area bounded by alive attacker stones that are short of
// liberties is a semeai: whoever fills the other's liberties first wins. In
// the current position the reading picks the defender string with the fewest
// effective liberties and collects the moves that shorten or defend it; for a
// candidate it records whether the move opens such a race. Masks only.
#include "solver_core/eval64/btlchk.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/race.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

// Working sets of one call. The analysed position's record X (cand_eval[w])
// and the node's census v are read by their member names, ob_result and
// alive_att are the call's entries of those members; the upper-case sets are
// the reading's own (the position's Sa, Sd, E, MOVED... see
// analysed_position). Legend:
//   SL        the attacker's shared liberties; GRP the marked group
//   GAPS      the wall's gaps (X.ob_mask) with the open first-line points next
//             to alive strings off the first line
//   WALLRING  diagonal neighbours of the wall strings; WALLSTR the wall
//             strings with three or more liberties
//   OUTER     attacker strings off that wall, neither weak, diagonal to the
//             wall, held alive nor in atari
//   KLINK     empty points of knight's-move links from OUTER to WALLSTR;
//             KOTHER those of links to other attacker stones
//   TG, TGA   the target group grown by the defender strings next to it, and
//             its neighbours
//   TOUCH     points of the wall's diagonal ring that a race can turn on;
//             TOUCHTG those next to TG
//   recs      the race areas
template <class M>
struct btl_work : analysed_position<M> {
    using T = width<M>;
    tsuobj<M>& e;
    race_t& race;
    const obchk_t& ob;
    const gamval0_t& g0;
    const int w;
    const bool cand;
    candval_t<M>& X;
    const candval_t<M>& X63;
    const vald_t<M>& v;

    M SL = 0, GRP = 0;
    M ob_result = 0, GAPS = 0, alive_att = 0;

    M WALLRING = 0, WALLSTR = 0, OUTER = 0, KLINK = 0, KOTHER = 0;
    M TG = 0, TGA = 0, TOUCH = 0, TOUCHTG = 0;
    race_rec<M> recs[T::W]{};
    int nrecs = 0;

    btl_work(tsuobj<M>& env, int w_, bool c)
        : e(env),
          race(env.x64.race),
          ob(env.x64.ob),
          g0(env.x64.g0),
          w(w_),
          cand(c),
          X(env.node.cand_eval[w_]),
          X63(env.node.cand_eval[T::current]),
          v(env.node.vald) {}

    // Union of the orthogonal neighbours of the points of m.
    M Nall(M m) const {
        M r = 0;
        for (int p : points(m)) r |= e.geo.adj(p);
        return r;
    }
    M edge() const { return e.geo.edge_pts; }
};

// Step 1: the analysed position and its sets.
template <class M>
void take_inputs(btl_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    candval_t<M>& X = o.X;
    if (o.read(e, o.w, o.cand) != btl_work<M>::none) prnerr(e, kBtlNoPosition);
    if (o.cand) {
        o.SL = X.shared_libs;
        o.GRP = X.group;
    } else {
        o.SL = v.shared_libs[0];
        o.GRP = v.marked[0];
    }
    o.ob_result = o.g0.ob_result[o.w];
    o.alive_att = o.ob.alive_att[o.w];
    // The wall's gaps, with the open first-line points next to alive strings
    // off the first line.
    o.GAPS = X.ob_mask;
    for (int p : points(o.ob.alive_att_adj[o.w] & o.E & o.edge() & ~o.GAPS)) {
        if (o.e.geo.adj(p) & o.alive_att & ~o.edge()) o.GAPS |= bit<M>(p);
    }
}

// Steps 2 to 4: wall strings, outer strings and their knight's-move links,
// the target group grown by its neighbours.
template <class M>
void wall_and_links(btl_work<M>& o) {
    tsuobj<M>& e = o.e;
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        bool wallstr = false;
        if (a->string & o.X.enc_wall) {
            o.WALLRING |= a->ring2;
            if (a->nlib >= 3) {
                o.WALLSTR |= a->string;
                wallstr = true;
            }
        }
        if (!wallstr && !(a->string & (o.X.me_pts | o.ob.wall_diag_strs | o.g0.ob_free | o.X.atari)))
            o.OUTER |= a->string;
    }
    for (int p : points(o.OUTER & ~o.edge())) {
        const M sp = o.str(p);
        for (int k = 0; k < 8; ++k) {
            const M path = e.geo.knight_paths[p][k];
            if (!path || (path & sp)) continue;
            if ((path & o.WALLSTR) && !(path & ~o.WALLSTR & ~o.E)) {
                if (o.nlib(p) >= 3) o.KLINK |= path & o.E;
            } else if (path & o.Sa) {
                o.KOTHER |= path & o.E & ~o.X.enc_wall;
            }
        }
    }
    o.TG = o.v.tgroup;
    o.TGA = o.v.tgroup_adj;
    grow_target_group(o, o.TG, o.TGA);
}

// Step 5: the race areas.
template <class M>
void race_areas(btl_work<M>& o) {
    using T = width<M>;
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    M pending = e.geo.region_mask & ~((o.KLINK & ~o.KOTHER) | (o.GAPS & ~(o.SL & o.edge())) | o.alive_att);
    pending = (pending | bit<M>(T::target_index)) & ~v.marked[1];

    o.TOUCH = o.WALLRING & ~o.ob_result & (v.single_shared[1] | (v.touch_nolib[1] & o.alive_att));
    if (o.MOVED & o.X.enc_wall) o.TOUCH |= o.MRING & o.alive_att & v.touch[1] & ~(o.ob_result | o.E);
    o.TOUCHTG = o.TOUCH & o.TGA;

    const M cap_small = o.CAP ? M{0} : o.g0.small_union;
    M seed = (o.TGA | bit<M>(T::target_index)) & pending;
    while (pending) {
        if (!seed) seed = bit<M>(low(pending));
        const flood_t<M> part = getpab(e.geo, pending, seed);
        seed = 0;
        M FS = part.set, FA = part.adj, FR = part.ring2;
        pending &= ~FS;
        if (!FS) break;
        const int n = cnt(FS);
        if (has(FS, T::target_index)) {
            FS |= v.tgroup;
            FA |= v.tgroup_adj;
            FR |= v.tgroup_ring2;
        }
        const M area_adj = FA & ~FS;
        if (!(FS & ~o.ob_result)) continue;
        if (!(area_adj & o.ob_result & o.alive_att & o.Sa & ~o.X.lib2)) continue;
        if (o.cand && !has(o.ob_result, o.w) && (area_adj & cap_small & ~(o.X.small_after | o.ob_result))) continue;
        if (n < 1) continue;
        if ((o.g0.ob_free & o.TOUCHTG & ~o.ob_result & area_adj) && cnt(FS & o.Sa & o.X.atari) < 3) continue;
        if (o.nrecs >= T::W) break;
        o.recs[o.nrecs++] = {n, FS, area_adj, FS | FA | FR};
    }
}

// Step 6.7, sources 1 and 2 of the race moves.
template <class M>
void source_captures(btl_work<M>& o, int t, const M area, M& SAVED) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    // 1. Liberties of defender strings in atari next to the area's attacker
    // strings in atari: a ko-shaped capture goes to the ko moves.
    M L1 = 0;
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & area & o.X.atari)) continue;
        if (a->nstone < 3 && !(a->ring2 & v.open_area[0])) continue;
        for (int d : points(a->adjacent & o.Sd & o.X.atari)) L1 |= o.libs(d);
    }
    if (L1 & ~o.X63.kos_def) {
        for (int p : points(L1)) {
            const b_gamt<M>* tp = trial_string(e, p, p);
            if (tp && tp->ncapt == 1 && tp->nstone >= 3 && !(o.e.geo.adj(p) & ~(o.Sa | tp->captured)))
                o.race.race_ko_moves |= bit<M>(p);
            else o.race.race_moves |= bit<M>(p);
        }
    }
    if (o.race.race_moves) return;

    // 2. Single shared liberties of short attacker strings outside the wall
    // that touch the race string.
    const M adjt = o.adj(t), ringt = o.ring(t);
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & adjt) || (a->string & v.enc_wall[0]) || a->nlib > 3) continue;
        if (a->nlib == 1 && (a->libs & o.X63.eyes_def)) SAVED |= a->string;
        for (int p : points(a->libs & v.single_shared[0] & ~v.cnn_cand[0])) {
            if (has(v.kos_att, p) || !has(ringt, p)) continue;
            const b_gamt<M>* tp = trial_string(e, p, p);
            if (tp && tp->nlib <= 2 && !(tp->nlib == 1 && has(v.ladder_strings2, p)) && !(o.e.geo.adj(p) & o.E) &&
                !(o.e.geo.adj(p) & e.node.cand_eval[p].shared_libs)) {
                o.race.race_ko_moves |= bit<M>(p);
                continue;
            }
            const M np = o.e.geo.adj(p);
            if (!(np & ~o.Sa)) {
                const M at = np & o.X.atari;
                const int f = low(at);
                const b_gamt<M>* fs = o.rec(f);
                if (fs && fs->nstone == 2 && !(at & ~fs->string)) {
                    SAVED |= fs->string;
                    continue;
                }
            }
            o.race.race_moves |= bit<M>(p);
        }
    }
}

// Step 6.7, source 4: the liberties the defender cannot fill himself.
template <class M>
void source_growth(btl_work<M>& o, int t, int r) {
    using T = width<M>;
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const M ex = e.line.cur_ply.excluded | v.ladder_strings2;
    const M libst = o.libs(t);
    M GROWN = libst & ex, DS = o.str(t);
    for (int guard = 0; guard < T::W; ++guard) {
        const M P = GROWN | o.Nall(GROWN & o.E);
        M lib = 0, st = 0;
        for (int i = o.count[1] - 1; i >= 0; --i) {
            const b_gamt<M>* d = o.strs[1][i];
            if (!(d->string & P)) continue;
            lib |= d->libs;
            st |= d->string;
        }
        GROWN = lib;
        if (!(st & ~DS)) break;
        DS = st;
    }
    M SELFHELD = 0, ATPTS = 0, CNRPTS = 0;
    for (M m = (libst | GROWN) & ~o.e.geo.adj(r); m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        if (p >= T::current) continue;
        if (has(o.g0.ob_result[p], p)) {
            SELFHELD |= bit<M>(p);
            if (!has(o.edge(), p)) {
                if (has(v.tried, p) && (e.node.cand_eval[p].atari & o.str(t) & o.e.geo.adj(p))) ATPTS = bit<M>(p);
            } else {
                ATPTS |= bit<M>(p);
                if (has(v.shared_libs[0], p)) CNRPTS |= bit<M>(p);
            }
        } else if (o.e.geo.adj(p) & o.E & e.geo.corner_pts) {
            CNRPTS |= bit<M>(p);
        }
    }
    const M all = ATPTS | SELFHELD | CNRPTS;
    if (!(all & ~ex)) {
        const M NB = o.Nall(all) & e.geo.region_mask & ~ex;
        o.race.race_moves |= (NB & v.tmask_open) ? (NB & v.tmask_open) : NB;
    } else if (CNRPTS) {
        o.race.race_moves |= CNRPTS;
    } else if (ATPTS) {
        o.race.race_moves |= ATPTS;
    } else {
        o.race.race_moves |= (SELFHELD & v.tmask_open) ? (SELFHELD & v.tmask_open) : SELFHELD;
    }
}

// The late sources of race moves (5 to 10), read in this order while every
// move found is a ko capture of the side to move.
enum late_source {
    src_area_strings = 5,  // moves that make the area's attacker strings alive
    src_own_libs,          // the race string's own liberties
    src_past_excluded,     // points past its excluded liberties
    src_near_defenders,    // liberties of defender strings near its liberties
    src_alive_nbrs,        // moves that make its attacker neighbours alive
    src_roomy_libs,        // its liberties with room around them
};

// Step 6.7, sources 5 to 10, one at a time.
template <class M>
void source_late(btl_work<M>& o, late_source src, int t, const race_rec<M>& rc, M EXCLPTS, M RSHARE) {
    using T = width<M>;
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const M libst = o.libs(t), strt = o.str(t), adjt = o.adj(t);
    switch (src) {
    case src_area_strings: {
        // Moves on a single shared liberty two of the area's attacker strings
        // touch, or that make one of them alive.
        M AS = 0, once = 0, TWOADJ = 0;
        for (int i = o.count[0] - 1; i >= 0; --i) {
            const b_gamt<M>* a = o.strs[0][i];
            if (!(a->string & (rc.area | rc.adj))) continue;
            AS |= a->string;
            TWOADJ |= once & a->adjacent;
            once |= a->adjacent;
        }
        for (int p : points(v.tried & ~v.ladder_strings2)) {
            if (has(TWOADJ & v.single_shared[0] & ~o.X63.cnn_cand, p) ||
                (o.ob.alive_att[p] & ~(o.ob.alive_att[T::current] | bit<M>(p)) & AS))
                o.race.race_moves |= bit<M>(p);
        }
        break;
    }
    case src_own_libs: {
        // Liberties off the edge with room or next to other defender strings
        // (none when one is excluded); else those next to open points, else
        // all but the excluded.
        const M L = libst & ~RSHARE;
        M Q = 0;
        for (int p : points(L & ~o.edge())) {
            const M np = o.e.geo.adj(p);
            if ((np & o.E & ~o.edge()) || (np & o.Sd & ~(strt | v.lib2))) Q |= bit<M>(p);
        }
        if (Q) {
            if (!(Q & EXCLPTS)) o.race.race_moves |= Q;
        } else {
            M R = 0;
            for (int p : points(L & ~EXCLPTS)) {
                if (o.e.geo.adj(p) & o.E & ~libst) R |= bit<M>(p);
            }
            o.race.race_moves |= R ? R : (libst & ~(EXCLPTS | RSHARE));
        }
        break;
    }
    case src_past_excluded: {
        // Beyond the excluded liberties: the extendable liberties of the
        // attacker strings there, or open extendable points.
        M C = 0;
        for (int x : points(libst & EXCLPTS)) {
            for (int q : points(o.e.geo.adj(x) & ~libst & ~o.Sd)) {
                if (has(o.Sa, q)) C |= o.libs(q) & v.eval_moves2;
                else if (has(o.E & v.eval_moves2, q) && (o.e.geo.adj(q) & o.E & ~libst)) C |= bit<M>(q);
            }
        }
        o.race.race_moves |= C & ~RSHARE;
        break;
    }
    case src_near_defenders: {
        // Liberties of the defender strings next to its liberties, those in
        // atari first, then those with two.
        const M near = o.Nall(libst);
        M LA1 = 0, LA2 = 0, LA3 = 0;
        for (int i = o.count[1] - 1; i >= 0; --i) {
            const b_gamt<M>* d = o.strs[1][i];
            if ((d->string & strt) || !(d->string & near)) continue;
            if (d->string & o.X.atari) LA1 |= d->libs;
            else if (d->string & o.X.lib2) LA2 |= d->libs;
            else LA3 |= d->libs;
        }
        if (LA1 & ~EXCLPTS) o.race.race_moves |= LA1 & ~EXCLPTS;
        else if (LA1 & ~e.line.cur_ply.excluded) o.race.race_moves |= LA1;
        else if (LA2 & ~EXCLPTS) o.race.race_moves |= LA2 & ~EXCLPTS;
        else o.race.race_moves |= LA3 & ~EXCLPTS;
        break;
    }
    case src_alive_nbrs: {
        // Tried moves after which all (else some) of its attacker neighbours
        // that are not alive yet are alive.
        const M nearA = adjt & o.Sa;
        const M NOTALIVE = nearA & ~o.ob.alive_att[T::current];
        if (!NOTALIVE) break;
        const M need = nearA & o.ob.alive_att[T::current];
        M all = 0, some = 0;
        for (int p : points(v.tried)) {
            const M al = o.ob.alive_att[p];
            if (need & ~al) continue;
            if (!(NOTALIVE & ~al)) all |= bit<M>(p);
            if (al & NOTALIVE) some |= bit<M>(p);
        }
        o.race.race_moves |= all ? all : some;
        break;
    }
    case src_roomy_libs: {
        // Liberties with two or three empty neighbours, else on the group's
        // liberties, else held; with the shared liberties of attacker strings
        // in atari next to it.
        M R = libst & (o.g0.empty_by_nbrs[2] | o.g0.empty_by_nbrs[3]) & ~v.ladder_strings2;
        if (!R) R = libst & o.X.group_libs;
        if (!R) R = libst & o.ob_result & ~EXCLPTS;
        if (R) o.race.race_moves = R;
        for (int i = o.count[0] - 1; i >= 0; --i) {
            const b_gamt<M>* a = o.strs[0][i];
            if ((a->string & o.X.atari) && (a->string & adjt)) o.race.race_moves |= a->libs & v.shared_libs[0];
        }
        break;
    }
    default: break;
    }
}

// Step 6: the race of the current position.
template <class M>
void current_race(btl_work<M>& o) {
    using T = width<M>;
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    o.race.race_count = o.nrecs;
    o.race.race_moves = 0;
    o.race.race_ko_moves = e.line.cur_ply.goal_side == 1 ? v.kos_def : M{0};
    o.race.race_str = -1;
    o.race.race_area = o.race.race_area_adj = o.race.race_area_span = 0;

    M EXCLPTS = o.E & (e.line.cur_ply.excluded | v.ladder_strings2) & ~(v.tmask_open0 | o.X.group_libs);
    for (int p : points(EXCLPTS & v.tried)) {
        const b_gamt<M>* tp = trial_string(e, p, p);
        if (tp && tp->nstone <= 2 && (o.e.geo.adj(p) & o.Sd & o.X.atari)) EXCLPTS &= ~bit<M>(p);
    }
    M AT2 = o.X.atari | EXCLPTS;
    for (int p : points(EXCLPTS)) {
        const int f = low(o.e.geo.adj(p) & o.Sd);
        if (f >= 0 && (o.adj(f) & o.e.geo.adj(p) & v.marked_libs[0])) AT2 &= ~bit<M>(p);
    }
    M areas = 0;
    for (int k = 0; k < o.nrecs; ++k) areas |= o.recs[k].area;
    const int LADREPS = cnt(v.reps & v.ladder_strings & areas);

    if (o.nrecs == 0) return;
    const M tstr = o.str(T::target_index);
    if (!(o.ring(T::target_index) & v.marked[1]) && o.nrecs == 1) {
        bool link = false;
        for (int i = o.count[1] - 1; i >= 0 && !link; --i) {
            const b_gamt<M>* d = o.strs[1][i];
            link = !(d->string & v.enc_wall[1]) && !(d->string & tstr) &&
                   (d->libs & o.libs(T::target_index) & EXCLPTS) && (d->ring2 & v.marked[1]);
        }
        if (!link) {
            o.race.race_area = o.recs[0].area;
            o.race.race_area_adj = o.recs[0].adj;
            o.race.race_area_span = o.recs[0].span;
            return;
        }
    }
    if (LADREPS >= 2) return;

    int chosen = -1, best_c = 0, chosen_t = -1, chosen_r = -1;
    for (int k = 0; k < o.nrecs; ++k) {
        const race_rec<M>& rc = o.recs[k];
        if (rc.area & v.enc_wall[1]) continue;
        if (!(rc.area & o.TG)) o.race.race_free_area = rc.area;
        int t = -1;
        for (int q : points(rc.area & o.Sd)) {
            if ((o.ring(q) & o.Sd & ~rc.area) && (o.adj(q) & o.TOUCHTG) && (o.str(q) & v.touch_nolib[0])) {
                t = q;
                break;
            }
        }
        if (t < 0) continue;
        const M L = o.libs(t);
        if (!(L & ~EXCLPTS)) {
            const M U = o.Nall(L);
            bool pass = (U & o.E & ~EXCLPTS) != 0;
            if (!pass) {
                M Y = 0;
                for (int a : points(U & o.Sa)) {
                    const M la = o.libs(a) & ~EXCLPTS;
                    if (la) Y |= la;
                    else if (o.adj(a) & v.ladder_strings) Y |= o.e.geo.adj(a) & o.Sa;
                }
                for (int d : points(U & o.Sd & o.X.lib2 & ~o.str(t))) Y |= o.libs(d);
                pass = (Y & ~EXCLPTS) || (o.Nall(Y) & o.E & ~EXCLPTS);
            }
            if (!pass) continue;
        }
        const int r = low(o.adj(t) & o.TOUCHTG);
        int c = o.nlib(t);
        const int n2 = cnt(o.adj(t) & AT2);
        if (n2 >= 2) c += n2;
        if ((rc.area & o.Sd & o.X.atari) && (rc.area & o.Sa & o.X.atari)) ++c;
        if ((rc.area & v.tgroup) && !(rc.area & o.Sa)) {
            bool all = true;
            for (int x : points(rc.area & ~o.X.group_libs & ~o.Sd)) {
                all = (o.e.geo.adj(x) & rc.adj & o.Sa) != 0;
                if (!all) break;
            }
            if (all) {
                chosen = k;
                chosen_t = t;
                chosen_r = r;
                break;
            }
        }
        if (chosen < 0 || c < best_c) {
            chosen = k;
            best_c = c;
            chosen_t = t;
            chosen_r = r;
        }
    }
    if (chosen < 0) return;
    const race_rec<M>& rc = o.recs[chosen];
    const int t = chosen_t, r = chosen_r;
    o.race.race_str = t;
    o.race.race_area = rc.area;
    o.race.race_area_adj = rc.adj;
    o.race.race_area_span = rc.span;

    // Race moves: sources 1 to 4 until one gives moves, then 5 to 10 while
    // every move found is a ko capture of the side to move.
    const M KOSIDE = e.line.defender_to_move == 0 ? o.X63.kos_def : o.X63.kos_att;
    M SAVED = 0;
    source_captures(o, t, rc.area, SAVED);
    // 3. Second-line liberties of the race string next to a defender string
    // not in atari and no attacker stone on the second line.
    if (!o.race.race_moves) {
        const M l2 = o.libs(t) & e.geo.line2_pts;
        if (l2 & ~v.ladder_strings2) {
            for (int p : points(l2 & ~EXCLPTS)) {
                const M np = o.e.geo.adj(p);
                if (!(np & e.geo.line2_pts & o.Sa) && (np & o.Sd & ~v.atari)) o.race.race_moves |= bit<M>(p);
            }
        }
    }
    if (!o.race.race_moves && !((rc.area | rc.adj) & o.Sa & o.X.atari & ~SAVED)) source_growth(o, t, r);
    if (o.race.race_moves & ~KOSIDE) return;
    const M RSHARE = o.libs(t) & o.libs(r);
    for (int src = src_area_strings; src <= src_roomy_libs; ++src) {
        source_late(o, static_cast<late_source>(src), t, rc, EXCLPTS, RSHARE);
        o.race.race_moves &= ~o.race.race_ko_moves;
        if (o.race.race_moves & ~KOSIDE) return;
    }
}

// Step 7: a candidate position.
template <class M>
void candidate_race(btl_work<M>& o) {
    using T = width<M>;
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const int w = o.w;
    const M wb = bit<M>(w);
    if (o.nrecs < 2) return;
    if (o.race.race_str < 0) {
        M H = wb;
        if (!has(o.edge(), w) || (o.X.me_pts2 & ~o.X63.me_pts2))
            H = (o.alive_att & ~(o.ob.ob_result_cur & o.ob.alive_att[T::current])) | wb;
        if (o.nrecs <= o.race.race_count || has(o.race.race_free_area, w) || !(H & ~o.edge())) return;
        int last = -1;
        for (int k = 0; k < o.nrecs; ++k) {
            const race_rec<M>& rc = o.recs[k];
            if (rc.area & (v.enc_wall[1] | o.TG)) continue;
            const bool A = !has(o.g0.ob_free, w) && ((rc.span | rc.adj) & wb);
            bool taken = A && (o.MOVED & ~(o.g0.ob_free | wb));
            if (!taken) {
                const M u = A ? (o.X.cnn_cand & o.MADJ & ~o.g0.held_union) : (rc.adj & o.Sa & ~(o.g0.ob_free | wb));
                if (u) {
                    taken = true;
                } else {
                    const M need = rc.adj & o.Sa & ~wb;
                    taken = true;
                    for (int k2 = 0; k2 < T::region_max && taken; ++k2) {
                        if (k2 == w && !has(v.tried, w)) continue;
                        if (!(need & ~o.g0.ob_result[k2])) taken = false;
                    }
                }
            }
            if (!taken) continue;
            o.race.race_hit_areas |= rc.area;
            o.race.race_hit_moves |= wb;
            last = k;
            const M nw = o.e.geo.adj(w);
            if ((nw & o.Sd & rc.area) && !(rc.span & o.Sd & ~(o.X.atari | rc.area)) && (rc.adj & ~o.g0.held_union)) {
                o.race.race_win_moves |= wb;
            } else if (H & o.TOUCHTG) {
                const int f = low(H & o.TOUCHTG);
                const int s = low(o.e.geo.adj(f) & o.Sd & rc.area);
                if (s >= 0 && o.nlib(s) < o.nlib(f)) o.race.race_win_moves |= wb;
                o.race.race_cut_moves |= wb;
                o.X.btl_value = rc.size;
            } else if ((o.MOVED & o.GRP) && (o.MRING & o.TOUCHTG)) {
                o.race.race_win_moves |= wb;
            }
        }
        if (last >= 0) {
            const M sec = o.recs[last].area & e.geo.line2_pts & v.tried & ~v.ladder_strings2;
            const int p = low(sec);
            if (p >= 0 && !((o.e.geo.adj(p) | o.e.geo.diag(p)) & o.edge() & ~o.E)) {
                o.race.race_hit_moves = bit<M>(p);
                if (o.race.race_win_moves & wb) o.race.race_win_moves = bit<M>(p);
            }
        }
        return;
    }
    // A race in the current position: the move joins it when a race area of
    // the move meets it and a newly alive string touches the race string.
    const int rs = o.race.race_str;
    const b_gamt<M>* race_string = node_string(e, rs);
    if (!race_string || !has(e.stack.gamt_cur->stones[1], rs)) return;
    const M race_adj = race_string->adjacent;
    for (int k = 0; k < o.nrecs; ++k) {
        const race_rec<M>& rc = o.recs[k];
        if ((rc.adj & o.TOUCHTG) && (rc.area & o.race.race_area) &&
            (o.alive_att & ~o.ob.alive_att[T::current] & race_adj)) {
            o.race.race_moves |= wb;
            break;
        }
    }
}

}  // namespace

template <class M>
requires width<M>::is64 M btlchk(tsuobj<M>& e, int w) {
    using T = width<M>;
    if (w < 0 || w >= T::W) prnerr(e, kBtlBadIndex);
    const bool cand = w < T::current;
    // A trial record is current only for a move tried at this node.
    if (cand && !has(e.node.vald.tried, w)) return 0;
    btl_work<M> o(e, w, cand);
    take_inputs(o);
    wall_and_links(o);
    race_areas(o);
    if (cand) candidate_race(o);
    else current_race(o);
    return o.race.race_moves;
}

template std::uint64_t btlchk<std::uint64_t>(tsuobj<std::uint64_t>&, int);

}  // namespace tsucore
