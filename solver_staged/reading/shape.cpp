// Eye-shape lookup pfchk: the table read around a centre point, the area of
// opponent stones, the marked centre and the rules for areas without a centre.
#include "solver_staged/reading/shape.h"

#include <algorithm>

#include "tsume/shape_tables.h"

namespace tsucr {

namespace {

using tsume::kCentreAttacker;
using tsume::kCentreDefender;
using tsume::kCentreEmpty;

// One lookup. Legend of the sets:
//   own, opp  stones of the side whose eye space is judged, of its opponent
//   X         the area less own stones: the points that count in a shape
//   C         common 3x3 box of the opponent stones of the area
//   N_o       orthogonal neighbours of those stones
//   T         area points next to an own stone
//   centre    candidates for a centre whose box covers the area
struct lookup {
    const ::environment& board;
    const geometry_t& g;
    const movestack_t& stack;
    const node_t& node;
    bool filter_on;
    int count;
    mask area;
    const int* pts;
    mask border;
    mask own = 0, opp = 0, X = 0;
    const b_gamt* marked = nullptr;  // the marked pseudo-string of the judged position
    b_gamt* const* map = nullptr;
    mask C = 0, N_o = 0, T = 0, centre = 0;
    int n_o = 0;      // opponent stones in the area
    int first = -1;   // the opponent stone listed first
    int anchor = -1;  // own corner stone of the border whose neighbours all lie in X

    mask box(int p) const { return bit(p) | g.adj(p) | g.diag(p); }
    int filter(int code) const { return filter_on && code >= 0 && (code & 0xff) != 0xaa ? -1 : code; }
    int centre_kind(int c) const {
        return has(opp, c) ? kCentreAttacker : has(own, c) ? kCentreDefender : kCentreEmpty;
    }

