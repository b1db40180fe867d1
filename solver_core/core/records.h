// Node records of the core solver: the node analysis `vald_t` (one per working
// object) and the per-candidate evaluation record `candval_t` (one per region
// index; record W-1 is the current position, record a the position after the
// trial move at a). The census fills their first fields at every node; the
// tactical reading and the move evaluation fill the rest.
//
// Masks are region masks of the build's width; a pair [2] is indexed by side
// (0 attacker, 1 defender); a "per marked string" field is one mask in the
// 32-bit build (the kind-4 string) and two in the 64-bit build ([0] kind-4,
// [1] kind-5). The census functions are in position/census.h. Also here: the
// ply record and its flags, and the small records of the readings that the
// working object holds; the move record b_gamt is region/position.h's.
#pragma once

#include <cstdint>
#include <type_traits>

#include "region/position.h"
#include "solver_core/core/mask.h"
#include "solver_core/core/tables.h"
#include "solver_core/core/width.h"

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

    M stone[2];              // region stones of each side
    M empty;                 // empty region points
    M atari;                 // stones of the strings with exactly one liberty
    M lib2;                  // stones of the strings with at most two liberties
    M lib3;                  // stones of the strings with at most three liberties
    M reps;                  // representative point of every string
    M side_reps[2];          // representatives of each side's strings
    M multi[2];              // stones of strings of more than one stone
    M shared_libs[2];        // liberties shared by two strings of the side
    M shared_libs2[2];       // liberties shared by more than one pair of strings
    M single_shared[2];      // the sole shared liberty of pairs that share exactly one
    M touch_nolib[2];        // common neighbours of pairs that share no liberty
    M touch[2];              // common neighbours of all pairs
    M cnn[2];                // connection points of the side's strings
    M cnn_cand[2];           // shared liberties accepted by the connection reading (kept across nodes)
    M kos_def;               // ko points inside defender stones (ko captures open to the attacker)
    M kos_att;               // ko points inside attacker stones (open to the defender)
    M gap_pair[2];           // [0] points p of the gap pairs, [1] their partners q
    M tgroup_reps;           // representatives of defender strings joined to the target
    per_marked marked;       // marked stones, later the marked group grown by the enclosure reading
    per_marked marked_libs;  // empty liberties of `marked`
    M tgroup;                // the target group
    M tgroup_adj;            // its orthogonal neighbours
    M tgroup_ring2;          // its diagonal neighbours
    per_marked enc_wall;     // enclosure sets of the current position, per marked string
    per_marked enc_wall_ext;
    per_marked enc_weak;
    per_marked enc_gaps;
    per_marked enc_reach;
    per_marked enc_links;
    per_marked enc_link_pts;
    per_marked enc_cuts;
    [[no_unique_address]] o32<M> alive_blocks;  // defender blocks proven alive
    M alive;                                    // defender stones judged alive at this node
    M alive_flags;  // the target's bit when `alive` was set; moves added by the defender quick test
    [[no_unique_address]] o32<M> alive_libs;  // liberties, neighbours, extension and edge points of the alive blocks
    [[no_unique_address]] o32<M> alive_adj;
    [[no_unique_address]] o32<M> alive_ext;
    [[no_unique_address]] o32<M> alive_edge;
    [[no_unique_address]] o32<M> alive_edge2;
    M tmask;  // target area of the node and its parts
    M tmask_open;
    M tmask_fixed;
    M tmask_ext;
    M tmask_open0;
    pair64<M, M> open_area;  // neither defender stones nor enclosure points (64-bit: per marked string)
    M area_adj;              // outside neighbours of the parts of `open_area`
    M outer_areas;           // areas outside the target group that hold defender stones
    M li_eye2;               // defender moves by the shapes of the areas they leave
    M li_eye;
    M li_shape_b;
    M li_shape_c;
    M li_shape_d;
    M forbid_area;                           // areas the life test excludes from the candidates
    M small_areas;                           // small parts of `open_area`
    M ladder_strings;                        // stones of short-liberty strings a ladder captures
    M ladder_strings2;                       // moves of the side to move whose new string is lost
    per_marked enc_area;                     // enclosure area, per marked string
    per_marked saved_marked[2];              // snapshot: [0] marked stones, [1] their liberties (kept across nodes)
    per_marked saved_enc[2];                 // snapshot: [0] enc_wall, [1] enc_area (kept across nodes)
    M outside_areas;                         // areas outside the target group and enc_area without defender stones
    M leaves_open;                           // trial moves that leave target-area points uncovered
    M node_excl;                             // points the node check excludes
    M tried;                                 // trial moves whose trial census is stored
    M quick_tested;                          // trial moves handed to the quick tests
    M settled;                               // trial moves whose quick test settled the node
    [[no_unique_address]] o64<M> esc_pts;    // escape test: result points
    [[no_unique_address]] o64<M> esc_moves;  // escape test: escape moves
    M eval_moves;                            // point sets of the move evaluation (kept across nodes)
    M eval_moves2;
    [[no_unique_address]] o64<M[2]> shared_pair;  // two adjacent liberties shared by a pair of strings
    std::int32_t nstrings;                        // strings listed by the census
    std::int32_t side_count[2];                   // strings of each side
    std::int32_t nkos[2];                         // [0] nkos_def, [1] nkos_att of the current position
};

