// Target and defence masks of an open node, after the life test: where moves
// matter for the target (tmask, its open part and its settled points), and
// the shared liberties of strong attacker and defender strings that no other
// point surrounds (dmask). Both add points that are no candidates to the
// working ply's excluded set; neither changes the position.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The target area of the node: vald.tmask, tmask_open, tmask_fixed and
// tmask_open0, from the life zone, the enclosure copies and the census;
// ORs first-line liberties into cur_ply.excluded with the attacker to move.
// Reads the region, the position on the stack and the line; writes the node.
void tmskset(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line);

// The defence mask of the node: ORs into vald.dmask and cur_ply.excluded the
// shared liberties of attacker and defender strings of three or more
// liberties that only the two strings surround.
void dmskset(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line);

}  // namespace tsucr
