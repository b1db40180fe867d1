// Attacker move priorities of the 32-bit core: the node census. What the
// attacker's trial moves have in common, the liberty classes of the empty
// points, obchk of the current position, the parts of the open area and the
// eye class, the vital point of a single part, string and shape marks, edge
// gaps, weak edge liberties, single cuts, the bonus table and the answers to
// the previous move. Legend: att, def the stones of each side in the current
// position, emp its empty points, S(c) the string of the attacker stone at c.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/eval32/obchk_work.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shape.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;
constexpr int kOff = width<mask>::outside;

struct census : g0_view {
    const mask region;
    g0_census handed;  // what the full mode reads besides the block

    census(environment& env, const g0_list& l) : g0_view(env, l), region(env.geo.region_mask) {}

    const b_gamt* tried_string(int c) const { return trial_string(e, c, c); }
    mask tried_list() const { return list.set & v.tried; }

    void unions();
    void strong_libs();
    void current_position();
    void parts();
    void vital_point();
    void big_area();
    void attacker_census();
    void candidate_shapes();
    void edge_gaps();
    void weak_edge_libs();
    void single_cuts();
    void approach_strings();
    void bonus_table();
    void previous_answer();
    void corner_reply();
};

// 1. Unions over the tried trials, the empty points by liberty count, and the
// trials that reach round a marked stone.
void census::unions() {
    vald_t& vw = e.node.vald;
    a.wall_union = v.enc_wall;
    a.group_union = v.marked;
    a.links_union = v.enc_links;
    a.cnn_union = v.cnn_cand[0];
    vw.eval_moves = 0;
    for (int k = 0; k <= kTarget; ++k) {
        if (has(emp, k)) a.by_empty_nbrs[cnt(e.geo.adj(k) & emp)] |= bit(k);
        if (!has(v.tried, k)) continue;
        const candval_t& ck = e.node.cand_eval[k];
        a.cnn_union |= ck.cnn_cand;
        a.wall_union |= ck.enc_wall;
        a.group_union |= ck.group;
        a.links_union |= ck.enc_links;
        const b_gamt* s = tried_string(k);
        if (!s || s->nlib < 3 || !(s->string & ck.enc_wall) || (s->string & v.marked)) continue;
        const mask X = ck.cnn & e.geo.adj(k) & ck.group_libs;
        if (!X || !(v.marked & e.geo.diag(k))) continue;
        if (!(e.geo.adj(low(X)) & def)) vw.eval_moves |= bit(k);
    }
}

// 2. Strong attacker liberties. 3. Attacker strings in atari next to a ko point.
void census::strong_libs() {
    vald_t& vw = e.node.vald;
    vw.eval_moves2 = v.marked_libs;
    a.atari_near_ko = 0;
    for (int i = 0; i < v.side_count[0] && i < W; ++i) {
        const b_gamt* s = str(e.node.side_lists[0][i]);
        if (!s) continue;
        if (s->nlib >= 4) vw.eval_moves2 |= s->libs;
        if ((s->string & v.atari) && (s->adjacent & v.kos_att)) a.atari_near_ko |= s->string;
    }
    for (int k : points(v.quick_tested & v.tried & ~vw.eval_moves2)) {
        const b_gamt* s = tried_string(k);
        if (s && s->nlib >= 3) vw.eval_moves2 |= bit(k);
    }
}

// 4. The current position by obchk, the reply rows and the race inputs.
// 5. Every region point stays a candidate of the ply.
void census::current_position() {
    a.ob_result = obchk(e, kCurrent);
    a.ob_res[kCurrent] = a.ob_result;
    const int d = e.line.depth;
    for (int c = 0; c < W; ++c) {
        e.line.ob_by_move[d][c] = a.ob_result & ~def;
        e.line.scope_by_move[d][c] = ce31.me_best[0].points;
    }
    a.race_focus = a.ob_result;
    a.race_small = v.small_areas;
    a.race_firm = a.ob_result & ~v.atari & a.ob_aux[kCurrent];
    e.line.cur_ply.cand_mask = region;
}

