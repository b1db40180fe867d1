// Eye analysis, third stage: the walk along the boundary of the inside set
// (leaking parts dropped; boundary points accepted, cut or weak), then the
// enclosed remainder split into eye spaces, merged across single points and
// cleared of spaces that are no eye at all.
#include "solver_staged/eval/mechk_work.h"

namespace tsucr::me {

namespace {

// Walk passes: each boundary point is visited at most once per phase, so a
// sweep count above the region size means the walk no longer advances.
constexpr int kSweepCap = 4 * 64;

// The sets the walk changes live in work; this holds only what describes the current phase and
// sweep, so walk and walk_point agree on when a point was listed.
struct walk_state {
    mask phase_in = 0;  // the inside as the current phase began
    // A copy of NEXT taken before walk clears it. Rule 5 joins it with the refilled NEXT to tell
    // which gate points the walk has already scheduled.
    mask listed = 0;    // points listed for the current sweep
    // 0 for the walk from FIRST, 1 for the second walk from around the marked string, which leaves
    // points already on the boundary alone.
    int phase = 0;
};

// Step 3: the classification of boundary point x with inside neighbour z and
// weak outside neighbour o (-1 none); NB.
mask classify_boundary(work& w, walk_state& ws, int x, int z, int o) {
    const candval_t& C = w.C;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;
    const mask LH = w.LINK | w.HALF;
    const mask bx = bit(x), bz = bit(z);
    // The answer for accepting x. The caller stores the returned set over w.BND, so an acceptance
    // survives only if it is in the return value; direct writes to w.BND count because they
    // precede the return that reads it.
    const mask rF = w.BND | bx;
    // Accepts -1, since o is often absent and must then fail every set test.
    auto in = [](mask m, int p) { return p >= 0 && has(m, p); };
    auto edge_off_corner = [&](int p) { return p >= 0 && w.edge(p) && !w.corner(p); };
    const mask nx = w.g.adj(x), nz = w.g.adj(z);

    // 1.
    if (!has(w.SEEDSET, x) && has(w.LINK, z)) {
        // Being in CUTS as well, z goes straight back on the boundary without classification if a
        // later sweep lists it.
        w.CUTP |= bz;
        w.CUTS |= bz;
        return w.BND | bz;
    }
    // 2.
    if (has(E, z) && in(A & C.atari, o)) {
        if (has(w.W01, z)) return rF;
        if (has(w.W[2], z)) {
            w.CUTP |= bz;
            return w.BND | bz;
        }
        // Neither point is added by this rule; the tail in walk_point may still place x, or else
        // treats the spot as a leak.
        return w.BND;
    }
    // 3.
    if (edge_off_corner(x) && has(E, z) && edge_off_corner(z) && within(w.g.diag(z), w.WALLS) && within(nz, E))
        return rF;
    // 4.
    if (has(C.cnn_cand, x) && has(w.rec.closed_pts, x)) {
        if (has(E, z) && (nz & w.IN)) return rF;
        if (has(A, z)) {
            if (!has(C.eyes_def, z) && w.pos.nstone(z) == 1) w.WEAKB |= bx;
            return rF;
        }
    }
    // 5.
    if (edge_off_corner(x) && has(w.OPEN, z) && edge_off_corner(z) && !(nz & A & ~C.lib2)) {
        bool accept = false;
        if ((!has(w.DIAG, z) && in(w.OPEN, o)) ||
            (has(w.DIAG, z) && ((nz & w.g.diag(x) & A & C.atari) || in(w.OPEN, o)))) {
            accept = true;
        } else if (!has(w.HARD, z)) {
            // Gate points beside z count only while no sweep has them listed. With one unlisted
            // and o not weak, a strong x suffices; with all of them listed, x must be strong and o
            // weak together.
            const mask sweep = ws.listed | w.NEXT;
            const bool strong = (nx & w.GROUP & D & ~C.lib2) != 0;
            const bool weak_o = in(w.WEAKE, o);
            if (nz & w.GATE & ~sweep) {
                accept = (!weak_o && strong) || (weak_o && (!(nx & D & C.lib2) || strong));
            } else {
                accept = strong && weak_o;
            }
        }
        if (!accept) return w.BND;
        if (has(w.W01, z)) {
            w.BND |= bx;
            return w.BND;
        }
        if (has(w.W[2], z)) {
            w.CUTP |= bz;
            return w.BND | bz;
        }
        return w.BND;
    }
    // 6.
    if (!has(C.cnn_cand, x) || (has(A | D, z) && w.pos.nstone(z) == 1)) {
        if (!(edge_off_corner(o) && in(w.OPEN, o) && !in(w.W[3], o))) return w.BND;
        if (nx & D & C.lib2) return w.BND;
        const mask l2 = w.g.adj(o) & g.line2_pts;
        if (l2 & (w.W[2] | w.W[3] | w.W[5])) {
            const int r = low(l2);
            if (!(w.g.adj(r) & D & C.atari) && !(w.g.adj(r) & A & ~C.lib2)) {
                w.CUTP |= bx;
                w.BND |= bx;
            }
        }
        // x may be on the boundary already, from the branch above or from an earlier visit.
        // Returning here keeps it from being marked weak by the tests below.
        if (has(w.BND, x) || (nz & g.line2_pts & w.SL)) return w.BND;
        const mask NB = w.BND | bx;
        if (has(LH, x) && (nz & A & C.atari)) {
            w.BND = NB;
            return NB;
        }
        if (has(E, z) && (nz & ~bx & ~A)) {
            w.WEAKB |= bx;
            w.BND = NB;
            return NB;
        }
        if (has(LH, x) && has(A & C.lib2, z)) {
            w.WEAKB |= bx;
            return NB;
        }
        return w.BND;
    }
    // 7.
    if (has(w.W01, z)) return rF;
    if (!has(A, z)) {
        if (has(w.W[2], z)) {
            w.CUTP |= bz;
            return w.BND | bz;
        }
        return w.BND;
    }
    // Rule 6 has taken single stones, so z belongs to an attacker string of two or more stones
    // here, and x holds only as a weak boundary point.
    w.WEAKB |= bx;
    return rF;
}

// Step 2 with its tail (step 4): one boundary point.
void walk_point(work& w, walk_state& ws, int x) {
    const candval_t& C = w.C;
    const mask A = w.A, D = w.D, E = w.E;
    const mask bx = bit(x);
    const mask nx = w.g.adj(x);
    if (has(w.CUTS, x)) {
        // A cut point needs no inside neighbour and skips both the rules and the tail.
        w.BND |= bx;
        return;
    }
    const mask inx = nx & w.IN;
    if (!inx) return;
    const mask weak_out = nx & w.WEAKE & ~w.IN;
    // o is set only when x separates exactly one inside point from exactly one weak outside point.
    // With inside neighbours 10 and 18, z is 10 and o stays -1 whatever lies outside.
    const int o = one(weak_out) && one(inx) ? low(weak_out) : -1;
    const int z = low(inx);
    const mask bz = bit(z);
    // The second phase must not reopen what the first one settled for x or z.
    if (ws.phase == 1 && (has(w.BND, x) || has(w.BND, z))) return;
    const mask nz = w.g.adj(z);
    if (nz & w.BND & ~bx & ~w.CUTS & ~C.cnn_cand) {
        // nz contains x itself, so when z already touches another plain boundary point, x lands in
        // EL and the tail takes it off again as superfluous. For an edge z this needs a boundary
        // point off the edge.
        if (!w.edge(z) || (nz & w.BND & ~w.g.edge_pts)) w.EL |= nz;
    }
    if (has(w.LINK, x) && o >= 0 && has(w.DIAG, o)) {
        bool cut = has(E, z) || (has(A | D, z) && has(C.lib2, z));
        if (!cut && has(w.v.quick_tested, o) && (w.g.diag(x) & w.g.adj(o) & w.e.node.cand_eval[o].cnn_cand)) cut = true;
        if (cut) {
            // Both sets are needed: BND makes every rule below start from a boundary holding x,
            // and CUTS exempts x from the EL removal in the tail.
            w.BND |= bx;
            w.CUTS |= bx;
        }
    }
    if ((has(E, z) && !(nz & ws.phase_in)) || (has(A, z) && (nx & D & C.atari))) {
        // The flood from z drops the whole connected remainder. For an empty z without inside
        // neighbours at the phase start that is z alone, since IN only shrinks within a phase; for
        // an attacker stone it can be a large part.
        w.IN &= ~getpab(w.e.geo, w.IN, bz).set;
        return;
    }

    mask NB = classify_boundary(w, ws, x, z, o);

    // Step 4, the tail.
    if (has(w.EL, x) && !has(w.CUTS, x)) {
        // EL overrules an acceptance by the rules, and being the first branch it also bars the
        // fallback below from putting x back.
        NB &= ~bx;
    } else if (!has(NB, x) && !has(NB, z)) {
        if (has(w.DONEADJ, x)) {
            NB |= bx;
            if (has(C.eyes_def, x)) {
                if ((w.g.diag(x) & ~w.WALLS) && w.edge(x)) {
                    w.WEAKB |= bx;
                } else {
                    w.CUTS |= bx;
                }
            } else {
                w.WEAKB |= bx;
            }
        } else if (has(w.DONEADJ, z) && ((o >= 0 && has(w.OPEN, o)) || !(nz & A & ~C.atari))) {
            w.WEAKB |= bx;
            NB |= bx;
        }
    }
    if (has(NB, z)) {
        // Marking z visited keeps it off later lists, although a neighbouring flood may still put
        // it into NEXT.
        w.VIS |= bz;
        w.IN &= ~bz;
    } else if (!has(NB, x)) {
        // With neither x nor z on the boundary the inside leaks here, so the walk moves inward:
        // the RL neighbours of x are visited next, and the rest of the part behind x is flooded
        // away below.
        w.NEXT |= nx & w.RL;
        mask T = w.IN & nx & ~w.RL;
        if (!T) T = w.IN & nz & ~w.RL;
        if (!T) {
            // z is among the neighbours of x and goes too. Points just put into NEXT may leave IN
            // as well, because a visit looks only at the inside neighbours of the listed point.
            w.IN &= ~(nz | bx | nx);
        } else {
            const flood_t f = getpab(w.e.geo, mask(w.IN & ~w.RL), T);
            const mask F = f.set, FO = f.adj & w.R;
            const mask TF = FO & E & ~bx;
            if (TF & NB) {
                // These points bounded a part that has now leaked, so they no longer separate
                // anything and are visited again from NEXT unless already seen.
                NB &= ~TF;
            } else if (cnt(F) <= 3 && TF && !(F & D) && has(A, z)) {
                // A part of at most three points may still be closed off by one point y, if the
                // string of z touches nothing but x, y and walls. y then becomes boundary, and VIS
                // keeps it out of the next sweep although the line after this block adds it to
                // NEXT.
                const int y = low(TF);
                if (within(w.adjs(z), mask(bx | w.WALLS | bit(y)))) {
                    w.IN &= ~bit(y);
                    NB |= bit(y);
                    w.VIS |= bit(y);
                    const mask LH = w.LINK | w.HALF;
                    if (has(LH, x) && has(LH, y)) w.CUTP |= bit(y);
                }
            }
            w.NEXT |= FO & E;
            w.IN &= ~(F | FO);
        }
    }
    w.BND = NB;
}

// Step 1: the sweeps.
void walk(work& w) {
    walk_state ws;
    w.IN = w.INSIDE;
    w.NEXT = w.FIRST;
    w.EL = w.EDGELIBS;
    ws.phase_in = w.IN;
    mask saved = 0;
    const b_gamt* mk = w.pos.rec(kMarked);
    const mask mk_pts = mk ? ((mk->string | mk->adjacent) & w.R) : 0;
    const mask mk_libs = mk ? (mk->libs & w.R) : 0;
    const mask LH = w.LINK | w.HALF;
    for (int sweep = 0; sweep < kSweepCap; ++sweep) {
        if (!w.NEXT || !w.IN) {
            if (ws.phase == 1 || !w.IN) {
                // The second phase works on a different inside set and matters only for its
                // boundary changes, so IN goes back to what the first phase left. In the first
                // phase this is reached only with IN empty.
                w.IN = ws.phase == 1 ? saved : 0;
                return;
            }
            const mask area = w.PASS & w.R;
            const flood_t f = getpab(w.e.geo, area, mask(mk_pts & area));
            const mask fadj = f.adj & w.R;
            const mask Rr = w.R & ~f.set & ~fadj & ~(w.GROUP | w.ATWALL);
            // Nothing left inside is reached or bordered by the flood from the marked string, so a
            // second phase is not needed and IN stands.
            if (within(w.IN, Rr)) return;
            saved = w.IN;
            ws.phase = 1;
            w.IN = Rr;
            ws.phase_in = Rr;
            w.NEXT = (fadj & w.RL) | (mk_libs & LH & ~f.set);
            continue;
        }
        int list[64];
        const int n = bptstk(w.NEXT, list);
        ws.listed = w.NEXT;
        w.VIS |= w.NEXT;
        w.IN &= ~w.NEXT;
        w.NEXT = 0;
        // Each visit changes IN, BND and NEXT for the ones after it, so the order of the list
        // affects the result.
        for (int k = n - 1; k >= 0 && w.IN; --k) walk_point(w, ws, list[k]);
        // VIS is not cleared for the second phase: its first list is taken whole, but its later
        // lists leave out points seen in either phase.
        w.NEXT &= ~w.VIS;
    }
    // The cap: the walk stops where it stands.
}

// Step 5: after the walk.
void after_walk(work& w) {
    const candval_t& C = w.C;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;
    w.BCUT = w.BND & w.CUTS;
    w.rec.boundary_cut = w.BCUT;
    for (int p : points(mask(w.BCUT & g.line2_pts & w.W[5])))
        if (w.g.adj(p) & w.GROUP) w.GROUP |= w.strings(mask(w.g.adj(p) & D));
    w.SP = w.IN & ~w.BND;
    for (int k = w.n1 - 1; k >= 0; --k) {
        const b_gamt* s = w.pos.rec(w.L1[k]);
        if (!s) continue;
        const mask st = s->string & w.R, ad = s->adjacent & w.R, lb = s->libs & w.R;
        if (s->nstone == 1) {
            const mask wl = lb & w.BND & (w.W[3] | w.W[5]);
            if (cnt(wl) >= 2) w.WEAKB |= wl;
        }
        if (!(ad & w.SP) || !within(ad, mask(w.SP | w.BND))) continue;
        // Releasing the string from GROUP must come before the absorption test, which reads GROUP;
        // a string released here can be absorbed in the same pass.
        if ((lb & w.PAIRS) && (st & w.WALLS)) {
            w.WALLS &= ~st;
            w.GROUP &= ~st;
            w.PAIRS &= ~lb;
        }
        if (!(st & w.GROUP) && within(ad, w.SP)) {
            w.ABSORBED |= st;
            w.SP |= st;
        }
    }
    w.SP &= w.FREE;
    // The loop tests against this copy, so a cut point joins only by touching the original space;
    // points added here cannot pull in further ones in a chain.
    const mask sp0 = w.SP;
    for (int p : points(mask(C.eyes_def & w.W[3] & w.BCUT & ~sp0)))
        if (w.g.adj(p) & sp0) w.SP |= bit(p);
    w.EYES = w.SP;

    const mask W4 = w.W[4];
    for (int k = 0; k < w.n1; ++k) {
        const b_gamt* s = w.pos.rec(w.L1[k]);
        if (!s || s->nlib != 2 || s->nstone <= 1 || (s->adjacent & C.atari)) continue;
        const mask lb = s->libs & w.R;
        const mask in4 = lb & (C.eyes_def | C.cnn_cand) & W4;
        const mask out4 = lb & ~W4;
        if (!in4 || !one(out4)) continue;
        const int m = low(out4);
        // Z collects where play at m could lead: its empty neighbours and the other liberties of
        // the attacker strings beside it. One empty neighbour plus a string with a different
        // second liberty gives 2 and passes; if both are the same point the count is 1 and the
        // string fails.
        mask Z = w.g.adj(m) & E;
        for (int p : points(mask(w.g.adj(m) & A))) Z |= w.libs(p);
        Z &= ~bit(m);
        if (cnt(Z) >= 2) w.EYELIBS |= lb & W4;
    }
    w.rec.eye_libs = w.EYELIBS;
    w.TIGHT = (w.IN & w.BND) | (w.v.shared_libs[0] & w.DONEADJ & ~w.WALLS);
    w.LIFTED = C.cnn_drop;
    // Taking out the tight points splits the space into separate floods, which merge_spaces later
    // joins or cuts at these same points. EYES was copied before this and keeps them.
    w.SP &= ~w.TIGHT;
    // Copied before merge_spaces, whose cuts can still add to BND.
    w.BND0 = w.BND;
}

// Step 6: the eye spaces.
void list_spaces(work& w) {
    const candval_t& C = w.C;
    const mask A = w.A, D = w.D;
    if (!w.SP) return;
    const mask OPENNC = w.R & ~w.rec.closed_pts & ~D;
    const mask SOFT = w.BND & ~w.CUTS & ~w.CUTP;
    mask arounds = 0;
    while (w.SP) {
        const flood_t f = getpab(w.e.geo, w.SP, lowbit(w.SP));
        const mask F = f.set, FO = f.adj & w.R, FR = f.ring2 & w.R;
        const int n = cnt(F);
        bool dropped = false;
        if (n == 1 && within(FO, D)) {
            // A lone point walled in by defender stones is dropped when a two-liberty string
            // beside it also has a liberty on the point's diagonal ring, under the wall and atari
            // conditions below. seen makes each string count once.
            mask seen = 0;
            for (int p : points(mask(FO & D & ~C.atari))) {
                if (has(seen, p) || w.pos.nlib(p) != 2) continue;
                seen |= w.str(p);
                const mask ad = w.adjs(p);
                if ((ad & w.v.enc_wall) && !(ad & C.atari) && (w.libs(p) & FR & ~C.cnn_cand)) dropped = true;
            }
        }
        if (!dropped) {
            // Larger spaces need only one point in OPENNC. A single point beside a soft boundary
            // point needs more: a DL point or a tight neighbour.
            const bool keep = (F & OPENNC) && (n != 1 || (F & w.DL) || !(FO & SOFT) || (FO & w.TIGHT));
            dropped = !keep;
        }
        if (!dropped) {
            for (int q : points(mask(FR & w.rec.closed_pts & w.PAIRS & ~C.cnn_cand))) {
                const mask dq = w.g.diag(q) & F;
                if (!(dq & A & C.atari) && !(dq & w.OPEN)) {
                    dropped = true;
                    break;
                }
            }
        }
        // Must run before the space is stored, since the strings added to GROUP here count in the
        // enclosure tests that follow.
        if (!dropped && (FO & w.ATWALL)) {
            if (!(F & w.DL)) {
                dropped = true;
            } else {
                const mask s = w.strings(mask(FO & w.ATWALL));
                w.GROUP |= s;
                w.WALLS |= s;
            }
        }
        if (!dropped && w.nlist < limits::W) {
            w.list[w.nlist++] = space_t{n, F, FO, mask(FR & ~FO)};
            if (n <= 7 && within(mask(F & A & C.touch), w.v.ladder_strings) &&
                within(FO, mask(w.GROUP | w.BCUT | C.cnn_cand))) {
                w.SMALL |= F;
                w.LIFTED &= ~(F | FO);
                // At most two points may be empty: a space of seven needs five attacker stones,
                // one of two needs one.
                if (within(FO, w.GROUP) && within(FR, mask(w.GROUP | C.cnn_cand)) && !(F & D) && (F & A) &&
                    cnt(mask(F & A)) >= n - 2)
                    w.CONN2 |= F;
            }
            // Read before arounds takes in this space; the other way round every neighbour would
            // count as shared with itself.
            w.SHARED |= FO & arounds;
            arounds |= FO;
        }
        if (dropped) {
            w.DROPPED |= F;
            w.EYES &= ~F;
        }
        w.SP &= ~F;
    }
}

}  // namespace

namespace {

// The latest decision taken at a single shared point, carried from pair to pair.
enum class pair_state { none, merged, cut };

// Joins sj and the connecting point into si: sizes 3 and 2 give 6. The entry of sj stays in place
// with size 0, so indices hold during the pair loops; around may now overlap area until
// remove_spaces separates them.
void merge(work& w, space_t& si, space_t& sj, int x, pair_state& state) {
    si.size += sj.size + 1;
    si.area |= sj.area | bit(x);
    si.around |= sj.around | w.g.adj(x);
    si.ring |= w.g.diag(x) | sj.ring;
    w.EYES |= bit(x);
    sj.size = 0;
    state = pair_state::merged;
}

// Keeps two spaces apart at x. A defender stone there brings its whole string into the group and
// walls and out of the eyes; an empty or attacker point becomes boundary.
void cut(work& w, int x, pair_state& state) {
    if (has(w.D, x)) {
        const mask s = w.str(x);
        w.GROUP |= s;
        w.WALLS |= s;
        w.EYES &= ~s;
    } else {
        w.BND |= bit(x);
        w.EYES &= ~bit(x);
    }
    state = pair_state::cut;
}

}  // namespace

void merge_spaces(work& w) {
    if (w.nlist < 2) return;
    pair_state state = pair_state::none;
    for (int i = 0; i + 1 < w.nlist; ++i)
        for (int j = i + 1; j < w.nlist; ++j) {
            space_t& si = w.list[i];
            space_t& sj = w.list[j];
            if (si.size == 0 || sj.size == 0) continue;  // an entry merged away takes no further part
            const mask X = si.around & sj.around & w.TIGHT;
            if (!X) continue;
            if (one(X)) {
                const int x = low(X);
                // Neighbours that are not group stones, without the connecting point. Defender
                // stones among them mean the space still borders a string outside the group.
                const mask Oi = si.around & ~bit(x) & ~w.GROUP, Oj = sj.around & ~bit(x) & ~w.GROUP;
                const bool di = (Oi & w.D) != 0, dj = (Oj & w.D) != 0;
                if (di == dj) {
                    merge(w, si, sj, x, state);
                } else {
                    // The space bordering no outside defender string. Off the boundary it is
                    // joined when its size is 1 or 2 and cut away from 3 up.
                    const space_t& k = di ? sj : si;
                    if (has(w.BND, x)) {
                        cut(w, x, state);
                    } else if (k.size < 3) {
                        merge(w, si, sj, x, state);
                    } else {
                        cut(w, x, state);
                    }
                }
                continue;
            }
            w.EYES |= X;
            si.area |= sj.area | X;
            // With several connecting points the size cannot be had by adding, so the joined area
            // is flooded from X and counted, which also renews both neighbour sets.
            const flood_t f = getpab(w.e.geo, si.area, X);
            si.size = cnt(f.set);
            si.around = f.adj & w.R;
            si.ring = f.ring2 & w.R;
            sj.size = 0;
            const int x = low(X);
            if (state == pair_state::cut) {
                cut(w, x, state);
            } else if (state == pair_state::merged) {
                merge(w, si, sj, x, state);
            }
        }
}

void remove_spaces(work& w) {
    const mask KEEP = ~(w.CUTS | w.CUTP);
    int k = 0;
    while (k < w.nlist) {
        const space_t& s = w.list[k];
        const bool gone = s.size == 0 || (s.size == 1 && !(s.area & w.DL & (w.A | w.D)) && (s.around & KEEP & w.BND));
        if (!gone) {
            ++k;
            continue;
        }
        // Shifting keeps the order of the spaces, and k stays put because the next entry now sits
        // at k.
        for (int j = k; j + 1 < w.nlist; ++j) w.list[j] = w.list[j + 1];
        --w.nlist;
    }
    for (int i = 0; i < w.nlist; ++i) {
        space_t& s = w.list[i];
        // Merging leaves the connecting point in both area and around. The order matters: ring is
        // cleared against the already reduced around.
        s.around &= ~s.area;
        s.ring &= ~(s.area | s.around);
    }
}

void walk_and_spaces(work& w) {
    walk(w);
    after_walk(w);
    list_spaces(w);
    merge_spaces(w);
    remove_spaces(w);
    // Written only now because cuts during merging can still extend the boundary.
    w.rec.boundary = w.BND;
    w.rec.weak_boundary = w.WEAKB;
    w.rec.absorbed = w.ABSORBED;
}

}  // namespace tsucr::me
