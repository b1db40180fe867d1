// Defender's quick test: after the trial census, the target group of the trial
// position, its safety behind the defender's marked wall (64-bit) or in an
// alive block (32-bit), and the eyes of the areas it alone surrounds.
#include "solver_core/reading/lichk.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/connect.h"
#include "solver_core/reading/enclose.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/quick.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// The trial position of a defender move and what the steps share.
template <class M>
struct defender_trial {
    int a;
    M abit;
    b_gamt<M>* const* map;  // the trial position's string map
    const b_gamt<M>* top;
    const b_gamt<M>* target;  // the target string's trial record
    M stones0, stones1, empty;
    int count;  // defender strings, listed from the highest index down
    int list[width<M>::W];
    M J, Jadj, Jlibs;  // target group, its neighbours, its liberties
    M edge_pairs;      // 32-bit: pairs of edge gaps of the alive blocks

    // The record of the string on index i of the trial position; null for no stone.
    const b_gamt<M>* string(int i) const { return string_on<M>(map, stones0 | stones1, i); }
};

// Zone of the target in the trial position, built on the defender's marked
// wall (64-bit) or on the alive blocks (32-bit); may mark the move as leaving
// target-area points open. Into R.tgt_zone.
template <class M>
void target_zone(tsuobj<M>& e, defender_trial<M>& t) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    candval_t<M>& R = e.node.cand_eval[t.a];
    const M region = g.region_mask;
    const M reach0 = marked_entry<M>(v.enc_reach, 0) & ~t.abit;
    const M marked0 = marked_entry<M>(v.marked, 0);
    // The safe stones of the trial position and their neighbours.
    M safe, safe_adj, wall_zone;
    M A, Z, F3;
    M block = 0;
    if constexpr (T::is64) {
        safe = R.group;
        safe_adj = R.group_libs;
        A = region & ~(reach0 | marked0 | R.enc_gaps | R.enc_wall);
        const M G = e.problem.goal_mask & ~R.enc_wall;
        M B = region & v.tgroup_adj;
        if (G && (R.enc_wall & v.tgroup)) B = 0;
        const flood_t<M> zone = getpab(g, A, A & (G | B));
        wall_zone = R.enc_wall;
        F3 = zone.set;
        Z = zone.set | ((((t.J & R.group) ? M{0} : t.Jadj) | zone.adj) & (reach0 | R.enc_gaps));
    } else {
        safe = R.alive_def;
        safe_adj = R.alive_def_adj;
        // Edge gaps: first-line liberties of the blocks next to their stones off the edge.
        M edge_gaps = 0, edge_pairs = 0;
        for (M m = R.alive_def_adj & g.edge_pts & t.empty; m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            if (!(g.adj_mask[q] & R.alive_def & ~g.edge_pts)) continue;
            edge_gaps |= bit<M>(q);
            if (g.adj_mask[q] & edge_gaps) edge_pairs |= bit<M>(q) | (g.adj_mask[q] & edge_gaps);
        }
        t.edge_pairs = edge_pairs;
        // Blocks joined through their connection points.
        block = R.alive_def;
        M used = 0;
        for (M m = R.alive_def_adj & R.cnn; m;) {
            const int j = high(m);
            m &= ~bit<M>(j);
            M strings = 0, libs = 0;
            for (int n : points(g.adj_mask[j] & t.stones1 & ~block & ~R.atari)) {
                const b_gamt<M>& s = *t.string(n);
                strings |= s.string;
                libs |= s.libs;
            }
            libs &= ~bit<M>(j);
            if (strings && !(libs & used)) {
                block |= strings;
                used |= libs & R.shared_libs;
            }
        }
        for (int k = 0; k < t.count; ++k) {
            const b_gamt<M>& s = *t.string(t.list[k]);
            const M L = s.libs & R.alive_def_adj;
            if (s.nlib >= 2 && !(s.string & block) && cnt(L) > 1 && !(L & used)) {
                block |= s.string;
                used |= L;
            }
        }
        A = region & ~(edge_gaps | v.marked | R.alive_def | (v.enc_reach & ~t.abit));
        const M G = e.problem.goal_mask & ~R.alive_def;
        M B = region & v.tgroup_adj;
        if (G && (R.alive_def & v.tgroup)) B = 0;
        const flood_t<M> zone = getpab(g, A, A & (G | B));
        wall_zone = block;
        F3 = zone.set;
        Z = zone.set | ((zone.adj | t.Jlibs) & (edge_gaps | (v.enc_reach & ~t.abit)));
    }
    // Shared liberties of the attacker next to its marked group, and of the
    // defender next to its safe stones, close the zone.
    for (M m = region & v.shared_libs[0] & ~Z; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        const M n = g.adj_mask[p];
        if ((n & marked0) && (n & v.stone[0] & ~marked0) &&
            !(g.ring2_mask[p] & marked_entry<M>(v.marked_libs, 0) & v.shared_libs[0] & F3))
            Z |= bit<M>(p);
    }
    for (M m = v.tmask & R.shared_libs & ~Z; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        const M n = g.adj_mask[p];
        if ((n & safe) && (n & t.stones1 & ~safe) && !(g.ring2_mask[p] & safe_adj & R.shared_libs & Z)) Z |= bit<M>(p);
    }
    if (!(wall_zone & t.J)) Z |= (region & v.tgroup) | (marked_entry<M>(v.enc_reach, 0) & v.tgroup_adj);
    M open = v.empty & v.tmask & ~t.abit & ~Z & ~v.tmask_fixed;
    if constexpr (T::is64) open &= ~R.enc_wall & ~v.tmask_ext;
    else open &= ~R.alive_def;
    if ((wall_zone & t.abit) && open) v.leaves_open |= t.abit;
    R.tgt_zone = Z;
}

