// Capturing-race reading of the 64-bit core for the attacker evaluation: the
// areas where the target side's strings and attacker strings outside the wall
// race by liberties, the defender string and point of the race in the current
// position with the moves that matter for it, and per candidate whether the
// move opens, wins or cuts into such a race.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Race reading of the position after the attacker's trial move at w (w below
// W-1, in vald.tried) or of the current position (w = W-1). obchk(w) must have
// run for the same node (and move); reads the attacker evaluation's
// ob_result[w], ob_free, held_union, small_union and empty_by_nbrs. For w = W-1 writes race_count, race_str
// (-1 none), race_area, race_area_adj, race_area_span, race_free_area,
// race_moves and race_ko_moves; for a move it adds to race_hit_moves,
// race_hit_areas, race_win_moves, race_cut_moves and race_moves and may set
// cand_eval[w].btl_value. Returns race_moves after the call. An untried w
// reads and writes nothing and returns 0.
template <class M>
requires width<M>::is64 M btlchk(tsuobj<M>& e, int w);

}  // namespace tsucore

namespace tsuctb {
using tsucore::btlchk;
}  // namespace tsuctb
