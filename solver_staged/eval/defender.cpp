// Defender move priorities: the set-up of the work record and the two-eye gate.
#include "solver_staged/eval/defender.h"

#include "solver_staged/eval/defender_view.h"
#include "solver_staged/eval/inputs.h"
#include "solver_staged/eval/outside.h"

namespace tsucr {

using defview::slot;
using defview::view;

void gamval1_setup(environment& e, gamval1data_t& d, gamval1work_t& w) {
    const view v(e);
    const vald_t& V = v.V;
    const int dep = v.depth;
    d = gamval1data_t{};
    w = gamval1work_t{};

    // 1. Listed points: the open target area less the ply's excluded points.
    const mask listed = V.tmask_open & ~v.ply.excluded & v.region & ~bit(kPass);
    d.count = bptstk(listed, d.points);

    // 2. Scope and outside mask: what the attacker's evaluation left for the
    // move just played, or the outside check of the current position at the root.
    mask O = 0;
    if (dep > 0) {
        const int mv = e.line.move_seq[dep - 1];
        int r = kPass;
        if (mv >= 0 && mv < kPointTable) r = e.geo.region_index[mv];
        if (r < 0 || r > kPass) r = kPass;
        O = e.line.ply_outside[dep - 1][r];
        e.line.ply_aux[dep] = e.line.ply_me_low[dep - 1][r];
    } else {
        // A fresh work area of this call first: the outside check reads this
        // node's prepared inputs.
        eval_work_t ew;
        eval_begin(e, ew);
        O = obchk(e, ew, kNone, V.marked_libs);
        e.line.ply_aux[0] = e.node.cand_eval[kCurrent].me_best[0].points;
    }

    // 3. Outside: the attacker's side of the board and the enclosure area.
    d.outside = (O & ~v.D) | V.enc_area;

    // 4. Closed attacker strings: wholly outside and clear of the ladders.
    mask L = 0;
    v.strings_back(0, [&](const b_gamt& s, int) {
        if (within(s.string, d.outside) && !(s.string & V.ladder_strings)) {
            w.closed |= s.string;
            if (s.nlib >= 3) L |= s.libs;
        }
    });

    // 5. Blocked points: the enclosure reach and paired first-line liberties.
    w.blocked = V.enc_reach;
    const mask L1 = L & e.geo.edge_pts;
    for (int q : points(L1))
        if (v.g.adj(q) & L1 & ~bit(q)) w.blocked |= bit(q);

    // 6. Ladder masks: which defender strings a move's ladder decides, and
    // which of them are nearly lost.
    d.def_free = v.D & ~V.ladder_strings;
    v.strings_back(1, [&](const b_gamt& s, int r) {
        const mask H = v.ce(r).ladder_hits;
        if (H) {
            for (int q : points(H & ~bit(kNone))) d.ladder_owner[q] |= s.string;
            d.def_free |= s.string;
            const int i = low(H);
            if (s.libs == bit(i) && within(s.adjacent, d.outside | V.atari) && within(v.g.adj(i), v.D) &&
                within(V.atari & v.g.adj(i), s.string))
                d.ladder_def |= s.string;
            else if ((s.adjacent & V.enc_wall) && within(s.adjacent & V.touch[1], V.enc_wall)) d.ladder_def |= s.string;
        } else if ((s.string & V.ladder_strings) && (s.adjacent & w.closed)) {
            w.blocked |= s.libs;
        }
    });

    // 7. What the target group cannot reach is outside too.
    const mask R = v.region & ~(w.closed | w.blocked);
    const mask F = getpab(e.geo, R, V.tgroup_adj & R).set;
    d.outside |= v.region & ~F;
    d.inside_free = v.region & ~(d.outside | v.D);

    // 8. Closeness: flood rank from the life-point string, nearer is larger.
    {
        const mask area = v.region & ~w.closed;
        const flood_t f = getpa(e.geo, area, (v.LP.adjacent | v.LP.string) & area);
        for (int k = 0; k < f.count; ++k) d.closeness[f.points[k]] = f.count - 1 - k;
    }

    // 9. Eye areas of the trial positions, counted once per separate area.
    d.eye_union = V.outside_eyes;
    d.eye_area_count = V.outside_eyes ? 1 : 0;
    w.overlap = V.outside_eyes;
    const candval_t& c63 = v.ce(kNone);
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        const b_gamt& T = v.T(p);
        if (has(V.quick_tested, p) && T.ncapt != 0) d.capture_cands |= bit(p);
        if (has(V.enc_gaps, p) && (v.g.adj(p) & v.E & ~V.tmask) && (v.g.adj(p) & V.cnn[1]))
            e.line.ply_aux[dep] &= ~bit(p);
        const mask Y = v.ce(p).eye_areas2;
        if (Y) {
            if (Y & d.eye_union) {
                w.overlap |= Y & d.eye_union;
            } else {
                d.eye_area_count += 1;
                if (has(c63.eyes_def, p)) w.overlap |= Y;
            }
            d.eye_union |= Y;
        }
    }