// The attacker's previous move answered by rule, after the defender's move.
template <class M>
int previous_move(tsuobj<M>& e, const defender_trial<M>& t) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    const vald_t<M>& v = e.node.vald;
    const candval_t<M>& R = e.node.cand_eval[t.a];
    if (e.line.depth <= 0 || e.line.depth > T::ply_rows || e.stack.gamt_count < 2 ||
        e.line.move_seq[e.line.depth - 1] < 0)
        return 0;
    const b_gamt<M>& prev = *(e.stack.gamt_cur - 1);
    const int P = prev.point;
    if (P < 0 || P >= T::pass_index) return 0;
    const M P_bit = bit<M>(P);
    const M region = g.region_mask;
    if constexpr (T::is64) {
        if (!(R.enc_wall & ~v.enc_wall[1]) || (e.node.cand_eval[T::current].kos_att & t.abit) ||
            (v.enc_reach[0] & t.abit))
            return 0;
        const M O = region & ~R.enc_wall & ~R.enc_reach;
        if ((R.group & ~v.marked[1]) && (O & P_bit)) {
            const M reached = getpab(g, O, P_bit).set & ~R.enc_wall;
            if (!(reached & e.problem.goal_mask) && ((t.J & R.group) || !(reached & t.Jadj))) return 4;
        }
        if (prev.captured) return 0;
        const b_gamt<M>* s = node_string(e, P);
        if (!s) return 0;
        const M q = s->adjacent & t.empty;
        if ((s->string & R.atari) && !(s->adjacent & ~(R.enc_wall | t.empty)) && (s->ring2 & t.stones0 & R.atari) &&
            q && (g.adj_mask[low(q)] & t.stones1))
            return 4;
        return 0;
    } else {
        if (!(R.alive_def & ~v.alive_blocks)) return 0;
        if (v.enc_reach & t.abit) return 0;
        const M O = region & ~(R.alive_def | v.enc_reach | t.edge_pairs | v.marked);
        if (O & v.tmask_ext & ~R.tgt_zone & P_bit) {
            if (!(getpab(g, O, P_bit).set & (t.Jlibs | e.problem.goal_mask) & ~R.alive_def)) return 4;
        }
        return 0;
    }
}

}  // namespace

