// Life test: iki and its pair census.
#include "solver_staged/reading/life.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/reading/connect.h"
#include "solver_staged/reading/enclosure.h"
#include "solver_staged/reading/escape.h"
#include "solver_staged/reading/eyecount.h"
#include "solver_staged/reading/keystring.h"

namespace tsucr {

namespace {

bool on_region(int i) { return i >= 0 && i < limits::region_max; }

}  // namespace

void iki_pairs(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line) {
    vald_t& v = node.vald;
    const b_gamt* t = st.gamt_cur;
    const mask stones = t->stones[0] | t->stones[1];
    b_gamt* const* smap = node.cur_strings;

    // 1. Pairs of one side's strings: shared liberties and touching points.
    for (int s = 0; s < 2; ++s) {
        const int count = v.side_count[s] < limits::W ? v.side_count[s] : limits::W;
        const int* list = node.side_lists[s];
        for (int i = 0; i < count; ++i) {
            const b_gamt* si = string_on<mask>(smap, stones, list[i]);
            if (!si) continue;
            for (int j = i + 1; j < count; ++j) {
                const b_gamt* sj = string_on<mask>(smap, stones, list[j]);
                if (!sj) continue;
                const mask L = si->libs & sj->libs;
                const mask T = si->adjacent & sj->adjacent;
                if (L) {
                    v.shared_libs2[s] |= L & v.shared_libs[s];
                    v.shared_libs[s] |= L;
                    if (one(L)) v.single_shared[s] |= L;
                } else {
                    v.touch_nolib[s] |= T;
                }
                v.touch[s] |= T;
            }
        }
    }
    const int tm = line.defender_to_move ? 1 : 0;
    line.cur_ply.shared_libs_tm = v.shared_libs[tm];
    candval_t& cur = node.cand_eval[kCurrent];
    cur.touch = v.touch[tm];

    // 2. Connection points of both sides.
    const mask A = t->stones[0], D = t->stones[1];
    mask dropped = 0;
    v.cnn[0] = cnnchk(g, 0, smap, v.shared_libs[0], A, D, v.atari, v.lib2, v.lib3, v.cnn_cand[0], dropped);
    v.cnn[1] = cnnchk(g, 1, smap, v.shared_libs[1], D, A, v.atari, v.lib2, v.lib3, v.cnn_cand[1], cur.cnn_drop);
}

namespace {

// The reading of one iki call.
struct life_reading {
    environment& e;
    vald_t& v;
    const geometry_t& g;
    ply_record& cur;
    candval_t& rec;
    const int seed;
    const mask A, D, E;

    life_reading(environment& env, int s)
        : e(env),
          v(env.node.vald),
          g(env.geo),
          cur(env.line.cur_ply),
          rec(env.node.cand_eval[kCurrent]),
          seed(s),
          A(env.stack.gamt_cur->stones[0]),
          D(env.stack.gamt_cur->stones[1]),
          E(env.node.vald.empty) {}

    const b_gamt* str(int i) const { return string_on<mask>(e.node.cur_strings, A | D, i); }
    // The target string while it stands; null once captured (or without a target point).
    const b_gamt* target_string() const {
        const int t = target_index(e);
        return t >= 0 && t < limits::region_max && has(D, t) ? str(t) : nullptr;
    }
    // The parent ply's record; null at the root.
    ply_record* parent() const {
        const int d = e.line.depth;
        return d > 0 && d <= limits::ply_rows ? &e.line.plies[d - 1] : nullptr;
    }

    // The area of the zone that holds the target string, and whether the
    // life test recorded it (both unset while the zone holds no target).
    mask target_area = 0;
    bool target_recorded = false;

