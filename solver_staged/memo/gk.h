// GK, the transposition table of the staged search: positions found lost for
// the side to move, with the search context in which that holds (the slot's
// kind byte, pass count or ko points, and the stage pipeline's point).
// Keys: key_lo = (not move_area or side-0 stones) within the region, key_hi =
// move_area and side-1 stones: every point outside the move area counts as a
// side-0 stone.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Empties the table and frees its blocks; returns 1.
int GTGKinit(memo_t& m);

// A node for a new entry whose insertion parent is `parent` (never that
// node); null when none can be had. Counts in r's counter block.
gksave* GTGK(memo_t& m, report_t& r, const gksave* parent);

// The node with these keys, or null.
gksave* SrchGK(memo_t& m, report_t& r, mask key_lo, mask key_hi);

// The GK keys of ply record p in region g.
void gk_keys(const geometry_t& g, const ply_record& p, mask& key_lo, mask& key_hi);

// Registers the line's plies[depth] as lost: returns its node, or null when
// no node could be had (the line's status word is then 9).
gksave* RegGK(memo_t& m, report_t& r, line_t& line, const geometry_t& g);

}  // namespace tsucr
