// Attacker move priorities of the 32-bit core, full mode: the staged rule
// chain. Stage 1 the start value, stage 2 the capture analysis (capture
// targets with the pair comparison, the race, the branches of
// gamval0_branch.cpp), stage 3 the wall reading, then the race, the bonus
// regions, the edge gaps, the answer to the previous move, the defender's ko
// point and the spare points. Each stage may raise, replace or cap the value.
#include <algorithm>

#include "solver_core/eval32/gamval0_full.h"
#include "solver_core/eval32/obchk_work.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
// Index of the current position's own entry in the per-candidate arrays: a.ob_count[kCurrent] is
// the baseline for a move's count. A previous-move index has to be below it before it is used as a
// board point.
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;

// Flags of the pair comparison of capture targets.
constexpr int kFlagWider = 1;     // c's targets reach outside d's area
constexpr int kFlagNarrow = 2;    // d's targets reach outside c's area
constexpr int kFlagSame = 4;      // the two moves aim at the same targets
constexpr int kFlagWorse = 0x10;  // the detailed comparison prefers d
constexpr int kFlagDead = 0x20;   // the move takes a dead part and nothing else

using pair_outcome = g0_pair;

// One ranking pass over the listed candidates. run takes each candidate in list order, builds its
// g0_cand and hands a running value V from stage to stage; a stage gets V and returns the new one.
// The candidates are not independent: target_value can add a candidate's bit to a.ob_marks, and
// compare, the bases and the wall rows read that mask for the candidates that follow, so
// reordering the list can change priorities.
struct rank : g0_view {
    g0_full& x;
    const mask edge;
    // The string on the target point before any move, or null when there is none. Its users test
    // it for null and compare its liberty count with the count in the trial position.
    const b_gamt* T30;

    rank(environment& env, const g0_list& l, g0_full& fx)
        : g0_view(env, l), x(fx), edge(env.geo.edge_pts), T30(node_string(env, kTarget)) {}

    // The neighbours of the string on q, or of the point q when it holds no stone.
    mask string_adj(int q) const {
        const b_gamt* s = str(q);
        return s ? s->adjacent : e.geo.adj(q);
    }

    int start_value(const g0_cand& k) const;
    // These two take the candidate by non-const reference because they change it: target_value
    // overwrites n_new, and the race and gap stages and the wall test in run read that new count
    // afterwards.
    int capture_analysis(g0_cand& k);
    int target_value(g0_cand& k);
    pair_outcome compare(const g0_cand& k, int d, mask adjT) const;
    int race_value(const g0_cand& k) const;
    int wall_base(const g0_cand& k, bool& skip_fold) const;
    int wall_reading(const g0_cand& k, int V) const;
    int race_stage(const g0_cand& k, int V) const;
    int bonus_stage(const g0_cand& k, int V) const;
    int gap_stage(const g0_cand& k, int V) const;
    int answer_stage(const g0_cand& k, int V) const;
    int ko_stage(const g0_cand& k, int V) const;
    int spare_stage(const g0_cand& k, int V) const;
    void run(g0_trace* trace);
};

// Stage 1, start value: -1 sends the candidate on to the capture analysis.
int rank::start_value(const g0_cand& k) const {
    const mask B = k.B;
    // The rows are tried from the top, so a point that is both cut and poor gets the value of the
    // cut rows.
    if (a.tried_cut & B) {
        if (v.marked_libs & B) return 0x208;
        if ((v.kos_att & B) && (v.tmask_ext & ~e.line.cur_ply.excluded)) return 0x210;
        return 0x30 - k.f;
    }
    if (a.poor_moves & B) return 0x30 - k.f;
    // An untried move gets a flat 0x80 before the ladder row reads the trial record. run tests the
    // same condition again to keep such a move out of stages 2 to 6.
    if (!(v.tried & B)) return 0x80;
    // The trial's ladder strings meet the goal or its group. run sends this value past the capture
    // analysis and the wall reading but still through the race, bonus and gap stages, so it may
    // rise further.
    if (k.ce->ladder_strs & (e.problem.goal_mask | v.tgroup)) return 0xb00 - k.f;
    return -1;
}

