// Shape lookup of small enclosed areas: the shape code of an area (five 2-bit
// fields, see shape_tables.h) from one table read around a centre point whose
// 3x3 square covers the area, or from a few rules for areas no centre covers.
//
// The area is a flood listed by getpa: its set, its points and its outside
// neighbours. pfchk_at and cmepfchk_at look up an area of a given position
// (stones of both sides and the string map); pfchk and cmepfchk select the
// position by candidate.
#pragma once

#include "solver_core/core/kernel.h"
#include "solver_core/core/tsuobj.h"
#include "tsume/shape_tables.h"

namespace tsucore {

// The eye-shape tables both solvers read, and their readers.
using tsume::detbl0;
using tsume::detbl1;
using tsume::detbl2;
using tsume::detptr;
using tsume::kCentreAttacker;
using tsume::kCentreDefender;
using tsume::kCentreEmpty;
using tsume::kZoneInside;
using tsume::shape_code;
using tsume::table_code;

// Fields of a shape code, 2 bits each: who moves first in the area and how
// many liberties the enclosing group has outside it.
inline constexpr int kFieldAttTight = 0;  // attacker first, no outside liberty
inline constexpr int kFieldAttFree = 1;   // attacker first, five or more outside liberties
inline constexpr int kFieldDefTight = 2;  // defender first, no outside liberty
inline constexpr int kFieldDefFree = 3;   // defender first, five or more outside liberties
inline constexpr int kFieldAtt3 = 4;      // attacker first, exactly three outside liberties

// Values of a field.
inline constexpr int kShapeNone = 0;    // not even one eye, or no information
inline constexpr int kShapeLives = 1;   // never captured: two eyes or seki
inline constexpr int kShapeOneEye = 2;  // worth one eye
inline constexpr int kShapeKo = 3;      // lives only by winning a ko

// Whole codes the rules give.
inline constexpr int kCodeOneEye = 0x2aa;       // one eye in every field
inline constexpr int kCodeLives = 0x155;        // lives in every field
inline constexpr int kCodeEye = 0xaa;           // one eye in fields 0-3, field 4 empty
inline constexpr int kCodeEyeAttFirst = 0x00a;  // one eye with the attacker first, nothing with the defender first

// Field k of a shape code (code >= 0).
inline constexpr int shape_field(int code, int k) { return (code >> (2 * k)) & 3; }

// True when fields first..last of a shape code (code >= 0) all hold value v.
inline constexpr bool shape_fields(int code, int first, int last, int v) {
    for (int k = first; k <= last; ++k)
        if (shape_field(code, k) != v) return false;
    return true;
}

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

// The same for an area enclosed by the attacker.
template <class M>
int cmepfchk(const tsuobj<M>& e, int cand, const flood_t<M>& f);

}  // namespace tsucore

namespace tsuctl {
using tsucore::cmepfchk;
using tsucore::pfchk;
using tsume::detbl0;
using tsume::detbl1;
using tsume::detbl2;
using tsume::detptr;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::cmepfchk;
using tsucore::pfchk;
using tsume::detbl0;
using tsume::detbl1;
using tsume::detbl2;
using tsume::detptr;
}  // namespace tsuctb
