// Records of the defender's move evaluation: the eye record that the eye
// analysis `mechk` writes per examined position, one entry of the eye-area
// table, and `gamval1data_t`, the work record of one `gamval1` call (on the
// caller's stack, zeroed on entry, read-only for the phase).
//
// Positions are region indexes of defender candidates, 63 the current
// position; masks are region masks (bit 63 never a board point here).
#pragma once

#include <cstdint>
#include <type_traits>

#include "solver_staged/core/limits.h"

namespace tsucr {

// Eye record of one examined position: five counts, then the point sets the
// eye analysis leaves for the evaluation's phases.
struct eye_rec {
    std::int32_t area_count;    // eye areas of the closing listing, 0 to 2
    std::int32_t space_count2;  // space_count capped at 2
    std::int32_t eye_count2;    // eye_count, capped at 2 when space_count is 3 or more
    std::int32_t space_count;   // eye spaces counted by the grading
    std::int32_t eye_count;     // eye spaces graded as sure eyes
    mask tgroup;                // target group
    mask def_strings;           // wall strings of the defender
    mask group_ext;             // extended target group
    mask group_adj;             // its orthogonal neighbours
    mask group_strong;          // target group and the strong strings joined to it
    mask att_done;              // settled attacker strings, less the ladder-captured ones
    mask split_pts;             // split points
    mask cut_eyes;              // empty split points of the final eye set that stay cutting points
    mask eye_space;             // free set, plus the eye set when it leaves the free set
    mask eye_core;              // eye set after merging, plus a small false space found late
    mask eye_all;               // final eye set
    mask eye_areas;             // union of the spaces graded as sure eyes
    mask walls0;                // point classes 0 to 4, and 5 (next to the opponent)
    mask walls1;
    mask walls2;
    mask walls3;
    mask walls4;
    mask walls_opp;
    mask false_pts;      // walled points judged false eyes
    mask half_pts;       // walled points judged half eyes, with the false ones
    mask eye_libs;       // walled liberties of two-liberty wall strings whose other liberty breathes
    mask link_pts;       // points that join wall strings across an eye point
    mask diag_pts;       // diagonal partners of wall passages
    mask boundary;       // accepted boundary of the enclosed space (after the merge pass)
    mask boundary_cut;   // accepted boundary points that are cut marks
    mask weak_boundary;  // boundary points marked weak
    mask cut_pts;        // eye-set points that cut the enclosure
    mask absorbed;       // defender strings taken into an eye space
    mask outer_def;      // defender strings not touching the eye set
    mask non_eyes;       // points graded as no eye or needing a move
    mask second_libs;    // second liberties of two-liberty defender strings
    mask settled;        // points settled by the connection and secure-point tests
    mask secure_pts;     // connection points, secure interior points, nearly dead attacker strings
    mask tmask_open;     // copy of vald.tmask_open
    mask closed_pts;     // grown outside set plus everything outside the live zone
    mask live_zone;      // zone reachable from the life point, with its empty border
};

// One entry of the eye-area table (positions: bit p candidate p, bit 63 the
// current position).
struct area_t {
    mask eye_pos;    // positions in which the area is a graded eye
    mask space_pos;  // positions in which it is an eye space of the extended group
    mask other_pos;  // positions in which it is listed in any other way
    mask pts;        // the area (union of the slot areas merged into the entry)
    mask adj;        // orthogonal neighbours of pts outside it
    mask diag;       // diagonal neighbours of pts in neither pts nor adj
};

// Work record of one defender evaluation.
struct gamval1data_t {
    std::int32_t count;            // listed points
    std::int32_t points[64];       // tmask_open less the ply's excluded points, ascending
    std::int32_t case_code;        // 0 after the phase-0 gate; then 1, 2, 3 or 8
    std::int32_t area_total;       // entries in use in areas
    std::int32_t eye_area_count;   // separate eye areas seen in the trial positions
    std::int32_t multi_eye_count;  // candidates that joined goal_marks with two or more eyes
    std::int32_t sure_area_count;  // area-table entries that are a graded eye somewhere
    area_t areas[64];              // the eye-area table
    eye_rec rec[64];               // eye record per candidate, [63] the current position
    mask examined;                 // positions whose rec entry mechk filled
    mask goal_area;                // the area the defender works on
    mask goal_adj;                 // its orthogonal neighbourhood, with the strings met there
    mask goal_diag;                // its diagonal neighbourhood, with the strings met there
    mask goal_extra;               // further points to rate
    mask goal_marks;               // bit 63: the current position is the chosen situation; multi-eye candidates
    mask goal_links;               // phase 0: ladder points and liberties joining the two best areas
    mask me_marks;                 // positions whose extended group holds an escaping defender stone
    mask edge_block;               // points next to open edges struck from the candidates
    mask ladder_owner[64];         // per point: the defender strings whose ladder the move there decides
    mask eye_union;                // outside eyes and every listed candidate's eye_areas2
    mask outside;                  // points outside the defender's living space
    mask inside_free;              // region points neither outside nor defender stones
    mask open_libs;                // points where the defender has ample liberties
    std::int32_t closeness[64];    // rank in the flood from the life-point string (larger = nearer)
    std::int32_t free_nbrs[64];    // orthogonal neighbours neither defender stones nor enclosure area
    mask weak_cands;               // candidates whose best area is poor
    mask ladder_def;               // defender strings with ladder hits that are nearly lost
    mask second_area;              // the other slot of the best candidate
    mask sure_areas;               // area-table areas with a non-empty eye_pos
    mask cur_sure;                 // graded eye areas of the current position
    mask area_cands;               // candidates the best-area scan marks as forming an area
    mask shape_cands;              // candidates that pass the size test of the best-area scan
    mask ko_links;                 // defender ko points that link a string to the goal area
    mask capture_cands;            // quick-tested candidates whose trial move captures
    mask def_free;                 // defender stones off the ladder strings, plus strings with ladder hits
    mask open_zones;               // region parts free of safe attacker stones, off the enclosure area
    mask open_zone_adj;            // empty points next to attacker strings that touch open_zones
    mask safe_zone;                // open_zones with their surroundings
};

static_assert(std::is_trivial_v<eye_rec> && std::is_trivial_v<area_t> && std::is_trivial_v<gamval1data_t>);

}  // namespace tsucr
