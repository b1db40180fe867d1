// The seam between the candidate ordering and the move evaluations: the one
// place that fills a node's priority row for the side to move. Each side gets
// its own priorities; problem.flat_priorities (set only by tests) keeps the
// flat evaluation for both.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Fills cand_priority[depth] for the attacker to move: the attacker's own
// priorities (gamval0, over a work area of this call), or with
// problem.flat_priorities the flat evaluation (every open region point
// priority 1, ply_aux[depth] the region). Returns the candidates the
// evaluation marked to be played late (none for the flat evaluation).
mask evaluate_attacker(environment& e);

// The same for the defender to move: gamval1 (candidate mask, ply_aux[depth],
// one priority per listed point), or the flat evaluation.
void evaluate_defender(environment& e);

}  // namespace tsucr
