// Defender move priorities of the 32-bit core: the eye census. The eye spaces
// of the current position and of the candidates' trials are gathered into
// slots (matched by overlapping points; the table never grows past its
// records), the eyes of the current position are tested for their shape, the
// eye case is decided, the focus grows by its gates, and the candidate mask is
// drawn round it. Legend as in gamval1_setup.cpp.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"
#include "solver_core/reading/shape.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;
// Largest area the shape lookup classifies.
constexpr int kShapeMaxPoints = 9;
// A focus larger than this is not narrowed by the capture moves of case 1.
constexpr int kCaseOneFocusMax = 8;
// A grown focus of case 8 at most this large grows towards the target.
constexpr int kSmallFocus = 5;

// The methods pass results to each other through w, the candidate mask of the current ply and
// e.node.case_code, so their order matters. The stone and region masks are copied once at
// construction, while e31 and ce31 are references and show later writes to the current position's
// records.
struct census {
    environment& e;
    g1_work& w;
    vald_t& v;
    const eyeinfo_t& e31;
    const candval_t& ce31;
    ply_record& cp;
    const mask A, D, region;

    census(environment& env, g1_work& work)
        : e(env),
          w(work),
          v(env.node.vald),
          e31(env.eyes.eye_info[kCurrent]),
          ce31(env.node.cand_eval[kCurrent]),
          cp(env.line.cur_ply),
          A(env.stack.gamt_cur->stones[0]),
          D(env.stack.gamt_cur->stones[1]),
          region(env.geo.region_mask) {}

    const b_gamt* str(int q) const { return node_string(e, q); }
    // Points of m outside the region contribute no neighbours. The result itself is not clipped to
    // the region here, so ring() clips the finished mask at its end.
    mask outer_adj(mask m) const { return tsucore::adj_of(e.geo, m & region) & ~m; }
    mask outer_ring(mask m) const {
        return tsucore::ring2_of(e.geo, m & region) & ~(m | tsucore::adj_of(e.geo, m & region));
    }
    // Stones the move at c captures (its trial record), 0 when c was not tried.
    mask captured(int c) const {
        const b_gamt* t = trial_string(e, c, c);
        return t ? t->captured : 0;
    }
    // Looks at the move two plies up, where a negative entry counts as a pass. The depth test
    // comes first so that the index never goes below zero; at depth 0 or 1 the answer is false.
    bool two_back_pass() const {
        const int d = e.line.depth;
        return d >= 2 && e.line.move_seq[d - 2] < 0;
    }

    void focus();
    void examine();
    void candidate_slots();
    void merge_slots();
    bool shape_test();
    void decide();
    void grow();
    void ring();
    void goals();
    void shape_moves();
};

