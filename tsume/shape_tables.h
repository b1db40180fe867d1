// Eye-shape tables of both tsume solvers (the core at either mask width and the
// staged solver read the same data).
//
// Entry `detptr`[w] + h of `detbl0` (centre on the 2-2 point of a corner),
// `detbl1` (centre on the second line) or `detbl2` (third line or further in):
// w has bit k set when neighbour k of the centre (read counter-clockwise from
// the edge-facing orthogonal) belongs to the area, h one bit per area
// neighbour, in that order, set for an attacker stone. An entry packs three
// 10-bit shape codes: attacker-stone centre in bits 0-7 with bits 24-25,
// defender-stone centre in bits 8-15 with bits 26-27, empty centre in bits
// 16-23 with bits 28-29. Fields and values of a code, and the reading that
// produced every entry: tsume/shapegen/shape_reader.h.
#pragma once

#include <cstdint>

#include "region/mask.h"

namespace tsume {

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

// Zones of a board point (environment::zone): 0-3 the corner squares, 4-7 the
// edge bands, 8 inside; zone & 3 turns the reading order toward the edge.
inline constexpr int kZoneBand = 4;    // the first edge-band zone
inline constexpr int kZoneInside = 8;  // inside the edge bands

// Table of a centre by its zone: corner squares, edge bands, inside.
inline const std::uint32_t* zone_table(int zone) {
    return zone < kZoneBand ? detbl0 : zone < kZoneInside ? detbl1 : detbl2;
}

// Code for a centre of kind `kind` in the table of its zone; nb[0..7] are
// the centre's eight neighbours in reading order, `open` the points that
// count for the occupancy byte, `intruders` those of them holding an opponent
// stone. A neighbour index outside 0..W-1 counts as no point.
template <class M>
int table_code(int zone, const int* nb, M open, M intruders, int kind) {
    int w = 0;
    int h = 0;
    int j = 0;
    for (int k = 0; k < 8; ++k) {
        if (!region::has(open, nb[k])) continue;
        w |= 1 << k;
        if (region::has(intruders, nb[k])) h |= 1 << j;
        ++j;
    }
    return shape_code(zone_table(zone)[detptr[w] + h], kind);
}

}  // namespace tsume
