// Entry of the 64-bit attacker evaluation: the set-up, then the simple or the
// full scoring. Kept apart from the set-up so that the set-up links on its own.
#include <cstdint>

#include "solver_core/eval64/gamval0.h"

namespace tsucore {

template <class M>
requires width<M>::is64 void gamval0(tsuobj<M>& e) {
    gv0_sets<M> s;
    if (!gamval0_setup(e, s)) {
        gamval0_simple(e, s);
        return;
    }
    gv0_prep<M> p;
    gamval0_prepare(e, s, p);
    gamval0_levels(e, s, p);
}

template void gamval0<std::uint64_t>(tsuobj<std::uint64_t>&);

}  // namespace tsucore
