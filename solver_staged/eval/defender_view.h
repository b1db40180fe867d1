// The node as the defender evaluation reads it: the census record, the
// candidate records, the strings of the current and of the trial positions,
// the neighbour sets and the slot fields of the eye analysis. Shared by the
// files of gamval1; nothing here writes the object.
#pragma once

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/eval/defender.h"
#include "solver_staged/search/trial.h"

namespace tsucr::defview {

// Empty string record: what a rule reads for a point that holds no string.
inline constexpr b_gamt kNoString{};

// Slot k (0 or 1) of a candidate record as the eye analysis leaves it.
struct slot_t {
    int value;  // eye grade, lower is better, 0 an empty slot
    int size;   // points of the space
    mask area, second, third;
};

inline slot_t slot(const candval_t& c, int k) {
    const best_eye& b = c.me_best[k];
    return {b.cost, b.size, b.points, b.border, b.corners};
}

// Legend: V the census of the node, A/D/E attacker stones, defender stones
// and empty points of the current position (region points only: the marked
// pseudo-string's index is no stone of a flood), LP the string on the life point.
struct view {
    environment& e;
    const vald_t& V;
    const geometry_t& g;
    ply_record& ply;
    const int depth;
    const mask A, D, E, region;
    const b_gamt& LP;

    explicit view(environment& env)
        : e(env),
          V(env.node.vald),
          g(env.geo),
          ply(env.line.cur_ply),
          depth(env.line.depth),
          A(env.stack.gamt_cur ? env.stack.gamt_cur->stones[0] & env.geo.region_mask : 0),
          D(env.stack.gamt_cur ? env.stack.gamt_cur->stones[1] & env.geo.region_mask : 0),
          E(env.node.vald.empty),
          region(env.geo.region_mask),
          LP(S(env.line.cur_ply.life_point)) {}

    // String of the current position on x; the empty record for no stone.
    const b_gamt& S(int x) const {
        const mask stones = e.stack.gamt_cur ? e.stack.gamt_cur->stones[0] | e.stack.gamt_cur->stones[1] : 0;
        const b_gamt* s = x >= 0 && x < kNone ? string_on<mask>(e.node.cur_strings, stones, x) : nullptr;
        return s ? *s : kNoString;
    }
    // String of the stone just played in p's trial position; empty when p was not tried.
    const b_gamt& T(int p) const { return Tat(p, p); }
    // String on x in p's trial position; empty for no stone or an unfilled row.
    const b_gamt& Tat(int p, int x) const {
        const b_gamt* s = trial_string(e, p, x);
        return s ? *s : kNoString;
    }
    const candval_t& ce(int p) const { return e.node.cand_eval[p >= 0 && p <= kNone ? p : kNone]; }
    // Representative of the string on x (x itself when it has none).
    int repr(int x) const {
        const b_gamt& s = S(x);
        return &s == &kNoString ? x : s.repr;
    }
    const candval_t& ce_of(int x) const { return ce(repr(x)); }
    // Union of the orthogonal (ring 0) or diagonal (ring 1) neighbours of the points of m.
    mask adj_of(mask m) const {
        mask r = 0;
        for (int x : points(m & ~bit(kNone))) r |= g.adj_mask[x];
        return r;
    }
    mask dia_of(mask m) const {
        mask r = 0;
        for (int x : points(m & ~bit(kNone))) r |= g.ring2_mask[x];
        return r;
    }
    // Strings of the current position on the points of m, united.
    mask strings_of(mask m) const {
        mask r = 0;
        for (int x : points(m)) r |= S(x).string;
        return r;
    }
    // Strings of a side, walked from the last list entry to the first.
    template <class F>
    void strings_back(int side, F&& f) const {
        for (int i = V.side_count[side] - 1; i >= 0; --i) {
            const int r = e.node.side_lists[side][i];
            const b_gamt& s = S(r);
            if (&s != &kNoString) f(s, r);
        }
    }
    // The point class of region point p (see pid): below 16 the first line,
    // 17 the 2-2 point, 16 to 31 the second line; 255 off the region.
    int pid(int p) const {
        if (p < 0 || p >= kNone) return 255;
        const int bp = g.region_points[p];
        return bp >= 0 ? e.pid[bp] : 255;
    }
    bool on_edge(int p) const { return has(g.edge_pts, p); }
};

// An area as the shape lookup takes it: its points listed, its outside neighbours.
inline flood_t area_of(const view& v, mask area) {
    flood_t f{};
    f.set = area;
    f.count = bptstk(area, f.points);
    f.adj = v.adj_of(area) & ~area;
    f.ring2 = v.dia_of(area) & ~area;
    return f;
}

// The connected parts of m, lowest point first, one call of f per part.
template <class F>
void split_parts(const environment& e, mask m, F&& f) {
    while (m) {
        const mask part = getpab(e.geo, m, lowbit(m)).set;
        m &= ~part;
        f(part);
    }
}

}  // namespace tsucr::defview
