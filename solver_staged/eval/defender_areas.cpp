// Defender evaluation: the whole call, and the eye-area table over the current
// position and the candidates the eye analysis examines (current areas, first goal, candidate
// mask, eye analysis, dominated areas, entries, merges, sure areas, open zones).
#include "solver_staged/eval/defender.h"
#include "solver_staged/eval/defender_view.h"
#include "solver_staged/eval/mechk.h"
#include "solver_staged/reading/shape.h"

namespace tsucr {

using defview::slot;
using defview::slot_t;
using defview::view;

namespace {

// Removes slot k of candidate p: slot 1 moves down when slot 0 goes.
void drop_slot(candval_t& c, eye_rec& r, int k) {
    if (k == 0) c.me_best[0] = c.me_best[1];
    c.me_best[1] = {};
    if (r.space_count2 > 0) r.space_count2 -= 1;
    if (r.area_count > 0) r.area_count -= 1;
    if (r.eye_count2 > 0) r.eye_count2 -= 1;
}

}  // namespace

void gamval1_drop_dominated(environment& e, gamval1data_t& d, mask space_set) {
    const view v(e);
    const auto tried = [&](int p) { return has(v.V.tried, p); };
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        if (!tried(p)) continue;
        eye_rec& rp = d.rec[p];
        // Only a candidate next to a class-3 walled point of its eye core is looked at.
        if (!(rp.eye_core & v.g.adj(p) & rp.walls3) || rp.space_count2 <= 0) continue;
        candval_t& cp = e.node.cand_eval[p];
        bool drop[2] = {false, false};
        const int ms = rp.space_count2 > 2 ? 2 : rp.space_count2;
        for (int m = 0; m < ms; ++m) {
            const slot_t sm = slot(cp, m);
            // An empty slot is no area: it goes even when the current position
            // has no sure area or eye space to compare it with.
            if (!sm.area) {
                drop[m] = true;
                continue;
            }
            // The current position's own eyes and eye space are never dropped.
            if (sm.area == d.cur_sure || sm.area == space_set) continue;
            for (int j = 0; j < d.count && !drop[m]; ++j) {
                const int q = d.points[j];
                if (q == p || !tried(q)) continue;
                const eye_rec& rq = d.rec[q];
                if (rq.eye_count < rp.eye_count || rq.space_count < rp.space_count || rq.space_count2 <= 0) continue;
                const int ns = rq.space_count2 > 2 ? 2 : rq.space_count2;
                for (int n = 0; n < ns; ++n) {
                    const slot_t sn = slot(v.ce(q), n);
                    // q's area must be at least as good, not a lone point of a poor grade,
                    // clear of weak boundary points, and strictly inside p's area.
                    if (sm.value < sn.value) continue;
                    if (sn.value >= 0x801 && sn.size == 1) continue;
                    if (sn.second & rq.weak_boundary) continue;
                    if (!(within(sn.area, sm.area) && sn.area != sm.area)) continue;
                    // p's area is q's area and no more than q's wall stones that p
                    // grades as no eye, or q's area and no more than outside points.
                    const mask x1 = sm.area & ~(sn.area ^ (rq.def_strings & rp.non_eyes));
                    const mask x2 = sm.area & ~(sn.area ^ d.outside);
                    if (x1 && x2) continue;
                    drop[m] = true;
                    break;
                }
            }
        }
        // Both slots marked: both go (slot 1 first, so nothing moves down into slot 0).
        if (drop[1]) drop_slot(cp, rp, 1);
        if (drop[0]) drop_slot(cp, rp, 0);
    }
}

