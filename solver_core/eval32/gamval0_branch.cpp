// Attacker move priorities of the 32-bit core, full mode: the three branches
// of the capture analysis. The capture branch (the move's result takes new
// points) reads a dead eye space by its parts and an open one by its shape;
// the big-area branch values a move inside the largest part of the eye
// space; the open-area branch a move with few liberties in the rest.
#include <algorithm>

#include "solver_core/eval32/gamval0_full.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;

// Read-only view of one candidate for the three value functions. It holds references to the node,
// the full-mode tables and the candidate, so it must not outlive them, and k.ce must already point
// at the move's record. Fields read from v describe the position before the move and fields read
// from ce the position after it; many rows compare the two.
struct branch {
    const environment& e;
    const g0_full& x;
    const g0_cand& k;
    const vald_t& v;
    const tsucore::attack32_t& a;
    const candval_t& ce;
    const candval_t& ce31;
    const mask att, def, emp, edge, B, nc, dc;
    const int c;

    branch(const environment& env, const g0_full& fx, const g0_cand& kc)
        : e(env),
          x(fx),
          k(kc),
          v(env.node.vald),
          a(env.x32.att),
          ce(*kc.ce),
          ce31(env.node.cand_eval[kCurrent]),
          att(env.node.vald.stone[0]),
          def(env.node.vald.stone[1]),
          emp(env.node.vald.empty),
          edge(env.geo.edge_pts),
          B(kc.B),
          nc(env.geo.adj_mask[kc.c]),
          dc(env.geo.ring2_mask[kc.c]),
          c(kc.c) {}

    // The wall the move adds: its attacker stones outside the current wall.
    int new_wall() const { return cnt(att & ce.enc_wall & ~v.enc_wall); }
    // A liberty of the marked group the move may fill: few liberties left and
    // every neighbour an empty point out of a ladder or a marked stone.
    bool marked_fill() const {
        // With two liberties left the fill counts only off the first line; with fewer the line
        // does not matter. A defender stone or an unmarked attacker stone next to c rules it out.
        return (v.marked_libs & B) && (k.lib_after < 2 || (k.lib_after == 2 && !(edge & B))) &&
               within(nc, (emp & ~v.ladder_strings2) | v.marked);
    }
    // The vital point's terms: 0x10 beside c, 4 diagonal to c.
    int vital_terms() const {
        // A negative vital point means none is set, so this test has to come before the index is
        // used in a mask lookup.
        if (a.vital_point < 0) return 0;
        if (has(nc, a.vital_point)) return 0x10;
        if (has(dc, a.vital_point)) return 4;
        return 0;
    }

    // Each of these returns a complete value or a row base; open_shape and open_rows_c also report
    // a flag, which open_area uses to decide whether the edge reduction applies.
    int dead_area() const;
    int open_area(g0_cand& out) const;
    int open_shape(bool& e1) const;
    int open_rows_c(int e0, bool& e1) const;
};

