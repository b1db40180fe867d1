// Defender evaluation, phase 3 (cases 2, 3 and 8): the candidate mask is
// reshaped around the goal area and the rating's sets are prepared (ladder
// points on the first line, liberties of the goal's attacker strings, edge
// marks, pre-values of new walls, the answer to a capturing race, a loose
// attacker string to rescue against); then every listed point is rated.
#include "solver_staged/eval/defender.h"
#include "solver_staged/eval/defender_view.h"

namespace tsucr {

using defview::slot;
using defview::slot_t;
using defview::view;

namespace {

inline int ind(bool x) { return x ? 1 : 0; }

// Region index of a board point; 64 off the board or off the region.
inline int ri(const environment& e, int bp) { return bp >= 0 && bp < e.bpoints ? e.geo.region_index[bp] : kOutside; }

// The sets phase 3 prepares for its rating (legend: TA attacker stones of the
// goal and its short-liberty surroundings, GX/GX2 the extra points, GAL the
// liberties of the goal's attacker strings, GLS those strings that touch the
// defender without a liberty between, PP pressure points, BZ boundary zone,
// EP edge marks, LAJ neighbours of the linked edge marks, BP race point, PV
// pre-values, BIG pre-values that ended at -1, SEL the race answer, RP the
// rescue string).
struct p3work {
    // The view, the phase data and the candidate mask are all held by reference, so the first two
    // must outlive this object.
    const view& v;
    const gamval1data_t& d;
    // This is the ply's own mask, not a copy. Each preparation step edits it in place, so a later
    // step sees what earlier ones added or removed, and the edits remain after this object is
    // gone.
    mask& cand;
    mask TA = 0, GX = 0, GAL = 0, GLS = 0, PP = 0, BZ = 0, EP = 0, LAJ = 0, GX2 = 0, BIG = 0, SEL = 0;
    // Both are -1 when there is no such point or string. Test them before using them as an index.
    int BP = -1, RP = -1;
    // Indexed by point. Only listed points are computed; the rest stay 0.
    int PV[64] = {};

    p3work(const view& vv, const gamval1data_t& dd) : v(vv), d(dd), cand(vv.ply.cand_mask) {}

    // The union is taken before counting, so an attacker stone that is both captured at once and
    // part of a laddered string counts once.
    int K(int p) const { return cnt((v.T(p).captured | v.ce(p).ladder_strs) & v.A); }

