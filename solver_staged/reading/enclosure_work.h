// Working sets of one enclosure reading, shared by its two halves: the group
// and its wall (enclosure.cpp) and the reach outwards from the target
// (enclosure_reach.cpp). Private to the reading; everything lives on the stack
// of one ecbchk call.
#pragma once

#include "solver_staged/core/kernel.h"
#include "solver_staged/reading/enclosure.h"

namespace tsucr::enclosure {

// One pocket of the attacker: its area and the unions over its boundary strings.
struct pocket_t {
    mask area, stones, adjacent, diagonals;
};

struct reading {
    environment& e;
    const geometry_t& g;
    const int a;     // 63 the current position, else the trial move
    const int seed;  // target seed point, above 62 every defender stone
    const b_gamt* move;
    h_exx_t& out;
    b_gamt* const* smap;       // string map of the examined position
    candval_t& rec;            // the examined record
    mask A = 0, D = 0, E = 0;  // attacker stones (bit 63 included), defender stones, empty points
    mask CN = 0, SL = 0;       // attacker connection points and shared liberties
    mask reps = 0;             // attacker representatives
    mask atari = 0;            // stones in atari
    mask frame = 0;            // stones of the marked pseudo-string
    // The lists below are read only below their counts, each entry written first.
    int list[limits::W];  // attacker strings, by representative
    int nlist = 0;
    int linkable[limits::W];  // step 1, in list order
    int nlinkable = 0;
    pocket_t pockets[limits::W];
    int npockets = 0;
    mask pp_stones = 0, pp_rim = 0;  // pocket pairs
    mask weak = 0;                   // weak outside strings' stones
    mask wall = 0, wall_diag = 0, wall_libs = 0, claimed = 0;
    mask core_group = 0, core_adj = 0;
    mask areas[limits::W];  // outside areas by their lowest points
    int nareas = 0;
    mask free_area = 0;  // union of the free outside areas
    bool changed = false;
    // Second half.
    mask target = 0;  // target area
    mask edge_diag = 0, link_pts = 0, cuts = 0, wall_ext = 0, links = 0;
    mask gaps = 0, reach = 0;

    reading(environment& env, int a_, int seed_, const b_gamt* mv, h_exx_t& o);

    // The string on index i of the examined position; null for no stone.
    const b_gamt* str(int i) const { return string_on<mask>(smap, A | D, i); }
    // Neighbour of p in direction d (orth: 0 up, 1 left, 2 down, 3 right; dia:
    // 0 up-left, 1 down-left, 2 down-right, 3 up-right); 64 for none.
    // s's stones, adjacency and diagonals join the group.
    void join(const b_gamt* s);

    // First half: the group and its wall; 1 when the wall covers the region.
    int build_group();
    // Second half: target flood, first-line and inner analysis, reach, record.
    int analyse_reach();

    // Steps of the first half.
    void linkable_strings();
    void grow_group();
    void edge_stones();
    void find_pockets();
    void pair_pockets();
    void weak_strings();
    void bridge_pockets();
    void edge_strings();
    void connection_points();
    void wall_strings();
    void outside_areas();
    void wall_check();

    // Steps of the second half.
    void target_flood();
    void first_line();
    int inner_analysis();
    void gap_points();
    void reach_seed();
    void reach_flood();
    bool walk(int n, int k, int d) const;
    void write_record();
};

}  // namespace tsucr::enclosure
