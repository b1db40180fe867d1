// Set-up of the 64-bit attacker evaluation: the analysis of the current
// position (obchk), the open areas of the target zone with their eye codes,
// the attacker-string, shape, liberty, gap, edge, capture-back and diagonal
// passes, and the choice between the simple and the full scoring. A trial
// record is read only for a move tried at this node; every lowest point of a
// set is checked, an empty set meaning that the rule does not apply.
#include "solver_core/eval64/gamval0.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/obchk.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

// Union of the orthogonal neighbours of the points of m.
template <class M>
M nbrs(const tsuobj<M>& e, M m) {
    // Points of m that touch each other also appear in the result, so a caller that wants only the
    // outside must mask it. open_areas does this by testing the result against the areas other
    // than F.
    M r = 0;
    for (int p : points(m)) r |= e.geo.adj_mask[p];
    return r;
}

// The strings of side s in the current position, in list order.
template <class M>
int side_strings(const tsuobj<M>& e, int s, const b_gamt<M>** out) {
    constexpr int W = width<M>::W;
    // The count is clamped to 0..W because the callers pass arrays of W pointers. A listed index
    // without a string record is skipped, so the returned k can be smaller than n and the filled
    // part of out has no null entries.
    const int n = e.node.vald.side_count[s] < 0 ? 0 : (e.node.vald.side_count[s] > W ? W : e.node.vald.side_count[s]);
    int k = 0;
    for (int i = 0; i < n; ++i) {
        const b_gamt<M>* r = node_string(e, e.node.side_lists[s][i]);
        if (r) out[k++] = r;
    }
    return k;
}

// Stones of the current strings that have a stone in m.
template <class M>
M strings_of(const tsuobj<M>& e, M m) {
    M r = 0;
    while (m) {
        const int p = low(m);
        const b_gamt<M>* s = node_string(e, p);
        // A stone without a string record stands for itself. That keeps the loop moving: at least
        // bit p leaves m on each turn, and a whole string leaves at once, so it is looked up only
        // once.
        const M st = s ? s->string : bit<M>(p);
        r |= st;
        m &= ~st;
    }
    return r;
}

// Rules 1 to 3: previous move, candidates, empty points, unions over the
// tried moves and the extendable points.
template <class M>
void first_passes(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    using T = width<M>;
    vald_t<M>& v = e.node.vald;
    const int d = e.line.depth;
    // pass_index means no usable previous move. It stays at the root, after a pass or other move
    // number outside the table, and for a move outside the region; gap_passes and capture_back
    // test for it before they look up a string.
    s.prev_index = T::pass_index;
    if (d > 0) {
        const int mv = e.line.move_seq[d - 1];
        if (mv >= 0 && mv < kPointTable) {
            const int i = e.geo.region_index[mv];
            if (i >= 0 && i < T::pass_index) s.prev_index = i;
        }
    }
    // The rows are cleared for all W slots, the current-position slot included, before
    // current_analysis calls obchk. A candidate that is not analysed later therefore reads as
    // empty instead of showing values of another node.
    for (int i = 0; i < T::W; ++i) {
        e.x64.g0.ob_result[i] = 0;
        ob.layer_count_at[i] = 0;
        ob.alive_att[i] = 0;
        ob.alive_att_adj[i] = 0;
        ob.split_contact_at[i] = 0;
        ob.area_pts_at[i] = 0;
        ob.area_ext_at[i] = 0;
        s.zone_gain[i] = 0;
    }
    for (M& m : e.x64.g0.empty_by_nbrs) m = 0;
    ob.area_join_moves = 0;

    // The candidate list holds only target points inside the region that this ply does not
    // exclude. The last mask keeps just the low region_max bits, so the pass and other special
    // indices above them cannot enter the list.
    s.L = v.tmask & e.geo.region_mask & ~e.line.cur_ply.excluded & ((M{1} << T::region_max) - 1);
    s.NC = bptstk(s.L, s.list);

    const M S1 = e.stack.gamt_cur->stones[1];
    // Each union starts with the value of the current position and then gathers the records of the
    // tried moves in the loop below, so it covers what holds now or after at least one of those
    // moves.
    s.cnn_cand_union = v.cnn_cand[0];
    ob.wall_union = v.enc_wall[0];
    e.x64.g0.group_union = v.marked[0];
    ob.links_union = v.enc_links[0];
    v.eval_moves = 0;
    for (int p = 0; p < T::pass_index; ++p) {
        // The array index is the number of empty neighbours: an empty point with three empty
        // neighbours goes into slot 3, one that is fully enclosed into slot 0. This is done before
        // the trial test because untried empty points count too.
        if (has(v.empty, p)) e.x64.g0.empty_by_nbrs[cnt(e.geo.adj_mask[p] & v.empty)] |= bit<M>(p);
        const b_gamt<M>* t = trial_string(e, p, p);
        if (!t) continue;
        const candval_t<M>& R = e.node.cand_eval[p];
        s.cnn_cand_union |= R.cnn_cand;
        ob.wall_union |= R.enc_wall;
        e.x64.g0.group_union |= R.group;
        ob.links_union |= R.enc_links;
        // X holds the connection points next to the move that are also liberties of its group. It
        // must be tested before low(X) is used as an index, and only its lowest point is checked
        // for a defender neighbour.
        const M X = R.cnn & e.geo.adj_mask[p] & R.group_libs;
        if (t->nlib > 2 && (t->string & R.enc_wall) && !(t->string & v.marked[0]) && X &&
            (e.geo.ring2_mask[p] & v.marked[0]) && !(e.geo.adj_mask[low(X)] & S1))
            v.eval_moves |= bit<M>(p);
    }

    const b_gamt<M>* att[T::W];
    const int na = side_strings(e, 0, att);
    // The set grows in three steps: liberties of the marked group, liberties of attacker strings
    // with at least four, then quick-tested moves whose trial string has at least three. The last
    // loop skips points already in the set.
    v.eval_moves2 = v.marked_libs[0];
    ob.atari_ko_strs = 0;
    for (int i = 0; i < na; ++i) {
        if (att[i]->nlib > 3) v.eval_moves2 |= att[i]->libs;
        if (att[i]->nlib == 1 && (att[i]->adjacent & v.kos_att)) ob.atari_ko_strs |= att[i]->string;
    }
    for (int p : points(v.quick_tested & ~v.eval_moves2)) {
        const b_gamt<M>* t = trial_string(e, p, p);
        if (t && t->nlib > 2) v.eval_moves2 |= bit<M>(p);
    }
}

