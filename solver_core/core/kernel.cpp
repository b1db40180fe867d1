// Bit kernel: byte-sliced neighbour tables and the flood operations of the
// region geometry, through the shared floods of region/flood.h.
#include "solver_core/core/kernel.h"

#include "region/flood.h"

namespace tsucore {

template <class M>
void initbpdat(geometry_t<M>& g) {
    region::fill_slices<M>(g.adj_mask, g.ring2_mask, g.bpdat);
}

template <class M>
flood_t<M> getpa(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    return region::flood_listed<M>(g.adj_mask, g.ring2_mask, area, seed);
}

template <class M>
flood_t<M> getpab(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    return region::flood_sliced<M>(g.bpdat, area, seed);
}

template <class M>
M getpath(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> from,
          std::type_identity_t<M> to) {
    return region::flood_path<M>(g.bpdat[0], area, from, to);
}

#define VAK_KERNEL_INSTANCES(M)                                \
    template void initbpdat(geometry_t<M>&);                   \
    template flood_t<M> getpa<M>(const geometry_t<M>&, M, M);  \
    template flood_t<M> getpab<M>(const geometry_t<M>&, M, M); \
    template M getpath<M>(const geometry_t<M>&, M, M, M);
VAK_KERNEL_INSTANCES(std::uint32_t)
VAK_KERNEL_INSTANCES(std::uint64_t)
#undef VAK_KERNEL_INSTANCES

}  // namespace tsucore