// 6. Parts of the open area the current position leaves, their classes and
// the eye class of the node.
void census::parts() {
    a.open_rest = v.open_area & ~a.ob_result;
    mask rest = a.open_rest;
    int cls_one = 0;
    while (rest && a.part_count < W) {
        const auto f = getpa(e.geo, rest, lowbit(rest));
        const mask part = f.set;
        const int i = a.part_count++;
        const int size = cnt(part);
        a.part_sets[i] = part;
        a.part_size[i] = size;
        a.part_adj[i] = f.adj;
        a.part_ring2[i] = f.ring2;
        a.part_seeds |= lowbit(part);
        a.parts_adj_union |= f.adj;
        rest &= ~part;
        int cls = 2;
        bool small_test = size <= 2;
        if (size >= 3 && size <= 9) {
            const int code = tsucore::pfchk(e, kCurrent, f);
            if (code < 0) cls = 2;
            else if ((code & 0xc0) == 0x80) small_test = true;
            else if ((code & 0xc) == 8) cls = 1;
            else if ((code & 0xc) == 0xc) cls = e.line.cur_ply.goal_side == 0 ? 1 : 2;
            else cls = 2;
        }
        if (small_test) {
            // A small part reaching further open area through an empty neighbour.
            int reach = 0;
            for (int q : points(f.adj & emp))
                if (e.geo.adj(q) & a.open_rest & ~part) ++reach;
            cls = reach > 0 ? 1 : 0;
            if (cls == 0) a.dead_parts |= part;
        }
        if (size > a.part_max_size) {
            a.part_max_size = size;
            a.big_area = part;
        }
        cls_one = cls;
    }
    a.eye_class = a.part_count == 0 ? 0 : a.part_count == 1 ? cls_one : 2;
}

// 7. Vital point of a single part: the point with the most part points around
// it among those that see every attacker stone of the part.
void census::vital_point() {
    a.vital_point = -1;
    if (a.part_count != 1 || a.part_size[0] < 1) return;
    const mask P = a.part_sets[0];
    int free_pts = 0, best = 0;
    bool found = false;
    for (int p : points(P)) {
        if (has(emp, p) && !(e.geo.adj(p) & att)) ++free_pts;
        if (!within(P & att, bit(p) | e.geo.adj(p) | e.geo.diag(p))) continue;
        a.vital_value[p] = 4 * cnt(e.geo.adj(p) & P) + cnt(e.geo.diag(p) & P) - 4;
        if (!found || a.vital_value[p] > best) {
            found = true;
            best = a.vital_value[p];
            a.vital_point = p;
        }
    }
    if (free_pts > 0) a.vital_point = -1;
}

// 8. Widening of the big area through defender strings in atari or in a ladder.
void census::big_area() {
    if (!(a.big_area & ~v.small_areas)) {
        a.big_area = 0;
        a.part_max_size = 0;
        return;
    }
    mask X = a.open_rest;
    for (int i = 0; i < v.side_count[1] && i < W; ++i) {
        const b_gamt* s = str(e.node.side_lists[1][i]);
        if (s && (s->adjacent & a.open_rest) && (s->string & (v.atari | v.ladder_strings))) X |= s->string;
    }
    a.big_area = getpab(e.geo, X, a.big_area).set;
}

// 9. Attacker strings: cut liberties, wall neighbours, short liberties near
// the parts, liberties of defender strings a ladder reaches.
void census::attacker_census() {
    const mask Aset = att & a.ob_result & ~v.enc_area;
    for (int i = 0; i < v.side_count[0] && i < W; ++i) {
        const b_gamt* sp = str(e.node.side_lists[0][i]);
        if (!sp || sp->nlib < 2) continue;
        const b_gamt& s = *sp;
        if (s.string & Aset) a.cut_libs |= s.adjacent;
        else if (s.string & v.enc_area) a.enc_stone_adj |= s.adjacent;
        if (s.nlib < 4 && !(s.string & v.enc_area) && (s.libs & a.parts_adj_union)) {
            mask m = s.adjacent & v.atari;
            if (!m) m = s.adjacent & v.lib2;
            if (!m) m = s.adjacent & v.lib3;
            a.short_libs_adj |= m;
        }
        if ((s.string & v.open_area) && (s.string & v.enc_area)) {
            mask D = s.adjacent & def & v.touch_nolib[0];
            D &= (s.string & ce31.ob_pts2) ? ce31.me_pts2 : ~v.tgroup;
            mask libs = 0, seen = 0;
            for (int q : points(D)) {
                const b_gamt* t = str(q);
                if (!t || (t->string & seen)) continue;
                seen |= t->string;
                if (!(t->adjacent & a.open_rest)) libs |= t->libs;
            }
            if ((s.string & v.ladder_strings) && s.repr >= 0 && s.repr < W)
                libs &= e.node.cand_eval[s.repr].ladder_hits;
            a.ladder_lib_pts |= libs;
        }
    }
}

