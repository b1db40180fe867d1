// Defender evaluation, the phases of the simpler cases: two eyes already
// shown (phase 0), a single goal area (phase 1), and moves that make a second
// eye when goal marks exist (phase 2).
#include "solver_staged/eval/defender.h"
#include "solver_staged/eval/defender_view.h"

namespace tsucr {

using defview::slot;
using defview::slot_t;
using defview::view;

namespace {

inline int ind(bool x) { return x ? 1 : 0; }

// Priorities floor at 1: a listed point is never ranked below the untried.
inline int floor1(int v) { return v < 1 ? 1 : v; }

}  // namespace

// Rebuilds the ply's candidate mask from nothing, then rates each listed point into
// e.line.cand_priority at the current depth. The mask has to be complete before the loop, because
// most rules test in_cand. Each move's entry is compared with the kNone entry, which serves as the
// position before the move.
void gamval1p0(environment& e, const gamval1data_t& d) {
    const view v(e);
    const vald_t& V = v.V;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    // This is a reference into the ply state, so each change to cand is seen outside this function
    // and remains even when no point gets rated.
    mask& cand = v.ply.cand_mask;
    const slot_t s0 = slot(c63, 0), s1 = slot(c63, 1);
    const mask A0 = s0.area, B0 = s0.second, C0 = s0.third, A1 = s1.area, B1 = s1.second, C1 = s1.third;
    const int g0 = s0.size, g1 = s1.size;

    // 1. Candidates: both eyes with their surroundings, the links, the ladder
    // points of attacker stones inside.
    cand = 0;
    // An eye that overlaps outside_eyes at even one point is dropped whole, together with its
    // second and third masks. The other eye is tested on its own and can still contribute.
    if (!(A0 & V.outside_eyes)) cand |= A0 | B0 | C0;
    if (!(A1 & V.outside_eyes)) cand |= A1 | B1 | C1;
    cand |= d.goal_extra;
    // The scanned set is worked out once, before the first pass. Liberties and ladder points added
    // by the body therefore do not extend the scan.
    for (int x : points(v.A & (r63.eye_core | r63.att_done) & cand))
        cand |= (v.S(x).libs & V.kos_att) | v.ce_of(x).ladder_pts;

    // 2. Pairing mode: which eye a move may still spoil.
    int pm = 0;
    // pm is matched bitwise against f below: 1 selects the first eye and 2 the second. The value 1
    // needs A1 to meet eye_union while A0 does not. When the outer test fails pm stays 0, and both
    // rules that use f & pm are switched off.
    if (r63.eye_count2 >= 2 && (V.tgroup & B0) && (V.tgroup & B1))
        pm = (!(A1 & d.eye_union) || (A0 & d.eye_union)) ? 2 : 1;

    // The early return comes after the candidate work on purpose of order: with no points to rate,
    // the mask is still updated.
    if (d.count == 0) return;
    const mask OO = V.outside_areas | V.outer_areas;
    // The second mask must lie wholly in group_ext, while the third may also rest on cnn_cand[1].
    // An eye that passes both tests gives no contact bonus in step 3.5.
    const auto settled = [&](const slot_t& s) {
        return within(s.third, V.cnn_cand[1] | r63.group_ext) && within(s.second, r63.group_ext);
    };
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        const b_gamt& T = v.T(p);
        const candval_t& cp = v.ce(p);
        const mask b = bit(p);
        const bool in_cand = has(cand, p);

        // 3.1 What the move changes.
        const mask W = (cp.cnn_cand & ~c63.cnn_cand) | d.ladder_owner[p];
        // Eye areas that lie in outside_eyes are removed here, so they cannot make a move count as
        // touching one of the two eyes through U.
        const mask EA = cp.eye_areas2 & ~V.outside_eyes;
        const mask CA = (cp.ladder_strs | T.captured) & v.A;
        const int K = cnt(CA);
        // U gathers everything the move alters. It is used for points outside an eye: such a move
        // still touches the eye if one of these changes falls on the eye's second or third mask.
        const mask U = EA | b | W | T.captured | CA;
        const int Z = cnt(v.g.adj(p) & ~v.D);

        // 3.2 Which eyes the move touches.
        int f = 0;
        if (has(A0, p)) f = (g0 > 2 || (v.g.adj(p) & v.A)) ? 1 : (g0 == 2 && !(r63.walls3 & A0 & v.g.adj(p))) ? 2 : 0;
        else f = (U & (B0 | C0)) ? 1 : 0;
        // The second eye adds bit 2 to f. A move inside it counts when the eye has more than two
        // points or p has a neighbour in v.A; with exactly two points it needs a neighbour in A1
        // that is in both walls3 and false_pts. A move outside counts through U.
        if (has(A1, p)) {
            if (g1 > 2 || (v.g.adj(p) & v.A) || (g1 == 2 && (r63.walls3 & r63.false_pts & A1 & v.g.adj(p)))) f |= 2;
        } else if (U & (B1 | C1)) {
            f |= 2;
        }

        // 3.3 Rating table.
        int c = 0;
        // When final is set the value is complete, and the adjustments of steps 3.4 to 3.6 are
        // skipped. In the chain below the first matching rule wins, so the order of the branches
        // is part of the rating.
        bool final = false;
        if (has(d.goal_marks, p)) {
            c = 5120;
        } else if (has(d.goal_links, p) && has(V.ladder_strings2, p)) {
            c = 4608 - T.nstone;
            final = true;
        } else if (has(d.goal_links, p)) {
            // Link value: a move that joins the two eyes' walls.
            c = 4608;
            // The extras are small beside the 4608 base, so they order the links among themselves
            // and stay below the 5120 of a goal mark. With K = 2 and ncapt = 1 this line gives
            // 4608 + 2 + 2 = 4612.
            if (CA & V.touch[1]) c += K + 2 * T.ncapt;
            if (has(V.shared_libs[1], p)) {
                c += (!has(V.cnn_cand[1], p) && !(v.g.diag(p) & V.shared_libs2[1] & V.cnn_cand[1])) ? 10 : 2;
                c += ind(has(V.shared_libs2[1], p));
            }
            if (has(c63.eyes_def, p)) c -= 1;
            if (has(V.single_shared[1] & ~V.cnn_cand[1], p)) c += 16;
            if (CA & V.touch_nolib[1]) c += 16;
            if (CA & cp.shared_libs & ~V.touch[1]) c += 8;
            final = true;
        } else if (in_cand && ((OO & ~(V.small_areas | V.ladder_strings2)) & b & d.goal_area) &&
                   (OO & (v.ply.excluded | V.kos_def | V.kos_att | V.ladder_strings2) & v.E)) {
            c = 2048;
        } else if (in_cand && has(V.ladder_strings2, p) && K < T.nstone) {
            // The move gains fewer points in CA than the string it leaves has stones, so it ranks
            // low, and lower the longer that string is: with nstone = 4 the base is 252.
            c = 256 - T.nstone;
        } else if (in_cand && ((has(A0, p) && g0 == 1) || (has(A1, p) && g1 == 1))) {
            // For a one-point eye, 128 applies while either eye still has another usable point in
            // v.E. Once p is the last such point, the base rises to 768.
            c = ((A0 | A1) & v.E & ~(v.ply.excluded | b | V.ladder_strings2)) ? 128 : 768;
        } else if (in_cand && d.eye_area_count >= 2 && !cp.eye_areas2) {
            c = 768;
        } else if (in_cand && (V.ladder_strings & v.D & d.ladder_owner[p] & d.goal_area)) {
            c = (T.stones[1] & cp.me_pts & d.goal_area) ? 3840 : 4096;
        } else if (in_cand && (f & pm) && (b & (V.ladder_strings2 | (d.goal_area & r63.walls4)))) {
            if (has(d.goal_extra, p)) c = 2304;
            else if (f == 1 && (A0 & d.eye_union) && !(A0 & cp.eye_areas2)) c = 1280;
            else c = 2048;
        } else if (in_cand && (f & pm)) {
            // Any one of three conditions halves the base from 2560 to 1280. The last holds for a
            // point in eyes_def when fewer than three points are in CA, or when none of them is in
            // touch_nolib[1].
            const bool low = (f == 2 && (A1 & d.eye_union) && !(A1 & cp.eye_areas2)) ||
                             (has(d.eye_union, p) && within(cp.eye_areas2, V.outside_eyes)) ||
                             ((K < 3 || !(CA & V.touch_nolib[1])) && has(c63.eyes_def, p));
            c = low ? 1280 : 2560;
        } else if (in_cand && has(d.goal_extra, p)) {
            c = 2304;
        } else if (in_cand && f == 0) {
            c = 768;
        } else if (in_cand && (!(b & r63.walls3 & d.goal_area) || !(v.g.adj(p) & v.E & d.open_libs & d.goal_area))) {
            c = 1024;
        } else if (in_cand) {
            // R holds the diagonal points of v.A that are not in atari. On the edge a single one
            // is enough for 1024, while off the edge it takes two; an empty R gives 768 in both
            // places.
            const mask R = v.A & v.g.diag(p) & ~V.atari;
            c = !R ? 768 : v.on_edge(p) ? 1024 : one(R) ? 768 : 1024;
        } else if (OO && v.ply.goal_side != 0 && has(V.kos_def, p)) {
            c = 528;
        } else {
            // Candidates were all caught by the branches above, so only points outside the mask
            // get here. They are ordered by closeness alone, with 96 as the offset.
            c = d.closeness[p] + 96;
            final = true;
        }

        if (!final) {
            // 3.4 Shared liberties of the defender.
            if (has(V.shared_libs[1], p))
                c += 4 + 4 * ind(has(d.goal_area, p)) + ind(has(V.single_shared[1], p)) +
                     2 * ind(!has(V.cnn_cand[1], p)) + ind(has(V.shared_libs2[1], p));
            // 3.5 Contact with the attacker stones of an eye not yet settled.
            const bool skip = f == 0 || (((f & 1) == 0 || settled(s0)) && ((f & 2) == 0 || settled(s1)));
            // Contact is counted only if at least one touched eye is unsettled. With f = 3 and
            // just the first eye settled, the second still lets the bonus through.
            if (!skip) {
                if (v.g.adj(p) & v.A & d.goal_area)
                    c += K + 2 * T.ncapt + 16 * ind(cp.ladder_strs & V.touch[1]) +
                         16 * ind(cp.ladder_strs & V.touch_nolib[1]) + 8;
                if (has(c63.eyes_def, p)) c -= 16;
            }
            // 3.6 Common tail: open sides, ladders decided, group reach.
            c += Z < 3 ? 0 : Z == 3 ? 4 : 36;
            if (has(d.goal_adj, p)) c += 4;
            // Each ladder_strings point in v.D that belongs to this move's ladder_owner set adds
            // 16, but only if it is a candidate too. This is another reason why cand has to be
            // finished before the loop.
            c += 16 * cnt(V.ladder_strings & v.D & d.ladder_owner[p] & cand);
            c += cnt(cand & cp.group & ~(b | V.tgroup));
            if (has(v.g.corner_pts, p)) c -= 1;
        }
        e.line.cand_priority[v.depth][p] = floor1(c);
    }
}

