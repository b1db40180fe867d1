// Working object of the core tsume solver, written once for the mask type M and
// built twice: tsuctl (32-bit masks) and tsuctb (64-bit masks). The object
// begins with the stone-string board `environment` of the current side and
// holds all search state; members are zero after construction.
#pragma once

#include <cstdint>
#include <memory>
#include <type_traits>

#include "board/environment.h"
#include "region/internal_error.h"
#include "region/neighbours.h"
#include "solver_core/core/faults.h"
#include "solver_core/core/mask.h"
#include "solver_core/core/records.h"
#include "solver_core/core/tables.h"
#include "solver_core/core/width.h"
#include "tsume/run_entry.h"
#include "tsume/tsume.h"

// The loaded problem: what the load fixed for the whole search.
template <class M>
struct problem_t {
    ::tsume_pa tsume_pa{};                   // copy of the loaded problem
    std::int64_t mem_limit{};                // byte budget of the memo tables
    std::int32_t target_point{};             // board point of the target stone
    pair64<M, std::int32_t> marked_point{};  // kind-4 point (64: [1] kind-5 point, -1 none)
    M goal_mask{};                           // stones of the goal strings at the start
    M root_excluded{};                       // excluded first moves (pass bit W-1)
    M all_excluded{};                        // points excluded at every ply
    std::int32_t flat_priorities{};          // tests only: order with the flat evaluation (every open point 1)
    [[no_unique_address]] only64<M, std::int32_t> target_count{};               // stones of the target string
    [[no_unique_address]] only64<M, std::int32_t[kMaxPoints]> target_stones{};  // their board points
    [[no_unique_address]] only64<M, std::int32_t> esc_desc_count{};             // escape descriptors in use
    [[no_unique_address]] only64<M, std::int32_t[8][6]> esc_desc{};
};

// What every operation hands back: the result record, the counters and the
// orderly-failure state (set by prnerr, cleared by a load).
struct report_t {
    ::tsume_rs tsume_rs{};          // result of every operation
    ::tsume_st tsume_st{};          // counter block
    std::int32_t internal_error{};  // 1 after an internal inconsistency
    std::int32_t internal_code{};   // code given to prnerr
};

// Region geometry: the numbering of the region, its neighbour tables (the
// shared tables of region/neighbours.h, W for no region point) and the point
// classes of the problem.
template <class M>
struct geometry_t : region::neighbour_tables<M, width<M>::outside> {
    static constexpr int W = width<M>::W;
    std::int32_t region_size{};                // region points
    M region_mask{};                           // all region points
    std::int32_t region_index[kPointTable]{};  // board point -> region index, W outside
    std::int32_t region_points[W + 1]{};       // region index -> board point, -1 unused, [W] = n*n
    M corner_pts{}, edge_pts{}, line2_pts{};   // corners, first line, second line
    M kind3_pts{};                             // frame marks inside the region
    M class1_pts{}, class2_pts{}, class3_pts{};
    [[no_unique_address]] only64<M, M> kind6_pts{};
    [[no_unique_address]] only64<M, M> class4_pts{};
    [[no_unique_address]] only64<M, M> class5_pts{};
    [[no_unique_address]] only64<M, M> class6_pts{};
    [[no_unique_address]] only64<M, M[2]> safe_pts{};
    [[no_unique_address]] only64<M, M> safe_edge{};
    pair64<M, M> marked_adj{};       // neighbours of the marked string(s)
    pair64<M, M> marked_ring2{};     // their diagonal neighbours
    M target_adj{}, target_ring2{};  // neighbours of the target string
    M start_adj{};                   // neighbours of the initial strings
};

// The move stack: start records, one record per move, and per level the
// string record on every index.
template <class M>
struct movestack_t {
    static constexpr int W = width<M>::W;
    static constexpr int first_pseudo = width<M>::target_index;       // pseudo-strings from here to W-1
    std::int32_t gamt_count{};                                        // moves above the start records = map level
    std::int32_t map_extent{};                                        // map indexes below it may hold records
    b_gamt<M>* gamt_cur{};                                            // top record: the current position
    b_gamt<M>* string_map[width<M>::map_levels][W]{};                 // per level: string record on each index
    b_gamt<M> gamt[width<M>::gamt_records]{};                         // start records, then one per move
    [[no_unique_address]] only64<M, std::int32_t[2]> marked_index{};  // pseudo index of each marked string
};

