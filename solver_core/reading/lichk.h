// Defender's quick test of a trial move: does the move join a safe group or
// leave the target two eyes (saved at once), leave it no eye space (lost at
// once), or settle the node through the attacker's previous move?
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Defender's quick test of the move at a on top of the stack: trial census,
// target group of the trial position, enclosure of the defender's marked group
// (64-bit) or alive blocks (32-bit), eye count of the areas the move leaves.
// 0 no verdict, 1 the move loses at once, 2 it saves the target at once, 4 the
// attacker's previous move is answered by rule. Classifies the move by the
// shapes it leaves (li_eye, li_eye2, li_shape_b/c/d) and may add it to
// alive_flags and leaves_open. The move stack and the node's census are left
// as they were.
template <class M>
int lichk(tsuobj<M>& e, int a);

}  // namespace tsucore

namespace tsuctl {
using tsucore::lichk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::lichk;
}  // namespace tsuctb
