// The flag-false route of the solver switch: loads go to the staged solver;
// the staged search does not exist yet, so every other call routed to it
// answers like a refused load.
#pragma once

#include "solver_core/core/tsume.h"

namespace vak {

// Status 8 (refused), move -1, depth 0, no region; reset on every call.
::tsume_rs* staged_refusal();

}  // namespace vak
