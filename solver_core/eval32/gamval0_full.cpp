// Attacker move priorities of the 32-bit core, full mode: every candidate
// evaluated before ranking. obchk per move (or a focus the census already
// tells), the candidate mask narrowed, the defender's reply rows, the answers
// to the previous move and the bonus widened, the attacker stones each move
// brings into danger, the moves that cover the parts of the eye space, the
// capturing race and the focus points.
#include "solver_core/eval32/gamval0_full.h"
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/btlchk.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/eval32/obchk_work.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kRegionMax = width<mask>::region_max;

struct prepare : g0_view {
    const g0_census& census;
    g0_full& x;
    const mask region;
    const int d;

    prepare(environment& env, const g0_list& l, const g0_census& cs, g0_full& fx)
        : g0_view(env, l), census(cs), x(fx), region(env.geo.region_mask), d(env.line.depth) {}

    const candval_t& ce(int c) const { return e.node.cand_eval[c]; }
    mask tried_list() const { return list.set & v.tried; }
    // Defender stones after the attacker's move at c.
    mask def_after(int c) const {
        if (const b_gamt* t = trial_string(e, c, c)) return t->stones[1];
        return def & ~attacker_string_at(e, c).captured;
    }

    void start();
    void per_candidate();
    void widened_answers();
    void bonus_widening();
    void capture_targets();
    bool drop_lone_target(int c, const move_string& S, const b_gamt& R) const;
    void eye_space_cover();
    void race();
    void focus_points();
};

// 1. Empty points one step beyond the defender's liberties.
void prepare::start() {
    mask D = emp & e.geo.corner_pts;
    each_string(e, 1, [&](const b_gamt& s, int) { D |= s.libs; });
    mask out = 0;
    for (int q : points(D & region)) out |= e.geo.adj(q);
    x.def_libs2 = out & emp & ~D;
    x.ko_ob = v.kos_att & a.ob_result & ~v.shared_libs2[0];
}

// 2. Per candidate: the focus of the move (obchk when nothing simpler tells
// it), the candidate mask, the reply rows and the race inputs.
void prepare::per_candidate() {
    const int dd = d;
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const mask B = bit(c);
        const candval_t& cc = ce(c);
        const move_string S = attacker_string_at(e, c);
        // 2.1 A poor move whose group reaches stones outside the wall is poor no more.
        if ((a.poor_moves & B) && (cc.group & att & ~S.string & ~v.enc_wall)) a.poor_moves &= ~B;

        // 2.2 The focus F, first matching case.
        mask F = 0;
        const mask here = a.ob_result | cc.enc_area;
        const mask gaps_next = e.geo.adj(c) & v.enc_gaps;
        if (a.tried_cut & B) {
            F = here;
        } else if (!has(v.tried, c)) {
            F = v.enc_area;
        } else if (a.poor_moves & B) {
            F = here;
        } else if ((ce31.enc_pockets2 & B) && !(e.geo.adj(c) & cc.enc_pockets2)) {
            F = here;
            a.tried_cut |= B;
            e.line.cur_ply.cand_mask &= ~B;
        } else if (S.nlib == 1 && S.nstone >= 3 && ((S.string | S.libs) & a.ob_result)) {
            F = here;
            a.tried_cut |= B;
            e.line.cur_ply.cand_mask &= ~B;
        } else if ((e.geo.corner_pts & B & ~v.shared_libs[0] & a.ob_result) && !(e.geo.adj(c) & def)) {
            F = cc.enc_area;
            a.tried_cut |= B;
        } else if (S.nlib == 1 && (S.string & v.enc_cuts & ~B)) {
            F = cc.enc_area;
            a.tried_cut |= B;
            e.line.cur_ply.cand_mask &= ~B;
        } else if (S.nlib == 1 && (S.adjacent & ce31.enc_pockets2 & ~cc.enc_pockets2)) {
            F = here;
            a.tried_cut |= B;
        } else if (a.recap_pts & B) {
            F = here;
            a.poor_moves |= B;
        } else if ((v.enc_gaps & B & ~v.shared_libs[0]) &&
                   (e.geo.adj(c) & v.enc_links & ~e.line.cur_ply.excluded & ~v.ladder_strings2 & v.tmask) &&
                   (gaps_next & ~v.tmask)) {
            F = here;
            a.poor_moves |= B;
        } else if ((v.enc_links & B & e.geo.edge_pts) && gaps_next && (e.geo.adj(c) & emp & v.enc_cuts)) {
            F = here;
            a.poor_moves |= B;
        } else if (S.nlib == 1 && (S.string & v.enc_wall)) {
            F = here;
            a.tried_cut |= B;
        } else if ((x.ko_ob & B) && !(e.geo.adj(c) & v.touch_nolib[1])) {
            F = here;
            a.ob_res[c] = F;
            a.ob_aux[c] = a.ob_aux[kCurrent];
        } else {
            a.ob_res[c] = obchk(e, c);
            F = a.ob_res[c];
            x.evaluated |= B;
            a.race_firm |= a.ob_res[c] & ~cc.atari & a.ob_aux[c];
            e.line.scope_by_move[dd][c] = cc.me_best[0].points;
        }

        // 2.3 A lost move that takes nothing beyond the current result leaves the candidates.
        const mask X = F & ~def_after(c);
        if (within(X, a.ob_result) && (v.ladder_strings2 & v.open_area & ~v.single_shared[1] & B) &&
            (a.ob_result & e.geo.adj(c)))
            e.line.cur_ply.cand_mask &= ~B;
        // 2.4 The reply row and the race inputs.
        e.line.ob_by_move[dd][c] = X;
        a.race_focus |= X;
        a.race_small |= cc.small_after;
    }
}

