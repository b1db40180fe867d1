// Limits and index conventions of the staged solver tsucr. A region index is
// a bit of a 64-bit mask: indexes 0 to 62 are region points; 63 is the pass
// as a move (kPass), the none value of an index field (kNone), the marked
// pseudo-string of the kind-4 points (kMarked) and the current position's
// record in the per-candidate tables (kCurrent); 64 ends every candidate
// list and stands for "outside the region" in the neighbour tables (its
// bpat entry is empty, so it adds no point to a mask). The mask vocabulary
// (bit, has, within, low, points, ...) is the shared one of region/mask.h.
#pragma once

#include <cstdint>

#include "region/mask.h"

namespace tsucr {

// 64-bit masks; bit(i) of that width needs no argument.
using mask = std::uint64_t;
constexpr mask bit(int i) { return region::bit<mask>(i); }
using namespace region::vocabulary;

struct limits {
    static constexpr int W = region::mask_bits<mask>;  // mask width
    static constexpr int region_max = 63;              // region points, indexes 0..62
    static constexpr int pass_index = 63;              // the pass as a move
    static constexpr int none = 63;                    // no point in an index field
    static constexpr int marked_index = 63;            // the marked pseudo-string of the kind-4 points
    static constexpr int current_index = 63;           // the current position's per-candidate records
    static constexpr int list_end = 64;                // ends candidate lists
    static constexpr int outside = 64;                 // no region point in the neighbour tables
    static constexpr int list_row = 65;                // candidate row: 63 region points, the pass, the end
    static constexpr int depth_limit = 200;            // status word 10 at this depth
    static constexpr int ply_rows = 200;               // per-ply rows
    static constexpr int win_rows = 202;               // win_masks rows
    static constexpr int max_moves = 239;              // moves above the start position
    static constexpr int map_levels = 240;             // string_map rows
    static constexpr int gamt_records = 304;           // pseudo-string, spare, 63 start strings, 239 moves
    static constexpr int cand_records = 64;            // candval_t records, [63] the current position
    static constexpr int edge_chains = 2;              // first-line class-1 points a problem may hold
    static constexpr int life_areas = 8;               // areas the life test records per node
    static constexpr int memo_buckets = 1024;          // bucket trees per memo table
    static constexpr int memo_nodes = 1024;            // nodes per memo block
    static constexpr int wide_areas = 1024;            // entries of the GG wide list
    static constexpr int ladder_slots = 4096;          // slots of the ladder answers (a power of two)
    // Memo budget clamp: the largest signed 64-bit value less 0x34008.
    static constexpr std::int64_t mem_clamp = 0x7ffffffffffcbff7LL;
};

inline constexpr int kPass = limits::pass_index;
inline constexpr int kNone = limits::none;
inline constexpr int kMarked = limits::marked_index;
inline constexpr int kCurrent = limits::current_index;
inline constexpr int kEnd = limits::list_end;
inline constexpr int kOutside = limits::outside;

}  // namespace tsucr