// Step 5. 1. Slots of the current position's eyes. 2-6. The focus and the
// candidate mask round it.
void census::focus() {
    // Clamps the count to 0..2, since two best eyes are kept in a record: -1 gives 0 and 3 gives
    // 2.
    w.slot_count = e31.eyes_final < 2 ? (e31.eyes_final > 0 ? e31.eyes_final : 0) : 2;
    for (int k = 0; k < w.slot_count; ++k) {
        eye_slot& s = w.slots[k];
        const best_eye<mask>& be = ce31.me_best[k];
        // Each eye sets the current position's bit in exactly one of the three kinds. With
        // eyes_used 1, eyes_listed 2 and two final eyes, slot 0 is sure, and slot 1 is contact if
        // its border meets the extended target group, otherwise loose. The bit shares these masks
        // with the candidates' own bits, and decide() tests it to tell old eyes from new ones.
        if (k < e31.eyes_used) s.sure |= bit(kG1Current);
        else if (k < e31.eyes_listed && (be.border & e31.tgroup_ext)) s.contact |= bit(kG1Current);
        else s.loose |= bit(kG1Current);
        s.points = be.points;
        if (k < e31.eyes_used && within(be.points, v.small_areas) && within(be.points, e31.tgroup_ext_adj | D))
            w.small_sure |= be.points;
    }

    // 2.
    if (e31.eyes_listed >= 2 || (e31.eyes_listed == 1 && !within(ce31.me_best[0].points, v.small_areas)))
        w.eye_focus = e31.reachable;
    else w.eye_focus = v.open_area;
    // Border and second ring serve the first candidate mask here; ring() computes both anew from
    // the final focus. A defender string that touches the focus joins the border whole, not just
    // its touching stones.
    w.focus_border = outer_adj(w.eye_focus);
    w.focus_ring2 = outer_ring(w.eye_focus);
    each_string(e, 1, [&](const b_gamt& s, int r) {
        if (!(s.adjacent & w.eye_focus)) return;
        w.focus_border |= s.string;
        if (r < W) w.focus_ring2 |= e.node.cand_eval[r].ladder_hits;
    });

    // 3.
    cp.cand_mask = w.eye_focus | w.focus_border | w.focus_ring2 | w.route_pts;
    mask blocked_nbrs = 0;
    // The mask grows during this walk, so a later ladder string is tested against what earlier
    // strings added. Other attacker strings that reach the focus from the second ring offer their
    // neighbours; if those are all excluded or in ladder_strings2, the string counts as blocked
    // and part 5 searches one step further.
    each_string(e, 0, [&](const b_gamt& s, int r) {
        if ((s.string & v.ladder_strings) && (s.string & cp.cand_mask)) {
            if (r < W) cp.cand_mask |= e.node.cand_eval[r].ladder_pts;
        } else if (!(s.string & e.eyes.eye_aux) && (s.ring2 & w.eye_focus & ~e31.eye_pts)) {
            cp.cand_mask |= s.adjacent & region;
            if (within(s.adjacent & region, cp.excluded | v.ladder_strings2)) blocked_nbrs |= s.adjacent & region;
        }
    });

    // 4.
    e.eyes.eye_inside |= w.eye_focus;
    // The focus changes sides in the shared eye masks, not just in w. shape_test() and grow() read
    // eye_outside later, and decide() and grow() read eye_inside, so all of them work with this
    // division.
    e.eyes.eye_outside &= ~w.eye_focus;

    // 5. Round the blocked attacker strings.
    const mask keep = ~(cp.excluded | v.ladder_strings2);
    // An empty blocked point offers its empty neighbours. If it has none, the liberties of
    // adjacent defender strings with at most two liberties are offered instead. A blocked defender
    // stone in atari offers the liberty of its string. The keep mask stops excluded points from
    // coming back this way.
    for (int x : points(blocked_nbrs)) {
        if (has(v.empty, x)) {
            if (e.geo.adj(x) & v.empty) {
                cp.cand_mask |= e.geo.adj(x) & region & keep;
            } else {
                for (int q : points(e.geo.adj(x) & D & region))
                    if (const b_gamt* s = str(q); s && s->nlib <= 2) cp.cand_mask |= s->libs & keep;
            }
        } else if (has(D & v.atari, x)) {
            if (const b_gamt* s = str(x)) cp.cand_mask |= s->libs & keep;
        }
    }

    // 6.
    cp.cand_mask |= w.route_pts | (v.kos_att & ce31.ladder_hits);

    // 7. Two eyes apart from each other or from the target: the points that
    // join each far eye to the target group.
    if (e31.eyes_final >= 2) {
        const best_eye<mask>& b0 = ce31.me_best[0];
        const best_eye<mask>& b1 = ce31.me_best[1];
        const mask all0 = b0.points | b0.border | b0.corners, all1 = b1.points | b1.border | b1.corners;
        // The eyes are apart when their areas, borders and corners share no point. Being near each
        // other is not enough: both must also reach the target's neighbours, or the joining routes
        // are sought.
        const bool apart = !(all0 & all1);
        const bool off_target = !((all0 & v.tgroup_adj) && (all1 & v.tgroup_adj));
        if (apart || off_target) {
            const mask Rr = region & ~(w.wall_libs | e.eyes.eye_aux);
            for (const best_eye<mask>* b : {&b0, &b1}) {
                if (!b->points || (b->border & v.tgroup)) continue;
                // The search runs in both directions and the results are intersected, so only
                // points reported from both ends remain. An eye whose border already touches the
                // target group has been skipped, as it needs no route.
                const mask P = getpath(e.geo, Rr, v.tgroup, b->points) & getpath(e.geo, Rr, b->points, v.tgroup);
                if (!P) continue;
                mask added = 0;
                each_string(e, 0, [&](const b_gamt& s, int r) {
                    if (!(s.string & P)) return;
                    if (s.string & v.ladder_strings) {
                        if (r < W) added |= e.node.cand_eval[r].ladder_pts;
                    } else if ((s.string & v.touch_nolib[1]) && !(s.adjacent & v.ladder_strings)) {
                        added |= s.libs;
                    }
                });
                // The route is stored apart from the mask because ring() later rebuilds the mask
                // without it; gamval1_life() adds route_pts again before it values the moves.
                w.route_pts |= (P | added) & region;
                cp.cand_mask |= (P | added) & region;
            }
        }
    }
}