namespace tsucore {
// The search line's status word: the pass flag (0 or 1) while the search runs,
// the ending status (kStatusEnded or more: TSU_NO_MEMORY, TSU_DEPTH_LIMIT, a base
// verdict) once it has ended, plus kStatusFinishing while a finish reports.
inline constexpr std::int32_t kStatusEnded = 2;
inline constexpr std::int32_t kStatusFinishing = 16;
}  // namespace tsucore

// The search line: one record per ply, the candidate rows, the moves played
// and what the root has found.
template <class M>
struct line_t {
    static constexpr int W = width<M>::W;
    static constexpr int PLY = width<M>::ply_rows;
    ply_record<M> plies[PLY]{};
    ply_record<M> cur_ply{};
    std::int32_t depth{};
    std::int32_t status_word{};  // pass flag or ending status, + kStatusFinishing
    std::int32_t pass_bonus{};
    std::int32_t last_win_word{};
    std::int32_t base_depth{};
    std::int32_t forced_move{};
    std::int32_t base_verdict{};
    std::int32_t cand_list[PLY][W]{};      // candidates in search order, ended by W
    std::int32_t cand_priority[PLY][W]{};  // priority of each index (W-1 the pass)
    std::int32_t cand_cursor[PLY]{};
    std::int32_t move_seq[width<M>::move_seq_len]{};  // board point per ply, -1 pass
    M ply_enc_gaps[PLY]{};
    std::int32_t defender_to_move{};
    std::int32_t attacker_to_move{};
    std::int32_t last_refutation{};
    M won_moves[width<M>::won_moves_len]{};
    std::int32_t root_verdict[2]{};
    M base_quick_wins{}, base_quick_losses{};
    M ladder_dead[PLY]{};
    [[no_unique_address]] only64<M, M[PLY]> ply_lib2{};
    // 32-bit ordering: vald.lib2 of the node last ordered at each ply.
    [[no_unique_address]] tsucore::only32<M, M[PLY]> lib2_history{};
    M ply_scope[PLY]{};
    M ob_by_move[PLY][W]{};
    M scope_by_move[PLY][W]{};
    [[no_unique_address]] only64<M, M> goal_now{};  // goal strings of the current node
};

// Records of the node being examined: the census, the trial positions and
// the results of the tactical readings at this node.
template <class M>
struct node_t {
    static constexpr int W = width<M>::W;
    vald_t<M> vald{};                                  // node analysis record
    candval_t<M> cand_eval[width<M>::cand_records]{};  // per-candidate records, [W-1] current position
    b_gamt<M>** cur_strings{};                         // string_map row of the censused level
    M cur_stones{};                                    // stones of both sides in the censused position
    std::int32_t string_list[W]{};                     // representatives of all strings (vald.nstrings)
    std::int32_t side_lists[2][W]{};                   // representatives per side (vald.side_count)
    b_gamt<M> trial_gamt[W][W]{};                      // per trial move a: string records by representative
    b_gamt<M>* trial_map[W][W]{};                      // per trial move a: string record on each stone point
    gksave<M>* trial_gk[W]{};                          // per trial move: its GK node
    std::int32_t lifearea_verdict{};                   // verdict of the life-area check (ikiarchk)
    M lifearea_pts{};                                  // target and goal stones the life-area check read
    M lifearea_eyes{};                                 // eye areas of the live structure the life-area check found
    // 32-bit: the settled gaps of the current position's enclosure reading,
    // kept by the life test for the target masks later in the node check.
    [[no_unique_address]] tsucore::only32<M, M> ecb_settled{};
    // 32-bit: the defender's evaluation case of the node (0, 1, 2, 3 or 8), read for the pass.
    [[no_unique_address]] tsucore::only32<M, std::int32_t> case_code{};
};

// Eye analysis (mechk): one record per examined position ([W-1] the current
// one), the eye-space list of the last call, and the masks the defender's
// evaluation sets before its first call at a node.
template <class M>
struct eyes_t {
    static constexpr int W = width<M>::W;
    eyeinfo_t<M> eye_info[W]{};
    M eye_written{};  // records of eye_info that may hold more than zeros since they were last cleared
    eyespace_t<M> eye_spaces[W]{};
    M eye_outside{};      // points outside the defender's living area
    M eye_inside{};       // region points neither outside nor defender stones
    M eye_aux{};          // attacker strings inside eye_outside no ladder catches
    M rich_points{};      // liberty-rich points
    M eye_skip{};         // eye spaces not to be listed (0 for the current position)
    M ladder_clear[W]{};  // per candidate: defender strings it saves from a ladder
};

