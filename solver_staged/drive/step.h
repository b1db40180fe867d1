// Step control of the staged search: one step (or a stop, finish or memo
// release) turned into the result record, and the re-arm of the root.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// One operation on a loaded search. op 4 frees the memo blocks (rs
// unchanged); op 3 at the base finishes the pass; op 2 or more stops (status
// 11, the move at the stop depth, -1 at the root); op 1 or below examines one
// node or takes one candidate. Once the status word is 2 or more (memo or
// depth failure) every op but 4 answers it at once. Status -1 running: below
// the base the move played at depth-1 with the refutation and the open
// candidates of that ply; at the base a winning first move (n*n the pass)
// with the settled moves in the answer words. 0 to 3, 12, 13 when the root
// pass is over; 4 to 7 a base verdict; 14, 20, 23 the node check's base codes.
::tsume_rs* tsumep(environment& e, int op);

// Re-arms the root with pass flag flag != 0 and mode word mode, adapting the
// memo tables; status -1. Away from depth 0: status 8 and nothing changes.
::tsume_rs* tsumej(environment& e, int flag, int mode);

}  // namespace tsucr
