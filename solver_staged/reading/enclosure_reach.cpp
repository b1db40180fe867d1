// Enclosure reading, second half: the flood outwards from the target, the
// attacker's first-line link and cut points, the inner links, the gaps of the
// wall, the reach of the target's side along the first line, and the record.
#include "solver_staged/reading/enclosure_work.h"

namespace tsucr::enclosure {

namespace {

// Whether index i is a region point (not the pseudo-string, not "none").
bool on_region(int i) { return i >= 0 && i < limits::region_max; }

}  // namespace

// 9. The target area: the region outside the group's stones flooded from the
// target (the seed point, or every defender stone); a trial position whose
// target area misses the node's life point is marked. The area is then kept
// to the outside areas that hold the target (a defender stone beyond a wall
// string is out of the target's reach).
void reading::target_flood() {
    const mask from = on_region(seed) ? bit(seed) : D;
    const mask room = g.region_mask & ~out.string;
    target = getpab(e.geo, room, from & room).set;
    if (on_region(seed) && on_region(a) && !has(target, e.line.cur_ply.life_point)) e.node.vald.si_marks2 |= bit(a);

    mask holding = 0, all = 0;
    for (int k = 0; k < nareas; ++k) {
        all |= areas[k];
        if (areas[k] & from) holding |= areas[k];
    }
    target &= holding ? holding : all;
}

// 10. First-line analysis: the group's liberties, its first-line diagonals,
// the link points under it and the cut points beside it.
void reading::first_line() {
    // 10.1 Liberties and edge diagonals.
    out.libs = out.adjacent & E;
    const mask L = out.libs;
    edge_diag = out.ring2 & g.edge_pts & ~bit(kMarked) & ~out.adjacent & ~D;

    // 10.2 Link points: empty first-line points of class 1 to 3 under two liberties on the second line.
    const mask classed = g.class1_pts | g.class2_pts | g.class3_pts;
    for (int p : points(mask(E & g.edge_pts & classed)))
        if ((g.adj(p) & L & g.line2_pts) && (g.diag(p) & L & g.line2_pts)) link_pts |= bit(p);

    // 10.3 Cut points along the first line.
    wall_ext = wall;
    const mask C = g.edge_pts & ~(wall_libs | D | wall | claimed | edge_diag | link_pts);
    for (int p = high(C); p >= 0; p = high(mask(C & (bit(p) - 1)))) {
        if (has(wall_libs | claimed, p)) continue;  // taken by a higher point of this walk
        mask V = g.diag(p) & out.adjacent & E;
        if (!V) continue;
        int n = kOutside;
        bool found = false;
        for (int d = 0; d < 4 && !found; ++d) {
            n = g.nbr(p, d);
            if (!on_region(n) || !has(E & g.edge_pts, n)) continue;
            const int m = g.nbr(n, d);
            if (!on_region(m)) continue;
            const mask am = g.adj(m);
            found = !(am & g.line2_pts & ~out.string) && within(am, out.string | bit(n) | L) && has(L, m) &&
                    (has(L, g.dnbr(p, d)) || has(L, g.dnbr(p, d + 3)));
        }
        if (!found) continue;
        const b_gamt* s = has(A, p) ? str(p) : nullptr;
        if (s) V |= s->libs;
        if (V & claimed) continue;
        if (!s) {
            if (has(edge_diag, n)) {
                cuts |= bit(p);
                claimed |= V;
            }
        } else if (s->nstone == 1 && s->nlib < 3) {
            cuts |= bit(p);
            wall_libs |= s->libs | bit(p);
            claimed |= V;
        } else if (s->nlib >= 3) {
            cuts |= bit(p);
            wall_libs |= s->libs;
            wall_ext |= s->string;
            wall_diag |= s->ring2;
            claimed |= V;
        }
    }
}

// 11. Inner analysis: link points by neighbourhood, diagonal links, weak
// stones; 1 when the target's area holds no defender stone.
int reading::inner_analysis() {
    const mask L = out.libs;
    // 11.1 Link points by neighbourhood.
    const mask P = g.region_mask & ~(wall_ext | cuts | link_pts | wall_libs | edge_diag | D);
    for (int p = high(P); p >= 0; p = high(mask(P & (bit(p) - 1)))) {
        if (has(wall_libs, p)) continue;  // a liberty a higher point's string gave the wall
        const b_gamt* s = has(A, p) ? str(p) : nullptr;
        if ((s && s->nstone >= 2) || (g.adj(p) & g.class1_pts)) continue;
        const mask G = out.string & ~claimed;
        const int o = cnt(mask(g.adj(p) & L & ~claimed));
        const int gd = cnt(mask(g.diag(p) & G));
        const int ed = cnt(mask(g.diag(p) & ~G & L & ~claimed & ~g.class1_pts & ~g.class2_pts));
        const bool edge_or_one = has(g.edge_pts, p) || gd == 1;
        mask test = 0;
        if (gd >= 2) {
            edge_diag |= bit(p);
            continue;
        }
        if (has(E, p) && o >= 2) test = g.adj(p);
        else if (ed >= 2 && edge_or_one) test = g.diag(p);
        else if (ed >= 1 && o >= 1 && edge_or_one) test = g.adj(p) | g.diag(p);
        const mask V = test & L;
        if (!V) continue;
        link_pts |= bit(p);
        if (s) {
            wall_libs |= s->libs;
            claimed |= s->libs;
        }
        claimed |= V;
    }

    // 11.2 Diagonal links.
    const mask W2 = wall_diag & g.region_mask & ~(edge_diag | link_pts | cuts | wall_libs | wall_ext | D);
    links = edge_diag | (W2 & g.edge_pts);
    for (int p : points(mask(W2 & ~g.edge_pts)))
        if (cnt(mask(g.diag(p) & wall_ext)) >= 2) links |= bit(p);

    // 11.3 The target area was kept to the outside areas in step 9.

    // 11.4 Weak stones of the diagonal links.
    const mask F0 = g.region_mask & ~wall_libs & ~wall_ext;
    const mask weak_links = links & A & ~wall_ext;
    for (int p = high(weak_links); p >= 0; p = high(mask(weak_links & (bit(p) - 1)))) {
        const b_gamt* s = str(p);
        if (!s) continue;
        wall_libs |= s->libs;
        if (s->nstone <= 2 && !(s->libs & (claimed | SL))) {
            wall_libs |= s->string;
            claimed |= s->libs & F0;
        }
    }

    // 11.5 No defender stone in the target's area.
    if (!(target & D)) return 1;
    gap_points();
    return 0;
}

// 11.6 Gap points of the core adjacency and the first reach.
void reading::gap_points() {
    const mask K = core_group;
    const mask H = core_adj & E;
    const mask O = ((A & atari) | (D & ~atari) | (g.region_mask & ~core_adj)) & ~K;
    auto inK = [&](int q) { return q >= 0 && q < limits::W && has(K, q); };
    // A line through p closes on two stones of K, or on one and the board's end.
    auto closed = [&](int u, int v) {
        return (inK(u) && inK(v)) || (inK(u) && v == kOutside) || (inK(v) && u == kOutside);
    };
    // A cross neighbour that leads into the reach.
    auto leads = [&](int q, int p) {
        return on_region(q) && has(E, q) && !has(g.corner_pts, q) && (g.adj(q) & H & ~bit(p)) &&
               !((g.adj(q) | g.diag(q)) & O);
    };
    for (int p = high(H); p >= 0; p = high(mask(H & (bit(p) - 1)))) {
        int dir = -1;
        if (closed(g.nbr(p, 0), g.nbr(p, 2))) dir = 0;
        else if (closed(g.nbr(p, 1), g.nbr(p, 3))) dir = 1;
        if (dir >= 0) {
            // Gap.
            const mask earlier = g.adj(p) & gaps;
            gaps |= bit(p);
            const int q1 = g.nbr(p, dir + 1), q2 = g.nbr(p, dir + 3);
            if (earlier) reach |= bit(p) | earlier;
            else if (has(rec.eyes_att, p) || inK(q1) || inK(q2) || leads(q1, p) || leads(q2, p)) reach |= bit(p);
            continue;
        }
        // Corner test: a neighbour in K with the diagonal beyond it in K and
        // the one on the other side not; the point and its far neighbour join.
        // A defender stone on the far neighbour holds that passage: the point
        // then links the defender's strings and stays out of the reach.
        struct row {
            int nbr, in_diag, out_diag, added;
        };
        static constexpr row rows[8] = {{0, 2, 3, 3}, {0, 1, 0, 1}, {1, 3, 0, 0}, {1, 2, 1, 2},
                                        {2, 0, 1, 1}, {2, 3, 2, 3}, {3, 1, 2, 2}, {3, 0, 3, 0}};
        for (const row& r : rows) {
            if (!inK(g.nbr(p, r.nbr)) || !inK(g.dnbr(p, r.in_diag)) || inK(g.dnbr(p, r.out_diag))) continue;
            const int q = g.nbr(p, r.added);
            if (on_region(q) && has(D, q)) continue;
            reach |= bit(p);
            if (on_region(q) && has(E, q)) reach |= bit(q);
        }
    }
}

// 12. The reach seed: the seed point, its neighbours when it is no defender
// stone, and the defender stones beside the points the move captured.
void reading::reach_seed() {
    e.node.ecb_extra[0] = e.node.ecb_extra[1] = 0;
    if (!on_region(seed)) return;
    mask s = bit(seed);
    if (!has(D, seed)) s |= g.adj(seed);
    if (move)
        for (int c : points(mask(move->captured & g.region_mask))) s |= g.adj(c) & D;
    rec.enc_seed = s;
}

// A walk along the first line from n (the line beside the edge point) and k
// (the line one further in) in direction d: true when it reaches the end of
// the region or an attacker stone before a defender stone.
bool reading::walk(int n, int k, int d) const {
    for (int step = 0; step < limits::W; ++step) {
        if (!on_region(n) || !on_region(k)) return false;
        if (has(D, k)) return false;
        const int n1 = g.nbr(n, d);
        if (!on_region(n1)) return true;
        if (has(D, n) && has(E, k)) return false;
        if (!has(D, n) && has(A, k)) return true;
        const int k1 = g.nbr(k, d);
        if (!on_region(k1)) return false;
        n = n1;
        k = k1;
    }
    return false;
}

// 13. The reach: flood the region outside the gaps and the wall from the
// seed; first-line points of its boundary that lead out join ecb_extra and
// the reach, and the flood repeats while it grows.
void reading::reach_flood() {
    mask released = 0, marked = 0;
    mask* extra = e.node.ecb_extra;
    for (int round = 0; round < limits::W; ++round) {
        // 13.1 The flood.
        const mask room = (g.region_mask & ~gaps & ~wall) | (released & gaps & ~reach);
        const mask from = (room & rec.enc_seed) ? room & rec.enc_seed : room & D & target;
        const flood_t f = getpab(e.geo, room, from);
        const mask FA = f.set, FB = f.adj & g.region_mask;

        // 13.2 First walk: edge points of the boundary whose line runs out
        // of the region or into an attacker stone.
        const mask first = FB & E & ~reach & g.edge_pts;
        for (int p = high(first); p >= 0; p = high(mask(first & (bit(p) - 1)))) {
            if (((g.adj(p) | g.diag(p)) & D & FA) || !(g.diag(p) & E & FA)) continue;
            int d = 0;
            while (d < 4 && !has(FA, g.nbr(p, d))) ++d;
            if (d == 4) continue;
            int k0 = g.dnbr(p, d);
            if (!has(FA, k0)) k0 = has(FA, g.dnbr(p, d + 3)) ? g.dnbr(p, d + 3) : kOutside;
            if (!on_region(k0)) continue;
            if (walk(g.nbr(p, d), k0, d)) extra[0] |= bit(p);
        }

        // 13.3 Second walk, away from the flood.
        const mask second = FB & E & ~extra[0] & ~reach;
        for (int p = high(second); p >= 0; p = high(mask(second & (bit(p) - 1)))) {
            const mask around = g.adj(p) | g.diag(p);
            if ((around & D & ~FA) || (g.adj(p) & E & FB)) {
                // straight to the final test
            } else if (has(reach, p) || (g.adj(p) & gaps)) {
                marked |= bit(p);
            } else if ((g.diag(p) & E & ~FA) && has(g.edge_pts, p)) {
                int d = 0;
                for (; d < 4; ++d) {
                    const int n = g.nbr(p, d);
                    if (on_region(n) && !has(FA | wall, n) && (has(gaps, p) || has(g.edge_pts, n))) break;
                }
                if (d == 4) continue;
                int k0 = g.dnbr(p, d);
                if (has(FA, k0)) k0 = !has(FA, g.dnbr(p, d + 3)) ? g.dnbr(p, d + 3) : -1;
                // Both diagonals in the flood: no line to walk (the point stays unmarked).
                if (on_region(k0) && walk(g.nbr(p, d), k0, d)) marked |= bit(p);
            }
            // Final test.
            if (has(marked, p) && (g.adj(p) & D & FA)) extra[1] |= bit(p);
        }

        // 13.4 The boundary is released; the reach grows or the loop ends.
        released |= FB & E;
        const mask grown = extra[0] | marked;
        if (!(FB & ~reach & grown)) break;
        reach |= grown;
    }
}

// 14. The record of the examined position.
void reading::write_record() {
    rec.group = out.string;
    rec.group_libs = out.libs;
    rec.enc_wall = wall;
    rec.enc_wall_ext = wall_ext | pp_stones;
    rec.enc_weak = wall_libs | (pp_rim & E);
    rec.enc_gaps = gaps;
    rec.enc_links = links;
    rec.enc_link_pts = link_pts;
    rec.enc_cuts = cuts;
    mask area = (cuts | link_pts | wall_ext | pp_stones | links | wall_libs | (pp_rim & E)) & ~D;
    area |= E & (g.class2_pts | g.class3_pts);
    rec.enc_area = area;
    rec.enc_reach = reach;
}

int reading::analyse_reach() {
    target_flood();
    first_line();
    if (inner_analysis()) return 1;
    reach_seed();
    reach_flood();
    write_record();
    return 0;
}

}  // namespace tsucr::enclosure
