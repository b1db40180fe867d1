// vak::CEval::EHosei: chain classification and the region loop that grows the
// problem region inside walls of strong chains and edge frames.
#include "analysis/region.h"

namespace vak {

int CEval::EHosei(CLine* line, const CBp& htbp, const CBp& gaishu, int* codes) const {
    region_work w(*this, *line, htbp, gaishu);
    return w.run(codes);
}

region_work::region_work(const CEval& e, CLine& l, const CBp& h, const CBp& g) : ev(e), line(l), htbp(h), gaishu(g) {
    c = line.color == 0 ? 0 : 1;
    o = c ^ 1;
    N = env.bpoints;
    all = bfefbp;
    L1 = all.P1();
    L2 = all.P2();
    L3 = all.P3();
    L12 = L1 | L2;
    inner = all & ~L12;
    areaLimit = N > 123 ? N / 2 : 3 * N / 4;
    stepSize = env.bsize >= 10 ? (N / 4 < 20 ? N / 4 : 20) : 4;
}

int region_work::run(int* codes) {
    // 1-3. Chains sorted into target, weak and strong; a gaishu mark on a weak chain refuses.
    if (!classify()) return 0;

    // 4. Set-up.
    line.planes[kLineSettled].Clr();
    line.planes[kLineFrame].Clr();

    // 5. Region loop: frame, wall and region, then settle, close the edges and
    // demote weak walls until a pass changes nothing.
    for (int pass = 0; pass < kRegionPasses; ++pass) {
        frame();
        build_wall();
        region = grow(wall);
        if (region.Count() > areaLimit) {
            const too_big_step s = too_big();
            if (s == too_big_step::end) break;
            if (s == too_big_step::restart) continue;
        }
        if (settle()) continue;
        if (edge_pass()) continue;
        if (demotion_scan()) continue;
        break;
    }

    // 6. Exit checks: every htbp point inside, and a region the solvers may take.
    if ((htbp & ~region).IsBit() || (region & ~target).Count() > areaLimit) {
        line.planes[kLineRegion] = region;
        return 0;
    }
    shape();
    write_codes(codes);
    line.planes[kLineRegion] = region;
    return 1;
}

// The seed's chain is the target; chains in atari, ladder-dead or marked htbp,
// and first-line chains without a safe link off the first line, are weak; the
// rest are walls.
bool region_work::classify() {
    const CChain* seedChain = line.seed >= 0 && line.seed < N ? ev.chainAt[line.seed] : nullptr;
    const CBp unsafe = ev.work[kInAtari] | ev.work[kLadderDead] | htbp;
    for (int i = 0; i < ev.chainCount; ++i) {
        const CChain& ch = ev.chains[i];
        if (&ch == seedChain) {
            target = ch.stones;
        } else if ((ch.stones & unsafe).IsBit()) {
            weak |= ch.stones;
        } else if (!(ch.stones & ~L1).IsBit() && !(ch.liberties & ev.work[kSafeLinks + ch.color] & ~L1).IsBit()) {
            weak |= ch.stones;
        } else {
            strong[ch.color] |= ch.stones;
        }
    }
    return !(gaishu & weak).IsBit();
}

// A.1. Frames of each side along the edges: first-line points under its
// second-line walls, and second-line points under its third-line walls with
// the first-line points under those, kept only where the two meet.
void region_work::frame() {
    for (int k = 0; k < 2; ++k) {
        const CBp X = excl[k] | strong[0] | strong[1];
        F1[k] = L1 & (strong[k] & L2).Exp() & ~X;
        F2[k] = L2 & (strong[k] & L3).Exp() & ~X;
        F3[k] = L1 & F2[k].Exp() & ~X;
        F2[k] &= F3[k].Exp();
        F3[k] &= F2[k].Exp();
    }
}

// A.2-A.3. The wall: strong stones, the empty points next to them off the
// first line (not where a weak stone or the target would be cut off) and the
// frames; never the target or an htbp point.
void region_work::build_wall() {
    const CBp strongAll = strong[0] | strong[1];
    const CBp loose = target | htbp | (stones(0) & ~strong[0]) | (stones(1) & ~strong[1]);
    nearPts = ev.emptyPlane & strongAll.Exp() & ~L1 & ~(loose.Exp() & ~L1);
    wall = strongAll | nearPts;
    for (int k = 0; k < 2; ++k) wall |= F1[k] | F2[k] | F3[k];
    wall &= ~(target | htbp);
    line.planes[kLineFrame] = wall;
}

// A.4. The parts of the board outside wall w that hold the target or an htbp
// point, with every chain they touch taken whole.
CBp region_work::grow(const CBp& w) const {
    CBp r = (all & ~w).GetA(target | htbp);
    for (int i = 0; i < ev.chainCount; ++i)
        if ((ev.chains[i].stones & r).IsBit()) r |= ev.chains[i].stones;
    return r;
}

// B. A region over the area limit: cut it at a shared liberty off the first
// two lines, else take back the last demoted chain as a wall.
region_work::too_big_step region_work::too_big() {
    int list[kMaxPoints];
    const int k = (region & (ev.work[kSharedLibs] | ev.work[kSharedLibs + 1])).BpToStk(list);
    for (int i = k - 1; i >= 0; --i) {
        const int b = list[i];
        if (GetPid(env, b) < 32) continue;
        CBp cut = wall;
        cut.Set(b);
        cut &= ~(target | htbp);
        const CBp r = grow(cut);
        if (r.Count() < areaLimit) {
            region = r;
            wall = cut;
            return too_big_step::cut;
        }
    }
    if (lastDemoted < 0) return too_big_step::end;
    if (!line.planes[kLineSettled].IsBit()) line.planes[kLineSettled] = wall;
    const CChain& ch = ev.chains[lastDemoted];
    if (!(ch.stones & ~promoted).IsBit()) return too_big_step::end;
    promoted |= ch.stones;
    strong[ch.color] |= ch.stones;
    return too_big_step::restart;
}

// C. Settling a region within the limit; true when the loop must restart.
bool region_work::settle() {
    change = false;
    outer.Clr();
    const CBp strongAll = strong[0] | strong[1];

    // C.1. Free wall next to the region joins it (on the edge whole, inside
    // only where it touches); the rest is given up.
    CBp border = region.Exp() & ~strongAll;
    CBp rest = wall & ~(region | strongAll);
    while (rest.IsBit()) {
        const CBp K = rest.GetA(rest.BpFrm());
        rest &= ~K;
        if (!(K & border).IsBit()) {
            outer |= K;
        } else if ((K & L1).IsBit()) {
            region |= K;
        } else {
            region |= K & border;
            outer |= K & ~border;
        }
    }

    // C.2. The wall without what was given up.
    wall &= ~outer;
    line.planes[kLineSettled] = wall;

    // C.3. Holes: small parts next to the region join it.
    border = region.Exp() & ~strongAll;
    rest = all & ~(region | strongAll);
    while (rest.IsBit()) {
        const CBp K = rest.GetA(rest.BpFrm());
        rest &= ~K;
        if ((K & border).IsBit() && K.Count() <= kHoleSize) {
            region |= K;
            outer &= ~K;
        }
    }

    // C.4. Stones outside the region are outside the problem.
    outer |= (stones(0) | stones(1)) & ~region;

    // C.5. Enclosed chains: a wall chain surrounded by the region (or the edge,
    // or htbp points) is no wall.
    CBp enclosed;
    for (int i = 0; i < ev.chainCount; ++i) {
        const CChain& ch = ev.chains[i];
        if (region.Test(ch.seed)) continue;
        if (!(ch.neighbours & ~(region | L1 | htbp)).IsBit()) enclosed |= ch.stones;
    }
    enclosed &= ~gaishu;
    if ((enclosed & strongAll).IsBit()) {
        strong[0] &= ~enclosed;
        strong[1] &= ~enclosed;
        change = true;
    }

    // C.6. Frame support: a frame point with nothing to lean on is excluded.
    int list[kMaxPoints];
    const CBp open = ev.emptyPlane & ~region;
    for (int k = 0; k < 2; ++k) {
        const CBp FF = F1[k] | F3[k];
        int n = FF.BpToStk(list);
        for (int i = n - 1; i >= 0; --i)
            if (!(orth(list[i]) & (FF | open)).IsBit()) exclude(k, list[i]);
        const CBp lean = L2 & (F2[k] | strong[k] | open);
        n = F2[k].BpToStk(list);
        for (int i = n - 1; i >= 0; --i)
            if (!(orth(list[i]) & lean).IsBit()) exclude(k, list[i]);
    }
    return change;
}

}  // namespace vak
