// Capturing-race check: the race areas the attacker's stones cut from the
// target group, the best race target with the room of its cutting string and
// the race moves; for a trial move, whether it splits off a further race area
// and how strongly.
#include "solver_staged/eval/race.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace {

constexpr int kNoScore = 64;   // worse than every race score
constexpr int kScoreCap = 63;  // race scores are capped here

// One race area.
struct race_area {
    int size;
    mask area, border, span;
};

// Work record of one race check. Sets: S0, S1, E the stones and empty points
// of the examined position, SL0 the attacker's shared liberties, PS, PA, PR,
// PC the trial string, its neighbours, diagonal points and captures; Z, ZA
// the zone and its neighbours, OB the ob mask, X the outside mask; WR, WS the
// wall's diagonal points and strong wall, F the free attacker strings, KG,
// KL knight gaps and links, TG, TA the grown target group and its
// neighbours, W0 the widened outside mask, SA the small areas, RP the race
// points.
struct race_work {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    const eval_work_t& w;
    int x;
    bool trial;
    mask bx;
    candval_t& C;
    const candval_t& C63;
    position_view<mask> pos;  // the examined position: string records on its stones
    mask S0 = 0, S1 = 0, E = 0, SL0 = 0, PS = 0, PA = 0, PR = 0, PC = 0;
    const b_gamt* T = nullptr;
    int L0[limits::W], n0 = 0, L1[limits::W], n1 = 0;
    mask Z = 0, ZA = 0, OB = 0, X = 0;
    mask WR = 0, WS = 0, F = 0, KG = 0, KL = 0, TG = 0, TA = 0, W0 = 0, SA = 0, RP = 0;
    race_area recs[limits::W];
    int nrec = 0;

    race_work(environment& env, const eval_work_t& ew, int px)
        : e(env),
          g(env.geo),
          v(env.node.vald),
          w(ew),
          x(px),
          trial(px < kPass),
          bx(bit(px)),
          C(env.node.cand_eval[px]),
          C63(env.node.cand_eval[kCurrent]) {}

    mask nbrs(mask s) const {
        mask r = 0;
        for (int p : points(s)) r |= g.adj(p);
        return r;
    }
};

// The examined position of x; false for a trial point without trial records.
bool examine(race_work& k) {
    if (!k.trial) {
        const b_gamt* top = k.e.stack.gamt_cur;
        k.pos.map = k.e.node.cur_strings;
        k.S0 = top->stones[0];
        k.S1 = top->stones[1];
        k.E = k.v.empty;
        k.SL0 = k.v.shared_libs[0];
        k.n0 = k.v.side_count[0];
        k.n1 = k.v.side_count[1];
        for (int i = 0; i < k.n0; ++i) k.L0[i] = k.e.node.side_lists[0][i];
        for (int i = 0; i < k.n1; ++i) k.L1[i] = k.e.node.side_lists[1][i];
    } else {
        k.T = trial_string(k.e, k.x, k.x);
        if (!k.T) return false;
        k.pos.map = k.e.node.trial_map[k.x];
        k.S0 = k.T->stones[0];
        k.S1 = k.T->stones[1];
        k.E = k.T->empty;
        k.SL0 = k.C.shared_libs;
        k.PS = k.T->string;
        k.PA = k.T->adjacent;
        k.PR = k.T->ring2;
        k.PC = k.T->captured;
        k.n0 = bptstk(k.C.side_reps[0], k.L0);
        k.n1 = bptstk(k.C.side_reps[1], k.L1);
    }
    k.pos.stones = k.S0 | k.S1;
    k.Z = k.w.eval_zone[k.x];
    k.ZA = k.w.eval_zone_adj[k.x];
    k.OB = k.C.ob_mask;
    k.X = k.w.eval_outside_after[k.x];
    return k.pos.map != nullptr;
}

