// Attacker evaluation, second phase: the answer to the defender's last move
// (follow set and one-point flag) and the screening of the candidates, with
// the outside check of every candidate that stays open.
#include "solver_staged/eval/attacker_work.h"
#include "solver_staged/eval/outside.h"

namespace tsucr {

// Returns the last move as a region index, or kNone at the root, beyond the stored plies, for a
// move outside the point table and for a point outside the region. The move is range-checked
// before it indexes region_index, so the order of the tests matters.
int g0_last_move(const environment& e) {
    const int d = e.line.depth;
    if (d <= 0 || d > limits::ply_rows) return kNone;
    const int mv = e.line.move_seq[d - 1];
    if (mv < 0 || mv >= kPointTable) return kNone;
    const int r = e.geo.region_index[mv];
    return r >= 0 && r < limits::region_max ? r : kNone;
}

// An open_verdict of 0 is enough alone. Otherwise the current gamt entry must have no stones, the
// life area must avoid touch_nolib[1], and all open area must lie in the life area or already
// outside.
bool g0_follow_up_mode(g0_view& x) {
    if (x.w.open_verdict == 0) return true;
    const mask life = x.e.stage.lifearea_masks[0];
    return x.e.stack.gamt_cur->nstone == 0 && !(life & x.v.touch_nolib[1]) &&
           within(x.v.open_area, life | x.w.eval_outside);
}

namespace {

// Step 1.1: the last string in atari next to an attacker string outside the wall.
mask follow_atari(g0_view& x, g0_scratch& s, const b_gamt& L) {
    const vald_t& v = x.v;
    const int d = x.e.line.depth;
    // g0_follow calls this only for a string with exactly one liberty, so low finds that liberty
    // and not just one of several.
    const int l = low(L.libs);
    if (!has(v.tried, l)) return 0;
    const mask wall = x.e.line.plies[d - 1].enc_wall;
    const mask out_att = x.att & ~v.enc_wall;
    // one_point is 0 when no neighbour of the string is in the previous ply's wall, 1 when one is,
    // and 2 when an attacker point outside the present wall was also in that earlier wall. It is
    // set before the returns below, so it holds even when no follow point is found.
    s.one_point = !(L.adjacent & wall) ? 0 : 1 + ((out_att & wall) ? 1 : 0);
    const mask ab = v.atari & L.adjacent;
    // kNone stands for no atari neighbour, and sb is then null. The later tests have to check b or
    // sb before using the string.
    const int b = ab ? low(ab) : kNone;
    const b_gamt* sb = b < kNone ? x.str(b) : nullptr;
    const mask cs = out_att & L.adjacent;
    // A single stone in the corner is settled completely inside this block. Without another atari
    // string to take, the answer is one edge liberty of the attacker string; otherwise it is the
    // enclosed liberties of that atari string.
    if (L.nstone == 1 && has(x.g.corner_pts, s.last) && cs) {
        const b_gamt* sc = x.str(low(cs));
        if (!sc) return 0;
        const mask da = sc->adjacent & x.def & v.atari & ~L.string;
        if (b == kNone || !da) return lowbit(v.enc_area & sc->libs & x.g.edge_pts & ~v.ladder_strings2);
        const b_gamt* sd = x.str(low(da));
        return sd ? v.enc_area & sd->libs : 0;
    }
    if (sb && sb->nstone == 1 && has(x.g.corner_pts, b)) return 0;
    const b_gamt& T = x.T(l);
    bool big = T.ncapt >= 3;
    if (L.string & v.touch_nolib[0]) {
        if (big && within(x.att & L.adjacent & x.e.node.saved_enc_wall, x.C(l).enc_wall)) return bit(l);
    } else if (b == kNone || (x.first_line(b) && sb && !(sb->string & x.w.eval_outside))) {
        return 0;
    }
    // Any one of these three shapes rules out the liberty as an answer. The tests that follow can
    // then return it without checking them again.
    if ((T.nstone > 1 && has(v.ladder_strings2, l)) ||
        (!has(v.kos_def | v.shared_libs[0], l) && !(x.g.adj(l) & v.empty)) ||
        (L.nstone == 2 && within(L.string, x.g.edge_pts) && (T.captured & x.g.corner_pts)))
        return 0;
    if (big && has(x.g.adj(l), s.last) && !has(x.C63().eyes_att | x.C(l).atari, l)) return bit(l);
    if (sb && (v.atari & sb->adjacent & L.ring2)) return 0;
    if (!x.first_line(s.last) && has(T.captured, s.last) && (x.g.adj(l) & L.ring2 & T.empty)) return bit(l);
    if (!sb) return 0;
    // A second atari string beside the last one makes the liberty the answer, unless it is in
    // ladder_strings2, in which case the result is empty.
    if (v.atari & L.adjacent & ~sb->string) return bit(l) & ~v.ladder_strings2;
    if (T.nlib < 2 || !(x.C(l).cnn & sb->libs)) return 0;
    return bit(l);
}

// Step 1.2, the line-2 rule.
mask follow_line2(g0_view& x, const b_gamt& L) {
    const geometry_t& g = x.g;
    // The string needs line-2 stones in both class1_pts and class2_pts. One stone can serve for
    // both only if those sets overlap.
    if (!(L.string & g.line2_pts & g.class2_pts) || !(L.string & g.line2_pts & g.class1_pts)) return 0;
    const mask X = g.line2_pts & L.libs;
    if (!(X & g.class3_pts)) return 0;
    // The presence of a ladder_strings2 point among the line-2 liberties flips the choice from the
    // points outside class3_pts to those inside. The result may be empty when every liberty is in
    // class3_pts and none is in ladder_strings2.
    return (X & x.v.ladder_strings2) ? X & g.class3_pts : X & ~g.class3_pts;
}

// Step 1.2: the last move not in atari.
mask follow_quiet(g0_view& x, const b_gamt& L, int last) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const mask si = x.g.adj(last) & v.si_marks2 & g.edge_pts;
    // An edge neighbour in si_marks2 settles the matter: either that point is returned or nothing
    // is, and the rules below are not tried.
    if (si) {
        const int c = low(si);
        return (x.cp.life_areas & x.g.adj(c) & g.line2_pts & ~x.C(c).tgt_zone) ? bit(c) : 0;
    }
    if (!x.line2(last)) return follow_line2(x, L);
    const mask M = x.g.adj(last) & v.marked_libs & g.line2_pts;
    if (!(v.marked_ring2 & L.adjacent & v.atari) && M && (x.g.adj(last) & v.open_area & g.edge_pts)) {
        const int m = low(M);
        if (((g.line2_pts & x.att & x.g.adj(m)) || (g.edge_pts & x.g.diag(m) & v.enc_area)) &&
            (x.pid(m) != 17 || (v.enc_wall & g.edge_pts & x.g.adj(m)))) {
            if ((L.nstone == 1 && (x.g.diag(last) & ~x.g.adj(m) & v.shared_libs[0])) || has(v.ladder_strings, last) ||
                !has(g.class2_pts, m))
                return 0;
            return (x.g.adj(m) & g.class3_pts & v.empty) ? bit(m) : 0;
        }
        return bit(m);
    }
    // The wall rule.
    const mask sew = x.e.node.saved_enc_wall;
    const mask W = sew & g.line2_pts & L.libs;
    if (!(x.g.adj(last) & sew & ~v.empty) && (x.g.adj(last) & v.open_area & g.edge_pts) && W) {
        if (!one(W)) return 0;
        const int wp = low(W);
        if (x.g.adj(wp) & ~bit(last) & ~v.empty) return 0;
        const candval_t& c = x.C(wp);
        if (v.single_shared[0] & c.shared_libs & x.g.adj(wp) & ~(g.edge_pts | c.eyes_att | g.line2_pts)) return 0;
        return W;
    }
    return follow_line2(x, L);
}

}  // namespace

