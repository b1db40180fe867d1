// The region masks of the core solver: the shared set notation of
// region/mask.h (bit, has, within, low/high, pop_low, cnt, one, lowbit,
// points) for the templates of namespace tsucore, which take the mask type M,
// and each build's mask type with bit(i) of its width.
#pragma once

#include <cstdint>

#include "region/mask.h"
#include "solver_core/core/width.h"

namespace tsucore {
using region::bit;
using region::point_range;
using namespace region::vocabulary;
}  // namespace tsucore

static_assert(width<std::uint32_t>::W == region::mask_bits<std::uint32_t>);
static_assert(width<std::uint64_t>::W == region::mask_bits<std::uint64_t>);

// Each build names its mask type; bit(i) of its width needs no argument.
namespace tsuctl {
using mask = std::uint32_t;
constexpr mask bit(int i) { return region::bit<mask>(i); }
using namespace region::vocabulary;
}  // namespace tsuctl

namespace tsuctb {
using mask = std::uint64_t;
constexpr mask bit(int i) { return region::bit<mask>(i); }
using namespace region::vocabulary;
}  // namespace tsuctb