// 10. Candidate shapes: edge gaps of the candidates' walls, corner captures,
// single connections, snapbacks and the neighbour patterns of the candidates.
void census::candidate_shapes() {
    mask run = 0;
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const candval_t& cc = e.node.cand_eval[c];
        const move_string S = attacker_string_at(e, c);
        const bool tried = has(v.tried, c);
        if (S.nlib >= 2 && !has(v.ladder_strings2, c)) a.edge_gaps |= cc.enc_gaps;
        // Corner capture of a two-stone string.
        if (tried && cnt(S.captured) == 2 && S.nstone >= 2 && has(a.ob_result, c) && (S.captured & e.geo.corner_pts) &&
            !(e.geo.adj(c) & emp)) {
            const b_gamt* t = str(low(S.captured));
            if (t && t->string == S.captured && !(t->adjacent & cc.group)) a.tried_cut |= bit(c);
        }
        // A connection that saves the one weak string beside it.
        if (tried && !has(a.tried_cut, c) && has(v.shared_libs[0] & ~v.shared_libs2[0], c) &&
            (S.string & ~cc.enc_wall) && within(e.geo.adj(c), S.string)) {
            int weak = 0;
            bool laddered = false;
            mask seen = 0;
            for (int q : points(e.geo.adj(c) & att)) {
                const b_gamt* t = str(q);
                if (!t || (t->string & seen) || (t->string & cc.enc_wall)) continue;
                seen |= t->string;
                if (t->nlib < 2 && t->nstone < 3 && cnt(t->ring2 & v.touch[1]) < 2) ++weak;
                else if (t->string & v.ladder_strings) laddered = true;
            }
            if (weak == 1 && !laddered) a.tried_cut |= bit(c);
        }
        // Snapback shape.
        if (has(v.ladder_strings2, c) && S.nlib == 1 && S.nstone >= 3 && one(S.captured) &&
            (e.geo.adj(low(S.captured)) & S.string & ~bit(c)))
            a.recap_pts |= bit(c);
        if (has(v.ladder_strings2, c)) continue;
        // Neighbour shape of the current position.
        const int* n = e.geo.rnbr[c];
        const int* dg = e.geo.rnbr2[c];
        auto is_att = [&](int q) { return q < kOff && has(att, q); };
        auto is_def = [&](int q) { return q < kOff && has(def, q); };
        bool o[4];
        for (int k = 0; k < 4; ++k) o[k] = is_att(n[k]);
        if (has(v.shared_libs[0], c)) {
            const bool pair02 = o[0] && o[2], pair13 = o[1] && o[3];
            if ((pair02 && !o[1] && !o[3]) || (pair13 && !o[0] && !o[2])) a.shape_pts |= bit(c);
            if (pair02 || pair13) {
                if (e.geo.adj(c) & run) a.shape_pts2 |= bit(c) | (e.geo.adj(c) & run);
                run |= bit(c);
            }
        } else {
            const bool none = !o[0] && !o[1] && !o[2] && !o[3];
            for (int k = 0; k < 4; ++k) {
                if (!is_def(n[k]) || has(v.atari, n[k])) continue;
                const int prv = (k + 3) & 3, nxt = (k + 1) & 3, opp = (k + 2) & 3;
                // The diagonal between n[k] and n[k+1] is dg[k]; the one before n[k] is dg[k-1].
                const bool flanked = is_att(dg[prv]) && is_att(dg[k]);
                const bool bend_next = o[nxt] && is_att(dg[prv]) && !o[prv] && !o[opp];
                const bool bend_prev = o[prv] && is_att(dg[k]) && !o[nxt] && !o[opp];
                if ((flanked && none) || bend_next || bend_prev) a.shape_pts3 |= bit(c);
            }
        }
    }
    a.shape_pts &= ~a.shape_pts2;
}