    void ladder_edges();
    void goal_strings();
    void boundary();
    void edge_scan();
    void life_libs();
    void prevalues();
    // Returns true only if it leaves a non-empty SEL. On false the caller goes on to rescue().
    bool race_answer();
    void rescue();
    void rate();
    int rate_one(int p);
};

// 2. First-line ladder points.
void p3work::ladder_edges() {
    const vald_t& V = v.V;
    const geometry_t& g = v.g;
    const mask L2 = V.ladder_strings2;
    const mask C12 = g.class1_pts | g.class2_pts;
    mask EL = 0;
    // Points found here are collected in EL and join the mask only after the loop, while removals
    // from the mask act at once. An addition therefore can't influence the candidate tests of a
    // later edge point, but a removal can.
    for (int gp : points(g.edge_pts & g.class2_pts & ~V.marked)) {
        if ((v.g.adj(gp) | v.g.diag(gp)) & V.enc_wall & g.class3_pts) continue;
        if (has(v.E, gp) && (v.g.adj(gp) & V.marked)) continue;
        bool done = false;
        // Attacker stones count on the point itself and its orthogonal neighbours, whereas
        // defender stones below count on the diagonals too. The attacker case is tested first, so
        // a point with both kinds takes only that one.
        const mask Y = (v.g.adj(gp) | bit(gp)) & v.A & V.ladder_strings;
        const mask Y2 = (v.g.adj(gp) | v.g.diag(gp) | bit(gp)) & v.D & V.ladder_strings;
        if (Y) {
            const b_gamt& s = v.S(low(Y));
            if (has(g.class2_pts, low(Y)) || ((s.adjacent | s.ring2) & cand & ~v.D)) EL |= v.ce(s.repr).ladder_pts;
        } else if (Y2) {
            // Defender stones on class 2 points are preferred. Failing that, only stones lying in
            // the candidate mask can stand for the string, and with neither nothing happens here.
            const mask Z = (Y2 & g.class2_pts) ? (Y2 & g.class2_pts) : (Y2 & cand);
            if (Z) {
                const b_gamt& s = v.S(low(Z));
                // A laddered defender string earns its ladder hits if it touches a laddered
                // attacker string or has a stone beyond the two edge classes. Otherwise it has no
                // use at the edge: the edge points around it leave the mask, and done also blocks
                // the neighbour test at the end of this iteration.
                if ((s.adjacent & V.ladder_strings) || (s.string & ~C12)) {
                    EL |= v.ce(s.repr).ladder_hits & ~L2;
                } else {
                    cand &= ~(C12 & (s.adjacent | s.ring2));
                    done = true;
                }
            }
        } else if (v.g.diag(gp) & g.class1_pts) {
            // Only the lowest class 1 diagonal is examined, even if there are two.
            const int y = low(v.g.diag(gp) & g.class1_pts);
            if (has(V.quick_tested, y) &&
                (g.line2_pts & v.g.adj(y) & ((V.ladder_strings & v.ce(y).atari) | v.ce(y).cnn_cand)))
                EL |= bit(y);
        }
        if (done) continue;
        const mask Fc = g.class2_pts & v.g.adj(gp) & v.E;
        if (Fc & V.quick_tested) {
            const int z = low(Fc);
            const b_gamt& Tz = v.T(z);
            // The neighbour is added only when its own trial extends the group onto it and the
            // resulting stones meet no unmarked string from touch_nolib[1].
            if (has(d.rec[z].group_ext, z) && !(Tz.stones[0] & Tz.adjacent & V.touch_nolib[1] & ~V.marked))
                EL |= bit(z);
        }
    }
    // Added last, so a point that one edge point removed comes back if another one asked for it.
    cand |= EL;
}

// 3. Attacker strings in the goal area: their liberties, the link and kept liberties.
void p3work::goal_strings() {
    const vald_t& V = v.V;
    const eye_rec& r63 = d.rec[kCurrent];
    const mask L2 = V.ladder_strings2;
    GX = d.goal_extra;
    mask seen = 0;
    // Stones are taken from the highest index down, and seen holds every stone of the strings
    // already handled, so a string with many stones in the goal area is processed once.
    for (mask xs = v.A & d.goal_area; xs;) {
        const int x = high(xs);
        xs &= ~bit(x);
        if (has(seen, x)) continue;
        const b_gamt& s = v.S(x);
        if ((s.string & V.touch_nolib[1] & ~V.ladder_strings) && (v.A & s.ring2 & ~d.goal_area)) GLS |= s.string;
        seen |= s.string | bit(x);
        GAL |= s.libs;
        // A single stone or a string in atari only contributes its liberties. The pruning below
        // chooses among liberties, so it needs at least two of them.
        if (s.nstone < 2 || s.nlib < 2) continue;
        // Link liberties that only join the string across the goal.
        for (mask qs = s.libs; qs;) {
            const int q = high(qs);
            qs &= ~bit(q);
            // A liberty is a mere link when another liberty of the string lies beside it in the
            // goal area and an empty outside link point lies on another side. It is dropped only
            // if the trial at its lowest neighbouring liberty also lists it as a link point.
            if ((s.libs & v.g.adj(q) & d.goal_area) && (v.g.adj(q) & v.E & d.outside & r63.link_pts)) {
                const int lx = low(s.libs & v.g.adj(q));
                if (has(d.rec[lx].link_pts, q)) {
                    cand &= ~bit(q);
                    // It has to leave GX as well, because life_libs() later adds all of GX to the
                    // mask and would bring the point back.
                    GX &= ~bit(q);
                }
            }
        }
        // Kept liberties: those that keep the string's way out.
        mask R = 0;
        for (int q : points(s.libs & d.examined & ~(v.g.edge_pts | L2))) {
            // A liberty next to an outside attacker stone already connects the string to the
            // outside, so it is kept without counting open points.
            if (v.g.adj(q) & v.A & d.outside) {
                R |= bit(q);
                continue;
            }
            // Otherwise the way out is judged by new outside points, not counting the edge or
            // liberties the string already has. Two such points are enough. A single one suffices
            // only if it touches a second liberty of the string, giving two routes to it.
            const mask Fo = v.g.adj(q) & d.outside & v.E & ~(v.g.edge_pts | s.libs);
            if (cnt(Fo) >= 2 || (one(Fo) && (v.g.adj(low(Fo)) & s.libs & ~bit(q)))) R |= bit(q);
        }
        // If no liberty qualifies, all are left alone; pruning then would strip the string of
        // every liberty.
        if (R) {
            // Liberties that were not tested above, such as edge points, ladder points and
            // unexamined points, can't be in R, so they are dropped too once any other liberty is
            // kept.
            cand &= ~(s.libs & ~R);
            GX &= ~(s.libs & ~R);
        }
    }
    // 4. Pressure points.
    const mask N = v.adj_of((V.cnn_cand[0] | L2) & GAL);
    // Built after the loop because it needs the liberties of all goal strings, not just one. It
    // also takes the points next to those liberties that are ladder points or in cnn_cand[0].
    PP = v.E & (GAL | N) & (d.goal_adj | d.goal_area);
}

// 5. Boundary zone of the current and the trial enclosures.
void p3work::boundary() {
    mask B = d.rec[kCurrent].boundary;
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        // The eight points around a trial move are left out of its boundary, so the zone grows
        // only by changes farther from the stone itself.
        B |= d.rec[p].boundary & ~(v.g.adj(p) | v.g.diag(p));
    }
    // The zone is widened by one step. The edge scan skips everything inside it.
    BZ = B | v.adj_of(B);
}

// 6. Edge scan: first-line points that close or open the eye space.
void p3work::edge_scan() {
    const vald_t& V = v.V;
    const geometry_t& g = v.g;
    const environment& e = v.e;
    const eye_rec& r63 = d.rec[kCurrent];
    const mask W1E = r63.walls1 & v.E;
    const mask scan =
        g.edge_pts & ~(v.ply.excluded | V.cnn_cand[1] | g.corner_pts | V.ladder_strings2 | V.enc_reach | BZ);
    // The set to scan is fixed before the loop, but the points depend on each other. A point added
    // to the mask below can change how its lower neighbour is judged later, and it also clears
    // marks already placed next to it, so the high-to-low order affects the result.
    for (mask js = scan; js;) {
        const int j = high(js);
        js &= ~bit(j);
        if (v.g.adj(j) & v.D & g.edge_pts) continue;
        // 6.1 An open first-line neighbour of a candidate next to an attacker in atari.
        if (!has(cand, j) && (v.E & v.g.adj(j) & g.edge_pts & ~d.rec[j].walls4 & cand)) {
            if (v.A & v.ce(j).atari & ~V.ladder_strings & v.g.adj(j)) {
                cand |= bit(j);
                // The mark moves to this point: marks on its neighbours are withdrawn so that the
                // same gap isn't rewarded twice.
                EP = (EP | bit(j)) & ~v.g.adj(j);
            }
            // A point outside the mask that lies beside an open first-line candidate ends here,
            // whether or not it was added, and never reaches the geometry or line rules.
            continue;
        }
        // The geometry rule applies only to a point between the two sides, with one neighbour in
        // the free inside and one outside the goal.
        if ((v.g.adj(j) & d.inside_free) && (v.g.adj(j) & d.outside)) {
            // 6.3 Geometry rule: the inward point and the two sides along the edge.
            const int P = g.region_points[j];
            if (P < 0 || P >= e.bpoints) continue;
            // The value 4 means no direction found yet. The loop takes the first neighbour on the
            // board whose pid exceeds 16 as the inward one.
            int dir = 4;
            for (int k = 0; k < 4; ++k) {
                const int nb = e.nbr[P][k];
                // The value e.bpoints marks a neighbour off the board and has to be ruled out
                // before it indexes pid.
                if (nb != e.bpoints && nb >= 0 && e.pid[nb] > 16) {
                    dir = k;
                    break;
                }
            }
            const int I = e.nbr[P][dir == 4 ? 3 : dir];
            // These are the directions on either side of the inward one: dir 0 gives 3 and 1, dir
            // 1 gives 0 and 2. Adding 3 instead of subtracting 1 keeps the remainder from going
            // negative.
            const int dx0 = (dir + 3) % 4, dx1 = (dir + 1) % 4;
            const int X0 = e.nbr[P][dx0], X1 = e.nbr[P][dx1];
            // F becomes the side facing outside and Nn the side facing the goal. If X1 isn't
            // outside, X0 is taken as the outward side without a test of its own.
            const bool x1_out = has(d.outside, ri(e, X1));
            const int F = x1_out ? X1 : X0, Nn = x1_out ? X0 : X1;
            const int dF = x1_out ? dx1 : dx0, dN = x1_out ? dx0 : dx1;
            // If the inward point is off the board its neighbours can't be looked up, so both
            // diagonals get the off-board value, which ri() turns into kOutside.
            const bool I_on = I >= 0 && I < e.bpoints;
            const int DF = I_on ? e.nbr[I][dF] : e.bpoints, DN = I_on ? e.nbr[I][dN] : e.bpoints;
            const int iI = ri(e, I), iF = ri(e, F), iN = ri(e, Nn), iDF = ri(e, DF), iDN = ri(e, DN);
            if (has(v.D, iI)) {
                // Under a defender stone, an edge point that already has a link point beside it
                // needs no mark.
                if (v.g.adj(j) & r63.link_pts) continue;
                if (has(v.A, iF) || has(v.A, iN)) {
                    // With an attacker stone on either side the mark normally goes on the point
                    // itself. It moves to the goal-side diagonal when that diagonal and the
                    // goal-side neighbour are both empty points of the current walls1 set and the
                    // diagonal touches the attacker.
                    if (has(W1E, iN) && has(W1E, iDN) && (v.g.adj(iDN) & v.A)) EP |= bit(iDN);
                    else EP |= bit(j);
                } else if (has(v.A, iDF) && has(v.A, iDN)) {
                    // With attackers on both diagonals, the ladder points of the goal-side string
                    // are the better marks, provided they are free inside neighbours of this
                    // point. Otherwise the point itself is marked.
                    const mask Z = d.inside_free & v.g.adj(j) & v.ce_of(iDN).ladder_pts;
                    EP |= Z ? Z : bit(j);
                }
            } else if (has(v.D, iDF) && !has(v.D, iN)) {
                // With the defender on the outward diagonal instead, the mark needs one of three
                // things: an attacker on the outward side, a goal-side diagonal wall that this
                // move doesn't leave in atari, or a goal-side attacker that it puts in atari.
                if (has(v.A, iF) || (has(v.D, iDN) && !has(v.ce(j).atari, iDN)) ||
                    (has(v.A, iN) && has(v.ce(j).atari, iN)))
                    EP |= bit(j);
            }
        } else {
            // 6.4 Line rule: a weak second-line wall under attacker stones on both diagonals.
            const mask dj = v.g.diag(j);
            // An empty set of diagonals would pass the subset test, so it is excluded explicitly.
            if ((v.D & v.g.adj(j) & V.lib2 & g.line2_pts) && dj && within(dj, v.A & ~V.atari)) {
                const mask Z = d.goal_area & v.E & v.g.adj(j) & ~V.ladder_strings2;
                EP |= Z ? Z : bit(j);
            }
        }
    }
    // Computed after the scan, since marks can still be withdrawn while it runs.
    LAJ = v.adj_of(r63.link_pts & EP);
}

// 7. The life-point string's liberties when no candidate touches it.
void p3work::life_libs() {
    const mask LN = v.LP.adjacent;
    // GX is tested along with the mask because it hasn't been merged yet. If either one touches
    // the string, the fallback adds nothing.
    const mask Z = !(LN & cand) && !(LN & GX) ? (LN & v.V.tmask_open) : 0;
    GX2 = GX | Z;
    // From here on the extra points are ordinary candidates, so removals meant for them must
    // happen before this step.
    cand |= GX | Z;
}

// 9. Pre-values: moves that build new wall strings next to the goal.
void p3work::prevalues() {
    const vald_t& V = v.V;
    const eye_rec& r63 = d.rec[kCurrent];
    const mask L2 = V.ladder_strings2;
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        const b_gamt& T = v.T(p);
        const candval_t& C = v.ce(p);
        const int Kp = K(p);
        const mask b = bit(p);
        const mask CA = (T.captured | C.ladder_strs) & v.A;
        // New walls are strings in the trial's defender set that belong neither to the laddered
        // ones nor to the current set. The played point is taken out too, since no string stands
        // there yet.
        const mask NW = d.rec[p].def_strings & ~(d.ladder_def | r63.def_strings | b);
        PV[p] = 0;
        // A ladder point counts only if it takes at least as many stones as the string it builds.
        // A move leaving a string of 3 and taking 2 keeps a pre-value of 0.
        if (!NW || (has(L2, p) && Kp < T.nstone)) continue;
        mask seen = 0, U = 0;
        int n = 0, m = 0;
        const b_gamt* sstar = nullptr;
        int wstar = -1;
        for (int w : points(NW)) {
            const b_gamt& s = v.S(w);
            // The lookup returns a shared kNoString object for a point without a string, so it is
            // recognised by address. The seen mask then keeps a wall with several stones in NW
            // from counting more than once.
            if (&s == &defview::kNoString || has(seen, w)) continue;
            seen |= s.string | bit(w);
            U |= s.adjacent;
            // Here s is the wall as it stands now and tw the same wall after the move. A wall that
            // the move would leave with one liberty is not worth building and is passed over.
            const b_gamt& tw = v.Tat(p, w);
            if (!(s.adjacent & (d.goal_adj | d.goal_area | d.goal_diag))) continue;
            if (!(has(V.shared_libs[1] & s.libs, p) || (C.touch & tw.adjacent & cand))) continue;
            if (tw.nlib == 1) continue;
            if (s.nlib == 1) {
                if (v.ply.goal_side != 0 && has(V.kos_def & s.libs, p)) continue;
                const int x = low(s.libs);
                // For a wall now in atari, touching an attacker stone in atari, or having its last
                // liberty next to the goal area, is enough. Otherwise it needs an attacker
                // neighbour in the free inside, and it is still dropped when all such stones form
                // one string that has an off-edge shared liberty outside.
                if (!(s.adjacent & V.atari) && !(v.g.adj(x) & d.goal_area)) {
                    const mask G = v.A & s.adjacent & d.inside_free;
                    if (!G) continue;
                    const b_gamt& sy = v.S(low(G));
                    if ((sy.libs & V.shared_libs[0] & d.outside & ~v.g.edge_pts) && within(G, sy.string)) continue;
                }
            }
            const mask at = V.atari & s.adjacent;
            // A plain wall counts at once. Any other must touch exactly one attacker stone in
            // atari, whose liberties all lie on ladder, excluded or attacker ko points.
            const bool plain = T.ncapt != 0 || !at || !has(r63.walls4 | r63.walls3, p) ||
                               (has(r63.walls3 & ~r63.walls4, p) && (v.g.adj(p) & v.A) && (v.g.adj(p) & CA));
            if (!plain) {
                const int y = low(at);
                if (!(within(v.S(y).libs, L2 | v.ply.excluded | V.kos_att) && at == bit(y))) continue;
            }
            n += 1;
            m += s.nstone;
            // Overwritten for each counted wall, so it identifies the wall only when exactly one
            // was counted. The code below relies on that, since two or more return early.
            sstar = &s;
            wstar = w;
        }
        // Joining or making two walls gets a flat 1280 and skips the spoiling checks and the edge
        // deduction.
        if (n >= 2) {
            PV[p] = 1280;
            continue;
        }
        // The single-wall value is lost if no wall qualified, or if an attacker string newly put
        // in atari touches some other stone that the move also puts in atari.
        bool spoil = n == 0;
        for (int x : points(U & v.A & C.atari & ~V.atari))
            if (v.S(x).adjacent & ~b & C.atari) spoil = true;
        if (spoil || !sstar) continue;
        const b_gamt& s = *sstar;
        int c = 0;
        bool big = false;
        // This looks for laddered attacker strings at the wall that the move doesn't deal with.
        // One neither touching the move nor having a liberty among its eye points makes the wall
        // unreliable, unless the move itself captures beside it.
        for (int z : points(V.touch_nolib[1] & s.adjacent & V.ladder_strings & v.A)) {
            const mask zl = v.S(z).libs;
            if (!has(zl, p) && !(zl & C.eyes_def) && (seen & T.string) && !(v.g.adj(p) & v.A & CA)) big = true;
        }
        if (!big && (v.g.adj(p) & s.adjacent & V.touch_nolib[1] & V.ladder_strings & ~CA)) big = true;
        if (big) {
            // The -1 can still be lowered by the edge deduction, so BIG remembers the case
            // separately from the number.
            c = -1;
            BIG |= b;
        } else if (m <= 2 && d.rec[p].space_count2 <= r63.space_count2 && within(s.adjacent, r63.eye_core)) {
            c = 32;
        } else if ((T.string & s.string) && ((C.me_best[0].points | C.me_best[1].points) & v.A & v.g.adj(p))) {
            c = 768;
        } else if (C.eye_areas2 & T.captured & ~V.outside_eyes) {
            c = 768;
        } else if (s.adjacent & d.goal_area) {
            const b_gamt& t = v.Tat(p, wstar);
            // More than two liberties, or none in enc_area, gives 512. Otherwise a liberty in
            // open_area gives 256 if the move leaves an empty open point beside the enc_area
            // liberty and 512 if not, and having no open liberty gives just 1.
            if (t.nlib > 2 || !(t.libs & V.enc_area)) c = 512;
            else if (t.libs & V.open_area) c = (T.empty & v.g.adj(low(t.libs & V.enc_area)) & V.open_area) ? 256 : 512;
            else c = 1;
        }
        // An edge move that takes nothing and doesn't join the wall to the group loses 16 when the
        // wall has ladder hits off the edge: 32 becomes 16, and -1 becomes -17.
        if (Kp == 0 && v.on_edge(p) && (v.ce(wstar).ladder_hits & ~v.g.edge_pts) && !(d.rec[p].group_ext & s.string))
            c -= 16;
        PV[p] = c;
    }
}

