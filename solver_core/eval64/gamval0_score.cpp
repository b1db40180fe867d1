// Attacker move priorities of the 64-bit core: the simple scoring path and the
// preparation of the full scoring path. Everything is region-mask arithmetic
// over the node's census, its trial records and the set-up's results; the lowest
// point of an empty set is never used as a point, and a candidate that was not
// tried at this node contributes no trial data (every test on its trial string
// is false, its trial record reads as empty).
#include "solver_core/eval64/gamval0_score.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/btlchk.h"
#include "solver_core/eval64/obchk.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

// Union of the orthogonal neighbours of the points of m.
template <class M>
M nbrs_of(const tsuobj<M>& e, M m) {
    // Points of m that neighbour each other also land in the result, so a caller that wants only
    // outside points has to remove m itself, as the corner_nbrs step in gamval0_prepare does with
    // CL. An empty m gives an empty set.
    M out = 0;
    for (int p : points(m)) out |= e.geo.adj_mask[p];
    return out;
}

// One candidate: its trial string (null when p was not tried at this node) and
// its trial record (an empty record when not tried).
template <class M>
struct cand_view {
    const b_gamt<M>* t;
    const candval_t<M>& R;
};

// Pairs a candidate's trial string with its record. When the string is null, R refers to a
// function-local static, so the reference stays valid for as long as any caller keeps the view,
// and code can read R without first testing t.
template <class M>
cand_view<M> view(const tsuobj<M>& e, int p) {
    static const candval_t<M> none{};
    const b_gamt<M>* t = trial_string(e, p, p);
    return {t, t ? e.node.cand_eval[p] : none};
}

// The candidate list of the set-up, kept to region points.
template <class M>
M candidates(const tsuobj<M>& e, const gv0_sets<M>& s) {
    return s.L & e.geo.region_mask & ~bit<M>(width<M>::pass_index);
}

// Both entry points call this before anything else, because straight afterwards they dereference
// gamt_cur and use line.depth as the row index of per-ply tables.
template <class M>
void check_node(tsuobj<M>& e) {
    if (e.line.depth < 0 || e.line.depth >= width<M>::ply_rows || !e.stack.gamt_cur || !e.node.cur_strings)
        prnerr(e, kGv0NoNode);
}

// ------------------------------------------------------------ simple scoring

template <class M>
struct simple_ctx {
    // S0 and S1 are the stones[0] and stones[1] masks of the current position, before any trial.
    // cut starts empty, is filled by cutting_points, thinned by prune_pairs and read by
    // quiet_level only once it is final.
    tsuobj<M>& e;
    const gv0_sets<M>& s;
    const vald_t<M>& v;
    const candval_t<M>& R63;
    M S0, S1, cut;
};

// Cutting points: tried shared attacker liberties next to held strings that
// the attacker may fill and whose trial string stays out of the open target.
template <class M>
M cutting_points(simple_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    const vald_t<M>& v = c.v;
    M cut = v.shared_libs[0] & v.tried & c.s.ADJ_A & ~c.s.LX & ~(v.kos_att & ~v.shared_libs2[0]) & e.geo.region_mask;
    for (int p : points(cut)) {
        const b_gamt<M>* t = trial_string(e, p, p);
        if (t && (t->string & e.x64.ob.open_target)) cut &= ~bit<M>(p);
    }
    // Points in eyes_att are second choice: they go only if some other cutting point remains. With
    // cut {5, 9} and eyes_att {9} the result is {5}; with cut {9} alone nothing is removed.
    if (cut & ~c.R63.eyes_att) cut &= ~c.R63.eyes_att;
    return cut;
}

// Pair pruning: of two neighbouring cutting points only one is kept; the one
// whose attacker neighbours lie in the inner wall layer wins, the walked point
// goes when no layer decides.
template <class M>
void prune_pairs(simple_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    if (cnt(c.cut) < 2) return;
    // The points are unpacked into a list first, so that c.cut can shrink during the walk. Since
    // an earlier step may already have dropped a listed point, each one is tested against c.cut
    // again before use.
    constexpr int W = width<M>::W;
    int list[W];
    const int n = bptstk(c.cut, list);
    // layer_count is clamped to 0..W, so a negative count means no layers and a large one cannot
    // carry the layer loop past W entries.
    const int layers = ob.layer_count < 0 ? 0 : (ob.layer_count > W ? W : ob.layer_count);
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        if (!has(c.cut, p)) continue;
        const b_gamt<M>* t = trial_string(e, p, p);
        // A point whose wall after the trial meets neither the ring nor the neighbours of its own
        // string is dropped outright, without being compared with a neighbour.
        if (t && !(e.node.cand_eval[p].enc_wall & (t->ring2 | t->adjacent))) {
            c.cut &= ~bit<M>(p);
            continue;
        }
        // Only the lowest remaining neighbour is compared with p in this step; a negative result
        // means that p has no neighbouring rival and stays.
        const int q = low(e.geo.adj_mask[p] & c.cut);
        if (q < 0) continue;
        const M ap = e.geo.adj_mask[p] & c.S0, aq = e.geo.adj_mask[q] & c.S0;
        // p is the default loser. Layers are scanned from index 0 and p is tested first, so p also
        // wins when both touch the same layer. If p first meets layer 1 and q layer 2, q goes; if
        // q already meets layer 0, the scan stops and p goes.
        int drop = p;
        for (int k = 0; k < layers; ++k) {
            if (ap & ob.layers[k]) {
                drop = q;
                break;
            }
            if (aq & ob.layers[k]) break;
        }
        c.cut &= ~bit<M>(drop);
    }
}

// Per-candidate inputs that gamval0_simple fills before it calls a level function. nE counts empty
// neighbours, nT the tmask points outside the trial's tgt_zone, and nO the open-area points inside
// the trial's enc_area. nS stays 0 unless the trial string contains a point of ladder_strings2.
template <class M>
struct simple_cand {
    int p;
    const b_gamt<M>* t;
    const candval_t<M>& R;
    int nE, nT, nO, nS;
    M DL;
};

