// Bit kernel: the byte-sliced neighbour tables of the region geometry.
#include "solver_core/core/kernel.h"

#include "region/flood.h"

namespace tsucore {

template <class M>
void initbpdat(geometry_t<M>& g) {
    region::fill_slices<M>(g.adj_mask, g.ring2_mask, g.bpdat);
}

template void initbpdat(geometry_t<std::uint32_t>&);
template void initbpdat(geometry_t<std::uint64_t>&);

}  // namespace tsucore