// One of the two best eyes the eye analysis found in a position (all zero:
// none).
template <class M>
struct best_eye {
    std::int32_t cost;  // 0 none; lower is better
    std::int32_t size;  // points of the eye
    M points;           // its points
    M border;           // its outside neighbours
    M corners;          // its diagonal neighbours outside it
};

// Evaluation record of one position: record W-1 the current one, record a the
// position after the trial move at a.
template <class M>
struct candval_t {
    template <class T>
    using o64 = only64<M, T>;
    template <class T>
    using o32 = tsucore::only32<M, T>;

    M side_reps[2];  // representatives of each side's strings
    M atari;         // stones of strings with one, at most two, at most three liberties
    M lib2;
    M lib3;
    M shared_libs;  // liberties shared by two strings of the side that moved
    M touch;        // common neighbours of pairs of strings of the side that moved
    M cnn;          // connection points of the side that moved
    M cnn_cand;     // shared liberties accepted by the connection reading
    M bad_moves;    // cut points where a defender stone would be illegal or laddered
    M group;        // grown group of the side that moved
    M group_libs;   // its empty liberties
    M enc_wall;     // enclosure analysis of the position
    M enc_wall_ext;
    M enc_weak;
    M enc_gaps;
    M enc_links;
    M enc_link_pts;
    M enc_cuts;
    M ob_mask;       // outside check result
    M enc_area;      // union of the enclosure sets within the final flood area
    M enc_reach;     // liberties of the strings met by the enclosure flood
    M tgt_zone;      // the target group and the enclosure points next to it
    M enc_pockets;   // flood areas closed off while the group grows
    M ob_pts;        // outside check result
    M enc_pockets2;  // further flood areas the enclosure reading adds (the spare points)
    M eye_areas2;    // enclosed areas after a defender move that pass the size test
    M eye_areas;     // all enclosed areas examined
    M ob_pts2;       // results of the outside check and of the eye analysis
    M me_pts;
    M me_pts2;
    M ob_pts3;
    M eyes_def;                                  // empty points enclosed by sound defender or caught attacker stones
    M eyes_att;                                  // empty points enclosed by sound attacker or caught defender stones
    M kos_def;                                   // ko points inside defender stones
    M kos_att;                                   // ko points inside attacker stones
    std::int32_t nkos_def;                       // points added to kos_def
    std::int32_t nkos_att;                       // points added to kos_att
    [[no_unique_address]] o32<M> alive_def;      // defender blocks proven alive
    [[no_unique_address]] o32<M> alive_def_adj;  // and their neighbours
    std::int32_t ecb_count;                      // pockets counted by the enclosure reading
    std::int32_t btl_value;                      // capturing race: size of the race area the move opens
    std::int32_t outer_verdict;                  // lowest point of an outside area: the area's eye verdict
    std::int32_t inner_code;                     // lowest point of an open-area part: its shape code
    M outer_span;                                // that outside area with its neighbours and diagonals
    M inner_span;                                // that open-area part with its neighbours and diagonals
    M ecb_masks[2];          // enclosure reading: [0] lowest points of recorded parts, [1] the parts
    M small_after;           // small areas of an attacker trial position
    best_eye<M> me_best[2];  // the eye analysis: the two best eyes of the position
    M si_spare[2];           // attacker quick test: masks around the target zone
    M ladder_pts;            // laddered string's representative: the chaser's first moves
    M ladder_hits;           // laddered string of the side to move: the moves that rescue it
    M ladder_strs;           // first move: the strings it captures in a ladder
    M eye_small;             // areas of a defender trial position by shape class
    M eye_half;
    [[no_unique_address]] o32<M> goal_strings;     // stones of the goal strings
    [[no_unique_address]] o32<M> goal_adj;         // and their orthogonal neighbours
    [[no_unique_address]] o64<M> tgroup_copy;      // target group of the position
    [[no_unique_address]] o64<M> tgroup_adj_copy;  // and its orthogonal neighbours
    [[no_unique_address]] o64<M> escape_strs;      // defender strings in atari without escape
};