// Row 2.3 (b2): the detailed comparison of the trial positions of c and d,
// two moves aiming at the same capture targets.
pair_outcome rank::compare(const g0_cand& k, int d, mask adjT) const {
    // The first matching row decides, so the order of the rows is part of the result. flag means d
    // is preferred and ends the caller's loop; next only means that this d gives no reason to
    // lower c.
    const int c = k.c;
    const mask B = k.B, Bd = bit(d);
    const candval_t& ce = *k.ce;
    const candval_t& cd = e.node.cand_eval[d];
    const move_string Sd = attacker_string_at(e, d);
    const b_gamt* td = trial_string(e, d, d);
    // Without a trial string on d, the defender's stones after d are worked out from the current
    // ones less those d captures.
    const mask def_d = td ? td->stones[1] : (def & ~Sd.captured);
    const mask Tc = x.cap_targets[c];
    // D and Dd are the same set built from the records of c and d. The forms ending in 1 drop what
    // the current position already has in me_pts2, which leaves what the move itself adds.
    // target_value uses the same formula for D when it picks its base.
    const mask D = (ce.me_pts2 & ~v.lib2) | (def & ce.ladder_strs);
    const mask D1 = D & ~ce31.me_pts2;
    const mask Dd = (cd.me_pts2 & ~v.lib2) | (def & cd.ladder_strs);
    const mask Dd1 = Dd & ~ce31.me_pts2;
    const mask nc = e.geo.adj(c), nd = e.geo.adj(d), dc = e.geo.diag(c), dd = e.geo.diag(d);
    const mask shl0 = v.shared_libs[0];
    const auto flag = pair_outcome::flag, next = pair_outcome::next;

    // The only row that answers count. It stands first so that none of the rows below can turn the
    // case into a flag; the caller adds one to counter and goes on to the next rival.
    if ((ce.me_best[0].points & k.S.libs & nc & e.geo.corner_pts) &&
        !(nc & e.geo.line2_pts & (ce.shared_libs | k.S.string)))
        return pair_outcome::count;
    // Paired rows: a property that c alone has gives flag, one that d alone has gives next. When
    // both or neither have it, the pair says nothing and the later rows decide.
    if ((a.ob_marks & B) && !(a.ob_marks & Bd)) return flag;
    if (!(a.ob_marks & B) && (a.ob_marks & Bd)) return next;
    if ((v.kos_def & B) && !(v.kos_def & Bd)) return flag;
    if (!(v.kos_def & B) && (v.kos_def & Bd)) return next;
    if ((ce.ob_pts & B) && !(cd.ob_pts & (nc | dc | B | D))) return flag;
    // Here c's points are covered by d's points, c's own result and the defender's stones, while d
    // has points beyond its cover. The row starting with c's uncovered points further down tests
    // the reverse case and answers flag.
    if (within(ce.ob_pts, cd.ob_pts | a.ob_res[c] | k.def_after) && (cd.ob_pts & ~(a.ob_res[d] | def_d | ce.ob_pts)) &&
        !((Bd | Dd) & ce.ob_pts))
        return next;
    const mask cuts_T = v.enc_cuts & adjT;
    // This row and the next are mirror images with the roles of c and d exchanged, so a change to
    // one needs the same change in the other.
    if ((adjT & v.enc_cuts & ~shl0 & Bd) && (cuts_T & dc) && !(adjT & nc)) return flag;
    if ((adjT & v.enc_cuts & ~shl0 & B) && (cuts_T & dd) && !(adjT & nd)) return next;
    if ((ce.ob_pts & ~(cd.ob_pts | a.ob_res[c] | k.def_after)) && within(cd.ob_pts, ce.ob_pts | def_d | a.ob_res[d]) &&
        !(cd.ob_pts & (B | D)))
        return flag;
    if (within(Tc, ce.enc_area) && (Tc & ~cd.enc_area)) return next;
    if (!D1 && !(shl0 & ~v.cnn[0] & B) && !(nc & ce.cnn_cand) && (shl0 & ~v.cnn[0] & ~ce31.eyes_att & Bd) &&
        (Tc & Sd.string))
        return flag;
    const mask l2 = e.geo.line2_pts;
    // Leaves points on neither the edge nor the second line. The row below uses it when both moves
    // are adjacent second-line points: d is preferred if it touches an inner defender stone and c
    // touches none.
    const mask inner = ~(edge | l2);
    if ((l2 & B) && (l2 & Bd) && (nc & Bd) && (nd & def & inner) && !(nc & def & inner)) return flag;
    if (within(Tc, ce.group) && (Tc & ~cd.enc_wall)) return next;
    if ((v.single_shared[0] & ~a.ob_marks & B) && (nc & def & ~v.lib2)) return next;
    if ((nc & a.ob_sets[c] & D1) && !(nd & a.ob_sets[d] & Dd1)) return next;
    // c adds nothing that d does not add too, and d also gains points outside c's bonus zone and
    // off the edge.
    if ((Dd1 & D) && within(D1, Dd1) && (Dd1 & ~(D1 | a.bonus_zones[c] | edge))) return flag;
    // The gate: the stones c's move captured, against the common neighbours of
    // attacker strings sharing no liberty.
    if (k.S.captured & v.touch_nolib[0]) return next;
    if ((a.ob_res[c] & k.S.string) && !(k.S.string & ce.enc_wall) &&
        (v.touch_nolib[0] & Sd.captured & ce.atari & v.atari & k.S.adjacent & ~ce.me_best[0].points))
        return flag;
    // Both moves add the same non-empty set, so the empty neighbours left after the move break the
    // tie: with 1 for c and 2 for d, d is preferred. The row is void if c touches a defender stone
    // that d does not touch and that is not in the common gain.
    if (k.lib_after < x.lib_after[d] && D1 && D1 == Dd1 && !(nc & def & ~(nd | D1))) return flag;
    if ((ce31.eyes_att & B) && !(ce31.eyes_att & Bd) && within(ce.enc_wall, cd.enc_wall | B)) return flag;
    if ((edge & B) && !(cd.tgt_zone & B) && (ce.tgt_zone & Bd)) return flag;
    if ((ce.lib2 & ce.enc_links & k.att_after) && (cd.enc_links & ~cd.lib2 & Bd)) return flag;
    {
        // Attacker stones enclosed now: d keeps them all enclosed while c lets at least one out.
        const mask enc_att = v.enc_area & att;
        if ((enc_att & ~ce.enc_area) && within(enc_att, cd.enc_area)) return flag;
    }
    if (within(ce.enc_wall & att, cd.enc_wall) && (a.ob_res[c] & a.cut_libs & ce.shared_libs & ~ce.cnn_cand) &&
        !(a.ob_res[d] & a.cut_libs & cd.shared_libs & ~cd.cnn_cand))
        return flag;
    if ((a.single_cut_pts & a.ob_res[c] & ce.cnn_cand & ~(cd.shared_libs | ce.eyes_att)) &&
        !(a.single_cut_pts & a.ob_res[c] & cd.cnn_cand & ~(ce.shared_libs | cd.eyes_att)))
        return flag;
    // Once d's gain meets the neighbours of strings that share no liberty, this block settles the
    // comparison: it ends in next, so the rows after it see only pairs where that gain is absent.
    if (Dd1 & v.touch_nolib[0]) {
        const mask reach_c = D1 & (a.ob_sets[c] | v.touch_nolib[0]);
        if ((k.S.captured & v.touch_nolib[0]) && !(Sd.captured & v.touch_nolib[0])) return next;
        if (!(nc & reach_c) && Sd.captured) return flag;
        if ((cd.atari & Dd1 & ~(ce.atari | k.S.captured)) && !(ce.atari & D1 & ~(cd.atari | Sd.captured))) return flag;
        if (!reach_c && (!(shl0 & B) || (v.atari & Dd1 & dc))) return flag;
        if (within(ce.enc_wall & att & a.ob_res[c], cd.enc_wall | ce.lib2) && !(nc & D) && (Dd & nd)) return flag;
        return next;
    }
    if ((nc & Bd) && !(v.enc_area & k.S.adjacent) && !(Dd1 & nc) && (nd & Dd1 & ~v.atari)) return flag;
    if (!(k.S.libs & nc) && (shl0 & ce.shared_libs & adjT & Bd)) return flag;
    if (!D && within(Tc, cd.group) && within(Tc | B, ce.enc_area)) return flag;
    if ((shl0 & ce.bad_moves & adjT) && !(adjT & cd.bad_moves)) return flag;
    // c adds nothing new and d is a shared liberty that c's move turns into a connection point.
    // Each path in this block returns, so the cut-string row below is not reached from here.
    if (!D1 && (adjT & shl0 & ce.cnn_cand & ~v.cnn_cand[0] & Bd)) {
        if (!(ce.ob_pts2 & B)) return flag;
        if ((shl0 & B) && (nc & def & ~v.atari)) return next;
        return (nd & def & ~v.atari) ? flag : next;
    }
    // Gives flag only if c's cut strings among the targets include some that d lacks and d has
    // none that c lacks. With {1, 2} for c and {1} for d the answer is flag; with {1} and {2} each
    // has its own, so it is next.
    if (a.ob_cut_strs[c] & Tc & ~a.ob_cut_strs[d]) return (a.ob_cut_strs[d] & Tc & ~a.ob_cut_strs[c]) ? next : flag;
    return next;
}

