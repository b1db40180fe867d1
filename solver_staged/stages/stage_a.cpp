// Stage a: records (tlachk), combinations and questions (tlaexe), target choice (tlgsel).
#include "solver_staged/stages/stage_a.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/question.h"

namespace tsucr {

namespace {

// Flag of a node settled from a stage's memory.
constexpr std::int32_t kSettledFromMemo = 1 << 14;

// Column and row of region point i on the board.
int col_of(const environment& e, int i) { return e.geo.region_points[i] % e.bsize; }
int row_of(const environment& e, int i) { return e.geo.region_points[i] / e.bsize; }

}  // namespace

// Scores each defender string that meets f once and returns its highest point inside f, or -1 when
// no string qualifies. The scan runs from high to low index, and the strict comparison below lets
// the string found first win a tie.
int tlgsel(const environment& e, mask f, mask open) {
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    if (!e.stack.gamt_cur) return -1;
    const position_view<mask> pos = node_view(e);
    const bool class3 = (f & g.class3_pts) != 0;
    const int life = e.line.cur_ply.life_point;
    int best = -1, best_score = -1;
    mask seen = 0;
    for (mask rest = f & e.stack.gamt_cur->stones[1]; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        if (has(seen, x)) continue;
        const b_gamt* t = pos.rec(x);
        if (!t) continue;
        seen |= t->string;
        // A candidate must touch an open point that lies inside the question area. Strings lying
        // wholly on edge points are passed over next, and so are strings on class-1 or class-2
        // points once f reaches class-3 points.
        if (!(t->adjacent & v.open_area & f)) continue;
        if (within(t->string, g.edge_pts)) continue;
        if (class3 && (t->string & (g.class1_pts | g.class2_pts))) continue;
        // Stones plus neighbours in open, with a large bonus for the string holding the life
        // point. Three stones with two such neighbours score 3 + 2 - 1 = 4, or 3 + 2 + 63 = 68
        // with the life point. The lowest possible score is 0, which still beats the starting -1.
        const int score = cnt(t->string) + cnt(mask(t->adjacent & open)) + (has(t->string, life) ? 63 : -1);
        if (score > best_score && (t->adjacent & f)) {
            best_score = score;
            best = x;
        }
    }
    return best;
}

// Keeps the list sorted by rising class, then by rising weight, with equal records in order of
// arrival. The position of a record becomes its bit in tlaexe's combination number, so this order
// also decides which combinations are tried first.
void insert_stage_a(environment& e, const stage_a_rec& r) {
    stage_a_rec* L = e.stages.stage_a_list;
    int& n = e.stage.stage_a_count;
    int k = 0;
    while (k < n && (L[k].cls < r.cls || (L[k].cls == r.cls && L[k].weight <= r.weight))) ++k;
    if (k >= kStageAMax) return;  // sorts after the last kept record: dropped
    // When the list is full, the shift starts at the last slot and overwrites the record there, so
    // the highest-sorting one gives way to the new one.
    const int last = n < kStageAMax ? n : kStageAMax - 1;
    for (int x = last; x > k; --x) L[x] = L[x - 1];
    L[k] = r;
    if (n < kStageAMax) ++n;
}

bool too_deep(const environment& e, int o) {
    const int d = e.line.depth;
    // o is the count of region points left outside the question and outside enc_reach. With ten or
    // more of them the question is small enough to be asked at any depth.
    if (o > 9 || d <= 0 || d >= limits::ply_rows) return false;
    if (e.line.cand_cursor[d - 1] >= 2) return false;
    // Depths 1 and 2 never count as too deep. Depths 3 to 8 need more than one candidate taken two
    // plies up, and from depth 9 on that cursor no longer matters.
    if (!(d > 2 && (d > 8 || e.line.cand_cursor[d - 2] > 1))) return false;
    const ply_record& parent = e.line.plies[d - 1];
    // Unless the parent's first reply is the pass, the question is refused here. With a pass
    // reply, it is refused only if the last move has an orthogonal neighbour outside the parent's
    // question area.
    if (parent.first_reply != kPass) return true;
    const int m = e.line.move_seq[d - 1];
    const int i = m >= 0 && m < kPointTable ? e.geo.region_index[m] : kOutside;
    if (i < 0 || i >= limits::region_max) return false;
    return (e.geo.adj_mask[i] & ~parent.question_mask) != 0;
}

void tlachk(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;

    // 1. Start.
    c.stage_state = 4;
    s.stage_a_count = 0;
    s.stage_cursor = 0;
    s.answer_flags = 0;
    // Leaving here keeps state 4 and an empty list, so defender_chain goes straight on to stage c.
    if (!(e.problem.pa.rule_bits & TSU_RULE_A) || !e.stack.gamt_cur || !e.node.cur_strings) return;
    const position_view<mask> pos = node_view(e);
    const mask A = e.stack.gamt_cur->stones[0], Dall = e.stack.gamt_cur->stones[1];
    const mask empty = e.stack.gamt_cur->empty;

    // 2. Defender stones, less the second-line strings hemmed in by class-3 liberties.
    mask D = Dall;
    for (int x : points(mask(Dall & g.class2_pts & v.lib2)))
        if (within(pos.libs(x), g.class3_pts)) D &= ~pos.str(x);

    // 3. Points the defender holds already, and first-line points under its second-line stones.
    mask X = v.shared_libs[1] | v.eye_moves;
    const mask eyes_att = e.node.cand_eval[kCurrent].eyes_att;
    const mask line1 = empty & g.edge_pts & ~X & ~eyes_att;
    // First pass: an empty first-line point with a defender stone directly above it on the second
    // line, and none beside it on the edge, counts as held.
    for (mask rest = line1; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        const mask nb = g.adj_mask[x];
        if (!(nb & D & g.edge_pts) && (nb & D & g.line2_pts)) X |= bit(x);
    }
    // Second pass, for points with a defender second-line stone only diagonally near. It needs the
    // finished first pass, and X also grows while it runs from high to low index: a point just
    // added keeps its lower edge neighbour from being added too.
    for (mask rest = line1; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        if (has(X, x) || has(v.cnn_cand[0], x)) continue;
        if (g.adj_mask[x] & g.edge_pts & (X | D)) continue;
        if (g.ring2_mask[x] & D & g.line2_pts) X |= bit(x);
    }

    // 4. Seeds beside a defender stone that has other open neighbours.
    mask S = 0;
    for (int x : points(mask(empty & v.open_area & ~g.edge_pts & ~X & ~v.shared_libs[1]))) {
        const mask nb = g.adj_mask[x];
        if (!(nb & D) || !(nb & v.open_area) || (nb & X)) continue;
        const int q = low(mask(nb & D));
        // The string of q must have another open neighbour besides x.
        if (!(pos.adj(q) & v.open_area & ~bit(x))) continue;
        if ((nb & D) != bit(q)) continue;
        // The diagonal stone must lie on the far side from q. With x at (0,0) and q at (0,1),
        // stones at (1,1) and (-1,1) touch q and do not count, while (1,-1) and (-1,-1) do.
        if (g.ring2_mask[x] & D & ~g.adj_mask[q]) S |= bit(x);
    }

    // 5. The area inherited from stage p above widens the wall.
    mask wall = v.enc_wall;
    mask L = 0;
    if (c.p_area_in & ~v.enc_wall) {
        for (int r : points(mask(v.reps & A & v.enc_wall))) L |= pos.libs(r);
        // An attacker string inside the inherited area joins when it shares a liberty with the
        // wall's strings or touches the wall diagonally. The first join adds the whole of
        // p_area_in to the wall, so the next round finds no string left and the loop ends.
        for (bool joined = true; joined;) {
            joined = false;
            for (int r : points(mask(v.reps & A & c.p_area_in & ~wall))) {
                const b_gamt* t = pos.rec(r);
                if (!t || !within(t->string, c.p_area_in)) continue;
                if ((t->libs & L) || (t->ring2 & wall)) {
                    L |= t->libs;
                    wall |= c.p_area_in;
                    joined = true;
                }
            }
        }
    }

    // 6. Attacker first-line strings of few liberties next to the defender.
    for (int r : points(mask(v.reps & A))) {
        const b_gamt* t = pos.rec(r);
        // Strings sharing stones with L are passed over, which is why step 5 has to fill L first.
        if (!t || cnt(t->libs) >= 3 || (t->string & g.class2_pts) || (t->string & L)) continue;
        if (!within(t->string, g.edge_pts) || !(t->adjacent & D)) continue;
        S |= t->string;
        // Strings with fewer than two liberties simply stay in S. With exactly two, a liberty
        // outside cnn_cand[0] takes the string out of the wall; otherwise the string leaves S
        // again.
        if (cnt(t->libs) == 2) {
            if (t->libs & ~v.cnn_cand[0]) wall &= ~t->string;
            else S &= ~t->string;
        }
    }

    // 7. The held points, and the parts of the life zone enclosed by them.
    S |= X;
    for (mask Z = c.life_zone & g.region_mask & ~(D | wall | S); Z;) {
        const flood_t F = getpab(e.geo, Z, lowbit(Z));
        Z &= ~F.set;
        // A part of the zone counts as enclosed when every region neighbour is a defender stone or
        // already in S. Touching the wall is enough to disqualify it.
        if (within(F.adj & g.region_mask, S | D)) S |= F.set;
    }

    // 8. One record per connected part of S.
    S &= g.region_mask;
    while (S) {
        const flood_t F = getpab(e.geo, S, lowbit(S));
        const mask P = F.set;
        S &= ~P;
        mask outer = 0;
        // Outer points are empty points of the part that still border region points belonging to
        // neither the part nor the defender. They are left out of the weight and of the record's
        // area: six points with two outer ones weigh 4.
        for (int x : points(mask(P & empty)))
            if (g.adj_mask[x] & g.region_mask & ~(P | S | D)) outer |= bit(x);
        stage_a_rec r{};
        r.weight = cnt(P) - cnt(outer);
        if (r.weight == 0 || (r.weight <= 2 && within(P, A & ~v.atari))) continue;
        mask N = P & ~outer;
        r.frame = adj_of(g, N) & g.region_mask;
        r.diagonal = ring_of(g, N) & g.region_mask & ~r.frame;
        // near is fixed before N grows, so whether a string is swallowed below does not depend on
        // the order of the scan.
        const mask near = N | r.frame | r.diagonal;
        mask marks = 0;
        for (int x : points(mask(r.frame | r.diagonal))) {
            if (has(Dall, x)) {
                const b_gamt* t = pos.rec(x);
                if (!t) continue;
                // A defender string reaching beyond near is recorded as a surrounding string. One
                // that fits inside is absorbed into the area and adds its stones to the weight
                // once, since the test against N stops a second count. A weight of 3 plus a
                // two-stone string gives 5.
                if (t->string & ~near) {
                    r.strings |= t->string;
                    r.liberties |= t->adjacent;
                } else if (!(t->string & N)) {
                    N |= t->string;
                    r.weight += cnt(t->string);
                }
            }
            const bool framed = has(r.frame, x);
            if (framed || (has(g.edge_pts, x) && has(v.cnn_cand[1], x))) {
                r.liberties |= g.adj_mask[x];
                if (has(g.edge_pts, x)) marks |= g.adj_mask[x];
            }
        }
        // The set of points is taken once, before liberties grows in the loop, so this goes one
        // string further and does not follow the chain any deeper.
        for (int x : points(mask(r.liberties & Dall)))
            if (const b_gamt* t = pos.rec(x)) {
                r.strings |= t->string;
                r.liberties |= t->adjacent;
            }
        for (int x : points(mask(marks & empty & g.edge_pts))) r.liberties |= g.adj_mask[x] & g.edge_pts;
        r.area = N;
        // The class says how much a record is worth asking about, and tlaexe demands a class sum
        // of at least 2. A class-2 record can therefore be asked alone, a class-1 record needs a
        // partner, and class 0 contributes nothing.
        if (!(N & v.open_area) || (r.weight < 2 && within(N, g.edge_pts) && (r.diagonal & A & ~N))) r.cls = 0;
        else if (r.weight < 4 || within(N & v.open_area, v.small_areas)) r.cls = 1;
        else r.cls = 2;
        insert_stage_a(e, r);
        // Areas of records that insert_stage_a dropped are included too. tlaexe lets the question
        // area enter enc_wall only at these points.
        s.stage_areas |= N;
    }

    // 9. Ask when a record exists.
    s.stage_pending = 0;
    if (s.stage_a_count > 0) c.stage_state = 3;
}

// Tries one combination of records per call. A return of 0 makes run_exe call again for the next
// combination; 1 stops it, either with a question posed, with the node settled from memory, or
// with the stage finished. stage_cursor carries the position from call to call and across
// questions.
int tlaexe(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const int kind = gg_kind(e);

    // 1. The previous question was answered with no move.
    if (s.stage_pending) {
        // tsumer clears stage_pending after a failure, a move or a pass, so it is still set here
        // only when the answer was no move. That result is stored, and the next call goes on with
        // the following combination.
        RegGG(e.memo, e.report, e.line, -1, kind, 0);
        s.stage_pending = 0;
        return 0;
    }
    // 2. The next combination.
    c.stage_state = 4;
    const int count = s.stage_a_count < kStageAMax ? s.stage_a_count : kStageAMax;
    // The cursor is a bit set over the records. With three records it runs from 1 to 7, and m = 5
    // combines records 0 and 2.
    const int m = s.stage_cursor + 1;
    s.stage_cursor = m;
    if (m >= (1 << count) || !e.stack.gamt_cur) {
        // All combinations are used up. Any status other than TSU_QUESTION makes run_exe report no
        // question, and defender_chain moves on to stage c.
        e.report.rs.status = TSU_ANSWERED;
        return 1;
    }
    const stage_a_rec* R = e.stages.stage_a_list;
    const position_view<mask> pos = node_view(e);
    const mask Ast = e.stack.gamt_cur->stones[0], Dst = e.stack.gamt_cur->stones[1];
    const mask empty = e.stack.gamt_cur->empty;

    // 3. Combine the chosen records.
    mask A = 0, F = 0, G = 0, T = 0, W = 0;
    int H = -1, classes = 0;
    for (int k = 0; k < count; ++k) {
        if (!(m & (1 << k))) continue;
        A |= R[k].area;
        F |= R[k].frame;
        G |= R[k].diagonal;
        T |= R[k].strings;
        W |= R[k].liberties;
        classes += R[k].cls;
        if (H < 0 || R[k].weight > R[H].weight) H = k;
    }
    int H2 = -1;
    // H2 is the heaviest other chosen record whose diagonal ring stays clear of H's area. It
    // serves only the size estimate in step 9.
    for (int k = 0; k < count; ++k)
        if ((m & (1 << k)) && k != H && !(R[k].diagonal & R[H].area) && (H2 < 0 || R[k].weight > R[H2].weight)) H2 = k;
    // A record left out must not be bound up with the chosen ones, through a corner point among
    // their liberties or a frame shared with their strings. Such a combination is dropped; one
    // that includes the record has its own number.
    for (int k = 0; k < count; ++k) {
        if (m & (1 << k)) continue;
        if (R[k].area & g.corner_pts & W) return 0;
        if (R[k].frame & T) {
            const bool atari_free = !(R[k].frame & empty) && !(R[k].frame & v.atari);
            if (within(R[k].frame, T) || (R[k].area & v.outside_eyes) ||
                (R[k].weight <= 3 && ((R[k].area | R[k].frame) & v.eye_moves)) ||
                (R[k].weight == 1 && atari_free && (R[k].diagonal & (T | A))))
                return 0;
        }
    }
    if ((A & ~c.life_zone) || classes < 2) return 0;

    // 4. The question area.
    const mask B = T | F | A;
    const mask G1 = G & ~B & ~Ast;
    const mask W1 = W & empty & ~B & ~G1;
    // Points inside enc_wall are admitted only where a record's area covers them.
    mask f = (B | G1 | W1) & g.region_mask & (s.stage_areas | ~v.enc_wall);
    if (f & g.class3_pts & ~v.enc_gaps) f &= ~g.class3_pts;
    // Once class-3 points have been cut away, an attacker string on class-2 points that borders
    // them would lack those neighbours in the question, so it is taken out whole.
    for (int x : points(mask(f & Ast & g.class2_pts)))
        if (const b_gamt* t = pos.rec(x))
            if (t->adjacent & g.class3_pts & ~f) f &= ~t->string;

    // 5. The target.
    const int target = tlgsel(e, f, f & ~A & ~T);
    if (target < 0) return 0;

    // 6. Attacker strings shut in by the area keep one liberty outside it.
    for (int r : points(mask(v.reps & Ast & ~f & ~v.marked))) {
        const b_gamt* t = pos.rec(r);
        // f shrinks as liberties are taken out, so each string is tested against the current area
        // and may no longer be shut in when its turn comes.
        if (!t || (t->string & (f | g.edge_pts)) || !within(t->adjacent & g.region_mask, f)) continue;
        int keep = -1;
        for (int l : points(mask(t->libs & W1))) {
            const mask nb = g.adj_mask[l];
            // The liberty left out must lead on to a point outside both the string and the area,
            // and must not touch a chosen defender string in atari. If no liberty qualifies, the
            // combination is dropped.
            if ((nb & ~t->string & ~f) && !(nb & T & v.atari)) {
                keep = l;
                break;
            }
        }
        if (keep < 0) return 0;
        f &= ~bit(keep);
    }

    // 7. One connected area holding the target.
    if (getpab(e.geo, f, bit(target)).set != f) return 0;

    // 8. Memory.
    const int known = SrchGG(e.memo, e.report, e.stack, f, kind);
    if (known >= 0 && known <= kPass) {
        if (!settle_node(e, known)) return 0;  // an excluded move settles nothing here
        c.flags |= kSettledFromMemo;
        return 1;
    }
    // A remembered no-move result skips the question and goes on to the next combination. Other
    // values fall through to asking.
    if (known == -1) return 0;

    // 9. Limits and the depth test.
    const int o = cnt(mask(g.region_mask & ~f & ~v.enc_reach));
    const candval_t& here = e.node.cand_eval[kCurrent];
    // x counts empty points of the chosen areas that are eyes of neither side; h starts from it
    // and adds weights for the strings involved, as a rough measure of how hard the question is.
    const int x = cnt(mask(A & empty & ~here.eyes_att & ~here.eyes_def));
    int h = x;
    for (int r : points(mask(v.reps & Ast))) {
        const b_gamt* t = pos.rec(r);
        if (!t || !(t->string & f)) continue;
        // Two stones with three liberties add 2 + 2 * 3 = 8.
        if (within(t->string, v.touch_nolib[1] & v.open_area & ~v.lib2)) h += cnt(t->string) + 2 * cnt(t->libs);
    }
    for (int r : points(mask(v.reps & Dst)))
        if (pos.str(r) & f) ++h;
    if (H2 >= 0 && !(R[H2].area & v.outside_eyes)) h += cnt(mask(R[H2].area & empty));
    // Returning 1 gives up stage a at this node, not just this combination. With o = 4, x = 5 and
    // h = 13 the excess h - o = 9 is over 8 and it stops; with o = 12 and x = 5 it goes on
    // whatever h is.
    if (o < 4 || ((x > 6 || o < 9) && ((o == 4 && h - o > 8) || h > 28 || (h > 12 && o < 10)))) return 1;
    if (too_deep(e, o)) return 1;

    // 10. The shift away from the edge.
    int dc = 0, dr = 0;
    const int n = e.bsize;
    if (f & g.edge_pts) {
        mask E = 0, E1 = 0;
        // Splits what the question leaves out of the region into connected pieces. A piece with
        // neither a marked contact nor an edge point rules the combination out.
        for (mask rest = g.region_mask & ~f; rest;) {
            const flood_t P = getpab(e.geo, rest, lowbit(rest));
            rest &= ~P.set;
            const bool marked = (P.adj & v.marked) || (P.set & g.marked_adj);
            const bool edge = (P.set & g.edge_pts) != 0;
            if (!marked && !edge) return 0;
            if (edge) {
                E |= P.set;
                if (!(P.set & g.corner_pts)) E1 |= P.set;
            }
        }
        // C collects edge contacts: 4 and 8 for corner-free left-out pieces on a side column or
        // row, 1 and 2 for the chosen areas on a side column or row. Contact of both kinds on the
        // same axis, as in C = 5 or C = 10, drops the combination.
        int C = 0;
        auto on_col = [&](int i) { return col_of(e, i) == 0 || col_of(e, i) == n - 1; };
        auto on_row = [&](int i) { return row_of(e, i) == 0 || row_of(e, i) == n - 1; };
        for (int i : points(mask(E1 & g.edge_pts))) C |= (on_col(i) ? 4 : 0) | (on_row(i) ? 8 : 0);
        for (int i : points(mask(A & g.edge_pts & ~Dst))) C |= (on_col(i) ? 1 : 0) | (on_row(i) ? 2 : 0);
        if ((C & 5) == 5 || (C & 10) == 10) return 0;
        // The shift leads away from the edge where points were left out: such a point in column 0
        // gives dc = 1, one in the last column dc = -1.
        for (int i : points(E)) {
            if (col_of(e, i) == 0) dc = 1;
            else if (col_of(e, i) == n - 1) dc = -1;
            if (row_of(e, i) == 0) dr = 1;
            else if (row_of(e, i) == n - 1) dr = -1;
        }
        // Unless left-out pieces touch both axes, one axis at most is shifted. C = 4 keeps the
        // column shift and C = 8 the row shift, while C = 2 or C = 1 cancels the shift on the axis
        // where the chosen area itself meets the edge.
        if ((C & 12) != 12) {
            if (C & 6) dr = 0;
            else if (C & 9) dc = 0;
            else dr = 0;
        }
        if (dc || dr) {
            for (int i : points(f)) {
                const int q = shift_to_question(e, g.region_points[i], dc, dr);
                if (q < 0) return 0;
                const int qc = q % n, qr = q / n;
                // A point arriving on the opposite edge would lose a neighbour it has on the real
                // board. With n = 19 and dc = 1, a point in column 17 would land in column 18, so
                // the combination is dropped.
                if ((dc > 0 && qc == n - 1) || (dc < 0 && qc == 0) || (dr > 0 && qr == n - 1) || (dr < 0 && qr == 0))
                    return 0;
                // An attacker first-line stone would leave the edge.
                if (has(Ast, i) && has(g.edge_pts, i) &&
                    ((dc > 0 && col_of(e, i) == 0) || (dc < 0 && col_of(e, i) == n - 1) ||
                     (dr > 0 && row_of(e, i) == 0) || (dr < 0 && row_of(e, i) == n - 1)))
                    return 0;
            }
        }
    }

    // 11. Pose the question.
    clear_question_board(e);
    code_question_points(e, f, dc, dr);
    // W1 holds empty points only, so this code replaces kQEmpty and never a stone. It must come
    // before the framing, which reads codes 0 to 3 and fills just the points still outside.
    for (int i : points(mask(f & g.kind3_pts & W1 & ~A))) {
        const int q = shift_to_question(e, g.region_points[i], dc, dr);
        if (q >= 0) e.question.question_board[q] = kQKind3;
    }
    frame_question_board(e);
    begin_request(e, 1);
    ::tsume_rq& rq = e.question.rq;
    // These are set after begin_request, which zeroes them. convert_answer undoes exactly this
    // shift when the answer arrives.
    rq.col_shift = dc;
    rq.row_shift = dr;
    rq.to_move = 1;
    rq.extra_flags = e.problem.root_goal_side != 0 && c.pass_count == 0 ? 1 : 0;
    // Moves barred at the node are barred in the question too, at their shifted places, so that
    // the answer can be played here.
    for (int i : points(mask(f & empty & c.excluded))) {
        const int q = shift_to_question(e, g.region_points[i], dc, dr);
        if (q >= 0) add_request_mask(e, q);
    }
    if (has(c.excluded, kPass)) add_request_mask(e, n * n);
    rq.target_point = shift_to_question(e, g.region_points[target], dc, dr);
    const b_gamt* t = pos.rec(target);
    // This mask contains at least the target, so it is nonzero and doubles as the sign that an
    // answer is awaited.
    s.stage_pending = t ? mask(t->string | t->adjacent) : bit(target);
    pose_question(e);
    // Back to the asking state, so that tsumer hands the answer to stage a and defender_chain
    // re-enters here afterwards.
    c.stage_state = 3;
    return 1;
}

}  // namespace tsucr
