// Attacker evaluation, first phase: the census of the tried candidates, the
// safe set, the open parts of the area the outside check leaves, and the
// marks on attacker strings, ladders, edge cuts, fills and cut strings.
#include "solver_staged/eval/attacker_work.h"

namespace tsucr {

// Both unions start from the node's own masks and grow by those of each tried candidate. Untried
// indices are passed over, so their C and T records are not read here. gamval0 takes the pockets
// out of eval_marks right after this call.
void g0_census(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    eval_work_t& w = x.w;
    s.conn_union = v.cnn_cand[0];
    w.eval_links = v.enc_links;
    for (int gi = 0; gi < limits::region_max; ++gi) {
        if (!has(v.tried, gi)) continue;
        const candval_t& c = x.C(gi);
        s.conn_union |= c.cnn_cand;
        w.eval_links |= c.enc_links;
        // A pocket move joins the wall next to the marked group through a
        // connection point no defender stone touches.
        const b_gamt& t = x.T(gi);
        // When q holds several points, the test below looks at the lowest one alone for defender
        // neighbours.
        const mask q = c.cnn & x.g.adj(gi) & c.group_libs;
        if (t.nlib >= 3 && (t.string & c.enc_wall) && !(t.string & v.marked) && q && (v.marked & x.g.diag(gi)) &&
            !(x.g.adj(low(q)) & x.def))
            s.pockets |= bit(gi);
    }
}

// Needs s.parts as eval_inputs left it. The early returns below keep cand_mask at the whole
// region, while big_flood, once set, is still used by g0_string_marks.
void g0_open_parts(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    eval_work_t& w = x.w;
    const int d = x.e.line.depth;
    // Per-ply rows: the outside mask less the defender stones, the scope.
    for (int i = 0; i < limits::W; ++i) {
        // Each slot of this ply's rows starts from the same two masks, so nothing from an earlier
        // visit to this depth survives.
        x.e.line.ply_outside[d][i] = w.eval_outside & ~x.def;
        x.e.line.ply_me_low[d][i] = x.C63().me_best[0].points;
    }
    const open_parts_t& op = s.parts;
    s.big_part = op.big >= 0 && op.big < op.count ? op.parts[op.big].area : 0;
    // A single part: the centre scores of the points whose 3x3 block holds
    // all its attacker stones; the first best point is the centre when every
    // empty point of the part touches an attacker stone.
    s.best_centre = -1;
    if (op.count == 1) {
        const mask P = op.parts[0].area;
        const mask S = v.stone[0] & P;
        int m = 0;
        for (int q : points(P & v.empty))
            if (!(x.g.adj(q) & x.att)) ++m;
        int best = -1, best_score = 0;
        for (int q : points(P)) {
            // When the part holds no attacker stone, S is empty and every point of the part passes
            // this test.
            if (!within(S, bit(q) | x.g.adj(q) | x.g.diag(q))) continue;
            // With all four neighbours and all four diagonals in P the score is 16 - 4 + 4 = 16;
            // with two neighbours and one diagonal it is 8 - 4 + 1 = 5. It can fall to -4, so the
            // test best < 0 is what admits the first point; equal scores keep the earlier one.
            const int score = 4 * cnt(x.g.adj(q) & P) - 4 + cnt(x.g.diag(q) & P);
            s.centre_score[q] = score;
            if (best < 0 || score > best_score) {
                best = q;
                best_score = score;
            }
        }
        // One empty point without an attacker neighbour withholds the centre, but the scores stay
        // recorded.
        s.best_centre = m == 0 ? best : -1;
    }
    // This reset has to come before the narrowing: the code below and g0_string_marks both take
    // bits away from this mask.
    x.cp.cand_mask = x.g.region_mask;

    // Big flood through the capturable defender strings, and the narrowing.
    if (!(s.big_part & ~v.small_areas)) return;
    mask exit = 0;
    flood_t bf;
    // Without defender strings exit stays 0, so the flood is recorded and the combined test
    // further down returns before any narrowing.
    if (v.side_count[1] == 0) {
        bf = getpab(x.e.geo, w.eval_open, s.big_part);
        s.big_flood = bf.set;
    } else {
        mask extra = 0;
        bool escape = false;
        for (int i = v.side_count[1] - 1; i >= 0; --i) {
            const b_gamt* r = x.str(x.e.node.side_lists[1][i]);
            if (!r || !(r->adjacent & w.eval_open)) continue;
            const bool weak = r->string & (v.atari | v.ladder_strings);
            // A string that also touches points off the open area offers a way out, and its whole
            // border counts as exit. A weak string with no such contact is added to the flood area
            // instead, so the flood can run through it.
            if (r->adjacent & ~w.eval_open) {
                exit |= r->adjacent;
                escape |= weak;
            } else if (weak) {
                extra |= r->string;
            }
        }
        bf = getpab(x.e.geo, w.eval_open | extra, s.big_part);
        s.big_flood = bf.set;
        // One weak string on the border is enough to give up the narrowing; big_flood has already
        // been stored.
        if (escape) return;
    }
    if (x.e.stage.lifearea_verdict == 4 || !(exit & w.eval_outside & v.empty) ||
        !(s.big_flood & w.outside_set1[kCurrent]) || (x.att & bf.ring2))
        return;
    const mask os2 = w.outside_set2[kCurrent];
    // Flood points away from the exits are kept from the start. Each empty exit point then brings
    // back its neighbours, itself, both or neither, by two independent tests.
    mask keep = s.big_flood & ~exit;
    for (int q : points(exit & s.big_flood & v.empty)) {
        if (!(x.att & os2 & x.g.adj(q))) keep |= x.g.adj(q);
        if ((has(v.single_shared[1], q) && !has(v.kos_def | v.ladder_strings2, q)) ||
            (os2 & ~(exit | x.att) & (x.g.adj(q) | x.g.diag(q))))
            keep |= bit(q);
    }
    // Points outside the flood are untouched. Inside it just the empty kept points survive, so
    // occupied points lose their bit too.
    x.cp.cand_mask &= ~(s.big_flood & ~(keep & v.empty));
}

namespace {

// Step 14.4: the centre of a big attacker string and the moves it removes.
void big_string_moves(g0_view& x, g0_scratch& s, const b_gamt& r) {
    // Adds to s.removed and leaves cand_mask alone; the caller applies the removals after all
    // attacker strings are seen. Any adjacent ladder string that is larger than two stones or
    // leaves the edge stops the rule.
    const vald_t& v = x.v;
    const mask P = r.adjacent & v.ladder_strings;
    if (P & v.marked_adj) return;
    for (int q : points(P & x.def)) {
        const b_gamt* t = x.str(q);
        if (t && (t->nstone > 2 || !within(t->string, x.g.edge_pts))) return;
    }
    int m = -1, best_own = -1, best_free = -1;
    for (int c = limits::region_max - 1; c >= 0; --c) {
        // A centre must have the whole string inside its 3x3 block, so a string too spread out
        // leaves m at -1 and removes nothing.
        if (!has(r.string, c) || !within(r.string, bit(c) | x.g.adj(c) | x.g.diag(c))) continue;
        const int own = cnt(x.g.adj(c) & r.string), free = cnt(x.g.adj(c) & ~x.def);
        // More own neighbours win, then more neighbours free of defender stones, then a pid of 17.
        // On a full tie the higher index stays, because the scan runs downwards.
        if (own > best_own || (own == best_own && free > best_free) ||
            (own == best_own && free == best_free && x.pid(c) == 17)) {
            m = c;
            best_own = own;
            best_free = free;
        }
    }
    if (m < 0) return;
    // At most one diagonal stone is allowed, and the two points joining it to the centre must
    // belong to the string. With the caller's minimum of four stones this admits four to six:
    // centre, up to four neighbours, one diagonal.
    const mask dm = x.g.diag(m) & r.string;
    if (cnt(dm) >= 2) return;
    if (dm && !within(x.g.adj(m) & x.g.adj(low(dm)), r.string)) return;
    for (int l : points(r.libs & ~x.g.adj(m)))
        if (has(v.tried, l) && x.T(l).nlib < 3) s.removed |= bit(l);
    const mask dpts = r.ring2 & ~r.adjacent & ~x.e.node.saved_enc_wall & v.empty;
    for (int d = limits::region_max - 1; d >= 0; --d) {
        if (!has(dpts, d) || !has(v.tried, d)) continue;
        const candval_t& c = x.C(d);
        const b_gamt& t = x.T(d);
        if (!(c.shared_libs & r.adjacent) || (c.shared_libs & x.g.adj(d) & c.enc_area) ||
            (t.captured & v.touch_nolib[0]))
            continue;
        // A capture is spared when it is played outside its own enc_area but takes stones inside
        // it; a move without capture is spared when it stands on its own enc_wall.
        const bool spared =
            (t.ncapt != 0 && !has(c.enc_area, d) && (c.enc_area & t.captured)) || (t.ncapt == 0 && has(c.enc_wall, d));
        if (!spared) s.removed |= bit(d);
    }
}

// Step 16.3: an own-liberty fill that only shortens a small dead string.
bool own_liberty_fill(g0_view& x, int p) {
    // The caller checks that p is tried before calling. The move must add no liberty: all
    // neighbours of p have to end up in the string it forms.
    const vald_t& v = x.v;
    const b_gamt& t = x.T(p);
    const candval_t& c = x.C(p);
    if (!has(v.shared_libs[0] & ~v.shared_libs2[0], p) || !(t.string & ~c.enc_wall) || !within(x.g.adj(p), t.string))
        return false;
    int a = 0, b = 0;
    mask seen = 0;
    // The seen mask counts a string once even if it touches p on two sides. The fill qualifies
    // with exactly one small short string and no other neighbour string that is in ladder_strings.
    for (int q : points(x.g.adj(p) & x.att & ~c.enc_wall)) {
        if (has(seen, q)) continue;
        const b_gamt* r = x.str(q);
        if (!r) continue;
        seen |= r->string;
        if (r->nlib <= 1 && r->nstone <= 2 && cnt(r->ring2 & v.touch[1]) < 2) ++a;
        else if (r->string & v.ladder_strings) ++b;
    }
    return a == 1 && b == 0;
}

// Step 17: first-line gaps that cut off part of the region.
void edge_cuts(g0_view& x, g0_scratch& s, mask gap_union) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    const mask E = gap_union & g.edge_pts & ~(g.class3_pts | v.enc_gaps);
    const mask wall = ((x.att & x.e.node.saved_enc_wall) | v.enc_reach) & g.edge_pts;
    // Keeps isolated gap points: those with neither a wall point nor another gap point of E beside
    // them.
    mask rem = 0;
    for (int q : points(E))
        if (!(wall & x.g.adj(q)) && !(E & x.g.adj(q))) rem |= bit(q);
    if (!rem) return;
    // A gap stays only if it lies in the target zone of every tried candidate on the list; if none
    // is left, the loop below skips all candidates.
    for (int i = 0; i < s.n; ++i)
        if (has(v.tried, s.list[i])) rem &= x.C(s.list[i]).tgt_zone;
    const b_gamt* ls = x.life_string();
    for (int i = 0; i < s.n; ++i) {
        const int c = s.list[i];
        if (!has(v.tried, c)) continue;
        const candval_t& ce = x.C(c);
        if (!(ce.enc_gaps & rem)) continue;
        // The candidate's wall and first-line gaps are treated as closed, and the flood starts
        // from the points around the life string. What it cannot reach or border becomes the
        // cut-off part.
        const mask area = g.region_mask & ~((ce.enc_gaps & g.edge_pts) | ce.enc_wall);
        const flood_t f = getpab(x.e.geo, area, ls ? area & ls->adjacent : 0);
        const mask F = f.set | (ls ? ls->string : 0);
        const mask gs = rem & ce.enc_gaps & f.adj;
        if (!gs) continue;
        const int gp = low(gs);
        const mask cut = g.region_mask & ~(ce.enc_wall | ce.enc_gaps | f.adj | F);
        // The cut-off part must touch the gap and hold at least three points.
        if (!(cut & x.g.adj(gp)) || !(rem & f.adj) || cnt(cut) <= 2) continue;
        s.edge_cut_moves |= bit(c);
        // The point test comes first because s.last may stand for no move, which must not be used
        // as an index.
        if ((g0_view::point(s.last) && has(cut, s.last)) || has(v.shared_libs[1], gp)) s.edge_cut_replies |= bit(c);
        // A candidate right beside such a gap also marks for late play the empty points away from
        // both the flood and the cut-off part.
        if (rem & x.g.adj(c)) x.w.eval_marks |= v.empty & ~(F | f.ring2 | f.adj | cut);
    }
}

}  // namespace

