// Floods of region masks through a neighbour relation given as plain tables:
// the per-index orthogonal and diagonal neighbour masks and their byte-sliced
// unions. Allocation-free.
#pragma once

#include <bit>
#include <cstdint>

#include "region/bits.h"
#include "region/mask.h"

namespace region {

// Result of a flood: the grown set, its outside neighbours and the points
// listed wave by wave (ascending within a wave; only the first count entries
// are set).
template <class M>
struct flood_t {
    M set{};                   // the grown set, seed included
    M adj{};                   // orthogonal neighbours of set outside it
    M ring2{};                 // diagonal neighbours of set outside it
    int count{};               // points listed (0 from a sliced flood)
    int points[mask_bits<M>];  // the listed points
};

// Byte-sliced unions of one neighbour table: entry [j][k] is the union of the
// neighbours of the indexes 8j + b for every bit b of the byte value k.
template <class M>
using slice_table = M[mask_bytes<M>][kByteValues];

// Fills slices[0] from adj and slices[1] from ring2 (W entries each).
template <class M>
void fill_slices(const M* adj, const M* ring2, slice_table<M>* slices) {
    for (int j = 0; j < mask_bytes<M>; ++j) {
        slices[0][j][0] = slices[1][j][0] = 0;
        // Each byte value adds its lowest bit's neighbours to the entry without it.
        for (int k = 1; k < kByteValues; ++k) {
            const int b = kByteBits * j + std::countr_zero(static_cast<unsigned>(k));
            const int rest = k & (k - 1);
            slices[0][j][k] = slices[0][j][rest] | adj[b];
            slices[1][j][k] = slices[1][j][rest] | ring2[b];
        }
    }
}

// Union of a sliced table over the bytes of m.
template <class M>
M slice_union(const slice_table<M>& tab, M m) {
    M u = 0;
    for (int j = 0; m; ++j, m >>= kByteBits) u |= tab[j][m & kByteMask];
    return u;
}

// Grows seed (taken whole) inside area: spread(wave, f) adds the neighbours
// of each wave to f.adj and f.ring2; the result's neighbours lie outside set.
template <class M, class Spread>
flood_t<M> grow(M area, M seed, Spread&& spread) {
    flood_t<M> f;
    for (M wave = seed; wave; wave = area & f.adj & ~f.set) {
        spread(wave, f);
        f.set |= wave;
    }
    f.adj &= ~f.set;
    f.ring2 &= ~f.set;
    return f;
}

// Grows seed inside area along adj, listing the points reached wave by wave.
template <class M>
flood_t<M> flood_listed(const M* adj, const M* ring2, M area, M seed) {
    return grow<M>(area, seed, [&](M wave, flood_t<M>& f) {
        for (int i : points(wave)) {
            f.points[f.count++] = i;
            f.adj |= adj[i];
            f.ring2 |= ring2[i];
        }
    });
}

// The same growth through the sliced tables (slices[0] orthogonal, [1]
// diagonal), without the list; count stays 0. The waves need only the
// orthogonal neighbours: the diagonal ones are taken once, of the whole set.
template <class M>
flood_t<M> flood_sliced(const slice_table<M>* slices, M area, M seed) {
    flood_t<M> f = grow<M>(area, seed, [&](M wave, flood_t<M>& g) { g.adj |= slice_union<M>(slices[0], wave); });
    f.ring2 = slice_union<M>(slices[1], f.set) & ~f.set;
    return f;
}

// Breadth-first growth from `from` inside area (orthogonal slices) until it
// meets `to`: the points visited plus the points of `to` reached; 0 when no
// path exists.
template <class M>
M flood_path(const slice_table<M>& orth, M area, M from, M to) {
    M f = from & area;
    if (!f || !(area & to)) return 0;
    if (f & to) return f & to;
    M visited = 0;
    for (;;) {
        const M g = (f | slice_union<M>(orth, f)) & area;
        visited |= f;
        if (g & to) return visited | (g & to);
        f = g & ~visited;
        if (!f) return 0;
    }
}

}  // namespace region
