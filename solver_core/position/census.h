// Node census of the core solver: strings, liberties, ataris, eyes, kos and gap
// pairs of the position on top of the move stack, into `vald` and `cand_eval`.
#pragma once

#include <type_traits>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Clears the node record, keeping cnn_cand, saved_marked, saved_enc,
// eval_moves and eval_moves2 for their writers at this node.
template <class M>
void clrvald(vald_t<M>& v);

// Census of the current node: clears vald and the cand_eval records of the
// region points and pseudo-strings (no other index is read), lists the
// strings (repr, libs and nlib of their records, cur_strings, string_list,
// side_lists), marks ataris and short-liberty strings, then eyes, kos and gap
// pairs of the current position (record W-1).
template <class M>
void gamvalp(tsuobj<M>& e);

// The record of the string on index i in the censused position; null for no stone.
template <class M>
b_gamt<M>* node_string(const tsuobj<M>& e, int i) {
    return string_on<M>(e.node.cur_strings, e.node.cur_stones, i);
}

// The censused node is the problem's root (not a replayed line) with the
// attacker to move and the target in atari: the root is won at once, and it
// reads out every move the stack takes (the root lists every winning first move).
template <class M>
bool root_read_out(const tsuobj<M>& e) {
    if (e.line.depth != 0 || e.line.base_depth != 0 || e.line.defender_to_move != 0) return false;
    const b_gamt<M>* t = node_string(e, width<M>::target_index);
    return t && t->nlib == 1;
}

// Union of the strings of the censused position that have a stone in pts;
// points without a stone add nothing.
template <class M>
M strings_of(const tsuobj<M>& e, std::type_identity_t<M> pts) {
    M r = 0;
    while (pts) {
        const int i = pop_low(pts);
        if (const b_gamt<M>* s = node_string(e, i)) {
            r |= s->string;
            pts &= ~s->string;
        }
    }
    return r;
}

// Calls f(record, representative) for each string of a side in the censused
// position, from the last listed to the first.
template <class M, class F>
void each_string(const tsuobj<M>& e, int side, F&& f) {
    const int n = e.node.vald.side_count[side];
    for (int k = (n < width<M>::W ? n : width<M>::W) - 1; k >= 0; --k) {
        const int r = e.node.side_lists[side][k];
        if (const b_gamt<M>* s = node_string(e, r)) f(*s, r);
    }
}

// Adds the eyes and ko points of one position to node.cand_eval[cand]: an empty point
// whose region neighbours are all sound stones of one side or caught stones of
// the other is an eye; a lone liberty (single_libs) of a one-stone string in
// atari, surrounded by one side's stones, is a ko point. An out-of-range cand
// does nothing.
template <class M>
void setksts(const geometry_t<M>& g, node_t<M>& node, int cand, std::type_identity_t<M> empty,
             std::type_identity_t<M> stones0, std::type_identity_t<M> stones1, std::type_identity_t<M> atari,
             std::type_identity_t<M> single_libs);

}  // namespace tsucore

namespace tsuctl {
using tsucore::clrvald;
using tsucore::each_string;
using tsucore::gamvalp;
using tsucore::node_string;
using tsucore::setksts;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::clrvald;
using tsucore::each_string;
using tsucore::gamvalp;
using tsucore::node_string;
using tsucore::setksts;
}  // namespace tsuctb
