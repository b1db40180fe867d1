// Eye analysis of the core solver at both widths: census and neighbour classes,
// walls and gates, the enclosure with its breaches and the eye-space list, then
// eye points, costs, the two best eyes and the eye record.
#include "solver_core/reading/mechk.h"

#include <cstdint>

#include "board/tables.h"
#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"

namespace tsucore {

namespace {

// Fields of a blkdat flag word (board/tables.h).
constexpr int kNbrClass = 0xf;         // occupied orthogonal neighbours, 5 for two opposite ones
constexpr int kNbrSeparates = 0x1000;  // the point separates its clear neighbours into runs

// Costs of an eye space (lower is better): a band by the strings around it,
// then what the cost rules add. A space bordered only by the extended target
// group has band 0.
constexpr int kCostJoined = 0x100;  // other defender strings border it too, the group among them
constexpr int kCostApart = 0x200;   // other defender strings border it, the group not; a space of the final search
constexpr int kCostNoEye = 0x400;   // added when the preliminary cost finds no eye
constexpr int kCostSingle = 0x80;   // added for a single-point eye next to a gate-closing move
// Threshold for prelim_cost(): costs() compares the result with it and uses the value for nothing
// else. A result of 2 and one of 14 therefore lead to the same band, while 100 moves the space up
// by kCostNoEye.
constexpr int kNoEye = 100;         // preliminary cost: no eye

// Working sets of one call. The names follow the game: LIVE strings count for
// life, CAPT are attacker strings the defender can take, GATE points close the
// defender's wall, BREACH points let the attacker in.
template <class M>
struct eyework {
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int CUR = T::current;               // record of the current position; below it the trials
    static constexpr int OFF = T::outside;               // no neighbour
    static constexpr int kMaxSpace = T::is64 ? 16 : 10;  // largest space the cost rules judge

    // The reference members alias the caller's environment, so the work object owns just its own
    // masks and lists. Anything stored through eyes or cr is in the node at once, including when a
    // later stage has not run yet.
    tsuobj<M>& e;
    const geometry_t<M>& geo;  // region geometry
    eyes_t<M>& eyes;           // the analysis's inputs and records
    const int p;
    // True for a move on a region point, where the position after that move is examined. False for
    // p == CUR, the position as it stands.
    const bool trial;
    vald_t<M>& v;
    candval_t<M>& cr;
    position_view<M> pos;  // the examined position: string records on its stones (both sides)

    // Census.
    M move = 0, att = 0, def = 0, empty = 0, move_str = 0, move_adj = 0, captured = 0;
    M shlib = 0, conn = 0, tgroup = 0, atari = 0, lib2 = 0;
    // The point lists are not cleared: entries below their counts are written
    // before they are read.
    int alist[W], na = 0, dlist[W], nd = 0;
    M lost = 0, caught = 0, outside = 0, open = 0, rich = 0, atari_str = 0, capt = 0, capt_adj = 0, tg_adj = 0;
    // partner is indexed by point: for a string with the two liberties r and q, partner[q] holds r
    // when census() finds r suitable for an attacker stone. A bit in spare_libs goes together with
    // a filled partner entry, which final_search() reads.
    M counted = 0, sealed_str = 0, spare_libs = 0, partner[W]{};
    int watch[W], nwatch = 0;
    M splib = 0, live = 0, live_census = 0, live_adj = 0, live_ring = 0, live_lib2 = 0, shared2 = 0, near = 0;
    int cut_list[W], ncut = 0;
    M cuts = 0, occ[6]{}, cut = 0, weak_att = 0;
    M wall_set = 0, def_wall = 0, def_wall_adj = 0;  // 64-bit build

    // Walls.
    M blocked = 0, pass_block = 0, corner_block = 0, bare = 0, edge_block = 0, base_block = 0;
    M tg_ext = 0, tg_ext_adj = 0, tg_strong = 0, alive_ext = 0, alive_ext_adj = 0;
    M gate = 0, split_gate = 0, gate_risk = 0, sure_eye = 0, narrow = 0, edge_gate = 0;

    // Enclosure.
    M inner = 0, pending = 0, visited = 0, breach = 0, sealed_pts = 0, breach_extra = 0, dbl = 0;
    // listed starts as the whole eye area in enclosure(); list_spaces() then moves the spaces it
    // rejects from listed to skipped. The listed points thus match the entries of eye_spaces until
    // single_eyes() adds its own to both.
    M listed = 0, skipped = 0, small = 0, half = 0, shared_border = 0, border_seen = 0;
    int nspaces = 0;

    // Costs.
    M reachable = 0, excl = 0, ko_capt = 0, double_atari = 0, double_str = 0, fill = 0;
    // eye_pts are points whose diagonals make them an eye already, need those that still depend on
    // a capture or a further move. prelim_cost() may take points out of need again, so write()
    // joins eye_pts to it once more.
    M safe_pts = 0, solo = 0, eye_pts = 0, need = 0, good_pts = 0, eye_points = 0, other_eyes = 0;
    M final_area = 0, cut_in = 0, empty_safe = 0, free_str = 0, scope = 0;
    int eyes_found = 0, eyes_final = 0, eyes_listed = 0;

    eyework(tsuobj<M>& env, int pp)
        : e(env), geo(env.geo), eyes(env.eyes), p(pp), trial(pp < CUR), v(env.node.vald), cr(env.node.cand_eval[pp]) {}

    // Union over the strings that own a stone of m.
    template <class F>
    void each_string(M m, F&& f) const {
        // Each pass clears at least bit q, even if the record's mask should lack it, so the loop
        // cannot stall; the guard is a second limit of W + 1 passes. Points without a record are
        // dropped without calling f.
        int guard = W + 1;
        while (m && guard-- > 0) {
            const int q = high(m);
            const b_gamt<M>* r = pos.rec(q);
            if (!r) {
                m &= ~bit<M>(q);
                continue;
            }
            m &= ~(r->string | bit<M>(q));
            f(*r);
        }
    }
    M strings_of(M m) const {
        M u = 0;
        each_string(m, [&](const b_gamt<M>& r) { u |= r.string; });
        return u;
    }
    // The result may contain points of m itself when two of them touch, unlike a string's own
    // adjacent mask. Callers therefore cut it down with def or empty.
    M nbrs_of(M m) const {
        M u = 0;
        for (int q : points(m)) u |= geo.adj(q);
        return u;
    }
    // An index off the region gives -1, so a caller must test the result before indexing a board
    // table with it.
    int board_point(int q) const { return (q >= 0 && q < W) ? geo.region_points[q] : -1; }

    // The attacker's entry of a per-marked-string field.
    M att_entry(const pair64<M, M>& x) const {
        if constexpr (T::is64) return x[0];
        else return x;
    }

    // Far-side breach set: the 32-bit alive blocks' edge liberties, the
    // defender's enclosure gaps in the 64-bit build.
    M far_edge() const {
        if constexpr (T::is64) return v.enc_gaps[1];
        else return v.alive_edge;
    }

    // Adds a string and its neighbours together, since the stages use tg_ext_adj to find what the
    // group touches. The reverse is not symmetric: enclosure() can take a string out of tg_ext and
    // leaves tg_ext_adj as it is.
    void join_tg(const b_gamt<M>& s) {
        tg_ext |= s.string;
        tg_ext_adj |= s.adjacent;
    }

