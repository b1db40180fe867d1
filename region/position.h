// The move record of a move stack, which is also the record of the string
// holding the played stone, a position read through its string map and its
// slot in a table of answers.
// Masks are region masks; a pair [2] is indexed by side (0 attacker, 1
// defender).
#pragma once

#include <cstdint>
#include <type_traits>

#include "region/mask.h"

namespace region {

// Move record of the move stack; also the record of the string holding the
// played stone (for a start record: of a string of the start position).
template <class M>
struct b_gamt {
    std::int32_t point;   // region index of the move, W-1 pass; start record: lowest index of the string
    std::int32_t repr;    // region index of one point of the string (node census)
    std::int32_t side;    // 0 attacker, 1 defender
    std::int32_t ncapt;   // stones captured by the move
    std::int32_t kou;     // 0 none, 1 ko capture, 2 immediate recapture of a ko
    std::int32_t nstone;  // stones in the string
    std::int32_t nlib;    // liberties of the string (node census)
    M stones[2];          // stones of side 0 and side 1 after the move
    M empty;              // empty region points after the move
    M captured;           // points captured by the move
    M string;             // points of the string
    M adjacent;           // orthogonal neighbours of the string, outside it
    M ring2;              // diagonal neighbours of the string, outside it
    M libs;               // liberties of the string (node census)
};

// The one string lookup: the record of the string on index i of a position
// given by its string map and its stones (both sides, pseudo-strings
// included); null when i is no stone of the position or lies outside 0..W-1.
// A map keeps old pointers on points that are empty now: only the stones say
// which entries are current.
template <class M>
b_gamt<M>* string_on(b_gamt<M>* const* map, std::type_identity_t<M> stones, int i) {
    if (!map || i < 0 || i >= mask_bits<M> || !((stones >> i) & 1)) return nullptr;
    return map[i];
}

// A position read through its string map and its stones: the record of the
// string on a point and the fields of that record, empty for a point without
// a stone of the position.
template <class M>
struct position_view {
    b_gamt<M>* const* map = nullptr;
    M stones = 0;

    const b_gamt<M>* rec(int p) const { return string_on<M>(map, stones, p); }
    M str(int p) const { return field(p, &b_gamt<M>::string); }
    M adj(int p) const { return field(p, &b_gamt<M>::adjacent); }
    M libs(int p) const { return field(p, &b_gamt<M>::libs); }
    M ring(int p) const { return field(p, &b_gamt<M>::ring2); }
    int nlib(int p) const {
        const b_gamt<M>* r = rec(p);
        return r ? r->nlib : 0;
    }
    int nstone(int p) const {
        const b_gamt<M>* r = rec(p);
        return r ? r->nstone : 0;
    }

private:
    M field(int p, M b_gamt<M>::*f) const {
        const b_gamt<M>* r = rec(p);
        return r ? r->*f : M{0};
    }
};

// Slot of a position (both sides' stones) and a question word about it in a
// table of `slots` entries, a power of two: the answer tables of the ladder
// readers hash their keys here.
template <class M>
int position_slot(M stones0, M stones1, std::uint32_t question, int slots) {
    std::uint64_t h = static_cast<std::uint64_t>(stones0) * 0x9e3779b97f4a7c15ull;
    h ^= static_cast<std::uint64_t>(stones1) * 0xc2b2ae3d27d4eb4full;
    h ^= (h >> 29) ^ (question * 0x165667b19e3779f9ull);
    h *= 0xff51afd7ed558ccdull;
    return static_cast<int>((h >> 40) & static_cast<std::uint64_t>(slots - 1));
}

}  // namespace region
