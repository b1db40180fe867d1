// Life test: string pairs, connections, the target group, alive blocks, the
// enclosure of the marked groups, the eye count and the open area of a node.
#include "solver_core/reading/life.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/connect.h"
#include "solver_core/reading/enclose.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// Union of the strings on the points of pts in the censused position, with
// their liberties (less `less`) in libs.
template <class M>
M strings_on(const tsuobj<M>& e, M pts, M& libs, M less) {
    M u = 0;
    for (int p : points(pts)) {
        const b_gamt<M>* s = node_string(e, p);
        if (!s) continue;
        u |= s->string;
        libs |= s->libs & ~less;
    }
    return u;
}

// True when the shape code of an eye area speaks for the group around it: the
// lookup takes every defender stone near its centre for a stone of the
// enclosing group, so a defender string of its own inside the area reads as
// solidly connected. That is a false seki when the string and the group share
// a single liberty: the attacker fills the group's outside liberties and the
// shared point becomes its last one.
template <class M>
bool own_shape(const tsuobj<M>& e, int cand, M area) {
    const M def =
        cand >= 0 && cand < width<M>::current ? e.node.trial_gamt[cand][cand].stones[1] : e.stack.gamt_cur->stones[1];
    return !(area & def);
}

}  // namespace

template <class M>
void icbchk(tsuobj<M>& e, int k) {
    using T = width<M>;
    static_assert(!T::is64, "alive blocks belong to the 32-bit build");
    constexpr int W = T::W;
    constexpr int t = T::target_index;
    constexpr int CUR = T::current;
    const geometry_t<M>& g = e.geo;
    if (k != CUR && (k < 0 || k >= T::region_max)) return;

    vald_t<M>& v = e.node.vald;
    candval_t<M>& R = e.node.cand_eval[k];
    b_gamt<M>* const* map;
    M stones;
    int list[W];
    int count;
    M C;
    if (k == CUR) {
        map = e.node.cur_strings;
        stones = e.node.cur_stones;
        count = v.side_count[1];
        for (int i = 0; i < count; ++i) list[i] = e.node.side_lists[1][i];
        C = v.cnn[1];
    } else {
        // Only a trial position stored at this node is read.
        const b_gamt<M>& played = e.node.trial_gamt[k][k];
        if (!has(played.stones[1], k)) return;
        map = e.node.trial_map[k];
        stones = played.stones[0] | played.stones[1];
        count = bptstk(R.side_reps[1], list);
        C = R.cnn;
    }
    if (!map) return;
    auto str = [&](int i) { return string_on<M>(map, stones, i); };

    R.alive_def = v.alive_blocks;
    const bool sekiiki = e.problem.tsume_pa.sekiiki != 0;
    for (int i = 0; i < count; ++i) {
        const b_gamt<M>* S = str(list[i]);
        if (!S) continue;
        if (S->string & R.alive_def) {
            R.alive_def |= S->string;
            R.alive_def_adj |= S->adjacent;
            continue;
        }
        if (S->nlib < 2 || (k != CUR && !(S->string & e.problem.goal_mask))) continue;

        // The block: S and the strings tied to it by two connection points.
        M B = S->string, BA = S->adjacent;
        for (int j = count - 1; j >= 0; --j) {
            const b_gamt<M>* X = str(list[j]);
            if (!X || X == S || has(X->string, t)) continue;
            if (cnt(S->libs & X->libs & C) >= 2) {
                B |= X->string;
                BA |= X->adjacent;
            }
        }

        // Two eyes of the block's own.
        int sum = 0;
        for (M rest = g.region_mask & ~B; rest;) {
            // One part: the flood of the lowest point left inside the rest.
            const flood_t<M> F = getpa(g, rest, lowbit(rest));
            rest &= ~F.set;
            if (!within<M>(F.adj, B)) continue;
            int u;
            if (F.count < 3) {
                u = 1;
            } else {
                // A part holding a defender string outside the block is no two-eye
                // shape by its code.
                const int code = pfchk(e, k, F);
                if (code >= 0 && shape_field(code, kFieldAttTight) == kShapeLives && own_shape(e, k, F.set)) u = 2;
                else u = F.count < 6 && sekiiki ? 1 : 0;
            }
            sum += u;
            if (sum >= 2) {
                R.alive_def |= B;
                R.alive_def_adj |= BA;
                break;
            }
        }
    }

    if (!R.alive_def) return;
    for (int i = 0; i < count; ++i) {
        const b_gamt<M>* S = str(list[i]);
        if (!S) continue;
        if (cnt(S->libs & R.alive_def_adj & C) >= 2) {
            R.alive_def |= S->string;
            R.alive_def_adj |= S->adjacent;
        }
    }
}

