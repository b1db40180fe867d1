// Attacker-move analysis of the 64-bit core. One call looks at one position:
// string safety first (which attacker strings are weak, safe or alive, which
// defender strings the attacker can capture), then the wall walk in layers,
// the held points, the gaps, the small enclosed areas, the target side's reach
// and the area verdict, and last the candidate marks. Masks only; every
// lowest point of a set is checked, an empty set meaning that the rule does
// not apply.
#include "solver_core/eval64/obchk.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// One enclosed area: its points, outside and diagonal neighbours, and the
// area grown by the extension pass.
template <class M>
struct area_rec {
    // A, AD and AR stay as the flood found them. The field area starts as a copy of A and is
    // replaced by the extension pass, so a later reader can still ask for the original border
    // through AD.
    M A, AD, AR, area;
};

// Working sets of one call. The analysed position's record X (cand_eval[w])
// and the node's census v are read by their member names; the upper-case sets
// are the analysis's own (the position's Sa, Sd, E, MOVED... see
// analysed_position). Legend:
//   SL        the attacker's shared liberties in the position
//   CC        connection candidates (with the eye points of a lone ko taker)
//   GRP, GLIB the marked group and its liberties (with the ladder-lost
//             defender strings next to the group)
//   LADDEF    defender strings the move captures in a ladder
//   LAD       attacker stones a ladder captures
//   EV        points the attacker can extend from (eval_moves2 after the move)
// String safety:
//   WEAK      weak attacker stones
//   DEFATARI  defender strings of two or more stones in atari
//   ATLIB     liberties of defender strings in atari; ATLIB2 those shared by two
//   CAPT      defender strings the attacker can capture
//   SAFE, SAFEADJ  safe attacker strings and their neighbours (with the points
//             that make them safe)
//   WALLADJ   neighbours of the wall strings and of the ladder blocks on them
//   SPLIT     attacker strings whose contact with the wall a cut splits
//   alive_att the alive attacker strings (the call's entry of ob.alive_att)
//   DEADADJ   neighbours of the weak attacker strings
//   IGNATARI  defender strings in atari whose atari does not count
//   SHAREDAT  defender strings in atari on a liberty another shares
//   BLOCKS    ladder blocks: a ladder-lost defender string with its liberties
// The wall walk:
//   GFLOOD    the flood from the group through the safe strings
//   HOLES     points the flood leaves open to the defender
//   DWEAK     defender strings in atari that count, and capturable ones
//   OPEN      DWEAK and the empty points: what a layer may cross
//   USED      points of the layers so far; NOGO contacts that may not join
//   PAIRS     neighbours of two-liberty strings already met; PAIR2 strings that
//             meet such a pair; SPLIT2 strings split off their contact point
//   FRONT     contacts of the layers after the first
//   k         number of layers; layer_def their bridging strings (current
//             position only)
// Held points:
//   WALLSTONES   the wall: enclosure wall, group and inner layers' stones
//   WALLOPEN     open points next to the wall and its layers
//   WALLSTONES2  the wall with the alive strings the flood reaches
//   OPENLIBS     open points the wall holds; ALLLIBS, STRONGLIBS liberties of
//                the wall strings (strong: of strings with three or more)
//   NOGO2     strings that cannot join the wall and their liberties
//   HELD, LNK the held points and the linking points among them
//   LATE      a string joined the wall late
//   GAPS      gaps between alive wall strings; DIAGPAIR empty points next to
//             one strong wall string and diagonal to another
// Enclosed areas:
//   EYEPTS, EYESTR  attacker eye points next to defender strings, those strings
//   ALIVEOK   alive attacker strings not in atari
//   PAIRSEEDS neighbouring seed points of small areas
//   recs      the recorded small areas; JOINED areas that share attacker stones
// Reach and verdict:
//   REACH     what the target side can still reach; RESULT the held points
//   ISOL      isolated empty points left; OTHER, OTHERADJ the other areas left
//             and their neighbours; LAST_AREA, LAST_ADJ the last area found
template <class M>
struct ob_work : analysed_position<M> {
    using T = width<M>;
    // The references reach into the environment, so writes through ob and X outlast the call,
    // while the mask members below are scratch that dies with the object. For the current position
    // X and X63 are the same record.
    tsuobj<M>& e;
    obchk_t& ob;
    const int w;
    const bool cand;  // w is a tried move, not the current position
    candval_t<M>& X;
    const candval_t<M>& X63;
    const vald_t<M>& v;

    // Each working set starts empty, so a pass that returns early leaves sets that its readers
    // treat as "rule does not apply". The passes depend on this: enclosed_areas, for one, may
    // return before it has recorded an area.
    M SL = 0, CC = 0, GRP = 0, GLIB = 0, LADDEF = 0, LAD = 0, EV = 0;

    M WEAK = 0, DEFATARI = 0, ATLIB = 0, ATLIB2 = 0, CAPT = 0;
    M SAFE = 0, SAFEADJ = 0, WALLADJ = 0, SPLIT = 0, alive_att = 0, DEADADJ = 0;
    M IGNATARI = 0, SHAREDAT = 0;
    M BLOCKS[T::W]{};
    int nblocks = 0;

    M GFLOOD = 0, HOLES = 0, DWEAK = 0, OPEN = 0;
    M USED = 0, NOGO = 0, PAIR2 = 0, SPLIT2 = 0, FRONT = 0;
    M PAIRS[T::W]{};
    int npairs = 0;
    int k = 0;
    // Filled by wall_stones for the current position alone, from the outermost layer pair inwards;
    // entry i belongs to layers k-2-i and k-1-i.
    M layer_def[T::W]{};  // per layer pair: the attacker strings bridging it

    M WALLSTONES = 0, WALLOPEN = 0, WALLSTONES2 = 0, OPENLIBS = 0, ALLLIBS = 0, STRONGLIBS = 0, NOGO2 = 0;
    M HELD = 0, LNK = 0;
    bool LATE = false;
    M GAPS = 0, DIAGPAIR = 0;

    M EYEPTS = 0, EYESTR = 0, ALIVEOK = 0, PAIRSEEDS = 0;
    area_rec<M> recs[T::W]{};
    int nrecs = 0;
    M JOINED = 0;

    M REACH = 0, RESULT = 0;
    M ISOL = 0, OTHER = 0, OTHERADJ = 0, LAST_AREA = 0, LAST_ADJ = 0;
    int nareas = 0;

    ob_work(tsuobj<M>& env, int w_, bool c)
        : e(env),
          ob(env.x64.ob),
          w(w_),
          cand(c),
          X(env.node.cand_eval[w_]),
          X63(env.node.cand_eval[T::current]),
          v(env.node.vald) {}

    // Diagonal neighbours; the target pseudo-string's are those of its record.
    M D(int p) const {
        // The target pseudo-string has an index but is no single point, so its diagonals come from
        // the ring of its string record. The geometry table is the fallback when the position has
        // no such record.
        if (p == T::target_index) {
            const b_gamt<M>* r = this->rec(p);
            return r ? r->ring2 : e.geo.diag(p);
        }
        return e.geo.diag(p);
    }
    M edge() const { return e.geo.edge_pts; }
    M line2() const { return e.geo.line2_pts; }
};

// ---------------------------------------------------------------- set-up

template <class M>
void take_inputs(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    candval_t<M>& X = o.X;
    if (const auto f = o.read(e, o.w, o.cand); f != ob_work<M>::none)
        prnerr(e, f == ob_work<M>::no_position ? kObNoPosition : kObNoString);
    // A tried move has its own record, so the sets come from X. Otherwise they come from entry 0
    // of the node's arrays and LADDEF stays empty, which means that no defender string counts as
    // ladder-lost through LADDEF in the current position.
    if (o.cand) {
        o.SL = X.shared_libs;
        o.CC = X.cnn_cand;
        o.GRP = X.group;
        o.GLIB = X.group_libs;
        o.LADDEF = X.ladder_strs & o.Sd;
        // The moved string is forced into LAD when w is one of ladder_strings2 and forced out when
        // it is not. The node's set was made before the move and cannot speak for the string that
        // now contains w.
        o.LAD = has(v.ladder_strings2, o.w) ? (v.ladder_strings | o.MOVED) : (v.ladder_strings & ~o.MOVED);
    } else {
        // These fields are copied into the record as well, because later passes such as
        // two_lib_capturable read X.cnn and X.cnn_cand without asking which kind of position they
        // are in.
        X.tgt_zone = v.tmask;
        X.cnn = v.cnn[0];
        X.cnn_cand = v.cnn_cand[0];
        X.lib3 = v.lib3;
        o.SL = v.shared_libs[0];
        o.CC = v.cnn_cand[0];
        o.GRP = v.marked[0];
        o.GLIB = v.marked_libs[0];
        o.LAD = v.ladder_strings;
    }
    o.EV = v.eval_moves2;
    o.X.enc_wall = X.enc_wall;
    o.X.enc_links = X.enc_links;
    o.X.enc_cuts = X.enc_cuts;
    o.X.enc_area = X.enc_area;
    o.X.atari = X.atari;
    o.X.lib2 = X.lib2;
    o.X.lib3 = X.lib3;
}

// ------------------------------------------------------- string safety

// Liberties the attacker can extend from after the move.
template <class M>
void extendable_libs(ob_work<M>& o) {
    // The current position keeps the node's EV. After a move, only the points whose surroundings
    // changed are judged again: the empty neighbours of the moved string, the captured points, and
    // the liberties of the attacker strings next to a capture.
    if (!o.cand) return;
    M NL = (o.MADJ & o.E) | o.CAP;
    M strong = o.MS->nlib >= 4 ? o.MS->libs : M{0};
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->adjacent & o.CAP)) continue;
        NL |= a->libs;
        if (a->nlib >= 4) strong |= a->libs;
    }
    // The changed points and w itself leave EV first, so an old entry cannot survive a failed
    // recount. Liberties of changed strings with four or more liberties go straight back: playing
    // on one of them still leaves at least three.
    o.EV = (o.EV & ~NL & ~bit<M>(o.w)) | strong;
    for (M m = NL; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        if (has(o.X.eyes_def, q) || has(o.EV, q)) continue;
        const M nq = o.e.geo.adj(q);
        // Y gathers the liberties a stone on q would have: its empty neighbours, the atari stones
        // it could take, and the liberties of the strings it joins. Example: two empty neighbours
        // a and b, and a joined string with liberties q and r, give Y = {a, b, q, r}; without q
        // three remain, so q enters EV.
        M Y = nq & (o.E | (o.Sd & o.X.atari));
        for (int i = o.count[0] - 1; i >= 0; --i)
            if (o.strs[0][i]->string & nq) Y |= o.strs[0][i]->libs;
        if (cnt(Y & ~bit<M>(q)) >= 3) o.EV |= bit<M>(q);
    }
}

