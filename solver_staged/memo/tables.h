// What concerns all five memo tables at once: adapting the stored results to
// a new mode word when a search is re-armed, and freeing every block.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Adapts the stored results to a new mode (the root side to move read from
// the line): keep = 1 when the old and the new mode word are both non-zero,
// else 0. Blocks stay allocated.
void GTADinit(memo_t& m, const line_t& line, int keep);

// Frees every block of the five tables and empties them, and drops the line's
// GK node pointers; a load must follow before they are used again.
void ptnbuffr(memo_t& m, line_t& line);

}  // namespace tsucr