// Step 6. The eye analysis of the candidates that qualify, and their routes.
void census::examine() {
    const int d = e.line.depth;
    mask firsts = 0, seconds = 0;
    for (int i = 0; i < w.n; ++i) {
        const int c = w.list[i];
        // Cleared before any test can skip the candidate, so that a rejected move does not carry
        // an old route into route_terms(), which reads reach.
        e.eyes.eye_info[c].reach = 0;
        if (!has(cp.cand_mask, c)) continue;
        const b_gamt* t = trial_string(e, c, c);
        const b_gamt* tt = has(v.tried, c) ? e.node.trial_map[c][kTarget] : nullptr;
        const mask capt = t ? t->captured : 0;
        bool keep = t != nullptr;
        // Rejects a move after which a target string of two or more stones has fewer than two
        // liberties. A target of five stones left with one liberty fails; a single stone is not
        // rejected by this test.
        if (keep && tt && tt->nstone >= 2 && tt->nlib < 2) keep = false;
        if (keep && !capt &&
            ((has(v.enc_gaps, c) && (e.geo.adj(c) & v.enc_gaps)) ||
             (has(v.ladder_strings2, c) && has(v.marked_libs & v.shared_libs[0], c))))
            keep = false;
        // Rejects a large capture after a pass two plies up, unless it takes stones inside that
        // ply's candidate mask. At depth 4 with a pass at ply 2, a move taking three stones, none
        // of them in plies[2].cand_mask, is dropped; one taking two stones stays.
        if (keep && !(d <= 1 || cnt(capt) <= 2 || !two_back_pass() || (capt & e.line.plies[d - 2].cand_mask)))
            keep = false;
        if (keep && has(v.ladder_strings2, c) && e31.eyes_listed >= 1 &&
            (t->string & ~bit(c) & ce31.me_best[0].border & ~v.ladder_strings))
            keep = false;
        if (!keep) {
            // A rejected move gets no eye analysis and stays out of w.examined, the set that
            // candidate_slots(), decide() and goals() walk, so its eyes cannot influence the case.
            cp.cand_mask &= ~bit(c);
            continue;
        }
        mechk(e, c);
        w.examined |= bit(c);
        eyeinfo_t& ec = e.eyes.eye_info[c];
        if (!(v.alive_ext & ec.tgroup_ext)) continue;
        const mask M = (ec.blocked & ~ec.blocked_edge) | ec.listed;
        ec.reach = getpath(e.geo, M, v.tgroup_adj, v.alive_ext) & getpath(e.geo, M, v.alive_ext, v.tgroup_adj);
        if (ec.reach) {
            firsts |= bit(c);
        } else if (!firsts) {
            // Routes along blocked edges are second choice, tried only while no candidate so far
            // has a route without them. A candidate listed after the first such success is
            // therefore not tried this way, which changes nothing in route_moves, since second
            // choices are used only when there are no firsts.
            const mask M2 = M | ec.blocked_edge;
            ec.reach = getpath(e.geo, M2, v.tgroup_adj, v.alive_ext) & getpath(e.geo, M2, v.alive_ext, v.tgroup_adj);
            if (ec.reach) seconds |= bit(c);
        }
    }
    if (firsts) w.route_moves = firsts;
    else if (seconds) w.route_moves = seconds;
    w.route_pts |= w.route_moves;
    w.saved_mask = cp.cand_mask;
}

