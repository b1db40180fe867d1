// Enclosure reading of the core solver: a marked pseudo-string grows into the
// group its side's stones form around it; that group is followed as a wall
// around the target, and the points near the wall are classified (pockets of
// eye space, weak points, links, gaps, closed gaps). Results go into one
// candval_t record; the grown group and (32-bit) the settled gaps are handed
// back to the caller.
#pragma once

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// What ecbchk hands back besides its candval_t record.
template <class M>
struct enclosure_t {
    ecb_group_t<M> group;  // the grown marked group: its stones, liberties and neighbours
    // 32-bit: the closed gaps that the target masks count as settled: those
    // closed from the target side, and those closed from outside next to a
    // stone of the other side on the target's side.
    [[no_unique_address]] only32<M, M> settled;
};

// Enclosure reading of side s's marked group (64-bit: s 0 the kind-4 string,
// s 1 the kind-5 string; 32-bit: s must be 0). a below the target's pseudo
// index: the trial position after the move at region point a (row a of
// trial_map and record a's census), results in record a. Otherwise the current
// position (cur_strings and the node census), results in the record of the
// marked string's index (marked_index_of(s)). Needs vald.tgroup and
// vald.tgroup_adj of the node. An empty result when s is no side or there is
// no current position.
template <class M>
enclosure_t<M> ecbchk_side(tsuobj<M>& e, int s, int a);

// The 64-bit entry: ecbchk(e, s, a) as above.
inline enclosure_t<std::uint64_t> ecbchk(tsuobj<std::uint64_t>& e, int s, int a) { return ecbchk_side(e, s, a); }

// The 32-bit entry: always the attacker's marked group (s 0); a = 31 reads the
// current position.
inline enclosure_t<std::uint32_t> ecbchk(tsuobj<std::uint32_t>& e, int a) { return ecbchk_side(e, 0, a); }

}  // namespace tsucore

namespace tsuctl {
using tsucore::ecbchk;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::ecbchk;
}  // namespace tsuctb
