// Life-area check: safe defender strings, the eye areas they enclose, and
// whether the target and the goal strings are part of a live structure.
#include "solver_core/reading/lifearea.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"

namespace tsucore {

namespace {

constexpr std::int32_t kFlagKoLife = 0x80;      // ply flag: life rests on a ko
constexpr std::uint32_t kFlagExact = 1u << 31;  // ply flag: the pass phase has ended

// One area around the safe strings: eye space (in) or open space (out), the
// strings around it, and its eye count (-1 once merged into another entry).
template <class M>
struct area_entry {
    M in, out, strings;
    int eyes;
};

// Union of the string masks of the strings on the points of pts.
template <class M>
M strings_on(const tsuobj<M>& e, M pts) {
    M u = 0;
    for (int p : points(pts))
        if (const b_gamt<M>* s = node_string(e, p)) u |= s->string;
    return u;
}

// Merges entries into d while their strings meet d's strings through the merge
// key, pass after pass; only entries whose eye count passes `take`.
template <class M, class P>
void merge_entries(area_entry<M>* a, int n, M key, P take) {
    for (int d = 0; d < n; ++d) {
        if (a[d].eyes < 0 || !take(a[d].eyes)) continue;
        for (bool again = true; again;) {
            again = false;
            for (int x = 0; x < n; ++x) {
                if (x == d || a[x].eyes < 0 || !take(a[x].eyes)) continue;
                if (!(a[x].strings & key & a[d].strings)) continue;
                a[d].in |= a[x].in;
                a[d].out |= a[x].out;
                a[d].strings |= a[x].strings;
                a[d].eyes += a[x].eyes;
                a[x].eyes = -1;
                again = true;
            }
        }
    }
}

}  // namespace

template <class M>
lifearea_t<M> ikiarchk(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int W = T::W;
    constexpr int t = T::target_index;
    const geometry_t<M>& g = e.geo;
    node_t<M>& nd = e.node;
    vald_t<M>& v = nd.vald;
    const int dtm = e.line.defender_to_move;

    lifearea_t<M> found{};
    nd.lifearea_verdict = 0;
    nd.lifearea_pts = 0;
    nd.lifearea_eyes = 0;
    if (!nd.cur_strings || !e.stack.gamt_cur) return found;

    // 1. Target and goal stones; the safe strings start with the defender's
    // marked wall (64-bit) or with nothing (32-bit, alive blocks kept aside).
    const b_gamt<M>* tr = node_string(e, t);
    M goal;
    M safe;
    M ab = 0;
    if constexpr (T::is64) {
        goal = e.line.goal_now;
        safe = v.enc_wall[1];
    } else {
        goal = nd.cand_eval[T::current].goal_strings;
        safe = 0;
        ab = v.alive_blocks;
    }
    nd.lifearea_pts = (tr ? tr->string : bit<M>(t)) | goal;

    // 2. Defender strings, highest representative first: two liberties make a
    // string safe, and so does atari when the capture is answered by an
    // immediate recapture of the capturing string (a snapback-like shape).
    int nko = 0;
    M ko_strings = 0, ko_lib = 0;
    for (M m = v.side_reps[1] & v.reps; m;) {
        const int rep = high(m);
        m &= ~bit<M>(rep);
        if constexpr (T::is64)
            if (has(safe, rep)) continue;
        const b_gamt<M>* s = node_string(e, rep);
        if (!s) continue;
        if constexpr (!T::is64)
            if (v.alive_adj & s->libs & v.cnn_cand[1]) ab |= s->string;
        const M L = s->adjacent & v.empty;
        const int nl = cnt(L);
        if (nl >= 2) {
            safe |= s->string;
            continue;
        }
        if (nl != 1) continue;
        const int p = low(L);
        if (v.kos_def & L) {
            if (has(nd.lifearea_pts, rep)) {
                ++nko;
                ko_strings |= s->string;
                ko_lib = L;
            }
            continue;
        }
        // The capture is legal (it takes s); a full move stack leaves s unsafe.
        if (b_gamchk(e.stack, e.geo, p, 0) < 0) continue;
        const bool lone = e.stack.gamt_cur->nstone == 1;
        const bool recapture = !lone && b_atari(e.stack, p) >= 0;
        b_gambwd(e.stack);
        if (recapture) safe |= s->string;
    }

    // 3. Ko: the target or a goal string lives only by a ko the attacker may take.
    if (nko > 0 && dtm == 0) {
        const b_gamt<M>* last = e.stack.gamt_count > 0 ? e.stack.gamt_cur : nullptr;
        if (e.line.cur_ply.goal_side == 0 || (static_cast<std::uint32_t>(e.line.cur_ply.flags) & kFlagExact) ||
            nko >= 2 || (last && (last->kou != 0 || last->point == T::pass_index))) {
            nd.lifearea_verdict = -1;
            return found;
        }
        e.line.cur_ply.flags |= kFlagKoLife;
        e.line.cur_ply.excluded |= ko_lib;
        safe |= ko_strings;
    }

    // 4. Everything that must live has to be safe.
    if (within<M>(nd.lifearea_pts, safe)) {
        // 5. Areas around the safe strings. V: the defender's part already
        // proven (marked group, alive blocks), whose areas make no entry; WL:
        // the strings whose areas count as two eyes; KM: the safe strings
        // beyond V, through which areas merge.
        M V, WL, KM;
        if constexpr (T::is64) {
            V = v.marked[1];
            WL = v.enc_wall[1];
            KM = safe & ~v.enc_wall[1];
        } else {
            V = v.alive_blocks;
            WL = ab;
            KM = safe & ~v.alive_blocks;
        }
        M open0, enc0, marked0;
        if constexpr (T::is64) {
            open0 = v.open_area[0];
            enc0 = v.enc_area[0];
            marked0 = v.marked[0];
        } else {
            open0 = v.open_area;
            enc0 = v.enc_area;
            marked0 = v.marked;
        }

        // 5.1 One entry per part that touches safe strings beyond V.
        area_entry<M> a[W];
        int n = 0;
        M outside = 0;
        const M area = g.region_mask & ~(safe | marked0);
        for (M rest = area; rest && n < W;) {
            const flood_t<M> part = getpab(g, rest, lowbit(rest));
            const M F = part.set;
            const M adjF = part.adj;
            rest &= ~F;
            if (!(adjF & safe & ~V)) {
                outside |= F;
                continue;
            }
            area_entry<M>& x = a[n++];
            x.strings = strings_on(e, adjF);
            if (within<M>(adjF, safe)) {
                x.in = F;
                x.out = 0;
                if (adjF & WL) x.eyes = 2;
                else if (F & open0) x.eyes = within<M>(F, v.small_areas | enc0) ? 1 : 2;
                else x.eyes = 0;
            } else {
                x.in = 0;
                x.out = F;
                x.eyes = 0;
            }
        }

        int r = 2;
        if (n > 0) {
            // 5.3 and 5.4 Merges: eye areas merge with eye areas, open areas with open areas.
            merge_entries<M>(a, n, KM, [](int c) { return c > 0; });
            merge_entries<M>(a, n, KM, [](int c) { return c == 0; });

            // 5.5 The live strings: safe strings around areas reached from the
            // target, the goals or strings already live.
            M live = 0;
            for (bool again = true; again;) {
                again = false;
                for (int d = 0; d < n; ++d) {
                    if (a[d].eyes < 0) continue;
                    const M X = a[d].in | a[d].strings | a[d].out;
                    const M Y = X & safe;
                    if (within<M>(Y, V | live)) continue;
                    if ((X & nd.lifearea_pts & ~V) || (X & live)) {
                        live |= Y & ~V;
                        again = true;
                    }
                }
            }

            // 5.6 Classify; with the defender to move count the weak points of
            // the two-eye areas.
            int weak = 0;
            const M att = v.stone[0];
            for (int d = 0; d < n; ++d) {
                const area_entry<M>& x = a[d];
                if (x.eyes < 0) continue;
                if (!((x.in | x.strings | x.out) & live)) {
                    outside |= x.out | x.in;
                } else if (x.eyes <= 1) {
                    found.weak |= x.in | x.out;
                } else {
                    found.weak |= x.out;
                    found.eyes |= x.in;
                    found.strings |= x.strings;
                    if (dtm == 0) continue;
                    for (int q : points(x.in)) {
                        const M b = bit<M>(q);
                        if (v.empty & b) {
                            const M inner = g.adj_mask[q] & x.in & att;
                            if (!inner || !(g.adj_mask[q] & safe)) ++weak;
                        } else if (att & b) {
                            const b_gamt<M>* s = node_string(e, q);
                            if (x.in & att & ~(s ? s->string : b)) ++weak;
                        } else {
                            ++weak;
                        }
                    }
                }
            }
            r = weak == 0 ? 2 : 1;
        }
        nd.lifearea_eyes = found.eyes;

        // 5.7 Below the root the target area loses what lies outside.
        if (e.line.depth != 0) {
            v.tmask &= ~outside;
            v.tmask_open &= ~outside;
        }

        // 5.8 Settled when the target and goals sit in the live strings.
        M proven;
        if constexpr (T::is64) proven = v.enc_wall[1];
        else proven = v.alive_ext;
        if (within<M>(nd.lifearea_pts, found.strings | proven)) {
            if (!found.weak) {
                nd.lifearea_verdict = 4;
                return found;
            }
            if (!(found.eyes & v.stone[0] & ~v.atari)) {
                nd.lifearea_verdict = dtm ? r : 1;
                return found;
            }
        }
    }

    // 6. Not settled; verdict 3 when the side to move, not the goal side, has ko captures.
    nd.lifearea_verdict = 0;
    if (dtm != e.line.cur_ply.goal_side && v.nkos[dtm & 1] != 0) nd.lifearea_verdict = 3;
    return found;
}

template lifearea_t<std::uint32_t> ikiarchk(tsuobj<std::uint32_t>&);
template lifearea_t<std::uint64_t> ikiarchk(tsuobj<std::uint64_t>&);

}  // namespace tsucore