// The preparation both kinds of call share, up to the race points.
void prepare(race_work& k, const btlchkargs_t& a) {
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    // 1. Widened outside mask.
    k.W0 = k.OB;
    for (int p : points(mask(k.E & g.edge_pts & k.ZA & ~k.OB)))
        if (k.g.adj(p) & g.region_mask & ~g.edge_pts & k.Z) k.W0 |= bit(p);
    // 2. Wall diagonals, strong wall, free strings.
    for (int i = k.n0 - 1; i >= 0; --i) {
        const b_gamt* s = k.pos.rec(k.L0[i]);
        if (!s) continue;
        if (s->string & C.enc_wall) {
            k.WR |= s->ring2;
            if (s->nlib >= 3) k.WS |= s->string;
        } else if (!(s->string & (C.me_pts | k.w.eval_zone_ring | a.targets | C.atari))) {
            k.F |= s->string;
        }
    }
    // 3. Knight paths from the free strings.
    int list[limits::W];
    const int nf = bptstk(k.F & ~g.edge_pts, list);
    for (int i = nf - 1; i >= 0; --i) {
        const int p = list[i];
        const b_gamt* s = k.pos.rec(p);
        if (!s || p >= kPass) continue;
        for (int j = 0; j < 8; ++j) {
            const mask t = g.knight_paths[p][j];
            if (!t || (t & s->string)) continue;
            if ((t & k.WS) && within(mask(t & ~k.WS), k.E)) {
                if (s->nlib >= 3) k.KG |= t & ~k.WS;
            } else if (t & k.S0) {
                k.KL |= t & k.E & ~k.WS;
            }
        }
    }
    // 4. The grown target group.
    k.TG = v.tgroup;
    k.TA = v.tgroup_adj;
    for (int i = k.n1 - 1; i >= 0; --i) {
        const b_gamt* q = k.pos.rec(k.L1[i]);
        if (!q || within(q->string, k.TG)) continue;
        bool add = false;
        if (q->libs & k.TA) add = true;
        else if (!(q->string & v.ladder_strings)) add = (q->adjacent & v.marked) != 0;
        if (add) {
            k.TG |= q->string;
            k.TA |= q->adjacent;
        }
    }
    // 5.
    k.KG &= ~k.KL;
    k.W0 &= ~(k.SL0 & g.edge_pts);
    k.SA = k.PC ? mask(0) : a.small_areas;
    // 6. Race points: attacker stones between defender strings that share no liberty.
    for (int p : points(k.TA)) {
        const bool pa = has(k.Z, p) && !has(k.X, p) && has(k.WR, p) &&
                        (has(v.touch_nolib[1], p) || (p == k.x && has(v.single_shared[1], k.x)));
        const bool pb =
            (k.PS & C.enc_wall) && has(k.PR, p) && has(k.Z, p) && has(v.touch[1], p) && !has(k.X, p) && !has(k.E, p);
        if (pa || pb) k.RP |= bit(p);
    }
}

// The race areas of the examined position.
void race_areas(race_work& k, const btlchkargs_t& a) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    mask rest = g.region_mask & ~k.KG & ~k.W0 & ~k.Z;
    while (rest) {
        const flood_t f = getpab(k.e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const mask A = f.set, B = f.adj;
        if (within(A, k.X)) continue;
        if ((A & k.S1 & g.class2_pts & g.line2_pts) && (A & k.E & g.class3_pts & g.line2_pts)) continue;
        if (!(B & k.Z & k.X & ~C.lib2)) continue;
        if (k.trial && !has(k.X, k.x) && (B & k.SA & ~C.small_after & ~k.X)) continue;
        if (B & k.RP & a.targets) continue;
        const mask bs = B & k.S0;
        if (!(bs & ~a.targets & ~g.edge_pts)) continue;
        mask inner = 0;
        for (int t : points(bs)) {
            const b_gamt* s = k.pos.rec(t);
            if (s && within(mask(s->adjacent | s->ring2), mask(A | g.edge_pts))) inner |= s->string;
        }
        if (within(bs, mask(inner | a.targets | g.edge_pts)) || !A) continue;
        k.recs[k.nrec++] = {cnt(A), A, B, A | f.adj | f.ring2};
    }
}

// The merged group of the candidate string q: its liberties and join count.
void merged_group(const race_work& k, const b_gamt& q, mask& GL, int& joins) {
    const vald_t& v = k.v;
    mask G = q.string, used = 0;
    GL = q.libs;
    joins = 0;
    for (int pass = 0; pass < limits::W; ++pass) {
        mask listed = GL & (v.shared_libs2[1] | v.single_shared[1]) & ~used;
        if (!listed) listed = GL & v.shared_libs[1] & ~used;
        if (!listed) break;
        bool joined = false;
        int list[limits::W];
        const int n = bptstk(listed, list);
        for (int i = n - 1; i >= 0; --i) {
            const int l = list[i];
            const mask nb = k.g.adj(l) & k.S1 & ~G;
            if (!nb) continue;
            used |= bit(l);
            ++joins;
            joined = true;
            for (int t : points(nb)) {
                G |= k.pos.str(t);
                GL |= k.pos.libs(t);
            }
        }
        if (!joined) break;
    }
}

