// Working object of the core tsume solver, written once for the mask type M and
// built twice: tsuctl (32-bit masks) and tsuctb (64-bit masks). The object
// begins with the stone-string board `environment` of the current side and
// holds all search state; members are zero after construction.
#pragma once

#include <cstdint>
#include <exception>
#include <memory>
#include <type_traits>

#include "board/environment.h"
#include "solver_core/core/mask.h"
#include "solver_core/core/records.h"
#include "solver_core/core/tables.h"
#include "solver_core/core/tsume.h"
#include "solver_core/core/width.h"

// The working object. Members follow the shared order; a member that exists in
// one build only has an empty type in the other.
template <class M>
struct tsuobj : ::environment {
    using mask = M;
    using traits = width<M>;
    static constexpr int W = traits::W;
    static constexpr int PLY = traits::ply_rows;

    ::tsume_rs tsume_rs{};                                   // result of every operation
    ::tsume_pa tsume_pa{};                                   // copy of the loaded problem
    [[no_unique_address]] only64<M, ::tsume_rq> tsume_rq{};  // sub-problem request
    [[no_unique_address]] only64<M, std::int32_t[kPointTable]> subproblem_codes{};
    M goal_mask{};                                  // stones of the goal strings at the start
    [[no_unique_address]] only64<M, M> goal_now{};  // goal strings of the current node
    b_gamt<M> trial_gamt[W][W]{};                   // per trial move a: string records by representative
    b_gamt<M>* trial_map[W][W]{};                   // per trial move a: string record on each stone point
    std::int64_t mem_limit{};                       // byte budget of the memo tables

    // Move stack.
    std::int32_t gamt_count{};                                        // moves above the start records = map level
    std::int32_t region_size{};                                       // region points
    M region_mask{};                                                  // all region points
    b_gamt<M>* gamt_cur{};                                            // top record: the current position
    b_gamt<M>* string_map[traits::map_levels][W]{};                   // per level: string record on each index
    b_gamt<M> gamt[traits::gamt_records]{};                           // start records, then one per move
    [[no_unique_address]] only64<M, std::int32_t[2]> marked_index{};  // {63, 62}

    // Region tables (problem loading).
    std::int32_t region_index[kPointTable]{};  // board point -> region index, W outside
    std::int32_t region_points[W + 1]{};       // region index -> board point, -1 unused, [W] = n*n
    std::int32_t target_point{};
    pair64<M, std::int32_t> marked_point{};  // kind-4 point (64: [1] kind-5 point, -1 none)
    std::int32_t base_depth{};
    std::int32_t forced_move{};
    std::int32_t base_verdict{};
    [[no_unique_address]] only64<M, std::int32_t> esc_desc_count{};
    [[no_unique_address]] only64<M, std::int32_t[8][6]> esc_desc{};
    M corner_pts{}, edge_pts{}, line2_pts{}, kind3_pts{}, class1_pts{}, class2_pts{}, class3_pts{};
    [[no_unique_address]] only64<M, M> kind6_pts{};
    [[no_unique_address]] only64<M, M> class4_pts{};
    [[no_unique_address]] only64<M, M> class5_pts{};
    [[no_unique_address]] only64<M, M> class6_pts{};
    [[no_unique_address]] only64<M, M[2]> safe_pts{};
    [[no_unique_address]] only64<M, M> safe_edge{};
    pair64<M, M> marked_adj{};  // neighbours of the marked string(s)
    pair64<M, M> marked_ring2{};
    M target_adj{}, target_ring2{};  // neighbours of the target string
    [[no_unique_address]] only64<M, std::int32_t> target_count{};
    [[no_unique_address]] only64<M, std::int32_t[kMaxPoints]> target_stones{};
    M start_adj{};               // neighbours of the initial strings
    M root_excluded{};           // excluded first moves (pass bit W-1)
    M all_excluded{};            // points excluded at every ply
    std::int32_t rnbr[W][4]{};   // orthogonal neighbours, W none
    std::int32_t rnbr2[W][4]{};  // diagonal neighbours
    std::int32_t rnbr8[W][8]{};  // all eight, orthogonal at even positions
    M adj_mask[W]{};             // orthogonal neighbours of each index
    M ring2_mask[W]{};           // diagonal neighbours of each index
    M keima_paths[W][8]{};       // knight's-move paths

