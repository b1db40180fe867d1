// Life-area check of an open node: does the defender already hold living
// space inside the node's life zone? Areas bounded only by defender strings
// the attacker cannot take at once are joined by their bounding strings and
// counted; the verdict goes to stage.lifearea_verdict, the life areas to
// stage.lifearea_masks[0].
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Records of one check: one per part of the life zone examined.
inline constexpr int kLifeAreaRecords = 64;

// Clears the stage block, then writes the verdict (0 to 4), the life areas
// and their standing stones. Plays and takes back attacker captures on the
// move stack; returns with the stack as found.
void ikiarchk(environment& e);

}  // namespace tsucr