    void census();
    bool capturable2(const b_gamt<M>& s);
    bool capturable1(const b_gamt<M>& s);
    void classes();
    void walls();
    void gates();
    void enclosure();
    void breach_walk();
    void list_spaces();
    void eye_points_stage();
    void eye_point_loop(M OP);
    int prelim_cost(int i, int& good);
    void costs();
    void single_eyes();
    void final_search();
    void cut_points_inside();
    void eye_scope();
    void write();
};

// ---- Census (position, liberty-rich points, capturable and live strings) ----

template <class M>
void eyework<M>::census() {
    // A trial reads the records made for move p, with stones[0] for the attacker and stones[1] for
    // the defender. The current position reads the node's own lists and masks in the other branch,
    // where caught, captured and the move's masks stay empty.
    if (trial) {
        pos.map = e.node.trial_map[p];
        const b_gamt<M>& t = e.node.trial_gamt[p][p];
        move = bit<M>(p);
        move_str = t.string;
        move_adj = t.adjacent;
        captured = t.captured;
        att = t.stones[0];
        def = t.stones[1];
        pos.stones = att | def;
        empty = t.empty;
        shlib = cr.shared_libs;
        conn = cr.cnn;
        if constexpr (T::is64) tgroup = cr.tgroup_copy;
        else tgroup = cr.group;
        na = bptstk(cr.side_reps[0], alist);
        nd = bptstk(cr.side_reps[1], dlist);
        // Three sources decide which strings are lost, and the later ones override. ladder_strings
        // gives the general answer, the bit of ladder_strings2 at the move replaces it for the
        // move's own string, and ladder_clear[p] finally removes strings from the set.
        lost = v.ladder_strings;
        if (v.ladder_strings2 & move) lost |= move_str;
        else lost &= ~move_str;
        lost &= ~eyes.ladder_clear[p];
        caught = cr.ladder_strs & att;
        if constexpr (T::is64) wall_set = cr.enc_wall;
    } else {
        pos.map = e.node.cur_strings;
        move = 0;  // the current position's record index is no region point
        att = e.stack.gamt_cur->stones[0];
        def = e.stack.gamt_cur->stones[1];
        pos.stones = att | def;
        empty = v.empty;
        shlib = v.shared_libs[1];
        conn = v.cnn[1];
        tgroup = v.tgroup;
        na = nd = 0;
        // The copy stops at W entries because alist and dlist are fixed arrays of that length.
        for (int k = 0; k < v.side_count[0] && k < W; ++k) alist[na++] = e.node.side_lists[0][k];
        for (int k = 0; k < v.side_count[1] && k < W; ++k) dlist[nd++] = e.node.side_lists[1][k];
        // Later stages read these fields through cr whichever position is examined. The current
        // position's values are therefore copied into its own cand_eval slot before any of those
        // stages runs.
        cr.cnn_cand = v.cnn_cand[1];
        cr.eye_areas2 = v.forbid_area;
        cr.eye_areas = v.outer_areas | v.outside_areas;
        cr.touch = v.touch[1];
        cr.lib3 = v.lib3;
        cr.side_reps[0] = v.side_reps[0];
        cr.side_reps[1] = v.side_reps[1];
        lost = v.ladder_strings;
        if constexpr (T::is64) wall_set = v.enc_wall[1];
    }
    atari = cr.atari;
    lib2 = cr.lib2;
    if (!trial) {
        atari = v.atari;
        lib2 = v.lib2;
    }

    // 2. Open and outside points: open is the region less eye_outside and the
    // defender stones, plus the points the move captured outside the attacker's
    // enclosure that touch no defender string in atari.
    outside = eyes.eye_outside;
    open = geo.region_mask & ~(outside | def);
    for (int q : points(captured & ~att_entry(v.enc_area) & outside))
        if (!(geo.adj(q) & def & atari)) open |= bit<M>(q);
    // Points just added to open came from outside, so they are removed there. This keeps the two
    // sets disjoint, which the later tests rely on when they treat outside as a separate kind of
    // ground.
    outside &= ~open;

    // 3. Liberty-rich points.
    if (!trial) {
        rich = eyes.rich_points;
    } else {
        const b_gamt<M>& t = e.node.trial_gamt[p][p];
        M H = t.nlib > 3 ? t.libs : M{0};
        // fresh gathers the empty points whose surroundings the move may have changed: those
        // around the move's string, the captured points and the liberties of defender strings
        // beside a capture. Their old rich bits are dropped and worked out anew; other points keep
        // the current position's answer.
        M fresh = (move_adj & empty) | captured;
        if (captured) {
            each_string(nbrs_of(captured) & def, [&](const b_gamt<M>& s) {
                fresh |= s.libs;
                // With four or more liberties a defender string keeps at least three others when
                // one is filled, so these points pass the count below without being tested.
                if (s.nlib > 3) H |= s.libs;
            });
        }
        rich = (eyes.rich_points & ~(fresh | move)) | H;
        for (M m = fresh & ~(cr.eyes_att | rich); m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            // U estimates the liberties of a defender stone on q: empty neighbours, attacker
            // stones in atari, and the liberties of defender strings it would join. With two empty
            // neighbours and a joined string holding liberties q and a, U less q has three points
            // if a is not one of the two, so q is rich.
            M U = geo.adj(q) & (empty | (att & atari));
            each_string(geo.adj(q) & def, [&](const b_gamt<M>& s) { U |= s.libs; });
            if (cnt(U & ~bit<M>(q)) >= 3) rich |= bit<M>(q);
        }
        if constexpr (T::is64) rich |= v.marked_libs[1] & empty;
        else rich |= v.alive_adj & empty;
    }

    // 4. Attacker census.
    for (int k = na - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(alist[k]);
        if (!sp) continue;
        const b_gamt<M>& s = *sp;
        if (s.nlib == 1 && !(s.adjacent & def & lost & atari)) atari_str |= s.string;
        // Strings already known as caught give their neighbours to capt_adj but do not enter capt.
        // Both sets are used together later, so a test for capturable stones has to name both.
        if (s.string & caught) {
            capt_adj |= s.adjacent;
            continue;
        }
        if (s.nlib > 2 || (s.nlib == 2 && (s.adjacent & lost))) continue;
        // The string is looked up in the current position as well. If it was already down to two
        // liberties there and is not in ladder_strings, the move is not taken to have changed its
        // fate and it is passed over.
        const b_gamt<M>* cs = has(e.stack.gamt_cur->stones[0], alist[k]) ? node_string(e, alist[k]) : nullptr;
        if (cs && cs->nlib <= 2 && !(cs->string & v.ladder_strings)) continue;
        // An attacker string beside a defender string in atari could save itself by taking that
        // string, so it is not tested for capture.
        if (s.adjacent & def & atari) continue;
        const bool ok = s.nlib == 1 ? capturable1(s) : s.nlib == 2 ? capturable2(s) : false;
        if (ok) {
            capt |= s.string;
            capt_adj |= s.adjacent;
        }
    }

    // 5. Defender census.
    const M EC = cr.eyes_def | cr.cnn_cand;
    for (int k = nd - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (!sp) continue;
        const b_gamt<M>& s = *sp;
        if (s.string & tgroup) tg_adj |= s.adjacent;
        if constexpr (T::is64)
            if (s.string & wall_set) def_wall_adj |= s.adjacent;
        if (s.string & (counted | lost)) continue;
        // A lone stone whose last liberty is a ko point of kos_def is not counted for life.
        if (s.nlib == 1 && s.nstone == 1 && (s.libs & v.kos_def)) continue;
        if (s.nlib == 2 && !(s.adjacent & att & atari) && (s.libs & ~EC)) {
            // Liberty r qualifies when an attacker stone there would have room: two empty
            // neighbours, or one together with an attacker stone not in atari, or an attacker
            // neighbour outside lib2. The string's other liberty is then its spare one. With
            // liberties r and q, spare_libs gains q and partner[q] gains r.
            for (M m = s.libs & ~EC; m;) {
                const int r = high(m);
                m &= ~bit<M>(r);
                const int c = cnt(geo.adj(r) & empty);
                if (c > 1 || (c != 0 && (geo.adj(r) & att & ~atari)) || (geo.adj(r) & att & ~lib2)) {
                    const M other = s.libs & ~bit<M>(r);
                    if (other) partner[low(other)] |= bit<M>(r);
                    spare_libs |= other;
                }
            }
            if ((spare_libs & s.libs & EC) && nwatch < W) watch[nwatch++] = dlist[k];
        }
        counted |= s.string;
        // Sealed strings touch no open point. enclosure() lets its flood pass through them,
        // although they are live, because they separate nothing from the outside.
        if (!(s.adjacent & open)) sealed_str |= s.string;
    }
    // A second look at the watched strings, for a move without an empty neighbour. The string is
    // lost when the neighbours of its spare liberty q are defender stones in lib2 throughout and
    // belong either to it or to the one string found at the lowest of them.
    if (trial && !(geo.adj(p) & empty)) {
        for (int k = nwatch - 1; k >= 0; --k) {
            const b_gamt<M>* sp = pos.rec(watch[k]);
            if (!sp) continue;
            const M ql = sp->libs & EC & spare_libs;
            if (!ql) continue;  // no such liberty: nothing to test
            const int q = low(ql);
            const M nq = geo.adj(q);
            if (nq & ~(def & lib2)) continue;
            const M notat = nq & ~atari;
            const M rs = notat ? pos.str(low(notat)) : M{0};
            if (!(nq & ~(atari | rs | sp->string))) lost |= sp->string;
        }
    }
    // The loop above can add to lost after a string was counted, so the difference is taken here,
    // before live is built from counted.
    counted &= ~lost;

    // 6. Live strings.
    splib = shlib & ~(cr.cnn_cand | cr.eyes_def);
    // A trial compares itself with the record of the current position, and classes() copies from
    // that record too. The call for CUR must therefore have been made before the calls for the
    // moves.
    const M live_cur = eyes.eye_info[CUR].live_strings;
    for (int k = nd - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (!sp || !(sp->string & counted)) continue;
        const b_gamt<M>& s = *sp;
        live |= s.string;
        live_adj |= s.adjacent;
        live_ring |= s.ring2;
        if (s.nlib == 2) {
            live_lib2 |= s.libs;
            if ((s.libs & splib) && ncut < W) {
                cut_list[ncut++] = dlist[k];
                shared2 |= s.libs;
            }
        }
        // near marks the points around strings that count for life now but did not before the
        // move. classes() recomputes these and the points around the move, and takes the rest from
        // the current record, so a change of live missing here would leave old classes behind.
        if (trial && (s.string & ~live_cur)) near |= s.adjacent | s.ring2;
    }
    // Kept apart because enclosure() may remove strings from live; the record written at the end
    // holds this census.
    live_census = live;
    if (trial) {
        // Strings that stop counting for life change the classes around them too.
        const M gone = live_cur & ~live & e.stack.gamt_cur->stones[1];
        for (int q : points(gone)) {
            const b_gamt<M>* r = node_string(e, q);
            if (r) near |= r->adjacent | r->ring2;
            near |= geo.adj(q) | geo.diag(q);
        }
    }

    // 7. Cut pairs.
    for (int i = 0; i < ncut; ++i) {
        const b_gamt<M>* a = pos.rec(cut_list[i]);
        if (!a) continue;
        // Two live strings with two liberties each share the liberty sh. They are passed over if
        // an attacker string in atari touches both, since capturing it would join them, or if they
        // share both liberties.
        for (int j = i + 1; j < ncut; ++j) {
            const b_gamt<M>* b = pos.rec(cut_list[j]);
            if (!b) continue;
            const M sh = a->libs & splib & b->libs;
            if (!sh) continue;
            bool both = false;
            each_string(a->adjacent & att & atari, [&](const b_gamt<M>& s) {
                if (s.adjacent & b->string) both = true;
            });
            if (both || !(a->libs & ~b->libs)) continue;
            const int f = low(sh);
            M U = 0;
            each_string(geo.adj(f) & att, [&](const b_gamt<M>& s) { U |= s.adjacent; });
            // V estimates the liberties of an attacker stone on f: empty points and defender
            // stones in atari, next to f or to the attacker strings f would join, leaving out the
            // shared liberties. With two or more the stone can stay, so the shared point really
            // cuts.
            const M V = ((def & atari) | empty) & ((U & ~sh) | geo.adj(f));
            if (cnt(V) >= 2) cuts |= sh;
        }
    }

    classes();

    // 9. Weak attacker strings.
    for (int k = na - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(alist[k]);
        if (!sp || sp->nlib != 1 || !sp->libs) continue;
        const b_gamt<M>& s = *sp;
        if ((s.adjacent & def & atari) || (s.string & (capt | caught))) continue;
        const int q = low(s.libs);
        const M nq = geo.adj(q);
        // A single stone whose last liberty is surrounded by attacker stones, at least one of them
        // not in atari, can connect out and is not weak.
        if (s.nstone == 1 && !(nq & ~att) && (nq & att & ~atari)) continue;
        if (nq & live & lib2) continue;
        weak_att |= s.string;
    }
}

// One-liberty attacker string: can the defender take it?
template <class M>
bool eyework<M>::capturable1(const b_gamt<M>& s) {
    if (!s.libs) return false;
    const int q = low(s.libs);
    const M nq = geo.adj(q);
    // A string touching the move itself is not judged here, and neither is one that lies outside
    // ladder_strings.
    if (trial && (s.adjacent & move)) return false;
    if (s.string & ~v.ladder_strings) return false;
    // Extending to q would save the string if it captured a defender string in atari or joined an
    // attacker string that is not in lib2.
    if ((nq & def & atari) || (nq & att & ~lib2)) return false;
    const M others = nq & att & ~s.string;
    if (s.nstone == 1 && !(nq & def) && !(others & atari)) return false;
    if (others & atari) return true;
    // Nset stands for the surroundings of the string after it extends to q. L then holds its
    // liberties: with fewer than two it is still in atari and can be taken, with more than two it
    // gets away, and exactly two need the pair test.
    M Nset = nq;
    for (int o : points(others)) Nset |= geo.adj(o);
    const M L = empty & Nset & ~bit<M>(q);
    if (cnt(L) < 2) return true;
    if (cnt(L) != 2 || (Nset & def & lib2)) return false;
    const int a = low(L), b = high(L);
    // Tests a defender move at x against the extended string, with y as its other liberty. n is
    // the number of liberties of the stone at x, W standing for plenty when it joins a string that
    // is not in lib2. The trial record of x is read only after tried confirms it; without one the
    // answer is no.
    auto pair_test = [&](int x, int y) {
        int n;
        if (geo.adj(x) & def & ~lib2) n = W;
        else if (has(v.tried, x) && x < CUR) n = e.node.trial_gamt[x][x].nlib;
        else return false;
        const M ny = geo.adj(y);
        if (ny & att & ~atari) return false;
        if (!(ny & att)) return n >= 3 && cnt(ny & (empty | (def & atari)) & ~bit<M>(q)) <= 1;
        return true;
    };
    return pair_test(a, b) || pair_test(b, a);
}

// Two-liberty attacker string: can the defender take it?
template <class M>
bool eyework<M>::capturable2(const b_gamt<M>& s) {
    // n adds up the string's ways out, and the defender can take it when the sum is at most 1. A
    // strong way out adds 2 and ends the search at once. Two liberties that each offer a single
    // further exit add 1 + 1 = 2, which is enough for the string to escape.
    int n = 0;
    for (M m = s.libs; m && n < 2;) {
        const int r = high(m);
        m &= ~bit<M>(r);
        const M nr = geo.adj(r);
        if (nr & att & ~s.string) {
            n += 2;
        } else if (((nr & def & lib2) && (nr & empty & ~s.libs)) || (nr & def & atari) || (nr & empty & ~rich)) {
            n += 2;
        } else {
            const M NE = nr & empty;
            if (cnt(NE) > 2) return false;
            for (M en = NE; en;) {
                const int x = high(en);
                en &= ~bit<M>(x);
                const M nx = geo.adj(x);
                if (nx & att) n += 1;
                if constexpr (T::is64) {
                    int strings = 0;
                    each_string(nx & def & lib2, [&](const b_gamt<M>&) { ++strings; });
                    if (strings >= 2) {
                        n += 2;
                        break;
                    }
                }
                const M others = nx & empty & ~bit<M>(r);
                if (others) {
                    const int f = low(others);
                    // An empty point beyond x is an exit worth 1. It is worth 2 when there is a
                    // second such point and a defender string in lib2 touches x, since the
                    // defender is then short of liberties there himself.
                    n += ((others & ~bit<M>(f)) && (nx & def & lib2)) ? 2 : 1;
                }
                if (!(rich & bit<M>(r)) && (nx & ~(rich | def | bit<M>(r)))) n += 2;
            }
        }
    }
    return n <= 1;
}

// 8. Neighbour classes of the examined points.
template <class M>
void eyework<M>::classes() {
    M set;
    if (trial) {
        const eyeinfo_t<M>& c = eyes.eye_info[CUR];
        set = ((near & ~def) | geo.adj(p) | geo.diag(p)) & v.tmask_open;
        const M redo = set | move;
        // Points to be recomputed are cleared from the copied classes first. Otherwise a point
        // whose class changed would stand in two of the occ sets.
        for (int k = 0; k < 6; ++k) occ[k] = c.occ[k] & ~redo;
        cut = c.cut_points & ~redo;
    } else {
        set = v.tmask_open;
    }
    for (M m = set & ~def; m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        const int bp = board_point(x);
        // The side code turns the ring of eight neighbours by quarter turns, two entries for each,
        // so the table sees the point from its own side of the board. With s = 1 the entry for k =
        // 7 is (2 + 7) & 7 = 1.
        const int s = (bp >= 0 && bp < e.bpoints) ? (e.side[bp] & 3) : 0;
        int code1 = 0, code2 = 0;
        for (int k = 0; k < 8; ++k) {
            const int y = geo.rnbr8[x][(2 * s + k) & 7];
            // Neighbours off the region count as occupied in both codes. A border point with one
            // defender stone directly opposite the border therefore gets class 5, as two opposite
            // neighbours, and not class 1.
            if (y < 0 || y >= W) {
                code1 |= 1 << k;
                code2 |= 1 << k;
                continue;
            }
            if (live & bit<M>(y)) code1 |= 1 << k;
            if (def & bit<M>(y)) code2 |= 1 << k;
        }
        // The class comes from all defender stones, while the cut bit below uses live strings
        // alone. Stones that do not count for life can thus narrow a point without making it a
        // separation between live walls.
        const int c = blkdat[code2] & kNbrClass;
        if (c >= 0 && c < 6) occ[c] |= bit<M>(x);
        if (blkdat[code1] & kNbrSeparates) cut |= bit<M>(x);
    }
}

// ---- Walls: blocked points, the extended target group, gates ----

template <class M>
void eyework<M>::walls() {
    const M EDGE = geo.edge_pts, CORNER = geo.corner_pts;
    // base_block holds points the defender has or can get by capture or connection. It is kept by
    // itself because the 64-bit wall extension tests against it, not against the wider blocked
    // set.
    base_block = captured | capt | capt_adj | cr.cnn_cand | caught;
    blocked = def | base_block;

    // 1.1 Shared liberties that cannot become eye space.
    for (M m = shlib & (occ[2] | occ[3] | occ[5]) & ~(EDGE | blocked); m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        if (!has(occ[5], x)) {
            // Wm looks for a diagonal partner y that is weak or shared. The pair is blocked when
            // the neighbours x and y have in common are live throughout. Points blocked earlier in
            // this loop are excluded, so the order from the highest point down affects which pairs
            // are found.
            const M Wm = (weak_att | shlib) & geo.diag(x) & ~(blocked | pass_block | corner_block);
            if (Wm && (has(occ[2], x) || one(Wm))) {
                for (int y : points(Wm)) {
                    if (geo.adj(y) & geo.adj(x) & ~live) continue;
                    corner_block |= bit<M>(x) | (bit<M>(y) & empty);
                    break;
                }
            }
        } else if (!(geo.adj(x) & def & lib2)) {
            if (geo.adj(x) & shlib) pass_block |= bit<M>(x);
            else if ((geo.diag(x) & empty) && !(geo.adj(x) & att & ~lib2)) pass_block |= bit<M>(x);
        }
    }
    blocked |= corner_block | pass_block;

    // 1.3 Bare points.
    for (int x : points(empty & ~blocked & (occ[1] | occ[2]))) {
        // A border side already counts as one occupied neighbour, so an edge point needs class 2
        // where an inner point may also have class 1. Corners are left out.
        const bool ok = has(EDGE, x) ? (has(occ[2], x) && !has(CORNER, x)) : true;
        if (!ok) continue;
        if ((geo.adj(x) & def & ~live) || ((geo.adj(x) | geo.diag(x)) & att)) continue;
        bare |= bit<M>(x);
    }
    blocked |= bare;

    // 1.4 Edge blocks: a short attacker string on the edge the defender cannot seal.
    for (M m = lib2 & att & ~v.ladder_strings & ~blocked; m;) {
        const int q = high(m);
        const b_gamt<M>* sp = pos.rec(q);
        if (!sp) {
            m &= ~bit<M>(q);
            continue;
        }
        const b_gamt<M>& s = *sp;
        m &= ~(s.string | bit<M>(q));
        // The string must have a liberty on the edge and a rich one beyond the second line, and
        // must not touch a defender string in atari. The edge liberty f is then followed outwards.
        if ((s.adjacent & def & atari) || !(s.libs & EDGE) || !(s.libs & rich & ~(EDGE | geo.line2_pts))) continue;
        const int f = low(s.libs & EDGE);
        const M nf = geo.adj(f);
        if ((nf & def & lib2) || (nf & EDGE & att & ~atari)) continue;
        // n scores the exits beyond the edge liberty in the way capturable2() does: doubtful ones
        // add 1, clear ones 2. With a sum of at most 1 the string and its liberties count as
        // blocked for the eye search.
        int n = 0;
        for (int x : points(nf & empty)) {
            if (!has(rich, x)) n += 1;
            const M nx = geo.adj(x);
            if (nx & att & ~atari & ~s.string) {
                n += 2;
            } else {
                const M M2 = nx & empty & ~bit<M>(f);
                if (!M2) {
                    if (nx & def & atari) n += 2;
                } else {
                    if (cnt(M2) >= 2) n += 2;
                    if (M2 & ~rich) n += 1;
                }
            }
        }
        if (n <= 1) edge_block |= s.string | s.libs;
    }
    blocked = (blocked | edge_block) & geo.region_mask;

    // 2. The target group extended by joined live strings (list order).
    tg_ext = tg_strong = tgroup;
    tg_ext_adj = tg_adj;
    M BT = blocked & tg_adj;
    if constexpr (T::is64) def_wall = wall_set;
    M join_mark;
    if constexpr (T::is64) join_mark = v.enc_wall[1];
    else join_mark = v.alive_ext;
    // One pass in list order. BT widens with each joined string, so an early string can open the
    // way for a later one, while strings already passed are not tried again here. Changing the
    // order of dlist can change the group.
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (!sp) continue;
        const b_gamt<M>& s = *sp;
        if constexpr (T::is64) {
            if (s.adjacent & def_wall_adj & base_block) {
                def_wall |= s.string;
                def_wall_adj |= s.adjacent;
            }
        } else if (live & v.alive_ext & s.string) {
            alive_ext |= s.string;
            alive_ext_adj |= s.adjacent;
        }
        if ((s.string & live) && !(s.string & tgroup) && ((s.adjacent & eyes.eye_inside) || (s.string & join_mark)) &&
            (s.adjacent & BT)) {
            BT |= s.adjacent & blocked;
            join_tg(s);
            // Strong members have more than one stone and at least three liberties; gates() builds
            // its split gates from them.
            if (s.nstone > 1 && s.nlib >= 3) tg_strong |= s.string;
        }
    }
    M ext_adj;
    if constexpr (T::is64) ext_adj = def_wall_adj;
    else ext_adj = alive_ext_adj;
    M TE = tg_ext_adj & empty;
    const M tg_ladder = v.ladder_strings & atari_str & tg_ext_adj;
    // Passes repeat until none adds a string, because a newly joined string brings liberties
    // through which others can join. tg_ext only grows here and joined strings are skipped, so the
    // loop ends.
    for (int pass = 0; pass <= W; ++pass) {
        bool grew = false;
        for (int k = 0; k < nd; ++k) {
            const b_gamt<M>* sp = pos.rec(dlist[k]);
            if (!sp) continue;
            const b_gamt<M>& s = *sp;
            if (!(s.string & live) || (s.string & tg_ext)) continue;
            if ((s.adjacent & tg_ext_adj & (capt | caught)) || !(s.adjacent & TE)) continue;
            const M J = s.adjacent & TE;
            // Two shared liberties are enough to join, since the defender gets one if the attacker
            // takes the other. A single one must be a point of conn, a cnn_cand point beside the
            // outer wall, or lie by a live string outside lib2 while s touches a ladder string of
            // the group.
            if (!(J & conn) && !(J & cr.cnn_cand & ext_adj) && one(J) &&
                (!(s.adjacent & tg_ladder) || !(geo.adj(low(J)) & live & ~lib2)))
                continue;
            join_tg(s);
            TE |= s.libs;
            grew = true;
        }
        if (!grew) break;
    }

