// Attacker move priorities of the 32-bit core (gamval0). One call per
// attacker node, from the ordering's evaluation seam: the entry empties the
// working block (x32.att), the node census derives the node-wide masks (with
// obchk of the current position), and the mode choice gives every candidate
// its priority: the short mode when the defender has no eye space, else the
// full mode.
//
// Files: gamval0.cpp the entry, the trial strings and the mode choice,
// gamval0_census.cpp the node census, gamval0_short.cpp the short mode,
// gamval0_full.cpp, gamval0_rank.cpp and gamval0_branch.cpp the full mode.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsuctl {

// The string of the attacker stone at c: the trial record when c was tried at
// this node, else built from the current position (the stone joined to its
// attacker neighbours, the defender strings whose last liberty is c taken).
struct move_string {
    mask string = 0, adjacent = 0, ring2 = 0, libs = 0, captured = 0;
    int nlib = 0, nstone = 0;
};
move_string attacker_string_at(const environment& e, int c);

// The node's candidates: the points of vald.tmask outside cur_ply.excluded.
struct g0_list {
    mask set = 0;
    std::int32_t at[width<mask>::W]{};  // ascending region index
    int n = 0;
};

// Entry of a call: the working block emptied, the previous move set, the
// node's candidate list built.
g0_list gamval0_start(environment& e);

// What the census leaves to the full mode besides the working block: the
// second-line points next to the previous move's gap points, and the seed
// set of the bonus table.
struct g0_census {
    mask answer_line2 = 0;
    mask bonus_seeds = 0;
};

// Node census: fills the working block from the node analysis, calls obchk of
// the current position, writes the node's reply rows (ob_by_move,
// scope_by_move) and sets cur_ply.cand_mask to the region.
g0_census gamval0_census(environment& e, const g0_list& list);

// Short mode (no eye space): the priority of every listed candidate and its
// reply row.
void gamval0_short(environment& e, const g0_list& list);

// Attacker move priorities of the node into cand_priority[depth] (listed
// candidates only, each at least 1).
void gamval0(environment& e);

}  // namespace tsuctl