void g0_string_marks(g0_view& x, g0_scratch& s) {
    vald_t& v = x.v;
    eval_work_t& w = x.w;
    const geometry_t& g = x.g;
    const node_t& nd = x.e.node;

    // 14. Attacker strings.
    const mask G = v.stone[0] & w.eval_outside & ~v.enc_area;
    for (int i = 0; i < v.side_count[0]; ++i) {
        const b_gamt* rp = x.str(nd.side_lists[0][i]);
        if (!rp) continue;
        const b_gamt& r = *rp;
        if (r.nlib >= 2) {
            if (r.string & G) {
                w.eval_out_adj |= r.adjacent;
                if (!(r.libs & v.enc_area)) w.eval_out_free_adj |= r.adjacent;
            } else if (r.string & v.enc_area) {
                w.eval_enc_adj |= r.adjacent;
            }
            if (r.nlib <= 3 && !(r.string & v.enc_area) && (r.libs & s.parts.adj_union)) {
                const mask a = r.adjacent & v.atari, b = r.adjacent & v.lib2, c = r.adjacent & v.lib3;
                // The first non-empty class is taken alone: if any neighbour is in atari, those in
                // lib2 and lib3 are not added for this string.
                s.short_nbrs |= a ? a : b ? b : c;
            }
        }
        // Looks for small strings whose last liberty is walled in by attacker stones and shared
        // with no other string in atari. A single stone must also pass the eval_outside test
        // below; two stones need not.
        if (r.nlib <= 1 && r.nstone <= 2 && r.libs) {
            const int L = low(r.libs);
            bool other = false;
            for (int q : points(x.g.adj(L) & v.atari & ~r.string)) other |= x.str(q) && x.str(q) != rp;
            if (within(x.g.adj(L), x.att) && !other && within(r.ring2 & w.eval_open, x.g.adj(L))) {
                if (r.nstone == 2 || within(x.g.adj(L) & r.ring2, w.eval_outside)) s.dead_att |= r.string;
            }
        }
        if (r.string & v.open_area) {
            if (r.string & s.big_flood) s.bigpart_nbrs |= r.adjacent;
            if (r.string & v.enc_area) {
                const mask base = (r.string & x.C63().ob_pts2) ? x.C63().me_pts2 : ~v.tgroup;
                const mask X = base & x.def & r.adjacent & v.touch_nolib[0];
                mask H = 0, seen = 0;
                for (int q : points(X)) {
                    const b_gamt* t = x.str(q);
                    if (!t || has(seen, q)) continue;
                    seen |= t->string;
                    // Collects the liberties of defender strings that have no contact with the
                    // open area.
                    if (!(t->adjacent & w.eval_open)) H |= t->libs;
                }
                // The C table is indexed here by the string's representative point, not by a move.
                if (r.string & v.ladder_strings) H &= x.C(r.repr).ladder_hits;
                w.eval_trap_libs |= H;
            }
        }
        if (r.nstone >= 4 && !(r.string & w.eval_outside) && ((r.adjacent | r.ring2) & v.touch[1]) &&
            !(r.libs & v.shared_libs[0]))
            big_string_moves(x, s, r);
    }
    // Applied once here, so the removals found for one string do not affect how the others are
    // examined.
    x.cp.cand_mask &= ~s.removed;

    // 15. Ladder neighbours.
    for (int i = 0; i < s.n; ++i) {
        const int p = s.list[i];
        const mask caught = v.stone[1] & x.C(p).ladder_strs;
        if (!caught) continue;
        for (int k = 0; k < v.side_count[1]; ++k) {
            const int r = nd.side_lists[1][k];
            const b_gamt* t = x.str(r);
            // The string's neighbours are credited to p if p is its one ladder point or touches it
            // directly.
            if (t && (t->string & caught) && (x.C(r).ladder_pts == bit(p) || has(t->adjacent, p)))
                w.ladder_adj[p] |= t->adjacent;
        }
    }

    // 16. Aside, ladder-capture and straight marks.
    w.eval_aside = 0;
    w.eval_straight = 0;
    mask gap_union = 0, straight = 0, cands = 0;
    // When this block is skipped gap_union stays 0, so edge_cuts finds no gap and returns; the two
    // masks cleared above stay empty at this stage.
    if (w.open_verdict != 0 && !v.esc_strings && s.n > 0) {
        for (int i = s.n - 1; i >= 0; --i) {
            const int p = s.list[i];
            const b_gamt& t = x.T(p);
            if (!has(v.kos_def | v.ladder_strings2, p)) gap_union |= x.C(p).enc_gaps;
            const mask corner_caps = g.corner_pts & t.captured;
            if (t.ncapt == 2 && t.nstone > 1 && has(w.eval_outside, p) && corner_caps && !(x.g.adj(p) & v.empty)) {
                const b_gamt* cs = x.str(low(corner_caps));
                // Comparing with t.captured makes sure that both captured stones form one string.
                if (cs && cs->string == t.captured && !(x.C(p).group & cs->adjacent)) w.eval_aside |= bit(p);
            }
            if (has(v.tried, p) && !has(w.eval_aside, p) && own_liberty_fill(x, p)) w.eval_aside |= bit(p);
            if (has(v.ladder_strings2, p)) {
                const b_gamt* cs = t.captured ? x.str(low(t.captured)) : nullptr;
                // The capture of a single stone that leaves a string of three or more stones on
                // one liberty; the captured stone must have touched a stone of it other than p.
                if (t.nlib == 1 && t.nstone > 2 && t.ncapt == 1 && cs && (cs->adjacent & t.string & ~bit(p)))
                    s.ladder_capture |= bit(p);
                continue;
            }
            if (!has(v.shared_libs[0], p)) continue;
            bool own[4];
            for (int k = 0; k < 4; ++k) own[k] = has(x.att, g.rnbr[p][k]);
            const bool ud = own[0] && own[2], lr = own[1] && own[3];
            // Exactly two attacker neighbours, opposite each other, make a point straight; a third
            // one still lets it count for pairing below.
            if ((ud && !own[1] && !own[3]) || (lr && !own[0] && !own[2])) straight |= bit(p);
            if (ud || lr) {
                // Each adjacent pair is noticed when its second member is visited, and both are
                // then dropped from eval_straight.
                if (cands & x.g.adj(p)) s.paired_straight |= bit(p) | (cands & x.g.adj(p));
                cands |= bit(p);
            }
        }
    }
    w.eval_straight = straight & ~s.paired_straight;

    // 17. Edge cuts.
    edge_cuts(x, s, gap_union);

    // 18. Shared liberties of small first-line attacker strings.
    mask B = 0;
    // B gathers the liberties of open-area attacker strings that are larger than two stones or
    // leave the edge; small edge strings sharing one of them are passed over below.
    for (int i = 0; i < v.side_count[0]; ++i) {
        const b_gamt* r = x.str(nd.side_lists[0][i]);
        if (r && (r->string & w.eval_open) && (r->nstone > 2 || (r->string & ~g.edge_pts))) B |= r->libs;
    }
    for (int i = 0; i < v.side_count[0]; ++i) {
        const b_gamt* r = x.str(nd.side_lists[0][i]);
        if (!r || r->nstone > 2 || !within(r->string, g.edge_pts) || (r->string & v.marked)) continue;
        const mask sl = v.shared_libs[0] & r->libs;
        if (r->string & w.eval_open) {
            if (cnt(g.edge_pts & r->adjacent & v.touch[0]) < 2) w.eval_edge_libs |= sl;
        } else if (!(B & sl)) {
            const int n = w.eval_counts[kCurrent] < 0           ? 0
                          : w.eval_counts[kCurrent] > limits::W ? limits::W
                                                                : w.eval_counts[kCurrent];
            // b is the first outside entry holding the string, or n if none does. With n = 3, b =
            // 0 checks entry 1 for a shared liberty; b = 2 or b = 3 has no following entry, so the
            // liberties are added.
            int b = n;
            for (int k = 0; k < n; ++k)
                if (w.outside_list[k] & r->string) {
                    b = k;
                    break;
                }
            if (n < 1) b = 0;
            const mask next = b + 1 < n ? w.outside_list[b + 1] : 0;
            if (b + 1 == n || !(next & sl)) w.eval_edge_libs |= sl;
        }
    }

    // 19. Lone fills.
    const mask lone = (v.shared_libs2[0] | g.edge_pts) & v.single_shared[0] & ~(w.eval_edge_libs | x.C63().eyes_att);
    for (int q = limits::region_max - 1; q >= 0; --q) {
        if (!has(lone, q)) continue;
        const mask an = x.g.adj(q) & x.att;
        if (v.touch[0] & x.g.diag(q) & x.def & v.atari) continue;
        if (an & v.ladder_strings) continue;
        // Also skips a point with no attacker neighbour, since an empty mask is within anything.
        if (within(an, x.e.node.saved_marked)) continue;
        const mask others = x.g.adj(q) & ~x.att;
        if (!others) continue;  // no neighbour but attacker stones: no point to look at
        const int r = low(others);
        if (has(v.empty, r) && !has(v.marked_libs, r) && others == bit(r)) {
            // If r has another empty neighbour or a defender stone in atari beside it, q is no
            // fill; without such a stone, r's other edge neighbours go to step 20 instead.
            if (x.g.adj(r) & ((v.empty & ~bit(q)) | (x.def & v.atari))) {
                if (!(x.def & v.atari & x.g.adj(r))) s.fill_reach |= g.edge_pts & x.g.adj(r) & ~bit(q);
            } else {
                w.eval_fill_pts |= bit(q);
            }
        } else if (has(x.def, r)) {
            const b_gamt* d = x.str(r);
            if (d && d->nstone == 1 && !(d->libs & v.marked_libs)) w.eval_fill_pts |= bit(q);
        }
    }

    // 20. Fill reach.
    const mask reach = s.fill_reach & v.empty & v.tried & ~(x.e.node.saved_enc_wall | v.marked_libs);
    // Relies on eval_aside having been cleared in step 16, since it adds to that mask. The reach
    // is limited to tried points, so T and C can be read.
    for (int q = limits::region_max - 1; q >= 0; --q)
        if (has(reach, q) && x.T(q).ncapt == 0 && !(x.C(q).ladder_strs & x.def) && cnt(x.g.adj(q) & v.empty) < 2)
            w.eval_aside |= bit(q);

    // 21. Defender strings.
    w.eval_esc_adj = 0;
    const mask A = g.region_mask & ~(v.tmask_fixed | x.C63().ob_pts2);
    const mask F = getpab(x.e.geo, A, A & v.tgroup_adj).set;
    for (int i = v.side_count[1] - 1; i >= 0; --i) {
        const int rep = nd.side_lists[1][i];
        const b_gamt* d = x.str(rep);
        if (!d) continue;
        if (d->string & v.esc_area) w.eval_esc_adj |= d->adjacent;
        const mask open_def = x.def & v.tmask_open0 & F & ~(v.tgroup | w.eval_outside | v.atari | v.ladder_strings);
        const mask guard = v.cnn_cand[1] | x.C63().eyes_def | v.ladder_strings2 | v.ladder_strings;
        if ((d->string & open_def) && !(d->adjacent & v.tgroup_adj & guard) &&
            (((d->string & v.area_adj) && (d->adjacent & v.open_area)) || !(d->adjacent & v.enc_wall))) {
            s.cut_strings |= d->string;
        }
        // short_nbrs comes from step 14, so the attacker strings must be processed before this
        // loop.
        if (d->nlib <= 2 && (d->string & s.short_nbrs) && (d->string & v.touch_nolib[0])) {
            s.short_strs |= d->string;
            s.short_libs |= d->libs;
        }
        s.def_zone |= d->string | d->adjacent;
    }

    // Called last because it needs cut_strings complete.
    g0_cut_candidate(x, s);
}

