// Shape lookup at both mask widths: table read around a covering centre, and
// the rules for areas that no 3x3 square covers.
#include "solver_core/reading/shape.h"

#include <cstdint>

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// The 3x3 square around region point x.
template <class M>
M block(const geometry_t<M>& g, int x) {
    return bit<M>(x) | g.adj_mask[x] | g.ring2_mask[x];
}

// Eight neighbours of region point c from rnbr8, in the reading order of its zone.
template <class M>
int region_centre_code(const tsuobj<M>& e, int c, M open, M intruders, int kind) {
    const int p = e.geo.region_points[c];
    const int zone = p >= 0 && p < e.bpoints ? e.zone[p] : kZoneInside;
    const int s = 2 * (zone & 3);
    int nb[8];
    for (int k = 0; k < 8; ++k) nb[k] = e.geo.rnbr8[c][(s + k) & 7];
    return table_code(zone, nb, open, intruders, kind);
}

// Everything a lookup needs about the area, gathered in the flood's listing order.
template <class M>
struct area_scan {
    int pts[width<M>::W];
    int np = 0;       // listed points that are region indexes
    M centre = 0;     // covering centre candidates
    M stone_box = 0;  // common 3x3 square of the intruder stones
    M stone_adj = 0;  // neighbours of the intruder stones
    M touch_own = 0;  // area points next to an encloser stone
    int first = -1;   // intruder stone listed first
};

template <class M>
void scan_area(const geometry_t<M>& g, const flood_t<M>& f, M own, M opp, area_scan<M>& a) {
    a.centre = (own | g.region_mask) & ~g.edge_pts;
    a.stone_box = g.region_mask;
    for (int i = 0; i < f.count; ++i) {
        const int x = f.points[i];
        a.pts[a.np++] = x;
        const M bx = block(g, x);
        a.centre &= bx;
        if (has(opp, x)) {
            a.stone_box &= bx;
            a.stone_adj |= g.adj_mask[x];
            if (a.first < 0) a.first = x;
        }
        if (g.adj_mask[x] & own) a.touch_own |= bit<M>(x);
    }
    a.centre &= f.set | own;
}

// Walk of the chain rule: true when every point has at most two area
// neighbours and none has a single neighbour on an empty-of-intruder corner
// point; `noted` tells whether a point touches a corner point away from the
// encloser.
template <class M>
bool chain_walk(const geometry_t<M>& g, const area_scan<M>& a, M area, M opp, bool& noted) {
    noted = false;
    for (int i = 0; i < a.np; ++i) {
        const int x = a.pts[i];
        const M r = area & g.adj_mask[x];
        if (cnt(r) > 2) return false;
        if (one(r) && (r & g.corner_pts) && !(r & opp)) return false;
        if (r & g.corner_pts & ~a.touch_own) noted = true;
    }
    return true;
}

// Lowest encloser stone of the boundary `adj` on a corner point, when all its
// neighbours lie in the area; -1 otherwise.
template <class M>
int corner_anchor(const geometry_t<M>& g, M area, M adj, M own) {
    const int b = low(M(adj & own & g.corner_pts));
    if (b < 0) return -1;
    return (g.adj_mask[b] & ~area) == 0 ? b : -1;
}

