// Attacker move priorities of the 64-bit core, full scoring: the levels. Every
// candidate gets a level from the first rule that fits it (ladder captures on
// the goal, capture-back, races, pairwise comparison of candidates that make
// nested sets of attacker stones safe, then the open-target, closed-area and
// open-area rules), the common rules raise quiet moves to their floors, and a
// row of adjustments (races, gaps, zones, edge runs, kos) ends in the stored
// priority, which is never below 1.
//
// A trial record (the trial string t(p) and cand_eval[p]) is read only for a
// candidate tried at this node; for any other candidate both read as empty and
// every rule that needs the position after the move does not apply. Every
// "lowest point" of an empty set means that its rule does not apply.
#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval0.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

// Empty records: the trial string and record of an untried candidate.
template <class M>
const b_gamt<M> kNoString{};
// One constant per mask type with static storage, so a view can point at it for as long as it
// likes and the rules can dereference R without a null test.
template <class M>
const candval_t<M> kNoRecord{};

// The target string of the current position; the empty record without one.
template <class M>
const b_gamt<M>& target_string(const tsuobj<M>& e) {
    // The fallback lets callers read T.nlib, T.libs and T.adjacent with no null test; in the empty
    // record the rules that ask for liberties or stones of the target simply fail.
    const b_gamt<M>* t = node_string(e, width<M>::target_index);
    return t ? *t : kNoString<M>;
}

// One candidate's trial data and the values of its scoring.
template <class M>
struct cand_view {
    int p = -1;
    M bp = 0;
    // Stricter than the node's own tried set: view() clears it again when no trial string is
    // found, so a true value guarantees that t and R are real records.
    bool tried = false;
    const b_gamt<M>* t = nullptr;     // t(p), never null (kNoString when untried)
    const candval_t<M>* R = nullptr;  // cand_eval[p], never null (kNoRecord when untried)
    // Unlike t and R, this set and the two neighbour masks below are filled for untried candidates
    // too, so a rule built on them alone still works without a trial.
    M Mp = 0;                         // ob_result[p]
    M A = 0, D = 0;                   // adj(p), ring2(p)
};

// One object serves the whole evaluation. The constructor binds the references, but the board
// masks stay zero until gamval0_levels fills them, so no rule may run before that.
template <class M>
struct lv_work {
    // Not const, because scoring writes back to the environment: compare_level adds to att_marks,
    // and score clears cand_mask bits and stores the priorities.
    tsuobj<M>& e;
    const gv0_sets<M>& s;
    const gv0_prep<M>& pp;
    const vald_t<M>& v;
    const candval_t<M>& R63;
    const b_gamt<M>& T;  // the target string
    M S0 = 0, S1 = 0;    // stones of the current position
    M EMPTY = 0, RM = 0, EDGE = 0, LINE2 = 0, CORNER = 0;
    M ATARI_DIAG = 0;  // attacker strings in atari, 2+ stones, diagonal to open_target
    // Row of cand_priority to write, which is the depth of the node.
    int d = 0;

    // R63 and T are bound to records of the current position; they are references, so the set-up
    // must have produced those records before this object is built.
    lv_work(tsuobj<M>& env, const gv0_sets<M>& sets, const gv0_prep<M>& prep)
        : e(env),
          s(sets),
          pp(prep),
          v(env.node.vald),
          R63(env.node.cand_eval[width<M>::current]),
          T(target_string(env)) {}

    // Builds the view of one candidate. The trial string is looked up only when the node lists p
    // as tried, and a missing string turns the candidate back into an untried one, which keeps the
    // pointers and the flag in agreement.
    cand_view<M> view(int p) const {
        cand_view<M> c;
        c.p = p;
        c.bp = bit<M>(p);
        c.tried = has(v.tried, p);
        const b_gamt<M>* t = c.tried ? trial_string(e, p, p) : nullptr;
        c.tried = t != nullptr;
        c.t = t ? t : &kNoString<M>;
        c.R = c.tried ? &e.node.cand_eval[p] : &kNoRecord<M>;
        c.Mp = e.x64.g0.ob_result[p];
        c.A = e.geo.adj_mask[p];
        c.D = e.geo.ring2_mask[p];
        return c;
    }
    // String record of x in the current position; null for no stone.
    const b_gamt<M>* cur(int x) const { return node_string(e, x); }
    // String record of x in the trial position of the candidate.
    const b_gamt<M>* trial(const cand_view<M>& c, int x) const { return c.tried ? trial_string(e, c.p, x) : nullptr; }
    // Translates a region index to the board's point class. An index outside the region or a slot
    // without a board point gives -1, so equality tests and the greater-than test of the open-area
    // rules both fail for it.
    int pid(int p) const {
        const int pt = p >= 0 && p < width<M>::W ? e.geo.region_points[p] : -1;
        return pt >= 0 ? e.pid[pt] : -1;
    }
    // Stones of the strings with exactly two liberties.
    M two_libs() const { return v.lib2 & ~v.atari; }
};

// Values of step 11 and the running values of one candidate.
template <class M>
struct cand_values {
    // V is the count of empty neighbours from the preparation, c1 the newly held points, nD the
    // defender stones captured or laddered, c2 the gained stones not yet alive, and ns the size of
    // p's string when it contains a ladder-lost stone, else 0. compare_level replaces c1 with a
    // wider count that the later steps then use.
    int V = 0, c1 = 0, nD = 0, c2 = 0, ns = 0;
    // DL is the set behind nD; H is the safe gain of p, which decides whether p is compared with
    // other candidates at all.
    M DL = 0, H = 0;
    int v = 0;
    bool drop = false;  // p leaves cur_ply.cand_mask
};

// ---------------------------------------------------------------------------
// Comparison of candidates with nested safe gains.

// Sets of the comparison around p.
template <class M>
struct cmp_sets {
    // IN collects the neighbours of attacker strings that share a stone with the gain, OUT those
    // of strings lying wholly outside p's held points, and BIG the stones of gained strings with
    // three or more stones.
    M IN = 0, OUT = 0, BIG = 0;
    // E is p's capture set, E2 the part that the node could not already capture, and E3 the part
    // of E2 that lies in p's area points or in touch_nolib[0].
    M E = 0, E2 = 0, E3 = 0;
    int w = 1;
};

// Capturable defender set of a candidate: its capturable strings less the
// node's short-liberty strings, plus the defender strings it ladders.
template <class M>
M capt_set(const lv_work<M>& W, const candval_t<M>& R) {
    // The liberty filter applies to the first part only: a defender string already short of
    // liberties is left out as a capture, yet still counts when p catches it in a ladder.
    return (R.me_pts2 & ~W.v.lib2) | (R.ladder_strs & W.S1);
}