// 3. Answers to the previous move, widened to the moves whose results reach
// the gap zone on the first line.
void prepare::widened_answers() {
    const mask Z = a.answer_zone;
    if (!Z) return;
    mask A = 0, P = 0;
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const candval_t& cc = ce(c);
        if (cc.atari & census.answer_line2) continue;
        const mask capt = attacker_string_at(e, c).captured;
        const mask R = (cc.ob_mask | cc.ob_pts2 | cc.cnn_cand | capt) & e.geo.edge_pts & a.ob_res[c];
        if (has(a.poor_moves, c)) {
            if (R & Z) P |= bit(c);
            continue;
        }
        if ((cc.enc_wall | capt) & Z) A |= bit(c);
        if (R & Z) {
            A |= bit(c);
            P |= bit(c);
        }
    }
    a.prev_answer |= A ? A : P;
}

// 4. Bonus widening: moves whose result cuts the defender's group off at
// least three seeds of the bonus table.
void prepare::bonus_widening() {
    x.bonus_pts2 = a.bonus_pts;
    const mask E = census.bonus_seeds;
    if (!E) return;
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const mask B = bit(c);
        const candval_t& cc = ce(c);
        if (!has(v.tried, c) || ((a.poor_moves | a.tried_cut | a.bonus_zone | a.bonus_pts) & B) || !cc.ob_pts) continue;
        if (!(a.ob_res[c] & ~a.ob_result)) continue;
        const b_gamt* t = trial_string(e, c, c);
        // Read as: the move lies in its own result, or it captured stones.
        if (!t || !((a.ob_res[c] & B) || t->captured)) continue;
        mask R = region & ~((v.tmask_fixed & v.enc_gaps) | cc.ob_pts2);
        for (int q : points(cc.me_pts2))
            if (const b_gamt* s = trial_string(e, c, q); s && (s->adjacent & cc.ob_pts2)) R &= ~s->libs;
        if (!(v.tgroup_adj & R)) continue;
        const auto fl = getpab(e.geo, R, v.tgroup_adj & R);
        if (cnt(E & ~fl.set) < 3) continue;
        x.bonus_pts2 |= B;
        a.bonus_zones[c] = region & ~fl.set;
        x.bonus_adj[c] = fl.adj & region;
        a.prio_bonus[c] = e.geo.region_size - cnt(fl.set);
    }
}

