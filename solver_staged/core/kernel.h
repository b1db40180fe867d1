// Bit kernel of the staged solver: the shared single-bit and byte tables,
// bit lists and counts, the byte-sliced neighbour tables of a loaded region
// and the floods through them.
// Allocation-free; the floods read the object and write only their outputs.
#pragma once

#include "region/bits.h"
#include "region/flood.h"
#include "solver_staged/core/object.h"

namespace tsucr {

// bpat[i]: bit i for i = 0..63; bpat[64] = 0, so index 64 adds no point.
inline constexpr const auto& bpat = region::bpat<mask, limits::W + 1>;
// Lowest set bit of each byte, -1 for 0.
inline constexpr const auto& rmdat = region::rmdat;
// Bit counts of each byte, then the positions of its set bits ascending.
inline constexpr const auto& cntdat_and_bpsdat = region::cntdat_and_bpsdat;
static_assert(sizeof(bpat) == 65 * sizeof(mask));

// Indexes of the set bits of m in ascending order into out (64 entries
// suffice); their number.
inline int bptstk(mask m, int* out) { return region::bptstk<mask>(m, out); }
// Index of the lowest set bit of m; 0 for the empty mask (test for it first).
inline int bpfrm(mask m) { return region::bpfrm<mask>(m); }
// Number of set bits of m.
inline int bpcnt(mask m) { return region::bpcnt<mask>(m); }

// A flood: the points reached, their outside neighbours, the points listed.
using flood_t = region::flood_t<mask>;

// Grows seed (taken whole) inside area through adj_mask: the points reached
// (listed wave by wave), their orthogonal and diagonal neighbours outside them.
// Defined here, not in the kernel's unit: inlined, a flood keeps only what its caller reads.
inline flood_t getpa(const geometry_t& g, mask area, mask seed) {
    return region::flood_listed<mask>(g.adj_mask, g.ring2_mask, area, seed);
}

// The same growth through bpdat, without the list (count 0).
inline flood_t getpab(const geometry_t& g, mask area, mask seed) {
    return region::flood_sliced<mask>(g.bpdat, area, seed);
}

// The breadth-first flood from `from` inside area up to and including the
// wave that first touches `to`, plus the points of `to` it touches; 0 when
// the two are not connected inside area.
inline mask getpath(const geometry_t& g, mask area, mask from, mask to) {
    return region::flood_path<mask>(g.bpdat[0], area, from, to);
}

}  // namespace tsucr
