// Eye analysis, last stage: false and half eyes by the diagonal test, the
// grade of every eye space, the two best spaces in the candidate's record,
// the late listings of small and closing spaces, the closed eye set and the
// write-out of the eye record.
#include "solver_staged/eval/mechk_work.h"

namespace tsucr::me {

namespace {

// Grades are a base from this list plus small surcharges, and lower is better. The surcharges make
// every stored grade nonzero, which insert needs because it reads a cost of 0 as an empty slot. A
// sure space with no further costs ends at 1 or 2, below kSemi at 255 and kUnsure at 512.
constexpr std::int32_t kSure = 0;            // sure eye (base)
constexpr std::int32_t kUnsure = 0x200;      // eye-like, not sure
constexpr std::int32_t kNoEye = 0x400;       // no eye, border free of outside defender stones
constexpr std::int32_t kNoEyeMixed = 0x500;  // no eye, border touches the group and outside stones
constexpr std::int32_t kAway = 0x600;        // no eye, or a space away from the group
constexpr std::int32_t kSemi = 255;          // one-point semi eye
constexpr std::int32_t kLateFalse = 0x5ff;   // small false space of the free-area listing
constexpr std::int32_t kClosing = 0x1000;    // space of the closing listing
constexpr int kSureMax = 16;                 // a sure eye has at most this many points

// judge returns semi only for a one-point space. grade_spaces gives it the fixed grade kSemi if
// the space also turns out sure, and otherwise treats it like cand.
enum class verdict { cand, noeye, semi };

// The grading's own sets.
struct grade_sets {
    // grading_sets fills these once, but two of them change later: diagonal_test takes points out
    // of KNOWN, and judge takes points out of SB as spaces are turned down.
    mask SB = 0, SB0 = 0, SPACE0 = 0, SM = 0, FIX = 0, BIGAT = 0, KNOWN = 0, VE = 0;
    // NOTI and NI split the region between them. V2 is fixed before diagonal_test widens VU, so V2
    // must not be recomputed from VU afterwards.
    mask NOTI = 0, NI = 0, VU = 0, V2 = 0;
    mask FALSE = 0, MARK2 = 0, HALFE = 0;
    // NON grows over the whole list of spaces, so the verdict on a later space can depend on the
    // earlier ones.
    mask NON = 0, SURE = 0;
    int nsure = 0;
    // Starts as the number of listed spaces and decides later whether the closing listing runs and
    // which slots it may write.
    int space_count = 0;
    mask EYEC = 0;
};

// Inserts a space into the two best slots of C (lower grade better; equal
// grades keep the earlier space).
void insert(candval_t& C, std::int32_t g, int n, mask area, mask around, mask ring) {
    const best_eye space{g, n, area, around, ring};
    // A new best pushes the old best down before it is overwritten. Grades 5, 5, 3 in that order
    // end with 3 in the first slot and the earlier 5 in the second, while the later 5 drops out.
    if (C.me_best[0].cost == 0 || g < C.me_best[0].cost) {
        C.me_best[1] = C.me_best[0];
        C.me_best[0] = space;
    } else if (C.me_best[1].cost == 0 || g < C.me_best[1].cost) {
        C.me_best[1] = space;
    }
}

// Step 1: the sets of the grading.
void grading_sets(work& w, grade_sets& s) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    const mask A = w.A, D = w.D, E = w.E;
    s.SB = w.BND & w.SHARED;
    const mask sb = s.SB;
    // The walk goes from the highest bit down by masking off p and everything above it. It runs
    // over the copy sb, so removing points from s.SB inside the loop does not disturb it.
    for (int p = high(sb); p >= 0; p = high(mask(sb & (bit(p) - 1)))) {
        const mask n = w.g.adj(p);
        if (has(C.eyes_def, p) || within(n, mask(w.EYES | D))) {
            s.SB &= ~bit(p);
        } else if (!(n & w.EYES & ~(A & C.atari))) {
            // A point kept in SB whose only neighbours in EYES, if there are any, are attacker
            // stones in atari. judge lets such a point turn down one space and then retires it.
            s.SB0 |= bit(p);
        }
    }
    // All or nothing, yet closing_listing joins it with FUp, so either way the union holds the eye
    // points as they stand here, before the free-area listing adds to w.EYES.
    s.SPACE0 = (w.EYES & ~w.FUp) ? w.EYES : 0;
    const mask KNOWN0 = C.eye_areas2 | C.eyes_def | C.cnn_cand | w.WALLS;
    s.SM = w.SMALL & ~KNOWN0;
    if (w.trial) s.SM &= ~(w.g.adj(w.cand) & A & v.ladder_strings & ~w.LS);
    s.FIX = C.cnn_cand;
    if (has(v.kos_att, w.cand)) {
        s.FIX |= w.CAP;
        s.SM |= w.CAP;
    } else if (w.e.line.cur_ply.goal_side == 1) {
        // nkos[0] counts the points of kos_def (the census fills it so).
        const bool in_ko = has(v.kos_def, w.cand);
        // Both cases leave exactly one point of kos_def besides the candidate: two points with the
        // candidate among them, or one point with the candidate elsewhere. With any other count
        // the ko points are not fixed.
        if ((in_ko && v.nkos[0] == 2) || (!in_ko && v.nkos[0] == 1)) s.FIX |= v.kos_def;
    }
    // 1.5 Overlapping captures of attacker strings in atari.
    mask once = 0, OVL = 0, seen = 0;
    for (int p : points(mask(A & C.atari))) {
        if (has(seen, p)) continue;
        seen |= w.str(p);
        const mask l = w.libs(p);
        const mask X = l | w.strings(mask(w.g.adj(low(l)) & D & C.atari));
        // OVL must be updated before once takes in X, or each string would overlap itself. What
        // remains in OVL are points that at least two strings in atari claim through their liberty
        // or through the defender strings in atari beside it.
        OVL |= once & X;
        once |= X;
    }
    const candval_t& C63 = w.e.node.cand_eval[kCurrent];
    mask OVS = 0;
    seen = 0;
    for (int p : points(A)) {
        if (has(seen, p)) continue;
        const mask st = w.str(p), ad = w.adjs(p);
        seen |= st;
        if (!(st & w.CAPT) && (ad & C63.enc_extra)) s.SM &= ~st;
        // Strings touching an overlap are left out of VU below, even where they are ladder strings
        // in atari.
        if (ad & OVL) OVS |= st;
    }
    s.FIX |= C.eyes_def & w.W[4];
    for (int p : points(w.W[4])) {
        const mask at = w.g.adj(p) & C.atari;
        // A point qualifies with exactly one neighbouring stone in atari, whose string has at
        // least three stones. Two such neighbours fail the test even if they belong to the same
        // string.
        if (one(at) && w.pos.nstone(low(at)) > 2) s.BIGAT |= bit(p);
    }
    s.KNOWN = KNOWN0 | w.BND | (w.DL & C.atari & w.EYES);
    s.VE = E & ~C.kos_def & ~w.OPEN & ~C.eyes_def;
    for (int p : points(mask(w.SL & w.W[4] & s.FIX & C.eyes_def & ~s.VE & ~w.OPEN))) {
        const mask around = w.strings_adj(mask(w.g.adj(p) & (A | D)));
        // The point itself is masked out because it borders the strings gathered around it, so an
        // empty p would otherwise satisfy the test alone.
        if (around & E & ~bit(p) & ~C.cnn_cand) s.VE |= bit(p);
    }
    // This has to follow the loop above, which picks its points from FIX. From here on no point is
    // in both FIX and VE.
    s.FIX &= ~s.VE;
    // VE and LIFTED override all the other sets here, so a point in either of them can never be in
    // NOTI.
    s.NOTI = (s.SM | w.LS | w.DONE | w.DONEADJ | s.KNOWN) & ~s.VE & ~w.LIFTED;
    s.NI = w.R & ~s.NOTI;
    s.VU = E | (A & C.atari & v.ladder_strings & ~OVS);
    s.V2 = s.VU & ~s.NOTI;
}

// The space of the list holding x, with its boundary cut points; empty for none.
mask space_of(const work& w, int x) {
    // The first space holding x decides. A point in no space gives an empty mask, and the caller
    // then works with KNOWN alone.
    for (int i = 0; i < w.nlist; ++i)
        if (has(w.list[i].area, x)) return w.list[i].area | (w.list[i].around & w.BCUT);
    return 0;
}

// Step 2 item 8: the diagonal test when no weak attacker stone is diagonal;
// 1 false, 2 half, 0 nothing.
int quiet_diagonals(const work& w, const grade_sets& s, int x, mask Q, mask K, mask PL, mask V80, mask V120) {
    const candval_t& C = w.C;
    const mask A = w.A, D = w.D, E = w.E;
    if (Q & PL) {
        // One diagonal in PL is judged together with the two-liberty defender stones that touch
        // both it and x. The result is 0 when q is in PAIRS, when x is no defender eye point and
        // another uncovered diagonal is not a liberty of that weak string, or when one of its
        // liberties is a diagonal outside OPEN.
        const int q = low(mask(Q & PL));
        const mask weak = w.g.adj(x) & w.g.adj(q) & D & C.lib2;
        if ((Q & ~K & ~bit(q)) && weak) {
            if (has(w.PAIRS, q)) return 0;
            const mask L = w.libs(low(weak));
            if (!has(C.eyes_def, x) && (Q & ~L & ~K & ~bit(q))) return 0;
            if (L & Q & ~w.OPEN) return 0;
        }
    }
    if ((Q & V80) && (Q & E)) {
        if (Q & w.libs(low(mask(Q & V80)))) return 0;
    }
    if (has(w.W[3] | w.W[4], x)) {
        const mask Y = w.SL & Q & ~(C.cnn_cand & w.EYES) & ~w.OPEN & ~w.LIFTED;
        const mask free = Q & E & ~w.LIFTED & ~s.NOTI;
        // One SL diagonal that is also the only free one is not enough to clear the point. With Y
        // and free both {a} the test goes on, while Y = {a} and free = {b}, or two points in Y,
        // gives 0.
        if (Y && free && (cnt(Y) >= 2 || (free & ~Y))) return 0;
    }
    // m counts the diagonals in V2 that are not lifted. None gives false, and so does one when all
    // the others lie in V2 or K. One with another diagonal outside both, or two for a point
    // outside W[2] and W[5], goes on to the last test. Three or more give 0.
    const int m = cnt(mask(Q & s.V2 & ~w.LIFTED));
    bool to5 = false;
    if (m < 2) {
        if ((Q & ~s.V2 & ~K) && m == 1) {
            to5 = true;
        } else {
            return 1;
        }
    } else if (m == 2 && !has(w.W[2] | w.W[5], x)) {
        to5 = true;
    }
    if (!to5) return 0;
    (void)A;
    // Reaching this point, an attacker stone of V2 among the diagonals makes the eye half, and its
    // absence makes it false.
    return (Q & V120) ? 2 : 1;
}

// Step 2: the diagonal test of the walled points.
void diagonal_test(work& w, grade_sets& s) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    const mask A = w.A, D = w.D, E = w.E;
    const mask closed = w.rec.closed_pts;
    // Both sets are seeded before the early return, so the later steps see the points of
    // eye_areas2 as false even when no point needs testing.
    s.FALSE = C.eye_areas2;
    s.MARK2 = C.eye_areas2;
    const mask W235 = w.W[2] | w.W[3] | w.W[5];
    const mask tested = (w.W[4] | W235) & w.R & ~w.EYELIBS & ~closed & ~w.BND & ~C.eye_areas2;
    if (!tested) return;
    // VU is widened only after V2 was taken from it, and before XA, which must hold just the
    // attacker stones outside both VU and NOTI.
    s.VU |= s.NOTI;
    const mask XA = A & ~s.VU;
    s.KNOWN &= ~(s.VE | w.LIFTED);
    const mask PL = w.PAIRLIBS0 & ~s.FIX;
    const mask V80 = s.V2 & A & ~w.LS;
    const mask V120 = s.V2 & A;
    for (int x = high(tested); x >= 0; x = high(mask(tested & (bit(x) - 1)))) {
        const mask Q = w.g.diag(x), n = w.g.adj(x);
        if (has(w.W[2] | w.W[5], x) && (!(n & E & ~w.EYES) || (n & closed & ~w.BND))) continue;
        if ((Q & D & w.CAPT & ~w.DONEADJ) || (n & w.OUT0 & ~C.eyes_def)) continue;
        // Diagonals inside the same space count as covered along with the known points, so K
        // differs from one x to the next.
        const mask K = space_of(w, x) | s.KNOWN;
        if (!w.edge(x)) {
            // A neighbour that is neither an eye point nor a defender stone may leave the point
            // undecided when at least two empty diagonals are not known. Two such neighbours
            // always skip it; a single one does so only if it bears on the diagonals.
            const mask other = n & ~w.EYES & ~D;
            if (other && cnt(mask(Q & E & ~s.KNOWN)) >= 2) {
                if (cnt(other) >= 2) continue;
                const int wq = low(other);
                if (has(E, wq)) {
                    if (w.g.adj(wq) & s.V2 & Q & ~K) continue;
                } else if (!(w.str(wq) & w.DL) && (Q & (w.str(wq) | w.libs(wq)))) {
                    continue;
                }
            }
        }
        // With every diagonal covered the point is false. MARK2 asks for more, that cnn_cand and
        // the walls alone cover them, and it later lowers the surcharge of small spaces in
        // grade_spaces.
        if (within(Q, K)) {
            s.FALSE |= bit(x);
            if (within(Q, mask(C.cnn_cand | w.WALLS))) s.MARK2 |= bit(x);
            continue;
        }
        // On the edge a point with no diagonal left in NI is only half. Other edge points stop at
        // the next test, so everything below deals with inner points that have at least one
        // diagonal in NOTI.
        if (!(Q & s.NI) && w.edge(x)) {
            s.HALFE |= bit(x);
            continue;
        }
        if (!(Q & s.NOTI) || w.edge(x)) continue;
        if (Q & XA) {
            const mask U = Q & XA & ~K;
            // Just one diagonal may be an attacker stone of XA outside K. If the other three are
            // in K or FIX the point is false, and if one of them is covered only by NOTI it can at
            // most be half.
            if (!one(U)) continue;
            if (within(Q, mask(XA | K | s.FIX))) {
                s.FALSE |= bit(x);
                if (within(Q, mask(w.WALLS | C.cnn_cand | XA))) s.MARK2 |= bit(x);
            } else if (!(n & D & C.atari) && within(Q, mask(XA | K | s.BIGAT))) {
                s.FALSE |= bit(x);
            } else if (within(Q, mask(XA | K | s.NOTI))) {
                const mask weak = Q & D & C.lib2;
                if ((Q & A & s.VU & ~C.atari) && weak) {
                    if (!one(weak)) continue;
                    const mask L = w.libs(low(weak));
                    if (has(L, x) && !(L & ~bit(x) & C.cnn_cand)) continue;
                }
                s.HALFE |= bit(x);
            }
            continue;
        }
        if (!(Q & s.KNOWN)) continue;
        const int r = quiet_diagonals(w, s, x, Q, K, PL, V80, V120);
        if (r == 2) s.HALFE |= bit(x);
        if (r == 1) s.FALSE |= bit(x);
        // x was not false before this test, as the tested points exclude eye_areas2, so this can
        // only fire when the call above returned 1.
        if (has(s.FALSE, x) && !(Q & ~(E | w.WALLS))) s.MARK2 |= bit(x);
    }
    (void)v;
}

