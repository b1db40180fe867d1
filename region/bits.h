// Bit tables of region masks: single bits by index, the lowest bit, the bit
// count and the bit positions of every byte, and the bit lists and counts the
// solvers' kernels are written with. Allocation-free.
#pragma once

#include <array>
#include <bit>
#include <cstdint>

#include "region/mask.h"

namespace region {

// Bytes of a mask, as the byte tables and the byte-sliced neighbour tables
// slice them.
inline constexpr int kByteBits = 8;          // bits of a byte
inline constexpr int kByteValues = 256;      // values of a byte: the rows of a byte table
inline constexpr unsigned kByteMask = 0xff;  // the low byte of a word

// bpat[i] = bit i for i < W; the entries from W to Len-1 are 0, so a layout's
// sentinel index there adds no point to a mask.
template <class M, int Len>
inline constexpr std::array<M, Len> bpat = [] {
    static_assert(Len >= mask_bits<M>);
    std::array<M, Len> t{};
    for (int i = 0; i < mask_bits<M>; ++i) t[i] = M{1} << i;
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

}  // namespace region
