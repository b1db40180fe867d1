// Constant tables shared by the board primitives and the solvers (one copy each).
#pragma once

#include <cstdint>

// ibpat[k] = 1 << k: the bit of column k in a row, or of point p & 31 in word p >> 5.
extern const std::uint32_t ibpat[32];

// Flag words by the occupancy byte of the eight points around a point. Bit k of the index is
// the k-th neighbour counter-clockwise from the orthogonal one on the point's pinwheel side,
// orthogonal (even k) and diagonal (odd k) alternating.
//   bits 0-3  set orthogonal count, 5 for two opposite ones
//   bits 4-7  extra flags of the special shapes
//   bits 8-11 bit 8+k: clear orthogonal o(k) cut off in a run of at most two (only with bit 14)
//   bit 12    the point separates: two or more clear runs hold an orthogonal neighbour
//   bit 13    special shape
//   bit 14    as bit 12, but two runs also need a set orthogonal neighbour
extern const std::int32_t blkdat[256];