template <class M>
int iki(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int t = T::target_index;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    if (!e.node.cur_strings || !e.stack.gamt_cur) return 0;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    candval_t<M>& cur = e.node.cand_eval[T::current];
    const int dtm = e.line.defender_to_move & 1;

    // 1. Pairs of strings of each side: shared liberties and common neighbours.
    for (int s = 0; s < 2; ++s) {
        const int count = v.side_count[s];
        const int* list = e.node.side_lists[s];
        for (int i = 0; i < count; ++i) {
            const b_gamt<M>* A = node_string(e, list[i]);
            if (!A) continue;
            for (int j = i + 1; j < count; ++j) {
                const b_gamt<M>* B = node_string(e, list[j]);
                if (!B) continue;
                const M common = A->adjacent & B->adjacent;
                const M shared = A->libs & B->libs;
                if (!shared) {
                    v.touch_nolib[s] |= common;
                } else {
                    v.shared_libs2[s] |= v.shared_libs[s] & shared;
                    v.shared_libs[s] |= shared;
                    if constexpr (T::is64) {
                        if (one(shared)) {
                            v.single_shared[s] |= shared;
                        } else {
                            const int p = low(shared);
                            const M x = shared & g.adj_mask[p];
                            if (x) v.shared_pair[s] |= bit<M>(p) | x;
                        }
                    } else {
                        if (!(common & v.atari) && one(shared)) v.single_shared[s] |= shared;
                    }
                }
                v.touch[s] |= common;
            }
        }
    }

    // 2. The side to move's view.
    e.line.cur_ply.shared_libs_tm = v.shared_libs[dtm];
    cur.touch = v.touch[dtm];

    // 3-4. Connection points of each side.
    for (int s = 0; s < 2; ++s) {
        const M eyes = s == 0 ? cur.eyes_att : cur.eyes_def;
        const connections_t<M> c =
            cnnchk(g, s, e.node.cur_strings, v.shared_libs[s], top.stones[s], top.stones[1 - s], v.atari, v.lib2, eyes);
        v.cnn[s] = c.cnn;
        v.cnn_cand[s] = c.cnn_cand;
        if constexpr (T::is64) e.line.cur_ply.cnn[s] = v.cnn[s];
    }

    // 5. The defender's connection set: at 64 bits also the adjacent shared
    // liberty pairs away from the connection points (a two-point link).
    M C = v.cnn[1];
    if constexpr (T::is64) {
        M P = v.shared_pair[1];
        for (M m = P; m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            if (!has(P, q)) continue;
            if (has(v.cnn[1], q) || (g.adj_mask[q] & v.cnn[1])) {
                P &= ~getpab(g, P, bit<M>(q)).set;
            }
        }
        C = P | v.cnn[1];
    }

    // 6-7. The target group.
    v.tgroup_reps = gncon(C, v.side_count[1], e.node.side_lists[1], e.node.cur_strings);
    for (int i = 0; i < v.side_count[1]; ++i) {
        const int rep = e.node.side_lists[1][i];
        const b_gamt<M>* s = node_string(e, rep);
        if (!s || !has(v.tgroup_reps, rep)) continue;
        v.tgroup |= s->string;
        v.tgroup_adj |= s->adjacent;
        v.tgroup_ring2 |= s->ring2;
    }
    if constexpr (T::is64) {
        cur.tgroup_copy = v.tgroup;
        cur.tgroup_adj_copy = v.tgroup_adj;
    }

    // 8. 32-bit: alive blocks and what hangs on them.
    if constexpr (!T::is64) {
        icbchk(e, T::current);
        v.alive_blocks |= cur.alive_def;
        v.alive_adj = cur.alive_def_adj;
        v.alive_libs = v.empty & v.alive_adj;
        if (v.alive_blocks) {
            v.alive_ext = v.alive_blocks;
            M X = 0;
            for (int q : points(v.alive_libs & v.cnn[1]))
                if (has(cur.eyes_def, q) || !(g.adj_mask[q] & v.lib2 & ~v.alive_blocks)) X |= bit<M>(q);
            M used = 0;
            for (M m = X; m;) {
                const int q = high(m);
                m &= ~bit<M>(q);
                const M S = g.adj_mask[q] & top.stones[1] & ~(v.atari | v.alive_ext);
                M L = 0;
                const M strings = strings_on<M>(e, S, L, bit<M>(q));
                if (L & used) continue;
                v.alive_ext |= strings;
                used |= L & v.shared_libs[1];
            }
            for (int i = v.side_count[1] - 1; i >= 0; --i) {
                const b_gamt<M>* s = node_string(e, e.node.side_lists[1][i]);
                if (!s || s->nlib < 2 || (s->string & v.alive_ext)) continue;
                const M L = v.alive_libs & s->libs;
                if (cnt(L) >= 2 && !(L & used)) {
                    v.alive_ext |= s->string;
                    used |= L;
                }
            }
            for (M m = g.edge_pts & v.alive_libs; m;) {
                const int q = high(m);
                m &= ~bit<M>(q);
                if (g.adj_mask[q] & v.alive_blocks & ~g.edge_pts) v.alive_edge |= bit<M>(q);
                if (g.adj_mask[q] & v.alive_edge) v.alive_edge2 |= bit<M>(q) | (g.adj_mask[q] & v.alive_edge);
            }
        }
        v.alive |= v.alive_blocks;
        if (v.tgroup & v.alive_ext) {
            v.alive |= v.tgroup;
            v.alive_ext |= v.tgroup;
        }
    }

    // 9. Enclosure of the marked group(s), copied into the node record.
    if constexpr (T::is64) {
        for (int k = 0; k < 2; ++k) {
            const int rec = marked_index_of<M>(k);
            const enclosure_t<M> enc = ecbchk(e, k, rec);
            const candval_t<M>& r = e.node.cand_eval[rec];
            v.marked[k] = enc.group.string;
            v.marked_libs[k] = enc.group.libs;
            v.enc_wall[k] = r.enc_wall;
            v.enc_wall_ext[k] = r.enc_wall_ext;
            v.enc_weak[k] = r.enc_weak;
            v.enc_gaps[k] = r.enc_gaps;
            v.enc_links[k] = r.enc_links;
            v.enc_link_pts[k] = r.enc_link_pts;
            v.enc_cuts[k] = r.enc_cuts;
            v.enc_area[k] = r.enc_area;
            v.enc_reach[k] = r.enc_reach;
            v.open_area[k] = g.region_mask & ~(top.stones[1 - k] | g.safe_pts[k] | v.enc_area[k]);
            v.saved_marked[0][k] = v.marked[k];
            v.saved_marked[1][k] = v.marked_libs[k];
            v.saved_enc[0][k] = v.enc_wall[k];
            v.saved_enc[1][k] = v.enc_area[k];
        }

        // 10. Points that no wall bounds: empty points away from the target's
        // side of each wall count as the wall's own.
        const b_gamt<M>* tr = node_string(e, t);
        const M tstring = tr ? tr->string : bit<M>(t);
        const M tadj = tr ? tr->adjacent : 0;
        const M tlibs = tr ? tr->libs : 0;
        for (int k = 0; k < 2; ++k) {
            const M R = g.region_mask & ~(v.enc_reach[k] | v.enc_wall[k] | v.marked[1 - k]);
            const flood_t<M> zone = getpab(g, R, (e.problem.goal_mask | tadj) & R);
            const M keep = (g.region_mask & tstring) | zone.set | ((tlibs | zone.adj) & v.enc_reach[k]);
            v.enc_weak[k] |= v.empty & ~keep;
            v.enc_area[k] |= v.enc_weak[k];
            e.node.cand_eval[marked_index_of<M>(k)].enc_area = v.enc_area[k];
        }

        // 11. The defender's marked wall lives.
        v.alive |= v.enc_wall[1];
    } else {
        const enclosure_t<M> enc = ecbchk(e, T::current);
        e.node.ecb_settled = enc.settled;
        v.marked = enc.group.string;
        v.marked_libs = enc.group.libs;
        v.enc_wall = cur.enc_wall;
        v.enc_wall_ext = cur.enc_wall_ext;
        v.enc_weak = cur.enc_weak;
        v.enc_gaps = cur.enc_gaps;
        v.enc_links = cur.enc_links;
        v.enc_link_pts = cur.enc_link_pts;
        v.enc_cuts = cur.enc_cuts;
        v.enc_area = cur.enc_area;
        v.enc_reach = cur.enc_reach;
        v.open_area = g.region_mask & ~(top.stones[1] | v.enc_area);
        v.saved_marked[0] = v.marked;
        v.saved_marked[1] = v.marked_libs;
        v.saved_enc[0] = v.enc_wall;
        v.saved_enc[1] = v.enc_area;
    }
    return 0;
}

