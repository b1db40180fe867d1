// Stage b: the area list (tlbchk) and the answers (tlbtrans).
#include "solver_staged/stages/stage_b.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/question.h"

namespace tsucr {

namespace {

// The set of region point i; empty for 63, 64 and -1 (no point).
mask pt(int i) { return i >= 0 && i < limits::region_max ? bit(i) : mask{0}; }

// Inserts record r at position k of the list.
void insert_record(environment& e, int k, const stage_b_rec& r) {
    // Shifting runs from the end down to k + 1 so that no record is overwritten before it has been
    // copied. The caller must have checked that the list has room, as tlbchk does against
    // limits::W.
    stage_b_rec* L = e.stages.stage_b_list;
    const int n = e.stage.stage_b_count;
    for (int x = n; x > k; --x) L[x] = L[x - 1];
    L[k] = r;
    e.stage.stage_b_count = n + 1;
}

// Place of a new record of code `code` and count `count` in the sorted list;
// -1 when the stage gives up (a split or sure-eye area met another at the front).
int insert_position(const environment& e, int code, int count) {
    const stage_b_rec* L = e.stages.stage_b_list;
    const int n = e.stage.stage_b_count;
    // At most one sure-eye or split record can be in the list while it is built, and it sits at
    // index 0. Small areas follow by rising count, then ordinary ones by rising count.
    auto front_code = [](int c) { return c == kBSureEye || c == kBSplit; };
    if (front_code(code)) return n > 0 && front_code(L[0].code) ? -1 : 0;
    int k = 0;
    // With a small area of count 2 and ordinary ones of 4 and 7 listed, a new small area of count
    // 2 gets position 1 (equal counts keep arrival order) and a new ordinary one of count 5 gets
    // position 2.
    if (code == kBSmall) {
        while (k < n && front_code(L[k].code)) ++k;
        while (k < n && L[k].code != kBOrdinary && L[k].count <= count) ++k;
        return k;
    }
    while (k < n && !(L[k].code == kBOrdinary && L[k].count > count)) ++k;
    return k;
}

// The next first area of a pair question after i (the partner j skipped);
// the stage ends after the last.
void next_first(environment& e) {
    stage_block_t& s = e.stage;
    // The cursor stays as it is, so the same question kind is asked again for the new first area.
    // With three records and the pair (1, 0) the next pair is (2, 0); after that the stage ends.
    int k = s.stage_b_first + 1;
    if (k == s.stage_b_second) ++k;
    if (k < s.stage_b_count) s.stage_b_first = k;
    else s.stage_cursor = -1;
}

// (i, j) = (j, base).
void swap_to_partner(environment& e) {
    // The order of the two assignments matters, since the old second index must be read before it
    // is replaced. The pair (0, 1) with base 0 becomes (1, 0): the area just dealt with is now the
    // partner j.
    e.stage.stage_b_first = e.stage.stage_b_second;
    e.stage.stage_b_second = e.stage.stage_b_base;
}

// Record r, or a fault when the index is outside the list.
stage_b_rec& record(environment& e, int r) {
    if (r < 0 || r >= e.stage.stage_b_count) prnerr(e, kStageBadRecord);
    return e.stages.stage_b_list[r];
}

}  // namespace

// Works from the outside in: it first fixes the attacker wall, then floods the region points left
// over into areas, classifies each and sorts it into the list. The state for "nothing to ask" is
// set at the start, so an early return needs no further work.
void tlbchk(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;

    // 1. Start.
    c.stage_state = 2;
    s.stage_b_count = 0;
    s.stage_cursor = 0;
    s.stage_b_base = 0;
    s.answer_flags = 0;

    // 2. Nothing to ask.
    if (!(e.problem.pa.rule_bits & TSU_RULE_B) || c.pass_count != 0) return;
    const int d = e.line.depth;
    // The range test guards the index: at depth 0 there is no previous row to read.
    if (d > 0 && d <= limits::ply_rows && e.line.plies[d - 1].first_reply >= 0) return;
    if (!e.stack.gamt_cur || !e.node.cur_strings) return;
    const mask A = e.stack.gamt_cur->stones[0], D = e.stack.gamt_cur->stones[1];
    const position_view<mask> pos{e.node.cur_strings, mask(A | D)};
    const b_gamt* life = pos.rec(c.life_point);
    if (!life || life->side != 1 || cnt(life->libs) < 2) return;  // no life string: nothing to ask
    // One such defender string whose liberties all lie on class-3 points is enough to leave the
    // stage without a list.
    for (int x : points(mask(D & g.class2_pts & v.lib2)))
        if (within(pos.libs(x), g.class3_pts)) return;

    // 3. The wall: the pseudo-string and the marked attacker strings of
    // more than two liberties that reach its liberties, until none joins.
    const b_gamt* marked = e.node.cur_strings[kMarked];
    // Without a pseudo-string both sets are empty, and then no string can join below, because
    // joining needs a shared liberty in E.
    mask wall = marked ? marked->string : 0;
    mask E = marked ? marked->libs : 0;
    mask reach = v.enc_reach & E;
    int reps[limits::W];
    int nreps = 0;
    for (int r : points(mask(v.reps & v.marked & A)))
        if (pos.nlib(r) > 2) reps[nreps++] = r;
    // Each join widens E, so a string passed over before may now touch it, and the scan starts
    // again. It ends because a joined string is part of the wall and is skipped from then on.
    for (bool joined = true; joined;) {
        joined = false;
        for (int k = nreps - 1; k >= 0; --k) {
            const b_gamt* t = pos.rec(reps[k]);
            if (!t || (t->string & wall) || !(t->libs & E)) continue;
            wall |= t->string;
            E |= t->libs;
            reach |= t->libs & v.enc_reach;
            joined = true;
            break;
        }
    }
    // 4. Liberties of the strings left outside the wall do not count as reach.
    for (int k = 0; k < nreps; ++k)
        if (!(pos.str(reps[k]) & wall)) reach &= ~pos.libs(reps[k]);

    // 5. Candidate points.
    mask N = g.region_mask & ~(life->string | wall | (g.class3_pts & g.line2_pts) | reach);

    // 6. Edge chains.
    for (int k = 0; k < e.problem.edge_chain_count && k < limits::edge_chains; ++k) {
        // Entries that name no point turn into empty sets through pt, so a chain with missing
        // points simply removes less.
        const int* ch = e.problem.edge_chains[k];
        switch (e.problem.edge_chain_result[k]) {
        case 16: {
            const mask sc = pos.str(ch[0]);
            wall |= sc;
            N &= ~(pt(ch[2]) | pt(ch[3]) | pt(ch[4]) | sc);
            break;
        }
        case 32: N &= ~(pt(ch[1]) | pt(ch[3]) | pt(ch[4])); break;
        case 0: {
            N &= ~pt(ch[3]);
            // The point indexes the neighbour tables below, so a value outside the region ends the
            // case after ch[3] alone has been removed.
            const int c1 = ch[1] >= 0 && ch[1] < limits::region_max ? ch[1] : -1;
            if (c1 < 0) break;
            const mask near = g.adj_mask[c1] & A & g.line2_pts & ~v.atari;
            if (near) {
                const mask sc = pos.str(low(near));
                wall |= sc;
                N &= ~(pt(ch[1]) | pt(ch[2]) | pt(ch[4]) | sc);
            } else if (!((g.adj_mask[c1] | g.ring2_mask[c1]) & D)) {
                // With no such attacker stone beside the point, it is dropped only if none of its
                // neighbours, diagonal ones included, is a defender stone.
                N &= ~(pt(ch[1]) | pt(ch[4]));
            }
            break;
        }
        default: break;
        }
    }
    // Kept for tlbexe, which cuts the wall out of each question area and looks for points touching
    // it.
    s.stage_b_wall = wall;

    // 7. Areas, flooded from the open points; the rest is left open.
    const mask just_captured = e.stack.gamt_cur->captured;
    while (N) {
        const mask P = N & v.open_area;
        if (!P) {
            // No open point is left to start an area from, so the remaining points are recorded as
            // open together with the reach points beside the flood, and the loop ends.
            const flood_t F = getpab(e.geo, N, lowbit(N));
            c.b_open |= (reach & F.adj) | N;
            break;
        }
        const flood_t F = getpab(e.geo, N, lowbit(P));
        mask area = F.set, adjacent = F.adj, diagonal = F.ring2;
        N &= ~area;
        // An area counts only if it meets the life zone and touches the life string. Its points
        // have already left N, so a rejected area is not flooded again.
        if (!(area & c.life_zone) || !(adjacent & life->string)) continue;
        const mask X = adjacent & reach;
        area |= X;
        // The reach points just added bring their own neighbours, so both borders are widened
        // first and then cleared of the area's own points.
        for (int x : points(X)) {
            adjacent |= g.adj_mask[x];
            diagonal |= g.ring2_mask[x];
        }
        adjacent &= ~area;
        diagonal &= ~area;
        N &= ~area;
        stage_b_rec r{};
        // Stones and points emptied by the last capture do not count: an area of 6 points with 2
        // stones and 1 just-captured point has count 3.
        r.count = cnt(mask(area & e.stack.gamt_cur->empty & ~just_captured));
        const mask seeds = area & v.area_seeds;
        // The order of the tests decides. A single seed that is both an outside eye and a small
        // area is a sure eye; failing that, a count of 2 makes it small, while a count of 5 with a
        // seed outside small_areas makes it ordinary.
        if (one(seeds) && (seeds & v.outside_eyes) && (seeds & v.small_areas)) r.code = kBSureEye;
        else if (one(seeds) && (r.count < 3 || (seeds & v.small_areas))) r.code = kBSmall;
        else if (!one(seeds) && (area & v.outside_eyes)) r.code = kBSplit;
        else r.code = kBOrdinary;
        r.answer = -1;
        r.area = area;
        r.adjacent = adjacent;
        r.diagonal = diagonal;
        const int k = insert_position(e, r.code, r.count);
        // The state is still 2 at this point, so giving up here reads as nothing to ask, even if
        // areas were already listed.
        if (k < 0) {
            s.stage_cursor = -1;
            return;
        }
        if (s.stage_b_count >= limits::W) break;  // disjoint areas: never more than 63
        insert_record(e, k, r);
        s.stage_areas |= area;
    }

    // 8. Two areas or more: ask.
    if (s.stage_b_count >= 2 && s.stage_cursor == 0) c.stage_state = 1;
}

// Moves the stage on by setting the cursor and the pair. Kind 0 leads to 1, kind 1 to 2, and an
// area found to be an eye or to need its move becomes the partner for kind 6 or 5. The indexes i
// and j are read before any swap, so each case works on the pair that was asked about.
int tlbtrans(environment& e, int kind, int a) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const int i = s.stage_b_first, j = s.stage_b_second;
    auto settled = [&](int m) { return settle_node(e, m) ? m : -1; };
    switch (kind) {
    case kBWinIn:
        if (a >= 0) {
            s.stage_cursor = -1;
            return settled(a);
        }
        // A split area without a winning move is treated as a sure eye and skips kinds 1 and 2. It
        // must be relabelled before the swap, because kind 6 faults when its partner is not a sure
        // eye.
        if (record(e, i).code == kBSplit) {
            record(e, i).code = kBSureEye;
            s.stage_cursor = 6;
            swap_to_partner(e);
        } else {
            s.stage_cursor = 1;
        }
        return -1;
    case kBDestroy:
        // Here the attacker moved first, so a pass means that it found nothing and the area stands
        // as an eye. Any other answer, a failure included, leads on to kind 2.
        if (a == kPass) {
            stage_b_rec& r = record(e, i);
            c.b_eyes |= r.area;
            r.code = kBSureEye;
            r.answer = kPass;
            s.stage_cursor = 6;
            swap_to_partner(e);
        } else {
            s.stage_cursor = 2;
        }
        return -1;
    case kBNeedsMove:
        if (a >= 0) {
            stage_b_rec& r = record(e, i);
            r.code = kBNeedsIt;
            // The move is kept because kind 5 may have to play it in this area later.
            r.answer = a;
            s.stage_cursor = 5;
            swap_to_partner(e);
            return -1;
        }
        c.b_open |= record(e, i).area;
        // While more than two records remain from the base, the pair slides on by one and starts
        // again at kind 0. With four records the bases are 0, 1 and 2; at base 2 only two remain,
        // so kind 4 asks about the pair (3, 2).
        if (s.stage_b_count - s.stage_b_base > 2) {
            s.stage_b_base += 1;
            s.stage_b_first = s.stage_b_base;
            s.stage_b_second = s.stage_b_base + 1;
            s.stage_cursor = 0;
        } else {
            s.stage_cursor = 4;
            swap_to_partner(e);
        }
        return -1;
    case kBPairWin:
        s.stage_cursor = -1;
        if (a >= 0) {
            record(e, i).answer = a;
            return settled(a);
        }
        // Only a definite "no move" marks the pair; other negative values are failures and prove
        // nothing about it.
        if (a == -1) c.b_pair_area = record(e, i).area | record(e, j).area;
        return -1;
    case kBAfterMove: {
        if (a < 0) {
            if (a == -1) c.b_pair_area = record(e, i).area | record(e, j).area;
            next_first(e);
            return -1;
        }
        const stage_b_rec& rj = record(e, j);
        s.stage_cursor = -1;
        if (rj.code == kBSureEye) prnerr(e, kStageBPartnerCode);
        if (rj.code != kBNeedsIt) return -1;
        // A winning move outside area i, or a pass, is replaced by the move the partner area
        // needs. The range test comes first so that a pass is not looked up in the mask.
        const int m = a < limits::region_max && has(record(e, i).area, a) ? a : rj.answer;
        return settled(m);
    }
    case kBAfterEye: {
        if (a < 0) {
            if (a == -1) c.b_pair_area = record(e, i).area | record(e, j).area;
            next_first(e);
            return -1;
        }
        s.stage_cursor = -1;
        stage_b_rec& r = record(e, i);
        r.answer = a;
        // Where a pass is excluded at the base depth it cannot become the node's move, so the
        // stage ends without settling.
        if (a == kPass && has(c.excluded, kPass) && e.line.depth == e.line.base_depth) return -1;
        if (e.problem.root_goal_side == 0) r.code = kBNeedsIt;  // the question's pass flag was 0
        if (record(e, j).code != kBSureEye) prnerr(e, kStageBPartnerCode);
        return settled(a);
    }
    default: prnerr(e, kStageBKind);
    }
}

}  // namespace tsucr

