// GK transposition table of the core solver: positions found lost for the side
// to move, keyed by the exact stone masks of the region (no hashing).
//
// One table per working object. Written once for the mask type M
// (std::uint32_t for tsuctl, std::uint64_t for tsuctb), explicitly instantiated
// for both. The operations take the table, not the whole working object.
//
// Ownership: the table owns its blocks. They are freed by ptnbuffr (step
// operation 4), by GTGKinit (a new problem is loaded) and by the destructor
// (the working object is released). Node pointers kept outside the table (ply
// records, trial nodes) die with the blocks: clear them together.
//
// Failures: a null node from RegGK means no node could be had (memo full or
// allocation failed); when gk_fault is set it means an inconsistent tree.
#pragma once

#include <cstddef>
#include <cstdint>

#include "solver_core/tsume.h"

// Nodes per block; the bucket count of the trees.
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
struct gkblock {
    gkblock* next;
    gksave<M> node[kGkNodes];
};

static_assert(sizeof(gksave<std::uint32_t>) == 40);
static_assert(sizeof(gksave<std::uint64_t>) == 48);
static_assert(sizeof(gkblock<std::uint32_t>) == 40968);
static_assert(sizeof(gkblock<std::uint64_t>) == 49160);

// Bucket roots and block allocator. Zero state = empty table without blocks.
template <class M>
struct gktable {
    gksave<M>* gk_buckets[kGkBuckets] = {};  // tree roots by key_hi & 0x3ff
    gkblock<M>* gk_first_block = nullptr;
    gkblock<M>* gk_cur_block = nullptr;
    std::int32_t gk_next_free = 0;           // next unused node of the current block; 0 none, 1024 used up
    gkblock<M>* gk_recycle_block = nullptr;  // recycling cursor: block
    std::int32_t gk_recycle_next = 0;        // recycling cursor: node
    std::uint64_t gk_blocks = 0;             // blocks allocated
    std::uint64_t gk_block_limit = 0;        // blocks the budget allows (at least 1)
    std::int32_t gk_fault = 0;               // 1 once an inconsistent tree was met

    gktable() = default;
    gktable(const gktable&) = delete;
    gktable& operator=(const gktable&) = delete;
    ~gktable();
};

// Bytes of one block of the table of mask type M.
template <class M>
inline constexpr std::int64_t kGkBlockBytes = static_cast<std::int64_t>(sizeof(gkblock<M>));

// Frees the blocks of an earlier problem, empties every bucket and cursor and
// sets the block limit from the byte budget (a budget below one block, zero or
// negative allows exactly one block); returns 1.
template <class M>
int GTGKinit(gktable<M>& t, std::int64_t mem_limit);

// A node to fill (never `keep`): from the current block, a new block within the
// budget, or taken back under the recycling cursor; null when none can be had.
template <class M>
gksave<M>* GTGK(gktable<M>& t, tsume_st& st, gksave<M>* keep);

// The node holding exactly these keys, or null.
template <class M>
gksave<M>* SrchGK(const gktable<M>& t, M key_lo, M key_hi);

// Registers a position as lost under kind byte `kind`. `held` is the node the
// ply probed or registered before (null none). Exact kinds (0x20) store
// ko_point / prev_ko, bound kinds the pass counter. Returns the node holding the
// registration, or null when no node could be had (the search's memo failure;
// gk_fault tells an inconsistent tree apart).
template <class M>
gksave<M>* RegGK(gktable<M>& t, tsume_st& st, gksave<M>* held, M key_lo, M key_hi, std::uint8_t kind, int ko_point,
                 int prev_ko, int pass_count);

// Re-arm slot clearing: mode 0 empties every slot, mode 1 empties the bound
// slots whose side-to-move bit differs from 0x40 * attacker_to_move, mode 2 none.
template <class M>
void GTADinit(gktable<M>& t, int mode, int attacker_to_move);

// Frees every block and empties every bucket and cursor (the block limit stays).
template <class M>
void ptnbuffr(gktable<M>& t);

// Registers the ply record `p` (fields gk, key_lo, key_hi, gk_kind, ko_point,
// prev_ko, pass_count) as lost; see RegGK above.
template <class M, class Ply>
gksave<M>* RegGK(gktable<M>& t, tsume_st& st, const Ply& p) {
    return RegGK<M>(t, st, p.gk, p.key_lo, p.key_hi, p.gk_kind, p.ko_point, p.prev_ko, p.pass_count);
}

extern template struct gktable<std::uint32_t>;
extern template struct gktable<std::uint64_t>;