// Step 7. 1. The candidates' eyes into slots.
void census::candidate_slots() {
    for (int c : points(w.examined)) {
        const eyeinfo_t& ec = e.eyes.eye_info[c];
        const candval_t& rc = e.node.cand_eval[c];
        if (ec.eyes_used >= 2) {
            w.two_eye_moves |= bit(c);
            ++w.two;
        }
        const int listed = ec.eyes_final < 2 ? ec.eyes_final : 2;
        for (int k = 0; k < listed; ++k) {
            const best_eye<mask>& be = rc.me_best[k];
            if (!be.points) continue;
            const bool counts = k < ec.eyes_used;
            // A candidate's second counted eye may not enter a slot that has contact eyes, though
            // its first may. If both eyes overlap one contact slot, the first joins it and the
            // second goes to another overlapping slot or opens a new one.
            const int s = eye_slot_for(w, be.points, counts && k > 0);
            if (s < 0) continue;
            eye_slot& sl = w.slots[s];
            if (counts) sl.sure |= bit(c);
            else if (be.border & ec.tgroup_ext) sl.contact |= bit(c);
            else sl.loose |= bit(c);
            // The slot widens with each eye put into it, so a later eye can match through points
            // that the first one did not have.
            sl.points |= be.points;
        }
    }
    // Moves on kos_att lose their two-eye standing, but w.two still counts them.
    w.two_eye_moves &= ~v.kos_att;
}

// 2. Slots of one eye space merged; borders, corners and the eye kinds.
void census::merge_slots() {
    bool merged = true;
    while (merged) {
        merged = false;
        for (int i = 0; i < w.slot_count && !merged; ++i) {
            for (int j = i + 1; j < w.slot_count && !merged; ++j) {
                eye_slot& a = w.slots[i];
                const eye_slot& b = w.slots[j];
                const bool touch =
                    (a.points & b.points) || (a.points & outer_adj(b.points)) || (b.points & outer_adj(a.points));
                // Touching is not enough: the slots must also share a kind. A purely sure slot and
                // a purely loose one stay separate even when they overlap.
                const bool kin = (a.sure && b.sure) || (a.contact && b.contact) || (a.loose && b.loose);
                if (!touch || !kin) continue;
                a.sure |= b.sure;
                a.contact |= b.contact;
                a.loose |= b.loose;
                a.points |= b.points;
                // The shift overwrites the slot that b refers to, so it must follow the four
                // unions above. The search then starts over, because the widened slot may now
                // touch one already passed; it ends because each merge removes a slot.
                for (int k = j; k + 1 < w.slot_count; ++k) w.slots[k] = w.slots[k + 1];
                w.slots[--w.slot_count] = eye_slot{};
                merged = true;
            }
        }
    }
    for (int k = 0; k < w.slot_count; ++k) {
        eye_slot& s = w.slots[k];
        s.border = outer_adj(s.points);
        s.corners = outer_ring(s.points);
        // A slot with several kinds counts once, under the strongest: sure before contact before
        // loose. decide() relies on this when it asks for two sure slots.
        if (s.sure) {
            w.sure_eyes |= s.points;
            ++w.sure_count;
        } else if (s.contact) {
            w.contact_eyes |= s.points;
            ++w.contact_count;
        } else {
            w.loose_eyes |= s.points;
        }
    }
}

