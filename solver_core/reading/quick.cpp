// Readings of a trial position: the connections that complete its census, the
// shape code of an area, and the attacker's quick test (after the trial census,
// the enclosure of the attacker's marked group on the trial position, the
// target's zone inside it, and the verdicts: the target has no room for eyes
// (2), or the defender's previous move is answered by rule (4)).
#include "solver_core/reading/quick.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/connect.h"
#include "solver_core/reading/enclose.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// A connected mask: one flood from its lowest point covers it.
template <class M>
bool connected(const geometry_t<M>& g, M m) {
    return getpab(g, m, lowbit(m)).set == m;
}

// The string on p in the trial position of a, or an empty record (no stones,
// no neighbours, no liberties) when p holds no string there.
template <class M>
const b_gamt<M>& trial_string_or_none(const tsuobj<M>& e, int a, int p) {
    static constexpr b_gamt<M> none{};
    const b_gamt<M>* s = trial_string(e, a, p);
    return s ? *s : none;
}

}  // namespace

template <class M>
void trial_connect(tsuobj<M>& e, int a) {
    if (a < 0 || a >= width<M>::current) return;
    const b_gamt<M>& top = e.node.trial_gamt[a][a];
    const int mover = top.side;
    candval_t<M>& r = e.node.cand_eval[a];
    const connections_t<M> c = cnnchk(e.geo, mover, e.node.trial_map[a], r.shared_libs, top.stones[mover],
                                      top.stones[1 - mover], r.atari, r.lib2, mover == 0 ? r.eyes_att : r.eyes_def);
    r.cnn = c.cnn;
    r.cnn_cand = c.cnn_cand;
}

template <class M>
bool trial_census(tsuobj<M>& e, int a) {
    trial_sets<M> sets;
    if (!trial_strings(e, a, sets)) return false;
    trial_store(e.geo, e.node, a, sets);
    trial_connect(e, a);
    return true;
}

template <class M>
int trial_area_code(const tsuobj<M>& e, int a, const flood_t<M>& f, bool outer) {
    const M region = e.geo.region_mask;
    const int first = low(f.set);
    if (a >= 0 && a < width<M>::current && first >= 0) {
        const candval_t<M>& rec = e.node.cand_eval[first];
        const M span = f.set | f.adj | f.ring2;
        const b_gamt<M>& top = e.node.trial_gamt[a][a];
        const M moved =
            ((e.node.vald.stone[0] ^ (top.stones[0] & region)) | (e.node.vald.stone[1] ^ (top.stones[1] & region)));
        if ((outer ? rec.outer_span : rec.inner_span) == span && !(moved & span))
            return outer ? rec.outer_verdict : rec.inner_code;
    }
    return pfchk(e, a, f);
}

