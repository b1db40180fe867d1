// Candidate ordering of the 64-bit core (tsuchk_g).
#pragma once

#include <cstdint>

#include "solver_core/tsuobj.h"

namespace tsucore {

// prnerr code of the ordering: a listed candidate ended without a priority.
inline constexpr int kOrderNoPriority = 601;

// Orders the open node at e.depth: the evaluation of the side to move (or the
// flat one, every open point 1, when e.flat_priorities is set) into row depth
// of cand_priority, the fixed terms, and the candidates in descending priority,
// ties by index, ended by 64, into cand_list[depth]. Every listed priority is
// at least 1.
void tsuchk_g(tsuobj<std::uint64_t>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::tsuchk_g;
}  // namespace tsuctb
