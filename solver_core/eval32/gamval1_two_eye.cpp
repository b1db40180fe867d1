// Defender move priorities of the 32-bit core: the two-eye chain. Moves whose
// trial has two eyes come first, cheapest eyes first; then moves that add new
// living strings to an eye; then shape and connection moves.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;

// Base values of the chain.
constexpr int kOtherEye = 32;         // + distance: a point of another group's eye
constexpr int kOffMask = 96;          // + distance: a move outside the candidate mask
constexpr int kLostMove = 256;        // a move whose stone is lost without taking as much
constexpr int kTwoEyesInMask = 1856;  // - the two eyes' costs: a two-eye trial in the mask
constexpr int kNotKo = 64;            // two eyes without a ko capture
constexpr int kShape = 640;           // shape and connection moves
constexpr int kSharedLib = 650;       // ... on a shared liberty of the defender
constexpr int kSoleTwoEye = 2048;     // the only two-eye move, outside the mask
constexpr int kTwoEyesOff = 768;      // a two-eye trial outside the mask
constexpr int kGoalJoin = 432;        // joins goal stones to the target group
constexpr int kOneEyeNew = 1280;      // - cost: the eye of a slot
constexpr int kOneEyeAreas = 1568;    // the slot's eye is one of the move's eye areas
constexpr int kOneNewSlot = 256;      // one new slot reached
constexpr int kTwoNewSlots = 768;     // two or more
constexpr int kRouteFloor = 512;      // at most this on a route point: raised
constexpr int kRouteRaise = 513;      // + captures

int stones_of(mask m) { return cnt(m); }

}  // namespace

int two_eye_value(environment& e, const g1_work& w, int c) {
    const vald_t& v = e.node.vald;
    const eyeinfo_t& e31 = e.eyes.eye_info[kCurrent];
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const candval_t& ce31 = e.node.cand_eval[kCurrent];
    const mask cand_mask = e.line.cur_ply.cand_mask;
    const mask b = bit(c);
    const b_gamt* t = trial_string(e, c, c);
    const mask cap = t ? t->captured : 0;
    const mask str = t ? t->string : b;
    const int nstone = t ? t->nstone : 1;
    const mask newlive = ec.live_strings & ~b & ~e31.live_strings;
    mask J = b | cap;
    if (newlive & str) J |= has(cand_mask, c) ? newlive : newlive & ~str;
    const int ncap = stones_of((cap | rc.ladder_strs) & v.stone[0]);
    const int c0 = rc.me_best[0].cost, c1 = rc.me_best[1].cost;
    const mask nb = e.geo.adj_mask[c];
    const int free = cnt(nb & e.geo.region_mask & ~(v.stone[1] | v.enc_area));

    // 1. Another group's eye.
    if (has(e31.other_eyes, c)) return w.target_distance[c] + kOtherEye;

    int p = 0;
    const bool in_mask = has(cand_mask, c);
    if (in_mask && has(v.ladder_strings2, c) && ncap < nstone) {
        p = kLostMove;
    } else if (in_mask && ec.eyes_used > 1) {
        p = kTwoEyesInMask - c0 - c1 + (has(v.kos_att, c) ? 0 : kNotKo);
    } else if (in_mask && (w.two != 0 || ec.eyes_used == 0)) {
        // The shape value.
        int val;
        if (has(v.ladder_strings2, c)) {
            val = ncap - nstone + kShape;
        } else {
            if (has(v.shared_libs[1], c)) {
                val = kSharedLib + (has(w.eye_focus, c) ? ncap : ncap - 4);
                if (!has(v.single_shared[1], c)) val -= 1;
                if (!has(v.cnn_cand[1], c)) val += 2;
                if (!has(v.shared_libs2[1], c)) val -= 1;
            } else {
                val = ncap + kShape;
            }
            if (nb & v.stone[0] & w.eye_focus) {
                val += ncap + 2 * cnt(cap) + 40;
                if (!(rc.ladder_strs & v.touch[1])) val -= 16;
                if (!(rc.ladder_strs & v.touch_nolib[1])) val -= 16;
            }
        }
        if (has(ce31.eyes_def, c)) val -= 16;
        p = free + val + (free == 3 ? 4 : free >= 4 ? 36 : 0);
    } else if (in_mask) {
        // The one-eye value: the slots the move touches.
        const mask near = J | (rc.cnn_cand & ~ce31.cnn_cand);
        mask before = 0;
        int fresh = 0, mine = -1;
        for (int k = 0; k < w.slot_count; ++k) {
            const eye_slot& s = w.slots[k];
            if (!((s.points | s.border | s.corners) & near)) continue;
            if (!(s.points & before) && ((s.points | s.border | s.corners) & newlive)) ++fresh;
            before |= s.points;
            if (has(s.sure, c)) mine = k;
        }
        int q;
        if (mine >= 0 && has(w.slots[mine].sure, kG1Current)) {
            q = c0 < ce31.me_best[0].cost ? kOneEyeNew - c0 : kTwoEyesOff;
        } else if (mine >= 0 && (w.slots[mine].points & rc.eye_areas2)) {
            q = kOneEyeAreas;
        } else {
            q = kOneEyeNew - c0;
        }
        p = q + (fresh == 1 ? kOneNewSlot : fresh >= 2 ? kTwoNewSlots : 0);
    } else if (w.two_eye_moves == b) {
        p = kSoleTwoEye;
    } else if (ec.eyes_used > 1) {
        p = kTwoEyesOff;
    } else if ((str & v.tgroup) && (str & e.problem.goal_mask & ~v.tgroup)) {
        p = kGoalJoin;
    } else {
        return w.target_distance[c] + kOffMask;
    }

    // Adjustments.
    if (has(e.geo.corner_pts, c)) p -= 1;
    if (rc.eye_areas2 && !(rc.eye_areas2 & w.shared_eye_areas)) p += 10 - 4 * cnt(rc.eye_areas2 & rc.shared_libs);
    if (p <= kRouteFloor && has(w.route_pts, c)) p = cnt(cap) + kRouteRaise;
    return p < 1 ? 1 : p;
}

void gamval1_two_eye(environment& e, g1_work& w) {
    e.line.cur_ply.cand_mask |= w.route_pts;
    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    for (int i = 0; i < w.n; ++i) pr[w.list[i]] = two_eye_value(e, w, w.list[i]);
}

}  // namespace tsuctl
