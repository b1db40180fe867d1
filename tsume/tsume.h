// Interface records and status codes of the tsume solvers: the problem record
// a caller fills, the result record every operation returns, the counter block
// and the sub-problem request. Shared by both core builds, the staged solver
// and the host; plain data with fixed-width fields.
#pragma once

#include <cstddef>
#include <cstdint>

// Point codes (tsume_pa::point_codes, "mstt" at the host), relative to the
// target: 1 always means the target's colour. -1 is a point outside the
// problem; otherwise bits 0-2 give the kind and bits 4-7 a class 1 to 6 that
// puts the point into one of six point sets (0 none). Each solver accepts its
// own subset and refuses a problem with any other code.
inline constexpr std::int32_t kCodeOutside = -1;  // outside the problem
enum point_kind : std::int32_t {
    kKindEmpty = 0,        // empty region point
    kKindOwn = 1,          // stone of the target's colour
    kKindOther = 2,        // stone of the other colour
    kKindFrame = 3,        // frame mark inside the region
    kKindMarkedOther = 4,  // frame point outside the region, a stone of the other colour (the marked wall)
    kKindMarkedOwn = 5,    // frame point outside the region, a stone of the target's colour
    kKindFrame6 = 6,       // frame mark of the second kind inside the region (64-bit)
};
inline constexpr int kCodeClassShift = 4;  // class = (code >> 4) & 15
// The kind and the class of a point code (not for kCodeOutside).
constexpr int code_kind(std::int32_t code) { return code & 7; }
constexpr int code_class(std::int32_t code) { return (code >> kCodeClassShift) & 15; }
// The code of a kind with a class.
constexpr std::int32_t point_code(int kind, int cls) { return kind | (cls << kCodeClassShift); }

// Entries of the point lists of a problem (goal points, excluded moves).
inline constexpr int kListPoints = 64;

// Problem record: read by a load while it runs and copied whole.
struct tsume_pa {
    const std::int32_t* point_codes;        // one point code per board point (n*n), see point_kind
    std::int32_t target_point;              // board point of the target stone
    std::int32_t to_move;                   // 1 the target's owner moves first, 2 the other side
    std::uint32_t rule_bits;                // TSU_RULE_* switches
    std::int32_t extra_flags;               // bit 0 initial pass flag, bit 1 pass bonus at the root
    std::int32_t yosekou;                   // mode word
    std::int32_t sekiiki;                   // 1: seki counts as life
    std::int32_t focus_point;               // board point tried first at the root, -1 none
    std::int64_t memory_budget;             // bytes for the memo tables
    std::int32_t aux_point;                 // read by no solver
    std::int32_t sg_count;                  // entries of sg_points, 0..64
    std::int32_t sg_points[kListPoints];    // goal points
    std::int32_t mask_count;                // entries of mask_points, 0..64
    std::int32_t mask_points[kListPoints];  // excluded moves (n*n the pass; above n*n a point at every ply, see tsumei)
};

// Counter block: 37 int32 counters, zeroed with the object and by every load.
struct tsume_st {
    std::int32_t gk_requests;       // GK node allocator calls
    std::int32_t gk_registrations;  // lost nodes registered
    std::int32_t gk_slots_full;     // registrations that found all four slots taken
    std::int32_t gk_recycled;       // nodes taken back for reuse
    std::int32_t gk_hits[2];        // probes that matched a slot [attacker, defender to move]
    std::int32_t gk_misses[2];      // probes that found the position but no slot
    std::int32_t unused[18];        // indexes 8..25, not written by the core
    std::int32_t gp_counters[6];    // GP answer cache (64-bit build)
    std::int32_t order_runs;        // nodes handed to the candidate ordering
    std::int32_t settled_nodes;     // nodes settled without ordering
    std::int32_t reused_lists;      // nodes that took over an earlier ply's candidates
    std::int32_t nodes_attacker;    // candidates taken with the attacker to move
    std::int32_t nodes_defender;    // candidates taken with the defender to move
};

// Sub-problem request of the 64-bit build, filled before a step returns 100.
struct tsume_rq {
    const std::int32_t* point_codes;  // the asking solver's own sub-board of point codes
    std::int32_t target_point;
    std::int32_t col_shift;  // offset of the sub-board (0 in the core)
    std::int32_t row_shift;
    std::int32_t to_move;  // 1 or 2, as tsume_pa::to_move
    std::int32_t yosekou;
    std::int32_t sekiiki;
    std::int32_t extra_flags;
    std::int32_t stage_code;     // code of the posing stage; no reader
    std::int32_t focus_point;    // board point whose reply the host reports, -1 none
    std::int64_t memory_budget;  // the main problem's budget / 8
    std::int32_t sg_count;
    std::int32_t sg_points[kListPoints];
    std::int32_t mask_count;
    std::int32_t mask_points[kListPoints];
};

