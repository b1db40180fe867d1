// Outside check, first stage: the examined position, its safe set, the weak
// attacker strings, the defender strings the attacker can capture, the strong
// attacker strings, the zone and the stage answers; and the entry that runs
// the four stages.
#include "solver_staged/eval/outside.h"

#include "solver_staged/eval/attacker.h"
#include "solver_staged/eval/inputs.h"
#include "solver_staged/eval/outside_work.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace outside {

namespace {

// Clears what the outside check accumulates over one evaluation, so that a
// current-position call never reads another node's leftovers.
void begin_evaluation(eval_work_t& w) {
    for (int i = 0; i < limits::W; ++i) {
        w.eval_zone[i] = w.eval_zone_adj[i] = 0;
        w.outside_set1[i] = w.outside_set2[i] = w.outside_set3[i] = w.outside_list[i] = 0;
        w.eval_nout[i] = w.eval_counts[i] = 0;
    }
    w.ladder_adj[kCurrent] = 0;
    w.outside_count = 0;
    w.eval_zone_ring = w.eval_outer_stones = w.eval_outer_strs = w.eval_single_pts = 0;
    w.outside_marks1 = w.outside_marks2 = w.outside_pair_adj = w.eval_marks = 0;
    w.eval_unique_out = w.eval_off_edge = w.eval_twin_hits = w.eval_flag_pts = w.eval_corner_hits = 0;
}

// Clears the entries of x the check writes (the ladder row of a trial
// point is the evaluation's input and stays).
void begin_point(eval_work_t& w, int x) {
    w.eval_zone[x] = w.eval_zone_adj[x] = 0;
    w.outside_set1[x] = w.outside_set2[x] = w.outside_set3[x] = 0;
    w.eval_nout[x] = w.eval_counts[x] = 0;
}

}  // namespace

bool examine(work& k) {
    const vald_t& v = k.v;
    if (!k.trial) {
        const b_gamt* top = k.e.stack.gamt_cur;
        k.pos.map = k.e.node.cur_strings;
        k.S0 = top->stones[0];
        k.S1 = top->stones[1];
        k.pos.stones = k.S0 | k.S1;
        k.E = v.empty;
        k.SL = v.shared_libs[0];
        k.CC = v.cnn_cand[0];
        k.GRP = v.marked;
        k.GRPL = v.marked_libs;
        k.n0 = v.side_count[0];
        k.n1 = v.side_count[1];
        for (int i = 0; i < k.n0; ++i) k.L0[i] = k.e.node.side_lists[0][i];
        for (int i = 0; i < k.n1; ++i) k.L1[i] = k.e.node.side_lists[1][i];
        k.reps0 = v.side_reps[0];
        // The node analysis of the current position into its record.
        k.C.tgt_zone = v.tmask;
        k.C.cnn = v.cnn[0];
        k.C.cnn_cand = v.cnn_cand[0];
        k.C.lib3 = v.lib3;
        return k.pos.map != nullptr;
    }
    k.T = trial_string(k.e, k.x, k.x);
    if (!k.T) return false;
    k.pos.map = k.e.node.trial_map[k.x];
    k.S0 = k.T->stones[0];
    k.S1 = k.T->stones[1];
    k.pos.stones = k.S0 | k.S1;
    k.E = k.T->empty;
    k.SL = k.C.shared_libs;
    k.CC = k.C.cnn_cand;
    k.PS = k.T->string;
    k.PA = k.T->adjacent;
    k.PR = k.T->ring2;
    k.PC = k.T->captured;
    k.GRP = k.C.group;
    k.GRPL = k.C.group_libs;
    k.n0 = bptstk(k.C.side_reps[0], k.L0);
    k.n1 = bptstk(k.C.side_reps[1], k.L1);
    k.reps0 = k.C.side_reps[0];
    return true;
}