// 10. Race answer: moves that answer the attacker's capturing-race point.
bool p3work::race_answer() {
    const vald_t& V = v.V;
    const mask L2 = V.ladder_strings2;
    const b_gamt& sBP = v.S(BP);
    // A race string that is already laddered leaves this empty, which makes the function give up
    // further down.
    const mask AP = !(sBP.string & V.ladder_strings) ? sBP.adjacent : 0;
    const b_gamt* Qs = nullptr;
    // A region has at most 64 points, so this start value is above any liberty count and the first
    // suitable string is accepted.
    int qlibs = 64;
    for (mask xs = v.D & sBP.adjacent; xs;) {
        const int x = high(xs);
        xs &= ~bit(x);
        const b_gamt& s = v.S(x);
        if (s.nlib < 2) continue;
        if ((s.string & V.ladder_strings) && !v.ce(s.repr).ladder_hits) continue;
        if (!(s.adjacent & V.enc_area) || !(s.adjacent & sBP.string & V.touch_nolib[1])) continue;
        // The wall with the fewest liberties is the one in danger. On a tie, a laddered one
        // replaces one that isn't.
        if (s.nlib < qlibs ||
            (s.nlib == qlibs && Qs && (s.string & V.ladder_strings) && !(Qs->string & V.ladder_strings))) {
            Qs = &s;
            qlibs = s.nlib;
        }
    }
    // Leaving here changes neither SEL nor the mask.
    if (!Qs || !AP) return false;
    const b_gamt& sQ = *Qs;
    const mask QT = V.quick_tested & ~(v.ply.excluded | L2);

    // 10.1 Answer zone.
    mask Z = (QT & AP) | v.adj_of(AP & v.E & ~QT);
    // The two loops depend on their order: the first brings in the neighbours of defender walls in
    // the zone, and the second adds the liberties of attacker strings in atari, including those
    // just brought in.
    for (int x : points(Z & v.D)) Z |= v.S(x).adjacent;
    for (int x : points(Z & v.A & V.atari)) Z |= v.S(x).libs;

    // 10.2 Ko answers, moves that only fill, moves that save a laddered wall.
    mask KS = 0, B = 0, O = 0;
    for (int k = 0; k < d.count; ++k) {
        const int ep = d.points[k];
        const b_gamt& Te = v.T(ep);
        const candval_t& Ce = v.ce(ep);
        // Attacker ko points that put no neighbour in atari are set aside. They are used further
        // down only if nothing else is left.
        if (has(V.kos_att, ep) && !(v.g.adj(ep) & Ce.atari)) KS |= bit(ep);
        // A move surrounded by defender stones, enc_area or edge points, and that neither captures
        // nor sits on the edge or a shared liberty, only fills space. It leaves the mask and,
        // because of the else, can't become a preferred answer.
        if (!has(d.capture_cands | v.g.edge_pts | V.shared_libs[1], ep) &&
            within(v.g.adj(ep), v.D | V.enc_area | v.g.edge_pts)) {
            cand &= ~bit(ep);
        } else if (d.rec[ep].def_strings & V.ladder_strings & AP) {
            // A rescued wall left with one liberty doesn't count if that liberty is an empty
            // shared point of the trial that wasn't in shared_libs[0].
            if (!(Te.nlib == 1 && (Ce.shared_libs & Te.libs & v.E & ~V.shared_libs[0]))) {
                B |= bit(ep);
                if ((Te.captured & V.touch[1]) || has(V.shared_libs[1], ep)) O |= bit(ep);
            }
        }
    }

    // 10.3 The preferred answers.
    Z |= O;
    // Saving moves are preferred if prevalues() didn't flag them, which is why that step runs
    // first. If all are flagged, they are used anyway.
    mask Y = (B & ~BIG) ? (B & ~BIG) : B;
    // Each narrowing is applied only when something survives it, so a non-empty Y never becomes
    // empty. Moves in O outrank those merely in the zone.
    if (Y & QT) {
        Y &= QT;
        if (Y & O) Y &= O;
        else if (Y & Z) Y &= Z;
    }
    const mask X = (Y & d.capture_cands) ? (Y & d.capture_cands) : Y;

    // 10.4 Liberties and ladder points of the attacker strings of the zone.
    mask N = 0, H = 0, strseen = 0;
    for (int x : points(Z & v.A)) {
        if (has(strseen, x)) continue;
        const b_gamt& s = v.S(x);
        strseen |= s.string | bit(x);
        if (s.nlib <= 2) {
            const mask lp = v.ce(s.repr).ladder_pts;
            // For a short string the best points are its ladder points touching the race string,
            // then its quick-tested ladder points, then all its quick-tested liberties. Strings
            // with three or more liberties go to H, a weaker fallback.
            N |= (lp & AP) ? (lp & AP) : (lp & QT) ? (lp & QT) : (QT & s.libs);
        } else {
            H |= QT & s.libs;
        }
    }
    N |= QT & (Z | AP);

    // 10.5 The answer set.
    if (X & AP) {
        // The preferred answers already reach the race string, so the search over other moves
        // isn't needed.
        SEL = X;
    } else {
        mask picked = 0, spare = 0;
        for (mask es = N & V.tried & ~KS; es;) {
            const int ep = high(es);
            es &= ~bit(ep);
            const b_gamt& Te = v.T(ep);
            if (K(ep) < Te.nstone && (N & L2)) continue;
            const bool in_libs = has(sQ.libs, ep);
            // On a liberty of the endangered wall, the move must gain liberties: a wall with 3
            // needs at least 4 afterwards. Elsewhere 4 are enough, and 3 are enough if the wall
            // has 3 or more or the move isn't next to its liberties. A move that falls short
            // elsewhere becomes a spare.
            const bool pick = (in_libs && Te.nlib > sQ.nlib) ||
                              (!in_libs && (Te.nlib > 3 || (v.g.adj(ep) & v.ce(ep).cnn_cand) ||
                                            (Te.nlib == 3 && (sQ.nlib >= 3 || !(v.g.adj(ep) & sQ.libs)))));
            if (pick) picked |= bit(ep);
            else if (!in_libs) spare |= bit(ep);
        }
        // Spares are used only when there is neither a preferred nor a picked move.
        SEL = (X | picked) ? (X | picked) : spare;
        if (!SEL) {
            // The last resort widens step by step: quick-tested points of N and H that are neither
            // ko points nor the wall's liberties, then the liberties too, then ko points. If that
            // set is empty, the zone itself is searched.
            const mask U = (N | H) & V.quick_tested;
            if (U & ~KS) SEL = (U & ~KS & ~sQ.libs) ? (U & ~KS & ~sQ.libs) : (U & ~KS);
            else SEL = U;
            if (!U) {
                const mask Vv = (H | Z | N) & V.quick_tested;
                SEL = (Vv & ~KS) ? (Vv & ~KS) : Vv;
            }
        }
    }
    // 10.6 The answers join the candidates.
    cand |= SEL;
    RP = -1;
    return SEL != 0;
}