// The race score of candidate string q with merged liberties GL.
int race_score(const race_work& k, const b_gamt& q, mask GL, int joins) {
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    mask M = 0, U = 0, S = 0;
    for (int l : points(GL)) {
        if (has(v.marked_libs, l)) {
            M |= bit(l);
        } else if (!has(v.tried, l)) {
            U |= bit(l);
        } else {
            const b_gamt* t = trial_string(k.e, l, l);
            if (t && t->nlib == 1) S |= bit(l);
            else if (t && (t->adjacent & k.e.node.cand_eval[l].enc_area)) M |= bit(l);
        }
    }
    const mask U0 = U, S0c = S;
    if (U) {
        for (;;) {
            const mask grow = GL & ~M & ~S & k.nbrs(M);
            if (!grow) break;
            M |= grow;
        }
        U &= ~M;
    }
    mask K = v.kos_def & GL, DL = 0, LH = 0;
    int XC = 0;
    int list[limits::W];
    int n = bptstk(k.nbrs(U0 | S0c) & ~q.string, list);
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        const b_gamt* s = k.pos.rec(p);
        if (!s) continue;
        if (has(k.S1, p)) {
            DL |= s->libs;
        } else if (s->nstone >= 3 && (s->string & v.ladder_strings) && s->repr >= 0 && s->repr < limits::W) {
            const mask lh = k.e.node.cand_eval[s->repr].ladder_hits;
            if (lh) LH |= lh;
            else XC += s->nstone;
        }
    }
    n = bptstk(q.adjacent & v.atari & k.S0, list);
    for (int i = n - 1; i >= 0; --i) {
        const int t = list[i];
        const b_gamt* s = k.pos.rec(t);
        if (!s) continue;
        if (s->nstone == 1) {
            if (s->libs & q.libs) continue;
            if (has(g.edge_pts, t) && (k.g.diag(t) & M)) K |= bit(t);
            else LH |= s->libs;
        } else {
            const mask lh = s->repr >= 0 && s->repr < limits::W ? k.e.node.cand_eval[s->repr].ladder_hits : 0;
            if (lh) LH |= lh;
            else XC += s->nstone;
        }
    }
    K |= v.kos_att & LH;
    const int nn = cnt(mask((U | S | LH) & ~K)), kk = cnt(K);
    int b = cnt(GL) - joins + XC;
    if (q.nlib > b) b = q.nlib;
    int score;
    if (nn == 0) {
        score = 4 * b;
    } else {
        const int dl = cnt(mask(DL & ~GL));
        if (dl != 0) b += dl - 1;
        if (LH & v.ladder_strings2) b += 2;
        else if (LH) b += 1;
        if (nn == 1) score = kk >= 2 ? 4 * (b + 1) + 1 : 4 * b + 1;
        else score = kk >= 2 ? 4 * (b + 1) + kk + 4 : 4 * b + kk + 4;
    }
    return score > kScoreCap ? kScoreCap : score;
}

