// The working object of the staged solver, `tsucr::environment`: the
// stone-string board of the current side, then one member record per owner.
// One process-wide handle `env` holds it; every board definition replaces it.
// Members are zero after construction, but for the ladder answers' slots.
#pragma once

#include <cstdint>
#include <memory>

#include "board/environment.h"
#include "region/neighbours.h"
#include "solver_staged/core/faults.h"
#include "solver_staged/core/limits.h"
#include "solver_staged/core/records.h"
#include "solver_staged/core/tables.h"
#include "tsume/run_entry.h"
#include "tsume/tsume.h"

namespace tsucr {

// The result record every entry returns, the counter block and the orderly
// failure state (set by prnerr, cleared by a load).
struct report_t {
    ::tsume_rs rs;                // result of every entry
    ::tsume_st stats;             // counter block; rs.stats points here
    std::int32_t internal_error;  // 1 after an internal inconsistency
    std::int32_t internal_code;   // its fault code
};

// The loaded problem: what the load fixed for the whole search.
struct problem_t {
    ::tsume_pa pa;                  // copy of the loaded problem; pa.yosekou is the current mode word
    std::int32_t marked_point;      // board point of the kind-4 string (the last kind-4 point)
    std::int32_t mode_word;         // mode word at load
    std::int32_t root_goal_side;    // goal side chosen at the root
    mask goal_mask;                 // stones of the goal strings at load
    mask root_mask;                 // first moves excluded at the root (bit 63 the pass)
    std::int32_t edge_chain_count;  // first-line class-1 points, 0 to 2
    std::int32_t edge_chains[limits::edge_chains][6];  // a neighbour chain per such point
    std::int32_t edge_chain_result[limits::edge_chains];
    std::int32_t flat_priorities;  // tests only: every open candidate gets priority 1
};

// Region geometry: numbering, neighbour tables (the shared tables of
// region/neighbours.h, 64 outside) and the problem masks.
struct geometry_t : region::neighbour_tables<mask, limits::outside> {
    static constexpr int W = limits::W;
    std::int32_t region_index[kPointTable];  // board point -> region index, 64 outside, 63 kind-4
    std::int32_t region_points[W + 1];       // index -> board point, -1 unused, [63] marked point, [64] n*n
    std::int32_t region_size;                // region points
    mask region_mask;                        // all region points
    mask corner_pts, edge_pts, line2_pts;    // board corners, first line, second line
    mask kind3_pts;                          // kind-3 frame marks
    mask class1_pts, class2_pts, class3_pts;
    mask marked_adj, marked_ring2;  // neighbours of the kind-4 string (bit 63 for kind-4 points)
};

// Ladder answers since the start position, one per hash slot. When the start
// strings follow from the stones (see b_gamini), a reading depends on the
// stones, the ko the last move took, its question and the room on the stack only.
// The slots are left unset at construction: a slot is read only while its
// bit of `filled` is up, and only a stored answer raises it.
struct ladder_memo_t {
    static constexpr int kSlots = limits::ladder_slots;
    struct slot {
        slot() {}  // no clearing: `filled` says which slots hold an answer
        mask stones[2];
        mask answer;
        std::uint32_t question;  // point, side, options, ko state and point
        std::int16_t depth;      // stack depth of the reading
        std::int16_t reach;      // moves it had above that depth, -1 the stack ran out
    };
    ladder_memo_t() : on(0), filled{} {}  // the slots stay unset
    std::int32_t on;                      // 1 when answers may be kept (set by b_gamini)
    mask filled[kSlots / limits::W];      // slots holding an answer of the current start
    slot slots[kSlots];
};

// The move stack: the pseudo-string record, a spare, the start strings, one
// record per move, and per level the string record on each index.
// Built as a whole without braces: the ladder slots are not cleared.
struct movestack_t {
    static constexpr int first_pseudo = kMarked;          // the marked pseudo-string's index
    std::int32_t gamt_count{};                            // moves pushed since the start position
    std::int32_t map_extent{};                            // map indexes below it may hold records
    b_gamt* gamt_cur{};                                   // top record: the current position
    b_gamt* string_map[limits::map_levels][limits::W]{};  // per level: string on each index (null empty)
    b_gamt gamt[limits::gamt_records]{};
    ladder_memo_t ladder_memo;  // answers of the ladder reader on this stack
};

// The search line: ply records, candidate rows, the moves played, the root results.
struct line_t {
    static constexpr int PLY = limits::ply_rows;
    ply_record plies[PLY];
    ply_record cur_ply;
    std::int32_t depth;
    std::int32_t base_depth;
    std::int32_t status_word;   // pass flag, or a stop code
    std::int32_t saved_status;  // status word saved at a reported win, -1 none
    std::int32_t forced_move;   // next move of a replayed sequence, 63 none
    std::int32_t defender_to_move;
    std::int32_t attacker_to_move;
    std::int32_t colour_to_move;
    std::int32_t win_move;                          // board point of the last refutation, -1 none
    std::int32_t cand_list[PLY][limits::list_row];  // candidates in search order, ended by 64
    std::int32_t cand_priority[PLY][limits::W];     // priority of each index (63 the pass)
    std::int32_t cand_cursor[PLY];
    std::int32_t move_seq[PLY];        // board point per ply, -1 pass
    mask win_masks[limits::win_rows];  // moves found winning per ply (bit 63 the pass)
    mask ply_aux[PLY];
    mask ply_outside[PLY][limits::W];
    mask ply_me_low[PLY][limits::W];
    std::int32_t btl_point[PLY];
    std::int32_t btl_code[PLY];
    std::int32_t base_verdict[2];
    mask answer_extra;
};

// The problem's root, which lists every winning first move (the base of a
// replayed sequence wants one good reply and keeps the rules of the search).
inline bool problem_root(const line_t& L) { return L.depth == 0 && L.base_depth == 0; }

// Records of the node being examined: the census and the trial positions.
struct node_t {
    static constexpr int W = limits::W;
    vald_t vald;
    candval_t cand_eval[limits::cand_records];         // [63] the current position
    std::int32_t string_list[W];                       // one representative per string (vald.nstrings)
    std::int32_t side_lists[2][W];                     // the same per side (vald.side_count)
    b_gamt** cur_strings;                              // string_map row of the censused level
    b_gamt trial_gamt[W][W];                           // per trial move a: string records of its position
    b_gamt* trial_map[W][W];                           // per trial move a: string record on each index
    mask life_area_list[limits::life_areas];           // areas the life test examined, in order
    life_area_rec life_area_recs[limits::life_areas];  // one per recorded area
    mask ecb_extra[2];
    mask saved_enc_wall, saved_marked, saved_enc_area;
};

// The five memo tables, their shared budget and the last question-table search.
struct memo_t {
    std::int64_t mem_limit;   // byte budget of the five tables together
    std::int64_t memo_bytes;  // bytes of blocks allocated
    std::int32_t memo_full;   // 1 once the budget is reached
    memo_table<gksave> gk;
    memo_table<gosave> go;
    memo_table<gpsave> gp;
    memo_table<gmsave> gm;
    memo_table<ggsave> gg;
    gg_wide_list wide;
    memo_search last;
};

// The sub-problem request and the board of point codes it points to.
struct question_t {
    ::tsume_rq rq;
    std::int32_t question_board[kMaxPoints];
};

// The life-area check's results and the defender stages' words: one block,
// cleared at the start of every life-area check.
struct stage_block_t {
    std::int32_t lifearea_verdict;  // life-area verdict, 0 to 4
    std::int32_t lifearea_count;    // area records made at this node
    std::int32_t stage_a_count, stage_b_count, stage_c_count, stage_cursor;
    std::int32_t stage_b_base, stage_b_first, stage_b_second, answer_flags;
    mask stage_q_stones;  // standing defender stones; stage q rewrites it
    mask stage_b_wall, stage_q_wall_adj;
    mask lifearea_masks[4];  // [0] life areas, [1] their standing stones, [2] the stones' outer neighbours
    mask stage_a_extra;      // read by stage a, written by nobody: stays empty
    mask stage_areas, stage_pending;
};

// The stages' record lists the candidate ordering reads.
struct stage_lists_t {
    stage_b_rec stage_b_list[limits::W];  // stage_b_count in use (stage q reuses it)
    stage_a_rec stage_a_list[limits::W];  // stage_a_count in use
    stage_c_rec stage_c_list[limits::W];  // stage_c_count in use
};

// One candidate group of stage o.
struct stage_o_rec {
    std::int32_t size;    // points of the area; 0 a record to skip
    std::int32_t answer;  // region index of the answer, -1 none
    std::int32_t code;    // 0 not yet answered, 1 to 4 the answer code
    mask area;            // the area the defender would live in
    mask neighbours;
    mask diagonal;
    mask stones;  // the attacker strings of the record's group
};

// The attacker stages' block (stages p and o), zeroed as a whole when the
// stage step leaves a node without a pending question; the stage-o records.
struct attacker_stage_t {
    std::int32_t stage_o_cursor, stage_o_count, stage_phase;
    std::int32_t stage_o_edge, stage_o_focus, stage_o_block;
    std::int32_t stage_p_point;  // 1 after a self-answer, 2 after the board was restored
    mask stage_p_mask;           // inner part of the question area
    mask stage_p_wall, stage_p_safe, stage_p_area;
    mask stage_p_mask2;                // the goal strings
    mask stage_p_answer_mask;          // points the exe closed off by itself
    std::int32_t stage_q_board_ready;  // 1 while the question board serves stage q's next kind
    stage_o_rec stage_o_list[limits::W];
};

// The working object.
struct environment : ::environment {
    report_t report{};
    problem_t problem{};
    geometry_t geo{};
    movestack_t stack;  // its members' own initializers
    line_t line{};
    node_t node{};
    memo_t memo{};
    question_t question{};
    stage_block_t stage{};
    stage_lists_t stages{};
    attacker_stage_t astage{};

