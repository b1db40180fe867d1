// Step, re-arm and replay operations of the core solver: the caller drives a
// loaded problem one node per step, stops, finishes or frees the search,
// re-arms the root with another pass flag and mode word, or replays a move
// sequence, judges it and leaves the search positioned after it.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// One operation on the search. op 4 frees the memo blocks (nothing else
// changes); op 3 at the base finishes (final status); op 2 or above 1 stops
// (status 11 with the move at the stop depth); op 1 or below examines one node
// or takes one candidate. Once the search has ended (status word 2 or more:
// memo or depth failure, or a settled root of the 32-bit build) every op other
// than 4 answers that status at once. Statuses: -1 running (below the base the
// move played at depth-1; at the base a winning first move, n*n the pass, or
// n*n+2 for a recapture-type repetition at a replay base), 0 to 3, 12, 13 at
// root exhaustion, 4 to 7 base verdicts, 9 and 10 failures, 11 stopped, 18 a
// goal string captured at depth 0 (64-bit).
template <class M>
::tsume_rs* tsumep(tsuobj<M>& e, int op);

// Re-arms the root: at depth 0 stores the mode word, clears memo slots (all
// of them unless both the old and the new mode are non-zero), sets the pass
// flag and status -1; elsewhere status 8. Depth 0 and move -1 in both cases.
template <class M>
::tsume_rs* tsumej(tsuobj<M>& e, int passFlag, int mode);

// Replays moves (board points, n*n the pass, ended by a negative entry) from
// the problem position, each searched with the given move forced. -1 when every
// move followed (base_depth = their number, the next step examines the position
// after them); 22 for an empty list, a list as long as the depth limit, a point
// off the region or a move off the solver's line; 18 when a goal string was
// captured; for a last move that was excluded: 16, 17, 19 (pointless), 20 (ko
// retaken at once), 21 (ko capture by the non-goal side); the status word when
// the search has ended.
template <class M>
::tsume_rs* tsumes(tsuobj<M>& e, const int* moves);

}  // namespace tsucore

namespace tsuctl {
using tsucore::tsumej;
using tsucore::tsumep;
using tsucore::tsumes;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::tsumej;
using tsucore::tsumep;
using tsucore::tsumes;
}  // namespace tsuctb
