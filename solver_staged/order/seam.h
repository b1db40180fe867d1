// The seam between the candidate ordering and the move evaluations: the one
// place that fills a node's priority row for the side to move. Today both
// sides get the flat evaluation; once a side's own priorities exist they take
// its place here, and problem.flat_priorities (set only by tests) keeps the
// flat one.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Fills cand_priority[depth] for the attacker to move and narrows
// ply_aux[depth]: every open region point gets priority 1 (the flat
// evaluation; the attacker's own priorities are not built yet).
void evaluate_attacker(environment& e);

// The same for the defender to move.
void evaluate_defender(environment& e);

}  // namespace tsucr
