// Defender move priorities of the 32-bit core: the eye-shape chain, the common
// case in which the defender builds or defends one eye space (the focus).
// Moves that make the space a real eye, defend its border, capture or catch
// attacker stones inside it, or connect the defender's strings round it come
// first. Legend: A, D, E the attacker's stones, the defender's stones and the
// empty points of the current position; t the string of the stone played at
// c in c's trial; rc its evaluation record, ec its eye record.
#include "solver_core/core/kernel.h"
#include "solver_core/eval32/gamval1.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsuctl {

namespace {

constexpr int W = width<mask>::W;
constexpr int kCurrent = width<mask>::current;
constexpr int kTarget = width<mask>::target_index;

constexpr int kOtherEye = 32;         // + distance: a point of another group's eye
constexpr int kOffMask = 96;          // + distance: a move outside the candidate mask
constexpr int kGoalJoin = 432;        // joins goal stones to the target group
constexpr int kSmallSure = 256;       // a point of a small sure eye of the current position
constexpr int kTwoEyeMove = 2560;     // - cost: a move the focus lists as making two eyes
constexpr int kPlain = 512;           // nothing better
constexpr int kRouteRaise = 513;      // + captures: a low route point
constexpr int kRealEyeCost = 768;     // an eye cheaper than this is real when the move touches it
constexpr int kCheapStones = 7;       // a string this long in atari is lost
constexpr int kKoBase = 384;          // values of the ko rules
constexpr int kCaptureWeight = 1280;  // two or more weighty captures in the focus

struct chain {
    environment& e;
    g1_work& w;
    const vald_t& v;
    const eyeinfo_t& e31;
    const candval_t& ce31;
    ply_record& cp;
    const mask A, D, E, region;
    mask focus_libs = 0, weak = 0, weak_strs = 0, focus_empties = 0, edge_blocks = 0;
    bool ko_rules = false;

    chain(environment& env, g1_work& work)
        : e(env),
          w(work),
          v(env.node.vald),
          e31(env.eyes.eye_info[kCurrent]),
          ce31(env.node.cand_eval[kCurrent]),
          cp(env.line.cur_ply),
          A(env.node.vald.stone[0]),
          D(env.node.vald.stone[1]),
          E(env.node.vald.empty),
          region(env.geo.region_mask) {}

    const b_gamt* str(int q) const { return node_string(e, q); }

    void prepare();
    int value(int c, int* start);
    int ko_value(int c, const b_gamt* t);
    int base(int c, const b_gamt* t, int status, int slot0, int nfresh, mask reach, mask newlive, mask caught);
    int adjust(int c, int am, const b_gamt* t, int status, mask caught);
};

// Sets prepared once: the focus libs and weak strings, the focus empties, the
// edge blocks, the target's neighbours as route points, the second-line walls,
// single cutting stones, the free neighbours.
void chain::prepare() {
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (!(s.string & w.eye_focus) || (s.libs & v.marked_libs)) return;
        focus_libs |= s.libs;
        if ((s.string & v.touch_nolib[1]) && !(s.string & v.ladder_strings) && (s.ring2 & D & ~w.eye_focus))
            weak_strs |= s.string;
    });
    weak = weak_strs;
    // Read as: always the focus libs among them, none when the focus holds no attacker string.
    focus_empties = (w.focus_border | w.eye_focus) & E & focus_libs;

    // Edge blocks: first-line points where a defender stone stops an
    // attacker stone crawling along the edge, or closes the eye at the edge.
    const mask bar = e.geo.corner_pts | cp.excluded | e31.breach | v.cnn_cand[1] | v.ladder_strings2 | v.enc_reach;
    for (int x : points(w.open & e.geo.edge_pts & ~bar)) {
        const mask along = e.geo.adj(x) & e.geo.edge_pts;
        if (!(along & A) && !((along & w.eye_focus) && (e.geo.adj(x) & D))) continue;
        edge_blocks |= bit(x);
        if (e.node.cand_eval[x].atari & e.geo.adj(x) & A) cp.cand_mask |= bit(x);
    }

    // The target's neighbours when nothing else reaches them.
    const b_gamt* tgt = str(kTarget);
    const mask tadj = tgt ? tgt->adjacent & region : 0;
    if (!((cp.cand_mask | w.route_pts) & tadj)) {
        w.route_pts |= tadj & v.tmask_open;
        cp.cand_mask |= tadj & v.tmask_open;
    }

    // Second-line walls: the candidates reachable from the target without
    // crossing them.
    const mask walls = e.geo.edge_pts & v.enc_wall & tsucore::adj_of(e.geo, e.geo.line2_pts & E & e.eyes.eye_outside);
    if (walls & w.eye_focus) {
        const mask area = region & ~(walls | e.eyes.eye_aux);
        const mask reach = getpab(e.geo, area, tadj & area).set;
        cp.cand_mask &= reach | bit(kG1Current);
        w.focus_ring2 &= reach;
    }

    // Single cutting stones across the candidate mask.
    each_string(e, 0, [&](const b_gamt& s, int) {
        if (s.nstone != 1 || !(s.string & v.enc_cuts) || cnt(s.libs & ~v.lib2) > 1) return;
        const mask nb = s.adjacent & region;
        if ((nb & cp.cand_mask) && (nb & ~cp.cand_mask)) cp.cand_mask |= s.libs;
    });

    for (int i = 0; i < w.n; ++i) {
        const int c = w.list[i];
        w.free_nbrs[c] = cnt(e.geo.adj(c) & region & ~(D | v.enc_area));
    }

    // The ko rules hold when a ko is open and every empty point is settled.
    const mask settled = e31.other_eyes | v.kos_def | v.kos_att | cp.excluded | v.ladder_strings2;
    ko_rules = ((v.kos_def | v.kos_att) & v.open_area) && within(E, settled);
}

