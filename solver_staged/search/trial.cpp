// Trial checks: sichk (attacker), sichk_ss (eye units of its parts) and
// lichk (defender), over the trial census both share.
#include "solver_staged/search/trial.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/position/census.h"
#include "solver_staged/reading/connect.h"
#include "solver_staged/reading/enclosure.h"
#include "solver_staged/reading/shape.h"

namespace tsucr {

namespace {

constexpr int W = limits::W;
constexpr int kSmallCode = 0xaa;  // shape code of a part of one or two points

bool on_region(int i) { return i >= 0 && i < limits::region_max; }
// Field k of a shape code (-1 for no verdict).
int field(int code, int k) { return code < 0 ? -1 : (code >> (2 * k)) & 3; }

// The trial position of candidate a: its stones, the strings listed for it
// and their short-liberty sets.
struct trial_census {
    const b_gamt* mv = nullptr;  // the played stone's string (the top record)
    mask st[2] = {0, 0};         // stones of each side (bit 63 with the pseudo-string)
    mask empty = 0, cap = 0;
    mask atari = 0, lib2 = 0, lib3 = 0, single = 0, dbl = 0;
    mask collected = 0;     // adjacent sets of the mover's other strings
    mask reps[2] = {0, 0};  // listed points per side
    int own_list[W] = {};   // the mover's side listed (the defender list for lichk)
    int nown = 0;

