// Attacker move priorities of the 64-bit core after the set-up: the simple
// scoring path (a fixed ladder of levels per candidate) and the preparation of
// the full scoring path (each candidate analysed in its own trial position,
// capturing races read, per-candidate gains and area sets). Both fill, for
// every listed candidate p, the next ply's entry ob_by_move[d][p] (and, where
// the move is analysed, scope_by_move[d][p]); the declarations are those of
// gamval0.h.
//
// A trial record (trial_map[p], the trial fields of cand_eval[p]) is read only
// for a candidate p in vald.tried: for any other candidate every test on its
// trial string is false and its trial record reads as empty.
#pragma once

#include "solver_core/eval64/gamval0.h"

namespace tsuctb {
using tsucore::gamval0_prepare;
using tsucore::gamval0_simple;
}  // namespace tsuctb
