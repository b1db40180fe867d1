// Capturing-race check of the 32-bit core (btlchk): the race between the
// attacker's live strings and the defender's strings outside the target group.
// For the current position (p = 31) it splits the region into race areas,
// chooses the defender string to fight and its area, and collects the
// attacker's race moves; for a tried attacker move p (0..29) it tells whether
// the move opens a race area the current position does not have.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsuctl {

// Race reading of the examined position. Needs obchk(p) of the same node (and
// of the current position for a trial move), the census's race inputs
// (race_focus, race_small, race_firm, by_empty_nbrs) and ob_res[p]. p = 31
// writes race_pts (the race moves), race_count, race_stone (-1 none),
// race_area and race_outer; a trial move adds to race_pts, race_cand_areas,
// race_cands, race_gain and race_new and may set cand_eval[p].btl_value (the
// size of the area it opens). Any other p, or an untried one, is an internal
// inconsistency.
void btlchk(environment& e, int p);

}  // namespace tsuctl
