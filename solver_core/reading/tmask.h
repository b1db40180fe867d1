// Target masks of the core solver: the region points that still matter for the
// fate of the target group at this node, the settled points that drop out of
// it, and the candidate moves that are pointless here.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Target area of the current node, after the census, the life test and the
// enclosure reading. 64-bit: vald.tmask / tmask_open are the areas of the
// attacker (T0) and the defender (T1), tmask_fixed / tmask_ext the points each
// lost. 32-bit: tmask the area, tmask_open its open part (first value in
// tmask_open0), tmask_fixed the removed points, tmask_ext enclosed seki points.
// Pointless moves are ORed into cur_ply.excluded. At depth 0 with pass_bonus
// the work stops early (64-bit: both areas empty). The points the marked wall
// re-admits must stay in the area; should a reduction remove one, the area as
// reduced stands and those points are dropped from the re-admitted set, with
// no stop of the search.
template <class M>
void tmskset(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctl {
using tsucore::tmskset;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::tmskset;
}  // namespace tsuctb
