// Defender move priorities of the 32-bit core (gamval1). One call per defender
// node, from the ordering's evaluation seam: the set-up works out where the
// defender's living area ends (from the attacker's reply hint, or obchk of the
// current position at the root), which strings a move saves from a ladder and
// how close each point is to the target, then runs the eye analysis of the
// current position; the route analysis asks whether the target group can join
// a group already alive; the eye census gathers the eye spaces the candidates'
// trials make into slots and fixes the eye case (case_code) and the candidate
// mask; one of three rule chains then gives every open candidate its priority:
// the two-eye chain, the life chain or the eye-shape chain.
//
// The work of one call lives in g1_work; the object keeps what the ordering
// and the next ply read (the priority row, cur_ply.cand_mask, ply_scope[depth],
// node.case_code) and the eye analysis's inputs and records (eyes).
//
// Files: gamval1.cpp the entry and the chain choice; gamval1_setup.cpp the
// set-up and the route analysis; gamval1_census.cpp the eye slots, the eye
// case and the candidate mask; gamval1_two_eye.cpp and gamval1_life.cpp the
// two-eye and the life chains; gamval1_shape.cpp the eye-shape chain.
#pragma once

#include <cstdint>

#include "solver_core/core/tsuobj.h"

namespace tsuctl {

// Eye cases of a defender node (node.case_code).
inline constexpr std::int32_t kCaseOneEye = 1;   // one eye space is at stake
inline constexpr std::int32_t kCaseTwoEyes = 2;  // the defender can make two eyes
inline constexpr std::int32_t kCaseNone = 8;     // no eye focus, or goal strings to save

// Bit of two_eye_moves and of the slot words that stands for the current
// position: the target's pseudo index, never a candidate.
inline constexpr int kG1Current = width<mask>::target_index;

// One eye space met in the trials of the candidates (or in the current
// position: kG1Current in a word).
struct eye_slot {
    mask sure = 0;     // candidates for which it is an eye that counts
    mask contact = 0;  // ... a listed eye whose border touches the extended target group
    mask loose = 0;    // ... any other listed eye
    mask points = 0;   // its points (union over the candidates)
    mask border = 0;   // outside orthogonal neighbours of points
    mask corners = 0;  // outside diagonal neighbours that are not orthogonal ones
};

// The work of one call, handed from stage to stage.
struct g1_work {
    static constexpr int W = width<mask>::W;
    // Set-up.
    std::int32_t list[W]{};  // the open list: tmask_open less excluded, ascending
    int n = 0;
    mask open = 0;
    mask wall_libs = 0;                 // the enclosure's liberties and firm attacker strings' edge liberties
    std::int32_t target_distance[W]{};  // closeness to the target string (0 off the flood)
    mask target_stones = 0;             // defender stones of the target groups of all trials
    mask cand_eye_union = 0;            // eye areas of the candidates' trials
    mask shared_eye_areas = 0;          // those shared by two candidates or on a defender eye point
    mask rich_points2 = 0;              // points whose defender stone gets more than three liberties
    // Routes.
    mask eye_focus = 0, focus_border = 0, focus_ring2 = 0;
    mask route_pts = 0;      // points between the target group and an alive group
    mask route_moves = 0;    // moves that make or keep such a route
    mask two_eye_moves = 0;  // candidates whose trial uses two eyes; kG1Current a two-eye situation
    mask saved_mask = 0;     // the candidate mask before the eye case
    // Census.
    mask examined = 0;  // candidates whose trial the eye analysis read
    eye_slot slots[W]{};
    int slot_count = 0;
    mask small_sure = 0;  // small sure eyes of the current position
    mask sure_eyes = 0, contact_eyes = 0, loose_eyes = 0;
    int sure_count = 0, contact_count = 0;
    int two = 0;                  // tried candidates whose trial uses two eyes
    mask line2_eyes = 0;          // eyes of the current position on the second line
    mask flagged = 0;             // candidates whose eye the case decision found
    mask found_eye = 0;           // the union of their eyes
    bool marked = false;          // an eye of the current position has a marked shape
    mask raw_focus = 0;           // the focus of the case decision before it grows
    mask goal_moves = 0;          // candidates that keep the most goal strings
    mask shape_moves = 0;         // eye-shape moves
    std::int32_t free_nbrs[W]{};  // per candidate: neighbours neither defender stones nor in enc_area
};

// Set-up and eye analysis of the current position: the open list, eye_outside
// (with ply_scope[depth]) from the reply hint at the previous move or, at the
// root, from obchk of the current position, eye_aux, wall_libs, ladder_clear,
// eye_inside, the distance table, the trial unions, rich_points; eye_info
// cleared, then mechk of the current position.
void gamval1_setup(environment& e, g1_work& w);

// Route analysis: clears case_code and cur_ply.cand_mask; the two-eye
// situation of the current position (two_eye_moves, eye_focus) or else the
// route points and moves between the target group and the alive groups;
// cand_mask from the route points.
void gamval1_routes(environment& e, g1_work& w);

// Eye census: the slots of the current position, the focus and the candidate
// mask, mechk of the qualifying candidates and their routes, the slots of the
// candidates, the shape test of the current position's eyes, the eye case
// (case_code), the grown focus, goal moves and eye-shape moves.
void gamval1_census(environment& e, g1_work& w);

// The chains: each writes cand_priority[depth] for every open candidate, at
// least 1 each.
void gamval1_two_eye(environment& e, g1_work& w);
void gamval1_life(environment& e, g1_work& w);
void gamval1_shape(environment& e, g1_work& w);

// One candidate's value in a chain (the chains' loops call these; tests read
// single values of records they set up). Values of the candidate alone: the
// life chain's last raise of the best candidate is not applied.
int two_eye_value(environment& e, const g1_work& w, int c);
int life_value(environment& e, const g1_work& w, int c);
// The eye-shape chain's value of c (its sets prepared first, as the chain's
// loop prepares them once); *start gets the value before the adjustments
// (-1 for a final value that has none).
int shape_value(environment& e, g1_work& w, int c, int* start = nullptr);

// The slot an eye of a candidate goes to: the first slot whose points meet
// pts (for an eye that counts other than the candidate's best, the first of
// those without a contact candidate); a new slot when none does; -1 when the
// table is full.
int eye_slot_for(g1_work& w, mask pts, bool counts);

// An eye of the current position has a marked shape: the shape code's second
// field (the attacker first, free outside) says one eye or a ko, or the
// lookup found no common centre for the attacker stones.
bool eye_shape_marked(int code, int flags);

// Which chain the eye census leads to.
enum class g1_chain { two_eye, life, shape };
g1_chain gamval1_choice(const environment& e, const g1_work& w);

// Defender move priorities of the node into cand_priority[depth] (open
// candidates only, each at least 1).
void gamval1(environment& e);

}  // namespace tsuctl
