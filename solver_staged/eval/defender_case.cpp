// Defender evaluation: the eye-area table's entries and merges, the choice of
// the goal area and its case, and the final candidate set around the goal.
#include "solver_staged/eval/defender.h"
#include "solver_staged/eval/defender_view.h"
#include "solver_staged/reading/shape.h"

namespace tsucr {

using defview::area_of;
using defview::slot;
using defview::slot_t;
using defview::split_parts;
using defview::view;

namespace {

// Ceiling on d.area_total in gamval1_enter_area. d.areas must hold at least this many elements,
// because opening the last allowed entry writes index 63.
constexpr int kTableSize = 64;

}  // namespace

// Puts one area of position pos into the first entry, in index order, that overlaps it and fits
// its role, or opens a new entry at the end. The entries of the current position come first and so
// win a tie. An area with no points overlaps nothing and opens an entry as long as there is room.
void gamval1_enter_area(gamval1data_t& d, mask pts, int role, bool any_entry, int pos) {
    // Role 0 joins only entries that already hold an eye. Roles 1 and 2 need an entry with
    // space_pos set, unless any_entry lifts that. An eye area lying over a pure space entry
    // therefore opens its own entry, and the same points can stand in two entries.
    const auto fits = [&](const area_t& a) {
        if (!(a.pts & pts)) return false;
        if (role == 0) return a.eye_pos != 0;
        return any_entry || a.space_pos != 0;
    };
    int e = 0;
    while (e < d.area_total && !fits(d.areas[e])) ++e;
    if (e == d.area_total) {
        if (d.area_total < kTableSize) {
            // The new entry is filled with |= below, so it must be blank already. gamval1_areas
            // clears the table at its start, and gamval1_merge_areas blanks the tail slot it
            // frees.
            d.area_total += 1;
        } else {
            // A full table: the first entry the area meets takes it; else it is dropped.
            e = 0;
            while (e < d.area_total && !(d.areas[e].pts & pts)) ++e;
            if (e == d.area_total) return;
        }
    }
    // When the table was full the entry was found by overlap alone, so it may gain a role here
    // that it did not have before.
    area_t& a = d.areas[e];
    const mask b = bit(pos);
    (role == 0 ? a.eye_pos : role == 1 ? a.space_pos : a.other_pos) |= b;
    // The entry grows with each area it takes, so a later area can fit through points an earlier
    // one brought in. The result depends on the order of the calls. The adj mask is not kept up
    // here; gamval1_merge_areas computes it afresh.
    a.pts |= pts;
}

// Joins entries in pairs until no pair qualifies. The search starts over after each join, because
// a grown entry can now touch one that was passed before. Every round removes one entry, so the
// loop ends; an empty table returns at once.
void gamval1_merge_areas(const environment& e, gamval1data_t& d) {
    const auto outer = [&](mask pts) {
        mask r = 0;
        // Bit kNone stands for the current position and is no board point, so it is masked off
        // before the neighbour table is indexed.
        for (int x : points(pts & ~bit(kNone))) r |= e.geo.adj_mask[x];
        return r & ~pts;
    };
    for (int i = 0; i < d.area_total; ++i) d.areas[i].adj = outer(d.areas[i].pts);
    // Touching areas that play one role in some positions become one entry.
    for (;;) {
        int fi = -1, fj = -1;
        for (int i = 0; i < d.area_total && fi < 0; ++i)
            for (int j = i + 1; j < d.area_total; ++j) {
                const area_t &a = d.areas[i], &b = d.areas[j];
                // Overlap or contact is enough. Board adjacency runs both ways, so testing a's
                // points against b's neighbours also covers the reverse.
                if (!(a.pts & (b.pts | b.adj))) continue;
                // The role has to match, not the position: an eye under candidate 12 merges with a
                // touching eye under candidate 20. An entry that is only an eye and one that is
                // only eye space stay apart even when they touch.
                if ((a.eye_pos && b.eye_pos) || (a.space_pos && b.space_pos) || (a.other_pos && b.other_pos)) {
                    fi = i, fj = j;
                    break;
                }
            }
        if (fi < 0) return;
        area_t& a = d.areas[fi];
        // b refers to the slot that the shift below overwrites, so all its fields have to be
        // folded into a before that shift.
        const area_t& b = d.areas[fj];
        a.eye_pos |= b.eye_pos;
        a.space_pos |= b.space_pos;
        a.other_pos |= b.other_pos;
        a.pts |= b.pts;
        // a.pts must already be the union here, or points of b would remain listed as neighbours
        // of the merged area.
        a.adj = (a.adj | b.adj) & ~a.pts;
        // Shifting keeps the remaining entries in order, and the freed last slot is blanked for
        // the next entry opened.
        for (int k = fj; k + 1 < d.area_total; ++k) d.areas[k] = d.areas[k + 1];
        d.area_total -= 1;
        d.areas[d.area_total] = area_t{};
    }
}

namespace {

// The best-area scan's state: the chosen position and slot and what it is
// measured by.
struct best_t {
    int pos = -1;       // 63 the current position, a candidate, -1 none
    // Read together with pos: it indexes the slots of whichever position is best at the moment.
    int slot = 0;       // slot of the best area in that position's record
    int measure = 64;   // slot size (current position), then a candidate's count
    int count = 0;      // cut count of the current position's best slot
    // Stays the current position's area even after a candidate has taken over pos.
    mask area = 0;      // the current position's best area
    mask bmask = 0;     // area, second and third mask of the best candidate's slot
    // Set only when that area reaches outside d.safe_zone. While it is not empty, step 2.6 lets no
    // candidate become the best.
    mask cur_best = 0;  // three masks of the current position's best slot, or empty
    mask shaped = 0;    // positions whose area got a positive shape code
    int min_size = 64;  // smallest higher slot size among the shape candidates
};

// Case 8: the open space around the target is the goal.
void case_open(const view& v, gamval1data_t& d, mask base) {
    // Rebuilds d.goal_area from scratch and sets the case code; goal_extra and goal_marks are left
    // as they are. A base of 16 or more points is cut down to the part around the group, one of 5
    // to 15 points is taken whole, and one of 4 or fewer, the empty base included, gives way to
    // V.open_area.
    const vald_t& V = v.V;
    const eye_rec& r63 = d.rec[kCurrent];
    d.case_code = 8;
    const mask Z = base;
    const int n = cnt(Z);
    if (n > 15) {
        d.goal_area = Z & r63.group_adj;
        // The goal grows during the walk, so a string taken early can bring in a later one that
        // touches it. The visiting order therefore matters.
        v.strings_back(0, [&](const b_gamt& s, int) {
            if (!(s.string & Z)) return;
            if (((s.string | s.adjacent) & d.goal_area) || (s.ring2 & v.g.corner_pts & Z)) d.goal_area |= s.string;
        });
        for (int y : points(Z & v.E & v.g.edge_pts))
            if (v.g.adj(y) & v.g.line2_pts & d.goal_area) d.goal_area |= bit(y);
        // This loop must follow the edge loop: a corner point joins through a neighbour, which may
        // be an edge point that was added just above.
        for (int y : points(Z & v.E & v.g.corner_pts))
            if (v.g.adj(y) & d.goal_area) d.goal_area |= bit(y);
    } else if (n >= 5) {
        d.goal_area = Z;
    } else {
        d.goal_area = V.open_area;
    }
    // Empty points between two weak enclosure points are not the defender's.
    mask leave = 0;
    // Points are collected first and removed afterwards, because the test asks for a neighbour in
    // the goal and would change its answer if points left one by one.
    for (int y : points(d.goal_area & v.E))
        if ((v.g.adj(y) & d.goal_area) && cnt(v.g.adj(y) & V.enc_weak & v.E) >= 2) leave |= bit(y);
    d.goal_area &= ~leave;
    // Loose attacker strings whose liberties are second-ladder points inside join.
    v.strings_back(0, [&](const b_gamt& s, int) {
        if ((s.string & ~V.enc_wall & ~d.goal_area) && (s.libs & V.ladder_strings2 & d.goal_area))
            d.goal_area |= s.string;
    });
}

}  // namespace

// Chooses the goal from the table totals, d.safe_zone and the per-candidate records that
// gamval1_areas prepared. One scan finds the best area of the current position, a second the best
// candidate, and then a decision sets goal_area and case_code: 1 for one area, 2 for the sure
// areas together, 3 for several spaces, 8 for open space. Decisions 6 and 7 are internal and end
// as one of these codes. Paths through case_open return early and skip the final clipping and link
// step.
void gamval1_case(environment& e, gamval1data_t& d, gamval1work_t& w) {
    const view v(e);
    const vald_t& V = v.V;
    // The writable reference serves the small_after update in step 1; c63 is a read-only name for
    // the same record, so it sees that update.
    candval_t& c63w = e.node.cand_eval[kCurrent];
    const candval_t& c63 = c63w;
    const eye_rec& r63 = d.rec[kCurrent];
    const mask cand = v.ply.cand_mask;
    best_t b;

    // 1. Best area of the current position.
    d.weak_cands = d.second_area = d.area_cands = d.shape_cands = 0;
    const int cur_slots = r63.space_count2 > 2 ? 2 : r63.space_count2;
    for (int l = 0; l < cur_slots; ++l) {
        const slot_t s = slot(c63, l);
        const mask Al = s.area;
        if (s.size < 3) continue;
        if (within(Al, V.small_areas) || within(Al, r63.non_eyes) || (Al & w.pockets)) continue;
        if ((V.outside_areas & V.kos_att & Al & v.ply.excluded) &&
            within(Al, v.ply.excluded | (r63.group_adj & V.ladder_strings2)))
            continue;
        if (v.D & s.second & ~r63.group_ext) continue;
        // Missing the target group's neighbours disqualifies an area only if the eye core does
        // meet them.
        if (!(Al & V.tgroup_adj) && (V.tgroup_adj & r63.eye_core)) continue;
        if (within(Al, v.A)) continue;
        const int n = cnt(Al);
        if (n <= 4 && (Al & r63.non_eyes)) continue;
        // Areas of ten or more points skip the shape check and go straight to the comparison. For
        // smaller ones the tests on the code run in a fixed order. Code 0x44 marks the position as
        // shaped and is still counted, while 0x48 is shaped and not counted. 0xaa must be caught
        // before the low-digit test, which it would also pass.
        if (n < 10) {
            const int code = pfchk(e, e.geo, e.problem, e.stack, e.node, 1, kNone, area_of(v, Al));
            bool to_count = true;
            if (code < 0) {
                to_count = true;
            } else if ((code & 0xc0) == 0x40) {
                if ((code & 0xc) == 4) {
                    if (code > 0) b.shaped |= bit(kNone);
                } else {
                    if (code != 0) b.shaped |= bit(kNone);
                    to_count = false;
                }
            } else if ((code & 0xff) == 0xaa) {
                // This writes to the node's own record of the current position, so it outlasts the
                // call, even when the area is not chosen.
                c63w.small_after |= Al;
                b.shaped |= bit(kNone);
                to_count = false;
            } else if ((code & 0xf) == 0xa) {
                // An area without an attacker ko is always counted. With one, it needs an empty
                // point that is neither such a ko nor in ladder_strings2.
                to_count = !(Al & V.kos_att) || (Al & v.E & ~(V.kos_att | V.ladder_strings2));
                if (!to_count) b.shaped |= bit(kNone);
            } else {
                // A zero code rules out only small areas: with four points the area is passed
                // over, with five it is counted.
                to_count = n > 4 || code != 0;
            }
            if (!to_count) continue;
        }
        // The count: cutting points that are still open.
        const int k = cnt(Al & (r63.cut_pts | r63.cut_eyes) & ~(V.ladder_strings2 | v.ply.excluded));
        // Tests run in order: value, open cutting points, reach beyond the safe zone, size. A
        // higher value loses at once, but a lower one does not win by itself. If slot 0 has value
        // 5 and count 2 and slot 1 has value 3 and count 1, slot 0 stays because the counts
        // decide.
        bool take = false;
        if (b.pos < 0) {
            take = true;
        } else if (s.value > slot(c63, b.slot).value) {
            take = false;
        } else if (k != b.count) {
            take = k > b.count;
        } else if (b.area & ~d.safe_zone) {
            take = false;
        } else if (Al & ~d.safe_zone) {
            take = true;
        } else {
            take = s.size < b.measure;
        }
        if (take) {
            b.pos = kNone;
            b.slot = l;
            b.area = Al;
            b.count = k;
            b.measure = s.size;
        }
    }
    if (b.pos == kNone && (b.area & ~d.safe_zone)) {
        const slot_t s = slot(c63, b.slot);
        b.cur_best = s.area | s.second | s.third;
    }

    // 2. Best candidate: which move makes the best single area.
    if (d.sure_area_count == 0 && w.space_area_count == 0) {
        // The candidate scan is skipped here, so the four candidate masks cleared at the top stay
        // empty for the callers that follow.
        case_open(v, d, V.open_area);
        return;
    }
    // The candidate scan measures by counts: a size left by step 1 is no count.
    b.measure = 64;
    for (int kk = 0; kk < d.count; ++kk) {
        const int p = d.points[kk];
        // gamval1_areas ran mechk on the listed candidates it left in this mask, so the records
        // read below belong to examined moves.
        if (!has(cand, p)) continue;
        if (v.ply.goal_side == 0 && has(V.kos_att, p)) continue;
        const eye_rec& rp = d.rec[p];
        const candval_t& cp = v.ce(p);
        const b_gamt& T = v.T(p);
        // 2.1 Usable slots.
        int F = rp.space_count2 <= 0 ? 3 : rp.space_count2 == 1 ? 2 : 0;
        // What the move itself affects: the point, its neighbours, new connections, new defender
        // strings and attacker stones captured or caught in a ladder. A slot that meets none of
        // this in its three masks is not the move's doing and is refused below.
        const mask P = ((v.g.adj(p) & ~v.D) | (cp.cnn_cand & ~V.cnn_cand[1]) | (rp.def_strings & ~r63.def_strings) |
                        bit(p) | ((T.captured | cp.ladder_strs) & V.stone[0])) &
                       v.region;
        for (int k = 0; k < 2; ++k) {
            // F has one bit per unusable slot. A space_count2 of 1 starts it at 2, which rules out
            // slot 1; 3 means no slot is left.
            if (F & (1 << k)) continue;
            const slot_t s = slot(cp, k);
            bool bad = !(P & (s.area | s.second | s.third)) || (s.area & w.pockets);
            bad = bad || ((s.area & r63.eye_areas) && !(s.area & rp.eye_areas));
            // Refuses a slot that is just one smaller than the same slot of the current position,
            // for instance 3 after 4, when the move lies in a small outside eye.
            bad = bad || (has(V.outside_eyes & V.small_areas, p) && s.size == slot(c63, k).size - 1);
            bad = bad || (within(v.g.adj(p), v.E) && !((cp.cnn & ~V.cnn[1]) & v.g.adj(p) & rp.eye_core) &&
                          !within(v.g.adj(p), rp.eye_core));
            if (!bad) {
                const mask Z = s.area & T.stones[1] & cp.atari & ~rp.def_strings;
                bad = (Z & T.string) && (Z & r63.def_strings);
            }
            bad = bad || (!within(d.inside_free, d.safe_zone) && within(s.area, d.safe_zone));
            if (!bad) {
                // Absorption: the trial defender stones on the second mask join the group.
                mask G = rp.group_ext, GA = rp.group_adj;
                const mask Dt = T.stones[1];
                if (s.second & Dt & ~G) {
                    // Repeats until a pass adds nothing, since each joined string widens GA and
                    // may let in a string refused earlier in the pass. The slot survives only if
                    // every defender stone on its second mask ends up in G.
                    for (bool grew = true; grew;) {
                        grew = false;
                        for (int x : points(s.second & Dt & ~G)) {
                            const b_gamt& t = v.Tat(p, x);
                            // The loop range was fixed before G grew, so further stones of a
                            // string that has just joined still turn up and must be passed over.
                            if (t.string & G) continue;
                            // A string skipped here stays outside G, so its stones on the second
                            // mask make the slot unusable.
                            if (within(t.adjacent, rp.eye_core)) continue;
                            if (!(t.adjacent & GA & (V.ladder_strings | T.empty))) continue;
                            GA |= t.adjacent;
                            G |= t.string;
                            grew = true;
                        }
                    }
                    bad = (s.second & Dt & ~G) != 0;
                }
            }
            if (bad) F |= 1 << k;
        }
        // 2.2 Chosen slot.
        if (F == 3) continue;
        // With one usable slot that slot is taken. With both usable, slot 0 is the default, and
        // slot 1 wins only if the move makes two eyes and slot 1 is the larger.
        int c = 0;
        if (F == 1) c = 1;
        else if (F == 0 && rp.eye_count2 >= 2 && slot(cp, 1).size > slot(cp, 0).size) c = 1;
        const slot_t sc = slot(cp, c);
        const int g = sc.size;
        const mask Ac = sc.area, Bc = sc.second, Cc = sc.third;
        bool to_best = false;
        // A break leaves just this block. to_best then tells whether the area competes in 2.6,
        // while the two-eye check in 2.7 can still accept the candidate on its pair of areas.
        do {
            // 2.3 Too small to matter.
            if (g <= 2) {
                d.weak_cands |= bit(p);
                break;
            }
            // 2.4 Areas off the extended group, or no eye at all.
            if (!(Bc & rp.group_ext)) break;
            if (g <= 4 && (Ac & rp.non_eyes)) break;
            {
                // Nn is a subset of the neighbours, so the exclusive or leaves the other
                // neighbours. The area is given up when none of those belongs to the eye core.
                const mask Nn = rp.non_eyes & v.g.adj(p) & Ac & ~v.A;
                if (Nn && !((Nn ^ v.g.adj(p)) & rp.eye_core)) break;
            }
            if (within(Ac, T.stones[0])) break;
            // 2.5 Area test.
            if (b.pos >= 0 && b.pos < kNone && Ac == b.bmask && !has(b.bmask, p) && !has(b.bmask, b.pos)) {
                if (sc.value >= slot(v.ce(b.pos), c).value) break;
                if (has(d.area_cands, b.pos)) d.area_cands |= bit(p);
                to_best = true;
                break;
            }
            // One pass gathers several facts. C keeps the points whose 3x3 box covers the whole
            // area: for three in a row it holds the middle one, for four in a row it is empty. Q
            // starts as the attacker stones inside and drops to zero once one area point covers
            // them all with at most one on its diagonals.
            mask Q = v.A & Ac, C = v.region;
            int free_count = 0, R = 0;
            bool pinch = false;
            for (int a : points(Ac)) {
                const mask box = bit(a) | v.g.adj(a) | v.g.diag(a);
                if (!has(T.stones[0], a) && !(box & rp.def_strings & ~bit(a))) free_count += 1;
                if (has(T.empty, a) && !(v.g.adj(a) & T.stones[0])) R += 1;
                if (has(T.stones[0] & V.touch_nolib[1], a) && (v.g.diag(a) & d.outside & T.stones[0])) pinch = true;
                C &= box;
                if (within(Q, box) && cnt(Q & v.g.diag(a)) <= 1) Q = 0;
            }
            // The pinch flag sits above any possible count, so one comparison tests both: R equals
            // 0x100 only when the area is pinched and no point was counted. A single counted point
            // gives 0x101 and passes.
            if (pinch) R += 0x100;
            const int n = cnt(Ac);
            const mask mset = C & ~rp.walls3 & T.empty;
            const int m = n <= 4 ? low(mset) : -1;
            // Scattered attacker stones with no free point settle the area without a shape check.
            if (Q && free_count == 0) {
                if (!(Ac & T.stones[1]) && !(Q & rp.non_eyes)) d.area_cands |= bit(p);
                to_best = true;
                break;
            }
            if ((m >= 0 && (Bc & v.g.adj(m) & cp.lib2)) || R == 0x100) break;
            const int code = pfchk(e, e.geo, e.problem, e.stack, e.node, 1, p, area_of(v, Ac));
            // Zero always rejects. A negative code rejects only if some point covers the whole
            // area; otherwise it runs on through the bit tests below.
            if (code == 0 || (code < 0 && C)) break;
            if ((code & 0xc) == 8) {
                if ((Ac & w.overlap) || (code & 0xc0) == 0x80) d.weak_cands |= bit(p);
            } else if ((code & 0xc) == 4) {
                if (within(Bc, rp.group_ext)) d.area_cands |= bit(p);
            }
            if (code > 0) b.shaped |= bit(p);
            to_best = (code & 0xc) != 8;
        } while (false);

        // 2.6 Best candidate update, while the current position has no best area.
        if (to_best && !b.cur_best) {
            // Points still to be settled in the area: attacker stones caught in a ladder and the
            // eyes_def points are left out. The smaller count is the better one.
            const int k = cnt(Ac & ~((cp.ladder_strs & v.A) | cp.eyes_def));
            bool take = false, stop = false;
            // Capturing exactly the first area of the current position wins outright and ends the
            // scan.
            if (r63.space_count2 != 0 && T.captured && T.captured == c63.me_best[0].points) {
                take = stop = true;
            } else if (b.pos < 0) {
                take = true;
            } else {
                // The order is: shaped area candidates first, then the smaller count, then a
                // second mask that holds the life point when the best one's does not.
                const mask Sset = b.shaped & d.area_cands;
                const bool pin = has(Sset, p), bin = has(Sset, b.pos);
                if (pin && !bin) {
                    take = true;
                } else if (!pin && bin) {
                    take = false;
                } else if (k != b.measure) {
                    // If the current position is still the best here, its measure was reset to 64,
                    // so a candidate replaces it with any real count, for instance 5.
                    take = k < b.measure;
                } else {
                    const int lp = v.ply.life_point;
                    const mask best_second =
                        b.pos == kNone ? slot(c63, b.slot).second : slot(v.ce(b.pos), b.slot).second;
                    take = !has(best_second, lp) && has(Bc, lp);
                }
            }
            if (take) {
                b.bmask = Ac | Bc | Cc;
                const slot_t o = slot(cp, 1 - c);
                d.second_area = rp.space_count2 >= 2 ? (o.area | o.second | o.third) : 0;
                b.pos = p;
                b.slot = c;
                b.measure = k;
            }
            // This leaves the whole candidate loop, before 2.7 for this move. Clearing shape_cands
            // keeps earlier two-eye moves from turning the decision to case 2.
            if (stop) {
                d.shape_cands = 0;
                break;
            }
        }

        // 2.7 Two-eye check of a goal-marked candidate.
        if (has(d.goal_marks, p) && !(Ac & w.pockets)) {
            const slot_t s0 = slot(cp, 0), s1 = slot(cp, 1);
            // h is the slot with the larger size; on a tie it is the slot chosen in 2.2.
            const int h = s1.size > s0.size ? 1 : s0.size > s1.size ? 0 : c;
            const slot_t sh = h ? s1 : s0, so = h ? s0 : s1;
            mask G = sh.area | (sh.second & cp.atari);
            if (!((sh.area | sh.second) & v.D & cp.atari)) G &= ~(cp.atari & T.stones[0]);
            G |= sh.second & ~T.stones[1];
            if ((sh.area & v.g.adj(p)) && (v.g.adj(p) & so.area)) G &= ~v.g.adj(p);
            const slot_t c0 = slot(c63, 0);
            // A larger area with six or more points left in G is refused unless it is a real gain
            // over an existing eye. With a first area of size 6 inside it, size 7 is refused and
            // size 8 passes.
            bool reject = cnt(G) >= 6 && (r63.eye_count2 == 0 || !within(c0.area, sh.area) || sh.size - c0.size <= 1);
            reject = reject || (b.cur_best && !((b.area & s0.area) && (b.area & s1.area)) && b.measure <= 9);
            if (!reject) {
                d.shape_cands |= bit(p);
                const int hi = s0.size > s1.size ? s0.size : s1.size;
                if (hi < b.min_size) b.min_size = hi;
            }
        }
    }

    // 3. Case decision.
    int decision = 0;  // 2 case 2, 1 case 1 (current position), 6 case 1 (candidate), 7 spread, 8 open, 3 case 3
    // Two-eye moves matter here only if none of them is also an area candidate. The loop below
    // adds one more way to case 2: a move whose two areas both lie within the masks of the best
    // candidate.
    if (d.shape_cands && !(d.shape_cands & d.area_cands)) {
        bool two = (b.min_size < 5 && !b.cur_best) || (d.shape_cands & b.cur_best) || (!b.bmask && !b.cur_best);
        for (int k = 0; k < d.count && !two; ++k) {
            const int p = d.points[k];
            if (!has(d.shape_cands, p)) continue;
            const candval_t& cp = v.ce(p);
            if (within(cp.me_best[0].points | cp.me_best[1].points, b.bmask | d.second_area)) two = true;
        }
        if (two) decision = 2;
    }
    mask Ab = 0;
    // Ab stays empty when the current position is the best or nothing was found, which rules out
    // decision 6.
    if (b.pos >= 0 && b.pos < kNone) Ab = slot(v.ce(b.pos), b.slot).area;
    if (!decision) {
        if (b.pos == kNone && !b.bmask) {
            d.goal_area = slot(c63, b.slot).area;
            d.goal_extra = 0;
            d.case_code = 1;
            d.goal_marks |= bit(kNone);
            decision = 1;
        } else if ((b.bmask & V.tgroup_adj) && !(b.bmask & w.pockets) && Ab) {
            decision = 6;
        } else if ((d.goal_marks & ~V.kos_att) && d.sure_area_count >= 2) {
            // One sure area and one space make two, too few, so the open case follows. One sure
            // area and two spaces make three and go on to the last branch.
            decision = 2;
        } else if (d.sure_area_count < 2 && d.sure_area_count + w.space_area_count < 3) {
            decision = 8;
        } else {
            d.goal_extra = 0;
            // The spread test reads this value, so it must be set before decision 7 is chosen.
            d.goal_area = d.sure_areas;
            if (d.sure_area_count >= 3) {
                decision = 2;
            } else if (r63.space_count2 == 0) {
                decision = 7;
            } else {
                int sum = 0;
                for (int l = 0; l < cur_slots; ++l) sum += slot(c63, l).size;
                // Slot sizes 3 and 2 give 5 and go to the spread test; 3 and 3 give 6 and make
                // case 3 with the eye core added.
                if (sum < 6) {
                    decision = 7;
                } else {
                    d.goal_area |= r63.eye_core;
                    d.case_code = 3;
                    decision = 3;
                }
            }
        }
    }
    if (decision == 2) {
        // 3.5 Case 2: the sure areas together.
        d.goal_extra = 0;
        d.goal_area = d.sure_areas;
        d.case_code = 2;
    } else if (decision == 6) {
        // 3.6 Case 1 from the best candidate's area.
        const int bp = b.pos;
        const slot_t sb = slot(v.ce(bp), b.slot);
        const mask Nb = v.g.adj(bp);
        const b_gamt& Tb = v.T(bp);
        d.goal_area = Ab;
        // If the move touches its area, laddered attacker strings beside it join the goal.
        // Otherwise the question is whether the move's own point joins.
        if (Ab & Nb) {
            for (int x : points(Nb & Tb.stones[0] & V.ladder_strings & ~Ab & ~d.outside)) d.goal_area |= v.S(x).string;
        } else if (!has(d.outside, bp) && within(Nb & v.A, Ab)) {
            if (Nb & V.atari & v.D) {
                // The point joins only if every neighbouring defender string in atari is enclosed
                // by the goal and the point. Strings that pass are added at once and can help
                // enclose the next.
                bool all = true;
                for (int x : points(Nb & V.atari & v.D)) {
                    const b_gamt& s = v.S(x);
                    if (within(s.adjacent, d.goal_area | bit(bp))) d.goal_area |= s.string;
                    else all = false;
                }
                if (all) d.goal_area |= bit(bp);
            } else {
                // M holds the neighbours that are neither area nor defender stones. With none or
                // one the point joins; with two or more it stays out.
                const mask M = Nb & ~(Ab | v.D);
                if (one(M)) d.goal_area |= bit(bp);
                else if (!M) d.goal_area = Ab | bit(bp);
            }
        }
        for (int y : points(r63.eye_space & sb.third & (c63.eyes_def | V.kos_def))) {
            if (v.g.diag(y) & sb.second) continue;
            if (!within(v.g.adj(y), v.D)) continue;
            if (v.g.diag(y) & r63.group_ext & ~Ab) d.goal_area |= bit(y);
        }
        d.goal_extra = 0;
        d.case_code = 1;
        d.goal_marks |= d.area_cands;
    } else if (decision == 7) {
        // 3.7 Spread test: one compact space is no goal, several parts are.
        const mask W = d.goal_area | w.space_areas;
        if (!W) {
            decision = 8;
        } else {
            mask Ssmall = V.small_areas;
            int counted = 0, parts = 0, last = 0;
            // Parts of two or more points count, and so does a single point that is a sure area.
            // Parts of 3 and 1, the single one sure, count 2 and make the goal. One part of 2
            // falls back to the open case. One part of 7 is a goal unless it lies wholly in
            // V.small_areas.
            split_parts(e, W, [&](mask part) {
                const int n = cnt(part);
                parts += 1;
                last = n;
                if (n >= 3) {
                    counted += 1;
                } else if (n == 2) {
                    counted += 1;
                    Ssmall |= part;
                } else {
                    Ssmall |= part;
                    if (part & d.sure_areas) counted += 1;
                }
            });
            if (counted > 1) {
                d.goal_area = W;
                d.case_code = 3;
            } else if (last < 3 && parts == 1) {
                decision = 8;
            } else if (W & ~Ssmall) {
                d.goal_area = W;
                d.case_code = 3;
            } else {
                decision = 8;
            }
        }
    }
    if (decision == 8) {
        const mask base = (!d.inside_free || within(d.inside_free, V.small_areas)) ? V.open_area : d.inside_free;
        case_open(v, d, base);
        return;
    }

    // 4. Goal check: a goal of attacker points only, pinched diagonally, is no goal.
    if (within(d.goal_area & v.E, V.kos_att | V.ladder_strings2 | c63.eyes_att) && (d.goal_area & V.touch_nolib[1])) {
        mask Rg = 0;
        for (int x : points(d.goal_area & V.touch_nolib[1])) Rg |= v.S(x).ring2;
        if (Rg & v.A & ~(d.goal_area | V.ladder_strings)) {
            const mask base = (!d.inside_free || within(d.inside_free, V.small_areas)) ? V.open_area : d.inside_free;
            // The goal area and case code found above are replaced, but goal_marks and goal_extra
            // keep what the earlier steps put there.
            case_open(v, d, base);
            return;
        }
    }
    d.goal_area &= v.region & ~d.outside;
    // The snapshot keeps the second test below tied to link points outside the original goal,
    // while the first test uses the growing goal.
    const mask before = d.goal_area;
    const mask links = r63.link_pts | r63.diag_pts;
    for (mask ys = V.open_area & r63.link_pts & ~d.goal_area; ys;) {
        // Points are visited from the highest number down. If point 20 joins, a neighbour numbered
        // 12 can still join through it, but one numbered 28 has already been passed.
        const int y = high(ys);
        ys &= ~bit(y);
        if ((v.g.adj(y) & d.goal_area) && (v.g.adj(y) & v.E & links & ~before)) d.goal_area |= bit(y);
    }
}

// Builds the final candidate mask around the goal that gamval1_case chose, replacing the first
// mask from gamval1_areas. Steps 1 to 6 shape the neighbourhood and may still move points out of
// goal_area, step 7 sets the mask, and later steps strike or add points. goal_extra is not part of
// the mask; it only lets a candidate in through the tests of step 9.
void gamval1_cands(environment& e, gamval1data_t& d) {
    const view v(e);
    const vald_t& V = v.V;
    const geometry_t& g = v.g;
    const candval_t& c63 = v.ce(kNone);
    const eye_rec& r63 = d.rec[kCurrent];
    mask& cand = v.ply.cand_mask;
    const mask excluded = v.ply.excluded;

    // 1. Neighbourhood of the goal area.
    {
        const flood_t f = getpab(e.geo, d.goal_area, d.goal_area);
        d.goal_adj = f.adj;
        d.goal_diag = f.ring2 & ~f.adj;
    }

    // 2. Diagonal points: kept when they touch a wall string and an open side.
    for (mask xs = d.goal_diag & ~v.D; xs;) {
        // The loop runs over a copy, so ladder points and liberties added to goal_diag on the way
        // are not filtered themselves.
        const int x = high(xs);
        xs &= ~bit(x);
        if (v.g.adj(x) & d.goal_adj & v.D) {
            if ((v.g.adj(x) & d.goal_adj & ~v.D) || has(V.touch[1], x)) {
                if (has(V.atari | V.ladder_strings, x)) {
                    const b_gamt& s = v.S(x);
                    // A string with one liberty brings that liberty; a weak string with more
                    // brings the ladder points of its stone.
                    d.goal_diag |= s.nlib == 1 ? s.libs : v.ce_of(x).ladder_pts;
                }
            } else {
                d.goal_diag &= ~bit(x);
            }
        } else if (!(v.g.adj(x) & v.ce(x).shared_libs)) {
            d.goal_diag &= ~bit(x);
        }
    }

    // 3. Defender strings in atari whose liberty is a diagonal point.
    v.strings_back(1, [&](const b_gamt& s, int) {
        if ((s.string & (d.goal_adj | d.goal_diag)) || s.nlib != 1) return;
        const int l = low(s.libs);
        if (has(d.goal_diag, l) && (s.adjacent & v.A & ~V.enc_wall) && !(d.goal_area & v.g.diag(l) & V.shared_libs[1]))
            d.goal_diag |= s.string;
    });

    // 4. Attacker strings inside the goal: their liberties or ladder points; ko links.
    d.ko_links = 0;
    const mask Q = V.quick_tested & ~(excluded | V.ladder_strings2);
    mask seen = 0;
    for (mask xs = v.A & d.goal_area; xs;) {
        const int x = high(xs);
        xs &= ~bit(x);
        if (has(seen, x)) continue;
        const b_gamt& s = v.S(x);
        seen |= s.string | bit(x);
        // A string that is outside ladders and touches no laddered string brings its quick-tested
        // liberties. Any other string counts only if a liberty lies outside the goal, and then
        // brings ladder points.
        if ((s.string & ~V.ladder_strings) && !(s.adjacent & V.ladder_strings)) {
            d.goal_adj |= Q & s.libs;
        } else if (s.libs & ~d.goal_area) {
            const mask H = v.ce_of(x).ladder_pts;
            // Prefers ladder points that are quick-tested and next to the string, and falls back
            // to all ladder points when there are none.
            d.goal_adj |= (s.adjacent & Q & H) ? (s.adjacent & Q & H) : H;
        }
        if (s.nlib >= 2 && v.ply.goal_side != 0 && (s.string & V.touch_nolib[1]) && (s.libs & V.kos_att) &&
            (s.ring2 & V.kos_def)) {
            const int z = low(s.libs & V.kos_att);
            // The defender ko must be present both now and in the record of the move at z.
            if (V.kos_def & s.ring2 & v.ce(z).kos_def) d.ko_links |= bit(z);
        }
    }

    // 5. The neighbourhood lies outside the goal.
    d.goal_adj &= ~d.goal_area;

    // 6. Neighbourhood filter.
    for (mask xs = d.goal_adj & ~excluded; xs;) {
        const int x = high(xs);
        xs &= ~bit(x);
        // The loop runs over a copy while earlier rounds strike points, so membership has to be
        // checked again.
        if (!has(d.goal_adj, x) || has(V.shared_libs[1], x)) continue;
        if (v.g.adj(x) & v.A & ~V.enc_area) {
            const mask H = v.g.adj(x) & v.A & V.small_areas & d.rec[x].half_pts;
            // x has to be closed in: apart from one half point, its neighbours must be defender
            // stones or enclosed points. Then x stays and its enclosed neighbours leave the
            // neighbourhood.
            if (!H || (v.g.adj(x) & ~(v.D | bit(low(H)) | V.enc_area))) continue;
            d.goal_diag &= ~(v.g.adj(x) & V.enc_area);
            d.goal_adj &= ~(v.g.adj(x) & V.enc_area);
        } else if (has(g.edge_pts, x) && (g.edge_pts & d.goal_area & d.examined & v.g.adj(x))) {
            const int f = low(g.edge_pts & d.goal_area & d.examined & v.g.adj(x));
            if (has(v.ce(f).atari, f) || !(v.g.diag(x) & v.g.adj(f) & v.A & V.ladder_strings & V.touch_nolib[1]))
                continue;
            d.goal_adj &= ~bit(x);
        } else {
            const mask Z = V.shared_libs[1] & d.goal_area & v.g.adj(x);
            if (!Z) continue;
            const int u = low(Z);
            if (!(v.g.adj(u) & v.A & ~V.enc_area)) continue;
            d.goal_adj &= ~bit(x);
            // The shared liberty u changes places: it leaves the goal and becomes the
            // neighbourhood point instead of x. Later rounds and steps see the smaller goal.
            d.goal_adj |= bit(u);
            d.goal_area &= ~bit(u);
        }
    }

    // 7. Candidate mask.
    cand = d.goal_adj | d.goal_area | d.goal_diag;

    // 8. Loose defender strings off the extended group.
    mask LS = 0, LA = 0;
    for (int x : points(v.D & ~r63.group_ext & ~bit(kNone))) {
        const b_gamt& s = v.S(x);
        if (!(s.libs & r63.group_adj)) {
            LS |= s.string;
            LA |= s.adjacent;
        }
    }

    // 9. Per-candidate adjustments.
    mask X = 0;
    // Strikes and the ko and touch additions change cand at once, and later candidates see them.
    // Additions from the last test wait in X until the loop is over, so they do not affect each
    // other.
    for (int k = 0; k < d.count; ++k) {
        const int p = d.points[k];
        const b_gamt& T = v.T(p);
        const candval_t& cp = v.ce(p);
        const eye_rec& rp = d.rec[p];
        if (has(cand, p)) {
            const bool corner_cut = has(g.edge_pts & d.goal_area, p) && (v.g.adj(p) & g.corner_pts & v.E) &&
                                    (v.g.diag(p) & d.outside & ((V.atari & v.A) | V.single_shared[1]) & g.edge_pts);
            const bool ladder_fill = T.ncapt == 0 && !cp.me_pts2 && has(V.ladder_strings2 & V.marked_libs, p);
            if (corner_cut || ladder_fill) {
                cand &= ~bit(p);
                continue;
            }
            if ((v.g.adj(p) & ~(V.enc_wall | v.D)) || (v.g.diag(p) & d.goal_area & ~V.outside_eyes)) {
                if (has(r63.link_pts, p)) {
                    const mask Nn = v.E & V.enc_area & v.g.adj(p);
                    // In this branch p stays, and its enclosed empty neighbours are struck
                    // instead.
                    if (Nn && (v.A & V.open_area & v.g.adj(p) & ~r63.eye_core)) cand &= ~Nn;
                } else if (has(r63.diag_pts, p) && (v.g.adj(p) & V.enc_area & r63.link_pts)) {
                    const mask L = v.A & V.open_area & v.g.adj(p) & ~r63.eye_core;
                    if (L && (v.g.adj(p) & v.S(low(L)).libs)) cand &= ~(r63.link_pts & V.enc_area & v.g.adj(p));
                }
            } else {
                // p has no open side here. With two or more neighbours outside the target group it
                // stays. With one, it stays only if that string touches another open target point.
                // With none, it is struck.
                const mask M = v.g.adj(p) & ~V.tgroup;
                bool stays = cnt(M) >= 2;
                if (one(M)) stays = (V.tmask_open & ~bit(p) & v.S(low(M)).adjacent & ~V.tgroup) != 0;
                if (!stays) cand &= ~bit(p);
            }
            continue;
        }
        const mask touch_diag = d.goal_diag & V.touch[1];
        if ((has(V.kos_att, p) && (rp.def_strings & ~(d.ladder_def | r63.def_strings | bit(p)) & cand)) ||
            (touch_diag & ~cp.touch & ~T.stones[1]) || (touch_diag & cp.eye_areas2 & ~V.outside_eyes)) {
            cand |= bit(p);
            continue;
        }
        const mask NW = rp.def_strings & ~(r63.def_strings | bit(p));
        bool last_test = (NW & d.goal_adj) != 0;
        if (!last_test) {
            if (d.case_code != 1) {
                const mask Hy = d.goal_extra | d.goal_diag | d.goal_adj;
                // This addition goes straight to X and bypasses the class-point condition after
                // the branch.
                if (cp.eye_areas2 & ~V.outside_eyes & Hy) X |= bit(p);
                last_test = (NW & Hy) != 0;
            } else {
                // holds means p stays out. In the second form p comes in only if it takes lib2
                // points from the neighbourhood, no examined goal point lies outside
                // ladder_strings2, and the goal holds a touched stone outside ladders.
                bool holds;
                if ((rp.group_ext & ~bit(p)) & LS & cand)
                    holds = !(v.g.adj(p) & d.goal_area) && !(LA & cp.ladder_strs) && !(LS & T.string) &&
                            !((cp.shared_libs & ~V.shared_libs[1]) & LA);
                else
                    holds = !((V.lib2 & ~cp.lib2) & d.goal_adj) || ((d.examined & d.goal_area) & ~V.ladder_strings2) ||
                            !((V.touch_nolib[1] & d.goal_area) & ~V.ladder_strings);
                last_test = !holds;
            }
        }
        if (last_test && (!has(g.class1_pts | g.class2_pts, p) || has(rp.group_ext, p))) X |= bit(p);
    }
    cand |= X;

    // 10. Class points that only fill a ladder or an edge.
    for (mask qs = (g.class1_pts | g.class2_pts) & V.quick_tested & cand; qs;) {
        const int q = high(qs);
        qs &= ~bit(q);
        const bool drop = has(V.ladder_strings2, q) || (has(g.edge_pts, q) && (v.g.adj(q) & v.E & g.line2_pts)) ||
                          (has(V.shared_libs[0] & g.line2_pts, q) && v.T(q).ncapt == 0 && !(v.A & v.ce(q).ladder_strs));
        if (drop) cand &= ~bit(q);
    }

    // 11. Open edges: points next to an open first-line stretch are struck.
    d.edge_block = 0;
    if (V.open_edge) {
        // The string table may be absent and the marked entry null; then no marked stones are
        // taken out of AS.
        const b_gamt* mk = e.node.cur_strings ? e.node.cur_strings[kMarked] : nullptr;
        const mask AS = v.A & ~(mk ? mk->string : 0) & ~g.class1_pts & ~g.class2_pts;
        for (int q : points(V.open_edge & g.line2_pts & g.class1_pts))
            if ((v.g.adj(q) & AS & ~V.lib2) || (v.g.adj(q) & AS & V.enc_area & ~V.atari))
                d.edge_block |= v.g.adj(q) | bit(q) | v.g.diag(q);
        // The mask is cut to class points before it is applied, so other candidates near an open
        // edge are untouched.
        d.edge_block &= g.class1_pts | g.class2_pts;
        cand &= ~d.edge_block;
    }

    // 12. Liberties the life-point string shares with a strong attacker string.
    const b_gamt& LP = v.LP;
    if (LP.nstone > 2 && LP.nlib > 2) {
        mask F = 0;
        for (int i = 0; i < V.side_count[0]; ++i) {
            const b_gamt& s = v.S(e.node.side_lists[0][i]);
            if (s.nstone <= 1 || s.nlib <= 2 || !(s.string & d.goal_area) || (s.adjacent & v.D & d.goal_area)) continue;
            mask L = s.libs;
            // If this test fails, the string adds nothing to F.
            if (!((c63.enc_extra & c63.eyes_att) & L) || (LP.adjacent & V.outside_eyes & ~d.goal_area)) {
                L &= LP.libs;
                for (int y : points(L & ~(V.shared_libs[0] | V.shared_libs[1])))
                    if (within(v.g.adj(y), s.string | LP.string | L)) F |= bit(y);
            }
        }
        cand &= ~F;
    }
}

}  // namespace tsucr
