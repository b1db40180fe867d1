// Defender move priorities of the 64-bit core (gamval1). One call scores every
// defender candidate of the node in five stages: the start-up (candidate list,
// the attacker's area inherited from its last move, candidate classes and
// order numbers, the eye analysis of the current position), the urgent-reply
// test, then either the urgent-reply levels or the eye-space analysis and its
// levels.
//
// The work of one call lives in its sets (g1_sets, g1_eye); the object keeps
// only what the ordering reads afterwards (x64.g1: the case and the two-eye
// moves) and the eye analysis's inputs and records (eyes).
//
// Files: gamval1.cpp the entry; gamval1_start.cpp the start-up and the
// urgent-reply test; gamval1_urgent.cpp the urgent-reply levels;
// gamval1_space.cpp the eye-space analysis; gamval1_levels.cpp its levels.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

// Bit of a candidate set that stands for the current position: the target's
// pseudo-string index, never a candidate (me_done, two_eye_moves, the sets of
// area_table).
inline constexpr int kCurrentPos = width<std::uint64_t>::target_index;

// Kinds of urgency the urgent-reply test hands to the urgent levels (KIND).
inline constexpr std::int32_t kUrgentPlain = 0;     // the eye-value count or the goal strings' liberties
inline constexpr std::int32_t kUrgentLifeArea = 1;  // a life area reaching the kind-5 wall
inline constexpr std::int32_t kUrgentWall = 2;      // the wall tests or the attacker's ladder strings on it

// One eye whoever moves first, with or without outside liberties (fields 0 to 3).
inline constexpr bool one_eye_shape(int code) { return code >= 0 && shape_fields(code, 0, 3, kShapeOneEye); }

// Flags of the shape probe's word (PROBE); the lookup's outcome class sits
// above them.
inline constexpr std::int32_t kProbeShape = 1 << 2;  // a living shape was accepted
inline constexpr int kProbeClassShift = 8;

// The work of one call of the evaluation, handed from stage to stage; the
// start-up clears it.
template <class M>
struct g1_sets {
    static constexpr int W = width<M>::W;
    // Start-up.
    std::int32_t list[W]{};        // the candidates L: tmask_open less excluded, ascending
    std::int32_t n = 0;            // their number
    M L = 0;                       // the same as a mask
    M DS = 0;                      // defender stones off the ladder strings, plus strings a ladder threatens
    std::int32_t cls[W]{};         // class of each candidate (1, 2, 3, 8, 9, 10 or 11; 0 off the list)
    std::int32_t cand_order[W]{};  // order number of each candidate, higher nearer the target
    M edge_links = 0;              // liberty points that join inner attacker strings
    M eye_seen = 0;                // eye areas of the candidates met so far
    M eye_twice = 0;               // those shared by candidates or on a defender eye point
    M me_done = 0;                 // candidates whose position mechk examined; kCurrentPos the current one
    // Urgent-reply test.
    M BA = 0;               // stones judged alive: the eye record's def_wall and vald.alive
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
    std::int32_t KIND = 0;  // kind of urgency (kUrgentPlain, kUrgentLifeArea, kUrgentWall)
    M goal_groups = 0;      // goal and target stones not judged alive
    M urgent_moves = 0;     // the urgent reply set
    // Eye-space analysis.
    M eye_space = 0;                    // the eye space the defender works in
    M eye_space_adj = 0;                // its outside neighbours
    M eye_space_ring = 0;               // its outside diagonal neighbours (extended)
    M link_moves = 0;                   // paths between the main areas and the target group
    M goal_moves = 0;                   // candidates keeping the most goal strings in their group
    M small_sure = 0;                   // small sure areas of the current position outside the group
    M edge_eye_moves = 0;               // second-line areas found by the eye-shape probe
    std::int32_t area_table_count = 0;  // entries of area_table in use
    g1_area<M> area_table[W]{};         // eye areas met in the positions of the candidates
};

// Sets of the eye-space analysis that its levels read.
template <class M>
struct g1_eye {
    M SA0 = 0;                              // last sure area of the current position
    M MA0 = 0;                              // its last main area
    M SURE = 0;                             // points of the sure entries of area_table
    M MAINP = 0;                            // points of the main entries
    M OTHERP = 0;                           // points of the other entries
    std::int32_t NSURE = 0;                 // number of sure entries
    std::int32_t NMAIN = 0;                 // number of main entries
    std::int32_t NTWO = 0;                  // candidates whose position keeps two sure areas
    std::int32_t PROBE = 0;                 // flag word of the shape probe (kProbeShape, outcome class)
    M FD = 0;                               // second flood of the eye-space region
    M CUTS = 0;                             // second-line joins beside the attacker's enclosure cuts, gate cuts
    M MK = 0;                               // candidates inside the eye space, away from the group, not linking to it
    std::int32_t free_nbrs[width<M>::W]{};  // variant 1 of the levels: free orthogonal neighbours per candidate
};

// Start-up at a defender node (row depth of cand_priority zeroed, the
// question fields of cur_ply set): clears s and fills its start-up sets (the
// list L, classes, cand_order, edge_links, eye_seen, eye_twice, me_done);
// sets the eye analysis's inputs eye_outside (with ply_scope[depth] from the
// attacker's last move; at the root from obchk of the current position, with
// eval_moves and eval_moves2), eye_aux, ladder_clear (and ladder_hits of the
// defender strings' records), eye_inside and rich_points; clears eye_info,
// then runs mechk of the current position; clears g1_case, two_eye_moves and
// the candidate mask.
template <class M>
requires width<M>::is64 void gamval1_start(tsuobj<M>& e, g1_sets<M>& s);

// Urgent-reply test, right after the start-up: sets g1_case to 1 and
// s.urgent_moves when the defender must answer at once (a capture or
// connection that saves a goal group or the marked group, or a life area to
// defend), s.goal_groups when the groups are short of eyes, and ORs
// s.urgent_moves into cur_ply.cand_mask. Fills the test's sets of s. Returns
// g1_case == 1.
template <class M>
requires width<M>::is64 bool gamval1_urgent(tsuobj<M>& e, g1_sets<M>& s);

// Urgent-reply levels (g1_case 1 from the test): completes urgent_moves, makes
// it the candidate mask and gives every candidate of L a priority of at least
// 1; sets g1_case back to 0.
template <class M>
requires width<M>::is64 void gamval1_urgent_levels(tsuobj<M>& e, g1_sets<M>& s);

// Eye-space analysis (no urgent reply): mechk of the candidates, the area
// table, the case (g1_case 1, 2 or 8) and two_eye_moves, the eye space and
// the candidate mask; fills the eye-space sets of s and the sets of x.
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
