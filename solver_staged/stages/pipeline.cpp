// The stage step without question stages.
#include "solver_staged/stages/pipeline.h"

#include "solver_staged/order/ordering.h"

namespace tsucr {

void tlsctl(environment& e) {
    line_t& L = e.line;
    e.astage = attacker_stage_t{};
    e.report.rs.status = TSU_RUNNING;
    if (L.cur_ply.node_state == 1) {
        ++e.report.stats.order_runs;
        tsuchk_g(e);
        return;
    }
    ++e.report.stats.settled_nodes;
    if (L.cur_ply.node_state == 2) L.win_move = L.move_seq[L.depth];
}

::tsume_rs* tsumer(environment& e, int move, int reply) {
    (void)move;
    (void)reply;
    e.report.rs.status = TSU_REFUSED;
    return &e.report.rs;
}

}  // namespace tsucr
