// Set notation over region masks: the bit of an index, membership, lowest and
// highest index, count. An index outside 0..W-1 has no bit, and the lowest or
// highest index of the empty set is -1 (no point).
#pragma once

#include <bit>

#include "solver_core/width.h"

namespace tsucore::sets {

template <class M>
constexpr M bit(int i) {
    return i >= 0 && i < width<M>::W ? M{1} << i : M{0};
}
template <class M>
constexpr bool has(M m, int i) {
    return (m & bit<M>(i)) != 0;
}
template <class M>
constexpr int low(M m) {
    return m ? std::countr_zero(m) : -1;
}
template <class M>
constexpr int high(M m) {
    return width<M>::W - 1 - std::countl_zero(m);
}
template <class M>
constexpr int cnt(M m) {
    return std::popcount(m);
}
// Exactly one point.
template <class M>
constexpr bool one(M m) {
    return m && !(m & (m - 1));
}
template <class M>
constexpr M lowbit(M m) {
    return m & (~m + 1);
}

}  // namespace tsucore::sets
