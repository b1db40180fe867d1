// Stage p: the goal strings' question, its phases and the self-answer loop.
#include "solver_staged/stages/stage_p.h"

#include "solver_staged/memo/answers.h"
#include "solver_staged/reading/shape.h"
#include "solver_staged/stages/attacker_common.h"
#include "solver_staged/stages/stage_p_focus.h"

namespace tsucr {

namespace {

constexpr int W = limits::W;
// The top bit of the flags word, which is the sign bit of an int, so it is tested with & and != 0
// and not by comparing values.
constexpr int kFlag31 = static_cast<int>(0x80000000u);

// One part record of the check.
struct p_part {
    // Stays 0 until size_parts fills it. An empty area, not a zero count, marks a record that was
    // merged into another.
    int count;
    mask area, adjacent, diagonal;
};

// Region index of a board point; kOutside off the board.
int index_of(const environment& e, int p) { return p >= 0 && p < e.bpoints ? e.geo.region_index[p] : kOutside; }

// Target and goal list of the request from the goal strings: the target is
// the goal string with the most stones, the others are goal points.
void choose_target(environment& e) {
    // Needs goal strings already chosen; p_check::goals returning true ensures a nonempty mask.
    // Each string is visited once, through its highest goal point, because `seen` takes in the
    // whole string.
    const mask Gs = e.astage.stage_p_mask2;
    ::tsume_rq& rq = e.question.rq;
    rq.sg_count = 0;
    int target = -1, most = 0;
    mask seen = 0;
    for (mask m = Gs; m;) {
        const int p = high(m);
        m &= ~bit(p);
        if (has(seen, p)) continue;
        const b_gamt* s = node_string(e, p);
        if (!s) continue;
        seen |= s->string;
        // The strict comparison keeps the first string met on a tie. With strings of 3, 5 and 5
        // stones, the 5-stone string with the higher goal point becomes the target.
        if (s->nstone > most) most = s->nstone, target = p;
    }
    if (target < 0) prnerr(e, kStagePNoTarget);
    const b_gamt* ts = node_string(e, target);
    rq.target_point = e.geo.region_points[target];
    seen = 0;
    // The target's own stones are left out so it is not listed twice. The walk ends at kListPoints
    // entries; goal strings beyond that stay in stage_p_mask2 but not in the request.
    for (mask m = Gs & ~ts->string; m && rq.sg_count < kListPoints;) {
        const int p = high(m);
        m &= ~bit(p);
        if (has(seen, p)) continue;
        const b_gamt* s = node_string(e, p);
        if (!s) continue;
        seen |= s->string;
        rq.sg_points[rq.sg_count++] = e.geo.region_points[p];
    }
}

struct p_check {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    attacker_stage_t& as;
    mask st0, st1, empty;
    mask S = 0, L = 0;  // listed defender strings: stones, liberties
    bool listed_any = false;
    p_part parts[W];
    int nparts = 0;

    // The stone masks are copies of the current board clipped to the region, while `as` is a
    // reference, so later steps write straight into the environment.
    explicit p_check(environment& en) : e(en), g(en.geo), v(en.node.vald), as(en.astage) {
        const b_gamt* top = e.stack.gamt_cur;
        st0 = top->stones[0] & g.region_mask;
        st1 = top->stones[1] & g.region_mask;
        empty = top->empty & g.region_mask;
    }

