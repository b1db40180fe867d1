// Node census: one pass over the region indexes of the position on top of the
// move stack, then eyes, kos and gap pairs by mask arithmetic. Allocation-free.
#include "solver_core/position/census.h"

#include <cstring>

#include "solver_core/core/mask.h"

namespace tsucore {

namespace {

// Whole-object copy of a field (arrays included).
template <class T>
void copy_field(T& dst, const T& src) {
    std::memcpy(&dst, &src, sizeof(T));
}

// Points that are never eyes, kos or gap points: frame marks, and at 64 bits
// also the kind-6 marks and both sides' safe points.
template <class M>
M no_shape_points(const geometry_t<M>& g) {
    if constexpr (width<M>::is64) return g.kind3_pts | g.kind6_pts | g.safe_pts[0] | g.safe_pts[1];
    else return g.kind3_pts;
}

// Liberty count of a listed string on index i of side `side`. The marked
// pseudo-strings (and at 64 bits a string touching its side's safe points) never
// run short of liberties; at 64 bits a string on a class-3 or class-6 point has
// one liberty more than it shows.
template <class M>
int liberty_count(const geometry_t<M>& g, const b_gamt<M>& s, int i, int side) {
    using T = width<M>;
    if constexpr (T::is64) {
        if ((s.string & T::marked_bits) || (s.string & g.safe_pts[side])) return T::W;
        return cnt(s.libs) + ((s.string & (g.class6_pts | g.class3_pts)) ? 1 : 0);
    } else {
        if (i == T::kind4_index) return T::W;
        return cnt(s.libs);
    }
}

}  // namespace

template <class M>
void clrvald(vald_t<M>& v) {
    decltype(v.cnn_cand) cnn_cand;
    decltype(v.saved_marked) saved_marked;
    decltype(v.saved_enc) saved_enc;
    copy_field(cnn_cand, v.cnn_cand);
    copy_field(saved_marked, v.saved_marked);
    copy_field(saved_enc, v.saved_enc);
    const M eval_moves = v.eval_moves, eval_moves2 = v.eval_moves2;
    std::memset(&v, 0, sizeof v);
    copy_field(v.cnn_cand, cnn_cand);
    copy_field(v.saved_marked, saved_marked);
    copy_field(v.saved_enc, saved_enc);
    v.eval_moves = eval_moves;
    v.eval_moves2 = eval_moves2;
}

template <class M>
void setksts(const geometry_t<M>& g, node_t<M>& node, int cand, std::type_identity_t<M> empty,
             std::type_identity_t<M> stones0, std::type_identity_t<M> stones1, std::type_identity_t<M> atari,
             std::type_identity_t<M> single_libs) {
    if (cand < 0 || cand >= width<M>::cand_records) return;
    candval_t<M>& r = node.cand_eval[cand];
    const M att_eye = (stones1 & atari) | (stones0 & ~atari);  // walls of an attacker eye
    const M def_eye = (stones0 & atari) | (stones1 & ~atari);  // walls of a defender eye
    for (int p : points(empty & ~no_shape_points(g))) {
        const M n = g.adj_mask[p];
        if (n & empty) continue;
        if ((n & ~att_eye) == 0) {
            r.eyes_att |= bit<M>(p);
        } else if ((n & ~def_eye) == 0) {
            r.eyes_def |= bit<M>(p);
        } else if (has(single_libs, p)) {
            // Ko: the lone liberty of a single stone in atari, inside one side's stones.
            if ((n & ~stones1) == 0) {
                r.kos_def |= bit<M>(p);
                ++r.nkos_def;
            } else if ((n & ~stones0) == 0) {
                r.kos_att |= bit<M>(p);
                ++r.nkos_att;
            }
        }
    }
}

template <class M>
void gamvalp(tsuobj<M>& e) {
    using T = width<M>;
    constexpr M pseudo = ~M{0} << T::target_index;  // target and marked pseudo-strings

    const geometry_t<M>& g = e.geo;
    movestack_t<M>& st = e.stack;  // the census writes into its string records
    node_t<M>& node = e.node;
    vald_t<M>& v = node.vald;
    clrvald(v);
    // Records are indexed by region points and by the pseudo-strings (target,
    // marked strings, the current position); the indexes between them name
    // nothing and are never read, so only the two used runs are cleared.
    const int used = (g.region_size >= 0 && g.region_size <= T::target_index) ? g.region_size : T::target_index;
    std::memset(static_cast<void*>(node.cand_eval), 0, sizeof(candval_t<M>) * used);
    std::memset(static_cast<void*>(node.cand_eval + T::target_index), 0,
                sizeof(candval_t<M>) * (T::cand_records - T::target_index));
    if (!st.gamt_cur || st.gamt_count < 0 || st.gamt_count >= T::map_levels) prnerr(e, kCensusNoPosition);

    const b_gamt<M>& top = *st.gamt_cur;
    v.stone[0] = g.region_mask & top.stones[0];
    v.stone[1] = g.region_mask & top.stones[1];
    v.empty = top.empty;
    node.cur_strings = st.string_map[st.gamt_count];
    node.cur_stones = top.stones[0] | top.stones[1];

    // Strings, each listed once at its lowest index, or at its pseudo index when
    // it holds the target or a marked string.
    M visited = 0;
    M seen = 0, shared = 0, single = 0;
    for (int i : points(node.cur_stones)) {
        if (has(visited, i)) continue;
        b_gamt<M>* s = node_string(e, i);
        if (!s) prnerr(e, kCensusNoString);
        if (i < T::target_index && (s->string & pseudo)) continue;
        const int side = has(top.stones[0], i) ? 0 : 1;
        s->repr = i;
        v.reps |= bit<M>(i);
        v.side_reps[side] |= bit<M>(i);
        node.string_list[v.nstrings++] = i;
        node.side_lists[side][v.side_count[side]++] = i;
        s->libs = top.empty & s->adjacent;
        s->nlib = liberty_count(g, *s, i, side);
        if (s->nlib == 1) {
            v.atari |= s->string;
            shared |= s->libs & seen;
            seen |= s->libs;
            if (s->nstone == 1) single |= s->libs;
        }
        if (s->nlib <= 2) v.lib2 |= s->string;
        if (s->nlib <= 3) v.lib3 |= s->string;
        visited |= s->string;
        if (s->nstone > 1) v.multi[side] |= s->string;
    }

    // Eyes and kos of the current position; a liberty shared by two strings in
    // atari is no ko.
    candval_t<M>& cur = node.cand_eval[T::current];
    setksts(g, node, T::current, v.empty, top.stones[0], top.stones[1], v.atari, single & ~shared);
    v.nkos[0] = cur.nkos_def;
    v.nkos[1] = cur.nkos_att;
    v.kos_def = cur.kos_def;
    v.kos_att = cur.kos_att;

    // Gap pairs: p next to sound defender stones with one empty neighbour q, and
    // q otherwise closed by sound attacker stones: the defender's one-point gap.
    const M def_sound = top.stones[1] & ~v.atari;
    const M att_sound = top.stones[0] & ~v.atari;
    const M taken = cur.kos_def | cur.kos_att | cur.eyes_def | cur.eyes_att | no_shape_points(g);
    for (int p : points(v.empty & ~taken)) {
        const M a = g.adj_mask[p];
        const M open = a & v.empty;
        if (!one(open) || (a & ~(v.empty | def_sound))) continue;
        const int q = low(open);
        if (g.adj_mask[q] & ~bit<M>(p) & ~att_sound) continue;
        v.gap_pair[0] |= bit<M>(p);
        v.gap_pair[1] |= bit<M>(q);
    }

    // Marked strings: their stones and liberties.
    if constexpr (T::is64) {
        for (int k = 0; k < 2; ++k) {
            const b_gamt<M>* m = node_string(e, marked_index_of<M>(k));
            if (!m) continue;
            v.marked[k] = m->string;
            v.marked_libs[k] = m->libs;
        }
    } else {
        if (const b_gamt<M>* m = node_string(e, T::kind4_index)) {
            v.marked = m->string;
            v.marked_libs = m->libs;
        }
    }

    // Short-liberty strings into the current position's record.
    cur.atari = v.atari;
    cur.lib2 = v.lib2;
    if constexpr (T::is64) {
        node.cand_eval[T::kind5_index].atari = v.atari;
        node.cand_eval[T::kind5_index].lib2 = v.lib2;
    } else {
        // Goal strings of the defender in the current position.
        for (int k = 0; k < v.side_count[1]; ++k) {
            const b_gamt<M>* s = node_string(e, node.side_lists[1][k]);
            if (!(s->string & e.problem.goal_mask)) continue;
            cur.goal_strings |= s->string;
            cur.goal_adj |= s->adjacent;
        }
    }
}

template void clrvald(vald_t<std::uint32_t>&);
template void clrvald(vald_t<std::uint64_t>&);
template void gamvalp(tsuobj<std::uint32_t>&);
template void gamvalp(tsuobj<std::uint64_t>&);
template void setksts(const geometry_t<std::uint32_t>&, node_t<std::uint32_t>&, int, std::uint32_t, std::uint32_t,
                      std::uint32_t, std::uint32_t, std::uint32_t);
template void setksts(const geometry_t<std::uint64_t>&, node_t<std::uint64_t>&, int, std::uint64_t, std::uint64_t,
                      std::uint64_t, std::uint64_t, std::uint64_t);

}  // namespace tsucore