    const b_gamt* str(const environment& e, int a, int i) const {
        return string_on<mask>(e.node.trial_map[a], st[0] | st[1], i);
    }
};

// Step 1 of both checks for the side that played a: the string list, the
// copies in block a with their liberties, the liberty counts and the sets.
trial_census take_census(environment& e, int a, int side) {
    trial_census c;
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const b_gamt* t = e.stack.gamt_cur;
    c.mv = t;
    c.st[0] = t->stones[0];
    c.st[1] = t->stones[1];
    c.empty = t->empty;
    c.cap = t->captured;
    const int other = 1 - side;

    // 1.1 The list: a, the mover's other strings, the other side's strings left.
    int list[W];
    int n = 0;
    list[n++] = a;
    for (int p : points(v.side_reps[side]))
        if (!has(t->string, p) && n < W) list[n++] = p;
    for (int p : points(mask(v.side_reps[other] & ~c.cap)))
        if (n < W) list[n++] = p;

    // 1.2 Copies: a cleared row, each listed string's record in slot O, its stones pointed at it.
    b_gamt** row = e.node.trial_map[a];
    for (int i = 0; i < W; ++i) row[i] = nullptr;
    b_gamt* const* now = e.stack.string_map[e.stack.gamt_count];
    b_gamt* const* node = e.node.cur_strings;
    const mask node_stones = v.stone[0] | v.stone[1] | bit(kMarked);
    for (int k = n - 1; k >= 0; --k) {
        const int O = list[k];
        const b_gamt* src = string_on<mask>(now, c.st[0] | c.st[1], O);
        if (!src) continue;
        b_gamt& cp = e.node.trial_gamt[a][O];
        cp = *src;
        for (int i : points(cp.string)) row[i] = &cp;
        cp.libs = cp.adjacent & c.empty;
        cp.repr = has(cp.string, kMarked) ? kMarked : O;
    }

    // 1.3-1.4 Liberty counts and the short-liberty sets, in list order.
    mask atari_libs = 0;
    for (int k = 0; k < n; ++k) {
        const int O = list[k];
        b_gamt* cp = row[O];
        if (!cp || !has(cp->string, O)) continue;
        const int s = has(c.st[0], O) ? 0 : 1;
        c.reps[s] |= bit(O);
        const b_gamt* was = string_on<mask>(node, node_stones, O);
        const int node_libs = was ? was->nlib : cnt(cp->libs);
        const bool fresh = cp == row[a] || (cp->adjacent & c.cap);
        if (s == side) {
            if (side == 0 && (has(cp->string, kMarked) || (cp->string & g.class3_pts))) {
                cp->nlib = kEnd;
            } else {
                cp->nlib = fresh ? cnt(cp->libs) : node_libs;
            }
            if (c.nown < W) c.own_list[c.nown++] = O;
            if (cp != row[a]) c.collected |= cp->adjacent;
        } else {
            if (side == 1 && has(cp->string, kMarked)) {
                cp->nlib = kEnd;  // the pseudo-string: never short of liberties
                continue;
            }
            cp->nlib = node_libs - (has(cp->adjacent, a) ? 1 : 0);
        }
        const int nl = cp->nlib;
        if (nl <= 3) c.lib3 |= cp->string;
        if (nl <= 2) c.lib2 |= cp->string;
        if (nl <= 1) {
            c.atari |= cp->string;
            c.dbl |= atari_libs & cp->libs;
            atari_libs |= cp->libs;
            if (cp->nstone == 1) c.single |= cp->libs;
        }
    }
    return c;
}

// Whether the stones inside span are those of the node.
bool unchanged(const environment& e, const trial_census& c, mask span) {
    const vald_t& v = e.node.vald;
    const mask r = e.geo.region_mask;
    return !((((c.st[0] & r) ^ v.stone[0]) | ((c.st[1] & r) ^ v.stone[1])) & span);
}

// The string of the node's position on index i; null for no stone.
const b_gamt* node_string(const environment& e, int i) {
    const vald_t& v = e.node.vald;
    return string_on<mask>(e.node.cur_strings, v.stone[0] | v.stone[1] | bit(kMarked), i);
}

}  // namespace

const b_gamt* trial_string(const environment& e, int a, int i) {
    if (a < 0 || a >= W || i < 0 || i >= W) return nullptr;
    const b_gamt* top = e.node.trial_map[a][a];
    if (!top || !has(top->string, a)) return nullptr;
    return string_on<mask>(e.node.trial_map[a], top->stones[0] | top->stones[1], i);
}

int trial_ko_value(const environment& e, int a, int ko_point2) {
    const b_gamt* mv = trial_string(e, a, a);
    if (!mv) return kNone;
    const int k = mv->kou ? a : ko_point2;
    if (k >= kNone) return k;
    const b_gamt* s = trial_string(e, a, k);
    if (!s) return kNone;
    const candval_t& T = e.node.cand_eval[a];
    const mask kos = mv->side == 0 ? T.kos_att : T.kos_def;
    return s->nstone == 1 && cnt(s->libs) <= 1 && (s->libs & kos) ? k : kNone;
}

int sichk_ss(environment& e, int a, mask part, mask links) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    candval_t& rec = e.node.cand_eval[a];
    const b_gamt* t = e.stack.gamt_cur;
    trial_census c;
    c.st[0] = t->stones[0];
    c.st[1] = t->stones[1];
    // 1. No part: no eye.
    part &= g.region_mask;
    if (!part) return 2;
    int n = 0;
    // 2. Each piece from its lowest point.
    for (mask rest = part; rest;) {
        const int s = low(rest);
        const flood_t f = getpa(e.geo, part, bit(s));
        const mask P = f.set, N = f.adj, G = f.ring2;
        rest &= ~P;
        const int k = cnt(P);
        if (k < 3) {
            rec.small_after |= P;
            n += 1;
            continue;
        }
        if (k > 9 || (N & links)) {
            n += 2;
            continue;
        }
        const bool tight = within(N, v.tgroup) && within(v.tgroup_adj, mask(P | rec.enc_wall));
        const candval_t& life = e.node.cand_eval[s];
        const mask span = P | N | G;
        const int code = life.inner_span == span && unchanged(e, c, span)
                             ? life.inner_code
                             : pfchk(e, e.geo, e.problem, e.stack, e.node, 1, a, f);
        if (code < 0 || field(code, tight ? 2 : 3) != 2) {
            n += 2;
        } else {
            rec.small_after |= P;
            n += 1;
        }
    }
    // 3. Fewer than two units.
    return n < 2 ? 2 : 0;
}