// 11. Rescue string: a loose attacker string inside that the defender plays against.
void p3work::rescue() {
    const vald_t& V = v.V;
    RP = -1;
    // Without an attacker stone in the goal area outside a ladder there is no string to play
    // against.
    if (!(v.A & d.goal_area & ~V.ladder_strings)) return;
    const mask SP = V.kos_att | V.cnn_cand[0] | V.ladder_strings2 | (v.ply.excluded & v.E);
    // The flood runs over attacker stones off the enclosing wall and over the points in SP, so
    // strings connected through ko, ladder or excluded points end up in one part.
    mask ZS = SP | (v.A & ~V.enc_wall);
    mask FR = 0, FN = 0;
    int best = 0;
    while (ZS) {
        const flood_t f = getpab(v.e.geo, ZS, lowbit(ZS));
        // The part just found is removed, which ends the loop once all parts have been visited.
        // The largest one holding an attacker goal stone is kept, the first found on a tie.
        ZS &= ~f.set;
        const int n = cnt(f.set);
        if ((f.set & v.A & d.goal_area) && n > best) {
            best = n;
            FR = f.set;
            FN = f.adj;
        }
    }
    // A part below six points is too small to hold a string worth rescuing against.
    if (cnt(FR) < 6 || !(FR & V.shared_libs[0]) || within(FR | FN, d.goal_area | v.D)) return;
    // Set when a string of this part has ladder points outside SP, or has laddered attacker stones
    // nearby outside the part. One such string cancels the whole rescue, even if another was
    // already chosen.
    bool blocker = false;
    int touching = 0;
    v.strings_back(0, [&](const b_gamt& s, int r) {
        if (!(s.string & FR) || s.nlib < 3 || s.nstone < 2) return;
        if ((v.ce(r).ladder_pts & ~SP) || (s.ring2 & ~FR & v.A & V.ladder_strings)) {
            blocker = true;
            // This leaves the callback for one string only. Later strings may still set RP, so the
            // flag is checked again after the walk.
            return;
        }
        if (!(s.libs & ~SP)) return;
        const int t = cnt(v.D & s.adjacent);
        // Starting from 0 and comparing strictly means a string must touch at least one defender
        // stone, and the first one visited wins a tie.
        if (t > touching) {
            touching = t;
            RP = s.repr;
        }
    });
    if (blocker) {
        RP = -1;
        return;
    }
    if (RP >= 0) {
        const b_gamt& s = v.S(RP);
        // Every liberty outside SP must be closed in by the string, its neighbours or the
        // defender. One with any other neighbour gives the string a way out, and the choice is
        // dropped.
        for (int q : points(s.libs & ~SP))
            if (!within(v.g.adj(q), s.string | v.D | s.adjacent)) RP = -1;
    }
}