// Preference between two candidates that cover each other's safe gain: true
// when q is preferred to p.
template <class M>
bool q_preferred(const lv_work<M>& W, const cand_view<M>& P, const cand_values<M>& cv, const cmp_sets<M>& cs,
                 const cand_view<M>& Q) {
    // The first test that decides returns, so the order of the tests is part of the rule. The
    // relation is not symmetric: for two moves that both get as far as test 10 and both capture
    // only cutting stones, each direction answers false and neither is preferred.
    const tsuobj<M>& e = W.e;
    const vald_t<M>& v = W.v;
    const int p = P.p, q = Q.p;
    const M bp = P.bp, bq = Q.bp;
    const candval_t<M>& R = *P.R;
    const candval_t<M>& Rq = *Q.R;
    const b_gamt<M>& t = *P.t;
    const b_gamt<M>& tq = *Q.t;
    // These sets were computed for p by compare_level; only the counterparts for q are derived
    // here, because q changes from call to call.
    const M H = cv.H, IN = cs.IN, E = cs.E, E2 = cs.E2, E3 = cs.E3;
    const M Eq = capt_set(W, Rq);
    const M Eq2 = Eq & ~W.R63.me_pts2;
    const M Mp = P.Mp, Mq = Q.Mp;
    const M Ap = P.A, Aq = Q.A;

    // 1. Marks: the marked candidate gives way.
    {
        // Marks are compared only when they differ: p marked and q not gives true, the reverse
        // gives false, and equal marks leave the choice to the next test. The marks set in step
        // 13.1 are already visible here.
        const bool mp = has(e.x64.ob.att_marks, p), mq = has(e.x64.ob.att_marks, q);
        if (mp != mq) return mp;
        const M gk = v.gap_pair[0] | v.kos_def;
        const bool gp = has(gk, p), gq = has(gk, q);
        if (gp != gq) return gp;
    }
    // 2. p lies in its own outside points while q's miss everything around p.
    if (has(R.ob_pts, p) && !(Rq.ob_pts & (E | Ap | P.D | bp))) return true;
    // 3. Nothing to choose unless the outside points differ.
    const bool p_more = (R.ob_pts & ~t.stones[1] & ~Mp & ~Rq.ob_pts) != 0;
    // True when each outside point of q is a defender stone after q, a point q holds, or an
    // outside point of p as well; q then leaves nothing outside that p would have covered.
    const bool q_within = within(Rq.ob_pts, tq.stones[1] | Mq | R.ob_pts);
    // With none of the three conditions met p stays, so the tests below can rely on at least one
    // difference: p has extra outside points, q has none beyond p's, or p's outside points touch q
    // or its captures.
    if (!(p_more || q_within || (R.ob_pts & (Eq | bq)))) return false;
    // 4. Cuts of the enclosure next to the held strings.
    {
        // The next two tests mirror each other. A candidate on such a cut, off the shared
        // liberties, wins over one that only stands diagonal to a cut and touches no neighbour of
        // the held strings.
        const M cut_in = IN & v.enc_cuts[0];
        if (has(cut_in & ~v.shared_libs[0], q) && (P.D & cut_in) && !(Ap & IN)) return true;
        if (has(cut_in & ~v.shared_libs[0], p) && (Q.D & cut_in) && !(Aq & IN)) return false;
    }
    // 5. p holds more, q's outside points lie within p's and miss its captures.
    if (p_more && q_within && !(Rq.ob_pts & (E | bp))) return true;
    // 6. p encloses the gain, q does not.
    if (within(H, R.enc_area) && !within(H, Rq.enc_area)) return false;
    // 7. Same captures, q on the defender's shared liberty.
    if (tq.nlib >= 2 && E2 && E2 == Eq2 && !has(v.shared_libs[1], p) && has(v.shared_libs[1], q)) return true;
    // 8. p keeps the gain in its group outside q's wall; p on a single shared
    // liberty next to defender strings without two liberties; p's area captures.
    if (within(H, R.group) && !within(H, Rq.enc_wall)) return false;
    // A single neighbouring defender string with one liberty, or with three or more, is enough to
    // keep p; when all of them have exactly two liberties the later tests decide.
    if (has(v.single_shared[0], p) && !has(e.x64.ob.att_marks, p)) {
        for (int x : points(Ap & W.S1)) {
            const b_gamt<M>* ds = W.cur(x);
            if (ds && ds->nlib != 2) return false;
        }
    }
    // p captures something new beside itself in its own area points and q does not do the same in
    // its own, so p stays.
    if ((Ap & e.x64.ob.area_pts_at[p] & E2) && !(Aq & e.x64.ob.area_pts_at[q] & Eq2)) return false;
    // 9. q captures more off the first line.
    if ((E2 & Eq2) && within(E2, Eq2) && (Eq2 & ~E2 & ~W.EDGE)) return true;
    // 10. Every stone p captures cuts two attacker strings that share no
    // liberty: p reconnects, keep it.
    if (t.ncapt > 0 && within(t.captured, v.touch_nolib[0])) return false;
    // 11. q is preferred unless p is as good on captures in atari, open
    // neighbours, eyes, first-line zones and links.
    {
        // Five conditions protect p and all must hold; one failure makes q preferred. This first
        // one fails when p's string is held but forms no wall stone, while p touches a cutting
        // stone in atari that q captures and p leaves in atari outside its best eye.
        const bool a = !(t.string & Mp) || (R.enc_wall & t.string) ||
                       !(v.touch_nolib[0] & t.adjacent & tq.captured & v.atari & R.atari & ~R.me_best[0].points);
        // Fails only when q has more empty neighbours than p, both have the same non-empty new
        // captures, and p touches no further defender stone. With V = 2 for p and 3 open
        // neighbours for q, equal captures therefore hand the choice to q.
        const bool b = W.pp.open_nbrs_at[q] <= cv.V || !E2 || E2 != Eq2 || (Ap & W.S1 & ~Aq & ~E2);
        // An eye point of the attacker should not be filled by p when q is not one, unless p adds
        // wall stones other than itself that q lacks.
        const bool c = !has(W.R63.eyes_att, p) || has(W.R63.eyes_att, q) || (R.enc_wall & ~Rq.enc_wall & ~bp);
        // Fails for a first-line p that lies outside q's target zone while q lies inside p's: q
        // then narrows the zone past p, but p does not narrow it past q.
        const bool d = !has(W.EDGE, p) || has(Rq.tgt_zone, p) || !has(R.tgt_zone, q);
        // Fails when p leaves linked attacker stones short of liberties while q is itself a link
        // with enough liberties.
        const bool f = !(R.enc_links & R.lib2 & t.stones[0]) || !has(Rq.enc_links & ~Rq.lib2, q);
        if (!(a && b && c && d && f)) return true;
    }
    // 12. q encloses the attacker's area, or fills a single liberty p leaves.
    {
        // Restricted to attacker stones, so empty points and defender stones inside the enclosure
        // do not stop either move from counting as enclosing it.
        const M ea = v.enc_area[0] & W.S0;
        if (!within(ea, R.enc_area) && within(ea, Rq.enc_area)) return true;
        const M SL = W.s.single_libs & Mp;
        // Both halves have the same form with p and q exchanged. q wins only if p leaves such a
        // liberty open and q leaves none, so two moves that both leave one go on to the next test.
        if ((R.cnn_cand & SL & ~Rq.shared_libs & ~R.eyes_att) && !(Rq.cnn_cand & SL & ~R.shared_libs & ~Rq.eyes_att))
            return true;
    }
    // 13. Captures of stones that cut without sharing a liberty.
    if (v.touch_nolib[0] & Eq2) {
        // From here to the end of the block q is known to capture or ladder a new cutting stone. p
        // survives at once if it takes such a stone off the board and q does not.
        if ((t.captured & v.touch_nolib[0]) && !(tq.captured & v.touch_nolib[0])) return false;
        // The three conditions together say that p matches q: p has a near capture or q takes
        // nothing off the board, p deals with q's atari stones, and p has a near capture or a
        // shared liberty of its own. If one fails, q is preferred below.
        const bool c1 = (E3 & Ap) || tq.ncapt == 0;
        const bool c2 = within(Rq.atari & Eq2, t.captured | R.atari) || (R.atari & E2 & ~Rq.atari & ~tq.captured);
        const bool c3 = E3 || (has(v.shared_libs[0], p) && !(Eq2 & v.atari & P.D));
        if (c1 && c2 && c3) {
            // Held wall stones of the attacker after p. If p touches none of its captures and
            // these stones are short of liberties or also in q's wall, the answer depends on
            // whether q touches its own captures; otherwise p stays.
            const M wall_att = Mp & R.enc_wall & t.stones[0];
            if (!(Ap & E) && within(wall_att, R.lib2 | Rq.enc_wall)) return (Aq & Eq) != 0;
            return false;
        }
        return true;
    }
    // 14. q next to p on a capture, on a shared liberty of the held
    // strings, holding the gain in its group, or without p's bad moves.
    if (has(Ap, q) && !(t.adjacent & v.enc_area[0]) && !(Ap & Eq2) && (Aq & Eq2 & ~v.atari)) return true;
    // p would have no empty neighbour left, while q fills a liberty that p still leaves shared
    // next to the held strings.
    if (!(Ap & t.empty) && has(R.shared_libs & IN & v.shared_libs[0], q)) return true;
    if (!E && within(H, Rq.group) && !(R.enc_wall & (H | bp))) return true;
    if ((v.shared_libs[0] & R.bad_moves & IN) && !(Rq.bad_moves & IN)) return true;
    // 15. Contact points split by the move.
    if (E2 || !has(R.cnn_cand & ~v.cnn_cand[0] & IN & v.shared_libs[0], q)) {
        // q is preferred when the contact points p splits inside the gain strictly include those q
        // splits, and q's own me_pts touch none of them: the move that splits less wins. This
        // block returns in either case, so test 16 is reached only with no new captures for p.
        const M SCp = e.x64.ob.split_contact_at[p] & H;
        const M SCq = e.x64.ob.split_contact_at[q];
        return (SCp & ~SCq) && within(H & SCq, e.x64.ob.split_contact_at[p]) && !(Rq.me_pts & SCp);
    }
    // 16. A defender stone not in atari next to the move.
    if (has(v.shared_libs[0], p) && (Ap & W.S1 & ~v.atari)) return false;
    // Last resort: q wins exactly when it touches a defender stone that is not in atari.
    return (Aq & W.S1 & ~v.atari) != 0;
}

