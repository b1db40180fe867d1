// The attacker evaluation's view of the node and its per-call scratch: what
// the preparation phases derive and the rating pass reads. One record per
// call of gamval0, on the caller's stack; nothing survives the call.
#pragma once

#include <cstdint>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/object.h"
#include "solver_staged/eval/attacker.h"
#include "solver_staged/eval/inputs.h"
#include "solver_staged/eval/race.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

// The node as every phase reads it; neighbour sets are empty off the region.
struct g0_view {
    environment& e;
    const geometry_t& g;
    vald_t& v;
    eval_work_t& w;
    ply_record& cp;
    mask att = 0, def = 0;  // stones of each side in the current position

    g0_view(environment& en, eval_work_t& ew) : e(en), g(en.geo), v(en.node.vald), w(ew), cp(en.line.cur_ply) {
        if (const b_gamt* t = e.stack.gamt_cur) {
            att = t->stones[0];
            def = t->stones[1];
        }
    }

    static bool point(int q) { return q >= 0 && q < limits::region_max; }
    // The string on q in the current position; null for no stone there.
    const b_gamt* str(int q) const { return string_on<mask>(e.node.cur_strings, att | def, q); }
    // The trial string of p; an empty record when p has no trial at this node.
    const b_gamt& T(int p) const {
        static const b_gamt none{};
        const b_gamt* t = has(v.tried, p) ? trial_string(e, p, p) : nullptr;
        return t ? *t : none;
    }
    // The string on q after the trial move at p; null for none.
    const b_gamt* trial_str(int p, int q) const { return has(v.tried, p) ? trial_string(e, p, q) : nullptr; }
    const candval_t& C(int p) const { return e.node.cand_eval[p < 0 || p > kCurrent ? kCurrent : p]; }
    const candval_t& C63() const { return e.node.cand_eval[kCurrent]; }
    // The point class of p (16*min + max of its distances to the edges).
    int pid(int p) const { return point(p) ? e.pid[g.region_points[p]] : 255; }
    bool first_line(int p) const { return has(g.edge_pts, p); }
    bool line2(int p) const { return has(g.line2_pts, p); }
    // The string on the node's life point; null for no life point or no stone there.
    const b_gamt* life_string() const { return str(cp.life_point); }
};

// Per-call scratch of the attacker evaluation.
struct g0_scratch {
    static constexpr int W = limits::W;
    // Candidate list: vald.tmask less the excluded points, ascending.
    std::int32_t list[W]{};
    int n = 0;
    mask lset = 0;
    int last = kNone;  // region index of the previous move

    // Census, safe set, open parts.
    mask conn_union = 0, pockets = 0, safe = 0;
    open_parts_t parts{};
    mask big_part = 0, big_flood = 0;
    std::int32_t centre_score[W]{};
    int best_centre = -1;

    // String, ladder, edge and cut marks (steps 14 to 22).
    mask short_nbrs = 0, dead_att = 0, bigpart_nbrs = 0, removed = 0;
    mask ladder_capture = 0, paired_straight = 0;
    mask edge_cut_moves = 0, edge_cut_replies = 0, fill_reach = 0;
    mask cut_strings = 0, short_strs = 0, short_libs = 0, def_zone = 0;
    mask cut_region0 = 0;  // the cut region of the census's cut candidate
    mask cut_region[W]{};  // per cut candidate: the region its move cuts off
    mask flood_border[W]{};

    // Reply to the last move and screening.
    mask follow = 0;
    int one_point = 0;
    mask out_empties = 0;
    int atari_pt = 64;
    mask open_edge_run = 0;
    mask screened = 0, reply = 0, line2_replies = 0;
    mask cut_set = 0, ladder_caught = 0;
    btlchkargs_t race{};  // the race block of every race check of the call

    // Outside comparison, isolated parts, races.
    mask weak[W]{};
    mask unique = 0, ko_gap = 0;
    mask two_cover = 0, single_cover = 0;
    mask weak_out_strs = 0;
};

// The quantities of one candidate that the rating rules share.
struct g0_cand {
    int p = 0;
    mask P = 0;
    const b_gamt* T = nullptr;
    const candval_t* C = nullptr;
    mask O = 0, Z = 0;  // outside mask after p, zone after p
    mask out_p = 0, cap_p = 0, weak_p = 0;
    int n_out = 0, n_cap = 0, n_weak = 0, lad = 0, nz = 0;
    bool unique = false;
    int flags = 0;  // the comparison's flags word, the work flag of the final adjustments
};
g0_cand g0_quantities(g0_view& x, const g0_scratch& s, int p);
// Base value of p: a first rule, an outside rating or the comparison; the
// rule that fired goes to eval_rule[p].
int g0_base_value(g0_view& x, g0_scratch& s, g0_cand& k);
// The comparison rating of p against the other candidates.
int g0_compare(g0_view& x, g0_scratch& s, g0_cand& k);
// The final adjustments of base value a; the priority.
int g0_final(g0_view& x, g0_scratch& s, const g0_cand& k, int a);
// The third-line test of the outside ratings for p and its open neighbour w.
bool g0_third_line(g0_view& x, const g0_cand& k, int w);

// Region index of the previous move: 63 at depth 0 or after a pass.
int g0_last_move(const environment& e);
// The follow set (answers to the last move at once) and the one-point flag.
void g0_follow(g0_view& x, g0_scratch& s);
// Whether the follow-up rating replaces the screening and the rating.
bool g0_follow_up_mode(g0_view& x);
// Outside empties, atari point and open edge run; the screening with the
// outside check of every surviving candidate; the reply set, the cut set and
// the ladder-caught strings.
void g0_screen(g0_view& x, g0_scratch& s);
// The outside comparison, the isolated open parts, the capturing races and
// the narrowing of the unique outside moves.
void g0_races(g0_view& x, g0_scratch& s);
// After the race check of the current position: its race dropped or kept;
// with no race left, the race checks of the trial moves next to wide open
// parts.
void g0_race_after_current(g0_view& x, g0_scratch& s);

// After the prepared inputs (eval_inputs): the connection union, eval_links
// and the pocket moves of the tried candidates.
void g0_census(g0_view& x, g0_scratch& s);
// The per-ply rows, the centre of a single open part, cand_mask reset to the
// region and narrowed around the big part's flood.
void g0_open_parts(g0_view& x, g0_scratch& s);
// Attacker strings, ladder neighbours, aside and straight marks, edge cuts,
// fills, defender strings and the cut candidate.
void g0_string_marks(g0_view& x, g0_scratch& s);
// The cut candidate of the cut strings (its bonus and cut region), the last
// part of g0_string_marks.
void g0_cut_candidate(g0_view& x, g0_scratch& s);

}  // namespace tsucr
