// The scratch of one vak::CEval::EHosei call: the problem region around a
// target string, grown inside walls of strong chains and edge frames, then
// shaped and coded. region.cpp holds the entry and the region loop,
// region_edge.cpp the edge pass and the demotion scan, region_codes.cpp the
// final shaping and the per-point codes.
#pragma once

#include "analysis/ceval.h"

namespace vak {

// Where one side's frame stops along an edge, and the three points of each of
// its edge zones (near the region, middle, far).
struct edge_marks {
    CBp stop;
    CBp nearZ;
    CBp mid;
    CBp far;
};

// Passes of the region loop before it gives up and lets the exit checks decide.
inline constexpr int kRegionPasses = 1000;
// Components of at most this many points are holes or pockets.
inline constexpr int kHoleSize = 7;

// Legend of the sets (colour index k, c the target's colour, o = c ^ 1):
//   L1, L2, L3   first, second, third line; L12 the first two; inner beyond L12
//   target       stones of the target's string; they never leave the region
//   weak         stones of chains that never serve as walls
//   strong[k]    stones of colour-k chains that serve as walls
//   promoted     stones put back into a strong set once; never demoted again
//   excl[k]      frame points of side k that failed a check
//   F1, F2, F3   frame planes of side k: first-line points under its second-line
//                walls, second-line points under its third-line walls, and the
//                first-line points under those
//   nearPts      empty points next to the walls (off the first line)
//   wall         strong stones, near points and frames, less target and htbp
//   region       the problem region; outer: points given up as outside it
//   marks[k]     stop points and edge zones of side k (edge pass)
struct region_work {
    const CEval& ev;
    CLine& line;
    const CBp& htbp;
    const CBp& gaishu;
    int c = 0, o = 1;
    int N = 0;
    int areaLimit = 0;  // region points allowed besides the target string
    int stepSize = 0;   // smallest open space that keeps a wall chain
    CBp all, L1, L2, L3, L12, inner;
    CBp target, weak, strong[2], promoted, excl[2];
    CBp F1[2], F2[2], F3[2];
    CBp nearPts, wall, region, outer;
    edge_marks marks[2];
    int lastDemoted = -1;  // chain index of the last demoted chain, -1 none
    bool change = false;

    region_work(const CEval& e, CLine& l, const CBp& h, const CBp& g);

    // The whole call: 1 with codes written, 0 when no problem region is found.
    int run(int* codes);

    // Region loop steps (region.cpp).
    bool classify();
    void frame();
    void build_wall();
    CBp grow(const CBp& w) const;
    enum class too_big_step { cut, end, restart };
    too_big_step too_big();
    bool settle();

    // Edge pass and demotion scan (region_edge.cpp).
    bool edge_pass();
    void edge_side(int k, const CBp& border);
    bool demotion_scan();
    bool demote(const CChain& ch) const;

    // Shaping and codes (region_codes.cpp).
    void shape();
    void write_codes(int* codes) const;

    // Removes x from the region, except the target's stones: a region without its target is no problem to load.
    void leave_region(const CBp& x) { region &= ~(x & ~target); }
    void leave_region(int p) {
        if (!target.Test(p)) region.Reset(p);
    }
    void exclude(int k, int q) {
        excl[k].Set(q);
        change = true;
    }
    const CBp& stones(int k) const { return ev.stonePlane[k]; }
};

// Helpers on single points.
inline CBp point_plane(int p) {
    CBp b;
    b.Set(p);
    return b;
}
inline CBp orth(int p) { return point_plane(p).Exp(); }
inline CBp diag(int p) { return point_plane(p).Oxp(); }

}  // namespace vak