// Rules 4 to 6: the analysis of the current position and the per-ply rows.
template <class M>
void current_analysis(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const int d = e.line.depth;
    // These sets and those below are emptied before obchk runs for the current position, since the
    // analysis fills or extends them. Moving the call above the clearing would lose its results.
    ob.wall_diag_strs = ob.layer_stones = ob.closing_moves = ob.one_eye_moves = ob.layer_def_union = 0;
    ob.att_marks = ob.att_marks_x = ob.weak_join_marks = 0;
    e.x64.race.race_free_area = e.x64.race.race_hit_areas = 0;
    // Sets the candidates' analyses add to; none of them may carry over from
    // another node.
    ob.weak_nbr_moves = ob.few_area_moves = ob.pair_moves = ob.area_ref = 0;
    ob.layer1_stones = v.enc_wall[0];
    const M r = obchk(e, T::current);
    ob.ob_result_cur = r;
    e.x64.g0.ob_result[T::current] = r;
    // held is the result without defender stones. The loop below writes it and the scope to every
    // move slot of this depth, so a slot that no candidate overwrites carries the values of the
    // current position.
    const M held = ~e.stack.gamt_cur->stones[1] & r;
    const M scope = e.node.cand_eval[T::current].me_best[0].points;
    for (int p = 0; p < T::W; ++p) {
        e.line.ob_by_move[d][p] = held;
        e.line.scope_by_move[d][p] = scope;
    }
    e.x64.g0.held_union = r;
    e.x64.g0.small_union = v.small_areas;
    e.x64.g0.ob_free = ob.alive_att[T::current] & r & ~v.atari;
    for (std::int32_t& x : s.vital_score) x = 0;
    s.areas_adj = s.weak_adj = s.ladder_libs = 0;
    s.vital_point = -1;
    // Only target points of the open area that the current result does not already hold remain.
    // answer_zone may still remove points from this set, so it has to run before open_areas
    // divides the set into areas.
    ob.open_target = v.open_area[0] & v.tmask & ~r;
}

// Rule 7: the zone of a sub-problem answer.
template <class M>
void answer_zone(tsuobj<M>& e, gv0_sets<M>& s) {
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const ply_record<M>& cp = e.line.cur_ply;
    const M walls = v.enc_wall[0] | v.enc_wall[1];
    // Unless the reply is the pass index, the zone is simply the region without both walls, and
    // open_target stays as it is. The rest of the function handles the pass reply only.
    if (cp.reply_def != T::pass_index) {
        s.zone = e.geo.region_mask & ~walls;
        return;
    }
    const b_gamt<M>* att[T::W];
    const int na = side_strings(e, 0, att);
    M A = 0, LQ = 0;
    // A collects the attacker strings that touch question_mask2 and LQ their liberties. The next
    // loop adds strings of question_mask that share a connecting liberty with LQ. LQ itself does
    // not grow, so the extension is one link deep and does not chain.
    for (int i = 0; i < na; ++i)
        if (att[i]->string & cp.question_mask2) {
            A |= att[i]->string;
            LQ |= att[i]->libs;
        }
    M S = A;
    for (int i = 0; i < na; ++i)
        if ((att[i]->string & cp.question_mask) && !(att[i]->string & cp.question_mask2) &&
            (att[i]->libs & v.cnn_cand[0] & LQ))
            S |= att[i]->string;
    M E1 = 0;
    // An empty first-line point under a second-line stone of S counts as a barrier, so the flood
    // below cannot slip past S along the edge.
    for (int p : points(cp.question_mask & v.empty & e.geo.edge_pts)) {
        if (e.geo.adj_mask[p] & e.geo.line2_pts & S) E1 |= bit<M>(p);
    }
    const M TG = (v.tgroup & v.enc_wall[1]) ? M{0} : v.tgroup_adj;
    const M goals = e.problem.goal_mask & ~v.enc_wall[1];
    // The remaining region is split into connected parts. A part is kept only when it meets the
    // target neighbourhood or a goal point, and its rim is added, so the zone also contains
    // bordering stones or walls. An empty flood ends the loop, as R would no longer shrink.
    M R = e.geo.region_mask & ~S & ~walls & ~E1 & ~(v.enc_reach[0] | v.enc_reach[1]);
    M zone = 0;
    while (R) {
        const flood_t<M> part = getpab(e.geo, R, bit<M>(low(R)));
        const M F = part.set;
        R &= ~F;
        if (!F) break;
        if (F & (TG | goals)) zone |= F | part.adj;
    }
    s.zone = zone;
    for (int p : points(e.x64.ob.open_target)) {
        // A point with a question stone in its second ring leaves open_target, except an interior
        // point with exactly one. So one such stone removes a first-line point, while an interior
        // point needs two.
        const int nd = cnt(e.geo.ring2_mask[p] & cp.question_mask2);
        if (nd > 0 && !(nd == 1 && !has(e.geo.edge_pts, p))) e.x64.ob.open_target &= ~bit<M>(p);
    }
}