// Step 4 item 2: the need scan of space F; the count c, NEED in need.
int need_scan(work& w, grade_sets& s, const space_t& sp, mask& need) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    const mask A = w.A, E = w.E;
    const mask closed = w.rec.closed_pts;
    const mask F = sp.area, O = sp.around, Rg = sp.ring;
    // The points that can still raise a need: not fixed, not beside a large string in atari, and
    // not a defender stone.
    const mask NOTFIX = w.R & ~s.FIX & ~s.BIGAT & ~w.D;
    const mask R120 = Rg & NOTFIX, R16 = Rg & w.OPEN;
    const mask node_stones = v.stone[0] | v.stone[1] | bit(kMarked);
    int c = 0;
    need = 0;
    // False points are left out of the scan, so they add neither to the count nor to the need.
    const mask scan = F & (w.W[4] | w.W[2] | w.W[3] | w.W[5] | closed) & ~s.FALSE;
    for (int p = high(scan); p >= 0; p = high(mask(scan & (bit(p) - 1)))) {
        const mask n = w.g.adj(p);
        if (has(C.eyes_def, p) && (n & A)) continue;
        if (has(w.W[2] | w.W[5], p) && !(n & w.WEAKB)) continue;
        if (has(closed, p)) {
            ++c;
            need |= F & n;
            const mask fa = F & n & A;
            if (fa) {
                const int a = low(fa);
                need |= F & w.g.adj(a);
                // The string is looked up among the node's own strings rather than in w.pos, and a
                // stone without a string there adds no liberties.
                const b_gamt* ns = string_on<mask>(w.e.node.cur_strings, node_stones, a);
                if (ns) need |= ns->libs & w.R;
            }
        } else if (has(A, p)) {
            if (n & closed) {
                ++c;
                need |= bit(p);
                if (w.pos.nstone(p) == 1) need |= w.str(p) | w.libs(p);
            } else if (w.g.diag(p) & R120) {
                ++c;
                need |= bit(p);
                // The smaller the string, the wider the need: one or two stones bring in the
                // string and its liberties, and a single stone also brings in the empty points
                // around its first liberty. Larger strings add just the point p.
                if (w.pos.nstone(p) <= 2) need |= w.str(p) | w.libs(p);
                if (w.pos.nstone(p) == 1) {
                    const int l = low(w.libs(p));
                    need |= w.g.adj(l) & E;
                }
            }
        } else if (has(E, p) && (w.g.diag(p) & R120)) {
            const mask fn = F & n;
            if (has(C.eyes_def, p)) {
                // A defender eye point is needed but does not count, so it can help fill NON
                // without raising the grade by 8.
                need |= bit(p);
            } else if (has(w.D2LIBS, p) && (fn & w.D2LIBS)) {
                ++c;
                need |= bit(p) | (fn & E);
            } else if (!(w.g.diag(p) & R16)) {
                ++c;
                if (fn & E) {
                    const int e0 = low(mask(fn & E));
                    need |= bit(p) | (fn & E);
                    if (w.g.adj(e0) & E & O & ~bit(p) & ~w.BCUT) need |= w.g.adj(e0);
                    // This changes the shared half set, so a later one-point space and the half
                    // points in the record both see the point as cleared.
                    s.HALFE &= ~bit(p);
                } else if ((w.g.diag(p) & A & ~F & ~C.atari) && (fn & A)) {
                    const int a = low(mask(fn & A));
                    if (w.pos.nstone(a) == 1) need |= w.str(a) | w.libs(a);
                } else {
                    need |= bit(p);
                }
            } else if (!(w.g.diag(p) & Rg & w.OPEN & C.cnn_cand)) {
                need |= bit(p);
            }
        }
    }
    return c;
}

