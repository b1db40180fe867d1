// Depth-first sequencer of the core solver: the move loop of the AND/OR search.
// Pushes one candidate of the current node, or propagates a decided node's
// result up the line (registering lost positions in the GK, recording winning
// moves and moving a winning reply forward in the parent's list) until a ply
// with candidates left is reached, and pushes that ply's next candidate.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Saves cur_ply into plies[depth] and runs the loop. Returns the board point
// of the move just pushed (-1 the pass), or, once the result reaches the base:
// a winning move there (board point, n*n the pass; also for states 4 and 6,
// n*n when no move was recorded), -1 when the base is lost. Inside a replay
// (depth below base_depth) only the forced move is pushed and a decided node
// is not left: -1 when the forced move cannot be played there. A failed GK
// registration leaves status_word 9 and returns -1; reaching the depth limit
// sets status_word 10.
template <class M>
int tseqctl(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctl {
using tsucore::tseqctl;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::tseqctl;
}  // namespace tsuctb