// Row 2.3: the capture-target value, with the target census, the pair
// comparison, the dead-part flag, the base and the value's terms.
int rank::target_value(g0_cand& k) {
    const int c = k.c;
    const mask B = k.B;
    const candval_t& ce = *k.ce;
    const mask Tc = x.cap_targets[c];

    // (a) Target census: the strings aimed at, their weak ones, the pinch point.
    int counter = 1, nstr = 0;
    // adjT gathers the neighbours of the strings aimed at, other_adj those of attacker strings not
    // aimed at and not wholly inside c's result. counter starts at 1 and loses the stone count of
    // each weak target: one such string of three stones takes it to -2, so V starts two below its
    // base.
    mask adjT = 0, other_adj = 0, big_adj = 0;
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (!(s.string & Tc)) {
            if (!within(s.string, a.ob_res[c])) other_adj |= s.adjacent;
            return;
        }
        ++nstr;
        adjT |= s.adjacent;
        // repr is used as an array index here, so a value outside 0 to W-1 gives an empty mask
        // instead of a read.
        const mask own_ladder = s.repr >= 0 && s.repr < W ? e.node.cand_eval[s.repr].ladder_pts : 0;
        // Read as: a shared liberty outside the connections, or one of the string's own chase moves.
        if (s.nlib <= 2 && (s.libs & ce.shared_libs & (~ce.cnn_cand | own_ladder))) counter -= s.nstone;
        if (s.nstone >= 3 && (s.string & ce.lib2)) big_adj |= s.adjacent;
    });
    if (nstr >= 2) e.line.cur_ply.seq_marks |= B;
    // Pinch points are empty after the move, are not connection points, and touch both a string
    // aimed at and another one.
    const mask pinch = k.emp_after & ~ce.cnn_cand & adjT & other_adj;
    // Set before the comparison loop because compare reads c's mark in its first paired rows, and
    // the base below reads it again.
    if (pinch & big_adj) a.ob_marks |= B;
    // From here on the candidate counts with n_all. The caller sees the change: with n_new 2 and
    // n_all 6 the gap stage would give 0x706, not 0x702.
    k.n_new = k.n_all;

    // (b) Comparison flags against the other moves aiming at the same targets.
    int F = 0;
    // Runs from the end of the list and stops at the first rival that makes c the worse move, so
    // the flags of rivals not yet visited are not collected.
    for (int i = list.n - 1; i >= 0 && !(F & kFlagWorse); --i) {
        const int d = list.at[i];
        const mask Bd = bit(d);
        if (d == c || ((a.tried_cut | a.poor_moves) & Bd)) continue;
        if ((v.ladder_strings2 & Bd) && !attacker_string_at(e, d).captured) continue;
        const mask Td = x.cap_targets[d];
        // Only nested target sets are compared. With {1, 2} for c, a rival with {2} goes on, while
        // one with {2, 3} overlaps but is skipped because neither set contains the other.
        if (!(Td & Tc) || !(within(Td, Tc) || within(Tc, Td))) continue;
        const candval_t& cd = e.node.cand_eval[d];
        if (!within(Tc, cd.enc_area | Td)) {
            F |= kFlagWider;
            continue;
        }
        // Read as: the branch is chosen by the containment; the flag needs few passes of d.
        if (!within(Td, ce.enc_area | Tc)) {
            // Four passes of d still set the flag and five do not; either way the detailed
            // comparison is left out for this rival.
            if (a.ob_count[d] < 5) F |= kFlagNarrow;
            continue;
        }
        // Reached when each side's targets are covered by the other side's targets or enclosed
        // area, so the two sets need not be equal.
        F |= kFlagSame;
        const pair_outcome o = compare(k, d, adjT);
        if (o == pair_outcome::flag) {
            F |= kFlagWorse;
            break;
        }
        if (o == pair_outcome::count) ++counter;
        // A second way to the worse flag after compare has answered next or count: both moves are
        // flagged, c is a shared liberty within the connections and d is one outside them.
        if ((a.ob_flags & B) && (a.ob_flags & Bd) && (v.shared_libs[0] & v.cnn[0] & B) &&
            (v.shared_libs[0] & ~v.cnn[0] & Bd))
            F |= kFlagWorse;
    }

    // (c) The move takes a dead part and nothing else of the open area.
    if (!a.race_pts) {
        const mask seeds = a.part_seeds & a.dead_parts & ~a.ob_result & a.ob_res[c];
        if (seeds && !(ce.enc_area & att & ~(v.enc_area | B | Tc)) && (v.open_area & ~(a.dead_parts | a.ob_result))) {
            // Takes the first part that meets the seeds and ignores later ones. If no part meets
            // them, first stays empty and the test below allows nothing beyond the current result.
            mask first = 0;
            for (int i = 0; i < a.part_count && i < W && !first; ++i)
                if (a.part_sets[i] & seeds) first = a.part_sets[i];
            // Read as: nothing of the open area outside the current result and that first part.
            if (!(a.ob_res[c] & v.open_area & ~(a.ob_result | first))) F |= kFlagDead;
        }
    }

    // (d) The base.
    const mask D = (ce.me_pts2 & ~v.lib2) | (def & ce.ladder_strs);
    // For a marked move that is not a shared liberty, s is 0 only when D meets both touch_nolib[0]
    // and c's neighbours. The mark may have been set by the pinch test above.
    const int s =
        ((a.ob_marks & B) && !(v.shared_libs[0] & B) && (!(D & v.touch_nolib[0]) || !(D & e.geo.adj(c)))) ? 1 : 0;
    const int nT = k.nT, n_all = k.n_all;
    const mask lad_off = Tc & v.ladder_strings & ~edge;
    int base = 0;
    bool late_row = false;  // rows 9 to 19
    // First match wins. F & 0xf looks at the wider, narrow and same bits; F & 0xb also ignores
    // same. A move with narrow and same has F = 6, which fails the first row but matches the later
    // (F & 0xb) == 2 and gets 0x580.
    if ((F & 0xf) == 2 && s == 1) base = 0x200;
    else if (ce.shared_libs & v.cnn[0] & ~ce.cnn & k.S.adjacent) base = 0x200;
    else if ((F & 0xf) == 3 && s == 1) base = 0x300;
    else if ((F & kFlagSame) && (F & kFlagWorse) && s == 1) base = (F & kFlagNarrow) ? 0x200 : 0x300;
    else if ((F & kFlagSame) && (a.ob_marks2 & B)) base = 0x300;
    else if ((v.enc_cuts & B) && (k.S.string & v.small_areas)) base = 0x500;
    else if ((F & 0xb) == 2) base = 0x580;
    else if (k.f > 0 && n_all < 2 && !(a.ob_res[c] & ~a.ob_result & B)) base = 0x300;
    else {
        // Bases set from here on are still open to the reductions below; those of the earlier rows
        // stay as chosen. By the row that tests n_all >= 5 or nT > 0, nT is at most 2, since three
        // or more already gave 0x800.
        late_row = true;
        if ((F & 0xb) == 3) base = 0x680;
        else if (F & kFlagDead) base = nT == 0 ? 0x480 : nT == 1 ? 0x4a0 : (Tc & v.atari) ? 0x4c0 : 0x4a0;
        else if (nT >= 3) base = 0x800;
        else if ((a.race_pts & B) && !(v.ladder_strings2 & B)) base = 0x780;
        else if (nT == 2 && lad_off) base = 0x780;
        else if (n_all >= 5 && nT > 0 && lad_off && !(F & kFlagWorse)) base = 0x780;
        else if (cnt(Tc & v.ladder_strings & v.side_reps[0]) >= 2) base = 0x730;
        else if (n_all >= 5 || nT > 0) base = ((n_all >= 5 && nT > 0) || F == 0) ? 0x730 : 0x720;
        else if ((a.ob_marks & B) && !(v.single_shared[0] & B)) base = 0x680;
        else if (!k.S.captured && !((ce.enc_links | ce.enc_wall | ce.enc_cuts | v.shared_libs[0]) & B) && k.S.nlib < 3)
            base = 0x680;
        else base = (Tc & v.ladder_strings) ? 0x700 : 0x680;
    }
    if (late_row) {
        // Must precede the ko cap. A worse move drops from 0x730 to 0x6b0, and the next test can
        // then lower it to 0x680; from 0x700 it lands on 0x680 at once and the cap changes
        // nothing.
        if (F & kFlagWorse) base -= 0x80;
        if ((F & kFlagSame) && base > 0x680 && nT == 0 && (v.kos_def & B) && !(a.open_rest & e.geo.diag(c) & emp))
            base = 0x680;
    }

    // (e) The value.
    int V = base + counter;
    if ((k.lib_after != 0 || (e.geo.adj(c) & def)) && (v.shared_libs[0] & ~v.cnn_cand[0] & B)) V += 1;
    if (v.shared_libs[0] & ce.shared_libs & ~ce.cnn_cand & e.geo.adj(c)) V -= 8;
    // Example: base 0x730, counter 1, n_all 5 and nT 2 give 0x730 + 1 + 20 + 8 = 0x74d before the
    // other terms. The nT term jumps from 2 for one to 8 for two.
    V += 4 * n_all;
    V += nT == 1 ? 2 : nT >= 2 ? 4 * nT : 0;
    // No overlap with the zone earns 4; if the zone does overlap, the points themselves may still
    // miss ob_pts3 and earn 2. The two are not added together.
    if (ce31.ob_pts3) {
        if (!(ce.tgt_zone & ~k.S.captured & ce31.ob_pts3)) V += 4;
        else if (!(ce.ob_pts & ce31.ob_pts3)) V += 2;
    }
    if (k.S.nlib >= 2 && (ce.enc_pockets2 & ~ce31.enc_pockets2)) V += 0x10;
    if (a.single_cut_pts & B) V += (e.geo.adj(c) & def) ? 16 : 8;
    if (!(v.marked_libs & B) && k.lib_after < 2) V -= 1;
    if (within(Tc, ce.enc_wall)) V += 1;
    const mask lone_cuts = (v.shared_libs2[0] | edge) & ce.me_best[0].points & a.ob_res[c] & v.single_shared[0] &
                           ~(a.shape_pts | ce.eyes_att | B);
    for (int q : points(lone_cuts)) {
        const mask nq = e.geo.adj(q) & k.att_after;
        // One neighbouring attacker stone outside c's result or in atari spares this point the
        // deduction. A point with no attacker neighbour is not spared and goes on to the diagonal
        // test.
        if (nq & (~a.ob_res[c] | ce.atari)) continue;
        if (e.geo.diag(q) & ~ce.atari & v.touch[0]) V -= 4;
    }
    V += cnt(k.S.captured);
    V -= a.ob_count[c];
    V -= 4 * cnt(a.ob_res[c] & ce.bad_moves);
    return V;
}