void g0_follow(g0_view& x, g0_scratch& s) {
    // Both results are cleared first, so a missing last move or string leaves no answer from an
    // earlier call behind.
    s.follow = 0;
    s.one_point = 0;
    if (!g0_view::point(s.last)) return;
    const b_gamt* L = x.str(s.last);
    if (!L) return;
    if (L->nlib == 1 && (L->adjacent & x.att & ~x.v.enc_wall)) s.follow = follow_atari(x, s, *L);
    else s.follow = follow_quiet(x, *L, s.last);
}

namespace {

// Each action tells g0_screen what to change. kAside marks the candidate as aside and also drops
// it from cand_mask, kAsideOnly leaves cand_mask alone, kRemove only drops it, and kMark only
// marks it. kKeep changes nothing more, and kCheck alone runs the outside check.
enum screen_out { kKeep, kAside, kAsideOnly, kRemove, kMark, kCheck };

// Step 3: the open edge run from the lowest open class-1 edge point.
void open_edge_run(g0_view& x, g0_scratch& s) {
    const geometry_t& g = x.g;
    const vald_t& v = x.v;
    s.open_edge_run = v.open_edge;
    const mask starts = g.edge_pts & g.class1_pts & v.open_edge;
    if (!starts) return;
    const int a = low(starts);
    int dir = -1;
    // The first neighbour that is an edge point of the region outside class2_pts fixes the
    // direction, and the walk keeps it to the end.
    for (int k = 0; k < 4 && dir < 0; ++k) {
        const int n = g.rnbr[a][k];
        if (g0_view::point(n) && has(g.region_mask & g.edge_pts & ~g.class2_pts, n)) dir = k;
    }
    if (dir < 0) return;  // no direction: the walk stops at the four neighbours
    const mask Q = (g.region_mask & ~v.empty) | g.corner_pts;
    int n = g.rnbr[a][dir];
    // The step limit ends the walk even if the neighbour table should lead round in a circle.
    for (int steps = 0; g0_view::point(n) && steps < limits::region_max; ++steps) {
        if (has(Q, n) || (g.line2_pts & x.g.adj(n) & Q)) break;
        s.open_edge_run |= bit(n) | (g.line2_pts & x.g.adj(n));
        // The point is added to the run before it is dropped from cand_mask. Rule 6 of the
        // screening then sees it as no longer a candidate, which is why this walk comes before the
        // screening loop.
        if (v.atari & x.att & g.edge_pts & x.g.adj(n)) {
            x.cp.cand_mask &= ~bit(n);
            break;
        }
        n = g.rnbr[n][dir];
    }
}

// The screening rules 0 to 15 of one candidate: the action and the outside mask kept.
screen_out screen_rule(g0_view& x, g0_scratch& s, int p, mask& O) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    eval_work_t& w = x.w;
    const b_gamt& T = x.T(p);
    const candval_t& C = x.C(p);
    const bool tried = has(v.tried, p);
    const mask wide = C.enc_area | w.eval_outside;
    // 0.
    if (has(w.eval_marks, p) && ((C.group & v.stone[0] & ~(T.string | v.enc_wall)) ||
                                 ((T.captured & w.eval_out_adj) && (T.captured & C.enc_area))))
        w.eval_marks &= ~bit(p);
    // 1.
    if (T.nstone == 1 && T.ncapt == 0 && !has(v.gap_pair[0] | v.kos_def, p)) {
        // Two separate patterns can set lone: a single liberty beside outside attacker stones, or
        // a ladder point next to both sides. Either one sets p aside with the plain enc_area as
        // its outside mask.
        bool lone = false;
        if (T.nlib == 1 && !has(v.shared_libs[0], p) && (w.eval_outside & T.ring2 & x.att)) {
            const mask around = x.g.adj(low(T.libs));
            lone = (around & T.empty & ~bit(p) & ~T.ring2) && (around & w.eval_outside & x.att);
        }
        if (!lone && has(v.ladder_strings2 & v.enc_cuts & x.cp.cand_mask & ~w.eval_marks, p)) {
            const mask qs = C.shared_libs & x.g.adj(p) & ~v.shared_libs[0];
            const mask lq = qs ? v.ladder_strings & x.g.adj(low(qs)) : 0;
            lone = (lq & x.def) && (lq & x.att);
        }
        if (lone) {
            O = C.enc_area;
            return kAside;
        }
    }
    // 2.
    if (T.nlib == 1 && (T.string & g.class1_pts) && (T.adjacent & v.esc_strings)) {
        O = C.enc_area;
        return kAside;
    }
    // 3.
    if (tried && x.life_string() && !has(T.stones[1], x.cp.life_point)) {
        // This comes before the aside and tried tests, so a trial string that misses the life
        // point keeps the full region as its outside mask whatever those flags say.
        O = g.region_mask | v.enc_area;
        return kKeep;
    }
    // 4.
    if (has(w.eval_aside, p)) {
        O = wide;
        return kKeep;
    }
    // 5.
    if (!tried) {
        O = v.enc_area;
        return kRemove;
    }
    // 6.
    if (!has(x.cp.cand_mask, p)) {
        O = wide;
        // A point missing from cand_mask is sorted by cause: one in s.removed becomes aside, any
        // other gets a mark. Rule 0 may just have cleared that mark, so it can be set again here.
        if (has(s.removed, p)) w.eval_aside |= bit(p);
        else w.eval_marks |= bit(p);
        return kKeep;
    }
    // 7, 8.
    if (T.nlib < 3) {
        if (!has(v.shared_libs[0], p) && (T.libs & s.open_edge_run & g.edge_pts) && !(T.empty & x.g.adj(p))) {
            O = v.enc_area;
            return kAside;
        }
        if (T.nstone == 1 && T.nlib == 1 && has(v.enc_area, p) && (T.libs & v.enc_area & ~C.kos_att) &&
            !(C.ladder_strs & x.def)) {
            O = v.enc_area;
            return kAside;
        }
    }
    // All remaining rules share the wide mask. For kCheck the caller replaces it with the result
    // of obchk.
    O = wide;
    // 9.
    if (x.cp.goal_side != 0 && has(v.gap_pair[0], p) && within(v.kos_def, C.kos_def)) return kAside;
    // 10.
    if (has(w.eval_marks, p)) return kKeep;
    // 11.
    if ((has(x.C63().enc_extra, p) && !(C.enc_extra & x.g.adj(p))) ||
        (T.nlib == 1 &&
         ((T.nstone > 2 && (T.adjacent & C.shared_libs)) || (T.adjacent & x.C63().enc_extra & ~C.enc_extra))))
        return kAsideOnly;
    // 12.
    if ((x.first_line(p) && has(g.class2_pts, p) && !((x.g.adj(p) | x.g.diag(p)) & v.marked) &&
         (g.class2_pts & v.empty & x.g.adj(p))) ||
        has(s.ladder_capture, p) ||
        (has(v.enc_gaps & ~v.shared_libs[0], p) &&
         (v.tmask & v.enc_links & x.g.adj(p) & ~(x.cp.excluded | v.ladder_strings2)) &&
         (v.enc_gaps & x.g.adj(p) & ~v.tmask)))
        return kMark;
    // 13.
    if (!(C.ladder_strs & x.def & x.g.adj(p)) && has(g.line2_pts & v.marked_libs, p) &&
        (v.enc_cuts & x.g.diag(p) & v.stone[0] & ~C.group) && (v.enc_links & v.empty & x.g.adj(p)))
        return kMark;
    // 14, 15.
    if (T.nlib == 1 && T.nstone > 2 && (v.enc_area & T.libs)) return kAside;
    // The order against the rule above matters: a one-liberty string of more than two stones whose
    // liberty is enclosed also leaves cand_mask, while this case only sets it aside.
    if (T.nlib == 1 && (T.string & v.enc_wall)) return kAsideOnly;
    return kCheck;
}