int sichk(environment& e, int a, int seed, const b_gamt* move) {
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    const ply_record& cur = e.line.cur_ply;
    candval_t& rec = e.node.cand_eval[a];
    const int D = e.line.depth;

    // 1. Census of the trial position.
    const trial_census c = take_census(e, a, 0);
    const b_gamt* mv = c.mv;
    const mask st0 = c.st[0], st1 = c.st[1], empty = c.empty, cap = c.cap;
    auto str = [&](int i) { return c.str(e, a, i); };
    // A seed stone the move captured no longer marks the target's side.
    if (on_region(seed) && has(cap, seed)) seed = kNone;

    // 2. Record a and its eye and ko points.
    rec.side_reps[0] = c.reps[0] | bit(a);
    rec.side_reps[1] = c.reps[1];
    rec.atari = c.atari;
    rec.lib2 = c.lib2;
    rec.lib3 = c.lib3;
    rec.touch = (mv->adjacent & c.collected) | (v.touch[0] & ~(mv->string | mv->adjacent));
    rec.shared_libs = rec.touch & empty;
    setksts(e.geo, e.node, a, empty, st0, st1, c.atari, c.single & ~c.dbl);

    // 3. Connection points of the attacker.
    mask marked = 0, dropped = 0;
    mask result =
        cnnchk(e.geo, 0, e.node.trial_map[a], rec.shared_libs, st0, st1, c.atari, c.lib2, c.lib3, marked, dropped);
    rec.cnn_drop = dropped;

    // 4. Escape filter: connection points beside the escape candidates stay
    // only where they hold the defender in.
    const b_gamt* mk = str(kMarked);
    const bool a_marked = mk && has(mk->string, a);
    const mask filt = (result | marked) & v.esc_cands_adj;
    for (int q = high(filt); q >= 0; q = high(mask(filt & (bit(q) - 1)))) {
        bool keep = has(rec.eyes_att, q);
        const mask fs = g.adj_mask[q] & empty & v.esc_cands;
        if (!keep && !fs) keep = true;
        if (!keep) {
            const int f = low(fs);
            if (has(g.class1_pts & g.line2_pts, a) && has(g.adj_mask[f], a)) keep = true;
            const mask ea = g.adj_mask[f] & v.esc_area;
            if (!keep && ea && a_marked) {
                const b_gamt* s = str(low(ea));
                keep = s && has(s->adjacent, a);
            }
        }
        if (!keep) {
            result &= ~bit(q);
            marked &= ~bit(q);
        }
    }
    rec.cnn = result;
    rec.cnn_cand = marked;

    // 5. Enclosure of the trial position.
    h_exx_t exx{};
    if (ecbchk(e, a, seed, move, exx)) return -1;

    // 6. Snapshots and the target flood.
    e.node.saved_enc_wall |= rec.enc_wall;
    e.node.saved_marked |= rec.group;
    e.node.saved_enc_area |= rec.enc_area;
    const mask reach = rec.enc_reach, wall = rec.enc_wall, group = rec.group, glibs = rec.group_libs;
    const mask mk_str = mk ? mk->string : 0, mk_libs = mk ? mk->libs : 0;
    const mask Dom = cur.life_zone & ~mk_str & ~(reach & mk_libs);
    flood_t F{};
    if (on_region(seed)) {
        F = getpab(e.geo, Dom, Dom & rec.enc_seed);
        const b_gamt* lp = str(cur.life_point);
        const b_gamt* pp = D > 0 && D <= limits::ply_rows ? str(e.line.plies[D - 1].life_point) : nullptr;
        bool misses_area = false;
        for (int k = 0; k < cur.life_area_count && k < limits::life_areas; ++k)
            if (!(e.node.life_area_list[k] & F.set)) misses_area = true;
        if (lp && !(lp->string & F.set)) v.si_marks2 |= bit(a);
        else if (pp && !(pp->string & F.set)) v.si_marks2 |= bit(a);
        else if (cur.life_area_count > 1 && (v.open_area & ~F.set & ~v.small_areas) && misses_area)
            v.si_marks2 |= bit(a);
    } else {
        F = getpab(e.geo, Dom, cur.life_areas & st1 & Dom);
    }
    // 7. The reach zone.
    rec.reach_zone = F.set | (F.adj & reach);

    // 8. Group links and the parts area.
    mask B1 = 0;
    for (int w : points(mask(rec.shared_libs & glibs)))
        if (g.adj_mask[w] & wall & st0 & ~group) B1 |= bit(w) | g.adj_mask[w];
    const mask S = F.set & ~wall & ~reach;

    // 9. The escape set after the move.
    const mask E = v.esc_area | v.esc_strings;
    rec.esc_after = E;
    if (E) {
        // 9.1 The room to escape in.
        mask V = g.region_mask & ~wall & ~((g.class1_pts | g.class2_pts) & g.edge_pts & rec.enc_gaps);
        if (has(g.class3_pts & g.line2_pts & group, a) && (g.ring2_mask[a] & st1) && !(g.adj_mask[a] & st1))
            V &= ~(g.adj_mask[a] & g.edge_pts);
        // 9.2 Lone second-line stones in atari held by the group.
        for (int p : points(mask(E & c.atari & g.class2_pts & g.line2_pts))) {
            const b_gamt* s = str(p);
            if (!s || s->nstone != 1) continue;
            if (within(g.adj_mask[p], mask(group | (empty & g.edge_pts & g.class2_pts)))) V &= ~(s->string | s->libs);
        }
        // 9.3 A new second-line stone of the group closes the first line.
        mask Wm = V & rec.esc_after;
        if (mv->string & group & g.line2_pts & g.class1_pts & ~v.marked) {
            for (int x : points(mask(Wm & g.edge_pts & g.class1_pts))) {
                const mask nx = g.adj_mask[x];
                if (!(nx & st1 & g.class2_pts) && !(nx & g.line2_pts & g.class1_pts & ~group)) Wm &= ~bit(x);
            }
            if (!Wm) {
                rec.esc_after = 0;
                v.si_marks |= bit(a);
            }
        }
        // 9.4 Parts without a way out.
        for (mask rest = Wm; rest;) {
            const mask part = getpab(e.geo, V, lowbit(rest)).set;
            rest &= ~part;
            if (!(part & g.class3_pts) || !(part & v.esc_border)) {
                rec.esc_after &= ~part;
                v.si_marks |= bit(a);
            }
        }
    }

    // 10. The defender's parts and their eye units.
    if (!S) {
        v.tried |= bit(a);
        v.si_marks2 |= bit(a);
        return -1;
    }
    mask U = 0, ADJ = 0, DIAG = 0, last = 0;
    int counted = 0;
    for (mask rest = S; rest;) {
        const flood_t o = getpab(e.geo, S, lowbit(rest));
        rest &= ~o.set;
        last = o.set;
        bool keep;
        if (sichk_ss(e, a, mask(o.set & ~rec.enc_area & ~st1), B1 & empty) == 2) {
            if (!(o.set & rec.esc_after)) continue;
            if (within(o.set, mask(rec.enc_area | st1)) && !(st0 & g.class2_pts & c.atari)) {
                rec.esc_after &= ~o.set;
                v.si_marks |= bit(a);
                continue;
            }
            keep = true;
        } else {
            keep = (o.set & cur.life_areas) != 0;
        }
        if (!keep) continue;
        U |= o.set;
        ADJ |= o.adj;
        DIAG |= o.ring2;
        if (o.set & st1) ++counted;
    }
    v.tried |= bit(a);
    if (!(U & st1)) {
        v.si_marks2 |= bit(a);
        return -1;
    }

    // 11. Edge test.
    mask O = last;
    if (counted > cur.life_area_count && !rec.esc_after) {
        v.si_marks2 |= bit(a);
    } else if (has(g.edge_pts & ~v.enc_gaps, a)) {
        const mask na = g.adj_mask[a];
        if ((na & ((st1 & U) | cap)) && (na & (empty | st1) & ~U)) {
            O = g.region_mask & ~U & ~cap & ~rec.enc_gaps & ~wall;
            const mask outside = cur.life_areas & ~U;
            if ((na & O & g.edge_pts) && (na & O & g.line2_pts) &&
                (outside & (g.class1_pts | g.class2_pts | v.open_area | rec.enc_link_pts)) &&
                cnt(mask(cur.life_areas & ~wall & ~U)) >= 5)
                v.si_marks2 |= bit(a);
        }
    }

    // 12. A marked move keeps the escape points beside it only.
    if (has(v.si_marks2, a)) {
        if (g.adj_mask[a] & (st1 | (ADJ & reach) | cap | U)) v.esc_pts &= ~(O & ~bit(a));
        else v.si_marks2 &= ~bit(a);
    }

    // 13. The target zone.
    rec.part_rim = ADJ & ~U;
    mask tz = (ADJ & reach) | U;
    const mask cand_diag = DIAG & ~ADJ & ~U & ~tz & ~st0;
    mask added = 0;
    for (int w = high(cand_diag); w >= 0; w = high(mask(cand_diag & (bit(w) - 1)))) {
        const mask nw = g.adj_mask[w];
        if (!(nw & group) || !(nw & st0 & ~group)) continue;
        if (g.ring2_mask[w] & rec.shared_libs & glibs & tz) continue;
        if (has(empty, w)) {
            tz |= bit(w);
            added |= bit(w);
        }
    }
    rec.part_diag = added;
    rec.tgt_zone = tz;
    const mask old_weak = rec.enc_weak;
    rec.enc_weak |= empty & ~tz & g.region_mask;
    rec.enc_area |= old_weak | (empty & ~tz & g.region_mask);

    // 14. Leave-open rule.
    bool open = has(wall, a) && (!on_region(seed) || has(tz, seed));
    for (int p : points(mask(DIAG & ~ADJ & ~U & st1 & v.touch_nolib[0]))) {
        if (!open) break;
        if ((g.adj_mask[p] & group) && (g.adj_mask[p] & wall & st0 & ~group)) open = false;
    }
    if (open) {
        mask seen = 0;
        for (int p : points(mask(wall & st0 & ~group & ~v.enc_wall))) {
            const b_gamt* s = str(p);
            if (!s || has(seen, p)) continue;
            seen |= s->string;
            if ((s->adjacent & st1 & ~tz) && cnt(mask(s->libs & ~tz)) < 2) open = false;
        }
    }
    if (open && ((v.tmask & ~tz & ~bit(a)) || (v.tmask & wall & ~bit(a)) || (rec.enc_reach & ~v.enc_reach)))
        v.leaves_open |= bit(a);

    // 15. Verdict.
    const int lp = cur.life_point;
    if (on_region(lp) && has(empty, lp)) {
        const b_gamt* was = node_string(e, lp);
        if (was && was->nstone >= 9 && within(mask(st1 & g.region_mask), c.atari)) return 2;
    }
    // The defender's last move answered by rule; not the problem's first
    // move, which is read out (on a settled position a move that looks
    // pointless wins as well as any other, and the root lists every win).
    const bool first_move = D == 1 && e.line.base_depth == 0;
    if (on_region(seed) && !first_move) {
        const b_gamt* s = node_string(e, seed);
        if (s && (s->string & v.esc_area & ~tz)) return 4;
    }
    const b_gamt* last_rec = mv > e.stack.gamt ? mv - 1 : nullptr;
    const int z = last_rec ? last_rec->point : kNone;
    if (D > 0 && D <= limits::ply_rows && on_region(z) && !first_move) {
        const mask nz = g.adj_mask[z];
        if ((nz & group) && (nz & st1) && within(nz, mask(group | st1)) && !has(e.line.plies[D - 1].shared_libs_tm, z))
            return 4;
    }
    if (st0 & g.class3_pts & ~wall & g.region_mask) {
        v.leaves_open &= ~bit(a);
        return 1;
    }
    const mask na = g.adj_mask[a], da = g.ring2_mask[a];
    if (!(mv->string & wall)) {
        if (has(g.class2_pts, a) && (na & g.class2_pts & empty & ~cap)) {
            const bool quiet = !((na | da) & g.class1_pts & (st1 | cap));
            const bool edge_link = has(g.edge_pts, a) && (na & g.class1_pts & st0);
            if (quiet || edge_link) return 1;
        }
        if ((mv->string & g.edge_pts & g.class2_pts) && cnt(mv->libs) <= 2 &&
            (mv->adjacent & st1 & g.class2_pts & ~c.atari) && (mv->ring2 & empty & g.class3_pts))
            return 1;
    }
    if (st0 & g.class2_pts & c.atari) return 1;
    const int last_move = D > 0 && D <= limits::ply_rows ? e.line.move_seq[D - 1] : -1;
    if (cur.life_area_count > 1 || D == 0 || first_move || !on_region(seed) || last_move < 0) return 0;
    const int b = z;
    if (!on_region(b)) return 0;
    const b_gamt* bs = str(b);
    if (bs && !has(tz, b) && !(bs->adjacent & st0 & ~group)) return 4;
    if ((g.adj_mask[b] | g.ring2_mask[b]) & tz & ~st1) return 0;
    // The point's own neighbours: a string's adjacent set never holds its own side's stones.
    const mask out = g.adj_mask[b] & ~group;
    if (one(out) && within(out, st1)) return 4;
    return 0;
}

