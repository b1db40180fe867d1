// The inputs the attacker evaluation prepares before its outside checks: the
// cleared work area, the empty points by neighbour count, the attacker strings
// in ko-atari, the safe set, the outside mask of the current position and
// the open parts it leaves with their verdict.
#pragma once

#include <cstdint>

#include "solver_staged/core/object.h"
#include "solver_staged/eval/work.h"

namespace tsucr {

// One connected part of eval_open.
struct open_part {
    std::int32_t size;     // points
    std::int32_t code;     // eye-shape code: 0xaa below 3 points, -1 above 9, else the lookup's
    std::int32_t verdict;  // 1 or 2, or the link count
    std::int32_t links;    // empty neighbours linking it to another part
    std::int32_t seed;     // its lowest point
    mask area, adj, diag;  // the part, its outside orthogonal and diagonal neighbours
};

// The open parts of eval_open in discovery order.
struct open_parts_t {
    std::int32_t count;
    std::int32_t big;  // the largest part with code 0 or below (first on equal sizes), -1 none
    mask adj_union;    // orthogonal neighbours of every part
    mask seed_union;   // the seed point of every part
    open_part parts[limits::W];
};

// The attacker strings in atari next to an attacker ko point of the current node.
mask ko_ataris(const environment& e);

// Clears the work area w and fills the members every later step reads first:
// empty_by_count and eval_ko_ataris of the current node.
void eval_begin(const environment& e, eval_work_t& w);

// The node's safe set: the marked group's liberties, the empty class-3
// points, the quick-tested points whose trial string has three liberties or
// more, the liberties of attacker strings with four or more, and the free
// liberties of three-liberty strings.
mask eval_safe_set(const environment& e);

// The whole preparation into the work area w: eval_begin, the safe set,
// eval_outside = the current position's outside check (also row 63 of
// eval_outside_after, as the race check reads it), eval_open, its parts (into
// parts when given), eval_open_closed and open_verdict. Returns the safe set.
mask eval_inputs(environment& e, eval_work_t& w, open_parts_t* parts = nullptr);

}  // namespace tsucr
