// Problem loading of the core solver: a tsume_pa record becomes a ready search.
// The problem's stones go onto the string board, the region points get their
// indexes (pseudo indexes for the target and the marked strings), and the
// per-region tables, masks, start records, memo tables and root ply are built.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Loads problem pa into e. Returns &e.tsume_rs: status -1 ready, 1 (point codes
// this build does not accept) or 8 (refused: null record or point codes, bad
// board side, a stone that cannot be placed or captures, no marked string,
// empty target, region too large, too many escape descriptors, a goal point of
// the wrong colour). Memo blocks of an earlier problem are freed in every case.
template <class M>
::tsume_rs* tsumei(tsuobj<M>& e, const ::tsume_pa* pa);

}  // namespace tsucore

namespace tsuctl {
using tsucore::tsumei;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::tsumei;
}  // namespace tsuctb
