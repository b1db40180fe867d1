// The ladder facts of an open node, read once after its quick tests: strings
// with at most two liberties that a ladder captures and the first moves that
// do it, defender cuts at the attacker's shared liberties that fail, candidate
// moves that run into a ladder of their own or rescue a captured string; the
// liberties of captured strings leave the connection sets.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Ladder pre-check of the open node at depth (census, life test and the quick
// tests done; cur_ply.excluded holds every illegal move of the side to move).
// Writes vald ladder_strings, ladder_strings2, ladder_rescued, the candidate
// records' ladder and bad-move sets, cur_ply excluded/chk_moves/ladder_strings.
// The move stack is as found on return.
void tsuchk_s(environment& e);

}  // namespace tsucr