// Rules 8 and 9: the areas of open_target, their eye codes, the largest area
// and the vital point of a single area.
template <class M>
void open_areas(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const M S0 = e.stack.gamt_cur->stones[0];
    ob.area_count = 0;
    int area_max = 0;  // size of the largest area
    s.big_area = s.area_seeds = ob.closed_areas = 0;
    int codes[T::W]{};
    int big_part = 0;  // open_area[0] part around the seed of big_area
    std::int32_t first_list[T::W]{};
    int first_n = 0;
    // Each turn floods one connected area from its lowest point and takes it out of rest. The
    // count is bounded by W, the size of the per-area arrays.
    for (M rest = ob.open_target; rest && ob.area_count < T::W;) {
        const int seed = low(rest);
        const flood_t<M> area = getpa(e.geo, ob.open_target, bit<M>(seed));
        const int n = area.count;
        const M F = area.set, FA = area.adj, FR = area.ring2;
        rest &= ~F;
        if (!F) break;
        const int k = ob.area_count++;
        // Only the first area keeps its point list, because the vital-point search below runs only
        // when there is exactly one area.
        if (k == 0) {
            first_n = n < T::W ? n : T::W;
            for (int i = 0; i < first_n; ++i) first_list[i] = area.points[i];
        }
        s.area_set[k] = F;
        s.area_adj_at[k] = FA;
        s.area_ring_at[k] = FR;
        s.area_size_at[k] = n;
        s.area_seeds |= bit<M>(seed);
        s.areas_adj |= FA;
        // Eye code: 0 closed, 1 one eye at most, 2 open.
        bool small = n < 3;
        // Code 2 is the default and also covers areas of ten or more points, for which no shape
        // reading is made. Areas of one or two points skip the reading too and are already marked
        // small.
        int code = 2;
        if (n >= 3 && n <= 9) {
            // A negative result means no usable reading and leaves the code at 2. If one eye
            // remains even with the defender first, the area is treated as small; if that needs
            // the attacker to move first, or gives him a ko while goal_side is 0, the code is 1.
            const int sh = pfchk(e, T::current, area);
            if (sh >= 0 && (sh & kShapeDefFirst) == kShapeDefFirstOneEye) small = true;
            else if (sh >= 0 && ((sh & kShapeAttFirst) == kShapeAttFirstOneEye ||
                                 ((sh & kShapeAttFirst) == kShapeAttFirstKo && e.line.cur_ply.goal_side == 0)))
                code = 1;
        }
        if (small) {
            // A small area is closed only if no empty point on its rim leads to another open area.
            // With such a link the code is 1 and the area stays out of closed_areas, which makes
            // it count 2 in the final regime test.
            const M others = ob.open_target & ~F;
            code = (nbrs(e, FA & v.empty) & others) ? 1 : 0;
            if (code == 0) ob.closed_areas |= F;
        }
        codes[k] = code;
        // The largest area; of two equal ones the one lying in a larger part
        // of the open area.
        int part = 0;
        if (has(v.open_area[0], seed)) {
            part = cnt(getpab(e.geo, v.open_area[0], bit<M>(seed)).set);
        }
        // For two areas of four points, the first in an open part of six and the second in one of
        // nine, the second replaces the first. With equal parts the earlier area stays.
        if (n > area_max || (n == area_max && part > 0 && part > big_part)) {
            area_max = n;
            s.big_area = F;
            big_part = part;
        }
    }
    // Two or more areas give 2 whatever their own codes are; a single area passes its code on.
    // Hence 0 means either no area or one closed area.
    ob.area_target = ob.area_count == 0 ? 0 : ob.area_count >= 2 ? 2 : codes[0];

    if (ob.area_count == 1) {
        const M F = s.area_set[0];
        const int seed = low(F);
        M C = 0;
        if (has(v.open_area[0], seed)) {
            C = getpab(e.geo, v.open_area[0], bit<M>(seed)).set;
        }
        const M S = C & S0;
        int best = 0;
        for (int i = 0; i < first_n; ++i) {
            const int q = first_list[i];
            if (q < 0 || q >= T::W) continue;
            // A vital point must have every attacker stone of the surrounding open part on itself,
            // next to it or in its second ring; otherwise it gets no score.
            const M around = e.geo.adj_mask[q] | e.geo.ring2_mask[q] | bit<M>(q);
            if (S & ~around) continue;
            // Neighbours weigh four times as much as second-ring points: two neighbours and one
            // ring point in C give 1 + 8 - 4 = 5. One neighbour and no ring point give 0, which
            // does not beat the starting best, so vital_point stays -1.
            const int sc = cnt(e.geo.ring2_mask[q] & C) + 4 * cnt(e.geo.adj_mask[q] & C) - 4;
            s.vital_score[q] = sc;
            if (sc > best) {
                best = sc;
                s.vital_point = q;
            }
        }
        // One empty point of the area without an attacker stone beside it cancels the vital point.
        // The scores already stored in vital_score remain.
        for (int x : points(F & v.empty))
            if (!(e.geo.adj_mask[x] & S0)) s.vital_point = -1;
    }

    // Rule 9: the largest area, unless small, extended by the defender
    // strings in atari or in a ladder next to open_target.
    e.line.cur_ply.cand_mask = e.geo.region_mask;
    // The test fails for an empty big_area as well as for one lying wholly in small_areas; in both
    // cases no largest area is used.
    if (!(s.big_area & ~v.small_areas)) {
        area_max = 0;
        s.big_area = 0;
    } else {
        // The flood starts from big_area but may run through all of open_target and the weak
        // defender strings. Another area on the far side of such a string is therefore merged into
        // big_area.
        M ext = ob.open_target;
        const b_gamt<M>* def[T::W];
        const int nd = side_strings(e, 1, def);
        for (int i = 0; i < nd; ++i)
            if ((def[i]->adjacent & ob.open_target) &&
                (def[i]->nlib == 1 || (def[i]->string & (v.atari | v.ladder_strings))))
                ext |= def[i]->string;
        s.big_area = getpab(e.geo, ext | s.big_area, s.big_area).set;
    }
}

