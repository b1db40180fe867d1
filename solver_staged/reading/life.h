// Life test of the staged solver, the first tactical reading of a node: the
// string-pair census and connection points of both sides.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The pair census of both sides' strings (shared liberties, single shared
// liberties, touching points) and their connection points, into vald, record
// 63 and cur_ply; the census must be current.
void iki_pairs(environment& e);

}  // namespace tsucr
