// Move stack: start position from the base board, moves with merges,
// captures and ko flags, take-backs, the single-liberty query.
#include "solver_staged/position/movestack.h"

#include <cstring>

namespace tsucr {

void b_gamini(environment& e) {
    movestack_t& k = e.stack;
    geometry_t& g = e.geo;
    k.gamt_count = 0;
    b_gamt** row = k.string_map[0];
    for (int i = 0; i < limits::W; ++i) row[i] = nullptr;

    // 1. The marked pseudo-string: side 0, one index for every kind-4 point.
    // The frame may come in several strings; all of them are this one string,
    // so its neighbours are those of every kind-4 point (the points whose
    // neighbour tables name index 63), not only of the string on the marked point.
    const int mp = e.problem.marked_point;
    const bool mp_on = mp >= 0 && mp < e.bpoints && e.bst[mp];
    mask frame_adj = g.marked_adj, frame_ring = g.marked_ring2;
    for (int i = 0; i < limits::region_max && g.region_points[i] >= 0; ++i) {
        if (has(g.adj_mask[i], kMarked)) frame_adj |= bit(i);
        if (has(g.ring2_mask[i], kMarked)) frame_ring |= bit(i);
    }
    b_gamt& ps = k.gamt[0];
    ps = b_gamt{};
    ps.point = kMarked;
    ps.nstone = mp_on ? e.bst[mp]->nstone : 0;
    ps.string = bit(kMarked);
    ps.adjacent = frame_adj & ~bit(kMarked);
    ps.ring2 = frame_ring & ~bit(kMarked);
    ps.stones[0] = bit(kMarked);
    row[kMarked] = &ps;
    k.gamt[1] = b_gamt{};

    // 2-3. One record per string of region stones, in region order. Region
    // stones on the board string of a kind-4 point are joined to the
    // pseudo-string; those of every frame string share one record, the one
    // index 63 maps to.
    mask acc[2] = {bit(kMarked), 0};
    const int marked_colour = mp_on ? e.ban[mp] : -1;
    int top = 1;
    b_gamt* joined = nullptr;
    g.region_mask = 0;
    for (int i = 0; i < limits::region_max && g.region_points[i] >= 0; ++i) {
        g.region_mask |= bit(i);
        const int p = g.region_points[i];
        if (p >= e.bpoints || !e.bst[p]) continue;
        const int side = e.ban[p] == marked_colour ? 0 : 1;
        if (has(acc[side], i)) continue;
        mask string = 0, adj = 0, ring = 0;
        int guard = kStoneRecords;
        for (const ::ishi* s = e.bst[p]; s && guard-- > 0; s = s->next) {
            const int j = s->pos >= 0 && s->pos < e.bpoints ? g.region_index[s->pos] : kOutside;
            if (j < 0 || j >= limits::W) continue;  // a stone outside the region adds nothing
            string |= bit(j);
            adj |= g.adj_mask[j];
            ring |= g.ring2_mask[j];
        }
        const bool on_frame = has(string, kMarked);
        if (on_frame) {  // the pseudo-string's neighbours too
            adj |= ps.adjacent;
            ring |= ps.ring2;
        }
        b_gamt* r = on_frame ? joined : nullptr;
        if (!r) {
            r = &k.gamt[++top];
            *r = b_gamt{};
            r->point = i;
            r->side = side;
            if (on_frame) joined = r;
        }
        r->nstone += e.bst[p]->nstone;
        r->string |= string;
        r->adjacent = (r->adjacent | adj) & ~r->string;
        r->ring2 = (r->ring2 | ring) & ~r->string;
        for (int j : points(r->string)) row[j] = r;
        acc[side] |= string;
        r->stones[side] = acc[side];
        r->stones[1 - side] = acc[1 - side];
    }

    // 4. The top record describes the start position (the pseudo-string included).
    b_gamt& t = k.gamt[top];
    t.stones[0] = acc[0];
    t.stones[1] = acc[1];
    t.empty = g.region_mask & ~(acc[0] | acc[1]);
    k.gamt_cur = &t;
    g.region_size = cnt(g.region_mask);
}

int b_gamchk(environment& e, int point, int side) {
    movestack_t& k = e.stack;
    const int level = k.gamt_count;
    b_gamt* const r = k.gamt_cur;
    if (level >= limits::max_moves || r + 1 >= k.gamt + limits::gamt_records) return kStackFull;
    if (side != 0 && side != 1) return -1;
    b_gamt* const s = r + 1;
    b_gamt* const* const row = k.string_map[level];
    b_gamt** const next = k.string_map[level + 1];

    // 2. A pass: the position and the map row are copied.
    if (point == kPass) {
        *s = b_gamt{};
        s->point = kPass;
        s->side = side;
        s->stones[0] = r->stones[0];
        s->stones[1] = r->stones[1];
        s->empty = r->empty;
        std::memcpy(next, row, sizeof k.string_map[0]);
        k.gamt_count = level + 1;
        k.gamt_cur = s;
        return 0;
    }
    const mask c = bit(point);
    if (point < 0 || point >= limits::region_max || !(r->empty & e.geo.region_mask & c)) return -1;

    // 3. The neighbourhood of the point.
    const mask others_empty = r->empty & ~c;
    mask adj = e.geo.adj_mask[point];
    mask diag = e.geo.ring2_mask[point];
    const mask own = r->stones[side];
    const mask enemy = r->stones[1 - side];
    const mask stones = own | enemy;

    // 4. Merge: the own strings next to the point join the new stone.
    mask string = c;
    int count = 1;
    // 5. Captures: enemy strings whose last liberty the move fills; the
    // pseudo-string is never taken (bit 63 starts the set as a sentinel).
    mask captured = bit(kMarked);
    int ncapt = 0;
    for (int d = 0; d < 4; ++d) {
        const int j = e.geo.rnbr[point][d];
        const b_gamt* n = string_on<mask>(row, stones, j);
        if (!n) continue;
        if (has(own, j)) {
            if (n->string & string) continue;
            string |= n->string;
            adj |= n->adjacent;
            diag |= n->ring2;
            count += n->nstone;
        } else if (!(n->string & captured) && !(n->adjacent & others_empty)) {
            captured |= n->string;
            ncapt += n->nstone;
        }
    }
    captured &= ~bit(kMarked);

    // 6. Suicide: no liberty left and nothing captured.
    if (!has(string, kMarked) && !(adj & (others_empty | captured))) return -1;

    // 7. The new record.
    *s = b_gamt{};
    s->point = point;
    s->side = side;
    s->ncapt = ncapt;
    s->nstone = count;
    s->empty = others_empty | captured;
    s->captured = captured;
    s->string = string;
    s->adjacent = adj & ~string;
    s->ring2 = diag & ~string;
    s->stones[side] = own | c;
    s->stones[1 - side] = enemy & ~captured;
    k.gamt_count = level + 1;
    k.gamt_cur = s;

    // 8. The new row: the string on its points, empty points null, the rest as below.
    for (int i = 0; i < limits::W; ++i) {
        if (has(string, i)) next[i] = s;
        else if (has(others_empty | captured, i)) next[i] = nullptr;
        else next[i] = row[i];
    }

    // 9. Ko: a lone stone that took one stone and has no other liberty.
    if (count == 1 && ncapt == 1 && !(adj & others_empty & ~string & ~captured))
        s->kou = r->kou != 0 && captured == r->string ? 2 : 1;
    return ncapt;
}

void b_gambwd(environment& e) {
    if (e.stack.gamt_count <= 0) return;
    --e.stack.gamt_count;
    --e.stack.gamt_cur;
}

int b_atari(const environment& e, int index) {
    const b_gamt* top = e.stack.gamt_cur;
    if (!top) return -1;
    const b_gamt* r = string_on<mask>(e.stack.string_map[e.stack.gamt_count], top->stones[0] | top->stones[1], index);
    if (!r || has(r->string, kMarked)) return -1;
    const mask libs = r->adjacent & top->empty;
    return one(libs) ? low(libs) : -1;
}

}  // namespace tsucr
