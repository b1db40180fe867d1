// Problem loading: point codes sorted into row planes, stones placed on the
// string board, region indexes in two passes, neighbour tables, knight's-move
// paths, target and marked masks, escape descriptors (64-bit), start records,
// memo set-up, root state, goal and excluded points, root ladder entry.
#include "solver_core/search/load.h"

#include <algorithm>
#include <cstring>

#include "board/rowplane.h"
#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/memo/gk.h"
#include "solver_core/memo/gp.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/shichk.h"

namespace tsucore {

namespace {

// Row planes of the first pass: one 32-bit row mask per board row.
struct load_planes {
    int plain[kMaxSide];  // kinds 0, 1, 2 with class 0
    int kind3[kMaxSide];
    int kind4[kMaxSide];
    int kind5[kMaxSide];
    int kind6[kMaxSide];
    int cls[7][kMaxSide];  // classes 1..6 ([0] unused)
};

inline void plane_set(int* pl, int n, int p) { pl[p / n] |= 1 << (p % n); }

inline bool plane_has(const int* pl, int n, int p) { return (pl[p / n] >> (p % n)) & 1; }

// Point classes of the board (pid): 16 per line from the nearest edge, 0 a corner.
constexpr int kPidCorner = 0;
constexpr int kPidLine2 = 16;  // the first point class of the second line
constexpr int kPidLine3 = 32;  // ... of the third line

// Bits of tsume_pa::extra_flags.
constexpr int kExtraPassFlag = 1;   // the pass flag the search starts with (with a mode word)
constexpr int kExtraPassBonus = 2;  // the pass is the root's focus

// Option of the ladder reader b_shichk: a ko inside the reading counts against the chaser.

// A sub-problem the core poses may use this part (1/8) of the problem's memory budget.
constexpr int kSubproblemMemoryShare = 8;

// A refused load: the status in the result record.
inline ::tsume_rs* refuse(report_t& report, int status) {
    report.tsume_rs.status = status;
    return &report.tsume_rs;
}

// Whether board point p lies on the board.
inline bool on_board(const ::environment& board, int p) { return p >= 0 && p < board.bpoints; }

// Region bits of the orthogonal and the diagonal neighbours of board point p.
template <class M>
void neighbour_bits(const ::environment& board, const geometry_t<M>& g, int p, M& adj, M& ring) {
    for (int k = 0; k < 4; ++k) {
        adj |= bit<M>(g.region_index[board.nbr[p][k]]);
        ring |= bit<M>(g.region_index[board.dnbr[p][k]]);
    }
}

// Tail of region_points: target, marked point(s), n*n.
template <class M>
void write_tail(geometry_t<M>& g, const problem_t<M>& problem, int bpoints) {
    using T = width<M>;
    g.region_points[T::target_index] = problem.target_point;
    if constexpr (T::is64) {
        g.region_points[T::kind5_index] = problem.marked_point[1];
        g.region_points[T::kind4_index] = problem.marked_point[0];
    } else {
        g.region_points[T::kind4_index] = problem.marked_point;
    }
    g.region_points[T::W] = bpoints;
}

// Clears every table and mask the load writes by OR or leaves partly unwritten.
template <class M>
void clear_tables(geometry_t<M>& g, problem_t<M>& problem) {
    constexpr int W = width<M>::W;
    for (int p = 0; p < kPointTable; ++p) g.region_index[p] = W;
    for (int i = 0; i <= W; ++i) g.region_points[i] = -1;
    region::clear_neighbours(g);
    g.corner_pts = g.edge_pts = g.line2_pts = 0;
    g.kind3_pts = g.class1_pts = g.class2_pts = g.class3_pts = 0;
    g.target_adj = g.target_ring2 = g.start_adj = 0;
    problem.goal_mask = 0;
    problem.root_excluded = problem.all_excluded = 0;
    if constexpr (width<M>::is64) {
        g.kind6_pts = g.class4_pts = g.class5_pts = g.class6_pts = 0;
        g.safe_pts[0] = g.safe_pts[1] = 0;
        g.safe_edge = 0;
        g.marked_adj[0] = g.marked_adj[1] = 0;
        g.marked_ring2[0] = g.marked_ring2[1] = 0;
        problem.marked_point[0] = problem.marked_point[1] = -1;
        problem.target_count = 0;
        problem.esc_desc_count = 0;
        std::memset(problem.esc_desc, 0, sizeof problem.esc_desc);
    } else {
        g.marked_adj = g.marked_ring2 = 0;
        problem.marked_point = -1;
    }
}

// Escape descriptors of one round (k = 0: kind 4 with classes 1, 2, 3; k = 1:
// kind 5 with classes 4, 5, 6): one per first-line point of B, highest first.
// False when a ninth descriptor would be needed.
template <class M>
bool escape_round(const ::environment& board, const geometry_t<M>& g, problem_t<M>& problem, const load_planes& pl,
                  int k) {
    const int n = board.bsize;
    const int nn = board.bpoints;
    const int* mk = k == 0 ? pl.kind4 : pl.kind5;
    const int* A = pl.cls[k == 0 ? 1 : 4];
    const int* B = pl.cls[k == 0 ? 2 : 5];
    const int* C = pl.cls[k == 0 ? 3 : 6];
    const int dflt = k == 0 ? width<M>::kind4_index : width<M>::kind5_index;

    int edge_b[kMaxSide];
    for (int r = 0; r < n; ++r) edge_b[r] = B[r] & static_cast<int>(board.line1[r]);
    int list[kMaxPoints];
    const int count = bfp2stk(board, edge_b, list);
    for (int j = count - 1; j >= 0; --j) {
        const int q = list[j];
        if (problem.esc_desc_count >= width<M>::esc_desc_max) return false;
        std::int32_t* d = problem.esc_desc[problem.esc_desc_count++];
        for (int s = 0; s < 6; ++s) d[s] = dflt;
        d[2] = g.region_index[q];
        for (int t = 0; t < 4; ++t) {
            const int o = board.nbr[q][t];
            if (o != nn && !plane_has(mk, n, o)) {
                if (plane_has(A, n, o)) d[0] = g.region_index[o];
                if (plane_has(B, n, o)) d[3] = g.region_index[o];
                if (plane_has(C, n, o)) d[4] = g.region_index[o];
            }
            const int x = board.dnbr[q][t];
            if (x != nn && !plane_has(mk, n, x)) {
                if (plane_has(A, n, x)) d[1] = g.region_index[x];
                if (plane_has(C, n, x)) d[5] = g.region_index[x];
            }
        }
    }
    return true;
}

// Entry 0 of ladder_dead: empty region points where a stone of the side not to
// move at the root is illegal or is caught in a ladder. Moves that capture a
// goal stone or the target are left out.
template <class M>
void root_ladder(tsuobj<M>& e) {
    using T = width<M>;
    for (int d = 0; d < T::ply_rows; ++d) e.line.ladder_dead[d] = 0;
    const int side = e.line.attacker_to_move;
    const M targets = e.problem.goal_mask | bit<M>(T::target_index);
    // Every trial move is taken back: the empty points stay those of the root.
    for (int i : points(e.stack.gamt_cur->empty)) {
        if (e.geo.region_points[i] < 0) continue;
        const int r = b_gamchk(e.stack, e.geo, i, side);
        if (r == kGamtFull) continue;
        if (r < 0) {
            e.line.ladder_dead[0] |= bit<M>(i);
            continue;
        }
        if (!(e.stack.gamt_cur->captured & targets) && b_shichk(e, i, side, kShiKoAgainstChaser) != 0)
            e.line.ladder_dead[0] |= bit<M>(i);
        b_gambwd(e.stack);
    }
}

}  // namespace

template <class M>
::tsume_rs* tsumei(tsuobj<M>& e, const ::tsume_pa* pa) {
    using T = width<M>;
    constexpr int W = T::W;
    geometry_t<M>& g = e.geo;
    problem_t<M>& problem = e.problem;
    report_t& report = e.report;

    // Memo blocks of an earlier problem go back whatever this load decides.
    ptnbuffr(e.gk_memo);
    if constexpr (T::is64) ptnbuffr(e.gp_memo);
    // No ladder answer of an earlier problem is read as this one's.
    if (++e.ladder_memo.problem == 0) {
        for (auto& slot : e.ladder_memo.slots) slot.problem = 0;
        e.ladder_memo.problem = 1;
    }
    // 32-bit: both sides' evaluations at the ordering's seam, unless one is set.
    if constexpr (!T::is64) {
        if (!tsuctl::order_evaluations().attacker) tsuctl::order_evaluations().attacker = &tsuctl::gamval0;
        if (!tsuctl::order_evaluations().defender) tsuctl::order_evaluations().defender = &tsuctl::gamval1;
    }
    for (auto& ply : e.line.plies) ply.gk = nullptr;  // nothing keeps pointing into them
    e.line.cur_ply.gk = nullptr;
    for (auto& g : e.node.trial_gk) g = nullptr;
    report.tsume_rs = ::tsume_rs{};
    report.tsume_rs.move = -1;
    report.tsume_rs.refutation = -1;
    report.tsume_rs.stats = &report.tsume_st;
    report.tsume_rs.region_points = g.region_points;
    report.tsume_rs.move_seq = e.line.move_seq;
    if constexpr (T::is64) report.tsume_rs.request = &e.x64.question.tsume_rq;
    report.internal_error = 0;
    report.internal_code = 0;
    report.tsume_st = ::tsume_st{};

    const int n = e.bsize;
    if (!pa || n < 1 || n > kMaxSide || e.bpoints != n * n) return refuse(report, TSU_REFUSED);
    const int nn = n * n;

    // 1. The problem copy and the scalar state.
    problem.tsume_pa = *pa;
    ::tsume_pa& P = problem.tsume_pa;
    P.sg_count = std::clamp(P.sg_count, 0, kListPoints);
    P.mask_count = std::clamp(P.mask_count, 0, kListPoints);
    if (!P.point_codes) return refuse(report, TSU_REFUSED);
    problem.mem_limit = P.memory_budget;
    if constexpr (T::is64) problem.mem_limit = std::min(problem.mem_limit, T::mem_clamp);
    e.line.last_win_word = -1;
    e.line.root_verdict[0] = e.line.root_verdict[1] = 0;  // no verdict of an earlier problem survives
    report.tsume_rs.status = TSU_RUNNING;
    problem.target_point = P.target_point;
    clear_tables(g, problem);

    // 2. Stones onto the string board, points into the planes. A placement that
    // is refused or captures (a stone would stay in its kind plane) ends the load.
    gamini(e);
    load_planes pl{};
    for (int p = 0; p < nn; ++p) {
        const int code = P.point_codes[p];
        const int kind = code_kind(code);  // -1 (outside) reads as kind 7, class 15: no plane
        const int cls = code_class(code);
        int colour = 0;
        switch (kind) {
        case kKindEmpty:
            if (cls == 0) plane_set(pl.plain, n, p);
            break;
        case kKindOwn:
        case kKindOther:
            colour = kind;
            if (cls == 0) plane_set(pl.plain, n, p);
            break;
        case kKindFrame: plane_set(pl.kind3, n, p); break;
        case kKindMarkedOther:
            plane_set(pl.kind4, n, p);
            if constexpr (T::is64) problem.marked_point[0] = p;
            else problem.marked_point = p;
            colour = 2;
            break;
        case kKindMarkedOwn:
            plane_set(pl.kind5, n, p);
            if constexpr (T::is64) problem.marked_point[1] = p;
            colour = 1;
            break;
        case kKindFrame6: plane_set(pl.kind6, n, p); break;
        default: break;
        }
        if (cls >= 1 && cls <= 6) plane_set(pl.cls[cls], n, p);
        if (colour && gamchk(e, p, colour) != 0) return refuse(report, TSU_REFUSED);
    }
    const bool target_ok = on_board(e, problem.target_point) && e.bst[problem.target_point];

    // 3. Acceptance: a marked string and a target stone (32-bit: no point codes it
    // cannot read, and the kind-4 points exactly one string of the other colour).
    if constexpr (T::is64) {
        if (problem.marked_point[0] < 0 || !target_ok) return refuse(report, TSU_REFUSED);
    } else {
        if (isbfp(e, pl.kind5) || isbfp(e, pl.cls[1])) return refuse(report, TSU_END_ATTACKER_FIRST);
        if (problem.marked_point < 0) return refuse(report, TSU_END_ATTACKER_FIRST);
        const ishi* head = e.bst[problem.marked_point];
        if (!head || head->color != 2) return refuse(report, TSU_END_ATTACKER_FIRST);
        int str[kMaxSide] = {};
        int guard = kStoneRecords;
        for (const ishi* s = head; s && guard-- > 0; s = s->next) plane_set(str, n, s->pos);
        for (int r = 0; r < n; ++r)
            if (str[r] != pl.kind4[r]) return refuse(report, TSU_END_ATTACKER_FIRST);
        if (!target_ok) return refuse(report, TSU_REFUSED);
    }
    const ishi* const thead = e.bst[problem.target_point];

    // The target is a stone of the region: a point of its own colour, no stone
    // of its string on a marked point (codes are relative to the target's colour).
    if (code_kind(P.point_codes[problem.target_point]) != kKindOwn) return refuse(report, TSU_REFUSED);
    for (int p = 0; p < nn; ++p)
        if (e.bst[p] == thead && (plane_has(pl.kind4, n, p) || plane_has(pl.kind5, n, p)))
            return refuse(report, TSU_REFUSED);

    // 4-5. Region indexes. The size limit is checked before every assignment;
    // pass 2 leaves the points pass 1 numbered alone.
    int count = 0;
    auto take = [&](int p) {
        if (count >= T::region_max) return -1;
        g.region_points[count] = p;
        g.region_index[p] = count;
        return count++;
    };
    for (int p = 0; p < nn; ++p) {
        int i = 0;
        if (plane_has(pl.kind4, n, p)) {
            g.region_index[p] = T::kind4_index;
        } else if (T::is64 && plane_has(pl.kind5, n, p)) {
            g.region_index[p] = T::kind5_index;
        } else if (e.bst[p] == thead) {
            g.region_index[p] = T::target_index;
            const M tb = bit<M>(T::target_index);
            if constexpr (T::is64) {
                if (plane_has(pl.cls[1], n, p)) g.class1_pts |= tb;
                else if (plane_has(pl.cls[4], n, p)) g.class4_pts |= tb;
                else if (plane_has(pl.cls[2], n, p)) g.class2_pts |= tb;
                else if (plane_has(pl.cls[5], n, p)) g.class5_pts |= tb;
            } else {
                if (plane_has(pl.cls[1], n, p) || plane_has(pl.cls[4], n, p)) g.class1_pts |= tb;
                else if (plane_has(pl.cls[2], n, p) || plane_has(pl.cls[5], n, p)) g.class2_pts |= tb;
            }
        } else if (plane_has(pl.plain, n, p)) {
            if ((i = take(p)) < 0) return refuse(report, TSU_REFUSED);
        } else if (T::is64 && plane_has(pl.cls[1], n, p)) {
            if ((i = take(p)) < 0) return refuse(report, TSU_REFUSED);
            g.class1_pts |= bit<M>(i);
        } else if (T::is64 && plane_has(pl.cls[4], n, p)) {
            if ((i = take(p)) < 0) return refuse(report, TSU_REFUSED);
            if constexpr (T::is64) g.class4_pts |= bit<M>(i);
        }
    }
    for (int p = 0; p < nn; ++p) {
        if (g.region_index[p] != W) continue;
        M* dst = nullptr;
        if constexpr (T::is64) {
            if (plane_has(pl.kind3, n, p)) dst = &g.kind3_pts;
            else if (plane_has(pl.kind6, n, p)) dst = &g.kind6_pts;
            else if (plane_has(pl.cls[2], n, p)) dst = &g.class2_pts;
            else if (plane_has(pl.cls[5], n, p)) dst = &g.class5_pts;
            else if (plane_has(pl.cls[3], n, p)) dst = &g.class3_pts;
            else if (plane_has(pl.cls[6], n, p)) dst = &g.class6_pts;
        } else {
            if (plane_has(pl.kind3, n, p)) dst = &g.kind3_pts;
            else if (plane_has(pl.cls[2], n, p)) dst = &g.class2_pts;
            else if (plane_has(pl.cls[3], n, p)) dst = &g.class3_pts;
        }
        if (!dst) continue;
        const int i = take(p);
        if (i < 0) return refuse(report, TSU_REFUSED);
        *dst |= bit<M>(i);
    }

    // 6. Count and the tail of region_points.
    report.tsume_rs.region_count = count;
    write_tail(g, problem, e.bpoints);

    // 7-8. Line classes of every index with a board point; its neighbour
    // tables and knight's-move paths.
    M placed = 0;
    for (int i = 0; i < W; ++i) {
        const int p = g.region_points[i];
        if (p < 0 || p >= nn) continue;
        placed |= bit<M>(i);
        const int pid = e.pid[p];
        if (pid < kPidLine2) g.edge_pts |= bit<M>(i);
        if (pid == kPidCorner) g.corner_pts |= bit<M>(i);
        if (pid >= kPidLine2 && pid < kPidLine3) g.line2_pts |= bit<M>(i);
    }
    const M pseudo = ~((M{1} << T::region_max) - 1);
    g.corner_pts &= ~pseudo;
    g.edge_pts &= ~pseudo;
    g.line2_pts &= ~pseudo;
    region::build_neighbours(g, e, g.region_index, g.region_points, placed);

    // 9. Target and marked masks.
    {
        int guard = kStoneRecords;
        for (const ishi* s = thead; s && guard-- > 0; s = s->next) {
            neighbour_bits(e, g, s->pos, g.target_adj, g.target_ring2);
            if constexpr (T::is64)
                if (problem.target_count < kMaxPoints) problem.target_stones[problem.target_count++] = s->pos;
        }
    }
    g.start_adj = g.target_adj;
    if constexpr (T::is64) {
        for (int k = 0; k < 2; ++k) {
            int list[kMaxPoints];
            const int listed = bfp2stk(e, k == 0 ? pl.kind4 : pl.kind5, list);
            int best = -1, stones = -1;
            for (int j = listed - 1; j >= 0; --j) {
                const int q = list[j];
                neighbour_bits(e, g, q, g.marked_adj[k], g.marked_ring2[k]);
                const int ns = e.bst[q] ? e.bst[q]->nstone : 0;
                if (ns > stones) {
                    stones = ns;
                    best = q;
                }
            }
            problem.marked_point[k] = best;
        }
    } else {
        int guard = kStoneRecords;
        for (const ishi* s = e.bst[problem.marked_point]; s && guard-- > 0; s = s->next)
            neighbour_bits(e, g, s->pos, g.marked_adj, g.marked_ring2);
    }
    write_tail(g, problem, e.bpoints);

    if constexpr (T::is64) {
        // 10. Escape descriptors, at most 8.
        for (int k = 0; k < 2; ++k)
            if (!escape_round(e, g, problem, pl, k)) return refuse(report, TSU_REFUSED);
        // 11. Safe points of each side and the first-line ones.
        g.safe_pts[0] = g.class6_pts;
        g.safe_pts[1] = g.class3_pts;
        g.marked_adj[0] |= g.class6_pts;
        g.marked_adj[1] |= g.class3_pts;
        g.safe_edge = (g.class3_pts | g.class6_pts) & g.edge_pts;
    }

    // 12. Start records and memo tables (the counters were zeroed on entry).
    b_gamini(e, problem, g, e.stack);
    if constexpr (T::is64) GTGPinit(e.gp_memo);
    GTGKinit(e.gk_memo, problem.mem_limit);

    // 13. Root state.
    e.line.defender_to_move = e.ban[problem.target_point] == P.to_move ? 1 : 0;
    e.line.attacker_to_move = 1 - e.line.defender_to_move;
    for (int d = 0; d < T::won_moves_len; ++d) e.line.won_moves[d] = 0;
    e.line.depth = 0;
    e.line.last_refutation = -1;
    e.line.status_word = P.yosekou != 0 ? (P.extra_flags & kExtraPassFlag) : 1;
    e.line.pass_bonus = (P.extra_flags & kExtraPassBonus) ? 1 : 0;
    e.line.cand_list[0][0] = T::pass_index;
    e.line.cand_cursor[0] = 0;

    // 14. Goal mask: the strings on the goal points; points off the board are
    // ignored, and so is an empty one (32-bit).
    const int target_colour = e.ban[problem.target_point];
    for (int j = 0; j < P.sg_count; ++j) {
        const int p = P.sg_points[j];
        if (!on_board(e, p)) continue;
        if (T::is64 && e.ban[p] != target_colour) return refuse(report, TSU_REFUSED);
        const int i = g.region_index[p];
        if (i >= T::region_max) continue;
        const b_gamt<M>* r = string_on<M>(e.stack.string_map[e.stack.gamt_count],
                                          e.stack.gamt_cur->stones[0] | e.stack.gamt_cur->stones[1], i);
        if (r) problem.goal_mask |= r->string;
    }

    // 15. Excluded moves: a board point at the root, n*n the pass at the root;
    // a value above n*n a point at every ply, n*n + p point p in the 32-bit
    // build and n*n + 1 + p in the 64-bit build; anything else is ignored.
    for (int j = 0; j < P.mask_count; ++j) {
        const int v = P.mask_points[j];
        if (v == nn) {
            problem.root_excluded |= bit<M>(T::pass_index);
        } else if (v >= 0 && v < nn) {
            if (g.region_index[v] < T::region_max) problem.root_excluded |= bit<M>(g.region_index[v]);
        } else if (v > nn) {
            const int p = v - nn - (T::is64 ? 1 : 0);
            if (p >= 0 && p < nn && g.region_index[p] < T::region_max)
                problem.all_excluded |= bit<M>(g.region_index[p]);
        }
    }

    // 16. Root ladder entry.
    root_ladder(e);

    // 17. Base state and the result record.
    e.line.base_depth = 0;
    e.line.base_verdict = 0;
    report.tsume_rs.status = TSU_RUNNING;
    if constexpr (T::is64) {
        e.x64.question.tsume_rq.memory_budget = P.memory_budget / kSubproblemMemoryShare;
        e.x64.question.tsume_rq.point_codes = e.x64.question.subproblem_codes;
    }
    return &report.tsume_rs;
}

template ::tsume_rs* tsumei(tsuobj<std::uint32_t>&, const ::tsume_pa*);
template ::tsume_rs* tsumei(tsuobj<std::uint64_t>&, const ::tsume_pa*);

}  // namespace tsucore
