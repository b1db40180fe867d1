// Test set-up of a core working object from an ASCII board: stones placed on the
// string board and the region tables built the way a problem load builds them.
#pragma once

#include <string>
#include <vector>

#include "solver_core/core/tsuobj.h"

namespace vaktest {

// Rows of one character per point:
//   '.' empty region point      'X' attacker stone (colour 2)   'O' defender stone (colour 1)
//   'T' target-string stone (colour 1; the first 'T' is the target point)
//   'M' kind-4 marked stone (colour 2)   'K' kind-5 marked stone (colour 1, 64-bit only)
//   '#' empty point outside the region
// A defender stone joined to the target is part of the target string. Every
// other point is a region point. Builds region_index, region_points, rnbr,
// rnbr2, rnbr8, adj_mask, ring2_mask, bpdat, the target and marked masks and
// the start records (b_gamini). Returns false for a placement the board refuses
// or that captures, a missing target or kind-4 stone, or too many region points.
template <class M>
bool load_region(tsuobj<M>& e, const std::vector<std::string>& rows);

}  // namespace vaktest
