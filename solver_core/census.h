// Node records of the core solver: the node analysis `vald_t` (one per working
// object) and the per-candidate evaluation record `candval_t` (one per region
// index; record W-1 is the current position, record a the position after the
// trial move at a). The census fills their first fields at every node; the
// tactical reading and the move evaluation fill the rest.
//
// Masks are region masks of the build's width; a pair [2] is indexed by side
// (0 attacker, 1 defender); a "per marked string" field is one mask in the
// 32-bit build (the kind-4 string) and two in the 64-bit build ([0] kind-4,
// [1] kind-5). The census functions are in census_ops.h.
#pragma once

#include <cstdint>
#include <type_traits>

#include "solver_core/width.h"

namespace tsucore {
// A member that exists only in the 32-bit build.
template <class M, class T>
using only32 = std::conditional_t<width<M>::is64, absent, T>;
}  // namespace tsucore

// Node analysis record of the current node.
template <class M>
struct vald_t {
    template <class T>
    using o64 = only64<M, T>;
    template <class T>
    using o32 = tsucore::only32<M, T>;
    using per_marked = pair64<M, M>;

    M stone[2];          // region stones of each side
    M empty;             // empty region points
    M atari;             // stones of the strings with exactly one liberty
    M lib2;              // stones of the strings with at most two liberties
    M lib3;              // stones of the strings with at most three liberties
    M reps;              // representative point of every string
    M side_reps[2];      // representatives of each side's strings
    M multi[2];          // stones of strings of more than one stone
    M shared_libs[2];    // liberties shared by two strings of the side
    M shared_libs2[2];   // liberties shared by more than one pair of strings
    M single_shared[2];  // the sole shared liberty of pairs that share exactly one
    M touch_nolib[2];    // common neighbours of pairs that share no liberty
    M touch[2];          // common neighbours of all pairs
    M cnn[2];            // connection points of the side's strings
    M cnn_cand[2];       // shared liberties accepted by the connection reading (kept across nodes)
    M kos_def;           // ko points inside defender stones (ko captures open to the attacker)
    M kos_att;           // ko points inside attacker stones (open to the defender)
    M gap_pair[2];       // [0] points p of the gap pairs, [1] their partners q
    M tgroup_reps;       // representatives of defender strings joined to the target
    per_marked marked;       // marked stones, later the marked group grown by the enclosure reading
    per_marked marked_libs;  // empty liberties of `marked`
    M tgroup;            // the target group
    M tgroup_adj;        // its orthogonal neighbours
    M tgroup_ring2;      // its diagonal neighbours
    per_marked enc_wall;      // enclosure sets of the current position, per marked string
    per_marked enc_wall_ext;
    per_marked enc_weak;
    per_marked enc_gaps;
    per_marked enc_reach;
    per_marked enc_links;
    per_marked enc_link_pts;
    per_marked enc_cuts;
    [[no_unique_address]] o32<M> alive_blocks;  // defender blocks proven alive
    M alive;             // defender stones judged alive at this node
    M alive_flags;       // the target's bit when `alive` was set; moves added by the defender quick test
    [[no_unique_address]] o32<M> alive_libs;    // liberties, neighbours, extension and edge points of the alive blocks
    [[no_unique_address]] o32<M> alive_adj;
    [[no_unique_address]] o32<M> alive_ext;
    [[no_unique_address]] o32<M> alive_edge;
    [[no_unique_address]] o32<M> alive_edge2;
    M tmask;             // target area of the node and its parts
    M tmask_open;
    M tmask_fixed;
    M tmask_ext;
    M tmask_open0;
    pair64<M, M> open_area;  // neither defender stones nor enclosure points (64-bit: per marked string)
    M area_adj;          // outside neighbours of the parts of `open_area`
    M outer_areas;       // areas outside the target group that hold defender stones
    M li_eye2;           // defender moves by the shapes of the areas they leave
    M li_eye;
    M li_shape_b;
    M li_shape_c;
    M li_shape_d;
    M forbid_area;       // areas the life test excludes from the candidates
    M small_areas;       // small parts of `open_area`
    M ladder_strings;    // stones of short-liberty strings a ladder captures
    M ladder_strings2;   // moves of the side to move whose new string is lost
    per_marked enc_area;      // enclosure area, per marked string
    per_marked saved_marked[2];  // snapshot: [0] marked stones, [1] their liberties (kept across nodes)
    per_marked saved_enc[2];     // snapshot: [0] enc_wall, [1] enc_area (kept across nodes)
    M outside_areas;     // areas outside the target group and enc_area without defender stones
    M leaves_open;       // trial moves that leave target-area points uncovered
    M node_excl;         // points the node check excludes
    M tried;             // trial moves whose trial census is stored
    M quick_tested;      // trial moves handed to the quick tests
    M settled;           // trial moves whose quick test settled the node
    [[no_unique_address]] o64<M> esc_pts;    // escape test: result points
    [[no_unique_address]] o64<M> esc_moves;  // escape test: escape moves
    M eval_moves;        // point sets of the move evaluation (kept across nodes)
    M eval_moves2;
    [[no_unique_address]] o64<M[2]> shared_pair;  // two adjacent liberties shared by a pair of strings
    std::int32_t nstrings;       // strings listed by the census
    std::int32_t side_count[2];  // strings of each side
    std::int32_t nkos[2];        // [0] nkos_def, [1] nkos_att of the current position
};

