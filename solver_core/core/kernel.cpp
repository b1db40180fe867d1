// Bit kernel: byte-sliced neighbour tables and the flood operations.
#include "solver_core/core/kernel.h"

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// Union of the neighbour table `tab` over the bytes of m (stops after the highest non-zero byte).
template <class M>
inline M slice_union(const M (&tab)[width<M>::bytes][kByteValues], M m) {
    M u = 0;
    for (int j = 0; m; ++j, m >>= kByteBits) u |= tab[j][m & kByteMask];
    return u;
}

}  // namespace

template <class M>
void initbpdat(geometry_t<M>& g) {
    constexpr int B = width<M>::bytes;
    for (int j = 0; j < B; ++j) {
        for (int k = 0; k <= static_cast<int>(kByteMask); ++k) {
            M a = 0, r = 0;
            for (int b : points<std::uint32_t>(k)) {
                a |= g.adj_mask[kByteBits * j + b];
                r |= g.ring2_mask[kByteBits * j + b];
            }
            g.bpdat[0][j][k] = a;
            g.bpdat[1][j][k] = r;
        }
    }
}

template <class M>
flood_t<M> getpa(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    flood_t<M> f;
    M set = 0, adj = 0, ring = 0, wave = seed;
    int count = 0;
    while (wave) {
        for (int i : points(wave)) {
            f.points[count++] = i;
            adj |= g.adj_mask[i];
            ring |= g.ring2_mask[i];
        }
        set |= wave;
        wave = area & adj & ~set;
    }
    f.set = set;
    f.adj = adj & ~set;
    f.ring2 = ring & ~set;
    f.count = count;
    return f;
}

template <class M>
flood_t<M> getpab(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    flood_t<M> f;
    M set = 0, adj = 0, ring = 0, wave = seed;
    while (wave) {
        M m = wave;
        for (int j = 0; m; ++j, m >>= kByteBits) {
            adj |= g.bpdat[0][j][m & kByteMask];
            ring |= g.bpdat[1][j][m & kByteMask];
        }
        set |= wave;
        wave = area & adj & ~set;
    }
    f.set = set;
    f.adj = adj & ~set;
    f.ring2 = ring & ~set;
    return f;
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

#define VAK_KERNEL_INSTANCES(M)                                \
    template void initbpdat(geometry_t<M>&);                   \
    template flood_t<M> getpa<M>(const geometry_t<M>&, M, M);  \
    template flood_t<M> getpab<M>(const geometry_t<M>&, M, M); \
    template M getpath<M>(const geometry_t<M>&, M, M, M);
VAK_KERNEL_INSTANCES(std::uint32_t)
VAK_KERNEL_INSTANCES(std::uint64_t)
#undef VAK_KERNEL_INSTANCES

}  // namespace tsucore
