// The evaluations behind the seam: each side's own priorities, and the flat
// evaluation (every open point priority 1, ascending region index among
// equal priorities) for tests that ask for it.
#include "solver_staged/order/seam.h"

#include "solver_staged/eval/attacker.h"
#include "solver_staged/eval/defender.h"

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

mask evaluate_attacker(environment& e) {
    if (e.problem.flat_priorities) {
        // No attacker evaluation ran: no late-play marks.
        flat_fill(e);
        return 0;
    }
    // The node's scratch: cleared by the evaluation itself, gone with this call.
    eval_work_t w;
    gamval0(e, w);
    return w.eval_marks;
}

void evaluate_defender(environment& e) {
    if (e.problem.flat_priorities) flat_fill(e);
    else gamval1(e);
}

}  // namespace tsucr
