// The flag-false route of the solver switch. The staged solver is not part of
// this build: every call routed to it answers like a refused load.
#pragma once

#include "solver_core/core/tsume.h"

namespace vak {

// Status 8 (refused), move -1, depth 0, no region; reset on every call.
::tsume_rs* staged_refusal();

}  // namespace vak