// The race moves against the target string Q cut off by the string on p.
void race_moves(race_work& k, btlchkargs_t& a, mask safe, const b_gamt& Q, int p, const race_area& best, mask FB) {
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const eval_work_t& w = k.w;
    const candval_t& C63 = k.C63;
    const ply_record& cp = k.e.line.cur_ply;
    const mask excl = cp.excluded;
    const b_gamt* P = k.pos.rec(p);
    const mask QL = Q.libs, Padj = P ? P->adjacent : 0;
    const mask PQ = (P ? P->libs : 0) & QL;
    mask& race = a.race;
    int list[limits::W];
    // 1. Liberties of Q the attacker can take inside the wall.
    {
        mask sel = 0;
        for (int l : points(mask(QL & w.eval_outside & ~v.ladder_strings2 & ~Padj & ~excl)))
            if (trial_string(k.e, l, l) && has(k.e.node.cand_eval[l].enc_wall, l)) sel |= bit(l);
        if (sel & v.shared_libs[0]) sel &= v.shared_libs[0];
        const mask u = race | sel;
        race = (u & safe) ? mask(u & safe) : u;
        if (race) return;
    }
    // 2. Link sets of the attacker strings around the best area.
    {
        mask LS = 0, seen = 0, cover1 = 0, cover2 = 0;
        for (int t : points(mask((best.area | best.border) & k.S0))) {
            if (has(seen, t)) continue;
            const b_gamt* s = k.pos.rec(t);
            if (!s) continue;
            seen |= s->string;
            cover2 |= cover1 & s->adjacent;
            cover1 |= s->adjacent;
            const bool lone_edge = s->nstone == 1 && within(s->string, g.edge_pts);
            if (!lone_edge && ((s->adjacent & v.touch_nolib[0] & v.ladder_strings) || (s->adjacent & v.shared_libs[0])))
                LS |= s->string;
        }
        mask hits = 0, ties = 0;
        for (int t : points(mask(v.tried & ~v.ladder_strings2 & g.region_mask))) {
            if ((w.eval_zone[t] & v.ladder_strings & Q.adjacent & LS) && (k.g.adj(t) & ~k.S0)) hits |= bit(t);
            if (has(v.single_shared[0], t) && has(cover2, t) && !has(mask(C63.eyes_att | C63.cnn_cand), t))
                ties |= bit(t);
        }
        race |= hits;
        if (!race) race = ties;
        if (race) return;
    }
    // 3. Liberty stage.
    {
        int total = 0;
        mask U2 = 0, V2 = 0;
        const int n = bptstk(QL & ~excl, list);
        for (int i = n - 1; i >= 0; --i) {
            const int l = list[i];
            bool counts = false;
            if (!has(g.edge_pts, l)) {
                if (k.g.adj(l) & k.E & ~g.edge_pts) counts = true;
                for (int d : points(mask(k.g.adj(l) & k.S1 & ~Q.string)))
                    if (const b_gamt* ds = k.pos.rec(d); ds && ds->nlib > 2) counts = true;
            }
            if (counts) {
                if (has(FB, l)) ++total;
                else U2 |= bit(l);
            }
            if (!has(FB, l) && (k.g.adj(l) & k.E & ~QL)) V2 |= bit(l);
        }
        if (total == 0) {
            if (U2) race |= U2;
            else if (V2) race |= V2;
            else race |= QL & ~excl & ~FB & ~PQ;
        }
        if (race) return;
    }
    // 4. The defender's single ko point is no race move at a node read for the defender.
    if (cp.goal_side != 0 && v.nkos[0] == 1) race &= ~v.kos_def;
    // 5. Approach stage.
    {
        mask u = 0;
        for (int q : points(mask(k.nbrs(QL & (excl | FB)) & ~QL & ~k.S1))) {
            if (has(k.S0, q)) {
                u |= k.pos.libs(q) & safe;
            } else if (has(k.E, q) && has(v.tried, q) && has(safe, q)) {
                const b_gamt* t = trial_string(k.e, q, q);
                if ((t && t->nlib > Q.nlib + 1) || has(k.X, q)) u |= bit(q);
            }
        }
        race = u & ~PQ;
        if (race) return;
    }
    // 6. Neighbour stage.
    {
        mask AL = 0, L2 = 0, LO = 0;
        bool passed = false;
        const int n = bptstk(k.nbrs(QL) & k.S1 & ~Q.string, list);
        for (int i = n - 1; i >= 0; --i) {
            const b_gamt* d = k.pos.rec(list[i]);
            if (!d) continue;
            if (cp.goal_side != 0 && !passed && (d->libs & v.kos_def)) {
                passed = true;
                continue;
            }
            if (d->string & C63.atari) AL |= d->libs;
            else if (d->string & C63.lib2) L2 |= d->libs;
            else LO |= d->libs;
        }
        if (AL & ~FB) race = AL & ~FB;
        else if (AL & ~excl) race = AL;
        else if (L2 & ~FB) race = L2 & ~FB;
        else race = LO & ~FB;
        if (race) return;
    }
    // 7. Zone stage.
    {
        const mask Y = Q.adjacent & k.S0 & ~w.eval_zone[kCurrent];
        if (Y) {
            mask H1 = 0, H2 = 0;
            const mask need = Q.adjacent & w.eval_zone[kCurrent];
            for (int t : points(mask(v.tried & g.region_mask))) {
                const mask zt = w.eval_zone[t];
                if (!within(need, zt)) continue;
                if (within(Y, zt)) H1 |= bit(t);
                else if (zt & Y) H2 |= bit(t);
            }
            race = H1 ? H1 : H2;
            if (!H1 && !H2) FB = 0;
            if (race) return;
        }
    }
    // 8. Group stage.
    {
        const mask c[5] = {
            QL & C63.group_libs & (g.class2_pts | g.class3_pts),
            QL & (w.empty_by_count[2] | w.empty_by_count[3]) & ~v.ladder_strings2,
            QL & C63.group_libs,
            QL & k.X & ~FB,
            QL & ~FB,
        };
        for (const mask m : c)
            if (m) {
                race = m;
                break;
            }
    }
    // 9. Finally, whatever the group stage found: the liberties of the
    // attacker's strings in atari next to Q that the attacker shares.
    for (int t : points(mask(Q.adjacent & k.S0 & C63.atari))) race |= k.pos.libs(t) & v.shared_libs[0];
}

