// Attacker nodes of the staged solver for the move evaluation: a problem
// loaded with the attacker to move and examined by the node check, as the
// search leaves an open node for the ordering.
#pragma once

#include <string>
#include <vector>

#include "solver_staged/eval/work.h"
#include "solver_staged/position/census.h"
#include "solver_staged/search/node_check.h"
#include "tests/support/staged_node.h"

namespace vaktest {

struct staged_attack_node : staged_node {
    tsucr::eval_work_t w{};  // the evaluation's work area, as the evaluating call holds it

    // Loads rows with the attacker to move and runs the node check at the
    // root; true when the node is left open (its candidates to be ordered).
    bool prepare(const std::vector<std::string>& rows) {
        if (load(rows, 2, [](code_board& b) { b.pa.memory_budget = 1 << 20; }) != TSU_RUNNING) return false;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        int pending = 0;
        tsucr::tsuchk(e(), pending);
        return e().report.internal_error == 0 && e().line.cur_ply.node_state == tsucr::kNodeOpen;
    }
    // The listed candidates: vald.tmask less the excluded points.
    tsucr::mask candidates() const {
        return obj->node.vald.tmask & ~obj->line.cur_ply.excluded & obj->geo.region_mask & ~tsucr::bit(63);
    }
    int priority(int p) const { return obj->line.cand_priority[obj->line.depth][p]; }
    int rule(int p) const { return w.eval_rule[p]; }
};

}  // namespace vaktest
