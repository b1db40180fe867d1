// Defender move priorities of the 32-bit core: the set-up (the living area's
// limits, ladder rescues, distances to the target, the trials' unions, the eye
// analysis of the current position) and the route analysis (a two-eye
// situation of the current position, or the points and moves that join the
// target group to an alive group). Legend: A, D the attacker's and the
// defender's stones of the current position, t(c) the string of the stone
// played at c in c's trial, rec(c) the candidate's evaluation record.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;
constexpr int kRegionMax = width<mask>::region_max;

// The attacker strings in atari next to a defender ko capture of this node
// (obchk's input, taken from this node and never from an earlier evaluation).
mask atari_near_ko(const environment& e) {
    mask u = 0;
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (s.nlib == 1 && (s.adjacent & e.node.vald.kos_att)) u |= s.string;
    });
    return u;
}

// The region index of the previous move: the pass (and any move without a
// region point) reads the hint of the current position.
int previous_move(const environment& e) {
    const int p = e.stack.gamt_cur->point;
    return p >= 0 && p < kRegionMax ? p : kCurrent;
}

}  // namespace

void gamval1_setup(environment& e, g1_work& w) {
    vald_t& v = e.node.vald;
    ::eyes_t<mask>& eyes = e.eyes;
    const int d = e.line.depth;
    const mask D = e.stack.gamt_cur->stones[1];

    // 1. The open list.
    w.open = v.tmask_open & ~e.line.cur_ply.excluded & e.geo.region_mask;
    w.n = bptstk(w.open, w.list);

    // 2-3. The living area's limits: obchk of the current position at the
    // root, else the attacker's reply hint at the previous move.
    mask scope = 0;
    if (d == 0) {
        v.eval_moves = 0;
        v.eval_moves2 = v.marked_libs;
        tsucore::attack32_t& a = e.x32.att;
        a = tsucore::attack32_t{};
        a.prev_move_index = kCurrent;
        a.race_stone = -1;
        a.vital_point = -1;
        a.atari_near_ko = atari_near_ko(e);
        a.wall_union = v.enc_wall;
        a.links_union = v.enc_links;
        eyes.eye_outside = obchk(e, kCurrent);
        scope = e.node.cand_eval[kCurrent].me_best[0].points;
    } else {
        const int prev = previous_move(e);
        eyes.eye_outside = e.line.ob_by_move[d - 1][prev];
        scope = e.line.scope_by_move[d - 1][prev];
    }
    e.line.ply_scope[d] = scope;
    eyes.eye_outside |= v.enc_area;
    eyes.eye_aux = 0;
    w.wall_libs = v.enc_reach;

    // 4-5. Attacker strings inside the outside area that no ladder catches;
    // the edge liberties of the firm ones that run along the edge.
    mask X = 0;
    each_string(e, 0, [&](const b_gamt& s, int) {
        if ((s.string & ~eyes.eye_outside) || (s.string & v.ladder_strings)) return;
        eyes.eye_aux |= s.string;
        if (s.nlib > 2) X |= s.libs;
    });
    X &= e.geo.edge_pts;
    for (int q : points(X))
        if (e.geo.adj(q) & X) w.wall_libs |= bit(q);

    // 6. Ladder rescues of the defender strings.
    for (mask& m : eyes.ladder_clear) m = 0;
    each_string(e, 1, [&](const b_gamt& s, int r) {
        const mask h = r < W ? e.node.cand_eval[r].ladder_hits : 0;
        if (!h) {
            if ((s.string & v.ladder_strings) && (s.adjacent & eyes.eye_aux)) w.wall_libs |= s.libs;
            return;
        }
        for (int q : points(h)) eyes.ladder_clear[q] |= s.string;
    });

    // 7-8. What the target group cannot reach is outside too.
    const mask Z = e.geo.region_mask & ~(w.wall_libs | eyes.eye_aux | v.alive_blocks);
    const auto reach = getpab(e.geo, Z, v.tgroup_adj & Z);
    eyes.eye_outside |= e.geo.region_mask & ~(reach.set | v.alive_blocks);
    eyes.eye_inside = e.geo.region_mask & ~(eyes.eye_outside | v.stone[1]);

    // 9. Distances from the target string, seeds highest.
    const mask area = e.geo.region_mask & ~(v.alive_blocks | eyes.eye_aux);
    const b_gamt* tgt = node_string(e, kTarget);
    const mask seed = tgt ? (tgt->string | tgt->adjacent) & area : 0;
    if (seed) {
        const auto f = getpa(e.geo, area, seed);
        for (int k = 0; k < f.count; ++k)
            if (f.points[k] >= 0 && f.points[k] < W) w.target_distance[f.points[k]] = f.count - 1 - k;
    }

    // Step 2. 1-3. Unions over the trials.
    w.target_stones = v.tgroup;
    w.cand_eye_union = v.forbid_area;
    w.shared_eye_areas = v.forbid_area;
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    for (int i = 0; i < w.n; ++i) {
        const int c = w.list[i];
        const candval_t& rc = e.node.cand_eval[c];
        if (has(v.enc_gaps, c) && (e.geo.adj(c) & v.empty & ~v.tmask) && (e.geo.adj(c) & v.cnn[1]))
            e.line.ply_scope[d] &= ~bit(c);
        w.target_stones |= rc.group;
        const mask ea = rc.eye_areas2;
        if (!ea) continue;
        if (ea & w.cand_eye_union) w.shared_eye_areas |= ea & w.cand_eye_union;
        else if (has(ce31.eyes_def, c)) w.shared_eye_areas |= ea;
        w.cand_eye_union |= ea;
    }
    w.target_stones &= D;

    // 4. Liberty-rich points.
    eyes.rich_points = v.empty & v.alive_adj;
    w.rich_points2 = eyes.rich_points;
    for (int q : points(v.quick_tested & e.geo.region_mask)) {
        const b_gamt* t = trial_string(e, q, q);
        if (!t) continue;
        if (t->nlib > 2) eyes.rich_points |= bit(q);
        if (t->nlib > 3) w.rich_points2 |= bit(q);
    }

    // 5. The eye analysis of the current position.
    eyes.eye_skip = 0;
    // Only the records written since the last clear can hold anything.
    for (int p : points(eyes.eye_written)) eyes.eye_info[p] = eyeinfo_t{};
    eyes.eye_written = 0;
    mechk(e, kCurrent);
}