// 3. The shape of the current position's eyes; true when a marked eye fixed
// the case (the case decision is then skipped).
bool census::shape_test() {
    const int listed = e31.eyes_listed < 2 ? e31.eyes_listed : 2;
    for (int k = 0; k < listed; ++k) {
        const mask F = ce31.me_best[k].points & region;
        const int size = ce31.me_best[k].size;
        if (size <= 2 || !(F & ~(v.small_areas | e31.other_eyes | A))) continue;
        bool skip = false;
        int outside = 0, closed_cuts = 0;
        for (int q : points(F)) {
            if (has(v.touch_nolib[1], q) && (e.geo.diag(q) & A & ~F)) {
                skip = true;
                break;
            }
            if (has(e31.good_pts, q) || (e.geo.adj(q) & e.eyes.eye_outside)) ++outside;
            if (has(w.examined & e31.cut_points, q) && within(e.geo.adj(q) & ~F, D)) ++closed_cuts;
        }
        if (skip) continue;
        if ((F & w.examined) && (F & e31.occ[0] & e.geo.line2_pts & ~v.ladder_strings2)) w.line2_eyes |= F;
        // At least three points must not count as outside. An area of 6 with 4 outside points is
        // passed over; with 3 it goes on to the shape test.
        if (size - outside <= 2) continue;
        bool marked = false;
        if (size <= kShapeMaxPoints) {
            // Closed cut points and no outside point mark the eye without a lookup. An area above
            // nine points that fails this test stays unmarked.
            if (closed_cuts && !outside) {
                marked = true;
            } else {
                // The lookup runs on a flood of this area alone.
                const auto f = getpa(e.geo, F, F);
                int flags = 0;
                const int code = pfchk(e, kCurrent, f, flags);
                if (code < 0 || (code & 0xf) == tsucore::kCodeEyeAttFirst || within(F, cp.excluded)) continue;
                if (code == tsucore::kCodeEye) e.node.cand_eval[kCurrent].small_after |= F;
                marked = eye_shape_marked(code, flags);
            }
        }
        // Even an unmarked eye sets the focus when it meets a small sure eye. The current
        // position's bit then lets decide() reach the branch that assigns no focus of its own and
        // keeps this one.
        if (F & w.small_sure) {
            w.eye_focus = F;
            w.two_eye_moves |= bit(kG1Current);
        }
        if (marked) {
            w.marked = true;
            e.node.case_code = kCaseOneEye;
            w.eye_focus = F;
            w.two_eye_moves |= bit(kG1Current);
            return true;
        }
        // The first eye to get this far ends the test, marked or not; the second is looked at only
        // when the first was passed over by a continue.
        return false;
    }
    return false;
}

