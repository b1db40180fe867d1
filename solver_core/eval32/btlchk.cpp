// Capturing-race check of the 32-bit core. The region less the wall paths, the
// cuts and the live attacker strings falls into race areas; an area bordered
// by firm live attacker stones and reached by a defender string outside the
// target group is a semeai, and whoever fills the other's liberties first
// wins. Masks only.
#include "solver_core/eval32/btlchk.h"

#include <algorithm>

#include "solver_core/core/kernel.h"
#include "solver_core/eval32/obchk_work.h"
#include "solver_core/position/race.h"

namespace tsuctl {

namespace {

constexpr int kCurrent = width<mask>::current;
constexpr int kRegionMax = width<mask>::region_max;
constexpr int kTarget = width<mask>::target_index;

// Working sets of one call. Legend (the attacker's view, as in obchk):
//   att, def, emp   stones of each side and empty points; B the examined index
//   SP, AP, DP      the played string, its neighbours and diagonals (trial)
//   shl, grp, glib  the attacker's shared liberties, group and its liberties
//   CM              the cut mask, with first-line points next to live strings
//   WD, SW, LS      diagonals of the wall strings, the strong wall, loose strings
//   WP, KC          knight's-move paths to the wall, and contact paths
//   TG, TN          the target group grown by the strings that touch it
//   FR, RS, SEED    firm live stones, small areas, the race seed set (e)
struct btl_work : tsucore::analysed_position<mask> {
    static constexpr int W = width<mask>::W;
    environment& e;
    const int p;
    const bool trial;
    candval_t& ce;
    const candval_t& ce31;
    const vald_t& v;
    attack32_t& a;

    mask B = 0, att = 0, def = 0, emp = 0, capt = 0, SP = 0, AP = 0, DP = 0;
    mask shl = 0, grp = 0, glib = 0, res = 0, aux = 0;
    mask CM = 0, WD = 0, SW = 0, LS = 0, WP = 0, KC = 0, TG = 0, TN = 0;
    mask FR = 0, RS = 0, SEED = 0;
    tsucore::race_rec<mask> recs[W]{};
    int nrecs = 0;

    btl_work(environment& env, int p_)
        : e(env),
          p(p_),
          trial(p_ != kCurrent),
          ce(env.node.cand_eval[p_]),
          ce31(env.node.cand_eval[kCurrent]),
          v(env.node.vald),
          a(env.x32.att) {}

    mask edge() const { return e.geo.edge_pts; }
    // Fields of the string on q (empty for no stone).
    mask S(int q) const { return str(q); }
    mask A(int q) const { return position_view::adj(q); }
    mask D(int q) const { return ring(q); }
    mask L(int q) const { return libs(q); }
    // Union of the orthogonal neighbours of the points of m.
    mask adj_all(mask m) const {
        mask r = 0;
        for (int q : points(m)) r |= e.geo.adj(q);
        return r;
    }
};

// 0. The examined position, set up as for obchk.
void take_position(btl_work& o) {
    if (o.read(o.e, o.p, o.trial) != btl_work::none) prnerr(o.e, tsucore::kBtlNoPosition);
    o.B = bit(o.p);
    o.att = o.Sa;
    o.def = o.Sd;
    o.emp = o.E;
    if (o.trial) {
        o.capt = o.CAP;
        o.SP = o.MOVED;
        o.AP = o.MADJ;
        o.DP = o.MRING;
        o.shl = o.ce.shared_libs;
        o.grp = o.ce.group;
        o.glib = o.ce.group_libs;
    } else {
        o.shl = o.v.shared_libs[0];
        o.grp = o.v.marked;
        o.glib = o.v.marked_libs;
    }
    o.res = o.a.ob_res[o.p];
    o.aux = o.a.ob_aux[o.p];
}

// 1. The cut mask, with the open first-line points next to live strings off
// the first line. 2. Wall strings and loose strings. 3. Knight's-move paths.
// 4. The grown target group.
void walls_and_paths(btl_work& o) {
    const attack32_t& a = o.a;
    o.CM = o.ce.ob_mask;
    for (int x : points(a.ob_aux_adj[o.p] & o.emp & o.edge() & ~o.ce.ob_mask))
        if (o.e.geo.adj(x) & ~o.edge() & o.aux) o.CM |= bit(x);

    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *o.strs[0][i];
        if (t.string & o.ce.enc_wall) {
            o.WD |= t.ring2;
            if (t.nlib >= 3) {
                o.SW |= t.string;
                continue;
            }
        }
        if (!(t.string & (a.wall_diag_strs | a.race_firm | o.ce.me_pts | o.ce.atari))) o.LS |= t.string;
    }