    // Runs last because it needs the final blocked classes and the extended group. It can itself
    // extend tg_ext when two strings meet at a sure eye.
    gates();
}

// Finds the points where the defender's wall can be closed and sorts them: gate and split_gate for
// closing moves, sure_eye for those needing no reply, gate_risk for a weak point beside a gate,
// edge_gate for the edge. enclosure() treats them as closed at first and then lets breach_walk()
// try them.
template <class M>
void eyework<M>::gates() {
    const M EDGE = geo.edge_pts, CORNER = geo.corner_pts;
    const M P23 = occ[3] | occ[5];
    auto live_at = [&](int i) { return has(live, i); };
    auto weak = [&](int i) {
        if (i < 0 || i >= W) return true;
        const b_gamt<M>* r = pos.rec(i);
        return !r || r->nlib > 2 || (r->adjacent & def & atari);
    };
    // Class 3 leaves one side of x free. d is the defender stone on the line across k and o the
    // point facing it; x is a gate if o is open and either x itself is not open or d does not
    // count for life.
    auto side_test = [&](int x, int k) {
        const int c1 = geo.nbr(x, k + 1), c2 = geo.nbr(x, k + 3);
        const int d = has(def, c1) ? c1 : c2;
        const int o = d == c1 ? c2 : c1;
        if (has(open, o) && (!has(open, x) || (bit<M>(d) & def & ~live))) gate |= bit<M>(x);
    };
    auto enclosure_test = [&](int x, int k, int a, int b) {
        if ((geo.adj(x) & ((att & atari) | (empty & P23))) || (weak(a) && weak(b))) gate |= bit<M>(x);
        const M nx = geo.adj(x);
        if (!((nx & (occ[1] | occ[2]) & ~EDGE) || (nx & occ[2] & EDGE & ~CORNER))) return;
        // The two sides across direction k are looked at. For k = 0, a wall stone above x, they
        // are 1 and 3, left and right. A side point where the wall could still be pierced after x
        // is closed goes to gate_risk.
        for (int t = 1; t <= 3; t += 2) {
            const int side = (k + t) & 3;
            const int c = geo.nbr(x, side);
            if (!has(empty & (occ[1] | occ[2]), c)) continue;
            const int m = geo.nbr(c, k);
            if (!has(EDGE, x)) {
                if (has(live, m) || has(live, geo.nbr(c, k + 2))) gate_risk |= bit<M>(c);
            } else if (has(EDGE, c)) {
                if (has(empty, m) && has(live, geo.nbr(m, side))) {
                    if (has(empty | (att & atari), geo.nbr(c, side))) gate_risk |= bit<M>(c);
                } else if (has(att & atari, m)) {
                    if (has(rich, c)) gate_risk |= bit<M>(c);
                }
            }
        }
    };

    // 3. Gate points, from the last.
    for (M m = empty & ~CORNER & v.tmask_open & ((cr.eyes_def & cut) | P23); m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        const bool eyept = has(cr.eyes_def, x);
        bool sure = false;
        // An eye point that cuts and lies beside the extended group is sure at once, unless an
        // attacker string next to it touches a defender string in atari and could capture it.
        if (((geo.adj(x) | geo.diag(x)) & tg_ext) && eyept && has(cut, x)) {
            bool hit = false;
            each_string(geo.adj(x) & att, [&](const b_gamt<M>& s) {
                if (s.adjacent & def & atari) hit = true;
            });
            if (!hit) sure = true;
        }
        if (!sure) {
            // Class 3 counts only at a liberty shared with a defender string outside the target
            // group; elsewhere there is nothing to connect across it.
            if (has(occ[3], x) && (!has(shlib, x) || !(geo.adj(x) & def & ~tgroup))) continue;
            if (!has(live_adj, x)) continue;
            const int up = geo.nbr(x, 0), left = geo.nbr(x, 1), down = geo.nbr(x, 2), right = geo.nbr(x, 3);
            int k = -1, a = OFF, b = OFF;
            bool pair = false;
            auto right_test = [&]() {
                if (live_at(right) && left == OFF) k = 3, a = right;
                else if (live_at(right) && live_at(left)) k = 3, a = right, b = left, pair = true;
            };
            // The chain looks for a line through x with a live stone at one end and a region
            // border or another live stone at the other. k is the direction of the first stone.
            // With a live stone above and no neighbour below, k = 0 and a = up. Without such a
            // line x is no gate.
            if (live_at(up) && down == OFF) k = 0, a = up;
            else if (live_at(up) && live_at(down)) k = 0, a = up, b = down, pair = true;
            else if (live_at(left) && right == OFF) k = 1, a = left;
            else if (live_at(left) && live_at(right)) k = 1, a = left, b = right, pair = true;
            else if (!live_at(down)) right_test();
            else if (up == OFF) k = 2, a = down;
            else right_test();
            if (k < 0) continue;
            if (!pair) {
                if (eyept) sure = true;
                else if (has(occ[3], x)) side_test(x, k);
                else if (has(rich, x)) enclosure_test(x, k, a, OFF);
            } else if (eyept) {
                sure = true;
                if (b >= 0 && b < T::region_max) {
                    const b_gamt<M>* ra = pos.rec(a);
                    const b_gamt<M>* rb = pos.rec(b);
                    // Both memberships are read before either string is joined, so a string added
                    // by the first test does not influence the second.
                    const bool a_in = has(tg_ext, a), b_in = has(tg_ext, b);
                    if (ra && b_in) join_tg(*ra);
                    if (rb && a_in) join_tg(*rb);
                }
            } else if (!has(occ[3], x)) {
                if (has(rich, x)) enclosure_test(x, k, a, b);
            } else if (!has(EDGE, x)) {
                side_test(x, k);
            }
        }
        if (sure) {
            gate |= bit<M>(x);
            sure_eye |= bit<M>(x);
        }
    }

    // 4. Split gates.
    const M SV = (tg_strong & ~EDGE) | tgroup;
    // The wall here consists of the target group and strong strings off the edge. x is a candidate
    // when one of its neighbours and a nearby diagonal belong to that wall and the point between
    // them is not a defender stone.
    for (M m = (occ[1] | occ[2]) & rich & v.tmask_open & ~(gate | gate_risk); m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        const int o4[4] = {geo.nbr(x, 0), geo.nbr(x, 1), geo.nbr(x, 2), geo.nbr(x, 3)};
        const int d4[4] = {geo.rnbr2[x][0], geo.rnbr2[x][1], geo.rnbr2[x][2], geo.rnbr2[x][3]};
        // (o; (p1, da), (p2, db)) by direction of o.
        const int groups[4][5] = {{0, 1, 1, 3, 2}, {1, 2, 2, 0, 3}, {2, 3, 3, 1, 0}, {3, 0, 0, 2, 1}};
        for (const auto& g : groups) {
            const int o = o4[g[0]];
            if (!has(SV, o)) continue;
            auto pair_ok = [&](int pp, int dd) {
                if (has(def, pp) || !has(SV, dd)) return false;
                const b_gamt<M>* ro = pos.rec(o);
                const b_gamt<M>* rd = pos.rec(dd);
                return (ro && ro == rd) || (has(tg_strong, o) && has(tg_strong, dd));
            };
            const int da = d4[g[2]], db = d4[g[4]];
            if (!pair_ok(o4[g[1]], da) && !pair_ok(o4[g[3]], db)) continue;
            const int c = has(tgroup, db) ? db : has(SV, da) ? da : db;
            const b_gamt<M>* ro = pos.rec(o);
            const b_gamt<M>* rc = pos.rec(c);
            // The first direction that fits decides. Closing x is a plain gate when both stones
            // are in the target group or in one string; when they belong to different strings it
            // also joins them, which makes it a split gate.
            if (!(has(tgroup, o) && has(tgroup, c)) && ro != rc) split_gate |= bit<M>(x);
            else gate |= bit<M>(x);
            break;
        }
    }

    // 5. Narrow points.
    narrow = ~EDGE & (occ[2] | occ[3] | occ[5]) & ((att & atari) | empty) & open & geo.region_mask;
    // Narrow points must stay quiet: next to a defender stone in atari or an attacker stone that
    // is not in atari, the empty ones are dropped.
    for (int x : points(narrow & empty))
        if (geo.adj(x) & ((def & atari) | (att & ~atari))) narrow &= ~bit<M>(x);

    // 6. Edge gates.
    for (int x :
         points(EDGE & (occ[1] | occ[2]) & rich & cut & ~CORNER & ~(gate | split_gate | gate_risk | v.cnn_cand[0]))) {
        M cand = 0;
        each_string(geo.adj(x) & att, [&](const b_gamt<M>& s) {
            if (s.nlib <= 2 && !(s.string & ~EDGE)) cand |= s.string;
        });
        cand &= geo.adj(x);
        if (!cand) continue;
        const int r = low(cand);
        // x is an edge gate when its one attacker neighbour belongs to a string lying wholly on
        // the edge with at most two liberties, and one of these liberties is already a gate. The
        // gate then also hems in that string.
        if ((geo.adj(x) & att) == bit<M>(r) && (pos.libs(r) & (gate | split_gate))) edge_gate |= bit<M>(x);
    }
}

// ---- Enclosure, breaches and the eye-space list ----

template <class M>
void eyework<M>::enclosure() {
    const M GATES = split_gate | gate;
    const M FEW = edge_gate | GATES;
    const b_gamt<M>* frame =
        has(att, T::kind4_index) ? pos.rec(T::kind4_index) : nullptr;  // the attacker's marked string
    const M fstones = frame ? frame->string | frame->adjacent : M{0};
    const M flibs = frame ? frame->libs : M{0};

    // The flood starts at the attacker's marked string and spreads over everything except live
    // walls and gates, with sealed strings left passable. What it cannot reach, less its border,
    // is the defender's first claim in inner. Gates on the border of the flood become the seeds of
    // the walk.
    const M area = geo.region_mask & ~((live & ~sealed_str) | GATES | edge_gate);
    const flood_t<M> from_frame = getpab(geo, area, fstones & area);
    const M outer = from_frame.set, outer_adj = from_frame.adj;
    inner = geo.region_mask & ~(outer | live | outer_adj);
    const M seeds = (outer_adj & FEW) | (GATES & flibs & ~outer);
    if (seeds) {
        pending = seeds;
        breach_walk();
    }
    inner &= ~breach;

    // 3. Capturable strings inside.
    M added_libs = 0;
    for (M m = ~inner & open & (capt | caught); m;) {
        const int q = high(m);
        const b_gamt<M>* sp = pos.rec(q);
        if (!sp) {
            m &= ~bit<M>(q);
            continue;
        }
        const b_gamt<M>& s = *sp;
        m &= ~(s.string | bit<M>(q));
        bool keep_out = false;
        // Capturing a string of one or two stones in atari does not always give eye space.
        // keep_out holds those whose last liberty lets the attacker retake or connect, and they
        // stay outside inner.
        if (s.nlib == 1 && s.nstone <= 2 && s.libs) {
            const int l = low(s.libs);
            const M nl = geo.adj(l);
            if (s.nstone == 2) {
                keep_out = !(nl & ~att) && !(nl & att & ~s.string & atari);
            } else if (!(s.adjacent & def & atari)) {
                keep_out = (s.libs & att_entry(v.enc_links)) || (nl & def & atari);
            } else {
                // The stone threatens the defender string at dv, whose last liberty is w. It stays
                // out when w leads to an empty point or to another defender string in lib2,
                // because the defender has a way to extend there.
                const int dv = low(s.adjacent & def & atari);
                const M wl = pos.libs(dv);
                if (wl) {
                    const int w = low(wl);
                    keep_out = (geo.adj(w) & (empty | (def & lib2 & ~pos.str(dv)))) != 0;
                }
            }
        }
        if (keep_out) continue;
        // A last liberty common to two of the added strings is collected here and joins the eye
        // area afterwards. If strings A and B both have just liberty q, the second of them finds q
        // in added_libs and q enters dbl.
        dbl |= s.libs & added_libs;
        added_libs |= s.libs;
        inner |= s.string;
    }
    inner |= dbl & ~(cr.eyes_def | breach);

    // 4. Sure eyes between the target group and other strings join them.
    for (int x : points(sure_eye & occ[5])) {
        // A sure eye of class 5 lies between two opposite neighbours. If one side is in the
        // extended group, the strings on the other side are joined to it through this point.
        if (!(geo.adj(x) & tg_ext)) continue;
        each_string(geo.adj(x) & def, [&](const b_gamt<M>& s) { join_tg(s); });
    }

    // 5. Live strings surrounded by the enclosure.
    const M P23 = occ[3] | occ[5];
    for (int k = nd - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (!sp) continue;
        const b_gamt<M>& s = *sp;
        if (s.nstone == 1) {
            const M be = s.libs & P23 & breach;
            if (cnt(be) >= 2) breach_extra |= be;
        }
        // A live string with the enclosure all round it is part of the inside and not of its wall.
        // It leaves live and the extended group, and its liberties stop being cuts, so the rules
        // for eye spaces no longer use it as a border stone.
        if ((s.adjacent & inner) && !(s.adjacent & ~(inner | breach)) && (s.libs & cuts) && (s.string & live) &&
            !(s.string & eyes.ladder_clear[p])) {
            cuts &= ~s.libs;
            live &= ~s.string;
            tg_ext &= ~s.string;
        }
    }

    // 6. The eye area.
    inner &= ~(occ[4] & outside);
    M eye_area = inner;
    for (int x : points(occ[3] & sure_eye & cr.eyes_def & ~inner))
        if (geo.adj(x) & inner) eye_area |= bit<M>(x);
    // Both start as the full eye area: list_spaces() takes rejected spaces out of listed, while it
    // reads inner to find the spaces.
    listed = eye_area;
    inner = eye_area;
    list_spaces();
}

// Walks inwards from the gates in pending. For each front point it decides whether the defender
// can hold there, which makes it a breach and a border of the space, or whether the ground behind
// it is lost and leaves inner. Gates and empty points on the border of lost ground form the next
// front, and visited keeps a point from being handled twice.
template <class M>
void eyework<M>::breach_walk() {
    const M GATES = split_gate | gate;
    const M FEW = edge_gate | GATES;
    const M EC1 = geo.edge_pts & ~geo.corner_pts;
    M front = pending;
    for (int round = 0; round <= W && front; ++round) {
        inner &= ~front;
        visited |= front;
        pending = front;
        for (M fm = front; fm && inner;) {
            const int x = high(fm);
            fm &= ~bit<M>(x);
            const M bx = bit<M>(x);
            if (sure_eye & bx) {
                breach |= bx;
                continue;
            }
            const M nx = geo.adj(x);
            const M ye = nx & empty & ~inner;
            // ybit is the empty point on the attacker's side of x, used only when there is exactly
            // one and x does not touch the marked string's index. Otherwise it is zero and the
            // rules that depend on it do not apply.
            const M ybit = (one(ye) && !has(nx, T::kind4_index)) ? ye : M{0};
            if (!(nx & inner)) continue;
            const int z = low(nx & inner);
            const M bz = bit<M>(z);
            // Wm holds breaches already found at the same inner point z. With two openings on one
            // point the defender cannot close both, so the breaches around z are withdrawn and the
            // whole part of inner containing z is given up.
            const M Wm = breach & geo.adj(z) & ~(cr.cnn_cand | sure_eye | bx);
            if (Wm) {
                const int w = low(Wm);
                bool spare = false;
                // The exception: the single other breach is diagonal to x and the defender string
                // between them has more than one stone. Then both openings may remain.
                if (one(Wm) && (geo.diag(x) & bit<M>(w))) {
                    const M both = geo.adj(w) & nx & def;
                    spare = both && pos.nstone(low(both)) > 1;
                }
                if (!spare) {
                    breach &= ~geo.adj(z);
                    inner &= ~getpab(geo, inner, bz).set;
                }
            }
            const bool ze = (empty & bz) != 0;
            // Picks where the line is held. With z of class 0 or 1 the defender holds at x; with
            // class 2 the wall at z is already half closed, so the breach moves one step in and z
            // is marked as sealed.
            auto rule_x = [&]() {
                if ((occ[0] | occ[1]) & bz) breach |= bx;
                else if (occ[2] & bz) breach |= bz, sealed_pts |= bz;
            };
            auto rule_j = [&](M mm) {
                if (mm && (att & bz) && pos.nlib(z) == 2 && !(pos.libs(z) & edge_gate))
                    breach |= bx, breach_extra |= bx;
            };
            bool tail = true;
            // The holding rules apply only if x leads to the single inner point z and touches no
            // defender string in lib2. Otherwise x goes on undecided to the part after the rules,
            // which gives up the ground behind it. The first matching rule ends the chain, so
            // their order matters.
            if ((nx & inner) == bz && !(nx & def & lib2)) {
                const M y_edge_rich = ybit & geo.edge_pts & rich & ~(geo.corner_pts | occ[3]);
                const bool z_base = (EC1 & bx) && (rich & EC1 & bz) && !(geo.adj(z) & att & ~lib2);
                auto y_ok = [&]() {
                    if (!ybit) return false;
                    const int y = low(ybit);
                    return (empty & ybit) || ((att & ybit) && pos.nlib(y) == 2);
                };
                auto tg_strong_nbr = [&]() {
                    bool f = false;
                    each_string(nx & tg_ext & def, [&](const b_gamt<M>& s) {
                        if (s.nlib > 2) f = true;
                    });
                    return f;
                };
                if ((gate & bx) && (ybit & gate_risk)) {
                    if (!T::is64 || !(geo.diag(x) & sure_eye)) breach |= bx, sure_eye |= bx;
                } else if (ybit & far_edge()) {
                    breach |= bx, sure_eye |= bx;
                } else if (!(geo.adj(z) & inner)) {
                    // z is a dead end with no inner point beyond it. It is simply removed, and
                    // nothing further has to be traced from x.
                    inner &= ~bz;
                    tail = false;
                } else if (gate & bz) {
                    breach |= bz, sure_eye |= bz, sealed_pts |= bz;
                } else if ((ybit & att & atari) && ze) {
                    rule_x();
                } else if ((EC1 & bx) && ze && (EC1 & bz) && !(geo.diag(z) & ~live) && !(geo.adj(z) & ~empty)) {
                    breach |= bx;
                } else if (z_base && !((gate_risk & bz) && (geo.diag(x) & geo.adj(z) & att & atari))) {
                    // The empty body is a result of its own: no rule holds x here, so it remains
                    // undecided and the following part treats the ground behind it as entered.
                    if ((occ[3] | att | GATES) & bz) {
                    } else if (!(geo.adj(z) & narrow & ~pending)) {
                        if (tg_strong_nbr() && y_ok()) rule_x();
                    } else if (y_ok() || tg_strong_nbr()) {
                        rule_x();
                    }
                } else if (z_base) {
                    rule_x();
                } else if (!(cr.cnn_cand & bx) && y_edge_rich) {
                    if (ze && (geo.adj(z) & empty & ~bx)) breach |= bx, breach_extra |= bx;
                    else rule_j(bx & GATES);
                } else if ((cr.cnn_cand & bx) && !ze && pos.nstone(z) == 1) {
                    if (GATES & bx) rule_j(ybit & geo.edge_pts & rich & ~(geo.corner_pts | occ[3]));
                } else if (cr.cnn_cand & bx) {
                    if ((occ[0] | occ[1]) & bz) breach |= bx;
                    else if (att & bz) breach |= bx, breach_extra |= bx;
                    else if (occ[2] & bz) breach |= bz, sealed_pts |= bz;
                }
            }
            if (!tail) continue;
            // Neither x nor z became a breach, so the attacker gets in. S is the inner ground next
            // to x or, failing that, next to z, and the flood from it finds all that is lost up to
            // the next gates.
            if (!(breach & (bx | bz))) {
                pending |= nx & FEW;
                const M I2 = inner & ~FEW;
                M S = nx & I2;
                if (!S) S = geo.adj(z) & I2;
                if (!S) {
                    inner &= ~(bx | nx | geo.adj(z));
                } else {
                    const flood_t<M> f2 = getpab(geo, I2, S);
                    const M F2 = f2.set, A2 = f2.adj;
                    const M U = A2 & empty & ~bx;
                    if (U & breach) {
                        // Breaches that bordered the lost ground protect nothing any more and are
                        // withdrawn.
                        breach &= ~U;
                    } else if (cnt(F2) < 4 && U && !(F2 & def) && one(U)) {
                        const int u = low(U);
                        const int bp = board_point(u);
                        const bool corner_edge = bp >= 0 && bp < e.bpoints && e.pid[bp] == 1;
                        // A small loss can be limited. If the lost part has fewer than four
                        // points, no defender stone and a single empty exit u with more inner
                        // ground beyond it, the line is held at u. A lost part of two points thus
                        // costs those two, and the rest of the eye space survives.
                        if (!corner_edge && (geo.adj(u) & inner & ~F2)) {
                            breach |= U;
                            if ((GATES & U) && (GATES & bx)) sealed_pts |= U;
                            inner &= ~U;
                            visited |= U;
                        }
                    }
                    inner &= ~(F2 | A2);
                    pending |= A2 & empty;
                }
            } else if (breach & bz) {
                visited |= bz;
                inner &= ~bz;
            }
        }
        if (!inner) break;
        // pending still contains the points just handled. Removing visited leaves those newly
        // reached, so the front cannot repeat and the walk ends when no new point appears.
        front = pending & ~visited;
    }
}

// Splits inner into connected spaces, starting from the lowest remaining point, and records those
// that pass the filters in eyes.eye_spaces. The others go from listed to skipped. It also prepares
// small, half and shared_border, which the eye point and cost rules use.
template <class M>
void eyework<M>::list_spaces() {
    const M EDGE = geo.edge_pts;
    M eye_area = inner;
    nspaces = 0;
    for (int guard = 0; eye_area && guard <= W; ++guard) {
        const int x = low(eye_area);
        const flood_t<M> space = getpab(geo, eye_area, bit<M>(x));
        const M F = space.set, B = space.adj, R = space.ring2;
        const int c = cnt(F);
        bool skip;
        if constexpr (T::is64) skip = (B & v.enc_wall[1]) || !(B & tg_ext);
        else skip = !(B & ~e.node.cand_eval[CUR].alive_def);
        // A space touching eye_skip or lying wholly on outside points is refused whatever its
        // border looks like.
        if ((F & eyes.eye_skip) || !(F & ~outside)) skip = true;
        if (!skip && c == 1 && !(F & caught)) {
            // A single point is refused when one of its border points is a breach that is neither
            // sealed nor sure: the attacker could come in there and nothing would be left of the
            // space.
            if (B & breach & ~(sealed_pts | sure_eye)) skip = true;
            else
                skip =
                    !(!(R & att_entry(v.enc_wall) & ~atari) || !(R & att_entry(v.marked_libs) & ~(cr.cnn_cand | def)));
        }
        if (!skip) {
            const M X = R & outside & cuts & ~cr.cnn_cand;
            if (X && !(F & ((att & atari) | rich) & geo.diag(low(X)))) skip = true;
        }
        if (!skip && c == 1 && (B & def & atari)) skip = true;
        if (!skip && nspaces < W) {
            eyespace_t<M>& s = eyes.eye_spaces[nspaces++];
            s.size = c;
            s.points = F;
            s.border = B;
            // Corners are the second ring without the direct border. For a single point they are
            // the diagonal points that decide whether it is a real eye.
            s.corners = R & ~B;
            if (!(F & att & cr.touch & ~v.ladder_strings)) {
                auto small_test = [&]() {
                    bool big = false;
                    each_string(F & att, [&](const b_gamt<M>& t) {
                        if (t.nlib > 2) big = true;
                    });
                    if (!big && !(B & ~(EDGE | sure_eye | tg_ext)))
                        if (c < 6 || !(F & def & (atari | lost))) small |= F;
                };
                if (c < 8 && (R & listed)) {
                    if (!(B & ~(tg_ext | sure_eye))) {
                        small |= F;
                        // half marks spaces that are nearly full of attacker stones, with at most
                        // two other points. A space of 5 needs at least 3 stones. The corner test
                        // in costs() accepts these points as if they were the defender's.
                        if (!(B & ~tg_ext) && (F & att) && !(R & ~(cr.cnn_cand | tg_ext)) && !(F & def) &&
                            cnt(F & att) >= c - 2)
                            half |= F;
                    } else {
                        small_test();
                    }
                } else if (c >= 8 && (R & listed)) {
                    small_test();
                }
            }
            // The test comes before border_seen grows, so a point enters shared_border only when
            // an earlier listed space already had it on its border.
            shared_border |= B & border_seen;
            border_seen |= B;
        } else {
            listed &= ~F;
            skipped |= F;
        }
        // The whole component is removed whether it was listed or not, so the next pass starts in
        // a different space.
        eye_area &= ~F;
    }
}

// ---- Eye points, costs, the two best eyes ----

template <class M>
void eyework<M>::eye_points_stage() {
    // Everything the defender might still use, open ground and listed spaces together;
    // final_search() looks for further spaces inside it.
    reachable = open | listed;
    // Points that count as the defender's own when diagonals are judged: his eye points, live
    // stones and connection points.
    excl = cr.eyes_def | live | cr.cnn_cand;
    ko_capt = (move & v.kos_att) ? captured : M{0};

    // 1. Shared borders.
    shared_border &= breach;
    for (int x : points(shared_border))
        if (has(cr.eyes_def, x) || !(geo.adj(x) & ~(listed | def))) shared_border &= ~bit<M>(x);

    // 2.-3. Small spaces, double ataris.
    small &= ~excl;
    if (trial) small &= ~((geo.adj(p) & v.ladder_strings & att) & ~caught);
    eye_pts = cr.eye_areas2;
    M seen = 0;
    for (int k = na - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(alist[k]);
        if (!sp || sp->nlib != 1) continue;
        // L joins the string's last liberty with the defender strings in atari beside it. A point
        // found in the L of two strings is a double atari. Two strings with the same last liberty
        // q both put q in L, so the second one moves it from seen to double_atari.
        const M L = sp->libs | strings_of(sp->adjacent & def & atari);
        double_atari |= L & seen;
        seen |= L;
    }
    small |= ko_capt;
    for (int k = na - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(alist[k]);
        if (!sp) continue;
        if (sp->adjacent & double_atari) double_str |= sp->string;
        if ((sp->adjacent & e.node.cand_eval[CUR].enc_pockets2) && !(sp->string & lost)) small &= ~sp->string;
    }

    // 4. Liberties the attacker can fill.
    for (int k = nd - 1; k >= 0; --k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (!sp) continue;
        const b_gamt<M>& s = *sp;
        if (s.nlib != 2 || s.nstone <= 1 || !(s.libs & occ[4] & (cr.eyes_def | cr.cnn_cand)) ||
            (s.adjacent & att & atari) || !(s.libs & ~occ[4]))
            continue;
        // The string has a class 4 liberty and one other, q. If the attacker strings at q have two
        // more liberties between them, the attacker can play q, and the class 4 point would have
        // to be filled to connect; it cannot serve as an eye.
        const int q = low(s.libs & ~occ[4]);
        M U = 0;
        each_string(geo.adj(q) & att, [&](const b_gamt<M>& a) { U |= a.libs; });
        if (cnt(U & ~bit<M>(q)) >= 2) fill |= s.libs & occ[4];
    }

    // 5. Safe points, lone ataris.
    safe_pts = (cr.eyes_def & occ[4]) | ko_capt | cr.cnn_cand;
    for (int x : points(occ[4])) {
        const M a = geo.adj(x) & cr.atari;
        if (one(a) && pos.nstone(low(a)) > 2) solo |= bit<M>(x);
    }

    // 6. Eye points.
    const M OP = (occ[2] | occ[5] | occ[3] | occ[4]) & att_entry(v.open_area) & ~(eye_pts | breach | fill);
    eye_point_loop(OP);
    // need contains eye_pts from here on, so the cost rules can test need alone for points that
    // are eyes or may become one.
    need |= eye_pts;
}

// Judges the candidate points by their diagonals. kill holds diagonals the defender has or can
// get, take those that are empty or in atari, and att_other attacker stones he cannot remove. A
// point goes to eye_pts, to need or to neither. The spaces must be listed already, because points
// of x's own space count as secured.
template <class M>
void eyework<M>::eye_point_loop(M OP) {
    if (!OP) return;
    const M EDGE = geo.edge_pts;
    const M kill = capt | capt_adj | small | caught | excl;
    const M take = (att & atari & ~double_str) | empty;
    const M take_free = take & ~kill;
    const M att_other = att & ~(take | kill);
    for (M m = OP; m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        const M bx = bit<M>(x);
        const M R = geo.diag(x);
        const M nx = geo.adj(x);
        // Classes 2 and 5 still have open sides. Such a point is considered only with an empty
        // neighbour off the listed area and none on outside ground.
        if (((occ[2] | occ[5]) & bx) && (!(nx & empty & ~listed) || (nx & outside))) continue;
        if (R & def & lost & ~capt_adj) continue;
        M ex = excl, spc = 0;
        for (int i = 0; i < nspaces; ++i)
            if (eyes.eye_spaces[i].points & bx) {
                spc = eyes.eye_spaces[i].points | (eyes.eye_spaces[i].border & sure_eye);
                ex = spc | excl;
                break;
            }
        // Away from the edge, with a neighbour off the listed area and two unsecured empty
        // diagonals, x is in more doubt. It must have exactly one such neighbour, and that
        // neighbour must not help the attacker to a diagonal.
        if (!(EDGE & bx) && (nx & ~(listed | def)) && cnt(R & empty & ~excl) >= 2) {
            const M vset = nx & ~(listed | def);
            if (!one(vset)) continue;
            const int vp = low(vset);
            if (empty & vset) {
                if (geo.adj(vp) & ~ex & take_free & R) continue;
            } else {
                const M vs = pos.str(vp);
                if ((vs & ~(capt | caught)) && ((vs | pos.libs(vp)) & R)) continue;
            }
        }
        if (!(R & ~ex)) {
            eye_pts |= bx;
            continue;
        }
        // An edge point cannot spare a diagonal. If the defender has or can get them all it goes
        // to need, and the next test drops the remaining edge points. The rules further down
        // therefore deal with inner points only.
        if (!(R & ~kill) && (EDGE & bx)) {
            need |= bx;
            continue;
        }
        if (!(R & kill) || (EDGE & bx)) continue;
        M u = R & att_other;
        if (!u && (R & excl)) {
            const M w5 = R & shared2 & ~safe_pts;
            if (w5) {
                const int w = low(w5);
                const M tb = nx & geo.adj(w) & def & lib2;
                if ((R & ~(ex | bit<M>(w))) && tb) {
                    if (has(cuts, w)) continue;
                    const M L = pos.libs(low(tb));
                    if (!(!(R & ~(ex | bit<M>(w) | L)) && !(R & L & ~rich))) continue;
                }
            }
            const M RE = R & empty;
            const M ra = R & att & take_free & ~caught;
            if (ra && RE && (pos.libs(low(ra)) & R)) continue;
            if ((occ[3] | occ[4]) & bx) {
                const M u2 = shlib & R & ~(rich | spc | (cr.cnn_cand & listed));
                if (u2 && (RE & ~(kill | spc)) && (!one(u2) || (RE & ~(kill | spc | u2)))) continue;
            }
            // k counts the diagonals still to be fought over. Classes 2 and 5 use 3 in the second
            // test, so they pass only with k below 2. For classes 3 and 4, k = 2 still gives an
            // eye if both are empty, as the defender gets one when the attacker takes the other;
            // an attacker stone among them makes it need. With k = 3 the point is neither.
            const int k = cnt(take_free & R & ~spc);
            const int j = ((occ[2] | occ[5]) & bx) ? 3 : k;
            if (k < 2 || j < 2) {
                if (!(R & ~(ex | take_free))) eye_pts |= bx;
                else if (k != 0 && (R & take_free & att)) need |= bx;
                else eye_pts |= bx;
            } else if (j == 2) {
                if (!(R & take_free & att)) eye_pts |= bx;
                else need |= bx;
            }
        } else if (u) {
            // An inner point can do without one diagonal. Exactly one unsecured attacker stone is
            // therefore allowed, and the remaining diagonals must all be secured for an eye, or
            // obtainable for need.
            u &= ~ex;
            if (!one(u)) continue;
            if (T::is64 && (R & att & ~att_other)) continue;
            ex |= att_other;
            if (!(R & ~ex) || (!(nx & def & atari) && !(R & ~(ex | solo)))) {
                eye_pts |= bx;
            } else if (!(R & ~(ex | kill))) {
                const M d2 = R & def & lib2;
                if (!(R & att & ~atari & ~att_other) || !d2) {
                    need |= bx;
                } else if (one(d2)) {
                    const M L = pos.libs(low(d2));
                    if (!(L & bx) || (L & ~bx & cr.cnn_cand)) need |= bx;
                }
            }
        }
    }
}

// Preliminary cost of listed space i (1 to 14 cheap, kNoEye no eye); `good`
// gets the count of the counting test.
template <class M>
int eyework<M>::prelim_cost(int i, int& good) {
    const eyespace_t<M>& sp = eyes.eye_spaces[i];
    const int c = sp.size;
    const M F = sp.points, B = sp.border, K = sp.corners;
    const M FL = F & caught;
    const M EDGE = geo.edge_pts;
    // Despite its name, good rises with each doubtful point of the space, and costs() charges 8
    // for each. It remains 0 when an earlier rule decides before the counting test.
    const M P34 = occ[3] | occ[4];
    const M solov = solo | safe_pts;
    good = 0;
    int c0 = -1;

    auto testQ = [&]() -> int {
        // The rules are tried in turn and the first match returns. Refusals for stones that spoil
        // the space come first, then cheap answers for borders without a gap, then the single
        // point, and the counting test for what remains.
        if ((B & tg_ext) && (B & live & ~tg_ext) && (K & att & cr.touch & ~caught)) return kNoEye;
        if ((F & att & ~atari & eyes.eye_skip) || (F & def & atari) || (F & occ[0])) return kNoEye;
        if (!(B & ~(sure_eye | tgroup))) return 2;
        if (T::is64 && c > 6) return kNoEye;
        if (B & ~(live | breach)) return kNoEye;
        const M U = B & (live | sure_eye);
        if (!(F & cr.touch) && B == U) return 3;
        const M FE = F & eye_pts;
        if (!((F != FE || B != U) && ((B & ~live) || (K & ~(solov | live))))) return 3;
        const M V = B & breach_extra;
        if (c == 1) {
            // A single point without an extra breach is an eye if it is an eye point of class 3 or
            // 4, and a dearer one at 14 if it is only needed. One that is neither goes into
            // good_pts and is refused.
            if (!V && (!(B & def & atari) || !(B & def & lib2 & ~atari))) {
                if (FE & P34) return 3;
                if (!(need & P34 & F)) {
                    good_pts |= F;
                    return kNoEye;
                }
                return 14;
            }
            return kNoEye;
        }
        // Two extra breaches on one border leave the defender a second opening after he has closed
        // the first.
        if (cnt(V) >= 2) return kNoEye;
        if (F == FE && !V) return 4;
        if ((B & def & ~tg_ext) && V && !(F & gate)) return kNoEye;
        // Counting test.
        M GP = 0;
        // The test visits the doubtful points: listed points that are not eye points, and class 3
        // border points on outside ground. GP collects what each of them spoils. If some point of
        // F is left over, the space can still hold an eye.
        for (M m = (occ[3] & outside & B) | (F & ~eye_pts & (P34 | outside)); m;) {
            const int q = high(m);
            m &= ~bit<M>(q);
            const M bq = bit<M>(q);
            if ((cr.eyes_def & bq) && (geo.adj(q) & att)) continue;
            if (outside & bq) {
                ++good;
                GP |= geo.adj(q) & F;
                const M A = geo.adj(q) & F & att;
                if (A) {
                    const int r = low(A);
                    const b_gamt<M>* cs = has(e.stack.gamt_cur->stones[0], r) ? node_string(e, r) : nullptr;
                    GP |= (geo.adj(r) & F) | (cs ? cs->libs : M{0});
                }
            }
            if (!(K & geo.diag(q) & ~(solov | def))) continue;
            if (att & bq) {
                ++good;
                GP |= bq;
                const b_gamt<M>* r = pos.rec(q);
                if (r && r->nstone < 3) GP |= r->string | r->libs;
                if (r && r->nstone == 1) GP |= nbrs_of(r->libs) & empty;
            } else if (cr.eyes_def & bq) {
                GP |= bq;
            } else if ((live_lib2 & bq) && (geo.adj(q) & live_lib2 & F)) {
                ++good;
                GP |= bq | (geo.adj(q) & F & empty);
            } else {
                const M Z = K & rich & geo.diag(q);
                if (Z) {
                    if (!(Z & (cr.cnn_cand | listed))) GP |= bq;
                } else {
                    const M Mq = geo.adj(q) & F;
                    const M ME = Mq & empty;
                    ++good;
                    if (!ME) {
                        if ((Mq & att) && (geo.diag(q) & att & ~(v.ladder_strings | F))) {
                            const int r = low(Mq & att);
                            if (pos.nstone(r) == 1) GP |= pos.str(r) | pos.libs(r);
                        } else {
                            GP |= bq;
                        }
                    } else {
                        GP |= bq | ME;
                        if (!(geo.diag(q) & ~F & (cr.cnn_cand | def))) {
                            const int e0 = low(ME);
                            if (geo.adj(e0) & empty & B & ~bq & ~sure_eye) {
                                GP |= geo.adj(e0);
                                need &= ~bq;
                            }
                        }
                    }
                }
            }
        }
        good_pts |= GP;
        const M Fo = F & ~good_pts;
        if (Fo) {
            if (good == 0) return 4;
            // The price grows with the doubtful points, for instance 4 * 2 + 2 = 10 for two of
            // them. The leftover points must not include a spare liberty, which the defender may
            // have to fill.
            if (!(Fo & spare_libs)) return 4 * good + 2;
            if (GP & bit<M>(low(Fo))) good_pts |= F;
            return kNoEye;
        }
        return kNoEye;
    };
    auto testM = [&]() -> int {
        if (!(F & cr.eye_areas)) {
            // Off eye_areas the space may contain at most two defender stones in atari. In both
            // cases a border point shared with another space rules it out, since one opening would
            // serve for both.
            if (cnt(F & def & atari) <= 2 && !(B & shared_border)) return testQ();
            return kNoEye;
        }
        return (B & shared_border) ? kNoEye : testQ();
    };

    // An eye_areas2 space is accepted without further tests, and one above kMaxSpace is refused
    // without them. Between these, a space touching a cut point is refused before the detailed
    // rules run.
    if (F & cr.eye_areas2) c0 = 1;
    else if (c > kMaxSpace) c0 = kNoEye;
    else if (c > 3 && trial && (F & att & v.ladder_strings & v.touch_nolib[1]) && !(geo.adj(p) & caught & F))
        c0 = kNoEye;
    else if (c > 3 && !(F & ~(cr.atari | empty))) c0 = (cnt(F & empty) <= 1 || (F & cuts)) ? kNoEye : testM();
    else c0 = (F & cuts) ? kNoEye : testM();

    // Small spaces around captures.
    if (c0 == kNoEye && c < 4) {
        // Only spaces of up to three points that failed above get a second chance, on account of
        // the stones captured in them. S holds those stones, less the points already found
        // spoiled.
        const M S = F & (capt | captured | caught) & ~good_pts;
        if ((S & ~EDGE) && (B & live)) {
            c0 = 5;
            if (!(F & dbl) && (!FL || !(caught & ~S))) {
                if (c == 1) {
                    c0 = (F & eye_pts) ? 6 : kNoEye;
                } else {
                    const int k = cnt(S);
                    // More than half of the space must be stones to capture. With c = 3 and k = 2,
                    // 3 < 4 and the rules below go on; with k = 1, 3 < 2 fails and the space stays
                    // without an eye.
                    if (c < 2 * k) {
                        if (k >= c && (need & F & (captured | caught))) c0 = 6;
                        else if ((T::is64 || k < 3) && (S & ~need))
                            c0 = (!(K & caught) || !(FL & need) || (move_str & atari)) ? kNoEye : 6;
                        else c0 = 6;
                    } else {
                        c0 = kNoEye;
                    }
                }
            }
        }
    }
    return c0;
}

// Prices the listed spaces and keeps the two cheapest in cr.me_best. A space can bring further
// strings into tg_ext, and the spaces after it are then judged against the larger group, so the
// order of the list counts. prelim_cost() also leaves marks in good_pts and need that later spaces
// see.
template <class M>
void eyework<M>::costs() {
    const M EDGE = geo.edge_pts;
    const M P23 = occ[3] | occ[5];
    for (int i = 0; i < nspaces; ++i) {
        int good = 0;
        const int c0 = prelim_cost(i, good);
        const eyespace_t<M>& sp = eyes.eye_spaces[i];
        const int c = sp.size;
        const M F = sp.points, B = sp.border, K = sp.corners;

        // 2. Strings wholly inside the space's border join the target group.
        if ((B & tg_ext) && (B & def & ~tg_ext)) {
            // The strings join together or not at all: a single one with a neighbour outside F
            // keeps the others out too. Strings that touch nothing but this space share its fate
            // with the group.
            bool inside = true;
            M join = 0, jadj = 0;
            each_string(B & def & ~tg_ext, [&](const b_gamt<M>& s) {
                if (s.adjacent & ~F) inside = false;
                join |= s.string;
                jadj |= s.adjacent;
            });
            if (inside) tg_ext |= join, tg_ext_adj |= jadj;
        }

        // 3. Base: the band of the space by the strings around it.
        int base;
        // own means that no defender string outside the extended group borders the space. An eye
        // then starts from 0, a joined one from 256 and one apart from 512. Without an eye 1024 is
        // added, so a joined space without an eye starts from 1280.
        const bool own = !(B & def & ~tg_ext);
        if (c0 < kNoEye) {
            if (!(F & cr.touch) && !(F & empty & (~live_adj | cut)) && !(F & def) && !(B & tgroup) && !(B & ~live))
                other_eyes |= F;
            if (own) {
                ++eyes_found;
                eye_points |= F;
                base = 0;
            } else {
                base = (B & tg_ext) ? kCostJoined : kCostApart;
            }
        } else {
            base = kCostNoEye + (own ? 0 : (B & tg_ext) ? kCostJoined : kCostApart);
        }

        // 4. Cost: the band plus what the space's shape and strings add.
        int cost;
        if (F & cr.eye_areas2) {
            cost = base + 2 - (((F | B) & shlib) ? 0 : 1);
        } else {
            int t;
            // The corners set the starting amount. If they are all connection points, live stones
            // or part of half the space pays 2, a single point that is no eye point pays 50, and
            // the usual case pays 10.
            if (!(K & ~(cr.cnn_cand | half | live))) t = 2;
            else if (c == 1 && (F & ~(cr.eye_areas2 | eye_pts))) t = 50;
            else if ((K & eyes.eye_aux) && (F & att & v.touch_nolib[1] & ~caught)) t = 20;
            else t = 10;
            int val = base + t;
            if (F & def & lost) val += 20;
            if (F & empty & occ[0]) val += 20;
            val += 8 * good;
            val += cnt(cr.touch & F & ~(occ[5] | captured));
            const M WS = (B & def & lost) ? M{0} : cr.eyes_def;
            const M BE = B & empty;
            if (BE & ~(WS | P23)) val += 4;
            // A border whose empty points are all breaches pays 10 for each extra breach among
            // them; any other empty border point costs a flat 4.
            if (!(BE & ~breach)) val += 10 * cnt(BE & breach_extra);
            else val += 4;
            const M FLad = F & att & v.ladder_strings;
            if (trial && (BE & ~WS) && FLad && !(FLad & geo.adj(p))) val += 10;
            else if (F & att & atari) val += 1;
            else if (F & att) val += 2;
            if (BE & ~(WS | EDGE)) val += 2;
            if (F & (v.kos_att | v.kos_def) & ~def) val += 1;
            for (int q : points(shlib & F & ~cr.cnn_cand))
                if (geo.diag(q) & att & K) val += 1;
            if (!(B & tgroup)) val += 1;
            const M AT = att & cr.touch & F;
            // Attacker stones of cr.touch inside the space cost more the more liberties they have:
            // 1 if they are all in lib2, 9 if some are not but all are in lib3, and 29 beyond
            // that.
            if (AT & ~atari) val += !(AT & ~lib2) ? 1 : !(AT & ~cr.lib3) ? 9 : 29;
            if (T::is64 && cnt(F & v.ladder_strings2) >= 3) val += 20;
            cost = val;
        }

        // 5. Slots: ties keep the earlier space.
        if (cr.me_best[0].cost == 0 || cost < cr.me_best[0].cost) {
            // The old best moves to slot 1 before slot 0 is overwritten; the other order would
            // lose it.
            cr.me_best[1].cost = cr.me_best[0].cost;
            cr.me_best[1].size = cr.me_best[0].size;
            cr.me_best[1].points = cr.me_best[0].points;
            cr.me_best[1].border = cr.me_best[0].border;
            cr.me_best[1].corners = cr.me_best[0].corners;
            cr.me_best[0].cost = cost;
            cr.me_best[0].size = c;
            cr.me_best[0].points = F;
            cr.me_best[0].border = B;
            cr.me_best[0].corners = K;
        } else if (cr.me_best[1].cost == 0 || cost < cr.me_best[1].cost) {
            cr.me_best[1].cost = cost;
            cr.me_best[1].size = c;
            cr.me_best[1].points = F;
            cr.me_best[1].border = B;
            cr.me_best[1].corners = K;
        }
    }
}

// 8. Single-point eyes next to a trial move that closes a gate.
template <class M>
void eyework<M>::single_eyes() {
    // costs() has filled as many slots as there are spaces when fewer than two were listed, so the
    // next free slot has the same index as the next free entry of eye_spaces.
    if (!trial || nspaces >= 2) return;
    const M GATES = split_gate | gate;
    for (M m = occ[3] & need & ~(listed | def) & geo.diag(p); m && nspaces < 2;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        // The candidate and the move must share a neighbour that is a gate; the point is then
        // closed off by the move itself.
        if (!(geo.adj(q) & geo.adj(p) & GATES)) continue;
        const M bq = bit<M>(q);
        listed |= bq;
        const int s = nspaces;
        // Off the extended group the point counts as no eye.
        cr.me_best[s].cost = kCostSingle + ((geo.adj(q) & tg_ext) ? kCostJoined : kCostNoEye);
        cr.me_best[s].size = 1;
        cr.me_best[s].points = bq;
        cr.me_best[s].border = geo.adj(q);
        cr.me_best[s].corners = geo.diag(q);
        eyes.eye_spaces[s] = eyespace_t<M>{1, bq, geo.adj(q), geo.diag(q)};
        ++nspaces;
    }
}

// 10. Final search for spaces when fewer than two were listed.
template <class M>
void eyework<M>::final_search() {
    // Two listed spaces are enough, so the search is skipped and the final area equals the listed
    // one.
    if (nspaces >= 2) {
        eyes_final = eyes_listed = 2;
        final_area = listed;
        return;
    }
    const M EDGE = geo.edge_pts;
    M reach = v.tmask_open & ~(caught | def | breach | reachable);
    // reach starts from open ground the defender cannot use and grows by one step, to the strings
    // and neighbours of those points. The loop runs over the starting set, so points added on the
    // way are not followed further.
    for (M m = reach; m;) {
        const int q = high(m);
        m &= ~bit<M>(q);
        const b_gamt<M>* r = pos.rec(q);
        if (r) reach |= r->string | r->adjacent | (r->ring2 & EDGE);
        else reach |= geo.adj(q) | (geo.diag(q) & EDGE);
    }
    each_string(lost & reach & def, [&](const b_gamt<M>& s) { reach |= s.string | s.adjacent | (s.ring2 & EDGE); });
    reach &= ~caught;

    M L2 = 0;
    // A spare liberty is given up when the attacker reaches its partner: once he plays there, the
    // defender must connect at the spare point.
    for (int q : points(spare_libs & ~reach))
        if (partner[q] & reach) L2 |= bit<M>(q);

    M block2 = 0, ring2 = 0;
    each_string(reachable & att & ~(capt | caught), [&](const b_gamt<M>& s) {
        const int rp = s.repr;
        const M lp = (rp >= 0 && rp < W) ? e.node.cand_eval[rp].ladder_pts : M{0};
        if (!(s.libs & ~(lp & reachable)) && !(s.adjacent & (outside | lost))) return;
        // An attacker string inside the usable area is blocked out with its liberties when it
        // touches reached ground that is not the defender's own. It is connected to the outside
        // and cannot be surrounded.
        if (s.adjacent & ~(cr.cnn_cand | cr.eyes_def | live) & (L2 | reach)) {
            block2 |= s.string | s.libs;
            ring2 |= s.ring2;
        }
    });

    final_area = reachable & ~(skipped | L2 | reach | block2 | (ring2 & EDGE & ~def));
    M cand = final_area & ~listed;
    // The border of the one listed space separates it from a second eye, so these points may not
    // be part of the new space.
    if (nspaces == 1) cand &= ~eyes.eye_spaces[0].border;
    int found = nspaces;
    for (int guard = 0; cand && guard <= W; ++guard) {
        const int x = low(cand);
        const flood_t<M> part = getpab(geo, cand, bit<M>(x));
        const M F = part.set, A2 = part.adj, R = part.ring2;
        cand &= ~F;
        const int c = cnt(F);
        if (c <= 2 && (A2 & def & lost)) continue;
        if (T::is64 && !(A2 & tg_ext)) continue;
        const eyespace_t<M> ns{c, F, A2, R & ~A2};
        auto append = [&]() {
            if (found < W) eyes.eye_spaces[found++] = ns;
        };
        if (found == 0) {
            append();
            continue;
        }
        int hit = -1;
        // Two spaces with a common empty border point depend on the same closing move. hit is the
        // first earlier space in that position.
        for (int i = 0; i < found; ++i)
            if (eyes.eye_spaces[i].border & A2 & empty) {
                hit = i;
                break;
            }
        if (hit < 0) {
            append();
        } else if (c > 1 || (F & (att | def))) {
            eyespace_t<M>& o = eyes.eye_spaces[hit];
            // On a shared border, a new space of several points replaces a single empty point that
            // was not listed. Against any other space it is appended. A single empty point sharing
            // a border is dropped.
            if (o.size != 1 || !(o.points & empty)) append();
            else if (c > 1 && !(o.points & listed)) o = ns;
        }
    }
    final_area |= listed;
    eyes_final = found < 2 ? found : 2;
    eyes_listed = nspaces;
    auto put = [&](int slot, int i) {
        const eyespace_t<M>& s = eyes.eye_spaces[i];
        // These spaces have not passed the cost rules, so they all get the plain apart band as
        // their cost.
        cr.me_best[slot].cost = kCostApart;
        cr.me_best[slot].size = s.size;
        cr.me_best[slot].points = s.points;
        cr.me_best[slot].border = s.border;
        cr.me_best[slot].corners = s.corners;
    };
    if (nspaces == 0) {
        if (found >= 1) put(0, 0);
        if (found >= 2) put(1, 1);
    } else if (nspaces == 1 && found >= 2) {
        // Slot 0 already shows the listed space. The second slot takes entry 1 if entry 0 is that
        // space, and entry 0 otherwise, so that the same space does not fill both.
        put(1, (cr.me_best[0].points & eyes.eye_spaces[0].points) ? 1 : 0);
    }
}

// 11. Cut points inside the final area and the safe empty points.
template <class M>
void eyework<M>::cut_points_inside() {
    const M P23 = occ[3] | occ[5];
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* sp = pos.rec(dlist[k]);
        if (sp && !(sp->adjacent & final_area)) free_str |= sp->string;
    }
    // final_area contains listed at this point, so the exclusive or leaves exactly what the final
    // search added.
    const M added = final_area ^ listed;
    cut_in = final_area & cut & empty;
    for (M m = final_area; m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        const M bx = bit<M>(x);
        const M nx = geo.adj(x);
        if (cut_in & bx) {
            // A cut point between a listed space and added ground is dropped. Others are dropped
            // with two breach or outside neighbours, or with one unless the point has class 0 or 1
            // and a class 3 or 5 neighbour in the final area.
            if (!(nx & listed) || !(nx & added)) {
                const M N2 = nx & (breach | outside);
                if (N2 && (cnt(N2) >= 2 || !((occ[0] | occ[1]) & bx) || !(nx & final_area & P23))) cut_in &= ~bx;
            } else {
                cut_in &= ~bx;
                continue;
            }
        }
        if ((empty & bx) && (((final_area & cut) | occ[0] | occ[1]) & bx) && !(nx & good_pts) &&
            !((nx | geo.diag(x)) & def & ~live)) {
            // A point with an empty neighbour off the final area is open to the attacker, so it
            // must meet the stricter test; the others are accepted directly.
            if (nx & empty & ~final_area) {
                if ((occ[1] & cut_in & bx) && (nx & final_area & P23)) empty_safe |= bx;
            } else {
                empty_safe |= bx;
            }
        }
    }
}