    void escape_candidates();
    int life_zone(int n, mask& zone);
    void examine(mask X, mask guard);
    int best_area();
};

// 4. Escape candidates: empty points beside the escaping strings and the open
// first line, off the classed points; the attacker's connection points among
// their neighbours no longer count.
void life_reading::escape_candidates() {
    v.esc_cands = v.esc_cands_adj = 0;
    if (!(v.esc_area & ~v.atari) && !v.open_edge) return;
    mask P = 0;
    for (int p : points(v.esc_area))
        if (const b_gamt* s = str(p)) P |= s->adjacent;
    for (int p : points(mask(v.open_edge & g.line2_pts & g.class1_pts)))
        if (g.diag(p) & ~g.edge_pts & ~v.marked) P |= g.adj(p) & g.line2_pts & ~g.class2_pts;
    v.esc_cands = P & E & ~g.class1_pts & ~g.class2_pts & ~g.class3_pts;
    const mask cands = v.esc_cands;
    for (int p = high(cands); p >= 0; p = high(mask(cands & (bit(p) - 1)))) {
        const bool blocked =
            has(g.line2_pts, p) && ((g.adj(p) & D & ~g.edge_pts & ~g.line2_pts) || (g.adj(p) & A & g.line2_pts));
        if (blocked) v.esc_cands &= ~bit(p);
        else v.esc_cands_adj |= g.adj(p);
    }
    const mask gone = (v.cnn[0] | v.cnn_cand[0]) & v.esc_cands_adj & ~rec.eyes_att;
    v.cnn[0] &= ~gone;
    v.cnn_cand[0] &= ~gone;
}

// 7. The life zone: the move area outside the wall's reach flooded from the
// seed set; 1 when a parent ply is revised instead.
int life_reading::life_zone(int n, mask& zone) {
    // 7.1 The wall's reach.
    cur.wall_reach = v.marked | v.enc_reach;
    cur.enc_wall = v.enc_wall;
    ply_record* up = parent();

    // 7.2 The move area outside it, within the parent's zone while the wall only grew.
    mask Z = cur.move_area & ~cur.wall_reach;
    if (up && within(up->wall_reach, cur.wall_reach)) Z &= up->life_zone;

    // 7.3 The seed set; the zone of ply n - 1 bounds it when that ply exists.
    mask U;
    if (on_region(seed)) {
        U = rec.enc_seed & Z;
        if (n >= 1 && n - 1 < limits::ply_rows) U &= e.line.plies[n - 1].life_zone;
    } else {
        U = D & Z;
    }

    // 7.4 The flood and its empty boundary.
    mask F = 0;
    zone = 0;
    if (U) {
        const flood_t f = getpab(e.geo, Z, U);
        F = f.set;
        zone = F | (f.adj & E);
    }

    // 7.5 Parent revision: the defender's last move left the parent's zone.
    if (!e.line.defender_to_move && up && on_region(up->life_seed) && !has(zone, up->life_seed) &&
        within(v.marked, up->wall_reach)) {
        up->wall_reach |= cur.wall_reach;
        up->life_zone &= ~F;
        up->life_areas &= up->life_zone;
        up->excluded |= g.region_mask & ~up->life_zone;
        return 1;
    }

    // 7.6 The zone bounds the escape sets; the rest is no candidate.
    cur.life_zone = zone;
    v.esc_border &= zone;
    v.esc_border_adj &= zone;
    v.esc_area &= zone;
    cur.excluded |= g.region_mask & ~zone;
    return 0;
}

// 8. Examine: the eye units of area X; an area that may hold life is recorded
// with its key string, target group and eye verdict.
void life_reading::examine(mask X, mask guard) {
    // With the tables full the area counts as not examined.
    const int k = cur.life_area_count;
    if (k >= limits::life_areas) return;
    v.outside_areas = v.outer_areas = v.outside_eyes = v.area_seeds = v.tgroup = v.tgroup_adj = 0;
    const int r = iki_ss(e, e.geo, e.problem, e.stack, e.node, e.line, X, guard);
    if (r == 1 && !(X & v.esc_area)) return;
    life_area_rec& a = e.node.life_area_recs[k];
    a.point = cgrsel(e.geo, e.stack, e.node, e.line, X);
    a.diagonals = 0;
    mask J = gncon(kMarked, a.point, v.cnn[1], v.side_count[1], e.node.side_lists[1], e.node.cur_strings);
    // The problem is the target string's: an area that holds it is read
    // around the target's group, not around a group the target has no
    // connection to.
    if (const b_gamt* t = target_string(); t && (t->string & X) && !(J & t->string)) {
        a.point = t->repr;
        J = gncon(kMarked, a.point, v.cnn[1], v.side_count[1], e.node.side_lists[1], e.node.cur_strings);
    }
    for (int i = 0; i < v.side_count[1] && i < limits::W; ++i) {
        const int p = e.node.side_lists[1][i];
        const b_gamt* s = has(J, p) ? str(p) : nullptr;
        if (!s) continue;
        v.tgroup |= s->string;
        v.tgroup_adj |= s->adjacent;
        a.diagonals |= s->ring2;
    }
    a.verdict = iki_si(e, e.geo, e.problem, e.stack, e.node, e.line, X, a.point);
    a.tgroup = v.tgroup;
    a.tgroup_adj = v.tgroup_adj;
    a.outside_areas = v.outside_areas;
    a.outer_areas = v.outer_areas;
    a.outside_eyes = v.outside_eyes;
    a.area_seeds = v.area_seeds;
    ++cur.life_area_count;
}

// 10. The best recorded area: its size when it reaches outside the last
// examination's sets, else 64, plus 64 for the seed; -1 without a record.
int life_reading::best_area() {
    const mask K = v.outside_areas | v.tgroup | v.outer_areas;
    int best = -1, best_score = -1;
    for (int j = 0; j < cur.life_area_count && j < limits::life_areas; ++j) {
        const mask X = e.node.life_area_list[j];
        cur.life_areas |= X;
        int score = (X & ~K) ? e.node.life_area_recs[j].size : 64;
        if (on_region(seed) && has(X, seed)) score += 64;
        if (score > best_score) {
            best = j;
            best_score = score;
        }
    }
    v.esc_border &= cur.life_areas;
    v.esc_border_adj &= cur.life_areas;
    v.esc_area &= cur.life_areas;
    return best;
}

}  // namespace

int iki(environment& e, int seed, int n, const b_gamt* move) {
    life_reading L(e, seed);
    vald_t& v = L.v;
    const geometry_t& g = L.g;
    ply_record& cur = L.cur;

    // 1-2. Pairs and connection points.
    iki_pairs(e.geo, e.stack, e.node, e.line);
    // 3. Escape.
    escchk(e, e.geo, e.problem, e.stack, e.node, e.line);
    // 4. Escape candidates.
    L.escape_candidates();

    // 5. Enclosure of the current position.
    h_exx_t out{};
    if (ecbchk(e, kCurrent, seed, on_region(seed) ? move : nullptr, out)) return 1;
    v.marked = out.string;
    v.marked_libs = out.libs;
    v.marked_adj = out.adjacent;
    v.marked_ring2 = out.ring2;
    const candval_t& rec = L.rec;
    v.enc_wall = rec.enc_wall;
    v.enc_wall_ext = rec.enc_wall_ext;
    v.enc_weak = rec.enc_weak;
    v.enc_gaps = rec.enc_gaps;
    v.enc_reach = rec.enc_reach;
    v.enc_links = rec.enc_links;
    v.enc_link_pts = rec.enc_link_pts;
    v.enc_cuts = rec.enc_cuts;
    v.enc_area = rec.enc_area;
    v.open_area = g.region_mask & ~v.enc_area & ~L.D;

    // 6. Early escape: an attacker stone in atari on a class-2 point, or one
    // outside the wall on a class-3 point.
    if (e.line.defender_to_move &&
        ((L.A & v.atari & g.class2_pts) || (L.A & ~v.enc_wall & g.class3_pts & g.region_mask)))
        return 2;

    // 7. Life zone.
    mask zone = 0;
    if (L.life_zone(n, zone)) return 1;

    // 8. Areas of the zone. Guard points: the group's shared liberties beside
    // the wall, with their neighbours; capturing strings: defender strings of
    // two liberties or more, or of one beside an attacker stone in atari.
    mask guard = 0;
    for (int p : points(mask(v.shared_libs[0] & v.marked_libs)))
        if (L.g.adj(p) & v.enc_wall & ~v.marked) guard |= bit(p) | L.g.adj(p);
    guard &= L.E;
    mask W = 0;
    for (int i = 0; i < v.side_count[1] && i < limits::W; ++i) {
        const b_gamt* s = L.str(e.node.side_lists[1][i]);
        if (s && (s->nlib > 1 || (s->nlib == 1 && (s->adjacent & L.A & v.atari)))) W |= s->string;
    }
    for (mask H = zone & ~v.enc_reach & ~v.enc_wall; H;) {
        const flood_t f = getpab(e.geo, H, lowbit(H));
        const mask X = f.set, B = f.adj;
        const int k = cur.life_area_count;
        // The tables hold eight areas: with eight recorded, no scratch entry.
        if (k < limits::life_areas) {
            e.node.life_area_list[k] = X;
            e.node.life_area_recs[k].size = cnt(X);
        }
        const mask esc = v.esc_area | v.esc_strings;
        const bool big = cnt(X) >= 8 && (X & ~v.enc_area & ~L.D) && (X & W);
        const bool escaping = (X & esc) && (X & v.open_area) && (X & v.esc_border);
        if (big || escaping) {
            L.examine(X, guard);
        } else {
            if (X & esc) {
                v.esc_area &= ~X;
                v.esc_strings &= ~X;
                v.esc_border &= ~X;
                v.esc_border_adj &= ~X;
                v.esc_def_stones &= ~X;
            }
            v.small_areas |= v.open_area & X;
        }
        if (const b_gamt* t = L.target_string(); t && (t->string & X)) {
            L.target_area = X;
            L.target_recorded = cur.life_area_count > k || k >= limits::life_areas;
        }
        // Exclusion test: an area the wall's reach closes (when not recorded).
        if (cur.life_area_count == k && within(B, cur.wall_reach)) cur.excluded |= X;
        H &= ~X;
    }

    // 9. Escape verdicts.
    if ((v.esc_def_stones & v.esc_border) || (e.line.defender_to_move && v.esc_strings)) return 2;

    // 10. The best area.
    const int best = L.best_area();
    if (best < 0) return 1;
    // The problem is the target string's: when its own area of the zone holds
    // no life (too small, nothing to capture, fewer than two eye units), the
    // target has failed, whatever other group of its colour may still live.
    if (L.target_area && !L.target_recorded) return 1;
    const life_area_rec& b = e.node.life_area_recs[best];
    cur.life_point = b.point;
    v.tgroup = b.tgroup;
    v.tgroup_adj = b.tgroup_adj;
    v.outside_areas = b.outside_areas;
    v.outer_areas = b.outer_areas;
    v.outside_eyes = b.outside_eyes;
    v.area_seeds = b.area_seeds;
    // The area lives for the target only when its group holds the target string.
    if (b.verdict == 2 && (target_stands(e, b.tgroup) || !target_stands(e, L.D))) return 2;

    // 11. Finish: open points outside the zone count as enclosed.
    v.small_areas &= ~L.D;
    const mask Y = v.open_area & ~zone;
    if (Y) {
        v.enc_weak |= Y;
        v.enc_area |= Y;
        L.rec.enc_weak |= Y;
        L.rec.enc_area |= Y;
        v.open_area &= zone;
    }
    return cur.life_point < 0 ? 1 : 0;
}

}  // namespace tsucr
