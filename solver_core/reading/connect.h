// Connection reading of the core solver: which shared liberties of one side's
// strings are connection points (the side can always connect there when the
// opponent cuts), and which defender strings belong to the target group through
// closed rings of such points.
#pragma once

#include <type_traits>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// What the connection reading finds for one side: its connection points and
// the wider set of candidate points it considered (the points it took or
// marked, the connection points among them).
template <class M>
struct connections_t {
    M cnn;       // connection points
    M cnn_cand;  // connection candidates
};

// Connection points of side s (0 attacker, 1 defender) among `shared`, the
// liberties shared by two of its strings, in the position whose string map is
// `map`. own/opp are the stones of side s and of the other side, atari and lib2
// the stones of strings with one and with at most two liberties, eyes side s's
// enclosed points. Reads the region geometry only; side s outside 0..1 finds
// nothing.
template <class M>
connections_t<M> cnnchk(const geometry_t<M>& geo, int s, b_gamt<M>* const* map, std::type_identity_t<M> shared,
                        std::type_identity_t<M> own, std::type_identity_t<M> opp, std::type_identity_t<M> atari,
                        std::type_identity_t<M> lib2, std::type_identity_t<M> eyes);

// Target group: the representatives of the defender strings joined to the
// target string by closed rings of at most four strings whose links are
// distinct points of the connection set C; always holds the target's pseudo
// index. reps lists `count` defender representatives of the position with
// string map `map`.
template <class M>
M gncon(std::type_identity_t<M> C, int count, const int* reps, b_gamt<M>* const* map);

}  // namespace tsucore

namespace tsuctl {
using tsucore::cnnchk;
using tsucore::gncon;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::cnnchk;
using tsucore::gncon;
}  // namespace tsuctb