// Rules 10 and 11: the attacker-string pass and the neighbours of
// ladder-lost defender strings.
template <class M>
void string_pass(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const candval_t<M>& X63 = e.node.cand_eval[T::current];
    const M SA = e.stack.gamt_cur->stones[0] & ob.ob_result_cur & ~v.enc_area[0];
    const b_gamt<M>* att[T::W];
    const int na = side_strings(e, 0, att);
    for (int i = 0; i < na; ++i) {
        const b_gamt<M>* a = att[i];
        const M st = a->string;
        // A string in atari adds to neither set. The others are sorted by whether the current
        // result holds them outside the enclosed area or they lie inside it.
        if (a->nlib > 1) {
            if (st & SA) s.ADJ_A |= a->adjacent;
            else if (st & v.enc_area[0]) s.ADJ_E |= a->adjacent;
        }
        if ((a->nlib == 2 || a->nlib == 3) && !(st & v.enc_area[0]) && (a->libs & s.areas_adj)) {
            // adjacent contains liberties as well as stones, so it is cut down to defender stones
            // before strings are looked up.
            const M near = a->adjacent & e.stack.gamt_cur->stones[1];
            // The classes run from weakest to strongest and the first one present wins: with a
            // neighbour in atari, neighbours with two or three liberties are not added for this
            // attacker string.
            for (const M cls : {v.atari, v.lib2, v.lib3}) {
                const M w = strings_of(e, near & cls);
                if (w) {
                    s.weak_adj |= w;
                    break;
                }
            }
        }
        if ((st & v.open_area[0]) && (st & v.enc_area[0])) {
            const M Mk = (st & X63.ob_pts2) ? X63.me_pts2 : ~v.tgroup;
            const M D = a->adjacent & e.stack.gamt_cur->stones[1] & v.touch_nolib[0] & Mk;
            M LB = 0;
            for (M m = D; m;) {
                const b_gamt<M>* ds = node_string(e, low(m));
                if (!ds) break;
                m &= ~ds->string;
                // Liberties count only for defender strings that do not touch open_target. For an
                // attacker string in a ladder they are then limited to the ladder hits recorded at
                // its representative point, and an index out of range leaves none.
                if (!(ds->adjacent & ob.open_target)) LB |= ds->libs;
            }
            if (st & v.ladder_strings) {
                const int r = a->repr;
                LB &= (r >= 0 && r < T::W) ? e.node.cand_eval[r].ladder_hits : M{0};
            }
            s.ladder_libs |= LB;
        }
    }

    for (M& m : ob.lad_def_adj) m = 0;
    const M S1 = e.stack.gamt_cur->stones[1];
    for (int i = 0; i < s.NC; ++i) {
        const int p = s.list[i];
        for (M m = e.node.cand_eval[p].ladder_strs & S1; m;) {
            const b_gamt<M>* ds = node_string(e, low(m));
            if (!ds) break;
            m &= ~ds->string;
            const int r = ds->repr;
            const M pts = (r >= 0 && r < T::W) ? e.node.cand_eval[r].ladder_pts : M{0};
            // The candidate gets the neighbourhood of a ladder-lost string only if it is that
            // string's sole recorded ladder point or lies directly beside the string.
            if (pts == bit<M>(p) || has(ds->adjacent, p)) ob.lad_def_adj[p] |= ds->adjacent;
        }
    }
}