// Weak attacker stones.
template <class M>
void weak_attackers(ob_work<M>& o) {
    // Weak means in atari and listed in atari_ko_strs, or lost in a ladder. The loop then clears
    // strings whose own record lists w among its ladder_hits. The moved string is left out of that
    // clearing, since LAD has already been settled for it in take_inputs.
    o.WEAK = (o.X.atari & o.ob.atari_ko_strs & o.Sa) | o.LAD;
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* r = o.strs[0][i];
        if (r->string & o.MOVED) continue;
        const int rep = r->repr;
        // The representative is used as an index into cand_eval, so a value outside the board
        // range has to be turned away before the lookup.
        if (rep < 0 || rep >= width<M>::W) continue;
        if (has(o.e.node.cand_eval[rep].ladder_hits, o.w)) o.WEAK &= ~r->string;
    }
}

// May the defender string d (two liberties) be captured?
template <class M>
bool two_lib_capturable(ob_work<M>& o, const b_gamt<M>* d) {
    // The answer is no as soon as one test fails. Reaching the end means yes unless both liberties
    // were counted in k. The caller guarantees exactly two liberties and no neighbouring attacker
    // stone that is weak or in atari.
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    const M dstr = d->string, dlibs = d->libs, dadj = d->adjacent;

    // Attacker strings next to d that can run out through their own liberties.
    const M T = dadj & o.Sa & o.X.lib2;
    M Z = 0, V = 0, G = 0;
    const M Q = X.eyes_att | X.cnn_cand | (o.e.line.cur_ply.goal_side == 0 ? X.kos_att : M{0});
    // Each two-liberty attacker neighbour is asked whether it has a liberty outside Q. A string
    // that shares no liberty with d then refuses the capture at once; one that does share a
    // liberty refuses it only if another string met earlier had the same outside liberty.
    for (M m = T; m;) {
        const int t = high(m);
        m &= ~bit<M>(t);
        const b_gamt<M>* ts = o.rec(t);
        if (!ts || (ts->string & V)) continue;
        // A string with no liberty in cnn qualifies. With exactly one, the attacker stones around
        // that point must all be in lib3, and with two the string is passed over.
        const M lc = ts->libs & X.cnn;
        bool ok = !lc;
        if (one(lc)) ok = !(o.e.geo.adj(low(lc)) & o.Sa & ~o.X.lib3);
        if (!ok) continue;
        const M F = ts->libs & ~Q;
        if (!F) continue;
        V |= ts->string;
        // G must be computed before F is added to Z. In the other order F & Z would equal F, and
        // the milder rule for strings sharing a liberty with d would refuse just like the strict
        // one.
        G |= (ts->libs & dlibs) ? (F & Z) : F;
        Z |= F;
        if (G) return false;
    }
    // Of the outside liberties, those with an empty neighbour that d does not touch are kept. A
    // liberty of d lying next to one of them refuses the capture in the loop below.
    M Zk = 0;
    for (int z : points(Z)) {
        if (o.e.geo.adj(z) & o.E & ~dadj) Zk |= bit<M>(z);
    }
    Z = Zk;

    // Liberties shared with the group that are also in tmask_fixed or enc_reach need no test. If
    // both liberties are of that kind the loop has nothing to do, k stays 0 and the string is
    // capturable.
    const M O = dlibs & ~((v.tmask_fixed | X.enc_reach) & o.GLIB);
    int k = 0;
    for (int z : points(O)) {
        const M nz = o.e.geo.adj(z);
        if (nz & Z) return false;
        // When the attacker cannot extend from z, the other liberty must either touch z or be a
        // point from which the attacker can extend. With two liberties, the expression in brackets
        // is just that other liberty.
        if (!has(o.EV, z) && (dlibs & ~(nz | o.EV | bit<M>(z)))) return false;
        const M DO = nz & o.Sd & ~(dstr | o.X.atari);
        if (!DO) {
            if (nz & o.Sa & o.X.atari) return false;
            // R is the new room the defender gets by playing z. Edge points of class 1 or 2 and
            // corner points are removed under the stated conditions. What is left refuses the
            // capture if it has two points, has a point outside EV, or if a two-liberty attacker
            // string stands next to z.
            M R = nz & o.E & ~(dlibs | X.enc_reach);
            if (!(dadj & V)) R &= ~(o.edge() & (o.e.geo.class1_pts | o.e.geo.class2_pts));
            if (nz & o.Sa) R &= ~o.e.geo.corner_pts;
            if (R && ((R & ~o.EV) || (nz & o.Sa & o.X.lib2) || cnt(R) >= 2)) return false;
            if (one(R)) {
                const int r = low(R);
                const M nr = o.e.geo.adj(r);
                if (has(v.tmask_open, r) && !(nr & o.EV) && !(nr & o.Sd & o.X.atari)) {
                    if (nr & o.Sa & o.X.atari) return false;
                    if (nr & ~bit<M>(z) & ~o.Sa) ++k;
                }
            }
            // No empty point next to z, and around it either a two-liberty attacker stone or no
            // attacker stone at all. A liberty adds at most one to k, because this test needs R
            // empty and the one above needs exactly one point in R.
            if (!R && !(nz & o.E) && ((nz & o.Sa & o.X.lib2) || !(nz & o.Sa))) ++k;
        } else {
            const M ad = dadj & o.Sa;
            if (!(ad & ~o.GRP)) continue;  // every attacker neighbour is in the group: the liberty passes
            // One two-liberty attacker string outside the group is tolerated beside d, and it must
            // have exactly one liberty in cnn with only lib3 attacker stones around it. A second
            // such string refuses the capture.
            const int j0 = low(ad & o.X.lib2 & ~o.GRP);
            if (j0 >= 0) {
                const M c = o.libs(j0) & X.cnn;
                if ((ad & o.X.lib2 & ~(o.GRP | o.str(j0))) || !c ||
                    (one(c) && !(o.e.geo.adj(low(c)) & o.Sa & ~o.X.lib3)))
                    return false;
            }
            // Besides the tolerated string there must be an attacker neighbour outside the group
            // that is not in lib2. Its neighbours, with those of the tolerated string, have to
            // cover the liberties of d that are not group liberties.
            const M jset = ad & ~(o.X.lib2 | o.GRP);
            if (!jset) return false;
            const int j = low(jset);
            V = o.adj(j) | (j0 >= 0 ? o.adj(j0) : M{0});
            if (dlibs & ~(X.group_libs | V)) return false;
            if (nz & o.Sd & ~(o.X.lib2 | dstr)) return false;
            // The defender string that z would connect to must itself be confined: no two-liberty
            // attacker neighbour, no second string not in atari at z, and its liberties all among
            // those of the group or of string j.
            const int mm = low(DO);
            if ((o.adj(mm) & o.Sa & o.X.lib2) || (nz & o.Sd & ~(o.X.atari | dstr | o.str(mm))) ||
                (o.libs(mm) & ~(X.group_libs | o.libs(j))))
                return false;
        }
    }
    // One counted liberty is accepted, two are not. With both liberties counted k is 2 and the
    // capture is refused.
    return k < 2;
}

// Defender strings, first pass.
template <class M>
void defender_first(ob_work<M>& o) {
    const vald_t<M>& v = o.v;
    const M wbit = o.cand ? bit<M>(o.w) : M{0};
    // This pass must see all defender strings before defender_second starts, because whether an
    // atari liberty is shared is known only after the last string has been read.
    for (int i = o.count[1] - 1; i >= 0; --i) {
        const b_gamt<M>* d = o.strs[1][i];
        if (d->nstone >= 2 && (d->string & o.X.atari) && !((v.ladder_strings2 & wbit) && (d->adjacent & o.MOVED)))
            o.DEFATARI |= d->string;
        if (d->nlib == 1) {
            // The order of the two lines matters. The first string in atari on q puts q into ATLIB
            // only; a second one finds it there and puts it into ATLIB2. Swapped, each atari
            // liberty would count as shared.
            o.ATLIB2 |= d->libs & o.ATLIB;
            o.ATLIB |= d->libs;
        } else if (d->nlib >= 3) {
            continue;
        }
        // Ladder-lost strings need no entry in CAPT, since they are joined with it in me_pts2
        // below. The cheap decisions come next: a string whose liberties all lie in node_excl is
        // capturable without further reading.
        if (d->string & o.LADDEF) continue;
        if (!(d->libs & ~v.node_excl)) {
            o.CAPT |= d->string;
            continue;
        }
        if (d->nlib == 1) {
            if ((o.X.escape_strs & d->string) && !(d->adjacent & wbit)) o.CAPT |= d->string;
            continue;
        }
        // Only two-liberty strings reach the long test, and only when their neighbours include no
        // atari or weak stone and no class 3 point. two_lib_capturable relies on this filter.
        if (d->nlib != 2 || (d->string & o.CAPT) || (d->adjacent & (o.X.atari | o.e.geo.class3_pts | o.WEAK))) continue;
        if (two_lib_capturable(o, d)) o.CAPT |= d->string;
    }
    // me_pts2 is the union that the later passes read as "defender stones the attacker can take",
    // so it has to be stored before defender_second and wall_flood run.
    o.X.me_pts2 = o.LADDEF | o.CAPT;
    o.X.ob_pts3 = o.CAPT & v.lib2;
}