    ::tsume_st tsume_st{};  // counter block
    gktable<M> gk_memo{};   // GK buckets and block allocator

    // Search state.
    ply_record<M> plies[PLY]{};
    ply_record<M> cur_ply{};
    std::int32_t lifearea_verdict{};
    M lifearea_pts{};
    M lifearea_masks[4]{};
    [[no_unique_address]] only64<M, M[2]> question_masks{};
    [[no_unique_address]] only64<M, std::int32_t> question_mode{};   // 0 defender first, 2 attacker first, 4 done
    [[no_unique_address]] only64<M, std::int32_t> question_built{};  // sub-board of the pending question built (0/1)
    std::int32_t status_word{};                                      // pass flag, 9 memo, 10 depth, +16 finishing
    std::int32_t pass_bonus{};
    std::int32_t last_win_word{};
    std::int32_t cand_list[PLY][W]{};      // candidates in search order, ended by W
    std::int32_t cand_priority[PLY][W]{};  // priority of each index (W-1 the pass)
    std::int32_t cand_cursor[PLY]{};
    std::int32_t move_seq[traits::move_seq_len]{};  // board point per ply, -1 pass
    M ply_enc_gaps[PLY]{};
    std::int32_t depth{};
    std::int32_t defender_to_move{};
    std::int32_t attacker_to_move{};
    std::int32_t last_refutation{};
    candval_t<M> cand_eval[traits::cand_records]{};  // per-candidate records, [W-1] current position
    b_gamt<M>** cur_strings{};                       // string_map row of the censused level
    M cur_stones{};                                  // stones of both sides in the censused position
    std::int32_t string_list[W]{};                   // representatives of all strings (vald.nstrings)
    std::int32_t side_lists[2][W]{};                 // representatives per side (vald.side_count)
    M ply_scope[PLY]{};
    M ob_by_move[PLY][W]{};
    M scope_by_move[PLY][W]{};

    // 64-bit attacker evaluation: members the move analysis obchk reads or
    // writes ([W]: one entry per region index, the current position at W-1).
    [[no_unique_address]] only64<M, M> atari_ko_strs{};     // attacker strings in atari next to an attacker ko point
    [[no_unique_address]] only64<M, M> wall_diag_strs{};    // alive attacker strings diagonal to the wall
    [[no_unique_address]] only64<M, M> weak_nbr_moves{};    // moves that endanger a neighbouring attacker string
    [[no_unique_address]] only64<M, M[W]> alive_att{};      // alive attacker strings after each move
    [[no_unique_address]] only64<M, M[W]> alive_att_adj{};  // and their neighbours
    [[no_unique_address]] only64<M, M[W]> lad_def_adj{};  // neighbours of ladder-lost defender strings next to the move
    [[no_unique_address]] only64<M, M[W]> layers{};       // wall layers of the last analysis
    [[no_unique_address]] only64<M, std::int32_t> layer_count{};
    [[no_unique_address]] only64<M, std::int32_t[W]> layer_count_at{};
    [[no_unique_address]] only64<M, M> layer_stones{};   // attacker stones of layers 2 to k-1 (current position)
    [[no_unique_address]] only64<M, M> layer1_stones{};  // attacker stones of layer 1 (current position)
    [[no_unique_address]] only64<M, M[W]> layer_def{};   // strings bridging each layer pair (current position)
    [[no_unique_address]] only64<M, M> layer_def_union{};
    [[no_unique_address]] only64<M, M[W]> split_contact_at{};  // strings split at their contact point, per move
    [[no_unique_address]] only64<M, M[W]> area_pts_at{};       // enclosed areas after each move
    [[no_unique_address]] only64<M, M[W]> area_ext_at{};       // and their extensions
    [[no_unique_address]] only64<M, M> area_join_moves{};      // moves whose enclosed areas share attacker stones
    [[no_unique_address]] only64<M, M> area_ref{};             // reference areas of the evaluation
    [[no_unique_address]] only64<M, M> wall_union{};           // enc_wall over the node and its tried moves
    [[no_unique_address]] only64<M, M> links_union{};          // enc_links over the node and its tried moves
    [[no_unique_address]] only64<M, M> open_target{};          // the target's open area not held now
    [[no_unique_address]] only64<M, M> closed_areas{};         // areas of open_target found closed
    [[no_unique_address]] only64<M, std::int32_t> area_count{};
    [[no_unique_address]] only64<M, std::int32_t> area_target{};
    [[no_unique_address]] only64<M, M> pair_moves{};
    [[no_unique_address]] only64<M, M> free_empty{};      // empty points nothing of the analysis claims
    [[no_unique_address]] only64<M, M> lad_reach{};       // neighbours of liberties of ladder-reached defender strings
    [[no_unique_address]] only64<M, M> open_points{};     // isolated empty points of the current position
    [[no_unique_address]] only64<M, M> few_area_moves{};  // moves by the area verdict
    [[no_unique_address]] only64<M, M> area_moves0{};
    [[no_unique_address]] only64<M, M> area_moves1{};
    [[no_unique_address]] only64<M, M> att_marks{};  // the attacker evaluation's candidate marks
    [[no_unique_address]] only64<M, M> att_marks2{};
    [[no_unique_address]] only64<M, M> att_marks_x{};    // moves whose areas touch the outer wall layers; bit 61 a flag
    [[no_unique_address]] only64<M, M> ob_result_cur{};  // obchk of the current position

