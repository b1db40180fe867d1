// Records of the staged solver's five memo tables. Every table is 1024 bucket
// trees of fixed-size nodes keyed by two region masks, with nodes taken from
// blocks of 1024 (a link and the nodes, one zeroing allocation each):
//   GK  positions lost for the side to move, with their search context
//   GO  answers of stage o        GP  answers of stage p
//   GM  answers of stages b, q    GG  answers of stages a, c (with a wide list)
// A node's first child holds the greater keys, the second the smaller ones;
// keys compare as the pair (key_hi, key_lo). The operations are in memo/.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

#include "region/bucket_tree.h"
#include "solver_staged/core/limits.h"

namespace tsucr {

// Slot byte of an empty slot of the four question tables (kind, or GG's code).
inline constexpr std::uint8_t kSlotEmpty = 0xAA;
// A no answer is stored with bit 7 of its byte set (the answer -1 reads 255).
inline constexpr std::uint8_t kNoAnswerBit = 0x80;

// GK node: four slots; a slot is empty when its kind is 0.
struct gksave {
    static constexpr int slots = 4;
    gksave* child[2];
    std::uint8_t kind[4];   // 0x20 pass mode (exact), 0x40 attacker to move
    std::uint8_t value[4];  // pass mode: ko point; otherwise the pass count
    std::uint8_t extra[4];  // pass mode: the inherited ko point
    std::uint8_t point[4];  // the stage pipeline's point of the node
    mask key_lo;            // outside the move area or side-0 stones, within the region
    mask key_hi;            // side-1 stones of the move area
};

// GO node: eight slots of stage o.
struct gosave {
    static constexpr int slots = 8;
    gosave* child[2];
    std::uint8_t answer[8];
    std::uint8_t kind[8];
    mask key_lo;
    mask key_hi;
    mask area[8];  // query mask of the slot
};

// GP node: eight slots of stage p.
struct gpsave {
    static constexpr int slots = 8;
    gpsave* child[2];
    std::uint8_t answer[8];
    std::uint8_t kind[8];
    mask key_lo;
    mask key_hi;
    mask area[8];  // mask_a: query mask of the slot
    mask goal[8];  // mask_b: the goal mask given at registration
};

// GM node: sixteen slots of stages b and q.
struct gmsave {
    static constexpr int slots = 16;
    gmsave* child[2];
    std::uint8_t answer[16];
    std::uint8_t kind[16];
    std::uint8_t point[16];  // life point of the node that registered the slot
    mask key_lo;
    mask key_hi;
    mask area[16];
};

// GG node: sixteen slots of stages a and c; a slot is empty when its code is 0xAA.
struct ggsave {
    static constexpr int slots = 16;
    ggsave* child[2];
    std::uint8_t code[16];   // answer point, 63 the pass; bit 7 a no answer
    std::uint8_t level[16];  // level of the registration
    mask key_lo;
    mask key_hi;
    mask area[16];
};

static_assert(sizeof(gksave) == 48 && sizeof(gosave) == 112 && sizeof(gpsave) == 176);
static_assert(sizeof(gmsave) == 208 && sizeof(ggsave) == 192);

// One allocation: the link to the next block and 1024 nodes.
template <class Node>
using memo_block = region::tree_block<Node, limits::memo_nodes>;

// Bytes a block of the table counts against the budget.
template <class Node>
inline constexpr std::int64_t kBlockBytes = static_cast<std::int64_t>(sizeof(memo_block<Node>));

// One table: the bucket tree's roots and block bookkeeping. Zero state =
// empty table without blocks; region::free_blocks frees and empties it.
template <class Node>
using memo_table = region::bucket_tree<Node, limits::memo_buckets, limits::memo_nodes>;

// The GG wide list: query masks of answered GG questions and the smallest
// depth of their registration (200 for none), written round robin.
struct gg_wide_list {
    std::int32_t count;  // entries in use, at most 1024
    std::int32_t next;   // write index 0..1023
    mask area[limits::wide_areas];
    std::int32_t depth[limits::wide_areas];
};

// The last search of GO, GP, GM or GG: what a registration of its answer reads.
struct memo_search {
    void* node;         // node found, null on a miss
    void* parent;       // last node visited: where a new node is attached
    std::int32_t slot;  // slot matched or free (GP 8 none, GM and GG 16 none)
    mask query;         // query mask
    mask key_lo;        // query mask and side-0 stones of the position
    mask key_hi;        // query mask and side-1 stones (GP: plus the caller's extra bits)
};

}  // namespace tsucr