// Row 2.4: the race value.
int rank::race_value(const g0_cand& k) const {
    // A negative race_stone means no string; its liberties then count as empty, so the first row
    // applies and the base is 0x750 or 0x740. With the extras the result lies between 0x73f and
    // 0x762, below the 0x780 from which the race stage starts its larger raise.
    const b_gamt* R = a.race_stone >= 0 ? str(a.race_stone) : nullptr;
    const mask rlibs = R ? R->libs : 0;
    int V;
    if (!(rlibs & v.shared_libs[1])) V = k.lib_after >= 3 ? 0x750 : 0x740;
    else if (!(v.shared_libs[1] & k.B)) V = 0x740;
    else V = (a.shape_pts & k.B) ? 0x754 : 0x744;
    if (k.ce->enc_wall & k.B) V += 2;
    if (k.S.captured & v.touch_nolib[0]) V += 8;
    if (v.touch_nolib[0] & k.ce->ladder_strs) V += 4;
    if (k.S.nlib == 1) V -= 1;
    return V;
}

// Stage 2, capture analysis (first matching row).
int rank::capture_analysis(g0_cand& k) {
    const mask B = k.B;
    const candval_t& ce = *k.ce;
    if (a.corner_reply & B) return k.n_new + 0xb00;
    if (T30 && T30->nlib == 2 && (T30->libs & B) && (ce.enc_wall & B) && !(T30->adjacent & ce.atari) &&
        (ce31.eyes_def & a.open_rest & T30->libs))
        return 0xa00;
    // Targets alone are not enough: a move with f above 0 must also have ncap of at least f, and a
    // small gain in a position of at most two parts is refused when the rest of the open area is
    // dead. A refused move is still tried on the rows below.
    if (x.cap_targets[k.c] && (k.f == 0 || k.ncap >= k.f) &&
        !(k.n_new <= 4 && a.part_count <= 2 && within(a.open_rest, a.dead_parts)))
        return target_value(k);
    if ((a.race_pts & B) && !(v.ladder_strings2 & B)) return race_value(k);
    if ((a.ob_flags & B) && (ce.enc_pockets2 & a.ob_sets2[k.c] & ~ce31.enc_pockets2)) return k.n_new + 0x680;
    if ((a.ob_res[k.c] & B) && k.n_new != 0) return g0_capture_branch(e, x, k);
    if (a.big_area & B) return g0_big_area_branch(e, x, k);
    // With lib_after 4 and nT and f at 0, the value is 0x384 if c's neighbours all lie in the open
    // rest, else 0x304. Either is low enough for the wall reading when the move took new points.
    if ((a.open_rest & B) && k.lib_after >= 4)
        return (within(e.geo.adj(k.c), a.open_rest) ? 0x380 : 0x300) + k.lib_after + 4 * k.nT - k.f;
    if (a.open_rest & B) return g0_open_area_branch(e, x, k);
    // Zero means that no row matched, and run then calls the wall reading even if n_new is 0.
    return 0;
}

