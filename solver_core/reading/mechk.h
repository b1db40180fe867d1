// Eye analysis of the core solver: for the current position or the position
// after a defender trial move, which defender strings count for life, which
// attacker strings the defender can capture, the neighbour class of every
// point around the target group, the enclosed eye spaces and the two that are
// cheapest to make into eyes. Results go into the eye record of the position
// (`eye_info`, eyeinfo_t in core/records.h), the eye-space list `eye_spaces`
// and the position's candval_t record (me_pts, me_pts2, me_best).
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Eye analysis of position p: p = `current` the current position, p a region
// point below it the position after the defender's trial move at p (its trial
// census must be stored: p in vald.tried). Reads eye_outside, eye_inside,
// eye_aux, rich_points, eye_skip and ladder_clear; a trial call also reads the
// neighbour classes, cut points and live strings of record `current`, so the
// call for the current position comes first at each node. Fills eye_info[p]
// (all but `reach`), eye_spaces and the eye fields of cand_eval[p]; for the
// current position it also copies the node's defender sets into its cand_eval
// record first. Returns 0.
template <class M>
int mechk(tsuobj<M>& e, int p);

}  // namespace tsucore

namespace tsuctl {
using tsucore::mechk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::mechk;
}  // namespace tsuctb