// Step 2: the ko rules.
int chain::ko_value(int c, const b_gamt* t) {
    const int nstone = t ? t->nstone : 1;
    const int nlib = t ? t->nlib : 0;
    const mask cap = t ? t->captured : 0;
    if (has(v.kos_att, c)) return (e.geo.adj(c) & region & ~(cap | v.marked)) ? 528 : kKoBase;
    if ((v.kos_att & w.eye_focus) && has(v.kos_def & ~v.ladder_strings2, c) && (e.geo.diag(c) & w.eye_focus) &&
        !(e.geo.diag(c) & A & v.atari))
        return 640;
    const mask tadj = t ? t->adjacent : e.geo.adj(c);
    if (!((v.lib2 & e.geo.line2_pts) || !(tadj & v.enc_area) || has(v.shared_libs2[1], c))) return kKoBase;
    if (nstone >= kCheapStones && nlib == 1) return kKoBase - nstone;
    int d = has(v.shared_libs[0], c) ? 576 : 544;
    if (nlib == 1) {
        bool ko_lib = false;
        if (cap) {
            for (int q : points(tadj & A & region)) {
                const b_gamt* s = trial_string(e, c, q);
                if (s && s->nlib == 1) {
                    ko_lib = (s->libs & v.kos_att) != 0;
                    break;
                }
            }
        }
        if (ko_lib || (tadj & e.node.cand_eval[c].shared_libs)) d = kKoBase - nstone;
    }
    // The point class of c's board point.
    const int bp = e.geo.region_points[c];
    const int k = bp >= 0 && bp < e.bpoints ? e.pid[bp] : 0;
    int term;
    if (k > 17) term = w.free_nbrs[c] + 17;
    else term = ((k & 0xf) ? 1 : 0) + (k < 16 ? (k & 0xf0) : 16);
    return d + term;
}

