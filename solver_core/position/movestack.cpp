// Move stack: start position from the string board, moves with captures, ko
// flags and pseudo-strings for the target and the marked strings, and pops.
#include "solver_core/position/movestack.h"

#include <cstring>

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// Stones of the board string on board point p; 0 for none.
inline int board_stones(const ::environment& board, int p) {
    if (p < 0 || p >= board.bpoints || !board.bst[p]) return 0;
    return board.bst[p]->nstone;
}

// A pseudo-string record: the whole string stands on one index at the top of the mask.
template <class M>
void pseudo_record(movestack_t<M>& st, int nstone, b_gamt<M>& r, int index, int side, M adj, M ring) {
    r = b_gamt<M>{};
    r.point = index;
    r.side = side;
    r.string = bit<M>(index);
    r.nstone = nstone;
    r.adjacent = adj & ~r.string;
    r.ring2 = ring & ~r.string;
    st.string_map[0][index] = &r;
}

}  // namespace

template <class M>
void b_gamini(const ::environment& board, const problem_t<M>& problem, geometry_t<M>& g, movestack_t<M>& st) {
    using T = width<M>;
    constexpr int W = T::W;
    st.gamt_count = 0;
    for (int i = 0; i < W; ++i) st.string_map[0][i] = nullptr;

    // Pseudo-strings of the marked strings and the target.
    int next = 0;
    M run[2];
    auto pseudo = [&](int index, int side, int board_point, M adj, M ring) {
        pseudo_record(st, board_stones(board, board_point), st.gamt[next++], index, side, adj, ring);
    };
    if constexpr (T::is64) {
        pseudo(T::kind4_index, 0, problem.marked_point[0], g.marked_adj[0], g.marked_ring2[0]);
        pseudo(T::kind5_index, 1, problem.marked_point[1], g.marked_adj[1], g.marked_ring2[1]);
        pseudo(T::target_index, 1, problem.target_point, g.target_adj, g.target_ring2);
        st.marked_index[0] = marked_index_of<M>(0);
        st.marked_index[1] = marked_index_of<M>(1);
        run[0] = bit<M>(T::kind4_index);
        run[1] = bit<M>(T::kind5_index) | bit<M>(T::target_index);
    } else {
        pseudo(T::kind4_index, 0, problem.marked_point, g.marked_adj, g.marked_ring2);
        pseudo(T::target_index, 1, problem.target_point, g.target_adj, g.target_ring2);
        run[0] = bit<M>(T::kind4_index);
        run[1] = bit<M>(T::target_index);
    }
    g.region_mask = 0;

    // One record per string of region stones, sides by the target's colour.
    const bool target_ok = problem.target_point >= 0 && problem.target_point < board.bpoints;
    const int target_colour = target_ok ? board.ban[problem.target_point] : -1;
    for (int i = 0; i < T::region_max && g.region_points[i] >= 0; ++i) {
        g.region_mask |= bit<M>(i);
        const int p = g.region_points[i];
        if (p >= board.bpoints || !board.bst[p]) continue;
        const int side = board.ban[p] == target_colour ? 1 : 0;
        if (has(run[side], i)) continue;
        b_gamt<M>& r = st.gamt[next++];
        r = b_gamt<M>{};
        r.point = i;
        r.side = side;
        r.nstone = board.bst[p]->nstone;
        int guard = kStoneRecords;
        for (const ishi* s = board.bst[p]; s && guard-- > 0; s = s->next) {
            const int j = (s->pos >= 0 && s->pos < board.bpoints) ? g.region_index[s->pos] : W;
            if (j < 0 || j >= W) continue;
            // A region stone joined to a marked string at the start takes over the
            // pseudo-string's neighbours (the frame's liberties stay reachable).
            if (const b_gamt<M>* ps = st.string_map[0][j]; j >= T::region_max && ps && ps != &r) {
                r.adjacent |= ps->adjacent;
                r.ring2 |= ps->ring2;
            }
            st.string_map[0][j] = &r;
            r.string |= bit<M>(j);
            r.adjacent |= g.adj_mask[j];
            r.ring2 |= g.ring2_mask[j];
        }
        r.adjacent &= ~r.string;
        r.ring2 &= ~r.string;
        run[side] |= r.string;
        g.start_adj |= r.adjacent;
    }

    // The last start record holds the start position.
    b_gamt<M>& top = st.gamt[next - 1];
    top.stones[0] = run[0];
    top.stones[1] = run[1];
    top.empty = g.region_mask & ~(run[0] | run[1]);
    st.gamt_cur = &top;
    g.region_size = cnt(g.region_mask);
}