    // 64-bit attacker evaluation gamval0: results of its set-up that the
    // ordering, obchk and the scoring paths read.
    [[no_unique_address]] only64<M, M[W]>
        ob_result{};  // obchk result of each analysed move, [W-1] the current position
    [[no_unique_address]] only64<M, std::int32_t>
        prev_index{};  // region index of the previous move, W-1 at the root or after a pass
    [[no_unique_address]] only64<M, M[5]> empty_by_nbrs{};  // empty points by their number of empty neighbours
    [[no_unique_address]] only64<M, M> cnn_cand_union{};    // connection candidates over the node and its tried moves
    [[no_unique_address]] only64<M, M> group_union{};       // marked group over the node and its tried moves
    [[no_unique_address]] only64<M, M[2]> ob_union{};       // [0] held points, [1] small areas, over the analysed moves
    [[no_unique_address]] only64<M, M> ob_free{};           // alive attacker strings the held points hold, not in atari
    [[no_unique_address]] only64<M, std::int32_t[W]> vital_score{};  // score of each point of the single open area
    [[no_unique_address]] only64<M, std::int32_t> vital_point{};     // best vital point of that area, -1 none
    [[no_unique_address]] only64<M, M[W]> area_set{};                // areas of open_target in discovery order
    [[no_unique_address]] only64<M, M[W]> area_adj_at{};             // their outside neighbours
    [[no_unique_address]] only64<M, M[W]> area_ring_at{};            // their outside diagonal neighbours
    [[no_unique_address]] only64<M, std::int32_t[W]> area_size_at{};
    [[no_unique_address]] only64<M, M> area_seeds{};           // lowest point of every area
    [[no_unique_address]] only64<M, M> areas_adj{};            // union of the areas' outside neighbours
    [[no_unique_address]] only64<M, std::int32_t> area_max{};  // size of the largest area
    [[no_unique_address]] only64<M, M> big_area{};             // the largest area, later extended
    [[no_unique_address]] only64<M, M> weak_adj{};  // short-liberty defender strings next to weak attacker strings
    [[no_unique_address]] only64<M, M>
        ladder_libs{};  // liberties of defender strings touching attacker strings in the open area
    [[no_unique_address]] only64<M, M> cut_gaps{};                 // first-line gaps the candidates' walls leave
    [[no_unique_address]] only64<M, M> pair_nbrs{};                // neighbouring pair points
    [[no_unique_address]] only64<M, M> cut_moves{};                // cutting moves off the shared liberties
    [[no_unique_address]] only64<M, M> snap_moves{};               // ladder-lost moves that give a snapback
    [[no_unique_address]] only64<M, M> single_libs{};              // single shared liberties the attacker may fill
    [[no_unique_address]] only64<M, M> zone_moves{};               // moves whose target zone covers the gaps
    [[no_unique_address]] only64<M, M> zone_out{};                 // points outside those zones
    [[no_unique_address]] only64<M, std::int32_t[W]> zone_gain{};  // region size less the move's target zone
    [[no_unique_address]] only64<M, M> edge_run{};                 // moves that answer the parent's first-line gaps
    [[no_unique_address]] only64<M, M> cap_back{};  // liberties to fill when the last lone corner stone is in atari
    [[no_unique_address]] only64<M, std::int32_t> diag_point{};  // first-line point diagonal to a wall group, -1 none

