// Core nodes of test problems.
#include "tests/support/node.h"

#include <gtest/gtest.h>

#include <random>

#include "solver_core/position/movestack.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/core_region.h"
#include "tests/support/tiny_problems.h"

namespace vaktest {

template <class M>
M cells_of(const tsuobj<M>& e, const Cells& cells) {
    M m = 0;
    for (const auto& [r, c] : cells) m |= tsucore::bit<M>(index_at(e, r, c));
    return m;
}

// Overlay row r, column c names board point r * bsize + c, so a row longer than the board side
// would run on into the next row's points. Short or missing rows leave their points unmarked.
template <class M>
M marks_of(const tsuobj<M>& e, const Rows& overlay, char ch) {
    M m = 0;
    for (int r = 0; r < static_cast<int>(overlay.size()); ++r)
        for (int c = 0; c < static_cast<int>(overlay[r].size()); ++c)
            if (overlay[r][c] == ch) m |= tsucore::bit<M>(index_at(e, r, c));
    return m;
}

template <class M>
int core_node<M>::load(const Rows& rows, int to_move, const board_edit& edit) {
    code_board board(rows);
    board.pa.to_move = to_move;
    // The edit comes last, so it can override to_move as well.
    if (edit) edit(board);
    return load(board);
}

template <class M>
int core_node<M>::load(const code_board& board) {
    // The node keeps its own copy, and rec() points the record at the codes of the board it is
    // called on, so the core reads this copy and not the caller's board.
    cb = std::make_unique<code_board>(board);
    obj = tsucore::make_object<M>(static_cast<unsigned>(cb->n));
    return tsucore::tsumei(*obj, cb->rec())->status;
}

template <class M>
void region_node<M>::load(const Rows& rows) {
    // ASSERT_TRUE leaves only this function, so a test that must stop on refused rows has to check
    // for the fatal failure itself.
    ASSERT_TRUE(load_region(e, rows)) << board_text(rows);
}

template <class M>
core_node<M> loaded(const Rows& rows, int to_move, const board_edit& edit) {
    core_node<M> P;
    const int status = P.load(rows, to_move, [&](code_board& b) {
        // The budget is set first so that the caller's edit can replace it.
        node_budget(b);
        if (edit) edit(b);
    });
    EXPECT_EQ(status, TSU_RUNNING) << board_text(rows);
    return P;
}

template <class M>
core_node<M> checked(const Rows& rows, int to_move) {
    core_node<M> P = loaded<M>(rows, to_move);
    // The result is dropped: the root may already be decided, and callers look at cur_ply.state
    // when they need an open one.
    tsucore::tsuchk(P.e());
    return P;
}

template <class M>
core_node<M> open_root(const Rows& rows, int to_move) {
    core_node<M> P = loaded<M>(rows, to_move);
    tsuobj<M>& e = P.e();
    EXPECT_EQ(e.line.defender_to_move, to_move == 1 ? 1 : 0) << board_text(rows);
    EXPECT_EQ(tsucore::tsuchk(e), -1) << board_text(rows);
    EXPECT_EQ(e.line.cur_ply.state, 1) << board_text(rows);
    return P;
}

template <class M>
bool try_open_root(core_node<M>& P, const Rows& rows, int to_move) {
    if (P.load(rows, to_move, node_budget) != TSU_RUNNING) return false;
    // The state is read after the check has run, and the check runs only on a load that left the
    // search running.
    return tsucore::tsuchk(P.e()) == -1 && P.e().line.cur_ply.state == 1;
}

template <class M>
bool descend(tsuobj<M>& e, int index) {
    e.line.plies[e.line.depth] = e.line.cur_ply;
    // A refused move returns before depth, move_seq and the sides change, so the caller can try
    // another index on the same node.
    if (tsucore::b_gamchk(e.stack, e.geo, index, e.line.defender_to_move) < 0) return false;
    e.line.move_seq[e.line.depth] = index == width<M>::pass_index ? -1 : e.geo.region_points[index];
    // Depth and side to move are switched before the check, which must see the child and not its
    // parent.
    ++e.line.depth;
    std::swap(e.line.defender_to_move, e.line.attacker_to_move);
    tsucore::tsuchk(e);
    return true;
}

template <class M>
core_node<M> build(const node_recipe& r) {
    core_node<M> P = checked<M>(r.rows, r.to_move);
    // A refusal is not reported here, so a recipe should hold a move that descend() has accepted
    // on the same rows.
    if (r.move >= 0) descend(P.e(), r.move);
    return P;
}

template <class M>
std::vector<node_recipe> random_attacker_nodes(int problems, unsigned seed) {
    std::vector<node_recipe> out;
    std::mt19937 rng(seed);
    const tiny_place places[] = {tiny_place::corner, tiny_place::edge, tiny_place::centre};
    for (int k = 0; k < problems; ++k) {
        const tiny_problem tp = random_tiny(rng, places[k % 3], 10, 16);
        // Each problem is tried twice, first with the attacker to move, where the root itself is
        // the node.
        if (attacker_node(checked<M>(tp.rows, 2).e())) out.push_back({tp.rows, 2, -1});
        core_node<M> P = checked<M>(tp.rows, 1);
        tsuobj<M>& e = P.e();
        if (e.line.cur_ply.state != 1 || e.line.defender_to_move != 1) continue;
        int done = 0;
        for (int p : tsucore::points(e.node.vald.tmask & ~e.line.cur_ply.excluded & e.geo.region_mask)) {
            if (done == 3) break;
            const node_recipe r{tp.rows, 1, p};
            // Nothing here takes a move back, so each candidate starts from a freshly loaded root.
            core_node<M> C = checked<M>(tp.rows, 1);
            if (!descend(C.e(), r.move)) continue;
            // Accepted moves count even when the child is not an attacker node, so one problem
            // gives at most four recipes: one root and three children.
            ++done;
            if (attacker_node(C.e())) out.push_back(r);
        }
    }
    return out;
}

// The templates are defined in this source file, so other files can link only the instances listed
// here. A new template of this kind needs its own line.
#define VAKTEST_NODE(M)                                                   \
    template M cells_of<M>(const tsuobj<M>&, const Cells&);               \
    template M marks_of<M>(const tsuobj<M>&, const Rows&, char);          \
    template struct core_node<M>;                                         \
    template struct region_node<M>;                                       \
    template core_node<M> loaded<M>(const Rows&, int, const board_edit&); \
    template core_node<M> checked<M>(const Rows&, int);                   \
    template core_node<M> open_root<M>(const Rows&, int);                 \
    template bool try_open_root<M>(core_node<M>&, const Rows&, int);      \
    template bool descend<M>(tsuobj<M>&, int);                            \
    template core_node<M> build<M>(const node_recipe&);                   \
    template std::vector<node_recipe> random_attacker_nodes<M>(int, unsigned);
VAKTEST_NODE(std::uint32_t)
VAKTEST_NODE(std::uint64_t)
#undef VAKTEST_NODE

}  // namespace vaktest
