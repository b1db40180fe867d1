// Trial-point evaluation of the 32-bit core: the firm and linked attacker
// strings, the points the attacker holds, its diagonal links and cut points,
// the areas its stones enclose, the target area the defender still reaches,
// the answers of the current position and the defender's eye space.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/obchk_work.h"
#include "solver_core/reading/shape.h"

namespace tsuctl {

namespace {
constexpr int kTarget = width<mask>::target_index;
constexpr int kOff = width<mask>::outside;
}  // namespace

// 1. Firm strings: the strings of the passes, and those of the walled flood.
void obwork::firm_strings() {
    // Starts from the strings the area passes collected. The two loops below only add to this set,
    // so a listed string stays firm whatever its liberties.
    firm_att = list_att;
    if (count[0] == 0) {
        list_open &= emp;
        return;
    }
    // Admits a string of the walled flood that borders an open point a pass has finished.
    // list_open is still untrimmed here, and the cut to empty points waits until this loop is
    // over.
    for (int i = count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *strs[0][i];
        if (!(t.string & list_att) && (t.string & wall_flood) && (t.adjacent & open_pts & pass_done)) {
            firm_att |= t.string;
            list_open |= t.libs;
        }
    }
    list_open &= emp;
    // Gathers the liberties later links rely on. A string that is already firm needs three
    // liberties to enter firm_libs3; one admitted only here also needs two stones, so a lone stone
    // with three liberties adds to firm_libs alone.
    for (int i = count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *strs[0][i];
        if (t.string & firm_att) {
            firm_libs |= t.libs;
            if (t.nlib >= 3) firm_libs3 |= t.libs;
        } else if ((t.string & wall_flood) && !(t.string & two_lib_strs)) {
            firm_att |= t.string;
            list_open |= t.libs;
            firm_libs |= t.libs;
            if (t.nstone >= 2 && t.nlib >= 3) firm_libs3 |= t.libs;
        }
    }
}

// 2. Linked strings: live strings that connect to the firm ones.
void obwork::linked_strings() {
    // Only connection candidates can carry a link, so both liberty sets are narrowed before any
    // string is tested against them.
    firm_libs &= ce.cnn_cand;
    firm_libs3 &= ce.cnn_cand;
    for (int i = count[0] - 1; i >= 0; --i) {
        const b_gamt& t = *strs[0][i];
        if (t.string & firm_att) continue;
        if ((t.string & live_att) && (t.libs & firm_libs) && !(t.string & two_lib_strs)) {
            // One shared liberty is enough if it belongs to firm_libs3. Otherwise a second one is
            // needed: another shared liberty, or a firm liberty diagonal to the lowest shared one.
            // Linked strings do not extend firm_libs, so links do not chain from one string to the
            // next.
            bool linked = (t.libs & firm_libs3) != 0;
            if (!linked) {
                const int x = low(t.libs & firm_libs);
                linked = ((t.libs & ~bit(x)) & firm_libs) || (e.geo.diag(x) & firm_libs);
            }
            if (linked) {
                firm_att |= t.string;
                linked_att |= t.string;
                list_open |= t.libs;
            }
        } else {
            other_att |= t.string | t.libs;
        }
    }
}

// 3. Secure points: what the attacker holds, and the raised pass count.
void obwork::secure_points() {
    att_secure = wall_flood | list_open | firm_att;
    // The pass count is only ever raised: a linked string lifts it to at least 3, so a count of 1
    // becomes 3, and secure attacker stones outside the passes lift it to at least 2.
    if (linked_att && a.ob_count[p] <= 2) a.ob_count[p] = 3;
    if ((att_secure & att & ~list_att) && a.ob_count[p] <= 1) a.ob_count[p] = 2;
    // Added after the count test, so that attacker stones secured only by the enclosed area do not
    // raise the count.
    att_secure |= ce.enc_area;
}

// 4. Diagonal links between firm strings, and what they secure.
void obwork::diagonal_links() {
    diag_links = ce.enc_links;
    // The points to visit are fixed before the loop starts, so securing one point does not take
    // another out of the scan.
    for (int x : points_down{e.geo.region_mask & ~att_secure & ~def}) {
        mask g = e.geo.diag(x) & firm_att & ~ce.atari;
        if (!g) continue;
        bool marked = false;
        if (has(edge(), x)) {
            // On the edge a single firm diagonal stone is enough; elsewhere the tests below ask
            // for more.
            marked = true;
        } else if (const mask Wg = g & ~ce.lib2) {
            // Wg holds the diagonal stones outside lib2. With j the lowest of them, the point is
            // marked if g has a second stone. When j has at most three liberties, is not in a pass
            // and the other support includes a lib2 stone, g shrinks to j and the point stays
            // unmarked.
            const int j = low(Wg);
            if (nlib(j) <= 3 && !(S(j) & list_att) && (g & ce.lib2)) g = bit(j);
            marked = g != bit(j);
        } else {
            // Here all the diagonal stones are in lib2. One stone does not mark the point, several
            // stones of one string do, and stones of different strings do unless x itself lies in
            // two_lib_strs.
            const int j = low(g);
            if (g == bit(j)) marked = false;
            else if (within(g, S(j))) marked = true;
            else marked = !has(two_lib_strs, x);
        }
        if (marked) {
            diag_links |= bit(x);
            att_secure |= bit(x);
        } else if (has(emp, x) && cnt(e.geo.adj(x) & emp & glib_ext) >= 2) {
            att_secure |= bit(x);
        }
    }
    // An attacker stone marked above secures its string's liberties in every case, but the string
    // itself only when it is short: one stone, or two stones with two liberties. Two stones in
    // atari also need a last liberty that touches no other lib2 attacker string.
    for (int q : points_down{diag_links & att & ~firm_att}) {
        const b_gamt* t = rec(q);
        if (!t) continue;
        att_secure |= t->libs;
        if (t->nstone == 1 || (t->nstone == 2 && t->nlib >= 2)) att_secure |= t->string;
        if (t->nstone == 2 && t->nlib == 1) {
            const int m = low(t->libs);
            if (!(e.geo.adj(m) & att & ce.lib2 & ~t->string)) att_secure |= t->string;
        }
    }
    // The last liberty of a defender string in atari becomes secure when its attacker neighbours
    // are all live and the string borders a secure point. Each liberty added can satisfy that last
    // condition for strings visited later, so the downward order matters.
    for (int i = count[1] - 1; i >= 0; --i) {
        const b_gamt& s = *strs[1][i];
        if (s.nlib != 1 || (s.libs & (att_secure | v.kos_def))) continue;
        if (s.adjacent & att & ~live_att) continue;
        if (s.adjacent & att_secure) att_secure |= s.libs;
    }
}

// 5. Cut points between touching firm strings, contact points, open edge points.
void obwork::cut_points() {
    ce.me_pts = weak_att;
    cut_pts = ce.enc_gaps;
    const mask firm_live = firm_att & live_att;
    for (int i = 0; i < count[0]; ++i) {
        const b_gamt& ti = *strs[0][i];
        if (!(ti.string & firm_live)) continue;
        for (int j = i + 1; j < count[0]; ++j) {
            const b_gamt& tj = *strs[0][j];
            if (!(tj.string & firm_live)) continue;
            // Shared liberties of two firm live strings are cut points only while the second
            // string has no stone in the first one's ring2. Contact points, below, instead need
            // three liberties on both sides.
            if ((ti.adjacent & tj.adjacent) && !(tj.string & ti.ring2)) cut_pts |= ti.libs & tj.libs;
            if (ti.nlib >= 3 && tj.nlib >= 3)
                contact_pts |= emp & ((ti.adjacent & tj.ring2) | (tj.adjacent & ti.ring2));
        }
    }
    // An open edge point also counts as a cut point when play can go on to an empty neighbour and
    // a firm live stone stands next to it off the edge.
    for (int x : points(list_open & edge() & emp & ~cut_pts))
        if ((e.geo.adj(x) & emp) && (e.geo.adj(x) & firm_live & ~edge())) cut_pts |= bit(x);
    ce.ob_mask = cut_pts;
}

// 6. Wedges: empty points that split two live attacker stones, and the set
// that encloses areas.
void obwork::wedges() {
    // A defender string bordering the attacker's eye points counts as part of the enclosure only
    // if it touches no stone in atari, since a capture there could change the border.
    for (int i = 0; i < count[1]; ++i) {
        const b_gamt& s = *strs[1][i];
        if ((s.adjacent & ce.eyes_att) && !(s.adjacent & ce.atari)) {
            eye_side_def |= s.string;
            eye_side_pts |= ce.eyes_att & s.adjacent;
        }
    }
    live_firm = live_att & ~ce.atari;
    const mask region = e.geo.region_mask;
    // A region point without an attacker stone, or the target.
    const mask non_att = (region & ~att) | bit(kTarget);
    for (int x : points(emp & ~glib_ext)) {
        if (has(edge(), x)) {
            // An edge point is a wedge when a live stone stands above it on the second line and
            // none stands beside it on the edge.
            if ((e.geo.adj(x) & live_firm & line2()) && !(e.geo.adj(x) & live_firm & edge())) wedge_pts |= bit(x);
            continue;
        }
        const int* n = e.geo.rnbr[x];
        // The bound is tested before the bit, so a neighbour at or beyond kOff fails both the
        // attacker and the non-attacker test.
        auto in = [](mask m, int q) { return q < kOff && has(m, q); };
        // Tries both axes. For d = 1 the stones must be at n[1] and n[3], and the points at n[2]
        // and n[0] must be free of attacker stones.
        for (int d = 0; d < 2; ++d) {
            if (in(live_firm, n[d]) && in(live_firm, n[d + 2]) && in(non_att, n[d + 1]) && in(non_att, n[(d + 3) & 3]))
                wedge_pts |= bit(x);
        }
    }
    // Only wedge points next to another wedge point join the enclosing set. A single one stays in
    // the rest and can be part of an area.
    for (int x : points(wedge_pts))
        if (e.geo.adj(x) & wedge_pts) wedge_pairs |= bit(x);
    rest_pts = region & ~(eye_side_pts | live_firm | wedge_pairs | (emp & glib_ext));
}

void obwork::record_area(mask F, mask Fa, mask Fd, mask part) {
    // When the table is full a further area is dropped whole, so it does not reach ob_sets either.
    if (nareas >= W) return;
    areas[nareas++] = {F, Fa, Fd, part};
    a.ob_sets[p] |= part;
}

// 7. Enclosed areas: the parts of the rest that the enclosing set closes off.
void obwork::enclosed_areas() {
    const mask Eset = eye_side_pts | live_firm | wedge_pairs;
    mask rest = rest_pts;
    while (rest) {
        const auto f = getpab(e.geo, rest, lowbit(rest));
        const mask F = f.set, Fa = f.adj, Fd = f.ring2;
        const int n = cnt(F);
        rest &= ~F;
        // An area is closed only if its whole border lies in the enclosing set. Contact with the
        // attacker's group or its open liberties rules it out, as that region is not separate from
        // the group.
        if (!within(Fa, Eset) || (Fa & (grp | (emp & glib_ext)))) continue;
        if (F & ce.enc_pockets2) {
            record_area(F, Fa, Fd, F);
            continue;
        }
        // X holds the open corners: ring points that are neither border, live stones nor
        // connection candidates. The area is taken whole if there are none, if eye-side defender
        // strings fill them all beside an eye-side border, or if they all lie in ladder strings.
        const mask X = Fd & ~(Fa | live_firm | ce.cnn_cand);
        if (!X || (within(X, eye_side_def) && (Fa & eye_side_pts)) || within(X, ce.ladder_strs)) {
            record_area(F, Fa, Fd, F);
            continue;
        }
        // With open corners left, a single edge point is rejected, while two points or a single
        // inner point go on to the shape test. Areas of three to five points go on too unless a
        // laddered defender stone settles them, and from six points up only such a stone lets the
        // area in.
        if (n <= 2) {
            if (n != 2 && within(F, edge())) continue;
        } else {
            if (F & def & ce.ladder_strs) {
                record_area(F, Fa, Fd, F);
                continue;
            }
            if (n >= 6) continue;
        }
        // Shape test.
        bool drop = false;
        // A border stone in lib2 with a liberty inside the area that is no connection candidate
        // could be attacked from within, so the area is not closed.
        for (int s : points(Fa & ce.lib2 & att))
            if (L(s) & F & ~ce.cnn_cand) drop = true;
        if (drop) continue;
        mask Y = 0;
        for (int x : points(X)) Y |= x == kTarget ? D(x) : e.geo.diag(x);
        Y &= F;
        if (Y & ~(ce.cnn_cand | caught_def)) continue;
        mask C = 0;
        int bad = 0;
        // Each inner point beside an open corner is checked by its unheld diagonals. Off the edge
        // one is allowed, on the edge none: m = 1 passes in the middle and fails on the side. A
        // failing connection candidate gives up itself and its neighbours; any other failing point
        // rejects the area.
        for (int y : points_down{Y}) {
            const int m = cnt(e.geo.diag(y) & ~(wedge_pairs | F | live_firm | ce.cnn_cand));
            if (m == 0 || (m == 1 && !has(edge(), y))) continue;
            if (has(ce.cnn_cand, y)) C |= e.geo.adj(y) | bit(y);
            else ++bad;
        }
        if (bad > 0) continue;
        mask C2 = C;
        // A defender stone on a given-up point takes its whole string and liberties with it. The
        // area is recorded without these points, or not at all if nothing remains.
        for (int s : points(C & def)) C2 |= S(s) | L(s);
        if (!(F & ~C2)) continue;
        record_area(F, Fa, Fd, F & ~C2);
    }
}

// 8. Area refinement: the corners grown by the strings around each area, the
// areas that share attacker stones.
void obwork::area_refinement() {
    for (int i = 0; i < nareas; ++i) {
        encl_area& ar = areas[i];
        const mask K = ar.Fd | ar.Fa;
        mask Dk = 0, Lk = 0;
        for (int j = 0; j < count[0]; ++j) {
            const b_gamt& t = *strs[0][j];
            if (!(t.string & K)) continue;
            Dk |= t.ring2;
            Lk |= t.libs | t.string;
        }
        const mask Lk0 = Lk;
        Lk |= emp & Dk & edge();
        mask add = 0;
        for (int x : points(emp & Dk & ~edge() & ~Lk0))
            if (!one((K | Lk) & e.geo.diag(x) & att)) add |= bit(x);
        Lk |= add;
        // Defender stones are removed from the grown corners, then the area is put back so that
        // those inside it stay.
        ar.Fd = (Lk & ~def) | ar.F;
    }
    for (int i = 0; i < nareas; ++i) {
        encl_area& ar = areas[i];
        const mask Mc = ar.Fd;
        mask mb = 0;
        for (int j = count[0] - 1; j >= 0; --j) {
            const b_gamt& t = *strs[0][j];
            if (t.string & mb) continue;
            // Strings of one or two stones have two extra ways in, by diagonal contact, and these
            // are tried before the weak-string test. If both fail, the general test below still
            // applies.
            if (t.nstone <= 2) {
                if (within(t.string, edge()) && (t.ring2 & att & Mc)) {
                    mb |= t.libs | t.string;
                    continue;
                }
                if (cnt(Mc & t.ring2) >= 2) {
                    mb |= t.string | t.libs;
                    continue;
                }
            }
            if (t.string & weak_att) continue;
            const mask mf = t.string | t.libs | (t.ring2 & edge() & emp) | mb;
            if ((t.adjacent & ce.cnn_cand & Mc) || cnt(Mc & t.libs) >= 2) mb = mf;
        }
        ar.Fd = Mc | mb;
        a.ob_sets2[p] |= Mc | mb;
    }
    for (int i = 0; i < nareas; ++i)
        for (int j = i + 1; j < nareas; ++j)
            if (areas[i].Fd & areas[j].Fd & att) {
                // Areas sharing an attacker stone depend on the same support. Their extents go
                // into area_pairs, which result() takes out of the defender's eye space.
                a.ob_flags |= B;
                area_pairs |= areas[i].Fd | areas[j].Fd;
            }
}

// 9. Safe cuts: tried cut and contact points the attacker can fill safely.
void obwork::safe_cut_points() {
    // The points accepted here are walls for the flood in target_area(), so this step has to come
    // first.
    for (int x : points_down{(cut_pts | contact_pts) & v.tried & safe_pts}) {
        const mask nx = e.geo.adj(x);
        if (has(cut_pts, x)) {
            if (has(v.tmask_fixed, x) || (nx & cut_pts) || has(ce.cnn_cand, x) ||
                ((nx & safe_pts) && !(nx & att & ce.atari)) || has(wall_link_pts, x))
                safe_cuts |= bit(x);
        } else if ((nx & contact_pts) && !has(v.shared_libs[1], x)) {
            safe_cuts |= bit(x);
        }
    }
}

// 10. Target area: what the defender reaches from its goal points and its group.
void obwork::target_area() {
    // The flood may run through firm attacker stones that are in atari or weak, because the
    // defender may still capture them. Safe cuts and caught defender strings stop it.
    const mask Room = e.geo.region_mask & ~(safe_cuts | caught_def | (firm_att & ~(ce.atari | weak_att)));
    // A target group already alive gives no seeds of its own; the flood then starts only from goal
    // points that are not alive.
    const mask Z = (v.tgroup & v.alive) ? 0 : (v.tgroup_adj & ~wall_set);
    const mask seeds = Room & ((e.problem.goal_mask & ~v.alive) | Z);
    const auto f = getpab(e.geo, Room, seeds);
    const mask TF = f.set;
    mask T = TF, TA = f.adj, TD = f.ring2;
    // The target's string is not part of the flooded room, so it is joined by hand, with its
    // border and ring, once the flood reaches a point beside it.
    if (A(kTarget) & TF) {
        T |= S(kTarget);
        TA |= A(kTarget);
        TD |= D(kTarget);
    }
    for (int s : points(TF & (att | def))) TD |= D(s);
    const mask me2 = TA & ~T;
    const mask me4 = TD & ~(TF | me2);
    def_area = T;
    // Border and corner points join under separate rules. An empty corner needs no flooded empty
    // point on its diagonals, a cut point needs no defender stone beside it, and a contact point
    // brings its neighbouring contact points along.
    for (int x : points_down{((cut_pts | contact_pts) & me2) | (me4 & emp)}) {
        if (has(me4 & emp, x)) {
            if (!(e.geo.diag(x) & TF & emp)) def_area |= bit(x);
        } else if (has(cut_pts, x)) {
            if (!(e.geo.adj(x) & def)) def_area |= bit(x);
        } else {
            def_area |= bit(x) | (e.geo.adj(x) & contact_pts);
        }
    }
    ce.me_best[0].points = def_area;
    ce.me_best[0].border = me2;
    ce.me_best[0].corners = me4;
    ce.ob_pts = me4 | me2 | def_area;
}

// 11. The result: everything the defender cannot count as eye space.
void obwork::result() {
    // The complement of def_area also sets bits outside the region, which is why eye_room is
    // masked with it. eye_space() later adds the lone points to R.
    R = area_pairs | att_secure | ~def_area;
    eye_room = e.geo.region_mask & ~(R | def);
}

// 12. Answers of the current position: the liberties that defend the caught
// strings and the cuts of the target's border; the rest of the empty points
// are poor moves.
void obwork::current_answers() {
    const mask excluded = e.line.cur_ply.excluded;
    const mask me2 = ce.me_best[0].border;
    mask ko_def = 0;
    for (int i = 0; i < count[1]; ++i) {
        const b_gamt& s = *strs[1][i];
        if (s.nlib == 1 && (s.libs & v.kos_def)) ko_def |= s.string;
    }
    mask V = 0;
    for (int i = count[1] - 1; i >= 0; --i) {
        const b_gamt& s = *strs[1][i];
        if (!(s.string & caught_def)) continue;
        // A caught string's liberties are answers only if it borders an attacker string that is
        // not firm, or a firm one off the enclosing wall, where saving it would matter.
        if ((s.adjacent & att & ~firm_att) || (s.adjacent & firm_att & ~v.enc_wall)) V |= s.libs;
    }
    mask mask3 = 0;
    for (int i = 0; i < count[0]; ++i) {
        const b_gamt& ti = *strs[0][i];
        if (!(ti.string & me2)) continue;
        for (int j = i + 1; j < count[0]; ++j) {
            const b_gamt& tj = *strs[0][j];
            if (!(tj.string & me2)) continue;
            // Two attacker strings on the border are cut through the points both touch. Pairs
            // whose common points all lie in ladder strings or the target group offer no cut.
            mask Wp = ti.adjacent & tj.adjacent;
            if (within(Wp, v.ladder_strings2 | v.tgroup)) continue;
            if (Wp & ko_def) {
                for (int y : points(Wp & ko_def)) V |= L(y);
                Wp &= ~ko_def;
            }
            const mask m6 = Wp & ((emp & ~v.ladder_strings2) | ce.atari);
            if (m6) {
                // Direct cuts are added only if none of them is already a group liberty inside the
                // target area. Either way the pair is finished, and the defender strings between
                // the two are not examined.
                if (!(m6 & v.marked_libs & def_area))
                    for (int y : points(m6)) V |= has(emp, y) ? bit(y) : L(y);
                continue;
            }
            const mask D1 = (Wp & v.ladder_strings) ? (Wp & v.ladder_strings) : Wp;
            for (int y : points(D1 & def)) {
                const b_gamt* u = rec(y);
                if (!u) continue;
                const int r = u->repr;
                const mask U1 = u->libs & ~excluded;
                // Ladder points of the string between the two are preferred, first those on the
                // group's liberties, then those outside ladder_strings2, then the remainder. The
                // range test guards the table against a representative that is no point index.
                const mask V1 = (r >= 0 && r < W) ? (U1 & e.node.cand_eval[r].ladder_pts) : 0;
                if (V1) {
                    if (V1 & v.marked_libs) V |= V1 & v.marked_libs;
                    else if (V1 & ~v.ladder_strings2) V |= V1 & ~v.ladder_strings2;
                    else V |= V1;
                } else if (v.marked_libs & U1) {
                    V |= v.marked_libs & U1;
                } else {
                    V |= U1;
                    if (u->string & caught_def) mask3 |= bit(r);
                }
            }
        }
    }
    const mask N = ~(v.ladder_strings2 | excluded);
    mask Q = 0;
    // A string with no liberty left outside the exclusions sends its liberties to Q, and the
    // allowed neighbours of those points become ob_mask3. They are kept out of the poor moves.
    for (int r : points(mask3)) {
        const mask lr = L(r) & N;
        if (lr) V |= lr;
        else Q |= L(r);
    }
    a.ob_mask3 = 0;
    for (int x : points(Q)) a.ob_mask3 |= e.geo.adj(x) & N;
    a.poor_moves = emp & ~(V | contact_pts | cut_pts | def_area | a.ob_mask3);
}

// 13. Crossing lists: enclosed areas bordered by stones of the later passes.
void obwork::crossing_lists() {
    if (nareas == 0) return;
    mask borders = 0, later = 0;
    for (int i = 0; i < nareas; ++i) borders |= areas[i].Fa;
    // Starts at index 2, so an area bordered only by stones of the first two lists sets no
    // overlap.
    for (int j = 2; j < k; ++j) later |= a.ob_list[j];
    if (borders & later & att) a.list_overlap |= B;
}

// 14. Eye space: the parts of the defender's room, lone points apart; for a
// trial move the eye class it leaves.
void obwork::eye_space() {
    mask room = eye_room;
    int b = 0, n = 0;
    tsucore::flood_t<mask> last{};
    while (room) {
        last = getpa(e.geo, room, lowbit(room));
        room &= ~last.set;
        ++b;
        n = cnt(last.set);
        // A single point with only empty neighbours is set apart as a lone point and makes no eye,
        // yet it still counts in b.
        if (n == 1 && within(last.set | last.adj, emp)) {
            lone_pts |= last.set;
        } else {
            eye_parts |= last.set;
            eye_border |= last.adj;
        }
    }
    R |= lone_pts;
    if (!trial) {
        a.ob_mask2 = lone_pts;
        return;
    }
    // If the eye space equals the recorded open rest and the move is not inside it, small areas
    // aside, the class cannot have changed and the shape check is skipped.
    if (eye_parts == a.open_rest && !has(eye_parts & ~v.small_areas, p)) return;
    int cls;
    if (b != 1) {
        // With several parts the class is their number, so three parts give 3; with no part at all
        // it is 0. From here on, last and n describe the only part.
        cls = b;
    } else if (n < 3) {
        cls = 0;
    } else if (!((eye_parts | eye_border) & SP) && within(eye_parts, a.dead_parts)) {
        cls = 0;
    } else if (!(eye_border & R & ~a.ob_result) && !(eye_parts & SP) && !within(eye_parts, other_att)) {
        cls = 2;
    } else {
        const int c = tsucore::pfchk(e, p, last);
        // A negative result gives class 2. Otherwise the top two bits decide first: 0x88 gives 0,
        // and 0xc8 gives 0 only when goal_side is 0. With another goal_side its low bits, equal to
        // 8 under the mask 0xc, give class 1.
        if (c < 0) cls = 2;
        else if ((c & 0xc0) == 0x80) cls = 0;
        else if ((c & 0xc0) == 0xc0 && e.line.cur_ply.goal_side == 0) cls = 0;
        else cls = (c & 0xc) == 8 ? 1 : 2;
    }
    if (a.eye_class != 0 && cls == 0) a.focus_pts |= B;
}

}  // namespace tsuctl
