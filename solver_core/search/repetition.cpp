// Repetition and end-of-line checks: positions on the line are compared by the
// two stone masks of the move-stack records, one record per ply below the top.
#include "solver_core/search/repetition.h"

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/lifearea.h"

namespace tsucore {

namespace {

// Ply flags this file sets and reads (core/records.h): kPlyRepeat0 a repetition
// on the line (the node's list may be reused), kPlyRepeat1 one through passes,
// kPlyRepeat2 one two plies back that did not decide the node, kPlyNoRegA|B do
// not register in the GK, kPlyRecreate (kPlyRecreate2: two or more) a move of
// the side to move recreates an earlier position, kPlyEndOfLine the end-of-line
// check spoke, kPlyExact the pass phase of the line has ended.
constexpr std::int32_t kPlyNoReg = kPlyNoRegA | kPlyNoRegB;

template <class M>
bool same_position(const b_gamt<M>* a, const b_gamt<M>* b) {
    return a->stones[0] == b->stones[0] && a->stones[1] == b->stones[1];
}

template <class M>
bool is_pass(const b_gamt<M>* r) {
    return r->point == width<M>::pass_index;
}

// Flags of ply j of the current line (the working ply at the current depth).
template <class M>
std::int32_t& ply_flags(line_t<M>& line, int j) {
    return j == line.depth ? line.cur_ply.flags : line.plies[j].flags;
}

// The line must have one move record per ply above the start position.
template <class M>
void check_line(tsuobj<M>& e, int plies_needed) {
    if (!e.stack.gamt_cur || e.line.depth < 0 || e.line.depth >= width<M>::ply_rows ||
        e.stack.gamt_count < plies_needed)
        prnerr(e, kRepShortLine);
}

// Pass rule of a repetition through the last move's pass.
template <class M>
int pass_rule(const tsuobj<M>& e) {
    const int d = e.line.depth;
    if (!(e.line.plies[d - 1].flags & kPlyExact)) return kRepeatNone;
    const int side = e.problem.tsume_pa.sekiiki ? 1 : 0;  // who may not pass into a repetition
    return e.line.defender_to_move == side ? kRepeatWon : kRepeatNone;
}

}  // namespace

template <class M>
int repchk(tsuobj<M>& e) {
    constexpr int PASS = width<M>::pass_index;  // also "no ko point"
    const int d = e.line.depth;
    if (d == 0) return kRepeatNone;
    check_line(e, d);
    ply_record<M>& cur = e.line.cur_ply;
    // Position at ply j is held by the record of the move played at ply j-1.
    b_gamt<M>* const top = e.stack.gamt_cur;
    auto at = [&](int j) { return top - (d - j); };

    const b_gamt<M>* marked =
        string_on<M>(e.stack.string_map[e.stack.gamt_count], top->stones[0] | top->stones[1], width<M>::kind4_index);
    if (marked && (top->string & marked->string)) return kRepeatNone;
    const bool exact = cur.flags & kPlyExact;
    const bool last_pass = is_pass(top);
    bool ko = top->kou != 0;

    // Walk back along the line.
    int k = d, parity = 0, c[2] = {0, 0}, r = -1;
    const b_gamt<M>* matched = nullptr;
    const b_gamt<M>* p = top;
    for (;;) {
        if (is_pass(p)) ++c[parity];
        if (exact && !(ply_flags(e.line, k - 1) & kPlyExact)) break;
        const b_gamt<M>* q = at(k - 1);
        bool two_back = false;
        if (!same_position(top, q)) {
            parity ^= 1;
            if (q->nstone >= 2) ko = false;
            if (k <= 1) break;
            p = q;
            --k;
            continue;
        }
        if (parity == 1) {
            r = k - 1, matched = q;
            break;
        }
        // Same position with the other side to move: only through passes.
        if (is_pass(q)) {
            if (k - 1 == 0) prnerr(e, kRepPassAtStart);
            ++c[1];
            two_back = true;
        } else {
            const int t = c[1] + 1;
            if (c[1] >= c[0]) {
                c[1] = t;
                r = k - 1, matched = q;
                break;
            }
            if (c[0] != t) {
                r = k - 1, matched = q;
                break;
            }
            if (k <= 1) break;
            two_back = true;
        }
        if (two_back) {
            if (k < 2) break;
            if (exact && !(ply_flags(e.line, k - 2) & kPlyExact)) break;
            const b_gamt<M>* q2 = at(k - 2);
            if (same_position(top, q2)) {
                r = k - 2, matched = q2, parity = 1;
                break;
            }
            p = q2;
            k -= 2;
            parity = 0;
            if (k < 1) break;
        }
    }

    int result = kRepeatNone;
    if (r >= 0) {
        cur.reuse_ply = r;
        int mark_from = r + 1;  // plies r+1 .. d get the no-register bits
        if (c[0] != c[1]) {
            result = c[0] < c[1] ? kRepeatWon : kRepeatLost;
        } else if (r == d - 2) {
            if ((e.line.plies[r].flags & kPlyRepeat2) || (e.line.plies[d - 1].flags & kPlyRepeat0)) {
                result = kRepeatWon;
            } else if (!last_pass) {
                if (is_pass(matched) || e.line.plies[d - 1].goal_side == e.line.defender_to_move) {
                    result = kRepeatWon;
                } else {
                    cur.flags |= kPlyRepeat0 | kPlyRepeat2;
                    result = kRepeatNone;
                }
            } else {
                cur.flags |= kPlyRepeat1;
                result = pass_rule(e);
            }
        } else if (c[1] == 0) {
            cur.flags |= kPlyRepeat0;
            const int g = e.line.plies[d - 1].goal_side, s = e.line.defender_to_move;
            const int lo = g == s ? r + 1 : r;
            bool found = false;
            for (int i = g == s ? d - 1 : d - 2; i > lo; i -= 2) {
                const ply_record<M>& pl = e.line.plies[i];
                if (!(pl.flags & kPlyRepeat2)) continue;
                found = true;
                if (exact) {
                    result = kRepeatWon;
                } else if (pl.reuse_ply <= r) {
                    result = kRepeatWon;
                    if (g == s) {
                        const int played = at(i + 1)->point;  // the move played at ply i
                        if (pl.repeat_moves & ~bit<M>(played)) result = kRepeatNone;
                    }
                } else {
                    result = g != s ? kRepeatWon : kRepeatLost;
                    if (g == s) mark_from = d;
                }
                break;
            }
            if (!found) {
                if (exact) {
                    result = kRepeatWon;
                } else if (g != s && !is_pass(matched)) {
                    cur.flags |= kPlyRepeat0 | kPlyRepeat2;
                    result = kRepeatNone;
                } else {
                    result = kRepeatWon;
                }
            }
        } else {
            cur.flags |= kPlyRepeat1;
            result = is_pass(at(r + 1)) ? pass_rule(e) : kRepeatNone;
        }
        for (int j = mark_from; j <= d; ++j) ply_flags(e.line, j) |= kPlyNoReg;
        if (result != kRepeatNone) return result;
    }

    // Moves of the side to move that recreate an earlier position.
    const int s = e.line.defender_to_move;
    if (last_pass || s == cur.goal_side) return kRepeatNone;
    int lim = 0, f = -1;
    // Bit 2 as the test above left it (a ply starts without it): a repetition two plies back sets the window here.
    if (cur.flags & kPlyRepeat2) {
        f = d;
    } else {
        for (int j = d; j >= 3; --j) {
            if (j - 1 < width<M>::move_seq_len && e.line.move_seq[j - 1] < 0) {
                lim = j - 1;
                break;
            }
            if (f < 0 && (e.line.plies[j - 1].flags & kPlyRepeat2)) f = j - 1;
        }
    }
    const M cand = e.node.vald.empty & e.geo.region_mask & ~e.node.vald.shared_libs[s] & ~bit<M>(PASS);
    int counted = 0;
    for (int i : points(cand)) {
        if (e.geo.adj_mask[i] & e.node.vald.multi[s]) continue;
        const int rc = b_gamchk(e.stack, e.geo, i, s);
        if (rc == kGamtFull) prnerr(e, kRepStackFull);
        if (rc < 0) continue;
        const b_gamt<M>* trial = e.stack.gamt_cur;
        if (d > lim) {
            for (int j = d - 1; j >= lim; j -= 2) {
                if (!same_position(trial, at(j))) continue;
                cur.repeat_moves |= bit<M>(i);
                if (j >= f - 1) ++counted;
                const int kp = cur.ko_point;
                if (kp >= 0 && kp < PASS && has(e.geo.region_mask, kp) && trial->kou == 0 && !ko) cur.ko_point = PASS;
            }
        }
        b_gambwd(e.stack);
    }
    if (counted >= 2) cur.flags |= kPlyRecreate | kPlyRecreate2;
    else if (counted == 1) cur.flags |= kPlyRecreate;
    return kRepeatNone;
}

template <class M>
int repchkx(const movestack_t<M>& st, int d) {
    // The trial move on top, one record per ply below it, then the start record.
    if (!st.gamt_cur || d < 0 || st.gamt_count < d + 1) return kRepeatNone;
    const b_gamt<M>* p = st.gamt_cur;
    const b_gamt<M>* const trial = p;
    int c[2] = {0, 0}, parity = 0;
    for (int j = 0; j <= d && p->nstone <= 2; ++j, --p, parity ^= 1) {
        if (is_pass(p)) ++c[parity];
        if (parity == 1 && same_position(trial, p - 1)) {
            if (c[1] < c[0]) return kRepeatWonByRule;
            if (c[0] < c[1]) return kRepeatLost;
            return c[0] ? kRepeatWon : kRepeatLostByRule;
        }
    }
    return kRepeatNone;
}

template <class M>
int tenchk(tsuobj<M>& e) {
    const int d = e.line.depth;
    const int s = e.line.defender_to_move;
    ply_record<M>& cur = e.line.cur_ply;
    if (d > 0) check_line(e, d);
    const bool last_pass = d > 0 && is_pass(e.stack.gamt_cur);

    if (e.node.lifearea_pts & e.node.vald.atari) {
        if (s == 0) return kEndPassStays;
        return d > 0 && (e.line.plies[d - 1].flags & kPlyRepeat11) ? kNodeLostByRule : kEndNoPass;
    }
    const int v = e.node.lifearea_verdict;
    const bool seki = e.problem.tsume_pa.sekiiki != 0;
    // Unsettled life areas end no line by rule. When seki counts as life the
    // defender may still pass: in a seki every move of its own on the board
    // fills a shared liberty, and the attacker, who may not pass back, then has
    // to show the capture.
    if (v == kAreaUnsettled && !last_pass) return seki && s == 1 ? kEndPassStays : kEndNoPass;
    if (v != kAreaUnsettled) {
        const std::int32_t F = cur.flags;
        cur.flags |= kPlyEndOfLine;
        if (!last_pass) {
            if (!seki) {
                if (s != cur.goal_side && e.node.vald.nkos[s] != 0) return kEndPassStays;
                if (s == 1) return kEndNoPass;
                return v == kAreaLivesNoWeakArea || (width<M>::is64 && v == kAreaLives) ? kEndPassStays : kEndNoPass;
            }
            if (s == 1) {
                if ((F & kPlyExact) || cur.goal_side == 0) return kEndPassStays;
                return v != kAreaOpenKo ? kEndPassStays : kEndNoPass;
            }
            if (cur.goal_side == 0) return kEndNoPass;
            if (F & kPlyExact) {
                const int kp = cur.ko_point;
                return kp >= 0 && kp < width<M>::pass_index && has(e.geo.region_mask, kp) ? kEndPassStays : kEndNoPass;
            }
            const bool ko_left = e.node.vald.nkos[0] != 0 || e.node.vald.gap_pair[0] != 0;
            return v == kAreaLivesNoWeakArea || ko_left ? kEndPassStays : kEndNoPass;
        }
    }
    // The last move was a pass.
    if constexpr (width<M>::is64) {
        if (d == 1 && e.problem.tsume_pa.focus_point == e.bpoints) return kEndNoPass;
    }
    if (seki) return s == 1 ? kEndPassStays : kEndNoPass;
    if (s == e.line.plies[d - 1].goal_side && e.node.vald.nkos[e.line.attacker_to_move] != 0) return kEndNoPass;
    // The defender's pass as the problem's first move is read out, not judged
    // by rule: the attacker may pass back and the defender then has to show its life.
    if (s == 0 && d == 1 && e.line.base_depth == 0 && pass_read_as_move(e)) return kEndPassStays;
    return s == 0 ? kNodeWonByRule : kEndNoPass;
}

#define VAK_REPETITION_INSTANCES(M)                   \
    template int repchk(tsuobj<M>&);                  \
    template int repchkx(const movestack_t<M>&, int); \
    template int tenchk(tsuobj<M>&);
VAK_REPETITION_INSTANCES(std::uint32_t)
VAK_REPETITION_INSTANCES(std::uint64_t)
#undef VAK_REPETITION_INSTANCES

}  // namespace tsucore
