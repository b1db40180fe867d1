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
int GTGOinit(memo_t& m);
int GTGPinit(memo_t& m);
int GTGMinit(memo_t& m);
int GTGGinit(memo_t& m);

// Every search and registration counts in r's counter block, and a search
// reads the current position from the move stack s.

// GO: the node of the query in the current position, or null.
gosave* SrchGO(memo_t& m, report_t& r, const movestack_t& s, mask query);
// GO: adds (answer, kind) to the node of the last search, creating the node.
void RegGO(memo_t& m, report_t& r, int answer, int kind);

// GP: the stored answer for the query (key_hi gains `extra`), -1 a stored no
// answer, kNoEntry none; `mode` is 63 (first match), 64 (first match that is
// not the pass) or a focus index (preferred).
int SrchGP(memo_t& m, report_t& r, const movestack_t& s, mask query, mask extra, int kind, int mode, mask goal);
// GP: stores (answer, kind, goal) under the last search.
void RegGP(memo_t& m, report_t& r, int answer, int kind, mask goal);

// GM: the stored answer for the query under the caller's keys, -1 a stored no
// answer, kNoEntry none. Only slots registered at a life point that is a stone
// of the current life string (on the line's current ply) count.
int SrchGM(memo_t& m, report_t& r, const movestack_t& s, const line_t& line, mask query, int kind, mask key_lo,
           mask key_hi);
// GM: stores (answer, kind) under the last search, with the line's life point.
void RegGM(memo_t& m, report_t& r, const line_t& line, int answer, int kind);

// GG: the stored answer point (63 the pass), -1 a stored no answer,
// kGgNotFound or kGgFull.
int SrchGG(memo_t& m, report_t& r, const movestack_t& s, mask query, int level);
// GG: the areas of the wide list tried against the current position (the
// census's marked strings skipped): the first answer that is not negative,
// else -1.
int SrchWGG(memo_t& m, report_t& r, const movestack_t& s, const node_t& node, int level);
// GG: stores (answer, level) under the last search; an answer that is not
// negative with a non-zero depth flag also enters the wide list (flag 1: at
// the line's current depth, otherwise at depth 200).
void RegGG(memo_t& m, report_t& r, const line_t& line, int answer, int level, int depth_flag);

}  // namespace tsucr
