// Trial census: the strings and sets of the position after a candidate move,
// taken from the node's census instead of recounted. A string's count changes
// only when the move joined it, captured next to it or took one of its liberties.
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

// A string that never runs short of liberties: the side's marked string, and at
// 64 bits a string on the side's safe points.
template <class M>
bool never_short(const geometry_t<M>& g, M string, int side) {
    if (has(string, marked_index_of<M>(side))) return true;
    if constexpr (width<M>::is64) return (string & g.safe_pts[side]) != 0;
    return false;
}

}  // namespace

template <class M>
bool trial_strings(tsuobj<M>& e, int a, trial_sets<M>& sets) {
    using T = width<M>;
    constexpr int W = T::W;
    const geometry_t<M>& g = e.geo;
    const movestack_t<M>& st = e.stack;
    node_t<M>& node = e.node;
    sets = trial_sets<M>{};
    if (a < 0 || a >= W - 1 || !has(g.region_mask, a)) return false;
    const int k = st.gamt_count;
    if (k < 1 || k >= T::map_levels || !st.gamt_cur || st.gamt_cur->point != a) prnerr(e, kTrialNoMove);
    if (node.cur_strings != st.string_map[k - 1]) prnerr(e, kTrialStaleNode);

    // The move on top of the stack and the representatives after it.
    const b_gamt<M>& top = *st.gamt_cur;
    const int mover = top.side;
    if (mover != 0 && mover != 1) prnerr(e, kTrialNoMove);
    const int opp = 1 - mover;
    const M S = top.string;
    const vald_t<M>& v = node.vald;

    sets.reps[mover] = bit<M>(a) | (v.side_reps[mover] & ~S);
    sets.reps[opp] = v.side_reps[opp] & ~top.captured;

    // Every string of the trial position, copied with its liberties and count.
    b_gamt<M>* const* const row = st.string_map[k];
    b_gamt<M>* const copies = node.trial_gamt[a];
    b_gamt<M>** const map = node.trial_map[a];
    M seen = 0, shared = 0, single = 0;
    const M trial_stones = top.stones[0] | top.stones[1];
    // Strings are disjoint and every set below is a union: the order of the walk does not matter.
    for (int f : points(sets.reps[0] | sets.reps[1])) {
        const b_gamt<M>* src = string_on<M>(row, trial_stones, f);
        if (!src) prnerr(e, kTrialNoString);
        b_gamt<M>& c = copies[f];
        c = *src;
        for (int p : points(c.string)) map[p] = &c;
        c.libs = c.adjacent & top.empty;
        if (has(c.string, T::target_index)) c.repr = T::target_index;
        else if (has(c.string, T::kind4_index)) c.repr = T::kind4_index;
        else if (T::is64 && has(c.string, T::kind5_index)) c.repr = T::kind5_index;
        else c.repr = f;

        const int side = has(sets.reps[mover], f) ? mover : opp;
        const bool played = (c.string & S) != 0;
        if (never_short(g, c.string, side)) {
            c.nlib = W;
        } else {
            bool counted = false;
            if constexpr (T::is64) {
                if (side == mover && (c.string & (g.class6_pts | g.class3_pts))) {
                    c.nlib = cnt(c.libs) + 1;
                    counted = true;
                }
            }
            if (!counted) {
                if (side == mover && (played || (c.adjacent & top.captured))) {
                    c.nlib = cnt(c.libs);
                } else {
                    const b_gamt<M>* before = node_string(e, f);
                    if (!before) prnerr(e, kTrialNoString);
                    c.nlib = before->nlib - ((side == opp && has(c.adjacent, a)) ? 1 : 0);
                }
            }
        }
        if (side == mover && !played) sets.other_adj |= c.adjacent;
        if (played) sets.played_nlib = c.nlib;

        if (c.nlib <= 3) sets.lib3 |= c.string;
        if (c.nlib <= 2) sets.lib2 |= c.string;
        if (c.nlib <= 1) {
            sets.atari |= c.string;
            shared |= c.libs & seen;
            seen |= c.libs;
            if (c.nstone == 1) single |= c.libs;
        }
    }
    sets.ko_libs = single & ~shared;
    return true;
}

template <class M>
void trial_store(const geometry_t<M>& g, node_t<M>& node, int a, const trial_sets<M>& sets) {
    if (a < 0 || a >= width<M>::W - 1) return;
    const b_gamt<M>& top = node.trial_gamt[a][a];
    const int mover = top.side;
    setksts(g, node, a, top.empty, top.stones[0], top.stones[1], sets.atari, sets.ko_libs);
    candval_t<M>& r = node.cand_eval[a];
    r.touch = (node.vald.touch[mover] & ~top.string & ~top.adjacent) | (sets.other_adj & top.adjacent);
    r.shared_libs = r.touch & top.empty;
    r.side_reps[0] = sets.reps[0];
    r.side_reps[1] = sets.reps[1];
    r.atari = sets.atari;
    r.lib2 = sets.lib2;
    r.lib3 = sets.lib3;
}

#define VAK_TRIAL_CENSUS_INSTANCES(M)                             \
    template bool trial_strings(tsuobj<M>&, int, trial_sets<M>&); \
    template void trial_store(const geometry_t<M>&, node_t<M>&, int, const trial_sets<M>&);
VAK_TRIAL_CENSUS_INSTANCES(std::uint32_t)
VAK_TRIAL_CENSUS_INSTANCES(std::uint64_t)
#undef VAK_TRIAL_CENSUS_INSTANCES

}  // namespace tsucore
