// ibpat and blkdat, both built at compile time.
#include "board/tables.h"

#include <array>

namespace {

constexpr std::array<std::uint32_t, 32> make_ibpat() {
    std::array<std::uint32_t, 32> t{};
    for (int k = 0; k < 32; ++k) t[k] = 1u << k;
    return t;
}

// The ring rule: the eight neighbours as a ring, runs of clear positions split by set ones.
constexpr std::int32_t blk_rule(int index) {
    auto set = [index](int pos) { return ((index >> (pos & 7)) & 1) != 0; };
    int m = 0;
    for (int k = 0; k < 4; ++k) m += set(2 * k) ? 1 : 0;
    const bool opposite = m == 2 && ((set(0) && set(4)) || (set(2) && set(6)));
    std::int32_t v = opposite ? 5 : m;

    // Label each clear position with its run; the run length; whether it holds an orthogonal point.
    int run_of[8] = {-1, -1, -1, -1, -1, -1, -1, -1};
    int run_len[8] = {};
    bool run_orth[8] = {};
    int runs = 0;
    if (index == 0) {
        for (int pos = 0; pos < 8; ++pos) run_of[pos] = 0;
        run_len[0] = 8;
        run_orth[0] = true;
        runs = 1;
    } else {
        int start = 0;
        while (!set(start)) ++start;  // a set position; every run begins after one
        for (int i = 1; i <= 8; ++i) {
            const int pos = (start + i) & 7;
            if (set(pos)) continue;
            if (set((pos + 7) & 7)) ++runs;
            run_of[pos] = runs - 1;
            ++run_len[runs - 1];
            if ((pos & 1) == 0) run_orth[runs - 1] = true;
        }
    }
    int kruns = 0;
    for (int r = 0; r < runs; ++r) kruns += run_orth[r] ? 1 : 0;
    if (kruns >= 2) v |= 0x1000;
    if (kruns >= 3 || (kruns == 2 && m >= 1)) {
        v |= 0x4000;
        for (int k = 0; k < 4; ++k)
            if (!set(2 * k) && run_len[run_of[2 * k]] <= 2) v |= 0x100 << k;
    }
    return v;
}

constexpr std::array<std::int32_t, 256> make_blkdat() {
    std::array<std::int32_t, 256> t{};
    for (int i = 0; i < 256; ++i) t[i] = blk_rule(i);
    // o0, o3 and the diagonal between o1 and o2: no isolation flags.
    t[0x49] = 0x5002;
    t[0x4B] = 0x5002;
    // Shapes with o0 and both diagonals beside it set.
    t[0x93] = 0x7A05;
    t[0x9B] = 0x7A25;
    t[0xB3] = 0x7A85;
    t[0xBB] = 0x7AA5;
    t[0xA7] = 0x7CC2;
    t[0xAF] = 0x7CC2;
    t[0xAB] = 0x7EE1;
    t[0xCB] = 0x7662;
    t[0xEB] = 0x7662;
    return t;
}

constexpr auto kIbpat = make_ibpat();
constexpr auto kBlkdat = make_blkdat();

static_assert(blk_rule(0) == 0 && blk_rule(0xFF) == 4);
static_assert(blk_rule(0x11) == 0x5005 && blk_rule(0x0A) == 0x1000);
static_assert(blk_rule(0x49) == 0x5602 && blk_rule(0x4B) == 0x5602);

}  // namespace

#define VAK_I4(k) kIbpat[k], kIbpat[(k) + 1], kIbpat[(k) + 2], kIbpat[(k) + 3]
const std::uint32_t ibpat[32] = {VAK_I4(0),  VAK_I4(4),  VAK_I4(8),  VAK_I4(12),
                                 VAK_I4(16), VAK_I4(20), VAK_I4(24), VAK_I4(28)};
#undef VAK_I4

#define VAK_B4(k) kBlkdat[k], kBlkdat[(k) + 1], kBlkdat[(k) + 2], kBlkdat[(k) + 3]
#define VAK_B16(k) VAK_B4(k), VAK_B4((k) + 4), VAK_B4((k) + 8), VAK_B4((k) + 12)
const std::int32_t blkdat[256] = {VAK_B16(0x00), VAK_B16(0x10), VAK_B16(0x20), VAK_B16(0x30),
                                  VAK_B16(0x40), VAK_B16(0x50), VAK_B16(0x60), VAK_B16(0x70),
                                  VAK_B16(0x80), VAK_B16(0x90), VAK_B16(0xA0), VAK_B16(0xB0),
                                  VAK_B16(0xC0), VAK_B16(0xD0), VAK_B16(0xE0), VAK_B16(0xF0)};
#undef VAK_B16
#undef VAK_B4