// A two-liberty move that takes a neighbouring attacker string's room.
template <class M>
void two_lib_move(ob_work<M>& o) {
    if (!o.cand) return;
    const b_gamt<M>* ms = o.MS;
    // The rule is for a moved string with two liberties whose last stone has no empty neighbour,
    // is not weak, and was not played on a shared liberty. WEAK may grow here, which is why this
    // pass runs before attacker_strings decides which strings live.
    if ((o.MOVED & o.WEAK) || has(o.v.shared_libs[0], o.w) || (o.e.geo.adj(o.w) & o.E) || ms->nlib != 2) return;
    if (cnt(ms->libs) != 2) return;
    const int l1 = high(ms->libs), l2 = low(ms->libs);
    const M U = o.e.geo.adj(l1) | o.e.geo.adj(l2);
    const M H = (o.X.atari & o.Sa) | o.MOVED;
    M done = 0;
    for (M m = U & o.Sa & o.X.lib2 & ~(o.WEAK | o.MOVED | o.X.atari); m;) {
        const int t = high(m);
        m &= ~bit<M>(t);
        const b_gamt<M>* ts = o.rec(t);
        if (!ts || (ts->string & done) || (ts->adjacent & o.X.atari)) continue;
        done |= ts->string;
        bool pass = false;
        // Both assignments of the two liberties are tried and one success is enough. Liberty a
        // must be neither an eye point nor a connection candidate, and b must not touch a defender
        // string in atari.
        for (int order = 0; order < 2 && !pass; ++order) {
            const int a = order == 0 ? l1 : l2, b = order == 0 ? l2 : l1;
            if (has(o.X.eyes_att | o.CC, a)) continue;
            if (o.e.geo.adj(b) & o.Sd & o.X.atari) continue;
            // Y is what the neighbour string has left apart from the moved string's liberties: the
            // points around b and its own other liberties. It becomes weak when Y has no empty
            // point, or when Y has a single empty point and no attacker stone. An attacker stone
            // in Y outside lib2 rules this order out.
            const M Y = (o.e.geo.adj(b) & ~ts->string & ~H) | (ts->libs & ~ms->libs);
            if (Y & o.Sa & ~o.X.lib2) continue;
            const M ye = Y & o.E;
            pass = !ye || (!(Y & o.Sa) && one(ye));
        }
        if (pass) {
            o.WEAK |= ts->string;
            o.ob.weak_nbr_moves |= bit<M>(o.w);
        }
    }
}

// Safe and alive attacker strings.
template <class M>
void attacker_strings(ob_work<M>& o) {
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    const M edge = o.edge(), line2 = o.line2();
    M T = o.CAPT;
    M alive_att_adj = 0;  // neighbours of the alive attacker strings
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        const M s = a->string;
        // Contact with a large defender string in atari or with a group liberty is worth one extra
        // liberty, once, however many contacts there are. So a string with three liberties and
        // such a contact has eff 4 and passes the entry test of the run rule below.
        int eff = a->nlib + ((a->adjacent & (o.DEFATARI | o.GLIB)) ? 1 : 0);
        bool safe = false;
        // Wall and group strings are safe without a test, and they alone put their neighbours into
        // WALLADJ here. Ladder blocks are added to it later in defender_second.
        if (s & (o.X.enc_wall | o.GRP)) {
            o.SAFE |= s;
            o.SAFEADJ |= a->adjacent;
            o.WALLADJ |= a->adjacent;
            safe = true;
        } else {
            // The connection rule needs a single shared point q between the string and the group's
            // liberties. With several such points q is -1 and the string is left to the run rules.
            const M c = a->adjacent & o.GLIB & o.SL;
            const int q = one(c) ? low(c) : -1;
            if (q >= 0 && !has(edge, q) && a->nlib >= 3) {
                const M nq = o.e.geo.adj(q), dq = o.D(q);
                bool made = false;
                if (a->nlib == 3 || !has(line2, q)) {
                    // Connection along the second line: q must touch an empty second-line point,
                    // and its second-line diagonals may hold only group stones, this string or
                    // nothing. A second-line attacker stone outside lib2 beyond the empty diagonal
                    // settles it; without one, the string needs four liberties and no defender
                    // near the edge there.
                    const M t = nq & o.E & line2;
                    if (t && !(dq & line2 & ~(o.GRP | o.E | s))) {
                        const M es = dq & line2 & o.E;
                        T = t | es;
                        bool strong = false, blocked = false;
                        for (int x : points(es)) {
                            if (o.e.geo.adj(x) & line2 & o.Sa & ~o.X.lib2) strong = true;
                            if ((o.e.geo.adj(x) | o.D(x)) & o.Sd & (edge | line2)) blocked = true;
                        }
                        if (strong) made = true;
                        else if (!blocked) made = a->nlib >= 4;
                    }
                } else if (a->nlib >= 4 && has(line2, q)) {
                    // With q on the second line and four liberties, a group liberty off the edge
                    // next to q is enough. Otherwise the string must have its own second-line
                    // stone beside q, with no live defender stone on the nearby edge.
                    if (nq & o.GLIB & ~edge) {
                        made = true;
                    } else if ((nq & s & line2) && !((nq | dq) & edge & o.Sd & ~o.X.atari)) {
                        const M es = dq & edge & o.E;
                        T = (nq & edge) | es;
                        bool blocked = false;
                        for (int x : points(es))
                            if (o.e.geo.adj(x) & o.Sd & ~o.X.lib2) blocked = true;
                        if (!blocked) {
                            // A defender stone outside lib2 next to q can still cut there. The
                            // string stays safe, but it is noted in SPLIT, which mark_rules later
                            // tests against the move.
                            if (nq & o.Sd & ~o.X.lib2) o.SPLIT |= s;
                            made = true;
                        }
                    }
                }
                if (made) {
                    o.SAFE |= s;
                    o.SAFEADJ |= a->adjacent | T;
                    safe = true;
                }
            }
            // Running needs an effective count of four, or three real liberties for a string lying
            // wholly on the edge.
            const bool run3 = !safe && (eff >= 4 || (a->nlib >= 3 && !(s & ~edge)));
            if (run3) {
                int state = 0;
                for (M m = a->libs; m;) {
                    const int l = high(m);
                    m &= ~bit<M>(l);
                    const M dl = o.D(l), nl = o.e.geo.adj(l);
                    // Only liberties diagonal to a group stone, with at most one defender stone on
                    // their diagonals, can show a link to the group. The values 1 to 3 of state
                    // act alike afterwards, since only non-zero is tested.
                    if (!(dl & o.GRP) || cnt(dl & o.Sd) > 1) continue;
                    if (dl & o.GRP & edge) {
                        if (nl & o.GLIB & edge) state = 1;
                    } else if (a->nstone >= 2 && !(nl & o.Sd)) {
                        // Each such liberty with a defender stone not in atari on its diagonal
                        // costs one from eff. Example: four liberties and no bonus, two of them
                        // charged, leave eff at 2, and the test for three below fails even though
                        // state is set.
                        if (dl & o.Sd & ~o.X.atari) --eff;
                        state = 2;
                    } else if (!((nl | dl) & o.Sd)) {
                        state = 3;
                    }
                }
                if (eff >= 3 && state) {
                    o.SAFE |= s;
                    o.SAFEADJ |= a->adjacent;
                    safe = true;
                }
                if (!safe) {
                    // Second chance through an empty edge link. A two-liberty defender stone on
                    // the second line must stand beside it, with all its string's neighbours being
                    // group stones, group liberties, the link point or this string, so that it has
                    // no way out.
                    const M lk = a->ring2 & X.enc_links & o.E & edge;
                    const M ee = lk & v.enc_links[0];
                    const int q4 = low(ee);
                    if (q4 >= 0) {
                        const M nq = o.e.geo.adj(q4);
                        const M k2 = nq & o.Sd & line2 & o.X.lib2;
                        const int kk = low(k2);
                        if (!(nq & edge & o.Sd & ~o.X.atari) && kk >= 0 &&
                            !(o.adj(kk) & ~(o.GLIB | o.GRP | bit<M>(q4) | s))) {
                            o.SAFE |= s;
                            o.SAFEADJ |= a->adjacent | lk;
                            safe = true;
                        }
                    }
                }
            }
        }
        // Life; a lone stone that has just taken a ko lives although weak.
        const bool ko_taker = a->nlib >= 2 && a->nstone == 1 && (a->libs & o.CAP) && (a->libs & v.kos_att);
        if (!(s & o.WEAK) || ko_taker) {
            // The lone ko taker's eye liberties become connection candidates. They go into CC
            // alone, not into X.cnn_cand, so they reach the holes in wall_flood without changing
            // the tests that read the record.
            if ((s & o.WEAK) && ko_taker) o.CC |= a->libs & X.eyes_att;
            o.alive_att |= s;
            alive_att_adj |= a->adjacent;
            if (a->ring2 & (o.X.enc_wall | o.GRP)) o.ob.wall_diag_strs |= s;
        } else {
            o.DEADADJ |= a->adjacent;
        }
    }
    // The result is stored for each index, so a caller can look up the living strings after a
    // given move. By contrast wall_diag_strs above gathers over the calls.
    o.ob.alive_att[o.w] = o.alive_att;
    o.ob.alive_att_adj[o.w] = alive_att_adj;
}

// Defender strings, second pass: ataris that do not count, shared
// ataris, and the ladder blocks.
template <class M>
void defender_second(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const M wbit = o.cand ? bit<M>(o.w) : M{0};
    for (int i = o.count[1] - 1; i >= 0; --i) {
        const b_gamt<M>* d = o.strs[1][i];
        const M s = d->string;
        if (d->nlib == 1) {
            // A shared atari liberty takes precedence over the reasons for ignoring an atari. For
            // the rest, the first branch that fits decides: already in atari at the node, last
            // liberty in eyes_def of the current position, or next to the move.
            if (d->libs & o.ATLIB2) {
                o.SHAREDAT |= s;
            } else if (!(s & o.X.me_pts2)) {
                if (s & v.atari) {
                    if (!(s & v.ladder_strings)) o.IGNATARI |= s;
                } else if (d->libs & o.X63.eyes_def) {
                    o.IGNATARI |= s;
                } else if (d->adjacent & wbit) {
                    if (s & v.ladder_strings) o.IGNATARI |= s;
                }
            }
        }
        // A ladder-lost string of one or two stones with a stone on a corner point, and not
        // touching the group, forms no block.
        if ((s & o.X.ladder_strs) && (d->nstone >= 3 || (d->adjacent & o.GRP) || !(s & e.geo.corner_pts))) {
            if (d->adjacent & wbit) o.ob.lad_def_adj[o.w] |= d->adjacent;
            const M K = d->libs | s;
            int b = 0;
            while (b < o.nblocks && !(o.BLOCKS[b] & K)) ++b;
            if (b < o.nblocks) o.BLOCKS[b] |= K;
            else if (o.nblocks < width<M>::W) o.BLOCKS[o.nblocks++] = K;
            // The string is added to GLIB before the test below. As K contains the string, a
            // ladder-lost neighbour of the group therefore puts its whole block into WALLADJ.
            if (d->adjacent & o.GRP) o.GLIB |= s;
            if (K & o.GLIB) o.WALLADJ |= K;
        }
    }
}

// ------------------------------------------------- walls, areas and marks