// Step 4 item 1: the verdict on one space; c the need count when scanned.
verdict judge(work& w, grade_sets& s, const space_t& sp, int& c) {
    const candval_t& C = w.C;
    const vald_t& v = w.v;
    const mask A = w.A, D = w.D, E = w.E;
    const mask F = sp.area, O = sp.around, Rg = sp.ring;
    const int n = sp.size;
    c = 0;
    // This test comes first on purpose: a space with a point of eye_areas2 stays a candidate
    // whatever the rejections below would say.
    if (F & C.eye_areas2) return verdict::cand;
    if (F & w.PAIRS) return verdict::noeye;
    if (n > 3 && w.trial && (F & A & v.ladder_strings & v.touch_nolib[1]) && !(w.g.adj(w.cand) & w.LS & F))
        return verdict::noeye;
    if (n > 3) {
        // A large space is turned down when stones in atari fill all of it but at most one empty
        // point. Five points with four stones in atari and one empty fail, while three stones and
        // two empty points pass.
        const mask free = F & ~C.atari;
        if (within(F, C.atari) || (within(free, E) && cnt(free) <= 1)) return verdict::noeye;
    }
    if (n <= 2 && (O & C.atari)) return verdict::noeye;
    if (!(F & C.eye_areas) && cnt(mask(F & D & C.atari)) > 2) return verdict::noeye;
    if (O & s.SB) {
        // Points of SB0 are used up by the first space they turn down, so the order of the list
        // matters. The other points of SB keep rejecting every space they border.
        s.SB &= ~(O & s.SB0);
        return verdict::noeye;
    }
    const mask DLF = w.DL & s.FALSE;
    const mask EOUT = E & ~w.GADJ;
    if (((O & w.WALLS & ~w.GROUP) && !(F & DLF) && (F & A & C.touch & ~w.DL)) || ((F & D & C.atari) && (F & EOUT)))
        return verdict::noeye;
    if (within(O, mask(w.TG | w.BCUT))) return verdict::cand;
    // Past this line the whole border consists of wall stones and boundary points, which the
    // remaining tests build on.
    if (O & ~(w.WALLS | w.BND)) return verdict::noeye;
    if (!(F & C.touch) && within(O, mask(w.WALLS | w.BCUT))) return verdict::cand;
    if ((within(F, s.FALSE) && within(O, mask(w.WALLS | w.BCUT))) ||
        (within(O, w.WALLS) && within(Rg, mask(s.FIX | s.BIGAT | w.WALLS))))
        return verdict::cand;
    const mask WB = w.WEAKB & O;
    const mask FF = F & s.FALSE;
    // One-point spaces are settled here without a need scan, so their count stays 0. One that no
    // test accepts goes into NON as well as being rejected.
    if (n == 1) {
        if (cnt(WB) >= 2) return verdict::noeye;
        if (FF & A) return verdict::cand;
        if (one(WB) && (w.g.diag(low(WB)) & ~O & ~s.V2)) return verdict::noeye;
        if (O & D & C.atari) {
            for (int p : points(mask(O & D & ~C.atari)))
                if (w.pos.nlib(p) == 2) return verdict::noeye;
        }
        if (FF & (w.W[3] | w.W[4])) return verdict::cand;
        if (s.HALFE & F & (w.W[3] | w.W[4] | A)) return (Rg & A & w.EYES) ? verdict::semi : verdict::cand;
        s.NON |= F;
        return verdict::noeye;
    }
    if (F == FF && !WB) return verdict::cand;
    if ((O & D & ~w.GROUP) && WB && !(F & w.LINK)) return verdict::noeye;
    mask need = 0;
    c = need_scan(w, s, sp, need);
    // The need joins NON before the comparison, so a space fails when its own need and that of
    // earlier spaces cover it together. A rejected space is then added whole.
    s.NON |= need;
    if (within(F, s.NON)) {
        s.NON |= F;
        return verdict::noeye;
    }
    if (n <= 2 && WB) {
        const int y = low(WB);
        if (cnt(WB) >= 2 || ((w.g.adj(y) & A) && (F & E))) {
            s.NON |= F;
            return verdict::noeye;
        }
        return verdict::cand;
    }
    if (c == 0) return verdict::cand;
    // A space with a nonzero count is rejected if it holds a point of SECOND that NON does not
    // cover. Spaces with a count of 0 were accepted above.
    const mask X = F & w.SECOND & ~s.NON;
    if (X) {
        if (has(need, low(X))) s.NON |= F;
        return verdict::noeye;
    }
    return verdict::cand;
}

