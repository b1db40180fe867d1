// Full mode of the 32-bit attacker evaluation, shared by its three files:
// gamval0_full.cpp evaluates every candidate before ranking (obchk per move,
// the narrowed candidate mask, the reply rows, capture targets, eye-space
// cover, the race), gamval0_rank.cpp gives the staged priorities, and
// gamval0_branch.cpp holds the capture, big-area and open-area branches of
// the capture analysis. Legend: att, def, emp of the current position; for
// candidate c, B = {c}, S its string after the move, ce its trial record,
// ce31 that of the current position.
#pragma once

#include <cstdint>

#include "solver_core/eval32/gamval0.h"

namespace tsuctl {

// Node-local values of the full mode (one call of gamval0).
struct g0_full {
    static constexpr int W = width<mask>::W;
    mask evaluated = 0;     // candidates handed to obchk
    mask ko_ob = 0;         // ko points the current position's result holds
    mask cap_targets[W]{};  // attacker stones each move brings into danger
    mask ladder_ob_strs = 0, atari_wall_strs = 0;
    mask def_libs2 = 0;  // empty points one step beyond the defender's liberties
    mask bonus_pts2 = 0, bonus_adj[W]{};
    std::int32_t lib_after[W]{};  // empty neighbours of c after the move
    mask ob_unique = 0, edge_ob = 0;
    mask cover_enc = 0, single_cover = 0, cover_ob = 0, single_ob_cover = 0, multi_cover_parts = 0;
};

// One candidate as the rule chains read it.
struct g0_cand {
    int c = 0;
    mask B = 0;
    move_string S;
    const b_gamt* T = nullptr;  // trial record of the move, null when untried
    const candval_t* ce = nullptr;
    mask att_after = 0, def_after = 0, emp_after = 0;
    int n_new = 0, n_all = 0, lib_after = 0, ncap = 0, nT = 0, f = 0;
    mask cap = 0;
    // What the open-area rules of the capture branch chose: the row's base
    // and flag, and the base after the edge-result rule (-1: not reached).
    int row_base = -1, row_flag = 0, edge_base = -1;
};

// The value of one candidate after each stage (-1: the stage did not run).
struct g0_trace {
    int start = -1, capture = -1, wall = -1, race = -1, bonus = -1, gap = -1, answer = -1, ko = -1, final_value = -1;
};

// Outcome of the comparison of two moves aiming at the same capture targets:
// d preferred (flag), no decision (next), or c's counter raised (count).
enum class g0_pair { flag, next, count };

// The candidate c with its counts (after the per-candidate evaluation).
g0_cand g0_candidate(const environment& e, const g0_full& x, int c);

// Evaluation before ranking: obchk per candidate, cand_mask, reply rows,
// widened answers and bonus, capture targets, cover of the eye space, the
// race and the focus points.
void gamval0_prepare(environment& e, const g0_list& list, const g0_census& census, g0_full& x);

// The staged priorities of every listed candidate into cand_priority[depth];
// with trace, also the value after each stage (indexed by region index).
void gamval0_rank(environment& e, const g0_list& list, g0_full& x, g0_trace* trace = nullptr);

// The detailed comparison of the trial positions of c and d; adjT the
// neighbours of the attacker strings that meet c's capture targets.
g0_pair g0_compare(environment& e, g0_full& x, const g0_cand& k, int d, mask adjT);

// The wall reading's base of c: the level of the first matching wall row,
// before the fold into c's value.
int g0_wall_base(environment& e, g0_full& x, const g0_cand& k);

// Capture branch (move takes new points), big-area branch and open-area
// branch with few liberties: the value V handed to the wall reading.
int g0_capture_branch(const environment& e, const g0_full& x, g0_cand& k);
int g0_big_area_branch(const environment& e, const g0_full& x, const g0_cand& k);
int g0_open_area_branch(const environment& e, const g0_full& x, const g0_cand& k);

// Board class of a region point (line from the nearest edges), -1 outside.
int g0_pid(const environment& e, int p);

}  // namespace tsuctl
