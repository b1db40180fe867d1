// The staged solver's face: board definition and entries on the process-wide object.
#include "solver_staged/drive/entry.h"

#include "solver_staged/drive/replay.h"
#include "solver_staged/drive/step.h"
#include "solver_staged/search/load.h"
#include "solver_staged/stages/pipeline.h"
#include "tsume/run_entry.h"

namespace tsucr {

namespace {

// Runs op on the current object; status 8 when there is none.
template <class F>
::tsume_rs* on_env(F&& op) {
    return tsume::run_entry(env.get(), &report_t::rs, op);
}

}  // namespace

void BanDefine64r(int n) {
    const unsigned side = n < 0 ? 0u : static_cast<unsigned>(n);
    // Drop the old object first: its memo blocks go back before the new one is made.
    env.reset();
    env = make_environment(side);
    BanDefine(*env, n);
}

::tsume_rs* tsu_i64r(::tsume_pa* pa) {
    return on_env([&](environment& e) { return tsumei(e, pa); });
}

::tsume_rs* tsu_p64r(int op) {
    return on_env([&](environment& e) { return tsumep(e, op); });
}

::tsume_rs* tsu_j64r(int flag, int mode) {
    return on_env([&](environment& e) { return tsumej(e, flag, mode); });
}

::tsume_rs* tsu_r64r(int move, int reply) {
    return on_env([&](environment& e) { return tsumer(e, move, reply); });
}

::tsume_rs* tsu_s64r(int* moves) {
    return on_env([&](environment& e) { return tsumes(e, moves); });
}

}  // namespace tsucr