// 12. The area the extended target group reaches.
template <class M>
void eyework<M>::eye_scope() {
    scope = v.tmask_open;
    // For a trial the scope is just the open mask; the flood below is made for the current
    // position alone.
    if (trial) return;
    M O;
    if constexpr (T::is64) {
        if (!def_wall) return;
        O = geo.region_mask & ~(v.marked[1] | v.enc_wall[0] | v.marked_libs[0]);
    } else {
        if (!alive_ext) return;
        for (int k = 0; k < nd; ++k) {
            const b_gamt<M>* sp = pos.rec(dlist[k]);
            if (!sp || !(sp->string & live)) continue;
            if (sp->adjacent & (cr.cnn_cand | capt | caught) & alive_ext_adj) {
                alive_ext |= sp->string;
                alive_ext_adj |= sp->adjacent;
            }
        }
        O = geo.region_mask & ~((alive_ext_adj & empty) | alive_ext | v.enc_wall | v.marked_libs);
    }
    // The flood starts from the neighbours of the extended group and stops at the walls taken out
    // of O. Its area and border together are the scope.
    const flood_t<M> f3 = getpab(geo, O, O & tg_ext_adj);
    const M F3 = f3.set, A3 = f3.adj, R3 = f3.ring2;
    scope = F3 | A3;
    for (int q : points(R3 & geo.region_mask)) {
        const b_gamt<M>* r = pos.rec(q);
        if (r) {
            if ((att & v.ladder_strings & bit<M>(q)) && r->repr >= 0 && r->repr < W)
                scope |= e.node.cand_eval[r->repr].ladder_pts;
        } else if (empty & bit<M>(q)) {
            // An empty point on the second ring is added only if no empty diagonal of it is
            // already in the flooded area.
            if (!(geo.diag(q) & empty & F3)) scope |= bit<M>(q);
        }
    }
}