// Vital-point search of pfchk for an area whose empty points all touch the
// attacker stones: kCodeEye, or kCodeEyeAttFirst only while seki counts as
// life; -1 none.
template <class M>
int vital_point(const geometry_t<M>& g, const area_scan<M>& a, b_gamt<M>* const* map, int n, M area, M att, M def,
                int t, bool seki) {
    const M U = area & att;
    const M emp = area & ~att;
    const int s = cnt(U);
    int cv = -1;
    for (int i = 0; i < a.np; ++i)
        if (has(g.corner_pts, a.pts[i])) cv = a.pts[i];
    int best = -1;
    int best_count = 0;
    for (int i = 0; i < a.np; ++i) {
        const int x = a.pts[i];
        if (U & ~block(g, x)) continue;
        int c = cnt(M(area & g.adj_mask[x]));
        const M ud = U & g.ring2_mask[x];
        if (one(ud)) {
            const int y = low(ud);
            if (g.adj_mask[x] & g.adj_mask[y] & emp) c = 0;
        } else if (cnt(ud) >= 2) {
            c = 0;
        }
        if (c > best_count || (c == best_count && has(att, x))) {
            best = x;
            best_count = c;
        }
    }
    if (best < 0) return -1;
    const M J = bit<M>(best);
    const M I = U | J;
    const M rest = area & ~I;
    if (!rest) return -1;
    const M near = area & g.adj_mask[best];
    const bool best_att = has(att, best);
    M diag = 0;
    int dcount = 0;
    bool diag_stone = false;
    bool lone = false;
    for (int i = 0; i < a.np; ++i) {
        const int x = a.pts[i];
        if (!(g.adj_mask[x] & I)) return -1;
        const bool xa = has(att, x);
        if (has(g.ring2_mask[best], x)) {
            const int na = cnt(M(g.adj_mask[x] & att));
            if (na >= 2) {
                if (xa && diag_stone) return -1;
                if (xa) diag_stone = true;
                diag |= bit<M>(x);
                ++dcount;
            } else if (xa) {
                return -1;
            }
        }
        if (xa) {
            const b_gamt<M>* r = string_on<M>(map, att, x);
            if (r && !(r->libs & area & ~J)) lone = true;
        }
    }
    bool success = false;
    bool failed = false;
    if (diag & g.corner_pts & ~att) {
        success = true;
    } else if (diag & att) {
        const bool rest_at_corner = cv >= 0 && !(rest & ~(g.adj_mask[cv] | bit<M>(cv)));
        if ((n <= 6 && s == 4 && best_att) || one(rest) || rest_at_corner) success = true;
        else if (!best_att && !lone && dcount <= 1 && one(M(rest & ~diag))) success = true;
        else failed = true;
    } else {
        failed = true;
        if (dcount <= 1) {
            const M far = area & ~near & ~J & ~diag;
            if (!far || (one(far) && (g.adj_mask[low(far)] & att))) {
                success = true;
                failed = false;
            } else if (n == 5 && (I & g.corner_pts) && cv >= 0 && !(g.adj_mask[cv] & def) && cnt(I) != 3) {
                success = true;
                failed = false;
            }
        }
    }
    if (failed) {
        if (t >= 0 && (g.adj_mask[t] & U) && cnt(M(area & ~near & ~I & ~g.adj_mask[t])) <= 1) success = true;
        else return -1;
    }
    if (!success) return -1;
    int code = kCodeEye;
    if (!best_att && (lone || (g.adj_mask[best] & ~att))) code = kCodeEyeAttFirst;
    if (code == kCodeEyeAttFirst && !seki) return -1;
    return code;
}

}  // namespace

template <class M>
int pfchk_at(const tsuobj<M>& e, const M* stones, b_gamt<M>* const* map, const flood_t<M>& f, int& flags) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    const int n = f.count;
    const M area = f.set;
    const M att = stones[0];
    const M def = stones[1];
    const bool seki = e.problem.tsume_pa.sekiiki != 0;
    // Only codes of a plain eye pass while seki does not count as life.
    auto filter = [seki](int code) {
        return !seki && code >= 0 && !shape_fields(code, kFieldAttTight, kFieldDefFree, kShapeOneEye) ? -1 : code;
    };
    flags = 0;
    if ((att & f.adj) || !(area & ~att & ~def)) {
        flags = kPfRefused;
        return -1;
    }
    area_scan<M> a;
    scan_area(g, f, def, att, a);
    if constexpr (T::is64) {
        if (a.centre & T::marked_bits) return -1;
    }
    const M open = area & ~def;
    const M regional = a.centre & g.region_mask;
    const M target = bit<M>(T::target_index);
    if (regional) {
        const int c = low(regional);
        const int kind = has(att, c) ? kCentreAttacker : has(def, c) ? kCentreDefender : kCentreEmpty;
        return filter(region_centre_code(e, c, open, att, kind));
    }
    if (a.centre == target) {
        // A stone of the target string whose eight neighbours hold the open area.
        const int tp = e.problem.target_point;
        const ::ishi* head = tp >= 0 && tp < e.bpoints ? e.bst[tp] : nullptr;
        for (const ::ishi* st = head; st; st = st->next) {
            const int p = st->pos;
            if (p < 0 || p >= e.bpoints) continue;
            const int zone = e.zone[p];
            const int d = zone & 3;
            int nb[8];
            M around = 0;
            for (int k = 0; k < 4; ++k) {
                nb[2 * k] = g.region_index[e.nbr[p][(d + k) & 3]];
                nb[2 * k + 1] = g.region_index[e.dnbr[p][(d + k) & 3]];
                around |= bit<M>(nb[2 * k]) | bit<M>(nb[2 * k + 1]);
            }
            if (open & ~around) continue;
            return filter(table_code(zone, nb, open, att, kCentreDefender));
        }
    } else if (a.centre) {
        // Only a marked pseudo-string covers the area.
        return filter(shape_code(detbl0[0], kCentreAttacker));
    }

    // No centre: the rules.
    flags = kPfNoCentre | (a.stone_box ? 0 : kPfNoStoneBox);
    const M U = area & att;
    const M emp = area & ~att;
    const int s = cnt(U);
    if (area & def) return -1;
    if (n == 3 && s == 1) return (emp & ~a.stone_adj) == 0 ? kCodeOneEye : -1;
    if (s == 2 && a.first >= 0 && (g.adj_mask[a.first] & att) && a.stone_adj == area && n == 8)
        return seki ? kCodeLives : -1;
    if (n >= 5 && !(f.adj & ~def) && cnt(M(a.touch_own & ~att)) >= 2) {
        bool noted = false;
        if (chain_walk(g, a, area, att, noted) && seki && (n >= 6 || s == 0 || !noted)) return kCodeLives;
    }
    if (s >= 2 && !(emp & ~a.stone_adj) && emp) {
        const int t = corner_anchor(g, area, f.adj, def);
        if (s >= 7 && t < 0) {
            const int corner = low(M(area & g.corner_pts));
            if (corner < 0 || (g.adj_mask[corner] & def)) return seki && !(emp & ~a.touch_own) ? kCodeLives : -1;
            return -1;
        }
        if (a.stone_box) return vital_point(g, a, map, n, area, att, def, t, seki);
        return -1;
    }
    return -1;
}

