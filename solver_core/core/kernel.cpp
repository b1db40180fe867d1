// Bit kernel: byte-sliced neighbour tables and the flood operations of the
// working object, through the shared floods of flood.h.
#include "solver_core/core/kernel.h"

#include "solver_core/core/flood.h"

namespace tsucore {

template <class M>
void initbpdat(tsuobj<M>& e) {
    fill_slices<M>(e.geo.adj_mask, e.geo.ring2_mask, e.geo.bpdat);
}

template <class M>
int getpa(tsuobj<M>& e, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    const flood_t<M> f = flood_listed<M>(e.geo.adj_mask, e.geo.ring2_mask, area, seed, e.node.flood_points);
    e.node.flood_set = f.set;
    e.node.flood_adj = f.adj;
    e.node.flood_ring2 = f.ring2;
    return f.count;
}

template <class M>
void getpab(tsuobj<M>& e, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    const flood_t<M> f = flood_sliced<M>(e.geo.bpdat, area, seed);
    e.node.flood_set = f.set;
    e.node.flood_adj = f.adj;
    e.node.flood_ring2 = f.ring2;
}

template <class M>
M getpath(const tsuobj<M>& e, std::type_identity_t<M> area, std::type_identity_t<M> from, std::type_identity_t<M> to) {
    return flood_path<M>(e.geo.bpdat[0], area, from, to);
}

#define VAK_KERNEL_INSTANCES(M)                \
    template void initbpdat(tsuobj<M>&);       \
    template int getpa<M>(tsuobj<M>&, M, M);   \
    template void getpab<M>(tsuobj<M>&, M, M); \
    template M getpath<M>(const tsuobj<M>&, M, M, M);
VAK_KERNEL_INSTANCES(std::uint32_t)
VAK_KERNEL_INSTANCES(std::uint64_t)
#undef VAK_KERNEL_INSTANCES

}  // namespace tsucore