// The flood from the group through safe strings, and the holes.
template <class M>
void wall_flood(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    // The flood may cross safe strings, and other region points that adjoin them, are fixed, or
    // hold defender stones the attacker can take. Defender stones it cannot take stop the flood.
    // The seed is cut to the same area so that it cannot start outside.
    const M AREA0 = o.SAFE | (e.geo.region_mask & ~o.SAFE & ~(o.Sd & ~X.me_pts2) &
                              (o.SAFEADJ | v.tmask_fixed | (X.me_pts2 & o.Sd)));
    o.GFLOOD = getpab(e.geo, AREA0, (o.GLIB | o.GRP) & AREA0).set;

    o.HOLES = (X.me_pts2 & o.Sd) | o.CC;
    if (!(o.cand && has(v.ladder_strings2, o.w))) o.HOLES |= o.CAP;
    for (int b = 0; b < o.nblocks; ++b) o.HOLES |= o.BLOCKS[b];

    // For a lone stone that captured nothing and has no takeable neighbour, a single formerly
    // shared liberty stops being a hole. This needs all holes beside the stone to be old
    // connection candidates, one of them an eye point.
    if (o.cand && !o.CAP && o.MS->nstone == 1 && !(X.me_pts2 & o.MADJ)) {
        const M hm = o.HOLES & o.MADJ;
        const M u = v.shared_libs[0] & o.E & o.MADJ & o.HOLES;
        if (!(hm & ~v.cnn_cand[0]) && (hm & X.eyes_att & v.cnn_cand[0]) && one(u)) o.HOLES &= ~u;
    }

    // A shared liberty next to a two-liberty attacker string becomes a hole when it is a class 1
    // point and that string touches a takeable defender, or when a diagonal defender string in
    // atari has its last liberty right beside it.
    for (M m = o.SL & ~o.HOLES; m;) {
        const int s = high(m);
        m &= ~bit<M>(s);
        const M l2 = o.e.geo.adj(s) & o.Sa & o.X.lib2;
        if (!l2) continue;
        if (has(e.geo.class1_pts, s) && (o.adj(low(l2)) & X.me_pts2)) {
            o.HOLES |= bit<M>(s);
            continue;
        }
        const int f = low(o.D(s) & o.Sd & o.X.atari);
        if (f < 0) continue;
        const b_gamt<M>* F = node_string(e, f);
        if (!F || (F->adjacent & o.X.atari)) continue;
        const int g = low(F->libs);
        if (g >= 0 && has(o.e.geo.adj(g), s)) o.HOLES |= bit<M>(s);
    }

    // An edge string that was already in atari stops being a hole when its last liberty has no
    // empty neighbour and no other defender stone beside it, since extending there would gain
    // nothing.
    for (M m = o.HOLES & o.Sd & o.edge() & v.touch[0] & v.atari & o.X.atari; m;) {
        const int s = high(m);
        m &= ~bit<M>(s);
        const b_gamt<M>* r = o.rec(s);
        if (!r) continue;
        if (!(o.D(s) & o.SL & ~X.cnn_cand)) continue;
        if ((r->adjacent & o.GRP) || r->nstone > 2 || (r->string & o.line2())) continue;
        const int g = low(r->libs);
        if (g < 0) continue;
        if (!(o.e.geo.adj(g) & o.E) && !(o.e.geo.adj(g) & o.Sd & ~r->string)) o.HOLES &= ~r->string;
    }

    // The loop runs over a copy, so a point removed from HOLES by an earlier step is still visited
    // and may remove others.
    for (M m = o.HOLES; m;) {
        const int h = high(m);
        m &= ~bit<M>(h);
        const M nh = o.e.geo.adj(h);
        if (!(nh & o.GRP) || !(nh & o.X.enc_wall & ~o.GRP) || (nh & o.E) || !(nh & o.Sd)) continue;
        const M fl = o.libs(low(nh & o.Sd)) & v.marked_libs[1];
        if (fl) o.HOLES &= ~o.e.geo.adj(low(fl));
    }

    // An ignored atari does not make a string weak, while a takeable string is weak in either
    // case. OPEN is fixed from here on; the layers, the wall and the held points all use this one
    // notion of what can be crossed.
    o.DWEAK = ((o.X.atari & ~o.IGNATARI) | X.me_pts2) & o.Sd;
    o.OPEN = o.DWEAK | o.E;
}

// How a string meets the layers so far.
enum layer_touch {
    touch_none,   // not in this layer
    touch_joins,  // a wall or group string: joins at once
    touch_link,   // linked through its contact points
    touch_tight,  // linked, but stays out when it meets a two-liberty pair already met
};

// How string s meets the layers so far; f is the contact point (-1 none), K
// the contact points.
template <class M>
layer_touch layer_contact(ob_work<M>& o, const b_gamt<M>* s, int& f, M& K) {
    // The outputs are cleared first because wall and group strings return before a contact is
    // looked for. In the first layer USED is empty, so K is empty too, and apart from those
    // strings just the safe ones with a stone off the edge get in.
    f = -1;
    K = 0;
    if (s->string & (o.X.enc_wall | o.GRP)) return touch_joins;
    const M C = s->adjacent & o.USED & ~o.NOGO;
    K = C & o.OPEN;
    M Kp = 0;
    // An atari stone is preferred as the contact point, and its whole string then counts as one
    // contact. What is left in Kp is therefore a second, separate contact, and the two cases below
    // turn on whether there is one.
    if (const M ka = K & o.X.atari) {
        f = low(ka);
        Kp = K & ~o.str(f);
    } else if (K) {
        f = low(K);
        Kp = K & ~bit<M>(f);
    }
    if ((K & o.HOLES) || (s->string & o.SAFE & ~o.edge())) return touch_link;
    bool further = false;
    if (!Kp) {
        const M aa = s->adjacent & o.X.atari;
        if ((C & o.E) && aa) {
            // K lies inside USED, so K ^ USED is USED without K. The test asks whether the
            // neighbouring atari string has its liberty on a layer point other than the ones where
            // this string makes contact.
            if (o.libs(low(aa)) & (K ^ o.USED)) return touch_tight;
            further = true;
        } else if (s->nlib >= 3 && (C & o.GLIB & o.E) && (s->adjacent & o.v.eval_moves & ~o.GLIB) &&
                   (!o.cand || !(s->adjacent & o.GLIB & ~o.e.geo.adj(o.w)))) {
            return touch_link;
        } else {
            further = true;
        }
    } else if (!has(o.X.atari, f)) {
        // Two contacts and no atari stone among them: the string is linked, but the link may be
        // cut when the contacts lie apart. SPLIT2 takes strings with no contact adjacent to f,
        // SPLIT those with none adjacent or diagonal.
        if (!(K & (o.e.geo.adj(f) | o.D(f)))) o.SPLIT |= s->string;
        if (!(K & o.e.geo.adj(f))) o.SPLIT2 |= s->string;
        return touch_tight;
    } else {
        const int g = low(Kp);
        bool ft;
        if (!has(o.X.atari, g)) ft = (o.e.geo.adj(g) & o.X.atari & o.adj(f)) || !(K & ~(o.libs(f) | o.str(f)));
        else ft = ((o.adj(f) | o.adj(g)) & o.X.atari) != 0;
        if (ft) {
            further = true;
        } else {
            // Both contacts hang on defender strings in atari, or one does, with nothing to tie
            // them together. Those stones are closed as contacts for the strings still to come. A
            // string whose atari is shared is spared when it is the only one concerned.
            o.NOGO |= has(o.X.atari, g) ? (o.str(f) | o.str(g)) : (o.str(f) & ~o.SHAREDAT);
            if (!(K & o.e.geo.adj(f))) o.SPLIT2 |= s->string;
            return touch_tight;
        }
    }
    if (further) {
        // Last chance for a string with three liberties that touches a group liberty of the
        // layers: a weak defender neighbour inside the layers, whose liberties are not this
        // string's own contacts, links it.
        const M wk = s->adjacent & o.DWEAK & o.Sd & o.USED;
        if (s->nlib >= 3 && (C & o.GLIB & o.E) && wk && !(o.libs(low(wk)) & K)) return touch_tight;
    }
    return touch_none;
}

// The wall walk in layers.
template <class M>
void wall_layers(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    // The layers live in the shared record and are rewritten by each call, so they describe the
    // position analysed last.
    for (auto& l : o.ob.layers) l = 0;
    const M edge = o.edge(), line2 = o.line2();
    o.k = 0;
    for (;;) {
        const int k = o.k;
        M LAYERADJ = 0, handled = 0;
        const M cand = o.alive_att & o.Sa & ~o.USED;
        // Interior stones come first, then the second line, then the edge in reverse. The order
        // affects the result, because PAIRS and NOGO change while a layer is built and a string
        // judged early can keep a later one out.
        int order[width<M>::W];
        int n = bptstk(cand & ~(edge | line2), order);
        n += bptstk(cand & line2 & ~edge, order + n);
        int tail[width<M>::W];
        const int ne = bptstk(cand & edge, tail);
        for (int i = ne - 1; i >= 0; --i) order[n++] = tail[i];
        for (int i = 0; i < n; ++i) {
            const b_gamt<M>* s = o.rec(order[i]);
            if (!s || (s->string & handled)) continue;
            // A string can appear several times in the order through its different stones. It is
            // judged at the first one, and the outcome holds for the rest of this layer.
            handled |= s->string;
            if (s->string & o.USED) continue;
            int f;
            M K;
            const layer_touch how = layer_contact(o, s, f, K);
            if (how == touch_none) continue;
            if (how == touch_link || how == touch_tight) {
                // A match means that this string and a two-liberty string met before share a
                // liberty in SL and no hole. A two-liberty string then stays out and goes into
                // PAIR2, a tight one just stays out, and a string with a real link joins all the
                // same.
                int match = -1;
                for (int p = 0; p < o.npairs && match < 0; ++p) {
                    const M P = o.PAIRS[p] & s->adjacent;
                    if ((P & o.SL & ~o.HOLES) && !(P & o.HOLES)) match = p;
                }
                if (match >= 0) {
                    if (s->nlib == 2) {
                        o.PAIR2 |= s->string;
                        continue;
                    }
                    if (how == touch_tight) continue;
                } else if (s->nlib == 2 && !(s->adjacent & o.SHAREDAT) && o.npairs < width<M>::W) {
                    o.PAIRS[o.npairs++] = s->adjacent;
                }
                // When the contacts are not connection candidates and none lies next to f, f and
                // the empty contacts diagonal to it are closed for later strings.
                if (f >= 0 && !(o.X.cnn_cand & K) && !(o.e.geo.adj(f) & K)) o.NOGO |= (o.D(f) | bit<M>(f)) & K & o.E;
            }
            // Joining.
            o.ob.layers[k] |= s->string | s->adjacent;
            LAYERADJ |= s->adjacent;
            const bool in_grp = (s->string & o.GRP) != 0;
            // A ladder block that the string touches comes along whole. For a group string this
            // happens only if the move belongs to the group and the block touches w itself;
            // otherwise old blocks around the group would enter with each move.
            if (!in_grp || (o.MOVED & o.GRP)) {
                for (int b = 0; b < o.nblocks; ++b) {
                    if (!(o.BLOCKS[b] & s->adjacent)) continue;
                    if (in_grp && !(o.BLOCKS[b] & o.e.geo.adj(o.w))) continue;
                    o.ob.layers[k] |= o.BLOCKS[b];
                    LAYERADJ |= o.BLOCKS[b];
                }
            }
            if (k >= 1) o.FRONT |= (s->adjacent & o.OPEN & LAYERADJ) | s->string;
        }
        // The walk ends when the new layer offers no open point to go on from, and that layer is
        // not counted. It must end, because each counted layer adds strings to USED that cannot be
        // candidates again.
        if (!(LAYERADJ & o.OPEN) || o.k + 1 >= width<M>::W) break;
        // USED changes only after the whole layer has been judged, so strings of one layer do not
        // serve as contacts for each other. Empty corner points are kept out and cannot link
        // anything.
        o.USED = (o.USED | o.ob.layers[k]) & ~(o.E & e.geo.corner_pts);
        ++o.k;
    }
    o.ob.layer_count = o.k;
    o.ob.layer_count_at[o.w] = o.k;
}