// 2.6a: the value of a move in a dead eye space, by the parts it takes.
int branch::dead_area() const {
    const mask R = a.ob_res[c];
    int p_in = 0, p_multi = 0, p_enc = 0, p_touch = 0;
    // Sorts the parts by how far the move's result covers them. With three parts, one wholly in R,
    // one partly in R and one apart that meets neither test, p_in is 1 and p_touch is 1.
    for (int i = 0; i < a.part_count && i < W; ++i) {
        const mask P = a.part_sets[i];
        if (within(P, R)) {
            ++p_in;
            if (P & x.multi_cover_parts) ++p_multi;
            if (within(P, ce.enc_area)) ++p_enc;
        } else if (P & R) {
            ++p_touch;
        } else if (a.part_adj[i] & emp & ce.group_libs & ~v.marked_libs) {
            // A part the result does not reach still counts as touched when an empty point on its
            // border becomes a liberty of the move's group and was not one of the marked group's.
            ++p_touch;
        }
    }
    const move_string& S = k.S;
    int Wb;
    // The first matching row sets the base, so the order matters: later rows rely on earlier ones
    // having failed, and moving a row changes the value of moves that satisfy several.
    if (a.ob_marks & B) {
        // The liberty count is tested before the wall: a string with two liberties gets 0x180 even
        // when it is part of the wall. With four liberties, off the wall and two new points, the
        // base is 0x240.
        Wb = S.nlib < 3 ? 0x180 : (S.string & ce.enc_wall) ? 0x280 : k.n_new >= 2 ? 0x240 : 0x210;
    } else if (k.f >= 2 && (S.adjacent & v.cnn_cand[0] & a.open_rest & ~ce.cnn_cand)) {
        Wb = 0x180;
    } else if (k.f >= 1 && !((a.ob_result | v.shared_libs[1]) & B)) {
        Wb = (ce.atari & B) ? 0x180 : 0x190;
    } else if (k.f >= 1 && (a.ob_result & ~R)) {
        Wb = 0x180;
    } else if (marked_fill()) {
        Wb = 0x200;
    } else if (a.focus_pts & B) {
        Wb = 0x600;
    } else if (a.race_cands & a.race_gain & B) {
        Wb = 0x600;
    } else if (p_in == 1 && (a.focus_pts & ~B)) {
        // A move on a focus point has already taken the 0x600 row, so this row is for a move that
        // takes one part while the focus lies elsewhere.
        Wb = 0x300;
    } else if (p_in == 1 && p_multi == 1) {
        Wb = p_touch > 0 ? 0x3a0 : 0x380;
    } else if (p_in == 0) {
        Wb = (R & att & ~ce.enc_area) ? 0x240 : 0x380;
    } else if (p_in >= 2 && p_multi == p_in) {
        // Every taken part is in the multi-cover set here. Past this row, either one part outside
        // that set is taken, or several of which at least one is outside it.
        Wb = p_touch > 0 ? 0x3a0 : 0x380;
    } else if (p_in >= 3) {
        Wb = (R & v.ladder_strings & a.ob_aux[c] & a.open_rest) ? 0x620 : 0x580;
    } else if (k.T && k.T->kou != 0) {
        // Three or more taken parts have been dealt with above, so from here down p_in is 1 or 2.
        Wb = 0x340;
    } else if (p_enc == 0 && !(S.string & ce.enc_wall)) {
        Wb = 0x3c0;
    } else if (a.ob_aux[c] & R & v.ladder_strings & a.open_rest) {
        Wb = 0x600;
    } else if (S.captured && (a.ob_aux[c] & R & v.atari)) {
        Wb = 0x600;
    } else if (!((x.single_ob_cover | x.single_cover) & B) && p_in != 2) {
        // With two parts ruled out by the condition, p_in is 1 here. Taking one part of exactly
        // two is worth 0x500, one part of a larger or single set 0x400.
        Wb = a.part_count == 2 ? 0x500 : 0x400;
    } else {
        Wb = 0x500;
    }
    // The parts and the added wall stones act as small tie-breakers on the row: 0x580 with three
    // parts taken and two new wall stones gives 0x585.
    return Wb + p_in + new_wall();
}