// Step 3: the base value of a candidate in the mask.
int chain::base(int c, const b_gamt* t, int status, int slot0, int nfresh, mask reach, mask newlive, mask caught) {
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const int nstone = t ? t->nstone : 1;
    const mask cap = t ? t->captured : 0;
    const int nc = cnt(caught);
    const int c0 = rc.me_best[0].cost;
    const bool ls2 = has(v.ladder_strings2, c);
    const b_gamt* tgt = str(kTarget);
    const mask tadj = tgt ? tgt->adjacent : 0;

    if (has(w.small_sure, c)) return kSmallSure;
    if (has(w.two_eye_moves, c)) return kTwoEyeMove - c0;
    if (has(w.goal_moves, c)) {
        if (ls2 && (w.goal_moves & ~v.ladder_strings2)) return kPlain;
        return has(v.shared_libs[1] & ~v.cnn_cand[1], c) ? 2368 : 2304;
    }
    if (!(tadj & w.eye_focus) && (caught & v.touch_nolib[1] & ~w.sure_eyes & tadj)) return 1536;
    if (ls2 && nstone >= nc) {
        int am;
        const mask tadjc = t ? t->adjacent : e.geo.adj(c);
        if (nstone == nc) am = kPlain;
        else if (nstone > 2) am = 256;
        else if ((nc == 0 && nstone == 2 && (!has(v.shared_libs[0], c) || (tadjc & v.enc_wall))) ||
                 (nc == 0 && nstone != 2 && (tadjc & v.enc_wall)))
            am = 288;
        else am = 384;
        return am + (t ? cnt(e.geo.adj(c) & t->empty) : cnt(e.geo.adj(c) & E));
    }
    if (e31.eyes_used >= 1 && ec.eyes_used == 0 && within(e.geo.adj(c) & region, ce31.me_best[0].points | D) &&
        !(e.geo.adj(c) & caught))
        return kKoBase;
    if (has(w.sure_eyes & ~w.small_sure & e31.occ[4], c) && (e.geo.diag(c) & A & v.atari & v.ladder_strings))
        return kKoBase;
    if (status == 0) return (has(w.route_pts | edge_blocks, c)) ? 576 : kPlain;

    // Status rules: the move makes a real eye.
    if (has(v.kos_att | v.gap_pair[1], c)) {
        if ((v.kos_att & ~bit(c) & ~rc.kos_att) || (e.geo.diag(c) & ce31.eyes_att & v.kos_att)) return 1536;
        return kRouteRaise;
    }
    int k = 0;
    each_string(e, 1, [&](const b_gamt& s, int) {
        if (s.nstone > 2 && (s.string & w.eye_focus) && (s.string & rc.me_pts) && (s.ring2 & ec.tgroup)) ++k;
    });
    if (k) return 640 - k;
    // First-line and focus shape rules.
    if (has(e.geo.edge_pts, c) && (rc.atari & e.geo.adj(c) & A & w.eye_focus)) return 1536;
    if (slot0 >= 0 && has(w.slots[slot0].sure, kG1Current) && cnt(cap) <= 2) return (e.geo.adj(c) & weak) ? 768 : 576;
    if ((status & 1) && cnt(caught & rc.me_best[0].points) >= 3) return 1472;
    if (has(w.shape_moves, c)) return 768;
    // Read as: any new living strings; a move whose touched slots hold none of them loses 32 below.
    if (newlive) {
        // New living strings for an eye, by the move's first eye slot.
        int am;
        const eye_slot* s = slot0 >= 0 ? &w.slots[slot0] : nullptr;
        if (!s || !s->sure || !(s->border & w.eye_focus)) am = 1536;
        else if (has(s->sure | s->contact | s->loose, kG1Current)) am = 1024;
        else am = (s->points & (e31.gates | e31.gate_risk)) ? 1152 : 1088;
        if (ec.eyes_listed >= 2 && (rc.me_best[0].border & ec.tgroup_ext) && (rc.me_best[1].border & ec.tgroup_ext))
            am += 256;
        if (s && (reach & w.open) == ((s->sure | s->contact | s->loose) & w.open)) am += 128;
        if (nfresh == 0) am -= 32;
        am += 32;
        am -= c0 & 0xff;
        return am;
    }
    if (ec.eyes_used >= 1) {
        const bool outside = (e.geo.adj(c) & e.eyes.eye_outside) != 0;
        if (w.contact_count <= 1) return outside ? 896 : 1024;
        return outside ? 640 : 768;
    }
    return kPlain;
}