// Eye record of one position, written by the eye analysis `mechk` (record
// `current` the current position, record a the position after the defender's trial
// move at a): five counts, then masks. The two best eyes of the position are in
// its candval_t (me_best, see best_eye).
template <class M>
struct eyeinfo_t {
    std::int32_t eyes_final;   // spaces after the final search, at most 2 (2 when two were listed)
    std::int32_t eyes_listed;  // spaces listed before the final search, at most 2
    std::int32_t eyes_used;    // eyes_found, or 2 when three or more spaces were listed and two found
    std::int32_t nspaces;      // listed eye spaces, single-point eyes included
    std::int32_t eyes_found;   // cheap listed spaces bordered only by the extended target group
    M tgroup;                  // the target group of the position
    M live_strings;            // defender strings that count for life
    M tgroup_ext;              // the target group with the joined defender strings
    M tgroup_ext_adj;          // their orthogonal neighbours
    M tgroup_strong;           // the target group plus joined strings of 2+ stones and 3+ liberties
    M capturable;              // attacker strings the defender can capture (not ladder-caught)
    M cut_points;              // examined points whose occupied neighbours form separate groups
    M cut_in;                  // cut points inside the final eye area
    M reachable;               // points that may be the defender's space, plus the listed spaces
    M listed;                  // points of the listed eye spaces
    M final_area;              // listed spaces plus what the final search adds
    M eye_points;              // points of the spaces counted in eyes_found
    M occ[6];                  // examined points by occupied orthogonal neighbours (0-4; 5 two opposite)
    M eye_pts;                 // eye points inside the eye spaces
    M need;                    // points the defender must play to keep an eye, plus eye_pts
    M fill;                    // liberties of two-liberty defender strings the attacker can fill
    M gates;                   // gate and split-gate points
    M gate_risk;               // points at which a gate can be attacked
    M breach;                  // points where the attacker breaks into the enclosure
    M sure_eye;                // sure eye points
    M breach_extra;            // breach points with an extra attacker resource
    M empty_safe;              // empty points of the final area safe from the outside
    M word32;                  // always 0: the analysis clears it
    M free_strings;            // defender strings that do not touch the final area
    M good_pts;                // points of the counting test of the cost stage
    M spare_libs;              // spare liberties of two-liberty defender strings
    M blocked;                 // points that cannot be part of an eye space
    M blocked_edge;            // the part of `blocked` from the pass, bare and edge tests
    M reach;                   // left as it was by the analysis; no solver code writes it
    M eye_scope;               // the area the extended target group reaches
    M other_eyes;              // cheap spaces bordered only by live strings outside the target group
    [[no_unique_address]] only64<M, M> def_wall;      // the defender's wall set after joining
    [[no_unique_address]] only64<M, M> def_wall_adj;  // neighbours of its strings
};

// One entry of the eye analysis's list of eye spaces.
template <class M>
struct eyespace_t {
    std::int32_t size;  // number of points
    M points;
    M border;   // orthogonal neighbours of the points
    M corners;  // diagonal neighbours that are not orthogonal ones
};

// Plain records: cleared by one block clear per node, copied whole.
static_assert(std::is_trivial_v<vald_t<std::uint32_t>> && std::is_trivial_v<vald_t<std::uint64_t>>);
static_assert(std::is_trivial_v<candval_t<std::uint32_t>> && std::is_trivial_v<candval_t<std::uint64_t>>);
static_assert(std::is_trivial_v<eyeinfo_t<std::uint32_t>> && std::is_trivial_v<eyeinfo_t<std::uint64_t>>);

// The move record, its one string lookup and a position read through its
// string map: the shared ones of region/position.h.
using region::b_gamt;
using region::position_view;
using region::string_on;

// Group record of the enclosure reading: the grown marked group and its neighbours.
template <class M>
struct ecb_group_t {
    M string;    // the grown group
    M libs;      // its empty neighbours
    M adjacent;  // its orthogonal neighbours
    M ring2;     // its diagonal neighbours
};

// One entry of the defender evaluation's area table: an eye area met in the
// positions of several candidates (bit 61 stands for the current position).
template <class M>
struct g1_area {
    M sure;    // candidates for which the area is a sure area
    M main;    // ... a main area
    M other;   // ... only a listed area
    M points;  // union of the area's points
    M adj;     // outside neighbours of points
    M ring;    // outside diagonal neighbours of points
};

