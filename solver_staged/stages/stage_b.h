// Stage b: the defender's first questions, about the empty areas next to its
// living string (can it win inside one area, is an area a sure eye, does an
// area need its move, and the same for pairs of areas). The check builds the
// area list; tlbtrans applies an answer, from the host or from the GM table.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Question kinds of stage b (the stage cursor); -1 ends the stage.
enum stage_b_kind : int {
    kBWinIn = 0,      // can the defender win by a move in area i
    kBDestroy = 1,    // can the attacker, first, destroy area i (answer inverted)
    kBNeedsMove = 2,  // does area i need a defender move
    kBPairWin = 4,    // can the defender win in the pair i, j
    kBAfterMove = 5,  // area j has its move; can the defender win area i as well
    kBAfterEye = 6,   // area j is a sure eye; can the defender win area i
};

// Area codes of a stage-b record.
enum stage_b_code : int {
    kBOrdinary = 0,
    kBSureEye = 1,  // sure eye (set by the check for a small outside eye, or by an answer)
    kBNeedsIt = 2,  // needs a defender move (answer set)
    kBSmall = 3,    // single small area
    kBSplit = 5,    // several parts, or none, meeting the outside eyes
};

// Builds the area list of the defender node: stage_state 1 when there is
// something to ask, else 2.
void tlbchk(environment& e);

// Walks the question kinds: 0 call again, non-zero stop (a question posed
// with status 100 and stage_state 1, the node settled from memory, or the
// stage ended with stage_state 2).
int tlbexe(environment& e);

// Applies answer a (region index, 63 pass, -1 no move, other negative a
// failure) of question `kind`; the region index that became the node's move
// (move entry set, node state 2), or -1.
int tlbtrans(environment& e, int kind, int a);

}  // namespace tsucr
