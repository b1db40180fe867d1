// Stage o: records of attacker groups, their two questions on row-plane
// boards, the answers and the settling of the records.
#include "solver_staged/stages/stage_o.h"

#include "board/rowplane.h"
#include "board/tables.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/attacker_common.h"

namespace tsucr {

namespace {

// Collects areas around groups of attacker strings and puts up to two questions on each. tlochk
// builds an o_check, grows the target group, lists the strings, tests each subset and prunes the
// records before copying them to e.astage. tloexe works on the record at stage_o_cursor: it poses
// the first question, or with stage_phase 1 the second on the same board, and tloreg stores the
// answer and moves phase or cursor on. The two must alternate on one record. Once the cursor has
// passed the last record, tloexe settles codes between nested areas.
constexpr int W = limits::W;
// candidates() gives up when it would need more, which bounds the subset loop at 1 << 20.
constexpr int kMaxStrings = 20;
// The top bit of ply_record flags; tlochk makes no records when it is set.
constexpr int kFlag31 = static_cast<int>(0x80000000u);

// A whole-board point plane: one row mask per board row.
struct plane {
    int row[kMaxSide] = {};
};

// Point q sits in row q / n at bit q % n, so on a board of side 9 point 20 is row 2, bit 2. Points
// off the board read as not set, which lets callers pass neighbour numbers unchecked.
bool on_plane(const plane& p, int n, int q) { return q >= 0 && q < n * n && (p.row[q / n] >> (q % n)) & 1; }
void set_plane(plane& p, int n, int q) {
    // A point off the board is ignored, so neighbour lists can be fed in directly.
    if (q >= 0 && q < n * n) p.row[q / n] |= static_cast<int>(ibpat[q % n]);
}
void clear_plane(plane& p, int n, int q) {
    if (q >= 0 && q < n * n) p.row[q / n] &= ~static_cast<int>(ibpat[q % n]);
}
bool any(const environment& e, const plane& p) { return isbfp(e, p.row) != 0; }
// Translates region indices into whole-board points; bits outside the region mask are dropped
// first because they have no entry to look up here.
plane region_plane(const environment& e, mask m) {
    plane p;
    for (int i : points(mask(m & e.geo.region_mask))) set_plane(p, e.bsize, e.geo.region_points[i]);
    return p;
}
// Has no direct row operation, so it complements b and intersects the result with a.
plane minus(const environment& e, const plane& a, const plane& b) {
    plane nb, out;
    bfpcmp(e, b.row, nb.row);
    bfpand(e, a.row, nb.row, out.row);
    return out;
}
plane uni(const environment& e, const plane& a, const plane& b) {
    plane out;
    bfpor(e, a.row, b.row, out.row);
    return out;
}
plane meet(const environment& e, const plane& a, const plane& b) {
    plane out;
    bfpand(e, a.row, b.row, out.row);
    return out;
}
plane ring8(const environment& e, const plane& a) {
    plane x, d;
    bfpexp(e, a.row, x.row);
    bfpoxp(e, a.row, d.row);
    return uni(e, x, d);
}
// Whether every point of k lies in the 4-connected piece of k around p.
bool connected_from(const environment& e, const plane& k, int p) {
    // Floods from p with the complement of k as walls, then looks for points of k that were not
    // reached. An empty k passes, since nothing is left over.
    plane walls, piece;
    bfpcmp(e, k.row, walls.row);
    bfpgetar(e, p, walls.row, piece.row);
    return !any(e, minus(e, k, piece));
}
int lowest(const environment& e, const plane& p) {
    // Gives the first point of the list, or -1 for an empty plane.
    int list[kMaxPoints];
    return bfp2stk(e, p.row, list) > 0 ? list[0] : -1;
}
bool on_board(const environment& e, int q) { return q >= 0 && q < e.bpoints; }
// Off-board points become kOutside, so neighbour numbers can be translated without a separate
// check.
int region_of(const environment& e, int q) { return on_board(e, q) ? e.geo.region_index[q] : kOutside; }
bool in_region(const environment& e, int q) { return region_of(e, q) < limits::region_max; }

// The stage-o words of the attacker-stage block.
void clear_stage_o_words(environment& e) {
    attacker_stage_t& as = e.astage;
    as.stage_o_cursor = as.stage_phase = 0;
    e.astage.stage_o_count = 0;
    as.stage_o_edge = as.stage_o_focus = as.stage_o_block = -1;
}

// Working state of one tlochk call. The steps depend on each other: target_group() fills T,
// candidates() reads T and fills reps and tied, and subset() reads all of these without changing
// them. add() and prune() keep recs sorted by size.
struct o_check {
    environment& e;
    const geometry_t& g;
    const vald_t& v;
    const ply_record& c;
    mask st0, st1, empty;
    // String, neighbours and diagonal ring of the pseudo string; they remain zero when there is
    // none.
    mask Ps = 0, Pn = 0, Pd = 0;
    mask T = 0;
    int nstr = 0;
    int reps[kMaxStrings] = {};
    // Stones of candidate strings that must not be left out when a chosen group touches them
    // diagonally.
    mask tied = 0;
    stage_o_rec recs[W];
    int nrec = 0;