// The wall stones and, for the current position, the layer records.
template <class M>
void wall_stones(ob_work<M>& o) {
    const int k = o.k;
    M lay = 0;
    // Layer 0 is left out here; the enclosure wall and group are added directly below. With k = 3
    // the loop takes layers 1 and 2, and with k of 1 or less it takes none.
    for (int i = 1; i <= k - 1; ++i) lay |= o.ob.layers[i];
    o.WALLSTONES = o.X.enc_wall | o.GRP | (lay & o.Sa);
    o.WALLOPEN = (o.WALLADJ | lay) & o.OPEN;
    if (!o.cand) {
        o.ob.layer1_stones |= o.ob.layers[1] & o.Sa;
        for (int i = 2; i <= k - 1; ++i) o.ob.layer_stones |= o.ob.layers[i] & o.Sa;
        for (int i = 0; i <= k - 2; ++i) {
            // The pairs run from the outside in. With k = 4, i = 0 takes layers 2 and 3, i = 1
            // takes 1 and 2, and i = 2 takes 0 and 1. After the first pair a bridging string must
            // also touch the previous bridge, which is why the outer pair has to be ready first.
            const int j = k - 2 - i;
            const M up = o.ob.layers[j + 1] & o.OPEN, here = o.ob.layers[j] & o.OPEN;
            const M bridge = i == 0 ? o.OPEN : (o.layer_def[i - 1] & o.ob.layers[j + 1] & o.OPEN);
            M def = 0;
            for (int t = o.count[0] - 1; t >= 0; --t) {
                const b_gamt<M>* a = o.strs[0][t];
                if ((a->adjacent & up) && (a->adjacent & here) && (a->adjacent & bridge))
                    def |= a->string | a->adjacent;
            }
            o.layer_def[i] = def;
            if (i >= 2) o.ob.layer_def_union |= def;
        }
    }
    o.X.ob_pts2 = o.WALLSTONES;
    o.ob.split_contact_at[o.w] = o.SPLIT2;
}

// The points the wall holds.
template <class M>
void held_points(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const candval_t<M>& X = o.X;
    // The wall grows in three steps. First come flooded strings touching an open layer point, then
    // the remaining flooded strings outside PAIR2, and last strings the flood missed that share
    // enough liberties with the wall.
    o.WALLSTONES2 = o.WALLSTONES;
    M extra = 0;
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if ((a->string & o.GFLOOD) && !(a->string & o.WALLSTONES) && (a->adjacent & o.OPEN & o.USED)) {
            o.WALLSTONES2 |= a->string;
            extra |= a->libs;
        }
    }
    o.OPENLIBS = (o.WALLOPEN | extra) & o.E;

    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (a->string & o.WALLSTONES2) {
            o.ALLLIBS |= a->libs;
            if (a->nlib >= 3) o.STRONGLIBS |= a->libs;
        } else if ((a->string & o.GFLOOD) && !(a->string & o.PAIR2)) {
            o.WALLSTONES2 |= a->string;
            o.ALLLIBS |= a->libs;
            o.OPENLIBS |= a->libs;
            if (a->nstone >= 2 && a->nlib >= 3) o.STRONGLIBS |= a->libs;
        }
    }
    // Liberties count as links only where they are connection candidates. The cut must come after
    // both sets are complete and before the last loop, which reads them.
    o.STRONGLIBS &= X.cnn_cand;
    o.ALLLIBS &= X.cnn_cand;

    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (a->string & o.WALLSTONES2) continue;
        // Such a string cannot join, and its stones and liberties go into NOGO2. area_verdict
        // later uses that set to decide whether a remaining area needs its shape read.
        if ((a->libs & o.WALLOPEN) || !(a->string & o.alive_att) || !(a->libs & o.ALLLIBS) || (a->string & o.PAIR2)) {
            o.NOGO2 |= a->string | a->libs;
            continue;
        }
        const M la = a->libs & o.ALLLIBS;
        // One strong liberty is enough, or two liberties in common with the wall, or one with
        // another wall liberty on its diagonal. ALLLIBS is not widened by strings joining here, so
        // the outcome does not depend on the order of the strings.
        if ((a->libs & o.STRONGLIBS) || cnt(la) >= 2 || (one(la) && (o.D(low(la)) & o.ALLLIBS))) {
            o.WALLSTONES2 |= a->string;
            o.OPENLIBS |= a->libs;
            o.LATE = true;
        }
    }

    o.HELD = o.GFLOOD | o.OPENLIBS | o.WALLSTONES2;
    std::int32_t& kat = o.ob.layer_count_at[o.w];
    // The stored layer count is raised to at least 3 after a late join, and to at least 2 when
    // attacker stones outside the wall are held. The enclosed area is added to HELD after this
    // test, so its stones do not influence the count.
    if (o.LATE && kat < 3) kat = 3;
    if ((o.HELD & o.Sa & ~o.WALLSTONES) && kat < 2) kat = 2;
    o.HELD |= o.X.enc_area;
    o.LNK = o.X.enc_links;

    for (M m = e.geo.region_mask & ~o.HELD & ~o.Sd; m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        if (o.HELD & bit<M>(p)) continue;
        // A point diagonal to the wall is held as a link. On the edge one diagonal stone is
        // enough. Elsewhere a single stone is not: two diagonal stones with four liberties each
        // hold the point, one of them alone does not.
        const M u = o.D(p) & o.WALLSTONES2 & ~o.X.atari;
        if (!u) continue;
        bool skip = false;
        if (!has(o.edge(), p)) {
            if (!(u & ~o.X.lib2)) {
                skip = one(u) || ((u & ~o.str(low(u))) && has(o.PAIR2, p));
            } else {
                const int f = low(u & ~o.X.lib2);
                const b_gamt<M>* F = o.rec(f);
                bool single_pt = u == bit<M>(f);
                // A string of at most three liberties that is not part of the original wall counts
                // as a single stone when its partner on the diagonal has two liberties.
                if (F && F->nlib <= 3 && !(F->string & o.WALLSTONES) && (u & o.X.lib2)) single_pt = true;
                skip = single_pt;
            }
        }
        if (!skip) {
            o.HELD |= bit<M>(p);
            o.LNK |= bit<M>(p);
        }
    }

    // An attacker string on a link point but outside the wall gives its liberties to the held set.
    // Its stones are added only when there are one or two of them.
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & o.LNK) || (a->string & o.WALLSTONES2)) continue;
        o.HELD |= a->libs;
        if (a->nstone <= 2) o.HELD |= a->string;
    }
    for (int i = o.count[1] - 1; i >= 0; --i) {
        const b_gamt<M>* d = o.strs[1][i];
        if (d->nlib != 1) continue;
        // The last liberty of a defender string in atari becomes held when no ko is involved, the
        // string touches held points, and all its attacker neighbours are alive, so that the
        // capture cannot be answered by taking one of them.
        if ((d->libs & o.v.kos_def) || !(d->libs & ~o.HELD)) continue;
        if (!(d->adjacent & o.HELD) || (d->adjacent & o.Sa & ~o.alive_att)) continue;
        o.HELD |= d->libs;
    }
    o.X.me_pts = o.WEAK;
}

// Gaps between alive wall strings.
template <class M>
void wall_gaps(ob_work<M>& o) {
    const M live = o.WALLSTONES2 & o.alive_att;
    o.GAPS = o.X.enc_gaps;
    for (int i = 0; i < o.count[0]; ++i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & live)) continue;
        // Each pair is looked at once. Two strings with a common neighbour but no diagonal contact
        // leave gaps at their common liberties. DIAGPAIR asks for three liberties on both sides.
        for (int j = i + 1; j < o.count[0]; ++j) {
            const b_gamt<M>* b = o.strs[0][j];
            if (!(b->string & live)) continue;
            if ((a->adjacent & b->adjacent) && !(a->ring2 & b->string)) o.GAPS |= a->libs & b->libs;
            if (a->nlib >= 3 && b->nlib >= 3) o.DIAGPAIR |= ((b->adjacent & a->ring2) | (a->adjacent & b->ring2)) & o.E;
        }
    }
    // Open edge points are gaps as well when a living wall stone stands above them and the
    // defender could slide on to an empty neighbour.
    for (int p : points(o.OPENLIBS & o.E & o.edge() & ~o.GAPS)) {
        const M np = o.e.geo.adj(p);
        if ((np & o.E) && (np & live & ~o.edge())) o.GAPS |= bit<M>(p);
    }
    o.X.ob_mask = o.GAPS;
}

