// Outside check, third stage: the attacker's outer strings and extended
// space, the small areas the zone encloses, the space the defender still
// reaches from its target group, the candidate record's result fields, the
// evaluation marks, the single points and open areas, and the outside mask.
#include <board/tables.h>

#include "solver_staged/eval/outside_work.h"
#include "solver_staged/reading/shape.h"

namespace tsucr::outside {

namespace {

constexpr std::int32_t kClosedByNeighbours = 0x1000;  // neighbour-byte flag: the point is shut in

// One small area the zone encloses.
struct enclosed_t {
    // ext2 starts as 0 and is filled by extend_record once the areas have been judged; ring holds
    // the diagonal points of the area.
    mask area, adj, ring, ext2;
};

// Runs f on each attacker string of the examined position (descending list order).
template <class F>
void each_attacker(const work& k, F&& f) {
    for (int i = k.n0 - 1; i >= 0; --i)
        if (const b_gamt* s = k.pos.rec(k.L0[i])) f(*s);
}
template <class F>
void each_defender(const work& k, F&& f) {
    for (int i = k.n1 - 1; i >= 0; --i)
        if (const b_gamt* s = k.pos.rec(k.L1[i])) f(*s);
}

// Outer strings, the extended space and the raised area counts.
void outer_strings(work& k) {
    // Four passes widen OB from the stones in OB2, and each admitted string also gives its
    // liberties to X18. LINKS must already hold the enclosure links, since the first pass tests
    // it. counts is a reference, so each change goes straight into the work area.
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    int& counts = k.w.eval_counts[k.x];
    k.OB = k.OB2;
    mask extra = 0;
    if (k.n0 == 0) {
        k.X18 &= k.E;
        k.FLX = k.OB | k.FL | k.X18;
    } else {
        each_attacker(k, [&](const b_gamt& q) {
            // The string must have three liberties, a diagonal defender stone and a linked
            // first-line liberty. Just the defender string on the lowest such stone is examined:
            // it needs at most two liberties, one of them safe and on the second line, a linked
            // edge liberty in common with q, and no weak attacker neighbour.
            if (q.nlib < 3 || (q.string & k.OB) || !(q.ring2 & k.S1) || !(q.libs & g.edge_pts & k.LINKS)) return;
            const b_gamt* d = k.pos.rec(low(mask(q.ring2 & k.S1)));
            if (!d || (d->ring2 & k.S1 & ~C.atari) || d->nlib > 2) return;
            if (!(q.libs & d->libs & g.edge_pts & k.LINKS) || (d->adjacent & k.S0 & k.WEAK)) return;
            if (!(d->libs & g.line2_pts & k.SAFE)) return;
            k.OB |= q.string;
            k.X18 |= q.libs;
        });
        each_attacker(k, [&](const b_gamt& q) {
            if ((q.string & k.OB2) || !(q.string & k.FL) || !(q.adjacent & k.DONE & k.DA4)) return;
            k.OB |= q.string;
            k.X18 |= q.libs;
        });
        k.X18 &= k.E;
        // obla gathers the liberties of outer strings, obl those of the roomier ones. An existing
        // outer string needs three liberties to count for obl, while a flooded string admitted in
        // this pass also needs two stones. Both sets are complete before the next pass reads them.
        mask obla = 0, obl = 0;
        each_attacker(k, [&](const b_gamt& q) {
            if (q.string & k.OB) {
                obla |= q.libs;
                if (q.nlib >= 3) obl |= q.libs;
            } else if ((q.string & k.FL) && !(q.string & k.SD)) {
                k.OB |= q.string;
                obla |= q.libs;
                k.X18 |= q.libs;
                if (q.nstone >= 2 && q.nlib >= 3) obl |= q.libs;
            }
        });
        // Strings admitted here do not extend obla or obl, so one admission cannot bring in
        // another through its liberties. A stage string joins outright; a zone string must not be
        // held back and must share connection candidates with the outer strings.
        each_attacker(k, [&](const b_gamt& q) {
            if (q.string & k.OB) return;
            const bool stage = (q.string & k.STAGEST) != 0;
            if (stage || ((q.string & k.ZONE) && !(q.string & k.SD) && (q.libs & obla & C.cnn_cand) &&
                          (q.libs & obl & C.cnn_cand))) {
                k.OB |= q.string;
                k.X18 |= q.libs;
                extra |= q.string;
            }
        });
        k.FLX = k.FL | k.X18 | k.OB;
        if (extra && counts < 3) counts = 3;
    }
    if ((k.FLX & k.S0 & ~k.OB2) && counts < 2) counts = 2;
    // This must follow the two raises because it overrides them. For example, a trial whose count
    // went from 1 to 3 through an extra string falls back to 1 when an attacker stage stone lies
    // in the open area and OB lies wholly within the outer wall, the stored outside and the stage
    // strings.
    if (k.trial && counts > 1 && (k.S0 & k.v.open_area & k.STAGEST) &&
        within(k.OB, mask(C.enc_wall_ext & k.w.eval_outside & k.STAGEST)))
        counts = 1;
}

// The attacker's extended space: diagonal links between outer strings, the
// linked strings and the liberties of defender strings in atari.
void extended_space(work& k) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    // These are the firm stones for the link test: outer stones that are not in two-liberty
    // strings, unless ladder_adj lists them, together with the enclosure wall.
    const mask obx = (k.OB & (~C.lib2 | k.w.ladder_adj[k.x])) | C.enc_wall;
    // GXE is set here and read by enclosed_areas and the defender flood, so this function has to
    // run before them.
    k.GXE = k.GX & k.E;
    k.FLX |= C.enc_area;
    int list[limits::W];
    const int n = bptstk(g.region_mask & ~k.FLX & ~k.S1, list);
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        const mask A = k.g.diag(p) & k.OB;
        if (!A) continue;
        bool join = false;
        // On the edge one diagonal outer stone makes a link. Elsewhere two firm stones are needed,
        // or, with no firm stone at all, two or more stones of a single string. Three diagonal
        // stones of which one is firm therefore make no link, because cnt(B) is 1.
        if (has(g.edge_pts, p)) {
            join = true;
        } else {
            const mask B = A & obx;
            if (!B) join = cnt(A) >= 2 && within(A, k.pos.str(low(A)));
            else join = cnt(B) >= 2;
        }
        if (join) {
            k.FLX |= bit(p);
            k.LINKS |= bit(p);
        }
        // Points without a diagonal outer stone have already been skipped, so two empty group
        // neighbours are not enough by themselves. Such a point enters FLX but not LINKS.
        if (has(k.E, p) && !has(k.FLX, p) && cnt(mask(k.g.adj(p) & k.GXE)) >= 2) k.FLX |= bit(p);
    }
    for (int t : points(mask(k.S0 & k.LINKS & ~k.OB))) {
        const b_gamt* s = k.pos.rec(t);
        if (!s) continue;
        k.FLX |= s->libs;
        // A linked string of three or more stones gives its liberties but not its stones. One of
        // two stones in atari gives its stones too, unless another two-liberty attacker string
        // touches its last liberty.
        if (s->nstone >= 3) continue;
        if (s->nstone == 1 || s->nlib > 1) {
            k.FLX |= s->string;
        } else if (s->nstone == 2 && s->nlib == 1) {
            const int l = low(s->libs);
            if (!(k.g.adj(l) & k.S0 & ~s->string & C.lib2)) k.FLX |= s->string;
        }
    }
    each_defender(k, [&](const b_gamt& q) {
        if (q.nlib != 1) return;
        const int l = low(q.libs);
        if (l < 0 || has(k.v.kos_def, l) || has(k.FLX, l)) return;
        // The last liberty is known to be outside FLX here, so the neighbour found in FLX has to
        // be an attacker stone. A single attacker neighbour outside the zone keeps the liberty
        // out.
        if ((q.adjacent & k.FLX) && !(q.adjacent & k.S0 & ~k.ZONE)) k.FLX |= bit(l);
    });
}

