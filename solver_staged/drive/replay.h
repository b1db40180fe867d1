// Sequence replay: a move list played from the start position through the
// search's own node check, ordering and sequencer, and judged.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Moves: board points (n*n the pass) ended by the first negative entry, at
// most 199. Status -1 when every move is one the search would try: the
// position after them becomes the base of the next steps. Otherwise 22 (an
// empty or too long list, a move off the line), 18 (a goal string captured),
// or for a refused last move 4, 14, 16, 17, 19, 23; the status word itself
// when it is 2 or more. Only rs.status changes in the result record.
::tsume_rs* tsumes(environment& e, const int* moves);

}  // namespace tsucr
