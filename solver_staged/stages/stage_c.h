// Stage c: can the defender live in a larger area when some attacker strings
// inside or at the edge of the enclosure are given up? Every subset of a
// list of attacker strings leaves a reduced wall; each big enough open part
// behind it with enough defender stones becomes a question record (at most
// six per node), asked with the defender moving first.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Records made per node.
inline constexpr int kStageCRecords = 6;
// Strings whose subsets are tried: the list is cut after this many (the
// strings beyond always stay in the wall), so one step stays short.
inline constexpr int kStageCStrings = 12;

// Builds the records: stage_state 5 when there is something to ask, else 6.
void tlcchk(environment& e);

// Asks the next record: 0 call again, 1 stop (question posed with status
// 100, node settled from memory, or records exhausted with status 101).
int tlcexe(environment& e);

}  // namespace tsucr