// Stage 3, wall reading: the base b of the first matching row. skip_fold is
// set by the row that goes straight on to the race.
int rank::wall_base(const g0_cand& k, bool& skip_fold) const {
    const int c = k.c;
    const mask B = k.B;
    const candval_t& ce = *k.ce;
    const move_string& S = k.S;
    const mask nc = e.geo.adj(c), dc = e.geo.diag(c);
    const mask Wn = att & ce.enc_wall & ~v.enc_wall;  // the wall the move adds
    const mask Wall = ce.enc_wall & ~v.enc_wall;
    const mask Q = ce31.bad_moves;
    const bool off_edge = !(edge & B);
    const int ncapt = cnt(S.captured);
    const mask shl0 = v.shared_libs[0];

    // 1. Wall counts.
    int m = 0, kk = 0;
    // m is the largest liberty count among the strings of the added wall. It is set only in this
    // branch, so when the other branch makes kk positive the row below gives exactly 0x580.
    if (Wn) {
        mask X = 0;
        for (int q : points(Wn))
            if (const b_gamt* s = trial_string(e, c, q)) {
                X |= s->libs;
                m = std::max(m, s->nlib);
            }
        mask Y = 0;
        for (int q : points(X & ce.shared_libs)) Y |= e.geo.adj(q);
        const mask focus_out_att = att & ~a.race_focus;
        // This counts points, so a string may count more than once. That does no harm, as kk is
        // only tested for being above zero.
        for (int q : points(Y & att & ~ce.atari & ~a.wall_union)) {
            const b_gamt* s = str(q);
            if (s && ((s->string & ~a.race_focus) || (s->ring2 & focus_out_att))) ++kk;
        }
    } else if ((nc & def & ~ce31.atari) && (ce.group & att & ~v.marked) && (v.open_area & ~ce.ob_pts)) {
        mask seen = 0;
        for (int q : points(ce.group & k.att_after & ~v.marked)) {
            const b_gamt* s = trial_string(e, c, q);
            if (!s || (s->string & seen)) continue;
            seen |= s->string;
            if (!(s->ring2 & v.marked)) ++kk;
        }
    }

    // 2. The base.
    if (k.f > 0 && !(v.leaves_open & B)) {
        // The value returned here already has f taken off. The flag makes wall_reading use it
        // directly, where the normal path would subtract f a second time.
        skip_fold = true;
        return 0x100 - k.f;
    }
    if ((shl0 & B) && (S.string & a.ob_result) && (S.string & ~a.ob_res[c])) return 0x100;
    if (a.ob_marks & B) return 0x180;
    if (S.string & ce.enc_wall) {
        // Open points this move newly reaches. One gives 0x584, two give 0x608 and three give
        // 0x68c; none falls through to the later rows.
        const int n = cnt(a.open_rest & a.ob_aux[c] & ~(a.dead_parts | a.ob_aux[kCurrent] | B));
        if (n == 1) return 0x580 + 4 * n;
        if (n == 2) return 0x600 + 4 * n;
        if (n >= 3) return 0x680 + 4 * n;
    }
    if (kk > 0) return 0x580 + 4 * m;
    if ((a.weak_def_libs & B) && (a.weak_def_strs & nc & ce.me_pts2)) return 0x570;
    if ((a.single_cut_pts & B) && !(a.shape_pts2 & B)) return 0x560;
    // The move captures off-edge cut stones. The base depends on how open c stays and what is left
    // around it, and each captured stone adds 2: base 0x550 with three captures gives 0x556.
    if (S.captured & a.cut_libs & v.touch_nolib[0] & ~edge) {
        int b;
        if (k.lib_after <= 2 && within(S.captured, ce31.me_pts2) && !(nc & emp & a.parts_adj_union)) {
            if (nc & def & ~S.captured) b = 0x550;
            else b = (S.captured & a.list_links) ? 0x480 : 0x400;
        } else {
            b = S.nlib == 1 ? 0x300 : 0x550;
        }
        return b + 2 * ncapt;
    }
    if ((Q & v.single_shared[0] & ~ce.enc_wall & B) && (S.adjacent & Q)) return 0x540;
    if ((S.string & att & v.open_area) && S.nlib >= 3 && (a.shape_pts & ~edge & B) && (nc & def)) return 0x540;
    if ((S.string & Wall) && off_edge && (nc & att & v.atari) && (nc & att & v.open_area & v.lib2 & ~v.atari))
        return 0x540;
    if (off_edge && (Q & B) && (nc & v.lib2 & ~v.enc_wall)) return 0x530;
    if (a.ob_mask3 & B) return 0x510;
    // outer is set when a diagonal of such a ladder stone holds a further contact point outside L
    // that is not a defender stone in atari. With outer set, one capture and two ladder stones
    // left on the board, the value is 0x500 + 2 + 2 = 0x504.
    if (const mask L = ce.ladder_strs & v.touch_nolib[0] & ~edge; L && (ce.ladder_strs & a.cut_libs)) {
        bool outer = false;
        for (int q : points(L))
            if (e.geo.diag(q) & v.touch_nolib[0] & ~L & ~(def & v.atari)) outer = true;
        return (outer ? 0x500 : 0x300) + 2 * ncapt + cnt(def & ce.ladder_strs & ~S.captured);
    }
    if ((a.shape_pts & a.cut_libs & edge & B) && (nc & emp & e.geo.line2_pts) && (dc & def)) return 0x480;
    if (g0_pid(e, c) == 0x11 && !((nc | dc) & att & edge) && (shl0 & B)) return ((nc | dc) & def) ? 0x480 : 0x380;
    // Once entered, this block returns on each path, so the rows below it are not tried for such a
    // move, even where they would give more.
    if ((att & v.open_area & ce.enc_wall) && S.nlib >= 3 && (S.captured || ((shl0 | ce.enc_wall) & B))) {
        const mask Z = ce.enc_wall & ~(ce.group | B | v.enc_wall);
        // Z has to be tested for being non-empty, because an empty set lies within any other.
        if (!S.captured && Z && within(Z, a.group_union)) return 0x300;
        if (a.shape_pts & ~edge & ~v.cnn_cand[0] & B) return 0x480;
        if (ce.shared_libs & a.ob_marks & S.libs & shl0 & v.open_area) return 0x480;
        if ((S.string & v.open_area) && off_edge && !(shl0 & B) && (ce.shared_libs & ~shl0 & nc & v.marked_libs))
            return (dc & def & ~v.atari) ? 0x480 : 0x400;
        if (!S.captured) return (ce31.eyes_att & B) ? 0x380 : 0x3f0;
        return 0x400;
    }
    if (k.nT >= 4) return 0x400 + k.nT;
    if (ce.enc_wall & x.atari_wall_strs) return 0x400;
    if (S.nlib >= 2 && (ce.ladder_strs & a.cut_libs)) return 0x380;
    if ((S.string & a.list_tail_att) && (ce.enc_pockets2 & ~ce31.enc_pockets2 & S.adjacent)) return 0x340;
    if (a.cut_libs & v.single_shared[0] & ~ce31.eyes_att & B) return 0x300;
    if ((v.enc_links & B) && (S.string & v.enc_cuts)) return 0x280;
    if (cnt(Wall) >= 4) return 0x280;
    // A move touching a defender stone is settled inside this block, at values from 0x200 to
    // 0x280.
    if (nc & def) {
        if (a.ladder_lib_pts & B) return 0x280;
        if (ce.enc_wall & shl0 & B) return (v.shared_libs[1] & B) ? 0x220 : 0x210;
        if (ce.enc_wall & att & v.atari) return 0x220;
        if (k.lib_after >= 2 && (ce.group & ~v.tmask_fixed & B)) return 0x210;
        if (v.marked_libs & B) return 0x208;
        if (v.kos_def & B) return 0x202;
        return S.nlib == 1 ? 0x200 : 0x206;
    }
    if (ce.enc_wall & shl0 & B) {
        // Must come before low(Wn), which needs at least one point. Only the lowest point of the
        // added wall is looked at below.
        if (!Wn) return 0x204;
        const int i = low(Wn);
        // Looked up in the current position. Where it finds no string, the diagonals and
        // neighbours of the point stand in for the string's own sets.
        const b_gamt* Ri = str(i);
        const mask Y = a.open_rest & (Ri ? Ri->ring2 : e.geo.diag(i));
        const mask ri_adj = Ri ? Ri->adjacent : e.geo.adj(i);
        // Y1 is tried before Y2 and only the lowest point of the chosen set is examined, so a
        // better point higher in the same set has no effect.
        if (const mask Y1 = Y & v.touch_nolib[1] & ~v.outside_areas) {
            const int j = low(Y1);
            return (ri_adj & string_adj(j) & v.atari) ? 0x230 : 0x210;
        }
        if (const mask Y2 = Y & v.shared_libs[1] & ~v.cnn_cand[1]) {
            const int j = low(Y2);
            return (a.open_rest & e.geo.adj(j) & att & a.ob_aux[c]) ? 0x220 : 0x210;
        }
        return 0x204;
    }
    if (v.marked_libs & B) {
        if (!(nc & v.tmask_fixed) && (nc & emp & (e.line.cur_ply.excluded | v.ladder_strings2))) return 0x20c;
        if (nc & v.shared_libs[1]) return 0x20a;
        return 0x202;
    }
    return 0x200;
}

