// Key string of a life area: the defender string the life test centres the
// area on (its point becomes the node's life point when the area is the best).
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Score bonus of a string next to an eye area that holds two area seeds.
inline constexpr int kKeyTwoSeeds = 0x4080;

// The representative point of the best-scored defender string with a stone
// in area (strings wholly inside the attacker's pockets are not scored), -1
// when the defender has no string or none qualifies. Reads the current node
// (census, string lists and records), the position on the stack and the line.
int cgrsel(const geometry_t& g, const movestack_t& st, const node_t& node, const line_t& line, mask area);

}  // namespace tsucr