template <class M>
int iki_s(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int t = T::target_index;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    if (!e.node.cur_strings || !e.stack.gamt_cur) return 0;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const bool dtm = (e.line.defender_to_move & 1) != 0;
    const bool sekiiki = e.problem.tsume_pa.sekiiki != 0;
    const b_gamt<M>* tr = node_string(e, t);
    const M tstring = tr ? tr->string : bit<M>(t);
    const M tlibs = tr ? tr->libs : 0;
    const M tbit = bit<M>(t);

    M enc0, enc_wall0, reach0, open0;
    if constexpr (T::is64) {
        enc0 = v.enc_area[0] | v.enc_area[1] | g.safe_pts[0] | g.safe_pts[1];
        enc_wall0 = v.enc_wall[0];
        reach0 = v.enc_reach[0];
        open0 = v.open_area[0];
    } else {
        enc0 = v.enc_area;
        enc_wall0 = v.enc_wall;
        reach0 = v.enc_reach;
        open0 = v.open_area;
    }

    // 1. Eye count of the target group over the areas it alone surrounds.
    bool settle = true;  // 32-bit: the settled test runs only after two eyes
    bool counted = true;
    if constexpr (T::is64) {
        if (v.enc_wall[1] & tbit) {
            v.alive |= v.tgroup;
            v.alive_flags |= tbit;
            counted = false;
        }
    }
    const M R = g.region_mask & ~(v.tgroup | enc0);
    if (counted && (!(v.tgroup & v.atari) && R)) {
        int eyes = 0;
        for (M rest = R; rest;) {
            const int first = low(rest);
            const flood_t<M> F = getpa(g, rest, bit<M>(first));
            rest &= ~F.set;
            if (!within<M>(F.adj, v.tgroup)) continue;
            int val = eyes;
            int code = kCodeEye;
            if (F.count >= 3) {
                code = pfchk(e, T::current, F);
                if (code >= 0) {
                    // Not for a part holding a defender string of its own.
                    const int k = within<M>(F.adj, tstring) ? cnt(tlibs & ~F.set) : 0;
                    if (own_shape(e, T::current, F.set) && (shape_field(code, kFieldAttTight) == kShapeLives ||
                                                            (k >= 3 && shape_field(code, kFieldAtt3) == kShapeLives)))
                        val = eyes + 2;
                } else if (sekiiki && F.count >= 11 && !(F.set & v.stone[0])) {
                    val = eyes + 2;
                }
            }
            candval_t<M>& rec = e.node.cand_eval[first];
            rec.outer_verdict = code;
            rec.outer_span = F.set | F.adj | F.ring2;
            const M E = F.set & ~(v.stone[0] | v.tgroup_adj);
            if (!E) {
                ++val;
            } else if (sekiiki) {
                if (F.count <= 5) ++val;
                else if (!(F.set & g.corner_pts) && F.count < 8) ++val;
                else if (one(E)) ++val;
            }
            if (F.set & v.stone[1]) {
                v.outer_areas |= F.set;
            } else {
                v.outside_areas |= F.set;
                if (val > eyes) v.forbid_area |= F.set;
            }
            eyes = val;
        }
        if (eyes >= 2) {
            v.alive |= v.tgroup;
            v.alive_flags |= tbit;
        } else if constexpr (!T::is64) {
            settle = false;
        }
    } else if (counted) {
        if constexpr (!T::is64) settle = false;
    }

    // 2. Settled: the target and every goal string live.
    int result = 0;
    if (settle) {
        M U;
        if constexpr (T::is64) U = (tbit | e.problem.goal_mask) & ~(v.alive | v.enc_wall[1]);
        else U = (v.tgroup | e.problem.goal_mask) & ~(v.alive | v.alive_ext);
        if (!U) {
            result = dtm ? 2 : 1;
            if (e.line.depth != 0) return result;
        }
    }

    // 3. Parts of the open area: shape codes, small areas, exclusions.
    int units = 0;
    for (M rest = open0; rest;) {
        const int first = low(rest);
        const flood_t<M> F = getpa(g, rest, bit<M>(first));
        rest &= ~F.set;
        v.area_adj |= F.adj;
        int code;
        int u;
        if (F.count < 3) {
            v.small_areas |= F.set;
            code = kCodeEye;
            u = 1;
        } else if (F.count > 9) {
            code = -1;
            u = 2;
        } else {
            // The target group has no liberty outside the area and the wall:
            // the no-liberty fields of the code apply.
            const bool tight = within<M>(F.adj, v.tgroup) && within<M>(v.tgroup_adj, enc_wall0 | F.set);
            code = pfchk(e, T::current, F);
            u = 2;
            if (code >= 0) {
                if (shape_field(code, tight ? kFieldDefTight : kFieldDefFree) == kShapeOneEye) {
                    v.small_areas |= F.set;
                    u = 1;
                } else if (!dtm && shape_field(code, tight ? kFieldAttTight : kFieldAttFree) == kShapeOneEye) {
                    u = 1;
                }
            }
        }
        candval_t<M>& rec = e.node.cand_eval[first];
        rec.inner_code = code;
        rec.inner_span = F.set | F.adj | F.ring2;

        if (F.count == 1 && (F.set & v.forbid_area)) {
            e.line.cur_ply.excluded |= F.set;
        } else if (within<M>(F.set, v.small_areas) && within<M>(F.adj, top.stones[1]) && !(F.set & v.touch[1])) {
            // A small eye of the defender's own: filling it is hopeless.
            const M emp = F.set & v.empty;
            const int m = cnt(emp);
            if (m == 2) {
                if (dtm) {
                    if (!(F.set & g.corner_pts)) e.line.cur_ply.excluded |= F.set;
                } else {
                    const M hi = bit<M>(high(emp));
                    e.line.cur_ply.excluded |= (hi & g.corner_pts) ? hi : (emp & ~hi);
                }
            } else if (m == 1) {
                if (F.count <= 3 && dtm && !(F.set & g.corner_pts)) e.line.cur_ply.excluded |= F.set;
            }
        }
        units += u;
    }
    if (result != 0) return result;

    // 4. Dead: the part of the board on the target's side of the attacker's
    // wall gives no escape (only small connected eye space, or none).
    const int dead = dtm ? 1 : 2;
    M R2 = g.region_mask & ~(enc_wall0 | reach0);
    const M S0 = (v.tgroup | v.tgroup_adj | e.problem.goal_mask) & R2;
    M esc, L = 0, fail_on;
    if constexpr (T::is64) {
        if (!S0) return 0;
        esc = open0 & ~(g.class2_pts | g.class5_pts);
        L = (g.marked_adj[1] | v.enc_wall[1]) & ~enc_wall0;
        fail_on = 0;
    } else {
        esc = open0;
        fail_on = v.alive_ext;
    }
    if (T::is64 || (e.problem.goal_mask && S0)) {
        for (int guard = 0; guard <= W && (S0 & R2); ++guard) {
            const M seed = (v.tgroup_adj & R2) ? (v.tgroup | v.tgroup_adj) & R2 : lowbit(S0 & R2);
            const M F = getpab(g, R2, seed).set;
            bool fail;
            if constexpr (T::is64) {
                const M ea1 = v.enc_area[1];
                const M gaps0 = v.enc_gaps[0];
                fail = (F & L) != 0;
                if (!fail && (F & ~enc_wall0 & ea1)) {
                    if (!(F & ~ea1 & gaps0)) {
                        fail = true;
                    } else {
                        fail = (getpab(g, F & (~gaps0 | ea1), F & ea1).set & S0) != 0;
                    }
                }
            } else {
                fail = (F & fail_on) != 0;
            }
            if (!fail) {
                const M X = esc & F;
                if (!X) return dead;
                if (within<M>(X, v.small_areas)) {
                    if (getpab(g, X, lowbit(X)).set == X) return dead;
                }
            }
            R2 &= ~F;
        }
        if constexpr (T::is64) return 0;
    }
    if constexpr (!T::is64) {
        if (units < 2 && !v.alive) return dead;
    }
    return 0;
}

template void icbchk(tsuobj<std::uint32_t>&, int);
template int iki(tsuobj<std::uint32_t>&);
template int iki(tsuobj<std::uint64_t>&);
template int iki_s(tsuobj<std::uint32_t>&);
template int iki_s(tsuobj<std::uint64_t>&);

}  // namespace tsucore