// Quiet-move levels: the first rule that holds decides.
template <class M>
int quiet_level(simple_ctx<M>& c, const simple_cand<M>& k) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    const int p = k.p;
    const b_gamt<M>* t = k.t;
    const candval_t<M>& R = k.R;
    const M A = e.geo.adj_mask[p];
    const M Wl = R.enc_wall;

    // Two ways to the low level 0x100, both needing a trial: p is neither wall nor cutting point
    // and all its neighbours are the attacker's own stones afterwards, or the trial string runs
    // into the open target.
    if ((t && !has(Wl, p) && !has(c.cut, p) && !(A & ~t->stones[0])) || (t && (t->string & ob.open_target)))
        return 0x100;
    // Having nS set or fewer than two liberties costs the move its level unless it captures
    // something in ADJ_E. The larger nS, the lower the result: nS = 3 gives 0x140 - 3 = 0x13D.
    if (t && (k.nS != 0 || t->nlib < 2)) return (t->captured & c.s.ADJ_E) ? 0x280 : 0x140 - k.nS;
    // Wall points that the move adds, not counting p itself. The number is used only further down,
    // for candidates that are not cutting points.
    const int nW = cnt(Wl & ~v.enc_wall[0] & ~bit<M>(p));
    // The first test is an equality, not a membership test: p must be the only zone move. With two
    // or more zone moves this part of the rule never fires.
    if (c.s.zone_moves == bit<M>(p) || has(ob.lad_reach, p) || (t && t->ncapt > 0 && has(e.geo.class2_pts, p)) ||
        has(e.geo.class3_pts & e.geo.line2_pts, p))
        return 0x600;
    if (has(c.s.single_libs & ~ob.pair_moves, p)) return (A & c.S1) ? 0x610 : 0x600;
    if (p == c.s.diag_point) return 0x600;
    if (has(c.s.ADJ_A & (ob.pair_moves | v.shared_libs2[0]), p) && !has(v.cnn[0], p))
        return has(c.R63.cnn_cand, p) ? 0x580 : 0x590;
    if (has(c.s.ladder_libs, p)) return 0x580;
    // Strings with fewer than two liberties have already returned above, so nlib <= 2 means
    // exactly two here.
    if (t && t->nstone >= 3 && t->nlib <= 2 && (t->adjacent & v.empty & v.open_area[0] & ~R.cnn_cand & ~R.eyes_att))
        return 0x280;
    // The branches below choose a base level from where the affected points lie, and the shared
    // return adds the touched points. With base 0x560, two points of DL in touch[0] and p in the
    // wall the result is 0x560 + 2 + 1 = 0x563; with p outside the wall it is 0x562.
    if (k.DL & c.s.ADJ_A & v.touch[0]) {
        const M X = ob.lad_def_adj[p];
        const M Y = c.S0 & v.ladder_strings & v.open_area[0] & X;
        int lv;
        if (Y & ~e.geo.edge_pts) {
            lv = 0x560;
        } else if (Wl & X) {
            lv = 0x540;
        } else if (!(k.DL & v.touch_nolib[0])) {
            // Both flags need a trial, so an untried candidate in this branch gets 0x480. misses
            // means that no neighbour of p was captured; no_other means that every shared liberty
            // next to p, if there is one, is among the captured points.
            const bool misses = t && !(t->captured & A);
            const bool no_other = t && !(v.shared_libs[0] & ~t->captured & A);
            lv = (!has(v.shared_libs[0], p) && (misses || no_other)) ? 0x320 : 0x480;
        } else {
            lv = ((k.DL & ~e.geo.edge_pts) || k.nE > 0) ? 0x500 : 0x320;
        }
        return lv + cnt(k.DL & v.touch[0]) + 1 - (has(Wl, p) ? 0 : 1);
    }
    if (!has(c.cut, p)) {
        if (R.enc_area & v.open_area[0] & ob.open_points) return 0x340;
        // The move adds no wall point besides p, so it is judged by what else it brings, in
        // falling order: new group points outside marked[0] (three of them give 0x303), then
        // enclosed open-area points, then contact of its string with marked[0].
        if (nW == 0) {
            const M G = R.group & ~v.marked[0] & ~bit<M>(p);
            if (G) return 0x300 + cnt(G);
            if (k.nO > 0) return 0x240;
            if (t && (t->string & v.marked[0])) return 0x201;
            return 0x180;
        }
        // One added wall point is worth a flat 0x301, while from two on the count is added to
        // 0x400, so nW = 2 gives 0x402.
        return nW == 1 ? 0x301 : 0x400 + nW;
    }
    // From here on p is a surviving cutting point, which means it was tried and lies in
    // shared_libs[0]. The remaining rules separate points outside single_shared[0] from those
    // inside it.
    if (!has(v.single_shared[0], p)) {
        if (has(v.shared_libs2[0], p)) return 0x400;
        const M r2 = e.geo.ring2_mask[p];
        if (!(r2 & v.shared_libs2[0]) && (r2 & c.S1 & v.touch[0])) return 0x340;
        return 0x280;
    }
    if (!(A & c.S1)) return 0x440;
    return has(c.R63.bad_moves, p) ? 0x580 : 0x480;
}

