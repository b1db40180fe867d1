// Stage p: at an attacker node, whether the attacker's own stones that
// enclose the defender are safe. The goal strings (attacker strings that
// could be cut off or captured) are asked about with the colours exchanged:
// phase 0 whether the defender, moving first, can capture them; phase 1 the
// attacker's saving move; phase 2, at nodes read for the attacker's success,
// once more with the attacker to move and another mode word. Answers are
// kept in the GP table and steer the attacker's evaluation.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Builds the question; stage_state 1 (ask) or 2 (nothing to ask).
void tlpchk(environment& e);

// 0 call again (phase advanced), non-zero stop (question posed, or decided).
int tlpexe(environment& e);

}  // namespace tsucr