// Stage 3 whole: the base folded into V (only raises, apart from +1 and +8).
int rank::wall_reading(const g0_cand& k, int V) const {
    bool skip_fold = false;
    int b = wall_base(k, skip_fold);
    if (skip_fold) return std::max(V, b);
    b -= k.f;
    // A move with f above 0 leaves here and gets neither of the two small extras below.
    if (k.f > 0) return std::max(V, b);
    // One more when the move takes a liberty from the target string, comparing the trial position
    // with the current one.
    if (k.S.nlib >= 2 && T30) {
        const b_gamt* t30 = trial_string(e, k.c, kTarget);
        if (t30 && t30->nlib < T30->nlib) b += 1;
    }
    V = std::max(V, b);
    // Added after the maximum, so it counts even when V was already above the wall base. The move
    // must keep the whole current result and need fewer passes: V = 0, b = 0x200 and counts of 3
    // against 5 give 0x208.
    if ((x.evaluated & k.B) && !(a.ob_marks & k.B) && within(a.ob_result, a.ob_res[k.c]) &&
        a.ob_count[k.c] < a.ob_count[kCurrent])
        V += 8;
    return V;
}

// Stage 4, capturing race.
int rank::race_stage(const g0_cand& k, int V) const {
    const mask B = k.B;
    const candval_t& ce = *k.ce;
    const mask A = a.race_cands, C = a.race_gain, D = a.race_new;
    // The vital value is consulted only when a vital point exists. A zero there holds the raises
    // below down to a single step.
    const bool vital_zero = (a.big_area & B) && a.vital_point >= 0 && a.vital_value[k.c] == 0;
    const bool in_group = (k.S.string & ce.group) || (a.open_rest & B);
    if ((C & A & B) && (in_group || (a.ob_aux[k.c] & a.open_rest & ~(a.ob_aux[kCurrent] | edge)))) {
        if (in_group && vital_zero) {
            V += 1;
        } else {
            const int e1 = k.n_new + 0x740;
            // With n_new 2, a move in D whose V is below 0x742 gets 0x742 less its btl_value;
            // otherwise the value becomes at least 0x782. A move in D already at 0x742 therefore
            // takes the larger raise.
            if (V < e1 && (D & B)) V = e1 - ce.btl_value;
            else V = std::max(V, k.n_new + 0x780);
        }
    } else {
        const int e1 = k.n_new + 0x680;
        const bool racer = (A & ~v.kos_att & B) != 0;
        if (V < e1 && racer && (k.S.nlib > 2 || (k.S.string & ce.enc_wall))) V = e1;
        else if (V <= 0x67f && racer && (a.open_rest & B) && !(e.geo.adj(k.c) & a.ob_result))
            V = vital_zero ? V + 1 : 0x680;
    }
    // A gap point not covered by the connections, with its diagonals all defender stones or in
    // atari, is given at least 0x600.
    if (V <= 0x5ff && (v.enc_gaps & v.tmask_open & ~a.cnn_union & B) && within(e.geo.diag(k.c), def | ce.atari))
        V = 0x600;
    return V;
}

