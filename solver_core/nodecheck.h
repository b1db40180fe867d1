// Node check of the core solver: one examination of the node at the current
// depth, right after the move that leads to it was pushed (or, at the root,
// after loading). It builds the working ply record, runs the node analyses,
// settles the node when it can, plays every candidate once to judge it by a
// quick test and a GK probe of the child, narrows the candidates, and hands
// the node on (32-bit: to the ordering and the sequencer; 64-bit: to the
// ladder pre-check, after which the step operation orders and sequences).
#pragma once

#include "solver_core/tsuobj.h"

namespace tsucore {

// prnerr codes of the node check.
inline constexpr int kChkUnplayable = 401;      // a candidate left open cannot be played
inline constexpr int kChkDefenderKoLife = 402;  // life-area ko verdict with the defender to move
inline constexpr int kChkRepetition = 403;      // repetition result outside 0 to 4
inline constexpr int kChkStackFull = 404;       // no room on the move stack for a trial move
inline constexpr int kChkBadDepth = 405;        // depth outside the ply rows, or no position

// Ply flag bits (cur_ply.flags / plies[d].flags).
inline constexpr std::int32_t kPlyRepeat0 = 1 << 0;  // repetition test marks
inline constexpr std::int32_t kPlyRepeat1 = 1 << 1;
inline constexpr std::int32_t kPlyRepeat2 = 1 << 2;
inline constexpr std::int32_t kPlyInherit3 = 1 << 3;
inline constexpr std::int32_t kPlyNoRegA = 1 << 5;  // bits 5 and 6: do not register in the GK
inline constexpr std::int32_t kPlyNoRegB = 1 << 6;
inline constexpr std::int32_t kPlyRecreate = 1 << 7;  // repetition test / life-area ko
inline constexpr std::int32_t kPlyEndOfLine = 1 << 8;
inline constexpr std::int32_t kPlyRecreate2 = 1 << 10;
inline constexpr std::int32_t kPlyRepeat11 = 1 << 11;
inline constexpr std::int32_t kPlyLifeTest = 1 << 12;  // settled by the life test
inline constexpr std::int32_t kPlyGkHit = 1 << 13;     // settled by a GK hit
inline constexpr std::int32_t kPlyHistory = 1 << 24;   // the result depends on a repetition
inline constexpr std::int32_t kPlyGoalPassed = 1 << 28;
inline constexpr std::int32_t kPlyPassesUsed = 1 << 29;
inline constexpr std::int32_t kPlyExact = static_cast<std::int32_t>(0x80000000u);  // pass phase over

// Examines the node at e.depth. Returns, 32-bit: the board point the sequencer
// returned (n*n for the pass) or -1; 64-bit: -1, or the board point of a
// capturing move when base_verdict became 18. At the base of a replay a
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
