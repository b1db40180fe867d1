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

// What the set-up finds for one call and the scoring paths read. Upper-case
// sets are the set-up's own; the rest are its results per region index or
// for the node. The full scoring's preparation adds to edge_run and rewrites
// zone_gain of the moves its zone pass finds.
template <class M>
struct gv0_sets {
    static constexpr int W = width<M>::W;
    M L = 0;                 // the candidates: tmask points below region_max outside cur_ply.excluded
    std::int32_t list[W]{};  // the same in increasing region index
    std::int32_t NC = 0;     // their number
    M zone = 0;              // the zone of the sub-problem answer (or the region less both walls)
    M ADJ_A = 0;             // neighbours of attacker strings with held stones outside the enclosure
    M ADJ_E = 0;             // neighbours of the other attacker strings inside the enclosure
    M LX = 0;                // shared liberties of small first-line strings the attacker need not fill
    M G = 0;                 // target points in the kind-5 enclosure the attacker's reach misses
    M EC = 0;                // first-line gaps of the parent node still open
    M L2N = 0;               // second-line neighbours of the walked gaps

    std::int32_t prev_index = 0;     // region index of the previous move, W-1 at the root or after a pass
    M cnn_cand_union = 0;            // connection candidates over the node and its tried moves
    std::int32_t vital_score[W]{};   // score of each point of the single open area
    std::int32_t vital_point = -1;   // best vital point of that area, -1 none
    M area_set[W]{};                 // areas of open_target in discovery order (area_count of them)
    M area_adj_at[W]{};              // their outside neighbours
    M area_ring_at[W]{};             // their outside diagonal neighbours
    std::int32_t area_size_at[W]{};  // their sizes
    M area_seeds = 0;                // lowest point of every area
    M areas_adj = 0;                 // union of the areas' outside neighbours
    M big_area = 0;                  // the largest area, extended by the defender strings in it
    M weak_adj = 0;                  // short-liberty defender strings next to weak attacker strings
    M ladder_libs = 0;               // liberties of defender strings touching attacker strings in the open area
    M cut_gaps = 0;                  // first-line gaps the candidates' walls leave
    M pair_nbrs = 0;                 // neighbouring pair points
    M cut_moves = 0;                 // cutting moves off the shared liberties
    M snap_moves = 0;                // ladder-lost moves that give a snapback
    M single_libs = 0;               // single shared liberties the attacker may fill
    M zone_moves = 0;                // moves whose target zone covers the gaps
    M zone_out = 0;                  // points outside those zones
    std::int32_t zone_gain[W]{};     // region size less the move's target zone
    M edge_run = 0;                  // moves that answer the parent's first-line gaps
    M cap_back = 0;                  // liberties to fill when the last lone corner stone is in atari
    std::int32_t diag_point = -1;    // first-line point diagonal to a wall group, -1 none
};

// What the full scoring's preparation finds for its levels.
template <class M>
struct gv0_prep {
    static constexpr int W = width<M>::W;
    M CL = 0;        // empty corner points and liberties of defender strings
    M LN = 0;        // defender ladder strings next to the held points
    M KOA = 0;       // attacker stones in atari next to an attacker ko point
    M analysed = 0;  // candidates whose position obchk analysed

    M zone_moves2 = 0;               // zone_moves plus the moves of the preparation's zone pass
    std::int32_t open_nbrs_at[W]{};  // per candidate: empty neighbours after the move outside the kind-5 area
    M safe_gain[W]{};                // attacker stones the move makes alive beyond the held points
    M unique_ob_moves = 0;           // moves whose held points no other tried move covers
    M wrap_moves = 0;                // moves whose enclosure wraps an open area
    M wrap_single = 0;               // the sole wrapping move of an area
    M cover_single = 0;              // the sole covering move of an area
    M shared_areas = 0;              // areas wrapped by two or more moves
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
// candidates; adds to s.edge_run and s.zone_gain and fills `p` for the levels.
template <class M>
requires width<M>::is64 void gamval0_prepare(tsuobj<M>& e, gv0_sets<M>& s, gv0_prep<M>& p);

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
