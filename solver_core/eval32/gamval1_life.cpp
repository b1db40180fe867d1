// Defender move priorities of the 32-bit core: the life chain. Moves that give
// two cheap eyes come first, then moves that keep a route from the target
// group to an alive group, then two-eye moves with dearer eyes, then moves
// that make living strings or an eye of their own, then shape moves.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;

constexpr int kOtherEye = 32;      // + distance: a point of another group's eye
constexpr int kOffMask = 96;       // + distance: a move outside the candidate mask
constexpr int kKoOuter = 528;      // an attacker ko point with outer areas on a goal line
constexpr int kGoalJoin = 432;     // joins goal stones to the target group
constexpr int kBestEye = 5276;     // - cost: a two-eye move in the best eye, one eye used
constexpr int kBestEyes = 5376;    // - costs: the same with two eyes used
constexpr int kCheapEyes = 5120;   // - costs: two eyes of cost at most kCheap
constexpr int kCheap = 7;          // the dearest cheap eye
constexpr int kRouteDiag = 4096;   // a route move beside another
constexpr int kRoute = 4608;       // a route move
constexpr int kRouteEdge = 1920;   // a route move along a blocked edge
constexpr int kDearEye = 1920;     // - cost: two-eye trial using one eye
constexpr int kDearEyes = 2048;    // - costs: two eyes used
constexpr int kNewLive = 1696;     // + captures + 16 per new live point
constexpr int kPlain = 512;        // no further rule
constexpr int kEyeBoth = 1664;     // the move's eyes both in the current eye points
constexpr int kShapeOpen = 1535;   // a shape move beside the eye that stays open
constexpr int kShapeClose = 1600;  // + 32 with captures, + 4 in the trial's target group
constexpr int kFloorRaise = 513;   // the raise of a low route point or of the best move

int life_end(environment& e, const g1_work& w, int c, int g);
int route_terms(environment& e, int c, int p);

// Area rules of step 7 (outer areas present) and 8 (none).
int area_rules(environment& e, const g1_work& w, int c, bool outer_present) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& e31 = e.eyes.eye_info[kCurrent];
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    const b_gamt* t = trial_string(e, c, c);
    const mask cap = t ? t->captured : 0;
    const int nstone = t ? t->nstone : 1;
    const mask A = v.stone[0], E = v.empty;
    const mask caught = (cap | rc.ladder_strs) & A;
    const int nc = cnt(caught);
    const mask N = e.geo.adj_mask[c];
    const mask diag = e.geo.ring2_mask[c];
    const mask outer = v.outer_areas | v.outside_areas;
    const bool ls2 = has(v.ladder_strings2, c);
    const bool corner_and_stone = (N & E & e.geo.corner_pts) && (N & A);
    if (outer_present) {
        if (has(v.shared_libs[0], c) && !ls2) return 896;
        if ((w.focus_border & ec.tgroup & ~e31.tgroup) || corner_and_stone) return 768;
        if ((v.ladder_strings2 | e.line.cur_ply.excluded) & (e31.occ[0] | e31.occ[1]) & N & E) return 640;
        if ((has(v.shared_libs[1], c) && has(w.focus_ring2, c)) ||
            (has(outer, c) && !(outer & ((v.tgroup_adj & E) | v.kos_att))) ||
            ((caught & outer) && (rc.eyes_def & outer & v.shared_libs[0] & ~ce31.eyes_def)))
            return 544;
        if (has(v.li_eye, c)) return 384;
        if (!ls2 && nc == 0) return (N & A) ? 528 : 384;
        return nc ? 544 : 320;
    }
    if (ls2 && nc < nstone) return 384;
    if (!(w.contact_count > 1 || has(v.shared_libs[1], c) || (N & A))) return kPlain;
    if (has(e31.occ[4] & ce31.eyes_def, c) && (e31.tgroup_ext & diag)) return kPlain;
    if ((w.eye_focus & rc.eye_areas) ||
        (has(v.shared_libs[1] & ~v.ladder_strings2, c) && (v.ladder_strings2 & w.eye_focus) && (N & A & w.eye_focus) &&
         (diag & A & ~w.eye_focus)))
        return 1280;
    const int ncap = cnt(cap);
    if (ncap && ce31.me_best[0].size == ncap + 1) return 1152;
    if (has(ce31.me_best[0].border, c)) return has(e31.sure_eye, c) ? 896 : 1024;
    if (ce31.me_best[0].corners & cap) return 1008;
    if (has(ce31.me_best[0].corners, c) && !(w.marked && (diag & E & w.eye_focus))) return 992;
    if (has(w.eye_focus, c) && w.marked && (N & A)) return 640 + (ls2 ? 0 : 128) + (has(v.shared_libs[0], c) ? 16 : 0);
    return 640;
}

