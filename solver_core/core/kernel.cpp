// Bit kernel: byte-sliced neighbour tables and the flood operations.
#include "solver_core/core/kernel.h"

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// Union of the neighbour table `tab` over the bytes of m (stops after the highest non-zero byte).
template <class M>
inline M slice_union(const M (&tab)[width<M>::bytes][256], M m) {
    M u = 0;
    for (int j = 0; m; ++j, m >>= 8) u |= tab[j][m & 0xff];
    return u;
}

}  // namespace

template <class M>
void initbpdat(geometry_t<M>& g) {
    constexpr int B = width<M>::bytes;
    for (int j = 0; j < B; ++j) {
        for (int k = 0; k < 256; ++k) {
            M a = 0, r = 0;
            for (int b : points<std::uint32_t>(k)) {
                a |= g.adj_mask[8 * j + b];
                r |= g.ring2_mask[8 * j + b];
            }
            g.bpdat[0][j][k] = a;
            g.bpdat[1][j][k] = r;
        }
    }
}

template <class M>
int getpa(tsuobj<M>& e, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    M set = 0, adj = 0, ring = 0, wave = seed;
    int count = 0;
    while (wave) {
        for (int i : points(wave)) {
            e.node.flood_points[count++] = i;
            adj |= e.geo.adj_mask[i];
            ring |= e.geo.ring2_mask[i];
        }
        set |= wave;
        wave = area & adj & ~set;
    }
    e.node.flood_set = set;
    e.node.flood_adj = adj & ~set;
    e.node.flood_ring2 = ring & ~set;
    return count;
}

template <class M>
void getpab(tsuobj<M>& e, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    M set = 0, adj = 0, ring = 0, wave = seed;
    while (wave) {
        M m = wave;
        for (int j = 0; m; ++j, m >>= 8) {
            adj |= e.geo.bpdat[0][j][m & 0xff];
            ring |= e.geo.bpdat[1][j][m & 0xff];
        }
        set |= wave;
        wave = area & adj & ~set;
    }
    e.node.flood_set = set;
    e.node.flood_adj = adj & ~set;
    e.node.flood_ring2 = ring & ~set;
}

template <class M>
M getpath(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> from,
          std::type_identity_t<M> to) {
    M f = from & area;
    if (!f || !(area & to)) return 0;
    if (f & to) return f & to;
    M visited = 0;
    for (;;) {
        const M next = (f | slice_union<M>(g.bpdat[0], f)) & area;
        visited |= f;
        if (next & to) return visited | (next & to);
        f = next & ~visited;
        if (!f) return 0;
    }
}

#define VAK_KERNEL_INSTANCES(M)                \
    template void initbpdat(geometry_t<M>&);   \
    template int getpa<M>(tsuobj<M>&, M, M);   \
    template void getpab<M>(tsuobj<M>&, M, M); \
    template M getpath<M>(const geometry_t<M>&, M, M, M);
VAK_KERNEL_INSTANCES(std::uint32_t)
VAK_KERNEL_INSTANCES(std::uint64_t)
#undef VAK_KERNEL_INSTANCES

}  // namespace tsucore