// 4. The eye case. The candidates' best eyes that are new (in a slot without
// an eye of the current position) or cheaper than the best seen so far are
// found when they hold no cut point of the current position and every
// attacker stone on their border is caught by the move.
void census::decide() {
    const int d = e.line.depth;
    if (!(d <= 1 || !two_back_pass())) {
        e.node.case_code = kCaseOneEye;
        return;
    }
    if (!w.sure_eyes && !w.contact_eyes) {
        w.eye_focus = e31.final_area;
        e.node.case_code = kCaseNone;
        return;
    }
    // A cost of zero or less means there is no eye to beat, so the first candidate's eye counts as
    // cheaper.
    int best = ce31.me_best[0].cost > 0 ? ce31.me_best[0].cost : 1 << 30;
    int best_flagged = -1, best_flagged_cost = 1 << 30;
    for (int c : points(w.examined)) {
        const candval_t& rc = e.node.cand_eval[c];
        const best_eye<mask>& be = rc.me_best[0];
        if (!be.points || e.eyes.eye_info[c].eyes_used < 1) continue;
        bool fresh = true;
        for (int k = 0; k < w.slot_count; ++k) {
            const eye_slot& s = w.slots[k];
            if ((s.points & be.points) && ((s.sure | s.contact | s.loose) & bit(kG1Current))) fresh = false;
        }
        if (!fresh && be.cost >= best) continue;
        // The bar drops before the cut and border tests, so an eye that fails them still raises
        // the demand on later ones. With a current cost of 9, an eye of cost 6 that fails here
        // shuts out a later, not new eye of cost 7.
        if (be.cost < best) best = be.cost;
        const mask eye = getpab(e.geo, be.points | e.eyes.eye_inside, be.points).set & be.points;
        if (eye & e31.cut_points) continue;
        if ((be.border & A) & ~rc.me_pts2 & ~captured(c)) continue;
        w.flagged |= bit(c);
        w.found_eye |= eye;
        if (be.cost < best_flagged_cost) {
            best_flagged_cost = be.cost;
            best_flagged = c;
        }
    }
    const mask outer = v.outer_areas | v.outside_areas;
    if (w.flagged && (w.found_eye & outer)) {
        w.eye_focus = w.found_eye;
        e.node.case_code = kCaseOneEye;
    } else if (best_flagged >= 0 &&
               ((captured(best_flagged) | e.node.cand_eval[best_flagged].ladder_strs) & A & w.found_eye)) {
        w.eye_focus = w.found_eye;
        e.node.case_code = kCaseOneEye;
        w.two_eye_moves |= w.flagged;
    } else if (w.two_eye_moves & ~bit(kG1Current)) {
        w.eye_focus = w.sure_eyes;
        e.node.case_code = kCaseTwoEyes;
    } else if (w.found_eye && w.marked) {
        w.eye_focus = w.found_eye;
        e.node.case_code = kCaseOneEye;
    } else if (w.two_eye_moves == bit(kG1Current)) {
        e.node.case_code = kCaseOneEye;
    } else if (w.found_eye) {
        w.eye_focus = w.found_eye | w.sure_eyes;
        e.node.case_code = kCaseOneEye;
    } else if (w.sure_count >= 2) {
        // No two-eye move is left at this point, so the two sure slots come from different moves
        // or from the current position.
        w.eye_focus = w.sure_eyes;
        e.node.case_code = kCaseTwoEyes;
    } else {
        w.eye_focus = w.contact_eyes | w.loose_eyes | w.sure_eyes;
        e.node.case_code = kCaseNone;
    }
}

// 5. The focus grows by its gates; a small focus of case 8 grows towards the
// target.
void census::grow() {
    w.eye_focus &= ~e.eyes.eye_outside & region;
    w.raw_focus = w.eye_focus;
    w.eye_focus |= (e31.gates | e31.gate_risk) & v.empty & tsucore::adj_of(e.geo, w.eye_focus);
    // The gates are already counted: a focus of 4 points with 2 gates has 6 and does not grow
    // towards the target.
    if (e.node.case_code != kCaseNone || cnt(w.eye_focus) > kSmallFocus) return;
    const mask path = getpath(e.geo, e.eyes.eye_inside, w.sure_eyes, v.tgroup_adj);
    if (path && w.sure_eyes) {
        w.eye_focus |= path & region;
    } else if (v.open_area & A) {
        each_string(e, 0, [&](const b_gamt& s, int) {
            if ((s.string & v.touch_nolib[1]) && within(s.string, v.open_area)) w.eye_focus |= s.string;
        });
    }
}