// Ladder answers of the loaded problem. A ladder reading depends on the
// stones, the ko the last move took, the stack depth and the question only,
// so the answer of a repeated reading is kept by those, one slot per hash.
template <class M>
struct ladder_memo_t {
    static constexpr int kSlots = 1024;
    struct slot {
        M stones[2];
        M ko_stone;  // the last move's stone when it took a ko, else 0
        M answer;
        std::uint32_t problem;   // the load that wrote the slot; 0 never written
        std::uint32_t question;  // point, side, options, ko state, stack depth
    };
    slot slots[kSlots]{};
    std::uint32_t problem{};  // the current load, never 0 while a problem is loaded
};

namespace tsucore {

// The pending sub-problem of the rule p: the request, its sub-board and the
// question state of the node.
struct question_t {
    using M = std::uint64_t;
    static constexpr int W = width<M>::W;
    ::tsume_rq tsume_rq{};  // sub-problem request
    std::int32_t subproblem_codes[kPointTable]{};
    M question_masks[2]{};
    std::int32_t question_mode{};   // 0 defender first, 2 attacker first, 4 done
    std::int32_t question_built{};  // sub-board of the pending question built (0/1)
};

// Attacker evaluation, trial-point analysis obchk: what it reads and writes
// ([W]: one entry per region index, the current position at W-1).
struct obchk_t {
    using M = std::uint64_t;
    static constexpr int W = width<M>::W;
    // Area verdicts (area_target, and per move closing_moves / one_eye_moves).
    static constexpr std::int32_t area_closed = 0;   // no open area left
    static constexpr std::int32_t area_one_eye = 1;  // one area, one eye at most
    static constexpr std::int32_t area_open = 2;     // room for two eyes
    // Flag bit of att_marks_x (the target's index, never a move): when set,
    // a marked move whose areas touch the outer layers keeps its mark. No
    // call sets it (obchk never runs for w = target_index), so such marks
    // are always dropped.
    static constexpr int keep_outer_marks = width<M>::target_index;
    M atari_ko_strs{};     // attacker strings in atari next to an attacker ko point
    M wall_diag_strs{};    // alive attacker strings diagonal to the wall
    M weak_nbr_moves{};    // moves that endanger a neighbouring attacker string
    M alive_att[W]{};      // alive attacker strings after each move
    M alive_att_adj[W]{};  // and their neighbours
    M lad_def_adj[W]{};    // neighbours of ladder-lost defender strings next to the move
    M layers[W]{};         // wall layers of the last analysis
    std::int32_t layer_count{};
    std::int32_t layer_count_at[W]{};
    M layer_stones{};            // attacker stones of layers 2 to k-1 (current position)
    M layer1_stones{};           // attacker stones of layer 1 (current position)
    M layer_def_union{};         // strings bridging the layer pairs from the third on (current position)
    M split_contact_at[W]{};     // strings split at their contact point, per move
    M area_pts_at[W]{};          // enclosed areas after each move
    M area_ext_at[W]{};          // and their extensions
    M area_join_moves{};         // moves whose enclosed areas share attacker stones
    M area_ref{};                // reference areas of the evaluation
    M wall_union{};              // enc_wall over the node and its tried moves
    M links_union{};             // enc_links over the node and its tried moves
    M open_target{};             // the target's open area not held now
    M closed_areas{};            // areas of open_target found closed
    std::int32_t area_count{};   // areas of open_target
    std::int32_t area_target{};  // their verdict: area_closed, area_one_eye or area_open
    M pair_moves{};
    M free_empty{};       // empty points nothing of the analysis claims
    M lad_reach{};        // neighbours of liberties of ladder-reached defender strings
    M open_points{};      // isolated empty points of the current position
    M few_area_moves{};   // moves that leave fewer areas than the node has
    M closing_moves{};    // moves whose areas the verdict finds closed
    M one_eye_moves{};    // moves that leave one area of one eye at most, the node's being open
    M att_marks{};        // the attacker evaluation's candidate marks
    M weak_join_marks{};  // marked moves that join a weak attacker string at a new shared liberty
    M att_marks_x{};    // moves whose areas touch the outer wall layers (W-1 the current position); keep_outer_marks a
                        // flag
    M ob_result_cur{};  // obchk of the current position
};

// Attacker evaluation gamval0: what it leaves for the readers after it (the
// ordering, obchk and btlchk); the scratch of one call lives in gv0_sets and
// gv0_prep (eval64/gamval0.h).
struct gamval0_t {
    using M = std::uint64_t;
    static constexpr int W = width<M>::W;
    M ob_result[W]{};      // obchk result of each analysed move, [W-1] the current position
    M empty_by_nbrs[5]{};  // empty points by their number of empty neighbours
    M held_union{};        // held points over the analysed moves
    M small_union{};       // small areas over the analysed moves
    M ob_free{};           // alive attacker strings the held points hold, not in atari
    // Per zone move of the preparation's zone pass: outside neighbours of its
    // flooded zone. Kept across calls: a move of the set-up's zones reads the
    // entry an earlier node left.
    M zone_adj_at[W]{};
};

// Capturing race (btlchk): the race of the current position and the
// candidates that open, win or cut into a race.
struct race_t {
    using M = std::uint64_t;
    static constexpr int W = width<M>::W;
    std::int32_t race_count{};  // race areas of the current position
    std::int32_t race_str{};    // defender string of the race, -1 none
    M race_area{};              // its area, outside neighbours and span
    M race_area_adj{};
    M race_area_span{};
    M race_free_area{};  // last race area without target-group stones
    M race_moves{};      // moves that matter for the race
    M race_ko_moves{};   // ko-shaped race captures
    M race_hit_moves{};  // moves that open a race
    M race_hit_areas{};  // and the areas they open
    M race_win_moves{};  // moves whose race the attacker wins
    M race_cut_moves{};  // moves that attack a race string through a touching alive string
};

// Defender evaluation gamval1: what one call leaves for the ordering of the
// node (the rest of its work lives in the call's own sets, eval64/gamval1.h).
struct gamval1_t {
    using M = std::uint64_t;
    std::int32_t g1_case{};  // 0 none, 1 urgent reply or eye case 1, 2 or 8
    M two_eye_moves{};       // candidates keeping two sure areas; bit target_index the current position
};

// The blocks of the 64-bit build only, behind one wrapper of the object.
struct blocks64_t {
    question_t question;  // rule p
    obchk_t ob;           // trial-point analysis
    gamval0_t g0;         // attacker evaluation
    race_t race;          // capturing race
    gamval1_t g1;         // defender evaluation
};

// The 32-bit attacker evaluation (gamval0, obchk, btlchk): its working block,
// emptied by gamval0 at its entry and filled by the three during one call of
// the ordering ([W]: one entry per region index, the current position at W-1).
struct attack32_t {
    using M = std::uint32_t;
    static constexpr int W = width<M>::W;
    // Set by gamval0 before obchk and btlchk run.
    std::int32_t prev_move_index{};                             // region index of the previous move, W-1 none
    M ob_res[W]{};                                              // obchk result per examined index
    M ob_result{};                                              // that of the current position
    M wall_union{}, group_union{}, links_union{}, cnn_union{};  // unions over the tried trials
    M by_empty_nbrs[5]{};                                       // empty points by their number of empty neighbours
    M atari_near_ko{};                          // attacker strings in atari next to an attacker ko point
    M race_focus{}, race_small{}, race_firm{};  // inputs of btlchk
    // Parts of the open area the current position leaves to the defender.
    M open_rest{};
    std::int32_t part_count{};
    M part_sets[W]{}, part_adj[W]{}, part_ring2[W]{};
    std::int32_t part_size[W]{};
    M part_seeds{}, dead_parts{}, parts_adj_union{}, big_area{};
    std::int32_t part_max_size{};
    std::int32_t eye_class{};  // 0 no eye space, 1 one eye's worth, 2 more
    std::int32_t vital_value[W]{};
    std::int32_t vital_point{};  // -1 none
    // Census marks the rule chains test.
    M poor_moves{}, tried_cut{};
    M edge_gaps{}, gap_breakers{}, gap_prev{};
    M cut_libs{}, enc_stone_adj{}, short_libs_adj{}, ladder_lib_pts{};
    M recap_pts{}, shape_pts{}, shape_pts2{}, shape_pts3{};
    M weak_edge_libs{}, single_cut_pts{}, approach_strs{}, weak_def_strs{}, weak_def_libs{};
    M bonus_pts{}, bonus_zone{}, bonus_zones[W]{}, cut_exclusion{};
    std::int32_t prio_bonus[W]{};
    M prev_answer{}, answer_zone{}, corner_reply{};
    // Written by obchk.
    M ob_aux[W]{};      // live attacker strings of each examined position
    M ob_aux_adj[W]{};  // their neighbours
    M ob_nbr[W]{};      // neighbours of caught defender strings next to the move
    M wall_diag_strs{};
    M ob_list[W]{};                // area passes of the last call
    std::int32_t ob_list_count{};  // their number (the length of ob_list)
    std::int32_t ob_count[W]{};    // passes per examined index (raised by the secure points)
    M list_tail_att{}, list_links{};
    M ob_cut_strs[W]{}, ob_sets[W]{}, ob_sets2[W]{};
    M ob_flags{}, list_overlap{}, ob_mask2{}, ob_mask3{}, focus_pts{};
    M ob_marks{}, ob_marks2{};  // the candidate verdict
    // Written by btlchk.
    M race_pts{};
    std::int32_t race_count{};
    std::int32_t race_stone{};  // -1 none
    M race_area{}, race_outer{};
    M race_cand_areas{}, race_cands{}, race_gain{}, race_new{};
};

// The blocks of the 32-bit build only, behind one wrapper of the object.
struct blocks32_t {
    attack32_t att;  // attacker evaluation
};

}  // namespace tsucore