// 22. Cut candidate: the last candidate whose target zone leaves out cut
// strings, unless another tried candidate encloses every empty neighbour of
// the strings it leaves out.
void g0_cut_candidate(g0_view& x, g0_scratch& s) {
    const vald_t& v = x.v;
    const geometry_t& g = x.g;
    eval_work_t& w = x.w;
    // Bonuses and the cut mask are cleared before the early return, so a node without cut strings
    // keeps none from earlier use.
    for (std::int32_t& b : w.eval_bonus) b = 0;
    w.eval_cut_cands = 0;
    if (!s.cut_strings) return;
    for (int i = s.n - 1; i >= 0; --i) {
        const int b = s.list[i];
        const candval_t& cb = x.C(b);
        if (!cb.tgt_zone || !(s.cut_strings & ~(cb.tgt_zone | cb.atari))) continue;
        mask Z = 0;
        for (int q : points(s.cut_strings))
            if (const b_gamt* t = x.str(q); t && (t->string & ~cb.tgt_zone)) Z |= t->adjacent;  // strings b leaves out
        bool other = false;
        // If these strings have no contact with the open area, no rival is searched for and b is
        // accepted.
        if (Z & v.open_area)
            for (int k = 0; k < s.n && !other; ++k) {
                const int a = s.list[k];
                other = a != b && has(v.tried, a) && !((v.empty & ~x.C(a).enc_area) & Z);
            }
        if (!other) {
            w.eval_cut_cands = bit(b);
            s.cut_region[b] = g.region_mask & ~cb.tgt_zone;
            s.cut_region0 = s.cut_region[b];
            // The bonus is the number of region points outside the zone: a region of 40 with 31 in
            // the zone gives 9.
            w.eval_bonus[b] = g.region_size - cnt(g.region_mask & cb.tgt_zone);
        }
        // The scan ends at the first candidate that leaves strings out, even when a rival kept it
        // from being chosen.
        break;
    }
}

}  // namespace tsucr
