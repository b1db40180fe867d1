// The four answer tables of the question stages: GO (stage o), GP (stage p),
// GM (stages b and q) and GG (stages a and c, with the wide list). A search
// remembers its key, query and node in memo.last; the registration that
// follows stores the host's answer under that key. Answers are region
// indexes (63 the pass), -1 a no answer (stored as a byte with bit 7 set);
// -2, the host's failure, is never stored.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Results of SrchGG besides an answer.
inline constexpr int kGgNotFound = -86;  // nothing stored (a free slot is remembered)
inline constexpr int kGgFull = -85;      // the node's sixteen slots are used
// Nothing stored: the result of SrchGP and SrchGM without a match.
inline constexpr int kNoEntry = -2;

// Each empties its table and frees its blocks (GG also its wide list); return 1.
int GTGOinit(environment& e);
int GTGPinit(environment& e);
int GTGMinit(environment& e);
int GTGGinit(environment& e);

// GO: the node of the query in the current position, or null.
gosave* SrchGO(environment& e, mask query);
// GO: adds (answer, kind) to the node of the last search, creating the node.
void RegGO(environment& e, int answer, int kind);

// GP: the stored answer for the query (key_hi gains `extra`), -1 a stored no
// answer, kNoEntry none; `mode` is 63 (first match), 64 (first match that is
// not the pass) or a focus index (preferred).
int SrchGP(environment& e, mask query, mask extra, int kind, int mode, mask goal);
// GP: stores (answer, kind, goal) under the last search.
void RegGP(environment& e, int answer, int kind, mask goal);

// GM: the stored answer for the query under the caller's keys, -1 a stored no
// answer, kNoEntry none. Only slots registered at a life point that is a stone
// of the current life string count.
int SrchGM(environment& e, mask query, int kind, mask key_lo, mask key_hi);
// GM: stores (answer, kind) under the last search, with the node's life point.
void RegGM(environment& e, int answer, int kind);

// GG: the stored answer point (63 the pass), -1 a stored no answer,
// kGgNotFound or kGgFull.
int SrchGG(environment& e, mask query, int level);
// GG: the areas of the wide list tried against the current position: the
// first answer that is not negative, else -1.
int SrchWGG(environment& e, int level);
// GG: stores (answer, level) under the last search; an answer that is not
// negative with a non-zero depth flag also enters the wide list (flag 1: at
// the current depth, otherwise at depth 200).
void RegGG(environment& e, int answer, int level, int depth_flag);

}  // namespace tsucr