// 6. The ring round the focus and the candidate mask. The attacker strings
// that touch the focus add their escape and capture points (the liberties of
// those with at most two); border points deep in the attacker's enclosure
// that no attacker stone outside it touches are dropped.
void census::ring() {
    const int cc = e.node.case_code;
    const mask Fo = w.eye_focus;
    w.focus_border = outer_adj(Fo);
    w.focus_ring2 = outer_ring(Fo);
    if (cc != kCaseTwoEyes) {
        mask seen = 0;
        // The seen mask makes each string count once, whichever of its stones the scan meets
        // first. A string in atari gives its last liberty, others their ladder points. In the
        // one-eye case, strings away from touch[1] are left out, and so are those with an empty
        // focus point in their second ring when the focus exceeds eight points.
        for (int q = W - 1; q >= 0; --q) {
            if (!has(w.focus_ring2 & A & ~seen, q)) continue;
            const b_gamt* s = str(q);
            if (!s) continue;
            seen |= s->string;
            if (!(s->string & (v.atari | v.ladder_strings))) continue;
            if (cc == kCaseOneEye) {
                if (!(s->string & v.touch[1])) continue;
                if (cnt(Fo) > kCaseOneFocusMax && (s->ring2 & v.empty & Fo)) continue;
            }
            const int r = s->repr >= 0 && s->repr < W ? s->repr : q;
            w.focus_ring2 |= s->nlib == 1 ? s->libs : e.node.cand_eval[r].ladder_pts;
        }
    }
    if (cc == kCaseNone) {
        for (int x : points(v.shared_libs[1] & w.focus_ring2 & ~v.cnn_cand[1] & region)) {
            bool weak_border = false;
            for (int q : points(e.geo.adj(x) & D & w.focus_border))
                if (const b_gamt* s = str(q); s && s->nlib <= 2) weak_border = true;
            if (!weak_border) continue;
            for (int q : points(e.geo.adj(x) & A & ~Fo & ~v.enc_wall))
                if (const b_gamt* s = str(q); s && s->nlib <= 3)
                    w.focus_ring2 |= s->libs & v.ladder_strings2 & v.shared_libs[0] & ~v.cnn[0];
        }
    }
    each_string(e, 1, [&](const b_gamt& s, int) {
        if (s.nlib != 1 || (s.string & (w.focus_border | w.focus_ring2))) return;
        if ((s.libs & w.focus_ring2) && (s.adjacent & A & ~v.enc_wall)) w.focus_ring2 |= s.string;
    });
    // The attacker strings round the focus: their escape and capture points.
    const mask keep = ~(cp.excluded | v.ladder_strings2);
    mask found = 0;
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (!(s.string & w.focus_border) || s.nlib > 2) return;
        found |= s.libs & keep;
    });
    // With no usable liberty and no decided case, the empty neighbours of the focus before its
    // gates were added serve instead, along with the ladder points of attacker strings inside it.
    if (!found && cc == kCaseNone) {
        for (int q : points(w.raw_focus & region)) {
            found |= e.geo.adj(q) & v.empty & keep;
            if (const b_gamt* s = str(q); s && s->side == 0 && s->repr >= 0 && s->repr < W)
                found |= e.node.cand_eval[s->repr].ladder_pts;
        }
    }
    w.focus_border = (w.focus_border | found) & ~Fo;
    for (int x : points(w.focus_border & region)) {
        if (has(cp.excluded | v.shared_libs[1], x) || (e.geo.adj(x) & A & ~v.enc_area)) continue;
        if (has(v.enc_area, x)) w.focus_border &= ~bit(x);
    }
    // This replaces the mask of focus() and examine() instead of adding to it; the earlier one
    // remains in w.saved_mask.
    cp.cand_mask = w.focus_border | w.eye_focus | w.focus_ring2 | (v.kos_att & ce31.ladder_hits);
    for (int c : points(w.open & v.enc_cuts)) {
        const mask x = e.geo.adj(c) & v.cnn_cand[1] & e.geo.line2_pts;
        if (x) cp.cand_mask |= bit(c) | x;
    }
    cp.cand_mask &= region | bit(kG1Current);
}

