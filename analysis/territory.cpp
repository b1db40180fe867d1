// vak::CEval::EHantei, second half: final group classes and walls,
// territory, dame, the unsettled region, weak chains, the dame test, the
// score and the judgement status.
#include "analysis/ceval.h"
#include "analysis/planes.h"

namespace vak {

namespace {

constexpr int kLivingFlags = kGroupAlive | kGroupAliveDefault;
constexpr int kSekiClass = kGroupUnsettled | kGroupSeki;

// p and every point within two orthogonal steps of it.
CBp within_two(int p) {
    CBp b = point_plane(p);
    b |= b.Exp();
    b |= b.Exp();
    return b;
}

}  // namespace

void CEval::EHanteiTerritory(CBp W[2]) {
    int pts[kMaxPoints];
    int board[kPointTable];

    // 1. Final walls: the stones of every group that lives or is unsettled,
    // with its own-side points beside them.
    for (int k : {+kLiving, kLiving + 1, +kSekiStones, kSekiStones + 1}) result[k].Clr();
    W[0].Clr();
    W[1].Clr();
    for (int i = 0; i < groupCount; ++i) {
        const CGrv& g = groups[i];
        if (g.flags & (kSekiClass | kLivingFlags)) W[g.color] |= g.stones | (g.stones.Exp() & work[kOwnSide + g.color]);
    }
    const CBp M = W[0] | W[1];

    // 2. Last verdicts from the walls around each group's region.
    for (int i = 0; i < groupCount; ++i) {
        CGrv& g = groups[i];
        g.eyeShort = 0;
        if (g.flags & kLivingFlags) continue;
        const CBp X = M.GetB(g.seed).Exp();
        const bool own = meets(X, W[g.color]), other = meets(X, W[g.color ^ 1]);
        if (other && !own) g.flags = (g.flags & ~(kSekiClass | kGroupAliveDefault | kGroupDead)) | kGroupDead;
        else if (other && own) g.flags = (g.flags & ~(kGroupSeki | kGroupAliveDefault | kGroupDead)) | kGroupSeki;
        else if (own) g.flags = (g.flags & ~(kGroupAliveDefault | kGroupDead)) | kGroupAliveDefault;
    }

    // 3. Class planes: living stones, seki stones; a dead group's empty
    // neighbours leave its colour's wall.
    for (int i = 0; i < groupCount; ++i) {
        const CGrv& g = groups[i];
        if (g.flags & kLivingFlags) result[kLiving + g.color] |= g.stones;
        else if (g.flags & kSekiClass) result[kSekiStones + g.color] |= g.stones;
        else W[g.color] &= ~(g.stones.Exp() & emptyPlane);
    }

    // 4. Thin wall points: an empty wall point with no opposing wall within
    // two steps is no wall.
    for (int c = 0; c < 2; ++c) {
        const CBp opposing = W[c ^ 1] | result[kLiving + (c ^ 1)];
        const int k = points_desc(W[c] & emptyPlane, pts);
        for (int i = 0; i < k; ++i)
            if (!meets(within_two(pts[i]), opposing)) W[c].Reset(pts[i]);
    }
    result[kLiving] |= W[0] & emptyPlane;
    result[kLiving + 1] |= W[1] & emptyPlane;

    // 5. Territory: regions bordered by one colour's living stones and wall;
    // dame between both; nothing next to seki stones.
    const CBp fixed = result[kLiving] | result[kLiving + 1] | result[kSekiStones] | result[kSekiStones + 1];
    for (int k : {+kTerritory, kTerritory + 1, +kDamePlane, +kUnsettledArea}) result[k].Clr();
    CBp seen = fixed;
    for (int p = 0; p < env.bpoints; ++p) {
        if (seen.Test(p)) continue;
        const CBp R = fixed.GetB(p);
        seen |= R;
        const CBp X = R.Exp();
        if (all_in(X, result[kLiving])) result[kTerritory] |= R & board_minus(stonePlane[0]);
        else if (all_in(X, result[kLiving + 1])) result[kTerritory + 1] |= R & board_minus(stonePlane[1]);
        else if (all_in(X, result[kLiving] | result[kLiving + 1])) result[kDamePlane] |= R;
    }

    // 6. Empty wall points go to the territory around them, else to the unsettled region.
    int k = points_desc((W[0] | W[1]) & emptyPlane, pts);
    for (int i = 0; i < k; ++i) {
        const CBp C = point_plane(pts[i]).Exp();
        if (all_in(C, result[kTerritory] | W[0])) result[kTerritory].Set(pts[i]);
        else if (all_in(C, result[kTerritory + 1] | W[1])) result[kTerritory + 1].Set(pts[i]);
        else result[kUnsettledArea].Set(pts[i]);
    }

    // 7. The neighbours of an unsettled point leave both territories.
    k = points_desc(result[kUnsettledArea], pts);
    for (int i = 0; i < k; ++i) {
        const CBp C = point_plane(pts[i]).Exp();
        result[kTerritory] &= ~C;
        result[kTerritory + 1] &= ~C;
        if (all_in(C, result[kTerritory] | W[0])) result[kTerritory].Set(pts[i]);
        else if (all_in(C, result[kTerritory + 1] | W[1])) result[kTerritory + 1].Set(pts[i]);
    }

    // 8. Weak chains of living groups that border their territory: moves remain.
    bool movesRemain = false;
    for (int i = 0; i < chainCount; ++i) {
        const CChain& ch = chains[i];
        const int c = ch.color;
        if (!meets(ch.stones, result[kLiving + c]) || !(ch.status & kChainWeakBits)) continue;
        const CBp A = ch.neighbours & result[kTerritory + c];
        if (all_in(ch.neighbours, A) || !(ch.stoneCount > 2 || A.Count() == 1)) continue;
        result[kTerritory + c] &= ~A;
        result[kDamePlane] |= A & emptyPlane;
        result[kUnsettledArea] |= ch.stones | ch.liberties;
        movesRemain = true;
    }

    // 9. Dame test: fill the dame with one colour; chains of the other colour
    // that the fills capture or that a ladder then catches give up their
    // lowest liberty in territory to the dame.
    int moved = 0;
    dameCount = result[kDamePlane].Count();
    if (dameCount > 0) {
        const int nDame = points_desc(result[kDamePlane], pts);
        for (int fill = 0; fill < 2; ++fill) {
            const int colour = fill + 1, victim = fill ^ 1;
            // Fills past the rules engine's history are refused, so never counted.
            int played = 0;
            for (int i = 0; i < nDame; ++i) {
                if (rule.gamchk(pts[i], colour) < 0) continue;
                ++played;
                CBp grp;
                const int lib = rule.Atari(pts[i], grp);
                if (lib >= 0 && rule.gamchk(lib, colour) >= 0) ++played;
            }
            int cand[kMaxPoints];
            int nCand = 0;
            for (int i = 0; i < chainCount; ++i) {
                const CChain& ch = chains[i];
                if (ch.color != victim || !meets(ch.neighbours, result[kDamePlane])) continue;
                bool caught = rule.GetStt(ch.seed) == 0;
                if (!caught) {
                    rule.copyBAN(board);
                    caught = shicho(env, board, ch.seed, 0) >= 0;
                }
                if (caught) cand[nCand++] = i;
            }
            for (int i = 0; i < played; ++i) rule.gambwd();
            for (int i = nCand - 1; i >= 0; --i) {
                const CBp libs = chains[cand[i]].liberties & result[kTerritory + victim];
                if (!libs.IsBit()) continue;
                const int q = libs.BpFrm();
                result[kTerritory + victim].Reset(q);
                result[kDamePlane].Set(q);
                ++moved;
            }
        }
    }

    // 10. Score: prisoners, territory, and twice every dead stone in it.
    score[0] =
        prisoners[0] + (result[kTerritory] & emptyPlane).Count() + 2 * (result[kTerritory] & stonePlane[1]).Count();
    score[1] = prisoners[1] + (result[kTerritory + 1] & emptyPlane).Count() +
               2 * (result[kTerritory + 1] & stonePlane[0]).Count();
    dameCount = result[kDamePlane].Count();

    // 11. Status.
    status = movesRemain ? kJudgeMovesLeft : moved > 0 ? kJudgeReinforce : dameCount > 0 ? kJudgeDame : kJudgeDone;
    AMemFree();
}

}  // namespace vak
