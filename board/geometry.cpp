// Board geometry: line masks, point classes, zones, pinwheel sides and neighbour tables.
#include "board/environment.h"

#include <algorithm>
#include <cstring>

namespace {

// Distance class of a column (or row) for pid: on even boards the middle keeps n/2.
int pid_axis(int c, int n) { return c <= n / 2 ? c : n - 1 - c; }

// Corners are 2 by 2 blocks numbered 0 to 3 from top left through bottom left, bottom right and
// top right; the two-line strips between them are 4 top, 5 left, 6 bottom, 7 right, and the rest
// is 8. On side 19, b is 17, so row 1, column 17 gives 3.
int zone_of(int r, int c, int n) {
    const int b = n - 2;
    if (r <= 1) return c < 2 ? 0 : (c < b ? 4 : 3);
    if (r < b) return c <= 1 ? 5 : (c < b ? 8 : 7);
    return c <= 1 ? 1 : (c < b ? 6 : 2);
}

// Sides are 0 top, 1 left, 2 bottom, 3 right, and the interior shares 0 with the top. On side 19
// each corner block gives three points to one side and one to the next: at top left, (1,0) is 1
// and the other three are 0.
int side_of(int r, int c, int n) {
    const int b = n - 2, last = n - 1;
    if (r == 0) return c == last ? 3 : 0;
    if (r == 1) return c == 0 ? 1 : (c >= b ? 3 : 0);
    if (r < b) return c <= 1 ? 1 : (c >= b ? 3 : 0);
    if (r == b) return c <= 1 ? 1 : (c == last ? 3 : 2);
    return c == 0 ? 1 : 2;  // row last
}

}  // namespace

// Entries beyond the sentinel n*n are not cleared, so after a change to a smaller side they still
// hold the larger side's values.
void BanDefine(environment& e, int n) {
    if (n < 1) n = 1;
    if (n > kMaxSide) n = kMaxSide;
    e.bsize = n;
    e.bpoints = n * n;
    e.bpoints1 = n * n + 1;
    std::memset(e.line1, 0, sizeof e.line1);
    std::memset(e.line2, 0, sizeof e.line2);
    std::memset(e.line3, 0, sizeof e.line3);
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int d = std::min({r, c, n - 1 - r, n - 1 - c});
            const std::uint32_t bit = 1u << c;
            if (d == 0) e.line1[r] |= bit;
            else if (d == 1) e.line2[r] |= bit;
            else if (d == 2) e.line3[r] |= bit;
        }
    }
    const int nn = n * n;
    // Every link starts at the sentinel nn, its own row included, so a missing neighbour reads as
    // nn and stepping on from nn stays there.
    for (int p = 0; p <= nn; ++p)
        for (int k = 0; k < 4; ++k) e.nbr[p][k] = e.dnbr[p][k] = nn;
    for (int r = 0; r < n; ++r) {
        for (int c = 0; c < n; ++c) {
            const int p = r * n + c;
            const int u = pid_axis(c, n), v = pid_axis(r, n);
            // Taking the smaller distance first gives mirrored and rotated points one class on odd
            // sides: on side 19, row 3, column 16 has distances 3 and 2, giving 16*2+3 = 35.
            e.pid[p] = 16 * std::min(u, v) + std::max(u, v);
            e.zone[p] = zone_of(r, c, n);
            e.side[p] = side_of(r, c, n);
            if (r > 0) e.nbr[p][0] = p - n;
            if (c > 0) e.nbr[p][1] = p - 1;
            if (r < n - 1) e.nbr[p][2] = p + n;
            if (c < n - 1) e.nbr[p][3] = p + 1;
            if (r > 0 && c > 0) e.dnbr[p][0] = p - n - 1;
            if (r < n - 1 && c > 0) e.dnbr[p][1] = p + n - 1;
            if (r < n - 1 && c < n - 1) e.dnbr[p][2] = p + n + 1;
            if (r > 0 && c < n - 1) e.dnbr[p][3] = p - n + 1;
        }
    }
    // 255 lies above every real class (at most 16*9+9 = 153), so tests for low classes fail off
    // the board.
    e.pid[nn] = 255;
}

environment::environment(unsigned n) {
    // Zero everything (string board, ladder workspace), then write the geometry.
    std::memset(static_cast<void*>(this), 0, sizeof(*this));
    BanDefine(*this, static_cast<int>(n));
}

int GetPid(const environment& e, int p) {
    if (p < 0 || p > e.bpoints) return 255;
    return e.pid[p];
}

std::shared_ptr<environment> make_environment(unsigned n) { return std::make_shared<environment>(n); }

namespace vak {
// The constructor runs during static initialisation, so initialisers in other source files cannot
// count on env being ready.
environment env(kMaxSide);
}  // namespace vak