// Extends the candidate mask it receives instead of clearing it, then rates each listed point by
// the eyes its trial record shows: two eyes by cost and shared walls, one eye by the area table,
// and the rest by contact. Priorities go to the same table as in phase 0.
void gamval1p2(environment& e, const gamval1data_t& d) {
    const view v(e);
    const vald_t& V = v.V;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    mask& cand = v.ply.cand_mask;

    // 1. Candidates: the extra points and the two-eye moves. A goal mark the
    // candidate set left out is rated as such (rules 1 and 4), though it joins.
    const mask staged = cand;
    // The snapshot above has to be taken before this line. Rule 1 in the loop needs to tell a mark
    // that was already a candidate from one that joins here.
    cand |= d.goal_extra;
    const mask marks = d.goal_marks & ~bit(kNone);
    if (marks & ~cand) cand |= marks;

    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        const b_gamt& T = v.T(p);
        const candval_t& cp = v.ce(p);
        const eye_rec& R = d.rec[p];
        const mask b = bit(p);
        const bool in_cand = has(cand, p);
        const int val0p = cp.me_best[0].cost, val1p = cp.me_best[1].cost;

        // 2.1 What the move changes: captures, new wall strings, new connections.
        mask u = T.captured | b;
        // t holds defender wall strings that exist only after the move, without p itself. It
        // enters u only when it meets the string p belongs to, and for a non-candidate that
        // string's own points are left out.
        const mask t = R.def_strings & ~(r63.def_strings | b);
        if (t & T.string) u |= in_cand ? t : (t & ~T.string);
        const mask W = cp.cnn_cand & ~c63.cnn_cand;
        const int K = cnt((T.captured | cp.ladder_strs) & v.A);

        // 2.2 Rating.
        int c = 0;
        // The corner deduction at the end applies to each rule except the closeness fallback,
        // which clears this.
        bool corner = true;
        // The comparison is with the whole mask, so this rule fires only when p is the sole goal
        // mark and was not a candidate on entry. One mark among several falls through to the later
        // rules.
        if (!has(staged, p) && d.goal_marks == b) {
            c = 2048;
        } else if (!in_cand && R.eye_count2 >= 2) {
            c = 768;
        } else if (!in_cand) {
            c = d.closeness[p] + 96;
            corner = false;
        } else if (has(V.ladder_strings2, p) && K < T.nstone) {
            c = d.goal_marks == b ? 2048 : 256;
        } else if (R.eye_count2 >= 2) {
            // 3. Two eyes: walled by one string or a shared liberty ranks higher.
            const mask A0p = cp.me_best[0].points & ~R.closed_pts, A1p = cp.me_best[1].points & ~R.closed_pts;
            mask M0 = 0, M1 = 0, S0 = 0, S1 = 0;
            // For each representative, the string is looked up in the position after p. M collects
            // what surrounds it and S its stones, separately for each eye, so an overlap of S0 and
            // S1 means that one string borders both eyes.
            for (int r : points(cp.side_reps[1] & ~bit(kNone))) {
                const b_gamt& s = v.Tat(p, r);
                if (s.adjacent & A0p) M0 |= s.adjacent, S0 |= s.string;
                if (s.adjacent & A1p) M1 |= s.adjacent, S1 |= s.string;
            }
            if (has(V.kos_att, p)) c = 1856;
            else if ((S0 & S1) || (M1 & cp.shared_libs & M0)) c = has(d.shape_cands, p) ? 2176 : 1920;
            else c = 1792;
            // Cheaper eyes rank higher. A second cost of 255 would sink the move, and the block
            // below can give 256 back. For example 1920 with costs 3 and 255 drops to 1662, and
            // the bonus lifts it to 1918.
            c -= val0p + val1p;
            if (val1p == 255) {
                // F holds points of v.A that lie in the first eye and are also corners of the
                // second. The lowest one stands for its string; p earns the bonus by being
                // adjacent to that string, or through one of its liberties beside p that is in
                // ladder_strings2.
                const mask F = cp.me_best[0].points & cp.me_best[1].corners & v.A;
                if (F) {
                    const b_gamt& Sq = v.S(low(F));
                    if (has(Sq.adjacent, p)) c += 256;
                    else if (!(F & V.ladder_strings) && (Sq.libs & v.g.adj(p) & V.ladder_strings2)) c += 256;
                }
            }
            // A common wall string is worth 256. A mere connection between the two surroundings is
            // worth 128, and the two are never added together.
            if (S0 & S1) c += 256;
            else if (M1 & cp.cnn & M0) c += 128;
        } else if (R.eye_count2 == 1 && d.multi_eye_count == 0) {
            // 4. One eye: by the area-table entry the move completes.
            const area_t* Dm = &kNoArea;
            int i = 0;
            mask before = 0;
            for (int en = 0; en < d.area_total; ++en) {
                const area_t& a = d.areas[en];
                const mask U = a.pts | a.adj | a.diag;
                // Only areas that the move changes, counting their adjacent and diagonal points,
                // take part. Skipped entries do not enter the before mask either, so they cannot
                // block a later one.
                if (!(U & (W | u))) continue;
                if (has(a.eye_pos, p)) Dm = &a;
                // An area counts only if it shares no point with an earlier match, so overlapping
                // entries for one place are not counted twice. If t meets three matches covering
                // {1,2}, {2,3} and {5}, i ends at 2.
                if (!(a.pts & before) && (t & U)) i += 1;
                before |= a.pts;
            }
            // If the best eye before the move cost no more than the one after it, the move has
            // improved nothing and gets the flat 768. Otherwise the remaining cost is taken off
            // 1280.
            if (has(Dm->eye_pos, kNone)) c = c63.me_best[0].cost <= val0p ? 768 : 1280 - val0p;
            else if (Dm->pts & cp.eye_areas2) c = 1568;
            else if (Dm->pts & c63.ecb_pair[1]) c = 1024 - val0p;
            else c = 1280 - val0p;
            c += i == 0 ? 0 : i == 1 ? 256 : 768;
        } else {
            // 5. Contact value.
            const int Z = cnt(v.g.adj(p) & ~(v.D | V.enc_area));
            if (has(V.ladder_strings2, p)) {
                c = K + 640 - T.nstone;
            } else {
                c = K + 640;
                // This assigns and does not add, so K + 640 is replaced. With K = 2, a shared
                // liberty inside the goal area that meets none of the other three conditions gives
                // 2 + 644 + 4 = 650.
                if (has(V.shared_libs[1], p))
                    c = K + 644 + 4 * ind(has(d.goal_area, p)) + ind(has(V.single_shared[1], p)) +
                        2 * ind(!has(V.cnn_cand[1], p)) + ind(has(V.shared_libs2[1], p));
                if (v.g.adj(p) & v.A & d.goal_area)
                    c += K + 2 * T.ncapt + 16 * ind(cp.ladder_strs & V.touch[1]) +
                         16 * ind(cp.ladder_strs & V.touch_nolib[1]) + 8;
            }
            if (has(c63.eyes_def, p)) c -= 16;
            c += Z == 3 ? 4 : Z >= 4 ? 36 : 0;
            // Z is added on top of the step before it, so three open sides give 4 + 3 = 7 in total
            // and four give 36 + 4 = 40.
            c += Z;
        }
        if (corner && has(v.g.corner_pts, p)) c -= 1;
        e.line.cand_priority[v.depth][p] = floor1(c);
    }
}

