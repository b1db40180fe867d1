// Stage q: at an attacker node without a stage-p reply, the areas around the
// defender's living string are asked about, up to four small questions each
// (a sure eye, a false eye, a point the attacker must take); from the answers
// of all areas the attacker's decisive move (or none needed) is decided.
// Answers are kept in the GM table under kinds 8 to 11.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Builds the area records; stage_state 3 (ask) or 4 (nothing to ask).
void tlqchk(environment& e);

// 0 call again, non-zero stop (question posed, stage ended, or a stored
// answer applied that ended the stage).
int tlqexe(environment& e);

// Applies the answer of question kind 0 to 3 for the current record (a >= 0:
// the kind's condition held) and decides once every record is answered: the
// decided move (63 none needed), stored in q_reply, or -1. A decision that the
// final check of the remaining room confirms settles the node.
int tlqtrans(environment& e, int kind, int answer);

}  // namespace tsucr