// Rule 12: captures, snapbacks, cuts and pair points of the candidates.
template <class M>
void shape_pass(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    const vald_t<M>& v = e.node.vald;
    const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
    s.cut_gaps = ob.pair_moves = s.pair_nbrs = s.cut_moves = s.snap_moves = 0;
    // B remembers the pair points already visited. When two of them are adjacent, the later one
    // finds the earlier in B and both go into pair_nbrs, so the direction of the loop does not
    // matter.
    M B = 0;
    auto att = [&](int i) { return has(S0, i); };
    for (int i = s.NC - 1; i >= 0; --i) {
        const int p = s.list[i];
        const b_gamt<M>* t = trial_string(e, p, p);
        const bool lost = has(v.ladder_strings2, p);
        if (t) {
            if (t->nlib >= 2 && !lost) s.cut_gaps |= e.node.cand_eval[p].enc_gaps;
            // This accepts a move without empty neighbours that captures two stones including a
            // corner point. The captured set must be exactly one string, and that string must not
            // touch the group recorded for the move.
            if (t->ncapt == 2 && t->nstone >= 2 && has(ob.ob_result_cur, p) && (t->captured & e.geo.corner_pts) &&
                !(e.geo.adj_mask[p] & v.empty)) {
                const b_gamt<M>* c = node_string(e, low(t->captured));
                if (c && c->string == t->captured && !(c->adjacent & e.node.cand_eval[p].group))
                    ob.weak_nbr_moves |= bit<M>(p);
            }
        }
        // A ladder-lost candidate can still be a snapback move: it takes one stone, is left with
        // one liberty and joins other stones that touched the captured one. It gets none of the
        // cut or pair tests below.
        if (lost) {
            if (t && t->nlib == 1 && t->nstone > 2 && t->ncapt == 1) {
                const b_gamt<M>* c = node_string(e, low(t->captured));
                if (c && (t->string & ~bit<M>(p) & c->adjacent)) s.snap_moves |= bit<M>(p);
            }
            continue;
        }
        int Nk[4], Gk[4];
        for (int k = 0; k < 4; ++k) {
            Nk[k] = e.geo.rnbr[p][k];
            Gk[k] = e.geo.rnbr2[p][k];
        }
        // The four neighbours become bits 8, 4, 2 and 1. Attacker stones only on directions 0 and
        // 2 give 10, only on 1 and 3 give 5; these are the two pure opposite pairs tested below.
        const int code = 8 * att(Nk[0]) + 4 * att(Nk[1]) + 2 * att(Nk[2]) + att(Nk[3]);
        bool cut = false;
        for (int k = 0; k < 4 && !cut; ++k) {
            const int n = Nk[k];
            if (!has(S1 & ~v.atari, n)) continue;
            const int k1 = (k + 1) & 3, k2 = (k + 2) & 3, k3 = (k + 3) & 3;
            // For a defender stone in direction k that is not in atari, the first pattern needs
            // attacker stones on both recorded diagonals beside it and none next to p. The other
            // two are mirror images: one diagonal and the orthogonal neighbour on the opposite
            // side, with the remaining two directions free of attackers.
            cut = (att(Gk[k]) && att(Gk[k3]) && code == 0) ||
                  (att(Nk[k1]) && att(Gk[k3]) && !att(Nk[k2]) && !att(Nk[k3])) ||
                  (att(Gk[k]) && att(Nk[k3]) && !att(Nk[k2]) && !att(Nk[k1]));
        }
        if (!has(v.shared_libs[0], p)) {
            if (cut) s.cut_moves |= bit<M>(p);
        } else {
            if (code == 10 || code == 5) ob.pair_moves |= bit<M>(p);
            // This test is wider than the one above: with attackers on three sides, such as code
            // 14, the point still takes part in the neighbour check but is not a pair move itself.
            if ((att(Nk[0]) && att(Nk[2])) || (att(Nk[1]) && att(Nk[3]))) {
                const M nb = e.geo.adj_mask[p] & B;
                if (nb) s.pair_nbrs |= bit<M>(p) | nb;
                B |= bit<M>(p);
            }
        }
    }
    // Pair moves lying next to another pair point are removed only now, after the full scan,
    // because a later candidate can still turn an earlier one into a neighbour.
    ob.pair_moves &= ~s.pair_nbrs;
    s.cut_gaps &= e.geo.edge_pts & ~v.enc_gaps[0];
}