// 11. Edge gaps the candidates' walls leave open on the first line, and the
// candidates that break into the space behind them.
void census::edge_gaps() {
    mask g = a.edge_gaps & e.geo.edge_pts & ~v.enc_gaps;
    const mask block = e.geo.edge_pts & (v.enc_reach | (a.wall_union & att));
    for (int x : points(g))
        if (e.geo.adj(x) & block) g &= ~bit(x);
    for (int c : points(tried_list())) g &= e.node.cand_eval[c].tgt_zone;
    a.edge_gaps = g;
    if (!g) return;
    mask Rr = region & ~(g | v.enc_reach | v.enc_wall);
    for (int c : points(tried_list()))
        if (e.node.cand_eval[c].enc_gaps & g) Rr &= ~e.node.cand_eval[c].enc_wall;
    const b_gamt* tgt = str(kTarget);
    const mask tA = tgt ? tgt->adjacent : 0, tS = tgt ? tgt->string : 0, tD = tgt ? tgt->ring2 : 0;
    const mask T = getpab(e.geo, Rr, tA & Rr).set | tS | ((tA | tD) & Rr);
    mask Bd = tA, ringT = tD;
    for (int x : points(T & region)) {
        Bd |= e.geo.adj(x);
        ringT |= e.geo.diag(x);
    }
    Bd &= ~T;
    ringT &= ~(T | Bd);
    if (!(Bd & g)) return;
    const mask Q = region & ~(Bd | T);
    if (cnt(Q & emp & v.tmask) < 3) return;
    // Consistency checks: a candidate list, and candidates whose gaps make the gap.
    if (list.n == 0) return;
    mask listed = 0;
    for (int i = list.n - 1; i >= 0; --i)
        if (e.node.cand_eval[list.at[i]].enc_gaps & g & Bd) listed |= bit(list.at[i]);
    if (!listed) return;
    if (within(e.problem.goal_mask & region, T)) a.poor_moves |= emp & ~(T | Bd | ringT | listed);
    for (int c : points_down{listed}) {
        const candval_t& cc = e.node.cand_eval[c];
        const int gp = low(cc.enc_gaps & g);
        if (gp < 0) continue;
        const mask area = Q & ~cc.enc_wall;
        const mask fl = getpab(e.geo, area, e.geo.adj(gp) & area).set;
        if (cnt(fl) >= 3 && cnt(fl & emp & v.tmask) >= 3) {
            a.gap_breakers |= bit(c);
            if (a.prev_move_index < kCurrent && has(fl, a.prev_move_index)) a.gap_prev |= bit(c);
        }
    }
    if (cnt(a.gap_prev) >= 2) {
        mask drop = 0;
        for (int c : points(a.gap_prev)) {
            const candval_t& cc = e.node.cand_eval[c];
            for (int dd : points(a.gap_prev & ~bit(c))) {
                const candval_t& cd = e.node.cand_eval[dd];
                const mask gc = cc.group & ~bit(c);
                if ((cc.enc_wall & ~bit(c)) == (cd.enc_wall & ~bit(dd)) && within(gc, cd.group) && cd.group != gc)
                    drop |= bit(c);
            }
        }
        a.gap_breakers &= ~drop;
        a.gap_prev &= ~drop;
    }
}

// 12. Weak edge liberties: shared liberties of small first-line strings the
// attacker must not fill.
void census::weak_edge_libs() {
    mask L = 0;
    for (int i = 0; i < v.side_count[0] && i < W; ++i) {
        const b_gamt* s = str(e.node.side_lists[0][i]);
        if (s && (s->string & a.open_rest) && (s->nstone >= 3 || (s->string & ~e.geo.edge_pts))) L |= s->libs;
    }
    L &= v.shared_libs[0];
    mask out = L;
    for (int i = 0; i < v.side_count[0] && i < W; ++i) {
        const b_gamt* s = str(e.node.side_lists[0][i]);
        if (!s || s->nstone > 2 || !within(s->string, e.geo.edge_pts) || (s->string & v.marked)) continue;
        const mask SL = s->libs & v.shared_libs[0];
        if (s->string & a.open_rest) {
            if (cnt(s->adjacent & e.geo.edge_pts & v.touch[0]) < 2) out |= SL;
        } else if (!(s->libs & L)) {
            const int nl = a.ob_list_count;
            int first = -1;
            for (int j = 0; j < nl && first < 0; ++j)
                if (a.ob_list[j] & s->string) first = j;
            if (first < 0 || first == nl - 1 || !(a.ob_list[first + 1] & SL)) out |= SL;
        }
    }
    a.weak_edge_libs = out;
}

