// vak::CBp set algebra, expansion, floods and counts; the host geometry globals.
#include "board/cbp.h"

#include <bit>

namespace vak {

namespace {

// Points at distance k from the nearest edge of an n by n board (every point for k < 0).
constexpr CBp distance_plane(int n, int k) {
    CBp b;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            int d = r;
            if (c < d) d = c;
            if (n - 1 - r < d) d = n - 1 - r;
            if (n - 1 - c < d) d = n - 1 - c;
            if (k < 0 || d == k) b.row[r] |= 1u << c;
        }
    return b;
}

constexpr std::uint32_t row_mask(int n) { return (1u << n) - 1; }

// Horizontal neighbours of a masked row.
inline std::uint32_t hshift(std::uint32_t x) { return (x >> 1) | (x << 1); }

inline bool on_board(int p) { return p >= 0 && p < env.bpoints; }

}  // namespace

// Side 19 until the first BanDefine, matching vak::env.
constinit int BAN_TAN = kMaxSide - 1;
constinit std::uint32_t BAN_B = row_mask(kMaxSide);
constinit CBp bfefbp = distance_plane(kMaxSide, -1);
constinit CBp bf01bp = distance_plane(kMaxSide, 0);
constinit CBp bf02bp = distance_plane(kMaxSide, 1);
constinit CBp bf03bp = distance_plane(kMaxSide, 2);

const std::uint32_t i_bpat[36] = {1u << 0,  1u << 1,  1u << 2,  1u << 3,  1u << 4,  1u << 5,  1u << 6,  1u << 7,
                                  1u << 8,  1u << 9,  1u << 10, 1u << 11, 1u << 12, 1u << 13, 1u << 14, 1u << 15,
                                  1u << 16, 1u << 17, 1u << 18, 1u << 19, 1u << 20, 1u << 21, 1u << 22, 1u << 23,
                                  1u << 24, 1u << 25, 1u << 26, 1u << 27, 1u << 28, 1u << 29, 1u << 30, 1u << 31,
                                  0,        0,        0,        0};

#define VAK_P4(k) 1ull << (k), 1ull << ((k) + 1), 1ull << ((k) + 2), 1ull << ((k) + 3)
#define VAK_P16(k) VAK_P4(k), VAK_P4((k) + 4), VAK_P4((k) + 8), VAK_P4((k) + 12)
const std::uint64_t p_bpat[64] = {VAK_P16(0), VAK_P16(16), VAK_P16(32), VAK_P16(48)};
#undef VAK_P16
#undef VAK_P4

// The line planes are copied from the environment's line masks, rows 0..n-1 only, so small
// boards (n <= 2, n <= 4) get empty second and third lines without touching other rows.
void CBp::BanDefine(int n) {
    ::BanDefine(env, n);
    n = env.bsize;
    BAN_TAN = n - 1;
    BAN_B = row_mask(n);
    for (int r = 0; r < n; ++r) {
        bfefbp.row[r] = BAN_B;
        bf01bp.row[r] = env.line1[r];
        bf02bp.row[r] = env.line2[r];
        bf03bp.row[r] = env.line3[r];
    }
}

CBp::CBp(const unsigned* rows) : row{} {
    for (int r = 0; r < env.bsize; ++r) row[r] = rows[r];
}

CBp CBp::operator&(const CBp& o) const {
    CBp b;
    for (int r = 0; r < kMaxSide; ++r) b.row[r] = row[r] & o.row[r];
    return b;
}

CBp CBp::operator|(const CBp& o) const {
    CBp b;
    for (int r = 0; r < kMaxSide; ++r) b.row[r] = row[r] | o.row[r];
    return b;
}

CBp CBp::operator~() const {
    CBp b;
    for (int r = 0; r < kMaxSide; ++r) b.row[r] = ~row[r];
    return b;
}

CBp& CBp::operator&=(const CBp& o) {
    for (int r = 0; r < kMaxSide; ++r) row[r] &= o.row[r];
    return *this;
}

CBp& CBp::operator|=(const CBp& o) {
    for (int r = 0; r < kMaxSide; ++r) row[r] |= o.row[r];
    return *this;
}

bool CBp::operator==(const CBp& o) const {
    for (int r = 0; r < env.bsize; ++r)
        if (((row[r] ^ o.row[r]) & BAN_B) != 0) return false;
    return true;
}

void CBp::Clr() {
    for (int r = 0; r < env.bsize; ++r) row[r] = 0;
}

void CBp::Set(int p) {
    if (on_board(p)) row[p / env.bsize] |= i_bpat[p % env.bsize];
}

void CBp::Reset(int p) {
    if (on_board(p)) row[p / env.bsize] &= ~i_bpat[p % env.bsize];
}

