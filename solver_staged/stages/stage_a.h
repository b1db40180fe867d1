// Stage a: small areas at the defender's edge of the fight (beside weak
// defender strings, first- and second-line stones, attacker first-line
// strings of few liberties) become records; every combination of records
// is cut out as a local question with a chosen defender target, possibly
// moved one line away from the edge.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Records stage a keeps: its combinations are all subsets of them, so the
// list is bounded to keep one step short (a record sorting after the last
// is dropped, otherwise the last one gives way).
inline constexpr int kStageAMax = 12;

// Builds the record list: stage_state 3 when there is something to ask, else 4.
void tlachk(environment& e);

// Tries the next combination: 0 call again (skipped, or the previous no-move
// answer registered), 1 stop (question posed with status 100, node settled
// from memory, combinations exhausted with status 101, or the stage gave up).
int tlaexe(environment& e);

// The target string of a question on area f: among the defender strings in
// f, scanned from the highest index down, the first with the strictly
// highest score (stones, plus its neighbours in `open`, plus 63 when it holds
// the life point, else less 1) that touches the open area inside f, has a
// stone off the first line and is not a first- or second-line string of an
// area with class-3 points. Its scanned region index, or -1.
int tlgsel(const environment& e, mask f, mask open);

// Inserts record r into the sorted list (before the first record of a higher
// class, or of the same class and a larger weight); bounded by kStageAMax.
void insert_stage_a(environment& e, const stage_a_rec& r);

// The depth test shared with stage c: whether a question whose outside
// (points outside it and outside the enclosure reach) holds o points is
// too deep in the line to be worth asking.
bool too_deep(const environment& e, int o);

}  // namespace tsucr
