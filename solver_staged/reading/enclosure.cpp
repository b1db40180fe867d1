// Enclosure reading, first half: the attacker's group grown from the marked
// frame, its pockets and its wall (ecbchk up to the flood of the outside).
#include "solver_staged/reading/enclosure.h"

#include <utility>

#include "solver_staged/reading/enclosure_work.h"
#include "solver_staged/reading/shape.h"

namespace tsucr {

namespace enclosure {

reading::reading(environment& env, int a_, int seed_, const b_gamt* mv, h_exx_t& o)
    : e(env),
      g(env.geo),
      a(a_),
      seed(seed_),
      move(mv),
      out(o),
      smap(a_ == kCurrent ? env.node.cur_strings : env.node.trial_map[a_]),
      rec(env.node.cand_eval[a_]) {
    const vald_t& v = e.node.vald;
    if (a == kCurrent) {
        const b_gamt* t = e.stack.gamt_cur;
        A = t->stones[0];
        D = t->stones[1];
        E = v.empty;
        CN = v.cnn[0];
        SL = v.shared_libs[0];
        reps = v.side_reps[0];
        for (int k = 0; k < v.side_count[0] && k < limits::W; ++k) list[nlist++] = e.node.side_lists[0][k];
    } else {
        // The trial position: the record of the played stone's string.
        const b_gamt* t = smap[a];
        if (!t) prnerr(e, kEnclosureNoTrial);
        A = t->stones[0];
        D = t->stones[1];
        E = t->empty;
        CN = rec.cnn;
        SL = rec.shared_libs;
        reps = rec.side_reps[0];
        for (int p : points(reps)) list[nlist++] = p;
    }
    atari = rec.atari;
    if (const b_gamt* mk = str(kMarked)) frame = mk->string;
}

void reading::join(const b_gamt* s) {
    if (!s) return;
    out.string |= s->string;
    out.adjacent |= s->adjacent;
    out.ring2 |= s->ring2;
}

// 1. Linkable strings: two or more connection points among the liberties.
void reading::linkable_strings() {
    for (int k = 0; k < nlist; ++k) {
        const b_gamt* s = str(list[k]);
        if (s && cnt(s->libs & CN) >= 2) linkable[nlinkable++] = list[k];
    }
}

// 2-3. The group from the marked frame, joined by strings sharing two
// connection points with its adjacency, pass after pass.
void reading::grow_group() {
    join(str(kMarked));
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < nlinkable; ++k) {
            const b_gamt* s = str(linkable[k]);
            if (!s || (s->string & out.string)) continue;
            if (cnt(out.adjacent & CN & s->adjacent) >= 2) {
                join(s);
                grew = true;
            }
        }
    }
}

// 4. First-line stones on class-3 points diagonal to the marked group.
void reading::edge_stones() {
    const mask stones = A & g.edge_pts & g.class3_pts & ~out.string;
    for (int p = high(stones); p >= 0; p = high(mask(stones & (bit(p) - 1)))) {
        const b_gamt* s = str(p);
        if (s && !(s->string & out.string) && (g.diag(p) & e.node.vald.marked)) join(s);
    }
}

// 5. The attacker's pockets and the areas bounded only by attacker stones
// outside the group.
void reading::find_pockets() {
    const mask P0 = g.region_mask & ~out.adjacent & ~A;
    mask left = P0;
    while (left) {
        const flood_t f = getpab(e.geo, P0, lowbit(left));
        const mask X = f.set, B = f.adj;
        left &= ~X;
        const int n = cnt(X);
        // Pocket test, first match.
        bool pocket = false;
        if (!B || (B & (out.string | atari | E | D))) {
            pocket = false;
        } else {
            bool open_inside = false;
            if (n >= 5) {
                for (int p : points(mask(X & ~D)))
                    if (!(g.adj(p) & B)) open_inside = true;
            }
            const b_gamt* s1 = str(low(B));
            const b_gamt* s2 = s1 ? str(low(mask(B & ~s1->string))) : nullptr;
            if (open_inside || !s1) pocket = false;
            else if (within(B, s1->string)) pocket = (X & s1->libs) != 0;
            else if (!s2 || !within(B, s1->string | s2->string)) pocket = false;
            else pocket = cnt(s1->adjacent & s2->adjacent & CN) >= 2;
        }
        // A pocket is recorded with the unions over its boundary strings.
        if (pocket && npockets < limits::W) {
            rec.enc_extra |= X;
            pocket_t& k = pockets[npockets++];
            k = {X, 0, 0, 0};
            mask seen = 0;
            for (int p : points(B)) {
                const b_gamt* s = str(p);
                if (!s || has(seen, p)) continue;
                seen |= s->string;
                k.stones |= s->string;
                k.adjacent |= s->adjacent;
                k.diagonals |= s->ring2;
            }
            rec.enc_pocket_count = npockets;
        }
        // Enclosed-area mark.
        const bool sound_stone = (B & ~atari) != 0;
        if (!(B & (out.adjacent | out.string)) && sound_stone && (pocket || n >= 2 || (X & ~g.edge_pts))) {
            rec.ecb_pair[0] |= lowbit(X);
            rec.ecb_pair[1] |= X;
        }
    }
}