    explicit o_check(environment& en) : e(en), g(en.geo), v(en.node.vald), c(en.line.cur_ply) {
        const b_gamt* top = e.stack.gamt_cur;
        // Stones and empty points are cut to the region, so the set arithmetic below does not pick
        // up points outside it.
        st0 = top->stones[0] & g.region_mask;
        st1 = top->stones[1] & g.region_mask;
        empty = top->empty & g.region_mask;
        if (const b_gamt* ps = pseudo_string(e)) {
            Ps = ps->string;
            Pn = ps->adjacent & g.region_mask;
            Pd = ps->ring2 & g.region_mask;
        }
    }
    mask adj_of(mask m) const {
        // Neighbours inside m are kept, so the result can overlap m; callers mask it where that
        // matters.
        mask r = 0;
        for (int p : points(mask(m & g.region_mask))) r |= e.geo.adj(p);
        return r & g.region_mask;
    }
    void target_group();
    bool candidates();
    bool subset(std::uint32_t m, stage_o_rec& out) const;
    void add(const stage_o_rec& r);
    void prune();
};

// Step 3: the target group with the defender strings that belong to it.
void o_check::target_group() {
    for (int p : points(v.tgroup)) {
        const b_gamt* s = node_string(e, p);
        if (s) T |= s->string | (s->adjacent & g.region_mask);
    }
    T |= v.tgroup;
    // Runs until a pass adds nothing, since each joined string widens T and can bring another
    // within reach.
    for (bool grew = true; grew;) {
        grew = false;
        for (mask m = v.side_reps[1] & g.region_mask; m;) {
            const int r = high(m);
            m &= ~bit(r);
            const b_gamt* s = node_string(e, r);
            if (!s || (s->string & T)) continue;
            const mask near = s->libs & adj_of(T);
            // A string of at least 3 stones and 4 liberties with a stone off the first two lines
            // joins without contact. Smaller ones need a liberty next to T in cnn[1], or at least
            // 2 stones and 2 such liberties.
            const bool big = s->nstone > 2 && s->nlib > 3 && (s->string & ~g.edge_pts & ~g.line2_pts);
            if (big || (near & v.cnn[1]) || (s->nstone > 1 && cnt(near) >= 2)) {
                T |= s->string | (s->adjacent & g.region_mask);
                grew = true;
            }
        }
    }
    // Adds empty edge points below a second-line defender stone of the group. The list is fixed
    // before the loop, so points added here do not bring in others.
    for (int p : points(mask(adj_of(T) & empty & g.edge_pts & ~T)))
        if (e.geo.adj(p) & T & st1 & g.line2_pts) T |= bit(p);
}

// Step 4: the attacker strings of the move area.
bool o_check::candidates() {
    for (int r : points(mask(v.side_reps[0] & g.region_mask))) {
        const b_gamt* s = node_string(e, r);
        if (!s || !(s->string & c.move_area) || has(s->string, kMarked)) continue;
        // A candidate beyond the limit ends the whole stage, not just this string.
        if (nstr == kMaxStrings) return false;
        // One string wholly in the open area that has a marked liberty, or a neighbour in atari
        // beside the pseudo string, also ends the stage.
        if (within(s->string, v.open_area) && ((s->libs & v.marked_libs) || (s->adjacent & v.atari & Pn))) return false;
        if ((s->adjacent & (g.edge_pts | g.line2_pts) & Pn & ~T) && (s->ring2 & Ps)) tied |= s->string;
        reps[nstr++] = r;
    }
    return nstr > 0;
}

bool o_check::subset(std::uint32_t m, stage_o_rec& out) const {
    mask Z = 0, Nz = 0, Dz = 0;
    int taken = 0, one = -1;
    for (int k = 0; k < nstr; ++k) {
        // A set bit leaves the string out, the reverse of stage c. With nstr = 3 and m = 5 just
        // reps[1] is taken; m = 0 takes all of them, and the last m takes none and fails on the
        // empty Z.
        if (m & (1u << k)) continue;
        const b_gamt* s = node_string(e, reps[k]);
        Z |= s->string;
        Nz |= s->adjacent;
        Dz |= s->ring2;
        ++taken;
        one = reps[k];
    }
    // Points of the chosen strings are removed, since one string may be a neighbour or diagonal of
    // another.
    Nz &= g.region_mask & ~Z;
    Dz &= g.region_mask & ~Z;
    const mask N8 = Nz | Dz;
    if (!Z) return false;
    // 1.
    if (taken == 1) {
        // A string chosen alone may not touch the pseudo string's neighbours at an empty point or
        // at a ladder string.
        const b_gamt* s = node_string(e, one);
        if (s->adjacent & Pn & (empty | v.ladder_strings)) return false;
    }
    // Rejects a group that leaves out a tied string diagonal to it, or that has no stone in the
    // move area.
    if ((Dz & tied & ~Z) || !(Z & c.move_area)) return false;
    // 2. Edge sets.
    mask b = 0;
    for (int x : points(mask(N8 & Pn))) {
        mask part = 0;
        if (has(empty, x)) {
            part = bit(x) | (e.geo.adj(x) & g.region_mask);
        } else if (has(v.lib3, x) && has(st1, x) && !has(T, x)) {
            const b_gamt* s = node_string(e, x);
            if (s && (s->adjacent & Z & Pd)) part = s->string | (s->adjacent & g.region_mask);
        }
        // The piece counts as a whole, off-edge points included, once one of its points is on the
        // edge.
        if (part & g.edge_pts) b |= part;
    }
    // 3. Contact test.
    for (int x : points(mask(v.touch[0] & N8 & g.edge_pts)))
        if ((e.geo.adj(x) & Z & g.edge_pts) && (e.geo.adj(x) & st0 & ~Z & g.line2_pts)) return false;
    // Where a shared liberty touches both the group and an attacker string left out, its contacts
    // with the group must belong to a single string.
    for (int x : points(mask(v.shared_libs2[0] & N8))) {
        const mask inZ = e.geo.adj(x) & Z;
        if (!inZ || !(e.geo.adj(x) & st0 & ~Z)) continue;
        const b_gamt* s = node_string(e, low(inZ));
        if (!s || !within(inZ, s->string)) return false;
    }
    // 4. Cut set.
    mask Kc = 0;
    // Points between the group and other attacker stones are cut from the first flood together
    // with their neighbours, except the empty neighbours of the group.
    for (int x : points(mask(v.shared_libs[0] & N8)))
        if ((e.geo.adj(x) & Z) && (e.geo.adj(x) & st0 & ~Z & ~Ps))
            Kc |= bit(x) | (e.geo.adj(x) & g.region_mask & ~(empty & Nz));
    // 5. First flood.
    mask A0 = Z | (N8 & ~st0 & ~Kc);
    if (!(A0 & Pn)) A0 |= Pn | Pd;
    const mask seed = lowbit(Z);
    // Points of the target group block the flood unless they are empty neighbours of the chosen
    // stones.
    mask R0 = getpa(e.geo, A0 & ((empty & Nz) | ~T) & g.region_mask, seed).set;
    // The chosen strings must hang together in one flood, and at least one of their points must
    // lie outside the enclosure area.
    if (!within(Z, R0) || !(Z & ~v.enc_area)) return false;
    // 6. Parts of the move area outside R0.
    const mask bq = b & ~st0;
    mask best = 0;
    int best_score = W * 2;
    // The set of points to visit is fixed here while R0 grows, so a later part sees earlier joined
    // parts as inside when its neighbours are checked.
    for (mask rest = c.move_area & g.region_mask & ~R0; rest;) {
        const flood_t f = getpa(e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const mask P = f.set;
        const mask Np = f.adj & ~R0;
        const mask around = P | (f.adj & g.region_mask);
        if (P & T) {
            // A part holding target-group points rejects the subset when R0 closes it in
            // completely, or when just the pseudo string borders it and it meets the edge set.
            // Otherwise it simply stays out.
            if (!Np || (within(Np, Ps) && (around & bq))) return false;
            continue;
        }
        // A part with no neighbour beyond R0, or with class points, is taken into the area.
        if (!Np || (P & (g.class1_pts | g.class2_pts | g.class3_pts))) {
            R0 |= P;
            continue;
        }
        if (Np & ~Ps) continue;
        if (around & bq) {
            R0 |= P;
            continue;
        }
        if (P & g.edge_pts) {
            // The lowest score wins, and points off both the edge and Pn cost 4. A part of 5
            // points with such a point scores 9 and loses to one of 8 points without; on a tie the
            // part found first stays.
            const int score = cnt(P) + ((P & ~g.edge_pts & ~Pn) ? 4 : 0);
            if (score < best_score) best_score = score, best = P;
            continue;
        }
        if (within(P, Pn)) R0 |= P;
    }
    // 7.
    if (!(c.move_area & g.edge_pts & g.region_mask & ~R0)) return false;
    const mask key = g.edge_pts & (Pn | g.class3_pts);
    // The spare edge part is used just when R0 does not reach a key point by itself.
    const mask O = (R0 & key) ? R0 : R0 | best;
    // The area must reach a key point and may not hold an attacker stone outside the chosen group.
    if (!(O & key) || (O & st0 & ~Z)) return false;
    // 8. Dropped defender strings.
    mask Bd = 0;
    for (mask rm = v.side_reps[1] & g.region_mask; rm;) {
        const int r = high(rm);
        rm &= ~bit(r);
        const b_gamt* s = node_string(e, r);
        if (!s || !(s->adjacent & O)) continue;
        // A defender string that reaches beyond the area, other than through the pseudo string,
        // cannot be enclosed and is dropped.
        if ((s->string | (s->adjacent & g.region_mask)) & ~O & ~Ps) {
            Bd |= s->string;
            continue;
        }
        // Strings in atari or in a ladder are kept without the liberty test that follows.
        if ((s->string & v.atari) || (s->string & v.ladder_strings)) continue;
        for (int l : points(mask(s->libs & ~(empty & Nz))))
            if (e.geo.adj(l) & ~O & ~Ps) {
                Bd |= s->string;
                break;
            }
    }
    // Second pass: a string with two or more diagonal contacts to dropped stones goes too. Bd
    // grows on the way, so strings visited later also count those dropped in this pass.
    for (mask rm = v.side_reps[1] & g.region_mask; rm;) {
        const int r = high(rm);
        rm &= ~bit(r);
        const b_gamt* s = node_string(e, r);
        if (!s || !(s->string & O) || (s->string & Bd)) continue;
        if (cnt(mask(s->ring2 & Bd)) >= 2) Bd |= s->string;
    }
    // 9. Cut points.
    const mask Ae = O & ~Bd;
    mask removed = 0;
    // Each point is tested against the same Ae and the removals are applied together afterwards,
    // so the result does not depend on the order.
    for (mask xm = Ae & empty & ~Nz; xm;) {
        const int x = high(xm);
        xm &= ~bit(x);
        if (!(e.geo.adj(x) & ~Ae & ~Ps)) continue;
        if (stage_o_cut_point(e, x, Ae, Ps, Z)) removed |= bit(x);
    }
    // 10. Area.
    const mask Af = Ae & ~removed;
    const flood_t f1 = getpa(e.geo, Af, seed);
    // After the cuts the chosen strings must still be connected and the area must still touch the
    // pseudo string's neighbours.
    if (!within(Z, f1.set) || !(f1.set & Pn)) return false;
    mask J = 0;
    // Empty bordering points beside the pseudo string are let in, and the flood is repeated so
    // that the final area and its border include them.
    for (int p : points(mask(f1.adj & Pn & empty)))
        if (e.geo.adj(p) & Pn & Ae) J |= bit(p);
    const flood_t fa = getpa(e.geo, Af | J, seed);
    const mask A = fa.set;
    if (!(fa.adj & g.line2_pts)) return false;
    // Each chosen string needs a liberty in the final area, and a string of the enclosure wall
    // needs one next to the pseudo string.
    for (int k = 0; k < nstr; ++k) {
        if (m & (1u << k)) continue;
        const b_gamt* s = node_string(e, reps[k]);
        const mask la = s->libs & A;
        if (!la || (!(la & Pn) && (s->string & v.enc_wall))) return false;
    }
    // 11. Interior parts.
    mask Bo = 0;
    // The rim consists of area points that have one of their 8 neighbours in the region but
    // outside the area.
    for (int p : points(A))
        if (nb8(e, p) & g.region_mask & ~A) Bo |= bit(p);
    mask X1 = Bo, strings_adj = 0;
    // An attacker string on the rim, or beside an empty rim point from outside the area.
    for (int p : points(st0)) {
        if (!has(Bo, p) && !(e.geo.adj(p) & Bo & empty)) continue;
        const b_gamt* s = node_string(e, p);
        if (!s) continue;
        X1 |= s->string & g.region_mask;
        strings_adj |= s->adjacent & g.region_mask;
    }
    const mask Ke = v.enc_area | (Bo & empty) | strings_adj;
    // Looks at what is left inside once the rim and the attacker strings near it are taken away.
    for (mask rest = A & ~X1; rest;) {
        const flood_t part = getpa(e.geo, rest, lowbit(rest));
        rest &= ~part.set;
        const mask pieces = (part.set & ~Ke) | (part.set & st1 & adj_of(st1));
        int count = 0;
        for (mask pr = pieces; pr && count < 2;) {
            const flood_t piece = getpa(e.geo, pr, lowbit(pr));
            pr &= ~piece.set;
            // A piece of 3 or more points counts double. One piece of 1 or 2 points is therefore
            // allowed, while two small pieces or one of 3 points reject the subset.
            count += cnt(piece.set) > 2 ? 2 : 1;
        }
        if (count >= 2) return false;
    }
    // 12.
    if (const mask lz = Z & v.ladder_strings) {
        mask nb = 0;
        for (int p : points(lz)) nb |= e.geo.adj(p);
        // A ladder stone of the group may not touch another ladder stone outside the area.
        if (nb & v.ladder_strings & ~A & (st0 | st1)) return false;
    }
    // 13.
    if (cnt(A) > g.region_size / 2) return false;
    out = stage_o_rec{cnt(A), -1, 0, A, fa.adj & g.region_mask, fa.ring2 & g.region_mask, Z};
    return true;
}

// Step 6: a new record unless a record holds its stones; sorted by size.
void o_check::add(const stage_o_rec& r) {
    // A held record covers the new one when it contains its stones and is no larger, or has at
    // most 19 points. A held record of 18 points thus blocks a new one of 12 whose stones it
    // contains.
    for (int i = 0; i < nrec; ++i)
        if ((recs[i].size <= r.size || recs[i].size <= 19) && within(r.stones, recs[i].stones)) return;
    int at = nrec;
    while (at > 0 && recs[at - 1].size > r.size) --at;
    // Shifts the larger records up by one; records of equal size stay in front. The caller stops
    // at W records, which leaves room for this shift.
    for (int i = nrec; i > at; --i) recs[i] = recs[i - 1];
    recs[at] = r;
    ++nrec;
}

// Step 7: overlapping records go; a record holding a later record's stones off the first line drops it.
void o_check::prune() {
    bool drop[W] = {};
    // Two areas that overlap with neither inside the other are both dropped. The pairs are
    // compared without regard to earlier drops, so the order has no effect.
    for (int i = 0; i < nrec; ++i)
        for (int j = 0; j < nrec; ++j)
            if (i != j && (recs[i].area & recs[j].area) && (recs[i].area & ~recs[j].area) &&
                (recs[j].area & ~recs[i].area))
                drop[i] = true;
    for (int i = 0; i < nrec; ++i) {
        if (drop[i]) continue;
        // Records dropped above neither remove others nor are looked at again here.
        for (int j = i + 1; j < nrec; ++j)
            if (!drop[j] && within(recs[j].stones & ~g.edge_pts, recs[i].stones)) drop[j] = true;
    }
    int n = 0;
    // Closing the gaps keeps the order by size, which the settling in tloexe relies on.
    for (int i = 0; i < nrec; ++i)
        if (!drop[i]) recs[n++] = recs[i];
    nrec = n;
}

// Exe step 5: edge point, target, focus and block of record r; false skips it.
bool edge_focus(environment& e, const stage_o_rec& r, mask V, mask& E0, int& target) {
    const geometry_t& g = e.geo;
    const ply_record& c = e.line.cur_ply;
    attacker_stage_t& as = e.astage;
    const b_gamt* ps = pseudo_string(e);
    const mask Pn = ps ? ps->adjacent & g.region_mask : 0;
    // Some neighbour of the pseudo string must remain in the move area away from the record and
    // its border.
    if (!(c.move_area & ~V & ~r.neighbours & ~r.diagonal & Pn)) return false;
    const mask st1 = e.stack.gamt_cur->stones[1];
    // Starts the wall from the border points in the move area and the defender stones of V.
    E0 = ((r.neighbours | r.diagonal) & c.move_area) | (V & st1);
    E0 &= g.region_mask;
    auto near_V = [&](int q) {
        for (int k = 0; k < 4; ++k)
            if (has(V, region_of(e, e.nbr[q][k])) || has(V, region_of(e, e.dnbr[q][k]))) return true;
        return false;
    };
    int edge = -1;
    // Takes the first second-line wall point that has a suitable neighbour away from V. The wall
    // point becomes the target and the neighbour the edge point.
    for (mask m = E0 & g.line2_pts; m && edge < 0;) {
        const int t = high(m);
        m &= ~bit(t);
        const int tp = g.region_points[t];
        for (int k = 0; k < 4; ++k) {
            const int q = e.nbr[tp][k];
            if (!on_board(e, q)) continue;
            const int pid = e.pid[q];
            if (pid < 17 || pid > 32 || (pid == 18 && e.pid[tp] == 19) || near_V(q)) continue;
            edge = q;
            target = tp;
            break;
        }
    }
    if (edge < 0) return false;
    auto in_E0 = [&](int q) { return has(E0, region_of(e, q)); };
    int focus = -1, block = -1;
    for (int k = 0; k < 4 && focus < 0; ++k) {
        const int f = e.nbr[edge][k];
        if (!on_board(e, f) || e.pid[f] < 16 || e.pid[f] > 32 || in_E0(f)) continue;
        // Goes on in the same direction, so edge point, focus and block lie in one line.
        const int b = e.nbr[f][k];
        if (!on_board(e, b) || in_E0(b) || e.pid[b] < 17 || e.pid[b] > 31) continue;
        focus = f;
        block = b;
    }
    if (focus < 0) return false;
    // Written once both points are found, so a failed search leaves the earlier words alone.
    as.stage_o_edge = edge;
    as.stage_o_focus = focus;
    as.stage_o_block = block;
    // The edge point and its 8 neighbours join the wall set, so from here on that set holds the
    // focus as well.
    E0 |= bit(region_of(e, edge)) & g.region_mask;
    for (int k = 0; k < 4; ++k) {
        E0 |= bit(region_of(e, e.nbr[edge][k])) & g.region_mask;
        E0 |= bit(region_of(e, e.dnbr[edge][k])) & g.region_mask;
    }
    return true;
}

// Exe step 6: the question board of record r; false skips the record.
bool build_board(environment& e, const stage_o_rec& r, mask V, mask E0) {
    const geometry_t& g = e.geo;
    const ply_record& c = e.line.cur_ply;
    const attacker_stage_t& as = e.astage;
    const int n = e.bsize, nn = e.bpoints;
    const b_gamt* top = e.stack.gamt_cur;
    const mask st0 = top->stones[0] & g.region_mask, st1 = top->stones[1] & g.region_mask;
    const b_gamt* ps = pseudo_string(e);
    const mask Ps = ps ? ps->string & g.region_mask : 0;
    const mask Ar = r.area;
    std::int32_t* b = e.question.question_board;
    clear_question_board(e);
    // 6.1 First pass.
    for (int i : points(g.region_mask)) {
        const int p = g.region_points[i];
        // The order decides the code: a point of the wall set gets 1 even if it is also an
        // attacker stone of the area.
        if (has(E0, i)) b[p] = 1;
        else if (has(Ar & c.move_area & st0 & ~Ps, i)) b[p] = 2;
        else if (has(V & top->empty, i)) b[p] = 0;
    }
    b[as.stage_o_edge] = 0;
    plane K = region_plane(e, E0 & ~Ar), M;
    // Stones on the rim of the region extend the drawing past it: outer neighbours of attacker
    // stones go to the wall, those of other stones to the frame.
    for (int i : points(mask(Ar & (st0 | st1)))) {
        const int p = g.region_points[i];
        for (int k = 0; k < 4; ++k) {
            const int q = e.nbr[p][k];
            if (!on_board(e, q) || in_region(e, q)) continue;
            set_plane(has(st0, i) ? K : M, n, q);
        }
    }
    {
        const plane pv = region_plane(e, Ps & V);
        M = uni(e, M, pv);
    }
    const plane ArP = region_plane(e, Ar);
    // 6.2 Connection: the wall is one string.
    const int start = [&] {
        const mask s = E0 & ~Ar;
        return s ? g.region_points[low(s)] : -1;
    }();
    // Changes K in place by adding the points that join it; without a connection the record is
    // skipped.
    if (start < 0 || !stage_o_join_wall(e, K.row, M.row, ArP.row, start)) return false;
    // 6.3
    for (int k = 0; k < 4; ++k) {
        set_plane(K, n, e.nbr[as.stage_o_edge][k]);
        set_plane(K, n, e.dnbr[as.stage_o_edge][k]);
    }
    // Closes the area with a frame on each ring point that is not wall.
    M = uni(e, M, minus(e, ring8(e, ArP), K));
    {
        plane kx;
        bfpexp(e, K.row, kx.row);
        int list[kMaxPoints];
        const int cntp = bfp2stk(e, minus(e, kx, ArP).row, list);
        for (int h = 0; h < cntp; ++h) {
            const int q = list[h];
            if (e.pid[q] >= 16) continue;
            bool edge_nb = false;
            for (int k = 0; k < 4; ++k)
                if (on_board(e, e.nbr[q][k]) && e.pid[e.nbr[q][k]] < 16 && on_plane(K, n, e.nbr[q][k])) edge_nb = true;
            // A point bordering the wall goes to the frame unless it touches a wall point with a
            // pid below 16.
            if (!edge_nb) set_plane(M, n, q);
        }
    }
    // 6.4
    plane L;
    {
        plane kx;
        bfpexp(e, K.row, kx.row);
        L = minus(e, minus(e, kx, M), ArP);
        M = uni(e, M, ring8(e, L));  // L itself stays open: the liberties of K
        // Wall and area are taken out again because the ring around L can run over both.
        M = minus(e, minus(e, M, K), ArP);
        const int m0 = lowest(e, M);
        // The frame must be one connected piece; an empty frame passes.
        if (m0 >= 0 && !connected_from(e, M, m0)) return false;
    }
    // 6.5
    for (bool grew = true; grew;) {
        grew = false;
        int list[kMaxPoints];
        const int cntp = bfp2stk(e, L.row, list);
        for (int h = 0; h < cntp; ++h) {
            const int q = list[h];
            if (q == as.stage_o_edge || on_plane(K, n, q)) continue;
            bool touches = false;
            for (int k = 0; k < 4; ++k) touches |= on_plane(M, n, e.nbr[q][k]);
            // An open point without contact to the frame is filled as wall. If that would fill the
            // focus or the block, the record is skipped, since the second question changes exactly
            // these two points.
            if (touches) continue;
            if (q == as.stage_o_focus || q == as.stage_o_block) return false;
            set_plane(K, n, q);
            grew = true;
        }
    }
    // 6.6 Codes.
    {
        int list[kMaxPoints];
        int cntp = bfp2stk(e, minus(e, L, K).row, list);
        for (int h = 0; h < cntp; ++h) b[list[h]] = 0;
        cntp = bfp2stk(e, K.row, list);
        for (int h = 0; h < cntp; ++h) b[list[h]] = 1;
        // Clears the frame beyond class 3 edge points of the area. This has to come before the
        // frame is written to the board just below.
        for (int i : points(mask(Ar & c.move_area & g.edge_pts & g.class3_pts & ~Ps))) {
            const int p = g.region_points[i];
            for (int k = 0; k < 4; ++k) {
                const int d = e.dnbr[p][k];
                if (!on_board(e, d) || in_region(e, d)) continue;
                clear_plane(M, n, d);
                for (int h = 0; h < 4; ++h)
                    if (on_board(e, e.nbr[p][h]) && !in_region(e, e.nbr[p][h])) clear_plane(M, n, e.nbr[p][h]);
                break;
            }
        }
        cntp = bfp2stk(e, M.row, list);
        for (int h = 0; h < cntp; ++h) b[list[h]] = 4;
    }
    // 6.7 Class marks.
    const mask cls = Ar & c.move_area & g.edge_pts & (g.class1_pts | g.class2_pts | g.class3_pts) & ~Ps;
    if (cls) {
        mask around = bit(region_of(e, as.stage_o_edge));
        for (int k = 0; k < 4; ++k)
            around |= bit(region_of(e, e.nbr[as.stage_o_edge][k])) | bit(region_of(e, e.dnbr[as.stage_o_edge][k]));
        mask touching = 0;
        for (int i : points(cls)) touching |= e.geo.adj(i) & around;
        // Marks are needed just when the class points lie away from the edge point and its
        // neighbours.
        if (!(cls & around) && !touching) {
            const mask w1 = V & g.edge_pts & g.class1_pts;
            if (!one(w1)) return false;
            const int w = g.region_points[low(w1)];
            int dm = -1, dl = -1;
            // Finds two directions from the class 1 point: dm towards the class 2 point, dl
            // towards a neighbour with a pid of at least 16.
            for (int k = 0; k < 4; ++k) {
                const int q = e.nbr[w][k];
                if (!on_board(e, q)) continue;
                if (has(g.class2_pts, region_of(e, q))) dm = k;
                if (e.pid[q] >= 16) dl = k;
            }
            if (dm < 0 || dl < 0) return false;
            // A step from or past the rim gives a number that on_board rejects, so steps can be
            // chained without checks in between.
            auto step = [&](int p, int k) { return on_board(e, p) ? e.nbr[p][k] : nn; };
            auto mark = [&](int p, int add) {
                // Just the codes 0 to 3 are raised, so a point that already carries a mark is not
                // marked twice.
                if (on_board(e, p) && b[p] >= 0 && b[p] <= 3) b[p] += add;
            };
            const int c2 = step(w, dm), c3 = step(c2, dm);
            const int col[3] = {w, c2, c3};
            for (int k = 0; k < 3; ++k) {
                const int in = step(col[k], dl);
                // The three columns add 16, 32 and 48, so a code of 2 in the third column becomes
                // 50.
                mark(col[k], 16 * (k + 1));
                mark(in, 16 * (k + 1));
                const int beyond = step(in, dl);
                if (on_board(e, beyond) && b[beyond] == -1) b[beyond] = 4;
            }
        }
    }
    return true;
}

// Exe step 7: the request, then the question.
int pose(environment& e) {
    ::tsume_rq& rq = e.question.rq;
    const attacker_stage_t& as = e.astage;
    // The request points at the shared board instead of holding a copy, so the second question can
    // be made by changing two points there.
    rq.point_codes = e.question.question_board;
    rq.sg_count = 0;
    rq.mask_count = 0;
    const mask empty = e.stack.gamt_cur->empty;
    for (int k = 3; k >= 0; --k) {
        const int d = e.dnbr[as.stage_o_focus][k];
        if (!on_board(e, d)) continue;
        const int i = region_of(e, d);
        // Inside the region the position decides whether a diagonal point is free; outside it,
        // where no such mask exists, the drawn board does.
        const bool free_point = i < limits::region_max ? has(empty, i) : e.question.question_board[d] == 0;
        if (free_point) add_request_mask(e, e.bpoints + d);
    }
    rq.col_shift = rq.row_shift = 0;
    rq.extra_flags = 1;
    rq.sekiiki = 1;
    rq.yosekou = e.problem.pa.yosekou;
    rq.stage_code = 8;
    pose_question(e);
    e.line.cur_ply.stage_state = 5;
    return 1;
}

}  // namespace

bool stage_o_join_wall(const environment& e, int* wall, const int* frame, const int* area, int start) {
    const int n = e.bsize;
    plane K, M, A;
    bfpcpy(e, K.row, wall);
    bfpcpy(e, M.row, frame);
    bfpcpy(e, A.row, area);
    // A wall that is already connected is returned as it is.
    if (connected_from(e, K, start)) return true;
    if (any(e, meet(e, K, M))) return false;
    // The ring around the area, off the wall and the frame, in connected pieces.
    const plane ring = minus(e, minus(e, ring8(e, A), K), M);
    plane walls;
    bfpcmp(e, ring.row, walls.row);
    int list[kMaxPoints];
    const int cntp = bfp2stk(e, ring.row, list);
    plane tried;
    // Tries the ring pieces from the highest point down and takes the first that connects the wall
    // by itself; two pieces are not combined.
    for (int k = cntp - 1; k >= 0; --k) {
        if (on_plane(tried, n, list[k])) continue;
        plane piece;
        bfpgetar(e, list[k], walls.row, piece.row);
        tried = uni(e, tried, piece);
        plane grown = uni(e, K, piece);
        if (!connected_from(e, grown, start)) continue;
        // The first piece that joins the wall, less the points the wall can do without.
        int pl[kMaxPoints];
        const int pc = bfp2stk(e, piece.row, pl);
        // Takes the added points away one at a time and puts back those whose loss splits the
        // wall. The original wall points are not touched.
        for (int h = pc - 1; h >= 0; --h) {
            clear_plane(grown, n, pl[h]);
            if (!connected_from(e, grown, start)) set_plane(grown, n, pl[h]);
        }
        // The caller's wall changes here alone, so a false return leaves it as it was.
        bfpcpy(e, wall, grown.row);
        return true;
    }
    return false;
}

bool stage_o_cut_point(const environment& e, int x, mask inside, mask pseudo, mask group) {
    if (x < 0 || x >= limits::region_max) return false;
    const geometry_t& g = e.geo;
    // A point without an orthogonal neighbour inside hangs on by a diagonal at most and is cut.
    if (!(e.geo.adj(x) & inside)) return true;
    const std::int32_t* ring = g.rnbr8[x];
    int first = -1;
    for (int k = 0; k < 8 && first < 0; ++k)
        if (has(inside, ring[k])) first = k;
    if (first < 0) return true;
    // State 1 is the first inside run, 2 a gap after it, 4 inside again, 3 the pseudo string after
    // a gap, and 6 inside after that. i counts outside points, k pseudo points and j group points.
    int state = 1, i = 0, k = 0, j = 0;
    for (int s = 0; s < 8; ++s) {
        const int q = ring[(first + s) % 8];
        const bool in = q < limits::W && has(inside, q);
        const bool ps = q < limits::W && has(pseudo, q);
        if (in) {
            if (has(group, q)) ++j;
            if (state == 2) state = 4;
            else if (state == 3) state = 6;
        } else if (ps) {
            ++k;
            if (state == 2 || state == 4) state = 3;
        } else {
            ++i;
            // Meeting the outside again after the first gap was closed means x joins separate
            // sides, so it is cut. Inside, outside, inside, outside runs through 1, 2, 4 and stops
            // here.
            if (state == 3 || state == 4 || state == 6) return true;
            if (state == 1) state = 2;
        }
    }
    if (state != 2 && state != 4) return false;
    // With a single gap the point is cut when it barely hangs on. Two inside neighbours and six
    // outside ones pass off the edge if at most one belongs to the group; on the edge four outside
    // ones are enough.
    return k == 0 && j <= 1 && i >= (has(g.edge_pts, x) ? 4 : 6);
}

void tlochk(environment& e) {
    ply_record& c = e.line.cur_ply;
    vald_t& v = e.node.vald;
    c.stage_state = 6;
    clear_stage_o_words(e);
    // Set before the rule and node checks, so it holds even when the stage makes no records.
    v.ladder_flag = 1;
    if (!(e.problem.pa.rule_bits & TSU_RULE_O) || (c.flags & kFlag31) || e.line.defender_to_move) return;
    const mask st0 = e.stack.gamt_cur->stones[0] & e.geo.region_mask;
    if (c.life_area_count > 1 || (v.tgroup & v.atari) || v.esc_strings || (st0 & e.geo.class2_pts & v.atari)) return;
    o_check k(e);
    k.target_group();
    if (!k.candidates()) return;
    const std::uint32_t subsets = 1u << k.nstr;
    // Stops at W records, the size of the array that add() fills.
    for (std::uint32_t m = 0; m < subsets && k.nrec < W; ++m) {
        stage_o_rec r{};
        if (k.subset(m, r)) k.add(r);
    }
    k.prune();
    if (!k.nrec) return;
    for (int i = 0; i < k.nrec; ++i) e.astage.stage_o_list[i] = k.recs[i];
    e.astage.stage_o_count = k.nrec;
    // State 5 is set once the list and its count are in place; each earlier return leaves 6.
    c.stage_state = 5;
}

int tloexe(environment& e) {
    ply_record& c = e.line.cur_ply;
    attacker_stage_t& as = e.astage;
    stage_o_rec* list = e.astage.stage_o_list;
    c.stage_state = 6;
    const int count = e.astage.stage_o_count < W ? e.astage.stage_o_count : W;
    const int j = as.stage_o_cursor;
    if (j < 0 || j >= count) {
        for (int i = 0; i < count; ++i)
            for (int k = i + 1; k < count; ++k) {
                // Records are sorted by size, so an enclosing area comes later in the list. The
                // first one found decides: its code 1, or its code 4 against anything but 1,
                // clears the smaller record. The break leaves larger areas out of it.
                if (!within(list[i].area, list[k].area)) continue;
                if (list[k].code == 1 || (list[k].code == 4 && list[i].code != 1)) list[i].code = 0;
                break;
            }
        return 1;
    }
    stage_o_rec& r = list[j];
    auto next = [&] {
        as.stage_phase = 0;
        as.stage_o_cursor = j + 1;
        return 0;
    };
    if (r.size == 0) return next();
    if (as.stage_phase == 1) {
        // The second question reuses the board of the first with the focus opened and the block
        // turned to code 4. The board must therefore be left untouched between the two calls.
        e.question.rq.focus_point = as.stage_o_focus;
        e.question.question_board[as.stage_o_focus] = 0;
        e.question.question_board[as.stage_o_block] = 4;
        e.question.rq.to_move = 1;
        return pose(e);
    }
    const vald_t& v = e.node.vald;
    for (int i = 0; i < j; ++i)
        if (within(r.stones & ~v.enc_wall, list[i].stones)) {
            r.code = 0;
            return next();
        }
    const mask V = (r.area & c.move_area) | ((r.neighbours | r.diagonal) & v.marked & (v.stone[0] | v.stone[1]));
    if (const gosave* n = SrchGO(e.memo, e.report, e.stack, V)) {
        // The slots end at the first empty one, and the area must match V exactly, not merely
        // contain it.
        for (int s = 0; s < gosave::slots && n->kind[s] != kSlotEmpty; ++s) {
            if (n->area[s] != V || n->kind[s] < 1 || n->kind[s] > 5) continue;
            // The no-answer bit is turned into -1, the value tloreg also uses for a missing
            // answer.
            r.answer = n->answer[s] & kNoAnswerBit ? -1 : n->answer[s];
            r.code = n->kind[s];
            ++stat(e.report.stats, kGoHits);
            return next();
        }
    }
    ++stat(e.report.stats, kGoMisses);
    mask E0 = 0;
    int target = -1;
    // The edge search runs first because the board needs the edge, focus and block it sets.
    if (!edge_focus(e, r, V, E0, target) || !build_board(e, r, V, E0)) return next();
    ::tsume_rq& rq = e.question.rq;
    rq.target_point = target;
    rq.to_move = 1;
    // The first question names no focus; the second one sets it.
    rq.focus_point = -1;
    return pose(e);
}

void tloreg(environment& e, int move, int reply) {
    attacker_stage_t& as = e.astage;
    const int j = as.stage_o_cursor;
    if (j < 0 || j >= e.astage.stage_o_count || j >= W) return;
    stage_o_rec& r = e.astage.stage_o_list[j];
    const converted_answer a = convert_answer(e, move);
    auto next = [&] {
        as.stage_phase = 0;
        as.stage_o_cursor = j + 1;
    };
    if (a.failed) {
        // A failed question stores nothing in memory and leaves the record's code as it was.
        next();
        return;
    }
    if (as.stage_phase == 0) {
        if (a.index >= 0) {
            r.answer = a.index;
            // A winning move leaves the cursor in place, so the next tloexe call asks the second
            // question on this record.
            as.stage_phase = 1;
        } else {
            r.answer = -1;
            // No winning move settles the record with code 1 at once, and the second question is
            // not asked.
            r.code = 1;
            RegGO(e.memo, e.report, -1, 1);
            next();
        }
        return;
    }
    const int nn = e.bpoints;
    // The reply is kept as a region index; a missing reply or one outside the region becomes -1.
    const int t = reply >= 0 && reply < nn ? region_of(e, reply) : -1;
    const int ti = t >= 0 && t < limits::region_max ? t : -1;
    int code = 0;
    // The tests run in order, so a move on the focus gives 3 even if the focus lies in the area; 4
    // is left for a pass or another point of the area.
    if (a.index < 0) code = 2;
    else if (move == as.stage_o_focus) code = 3;
    else if (a.index == kPass || has(r.area, a.index)) code = 4;
    if (code) {
        r.code = code;
        r.answer = ti;
        RegGO(e.memo, e.report, ti, code);
    } else {
        // A winner elsewhere: the record is closed unanswered, so it is not asked again.
        r.code = 2;
        r.answer = -1;
    }
    next();
}

}  // namespace tsucr