// The ob mask: common liberties of neighbouring outer strings of the zone,
// the diagonal points PD, and first-line points of X18.
void ob_mask(work& k) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    k.OBM = C.enc_gaps;
    const mask obz = k.OB & k.ZONE;
    const b_gamt* zs[limits::W];
    int nz = 0;
    for (int i = 0; i < k.n0; ++i) {
        const b_gamt* s = k.pos.rec(k.L0[i]);
        // A string counts when all its stones are both outer and in the zone; partial overlap is
        // not enough.
        if (s && within(s->string, obz) && s->string) zs[nz++] = s;
    }
    for (int a = 0; a < nz; ++a)
        for (int b = a + 1; b < nz; ++b) {
            const b_gamt& A = *zs[a];
            const b_gamt& B = *zs[b];
            if (!(A.adjacent & B.adjacent)) continue;
            // Strings in diagonal contact add no common liberties to the ob mask, but the next
            // test still applies to them. With four or more liberties each, the empty points
            // beside one and diagonal to the other go to PD.
            if (!(A.ring2 & B.string)) k.OBM |= A.libs & B.libs;
            if (A.nlib > 3 && B.nlib > 3) k.PD |= ((B.adjacent & A.ring2) | (A.adjacent & B.ring2)) & k.E;
        }
    for (int p : points(mask(k.X18 & g.edge_pts & k.E & ~k.OBM)))
        if ((k.g.adj(p) & k.E) && (k.g.adj(p) & obz & ~g.edge_pts)) k.OBM |= bit(p);
    // The race check reads this field as its own ob mask, so it must be stored before that check
    // runs for the same x.
    k.C.ob_mask = k.OBM;
}

