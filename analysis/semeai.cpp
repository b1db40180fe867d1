// Capturing races of the end-of-game judgement: a race region from the
// groups' domains, a frame counted for each colour around it, a target chain
// and two readings by the core solver.
#include "analysis/ceval.h"
#include "analysis/planes.h"

namespace vak {

namespace {

// Race set-ups.
enum race_mode : int { kRaceTwo, kRaceSingle, kRaceAll };

// The lowest stone of a chain inside H (-1 none): a seed outside the race
// region would not be a defender stone of the problem.
int stone_in(const CBp& stones, const CBp& H) {
    const CBp s = stones & H;
    return s.IsBit() ? s.BpFrm() : -1;
}

}  // namespace

int CEval::SemeaiRead(CGrv* carrier, int A, const CBp& H, const CBp frame[2]) {
    const int N = env.bpoints;
    const int B = A ^ 1;
    const CBp around = ring_of(H);

    // 1. The race problem on the carrier's planes.
    carrier->area = (frame[0] | frame[1]).GetB(carrier->target) | H;
    carrier->defenders = stonePlane[A] & H;
    carrier->attackers = stonePlane[B] & H;
    carrier->ring = frame[B] & around;
    carrier->innerFrame = frame[A] & around;

    // 2. No win for A's first move: B wins; otherwise A wins the strict
    // reading or it is seki. A reading that was refused or ran out of budget
    // decides nothing.
    const int r1 = tsume_ex(carrier, 1, 0, 0, 0);
    if (r1 == N + 2) return B + 1;
    if (r1 < 0 || r1 > N) return 0;
    const int r2 = tsume_ex(carrier, 1, 0, 1, 0);
    if (r2 >= 0 && r2 <= N) return A + 1;
    return r2 == N + 2 ? 3 : 0;
}

int CEval::Semeai(CGrv* const* list) {
    const int N = env.bpoints;
    int pts[kMaxPoints];

    // 1. Collect the groups (at most kRaceGroups; the pairing record has one bit each).
    int count = 0, perColour[2] = {0, 0};
    CBp collected, stones[2];
    while (count < kRaceGroups && list[count]) {
        const CGrv* g = list[count++];
        ++perColour[g->color];
        collected |= g->domain;
        stones[g->color] |= g->stones;
    }
    if (count < 2) return 0;

    race_mode mode = count == 2 ? kRaceTwo : (perColour[0] >= 2 && perColour[1] >= 2 ? kRaceAll : kRaceSingle);
    std::uint32_t paired = 0;
    const int X = perColour[0] >= perColour[1] ? 1 : 0;
    if (mode == kRaceTwo && !(perColour[0] == 1 && perColour[1] == 1)) return 0;

    for (;;) {
        // 2. Choose the race.
        CBp H, race[2];
        int A = 0;
        if (mode == kRaceTwo) {
            A = list[0]->stoneCount > list[1]->stoneCount ? list[0]->color : list[1]->color;
            H = collected;
            race[0] = stones[0];
            race[1] = stones[1];
        }
        if (mode == kRaceSingle) {
            const CGrv* own = nullptr;
            int best = N;
            for (int i = 0; i < count; ++i)
                if (list[i]->color == X && list[i]->domain.Count() < best) {
                    own = list[i];
                    best = list[i]->domain.Count();
                }
            if (!own) return 0;
            int other = -1;
            best = N;
            for (int i = 0; i < count; ++i)
                if (list[i]->color != X && !(paired & (1u << i)) && list[i]->domain.Count() < best) {
                    other = i;
                    best = list[i]->domain.Count();
                }
            if (other < 0) {
                mode = kRaceAll;
            } else {
                paired |= 1u << other;
                H = own->domain | list[other]->domain;
                race[X] = own->stones;
                race[X ^ 1] = list[other]->stones;
                A = X;
            }
        }
        if (mode == kRaceAll) {
            H = collected;
            race[0] = stones[0];
            race[1] = stones[1];
            const int k = perColour[0] >= perColour[1] ? 1 : 0;
            CBp nb;
            for (int i = 0; i < count; ++i)
                if (list[i]->color == k) nb |= list[i]->neighbours;
            A = meets(nb, board_minus(H)) ? k : k ^ 1;
        }
        const int B = A ^ 1;

        // 3. First frame: stones of each colour around H, and empty points next to the other's race stones.
        CBp frame[2];
        const CBp edge = H.Exp();
        int k = points_desc(edge, pts);
        for (int c = 0; c < 2; ++c)
            for (int i = 0; i < k; ++i) {
                const int p = pts[i];
                if (stonePlane[c].Test(p) || (emptyPlane.Test(p) && meets(point_plane(p).Exp(), race[c ^ 1])))
                    frame[c].Set(p);
            }
        if (meets(frame[0], frame[1])) return 0;

        // 4. The rest of the ring goes to the frame its neighbours meet.
        {
            CBp add[2];
            k = points_desc(ring_of(H) & board_minus(frame[0] | frame[1]), pts);
            for (int i = 0; i < k; ++i) {
                const int p = pts[i];
                const CBp n4 = point_plane(p).Exp();
                const bool b = meets(n4, frame[0]), w = meets(n4, frame[1]);
                if (b && w) {
                    if (stonePlane[0].Test(p)) add[0].Set(p);
                    if (stonePlane[1].Test(p)) add[1].Set(p);
                } else if (b) {
                    add[0].Set(p);
                } else if (w) {
                    add[1].Set(p);
                }
            }
            frame[0] |= add[0];
            frame[1] |= add[1];
        }

        // 5. Target: the biggest chain of A in H, by a stone inside H.
        if (chainCount == 0) return 0;
        int target = -1, most = 0;
        if (frame[B].IsBit())
            for (int i = 0; i < chainCount; ++i)
                if (chains[i].color == A && meets(chains[i].stones, H) && chains[i].stoneCount > most) {
                    most = chains[i].stoneCount;
                    target = stone_in(chains[i].stones, H);
                }
        if (target < 0) return 0;
        CGrv* carrier = list[count - 1];
        for (int i = 0; i < count; ++i)
            if (list[i]->stones.Test(target)) {
                carrier = list[i];
                break;
            }
        carrier->target = target;

        // 6. Small holes join H.
        {
            CBp rest = board_minus(H), holes;
            while (rest.IsBit()) {
                const CBp b = H.GetB(rest.BpFrm());
                rest &= ~b;
                if (b.Count() <= 7) holes |= b;
            }
            H |= holes;
        }

        // 7. Grow the frames over the empty edge of H, orthogonal neighbours before diagonal ones.
        for (bool added = true; added;) {
            added = false;
            k = points_desc(H.Exp() & emptyPlane, pts);
            for (int i = 0; i < k; ++i) {
                const int p = pts[i];
                if (frame[0].Test(p) || frame[1].Test(p)) continue;
                const CBp n4 = point_plane(p).Exp() & board_minus(H);
                const CBp d4 = point_plane(p).Oxp() & board_minus(H);
                int to = -1;
                if (meets(n4, frame[0])) to = meets(n4, frame[1]) ? -1 : 0;
                else if (meets(n4, frame[1])) to = 1;
                else if (meets(d4, frame[0])) to = meets(d4, frame[1]) ? -1 : 0;
                else if (meets(d4, frame[1])) to = 1;
                if (to >= 0) {
                    frame[to].Set(p);
                    added = true;
                }
            }
        }

        // 8. Close the frames.
        k = points_desc(ring_of(H) & board_minus(frame[0] | frame[1]), pts);
        for (int i = 0; i < k; ++i) {
            const int p = pts[i];
            const CBp n4 = point_plane(p).Exp() & board_minus(H);
            const bool b = meets(n4, frame[0]), w = meets(n4, frame[1]);
            if (b != w) frame[b ? 0 : 1].Set(p);
        }

        // 9. Read with the carrier, then settle; the all mode goes on with
        // the next unsettled group while the carrier is of colour A.
        for (;;) {
            const int verdict = SemeaiRead(carrier, A, H, frame);
            if (verdict == 0) return 0;
            if (mode == kRaceSingle && verdict != X + 1) break;  // next pairing
            for (int i = 0; i < count; ++i) {
                CGrv* g = list[i];
                if (g != carrier && (g->color == carrier->color || !meets(g->neighbours, carrier->stones))) continue;
                if (g->flags & kGroupRaced) continue;
                g->flags |= kGroupRaced;
                if (verdict == 3) {
                    g->flags = (g->flags & ~kGroupDead) | kGroupSeki;
                } else if (g->color + 1 == verdict) {
                    g->flags = (g->flags & ~kGroupDead) | kGroupAlive;
                }
            }
            if (mode != kRaceAll || carrier->color != A) return verdict;
            CGrv* next = nullptr;
            for (int i = 0; i < count && !next; ++i)
                if (!(list[i]->flags & kGroupRaced)) next = list[i];
            if (!next) return verdict;
            int t = -1, size = 0;
            for (int i = 0; i < chainCount; ++i)
                if (meets(chains[i].stones, next->stones) && chains[i].stoneCount > size) {
                    size = chains[i].stoneCount;
                    t = stone_in(chains[i].stones, H);
                }
            if (t < 0) return verdict;
            carrier = next;
            carrier->target = t;
        }
    }
}

}  // namespace vak
