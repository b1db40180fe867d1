// Move stack: start position from the string board, moves with captures, ko
// flags and pseudo-strings for the target and the marked strings, and pops.
#include "solver_core/position/movestack.h"

#include <cstring>

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// Stones of the board string on board point p; 0 for none.
template <class M>
int board_stones(const tsuobj<M>& e, int p) {
    if (p < 0 || p >= e.bpoints || !e.bst[p]) return 0;
    return e.bst[p]->nstone;
}

// A pseudo-string record: the whole string stands on one index at the top of the mask.
template <class M>
void pseudo_record(tsuobj<M>& e, b_gamt<M>& r, int index, int side, int board_point, M adj, M ring) {
    r = b_gamt<M>{};
    r.point = index;
    r.side = side;
    r.string = bit<M>(index);
    r.nstone = board_stones(e, board_point);
    r.adjacent = adj & ~r.string;
    r.ring2 = ring & ~r.string;
    e.stack.string_map[0][index] = &r;
}

}  // namespace

template <class M>
void b_gamini(tsuobj<M>& e) {
    using T = width<M>;
    constexpr int W = T::W;
    e.stack.gamt_count = 0;
    for (int i = 0; i < W; ++i) e.stack.string_map[0][i] = nullptr;

    int next = 0;
    M run[2];
    if constexpr (T::is64) {
        pseudo_record(e, e.stack.gamt[next++], T::kind4_index, 0, e.problem.marked_point[0], e.geo.marked_adj[0],
                      e.geo.marked_ring2[0]);
        pseudo_record(e, e.stack.gamt[next++], T::kind5_index, 1, e.problem.marked_point[1], e.geo.marked_adj[1],
                      e.geo.marked_ring2[1]);
        pseudo_record(e, e.stack.gamt[next++], T::target_index, 1, e.problem.target_point, e.geo.target_adj,
                      e.geo.target_ring2);
        e.stack.marked_index[0] = marked_index_of<M>(0);
        e.stack.marked_index[1] = marked_index_of<M>(1);
        run[0] = bit<M>(T::kind4_index);
        run[1] = bit<M>(T::kind5_index) | bit<M>(T::target_index);
    } else {
        pseudo_record(e, e.stack.gamt[next++], T::kind4_index, 0, e.problem.marked_point, e.geo.marked_adj,
                      e.geo.marked_ring2);
        pseudo_record(e, e.stack.gamt[next++], T::target_index, 1, e.problem.target_point, e.geo.target_adj,
                      e.geo.target_ring2);
        run[0] = bit<M>(T::kind4_index);
        run[1] = bit<M>(T::target_index);
    }
    e.geo.region_mask = 0;

    const bool target_ok = e.problem.target_point >= 0 && e.problem.target_point < e.bpoints;
    const int target_colour = target_ok ? e.ban[e.problem.target_point] : -1;
    for (int i = 0; i < T::region_max && e.geo.region_points[i] >= 0; ++i) {
        e.geo.region_mask |= bit<M>(i);
        const int p = e.geo.region_points[i];
        if (p >= e.bpoints || !e.bst[p]) continue;
        const int side = e.ban[p] == target_colour ? 1 : 0;
        if (has(run[side], i)) continue;
        b_gamt<M>& r = e.stack.gamt[next++];
        r = b_gamt<M>{};
        r.point = i;
        r.side = side;
        r.nstone = e.bst[p]->nstone;
        int guard = kStoneRecords;
        for (const ishi* s = e.bst[p]; s && guard-- > 0; s = s->next) {
            const int j = (s->pos >= 0 && s->pos < e.bpoints) ? e.geo.region_index[s->pos] : W;
            if (j < 0 || j >= W) continue;
            // A region stone joined to a marked string at the start takes over the
            // pseudo-string's neighbours (the frame's liberties stay reachable).
            if (const b_gamt<M>* ps = e.stack.string_map[0][j]; j >= T::region_max && ps && ps != &r) {
                r.adjacent |= ps->adjacent;
                r.ring2 |= ps->ring2;
            }
            e.stack.string_map[0][j] = &r;
            r.string |= bit<M>(j);
            r.adjacent |= e.geo.adj_mask[j];
            r.ring2 |= e.geo.ring2_mask[j];
        }
        r.adjacent &= ~r.string;
        r.ring2 &= ~r.string;
        run[side] |= r.string;
        e.geo.start_adj |= r.adjacent;
    }

    b_gamt<M>& top = e.stack.gamt[next - 1];
    top.stones[0] = run[0];
    top.stones[1] = run[1];
    top.empty = e.geo.region_mask & ~(run[0] | run[1]);
    e.stack.gamt_cur = &top;
    e.geo.region_size = cnt(e.geo.region_mask);
}

