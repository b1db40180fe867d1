// vak::CBp::Line: the chain of points joining two board points.
#include "board/cbp.h"

namespace vak {

namespace {

enum Shape { kA, kB };  // A: diagonal part first from the top point; B: straight part first

// By quadrant of the top point (upper left, lower left, upper right, lower right) and by
// direction and steepness (right shallow, right steep, left shallow, left steep).
constexpr Shape kShape[4][4] = {
    {kA, kA, kA, kB},
    {kB, kA, kB, kB},
    {kA, kB, kA, kA},
    {kB, kB, kB, kA},
};

}  // namespace

void CBp::Line(int a, int b) {
    const int n = env.bsize;
    Clr();
    if (a < 0 || a >= env.bpoints || b < 0 || b >= env.bpoints) return;
    int ra = a / n, ca = a % n, rb = b / n, cb = b % n;
    if (ra == rb) {
        const int lo = ca < cb ? ca : cb, hi = ca < cb ? cb : ca;
        row[ra] = ((2u << hi) - 1) & ~((1u << lo) - 1);
        return;
    }
    if (ca == cb) {
        const int lo = ra < rb ? ra : rb, hi = ra < rb ? rb : ra;
        for (int r = lo; r <= hi; ++r) row[r] |= 1u << ca;
        return;
    }
    if (rb < ra) {  // T is the upper point
        int t = ra;
        ra = rb;
        rb = t;
        t = ca;
        ca = cb;
        cb = t;
    }
    const int dy = rb - ra;
    const bool right = cb > ca;
    const int dx = right ? cb - ca : ca - cb;
    const int step = right ? 1 : -1;
    const int h = n / 2;
    const int quadrant = (ca <= h ? 0 : 2) + (ra <= h ? 0 : 1);
    const int course = (right ? 0 : 2) + (dx > dy ? 0 : 1);
    const Shape shape = kShape[quadrant][course];
    const int diag = dx < dy ? dx : dy;
    const int straight = dx > dy ? dx - dy : dy - dx;
    const bool horizontal = dx > dy;

    int r = ra, c = ca;
    row[r] |= 1u << c;
    auto diagonal_part = [&] {
        for (int i = 0; i < diag; ++i) {
            ++r;
            c += step;
            row[r] |= 1u << c;
        }
    };
    auto straight_part = [&] {
        for (int i = 0; i < straight; ++i) {
            if (horizontal) c += step;
            else ++r;
            row[r] |= 1u << c;
        }
    };
    if (shape == kA) {
        diagonal_part();
        straight_part();
    } else {
        straight_part();
        diagonal_part();
    }
}

}  // namespace vak
