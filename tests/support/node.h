// Core nodes of test problems: a problem of ASCII rows (point_codes.h legend)
// loaded into a working object of its own (core_node) or a test region built
// by load_region (region_node), the region sets of their board points, the
// root node checked, a step down the line as the sequencer takes it, and
// copies of the move stack to compare.
#pragma once

#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/core/tsuobj.h"
#include "solver_core/position/census.h"
#include "tests/support/point_codes.h"

namespace vaktest {

using Rows = std::vector<std::string>;
// Board points as (row, column) pairs.
using Cells = std::vector<std::pair<int, int>>;
// Changes to a board's record before it is loaded.
using board_edit = std::function<void(code_board&)>;

// Memo budget of the checked test nodes: 16 MiB.
inline constexpr std::int64_t kNodeBudget = std::int64_t{1} << 24;
// The edit that gives a board the memo budget of the checked nodes.
inline void node_budget(code_board& b) { b.pa.memory_budget = kNodeBudget; }

// Region index of board point (r, c) of the object's board (W off the region).
template <class M>
int index_at(const tsuobj<M>& e, int r, int c) {
    return e.geo.region_index[r * e.bsize + c];
}

// The region set of the listed board points (points off the region add nothing).
template <class M>
M cells_of(const tsuobj<M>& e, const Cells& cells);

// The region set of the points of an overlay (rows laid over the board) that
// carry ch.
template <class M>
M marks_of(const tsuobj<M>& e, const Rows& overlay, char ch = '*');

// A problem board and the object it is loaded into.
template <class M>
struct core_node {
    std::unique_ptr<code_board> cb;
    std::shared_ptr<tsuobj<M>> obj;

    // The board of rows with to_move (1: the target's owner moves first, 2:
    // the attacker) and the edit applied, loaded into a new object of the
    // board's side; the load status.
    int load(const Rows& rows, int to_move, const board_edit& edit = {});
    // A board built by the caller, loaded into a new object; the load status.
    int load(const code_board& board);

    tsuobj<M>& e() const { return *obj; }
    // Board point (r, c).
    int pt(int r, int c) const { return cb->at(r, c); }
    // Region index of board point (r, c).
    int idx(int r, int c) const { return index_at(*obj, r, c); }
    // The set {idx(r, c)}; empty off the region.
    M at(int r, int c) const { return tsucore::bit<M>(idx(r, c)); }
    M cells(const Cells& l) const { return cells_of(*obj, l); }
    M marks(const Rows& overlay, char ch = '*') const { return marks_of(*obj, overlay, ch); }
};

// A working object for test regions loaded with load_region (core_region.h),
// and the region sets of its board points.
template <class M>
struct region_node {
    std::shared_ptr<tsuobj<M>> obj;
    tsuobj<M>& e;

    // A new object of side `side` (load_region defines the board anew).
    explicit region_node(unsigned side = 9) : obj(tsucore::make_object<M>(side)), e(*obj) {}
    // Loads rows into the object; a fatal failure when load_region refuses them.
    void load(const Rows& rows);

    int idx(int r, int c) const { return index_at(e, r, c); }
    M at(int r, int c) const { return tsucore::bit<M>(idx(r, c)); }
    M cells(const Cells& l) const { return cells_of(e, l); }
    M marks(const Rows& overlay, char ch = '*') const { return marks_of(e, overlay, ch); }
};

// Rows loaded with to_move, the checked nodes' memo budget and the edit;
// expects the search to start.
template <class M>
core_node<M> loaded(const Rows& rows, int to_move, const board_edit& edit = {});

// Rows loaded as by loaded() and the root node checked.
template <class M>
core_node<M> checked(const Rows& rows, int to_move = 2);

// Rows loaded as by loaded(); expects the side to move as to_move gives it,
// the node check to return -1 and the root to stay open.
template <class M>
core_node<M> open_root(const Rows& rows, int to_move);

// Rows loaded into P with the checked nodes' memo budget and the root node
// checked; false when the load fails or the root does not stay open.
template <class M>
bool try_open_root(core_node<M>& P, const Rows& rows, int to_move);

// The ply record the sequencer leaves, a move of the side to move at region
// index `index` (pass_index the pass), and the node check of the child; false
// when the move is refused.
template <class M>
bool descend(tsuobj<M>& e, int index);

// An open node with the attacker to move in a live fight: a root where the
// target can be captured at once is read out move by move, not rated as one.
template <class M>
bool attacker_node(const tsuobj<M>& e) {
    return e.line.cur_ply.state == 1 && e.line.defender_to_move == 0 && !tsucore::root_read_out(e);
}

// A node of a test problem: the rows, who moves first, and the defender's
// first move (region index) when the node is a child of the root, -1 for the
// root.
struct node_recipe {
    Rows rows;
    int to_move;
    int move;
};

// The node of a recipe: the root checked, then the defender's move, if any.
template <class M>
core_node<M> build(const node_recipe& r);

// Attacker nodes of random small problems (the generator seeded with seed):
// each root with the attacker to move, and the children of the first three
// defender moves of roots with the defender to move.
template <class M>
std::vector<node_recipe> random_attacker_nodes(int problems, unsigned seed);

// The move stack byte for byte: its records, string maps, level and top.
template <class M>
struct stack_copy {
    std::vector<unsigned char> gamt, maps;
    int count;
    const b_gamt<M>* top;
    explicit stack_copy(const tsuobj<M>& e)
        : gamt(reinterpret_cast<const unsigned char*>(e.stack.gamt),
               reinterpret_cast<const unsigned char*>(e.stack.gamt) + sizeof e.stack.gamt),
          maps(reinterpret_cast<const unsigned char*>(e.stack.string_map),
               reinterpret_cast<const unsigned char*>(e.stack.string_map) + sizeof e.stack.string_map),
          count(e.stack.gamt_count),
          top(e.stack.gamt_cur) {}
    bool operator==(const stack_copy&) const = default;
};

// The live part of the move stack byte for byte: level, top, the records up
// to the top and the string-map rows up to the level.
template <class M>
struct live_stack {
    int count;
    const b_gamt<M>* top;
    std::vector<unsigned char> records, rows;
    explicit live_stack(const tsuobj<M>& e) : count(e.stack.gamt_count), top(e.stack.gamt_cur) {
        const auto* rb = reinterpret_cast<const unsigned char*>(e.stack.gamt);
        records.assign(rb, rb + (e.stack.gamt_cur - e.stack.gamt + 1) * sizeof(b_gamt<M>));
        const auto* mb = reinterpret_cast<const unsigned char*>(e.stack.string_map);
        rows.assign(mb, mb + (e.stack.gamt_count + 1) * sizeof(e.stack.string_map[0]));
    }
    bool operator==(const live_stack&) const = default;
};

}  // namespace vaktest
