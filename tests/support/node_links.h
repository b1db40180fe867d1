// Test set-up of a node's connection analysis: the census, the shared
// liberties of each side's strings taken in pairs, the connection points of
// both sides and the target group, the way the life test prepares them before
// its enclosure reading.
#pragma once

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/connect.h"

namespace vaktest {

// Census of the current position, then vald.shared_libs, touch, cnn, cnn_cand,
// tgroup_reps, tgroup, tgroup_adj and tgroup_ring2 (defender connection set =
// cnn[1]).
template <class M>
void prepare_links(tsuobj<M>& e) {
    constexpr int W = width<M>::W;
    tsucore::gamvalp(e);
    vald_t<M>& v = e.node.vald;
    for (int s = 0; s < 2; ++s) {
        v.shared_libs[s] = v.touch[s] = 0;
        for (int i = 0; i < v.side_count[s]; ++i)
            for (int j = i + 1; j < v.side_count[s]; ++j) {
                const b_gamt<M>& A = *e.node.cur_strings[e.node.side_lists[s][i]];
                const b_gamt<M>& B = *e.node.cur_strings[e.node.side_lists[s][j]];
                v.shared_libs[s] |= A.libs & B.libs;
                v.touch[s] |= A.adjacent & B.adjacent;
            }
    }
    const candval_t<M>& cur = e.node.cand_eval[W - 1];
    const M* st = e.stack.gamt_cur->stones;
    for (int s = 0; s < 2; ++s) {
        const tsucore::connections_t<M> c =
            tsucore::cnnchk(e.geo, s, e.node.cur_strings, v.shared_libs[s], st[s], st[1 - s], v.atari, v.lib2,
                            s == 0 ? cur.eyes_att : cur.eyes_def);
        v.cnn[s] = c.cnn;
        v.cnn_cand[s] = c.cnn_cand;
    }
    v.tgroup_reps = tsucore::gncon(v.cnn[1], v.side_count[1], e.node.side_lists[1], e.node.cur_strings);
    v.tgroup = v.tgroup_adj = v.tgroup_ring2 = 0;
    for (int k = 0; k < v.side_count[1]; ++k) {
        const int r = e.node.side_lists[1][k];
        if (!tsucore::has(v.tgroup_reps, r)) continue;
        v.tgroup |= e.node.cur_strings[r]->string;
        v.tgroup_adj |= e.node.cur_strings[r]->adjacent;
        v.tgroup_ring2 |= e.node.cur_strings[r]->ring2;
    }
}

}  // namespace vaktest
