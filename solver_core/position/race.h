// Pieces the capturing-race readings of both core builds share: the record of
// one race area and the target group grown by the defender strings that touch
// it.
#pragma once

#include "solver_core/core/mask.h"
#include "solver_core/position/trial.h"

namespace tsucore {

// One race area: its size (before the target group joins it), its points,
// their outside orthogonal neighbours and its span (points, neighbours and
// diagonal neighbours).
template <class M>
struct race_rec {
    int size;
    M area, adj, span;
};

// The target group tg with its neighbours tga, grown by every defender string
// of the position (from the last) that has a liberty among the neighbours.
template <class M>
void grow_target_group(const analysed_position<M>& o, M& tg, M& tga) {
    for (int i = o.count[1] - 1; i >= 0; --i) {
        const b_gamt<M>* d = o.strs[1][i];
        if ((d->string & tg) || !(d->libs & tga)) continue;
        tg |= d->string;
        tga |= d->adjacent;
    }
}

}  // namespace tsucore
