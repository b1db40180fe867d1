// The move evaluation's work area, `eval_work_t`: per-node scratch of one
// evaluation. The call that evaluates a node owns it (on its stack) and hands
// it down to the preparation, the outside checks and the race checks; nothing
// in it outlives the node's ordering.
#pragma once

#include <cstdint>

#include "solver_staged/core/limits.h"
#include "solver_staged/core/records.h"

namespace tsucr {

// The move evaluation's work area: the attacker evaluation clears and rebuilds
// it at every attacker node (the defender's root call clears it for its one
// outside check); the outside check and the race check read and add to it.
// Per-point rows are indexed by the trial point, [63] the current position.
struct eval_work_t {
    static constexpr int W = limits::W;
    // Inputs the attacker evaluation prepares before its outside checks.
    mask eval_links;             // enclosure links of the node and of every tried candidate
    mask empty_by_count[5];      // empty region points by their number of empty neighbours
    mask eval_ko_ataris;         // attacker strings in atari next to an attacker ko point
    mask eval_outside;           // outside mask of the current position
    mask eval_open;              // open area less the outside mask
    mask eval_open_closed;       // small or class-2 open parts without a link
    std::int32_t open_verdict;   // 0 no open part, 2 several, else the single part's verdict
    mask eval_outside_after[W];  // outside mask after each screened candidate
    // Outside check results.
    mask eval_zone[W];            // attacker strings that are not weak
    mask eval_zone_adj[W];        // their orthogonal neighbours
    std::int32_t eval_nout[W];    // empty neighbours of the point
    std::int32_t eval_counts[W];  // outside areas, raised or lowered by the result sets
    mask outside_set1[W];         // enclosed small areas
    mask outside_set2[W];         // their extensions (ORed)
    mask outside_set3[W];         // zone strings kept by a cut
    mask outside_list[W];         // outside areas of the last call
    std::int32_t outside_count;
    mask ladder_adj[W];      // neighbours of the defender strings the move's ladder decides
    mask eval_zone_ring;     // zone strings whose diagonal points meet the wall (one for all calls)
    mask eval_outer_stones;  // attacker stones of the third and further outside areas
    mask eval_outer_strs;    // the current position's outer strings
    mask eval_single_pts;    // single points of the current position
    mask outside_marks1;     // trial points with a pair of linked enclosed areas
    mask outside_marks2;     // enclosed points of the current position closed by their neighbours
    mask outside_pair_adj;   // neighbours of the linked enclosed areas of the current position
    mask eval_marks;         // candidates to be played late
    mask eval_aside;         // candidates set aside before rating
    mask eval_unique_out;    // trial points that change the open area alone
    mask eval_off_edge;      // trial points whose defender flood misses the first line
    mask eval_twin_hits;     // candidate marks of the outside check's closing stage
    mask eval_flag_pts;
    mask eval_corner_hits;
    mask eval_straight;  // attacker shared liberties between two straight stones
    // Further marks of the attacker evaluation.
    mask eval_esc_adj, eval_cut_cands;
    std::int32_t eval_bonus[W];
    mask eval_out_adj, eval_out_free_adj, eval_enc_adj, eval_trap_libs, eval_edge_libs, eval_fill_pts;
    std::int32_t eval_rule[W];  // the rule that fixed each candidate's base value (attacker evaluation)
    // Race check.
    mask btl_seen;                // liberties of the merged groups already examined
    std::int32_t btl_area_count;  // race areas of the current position
};

}  // namespace tsucr
