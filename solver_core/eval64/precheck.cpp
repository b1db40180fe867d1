// Ladder and safety pre-check of the 64-bit core. Every reading is played on
// the move stack (ladder reader, escape test, short cut sequences) and taken
// back; the quick tests' trial records stand in for replaying candidates.
#include "solver_core/eval64/precheck.h"

#include <algorithm>
#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/escape.h"
#include "solver_core/reading/shichk.h"

namespace tsucore {

namespace {

// Option bits of the ladder reader.

// Working values of one pre-check.
template <class M>
struct pre_work {
    int sm = 0, sn = 1;                   // side to move, the other side
    int O[2] = {kShiKoAgainstChaser, 0};  // ladder option for strings of side 0 and side 1
    int K = 0;                            // ladder option for the mover's own new strings
    M DL = 0;                             // cuts the parent found lost, outside NEAR
    M NEAR = 0;                           // points near the last move where cuts are read again
    M B = 0;                              // failing cuts dropped because one short string has two
    M A = 0;                              // neighbours of lost moves whose strings keep two liberties
};

// Ko captures open to side s in the current position.
template <class M>
M ko_of(const vald_t<M>& v, int s) {
    return s == 0 ? v.kos_def : v.kos_att;
}
// Eye points of side s in the position of a record.
template <class M>
M eyes_of(const candval_t<M>& r, int s) {
    return s == 0 ? r.eyes_att : r.eyes_def;
}
template <class M>
bool is_tried(const vald_t<M>& v, int x) {
    return x >= 0 && x < width<M>::region_max && has(v.tried, x);
}
int clamp_count(int n, int W) { return std::clamp(n, 0, W); }
// Liberties of a string record in the position with empty points `empty`; a
// string holding a marked pseudo-point is never short of them.
template <class M>
int libs_in(const b_gamt<M>& s, M empty) {
    if (s.string & width<M>::marked_bits) return width<M>::W;
    return cnt(s.adjacent & empty);
}

// Restores the move stack to its level at entry when a reading leaves early.
template <class M>
struct stack_guard {
    tsuobj<M>& e;
    int level;
    ~stack_guard() {
        while (e.stack.gamt_count > level) b_gambwd(e.stack);
    }
};

// Step 0: the ladder options. By default a ko inside a reading counts against
// the side to move's opponent. When the side to move plays for its goal and
// the last move took no ko, the ko turns against the side to move unless the
// opponent has ko threats to spare: two kos, or one while the mover's ko
// capture does not turn the opponent's ko point into the mover's eye.
template <class M>
void option_words(tsuobj<M>& e, pre_work<M>& w) {
    const vald_t<M>& v = e.node.vald;
    const ply_record<M>& ply = e.line.cur_ply;
    const int sm = w.sm, sn = w.sn;
    if (ply.flags & kPlyExact) {
        w.O[0] = w.O[1] = 0;
    } else if (sm == ply.goal_side && e.stack.gamt_cur->kou == 0) {
        const int n = v.nkos[sn];
        bool against_mover;
        if (n >= 2) {
            against_mover = false;
        } else if (n == 1 && v.nkos[sm] >= 1) {
            bool eye = false;
            for (int p : points(ko_of(v, sm)))
                if (is_tried(e.node.vald, p) && (eyes_of(e.node.cand_eval[p], sm) & ko_of(v, sn))) {
                    eye = true;
                    break;
                }
            against_mover = eye;
        } else {
            against_mover = true;
        }
        w.O[sn] = against_mover ? 0 : kShiKoAgainstChaser;
        w.O[sm] = against_mover ? kShiKoAgainstChaser : 0;
    } else {
        w.O[sn] = kShiKoAgainstChaser;
        w.O[sm] = 0;
    }
    w.K = sm == 1 ? 0 : (ply.goal_side == 0 ? kShiKoAgainstChaser : w.O[0]);
}

// Does the chaser's first move x against string S only look like one? Its new
// stone is in atari after capturing at most a piece of S, and S can take it
// back or run at once.
template <class M>
bool weak_first_move(const tsuobj<M>& e, const b_gamt<M>& S, int x, int sm) {
    const b_gamt<M>* E = trial_string(e, x, x);
    if (!E || E->nlib != 1 || E->ncapt > 2 || (E->captured & ~S.string)) return false;
    if (E->nstone >= 2 || S.nstone == 1) return true;
    if (E->ncapt == 0 && (e.node.cand_eval[x].atari & S.adjacent & ~E->string)) return true;
    if (!E->libs) return false;  // a count from a class bonus: no liberty to look at
    const M around = e.geo.adj(low(E->libs));
    if (around & E->empty) return true;
    return (e.stack.gamt_cur->stones[sm] & e.node.vald.atari & ~bit<M>(x) & around) != 0;
}

// Step 1: strings with at most two liberties that a ladder catches, the
// chaser's first moves kept for them, and defender strings in atari that
// cannot run (attacker to move).
template <class M>
void ladder_strings(tsuobj<M>& e, const pre_work<M>& w) {
    const geometry_t<M>& g = e.geo;
    using T = width<M>;
    constexpr int W = T::W;
    vald_t<M>& v = e.node.vald;
    candval_t<M>* R = e.node.cand_eval;
    const int sm = w.sm, sn = w.sn, goal = e.line.cur_ply.goal_side;
    const int n = clamp_count(v.nstrings, W);
    for (int k = 0; k < n; ++k) {
        const int p = e.node.string_list[k];
        const b_gamt<M>* S = node_string(e, p);
        if (!S) continue;
        const int s = S->side != 0 ? 1 : 0;
        if (S->nlib > 2 || (S->string & v.enc_wall_ext[s])) continue;
        // A defender stone or two on the edge with a corner liberty: no ladder to read.
        if (sm == 0 && s == 1 && S->nstone <= 2 && (S->libs & g.corner_pts) && !(S->string & ~g.edge_pts)) continue;
        int u;
        constexpr int kBoth = kShiAllWins | kShiKoAgainstChaser;
        if (w.O[s] == 0) u = s == sm ? 0 : ((sm == goal || (S->libs & ko_of(v, sm))) ? kShiAllWins : kBoth);
        else if (s == 0 && sm == 1 && goal == 1 && S->nstone >= 2) u = 0;
        else u = s == sn ? kBoth : kShiKoAgainstChaser;
        const M found = b_shichk(e, p, s, u);
        if (!found) continue;
        v.ladder_strings |= S->string;
        M kept = found;
        const bool several = cnt(found) >= 2;
        for (M rest = found & v.tried; rest;) {
            const int x = high(rest);
            rest &= ~bit<M>(x);
            if (several && s == sn && weak_first_move(e, *S, x, sm)) kept &= ~bit<M>(x);
            if (has(kept, x)) R[x].ladder_strs |= S->string;
        }
        if (!kept) {
            // Every first move looked weak: the reading stands as it is.
            kept = found;
            for (int x : points(found)) R[x].ladder_strs |= S->string;
        }
        R[p].ladder_pts = kept;
        if (sm == 0 && s == 1 && S->nlib == 1) {
            const M classes = g.class1_pts | g.class2_pts | g.class4_pts | g.class5_pts;
            if (!((S->string & classes) && (S->adjacent & v.atari)) && b_nigechk(e, p, 0, v.atari))
                R[T::current].escape_strs |= S->string;
        }
    }
}

// A defender stone on x in the position on top of the stack: true when it is
// illegal or caught in a ladder; a capture makes it a real cut. A full stack
// reads nothing.
template <class M>
bool defender_cut_fails(tsuobj<M>& e, int x, int opt) {
    const int r = b_gamchk(e.stack, e.geo, x, 1);
    if (r == kGamtFull) return false;
    if (r < 0) return true;
    const bool caught = r == 0 && b_shichk(e, x, 1, opt) != 0;
    b_gambwd(e.stack);
    return caught;
}

// Step 2: the defender's cuts into the attacker's shared liberties in the
// current position, with the attacker to move or at the root. Below the root
// only cuts near the defender's last move are read again; the others keep the
// parent's finding (ladder_dead of this ply).
template <class M>
void current_cuts(tsuobj<M>& e, pre_work<M>& w) {
    const geometry_t<M>& g = e.geo;
    constexpr int W = width<M>::W;
    constexpr int RM = width<M>::region_max;
    if (!(w.sm == 0 || e.line.depth == 0)) return;
    vald_t<M>& v = e.node.vald;
    const b_gamt<M>& top = *e.stack.gamt_cur;
    w.DL = v.empty & e.line.ladder_dead[e.line.depth];
    if (e.line.depth > 0) {
        const int m = top.point;
        const b_gamt<M>* Sm = m >= 0 && m < RM ? node_string(e, m) : nullptr;
        if (Sm) {
            M near = (Sm->ring2 | Sm->libs) & v.empty;
            const M around = g.adj_mask[m] | g.ring2_mask[m];
            const int na = clamp_count(v.side_count[0], W);
            for (int k = 0; k < na; ++k) {
                const b_gamt<M>* a = node_string(e, e.node.side_lists[0][k]);
                if (a && a->nlib <= 3 && (a->string & around)) near |= a->libs;
            }
            if (Sm->nlib >= 2)
                for (int q : points(g.adj_mask[m] & v.empty)) near |= e.geo.adj(q) & v.empty;
            w.NEAR = near;
            w.DL &= ~near;
        }
        w.NEAR |= v.shared_libs[w.sm] & e.line.plies[e.line.depth - 1].excluded;
    }

    M bad = 0;
    for (M rest = v.shared_libs[0] & ~v.cnn_cand[0] & g.region_mask; rest;) {
        const int x = high(rest);
        rest &= ~bit<M>(x);
        if (x >= RM) continue;
        const M A = top.stones[0] & g.adj_mask[x];
        if (A & v.atari) continue;
        if (!(A & ~v.lib2)) continue;
        if (has(g.edge_pts, x) && (top.stones[1] & g.adj_mask[x] & ~v.lib2)) continue;
        if (A & v.ladder_strings) continue;
        if (!(A & ~v.enc_area[0])) continue;
        if (w.sm == 0 && !has(w.NEAR, x)) {
            if (has(w.DL, x)) bad |= bit<M>(x);
            continue;
        }
        if (defender_cut_fails(e, x, w.O[1])) bad |= bit<M>(x);
    }

    candval_t<M>& cur = e.node.cand_eval[width<M>::current];
    cur.bad_moves |= bad;
    if (!cur.bad_moves) return;
    // Two failing cuts on one short string that do not touch: the string can
    // answer only one of them, so neither counts.
    for (int k = clamp_count(v.side_count[0], W) - 1; k >= 0; --k) {
        const b_gamt<M>* a = node_string(e, e.node.side_lists[0][k]);
        if (!a || a->nlib > 3) continue;
        const M c = a->libs & cur.bad_moves;
        if (cnt(c) >= 2 && !(e.geo.adj(low(c)) & c)) {
            cur.bad_moves &= ~a->libs;
            w.B |= c;
        }
    }
    v.cnn_cand[0] |= cur.bad_moves;
}

// The opponent cuts at y; the cutting stone counts when it keeps two
// liberties (and `two_counts`), or when it has one and the mover's stone on
// that liberty would itself be in atari. Everything played is taken back.
template <class M>
bool cut_reading(tsuobj<M>& e, int y, int sn, int sm, bool two_counts) {
    if (b_gamchk(e.stack, e.geo, y, sn) < 0) return false;
    bool hit = false;
    const b_gamt<M>& c = *e.stack.gamt_cur;
    const int n = libs_in(c, c.empty);
    if (n >= 2) {
        hit = two_counts;
    } else if (n == 1) {
        const int z = low(c.adjacent & c.empty);
        if (b_gamchk(e.stack, e.geo, z, sm) >= 0) {
            const b_gamt<M>& d = *e.stack.gamt_cur;
            hit = libs_in(d, d.empty) == 1;
            b_gambwd(e.stack);
        }
    }
    b_gambwd(e.stack);
    return hit;
}

// Step 3.4: does the tried move x (on top of the stack, new string Q, which
// captured nothing) leave a cut the opponent can use?
template <class M>
bool leaves_cut(tsuobj<M>& e, const pre_work<M>& w, int x, const b_gamt<M>& Q) {
    const geometry_t<M>& g = e.geo;
    constexpr int RM = width<M>::region_max;
    const vald_t<M>& v = e.node.vald;
    const candval_t<M>& Rx = e.node.cand_eval[x];
    const int sm = w.sm, sn = w.sn;
    const M N = Rx.shared_libs & Q.libs & ~v.shared_libs[sm];
    const int nN = cnt(N);
    if (nN == 1 || nN == 2) {
        for (M rest = N; rest;) {
            const int y = high(rest);
            rest &= ~bit<M>(y);
            if (y >= RM) continue;
            const M Ay = Q.stones[sm] & g.adj_mask[y];
            const M S1 = Ay & Rx.lib2 & ~(Rx.atari | Rx.enc_wall_ext);
            const M S2 = Ay & Rx.lib2 & Rx.enc_wall_ext & ~Rx.atari;
            if (!S1 || !S2) continue;
            const b_gamt<M>* t1 = trial_string(e, x, low(S1));
            const b_gamt<M>* t2 = trial_string(e, x, low(S2));
            if (!t1 || !t2 || !(Rx.atari & t1->adjacent & ~t2->adjacent)) continue;
            if (cut_reading(e, y, sn, sm, true)) return true;
        }
        return false;
    }
    if (nN != 0 || sm != 0 || Q.nlib != 2 || (g.adj_mask[x] & v.empty) || cnt(Rx.shared_libs) != 2) return false;
    const int y1 = low(Rx.shared_libs), y2 = high(Rx.shared_libs);
    if (y1 < 0 || y1 >= RM || !has(g.adj_mask[y1], y2)) return false;
    if (Q.stones[sm] & ~Rx.lib2 & g.adj_mask[y1]) return false;
    return cut_reading(e, y1, sn, sm, false);
}

// Step 3.5: the laddered strings of the side to move that the move x (on top
// of the stack, new string Q) rescues; returns their stones (H).
template <class M>
M rescues(tsuobj<M>& e, const pre_work<M>& w, int x, const b_gamt<M>& Q) {
    constexpr int W = width<M>::W;
    vald_t<M>& v = e.node.vald;
    const int sm = w.sm;
    // The only ko capture of the side to move saves nothing.
    if (v.nkos[sm] == 1 && has(ko_of(v, sm), x)) return 0;
    M H = 0;
    const int ns = clamp_count(v.side_count[sm], W);
    for (int k = 0; k < ns; ++k) {
        const int s = e.node.side_lists[sm][k];
        if (s < 0 || s >= W || !e.node.cand_eval[s].ladder_pts) continue;
        const b_gamt<M>* S = node_string(e, s);
        if (!S) continue;
        bool hit;
        if (Q.string & S->string) {
            hit = !has(v.ladder_strings2, x);
        } else {
            const M G = sm == 0 ? S->string : S->adjacent;
            const b_gamt<M>& top = *e.stack.gamt_cur;
            const b_gamt<M>* after =
                string_on<M>(e.stack.string_map[e.stack.gamt_count], top.stones[0] | top.stones[1], s);
            if (!after || !(G & v.tmask_open)) {
                hit = false;
            } else {
                const bool short_after = after->nstone >= 2 && libs_in(*after, top.empty) == 1;
                hit = !short_after && b_shichk(e, s, sm, w.K) == 0;
            }
        }
        if (hit) {
            e.node.cand_eval[s].ladder_hits |= bit<M>(x);
            H |= S->string;
        }
    }
    return H;
}

// Step 3.6: with the attacker to move, the defender's cuts in the position
// after the tried attacker move x (on top of the stack, new string Q), into
// bad_moves, cnn_cand and escape_strs of record x.
template <class M>
void cuts_after(tsuobj<M>& e, const pre_work<M>& w, int x, const b_gamt<M>& Q, M H) {
    const geometry_t<M>& g = e.geo;
    constexpr int RM = width<M>::region_max;
    const vald_t<M>& v = e.node.vald;
    candval_t<M>& Rx = e.node.cand_eval[x];
    const b_gamt<M>& top = *e.stack.gamt_cur;

    // Attacker strings the move left short of liberties read their cuts again.
    const M PL = e.line.depth > 0 ? e.line.ply_lib2[e.line.depth - 1] : v.lib2;
    M DLx = w.DL, done = 0;
    for (int p : points(Rx.lib2 & top.stones[0] & ~PL)) {
        if (has(done, p)) continue;
        const b_gamt<M>* t = trial_string(e, x, p);
        if (!t) continue;
        DLx &= ~t->libs;
        done |= t->string;
    }

    M Y = Rx.shared_libs & ~Rx.cnn_cand & g.region_mask;
    if (has(v.ladder_strings2, x)) Y &= ~Q.libs;
    M bad = 0;
    for (M rest = Y; rest;) {
        const int y = high(rest);
        rest &= ~bit<M>(y);
        if (y >= RM) continue;
        const M Ay = top.stones[0] & g.adj_mask[y];
        if (Ay & Rx.atari) continue;
        if (!(Ay & ~Rx.lib2)) continue;
        if (has(g.edge_pts, y) && (top.stones[1] & g.adj_mask[y] & ~Rx.lib2)) continue;
        if (Ay & v.ladder_strings & ~H) continue;
        if (is_tried(e.node.vald, y) && !(Ay & ~e.node.cand_eval[y].lib2)) continue;
        if (!(Ay & ~Rx.enc_area)) continue;
        const bool test = has(w.NEAR, y) || Q.ncapt > 0 || (Q.string & (g.adj_mask[y] | g.ring2_mask[y]));
        if (!test) {
            if (has(DLx, y)) bad |= bit<M>(y);
            continue;
        }
        const int r = b_gamchk(e.stack, e.geo, y, 1);
        if (r == kGamtFull) continue;
        if (r < 0) {
            bad |= bit<M>(y);
            continue;
        }
        if (r == 0) {
            // A stone or two on the edge beside a corner liberty of the move is no cut to read.
            const b_gamt<M>& d = *e.stack.gamt_cur;
            const bool corner = d.nstone <= 2 && !(d.string & ~g.edge_pts) && (Q.libs & d.adjacent & g.corner_pts);
            if (!corner && b_shichk(e, y, 1, w.O[1]) != 0) bad |= bit<M>(y);
        }
        b_gambwd(e.stack);
    }
    Rx.bad_moves |= bad;

    if (Rx.bad_moves) {
        for (M reps = Rx.side_reps[0]; reps;) {
            const int p = high(reps);
            reps &= ~bit<M>(p);
            const b_gamt<M>* t = trial_string(e, x, p);
            if (!t || t->nlib > 3) continue;
            const M c = t->libs & Rx.bad_moves;
            if (c & w.B) {
                const M z = lowbit(c);
                if (Rx.shared_libs & t->libs & ~(Rx.cnn | z)) Rx.bad_moves &= ~c;
            } else if (cnt(c) >= 2 && !(e.geo.adj(low(c)) & c)) {
                Rx.bad_moves &= ~c;
            }
        }
        Rx.cnn_cand |= Rx.bad_moves;
    }

    // Defender strings in atari after the move that cannot run.
    M seen = 0;
    for (M st = Rx.atari & Q.stones[1]; st;) {
        const int p = high(st);
        st &= ~bit<M>(p);
        if (has(seen, p)) continue;
        const b_gamt<M>* ds = string_on<M>(e.stack.string_map[e.stack.gamt_count], top.stones[0] | top.stones[1], p);
        if (!ds) continue;
        seen |= ds->string;
        if (b_nigechk(e, p, 0, Rx.atari)) Rx.escape_strs |= ds->string;
    }
}

// Step 3: every candidate of the side to move, played once.
template <class M>
void candidates(tsuobj<M>& e, pre_work<M>& w) {
    const geometry_t<M>& g = e.geo;
    constexpr int RM = width<M>::region_max;
    vald_t<M>& v = e.node.vald;
    const candval_t<M>& cur = e.node.cand_eval[width<M>::current];
    const int sm = w.sm, sn = w.sn;
    for (int x = 0; x < RM && g.region_points[x] >= 0; ++x) {
        if (has(e.line.cur_ply.excluded, x)) continue;
        const int r = b_gamchk(e.stack, e.geo, x, sm);
        if (r == kGamtFull) prnerr(e, kPreStackFull);
        if (r < 0) prnerr(e, kPreUnplayable);
        b_gamt<M>& top = *e.stack.gamt_cur;
        const bool tx = is_tried(e.node.vald, x);
        const b_gamt<M>* qp = tx ? trial_string(e, x, x) : nullptr;
        if (!qp) {
            top.libs = top.adjacent & top.empty;
            top.nlib = libs_in(top, top.empty);
            qp = &top;
        }
        const b_gamt<M>& Q = *qp;
        candval_t<M>& Rx = e.node.cand_eval[x];

        // Is the new string lost?
        bool D = false;
        if (Q.nlib == 2) {
            D = b_shichk(e, x, sm, w.K) != 0;
        } else if (Q.nlib == 1) {
            if (Q.nstone == 1) {
                D = b_shichk(e, x, sm, w.K) != 0;
            } else {
                D = true;
                // Two stones in atari filling an own eye that both sides' strings share.
                if (Q.nstone == 2 && Q.ncapt == 0 && !has(v.shared_libs[sn], x) &&
                    (Q.libs & eyes_of(cur, sm) & v.shared_libs[sm])) {
                    e.line.cur_ply.self_ladder |= bit<M>(x);
                    if (!(Q.stones[sn] & e.geo.adj(low(Q.libs)))) e.line.cur_ply.excluded |= bit<M>(x);
                }
            }
        } else if (Q.nlib == 3) {
            D = tx && Q.ncapt == 2 && !(Q.captured & ~g.edge_pts) && has(g.corner_pts, x) &&
                (Q.string & v.ladder_strings) && (Q.captured & Rx.shared_libs);
        }

        if (D) {
            v.ladder_strings2 |= bit<M>(x);
            if (Q.nlib == 1) {
                // A lone liberty next to a string the move chases: the capture is not the end.
                if (Q.libs && (Rx.ladder_strs & e.geo.adj(low(Q.libs)) & top.stones[sn]))
                    v.ladder_strings2 &= ~bit<M>(x);
            } else if (g.adj_mask[x] & v.empty) {
                w.A |= g.adj_mask[x];
                Rx.cnn &= ~Q.libs;
                Rx.cnn_cand &= ~Q.libs;
            }
        } else if (Q.ncapt == 0 && tx && leaves_cut(e, w, x, Q)) {
            e.line.cur_ply.self_ladder |= bit<M>(x);
        }

        const M H = rescues(e, w, x, Q);
        if (sm == 0 && tx) cuts_after(e, w, x, Q, H);
        b_gambwd(e.stack);
    }
}

// Step 4: connection points next to lost moves and lost one-stone strings are
// no connections; the per-ply entries.
template <class M>
void cleanup(tsuobj<M>& e, const pre_work<M>& w) {
    constexpr int W = width<M>::W;
    constexpr int PLY = width<M>::ply_rows;
    vald_t<M>& v = e.node.vald;
    candval_t<M>* R = e.node.cand_eval;
    const int sm = w.sm, sn = w.sn;
    const M opp = e.stack.gamt_cur->stones[sn];
    for (M rest = w.A & v.shared_libs[sm]; rest;) {
        const int y = high(rest);
        rest &= ~bit<M>(y);
        if (e.geo.adj_mask[y] & opp) continue;
        v.cnn[sm] &= ~bit<M>(y);
        v.cnn_cand[sm] &= ~bit<M>(y);
        for (int i = 0; i < width<M>::current; ++i) R[i].cnn &= ~bit<M>(y);
    }
    const int n = clamp_count(v.nstrings, W);
    for (int k = 0; k < n; ++k) {
        const int p = e.node.string_list[k];
        const b_gamt<M>* S = node_string(e, p);
        if (!S || S->nstone != 1 || !(S->string & v.ladder_strings)) continue;
        const M L = S->libs;
        if ((S->side != 0 ? 1 : 0) == sm) {
            v.cnn[sm] &= ~L;
            v.cnn_cand[sm] &= ~L;
            const M hits = R[p].ladder_hits;
            for (int i = 0; i < width<M>::current; ++i) {
                if (has(hits, i)) continue;
                R[i].cnn &= ~L;
                R[i].cnn_cand &= ~L;
            }
        } else {
            v.cnn[sn] &= ~L;
            v.cnn_cand[sn] &= ~L;
        }
    }
    // The last ply has no next entry: no node below it reads one.
    if (e.line.depth + 1 < PLY) e.line.ladder_dead[e.line.depth + 1] = v.ladder_strings2;
    e.line.ply_lib2[e.line.depth] = v.lib2;
}

}  // namespace

template <class M>
requires width<M>::is64 void tsuchk_s(tsuobj<M>& e) {
    using T = width<M>;
    if (e.line.depth < 0 || e.line.depth >= T::ply_rows || !e.stack.gamt_cur || e.stack.gamt_count < 0 ||
        e.stack.gamt_count >= T::map_levels || !e.node.cur_strings ||
        e.node.cur_strings != e.stack.string_map[e.stack.gamt_count])
        prnerr(e, kPreBadNode);
    const int level = e.stack.gamt_count;
    const b_gamt<M>* const entry_top = e.stack.gamt_cur;
    stack_guard<M> guard{e, level};

    pre_work<M> w;
    w.sm = e.line.defender_to_move != 0 ? 1 : 0;
    w.sn = 1 - w.sm;
    option_words(e, w);
    ladder_strings(e, w);
    current_cuts(e, w);
    candidates(e, w);
    cleanup(e, w);
    if (e.stack.gamt_count != level || e.stack.gamt_cur != entry_top) prnerr(e, kPreStack);
}

template void tsuchk_s<std::uint64_t>(tsuobj<std::uint64_t>&);

}  // namespace tsucore