namespace tsucr {

namespace {

// Ends the stage: the exe stops.
int end_stage(environment& e) {
    e.stage.stage_cursor = -1;
    return 1;
}

// An area already known as a sure eye: record it and ask about the partner next.
int take_sure_eye(environment& e) {
    stage_block_t& s = e.stage;
    stage_b_rec& r = record(e, s.stage_b_first);
    e.line.cur_ply.b_eyes |= r.area;
    r.code = kBSureEye;
    r.answer = kPass;
    s.stage_cursor = 6;
    swap_to_partner(e);
    return 0;
}

// The region points a flood from seed reaches inside area.
mask reach_from(const environment& e, mask area, mask seed) {
    // Clipping the seed keeps the flood from starting outside the area, and an empty seed gives an
    // empty set.
    seed &= area;
    return seed ? getpab(e.geo, area, seed).set : mask{0};
}

// Score of point x of R as an extra empty point of the question (0: not taken).
int extra_point_score(const environment& e, int x, mask L, mask R, mask t, mask Q) {
    const geometry_t& g = e.geo;
    const mask ok = (L | R) & ~(g.kind3_pts | g.class3_pts);
    if (!within(g.adj_mask[x], ok)) return 0;
    const int diag = cnt(mask(g.ring2_mask[x] & ok));
    // This is the usual test for a real eye: the single diagonal in a corner, both on the edge,
    // three of four elsewhere.
    const int need = has(g.corner_pts, x) ? 1 : has(g.edge_pts, x) ? 2 : 3;
    if (diag < need) return 0;
    auto touches_both = [&](int y) { return (g.adj_mask[y] & t) && (g.adj_mask[y] & Q); };
    int score = 0;
    if (touches_both(x)) score = 16;
    else {
        for (int y : points(mask(g.adj_mask[x] & R)))
            if (touches_both(y)) score = 8;
    }
    if (!score) return 0;
    score += cnt(mask((g.adj_mask[x] | g.ring2_mask[x]) & g.edge_pts));
    const mask rest = g.region_mask & ~(Q | bit(x) | g.adj_mask[x] | g.ring2_mask[x]);
    const mask seed = rest & g.marked_adj;
    // The bonus outweighs the rest: without it a point scores at most 16 + 8 = 24, with it at
    // least 8 + 40 = 48. It goes to points whose removal, with their neighbours, leaves the rest
    // of the region connected to the marked side.
    if (!seed || reach_from(e, rest, seed) == rest) score += 40;
    return score;
}

}  // namespace

// Each call handles one kind for the current pair: it cuts out the question area, looks it up in
// memory and otherwise poses it. Posing leaves cursor and pair unchanged, so tlbtrans finds the
// same i and j when the answer arrives.
int tlbexe(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;

    // 1. The stage is over, or runs on.
    c.stage_state = 2;
    int kind = s.stage_cursor;
    if (kind < 0 || kind > 6) return 1;
    if (!e.stack.gamt_cur || !e.node.cur_strings) return end_stage(e);
    const position_view<mask> pos{e.node.cur_strings, mask(e.stack.gamt_cur->stones[0] | e.stack.gamt_cur->stones[1])};
    const mask Ast = e.stack.gamt_cur->stones[0], Dst = e.stack.gamt_cur->stones[1];
    const mask empty = e.stack.gamt_cur->empty;

    // 2. Kind 0 starts a pair at the base.
    if (kind == kBWinIn) {
        s.stage_b_first = s.stage_b_base;
        s.stage_b_second = s.stage_b_base + 1;
        if (s.stage_b_second >= s.stage_b_count) return end_stage(e);
        const int code = record(e, s.stage_b_first).code;
        if (code == kBSureEye) return take_sure_eye(e);
        // Small areas skip kind 0 and start with the question whether they can be destroyed.
        if (code != kBOrdinary && code != kBSplit) {
            s.stage_cursor = kBDestroy;
            return 0;
        }
    }
    const b_gamt* life = pos.rec(c.life_point);
    if (!life || life->side != 1) return end_stage(e);
    const mask L = life->string;
    const int i = s.stage_b_first, j = s.stage_b_second;
    stage_b_rec& ri = record(e, i);
    const stage_b_rec& rj = record(e, j);

    // 3. Kinds 1 and 2.
    if (kind == kBDestroy || kind == kBNeedsMove || kind == 3) {
        if (kind == 3) prnerr(e, kStageBKind);
        if (ri.code == kBSureEye) return take_sure_eye(e);
        // A known eye move inside the area answers kind 2 at once, with the same effect as a move
        // answer in tlbtrans.
        if (kind == kBNeedsMove && (ri.area & v.eye_moves)) {
            ri.code = kBNeedsIt;
            ri.answer = low(mask(ri.area & v.eye_moves));
            s.stage_cursor = 5;
            swap_to_partner(e);
            return 0;
        }
        if (!(life->adjacent & empty & (ri.area | ri.adjacent))) return end_stage(e);
    }
    // 4. Kind 4 asks about two ordinary areas.
    if (kind == kBPairWin && ri.code != kBOrdinary) return end_stage(e);

    // 5. The question area.
    const mask nocls = ~(g.class1_pts | g.class2_pts | g.class3_pts);
    const mask K = (ri.area | ri.adjacent) & g.region_mask & nocls;
    mask t = L & adj_of(g, ri.area);
    // One pass from the highest index down. A stone that joins can support lower ones, but a
    // higher stone already passed over is not tried again.
    for (mask rest = Dst & ~t & ~K; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        if (cnt(mask(g.adj_mask[x] & t)) >= 2) t |= bit(x);
    }
    const mask P2 = (rj.area | (rj.adjacent & g.region_mask)) & ~K;
    mask extra = 0;  // empty points the question takes besides t and K
    const bool pair_kind = kind == kBWinIn || kind == kBPairWin || kind == kBAfterMove || kind == kBAfterEye;
    // With just two areas and a marked liberty beside the life string outside both, the whole
    // string is taken instead of a part.
    if (pair_kind && s.stage_b_count == 2 && (adj_of(g, L) & v.marked_libs & ~P2 & ~K)) {
        t = L;
    } else {
        for (bool grew = true; grew;) {
            grew = false;
            for (int x : points(mask(adj_of(g, t) & L & P2))) {
                // A life stone beside the partner area joins when enough of its surroundings lie
                // outside both that area and the string: one point on the edge, two elsewhere.
                // Joined stones can bring in their neighbours, hence the repeat.
                const int out = cnt(mask((g.adj_mask[x] | g.ring2_mask[x]) & g.region_mask & ~(P2 | L)));
                if (out >= (has(g.edge_pts, x) ? 1 : 2)) {
                    t |= bit(x);
                    grew = true;
                }
            }
        }
        const mask through = (L | (life->libs & empty)) & ~P2 & ~K & ~t;
        for (mask rest = through & L; rest;) {
            const flood_t F = getpab(e.geo, through, lowbit(rest));
            rest &= ~F.set;
            // A stretch of life stones and liberties that touches both areas links them, so its
            // stones, the life stones around it and its empty points all enter the question.
            if ((F.adj & K) && (F.adj & P2)) {
                t |= (F.set | F.adj | F.ring2) & L;
                extra |= F.set & empty;
            }
        }
    }
    mask Q = (t | K | extra) & ~s.stage_b_wall;
    // An attacker stone with a region neighbour outside the question would be cut off from part of
    // its surroundings, so no question is asked.
    for (int x : points(mask(Q & Ast)))
        if (!within(g.adj_mask[x] & g.region_mask, Q)) return end_stage(e);
    mask chosen = 0;  // extra empty points chosen by pattern; first moves excluded for kinds 2 and 6
    if (kind != kBWinIn && kind != kBPairWin) {
        const mask R = (L | P2) & ~Q & ~s.stage_b_wall;
        bool bridge = false;
        for (int x : points(R))
            if ((g.adj_mask[x] & t) && (g.adj_mask[x] & Q)) bridge = true;
        if (!bridge || !(adj_of(g, L) & empty & ~R)) return end_stage(e);
        // Kinds 5 and 6, and the others when R meets an outside eye, take the best-scoring extra
        // point; on a tie the first one scanned stays. Kind 5 cannot go on without one, the other
        // kinds can.
        if (kind == kBAfterMove || kind == kBAfterEye || (R & v.outside_eyes)) {
            int best = -1, best_score = 0;
            for (int x : points(R)) {
                const int sc = extra_point_score(e, x, L, R, t, Q);
                if (sc > best_score) {
                    best_score = sc;
                    best = x;
                }
            }
            if (best >= 0) chosen |= bit(best);
            if (kind == kBAfterMove) {
                if (best < 0) return end_stage(e);
                const mask seeds = g.marked_adj & g.region_mask;
                const mask open = g.region_mask & ~Q & ~s.stage_b_wall & ~bit(best);
                // V is what the marked side reaches without crossing the question, the wall or the
                // chosen point, less that point's own neighbours. The second extra point must
                // touch it; a candidate that also touches the wall is preferred, and the highest
                // index wins.
                const mask V = (seeds | reach_from(e, open, seeds)) & ~(Q & Dst) & ~g.adj_mask[best];
                int second = -1;
                for (mask rest = g.adj_mask[best] & g.region_mask & ~Q; rest && second < 0;) {
                    const int y = high(rest);
                    rest &= ~bit(y);
                    if ((g.adj_mask[y] & V) && (g.adj_mask[y] & s.stage_b_wall)) second = y;
                }
                for (mask rest = g.adj_mask[best] & g.region_mask & ~Q; rest && second < 0;) {
                    const int y = high(rest);
                    rest &= ~bit(y);
                    if ((g.adj_mask[y] & V) && !(g.adj_mask[y] & s.stage_b_wall)) second = y;
                }
                if (second < 0) return end_stage(e);
                chosen |= bit(second);
            }
        } else {
            // The first- and second-line points of R beside the question complete it.
            const mask walk = R & empty & (g.edge_pts | g.line2_pts) & adj_of(g, Q);
            if (!walk) return end_stage(e);
            chosen |= walk;
        }
        // The extra points must be in Q before the memory lookup, since they are part of the
        // question that is looked up.
        Q |= chosen;
    }

    // 6. Memory.
    const int gm_kind = kind == kBPairWin ? 0 : kind;
    const int known = SrchGM(e.memo, e.report, e.stack, e.line, Q, gm_kind, Q & Ast, Q & Dst);
    if (known != kNoEntry) {
        tlbtrans(e, kind, known);
        if (c.node_state == 2) return 1;
        return s.stage_cursor >= 0 ? 0 : 1;
    }

    // 7. Size limits.
    const int ci = ri.count, cj = rj.count;
    const int ni = cnt(ri.area), nj = cnt(rj.area);
    // These limits come after the lookup, so an answer already in memory is used whatever the
    // size. For example, kind 5 with 16 empty points in area i stops when the partner has 3
    // points, but not on that test when it has 5.
    if ((kind == kBAfterMove && ci > 18) || (kind == kBAfterEye && (Q & v.outside_eyes)) ||
        (ni >= 26 && (((kind == kBWinIn || kind == kBPairWin) && ci > 10) || ci - cj > 18)) || (ci > 18 && nj < 7) ||
        (kind == kBAfterMove && ci > 14 && nj < 4) || ci > 23)
        return end_stage(e);
    const bool big_ok = ni < 21 || cnt(mask(v.tmask_open & ~v.tgroup & Q & empty)) > 4;
    const mask outside = g.region_mask & ~Q;
    const mask seeds = g.marked_adj & outside;
    // Every region point outside the question must connect to the marked side; a pocket cut off by
    // the question ends the stage.
    if (!big_ok || (outside && reach_from(e, outside, seeds) != outside)) return end_stage(e);

    // 8. Pose.
    clear_question_board(e);
    code_question_points(e, Q, 0, 0);
    frame_question_board(e);
    // The target is the lowest life stone touching area i. The board must be coded before this
    // check, which reads the stone back from it.
    const int target = low(mask(L & adj_of(g, ri.area)));
    if (target < 0 || e.question.question_board[g.region_points[target]] != kQDefender) prnerr(e, kStageBadTarget);
    begin_request(e, 2);
    ::tsume_rq& rq = e.question.rq;
    rq.target_point = g.region_points[target];
    // The value is at least 3: a mode word of 0 gives 3, one of 5 stays 5.
    const int raised = e.problem.mode_word > 3 ? e.problem.mode_word : 3;
    switch (kind) {
    case kBDestroy:
        rq.to_move = 2;
        rq.extra_flags = 1;
        rq.yosekou = raised;
        break;
    case kBNeedsMove:
        rq.to_move = 1;
        rq.extra_flags = 0;
        rq.yosekou = raised;
        break;
    default:
        rq.to_move = 1;
        rq.extra_flags = e.problem.root_goal_side != 0 ? 1 : 0;
        break;
    }
    // The extra points only complete the shape around the question, so for these two kinds the
    // empty ones are barred as first moves.
    if (kind == kBNeedsMove || kind == kBAfterEye)
        for (int x : points(mask(chosen & empty))) add_request_mask(e, g.region_points[x]);
    pose_question(e);
    c.stage_state = 1;
    return 1;
}

}  // namespace tsucr
