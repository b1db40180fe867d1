// Small helpers the attacker's question stages share: strings of the node's
// position, neighbour sets and the request's excluded points.
#pragma once

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/stages/question.h"

namespace tsucr {

// Orthogonal and diagonal neighbours of region index p (empty off 0..63).
inline mask nb8(const environment& e, int p) { return e.geo.adj(p) | e.geo.diag(p); }

// The string on index i in the node's position (null for no stone there).
const b_gamt* node_string(const environment& e, int i);
// Stones of the string on i in the node's position; empty for no stone.
mask node_stones(const environment& e, int i);
// The marked pseudo-string of the node's position (null when it has none).
const b_gamt* pseudo_string(const environment& e);

// The request's excluded first moves: the points of m from the highest index
// down, as board points (plus n*n when `second_set`: the core's second list).
void list_excluded(environment& e, mask m, bool second_set);

}  // namespace tsucr
