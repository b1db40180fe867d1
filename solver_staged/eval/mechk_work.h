// Working storage of one eye-analysis call: the examined position, the sets
// each stage hands on to the next, and the eye-space list. Internal to the
// eye analysis (mechk*.cpp).
#pragma once

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/eval/defender_records.h"

namespace tsucr::me {

// One eye space: its points, orthogonal neighbours and diagonal ring.
struct space_t {
    int size;  // 0: merged away
    mask area, around, ring;
};

struct work {
    environment& e;
    gamval1data_t& data;
    const int cand;
    const bool trial;
    const geometry_t& g;
    const vald_t& v;
    candval_t& C;
    eye_rec& rec;

    // The examined position: string records on its stones (bit 63 the pseudo-string).
    position_view<mask> pos;
    mask R = 0;  // region points
    mask A = 0, D = 0, E = 0;
    mask MV = 0, MVADJ = 0, CAP = 0;
    const b_gamt* mv = nullptr;  // the move's string (trial)
    mask SL = 0, TG = 0, LS = 0, CAPT = 0;
    mask OUT0 = 0, OPEN0 = 0;
    // The lists are read only below their counts, each entry written first.
    int L0[64], n0 = 0;  // attacker and defender string representatives, ascending
    int L1[64], n1 = 0;

    // Outside, free and open sets.
    mask FU = 0, FS = 0, OPEN = 0;
    // Attacker-string scan.
    mask AC = 0, DONE = 0, DONEADJ = 0, ATK1 = 0, STRONGADJ = 0;
    // Live zone and defender census.
    mask LIVE = 0, FREE = 0, FUp = 0;
    mask EDGELIBS = 0, TGADJ = 0, NONTGADJ = 0, SECOND = 0, UNTOUCHED = 0, SEEN = 0;
    mask PT[64] = {};  // per second liberty: the first liberties that marked it
    int twolist[64], ntwo = 0;
    int pairlist[64], npair = 0;
    mask DATADJ = 0, DS = 0, DADJ = 0, DRING = 0, D2LIBS = 0, PAIRLIBS0 = 0, RECALC = 0, PAIRS = 0;
    // Point classes 0..4 and 5 (opposite sides), split points.
    mask W[6] = {};
    mask SPLIT = 0;

    // Links and the extended group.
    mask DEAD = 0, SECURE = 0, SETTLED = 0, GROUP = 0, GADJ = 0, STRONG = 0;
    mask LINK = 0, HALF = 0, MARK = 0, DIAG = 0, GATE = 0, SEEDSET = 0;
    mask ATWALL = 0, WALLS = 0, INSIDE = 0, FIRST = 0, DL = 0, BIGADJ = 0;
    mask RL = 0, PASS = 0, WEAKE = 0, HARD = 0, W01 = 0;

    // Enclosure walk and spaces.
    mask IN = 0, BND = 0, BND0 = 0, CUTS = 0, WEAKB = 0, CUTP = 0, VIS = 0, NEXT = 0, EL = 0;
    mask BCUT = 0, SP = 0, EYES = 0, EYELIBS = 0, TIGHT = 0, LIFTED = 0, SMALL = 0, CONN2 = 0;
    mask SHARED = 0, DROPPED = 0, ABSORBED = 0;
    space_t list[64];
    int nlist = 0;

    work(environment& env, gamval1data_t& d, int c)
        : e(env),
          data(d),
          cand(c),
          trial(c < kCurrent),
          g(env.geo),
          v(env.node.vald),
          C(env.node.cand_eval[c]),
          rec(d.rec[c]) {}

    // The region points of the string on p, its neighbours, liberties and
    // diagonal points; empty for no stone (the pseudo-string's bit left out).
    mask str(int p) const { return pos.str(p) & R; }
    mask adjs(int p) const { return pos.adj(p) & R; }
    mask libs(int p) const { return pos.libs(p) & R; }
    mask ring(int p) const { return pos.ring(p) & R; }
    // The union of the strings on the stones of m.
    mask strings(mask m) const {
        mask r = 0;
        for (int p : points(mask(m & (A | D) & ~r)))
            if (!has(r, p)) r |= str(p);
        return r;
    }
    // The union of the adjacent points of the strings on the stones of m.
    mask strings_adj(mask m) const {
        mask r = 0, seen = 0;
        for (int p : points(mask(m & (A | D))))
            if (!has(seen, p)) {
                seen |= str(p);
                r |= adjs(p);
            }
        return r;
    }
    bool edge(int p) const { return has(g.edge_pts, p); }
    bool corner(int p) const { return has(g.corner_pts, p); }
    // Stones of strings with at most two liberties, in atari, with at most three.
    mask lib2() const { return C.lib2; }
    mask atari() const { return C.atari; }
};

// Occupancy ring of region point p: bit k for the k-th of its eight
// neighbours, counter-clockwise from the orthogonal one on p's pinwheel side,
// set when that neighbour is off the region or in `occupied`.
int occupancy(const environment& e, int p, mask occupied);
// Class of p by the defender stones `def` around it (0..4 occupied orthogonal
// sides, 5 two opposite ones; the region border counts as occupied), and
// whether the free neighbours left by the wall stones `walls` form two or
// more runs around the ring (a split point).
void point_class(const environment& e, int p, mask walls, mask def, int& cls, bool& split);

// The stages, in call order; the first is false when the position cannot be
// read (a trial row the defender trial check did not fill).
bool setup_and_classes(work& w);  // set-up, outside and open sets, scans, census, point classes
void links(work& w);              // secure points, the grown group, link tests, walk seeds
void walk_and_spaces(work& w);    // the enclosure walk, eye spaces, merging and removal
void grade_and_write(work& w);    // false and half eyes, grades, slots, closing listing, write-out

// Parts of the third stage: spaces sharing tight boundary points are merged
// or cut apart; then entries of size 0, and one-point entries without a
// settled stone beside a kept boundary point, are removed and every kept
// entry's neighbour sets are made disjoint from its area.
void merge_spaces(work& w);
void remove_spaces(work& w);

}  // namespace tsucr::me
