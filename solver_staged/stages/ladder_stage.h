// The ladder stage: the last step of an attacker node's stage chain. From the
// answers stages p and o left at the node and the trial positions of the
// node check, it looks for an attacker move after which every area the
// defender could still use is reachable only through the attacker's
// captures, too small, or of a dead shape; such a move settles the node.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Settles the current node (node_state 2, the move at the current depth) with
// the first tried candidate that leaves the defender no room; nothing when the
// node is not open, the ladder flag is clear or no candidate passes.
void tlshichk(environment& e);

// Whether candidate c (tried at this node) passes the examination; its answer
// set T in *answers when it does.
bool ladder_stage_passes(environment& e, int c, mask* answers);

}  // namespace tsucr
