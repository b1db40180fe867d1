// Move stack of the staged solver: one b_gamt record per move, which is also
// the record of the string holding the played stone, and per stack level the
// string record on every region index. The marked pseudo-string (index 63,
// side 0) is never captured; a string joined to it is never suicide.
#pragma once

#include "region/movestack.h"
#include "solver_staged/core/object.h"

namespace tsucr {

// b_gamchk result when the stack holds its 239 moves: nothing was pushed. The
// caller ends its reading ("not captured") or fails the search in order.
using region::kStackFull;

// Builds the start position of stack st from the base board after a load
// (the problem's marked point): the pseudo-string record, one record per
// string of region stones, string_map row 0; sets gamt_count 0 and g's
// region_mask and region_size.
void b_gamini(const ::environment& board, const problem_t& problem, geometry_t& g, movestack_t& st);

// Plays region index `point` (63 the pass) for side (0 attacker, 1
// defender): the stones captured; -1 for a suicide, a point that is no empty
// region point or a side other than 0 and 1 (nothing pushed); kStackFull.
int b_gamchk(movestack_t& st, const geometry_t& g, int point, int side);

// Takes back the top move; nothing when no move is on the stack.
void b_gambwd(movestack_t& st);

// The single liberty of the string on `index` in the current position, or -1
// (no string there, none or several liberties, or joined to the pseudo-string).
int b_atari(const movestack_t& st, int index);

}  // namespace tsucr