// Step 5: the adjustments of a base value; a value above kPlain is final,
// one at most kPlain on a route point is raised.
int chain::adjust(int c, int am, const b_gamt* t, int status, mask caught) {
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const int nstone = t ? t->nstone : 1;
    const int nlib = t ? t->nlib : 0;
    const mask cap = t ? t->captured : 0;
    const mask own = t ? t->string : bit(c);
    const bool ls2 = has(v.ladder_strings2, c);
    const mask N = e.geo.adj(c) & region;
    const int nc = cnt(caught);

    // 1. A first-line stone inside its eye against a lone stone in atari.
    if (nstone == 1 && !cap && has(e.geo.edge_pts, c) && within(N & ~e.geo.edge_pts, rc.me_best[0].points) &&
        (N & e.geo.corner_pts & ~E)) {
        const mask lone = N & A;
        const b_gamt* s = one(lone) ? trial_string(e, c, low(lone)) : nullptr;
        const bool allowed = nlib <= 2 || (N & e.geo.line2_pts & e.eyes.eye_outside);
        if (s && s->nlib == 1 && allowed) am -= 64;
    }
    // 2. A single shared liberty beside the move.
    const mask en = N & focus_empties;
    if (one(en) && (en & v.shared_libs[1] & ~v.ladder_strings2) && !(N & A & ~v.enc_wall) && !has(v.shared_libs[1], c))
        return am - 1 < 1 ? 1 : am - 1;
    // 3. Several open areas: the lines and the liberties.
    if (w.contact_count > 2 && !has(ce31.enc_pockets2, c)) {
        if (has(e.geo.line2_pts, c)) {
            const bool own_off = (N & A & ~(e.geo.edge_pts | e.geo.line2_pts)) != 0;
            for (int y : points(N & e.geo.line2_pts & E)) {
                if (cnt(e.geo.adj(y) & region & ~(D | v.enc_area)) < 3) continue;
                const bool y_off = (e.geo.adj(y) & A & ~(e.geo.edge_pts | e.geo.line2_pts)) != 0;
                if (y_off && !own_off) am -= 32;
                else if (!y_off && own_off) am += 32;
            }
        } else if (has(v.shared_libs[0], c)) {
            am += 32;
        }
        if (nstone == 1 && nlib >= 4) am += 32;
        if (cnt(N & (ec.occ[3] | ec.occ[4] | ec.occ[5])) >= 3) am += 32;
        if (has(ec.tgroup, c)) am += 1;
        if (nstone >= 2 && (ec.live_strings & e.geo.diag(c) & ~own)) am += 4;
    }
    // 4. Open neighbours outside the enclosure.
    if (N & ~(v.enc_area | v.tmask_ext | D)) {
        const int open_nb = cnt(N & ~D);
        am += 4 * open_nb;
        if (open_nb == 4 && w.contact_count > 1 && !ls2 && !(N & A & e.eyes.eye_outside)) {
            // The further set is the focus empties.
            const mask x = N & rc.touch & ~v.touch[1] & ~e.eyes.eye_outside & ~(ec.occ[2] | ec.occ[3]);
            if (x && ((rc.shared_libs & N) || (x & focus_empties))) am += 48;
        }
    }
    // 5. The status of the move's eyes.
    if (nlib == 1 && !(rc.kos_def & (t ? t->libs : 0))) {
        am -= 4;
    } else if (status == 1) {
        if ((rc.me_best[0].points | rc.me_best[0].border) & ec.spare_libs) am -= 4;
    } else if (status == 2) {
        if ((rc.me_best[1].points | rc.me_best[1].border) & ec.spare_libs) am -= 4;
    } else if (status == 3) {
        if (ec.eyes_listed >= 2) am += 256;
    }
    // 6. Edge blocks and breaches.
    if (am >= kPlain) {
        if (has(edge_blocks, c)) {
            if ((has(e.geo.edge_pts, c) && (N & A & e.eyes.eye_inside)) || (N & e.eyes.eye_inside & v.ladder_strings2))
                am += 256;
            else am += 64;
        } else if ((N & weak) && (ec.breach & ~e31.breach & E)) {
            am += 64;
        }
    }
    // 7.
    if (rc.eye_areas2 && !(rc.eye_areas2 & w.shared_eye_areas)) am += 16;
    // 8.
    if (ec.eyes_used > e31.eyes_used && (e31.occ[3] & ec.occ[3] & ec.eye_pts & ~e31.eye_pts)) am += 64;
    // 9. Attacker strings of the focus the move touches.
    {
        const mask zone = (w.eye_focus | w.focus_border | w.focus_ring2) & N & A;
        mask seen = 0;
        int stones = 0, weight = 0;
        const b_gamt* last = nullptr;
        for (int q = W - 1; q >= 0; --q) {
            if (!has(zone & ~seen, q)) continue;
            const b_gamt* s = str(q);
            if (!s) continue;
            seen |= s->string;
            const b_gamt* ts = trial_string(e, c, q);
            if (ts && ts->nlib == 1) continue;
            if (cp.goal_side != 0 && s->nlib == 1 && s->libs == bit(c) && has(v.kos_def, c)) continue;
            if (s->libs & ~bit(c) & v.alive_adj) continue;
            if (s->nstone == 1 && !(s->ring2 & e31.live_strings) && cnt(s->adjacent & v.touch[1]) < 3) continue;
            const bool heavy = (s->string & ~e.geo.edge_pts) && (s->adjacent & w.eye_focus) &&
                               (s->adjacent & v.touch_nolib[1] & ~v.ladder_strings);
            weight += heavy ? 2 : 1;
            stones += s->nstone;
            if (s->adjacent & w.eye_focus) last = s;
        }
        am += 16 * stones;
        if (weight >= 2) {
            am += kCaptureWeight;
        } else if (last) {
            static constexpr int kByLibs[] = {0, 512, 384, 256, 32};
            am += last->nlib >= 1 && last->nlib <= 4 ? kByLibs[last->nlib] : 0;
            if (within(last->string, e.geo.edge_pts) && (last->adjacent & v.tgroup)) am -= 16;
        }
    }
    // 10. The move's strings outside the outside area beside its captures.
    if (caught | cap) {
        const mask touched = caught | cap;
        int k = 0;
        for (int r : points(rc.side_reps[1] & region)) {
            const b_gamt* s = trial_string(e, c, r);
            if (s && !within(s->string, e.eyes.eye_outside) && (s->adjacent & touched)) ++k;
        }
        if (k >= 3) am += 512;
        else if (k == 2) am += 256;
        else if (k == 1 && !has(ce31.eyes_def, c)) am += 64;
    }
    if (has(v.shared_libs[0], c)) am += 1;
    am += cnt(cap);
    // 11. Short attacker strings beside the move.
    if (!has(e.geo.edge_pts, c) && !ls2) {
        int add = 0;
        for (int q : points(N & A & v.lib3 & ~v.ladder_strings)) {
            const b_gamt* s = str(q);
            if (!s) continue;
            if ((s->nstone > 2 && (s->adjacent & w.eye_focus)) ||
                ((s->string & ~e.geo.edge_pts) && (s->string & v.enc_links)))
                add = 256;
            else if (s->nstone == 1 && add < 64) add = 64;
        }
        if (!add && has(v.single_shared[0] & v.single_shared[1], c)) add = 256;
        am += add;
    }
    // 12.
    if (has(w.eye_focus & ~v.ladder_strings2, c) && (N & weak_strs)) am += 256;
    // 13.
    if (am > 16 && has(ce31.eyes_def, c)) am -= 16;
    // 14. Lost stones; shared liberties and the eyes beside the move.
    if (ls2) {
        am -= 4 * nstone;
        if (am < 1) am = 1;
    } else if (has(v.shared_libs[1] | v.enc_area, c) || !has(e31.occ[3], c)) {
        const mask Ey = e31.eyes_listed >= 2 ? (ce31.me_best[0].points | ce31.me_best[1].points)
                                             : (rc.me_best[0].points | rc.me_best[1].points | ec.reachable);
        if ((N & Ey) && (N & focus_libs)) am += (has(v.single_shared[1], c) && !(N & Ey & v.atari)) ? 16 : 8;
        else if (N & ec.good_pts) am -= 4;
        if (!has(e31.gates, c) && (N & A & ~Ey & e31.gates)) am += 16;
        if (has(e31.cut_in, c) && ec.eyes_listed < e31.eyes_listed) am += 16 - 8;
    }
    // 15. The ring of the focus.
    if (has(w.focus_ring2, c)) {
        const bool open_diag = (e.geo.diag(c) & (E | v.ladder_strings)) != 0;
        am += has(v.single_shared[1], c) && open_diag ? 16 : -16;
        if (has(ce31.eyes_def, c)) am -= 4;
        if (has(v.cnn_cand[1], c)) am -= has(v.shared_libs2[1], c) ? 2 : 1;
    }
    // 16.
    if (ec.eyes_listed >= e31.eyes_listed && ec.eyes_used > e31.eyes_used) am += 1;
    // 17.
    if (has(e.geo.corner_pts, c)) am -= 1;
    if (rc.eye_areas2) am += 10 - 4 * cnt(rc.eye_areas2 & rc.shared_libs);
    // 18.
    if (nstone == 1 && nlib <= 2 && nc == 0) am -= 4;
    // 19. A ko for the target's last liberty: the defender's ko capture that
    // leaves the target in atari goes last; a move that gives the target
    // three liberties comes early.
    if (v.nkos[1] != 0) {
        const b_gamt* tgt = str(kTarget);
        if (tgt && tgt->nlib == 1 && (tgt->libs & v.kos_def) &&
            !(tsucore::adj_of(e.geo, tgt->libs & region) & A & v.atari)) {
            const b_gamt* tt = has(v.tried, c) ? e.node.trial_map[c][kTarget] : nullptr;
            const int tl = tt ? tt->nlib : 0;
            if (has(v.kos_att, c) && tl == 1) am = 0;
            else if (tl >= 3) am += kCaptureWeight;
        }
    }
    // 20.
    if (am < 1) am = 1;
    if (am > kPlain) return am;
    if (has(w.route_pts, c)) return cnt(cap) + kRouteRaise;
    return am;
}