// The closure test of a small area; the points it keeps (0: dropped).
template <class M>
M closure_test(ob_work<M>& o, M A, M AD, M Rp) {
    const candval_t<M>& X = o.X;
    // Returns 0 at the first failed condition. The first one drops the area if a two-liberty
    // border string has a liberty inside it that is not a connection candidate, since such a
    // string could be put in atari from within.
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if ((a->string & AD & o.X.lib2) && (a->libs & A & ~X.cnn_cand)) return 0;
    }
    // inner holds the area points diagonal to an unexplained outside point. They are the places
    // where the border may leak, and each must be a connection candidate or a takeable stone.
    M inner = 0;
    for (int x : points(Rp)) inner |= o.D(x) & A;
    if (inner & ~(X.cnn_cand | X.me_pts2)) return 0;
    M contrib = 0;
    const M outside = ~(o.ALIVEOK | o.PAIRSEEDS | X.cnn_cand | A | o.EYEPTS);
    for (int r : points(inner)) {
        // As with false eyes, one bad diagonal counts at the edge and two elsewhere. A point over
        // the limit survives only as a connection candidate, and then it and its neighbours are
        // taken out of what the area keeps.
        const int need = has(o.edge(), r) ? 1 : 2;
        if (cnt(o.D(r) & outside) < need) continue;
        if (!has(X.cnn_cand, r)) return 0;
        contrib |= o.e.geo.adj(r) | bit<M>(r);
    }
    for (int p : points(contrib & o.Sd)) {
        contrib |= o.str(p) | o.libs(p);
    }
    return A & ~contrib;
}

// The small areas the attacker encloses.
template <class M>
void enclosed_areas(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const candval_t<M>& X = o.X;
    const M edge = o.edge(), line2 = o.line2();
    // An eye point counts here only beside a defender string that has no neighbour in atari. The
    // string is kept too, because it can explain open diagonals of an area further down.
    for (int i = o.count[1] - 1; i >= 0; --i) {
        const b_gamt<M>* d = o.strs[1][i];
        if ((d->adjacent & X.eyes_att) && !(d->adjacent & o.X.atari)) {
            o.EYEPTS |= d->adjacent & X.eyes_att;
            o.EYESTR |= d->string;
        }
    }
    o.ALIVEOK = o.alive_att & ~o.X.atari;

    M SEEDS = 0;
    for (int p : points(o.E & ~o.GLIB & e.geo.region_mask)) {
        const M np = o.e.geo.adj(p);
        if (has(edge, p)) {
            // An edge seed has a living attacker stone above it and none beside it on the edge.
            if ((np & line2 & o.ALIVEOK) && !(np & edge & o.ALIVEOK)) SEEDS |= bit<M>(p);
            continue;
        }
        for (int dir = 0; dir < 2; ++dir) {
            // Directions dir and dir + 2 are opposite, so a and b face each other across p, and c1
            // and c2 are the other two sides. For dir = 1 the index (1 + 3) & 3 wraps to 0. A seed
            // is a point squeezed between two living stones but open on both other sides.
            const int a = e.geo.rnbr[p][dir], b = e.geo.rnbr[p][dir + 2];
            const int c1 = e.geo.rnbr[p][dir + 1], c2 = e.geo.rnbr[p][(dir + 3) & 3];
            auto open_side = [&](int c) {
                return c == width<M>::target_index || (has(e.geo.region_mask, c) && !has(o.Sa, c));
            };
            if (has(o.ALIVEOK, a) && has(o.ALIVEOK, b) && open_side(c1) && open_side(c2)) {
                SEEDS |= bit<M>(p);
                break;
            }
        }
    }
    // A lone seed does not close anything. Only seeds with a neighbouring seed serve as wall
    // points below.
    for (int p : points(SEEDS)) {
        if (o.e.geo.adj(p) & SEEDS) o.PAIRSEEDS |= bit<M>(p);
    }

    if (o.cand && has(line2, o.w)) {
        const M nw = o.e.geo.adj(o.w);
        if (!(nw & line2 & ~o.Sa) && (nw & o.Sa & ~line2) && (nw & o.E)) return;
    }

    const M wallside = o.ALIVEOK | o.EYEPTS | o.PAIRSEEDS;
    // Each round floods from the lowest point left and removes what it found, so the areas are
    // disjoint. The border test then demands that an area be closed by living stones, eye points
    // or paired seeds, and not touch the group.
    M PENDING = e.geo.region_mask & ~(wallside | (o.GLIB & o.E));
    for (int guard = 0; PENDING && guard < width<M>::W; ++guard) {
        const flood_t<M> part = getpab(e.geo, PENDING, lowbit(PENDING));
        const M A = part.set, AD = part.adj, AR = part.ring2;
        PENDING &= ~A;
        if ((AD & ~wallside) || (AD & (o.GRP | (o.GLIB & o.E)))) continue;
        const int n = cnt(A);
        const M Rp = AR & ~(X.cnn_cand | o.ALIVEOK | AD);
        M keep = A;
        // Open diagonals call for a closer look unless ladder-lost strings cover them, or eye
        // strings do so with an eye point on the border. A one-point edge area is then dropped,
        // three or more points with a ladder-lost stone are kept whole, up to five go through
        // closure_test, and larger ones are dropped.
        if (Rp && ((Rp & ~o.EYESTR) || !(AD & o.EYEPTS)) && (Rp & ~X.ladder_strs)) {
            if (n == 1 && (A & edge)) continue;
            if (n >= 3 && (A & o.Sd & X.ladder_strs)) {
                keep = A;
            } else if (n <= 5) {
                keep = closure_test(o, A, AD, Rp);
                if (!keep) continue;
            } else {
                continue;
            }
        }
        if (o.nrecs >= width<M>::W) break;
        // The record takes the full area even if closure_test cut it down. The reduced set goes
        // only into area_pts_at.
        o.recs[o.nrecs++] = area_rec<M>{A, AD, AR, A};
        o.ob.area_pts_at[o.w] |= keep;
    }

    // Extension of each recorded area over the attacker strings around it.
    for (int r = 0; r < o.nrecs; ++r) {
        area_rec<M>& R = o.recs[r];
        const M bound = (R.AR | R.AD) & o.Sa;
        M Z = 0, Y = 0;
        for (int i = o.count[0] - 1; i >= 0; --i) {
            const b_gamt<M>* a = o.strs[0][i];
            if (!(a->string & bound)) continue;
            Z |= a->string | a->libs;
            Y |= a->ring2;
        }
        M ext = Z | (Y & o.E & edge);
        const M stones_near = o.Sa & (R.AR | R.AD | Z);
        // An empty interior point on the ring is added unless exactly one attacker stone nearby
        // lies on its diagonals.
        for (int y : points(Y & o.E & ~edge)) {
            if (!one(o.D(y) & stones_near)) ext |= bit<M>(y);
        }
        const M area = (ext & ~o.Sd) | R.A;
        // Additions are collected apart from area, which stays fixed during the loop. A string
        // that joins therefore cannot pull the next one in, and the order of the strings has no
        // effect.
        M add = 0;
        for (int i = o.count[0] - 1; i >= 0; --i) {
            const b_gamt<M>* a = o.strs[0][i];
            bool small_rule = false;
            if (a->nstone <= 2) {
                if (!(a->string & ~edge) && (a->ring2 & o.Sa & area)) small_rule = true;
                else if (cnt(a->ring2 & area) >= 2) small_rule = true;
            }
            if (small_rule) {
                add |= a->string | a->libs;
                continue;
            }
            if (a->string & o.WEAK) continue;
            // A larger string needs two liberties in the area, or a connection candidate there
            // beside it, and must not be weak. The small-string rule above goes by diagonals and
            // does not ask about weakness.
            if ((a->adjacent & X.cnn_cand & area) || cnt(a->libs & area) >= 2)
                add |= a->string | a->libs | (a->ring2 & o.E & edge);
        }
        R.area = area | add;
        o.ob.area_ext_at[o.w] |= R.area;
    }

    if (o.nrecs >= 2) {
        for (int i = 0; i < o.nrecs; ++i)
            for (int j = i + 1; j < o.nrecs; ++j)
                if (o.recs[i].area & o.recs[j].area & o.Sa) {
                    o.JOINED |= o.recs[i].area | o.recs[j].area;
                    o.ob.area_join_moves |= bit<M>(o.w);
                }
    }

    // Strings the sub-problem's answer marks join the wall.
    const ply_record<M>& cp = e.line.cur_ply;
    // With a defender reply recorded, the rule holds for the current position and for moves
    // outside the first question mask. Without one it holds only for the recorded attacker reply
    // itself.
    const bool answer = (cp.reply_def >= 0 && (!o.cand || !has(e.x64.question.question_masks[0], o.w))) ||
                        (cp.reply_def < 0 && cp.reply_att == o.w);
    if (answer) {
        for (int i = o.count[0] - 1; i >= 0; --i) {
            const b_gamt<M>* a = o.strs[0][i];
            if (!(a->string & e.x64.question.question_masks[1])) continue;
            if (a->string & (o.JOINED | o.X.enc_wall | o.GRP | o.WALLSTONES2)) continue;
            o.WALLSTONES2 |= a->string;
            o.JOINED |= a->string | a->libs | (a->ring2 & o.E & edge);
        }
    }
}

