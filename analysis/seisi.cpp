// Group life and death through the core solver: the domain a group claims
// (PreSeisi), its eye space and verdict (SeisiEx), and one reading of a
// group's problem planes under a node and a step budget (tsume_ex).
#include "analysis/ceval.h"
#include "analysis/planes.h"
#include "solver_switch/subproblem.h"
#include "solver_switch/switch.h"

namespace vak {

namespace {

// Outside parts of a domain up to this size join the eye space.
constexpr int kSmallPart = 7;
// Besides the target's chain, the solver takes at most this many region points.
constexpr int kReadingPoints = 62;
// Answers the question of the status-100 result `asked` as the analyser's
// host does (loaded without fallback, stepped without interruption, answered
// with flag true and reply -1), counting each step of the sub-solver into
// `steps`. A sub-solver still open when `steps` reaches `budget` is answered
// as failed: the reading's budget then ends the reading.
const ::tsume_rs* answer_question(const ::tsume_rs& asked, long& steps, long budget) {
    static sub_problem s;  // large; one reading at a time
    const ::tsume_rs* current = nullptr;
    if (!sub_open(s, true, asked, current)) return current;
    int move = kAnswerFailed;
    while (steps < budget) {
        const ::tsume_rs* rs = tsu_p(true, TSU_OP_STEP);
        ++steps;
        if (rs->depth == 0) {
            move = sub_failed(rs->status) ? kAnswerFailed : rs->move;
            break;
        }
        if (rs->status >= 0) break;
    }
    tsu_p(true, TSU_OP_FREE);
    s.open = false;
    return tsu_r(true, move, -1);
}

// Nodes of the main search so far.
int nodes_of(const ::tsume_rs* rs) { return rs->stats ? rs->stats->nodes_attacker + rs->stats->nodes_defender : 0; }

// The 5 by 5 square around p without its corners.
CBp square21(int p) {
    const int n = BAN_TAN + 1;
    const int r = p / n, c = p % n;
    CBp b;
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
            if ((dr == -2 || dr == 2) && (dc == -2 || dc == 2)) continue;
            const int rr = r + dr, cc = c + dc;
            if (rr >= 0 && rr < n && cc >= 0 && cc < n) b.Set(rr * n + cc);
        }
    return b;
}

}  // namespace

int CEval::tsume_ex(CGrv* g, int toMove, int modeWord, int strict, int borderStones) {
    const int N = env.bpoints;
    ::tsume_pa pa{};
    std::int32_t codes[kPointTable];
    int list[kMaxPoints];

    // 1. Border stones: defender stones at the edge of the domain, outside the
    // target's chain, each chain once; a single stone bridged from both sides
    // by outside points is left out.
    if (borderStones) {
        CBp T;
        rule.GetGroup(g->target, T);
        const CBp R = g->domain.Exp();
        const CBp cand = g->defenders & g->domain & board_minus(T) & R.Exp();
        CBp met;
        const int k = points_desc(cand, list);
        for (int i = 0; i < k && pa.sg_count < kListPoints; ++i) {
            const int p = list[i];
            if (met.Test(p)) continue;
            CBp chain;
            rule.GetGroup(p, chain);
            met |= chain;
            bool listed = true;
            if (chain.Count() < 2) {
                static constexpr int kOpposite[4] = {2, 3, 0, 1};
                for (int d = 0; d < 4 && listed; ++d) {
                    const int a = rule.Ept(p, d), b = rule.Ept(p, kOpposite[d]);
                    if (a < N && R.Test(a) && (b >= N || R.Test(b))) listed = false;
                }
            }
            if (listed) pa.sg_points[pa.sg_count++] = p;
        }
    }

    // 2. Point codes: ring 4, inner frame 5, defenders 1, attackers 2, the rest of the area 0.
    for (int p = 0; p < N; ++p) {
        int code = kCodeOutside;
        if (g->ring.Test(p)) code = kKindMarkedOther;
        if (g->innerFrame.Test(p)) code = kKindMarkedOwn;
        if (g->defenders.Test(p)) code = kKindOwn;
        if (g->attackers.Test(p)) code = kKindOther;
        if (code == kCodeOutside && g->area.Test(p)) code = kKindEmpty;
        codes[p] = code;
    }
    pa.point_codes = codes;
    pa.target_point = g->target;
    pa.to_move = toMove;
    pa.rule_bits = TSU_RULE_P;
    pa.extra_flags = 0;
    pa.yosekou = modeWord;
    pa.sekiiki = strict == 0 ? 1 : 0;
    pa.focus_point = -1;
    pa.memory_budget = memoryBudget;
    pa.aux_point = -1;
    pa.mask_count = 0;

    // 3. Load; a refusal by both core builds is answered at once.
    readingSteps = 0;
    const ::tsume_rs* rs = tsu_i(true, &pa, 0);
    if (rs->status >= 0) return N + 1;

    // 4. Read until a verdict, the first winning first move, the node budget
    // of the main search or the step budget of the main search and its
    // sub-problems together. The node counters count candidates taken by the
    // main search only: a sub-problem, or a main search that settles nodes
    // without taking candidates, is held by the steps.
    long steps = 0;
    for (;;) {
        rs = tsu_p(true, TSU_OP_STEP);
        ++steps;
        if (rs->status == TSU_QUESTION) {
            rs = answer_question(*rs, steps, stepBudget);
        } else {
            if (rs->status >= 0) break;
            if (rs->depth == 0 && rs->move >= 0) break;
        }
        if (nodes_of(rs) >= kReadingNodes || steps >= stepBudget) break;
    }
    readingSteps = steps;

    // 5. Condense the last result.
    int value;
    if (rs->depth != 0) {
        value = rs->status == TSU_NOT_FOUND ? N + 2 : N + 3;
    } else if (rs->status == TSU_BASE_DEAD_ATTACKER || rs->status == TSU_BASE_DEAD_DEFENDER ||
               rs->status == TSU_ESCAPE) {
        const bool ownSide = g->target >= 0 && g->target < N && codes[g->target] == toMove;
        value = ownSide && rs->status != TSU_BASE_DEAD_ATTACKER ? N + 2 : N;
    } else if (rs->move >= 0 && rs->status != TSU_ANSWERED) {
        // Not after an answered question: its record is the asking node's (move -1 at the root), no winning move.
        value = rs->move;
    } else {
        value = rs->status == TSU_NOT_FOUND ? N + 2 : N + 3;
    }

    // 6. Free the memo tables.
    tsu_p(true, TSU_OP_FREE);
    return value;
}

