// Trial-point evaluation of the 32-bit core (obchk): for the position after an
// attacker trial move at p (0..29, a tried candidate) or for the current
// position (p = 31), from the attacker's side: the capturable defender strings
// and the weak attacker strings, the wall around the defender, the live
// attacker strings and the area passes that grow out from the attacker's
// group, the points the attacker holds, the enclosed areas, the target area
// and the defender's eye space; for a trial move also the verdict on it.
//
// Files: obchk_strings.cpp the set-up and the strings, obchk_walls.cpp the
// walls and area passes, obchk_areas.cpp the enclosed areas, the target area
// and the eye space, obchk_verdict.cpp the candidate verdict.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsuctl {

// The non-eye mask of the examined position: the region points the defender
// cannot count as eye space. p = 31 first copies tmask, cnn[0], cnn_cand[0]
// and lib3 of the node into cand_eval[31]; p from 0 to 29 needs the trial
// records of a tried attacker move at p. Reads the attacker evaluation's
// hand-over members (x32.att: atari_near_ko, wall_union, links_union, and
// for a trial move ob_result, open_rest, dead_parts, eye_class, shape_pts),
// vald.eval_moves and eval_moves2; writes the fields of cand_eval[p], the
// entries [p] of the block's per-index tables, ob_list and ob_list_count, and
// adds to its accumulating masks. The node analysis (vald) is left unchanged.
// Any other p, or an untried one, is an internal inconsistency.
mask obchk(environment& e, int p);

}  // namespace tsuctl