// 2.6b rows b1 to b15 (first match); -1 when none matches. e1 gets the row's flag.
int branch::open_shape(bool& e1) const {
    const move_string& S = k.S;
    const mask R = a.ob_res[c];
    // True when the move's result holds an attacker stone of the target area that lies outside
    // ob_result. open_area computes the same test again for its tail, so the two must stay in
    // step.
    const bool A0 = (a.ob_aux[c] & v.tmask & R & ~a.ob_result & att) != 0;
    const mask l2 = e.geo.line2_pts;
    e1 = false;
    if (a.ob_marks & B) {
        if (A0 && k.n_new >= 3) return 0x300;
        if (S.nlib < 3) return 0x180;
        if (S.string & ce.enc_wall) return 0x280;
        return k.n_new < 2 ? 0x210 : 0x240;
    }
    if ((edge & B) && within(nc, emp) && (dc & emp) && (dc & a.ob_aux[kCurrent] & a.ob_result)) return 0x280;
    if (k.f >= 2 && (S.adjacent & ce.shared_libs & a.open_rest & ~ce.cnn_cand)) return 0x180;
    if (k.f >= 1 && !((a.ob_result | v.shared_libs[1]) & B)) return (ce.atari & B) ? 0x180 : 0x190;
    if (marked_fill()) return 0x200;
    if (!A0 && (ce.shared_libs & nc & ~ce.cnn_cand & a.open_rest)) {
        if (k.f >= 1 && within(ce.me_pts2, ce.ob_pts3)) return 0x180;
        if (!(R & att & ~ce.enc_area)) {
            e1 = true;
            return 0x380;
        }
        return 0x240;
    }
    if (k.f == 0 && (S.string & v.enc_links & edge & ~v.ladder_strings2) &&
        (nc & def & v.lib2 & l2 & ~v.ladder_strings)) {
        // No open point next to c makes q negative, so the q >= 0 test has to stand before the
        // neighbour and diagonal lookups on q.
        const int q = low(a.open_rest & nc);
        if (!(x.single_cover & B) && e.line.defender_to_move != e.line.cur_ply.goal_side && q >= 0 &&
            (l2 & e.geo.adj(q) & (emp | (att & v.atari))) && within(e.geo.diag(q), def))
            return 0x200;
        e1 = true;
        return 0x520;
    }
    // Every row from here to the end of the chain returns with the flag set, which exposes its
    // value to the edge reduction in open_area.
    e1 = true;
    if (x.cap_targets[c]) return 0x600;
    if ((v.open_area & ce.enc_links & att) && (v.shared_libs[1] & ce.enc_wall & B)) return 0x620;
    if (k.n_new >= 3 && (x.ob_unique & B) && S.nlib >= 4) return 0x610;
    if (S.nstone >= 4 && (S.string & v.lib2 & ~edge) && !(S.string & ce.lib2) && !(ce31.eyes_att & B)) return 0x600;
    if ((x.ob_unique & B) && (S.string & ce.enc_wall) && S.nlib >= 3 && (edge & B) && (nc & def & ~edge) &&
        (a.open_rest & nc)) {
        // The enclosing condition already requires an open point next to c, so q is a valid index
        // here without a further test.
        const int q = low(a.open_rest & nc);
        if (e.geo.adj(q) & k.att_after & ce.atari) return 0x400;
        if (!(e.geo.adj(q) & def) && within(e.geo.diag(q), def)) return 0x400;
        if ((e.geo.adj(q) & a.open_rest & l2) && g0_pid(e, q) != 1) return 0x590;
        return 0x430;
    }
    // The flag raised for the rows above is cleared again on a miss. Every row value is positive,
    // so -1 cannot be mistaken for one.
    e1 = false;
    return -1;
}