// Stage 5, bonus regions.
int rank::bonus_stage(const g0_cand& k, int V) const {
    const mask B = k.B;
    // Added whether or not c lies in a bonus region; the region test below can then only raise the
    // sum.
    V += a.prio_bonus[k.c];
    if (((a.bonus_pts | x.bonus_pts2) & B) && (a.bonus_zones[k.c] & v.alive_blocks)) {
        int xv;
        // Equality, not overlap: c gets 0x720 or 0x710 only as the sole bonus point of its set.
        // One of several points falls to the rows with 0x600 or less.
        if (a.bonus_pts == B) xv = 0x720;
        else if (x.bonus_pts2 == B) xv = 0x710;
        else if (k.ce->ob_mask & k.S.captured & edge) xv = 0x600;
        else if (a.bonus_pts & B) xv = cnt(k.ce->enc_wall & ~v.enc_wall & ~B) > 3 ? 0x500 : 0x300;
        else xv = 0x300;
        const int prev = a.prev_move_index;
        // A neighbour of the previous move with f at 0 gains 0x300, so a sole bonus point goes
        // from 0x720 to 0xa20. The comparison with kCurrent keeps an index that is not a board
        // point out of the lookup.
        if (prev < kCurrent && k.f == 0 && has(e.geo.adj(k.c), prev)) xv += 0x300;
        V = std::max(V, xv);
    }
    return V;
}

