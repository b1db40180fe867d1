// Outside check of the move evaluation: for the current position (x = 63) or
// the position after the attacker's trial move at x, which attacker strings
// stand firm around the target group, which defender strings the attacker
// can capture, how far the attacker's space reaches, and from that the
// points the defender can no longer reach.
#pragma once

#include "solver_staged/core/object.h"
#include "solver_staged/eval/work.h"

namespace tsucr {

// Outside check of position x (63 the current one, 0..62 after the trial
// move there) with safe set m. Fills candidate record x (63 for the current
// position), its per-point rows of the evaluation's work area w and, for a trial
// move, the candidate marks; returns the outside mask (bits outside the region
// included: everything the defender's flood does not reach). The call for 63
// starts an evaluation: it first clears every work member the check writes.
// It reads the prepared inputs eval_ko_ataris, eval_outside, eval_open,
// eval_open_closed, open_verdict and empty_by_count (see eval/inputs.h).
mask obchk(environment& e, eval_work_t& w, int x, mask m);

}  // namespace tsucr