// The current-position call after the race areas; w is the work area k reads.
void current_call(race_work& k, eval_work_t& w, mask safe, btlchkargs_t& a) {
    environment& e = k.e;
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const int depth = e.line.depth;
    const bool row = depth >= 0 && depth < limits::ply_rows;
    a.race_str = k.RP;
    w.btl_seen = 0;
    w.btl_area_count = k.nrec;
    if (k.nrec < 2) {
        a.result = -1;
        return;
    }
    const mask FB = k.E & (v.ladder_strings2 | w.eval_twin_hits | k.C63.eyes_def) & ~g.class2_pts & ~k.C63.group_libs;
    // The target of two plies back, when the last move answered the parent's check.
    int prev = -1;
    if (depth > 1 && depth - 2 < limits::ply_rows) {
        const int code = e.line.btl_code[depth - 2];
        const int last = e.stack.gamt_cur->point;
        if (code >= 0 && code < kPass && last >= 0 && last < kPass && has(e.line.plies[depth - 1].chk_moves, last))
            prev = code;
    }
    int best = kNoScore, barea = -1, bstone = -1;
    for (int r = 0; r < k.nrec; ++r) {
        const race_area& ra = k.recs[r];
        if (!(ra.area & k.TG)) a.race_str2 = ra.area;
        const b_gamt* q = nullptr;
        int c = -1;
        for (int t : points(mask(ra.area & k.S1))) {
            const b_gamt* s = k.pos.rec(t);
            if (s && (s->ring2 & ~ra.area & k.S1) && (s->adjacent & k.RP) && (s->string & v.touch_nolib[0])) {
                q = s;
                c = t;
                break;
            }
        }
        if (!q) continue;
        int score;
        if (prev >= 0 && has(q->string, prev)) {
            score = 1;
        } else {
            mask GL = 0;
            int joins = 0;
            merged_group(k, *q, GL, joins);
            if (GL & w.btl_seen) {  // overlapping merged groups: no race
                a.result = -1;
                return;
            }
            w.btl_seen |= GL;
            score = race_score(k, *q, GL, joins);
        }
        if (score < best) {
            best = score;
            barea = r;
            bstone = c;
        } else if (score == best && bstone >= 0 && !(k.pos.libs(bstone) & v.marked_libs) && (q->libs & v.marked_libs)) {
            barea = r;
            bstone = c;
        }
    }
    a.result = bstone;
    if (bstone < 0) return;
    const b_gamt* Q = k.pos.rec(bstone);
    if (!Q || !(k.RP & Q->adjacent) || (Q->string & v.ladder_strings)) return;
    // Room of the cutting string outside the enclosure.
    const int p = low(mask(k.RP & Q->adjacent));
    const b_gamt* P = k.pos.rec(p);
    const mask pstr = P ? P->string : bit(p), padj = P ? P->adjacent : 0;
    const mask N = v.open_area & padj;
    const mask N2 = k.nbrs(N) & v.open_area & ~pstr & ~padj;
    bool room = false;
    for (int q2 : points(N2))
        if (!(k.g.adj(q2) & v.enc_area)) room = true;
    if (!room) {
        a.result = -1;
        if (row) e.line.btl_code[depth] = e.line.btl_point[depth] = -1;
        return;
    }
    a.result = bstone;
    if (row) {
        e.line.btl_code[depth] = bstone;
        e.line.btl_point[depth] = p;
    }
    race_moves(k, a, safe, *Q, p, k.recs[barea], FB);
}

