// Move stack: start position from the string board with pseudo-strings for the
// target and the marked strings; moves, captures, ko flags and pops are the
// region's move stack under the marked strings' rule of each width.
#include "solver_core/position/movestack.h"

#include <type_traits>

#include "region/movestack.h"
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

// The marked strings of the 64-bit layout: one pseudo-string per side; a move
// next to its side's joins it and is never suicide.
template <class M>
struct side_marked_rule {
    static constexpr int pass = width<M>::pass_index;
    static constexpr M never_captured = width<M>::marked_bits;

    bool stands(const movestack_t<M>& st, const region::position_view<M>& pos, int side, M f, M room,
                region::joined_string<M>& s) const {
        const b_gamt<M>* mk = pos.rec(st.marked_index[side]);
        if (mk && (mk->adjacent & f)) {
            s.join(*mk);
            return true;
        }
        return (s.adjacent & room) != 0;
    }
};

// The rule of the marked strings by width: the 32-bit layout has the
// attacker's alone, on the kind-4 index.
template <class M>
using marked_rule = std::conditional_t<width<M>::is64, side_marked_rule<M>,
                                       region::marked_string_rule<M, width<M>::kind4_index, width<M>::pass_index>>;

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
    region::extend_map<M>(st, g.region_mask);
}

template <class M>
int b_gamchk(movestack_t<M>& st, const geometry_t<M>& g, int point, int side) {
    return region::play_move<M>(st, g, point, side, marked_rule<M>{});
}

template <class M>
int b_atari(const movestack_t<M>& st, int index) {
    return region::single_liberty<M>(st, index, width<M>::marked_bits);
}

template <class M>
void b_gambwd(movestack_t<M>& st) {
    region::take_back(st);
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