// End steps for a base value g.
int life_end(environment& e, const g1_work& w, int c, int g) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& e31 = e.eyes.eye_info[kCurrent];
    const candval_t& rc = e.node.cand_eval[c];
    const b_gamt* t = trial_string(e, c, c);
    const mask cap = t ? t->captured : 0;
    const int nstone = t ? t->nstone : 1;
    const mask N = e.geo.adj_mask[c];
    bool skip_route = false;
    if (has(v.ladder_strings2, c)) {
        g -= nstone;
    } else if (g > 1534 && (N & v.stone[0])) {
        g += 48;
        if (N & v.stone[0] & ~e.geo.edge_pts) g += 16;
        skip_route = true;
    }
    if (!skip_route && g <= kPlain && has(w.route_pts, c)) g = cnt(cap) + kFloorRaise;
    const int near = cnt((e31.sure_eye | e31.eye_points) & N & ~v.stone[1]);
    int p = near + g;
    if (has(e.geo.corner_pts, c)) p -= 1;
    if (rc.eye_areas2) p += 10 - 4 * cnt(rc.eye_areas2 & rc.shared_libs);
    return p;
}

// The route terms after a route value.
int route_terms(environment& e, int c, int p) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    const b_gamt* t = trial_string(e, c, c);
    const mask cap = t ? t->captured : 0;
    const int nstone = t ? t->nstone : 1;
    const mask caught = (cap | rc.ladder_strs) & v.stone[0];
    if (has(v.ladder_strings2, c)) return p - nstone;
    if (caught & v.touch[1]) p += cnt(caught) + 2 * cnt(cap);
    if (has(v.shared_libs[1], c)) {
        if (!has(v.cnn_cand[1], c) && !(e.geo.ring2_mask[c] & v.shared_libs2[1] & v.cnn_cand[1])) p += 10;
        else p += 2;
        if (has(v.shared_libs2[1], c)) p += 1;
    }
    if (nstone >= 2 && (ec.reach & rc.shared_libs & ~v.shared_libs[1])) p += 2;
    if (has(ce31.eyes_def, c)) p -= 1;
    if (has(v.single_shared[1] & ~v.cnn_cand[1], c)) p += 16;
    if (caught & v.touch_nolib[1]) p += 16;
    if (caught & rc.shared_libs & ~v.touch[1]) p += 8;
    if (has(v.shared_libs2[1], c)) p += 4;
    return p;
}

}  // namespace

