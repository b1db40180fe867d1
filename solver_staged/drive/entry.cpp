// Entries of the staged solver on the process-wide object.
#include "solver_staged/drive/entry.h"

#include "solver_staged/drive/replay.h"
#include "solver_staged/drive/step.h"
#include "solver_staged/stages/pipeline.h"

namespace tsucr {

namespace {

// Runs op on the current object; status 8 when there is none.
template <class F>
::tsume_rs* on_env(F&& op) {
    static ::tsume_rs no_object{};
    environment* e = env.get();
    if (!e) {
        no_object = ::tsume_rs{};
        no_object.status = TSU_REFUSED;
        no_object.move = -1;
        no_object.refutation = -1;
        return &no_object;
    }
    return guard(*e, [&] { return op(*e); });
}

}  // namespace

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
