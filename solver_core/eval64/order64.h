// Candidate ordering of the 64-bit core (tsuchk_g).
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Orders the open node at e.depth: the carry-over of a pending sub-problem
// answer into cur_ply, the evaluation of the side to move (or the flat one,
// every open point 1, when e.flat_priorities is set) into row depth of
// cand_priority, the pass, the edge-shape and answer rules, the fixed terms,
// and the candidates in descending priority, ties by index, ended by list_end, into
// cand_list[depth]. Every listed priority is at least 1; the move stack is left
// as it was.
void tsuchk_g(tsuobj<std::uint64_t>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::tsuchk_g;
}  // namespace tsuctb