int life_value(environment& e, const g1_work& w, int c) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& e31 = e.eyes.eye_info[kCurrent];
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    const b_gamt* t = trial_string(e, c, c);
    const mask b = bit(c);
    const mask str = t ? t->string : b;
    const mask cap = t ? t->captured : 0;
    const int nstone = t ? t->nstone : 1;
    const mask A = v.stone[0];
    const mask caught = (cap | rc.ladder_strs) & A;
    const int nc = cnt(caught);
    const mask newlive = ec.live_strings & e31.eye_points & ~b & ~e31.live_strings;
    const int c0 = rc.me_best[0].cost, c1 = rc.me_best[1].cost;
    const mask M0 = rc.me_best[0].points, M1 = rc.me_best[1].points;
    const mask outer = v.outer_areas | v.outside_areas;
    const mask N = e.geo.adj_mask[c];
    const mask diag = e.geo.ring2_mask[c];
    const auto at_least_one = [](int p) { return p < 1 ? 1 : p; };

    // 1.
    if (has(e31.other_eyes, c)) return w.target_distance[c] + kOtherEye;
    // 2. Outside the mask.
    if (!has(e.line.cur_ply.cand_mask, c)) {
        if (outer && e.line.cur_ply.goal_side != 0 && has(v.kos_def, c))
            return at_least_one(life_end(e, w, c, kKoOuter));
        if ((str & v.tgroup) && (str & e.problem.goal_mask & ~v.tgroup))
            return at_least_one(life_end(e, w, c, kGoalJoin));
        return w.target_distance[c] + kOffMask;
    }
    // 3. 1. A two-eye move in the best eye of the current position.
    if (e31.eyes_used >= 1 && c0 <= kCheap && has(w.two_eye_moves, c) && has(ce31.me_best[0].points, c))
        return ec.eyes_used < 2 ? kBestEye - c0 : kBestEyes - c0 - c1;
    const auto route_value = [&]() { return (w.route_moves & diag) ? kRouteDiag : kRoute; };
    // 2. A two-eye move.
    if (has(w.two_eye_moves, c)) {
        if (c0 <= kCheap && c1 <= kCheap) return kCheapEyes - c0 - c1;
        if (has(w.route_moves, c)) return at_least_one(route_terms(e, c, route_value()));
        return ec.eyes_used < 2 ? kDearEye - c0 : kDearEyes - c0 - c1;
    }
    // 3. A route move.
    if (has(w.route_moves, c)) {
        const int p = (ec.blocked_edge & ec.reach) ? kRouteEdge : route_value();
        return at_least_one(route_terms(e, c, p));
    }
    // 4. New living strings.
    if (newlive) {
        int g = kNewLive + nc + 16 * cnt(newlive);
        if (nc == 0) g -= 32;
        return at_least_one(life_end(e, w, c, g));
    }
    // 5.
    const bool ls2 = has(v.ladder_strings2, c);
    if (!(has(v.shared_libs[1], c) || ls2 || nc != 0 || nstone < 3 || (ec.tgroup & str)))
        return at_least_one(life_end(e, w, c, kPlain));
    // 6.
    if (!ls2) {
        int g;
        if ((e31.eye_points & M0) && (e31.eye_points & M1)) {
            g = kEyeBoth;
        } else {
            const bool first = w.contact_count < 3 || (N & e.geo.region_mask & ~(e31.eye_points | v.stone[1]));
            const mask NE = N & ec.eye_points;
            const bool shape_ok = (within(NE, M0) || !(NE & M0)) && (within(NE, M1) || !(NE & M1)) &&
                                  w.contact_count <= 2 && !has(e31.empty_safe, c) && !((N & M0) && (N & M1)) &&
                                  !((N & v.empty & e.geo.corner_pts) && (N & A));
            if (first && shape_ok) return at_least_one(life_end(e, w, c, area_rules(e, w, c, outer != 0)));
            if (first) g = kShapeOpen;
            else g = kShapeClose + (nc ? 32 : 0) + (has(ec.tgroup, c) ? 4 : 0);
        }
        return at_least_one(life_end(e, w, c, g));
    }
    // 7-8. A lost stone: the area rules.
    return at_least_one(life_end(e, w, c, area_rules(e, w, c, outer != 0)));
}

void gamval1_life(environment& e, g1_work& w) {
    e.line.cur_ply.cand_mask |= w.route_pts;
    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    int best = -1;
    for (int i = 0; i < w.n; ++i) {
        const int c = w.list[i];
        pr[c] = life_value(e, w, c);
        if (best < 0 || pr[c] > pr[best]) best = c;
    }
    // Nothing worth an eye, yet the focus reaches past the target's neighbours.
    if (best >= 0 && pr[best] < kPlain && (w.eye_focus & ~e.node.vald.tgroup_adj)) pr[best] = kFloorRaise;
}

}  // namespace tsuctl