int chain::value(int c, int* start) {
    if (start) *start = -1;  // a final value has no start
    const eyeinfo_t& ec = e.eyes.eye_info[c];
    const candval_t& rc = e.node.cand_eval[c];
    const b_gamt* t = trial_string(e, c, c);
    const mask b = bit(c);
    const mask str = t ? t->string : b;
    const mask cap = t ? t->captured : 0;

    // 1. Another group's eye.
    if (has(e31.other_eyes, c)) return w.target_distance[c] + kOtherEye;
    // 2. Ko rules.
    if (ko_rules) {
        const int p = ko_value(c, t);
        return p < 1 ? 1 : p;
    }
    const mask caught = (cap | rc.ladder_strs) & A;
    if (!has(cp.cand_mask, c)) {
        // 4.
        if ((str & v.tgroup) && (str & e.problem.goal_mask & ~v.tgroup)) {
            if (start) *start = kGoalJoin;
            return adjust(c, kGoalJoin, t, 0, caught);
        }
        return w.target_distance[c] + kOffMask;
    }
    // 3. The move's eyes against the slots.
    const mask newlive = ec.live_strings & ~b & ~e31.live_strings;
    const mask J = b | caught | newlive;
    const mask reach = J | (rc.cnn_cand & v.touch[1] & ~ce31.cnn_cand);
    int slot[2] = {-1, -1}, nfresh = 0;
    for (int k = 0; k < w.slot_count; ++k) {
        const eye_slot& s = w.slots[k];
        if (!((s.points | s.border | s.corners) & reach)) continue;
        if (s.points & newlive) ++nfresh;
        for (int j = 0; j < 2; ++j) {
            const best_eye<mask>& be = rc.me_best[j];
            if (!be.points || !(s.points & be.points)) continue;
            // Read as: the word of c's position, for both eyes: sure whenever c's trial uses an eye.
            const mask word = ec.eyes_used > 0 ? s.sure : (be.border & ec.tgroup_ext) ? s.contact : s.loose;
            if (has(word, c)) slot[j] = k;
        }
    }
    int status = 0;
    for (int j = 0; j < 2; ++j) {
        const best_eye<mask>& be = rc.me_best[j];
        const bool sure = slot[j] >= 0 && has(w.slots[slot[j]].sure, c);
        const bool cheap =
            be.cost != 0 && be.cost < kRealEyeCost && (be.border & J) && !(be.points & (v.ladder_strings | cap));
        if (sure || cheap) status |= 1 << j;
    }
    if (e.node.case_code == kCaseNone &&
        ((b | e.geo.adj(c)) & w.eye_focus & ~(rc.me_best[0].points | rc.me_best[0].border)))
        status |= 2;
    const int am = base(c, t, status, slot[0], nfresh, reach, newlive, caught);
    if (start) *start = am;
    return adjust(c, am, t, status, caught);
}

}  // namespace

int shape_value(environment& e, g1_work& w, int c, int* start) {
    chain ch(e, w);
    ch.prepare();
    return ch.value(c, start);
}

void gamval1_shape(environment& e, g1_work& w) {
    chain ch(e, w);
    ch.prepare();
    std::int32_t* pr = e.line.cand_priority[e.line.depth];
    for (int i = 0; i < w.n; ++i) pr[w.list[i]] = ch.value(w.list[i], nullptr);
}

}  // namespace tsuctl