template <class M>
int b_gamchk(tsuobj<M>& e, int point, int side) {
    constexpr int W = width<M>::W;
    constexpr M marked = width<M>::marked_bits;
    const int k = e.stack.gamt_count;
    b_gamt<M>* const s = e.stack.gamt_cur;
    if (k >= max_moves<M> || s + 1 >= e.stack.gamt + width<M>::gamt_records) return kGamtFull;
    if (side != 0 && side != 1) return -1;
    b_gamt<M>* const n = s + 1;
    b_gamt<M>* const* const row = e.stack.string_map[k];
    b_gamt<M>** const row1 = e.stack.string_map[k + 1];

    if (point == width<M>::pass_index) {
        // A pass: the position and the map row are copied.
        *n = b_gamt<M>{};
        n->point = width<M>::pass_index;
        n->side = side;
        n->stones[0] = s->stones[0];
        n->stones[1] = s->stones[1];
        n->empty = s->empty;
        std::memcpy(row1, row, sizeof(e.stack.string_map[0]));
        e.stack.gamt_count = k + 1;
        e.stack.gamt_cur = n;
        return 0;
    }
    if (point < 0 || point >= W) return -1;
    const M f = bit<M>(point);
    if (!(s->empty & e.geo.region_mask & f)) return -1;

    const M own = s->stones[side], opp = s->stones[1 - side];
    const M t = s->empty & ~f;
    M v = f, g = e.geo.adj_mask[point], h = e.geo.ring2_mask[point];
    int stones = 1;
    M c = marked;  // strings holding a marked pseudo-point are never captured
    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int j = e.geo.rnbr[point][d];
        if (j < 0 || j >= W) continue;
        const b_gamt<M>* R = string_on<M>(row, s->stones[0] | s->stones[1], j);
        if (!R) continue;
        const M bj = bit<M>(j);
        if (own & bj) {
            if (R->string & ~v) {
                v |= R->string;
                g |= R->adjacent;
                h |= R->ring2;
                stones += R->nstone;
            }
        } else if (opp & bj) {
            if (!(R->string & c) && !(R->adjacent & t)) {
                c |= R->string;
                captured += R->nstone;
            }
        }
    }
    c &= ~marked;

    if constexpr (width<M>::is64) {
        // A move next to the side's own marked string joins it and is never suicide.
        const b_gamt<M>* mk = string_on<M>(row, s->stones[0] | s->stones[1], e.stack.marked_index[side]);
        if (mk && (mk->adjacent & f)) {
            if (mk->string & ~v) {
                v |= mk->string;
                g |= mk->adjacent;
                h |= mk->ring2;
                stones += mk->nstone;
            }
        } else if (!(g & (t | c))) {
            return -1;
        }
    } else {
        if (!has(v, width<M>::kind4_index) && !(g & (t | c))) return -1;
    }

    *n = b_gamt<M>{};
    n->point = point;
    n->side = side;
    n->ncapt = captured;
    n->nstone = stones;
    n->empty = t | c;
    n->captured = c;
    n->string = v;
    n->adjacent = g & ~v;
    n->ring2 = h & ~v;
    n->stones[side] = own | f;
    n->stones[1 - side] = opp & ~c;

    // Every empty point maps to null at every level, so the new row is the old
    // one with the captured points emptied and the new string entered.
    std::memcpy(row1, row, sizeof(e.stack.string_map[0]));
    for (int p : points(c)) row1[p] = nullptr;
    for (int p : points(v)) row1[p] = n;

    // Ko: a lone stone that took one stone and has no other liberty.
    if (stones == 1 && captured == 1 && !(g & t & ~v & ~c)) n->kou = (s->kou != 0 && c == s->string) ? 2 : 1;

    e.stack.gamt_count = k + 1;
    e.stack.gamt_cur = n;
    return captured;
}

template <class M>
int b_atari(const tsuobj<M>& e, int index) {
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const b_gamt<M>* R = string_on<M>(e.stack.string_map[e.stack.gamt_count], top.stones[0] | top.stones[1], index);
    if (!R || (R->string & width<M>::marked_bits)) return -1;
    const M L = top.empty & R->adjacent;
    return one(L) ? low(L) : -1;
}

template <class M>
void b_gambwd(tsuobj<M>& e) {
    if (e.stack.gamt_count <= 0) return;
    --e.stack.gamt_count;
    --e.stack.gamt_cur;
}

#define VAK_MOVESTACK_INSTANCES(M)               \
    template void b_gamini(tsuobj<M>&);          \
    template int b_gamchk(tsuobj<M>&, int, int); \
    template int b_atari(const tsuobj<M>&, int); \
    template void b_gambwd(tsuobj<M>&);
VAK_MOVESTACK_INSTANCES(std::uint32_t)
VAK_MOVESTACK_INSTANCES(std::uint64_t)
#undef VAK_MOVESTACK_INSTANCES

}  // namespace tsucore