// Steps 3 and 4: the grade of every listed space.
void grade_spaces(work& w, grade_sets& s) {
    candval_t& C = w.C;
    const vald_t& v = w.v;
    const mask A = w.A, D = w.D, E = w.E;
    const mask CD = w.CAPT & D;
    for (int i = 0; i < w.nlist; ++i) {
        const space_t sp = w.list[i];
        const mask F = sp.area, O = sp.around, Rg = sp.ring;
        const int n = sp.size;
        int c = 0;
        // The verdict is taken before the group grows, so judge sees only the growth caused by
        // earlier spaces, while the grade below already uses the growth caused by this one.
        const verdict vd = judge(w, s, sp, c);
        if (O & w.GROUP) {
            for (int p : points(mask(O & D & ~w.GROUP)))
                if (within(w.adjs(p), F)) w.GROUP |= w.str(p);
        }
        std::int32_t b = kAway;
        bool sure = false;
        // A space with no group stone on its border or ring keeps kAway, even when judge accepted
        // it.
        if ((O | Rg) & w.GROUP) {
            const bool outer = (O & D & ~w.GROUP) != 0;
            if (vd == verdict::noeye) {
                b = !outer ? kNoEye : ((O & w.GROUP) ? kNoEyeMixed : kAway);
            } else if (!outer) {
                mask Z = 0;
                if (!(F & w.LS & s.FALSE) && (O & E & ~w.g.edge_pts)) {
                    const mask OE = O & E;
                    // Z gathers region points with two or more neighbours among the empty border
                    // points. A space holding one is only unsure, as is a space of 17 points or
                    // more.
                    for (int q : points(w.R))
                        if (cnt(mask(w.g.adj(q) & OE)) >= 2) Z |= bit(q);
                }
                if (n > kSureMax || (F & Z)) {
                    b = kUnsure;
                } else {
                    sure = true;
                    ++s.nsure;
                    s.SURE |= F;
                    b = kSure;
                }
            } else {
                b = (O & w.GROUP) ? kUnsure : kAway;
            }
        }
        std::int32_t g = 0;
        if (F & C.eye_areas2) {
            // These spaces skip all surcharges but 1, or 2 if SL touches the space or its border,
            // so a sure one gets the best grade there is.
            g = b + (((F | O) & w.SL) ? 2 : 1);
        } else if (sure && n == 1 && vd == verdict::semi) {
            g = kSemi;
        } else {
            int sv = 2;
            if (O & w.DATADJ) {
                sv = 50;
            } else if (Rg & ~C.cnn_cand & ~w.CONN2 & ~w.WALLS) {
                if (n <= 2 && within(O, w.GROUP) && within(F, s.MARK2)) {
                    sv = 3;
                } else if ((O & ~(w.TG | w.BCUT)) || (F & ~w.TGADJ)) {
                    sv = (n == 1 && (F & ~C.eye_areas2 & ~s.FALSE)) ? 50 : 10;
                } else {
                    sv = 3;
                }
            }
            const mask EYD = (O & CD) ? 0 : C.eyes_def;
            // Each counted need costs 8 and a captured defender stone in the space 20. A sure
            // space with c = 1 and sv = 2 starts at 8 + 0 + 2 = 10.
            int t = 8 * c + ((F & CD) ? b + sv + 20 : b + sv);
            const mask P = F & ~C.eyes_def & ~A & ~w.GADJ;
            if (n >= 5 && P) {
                const mask T = O & E & ~EYD;
                // From five points on, each open point in P costs 4. With two such points and t =
                // 2 this gives 8 + 2 + 4 = 14, and 4 comes off again if the empty border points in
                // T all lie in W[3] or W[5], or if T is empty.
                int wv = 4 * cnt(P) + t + 4;
                if (within(T, mask(w.W[3] | w.W[5]))) wv -= 4;
                const mask lad = F & A & v.ladder_strings;
                if (w.trial && T && lad && !(lad & w.g.adj(w.cand))) wv += 10;
                t = (T & ~w.g.edge_pts) ? wv + 2 : wv;
                if (F & ~D & (v.kos_att | v.kos_def)) t += 1;
                for (int p : points(mask(F & w.SL & ~C.cnn_cand)))
                    if (w.g.diag(p) & Rg & A) t += 1;
                if (!(O & w.TG)) t += 1;
            }
            const mask EO = E & O;
            if (EO & ~w.BND) t += 4;
            t += 16 * cnt(mask(EO & w.WEAKB));
            const mask ft = F & A & C.touch;
            // Nothing is added when the touching attacker stones are all in atari. Otherwise a
            // single stone outside lib3 costs 29, failing that one outside lib2 costs 9, and else
            // the charge is 1.
            if (ft & ~C.atari) t += (ft & ~C.lib3) ? 29 : ((ft & ~C.lib2) ? 9 : 1);
            // Empty border points cost 2, or 1 when they are cut points. A small sure space with t
            // = 2 walled by defender stones alone gets 0 + 2 + 0 + 1 = 3, less 1 for the solid
            // border, so 2.
            g = 2 * cnt(mask((EO & ~w.BCUT) | (w.NONTGADJ & F & C.touch & ~C.eyes_def))) + t + cnt(mask(EO & w.BCUT)) +
                1;
            if (within(O, mask(w.g.edge_pts | D | w.BCUT))) g -= 1;
        }
        // Rejected spaces are inserted too. Their high base keeps them behind the sure ones, but
        // they can still fill a slot nothing better wants.
        insert(C, g, n, F, O, Rg);
    }
}