template <class M>
int lichk(tsuobj<M>& e, int a) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    if (!trial_census(e, a)) return 0;
    defender_trial<M> t{};
    t.a = a;
    t.abit = bit<M>(a);
    t.top = e.stack.gamt_cur;
    if (t.top->side != 1) prnerr(e, kTrialNoMove);
    t.map = e.node.trial_map[a];
    t.stones0 = t.top->stones[0];
    t.stones1 = t.top->stones[1];
    t.empty = t.top->empty;
    if (!has(t.stones1, T::target_index)) prnerr(e, kTrialNoString);
    t.target = t.string(T::target_index);
    vald_t<M>& v = e.node.vald;
    candval_t<M>& R = e.node.cand_eval[a];
    const M region = g.region_mask;
    const bool sekiiki = e.problem.tsume_pa.sekiiki != 0;

    for (M m = R.side_reps[1]; m;) {
        const int f = high(m);
        m &= ~bit<M>(f);
        t.list[t.count++] = f;
    }
    if constexpr (!T::is64) {
        for (int k = 0; k < t.count; ++k) {
            const b_gamt<M>& s = *t.string(t.list[k]);
            if (!(s.string & e.problem.goal_mask)) continue;
            R.goal_strings |= s.string;
            R.goal_adj |= s.adjacent;
        }
    }

    // Defender connections; at 64 bits also the pairs of shared liberties away
    // from the move and from the connection points.
    M C = R.cnn;
    if constexpr (T::is64) {
        M pairs = v.shared_pair[1];
        for (M m = pairs; m;) {
            const int w = high(m);
            m &= ~bit<M>(w);
            if (!has(pairs, w)) continue;
            if (w == a || has(R.cnn, w) || (g.adj_mask[w] & R.cnn)) {
                pairs &= ~getpab(g, pairs, bit<M>(w)).set;
            }
        }
        C |= pairs;
    }

    // Target group of the trial position.
    const M joined = gncon(C, t.count, t.list, e.node.trial_map[a]);
    for (int k = 0; k < t.count; ++k) {
        const b_gamt<M>& s = *t.string(t.list[k]);
        if (!(s.string & joined)) continue;
        t.J |= s.string;
        t.Jadj |= s.adjacent;
        t.Jlibs |= s.libs;
    }
    if constexpr (T::is64) {
        R.tgroup_copy = t.J;
        R.tgroup_adj_copy = t.Jadj;
    } else {
        R.group = t.J;
        R.group_libs = t.Jlibs;
    }

    // The census of a is complete: lookups on its position may read it.
    v.tried |= t.abit;
    M safe;
    if constexpr (T::is64) {
        ecbchk(e, 1, a);
        safe = R.enc_wall;
    } else {
        icbchk(e, a);
        safe = R.alive_def;
    }
    if (!((t.J | e.problem.goal_mask) & ~safe)) return 2;

    const M jl = T::is64 ? t.Jadj : t.Jlibs;
    // Is there a safe wall at all? A kind-5 pseudo-string without stones (a
    // problem without defender frame stones) is no wall.
    M wall_stones = safe;
    if constexpr (T::is64) {
        const b_gamt<M>* k5 = string_on<M>(t.map, t.stones1, T::kind5_index);
        if (k5 && k5->nstone == 0) wall_stones &= ~bit<M>(T::kind5_index);
    }
    const bool zone = wall_stones != 0;  // the zone (step 9) runs before the final test
    if (!(t.J & R.atari)) {
        // The areas the target group alone surrounds, outside the marked
        // group's reach.
        const M marked0 = marked_entry<M>(v.marked, 0);
        M Mk = marked0 | marked_entry<M>(v.marked_libs, 0) | t.J;
        for (M m = marked_entry<M>(v.enc_links, 0); m;) {
            const int O = high(m);
            m &= ~bit<M>(O);
            if (g.ring2_mask[O] & ~marked0 & t.stones0) continue;
            const b_gamt<M>* s = string_on<M>(t.map, t.stones0, O);
            if (s && s->nstone == 1) Mk |= s->string | s->libs;
            else Mk |= bit<M>(O);
        }
        for (int k = t.count - 1; k >= 0; --k) {
            const b_gamt<M>& s = *t.string(t.list[k]);
            if (s.adjacent & Mk) Mk |= s.string;
        }
        const M Q = region & ~Mk;
        if constexpr (!T::is64) {
            if (!Q) return 1;
        }
        int parts = 0, X = 0;
        M first = 0;
        int first_size = 0, first_code = 0;
        bool first_examined = false;
        for (M rest = Q; rest;) {
            const flood_t<M> part = getpa(g, Q, lowbit(rest));
            const int k = part.count;
            const M N = part.set, Nadj = part.adj;
            rest &= ~N;
            if (++parts == 1) {
                first = N;
                first_size = k;
            }
            if (Nadj & ~t.J) continue;
            const int c = k < 3 ? kCodeEye : trial_area_code(e, a, part, true);
            if (parts == 1 && k >= 3) {
                first_code = c;
                first_examined = true;
            }
            const int X0 = X;
            if (k >= 3) {
                if (c < 0) {
                    if (!(N & t.stones0) && k >= 11 && sekiiki) X += 2;
                } else if (!(N & t.stones1)) {
                    // The lookup reads a defender string inside the area as part of
                    // the group around it: such an area gets no two eyes by its code.
                    const int libs_out = (Nadj & ~t.target->string) ? 0 : cnt(t.target->libs & ~N);
                    if (shape_field(c, kFieldAttTight) == kShapeLives ||
                        (shape_field(c, kFieldAtt3) == kShapeLives && libs_out >= 3))
                        X += 2;
                }
            }
            // Every size: an area of the group's own liberties (or attacker
            // stones) is one eye; with seki counted as life, small areas too.
            const M Np = N & ~t.stones0 & ~jl;
            if (!Np) ++X;
            else if (sekiiki && (k < 6 || (k < 8 && !(N & g.corner_pts)) || one(Np))) ++X;
            if (sekiiki && !(N & t.stones1) && c < 0 && X < 2 && k >= 5) {
                // A chain of points: two eyes when it lies along the group, or
                // when it is long and has no corner end.
                bool chain = true, end_point = false;
                for (int i = 0; i < k && chain; ++i) {
                    const M in = g.adj_mask[part.points[i]] & N;
                    if (cnt(in) > 2) chain = false;
                    if (in && !(in & ~g.corner_pts) && (in & g.corner_pts & t.empty)) end_point = true;
                }
                if (chain && (!(N & ~jl) || (k >= 6 && !end_point))) X = 2;
            }
            if (c >= 0) {
                // Shape classes of the area: one eye with the attacker first (li_eye
                // when also with the defender first, else li_shape_b), two eyes
                // unless the attacker starts against no outside liberty
                // (li_shape_d), two eyes with the defender first (li_shape_c).
                if (shape_fields(c, kFieldAttTight, kFieldAttFree, kShapeOneEye)) {
                    if (shape_fields(c, kFieldDefTight, kFieldDefFree, kShapeOneEye)) {
                        v.li_eye |= t.abit;
                        if (k <= 3) {
                            v.li_eye2 |= t.abit;
                            R.eye_small |= N;
                        }
                    } else {
                        v.li_shape_b |= t.abit;
                    }
                }
                if (shape_fields(c, kFieldAttFree, kFieldDefFree, kShapeLives)) v.li_shape_d |= t.abit;
                if (shape_field(c, kFieldDefTight) == kShapeLives) {
                    v.li_shape_c |= t.abit;
                    R.eye_half |= N;
                }
            }
            R.eye_areas |= N;
            if (!(N & t.stones1) && X > X0) R.eye_areas2 |= N;
        }

        if (X >= 2) {
            v.alive_flags |= t.abit;
            // Goal strings left outside the living group and not connected to it.
            M safe_libs;
            if constexpr (T::is64) safe_libs = R.group_libs;
            else safe_libs = R.alive_def_adj;
            M U = 0;
            for (int k = t.count - 1; k >= 0; --k) {
                const b_gamt<M>& s = *t.string(t.list[k]);
                if (!(s.string & e.problem.goal_mask) || (s.string & (safe | t.J))) continue;
                if (!(s.libs & (safe_libs | jl) & R.cnn)) U |= s.string;
            }
            if (!U) return 2;
        } else {
            // One area left: too small, or a shape that is one eye at most.
            auto single_code = [&]() {
                if (first_examined) return first_code;
                if (first_size >= 10) return 0;
                // The first part flooded again from its lowest point (first_size points).
                return pfchk(e, a, getpa(g, first, lowbit(first)));
            };
            auto one_eye = [&]() {
                if (first_size < 3) return true;
                const int c = single_code();
                return c >= 0 && shape_field(c, kFieldAttFree) == kShapeOneEye;
            };
            if constexpr (T::is64) {
                if (!zone) {
                    if (parts == 0) return 1;
                    if (parts == 1 && one_eye()) return 1;
                }
            } else {
                if (parts == 1 && one_eye()) return 1;
            }
        }
    }
    if (zone) target_zone(e, t);
    return previous_move(e, t);
}

template int lichk(tsuobj<std::uint32_t>&, int);
template int lichk(tsuobj<std::uint64_t>&, int);

}  // namespace tsucore
