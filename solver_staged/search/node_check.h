// The node check of the staged search: examines the current node once when
// the search arrives at it (census, pass and ko rules, repetition, life test,
// transposition probe, target area, the quick test of every candidate, the
// shape marks, pruning and the ladder facts).
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Node states (ply_record::node_state), from the view of the side to move.
inline constexpr int kNodeOpen = 1;              // the candidates are to be searched
inline constexpr int kNodeWon = 2;               // won; the winning move in move_seq[depth]
inline constexpr int kNodeLost = 3;              // lost (the GK table holds it)
inline constexpr int kNodeWonByRule = 4;         // won by a rule (life test, quick test, ko rule)
inline constexpr int kNodeLostByRule = 5;        // lost by a rule
inline constexpr int kNodeWonByRepetition = 6;   // won by a repetition, or left alone by the narrow search
inline constexpr int kNodeLostByRepetition = 7;  // lost by a repetition

// Examines the node at depth into cur_ply (node_state, excluded, chk_moves):
// returns -1, n*n or n*n + 2 and sets pending (0 node examined, 1 candidates
// taken over from a repeated ply, 4/14/20/23 a base or replay verdict, the
// status word when it is above 1).
int tsuchk(environment& e, int& pending);

}  // namespace tsucr