// The cut points between zone strings: first-line and straight cuts; PAIRS.
mask cut_pairs(const work& k, mask zna) {
    const geometry_t& g = k.g;
    mask cp = 0;
    for (int p : points(mask(k.E & ~k.GX))) {
        if (has(g.edge_pts, p)) {
            if ((k.g.adj(p) & zna & g.line2_pts) && !(k.g.adj(p) & zna & g.edge_pts)) cp |= bit(p);
            continue;
        }
        const int* r = g.rnbr[p];
        auto in_zna = [&](int q) { return q < limits::W && has(zna, q); };
        auto open_pt = [&](int q) { return q < kPass && !has(k.S0, q); };
        // The zone must hold two opposite neighbours, while the other two must be region points
        // without attacker stones. A neighbour off the region therefore rules out that direction.
        if ((in_zna(r[0]) && in_zna(r[2]) && open_pt(r[1]) && open_pt(r[3])) ||
            (in_zna(r[1]) && in_zna(r[3]) && open_pt(r[0]) && open_pt(r[2])))
            cp |= bit(p);
    }
    // A cut point counts only beside another one. If a and b are adjacent cuts and c stands alone,
    // the result is a and b.
    mask pairs = 0;
    for (int p : points(cp))
        if (k.g.adj(p) & cp) pairs |= bit(p);
    return pairs;
}

