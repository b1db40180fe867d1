// Defender move priorities of the 64-bit core: the eye-space levels, last
// stage of gamval1. Three variants: the general one (variant 1), one for a
// group with at most one sure eye and no marked candidate (variant 2), one for
// a living group or a case with a two-eye move (variant 3). Every level
// written is at least 1; a trial record is read only for a candidate tried at
// this node; a table entry that does not exist reads as an empty entry.
#include "solver_core/eval64/gamval1.h"

#include <cstdint>
#include <utility>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

using namespace b64;

// The row starts at zero, so a scored candidate is held at 1 or more to stay distinct from an
// unscored one. Subtracted costs have no bound here, so a sum could fall lower: floor1(-4) gives
// 1.
int floor1(int v) { return v < 1 ? 1 : v; }

// An eye cost of the eye analysis less its band (the bands are multiples of 0x100).
constexpr int kCostInBand = 0xff;

// The entry read when no entry of the area table applies: no candidate, no point.
const g1_area<M> kNoEntry{};
// R and X return these two by reference for an index outside the region. They therefore live at
// namespace scope and stay const: a write through one would change what later out-of-range reads
// see.
const eyeinfo_t<M> kNoRec{};
const candval_t<M> kNoEval{};

// Area i (0 or 1) of a position's record: points, extension, outer part, value, kind.
struct area_view {
    // The view renames the stored fields: ext is the border set, out the corners set, value the
    // cost and kind the size. Rules that mix area_view with me_best directly are reading the same
    // numbers.
    M pts, ext, out;
    int value, kind;
};
area_view area_of(const candval_t<M>& x, int i) {
    // The values are matched to the members by position, so a change in the member order of
    // area_view must be repeated here. The three sets share one type, and a swap among them would
    // still compile.
    return {x.me_best[i].points, x.me_best[i].border, x.me_best[i].corners, x.me_best[i].cost, x.me_best[i].size};
}

// Everything the levels of one node share.
struct levels {
    Obj& e;
    const g1_sets<M>& s;
    g1_eye<M>& x;
    const vald_t<M>& v;
    const eyeinfo_t<M>& cur_eye;
    const candval_t<M>& cur_eval;
    // The constructor fills these from the node once. CM and LM grow afterwards, while the others
    // keep their first value; CM is written back to the node after the last candidate, so
    // additions made during scoring reach the ordering.
    M SA, SD, E, ES, ESA, ESR, LM, TWO, TG, TGA, CM, EXC, LS2;
    // These stay zero when the target has no string, so tests that intersect them fail and
    // tgt_nlib == 1 cannot hold.
    M tgt_adj = 0, tgt_libs = 0;
    int tgt_nlib = 0;
    int C;

    levels(Obj& env, const g1_sets<M>& sets, g1_eye<M>& eye)
        : e(env),
          s(sets),
          x(eye),
          v(env.node.vald),
          cur_eye(env.eyes.eye_info[T::current]),
          cur_eval(env.node.cand_eval[T::current]) {
        // Index 0 is the attacking side and index 1 the defending side, the same numbering that
        // each_string and the side field of a string use here.
        SA = e.stack.gamt_cur->stones[0];
        SD = e.stack.gamt_cur->stones[1];
        E = v.empty;
        ES = s.eye_space;
        ESA = s.eye_space_adj;
        ESR = s.eye_space_ring;
        LM = s.link_moves;
        TWO = e.x64.g1.two_eye_moves;
        TG = v.tgroup;
        TGA = v.tgroup_adj;
        CM = e.line.cur_ply.cand_mask;
        EXC = e.line.cur_ply.excluded;
        LS2 = v.ladder_strings2;
        C = e.x64.g1.g1_case;
        if (const b_gamt<M>* t = node_string(e, T::target_index)) {
            tgt_adj = t->adjacent;
            tgt_libs = t->libs;
            tgt_nlib = t->nlib;
        }
    }

    // Records of region index a; an index outside the region reads empty records.
    const eyeinfo_t<M>& R(int a) const { return a >= 0 && a < T::W ? e.eyes.eye_info[a] : kNoRec; }
    const candval_t<M>& X(int a) const { return a >= 0 && a < T::W ? e.node.cand_eval[a] : kNoEval; }
    bool corner(int a) const { return has(e.geo.corner_pts, a); }
    bool edge(int a) const { return has(e.geo.edge_pts, a); }
    // Point class of a: below 16 on the first line, 17 the 2-2 point.
    int pc(int a) const {
        // Unlike R and X, this does not check a, so the caller must pass a valid region index. A
        // region index with no board point reads class 0, which falls under the first-line classes
        // and fails the tests for 18 and above.
        const int p = e.geo.region_points[a];
        return p >= 0 && p < e.bpoints ? e.pid[p] : 0;
    }
    // Free orthogonal neighbours: neither defender stones nor attacker enclosure.
    int fn(int a) const { return cnt(e.geo.adj(a) & ~(SD | v.enc_area[0])); }
    // The eye-area bonus of a candidate whose areas leave some behind.
    static int eye_bonus(const candval_t<M>& xa) { return 10 - 4 * cnt(xa.eye_areas2 & xa.shared_libs); }
};

// The values every variant reads for one candidate.
struct cand {
    int a;
    M r;
    b_gamt<M> own;  // the trial string; for an untried candidate, the lone stone
    const b_gamt<M>* TA;
    M MV;
    int NS, NL;
    M CAPS;
    int NC;
    M R1A;
    int PC;
};

// Gathers what the three variants read about a move. A tried candidate copies its trial string; an
// untried one gets a single stone built from the current position, so the rules need no separate
// branch for it.
cand make_cand(const levels& L, int a) {
    cand c{};
    c.a = a;
    c.r = bit<M>(a);
    if (const b_gamt<M>* t = trial_string(L.e, a, a)) {
        c.own = *t;
    } else {
        // Not tried at this node: the stone by itself, nothing captured.
        c.own.point = a;
        c.own.side = 1;
        c.own.nstone = 1;
        c.own.string = c.r;
        c.own.adjacent = L.e.geo.adj(a);
        c.own.ring2 = L.e.geo.diag(a);
        // Liberties are the neighbours that are empty now. With three empty neighbours and one
        // attacking stone, libs holds three points and nlib is 3. The captured set keeps its zero
        // start.
        c.own.libs = L.e.geo.adj(a) & L.E;
        c.own.nlib = cnt(c.own.libs);
        c.own.empty = L.E & ~c.r;
        c.own.stones[0] = L.SA;
        c.own.stones[1] = L.SD | c.r;
    }
    c.TA = &c.own;
    c.MV = c.own.string;
    c.NS = c.own.nstone;
    c.NL = c.own.nlib;
    // Stones taken at once and stones of the ladder set are pooled, then limited to those on the
    // board now. NC can thus exceed ncapt: two captured stones and three others in the ladder set
    // give NC 5.
    c.CAPS = (c.own.captured | L.X(a).ladder_strs) & L.SA;
    c.NC = cnt(c.CAPS);
    // These are live strings in the move's own eye record that the current record lacks. The
    // played point is removed, so a move that only makes itself live leaves the set empty.
    c.R1A = L.R(a).live_strings & ~(c.r | L.cur_eye.live_strings);
    c.PC = L.pc(a);
    return c;
}

// The string of p after the move at a (tried candidates only).
const b_gamt<M>* after(const levels& L, int a, int p) { return trial_string(L.e, a, p); }

// ---------------------------------------------------------------- variant 1

struct v1_prep {
    M MD = 0;     // liberties of the attacker strings in the eye space
    M EMV = 0;    // edge moves
    M MI = 0;     // neighbours of the edge moves on gates
    M MJ = 0;     // empty points of MD in the eye space or next to it
    M SURE2 = 0;  // sure areas of the table beyond the current position's last
    M ME = 0;     // empty first-line points of MI that are no breach
};