// Sub-problem levels for a candidate inside the question area.
template <class M>
int question_level(simple_ctx<M>& c, const simple_cand<M>& k) {
    tsuobj<M>& e = c.e;
    const vald_t<M>& v = c.v;
    const int p = k.p;
    const b_gamt<M>* t = k.t;
    const candval_t<M>& R = k.R;
    const M Q = e.line.cur_ply.question_mask;
    const M A = e.geo.adj_mask[p];
    const M r2 = e.geo.ring2_mask[p];
    const int cap = t ? t->ncapt : 0;
    // Counts neighbours inside the question area that are empty or held by a defender stone;
    // attacker stones do not count.
    const int nQ = cnt(A & Q & (v.empty | c.S1));
    const int nE = k.nE;
    int lv;
    // Needs a capture that takes at least one attacker stone out of atari and also adds a point to
    // enc_pockets2 that the current position lacks.
    if (t && cap > 0 && (c.S0 & v.atari & ~R.atari) && (R.enc_pockets2 & ~c.R63.enc_pockets2)) {
        lv = 0x600;
    } else if (nQ >= 3 && (R.shared_libs & R.cnn) && !(A & ~Q) && !(r2 & ~Q)) {
        lv = 0x500;
    } else if (t && cap == 0 && (R.atari & t->string)) {
        // Without a capture, a move that leaves its own string in atari falls to 0x180, the lowest
        // base in this chain.
        lv = 0x180;
    } else if (t && cap >= 2 && !(A & ~Q)) {
        lv = 0x450 + cap;
    } else if (!(A & c.S0)) {
        // No attacker stone is next to p, so its empty neighbours decide: three or more give
        // 0x430, one or two give 0x380, none gives 0x200.
        lv = nE >= 3 ? 0x430 : (nE == 0 ? 0x200 : 0x380);
    } else if (t && cap == 0 &&
               !((!(A & c.S1) || (A & v.empty) || has(v.single_shared[0], p) || has(v.shared_libs[1], p)) &&
                 (!(A & c.S1 & ~Q) || has(v.shared_libs[1], p)))) {
        // The negated condition comes down to this: p was tried without a capture, has a defender
        // neighbour, is not in shared_libs[1], and either has a defender neighbour outside the
        // question area or has no empty neighbour and is not in single_shared[0].
        lv = 0x200;
    } else if (A & c.S1) {
        lv = 0x440 + nE;
    } else if (has(v.shared_libs[0], p) && !has(v.cnn_cand[0], p)) {
        // The base jumps at two empty neighbours: nE = 1 gives 0x401, nE = 2 gives 0x432.
        lv = nE < 2 ? 0x400 + nE : 0x430 + nE;
    } else {
        lv = !(r2 & ~Q) ? 0x200 : 0x400 + nE;
    }
    // A string that overlaps the trial's group is raised by 0x80 whatever rule chose the level, so
    // 0x442 becomes 0x4C2.
    return (t && (t->string & R.group)) ? lv + 0x80 : lv;
}

}  // namespace

// Scores each candidate in two stages: an ordered chain picks a base level, then small counts are
// added. The results go into the cand_priority and ob_by_move rows of the current depth. It also
// removes points from the shared ob.free_empty, so the call is not free of side effects on e.
template <class M>
requires width<M>::is64 void gamval0_simple(tsuobj<M>& e, const gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    check_node(e);
    const vald_t<M>& v = e.node.vald;
    simple_ctx<M> c{
        e, s, v, e.node.cand_eval[width<M>::current], e.stack.gamt_cur->stones[0], e.stack.gamt_cur->stones[1], 0};
    const int d = e.line.depth;
    const ply_record<M>& cp = e.line.cur_ply;

    // Both calls have to finish before the loop, because quiet_level branches on membership in
    // c.cut and pruning can still remove a point.
    c.cut = cutting_points(c);
    prune_pairs(c);

    for (int p : points(candidates(e, s))) {
        const cand_view<M> cv = view(e, p);
        const b_gamt<M>* t = cv.t;
        const candval_t<M>& R = cv.R;
        simple_cand<M> k{p, t, R, 0, 0, 0, 0, 0};
        k.nE = cnt(e.geo.adj_mask[p] & v.empty);
        k.nT = t ? cnt(v.tmask & ~R.tgt_zone) : 0;
        k.nO = cnt(R.enc_area & v.open_area[0]);
        k.DL = e.node.cand_eval[p].ladder_strs & c.S1;
        // A lone stone counts as 1 if it captures fewer than two stones and as 0 otherwise; a
        // longer string counts with its full size, whatever it captures.
        if (t && (t->string & v.ladder_strings2)) k.nS = t->nstone == 1 ? (t->ncapt < 2 ? 1 : 0) : t->nstone;
        // This has to come before the level chain, whose first test reads free_empty. A candidate
        // removed here escapes the flat 0x30 and is judged by the later rules.
        if (t && has(ob.free_empty, p) && (R.group & t->stones[0] & ~t->string & ~v.enc_wall[0]))
            ob.free_empty &= ~bit<M>(p);

        int b;
        if (has(ob.free_empty | c.R63.enc_pockets2, p)) {
            b = 0x30;
        } else if (has(ob.weak_nbr_moves, p)) {
            b = 0x80;
        } else if (has(s.cap_back, p)) {
            // nO enters this level and the next one here and again in the sum below, so with nO =
            // 2 this branch contributes 0xB00 + 4 in total.
            b = 0xB00 + k.nO;
        } else if (has(s.edge_run, p) &&
                   (k.nS == 0 || ((k.nS == 1 || k.nS == 2) && t && (ob.open_target & t->libs & ~R.shared_libs)))) {
            b = 0xA00 + k.nO;
        } else if (cp.reply_def < 0 || !has(cp.question_mask, p)) {
            // Without a defender reply in cur_ply (a negative reply_def) every candidate that gets
            // this far is scored as a quiet move; with one, only those outside the question area
            // are.
            b = quiet_level(c, k);
        } else {
            b = question_level(c, k);
        }

        // For example, level 0x402 with nO = 1, nT = 0, nE = 2 and no zone gain gives 0x405, and
        // membership in single_shared[0] raises it to 0x415.
        int val = b + k.nO + k.nT + k.nE + s.zone_gain[p];
        if (has(v.single_shared[0], p)) val += 0x10;
        if (k.nS == 0 && (k.DL & e.geo.adj_mask[p])) val += 8;
        // The floor of 1 keeps the stored priority positive whatever the added terms are.
        e.line.cand_priority[d][p] = val < 1 ? 1 : val;

        // The move is credited with the points already held plus its enclosed area. Its liberties
        // come in only when its string touches held points and it captured adjacent stones outside
        // that area; the string itself is added too unless p is in ladder_strings2.
        M U = ob.ob_result_cur | R.enc_area;
        if (t && (t->string & ob.ob_result_cur) && (t->adjacent & t->captured & ~R.enc_area)) {
            U |= t->libs;
            if (!has(v.ladder_strings2, p)) U |= t->string;
        }
        e.line.ob_by_move[d][p] = U;
    }
}