namespace {

// Liberties of the attacker strings with a stone on nb; those with four or more into strong.
mask attacker_libs(const work& k, mask nb, mask* strong) {
    mask r = 0;
    for (int t : points(mask(nb & k.S0))) {
        const b_gamt* s = k.pos.rec(t);
        if (!s) continue;
        r |= s->libs;
        if (strong && s->nlib >= 4) *strong |= s->libs;
    }
    return r;
}

// The safe set of the examined position.
void safe_set(work& k) {
    if (!k.trial) {
        k.SAFE = k.m;
        return;
    }
    const mask pc_nbrs = k.nbrs(k.PC);
    mask strong = k.T->nlib >= 4 ? k.T->libs : 0;
    const mask near = (k.PA & k.E) | k.PC | attacker_libs(k, pc_nbrs, &strong);
    k.SAFE = (k.m & ~near & ~k.bx) | strong;
    int list[limits::W];
    const int n = bptstk(near & ~k.SAFE & ~k.C.eyes_def, list);
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        const mask around = (k.g.adj(p) & (k.E | (k.S1 & k.C.atari))) | attacker_libs(k, k.g.adj(p), nullptr);
        if (cnt(mask(around & ~bit(p))) >= 3) k.SAFE |= bit(p);
    }
}

// Weak attacker strings: those in ko-atari and those in a ladder, less the
// strings whose ladder the move itself decides.
void weak_strings(work& k) {
    k.WEAK = k.KOA | k.LSX;
    for (int i = 0; i < k.n0; ++i) {
        const b_gamt* s = k.pos.rec(k.L0[i]);
        if (!s || (s->string & k.PS)) continue;
        const int r = s->repr;
        if (r >= 0 && r < limits::W && has(k.e.node.cand_eval[r].ladder_hits, k.x)) k.WEAK &= ~s->string;
    }
}

// A defender string q in atari on l: capturable by the one-liberty rules.
bool atari_capturable(const work& k, const b_gamt& q, int l) {
    const candval_t& C = k.C;
    const mask nl = k.g.adj(l);
    if (nl & k.S1 & C.atari & ~q.string) return true;
    mask U = nl;
    for (int t : points(mask(nl & k.S1 & ~q.string))) {
        const b_gamt* o = k.pos.rec(t);
        if (o) U |= o->adjacent;
    }
    const mask es = U & k.E & ~bit(l);
    const int ne = cnt(es);
    if (ne <= 1) return true;
    if (ne > 2 || (U & k.S0 & C.atari)) return false;
    const int e1 = low(es), e2 = high(es);
    auto tries = [&](int a, int b) {
        const bool i = (k.g.adj(a) & k.S0 & ~C.lib2) || has(k.SAFE, a);
        const bool ii = !(k.g.adj(b) & k.S1 & ~C.atari);
        const mask W = k.g.adj(b) & (k.E | (k.S0 & C.atari)) & ~bit(l);
        const bool iii = (k.g.adj(b) & k.S1 & C.atari) || cnt(W) <= 1;
        return i && ii && iii;
    };
    return tries(e1, e2) || tries(e2, e1);
}

// A two-liberty defender string q: capturable by the escape and liberty tests.
bool two_capturable(const work& k, const b_gamt& q) {
    const candval_t& C = k.C;
    const mask bad = C.atari | k.WEAK;
    if (q.adjacent & bad) return false;
    mask adjd = 0;
    for (int t : points(mask(k.nbrs(q.libs) & k.S1 & ~q.string))) {
        const b_gamt* o = k.pos.rec(t);
        if (o) adjd |= o->adjacent;
    }
    if (adjd & bad) return false;
    // Escape test over the short attacker strings next to q.
    mask esc = 0, run = 0, seen = 0;
    int list[limits::W];
    const int n = bptstk(q.adjacent & k.S0 & C.lib2, list);
    for (int i = n - 1; i >= 0; --i) {
        if (has(seen, list[i])) continue;
        const b_gamt* s = k.pos.rec(list[i]);
        if (!s) continue;
        seen |= s->string;
        const mask u = s->libs & ~C.cnn_cand;
        esc |= (!(s->libs & q.libs) || within(s->libs, q.libs)) ? u : mask(u & run);
        run |= u;
    }
    if (esc) return false;
    mask keep = 0;
    for (int p : points(run))
        if (k.g.adj(p) & k.E & ~q.adjacent) keep |= bit(p);
    int second = 0;
    for (int p : points(mask(q.libs & ~(k.v.tmask_fixed & k.GRPL)))) {
        const mask n4 = k.g.adj(p);
        if (n4 & keep) return false;
        if (!has(k.SAFE, p) && (q.libs & ~bit(p) & ~n4 & ~k.SAFE)) return false;
        if (n4 & k.S1 & ~q.string & ~C.atari) return false;
        if (n4 & k.S0 & C.atari) return false;
        if (!(n4 & k.E) && ((n4 & k.S0 & C.lib2) || !(n4 & k.S0))) ++second;
    }
    return second < 2;
}