// Step 13: the level of p from the comparison with the candidates whose safe
// gains are nested with its own, with its additions.
template <class M>
int compare_level(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    // The steps depend on each other: IN, OUT and BIG feed the mark of 13.1, that mark feeds
    // q_preferred in 13.3 and the flag m in 13.5, and the flags select the base level that 13.7
    // then shifts.
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const M bp = P.bp;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const M H = cv.H;
    const M Mp = P.Mp;
    cmp_sets<M> cs;

    // IN, OUT, BIG and w over the attacker strings, last to first.
    int w = 1;
    // Held strings that gain nothing fall through both branches and add to no set. A gained string
    // with fewer than three liberties, one of them shared and either no connection candidate or a
    // ladder point, costs its stone count: a four-stone string takes w from 1 to -3.
    for (int i = v.side_count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = node_string(e, e.node.side_lists[0][i]);
        if (!a) continue;
        if (a->string & H) {
            cs.IN |= a->adjacent;
            if (a->nstone >= 3) cs.BIG |= a->string;
            if (a->nlib < 3 && (a->libs & R.shared_libs & (~R.cnn_cand | R.ladder_pts))) w -= a->nstone;
        } else if (!(a->string & Mp)) {
            cs.OUT |= a->adjacent;
        }
    }
    // 13.1 An empty point between held and loose strings next to a big
    // short-liberty string marks p.
    for (int x : points(t.empty & cs.OUT & cs.IN & ~R.cnn_cand)) {
        // The mark stays set for the rest of the evaluation. Since candidates are scored in list
        // order, a later candidate sees the marks of the earlier ones, but an earlier one was
        // scored without those of the later ones; changing the order can change levels.
        if (e.geo.adj_mask[x] & cs.BIG & R.lib2) {
            ob.att_marks |= bp;
            break;
        }
    }
    // 13.2 Counts of new held points and the capture sets.
    cv.c1 = cnt(Mp & W.RM & ~W.S1 & ~ob.ob_result_cur);
    // Read after the recount above, which, unlike the count made in score(), keeps the link points
    // and the points outside the covering zones. common_rules and final_adjust also see the new
    // value.
    const int c1 = cv.c1, c2 = cv.c2, ns = cv.ns;
    cs.E = capt_set(W, R);
    cs.E2 = cs.E & ~W.R63.me_pts2;
    cs.E3 = (ob.area_pts_at[p] | v.touch_nolib[0]) & cs.E2;
    const M E = cs.E;

    // 13.3 Flags against the nested candidates, last to first.
    constexpr int kGainPastOther = 1;      // p's gain reaches past a nested candidate's held points
    constexpr int kOtherGainPast = 2;      // a nested gain reaches past p's held points
    constexpr int kSameHold = 4;           // a nested candidate holds p's gain and no more
    constexpr int kOtherPreferred = 0x10;  // a nested candidate is preferred to p
    constexpr int kClosedArea = 0x20;      // the closed-area flag of 13.4
    // The tests below compare the masked bits for equality, so they ask for one exact combination.
    // (f & kNested) == kOtherGainPast is false as soon as another nested candidate has also set
    // kSameHold.
    constexpr int kNested = kGainPastOther | kOtherGainPast | kSameHold;
    constexpr int kPast = kGainPastOther | kOtherGainPast;
    int f = 0;
    // The scan stops at the first preferred candidate, so candidates earlier in the list then
    // contribute no flags. Reversing the direction would change which flags are set.
    for (int i = W.s.NC - 1; i >= 0 && !(f & kOtherPreferred); --i) {
        const int q = W.s.list[i];
        if (q == p) continue;
        if (has(ob.weak_nbr_moves | ob.free_empty, q)) continue;
        const cand_view<M> Q = W.view(q);
        if (!Q.tried) continue;
        // A candidate that lands in a lost ladder without capturing is no real alternative to p,
        // so it takes no part in the comparison.
        if (has(v.ladder_strings2, q) && Q.t->ncapt == 0) continue;
        const M Hq = W.pp.safe_gain[q];
        // Only gains that overlap and include one another are compared. With H = {a, b}, a gain
        // {a} or {a, b, c} qualifies, while {a, c} and {c} are passed over.
        if (!(Hq & H) || !(within(Hq, H) || within(H, Hq))) continue;
        // The gains select the pair, but the flags are set from the held points: q fails to hold
        // all of p's gain here, p fails to hold all of q's in the next branch, and what is left is
        // mutual cover.
        if (H & ~Q.Mp) {
            f |= kGainPastOther;
        } else if (Hq & ~Mp) {
            // Two attacker strings with two liberties next to p: no preference.
            const M two = P.A & W.S0 & W.two_libs();
            // With no such string the lookup gives null and the flag can still be set; only a
            // second string beside the first one skips the candidate.
            const b_gamt<M>* first = W.cur(low(two));
            if (first && (two & ~first->string)) continue;
            if (ob.layer_count_at[q] < 5) f |= kOtherGainPast;
        } else {
            f |= kSameHold;
            // p touches an empty corner point of its best eye. If it has no second-line neighbour
            // that is a shared liberty or its own stone, p earns one level point and the pairwise
            // preference is not asked.
            const bool corner_eye = (P.A & t.empty & W.CORNER & R.me_best[0].points) != 0;
            if (corner_eye && !(P.A & (R.shared_libs | t.string) & W.LINE2)) {
                ++w;
            } else if (q_preferred(W, P, cv, cs, Q)) {
                f |= kOtherPreferred;
            }
            // This can set the flag even where q_preferred kept p or the corner case skipped it:
            // of two moves that both join areas on shared liberties, the one in cnn[0] gives way
            // to the one outside it.
            if (has(ob.area_join_moves, p) && has(ob.area_join_moves, q) && has(v.shared_libs[0] & v.cnn[0], p) &&
                has(v.shared_libs[0] & ~v.cnn[0], q))
                f |= kOtherPreferred;
        }
    }

    // 13.4 Closed-area flag.
    if (!has(e.geo.class3_pts | e.geo.class2_pts, p)) {
        // The seeds reduce an area to its lowest point, so this names the closed areas whose
        // lowest point p newly holds without walking all areas.
        const M U = ob.closed_areas & W.s.area_seeds & Mp & ~ob.ob_result_cur;
        if (U && !e.x64.race.race_moves && within(R.enc_area & t.stones[0], v.enc_area[0] | bp | H) &&
            (v.open_area[0] & ~ob.closed_areas & ~ob.ob_result_cur)) {
            // Takes the first area in discovery order whose seed is in U. The flag then needs p to
            // gain no open point outside that one area, so a move that closes two areas does not
            // get it.
            int k = -1;
            for (int j = 0; j < ob.area_count && j < width<M>::W; ++j)
                if (W.s.area_set[j] & U) {
                    k = j;
                    break;
                }
            if (k >= 0 && !(Mp & v.open_area[0] & ~ob.ob_result_cur & ~W.s.area_set[k])) f |= kClosedArea;
        }
        // These alternatives add the same flag independently of the area test: a gain wholly in
        // atari with a ko beside the held strings, a lone gained stone whose string touches no
        // defender, or a gain short of liberties beside a further stone in atari.
        if (within(H, R.atari) && (R.kos_att & cs.IN)) {
            f |= kClosedArea;
        } else if (one(H) && !(cs.IN & W.S1)) {
            f |= kClosedArea;
        } else if (H & R.lib2) {
            const int y = low(R.shared_libs & cs.IN & ~R.kos_att & ~W.EDGE);
            if (y >= 0 && (e.geo.adj_mask[y] & t.stones[0] & R.atari & ~H)) f |= kClosedArea;
        }
    }
    // 13.5 Marked flag.
    bool m = has(e.geo.class3_pts | e.geo.class2_pts, p);
    // A mark counts here only off the shared liberties, and not when p stands next to one of its
    // cutting captures. Points of the two classes are marked regardless.
    if (!m && has(ob.att_marks, p) && !has(v.shared_libs[0], p) && (!(E & v.touch_nolib[0]) || !(E & P.A))) m = true;

    // 13.6 Level.
    int b = -1;
    // The reductions after the level choice apply only to levels chosen in the final block; the
    // fixed levels 0x200, 0x300 and 0x500 above it are left as they are.
    bool tail = false;  // the last four groups
    if (m && (f & kNested) == kOtherGainPast) b = 0x200;
    else if (m && (f & kNested) == kPast) b = 0x300;
    // An unmarked p that is beaten and has no weak_join_marks entry keeps b at -1 here, goes on to
    // the final block and pays 0x80 there instead of getting a fixed level.
    if (b < 0 && (f & kOtherPreferred)) {
        if (m && !(f & kOtherGainPast)) b = 0x300;
        else if (m) b = 0x200;
        else if (has(ob.weak_join_marks, p)) b = 0x300;
    }
    if (b < 0 && has(v.enc_cuts[0], p) && (t.string & v.small_areas)) b = 0x500;
    if (b < 0) {
        tail = true;
        // The order matters: a nested gain reaching past p is tested before the lost-ladder case,
        // and both flags together after it. What remains is either no such flag or only p's own
        // gain reaching further, which is open to the higher levels.
        if ((f & kPast) == kOtherGainPast) {
            b = 0x580;
        } else if (ns > 0 && c1 < 2 && !has(Mp & ~ob.ob_result_cur, p)) {
            b = 0x300;
        } else if ((f & kPast) == kPast) {
            b = 0x680;
        } else if (!(f & kClosedArea)) {
            // First-line stones are left out, so a ladder rescue confined to the edge does not
            // reach 0x780 through this set.
            const M HL = H & v.ladder_strings & ~W.EDGE;
            if (E & (e.problem.goal_mask | v.tgroup)) {
                b = 0x880;
            } else if (c2 >= 3) {
                b = 0x800;
            } else if (has(e.x64.race.race_moves & ~v.ladder_strings2, p) || (c2 == 2 && HL) ||
                       (c1 >= 5 && c2 > 0 && !(f & kOtherPreferred) && HL)) {
                b = 0x780;
            } else {
                // Counts strings, not stones: removing the whole string after its first stone
                // makes three held ladder stones in two strings give reps = 2 and level 0x730. A
                // point without a record is just dropped, so the loop ends in any case.
                int reps = 0;  // strings of the held ladder stones
                for (M r = H & v.ladder_strings; r;) {
                    const b_gamt<M>* a = W.cur(pop_low(r));
                    if (a) {
                        ++reps;
                        r &= ~a->string;
                    }
                }
                if (reps >= 2) {
                    b = 0x730;
                } else if (c1 < 5 && c2 == 0) {
                    if (has(ob.att_marks, p) && !has(v.single_shared[0], p)) {
                        b = 0x680;
                    } else if (t.ncapt > 0 || has(R.enc_links | R.enc_wall | R.enc_cuts | v.shared_libs[0], p) ||
                               t.nlib > 2) {
                        b = (H & v.ladder_strings) ? 0x700 : 0x680;
                    } else {
                        b = 0x680;
                    }
                } else {
                    b = 0x720;
                }
            }
        } else {
            // The closed-area group stays below the open group: 0x480 with no newly alive stone,
            // 0x4C0 with two or more while part of the gain is in atari, and 0x4A0 in between.
            b = c2 == 0 ? 0x480 : (c2 >= 2 && (H & v.atari)) ? 0x4C0 : 0x4A0;
        }
    }
    if (tail) {
        // Being beaten by a nested candidate costs a fixed step rather than a fixed level, so a
        // goal capture at 0x880 still lands at 0x800, above ordinary rescues.
        if (f & kOtherPreferred) b -= 0x80;
        if ((f & kSameHold) && b > 0x680 && c2 == 0 && has(v.kos_def, p) && !(P.D & ob.open_target & W.EMPTY))
            b = 0x680;
    }

    // 13.7 Additions.
    int lv = b + w;
    if (has(v.shared_libs[0] & ~v.cnn_cand[0], p) && (cv.V > 0 || (P.A & W.S1))) lv += 1;
    if (P.A & R.shared_libs & v.shared_libs[0] & ~R.cnn_cand) lv -= 8;
    // Four points per newly held point, so that moves within one base level are ordered by what
    // they hold. With b = 0x700, w = 1, c1 = 2 and c2 = 1, this line and the next give 0x701 + 8 +
    // 2 = 0x70B before the remaining terms.
    lv += 4 * c1;
    // The step is uneven: one newly alive stone adds 2, two add 8 and three add 12.
    if (c2 >= 2) lv += 4 * c2;
    else if (c2 == 1) lv += 2;
    if (W.R63.ob_pts3) {
        if (within(R.tgt_zone & W.R63.ob_pts3, t.captured)) lv += 4;
        else if (!(R.ob_pts & W.R63.ob_pts3)) lv += 2;
    }
    const ply_record<M>& cp = e.line.cur_ply;
    // Applies when at least one of the two replies is recorded, that is, not negative. The cap
    // comes in the middle of the additions, so the terms below can still lift the level above
    // 0x700.
    if (lv > 0x700 && has(cp.question_mask, p) && !(cp.reply_def < 0 && cp.reply_att < 0)) lv = 0x700;
    // Together the two steps give 24 points when the single liberty also touches a defender stone,
    // and 8 when it does not.
    if (has(W.s.single_libs, p)) {
        lv += 8;
        if (P.A & W.S1) lv += 16;
    }
    if (cv.V < 2 && !has(v.marked_libs[0], p)) lv -= 1;
    if (within(H, R.enc_wall)) lv += 1;
    if (has(W.LINE2, p) && (P.A & W.S0 & W.LINE2) && !(t.string & W.EDGE) && (P.A & R.shared_libs & ~v.shared_libs[0]))
        lv += 0x20;
    // Charges 4 for each eye point still exposed on a single shared liberty, but only if no own
    // neighbour is unheld or in atari and a diagonal touch stone has escaped atari.
    for (int x : points(R.me_best[0].points & Mp & v.single_shared[0] & (W.EDGE | v.shared_libs2[0]) & ~bp &
                        ~ob.pair_moves & ~R.eyes_att)) {
        if (e.geo.adj_mask[x] & t.stones[0] & (~Mp | R.atari)) continue;
        if (e.geo.ring2_mask[x] & v.touch[0] & ~R.atari) lv -= 4;
    }
    // Captured stones raise the level one by one and the move's layer count lowers it by the same
    // unit, so the two can cancel.
    lv += t.ncapt - ob.layer_count_at[p];
    if (has(e.geo.class3_pts | e.geo.class2_pts, p)) lv += 0x200;
    lv += cnt(((R.enc_wall & ~v.enc_wall[0]) | (R.group & ~v.marked[0])) & W.RM);
    lv -= 4 * cnt(R.bad_moves & Mp & W.RM);
    return lv;
}