    for (int x : points_down{o.LS & ~o.edge()}) {
        const mask sx = o.S(x);
        for (int k = 0; k < 8; ++k) {
            const mask Y = o.e.geo.knight_paths[x][k];
            if (!Y || (Y & sx)) continue;
            const mask Yo = Y & ~o.SW;
            if ((Y & o.SW) && within(Yo, o.emp)) {
                if (o.nlib(x) >= 3) o.WP |= Yo;
            } else if (Y & o.att) {
                o.KC |= Yo & o.emp;
            }
        }
    }
    o.WP &= ~o.KC;

    o.TG = o.v.tgroup;
    o.TN = o.v.tgroup_adj;
    grow_target_group(o, o.TG, o.TN);
}

// 5. Race areas: floods of what the wall paths, the cuts and the live strings
// leave, the target's first.
void race_areas(btl_work& o) {
    const attack32_t& a = o.a;
    const vald_t& v = o.v;
    o.FR = o.res & o.aux & ~o.ce.lib2;
    o.RS = o.capt ? 0 : a.race_small;
    const mask E1 = o.WD & ~o.res & ((o.aux & v.touch_nolib[1]) | (v.single_shared[1] & o.B));
    const mask E2 = (o.SP & o.ce.enc_wall) ? (o.aux & v.touch[1] & o.DP & ~(o.res | o.emp)) : 0;
    o.SEED = o.TN & (E1 | E2);

    mask V = o.e.geo.region_mask & ~(o.WP | (o.CM & ~(o.shl & o.edge())) | o.aux);
    V |= bit(kTarget);
    mask seed = (V & o.TN) | bit(kTarget);
    while (V) {
        if (!seed) seed = bit(low(V));
        const flood_t<mask> f = getpab(o.e.geo, V, seed);
        seed = 0;
        mask X = f.set, Xa = f.adj, Xd = f.ring2;
        if (!X) break;
        V &= ~X;
        const int n = cnt(X);
        if (has(X, kTarget)) {
            X |= v.tgroup;
            Xa |= v.tgroup_adj;
            Xd |= v.tgroup_ring2;
        }
        const mask C = Xa & ~X;
        if (!(X & ~o.res) || !(C & o.FR) || n <= 0) continue;
        if (o.trial && !has(o.res, o.p) && (C & o.RS & ~(o.ce.small_after | o.res))) continue;
        if (C & a.race_firm & ~o.res & o.SEED) continue;
        if (o.nrecs >= btl_work::W) break;
        o.recs[o.nrecs++] = {n, X, C, X | Xa | Xd};
    }
}

// 6.3 A defender string whose every liberty the attacker cannot use is still
// in play when a point around those liberties can change hands.
bool still_in_play(const btl_work& o, const b_gamt& s, mask T) {
    const mask U = o.adj_all(s.libs & T);
    if (U & o.emp & ~T) return true;
    mask R0 = 0;
    for (int z : points_down{U & o.att}) {
        const mask Lz = o.L(z) & ~T;
        if (Lz) R0 |= Lz;
        else if (o.A(z) & o.v.ladder_strings) R0 |= o.e.geo.adj(z) & o.att;
    }
    for (int d : points(U & o.def & o.ce.lib2 & ~s.string)) R0 |= o.L(d) & ~T;
    return R0 != 0;
}

// The chosen race: its area k, a stone q of the defender string, the race point g.
struct race_choice {
    int k = -1, q = -1, g = -1;
};

// 6. The current position: the race areas counted, the defender string to
// fight and its area chosen.
race_choice choose_race(btl_work& o, mask T) {
    attack32_t& a = o.a;
    const vald_t& v = o.v;
    race_choice ch;
    int best = width<mask>::W;
    for (int k = 0; k < o.nrecs; ++k) {
        const tsucore::race_rec<mask>& rc = o.recs[k];
        if (rc.area & v.alive_blocks) continue;
        if (!(rc.area & o.TG)) a.race_outer = rc.area;
        const b_gamt* s = nullptr;
        int q = -1;
        for (int x : points(rc.area & o.def)) {
            const b_gamt* r = o.rec(x);
            if (r && (r->ring2 & o.def & ~rc.area) && (r->adjacent & o.SEED) && (r->string & v.touch_nolib[0])) {
                s = r;
                q = x;
                break;
            }
        }
        if (!s) continue;
        if (within(s->libs, T) && !still_in_play(o, *s, T)) continue;
        int score = s->nlib + std::max(0, cnt((o.ce.atari | T) & s->adjacent) - 1);
        const b_gamt* tgt = o.rec(kTarget);
        if ((rc.area & o.TG) && tgt && tgt != s) score += tgt->nlib;
        if (score < best) {
            best = score;
            ch = {k, q, low(s->adjacent & o.SEED)};
        }
    }
    return ch;
}

// 7. Race moves of the chosen string s, rule by rule until one gives any.
void race_moves(btl_work& o, const b_gamt& s, int g, const tsucore::race_rec<mask>& rc, mask T) {
    attack32_t& a = o.a;
    const vald_t& v = o.v;
    environment& e = o.e;
    const mask excl = e.line.cur_ply.excluded;
    const mask Ls = s.libs, As = s.adjacent, Ss = s.string;
    const mask AG = o.A(g), LG = o.L(g);

    // 7.1 Liberties of s the attacker holds and his own trial walls in.
    mask Y1 = 0;
    for (int y : points(a.ob_result & Ls & v.tried & ~(v.ladder_strings2 | AG | excl)))
        if (has(e.node.cand_eval[y].enc_wall, y)) Y1 |= bit(y);
    a.race_pts |= (Y1 & o.edge()) ? (Y1 & o.edge()) : Y1;
    if (a.race_pts) return;

    // 7.2 Moves that make an attacker string of the area live, or connect two
    // of them on their one shared liberty.
    mask AS = 0, once = 0, Z2 = 0;
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *o.strs[0][i];
        if (!(t.string & (rc.area | rc.adj))) continue;
        AS |= t.string;
        Z2 |= once & t.adjacent;
        once |= t.adjacent;
    }
    for (int y : points_down{v.tried & e.geo.region_mask & ~v.ladder_strings2}) {
        if ((a.ob_aux[y] & AS & ~(a.ob_aux[kCurrent] | bit(y))) || has(Z2 & v.single_shared[0] & ~o.ce31.cnn_cand, y))
            a.race_pts |= bit(y);
    }
    if (a.race_pts) return;