// Stage 6, edge gaps.
int rank::gap_stage(const g0_cand& k, int V) const {
    // Values of 0x700 and above pass unchanged, so the results assigned below replace lower values
    // only.
    if (V > 0x6ff) return V;
    const mask race_marks = a.race_outer | a.race_cand_areas | a.ob_marks | a.tried_cut;
    if (a.gap_prev & k.B) return k.n_new + 0x700;
    if (V <= 0x69f && (a.gap_breakers & ~race_marks & k.B) && (v.ladder_strings2 & e.geo.adj(k.c) & a.open_rest))
        return k.n_new + 0x6a0;
    return V;
}

// Stage 7, the answer to the previous move (every candidate).
int rank::answer_stage(const g0_cand& k, int V) const {
    // Two ranges: above 0x6fe the answer adds only 0x10; below that it adds 0x300 but stops at
    // 0x6ff. So 0x200 becomes 0x500 and 0x500 becomes 0x6ff, still under the moves that had
    // already reached 0x700. With f at 1 or 2 the raise needs an open liberty that is not shared;
    // with f at 3 or more there is none.
    if (a.prev_answer & k.B) {
        if (V > 0x6fe) {
            V += 0x10;
        } else if (k.f == 0 || ((k.f == 1 || k.f == 2) && (a.open_rest & k.S.libs & ~k.ce->shared_libs))) {
            V = std::min(V + 0x300, 0x6ff);
        }
    }
    return V;
}

// Stage 8, the defender's ko point (every candidate).
int rank::ko_stage(const g0_cand& k, int V) const {
    const mask B = k.B;
    const candval_t& ce = *k.ce;
    // A trial that keeps one of the attacker's ko points as an eye gets a floor of 0x210.
    // Otherwise a move with ncap of at most 1 may be cut down to 1 or to 0x201: 0x500 with n_new 1
    // can end at 0x201.
    if (v.kos_def & B) {
        if (ce.eyes_att & v.kos_att) {
            if (V <= 0x210) V = 0x210;
        } else if (k.ncap <= 1) {
            if (k.n_new == 0 && (a.open_rest & B) && !(e.geo.adj(k.c) & def & ce.atari)) V = 1;
            else if (V >= 0x202 && k.n_new < 2 && (a.ob_res[k.c] & e.geo.adj(k.c)) && (v.kos_att & ~a.ob_res[k.c]))
                V = 0x201;
        }
    }
    return V;
}

// Stage 9, the spare points (every candidate).
int rank::spare_stage(const g0_cand& k, int V) const {
    // This assigns 1 or 2 whatever V was, which is why it has to run last; a raise applied after
    // it would lift the spare points again.
    if ((ce31.enc_pockets2 & k.B) && !(e.geo.adj(k.c) & k.ce->enc_pockets2)) V = (v.shared_libs[0] & k.B) ? 2 : 1;
    return V;
}

void rank::run(g0_trace* trace) {
    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    for (int i = 0; i < list.n; ++i) {
        g0_cand k = g0_candidate(e, x, list.at[i]);
        const mask B = k.B;
        g0_trace t;
        // Stage 1: rows 1 to 5 go to the answer stage, row 6 to the race.
        int V = start_value(k);
        t.start = V;
        // The two kinds of non-negative start value are told apart by repeating the masks of
        // start_value, so a new row there has to be reflected here. A settled move skips stages 2
        // to 6, but the answer, ko and spare stages still apply to it.
        const bool settled = V >= 0 && ((a.tried_cut | a.poor_moves) & B || !(v.tried & B));
        const bool ladder_goal = V >= 0 && !settled;
        if (!settled) {
            if (!ladder_goal) {
                // Stage 2, then the wall reading for a low value that took new points or none.
                V = capture_analysis(k);
                t.capture = V;
                // n_new is read after the capture analysis, which may have changed it. A low but
                // non-zero value with no new points keeps what its branch gave and is not raised
                // by the wall.
                if (V <= 0x5ff && (V == 0 || k.n_new != 0)) V = wall_reading(k, V);
                t.wall = V;
            }
            // Stages 4 to 6 for the tried moves that are neither cuts nor poor.
            V = race_stage(k, V);
            t.race = V;
            V = bonus_stage(k, V);
            t.bonus = V;
            V = gap_stage(k, V);
            t.gap = V;
        }
        V = answer_stage(k, V);
        t.answer = V;
        V = ko_stage(k, V);
        t.ko = V;
        V = spare_stage(k, V);
        t.final_value = V;
        if (trace) trace[k.c] = t;
        // Every listed candidate keeps a priority of at least 1.
        pr[k.c] = V < 1 ? 1 : V;
    }
}

}  // namespace

void gamval0_rank(environment& e, const g0_list& list, g0_full& x, g0_trace* trace) {
    rank r(e, list, x);
    r.run(trace);
}

// The list can be empty because compare looks only at c and d. It reads a.ob_marks as it stands,
// so the answer depends on which candidates have been ranked before the call.
g0_pair g0_compare(environment& e, g0_full& x, const g0_cand& k, int d, mask adjT) {
    const rank r(e, g0_list{}, x);
    return r.compare(k, d, adjT);
}

int g0_wall_base(environment& e, g0_full& x, const g0_cand& k) {
    const rank r(e, g0_list{}, x);
    // The flag is dropped, so a base from the row that skips the fold comes back as 0x100 - f,
    // while the others come back before f is taken off.
    bool skip_fold = false;
    return r.wall_base(k, skip_fold);
}

}  // namespace tsuctl
