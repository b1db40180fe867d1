// Repetition and end-of-line judges of the node check. They look at the line of
// moves that led to the current node: the move-stack records below the top (one
// per ply), the ply records `plies`[0..depth-1] and the working ply `cur_ply`.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Codes given to prnerr by these checks.

// Repetition of the current position on the line, with pass accounting per side.
// 0 none (or a repetition that does not decide the node), 3 or 4 a repetition
// result. Sets `cur_ply`.reuse_ply, flag bits 0, 1, 2, 7, 10 and the no-register
// bits 5 and 6 of the plies in the repeated stretch, and `cur_ply`.repeat_moves.
template <class M>
int repchk(tsuobj<M>& e);

// Whether the position after the trial move on top of the stack repeats an
// earlier one of the same side to move: 0 no; 1 to 4 by the pass counts.
template <class M>
int repchkx(const tsuobj<M>& e);

// End-of-line check once the life-area check has spoken: 0 the pass is no
// candidate, 1 it stays one, 4 or 5 the node is settled in that state.
template <class M>
int tenchk(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctl {
using tsucore::repchk;
using tsucore::repchkx;
using tsucore::tenchk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::repchk;
using tsucore::repchkx;
using tsucore::tenchk;
}  // namespace tsuctb
