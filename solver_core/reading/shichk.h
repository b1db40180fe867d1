// The solver's own ladder reader: reads on the move stack whether a string with
// at most two liberties is caught by a chase of ataris, and with which first moves.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Option bits of the ladder reading.
inline constexpr int kShiKoAgainstChaser = 1;  // ko rule against the chaser, eye test, depth-1 extras
inline constexpr int kShiAllWins = 2;          // collect every winning first move

// Chaser's first moves that capture the string on region index p (owner `side`,
// the chaser is side ^ 1 and moves first) in a ladder; 0 when none does or the
// string does not qualify (other side, marked, three or more liberties). opt
// kShiKoAgainstChaser: the ko rule works against the chaser, with the
// two-liberty eye test and the depth-1 extras; kShiAllWins: collect every
// winning first move. A full candidate workspace, depth or move stack ends the
// reading as "not captured". An internal inconsistency (a kShi fault) is
// recorded after the move stack is restored. The move stack is as found on
// return; shidep, shiend and shicand are overwritten. Once a problem is loaded,
// an answer is kept in the ladder memo and a repeated question is not read again.
template <class M>
M b_shichk(tsuobj<M>& e, int p, int side, int opt);

}  // namespace tsucore

namespace tsuctl {
using tsucore::b_shichk;
using tsucore::kShiAllWins;
using tsucore::kShiKoAgainstChaser;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::b_shichk;
using tsucore::kShiAllWins;
using tsucore::kShiKoAgainstChaser;
}  // namespace tsuctb
