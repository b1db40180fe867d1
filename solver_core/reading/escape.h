// Escape test of the 64-bit core: edge shapes where a group may run out along
// the first line (the escape descriptors of problem loading), and whether a
// string in atari can get out of a ladder. The 32-bit build has neither.
#pragma once

#include <array>
#include <cstdint>
#include <type_traits>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// Escape pattern table by the 10-bit occupancy code of a descriptor: bits 0-5
// (set A) and 8-13 (set B) select descriptor points d0..d5; 255 entries are
// non-zero.
extern const std::array<std::int32_t, 1024> tardtbl;

// Reads every escape descriptor in the current position (census done) and sets
// vald.esc_pts to the escape points of both sides; ORs the escape moves into
// vald.esc_moves. A descriptor whose d0 lies in a marked group is ignored; a
// field that is no index below W counts as an absent point. Always 0.
template <class M>
requires width<M>::is64 int escchk(tsuobj<M>& e);

// Can the string on region index g (exactly one liberty) get away? Plays its
// liberty and every capture of an opponent string in `caps` touching it, and
// asks the ladder reader (option `flag`) after each. Empty: it escapes, or the
// shape is not worth a reading (a lone stone whose liberty has fewer than two
// empty neighbours and no opponent neighbour: taking it there is no clean
// capture, so no capture is claimed), or the call does not qualify (no string
// on g, not exactly one liberty, full move stack). Non-empty: no escape; the
// chaser's winning first moves after the last candidate, or that candidate
// itself when it was illegal. The move stack is as found on return.
template <class M>
requires width<M>::is64 M b_nigechk(tsuobj<M>& e, int g, int flag, std::type_identity_t<M> caps);

}  // namespace tsucore

namespace tsuctb {
using tsucore::b_nigechk;
using tsucore::escchk;
inline const std::array<std::int32_t, 1024>& tardtbl = tsucore::tardtbl;
}  // namespace tsuctb