template <class M>
int cmepfchk_at(const tsuobj<M>& e, const M* stones, const flood_t<M>& f) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    const int n = f.count;
    const M area = f.set;
    if (n < 3) return kCodeOneEye;
    // The attacker encloses; defender stones are the intruders.
    const M own = stones[0];
    const M opp = stones[1];
    area_scan<M> a;
    scan_area(g, f, own, opp, a);
    if constexpr (T::is64) {
        if (a.centre & T::marked_bits) return -1;
    }
    const M open = area & ~own;
    const M regional = a.centre & g.region_mask;
    // Centre kinds with the sides exchanged: intruder (defender) stone, encloser stone, empty.
    if (regional) {
        const int c = low(regional);
        const int kind = has(opp, c) ? kCentreAttacker : has(own, c) ? kCentreDefender : kCentreEmpty;
        return region_centre_code(e, c, open, opp, kind);
    }
    if (a.centre) return shape_code(detbl0[0], kCentreDefender);

    const M U = area & opp;
    const M emp = area & ~opp;
    const int s = cnt(U);
    if (area & own) return -1;
    if (n == 3 && s == 1) return (emp & ~a.stone_adj) == 0 ? kCodeOneEye : -1;
    if (s == 2 && a.first >= 0 && (g.adj_mask[a.first] & opp)) {
        if (n == 8 && a.stone_adj == area) return kCodeLives;
        if (!(emp & ~a.stone_adj)) return kCodeOneEye;
    }
    if (n >= 5 && !(f.adj & ~own) && cnt(M(a.touch_own & ~opp)) >= 2) {
        bool noted = false;
        if (chain_walk(g, a, area, opp, noted) && (n >= 6 || s == 0 || !noted)) return kCodeLives;
    }
    if (s >= 2 && !(emp & ~a.stone_adj) && emp) {
        const int t = corner_anchor(g, area, f.adj, own);
        if (s > 6 && t < 0) {
            const int corner = low(M(area & g.corner_pts));
            if (corner < 0 || (g.adj_mask[corner] & own)) return !(emp & ~a.touch_own) ? kCodeLives : -1;
        }
    }
    return -1;
}

namespace {

// Stones and string map of the position a lookup judges: the trial position of
// cand, or the current one. False when there is none: no problem loaded, or a
// trial record that does not hold the move at cand (never filled at this node).
template <class M>
bool select_position(const tsuobj<M>& e, int cand, const M*& stones, b_gamt<M>* const*& map) {
    constexpr int W = width<M>::W;
    if (cand >= 0 && cand <= W - 2) {
        const M* played = e.node.trial_gamt[cand][cand].stones;
        if (!has(M(played[0] | played[1]), cand)) return false;
        stones = played;
        map = e.node.trial_map[cand];
        return true;
    }
    if (!e.stack.gamt_cur) return false;
    stones = e.stack.gamt_cur->stones;
    map = e.node.cur_strings;
    return true;
}

}  // namespace

template <class M>
int pfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f, int& flags) {
    const M* stones = nullptr;
    b_gamt<M>* const* map = nullptr;
    flags = 0;
    if (!select_position(e, cand, stones, map)) return -1;
    return pfchk_at(e, stones, map, f, flags);
}

template <class M>
int cmepfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f) {
    if (f.count < 3) return kCodeOneEye;
    const M* stones = nullptr;
    b_gamt<M>* const* map = nullptr;
    if (!select_position(e, cand, stones, map)) return -1;
    return cmepfchk_at(e, stones, f);
}

#define VAK_SHAPE_INSTANCES(M)                                                                        \
    template int pfchk_at<M>(const tsuobj<M>&, const M*, b_gamt<M>* const*, const flood_t<M>&, int&); \
    template int cmepfchk_at<M>(const tsuobj<M>&, const M*, const flood_t<M>&);                       \
    template int pfchk<M>(const tsuobj<M>&, int, const flood_t<M>&, int&);                            \
    template int cmepfchk<M>(const tsuobj<M>&, int, const flood_t<M>&);
VAK_SHAPE_INSTANCES(std::uint32_t)
VAK_SHAPE_INSTANCES(std::uint64_t)
#undef VAK_SHAPE_INSTANCES

}  // namespace tsucore