    // Full-scoring preparation of gamval0: per-candidate gains and area sets
    // that the full scoring's levels read.
    [[no_unique_address]] only64<M, M> corner_nbrs{};     // empty points next to a defender liberty or an empty corner
    [[no_unique_address]] only64<M, M> zone_moves2{};     // zone_moves plus the second zone pass
    [[no_unique_address]] only64<M, M[W]> zone_adj_at{};  // per such move: outside neighbours of its flooded zone
    [[no_unique_address]] only64<M, std::int32_t[W]>
        open_nbrs_at{};                                 // empty neighbours after the move outside the kind-5 area
    [[no_unique_address]] only64<M, M[W]> safe_gain{};  // attacker stones the move makes alive beyond the held points
    [[no_unique_address]] only64<M, M> unique_ob_moves{};  // moves whose held points no other tried move covers
    [[no_unique_address]] only64<M, M> wrap_moves{};       // moves whose enclosure wraps an open area
    [[no_unique_address]] only64<M, M> cover_moves{};      // moves whose held points cover an open area
    [[no_unique_address]] only64<M, M> wrap_single{};      // the sole wrapping move of an area
    [[no_unique_address]] only64<M, M> cover_single{};     // the sole covering move of an area
    [[no_unique_address]] only64<M, M> shared_areas{};     // areas wrapped by two or more moves

    // Capturing race (btlchk): the race of the current position and the
    // candidates that open, win or cut into a race.
    [[no_unique_address]] only64<M, std::int32_t> race_count{};  // race areas of the current position
    [[no_unique_address]] only64<M, std::int32_t> race_str{};    // defender string of the race, -1 none
    [[no_unique_address]] only64<M, M> race_area{};              // its area, outside neighbours and span
    [[no_unique_address]] only64<M, M> race_area_adj{};
    [[no_unique_address]] only64<M, M> race_area_span{};
    [[no_unique_address]] only64<M, M> race_free_area{};  // last race area without target-group stones
    [[no_unique_address]] only64<M, M> race_moves{};      // moves that matter for the race
    [[no_unique_address]] only64<M, M> race_ko_moves{};   // ko-shaped race captures
    [[no_unique_address]] only64<M, M> race_hit_moves{};  // moves that open a race
    [[no_unique_address]] only64<M, M> race_hit_areas{};  // and the areas they open
    [[no_unique_address]] only64<M, M> race_win_moves{};  // moves whose race the attacker wins
    [[no_unique_address]] only64<M, M>
        race_cut_moves{};  // moves that attack a race string through a touching alive string

    // Flood results of the bit kernel.
    std::int32_t pf_flags{};  // outcome class of the last pfchk
    std::int32_t flood_points[W]{};
    M flood_set{}, flood_adj{}, flood_ring2{};

