// Eye-shape lookup of the staged solver: the shape code of one small area of
// the current position or of a trial position, judged as eye space of one
// side. An area inside the 3x3 box of a centre point is read from the shape
// tables (the core's, which hold the same values); areas of one or two
// points, areas of opponent stones only, and areas without a common centre
// are judged by fixed rules. A shape code is five 2-bit fields (field k in
// bits 2k and 2k+1), -1 no verdict.
#pragma once

#include <cstdint>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"

namespace tsucr {

// Fixed codes of the rules.
inline constexpr int kShapeAllTwo = 0x2aa;    // every field 2
inline constexpr int kShapeAllOne = 0x155;    // every field 1
inline constexpr int kShapeLowTwo = 0x0aa;    // fields 0 to 3 hold 2
inline constexpr int kShapeFirstTwo = 0x00a;  // fields 0 and 1 hold 2

// Shape code of the area of flood f (f.set, its f.count points listed in
// f.points, each once; f.adj its outside orthogonal neighbours) as eye space
// of side 1 (flag 1: own stones side 1's, filtered by the problem's sekiiki
// switch) or side 0 (flag 0: own stones side 0's with the pseudo-string), in
// the position after the trial move at cand (0..62; its trial records must
// hold that move, -1 otherwise) or in the current position (cand 63 or above).
// Reads the board's zones, the region, the switch, the stack and the node.
int pfchk(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
          const node_t& node, int flag, int cand, const flood_t& f);

}  // namespace tsucr
