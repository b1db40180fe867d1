// Small plane helpers shared by the judgement's files: single points, the
// complement on the board, point lists in either order.
#pragma once

#include "board/cbp.h"

namespace vak {

// A plane of one point.
inline CBp point_plane(int p) {
    CBp b;
    b.Set(p);
    return b;
}

// The board points outside s.
inline CBp board_minus(const CBp& s) { return bfefbp & ~s; }

// Whether a and b share a board point.
inline bool meets(const CBp& a, const CBp& b) { return (a & b).IsBit(); }

// Whether every board point of a lies in b.
inline bool all_in(const CBp& a, const CBp& b) { return !(a & board_minus(b)).IsBit(); }

// The orthogonal and diagonal neighbours of s, outside s.
inline CBp ring_of(const CBp& s) { return s.Exp() | s.Oxp(); }

// The points of s in descending order into out; their number.
inline int points_desc(const CBp& s, int* out) {
    const int k = s.BpToStk(out);
    for (int i = 0, j = k - 1; i < j; ++i, --j) {
        const int t = out[i];
        out[i] = out[j];
        out[j] = t;
    }
    return k;
}

}  // namespace vak