template <class M>
int b_gamchk(movestack_t<M>& st, const geometry_t<M>& g, int point, int side) {
    constexpr int W = width<M>::W;
    constexpr M marked = width<M>::marked_bits;
    const int k = st.gamt_count;
    b_gamt<M>* const s = st.gamt_cur;
    if (k >= max_moves<M> || s + 1 >= st.gamt + width<M>::gamt_records) return kGamtFull;
    if (side != 0 && side != 1) return -1;
    b_gamt<M>* const n = s + 1;
    b_gamt<M>* const* const row = st.string_map[k];
    b_gamt<M>** const row1 = st.string_map[k + 1];

    if (point == width<M>::pass_index) {
        // A pass: the position and the map row are copied.
        *n = b_gamt<M>{};
        n->point = width<M>::pass_index;
        n->side = side;
        n->stones[0] = s->stones[0];
        n->stones[1] = s->stones[1];
        n->empty = s->empty;
        std::memcpy(row1, row, sizeof(st.string_map[0]));
        st.gamt_count = k + 1;
        st.gamt_cur = n;
        return 0;
    }
    if (point < 0 || point >= W) return -1;
    const M f = bit<M>(point);
    if (!(s->empty & g.region_mask & f)) return -1;

    const M own = s->stones[side], opp = s->stones[1 - side];
    const M t = s->empty & ~f;
    M v = f, adj = g.adj_mask[point], h = g.ring2_mask[point];
    int stones = 1;
    M c = marked;  // strings holding a marked pseudo-point are never captured
    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int j = g.rnbr[point][d];
        if (j < 0 || j >= W) continue;
        const b_gamt<M>* R = string_on<M>(row, s->stones[0] | s->stones[1], j);
        if (!R) continue;
        const M bj = bit<M>(j);
        if (own & bj) {
            if (R->string & ~v) {
                v |= R->string;
                adj |= R->adjacent;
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
        const b_gamt<M>* mk = string_on<M>(row, s->stones[0] | s->stones[1], st.marked_index[side]);
        if (mk && (mk->adjacent & f)) {
            if (mk->string & ~v) {
                v |= mk->string;
                adj |= mk->adjacent;
                h |= mk->ring2;
                stones += mk->nstone;
            }
        } else if (!(adj & (t | c))) {
            return -1;
        }
    } else {
        if (!has(v, width<M>::kind4_index) && !(adj & (t | c))) return -1;
    }

    *n = b_gamt<M>{};
    n->point = point;
    n->side = side;
    n->ncapt = captured;
    n->nstone = stones;
    n->empty = t | c;
    n->captured = c;
    n->string = v;
    n->adjacent = adj & ~v;
    n->ring2 = h & ~v;
    n->stones[side] = own | f;
    n->stones[1 - side] = opp & ~c;

    // Every empty point maps to null at every level, so the new row is the old
    // one with the captured points emptied and the new string entered.
    std::memcpy(row1, row, sizeof(st.string_map[0]));
    for (int p : points(c)) row1[p] = nullptr;
    for (int p : points(v)) row1[p] = n;

    // Ko: a lone stone that took one stone and has no other liberty.
    if (stones == 1 && captured == 1 && !(adj & t & ~v & ~c))
        n->kou = (s->kou != 0 && c == s->string) ? kKoRetake : kKoCapture;

    st.gamt_count = k + 1;
    st.gamt_cur = n;
    return captured;
}

template <class M>
int b_atari(const movestack_t<M>& st, int index) {
    const b_gamt<M>& top = *st.gamt_cur;
    const b_gamt<M>* R = string_on<M>(st.string_map[st.gamt_count], top.stones[0] | top.stones[1], index);
    if (!R || (R->string & width<M>::marked_bits)) return -1;
    const M L = top.empty & R->adjacent;
    return one(L) ? low(L) : -1;
}

template <class M>
void b_gambwd(movestack_t<M>& st) {
    if (st.gamt_count <= 0) return;
    --st.gamt_count;
    --st.gamt_cur;
}

#define VAK_MOVESTACK_INSTANCES(M)                                                                      \
    template void b_gamini(const ::environment&, const problem_t<M>&, geometry_t<M>&, movestack_t<M>&); \
    template int b_gamchk(movestack_t<M>&, const geometry_t<M>&, int, int);                             \
    template int b_atari(const movestack_t<M>&, int);                                                   \
    template void b_gambwd(movestack_t<M>&);
VAK_MOVESTACK_INSTANCES(std::uint32_t)
VAK_MOVESTACK_INSTANCES(std::uint64_t)
#undef VAK_MOVESTACK_INSTANCES

}  // namespace tsucore