// Evaluation record of one position: record W-1 the current one, record a the
// position after the trial move at a.
template <class M>
struct candval_t {
    template <class T>
    using o64 = only64<M, T>;
    template <class T>
    using o32 = tsucore::only32<M, T>;

    M side_reps[2];      // representatives of each side's strings
    M atari;             // stones of strings with one, at most two, at most three liberties
    M lib2;
    M lib3;
    M shared_libs;       // liberties shared by two strings of the side that moved
    M touch;             // common neighbours of pairs of strings of the side that moved
    M cnn;               // connection points of the side that moved
    M cnn_cand;          // shared liberties accepted by the connection reading
    M bad_moves;         // cut points where a defender stone would be illegal or laddered
    M group;             // grown group of the side that moved
    M group_libs;        // its empty liberties
    M enc_wall;          // enclosure analysis of the position
    M enc_wall_ext;
    M enc_weak;
    M enc_gaps;
    M enc_links;
    M enc_link_pts;
    M enc_cuts;
    M ob_mask;           // outside check result
    M enc_area;          // union of the enclosure sets within the final flood area
    M enc_reach;         // liberties of the strings met by the enclosure flood
    M tgt_zone;          // the target group and the enclosure points next to it
    M enc_pockets;       // flood areas closed off while the group grows
    M ob_pts;            // outside check result
    M enc_pockets2;      // further flood areas the enclosure reading adds (the spare points)
    M eye_areas2;        // enclosed areas after a defender move that pass the size test
    M eye_areas;         // all enclosed areas examined
    M ob_pts2;           // results of the outside check and of the eye analysis
    M me_pts;
    M me_pts2;
    M ob_pts3;
    M eyes_def;          // empty points enclosed by sound defender or caught attacker stones
    M eyes_att;          // empty points enclosed by sound attacker or caught defender stones
    M kos_def;           // ko points inside defender stones
    M kos_att;           // ko points inside attacker stones
    std::int32_t nkos_def;  // points added to kos_def
    std::int32_t nkos_att;  // points added to kos_att
    [[no_unique_address]] o32<M> alive_def;      // defender blocks proven alive
    [[no_unique_address]] o32<M> alive_def_adj;  // and their neighbours
    std::int32_t ecb_count;      // pockets counted by the enclosure reading
    std::int32_t me_counts[4];   // counts of the eye analysis
    std::int32_t btl_value;      // capturing race: size of the race area the move opens
    std::int32_t outer_verdict;  // lowest point of an outside area: the area's eye verdict
    std::int32_t inner_code;     // lowest point of an open-area part: its shape code
    M outer_span;        // that outside area with its neighbours and diagonals
    M inner_span;        // that open-area part with its neighbours and diagonals
    M ecb_masks[2];      // enclosure reading: [0] lowest points of recorded parts, [1] the parts
    M small_after;       // small areas of an attacker trial position
    M me_masks[6];       // masks of the eye analysis
    M si_spare[2];       // attacker quick test: masks around the target zone
    M ladder_pts;        // laddered string's representative: the chaser's first moves
    M ladder_hits;       // laddered string of the side to move: the moves that rescue it
    M ladder_strs;       // first move: the strings it captures in a ladder
    M eye_small;         // areas of a defender trial position by shape class
    M eye_half;
    [[no_unique_address]] o32<M> goal_strings;  // stones of the goal strings
    [[no_unique_address]] o32<M> goal_adj;      // and their orthogonal neighbours
    [[no_unique_address]] o64<M> tgroup_copy;      // target group of the position
    [[no_unique_address]] o64<M> tgroup_adj_copy;  // and its orthogonal neighbours
    [[no_unique_address]] o64<M> escape_strs;      // defender strings in atari without escape
};

// Plain records: cleared by one block clear per node, copied whole.
static_assert(std::is_trivial_v<vald_t<std::uint32_t>> && std::is_trivial_v<vald_t<std::uint64_t>>);
static_assert(std::is_trivial_v<candval_t<std::uint32_t>> && std::is_trivial_v<candval_t<std::uint64_t>>);

namespace tsuctl {
using vald_t = ::vald_t<std::uint32_t>;
using candval_t = ::candval_t<std::uint32_t>;
}  // namespace tsuctl

namespace tsuctb {
using vald_t = ::vald_t<std::uint64_t>;
using candval_t = ::candval_t<std::uint64_t>;
}  // namespace tsuctb
