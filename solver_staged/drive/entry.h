// Entries of the staged solver on the process-wide object, for the host's
// solver switch (the load entry is tsu_i64r). Each returns the object's
// result record; an internal inconsistency ends the operation with status 24;
// before any board definition: status 8.
#pragma once

#include "tsume/tsume.h"

namespace tsucr {

::tsume_rs* tsu_p64r(int op);               // tsumep
::tsume_rs* tsu_j64r(int flag, int mode);   // tsumej
::tsume_rs* tsu_r64r(int move, int reply);  // tsumer
::tsume_rs* tsu_s64r(int* moves);           // tsumes

}  // namespace tsucr
