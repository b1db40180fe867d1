// Sub-problem rule of the 64-bit core: after the node check has left a node
// open, a local fight inside the region may be put to the host as a smaller
// life-and-death problem (status 100), solved by the 32-bit core and handed
// back (status 101). Answers are kept in the GP cache, so one situation is
// asked once. The 32-bit core has no such rule, so questions never nest.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Question states of a ply (ply_record::question_state).
inline constexpr int kQuestionNone = 0;     // the node was not examined
inline constexpr int kQuestionPending = 1;  // a question is to be asked (or was posed)
inline constexpr int kQuestionDone = 2;     // examined, or the answer registered
inline constexpr int kQuestionClosed = 6;   // closed: the defender's reply is known, or the answer failed

// Modes of a question (question_mode; the GP cache keys answers by them).
inline constexpr int kModeDefenderFirst = 0;  // the defender moves first in the sub-problem
inline constexpr int kModeAttackerFirst = 2;  // the attacker moves first
inline constexpr int kModeDone = 4;           // nothing more to ask at this node

// Clears the question of the node: no area, no group, mode kModeDefenderFirst,
// no sub-board built.
inline void clear_question(question_t& q) {
    q.question_mode = kModeDefenderFirst;
    q.question_built = 0;
    q.question_masks[0] = q.question_masks[1] = 0;
}

// Runs the rule at the open or settled node of e.depth and hands the node to
// the ordering. Status 100 when a question was posed (tsume_rq filled), else
// -1. Always returns -1.
int tlsctl(tsuobj<std::uint64_t>& e);

// Decision with the attacker to move: whether an attacker group inside the
// region is worth a question of its own; on yes sets the question area Q0,
// the group Q1, question_mode (kModeDefenderFirst or kModeAttackerFirst) and
// question_state kQuestionPending.
void tlpchk0(tsuobj<std::uint64_t>& e);

// Decision with the defender to move: whether the target's local fight is
// worth a question; on yes sets Q0, Q1 (the target's pseudo index and the goal
// strings inside Q0), question_mode kModeDefenderFirst and question_state
// kQuestionPending.
void tlpchk1(tsuobj<std::uint64_t>& e);

// Asks the pending question: a GP cache answer is used at once; otherwise the
// sub-board is built and the request filled (status 100). 0 = call again (the
// attacker's question changes mode), 1 = done.
int tlpexe(tsuobj<std::uint64_t>& e);

// With the attacker to move and an answer r >= 0: excludes the empty points of
// the question area that cannot matter (all neighbours attacker stones, or
// first-line reach points whose move captures nothing).
void tlpmask(tsuobj<std::uint64_t>& e, int r);

// Takes the host's answer to the pending question: move is a board point of
// the sub-board, n*n the pass, -1 no winning first move; any other value, or a
// point off the region, fails the question (kQuestionClosed, nothing stored).
// A valid answer is registered in the GP cache and applied to the node.
// Status 101.
::tsume_rs* tsumer(tsuobj<std::uint64_t>& e, int move, int reply);

// Focus point of an attacker-first question (mode 2) by the edge rule: a
// tried attacker move on the first line next to the question group, as a
// board point; -1 none.
int tlpfocus(tsuobj<std::uint64_t>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::tlpchk0;
using tsucore::tlpchk1;
using tsucore::tlpexe;
using tsucore::tlpmask;
using tsucore::tlsctl;
using tsucore::tsumer;
}  // namespace tsuctb