// Rules 13 to 15: liberties the attacker need not fill, single shared
// liberties to fill, and first-line points that weaken a neighbour.
template <class M>
void liberty_passes(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    const vald_t<M>& v = e.node.vald;
    const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
    const b_gamt<M>* att[width<M>::W];
    const int na = side_strings(e, 0, att);
    // LA holds the liberties of the more solid attacker strings in open_target, those with over
    // two stones or a stone off the first line. The next loop deals only with the others, of one
    // or two first-line stones.
    M LA = 0;
    for (int i = 0; i < na; ++i)
        if ((att[i]->string & ob.open_target) && (att[i]->nstone > 2 || (att[i]->string & ~e.geo.edge_pts)))
            LA |= att[i]->libs;
    const M sl0 = v.shared_libs[0];
    int c = ob.layer_count_at[width<M>::current];
    if (c < 0) c = 0;
    if (c > width<M>::W) c = width<M>::W;
    for (int i = 0; i < na; ++i) {
        const b_gamt<M>* a = att[i];
        if (a->nstone > 2 || (a->string & ~e.geo.edge_pts) || (a->string & v.marked[0])) continue;
        if (!(a->string & ob.open_target)) {
            if (a->libs & sl0 & LA) continue;
            int k = 0;
            while (k < c && !(ob.layers[k] & a->string)) ++k;
            // The string is looked up in the layers, and its shared liberties are added to LX
            // unless the next layer also has one of them. With c = 3, a string in layer 0 is
            // compared with layer 1, while one in layer 2 or in no layer has nothing to be
            // compared with.
            if (!(k < c - 1 && (ob.layers[k + 1] & sl0 & a->libs))) s.LX |= sl0 & a->libs;
        } else {
            const M T = a->adjacent & v.touch[0] & e.geo.edge_pts;
            if (cnt(T) <= 1) s.LX |= sl0 & a->libs;
        }
    }

    s.single_libs = 0;
    M R = 0;
    const M at1 = S1 & v.atari;
    // LX is excluded here, so the loop above must have finished. The points are taken from the
    // highest down.
    for (M m = v.single_shared[0] & (e.geo.edge_pts | v.shared_libs2[0]) &
               ~e.node.cand_eval[width<M>::current].eyes_att & ~s.LX;
         m;) {
        const int p = high(m);
        m &= ~bit<M>(p);
        if ((e.geo.ring2_mask[p] & at1 & v.touch[0]) || (e.geo.adj_mask[p] & S0 & v.ladder_strings)) continue;
        // q is the lowest neighbour of p without an attacker stone. If it is empty, has no other
        // empty neighbour and no defender stone in atari beside it, p is a single liberty to fill.
        // If it has another empty neighbour, its first-line neighbours become candidates for the
        // pass below.
        const int q = low(e.geo.adj_mask[p] & ~S0);
        if (q < 0 || !has(v.empty, q) || has(v.marked_libs[0], q)) continue;
        const M nq = e.geo.adj_mask[q];
        if (!(nq & v.empty & ~bit<M>(p)) && !(nq & at1)) s.single_libs |= bit<M>(p);
        else if (!(nq & at1)) R |= nq & e.geo.edge_pts & ~bit<M>(p);
    }

    for (int p : points(R & v.tried & v.empty & ~ob.wall_union & ~v.marked_libs[0])) {
        const b_gamt<M>* t = trial_string(e, p, p);
        if (!t || t->ncapt != 0 || (e.node.cand_eval[p].ladder_strs & S1)) continue;
        // These moves are added to weak_nbr_moves, which current_analysis emptied and shape_pass
        // may already have extended, so it must not be cleared here.
        if (cnt(e.geo.adj_mask[p] & v.empty) < 2) ob.weak_nbr_moves |= bit<M>(p);
    }
}

// Rules 16 and 17: moves whose target zone covers the kind-5 gaps, and moves
// that answer the parent node's first-line gaps.
template <class M>
void gap_passes(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const int d = e.line.depth;
    M G = v.tmask & v.enc_area[1] & ~v.enc_reach[0];
    for (int p : points(G & v.enc_gaps[0])) {
        if (e.geo.adj_mask[p] & v.enc_reach[0]) G &= ~bit<M>(p);
    }
    s.G = G;
    s.zone_moves = s.zone_out = 0;
    if (G) {
        for (int i = s.NC - 1; i >= 0; --i) {
            const int p = s.list[i];
            if (!has(v.tried, p)) continue;
            const candval_t<M>& R = e.node.cand_eval[p];
            const M Z = R.tgt_zone;
            // A move qualifies only if its target zone is not empty and every point of G inside
            // that zone is reached by the enclosure after the move.
            if (!Z || (Z & G & ~R.enc_reach)) continue;
            s.zone_moves |= bit<M>(p);
            s.zone_out |= e.geo.region_mask & ~Z;
            // The gain is the number of region points outside the zone: in a region of 20 points a
            // zone covering 14 gives 6.
            s.zone_gain[p] = e.geo.region_size - cnt(Z & e.geo.region_mask);
        }
        // Zone moves stop being free empty points before the edge part below runs, so that part
        // can prefer them through its free_empty test.
        ob.free_empty &= ~s.zone_moves;
    }

    s.edge_run = 0;
    // The root has no parent ply, and the next step reads the gaps stored at depth d - 1.
    if (d <= 0) return;
    const M Mh = (ob.alive_att[T::current] & ob.ob_result_cur) | e.node.cand_eval[T::current].ob_mask | v.cnn_cand[0];
    M EC = e.geo.edge_pts & e.line.ply_enc_gaps[d - 1] & ~Mh;
    if (!EC) return;
    const M ME = Mh & e.geo.edge_pts;
    const int pv = s.prev_index;
    const b_gamt<M>* PS = pv < T::pass_index ? node_string(e, pv) : nullptr;
    M HIT = 0, NB = 0, L2N = 0;
    for (M m = EC; m;) {
        const int x = high(m);
        m &= ~bit<M>(x);
        L2N |= e.geo.adj_mask[x] & e.geo.line2_pts;
        // A previous stone in atari with nothing but empty points and attacker wall around it
        // drops out of the gaps. Its second-line neighbour has already been added to L2N and still
        // counts below.
        if (x == pv && PS && PS->nlib == 1 && !(PS->adjacent & ~(v.empty | v.enc_wall[0]))) {
            EC &= ~bit<M>(x);
            continue;
        }
        if (e.geo.adj_mask[x] & ME) HIT |= bit<M>(x);
        else NB |= e.geo.adj_mask[x];
    }
    // If the previous move is not among the gaps, those without a held first-line neighbour stay
    // and their own first-line neighbours join them. If it is, and no held point touches it on the
    // first line, only it and its first-line neighbours remain. Otherwise the set is empty and the
    // pass ends.
    if (!has(EC, pv)) EC = ((EC & ~HIT) | NB) & e.geo.edge_pts & e.geo.region_mask;
    else if (!(e.geo.adj_mask[pv] & ME)) EC = (e.geo.adj_mask[pv] & e.geo.edge_pts) | bit<M>(pv);
    else EC = 0;
    s.EC = EC;
    s.L2N = L2N;
    if (!EC) return;
    M Wm = 0;
    for (int i = 0; i < s.NC; ++i) {
        const int p = s.list[i];
        const b_gamt<M>* t = trial_string(e, p, p);
        if (!t) continue;
        const candval_t<M>& R = e.node.cand_eval[p];
        if (R.atari & L2N) continue;
        const M U = (R.enc_gaps | R.enc_wall_ext | R.cnn_cand | t->captured) & R.enc_area;
        const bool wall_meets = R.enc_wall & EC, zone_meets = R.tgt_zone & EC, u_meets = U & EC;
        // Apart from free empty points, a move fails this test only when its zone reaches the gaps
        // while neither its wall nor U does. If at least one move passes, these moves replace the
        // wider set of all whose U meets the gaps.
        if (!has(ob.free_empty, p) && ((!wall_meets && zone_meets && u_meets) || wall_meets || !zone_meets))
            Wm |= bit<M>(p);
        if (u_meets) s.edge_run |= bit<M>(p);
    }
    if (Wm) s.edge_run = Wm;
}

