// Node check of the core solver: one examination of the node at the current
// depth, right after the move that leads to it was pushed (or, at the root,
// after loading). It builds the working ply record, runs the node analyses,
// settles the node when it can, plays every candidate once to judge it by a
// quick test and a GK probe of the child, narrows the candidates, and hands
// the node on (32-bit: to the ordering and the sequencer; 64-bit: to the
// ladder pre-check, after which the step operation orders and sequences).
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Results of the settled life test iki_s other than 0 (the node stays open); a
// base left open keeps one in root_verdict in place of its state.
inline constexpr int kLifeLost = 1;   // the side to move has lost
inline constexpr int kLifeWon = 2;    // the side to move has already won
static_assert(kLifeWon == kNodeWon);  // a base's root_verdict reads alike from either

// base_verdict of the 64-bit build when the node took over the candidate list
// of a ply it repeats: the step goes straight to the sequencer (no ordering).
inline constexpr int kBaseReusedList = 1;

// Examines the node at e.depth. Returns, 32-bit: the board point the sequencer
// returned (n*n for the pass) or -1; 64-bit: -1, or the board point of a
// capturing move when base_verdict became TSU_GOAL_CAPTURED (on a replayed line;
// at the problem's root a capture of the target is one listed first move among
// the others, and a root with the target in atari reads out every move the
// stack takes). At the base of a replay a
// repetition returns n*n+2 (recapture-type repetition, state 6) or -1 (states
// 5 and 7) at once. Side results: cur_ply, base_verdict, move_seq[depth],
// last_refutation, root_verdict (only while the status word is a pass flag),
// base_quick_wins, base_quick_losses, the vald masks quick_tested, settled,
// node_excl and gap_pair, and the counters. The move stack is as found unless
// the sequencer pushed or popped.
template <class M>
int tsuchk(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctl {
using tsucore::tsuchk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::tsuchk;
}  // namespace tsuctb
