// The face of the core solver, for the host's solver switch: each build's
// board definition and its entries on the build's process-wide object (one
// object per build, replaced by every board definition). Each entry returns
// the object's result record: status 8 before any board definition (the
// answer entry: 101), TSU_INTERNAL_ERROR after an internal inconsistency.
#pragma once

#include "tsume/tsume.h"

// 32-bit build: regions of up to 30 points.
namespace tsuctl {
void BanDefinetl(int n);                      // new process-wide object for side n
::tsume_rs* tsu_itl(::tsume_pa* pa);          // tsumei
::tsume_rs* tsu_ptl(int op);                  // tsumep
::tsume_rs* tsu_jtl(int passFlag, int mode);  // tsumej
::tsume_rs* tsu_stl(int* moves);              // tsumes
}  // namespace tsuctl

// 64-bit build: regions of up to 61 points.
namespace tsuctb {
void BanDefine64b(int n);                      // new process-wide object for side n
::tsume_rs* tsu_i64b(::tsume_pa* pa);          // tsumei
::tsume_rs* tsu_p64b(int op);                  // tsumep
::tsume_rs* tsu_j64b(int passFlag, int mode);  // tsumej
::tsume_rs* tsu_s64b(int* moves);              // tsumes
::tsume_rs* tsu_r64b(int move, int reply);     // tsumer: status 101, or 24 once an inconsistency has ended the search
}  // namespace tsuctb
