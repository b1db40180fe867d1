// The node check of the staged search: examines the current node once when
// the search arrives at it (census, pass and ko rules, repetition, life test,
// transposition probe, target area, the quick test of every candidate, the
// shape marks, pruning and the ladder facts).
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Examines the node at depth into cur_ply (node_state, excluded, chk_moves):
// returns -1, n*n or n*n + 2 and sets pending (0 node examined, 1 candidates
// taken over from a repeated ply, 4/14/20/23 a base or replay verdict, the
// status word when it is above 1).
int tsuchk(environment& e, int& pending);

}  // namespace tsucr