// The working object: the stone-string board of the current side, then one
// member record per owner. The records of the 64-bit build only sit behind
// one wrapper, empty in the 32-bit build, and those of the 32-bit build behind
// another. Members are zero after construction.
template <class M>
struct tsuobj : ::environment {
    using mask = M;
    using traits = width<M>;
    static constexpr int W = traits::W;
    static constexpr int PLY = traits::ply_rows;

    report_t report;                                             // result record, counters, orderly failure
    problem_t<M> problem;                                        // the loaded problem
    geometry_t<M> geo;                                           // region numbering, neighbour tables, point classes
    movestack_t<M> stack;                                        // the move stack
    line_t<M> line;                                              // the search line: plies, candidate rows, root results
    node_t<M> node;                                              // records of the node being examined
    eyes_t<M> eyes;                                              // the eye analysis
    gktable<M> gk_memo{};                                        // GK transposition table
    ladder_memo_t<M> ladder_memo{};                              // ladder answers of the loaded problem
    [[no_unique_address]] only64<M, gptable> gp_memo{};          // GP answer cache
    [[no_unique_address]] only64<M, tsucore::blocks64_t> x64{};  // rule p and the evaluations
    [[no_unique_address]] tsucore::only32<M, tsucore::blocks32_t> x32{};  // the attacker evaluation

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

namespace tsucore {

// Reports an internal inconsistency: records it in the object and leaves the
// running operation (the entry catches it and reports TSU_INTERNAL_ERROR,
// search/entry.h).
template <class M>
[[noreturn]] void prnerr(tsuobj<M>& e, fault code);

// Runs op() on e under the entries' guard (tsume/run_entry.h): an internal
// inconsistency ends it with status TSU_INTERNAL_ERROR, not the process.
template <class M, class F>
::tsume_rs* tsu_guard(tsuobj<M>& e, F&& op) {
    return tsume::guard(e, &report_t::tsume_rs, op);
}

// The running pass over the root reads the pass as a first move like any other:
// pass flag 0, or mode word 0 (the whole line exact, where the load's status
// word of 1 changes nothing of the reading).
template <class M>
bool pass_read_as_move(const tsuobj<M>& e) {
    return e.line.status_word == 0 || e.problem.tsume_pa.yosekou == 0;
}

// A new working object for side n (base constructed, then BanDefine), not stored.
template <class M>
std::shared_ptr<tsuobj<M>> make_object(unsigned n);
// Replaces the build's process-wide object with a fresh one for side n; the
// previous object and its memo blocks are released (each build's board
// definition, search/entry.h).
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
// The process-wide object, null before the first board definition
// (BanDefinetl, search/entry.h, which also declares the entries).
environment* current();
// Internal inconsistency: see tsucore::prnerr.
[[noreturn]] void prnerr(environment& e, tsucore::fault code);
}  // namespace tsuctl

// 64-bit build: regions of up to 61 points.
namespace tsuctb {
using mask = std::uint64_t;
using environment = ::tsuobj<mask>;
using b_gamt = ::b_gamt<mask>;
using ply_record = ::ply_record<mask>;
using gksave = ::gksave<mask>;

std::shared_ptr<environment> make_environment(unsigned n);
environment* current();
[[noreturn]] void prnerr(environment& e, tsucore::fault code);
}  // namespace tsuctb
