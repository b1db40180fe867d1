// Problem loading: point codes, stones on the base board, region numbering,
// neighbour tables, knight's-move paths, marked neighbours, edge chains, start
// position, memo tables, root state, goal and excluded points.
#include "solver_staged/search/load.h"

#include <algorithm>

#include "solver_staged/core/kernel.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/memo/gk.h"
#include "solver_staged/position/movestack.h"

namespace tsucr {

namespace {

// Point sets of the codes, one flag word per board point.
enum code_bits : std::uint16_t {
    kPlain = 1 << 0,  // kinds 0 to 2 without a class that numbers them
    kKind3 = 1 << 1,
    kKind4 = 1 << 2,
    kKind5 = 1 << 3,
    kKind6 = 1 << 4,
    kClass1 = 1 << 5,
    kClass2 = 1 << 6,
    kClass3 = 1 << 7,
    kClass4 = 1 << 8,  // classes 4 to 6: collected, not used
    kClass5 = 1 << 9,
    kClass6 = 1 << 10,
};

// On the solver's own board colour 1 is the target's colour.
constexpr int kTargetColour = 1;

::tsume_rs* refuse(environment& e, int status) {
    e.report.rs.status = status;
    return &e.report.rs;
}

// The lowest neighbour of x in s, 63 when there is none.
int lowest_nbr(const geometry_t& g, int x, mask s) {
    const mask m = x >= 0 && x < limits::W ? g.adj_mask[x] & s : 0;
    return m ? bpfrm(m) : kNone;
}

}  // namespace

::tsume_rs* tsumei(environment& e, const ::tsume_pa* pa) {
    report_t& R = e.report;
    problem_t& P = e.problem;
    geometry_t& g = e.geo;
    line_t& L = e.line;
    R.rs = ::tsume_rs{};
    R.rs.move = -1;
    R.rs.refutation = -1;
    R.rs.life_point = -1;
    R.rs.stats = &R.stats;
    R.rs.region_points = g.region_points;
    R.rs.move_seq = L.move_seq;
    R.rs.request = &e.question.rq;
    R.internal_error = 0;
    R.internal_code = 0;
    const int n = e.bsize;
    const int nn = e.bpoints;
    if (!pa || !pa->point_codes || n < 1 || n > kMaxSide || nn != n * n) return refuse(e, TSU_REFUSED);

    // 1. The problem copy; lists of at most 64 points.
    P.pa = *pa;
    P.pa.sg_count = std::clamp(P.pa.sg_count, 0, kListPoints);
    P.pa.mask_count = std::clamp(P.pa.mask_count, 0, kListPoints);
    e.memo.mem_limit = std::min<std::int64_t>(P.pa.memory_budget, limits::mem_clamp);
    L.saved_status = -1;
    P.root_mask = 0;
    L.colour_to_move = P.pa.to_move;

    // 2-3. Stones on the empty base board, points into their sets. A stone
    // that cannot be placed or that captures refuses the problem.
    gamini(e);
    std::uint16_t sets[kMaxPoints] = {};
    P.marked_point = -1;
    bool kind5 = false;
    for (int p = 0; p < nn; ++p) {
        g.region_index[p] = kOutside;
        const std::int32_t code = P.pa.point_codes[p];
        const int kind = code_kind(code);  // -1 (outside) reads as kind 7, class 15
        const int cls = code_class(code);
        int colour = 0;
        switch (kind) {
        case kKindEmpty:
        case kKindOwn:
        case kKindOther:
            // A class other than 1 to 3 leaves a plain region point (classes 4 to 6 have no effect).
            if (cls < 1 || cls > 3) sets[p] |= kPlain;
            colour = kind;
            break;
        case kKindFrame: sets[p] |= kKind3; break;
        case kKindMarkedOther:
            sets[p] |= kKind4;
            P.marked_point = p;
            colour = 2;
            break;
        case kKindMarkedOwn:
            sets[p] |= kKind5;
            kind5 = true;
            colour = 1;
            break;
        case kKindFrame6: sets[p] |= kKind6; break;
        default: break;
        }
        if (cls >= 1 && cls <= 6) sets[p] |= static_cast<std::uint16_t>(kClass1 << (cls - 1));
        if (colour && gamchk(e, p, colour) != 0) return refuse(e, TSU_REFUSED);
    }

    // 4. Kind-5 points are marks this solver does not accept.
    if (kind5) return refuse(e, TSU_END_ATTACKER_FIRST);

    // 5. A kind-4 point and a stone of the target's colour (colour 1) on the
    // target point: sides are taken from the marked colour.
    const int tp = P.pa.target_point;
    if (P.marked_point < 0 || tp < 0 || tp >= nn || !e.bst[tp] || e.ban[tp] != kTargetColour)
        return refuse(e, TSU_REFUSED);

    // 6. Region tables and problem masks cleared.
    for (int p = 0; p < kPointTable; ++p) g.region_index[p] = kOutside;
    for (int i = 0; i <= limits::W; ++i) g.region_points[i] = -1;
    g.corner_pts = g.edge_pts = g.line2_pts = g.kind3_pts = 0;
    g.class1_pts = g.class2_pts = g.class3_pts = 0;

    // 7. Numbering: plain and class-1 points first, then kind-3, class-2 and
    // class-3 points; each board point gets one index, kind-4 points 63.
    int count = 0;
    auto number = [&](int p, mask* set) {
        if (count >= limits::region_max) return false;
        g.region_index[p] = count;
        g.region_points[count] = p;
        if (set) *set |= bit(count);
        ++count;
        return true;
    };
    for (int p = 0; p < nn; ++p) {
        bool ok = true;
        if (sets[p] & kKind4) g.region_index[p] = kMarked;
        else if (sets[p] & kPlain) ok = number(p, nullptr);
        else if (sets[p] & kClass1) ok = number(p, &g.class1_pts);
        if (!ok) return refuse(e, TSU_REFUSED);
    }
    for (int p = 0; p < nn; ++p) {
        if (g.region_index[p] != kOutside) continue;  // numbered, or a kind-4 point
        bool ok = true;
        if (sets[p] & kKind3) ok = number(p, &g.kind3_pts);
        else if (sets[p] & kClass2) ok = number(p, &g.class2_pts);
        else if (sets[p] & kClass3) ok = number(p, &g.class3_pts);
        if (!ok) return refuse(e, TSU_REFUSED);
    }
    // The target must be a region point, so every candidate row keeps room for its end marker.
    if (g.region_index[tp] >= limits::region_max) return refuse(e, TSU_REFUSED);

    // 8. Count and the tail of the table.
    R.rs.region_count = count;
    g.region_points[kMarked] = P.marked_point;
    g.region_points[kOutside] = nn;

    // 9-11. Line classes of the region points; their neighbour tables, the
    // byte-sliced unions and the knight's-move paths (index 63, the marked
    // pseudo-string, keeps no neighbours: adj_mask[63] stays empty).
    mask placed = 0;
    for (int i = 0; i < count; ++i) {
        placed |= bit(i);
        const int p = g.region_points[i];
        const int pid = e.pid[p];
        if (pid < 16) {
            g.edge_pts |= bit(i);
            if (pid == 0) g.corner_pts |= bit(i);
        } else if (pid < 32) {
            g.line2_pts |= bit(i);
        }
    }
    region::build_neighbours(g, e, g.region_index, g.region_points, placed);

    // 12. Neighbours of the marked string.
    g.marked_adj = g.marked_ring2 = 0;
    {
        int guard = kStoneRecords;
        for (const ::ishi* s = e.bst[P.marked_point]; s && guard-- > 0; s = s->next) {
            if (s->pos < 0 || s->pos >= nn) continue;
            for (int k = 0; k < 4; ++k) {
                g.marked_adj |= bpat[g.region_index[e.nbr[s->pos][k]]];
                g.marked_ring2 |= bpat[g.region_index[e.dnbr[s->pos][k]]];
            }
        }
    }

    // 13. Edge chains: one per first-line class-1 point, at most two.
    int firsts[limits::W];
    P.edge_chain_count = bptstk(g.edge_pts & g.class1_pts, firsts);
    if (P.edge_chain_count > limits::edge_chains) return refuse(e, TSU_REFUSED);
    for (int r = 0; r < P.edge_chain_count; ++r) {
        int* ch = P.edge_chains[r];
        ch[0] = firsts[r];
        ch[1] = lowest_nbr(g, ch[0], g.class1_pts);
        ch[2] = lowest_nbr(g, ch[0], g.class2_pts);
        ch[3] = lowest_nbr(g, ch[2], g.class2_pts);
        ch[4] = lowest_nbr(g, ch[2], g.class3_pts);
        ch[5] = lowest_nbr(g, ch[4], g.class3_pts);
    }

    // 14. The start position of the move stack.
    b_gamini(e, e.problem, e.geo, e.stack);

    // 15. Counters and the five memo tables, their blocks freed.
    R.stats = ::tsume_st{};
    e.memo.memo_full = 0;
    GTGOinit(e.memo);
    GTGPinit(e.memo);
    GTGMinit(e.memo);
    GTGGinit(e.memo);
    GTGKinit(e.memo);
    e.memo.memo_bytes = 0;
    e.memo.last = memo_search{};

    // 16. Sides at the root.
    L.defender_to_move = e.ban[tp] == P.pa.to_move ? 1 : 0;
    L.attacker_to_move = 1 - L.defender_to_move;

    // 17. The root of the search.
    for (mask& w : L.win_masks) w = 0;
    for (ply_record& p : L.plies) p = ply_record{};
    L.cur_ply = ply_record{};
    L.depth = 0;
    L.status_word = P.pa.yosekou == 0 ? 1 : P.pa.extra_flags;
    L.cand_list[0][0] = kEnd;
    L.cand_cursor[0] = 0;

    // 18. Goal strings: goal points on region stones (other values are ignored).
    P.goal_mask = 0;
    const b_gamt* top = e.stack.gamt_cur;
    for (int j = 0; j < P.pa.sg_count; ++j) {
        const int p = P.pa.sg_points[j];
        if (p < 0 || p >= nn || g.region_index[p] >= limits::region_max) continue;
        const b_gamt* r =
            string_on<mask>(e.stack.string_map[e.stack.gamt_count], top->stones[0] | top->stones[1], g.region_index[p]);
        if (r) P.goal_mask |= r->string;
    }

    // 19. Excluded first moves: n*n the pass, a region point its bit; others ignored.
    for (int j = 0; j < P.pa.mask_count; ++j) {
        const int p = P.pa.mask_points[j];
        if (p == nn) P.root_mask |= bit(kPass);
        else if (p >= 0 && p < nn && g.region_index[p] < limits::region_max) P.root_mask |= bit(g.region_index[p]);
    }

    // 20. The base, the result and the request.
    L.base_depth = 0;
    R.rs.status = TSU_RUNNING;
    e.question.rq.memory_budget = P.pa.memory_budget / 8;
    e.question.rq.point_codes = e.question.question_board;
    P.mode_word = P.pa.yosekou;
    return &R.rs;
}

}  // namespace tsucr
