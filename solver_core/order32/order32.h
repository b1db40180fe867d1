// Candidate ordering of the 32-bit core. Once per open node, after the node
// check: a ladder pre-check over the node's strings and candidate moves (which
// strings a ladder catches, which moves lose their own stone or save a string,
// which cutting points are no real cuts), the move priorities of the side to
// move, the fixed terms (pass, root focus, forced and settled moves, ko
// retakes) and the sort into the ply's candidate list.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsuctl {

// Move priorities of the side to move into cand_priority[depth], entries 0 to
// the target's index.
using order_eval = void (*)(environment& e);

// The attacker's and the defender's evaluations the ordering calls; process-wide,
// null until they are built in.
struct order_evals {
    order_eval attacker;
    order_eval defender;
};
order_evals& order_evaluations();

// Flat evaluation: priority 1 for every region point not excluded; the scope of
// the ply is the whole region; with the defender to move the case code is 0.
void flat_priorities_eval(environment& e);

// The evaluation of the side to move: the built-in evaluation of that side, or
// the flat one when there is none or e.flat_priorities is set.
void order_priorities(environment& e);

// The ordering of the node at e.depth: ladder pre-check into vald, the cand_eval
// records, cur_ply.excluded, ladder_dead[depth+1] (not past the last ply) and
// lib2_history[depth]; priorities into cand_priority[depth]; the listed
// candidates (region points and the pass, never the target's pseudo index) in
// descending priority, ties by index, into cand_list[depth], ended by list_end.
// Every listed priority is at least 1. The move stack is left as found.
void tsuchk_s(environment& e);

}  // namespace tsuctl