// Step 4.3: whether p answers the last move.
void reply_test(g0_view& x, g0_scratch& s, int p, mask O) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const int last = s.last;
    // A last string with fewer than two liberties gets no reply from this test; the case of one
    // liberty belongs to follow_atari.
    if (!g0_view::point(last) || has(v.kos_def | v.ladder_strings2, p)) return;
    const b_gamt* Lp = x.str(last);
    if (!Lp || Lp->nlib < 2) return;
    const b_gamt& L = *Lp;
    const b_gamt& T = x.T(p);
    const candval_t& C = x.C(p);
    const mask R = L.adjacent, W = C.enc_wall, P = bit(p);
    const int a = s.atari_pt;
    if (L.nlib != 2 && P == v.esc_ext && (v.esc_area & L.string) && (v.shared_libs[1] & L.libs & v.esc_border_adj)) {
        s.reply |= P;
        return;
    }
    // p is a reply as soon as A or B fails. A fails only if p captures something, lies in both R
    // and the new wall, and R has no point beyond that wall, the gaps and the weak edge points. B
    // fails only if R lies wholly in the group and its liberties while the last move touches a
    // link or open point.
    const bool A = T.ncapt == 0 || !has(R & W, p) || (R & ~((g.edge_pts & C.enc_weak) | C.enc_gaps | W));
    const bool B = (R & ~(C.group_libs | C.group)) || !(x.g.adj(last) & (v.enc_link_pts | v.open_area));
    if (!(A && B)) {
        s.reply |= P;
        return;
    }
    // When the single atari neighbour is enclosed by p's wall, this block decides alone and
    // returns with or without a reply, so the shape tests below are skipped.
    if (g0_view::point(a) && has(W, a)) {
        const b_gamt* sa = x.str(a);
        if (!sa) return;
        if ((sa->adjacent & T.captured) ||
            (!x.first_line(a) && !(v.enc_links & sa->string) && !(sa->adjacent & v.atari)))
            s.reply |= P;
        return;
    }
    const mask off2 = ~(g.edge_pts | g.line2_pts);
    if (has(O & x.g.adj(last) & g.line2_pts, p) && !has(C.lib2 | v.cnn_cand[0], p) &&
        !(x.def & C.me_best[0].points & g.line2_pts & x.g.adj(p)) && has(v.touch_nolib[0] & off2, last) &&
        (x.g.diag(last) & T.string & g.line2_pts) && (x.g.adj(p) & g.edge_pts & ~x.att)) {
        s.reply |= P;
        return;
    }
    if (x.line2(last) && has(W & x.g.adj(last) & off2, p) &&
        (x.att & ~(v.lib2 | C.enc_area | x.e.node.saved_enc_wall) & x.g.adj(last) & g.line2_pts)) {
        s.reply |= P;
        return;
    }
    if (x.first_line(last) && has(x.g.diag(last), p) && (g.edge_pts & C.enc_gaps & x.g.adj(p)) &&
        (T.stones[1] & g.line2_pts & x.g.adj(p) & ~x.g.adj(last)) && !(x.att & ~v.enc_wall & x.g.adj(last))) {
        s.reply |= P;
        return;
    }
    if ((x.g.adj(last) & T.stones[0]) || !has(x.g.diag(p) & T.adjacent & g.edge_pts, last)) return;
    // This is the weaker kind of reply. It is kept in a separate set because g0_screen falls back
    // on it only when no stronger reply exists.
    if (has(O & g.line2_pts, p) && (x.g.adj(p) & v.empty & g.line2_pts & ~(C.shared_libs | x.w.eval_outside)))
        s.line2_replies |= P;
}