// Edge moves: first-line points that close or defend the edge of the eye space.
void edge_moves(levels& L, v1_prep& P) {
    Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const M att = e.eyes.eye_outside, def = e.eyes.eye_inside;
    const M skip = L.EXC | L.cur_eye.breach | v.cnn_cand[1] | e.geo.corner_pts | L.LS2 | v.enc_reach[0];
    // The scan runs from the highest index down while L.CM and EMV grow, so order matters. If 5
    // joins the mask, its first-line neighbour 4 can then join because of 5, and it takes 5 out of
    // EMV again. A reversed scan would keep the other end.
    for (M m = e.geo.edge_pts & e.geo.region_mask & ~skip; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        const M Np = L.e.geo.adj(p), Dp = L.e.geo.diag(p);
        if (Np & e.geo.edge_pts & L.SD) continue;
        const M cm_edge = Np & e.geo.edge_pts & L.E & L.CM & ~L.R(p).occ[4];
        if (!has(L.CM, p) && cm_edge) {
            const candval_t<M>& xp = L.X(p);
            bool join = true;
            if (Np & L.SA & ~v.ladder_strings & xp.atari) {
                const bool second = (Np & L.SA & ~v.enc_wall[0] & e.geo.line2_pts) != 0;
                // The intersection can be empty, so q is checked against zero before it is used to
                // look up diagonals.
                const int q = low(Np & xp.shared_libs);
                join = second && (Dp & L.SD) && q >= 0 && (L.e.geo.diag(q) & L.ES & e.geo.line2_pts & L.cur_eye.occ[3]);
            }
            if (join) {
                L.CM |= bit<M>(p);
                // The new point replaces its neighbours in EMV, so two adjacent first-line points
                // are not both kept by this branch.
                P.EMV = (P.EMV | bit<M>(p)) & ~Np;
            }
            continue;
        }
        if (!((Np & def) && (Np & att))) {
            const bool guard = (Np & e.geo.line2_pts & L.SD & v.lib2) != 0;
            // Dp must be non-empty first, because an empty set would pass the subset test. With Dp
            // = {7, 9}, both points must hold attacking stones outside atari; if 9 is empty, ring
            // is false.
            const bool ring = Dp && !(Dp & ~(L.SA & ~v.atari));
            if (guard && ring) {
                // Empty neighbours in the eye space are preferred as the edge move; the first-line
                // point itself is recorded if there are none.
                const M t = Np & L.ES & L.E & ~L.LS2;
                P.EMV |= t ? t : bit<M>(p);
            }
            continue;
        }
        // The board neighbours decide.
        int di = -1;
        for (int d = 0; d < 4; ++d) {
            const int q = e.geo.rnbr[p][d];
            // The range check must come before L.edge(q), since a neighbour outside the region is
            // no valid index. Corners were dropped from the scan, so the first neighbour off the
            // edge is taken as the inward direction.
            if (q >= 0 && q < T::W && !L.edge(q)) {
                di = d;
                break;
            }
        }
        if (di < 0) continue;
        const int I = e.geo.rnbr[p][di];
        // The two directions beside the inward one become the sides: di = 0 gives 1 and 3, di = 2
        // gives 3 and 1. The swap then puts a side lying in eye_outside at X, which lets the cases
        // below be written for one orientation.
        int dx = (di + 1) & 3, dy = (di + 3) & 3;
        if (!has(att, e.geo.rnbr[p][dx])) std::swap(dx, dy);
        const int X = e.geo.rnbr[p][dx], Y = e.geo.rnbr[p][dy];
        const int IX = e.geo.rnbr[I][dx], IY = e.geo.rnbr[I][dy];
        const auto at = [&](M set, int q) { return has(set, q); };
        if (at(L.SD, I)) {
            if (Np & L.cur_eye.gates) continue;
            if (at(L.SA, X) || at(L.SA, Y)) {
                const bool y13 = at(L.E & L.cur_eye.occ[1], Y);
                const bool iy13 = at(L.E & L.cur_eye.occ[1], IY) && (L.e.geo.adj(IY) & L.SA);
                // When Y and IY are both empty points of occ[1] and IY touches an attacking stone,
                // the inner point IY is recorded in place of p.
                P.EMV |= (y13 && iy13) ? bit<M>(IY) : bit<M>(p);
            } else if (at(L.SA, IX) && at(L.SA, IY)) {
                const b_gamt<M>* sy = node_string(e, IY);
                // The ladder points are filed under the string's representative, not under IY, so
                // the representative is range-checked before the lookup; a missing string gives an
                // empty set.
                const M lp = sy && sy->repr >= 0 && sy->repr < T::W ? L.X(sy->repr).ladder_pts : M{0};
                const M t = Np & def & lp;
                P.EMV |= t ? t : bit<M>(p);
            }
        } else if (at(L.SD, IX)) {
            if (at(L.SD, Y)) continue;
            if (at(L.SA, X)) P.EMV |= bit<M>(p);
            else if ((at(L.SD, IY) && !at(L.X(p).atari, IY)) || (at(L.SA, Y) && at(L.X(p).atari, Y)))
                P.EMV |= bit<M>(p);
        }
    }
}

// The steps depend on each other. The edge moves can enlarge L.CM, the links are built from EMV,
// and the lone-stone test reads the mask after the links have joined it, so moving a step changes
// which candidates count as mask moves.
v1_prep prepare_v1(levels& L) {
    Obj& e = L.e;
    const vald_t<M>& v = L.v;
    v1_prep P;
    // 1. Liberties of the attacker strings in the eye space.
    each_string(e, 0, [&](const b_gamt<M>& a, int) {
        // One liberty in marked_libs[0] is enough to leave the whole string out of MD, even if its
        // other liberties lie in the eye space.
        if (!(a.string & L.ES) || (a.libs & v.marked_libs[0])) return;
        P.MD |= a.libs;
    });
    // 2. Edge moves.
    edge_moves(L, P);
    // 3. Links to the target string.
    for (int p : points(P.EMV & L.cur_eye.gates)) P.MI |= L.e.geo.adj(p);
    // If neither the mask nor the links reach a neighbour of the target string, its listed
    // neighbours become links. They then enter the mask below and also receive the minimum level
    // that the end of variant1 gives to link moves.
    if (!((L.CM | L.LM) & L.tgt_adj)) L.LM |= L.tgt_adj & v.tmask_open;
    L.CM |= L.LM;
    // 4. Lone cutting stones of the attacker's enclosure.
    each_string(e, 0, [&](const b_gamt<M>& a, int) {
        if (a.nstone != 1 || !(a.string & v.enc_cuts[0] & ~v.lib2)) return;
        // The stone matters only when its neighbours are split by the mask. With neighbours {4, 6}
        // and only 4 in the mask, all its liberties are added; with both or neither in the mask,
        // nothing changes.
        if ((a.adjacent & L.CM) && (a.adjacent & ~L.CM)) L.CM |= a.libs;
    });
    // 5. Moves against the marked defender group's wall.
    if (v.enc_wall[1]) {
        M WA = 0;
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (d.string & v.enc_wall[1]) WA |= d.adjacent;
        });
        for (int k = 0; k < L.s.n; ++k) {
            const int a = L.s.list[k];
            if (!(L.e.geo.adj(a) & L.SA & ~v.marked[0])) continue;
            const b_gamt<M>* t = trial_string(e, a, a);
            const M mv = t ? t->string : bit<M>(a);
            // Either test admits the move: it touches a neighbour of a defending string on
            // enc_wall[1], or its own string is part of enc_wall in its trial record.
            if ((L.e.geo.adj(a) & WA) || (L.X(a).enc_wall & mv)) L.CM |= bit<M>(a);
        }
    }
    // 6. Free neighbours of every candidate, and the sets built on MD and MI.
    for (int k = 0; k < L.s.n; ++k) L.x.free_nbrs[L.s.list[k]] = L.fn(L.s.list[k]);
    // MD and MI must be complete by now, because MJ and ME are fixed intersections that later
    // rules read without recomputing.
    P.MJ = (L.ESA | L.ES) & L.E & P.MD;
    P.SURE2 = L.x.SURE & ~L.x.SA0;
    P.ME = e.geo.edge_pts & L.E & P.MI & ~L.cur_eye.breach;
    return P;
}

// Area entries a candidate's contact set meets.
struct contact {
    M CT = 0;
    // Counted per stone, not per string: a string of three with two stones in the tested set adds
    // 2.
    int TOTAL = 0;
    const g1_area<M>* EA0 = nullptr;
    const g1_area<M>* EA1 = nullptr;
    // Number of touched table entries that also meet a string newly live after the move; an entry
    // is counted once however many points it shares.
    int SUMT = 0;
    int OJ = 0;  // the move's own areas it meets: bit 1 its first, bit 2 its second
    int OL = 0;  // OJ, or 1 for a move of the mask that meets neither
};

