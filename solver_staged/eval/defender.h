// Defender move priorities of the staged solver, `gamval1`: the set-up of the
// work record, the two-eye gate, the eye-area table, the choice of the goal
// area and its case, the candidate set, and the four phases that write the
// priorities. Files: defender.cpp (set-up, gate), defender_areas.cpp (the
// call, the area table with the eye analyses), defender_case.cpp
// (table entries and merges, best area and case, candidate set),
// defender_phases.cpp (phases 0 to 2, dispatch), defender_phase3.cpp (phase 3).
#pragma once

#include "solver_staged/core/object.h"
#include "solver_staged/eval/defender_records.h"

namespace tsucr {

// Work sets of one gamval1 call that the stages share beside the record.
struct gamval1work_t {
    mask closed;           // attacker strings wholly outside, clear of the ladder strings
    mask blocked;          // enclosure reach, paired first-line liberties, liberties of lost strings
    mask pockets;          // attacker strings next to two or more pocket seeds
    mask overlap;          // trial eye areas that overlap earlier ones
    mask space_set;        // current slot areas that are eye spaces of the extended group
    mask space_areas;      // area-table areas outside the sure areas that are eye spaces somewhere
    int space_area_count;  // their number
};

// The default entry of the area table when no entry matches: always empty.
inline constexpr area_t kNoArea{};

// Defender move priorities of the current node (defender to move, node check
// done, the ply's priority row zeroed): the candidate mask of cur_ply, the
// scope word ply_aux[depth] and one priority per listed point.
void gamval1(environment& e);

// Set-up: listed points, scope word, outside mask, ladder and liberty masks,
// per-point tables (the eye analysis of the current position follows).
void gamval1_setup(environment& e, gamval1data_t& d, gamval1work_t& w);
// Two-eye gate: true when the current position shows two separate eyes and
// phase 0 has rated the node.
bool gamval1_gate(environment& e, gamval1data_t& d);
// Eye-area table over the current position and the kept candidates.
void gamval1_areas(environment& e, gamval1data_t& d, gamval1work_t& w);
// Drops the eye areas (slots) of tried candidates that another tried
// candidate with as many eyes and spaces makes strictly smaller and at least
// as good, and every empty slot; the current position's sure areas and its
// eye-space set stay. Lowers the candidates' counts with each slot dropped.
void gamval1_drop_dominated(environment& e, gamval1data_t& d, mask space_set);
// Best area and case: goal_area and case_code 1, 2, 3 or 8.
void gamval1_case(environment& e, gamval1data_t& d, gamval1work_t& w);
// Neighbourhood of the goal area and the final candidate mask.
void gamval1_cands(environment& e, gamval1data_t& d);
// The phase of the case code.
void gamval1_dispatch(environment& e, const gamval1data_t& d);

// Enters slot area `pts` of position `pos` into the table with its role (0
// graded eye, 1 eye space, 2 other): into the first entry that meets it and
// is a graded eye somewhere (eye slots), an eye space somewhere (slots below
// the space count) or any entry (`any_entry`, the other slots); else into a
// new entry. A full table takes it into the first entry that meets it and
// drops it when none does.
void gamval1_enter_area(gamval1data_t& d, mask pts, int role, bool any_entry, int pos);
// Neighbour sets of every entry, then merges touching entries of one role
// until no pair is left.
void gamval1_merge_areas(const environment& e, gamval1data_t& d);

// The phases: two eyes shown; case 1; case 2 with goal marks and at most one
// eye; cases 2, 3 and 8 otherwise.
void gamval1p0(environment& e, const gamval1data_t& d);
void gamval1p1(environment& e, const gamval1data_t& d);
void gamval1p2(environment& e, const gamval1data_t& d);
void gamval1p3(environment& e, const gamval1data_t& d);

// The sets phase 3 prepares before it rates (race point BP and rescue string
// RP region indexes or -1; PV the pre-value of each listed point).
struct gamval1p3sets_t {
    mask TA, GX2, GAL, GLS, PP, EP, LAJ, BIG, SEL;
    int BP, RP;
    int PV[64];
};
// Phase 3's first half alone: reshapes the candidate mask and returns the sets.
void gamval1p3_prepare(environment& e, const gamval1data_t& d, gamval1p3sets_t& out);

}  // namespace tsucr