// ---------------------------------------------------------------------------
// Open-target rules (step 14): p gains nothing or lies outside its own result.

// Race raise of a candidate in the big area: the stones it makes alive and the
// ladders among them.
template <class M>
int race_raise(const lv_work<M>& W, const cand_view<M>& P, const cand_values<M>& cv, int b) {
    // Returns the larger of the given level and one built from the newly alive stones, so it does
    // not lower b. The first branch is separate: it either sets 0x800 or hands b back, without
    // counting stones.
    const tsuobj<M>& e = W.e;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const b_gamt<M>& t = *P.t;
    const M two = P.A & W.S0 & W.two_libs();
    if (t.nlib >= 4 && has(W.R63.eyes_att, p) && two) {
        const b_gamt<M>* s = W.cur(low(two));
        if (s && within(two, s->string)) {
            if (!(s->adjacent & W.S1 & v.ladder_strings) && (s->ring2 & v.enc_wall[0])) b = 0x800;
        }
        return b;
    }
    // Stones alive after the move but not in the current position. p itself is left out, otherwise
    // a quiet stone that merely lives would count as a rescue.
    const M gain = e.x64.ob.alive_att[p] & ~e.x64.ob.alive_att[width<M>::current] & ~P.bp;
    if (((e.problem.goal_mask | W.T.string) & v.lib2) || has(e.x64.race.race_ko_moves, p) || !gain) return b;
    const M P0 = gain & ~W.pp.KOA;
    // Stones in atari beside a ko are not counted as rescued. If nothing else was gained, k is 0
    // and the raise comes to 0x80 at most.
    const int k = cnt(P0);
    // N gathers the strings the gained stones belong to after the move, AN and RN their direct and
    // diagonal neighbours, and LA the neighbours of the strings that are in atari now.
    M N = 0, AN = 0, RN = 0, LA = 0;
    for (int x : points(P0)) {
        if (!has(N, x)) {
            if (const b_gamt<M>* r = W.trial(P, x)) {
                N |= r->string;
                AN |= r->adjacent;
                RN |= r->ring2;
            }
        }
        // Runs even when x is already in N, because several current strings can merge into one
        // trial string, and each of them may have been in atari on its own.
        if (const b_gamt<M>* c = W.cur(x); c && c->nlib == 1) LA |= c->adjacent;
    }
    // Captured stones often separate rescued strings from others. The strings around those stones
    // are added too, so N also covers what the capture connects; cnn[0] points are left out of
    // that.
    M CA = 0;
    for (int x : points(AN & t.captured)) CA |= e.geo.adj_mask[x];
    CA &= ~v.cnn[0];
    // The set in the loop head is fixed before the loop starts while N grows inside it, hence the
    // second test of N in the body.
    for (int x : points(CA & t.stones[0] & ~N)) {
        if (has(N, x)) continue;
        if (const b_gamt<M>* r = W.trial(P, x)) {
            N |= r->string;
            AN |= r->adjacent;
            RN |= r->ring2;
        }
    }
    const M LS = N & v.ladder_strings;
    int b2;
    // No ladder stone is involved, or p sits in a lost ladder and either captures nothing or saves
    // too little: k must be at least 3 and above the string's own size. Such a move gets only 0x80
    // + k.
    if (!LS || (has(v.ladder_strings2, p) && (t.ncapt == 0 || k < 3 || k <= cv.ns))) {
        b2 = k + 0x80;
    } else {
        // Without this string its neighbour set is empty, which selects the branch for rescues
        // that do not meet it.
        const b_gamt<M>* mk = node_string(e, width<M>::kind4_index);
        const M mk_adj = mk ? mk->adjacent : M{0};
        int c;
        if (!(mk_adj & AN) || (AN & W.EMPTY & v.enc_area[0])) {
            c = 0x300;
            // A lone stone on the first line is rated apart: 0x580 on the edge and 0x480 in the
            // corner, instead of 0x300 for a larger group.
            if (one(N) && within(N, W.EDGE)) c = within(N, W.CORNER) ? 0x480 : 0x580;
        } else {
            const bool small = cnt(LS) < 3 &&
                               (!(N & v.atari) || cnt(LS) != 2 || (!(t.captured & AN) && !(v.enc_wall[0] & RN))) &&
                               (!(N & v.atari & ~P.R->atari) || !(v.lib3 & LA & mk_adj & W.S1 & v.touch_nolib[0]));
            c = small ? 0x200 : 0x800;
            c += 4 * cnt(N & v.atari);
        }
        // With c = 0x300, a capture that opens neighbouring points and k = 3 this gives 0x300 +
        // 0x20 + 3 = 0x323; a given level of 0x280 is raised to that, one of 0x380 stays.
        b2 = c + ((CA != 0) ? 0x20 : 0) + k;
    }
    return b > b2 ? b : b2;
}

// Levels for moves that hold nothing new or do not hold their own point. A point outside both the
// big area and the open target gets 0, which common_rules accepts as unrated even though c1 may be
// 0.
template <class M>
int open_target_level(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const int V = cv.V, ns = cv.ns;
    const bool in_big = has(W.s.big_area, p);
    // Only a real region index counts as a vital point. The value -1 is tested separately below,
    // since some levels depend on the area having none.
    const bool vital = W.s.vital_point >= 0 && W.s.vital_point < width<M>::region_max;
    if (!in_big && !has(ob.open_target, p)) return 0;
    const bool goal0 = e.line.cur_ply.goal_side == 0;
    const bool eyes63 = has(W.R63.eyes_att, p);
    int b;
    if (!in_big) {
        if (V >= 4) {
            b = within(P.A, ob.open_target) ? 0x380 : 0x300;
        } else if (goal0 && ns == 0 && !eyes63 && (v.touch_nolib[0] & R.ladder_strs)) {
            b = 0x290;
        } else if (W.s.vital_point == -1 && ns == 0 && has(v.shared_libs[0] & ~W.R63.eyes_att & ~v.cnn[0], p)) {
            b = has(v.kos_att, p) ? 0x80 : has(v.single_shared[0], p) ? 0x288 : 0x240;
        } else if (t.ncapt > 0 && (W.S0 & v.atari & ~R.atari)) {
            // The two counts rank moves within the level: capturing two stones and freeing three
            // from atari gives 0x280 + 2 + 3 = 0x285.
            b = 0x280 + t.ncapt + cnt(W.S0 & v.atari & ~R.atari);
        } else if (P.tried && t.nstone <= 2 && has(v.shared_libs[1], p) &&
                   (v.touch[1] & ob.alive_att[p] & P.D & ob.area_ext_at[p])) {
            b = 0x208;
        } else if (V == 3) {
            b = 0x180 + t.nlib;
        } else if (R.enc_pockets2 & ~W.R63.enc_pockets2) {
            const M sl = v.shared_libs[0] & ~v.single_shared[0];
            if (((P.A & R.enc_pockets2) && has(sl, p)) || ((P.D & R.enc_pockets2 & sl) && (R.enc_pockets2 & ~P.D)))
                b = 0x180;
            else b = (!has(v.cnn_cand[0], p) && (P.A & W.S1)) ? 0x2B0 : 0x2A0;
        } else {
            b = (has(v.outside_areas, p) && !(t.adjacent & W.R63.enc_pockets2)) ? 0x180 : 0x80;
            if (vital) {
                // A neighbour of the vital point gains 0x10 and a diagonal one 4, so closeness
                // orders moves that share the low base level.
                if (has(P.A, W.s.vital_point)) b += 0x10;
                if (has(P.D, W.s.vital_point)) b += 4;
            }
            if (ns == 0 && !eyes63) b += 0x10;
        }
        // Points outside the big area return here and do not get the race raise. With V = 2, c2 =
        // 1, ns = 0 and b = 0x80 the result is 0x80 + 2 + 4 = 0x86.
        return V + 4 * cv.c2 - ns + b;
    }

    // p in the big area.
    if (has(W.R63.enc_pockets2, p)) {
        b = 0x60;
    } else {
        const bool links = (P.D & v.enc_links[0] & ~v.ladder_strings2) && (t.adjacent & t.stones[1]) &&
                           (t.libs & v.single_shared[1] & ~v.ladder_strings2);
        const bool answer = e.line.cur_ply.reply_def > 0 && has(e.x64.question.question_masks[0] & W.EDGE, p) &&
                            (P.D & W.S0 & v.atari) && (P.A & W.S1 & W.two_libs());
        if (ns == 0 && P.tried && (links || answer)) {
            // This comes before the closing moves and the captures, so a linking move or an answer
            // on the first line keeps 0x600 even where a lower rule would fit as well.
            b = 0x600;
        } else if ((p == W.s.vital_point && ob.closing_moves == P.bp) ||
                   (ob.area_count == 1 && ob.closing_moves == P.bp && within(W.s.area_set[0], R.small_after))) {
            b = 0x380;
        } else if (goal0 && ns == 0 && !eyes63 && (R.ladder_strs & v.touch_nolib[0])) {
            b = 0x290;
        } else if (P.A & W.S1 & v.atari) {
            // Counts captured stones, not strings, whose string touches a stone in atari; two
            // stones of one such string already make a > 1 and give 0x380 plus the liberties.
            int a = 0;
            for (int x : points(t.captured)) {
                const b_gamt<M>* c = W.cur(x);
                if (c && (c->adjacent & v.atari)) ++a;
            }
            if (a > 1) b = 0x380 + t.nlib;
            else if (ns < 2 && (ns == 0 || a > 0)) b = 0x280 + t.nlib;
            else b = 0xA0 + t.nlib;
        } else if (P.tried && t.nstone <= 2 && has(v.shared_libs[1] & ~v.kos_def, p) &&
                   (v.touch[1] & ob.alive_att[p] & P.D & ob.area_ext_at[p])) {
            b = 0x208;
        } else {
            // -1 means undecided: two empty neighbours in the loose case set no level, so the
            // location rules below still get their turn.
            b = -1;
            if (V >= 2) {
                const bool loose = !(t.string & ob.alive_att[p] & ob.area_ext_at[p]) || has(v.tmask_open0, p);
                if (!loose) b = 0x200;
                else if (V > 2) b = 0x180 + t.nlib;
            }
            if (b < 0) {
                if (has(v.outside_areas, p)) {
                    b = 0x140;
                } else {
                    if (!has(W.T.adjacent, p)) {
                        if (!has(v.shared_libs[0], p) && !(cv.DL & v.touch_nolib[0]))
                            b = has(v.shared_libs[1] & ~v.ladder_strings2, p) ? 0x100 : 0x80;
                        else b = 0x100;
                    } else {
                        b = (ns > 0 || t.nlib < 2) ? 0xA0 : 0x100;
                    }
                    if (vital) {
                        if (has(P.A, W.s.vital_point)) b += 0x10;
                        if (has(P.D, W.s.vital_point)) b += 4;
                    } else if (W.s.vital_point == -1 && P.tried && t.nstone == 1 && has(W.EDGE, p) &&
                               !(P.A & W.S1 & W.two_libs()) && within(P.D, W.S0)) {
                        // A lone first-line stone whose diagonals are all attacker stones, with no
                        // vital point to fight for and no two-liberty defender beside it. The flag
                        // only removes it from cand_mask later; a level and a priority are still
                        // computed.
                        cv.drop = true;
                    }
                }
            }
        }
    }
    // The raise reads strings of the trial position, so it is limited to tried moves.
    if (P.tried) b = race_raise(W, P, cv, b);
    int lv = V + 4 * cv.c2 - ns + b;
    if (has(W.R63.eyes_att, p)) lv -= 8;
    return lv;
}

