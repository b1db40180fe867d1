// Depth-first sequencer of the staged search: one move forward, or a decided
// node's verdict carried up the line until a ply with candidates left.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Node states of ply_record::node_state (for the side to move at that ply).
enum node_state : std::int32_t {
    kStateOpen = 1,          // candidates remain
    kStateWon = 2,           // the move in move_seq wins
    kStateLost = 3,          // no candidate wins
    kStateWonByRule = 4,     // won without a recorded move
    kStateLostByLife = 5,    // lost by the life test
    kStateWonByRepeat = 6,   // won by the repetition rule
    kStateLostByRepeat = 7,  // lost by the repetition rule
};

// Saves cur_ply into plies[depth] and runs the loop on its node state.
// Returns the board point of the move pushed (-1 the pass; depth grew by
// one), or at the base the winning move (n*n the pass) or -1 when the base is
// lost. Below the base: -1 when the forced move is excluded or a decided node
// is met. After a failed GK registration (status word 9) it returns -1 at
// once; reaching depth 200 sets the status word to 10.
int tseqctl(environment& e);

}  // namespace tsucr