// Step 5: small false spaces in the free area.
void free_area_listing(work& w, grade_sets& s) {
    const mask LH = w.LINK | w.HALF;
    mask FA = w.FUp & ~w.EYES & ~w.GROUP & ~LH & ~w.BND;
    s.EYEC = w.EYES;
    int k = 0;
    while (FA) {
        const flood_t f = getpab(w.e.geo, FA, lowbit(FA));
        const mask F = f.set, FO = f.adj & w.R, FR = f.ring2 & w.R;
        // The filled part leaves FA before any test can skip it, so each pass shrinks FA and the
        // loop ends.
        FA &= ~F;
        if (cnt(F) > 2 || (F & s.EYEC) || !within(FO, mask(w.GROUP | LH)) || ((F | FO) & w.EYES)) continue;
        // Small spaces closed in by the group and link points become eye points even if they fail
        // the next test and are not listed. Only a listed one also enters EYEC.
        w.EYES |= F | (FO & ~w.GROUP);
        if (!one(mask(FO & LH)) || !(F & s.FALSE)) continue;
        if (k == 0) {
            s.EYEC |= F;
            // The grade lies just under kAway, so the space ranks ahead of those away from the
            // group. The ring is stored without the border points.
            insert(w.C, kLateFalse, cnt(F), F, FO, mask(FR & ~FO));
            k = 1;
        } else {
            ++s.space_count;
            break;
        }
    }
}

