// Ladder and safety pre-check of the 64-bit core. Once per open node, after the
// node check's analyses and quick tests: which short strings a ladder catches
// (and with which first moves), which defender strings in atari cannot run,
// which defender cuts into the attacker's shared liberties fail, which moves of
// the side to move lose their own new string or leave a usable cut, which moves
// rescue a laddered string, and the per-ply entries the next ply reads.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Pre-check of the node at e.depth (census, life test, target masks and quick
// tests done). Writes vald.ladder_strings, ladder_strings2, cnn, cnn_cand; of
// the cand_eval records ladder_pts, ladder_strs, ladder_hits, bad_moves,
// escape_strs, cnn, cnn_cand; cur_ply.self_ladder and excluded (two-stone
// self-ataris into an own eye); ladder_dead[depth+1] (not at the last ply) and
// ply_lib2[depth]. Trial records are read only for candidates in vald.tried.
// The move stack is as found on return, also when a reading fails.
template <class M>
requires width<M>::is64 void tsuchk_s(tsuobj<M>& e);

}  // namespace tsucore

namespace tsuctb {
using tsucore::tsuchk_s;
}  // namespace tsuctb
