// Checked 64-bit core nodes for the evaluation tests: a problem loaded from
// ASCII rows and run through the node check, and a step down the line as the
// sequencer takes it.
#pragma once

#include <cstdint>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include <gtest/gtest.h>

#include "solver_core/load.h"
#include "solver_core/movestack.h"
#include "solver_core/nodecheck.h"
#include "tests/support/point_codes.h"
#include "tests/support/tiny_problems.h"

namespace vaktest::node64 {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Rows = std::vector<std::string>;

// A loaded problem and its object.
struct Node {
    std::unique_ptr<code_board> cb;
    std::shared_ptr<Obj> obj;
    Obj& e() { return *obj; }
    int idx(int r, int c) const { return obj->region_index[cb->at(r, c)]; }
};

// Loads rows (to_move 2: the attacker first) and checks the root node.
inline Node load(const Rows& rows, int to_move = 2) {
    Node P;
    P.cb = std::make_unique<code_board>(rows);
    P.cb->pa.to_move = to_move;
    P.cb->pa.memory_budget = std::int64_t{1} << 24;
    P.obj = tsucore::make_object<M>(static_cast<unsigned>(P.cb->n));
    EXPECT_EQ(tsucore::tsumei(*P.obj, P.cb->rec())->status, TSU_RUNNING) << board_text(rows);
    tsucore::tsuchk(*P.obj);
    return P;
}

// The ply record the sequencer leaves, a move of the side to move at region
// index `index` (63 the pass), and the node check of the child.
inline bool descend(Obj& e, int index) {
    e.plies[e.depth] = e.cur_ply;
    if (tsucore::b_gamchk(e, index, e.defender_to_move) < 0) return false;
    e.move_seq[e.depth] = index == 63 ? -1 : e.region_points[index];
    ++e.depth;
    std::swap(e.defender_to_move, e.attacker_to_move);
    tsucore::tsuchk(e);
    return true;
}

// An open node with the attacker to move.
inline bool attacker_node(const Obj& e) { return e.cur_ply.state == 1 && e.defender_to_move == 0; }

}  // namespace vaktest::node64