// ---------------------------------------------------------------------------
// Closed-area rules (step 15).
template <class M>
int closed_area_level(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const M Mp = P.Mp;
    const int V = cv.V, ns = cv.ns, c1 = cv.c1;
    // n_in counts areas held completely, n_cov those of them inside the enclosure and n_sh those
    // wrapped by several moves. n_out counts areas held in part, or not held but bordered by an
    // unmarked liberty of p's group.
    int n_in = 0, n_cov = 0, n_sh = 0, n_out = 0;
    for (int k = 0; k < ob.area_count && k < width<M>::W; ++k) {
        const M A = W.s.area_set[k];
        // An empty set lies within every set and would be counted as held.
        if (!A) continue;
        if (within(A, Mp)) {
            ++n_in;
            if (within(A, R.enc_area)) ++n_cov;
            if (A & W.pp.shared_areas) ++n_sh;
        } else if (A & Mp) {
            ++n_out;
        } else if (W.s.area_adj_at[k] & R.group_libs & t.empty & ~v.marked_libs[0]) {
            ++n_out;
        }
    }
    int b = -1;
    // Means that the ordinary rules below may rate p. A ladder-lost move qualifies too, if its
    // point is already held or on a defender shared liberty and it gives up nothing of the current
    // result.
    bool ns0 = ns == 0;
    // Marked moves get their level here and skip the area counts. With fewer than three liberties
    // they are also taken out of cand_mask.
    if (has(ob.att_marks, p)) {
        if (t.nlib < 3) {
            cv.drop = true;
            b = 0x180;
        } else {
            b = (t.string & R.enc_wall) ? 0x280 : c1 >= 2 ? 0x240 : 0x210;
        }
    } else if (ns >= 2 && (ob.open_target & v.cnn_cand[0] & t.adjacent & ~R.cnn_cand)) {
        b = 0x180;
    } else if (ns >= 1) {
        if (!has(ob.ob_result_cur | v.shared_libs[1], p)) b = has(R.atari, p) ? 0x180 : 0x190;
        else if (!within(ob.ob_result_cur, Mp)) b = 0x180;
        else ns0 = true;
    }
    if (b < 0 && ns0) {
        const bool small_v = V < 2 || (V == 2 && !has(W.EDGE, p));
        if (has(v.marked_libs[0], p) && small_v && within(P.A, W.EMPTY | v.marked[0])) {
            b = 0x200;
        } else if (has(ob.closing_moves, p) || has(e.x64.race.race_hit_moves & e.x64.race.race_win_moves, p)) {
            b = 0x600;
        } else if (n_in == 0) {
            b = within(Mp & t.stones[0], R.enc_area) ? 0x380 : 0x240;
        } else if (n_in == 1 && (ob.closing_moves & ~P.bp)) {
            // p closes one area, but another move is listed as closing, so p drops to 0x300 before
            // the shared and sole-cover rules can raise it.
            b = 0x300;
        } else if (n_in == n_sh) {
            b = n_out > 0 ? 0x3A0 : 0x380;
        } else if (n_in >= 3) {
            // Three or more closed areas give 0x580, and 0x620 if the move also keeps a ladder
            // stone of the open target alive.
            b = (ob.open_target & v.ladder_strings & ob.alive_att[p] & Mp) ? 0x620 : 0x580;
        } else if (t.kou != 0) {
            b = 0x340;
        } else if (n_cov == 0 && !(t.string & R.enc_wall)) {
            b = 0x3C0;
        } else if ((v.ladder_strings & Mp & ob.open_target & ob.alive_att[p]) ||
                   (t.ncapt > 0 && (Mp & v.atari & ob.alive_att[p]))) {
            b = 0x600;
        } else if (n_in == 2 || has(W.pp.cover_single | W.pp.wrap_single, p)) {
            b = 0x500;
        } else {
            b = ob.area_count == 2 ? 0x500 : 0x400;
        }
    }
    // The number of closed areas and of new wall stones break ties: two areas at 0x500 with one
    // new wall stone give 0x503.
    return b + n_in + cnt(R.enc_wall & t.stones[0] & ~v.enc_wall[0]);
}

