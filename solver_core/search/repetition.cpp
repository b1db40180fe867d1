// Repetition and end-of-line checks: positions on the line are compared by the
// two stone masks of the move-stack records, one record per ply below the top.
#include "solver_core/search/repetition.h"

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"

namespace tsucore {

namespace {

constexpr int kFlagRepeat = 1 << 0;              // a repetition on the line: the node's list may be reused
constexpr int kFlagRepeatPass = 1 << 1;          // a repetition through passes
constexpr int kFlagRepeat2 = 1 << 2;             // repetition two plies back, not decided
constexpr int kFlagNoReg = (1 << 5) | (1 << 6);  // do not register in the GK
constexpr int kFlagRecreate = 1 << 7;            // a move of the side to move recreates a position
constexpr int kFlagEndLine = 1 << 8;             // the end-of-line check spoke
constexpr int kFlagRecreate2 = 1 << 10;          // ... two or more times
constexpr int kFlagParentPass = 1 << 11;
constexpr int kFlagExact = 1 << 31;  // the pass phase of the line has ended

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
std::int32_t& ply_flags(tsuobj<M>& e, int j) {
    return j == e.line.depth ? e.line.cur_ply.flags : e.line.plies[j].flags;
}

template <class M>
std::int32_t ply_flags(const tsuobj<M>& e, int j) {
    return j == e.depth ? e.cur_ply.flags : e.plies[j].flags;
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
    if (!(e.line.plies[d - 1].flags & kFlagExact)) return 0;
    const int side = e.problem.tsume_pa.sekiiki ? 1 : 0;  // who may not pass into a repetition
    return e.line.defender_to_move == side ? 4 : 0;
}

}  // namespace

template <class M>
int repchk(tsuobj<M>& e) {
    constexpr int PASS = width<M>::pass_index;  // also "no ko point"
    const int d = e.line.depth;
    if (d == 0) return 0;
    check_line(e, d);
    ply_record<M>& cur = e.line.cur_ply;
    // Position at ply j is held by the record of the move played at ply j-1.
    b_gamt<M>* const top = e.stack.gamt_cur;
    auto at = [&](int j) { return top - (d - j); };

    const b_gamt<M>* marked =
        string_on<M>(e.stack.string_map[e.stack.gamt_count], top->stones[0] | top->stones[1], width<M>::kind4_index);
    if (marked && (top->string & marked->string)) return 0;
    const bool exact = cur.flags & kFlagExact;
    const bool last_pass = is_pass(top);
    bool ko = top->kou != 0;

    // Walk back along the line.
    int k = d, parity = 0, c[2] = {0, 0}, r = -1;
    const b_gamt<M>* matched = nullptr;
    const b_gamt<M>* p = top;
    for (;;) {
        if (is_pass(p)) ++c[parity];
        if (exact && !(ply_flags(e, k - 1) & kFlagExact)) break;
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
            if (exact && !(ply_flags(e, k - 2) & kFlagExact)) break;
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

    int result = 0;
    if (r >= 0) {
        cur.reuse_ply = r;
        int mark_from = r + 1;  // plies r+1 .. d get the no-register bits
        if (c[0] != c[1]) {
            result = c[0] < c[1] ? 4 : 3;
        } else if (r == d - 2) {
            if ((e.line.plies[r].flags & kFlagRepeat2) || (e.line.plies[d - 1].flags & kFlagRepeat)) {
                result = 4;
            } else if (!last_pass) {
                if (is_pass(matched) || e.line.plies[d - 1].goal_side == e.line.defender_to_move) {
                    result = 4;
                } else {
                    cur.flags |= kFlagRepeat | kFlagRepeat2;
                    result = 0;
                }
            } else {
                cur.flags |= kFlagRepeatPass;
                result = pass_rule(e);
            }
        } else if (c[1] == 0) {
            cur.flags |= kFlagRepeat;
            const int g = e.line.plies[d - 1].goal_side, s = e.line.defender_to_move;
            const int lo = g == s ? r + 1 : r;
            bool found = false;
            for (int i = g == s ? d - 1 : d - 2; i > lo; i -= 2) {
                const ply_record<M>& pl = e.line.plies[i];
                if (!(pl.flags & kFlagRepeat2)) continue;
                found = true;
                if (exact) {
                    result = 4;
                } else if (pl.reuse_ply <= r) {
                    result = 4;
                    if (g == s) {
                        const int played = at(i + 1)->point;  // the move played at ply i
                        if (pl.repeat_moves & ~bit<M>(played)) result = 0;
                    }
                } else {
                    result = 3 + (g != s);
                    if (g == s) mark_from = d;
                }
                break;
            }
            if (!found) {
                if (exact) {
                    result = 4;
                } else if (g != s && !is_pass(matched)) {
                    cur.flags |= kFlagRepeat | kFlagRepeat2;
                    result = 0;
                } else {
                    result = 4;
                }
            }
        } else {
            cur.flags |= kFlagRepeatPass;
            result = is_pass(at(r + 1)) ? pass_rule(e) : 0;
        }
        for (int j = mark_from; j <= d; ++j) ply_flags(e, j) |= kFlagNoReg;
        if (result) return result;
    }

    // Moves of the side to move that recreate an earlier position.
    const int s = e.line.defender_to_move;
    if (last_pass || s == cur.goal_side) return 0;
    int lim = 0, f = -1;
    if (cur.flags & kFlagRepeat2) {
        f = d;
    } else {
        for (int j = d; j >= 3; --j) {
            if (j - 1 < width<M>::move_seq_len && e.line.move_seq[j - 1] < 0) {
                lim = j - 1;
                break;
            }
            if (f < 0 && (e.line.plies[j - 1].flags & kFlagRepeat2)) f = j - 1;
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
    if (counted >= 2) cur.flags |= kFlagRecreate | kFlagRecreate2;
    else if (counted == 1) cur.flags |= kFlagRecreate;
    return 0;
}

template <class M>
int repchkx(const tsuobj<M>& e) {
    const int d = e.line.depth;
    // The trial move on top, one record per ply below it, then the start record.
    if (!e.stack.gamt_cur || d < 0 || e.stack.gamt_count < d + 1) return 0;
    const b_gamt<M>* p = e.stack.gamt_cur;
    const b_gamt<M>* const trial = p;
    int c[2] = {0, 0}, parity = 0;
    for (int j = 0; j <= d && p->nstone <= 2; ++j, --p, parity ^= 1) {
        if (is_pass(p)) ++c[parity];
        if (parity == 1 && same_position(trial, p - 1)) {
            if (c[1] < c[0]) return 2;
            if (c[0] < c[1]) return 3;
            return c[0] ? 4 : 1;
        }
    }
    return 0;
}

template <class M>
int tenchk(tsuobj<M>& e) {
    const int d = e.line.depth;
    const int s = e.line.defender_to_move;
    ply_record<M>& cur = e.line.cur_ply;
    if (d > 0) check_line(e, d);
    const bool last_pass = d > 0 && is_pass(e.stack.gamt_cur);

    if (e.node.lifearea_pts & e.node.vald.atari) {
        if (s == 0) return 1;
        return d > 0 && (e.line.plies[d - 1].flags & kFlagParentPass) ? 5 : 0;
    }
    const int v = e.node.lifearea_verdict;
    if (v == 0 && !last_pass) return 0;
    const bool seki = e.problem.tsume_pa.sekiiki != 0;
    if (v != 0) {
        const std::int32_t F = cur.flags;
        cur.flags |= kFlagEndLine;
        if (!last_pass) {
            if (!seki) {
                if (s != cur.goal_side && e.node.vald.nkos[s] != 0) return 1;
                if (s == 1) return 0;
                return v == 4 || (width<M>::is64 && v == 1) ? 1 : 0;
            }
            if (s == 1) {
                if ((F & kFlagExact) || cur.goal_side == 0) return 1;
                return v != 3 ? 1 : 0;
            }
            if (cur.goal_side == 0) return 0;
            if (F & kFlagExact) {
                const int kp = cur.ko_point;
                return kp >= 0 && kp < width<M>::pass_index && has(e.geo.region_mask, kp) ? 1 : 0;
            }
            return v == 4 || e.node.vald.nkos[0] != 0 || e.node.vald.gap_pair[0] != 0 ? 1 : 0;
        }
    }
    // The last move was a pass.
    if constexpr (width<M>::is64) {
        if (d == 1 && e.problem.tsume_pa.focus_point == e.bpoints) return 0;
    }
    if (seki) return s == 1 ? 1 : 0;
    if (s == e.line.plies[d - 1].goal_side && e.node.vald.nkos[e.line.attacker_to_move] != 0) return 0;
    return s == 0 ? 4 : 0;
}

#define VAK_REPETITION_INSTANCES(M)         \
    template int repchk(tsuobj<M>&);        \
    template int repchkx(const tsuobj<M>&); \
    template int tenchk(tsuobj<M>&);
VAK_REPETITION_INSTANCES(std::uint32_t)
VAK_REPETITION_INSTANCES(std::uint64_t)
#undef VAK_REPETITION_INSTANCES

}  // namespace tsucore
