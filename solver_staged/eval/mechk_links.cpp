// Eye analysis, second stage: hopeless attacker strings, connection and
// secure points, the grown target group, the link tests across wall
// passages and around corners, the gates and seed line of the enclosure walk,
// and the walls and inside it starts from.
#include "solver_staged/eval/mechk_work.h"

namespace tsucr::me {

namespace {

constexpr int kDirs = 4;

// The neighbour of region point p in orthogonal direction d (0 up, 1 left,
// 2 down, 3 right); 64 for none.
int step(const work& w, int p, int d) {
    // Points off the board or at kMarked and above give kOutside, so steps can be chained without
    // checking each one.
    if (p < 0 || p >= kMarked) return kOutside;
    // The double remainder wraps directions below 0 and above 3, as callers pass k - 1 or k + 2.
    // For k = 0, k - 1 gives -1 and becomes 3; for k = 3, k + 2 gives 5 and becomes 1.
    return w.g.rnbr[p][((d % kDirs) + kDirs) % kDirs];
}

// The diagonal neighbour of p in direction d (0 up-left, 1 down-left,
// 2 down-right, 3 up-right); 64 for none.
int diag(const work& w, int p, int d) {
    if (p < 0 || p >= kMarked) return kOutside;
    // Unlike step, this does not wrap d, so callers must pass 0 to 3.
    return w.g.rnbr2[p][d];
}

// Step 1: attacker strings in atari the defender can take.
void dead_strings(work& w) {
    const candval_t& C = w.C;
    for (int k = w.n0 - 1; k >= 0; --k) {
        const b_gamt* s = w.pos.rec(w.L0[k]);
        if (!s || s->nlib != 1) continue;
        const mask st = s->string & w.R, ad = s->adjacent & w.R;
        // A string touching a stone in atari is passed over, since that stone may be taken first
        // and free it. Strings in DONE or LS are not judged here either.
        if ((ad & C.atari) || (st & (w.DONE | w.LS))) continue;
        const int l = low(mask(s->libs & w.R));
        if (l < 0) continue;
        const mask N = w.g.adj(l);
        // A lone stone whose liberty is enclosed by attacker stones, at least one of them not in
        // atari, can connect there and is not dead.
        if (s->nstone == 1 && within(N, w.A) && (N & w.A & ~C.atari)) continue;
        // Taking the string means playing on its liberty, so a wall stone with two liberties
        // beside that point stops the string from counting as dead.
        if (!(N & w.DS & C.lib2)) w.DEAD |= st;
    }
}

// Step 2: connection points, secure points and nearly dead attacker strings.
void secure_points(work& w) {
    const candval_t& C = w.C;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;
    const mask W235 = w.W[2] | w.W[3] | w.W[5];
    const mask EXCL = C.cnn_cand | w.LS | D | w.CAP | w.DONE | w.DONEADJ;
    const mask P2 = W235 & w.SL & w.R & ~EXCL & ~g.edge_pts;
    // Once there is any point to test, all SL points count as dead for the diagonal search below,
    // and they stay in DEAD afterwards.
    if (P2) w.DEAD |= w.SL & w.R;
    mask FC = 0, FE = 0;
    for (int p = high(P2); p >= 0; p = high(mask(P2 & (bit(p) - 1)))) {
        const mask n = w.g.adj(p);
        if (has(w.W[5], p)) {
            if (n & D & C.lib2) continue;
            if (n & w.SL) {
                FC |= bit(p);
            } else if ((w.g.diag(p) & E) && !(n & A & ~C.lib2)) {
                FC |= bit(p);
            }
        } else {
            // FE and FC grow during this walk, so points settled at higher indexes no longer serve
            // as diagonals for lower ones. A W[2] point may have several candidates, while a W[3]
            // point needs exactly one.
            const mask Q = w.g.diag(p) & w.DEAD & ~FE & ~EXCL & ~FC;
            if (!Q || !(has(w.W[2], p) || one(Q))) continue;
            for (int q : points(Q))
                if (within(mask(n & w.g.adj(q)), w.DS)) {
                    FE |= bit(p);
                    if (has(E, q)) FE |= bit(q);
                    break;
                }
        }
    }
    // Just FC enters the secure points here. The rest of FE goes only into SETTLED, together with
    // the excluded points.
    w.SECURE = FC;
    FE |= EXCL | FC;

    const mask W12 = w.W[1] | w.W[2];
    const mask side_pts = (w.W[2] & g.edge_pts & ~g.corner_pts) | (W12 & ~g.edge_pts);
    mask FB = 0;
    // An empty point on the side is secure if none of its eight surrounding points holds an
    // attacker stone and no defender stone outside the walls is adjacent.
    for (int p : points(mask(E & ~FE & side_pts)))
        if (!((w.g.adj(p) | w.g.diag(p)) & A) && !(w.g.adj(p) & D & ~w.DS)) FB |= bit(p);
    w.SECURE |= FB;
    FE |= FB;

    mask FA = 0, seen = 0;
    const mask cands = A & C.lib2 & ~FE & ~w.v.ladder_strings;
    for (int p = high(cands); p >= 0; p = high(mask(cands & (bit(p) - 1)))) {
        if (has(seen, p)) continue;
        const mask st = w.str(p), ad = w.adjs(p), lb = w.libs(p);
        seen |= st;
        if (ad & C.atari) continue;
        // The string needs one liberty on the edge and an open one beyond the second line.
        if (!(lb & g.edge_pts) || !(lb & w.OPEN & ~g.edge_pts & ~g.line2_pts)) continue;
        const int e0 = low(mask(lb & g.edge_pts));
        const mask N = w.g.adj(e0);
        if ((N & g.edge_pts & A & ~C.atari) || (N & D & C.lib2)) continue;
        // r scores the ways out from the edge liberty, and more than 1 rejects the string. An open
        // neighbour with one further open point scores 0. If neither is open the score is 1 + 1 =
        // 2, and contact with another attacker string not in atari adds 2 at once.
        int r = 0;
        const mask NE = N & E;
        for (int z = high(NE); z >= 0; z = high(mask(NE & (bit(z) - 1)))) {
            if (!has(w.OPEN, z)) r += 1;
            const mask Z = w.g.adj(z);
            const mask Zp = Z & E & ~bit(e0);
            if (Z & A & ~C.atari & ~st) {
                r += 2;
            } else if (Zp) {
                r += one(Zp) ? 0 : 2;
                if (Zp & ~w.OPEN) r += 1;
            } else if (Z & D & C.atari) {
                r += 2;
            }
        }
        if (r > 1) continue;
        FA |= st | lb;
    }
    w.SECURE |= FA;
    w.SETTLED = w.R & (FA | FE);
}

// Step 3: the target group grown through settled points and shared liberties.
void grow_group(work& w) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    w.GROUP = w.TG;
    w.STRONG = w.TG;
    w.GADJ = w.TGADJ;
    // GS grows as strings join, in a single pass over L1, so a string can join through points that
    // an earlier one brought in.
    mask GS = w.SETTLED & w.GADJ;
    for (int k = 0; k < w.n1; ++k) {
        const b_gamt* s = w.pos.rec(w.L1[k]);
        if (!s) continue;
        const mask st = s->string & w.R, ad = s->adjacent & w.R;
        if (!(st & w.DS) || (st & w.TG) || !(ad & GS)) continue;
        w.GROUP |= st;
        GS |= w.SETTLED & ad;
        w.GADJ |= ad;
        // STRONG takes only strings of two or more stones and three or more liberties, and
        // corner_links later uses them as anchors.
        if (s->nstone >= 2 && s->nlib >= 3) w.STRONG |= st;
    }
    mask GLIB = w.E & w.GADJ;
    const mask LADJ = v.ladder_strings & w.ATK1 & w.GADJ;
    w.DL = w.DONE | w.LS;
    // Each pass that goes on has joined at least one string, so the n1 + 1 passes are enough to
    // reach a state where nothing more joins.
    for (int pass = 0; pass <= w.n1; ++pass) {
        bool joined = false;
        for (int k = 0; k < w.n1; ++k) {
            const b_gamt* s = w.pos.rec(w.L1[k]);
            if (!s) continue;
            const mask st = s->string & w.R, ad = s->adjacent & w.R;
            if (!(st & w.DS) || (st & w.GROUP)) continue;
            const mask gl = ad & GLIB;
            // A string joins through a settled attacker stone next to both, through two shared
            // liberties, or through one that is in cnn_cand. The line below also takes a single
            // shared liberty if a ladder string is adjacent and a wall stone beside that liberty
            // is outside lib2.
            bool join = (ad & w.GADJ & w.DL) || cnt(gl) >= 2 || (gl & C.cnn_cand);
            if (!join && one(gl) && (ad & LADJ) && (w.g.adj(low(gl)) & w.DS & ~C.lib2)) join = true;
            if (!join) continue;
            GLIB |= s->libs & w.R;
            w.GADJ |= ad;
            w.GROUP |= st;
            joined = true;
        }
        if (!joined) break;
    }
    w.rec.group_strong = w.STRONG;
    w.rec.group_adj = w.GADJ;
    w.rec.att_done = w.DONE & ~w.LS;
    w.rec.settled = w.SETTLED;
    if (w.GROUP & v.esc_def_stones) w.data.me_marks |= bit(w.cand);
}

// Step 4: eye points and wall passages that link wall strings.
void passage_links(work& w) {
    const candval_t& C = w.C;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E, DS = w.DS;
    const mask W12 = w.W[1] | w.W[2];
    const mask WP = (w.W[3] | w.W[5]) & E;
    const mask SIDEP = (w.W[2] & g.edge_pts & ~g.corner_pts) | (W12 & ~g.edge_pts);
    const mask W3FU = w.W[3] & w.FUp;
    auto wall = [&](int q) { return q != kOutside && has(DS, q); };
    const mask X = w.v.tmask_open & E & ~g.corner_pts & (w.W[3] | w.W[5] | (C.eyes_def & w.SPLIT));
    for (int x = high(X); x >= 0; x = high(mask(X & (bit(x) - 1)))) {
        const mask n = w.g.adj(x);
        if (((n | w.g.diag(x)) & w.GROUP) && has(C.eyes_def & w.SPLIT, x) && !(w.strings_adj(mask(n & A)) & C.atari)) {
            w.LINK |= bit(x);
            w.MARK |= bit(x);
            continue;
        }
        const bool examine = has(W3FU, x) ? ((n & DS) && (n & D & ~DS) && has(w.DADJ, x)) : has(w.DADJ, x);
        if (!examine) continue;
        const int up = step(w, x, 0), left = step(w, x, 1), down = step(w, x, 2), right = step(w, x, 3);
        // k points from x to a wall stone, and the point on the opposite side is another wall
        // stone or lies off the board. With k = 3 the wall is on the right and the opposite side
        // is the left.
        int k = -1;
        if (wall(up) && (wall(down) || down == kOutside)) {
            k = 0;
        } else if (wall(left) && (wall(right) || right == kOutside)) {
            k = 1;
        } else if (wall(down) && up == kOutside) {
            k = 2;
        } else if (wall(right) && left == kOutside) {
            k = 3;
        }
        if (k < 0) continue;
        const int aside = step(w, x, k), bside = step(w, x, k + 2);
        if (has(C.eyes_def, x)) {
            w.LINK |= bit(x);
            w.MARK |= bit(x);
            if (bside != kOutside) {
                // Through an eye point the two walls count as connected, so if either belongs to
                // the group, the other string joins it. Off the board there is no second string to
                // add.
                if (has(w.GROUP, bside)) w.GROUP |= w.str(aside);
                if (has(w.GROUP, aside)) w.GROUP |= w.str(bside);
            }
            continue;
        }
        if (has(w.W[3], x)) {
            if (!(bside == kOutside || !w.edge(x))) continue;
            const int u = step(w, x, k + 1), wq = step(w, x, k - 1);
            const bool u_def = u != kOutside && has(D, u);
            // If u holds a defender stone, the passage is tested on the other side. The open side
            // has to exist and lie in FUp, or the point links nothing.
            const int open = u_def ? wq : u, closed = u_def ? u : wq;
            if (open == kOutside || !has(w.FUp, open)) continue;
            if (!has(w.FUp, x) || (closed != kOutside && has(D & ~DS, closed))) w.LINK |= bit(x);
            continue;
        }
        // x in W5 and not an eye point of the defender.
        if (w.edge(x) && has(g.class2_pts, x) && (n & A & C.atari)) {
            w.LINK |= bit(x);
            w.MARK |= bit(x);
        }
        if (!has(w.OPEN, x) && !(n & w.DL & C.atari)) continue;
        if ((n & D & C.lib2) && !(n & A & C.atari) && !(n & WP) && !(w.adjs(aside) & w.DL)) continue;
        w.LINK |= bit(x);
        if (!(n & SIDEP)) continue;
        // The two directions across the passage axis are searched for side points to put into
        // DIAG. On the edge the side point must also lie on the edge.
        for (int d : {k + 1, k - 1}) {
            const int vq = step(w, x, d);
            if (vq == kOutside || !has(E & W12, vq)) continue;
            if (w.edge(x)) {
                if (!w.edge(vq)) continue;
                const int y = step(w, vq, k);
                if (y == kOutside) continue;
                const int y2 = step(w, y, d), v2 = step(w, vq, d);
                if (has(E, y) && wall(y2)) {
                    if (v2 != kOutside && (has(E, v2) || has(A & C.atari, v2))) w.DIAG |= bit(vq);
                } else if (has(A & C.atari, y)) {
                    if (has(w.OPEN, vq)) w.DIAG |= bit(vq);
                }
            } else if (wall(step(w, vq, k)) || wall(step(w, vq, k + 2))) {
                w.DIAG |= bit(vq);
            }
        }
    }
}

// Step 5: corner links from an anchored side to its far diagonal.
void corner_links(work& w) {
    const geometry_t& g = w.g;
    const mask ANCH = w.TG | (w.STRONG & ~g.edge_pts);
    auto same = [&](int a, int b) {
        const b_gamt* sa = w.pos.rec(a);
        // Two points match when they share one string record. The null check keeps two empty
        // points from counting as the same string.
        return sa && sa == w.pos.rec(b);
    };
    auto linked = [&](int a, int b) { return same(a, b) || (has(w.STRONG, a) && has(w.STRONG, b)); };
    // u (orthogonal), side (orthogonal), far diagonal, then the judging diagonals f and g.
    static constexpr int tests[8][5] = {{0, 1, 1, 2, 1}, {0, 3, 2, 2, 1}, {1, 2, 2, 3, 2}, {1, 0, 3, 3, 2},
                                        {2, 3, 3, 0, 3}, {2, 1, 0, 0, 3}, {3, 0, 0, 1, 0}, {3, 2, 1, 1, 0}};
    // The set is fixed before the loop, and x gets at most one mark because the first fitting row
    // of the table ends its search.
    const mask X = w.v.tmask_open & (w.W[1] | w.W[2]) & w.OPEN & ~w.LINK & ~w.DIAG;
    for (int x = high(X); x >= 0; x = high(mask(X & (bit(x) - 1)))) {
        for (const auto& t : tests) {
            const int u = step(w, x, t[0]), side = step(w, x, t[1]), far = diag(w, x, t[2]);
            if (u == kOutside || !has(ANCH, u)) continue;
            if (side != kOutside && has(w.D, side)) continue;
            if (far == kOutside || !has(ANCH, far) || !linked(u, far)) continue;
            const int f = diag(w, x, t[3]), gq = diag(w, x, t[4]);
            int c = f;
            // The first judging diagonal is used if it is a target stone. Otherwise the second is
            // used when it is anchored, and failing that the first again.
            if (!(f != kOutside && has(w.TG, f))) c = (gq != kOutside && has(ANCH, gq)) ? gq : f;
            const bool in_tg = has(w.TG, u) && c != kOutside && has(w.TG, c);
            if (in_tg || (c != kOutside && same(u, c))) {
                w.LINK |= bit(x);
            } else {
                w.HALF |= bit(x);
            }
            break;
        }
    }
    w.rec.link_pts = w.LINK | w.HALF;
    w.rec.diag_pts = w.DIAG;
    w.rec.secure_pts = w.SECURE;
}

// Steps 6 to 8: gates, the seed line, the walls and the inside.
void walk_start(work& w) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;
    const mask W12 = w.W[1] | w.W[2], W235 = w.W[2] | w.W[3] | w.W[5];
    const mask LH = w.LINK | w.HALF;