    mask base_area(mask* G) const;
    void list_strings(mask base);
    bool make_parts();
    void merge_parts();
    int size_parts();
    mask question_area(const p_part& w) const;
    void wall_and_inner(mask t);
    bool goals(mask G, mask t);
    bool run();
};

// Step 3: the base area, and the goal area G of the ply two levels up.
mask p_check::base_area(mask* G) const {
    // With no ply two levels up, or a depth beyond the ply table, G stays empty and the base is
    // the whole region.
    const int d = e.line.depth;
    *G = 0;
    if (d <= 1 || d > limits::ply_rows) return g.region_mask;
    *G = e.line.plies[d - 2].p_area;
    mask K = 0, Q = 0;
    bool found = false;
    // Walks back from the last move. Even distances are the defender's moves and go into K; odd
    // distances are attacker plies, and the nearest one with a stored reply ends the walk. At
    // depth 5 this takes move 4, tests ply 3, takes move 2, then tests ply 1.
    for (int j = d - 1; j >= 0 && !found; --j) {
        const int mv = index_of(e, e.line.move_seq[j]);
        if (((d - 1 - j) & 1) == 0) {
            if (mv < limits::region_max) K |= bit(mv);
        } else if (e.line.plies[j].first_reply >= 0) {
            Q = e.line.plies[j].question_mask;
            found = true;
        }
    }
    // The earlier question's area is reused only if a defender move since then fell inside it;
    // otherwise the base widens to the whole region.
    return found && (Q & K) ? Q : g.region_mask;
}

// Step 4: the defender strings the question keeps as they are.
void p_check::list_strings(mask base) {
    for (mask m = v.side_reps[1] & g.region_mask; m;) {
        const int r = high(m);
        m &= ~bit(r);
        const b_gamt* s = node_string(e, r);
        if (!s || !has(st1, r)) continue;
        if (within(s->adjacent, v.enc_area)) continue;
        // These exemptions apply only to strings touching the base. A string wholly outside it is
        // listed even when it is in atari or weak.
        if (s->string & base) {
            if (s->string & v.atari) continue;
            if ((s->string & v.ladder_strings) && (s->adjacent & v.ladder_strings)) continue;
            // A short-lived edge string must not act as a boundary. For example, 2 edge stones
            // with 2 liberties, both on the edge and outside tgroup, stay unlisted, so the flood
            // in make_parts runs through them.
            const bool weak_edge = s->nlib <= 2 && s->nstone <= 7 && (s->string & g.edge_pts) &&
                                   within(s->libs, g.edge_pts) && !(s->string & v.tgroup);
            if (weak_edge) continue;
        }
        S |= s->string;
        L |= s->libs;
        listed_any = true;
    }
}

// Steps 5 and 6: cut points, and the parts of the region outside the listed strings.
bool p_check::make_parts() {
    mask cuts = 0;
    // A cut is an edge liberty with a listed stone beside it on line2_pts and none on the edge.
    // Without it the flood could slip along the edge beneath that stone.
    for (int p : points(mask(L & empty & g.edge_pts))) {
        const mask n = e.geo.adj(p) & S;
        if ((n & g.line2_pts) && !(n & g.edge_pts)) cuts |= bit(p);
    }
    // Each flood removes its whole set from `rest`, so the parts are disjoint. The bound on nparts
    // protects the fixed array.
    for (mask rest = g.region_mask & ~S & ~cuts; rest && nparts < W;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const mask a = f.set;
        if (a & v.node_excl) continue;
        if ((a & v.pruned) && (f.ring2 & v.enc_wall)) continue;
        // A part is kept only if it has an empty point that is not pruned, avoids enc_area and
        // enc_wall, and holds an attacker stone or a corner point.
        if (!(a & empty & ~v.pruned)) continue;
        if (a & v.enc_area) continue;
        if (f.adj & v.enc_wall) continue;
        if (!(a & st0) && !(a & g.corner_pts)) continue;
        parts[nparts++] = p_part{0, a, f.adj, f.ring2};
    }
    return nparts > 0;
}

// Step 7: parts joined through shared neighbour points or a listed string between them.
void p_check::merge_parts() {
    // A union can touch a part that was already passed over, hence the repeated rounds. Every
    // round that merges empties at least one record, so W rounds are enough.
    for (int round = 0; round < W; ++round) {
        bool merged = false;
        for (int i = 0; i < nparts; ++i) {
            p_part& a = parts[i];
            if (!a.area) continue;
            for (int j = i + 1; j < nparts; ++j) {
                p_part& b = parts[j];
                if (!b.area) continue;
                // A cut point between two kept parts is in both adjacent sets and joins them again
                // here, so a cut has lasting effect only towards a part that make_parts rejected.
                bool join = (a.adjacent & b.adjacent & ~st1) != 0;
                if (!join && listed_any && (b.diagonal & a.area)) {
                    for (mask m = S; m && !join;) {
                        const b_gamt* s = node_string(e, low(m));
                        if (!s) break;
                        m &= ~s->string;
                        // The listed string must touch both parts and have no region neighbour
                        // outside them, so it is enclosed by the pair and not a wall facing
                        // elsewhere.
                        join = (s->adjacent & a.area) && (s->adjacent & b.area) &&
                               within(s->adjacent & g.region_mask, a.area | b.area);
                    }
                }
                if (!join) continue;
                a.area |= b.area;
                a.adjacent |= b.adjacent;
                a.diagonal |= b.diagonal;
                b = p_part{};
                merged = true;
            }
        }
        if (!merged) return;
    }
}

// Step 8: listed strings enclosed by a part join it; the largest part wins.
int p_check::size_parts() {
    int win = -1, best = 0;
    for (int i = 0; i < nparts; ++i) {
        p_part& r = parts[i];
        if (!r.area) continue;
        // gx is the part with its rim: neighbours that are not defender stones, then empty edge
        // points diagonal to one of its attacker stones. It is not enlarged as strings are
        // absorbed, so every string is judged against the same rim whatever the order.
        mask gx = r.area | (r.adjacent & g.region_mask & ~st1);
        for (int p : points(mask(r.diagonal & empty & g.edge_pts)))
            if (e.geo.diag(p) & r.area & st0) gx |= bit(p);
        for (mask m = S; m;) {
            const b_gamt* s = node_string(e, low(m));
            if (!s) break;
            m &= ~s->string;
            if ((s->adjacent & gx) && within(s->adjacent & g.region_mask, gx))
                r.area |= s->string | (s->adjacent & g.region_mask);
        }
        r.count = cnt(r.area);
        if (r.count > best) best = r.count, win = i;
    }
    // Only the largest part is judged, the earlier one on a tie. With 8 points and 4 attacker
    // stones it passes; with 8 points and 3 stones there is no question, even if a smaller part
    // has more stones.
    if (win < 0 || best < 8 || cnt(mask(parts[win].area & st0)) <= 3) return -1;
    return win;
}

// Step 9: the question area around the winning part.
mask p_check::question_area(const p_part& w) const {
    const mask e0 = w.area;
    mask e1 = e0;
    // Empty neighbours are taken in, which also brings back cut points. One stays out when an
    // attacker stone outside the part touches it and that stone is in lib3 and not marked.
    for (int x : points(mask(w.adjacent & empty & ~e0))) {
        bool blocked = false;
        for (int q : points(mask(e.geo.adj(x) & st0 & ~e0)))
            if (has(v.lib3, q) && !has(v.marked, q)) blocked = true;
        if (!blocked) e1 |= bit(x);
    }
    mask X = 0;
    // Lets the area grow one step further along the edge, from a newly added edge point that has
    // no attacker stone of the part beside it. Only the lowest empty edge neighbour is tested for
    // an outside attacker stone.
    for (int p : points(mask(e1 & ~e0 & empty & g.edge_pts))) {
        if (e.geo.adj(p) & e0 & st0) continue;
        const mask ys = e.geo.adj(p) & empty & g.edge_pts & ~e0;
        if (!ys) continue;  // no such neighbour: the rule does not apply
        if (!(e.geo.adj(low(ys)) & st0 & ~e0)) X |= e.geo.adj(p) & g.region_mask;
    }
    for (int x : points(mask(X & ~e1 & empty & g.edge_pts))) {
        if (!(nb8(e, x) & (g.class2_pts | (st1 & ~w.adjacent)))) continue;
        const bool enc = (e.geo.adj(x) & v.enc_area) != 0;
        const bool esc = (nb8(e, x) & v.esc_area) && (e.geo.adj(x) & (g.class1_pts | g.class2_pts | g.class3_pts));
        if (enc || esc) X &= ~bit(x);
    }
    mask t = e1 | (X & empty);
    // Fills holes: a leftover piece whose neighbours all lie in the area is added. A piece that
    // also borders something outside stays out.
    for (mask rest = g.region_mask & ~t & ~v.enc_area; rest;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        if (within(f.adj, t)) t |= f.set;
    }
    return t;
}

// Step 10: the wall, its guard points and the inner part.
void p_check::wall_and_inner(mask t) {
    mask Wl = 0, NW = 0;
    for (int r : points(mask(v.side_reps[0] & t))) {
        const b_gamt* s = node_string(e, r);
        if (!s || !within(s->string, t)) continue;
        const mask inner_nb = s->adjacent & t & ~g.edge_pts & (empty | v.atari);
        // Small edge strings with no off-edge room do not count as wall: one or two stones, all on
        // the edge, need an off-edge neighbour in the area that is empty or in atari.
        if (s->nstone > 2 || (s->string & ~g.edge_pts) || inner_nb) {
            Wl |= s->string;
            NW |= s->adjacent;
        }
    }
    // Guards are the points where the flood below must stop although they are empty; without them
    // it would run through gaps in the wall and leave no inner part.
    mask V = NW & empty & t & (g.edge_pts | v.shared_libs[0]);
    mask done = 0;
    for (mask m = st1 & t & g.edge_pts; m;) {
        const int p = high(m);
        m &= ~bit(p);
        const b_gamt* s = node_string(e, p);
        if (!s || (done & s->string)) continue;
        done |= s->string;
        if (!(s->adjacent & st0) || (s->adjacent & Wl & g.edge_pts)) continue;
        for (mask y = s->libs & empty & g.edge_pts & ~V & ~v.cnn_cand[1]; y;) {
            const int q = high(y);
            y &= ~bit(q);
            // V grows during the walk, so of two adjacent candidates only the one taken first
            // becomes a guard.
            if (!(e.geo.adj(q) & V)) V |= bit(q);
        }
    }
    mask R0 = 0;
    for (int p : points(mask(t & ~Wl)))
        if (e.geo.adj(p) & ~t) R0 |= bit(p);
    mask R = R0;
    // The flood starts from border points that are not guards. Guards it reaches count as outside
    // too, but it does not pass them, so what lies behind stays in the inner part. With no such
    // seed only the border points are removed.
    if (const mask seed = R0 & ~V) {
        const flood_t f = getpa(e.geo, (t & ~Wl & ~V) | seed, seed);
        R |= f.set | (f.adj & V);
    }
    as.stage_p_wall = Wl;
    as.stage_p_mask = t & ~Wl & ~R;
}

// Steps 11 and 12: goal strings and safe strings.
bool p_check::goals(mask G, mask t) {
    // References into the attacker-stage block: tlpexe later reads these same masks. The inner
    // part may grow below, so its value after wall_and_inner is not final.
    mask& I = as.stage_p_mask;
    mask& Gs = as.stage_p_mask2;
    mask& safe = as.stage_p_safe;
    const mask reps = v.side_reps[0] & t;
    for (mask m = reps; m;) {
        const int r = high(m);
        m &= ~bit(r);
        const b_gamt* s = node_string(e, r);
        // A string wholly surrounded by the inner part is left to the second pass, which needs to
        // know the goal strings found here.
        if (!s || within(s->adjacent & g.region_mask, I)) continue;
        const bool cut = (s->string & G) || (s->string & e.node.saved_enc_area & ~v.enc_links) ||
                         ((s->string & ~g.edge_pts & v.touch_nolib[1]) && (s->ring2 & v.enc_wall));
        if (cut) {
            Gs |= s->string;
        } else if (I && !(s->adjacent & I)) {
            safe |= s->string;
        } else if (s->nstone > 1 || s->nlib > 2 || cnt(mask(s->libs & v.shared_libs[0])) >= 2) {
            Gs |= s->string;
        }
    }
    if (I) {
        for (mask m = reps; m;) {
            const int r = high(m);
            m &= ~bit(r);
            const b_gamt* s = node_string(e, r);
            if (!s || (s->string & (Gs | safe))) continue;
            const mask nb = s->adjacent & g.region_mask;
            const bool on_edge = within(s->string, g.edge_pts);
            if (within(nb, I)) {
                if (s->nstone <= 2 && on_edge) I |= s->string;
                else if (s->ring2 & Gs) Gs |= s->string;
                else I |= s->string;
            } else if (on_edge) {
                const bool atari_out = (nb & ~I & v.atari & (st0 | st1)) != 0;
                const bool a = atari_out && ((s->ring2 & ~Gs & v.open_area) || (nb & I & ~g.edge_pts));
                const bool b = (s->ring2 & st0 & ~Gs & v.open_area) != 0;
                if (a || b) Gs |= s->string;
            }
        }
    }
    return Gs != 0;
}

bool p_check::run() {
    mask G = 0;
    const mask base = base_area(&G);
    list_strings(base);
    if (!make_parts()) return false;
    merge_parts();
    const int w = size_parts();
    if (w < 0) return false;
    const mask t = question_area(parts[w]);
    // The number of part records before merging; records emptied by merge_parts are still counted.
    as.stage_o_cursor = nparts;
    wall_and_inner(t);
    if (!goals(G, t)) return false;
    as.stage_p_area = t;
    as.stage_phase = 0;

    std::int32_t* b = e.question.question_board;
    clear_question_board(e);
    // Board codes are 1 for the attacker, 2 for the defender and 0 for empty. The board is built
    // once here, and tlpexe edits it in place between phases.
    for (int p : points(t)) b[g.region_points[p]] = has(st0, p) ? 1 : has(st1, p) ? 2 : 0;
    // A defender stone with a neighbour outside the area rules the question out. The stage masks
    // are already written by then, but stage_state stays 2.
    for (int p : points(mask(t & st1)))
        if (e.geo.adj(p) & ~t) return false;
    frame_question_board(e);
    choose_target(e);
    return true;
}

// The question's excluded first moves by phase.
void list_phase_excluded(environment& e, int phase, mask area) {
    const ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const mask empty = e.stack.gamt_cur->empty;
    mask x = 0;
    if (phase == 1) {
        x = area & empty & c.excluded;
        // The ko point is barred only when exactly one lies in the area; with two, neither is
        // added by this line. Phase 0 passes an empty set.
        if (one(mask(v.kos_def & area))) x |= v.kos_def & area;
    } else if (phase == 2) {
        x = area & empty & c.excluded;
        if (c.flags & kFlag31) x &= ~v.kos_def;
    }
    list_excluded(e, x, false);
}

}  // namespace

void tlpchk(environment& e) {
    ply_record& c = e.line.cur_ply;
    vald_t& v = e.node.vald;
    // Preset to "nothing to ask", so every early return below leaves a valid state.
    c.stage_state = 2;
    // Clears the whole attacker-stage block, stage o's words included, so it must come before
    // anything that fills those words.
    e.astage = attacker_stage_t{};
    v.ladder_flag = 1;
    if (!(e.problem.pa.rule_bits & TSU_RULE_P) || e.line.defender_to_move) return;
    if ((v.tgroup & v.atari) || v.esc_strings) return;
    p_check k(e);
    if (k.run()) c.stage_state = 1;
}

// Returns 0 when the caller must call again with the changed phase, and 1 to stop, either with a
// question posed (stage_state 1) or with the stage settled (2). Phases run 0, 1, 2, but phases 1
// and 2 can send the stage back to an earlier one.
int tlpexe(environment& e) {
    ply_record& c = e.line.cur_ply;
    attacker_stage_t& as = e.astage;
    vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    ::tsume_rq& rq = e.question.rq;
    c.stage_state = 2;
    const int f = as.stage_phase;
    if (f < 0 || f > 2) prnerr(e, kStagePPhase);
    // While stage_p_point is 1 the closed-off points are taken out of the area, in step with the
    // code 4 they carry on the board. The area is also part of the memory key.
    const mask area = as.stage_p_area & ~(as.stage_p_point == 1 ? as.stage_p_answer_mask : 0);
    const mask I = as.stage_p_mask;
    const int d = e.line.depth;
    const bool flag31 = (c.flags & kFlag31) != 0;
    const mask st0 = e.stack.gamt_cur->stones[0] & g.region_mask;
    const mask st1 = e.stack.gamt_cur->stones[1] & g.region_mask;
    int m = kPass;
    bool due = true;

    if (f == 2) {
        if (c.first_reply >= 0) return 1;
        if (d >= 2 && d <= limits::ply_rows) {
            const mask Ga = e.line.plies[d - 2].p_area;
            mask& Gs = as.stage_p_mask2;
            // When some goal strings touch the area of two plies up and others do not, the others
            // are dropped and the phases restart. Testing `removed` prevents an endless restart,
            // since a kept string may itself reach outside that area.
            if ((Gs & Ga) && (Gs & ~Ga)) {
                mask removed = 0;
                for (mask rest = Gs; rest;) {
                    const b_gamt* s = node_string(e, low(rest));
                    if (!s) break;
                    rest &= ~s->string;
                    if (!(s->string & Ga)) removed |= s->string;
                }
                if (removed) {
                    Gs &= ~removed;
                    as.stage_phase = 0;
                    choose_target(e);
                    return 0;
                }
            }
        }
        if (as.stage_p_point == 1) {
            // Undoes the closing-off done in phase 1. The stones must be restored before the mask
            // is cleared, as the mask is the only record of which points were changed.
            for (int p : points(as.stage_p_answer_mask))
                e.question.question_board[g.region_points[p]] = has(st0, p) ? 1 : has(st1, p) ? 2 : 0;
            as.stage_p_answer_mask = 0;
            as.stage_phase = 1;
            // The value 2 keeps phase 1 from closing the area again, as that branch requires 0.
            as.stage_p_point = 2;
            c.first_reply = kPass;
            c.question_mask = as.stage_p_area;
            return 0;
        }
        if (c.goal_side != 0 && !flag31) return 1;
        if (flag31 || c.pass_count != 0) v.ladder_flag = 0;
        const int fi = index_of(e, rq.focus_point);
        // Reuses the focus point still held in the request; a missing one, or one outside the
        // region, becomes the pass.
        m = rq.focus_point >= 0 && fi < limits::region_max ? fi : kPass;
    } else if (f == 0) {
        m = kPass;
        rq.focus_point = -1;
        // Decides whether the host may be asked. At depth 2 or more, on a first run, that takes a
        // reply two plies up that was the pass or the move really played; otherwise only memory is
        // consulted.
        due = d < 2 || as.stage_p_point != 0;
        if (!due && d <= limits::ply_rows) {
            const int fr = e.line.plies[d - 2].first_reply;
            due = fr == kPass || (fr >= 0 && fr == index_of(e, e.line.move_seq[d - 2]));
        }
    } else {
        const mask Gs = as.stage_p_mask2;
        bool skip_two = false;
        // With a first reply known, tries to settle the second without the host. It goes on only
        // if each goal string has at least 2 liberties in the inner part.
        if (as.stage_p_point == 0 && c.first_reply >= 0 && I) {
            bool ok = true;
            for (mask rest = Gs; rest && ok;) {
                const b_gamt* s = node_string(e, low(rest));
                if (!s) break;
                rest &= ~s->string;
                ok = cnt(mask(s->libs & I)) >= 2;
            }
            if (ok) {
                mask around = Gs;
                for (mask rest = Gs; rest;) {
                    const b_gamt* s = node_string(e, low(rest));
                    if (!s) break;
                    rest &= ~s->string;
                    around |= s->adjacent | (s->ring2 & g.edge_pts);
                }
                // What remains inside after the goal strings and their surroundings must be one
                // connected piece. Up to 2 points are accepted at once; larger pieces must pass
                // the pfchk test. An empty remainder is accepted too.
                const mask Z = I & ~st1 & ~around;
                if (Z) {
                    const flood_t z = getpa(e.geo, Z, lowbit(Z));
                    ok = z.set == Z &&
                         (cnt(Z) <= 2 || (pfchk(e, e.geo, e.problem, e.stack, e.node, 1, kCurrent, z) & 0xc0) == 0x80);
                }
            }
            if (ok) {
                // Floods from outside the area through everything except goal strings, to see how
                // far the outside gets in.
                const mask open = g.region_mask & ~Gs;
                const mask seed = open & ~area;
                const mask reach = seed ? getpa(e.geo, open, seed).set : 0;
                // The goal strings alone seal the area, so the pass is recorded as the second
                // reply.
                if (!(reach & area)) {
                    as.stage_p_point = 1;
                    c.second_reply = kPass;
                    return 1;
                }
                // The outside enters the area but not its inner part. The entered points are
                // closed off and the first reply is erased, so phase 0 starts again on the smaller
                // area.
                if (!(reach & I)) {
                    const mask closed = reach & area;
                    for (int p : points(closed)) e.question.question_board[g.region_points[p]] = 4;
                    as.stage_p_answer_mask = closed;
                    as.stage_phase = 0;
                    as.stage_p_point = 1;
                    c.first_reply = -1;
                    return 0;
                }
            }
            skip_two = true;
        }
        if (!skip_two && as.stage_p_point == 1 && c.first_reply == kPass) {
            c.second_reply = kPass;
            return 1;
        }
        if (within(Gs, e.node.saved_enc_wall)) {
            // A move already tried answers the question if its own enc_wall holds all goal
            // strings. The highest such point goes into the first reply slot if that is free, else
            // into the second.
            for (mask t = v.tried & ~c.excluded & g.region_mask; t;) {
                const int x = high(t);
                t &= ~bit(x);
                if (!within(Gs, e.node.cand_eval[x].enc_wall)) continue;
                (c.first_reply < 0 ? c.first_reply : c.second_reply) = x;
                return 1;
            }
        }
        if (c.first_reply == kPass && (Gs & e.node.saved_enc_wall) && (area & v.enc_area & ~v.cnn_cand[1]))
            c.second_reply = kPass;
        if (c.second_reply >= 0) return 1;
        // kEnd while seeking a second reply and the pass while seeking a first, so the two lookups
        // have different memory keys.
        const int m0 = c.first_reply >= 0 ? kEnd : kPass;
        if (!I) {
            m = m0;
            rq.focus_point = -1;
        } else {
            bool stop = false;
            m = tlpfocus(e, m0, &stop);
            if (stop) return 1;
        }
    }

    // Memory, then the question.
    c.question_mask = area;
    // A result of 0 or more is a remembered move, -1 a remembered answer without one, and anything
    // lower means that the question has to be posed.
    const int r = SrchGP(e.memo, e.report, e.stack, area, 0, f, m, as.stage_p_mask2);
    const bool read_for_attacker = c.goal_side == 0 && !flag31;
    if (r >= 0) {
        if (f == 0) {
            c.first_reply = r;
            as.stage_phase = 1;
            return 0;
        }
        if (f == 1 && c.first_reply >= 0) c.second_reply = r;
        else c.first_reply = r;
        return 1;
    }
    if (r == -1) {
        if (f == 0) {
            as.stage_phase = 1;
            return 0;
        }
        // Without a move in phase 1, phase 2 follows only when goal_side is 0 and flag 31 is
        // clear; otherwise the stage ends here.
        if (f == 1 && read_for_attacker) {
            as.stage_phase = 2;
            return 0;
        }
        return 1;
    }
    // Placed after the lookup on purpose: a remembered phase-0 answer is used even when a fresh
    // question is not due.
    if (f == 0 && !due) {
        as.stage_phase = 1;
        return 0;
    }
    rq.point_codes = e.question.question_board;
    rq.col_shift = rq.row_shift = 0;
    rq.sekiiki = 1;
    rq.stage_code = 10;
    // Uses the board's stone codes: the defender moves first in phase 0, the attacker in phases 1
    // and 2.
    rq.to_move = f == 0 ? 2 : 1;
    rq.yosekou = f == 2 ? 1 : 10;
    rq.extra_flags = f == 1 ? 0 : 1;
    list_phase_excluded(e, f, area);
    pose_question(e);
    // The only place that reports an open question; every other return leaves the 2 set on entry.
    c.stage_state = 1;
    return 1;
}

}  // namespace tsucr
