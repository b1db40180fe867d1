// Repetition checks: repchk (cycles of the line and moves that recreate a
// position), repchkx (a trial position two plies back) and tenchk (ko and
// seki rules on the life-area verdict).
#include "solver_staged/search/repetition.h"

#include "solver_staged/position/movestack.h"

namespace tsucr {

namespace {

bool pass_mode(std::int32_t flags) { return (flags & kFlagPassMode) != 0; }
bool is_pass(const b_gamt* r) { return r->point == kPass; }
bool holds(const b_gamt* r, mask s0, mask s1) { return r->stones[0] == s0 && r->stones[1] == s1; }

// The ply record of ply k of the line (the working record at the depth).
ply_record& ply(environment& e, int k) { return k == e.line.depth ? e.line.cur_ply : e.line.plies[k]; }

// The sekiiki rule of a cycle through passes that the pass at the repeated
// ply started: 4 when the side that gains by it is to move, else 0.
int pass_cycle_code(const environment& e) {
    const bool seki = e.problem.pa.sekiiki != 0;
    const bool defender = e.line.defender_to_move != 0;
    return (!seki && !defender) || (seki && defender) ? 4 : 0;
}

}  // namespace

int repchk(environment& e) {
    line_t& L = e.line;
    ply_record& cur = L.cur_ply;
    const int D = L.depth;
    const b_gamt* top = e.stack.gamt_cur;
    if (D <= 0 || D > limits::ply_rows || !top) return 0;
    // A move joined to the marked pseudo-string never repeats a position.
    const b_gamt* mk = e.node.cur_strings ? e.node.cur_strings[kMarked] : nullptr;
    if (mk && (top->string & mk->string)) return 0;
    // The records below the top reach back D plies at most, never below the stack.
    if (top - e.stack.gamt < D) return 0;

    // First part: walk back along the line for a record holding the position.
    const mask S0 = top->stones[0], S1 = top->stones[1];
    const bool pm = pass_mode(cur.flags);
    bool ko = top->kou != 0;
    int a = D, l = 0, c0 = 0, c1 = 0, r = -1;
    const b_gamt* p = top;
    for (int guard = 0; guard <= limits::ply_rows && r < 0; ++guard) {
        // 1. Passes of each side.
        if (is_pass(p)) ++(l == 0 ? c0 : c1);
        // 2. A line in pass mode is searched only through its pass-mode plies.
        if (pm && !pass_mode(ply(e, a - 1).flags)) break;
        const b_gamt* below = p - 1;
        // 3. No repetition one record down: one ply further back.
        if (!holds(below, S0, S1)) {
            if (a <= 1) break;
            l ^= 1;
            --p;
            --a;
            if (p->nstone >= 2) ko = false;
            continue;
        }
        // 4. The record below holds the position.
        bool two_back = false;
        if (l == 1) {
            r = a - 1;
        } else if (is_pass(below)) {
            if (a - 1 == 0) prnerr(e, kRepeatDoublePass);
            if (a <= 1) break;
            ++c1;
            two_back = true;
        } else if (c1 >= c0) {
            ++c1;
            r = a - 1;
        } else if (c0 != c1 + 1) {
            r = a - 1;
        } else {
            if (a <= 1) break;
            two_back = true;
        }
        if (!two_back) break;
        // 5. Two plies back.
        a -= 2;
        if (pm && !pass_mode(ply(e, a).flags)) break;
        if (holds(p - 2, S0, S1)) {
            r = a;
            break;
        }
        if (a + 1 <= 1) break;
        l = 0;
        p -= 2;
        if ((p + 1)->nstone >= 2 || p->nstone >= 2) ko = false;
    }

    if (r >= 0) {
        // 6. The cycle's code and the plies that stay out of the GK table.
        cur.repeat_ply = r;
        const int g = L.plies[D - 1].goal_side;
        const int d = L.defender_to_move;
        int c = 0, m = r + 1;
        const bool top_pass = is_pass(top);
        const b_gamt* repeated = top - (D - r);
        if (c0 != c1) {
            c = c0 <= c1 ? 4 : 3;
        } else if (r == D - 2) {
            m = D;
            if ((L.plies[r].flags & kFlagCycleOpen) || (L.plies[D - 1].flags & kFlagKoCycle)) {
                c = 4;
            } else if (top_pass) {
                cur.flags |= kFlagPassCycle;
                c = pass_mode(L.plies[D - 1].flags) ? pass_cycle_code(e) : 0;
            } else if (is_pass(repeated)) {
                c = 4;
            } else if (L.plies[r].goal_side == d) {
                c = 4;
            } else {
                cur.flags |= kFlagKoCycle | kFlagCycleOpen;
                c = 0;
            }
        } else if (c0 != 0) {
            cur.flags |= kFlagPassCycle;
            m = D;
            c = L.move_seq[r] < 0 && pass_mode(L.plies[D - 1].flags) ? pass_cycle_code(e) : 0;
        } else {
            cur.flags |= kFlagKoCycle;
            int k = -1;
            if (g == d) {
                for (int j = D - 1; j > r + 1; j -= 2)
                    if (L.plies[j].flags & kFlagCycleOpen) {
                        k = j;
                        break;
                    }
            } else {
                for (int j = D - 2; j > r; j -= 2)
                    if (L.plies[j].flags & kFlagCycleOpen) {
                        k = j;
                        break;
                    }
            }
            if (pm) {
                c = 4;
                m = ko ? D : r + 1;
            } else if (k >= 0 && r < L.plies[k].repeat_ply) {
                if (g == d) {
                    c = 3;
                    m = D;
                } else {
                    c = 4;
                    m = k - 1;
                }
            } else if (k >= 0) {
                m = D;
                const int mv = L.move_seq[k];
                const int idx = mv >= 0 && mv < kPointTable ? e.geo.region_index[mv] : kOutside;
                c = g != d || !(L.plies[k].repeat_moves & ~bit(idx)) ? 4 : 0;
            } else {
                m = D;
                if (g == d || is_pass(repeated)) {
                    c = 4;
                } else {
                    cur.flags |= kFlagKoCycle | kFlagCycleOpen;
                    c = 0;
                }
            }
        }
        for (int j = m < 0 ? 0 : m; j <= D; ++j) ply(e, j).flags |= kFlagNoRegister;
        if (c) return c;
    }

    // Second part: moves of the side to move that recreate a position of the line.
    const int d = L.defender_to_move ? 1 : 0;
    if (is_pass(top) || d == cur.goal_side) return 0;
    int w = 0, R = -1;
    if (cur.flags & kFlagCycleOpen) {
        R = D;
    } else if (D >= 3) {
        for (int k = D - 1; k >= 1; --k) {
            if (L.move_seq[k] < 0) {
                w = k;
                break;
            }
            if (R < 0 && (L.plies[k].flags & kFlagCycleOpen)) R = k;
        }
    }
    const vald_t& v = e.node.vald;
    mask recent = 0;
    int matches = 0;
    for (int j = 0; j < limits::region_max; ++j) {
        if (!has(v.empty, j) || has(v.shared_libs[d], j) || (e.geo.adj_mask[j] & v.multi[d])) continue;
        if (b_gamchk(e.stack, e.geo, j, d) < 0) continue;
        const b_gamt* t = e.stack.gamt_cur;
        if (D > w) {
            for (int k = D - 1; k >= w; k -= 2) {
                const b_gamt* then = t - (D - k + 1);
                if (then < e.stack.gamt || !holds(then, t->stones[0], t->stones[1])) continue;
                cur.repeat_moves |= bit(j);
                if (R < 0 || k >= R - 1) {
                    recent |= bit(j);
                    ++matches;
                }
                if (cur.ko_point <= 62 && t->kou == 0 && top->kou == 0) cur.ko_point = kNone;
            }
        }
        b_gambwd(e.stack);
    }
    if (matches >= 2) cur.flags |= kFlagRepeatMove | kFlagRepeatMoves;
    else if (recent) cur.flags |= kFlagRepeatMove;
    return 0;
}

int repchkx(const environment& e) {
    // The trial move and the depth moves of the line below it.
    const b_gamt* top = e.stack.gamt_cur;
    if (!top) return 0;
    const mask S0 = top->stones[0], S1 = top->stones[1];
    int c0 = 0, c1 = 0, l = 0;
    const b_gamt* p = top;
    for (int n = 0; n <= e.line.depth && p - 1 >= e.stack.gamt; ++n, --p, l ^= 1) {
        if (p->nstone > 2) return 0;
        if (is_pass(p)) ++(l == 0 ? c0 : c1);
        if (l == 1 && holds(p - 1, S0, S1)) {
            if (c1 < c0) return 2;
            if (c0 < c1) return 3;
            return c0 ? 4 : 1;
        }
    }
    return 0;
}

int tenchk(environment& e) {
    const line_t& L = e.line;
    ply_record& cur = e.line.cur_ply;
    const vald_t& v = e.node.vald;
    const int V = e.stage.lifearea_verdict;
    const int d = L.defender_to_move ? 1 : 0;
    const int g = cur.goal_side;
    const bool seki = e.problem.pa.sekiiki != 0;
    if (V) cur.flags |= kFlagLifeArea;
    // At the root no move was played: the last move counts as no pass.
    const bool last_pass = L.depth > 0 && e.stack.gamt_cur && is_pass(e.stack.gamt_cur);
    if (!last_pass) {
        // Unsettled life areas end no line by rule. When seki counts as life
        // the defender may still pass: in a seki every move of its own on the
        // board fills a shared liberty, and the attacker, who may not pass
        // back, then has to show the capture.
        if (!V) return seki && d ? 1 : 0;
        if (seki) {
            if (d) return pass_mode(cur.flags) || g == 0 || V != 3 ? 1 : 0;
            if (g == 0) return 0;
            if (pass_mode(cur.flags)) return cur.ko_point < kNone ? 1 : 0;
            return V == 4 || v.nkos[0] || v.gap_pair[0] ? 1 : 0;
        }
        if (d != g && v.nkos[d]) return 1;
        return !d && V == 4 ? 1 : 0;
    }
    if (seki) return d ? 1 : 0;
    const int parent_goal = L.depth <= limits::ply_rows ? L.plies[L.depth - 1].goal_side : -1;
    if (d == parent_goal && v.nkos[L.attacker_to_move ? 1 : 0]) return 0;
    // The defender's pass as the problem's first move is read out, not
    // judged by rule: the attacker may pass back and the defender then has to
    // show its life.
    if (!d && L.depth == 1 && L.base_depth == 0 && pass_read_as_move(e)) return 1;
    return d ? 0 : 4;
}

}  // namespace tsucr
