// Stage p's focus: before its phase-1 question (the attacker's saving move),
// one of the attacker's tried moves that the position suggests as the saving
// move. Its index keys the stored answers; its board point goes to the host
// as the request's focus.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The focus index (0 to 62), or m0 when no focus is chosen; the request's
// focus point follows it (-1 for none). *stop is set when the choice itself
// decides the question (second reply 63).
int tlpfocus(environment& e, int m0, bool* stop);

}  // namespace tsucr
