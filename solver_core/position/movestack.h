// Move stack of the core solver: one b_gamt record per move, which is also the
// record of the string holding the played stone, and per stack level a map from
// region index to string record. Taking a move back is a pop.
#pragma once

#include "region/movestack.h"
#include "solver_core/core/tsuobj.h"

// b_gamchk result when the stack (records or string_map levels) is full: nothing
// was pushed. The caller ends its reading ("not captured") or fails the search.
inline constexpr int kGamtFull = region::kStackFull;

// Ko marks of a move record (b_gamt::kou).
using region::kKoCapture;
using region::kKoNone;
using region::kKoRetake;

namespace tsucore {

// Builds the start position from the string board after the problem's stones
// are placed: pseudo-string records for the marked strings and the target, then
// one record per string of region stones; resets the stack to level 0. Sets the
// region's mask and size and the neighbours of the initial strings in g.
template <class M>
void b_gamini(const ::environment& board, const problem_t<M>& problem, geometry_t<M>& g, movestack_t<M>& st);

// Plays region index `point` (W-1 the pass) for side (0 attacker, 1 defender).
// Returns the stones captured, -1 when the move is suicide or not an empty
// region point (nothing pushed), kGamtFull when the stack is full.
template <class M>
int b_gamchk(movestack_t<M>& st, const geometry_t<M>& g, int point, int side);

// Single liberty of the string on `index` at the current level, or -1 (no or
// several liberties, an empty index, or a string holding a marked pseudo-point).
template <class M>
int b_atari(const movestack_t<M>& st, int index);

// Pops the top move; does nothing when no move is on the stack.
template <class M>
void b_gambwd(movestack_t<M>& st);

}  // namespace tsucore

namespace tsuctl {
using tsucore::b_atari;
using tsucore::b_gambwd;
using tsucore::b_gamchk;
using tsucore::b_gamini;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::b_atari;
using tsucore::b_gambwd;
using tsucore::b_gamchk;
using tsucore::b_gamini;
}  // namespace tsuctb
