// vak::CEval::EHantei, first half: the walls of both colours and their
// areas, groups floating in an area, the judgement order, every group's
// verdict, the enclosure test, the eye count and the capturing races.
#include "analysis/ceval.h"
#include "analysis/planes.h"

namespace vak {

namespace {

constexpr int kLivingFlags = kGroupAlive | kGroupAliveDefault;

// One area behind a wall.
struct area_rec {
    int color;
    CBp points;
};

// The judgement ends early: the game is not finished.
void not_finished(CEval& e) {
    e.status = kJudgeOpen;
    e.AMemFree();
}

// Eyes of the inner parts A of a group bounded by the other colour's living
// wall, with B the outer parts and o the other colour.
int count_eyes(const CEval& e, CBp A, const CBp& B, int o) {
    // A is a by-value copy and is eaten up: each turn removes the connected part holding its
    // highest point, so the loop ends when no part is left.
    int eyes = 0;
    int pts[kMaxPoints];
    while (A.IsBit()) {
        const int k = A.BpToStk(pts);
        const CBp P = A.GetA(pts[k - 1]);
        A &= ~P;
        const int size = P.Count();
        // Parts of three or more points count as two eyes whatever their shape, so one such part
        // already satisfies the caller's minimum of two.
        if (size >= 3) eyes += 2;
        else if (size == 2) eyes += 1;
        else {
            const int p = pts[k - 1];
            const CBp diag = point_plane(p).Oxp();
            // A single point is an eye only if few of its diagonals lie in the outer parts. Off
            // bf01bp, two such diagonals still pass (2 < 3) unless a diagonal holds a living stone
            // of o, when the limit drops to 2 and the point fails.
            const int inB = (diag & B).Count();
            if (bf01bp.Test(p)) eyes += inB == 0 ? 1 : 0;
            else eyes += inB < (meets(diag, e.result[kLiving + o]) ? 2 : 3) ? 1 : 0;
        }
    }
    return eyes;
}

}  // namespace

// Needs the planes and groups of PrepGrp. It narrows kSolidJudged and kOwnSide in place and adds
// flag bits to the groups, so a fresh judgement has to start from a fresh PrepGrp.
void CEval::EHantei() {
    const int N = env.bpoints;
    int pts[kMaxPoints];
    static area_rec areas[kMaxPoints];  // one judgement at a time; large
    CBp W[2];

    // 1. Initial walls: solid stones and own-side points the other colour
    // neither claims nor holds as a shared liberty.
    areaCount[0] = areaCount[1] = 0;
    // A point claimed by both colours belongs to neither wall.
    const CBp both = work[kOwnSide] & work[kOwnSide + 1];
    W[0] = result[kSolidJudged] | (work[kOwnSide] & ~(both | work[kSharedLibs + 1]));
    W[1] = result[kSolidJudged + 1] | (work[kOwnSide + 1] & ~(both | work[kSharedLibs]));

    // 2. Wall passes, until no group floats in an area of its own wall.
    for (;;) {
        int nAreas = 0;
        for (int c = 0; c < 2; ++c) {
            const CBp solid = result[kSolidJudged + c];
            CBp E;
            int k = points_desc(W[c] & emptyPlane, pts);
            for (int i = 0; i < k; ++i) {
                const CBp C = point_plane(pts[i]).Exp();
                // An empty wall point stays only as a link: at least one solid neighbour, every
                // solid neighbour still in the wall, at least two neighbours that are not solid,
                // and one outside the wall. A point with stones on three of four sides has one
                // open neighbour and is dropped. Stones of a floated group have left W but not
                // solid, so the points beside them fall in the next pass.
                if (all_in(C & solid, W[c]) && (C & board_minus(solid)).Count() >= 2 && meets(C & solid, W[c]) &&
                    meets(C, board_minus(W[c])))
                    E.Set(pts[i]);
            }
            k = points_desc(W[c] & emptyPlane & bf01bp, pts);
            for (int i = 0; i < k; ++i) {
                const CBp C = point_plane(pts[i]).Exp();
                // These points have no solid neighbour of their own and hang on a kept bf02bp
                // neighbour, so they must come after the loop that fills E.
                if (!meets(C, solid) && meets(C & bf02bp, E)) E.Set(pts[i]);
            }
            W[c] = (W[c] & solid) | E;
            CBp seen = W[c];
            for (int p = 0; p < N; ++p) {
                if (seen.Test(p)) continue;
                // The flood runs through everything outside the wall, stones of either colour
                // included; marking it in seen gives each area one record.
                const CBp a = W[c].GetB(p);
                seen |= a;
                areas[nAreas++] = area_rec{c, a};
                ++areaCount[c];
            }
        }
        // A wall that leaves fewer than two areas divides nothing. Counts of 2 for black and 1 for
        // white end the judgement here.
        if (areaCount[0] < 2 || areaCount[1] < 2) return not_finished(*this);
        bool floated = false;
        for (int a = 0; a < nAreas; ++a)
            for (int i = 0; i < groupCount; ++i) {
                CGrv& g = groups[i];
                if (g.color != areas[a].color || (g.flags & kGroupFloating)) continue;
                // A group whose outer neighbours all lie in one area, or on empty wall points,
                // separates nothing. Only stones leave W in this loop, so the empty part of the
                // wall read here is the same for every group.
                if (!all_in(g.stones.Exp(), areas[a].points | (W[g.color] & emptyPlane))) continue;
                g.flags |= kGroupFloating;
                W[g.color] &= ~g.stones;
                floated = true;
            }
        areaCount[0] = areaCount[1] = 0;
        // The areas were cut by a wall that has just lost stones, so they are rebuilt. Each repeat
        // flags at least one more group, which bounds the passes.
        if (floated) continue;
        result[kSolidJudged] &= W[0];
        result[kSolidJudged + 1] &= W[1];
        work[kOwnSide] &= W[0];
        work[kOwnSide + 1] &= W[1];
        break;
    }

    // 3. Judgement order: a group before every group whose domain holds it.
    orderCount = 0;
    for (int i = 0; i < groupCount; ++i) {
        CGrv* g = &groups[i];
        g->domain = g->stones;
        if (g->flags & kGroupFloating) {
            g->flags |= kGroupDead;
            // A floating group never enters the order, so it gets no SeisiEx call and its domain
            // stays its bare stones.
            continue;
        }
        PreSeisi(g);
        const CBp around = g->domain.Exp();
        int at = orderCount;
        for (int j = 0; j < orderCount; ++j)
            if (all_in(around, ordered[j]->domain)) {
                at = j;
                break;
            }
        for (int j = orderCount; j > at; --j) ordered[j] = ordered[j - 1];
        ordered[at] = g;
        ++orderCount;
    }
    for (int i = 0; i < orderCount && orderCount >= 2; ++i) {
        const CBp around = ordered[i]->domain.Exp();
        for (int j = 0; j <= orderCount - 2; ++j)
            if (all_in(around, ordered[j]->domain)) {
                CGrv* t = ordered[i];
                ordered[i] = ordered[j];
                ordered[j] = t;
                break;
            }
    }
    ordered[orderCount] = nullptr;
    result[kLiving].Clr();
    result[kLiving + 1].Clr();

    // 4. Verdicts in judgement order.
    for (int i = 0; i < orderCount; ++i) {
        CGrv* g = ordered[i];
        if (g->flags & kGroupOpen) {
            // When the open group is all the colour has on the board, no other group of that
            // colour could settle it.
            if (g->stones == stonePlane[g->color]) return not_finished(*this);
            continue;
        }
        switch (SeisiEx(g)) {
        case kLifeDead: g->flags |= kGroupDead; break;
        case kLifeAlive:
            g->flags |= kGroupAlive;
            // Only a proven life enters the living plane. Groups alive by default stay out until
            // step 6 confirms them.
            result[kLiving + g->color] |= g->stones;
            break;
        case kLifeSekiOnly: g->flags |= kGroupUnsettled; break;
        default: g->flags |= kGroupAliveDefault; break;
        }
    }

    // 5. Open groups: dead next to a living opponent, which is then alive.
    for (int i = 0; i < groupCount; ++i) {
        CGrv& g = groups[i];
        if (!(g.flags & kGroupOpen)) continue;
        bool living = false, open = false;
        for (int j = 0; j < groupCount; ++j) {
            const CGrv& h = groups[j];
            if (h.color == g.color || !meets(h.neighbours, g.stones)) continue;
            living |= (h.flags & (kGroupUnsettled | kLivingFlags)) != 0;
            open |= (h.flags & kGroupOpen) != 0;
        }
        if (living) {
            g.flags |= kGroupDead;
            for (int j = 0; j < groupCount; ++j) {
                CGrv& h = groups[j];
                if (h.color == g.color || !meets(h.neighbours, g.stones)) continue;
                // Neighbours are raised to alive even if SeisiEx found them dead. The change is
                // seen at once by the open groups that come later in this loop.
                h.flags = (h.flags & ~(kGroupUnsettled | kGroupAlive | kGroupDead)) | kGroupAlive;
            }
        } else if (open) {
            return not_finished(*this);
        }
    }

    // 6. Eye count of the groups alive by default, while a pass makes one alive.
    for (bool changed = true; changed;) {
        changed = false;
        // Walls now come from living stones and the own-side points next to them. Groups confirmed
        // during a pass count only from the next one, hence the repetition.
        W[0] = result[kLiving] | (work[kOwnSide] & result[kLiving].Exp());
        W[1] = result[kLiving + 1] | (work[kOwnSide + 1] & result[kLiving + 1].Exp());
        const CBp M = W[0] | W[1];
        for (int i = 0; i < groupCount; ++i) {
            CGrv& g = groups[i];
            g.eyeShort = 0;
            if (!(g.flags & kGroupAliveDefault)) continue;
            const int c = g.color, o = c ^ 1;
            // X is the border of the region around g that living walls leave free. Entirely own
            // wall means life without an eye count; a mixed border leaves g undecided in this
            // pass.
            const CBp X = M.GetB(g.seed).Exp();
            if (!meets(X, M)) continue;
            if (meets(X, W[c])) {
                if (meets(X, board_minus(W[c]))) continue;
            } else {
                if (meets(X, board_minus(W[o]))) continue;
                const CBp S = g.stones | (g.neighbours & work[kOwnSide + c]);
                CBp reached, A, B;
                const int k = points_desc(g.neighbours & board_minus(M | S), pts);
                for (int j = 0; j < k; ++j) {
                    if (reached.Test(pts[j])) continue;
                    const CBp part = S.GetB(pts[j]);
                    reached |= part;
                    // A part that reaches a living wall is outside the group; one that does not is
                    // enclosed by S and may hold eyes.
                    if (meets(part, M)) B |= part;
                    else A |= part;
                }
                if (count_eyes(*this, A, B, o) < 2) {
                    // Not final yet: the mark is cleared and the eyes recounted in each pass. The
                    // last pass changes nothing, so marks that survive were measured against the
                    // final walls.
                    g.eyeShort = 1;
                    continue;
                }
            }
            g.flags = (g.flags & ~kLivingFlags) | kGroupAlive;
            result[kLiving + c] |= g.stones;
            changed = true;
        }
    }
    for (int i = 0; i < groupCount; ++i)
        if (groups[i].eyeShort == 1)
            groups[i].flags = (groups[i].flags & ~(kGroupAliveDefault | kGroupDead)) | kGroupDead;

    // 7. Capturing races between dead groups whose domains overlap.
    {
        CBp raced;
        CGrv* list[kRaceGroups + 1];
        const CBp ownSide = work[kOwnSide] | work[kOwnSide + 1];
        auto deadOnly = [](const CGrv& g) { return (g.flags & (kGroupDead | kGroupFloating)) == kGroupDead; };
        for (int i = 0; i < groupCount; ++i) {
            CGrv& g = groups[i];
            if (!deadOnly(g) || meets(g.stones, raced)) continue;
            CBp D = g.domain;
            int n = 0;
            // At most kRaceGroups - 1 opponents and allies join g: the pairing
            // record of a race has one bit per group.
            for (bool added = true; added && n < kRaceGroups - 1;) {
                added = false;
                for (int j = 0; j < groupCount && n < kRaceGroups - 1; ++j) {
                    CGrv* h = &groups[j];
                    if (h == &g || !deadOnly(*h)) continue;
                    bool listed = false;
                    for (int m = 0; m < n; ++m) listed |= list[m] == h;
                    if (listed) continue;
                    if (!meets(D & h->neighbours, board_minus(ownSide))) continue;
                    // Each side must have a domain point the other lacks, so nested domains do not
                    // race. D grows with every member, so a group rejected earlier may qualify
                    // later, and the scan repeats until none joins.
                    if (!meets(D, board_minus(h->domain)) || !meets(h->domain, board_minus(D))) continue;
                    list[n++] = h;
                    D |= h->domain;
                    added = true;
                }
            }
            // Marked even when no partner was found. Later groups with stones inside D do not
            // start a race of their own.
            raced |= D;
            if (n == 0) continue;
            list[n] = &g;
            list[n + 1] = nullptr;
            const int v = Semeai(list);
            // Without a winner the members share the whole contested region, which widens the
            // domains that step 8 tests.
            if (v == 0 || v == 3)
                for (int m = 0; m <= n; ++m) list[m]->domain |= D;
        }
    }

    // 8. Seki and unsettled groups next to dead ones live; the opponents they touch die.
    for (bool changed = true; changed;) {
        changed = false;
        for (int i = 0; i < groupCount; ++i) {
            CGrv& g = groups[i];
            if (!(g.flags & (kGroupUnsettled | kGroupSeki)) || (g.flags & kGroupFloating)) continue;
            const CBp around = g.domain.Exp();
            bool touches = false;
            for (int j = 0; j < groupCount && !touches; ++j)
                touches =
                    groups[j].color != g.color && (groups[j].flags & kGroupDead) && meets(around, groups[j].stones);
            if (!touches) continue;
            // Clearing both bits keeps g from qualifying again, and nothing in this loop sets
            // them, so it ends. Opponents killed below can make another seki or unsettled group
            // qualify, hence the repeat.
            g.flags = (g.flags & ~(kGroupUnsettled | kGroupSeki | kGroupAlive)) | kGroupAlive;
            for (int j = 0; j < groupCount; ++j) {
                CGrv& h = groups[j];
                if (h.color != g.color && meets(h.stones, g.domain))
                    h.flags = (h.flags & ~(kGroupUnsettled | kGroupSeki | kGroupDead)) | kGroupDead;
            }
            changed = true;
        }
    }

    // W is still the pair built at the start of step 6's last pass; the outcomes of steps 7 and 8
    // are not in it.
    EHanteiTerritory(W);
}

}  // namespace vak
