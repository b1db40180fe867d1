// Eye analysis of the staged defender evaluation: for the current position or
// the position after a defender trial move, the defender's walls, the attacker
// strings it can capture, the points that join its strings, the enclosed eye
// spaces and their grades. Results go into the position's eye record and the
// slot fields of its candval_t record.
#pragma once

#include "solver_staged/core/object.h"
#include "solver_staged/eval/defender_records.h"

namespace tsucr {

// Eye analysis of position `cand`: 63 the current node's position, 0 to 62 the
// position after the defender's trial move there (its trial check must have
// run). Reads data.outside, data.open_libs and data.ladder_owner[cand]; a
// trial call also reads data.rec[kCurrent], so the call for kCurrent comes first. Writes
// data.rec[cand], bit cand of data.me_marks and the me_* fields of
// cand_eval[cand] (for 63 it first copies the node's sets into that record).
// Returns 0.
int mechk(environment& e, gamval1data_t& data, int cand);

}  // namespace tsucr
