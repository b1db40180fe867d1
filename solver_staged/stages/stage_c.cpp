// Stage c: records over the subsets of attacker strings (tlcchk) and their questions (tlcexe).
#include "solver_staged/stages/stage_c.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_a.h"

namespace tsucr {

namespace {

// Finds open parts of the position that remain closed in when some attacker strings are given up,
// and asks one question about each. tlcchk walks the subsets, floods the points behind the reduced
// wall and lets question_area shape each part; records go to e.stages.stage_c_list and their count
// to e.stage. tlcexe takes the record at stage_cursor, consults memory, judges by size whether
// asking is worthwhile, and draws the board. stage_pending links its calls: zero means a fresh
// record, nonzero that its question came back without a move. tlcchk must run first, as it sets
// the count.
constexpr std::int32_t kSettledFromMemo = 1 << 14;
// Bit of answer_flags; while it is set, tlcexe moves past the record without storing a no-move
// answer.
constexpr std::int32_t kFailedAnswer = 4;

// Whether every orthogonal and diagonal neighbour of x lies in s.
bool boxed(const geometry_t& g, int x, mask s) { return within(g.adj_mask[x] | g.ring2_mask[x], s); }

// The question area of the open part P behind wall J (H the enclosure area);
// false when the part is dropped. Fills area, outer and gaps.
bool question_area(const environment& e, mask P, mask Padj, mask J, mask& H, stage_c_rec& r) {
    const geometry_t& g = e.geo;
    const vald_t& v = e.node.vald;
    const position_view<mask> pos = node_view(e);
    const mask A = e.stack.gamt_cur->stones[0], D = e.stack.gamt_cur->stones[1];
    const mask empty = e.stack.gamt_cur->empty;

    // 1. Points of P near the attacker's shared liberties; the defender's liberties; small attacker strings.
    mask Nq = 0, Lq = 0;
    for (int x : points(mask(P & empty)))
        if (g.adj_mask[x] & v.shared_libs[0] & ~v.cnn[0]) Nq |= bit(x);
    for (int x : points(mask(P & D))) Lq |= pos.libs(x);
    // H is the caller's copy and grows here, so a small string met later can qualify by touching
    // one added earlier. The grown H also goes to the target choice after this function returns.
    for (int x : points(mask(P & A))) {
        const b_gamt* t = pos.rec(x);
        if (t && cnt(t->string) <= 2 && (t->string & H)) H |= t->string | t->adjacent;
    }
    // 2. Some point of P is neither enclosure nor a defender stone.
    if (!(P & ~H & ~D)) return false;
    // 3. The empty neighbours of P: excluded, accepted, or left.
    mask excluded = 0, accepted = 0;
    // Points are taken from the highest down, and an exclusion affects the points after it. Step 4
    // takes the excluded points out once more, because an earlier point may already have accepted
    // one of them.
    for (mask rest = Padj & empty & g.region_mask; rest;) {
        const int x = high(rest);
        rest &= ~bit(x);
        const mask nb = g.adj_mask[x];
        // Left out is a shared liberty that has no diagonal partner of its kind outside P, touches
        // no given-up attacker stone and no defender stone of P.
        if (has(v.shared_libs[0], x) && !(g.ring2_mask[x] & ~P & v.shared_libs[0]) && !(nb & A & ~J) && !(nb & P & D)) {
            excluded |= bit(x);
            continue;
        }
        // Contact with an attacker stone of P or a defender liberty also pulls in the empty
        // neighbours; the weaker reasons below accept the point alone.
        if (nb & ((P & A) | Lq)) accepted |= bit(x) | (nb & empty & ~excluded);
        else if ((nb & P & D) || has(g.edge_pts, x) || (nb & Nq)) accepted |= bit(x);
    }
    // 4. The area.
    mask Q = (P | accepted) & ~excluded;
    // The list of points is fixed before the loop while Q grows, so later points count earlier
    // additions. A point with 0 or 2 diagonal contacts joins Q; one with exactly 1 stays outside.
    for (int x : points(mask(Padj & empty & g.region_mask & ~Q & ~excluded)))
        if (cnt(mask(g.ring2_mask[x] & Q)) != 1) Q |= bit(x);
    // 5. The outside: reached from the marked stones, and at most one more part.
    const mask out = g.region_mask & ~Q;
    const mask seed = g.marked_adj & out;
    const flood_t F1 = seed ? getpab(e.geo, out, seed) : flood_t{};
    // The outside reached from the marked stones may not touch an attacker stone that lies inside
    // the area.
    if (F1.adj & Q & A) return false;
    const mask rest = out & ~F1.set;
    mask outer = 0;
    if (rest) outer = getpab(e.geo, rest, lowbit(rest)).set;
    if (outer && ((outer & v.enc_area) || within(outer, A))) return false;
    if (rest & ~outer) return false;
    // 6. Two points of the outer set the question leaves empty.
    mask gaps = 0;
    // Looks for two points that are not neighbours and whose surroundings lie wholly in the outer
    // set, the first of them on the edge. tlcexe draws these two empty and the rest of the set as
    // attacker stones. The break leaves just the inner loop, so the outer one tests gaps as well.
    for (mask xs = outer & g.edge_pts; xs && !gaps;) {
        const int x = high(xs);
        xs &= ~bit(x);
        if (!boxed(g, x, outer)) continue;
        for (mask ws = outer & ~bit(x) & ~g.adj_mask[x]; ws;) {
            const int w = high(ws);
            ws &= ~bit(w);
            if (boxed(g, w, outer)) {
                gaps = bit(x) | bit(w);
                break;
            }
        }
    }
    // The record is written after the last rejection, so a false return leaves r as it came in.
    r.area = Q;
    r.outer = outer;
    r.gaps = gaps;
    return true;
}

}  // namespace

void tlcchk(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;

    // 1. Start.
    c.stage_state = 6;
    // Cleared before the first early return, so a node that does not qualify ends with stage_state
    // 6 and zero records.
    s.stage_c_count = 0;
    s.answer_flags = 0;
    if (!(e.problem.pa.rule_bits & TSU_RULE_C) || !e.stack.gamt_cur || !e.node.cur_strings) return;
    const position_view<mask> pos = node_view(e);
    const mask A = e.stack.gamt_cur->stones[0], D = e.stack.gamt_cur->stones[1];
    const mask empty = e.stack.gamt_cur->empty;
    const int d = e.line.depth;

    // 2. The defender's previous stone still stands.
    if (d >= 2 && d <= limits::ply_rows) {
        // At depth d this is the move two plies back, so d = 2 reads entry 0. A value outside the
        // point table becomes -1 and ends the stage, as does a stone that is gone.
        const int p = e.line.move_seq[d - 2];
        const int i = p >= 0 && p < kPointTable ? g.region_index[p] : -1;
        if (i < 0 || i >= limits::region_max || !has(D, i)) return;
    }

    // 3. The marked group grown by diagonal contact.
    mask grown = v.marked;
    // Repeated until a pass adds nothing, because a string skipped earlier may touch one that
    // joined later in the same pass.
    for (bool joined = true; joined;) {
        joined = false;
        for (mask rest = v.reps & A; rest;) {
            const int r = high(rest);
            rest &= ~bit(r);
            const b_gamt* t = pos.rec(r);
            if (!t || !within(t->string, c.p_area_in | v.enc_wall) ||
                (t->string & (v.atari | v.ladder_strings | grown)))
                continue;
            // A string lying wholly on the edge does not join, even with diagonal contact.
            if ((t->string & ~g.edge_pts) && (t->ring2 & grown)) {
                grown |= t->string;
                joined = true;
            }
        }
    }

    // 4. The strings that may be given up.
    mask S[kStageCStrings];
    // The position in S is the string's bit in the subset number. Strings off the enclosure wall
    // come first, then unmarked wall strings, then marked ones, so the marked strings added last
    // hold the highest bits.
    int ns = 0;
    auto add = [&](mask str) {
        if (ns < kStageCStrings) S[ns++] = str;
    };
    const mask open_edge = g.edge_pts & v.open_area;
    for (mask rest = v.reps & A & ~v.enc_wall; rest;) {
        const int r = high(rest);
        rest &= ~bit(r);
        const b_gamt* t = pos.rec(r);
        if (!t || (t->string & v.enc_wall)) continue;
        const bool reaches =
            (t->string & ~open_edge) || (t->libs & ((v.cnn_cand[0] & ~g.edge_pts) | v.enc_area)) || !(t->ring2 & A);
        // A string with a single liberty is listed just when that liberty is in kos_att.
        if (reaches && (cnt(t->libs) > 1 || (t->libs & v.kos_att))) add(t->string);
    }
    for (mask rest = v.reps & A & v.enc_wall & ~v.marked; rest;) {
        const int r = high(rest);
        rest &= ~bit(r);
        add(pos.str(r));
    }
    for (mask rest = v.reps & A & v.marked; rest;) {
        const int r = high(rest);
        rest &= ~bit(r);
        add(pos.str(r));
    }
    mask listed = 0;
    for (int k = 0; k < ns; ++k) listed |= S[k];
    // Attacker stones that were not listed stay in the wall for every subset.
    const mask fixed_wall = A & ~listed;
    const b_gamt* life = pos.rec(c.life_point);
    const mask Lstr = life ? life->string : mask{0};

    // 5. Every subset of the list.
    for (int m = 0; m < (1 << ns) && s.stage_c_count < kStageCRecords; ++m) {
        mask J = fixed_wall, B = 0;
        // A set bit gives the string up, a clear bit keeps it in the wall. With ns = 3 and m = 5,
        // S[0] and S[2] go to B and S[1] to J; m = 0 gives up nothing.
        for (int k = 0; k < ns; ++k) (m & (1 << k) ? B : J) |= S[k];
        mask I = (g.marked_adj & g.region_mask) | adj_of(g, J);
        mask H = v.enc_area | J | adj_of(g, J) | (ring_of(g, J) & g.edge_pts);
        // The grown marked group, as far as it lies in the region, may not be given up, nor may
        // wall stones that lie in b_open.
        if ((grown & g.region_mask & ~J) || (c.b_open & v.enc_wall & ~J)) continue;
        bool cut = false;
        // Skips the subset when an off-edge cnn[0] point beside the wall touches a given-up
        // attacker stone that is not in atari.
        for (int x : points(mask(v.cnn[0] & ~g.edge_pts & I)))
            if (g.adj_mask[x] & A & ~J & ~v.atari) cut = true;
        if (cut) continue;
        mask T = 0;
        // Collects single defender stones near the edge that count with the wall side. Each
        // neighbouring stone must have at least 3 liberties, and none may be a given-up attacker
        // stone.
        for (int x : points(mask(D & (g.edge_pts | g.line2_pts) & v.touch_nolib[0] & I))) {
            if (cnt(pos.str(x)) != 1) continue;
            const mask nb = g.adj_mask[x];
            if (nb & A & ~J) continue;
            bool weak = false;
            for (int y : points(mask(nb & ~empty)))
                if (pos.nlib(y) <= 2) weak = true;
            if (!weak) T |= bit(x);
        }
        I = ((I & empty) | T) & ~v.shared_libs[1];
        for (int p : points(mask(I & ~g.edge_pts))) {
            for (int k = 0; k < 4; ++k) {
                const int a = g.rnbr[p][k], o = g.rnbr[p][(k + 2) & 3];
                // Hands p back to the open part when a wall stone stands on one side and the
                // neighbour two directions on is an off-edge region point that the wall neither
                // holds nor covers diagonally from p.
                if (a >= limits::region_max || !has(J, a) || o >= limits::region_max || has(g.edge_pts, o)) continue;
                if (has(J, o) || (g.adj_mask[o] & J & g.ring2_mask[p])) continue;
                I &= ~bit(p);
                break;
            }
        }
        if (!(adj_of(g, Lstr) & g.region_mask & ~J & ~I)) continue;
        // grown starts from v.marked and was tested above, so this can fire just for marked points
        // outside the region mask. The break ends the subset loop, while continue drops this
        // subset alone.
        if (v.marked & ~J) {
            if (within(J, v.marked)) break;
            continue;
        }
        for (mask rest = g.region_mask & ~J & ~I; rest && s.stage_c_count < kStageCRecords;) {
            const flood_t F = getpab(e.geo, rest, lowbit(rest));
            const mask P = F.set;
            rest &= ~P;
            // The given-up strings must all lie in this one part. Parts do not overlap, so a
            // subset that gives up something yields at most one record. The part also needs 8
            // points and 3 defender stones.
            if (cnt(P) < 8 || !within(B, P) || !(P & c.life_zone) || cnt(mask(P & D)) <= 2) continue;
            if (cnt(mask(g.region_mask & ~P)) <= 11 && (v.esc_strings2 & ~J)) continue;
            stage_c_rec r{};
            // question_area enlarges the enclosure set, so each part starts from a fresh copy.
            mask Hq = H;
            if (!question_area(e, P, F.adj, J, Hq, r)) continue;
            r.target = tlgsel(e, r.area, Hq);
            if (r.target < 0) continue;
            // A large part whose corner shape stands apart from the rest is no question.
            const mask nd = P & ~D;
            if (cnt(nd) > 18) {
                int Y = -1;
                for (int y : points(nd))
                    if (g.ring2_mask[y] & g.corner_pts & P) {
                        Y = y;
                        break;
                    }
                if (Y >= 0) {
                    const mask hood = g.adj_mask[Y] | g.ring2_mask[Y];
                    // The test applies when the 8 points around Y lie in P, hold no defender stone
                    // and include an empty corner point. Then one further off-edge point touching
                    // that block is enough to drop the record.
                    if (within(hood, P) && !(hood & D) && (hood & g.corner_pts & empty)) {
                        bool apart = false;
                        for (int z : points(mask(nd & ~g.edge_pts & ~hood & ~bit(Y))))
                            if (g.adj_mask[z] & (hood | bit(Y))) apart = true;
                        if (apart) continue;
                    }
                }
            }
            r.answer = -1;
            r.part = P;
            e.stages.stage_c_list[s.stage_c_count++] = r;
        }
    }
    // 6. Ask when records exist.
    if (s.stage_c_count > 0) {
        c.stage_state = 5;
        // Zero makes tlcexe begin with the memory lookup instead of the search for another target.
        s.stage_pending = 0;
    }
}

int tlcexe(environment& e) {
    stage_block_t& s = e.stage;
    ply_record& c = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const int kind = gg_kind(e);

    // 1. The records are exhausted.
    const int k = s.stage_cursor;
    if (k < 0 || k >= s.stage_c_count || k >= limits::W || !e.stack.gamt_cur) {
        e.report.rs.status = TSU_ANSWERED;
        return 1;
    }
    const stage_c_rec& r = e.stages.stage_c_list[k];
    const position_view<mask> pos = node_view(e);
    const mask A = e.stack.gamt_cur->stones[0], D = e.stack.gamt_cur->stones[1];
    int target = r.target;

    if (s.stage_pending) {
        // 2. Answered with no move: the same board with another defender target, if one qualifies.
        target = -1;
        for (mask rest = r.area & D; rest && target < 0;) {
            const int x = high(rest);
            rest &= ~bit(x);
            const b_gamt* t = pos.rec(x);
            // stage_pending holds the strings and neighbours of the targets already asked, so a
            // string that meets it is not tried again.
            if (!t || (t->string & s.stage_pending) || cnt(t->string) < 2) continue;
            rest &= ~t->string;
            if (cnt(t->libs) == 1 && !(t->adjacent & v.atari)) continue;
            if (!(t->adjacent & v.open_area)) continue;
            if (!(t->string & ~(g.class1_pts | g.edge_pts | g.class2_pts))) continue;
            if (t->adjacent & s.stage_pending & (v.atari | v.open_area)) continue;
            target = x;
        }
        if (target < 0) {
            // A failed question stores nothing; a no-move answer is remembered.
            if (!(s.answer_flags & kFailedAnswer)) RegGG(e.memo, e.report, e.line, -1, kind, 0);
            s.stage_cursor = k + 1;
            s.stage_pending = 0;
            return 0;
        }
    } else {
        // 3. Memory.
        const int known = SrchGG(e.memo, e.report, e.stack, r.area, kind);
        if (known >= 0 && known <= kPass) {
            // A remembered move that does not settle the node moves on to the next record without
            // posing a question.
            if (!settle_node(e, known)) {
                s.stage_cursor = k + 1;
                return 0;
            }
            c.flags |= kSettledFromMemo;
            return 1;
        }
        if (known == -1) {
            s.stage_cursor = k + 1;
            return 0;
        }
        // 4. Whether the record is worth a question.
        const int J = cnt(mask(g.region_mask & ~r.area & ~v.marked));
        const int U = cnt(mask(r.area & ~v.tgroup));
        bool F = true;
        for (int x : points(mask(v.reps & A & r.area & v.open_area & ~v.lib2 & ~g.edge_pts)))
            if (pos.libs(x) & v.marked_libs & ~v.ladder_strings2) F = false;
        const bool class1_out = (g.class1_pts & ~r.area) != 0;
        // From here to the end of this block, kPass means that the record is passed over; it hides
        // the kPass that bounds the remembered answer above.
        enum { kPose, kTest, kPass } how;
        // The order of the cases matters. J = 9 with F and class1_out set gives kTest even when U
        // is 31, but without F the same counts give kPass. J = 11 with no outer set is posed
        // whatever U is.
        if (r.outer) how = r.gaps ? kTest : kPass;
        else if (J > 10) how = kPose;
        else if (F && J > 8 && class1_out) how = kTest;
        else if (U >= 31) how = kPass;
        else if (J > 7) how = kTest;
        else if ((J == 5 || J == 6) && class1_out) how = kTest;
        else if (J == 7 && (!(r.area & g.corner_pts) || class1_out)) how = kTest;
        else if (J < 4) how = kPass;
        else {
            // Reached with J = 4, or with J from 5 to 7 when the cases above did not apply. Fewer
            // than 14 points besides defender stones and the marked string's liberties still allow
            // a question.
            const b_gamt* ps = e.node.cur_strings[kMarked];
            const mask plibs = ps ? ps->libs : mask{0};
            how = cnt(mask(r.area & ~plibs & ~D)) < 14 ? kTest : kPass;
        }
        // kTest leads to a question too, but below J = 10 the depth check can veto it.
        if (how == kTest && J < 10 && too_deep(e, J)) how = kPass;
        if (how == kPass) {
            s.stage_cursor = k + 1;
            return 0;
        }
    }

    // 5. Pose.
    clear_question_board(e);
    code_question_points(e, r.area, 0, 0);
    std::int32_t* b = e.question.question_board;
    for (int x : points(mask(r.outer & ~r.area))) b[g.region_points[x]] = has(r.gaps, x) ? kQEmpty : kQAttacker;
    const int nn = e.bsize * e.bsize;
    // Puts a frame around the coded points, diagonals included. The test leaves out the frame code
    // itself, so the frame stays one point thick.
    for (int p = 0; p < nn; ++p) {
        if (b[p] != kQOutside) continue;
        for (int q = 0; q < 4; ++q) {
            const int a = e.nbr[p][q], dd = e.dnbr[p][q];
            if ((a < nn && b[a] >= 0 && b[a] < kQFrame) || (dd < nn && b[dd] >= 0 && b[dd] < kQFrame)) {
                b[p] = kQFrame;
                break;
            }
        }
    }
    if (r.area & (g.class1_pts | g.class2_pts | g.class3_pts)) {
        const mask stones = A | D;
        for (int ch = 0; ch < e.problem.edge_chain_count && ch < limits::edge_chains; ++ch) {
            mask pts = 0;
            for (int q = 0; q < 6; ++q) {
                const int i = e.problem.edge_chains[ch][q];
                if (i >= 0 && i < limits::region_max) pts |= bit(i);
            }
            if (!within(pts, r.area) || (adj_of(g, pts) & stones & ~r.area)) continue;
            for (int i : points(pts)) {
                const int p = g.region_points[i];
                const int cls = ::GetPid(e, p);
                // The class goes into the bits above the low four: a code of 1 in class 2 becomes
                // 33, and the shift by 4 below reads the class back.
                if (cls >= 1 && cls <= 3) b[p] += cls << 4;
            }
        }
        // A frame point beside a marked point of its own class leaves the question.
        for (int p = 0; p < nn; ++p) {
            if (b[p] != kQFrame) continue;
            const int cls = ::GetPid(e, p);
            for (int q = 0; q < 4; ++q) {
                const int a = e.nbr[p][q];
                if (a < nn && b[a] >= 16 && b[a] != kQFrame && (b[a] >> 4) == cls) {
                    b[p] = kQOutside;
                    break;
                }
            }
        }
    }
    begin_request(e, 3);
    ::tsume_rq& rq = e.question.rq;
    rq.to_move = 1;
    rq.extra_flags = e.problem.root_goal_side != 0 && c.pass_count == 0 ? 1 : 0;
    rq.target_point = g.region_points[target];
    const b_gamt* t = pos.rec(target);
    const mask tset = t ? mask(t->string | t->adjacent) : bit(target);
    // Added to, not replaced, so each retry on this record rules out the earlier targets as well.
    // The nonzero value also tells the next call that a question was posed.
    s.stage_pending |= tset;
    pose_question(e);
    c.stage_state = 5;

    // 6. A question on the life string alone, with nothing else in the area, counts as answered no move.
    if (t && has(t->string, c.life_point) && within(r.area, t->string | c.b_pair_area)) {
        // Set after pose_question so that this status is the one that stands. stage_pending is
        // already filled, so the next call looks for another target or closes the record.
        e.report.rs.status = TSU_RUNNING;  // no question leaves the node
        return 0;
    }
    return 1;
}

}  // namespace tsucr
