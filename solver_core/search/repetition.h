// Repetition and end-of-line judges of the node check. They look at the line of
// moves that led to the current node: the move-stack records below the top (one
// per ply), the ply records `plies`[0..depth-1] and the working ply `cur_ply`.
#pragma once

#include "solver_core/core/tsuobj.h"
#include "solver_core/search/nodecheck.h"

namespace tsucore {

// Results of repchk and repchkx, named by the node state the node check gives them.
inline constexpr int kRepeatNone = 0;
inline constexpr int kRepeatLostByRule = 1;  // kNodeLostByRule
inline constexpr int kRepeatWonByRule = 2;   // kNodeWonByRule
inline constexpr int kRepeatLost = 3;        // kNodeLostByRepetition
inline constexpr int kRepeatWon = 4;         // kNodeWonByRepetition

// Results of tenchk other than a node state (kNodeWonByRule, kNodeLostByRule).
inline constexpr int kEndNoPass = 0;     // the pass is no candidate
inline constexpr int kEndPassStays = 1;  // the pass stays a candidate

// Repetition of the current position on the line, with pass accounting per side.
// kRepeatNone (also a repetition that does not decide the node), kRepeatLost
// or kRepeatWon. Sets `cur_ply`.reuse_ply, the flags kPlyRepeat0, kPlyRepeat1,
// kPlyRepeat2, kPlyRecreate, kPlyRecreate2, the no-register flags kPlyNoRegA
// and kPlyNoRegB of the plies in the repeated stretch, and `cur_ply`.repeat_moves.
template <class M>
int repchk(tsuobj<M>& e);

// Whether the position after the trial move on top of the stack (the node at
// depth d, one move record per ply below it) repeats an earlier one of the
// same side to move: kRepeatNone, or a result 1 to 4 by the pass counts.
template <class M>
int repchkx(const movestack_t<M>& st, int d);

// End-of-line check once the life-area check has spoken: kEndNoPass,
// kEndPassStays, or the node state kNodeWonByRule or kNodeLostByRule that
// settles the node.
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