    w.GATE = ((A & C.atari) | E) & ~g.edge_pts & w.FUp & W235;
    // An empty gate is dropped if an attacker stone not in atari or a defender stone in atari is
    // next to it.
    for (int p : points(mask(w.GATE & E)))
        if (w.g.adj(p) & ((A & ~C.atari) | (D & C.atari))) w.GATE &= ~bit(p);

    // 7.1 First-line split points beside a weak first-line attacker stone.
    const mask S1 = g.edge_pts & W12 & w.OPEN & w.SPLIT & ~g.corner_pts & ~v.cnn_cand[0] & ~w.DIAG & ~LH;
    for (int p : points(S1)) {
        const mask na = w.g.adj(p) & A;
        if (!na) continue;
        const mask gs = na & g.edge_pts & C.lib2;
        if (!gs) continue;
        const int gp = low(gs);
        if (na == bit(gp) && (w.libs(gp) & LH)) w.SEEDSET |= bit(p);
    }
    // 7.2 Liberties of the settled strings.
    mask LB = 0, SH = 0, TOUCH = 0, seen = 0;
    const mask node_stones = v.stone[0] | v.stone[1] | bit(kMarked);
    for (int p = high(w.DL); p >= 0; p = high(mask(w.DL & (bit(p) - 1)))) {
        if (has(seen, p) || !w.pos.rec(p)) continue;
        const mask st = w.str(p), lb = w.libs(p), ad = w.adjs(p);
        seen |= st;
        // SH has to be updated before LB takes in lb, so that it holds only liberties shared by at
        // least two strings.
        SH |= lb & LB;
        LB |= lb;
        // Strings under three stones seed a liberty only when another string shares it or the
        // candidate is near them, while larger ones seed all their liberties.
        if (w.pos.nstone(p) < 3) {
            if (w.trial) {
                const b_gamt* ns = string_on<mask>(w.e.node.cur_strings, node_stones, p);
                if ((ns && has(ns->ring2, w.cand)) || has(ad, w.cand)) TOUCH |= lb;
            }
        } else {
            w.SEEDSET |= lb;
            if (ad & w.GROUP) w.BIGADJ |= ad;
        }
    }
    w.SEEDSET |= SH;
    for (int p : points(TOUCH))
        if (!(w.g.adj(p) & w.GROUP) && !has(w.SPLIT, p)) TOUCH &= ~bit(p);
    w.SEEDSET |= TOUCH;
    // 7.3
    w.SEEDSET &= ~(w.DIAG | w.W[3] | LH);
    // A seed outside OPEN needs at least two neighbours that are empty or attacker stones in
    // atari.
    for (int p : points(mask(w.SEEDSET & ~w.OPEN)))
        if (cnt(mask(w.g.adj(p) & (E | (A & C.atari)))) <= 1) w.SEEDSET &= ~bit(p);

