// Solver switch: stepping, re-arming, answers and replays of a loaded search.
#include "solver_switch/switch.h"

#include "solver_core/search/entry.h"
#include "solver_staged/drive/entry.h"

namespace vak {

::tsume_rs* tsu_p(bool flag, int op) {
    if (!flag) return tsucr::tsu_p64r(op);
    return Tsu_GetLen() == 32 ? tsuctl::tsu_ptl(op) : tsuctb::tsu_p64b(op);
}

::tsume_rs* tsu_j(bool flag, int passFlag, int mode) {
    if (!flag) return tsucr::tsu_j64r(passFlag, mode);
    return Tsu_GetLen() == 32 ? tsuctl::tsu_jtl(passFlag, mode) : tsuctb::tsu_j64b(passFlag, mode);
}

::tsume_rs* tsu_r(bool flag, int move, int reply) {
    if (!flag) return tsucr::tsu_r64r(move, reply);
    // The 32-bit core poses no questions: answers always go to the 64-bit core.
    Tsu_SetLen(64);
    return tsuctb::tsu_r64b(move, reply);
}

::tsume_rs* tsu_s(bool flag, int* moves) {
    if (!flag) return tsucr::tsu_s64r(moves);
    return Tsu_GetLen() == 32 ? tsuctl::tsu_stl(moves) : tsuctb::tsu_s64b(moves);
}

}  // namespace vak