// Step 6: the closing listing.
void closing_listing(work& w, grade_sets& s) {
    candval_t& C = w.C;
    const vald_t& v = w.v;
    const geometry_t& g = w.g;
    const mask A = w.A, D = w.D, E = w.E;
    const mask LH = w.LINK | w.HALF;
    const mask FS0 = w.FUp | s.SPACE0;
    w.rec.eye_space = FS0;
    // With two spaces already counted there is nothing to add, and w.EYES and both slots stay as
    // they are.
    if (s.space_count >= 2) {
        w.rec.area_count = 2;
        return;
    }
    mask AF = v.tmask_open & w.R & ~FS0 & ~w.LS & ~D & ~LH;
    // Growth starts from this fixed copy, so the open area spreads by one step only, across an
    // empty point's neighbours or a whole attacker string with its surroundings.
    const mask af0 = AF;
    for (int p : points(af0)) {
        if (has(E, p)) {
            AF |= w.g.adj(p) | (w.g.diag(p) & g.edge_pts);
        } else if (has(A, p)) {
            AF |= w.str(p) | w.adjs(p) | (w.ring(p) & g.edge_pts);
        }
    }
    for (int p : points(mask(AF & D & w.CAPT))) AF |= w.str(p) | w.adjs(p) | (w.ring(p) & g.edge_pts);
    // The growth may have brought in stones of LS again, so they are taken out a second time.
    AF &= ~w.LS;
    mask EW = 0;
    for (int q : points(mask(w.SECOND & ~AF)))
        if (w.PT[q] & AF) EW |= bit(q);
    mask ER = 0, EU = 0, seen = 0;
    for (int p : points(mask(FS0 & A & ~w.DL))) {
        if (has(seen, p)) continue;
        const b_gamt* sp = w.pos.rec(p);
        if (!sp) continue;
        const mask st = w.str(p), lb = w.libs(p), ad = w.adjs(p);
        seen |= st;
        // The string's representative selects the candidate entry that holds its ladder points. If
        // the index is out of range, the stone itself is used.
        const int r = sp->repr >= 0 && sp->repr < kMarked ? sp->repr : p;
        const mask lp = w.e.node.cand_eval[r].ladder_pts;
        const bool loose = !within(lb, mask(FS0 & lp)) || (ad & (w.CAPT | w.rec.closed_pts));
        // A loose attacker string next to the open area takes its stones and liberties out of the
        // closed set, along with the edge points of its ring that hold no defender stone.
        if (loose && (ad & ~C.cnn_cand & ~C.eyes_def & ~w.WALLS & (AF | EW))) {
            ER |= w.ring(p);
            EU |= st | lb;
        }
    }
    mask CL = FS0 & ~AF & ~EW & ~EU & ~w.DROPPED & ~(ER & g.edge_pts & ~D);
    // Saved before EYEC is removed, because close_eye_set needs the whole closed set while the
    // listing wants just the new part.
    w.EYES = CL;
    CL &= ~s.EYEC;
    if (s.space_count == 1 && w.nlist > 0) CL &= ~w.list[0].around;
    space_t cl[64];
    int ncl = 0;
    while (CL) {
        const flood_t f = getpab(w.e.geo, CL, lowbit(CL));
        const mask F = f.set, FO = f.adj & w.R, FR = f.ring2 & w.R;
        const int n = cnt(F);
        CL &= ~F;
        if (within(F, w.ABSORBED)) continue;
        if (n <= 2 && (FO & D & w.CAPT)) continue;
        int near = -1;
        for (int i = 0; i < ncl && near < 0; ++i)
            if (cl[i].around & FO & E) near = i;
        // A space sharing an empty border point with a listed one is often the same eye seen
        // twice. A single empty point is dropped. If the listed one is a single empty point, a
        // space of two or more takes its place and a lone stone is dropped. Otherwise both stay.
        if (near >= 0) {
            if (n == 1 && within(F, E)) continue;
            space_t& l = cl[near];
            if (l.size == 1 && within(l.area, E)) {
                if (n >= 2 && !(l.area & s.EYEC)) l = space_t{n, F, FO, mask(FR & ~FO)};
                continue;
            }
        }
        if (ncl < limits::W) cl[ncl++] = space_t{n, F, FO, mask(FR & ~FO)};
    }
    w.rec.area_count = ncl < 2 ? ncl : 2;
    auto put = [&](int k, const space_t& sp) {
        // This writes straight to the slot without comparing grades, so it replaces what was
        // there.
        C.me_best[k] = best_eye{kClosing, sp.size, sp.area, sp.around, sp.ring};
    };
    if (s.space_count == 0) {
        for (int k = 0; k < ncl && k < 2; ++k) put(k, cl[k]);
    } else if (ncl >= 2) {
        // With one space already counted, only the second slot is written. It takes the first
        // closing space, or the next one if the first overlaps the best space.
        put(1, (cl[0].area & C.me_best[0].points) ? cl[1] : cl[0]);
    }
}

