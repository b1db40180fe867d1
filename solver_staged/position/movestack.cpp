// Move stack: start position from the base board; moves with merges, captures
// and ko flags, take-backs and the single-liberty query are the region's move
// stack under the rule of the marked pseudo-string.
#include "solver_staged/position/movestack.h"

#include "region/movestack.h"

namespace tsucr {

namespace {

// The marked pseudo-string (index 63, side 0) is never captured; a string
// joined to it is never suicide.
constexpr region::marked_string_rule<mask, kMarked, kPass> kMarkedRule{};

// Whether every string record the stack can make follows from the stones
// alone: each start string of region stones (the pseudo-string aside) is one
// block of neighbours, counts only its region stones and touches no other
// string of its side, so taking it and filling its points again rebuilds it.
bool strings_follow_stones(const geometry_t& g, const movestack_t& st, int top) {
    const b_gamt& t = st.gamt[top];
    for (int j = 2; j <= top; ++j) {
        const b_gamt& r = st.gamt[j];
        if (has(r.string, kMarked)) continue;
        if (!r.string || (r.side != 0 && r.side != 1)) return false;
        if (r.nstone != cnt(r.string) || (r.adjacent & t.stones[r.side])) return false;
        mask block = bit(low(r.string)), grown = 0;
        while (grown != block) {
            grown = block;
            for (int p : points(grown)) block |= g.adj_mask[p] & r.string;
        }
        if (block != r.string) return false;
    }
    return true;
}

}  // namespace

void b_gamini(const ::environment& board, const problem_t& problem, geometry_t& g, movestack_t& st) {
    movestack_t& k = st;
    k.gamt_count = 0;
    b_gamt** row = k.string_map[0];
    for (int i = 0; i < limits::W; ++i) row[i] = nullptr;

    // 1. The marked pseudo-string: side 0, one index for every kind-4 point.
    // The frame may come in several strings; all of them are this one string,
    // so its neighbours are those of every kind-4 point (the points whose
    // neighbour tables name index 63), not only of the string on the marked point.
    const int mp = problem.marked_point;
    const bool mp_on = mp >= 0 && mp < board.bpoints && board.bst[mp];
    mask frame_adj = g.marked_adj, frame_ring = g.marked_ring2;
    for (int i = 0; i < limits::region_max && g.region_points[i] >= 0; ++i) {
        if (has(g.adj_mask[i], kMarked)) frame_adj |= bit(i);
        if (has(g.ring2_mask[i], kMarked)) frame_ring |= bit(i);
    }
    b_gamt& ps = k.gamt[0];
    ps = b_gamt{};
    ps.point = kMarked;
    ps.nstone = mp_on ? board.bst[mp]->nstone : 0;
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
    const int marked_colour = mp_on ? board.ban[mp] : -1;
    int top = 1;
    b_gamt* joined = nullptr;
    g.region_mask = 0;
    for (int i = 0; i < limits::region_max && g.region_points[i] >= 0; ++i) {
        g.region_mask |= bit(i);
        const int p = g.region_points[i];
        if (p >= board.bpoints || !board.bst[p]) continue;
        const int side = board.ban[p] == marked_colour ? 0 : 1;
        if (has(acc[side], i)) continue;
        mask string = 0, adj = 0, ring = 0;
        int guard = kStoneRecords;
        for (const ::ishi* s = board.bst[p]; s && guard-- > 0; s = s->next) {
            const int j = s->pos >= 0 && s->pos < board.bpoints ? g.region_index[s->pos] : kOutside;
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
        r->nstone += board.bst[p]->nstone;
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
    region::extend_map<mask>(k, g.region_mask);

    // 5. No ladder answer of an earlier start is read as this one's.
    for (mask& f : k.ladder_memo.filled) f = 0;
    k.ladder_memo.on = strings_follow_stones(g, k, top) ? 1 : 0;
}

int b_gamchk(movestack_t& st, const geometry_t& g, int point, int side) {
    return region::play_move<mask>(st, g, point, side, kMarkedRule);
}

void b_gambwd(movestack_t& st) { region::take_back(st); }

int b_atari(const movestack_t& st, int index) {
    return region::single_liberty<mask>(st, index, kMarkedRule.never_captured);
}

}  // namespace tsucr