// Defender strings: those of two or more stones in atari (DAM) and the
// capturable ones (DSEL).
void defender_strings(work& k) {
    const candval_t& C = k.C;
    for (int i = k.n1 - 1; i >= 0; --i) {
        const b_gamt* q = k.pos.rec(k.L1[i]);
        if (!q) continue;
        if (q->nstone >= 2 && (q->string & C.atari) && (!has(k.v.ladder_strings2, k.x) || !(q->adjacent & k.PS)))
            k.DAM |= q->string;
        if (q->nlib >= 3 || q->nlib <= 0 || (q->string & k.DLS) || (q->libs & k.g.class3_pts & k.g.line2_pts)) continue;
        if (q->nlib == 1) {
            // A string in atari next to the move itself is the move's own business.
            if (k.trial && has(q->adjacent, k.x)) continue;
            const int l = low(q->libs);
            if (l < 0) continue;
            if (!(q->adjacent & k.WEAK) && within(q->string, k.v.ladder_strings) && !(k.g.adj(l) & k.S1 & ~C.lib2) &&
                atari_capturable(k, *q, l))
                k.DSEL |= q->string;
            continue;  // the count is 1: the two-liberty tests never pass
        }
        int c = 0;
        if (q->nstone == 1 && k.pid(low(q->string)) == 1 && (k.SL & q->libs & k.g.edge_pts & ~k.g.corner_pts)) {
            c = 1;
        } else {
            for (int d : points(mask(q->ring2 & k.E & ~k.g.edge_pts & ~q->adjacent))) {
                if (!(k.g.adj(d) & k.S0 & ~C.atari)) ++c;
                else if (k.g.adj(d) & q->libs & ~k.g.edge_pts) ++c;
            }
        }
        if (c == 0 && two_capturable(k, *q)) k.DSEL |= q->string;
    }
    k.C.me_pts2 = k.DLS | k.DSEL;
    k.C.ob_pts3 = k.DSEL & k.v.lib2;
}

// Shared-liberty rule for s on its one shared group liberty i: 1 strong, 0 not
// strong by this rule; extra points into P.
int shared_lib_rule(const work& k, const b_gamt& s, int i, mask& P) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    const mask opg = k.E | k.GRP;
    if (s.nlib == 3 || !has(g.line2_pts, i)) {
        P = k.g.adj(i) & g.line2_pts & k.E;
        if (!P || !within(mask(k.g.diag(i) & g.line2_pts), mask(opg | s.string))) return 0;
        bool flag = false;
        int counter = 0;
        for (int d : points(mask(k.g.diag(i) & g.line2_pts & k.E))) {
            P |= bit(d);
            if (k.g.adj(d) & g.line2_pts & k.S0 & ~C.lib2) flag = true;
            if ((k.g.adj(d) | k.g.diag(d)) & k.S1 & (g.edge_pts | g.line2_pts)) ++counter;
        }
        if (flag) return 1;
        if (counter > 0) return 0;
        return s.nlib > 3 ? 1 : 0;
    }
    if (!(k.g.adj(i) & s.string & g.line2_pts)) return 0;
    if ((k.g.adj(i) | k.g.diag(i)) & g.edge_pts & k.S1 & ~C.atari) return 0;
    const mask dg = k.g.diag(i) & g.edge_pts & k.E;
    P = (k.g.adj(i) & g.edge_pts) | dg;
    for (int d : points(dg))
        if (k.g.adj(d) & k.S1 & ~C.lib2) return 0;
    return 1;
}

