// Eye count of a life area: iki_ss and iki_si.
#include "solver_staged/reading/eyecount.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/reading/shape.h"

namespace tsucr {

namespace {

// Field k of a shape code (-1 for no verdict).
int field(int code, int k) { return code < 0 ? -1 : (code >> (2 * k)) & 3; }

constexpr int kSmallCode = 0xaa;  // the code of a part of one or two points

}  // namespace

int iki_ss(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
           node_t& node, line_t& line, mask area, mask guard) {
    vald_t& v = node.vald;
    const mask D = st.gamt_cur->stones[1];
    const mask A = st.gamt_cur->stones[0];
    const bool defender_moves = line.defender_to_move != 0;

    // 1. The open points of the area.
    mask S = area & v.open_area & ~D & g.region_mask;
    if (!S) return 1;
    int units = 0;
    // 2. Each connected part, from its lowest point.
    while (S) {
        const int o = low(S);
        v.area_seeds |= bit(o);
        const flood_t f = getpa(g, S, bit(o));
        const mask P = f.set, B = f.adj, Q = f.ring2;
        v.area_adj |= B;
        const int n = cnt(P);
        int u = 2, code = -1;
        bool small = false;
        if (n <= 2) {
            u = 1;
            code = kSmallCode;
            small = true;
        } else if (n <= 9 && !(B & guard)) {
            code = pfchk(board, g, problem, st, node, 1, kCurrent, f);
            const bool tight = within(B, v.tgroup) && within(v.tgroup_adj, P | v.enc_wall);
            if (field(code, tight ? 2 : 3) == 2) {
                u = 1;
                small = true;
            }
        }
        if (small) v.small_areas |= P;

        // 3. The record of the part.
        candval_t& rec = node.cand_eval[o];
        rec.inner_code = code;
        rec.inner_span = P | B | Q;
        if (!defender_moves) rec.inner_part = P;

        // 4. Inner eyes and the points not worth playing.
        if (n <= 4 && (P & v.small_areas) && within(B, D) && !(B & v.atari)) {
            const bool edge_eye_broken = within(P, g.edge_pts) && (Q & A & ~v.atari);
            const bool lone_eye_broken = n == 1 && (Q & v.enc_wall) && (Q & A & ~v.enc_wall);
            if (!edge_eye_broken && !lone_eye_broken) v.inner_eyes |= P;
            if (problem.pa.sekiiki && !(P & v.touch[1])) {
                const mask empty = P & st.gamt_cur->empty;
                mask& excluded = line.cur_ply.excluded;
                if (cnt(empty) == 2) {
                    if (defender_moves) {
                        if (!(P & g.corner_pts)) excluded |= P;
                    } else {
                        const int e1 = high(empty);
                        excluded |= has(g.corner_pts, e1) ? bit(e1) : lowbit(empty);
                    }
                } else if (cnt(empty) == 1 && defender_moves && n != 4 && !(P & g.corner_pts)) {
                    excluded |= P;
                }
            }
        }
        // 5. The units; the next part.
        units += u;
        S &= ~P;
    }
    // 6. Fewer than two units: the attacker can still reduce the area.
    return units < 2 ? 1 : 0;
}

int iki_si(const ::environment& board, const geometry_t& g, const problem_t& problem, const movestack_t& st,
           node_t& node, const line_t& line, mask area, int point) {
    vald_t& v = node.vald;
    const mask A = st.gamt_cur->stones[0];
    const mask D = st.gamt_cur->stones[1];
    const bool defender_moves = line.defender_to_move != 0;
    const bool sekiiki = problem.pa.sekiiki != 0;

    // 1. A target group in atari has no eyes to count.
    if (v.tgroup & v.atari) return 0;
    const mask S = area & ~v.tgroup & ~v.enc_area & g.region_mask;
    if (!S) return 0;
    // The key string, when there is one.
    const b_gamt* key = point >= 0 ? string_on<mask>(node.cur_strings, A | D, point) : nullptr;

    int c = 0;
    // 2. Each part the target group encloses.
    for (mask rest = S; rest;) {
        const flood_t f = getpa(g, S, lowbit(rest));
        const mask P = f.set, B = f.adj, Q = f.ring2;
        rest &= ~P;
        if (B & ~v.tgroup) continue;  // not enclosed by the target group
        const int n = cnt(P);

        // 2.1. The base value and the shape code.
        int l = c, h = kSmallCode;
        if (n > 2) {
            h = pfchk(board, g, problem, st, node, 1, kCurrent, f);
            bool two = false;
            if (h < 0) {
                two = sekiiki && n >= 11 && !(P & A);
            } else if (P & D) {
                // The lookup reads a defender stone inside the part as part of the
                // wall around it; cut off, it can be taken, so no two eyes by the code.
            } else if (defender_moves) {
                two = field(h, 2) == 1 || (field(h, 1) == 1 && key && within(B, key->string) && field(h, 4) == 1 &&
                                           cnt(mask(key->libs & ~P)) >= 3);
            } else {
                two = field(h, 0) == 1;
            }
            if (two) l = c + 2;
        }
        // 2.2. The record of the part.
        candval_t& rec = node.cand_eval[low(P)];
        rec.outer_verdict = h;
        rec.outer_span = P | B | Q;

        // 2.3. One eye more when every point of the part lies next to the target group.
        const mask M = P & ~A & ~v.tgroup_adj;
        int next = l;
        if (!M) next = l + 1;
        else if (!sekiiki) next = l;
        else if (n <= 5) next = l + 1;
        else if ((n == 6 || n == 7) && !(P & g.corner_pts)) next = l + 1;
        else if (one(M)) next = l + 1;

        // 2.4. Areas with defender stones, and the others.
        if (P & D) {
            v.outer_areas |= P;
        } else {
            v.outside_areas |= P;
            if (next > c) v.outside_eyes |= P;
        }
        c = next;
    }
    // 3. Two eyes or more.
    return c >= 2 ? 2 : 0;
}

}  // namespace tsucr
