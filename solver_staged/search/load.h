// Problem loading of the staged solver (its entry: tsu_i64r, drive/entry.h).
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Loads a problem: copies the record, places the stones on the base board,
// numbers the region (at most 63 points), builds the neighbour tables and
// problem masks, the start position and empty memo tables, and sets the
// search to its root. Returns rs: status -1 ready, 1 a kind-5 point, 8 refused.
::tsume_rs* tsumei(environment& e, const ::tsume_pa* pa);

}  // namespace tsucr
