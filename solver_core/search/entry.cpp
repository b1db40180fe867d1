// The core solver's face: board definitions and entries on each build's
// process-wide object.
#include "solver_core/search/entry.h"

#include <cstdint>

#include "solver_core/core/tsuobj.h"
#include "solver_core/search/load.h"
#include "solver_core/search/step.h"
#include "solver_core/subproblem/rulep.h"
#include "tsume/run_entry.h"

namespace {

// Runs op on the current object of the build with masks M; `absent` is the
// status when there is none.
template <class M, class F>
::tsume_rs* on_current(F&& op, std::int32_t absent = TSU_REFUSED) {
    return tsume::run_entry(tsucore::current_object<M>(), &report_t::tsume_rs, op, absent);
}

// The entries of the build with masks M.
template <class M>
::tsume_rs* load(::tsume_pa* pa) {
    return on_current<M>([pa](tsuobj<M>& e) { return tsucore::tsumei(e, pa); });
}
template <class M>
::tsume_rs* step(int op) {
    return on_current<M>([op](tsuobj<M>& e) { return tsucore::tsumep(e, op); });
}
template <class M>
::tsume_rs* rearm(int passFlag, int mode) {
    return on_current<M>([=](tsuobj<M>& e) { return tsucore::tsumej(e, passFlag, mode); });
}
template <class M>
::tsume_rs* replay(int* moves) {
    return on_current<M>([moves](tsuobj<M>& e) { return tsucore::tsumes(e, moves); });
}

}  // namespace

namespace tsuctl {
void BanDefinetl(int n) { tsucore::define_object<mask>(n); }
::tsume_rs* tsu_itl(::tsume_pa* pa) { return load<mask>(pa); }
::tsume_rs* tsu_ptl(int op) { return step<mask>(op); }
::tsume_rs* tsu_jtl(int passFlag, int mode) { return rearm<mask>(passFlag, mode); }
::tsume_rs* tsu_stl(int* moves) { return replay<mask>(moves); }
}  // namespace tsuctl

namespace tsuctb {
void BanDefine64b(int n) { tsucore::define_object<mask>(n); }
::tsume_rs* tsu_i64b(::tsume_pa* pa) { return load<mask>(pa); }
::tsume_rs* tsu_p64b(int op) { return step<mask>(op); }
::tsume_rs* tsu_j64b(int passFlag, int mode) { return rearm<mask>(passFlag, mode); }
::tsume_rs* tsu_s64b(int* moves) { return replay<mask>(moves); }
// The host hands back the answer to a sub-problem the core posed (the winning
// first move of the sub-problem); an answer after an internal inconsistency
// registers nothing. Without an object: status 101.
::tsume_rs* tsu_r64b(int move, int reply) {
    return on_current<mask>(
        [=](environment& e) {
            if (e.report.internal_error) {
                e.report.tsume_rs.status = TSU_INTERNAL_ERROR;
                return &e.report.tsume_rs;
            }
            return tsucore::tsumer(e, move, reply);
        },
        TSU_ANSWERED);
}
}  // namespace tsuctb
