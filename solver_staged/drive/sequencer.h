// Depth-first sequencer of the staged search: one move forward, or a decided
// node's verdict carried up the line until a ply with candidates left.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Saves cur_ply into plies[depth] and runs the loop on its node state.
// Returns the board point of the move pushed (-1 the pass; depth grew by
// one), or at the base the winning move (n*n the pass) or -1 when the base is
// lost. Below the base: -1 when the forced move is excluded or a decided node
// is met. After a failed GK registration (status word 9) it returns -1 at
// once; reaching depth 200 sets the status word to 10.
int tseqctl(environment& e);

}  // namespace tsucr