void gamval1_areas(environment& e, gamval1data_t& d, gamval1work_t& w) {
    const view v(e);
    const vald_t& V = v.V;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    mask& cand = v.ply.cand_mask;

    // 1. The current position's areas open the table.
    for (auto& a : d.areas) a = area_t{};
    d.area_total = r63.area_count < 0 ? 0 : r63.area_count > 2 ? 2 : r63.area_count;
    d.cur_sure = 0;
    w.space_set = 0;
    for (int l = 0; l < d.area_total; ++l) {
        const slot_t s = slot(c63, l);
        area_t& a = d.areas[l];
        if (l < r63.eye_count2) {
            a.eye_pos |= bit(kNone);
            d.cur_sure |= s.area;
        } else if (l < r63.space_count2 && (s.second & r63.group_ext)) {
            a.space_pos |= bit(kNone);
            w.space_set |= s.area;
        } else {
            a.other_pos |= bit(kNone);
        }
        a.pts = s.area;
    }

    // 2. First goal: the eye space of the current position, else the open area.
    if (r63.space_count2 == 2 || (r63.space_count2 == 1 && !within(c63.me_best[0].points, V.small_areas)))
        d.goal_area = r63.eye_space;
    else d.goal_area = V.open_area;
    {
        const flood_t f = getpab(e.geo, d.goal_area, d.goal_area);
        d.goal_adj = f.adj;
        d.goal_diag = f.ring2;
    }

    // 3. Defender strings next to the goal area, and those of the live zone.
    mask LIB = 0, LH = 0, LZ = 0;
    v.strings_back(1, [&](const b_gamt& s, int r) {
        const mask H = v.ce(r).ladder_hits;
        if (s.string & (d.goal_adj | d.goal_diag)) {
            d.goal_adj |= s.string;
            LIB = s.libs;
            LH |= H;
        } else if (s.nlib == 1 && (d.goal_diag & V.kos_def & s.libs)) {
            const int i = low(s.libs);
            if ((v.g.diag(i) & r63.walls4) && (V.lib2 & v.g.adj(i) & ~V.atari & d.goal_adj)) {
                d.goal_adj |= s.string;
                LIB = s.libs;
                LH |= H;
            }
        } else if ((s.string & r63.live_zone) && ((s.adjacent | s.ring2) & d.inside_free)) {
            LZ |= H | s.adjacent;
        }
    });

    // 4. The live set's empty points bring their neighbours.
    LZ |= v.adj_of(LZ & v.E);

    // 5. Closed attacker stones inside: their ladder points or liberties.
    for (int x : points(r63.closed_pts & v.A & ~d.outside)) {
        const b_gamt& s = v.S(x);
        d.goal_extra |= (s.string & V.ladder_strings) ? v.ce_of(x).ladder_pts : s.libs;
    }

    // 6. Extra points lie off the goal neighbourhood.
    d.goal_extra = (LH | LZ | d.goal_extra) & ~(d.goal_adj | d.goal_area | d.goal_diag);

    // 7. Shared liberties of the last wall string that reach open space.
    for (int q : points(LIB & V.shared_libs[0])) {
        if (!(v.g.adj(q) & v.A & ~V.enc_wall)) continue;
        if (!(v.g.adj(q) & ~(V.enc_wall | r63.live_zone))) continue;
        if (!((v.g.adj(q) | v.g.diag(q)) & ~(v.D | d.outside | r63.live_zone))) continue;
        d.goal_extra |= bit(q);
    }

    // 8. Weak attacker stones on the diagonal bring their ladder points.
    for (int x : points(v.A & d.goal_diag & V.touch[1] & (V.atari | V.ladder_strings)))
        d.goal_diag |= v.ce_of(x).ladder_pts;

    // 9. First candidate mask.
    cand = d.goal_adj | d.goal_area | d.goal_diag | d.goal_extra;

    // 10. Connection paths from the target group to two separate areas.
    if (r63.area_count == 2) {
        const slot_t s0 = slot(c63, 0), s1 = slot(c63, 1);
        const mask U0 = s0.area | s0.second | s0.third, U1 = s1.area | s1.second | s1.third;
        if (!((U0 & U1) && ((U0 | U1) & V.tgroup_adj))) {
            mask Z = 0;
            if (!(s0.second & V.tgroup)) Z |= s0.second;
            if (!(s1.second & V.tgroup)) Z |= s1.second;
            if (Z) {
                const mask R = v.region & ~(w.closed | w.blocked);
                const mask P = getpath(e.geo, R, V.tgroup_adj, Z) & getpath(e.geo, R, Z, V.tgroup_adj);
                if (P) {
                    mask K = 0;
                    v.strings_back(0, [&](const b_gamt& s, int r) {
                        if (!(s.string & P)) return;
                        if (s.string & V.ladder_strings) d.goal_extra |= v.ce(r).ladder_pts;
                        else if ((s.string & V.touch_nolib[1]) && !(s.adjacent & V.ladder_strings)) K |= s.libs;
                    });
                    d.goal_extra = P | d.goal_extra | K;
                    cand |= d.goal_extra;
                }
            }
        }
    }

    // 11. A lone attacker ko is no move for the defender here.
    if (V.nkos[1] == 1 && v.ply.goal_side == 0 && !(static_cast<std::uint32_t>(v.ply.flags) & 0x80000000u))
        cand &= ~V.kos_att;

    // 12. The defender passed two plies back as its first try: keep that ply's candidates.
    const int dep = v.depth;
    if (dep >= 2 && e.line.move_seq[dep - 2] < 0 && e.line.cand_cursor[dep - 2] == 1)
        cand = e.line.plies[dep - 2].cand_mask;

    // 13. Eye analysis of every candidate that keeps the target alive for now.
    d.examined = 0;
    const int lp = v.ply.life_point;
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        if (!has(cand, p)) continue;
        const b_gamt& L = v.Tat(p, lp);
        const bool lost = L.nstone >= 2 && L.nlib < 2;
        const bool ladder_cut = has(V.ladder_strings2, p) && r63.space_count2 != 0 &&
                                (v.T(p).string & c63.me_best[0].border & ~(bit(p) | V.ladder_strings));
        if (lost || ladder_cut) {
            cand &= ~bit(p);
            continue;
        }
        mechk(e, d, p);
        d.examined |= bit(p);
    }

    // 14. Areas another candidate makes smaller and as good are dropped.
    gamval1_drop_dominated(e, d, w.space_set);

    // 15. Candidates that make two eyes, and every candidate's areas into the table.
    const auto tried = [&](int p) { return has(V.tried, p); };
    d.multi_eye_count = 0;
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        if (!tried(p)) continue;
        const eye_rec& rp = d.rec[p];
        const candval_t& cp = v.ce(p);
        const b_gamt& T = v.T(p);
        if (rp.eye_count2 >= 2) {
            bool joins = false;
            if (r63.eye_count2 < 2 || (T.captured & V.touch_nolib[1] & rp.group_adj)) {
                joins = true;
            } else {
                mask X = cp.eyes_att | T.stones[1];
                for (int s = 0; s < 2; ++s) {
                    const slot_t sl = slot(cp, s);
                    if (sl.size >= 5 && (sl.area & ~V.outside_eyes)) X |= sl.area & v.E & (rp.cut_eyes | rp.cut_pts);
                }
                if (!(X & (cp.me_best[0].points | cp.me_best[1].points)) && !has(V.ladder_strings2, p)) {
                    mask U = 0;
                    for (const best_eye& b : cp.me_best) U |= b.points | b.border | b.corners;
                    const mask moved = (cp.cnn_cand & ~c63.cnn_cand) | ((rp.att_done | cp.me_pts2) & ~r63.att_done);
                    joins = has(U, p) || (moved & v.g.adj(p) & U);
                }
            }
            if (joins) {
                d.goal_marks |= bit(p);
                d.multi_eye_count += 1;
            }
        }
        const int ac = rp.area_count > 2 ? 2 : rp.area_count;
        for (int s = 0; s < ac; ++s) {
            const slot_t sl = slot(cp, s);
            const bool eye = s < rp.eye_count2;
            const bool space_slot = s < rp.space_count2;
            const int role = eye ? 0 : (space_slot && (sl.second & rp.group_ext)) ? 1 : 2;
            gamval1_enter_area(d, sl.area, role, !eye && !space_slot, p);
        }
    }

    // 16. Touching areas of one role merge.
    gamval1_merge_areas(e, d);

    // 17. Sure areas, and the eye spaces beside them.
    d.sure_area_count = 0;
    d.sure_areas = 0;
    mask N = 0;
    for (int i = 0; i < d.area_total; ++i) {
        area_t& a = d.areas[i];
        a.adj = v.adj_of(a.pts) & ~a.pts;
        a.diag = v.dia_of(a.pts) & ~a.pts & ~a.adj;
        if (a.eye_pos) {
            d.sure_area_count += 1;
            d.sure_areas |= a.pts;
            N |= a.adj;
        }
    }
    w.space_area_count = 0;
    w.space_areas = 0;
    for (int i = 0; i < d.area_total; ++i) {
        const area_t& a = d.areas[i];
        if (!within(a.pts, d.cur_sure | d.sure_areas | N) && a.space_pos) {
            w.space_area_count += 1;
            w.space_areas |= a.pts;
        }
    }

    // 18. Open zones: parts of the board no safe attacker stone closes.
    d.open_zones = d.open_zone_adj = d.safe_zone = 0;
    const mask Y = v.region & (~v.A | (v.A & (V.ladder_strings | V.atari)));
    mask Zn = 0;
    defview::split_parts(e, Y, [&](mask part) {
        if (part & V.enc_area) return;
        d.open_zones |= part;
        Zn |= v.adj_of(part) & ~part;
    });
    v.strings_back(0, [&](const b_gamt& s, int) {
        if (!(s.string & Zn)) return;
        d.open_zone_adj |= s.adjacent;
        Zn |= s.string;
    });
    if (Zn) {
        d.safe_zone = Zn | d.open_zones | d.open_zone_adj | v.D;
        v.strings_back(0, [&](const b_gamt& s, int) {
            if (s.libs & (V.kos_att | c63.eyes_att) & d.open_zone_adj) d.safe_zone |= s.adjacent | s.string;
        });
        for (int x : points(d.open_zone_adj & V.atari & ~bit(kNone))) d.safe_zone |= v.S(x).libs | v.S(x).string;
        d.open_zone_adj &= v.E;
        d.safe_zone &= ~r63.group_ext;
    }
}

void gamval1(environment& e) {
    // The eye analysis reads the life-point string: without one (the node
    // check settles such nodes first) every open point stays plain.
    const int lp = e.line.cur_ply.life_point;
    if (lp < 0 || lp >= kNone || !e.stack.gamt_cur || !has(e.stack.gamt_cur->stones[1], lp)) {
        const int dep = e.line.depth;
        for (int j : points(e.geo.region_mask & ~e.line.cur_ply.excluded)) e.line.cand_priority[dep][j] = 1;
        e.line.ply_aux[dep] = e.geo.region_mask;
        return;
    }
    gamval1data_t d;
    gamval1work_t w;
    gamval1_setup(e, d, w);
    // Eye analysis of the current position, before any candidate's.
    d.examined = bit(kNone);
    d.me_marks = 0;
    mechk(e, d, kCurrent);
    if (gamval1_gate(e, d)) return;
    gamval1_areas(e, d, w);
    gamval1_case(e, d, w);
    gamval1_cands(e, d);
    gamval1_dispatch(e, d);
}

}  // namespace tsucr