// 2.6b rows c1 to c13, entered with the flag e0 (first match).
int branch::open_rows_c(int e0, bool& e1) const {
    const move_string& S = k.S;
    const mask l2 = e.geo.line2_pts;
    // The flag is on by default; the rows that must escape the edge reduction clear it just before
    // they return.
    e1 = true;
    if (e0 == 1 && k.n_new >= 2 && !(edge & B) && (S.adjacent & def & ~edge & ce.ladder_strs)) return 0x580;
    if (e0 == 1) {
        // Two ways to reach 0x560: the string was off the wall and the move joins it to the wall,
        // or it has wall points in its ring2 and at least five liberties.
        if ((x.ob_unique & B) && k.lib_after >= 3 && !(S.string & v.enc_wall) && (S.string & ce.enc_wall)) return 0x560;
        if ((x.ob_unique & B) && k.lib_after >= 3 && (ce.enc_wall & S.ring2) && S.nlib >= 5) return 0x560;
    }
    if (x.single_cover & B) return 0x520;
    if (x.single_ob_cover & ~x.cover_enc & B) return 0x500;
    if (k.lib_after >= 2 && !(S.string & edge) && (a.big_area & nc & ~edge) && (S.string & v.lib2) &&
        (S.string & ~ce.lib2))
        return 0x500;
    if (const mask E = def & l2 & nc; (l2 & B) && E && (dc & emp & a.open_rest & edge)) {
        const int q = low(E);
        if ((a.open_rest & e.geo.adj(q) & att & ~v.atari) && within(e.geo.diag(q) & edge, emp)) return 0x500;
        return (ce.enc_wall & B) ? 0x420 : 0x400;
    }
    if (k.nT >= 2) return 0x480;
    if (e0 == 1 && !(v.enc_cuts & B)) return (ce31.eyes_att & B) ? 0x430 : 0x440;
    // This block returns on both paths, so the rows below it are reached only with e0 equal to 0,
    // that is, with at most one new point.
    if (e0 == 1) {
        if (const mask Q1 = a.open_rest & edge & nc) {
            const int q = low(Q1);
            const mask around = a.open_rest & e.geo.adj(q);
            if ((around & e.geo.corner_pts) && (around & l2)) {
                e1 = false;
                return 0x300;
            }
        }
        return 0x460;
    }
    if ((a.ob_res[c] & S.ring2) && S.nstone >= 2 && S.nlib < 3) {
        e1 = false;
        return 0x200;
    }
    if (!(S.string & ce.enc_wall) && (a.open_rest & S.ring2)) {
        if (!(S.string & ce.lib2)) return 0x380;
        e1 = false;
        return 0x280;
    }
    return (ce.enc_wall & B) ? 0x420 : 0x400;
}

// 2.6b: the value of a move in an open eye space, with the tail's terms.
int branch::open_area(g0_cand& out) const {
    const move_string& S = k.S;
    const mask R = a.ob_res[c];
    const bool A0 = (a.ob_aux[c] & v.tmask & R & ~a.ob_result & att) != 0;
    bool e1 = false;
    // The shape rows take precedence; open_rows_c is consulted only on a miss and then supplies
    // both the value and the flag.
    int Wb = open_shape(e1);
    if (Wb < 0) {
        // No row b: the c rows, entered by the new points and the line of c.
        const int e0 = k.n_new <= 1 ? 0 : 1;
        Wb = open_rows_c(e0, e1);
    }
    // The row value is stored before the edge reduction and edge_base after it, so the two differ
    // only where the reduction applied.
    out.row_base = Wb;
    out.row_flag = e1 ? 1 : 0;
    // Tail: a flagged row of an edge result that brings no attacker stone into the target area.
    if (e1 && (x.edge_ob & B) && !A0) Wb = 0x300;
    // Flagged rows start at 0x380, so the reduction can only lower a value: 0x620 falls to 0x300,
    // while an unflagged 0x280 stays as it is.
    out.edge_base = Wb;
    if (x.ob_unique & B) {
        const mask X = a.big_area & nc & R;
        if (!X) {
            Wb += 1;
        } else {
            const int q = low(X);
            // A defender stone next to q adds 2 instead of 1, and three or more liberties add 1
            // more, so the largest sum before the 0x10 terms is 3.
            Wb += (e.geo.adj(q) & def) ? 2 : 1;
            if (S.nlib >= 3) Wb += 1;
            const mask diag_att = e.geo.diag(q) & att;
            if ((edge & B) && (e.geo.adj(q) & emp & e.geo.line2_pts) &&
                (diag_att & ~(a.ob_result | v.lib2 | S.string))) {
                Wb += 0x10;
            } else if (g0_pid(e, c) >= 0x22 && (S.string & ce.group) && (a.big_area & e.geo.adj(q) & emp)) {
                Wb += 0x10;
                // This replaces the row and all terms added so far. Only the closing terms still
                // count: two new points and one new wall stone give 0x6d0 + 8 + 1 = 0x6d9.
                if (cnt(a.big_area & e.geo.adj(q)) >= 2) Wb = 0x6d0;
            }
        }
    } else {
        Wb -= 1;
    }
    return Wb + 4 * k.n_new + new_wall();
}

}  // namespace