// ---------------------------------------------------------------------------
// Open-area rules (step 16).
template <class M>
int open_area_level(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const M Mp = P.Mp;
    const int V = cv.V, ns = cv.ns, c1 = cv.c1, c2 = cv.c2;
    const bool edge = has(W.EDGE, p);
    const M OT = ob.open_target;
    // Attacker stones in tmask that are held and alive after the move but not held now. A marked
    // move with such stones and more than two new points gets 0x300 and stays in the candidate
    // mask.
    const M X6 = Mp & ob.alive_att[p] & v.tmask & t.stones[0] & ~ob.ob_result_cur;
    const bool unique = has(W.pp.unique_ob_moves, p);
    int b = -1;
    if (has(ob.att_marks, p)) {
        if (X6 && c1 > 2) {
            b = 0x300;
        } else if (t.nlib < 3) {
            cv.drop = true;
            b = 0x180;
        } else {
            b = (t.string & R.enc_wall) ? 0x280 : c1 >= 2 ? 0x240 : 0x210;
        }
    } else {
        // A first-match list: the loop tries rules 1 to 16 until one sets b. The default case sets
        // b on every path, so the loop ends with a level; a new rule must keep its number before
        // the default.
        int rule = 1;
        while (b < 0 && rule <= 16) {
            switch (rule) {
            case 1:
                if (edge && within(P.A, W.EMPTY) && (P.D & W.EMPTY) &&
                    (P.D & ob.alive_att[width<M>::current] & ob.ob_result_cur))
                    b = 0x280;
                break;
            case 2:
                if (ns >= 2 && (t.adjacent & OT & R.shared_libs & ~R.cnn_cand)) b = 0x180;
                break;
            case 3:
                if (ns >= 1 && !has(ob.ob_result_cur | v.shared_libs[1], p)) b = has(R.atari, p) ? 0x180 : 0x190;
                break;
            case 4:
                if (has(v.marked_libs[0], p) && (V < 2 || (V == 2 && !edge)) && within(P.A, W.EMPTY | v.marked[0]))
                    b = 0x200;
                break;
            case 5:
                if (!X6 && (P.A & OT & R.shared_libs & ~R.cnn_cand)) {
                    // The move ends next to a shared open liberty that is no connection candidate,
                    // with nothing newly alive. Enclosing all its held stones still earns 0x380; a
                    // lost ladder without suitable captures falls to 0x180.
                    if (ns == 0 || (R.me_pts2 & ~R.ob_pts3)) b = within(Mp & t.stones[0], R.enc_area) ? 0x380 : 0x240;
                    else b = 0x180;
                }
                break;
            case 6:
                if (ns == 0 && (t.string & W.EDGE & v.enc_links[0] & ~v.ladder_strings2) &&
                    (P.A & W.LINE2 & W.S1 & W.two_libs() & ~v.ladder_strings)) {
                    // Starts from the connecting level 0x520 and looks for the one case that
                    // lowers it to 0x200: the neighbouring open point still has a way out on the
                    // second line and its diagonals are all defender stones.
                    const int y = low(P.A & OT);
                    bool low_b = false;
                    if (y >= 0 && !has(W.pp.wrap_single, p) && e.line.cur_ply.goal_side != e.line.defender_to_move) {
                        const M yl2 = e.geo.adj_mask[y] & W.LINE2;
                        const bool open_l2 = (yl2 & t.empty) || (yl2 & t.stones[0] & R.atari);
                        low_b = open_l2 && within(e.geo.ring2_mask[y], t.stones[1]);
                    }
                    b = low_b ? 0x200 : 0x520;
                }
                break;
            case 7:
                if (W.pp.safe_gain[p]) b = 0x500;
                break;
            case 8:
                if ((R.enc_links & t.stones[0] & v.open_area[0]) && has(v.shared_libs[1] & R.enc_wall, p)) b = 0x520;
                break;
            case 9:
                if (c1 >= 3 && unique && t.nlib > 3) b = 0x510;
                break;
            case 10:
                // Read without the negation: the string has at least four stones, part of it off
                // the first line was short of liberties, none of it is after the move, and p is
                // not an eye point.
                if (!(t.nstone < 4 || !(t.string & v.lib2 & ~W.EDGE) || (R.lib2 & t.string) || has(W.R63.eyes_att, p)))
                    b = 0x500;
                break;
            case 11:
                if (unique && (R.enc_wall & t.string) && t.nlib >= 3) {
                    if (edge) {
                        // -1 also covers the case of no defender neighbour off the first line.
                        // Then no level is set and the later rules go on.
                        const int y = (P.A & t.stones[1] & ~W.EDGE) ? low(P.A & OT) : -1;
                        if (y >= 0) {
                            const M ny = e.geo.adj_mask[y];
                            const bool quiet = !(ny & t.stones[0] & R.atari) &&
                                               ((ny & t.stones[1]) || (e.geo.ring2_mask[y] & ~t.stones[1]));
                            b = quiet ? 0x430 : 0x400;
                        }
                    } else if (c1 <= 1) {
                        // Skips rule 12, which needs at least two new points anyway, and goes
                        // straight to the sole wrapping test; continue avoids the increment at the
                        // loop's end, which would skip 13 as well.
                        rule = 13;
                        continue;
                    }
                }
                break;
            case 12:
                if (c1 < 2) break;
                if (!edge && (t.adjacent & t.stones[1] & ~W.EDGE & R.ladder_strs)) {
                    b = 0x580;
                    break;
                }
                if (V >= 3 && unique &&
                    ((!(t.string & v.enc_wall[0]) && (t.string & R.enc_wall)) ||
                     ((t.ring2 & R.enc_wall) && t.nlib >= 5)))
                    b = 0x560;
                break;
            case 13:
                if (has(W.pp.wrap_single, p)) b = (P.D & v.marked[0]) ? 0x560 : 0x520;
                break;
            case 14:
                if (has(W.pp.cover_single & ~W.pp.wrap_moves, p) ||
                    (V >= 2 && !(t.string & W.EDGE) && (P.A & W.s.big_area & ~W.EDGE) && (t.string & v.lib2) &&
                     (t.string & ~R.lib2)))
                    b = 0x500;
                break;
            case 15:
                if (has(W.LINE2, p)) {
                    const int z = low(P.A & W.LINE2 & W.S1);
                    if (z >= 0 && (P.D & W.EDGE & t.empty & OT)) {
                        if ((e.geo.adj_mask[z] & OT & W.S0 & ~v.atari) && within(e.geo.ring2_mask[z] & W.EDGE, W.EMPTY))
                            b = 0x500;
                        else b = has(R.enc_wall, p) ? 0x420 : 0x400;
                    }
                }
                break;
            default:
                if (c2 >= 2) {
                    b = 0x480;
                } else if (c1 >= 2) {
                    if (has(v.enc_cuts[0], p)) {
                        b = 0x460;
                        // A first-line open neighbour that leads to open points both in the corner
                        // and on the second line leaves the defender two ways, which lowers 0x460
                        // to 0x300.
                        const int w = low(P.A & W.EDGE & OT);
                        if (w >= 0 && (e.geo.adj_mask[w] & OT & W.CORNER) && (e.geo.adj_mask[w] & OT & W.LINE2))
                            b = 0x300;
                    } else {
                        b = has(W.R63.eyes_att, p) ? 0x430 : 0x440;
                    }
                } else if (t.nstone > 1 && t.nlib < 3 && (t.ring2 & v.open_area[0])) {
                    b = 0x200;
                } else if ((t.string & R.enc_wall) || !(t.ring2 & OT)) {
                    b = has(R.enc_wall, p) ? 0x420 : 0x400;
                } else {
                    b = (t.string & R.lib2) ? 0x280 : 0x380;
                }
                break;
            }
            ++rule;
        }
    }
    // Marking: a move whose gain no other move covers keeps its level.
    int bm;
    // The levels chosen above end in a zero hex digit, so the low digit is free for the mark:
    // 0x500 becomes 0x4FF when other moves cover the same points and 0x501 when none does.
    if (!unique) {
        bm = b - 1;
    } else {
        const M Y = W.s.big_area & P.A & Mp;
        if (!Y) {
            bm = b | 1;
        } else {
            const int y = low(Y);
            const M ny = e.geo.adj_mask[y];
            // A defender stone beside the newly held open point sets the 2 bit instead of the 1
            // bit. With more than two liberties, 0x500 then becomes 0x503, and the follow-up cases
            // below can add 0x10.
            bm = (ny & t.stones[1]) ? (b | 2) : (b | 1);
            if (t.nlib > 2) bm += 1;
            if (edge && (ny & W.LINE2 & t.empty) &&
                (e.geo.ring2_mask[y] & t.stones[0] & ~ob.ob_result_cur & ~v.lib2 & ~t.string)) {
                bm += 0x10;
            } else if (W.pid(p) > 0x21 && (R.group & t.string) && (ny & t.empty & W.s.big_area)) {
                bm += 0x10;
                // Replaces the level built so far instead of adding to it, so the rule that
                // matched no longer matters apart from the additions in the return.
                if (cnt(ny & W.s.big_area) >= 2) bm = 0x6D0;
            }
        }
    }
    return bm + 4 * c1 + cnt(R.enc_wall & t.stones[0] & ~v.enc_wall[0]);
}

// ---------------------------------------------------------------------------
// Common rules (step 17): floors of quiet moves.

// Quiet-move level e with no new wall string.
template <class M>
int quiet_level(const lv_work<M>& W, const cand_view<M>& P, const cand_values<M>& cv, M W2) {
    // The first matching group returns, so the special liberties and captures near the walls take
    // precedence over the general groups at the end. W2 may still hold stones: common_rules
    // discounts a small, short-liberty wall string.
    const tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const M A = P.A, D = P.D, AD = A | D;
    const bool edge = has(W.EDGE, p);
    const M ADJ_A = W.s.ADJ_A;
    const M two = W.S0 & W.two_libs();

    if (has(W.s.single_libs & ~W.s.pair_nbrs, p)) return 0x560;
    if (has(v.single_shared[1] & v.marked_libs[0] & ~v.shared_libs[0], p) && (A & W.S1 & v.lib3) &&
        (D & ob.open_target & W.S0))
        return 0x550;
    const M C = t.captured;
    // Splits on whether the move takes a cutting stone next to the ADJ_A strings off the first
    // line. Without one, the tests here either return or fall through to the ladder group; with
    // one, the else part returns.
    if (!(C & ADJ_A & v.touch_nolib[0] & ~W.EDGE)) {
        if (has(v.single_shared[0] & W.R63.bad_moves & ~R.enc_wall, p) && (W.R63.bad_moves & t.adjacent)) return 0x540;
        if ((t.string & v.open_area[0] & W.S0) && t.nlib >= 3 && has(ob.pair_moves, p) && !edge && (A & W.S1))
            return 0x540;
        if (!edge && (t.string & R.enc_wall & ~v.enc_wall[0]) && (A & W.S0 & v.atari) && (A & two & v.open_area[0]))
            return 0x540;
        if (has(v.single_shared[0] & W.R63.bad_moves, p) && !edge && (A & two & ~v.enc_wall[0])) return 0x530;
        if (has(ob.lad_reach, p)) return 0x510;
    } else {
        int b;
        if (cv.V < 3 && within(C, W.R63.me_pts2) && !(A & t.empty & W.s.areas_adj)) {
            if ((A & t.empty) && (A & W.S1 & ~C)) b = 0x550;
            else b = (C & ob.layer_def_union) ? 0x480 : 0x400;
        } else {
            b = t.nlib == 1 ? 0x300 : 0x550;
        }
        // Each captured stone adds 2, so a capture at 0x550 taking two stones scores 0x554.
        return b + 2 * cnt(C);
    }
    if ((R.ladder_strs & ADJ_A) && (R.ladder_strs & v.touch_nolib[0] & ~W.EDGE)) {
        const M TN = R.ladder_strs & v.touch_nolib[0] & ~W.EDGE;
        int b = 0x300;
        // One laddered cutting stone diagonal to another that is neither laddered nor in atari is
        // enough for 0x500; otherwise the ladder settles the cut alone and stays at 0x300.
        for (int x : points(TN))
            if (e.geo.ring2_mask[x] & v.touch_nolib[0] & ~TN & ~(W.S1 & v.atari)) {
                b = 0x500;
                break;
            }
        return b + 2 * cnt(C) + cnt(W.S1 & R.ladder_strs & ~C) + ((R.group & t.string) ? 1 : 0);
    }
    if ((has(W.LINE2 & v.marked_libs[0], p) && (A & W.LINE2 & W.S1) && (A & W.EDGE & ~v.enc_wall[0])) ||
        (has(W.EDGE & ADJ_A & ob.pair_moves, p) && (A & W.LINE2 & W.EMPTY) && (D & W.S1)))
        return 0x480;
    if (W.pid(p) == 0x11 && has(v.shared_libs[0], p) && !(AD & W.S0 & W.EDGE)) return (AD & W.S1) ? 0x480 : 0x380;

    // A loose move leaves no held wall stone in the open area, has fewer than three liberties, or
    // captures nothing while standing on neither the wall nor a shared liberty. The two groups
    // below use separate scales.
    const bool loose = !(R.enc_wall & v.open_area[0] & t.stones[0]) || t.nlib < 3 ||
                       (t.ncapt == 0 && !has(R.enc_wall | v.shared_libs[0], p));
    if (loose) {
        if (cv.c2 >= 4) return 0x400 + cv.c2;
        if (W.ATARI_DIAG & R.enc_wall) return 0x400;
        if (has(v.enc_gaps[0] & v.shared_libs[1], p)) return 0x3F0;
        if (t.nlib >= 2 && (R.ladder_strs & ADJ_A)) return 0x380;
        if ((ob.layer_stones & t.string) && (t.adjacent & R.enc_pockets2 & ~W.R63.enc_pockets2)) return 0x340;
        if (has(v.single_shared[0] & ADJ_A & ~W.R63.eyes_att, p)) return 0x300;
        if (has(v.enc_links[0], p) && (t.string & v.enc_cuts[0])) return 0x280;
        // The rest of the group, by the new wall stones and the marked
        // liberties: two or more new wall stones 0x220, one 0x210; a marked
        // liberty 0x208; a point next to one 0x204; else 0x200.
        const int nw = cnt(W2);
        if (nw >= 2) return 0x220;
        if (nw == 1) return 0x210;
        if (has(v.marked_libs[0], p)) return 0x208;
        if (A & v.marked_libs[0]) return 0x204;
        return 0x200;
    }
    // From here the move has three or more liberties and a wall stone in the open area, so small
    // differences of position decide between 0x200 and 0x280.
    if (has(W.s.ladder_libs, p)) return 0x280;
    if (has(v.shared_libs[0] & R.enc_wall, p)) return has(v.shared_libs[1], p) ? 0x220 : 0x210;
    if (R.enc_wall & t.stones[0] & R.atari) return 0x220;
    if (cv.V >= 2 && has(R.group & ~v.tmask_fixed, p)) return 0x210;
    if (has(v.marked_libs[0], p)) return 0x208;
    if (has(v.kos_def, p)) return 0x202;
    if (t.nlib > 1) return 0x206;
    return 0x200;
}

