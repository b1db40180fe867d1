// Records of the memo tables: the GK transposition table (node records in
// blocks of 1024, a tree per bucket) and, in the 64-bit build, the GP answer
// cache of the sub-problem rule. The working object holds one of each; their
// operations are in memo/gk.h and memo/gp.h.
#pragma once

#include <cstddef>
#include <cstdint>

#include "region/bucket_tree.h"
#include "tsume/tsume.h"

inline constexpr int kGkNodes = 1024;
inline constexpr int kGkBuckets = 1024;

// One stored position with up to four result slots.
template <class M>
struct gksave {
    gksave* child[2];       // [0] greater keys, [1] smaller keys
    std::uint8_t kind[4];   // slot kind byte (0x80 used, 0x40 defender to move, 0x20 exact, ...); 0 empty
    std::int8_t value[4];   // exact: ko point; bound: pass counter at registration
    std::uint8_t extra[4];  // exact: previous ko point
    M key_lo;               // attacker stones of the region
    M key_hi;               // defender stones less the target side's enclosed pockets
};

// One allocation: the link to the next block and 1024 nodes.
template <class M>
using gkblock = region::tree_block<gksave<M>, kGkNodes>;

static_assert(sizeof(gksave<std::uint32_t>) == 40);
static_assert(sizeof(gksave<std::uint64_t>) == 48);
static_assert(sizeof(gkblock<std::uint32_t>) == 40968);
static_assert(sizeof(gkblock<std::uint64_t>) == 49160);

// Bucket roots and block allocator (the bucket tree) with the table's budget
// and fault flag. Zero state = empty table without blocks.
template <class M>
struct gktable : region::bucket_tree<gksave<M>, kGkBuckets, kGkNodes> {
    std::uint64_t gk_block_limit = 0;  // blocks the budget allows (at least 1)
    std::int32_t gk_fault = 0;         // 1 once an inconsistent tree was met

    gktable() : region::bucket_tree<gksave<M>, kGkBuckets, kGkNodes>{} {}
    gktable(const gktable&) = delete;
    gktable& operator=(const gktable&) = delete;
    ~gktable();
};

// Bytes of one block of the table of mask type M.
template <class M>
inline constexpr std::int64_t kGkBlockBytes = static_cast<std::int64_t>(sizeof(gkblock<M>));

inline constexpr int kGpNodes = 1024;
inline constexpr int kGpBuckets = 1024;
inline constexpr int kGpSlots = 8;
inline constexpr std::uint8_t kGpEmpty = 0xAA;  // kind byte of an empty slot

// One question position with up to eight answer slots (used slots first).
struct gpsave {
    gpsave* child[2];                    // [0] greater keys, [1] smaller keys
    std::int8_t answer[kGpSlots];        // region point or pass index (64-bit traits), or -1
    std::uint8_t kind[kGpSlots];         // mode in bits 0-2, 0x80 past the pass phase; 0xAA empty
    std::uint64_t key_lo;                // attacker stones inside the area
    std::uint64_t key_hi;                // defender stones inside the area
    std::uint64_t area_mask[kGpSlots];   // question area of the slot
    std::uint64_t group_mask[kGpSlots];  // area & (group | marked string) of the slot
};

using gpblock = region::tree_block<gpsave, kGpNodes>;

// Bytes one block counts against the budget.
inline constexpr std::int64_t kGpBlockBytes = 180232;
static_assert(sizeof(gpsave) == 176);
static_assert(sizeof(gpblock) == kGpBlockBytes);

// Indexes into tsume_st::gp_counters.
inline constexpr int kGpRequests = 0;       // fresh-node requests
inline constexpr int kGpRegistrations = 1;  // registrations
inline constexpr int kGpMisses = 2;         // found with answers, none matching
inline constexpr int kGpRecycled = 3;       // nodes taken back
inline constexpr int kGpHits = 4;           // answered with a stored non-negative answer
inline constexpr int kGpSlotsFull = 5;      // registrations with all eight slots taken

// The cache members of the working object: the bucket tree, the last lookup
// and the budget. Zero state = empty cache.
struct gptable : region::bucket_tree<gpsave, kGpBuckets, kGpNodes> {
    gpsave* gp_found = nullptr;   // last lookup: node found, else null
    gpsave* gp_parent = nullptr;  // last lookup: node found, else the insertion parent
    std::uint64_t gp_area = 0;    // last lookup: question area
    std::uint64_t gp_key_lo = 0;  // last lookup: keys
    std::uint64_t gp_key_hi = 0;
    std::int32_t gp_full = 0;   // 1 once the budget is used up
    std::int64_t gp_bytes = 0;  // bytes of blocks allocated
    std::int32_t gp_fault = 0;  // 1 once an inconsistent tree was met

    gptable() : region::bucket_tree<gpsave, kGpBuckets, kGpNodes>{} {}
    gptable(const gptable&) = delete;
    gptable& operator=(const gptable&) = delete;
    ~gptable();
};