int lichk(environment& e, int a) {
    const geometry_t& g = e.geo;
    vald_t& v = e.node.vald;
    const ply_record& cur = e.line.cur_ply;
    candval_t& rec = e.node.cand_eval[a];
    const bool seki = e.problem.pa.sekiiki == 1;

    // 1. Census of the trial position.
    const trial_census c = take_census(e, a, 1);
    const b_gamt* mv = c.mv;
    const mask st0 = c.st[0], st1 = c.st[1], empty = c.empty;
    b_gamt* const* row = e.node.trial_map[a];
    auto str = [&](int i) { return c.str(e, a, i); };

    // 2. Eye and ko points; the touching points of the defender's strings.
    setksts(e.geo, e.node, a, empty, st0, st1, c.atari, c.single & ~c.dbl);
    const mask touch = (mv->adjacent & c.collected) | (v.touch[1] & ~(mv->string | mv->adjacent));
    const mask shared = touch & empty;
    rec.touch = touch;

    // 3. Connection points of the defender.
    mask marked = 0, dropped = 0;
    const mask result = cnnchk(e.geo, 1, row, shared, st1, st0, c.atari, c.lib2, c.lib3, marked, dropped);
    rec.cnn_cand = marked;
    rec.cnn_drop = dropped;

    // 4. The group joined to the life point's string.
    const mask R = gncon(a, cur.life_point, result, c.nown, c.own_list, row);
    mask group = 0, glibs = 0;
    for (int k = 0; k < c.nown; ++k) {
        const b_gamt* s = str(c.own_list[k]);
        if (s && (s->string & R)) {
            group |= s->string;
            glibs |= s->libs;
        }
    }
    rec.side_reps[0] = c.reps[0];
    rec.side_reps[1] = c.reps[1];
    rec.atari = c.atari;
    rec.lib2 = c.lib2;
    rec.lib3 = c.lib3;
    rec.shared_libs = shared;
    rec.cnn = result;
    rec.group = group;
    rec.group_libs = glibs;

    // 5. Escape rule.
    if (v.esc_def_stones) {
        // 5.1 Connection points that hold.
        mask N = rec.eyes_def | rec.cnn_cand;
        const mask tests = rec.cnn_cand & ~rec.eyes_def;
        for (int p = high(tests); p >= 0; p = high(mask(tests & (bit(p) - 1)))) {
            const mask fe = g.adj_mask[p] & empty & ~N;
            const int n = cnt(fe);
            if (n == 0) {
                if (g.adj_mask[p] & st0 & ~c.atari) N &= ~bit(p);
            } else if (n >= 2) {
                N &= ~bit(p);
            } else {
                const int f = low(fe);
                const mask nf = g.adj_mask[f];
                if ((nf & (st0 | st1) & c.atari) || (nf & ~bit(p) & ~st1)) N &= ~bit(p);
            }
        }
        // 5.2 Escaping strings.
        mask ES = 0, EL = 0;
        for (int k = 0; k < c.nown; ++k) {
            const b_gamt* s = str(c.own_list[k]);
            if (s && (s->string & v.esc_def_stones) && !(s->string & c.atari)) {
                ES |= s->string;
                EL |= s->libs;
            }
        }
        const mask X = g.region_mask & ~(g.class1_pts | g.class2_pts | g.edge_pts | c.atari);
        if (ES & X) return 2;
        // 5.3 Strings joined to them through the points that hold.
        for (bool grew = true; grew;) {
            grew = false;
            for (int k = 0; k < c.nown; ++k) {
                const b_gamt* s = str(c.own_list[k]);
                if (!s || (s->string & ES) || !(s->libs & EL & N)) continue;
                ES |= s->string;
                EL |= s->libs;
                grew = true;
            }
        }
        if (ES & X) return 2;
    }

    // 6. A group in atari.
    v.tried |= bit(a);
    if (group & c.atari) return 0;

    // 7.1 The defender's side: the frame, the group and the links it holds.
    mask N = v.marked | v.marked_libs | group;
    for (int s = high(v.enc_links); s >= 0; s = high(mask(v.enc_links & (bit(s) - 1)))) {
        if (g.ring2_mask[s] & st0 & ~v.marked) continue;
        N |= bit(s);
        const b_gamt* r = has(st0, s) ? str(s) : nullptr;
        if (r && r->nstone == 1) N |= r->libs;
    }
    for (int k = c.nown - 1; k >= 0; --k) {
        const b_gamt* s = str(c.own_list[k]);
        if (s && (s->adjacent & N)) N |= s->string;
    }

    // 7.2-7.3 The areas the group encloses.
    const mask Q = g.region_mask & ~N;
    const b_gamt* key = str(cur.life_point);
    int e_count = 0, parts = 0;
    bool full = false;
    int last_code = -1, last_k = 0;
    mask last_part = 0;
    for (mask rest = Q; rest;) {
        const int s = low(rest);
        const flood_t f = getpa(e.geo, Q, bit(s));
        const mask p = f.set, B = f.adj, G = f.ring2;
        rest &= ~p;
        const int k = cnt(p);
        ++parts;
        last_part = p;
        last_k = k;
        last_code = -1;
        if (B & ~group) continue;

        // Shape code.
        int code = kSmallCode;
        if (k >= 3) {
            const candval_t& life = e.node.cand_eval[s];
            const mask span = p | B | G;
            code = life.outer_span == span && unchanged(e, c, span)
                       ? life.outer_verdict
                       : pfchk(e, e.geo, e.problem, e.stack, e.node, 1, a, f);
            full = true;
        }
        last_code = code;
        int ep = e_count;
        if (k >= 3) {
            if (code < 0) {
                if (!(p & st0) && k >= 11 && seki) ep = e_count + 2;
            } else if (!(p & st1)) {
                // The lookup reads a defender stone inside the area as part of the
                // wall around it: such an area gets no two eyes by its code.
                const int libs = key && within(B, key->string) ? cnt(mask(key->libs & ~p)) : 0;
                if (field(code, 0) == 1 || (field(code, 4) == 1 && libs >= 3)) ep = e_count + 2;
            }
        }
        // Free-point rule.
        const mask Uf = p & ~glibs & ~st0;
        if (!Uf) {
            ep += 1;
        } else if (e.problem.pa.sekiiki != 0) {
            if (k < 6 || (!(p & g.corner_pts) && k < 8) || one(Uf)) ep += 1;
        }
        // Line rule.
        if (seki && !(p & st1) && code < 0 && ep < 2 && k >= 5) {
            bool branch = false, corner_end = false;
            for (int x : points(p)) {
                const mask nb = g.adj_mask[x] & p;
                if (cnt(nb) > 2) branch = true;
                if (nb && within(nb, g.corner_pts) && (nb & empty)) corner_end = true;
            }
            if (!branch) {
                if (within(p, glibs)) ep = 2;
                else if (k >= 6 && !corner_end) ep = 2;
            }
        }
        // Recording.
        if ((code & 0xf) == 0xa && (code & 0xfa) == kSmallCode && k < 4) rec.eye_small |= p;
        if ((code & 0x30) == 0x10) rec.eye_half |= p;
        rec.eye_areas |= p;
        if (p & st1) {
            e_count = ep;
        } else {
            if (ep > e_count) {
                rec.eye_areas2 |= p;
                if (p & g.adj_mask[a]) v.eye_moves |= bit(a);
            }
            if (ep > e_count + 1) rec.eye_double = p;
            e_count = ep;
        }
    }

    // 8. Verdict.
    if (e_count >= 2) return 2;
    if (has(g.class1_pts | g.class2_pts, a)) return 0;
    if (cur.life_area_count > 1) return 0;
    if (parts == 0) return 1;
    if (parts >= 2) return 0;
    if (last_k < 3) return 1;
    int code = last_code;
    if (!full)
        code = last_k < 10
                   ? pfchk(e, e.geo, e.problem, e.stack, e.node, 1, a, getpa(e.geo, last_part, lowbit(last_part)))
                   : 0;
    return code >= 0 && (code & 0xc) == 8 ? 1 : 0;
}

}  // namespace tsucr
