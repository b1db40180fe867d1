// Node records of the staged solver: the ply record (one per ply of the line
// and the working cur_ply), the node analysis record `vald_t` (one, for the
// current node) and the per-candidate evaluation record `candval_t` (record a
// the position after the trial move at a, record 63 the current position).
// The move record is region/position.h's b_gamt at 64 bits, with index 63 the
// pass and the marked pseudo-string.
//
// Masks are region masks; a pair [2] is indexed by side (0 attacker, 1
// defender); index fields hold region indexes, 63 none or the pass.
#pragma once

#include <cstdint>
#include <type_traits>

#include "region/position.h"
#include "solver_staged/core/limits.h"
#include "solver_staged/core/tables.h"

namespace tsucr {

using b_gamt = region::b_gamt<mask>;
using region::position_view;
using region::string_on;

// Ply record: what the search keeps about one node of the current line.
struct ply_record {
    gksave* gk_node;               // GK node of the position (probe result, or registered on backtrack)
    std::int32_t node_state;       // node state 1 to 7
    std::int32_t stage_state;      // progress of the stage pipeline
    std::uint8_t gk_kind;          // kind byte of the node's GK slots (0x20 pass mode, 0x40 attacker to move)
    std::int32_t pass_count;       // signed pass count of the line
    std::int32_t win_point;        // move found winning at this ply
    std::int32_t ko_point2;        // ko point inherited for the side to move
    std::int32_t ko_point;         // ko point of the last move's side
    mask pos_stones[2];            // stones of each side (GK keys)
    mask kos[2];                   // copies of vald.kos_def and vald.kos_att
    std::int32_t flags;            // node flag word
    std::int32_t repeat_ply;       // earlier ply with the same position, -1 none
    std::int32_t goal_side;        // side whose success the node is read for
    mask excluded;                 // points that are no candidates at this ply (bit 63 the pass)
    mask cand_mask;                // points the evaluation leaves as candidates
    mask stage_a_mask;             // stage a's point set of the node
    mask ladder_strings;           // copy of vald.ladder_strings
    mask repeat_moves;             // moves that would recreate an earlier position of the line
    std::int32_t life_point;       // point the life test chose, -1 none
    std::int32_t life_seed;        // the defender's latest move, 63 none
    std::int32_t life_area_count;  // areas the life test examined
    mask move_area;                // area flooded around the seed before the life test (GK keys)
    mask life_zone;                // life zone of the node
    mask life_areas;               // union of the areas the life test examined
    mask wall_reach;               // grown marked group plus enclosure reach
    mask enc_wall;                 // copy of vald.enc_wall
    mask chk_moves;                // candidates the node check marked
    mask shared_libs_tm;           // vald.shared_libs of the side to move
    mask stage_a_answer;           // stage a's answer mask
    mask b_pair_area;              // stage b's pair area
    mask stage_c_mask;             // stage c's mask
    std::int32_t gk_point;         // point the stage pipeline leaves for the node: the GK slot's point byte
    std::int32_t answer_word;      // stage answer words, all -1 at node entry
    std::int32_t first_reply;
    std::int32_t second_reply;
    std::int32_t q_reply;
    std::int32_t o_reply[2];
    mask o_none_area;  // stage results
    mask o_reply_area[2];
    mask question_mask;
    mask p_area;
    mask p_area_in;
    mask b_moves;  // answer moves of the stage-b questions answered with a move
    mask b_open;
    mask b_move_areas;  // areas of those questions
    mask b_eyes;
    mask q_mask;          // ORed by the stage-q check
    mask carry_masks[2];  // only copied on take-over
};

// Node analysis record of the current node ([2]: per side).
struct vald_t {
    mask stone[2];  // region stones of each side
    mask empty;     // empty points of the top record
    mask atari;     // strings with 1, at most 2, at most 3 liberties
    mask lib2;
    mask lib3;
    mask reps;  // one point per string
    mask side_reps[2];
    mask multi[2];        // strings of more than one stone
    mask shared_libs[2];  // connection analysis
    mask shared_libs2[2];
    mask single_shared[2];
    mask touch_nolib[2];
    mask touch[2];
    mask cnn[2];
    mask cnn_cand[2];
    mask esc_cands;  // escape candidates
    mask esc_cands_adj;
    mask kos_def;  // ko points of record 63
    mask kos_att;
    mask gap_pair[2];  // [0] gap points p, [1] their partners q
    mask marked;       // the marked pseudo-string (the grown group after the life test)
    mask marked_libs;  // its liberties
    mask marked_adj;   // target group and enclosure
    mask marked_ring2;
    mask tgroup;
    mask tgroup_adj;
    mask enc_wall;
    mask enc_wall_ext;
    mask enc_weak;
    mask enc_gaps;
    mask enc_reach;
    mask enc_links;
    mask enc_link_pts;
    mask enc_cuts;
    mask tmask;  // target area
    mask tmask_open;
    mask tmask_fixed;
    mask dmask;
    mask tmask_open0;
    mask open_area;  // area analysis
    mask area_seeds;
    mask area_adj;
    mask outer_areas;
    mask eye_moves;
    mask outside_eyes;
    mask inner_eyes;
    mask small_areas;
    mask ladder_strings;  // ladder pre-check
    mask ladder_strings2;
    mask self_atari;      // candidates whose trial string has one liberty
    mask ladder_rescued;  // laddered strings of the side to move that a candidate rescues
    mask enc_area;        // enclosure area
    mask outside_areas;
    mask leaves_open;  // candidates whose trial position leaves target-area points uncovered
    mask pruned;       // candidates the second attacker pruning pass removed
    mask tried;        // quick tests: stored, tested, winning
    mask quick_tested;
    mask settled;
    mask esc_strings;  // escape analysis
    mask esc_border;
    mask esc_border_adj;
    mask esc_ext;
    mask esc_area;
    mask esc_moves;
    mask esc_pts;
    mask esc_def_stones;
    mask esc_strings2;
    mask open_edge;  // empty first-line class-2 points with an all-empty neighbourhood, with it
    mask si_marks;
    mask si_marks2;
    mask node_excl;              // points the first attacker pruning pass excluded
    std::int32_t nstrings;       // strings listed by the census
    std::int32_t side_count[2];  // strings of each side
    std::int32_t nkos[2];        // points of kos_def and kos_att
    std::int32_t ladder_flag;    // 1 lets the ladder stage run at an attacker node
    std::int32_t multi_stone_flag;
};

// One of the two best eye spaces the eye analysis found in a position (all
// zero: none).
struct best_eye {
    std::int32_t cost;  // eye grade: lower is better, 0 none
    std::int32_t size;  // points of the space
    mask points;        // its points
    mask border;        // its outside orthogonal neighbours
    mask corners;       // its diagonal neighbours outside it
};

// Evaluation record of one position.
struct candval_t {
    mask side_reps[2];
    mask atari;
    mask lib2;
    mask lib3;
    mask shared_libs;
    mask touch;
    mask cnn;
    mask cnn_drop;
    mask cnn_cand;
    mask bad_moves;
    mask group;
    mask group_libs;
    mask enc_wall;  // enclosure sets
    mask enc_wall_ext;
    mask enc_weak;
    mask enc_gaps;
    mask enc_links;
    mask enc_link_pts;
    mask enc_cuts;
    mask ob_mask;
    mask enc_area;
    mask enc_reach;
    mask tgt_zone;
    mask reach_zone;
    mask ob_pts;
    mask enc_extra;
    mask eye_areas2;
    mask eye_areas;
    mask ob_pts2;
    mask me_pts;
    mask me_pts2;
    mask ob_pts3;
    mask eyes_def;  // census: enclosed empty points by side, ko points
    mask eyes_att;
    mask kos_def;
    mask kos_att;
    std::int32_t nkos_def;
    std::int32_t nkos_att;
    std::int32_t enc_pocket_count;
    std::int32_t btl_size;
    std::int32_t outer_verdict;
    std::int32_t inner_code;
    mask outer_span;
    mask inner_span;
    mask ecb_pair[2];
    mask small_after;
    best_eye me_best[2];  // the eye analysis: the two best eye spaces of the position
    mask inner_part;
    mask part_rim;
    mask part_diag;
    mask ladder_pts;
    mask ladder_hits;
    mask ladder_nbrs;
    mask ladder_strs;
    mask eye_small;
    mask eye_half;
    mask eye_double;
    mask enc_seed;
    mask esc_after;
};

// One area the life test examined at a node.
struct life_area_rec {
    std::int32_t size;     // points of the area
    std::int32_t point;    // the key string's point, -1 none
    std::int32_t verdict;  // 2 two eyes already, else 0
    mask tgroup;           // the target group of the area, its neighbours and diagonals
    mask tgroup_adj;
    mask diagonals;
    mask outside_areas;  // the eye count's sets after the examination
    mask outer_areas;
    mask outside_eyes;
    mask area_seeds;
};

// Area record of stage b (stage q reuses the list at attacker nodes).
struct stage_b_rec {
    std::int32_t count;   // empty points of the area the last move did not just capture
    std::int32_t code;    // 0 ordinary, 1 sure eye, 2 needs a defender move, 3 single small, 5 split
    std::int32_t answer;  // region index found for the area (63 pass), -1 none
    mask area;
    mask adjacent;    // neighbours outside the area
    mask diagonal;    // diagonal neighbours outside the area
    mask stones;      // stage q: stones of the part
    mask string_adj;  // stage q: neighbours of those strings
};

// Record of stage a: one small area at the defender's edge of the fight.
struct stage_a_rec {
    std::int32_t weight;  // points less outside-touching empties, plus stones taken in
    std::int32_t cls;     // 0, 1 or 2; the list is sorted by class, then weight
    mask area;
    mask frame;      // bounding neighbours
    mask diagonal;   // diagonal neighbours outside area and frame
    mask strings;    // defender strings that bound the area and reach outside it
    mask liberties;  // their neighbours and the frame's
};

// Record of stage c: one question area behind a reduced wall.
struct stage_c_rec {
    std::int32_t target;  // region index of the target string
    std::int32_t answer;  // -1
    mask area;            // the question area
    mask part;            // the open part it was built from
    mask outer;           // attacker-side points the question treats as attacker stones
    mask gaps;            // at most two points of outer left empty
};

// Plain records: cleared by one block clear, copied whole.
static_assert(std::is_trivial_v<ply_record> && std::is_trivial_v<vald_t> && std::is_trivial_v<best_eye> &&
              std::is_trivial_v<candval_t> && std::is_trivial_v<life_area_rec> && std::is_trivial_v<stage_b_rec> &&
              std::is_trivial_v<stage_a_rec> && std::is_trivial_v<stage_c_rec>);

}  // namespace tsucr