// Step 8. 1. The moves that keep the most goal strings.
void census::goals() {
    const mask goal = e.problem.goal_mask;
    mask last = 0;
    for (int c : points(w.examined)) {
        const eyeinfo_t& ec = e.eyes.eye_info[c];
        if (goal & ~ec.live_strings) {
            cp.cand_mask &= ~bit(c);
            continue;
        }
        const mask g = goal & ~(v.alive_ext | e31.tgroup_ext) & ec.tgroup_ext;
        if (!g) continue;
        // A move replaces the leaders only if it joins a strict superset of their goal strings,
        // and ties are added. If the moves join {1}, {1,2} and {3} in turn, the second wins and
        // the third is ignored, as neither set contains the other.
        if (!w.goal_moves || (within(last, g) && g != last)) {
            w.goal_moves = bit(c);
            last = g;
        } else if (g == last) {
            w.goal_moves |= bit(c);
        }
    }
    if (w.goal_moves) {
        // The case is reset only now, after grow() and ring() have used the earlier one. The
        // intersection below also clears the current position's bit from the two-eye moves.
        e.node.case_code = kCaseNone;
        w.two_eye_moves &= w.goal_moves;
        cp.cand_mask |= w.goal_moves;
    }
}

// 2. The eye-shape moves: moves in the focus beside the extended target group
// that close its eye shape.
void census::shape_moves() {
    const mask ta = e31.tgroup_ext_adj;
    if (!(w.eye_focus & ta) || !(w.eye_focus & e31.occ[0])) return;
    for (int i = 0; i < w.n; ++i) {
        const int c = w.list[i];
        // Once one move qualifies, each later examined candidate is added untested, so the result
        // depends on the order of w.list.
        if (w.shape_moves) {
            if (has(w.examined, c)) w.shape_moves |= bit(c);
            continue;
        }
        if (!has(w.eye_focus, c) || has(ta, c) || e.eyes.ladder_clear[c]) continue;
        const mask N = e.geo.adj(c) & ta;
        if (!N) continue;
        const mask empties = N & v.empty;
        bool ok = false;
        // With two or more empty neighbours neither branch applies and the move is refused. With
        // exactly one, that point is tested; with none, an attacker stone there must not be in the
        // move's me_pts.
        if (one(empties)) {
            const int x = low(empties);
            ok = !has(e.node.cand_eval[c].cnn_cand, x) && !(e.geo.adj(x) & A & e.node.cand_eval[x].me_pts);
        } else if (!empties) {
            const int a = low(N & A);
            ok = a < 0 || !has(e.node.cand_eval[c].me_pts, a);
        }
        if (ok) w.shape_moves |= bit(c);
    }
}

}  // namespace

int eye_slot_for(g1_work& w, mask pts, bool counts) {
    for (int k = 0; k < w.slot_count; ++k) {
        const eye_slot& s = w.slots[k];
        if (!(s.points & pts)) continue;
        if (counts && s.contact) continue;
        return k;
    }
    if (w.slot_count >= W) return -1;
    // The new slot has no points yet and matches nothing until the caller adds them. A full table
    // returns -1, and the caller drops the eye.
    w.slots[w.slot_count] = eye_slot{};
    return w.slot_count++;
}

bool eye_shape_marked(int code, int flags) {
    // A negative code is refused before the flags are read, so the flag alone cannot mark an area
    // without a valid code.
    if (code < 0) return false;
    const int f1 = tsucore::shape_field(code, tsucore::kFieldAttFree);
    return f1 == tsucore::kShapeOneEye || f1 == tsucore::kShapeKo || (flags & tsucore::kPfNoStoneBox) != 0;
}

void gamval1_census(environment& e, g1_work& w) {
    census s(e, w);
    s.focus();
    s.examine();
    s.candidate_slots();
    s.merge_slots();
    if (!s.shape_test()) s.decide();
    s.grow();
    s.ring();
    s.goals();
    s.shape_moves();
}

}  // namespace tsuctl
