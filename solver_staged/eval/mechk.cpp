// Eye analysis: entry and first stage (set-up, outside, free and open sets,
// the attacker-string scan, the live zone, the defender census, point classes).
#include "solver_staged/eval/mechk.h"

#include "board/tables.h"
#include "solver_staged/eval/mechk_work.h"
#include "solver_staged/search/trial.h"

namespace tsucr {

namespace me {

namespace {

constexpr std::int32_t kSplitFlag = 0x1000;  // blkdat: the free neighbours form two or more runs
constexpr std::int32_t kClassBits = 0xf;     // blkdat: occupied orthogonal count, 5 opposite

// Reads the examined position into w; false when it is not available (a
// trial row the defender trial check did not fill).
bool read_position(work& w) {
    environment& e = w.e;
    const vald_t& v = w.v;
    w.R = w.g.region_mask;
    if (!w.trial) {
        w.pos.map = e.node.cur_strings;
        // Stones carries the kMarked index as well, while A, D and E are cut to the region, so
        // point tests on those three never see that pseudo-string.
        w.pos.stones = v.stone[0] | v.stone[1] | bit(kMarked);
        w.A = v.stone[0] & w.R;
        w.D = v.stone[1] & w.R;
        w.E = v.empty & w.R;
        w.SL = v.shared_libs[1];
        w.TG = v.tgroup;
        for (int s = 0; s < 2; ++s) {
            int& n = s ? w.n1 : w.n0;
            int* L = s ? w.L1 : w.L0;
            for (int k = 0; k < v.side_count[s] && k < limits::W; ++k) L[n++] = e.node.side_lists[s][k];
        }
        return true;
    }
    // The diagonal entry is the string of the stone just played. If it is null, or does not hold
    // cand, the row was not filled and nothing else in it may be read.
    const b_gamt* top = e.node.trial_map[w.cand][w.cand];
    if (!top || !has(top->string, w.cand)) return false;
    w.pos.map = e.node.trial_map[w.cand];
    w.pos.stones = top->stones[0] | top->stones[1];
    w.mv = top;
    w.A = top->stones[0] & w.R;
    w.D = top->stones[1] & w.R;
    w.E = top->empty & w.R;
    w.MV = top->string & w.R;
    w.MVADJ = top->adjacent & w.R;
    w.CAP = top->captured & w.R;
    w.SL = w.C.shared_libs;
    w.TG = w.C.group;
    w.LS = w.A & w.C.ladder_strs;
    w.n0 = bptstk(w.C.side_reps[0], w.L0);
    w.n1 = bptstk(w.C.side_reps[1], w.L1);
    return true;
}

// Step A: the candidate record of the current position, the capturable set.
void setup(work& w) {
    const vald_t& v = w.v;
    candval_t& C = w.C;
    // For the current position the node's sets are first copied into its candidate record, so the
    // later steps read C the same way for both kinds of call.
    if (!w.trial) {
        C.side_reps[0] = v.side_reps[0];
        C.side_reps[1] = v.side_reps[1];
        C.cnn_cand = v.cnn_cand[1];
        C.eye_areas2 = v.outside_eyes;
        C.eye_areas = v.outer_areas | v.outside_areas;
        C.touch = v.touch[1];
        C.lib3 = v.lib3;
    }
    w.CAPT = v.ladder_strings;
    if (w.trial) {
        // ladder_strings describes the position before the move, so the string just played is
        // added or removed according to its own trial result in ladder_strings2. The strings in
        // ladder_owner for this move are then taken out.
        w.CAPT = has(v.ladder_strings2, w.cand) ? (v.ladder_strings | w.MV) : (v.ladder_strings & ~w.MV);
        w.CAPT &= ~w.data.ladder_owner[w.cand];
    }
    w.OUT0 = w.data.outside & w.R;
    w.OPEN0 = w.data.open_libs;
}

// Step B: the free set FU, the outside set FS and the open set.
void outside_and_open(work& w) {
    const vald_t& v = w.v;
    const candval_t& C = w.C;
    const mask E = w.E, A = w.A, D = w.D;
    w.FU = w.R & ~w.OUT0 & ~D;
    mask moved = 0;
    // A captured point of the outside becomes free when a defender stone not in atari stands next
    // to it, unless it lies in enc_area.
    for (int p : points(mask(w.CAP & w.OUT0 & ~v.enc_area)))
        if (w.g.adj(p) & D & ~C.atari) moved |= bit(p);
    w.FU |= moved;
    // A second-line move can also free an empty first-line point diagonal to it. All outside
    // neighbours of that point must touch the move too, one second-line neighbour must be free and
    // either empty or in atari, and one first-line neighbour must be an empty point next to the
    // played string.
    if (w.trial && has(w.g.line2_pts, w.cand) && !has(C.lib2, w.cand)) {
        const mask ca = w.g.adj(w.cand);
        for (int p : points(mask(w.g.edge_pts & w.g.diag(w.cand) & E & w.OUT0 & ~moved))) {
            const mask n = w.g.adj(p);
            if (within(mask(n & w.OUT0), ca) && (n & w.g.line2_pts & w.FU & (E | C.atari)) &&
                (n & w.g.edge_pts & E & w.MVADJ)) {
                moved |= bit(p);
                w.FU |= bit(p);
            }
        }
    }
    // Moved points leave the outside here, which keeps FU and FS disjoint.
    w.FS = w.OUT0 & ~moved;

    if (!w.trial) {
        w.OPEN = w.OPEN0;
        return;
    }
    const b_gamt* mv = w.mv;
    mask OPEN = mv->nlib >= 4 ? (mv->libs & w.R) : 0;
    // AG gathers the points whose open state the move may have changed: empty neighbours of the
    // played string, captured points, and liberties of defender strings that touched the captured
    // stones. The old open set is kept only outside AG.
    mask AG = (w.MVADJ & E) | w.CAP;
    if (w.CAP) {
        mask seen = 0;
        // The point set of the loop is fixed when it starts, so seen has to be tested again inside
        // to handle each string once.
        for (int p : points(mask(D & ~seen)))
            if (!has(seen, p) && (w.adjs(p) & w.CAP)) {
                seen |= w.str(p);
                AG |= w.libs(p);
                if (w.pos.nlib(p) >= 4) OPEN |= w.libs(p);
            }
    }
    OPEN |= w.OPEN0 & ~AG & ~bit(w.cand);
    for (int q : points(mask(AG & ~C.eyes_att))) {
        if (has(OPEN, q)) continue;
        // Counts what a defender stone on q would have around it: empty neighbours, attacker
        // stones in atari, and the liberties of adjoining defender strings, without q itself. Two
        // empty neighbours plus one further liberty of an adjoining string make 3, so q is open.
        mask r = w.g.adj(q) & (E | (A & C.atari));
        for (int p : points(mask(w.g.adj(q) & D))) r |= w.libs(p);
        if (cnt(mask(r & ~bit(q))) >= 3) OPEN |= bit(q);
    }
    if (!(w.MV & C.atari)) {
        mask NEWAT = 0;
        // Strings put in atari by this move are those wholly in the new atari set and not in the
        // old one. Their liberties get a second, looser chance to count as open.
        for (int p : points(mask(C.atari & w.MVADJ & (A | D) & ~v.atari))) {
            const mask s = w.str(p);
            if (within(s, C.atari) && !(s & v.atari)) NEWAT |= s;
        }
        mask nl = 0;
        for (int p : points(NEWAT)) nl |= w.libs(p);
        for (int q : points(mask(nl & ~OPEN))) {
            const mask n = w.g.adj(q);
            // The fewer empty or atari neighbours q has, the stronger the defender stone beside it
            // must be: three need none, two need one not in atari, and one needs one outside lib2.
            const int gq = cnt(mask(n & (E | C.atari)));
            if (gq > 2 || (gq == 1 && (n & D & ~C.lib2)) || (gq == 2 && (n & D & ~C.atari))) OPEN |= bit(q);
        }
    }
    w.OPEN = OPEN;
}

// Step C5: an attacker string in atari that touches no capturable string;
// true when it is settled, false for the wall test.
bool atari_string_settled(work& w, const b_gamt& s, bool& skip) {
    const vald_t& v = w.v;
    const candval_t& C = w.C;
    const mask A = w.A, D = w.D, E = w.E;
    const mask st = s.string & w.R, ad = s.adjacent & w.R;
    const int n = s.nstone;
    const int l = low(mask(s.libs & w.R));
    if (l < 0) return false;
    mask N = w.g.adj(l);
    // The move itself touches this string, so the caller passes over it: it is neither settled nor
    // added to the attacker's wall.
    if (w.trial && has(ad, w.cand)) {
        skip = true;
        return false;
    }
    if (!within(st, v.ladder_strings) || (N & D & C.atari) || (N & A & ~C.lib2)) return false;
    const mask other_atari = N & A & C.atari & ~st;
    if (n == 1 && (N & A & ~C.atari) && !(N & D) && !other_atari) return false;
    if (other_atari) return true;
    // Extending at l joins the attacker strings there, so their neighbours are added to N. M is
    // then what the extended string could breathe on: none settles it, three or more do not, and
    // one or two are examined below. The loop walks a fresh neighbour mask because N grows inside
    // it.
    for (int p : points(mask(w.g.adj(l) & A & ~st))) N |= w.adjs(p);
    const mask M = N & E & ~bit(l);
    const int m_count = cnt(M);
    if (m_count == 0) return true;
    if (m_count >= 3) return false;
    if (m_count == 1) {
        const int m = low(M);
        const mask Y = w.g.adj(m);
        if ((w.g.adj(l) & D) || n >= 2) return true;
        if (within(Y, mask(bit(l) | (D & ~C.atari)))) return true;
        if (!(Y & D & C.lib2) && (Y & w.OPEN & ~bit(l))) return true;
        if (Y & A & C.atari) return true;
        const mask weak = Y & A & C.lib2;
        if (weak && (w.libs(low(weak)) & ~bit(m) & w.OPEN)) return true;
        return false;
    }
    if (N & D & C.lib2) return false;
    // Both ways round are tried: the defender takes m and the attacker is left with m2. A
    // neighbouring defender stone outside lib2 gives m the value 64, which passes the later test
    // for 3; otherwise the trial string's liberties count, and an untried m proves nothing.
    const int pair[2] = {low(M), high(M)};
    for (int i = 0; i < 2; ++i) {
        const int m = pair[i], m2 = pair[1 - i];
        int val = 0;
        if (w.g.adj(m) & D & ~C.lib2) {
            val = 64;
        } else if (has(v.tried, m)) {
            const b_gamt* t = trial_string(w.e, m, m);
            if (!t) continue;
            val = t->nlib;
        } else {
            continue;
        }
        const mask Y2 = w.g.adj(m2);
        if (Y2 & A & ~C.atari) continue;
        if (Y2 & A & C.atari) return true;
        const mask X = Y2 & (E | (D & C.atari)) & ~bit(l);
        if (cnt(X) <= 1 && val >= 3) return true;
    }
    return false;
}

// Step C6: a two-liberty (or liberty-less) attacker string; true when settled.
bool two_lib_string_settled(work& w, const b_gamt& s) {
    const candval_t& C = w.C;
    const mask A = w.A, D = w.D, E = w.E, OPEN = w.OPEN;
    const mask st = s.string & w.R, ad = s.adjacent & w.R, lb = s.libs & w.R;
    if (!(lb & OPEN) || (ad & D & C.atari)) return false;
    // The score adds up over the liberties and the string is settled at 1 or less. An open liberty
    // with no empty neighbour and no adjoining attacker or weak defender adds 0; a closed one
    // whose single open neighbour leads only to open points or defender stones adds 1, total 1.
    // Any cost of 2 fails the string.
    int r = 0;
    for (int l : points(lb)) {
        const mask N = w.g.adj(l);
        const int rin = r;
        if (N & A & ~st) {
            r = rin + 2;
        } else if (((N & D & C.lib2) && (N & E & ~lb)) || (N & w.CAPT & D)) {
            r = rin + 2;
        } else if (!(N & E)) {
            r = (N & D & C.atari) ? rin + 2 : rin;
        } else {
            const mask NE = N & E;
            const int ep = low(NE);
            const mask Ne = w.g.adj(ep);
            int b = rin;
            if ((Ne & D & C.lib2) && ((Ne & E & ~OPEN & ~bit(l)) || cnt(mask(Ne & E)) >= 3)) b = rin + 2;
            if (!has(OPEN, l)) b += within(Ne, mask(bit(l) | OPEN | D)) ? 1 : 2;
            if (cnt(NE) > 1) b += 2;
            if (NE & ~OPEN) b += 2;
            r = b;
        }
    }
    return r <= 1;
}

// Step C: the attacker-string scan.
void attacker_scan(work& w) {
    const vald_t& v = w.v;
    const candval_t& C = w.C;
    // AC starts as the outside and grows during the scan, while CAPT can shrink. Later strings are
    // judged with the updated sets, so the walk from last to first affects the result.
    w.AC = w.FS;
    bool any = false;
    for (int k = 0; k < w.n0; ++k)
        if (w.pos.rec(w.L0[k])) any = true;
    if (!any) return;
    const mask E = w.E, D = w.D;
    for (int k = w.n0 - 1; k >= 0; --k) {
        const b_gamt* sp = w.pos.rec(w.L0[k]);
        if (!sp) continue;
        const b_gamt& s = *sp;
        const mask st = s.string & w.R, ad = s.adjacent & w.R, lb = s.libs & w.R;
        const int kl = s.nlib, n = s.nstone;
        if (kl == 1) {
            if (!(ad & C.atari & w.CAPT)) w.ATK1 |= st;
        } else if (kl >= 2 && (st & w.AC)) {
            w.STRONGADJ |= ad;
        }
        if (st & w.LS) {
            w.DONEADJ |= ad;
            continue;
        }
        if (kl >= 3 || (st & w.DONE)) continue;
        bool settled = false, skip = false;
        if (ad & w.CAPT) {
            // The adjacent set includes the empty liberty, so that point must lie in eyes_def.
            // When the test holds, the defender strings around these three or more stones lose
            // their capturable mark.
            if (kl == 1 && n >= 3 && within(ad, mask((D & ~C.atari) | C.eyes_def))) {
                for (int p : points(mask(ad & w.CAPT))) w.CAPT &= ~w.str(p);
                settled = true;
            }
        } else if (kl == 1) {
            settled = atari_string_settled(w, s, skip);
        } else {
            settled = two_lib_string_settled(w, s);
        }
        if (skip) continue;
        if (settled) {
            w.DONE |= st;
            w.DONEADJ |= ad;
        } else if (!(st & v.enc_wall) && (lb & v.marked_libs)) {
            w.AC |= st | lb | (s.ring2 & w.g.edge_pts & E);
        }
    }
    // This needs a second pass because STRONGADJ is complete only after the first. Strings with a
    // liberty beside a strong outside string join the outside, unless they are settled or in LS.
    mask RING = 0;
    for (int k = 0; k < w.n0; ++k) {
        const b_gamt* s = w.pos.rec(w.L0[k]);
        if (!s || (s->string & w.R & (w.DONE | w.LS)) || !(s->libs & w.STRONGADJ)) continue;
        RING |= s->ring2 & w.R;
        w.AC |= (s->string | s->libs) & w.R;
    }
    for (int p : points(mask(RING & w.g.edge_pts & ~D))) {
        if (has(E, p)) {
            w.AC |= bit(p);
        } else if (has(w.A, p) && w.pos.nstone(p) <= 2) {
            w.AC |= w.str(p) | w.libs(p);
        }
    }
}

// Step D: the live zone and the defender census.
void live_zone_and_census(work& w) {
    const vald_t& v = w.v;
    const candval_t& C = w.C;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;

    // D1-D2. The live zone.
    const mask BLOCK = w.AC & A & ~v.ladder_strings & ~C.atari;
    mask HOLE = v.enc_gaps & E;
    for (int p : points(mask(w.AC & E & ~v.enc_gaps))) {
        const mask n = w.g.adj(p);
        if (n & v.ladder_strings & A) continue;
        if (w.edge(p) ? (n & BLOCK & g.line2_pts) != 0 : (has(v.shared_libs[0], p) && (n & BLOCK))) HOLE |= bit(p);
    }
    const mask seed = w.str(w.e.line.cur_ply.life_point);
    const flood_t f = getpab(w.e.geo, mask(w.R & ~BLOCK & ~HOLE), seed);
    // The empty rim is added after the flood, so HOLE points stop its spread but still belong to
    // the live zone when they border it.
    w.LIVE = f.set | (f.adj & E);
    w.rec.live_zone = w.LIVE;
    w.rec.closed_pts = w.AC | (w.R & ~w.LIVE);
    w.FREE = w.LIVE & ~w.AC;
    w.FUp = w.FU & w.FREE;

    // D3. First pass.
    const mask CONN = C.eyes_def | C.cnn_cand;
    for (int k = w.n1 - 1; k >= 0; --k) {
        const b_gamt* s = w.pos.rec(w.L1[k]);
        if (!s) continue;
        const mask st = s->string & w.R, ad = s->adjacent & w.R, lb = s->libs & w.R;
        if (s->nstone == 1 && (st & g.line2_pts) && !(s->ring2 & D & ~C.atari)) w.EDGELIBS |= lb & g.edge_pts;
        if (st & w.TG) {
            w.TGADJ |= ad;
        } else {
            w.NONTGADJ |= ad;
        }
        if ((st & w.CAPT) || (st & w.SEEN)) continue;
        if (s->nlib == 2 && !(ad & A & C.atari) && (lb & ~CONN)) {
            for (int l : points(mask(lb & ~CONN))) {
                const mask N = w.g.adj(l);
                const int ne = cnt(mask(N & E));
                if (ne >= 2 || (ne == 1 && (N & A & ~C.atari)) || (N & A & ~C.lib2)) {
                    // With liberties a and b, if a passes the test then PT[b] records a and SECOND
                    // gains b. SECOND also holds marks from strings handled earlier, so the
                    // twolist test below depends on the walk order.
                    const mask other = lb & ~bit(l);
                    for (int o : points(other)) w.PT[o] |= bit(l);
                    w.SECOND |= other;
                }
            }
            if ((lb & CONN & w.SECOND) && w.ntwo < limits::W) w.twolist[w.ntwo++] = w.L1[k];
        }
        if (s->nlib == 1 && s->nstone == 1 && (lb & v.kos_def)) continue;
        if (!(ad & w.FUp)) w.UNTOUCHED |= st;
        w.SEEN |= st;
    }

    // D4. Trial: two-liberty strings that a cut-off move leaves capturable.
    if (w.trial && !(w.g.adj(w.cand) & E)) {
        for (int k = 0; k < w.ntwo; ++k) {
            const int p = w.twolist[k];
            const mask st = w.str(p);
            const int l = low(mask(w.libs(p) & CONN & w.SECOND));
            if (l < 0) continue;
            const mask N = w.g.adj(l);
            if ((N & E) || (N & A) || !within(mask(N & D), C.lib2)) continue;
            const int o = low(mask(N & ~C.atari));
            if (within(N, mask(C.atari | w.str(o) | st))) w.CAPT |= st;
        }
        // Dropping capturable strings from SEEN keeps them out of the wall sets built in the
        // second pass.
        w.SEEN &= ~w.CAPT;
    }

    // D5. Second pass: the wall strings.
    const mask SL2 = w.SL & ~C.cnn_cand & ~C.eyes_def;
    const mask def63 = w.data.rec[kCurrent].def_strings;
    for (int k = w.n1 - 1; k >= 0; --k) {
        const b_gamt* s = w.pos.rec(w.L1[k]);
        if (!s) continue;
        const mask st = s->string & w.R, ad = s->adjacent & w.R, lb = s->libs & w.R;
        if (st & C.atari) w.DATADJ |= ad;
        if (!(st & w.SEEN)) continue;
        w.DS |= st;
        w.DADJ |= ad;
        w.DRING |= s->ring2 & w.R;
        if (s->nlib == 2) {
            w.D2LIBS |= lb;
            if ((lb & SL2) && w.npair < limits::W) {
                w.pairlist[w.npair++] = w.L1[k];
                w.PAIRLIBS0 |= lb;
            }
        }
        // Strings absent from the current position's wall change the neighbourhood of the points
        // around them, so those points must be classified again.
        if (w.trial && !(st & def63)) w.RECALC |= ad | (s->ring2 & w.R);
    }

    // D6. Pairs of two-liberty strings sharing liberties.
    for (int i = 0; i < w.npair; ++i)
        for (int j = i + 1; j < w.npair; ++j) {
            const int pi = w.pairlist[i], pj = w.pairlist[j];
            const mask li = w.libs(pi), lj = w.libs(pj);
            const mask Wp = SL2 & li & lj;
            if (!Wp || within(li, lj)) continue;
            const mask ai = w.adjs(pi), aj = w.adjs(pj);
            if (w.strings(mask(ai & C.atari)) & aj & C.atari) continue;
            // Each string has two liberties and li is not contained in lj, so they share exactly
            // one point and taking the lowest loses nothing.
            const int x = low(Wp);
            mask X = 0;
            for (int p : points(mask(w.g.adj(x) & A))) X |= w.adjs(p);
            X = ((X & ~Wp) | w.g.adj(x)) & (E | (D & C.atari));
            if (cnt(X) >= 2) w.PAIRS |= Wp;
        }
}

}  // namespace

int occupancy(const environment& e, int p, mask occupied) {
    const geometry_t& g = e.geo;
    const int bp = g.region_points[p];
    const int start = bp >= 0 && bp < kMaxPoints ? 2 * (e.side[bp] & 3) : 0;
    int occ = 0;
    for (int k = 0; k < 8; ++k) {
        // Each side step turns the starting neighbour by a quarter: side 3 starts at entry 6, so k
        // = 2 reads entry 0. Neighbours off the region count as occupied.
        const int q = g.rnbr8[p][(start + k) & 7];
        if (q == kOutside || has(occupied, q)) occ |= 1 << k;
    }
    return occ;
}

void point_class(const environment& e, int p, mask walls, mask def, int& cls, bool& split) {
    // The class counts all stones in def, but the split test sees only walls. classify passes D
    // and DS, so a capturable defender stone can raise the class without splitting the point.
    cls = ::blkdat[occupancy(e, p, def)] & kClassBits;
    split = (::blkdat[occupancy(e, p, walls)] & kSplitFlag) != 0;
}

namespace {

// Step E: the point classes and split points.
void classify(work& w) {
    eye_rec& rec = w.rec;
    const vald_t& v = w.v;
    // Points classified anew; a trial keeps the current position's classes elsewhere.
    mask fresh = v.tmask_open & w.R & ~w.D;
    if (w.trial) {
        const eye_rec& r63 = w.data.rec[kCurrent];
        const mask near = bit(w.cand) | w.g.adj(w.cand) | w.g.diag(w.cand);
        fresh = (((w.RECALC & ~w.D) | w.g.adj(w.cand) | w.g.diag(w.cand)) & v.tmask_open & w.R) & ~w.D;
        // Points near the move lose their old class even when they are not classified again, as
        // with the played point itself, which now holds a stone.
        const mask keep = ~(near | fresh);
        w.SPLIT = r63.split_pts & keep;
        w.W[0] = r63.walls0 & keep;
        w.W[1] = r63.walls1 & keep;
        w.W[2] = r63.walls2 & keep;
        w.W[3] = r63.walls3 & keep;
        w.W[4] = r63.walls4 & keep;
        w.W[5] = r63.walls_opp & keep;
    }
    for (int p : points(fresh)) {
        int cls = 0;
        bool split = false;
        point_class(w.e, p, w.DS, w.D, cls, split);
        // Classes above 5 have no set, so such a point is stored in none of them.
        if (cls <= 5) w.W[cls] |= bit(p);
        if (split) w.SPLIT |= bit(p);
    }
    rec.split_pts = w.SPLIT;
    rec.walls0 = w.W[0];
    rec.walls1 = w.W[1];
    rec.walls2 = w.W[2];
    rec.walls3 = w.W[3];
    rec.walls4 = w.W[4];
    rec.walls_opp = w.W[5];
    rec.second_libs = w.SECOND;
    rec.tgroup = w.TG;
}

}  // namespace

bool setup_and_classes(work& w) {
    // The order below is fixed: the outside feeds the attacker scan, its result bounds the live
    // zone, and the wall strings found there decide the classes.
    if (!read_position(w)) return false;
    setup(w);
    outside_and_open(w);
    attacker_scan(w);
    live_zone_and_census(w);
    classify(w);
    return true;
}

}  // namespace me

int mechk(environment& e, gamval1data_t& data, int cand) {
    if (cand < 0 || cand > kCurrent) return 0;
    // Cleared before anything can fail, so a trial row that was not filled leaves an empty record.
    // The return value is 0 in that case too and does not tell the two apart.
    data.rec[cand] = eye_rec{};
    candval_t& C = e.node.cand_eval[cand];
    // The two best slots belong to this call alone (at depth 0 the outside
    // check leaves its scope in me_best[0].points of the current record).
    for (best_eye& b : C.me_best) b = {};
    me::work w(e, data, cand);
    if (!me::setup_and_classes(w)) return 0;
    me::links(w);
    me::walk_and_spaces(w);
    me::grade_and_write(w);
    return 0;
}

}  // namespace tsucr