// Whether area A (n points, neighbours aadj, ring W less the links) is
// enclosed; the enclosed points go to outside_set1[x].
bool judge_area(work& k, mask A, mask aadj, mask W, mask U, mask EA, mask EAS, mask pairs, mask zna) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    mask& set1 = k.w.outside_set1[k.x];
    const int n = cnt(A);
    // Rejections below leave outside_set1 untouched, since it is written just before each
    // successful return. An area fails at once if its border leaves U or touches the attacker's
    // group or GXE.
    if (!within(aadj, U) || (aadj & k.GRP) || (aadj & k.GXE)) return false;
    if ((A & C.enc_extra) || !W || (within(W, EAS) && (aadj & EA)) || within(W, C.ladder_strs)) {
        set1 |= A;
        return true;
    }
    // The size limit comes after the shortcuts above, so a larger area can still be accepted
    // through them, but not by the detailed tests below.
    if (n >= 6) return false;
    // With no touch point except connection candidates, the area passes if each attacker string
    // around it has at least two neighbouring points inside. A string with one such point rejects
    // it.
    if (!(A & C.touch & ~C.cnn_cand)) {
        for (int t : points(mask(aadj & k.S0))) {
            const b_gamt* s = k.pos.rec(t);
            if (s && cnt(mask(s->adjacent & A)) < 2) return false;
        }
        set1 |= A;
        return true;
    }
    if (n == 1 && within(A, g.edge_pts)) return false;
    for (int t : points(mask(aadj & k.S0 & C.lib2))) {
        const b_gamt* s = k.pos.rec(t);
        if (s && (s->libs & A & ~C.cnn_cand)) return false;
    }
    mask D = 0;
    for (int p : points(W)) D |= k.g.diag(p);
    if (D & A & ~C.cnn_cand & ~C.me_pts2) return false;
    mask RR = 0;
    int list[limits::W];
    const int nd = bptstk(D & A, list);
    for (int i = nd - 1; i >= 0; --i) {
        const int d = list[i];
        // This resembles the usual false-eye count: two uncovered diagonals spoil a point, or one
        // on the edge. If the point is a connection candidate, it and its neighbours are dropped
        // instead of rejecting the whole area.
        const int kd = cnt(mask(k.g.diag(d) & ~pairs & ~C.cnn_cand & ~A & ~zna));
        if (kd >= 2 || (kd == 1 && has(g.edge_pts, d))) {
            if (!has(C.cnn_cand, d)) return false;
            RR |= bit(d) | k.g.adj(d);
        }
    }
    for (int t : points(mask(RR & k.S1))) {
        const b_gamt* s = k.pos.rec(t);
        if (s) RR |= s->string | s->libs;
    }
    // RR holds the dropped points, extended by the defender strings they touch. If A is a, b, c
    // and RR covers a and b, just c is stored as enclosed; if RR covers all three, the area fails.
    // The caller records the full area either way.
    if (!(A & ~RR)) return false;
    set1 |= A & ~RR;
    return true;
}

// The record's extension: attacker strings around it and their links.
mask extend_record(const work& k, const enclosed_t& r) {
    const geometry_t& g = k.g;
    mask u = 0, vv = 0;
    for (int t : points(mask((r.ring | r.adj) & k.S0))) {
        const b_gamt* s = k.pos.rec(t);
        if (!s) continue;
        u |= s->string | s->libs;
        vv |= s->ring2;
    }
    u |= vv & k.E & g.edge_pts;
    for (int p : points(mask(vv & k.E & ~g.edge_pts & ~u)))
        if (cnt(mask(k.g.diag(p) & k.S0 & (r.ring | r.adj | u))) >= 2) u |= bit(p);
    // Defender stones are removed from the extension, then the area is put back whole, including
    // its own defender stones.
    const mask ext = (u & ~k.S1) | r.area;
    mask add = 0;
    each_attacker(k, [&](const b_gamt& q) {
        const mask dstones = q.ring2 & k.S0 & ext;
        if (q.nstone < 3) {
            // A string of one or two stones joins directly if it lies entirely on the edge and is
            // diagonal to an attacker stone of ext. Otherwise it needs two diagonal points in ext,
            // and failing that it still gets the general test below. ext is fixed during the walk,
            // so additions do not chain.
            if ((q.string & ~g.edge_pts) || !dstones) {
                if (cnt(mask(q.ring2 & ext)) >= 2) {
                    add |= q.string | q.libs;
                    return;
                }
            } else {
                add |= q.libs | q.string;
                return;
            }
        }
        if (q.string & k.WEAK) return;
        if (!(q.adjacent & k.C.cnn_cand & ext) && cnt(mask(q.libs & ext)) < 2) return;
        add |= q.string | q.libs | (q.ring2 & k.E & g.edge_pts);
    });
    return ext | add;
}