// What the target side can still reach, and the held result.
template <class M>
void target_reach(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    candval_t<M>& X = o.X;
    const M edge = o.edge();

    // EXCL lists gaps that the attacker can close in time, so the flood may not pass them. A point
    // qualifies only if it has been tried and the attacker can extend from it.
    M EXCL = 0;
    for (int p : points((o.GAPS | o.DIAGPAIR) & v.tried & o.EV)) {
        const M np = o.e.geo.adj(p);
        bool ex = false;
        if (has(o.GAPS, p)) {
            if (has(v.tmask_fixed, p) || (np & o.GAPS) || has(X.cnn_cand, p)) {
                ex = true;
            } else if (has(edge, p) && (np & o.WALLSTONES2 & ~o.X.lib2) && (np & o.EV) && !(np & o.Sa & o.X.atari)) {
                const M dn = np & o.Sd;
                if (!(dn & ~o.X.lib2)) {
                    ex = true;
                } else {
                    const b_gamt<M>* r = o.rec(low(dn));
                    if (r && r->nstone <= 2 && !(r->libs & edge & ~o.GAPS)) ex = true;
                }
            }
        } else if ((np & o.DIAGPAIR) && !has(v.shared_libs[1], p) && !(np & X.shared_libs)) {
            ex = true;
        }
        if (ex) EXCL |= bit<M>(p);
    }

    // Wall stones that are weak or in atari do not stop the flood, because the target side may
    // break through them. The seeds are the goal stones not yet alive and, unless the target group
    // already lives, its neighbours outside the wall.
    const M RA = e.geo.region_mask & ~((o.WALLSTONES2 & ~o.X.atari & ~o.WEAK) | EXCL);
    M seed = e.problem.goal_mask & ~v.alive;
    if (!(v.tgroup & v.alive)) seed |= v.tgroup_adj & ~(o.X.enc_wall | o.GRP);
    const flood_t<M> reach = getpab(e.geo, RA, seed & RA);
    const M FS = reach.set;
    M FA = reach.adj, FR = reach.ring2;
    // The target pseudo-string joins the reach when one of its neighbours was flooded, and brings
    // its own neighbours and ring into the border and corner sets.
    const b_gamt<M>* t = o.rec(width<M>::target_index);
    if (t && (t->adjacent & FS)) {
        FA |= t->adjacent;
        FR |= t->ring2;
        o.REACH = FS | t->string;
    } else {
        o.REACH = FS;
    }
    for (int x : points(FS & o.STONES)) {
        const b_gamt<M>* r = o.rec(x);
        if (r) FR |= r->ring2;
    }
    const M border = FA & ~o.REACH;
    const M corners = FR & ~(FS | border);
    // The border is stored now because current_extras looks there for the wall strings that face
    // the target.
    X.me_best[0].border = border;
    X.me_best[0].corners = corners;

    // The additions are collected first and joined afterwards, so the border and corner sets keep
    // describing the flood and not the widened reach.
    M add = 0;
    for (int p : points(corners & o.E)) {
        if (!(o.D(p) & FS & o.E)) add |= bit<M>(p);
    }
    for (int p : points(border & o.GAPS)) {
        if (!(o.e.geo.adj(p) & o.Sd)) add |= bit<M>(p);
    }
    for (int p : points(border & o.DIAGPAIR & ~o.GAPS)) {
        add |= bit<M>(p) | (o.e.geo.adj(p) & o.DIAGPAIR);
    }
    o.REACH |= add;
    X.me_best[0].points = o.REACH;
    X.ob_pts = (border | corners | o.REACH) & ~o.WALLSTONES2;
    o.RESULT = o.JOINED | o.HELD | (e.geo.region_mask & ~o.REACH);
}

// Ladder liberties and free points of the current position.
template <class M>
void current_extras(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    const M excluded = e.line.cur_ply.excluded;
    o.ob.lad_reach = 0;
    M DK = 0, LADLIBS = 0, LADNEXT = 0;
    for (int i = o.count[1] - 1; i >= 0; --i) {
        // Strings whose last liberty is a defender ko point are remembered in DK. Takeable strings
        // touching an attacker string outside the wall, or one beyond the enclosure wall, give up
        // their liberties at once.
        const b_gamt<M>* d = o.strs[1][i];
        if (d->nlib == 1 && (d->libs & v.kos_def)) DK |= d->string;
        if ((d->string & X.me_pts2) && (d->adjacent & ((o.Sa & ~o.WALLSTONES2) | (o.WALLSTONES2 & ~v.enc_wall[0]))))
            LADLIBS |= d->libs;
    }
    M reach_reps = 0;
    for (int i = 0; i < o.count[0]; ++i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & X.me_best[0].border)) continue;
        for (int j = i + 1; j < o.count[0]; ++j) {
            const b_gamt<M>* b = o.strs[0][j];
            if (!(b->string & X.me_best[0].border)) continue;
            M c = a->adjacent & b->adjacent;
            if (!(c & ~(v.tgroup | v.ladder_strings2))) continue;
            for (int x : points(c & DK)) LADLIBS |= o.libs(x);
            c &= ~DK;
            // Common neighbours that are empty or in atari come first, then ladder-lost stones,
            // then whatever two border strings have in common. The fallback keeps y from being
            // empty, because c may consist of solid defender stones.
            M y = c & ((o.E & ~v.ladder_strings2) | o.X.atari);
            if (!y) {
                y = c & v.ladder_strings;
                if (!y) y = c;
                M seen = 0;
                for (int x : points(y & o.Sd)) {
                    const b_gamt<M>* r = o.rec(x);
                    if (!r || (r->string & seen)) continue;
                    seen |= r->string;
                    const int rep = r->repr;
                    if (rep < 0 || rep >= width<M>::W) continue;
                    const M u = r->libs & ~excluded;
                    const M lp = e.node.cand_eval[rep].ladder_pts;
                    // The choice goes from narrow to wide. Without usable ladder points the marked
                    // liberties are taken, or else all of u. With ladder points, the marked ones
                    // come first, then those outside ladder_strings2, then the full set.
                    if (!(lp & u)) {
                        const M mk = u & v.marked_libs[0];
                        if (mk) {
                            LADLIBS |= mk;
                        } else {
                            LADLIBS |= u;
                            if (r->string & X.me_pts2) reach_reps |= bit<M>(rep);
                        }
                    } else if (const M a1 = lp & v.marked_libs[0]) {
                        LADLIBS |= a1;
                    } else if (const M a2 = lp & ~v.ladder_strings2) {
                        LADLIBS |= a2;
                    } else {
                        LADLIBS |= lp;
                    }
                }
            } else if (!(v.marked_libs[0] & o.REACH & y)) {
                LADLIBS |= y & o.E;
                for (int x : points(y & o.STONES)) LADLIBS |= o.libs(x);
            }
        }
    }
    // A remembered string gives its usable liberties. If it has none, its liberties go into
    // LADNEXT and the points one step beyond them form lad_reach.
    for (int x : points(reach_reps)) {
        const b_gamt<M>* r = o.rec(x);
        if (!r) continue;
        const M l = r->libs & ~(v.ladder_strings2 | excluded);
        if (l) LADLIBS |= l;
        else LADNEXT |= r->libs;
    }
    M lr = 0;
    for (int x : points(LADNEXT)) lr |= o.e.geo.adj(x);
    o.ob.lad_reach = lr & ~(v.ladder_strings2 | excluded);

    // What remains is empty space with no task in the analysis. The loop below also clears the
    // surroundings of wall strings outside enc_wall_ext, including the neighbours of the defender
    // strings they touch.
    M fe = o.E & ~(o.GAPS | o.REACH | o.DIAGPAIR | LADLIBS | o.ob.lad_reach);
    for (int i = o.count[0] - 1; i >= 0; --i) {
        const b_gamt<M>* a = o.strs[0][i];
        if (!(a->string & o.WALLSTONES2) || (a->string & v.enc_wall_ext[0])) continue;
        fe &= ~a->adjacent;
        for (int j = o.count[1] - 1; j >= 0; --j) {
            const b_gamt<M>* d = o.strs[1][j];
            if (d->string & a->adjacent) fe &= ~d->adjacent;
        }
    }
    o.ob.free_empty = fe;
}

// The open areas left after the move and their verdict.
template <class M>
void area_verdict(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    if (o.nrecs > 0) {
        M ADALL = 0;
        for (int r = 0; r < o.nrecs; ++r) ADALL |= o.recs[r].AD;
        M outer = 0;
        for (int i = 2; i <= o.k - 1; ++i) outer |= o.ob.layers[i];
        // This bit records that a stone bordering a small area lies in layer 2 or further out.
        // candidate_marks reads it at its end, so the verdict has to come first.
        if (o.Sa & ADALL & outer) o.ob.att_marks_x |= bit<M>(o.w);
    }
    M REST = e.geo.region_mask & ~(o.RESULT | o.Sd);
    for (int guard = 0; REST && guard < width<M>::W; ++guard) {
        const flood_t<M> part = getpab(e.geo, REST, lowbit(REST));
        const M A = part.set, AD = part.adj;
        REST &= ~A;
        ++o.nareas;
        o.LAST_AREA = A;
        o.LAST_ADJ = AD;
        // A single point surrounded by empty points alone is set aside and later counted as held.
        // It still counts in nareas, so it can keep a position from having no areas left.
        if (one(A) && !((A | AD) & ~o.E)) {
            o.ISOL |= A;
        } else {
            o.OTHER |= A;
            o.OTHERADJ |= AD;
        }
    }
    o.RESULT |= o.ISOL;
    if (!o.cand) {
        o.ob.open_points = o.ISOL;
        return;
    }
    const vald_t<M>& v = o.v;
    // If the move left the open points as they were, and did not itself fall on one of them
    // outside the small areas, there is nothing to judge and no move set is touched.
    if (o.OTHER == o.ob.open_target && !(bit<M>(o.w) & o.OTHER & ~v.small_areas)) return;
    // Two or more areas stay open; no area is closed.
    int verdict = o.nareas >= 2 ? obchk_t::area_open : obchk_t::area_closed;
    if (o.nareas == 1) {
        const M A = o.LAST_AREA, AD = o.LAST_ADJ;
        const int n = cnt(A);
        // A single remaining area of one or two points is closed. A larger one is closed too if it
        // neither touches the moved string nor goes beyond the areas already known as closed.
        // Example: five points inside closed_areas, away from the move, give area_closed.
        if (n >= 3 && (((A | AD) & o.MOVED) || (A & ~o.ob.closed_areas))) {
            verdict = obchk_t::area_open;
            // The shape is read only where the move could have changed it: the area contains or
            // borders newly held ground, or consists wholly of points that cannot join the wall.
            // The result is a set of bits for either side moving first, and a negative value
            // leaves the area open.
            if ((o.OTHER & o.MOVED) || (AD & o.RESULT & ~o.ob.ob_result_cur) || !(o.OTHER & ~o.NOGO2)) {
                // OTHER is the single area found above: one flood lists it whole.
                const int c = pfchk(e, o.w, getpa(e.geo, o.OTHER, lowbit(o.OTHER)));
                if (c < 0) verdict = obchk_t::area_open;
                else if ((c & kShapeDefFirst) == kShapeDefFirstOneEye) verdict = obchk_t::area_closed;
                else if ((c & kShapeDefFirst) == kShapeDefFirstKo && e.line.cur_ply.goal_side == 0)
                    verdict = obchk_t::area_closed;
                else if ((c & kShapeAttFirst) == kShapeAttFirstOneEye) verdict = obchk_t::area_one_eye;
                else verdict = obchk_t::area_open;
            }
        } else {
            verdict = obchk_t::area_closed;
        }
    }
    // The moves are recorded relative to the position before: fewer areas than area_count, or a
    // verdict better than area_target. A verdict that was already reached earns no new mark.
    if (o.nareas < o.ob.area_count) o.ob.few_area_moves |= bit<M>(o.w);
    if (o.ob.area_target > obchk_t::area_one_eye && verdict == obchk_t::area_one_eye) o.ob.one_eye_moves |= bit<M>(o.w);
    else if (o.ob.area_target != obchk_t::area_closed && verdict == obchk_t::area_closed)
        o.ob.closing_moves |= bit<M>(o.w);
}

