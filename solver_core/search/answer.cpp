// Answer entry of the 64-bit core: the host hands back the answer to a
// sub-problem the core posed (the winning first move of the sub-problem).
#include <cstdint>

#include "solver_core/core/tsuobj.h"
#include "solver_core/subproblem/rulep.h"

namespace {

// Result of the entry called before any board was defined.
::tsume_rs no_object_answer = {TSU_ANSWERED, -1, nullptr, 0, 0, -1, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr};

}  // namespace

namespace tsuctb {

// Takes the host's answer to the pending question (tsumer); status 101, or 24
// after an internal inconsistency.
::tsume_rs* tsu_r64b(int move, int reply) {
    environment* e = current();
    if (!e) return &no_object_answer;
    if (e->report.internal_error) {
        e->report.tsume_rs.status = TSU_INTERNAL_ERROR;
        return &e->report.tsume_rs;
    }
    return tsucore::tsu_guard(*e, [&] { return tsucore::tsumer(*e, move, reply); });
}

}  // namespace tsuctb
