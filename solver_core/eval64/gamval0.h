// Attacker move priorities of the 64-bit core (gamval0). One call scores every
// attacker candidate of the node: the set-up analyses the current position
// (obchk of the node, the open areas of the target zone, the shape, liberty,
// gap and edge passes) and chooses a scoring path; the simple scoring or the
// full scoring (its preparation, then its levels) writes the priority row.
//
// Files: gamval0.cpp the set-up, gamval0_entry.cpp the entry and the dispatch,
// gamval0_score.cpp the simple scoring and the full scoring's preparation,
// gamval0_levels.cpp the full scoring's levels.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Sets of the set-up that live for one call and that the scoring paths read.
template <class M>
struct gv0_sets {
    M L = 0;                           // the candidates: tmask points 0..60 outside cur_ply.excluded
    std::int32_t list[width<M>::W]{};  // the same in increasing region index
    std::int32_t NC = 0;               // their number
    M zone = 0;                        // the zone of the sub-problem answer (or the region less both walls)
    M ADJ_A = 0;                       // neighbours of attacker strings with held stones outside the enclosure
    M ADJ_E = 0;                       // neighbours of the other attacker strings inside the enclosure
    M LX = 0;                          // shared liberties of small first-line strings the attacker need not fill
    M G = 0;                           // target points in the kind-5 enclosure the attacker's reach misses
    M EC = 0;                          // first-line gaps of the parent node still open
    M L2N = 0;                         // second-line neighbours of the walked gaps
};

// Values of the full scoring's preparation that its levels read.
template <class M>
struct gv0_prep {
    M CL = 0;        // empty corner points and liberties of defender strings
    M LN = 0;        // defender ladder strings next to the held points
    M KOA = 0;       // attacker stones in atari next to a defender ko point
    M analysed = 0;  // candidates whose position obchk analysed
};

// Set-up of the attacker evaluation at the current node (attacker to move,
// row d of cand_priority zeroed by the caller): fills the evaluation's working
// members, vald.eval_moves and eval_moves2, ob_result_cur, ob_result[W-1], the
// rows d of ob_by_move and scope_by_move with the current position's values,
// cur_ply.cand_mask = region_mask, race_str = -1, and `s`. Returns true when
// the full scoring is to run, false for the simple scoring.
template <class M>
requires width<M>::is64 bool gamval0_setup(tsuobj<M>& e, gv0_sets<M>& s);

// Simple scoring: a priority of at least 0x30 for every candidate of s.L and
// its entry of ob_by_move[d]. Ends the evaluation.
template <class M>
requires width<M>::is64 void gamval0_simple(tsuobj<M>& e, const gv0_sets<M>& s);

// Full scoring, preparation: obchk and btlchk of the candidates, the safe
// sets and gains, ob_by_move[d] and scope_by_move[d] of the analysed
// candidates; fills `p` for the levels.
template <class M>
requires width<M>::is64 void gamval0_prepare(tsuobj<M>& e, const gv0_sets<M>& s, gv0_prep<M>& p);

// Full scoring, levels: the priority of every candidate of s.L (at least 1)
// and the candidates the levels drop from cur_ply.cand_mask. Ends the
// evaluation.
template <class M>
requires width<M>::is64 void gamval0_levels(tsuobj<M>& e, const gv0_sets<M>& s, const gv0_prep<M>& p);

// Attacker move priorities of the node: the set-up, then one scoring path.
template <class M>
requires width<M>::is64 void gamval0(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::gamval0;
}  // namespace tsuctb
