// Defender move priorities of the 64-bit core (gamval1). One call scores every
// defender candidate of the node in five stages: the start-up (candidate list,
// the attacker's area inherited from its last move, candidate classes and
// order numbers, the eye analysis of the current position), the urgent-reply
// test, then either the urgent-reply levels or the eye-space analysis and its
// levels.
//
// Files: gamval1_start.cpp the start-up and the urgent-reply test; the levels
// and the eye-space analysis live in files of their own.
//
// Names of the eye analysis's record and inputs (shared with the 32-bit build):
// me_recs[k] is eye_info[k], a me_record is an eyeinfo_t (field table in
// census.h); att_area is eye_outside, def_area eye_inside, att_inner eye_aux,
// tried3 rich_points and ladder_threats ladder_clear. The accessors below give
// them their evaluation names.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// The eye record of one position.
template <class M>
using me_record = eyeinfo_t<M>;

template <class M>
constexpr std::int32_t me_narea(const me_record<M>& r) {
    return r.eyes_final;
}
template <class M>
constexpr std::int32_t me_nmain(const me_record<M>& r) {
    return r.eyes_listed;
}
template <class M>
constexpr std::int32_t me_nsure(const me_record<M>& r) {
    return r.eyes_used;
}
template <class M>
constexpr std::int32_t me_rank1(const me_record<M>& r) {
    return r.nspaces;
}
template <class M>
constexpr std::int32_t me_rank2(const me_record<M>& r) {
    return r.eyes_found;
}
// Mask m[k] of the record (0 for k outside 0..37).
template <class M>
constexpr M me_m(const me_record<M>& r, int k) {
    return eyeinfo_mask(r, k);
}

// The evaluation's inputs of the eye analysis.
template <class M>
M& att_area(tsuobj<M>& e) {
    return e.eyes.eye_outside;
}
template <class M>
M& def_area(tsuobj<M>& e) {
    return e.eyes.eye_inside;
}
template <class M>
M& att_inner(tsuobj<M>& e) {
    return e.eyes.eye_aux;
}
template <class M>
M& tried3(tsuobj<M>& e) {
    return e.eyes.rich_points;
}
template <class M>
auto& ladder_threats(tsuobj<M>& e) {
    return e.eyes.ladder_clear;
}

// Sets one call of the evaluation hands from stage to stage.
template <class M>
struct g1_sets {
    // Start-up.
    std::int32_t list[width<M>::W]{};  // the candidates L: tmask_open less excluded, ascending
    std::int32_t n = 0;                // their number
    M L = 0;                           // the same as a mask
    M DS = 0;                          // defender stones off the ladder strings, plus strings a ladder threatens
    std::int32_t cls[width<M>::W]{};   // class of each candidate (1, 2, 3, 8, 9, 10 or 11; 0 off the list)
    // Urgent-reply test.
    M BA = 0;               // stones judged alive: eye record word 36 and vald.alive
    M BF = 0;               // neighbours of all defender strings
    M BE = 0;               // neighbours of the defender strings that meet BA
    M UR = 0;               // urgent set of the wall tests
    M EG = 0;               // ladder strings around the kind-5 wall
    M AW = 0;               // the attacker's wall
    M AWADJ = 0;            // its neighbours
    M ES = 0;               // gaps in the wall
    M EU = 0;               // seeds of the reach flood (EUX after the life-area scan)
    M SEED = 0;             // last tested string with its area, or the rest of the area
    bool K = true;          // the eye-value count found no need for an urgent reply
    std::int32_t KIND = 0;  // 0, 1 or 2
};

// Sets of the eye-space analysis that its levels read.
template <class M>
struct g1_eye {
    M SA0 = 0;               // last sure area of the current position
    M MA0 = 0;               // its last main area
    M SURE = 0;              // points of the sure entries of area_table
    M MAINP = 0;             // points of the main entries
    M OTHERP = 0;            // points of the other entries
    std::int32_t NSURE = 0;  // number of sure entries
    std::int32_t NMAIN = 0;  // number of main entries
    std::int32_t NTWO = 0;   // candidates whose position keeps two sure areas
    std::int32_t PROBE = 0;  // flag word of the shape probe; bit 2 a shape was accepted
    M FD = 0;                // second flood of the eye-space region
    M LR = 0;
    M CUTS = 0;
    M MK = 0;
};

// Start-up at a defender node (row depth of cand_priority zeroed, the
// question fields of cur_ply set): the list L, att_area and ply_scope[depth]
// from the attacker's last move (at the root from obchk of the current
// position, with eval_moves and eval_moves2), att_inner, edge_links,
// ladder_threats (and ladder_hits of the defender strings' records),
// def_area, classes and cand_order, eye_seen, eye_twice, tried3, me_done,
// me_recs (cleared, then mechk of the current position); clears the results
// of the later stages. Fills s.list, s.n, s.L, s.DS and s.cls.
template <class M>
requires width<M>::is64 void gamval1_start(tsuobj<M>& e, g1_sets<M>& s);

// Urgent-reply test, right after the start-up: sets g1_case to 1 and
// urgent_moves when the defender must answer at once (a capture or connection
// that saves a goal group or the marked group, or a life area to defend),
// goal_groups when the groups are short of eyes, and ORs urgent_moves into
// cur_ply.cand_mask. Fills the test's sets of s. Returns g1_case == 1.
template <class M>
requires width<M>::is64 bool gamval1_urgent(tsuobj<M>& e, g1_sets<M>& s);

// Urgent-reply levels (g1_case 1 from the test): completes urgent_moves, makes
// it the candidate mask and gives every candidate of L a priority of at least
// 1; sets g1_case back to 0.
template <class M>
requires width<M>::is64 void gamval1_urgent_levels(tsuobj<M>& e, g1_sets<M>& s);

// Eye-space analysis (no urgent reply): mechk of the candidates, the area
// table, the case (g1_case 1, 2 or 8), the eye space and the candidate mask.
template <class M>
requires width<M>::is64 void gamval1_eye_space(tsuobj<M>& e, g1_sets<M>& s, g1_eye<M>& x);

// Eye-space levels of the case the analysis fixed: a priority of at least 1
// for every candidate of L.
template <class M>
requires width<M>::is64 void gamval1_eye_levels(tsuobj<M>& e, const g1_sets<M>& s, g1_eye<M>& x);

// Defender move priorities of the node: start-up, urgent-reply test, then the
// urgent levels or the eye-space analysis and its levels.
template <class M>
requires width<M>::is64 void gamval1(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::gamval1;
}  // namespace tsuctb
