// Life-area check of the core solver: does the target (with the goal strings)
// already live in a structure of safe defender strings around enough eye space?
// Runs after the life test on a node that is still open.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// The live structure the life-area check found: the eye areas (two eyes or
// more), the safe strings around them, and the weak areas (areas of fewer eyes
// and open space joined to the structure).
template <class M>
struct lifearea_t {
    M eyes;
    M strings;
    M weak;
};

// Verdict in `node.lifearea_verdict`: -1 a target or goal string in atari on a
// defender ko point, with the attacker to move where that ko decides the node
// (the node check settles it by rule); 0 not settled; 3 not settled, and the side
// to move (not the goal side) has ko captures; settled: 1 (attacker to move, or
// defender to move with weak points left), 2 (defender to move, no weak point),
// 4 (no weak area at all). Also fills `node.lifearea_pts` (target and goal
// stones) and `node.lifearea_eyes` (the eye areas of the structure returned);
// below the root it removes the areas outside the live structure from
// `vald.tmask` and `tmask_open`; in the ko case it marks the ply as living by
// ko and excludes the ko point. Test captures are played and taken back: the
// move stack is as it was on return.
template <class M>
lifearea_t<M> ikiarchk(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctl {
using tsucore::ikiarchk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::ikiarchk;
}  // namespace tsuctb
