// Solver switch: board definition, width memory and problem loading.
#include "solver_switch/switch.h"

#include "solver_core/search/entry.h"
#include "solver_staged/drive/entry.h"

namespace vak {

namespace {

// Region-mask width of the last load: 32 the 32-bit core, 64 otherwise; 0 at start.
int lensize = 0;

}  // namespace

void TsuBanDef(int n) {
    tsuctl::BanDefinetl(n);
    tsuctb::BanDefine64b(n);
    tsucr::BanDefine64r(n);
}

void Tsu_SetLen(int width) { lensize = width; }

int Tsu_GetLen() { return lensize; }

::tsume_rs* tsu_i(bool flag, ::tsume_pa* problem, int noFallback) {
    if (!flag) {
        lensize = 64;
        return tsucr::tsu_i64r(problem);
    }
    lensize = 32;
    ::tsume_rs* rs = tsuctl::tsu_itl(problem);
    if (rs->status >= 0 && noFallback == 0) {
        lensize = 64;
        rs = tsuctb::tsu_i64b(problem);
    }
    return rs;
}

}  // namespace vak
