// Working sets of one call of the 32-bit trial-point evaluation, shared by its
// four files. Legend of the position (the attacker's view):
//   att, def, emp   attacker stones, defender stones, empty points
//   B               the examined index as a set; P the played string (trial only)
//   SP, AP, DP, LP  the played string's stones, neighbours, diagonals, liberties
//   capt            the stones the move took
//   shl, cnnc       the attacker's shared liberties and connection candidates
//                   (cnnc a copy: the node analysis is never written)
//   grp, glib       the attacker's group and its liberties
//   lad, lcap       strings a ladder catches; defender strings the move catches
#pragma once

#include <cstdint>

#include "solver_core/core/mask.h"
#include "solver_core/core/tsuobj.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

using tsucore::attack32_t;

// Descending walk over the indexes of a mask ("from the last").
struct points_down {
    mask m;
    struct iterator {
        mask rest;
        int operator*() const { return high(rest); }
        iterator& operator++() {
            rest &= ~bit(high(rest));
            return *this;
        }
        bool operator!=(const iterator& o) const { return rest != o.rest; }
    };
    iterator begin() const { return {m}; }
    iterator end() const { return {0}; }
};

// One enclosed area of the eye-space steps: its points, border and corners,
// and the part that was recorded.
struct encl_area {
    mask F, Fa, Fd, part;
};

struct obwork : tsucore::analysed_position<mask> {
    static constexpr int W = width<mask>::W;
    environment& e;
    const int p;
    const bool trial;
    candval_t& ce;
    const vald_t& v;
    attack32_t& a;

    mask B = 0, att = 0, def = 0, emp = 0, capt = 0;
    mask SP = 0, AP = 0, DP = 0, LP = 0;
    int nLP = 0, nSP = 0;
    mask shl = 0, cnnc = 0, grp = 0, glib = 0, lad = 0, lcap = 0;

    // Capturable and weak strings.
    mask wall_set = 0, safe_pts = 0, weak_att = 0;
    mask capt_def = 0, big_atari = 0, atari_libs = 0, dup_atari_libs = 0, caught_def = 0;

    // Walls and area passes.
    mask wall_strs = 0, wall_adj = 0, wall_link_pts = 0, gap_strs = 0, carry_set = 0;
    mask live_att = 0, live_att_adj = 0, weak_adj = 0;
    // The three lists below are not cleared: entries are appended before they
    // are read, and read below their counts only.
    mask ladder_groups[W];
    int nladder = 0;
    mask glib_ext = 0, group_reach = 0, keep_atari = 0, dup_atari_strs = 0;
    mask wall_flood = 0, seed_pts = 0, open_pts = 0;
    mask pass_done = 0, list_reach = 0, cut_marks = 0, two_lib_strs = 0, open_cut = 0;
    mask semi_sets[W];
    int nsemi = 0;
    mask list_att = 0, list_open = 0;
    int k = 0;

    // Held points, enclosed areas, target area, eye space.
    mask firm_att = 0, firm_libs = 0, firm_libs3 = 0, other_att = 0, linked_att = 0;
    mask att_secure = 0, diag_links = 0, cut_pts = 0, contact_pts = 0;
    mask eye_side_def = 0, eye_side_pts = 0, live_firm = 0, wedge_pts = 0, wedge_pairs = 0, rest_pts = 0;
    encl_area areas[W];
    int nareas = 0;
    mask area_pairs = 0, safe_cuts = 0, def_area = 0;
    mask eye_room = 0, eye_parts = 0, eye_border = 0, lone_pts = 0;
    mask R = 0;  // the result so far

    obwork(environment& env, int p_)
        : e(env),
          p(p_),
          trial(p_ != width<mask>::current),
          ce(env.node.cand_eval[p_]),
          v(env.node.vald),
          a(env.x32.att) {}

    const b_gamt* s_of(int q) const { return rec(q); }
    // Fields of the string on q (empty for no stone).
    mask S(int q) const { return str(q); }
    mask A(int q) const { return this->position_view::adj(q); }
    mask D(int q) const { return ring(q); }
    mask L(int q) const { return libs(q); }
    int nS(int q) const {
        const b_gamt* r = rec(q);
        return r ? r->nstone : 0;
    }
    mask edge() const { return e.geo.edge_pts; }
    mask line2() const { return e.geo.line2_pts; }

    // The steps, in their order.
    void setup();
    void safe_points();
    void weak_attackers();
    void capturable_defenders();
    void hanging_attackers();
    void attacker_strings();
    void caught_defenders();
    void walled_area();
    void area_passes();
    void pass_results();
    void firm_strings();
    void linked_strings();
    void secure_points();
    void diagonal_links();
    void cut_points();
    void wedges();
    void enclosed_areas();
    void area_refinement();
    void safe_cut_points();
    void target_area();
    void result();
    void current_answers();
    void crossing_lists();
    void eye_space();
    void verdict();

private:
    bool two_lib_capturable(const b_gamt& s);
    bool atari_capturable(const b_gamt& s);
    void record_area(mask F, mask Fa, mask Fd, mask part);
    void mark() { a.ob_marks |= B; }
};

}  // namespace tsuctl
