// Life-area check: ikiarchk.
#include "solver_staged/reading/lifearea.h"

#include "solver_staged/core/kernel.h"
#include "solver_staged/position/movestack.h"

namespace tsucr {

namespace {

// One part of the life zone: its count (-1 once absorbed), points and bounding stones.
struct area_rec {
    int n;
    mask area;
    mask stones;
};

// Whether the defender string t, with its one liberty l, stands: the
// attacker's capture at l leaves a string of several stones in atari.
bool stands_after_capture(environment& e, int l) {
    const b_gamt* const before = e.stack.gamt_cur;
    if (b_gamchk(e.stack, e.geo, l, 0) < 0) return false;  // refused or the stack is full: nothing pushed, no reading
    bool joins = false;
    if (e.stack.gamt_cur->nstone != 1) joins = b_atari(e.stack, l) >= 0;
    b_gambwd(e.stack);
    if (e.stack.gamt_cur != before) prnerr(e, kLifeAreaNotRestored);
    return joins;
}

}  // namespace

void ikiarchk(environment& e) {
    stage_block_t& st = e.stage;
    const vald_t& v = e.node.vald;
    const geometry_t& g = e.geo;
    const ply_record& ply = e.line.cur_ply;

    // 1. Clear the block.
    st = stage_block_t{};
    if (!e.stack.gamt_cur || !e.node.cur_strings) return;
    const mask A = e.stack.gamt_cur->stones[0];
    const mask D = e.stack.gamt_cur->stones[1];
    const int s = e.line.defender_to_move ? 1 : 0;
    auto str = [&](int p) { return string_on<mask>(e.node.cur_strings, A | D, p); };

    // 2. Standing defender strings: out of atari, or in atari where the
    // attacker's capture is answered by a recapture.
    const mask E2 = e.stack.gamt_cur->empty;
    for (mask rest = v.reps & D; rest;) {
        const int r = high(rest);
        rest &= ~bit(r);
        const b_gamt* t = str(r);
        if (!t) continue;
        const mask L = t->adjacent & E2;
        const mask stones = t->string;
        if (!one(L)) st.stage_q_stones |= stones;
        else if (!(L & v.kos_def) && stands_after_capture(e, low(L))) st.stage_q_stones |= stones;
    }

    area_rec recs[kLifeAreaRecords];
    int count = 0;
    mask score_pts = 0;  // points of the life areas that score, with the defender to move
    int c = 2;
    if (st.stage_q_stones) {
        // 3. Areas: parts of the life zone bounded only by standing stones.
        mask Z = ply.life_zone & ~(st.stage_q_stones | v.enc_wall);
        while (Z && count < kLifeAreaRecords) {
            const flood_t F = getpab(e.geo, Z, lowbit(Z));
            Z &= ~F.set;
            if (F.adj & ~st.stage_q_stones) continue;
            bool cut = false;
            for (int t : points(mask(A & F.set & g.edge_pts & v.touch[1] & ~v.atari)))
                if (g.ring2_mask[t] & v.marked_libs & F.ring2) cut = true;
            if (cut) continue;
            area_rec& rec = recs[count++];
            rec.area = F.set;
            rec.stones = 0;
            for (int x : points(F.adj))
                if (const b_gamt* b = str(x)) rec.stones |= b->string;
            rec.n = !(F.set & v.open_area) ? 0 : (F.set & ~(v.small_areas | v.enc_area)) ? 2 : 1;
        }
        st.lifearea_count = count;

        // 4. Joining: areas that share bounding stones, until a sweep joins nothing.
        for (bool joined = true; joined;) {
            joined = false;
            for (int j = 0; j < count; ++j) {
                if (recs[j].n <= 0) continue;
                for (int k = 0; k < count; ++k) {
                    if (k == j || recs[k].n < 0 || !(recs[j].stones & recs[k].stones)) continue;
                    recs[j].stones |= recs[k].stones;
                    recs[j].area |= recs[k].area;
                    recs[j].n += recs[k].n;
                    recs[k].n = -1;
                    joined = true;
                }
            }
        }

        // 5. Life areas: the joined groups that count two or more.
        for (int j = 0; j < count; ++j) {
            if (recs[j].n < 2) continue;
            const mask area = recs[j].area;
            st.lifearea_masks[0] |= area;
            st.lifearea_masks[1] |= recs[j].stones;
            if (!s) continue;
            for (int p : points(area)) {
                const mask ap = g.adj_mask[p];
                bool scores;
                if (has(v.empty, p)) {
                    scores = !(ap & A & area) || !(ap & st.stage_q_stones);
                } else if (has(A, p)) {
                    const b_gamt* b = str(p);
                    scores = (A & area & ~(b ? b->string : bit(p))) != 0;
                } else {
                    scores = has(D, p);
                }
                if (scores) score_pts |= bit(p);
            }
        }
        c = score_pts ? 1 : 2;

        // 6. Verdict with life areas.
        if (st.lifearea_masks[0]) {
            const mask outer = getpab(e.geo, st.lifearea_masks[1], st.lifearea_masks[1]).adj;
            st.lifearea_masks[2] = outer & ~(v.enc_wall | st.lifearea_masks[0]);
            if (!st.lifearea_masks[2]) {
                st.lifearea_verdict = 4;
                return;
            }
            if (A & ~v.atari & st.lifearea_masks[0]) {
                st.lifearea_verdict = s ? c : 1;
                return;
            }
        }
    }

    // 7. No life area: a side to move that is not the goal side and has ko
    // points or a gap point beside the life areas' stones.
    st.lifearea_verdict = 0;
    if (s == ply.goal_side) return;
    if (v.nkos[s] != 0 || (v.gap_pair[1 - s] & st.lifearea_masks[2])) st.lifearea_verdict = 3;
}

}  // namespace tsucr
