// The face of the staged solver, for the host's solver switch: the board
// definition and the entries on the process-wide object `env`. Each entry
// returns the object's result record: status 8 before any board definition,
// TSU_INTERNAL_ERROR after an internal inconsistency.
#pragma once

#include "tsume/tsume.h"

namespace tsucr {

// Replaces `env` with a fresh object for side n (the old one is released),
// then rewrites its geometry with BanDefine.
void BanDefine64r(int n);

::tsume_rs* tsu_i64r(::tsume_pa* pa);       // tsumei
::tsume_rs* tsu_p64r(int op);               // tsumep
::tsume_rs* tsu_j64r(int flag, int mode);   // tsumej
::tsume_rs* tsu_r64r(int move, int reply);  // tsumer
::tsume_rs* tsu_s64r(int* moves);           // tsumes

}  // namespace tsucr
