// Shape rules that narrow an open node's candidates without searching: marks
// of one tried candidate while its move is on the board, ko marks next to the
// strings the candidates captured, and the pruning passes that compare the
// candidates' trial zones. They only add to cur_ply.excluded and chk_moves,
// vald gap_pair, node_excl and pruned, and rewrite vald esc_pts.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Shape marks of candidate i, just played and quick-tested (trial row i and
// cand_eval[i] filled). captures: the node's capture set, gains the stones a
// non-ko capture took.
void shape_marks(environment& e, int i, mask& captures);

// After the candidate loop: a ko point of the side to move next to a captured
// string whose trial position qualifies becomes the only marked move. Only
// candidates in vald.quick_tested (trial records of this node) are read.
void capture_ko_marks(environment& e, mask captures);

// Pruning of an open node after the candidate loop: one pass with the
// defender to move, two with the attacker to move below the problem's root
// (the root lists every winning first move). A candidate outside
// vald.quick_tested has no trial records here and is never pruned by them.
void prune_candidates(environment& e);

}  // namespace tsucr
