// Neighbour tables of a region: for every region index its orthogonal,
// diagonal and eight neighbours as indexes and as masks, the knight's-move
// paths and the byte-sliced unions of the masks, built from the board's
// neighbour lists and the region's numbering. `Outside` is the layout's index
// of "no region point"; it lies at or past the mask width, so its bit is no
// point of any mask.
#pragma once

#include <cstdint>

#include "board/environment.h"
#include "region/flood.h"
#include "region/mask.h"

namespace region {

template <class M, int Outside>
struct neighbour_tables {
    static constexpr int W = mask_bits<M>;
    static constexpr int outside = Outside;
    static_assert(Outside >= W, "the outside index must have no bit");

    std::int32_t rnbr[W][4]{};   // orthogonal neighbours up, left, down, right; Outside none
    std::int32_t rnbr2[W][4]{};  // diagonal neighbours up-left, down-left, down-right, up-right
    std::int32_t rnbr8[W][8]{};  // all eight counter-clockwise from up, orthogonal at even positions
    M adj_mask[W]{};             // orthogonal neighbours of each index
    M ring2_mask[W]{};           // diagonal neighbours of each index
    M knight_paths[W][8]{};      // three-point paths towards the knight's-move points
    slice_table<M> bpdat[2]{};   // byte-sliced unions: [0] adj_mask, [1] ring2_mask

    // Orthogonal neighbours of index p; empty for an index outside 0..W-1.
    M adj(int p) const { return p >= 0 && p < W ? adj_mask[p] : M{0}; }
    // Diagonal neighbours of index p; empty for an index outside 0..W-1.
    M diag(int p) const { return p >= 0 && p < W ? ring2_mask[p] : M{0}; }
    // Orthogonal neighbour of index p in direction k (k & 3, up, left, down,
    // right); Outside for an index outside 0..W-1.
    int nbr(int p, int k) const { return p >= 0 && p < W ? rnbr[p][k & 3] : Outside; }
    // Diagonal neighbour of index p in direction k (k & 3, up-left, down-left,
    // down-right, up-right); Outside for an index outside 0..W-1.
    int dnbr(int p, int k) const { return p >= 0 && p < W ? rnbr2[p][k & 3] : Outside; }
};

// Every index without neighbours: indexes Outside, masks and paths empty.
template <class M, int Outside>
void clear_neighbours(neighbour_tables<M, Outside>& t) {
    for (int i = 0; i < mask_bits<M>; ++i) {
        for (int k = 0; k < 4; ++k) t.rnbr[i][k] = t.rnbr2[i][k] = Outside;
        for (int k = 0; k < 8; ++k) {
            t.rnbr8[i][k] = Outside;
            t.knight_paths[i][k] = 0;
        }
        t.adj_mask[i] = t.ring2_mask[i] = 0;
    }
}

// Builds the tables of the indexes in `placed`, index i standing on board
// point region_points[i] (a point of the board), through region_index (board
// point -> index, Outside for no region point); every other index keeps no
// neighbours. Knight's-move path slot 2d + t turns from direction d to
// (d + 1) & 3 (t = 0) or (d + 3) & 3 (t = 1) and goes on in d: up-left,
// up-right, left-down, left-up, down-right, down-left, right-up, right-down.
template <class M, int Outside>
void build_neighbours(neighbour_tables<M, Outside>& t, const ::environment& board, const std::int32_t* region_index,
                      const std::int32_t* region_points, M placed) {
    constexpr int W = mask_bits<M>;
    clear_neighbours(t);
    for (int i : points(placed)) {
        const int p = region_points[i];
        for (int k = 0; k < 4; ++k) {
            const int a = region_index[board.nbr[p][k]];
            const int d = region_index[board.dnbr[p][k]];
            t.rnbr[i][k] = t.rnbr8[i][2 * k] = a;
            t.rnbr2[i][k] = t.rnbr8[i][2 * k + 1] = d;
            t.adj_mask[i] |= bit<M>(a);
            t.ring2_mask[i] |= bit<M>(d);
        }
    }
    fill_slices<M>(t.adj_mask, t.ring2_mask, t.bpdat);
    for (int i : points(placed)) {
        for (int d = 0; d < 4; ++d) {
            const int a = t.rnbr[i][d];
            if (a >= W) continue;
            const int turns[2] = {(d + 1) & 3, (d + 3) & 3};
            for (int s = 0; s < 2; ++s) {
                const int b = t.rnbr[a][turns[s]];
                if (b >= W) continue;
                const int c = t.rnbr[b][d];
                if (c >= W) continue;
                t.knight_paths[i][2 * d + s] = bit<M>(a) | bit<M>(b) | bit<M>(c);
            }
        }
    }
}

}  // namespace region