// Liberty rule: 1 strong; 0 examined, not strong; -1 not examined.
int liberty_rule(const work& k, const b_gamt& s) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    int a = s.nlib + ((s.adjacent & (k.DAM | k.GRPL)) ? 1 : 0);
    if (!(a > 3 || (s.nlib > 2 && within(s.string, g.edge_pts)))) return -1;
    int gr = 0;
    int list[limits::W];
    const int n = bptstk(s.libs & ~(C.shared_libs & k.v.esc_cands_adj), list);
    for (int j = n - 1; j >= 0; --j) {
        const int p = list[j];
        const mask n4 = k.g.adj(p), d4 = k.g.diag(p);
        if (has(g.edge_pts, p) && (n4 & k.S1 & ~C.atari)) --a;
        if (!(d4 & k.GRP) || cnt(mask(d4 & k.S1)) >= 2) continue;
        if (d4 & k.GRP & g.edge_pts) {
            if (n4 & k.GRPL & g.edge_pts) gr = 1;
        } else if (s.nstone == 1 || (n4 & k.S1)) {
            if (!((n4 | d4) & k.S1)) gr = 3;
            else if (gr == 0 && has(g.line2_pts, p) && within(n4, mask(s.string | k.GRPL | g.edge_pts))) gr = 5;
        } else {
            gr = 2;
            if (d4 & k.S1 & ~C.atari) --a;
        }
    }
    return ((a >= 3 && gr >= 1 && gr <= 4) || (a >= 4 && gr != 0 && s.nstone >= 2)) ? 1 : 0;
}

// Edge rule for a string the liberty rule examined: strong, with its part of
// the enclosure links into the extra points.
bool edge_rule(const work& k, const b_gamt& s, mask& P) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    const mask part = s.ring2 & C.enc_links & g.edge_pts & k.E;
    const int p = low(mask(part & k.v.enc_links));
    if (p < 0) return false;
    if (k.g.adj(p) & g.edge_pts & k.S1 & ~C.atari) return false;
    const int t = low(mask(k.g.adj(p) & g.line2_pts & k.S1 & C.lib2));
    if (t < 0) return false;
    const b_gamt* d = k.pos.rec(t);
    if (!d || !within(d->adjacent, mask(k.GRPL | k.GRP | bit(p) | s.string))) return false;
    P |= part;
    return true;
}

// Attacker strings: the strong ones, the zone, the weak strings' neighbours.
void attacker_strings(work& k) {
    const candval_t& C = k.C;
    const mask slg = k.SL & k.GRPL;
    for (int j = k.n0 - 1; j >= 0; --j) {
        const b_gamt* sp = k.pos.rec(k.L0[j]);
        if (!sp) continue;
        const b_gamt& s = *sp;
        bool strong = false;
        mask P = 0;
        if (s.string & k.WALL) {
            strong = true;
        } else {
            const mask A = slg & s.adjacent & ~k.v.esc_cands_adj;
            const int i = low(A);
            if (one(A) && !has(k.g.edge_pts, i) && s.nlib > 2) {
                mask Pi = 0;
                if (shared_lib_rule(k, s, i, Pi) == 1) {
                    strong = true;
                    P |= Pi;
                    k.SPT |= bit(i);  // kept only for a string the rule makes strong
                }
            }
            if (!strong) {
                const int lr = liberty_rule(k, s);
                if (lr == 1) strong = true;
                else if (lr == 0) strong = edge_rule(k, s, P);
            }
        }
        if (strong) {
            k.ZSTR |= s.string;
            k.ZADJ0 |= s.adjacent | P;
        }
        const bool ko_stone = s.nstone == 1 && s.nlib >= 2 && (s.libs & k.PC) && (s.libs & k.v.kos_att);
        if (!(s.string & k.WEAK) || ko_stone) {
            k.ZONE |= s.string;
            k.ZADJ |= s.adjacent;
            if (s.ring2 & k.WALL) k.w.eval_zone_ring |= s.string;
            if (ko_stone) k.CC |= s.libs & C.eyes_att;
        } else {
            k.WADJ |= s.adjacent;
        }
    }
    k.w.eval_zone[k.x] = k.ZONE;
    k.w.eval_zone_adj[k.x] = k.ZADJ;
}