// Step 6: candidates whose trial cuts more than two points of the cut strings off the target group.
void cut_set(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    eval_work_t& w = x.w;
    // The set starts from the known cut candidates. They are skipped in the loop, so their
    // cut_region, flood_border and eval_bonus are not written here.
    s.cut_set = w.eval_cut_cands;
    if (!s.cut_strings) return;
    for (int i = s.n - 1; i >= 0; --i) {
        const int p = s.list[i];
        const candval_t& C = x.C(p);
        if (!has(v.tried, p) || has(w.eval_marks | w.eval_aside | s.cut_set | s.cut_region0, p) || !C.ob_pts) continue;
        const mask O = w.eval_outside_after[p];
        // The trial must bring something new outside, and p must either be outside itself or
        // capture.
        if (!(O & ~w.eval_outside) || !(has(O, p) || x.T(p).ncapt > 0)) continue;
        mask area = g.region_mask & ~((v.tmask_fixed & v.enc_gaps) | C.ob_pts2);
        for (int q : points(C.me_pts2))
            if (const b_gamt* t = x.trial_str(p, q); t && (t->adjacent & C.ob_pts2)) area &= ~t->libs;
        if (!(area & v.tgroup_adj)) continue;
        const flood_t F = getpab(x.e.geo, area, area & v.tgroup_adj);
        // The flood starts at the target group's border, and cut strings it does not reach count
        // as cut off. Three such points qualify and two do not.
        if (cnt(s.cut_strings & ~F.set) <= 2) continue;
        s.cut_set |= bit(p);
        s.cut_region[p] = g.region_mask & ~F.set;
        s.flood_border[p] = g.region_mask & F.adj;
        // The bonus is the number of region points the flood missed: a region of 40 with 31
        // reached gives 9.
        w.eval_bonus[p] = g.region_size - cnt(F.set);
    }
}

}  // namespace