// 5.6 The tests that drop a lone attacker string of one or two stones from
// the move's capture targets (first test that decides).
bool prepare::drop_lone_target(int c, const move_string& S, const b_gamt& R) const {
    const mask B = bit(c);
    const candval_t& cc = ce(c);
    const bool lone = R.nstone == 1;
    const bool first_line = within(R.string, e.geo.edge_pts);
    if (lone && (R.libs & v.kos_att & v.marked_libs & B)) return true;
    if (!(R.ring2 & att) && (R.ring2 & ~def) && (R.ring2 & v.marked_libs)) return false;
    if (lone && first_line) {
        if (R.ring2 & a.ob_result) return true;
        return !(R.ring2 & ~def);
    }
    if (lone && R.nlib == 1 && !(R.adjacent & def & v.atari)) return true;
    const mask ladder_there = R.adjacent & x.ladder_ob_strs;
    if (ladder_there && !(cc.ladder_strs & ladder_there) && !(S.captured & ladder_there) && !has(v.shared_libs[0], c))
        return true;
    if (S.captured && (R.string & v.atari & ~cc.atari) && (x.ob_unique & B)) return false;
    if (!((R.ring2 | R.adjacent) & a.ob_result)) return false;
    if (x.bonus_pts2 == B && (R.string & x.bonus_adj[c])) return false;
    if ((a.shape_pts & B) && has(R.adjacent, c) && (e.geo.adj(c) & a.open_rest & ~R.string)) return false;
    if (!((R.string | R.adjacent) & a.open_rest) && !(a.ob_res[c] & R.ring2 & a.open_rest)) return true;
    // Read as: one stone in a cut point, or a first-line stone with no string in atari beside it.
    if (lone && ((R.string & v.enc_cuts) || (first_line && !(R.adjacent & v.atari)))) return true;
    return !(R.ring2 & (a.open_rest | emp));
}

// 5. Capture targets: what each move's result gains beyond the current one,
// unique results, edge results, and the attacker stones it brings into danger.
void prepare::capture_targets() {
    x.ladder_ob_strs = 0;
    each_string(e, 1, [&](const b_gamt& s, int) {
        if ((s.string & v.ladder_strings) && (s.adjacent & a.ob_result)) x.ladder_ob_strs |= s.string;
    });
    x.ob_unique = x.edge_ob = 0;
    const mask tried = tried_list();
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        if (c < 0 || c >= kRegionMax) continue;
        const mask B = bit(c);
        const candval_t& cc = ce(c);
        x.cap_targets[c] = 0;
        // 5.1 Empty neighbours after the move.
        const b_gamt* t = trial_string(e, c, c);
        const move_string S = attacker_string_at(e, c);
        const mask emp_after = t ? t->empty : ((emp & ~B) | S.captured);
        x.lib_after[c] = cnt(e.geo.adj(c) & emp_after);
        // 5.2 Only tried moves whose result reaches further.
        if (!t || !(a.ob_res[c] & ~a.ob_result)) continue;
        // 5.3 A move that captures nothing and gains only its own point is a tried cut.
        if (!S.captured) {
            if ((a.ob_res[c] & ~a.ob_result & ~def) == B) {
                a.tried_cut |= B;
                continue;
            }
            if (!(a.ob_res[c] & B)) continue;
        }
        // 5.4 Unique results; the enclosed areas of moves in their own wall; the other results.
        bool unique = true;
        mask Wset = 0, U = 0;
        for (int dd : points(tried & ~B)) {
            const candval_t& cd = ce(dd);
            if (within(a.ob_res[c], a.ob_res[dd] | def)) unique = false;
            if (cd.enc_wall & ~cd.lib2 & bit(dd)) Wset |= cd.enc_area & ~(cd.enc_cuts | cd.enc_link_pts);
            if (!(x.bonus_pts2 & bit(dd))) U |= a.ob_res[dd];
        }
        if (unique) x.ob_unique |= B;
        // 5.5 Edge results.
        if (!(v.leaves_open & B) && ((e.geo.edge_pts & B) || (e.geo.diag(c) & v.enc_wall)) &&
            within(a.ob_res[c], Wset | a.ob_result | cc.enc_link_pts | cc.enc_cuts))
            x.edge_ob |= B;
        // 5.6 Capture targets, less a lone small string the tests let go.
        mask T = att & a.ob_res[c] & a.ob_aux[c] & ~a.ob_result;
        if (one(T & v.side_reps[0])) {
            const b_gamt* R = str(low(T & v.side_reps[0]));
            if (R && R->nstone <= 2 && drop_lone_target(c, S, *R)) T &= ~R->string;
        }
        x.cap_targets[c] = T;
        // 5.7 A widened bonus move whose zone the other results already hold.
        if ((x.bonus_pts2 & B) && !(a.bonus_pts & B) && within(a.bonus_zones[c], U | def)) {
            x.bonus_pts2 &= ~B;
            a.prio_bonus[c] = 0;
        }
    }
}

