// Eye-shape tables of the core solver; both mask widths read the same data.
//
// Entry `detptr`[w] + h of `detbl0` (centre on the 2-2 point of a corner),
// `detbl1` (centre on the second line) or `detbl2` (third line or further in):
// w has bit k set when neighbour k of the centre (read counter-clockwise from
// the edge-facing orthogonal) belongs to the area, h one bit per area
// neighbour, in that order, set for an attacker stone. An entry packs three
// 10-bit shape codes: attacker-stone centre in bits 0-7 with bits 24-25,
// defender-stone centre in bits 8-15 with bits 26-27, empty centre in bits
// 16-23 with bits 28-29. Fields and values of a code, and the reading that
// produced every entry: solver_core/reading/shapegen/shape_reader.h.
#pragma once

#include <cstdint>

namespace tsucore {

inline constexpr int kShapeEntries = 6561;  // 3^8

extern const std::int32_t detptr[256];
extern const std::uint32_t detbl0[kShapeEntries];
extern const std::uint32_t detbl1[kShapeEntries];
extern const std::uint32_t detbl2[kShapeEntries];

// Centre kinds: the byte of an entry that holds their code.
inline constexpr int kCentreAttacker = 0;
inline constexpr int kCentreDefender = 1;
inline constexpr int kCentreEmpty = 2;

// Code of one centre kind in an entry.
inline constexpr int shape_code(std::uint32_t entry, int kind) {
    return static_cast<int>(((entry >> (8 * kind)) & 0xffu) | (((entry >> (24 + 2 * kind)) & 3u) << 8));
}

}  // namespace tsucore

namespace tsuctl {
using tsucore::detbl0;
using tsucore::detbl1;
using tsucore::detbl2;
using tsucore::detptr;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::detbl0;
using tsucore::detbl1;
using tsucore::detbl2;
using tsucore::detptr;
}  // namespace tsuctb