// The branch view refers to the same k that open_area writes to. That works because the rows read
// none of the fields written there: row_base, row_flag and edge_base. The dead-area path leaves
// those three unchanged.
int g0_capture_branch(const environment& e, const g0_full& x, g0_cand& k) {
    const branch b(e, x, k);
    const tsucore::attack32_t& a = e.x32.att;
    return within(a.open_rest, a.dead_parts) ? b.dead_area() : b.open_area(k);
}

// Works in three stages: a base from the first matching row, a possible raise for attacker strings
// made live, then small terms for liberties, nT and f.
int g0_big_area_branch(const environment& e, const g0_full& x, const g0_cand& k) {
    const branch b(e, x, k);
    const vald_t& v = b.v;
    const tsucore::attack32_t& a = b.a;
    const candval_t& ce = b.ce;
    const move_string& S = k.S;
    const mask B = k.B, nc = b.nc;
    const int c = k.c;

    // The base, first matching row.
    int Wb;
    if (b.ce31.enc_pockets2 & B) {
        Wb = 0x60;
    } else if (c == a.vital_point && a.focus_pts == B) {
        Wb = 0x380;
    } else if (a.part_count == 1 && a.focus_pts == B && within(a.part_sets[0], ce.small_after)) {
        Wb = 0x380;
    } else if (k.lib_after >= 4) {
        Wb = within(nc, a.open_rest) ? 0x380 : 0x300;
    } else if (e.line.cur_ply.goal_side == 0 && k.f == 0 && !(b.ce31.eyes_att & B) &&
               (v.touch_nolib[0] & ce.ladder_strs)) {
        Wb = 0x290;
    } else if (k.lib_after >= 2 && (nc & b.def & v.atari)) {
        bool near_atari = false;
        for (int q : points(S.captured))
            if (const b_gamt* s = node_string(e, q); s && (s->adjacent & v.atari)) near_atari = true;
        // A ladder point drops to the low base unless a captured string borders an attacker string
        // in atari. With three liberties the choice is between 0xa3 and 0x283.
        Wb = ((v.ladder_strings2 & B) && !near_atari) ? 0xa0 + S.nlib : 0x280 + S.nlib;
    } else if (S.nstone < 3 && (v.shared_libs[1] & ~v.kos_def & B) &&
               (a.ob_aux[c] & b.dc & a.ob_sets2[c] & v.touch[1])) {
        Wb = 0x208;
    } else if (k.lib_after >= 2 && (a.ob_aux[c] & a.ob_sets2[c] & S.string) && !(v.tmask_ext & B)) {
        Wb = 0x200;
    } else if (k.lib_after == 3) {
        // Four or more liberties were taken by an earlier row. The string's own liberty count is
        // added, so five give 0x185.
        Wb = 0x180 + S.nlib;
    } else if (v.outside_areas & B) {
        Wb = 0x140;
    } else {
        const b_gamt* T30 = node_string(e, kTarget);
        // The target index may carry no string, so the pointer is tested before its neighbours are
        // read.
        if (T30 && (T30->adjacent & B)) Wb = (k.f > 0 || S.nlib < 2) ? 0xa0 : 0x100;
        else Wb = ((v.shared_libs[0] & B) || (k.cap & v.touch_nolib[0])) ? 0x100 : 0x80;
        Wb += b.vital_terms();
    }

    // Raise: the live attacker strings the move brings beyond the race focus.
    if (cnt(S.string & a.race_focus) <= 2) {
        // Leaves only points that become live through this move: the race focus, what was live
        // already and the played stone itself are removed. Fewer than three such points give no
        // raise.
        const mask L = a.ob_aux[c] & ~(a.race_focus | a.ob_aux[kCurrent] | B);
        const int kk = cnt(L);
        if (kk >= 3) {
            const mask Ls = tsucore::strings_of(e, L);
            mask La = 0;
            for (int q : points(Ls))
                if (const b_gamt* s = node_string(e, q)) La |= s->adjacent;
            const mask As = Ls & v.atari;
            const b_gamt* marked = node_string(e, kCurrent);
            const mask marked_adj = marked ? marked->adjacent : 0;
            int r;
            // Without a rescued string in atari, or on a ladder point where nothing is captured or
            // f is at least kk, the raise is small: three points give 0x83.
            if (!As || ((v.ladder_strings2 & B) && (!S.captured || k.f >= kk))) r = kk + 0x80;
            else if ((La & marked_adj) && !(La & v.enc_area & b.emp)) r = 0x720 + 4 * cnt(As) + kk;
            else if (S.nstone > 1) r = 0x680 + kk;
            else if (e.geo.corner_pts & B) r = kk + 0x480;
            else if (b.edge & B) r = kk + 0x580;
            else r = kk + 0x680;
            // Taking the larger value means the raise cannot lower a good base.
            Wb = std::max(Wb, r);
        }
    }
    // For a base of 0x100, two liberties, nT of 1 and f of 1, the value is 0x100 + 2 + 4 - 1 =
    // 0x105.
    int V = Wb + k.lib_after + 4 * k.nT - k.f;
    if (b.ce31.eyes_att & B) V -= 8;
    return V;
}