// Builds the move's contact set first, then matches the area table against it, then marks which of
// the move's own two areas it meets. The rules behind base_level rely on all three results.
contact contact_of(const levels& L, const cand& c) {
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    contact t;
    M r1 = 0;
    // Newly live strings count as contact only when the played string is among them. A mask move
    // contributes all of them, another move only those apart from its own string.
    if (c.MV & c.R1A) r1 = (c.r & L.CM) ? c.R1A : c.R1A & ~c.MV;
    t.CT = c.r | c.CAPS | r1 | (xa.cnn_cand & v.touch[1] & ~L.cur_eval.cnn_cand);
    for (int p : points(L.ES & xa.me_pts & L.SD)) {
        const b_gamt<M>* s = after(L, c.a, p);
        if (s && s->nstone >= 3 && (s->ring2 & Ra.tgroup)) ++t.TOTAL;
    }
    const area_view A0 = area_of(xa, 0), A1 = area_of(xa, 1);
    // The class picks which candidate set of a table entry is searched: 0 sure, 1 main, 2 other. A
    // used eye makes the first area sure; a listed eye whose extension meets the group makes it
    // main. The second area has no sure case.
    const M cls0 = Ra.eyes_used > 0 ? 0 : (Ra.eyes_listed > 0 && (Ra.tgroup_ext & A0.ext)) ? 1 : 2;
    const M cls1 = (Ra.eyes_listed >= 2 && (Ra.tgroup_ext & A1.ext)) ? 1 : 2;
    const auto in_class = [&](const g1_area<M>& g, M k) {
        return has(k == 0 ? g.sure : k == 1 ? g.main : g.other, c.a);
    };
    const M live = Ra.live_strings & ~(L.cur_eye.live_strings | c.r);
    const int n = L.s.area_table_count < T::W ? L.s.area_table_count : T::W;
    for (int i = 0; i < n; ++i) {
        const g1_area<M>& g = L.s.area_table[i];
        if (!((g.points | g.adj | g.ring) & t.CT)) continue;
        // An entry must share points with the area and list this candidate under the right class.
        // The pointer is overwritten on each match, so the last matching entry in table order
        // wins.
        if ((g.points & A0.pts) && in_class(g, cls0)) t.EA0 = &g;
        if ((g.points & A1.pts) && in_class(g, cls1)) t.EA1 = &g;
        if ((g.points | g.adj | g.ring) & live) ++t.SUMT;
    }
    // Shape marks.
    const M SA0 = L.x.SA0;
    const M N = L.e.geo.adj(c.a);
    const M tdef = c.TA->string;
    const auto contact_bit = [&](const area_view& A) {
        if (!(t.CT & (A.pts | A.ext | A.out))) return false;
        // An area of kind 1 without a captured stone in it counts only for values 1 to 767: a
        // value of 767 passes, while 0 and 768 fail. Other kinds pass on contact alone.
        if (A.kind == 1 && !(A.pts & c.CAPS)) return A.value >= 1 && A.value <= 767;
        return true;
    };
    const auto sure_bit = [&](M A) {
        // Used when the area is just the current sure area again. Contact would then prove nothing
        // new, so the move must touch that area and either have room beside a sure area that is
        // not small, or touch a part that the area and its own string leave uncovered.
        return (N & SA0) && (((SA0 & ~v.small_areas) && L.fn(c.a) >= 2) || (N & ~A & ~tdef));
    };
    // Adding the played point undoes its removal from the area. With SA0 = {3, 4} and a move at 4
    // that leaves {3}, the union is {3, 4} again, so this is treated as the same area and not as a
    // new one.
    if ((A0.pts | c.r) != SA0) {
        if (contact_bit(A0)) t.OJ |= 1;
    } else if (sure_bit(A0.pts)) {
        t.OJ |= 1;
    }
    if ((A1.pts | c.r) == SA0) {
        if (sure_bit(A1.pts)) t.OJ |= 2;
    } else if (contact_bit(A1)) {
        t.OJ |= 2;
    }
    // In case 8, working in the eye space outside the first area counts as meeting the second area
    // as well, so a move can reach OJ 3 this way.
    if (L.C == 8 && ((c.r | N) & L.ES & ~(A0.pts | A0.ext))) t.OJ |= 2;
    t.OL = t.OJ ? t.OJ : (c.r & L.CM) ? 1 : 0;
    return t;
}

// Ko-bound position: every empty point is a ko point or settled.
bool ko_bound(const levels& L) {
    const vald_t<M>& v = L.v;
    if (!((v.kos_def | v.kos_att) & v.open_area[0])) return false;
    const M settled = L.cur_eye.other_eyes | v.kos_att | v.kos_def | L.LS2 | L.EXC;
    // One empty point outside the settled sets is enough to make this false. With empties {2, 5,
    // 8}, where 2 and 5 are ko points and 8 is excluded, it is true.
    return !(L.E & ~settled);
}

// Levels for a position where only ko fights and settled points remain. variant1 returns this
// value directly, so none of its later adjustments apply here.
int ko_level(const levels& L, const cand& c) {
    const vald_t<M>& v = L.v;
    const M N = L.e.geo.adj(c.a), D = L.e.geo.diag(c.a);
    const int FN = L.fn(c.a);
    if (c.r & v.kos_att) return (N & ~(c.TA->captured | v.marked[0])) ? 528 : 384;
    const bool diag_atari = (D & L.SA & v.atari) != 0;
    if ((L.ES & v.kos_att) && (c.r & v.kos_def & ~L.LS2) && (D & L.ES) && !diag_atari) return 640;
    if (!(FN > 0 || !(c.TA->adjacent & v.enc_area[0]) || (c.r & v.shared_libs2[1]))) return 384;
    // Large strings left with one liberty rank lower the more stones they hold: seven stones give
    // 377, nine give 375.
    if (c.NS >= 7 && c.NL == 1) return 384 - c.NS;
    int VT;
    if (c.NS < 7 && c.NL == 1) {
        const candval_t<M>& xa = L.X(c.a);
        bool retake = false;
        // Looks for a neighbouring string in atari after a capture whose remaining liberty can be
        // a ko point. The index must be checked, because the move may leave no such string.
        const int q = low(xa.atari & c.TA->adjacent);
        if (c.TA->ncapt > 0 && q >= 0) {
            const b_gamt<M>* s = after(L, c.a, q);
            retake = s && (s->libs & v.kos_att);
        }
        if (retake || (xa.shared_libs & c.TA->adjacent)) {
            VT = 384 - c.NS;
        } else {
            VT = (c.r & v.shared_libs[0]) ? 576 : 544;
        }
    } else {
        VT = (c.r & v.shared_libs[0]) ? 576 : 544;
    }
    // Points of class 18 and up gain their free neighbours on top of 17: from 544 with three free
    // neighbours the level is 564.
    if (c.PC >= 18) return VT + FN + 17;
    // Nearer the border the bonus shrinks: from 544, class 17 gives 561, a first-line point 545,
    // and a point in both the edge and corner sets 544.
    return VT + 17 - 16 * (L.edge(c.a) ? 1 : 0) - (L.corner(c.a) ? 1 : 0);
}

