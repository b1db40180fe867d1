// GP answer cache of the 64-bit core: the host's answers to the sub-problem
// questions, keyed by the stones inside the question area (no hashing).
//
// The cache owns its blocks. They are freed by ptnbuffr (step operation 4), by
// GTGPinit (a new problem is loaded) and by the destructor (the working object
// is released).
//
// Failures: nothing stored (null from RegGP) is no error; gp_fault set after an
// operation means an inconsistent tree.
#pragma once

#include <cstdint>

#include "solver_core/tsume.h"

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

struct gpblock {
    gpblock* next;
    gpsave node[kGpNodes];
};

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

// The cache members of the working object. Zero state = empty cache.
struct gptable {
    gpsave* gp_found = nullptr;   // last lookup: node found, else null
    gpsave* gp_parent = nullptr;  // last lookup: node found, else the insertion parent
    std::uint64_t gp_area = 0;    // last lookup: question area
    std::uint64_t gp_key_lo = 0;  // last lookup: keys
    std::uint64_t gp_key_hi = 0;
    std::int32_t gp_full = 0;   // 1 once the budget is used up
    std::int64_t gp_bytes = 0;  // bytes of blocks allocated
    gpsave* gp_buckets[kGpBuckets] = {};
    gpblock* gp_first_block = nullptr;
    gpblock* gp_cur_block = nullptr;
    gpblock* gp_recycle_block = nullptr;
    std::int32_t gp_next_free = 0;  // next node of gp_cur_block; 0 none, 1024 used up
    std::int32_t gp_recycle_next = 0;
    std::int32_t gp_fault = 0;  // 1 once an inconsistent tree was met

    gptable() = default;
    gptable(const gptable&) = delete;
    gptable& operator=(const gptable&) = delete;
    ~gptable();
};

// Loading: frees the blocks of an earlier problem, empties buckets, cursors and
// the last lookup, resets gp_full and gp_bytes; returns 1.
int GTGPinit(gptable& t);

// Looks up question (Q0 area, mode, Q1 group) in the current position:
// stones[0]/[1] attacker/defender stones, flags the working ply's flags (bit 31
// past the pass phase), mk the string of the attacker's marked pseudo-point.
// Returns the stored answer (a region point or the pass index), -1, or -2 when
// nothing matches; always records the lookup for the registration that follows
// a miss.
int SrchGP(gptable& t, tsume_st& st, const std::uint64_t stones[2], std::int32_t flags, std::uint64_t mk,
           std::uint64_t q0, int mode, std::uint64_t q1);

// Stores answer v (-1, a region point, or the pass index; anything else is
// refused) for the last lookup's area with `mode` and group q1 (flags and mk as
// for SrchGP, mem_limit the byte budget: zero or negative allows one block).
// Returns the node holding the answer, or null when nothing was stored.
gpsave* RegGP(gptable& t, tsume_st& st, std::int32_t flags, std::uint64_t mk, std::int64_t mem_limit, int v, int mode,
              std::uint64_t q1);

// Re-arm: every slot of every node becomes empty; nodes, keys and links stay.
void GTADinit(gptable& t);

// Frees every block; empties buckets, cursors, byte count and the last lookup.
void ptnbuffr(gptable& t);
