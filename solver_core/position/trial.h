// Trial positions of the node check: the strings and sets of the position after
// a candidate move (string records in trial_gamt / trial_map, the position's
// sets in cand_eval[a]), read by both quick tests and the evaluations. A trial
// record is valid only for a candidate in vald.tried at this node.
#pragma once

#include <algorithm>
#include <cstdint>
#include <type_traits>

#include "solver_core/core/tsuobj.h"

namespace tsucore {

// The position an attacker analysis looks at: the position after the tried
// attacker move w (its trial records), or the censused current position.
// Legend: Sa, Sd the stones of each side, E the empty points, STONES both;
// for a trial move MS its string record, MOVED its string, MADJ and MRING its
// neighbours, CAP the stones it captured; strs/count the string records of
// each side in list order.
template <class M>
struct analysed_position : position_view<M> {
    const b_gamt<M>* MS = nullptr;
    M Sa = 0, Sd = 0, E = 0, STONES = 0;
    M MOVED = 0, MADJ = 0, MRING = 0, CAP = 0;
    const b_gamt<M>* strs[2][width<M>::W];  // not cleared: read below count[s] only
    int count[2] = {0, 0};

    enum fault { none, no_position, no_string };

    // Reads the position after the tried move w (cand) or the current one; a
    // fault when its records are inconsistent: no trial record of an attacker
    // move at w or no census of the top level (no_position), a listed string
    // without a record (no_string).
    fault read(const tsuobj<M>& e, int w, bool cand) {
        constexpr int W = width<M>::W;
        if (cand) {
            const b_gamt<M>* ms = w >= 0 && w < W ? e.node.trial_map[w][w] : nullptr;
            if (!ms || ms != &e.node.trial_gamt[w][w] || ms->side != 0 || !has(ms->string, w)) return no_position;
            MS = ms;
            this->map = e.node.trial_map[w];
            Sa = ms->stones[0];
            Sd = ms->stones[1];
            E = ms->empty;
            MOVED = ms->string;
            MADJ = ms->adjacent;
            MRING = ms->ring2;
            CAP = ms->captured;
        } else {
            if (!e.stack.gamt_cur || !e.node.cur_strings || e.stack.gamt_count < 0 ||
                e.stack.gamt_count >= width<M>::map_levels ||
                e.node.cur_strings != e.stack.string_map[e.stack.gamt_count])
                return no_position;
            this->map = e.node.cur_strings;
            Sa = e.stack.gamt_cur->stones[0];
            Sd = e.stack.gamt_cur->stones[1];
            E = e.node.vald.empty;
        }
        STONES = Sa | Sd;
        this->stones = STONES;
        for (int s = 0; s < 2; ++s) {
            count[s] = 0;
            auto add = [&](int p) {
                const b_gamt<M>* r = this->rec(p);
                if (r) strs[s][count[s]++] = r;
                return r != nullptr;
            };
            if (cand) {
                for (int p : points(e.node.cand_eval[w].side_reps[s]))
                    if (!add(p)) return no_string;
            } else {
                const int n = std::clamp(e.node.vald.side_count[s], 0, W);
                for (int i = 0; i < n; ++i)
                    if (!add(e.node.side_lists[s][i])) return no_string;
            }
        }
        return none;
    }
};

// Sets of the trial position gathered while its strings are copied: the new
// representatives of each side, the stones of strings with one, at most two,
// at most three liberties, the lone liberties of one-stone strings in atari that
// no second string in atari shares (ko candidates), the adjacent points of the
// mover's strings other than the played one, and the played string's count.
template <class M>
struct trial_sets {
    M reps[2];
    M atari, lib2, lib3;
    M ko_libs;
    M other_adj;
    int played_nlib;
};

// Strings of the trial position on top of the stack (the move at region index a;
// the mover is the record's side): copies every string record into
// trial_gamt[a][rep] with its liberties, representative and count, points
// trial_map[a] at the copies for every stone, and fills `sets`. A string keeps
// the node's count unless the move touched it; marked strings (and at 64 bits
// strings on their side's safe points) count W. Returns false, writing nothing,
// when a is no region point.
template <class M>
bool trial_strings(tsuobj<M>& e, int a, trial_sets<M>& sets);

// Stores the census of the trial position in node.cand_eval[a]: eyes and kos
// (setksts), representatives, liberty classes, the mover's touch points and
// shared liberties. Needs the sets of trial_strings for the same move.
template <class M>
void trial_store(const geometry_t<M>& g, node_t<M>& node, int a, const trial_sets<M>& sets);

// The string record on region index p in the trial position of candidate a, or
// null when a was not tried at this node or p holds no stone there.
template <class M>
const b_gamt<M>* trial_string(const tsuobj<M>& e, int a, int p) {
    constexpr int W = width<M>::W;
    if (a < 0 || a >= W - 1 || p < 0 || p >= W || !((e.node.vald.tried >> a) & 1)) return nullptr;
    const b_gamt<M>& top = e.node.trial_gamt[a][a];
    return string_on<M>(e.node.trial_map[a], top.stones[0] | top.stones[1], p);
}

}  // namespace tsucore

namespace tsuctl {
using tsucore::trial_sets;
using tsucore::trial_store;
using tsucore::trial_string;
using tsucore::trial_strings;
}  // namespace tsuctl

namespace tsuctb {
using tsucore::trial_sets;
using tsucore::trial_store;
using tsucore::trial_string;
using tsucore::trial_strings;
}  // namespace tsuctb
