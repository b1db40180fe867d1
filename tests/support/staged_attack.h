// Attacker nodes of the staged solver for the move evaluation: a problem
// loaded with the attacker to move, checked as the node check does before the
// ordering (census, life test, target and defence masks, the attacker's trial
// of every candidate), ready for gamval0.
#pragma once

#include <functional>
#include <string>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/masks.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace vaktest {

struct staged_attack_node : staged_node {
    int life = -1;  // the life test's result (0 the node is open)

    // Loads rows with the attacker to move, runs the census, the life test,
    // the target and defence masks, `edit` (node analysis set by hand), and
    // the attacker's trial of every candidate (tmask less excluded); the load
    // status.
    int prepare(const std::vector<std::string>& rows, const std::function<void(tsucr::environment&)>& edit = {}) {
        const int s = load(rows, 2);
        if (s != TSU_RUNNING) return s;
        tsucr::environment& en = e();
        life = census_and_life(en);
        tsucr::tmskset(en);
        tsucr::dmskset(en);
        if (edit) edit(en);
        for (int a : tsucr::points(candidates())) {
            if (!tsucr::has(en.node.vald.empty, a) || tsucr::b_gamchk(en, a, 0) < 0) continue;
            tsucr::sichk(en, a, tsucr::kPass, nullptr);
            tsucr::b_gambwd(en);
        }
        return s;
    }
    // The listed candidates: vald.tmask less the excluded points.
    tsucr::mask candidates() const {
        return obj->node.vald.tmask & ~obj->line.cur_ply.excluded & obj->geo.region_mask & ~tsucr::bit(63);
    }
    int priority(int p) const { return obj->line.cand_priority[obj->line.depth][p]; }
    int rule(int p) const { return obj->eval.eval_rule[p]; }
};

}  // namespace vaktest