    // 7.3 Liberties of s off the shared ones: those with room, else those
    // next to open points, else all the attacker can use.
    const mask H = Ls & LG;
    mask Mr = 0, Or = 0;
    int held = 0;
    for (int y : points_down{Ls & ~H}) {
        const bool flag = has(T, y);
        const mask ny = o.e.geo.adj(y);
        if ((!has(o.edge(), y) && (ny & o.emp & ~o.edge())) || (ny & o.def & ~(Ss | v.lib2))) {
            if (flag) ++held;
            else Mr |= bit(y);
        }
        if (!flag && (ny & o.emp & ~Ls)) Or |= bit(y);
    }
    if (Mr || held) {
        if (held == 0) a.race_pts |= Mr;
    } else if (Or) {
        a.race_pts |= Or;
    } else {
        a.race_pts |= Ls & ~(H | T);
    }
    if (a.race_pts) return;

    // 7.4 Past the liberties the attacker cannot use.
    mask P4 = 0;
    for (int w : points_down{o.adj_all(Ls & T) & ~(o.def | Ls)}) {
        if (has(o.emp, w)) {
            if (has(v.eval_moves2, w) && (o.e.geo.adj(w) & o.emp & ~Ls)) P4 |= bit(w);
        } else if (has(o.att, w)) {
            P4 |= o.L(w) & v.eval_moves2;
        }
    }
    a.race_pts = P4 & ~(H | o.ce31.enc_pockets2);
    if (a.race_pts) return;

    // 7.5 Liberties of the defender strings next to the liberties of s.
    mask Q = 0, P2 = 0, Q3 = 0;
    for (int d : points(o.adj_all(Ls) & o.def & ~Ss)) {
        const b_gamt* r = o.rec(d);
        if (!r) continue;
        if (r->string & o.ce.atari) Q |= r->libs;
        else if (r->string & o.ce.lib2) P2 |= r->libs;
        else Q3 |= r->libs;
    }
    if (Q & ~T) a.race_pts = Q & ~T;
    else if (Q & ~excl) a.race_pts = Q;
    else if (P2 & ~T) a.race_pts = P2 & ~T;
    else a.race_pts = Q3 & ~T;
    if (a.race_pts) return;

    // 7.6 Moves that make the attacker stones next to s live.
    const mask K = As & o.att & ~a.ob_aux[kCurrent];
    if (K) {
        const mask need = As & a.ob_aux[kCurrent];
        mask Fy = 0, Py = 0;
        for (int y : points_down{v.tried & e.geo.region_mask}) {
            const mask ay = a.ob_aux[y];
            if (need & ~ay) continue;
            if (within(K, ay)) Fy |= bit(y);
            if (ay & K) Py |= bit(y);
        }
        a.race_pts = Fy ? Fy : Py;
        if (a.race_pts) return;
        T = 0;
    }