// The rules that mark the move.
template <class M>
bool mark_rules(ob_work<M>& o, int nl, int ns, M R1) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    const int w = o.w;
    const M wb = bit<M>(w), nw = o.e.geo.adj(w), edge = o.edge(), line2 = o.line2();
    // The rules are tried in order and the first that fits ends the search. This one marks a
    // two-liberty string that holds one shared liberty that is a connection candidate and one that
    // is not.
    if ((!(o.MOVED & ~o.X.lib2)) && (X.shared_libs & o.MADJ & X.cnn_cand) && (X.shared_libs & o.MADJ & ~X.cnn_cand))
        return true;
    if (nl <= 3 && ns >= 3 && (nw & o.E & o.OTHERADJ) && !(o.MADJ & X.cnn) && !(X.enc_wall & o.MOVED)) return true;
    if (nl <= 2 && (o.MADJ & o.E & X.cnn_cand) && (nw & o.E & o.OTHERADJ) && !(o.MOVED & (o.X.enc_wall | o.GRP)) &&
        (o.MADJ & o.E & ~X.cnn_cand))
        return true;
    if (o.SPLIT & wb) return true;
    if (has(edge, w) && (nw & o.ob.wall_union & o.MOVED & line2 & ~X.enc_wall) && !(nw & o.Sd)) return true;
    if ((o.MOVED & o.GRP) && (nw & o.ob.wall_union & X.bad_moves)) return true;
    if ((o.MADJ & X.bad_moves) && (o.MOVED & o.X.lib2 & ~(v.lib2 | wb))) return true;
    if (!(o.MOVED & ~o.X.lib2) && !(nw & X.ob_pts3) && (v.touch_nolib[0] & o.MADJ & X.ob_pts3 & ~o.X.atari))
        return true;

    // T is true when w is not held, or is held merely as a link or group point. It is also true
    // when the move wins new small-area points, or has an empty corner point beside it. Such moves
    // get a single rule below, and the rules after it are for the rest.
    const bool T = !(R1 & ~(X.enc_links | o.GRP)) || (o.ob.area_pts_at[w] & ~o.ob.area_ref & o.RESULT) ||
                   (nw & o.E & e.geo.corner_pts);
    if (T) {
        const M u2 = o.ob.links_union & v.stone[0] & o.MOVED & ~(X.enc_wall | v.enc_links[0] | X.enc_links);
        const int lu = low(u2);
        if (!(nw & o.E) && lu >= 0) {
            const b_gamt<M>* s = node_string(e, lu);
            if (s && !(s->adjacent & v.touch[0] & ~wb)) return true;
        }
        return false;
    }
    if (v.stone[0] & o.ob.ob_result_cur & ~o.RESULT) return true;
    if (nl <= 3 && (o.X.enc_cuts & o.MOVED) && !((o.X.enc_cuts | v.shared_libs[0]) & wb)) return true;
    if ((o.MADJ & X.bad_moves) && (v.cnn_cand[0] & wb & ~o.X63.bad_moves)) return true;
    // The comparison with X63.ob_pts3 asks whether the move made more defender stones takeable.
    // That field is filled when the current position is analysed, so that call has to come before
    // those for tried moves.
    if (nl <= 2 && ns >= 2 && !has(v.shared_libs[0], w) && !(X.me_pts2 & ~o.X63.ob_pts3) && (nw & o.ob.open_target) &&
        (ns >= 3 || !(o.MRING & o.WALLSTONES)))
        return true;
    if (has(line2, w) && !has(o.ob.ob_result_cur, w) && (o.MOVED & edge) && !(X.me_pts2 & o.MADJ) &&
        !(X.shared_libs & nw & o.ob.ob_result_cur))
        return true;
    if (has(v.ladder_strings2, w) && (o.WALLSTONES2 & o.MRING & o.X.lib2)) return true;
    // A move that sits in the outermost counted layer, has no empty neighbour and belongs neither
    // to wall nor group, is marked. At least three layers are needed.
    if (nl <= 3 && o.ob.layer_count >= 3 && !((o.X.enc_wall | o.GRP) & o.MOVED) && o.ob.layer_count - 1 < width<M>::W &&
        has(o.ob.layers[o.ob.layer_count - 1], w) && !(nw & o.E))
        return true;
    return false;
}

// The attacker evaluation's candidate marks.
template <class M>
void candidate_marks(ob_work<M>& o) {
    tsuobj<M>& e = o.e;
    const vald_t<M>& v = o.v;
    const candval_t<M>& X = o.X;
    const int w = o.w;
    const M wb = bit<M>(w), nw = o.e.geo.adj(w);
    // The early exits leave the marks as they were: ko points listed in shared_libs2, moves that
    // neither are held nor close open target points, and pair moves that were no connection
    // candidates.
    if (wb & (v.kos_att | v.kos_def) & v.shared_libs2[0]) return;
    if (!(o.RESULT & wb) && !(o.ob.open_target & ~o.OTHER)) return;
    if (X.group_libs & o.E & v.touch_nolib[0]) return;
    if (wb & o.ob.pair_moves & ~v.cnn_cand[0]) return;
    const int nl = o.MS->nlib, ns = o.MS->nstone;
    const M R1 = o.RESULT & wb;

    if (nl <= 2 && ns >= 3 && !(X.enc_wall & o.MOVED) && (o.MADJ & o.E & ~X.cnn & o.OTHERADJ) &&
        !(o.MADJ & o.Sd & o.X.atari & (~v.atari | X.escape_strs))) {
        o.ob.att_marks |= wb;
        return;
    }
    // A capture on a shared liberty, or contact with a string whose atari is shared, ends the
    // marking before the finer rules.
    if ((o.CAP & o.SL) || (o.SHAREDAT & o.MADJ)) return;

    const M u = o.DEADADJ & o.SL & o.MADJ & ~v.shared_libs[0];
    if (!(R1 & o.GRP) && !((o.WEAK | o.X.atari) & o.MOVED) && u && (u & o.OTHERADJ)) {
        o.ob.att_marks |= wb;
        o.ob.weak_join_marks |= wb;
    } else if (mark_rules(o, nl, ns, R1)) {
        o.ob.att_marks |= wb;
    }

    // From here on the rules are fallbacks for moves still unmarked, first for two-liberty strings
    // and then for those in lib3.
    if (!(o.ob.att_marks & wb) && !(o.MOVED & ~o.X.lib2)) {
        const int f = low(nw & o.SL & o.RESULT & ~X.cnn_cand);
        if (f >= 0 && (o.e.geo.adj(f) & o.ob.ob_result_cur & o.Sa & ~(o.LNK | o.MOVED | o.MRING | o.GRP) & o.OTHERADJ))
            o.ob.att_marks |= wb;
    }
    if (!(o.ob.att_marks & wb) && !(o.MOVED & ~o.X.lib3)) {
        if (ns >= 2) {
            // The path runs over the contacts of the later layers from the move to the group's
            // empty liberties, and only its bad_moves points matter. Two of them mark the move; a
            // single one needs one of the further conditions.
            const M p = getpath(e.geo, o.FRONT, wb, o.GLIB & o.E) & X.bad_moves;
            const int f = low(p);
            if (f >= 0) {
                const M nf = o.e.geo.adj(f);
                if (cnt(p) >= 2 ||
                    (ns >= 3 && !(o.D(f) & o.SL) && (nf & nw & o.E) && !(o.MADJ & X.cnn_cand & o.SL & ~p)) ||
                    (!has(v.shared_libs[0], w) && (nw & o.ob.open_target) && (nf & o.Sa & o.X.lib2)))
                    o.ob.att_marks |= wb;
            }
        }
        if (!(o.ob.att_marks & wb) && (nw & o.ob.open_target)) {
            const M vv = o.MS->libs & o.SL & ~v.touch[0];
            const int f = low(vv);
            if (f >= 0) {
                if (o.e.geo.adj(f) & o.Sa & o.RESULT & ~(o.WALLSTONES | o.MOVED)) o.ob.att_marks |= wb;
                else if (!has(o.ob.ob_result_cur, w) && !(X.me_pts2 & o.MADJ) && !(o.MRING & o.E)) o.ob.att_marks |= wb;
            }
        }
    }
    // A mark of a move whose areas touch the outer layers is dropped unless
    // the keep flag is set (it never is).
    if (!has(o.ob.att_marks_x, obchk_t::keep_outer_marks) && (o.ob.att_marks & o.ob.att_marks_x & wb))
        o.ob.att_marks &= ~wb;
}

}  // namespace

// Returns the held points for position w and leaves further results in the shared records. A move
// that was not tried at this node returns 0, and then no record has been written.
template <class M>
requires width<M>::is64 M obchk(tsuobj<M>& e, int w) {
    using T = width<M>;
    if (w < 0 || w >= T::W) prnerr(e, kObBadIndex);
    const bool cand = w < T::current;
    // A trial record is current only for a move tried at this node.
    if (cand && !has(e.node.vald.tried, w)) return 0;
    ob_work<M> o(e, w, cand);
    take_inputs(o);
    // The order is fixed by the sets: EV and WEAK are needed to judge defender strings, CAPT and
    // DEFATARI to judge attacker strings, and ATLIB2 to judge shared ataris. The wall passes then
    // build on these, each reading what the one before it left.
    extendable_libs(o);
    weak_attackers(o);
    defender_first(o);
    two_lib_move(o);
    attacker_strings(o);
    defender_second(o);
    wall_flood(o);
    wall_layers(o);
    wall_stones(o);
    held_points(o);
    wall_gaps(o);
    enclosed_areas(o);
    target_reach(o);
    // Needs REACH, the border and the gaps from the passes above. It is confined to the current
    // position because free_empty and lad_reach are single fields that a tried move would
    // overwrite.
    if (!cand) current_extras(o);
    area_verdict(o);
    if (cand) candidate_marks(o);
    return o.RESULT;
}

// The template body lives in this source file, so the 64-bit version has to be instantiated here
// for callers elsewhere to link.
template std::uint64_t obchk<std::uint64_t>(tsuobj<std::uint64_t>&, int);

}  // namespace tsucore
