// Limits of the core solver at each region-mask width. The core is one source;
// every template takes the mask type M (std::uint32_t for tsuctl, std::uint64_t
// for tsuctb) and reads its sizes from here.
#pragma once

#include <cstdint>
#include <type_traits>

template <class M>
struct width;

// 32-bit masks: regions of up to 30 points, depth 120.
template <>
struct width<std::uint32_t> {
    static constexpr bool is64 = false;
    static constexpr int W = 32;             // mask width
    static constexpr int bytes = 4;          // byte positions of a mask
    static constexpr int region_max = 30;    // region points, indexes 0..29
    static constexpr int target_index = 30;  // target pseudo-string
    static constexpr int kind5_index = -1;   // no kind-5 string in this build
    static constexpr int kind4_index = 31;   // kind-4 (marked) pseudo-string
    static constexpr int pass_index = 31;    // the pass as a move
    static constexpr int current = 31;       // record of the current position (cand_eval, eye_info)
    static constexpr int outside = 32;       // no region point; ends candidate lists
    static constexpr int list_end = 32;
    static constexpr int depth_limit = 120;  // status 10 at this depth
    static constexpr int ply_rows = 120;     // ply records, candidate rows, cursors
    static constexpr int move_seq_len = 120;
    static constexpr int won_moves_len = 122;
    static constexpr int gamt_records = 172;  // move-stack records
    static constexpr int map_levels = 140;    // string_map levels
    static constexpr int cand_records = 32;   // candval_t records
    static constexpr int esc_desc_max = 0;    // escape descriptors
    static constexpr int bpat_len = 36;
    static constexpr long gk_block_bytes = 40968;           // 1024 nodes plus a link
    static constexpr std::int64_t mem_clamp = INT64_MAX;    // no clamp
    static constexpr std::uint32_t marked_bits = 1u << 31;  // pseudo-points never captured
};

// 64-bit masks: regions of up to 61 points, depth 200.
template <>
struct width<std::uint64_t> {
    static constexpr bool is64 = true;
    static constexpr int W = 64;
    static constexpr int bytes = 8;
    static constexpr int region_max = 61;
    static constexpr int target_index = 61;
    static constexpr int kind5_index = 62;
    static constexpr int kind4_index = 63;
    static constexpr int pass_index = 63;
    static constexpr int current = 63;
    static constexpr int outside = 64;
    static constexpr int list_end = 64;
    static constexpr int depth_limit = 200;
    static constexpr int ply_rows = 200;
    static constexpr int move_seq_len = 201;
    static constexpr int won_moves_len = 202;
    static constexpr int gamt_records = 304;
    static constexpr int map_levels = 240;
    static constexpr int cand_records = 64;
    static constexpr int esc_desc_max = 8;
    static constexpr int bpat_len = 65;
    static constexpr long gk_block_bytes = 49160;
    static constexpr std::int64_t mem_clamp = 9223372036854595575LL;  // INT64_MAX less one GP block
    static constexpr std::uint64_t marked_bits = (1ull << 63) | (1ull << 62);
};

// Pseudo-string index of the marked string of a side: the attacker's kind-4
// string, the defender's kind-5 string (64-bit only); -1 none.
template <class M>
constexpr int marked_index_of(int side) {
    if (side == 0) return width<M>::kind4_index;
    return side == 1 ? width<M>::kind5_index : -1;
}

// Moves the stack holds above its start records: one level of string_map per move.
template <class M>
inline constexpr int max_moves = width<M>::map_levels - 1;

// A member that exists only in the 64-bit build.
struct absent {};
template <class M, class T>
using only64 = std::conditional_t<width<M>::is64, T, absent>;
// A member that is T in the 32-bit build and T[2] in the 64-bit build.
template <class M, class T>
using pair64 = std::conditional_t<width<M>::is64, T[2], T>;
// Entry k of a pair64 field: the field itself in the 32-bit build (one marked
// string), entry k in the 64-bit build.
template <class M, class F>
constexpr auto& marked_entry(F& f, [[maybe_unused]] int k) {
    if constexpr (width<M>::is64) return f[k];
    else return f;
}
