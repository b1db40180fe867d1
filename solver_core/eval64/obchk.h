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

// Fields of a shape code that the area verdicts of the attacker evaluation
// read (two bits each; see tsume/shapegen/shape_reader.h): both with plenty
// of outside liberties, field 1 with the attacker moving first, field 3 with
// the defender moving first. A field of 2 is one eye, 3 life by a ko only.
inline constexpr int kShapeAttFirst = 0x0c;        // field 1
inline constexpr int kShapeAttFirstOneEye = 0x08;  // field 1 = 2
inline constexpr int kShapeAttFirstKo = 0x0c;      // field 1 = 3
inline constexpr int kShapeDefFirst = 0xc0;        // field 3
inline constexpr int kShapeDefFirstOneEye = 0x80;  // field 3 = 2: one eye even when the defender starts
inline constexpr int kShapeDefFirstKo = 0xc0;      // field 3 = 3

// Analysis of the position after the attacker's trial move at w (w below
// W-1, in vald.tried) or of the current position (w = W-1). Needs the node
// check's census, trial records and pre-check, and vald.eval_moves2 and
// atari_ko_strs set by the caller. Writes of cand_eval[w] (for w = W-1 first
// tgt_zone, cnn, cnn_cand and lib3 from the node): me_pts2 the capturable
// defender strings, ob_pts3 those with two liberties at the node, ob_pts2 the
// wall stones, me_pts the weak attacker stones, ob_mask the wall's gaps,
// me_best[0] what the target side reaches (points, border, corners) and ob_pts
// that reach off the wall. Of the obchk block: the per-move entries
// alive_att, alive_att_adj, lad_def_adj, layer_count_at, split_contact_at,
// area_pts_at, area_ext_at, the layer walk (layers, layer_count), the
// accumulating sets wall_diag_strs, weak_nbr_moves, area_join_moves and
// att_marks_x; for w = W-1 also layer1_stones, layer_stones, layer_def_union,
// lad_reach, free_empty and open_points; for a move the area verdict
// (few_area_moves, closing_moves, one_eye_moves) and the marks (att_marks,
// weak_join_marks). Returns the region points the attacker holds after the
// move. An untried w reads nothing, writes nothing and holds nothing (0).
template <class M>
requires width<M>::is64 M obchk(tsuobj<M>& e, int w);

}  // namespace tsucore

namespace tsuctb {
using tsucore::obchk;
}  // namespace tsuctb