    M ladder_dead[PLY]{};
    [[no_unique_address]] only64<M, M[PLY]> ply_lib2{};
    // 32-bit ordering: vald.lib2 of the node last ordered at each ply.
    [[no_unique_address]] tsucore::only32<M, M[PLY]> lib2_history{};
    // 32-bit: the defender's evaluation case of the node (0, 1, 2, 3 or 8), read for the pass.
    [[no_unique_address]] tsucore::only32<M, std::int32_t> case_code{};
    // Tests only: order with the flat evaluation (every open point priority 1).
    std::int32_t flat_priorities{};
    M won_moves[traits::won_moves_len]{};
    vald_t<M> vald{};  // node analysis record
    std::int32_t root_verdict[2]{};
    M base_quick_wins{}, base_quick_losses{};
    gksave<M>* trial_gk[W]{};
    M cnn_work{};                // connection candidates of the last cnnchk
    ecb_group_t<M> ecb_group{};  // group record of the last ecbchk
    [[no_unique_address]] std::conditional_t<width<M>::is64, absent, M>
        ecb_settled{};  // gaps closed from the target side
    [[no_unique_address]] std::conditional_t<width<M>::is64, absent, M>
        ecb_settled2{};                // gaps closed from outside next to the target side
    M bpdat[2][traits::bytes][256]{};  // byte-sliced unions: [0] adj_mask, [1] ring2_mask

    // Eye analysis (mechk): one record per examined position ([W-1] the current
    // one), the eye-space list of the last call, and the masks the defender's
    // evaluation sets before its first call at a node.
    eyeinfo_t<M> eye_info[W]{};
    eyespace_t<M> eye_spaces[W]{};
    M eye_outside{};      // points outside the defender's living area
    M eye_inside{};       // region points neither outside nor defender stones
    M eye_aux{};          // attacker strings inside eye_outside no ladder catches
    M rich_points{};      // liberty-rich points
    M eye_skip{};         // eye spaces not to be listed (0 for the current position)
    M ladder_clear[W]{};  // per candidate: defender strings it saves from a ladder

    // 64-bit defender evaluation gamval1: working members of one call. The
    // ordering reads g1_case and two_eye_moves, the next ply ply_scope. Its
    // inputs of the eye analysis are the members above: att_area is
    // eye_outside, def_area eye_inside, att_inner eye_aux, tried3 rich_points,
    // ladder_threats ladder_clear; me_recs is eye_info.
    [[no_unique_address]] only64<M, std::int32_t> g1_case{};           // 0 none, 1 urgent reply or eye case 1, 2 or 8
    [[no_unique_address]] only64<M, std::int32_t> area_table_count{};  // entries of area_table in use
    [[no_unique_address]] only64<M, M> me_done{};    // candidates whose position mechk examined; bit 61 the current one
    [[no_unique_address]] only64<M, M> eye_space{};  // the eye space the defender works in
    [[no_unique_address]] only64<M, M> eye_space_adj{};   // its outside neighbours
    [[no_unique_address]] only64<M, M> eye_space_ring{};  // its outside diagonal neighbours (extended)
    [[no_unique_address]] only64<M, M> link_moves{};      // paths between the main areas and the target group
    [[no_unique_address]] only64<M, M>
        two_eye_moves{};                              // candidates keeping two sure areas; bit 61 the current position
    [[no_unique_address]] only64<M, M> goal_moves{};  // candidates keeping the most goal strings in their group
    [[no_unique_address]] only64<M, M> eye_seen{};    // eye areas of the candidates met so far
    [[no_unique_address]] only64<M, M> eye_twice{};   // those shared by candidates or on a defender eye point
    [[no_unique_address]] only64<M, M> edge_links{};  // liberty points that join inner attacker strings
    [[no_unique_address]] only64<M, std::int32_t[W]>
        cand_order{};  // order number of each candidate, higher nearer the target
    [[no_unique_address]] only64<M, std::int32_t[W]> free_nbrs{};  // per candidate: free orthogonal neighbours
    [[no_unique_address]] only64<M, M> goal_groups{};              // goal and target stones not judged alive
    [[no_unique_address]] only64<M, M> urgent_moves{};             // the urgent reply set
    [[no_unique_address]] only64<M, M> small_sure{};      // small sure areas of the current position outside the group
    [[no_unique_address]] only64<M, M> edge_eye_moves{};  // second-line areas found by the eye-shape probe
    [[no_unique_address]] only64<M, g1_area<M>[W]> area_table {};

    [[no_unique_address]] only64<M, gptable> gp_memo{};  // GP answer cache