// 13. Single cuts, and the first-line points next to them worth a try.
void census::single_cuts() {
    mask Eset = 0;
    const mask cand = (v.shared_libs2[0] | e.geo.edge_pts) & v.single_shared[0] & ~(a.weak_edge_libs | ce31.eyes_att);
    for (int p : points_down{cand}) {
        if ((e.geo.diag(p) & def & v.atari & v.touch[0]) || (e.geo.adj(p) & att & v.ladder_strings)) continue;
        const int q = low(e.geo.adj(p) & ~att);
        if (q < 0 || !has(emp, q) || has(v.marked_libs, q)) continue;
        const bool atari_nb = e.geo.adj(q) & def & v.atari;
        if (!atari_nb && !(e.geo.adj(q) & emp & ~bit(p))) a.single_cut_pts |= bit(p);
        else if (!atari_nb) Eset |= e.geo.adj(q) & e.geo.edge_pts & ~bit(p);
    }
    for (int r : points(Eset & emp & v.tried & ~(a.wall_union | v.marked_libs))) {
        const b_gamt* t = tried_string(r);
        if (!t || t->captured) continue;
        if (e.node.cand_eval[r].ladder_strs & def) continue;
        if (cnt(e.geo.adj(r) & emp) < 2) a.tried_cut |= bit(r);
    }
}

// 14. Approach strings of the defender outside its group, and weak defender
// strings next to short attacker liberties.
void census::approach_strings() {
    for (int i = v.side_count[1] - 1; i >= 0; --i) {
        if (i >= W) continue;
        const b_gamt* s = str(e.node.side_lists[1][i]);
        if (!s) continue;
        if (!(s->string & v.tgroup) && (s->adjacent & v.open_area) &&
            !(s->adjacent & v.tgroup_adj & (v.ladder_strings2 | v.cnn_cand[1] | v.ladder_strings)))
            a.approach_strs |= s->string;
        if (s->nlib < 3 && (s->string & a.short_libs_adj) && (s->string & v.touch_nolib[0])) {
            a.weak_def_strs |= s->string;
            a.weak_def_libs |= s->libs;
        }
    }
}

// 15. Bonus table: candidates whose target zone alone keeps the defender from
// its living neighbours, with the points outside their zone as bonus.
void census::bonus_table() {
    a.cut_exclusion = a.weak_edge_libs;
    mask A = region & ~v.tmask_fixed;
    for (int i = 0; i < v.side_count[1] && i < W; ++i) {
        const b_gamt* s = str(e.node.side_lists[1][i]);
        if (s && (s->string & ce31.ob_pts2) && (s->adjacent & v.marked_libs)) A &= ~s->string;
    }
    const mask fl = getpab(e.geo, A, A & v.tgroup_adj).set;
    const mask Eset = v.alive_ext ? (v.alive_ext & fl)
                                  : (a.approach_strs & v.tmask_open0 & v.area_adj & def & fl &
                                     ~(v.tgroup | a.ob_result | v.atari | v.ladder_strings));
    handed.bonus_seeds = Eset;
    if (!Eset) return;
    mask X = a.weak_edge_libs;
    const mask tried = tried_list();
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const candval_t& cc = e.node.cand_eval[c];
        const mask Zc = cc.tgt_zone;
        if (!Zc) continue;
        bool out = false;
        if (v.alive_ext & ~Zc) {
            for (int dd : points(tried & ~bit(c)))
                if (!has(e.node.cand_eval[dd].tgt_zone, c) && !has(Zc, dd)) out = true;
        } else if (within(Eset, Zc | cc.atari)) {
            out = true;
        } else {
            X = 0;
            for (int q : points(Eset & ~Zc))
                if (const b_gamt* s = str(q)) X |= s->adjacent;
            for (int dd : points(tried & ~bit(c)))
                if (within(X & emp, e.node.cand_eval[dd].enc_area)) out = true;
        }
        if (out) continue;
        a.bonus_pts |= bit(c);
        a.bonus_zones[c] = region & ~Zc;
        a.bonus_zone |= a.bonus_zones[c];
        a.prio_bonus[c] = e.geo.region_size - cnt(Zc & region);
    }
    a.cut_exclusion = X;
}