// Only raises: each path compares with the current level before writing. Ranked moves at 0x600 or
// more are left alone, as are moves with a level but no new held point.
template <class M>
void common_rules(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const int ns = cv.ns;
    if (!P.tried || has(ob.free_empty | ob.weak_nbr_moves, p)) return;
    if (!(cv.v < 0x600 && (cv.v == 0 || cv.c1 > 0))) return;

    // New wall strings of the move.
    const M W2 = R.enc_wall & t.stones[0] & ~v.enc_wall[0] & ~e.line.cur_ply.question_mask2;
    // k becomes the number of distinct new wall strings, while sw is the number of their stones;
    // the first selects the branch and the second scales its level.
    int k = 0;
    const int sw = cnt(W2);
    const b_gamt<M>* lowest = nullptr;
    for (M m = W2; m;) {
        const b_gamt<M>* r = W.trial(P, pop_low(m));
        if (!lowest) lowest = r;
        // A wall stone without a trial record adds no string, but still counts in sw.
        if (!r) continue;
        ++k;
        m &= ~r->string;
    }
    // Fewer than three wall stones whose lowest string has under three liberties are too weak to
    // count, so one string is taken off. A single weak string thus leaves k = 0 and goes to
    // quiet_level.
    if (sw < 3 && lowest && lowest->nlib < 3 && k > 0) --k;

    const M leave_atari = W.S0 & v.atari & ~R.atari;
    const ply_record<M>& cp = e.line.cur_ply;
    // A ladder-lost move that is not in leaves_open is rated by its captures alone and ends here.
    // With ns = 3, one captured stone and nothing freed from atari the floor is 0x220 - 3 = 0x21D.
    if (ns > 0 && !has(v.leaves_open, p)) {
        int ev;
        if (t.ncapt == 0) ev = 0x100;
        else if (!leave_atari) ev = t.ncapt == 1 ? 0x220 : 0x300;
        else ev = has(v.kos_def, p) ? 0x500 : 0x600;
        if (ev - ns > cv.v) cv.v = ev - ns;
        return;
    }
    // The defender's recorded reply is a pass and p lies in the question mask: these floors stay
    // at 0x280 or below, and the wall and quiet rules do not run.
    if (cp.reply_def == width<M>::pass_index && has(cp.question_mask, p)) {
        if (ns > 0) {
            if (0x100 - ns > cv.v) cv.v = 0x100 - ns;
            return;
        }
        int ev;
        if (t.ncapt == 0 && t.nlib == 2 && (t.libs & ~R.cnn_cand)) ev = 0x180;
        else if (P.A & v.enc_wall[1]) ev = 0x180;
        else if (within(P.A, cp.question_mask)) ev = 0x220;
        else ev = 0x280;
        if (ev > cv.v) cv.v = ev;
        return;
    }
    int ev;
    // The order ranks the cases: a mark holds the floor at 0x180 even for a capture, and a move
    // with no contact to the enclosure stays at 0x80 or less before walls are looked at.
    if (has(ob.att_marks, p)) {
        ev = 0x180;
    } else if (!((P.bp | P.A | P.D) & v.enc_area[0])) {
        ev = ns > 0 ? 0x40 : 0x80;
    } else if ((t.ncapt > 0 && has(e.geo.class2_pts, p)) || p == W.s.diag_point) {
        ev = 0x600;
    } else if (k == 0) {
        ev = quiet_level(W, P, cv, W2);
    } else {
        // Two new wall stones and one newly marked group stone give 0x580 + 8 + 1 = 0x589, so a
        // real wall ranks above the quiet levels.
        ev = 0x580 + 4 * sw + cnt(R.group & t.stones[0] & ~v.marked[0]);
        if (has(W.LINE2, p) && (t.adjacent & W.EDGE & t.stones[1]) && !((P.A | P.D) & W.S0 & W.EDGE)) {
            ev += 1;
            if (W.pid(p) == 0x11) ev += 1;
        }
    }
    if (ev - ns > cv.v) cv.v = ev - ns;
}

// ---------------------------------------------------------------------------
// Final adjustments (step 18) and the store.
template <class M>
void final_adjust(lv_work<M>& W, const cand_view<M>& P, cand_values<M>& cv) {
    // lv refers to the running level, and the steps build on each other: the zone gain is added
    // after the race levels and before the zone floors are compared, so moving a step changes the
    // result.
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const int p = P.p;
    const M bp = P.bp;
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const int c1 = cv.c1, ns = cv.ns;
    int& lv = cv.v;
    // p lies in the area with a vital point but scores nothing there. A race then adds a single
    // point in place of the large raise.
    const bool vital0 = has(W.s.big_area, p) && W.s.vital_point >= 0 && W.s.vital_point < width<M>::region_max &&
                        W.s.vital_score[p] == 0;

    // 18.1 Races.
    const bool k1 = has(e.x64.race.race_hit_moves, p), k2 = has(e.x64.race.race_win_moves, p),
               k3 = has(e.x64.race.race_cut_moves, p);
    // Computed from the level on entry. With c1 = 2 and lv = 0x500, a cutting race move with
    // btl_value 5 gets 0x742 - 5 = 0x73D; without the cut it gets 0x782. A level already above c1
    // + 0x780 is kept.
    const int race_level = (lv < c1 + 0x740 && k3) ? c1 + 0x740 - R.btl_value : (lv > c1 + 0x780 ? lv : c1 + 0x780);
    // Used when p is not both a hit and a win. The full floor needs more than two liberties or a
    // wall string; an open-target move that touches no currently held point gets the flat 0x680.
    // Attacker ko points get neither.
    auto single_hit = [&] {
        if (lv < c1 + 0x680 && k1 && !has(v.kos_att, p) && (t.nlib > 2 || (R.enc_wall & t.string))) {
            lv = c1 + 0x680;
        } else if (lv < 0x680 && k1 && !has(v.kos_att, p) && has(ob.open_target, p) && !(P.A & ob.ob_result_cur)) {
            lv = vital0 ? lv + 1 : 0x680;
        }
    };
    // Only moves in both sets reach race_level. Outside the group and the open target they must
    // also bring an open-target stone off the first line to life, or they are treated as single
    // hits.
    if (!(k1 && k2)) {
        single_hit();
    } else if (!(R.group & t.string) && !has(ob.open_target, p)) {
        if (!(ob.alive_att[p] & ob.open_target & ~ob.alive_att[width<M>::current] & ~W.EDGE)) single_hit();
        else lv = race_level;
    } else {
        lv = vital0 ? lv + 1 : race_level;
    }
    // 18.2 A gap of the enclosure the defender cannot use.
    if (lv < 0x600 && has(v.enc_gaps[0] & v.tmask_open & ~W.s.cnn_cand_union, p) && P.tried &&
        within(P.D, W.S1 | R.atari))
        lv = 0x600;
    // 18.3 Zones.
    lv += W.s.zone_gain[p];
    // The floors depend on how exclusive the move is: the only move with a covering zone gets
    // 0x720, the only one after the preparation's pass 0x710, and shared ones 0x600, 0x500 or
    // 0x300.
    if (lv < 0x720 && has(W.pp.zone_moves2 | W.s.zone_moves, p)) {
        int l;
        if (W.s.zone_moves == bp) l = 0x720;
        else if (W.pp.zone_moves2 == bp) l = 0x710;
        else if (R.ob_mask & t.captured & W.EDGE) l = 0x600;
        else if (has(W.s.zone_moves, p) && cnt(R.enc_wall & ~v.enc_wall[0] & ~bp & W.RM) > 3) l = 0x500;
        else l = 0x300;
        if (l > lv) lv = l;
    }
    // 18.5 The move turns the kind-5 side's eye into a corner.
    if ((W.R63.me_best[0].points & v.enc_area[1] & ~W.R63.me_best[0].corners) && R.me_best[0].points &&
        within(v.enc_area[1] & R.me_best[0].points, R.me_best[0].corners))
        lv += 0x200;
    // 18.6 Edge run.
    if (has(W.s.edge_run, p)) {
        // High levels get a small step. Others jump by 0x300 but stop at 0x6FF: 0x300 becomes
        // 0x600 and 0x500 becomes 0x6FF. A ladder-lost string of one or two stones needs an
        // unshared open liberty for this.
        if (lv > 0x6FE) {
            lv += 0x10;
        } else if (ns == 0 || ((ns == 1 || ns == 2) && (ob.open_target & t.libs & ~R.shared_libs))) {
            lv += 0x300;
            if (lv > 0x6FF) lv = 0x6FF;
        }
    }
    // 18.7 Defender kos.
    if (has(v.kos_def, p)) {
        // The move makes an eye on an attacker ko point, so it is lifted to at least 0x210; a
        // level of 0x211 or more is unchanged.
        if (R.eyes_att & v.kos_att) {
            if (lv < 0x211) lv = 0x210;
        } else if (P.tried && cv.nD < 2 && within(W.S0 & v.atari, R.atari)) {
            // A ko move that takes fewer than two stones and leaves every atari as it was is held
            // down: to 1 when it gains nothing in the open target and threatens no neighbour, else
            // possibly to 0x201. This runs last, so it overrides the raises above.
            if (c1 == 0 && has(ob.open_target, p) && !(P.A & t.stones[1] & R.atari)) lv = 1;
            else if (lv > 0x201 && c1 < 2 && (P.A & P.Mp) && (v.kos_att & ~P.Mp)) lv = 0x201;
        }
    }
}