// 6. Cover of the eye space: which moves enclose or take each part.
void prepare::eye_space_cover() {
    x.multi_cover_parts = x.cover_enc = x.single_cover = x.cover_ob = x.single_ob_cover = 0;
    const int goal = e.line.cur_ply.goal_side;
    for (int i = 0; i < a.part_count && i < W; ++i) {
        const mask P = a.part_sets[i];
        if (a.part_adj[i] & def & (v.atari | v.ladder_strings)) continue;
        int na = 0, nb = 0, last_a = -1, last_b = -1;
        for (int j = list.n - 1; j >= 0; --j) {
            const int c = list.at[j];
            const candval_t& cc = ce(c);
            if (within(P, cc.enc_area) && !(cc.enc_link_pts & P)) {
                ++na;
                x.cover_enc |= bit(c);
                last_a = c;
            }
            if (within(P, a.ob_res[c])) {
                ++nb;
                x.cover_ob |= bit(c);
                last_b = c;
            }
        }
        if (na >= 2) {
            if (!((P | a.part_ring2[i]) & att & v.ladder_strings)) x.multi_cover_parts |= P;
            if (na == 2 && goal == 1 && (x.cover_enc & v.kos_def)) x.single_cover |= x.cover_enc & ~v.kos_def;
        } else if (na == 1 && nb < 2) {
            x.single_cover |= bit(last_a);
        }
        if (nb == 2 && goal == 1 && (x.cover_ob & v.kos_def)) x.single_ob_cover |= x.cover_ob & ~v.kos_def;
        else if (nb == 1) x.single_ob_cover |= bit(last_b);
    }
}

// 7. The capturing race of the current position, else of the moves that
// bring live strings into play.
void prepare::race() {
    btlchk(e, kCurrent);
    if (a.race_pts) {
        a.poor_moves &= ~a.race_pts;
        return;
    }
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const mask B = bit(c);
        // btlchk of a move reads its obchk results: only evaluated moves.
        if (!(x.evaluated & B) || (a.tried_cut & B) || !(a.ob_aux[c] & ~a.race_focus)) continue;
        const move_string S = attacker_string_at(e, c);
        if ((v.ladder_strings2 & B) && (!(a.ob_aux[c] & ~a.ob_aux[kCurrent]) || !S.captured)) continue;
        if (S.nlib > 2 || !(B & a.ob_result & ~ce(c).enc_wall)) btlchk(e, c);
    }
}