// ---------------------------------------------------------- full preparation

namespace {

// Working state shared by the preparation passes. The first n entries of list are L unpacked once,
// and the passes walk that list. ka is empty until analyse_candidates computes it.
template <class M>
struct prep_ctx {
    tsuobj<M>& e;
    gv0_sets<M>& s;  // the set-up's sets; edge_run and zone_gain grow here
    gv0_prep<M>& pr;
    const vald_t<M>& v;
    const candval_t<M>& R63;
    M S0, S1, L;
    M ka;  // attacker ko points among the held points, less the multiply shared liberties
    int list[width<M>::W];
    int n;
};

// Step 2: the held points X of every candidate, with the cheap rules first and
// obchk for the rest.
template <class M>
void analyse_candidates(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    ply_record<M>& cp = e.line.cur_ply;
    const int d = e.line.depth;
    const M ob0 = ob.ob_result_cur;
    c.ka = v.kos_att & ob0 & ~v.shared_libs2[0];

    for (int i = c.n - 1; i >= 0; --i) {
        const int p = c.list[i];
        const M bp = bit<M>(p);
        const cand_view<M> cv = view(e, p);
        const b_gamt<M>* t = cv.t;
        const candval_t<M>& R = cv.R;
        const M A = e.geo.adj_mask[p];
        M X = 0;

        // 2.1 A free point that joins the group is no longer free; a lone
        // first-line stone next to a defender string with a ko liberty is weak.
        if (t && has(ob.free_empty, p) && (R.group & t->stones[0] & ~t->string & ~v.enc_wall[0])) {
            ob.free_empty &= ~bp;
        } else if (t && t->nstone == 1 && t->nlib < 3 && has(e.geo.class2_pts & e.geo.edge_pts & ~R.enc_wall, p)) {
            const int f = low(t->adjacent & c.S1 & e.geo.edge_pts);
            const b_gamt<M>* fs = node_string(e, f);
            if (fs && (fs->libs & R.kos_def)) ob.weak_nbr_moves |= bp;
        }

        // 2.2 to 2.5: the first branch that settles X.
        [&] {
            // The rules sit in a lambda called on the spot, so that a return ends the search for X
            // while the common tail of step 2.6 still runs. Only the last branches, the two that
            // copy alive_att and the obchk one, store X in g0.ob_result, which the later passes
            // read.
            if (has(ob.weak_nbr_moves, p) || !has(cp.question_mask | c.s.zone, p)) {
                X = R.enc_area | ob0;
                return;
            }
            if (!t) {
                X = v.enc_area[0];
                return;
            }
            if (has(ob.free_empty, p)) {
                X = R.enc_area | ob0;
                return;
            }
            const bool F = t->nlib == 1;
            if (t->ncapt == 0) {
                // The move adds none of its stones to the wall and the wall loses points, so
                // without a capture it is settled as weak before any reading.
                if (!(R.enc_wall & t->stones[0] & ~v.enc_wall[0]) && (v.enc_wall[0] & ~R.enc_wall)) {
                    ob.weak_nbr_moves |= bp;
                    X = R.enc_area | ob0;
                    return;
                }
                // A string of three or more stones left with one liberty on or beside held points
                // is marked weak and also struck from cand_mask, unlike the rule above, which
                // leaves it a candidate.
                if (t->nlib == 1 && t->nstone > 2 && ((t->libs | t->string) & ob0)) {
                    ob.weak_nbr_moves |= bp;
                    cp.cand_mask &= ~bp;
                    X = ob0 | R.enc_area;
                    return;
                }
            }
            // Past this point X starts from the points already held. Some rules below replace it
            // with enc_area and others widen it, so the assignments with = and |= are not
            // interchangeable.
            X = ob0;
            if (has(e.geo.corner_pts & v.empty & X & ~v.shared_libs[0], p) && !(A & c.S1)) {
                X = R.enc_area;
                ob.weak_nbr_moves |= bp;
                return;
            }
            if (F) {
                if (t->string & ~bp & v.enc_cuts[0]) {
                    X = R.enc_area;
                    ob.weak_nbr_moves |= bp;
                    cp.cand_mask &= ~bp;
                    return;
                }
                if (c.R63.enc_pockets2 & t->adjacent & ~R.enc_pockets2) {
                    X |= R.enc_area;
                    ob.weak_nbr_moves |= bp;
                    return;
                }
            }
            if (has(c.s.snap_moves, p)) {
                ob.free_empty |= bp;
                X |= R.enc_area;
                return;
            }
            if (has(v.enc_gaps[0] & ~v.shared_libs[0], p) &&
                (A & v.enc_links[0] & v.tmask & ~cp.excluded & ~v.ladder_strings2) && (A & v.enc_gaps[0] & ~v.tmask)) {
                ob.free_empty |= bp;
                X |= R.enc_area;
            } else if (has(e.geo.edge_pts & v.enc_links[0], p) && (A & v.enc_gaps[0]) &&
                       (A & v.empty & v.enc_cuts[0])) {
                ob.free_empty |= bp;
                X |= R.enc_area;
            } else if (F && (t->string & v.enc_wall[0])) {
                ob.weak_nbr_moves |= bp;
                // For this rule and the edge rule after it obchk is skipped. alive_att[p] is
                // copied from the current position, so later tests for newly alive stones find
                // none for p instead of reading an entry that was never set for this move.
                X |= R.enc_area;
            } else if (has(c.ka, p) && !(A & v.touch_nolib[1] & (c.S0 | c.S1))) {
                X |= R.enc_area;
                e.x64.g0.ob_result[p] = X;
                ob.alive_att[p] = ob.alive_att[width<M>::current];
            } else if (has(e.geo.edge_pts & ~R.enc_wall, p) && t->nstone >= 2 && (A & v.marked_libs[0]) &&
                       !((A | e.geo.ring2_mask[p]) & (c.S1 | (c.S0 & v.enc_wall[0])))) {
                X |= R.enc_area;
                e.x64.g0.ob_result[p] = X;
                ob.alive_att[p] = ob.alive_att[width<M>::current];
                ob.att_marks |= bp;
            } else {
                // The costly case: no cheap rule applied, so obchk works out the held points. Only
                // these moves enter pr.analysed and contribute to ob_free and scope_by_move.
                X = obchk(e, p);
                e.x64.g0.ob_result[p] = X;
                c.pr.analysed |= bp;
                e.x64.g0.ob_free |= ob.alive_att[p] & X & ~cp.question_mask & ~R.atari;
                e.line.scope_by_move[d][p] = R.me_best[0].points;
            }
        }();

        // 2.6 The held points less the defender stones; a lost ladder stone
        // that holds nothing new leaves the candidates.
        X &= ~(t ? t->stones[1] : c.S1);
        if (!(X & ~ob0) && has(v.ladder_strings2 & v.open_area[0] & ~v.single_shared[1], p) && (A & ob0))
            cp.cand_mask &= ~bp;
        e.line.ob_by_move[d][p] = X;
        // races compares alive stones with this union, so it must cover every candidate before
        // step 8 starts.
        e.x64.g0.held_union |= X;
        e.x64.g0.small_union |= R.small_after;
    }
}

// Step 3: candidates that answer the parent's first-line gaps.
template <class M>
void edge_pass(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    const M EC = c.s.EC;
    if (!EC) return;
    M A = 0, B = 0;
    for (int i = c.n - 1; i >= 0; --i) {
        const int p = c.list[i];
        const cand_view<M> cv = view(e, p);
        const candval_t<M>& R = cv.R;
        // A candidate that leaves a stone of L2N in atari cannot count as an answer.
        if (R.atari & c.s.L2N) continue;
        const M capt = cv.t ? cv.t->captured : M{0};
        const M U = (R.ob_mask | R.ob_pts2 | R.cnn_cand | capt) & e.geo.edge_pts & e.x64.g0.ob_result[p];
        if (U & EC) B |= bit<M>(p);
        // A differs from B in two ways: it also accepts wall and captured points in EC, and it
        // refuses moves in free_empty. B therefore matters only when A is empty, and then it
        // consists solely of free_empty moves.
        if (!has(e.x64.ob.free_empty, p) && (((R.enc_wall | capt) & EC) || (U & EC))) A |= bit<M>(p);
    }
    c.s.edge_run |= A ? A : B;
}

// Step 4: candidates whose own held points cut the target off from three or
// more gap points.
template <class M>
void zone_pass(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    // Copied before the early return, so that zone_moves2 holds at least the set-up's zone moves
    // even when there are no gaps or no candidates.
    c.pr.zone_moves2 = c.s.zone_moves;
    const M G = c.s.G;
    if (!G || c.n == 0) return;
    const M ob0 = ob.ob_result_cur;
    for (int i = c.n - 1; i >= 0; --i) {
        const int p = c.list[i];
        const cand_view<M> cv = view(e, p);
        const b_gamt<M>* t = cv.t;
        const candval_t<M>& R = cv.R;
        if (!t || has(ob.free_empty | ob.weak_nbr_moves | c.s.zone_out | c.s.zone_moves, p) || !R.ob_pts) continue;
        const M Mp = e.x64.g0.ob_result[p];
        // p must hold something beyond the current held points, and must either hold its own point
        // or capture.
        if (!(Mp & ~ob0) || !(has(Mp, p) || t->ncapt > 0)) continue;
        // Z is the part of the region that stays passable after the move: target gaps and the
        // move's own ob_pts2 are blocked here, and the loop below also blocks the liberties of
        // strings adjacent to ob_pts2.
        M Z = e.geo.region_mask & ~(v.tmask_fixed & v.enc_gaps[0]) & ~R.ob_pts2;
        for (int y : points(R.me_pts2)) {
            const b_gamt<M>* x = trial_string(e, p, y);
            if (x && (x->adjacent & R.ob_pts2)) Z &= ~x->libs;
        }
        const M seed = Z & v.tgroup_adj;
        if (!seed) continue;
        const flood_t<M> zone = getpab(e.geo, Z, seed);
        // The flood starts next to the target, so G outside zone.set is what the target can no
        // longer reach. In a region of 20 points with a zone of 14, three unreached gap points
        // make p a zone move with a gain of 6.
        if (cnt(G & ~zone.set) >= 3) {
            c.pr.zone_moves2 |= bit<M>(p);
            e.x64.g0.zone_adj_at[p] = zone.adj & e.geo.region_mask;
            c.s.zone_gain[p] = e.geo.region_size - cnt(zone.set);
        }
    }
}

// Step 6.3: whether the single string s of a candidate's gain is taken out.
template <class M>
bool take_out(prep_ctx<M>& c, int p, const b_gamt<M>* t, const candval_t<M>& R, const b_gamt<M>& s) {
    // s is a string of the current position, not of the trial, and safe_gains calls this only when
    // all old stones in the gain belong to it. True means that the stones of s stop counting as
    // gain.
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    const M ob0 = ob.ob_result_cur;
    const int n = s.nstone;
    const int r = low(s.string & e.geo.region_mask);
    const M As = s.adjacent, Rs = s.ring2;
    const bool r_edge = r >= 0 && has(e.geo.edge_pts, r);

    auto general = [&] {
        if ((As & c.pr.LN) && !((R.ladder_strs | t->captured) & As & c.pr.LN) && !has(v.shared_libs[0], p)) return true;
        // a fails only when a capturing move that is unique frees part of s from atari. Such a
        // string is kept, since no other tried move would hold the same points.
        const bool a = t->ncapt == 0 || !(s.string & v.atari & ~R.atari) || !has(c.pr.unique_ob_moves, p);
        const bool b = (ob0 & (Rs | As)) != 0;
        // If p is the only zone move and s borders its zone, the string stays in the gain.
        const bool z = !(c.pr.zone_moves2 == bit<M>(p) && (s.string & e.x64.g0.zone_adj_at[p]));
        if (!(a && b && z)) return false;
        if (has(ob.pair_moves, p) && has(As, p) && (e.geo.adj_mask[p] & ob.open_target & ~s.string)) return false;
        if (!((s.string | As) & ob.open_target) && !(e.x64.g0.ob_result[p] & Rs & ob.open_target)) return true;
        if (n == 1 && r >= 0 && (has(v.enc_cuts[0], r) || (r_edge && !(e.geo.adj_mask[r] & v.atari)))) return true;
        if (!(Rs & (ob.open_target | v.empty))) return true;
        return false;
    };

    // Strings of three or more stones are never taken out; the rules below handle one and two
    // stones.
    if (n > 2) return false;
    if (n == 1 && has(As, p) && has(v.kos_att & v.marked_libs[0], p)) return true;
    if (!(Rs & c.S0) && (Rs & ~c.S1) && (Rs & v.marked_libs[0])) return false;
    if (n == 1 && !r_edge) {
        if (s.nlib == 1 && !(As & c.S1 & v.atari)) return true;
        return general();
    }
    // A lone edge stone is taken out when its ring touches held points, or when the ring has
    // nothing but defender stones in it.
    if (n == 1) return !(!(Rs & ob0) && (Rs & ~c.S1));
    return general();
}

// Step 6: safe gains of the analysed candidates.
template <class M>
void safe_gains(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    const ply_record<M>& cp = e.line.cur_ply;
    const M ob0 = ob.ob_result_cur;
    c.pr.unique_ob_moves = 0;
    // Many candidates leave the loop early without storing a gain, and races reads safe_gain for
    // each tried one, so old values must not survive.
    for (M& g : c.pr.safe_gain) g = 0;
    const M triedL = c.L & v.tried;
    for (int i = c.n - 1; i >= 0; --i) {
        const int p = c.list[i];
        const M bp = bit<M>(p);
        const cand_view<M> cv = view(e, p);
        const b_gamt<M>* t = cv.t;
        const candval_t<M>& R = cv.R;
        const M empty_after = t ? t->empty : v.empty;
        // Stored before any skip, so that each listed candidate gets its count, including those
        // not tried.
        c.pr.open_nbrs_at[p] = cnt(empty_after & e.geo.adj_mask[p] & ~v.enc_area[1]);
        const M Mp = e.x64.g0.ob_result[p];
        if (!t || !(Mp & ~ob0)) continue;
        // 6.1 Without a capture: a move that holds only itself is weak.
        if (t->ncapt == 0) {
            if ((Mp & ~ob0 & ~c.S1) == bp) {
                ob.weak_nbr_moves |= bp;
                continue;
            }
            if (p != cp.reply_att && !has(Mp, p)) continue;
        }
        // 6.2 Unique: no other tried move holds all these points.
        bool unique = true;
        // Defender stones are ignored in the comparison. Two moves that hold the same points rule
        // each other out, so neither is unique.
        for (int q : points(triedL & ~bp)) {
            if (!(Mp & ~(e.x64.g0.ob_result[q] | c.S1))) {
                unique = false;
                break;
            }
        }
        // Must be recorded before take_out runs for p, because that function tests p against this
        // set.
        if (unique) c.pr.unique_ob_moves |= bp;
        // 6.3 The gain: newly alive attacker stones, less a held string
        // the move need not save.
        M H = t->stones[0] & Mp & ob.alive_att[p] & ~ob0;
        const M old = H & c.S0;
        const b_gamt<M>* s1 = old ? node_string(e, low(old)) : nullptr;
        // If the old stones spread over more than one string, none of them is removed.
        if (s1 && !(old & ~s1->string) && take_out(c, p, t, R, *s1)) H &= ~s1->string;
        // 6.4 No gain yet five or more new held points: the newly alive stones.
        if (!H && (ob.alive_att[p] & t->stones[0] & ~ob.alive_att[width<M>::current]) && cnt(Mp & ~ob0) >= 5)
            H = ob.alive_att[p] & t->stones[0] & ~ob.alive_att[width<M>::current];
        // 6.5 Next to defender strings with two liberties: keep only what
        // touches none of them.
        if (H && t->ncapt == 0 && !(R.ladder_strs & c.S1)) {
            // Collects the neighbours of each two-liberty defender string beside p. The mask
            // applied afterwards spares the move's own string even where it touches one of them.
            M adj2 = 0;
            for (int x : points(e.geo.adj_mask[p] & c.S1)) {
                const b_gamt<M>* ds = node_string(e, x);
                if (ds && ds->nlib == 2) adj2 |= ds->adjacent;
            }
            if (adj2) H &= t->string | ~adj2;
        }
        c.pr.safe_gain[p] = H;
        // 6.6 A move of the preparation's zone pass with a gain leaves that zone.
        if (has(c.pr.zone_moves2 & ~c.s.zone_moves, p)) {
            // Moves that were already in the set-up's zone_moves are excluded by the test, so
            // their gain is left alone.
            c.pr.zone_moves2 &= ~bp;
            c.s.zone_gain[p] = 0;
        }
    }
}

// Step 7: per open area, the candidates whose enclosure wraps it or whose
// held points cover it.
template <class M>
void area_sets(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    c.pr.shared_areas = c.pr.wrap_moves = c.pr.wrap_single = c.pr.cover_single = 0;
    M cover_moves = 0;  // candidates whose held points cover an area so far
    const bool goal_not_mover = e.line.cur_ply.goal_side != e.line.defender_to_move;
    constexpr int W = width<M>::W;
    const int na = ob.area_count < 0 ? 0 : (ob.area_count > W ? W : ob.area_count);
    for (int k = 0; k < na; ++k) {
        if (c.s.area_adj_at[k] & c.S1 & (v.atari | v.ladder_strings)) continue;
        // An empty area would pass both subset tests below for every tried candidate and so be
        // counted as wrapped and covered by all of them.
        const M A = c.s.area_set[k];
        if (!A) continue;
        int cw = 0, cc = 0, lw = -1, lc = -1;
        for (int i = 0; i < c.n; ++i) {
            const int p = c.list[i];
            const cand_view<M> cv = view(e, p);
            // Wrapping means that the whole area lies inside the move's enc_area and that none of
            // it is an enc_links point.
            if (cv.t && !(A & ~cv.R.enc_area) && !(A & cv.R.enc_links)) {
                ++cw;
                lw = p;
                c.pr.wrap_moves |= bit<M>(p);
            }
            if (!(A & ~e.x64.g0.ob_result[p])) {
                ++cc;
                lc = p;
                cover_moves |= bit<M>(p);
            }
        }
        if (cw >= 2) {
            // An area that two or more moves can wrap counts as shared, unless it or its ring
            // touches an attacker stone in ladder_strings.
            if (!((A | c.s.area_ring_at[k]) & c.S0 & v.ladder_strings)) c.pr.shared_areas |= A;
            // wrap_moves, like cover_moves below, gathers moves over the areas handled so far, so
            // the ko test and the resulting set are not limited to area k.
            if (cw == 2 && goal_not_mover && (c.pr.wrap_moves & v.kos_def))
                c.pr.wrap_single |= c.pr.wrap_moves & ~v.kos_def;
        } else if (cw == 1 && cc <= 1) {
            c.pr.wrap_single |= bit<M>(lw);
        }
        if (cc == 2 && goal_not_mover && (cover_moves & v.kos_def)) {
            c.pr.cover_single |= cover_moves & ~v.kos_def;
        } else if (cc == 1) {
            c.pr.cover_single |= bit<M>(lc);
        }
    }
}

// Step 8: the race reading, per candidate only when no candidate gains a safe
// attacker string and the current position has no race moves.
template <class M>
void races(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    const ply_record<M>& cp = e.line.cur_ply;
    // The reading of the current position has to come first, because the branches below depend on
    // the race_moves it leaves behind.
    btlchk(e, width<M>::current);
    if (c.n == 0) {
        ob.free_empty &= ~e.x64.race.race_moves;
    } else {
        M U = 0;
        for (int i = 0; i < c.n; ++i) {
            const int p = c.list[i];
            const cand_view<M> cv = view(e, p);
            if (!cv.t) continue;
            // After a defender pass, moves inside the question area do not count as gains.
            if (cp.reply_def == width<M>::pass_index && has(cp.question_mask, p)) continue;
            U |= (cv.R.enc_wall_ext & cv.t->stones[0] & v.open_area[0]) | c.pr.safe_gain[p];
        }
        if (U) {
            // The race moves must leave free_empty before the set is cleared on the next line; in
            // the other order nothing would be removed.
            ob.free_empty &= ~e.x64.race.race_moves;
            e.x64.race.race_moves = 0;
        } else if (e.x64.race.race_moves) {
            ob.free_empty &= ~e.x64.race.race_moves;
        } else {
            for (int i = c.n - 1; i >= 0; --i) {
                const int p = c.list[i];
                const cand_view<M> cv = view(e, p);
                const b_gamt<M>* t = cv.t;
                if (!t || has(ob.weak_nbr_moves, p)) continue;
                const M al = ob.alive_att[p];
                if (has(v.ladder_strings2, p) && !((al & ~ob.alive_att[width<M>::current]) && t->ncapt > 0)) continue;
                // Reading p is worthwhile only if it keeps an attacker stone alive that no
                // candidate's held points include.
                if (!(al & ~e.x64.g0.held_union)) continue;
                if (!(t->nlib > 2 || !has(ob.ob_result_cur & ~cv.R.enc_wall, p))) continue;
                btlchk(e, p);
            }
        }
    }
    ob.free_empty &= v.empty;
}

// Whether an attacker string with exactly two liberties is next to a point of m.
template <class M>
bool two_lib_att_next(const tsuobj<M>& e, M stones, int q) {
    for (int x : points(e.geo.adj_mask[q] & stones)) {
        const b_gamt<M>* s = node_string(e, x);
        if (s && s->nlib == 2) return true;
    }
    return false;
}

// Step 9: the area moves the verdict of the current position proposed.
template <class M>
void area_moves(prep_ctx<M>& c) {
    tsuobj<M>& e = c.e;
    auto& ob = e.x64.ob;
    const vald_t<M>& v = c.v;
    // Closing moves survive only if the current position's ob_pts cover the whole open area.
    M Y = !(v.open_area[0] & ~c.R63.ob_pts) ? ob.closing_moves : M{0};
    Y &= ~ob.free_empty;
    // A preference, not a filter: closing moves that are also zone moves push out the rest, but if
    // there are none Y is unchanged.
    if (Y & c.pr.zone_moves2) Y &= c.pr.zone_moves2;
    ob.closing_moves = Y;
    // Of a mixed set the ladder_strings2 points are dropped; a set made up only of such points is
    // kept as it is.
    if ((Y & v.ladder_strings2) && (Y & ~v.ladder_strings2)) ob.closing_moves = Y & ~v.ladder_strings2;
    if (!ob.closing_moves) return;

    // 9.1 A bad move of the current position next to an attacker string
    // with two liberties outside the wall: no closing move.
    const M out_wall = c.S0 & ~v.enc_wall[0];
    for (int q : points(c.R63.bad_moves & e.geo.region_mask))
        if (two_lib_att_next(e, out_wall, q)) {
            ob.closing_moves = 0;
            return;
        }

    // 9.2 A single area: keep the closing moves that close it best.
    if (ob.area_count == 1) {
        const M A0 = c.s.area_set[0];
        int score[width<M>::W];
        int list[width<M>::W];
        const int n = bptstk(ob.closing_moves, list);
        // Lower scores are better, so best starts at the largest int and the first score replaces
        // it.
        int best = 0x7fffffff;
        for (int i = 0; i < n; ++i) {
            const int q = list[i];
            const M Mq = e.x64.g0.ob_result[q];
            const cand_view<M> cv = view(e, q);
            int sc;
            // Takes both extremes, an area held completely or not at all. The inner test can
            // succeed only in the second case, since a complete hold leaves A0 & ~Mq empty.
            if (!(A0 & ~Mq) || !(A0 & Mq)) {
                if (has(A0 & ~Mq, q)) {
                    ob.closed_areas |= A0;
                    sc = 2;
                } else {
                    sc = has(ob.att_marks, q) ? 4 : 3;
                    if (!ob.open_target) ob.closed_areas |= A0;
                }
            } else if (cv.R.enc_area & A0) {
                sc = 0;
            } else if (has(ob.att_marks, q)) {
                sc = 4;
            } else {
                sc = (!has(v.shared_libs[0], q) && !(e.geo.adj_mask[q] & v.empty)) ? 3 : 1;
            }
            score[i] = sc;
            if (sc < best) best = sc;
        }
        // Moves with the best score stay, ties included: scores 3, 3 and 4 keep the first two,
        // while 0, 1 and 3 keep only the first. A single move is never removed.
        if (n > 1)
            for (int i = 0; i < n; ++i)
                if (score[i] > 0 && score[i] > best) ob.closing_moves &= ~bit<M>(list[i]);
    }

    // 9.3 Several closing moves: keep them only when one is next to a held
    // attacker string with two liberties.
    if (cnt(ob.closing_moves) > 1) {
        bool keep = false;
        const M held2 = c.S0 & ob.ob_result_cur;
        for (int q : points(ob.closing_moves & ~v.cnn_cand[0]))
            if (two_lib_att_next(e, held2, q)) {
                keep = true;
                break;
            }
        // Without such a string all of them are dropped; no single move is picked from the set.
        if (!keep) ob.closing_moves = 0;
    }
}

}  // namespace

