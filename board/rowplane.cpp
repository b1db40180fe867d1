// Row-plane set algebra, expansion, flood fill and listing.
#include "board/rowplane.h"

#include <bit>
#include <cstdint>

#include "board/tables.h"

namespace {

// Treats a point set as one integer per row, so unions, neighbours and fills cost a few bit
// operations per row. The two expansions shift rows sideways through hshift and cut the result
// with rowmask. The fill repeats bfpexp, and merges each ring with bfpor_eq, until nothing new
// appears. No state is kept between calls; the caller owns the arrays.
inline int rowmask(const environment& env) { return static_cast<int>(env.line1[0]); }

// Horizontal neighbours of a masked row (the left shift done unsigned).
inline int hshift(int x) {
    // Bits may spill into column n, so callers mask the result. Example: 0b00100 gives 0b01010.
    return static_cast<int>((static_cast<std::uint32_t>(x) << 1) | (static_cast<std::uint32_t>(x) >> 1));
}

}  // namespace

void bfpcpy(const environment& env, int* dst, const int* src) {
    for (int r = 0; r < env.bsize; ++r) dst[r] = src[r];
}

void bfpcmp(const environment& env, const int* src, int* dst) {
    // With bsize 19 a full row 0x7FFFF becomes 0xFFF80000, so isbfp still reports non-zero until
    // the set is masked.
    for (int r = 0; r < env.bsize; ++r) dst[r] = ~src[r];
}

void bfpand(const environment& env, const int* a, const int* b, int* out) {
    for (int r = 0; r < env.bsize; ++r) out[r] = a[r] & b[r];
}

void bfpor(const environment& env, const int* a, const int* b, int* out) {
    for (int r = 0; r < env.bsize; ++r) out[r] = a[r] | b[r];
}

void bfpand_eq(const environment& env, int* a, const int* b) {
    for (int r = 0; r < env.bsize; ++r) a[r] &= b[r];
}

void bfpor_eq(const environment& env, int* a, const int* b) {
    for (int r = 0; r < env.bsize; ++r) a[r] |= b[r];
}

int isbfp(const environment& env, const int* p) {
    int any = 0;
    for (int r = 0; r < env.bsize; ++r) any |= p[r];
    return any;
}

int bfp2stk(const environment& env, const int* p, int* out) {
    const int n = env.bsize;
    const std::uint32_t mask = env.line1[0];
    int k = 0;
    for (int r = 0; r < n; ++r) {
        // Clearing the lowest set bit each time gives ascending columns.
        for (std::uint32_t bits = static_cast<std::uint32_t>(p[r]) & mask; bits != 0; bits &= bits - 1)
            out[k++] = r * n + std::countr_zero(bits);
    }
    return k;
}

// Input rows are masked before shifting, so columns past n-1 never make a neighbour.
void bfpexp(const environment& env, const int* in, int* out) {
    const int n = env.bsize, mask = rowmask(env);
    // Row r+1 still needs the old row r, so the separate buffer lets in and out be the same array.
    int res[kMaxSide];
    for (int r = 0; r < n; ++r) {
        int v = hshift(in[r] & mask);
        if (r > 0) v |= in[r - 1];
        if (r < n - 1) v |= in[r + 1];
        res[r] = mask & ~in[r] & v;
    }
    for (int r = 0; r < n; ++r) out[r] = res[r];
}

void bfpoxp(const environment& env, const int* in, int* out) {
    const int n = env.bsize, mask = rowmask(env);
    int res[kMaxSide];
    for (int r = 0; r < n; ++r) {
        int v = 0;
        if (r > 0) v |= hshift(in[r - 1] & mask);
        if (r < n - 1) v |= hshift(in[r + 1] & mask);
        res[r] = mask & ~in[r] & v;
    }
    for (int r = 0; r < n; ++r) out[r] = res[r];
}

void bfpgetar(const environment& env, int p, const int* walls, int* out) {
    const int n = env.bsize;
    // Clearing out before walls is read means the two must not overlap.
    for (int r = 0; r < n; ++r) out[r] = 0;
    if (p < 0 || p >= env.bpoints) return;
    const int bit = static_cast<int>(ibpat[p % n]);
    if (walls[p / n] & bit) return;
    out[p / n] = bit;
    int ring[kMaxSide];
    for (;;) {
        bfpexp(env, out, ring);
        int grew = 0;
        for (int r = 0; r < n; ++r) {
            ring[r] &= ~walls[r];
            grew |= ring[r];
        }
        // bfpexp leaves out points already held, so an empty ring means the region is complete.
        if (grew == 0) return;
        bfpor_eq(env, out, ring);
    }
}