// One-area rules.
int one_area(const levels& L, const cand& c, const contact& t) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a), D = L.e.geo.diag(c.a);
    const int FN = L.fn(c.a);
    const area_view A0 = area_of(xa, 0), A1 = area_of(xa, 1);
    if (!t.EA0 && !t.EA1 && !(c.r & L.ES)) return 544;
    // The area met is the one the current position already has as sure, and no newly live string
    // is involved. The move is worth 768 if there is no second flood or it lies on or beside one,
    // otherwise 576.
    if (t.EA0 && !t.EA1 && Ra.eyes_used > 0 && t.SUMT == 0 && A0.kind < 3 && has(t.EA0->sure, kCurrentPos))
        return (!L.x.FD || (L.x.FD & (N | D))) ? 768 : 576;
    // Rewards a capture of three or more that takes a defending string out of atari, provided some
    // neighbour is neither a defending stone nor a captured one.
    if (c.TA->ncapt >= 3 && (L.SD & v.atari & ~xa.atari) && (N & ~(L.SD | c.TA->captured))) return 1536;
    if ((c.r & e.eyes.eye_inside) && c.NC >= 3 && (c.CAPS & v.touch_nolib[1])) return 1472;
    if (c.r & L.x.MK) return 768;
    if (!(c.r & xa.enc_wall)) {
        // The finer levels apply only if the move does not yield two listed areas whose extensions
        // both meet the group. With two such areas it goes straight to 1024.
        if (Ra.eyes_listed < 2 || !(Ra.tgroup_ext & A0.ext) || !(Ra.tgroup_ext & A1.ext)) {
            const bool i_outer = L.C < 7 && Ra.eyes_used > 0;
            if (i_outer) {
                if (L.cur_eye.eyes_used > 0 && FN < 3 && (c.r & L.cur_eye.listed & ~L.cur_eye.cut_points) && c.PC != 17)
                    return (N & ~L.cur_eye.listed & ~L.SD) ? 1024 : 896;
            } else if (L.C >= 7 && (Ra.eyes_listed == 0 || !(Ra.tgroup_ext & A0.ext))) {
                const int na = Ra.eyes_final;
                if (na == 0) return 512;
                if (na == 1 && FN >= 3) return 1024;
                if (na == 1 && (L.cur_eye.eyes_used > 0 || Ra.eyes_used == 0)) {
                    if (N & e.eyes.eye_outside) return FN == 2 ? 1024 : 896;
                    if (c.R1A) return 896;
                    return FN == 2 ? 768 : 640;
                }
            }
        }
        return 1024;
    }
    int K = ((c.r & v.shared_libs[1] & ~v.cnn_cand[1]) || !(c.r & xa.lib2)) ? 1536 : 1024;
    const M live_off_wall = L.cur_eye.live_strings & ~v.enc_wall[1];
    bool near = (live_off_wall & (D | N)) != 0;
    if (!near) {
        // If no live string is adjacent or diagonal, the search goes one step further through a
        // single empty neighbour, the lowest-numbered one outside enc_area[1]; other such
        // neighbours are not tried.
        const int q = low(N & L.E & ~v.enc_area[1]);
        near = q >= 0 && ((L.e.geo.adj(q) | L.e.geo.diag(q)) & live_off_wall);
    }
    if (near && (xa.enc_wall & (c.MV | D))) {
        // Contact with the attacking side raises the wall level: from 1536, one touching stone
        // gives 1664 and two or more give 1792.
        const int touching = cnt(N & L.SA);
        if (touching > 1) K += 256;
        else if (touching == 1) K += 128;
    }
    return K;
}

// Area rule: two or more sure areas in the table.
int area_rule(const levels& L, const cand& c, const contact& t) {
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const area_view A0 = area_of(xa, 0), A1 = area_of(xa, 1);
    const g1_area<M>& ea0 = t.EA0 ? *t.EA0 : kNoEntry;
    int K;
    // The first matching line wins, so a move with no table entry and no capture stays at 640 even
    // if a later line would fit.
    if (!t.EA0 && c.NC == 0) K = 640;
    else if (!(c.r & xa.cnn_cand) && ((L.cur_eye.occ[4] & ~L.cur_eye.eye_points) & Ra.eye_points)) K = 1536;
    else if (has(ea0.sure, kCurrentPos)) K = 1024;
    else if ((c.r & L.cur_eye.gates) && (L.e.geo.adj(c.a) & ~A0.pts & (L.cur_eye.gates | L.cur_eye.gate_risk)))
        K = 1088;
    else K = 1152;
    // None of the five values above has bit 256 set, so the OR acts as an addition: 1152 becomes
    // 1408.
    if (Ra.eyes_listed >= 2 && (Ra.tgroup_ext & A0.ext) && (Ra.tgroup_ext & A1.ext)) K |= 256;
    int H = K + 128 * (ea0.sure == c.r ? 1 : 0) + 32 * (t.SUMT > 0 ? 1 : 0);
    // Only the cost within its band is subtracted, at most 255. A cost of 0x230 leaves 0x30, so
    // 1152 drops to 1104; without the mask the band itself would outweigh the other terms.
    if (t.EA0) H -= A0.value & kCostInBand;
    return H;
}

// The edge rule, with the one-area and area rules behind it.
int edge_rule(const levels& L, const cand& c, const contact& t) {
    const vald_t<M>& v = L.v;
    const M D = L.e.geo.diag(c.a);
    if (L.edge(c.a) && (c.r & v.shared_libs[1]) && (c.MV & L.e.geo.edge_pts & v.atari) && D &&
        !(D & ~(L.SA & ~v.ladder_strings)))
        return 1536;
    // Comparing areas needs at least two sure entries. With fewer, or for a move on the wall, the
    // one-area rules decide instead.
    if (L.x.NSURE < 2 || (c.r & L.X(c.a).enc_wall)) return one_area(L, c, t);
    return area_rule(L, c, t);
}

int edge_eye_rule(const levels& L, const cand& c, const contact& t) {
    if (L.edge(c.a) && (c.r & L.s.edge_eye_moves)) return 640;
    return edge_rule(L, c, t);
}

// Base level H of a candidate of the mask; R1A may be dropped on the way.
int base_level(levels& L, const v1_prep& P, cand& c, const contact& t) {
    // The tests form a precedence list and the first that fits returns, so their order is part of
    // the scoring. The candidate is passed by reference because one branch clears R1A, which
    // variant1 reads afterwards.
    Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a), D = L.e.geo.diag(c.a);
    const int FN = L.fn(c.a);
    const bool att_touch = (N & L.SA) != 0;
    if (c.r & L.s.small_sure) return 256;
    // Among the two-eye moves the cheaper first area ranks higher: costs of 40 and 60 give 2520
    // and 2500.
    if (c.r & L.TWO) return 2560 - xa.me_best[0].cost;
    if (c.r & L.s.goal_moves) {
        // A goal move that plays on a ladder point is held at 512 as long as some goal move off
        // those points exists; if all lie on them, the full level applies.
        if ((c.r & L.LS2) && (L.s.goal_moves & ~L.LS2)) return 512;
        return (e.problem.goal_mask & ~Ra.tgroup_ext) ? 2304 : 2368;
    }
    // The depth test must stay first, because the previous ply's marks are read at depth - 1 and
    // the root has none.
    if (e.line.depth > 0 && FN >= 3 && att_touch &&
        (c.r & e.line.plies[e.line.depth - 1].seq_marks & xa.enc_wall & e.geo.edge_pts))
        return 1536;
    if (!(L.tgt_adj & L.ES) && ((L.tgt_adj & ~L.x.SURE) & v.touch_nolib[1] & xa.ladder_strs)) return 1536;
    // Applies to a move on a ladder point whose string is at least as large as what it takes. If
    // it takes more than it risks, the later rules judge it.
    if ((c.r & L.LS2) && c.NS >= c.NC) {
        int b;
        if (c.NS == c.NC) {
            b = 512;
        } else {
            if (c.NS >= 3) b = 256;
            else if (c.NC == 0 && ((c.NS == 2 && !(c.r & v.shared_libs[0])) || (v.enc_wall[0] & c.TA->adjacent)))
                b = 288;
            else b = 384;
            // Clearing the set keeps such a move from collecting the gain for newly live strings
            // later in variant1. An equal exchange keeps it.
            c.R1A = 0;
        }
        // Empty neighbours left after the move break ties: three stones risked for one, with two
        // such neighbours, give 258.
        return b + cnt(c.TA->empty & N);
    }
    // The move uses up the counted eye: one existed before, none remains, and its neighbours are
    // limited to the first area and defending stones, with captured points not accepted.
    if (L.cur_eye.eyes_used > 0 && Ra.eyes_used == 0 && !(N & ~((L.cur_eval.me_best[0].points | L.SD) & ~c.CAPS)))
        return 384;
    if ((c.r & P.SURE2 & L.cur_eye.occ[4]) && (D & L.SA & v.ladder_strings & v.atari)) return 384;
    if (t.OL == 0) return (c.r & (P.EMV | L.LM)) ? 576 : 512;
    const M kg = v.kos_att | v.gap_pair[1];
    if (c.r & kg) {
        // A ko move ranks high if another ko point stays available besides it, or if its new ko
        // point is diagonal to it and belongs to eyes_att; otherwise it gets 513.
        if ((v.kos_att & ~(c.r | xa.kos_att)) || (xa.kos_att & D & L.cur_eval.eyes_att)) return 1536;
        return 513;
    }
    if (t.TOTAL > 0) return 640 - t.TOTAL;
    const bool cut = (c.r & L.x.CUTS) != 0;
    if (c.R1A) return cut ? 640 : edge_rule(L, c, t);
    const bool not_mj = !(c.r & P.MJ);
    if (!(c.r & xa.enc_wall) && ((FN < 2 && not_mj) || (FN == 2 && not_mj && !(N & e.eyes.eye_outside))) &&
        (N & P.MJ)) {
        // A neighbour in the empty eye space outside MJ, or an attacking stone, gives the move a
        // purpose of its own, so the full rules run. Without one it gets 640, as cut points do.
        if ((N & ((L.ES & L.E & ~P.MJ) | L.SA)) && !cut) return edge_eye_rule(L, c, t);
        return 640;
    }
    return cut ? 640 : edge_eye_rule(L, c, t);
}

