// Defender move priorities of the 64-bit core: the entry that runs the stages.
#include "solver_core/eval64/gamval1.h"

namespace tsucore {

template <class M>
requires width<M>::is64 void gamval1(tsuobj<M>& e) {
    g1_sets<M> s;
    gamval1_start(e, s);
    if (gamval1_urgent(e, s)) {
        gamval1_urgent_levels(e, s);
        return;
    }
    g1_eye<M> x;
    gamval1_eye_space(e, s, x);
    gamval1_eye_levels(e, s, x);
}

template void gamval1<std::uint64_t>(tsuobj<std::uint64_t>&);

}  // namespace tsucore