// Priority of one candidate.
template <class M>
void score(lv_work<M>& W, int p) {
    // Computes the values first, picks one level, then lets the common rules raise it and the
    // adjustments shift it. compare_level and the other level functions read cv, so the values
    // must be complete before the chain starts.
    tsuobj<M>& e = W.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = W.v;
    const cand_view<M> P = W.view(p);
    const candval_t<M>& R = *P.R;
    const b_gamt<M>& t = *P.t;
    const M bp = P.bp;
    const M Mp = P.Mp;
    cand_values<M> cv;

    // 11. Values of p.
    cv.V = W.pp.open_nbrs_at[p];
    M c1set = Mp & W.RM & ~W.S1 & ~ob.ob_result_cur & ~R.enc_link_pts;
    // A move without a covering zone gets no credit for points lying outside the zones of the
    // moves that have one.
    if (!has(W.s.zone_moves, p)) c1set &= ~W.s.zone_out;
    cv.c1 = cnt(c1set);
    cv.DL = (t.captured | R.ladder_strs) & W.S1;
    cv.nD = cnt(cv.DL);
    cv.H = W.pp.safe_gain[p];
    // p itself is removed, so a stone that only makes itself live does not count as a rescue.
    cv.c2 = cnt(cv.H & ~ob.alive_att[width<M>::current] & ~bp);
    // One ladder-lost stone in p's string makes the whole string count, and its size is then
    // subtracted from most levels as the cost of losing it.
    cv.ns = (t.string & v.ladder_strings2) ? t.nstone : 0;
    const int ns = cv.ns, c1 = cv.c1;

    // 12. Level.
    int lv;
    if (has(ob.weak_nbr_moves, p)) {
        if (has(v.marked_libs[0], p)) lv = 0x208;
        else if (!has(v.kos_att, p) || !(v.tmask_open0 & ~e.line.cur_ply.excluded)) lv = 0x30 - ns;
        else if (ns == 0) lv = 0x210;
        else lv = (ob.area_ref & t.adjacent) ? 0x30 - ns : 0x210;
    } else if (has(ob.free_empty, p)) {
        lv = 0x30 - ns;
    } else if (!P.tried) {
        // This must stand before the rules that read t and R, since an untried move has only empty
        // records; it gets a fixed middle level.
        lv = 0x80;
    } else if (R.ladder_strs & (e.problem.goal_mask | v.tgroup)) {
        lv = 0xB00 - ns;
    } else if (has(W.LINE2, p) &&
               ((has(e.geo.class3_pts, p) && (P.A & W.S1)) || (has(e.geo.class2_pts, p) && (P.A & W.S1 & W.EDGE)))) {
        lv = 0xB00;
    } else if (has(W.s.cap_back, p)) {
        lv = 0xB00 + c1;
    } else if (W.T.nlib == 2 && has(W.T.libs & R.enc_wall, p) && !(W.T.adjacent & R.atari) &&
               (W.R63.eyes_def & ob.open_target & W.T.libs)) {
        lv = 0xA00;
    } else if (cv.H && (ns == 0 || ns <= cv.nD) &&
               (c1 > 4 || ob.area_count > 2 || (ob.open_target & ~ob.closed_areas))) {
        // Requires a gain, and for a ladder-lost string at least as many captured or laddered
        // stones as its own size: with ns = 3, two such stones are not enough and the later rules
        // apply.
        lv = compare_level(W, P, cv);
    } else {
        // A race candidate needs the race string; without one the race rule
        // does not apply.
        const b_gamt<M>* rs = W.cur(e.x64.race.race_str);
        // The race string must still be a defender stone of this position, because its liberties
        // are read next.
        if (has(e.x64.race.race_moves, p) && rs && has(W.S1, e.x64.race.race_str)) {
            const M LR = rs->libs;
            int b;
            if (!(LR & v.shared_libs[1])) b = cv.V >= 3 ? 0x750 : 0x740;
            else if (!has(v.shared_libs[1], p)) b = 0x740;
            else b = has(ob.pair_moves, p) ? 0x754 : 0x744;
            // Moves a ladder-lost race move down a whole band: 0x754 becomes 0x654, and the small
            // bonuses below cannot bring it back to the others.
            if (has(v.ladder_strings2, p)) b -= 0x100;
            if (has(R.enc_wall, p)) b += 2;
            if (t.captured & v.touch_nolib[0]) b += 8;
            if (v.touch_nolib[0] & R.ladder_strs) b += 4;
            if (t.nlib == 1) b -= 1;
            lv = b;
        } else if (has(ob.area_join_moves, p) && (R.enc_pockets2 & ob.area_ext_at[p] & ~W.R63.enc_pockets2)) {
            lv = c1 + 0x680;
        } else if (!has(Mp, p) || c1 == 0) {
            // Here the move holds nothing new or not even its own point. Moves that pass this test
            // do both, and go to the closed-area or open-area rules by whether all of the open
            // target is closed.
            lv = open_target_level(W, P, cv);
        } else if (within(ob.open_target, ob.closed_areas)) {
            lv = closed_area_level(W, P, cv);
        } else {
            lv = open_area_level(W, P, cv);
        }
    }
    cv.v = lv;

    // 17. Common rules; 18. adjustments.
    common_rules(W, P, cv);
    final_adjust(W, P, cv);
    // Dropping affects only the candidate mask; the priority below is stored all the same, so both
    // results stay defined for the point.
    if (cv.drop) e.line.cur_ply.cand_mask &= ~bp;

    // 18.8 Store: never below 1; a corner point one less than its level.
    int pr;
    // An eye-pocket point whose neighbours include none of the pockets left after the move gets 1
    // or 2, whatever level was computed.
    if (has(W.R63.enc_pockets2, p) && !(P.A & R.enc_pockets2)) {
        pr = (has(v.shared_libs[0], p) && !has(W.CORNER, p)) ? 2 : 1;
    } else {
        // Off the corner the level is stored unchanged, in the corner one less: 0x500 is stored as
        // 0x500 or 0x4FF. A level of 2 in the corner gives 1, and 1 or less gives 1 everywhere.
        pr = cv.v <= 1 ? 1 : cv.v - 1 + (has(W.CORNER, p) ? 0 : 1);
    }
    e.line.cand_priority[W.d][p] = pr;
}

}  // namespace

// Fills the shared masks first and then scores the candidates in list order, which fixes the order
// in which step 13.1 adds its marks.
template <class M>
requires width<M>::is64 void gamval0_levels(tsuobj<M>& e, const gv0_sets<M>& s, const gv0_prep<M>& pp) {
    // Comes before any use of the current strings or of the depth, which becomes the row index of
    // cand_priority.
    if (!e.node.cur_strings || e.line.depth < 0 || e.line.depth >= width<M>::ply_rows) prnerr(e, kGv0NoNode);
    lv_work<M> W(e, s, pp);
    W.d = e.line.depth;
    W.S0 = e.stack.gamt_cur->stones[0];
    W.S1 = e.stack.gamt_cur->stones[1];
    W.EMPTY = e.node.vald.empty;
    W.RM = e.geo.region_mask;
    W.EDGE = e.geo.edge_pts;
    W.LINE2 = e.geo.line2_pts;
    W.CORNER = e.geo.corner_pts;
    // Runs before the scoring loop because quiet_level reads the set for any candidate.
    for (int i = 0; i < e.node.vald.side_count[0]; ++i) {
        const b_gamt<M>* a = node_string(e, e.node.side_lists[0][i]);
        if (a && a->nlib == 1 && a->nstone >= 2 && (a->ring2 & e.x64.ob.open_target)) W.ATARI_DIAG |= a->string;
    }
    // Clamped to the size of the list, so a bad count cannot read past it.
    const int n = s.NC < 0 ? 0 : s.NC > width<M>::W ? width<M>::W : s.NC;
    for (int i = 0; i < n; ++i) {
        const int p = s.list[i];
        // The index is used as a shift and as an array index, so entries outside the region's move
        // range are passed over without a priority.
        if (p < 0 || p >= width<M>::region_max) continue;
        score(W, p);
    }
}

// The definition lives in this source file, so other files can link only against the mask type
// instantiated here.
template void gamval0_levels<std::uint64_t>(tsuobj<std::uint64_t>&, const gv0_sets<std::uint64_t>&,
                                            const gv0_prep<std::uint64_t>&);

}  // namespace tsucore
