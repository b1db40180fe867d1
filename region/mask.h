// Set notation over region masks, one vocabulary for every solver and both
// widths. A region index is a bit of the mask type M (std::uint32_t or
// std::uint64_t):
//   bit(i)       the set {i}; no bit for an index outside 0..W-1
//   has(m, i)    i lies in m (false outside 0..W-1)
//   within(a, b) every point of a lies in b
//   low(m)       lowest index of m, high(m) the highest; -1 for the empty set:
//                "no point, the rule does not apply"
//   pop_low(m)   takes the lowest index out of m and returns it (-1 when empty)
//   cnt(m)       number of points, one(m) exactly one point, lowbit(m) {low(m)}
//   points(m)    the indexes of m in ascending order: for (int p : points(m))
#pragma once

#include <bit>
#include <limits>

namespace region {

// Indexes of a mask of type M: 0..mask_bits<M>-1.
template <class M>
inline constexpr int mask_bits = std::numeric_limits<M>::digits;

// Byte positions of a mask, as the byte tables slice it.
template <class M>
inline constexpr int mask_bytes = static_cast<int>(sizeof(M));

// The set {i}; empty for an index outside 0..W-1.
template <class M>
constexpr M bit(int i) {
    return i >= 0 && i < mask_bits<M> ? M{1} << i : M{0};
}

// Whether index i lies in m; false outside 0..W-1.
template <class M>
constexpr bool has(M m, int i) {
    return (m & bit<M>(i)) != 0;
}

// Whether every point of a lies in b.
template <class M>
constexpr bool within(M a, M b) {
    return (a & ~b) == 0;
}

// Lowest index of m; -1 for the empty set.
template <class M>
constexpr int low(M m) {
    return m ? std::countr_zero(m) : -1;
}

// Highest index of m; -1 for the empty set.
template <class M>
constexpr int high(M m) {
    return std::bit_width(m) - 1;
}

// Takes the lowest index out of m and returns it; -1 (m unchanged) for the empty set.
template <class M>
constexpr int pop_low(M& m) {
    if (!m) return -1;
    const int i = std::countr_zero(m);
    m &= m - 1;
    return i;
}

// Number of points of m.
template <class M>
constexpr int cnt(M m) {
    return std::popcount(m);
}

// Exactly one point.
template <class M>
constexpr bool one(M m) {
    return m && !(m & (m - 1));
}

// The set of the lowest point of m; empty for the empty set.
template <class M>
constexpr M lowbit(M m) {
    return m & (~m + 1);
}

// Ascending walk over the indexes of a mask, for range-for loops. The mask is
// copied: changing the variable inside the loop does not change the walk.
template <class M>
struct point_range {
    struct iterator {
        M rest;
        constexpr int operator*() const { return std::countr_zero(rest); }
        constexpr iterator& operator++() {
            rest &= rest - 1;
            return *this;
        }
        constexpr bool operator!=(const iterator& o) const { return rest != o.rest; }
        constexpr bool operator==(const iterator& o) const { return rest == o.rest; }
    };
    M m;
    constexpr iterator begin() const { return {m}; }
    constexpr iterator end() const { return {M{0}}; }
};

// The indexes of m in ascending order.
template <class M>
constexpr point_range<M> points(M m) {
    return {m};
}

// The operations every solver's namespace takes in whole, beside its own
// mask type and bit(i) of its width.
namespace vocabulary {
using region::cnt;
using region::has;
using region::high;
using region::low;
using region::lowbit;
using region::one;
using region::points;
using region::pop_low;
using region::within;
}  // namespace vocabulary

}  // namespace region