// Enclosed areas, their extensions and the linked pairs (U23).
void enclosed_areas(work& k) {
    const geometry_t& g = k.g;
    const candval_t& C = k.C;
    eval_work_t& w = k.w;
    mask EA = 0, EAS = 0;
    each_defender(k, [&](const b_gamt& d) {
        if ((d.adjacent & C.eyes_att) && !(d.adjacent & C.atari)) {
            EA |= d.adjacent & C.eyes_att;
            EAS |= d.string;
        }
    });
    const mask zna = k.ZONE & ~C.atari;
    const mask pairs = cut_pairs(k, zna);
    const mask U = zna | EA | pairs;
    enclosed_t recs[limits::W];
    int nrec = 0;
    mask rest = g.region_mask & ~U & ~k.GXE;
    while (rest) {
        const flood_t f = getpab(k.e.geo, rest, lowbit(rest));
        rest &= ~f.set;
        const mask W = f.ring2 & ~C.cnn_cand & ~zna & ~f.adj;
        // judge_area has to stay first in this condition, because it also writes outside_set1 and
        // must run for each area.
        if (judge_area(k, f.set, f.adj, W, U, EA, EAS, pairs, zna) && nrec < limits::W)
            recs[nrec++] = {f.set, f.adj, f.ring2, 0};
    }
    if (!k.trial) {
        const mask closed = w.outside_set1[kCurrent] & ~k.S0;
        for (int p : points(closed)) {
            const int s = k.e.side[g.region_points[p]];
            int byte = 0;
            for (int b = 0; b < 8; ++b) {
                // The neighbour index is turned by two steps for each unit of side, so the table
                // sees the point in a common orientation. With side 3 and b = 5, the index is 11 %
                // 8 = 3. A bit is set for a neighbour off the region or not closed.
                const int nb = g.rnbr8[p][((2 * s + b) % 8 + 8) % 8];
                if (nb >= kOutside || !has(closed, nb)) byte |= 1 << b;
            }
            if (blkdat[byte] & kClosedByNeighbours) w.outside_marks2 |= bit(p);
        }
    }
    for (int r = 0; r < nrec; ++r) {
        recs[r].ext2 = extend_record(k, recs[r]);
        w.outside_set2[k.x] |= recs[r].ext2;
    }
    for (int a = 0; a < nrec; ++a)
        for (int b = a + 1; b < nrec; ++b) {
            // Two areas are linked when their extensions share an attacker stone; common empty
            // points do not count.
            if (!(recs[a].ext2 & recs[b].ext2 & k.S0)) continue;
            k.U23 |= recs[a].ext2 | recs[b].ext2;
            w.outside_marks1 |= k.bx;
            if (!k.trial)
                w.outside_pair_adj = (recs[a].adj | recs[b].adj | w.outside_pair_adj) & ~(recs[a].area | recs[b].area);
        }
}

}  // namespace

