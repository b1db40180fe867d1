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
    mask evaluated = 0;    // candidates handed to obchk
    mask ko_ob = 0;        // ko points the current position's result holds
    mask cap_targets[W]{}; // attacker stones each move brings into danger
    mask ladder_ob_strs = 0, atari_wall_strs = 0;
    mask def_libs2 = 0;    // empty points one step beyond the defender's liberties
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
};

// The candidate c with its counts (after the per-candidate evaluation).
g0_cand g0_candidate(const environment& e, const g0_full& x, int c);

// Evaluation before ranking: obchk per candidate, cand_mask, reply rows,
// widened answers and bonus, capture targets, cover of the eye space, the
// race and the focus points.
void gamval0_prepare(environment& e, const g0_list& list, const g0_census& census, g0_full& x);

// The staged priorities of every listed candidate into cand_priority[depth].
void gamval0_rank(environment& e, const g0_list& list, g0_full& x);

// Capture branch (move takes new points), big-area branch and open-area
// branch with few liberties: the value V handed to the wall reading.
int g0_capture_branch(const environment& e, const g0_full& x, const g0_cand& k);
int g0_big_area_branch(const environment& e, const g0_full& x, const g0_cand& k);
int g0_open_area_branch(const environment& e, const g0_full& x, const g0_cand& k);

// Board class of a region point (line from the nearest edges), -1 outside.
int g0_pid(const environment& e, int p);

}  // namespace tsuctl