void g0_screen(g0_view& x, g0_scratch& s) {
    vald_t& v = x.v;
    eval_work_t& w = x.w;
    const int d = x.e.line.depth;
    // Taken before the screening, because the loop changes eval_marks. Follow points marked at
    // this moment stay out even if rule 0 later clears the mark; points marked during the loop are
    // removed further down.
    const mask follow_kept = s.follow & ~w.eval_marks;

    // 3. Auxiliary sets.
    const mask oe = w.eval_outside & v.empty;
    if (oe) {
        const flood_t f = getpab(x.e.geo, oe, oe);
        s.out_empties = (f.set | f.adj) & v.empty;
    }
    s.race.out_pts = s.race.out_libs = s.race.out_pts2 = 0;
    // The value 64 stays unless exactly one neighbour of the last move is in atari; with two or
    // more, no single point is chosen.
    s.atari_pt = 64;
    if (g0_view::point(s.last) && one(v.atari & x.g.adj(s.last))) s.atari_pt = low(v.atari & x.g.adj(s.last));
    open_edge_run(x, s);

    // 4. Screening, from the end of the list.
    for (int i = s.n - 1; i >= 0; --i) {
        const int p = s.list[i];
        const b_gamt& T = x.T(p);
        const candval_t& C = x.C(p);
        mask O = 0;
        switch (screen_rule(x, s, p, O)) {
        case kAside:
            w.eval_aside |= bit(p);
            x.cp.cand_mask &= ~bit(p);
            break;
        case kAsideOnly: w.eval_aside |= bit(p); break;
        case kRemove: x.cp.cand_mask &= ~bit(p); break;
        case kMark: w.eval_marks |= bit(p); break;
        case kCheck:
            // eval_outside_after keeps the unreduced result, while the ply_outside row below
            // receives the mask after p's own stones[1] points are removed. Only candidates that
            // reach this case are written to eval_outside_after here.
            O = obchk(x.e, x.w, p, s.safe);
            w.eval_outside_after[p] = O;
            s.screened |= bit(p);
            s.race.targets |= w.eval_zone[p] & O & ~C.atari;
            x.e.line.ply_me_low[d][p] = C.me_best[0].points;
            // Drops a first-line candidate with at most two liberties that gains nothing outside
            // beyond its own stones[1] and whose empty neighbours all belong to the outside
            // empties.
            if (T.nlib <= 2 && x.first_line(p) && !has(v.shared_libs[0] | v.shared_libs[1] | O | w.eval_outside, p) &&
                within(O, w.eval_outside | T.stones[1]) && (x.g.adj(p) & s.out_empties) &&
                within(T.empty & x.g.adj(p), s.out_empties))
                x.cp.cand_mask &= ~bit(p);
            break;
        case kKeep: break;
        }
        O &= ~T.stones[1];
        // A string of more than two stones in ladder_strings2 does not count as outside unless the
        // check has run for it in this loop.
        if (T.nstone > 2 && has(v.ladder_strings2, p) && !has(s.screened, p)) O &= ~T.string;
        x.e.line.ply_outside[d][p] = O;
        s.race.cands |= O;
        if (within(T.string, C.small_after) || !(T.string & C.small_after)) s.race.small_areas |= C.small_after;
        // Since the list is walked from its end, these marks affect the screening rules only for
        // candidates nearer the front; those already screened are merely marked.
        if (T.nlib > 3 && has(x.g.line2_pts & O, p) && !(x.g.adj(p) & x.att) && !(x.att & x.g.diag(p) & x.g.edge_pts))
            w.eval_marks |= x.g.edge_pts & x.g.adj(p) & v.empty;
        reply_test(x, s, p, O);
    }

    // 5. The reply set.
    s.reply |= follow_kept;
    // The fallback is applied before the marks are removed, so if every strong reply turns out to
    // be marked, the set stays empty and the line-2 replies are not used.
    if (!s.reply) s.reply = s.line2_replies;
    s.reply &= ~w.eval_marks;
    // One ply below the base, a non-empty win mask at the previous ply cancels the replies and
    // clears esc_pts. This must follow the screening, because reply_test both fills the set and
    // reads other escape data.
    if (d == x.e.line.base_depth + 1 && d >= 1 && x.e.line.win_masks[d - 1]) {
        s.reply = 0;
        v.esc_pts = 0;
    }

    // 6, 7.
    cut_set(x, s);
    for (int r : points(v.side_reps[1] & v.ladder_strings)) {
        const b_gamt* t = x.str(r);
        // The whole string is recorded, not just its representative, once it touches eval_outside
        // and has a ladder point that is in neither gap_pair[0] nor kos_def.
        if (t && (t->adjacent & w.eval_outside) && (x.C(r).ladder_pts & ~(v.gap_pair[0] | v.kos_def)))
            s.ladder_caught |= t->string;
    }
}

}  // namespace tsucr