    // 7.7 Liberties of s with room, on the group's liberties, or held; then
    // the shared liberties of attacker strings in atari next to s.
    mask R7 = Ls & (a.by_empty_nbrs[2] | a.by_empty_nbrs[3]) & ~v.ladder_strings2;
    if (!R7) R7 = Ls & o.glib;
    if (!R7) R7 = Ls & a.ob_res[kCurrent] & ~T;
    if (R7) a.race_pts = R7;
    for (int z : points(As & o.att & o.ce.atari)) a.race_pts |= o.L(z) & v.shared_libs[0];
}

// 6 and 7: the current position.
void current_race(btl_work& o) {
    attack32_t& a = o.a;
    const vald_t& v = o.v;
    a.race_count = o.nrecs;
    a.race_pts = 0;
    a.race_stone = -1;
    a.race_area = 0;
    a.race_outer = 0;
    if (o.nrecs == 0) return;
    if (o.nrecs == 1) {
        a.race_area = o.recs[0].area;
        return;
    }
    const mask T = (o.e.line.cur_ply.excluded | v.ladder_strings2) & o.emp & ~(v.tmask_ext | o.glib);
    const race_choice ch = choose_race(o, T);
    if (ch.k < 0) return;
    a.race_stone = ch.q;
    a.race_area = o.recs[ch.k].area;
    const b_gamt* s = o.rec(ch.q);
    if (!s) prnerr(o.e, tsucore::kBtlNoPosition);
    race_moves(o, *s, ch.g, o.recs[ch.k], T);
}

// 8. A trial move while the current position has a race: it joins the race
// when one of its areas meets the race area and it makes live an attacker
// string next to the race string.
void joins_race(btl_work& o) {
    attack32_t& a = o.a;
    const mask As = o.A(a.race_stone) & ~a.ob_aux[kCurrent];
    if (!(As & o.aux)) return;
    for (int k = 0; k < o.nrecs; ++k) {
        const tsucore::race_rec<mask>& rc = o.recs[k];
        if ((rc.adj & o.SEED) && (rc.area & a.race_area)) {
            a.race_pts |= o.B;
            return;
        }
    }
}

// 9. A trial move without a race in the current position: the areas it opens.
void opens_race(btl_work& o) {
    attack32_t& a = o.a;
    const vald_t& v = o.v;
    const int p = o.p;
    const mask B = o.B;
    mask W2 = B;
    if (!has(o.edge(), p) || !within(o.ce.me_pts2, o.ce31.me_pts2)) W2 |= o.aux & ~(a.ob_result & a.ob_aux[kCurrent]);
    if (o.nrecs <= a.race_count || has(a.race_outer, p) || !(W2 & ~o.edge())) return;
    const mask We = W2 & o.SEED;
    const bool flag = !((o.SEED & o.DP) && (o.ce.group & o.SP));
    for (int k = 0; k < o.nrecs; ++k) {
        const tsucore::race_rec<mask>& rc = o.recs[k];
        if (rc.area & (v.alive_blocks | o.TG)) continue;
        const mask X = rc.area, C = rc.adj, Ex = rc.span;
        bool counts = false;
        if (!has(a.race_firm, p) && has(C | Ex, p)) {
            counts = !(within(o.SP, B | a.race_firm) && within(o.ce.cnn_cand & o.AP, a.race_focus));
        } else {
            counts = (C & ~(a.race_firm | B) & o.att) != 0;
        }
        if (!counts) {
            counts = true;
            for (int j = 0; j < kRegionMax && counts; ++j) {
                if (j == p && !has(v.tried, p)) continue;
                counts = (C & ~(a.ob_res[j] | B) & o.att) != 0;
            }
        }
        if (!counts) continue;
        a.race_cand_areas |= X;
        a.race_cands |= B;
        if ((o.e.geo.adj(p) & o.def & X) && !(Ex & o.def & ~(o.ce.atari | X)) && !within(C, a.race_focus)) {
            a.race_gain |= B;
        } else if (We) {
            const int x = low(We);
            const int y = low(o.e.geo.adj(x) & o.def & X);
            if (y >= 0 && o.nlib(y) < o.nlib(x)) a.race_gain |= B;
            a.race_new |= B;
            o.ce.btl_value = rc.size;
        } else if (!flag) {
            a.race_gain |= B;
        }
    }
}

}  // namespace

void btlchk(environment& e, int p) {
    if (p != kCurrent && (p < 0 || p >= kRegionMax)) prnerr(e, tsucore::kBtlBadIndex);
    // A trial record is current only for a move tried at this node.
    if (p != kCurrent && !has(e.node.vald.tried, p)) prnerr(e, tsucore::kBtlNoPosition);
    btl_work o(e, p);
    take_position(o);
    walls_and_paths(o);
    race_areas(o);
    if (!o.trial) {
        current_race(o);
        return;
    }
    if (o.nrecs < 2) return;
    if (o.a.race_stone >= 0) joins_race(o);
    else opens_race(o);
}

}  // namespace tsuctl
