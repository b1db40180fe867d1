// Playing a move on a move stack and taking it back. A stack has gamt (the
// records: start records, then one per move), gamt_cur (the top record, the
// current position), gamt_count (moves above the start = map level) and
// string_map[level][index] (the string record on each index; null on every
// empty point), map_extent (no index from it up to Stack::first_pseudo, the
// first pseudo-string index, holds a record in any row: see extend_map). The
// record of a move is also the record of the string holding the played stone.
//
// What differs between solvers is a rule object:
//   R::pass             the index that plays the pass
//   R::never_captured   the marked pseudo-points: a string holding one is never
//                       captured and has no single liberty to read
//   r.stands(st, pos, side, f, room, s)  whether the stone on f, grown to the
//                       string s, may stand with `room` (empty points after the
//                       move and the stones it captures): the rule of the
//                       marked strings, which may join one to s.
// Allocation-free.
#pragma once

#include <cstdint>
#include <cstring>
#include <iterator>
#include <type_traits>

#include "region/mask.h"
#include "region/position.h"

namespace region {

// Ko state of a move record (b_gamt::kou).
inline constexpr std::int32_t kKoNone = 0;     // no ko
inline constexpr std::int32_t kKoCapture = 1;  // a lone stone took a lone stone and is left in atari
inline constexpr std::int32_t kKoRetake = 2;   // ... taking back the stone that had just taken a ko

// play_move result when the stack (records or map levels) is full: nothing
// was pushed.
inline constexpr int kStackFull = -2;

// The string the played stone makes, grown as own strings join it.
template <class M>
struct joined_string {
    M string;    // its points
    M adjacent;  // orthogonal neighbours of its points (some inside it)
    M ring2;     // diagonal neighbours of its points (some inside it)
    int nstone;  // its stones

