// Trial checks of the staged node check: after the side to move plays one
// candidate on the move stack, a quick reading of the trial position. Both
// build the position's own string records (block a of trial_gamt, row a of
// trial_map) and fill candidate record a for the move evaluation; neither
// takes the move back.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The string on index i in the trial position of candidate a; null for no
// stone there, an index out of 0..63 or a row the trial checks did not fill.
const b_gamt* trial_string(const environment& e, int a, int i);

// The ko value of candidate a's trial position for its GK key in pass mode:
// k (a itself after a ko capture, else ko_point2) when k is no point, or when
// the string on k is one stone whose single liberty is a ko point of the side
// that moved; 63 otherwise, and for a k with no string in the trial position.
int trial_ko_value(const environment& e, int a, int ko_point2);

// Attacker trial of the attacker's stone just played on a (census, life test
// and target fields of the node complete). seed: the defender's latest move
// (0..62) or 63; move: that move's record. 2 the candidate wins, 1 drop the
// candidate, 4 the node is settled, -1 no defender side left to read (the
// node check counts it as 4), 0 nothing settled.
int sichk(environment& e, int a, int seed, const b_gamt* move);

// Eye units of the parts of part in the trial position of a: 2 when they
// hold fewer than two, else 0. Parts meeting links count two units.
int sichk_ss(environment& e, int a, mask part, mask links);

// Defender trial of the defender's stone just played on a: 2 the group
// escapes or lives, 1 at most one small or one-eye area left, 0 otherwise.
int lichk(environment& e, int a);

}  // namespace tsucr
