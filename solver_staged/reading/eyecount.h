// Eye count of a life area on the current node: iki_ss counts the eye units
// of the area's open parts (can the attacker still reduce them below two
// eyes?), iki_si the eyes of the parts the target group encloses. Both judge
// each connected part by its size and, from three points on, by its shape
// code (pfchk for side 1), and record per part in the candidate record of the
// part's lowest point and in vald.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// 1 when the open parts of area (vald.open_area less defender stones) give
// fewer than two eye units, also when there is no open point; else 0. A part
// whose boundary meets guard is never judged by shape. Reads the board, the
// region, the switch, the stack and the line's side to move; writes the
// node's records and, with the sekiiki switch, cur_ply.excluded.
int iki_ss(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
           node_t& node, line_t& line, mask area, mask guard);

// 2 when the parts of area enclosed by vald.tgroup (outside vald.enc_area)
// give at least two eyes, else 0; 0 at once when the target group is in
// atari. point is the key string's region index, -1 none. Reads the same
// records as iki_ss; writes the node's records.
int iki_si(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
           node_t& node, const line_t& line, mask area, int point);

}  // namespace tsucr