// Strings around the group (adjustment 9).
int around_group(const levels& L, const cand& c, int H) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a);
    int TO = 0, Q = 0;
    M TR = 0, met = 0;
    const b_gamt<M>* Sx = nullptr;
    int px = -1;
    for (M m = c.R1A; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        const b_gamt<M>* s = node_string(e, p);
        if (!s || (s->string & met)) continue;
        // The string is marked before the filters run, so one that a filter rejects is not
        // examined again from another of its stones.
        met |= s->string;
        const b_gamt<M>* sa = after(L, c.a, p);
        if (!sa || !((sa->adjacent | sa->ring2) & L.ES)) continue;
        if (sa->nlib == 1) continue;
        if (e.line.cur_ply.goal_side && s->nlib == 1 && (s->libs & c.r & v.kos_def)) continue;
        if (c.TA->ncapt == 0 && (c.TA->adjacent & L.SA & v.atari) && !(c.r & v.shared_libs[1])) continue;
        if (s->libs & ~c.r & v.marked_libs[1]) continue;
        if (s->nstone == 1 && !(L.e.geo.diag(p) & L.cur_eye.live_strings) && cnt(L.e.geo.adj(p) & v.touch[1]) < 3)
            continue;
        if (!(s->string & v.enc_wall[1]) && (s->ring2 & v.enc_wall[1]) && (s->adjacent & v.ladder_strings) && c.NC == 0)
            continue;
        TO += s->nstone;
        TR |= s->adjacent;
        // A string counts double if it reaches off the first line and borders attacking stones in
        // the eye space that are no ladder strings. One such string is then enough to pass the Q
        // >= 2 test below.
        int q = ((s->string & ~e.geo.edge_pts) && (s->adjacent & L.ES & v.touch_nolib[1] & ~v.ladder_strings)) ? 2 : 1;
        if (q == 1 && (c.R1A & c.MV) && (c.TA->adjacent & L.SA & v.lib2 & ~(L.ES | v.enc_area[0]))) q = 2;
        Q += q;
        if (s->adjacent & L.ES) {
            // Overwritten by each accepted string next to the eye space. As the scan runs
            // downwards, the detailed rules below look at the one met at the lowest index.
            Sx = s;
            px = p;
        }
    }
    int TN = 0;
    for (int p : points(TR & L.SA & ~v.enc_wall[0])) {
        const b_gamt<M>* s = node_string(e, p);
        if (s && (s->adjacent & v.enc_wall[1])) ++TN;
    }
    // Sixteen per stone of the accepted strings, so a pair and a single stone add 48. The early
    // returns below build on this sum and skip the detailed rules.
    const int HU = H + 16 * TO;
    if (Q >= 2) return HU + 1280;
    if (Q == 1 && (c.R1A & Ra.def_wall) && (v.marked_libs[1] & ~e.geo.safe_pts[1])) return HU + 1280;
    if (TN > 0) return HU + 1024;
    H = HU;
    if (Sx) {
        const M bad = v.touch_nolib[1] & v.ladder_strings & ~c.CAPS;
        const M xm01 = xa.me_best[0].points | xa.me_best[1].points;
        if ((c.MV & met) && (c.MV & ~Ra.tgroup_ext) && (Sx->adjacent & bad)) H = HU - 1;
        else if ((!(c.MV & Ra.tgroup_ext) && (N & Sx->adjacent & bad)) ||
                 (!(Ra.tgroup_ext & ~L.cur_eye.tgroup_ext) && (L.cur_eye.tgroup_ext_adj & Sx->libs)))
            H = HU - 1;
        else if (Sx->nlib == 1 && (Sx->adjacent & c.TA->captured)) H = HU + 512;
        else if (TO < 3 &&
                 (!(Sx->adjacent & ~L.cur_eval.me_best[0].points) || !(Sx->adjacent & ~L.cur_eval.me_best[1].points)))
            H = HU + 32;
        else if ((c.r & v.shared_libs[1] & ~v.cnn_cand[1]) && (c.MV & Sx->string)) H = HU + 512;
        else if ((Sx->adjacent & xm01) || (N & Ra.listed & ~L.cur_eye.listed) ||
                 ((c.MV & Sx->string) && (N & L.SA & xm01)))
            H = HU + 512;
        else if (Sx->adjacent & (xa.me_best[0].border | xa.me_best[1].border)) H = HU + 384;
        else if (Sx->adjacent & L.ES) H = HU + 256;
        if (c.NC == 0 && L.edge(c.a) && px >= 0 && (L.X(px).ladder_hits & ~e.geo.edge_pts) &&
            !(Ra.tgroup_ext & Sx->string))
            H -= 16;
    }
    return H;
}

// Attacker strings captured or weakened (adjustment 10).
int weakened(const levels& L, const cand& c, int H, int OL) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a);
    // Strings in the attacker-side area are ignored. When the current position has an eye and the
    // move does not meet both areas, stones in the first area are ignored too, as they are already
    // accounted for there.
    M out = e.eyes.eye_outside;
    if (L.cur_eye.eyes_used > 0 && OL != 3) out |= L.cur_eval.me_best[0].points;
    const M W0 = (c.TA->captured | xa.me_pts2) & ~out;
    if (!W0) return H;
    // The attacker strings whose representatives lie there, from the last.
    M reps = 0;
    // A string is taken only if its representative point itself lies in W0, and collecting
    // representatives as a set lets several stones of one string count once.
    for (int p : points(W0)) {
        const b_gamt<M>* s = node_string(e, p);
        if (s && s->side == 0 && s->repr >= 0 && s->repr < T::W && has(W0, s->repr)) reps |= bit<M>(s->repr);
    }
    // Taken before the filters below, so it tells whether one string was found, not whether one
    // was accepted.
    const bool single = cnt(reps) == 1;
    int U = 0, UC = 0, S2 = 0;
    for (M m = reps; m;) {
        const int rp = high(m);
        m &= ~bit<M>(rp);
        const b_gamt<M>* s = node_string(e, rp);
        if (!s || !(s->string & Ra.listed)) continue;
        if (!(Ra.eyes_listed >= 2 || s->nstone >= 3 || !(s->string & L.cur_eye.capturable))) continue;
        if (single && (c.r & (L.cur_eye.occ[2] | L.cur_eye.occ[3] | L.cur_eye.occ[5]) & ~v.shared_libs[0]) &&
            !((s->adjacent & v.lib2) || (N & L.E & ~e.eyes.rich_points)))
            continue;
        // U counts strings and UC their stones. A string touching the target can add three more to
        // U, which alone reaches the highest step below.
        U += 1;
        UC += s->nstone;
        if ((s->string & L.tgt_adj) &&
            (L.tgt_nlib == 1 || ((s->string & L.ES & v.touch_nolib[1]) && (s->ring2 & v.enc_wall[0]))))
            U += 3;
        const M off = ~e.geo.edge_pts;
        const bool examine = ((s->string & L.ES & off) != 0) ||
                             ((s->ring2 & L.ES & off & ~s->adjacent & ~v.outside_areas & xa.touch) != 0);
        if (!examine) continue;
        const M lq = L.X(rp).ladder_pts & v.quick_tested & ~c.r;
        if (s->nlib < 2 || !lq) {
            ++S2;
            continue;
        }
        // A tested ladder point that touches the string is preferred; one elsewhere serves as a
        // fallback. The set is known to be non-empty here, so q is valid afterwards.
        int q = low(lq & s->adjacent);
        if (q < 0) q = low(lq);
        if (c.NL >= 2 || (N & Ra.occ[4])) {
            const b_gamt<M>* tq = trial_string(e, q, q);
            if (tq && tq->nlib == 1 && !(L.e.geo.adj(q) & L.R(q).occ[4])) ++S2;
            else if (has(L.cur_eye.gates, q) && has(L.cur_eye.gates, c.a)) {
                if (!(N & L.cur_eye.gates)) ++S2;
            } else if (!(L.e.geo.adj(q) & s->string)) {
                ++S2;
            } else if (s->adjacent & c.r) {
                const bool aq = has(L.X(q).eyes_def, c.a), qa = has(xa.eyes_def, q);
                if ((aq && qa) || (!aq && (qa || !(N & L.SD) || (L.e.geo.adj(q) & L.SD)))) ++S2;
            }
        }
    }
    // One string earns nothing at this step, two earn 256 and three or more 512. Two strings of
    // two stones and one stone add 256 here and 3 more through UC.
    if (U == 2) H += 256;
    else if (U >= 3) H += 512;
    // Added once, however many strings passed the closer test, and withheld from a point that is
    // already one of the defender's eye points.
    if (S2 > 0 && !(c.r & L.cur_eval.eyes_def)) H += 64;
    H += UC;
    if (c.r & v.shared_libs[0]) H += 1;
    return H;
}