// Rule 18: liberties to fill when the previous move's lone corner stone is in
// atari (a capture-back).
template <class M>
void capture_back(tsuobj<M>& e, gv0_sets<M>& s) {
    const vald_t<M>& v = e.node.vald;
    s.cap_back = 0;
    const int pv = s.prev_index;
    if (pv >= width<M>::pass_index) return;
    const b_gamt<M>* PS = node_string(e, pv);
    if (!PS || PS->nlib != 1 || !(PS->libs & v.tried)) return;
    const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
    // k is negative when no neighbour of the stone is in atari, and this selects between the two
    // branches below.
    const int k = low(PS->adjacent & v.atari);
    if (PS->nstone != 1 || !(PS->string & e.geo.corner_pts)) return;
    const M X = PS->adjacent & S0 & ~v.enc_wall[0];
    if (!X) return;
    const b_gamt<M>* sx = node_string(e, low(X));
    if (!sx) return;
    if (k < 0) {
        // These points are added together: one of them outside ladder_strings2 is enough to accept
        // the whole set, including those inside it.
        const M c = sx->libs & (v.enc_links[0] | v.enc_cuts[0]);
        if (c & ~v.ladder_strings2) s.cap_back |= c;
        return;
    }
    const M LS = sx->libs & v.enc_area[0] & ~v.ladder_strings2;
    if (!LS) {
        // When the attacker string has no usable liberty in the enclosed area, the liberties of
        // another defender string in atari beside it are taken instead, so the fill becomes a
        // capture.
        const b_gamt<M>* ds = node_string(e, low(sx->adjacent & S1 & v.atari & ~PS->string));
        if (ds) s.cap_back |= ds->libs & v.enc_area[0];
    } else if (!(e.geo.adj_mask[low(X)] & e.geo.line2_pts & S1 & v.ladder_strings)) {
        s.cap_back |= LS;
    }
}

// Walk test of the diagonal point e: along the first line in every direction
// whose first step is a first-line point, a defender stone must come before an
// attacker stone or the end of the walkable points, or three steps be taken.
template <class M>
bool walk_fine(const tsuobj<M>& e, int p, M blocked) {
    const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
    for (int k = 0; k < 4; ++k) {
        int x = e.geo.rnbr[p][k];
        // Directions that leave the first line at once are skipped, so a point without first-line
        // neighbours passes without any walk.
        if (!has(e.geo.edge_pts, x)) continue;
        int steps = 0;
        bool fine = false;
        for (int guard = 0; guard < width<M>::W; ++guard) {
            // The walk ends at a blocked point or where the first line or the region ends. Two
            // clear steps before that fail, three are enough.
            if (!has(e.geo.edge_pts & e.geo.region_mask, x) || has(blocked, x)) {
                fine = steps >= 3;
                break;
            }
            const M there = bit<M>(x) | (e.geo.adj_mask[x] & e.geo.line2_pts);
            // The defender is tested before the attacker, so a step with stones of both sides on
            // it or on the second line beside it counts as fine.
            if (there & S1) {
                fine = true;
                break;
            }
            if (there & S0) {
                fine = steps >= 3;
                break;
            }
            ++steps;
            x = e.geo.rnbr[x][k];
        }
        if (!fine) return false;
    }
    return true;
}