// The rating of every listed point.
void p3work::rate() {
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        // Stored for the current depth and only for listed points; other entries keep what they
        // held.
        v.e.line.cand_priority[v.depth][p] = rate_one(p);
    }
}

// Rates one move in three stages: it collects the move's sets and slot mode, picks a base value
// from the first matching case, then applies corrections in sequence. Three places return early
// and skip everything after them: the ko-only position, the single pressure point and the
// life-point ko. The result is at least 1.
int p3work::rate_one(int p) {
    const vald_t& V = v.V;
    const geometry_t& g = v.g;
    // The kNone and kCurrent records describe the position before the move. Below they are
    // subtracted from or compared with the move's own records to find what it changes.
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    const mask L2 = V.ladder_strings2;
    const mask edge = g.edge_pts;
    const b_gamt& T = v.T(p);
    const eye_rec& R = d.rec[p];
    const candval_t& C = v.ce(p);
    const mask b = bit(p);
    const mask adjp = v.g.adj(p), diap = v.g.diag(p);
    const bool in_cand = has(cand, p);
    const int E63 = r63.eye_count2;
    const int pid = v.pid(p);

    // 1. The move's sets.
    const int F = d.free_nbrs[p];
    const int Kp = K(p);
    const mask CA = (T.captured | C.ladder_strs) & v.A;
    const mask NW = R.def_strings & ~(b | r63.def_strings);
    // Enables the pre-value later on. Several base cases clear it, and PV is then not added.
    bool P = (NW & ~d.ladder_def) != 0;
    // The points where the move has an effect: the stone itself, what it captures, new walls and
    // some new cnn_cand points. It decides which areas the move is considered to work on.
    mask MZ = b | CA;
    if (NW & T.string) MZ |= in_cand ? NW : (NW & ~T.string);
    MZ |= C.cnn_cand & V.touch[1] & ~c63.cnn_cand;
    int NS = 0;
    for (int x : points(v.D & d.goal_area & C.me_pts)) {
        const b_gamt& t = v.Tat(p, x);
        if (t.nstone > 2 && (t.ring2 & R.tgroup)) NS += 1;
    }
    const slot_t s0 = slot(C, 0), s1 = slot(C, 1);
    const mask A0 = s0.area, A1 = s1.area, B0 = s0.second, B1 = s1.second, C1 = s1.third;
    const int val0 = s0.value;
    // Starts as the capture count. The 768 caps apply only while it is 0, so a case that clears it
    // exposes even a capturing move to them.
    int w = Kp;

    // 2. Area-table scan: the entry the move completes, the new walls it meets.
    int estar = -1, nw = 0;
    // If several entries match, the last one stays in estar, while nw counts every relevant entry
    // that a new wall meets.
    for (int en = 0; en < d.area_total; ++en) {
        const area_t& a = d.areas[en];
        const mask U = a.pts | a.adj | a.diag;
        if (!((MZ & U) || ((R.group_ext & ~r63.group_ext) & a.adj))) continue;
        if (a.pts & A0) {
            const mask pos = R.eye_count2 != 0                             ? a.eye_pos
                             : (R.space_count2 != 0 && (R.group_ext & B0)) ? a.space_pos
                                                                           : a.other_pos;
            if (has(pos, p)) estar = en;
        }
        if (NW & U) nw += 1;
    }

    // 3. Slot mode: which of the move's two areas it works on.
    const auto slot_bit = [&](const slot_t& s) -> int {
        const mask Ap = s.area | b;
        // A slot that together with the played point equals the current sure area is judged by the
        // open neighbours around it, not by what the move touches.
        if (Ap == d.cur_sure) {
            if (!(adjp & Ap)) return 0;
            if ((Ap & ~V.small_areas) && F >= 2) return 1;
            return (adjp & ~(s.area | T.stones[1])) ? 1 : 0;
        }
        if (MZ & (s.second | s.third | s.area)) {
            if (s.size != 1 || (CA & s.area)) return 1;
            // A one-point slot with no captured stone in it counts only for a value strictly
            // between 0 and 2048.
            return (s.value > 0 && s.value < 2048) ? 1 : 0;
        }
        return 0;
    };
    // The modes are bits: 1 is the first area only, 2 the second only, 3 both.
    int m = slot_bit(s0) | (slot_bit(s1) << 1);
    // A candidate that works on neither area is treated as working on the first.
    if (m == 0) m = in_cand ? 1 : 0;

    // 4. Ko-only position: only kos and ladder points are left.
    if (!has(V.enc_area, p) && ((V.kos_att | V.kos_def) & V.open_area) &&
        within(v.E, L2 | v.ply.excluded | V.kos_att | V.kos_def)) {
        // The returns in this block skip every correction, so the values stand as written.
        if (has(V.kos_att, p)) return 528;
        if (T.nlib == 1 && T.nstone >= 2 && (C.shared_libs & T.libs)) return 384;
        if ((T.nlib >= 2 && F != 0) || !(T.adjacent & V.enc_area)) {
            // With 2 free neighbours and pid 18 the result is 595. At or below pid 17, pid 5 gives
            // 577, pid 16 gives 592 and pid 17 gives 593.
            if (pid > 17) return F + 593;
            return 576 + (pid >= 16 ? 16 : 0) + (pid % 16 != 0 ? 1 : 0);
        }
        return 384;
    }

    // 5./6. Base value and where the adjustments start (1: all; 2: from the
    // edge cap; 3: from the lone first-line stone).
    int vv = 0, start = 1;
    const auto W = [&](int val) {
        vv = val;
        // A base of up to 768 can skip both caps without loss, because they only act from 769 up.
        // A higher one, such as 1472, skips the wall cap but still meets the edge cap.
        start = val <= 768 ? 3 : 2;
    };
    const auto all = [&](int val) {
        vv = val;
        start = 1;
    };
    // The first matching case decides, so the order of this chain is a ranking; moving a case
    // changes the values of points that satisfy several.
    if (in_cand) {
        if (has(d.goal_marks, p)) {
            // The better the first slot's value already is, the less this adds: a slot value of
            // 300 gives 2004.
            all(2304 - val0);
        } else if (!(v.LP.adjacent & d.goal_area) && (v.LP.adjacent & V.touch_nolib[1] & C.ladder_strs)) {
            all(1536);
        } else if (T.nlib == 1 && T.ncapt == 2 && !P) {
            W(352);
        } else if (has(L2, p) && Kp < T.nstone) {
            // A ladder point taking fewer stones than the string it builds starts low: 384 in
            // general, 256 with three or more stones, 288 for two stones with no capture off
            // shared_libs[0]. Clearing P below keeps the pre-value from lifting it again.
            int val = 384;
            if (T.nstone >= 3) {
                val = 256;
            } else if (Kp == 0 && T.nstone == 2 && !has(V.shared_libs[0], p)) {
                val = 288;
                w = 0;
            }
            P = false;
            W(val);
        } else if (E63 != 0 && R.eye_count2 == 0 && within(adjp, c63.me_best[0].points | v.D)) {
            W(384);
        } else if (T.ncapt == 0 && v.on_edge(p) && !has(SEL, p) &&
                   (adjp & g.line2_pts & V.enc_area & v.E & ~C.cnn_cand) && (diap & V.enc_area & v.E)) {
            W(512);
        } else if (has(r63.walls4, p)) {
            // C6: a point walled on all four sides.
            const mask Y = V.atari & diap & v.A & V.ladder_strings;
            mask Z = 0;
            // Gathers the ladder points of laddered attacker strings in atari on the diagonals. If
            // one of those trials makes this point a defender eye, filling it here is worth only
            // 384.
            for (int y : points(Y)) Z |= v.ce_of(y).ladder_pts;
            bool own_eye = false;
            // The kNone bit is masked out because its record is the baseline, not a trial move.
            for (int x : points(Z & ~bit(kNone)))
                if (has(v.ce(x).eyes_def, p)) own_eye = true;
            if (has(c63.eyes_def, p) || has(c63.kos_def & ~V.shared_libs2[1], p)) {
                W(384);
            } else if (!Y || !Z) {
                all(1024);
            } else if (own_eye) {
                vv = 384;
                start = 3;
            } else {
                all(1024);
            }
        } else {
            // C7: the rest, by the move's slots, its open sides and its walls.
            if (m == 0) {
                W(has(GX2 | EP, p) ? 576 : 512);
            } else if (m == 1 && E63 != 0 && has(V.cnn_cand[1] & c63.me_best[0].points & V.small_areas, p)) {
                W(576);
            } else if (Kp == 0 && v.on_edge(p) &&
                       (g.line2_pts & adjp & T.stones[0] & R.closed_pts & ~V.ladder_strings)) {
                w = 0;
                W(528);
            } else if (!P && !(adjp & V.open_area) && (adjp & V.enc_wall & V.lib2)) {
                W(576);
            } else if (NS != 0) {
                // Each counted string lowers the value by 1, so two give 638.
                all(640 - NS);
            } else if (!P && F <= 1 && !has(d.open_zone_adj, p) && (adjp & ~L2 & d.open_zone_adj)) {
                W(640);
            } else if (!P && !has(PP, p) && (F <= 1 || (F == 2 && !(adjp & d.outside))) && (adjp & PP) &&
                       !(adjp & (v.A | (v.E & d.goal_area & ~PP)))) {
                W(640);
            } else if (has(d.outside, p) && within(adjp, v.E) && !(adjp & V.shared_libs[0])) {
                if (F <= 2) W(576);
                else if (F == 3) W(768);
                else all(896);
            } else if (RP >= 0 && has(v.S(RP).libs & ~L2, p)) {
                all(1536);
            } else if (d.sure_area_count >= 3) {
                // Area value: the move completes a sure area of the table.
                int t = 640;
                // The ladder runs from 1536 for a new eye at a walled point, through 1152, 1088
                // and 1024, down to 640 when no completed entry applies.
                if (estar >= 0 && has(d.areas[estar].eye_pos, p)) {
                    if (!has(C.cnn_cand, p) && ((R.eye_areas & ~r63.eye_areas) & r63.walls4)) t = 1536;
                    else if (has(d.areas[estar].eye_pos, kNone)) t = 1024;
                    else if (has(r63.link_pts, p) && (adjp & ~A0 & (r63.link_pts | r63.diag_pts))) t = 1088;
                    else t = 1152;
                }
                // None of the possible values of t has this bit set, so the OR always adds 256:
                // 640 becomes 896 and 1024 becomes 1280.
                if (R.space_count2 >= 2 && (A0 & C1)) t |= 256;
                int val = nw != 0 ? t + 32 : t;
                // Only the low 8 bits of the slot value are subtracted. With t at 1280, a new wall
                // met and a slot value of 300, the result is 1280 + 32 - 44 = 1268.
                if (estar >= 0) val -= val0 & 255;
                all(val);
            } else if (has(V.outside_eyes, p)) {
                W(256);
            } else if (Kp > 2 && !has(L2, p) &&
                       (P || (CA & V.touch_nolib[1]) || has(d.inside_free & ~c63.eyes_def, p))) {
                // A large capture, of more than two stones, needs a further reason to count: a new
                // wall, a captured string in touch_nolib[1], or a point inside that isn't already
                // an eye.
                W(1472);
            } else if (R.space_count2 > 1 && (R.group_ext & B0) && (R.group_ext & B1)) {
                all(1024);
            } else if (R.eye_count2 != 0 && d.case_code < 7) {
                const bool inner = E63 != 0 && has(r63.eye_core & ~r63.split_pts, p) && F <= 2 && pid != 17 &&
                                   within(adjp, r63.eye_core | v.D);
                all(inner ? 896 : 1024);
            } else if ((d.case_code >= 7 || R.space_count2 == 0 || !(R.group_ext & B0)) &&
                       (R.area_count < 2 || (B1 & B0 & ~T.stones[1])) &&
                       (!((NW & ~d.ladder_def) & cand) || has(L2, p))) {
                if (R.area_count == 0) W(512);
                else if (F >= 3 || (P && T.ncapt != 0) || (E63 == 0 && R.eye_count2 != 0)) all(1024);
                else if (F == 0) W(640);
                else if (adjp & d.outside) all((F == 2 && (T.nlib > 2 || (adjp & V.lib2))) ? 1024 : 896);
                else W(F == 2 ? 768 : 640);
            } else {
                all(1024);
            }
        }
    } else {
        // 6. Points outside the candidate mask.
        if ((T.captured & V.open_area) && !has(V.kos_att | L2, p)) {
            // A capture in open_area outranks every distance-based value outside the mask only by
            // starting at 513 or more; two captured stones give 515.
            vv = T.ncapt + 513;
        } else {
            // Other points outside the mask are ranked by closeness, which counts half near the
            // edge. A closeness of 40 gives 68 on the edge classes, 84 in the edge block and 136
            // elsewhere. The first two also lose their pre-value.
            const int c = d.closeness[p];
            if (has(g.class1_pts | g.class2_pts, p)) {
                vv = c / 2 + 48;
                P = false;
                w = 0;
            } else if (has(d.edge_block, p)) {
                vv = c / 2 + 64;
                P = false;
                w = 0;
            } else {
                vv = c + 96;
            }
        }
        start = 1;
    }
    // The corrections build on each other, so their order matters. The caps come first, and later
    // additions can lift a capped value above 768 again.
    int val = vv;

    // 7.1 Wall cap.
    if (start <= 1 && w == 0 && val >= 769 && (adjp & V.enc_wall & ~V.lib2) &&
        (adjp & C.shared_libs & ~(C.cnn_cand | V.shared_libs[1])))
        val = 768;
    // 7.2 Edge cap.
    if (start <= 2 && w == 0 && val >= 769 && !has(V.shared_libs[0] | V.shared_libs[1], p) && (adjp & v.D & edge))
        val = 768;
    // 7.3 A lone first-line stone under its own corner.
    if (T.ncapt == 0 && T.nstone == 1 && v.on_edge(p) && within((C.cnn_cand | C.me_pts2) & adjp, edge) &&
        within(adjp & g.corner_pts, v.D)) {
        // The deduction needs exactly one defender stone nearby, standing alone. More than two
        // liberties prevent it, unless an outside second-line neighbour remains.
        const mask Dy = v.D & T.ring2;
        if (one(Dy) && v.S(low(Dy)).nstone == 1 && !(T.nlib > 2 && !(adjp & g.line2_pts & d.outside))) val -= 64;
    }
    // 7.4 Single pressure point: the move answers it and nothing more counts.
    {
        const mask pp = adjp & PP;
        // Returning here leaves out every later bonus, including the pre-value and the race
        // answer. A base of 640 ends as 639.
        if (one(pp) && has(V.shared_libs[1] & ~L2, low(pp)) && !(adjp & v.A & ~V.enc_wall) && !has(V.shared_libs[1], p))
            return val - 1 < 1 ? 1 : val - 1;
    }
    // 7.5 Contact shape.
    if (F >= 3 && (T.nstone >= 2 || (adjp & C.touch))) {
        if (has(g.line2_pts, p)) {
            const mask G = adjp & d.goal_area & ~(edge | v.D);
            int a = 0, j1 = 0, j2 = 0;
            for (int gq : points(G)) {
                // Here a counts touched goal neighbours that aren't open to the attacker, j1
                // counts second-line contacts or roomy goal neighbours, and j2 those roomy
                // neighbours that an attacker stone already reaches along the second line.
                if (has(C.touch, gq) && (!has(v.E, gq) || !(v.g.adj(gq) & v.A))) a += 1;
                if (has(v.A & V.open_area & g.line2_pts, gq)) {
                    if (adjp & v.D & g.line2_pts) j1 += 1;
                } else if (d.free_nbrs[gq] >= 3 && has(g.line2_pts, gq)) {
                    j1 += 1;
                    if (!has(L2, gq) && (v.A & v.g.adj(gq) & g.line2_pts)) j2 += 1;
                }
            }
            // The bonus takes uncontested contact beside an attacker stone, or two closed goal
            // neighbours. A contested neighbour with no attacker stone touching the move costs 32
            // instead.
            if ((j1 > 0 && j2 == 0 && (v.A & adjp & g.line2_pts)) || a >= 2) val += 48;
            else if (j2 > 0 && !(adjp & v.A)) val -= 32;
        }
        // The three cases exclude each other: sitting next to a usable shared liberty costs 1 and
        // rules out the corner and open-shape bonuses.
        if (adjp & V.shared_libs[0] & ~(L2 | v.ply.excluded)) {
            val -= 1;
        } else if ((adjp & g.corner_pts & d.goal_area) && !(adjp & v.D) && (adjp & g.line2_pts & C.shared_libs)) {
            val += (diap & ~T.empty) ? 16 : 48;
        } else if ((T.nstone == 1 && T.nlib >= 4) || cnt(adjp & (R.walls4 | R.walls3 | R.walls_opp)) >= 3) {
            val += 32;
        }
        if (has(R.tgroup, p)) val += 1;
        if (T.nstone >= 2 && (R.def_strings & diap & ~T.string)) val += 4;
    }
    // 7.6 Corner contact.
    if (F >= 2 && T.nstone == 1 && (adjp & g.corner_pts) && (adjp & g.line2_pts & C.shared_libs) &&
        !(adjp & C.touch & edge) && (diap & d.goal_area & edge & ~GAL))
        val += 32;
    // 7.7 Open contact off the edge.
    if (!has(L2 | edge, p) && !(adjp & (v.D | V.enc_area))) {
        const mask low2 = edge | g.line2_pts;
        if (has(g.line2_pts, p) && (C.shared_libs & adjp & ~low2) && (diap & V.shared_libs[1] & ~low2)) val += 128;
        else if (!(adjp & d.outside & v.A) && (C.touch & adjp & (V.open_area | v.E) & ~V.touch[1])) val += 16;
    }
    // 7.8 Slot mode.
    if (m == 1 && ((B0 | A0) & R.second_libs)) val -= 4;
    if (m == 2 && ((B1 | A1) & R.second_libs)) val -= 4;
    // A move that serves both areas earns 256, except on an attacker ko point, where the gain
    // isn't final.
    if (m == 3 && R.space_count2 > 1 && !has(V.kos_att, p)) val += 256;
    // 7.9 Edge marks.
    if (val >= 512) {
        if (has(EP, p)) {
            const mask Z = adjp & d.inside_free;
            // The larger bonus goes to an edge move touching an attacker stone of the inside, or
            // to a mark beside an inside ladder point.
            val += ((v.on_edge(p) && (Z & v.A)) || (Z & L2)) ? 256 : 64;
        } else if (adjp & LAJ & edge & v.E & R.boundary & ~r63.boundary) {
            val += 64;
        }
    }
    // 7.10 An inner single stone on the second line.
    if (T.nstone == 1 && T.nlib > 2 && has(g.line2_pts, p) && !(diap & v.D & V.atari) &&
        within((adjp | diap) & d.outside, edge) && (C.touch & adjp & ~edge) &&
        (has(GAL, p) || !((C.shared_libs & ~C.cnn_cand) & GAL & adjp))) {
        bool touched = false;
        // The bonus is withheld if a goal liberty next to the move borders an attacker string of
        // touch_nolib[1].
        for (int y : points(v.adj_of(adjp & GAL) & v.A))
            if (v.S(y).string & V.touch_nolib[1]) touched = true;
        if (!touched) val += pid == 17 ? 1280 : 1088;
    }
    // 7.11 Pre-value.
    if (P) val += PV[p];
    // 7.12 Captured strings.
    {
        // When the defender already has an eye and the move doesn't serve both areas, stones
        // inside the current best area are left out, as taking them adds little.
        const mask H = CA & ~((m != 3 && E63 != 0) ? c63.me_best[0].points : 0);
        if ((adjp & d.goal_area) && (V.touch_nolib[1] & cand & d.outside & H)) val += 128;
        int nD = 0, nH = 0, nE = 0;
        if (H & ~d.outside) {
            for (mask xs = V.side_reps[0] & CA & ~d.outside; xs;) {
                const int x = high(xs);
                xs &= ~bit(x);
                const b_gamt& s = v.S(x);
                if (!((s.string & d.goal_area) || (s.ring2 & d.goal_area & (R.walls4 | v.A)))) continue;
                if (has(r63.walls3, p) && !within(v.ce(x).ladder_pts, b | L2)) continue;
                // A string adds 1, plus 3 if it touches the life-point string in atari, plus 1 if
                // two or more touched edge points lie around it. A single string can thus reach 5
                // and pass the top threshold below.
                nD += 1;
                if (v.LP.nlib == 1 && (s.string & v.LP.adjacent)) nD += 3;
                if ((s.string & ~r63.att_done) && cnt(edge & s.ring2 & V.touch[1] & ~v.A) >= 2) nD += 1;
                nE += s.nstone;
                if (!((s.string & ~edge & d.goal_area) ||
                      (s.ring2 & C.touch & d.goal_area & ~(s.adjacent | V.outside_areas | edge))))
                    continue;
                // Looks for another way to take the string. If it is in atari or there is no other
                // tested ladder point, the capture counts as needed now.
                const mask Zz = v.ce(x).ladder_pts & V.quick_tested & ~b;
                if (s.nlib == 1 || !Zz) {
                    nH += 1;
                    continue;
                }
                // The alternative point is preferably next to the string. The branches below
                // compare it with this move and count the capture when the alternative leaves one
                // liberty in an open spot, isn't beside the string, or isn't an equal way of
                // making an eye.
                const int h = (Zz & s.adjacent) ? low(Zz & s.adjacent) : low(Zz);
                if (!(T.nlib > 1 || (adjp & R.walls4))) continue;
                if (v.T(h).nlib == 1 && !(v.g.adj(h) & d.rec[h].walls4)) {
                    nH += 1;
                } else if (has(r63.link_pts, p) && has(r63.link_pts, h)) {
                    nH += ind(!(adjp & r63.link_pts));
                } else if (!(v.g.adj(h) & s.string)) {
                    nH += 1;
                } else if (s.string & adjp) {
                    if (has(v.ce(h).eyes_def, p)) nH += ind(has(C.eyes_def, h));
                    else if (!has(C.eyes_def, h) && (adjp & v.D)) nH += ind(v.g.adj(h) & v.D);
                    else nH += 1;
                }
            }
        }
        if (V.esc_ext && (CA & V.esc_strings2)) val += 1280;
        // Two weighted strings give 256 and more give 512, while a single one gives nothing here.
        val += nD > 2 ? 512 : nD == 2 ? 256 : 0;
        // Given once, however many strings were counted, unlike the next line, which adds one per
        // stone.
        if (nH != 0 && !has(c63.eyes_def, p)) val += 64;
        val += nE;
    }
    // 7.13 Goal strings that touch the defender without a liberty between.
    if (has(d.goal_area & ~(L2 | V.kos_att), p) && (adjp & V.lib3 & GLS)) val += 256;
    // 7.14 Race answer, and contact with short-liberty attacker strings.
    if (has(SEL, p) && in_cand) {
        // SEL isn't passed through the final filter, so membership in the mask is checked as well.
        // A move left with 3 liberties gains 396. These moves skip the contact bonus below.
        val += 4 * T.nlib + 384;
    } else if (in_cand && !has(L2 | edge, p)) {
        const mask Lf = V.lib3 & v.A & ~(V.ladder_strings | V.enc_wall);
        if (adjp & Lf) {
            if (adjp & d.goal_area & ~Lf) {
                bool strong = false, single = false;
                for (mask xs = Lf & adjp; xs;) {
                    const int x = high(xs);
                    xs &= ~bit(x);
                    const b_gamt& s = v.S(x);
                    // A string touching a free defender stone that this move leaves in atari earns
                    // nothing, as the contact costs that stone.
                    if (s.adjacent & v.D & C.atari & d.def_free) continue;
                    if ((s.adjacent & c63.eyes_att) || ((s.string & V.touch_nolib[1]) && s.nstone > 2)) strong = true;
                    if ((s.string & V.touch_nolib[1]) && s.nstone <= 2 && !(s.string & V.enc_links) &&
                        (s.string & ~edge)) {
                        if (s.nstone == 1) single = true;
                        else strong = true;
                    }
                }
                // One strong string is enough for 256 and overrides the 64 of a lone stone;
                // several strings don't add up.
                val += strong ? 256 : single ? 64 : 0;
            } else if (!P && has(V.single_shared[0] & V.single_shared[1], p)) {
                val += 256;
            }
        }
    }
    // 7.15 A move inside the defender's own eye.
    if (val > 16 && has(c63.eyes_def, p)) val -= 16;
    // 7.16 Ladder stones, and contact with the goal's attacker stones.
    if (has(L2, p)) {
        // Longer strings put into a ladder cost more: a base of 256 with three stones becomes 244.
        // The floor is applied here already, so later bonuses start from at least 1.
        val -= 4 * T.nstone;
        if (val < 2) val = 1;
    } else if (has(V.shared_libs[1] | V.enc_area, p) || !has(r63.walls3, p)) {
        // The stones that matter come from the current best areas if there are two, else from the
        // move's own two areas, else from its whole eye space.
        mask M = r63.area_count >= 2 ? (c63.me_best[0].points | c63.me_best[1].points)
                 : R.area_count >= 2 ? (A0 | A1)
                                     : R.eye_space;
        M &= TA & adjp;
        if (M) {
            if ((M & C.ladder_strs & V.ladder_strings) || (M & ~V.ladder_strings))
                val += (has(V.single_shared[1], p) && (M & ~c63.lib2)) ? 16 : 8;
            else if (adjp & R.non_eyes) val -= 4;
        }
        if (has(r63.cut_eyes, p) && r63.area_count < R.area_count) val += M ? 16 : 8;
    }
    // 7.17 The extended group reaches an escaping stone.
    if (!has(d.me_marks, kNone) && has(d.me_marks, p))
        val += ((T.string & V.esc_def_stones) && (T.libs & V.tgroup_adj)) ? 1536 : 1024;
    // 7.18 Goal diagonal.
    if (has(d.goal_diag, p)) {
        const mask G = d.goal_area & diap & ((V.ladder_strings & v.A) | v.E);
        int u = val + 16;
        // By default a goal diagonal earns 16. With fewer than two such diagonals, or on a ladder
        // or cnn_cand[1] point, and no new eye there on a shared liberty, that bonus is replaced
        // by 1, 0 or -16.
        if ((has(L2 | V.cnn_cand[1], p) || cnt(G) < 2) &&
            (!has(V.shared_libs[0], p) || !((R.eye_areas & ~r63.eye_areas) & G))) {
            if ((edge & R.walls3 & G) && has(g.line2_pts & d.outside, p)) u = val + 1;
            else if (G & ~R.walls4) u = val - 16;
            else u = val;
        }
        val = has(c63.eyes_def, p) ? u - 4 : u;
        if (has(V.cnn_cand[1], p)) val -= (adjp & v.A) ? 1 : 2;
    }
    // 7.19 Eye count.
    if (R.area_count >= r63.area_count && R.eye_count2 > E63) val += 1;
    // 7.20 Corner and line.
    if (has(g.corner_pts, p)) {
        val -= 1;
    } else if (pid == 1) {
        if (T.nstone == 1 && (adjp & v.A & g.line2_pts) && (C.cnn & adjp & ~g.corner_pts)) val += 128;
        else if (!(adjp & C.touch)) val -= 1;
    } else if (!(adjp & C.touch)) {
        val -= 1;
    }
    // 7.21 Ko: a move that keeps the life-point string's ko alive.
    if (V.nkos[1] != 0 && (V.kos_def & v.LP.libs) && !(v.LP.adjacent & V.atari)) {
        // Liberties of the life-point string after the move. An attacker ko point that leaves it
        // in atari is rated 1 at once. Three or more liberties add 1280, though the ko-link cap
        // that follows can still bring the value down to 513.
        const int n = v.Tat(p, v.ply.life_point).nlib;
        if (has(V.kos_att, p) && n == 1) return 1;
        if (n >= 3) val += 1280;
    }
    // 7.22 Ko-link cap and floor.
    if (val > 513 && has(d.ko_links, p)) val = 513;
    if (val < 2) val = 1;
    return val;
}

}  // namespace