// Settled points, ko-bound positions and moves outside the mask leave early with fixed levels. The
// rest take a base level and pass through the adjustments in order; some of these compare the
// running value, so the order matters.
int variant1(levels& L, const v1_prep& P, int a) {
    Obj& e = L.e;
    const vald_t<M>& v = L.v;
    cand c = make_cand(L, a);
    const contact t = contact_of(L, c);
    const eyeinfo_t<M>& Ra = L.R(a);
    const candval_t<M>& xa = L.X(a);
    const M N = L.e.geo.adj(a), D = L.e.geo.diag(a);
    const int FN = L.fn(a);

    if (c.r & L.cur_eye.other_eyes) return L.s.cand_order[a] + 32;
    if (ko_bound(L)) return ko_level(L, c);
    if (!(c.r & L.CM)) {
        if ((c.r & v.kos_att) && (v.kos_att & ~c.r)) {
            // The mask grows while candidates are being scored. The candidate gets 513 directly,
            // and the point also reaches the node's mask once scoring ends.
            L.CM |= c.r;
            return 513;
        }
        if ((c.MV & L.TG) && (c.MV & e.problem.goal_mask & ~L.TG)) return 432;
        return L.s.cand_order[a] + 96;
    }
    int H = base_level(L, P, c, t);

    // 1. A lone first-line stone beside a one-stone diagonal.
    if (c.NS == 1 && L.edge(a) && c.TA->ncapt == 0 && !(N & ~e.geo.edge_pts & (xa.cnn_cand | xa.me_pts2)) &&
        !(N & e.geo.corner_pts & (L.E | L.SA))) {
        const M dd = D & L.SD;
        const b_gamt<M>* ds = cnt(dd) == 1 ? node_string(e, low(dd)) : nullptr;
        if (ds && ds->nstone == 1 && !(c.NL >= 3 && !(N & e.geo.line2_pts & e.eyes.eye_outside))) H -= 64;
    }
    // 2. Beside a single attacker liberty of the eye space that the defender
    // shares: just below the base.
    const M nmj = N & P.MJ;
    // This returns at once, so the move skips every later adjustment, including those for captures
    // and the minimum for link moves.
    if (cnt(nmj) == 1 && (nmj & v.shared_libs[1] & ~L.LS2) && !(c.r & v.shared_libs[1]) && !(N & L.SA & ~v.enc_wall[0]))
        return H - 1;
    // 3. Second-line shape.
    if (FN >= 3 && !(c.r & L.cur_eval.enc_pockets2) && (c.r & e.geo.line2_pts)) {
        // Counts second-line empty neighbours with at least three free sides, Q3L being those that
        // also touch an attacking stone on that line. A move without attacking contact beside such
        // a point loses 32; one with second-line contact and only quiet neighbours gains 32.
        const M qs = N & e.geo.line2_pts & L.E;
        if (qs) {
            int Q3 = 0, Q3L = 0;
            for (int q : points(qs)) {
                if (L.fn(q) < 3) continue;
                ++Q3;
                if (!has(L.LS2, q) && (L.e.geo.adj(q) & L.SA & e.geo.line2_pts)) ++Q3L;
            }
            if (Q3L > 0 && !(N & L.SA)) H -= 32;
            if (Q3L == 0 && Q3 > 0 && (N & L.SA & e.geo.line2_pts)) H += 32;
        } else if (c.r & v.shared_libs[0]) {
            H += 32;
        }
    }
    if (c.NS == 1 && c.NL >= 4) H += 32;
    if (!(c.r & L.LS2)) {
        if (cnt(N & (Ra.occ[3] | Ra.occ[4] | Ra.occ[5])) >= 3) H += 32;
    }
    if (c.r & Ra.tgroup) H += 1;
    if (c.NS >= 2 && (Ra.live_strings & D & ~c.MV)) H += 4;
    // 4. Open neighbours.
    if (!(xa.enc_wall & (c.MV | D)) && !(N & v.enc_area[1] & L.E) && (N & ~(v.enc_area[0] | v.tmask_open0 | L.SD))) {
        const int k = cnt(N & ~L.SD);
        // Four for each neighbour not held by a defending stone, so a fully open point gains 16
        // and may qualify for the further 48 below.
        H += 4 * k;
        if (k == 4 && FN >= 2 && !(c.r & L.LS2) && !(N & e.eyes.eye_outside & L.SA)) {
            const M pick = (N & xa.shared_libs) ? ~M{0} : c.CAPS;
            if ((N & ~v.touch[1]) & xa.touch & ~e.eyes.eye_outside & pick & ~Ra.occ[2] & ~Ra.occ[3]) H += 48;
        }
    }
    // 5. The areas the move meets (OL): one holding spare liberties, or a
    // move into atari, loses a little; both listed areas gain much.
    if (c.NL != 1 || (xa.kos_def & c.TA->libs)) {
        if (t.OL == 1 && ((xa.me_best[0].points | xa.me_best[0].border) & Ra.spare_libs)) H -= 4;
        else if (t.OL == 2 && ((xa.me_best[1].points | xa.me_best[1].border) & Ra.spare_libs)) H -= 4;
        else if (t.OL == 3 && Ra.eyes_listed >= 2 && !(c.r & L.cur_eval.eyes_def)) H += 256;
    } else {
        H -= 4;
    }
    // 6. Edge moves.
    if (H >= 512) {
        // The adjustment is limited to values of 512 and up, so an edge move already judged poor
        // is not lifted by it.
        if (c.r & P.EMV) {
            const bool strong = (L.edge(a) && (N & L.SA & e.eyes.eye_inside)) || (N & e.eyes.eye_inside & L.LS2);
            H += strong ? 256 : 64;
        } else if (P.ME & N & Ra.breach) {
            H += 64;
        }
    }
    // 7. An eye area no other candidate shares.
    if (xa.eye_areas2 && !(xa.eye_areas2 & L.s.eye_twice)) H += 16;
    // 8. More eyes than the current position, a three-sided point made an eye point.
    if (L.cur_eye.eyes_used < Ra.eyes_used && !(c.r & L.LS2) &&
        (L.cur_eye.occ[3] & Ra.occ[3] & Ra.eye_pts & ~L.cur_eye.eye_pts))
        H += 64;
    // 9. Live strings the move adds around the group.
    if (c.R1A) H = around_group(L, c, H);
    // 10. Attacker strings captured or weakened.
    H = weakened(L, c, H, t.OL);

    // Final: ko-atari on the target string, path points, floor.
    if (v.nkos[1] > 0 && L.tgt_nlib == 1 && (L.tgt_libs & v.kos_def) && !(L.tgt_adj & v.atari)) {
        // The target is in atari at a ko point and no neighbouring string can be taken from atari.
        // Its liberties are read again after the move, and an untried candidate counts as leaving
        // none.
        const b_gamt<M>* tgt_after = after(L, a, T::target_index);
        const int tgt_libs_after = tgt_after ? tgt_after->nlib : 0;
        // A ko move that still leaves the target one liberty drops to 1 unless it is a link,
        // whatever it earned so far. Three liberties or more add 1280 instead.
        if ((c.r & v.kos_att) && tgt_libs_after == 1) return (c.r & L.LM) ? 513 + c.TA->ncapt : 1;
        if (tgt_libs_after >= 3) H += 1280;
    }
    if (H >= 513) return H;
    // A link move is not left below 513: a value of 384 with two captured stones becomes 515.
    if (c.r & L.LM) return 513 + c.TA->ncapt;
    return H;
}

// ---------------------------------------------------------------- variant 2

