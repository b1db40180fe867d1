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

#include "solver_core/core/tables.h"
#include "tsume/tsume.h"

// Bits of a slot's kind byte (also ply_record::gk_kind); kind 0 is an empty slot.
inline constexpr std::uint8_t kGkUsed = 0x80;                // set in every stored kind
inline constexpr std::uint8_t kGkDefenderToMove = 0x40;      // the defender is to move
inline constexpr std::uint8_t kGkExact = 0x20;               // past the pass phase: keyed by the ko state
inline constexpr std::uint8_t kGkGoalDefender = 0x10;        // the node is read for the defender's goal
inline constexpr std::uint8_t kGkParentGoalDefender = 0x08;  // the parent was read for the defender's goal
inline constexpr std::uint8_t kGkPassesUsed = 0x02;          // the ply's kPlyPassesUsed
inline constexpr std::uint8_t kGkGoalPassed = 0x01;          // the ply's kPlyGoalPassed

// Result slots of a node.
inline constexpr int kGkSlots = 4;
static_assert(sizeof(gksave<std::uint32_t>::kind) == kGkSlots);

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
// ply probed or registered before (null none). Exact kinds (kGkExact) store
// ko_point / prev_ko, bound kinds the pass counter. Returns the node holding the
// registration, or null when no node could be had (the search's memo failure;
// gk_fault tells an inconsistent tree apart).
template <class M>
gksave<M>* RegGK(gktable<M>& t, tsume_st& st, gksave<M>* held, M key_lo, M key_hi, std::uint8_t kind, int ko_point,
                 int prev_ko, int pass_count);

// Modes of GTADinit.
inline constexpr int kGkClearAll = 0;    // every slot
inline constexpr int kGkClearBound = 1;  // the bound slots of the other side to move
inline constexpr int kGkClearNone = 2;   // none

// Re-arm slot clearing: kGkClearAll empties every slot, kGkClearBound the bound
// slots whose kGkDefenderToMove bit is set when attacker_to_move is 0 or clear
// when it is 1, kGkClearNone none.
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