namespace {

// Phase 1's sets around the goal area (legend: GD working diagonal set, RA/AA
// diagonal and orthogonal neighbours of the goal's attacker strings, W01/W35
// their neighbours on walled classes 0-1 and 3-5, OA own area, EM edge marks).
struct p1sets {
    // These sets are built once per call and shared by all moves. GD can still grow when the
    // own-area flag holds, and OPEN4 is filled during the rating loop by moves whose contact count
    // exceeds three.
    mask GD, RA, AA, W01, W35, OA, EM, OPEN4;
    bool SG;
};

// Per-move sets of phase 1 (legend: CA captured or laddered attacker stones,
// NW new wall strings with their neighbours NWA, SA/S2/S3 the goal slots
// with their second and third masks, CV the covered set).
struct p1move {
    // k counts distinct new wall strings and far those of them with no contact with the goal area.
    // Both keep their values when NW is emptied later, so k > 0 does not imply a non-empty NW.
    int p, K, k, far, Zc;
    bool wide;
    mask b, CA, NW, NWA, SA, S2, S3, CV;
};

}  // namespace

// Works in a fixed order: goal sets, candidates, own-area flag, edge marks, then one pass over the
// points. Each candidate gets a base value first, then the group adjustment, the additions of step
// 8 and a final cap or floor. Some steps widen cand during the pass, so the order of d.points can
// affect later points.
void gamval1p1(environment& e, const gamval1data_t& d) {
    const view v(e);
    const vald_t& V = v.V;
    const geometry_t& g = v.g;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    mask& cand = v.ply.cand_mask;
    const mask L2 = V.ladder_strings2;
    const mask excluded = v.ply.excluded;
    p1sets ps{};

    // Sets of the goal area.
    ps.GD = d.goal_diag;
    for (int x : points(v.A & d.goal_area)) {
        ps.RA |= v.S(x).ring2;
        ps.AA |= v.S(x).adjacent;
    }
    {
        const mask around = v.adj_of(v.A & d.goal_area);
        ps.W01 = around & (r63.walls0 | r63.walls1);
        ps.W35 = around & (r63.walls3 | r63.walls_opp);
    }
    ps.OA = d.goal_area & (V.outer_areas | V.outside_areas);
    // If the outer and outside areas give nothing, the whole goal counts as own area provided that
    // it is all eye core and both its orthogonal and its diagonal surroundings are held.
    if (!ps.OA && within(d.goal_area, r63.eye_core) && within(d.goal_adj, r63.group_ext) &&
        within(ps.GD, r63.group_ext | V.cnn_cand[1]))
        ps.OA = d.goal_area;
    // SG permits the narrower slot sets of step 4.2. A goal of eleven or more points, or one with
    // a walls0 point in ladder_strings2, is rated as a whole.
    ps.SG = cnt(d.goal_area) < 11 && !(r63.walls0 & L2 & d.goal_area);

    // 1. Candidates: diagonal points of the goal's open sides, the extra points.
    for (int q : points(v.E & d.goal_adj))
        if (v.g.adj(q) & d.goal_adj & v.E) cand |= v.g.diag(q);
    cand |= d.goal_extra;

    // 2. Own-area flag: the goal is one large eye space the defender holds.
    int flag = 1;
    bool decided = false;
    {
        const mask Nz = v.E & d.goal_area & r63.group_adj;
        for (int y : points(Nz & ~ps.AA))
            if (v.g.diag(y) & v.E & d.goal_area) flag = 0;
        if (flag && !within(d.goal_adj, r63.group_ext)) flag = 0;
        if (flag && ((r63.cut_pts | r63.cut_eyes) & d.examined & d.goal_area & ~L2)) flag = 0;
        if (flag && cnt(d.goal_area) <= 4) flag = 0;
        if (flag && ((r63.walls1 | r63.walls0 | r63.split_pts) & ps.OA & ~(excluded | V.kos_att))) flag = 0;
        if (flag && v.ply.goal_side == 0 && (V.kos_att & ps.OA & d.goal_area) &&
            within(v.E & d.goal_area, Nz | V.kos_att | L2 | c63.eyes_att)) {
            // Only kos and ladder points left: a big attacker string there decides.
            flag = 0;
            // One ladder point whose trial string has at least three stones restores the flag.
            // Setting decided afterwards makes this outcome stand, since the remaining tests are
            // then skipped.
            for (int m : points(L2 & d.open_zones & ~(Nz | V.kos_att)))
                if (v.T(m).nstone >= 3) flag = 1;
            decided = true;
        }
        if (flag && !decided) {
            if (V.outer_areas & ps.OA & ~(L2 | r63.walls4 | excluded)) flag = 0;
            if (flag && ((V.atari & d.goal_area & v.D) || cnt(Nz) <= 1)) flag = 0;
            const mask M = d.goal_area & ~(r63.group_adj | v.A);
            // M is the part of the goal that neither touches the group nor belongs to v.A. One
            // such point is tolerated if it has a diagonal point in group_ext, and at least two
            // when it lies off the edge. Two or more leftover points clear the flag.
            if (flag && M) {
                const mask Em = r63.group_ext & v.g.diag(low(M));
                if (!one(M) || !Em || (!v.on_edge(low(M)) && cnt(Em) <= 1)) flag = 0;
            }
        }
    }
    e.node.vald.multi_stone_flag = flag;
    if (flag == 1) {
        mask O = 0, Lx = 0;
        for (int x : points(ps.GD & V.touch[1])) {
            if (has(c63.eyes_def, x)) O |= v.g.diag(x);
            else if (has(v.A & V.ladder_strings, x)) Lx |= v.S(x).libs;
        }
        for (int y : points(v.A & V.atari & ~d.goal_area & O)) Lx |= v.S(y).libs;
        Lx |= V.shared_libs[1] & O & ~(cand | (V.open_area & c63.eyes_def));
        cand |= Lx;
        // The points join GD as well as cand, so the rating below treats them as diagonals of the
        // goal when it builds S3.
        ps.GD |= Lx;
    }

    // 3. Edge marks: first-line points beside a strong attacker stone of the goal.
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        if (v.T(p).nlib > 2 || !v.on_edge(p) || (v.g.adj(p) & g.corner_pts & v.E)) continue;
        if (!(v.g.adj(p) & v.A & d.goal_area & ~V.lib2)) continue;
        const mask Cg = d.goal_area & v.g.diag(p);
        if (Cg & (v.E | (v.D & V.atari))) {
            ps.EM |= bit(p);
        } else if ((Cg & v.A) && (v.g.adj(p) & r63.boundary)) {
            const int z = low(v.g.adj(p) & d.goal_area);
            if (z >= 0 && (d.goal_area & v.g.adj(z) & ~(bit(p) | v.A))) ps.EM |= bit(p);
        }
    }

    // By now the mask and the flag are already stored, so callers see both even if there is
    // nothing to rate.
    if (d.count == 0) return;
    const int flagv = e.node.vald.multi_stone_flag;
    for (int kk = 0; kk < d.count; ++kk) {
        const int p = d.points[kk];
        const b_gamt& T = v.T(p);
        const eye_rec& R = d.rec[p];
        const candval_t& C = v.ce(p);
        p1move m{};
        m.p = p;
        m.b = bit(p);

        // 4.1 New walls: defender strings of the trial that were no walls before.
        m.CA = (T.captured | C.ladder_strs) & v.A;
        m.K = cnt(m.CA);
        if (!(has(L2, p) && m.K < T.nstone)) {
            m.NW = R.def_strings & cand & ~(d.ladder_def | r63.def_strings | m.b);
            mask met = 0;
            // Walks the new wall points from the highest down and marks the whole string as met,
            // so each string counts once. If 40 and 41 share a string and 50 has its own, 50 gives
            // k = 1, 41 gives k = 2, and 40 is skipped.
            for (mask ws = m.NW; ws;) {
                const int w = high(ws);
                ws &= ~bit(w);
                const b_gamt& s = v.S(w);
                if (&s == &defview::kNoString || (met & bit(w))) continue;
                met |= s.string | bit(w);
                m.k += 1;
                if (!(s.adjacent & d.goal_area)) m.far += 1;
                m.NWA |= s.adjacent;
            }
            if (T.ncapt == 0 && v.on_edge(p) && (m.NWA & V.atari)) {
                for (int x : points(m.NWA & V.atari)) {
                    const b_gamt& s = v.S(x);
                    const mask free = s.libs & ~(excluded | L2);
                    // A first-line move without captures loses its new walls if a neighbouring
                    // string in atari has a usable liberty and that string or the liberty lies on
                    // the edge.
                    if (free && ((free | s.string) & g.edge_pts)) m.NW = 0;
                }
            }
        }

        // 4.2 Slot sets of the goal area in the trial position.
        mask E0 = 0;
        // At most two slots are read, however many spaces the trial position reports.
        const int ns = R.space_count2 > 2 ? 2 : R.space_count2;
        for (int i = 0; i < ns; ++i) {
            const slot_t si = slot(C, i);
            if (!(si.area & d.goal_area)) continue;
            m.S2 |= si.second;
            m.S3 |= si.third;
            m.SA |= si.area;
            // If a slot spills beyond both goal areas, the sets gathered so far are cut back to
            // the goal. The cut also applies to what an earlier slot added.
            if (si.area & ~(d.goal_area | d.second_area)) {
                m.S2 &= d.goal_adj;
                m.S3 &= ps.GD;
                m.SA &= d.goal_area;
            }
        }
        // When the goal is not split, or is already covered by eye core and stones, the slot
        // results are discarded and the goal's own sets take their place.
        if (!ps.SG || within(d.goal_area, R.eye_core | T.stones[1])) {
            m.SA = d.goal_area;
            m.S2 = d.goal_adj;
            m.S3 = ps.GD;
            E0 = d.goal_area;
        } else {
            E0 = R.eye_core;
        }
        m.CV = R.group_ext | R.boundary_cut | E0;

        // 4.3 Contact count.
        if (has(r63.split_pts, p) && cnt(m.SA & v.g.adj(p)) > 1) m.Zc = cnt(v.g.adj(p) & ~v.D);
        else if (v.g.adj(p) & (d.goal_area | m.SA)) m.Zc = cnt(v.g.adj(p) & (d.goal_area | m.SA | v.E) & ~v.D);
        m.wide = m.Zc >= 3;
        if (m.wide && !has(L2, p)) m.CV |= v.g.adj(p) | v.g.diag(p);

        // 5. Points outside the candidate mask: final values.
        if (!has(cand, p)) {
            int c = d.closeness[p] + 96;
            if ((d.goal_area & V.kos_att) && (d.goal_area & c63.enc_extra) &&
                within(v.E & d.goal_area, c63.eyes_att | V.kos_def | V.kos_att)) {
                const mask H = v.g.adj(p) | v.g.diag(p);
                if (C.eye_areas2 & H & ~V.outside_eyes) {
                    // Joining the mask here is visible to the points rated after this one, because
                    // their new walls are filtered by cand. The value itself is final, as the
                    // branch ends in continue.
                    cand |= m.b;
                    c = 544;
                } else if (R.eye_areas & H & ~r63.eye_areas) {
                    cand |= m.b;
                    c = 528;
                } else if (has(V.kos_att, p)) {
                    c = 513;
                }
            } else if (has(V.enc_area, p) && within(d.goal_area, V.outer_areas | V.outside_areas) &&
                       (C.eye_areas2 & ~V.outside_eyes)) {
                cand |= m.b;
                c = 576;
            }
            e.line.cand_priority[v.depth][p] = floor1(c);
            continue;
        }

        // 6. Candidates: base value.
        const mask adjp = v.g.adj(p), diap = v.g.diag(p);
        int c = 0;
        // G marks values that step 7 may scale down. Branches that leave it false can still gain
        // it later, when their contact additions push c above 768.
        bool G = false;
        enum { kNone_, kI, kJ } mark = kNone_;
        const b_gamt* last = e.stack.gamt_cur;
        // The null test and the range test come before the bit lookup, so has() is reached only
        // with an index from 0 to kNone - 1.
        const bool last_taken = last && last->point >= 0 && last->point < kNone && last->string &&
                                has(T.captured, last->point) && (V.atari & last->adjacent);
        if (has(d.me_marks, p)) {
            c = 5120, G = true;
        } else if (!has(L2 | V.kos_att, p) && last_taken) {
            c = 4096, G = true;
        } else if (has(ps.OA & V.kos_att, p)) {
            c = 520;
        } else if (has(L2, p) && !(T.adjacent & m.SA) && !(m.S3 & m.CA)) {
            c = 384;
        } else if (has(d.sure_areas & r63.walls4 & ~d.cur_sure, p)) {
            c = has(c63.eyes_def, p) ? 384 : 512;
        } else if (!m.SA) {
            if (has(d.goal_marks, p) || m.NW) c = 1024, G = true;
            else c = 576;
        } else if ((R.non_eyes & d.outside & r63.non_eyes) ||
                   (R.space_count2 <= 1 && C.me_best[0].size <= 2 && !has(g.line2_pts, p) &&
                    within(d.outside & r63.non_eyes, R.non_eyes))) {
            c = 608;
        } else if (cnt(d.goal_area & ~m.CV) >= 3) {
            // CV holds what the group covers after the move. Three or more goal points left
            // outside it hold the move at 608, whatever its local shape.
            c = 608;
        } else if ((V.touch_nolib[1] & m.SA && (T.string & ~R.group_ext & m.S2)) ||
                   (T.nstone == 1 && (((V.single_shared[1] & C.shared_libs & ~C.cnn_cand) & adjp & ps.AA) ||
                                      (m.Zc <= 3 && ((v.E & ~C.eyes_def) & ps.AA & adjp) && !(adjp & (L2 | v.A)))))) {
            // T0: a lone stone that only fills the attacker's liberties.
            c = 640;
        } else if (has(d.goal_area, p) && within(adjp, m.SA | v.D)) {
            // T1: a move inside the goal area.
            const mask EC = adjp & g.corner_pts & v.E;
            if (d.area_cands == m.b && (d.area_cands & ps.OA)) {
                c = 1792, mark = kI;
            } else if (flagv == 1 && !(has(V.single_shared[1], p) && (diap & V.enc_wall))) {
                // With the own-area flag set, filling inside the goal gains little, so most inner
                // moves stop at 384 before the finer rules are tried.
                c = 384, mark = kJ;
            } else if (has(L2, p) && (m.K < T.nstone || within(m.CA, T.captured))) {
                if (T.nstone < m.K && m.wide) {
                    c = ((C.eyes_att | V.cnn_cand[0]) & ~m.b & d.goal_area) ? 1280 : 896;
                    mark = kI;
                } else {
                    c = 640;
                    if (T.nstone >= 2 && (!has(c63.enc_extra, p) || (C.shared_libs & T.libs)))
                        c = (T.nstone != 2 && T.ncapt <= 2 && (T.captured & g.corner_pts)) ? 128 : 544;
                    mark = kJ;
                }
            } else if (!has(d.open_zone_adj, p) && (adjp & ~L2 & d.open_zone_adj)) {
                c = 640, mark = kJ;
            } else if (within(adjp, d.safe_zone)) {
                if (m.k != 0) c = 1024, mark = kI;
                else c = !has(V.shared_libs[1] & ~V.cnn_cand[1], p) ? 544 : 768, mark = kJ;
            } else if (!((adjp & m.CA) || T.nstone < 3 || T.nlib >= 3 || within(T.libs, C.cnn_cand) ||
                         !(T.libs & V.cnn_cand[1] & C.cnn_cand))) {
                // Read through the negation, this needs all of the following: no neighbour in CA,
                // at least three stones, at most two liberties, not all liberties in the trial
                // cnn_cand, and one liberty in cnn_cand both before and after.
                c = 640, mark = kJ;
            } else if (!((m.S2 | m.SA) & T.stones[1] & C.atari) && (V.shared_libs[0] & C.eyes_def & m.SA)) {
                c = 1664, mark = kI;
            } else if (has(V.single_shared[0] & V.shared_libs[1] & ~(L2 | g.edge_pts), p) &&
                       !((adjp | diap) & V.ladder_strings)) {
                c = 1536, mark = kI;
            } else if (m.Zc > 3) {
                // The point is recorded for the closing step. If two or more are recorded, they
                // replace the whole candidate mask, while the priorities already written for other
                // points stay.
                ps.OPEN4 |= m.b;
                c = (adjp & (C.touch | m.CA)) ? ((adjp & (C.shared_libs | m.CA)) ? 1536 : 1040) : 1024;
                mark = kI;
            } else if (has(m.S2 & V.single_shared[1] & ~V.cnn_cand[1], p) && (adjp & v.A & ~V.atari)) {
                c = 1536, mark = kI;
            } else if (has(V.single_shared[0], p) && has(m.S2 & R.tgroup, p) &&
                       (diap & ~T.string & ~r63.tgroup & v.D)) {
                c = 1408, mark = kI;
            } else if (m.wide || ((adjp & C.me_best[0].points) && (adjp & ~v.D & ~C.me_best[0].points))) {
                if (!m.NW && m.K <= 1 && has(V.kos_att, p)) c = 513;
                else if ((T.nlib == 1 && !has(V.kos_att, p)) ||
                         (T.nstone == 1 && T.nlib < 3 && (adjp & v.A & ~C.atari) && within(T.string, g.edge_pts) &&
                          ((R.walls3 | R.walls4) & adjp & ~C.eye_areas2)))
                    c = 1024;
                else if ((V.touch_nolib[1] & m.CA) || (m.NW && within(diap, v.A)) || has(V.shared_libs[0], p)) c = 1424;
                else if (T.nstone != 1 || ((C.cnn_cand | m.CA) & V.tgroup_adj & adjp)) c = 1408;
                else c = 1400;
                mark = kI;
            } else if (!((!m.NW || T.ncapt == 0) && (m.Zc == 0 || !(m.NW & V.atari)))) {
                // Reached in two cases: new walls together with a capture, or new walls in atari
                // while the contact count is not zero.
                c = 1280, mark = kI;
            } else if (EC && (adjp & v.A)) {
                c = 896, mark = kI;
            } else if (has(V.shared_libs[0], p) && (diap & C.eyes_att & m.SA)) {
                c = 864, mark = kI;
            } else if (has(V.shared_libs[1] & ps.AA, p)) {
                c = 832, mark = kI;
            } else if (m.Zc == 2 || has(ps.AA, p)) {
                if (!EC || !(diap & v.A)) c = 672, mark = kJ;
                else c = 832, mark = kI;
            } else {
                const bool AT = (T.string & V.atari) != 0;
                if (!EC) c = AT ? 672 : 576, mark = kJ;
                else if (!AT) c = 576, mark = kJ;
                else if (!(diap & v.A)) c = 672, mark = kJ;
                else c = 832, mark = kI;
            }
        } else {
            // T2: a move on the goal's border or outside it.
            if (has(L2, p) && m.K < T.nstone) {
                c = 384;
            } else if (T.nlib == 1 && T.ncapt == 0 && (adjp & m.SA) && (adjp & ~m.SA) && !has(V.shared_libs[0], p)) {
                c = 384;
            } else if ((V.touch_nolib[1] & m.SA) && (T.string & ~R.group_ext & m.S2)) {
                c = 640;
            } else if (T.nstone > 1 && has(g.line2_pts, p) && !(adjp & v.D & g.line2_pts) && (adjp & L2)) {
                c = (L2 & adjp & g.line2_pts & V.enc_area) ? 1536 : 1152, G = true;
            } else if (T.nlib > 1 && (T.stones[0] & g.line2_pts & adjp) && (g.corner_pts & T.empty & m.SA & adjp)) {
                c = 1536, G = true;
            } else if ((adjp & m.SA) && has(g.edge_pts & r63.walls3 & ~c63.eyes_def, p) &&
                       (d.outside & diap & v.A & ~V.atari)) {
                c = (adjp & m.SA & v.A) ? 1664 : 1408, G = true;
            } else if (((adjp | m.CA) & m.SA) && (adjp & ~(m.SA | (v.D & ~V.atari)))) {
                // Contact sub-tree.
                mask X = 0;
                if (has(r63.diag_pts | r63.link_pts, p)) X = (adjp | m.b) & r63.boundary_cut;
                if (m.SA & m.NW) {
                    c = 1664;
                } else if (has(g.edge_pts & ps.RA, p) && within(adjp, v.E) && (R.def_strings & diap)) {
                    c = 768;
                } else if (one(X)) {
                    if (!within(adjp & d.goal_area, m.SA)) c = 1024;
                    else if (has(d.weak_cands & ~d.shape_cands, p)) c = 640;
                    else if (has(ps.AA, p)) c = 896;
                    else if (has(V.shared_libs[1], p)) c = 768;
                    else if (adjp & (V.shared_libs[1] | ps.AA)) c = (adjp & d.weak_cands) ? 768 : 640;
                    else c = 768;
                } else if (m.Zc > 3) {
                    c = 1536;
                } else if (R.eye_areas & adjp & ~m.SA) {
                    c = 1536;
                } else if (m.wide && (T.nlib > 2 || (adjp & C.cnn_cand))) {
                    if (has(ps.EM, p) ||
                        (m.K == 0 && !(m.S3 & R.eye_core) && !(m.S3 & V.touch_nolib[1]) && v.on_edge(p) &&
                         (adjp & m.SA & v.E & R.walls3 & g.edge_pts) && !(g.line2_pts & C.cnn_cand & adjp)))
                        c = 1024;
                    else if (adjp & C.ladder_strs & v.A & ~g.edge_pts) c = 1440;
                    else if (T.nstone > 1 && (adjp & m.SA & v.A)) c = 1424;
                    else if (adjp & C.cnn_cand & ~g.edge_pts) c = 1408;
                    else c = 1376;
                } else if (has(d.weak_cands, p)) {
                    c = 768;
                } else if (!((adjp | diap) & v.A)) {
                    c = 1024;
                } else if (m.wide && (diap & v.A) && ((R.boundary & ~r63.boundary) & adjp)) {
                    c = 1376;
                } else if (has(V.shared_libs[1] | r63.link_pts, p)) {
                    if ((adjp & ps.EM) && ((adjp | diap) & d.outside)) c = 1424;
                    else if (adjp & m.SA & v.A & ~V.atari) c = 1376;
                    else if (adjp & ps.W01) c = ((adjp | diap) & d.outside) ? 1376 : 1312;
                    else c = 1280;
                } else {
                    c = (m.Zc > 1 && has(ps.W35, p)) ? 1376 : 1152;
                }
                if (adjp & m.CA) c += m.K;
                G = c > 768;
            } else if (flagv == 1 && has(V.cnn_cand[1], p)) {
                c = 576;
                if (T.ncapt == 0 && has(V.open_area, p)) c = has(c63.eyes_def, p) ? 384 : 513;
            } else if (m.S3 & (m.b | m.CA)) {
                // Diagonal sub-tree.
                c = 384;
                mask Hd = m.SA & diap;
                if (m.S3 & m.CA) Hd |= R.eye_core & v.S(low(m.S3 & m.CA)).ring2;
                const int a = low(Hd);
                // The index a is taken before this test, so the empty case has to come first. The
                // branches after it can rely on a being a real point of Hd.
                if (!Hd) {
                    if (has(d.goal_marks, p)) c = 1024, G = true;
                    else c = 513;
                } else if (m.K == 0 && T.nstone == 1) {
                    c = 640;
                } else if (C.eye_areas2 & ps.GD & ~V.outside_eyes) {
                    c = has(V.cnn_cand[1], p) ? 928 : 1280, G = true;
                } else if (Hd == bit(a) && has(V.shared_libs2[1], a) && !(adjp & R.eye_areas) &&
                           (v.g.diag(a) & ~(V.tgroup | C.cnn_cand | m.b | m.CA | m.SA))) {
                    c = 656;
                } else if (has(V.ladder_strings, a) && Hd == bit(a) && !has(v.ce_of(a).ladder_pts | v.S(a).ring2, p)) {
                    c = 656;
                } else if (has(V.ladder_strings, a) && has(v.g.diag(a) & r63.cut_eyes & c63.eyes_def, p)) {
                    c = 656;
                } else if ((T.captured & g.line2_pts & ps.GD) && ((V.atari & ~C.atari) & m.S2)) {
                    c = 1536, G = true;
                } else if (has(V.shared_libs[1], p) && within(R.eye_core, bit(a) | d.rec[a].eye_core) &&
                           (diap & v.E & ~L2 & ps.AA & m.SA)) {
                    c = 640;
                } else if (!has(V.cnn_cand[1], p)) {
                    if (has(V.shared_libs[0] & V.enc_area, p)) c = 1536;
                    else if (adjp & V.touch_nolib[1] & m.CA) c = 1280;
                    else if (has(V.shared_libs[1], p)) c = (diap & v.A & m.SA) ? 1152 : 1024;
                    else c = 896;
                    G = true;
                } else if (m.K != 0 || !has(c63.eyes_def, p)) {
                    if (!has(d.eye_union, p)) {
                        if ((C.eye_areas & ~ps.OA) == d.goal_area) c = 1024, G = true;
                        else c = 768;
                    } else {
                        c = 768;
                    }
                }
            } else {
                const bool X1 = (C.cnn_cand & ~c63.cnn_cand & ps.GD) != 0;
                if (X1 && (adjp & d.inside_free)) c = 912, G = true;
                else if (X1) c = 896, G = true;
                else c = 640;
            }
        }
        // J: contact check of a value that only fills; I: inner adjustment.
        if (mark == kJ && m.K > 2 && (T.nstone == 1 || !has(L2, p))) c = 768;
        if (mark != kNone_) {
            // This can tip a value over the limit: 768 with one capture becomes 769, which sets G
            // and exposes the move to step 7.
            c += T.ncapt + 4 * cnt(adjp & R.walls_opp);
            if (c > 768) G = true;
        }

        // 7. Group adjustment: a wall string of the slot that touches the outside.
        if (G && c > 768) {
            bool weak = false;
            for (int y : points(m.S2 & v.D & ~R.group_ext))
                if (v.S(y).adjacent & d.outside) weak = true;
            // The excess over 768 shrinks to a sixteenth, which keeps weak moves roughly in order
            // but below strong ones: 1536 becomes 48 + 768 = 816.
            if (weak) c = (c - 768) / 16 + 768;
        }

        // 8.1 Captures next to the move and escapes.
        if (m.CA & adjp & V.touch_nolib[1]) c += 16;
        if (V.esc_ext && (m.CA & V.esc_strings2)) c += 1280;
        // 8.2 New walls.
        if (m.k > 0) {
            const bool strong =
                m.k >= 2 || (m.k == 1 && (m.NW & V.touch_nolib[0]) &&
                             ((m.NWA & V.touch_nolib[1]) || has((V.single_shared[1] & ~V.cnn_cand[1]) & ps.AA, p)));
            if (strong) {
                // With two or more new strings, c is first raised to at least 1024; a single
                // string keeps its own c. For k = 2, far = 1 and c = 640 the result is 1024 + 256
                // + 1024 = 2304.
                c = (m.k == 1 || c > 1024 ? c : 1024) + 256 * (m.k - m.far) + 1024;
            } else {
                const mask TD = T.stones[1];
                const mask G2 = (d.goal_area | m.SA) & ~TD;
                const int bonus = ((TD & cand) & ~R.group_ext & ~R.def_strings) ? 384 : 768;
                if ((C.cnn_cand | R.att_done | m.CA) & C.touch & m.NWA) c += bonus;
                else if (m.NW & ~T.string)
                    c += within(m.NWA, G2) ? 16 : !(m.NW & R.group_ext) ? ((m.NW & m.S2) ? 16 : 0) : bonus;
                else c += within(T.adjacent, G2) ? 16 : bonus;
            }
            c += m.K;
            if (m.NW & ~d.goal_area) c += 32 * cnt((d.goal_area | d.goal_adj) & v.D & R.group_ext & ~r63.group_ext);
        }
        // 8.3 Ladder stones, first-line contact, attacker strings inside.
        if (has(L2, p)) {
            c -= T.nstone;
        } else if (v.on_edge(p) && (adjp & m.SA & g.edge_pts) &&
                   (g.line2_pts & adjp & ~(d.goal_area | C.cnn_cand | excluded | L2))) {
            c -= 8;
        } else {
            // The bonus is given per neighbouring point, so one string that touches p on two sides
            // adds 8.
            for (int y : points(adjp & m.SA & v.A))
                if (v.S(y).nstone >= 2) c += 4;
        }
        // 8.4 Open sides, walled points of the goal, corner.
        c += m.Zc - 4 * cnt(R.walls0 & d.goal_area) - ind(has(g.corner_pts, p));
        // 8.5 Second-ladder cap; otherwise a floor while the defender holds no big space.
        if (has(L2, p)) {
            // This has to follow all the additions, or they would lift the value over the cap
            // again. With nstone = 3, a qualifying ladder move ends at 253 at most.
            if (256 - T.nstone < c && !has(V.kos_att, p) && m.K < T.nstone && (C.shared_libs & T.libs))
                c = 256 - T.nstone;
        } else if (flagv == 0 && ((d.goal_adj & ~v.LP.string) || !has(ps.OA, p)) && c < 641) {
            c = 640;
        }
        e.line.cand_priority[v.depth][p] = floor1(c);
    }

    // 9. Several moves that open the goal on four sides: only those.
    if (cnt(ps.OPEN4) >= 2) cand = ps.OPEN4;
}

// Chooses the phase by case_code. Any code other than 1 and 2, zero included, goes to gamval1p3.
void gamval1_dispatch(environment& e, const gamval1data_t& d) {
    switch (d.case_code) {
    case 1: gamval1p1(e, d); break;
    case 2:
        // Phase 2 needs goal marks to work with and a current position with at most one eye. If
        // either is lacking, the general phase takes over.
        if (d.goal_marks && d.rec[kCurrent].eye_count2 <= 1) gamval1p2(e, d);
        else gamval1p3(e, d);
        break;
    default: gamval1p3(e, d); break;
    }
}

}  // namespace tsucr
