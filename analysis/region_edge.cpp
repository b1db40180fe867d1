// The edge pass (where each side's frame stops along the edge, and the edge
// zones it carries on with) and the demotion scan (a wall chain too weak to
// hold is given to the region) of the region loop.
#include "analysis/region.h"

namespace vak {

namespace {

inline int opposite(int d) { return d ^ 2; }

}  // namespace

// D. Closes the frames where the region meets the outside along the edges:
// for every part of the board outside the region, the frame points of each
// side next to it. True when a frame point was excluded (restart).
bool region_work::edge_pass() {
    marks[0] = edge_marks{};
    marks[1] = edge_marks{};
    const CBp strongAll = strong[0] | strong[1];
    CBp rest = all & ~region;
    while (rest.IsBit()) {
        const CBp K = rest.GetA(rest.BpFrm());
        rest &= ~K;
        const CBp border = (K & ~strongAll).Exp();
        edge_side(0, border);
        edge_side(1, border);
    }
    return change;
}

void region_work::edge_side(int k, const CBp& border) {
    const CBRule& R = ev.rule;
    const CBp& other = stones(k ^ 1);
    auto on_board = [&](int p) { return p >= 0 && p < N; };
    // The first direction whose neighbour is a first-line region point, -1 none.
    auto edge_dir = [&](int q) {
        for (int d = 0; d < 4; ++d) {
            const int x = R.Ept(q, d);
            if (on_board(x) && L1.Test(x) && region.Test(x)) return d;
        }
        return -1;
    };
    int list[kMaxPoints];
    const int n = (border & (F1[k] | F3[k])).BpToStk(list);
    for (int i = n - 1; i >= 0; --i) {
        const int q = list[i];
        const CBp FF = F1[k] | F3[k];

        // 1-2. A frame point with no first-line region point beside it is dropped.
        const int d = edge_dir(q);
        if (d < 0) {
            leave_region(q);
            F1[k].Reset(q);
            F3[k].Reset(q);
            continue;
        }

        // 3. Walk the frame away from the region along the edge; the last empty
        // first-line frame point followed by another one is where it can stop.
        int path[kMaxSide + 1];
        int len = 0, mark = -1;
        path[len++] = q;
        int prev = q, cur = R.Ept(q, d);
        while (on_board(cur) && FF.Test(cur) && len <= kMaxSide) {
            if (ev.emptyPlane.Test(prev) && F1[k].Test(prev) && F1[k].Test(cur)) mark = prev;
            path[len++] = cur;
            prev = cur;
            cur = R.Ept(cur, d);
        }

        // 4. A stop point: the frame before it is given up, the stop and the
        // point beyond it join the region.
        if (mark >= 0) {
            CBp P;
            for (int j = 0; j < len && path[j] != mark; ++j) P.Set(path[j]);
            P |= L2 & P.Exp();
            leave_region(P);
            wall &= ~P;
            outer |= P;
            region.Set(mark);
            const int beyond = R.Ept(mark, d);
            if (on_board(beyond)) region.Set(beyond);
            marks[k].stop.Set(mark);
            continue;
        }

        // 5-6. The frame stops at q's far side, when the second-line points
        // there hold no stone of the other colour.
        int s = -1;
        if (F1[k].Test(q)) {
            s = R.Ept(q, opposite(d));
        } else {
            const int x = R.Ept(q, d);
            if (on_board(x) && ev.emptyPlane.Test(x) && F1[k].Test(x)) s = q;
        }
        if (on_board(s)) {
            region.Set(s);
            const CBp T = L2 & orth(s);
            if (T.IsBit() && !(T & other).IsBit()) {
                leave_region(T);
                marks[k].stop.Set(s);
                continue;
            }
            exclude(k, q);
            return;  // the rest of this side waits for the next pass
        }

        // 7. An edge zone needs an open second-line point under q and room
        // away from the corner.
        if (!(L2 & orth(q) & ev.emptyPlane).IsBit()) {
            exclude(k, q);
            continue;
        }
        const int e = edge_dir(q);
        if (e < 0) {
            exclude(k, q);
            continue;
        }
        const int back = R.Ept(q, opposite(e));
        if (!on_board(back) || GetPid(env, back) <= 2) {
            exclude(k, q);
            continue;
        }

        // 8. Edge zone: near, middle and far points along the edge, laid only
        // where the far end stays clear of the given-up points.
        int nearP = q, midP = back, farP = R.Ept(back, opposite(e));
        const int ahead = R.Ept(q, e);
        if (F3[k].Test(ahead)) {
            nearP = ahead;
            midP = q;
            farP = back;
        }
        if (!on_board(farP)) {
            exclude(k, q);
            continue;
        }
        const CBp Z = (point_plane(farP) | orth(farP) | diag(farP)) & ~(point_plane(q) | orth(q) | diag(q));
        if (!(Z & outer).IsBit()) {
            marks[k].nearZ.Set(nearP);
            marks[k].mid.Set(midP);
            marks[k].far.Set(farP);
            continue;
        }
        change = true;
        for (int x = R.Ept(midP, e); on_board(x) && FF.Test(x); x = R.Ept(x, e)) excl[k].Set(x);
    }
}

// E. Demotes the first wall chain (in list order) that is too weak to hold,
// unless it was promoted before or the host marked it gaishu. True when one
// was demoted (restart).
bool region_work::demotion_scan() {
    for (int i = 0; i < ev.chainCount; ++i) {
        const CChain& ch = ev.chains[i];
        if (!strong[ch.color].Test(ch.seed)) continue;
        if ((ch.stones & (promoted | gaishu)).IsBit()) continue;
        if (!demote(ch)) continue;
        strong[ch.color] &= ~ch.stones;
        lastDemoted = i;
        change = true;
        return true;
    }
    return false;
}

// Whether a wall chain of colour k is too weak to serve as a wall.
bool region_work::demote(const CChain& ch) const {
    const int k = ch.color, ok = k ^ 1;
    const CBp outside = all & ~region;

    // 1. No liberty away from the region and the other side's walls.
    const CBp outerLibs = ch.liberties & ~(region | strong[ok]);
    if (!outerLibs.IsBit()) return true;

    // 2. Two safe links outside the region hold it.
    if ((ch.liberties & outside & ev.work[kSafeLinks + k]).Count() > 1) return false;

    // 3. Its outer liberties all touch the other side's walls, or one first-line liberty is left.
    const CBp free = outerLibs & ~strong[ok].Exp();
    if (!free.IsBit()) return true;
    if (free.Count() == 1 && (free & L1).IsBit()) return true;

    // 4. Open space: the room the chain can reach away from the region, less
    // the points the other side's walls touch; too little room demotes.
    CBp S = all & ~(region | strong[k] | stones(ok) | (line.planes[kLineFrame] & L12));
    S |= strong[k];
    S |= ch.liberties & inner;
    S &= ~(ev.emptyPlane & strong[ok].Exp());
    int list[kMaxPoints];
    const int n = (ch.diagonals & strong[k]).BpToStk(list);
    for (int i = 0; i < n; ++i) {
        const CChain* link = ev.chainAt[list[i]];
        if (link) S |= ch.liberties & link->liberties & inner & outside;
    }
    const CBp area = S.GetA(ch.stones);
    if ((area & ~(strong[k] | ch.stones)).Count() < stepSize) return true;

    // 5. A single outer neighbour that touches the region, or sits between
    // two of the other side's region stones, cannot hold it.
    const CBp X = ch.neighbours & outside;
    if (!X.IsBit()) return true;
    if (X.Count() >= 2) return false;
    const int x = X.BpFrm();
    if ((orth(x) & region).IsBit()) return true;
    return (diag(x) & region & stones(ok)).Count() >= 2;
}

}  // namespace vak
