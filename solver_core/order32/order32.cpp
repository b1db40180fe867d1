// Candidate ordering of the 32-bit core. The ladder pre-check plays every
// reading on the move stack and takes each move back; the evaluation of the
// side to move fills the priority row; fixed terms and an insertion sort make
// the ply's candidate list.
#include "solver_core/order32/order32.h"

#include <algorithm>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shichk.h"

namespace tsuctl {

namespace {

using T = width<mask>;
constexpr int W = T::W;
constexpr int kTarget = T::target_index;  // never a candidate
constexpr int kPass = T::pass_index;
constexpr int kPoints = T::region_max;  // region points lie below
constexpr int PLY = T::ply_rows;

// Fixed terms of the ordering.
constexpr int kPriFocus = 0x10000;    // root focus point, or the pass with the pass bonus
constexpr int kPriKoRetake = 0x8000;  // retaking the stone that just took a ko
constexpr int kPriForced = 0x1000;    // forced move of a replay, settled move at the base
constexpr int kPriKoAtari = 0x10;     // ko capture that touches a string in atari

// The defender's evaluation case (node.case_code) in which the pass answers.
constexpr int kCasePass = 1;

// Priorities of the pass.
constexpr int kPriPassAttacker = 0x80;       // the attacker's pass
constexpr int kPriPassAttackerSeki = 0x40;   // ... when seki counts as life
constexpr int kPriPassDefenderSafe = 0x200;  // the defender's pass when its live area is safe
constexpr int kPriPassDefender = 0x20;       // the defender's pass otherwise
constexpr int kPriPassDefenderSeki = 1;      // the defender's pass when seki counts as life

// Option bits of the ladder reader b_shichk.

// Working values of one call.
struct order_work {
    int m = 0, o = 1;     // side to move and the other side
    int prev = kPass;     // region index of the last move; kPass at the root or after a pass
    int ko_flag[2] = {};  // kShiKoAgainstChaser or 0, per side
    bool cuts = false;    // the cut reading of the current position runs
    mask recheck = 0;     // points near the last move where inherited losses are read again
    mask inherited = 0;   // cut losses found by the parent ply, outside the recheck area
    mask lost_cuts = 0;   // cut points dropped because one string has two of them
    mask self_eye = 0;    // moves that fill an own eye
    mask ladder_nbr = 0;  // neighbours of moves whose new string a ladder catches
};

// Ko captures open to side s (an empty point enclosed by the other side's stones).
mask ko_of(const vald_t& v, int s) { return s == 0 ? v.kos_def : v.kos_att; }
// Points enclosed by the opponent of s in the position of record r.
mask eyes_of(const candval_t& r, int s) { return s == 0 ? r.eyes_def : r.eyes_att; }
bool tried(const vald_t& v, int c) { return c >= 0 && c < kPoints && has(v.tried, c); }
int clamp_count(int n) { return std::clamp(n, 0, W); }
// Orthogonal neighbours of the lowest point of a set; none for the empty set.
mask adj_lowest(const geometry_t<mask>& g, mask m) { return m ? g.adj_mask[low(m)] : mask{0}; }

// Region index of the last move from the move list; kPass at the root or after
// a pass, W for a point outside the region.
int last_move_index(const environment& e) {
    if (e.line.depth <= 0 || e.line.depth - 1 >= T::move_seq_len) return kPass;
    const int p = e.line.move_seq[e.line.depth - 1];
    if (p < 0) return kPass;
    if (p >= e.bpoints) return W;
    const int r = e.geo.region_index[p];
    return r >= 0 && r < W ? r : W;
}

// Ko flags of the ladder readings. By default a ko inside a reading counts
// against the other side. When the side to move plays for its own goal and the
// last move took no ko, the ko counts against the side to move instead if the
// other side has no ko threat of its own to spare: no ko at all, none for the
// mover, or its only ko turns into the mover's eye after a mover's ko capture.
void ko_flags(const environment& e, order_work& w) {
    const int m = w.m, o = w.o;
    w.ko_flag[o] = kShiKoAgainstChaser;
    w.ko_flag[m] = 0;
    if (m != e.line.cur_ply.goal_side || e.stack.gamt_cur->kou != 0) return;
    const int no = e.node.vald.nkos[o], nm = e.node.vald.nkos[m];
    if (no >= 2) return;
    bool swap = no <= 0 || nm <= 0;
    for (int p : points(ko_of(e.node.vald, m))) {
        if (swap) break;
        swap = tried(e.node.vald, p) && (eyes_of(e.node.cand_eval[p], o) & ko_of(e.node.vald, o));
    }
    if (swap) {
        w.ko_flag[o] = 0;
        w.ko_flag[m] = kShiKoAgainstChaser;
    }
}

// Does the chaser's first move p against string g (of the other side) only
// look like one? Its stone would be a lone string in atari that captured at
// most a piece of g and can be taken back at once.
bool weak_first_move(const environment& e, const b_gamt& g, int p, int m) {
    const b_gamt* t = trial_string(e, p, p);
    if (!t || t->nlib != 1 || t->ncapt > 2 || (t->captured & ~g.string)) return false;
    if (t->nstone >= 2) return true;
    if (t->ncapt == 0) {
        const b_gamt* gs = trial_string(e, p, g.repr);
        if (gs && (gs->adjacent & e.node.cand_eval[p].atari & ~t->string)) return true;
    }
    if (!t->libs) return false;
    const int q = low(t->libs);
    if (e.geo.adj_mask[q] & t->empty) return true;
    return (e.stack.gamt_cur->stones[m] & e.node.vald.atari & ~bit(p) & e.geo.adj_mask[q]) != 0;
}

// Step 2: every string with at most two liberties that a ladder catches, its
// chaser's first moves, and the strings each first move captures.
void ladder_strings(environment& e, order_work& w) {
    vald_t& v = e.node.vald;
    const int m = w.m, o = w.o, goal = e.line.cur_ply.goal_side;
    const int n = clamp_count(v.nstrings);
    for (int k = 0; k < n; ++k) {
        const int i = e.node.string_list[k];
        const b_gamt* g = node_string(e, i);
        if (!g || g->nlib > 2 || (g->string & v.enc_wall_ext)) continue;
        // A defender stone or two on the edge with a corner liberty: no ladder to read.
        if (m == 0 && g->side == 1 && g->nstone <= 2 && !(g->string & ~e.geo.edge_pts) && (g->libs & e.geo.corner_pts))
            continue;
        const int f = w.ko_flag[g->side & 1];
        int mode;
        if (f == kShiKoAgainstChaser) {
            if (g->side == 0 && g->nstone >= 2 && m == 1 && goal == 1) mode = 0;
            else if (g->side == o) mode = f | kShiAllWins;
            else mode = f;
        } else if (g->side == m) {
            mode = 0;
        } else if (m == goal) {
            mode = kShiAllWins;
        } else {
            mode = (g->libs & ko_of(e.node.vald, m)) ? kShiAllWins : kShiAllWins | kShiKoAgainstChaser;
        }
        const mask found = b_shichk(e, i, g->side, mode);
        if (!found) continue;
        v.ladder_strings |= g->string;
        mask kept = found;
        const bool several = cnt(found) >= 2;
        for (mask rest = found; rest;) {
            const int p = high(rest);
            rest &= ~bit(p);
            if (!tried(e.node.vald, p)) continue;
            if (several && g->side == o && weak_first_move(e, *g, p, m)) kept &= ~bit(p);
            if (has(kept, p)) e.node.cand_eval[p].ladder_strs |= g->string;
        }
        if (!kept) {
            // Every first move looked weak: the reading stands as it is.
            kept = found;
            for (int p : points(found)) e.node.cand_eval[p].ladder_strs |= g->string;
        }
        e.node.cand_eval[i].ladder_pts = kept;
    }
}

// Step 3: the losses inherited from the parent ply and the area near the last
// move where they are read again. Only with the attacker to move or at the root.
void recheck_area(environment& e, order_work& w) {
    w.cuts = w.m == 0 || e.line.depth == 0;
    if (!w.cuts) return;
    const vald_t& v = e.node.vald;
    w.inherited = e.line.ladder_dead[e.line.depth] & v.empty;
    if (e.line.depth == 0) return;
    const int p = e.stack.gamt_cur->point;
    const b_gamt* g = p >= 0 && p < kPoints ? node_string(e, p) : nullptr;
    if (g) {
        mask area = (g->ring2 & v.empty) | g->libs;
        const mask near = e.geo.adj_mask[p] | e.geo.ring2_mask[p];
        const int na = clamp_count(v.side_count[0]);
        for (int k = 0; k < na; ++k) {
            const b_gamt* a = node_string(e, e.node.side_lists[0][k]);
            if (a && a->nlib <= 3 && (a->string & near)) area |= a->libs;
        }
        if (g->nlib >= 2)
            for (int q : points(e.geo.adj_mask[p] & v.empty)) area |= e.geo.adj_mask[q] & v.empty;
        w.recheck = area;
        w.inherited &= ~area;
    }
    w.recheck |= v.shared_libs[w.m] & e.line.plies[e.line.depth - 1].excluded;
}

// A defender stone at x in the position on top of the stack: true when it is
// illegal or caught in a ladder (a capture makes it a real cut). A full stack
// reads nothing.
bool defender_cut_fails(environment& e, int x, int opt) {
    const int r = b_gamchk(e.stack, e.geo, x, 1);
    if (r == kGamtFull) return false;
    if (r < 0) return true;
    const bool caught = r == 0 && b_shichk(e, x, 1, opt) != 0;
    b_gambwd(e.stack);
    return caught;
}

// Step 4: cutting points between attacker strings where a defender stone fails,
// into bad_moves of the current position's record and the attacker's
// connection candidates.
void current_cuts(environment& e, order_work& w) {
    if (!w.cuts) return;
    vald_t& v = e.node.vald;
    const mask* stones = e.stack.gamt_cur->stones;  // with the pseudo-strings
    mask marked = 0;
    for (mask rest = v.shared_libs[0] & ~v.cnn_cand[0]; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        if (x >= kPoints) continue;
        const mask A = stones[0] & e.geo.adj_mask[x];
        if (A & v.atari) continue;
        if (!(A & ~v.lib2)) continue;
        if (has(e.geo.edge_pts, x) && (stones[1] & e.geo.adj_mask[x] & ~v.lib2)) continue;
        if (A & v.ladder_strings) continue;
        if (!(A & ~v.enc_area)) continue;
        if (w.m == 0 && !has(w.recheck, x)) {
            if (has(w.inherited, x)) marked |= bit(x);
            continue;
        }
        if (defender_cut_fails(e, x, w.ko_flag[1])) marked |= bit(x);
    }
    // Two failing cuts on one short string are one threat too many: the string
    // can save only one of them.
    const int na = clamp_count(v.side_count[0]);
    for (int k = na - 1; k >= 0; --k) {
        const b_gamt* g = node_string(e, e.node.side_lists[0][k]);
        if (!g || g->nlib > 3) continue;
        const mask c = g->libs & marked;
        if (cnt(c) >= 2 && !(adj_lowest(e.geo, c) & c)) {
            marked &= ~g->libs;
            w.lost_cuts |= c;
        }
    }
    e.node.cand_eval[T::current].bad_moves |= marked;
    v.cnn_cand[0] |= marked;
}

// Step 5.5: the defender's cuts in the position after the attacker's move i
// (on top of the stack), into bad_moves and cnn_cand of record i.
void cuts_after(environment& e, const order_work& w, int i, const b_gamt& t, mask rescued) {
    const vald_t& v = e.node.vald;
    candval_t& Ri = e.node.cand_eval[i];
    const b_gamt& top = *e.stack.gamt_cur;
    const mask PL = e.line.depth > 0 ? e.line.lib2_history[e.line.depth - 1] : v.lib2;
    // Attacker strings the move left short of liberties read their cuts again.
    mask losses = w.inherited, done = 0;
    for (int p : points(Ri.lib2 & top.stones[0] & ~PL)) {
        if (has(done, p)) continue;
        const b_gamt* s = trial_string(e, i, p);
        if (!s) continue;
        losses &= ~s->libs;
        done |= s->string;
    }
    mask list = Ri.shared_libs & ~Ri.cnn_cand;
    if (has(v.ladder_strings2, i)) list &= ~t.libs;
    mask marked = 0;
    for (mask rest = list; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        if (x >= kPoints) continue;
        const mask A = top.stones[0] & e.geo.adj_mask[x];
        if (A & Ri.atari) continue;
        if (!(A & ~Ri.lib2)) continue;
        if (has(e.geo.edge_pts, x) && (top.stones[1] & e.geo.adj_mask[x] & ~Ri.lib2)) continue;
        if (A & v.ladder_strings & ~rescued) continue;
        if (tried(e.node.vald, x) && !(A & ~e.node.cand_eval[x].lib2)) continue;
        if (!(A & ~Ri.enc_area)) continue;
        if (!has(w.recheck, x) && t.ncapt == 0 && !((e.geo.adj_mask[x] | e.geo.ring2_mask[x]) & t.string)) {
            if (has(losses, x)) marked |= bit(x);
            continue;
        }
        const int r = b_gamchk(e.stack, e.geo, x, 1);
        if (r == kGamtFull) continue;
        if (r < 0) {
            marked |= bit(x);
            continue;
        }
        if (r == 0) {
            // A stone or two on the edge that shares a corner liberty with the move is no cut.
            const b_gamt& d = *e.stack.gamt_cur;
            const bool corner =
                d.nstone <= 2 && !(d.string & ~e.geo.edge_pts) && (d.adjacent & d.empty & e.geo.corner_pts & t.libs);
            if (!corner && b_shichk(e, x, 1, w.ko_flag[1]) != 0) marked |= bit(x);
        }
        b_gambwd(e.stack);
    }
    Ri.bad_moves |= marked;
    if (!Ri.bad_moves) return;
    for (mask reps = Ri.side_reps[0]; reps;) {
        const int r = high(reps);
        reps &= ~bit(r);
        const b_gamt* s = trial_string(e, i, r);
        if (!s || s->nlib > 3) continue;
        const mask c = s->libs & Ri.bad_moves;
        if (!c) continue;
        if (c & w.lost_cuts) {
            const mask keep = lowbit(c & w.lost_cuts);
            if (s->libs & Ri.shared_libs & ~Ri.cnn & ~keep) Ri.bad_moves &= ~c;
        } else if (cnt(c) >= 2 && !(adj_lowest(e.geo, c) & c)) {
            Ri.bad_moves &= ~c;
        }
    }
    Ri.cnn_cand |= Ri.bad_moves;
}

// Step 5: every candidate of the side to move: is its new string lost, does it
// fill an own eye, which laddered strings does it save, and (attacker) which
// defender cuts fail after it.
void candidates(environment& e, order_work& w) {
    vald_t& v = e.node.vald;
    const int m = w.m, o = w.o;
    const int limit = std::min(e.geo.region_size, kPoints);
    const int mode = m == 0 ? w.ko_flag[0] : 0;
    for (int i = 0; i < limit && e.geo.region_points[i] >= 0; ++i) {
        if (!has(e.geo.region_mask, i) || has(e.line.cur_ply.excluded, i)) continue;
        if (b_gamchk(e.stack, e.geo, i, m) < 0) prnerr(e, tsucore::kOrderUnplayable);
        b_gamt& top = *e.stack.gamt_cur;
        const b_gamt* t = &top;
        if (const b_gamt* tr = trial_string(e, i, i)) {
            t = tr;
        } else {
            top.libs = top.adjacent & top.empty;
            top.nlib = (top.string & T::marked_bits) ? W : cnt(top.libs);
        }
        candval_t& Ri = e.node.cand_eval[i];

        // Can the new string be captured?
        mask R = 0;
        if (t->nlib == 3) {
            if (t->ncapt == 2 && !(t->captured & ~e.geo.edge_pts) && has(e.geo.corner_pts, i) &&
                (t->string & v.ladder_strings) && tried(e.node.vald, i))
                R = t->captured & Ri.shared_libs;
        } else if (t->nlib == 2 || (t->nlib == 1 && t->nstone == 1)) {
            R = b_shichk(e, i, m, mode);
        } else if (t->nlib == 1) {
            R = t->libs;
            if (t->nstone == 2 && t->ncapt == 0 && !has(v.shared_libs[o], i) &&
                (t->libs & eyes_of(e.node.cand_eval[T::current], o)) && (t->libs & v.shared_libs[m])) {
                w.self_eye |= bit(i);
                if (!(adj_lowest(e.geo, t->libs) & top.stones[o])) e.line.cur_ply.excluded |= bit(i);
            }
        }
        if (R) {
            v.ladder_strings2 |= bit(i);
            // A lone liberty next to a string this move chases: the capture is not the end.
            if (t->nlib == 1 && t->libs && (adj_lowest(e.geo, t->libs) & top.stones[o] & Ri.ladder_strs))
                v.ladder_strings2 &= ~bit(i);
            if (t->nlib >= 2 && has(v.ladder_strings2, i) && (e.geo.adj_mask[i] & v.empty)) {
                w.ladder_nbr |= e.geo.adj_mask[i];
                Ri.cnn &= ~t->libs;
                Ri.cnn_cand &= ~t->libs;
                Ri.bad_moves &= ~t->libs;
            }
        }

        // Rescues of the mover's laddered strings; the only ko capture saves none.
        mask rescued = 0;
        if (!(v.nkos[m] == 1 && has(ko_of(e.node.vald, m), i))) {
            const int ns = clamp_count(v.side_count[m]);
            for (int k = 0; k < ns; ++k) {
                const int s = e.node.side_lists[m][k];
                if (s < 0 || s >= W || !e.node.cand_eval[s].ladder_pts) continue;
                const b_gamt* S = node_string(e, s);
                if (!S) continue;
                bool hit;
                if (t->string & S->string) {
                    hit = !has(v.ladder_strings2, i);
                } else {
                    const mask X = m == 0 ? S->string : S->adjacent;
                    const b_gamt* after =
                        string_on(e.stack.string_map[e.stack.gamt_count], top.stones[0] | top.stones[1], s);
                    const bool short_after = after && after->nstone >= 2 && one(after->adjacent & top.empty);
                    hit = !short_after && (X & v.tmask_open) && b_shichk(e, s, m, mode) == 0;
                }
                if (hit) {
                    e.node.cand_eval[s].ladder_hits |= bit(i);
                    rescued |= S->string;
                }
            }
        }

        if (m == 0) cuts_after(e, w, i, *t, rescued);
        b_gambwd(e.stack);
    }
}

// Step 6: connection points next to lost moves and lost one-stone strings are
// no connections; the lost moves go to the next ply.
void ladder_consequences(environment& e, const order_work& w) {
    vald_t& v = e.node.vald;
    const int m = w.m, o = w.o;
    const mask opp = e.stack.gamt_cur->stones[o];
    for (int x : points(w.ladder_nbr & v.shared_libs[m])) {
        if (e.geo.adj_mask[x] & opp) continue;
        v.cnn[m] &= ~bit(x);
        v.cnn_cand[m] &= ~bit(x);
        for (int c = 0; c <= kTarget; ++c) e.node.cand_eval[c].cnn &= ~bit(x);
    }
    const int n = clamp_count(v.nstrings);
    for (int k = 0; k < n; ++k) {
        const int i = e.node.string_list[k];
        const b_gamt* g = node_string(e, i);
        if (!g || g->nstone != 1 || !(g->string & v.ladder_strings)) continue;
        const mask libs = g->libs;
        if (g->side == o) {
            v.cnn[o] &= ~libs;
            v.cnn_cand[o] &= ~libs;
        } else {
            v.cnn[m] &= ~libs;
            v.cnn_cand[m] &= ~libs;
            const mask hits = e.node.cand_eval[i].ladder_hits;
            for (int c = 0; c <= kTarget; ++c) {
                if (has(hits, c)) continue;
                e.node.cand_eval[c].cnn &= ~libs;
                e.node.cand_eval[c].cnn_cand &= ~libs;
            }
        }
    }
    // The last ply has no next entry to fill.
    if (e.line.depth + 1 < PLY) e.line.ladder_dead[e.line.depth + 1] = v.ladder_strings2;
    e.line.lib2_history[e.line.depth] = v.lib2;
}

// Step 7: the pass. The attacker passes at a fixed level (lower when seki
// counts as life); the defender's pass rises when its live area is already
// safe: inside the outer areas or the enclosure, or made of lost moves and
// excluded points, or when its evaluation found the pass case. When seki
// counts as life the defender's pass comes after its moves on the board: the
// quick tests settle a move that makes life, nothing settles a pass, and a
// pass tried first reads every order in which the attacker fills the eye space.
int pass_priority(const environment& e, const order_work& w) {
    const vald_t& v = e.node.vald;
    if (w.m == 0) return e.problem.tsume_pa.sekiiki == 0 ? kPriPassAttacker : kPriPassAttackerSeki;
    if (e.problem.tsume_pa.sekiiki != 0) return kPriPassDefenderSeki;
    if (e.line.depth == 0 && v.alive_ext) return kPriPassDefender;
    const mask L = e.node.lifearea_eyes;
    const mask O = v.outer_areas | v.outside_areas;
    if ((L & (v.kos_def | v.kos_att) & O) || !(L & ~(O | v.enc_area)) ||
        !(L & ~(v.ladder_strings2 | e.line.cur_ply.excluded)) || e.node.case_code == kCasePass)
        return kPriPassDefenderSafe;
    return kPriPassDefender;
}

// Does the move at c capture the stone on `prev`? From the trial record when c
// was tried, else by playing it.
bool captures_prev(environment& e, int c, int m, int prev) {
    const mask target = bit(prev);
    if (!target) return false;
    if (const b_gamt* t = trial_string(e, c, c)) return (t->captured & target) != 0;
    const int r = b_gamchk(e.stack, e.geo, c, m);
    if (r < 0) return false;
    const bool hit = (e.stack.gamt_cur->captured & target) != 0;
    b_gambwd(e.stack);
    return hit;
}

// Steps 8 and 9: replay priorities, fixed terms and the insertion sort.
void sort_candidates(environment& e, const order_work& w) {
    const int d = e.line.depth;
    std::int32_t* pr = e.line.cand_priority[d];
    std::int32_t* list = e.line.cand_list[d];
    // Region points and the pass; the target's pseudo index and unused indexes never.
    const mask open = ((e.geo.region_mask & ~bit(kTarget)) | bit(kPass)) & ~e.line.cur_ply.excluded;
    if (d < e.line.base_depth)
        for (int c : points(open)) pr[c] = c == e.line.forced_move ? kPriForced : 1;
    const bool ko_retake = e.stack.gamt_cur->kou != 0 && !(e.line.cur_ply.flags & tsucore::kPlyExact);
    const mask kos = ko_of(e.node.vald, w.m);
    int n = 0;
    for (int c : points(open)) {
        int p = pr[c];
        if (d >= e.line.base_depth) {
            if (d == 0) {
                const int focus = e.problem.tsume_pa.focus_point;
                if (c < kPoints && focus >= 0 && e.geo.region_points[c] == focus) p += kPriFocus;
                else if (c == kPass && e.line.pass_bonus) p += kPriFocus;
            }
            if (has(w.self_eye, c)) p = 1;
            if (has(kos, c)) {
                const b_gamt* t = trial_string(e, c, c);
                if (t && (t->adjacent & e.node.cand_eval[c].atari)) p += kPriKoAtari;
                if (ko_retake && captures_prev(e, c, w.m, w.prev)) p += kPriKoRetake;
            }
            if (d != 0 && d == e.line.base_depth && has(e.node.vald.settled, c)) p += kPriForced;
        }
        // Every listed candidate keeps a positive priority.
        if (p < 1) p = 1;
        pr[c] = p;
        int at = n;
        while (at > 0 && pr[list[at - 1]] < p) {
            list[at] = list[at - 1];
            --at;
        }
        list[at] = c;
        ++n;
    }
    list[n] = T::list_end;
}

}  // namespace

order_evals& order_evaluations() {
    static order_evals evals{};
    return evals;
}

void flat_priorities_eval(environment& e) {
    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    for (int c : points(e.geo.region_mask & ~e.line.cur_ply.excluded)) pr[c] = 1;
    e.line.ply_scope[e.line.depth] = e.geo.region_mask;
    if (e.line.defender_to_move == 1) e.node.case_code = 0;
}

void order_priorities(environment& e) {
    const order_evals& evals = order_evaluations();
    const order_eval f = e.line.defender_to_move == 1 ? evals.defender : evals.attacker;
    if (e.problem.flat_priorities || !f) flat_priorities_eval(e);
    else f(e);
}

void tsuchk_s(environment& e) {
    if (e.line.depth < 0 || e.line.depth >= PLY || !e.node.cur_strings || !e.stack.gamt_cur)
        prnerr(e, tsucore::kOrderBadNode);
    const int start_count = e.stack.gamt_count;
    const b_gamt* const start_top = e.stack.gamt_cur;

    order_work w;
    w.m = e.line.defender_to_move != 0 ? 1 : 0;
    w.o = 1 - w.m;
    w.prev = last_move_index(e);
    ko_flags(e, w);
    ladder_strings(e, w);
    recheck_area(e, w);
    current_cuts(e, w);
    candidates(e, w);
    ladder_consequences(e, w);

    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    for (int c = 0; c <= kTarget; ++c) pr[c] = 0;
    order_priorities(e);
    if (w.m == 0) e.line.ply_scope[e.line.depth] = e.geo.region_mask;
    pr[kPass] = pass_priority(e, w);

    sort_candidates(e, w);
    if (e.stack.gamt_count != start_count || e.stack.gamt_cur != start_top) prnerr(e, tsucore::kOrderStack);
}

}  // namespace tsuctl
