// Enclosure reading of the staged solver: how the attacker encloses the
// target in one position of the node (the current one, or the one after a
// trial attacker move). The marked frame grows into a group by joining firmly
// connected attacker strings and the attacker's own pockets; the wall is the
// group plus the strings beside it at connection points; a flood outwards
// from the target then finds the wall's gaps, link and cut points and how far
// the target's side reaches. Results go into the examined candidate record,
// ecb_extra and one bit of vald.si_marks2; no board state changes.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The grown group of one enclosure reading.
struct h_exx_t {
    mask string;    // its stones: the marked pseudo-string (bit 63) and the strings joined to it
    mask libs;      // its liberties: adjacent points within the empty points
    mask adjacent;  // union of the adjacent points of its strings
    mask ring2;     // union of their diagonals
};

// Enclosure of the position a (63 the current one, 0..62 the trial position
// after the attacker's move at a, whose trial records are filled), the target
// flood starting at seed (0..62) or at every defender stone (above 62); move's
// captured points (read only for a seed point) join the reach seed. out must
// be zero at entry. 1 when the wall covers the region or the target's outside
// area holds no defender stone (the record's enclosure fields unwritten),
// else 0.
int ecbchk(environment& e, int a, int seed, const b_gamt* move, h_exx_t& out);

}  // namespace tsucr