    // Orderly failure: set by prnerr, cleared by a load.
    std::int32_t internal_error{};  // 1 after an internal inconsistency
    std::int32_t internal_code{};   // code given to prnerr

    // The base constructed for side n; every solver member zero.
    explicit tsuobj(unsigned n) : ::environment(n) {}
    tsuobj(const tsuobj&) = delete;
    tsuobj& operator=(const tsuobj&) = delete;
};

namespace tsucore::b64 {
// The names 64-bit-only code is written with: its mask type, traits, object
// and the pseudo indexes it names most.
using M = std::uint64_t;
using T = width<M>;
using Obj = tsuobj<M>;
inline constexpr int W = T::W;
inline constexpr int PASS = T::pass_index;   // the pass, also "no point" in move fields
inline constexpr int TGT = T::target_index;  // the target's pseudo-string
}  // namespace tsucore::b64

// Thrown by prnerr: an internal inconsistency ended the running operation.
class tsu_internal_error : public std::exception {
public:
    explicit tsu_internal_error(int code) : code_(code) {}
    int code() const noexcept { return code_; }
    const char* what() const noexcept override { return "internal inconsistency in the tsume solver"; }

private:
    int code_;
};

namespace tsucore {

// Reports an internal inconsistency: records it in the object and leaves the
// running operation (the entry catches it and reports TSU_INTERNAL_ERROR).
template <class M>
[[noreturn]] void prnerr(tsuobj<M>& e, int code);

// Runs an operation of an entry; an internal inconsistency inside it ends the
// operation with status TSU_INTERNAL_ERROR instead of ending the process.
template <class M, class F>
::tsume_rs* tsu_guard(tsuobj<M>& e, F&& op) {
    try {
        return op();
    } catch (const tsu_internal_error&) {
        e.tsume_rs.status = TSU_INTERNAL_ERROR;
        return &e.tsume_rs;
    }
}

// A new working object for side n (base constructed, then BanDefine), not stored.
template <class M>
std::shared_ptr<tsuobj<M>> make_object(unsigned n);
// Replaces the build's process-wide object with a fresh one for side n; the
// previous object and its memo blocks are released.
template <class M>
void define_object(int n);
// The build's current object, null before the first board definition.
template <class M>
tsuobj<M>* current_object();

}  // namespace tsucore

// 32-bit build: regions of up to 30 points.
namespace tsuctl {
using mask = std::uint32_t;
using environment = ::tsuobj<mask>;
using b_gamt = ::b_gamt<mask>;
using ply_record = ::ply_record<mask>;
using gksave = ::gksave<mask>;

// A fresh object for side n, returned without being stored.
std::shared_ptr<environment> make_environment(unsigned n);
// New process-wide object for side n; the previous one is released.
void BanDefinetl(int n);
// The process-wide object, null before the first BanDefinetl.
environment* current();
// Internal inconsistency: see tsucore::prnerr.
[[noreturn]] void prnerr(environment& e, int code);

// Entries on the process-wide object; each returns its tsume_rs.
::tsume_rs* tsu_itl(::tsume_pa* pa);
::tsume_rs* tsu_ptl(int op);
::tsume_rs* tsu_jtl(int passFlag, int mode);
::tsume_rs* tsu_stl(int* moves);
}  // namespace tsuctl

// 64-bit build: regions of up to 61 points.
namespace tsuctb {
using mask = std::uint64_t;
using environment = ::tsuobj<mask>;
using b_gamt = ::b_gamt<mask>;
using ply_record = ::ply_record<mask>;
using gksave = ::gksave<mask>;

std::shared_ptr<environment> make_environment(unsigned n);
void BanDefine64b(int n);
environment* current();
[[noreturn]] void prnerr(environment& e, int code);

::tsume_rs* tsu_i64b(::tsume_pa* pa);
::tsume_rs* tsu_p64b(int op);
::tsume_rs* tsu_j64b(int passFlag, int mode);
::tsume_rs* tsu_s64b(int* moves);
::tsume_rs* tsu_r64b(int move, int reply);
}  // namespace tsuctb
