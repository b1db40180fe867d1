// Capturing-race check of the attacker's evaluation: defender strings cut off
// from the target group by attacker stones, against which the attacker can
// win a race; and how strongly a trial move splits the region into more race
// areas.
#pragma once

#include <cstdint>

#include "solver_staged/core/object.h"
#include "solver_staged/eval/work.h"

namespace tsucr {

// Argument record of the race check; the evaluation zeroes it, fills the
// three inputs and clears race before the current-position call.
struct btlchkargs_t {
    mask cands;           // the outside mask of the current position
    mask small_areas;     // copy of vald.small_areas
    mask targets;         // the evaluation's target points
    std::int32_t result;  // the race target (a defender stone's index), -1 none
    mask out_pts;         // trial moves the trial calls accepted
    mask race;            // race moves chosen for the race target
    mask out_libs;        // accepted trial moves next to a race point
    mask race_str;        // race points of the current position
    mask race_str2;       // the last race area holding no stone of the grown target group
    mask out_strs;        // race areas the accepted trial moves entered
    mask out_pts2;        // accepted trial moves rated strong
};

// Race check of position x (63 the current position, 0..62 after the
// attacker's trial move there) with the evaluation's safe set and work area
// w. Writes only the record a, btl_code/btl_point of the current depth,
// btl_seen and btl_area_count of w, and btl_size of record x.
void btlchk(environment& e, eval_work_t& w, int x, mask safe, btlchkargs_t& a);

// The race target recorded at ply (-1 none) and its race point into point
// (-1 none). A race point recorded without a target counts as none.
int race_target(const environment& e, int ply, int* point);

}  // namespace tsucr