// Step 7: the closed eye set and its cutting points.
void close_eye_set(work& w, grade_sets& s) {
    const mask D = w.D, E = w.E;
    const mask EYEALL = w.EYES | s.EYEC;
    w.rec.eye_all = EYEALL;
    mask outer = 0;
    for (int k = 0; k < w.n1; ++k) {
        const b_gamt* st = w.pos.rec(w.L1[k]);
        // Wall strings that touch no eye point at all form the outer defenders.
        if (st && !(st->adjacent & EYEALL)) outer |= st->string & w.R;
    }
    w.rec.outer_def = outer;
    mask CUTE = EYEALL & w.SPLIT & E, CUTS2 = 0;
    const mask W35 = w.W[3] | w.W[5];
    for (int p = high(EYEALL); p >= 0; p = high(mask(EYEALL & (bit(p) - 1)))) {
        const mask n = w.g.adj(p);
        if (has(CUTE, p)) {
            if ((n & s.EYEC) && (n & EYEALL & ~s.EYEC)) {
                // A point joining the core eye points to the newly closed ones is no cutting
                // point, and skipping the rest keeps it out of CUTS2 too.
                CUTE &= ~bit(p);
                continue;
            }
            const mask N = n & (w.BND0 | w.rec.closed_pts);
            // A boundary or closed neighbour normally removes the point from the cut set. It stays
            // only with exactly one such neighbour, a place in W01 and an eye neighbour in W[3] or
            // W[5].
            if (N && !(one(N) && has(w.W01, p) && (n & EYEALL & W35))) CUTE &= ~bit(p);
        }
        if (has(E, p) && has(w.SPLIT | w.W01, p)) {
            if (!(n & s.NON) && !((n | w.g.diag(p)) & D & ~w.WALLS)) {
                if (!(n & E & ~EYEALL)) CUTS2 |= bit(p);
            } else if (has(w.W[1], p) && has(CUTE, p) && (n & EYEALL & W35)) {
                CUTS2 |= bit(p);
            }
        }
    }
    w.rec.cut_eyes = CUTE;
    w.rec.cut_pts = CUTS2;
}

}  // namespace