    // 10. Pocket strings: attacker strings next to two pocket seeds.
    v.strings_back(0, [&](const b_gamt& s, int) {
        if (!((s.adjacent | s.ring2) & c63.ecb_pair[1])) return;
        if (cnt(c63.ecb_pair[0] & s.adjacent & ~V.kos_att) >= 2) w.pockets |= s.string;
    });

    // 11. Free neighbours of every listed point.
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        d.free_nbrs[p] = cnt(v.g.adj(p) & ~(v.D | V.enc_area));
    }

    // 12. Open liberties: where the defender breathes freely.
    for (int q : points(V.quick_tested & ~bit(kNone)))
        if (v.T(q).nlib >= 3) d.open_libs |= bit(q);
    mask M3 = 0;
    v.strings_back(1, [&](const b_gamt& s, int) {
        if (s.nlib >= 4) d.open_libs |= s.libs;
        else if (s.nlib == 3) M3 |= s.libs;
    });
    for (int q : points(M3 & V.tmask_open & ~V.quick_tested & ~d.open_libs))
        if (v.g.adj(q) & (v.E | (V.atari & v.A))) d.open_libs |= bit(q);
    for (int q : points(e.geo.class2_pts & v.E & e.geo.edge_pts & v.ply.excluded & ~d.open_libs))
        if (within(v.g.adj(q), v.E)) d.open_libs |= bit(q);
}

bool gamval1_gate(environment& e, gamval1data_t& d) {
    const view v(e);
    const vald_t& V = v.V;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];

    // 1. Nothing chosen yet.
    d.case_code = 0;
    d.goal_area = d.goal_adj = d.goal_diag = d.goal_extra = d.goal_marks = d.goal_links = 0;
    v.ply.cand_mask = 0;

    // 2. Spoilers of the two best areas: kos, defender stones, ladder points.
    const auto s0 = slot(c63, 0), s1 = slot(c63, 1);
    const mask A01 = s0.area | s1.area;
    mask Q = V.kos_att | V.kos_def | v.D;
    for (int q : points(A01 & V.ladder_strings2))
        if (v.g.adj(q) & v.A) Q |= bit(q);
    if (s0.size > 4 || s1.size > 4) Q |= (r63.cut_eyes | r63.cut_pts) & v.E & A01;

    // 3. Fewer than two clean eyes: the area table decides.
    if (r63.eye_count2 < 2 || (A01 & Q)) return false;

    // 4. Two eyes: the goal is both areas with the strings around them.
    d.goal_area = A01;
    d.goal_marks = bit(kNone);
    d.goal_adj = s0.second | s1.second;
    d.goal_diag = s0.third | s1.third;
    mask M0 = 0, M1 = 0, N0 = 0, N1 = 0;
    v.strings_back(1, [&](const b_gamt& s, int) {
        if (s.string & s0.second) M0 |= s.string, N0 |= s.adjacent;
        if (s.string & s1.second) M1 |= s.string, N1 |= s.adjacent;
        if (s.adjacent & d.goal_area) d.goal_adj |= s.string;
        if (s.ring2 & d.goal_area) d.goal_diag |= s.string;
    });

    // 5. Link points between the walls of the two eyes.
    const mask G = V.tgroup;
    mask F = 0;
    bool flag = false;
    if (!((M0 & G) && (M1 & G))) {
        F = N0 | N1;
        if (M0 & M1) {
            if ((M0 | M1) & G) {
                F = 0;
            } else {
                d.goal_extra |= F & V.tgroup_adj;
                F = F & v.A & v.LP.adjacent & ~d.goal_area;
            }
        } else {
            const mask J = N0 & N1 & ~d.goal_area;
            flag = true;
            if (J & ~V.enc_wall) {
                d.goal_extra |= J & v.E;
                F = J & v.A;
            } else {
                const mask Wl = (V.ladder_strings & v.A) | v.E;
                mask P = 0;
                v.strings_back(1, [&](const b_gamt& s, int) {
                    if ((s.adjacent & N0 & Wl) && (s.adjacent & N1 & Wl)) {
                        d.goal_extra |= F & s.libs;
                        P |= s.adjacent;
                    }
                });
                F = F & P & v.A & V.ladder_strings;
            }
        }
    }

    // 6. Ladder points of the linking attacker strings.
    d.goal_links = d.goal_extra;
    for (int x : points(F)) d.goal_links |= v.ce_of(x).ladder_pts;

    // 7. No link at all: the area table decides after all.
    if (flag && !d.goal_links) {
        d.goal_marks = 0;
        d.goal_extra = 0;
        return false;
    }
    d.goal_extra = d.goal_links & v.E;
    gamval1p0(e, d);
    return true;
}

}  // namespace tsucr