int shape_rules(const levels& L, const cand& c, int K2, M OUT) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a);
    const bool ls2 = (c.r & L.LS2) != 0;
    const bool att_touch = (N & L.SA) != 0;
    // From here down the first match decides, so a shared liberty off the ladder points gets 896
    // even when a lower rule would fit too.
    if (c.r & v.shared_libs[0] & ~L.LS2) return 896;
    if (L.cur_eye.word32 & L.ES & Ra.live_strings) return 832;
    if (L.ESA & Ra.tgroup & ~L.cur_eye.tgroup) return 768;
    if ((N & e.geo.corner_pts & L.E) && att_touch) return 768;
    if (N & L.E & (L.LS2 | L.EXC) & (L.cur_eye.occ[1] | L.cur_eye.occ[0])) return 640;
    if ((c.r & L.ES & OUT) && (L.ES & OUT & L.cur_eval.ecb_masks[1])) {
        const int VS = ls2 ? 576 : 608;
        // Same border scale as in ko_level, but with the count of neighbouring eye points in place
        // of free neighbours: 608 with K2 = 2 gives 627, and a first-line point gives 609.
        if (c.PC >= 18) return VS + K2 + 17;
        return VS + 17 - 16 * (L.edge(c.a) ? 1 : 0) - (L.corner(c.a) ? 1 : 0);
    }
    if ((c.r & v.shared_libs[1] & L.ESR) || ((c.r & OUT) && !(OUT & L.E & L.TGA) && !(OUT & v.kos_att))) return 544;
    if ((c.CAPS & OUT) && (v.shared_libs[0] & OUT & xa.eyes_def & ~L.cur_eval.eyes_def)) return 544;
    if (c.r & v.li_eye) return 384;
    if (c.NC > 0) return 544;
    if (ls2) return 320;
    return att_touch ? 528 : 384;
}

// Used where no outer area exists. A move with fewer than two neighbouring eye points, no shared
// liberty and no attacking contact stops at 512; the rest are ranked by their relation to the
// first area of the current position.
int eye_rules(const levels& L, const cand& c, int K2) {
    const vald_t<M>& v = L.v;
    const candval_t<M>& xa = L.X(c.a);
    const M N = L.e.geo.adj(c.a), D = L.e.geo.diag(c.a);
    const bool att_touch = (N & L.SA) != 0;
    if (!(K2 >= 2 || (c.r & v.shared_libs[1]) || att_touch)) return 512;
    if ((c.r & L.cur_eye.occ[4] & L.cur_eval.eyes_def) && (L.cur_eye.tgroup_ext & D)) return 512;
    if ((L.ES & xa.eye_areas) ||
        ((L.ES & L.LS2) && (c.r & v.shared_libs[1] & ~L.LS2) && (L.ES & N & L.SA) && (D & L.SA & ~L.ES)))
        return 1280;
    // Matches a capture of exactly one stone less than the area's size: for a size of 3, two
    // captured stones.
    if (c.TA->ncapt > 0 && c.TA->ncapt == L.cur_eval.me_best[0].size - 1) return 1152;
    if (c.r & L.cur_eval.me_best[0].border) return (c.r & L.cur_eye.sure_eye) ? 896 : 1024;
    if (L.cur_eval.me_best[0].corners & c.TA->captured) return 1008;
    const bool probe = (L.x.PROBE & kProbeShape) != 0;
    if ((c.r & L.cur_eval.me_best[0].corners) && !(probe && (L.ES & D & L.E))) return 992;
    // From 656, a point off the ladder set gains 128 and one that is no shared liberty loses 16,
    // so a point in neither set gets 768.
    if ((c.r & L.ES) && probe && att_touch)
        return 656 + 128 * ((c.r & L.LS2) ? 0 : 1) - 16 * ((c.r & v.shared_libs[0]) ? 0 : 1);
    return 640;
}

// Finds a level AM, either directly or through shape_rules and eye_rules, then applies a common
// ending for contact, links and eye points. An outer area selects the shape rules, its absence the
// eye rules.
int variant2(levels& L, int a) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const cand c = make_cand(L, a);
    const candval_t<M>& xa = L.X(a);
    const eyeinfo_t<M>& Ra = L.R(a);
    const M N = L.e.geo.adj(a);
    const M A2 = c.R1A;
    const int K2 = cnt((L.cur_eye.sure_eye | L.cur_eye.eye_points) & N & ~L.SD);
    const M OUT = v.outer_areas | v.outside_areas;
    // This comes before the mask test, so a move that takes stones and makes a string live is
    // scored as a mask move even if it was not one at the start.
    if (c.NC > 0 && A2) L.CM |= c.r;
    if (c.r & L.cur_eye.other_eyes) return L.s.cand_order[a] + 32;
    const bool ls2 = (c.r & L.LS2) != 0;
    int AM;
    if (!(c.r & L.CM)) {
        if (OUT && e.line.cur_ply.goal_side && (c.r & v.kos_def)) AM = 528;
        else if ((c.MV & L.TG) && (c.MV & e.problem.goal_mask & ~L.TG)) AM = 432;
        else return L.s.cand_order[a] + 96;
    } else if (A2) {
        // With two stones taken and one newly live stone the level is 2 + 16 + 1696 = 1714.
        // Without a capture, the same live stone gives 1680.
        AM = c.NC + 16 * cnt(A2) + 1696 - (c.NC == 0 ? 32 : 0);
    } else if ((c.r & (v.shared_libs[1] | L.LS2)) || c.NC > 0 || c.NS < 3 || (Ra.tgroup & c.MV)) {
        if (!ls2) {
            const M A0 = xa.me_best[0].points, A1 = xa.me_best[1].points;
            if ((L.cur_eye.eye_points & A0) && (L.cur_eye.eye_points & A1)) {
                AM = 1664;
            } else if (K2 >= 3 && !(N & ~(L.cur_eye.eye_points | L.SD))) {
                AM = 1600 + 32 * (c.NC > 0 ? 1 : 0) + 4 * ((c.r & Ra.tgroup) ? 1 : 0);
            } else {
                // This value is kept when the shape conditions below fail. It is also the
                // threshold of the common ending, so a move that keeps it still gets the bonus for
                // contact.
                AM = 1535;
                const M VT = N & Ra.eye_points;
                // The neighbouring eye points must lie wholly inside the area or wholly outside
                // it. With VT = {3, 4} and 3 alone in the area, the move straddles its border and
                // fit0 is false.
                const bool fit0 = !(VT & ~A0) || !(VT & A0);
                const bool fit1 = !(VT & ~A1) || !(VT & A1);
                const bool corner_att = (N & e.geo.corner_pts & L.E) && (N & L.SA);
                if (fit0 && fit1 && K2 < 3 && !(c.r & L.cur_eye.empty_safe) && (!(N & A0) || !(N & A1)) && !corner_att)
                    AM = OUT ? shape_rules(L, c, K2, OUT) : eye_rules(L, c, K2);
            }
        } else if (!OUT) {
            AM = c.NC < c.NS ? 384 : eye_rules(L, c, K2);
        } else {
            AM = shape_rules(L, c, K2, OUT);
        }
    } else {
        AM = 512;
    }
    // Common end.
    if (!ls2 && AM >= 1535) {
        const M at = N & L.SA;
        // Contact off the first line is worth 64; contact with first-line stones alone is worth
        // 48.
        if (at) AM += (at & ~e.geo.edge_pts) ? 64 : 48;
    } else {
        // A larger string risked on a ladder point ranks lower. The subtraction comes before the
        // test for links, so a link still ends at 513 or more here.
        if (ls2) AM -= c.NS;
        if (AM < 513 && (c.r & L.LM)) AM = 513 + c.TA->ncapt;
    }
    int LV = AM + K2 - (L.corner(a) ? 1 : 0);
    // The bonus falls with the number of shared liberties in eye_areas2: none gives 10, two give 2
    // and three give -2.
    if (xa.eye_areas2 & ~v.forbid_area) LV += levels::eye_bonus(xa);
    return LV;
}

// ---------------------------------------------------------------- variant 3

