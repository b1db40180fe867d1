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
#include "solver_core/position/census.h"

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

// What every stage of one call reads of the node: the object, the candidate
// list, the node analysis, the working block, the current position's trial
// record and its stones; neighbour masks are empty off the region.
struct g0_view {
    environment& e;
    const g0_list& list;
    const vald_t& v;
    tsucore::attack32_t& a;
    const candval_t& ce31;
    const mask att, def, emp;

    g0_view(environment& env, const g0_list& l)
        : e(env),
          list(l),
          v(env.node.vald),
          a(env.x32.att),
          ce31(env.node.cand_eval[width<mask>::current]),
          att(env.node.vald.stone[0]),
          def(env.node.vald.stone[1]),
          emp(env.node.vald.empty) {}

    const b_gamt* str(int q) const { return node_string(e, q); }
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