// Rule 19: a first-line point diagonal to an attacker group that touches the
// marked group only diagonally.
template <class M>
void diagonal_point(tsuobj<M>& e, gv0_sets<M>& s) {
    using T = width<M>;
    const vald_t<M>& v = e.node.vald;
    const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
    s.diag_point = -1;
    const b_gamt<M>* mk = node_string(e, T::kind4_index);
    const M mstr = mk ? mk->string : M{0}, mlibs = mk ? mk->libs : M{0};
    const b_gamt<M>* att[T::W];
    const int na = side_strings(e, 0, att);
    for (int i = na - 1; i >= 0; --i) {
        const b_gamt<M>* a = att[i];
        if (has(a->string, T::kind4_index) || !(a->string & e.x64.ob.ob_result_cur)) continue;
        M G = a->string, GA = a->adjacent, GR = a->ring2, GL = a->libs;
        // The group grows until a full round adds nothing. A string joins when it shares a
        // connection point with the group's neighbourhood, and since GA widens with each addition,
        // links can chain over several strings.
        for (bool grew = true; grew;) {
            grew = false;
            for (int j = 0; j < na; ++j) {
                const b_gamt<M>* b = att[j];
                if ((b->string & G) || has(b->string, T::kind4_index)) continue;
                if (b->adjacent & GA & v.cnn_cand[0]) {
                    G |= b->string;
                    GA |= b->adjacent;
                    GR |= b->ring2;
                    GL |= b->libs;
                    grew = true;
                }
            }
        }
        // The rims gathered from single strings can contain stones of the group or points of its
        // direct neighbourhood. They are removed so that GR really means contact at the second
        // ring only.
        GA &= ~G;
        GR &= ~(G | GA);
        // The group must have no first-line stone, meet the marked string in its second ring and
        // share no liberty with it; a common liberty would be a closer contact than the rule
        // wants.
        if ((G & e.geo.edge_pts) || !(GR & mstr) || (GL & mlibs)) continue;
        if (GA & e.geo.edge_pts & v.tried) {
            const M ef = GA & e.geo.edge_pts & v.empty;
            if (cnt(ef) == 1) {
                const int p = low(ef);
                const b_gamt<M>* t = trial_string(e, p, p);
                const M n1 = e.geo.adj_mask[p] & e.geo.edge_pts;
                // The move needs at least three liberties and, beside it on the first line, a
                // defender stone not in atari, with neither an attacker stone nor a defender stone
                // in atari there.
                bool ok = t && t->nlib >= 3 && (n1 & S1 & ~v.atari) && !(n1 & ((S1 & v.atari) | S0));
                if (ok)
                    for (int x : points(n1 & v.empty))
                        if (e.geo.adj_mask[x] & e.geo.line2_pts & S0) {
                            ok = false;
                            break;
                        }

                if (ok) {
                    const M blocked = v.enc_wall[0] | v.enc_wall[1] | v.enc_gaps[0] | v.enc_gaps[1] | t->string;
                    if (walk_fine(e, p, blocked)) s.diag_point = p;
                }
            }
            // A group with a tried first-line neighbour ends the whole search, even when its point
            // failed the tests; later groups are not examined.
            return;
        }
        // Without such a neighbour, the lowest tried first-line point of the second ring is
        // considered. The trial string is tested first, so the candidate record is read only for a
        // move that has one, and a failure goes on to the next group.
        const int p = low(GR & e.geo.edge_pts & v.tried & ~v.ladder_strings2);
        const b_gamt<M>* t = trial_string(e, p, p);
        if (t && (t->adjacent & e.node.cand_eval[p].cnn_cand)) {
            s.diag_point = p;
            return;
        }
    }
}

}  // namespace

template <class M>
requires width<M>::is64 bool gamval0_setup(tsuobj<M>& e, gv0_sets<M>& s) {
    auto& ob = e.x64.ob;
    // The passes need a depth inside the ply table, a current board and the string map that
    // belongs to the top of the stack; anything else is reported as a missing node.
    if (e.line.depth < 0 || e.line.depth >= tsuobj<M>::PLY || !e.stack.gamt_cur || !e.node.cur_strings ||
        e.node.cur_strings != e.stack.string_map[e.stack.gamt_count])
        prnerr(e, kGv0NoNode);
    // Many passes only add to the sets in s, so these must start empty. The order below matters:
    // open_areas uses the open_target that answer_zone trimmed, string_pass the rims from
    // open_areas, and the later passes the results of current_analysis.
    s = gv0_sets<M>{};
    first_passes(e, s);
    current_analysis(e, s);
    answer_zone(e, s);
    open_areas(e, s);
    string_pass(e, s);
    shape_pass(e, s);
    liberty_passes(e, s);
    gap_passes(e, s);
    capture_back(e, s);
    diagonal_point(e, s);

    // Rule 20: the regime. Areas in the zone count 1 when closed, else 2.
    const vald_t<M>& v = e.node.vald;
    // One area with an open or half-open code inside the zone gives 2 and is enough; one closed
    // area gives 1 and is not, while two closed ones reach 2.
    int n = 0;
    for (int k = 0; k < ob.area_count; ++k)
        if (s.area_set[k] & s.zone) n += (s.area_set[k] & ~ob.closed_areas) ? 2 : 1;
    e.x64.race.race_str = -1;
    // The second condition is enough by itself: a target point that is a liberty of marked group 1
    // and not among its safe points makes the result true even without areas.
    return (ob.area_target != 0 && n > 1) || (v.tmask & v.marked_libs[1] & ~e.geo.safe_pts[1]);
}

// The template body lives in this source file, so callers can link only against the width
// instantiated here.
template bool gamval0_setup<std::uint64_t>(tsuobj<std::uint64_t>&, gv0_sets<std::uint64_t>&);

}  // namespace tsucore