namespace {

// 1 to 12: the preparation, in order.
void prepare(p3work& w) {
    const view& v = w.v;
    const gamval1data_t& d = w.d;
    const vald_t& V = v.V;
    // 1. Attacker stones of the goal and of its short-liberty surroundings.
    w.TA = ((V.lib3 & ~d.outside) | d.goal_area) & v.A;
    // The order is binding. goal_strings() fills GX, which life_libs() merges; boundary() sets the
    // zone that edge_scan() avoids; prevalues() sets the flags that race_answer() reads.
    w.ladder_edges();
    w.goal_strings();
    w.boundary();
    w.edge_scan();
    w.life_libs();
    // 8. Race point: the attacker's capturing-race point of the last ply.
    w.BP = -1;
    // At depth 0 there is no earlier ply to read a race point from.
    if (v.depth > 0) {
        const int bp = v.e.line.btl_point[v.depth - 1];
        // The stored point is used only if it is a valid index and an attacker stone still stands
        // on it.
        if (bp >= 0 && bp < kNone && has(v.A, bp)) w.BP = bp;
    }
    w.prevalues();
    // A rescue string is sought only without a race answer, so SEL and RP are never both set.
    if (!(w.BP >= 0 && w.race_answer())) w.rescue();
    // 12. Final filter.
    w.cand &= ~((v.g.class1_pts | v.g.class2_pts) & V.ladder_strings2);
    // Done after all additions, because each step above may put such points back. The rating sees
    // the filtered mask.
    w.cand &= v.region & ~d.edge_block;
}

}  // namespace

// Runs the preparation without rating and copies the sets out. It still reshapes the ply's
// candidate mask, so a second preparation on the same ply starts from the changed mask.
void gamval1p3_prepare(environment& e, const gamval1data_t& d, gamval1p3sets_t& out) {
    const view v(e);
    p3work w(v, d);
    prepare(w);
    // Cleared first so that nothing from an earlier use of the output remains.
    out = gamval1p3sets_t{};
    out.TA = w.TA, out.GX2 = w.GX2, out.GAL = w.GAL, out.GLS = w.GLS, out.PP = w.PP;
    out.EP = w.EP, out.LAJ = w.LAJ, out.BIG = w.BIG, out.SEL = w.SEL;
    out.BP = w.BP, out.RP = w.RP;
    for (int i = 0; i < 64; ++i) out.PV[i] = w.PV[i];
}

// Prepares the sets and writes a rating for every listed point at the current depth.
void gamval1p3(environment& e, const gamval1data_t& d) {
    const view v(e);
    p3work w(v, d);
    prepare(w);
    // Checked only after the preparation, because the candidate mask has to be reshaped even when
    // there is no point to rate.
    if (d.count == 0) return;
    w.rate();
}

}  // namespace tsucr
