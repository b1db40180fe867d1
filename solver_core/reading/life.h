// Life test of the core solver: relations between the strings of each side,
// connection points, the target group, the enclosure of the marked groups, the
// eye count of the target group and the open area around it.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Completes the node record after the census: pair relations of the strings
// of each side, connection points and candidates (cnn, cnn_cand), the target
// group, the alive blocks (32-bit), the enclosure of the marked group(s) with
// open_area and the snapshots, and (64-bit) the points no wall bounds. Always 0.
template <class M>
int iki(tsuobj<M>& e);

// Eye count of the target group, shape codes and small areas of the open area,
// exclusions of hopeless moves into small eyes, and the settled and dead tests:
// 0 the node stays open, 2 the side to move has already won, 1 it has lost. At
// depth 0 the settled result is returned only after the open area was read.
template <class M>
int iki_s(tsuobj<M>& e);

// 32-bit build: defender blocks that make two eyes on their own, into
// cand_eval[k].alive_def and alive_def_adj. k = 31 the current position (every
// defender string), k = 0..29 the position after the defender's trial move at k
// (strings holding a goal stone, or meeting a block already alive). Any other k
// does nothing. Built for the 32-bit width only.
template <class M>
void icbchk(tsuobj<M>& e, int k);

}  // namespace tsucore

namespace tsuctl {
using tsucore::icbchk;
using tsucore::iki;
using tsucore::iki_s;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::iki;
using tsucore::iki_s;
}  // namespace tsuctb
