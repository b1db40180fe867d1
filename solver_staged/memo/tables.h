// What concerns all five memo tables at once: adapting the stored results to
// a new mode word when a search is re-armed, and freeing every block.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Adapts the stored results to a new mode: keep = 1 when the old and the new
// mode word are both non-zero, else 0. Blocks stay allocated.
void GTADinit(environment& e, int keep);

// Frees every block of the five tables and empties them; a load must follow
// before they are used again.
void ptnbuffr(environment& e);

}  // namespace tsucr
