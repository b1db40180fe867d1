// Attacker-move analysis of the 64-bit core: for the position after an
// attacker candidate (or the current position) it classifies every string
// (weak, safe and alive attacker strings, capturable defender strings), grows
// the attacker's wall outward from its marked group in layers, finds the small
// areas the attacker encloses, floods what the target side can still reach,
// and returns the region points the attacker holds. The attacker and defender
// move priorities read its results.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Analysis of the position after the attacker's trial move at w (0..62, w in
// vald.tried) or of the current position (w = 63). Needs the node check's
// census, trial records and pre-check, and vald.eval_moves2 and atari_ko_strs
// set by the caller. Writes me_pts2, ob_pts3, ob_pts2, me_pts, ob_mask,
// me_best[0].points, [2], [4] and ob_pts of cand_eval[w] (for w = 63 first tgt_zone,
// cnn, cnn_cand and lib3 from the node), the per-move entries alive_att,
// alive_att_adj, lad_def_adj, layer_count_at, split_contact_at, area_pts_at,
// area_ext_at, the layer walk (layers, layer_count), the accumulating sets
// wall_diag_strs, weak_nbr_moves, area_join_moves and the mark sets; for
// w = 63 also layer1_stones, layer_stones, layer_def, layer_def_union,
// lad_reach, free_empty and open_points. Returns the region points the
// attacker holds after the move. An untried w reads nothing, writes nothing
// and holds nothing (0).
template <class M>
requires width<M>::is64 M obchk(tsuobj<M>& e, int w);

}  // namespace tsucore

namespace tsuctb {
using tsucore::obchk;
}  // namespace tsuctb