void gamval1_routes(environment& e, g1_work& w) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& e31 = e.eyes.eye_info[kCurrent];
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    ply_record& cp = e.line.cur_ply;

    // Step 3. 1-2. The eyes of the current position.
    e.node.case_code = 0;
    cp.cand_mask = 0;
    const int k = e31.eyes_used;
    const mask E0 = ce31.me_best[0].points, E1 = ce31.me_best[1].points;
    const mask e0 = k >= 1 ? E0 : 0, e1 = k >= 2 ? E1 : 0;
    mask U = E0 | E1;

    // 3. One eye now, and candidates that make a second one apart from it.
    if (w.n > 0 && k == 1) {
        mask add = 0;
        for (int i = 0; i < w.n; ++i) {
            const int c = w.list[i];
            const mask ea = e.node.cand_eval[c].eye_areas2;
            if (!ea || (ea & (e0 | e1)) || has(e31.occ[4] & (e0 | e1), c)) continue;
            add |= ea;
            w.two_eye_moves |= bit(c);
        }
        U = E0 | U | add | E1;
        if (w.two_eye_moves && !(U & v.alive_adj)) {
            U |= w.cand_eye_union;
            w.eye_focus = U;
            w.two_eye_moves |= bit(kG1Current);
            return;
        }
    }
    // 4. Two eyes now.
    if (k >= 2 && !(U & v.alive_adj)) {
        w.eye_focus = U;
        w.two_eye_moves |= bit(kG1Current);
        return;
    }

    // Step 4. Routes to an alive group, when the target group touches none.
    if (!v.alive_ext || (v.alive_blocks & v.tgroup)) return;
    const mask R = e.geo.region_mask & ~(e.eyes.eye_aux | w.wall_libs);
    // 1. The points between the target group and the alive groups.
    const mask P = getpath(e.geo, R, v.tgroup_adj, v.alive_adj) & getpath(e.geo, R, v.alive_adj, v.tgroup_adj);
    if (!P) return;
    // 2. The route move of a ladder-caught string.
    w.route_pts = P;
    const mask B = e31.blocked & ~e31.blocked_edge;
    const mask C = e.geo.region_mask & ~(cp.excluded | v.ladder_strings2);
    auto route_move = [&](const b_gamt& s, int r) -> mask {
        const mask lp = r < W ? e.node.cand_eval[r].ladder_pts : 0;
        if (const mask m = s.libs & lp & C) return m;
        if (const mask m = s.libs & lp) return m;
        return lp;
    };
    if (getpath(e.geo, B, v.tgroup_adj & B, v.alive_adj & B)) {
        // 3. A path inside the blocked points: capture the strings on it.
        const mask Q =
            getpath(e.geo, B, v.tgroup_adj & B, v.alive_adj & B) & getpath(e.geo, B, v.alive_adj & B, v.tgroup_adj & B);
        each_string(e, 0, [&](const b_gamt& s, int r) {
            if ((s.string & Q) && (s.string & e31.capturable)) w.route_moves |= route_move(s, r);
        });
        w.route_moves |= C & v.shared_libs[1] & Q;
    } else if (v.stone[0] & v.ladder_strings & P) {
        // 4. Ladder-caught attacker strings on the path.
        each_string(e, 0, [&](const b_gamt& s, int r) {
            if (!(s.string & v.ladder_strings & P)) return;
            if (getpath(e.geo, B | s.string | s.libs, v.tgroup_adj, v.alive_adj)) w.route_moves |= route_move(s, r);
        });
    }
    // 5. Through the edge: shared liberties of a blocked edge point's trial.
    // Its own trial record is the one consulted.
    if (!w.route_moves && (P & e31.blocked_edge) && getpath(e.geo, B | e31.blocked_edge, v.tgroup_adj, v.alive_adj)) {
        for (int q : points(e31.blocked_edge & P & e.geo.region_mask)) {
            const candval_t& rq = e.node.cand_eval[q];
            const mask vv = rq.shared_libs & P & ~v.touch[1];
            if (vv && ((vv & rq.cnn_cand) || cnt(vv) >= 2)) w.route_moves |= bit(q);
        }
    }
    // 6.
    w.route_pts |= w.route_moves;
    cp.cand_mask |= w.route_pts;
}

}  // namespace tsuctl