bool CBp::Test(int p) const { return on_board(p) && (row[p / env.bsize] & i_bpat[p % env.bsize]) != 0; }

void CBp::Bp(int p) {
    Clr();
    Set(p);
}

void CBp::SetEpt(int p) {
    if (!on_board(p)) return;
    const int n = env.bsize, r = p / n, c = p % n;
    if (r > 0) row[r - 1] |= i_bpat[c];
    if (c > 0) row[r] |= i_bpat[c - 1];
    if (r < n - 1) row[r + 1] |= i_bpat[c];
    if (c < n - 1) row[r] |= i_bpat[c + 1];
}

void CBp::SetAll() { *this = bfefbp; }

CBp CBp::P1() const { return *this & bf01bp; }
CBp CBp::P2() const { return *this & bf02bp; }
CBp CBp::P3() const { return *this & bf03bp; }

bool CBp::IsBit() const {
    std::uint32_t any = 0;
    for (int r = 0; r < env.bsize; ++r) any |= row[r];
    return (any & BAN_B) != 0;
}

int CBp::BpFrm() const {
    for (int r = 0; r < env.bsize; ++r) {
        const std::uint32_t x = row[r] & BAN_B;
        if (x != 0) return r * env.bsize + std::countr_zero(x);
    }
    return 0;
}

int CBp::Count() const {
    int k = 0;
    for (int r = 0; r < env.bsize; ++r) k += std::popcount(row[r] & BAN_B);
    return k;
}

int CBp::BpToStk(int* out) const {
    const int n = env.bsize;
    int k = 0;
    for (int r = 0; r < n; ++r)
        for (std::uint32_t x = row[r] & BAN_B; x != 0; x &= x - 1) out[k++] = r * n + std::countr_zero(x);
    return k;
}

// Only rows 0..n-1 are read and every row is masked, so junk past the board (for instance in
// a complemented plane) never turns into a neighbour.
CBp CBp::Exp() const {
    const int n = env.bsize;
    const std::uint32_t B = BAN_B;
    CBp b;
    for (int r = 0; r < n; ++r) {
        std::uint32_t v = hshift(row[r] & B);
        if (r > 0) v |= row[r - 1] & B;
        if (r < n - 1) v |= row[r + 1] & B;
        b.row[r] = v & ~row[r] & B;
    }
    return b;
}

CBp CBp::Oxp() const {
    const int n = env.bsize;
    const std::uint32_t B = BAN_B;
    CBp b;
    for (int r = 0; r < n; ++r) {
        std::uint32_t v = 0;
        if (r > 0) v |= hshift(row[r - 1] & B);
        if (r < n - 1) v |= hshift(row[r + 1] & B);
        b.row[r] = v & ~row[r] & B;
    }
    return b;
}

// One sweep from row 0 down: each row takes its own horizontal neighbours, the row above as
// already swept and the row below as before the sweep, clipped to `within`. A seed point not
// in `within` is dropped in the first sweep before the row below can see it.
CBp CBp::Grow(CBp g, const CBp& within) {
    const int n = env.bsize;
    const std::uint32_t B = BAN_B;
    for (;;) {
        std::uint32_t added = 0;
        for (int r = 0; r < n; ++r) {
            const std::uint32_t x = g.row[r] & B;
            std::uint32_t v = x | hshift(x);
            if (r > 0) v |= g.row[r - 1];
            if (r < n - 1) v |= g.row[r + 1];
            v &= within.row[r] & B;
            added |= v & ~x;
            g.row[r] = v;
        }
        if (added == 0) return g;
    }
}

CBp CBp::GetA(int p) const {
    CBp g;
    if (!on_board(p)) return g;
    g.Set(p);
    return Grow(g, *this);
}

CBp CBp::GetA(const CBp& seed) const {
    const CBp g = *this & seed;
    if (!g.IsBit()) return CBp();
    CBp start;
    for (int r = 0; r < env.bsize; ++r) start.row[r] = g.row[r] & BAN_B;
    return Grow(start, *this);
}

CBp CBp::GetB(int p) const {
    CBp g;
    if (!on_board(p) || Test(p)) return g;
    g.Set(p);
    return Grow(g, ~*this);
}

int CBp::ExpAndFOO(const CBp& other) const {
    const CBp e = Exp();
    const int n = env.bsize;
    int found = -2;
    for (int r = 0; r < n; ++r) {
        const std::uint32_t x = e.row[r] & other.row[r] & BAN_B;
        if (x == 0) continue;
        if (found >= 0 || (x & (x - 1)) != 0) return -1;
        found = r * n + std::countr_zero(x);
    }
    return found;
}

}  // namespace vak
