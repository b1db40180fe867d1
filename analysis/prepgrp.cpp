// vak::CEval::PrepGrp: chains with their ladder statuses, the relation planes
// between chains of one colour, solid stones, own-side points and groups.
#include <algorithm>

#include "analysis/ceval.h"

namespace vak {

namespace {

// A plane of one point.
CBp one_point(int p) {
    CBp b;
    b.Set(p);
    return b;
}

// The orthogonal and diagonal neighbours of p.
CBp ring8(int p) {
    const CBp b = one_point(p);
    return b.Exp() | b.Oxp();
}

// A ladder reading of the string on g with the other colour moving first, on
// the host geometry object; the catching first moves (at most kLadderWins)
// into wins. -1 when no ladder catches it.
int read_ladder(int* board, int g, int flag, int* wins, int& nwins) {
    const int first = shicho(env, board, g, flag);
    nwins = 0;
    if (first >= 0) nwins = std::min(getshiwinp(env, wins), kLadderWins);
    return first;
}

}  // namespace

void CEval::PrepGrp() {
    const int N = env.bpoints;
    int list[kMaxPoints];
    int board[kPointTable];

    // 1. Chains: each maximal string of stones, lowest point first.
    chainCount = 0;
    for (auto& c : chainAt) c = nullptr;
    stonePlane[0].Clr();
    stonePlane[1].Clr();
    for (int p = 0; p < N; ++p) {
        const int s = rule.GetStt(p);
        if ((s != 1 && s != 2) || chainAt[p]) continue;
        CChain& c = chains[chainCount++];
        c = CChain{};
        c.color = s == 1 ? 0 : 1;
        c.seed = p;
        rule.GetGroup(p, c.stones);
        c.stoneCount = c.stones.Count();
        const int k = c.stones.BpToStk(list);
        for (int i = 0; i < k; ++i) chainAt[list[i]] = &c;
        stonePlane[c.color] |= c.stones;
    }
    emptyPlane = bfefbp & ~(stonePlane[0] | stonePlane[1]);
    for (int i = 0; i < chainCount; ++i) {
        CChain& c = chains[i];
        c.neighbours = c.stones.Exp();
        c.diagonals = c.stones.Oxp();
        c.liberties = c.neighbours & emptyPlane;
        c.libertyCount = c.liberties.Count();
    }

    // 2. Relation planes: shared liberties of two chains of a colour, and
    // liberties of one that are diagonal points of the other.
    for (int k = kSharedLibs; k <= kLibDiag + 1; ++k) work[k].Clr();
    for (int i = 0; i < chainCount; ++i)
        for (int j = i + 1; j < chainCount; ++j) {
            const CChain &a = chains[i], &b = chains[j];
            if (a.color != b.color) continue;
            work[kSharedLibs + a.color] |= a.liberties & b.liberties;
            work[kLibDiag + a.color] |= (a.liberties & b.diagonals) | (a.diagonals & b.liberties);
        }

    // 3. Chain status: ladders on chains with few liberties, ko captures of chains in atari.
    work[kLadderDead].Clr();
    work[kInAtari].Clr();
    result[kKoChains].Clr();
    for (int i = 0; i < chainCount; ++i) {
        CChain& c = chains[i];
        const int other = (c.color + 1) ^ 3;  // colour code of the capturing side
        int wins[kLadderWins];
        int nwins = 0;
        if (c.libertyCount > 3) {
            c.status = kChainSafe;
        } else if (c.libertyCount >= 2) {
            rule.copyBAN(board);
            const bool caught1 = read_ladder(board, c.seed, 1, wins, nwins) >= 0;
            if (!caught1 && read_ladder(board, c.seed, 0, wins, nwins) < 0) {
                c.status = kChainSafe;
                continue;
            }
            // A small chain escapes when every stone that would start the ladder can itself be caught.
            bool every_catcher_caught = c.stoneCount <= 2 && nwins > 0;
            for (int w = 0; every_catcher_caught && w < nwins; ++w) {
                if (rule.gamchk(wins[w], other) < 0) {
                    every_catcher_caught = false;
                    break;
                }
                rule.copyBAN(board);
                every_catcher_caught = shicho(env, board, wins[w], 0) >= 0;
                rule.gambwd();
            }
            if (every_catcher_caught) c.status = kChainUnsure;
            else c.status = caught1 ? kChainCaught : kChainCaught0;
        } else if (c.libertyCount == 1) {
            work[kInAtari] |= c.stones;
            const int g = c.liberties.BpFrm();
            rule.copyBAN(board);
            bool caught = true;
            if (shicho(env, board, c.seed, 1) >= 0) c.status = kChainCaught;
            else if (shicho(env, board, c.seed, 0) >= 0) c.status = kChainCaught0;
            else {
                c.status = kChainUnsure;
                caught = false;
            }
            // The capture itself: a ko capture, or a capturing stone that is caught in turn.
            if (rule.gamchk(g, other) >= 0) {
                if (rule.GetKou()) {
                    c.status = kChainKo;
                    result[kKoChains] |= c.stones;
                } else if (c.stoneCount == 1 && caught) {
                    rule.copyBAN(board);
                    if (shicho(env, board, g, 0) >= 0) c.status = kChainUnsure;
                }
                rule.gambwd();
            }
        } else {
            c.status = kChainSafe;  // no liberty: not a position the replay leaves
        }
        if (c.status == kChainCaught) work[kLadderDead] |= c.stones;
    }

    // 4. Solid stones: neither ladder-dead nor in a ko chain.
    const CBp unsound = work[kLadderDead] | result[kKoChains];
    work[kSolid] = stonePlane[0] & ~unsound;
    work[kSolid + 1] = stonePlane[1] & ~unsound;

    // 5. Own-side points of each colour: edge points under its second- and
    // third-line stones, one-point jumps and the diagonal links of its chains.
    const CBp L1 = bfefbp.P1(), L2 = bfefbp.P2(), L3 = bfefbp.P3();
    for (int c = 0; c < 2; ++c) {
        const int code = c + 1;
        const CBp& solid = work[kSolid + c];
        const CBp& shared = work[kSharedLibs + c];
        const CBp& own = stonePlane[c];
        const CBp& opp = stonePlane[c ^ 1];
        const CBp dead_own = own & (work[kLadderDead] | result[kKoChains]);
        CBp O = emptyPlane & L1 & (solid & L2).Exp();
        int k = shared.BpToStk(list);
        for (int i = 0; i < k; ++i) {
            const int p = list[i];
            const CBp nb = one_point(p).Exp();
            if (L1.Test(p)) {
                if ((nb & solid & L1).IsBit()) O.Reset(p);
            } else if (!(nb & dead_own).IsBit() && rule.ikken(p, code)) {
                O.Set(p);
            }
        }
        const CBp under3 = emptyPlane & L2 & (solid & L3).Exp();
        k = under3.BpToStk(list);
        for (int i = 0; i < k; ++i) {
            const int p = list[i];
            if (O.Test(p) || shared.Test(p)) continue;
            const CBp nb = one_point(p).Exp();
            if ((nb & L2 & (stonePlane[0] | stonePlane[1])).IsBit()) continue;
            if ((ring8(p) & opp & L1).IsBit()) continue;
            O.Set(p);
            O |= nb & L1;
        }
        k = work[kLibDiag + c].BpToStk(list);
        for (int i = 0; i < k; ++i) {
            const int p = list[i];
            if (O.Test(p) || shared.Test(p)) continue;
            const CBp r8 = ring8(p);
            if ((r8 & opp).IsBit() || (r8 & own & work[kLadderDead]).IsBit()) continue;
            O.Set(p);
        }
        work[kOwnSide + c] = O;
    }

    // 6. Groups: solid stones joined through points the other side does not
    // claim, highest stone first; black groups, then white ones.
    groupCount = 0;
    for (int c = 0; c < 2; ++c) {
        const CBp grouping =
            (emptyPlane & ~work[kOwnSide + (c ^ 1)]) | (stonePlane[c ^ 1] & work[kLadderDead]) | work[kSolid + c];
        CBp visited;
        const int k = work[kSolid + c].BpToStk(list);
        for (int i = k - 1; i >= 0; --i) {
            const int p = list[i];
            if (visited.Test(p)) continue;
            const CBp extent = grouping.GetA(p);
            CGrv& g = groups[groupCount++];
            g = CGrv{};
            g.color = c;
            g.seed = p;
            g.stones = extent & work[kSolid + c];
            g.neighbours = g.stones.Exp();
            g.stoneCount = g.stones.Count();
            visited |= extent;
        }
    }
    result[kSolidJudged] = work[kSolid];
    result[kSolidJudged + 1] = work[kSolid + 1];
}

}  // namespace vak