// Result record: returned by address from every operation, valid until the next one.
struct tsume_rs {
    std::int32_t status;                 // tsu_status
    std::int32_t move;                   // reported move (see the step operation)
    tsume_st* stats;                     // the solver's counter block
    std::int32_t depth;                  // search depth when the operation returned
    std::int32_t region_count;           // region points found by the load
    std::int32_t refutation;             // last winning reply below the reported ply, -1 none
    std::int32_t life_point;             // staged solver only; 0 in the core
    const std::int32_t* region_points;   // region index -> board point
    const std::int32_t* move_seq;        // board point per ply, -1 pass
    std::uint64_t open_lo, open_hi;      // open-candidate mask of the reported ply
    std::uint64_t answer_lo, answer_hi;  // settled and quick-won moves with a winning first move
    tsume_rq* request;                   // 64-bit build: the posed sub-problem (status 100)
};

static_assert(sizeof(std::int32_t*) != 8 || sizeof(tsume_pa) == 576, "tsume_pa layout");
static_assert(sizeof(std::int32_t*) != 8 || sizeof(tsume_rs) == 88, "tsume_rs layout");
static_assert(sizeof(std::int32_t*) != 8 ||
                  (offsetof(tsume_pa, memory_budget) == 40 && offsetof(tsume_pa, sg_points) == 56 &&
                   offsetof(tsume_pa, mask_points) == 316),
              "tsume_pa field offsets");
static_assert(sizeof(std::int32_t*) != 8 || (offsetof(tsume_rs, region_points) == 32 &&
                                             offsetof(tsume_rs, open_lo) == 48 && offsetof(tsume_rs, request) == 80),
              "tsume_rs field offsets");
static_assert(sizeof(std::int32_t*) != 8 || (sizeof(tsume_rq) == 576 && offsetof(tsume_rq, memory_budget) == 48),
              "tsume_rq layout");
static_assert(sizeof(tsume_st) == 37 * 4, "tsume_st layout");
static_assert(offsetof(tsume_st, gp_counters) == 26 * 4 && offsetof(tsume_st, nodes_defender) == 36 * 4,
              "tsume_st counter indexes");

// Status codes of tsume_rs::status.
enum tsu_status : std::int32_t {
    TSU_RUNNING = -1,
    TSU_END_DEFENDER_FIRST = 0,
    TSU_END_ATTACKER_FIRST = 1,
    TSU_END2_DEFENDER_FIRST = 2,
    TSU_END2_ATTACKER_FIRST = 3,
    TSU_BASE_DEAD_ATTACKER = 4,
    TSU_BASE_DEAD_DEFENDER = 5,
    TSU_BASE_REPEAT_A = 6,
    TSU_BASE_REPEAT_B = 7,
    TSU_REFUSED = 8,
    TSU_NO_MEMORY = 9,
    TSU_DEPTH_LIMIT = 10,
    TSU_STOPPED = 11,
    TSU_NOT_FOUND = 12,
    TSU_NOT_FOUND_SPECIAL = 13,
    TSU_ESCAPE = 14,
    TSU_SEQ_POINTLESS = 16,
    TSU_SEQ_POINTLESS_DEFENDER = 17,
    TSU_GOAL_CAPTURED = 18,
    TSU_SEQ_POINTLESS_ATTACKER = 19,
    TSU_KO_RETAKE = 20,
    TSU_KO_CAPTURE = 21,
    TSU_SEQ_REJECTED = 22,
    // An internal inconsistency of the solver ended the operation (prnerr); the
    // object must be loaded again before the next search.
    TSU_INTERNAL_ERROR = 24,
    TSU_QUESTION = 100,
    TSU_ANSWERED = 101,
};

// Operations of the step entry.
enum tsu_op : std::int32_t {
    TSU_OP_STEP = 1,
    TSU_OP_STOP = 2,
    TSU_OP_FINISH = 3,
    TSU_OP_FREE = 4,
};

// Rule bits of tsume_pa::rule_bits.
inline constexpr std::uint32_t TSU_RULE_A = 0x02;
inline constexpr std::uint32_t TSU_RULE_B = 0x04;
inline constexpr std::uint32_t TSU_RULE_C = 0x08;
inline constexpr std::uint32_t TSU_RULE_O = 0x10;
inline constexpr std::uint32_t TSU_RULE_P = 0x20;
inline constexpr std::uint32_t TSU_RULE_Q = 0x40;
inline constexpr std::uint32_t TSU_RULE_NARROW = 0x200;
