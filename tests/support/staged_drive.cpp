// Host-style driving of the staged solver for tests and the bench.
#include "tests/support/staged_drive.h"

#include "solver_staged/core/object.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"

namespace vaktest {

// Runs one problem through the staged solver from load to free and gathers the outcome in the
// returned result. The flat switch goes into the solver's global env between the board definition
// and the load.
drive_result drive_staged(const std::vector<std::string>& rows, const drive_options& o) {
    drive_result out;
    code_board cb = problem_board(rows, o);
    cb.pa.rule_bits = o.rule_bits;
    tsucr::BanDefine64r(cb.n);
    tsucr::env->problem.flat_priorities = o.flat;
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    out.load_status = rs->status;
    // A load that does not leave the solver running ends here, with the fields other than
    // load_status at their defaults.
    if (rs->status != TSU_RUNNING) return out;
    const solver_entries entries{tsucr::tsu_p64r, tsucr::tsu_j64r, tsucr::tsu_r64r};
    rs = run_solve_loop(entries, loop_params_for(o, cb.n, out), out);
    if (rs->stats) {
        record_nodes(*rs->stats, out);
        ::tsume_st st = *rs->stats;
        for (const int w : {tsucr::kGgAnswers, tsucr::kGmAnswers, tsucr::kGpAnswers, tsucr::kGoHits})
            out.memo_answers += tsucr::stat(st, w);
    }
    // Comes last because the statistics reached through rs are read above.
    entries.step(TSU_OP_FREE);
    return out;
}

}  // namespace vaktest