template <class M>
int sichk(tsuobj<M>& e, int a) {
    using T = width<M>;
    constexpr int W = T::W;
    const geometry_t<M>& g = e.geo;
    trial_sets<M> sets;
    if (!trial_strings(e, a, sets)) return 0;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    if (top.side != 0) prnerr(e, kTrialNoMove);
    vald_t<M>& v = e.node.vald;
    const M stones0 = top.stones[0], stones1 = top.stones[1], empty = top.empty, captured = top.captured;
    const M region = g.region_mask, A_bit = bit<M>(a);
    // The target captured: the node check ends the node before asking; its
    // record would be stale.
    if (!has(stones1, T::target_index)) return 2;

    // 32-bit: a self-atari that touches the node's wall is left to the search.
    if constexpr (!T::is64) {
        if (sets.played_nlib <= 1 && (top.string & v.enc_wall)) return 0;
    }
    trial_store(e.geo, e.node, a, sets);
    trial_connect(e, a);
    // The census of a is complete: lookups on its position may read it.
    v.tried |= A_bit;

    candval_t<M>& R = e.node.cand_eval[a];
    if constexpr (T::is64) ecbchk(e, 0, a);
    else ecbchk(e, a);

    // Target zone: what the target reaches outside the wall and its closed gaps.
    const b_gamt<M>& Tt = trial_string_or_none(e, a, T::target_index);
    M A = region & ~R.enc_reach & ~R.enc_wall;
    M seeds = Tt.adjacent;
    if constexpr (T::is64) {
        A &= ~v.marked[1];
        for (int p : points(e.problem.goal_mask & stones1)) seeds |= trial_string_or_none(e, a, p).adjacent;
    } else {
        seeds |= e.problem.goal_mask;
    }
    const flood_t<M> zone = getpab(g, A, seeds & A);
    const M F = zone.set, Fadj = zone.adj, Fring = zone.ring2;
    R.si_spare[0] = Fadj | (Tt.adjacent & ~F);
    M Z = F | (region & Tt.string) | (R.enc_reach & (Fadj | Tt.libs));
    for (M m = v.tmask & ~Z & R.shared_libs; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        const M n = g.adj_mask[p];
        if ((n & R.group) && (n & stones0 & ~R.group) && !(g.ring2_mask[p] & R.shared_libs & R.group_libs & Z))
            Z |= bit<M>(p);
    }
    R.si_spare[1] = (Tt.ring2 | Fring) & ~Fadj & ~F;
    R.tgt_zone = Z;
    R.enc_weak |= empty & ~Z;
    R.enc_area = R.enc_weak | R.enc_area;

    // A wall string that touches the defender outside the zone with fewer than
    // two liberties outside it is weak.
    bool weak = false;
    M seen = 0;
    for (int p : points(R.enc_wall & ~R.group & ~marked_entry<M>(v.enc_wall, 0) & (stones0 | stones1))) {
        if (has(seen, p)) continue;
        const b_gamt<M>& s = trial_string_or_none(e, a, p);
        seen |= s.string;
        weak = (s.adjacent & ~Z & ~Tt.string & stones1) && cnt(s.libs & ~Z) < 2;
        if (weak) break;
    }
    if (!weak && ((v.tmask & ~Z & ~A_bit) || (R.enc_wall & v.tmask & ~A_bit) ||
                  (R.enc_reach & ~marked_entry<M>(v.enc_reach, 0))))
        v.leaves_open |= A_bit;

    marked_entry<M>(v.saved_marked[0], 0) |= R.group;
    marked_entry<M>(v.saved_marked[1], 0) |= R.group_libs;
    marked_entry<M>(v.saved_enc[0], 0) |= R.enc_wall;
    marked_entry<M>(v.saved_enc[1], 0) |= R.enc_area;

    // The defender's previous move, answered by rule; not the problem's first
    // move, which is read out (on a settled position a move that looks
    // pointless wins as well as any other, and the root lists every win).
    const int first_reply_depth = e.line.base_depth == 0 ? 1 : 0;
    const bool has_prev = e.line.depth > first_reply_depth && e.line.depth <= T::ply_rows && e.stack.gamt_count >= 2;
    const b_gamt<M>* prev = has_prev ? e.stack.gamt_cur - 1 : nullptr;
    const int P = prev ? prev->point : -1;
    const M P_bit = (P >= 0 && P < T::pass_index) ? bit<M>(P) : M{0};
    if (P_bit) {
        const bool quiet = prev->captured == 0;
        if constexpr (T::is64) {
            if (P < T::target_index && quiet && !(Z & P_bit)) {
                const M area = region & ~(v.marked[1] | R.group | R.enc_reach);
                const flood_t<M> zone2 = getpab(g, area, seeds & area);
                const M F2 = zone2.set, F2adj = zone2.adj;
                if (captured & P_bit) {
                    if (!((F2 | F2adj) & P_bit)) return 4;
                } else if ((stones0 | stones1) & P_bit) {
                    if (!(trial_string_or_none(e, a, P).adjacent & F2)) return 4;
                }
            }
        }
        bool b_ok = prev->nstone > 0 && quiet;
        if constexpr (T::is64) b_ok = b_ok && !(prev->string & v.enc_wall[1]);
        if (b_ok) {
            const M n = g.adj_mask[P];
            if ((n & R.group) && (n & stones1) && !(n & ~(R.group | stones1)) &&
                !(e.line.plies[e.line.depth - 1].shared_libs_tm & P_bit))
                return 4;
            if (has(stones0, T::kind4_index) && (trial_string_or_none(e, a, T::kind4_index).string & A_bit) &&
                (g.adj_mask[a] & P_bit & empty))
                return 4;
            if ((R.group & A_bit) && !(Z & P_bit) &&
                (g.ring2_mask[P] & R.eyes_att & v.tmask & captured & R.shared_libs) && !(g.adj_mask[a] & Z & ~captured))
                return 4;
        }
    }

    // Small areas of the zone: fewer than 3 points, or up to 9 points whose
    // shape is one eye.
    const M I = Z & ~stones1 & ~R.enc_area;
    bool reused = false;
    if constexpr (!T::is64) {
        if (I == v.open_area && !(I & A_bit)) {
            R.small_after = v.small_areas;
            reused = true;
        } else if (!I) {
            return 2;
        }
    }
    if (!reused) {
        int weight = 0;
        for (M rest = I; rest;) {
            const flood_t<M> part = getpa(g, I, lowbit(rest));
            const int n = part.count;
            const M C = part.set;
            rest &= ~C;
            bool small = n < 3;
            if (n >= 3 && n <= 9) {
                // The target group has no liberty outside the area and the wall:
                // the no-liberty field of the code applies.
                const bool tight = !(part.adj & ~v.tgroup) && !(v.tgroup_adj & ~(C | R.enc_wall));
                const int code = trial_area_code(e, a, part, false);
                small = code >= 0 && shape_field(code, tight ? kFieldDefTight : kFieldDefFree) == kShapeOneEye;
            }
            if (small) R.small_after |= C;
            weight += small ? 1 : 2;
        }
        if constexpr (!T::is64) {
            if (weight < 2) return 2;
        }
    }

    // Escape: every part of the open board the target group reaches is
    // without eye space, or one connected small area.
    bool escape_test = true;
    if constexpr (!T::is64) escape_test = e.problem.goal_mask != 0;
    if (escape_test) {
        M L = region & ~R.enc_reach & ~R.enc_wall;
        const M Mset = L & (v.tgroup | v.tgroup_adj | e.problem.goal_mask);
        M I2 = I;
        if constexpr (T::is64) I2 &= ~(g.class2_pts | g.class5_pts);
        for (int guard = 0; (L & Mset) && guard <= W; ++guard) {
            const M seed = (v.tgroup_adj & L) ? L & (v.tgroup_adj | v.tgroup) : lowbit(L & Mset);
            const M Pf = getpab(g, L, seed).set;
            bool skip;
            if constexpr (T::is64) {
                skip = (Pf & (g.marked_adj[1] | v.enc_wall[1]) & ~v.enc_wall[0]) != 0;
                if (!skip && (Pf & v.enc_area[1] & ~R.enc_wall)) {
                    skip = !(Pf & R.enc_gaps & ~v.enc_area[1]);
                    if (!skip) {
                        const M inner = getpab(g, Pf & (~R.enc_gaps | v.enc_area[1]), Pf & v.enc_area[1]).set;
                        skip = (inner & Mset) != 0;
                    }
                }
            } else {
                skip = (Pf & v.alive_ext) != 0;
            }
            if (!skip) {
                const M K = Pf & I2;
                if (!K) return 2;
                if (!(K & ~R.small_after) && connected(g, K)) return 2;
            }
            L &= ~Pf;
        }
    }

    // The defender's previous move once more: a lone reply inside the wall.
    if (!P_bit || e.line.move_seq[e.line.depth - 1] < 0) return 0;
    const M around = g.adj_mask[P] | g.ring2_mask[P];
    const M out = g.adj_mask[P] & ~R.group;
    const bool closed = !(around & Z & ~stones1) && one(out) && (out & stones1);
    const b_gamt<M>* s = node_string(e, P);
    if constexpr (T::is64) {
        if (!(R.enc_wall & ~v.enc_wall[0]) || prev->captured) return 0;
        if (closed) return 4;
        if (!s) return 0;
        const M q = s->adjacent & empty;
        if ((s->string & R.atari) && !(s->adjacent & ~(R.enc_wall | empty)) && (s->ring2 & stones1 & R.atari) && q &&
            (g.adj_mask[low(q)] & stones0))
            return 4;
        return 0;
    } else {
        if ((Z & P_bit) || (s && (s->adjacent & stones0 & ~R.group))) return closed ? 4 : 0;
        return 4;
    }
}

#define VAK_TRIAL_INSTANCES(M)                                                    \
    template void trial_connect(tsuobj<M>&, int);                                 \
    template bool trial_census(tsuobj<M>&, int);                                  \
    template int trial_area_code(const tsuobj<M>&, int, const flood_t<M>&, bool); \
    template int sichk(tsuobj<M>&, int);
VAK_TRIAL_INSTANCES(std::uint32_t)
VAK_TRIAL_INSTANCES(std::uint64_t)
#undef VAK_TRIAL_INSTANCES

}  // namespace tsucore