// Runs the numbered steps in a fixed order, because each pass reads what earlier ones left in pr,
// s and e. The edge and zone passes need the held points, safe_gains needs the zone moves and LN,
// races needs the safe gains, and area_moves needs free_empty and zone_moves2 in their final form.
template <class M>
requires width<M>::is64 void gamval0_prepare(tsuobj<M>& e, gv0_sets<M>& s, gv0_prep<M>& pr) {
    check_node(e);
    const vald_t<M>& v = e.node.vald;
    prep_ctx<M> c{e,
                  s,
                  pr,
                  v,
                  e.node.cand_eval[width<M>::current],
                  e.stack.gamt_cur->stones[0],
                  e.stack.gamt_cur->stones[1],
                  candidates(e, s),
                  0,
                  {},
                  0};
    c.n = bptstk(c.L, c.list);

    // 1. Race masks.
    M CL = e.geo.corner_pts & v.empty;
    // The loop is bounded by W as well as by side_count, so a count above W cannot run past W list
    // entries.
    for (int i = 0; i < v.side_count[1] && i < width<M>::W; ++i) {
        const b_gamt<M>* ds = node_string(e, e.node.side_lists[1][i]);
        if (ds) CL |= ds->libs;
    }
    pr.CL = CL;
    e.x64.g0.corner_nbrs = nbrs_of(e, CL) & v.empty & ~CL;
    e.x64.race.race_hit_moves = e.x64.race.race_cut_moves = e.x64.race.race_win_moves = 0;
    e.x64.race.race_hit_areas = e.x64.race.race_free_area = 0;
    pr.analysed = 0;

    analyse_candidates(c);  // 2
    edge_pass(c);           // 3
    zone_pass(c);           // 4

    // 5. Ladder neighbours.
    pr.LN = 0;
    // LN has to be complete before safe_gains, since take_out tests each string against it.
    for (int i = 0; i < v.side_count[1] && i < width<M>::W; ++i) {
        const b_gamt<M>* ds = node_string(e, e.node.side_lists[1][i]);
        if (ds && (ds->string & v.ladder_strings) && (ds->adjacent & e.x64.ob.ob_result_cur)) pr.LN |= ds->string;
    }

    safe_gains(c);  // 6
    area_sets(c);   // 7
    races(c);       // 8
    area_moves(c);  // 9

    // 10. Attacker strings in atari next to an attacker ko point.
    pr.KOA = c.S0 & v.atari & nbrs_of(e, v.kos_att);
}

// The template bodies live in this source file, so other translation units can link only against
// the instantiations listed here. Another mask type would need its own lines and would have to
// satisfy is64.
template void gamval0_simple<std::uint64_t>(tsuobj<std::uint64_t>&, const gv0_sets<std::uint64_t>&);
template void gamval0_prepare<std::uint64_t>(tsuobj<std::uint64_t>&, gv0_sets<std::uint64_t>&,
                                             gv0_prep<std::uint64_t>&);

}  // namespace tsucore
