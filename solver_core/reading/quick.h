// Readings of a trial position: its connections (completing the trial census),
// the shape code of one of its areas, and the attacker's quick test.
#pragma once

#include "solver_core/core/kernel.h"
#include "solver_core/core/tsuobj.h"
#include "solver_core/position/trial.h"

namespace tsucore {

// Connection reading of the trial position of a for the mover: cnn and
// cnn_cand of cand_eval[a].
template <class M>
void trial_connect(tsuobj<M>& e, int a);

// The whole trial census of the move at a on top of the stack: strings,
// record, connections. False, writing nothing, when a is no region point.
template <class M>
bool trial_census(tsuobj<M>& e, int a);

// Shape code of the area of flood f (getpa) in the trial position of a: the
// code the life test stored in the record of the area's lowest point (outer:
// an eye area, else an open-area part) when the area, its neighbours and the
// stones there are unchanged by the move, else a fresh lookup.
template <class M>
int trial_area_code(const tsuobj<M>& e, int a, const flood_t<M>& f, bool outer);

// Attacker's quick test of the move at a on top of the stack: trial census,
// enclosure of the attacker's marked group, target zone and small areas.
// 0 no verdict, 2 the move wins at once (the target has no eye space left),
// 4 the defender's previous move is answered by rule. The move stack and the
// node's census are left as they were.
template <class M>
int sichk(tsuobj<M>& e, int a);

}  // namespace tsucore

namespace tsuctl {
using tsucore::sichk;
using tsucore::trial_area_code;
using tsucore::trial_census;
using tsucore::trial_connect;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::sichk;
using tsucore::trial_area_code;
using tsucore::trial_census;
using tsucore::trial_connect;
}  // namespace tsuctb