// 6. Pairs of pockets sharing a string or a connection point; a pair on the
// first line joins the group.
void reading::pair_pockets() {
    for (int i = 0; i < npockets; ++i)
        for (int j = i + 1; j < npockets; ++j) {
            const pocket_t &p = pockets[i], &q = pockets[j];
            if (!(p.stones & q.stones) && !(p.adjacent & q.adjacent & CN)) continue;
            pp_stones |= p.stones | q.stones;
            pp_rim |= (p.adjacent | q.adjacent) & ~A;
            if ((p.stones | q.stones) & g.edge_pts) {
                out.string |= p.stones | q.stones;
                out.adjacent |= (p.adjacent | q.adjacent) & ~A;
                out.ring2 |= p.diagonals | q.diagonals;
            }
        }
}

// 7. Short-of-liberty strings facing class-1 points away from the edge.
void reading::weak_strings() {
    const mask lines = g.edge_pts | g.line2_pts;
    for (int k = 0; k < nlist; ++k) {
        const b_gamt* s = str(list[k]);
        if (!s || s->nlib > 2) continue;
        if ((s->adjacent & g.class1_pts) && (s->libs & ~lines) && !(s->string & g.edge_pts) && !(s->adjacent & atari) &&
            !(s->libs & CN & lines))
            weak |= s->string;
    }
}

// 8.1 Pocket bridging: a pocket whose rim reaches the group's adjacency,
// directly or through a chain of linkable strings, joins its strings.
void reading::bridge_pockets() {
    for (int d = 0; d < npockets; ++d) {
        const pocket_t& pk = pockets[d];
        const mask X = pk.adjacent & ~pk.area & CN;
        const mask Rd = pk.stones & reps;
        mask U = 0;
        if (out.adjacent & X) {
            U = Rd;
        } else if (nlinkable) {
            // Flood through the linkable strings from the pocket's rim.
            mask covered = pk.stones | out.string, reached = X;
            for (bool grew = true; grew;) {
                grew = false;
                for (int k = nlinkable - 1; k >= 0; --k) {
                    const b_gamt* s = str(linkable[k]);
                    if (!s || (s->string & covered) || !(s->libs & reached)) continue;
                    covered |= s->string;
                    reached |= s->libs & CN;
                    grew = true;
                }
            }
            if (reached & out.adjacent) {
                const b_gamt* M[limits::W];
                int m = 0;
                for (int k = nlinkable - 1; k >= 0; --k) {
                    const b_gamt* s = str(linkable[k]);
                    if (s && (s->string & ~(pk.stones | out.string) & covered)) M[m++] = s;
                }
                if (m == 1) {
                    if (M[0]->adjacent & CN & out.adjacent) U = Rd | M[0]->string;
                } else if (m >= 2) {
                    // Chain search over m (m - 1) orders of the strings.
                    int r = 0;
                    for (int t = 0; t < m * (m - 1); ++t) {
                        if (M[0]->adjacent & X) {
                            mask chain = Rd | M[0]->string;
                            for (int j = 1; j < m && (M[j]->adjacent & CN & M[j - 1]->adjacent); ++j) {
                                chain |= M[j]->string;
                                if (M[j]->adjacent & CN & out.adjacent) U |= chain;
                            }
                        }
                        std::swap(M[r], M[r + 1]);
                        r = r + 1 < m - 1 ? r + 1 : 0;
                    }
                }
            }
        }
        for (int p : points(mask(U & ~out.string))) {
            const b_gamt* s = str(p);
            if (!s || (s->string & out.string)) continue;
            join(s);
            changed = true;
        }
    }
}

// 8.2 First-line strings beside the group that close a small space of their own.
void reading::edge_strings() {
    for (int k = 0; k < nlist; ++k) {
        const b_gamt* s = str(list[k]);
        if (!s || (s->string & out.string) || !(s->string & g.edge_pts)) continue;
        const mask outside = g.region_mask & ~out.string & ~s->string;
        for (mask left = outside; left;) {
            const flood_t f = getpa(e.geo, outside, lowbit(left));
            left &= ~f.set;
            const mask part = f.set, B = f.adj;
            bool joins = false;
            if (within(B, s->string)) {
                if (s->nstone >= 6) joins = (pfchk(e, e.geo, e.problem, e.stack, e.node, 0, a, f) & 0xff) == 0x55;
            } else if (!(part & s->libs) || !(s->ring2 & out.string) || !(s->adjacent & rec.enc_extra)) {
                joins = false;
            } else if (cnt(mask(part & ~s->libs & ~D)) <= 1) {
                joins = true;
                changed = true;
            }
            if (joins) {
                join(s);
                break;
            }
        }
    }
}

