// The flat evaluation behind the seam: the search stays complete, only its
// order is plain (ascending region index among equal priorities).
#include "solver_staged/order/seam.h"

namespace tsucr {

namespace {

// Priority 1 for every region point outside cur_ply.excluded; every point may
// take a refutation forward.
void flat_fill(environment& e) {
    const int d = e.line.depth;
    std::int32_t* pr = e.line.cand_priority[d];
    for (int j : points(e.geo.region_mask & ~e.line.cur_ply.excluded)) pr[j] = 1;
    e.line.ply_aux[d] = e.geo.region_mask;
}

}  // namespace

void evaluate_attacker(environment& e) { flat_fill(e); }

void evaluate_defender(environment& e) { flat_fill(e); }

}  // namespace tsucr