int two_area_rules(const levels& L, const cand& c, M AK) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const candval_t<M>& xa = L.X(c.a);
    const eyeinfo_t<M>& Ra = L.R(c.a);
    const M N = L.e.geo.adj(c.a), D = L.e.geo.diag(c.a);
    const int V0 = xa.me_best[0].cost, V1 = xa.me_best[1].cost;
    const int FQ = L.fn(c.a);
    // First case: the move keeps two eyes and all goal stones belong to the extended group, so its
    // rank depends only on what the eyes cost.
    if (Ra.eyes_used >= 2 && !((e.problem.goal_mask | L.TG) & ~Ra.tgroup_ext)) {
        int WM = 0;
        M seen = 0;
        for (int p : points(e.problem.goal_mask & L.SD & ~L.TG)) {
            const b_gamt<M>* g = node_string(e, p);
            if (!g || (g->string & seen)) continue;
            seen |= g->string;
            // Goal strings outside the target group are counted once each, when no liberty of
            // theirs links to the group after the move.
            if (!(g->libs & xa.cnn & xa.tgroup_adj_copy)) ++WM;
        }
        int WP = 1920;
        if ((c.r & L.cur_eye.occ[4]) && !(xa.ladder_strs & L.SA) &&
            !(D & (xa.me_best[0].points | xa.me_best[1].points)))
            WP = 1840;
        else if (c.r & v.kos_att) WP = 1856;
        // Both area costs and 16 per unlinked goal string are subtracted: costs of 20 and 30 with
        // one such string turn 1920 into 1854.
        return WP - V0 - V1 - 16 * WM;
    }
    if (L.x.NTWO > 0 || Ra.eyes_used == 0) {
        int WR;
        if (c.r & L.LS2) {
            WR = c.NC + 640 - c.NS;
        } else if (c.r & v.shared_libs[1]) {
            // A point in all four sets keeps 650 plus NC. Leaving the eye space costs 4, missing
            // single_shared or shared_libs2 costs 1 each, and missing cnn_cand adds 2.
            WR = c.NC + 650 - 4 * ((c.r & L.ES) ? 0 : 1) - ((c.r & v.single_shared[1]) ? 0 : 1) +
                 2 * ((c.r & v.cnn_cand[1]) ? 0 : 1) - ((c.r & v.shared_libs2[1]) ? 0 : 1);
        } else {
            WR = c.NC + 640;
        }
        if (N & L.SA & L.ES)
            WR += c.NC + 2 * c.TA->ncapt + 40 - 16 * ((xa.ladder_strs & v.touch[1]) ? 0 : 1) -
                  16 * ((xa.ladder_strs & v.touch_nolib[1]) ? 0 : 1);
        // Together with FQ itself, two free neighbours come to -14, three to -9 and four to +24,
        // so a fully open point stands clearly apart.
        const int adj = FQ < 3 ? -16 : FQ == 3 ? -12 : 20;
        return FQ + WR + 16 * ((c.r & L.cur_eval.eyes_def) ? 0 : 1) + adj;
    }
    // One sure area at most per candidate: the table entries it touches.
    const M NW = xa.cnn_cand & ~L.cur_eval.cnn_cand;
    const M live = Ra.live_strings & ~(c.r | L.cur_eye.live_strings);
    const g1_area<M>* EW = nullptr;
    int SUMW = 0;
    M counted = 0;
    const int n = L.s.area_table_count < T::W ? L.s.area_table_count : T::W;
    for (int i = 0; i < n; ++i) {
        const g1_area<M>& g = L.s.area_table[i];
        if (!((g.points | g.adj | g.ring) & (NW | AK))) continue;
        // An entry counts only if it brings points not yet seen, so overlapping entries for one
        // area do not raise SUMW twice.
        if ((g.points & live) && (g.points & ~counted)) {
            ++SUMW;
            counted |= g.points;
        }
        if (g.sure & c.r) EW = &g;
    }
    const g1_area<M>& ew = EW ? *EW : kNoEntry;
    int E0;
    // The entry is the area the current position already has, so the move must lower its cost to
    // rank well: from a cost of 60, a move reaching 40 gets 1240, while one staying at 60 gets
    // 768.
    if (has(ew.sure, kCurrentPos)) E0 = V0 < L.cur_eval.me_best[0].cost ? 1280 - V0 : 768;
    else if (ew.points & xa.eye_areas2) E0 = 1568;
    else if (ew.points & L.cur_eval.ecb_masks[1]) E0 = 1024 - V0;
    else E0 = 1280 - V0;
    if (SUMW == 1) E0 += 256;
    else if (SUMW >= 2) E0 += 768;
    return E0;
}

// Scores a living group or a position with a two-eye move. The level comes from the mask, ladder
// and alive sets in that order, and what they do not settle goes to two_area_rules.
int variant3(levels& L, int a) {
    const Obj& e = L.e;
    const vald_t<M>& v = L.v;
    const cand c = make_cand(L, a);
    const candval_t<M>& xa = L.X(a);
    const M N = L.e.geo.adj(a);
    M AK = c.r | c.TA->captured;
    if (c.MV & c.R1A) AK |= (c.r & L.CM) ? c.R1A : c.R1A & ~c.MV;
    if (c.r & L.cur_eye.other_eyes) return L.s.cand_order[a] + 32;
    int E0;
    if (!(c.r & L.CM)) {
        // True only when this candidate is the sole two-eye move. A second candidate or the
        // current-position bit in the set makes the comparison fail.
        if (L.TWO == c.r) E0 = 2048;
        else if (L.R(a).eyes_used >= 2) E0 = 768;
        else if ((c.MV & L.TG) && (c.MV & e.problem.goal_mask & ~L.TG)) E0 = 432;
        else return L.s.cand_order[a] + 96;
    } else if (c.r & L.LS2) {
        if (c.NC < c.NS) E0 = 256;
        else if (c.r & v.alive_flags) E0 = 1792;
        else E0 = two_area_rules(L, c, AK);
    } else if (c.r & v.alive_flags) {
        const bool att_touch = (N & L.SA) != 0;
        // Defending stones in atari now that the move brings out of it; the level rises by one for
        // each, so saving three stones gives 2435.
        const M BP = L.SD & v.atari & ~xa.atari;
        if (c.NL == 1) E0 = 1792;
        else if (c.TA->ncapt == 0 && (c.r & L.cur_eye.occ[3] & ~v.shared_libs[1])) E0 = 2048;
        else if (BP) E0 = 2432 + cnt(BP);
        else if (c.r & v.shared_libs[1]) E0 = (c.r & (L.cur_eval.eyes_def | v.cnn[1])) ? 2112 : att_touch ? 2368 : 2176;
        else if (att_touch) {
            const M BV = xa.shared_libs & ~v.shared_libs[1];
            // One newly shared liberty gives 2304, several give 2384, and none gives 2320, so a
            // single one ranks lowest of the three.
            E0 = cnt(BV) == 1 ? 2304 : BV ? 2384 : 2320;
        } else E0 = 2176;
    } else {
        E0 = two_area_rules(L, c, AK);
    }
    int LV = E0 - (L.corner(a) ? 1 : 0);
    if (xa.eye_areas2 && !(xa.eye_areas2 & L.s.eye_twice)) LV += levels::eye_bonus(xa);
    if (LV < 513 && (c.r & L.LM)) LV = 513 + c.TA->ncapt;
    return LV;
}

}  // namespace

template <class Mw>
requires width<Mw>::is64 void gamval1_eye_levels(tsuobj<Mw>& e, const g1_sets<Mw>& s, g1_eye<Mw>& x) {
    // These checks come before levels is built, because its constructor reads through gamt_cur and
    // the depth later selects the priority row.
    if (e.line.depth < 0 || e.line.depth >= T::ply_rows || !e.stack.gamt_cur || !e.node.cur_strings)
        prnerr(e, kGv1BadNode);
    levels L(e, s, x);
    const vald_t<M>& v = e.node.vald;
    int variant;
    // This test comes first, so a living group uses variant 3 whatever its case. In the next test
    // the two-eye set is cut to bits below kCurrentPos, so the current position's own bit does not
    // count as a two-eye move there.
    if (v.alive_flags || (L.C == 2 && (L.TWO & ~v.kos_att))) variant = 3;
    else if (L.C != 1 || x.MK || (L.TWO & (bit<M>(kCurrentPos) - 1)) || L.cur_eye.eyes_used >= 2) variant = 1;
    else variant = 2;

    std::int32_t* row = e.line.cand_priority[e.line.depth];
    const int n = s.n < T::W ? s.n : T::W;
    if (variant == 1) {
        const v1_prep P = prepare_v1(L);
        for (int k = 0; k < n; ++k) row[s.list[k]] = floor1(variant1(L, P, s.list[k]));
    } else if (variant == 2) {
        // Links must join the mask before the first candidate is scored; otherwise variant2 would
        // treat them as moves outside it and give most of them only their order number plus 96.
        L.CM |= L.LM;
        for (int k = 0; k < n; ++k) row[s.list[k]] = floor1(variant2(L, s.list[k]));
    } else {
        L.CM |= v.alive_flags | L.LM;
        for (int k = 0; k < n; ++k) row[s.list[k]] = floor1(variant3(L, s.list[k]));
    }
    // Written last because the variants can add candidates to the mask while scoring; an earlier
    // store would lose them.
    e.line.cur_ply.cand_mask = L.CM;
}

template void gamval1_eye_levels<std::uint64_t>(tsuobj<std::uint64_t>&, const g1_sets<std::uint64_t>&,
                                                g1_eye<std::uint64_t>&);

}  // namespace tsucore