// Replaces the record of p as a whole, so fields not assigned here are reset. reach is the
// exception: this analysis does not compute it, so the value already there is saved before the
// reset and put back.
template <class M>
void eyework<M>::write() {
    eyeinfo_t<M>& r = eyes.eye_info[p];
    eyes.eye_written |= bit<M>(p);
    const M keep_reach = r.reach;
    r = eyeinfo_t<M>{};
    r.eyes_final = eyes_final;
    r.eyes_listed = eyes_listed;
    // The result is eyes_found limited to 2. With fewer than three spaces the count cannot exceed
    // 2 by itself, and with four spaces and three eyes the value stored is 2.
    r.eyes_used = (nspaces < 3 || eyes_found < 2) ? eyes_found : 2;
    r.nspaces = nspaces;
    r.eyes_found = eyes_found;
    r.tgroup = tgroup;
    r.live_strings = live_census;
    r.tgroup_ext = tg_ext;
    r.tgroup_ext_adj = tg_ext_adj;
    r.tgroup_strong = tg_strong;
    r.capturable = capt & ~caught;
    r.cut_points = cut;
    r.cut_in = cut_in;
    r.reachable = reachable;
    r.listed = listed;
    r.final_area = final_area;
    r.eye_points = eye_points;
    for (int k = 0; k < 6; ++k) r.occ[k] = occ[k];
    r.eye_pts = eye_pts;
    r.need = need | eye_pts;
    r.fill = fill;
    r.gates = split_gate | gate;
    r.gate_risk = gate_risk;
    r.breach = breach;
    r.sure_eye = sure_eye;
    r.breach_extra = breach_extra;
    r.empty_safe = empty_safe;
    r.free_strings = free_str;
    r.good_pts = good_pts;
    r.spare_libs = spare_libs;
    r.blocked = blocked;
    r.blocked_edge = pass_block | bare | edge_block;
    r.reach = keep_reach;
    r.eye_scope = scope;
    r.other_eyes = other_eyes;
    if constexpr (T::is64) {
        r.def_wall = def_wall;
        r.def_wall_adj = def_wall_adj;
    }
    // Stored after the census has added to lost or removed from it, so the entry may differ from
    // the node's ladder_strings.
    cr.me_pts = lost;
    cr.me_pts2 = caught;
}

}  // namespace

