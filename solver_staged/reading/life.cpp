// Life test: iki and its pair census.
#include "solver_staged/reading/life.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/reading/connect.h"

namespace tsucr {

void iki_pairs(environment& e) {
    vald_t& v = e.node.vald;
    const b_gamt* t = e.stack.gamt_cur;
    const mask stones = t->stones[0] | t->stones[1];
    b_gamt* const* smap = e.node.cur_strings;

    // 1. Pairs of one side's strings: shared liberties and touching points.
    for (int s = 0; s < 2; ++s) {
        const int count = v.side_count[s] < limits::W ? v.side_count[s] : limits::W;
        const int* list = e.node.side_lists[s];
        for (int i = 0; i < count; ++i) {
            const b_gamt* si = string_on<mask>(smap, stones, list[i]);
            if (!si) continue;
            for (int j = i + 1; j < count; ++j) {
                const b_gamt* sj = string_on<mask>(smap, stones, list[j]);
                if (!sj) continue;
                const mask L = si->libs & sj->libs;
                const mask T = si->adjacent & sj->adjacent;
                if (L) {
                    v.shared_libs2[s] |= L & v.shared_libs[s];
                    v.shared_libs[s] |= L;
                    if (one(L)) v.single_shared[s] |= L;
                } else {
                    v.touch_nolib[s] |= T;
                }
                v.touch[s] |= T;
            }
        }
    }
    const int tm = e.line.defender_to_move ? 1 : 0;
    e.line.cur_ply.shared_libs_tm = v.shared_libs[tm];
    candval_t& cur = e.node.cand_eval[kMarked];
    cur.touch = v.touch[tm];

    // 2. Connection points of both sides.
    const mask A = t->stones[0], D = t->stones[1];
    mask dropped = 0;
    v.cnn[0] = cnnchk(e, 0, smap, v.shared_libs[0], A, D, v.atari, v.lib2, v.lib3, v.cnn_cand[0], dropped);
    v.cnn[1] = cnnchk(e, 1, smap, v.shared_libs[1], D, A, v.atari, v.lib2, v.lib3, v.cnn_cand[1], cur.cnn_drop);
}

}  // namespace tsucr
