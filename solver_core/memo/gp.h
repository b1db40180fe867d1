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

#include "solver_core/core/tables.h"
#include "tsume/tsume.h"

// Loading: frees the blocks of an earlier problem, empties buckets, cursors and
// the last lookup, resets gp_full and gp_bytes; returns 1.
int GTGPinit(gptable& t);

// Looks up question (Q0 area, mode, Q1 group) in the current position:
// stones[0]/[1] attacker/defender stones, flags the working ply's flags
// (kPlyExact: past the pass phase), mk the string of the attacker's marked
// pseudo-point.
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