// The stage answers that name attacker strings (attacker to move only).
void stage_answers(work& k) {
    const environment& e = k.e;
    const attacker_stage_t& st = e.astage;
    const ply_record& cp = e.line.cur_ply;
    if (e.line.defender_to_move != 0) return;
    const int r1 = cp.first_reply;
    if (r1 < 0) {
        // Records of stage o name answers only at the node where it ran.
        const int n = !stage_o_current(e) ? 0 : st.stage_o_count > limits::W ? limits::W : st.stage_o_count;
        for (int i = 0; i < n; ++i) {
            const stage_o_rec& r = st.stage_o_list[i];
            if (r.size == 0) continue;
            if (r.code == 2 && r.answer == k.x) k.Z5 |= r.area;
            if (r.code == 4) (r.answer == k.x ? k.Z5 : k.OTHER) |= r.area;
        }
        k.Z5 &= k.ZONE;
    } else if (r1 == k.x) {
        k.Z5 = st.stage_p_mask2;
    } else if (r1 == kPass || st.stage_p_point != 0) {
        if (!has(cp.question_mask, k.x) || cp.second_reply == k.x || has(st.stage_p_answer_mask, k.x))
            k.Z5 = st.stage_p_mask2;
        else if (cp.second_reply == kPass && (k.PA & k.E & ~k.w.eval_outside))
            k.Z5 = (st.stage_p_mask2 & k.PS) ? st.stage_p_mask2 : 0;
    }
    if (k.Z5 & k.PS) k.Z5 |= k.PS;
    for (int r : points(mask(k.reps0 & k.Z5 & ~k.WALL))) k.STAGEST |= k.pos.str(r);
}

}  // namespace

void setup_stage(work& k) {
    const vald_t& v = k.v;
    k.w.eval_nout[k.x] = cnt(mask(k.g.adj(k.x) & k.E));
    k.LSX = v.ladder_strings;
    if (k.trial) {
        if (has(v.ladder_strings2, k.x)) k.LSX |= k.PS;
        else k.LSX &= ~k.PS;
        k.DLS = k.C.ladder_strs & k.S1;
    }
    k.WALL = k.C.enc_wall | k.GRP;
    k.KOA = k.C.atari & k.w.eval_ko_ataris & k.S0;
    safe_set(k);
    weak_strings(k);
    defender_strings(k);
    attacker_strings(k);
    stage_answers(k);
}

}  // namespace outside

mask obchk(environment& e, eval_work_t& w, int x, mask m) {
    if (x < 0 || x > kPass) return 0;
    if (x == kPass) {
        outside::begin_evaluation(w);
        // The defender's evaluation prepares no inputs: its ko-atari strings are this node's.
        if (e.line.defender_to_move != 0) w.eval_ko_ataris = ko_ataris(e);
    }
    outside::begin_point(w, x);
    outside::work k(e, w, x, m);
    if (!outside::examine(k)) return 0;  // no trial position of x: nothing to read
    outside::setup_stage(k);
    outside::areas_stage(k);
    outside::result_stage(k);
    if (k.trial) outside::marks_stage(k);
    return k.RES;
}

}  // namespace tsucr
