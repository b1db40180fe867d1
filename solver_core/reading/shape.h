// Shape lookup of small enclosed areas: the shape code of an area (five 2-bit
// fields, see shape_tables.h) from one table read around a centre point whose
// 3x3 square covers the area, or from a few rules for areas no centre covers.
//
// The area is a flood listed by getpa: its set, its points and its outside
// neighbours. pfchk_at and cmepfchk_at look up an area of a given position
// (stones of both sides and the string map); pfchk and cmepfchk select the
// position by candidate.
#pragma once

#include <type_traits>

#include "solver_core/core/kernel.h"
#include "solver_core/core/tsuobj.h"
#include "solver_core/reading/shape_tables.h"

namespace tsucore {

// Outcome classes of a defender-area lookup (its `flags`).
inline constexpr int kPfRefused = 1;     // attacker stones on the boundary, or no empty point
inline constexpr int kPfNoCentre = 2;    // no single centre covers the area
inline constexpr int kPfNoStoneBox = 4;  // with kPfNoCentre: the attacker stones have no common centre

// Shape code of the defender's area, the flood f (f.count points listed, f.set,
// outside neighbours f.adj), in the position with attacker stones stones[0],
// defender stones stones[1] and string map `map`; -1 no code. `flags` gets the
// outcome class. Reads the problem's sekiiki switch.
template <class M>
int pfchk_at(const tsuobj<M>& e, const M* stones, b_gamt<M>* const* map, const flood_t<M>& f, int& flags);

// Shape code of the area of flood f enclosed by the attacker (sides exchanged);
// no refusal, no sekiiki filter, no vital-point search.
template <class M>
int cmepfchk_at(const tsuobj<M>& e, const M* stones, const flood_t<M>& f);

// Shape code of the defender's area of flood f: in the trial position of
// candidate cand when cand is at most W-2 (its trial record must hold that
// move: -1 otherwise), else in the current position; -1 no code. `flags` gets
// the outcome class (0 when there is no position to judge).
template <class M>
int pfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f, int& flags);

// The same when the outcome class is not wanted.
template <class M>
int pfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f) {
    int flags = 0;
    return pfchk(e, cand, f, flags);
}

// The same for an area enclosed by the attacker; the last argument is not read.
template <class M>
int cmepfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f, std::type_identity_t<M> ignored);

}  // namespace tsucore

namespace tsuctl {
using tsucore::cmepfchk;
using tsucore::pfchk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::cmepfchk;
using tsucore::pfchk;
}  // namespace tsuctb