    // 8.1 Wall strings in atari.
    w.WALLS = w.DS;
    seen = 0;
    for (int p : points(mask(D & C.atari))) {
        if (has(seen, p)) continue;
        const mask t = w.str(p);
        seen |= t;
        // A group string of several stones in atari stops being a wall and leaves the group. A
        // single stone in atari stays in both.
        if ((t & w.GROUP) && w.pos.nstone(p) > 1) {
            w.GROUP &= ~t;
            w.WALLS &= ~t;
            w.ATWALL |= t;
        } else if (!(t & w.GROUP) && (t & w.BIGADJ)) {
            w.WALLS &= ~t;
            w.ATWALL |= t;
        }
    }
    // 8.2-8.3 The attacker's outside and the inside.
    const b_gamt* mk = w.pos.rec(kMarked);
    const mask mk_pts = mk ? ((mk->string | mk->adjacent) & w.R) : 0;
    const mask mk_libs = mk ? (mk->libs & w.R) : 0;
    // The flood starts from the marked string and its surroundings. Seeds, link points, strings in
    // ATWALL and walls outside UNTOUCHED stop it, so INSIDE is what it neither reaches nor
    // borders.
    const mask area = w.R & ~w.SEEDSET & ~w.ATWALL & ~LH & ~(w.WALLS & ~w.UNTOUCHED);
    const flood_t f = getpab(w.e.geo, area, mask(mk_pts & area));
    const mask OUTF = f.set, OUTADJ = f.adj & w.R;
    w.INSIDE = w.R & ~(w.WALLS | w.ATWALL | OUTF | OUTADJ);
    // 8.4-8.7
    w.RL = w.SEEDSET | LH;
    w.FIRST = (OUTADJ & w.RL) | (mk_libs & LH & ~OUTF);
    w.PASS = w.R & ~LH & ~(w.SEEDSET | w.ATWALL) & ~(w.GROUP & ~w.UNTOUCHED);
    w.WEAKE = (A & C.lib2) | E;
    w.W01 = w.W[0] | w.W[1];
    w.HARD = A | w.W[3] | LH;
    w.BND = 0;
    w.WEAKB = 0;
    w.CUTP = 0;
    w.CUTS = w.MARK;
}

}  // namespace

// The order is fixed: secure_points reads the dead strings, grow_group the settled points, and the
// link tests the grown group and STRONG. corner_links skips points already linked, and walk_start
// comes last because its flood stops at both kinds of link point.
void links(work& w) {
    dead_strings(w);
    secure_points(w);
    grow_group(w);
    passage_links(w);
    corner_links(w);
    walk_start(w);
}

}  // namespace tsucr::me