void CEval::PreSeisi(CGrv* g) {
    const int N = env.bpoints;
    const int c = g->color, o = c ^ 1;
    int list[kMaxPoints];

    // 1.-3. The region reached from the seed inside the other colour's wall.
    const CBp wall = (result[kSolidJudged + o] | work[kOwnSide + o]) & ~(work[kLadderDead] | work[kOwnSide + c]);
    CBp R = wall.GetB(g->seed);
    if (meets(g->stones, board_minus(R))) {
        g->flags |= kGroupOpen;
        return;
    }

    // 4. Small outside parts join the region.
    CBp visited, add;
    const int k = points_desc(board_minus(R), list);
    for (int i = 0; i < k; ++i) {
        if (visited.Test(list[i])) continue;
        const CBp H = R.GetB(list[i]);
        visited |= H;
        const int size = H.Count();
        if (size <= kSmallPart && size < N / 2) add |= H;
    }
    R |= add;

    // 5. The other colour's own-side points next to the region.
    R |= work[kOwnSide + o] & R.Exp();
    g->domain = R;
}

int CEval::SeisiEx(CGrv* g) {
    const int N = env.bpoints;
    const int c = g->color, o = c ^ 1;
    int list[kMaxPoints];

    // 1.-2. Eye space: the domain and the small outside parts; a larger part
    // only when it is the domain of a dead (or inner) group bordering it.
    int target = -1;
    CBp F = g->domain;
    CBp rest = board_minus(g->domain);
    while (rest.IsBit()) {
        const CBp b = g->domain.GetB(rest.BpFrm());
        rest &= ~b;
        if (b.Count() <= kSmallPart) {
            F |= b;
            continue;
        }
        const CGrv* q = nullptr;
        for (int i = 0; i < orderCount && ordered[i]; ++i)
            if (all_in(ordered[i]->stones, b) && meets(ordered[i]->neighbours, F)) {
                q = ordered[i];
                break;
            }
        if (!q || !all_in(b, q->domain)) continue;
        if ((q->flags & kGroupDead) || !(meets(q->stones, bf01bp) || meets(q->domain, bf01bp))) F |= b;
    }

    // 3. Prune thin parts: empty points off the edge with no own stone of the
    // eye space near them leave it, with the enemy chains beside them.
    CBp O = board_minus(F);
    for (bool changed = true; changed;) {
        changed = false;
        const CBp cand = emptyPlane & board_minus(bf01bp) & O.Exp();
        const int k = points_desc(cand, list);
        for (int i = 0; i < k; ++i) {
            const int p = list[i];
            if (meets(square21(p), stonePlane[c] & board_minus(O))) continue;
            O.Set(p);
            changed = true;
            const CBp nb = point_plane(p).Exp() & stonePlane[o];
            for (int j = 0; j < N; ++j)
                if (nb.Test(j) && chainAt[j]) O |= chainAt[j]->stones;
        }
    }
    F = board_minus(O);

    // 4. Cut under strong second-line enemy chains: a gap of at most two
    // empty second-line points under such a chain closes the eye space there.
    for (int i = chainCount - 1; i >= 0; --i) {
        const CChain& ch = chains[i];
        if (ch.color != o || ch.libertyCount < 4 || !meets(ch.stones, F) || !meets(ch.stones, bf02bp)) continue;
        CBp P = bf02bp & F & board_minus(ch.stones);
        while (P.IsBit()) {
            const CBp l = P.GetA(P.BpFrm());
            P &= ~l;
            if (!all_in(l, emptyPlane) || l.Count() > 2) continue;
            const CBp K = l.Exp();
            const CBp h = K | (K & bf01bp).Exp();
            const CBp K2 = K | (h & bf01bp).Exp();
            if (all_in(K2 & F, emptyPlane | ch.stones)) O |= (h & bf01bp) | ch.stones;
        }
    }
    F = board_minus(O);

    // 5. Count the regions of the eye space.
    if (!F.IsBit()) return kLifeDead;
    int regions = 0;
    CBp kept, left = F;
    while (left.IsBit()) {
        const CBp l = F.GetA(left.BpFrm());
        left &= ~l;
        const CBp X = l & board_minus(work[kOwnSide + c] | stonePlane[c]);
        const CBp B = l & emptyPlane & board_minus(l).Exp();
        const bool judged = meets(X, board_minus(B)) || meets(l, work[kOwnSide + c]);
        if (judged && (meets(l, bf01bp) || l.Count() > 11 || (l & stonePlane[c]).Count() > 3)) {
            ++regions;
            kept |= l;
        }
    }
    F = kept;
    if (regions == 0) return kLifeDead;
    if (regions >= 2) return kLifeNoVerdict;

    // 6. The target: the own chain in the eye space with the most weight.
    {
        int best = 0;
        const CChain* tc = nullptr;
        CBp met;
        const int k = points_desc(F, list);
        for (int i = 0; i < k; ++i) {
            const int p = list[i];
            if (!stonePlane[c].Test(p) || !chainAt[p] || met.Test(p)) continue;
            const CChain* ch = chainAt[p];
            met |= ch->stones;
            if (ch->libertyCount < 2 && target >= 0) continue;
            const int weight = (F & (ch->stones | ch->neighbours | ch->diagonals)).Count();
            const bool take = target < 0 ? weight > best : (tc->libertyCount < 2 || weight > best);
            if (take) {
                target = p;
                tc = ch;
                best = weight;
            }
        }
    }

    // 7. Problem planes.
    g->ring = ring_of(F);
    g->innerFrame.Clr();
    g->defenders = stonePlane[c] & F;
    g->attackers = stonePlane[o] & F;

    // 8. Open space: a large eye space with many free points around its solid stones lives.
    if (F.Count() >= 11) {
        const CBp E = work[kSolid + c] & F;
        CBp C = work[kSolid + o];
        C = (C | C.Exp()) & ~E;
        C = (C | C.Exp()) & ~E;
        CBp Q = emptyPlane & E.Exp() & ~C;
        Q |= Q.Exp() & ~C;
        Q |= Q.Exp() & ~C;
        if ((Q & board_minus(stonePlane[c])).Count() > 10) return kLifeAlive;
    }

    // 9. No target, or too large for the solver.
    if (target < 0) return kLifeNoVerdict;
    if ((F & board_minus(chainAt[target]->stones)).Count() > kReadingPoints) return kLifeNoVerdict;

    // 10.-12. Two readings: seki counts as life, then strict. A reading that
    // was refused or ran out of budget decides nothing.
    g->target = target;
    g->area = F;
    g->domain = F;
    const int r1 = tsume_ex(g, 1, 0, 0, 0);
    if (r1 < 0 || r1 > N) return r1 == N + 2 ? kLifeDead : kLifeNoVerdict;
    const int r2 = tsume_ex(g, 1, 0, 1, 1);
    if (r2 >= 0 && r2 <= N) return kLifeAlive;
    return r2 == N + 2 ? kLifeSekiOnly : kLifeNoVerdict;
}

}  // namespace vak
