// Bit kernel of the core solver: single-bit and byte tables, bit lists and
// counts of region masks, the byte-sliced neighbour tables and the flood
// operations. Allocation-free.
#pragma once

#include <array>
#include <bit>
#include <cstdint>
#include <type_traits>

#include "solver_core/core/flood.h"
#include "solver_core/core/tsuobj.h"

namespace tsucore {

// bpat[i] = bit i for i < W; entries from W on are 0, so index W has no bit.
template <class M>
inline constexpr std::array<M, width<M>::bpat_len> bpat = [] {
    std::array<M, width<M>::bpat_len> t{};
    for (int i = 0; i < width<M>::W; ++i) t[i] = M{1} << i;
    return t;
}();

// rmdat[k]: index of the lowest set bit of byte k, -1 for 0.
inline constexpr std::array<std::int32_t, kByteValues> rmdat = [] {
    std::array<std::int32_t, kByteValues> t{};
    t[0] = -1;
    for (int k = 1; k < kByteValues; ++k) t[k] = std::countr_zero(static_cast<unsigned>(k));
    return t;
}();

// Bit counts of every byte, then per byte the positions of its set bits
// ascending (rest of the row 0).
struct cntbps_table {
    std::int32_t cnt[kByteValues];
    std::int8_t bps[kByteValues][kByteBits];
};
inline constexpr cntbps_table cntdat_and_bpsdat = [] {
    cntbps_table t{};
    for (int k = 0; k < kByteValues; ++k) {
        t.cnt[k] = std::popcount(static_cast<unsigned>(k));
        int n = 0;
        for (int b = 0; b < kByteBits; ++b)
            if (k & (1 << b)) t.bps[k][n++] = static_cast<std::int8_t>(b);
    }
    return t;
}();
static_assert(sizeof(cntbps_table) == kByteValues * sizeof(std::int32_t) + kByteValues * kByteBits);

// Indexes of the set bits of m in ascending order into out; their number.
template <class M>
inline int bptstk(M m, int* out) {
    int n = 0;
    for (int p : points(m)) out[n++] = p;
    return n;
}

// Index of the lowest set bit of m; 0 for the empty mask (the kernel's own
// contract: code that wants "no point" for the empty set uses low()).
template <class M>
inline int bpfrm(M m) {
    return m ? low(m) : 0;
}

// Number of set bits of m.
template <class M>
inline int bpcnt(M m) {
    return cnt(m);
}

// Orthogonal neighbours of the points of m (points of m included where they
// neighbour each other).
template <class M>
M adj_of(const geometry_t<M>& g, std::type_identity_t<M> m) {
    M r = 0;
    for (int p : points(m)) r |= g.adj_mask[p];
    return r;
}

// Diagonal neighbours of the points of m, in the same sense.
template <class M>
M ring2_of(const geometry_t<M>& g, std::type_identity_t<M> m) {
    M r = 0;
    for (int p : points(m)) r |= g.ring2_mask[p];
    return r;
}

// Fills both byte-sliced tables of g from its adj_mask and ring2_mask.
template <class M>
void initbpdat(geometry_t<M>& g);

// Grows seed through orthogonal neighbours inside area (the seed is taken
// whole); the flood with its points listed.
template <class M>
flood_t<M> getpa(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed);

// The same growth through the byte-sliced tables, without the point list (count 0).
template <class M>
flood_t<M> getpab(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed);

// Breadth-first growth from `from` inside area until it meets `to`: the points
// visited plus the points of `to` reached; 0 when no path exists.
template <class M>
M getpath(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> from,
          std::type_identity_t<M> to);

}  // namespace tsucore

namespace tsuctl {
inline constexpr const auto& bpat = tsucore::bpat<mask>;
inline constexpr const auto& rmdat = tsucore::rmdat;
inline constexpr const auto& cntdat_and_bpsdat = tsucore::cntdat_and_bpsdat;
inline int bptstk(mask m, int* out) { return tsucore::bptstk<mask>(m, out); }
inline int bpfrm(mask m) { return tsucore::bpfrm<mask>(m); }
inline int bpcnt(mask m) { return tsucore::bpcnt<mask>(m); }
using tsucore::flood_t;
using tsucore::getpa;
using tsucore::getpab;
using tsucore::getpath;
using tsucore::initbpdat;
}  // namespace tsuctl

namespace tsuctb {
inline constexpr const auto& bpat = tsucore::bpat<mask>;
inline constexpr const auto& rmdat = tsucore::rmdat;
inline constexpr const auto& cntdat_and_bpsdat = tsucore::cntdat_and_bpsdat;
inline int bptstk(mask m, int* out) { return tsucore::bptstk<mask>(m, out); }
inline int bpfrm(mask m) { return tsucore::bpfrm<mask>(m); }
inline int bpcnt(mask m) { return tsucore::bpcnt<mask>(m); }
using tsucore::flood_t;
using tsucore::getpa;
using tsucore::getpab;
using tsucore::getpath;
using tsucore::initbpdat;
}  // namespace tsuctb