// 16. Answer to the previous move: candidates that close the first-line gaps
// the parent node left.
void census::previous_answer() {
    a.poor_moves &= ~a.bonus_pts;
    a.prev_answer = 0;
    a.answer_zone = 0;
    const int d = e.line.depth;
    if (d == 0) return;
    const mask G = (a.ob_aux[kCurrent] & a.ob_result) | ce31.ob_mask | v.cnn_cand[0];
    mask N = e.line.ply_enc_gaps[d - 1] & e.geo.edge_pts & ~G;
    if (!N) return;
    const mask Eset = G & e.geo.edge_pts;
    const int prev = a.prev_move_index;
    const b_gamt* ps = prev < kCurrent ? str(prev) : nullptr;
    mask anchored = 0, U = 0, V = 0;
    for (int p : points_down{N}) {
        if (e.geo.adj(p) & Eset) anchored |= bit(p);
        else U |= e.geo.adj(p);
        V |= e.geo.adj(p) & e.geo.line2_pts;
        if (p == prev && ps && ps->nlib == 1 && !(ps->adjacent & (att | def) & ~v.enc_wall)) N &= ~bit(p);
    }
    handed.answer_line2 = V;
    mask Z;
    if (prev < kCurrent && has(N, prev))
        Z = (e.geo.adj(prev) & Eset) ? 0 : ((bit(prev) | e.geo.adj(prev)) & e.geo.edge_pts);
    else Z = ((N & ~anchored) | U) & e.geo.edge_pts;
    a.answer_zone = Z;
    if (!Z) return;
    mask Aset = 0, P = 0;
    for (int i = list.n - 1; i >= 0; --i) {
        const int c = list.at[i];
        const candval_t& cc = e.node.cand_eval[c];
        if (cc.atari & V) continue;
        const mask capt = attacker_string_at(e, c).captured;
        const mask Rr = (cc.enc_gaps | cc.enc_wall_ext | cc.cnn_cand | capt) & cc.enc_area;
        if (has(a.poor_moves, c)) {
            if (Rr & Z) P |= bit(c);
            continue;
        }
        if ((cc.enc_wall & Z) || !(cc.tgt_zone & Z) || (Rr & Z)) Aset |= bit(c);
        if (Rr & Z) P |= bit(c);
    }
    a.prev_answer = Aset ? Aset : P;
}

// 17. Corner reply: a lone defender stone in atari on a corner point.
void census::corner_reply() {
    a.corner_reply = 0;
    const int prev = a.prev_move_index;
    if (prev >= kCurrent || !has(e.geo.corner_pts, prev)) return;
    const b_gamt* T = str(prev);
    if (!T || T->side != 1 || T->nstone != 1 || T->nlib != 1 || !(T->libs & v.tried)) return;
    const int y = low(T->adjacent & att & ~v.enc_wall);
    const b_gamt* Y = y >= 0 ? str(y) : nullptr;
    if (!Y) return;
    if (!(T->adjacent & att & v.atari)) {
        a.corner_reply = Y->libs & (v.enc_links | v.enc_cuts) & ~v.ladder_strings2;
        return;
    }
    a.corner_reply = Y->libs & v.enc_area & ~v.ladder_strings2;
    if (a.corner_reply) return;
    const int z = low(Y->adjacent & def & v.atari & ~T->string);
    if (const b_gamt* s = z >= 0 ? str(z) : nullptr) a.corner_reply = s->libs & v.enc_area;
}

}  // namespace

g0_census gamval0_census(environment& e, const g0_list& list) {
    census c(e, list);
    c.unions();
    c.strong_libs();
    c.current_position();
    c.parts();
    c.vital_point();
    c.big_area();
    c.attacker_census();
    c.candidate_shapes();
    c.edge_gaps();
    c.weak_edge_libs();
    c.single_cuts();
    c.approach_strings();
    c.bonus_table();
    c.previous_answer();
    c.corner_reply();
    return c.handed;
}

}  // namespace tsuctl
