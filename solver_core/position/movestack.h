// Move stack of the core solver: one b_gamt record per move, which is also the
// record of the string holding the played stone, and per stack level a map from
// region index to string record. Taking a move back is a pop.
#pragma once

#include "solver_core/core/tsuobj.h"

// b_gamchk result when the stack (records or string_map levels) is full: nothing
// was pushed. The caller ends its reading ("not captured") or fails the search.
inline constexpr int kGamtFull = -2;

namespace tsucore {

// Builds the start position from the string board after the problem's stones
// are placed: pseudo-string records for the marked strings and the target, then
// one record per string of region stones; resets the stack to level 0.
template <class M>
void b_gamini(tsuobj<M>& e);

// Plays region index `point` (W-1 the pass) for side (0 attacker, 1 defender).
// Returns the stones captured, -1 when the move is suicide or not an empty
// region point (nothing pushed), kGamtFull when the stack is full.
template <class M>
int b_gamchk(tsuobj<M>& e, int point, int side);

// Single liberty of the string on `index` at the current level, or -1 (no or
// several liberties, an empty index, or a string holding a marked pseudo-point).
template <class M>
int b_atari(const tsuobj<M>& e, int index);

// Pops the top move; does nothing when no move is on the stack.
template <class M>
void b_gambwd(tsuobj<M>& e);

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
