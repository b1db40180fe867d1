// Work record of one outside check: the examined position (the current one,
// or the one after the attacker's trial move at x) and the sets its four
// stages hand on to each other. Internal to the outside check.
#pragma once

#include <cstdint>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/eval/work.h"

namespace tsucr::outside {

// Legend of the sets (region masks of the examined position):
//   S0, S1, E    attacker stones, defender stones, empty points
//   SL, CC       attacker shared liberties, connection candidates
//   PS, PA, PR, PC  the trial string, its neighbours, diagonal points, captured points
//   GRP, GRPL    the attacker's group around the target and its liberties
//   LSX, DLS     strings in a ladder; defender strings the trial's ladder takes
//   WALL, KOA    enclosure wall with the group; attacker strings in ko-atari
//   SAFE, WEAK   safe points; weak attacker strings
//   DSEL, DAM    capturable defender strings; defender strings of two stones or more in atari
//   ZSTR, ZADJ0  strong attacker strings and their surroundings
//   ZONE, ZADJ   attacker strings that are not weak, their neighbours
//   SPT, WADJ    shared-liberty points of the strong-string rule; neighbours of weak strings
//   Z5, STAGEST, OTHER  stage answer areas, the strings they name, areas answered elsewhere
//   GX, GRPL2    the group with capturable strings touching it; its liberties with their groups
//   DA1, DA3, DA4   defender strings in atari still in danger; endangered stones; with E
//   FL, G1, SLF  flood of the attacker's space; controlled points; free shared liberties
//   DONE, CUTS   points of the outside areas so far; points the areas may not pass
//   OS3, SD, ADDED, HI  zone strings kept by a cut; held-back two-liberty strings; strings
//                added by a single-point link; the outer rings' points
//   X18, OB2     outer areas' points in danger; the outer attacker stones
//   OB, FLX, OBM, PD  outer strings; extended space; ob mask; diagonal points of outer pairs
//   U23, GXE, LINKS  linked enclosed areas; empty points of GX; enclosure links
//   RES          the outside mask
//   OPEN, OPENADJ, OPENRING, SINGLE  open areas left, their neighbours, diagonal points; single points
struct work {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    eval_work_t& w;
    int x;         // 63 or the trial point
    bool trial;    // x is a trial move
    mask bx;       // {x}
    mask m;        // the caller's safe set
    candval_t& C;  // record x
    const candval_t& C63;
    position_view<mask> pos;  // the examined position: string records on its stones of both sides
    const b_gamt* T;          // the trial string (null for x = 63)
    int L0[limits::W], n0;    // attacker and defender representatives, ascending
    int L1[limits::W], n1;
    mask reps0;  // attacker representatives as a mask

    // The examined position.
    mask S0 = 0, S1 = 0, E = 0, SL = 0, CC = 0, PS = 0, PA = 0, PR = 0, PC = 0, GRP = 0, GRPL = 0;
    // Set-up: strings and the zone.
    mask LSX = 0, DLS = 0, WALL = 0, KOA = 0, SAFE = 0, WEAK = 0, DSEL = 0, DAM = 0;
    mask ZSTR = 0, ZADJ0 = 0, ZONE = 0, ZADJ = 0, SPT = 0, WADJ = 0, Z5 = 0, STAGEST = 0, OTHER = 0;
    // Groups, flood and outside areas.
    mask groups[limits::W];  // read only below GN, each written as GN grows
    int GN = 0;
    mask GX = 0, GRPL2 = 0, DA1 = 0, DA3 = 0, DA4 = 0, FL = 0, G1 = 0, SLF = 0;
    mask DONE = 0, CUTS = 0, OS3 = 0, SD = 0, ADDED = 0, HI = 0, X18 = 0, OB2 = 0;
    // Result sets.
    mask OB = 0, FLX = 0, OBM = 0, PD = 0, U23 = 0, GXE = 0, LINKS = 0, RES = 0;
    mask OPEN = 0, OPENADJ = 0, OPENRING = 0, SINGLE = 0;

    work(environment& env, eval_work_t& ew, int px, mask pm)
        : e(env),
          g(env.geo),
          v(env.node.vald),
          w(ew),
          x(px),
          trial(px < kPass),
          bx(bit(px)),
          m(pm),
          C(env.node.cand_eval[px]),
          C63(env.node.cand_eval[kCurrent]),
          T(nullptr),
          n0(0),
          n1(0),
          reps0(0) {}

    // Orthogonal neighbours of every point of s.
    mask nbrs(mask s) const {
        mask r = 0;
        for (int p : points(s)) r |= g.adj(p);
        return r;
    }
    // The strings on the stones of s, whole.
    mask strings_of(mask s) const {
        mask r = 0;
        for (int p : points(mask(s & pos.stones))) r |= pos.str(p);
        return r;
    }
    // Point class of region point p (255 for no region point).
    int pid(int p) const { return p >= 0 && p < kPass ? e.pid[g.region_points[p]] : 255; }
};

// The examined position of x into k; false for a trial point without trial records.
bool examine(work& k);
// The four stages, in order.
void setup_stage(work& k);   // examined position, safe set, weak, capturable and strong strings, zone
void areas_stage(work& k);   // groups, flood, controlled points, outside areas
void result_stage(work& k);  // outer strings, extended space, enclosed areas, defender flood, marks
void marks_stage(work& k);   // candidate marks of a trial move

}  // namespace tsucr::outside
