// The stage step of an open node and the answer intake of the question
// protocol. For now no question stage runs: the step goes straight to the
// candidate ordering, and no question is ever posed.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// After the node check left the node at depth undecided (or settled it):
// an open node is ordered (tsuchk_g), a node settled with a move leaves that
// move as win_move. Sets result status -1 and zeroes the attacker-stage block.
void tlsctl(environment& e);

// A sub-problem's answer (move, reply) for the question of the last step.
// No stage asks yet, so there is none to answer: status 8, nothing changes.
::tsume_rs* tsumer(environment& e, int move, int reply);

}  // namespace tsucr