// 8. Focus points: the moves obchk marks as the vital ones, kept only while
// one part of the eye space tells them apart.
void prepare::focus_points() {
    a.poor_moves &= emp;
    x.atari_wall_strs = 0;
    const mask open_far = a.open_rest & ~(v.outside_areas | v.cnn_cand[1] | v.outer_areas);
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (s.nstone >= 2 && (s.string & a.ob_result & v.atari & ~v.enc_wall) && (s.ring2 & open_far))
            x.atari_wall_strs |= s.string;
    });
    mask fp = within(v.open_area, ce31.ob_pts) ? a.focus_pts : 0;
    fp &= ~a.poor_moves;
    if (fp & x.bonus_pts2) fp &= x.bonus_pts2;
    if ((fp & v.ladder_strings2) && (fp & ~v.ladder_strings2)) fp &= ~v.ladder_strings2;
    for (int q : points(ce31.bad_moves))
        if (e.geo.adj(q) & att & v.lib2 & ~v.enc_wall) fp = 0;
    a.focus_pts = fp;
    if (a.part_count != 1) return;
    // One part: score the moves of the part that have a result.
    const mask P = a.part_sets[0];
    int score[W];
    mask scored = 0;
    for (int q : points(P & (x.evaluated | x.ko_ob) & list.set)) {
        const mask r = a.ob_res[q];
        const bool none_or_all = !(r & P) || within(P, r);
        int s;
        if (none_or_all && !has(r, q)) {
            s = 2;
            a.dead_parts |= P;
        } else if (none_or_all) {
            s = has(a.ob_marks, q) ? 4 : 3;
        } else if (ce(q).enc_area & P) {
            s = 0;
        } else if (has(a.ob_marks, q)) {
            s = 4;
        } else if (!has(v.shared_libs[0], q) && !(e.geo.adj(q) & emp)) {
            s = 3;
        } else {
            s = 1;
        }
        score[q] = s;
        scored |= bit(q);
    }
    mask drop = 0;
    for (int q : points(fp & P & scored))
        for (int r : points(fp & P & scored & ~bit(q)))
            if (score[q] > 0 && score[r] < score[q]) drop |= bit(q);
    fp &= ~drop;
    if (cnt(fp & P) >= 2) {
        bool held = false;
        for (int q : points(P & ~v.cnn_cand[0]))
            if (e.geo.adj(q) & att & v.lib2 & a.ob_result) held = true;
        if (!held) fp = 0;
    }
    a.focus_pts = fp;
}

}  // namespace

g0_cand g0_candidate(const environment& e, const g0_full& x, int c) {
    const vald_t& v = e.node.vald;
    const tsucore::attack32_t& a = e.x32.att;
    g0_cand k;
    k.c = c;
    k.B = bit(c);
    k.S = attacker_string_at(e, c);
    k.T = trial_string(e, c, c);
    k.ce = &e.node.cand_eval[c];
    const mask def = v.stone[1];
    k.att_after = k.T ? k.T->stones[0] : (v.stone[0] | k.S.string);
    k.def_after = k.T ? k.T->stones[1] : (def & ~k.S.captured);
    k.emp_after = k.T ? k.T->empty : ((v.empty & ~k.B) | k.S.captured);
    const mask zone = (a.bonus_pts & k.B) ? 0 : a.bonus_zone;
    const mask res = a.ob_res[c] & e.geo.region_mask & ~def & ~a.ob_result;
    k.n_all = cnt(res);
    k.n_new = cnt(res & ~k.ce->enc_link_pts & ~zone);
    k.lib_after = x.lib_after[c];
    k.cap = def & (k.S.captured | k.ce->ladder_strs);
    k.ncap = cnt(k.cap);
    k.nT = cnt(x.cap_targets[c] & ~a.ob_aux[kCurrent] & ~k.B);
    k.f = (k.S.string & v.ladder_strings2) ? k.S.nstone : 0;
    return k;
}

int g0_pid(const environment& e, int p) {
    if (p < 0 || p >= kRegionMax) return -1;
    const int b = e.geo.region_points[p];
    return b >= 0 && b < e.bpoints ? e.pid[b] : -1;
}

void gamval0_prepare(environment& e, const g0_list& list, const g0_census& census, g0_full& x) {
    prepare p(e, list, census, x);
    p.start();
    p.per_candidate();
    p.widened_answers();
    p.bonus_widening();
    p.capture_targets();
    p.eye_space_cover();
    p.race();
    p.focus_points();
}

}  // namespace tsuctl