// A trial call after the race areas.
void trial_call(race_work& k, btlchkargs_t& a) {
    environment& e = k.e;
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const eval_work_t& w = k.w;
    const int depth = e.line.depth;
    const bool row = depth >= 0 && depth < limits::ply_rows;
    const int x = k.x;
    const int c = k.nrec;
    if (c < 2 || a.result >= 0 || c <= w.btl_area_count) return;
    // T1. A race point no tried move's zone covers.
    {
        const mask O = w.eval_zone[kCurrent] | g.edge_pts | k.bx;
        mask cover = 0;
        for (int t : points(mask(v.tried & ~k.bx & ~v.ladder_strings2 & g.region_mask))) cover |= w.eval_zone[t];
        if (k.RP & ~O & ~cover) {
            a.out_pts |= k.bx;
            a.out_pts2 |= k.bx;
            if (row) e.line.btl_point[depth] = low(k.RP);
            return;
        }
    }
    // T2. The trial set.
    mask AP = k.bx;
    if (k.PS & k.RP & ~w.eval_zone[kCurrent]) AP |= k.PS;
    if (!has(g.edge_pts, x) || k.T->ncapt != 0) AP |= k.RP;
    if (has(a.race_str2, x) || !(AP & ~g.edge_pts)) return;
    // T3. The smallest area whose border meets it.
    int r = -1;
    for (int i = 0; i < c; ++i)
        if ((k.recs[i].border & AP) && (r < 0 || k.recs[i].size < k.recs[r].size)) r = i;
    if (r < 0) return;
    const race_area& ra = k.recs[r];
    // T4. Acceptance.
    bool F;
    if (!has(a.targets, x) && (has(ra.border, x) || has(ra.span, x))) {
        F = (k.PS & ~k.bx & ~a.targets) ? false : !(k.PA & k.C.cnn_cand & ~a.cands);
    } else if (ra.border & k.S0 & ~k.bx & ~a.targets) {
        const mask bs = ra.border & k.S0 & ~k.bx;
        // Every other tried move leaves one of those stones outside (an untried
        // point has no outside mask: it passes, as its cleared row would).
        for (int l : points(mask(v.tried & g.region_mask)))
            if (!(bs & ~w.eval_outside_after[l])) return;
        F = true;
    } else {
        return;
    }
    // T5.
    a.out_strs |= ra.area;
    a.out_pts |= k.bx;
    // T6. Strength.
    bool strong = false;
    if ((k.g.adj(x) & k.S1 & ra.area) && !(ra.span & ~ra.area & ~k.C.atari & k.S1) && (ra.border & ~a.cands)) {
        strong = true;
    } else if (AP & k.RP) {
        const int rp = low(mask(AP & k.RP));
        const int d = low(mask(ra.area & k.S1 & k.g.adj(rp)));
        const b_gamt* ds = d >= 0 ? k.pos.rec(d) : nullptr;
        const b_gamt* rs = k.pos.rec(rp);
        if (ds && rs && ds->nlib < rs->nlib) strong = true;
        else if (k.T->ncapt != 0) strong = true;
        a.out_libs |= k.bx;
        k.C.btl_size = ra.size;
    } else {
        strong = ((k.PS & k.C.group) && (k.PR & k.RP)) || (!F && has(k.X, x));
    }
    if (strong) a.out_pts2 |= k.bx;
    // T7.
    if ((k.RP & ~k.bx) && has(a.out_pts2, x) && row) e.line.btl_point[depth] = low(k.RP);
}

}  // namespace

void btlchk(environment& e, eval_work_t& w, int x, mask safe, btlchkargs_t& a) {
    if (x < 0 || x > kPass) return;
    race_work k(e, w, x);
    if (!examine(k)) return;  // no trial position of x: nothing to read
    prepare(k, a);
    race_areas(k, a);
    if (k.trial) trial_call(k, a);
    else current_call(k, w, safe, a);
}

int race_target(const environment& e, int ply, int* point) {
    if (point) *point = -1;
    if (ply < 0 || ply >= limits::ply_rows) return -1;
    const int code = e.line.btl_code[ply];
    if (code < 0 || code >= kPass) return -1;
    const int p = e.line.btl_point[ply];
    if (point) *point = p >= 0 && p < kPass ? p : -1;
    return code;
}

}  // namespace tsucr