    // Joins the string of record r unless it is part of this one already.
    void join(const b_gamt<M>& r) {
        if (!(r.string & ~string)) return;
        string |= r.string;
        adjacent |= r.adjacent;
        ring2 |= r.ring2;
        nstone += r.nstone;
    }
};

// Widens st.map_extent to the region points of region_mask (those below the
// pseudo-strings); called at every start position, it never shrinks, so the
// rows of an earlier problem on the same stack hold nothing past it either.
template <class M, class Stack>
void extend_map(Stack& st, std::type_identity_t<M> region_mask) {
    const int h = high<M>(region_mask & (bit<M>(Stack::first_pseudo) - 1));
    if (h + 1 > st.map_extent) st.map_extent = h + 1;
}

// Copies a map row as a whole, or for wide rows only the indexes that can hold
// a record (below st.map_extent, and the pseudo-strings'), in chunks that
// compile to plain vector moves; the row read back is the same either way.
template <class M, class Stack, class Row>
void copy_row(const Stack& st, Row* to, const Row* from) {
    constexpr int W = mask_bits<M>;
    constexpr int kChunk = 8;
    if constexpr (W <= 32) {
        std::memcpy(to, from, sizeof(Row) * W);
    } else {
        static_assert(Stack::first_pseudo >= W - kChunk, "the last chunk holds every pseudo-string");
        const int chunks = (st.map_extent + kChunk - 1) / kChunk;
        for (int i = 0; i < chunks; ++i) std::memcpy(to + kChunk * i, from + kChunk * i, sizeof(Row) * kChunk);
        std::memcpy(to + (W - kChunk), from + (W - kChunk), sizeof(Row) * kChunk);
    }
}

// Plays region index `point` (R::pass the pass) for side (0 attacker, 1
// defender) on the stack: the stones captured; -1 when the side is not 0 or
// 1, the point is no empty region point or the move is suicide (nothing
// pushed); kStackFull when the stack is full.
template <class M, class Stack, class Geo, class Rule>
int play_move(Stack& st, const Geo& g, int point, int side, const Rule& rule) {
    constexpr int kMaxMoves = static_cast<int>(std::extent_v<decltype(st.string_map)>) - 1;
    constexpr auto kRecords = std::extent_v<decltype(st.gamt)>;
    const int k = st.gamt_count;
    b_gamt<M>* const s = st.gamt_cur;
    if (k >= kMaxMoves || s + 1 >= st.gamt + kRecords) return kStackFull;
    if (side != 0 && side != 1) return -1;
    b_gamt<M>* const n = s + 1;
    b_gamt<M>* const* const row = st.string_map[k];
    b_gamt<M>** const row1 = st.string_map[k + 1];

    // A pass: the position and the map row are copied.
    if (point == Rule::pass) {
        *n = b_gamt<M>{};
        n->point = Rule::pass;
        n->side = side;
        n->stones[0] = s->stones[0];
        n->stones[1] = s->stones[1];
        n->empty = s->empty;
        copy_row<M>(st, row1, row);
        st.gamt_count = k + 1;
        st.gamt_cur = n;
        return 0;
    }
    if (point < 0 || point >= mask_bits<M>) return -1;
    const M f = bit<M>(point);
    if (!(s->empty & g.region_mask & f)) return -1;

    // The own strings next to the point join the new stone; the enemy strings
    // whose last liberty it fills are captured (never a marked pseudo-string:
    // its bits start the captured set as a sentinel).
    const position_view<M> pos{row, s->stones[0] | s->stones[1]};
    const M own = s->stones[side], opp = s->stones[1 - side];
    const M t = s->empty & ~f;
    joined_string<M> v{f, g.adj_mask[point], g.ring2_mask[point], 1};
    M c = Rule::never_captured;
    int captured = 0;
    for (int d = 0; d < 4; ++d) {
        const int j = g.rnbr[point][d];
        const b_gamt<M>* r = pos.rec(j);
        if (!r) continue;
        if (has(own, j)) {
            v.join(*r);
        } else if (!(r->string & c) && !(r->adjacent & t)) {
            c |= r->string;
            captured += r->nstone;
        }
    }
    c &= ~Rule::never_captured;

    // Suicide: the string has no liberty and captures nothing, unless the
    // marked strings' rule keeps it.
    if (!rule.stands(st, pos, side, f, t | c, v)) return -1;

    // The new record, every field written (no clear of the whole record first).
    static_assert(
        sizeof(b_gamt<M>) == (7 * sizeof(std::int32_t) + sizeof(M) - 1) / sizeof(M) * sizeof(M) + 8 * sizeof(M),
        "a move record is seven counts and eight masks: each is written below");
    n->point = point;
    n->repr = 0;
    n->side = side;
    n->ncapt = captured;
    n->kou = kKoNone;
    n->nstone = v.nstone;
    n->nlib = 0;
    n->stones[side] = own | f;
    n->stones[1 - side] = opp & ~c;
    n->empty = t | c;
    n->captured = c;
    n->string = v.string;
    n->adjacent = v.adjacent & ~v.string;
    n->ring2 = v.ring2 & ~v.string;
    n->libs = 0;

    // Every empty point maps to null at every level, so the new row is the old
    // one with the captured points emptied and the new string entered.
    copy_row<M>(st, row1, row);
    for (int p : points(c)) row1[p] = nullptr;
    for (int p : points(v.string)) row1[p] = n;

    // Ko: a lone stone that took one stone and has no other liberty.
    if (v.nstone == 1 && captured == 1 && !(v.adjacent & t & ~v.string & ~c))
        n->kou = (s->kou != kKoNone && c == s->string) ? kKoRetake : kKoCapture;

    st.gamt_count = k + 1;
    st.gamt_cur = n;
    return captured;
}

// The single liberty of the string on `index` in the current position, or -1
// (no string there, none or several liberties, or a string holding one of
// `never_captured`).
template <class M, class Stack>
int single_liberty(const Stack& st, int index, std::type_identity_t<M> never_captured) {
    const b_gamt<M>* top = st.gamt_cur;
    if (!top) return -1;
    const b_gamt<M>* r = string_on<M>(st.string_map[st.gamt_count], top->stones[0] | top->stones[1], index);
    if (!r || (r->string & never_captured)) return -1;
    const M libs = top->empty & r->adjacent;
    return one(libs) ? low(libs) : -1;
}

// Takes back the top move; nothing when no move is on the stack.
template <class Stack>
void take_back(Stack& st) {
    if (st.gamt_count <= 0) return;
    --st.gamt_count;
    --st.gamt_cur;
}

// The rule of a marked pseudo-string on one index: a string joined to it is
// never suicide.
template <class M, int Marked, int Pass>
struct marked_string_rule {
    static constexpr int pass = Pass;
    static constexpr M never_captured = bit<M>(Marked);

    template <class Stack>
    bool stands(const Stack&, const position_view<M>&, int, M, M room, const joined_string<M>& s) const {
        return has(s.string, Marked) || (s.adjacent & room) != 0;
    }
};

}  // namespace region