    bool select(int flag, int cand);
    void scan();
    int opponent_area() const;
    int table(int c) const;
    int rules();
    int line_test() const;  // 0x155, or 0 to go on
    int crowded_test() const;
    int best_point() const;
};

// 2. The judged position: stones and string map of the trial position of
// cand or of the current one; false when it does not exist.
bool lookup::select(int flag, int cand) {
    const mask* stones = nullptr;
    if (cand >= 0 && cand < limits::region_max) {
        stones = node.trial_gamt[cand][cand].stones;
        if (!has(stones[0] | stones[1], cand)) return false;  // the trial move is not recorded
        map = node.trial_map[cand];
    } else {
        if (!stack.gamt_cur || !node.cur_strings) return false;
        stones = stack.gamt_cur->stones;
        map = node.cur_strings;
    }
    own = stones[flag ? 1 : 0];
    opp = stones[flag ? 0 : 1];
    X = area & ~own;
    marked = string_on<mask>(map, stones[0] | stones[1], kMarked);
    return true;
}

// 3. One scan of the list from its last entry to its first.
void lookup::scan() {
    C = g.region_mask;
    centre = (g.region_mask | own) & ~g.edge_pts;
    for (int k = count - 1; k >= 0; --k) {
        const int p = pts[k];
        if (p < 0 || p >= limits::W) continue;
        const mask b = box(p);
        if (has(opp, p)) {
            ++n_o;
            C &= b;
            N_o |= g.adj_mask[p];
            first = p;
        }
        centre &= b;
        if (g.adj_mask[p] & own) T |= bit(p);
    }
}

// 5. An area of opponent stones only: one point of their common box must hold
// the empty rest, and the border must be closed by own stones and the marked string.
int lookup::opponent_area() const {
    if (!C) return -1;
    bool accepted = false;
    for (int q : points(C)) {
        const mask d = g.ring2_mask[q] & X;
        if (within(X, mask(bit(q) | g.adj_mask[q])) ||
            (one(d) && within(mask(g.adj_mask[q] & g.adj_mask[low(d)]), X))) {
            accepted = true;
            break;
        }
    }
    if (!accepted) return -1;
    const mask closed = (marked ? marked->string | marked->adjacent : 0) | own | area;
    for (int b : points(mask(border & ~own)))
        if (g.adj_mask[b] & ~closed) return -1;
    return kShapeAllTwo;
}

// 6-7. The table read around centre c (a region point, or the marked
// pseudo-string, which reads entry 0 of the corner table).
int lookup::table(int c) const {
    if (c == kMarked) return filter(tsume::shape_code(tsume::detbl0[0], centre_kind(c)));
    const int p = g.region_points[c];
    const int zone = p >= 0 && p < board.bpoints ? board.zone[p] : tsume::kZoneInside;
    const int s = 2 * (zone & 3);
    int nb[8];
    for (int k = 0; k < 8; ++k) nb[k] = g.rnbr8[c][(s + k) & 7];
    return filter(tsume::table_code<mask>(zone, nb, X, opp, centre_kind(c)));
}

// N4, the line test: 0x155, or 0 when rule N5 follows.
int lookup::line_test() const {
    const mask corners = area & g.corner_pts;
    if (!C && within(area, mask(T | opp)) && within(corners, T)) return kShapeAllOne;
    bool noted = false;
    for (int k = 0; k < count; ++k) {
        const int p = pts[k];
        if (p < 0 || p >= limits::W) continue;
        const mask a = g.adj_mask[p] & area;
        if (cnt(a) > 2 || (one(a) && (a & g.corner_pts & ~opp))) return 0;
        if (a & g.corner_pts & ~T) noted = true;
    }
    return n_o == 0 || count >= 6 || (count == 5 && !noted) ? kShapeAllOne : 0;
}

// N5, the crowded test (its condition holds): a code, or 0 for rule N7.
int lookup::crowded_test() const {
    const mask E_o = N_o & ~opp & area;
    if (!E_o) return -1;
    if (n_o >= 7 && anchor < 0) {
        const int corner = low(mask(area & g.corner_pts));
        if (corner >= 0 && !(g.adj_mask[corner] & own)) return -1;
        for (int p : points(E_o))
            if (!(g.adj_mask[p] & own)) return -1;
        return filter(kShapeAllOne);
    }
    return C ? 0 : -1;
}

// N7, the best-point test: the vital point b of an area around opponent stones.
int lookup::best_point() const {
    const mask S = area & opp;
    const mask S2 = area & ~opp;
    int corner = -1;
    int best = -1;
    int best_score = 0;
    // 1. The best point: its box holds every opponent stone, most area neighbours.
    for (int k = 0; k < count; ++k) {
        const int p = pts[k];
        if (p < 0 || p >= limits::W) continue;
        if (has(g.corner_pts, p)) corner = p;
        if (!within(S, box(p))) continue;
        const mask ds = g.ring2_mask[p] & S;
        int score = 0;
        if (!ds || (one(ds) && !(g.adj_mask[p] & g.adj_mask[low(ds)] & S2))) score = cnt(mask(g.adj_mask[p] & area));
        if (score > best_score || (score == best_score && has(opp, p))) {
            best = p;
            best_score = score;
        }
    }
    if (best < 0) return -1;
    // 2. Z: the opponent stones and the best point.
    const mask Z = S | bit(best);
    if (within(area, Z)) return -1;
    const mask N_b = g.adj_mask[best] & area;
    // 3. Link points (diagonal to b, touching two opponent stones) and the
    // opponent stone short of liberties.
    mask links = 0;
    int nlinks = 0;
    bool short_stone = false;
    for (int k = 0; k < count; ++k) {
        const int p = pts[k];
        if (p < 0 || p >= limits::W) continue;
        if (!(g.adj_mask[p] & Z)) return -1;
        bool liberty_test = true;
        if (has(g.ring2_mask[best], p)) {
            if (cnt(mask(g.adj_mask[p] & S)) >= 2) {
                if (has(opp, p) && (links & opp)) return -1;
                ++nlinks;
                links |= bit(p);
            } else if (has(opp, p)) {
                return -1;
            } else {
                liberty_test = false;
            }
        }
        if (liberty_test && has(opp, p)) {
            const b_gamt* r = string_on<mask>(map, own | opp, p);
            if (!((r ? r->libs : 0) & area & ~bit(best))) short_stone = true;
        }
    }
    // 4. Decide: classify, or go to the anchor step with the extra flag.
    const mask W = area & ~g.adj_mask[best] & ~Z;
    bool classify = false;
    bool extra = false;
    if (links & g.corner_pts & ~opp) {
        classify = true;  // a
    } else if (links & opp) {
        const mask near_corner = corner >= 0 ? bit(corner) | g.adj_mask[corner] : 0;
        if (!W || one(W) || (corner >= 0 && within(W, near_corner))) classify = true;          // b
        else extra = !has(opp, best) && !short_stone && nlinks <= 1 && one(mask(W & ~links));  // c
    } else if (nlinks <= 1) {
        const mask W2 = area & ~N_b & ~bit(best) & ~links;
        if (!W2 || (one(W2) && (g.adj_mask[low(W2)] & opp))) classify = true;  // e
        else
            extra = count == 5 && (Z & g.corner_pts) && corner >= 0 && !(g.adj_mask[corner] & own) && cnt(Z) == 3;  // f
    }
    // 5. The anchor step (after c, d and f).
    if (!classify && !extra) {
        if (anchor < 0 || !(g.adj_mask[anchor] & S)) return -1;
        const mask rest = area & ~N_b & ~Z & ~g.adj_mask[anchor];
        if (rest && !one(rest)) return -1;
    }
    // 6. Classify.
    if (has(opp, best)) return kShapeLowTwo;
    if (short_stone || (g.adj_mask[best] & ~S)) return filter(kShapeFirstTwo);
    return kShapeLowTwo;
}

// 8. Rules N1 to N7 for an area without a centre.
int lookup::rules() {
    if (area & own) return -1;                                                             // N1
    if (n_o == 1 && count == 3) return within(area, mask(N_o | opp)) ? kShapeAllTwo : -1;  // N2
    if (n_o == 2 && first >= 0 && (g.adj_mask[first] & opp) && N_o == area && count == 8)
        return filter(kShapeAllOne);  // N3
    if (count != 3 && !filter_on && within(border, own) && cnt(mask(T & ~opp)) >= 2) {
        if (const int r = line_test()) return r;  // N4
    }
    if (n_o < 2 || !within(area, mask(N_o | opp))) return -1;  // N6
    // N5: the anchor is an own corner stone of the border whose neighbours all lie in X.
    const mask corner_own = border & own & g.corner_pts;
    if (corner_own) {
        const int b = low(corner_own);
        anchor = within(g.adj_mask[b], X) ? b : -1;
    }
    if (const int r = crowded_test()) return r;
    return best_point();
}

}  // namespace

int pfchk(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
          const node_t& node, int flag, int cand, const flood_t& f) {
    // 1. One or two points.
    if (f.count < 3) return kShapeAllTwo;
    const mask area = f.set;
    const mask border = f.adj;
    lookup L{board, g,        st,    node, flag == 1 && problem.pa.sekiiki == 0, std::min(f.count, limits::W),
             area,  f.points, border};
    // 2. The position; refusals.
    if (!L.select(flag, cand)) return -1;
    if (border & L.opp) return -1;
    if (within(area, mask(L.own | L.opp)) && (area & L.own)) return -1;
    // 3-4. Scan; an area of opponent stones only.
    L.scan();
    if (within(area, L.opp)) return L.opponent_area();
    L.centre &= L.own | area;
    // 6. A region point as centre; 7. only the marked pseudo-string; 8. no centre.
    if (L.centre & g.region_mask) return L.table(low(mask(L.centre & g.region_mask)));
    if (L.centre) return L.table(kMarked);
    return L.rules();
}

}  // namespace tsucr