void result_stage(work& k) {
    const geometry_t& g = k.g;
    const vald_t& v = k.v;
    const candval_t& C = k.C;
    eval_work_t& w = k.w;
    const ply_record& cp = k.e.line.cur_ply;
    const mask R = g.region_mask;
    // The helpers depend on this order: outer_strings reads LINKS and sets OB and FLX,
    // extended_space widens FLX and LINKS, ob_mask derives OBM and PD from OB, and enclosed_areas
    // needs GXE and fills U23.
    k.LINKS = C.enc_links;
    outer_strings(k);
    extended_space(k);
    // The race check later reads me_pts to keep these weak strings out of its free attacker
    // strings.
    k.C.me_pts = k.WEAK;
    ob_mask(k);
    enclosed_areas(k);

    // Defender flood.
    mask goodl = 0;
    for (int p : points(mask((k.OBM | k.PD) & ~v.shared_libs[1] & v.tried & k.SAFE))) {
        if (k.g.adj(p) & k.PD) goodl |= bit(p);
        else if (has(k.OBM, p) &&
                 (has(v.tmask_fixed, p) || (k.g.adj(p) & k.OBM) || has(C.cnn_cand, p) || has(k.SPT, p)))
            goodl |= bit(p);
    }
    mask l2e = 0;
    for (int p : points(mask(k.GXE & g.line2_pts)))
        if ((k.g.adj(p) & g.line2_pts & k.GXE) && (k.g.adj(p) & g.edge_pts & (k.OB | k.E)))
            l2e |= bit(p) | (k.g.adj(p) & g.edge_pts & k.E);
    // Barriers are the outer strings that are neither in atari nor weak, the sealed second-line
    // points and the supported ob points. Other attacker stones do not stop the flood.
    const mask area = R & ~((k.OB & ~C.atari & ~k.WEAK) | l2e | goodl);
    flood_t f = getpab(k.e.geo, area, v.tgroup_adj & area);
    mask dout = R & ~f.set & ~f.adj;
    k.RES = k.U23 | k.FLX;
    {
        mask u = 0;
        each_attacker(k, [&](const b_gamt& s) {
            if (s.nlib == 1 && (s.string & dout)) u |= s.ring2 & k.OB;
        });
        bool redo = false;
        // eval_outer_strs comes from the call for the current position, so that call has to
        // precede the trial calls. A trial that loses one of those strings, with x off the wall,
        // is set aside and flooded again.
        if (k.trial && (w.eval_outer_strs & ~k.OB) && !has(C.enc_wall, k.x)) {
            w.eval_aside |= k.bx;
            redo = true;
        } else if (u) {
            redo = true;
        } else {
            const mask W = R & ~k.RES & ~k.S1;
            if (W) {
                redo = (k.trial && (k.S0 & k.RES & ~w.eval_outside & ~k.bx)) || !(f.set & W) || !(W & dout) ||
                       (k.trial && (within(dout, mask(w.eval_outside & k.S1 & k.RES)) || !(k.g.adj(k.x) & f.set) ||
                                    !(k.g.adj(k.x) & dout)));
            }
        }
        if (redo) {
            // The second flood keeps the same barriers but starts from the defender stones in the
            // life areas instead of the target group's neighbours.
            f = getpab(k.e.geo, area, cp.life_areas & k.S1 & area);
            dout = R & ~f.set & ~f.adj;
        }
    }
    mask DFL = f.set, DFLADJ = f.adj;
    const mask DFLADJ0 = f.adj, DFLRING = f.ring2;
    if (!(v.tgroup & k.WEAK) && !(DFL & g.edge_pts)) w.eval_off_edge |= k.bx;
    mask badj = 0, m178 = 0, u44 = 0;
    {
        int list[limits::W];
        const int n = bptstk(DFLADJ0, list);
        // The list is a snapshot of the first border, while DFL and DFLADJ grow during the walk. A
        // point taken in early can thus complete the surroundings of a later one, so the
        // descending order affects the result.
        for (int i = n - 1; i >= 0; --i) {
            const int p = list[i];
            if (has(k.S0, p)) {
                if (!has(C.group, p)) {
                    const b_gamt* s = k.pos.rec(p);
                    if (s) badj |= s->adjacent;
                }
            } else if (has(k.E, p)) {
                const mask n4 = k.g.adj(p);
                if (within(n4, mask(DFL | DFLADJ))) {
                    DFL |= bit(p);
                } else if (has(k.PD, p) && (n4 & k.PD)) {
                    DFL |= bit(p);
                    DFLADJ |= n4 & k.PD;
                } else if (has(k.OBM, p) && !(n4 & k.S1 & DFL) && (k.g.diag(p) & k.S1 & DFL)) {
                    m178 |= bit(p);
                }
            }
        }
    }
    for (int p : points(mask(DFLRING & k.SL))) {
        const mask n4 = k.g.adj(p);
        if (n4 & k.S0 & ~k.WALL) {
            u44 |= bit(p);
            if (!(n4 & k.WALL)) m178 |= bit(p);
        } else if ((n4 & k.GRP) && (n4 & k.S0 & ~k.GRP)) {
            u44 |= bit(p);
        }
    }
    k.C.me_best[0].points = m178 | DFL;
    k.C.ob_pts = DFL | DFLADJ | DFLRING;
    // DFL now includes the border points taken in above. The complement is not cut to the region,
    // so later uses combine RES with R.
    k.RES |= ~DFL;

    // Evaluation marks.
    if (!k.trial) {
        w.eval_outer_strs = k.OB;
        mask qs = 0;
        each_defender(k, [&](const b_gamt& d) {
            if ((d.string & badj) && !(d.ring2 & v.enc_area & k.E & DFL)) {
                u44 |= d.libs;
                qs |= d.string;
            }
        });
        if (!v.esc_strings) {
            w.eval_marks = k.E & ~DFL & ~u44 & ~DFLADJ & ~v.leaves_open;
            if (k.e.astage.stage_p_point == 1 && cp.first_reply == kPass) {
                w.eval_marks |= k.e.astage.stage_p_mask;
            } else {
                const mask M = R & ~qs & ~DFL & ~(u44 & k.E & g.edge_pts);
                const b_gamt* mk = k.pos.rec(kMarked);
                const mask seed = mk ? mask(mk->adjacent & M) : mask(0);
                // Marks survive only where a flood from the marked string's neighbours reaches
                // them. Without that string's record, or without a free neighbour to start from,
                // there are none.
                w.eval_marks = seed ? mask(w.eval_marks & getpab(k.e.geo, M, seed).set) : mask(0);
            }
        } else {
            w.eval_marks = 0;
        }
    } else if ((C.enc_extra & ~k.C63.enc_extra) && !(k.g.adj(k.x) & C.enc_extra)) {
        mask add = C.enc_extra;
        // Replies can be negative, so each is tested before bit() is applied.
        if (cp.first_reply >= 0) add &= ~bit(cp.first_reply);
        if (cp.second_reply >= 0) add &= ~bit(cp.second_reply);
        w.eval_marks |= add;
    }

    // Single points and open areas.
    mask rest = R & ~k.RES & ~k.S1;
    int nareas = 0;
    mask last = 0, last_adj = 0;
    while (rest) {
        const flood_t a = getpab(k.e.geo, rest, lowbit(rest));
        rest &= ~a.set;
        ++nareas;
        last = a.set;
        last_adj = a.adj;
        const int p = low(a.set);
        // A lone point is single if it and its neighbours are all empty and one neighbour belongs
        // to GXE. Singles count in nareas but stay out of OPEN.
        if (one(a.set) && (k.g.adj(p) & k.GXE) && within(mask(a.set | k.g.adj(p)), k.E)) {
            k.SINGLE |= a.set;
        } else {
            k.OPEN |= a.set;
            k.OPENADJ |= a.adj;
            k.OPENRING |= a.ring2;
        }
    }
    k.RES |= k.SINGLE;
    if (!k.trial) {
        w.eval_single_pts = k.SINGLE;
        return;
    }
    // A trial that leaves the open areas unchanged earns no verdict, unless x itself lies in them
    // outside the small areas.
    if (k.OPEN == w.eval_open && !(k.OPEN & k.bx & ~v.small_areas)) return;
    bool unique = false;
    if (nareas == 0) {
        unique = true;
    } else if (nareas == 1) {
        // No area left is enough for a unique result, two or more never are. A sole area passes if
        // it has fewer than three points, or if it is clear of the trial string and was already
        // closed.
        if (cnt(last) < 3 || (!((last | last_adj) & k.PS) && within(last, w.eval_open_closed))) {
            unique = true;
        } else if ((last & k.PS) || (last_adj & k.RES & ~w.eval_outside)) {
            const flood_t a = getpa(k.e.geo, last, lowbit(last));
            const int code = pfchk(k.e, k.e.geo, k.e.problem, k.e.stack, k.e.node, 1, k.x, a);
            // Bits 6 and 7 of the code decide: 128 gives 2 and is accepted, 192 gives 3 and is
            // accepted only when goal_side is 0, and 64 gives 1 and is refused. A negative code is
            // refused as well.
            const int hi = (code >> 6) & 3;
            unique = code >= 0 && (hi == 2 || (hi == 3 && cp.goal_side == 0));
        }
    }
    if (unique && w.open_verdict != 0) w.eval_unique_out |= k.bx;
}

}  // namespace tsucr::outside