    // Base board of side n; every member after it zero.
    explicit environment(unsigned n) : ::environment(n) {}
    environment(const environment&) = delete;
    environment& operator=(const environment&) = delete;
    // Frees the memo blocks the object still holds.
    ~environment();
};

// The running pass over the root reads the pass as a first move like any other:
// pass flag 0, or mode word 0 (the whole line exact, where the load's status
// word of 1 changes nothing of the reading).
inline bool pass_read_as_move(const environment& e) { return e.line.status_word == 0 || e.problem.pa.yosekou == 0; }

// Region index of the problem's target point, kOutside when it is no region point.
inline int target_index(const environment& e) {
    const int p = e.problem.pa.target_point;
    return p >= 0 && p < kPointTable ? e.geo.region_index[p] : kOutside;
}

// Whether the target string is still on the board in the position with
// defender stones `stones` (the target point keeps its stone until the string
// is captured; a problem's line ends with that capture).
inline bool target_stands(const environment& e, mask stones) {
    const int t = target_index(e);
    return t < 0 || t >= limits::region_max || has(stones, t);
}

// The process-wide handle of the current object (null before the first board definition).
extern std::shared_ptr<environment> env;

// A fresh object for side n, as BanDefine64r (drive/entry.h) builds it, without storing it
// and without running BanDefine.
std::shared_ptr<environment> make_environment(unsigned n);

// Records an internal inconsistency in the report record and leaves the
// running operation; the entry reports TSU_INTERNAL_ERROR.
[[noreturn]] void prnerr(report_t& r, fault code);
// The same on the object's report record.
[[noreturn]] void prnerr(environment& e, fault code);

// Runs op() on e under the entries' guard (tsume/run_entry.h): an internal
// inconsistency ends it with status TSU_INTERNAL_ERROR, not the process.
template <class F>
::tsume_rs* guard(environment& e, F&& op) {
    return tsume::guard(e, &report_t::rs, op);
}

}  // namespace tsucr