// Analyses the position after move p, or the current one when p equals CUR, which has to come
// first because trials build on its record. The return value is 0 in all cases; the results are in
// eye_info[p] and in the me_best slots and point sets of cand_eval[p].
template <class M>
int mechk(tsuobj<M>& e, int p) {
    constexpr int CUR = width<M>::current;
    if (p < 0 || p > CUR) return 0;
    if (p < CUR && (!has(e.node.vald.tried, p) || !has(e.geo.region_mask, p))) prnerr(e, kMechkUntried);
    if (!e.stack.gamt_cur || !e.node.cur_strings) return 0;

    candval_t<M>& cr = e.node.cand_eval[p];
    // The two best-eye slots belong to this analysis; an earlier writer's
    // masks are not left behind an empty slot.
    for (auto& b : cr.me_best) b = {};

    // The stages share one object and must run in this order. The walls need the census and its
    // classes, the enclosure needs the gates, the eye points need the listed spaces, and the costs
    // need the eye points. write() comes last, since tg_ext, need and listed change up to then.
    eyework<M> w(e, p);
    w.census();
    w.walls();
    w.enclosure();
    w.eye_points_stage();
    w.costs();
    w.single_eyes();
    w.final_search();
    w.cut_points_inside();
    w.eye_scope();
    w.write();
    return 0;
}

// The template body is defined in this source file, so other files can link only against the two
// widths instantiated here.
template int mechk(tsuobj<std::uint32_t>&, int);
template int mechk(tsuobj<std::uint64_t>&, int);

}  // namespace tsucore
