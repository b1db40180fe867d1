// Bit kernel of the core solver: the shared single-bit and byte tables, bit
// lists and counts of region masks, and the byte-sliced neighbour tables and
// floods of the region geometry. Allocation-free.
#pragma once

#include <cstdint>
#include <type_traits>

#include "region/bits.h"
#include "region/flood.h"
#include "solver_core/core/tsuobj.h"

namespace tsucore {

// The shared bit tables, bit lists and floods (region/bits.h, region/flood.h).
// bpat[i] = bit i for i < W; entries from W on are 0, so index W has no bit.
template <class M>
inline constexpr const auto& bpat = region::bpat<M, width<M>::bpat_len>;
using region::bpcnt;
using region::bpfrm;
using region::bptstk;
using region::cntbps_table;
using region::cntdat_and_bpsdat;
using region::flood_t;
using region::kByteBits;
using region::kByteMask;
using region::kByteValues;
using region::rmdat;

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
// Defined here, not in the kernel's unit: inlined, a flood keeps only what its caller reads.
template <class M>
flood_t<M> getpa(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    return region::flood_listed<M>(g.adj_mask, g.ring2_mask, area, seed);
}

// The same growth through the byte-sliced tables, without the point list (count 0).
template <class M>
flood_t<M> getpab(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> seed) {
    return region::flood_sliced<M>(g.bpdat, area, seed);
}

// Breadth-first growth from `from` inside area until it meets `to`: the points
// visited plus the points of `to` reached; 0 when no path exists.
template <class M>
M getpath(const geometry_t<M>& g, std::type_identity_t<M> area, std::type_identity_t<M> from,
          std::type_identity_t<M> to) {
    return region::flood_path<M>(g.bpdat[0], area, from, to);
}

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