// The calls depend on their order: the diagonal test needs the grading sets, the grades need the
// false and half points, and the two late listings need the space count and the filled slots. The
// eye set is closed last, from the w.EYES the closing listing leaves, and the record is written
// from the final sets.
void grade_and_write(work& w) {
    grade_sets s;
    grading_sets(w, s);
    diagonal_test(w, s);
    // False points count as half from here on, both in judge and in the record, though need_scan
    // may still clear single points.
    s.HALFE |= s.FALSE;
    w.C.me_pts = w.CAPT;
    w.C.me_pts2 = w.LS;
    s.space_count = w.nlist;
    if (w.nlist) grade_spaces(w, s);
    s.EYEC = w.EYES;
    free_area_listing(w, s);
    closing_listing(w, s);
    close_eye_set(w, s);

    eye_rec& rec = w.rec;
    rec.space_count2 = s.space_count < 2 ? s.space_count : 2;
    // Each sure eye is a listed space, so three sure eyes imply three spaces and the result is the
    // sure count capped at 2.
    rec.eye_count2 = (s.nsure >= 2 && s.space_count >= 3) ? 2 : s.nsure;
    rec.space_count = s.space_count;
    rec.eye_count = s.nsure;
    rec.tgroup = w.TG;
    rec.def_strings = w.WALLS;
    rec.group_ext = w.GROUP;
    rec.eye_core = s.EYEC;
    rec.eye_areas = s.SURE;
    rec.false_pts = s.FALSE;
    rec.half_pts = s.HALFE;
    rec.boundary = w.BND;
    rec.weak_boundary = w.WEAKB;
    rec.non_eyes = s.NON;
    rec.tmask_open = w.v.tmask_open;
}

}  // namespace tsucr::me
