// The solver switch: every solver call of the host side goes through these,
// which pick the solver from a flag (false the staged solver, true the core)
// and, for the core, from the region-mask width of its last load.
#pragma once

#include "tsume/tsume.h"

namespace vak {

// New working objects of every solver for board side n (32-bit core, 64-bit
// core, staged solver); earlier results and loaded problems are gone.
void TsuBanDef(int n);
// Sets the remembered width (32 routes flag-true calls to the 32-bit core).
void Tsu_SetLen(int width);
// The remembered width: 0 before any load, 32 or 64 after one.
int Tsu_GetLen();

// Loads a problem. Flag false: the staged solver. Flag true: the 32-bit core,
// then the 64-bit core when the first refuses and noFallback is 0. Status -1
// loaded, 0 or more refused.
::tsume_rs* tsu_i(bool flag, ::tsume_pa* problem, int noFallback);
// One step (op 1), stop (2), finish (3) or memo release (4) of a loaded search.
::tsume_rs* tsu_p(bool flag, int op);
// Re-arms a loaded search at depth 0 with another pass flag and mode word.
::tsume_rs* tsu_j(bool flag, int passFlag, int mode);
// Hands a sub-problem's answer to the solver that asked; flag true sets width 64.
::tsume_rs* tsu_r(bool flag, int move, int reply);
// Replays and judges a move list ended by a negative entry.
::tsume_rs* tsu_s(bool flag, int* moves);

}  // namespace vak