namespace tsucore {
// Ply flag bits (cur_ply.flags / plies[d].flags).
inline constexpr std::int32_t kPlyRepeat0 = 1 << 0;  // repetition test marks
inline constexpr std::int32_t kPlyRepeat1 = 1 << 1;
inline constexpr std::int32_t kPlyRepeat2 = 1 << 2;
inline constexpr std::int32_t kPlyInherit3 = 1 << 3;
inline constexpr std::int32_t kPlyNoRegA = 1 << 5;  // bits 5 and 6: do not register in the GK
inline constexpr std::int32_t kPlyNoRegB = 1 << 6;
inline constexpr std::int32_t kPlyRecreate = 1 << 7;  // repetition test / life-area ko
inline constexpr std::int32_t kPlyEndOfLine = 1 << 8;
inline constexpr std::int32_t kPlyRecreate2 = 1 << 10;
inline constexpr std::int32_t kPlyRepeat11 = 1 << 11;
inline constexpr std::int32_t kPlyLifeTest = 1 << 12;  // settled by the life test
inline constexpr std::int32_t kPlyGkHit = 1 << 13;     // settled by a GK hit
inline constexpr std::int32_t kPlyHistory = 1 << 24;   // the result depends on a repetition
inline constexpr std::int32_t kPlyGoalPassed = 1 << 28;
inline constexpr std::int32_t kPlyPassesUsed = 1 << 29;
inline constexpr std::int32_t kPlyExact = static_cast<std::int32_t>(0x80000000u);  // pass phase over

// Node states (ply_record::state), from the view of the side to move. A lost
// child makes its parent won (3 gives 2, 5 gives 4, 7 gives 6); a won child
// sends the parent back to its next candidate.
inline constexpr int kNodeOpen = 1;              // the candidates are to be searched
inline constexpr int kNodeWon = 2;               // won; the winning move is in move_seq[depth]
inline constexpr int kNodeLost = 3;              // lost: registered in the GK
inline constexpr int kNodeWonByRule = 4;         // won by a rule (life-area ko, end of line, quick test)
inline constexpr int kNodeLostByRule = 5;        // lost by a rule (end of line, repetition through passes)
inline constexpr int kNodeWonByRepetition = 6;   // won by a repetition, or left alone by the narrow search
inline constexpr int kNodeLostByRepetition = 7;  // lost by a repetition
}  // namespace tsucore

// Ply record: one per ply of the current line and the working cur_ply; copied whole.
template <class M>
struct ply_record {
    gksave<M>* gk{};       // GK node probed or registered for this ply
    std::int32_t state{};  // node state 1..7 (kNode*)
    [[no_unique_address]] only64<M, std::int32_t> question_state{};
    std::uint8_t gk_kind{};     // kind byte of the node
    std::int32_t pass_count{};  // signed pass counter of the line
    [[no_unique_address]] std::conditional_t<width<M>::is64, absent, std::int32_t> win_index{};
    std::int32_t prev_ko{};    // ko_point of the parent ply
    std::int32_t ko_point{};   // ko just captured, W-1 none
    M key_lo{}, key_hi{};      // GK keys of the node
    M kos[2]{};                // vald_t::kos_def, vald_t::kos_att
    std::int32_t flags{};      // ply flags
    std::int32_t reuse_ply{};  // ply of a repetition, -1 none
    std::int32_t goal_side{};  // side whose success the node is read for
    [[no_unique_address]] only64<M, M> self_ladder{};
    M excluded{};                                    // no candidates at this ply (pass bit W-1)
    M cand_mask{};                                   // kept as candidates by the evaluation
    [[no_unique_address]] only64<M, M> tried{};      // candidates played at this ply
    [[no_unique_address]] only64<M, M> big_atari{};  // self-atari trial moves of 3+ stones
    M repeat_moves{};                                // moves that recreate an earlier position
    M shared_libs_tm{};                              // vald_t::shared_libs of the side to move
    [[no_unique_address]] only64<M, M[2]> cnn{};     // copy of vald_t::cnn
    [[no_unique_address]] only64<M, std::int32_t> reply_def{};
    [[no_unique_address]] only64<M, std::int32_t> reply_att{};
    [[no_unique_address]] only64<M, M> question_mask{};
    [[no_unique_address]] only64<M, M> question_mask2{};
    [[no_unique_address]] only64<M, M> question_strings{};
    [[no_unique_address]] only64<M, M> question_points{};
    std::int32_t refut_keep{};  // last_refutation kept by the sequencer
    M seq_marks{};              // points of the sequencer's refutation rule
};

namespace tsuctl {
using vald_t = ::vald_t<std::uint32_t>;
using candval_t = ::candval_t<std::uint32_t>;
using eyeinfo_t = ::eyeinfo_t<std::uint32_t>;
using eyespace_t = ::eyespace_t<std::uint32_t>;
}  // namespace tsuctl

namespace tsuctb {
using vald_t = ::vald_t<std::uint64_t>;
using candval_t = ::candval_t<std::uint64_t>;
using eyeinfo_t = ::eyeinfo_t<std::uint64_t>;
using eyespace_t = ::eyespace_t<std::uint64_t>;
}  // namespace tsuctb
