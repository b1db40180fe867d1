// Key string selection: cgrsel scores every defender string of an area by its
// liberties in the open area, its eyes and, for a string that may split the
// area, how evenly it does so.
#include "solver_staged/reading/keystring.h"

#include <cstdlib>

#include "solver_staged/core/kernel.h"

namespace tsucr {

namespace {

// The node as cgrsel reads it.
struct key_reading {
    const geometry_t& g;
    const node_t& node;
    const line_t& line;
    const vald_t& v;
    const mask area;
    mask A = 0, D = 0, O = 0, EYES = 0;
    int largest = -1, second = -1;  // representatives of the two largest defender strings

    key_reading(const geometry_t& geo, const movestack_t& st, const node_t& nd, const line_t& ln, mask ar)
        : g(geo), node(nd), line(ln), v(nd.vald), area(ar) {
        A = st.gamt_cur->stones[0];
        D = st.gamt_cur->stones[1];
        O = v.open_area;
    }

    const b_gamt* str(int p) const { return string_on<mask>(node.cur_strings, A | D, p); }

    void eyes_and_largest();
    int score(const b_gamt& s) const;
    int liberty_measure(const b_gamt& s, mask& C) const;
};

// 1. The eye areas the defender has made and the two largest strings.
void key_reading::eyes_and_largest() {
    const line_t& L = line;
    EYES = v.inner_eyes;
    const int back = L.defender_to_move ? 2 : 1;
    if (L.depth >= back && L.depth - back < limits::ply_rows) EYES |= L.plies[L.depth - back].b_eyes;
    int most = 0, next = 0;
    for (int k = 0; k < v.side_count[1]; ++k) {
        const int p = node.side_lists[1][k];
        const b_gamt* s = str(p);
        if (!s) continue;
        if (largest < 0 || s->nstone > most) {
            second = largest;
            next = most;
            largest = p;
            most = s->nstone;
        } else if (second < 0 || s->nstone > next) {
            second = p;
            next = s->nstone;
        }
    }
}

// B, the liberty measure of s; C gets the split set of the second branch of
// the split test, else stays empty.
int key_reading::liberty_measure(const b_gamt& s, mask& C) const {
    const mask inO = s.adjacent & O;
    const int plain = cnt(inO);
    // Strings that cannot split the area: bounded by lines, wall and strong attackers; small; away from it.
    if (within(s.adjacent, mask(g.line2_pts | g.edge_pts | v.enc_wall | (A & ~v.lib3)))) return plain;
    if (second < 0 || s.nstone == 1) return plain;
    if (!(s.adjacent & v.enc_area) || !inO) return plain;

    // Split test: flood the area beside the string from its lowest open neighbour.
    const mask R = area & ~v.marked & ~s.string;
    const mask seed = inO & R;
    if (!seed) return plain;  // no open neighbour in the area: nothing to split
    const mask F = getpab(g, R, lowbit(seed)).set;
    if (O & ~F) return 4096 - 64 * std::abs(cnt(F) - cnt(mask(area & ~F)));

    // The string's flood covers the open area: how many strings and seeds it joins.
    const mask out = s.adjacent & ~v.enc_wall;
    mask H = s.adjacent, R2 = 0;
    for (int x : points(out)) {
        H |= g.adj(x);
        R2 |= g.diag(x);
    }
    int k = 0;
    mask counted = 0;
    for (int x : points(mask(H & D))) {
        const b_gamt* t = str(x);
        if (!t || has(counted, x) || t->nstone < 2) continue;
        counted |= t->string;
        if (t->adjacent & O) ++k;
    }
    const mask R3 = area & ~v.enc_wall & ~D;
    if (s.adjacent & R3) k += 4 * cnt(mask(v.area_seeds & getpab(g, R3, s.adjacent & R3).set));
    C = H;
    for (int x : points(mask(A & O & C))) {
        if (const b_gamt* t = str(x)) {
            H |= t->string | t->adjacent;
            R2 |= t->ring2;
        }
    }
    const mask K = s.string | (H & A) | s.libs;
    const b_gamt* big = str(s.string & bit(largest) ? second : largest);
    const mask F2 = big ? getpab(g, g.region_mask & ~K, big->string).set : 0;
    return cnt(mask((H | (g.region_mask & ~F2) | (R2 & g.edge_pts) | K) & O)) + 64 * k;
}

// 2. The score of one string of the area.
int key_reading::score(const b_gamt& s) const {
    // Case 1: a string in atari the attacker can take.
    if (s.nlib == 1 && (!line.defender_to_move || !(s.adjacent & v.atari & O))) return s.nstone;
    // Case 2: a string wholly on the first line.
    if (within(s.string, g.edge_pts)) return s.nstone + 64;
    // Case 3: liberties, then the eye bonus.
    mask C = 0;
    const int B = liberty_measure(s, C);
    const mask X = s.adjacent & EYES;
    int bonus = 128;
    if (!X) bonus = 128;
    else if (cnt(mask(X & v.area_seeds)) >= 2) bonus = kKeyTwoSeeds;
    else if (C & ~EYES & (O | (D & ~s.string))) bonus = 384;
    return s.nstone + 4 * B + bonus;
}

}  // namespace

int cgrsel(const geometry_t& g, const movestack_t& st, const node_t& node, const line_t& line, mask area) {
    const vald_t& v = node.vald;
    if (v.side_count[1] <= 0 || !st.gamt_cur || !node.cur_strings) return -1;
    key_reading r(g, st, node, line, area);
    r.eyes_and_largest();
    const mask pockets = node.cand_eval[kCurrent].enc_extra;
    int best = -1, best_score = 0, best_stones = 0;
    for (int k = 0; k < v.side_count[1]; ++k) {
        const int p = node.side_lists[1][k];
        const b_gamt* s = r.str(p);
        if (!s || !(s->string & area) || within(s->string, pockets)) continue;
        // 3. The higher score, then the bigger string, then the earlier one.
        const int l = r.score(*s);
        if (best < 0 || l > best_score || (l == best_score && s->nstone > best_stones)) {
            best = p;
            best_score = l;
            best_stones = s->nstone;
        }
    }
    return best;
}

}  // namespace tsucr