int g0_open_area_branch(const environment& e, const g0_full& x, const g0_cand& k) {
    const branch b(e, x, k);
    const vald_t& v = b.v;
    const tsucore::attack32_t& a = b.a;
    const candval_t& ce = b.ce;
    const candval_t& ce31 = b.ce31;
    const move_string& S = k.S;
    const mask B = k.B;
    const int c = k.c;
    // Pocket points present after the move but not before it; three rows below depend on this
    // being non-empty.
    const mask spare_new = ce.enc_pockets2 & ~ce31.enc_pockets2;
    const mask spare_shared = v.shared_libs[0] & ~v.single_shared[0];

    int Wb;
    if (e.line.cur_ply.goal_side == 0 && k.f == 0 && !(ce31.eyes_att & B) && (v.touch_nolib[0] & ce.ladder_strs)) {
        Wb = 0x290;
    } else if (k.f == 0 && a.vital_point < 0 && (v.shared_libs[0] & ~ce31.eyes_att & ~v.cnn[0] & B)) {
        Wb = (v.kos_att & B) ? 0x80 : (v.single_shared[0] & B) ? 0x288 : 0x240;
    } else if (S.nstone < 3 && (v.shared_libs[1] & B) && (a.ob_aux[c] & b.dc & a.ob_sets2[c] & v.touch[1])) {
        Wb = 0x208;
    } else if (k.lib_after == 3) {
        // Only exactly three liberties match. Unlike the big-area branch there is no row for four
        // or more, so such a move falls through to the pocket rows and the default.
        Wb = 0x180 + S.nlib;
    } else if (spare_new && (b.nc & ce.enc_pockets2) && (spare_shared & B)) {
        Wb = 0x180;
    } else if (spare_new && (b.dc & ce.enc_pockets2 & spare_shared) && (ce.enc_pockets2 & ~b.dc)) {
        Wb = 0x180;
    } else if (spare_new) {
        Wb = (v.cnn_cand[0] & B) ? 0x2a0 : (b.nc & b.def) ? 0x2b0 : 0x2a0;
    } else {
        Wb = ((v.outside_areas & B) && !(S.adjacent & ce31.enc_pockets2)) ? 0x180 : 0x80;
        Wb += b.vital_terms();
        // The default can collect both bonuses: 0x80 with the vital point beside c and f of 0, off
        // eyes_att, gives 0xa0.
        if (k.f == 0 && !(ce31.eyes_att & B)) Wb += 0x10;
    }
    return Wb + k.lib_after + 4 * k.nT - k.f;
}

}  // namespace tsuctl