// 8.4 Attacker strings beside the group's connection points join the wall;
// claimed points keep two strings from attaching through the same points.
void reading::connection_points() {
    const mask C = out.adjacent & CN;
    for (int c = high(C); c >= 0; c = high(mask(C & (bit(c) - 1)))) {
        const mask T = g.adj(c) & A & ~atari & ~wall;
        if (T) {
            mask St = 0, Sd = 0, Sl = 0;
            for (int p : points(T)) {
                const b_gamt* s = str(p);
                if (!s || (s->string & weak)) continue;
                St |= s->string;
                Sd |= s->ring2;
                Sl |= s->libs;
            }
            Sl &= ~bit(c);
            if (Sl & claimed) continue;
            wall_libs |= Sl;
            wall |= St;
            wall_diag |= Sd;
            claimed |= (g.adj(c) & E) | (Sl & SL);
        } else if (g.adj(c) & out.string & ~frame) {
            claimed |= g.adj(c) & E;
        }
    }
}

// 8.5 Wall strings: strings on two unclaimed liberties of the group's
// adjacency, or one on the first or second line; the core group takes the
// wall's strings of five liberties or more.
void reading::wall_strings() {
    core_group = out.string;
    core_adj = out.adjacent;
    for (int k = nlist - 1; k >= 0; --k) {
        const b_gamt* s = str(list[k]);
        if (!s || s->nlib < 2 || (s->string & weak)) continue;
        if (!(s->string & wall)) {
            const mask c = out.adjacent & s->libs;
            if (s->nlib == 2 && (c & g.line2_pts & g.class1_pts) && !(s->string & g.edge_pts)) continue;
            auto add = [&] {
                wall |= s->string;
                wall_libs |= s->libs;
                wall_diag |= s->ring2;
            };
            if (cnt(c) >= 2) {
                if (!(c & claimed)) {
                    add();
                    claimed |= c;
                }
            } else if (one(c)) {
                if ((c & g.class1_pts) && s->nlib >= 3 && (s->string & g.class1_pts) && !(s->ring2 & D & g.class2_pts))
                    add();
                else if ((c & g.class2_pts) && s->nlib >= 3 && (s->string & g.class2_pts)) add();
            }
        }
        // Core test.
        if ((s->string & wall) && s->nlib >= 5) {
            core_adj |= s->adjacent;
            core_group |= s->string;
        }
    }
}

// 8.7 The parts of the region outside the wall; the free ones hold no
// defender stone or are small.
void reading::outside_areas() {
    nareas = 0;
    free_area = 0;
    const mask outside = g.region_mask & ~wall;
    for (mask left = outside; left && nareas < limits::W;) {
        const mask part = getpab(e.geo, outside, lowbit(left)).set;
        left &= ~part;
        areas[nareas++] = part;
        const int n = cnt(part);
        if (!(part & D) || n <= 7 || (n <= 9 && !(part & (g.corner_pts | g.class3_pts)))) free_area |= part;
    }
}

// 8.8 Wall strings whose liberties open onto two outside areas, or hold the
// group's connection points, join the group.
void reading::wall_check() {
    const mask stones = wall & ~out.string & g.region_mask;
    mask handled = 0;
    for (int p = high(stones); p >= 0; p = high(mask(stones & (bit(p) - 1)))) {
        if (has(handled, p)) continue;
        const b_gamt* s = str(p);
        if (!s) continue;
        handled |= s->string;
        const mask r = s->libs & free_area;
        int parts = 0;
        for (int k = 0; k < nareas; ++k)
            if (areas[k] & r) ++parts;
        bool joins = false;
        if (parts >= 2) {
            joins = true;
        } else if (!(r & CN) || one(r)) {
            joins = false;
        } else if (cnt(r) >= 3) {
            joins = true;
        } else {
            const int c1 = low(mask(r & CN));
            const int c2 = low(mask(r & ~bit(c1)));
            joins = (g.adj(c1) & ~bit(c2) & E & free_area) || (g.adj(c2) & ~bit(c1) & E & out.adjacent);
        }
        if (!joins) continue;
        join(s);
        core_group |= s->string;
        core_adj |= s->adjacent;
        changed = true;
    }
}

int reading::build_group() {
    linkable_strings();
    grow_group();
    edge_stones();
    find_pockets();
    pair_pockets();
    weak_strings();

    // 8. Cycles while the group grows.
    mask prev_wall = 0;
    for (int cycle = 0; cycle < limits::W; ++cycle) {
        const mask start_adj = out.adjacent;
        changed = false;
        wall = out.string;
        wall_diag = out.ring2;
        claimed = 0;
        bridge_pockets();
        edge_strings();
        wall_libs = (start_adj | out.adjacent) & E;
        connection_points();
        wall_strings();
        // Stop test: no new wall stone.
        if (!(wall & ~prev_wall)) break;
        if (!(g.region_mask & ~wall)) return 1;
        prev_wall = wall;
        outside_areas();
        wall_check();
        if (!changed) break;
    }
    return 0;
}

}  // namespace enclosure

int ecbchk(environment& e, int a, int seed, const b_gamt* move, h_exx_t& out) {
    if (a < 0 || a > kCurrent) prnerr(e, kEnclosureNoTrial);
    enclosure::reading r(e, a, seed, move, out);
    if (r.build_group()) return 1;
    return r.analyse_reach();
}

}  // namespace tsucr
