// The last shaping of the problem region and the per-point codes written from
// it: kind + 16 * class inside the region, 4 and 5 for the frame around it,
// -1 outside the problem; always relative to the target's colour.
#include "analysis/region.h"
#include "tsume/tsume.h"

namespace vak {

namespace {

// Class of a region point: 1 to 3 for the near, middle and far edge-zone
// points of the other side, plus 4 to 6 for those of the target's side.
int zone_class(const edge_marks& other, const edge_marks& own, int p) {
    int x = 0, y = 0;
    if (other.nearZ.Test(p)) x = 1;
    else if (other.mid.Test(p)) x = 2;
    else if (other.far.Test(p)) x = 3;
    if (own.nearZ.Test(p)) y = 4;
    else if (own.mid.Test(p)) y = 5;
    else if (own.far.Test(p)) y = 6;
    return x + y;
}

}  // namespace

void region_work::shape() {
    const CBp strongAll = strong[0] | strong[1];

    // 1. Edge zones widen onto the second line; their middle and far points join the region.
    for (int k = 0; k < 2; ++k) {
        for (CBp* Z : {&marks[k].nearZ, &marks[k].mid, &marks[k].far}) *Z |= L2 & Z->Exp() & ~strong[k];
        region |= marks[k].mid | marks[k].far;
    }

    // 2. Marks: the stops and the outer edge-zone points.
    const CBp stops = marks[0].stop | marks[1].stop;
    const CBp fars = marks[0].far | marks[1].far;
    const CBp zones = marks[0].nearZ | marks[0].mid | marks[0].far | marks[1].nearZ | marks[1].mid | marks[1].far;
    const CBp M = stops | marks[0].mid | marks[1].mid | fars;

    // 3. Chain trimming: a chain of the region that reaches out past the walls
    // leaves it (never the target's string).
    for (int i = 0; i < ev.chainCount; ++i) {
        const CChain& ch = ev.chains[i];
        if ((ch.stones & target).IsBit()) continue;
        if ((ch.stones & region).IsBit() && (ch.neighbours & ~(region | strongAll)).IsBit()) region &= ~ch.stones;
    }

    // 4. Boundary pass over the empty points just outside the region, highest
    // first: a point the region surrounds, or that a wall closes off, is added;
    // a region point that only leaks towards a wall leaves.
    CBp adds;
    int list[kMaxPoints];
    const int n = (ev.emptyPlane & ~region & (region & ~M).Exp()).BpToStk(list);
    for (int i = n - 1; i >= 0; --i) {
        const int p = list[i];
        // 4.1-4.2. htbp points, and points with two region neighbours.
        if (htbp.Test(p)) {
            adds.Set(p);
            continue;
        }
        const CBp in = orth(p) & region;
        const int cnt = in.Count();
        if (cnt >= 2) {
            adds.Set(p);
            continue;
        }
        if (cnt == 0) continue;
        const int q = in.BpFrm();
        // 4.3-4.4. The single region neighbour q must touch the walls of exactly one colour w.
        if (htbp.Test(q)) continue;
        const CBp Mq = orth(q);
        const bool w0 = (Mq & strong[0]).IsBit(), w1 = (Mq & strong[1]).IsBit();
        if (w0 == w1) continue;
        const int w = w0 ? 0 : 1, v = w ^ 1;
        const CBp G = diag(q);
        // 4.5-4.7. A wall of the other colour diagonal to q, or region stones beside it.
        if ((G & strong[v]).IsBit()) {
            adds.Set(p);
            continue;
        }
        if ((Mq & region & stones(v)).IsBit()) continue;
        if ((Mq & region & stones(w)).IsBit()) {
            adds.Set(p);
            continue;
        }
        // 4.8-4.9. q between walls of w: it stays only where the shape holds it.
        if ((G & strong[w]).IsBit()) {
            if ((Mq & region).Count() > 1) continue;
            if ((G & marks[w].nearZ).IsBit()) continue;
            if ((G & region & stones(v)).Count() >= 2) {
                adds.Set(p);
                continue;
            }
            if ((Mq & ev.work[kSharedLibs + v]).IsBit()) continue;
            leave_region(q);
        } else {
            if (!(G & region & ev.emptyPlane).IsBit()) {
                adds.Set(p);
                continue;
            }
            leave_region(q);
        }
    }

    // 5. Guard: no addition on the second line beside a stop, nor on the third
    // line beside an edge zone.
    adds &= ~((L2 & stops.Exp()) | (L3 & zones.Exp()));
    region |= adds;

    // 6. Pockets: small parts left outside join the region.
    CBp rest = all & ~region;
    while (rest.IsBit()) {
        const CBp K = rest.GetA(rest.BpFrm());
        rest &= ~K;
        if (K.Count() <= kHoleSize) adds |= K;
    }
    region |= adds;
}

void region_work::write_codes(int* codes) const {
    // 7. Ring: the region with all its neighbours.
    const CBp around = region.Exp() | region.Oxp();
    const CBp ring = region | around;

    // 8. Ring fill: when the walls are of one colour only, the open ring points
    // count as that wall, except beside the stops and the far zone points.
    const CBp stops = marks[0].stop | marks[1].stop;
    const CBp fars = marks[0].far | marks[1].far;
    const CBp M = stops | marks[0].mid | marks[1].mid | fars;
    const bool oneColourWall = (wall & strong[0]).IsBit() != (wall & strong[1]).IsBit();
    CBp fill;
    CBp emptyRing = ev.emptyPlane & around;
    while (emptyRing.IsBit()) {
        const CBp K = emptyRing.GetA(emptyRing.BpFrm());
        emptyRing &= ~K;
        if (!oneColourWall) continue;
        CBp T = L1 & stops.Exp() & K;
        T |= L2 & T.Exp();
        T |= fars.Exp() | fars.Oxp();
        T &= ~region;
        fill |= K & ~T;
    }

    // 9. One code per board point, the first rule that applies.
    const edge_marks &own = marks[c], &other = marks[o];
    for (int p = 0; p < N; ++p) {
        int code = kCodeOutside;
        const CBp nb = orth(p);
        if (!ring.Test(p)) {
            code = kCodeOutside;
        } else if (region.Test(p)) {
            // 9.2. Region points: stop marks, else kind and edge-zone class; the
            // target's string always keeps its kind.
            if (!target.Test(p) && other.stop.Test(p)) {
                code = kKindFrame;
            } else if (!target.Test(p) && own.stop.Test(p)) {
                code = kKindFrame6;
            } else {
                const int kind = stones(c).Test(p) ? kKindOwn : stones(o).Test(p) ? kKindOther : kKindEmpty;
                code = point_code(kind, zone_class(other, own, p));
            }
        } else if (strong[c].Test(p)) {
            code = kKindMarkedOwn;  // 9.3. Walls outside the region.
        } else if (strong[o].Test(p)) {
            code = kKindMarkedOther;
        } else if (L2.Test(p) && (nb & own.stop).IsBit()) {
            code = kKindMarkedOwn;  // 9.4. Second line beside a stop.
        } else if (L2.Test(p) && (nb & other.stop).IsBit()) {
            code = kKindMarkedOther;
        } else if (L3.Test(p) && (nb & own.mid).IsBit()) {
            code = kKindMarkedOwn;  // 9.5. Third line beside an edge zone.
        } else if (L3.Test(p) && (nb & other.mid).IsBit()) {
            code = kKindMarkedOther;
        } else if (L3.Test(p) && (nb & own.far).IsBit()) {
            code = kKindMarkedOwn;
        } else if (L3.Test(p) && (nb & other.far).IsBit()) {
            code = kKindMarkedOther;
        } else if (fill.Test(p)) {
            code = kKindMarkedOther;  // 9.6. The fill counts as the other side's wall.
        } else {
            // 9.7. By the walls next to the region points around p.
            const CBp Q = (nb | diag(p)) & region & ~M;
            if (Q.IsBit()) {
                const CBp Y = Q | Q.Exp();
                const bool sc = (Y & strong[c]).IsBit(), so = (Y & strong[o]).IsBit();
                if (sc && !so) code = kKindMarkedOwn;
                else if (so && !sc) code = kKindMarkedOther;
                else code = strong[c].IsBit() ? kCodeOutside : kKindMarkedOther;
            }
        }
        codes[p] = code;
    }
}

}  // namespace vak
