// Defender move priorities of the 64-bit core: the eye-space analysis. The eye
// analysis runs on the position after every tried candidate of the mask; areas
// that other candidates make better are pruned, the distinct areas of all
// positions are merged in area_table, the current position's main areas are
// probed for a living shape, and the case of the node (1, 2 or 8) fixes the
// eye space the defender works in and the candidate mask around it.
//
// area_table holds at most W-1 entries in use: its last entry always stays
// empty, so a reader can take it as the empty area. Trial records are read only for
// candidates tried at this node, and the eye analysis runs only for them.
#include "solver_core/eval64/gamval1.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

using namespace b64;

constexpr int kTableMax = T::W - 1;  // entries in use; the last entry is the empty sentinel

const b_gamt<M> kNoString{};

// Working state shared by the steps below. The reference members write straight through to the
// solver object, so a later step sees what an earlier one stored in s, x, g1 or the mask. The
// steps depend on each other's results and have to run in the order used by gamval1_eye_space.
struct space_ctx {
    Obj& e;
    gamval1_t& g1;  // what the ordering reads: the case and the two-eye moves
    g1_sets<M>& s;
    g1_eye<M>& x;
    const vald_t<M>& v;
    const eyeinfo_t<M>& cur_eye;
    candval_t<M>& cur_eval;
    // Copies taken once in the constructor, unlike the references above, and no step refreshes
    // them. SA and SD are the attacker's and defender's stones of the current position. bad joins
    // the excluded points with ladder_strings2 and is used throughout to filter out points that
    // should not count as moves.
    M SA, SD, E, TG, TGA, bad;

    space_ctx(Obj& env, g1_sets<M>& sets, g1_eye<M>& ex)
        : e(env),
          g1(env.x64.g1),
          s(sets),
          x(ex),
          v(env.node.vald),
          cur_eye(env.eyes.eye_info[T::current]),
          cur_eval(env.node.cand_eval[T::current]),
          SA(env.stack.gamt_cur->stones[0]),
          SD(env.stack.gamt_cur->stones[1]),
          E(env.node.vald.empty),
          TG(env.node.vald.tgroup),
          TGA(env.node.vald.tgroup_adj),
          bad(env.line.cur_ply.excluded | env.node.vald.ladder_strings2) {}

    M nbrs(M m) const { return adj_of(e.geo, m); }
    M diag(M m) const { return ring2_of(e.geo, m); }
    M outside_adj(M m) const { return nbrs(m) & ~m; }
    // Direct neighbours are taken out as well, so the border from outside_adj and this ring have
    // no point in common. space_start builds its ring from diag(ES) & ~ES instead, where a point
    // can belong to both sets.
    M outside_ring(M m) const { return diag(m) & ~m & ~nbrs(m); }
    const b_gamt<M>& TA(int a) const {
        const b_gamt<M>* t = trial_string(e, a, a);
        return t ? *t : kNoString;
    }
    const b_gamt<M>& TP(int a) const { return has(v.tried, a) ? e.node.trial_gamt[a][a] : kNoString; }
    M& mask() { return e.line.cur_ply.cand_mask; }

    // The path test between the target group and the extensions X2, X3 of the
    // current position's areas: the points on the paths and the attacker
    // strings on them that can be caught go to link_moves. Returns PATH.
    M path_test(M X2, M X3) {
        // Z gathers the extensions that do not yet touch the target group. If both touch it there
        // is nothing to connect: the result is 0 and link_moves stays as it was.
        M Z = 0;
        if (!(X2 & TG)) Z |= X2;
        if (!(X3 & TG)) Z |= X3;
        if (!Z) return 0;
        const M FU = e.geo.region_mask & ~(s.edge_links | e.eyes.eye_aux);
        // The path search runs from the group to Z and from Z to the group, and a point counts
        // when both results contain it.
        const M PATH = getpath(e.geo, FU, TGA, Z) & getpath(e.geo, FU, Z, TGA);
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (!(a.string & PATH)) return;
            // A string on the path that is in ladder_strings offers its ladder points. Another
            // string offers all its liberties, provided it is in touch_nolib[1] and no string of
            // ladder_strings is next to it.
            if (a.string & v.ladder_strings) s.link_moves |= e.node.cand_eval[r].ladder_pts;
            else if ((a.string & v.touch_nolib[1]) && !(a.adjacent & v.ladder_strings)) s.link_moves |= a.libs;
        });
        s.link_moves |= PATH;
        return PATH;
    }

    // Steps 1 to 3: candidates that keep two sure areas, the target alive, the
    // paths to the current position's areas.
    void two_eyes() {
        const M A0 = cur_eval.me_best[0].points;
        // With exactly one sure area, a candidate qualifies when its eye_areas2 is not empty and
        // shares no point with that area, so that it adds something separate. A move on a point of
        // the sure area that is in occ[4] is refused.
        if (cur_eye.eyes_used == 1)
            for (int k = 0; k < s.n; ++k) {
                const int a = s.list[k];
                const M ea = e.node.cand_eval[a].eye_areas2;
                if (ea && !(ea & A0) && !has(A0 & cur_eye.occ[4], a)) g1.two_eye_moves |= bit<M>(a);
            }
        // A goal point outside both the extended target group and enc_wall[1] cancels everything
        // collected so far, because two eyes for this group would not cover the whole goal.
        if (e.problem.goal_mask & ~(cur_eye.tgroup_ext | v.enc_wall[1])) {
            g1.two_eye_moves = 0;
            return;
        }
        if (!has(v.alive_flags, T::target_index)) {
            g1.two_eye_moves |= v.alive_flags;
            return;
        }
        // An assignment, not a union: once the target itself is in alive_flags, the current
        // position replaces the candidates gathered above.
        g1.two_eye_moves = bit<M>(kCurrentPos);

        // 3.1 The borders of the two best areas: is a path to the group needed?
        const M X2 = cur_eval.me_best[0].border, X3 = cur_eval.me_best[1].border;
        // No path is needed if both borders touch the target group, or if they share a point and
        // one of them touches it. Example: X2 touches the group, X3 does not, but both contain
        // point p; X3 is then linked through X2 and PW is false.
        const bool PW = !(((X2 & TG) && (X3 & TG)) || ((X2 & X3) && ((X2 & TG) || (X3 & TG))));
        const M PATH = PW ? path_test(X2, X3) : M{0};
        // 3.2 The two best areas and their borders join the mask.
        if (g1.two_eye_moves)
            for (int i = 0; i < 2 && i < cur_eye.eyes_final; ++i) {
                if (cur_eval.me_best[i].points & v.forbid_area) continue;
                s.eye_space_adj |= cur_eval.me_best[i].border;
                mask() |= cur_eval.me_best[i].points | cur_eval.me_best[i].border;
                if (!(cur_eval.me_best[i].points & v.outside_areas)) s.eye_space_ring |= cur_eval.me_best[i].corners;
            }
        // 3.3 Paths from the group to them around the attacker's stones.
        if (PW) {
            // space_start has not run yet at this point, so eye_space is still the value the
            // caller passed in. The routes may use it, the attacker strings in ladder_strings and
            // the blocked points.
            const M AF = s.eye_space | (v.ladder_strings & SA) | cur_eye.blocked;
            const M P2 = getpath(e.geo, AF, TGA, PATH) & getpath(e.geo, AF, PATH, TGA);
            // Without a route in both directions the claim for the current position is withdrawn
            // and step 3 ends, but what 3.2 already added to the mask and the border sets stays.
            if (!P2) {
                g1.two_eye_moves = 0;
                return;
            }
            s.link_moves |= P2;
            mask() |= P2;
        }
        // 3.4 Growth around the links and the ring.
        M AG = (s.link_moves | s.eye_space_ring) & ~s.eye_space, AI = AG & E, FO = 0, AK = 0;
        // Growth is tried when at least one border misses the group and every link move found so
        // far lies in bad. A single link move outside bad is enough to skip it.
        if (AG && (!(X2 & TG) || !(X3 & TG)) && !(s.link_moves & ~bad)) {
            M visited = 0;
            // Each pass widens AG over empty points, liberties of defender stones in atari, and
            // neighbours of attacker strings. visited keeps a string from being handled twice, and
            // the loop ends after five passes or as soon as a pass meets no new attacker string.
            for (int pass = 0; pass < 5; ++pass) {
                for (int p : points(AG & E)) {
                    AG |= e.geo.adj(p);
                    if (has(v.ladder_strings2, p)) AI |= e.geo.adj(p);
                }
                for (int q : points(AG & v.atari & SD)) {
                    const b_gamt<M>* t = node_string(e, q);
                    if (t) AG |= t->libs;
                }
                bool found = false;
                for (int p : points(AG & SA & ~visited & ~s.eye_space & ~e.eyes.eye_aux)) {
                    const b_gamt<M>* t = node_string(e, p);
                    if (!t || (t->string & visited)) continue;
                    visited |= t->string;
                    found = true;
                    if (t->string & v.ladder_strings) {
                        const M lp = e.node.cand_eval[t->repr].ladder_pts;
                        FO |= lp;
                        // AK remembers ladder points of strings that lie on the links themselves,
                        // whereas FO takes those of every string met. AK later decides whether FO
                        // may join the two-eye moves.
                        if (t->string & s.link_moves) AK |= lp;
                    }
                    AG |= t->adjacent;
                }
                if (!found) break;
            }
        }
        // 3.5 The mask: growth and ladder moves, less the single-point areas.
        M CM = mask() | (E & (FO | AI));
        if (cur_eval.me_best[0].size == 1) CM &= ~cur_eval.me_best[0].points;
        if (cur_eval.me_best[1].size == 1) CM &= ~cur_eval.me_best[1].points;
        if (AK && cur_eye.eyes_listed >= 2 && cur_eval.me_best[0].cost < 768 && cur_eval.me_best[1].cost < 768)
            g1.two_eye_moves |= FO;
        // AI is joined after the single-point areas were taken out of CM, so such a point stays in
        // the mask if the growth also reached it.
        mask() = AI | CM;
    }

    // Adds one area to area_table; false when the table is full.
    int new_entry() {
        // Returns the index of a cleared entry, or -1 when the limit is reached. merge_table has
        // to test for -1; table_start does not, because it adds at most two entries to a table it
        // has just emptied.
        if (s.area_table_count >= kTableMax) return -1;
        const int k = s.area_table_count++;
        s.area_table[k] = g1_area<M>{};
        return k;
    }

    // Step 4: the current position's areas open the table.
    void table_start() {
        for (auto& t : s.area_table) t = g1_area<M>{};
        s.area_table_count = 0;
        const int na = cur_eye.eyes_final < 2 ? cur_eye.eyes_final : 2;
        for (int i = 0; i < na; ++i) {
            const int k = new_entry();
            const M A = cur_eval.me_best[i].points;
            g1_area<M>& t = s.area_table[k];
            t.points = A;
            // The position of an area in me_best decides its class: indices below eyes_used are
            // sure, then those below eyes_listed are main if their border meets the extended
            // group, and the rest are other. With eyes_used 1 and eyes_listed 2, area 0 is sure
            // and area 1 can be main.
            if (i < cur_eye.eyes_used) {
                t.sure |= bit<M>(kCurrentPos);
                // With two sure areas this assignment runs twice, so SA0 ends up as the second
                // one. prune, probe and choose_case compare against that single area.
                x.SA0 = A;
                if ((A & v.outside_areas) && within(A, v.small_areas) && within(A, cur_eye.tgroup_ext_adj | SA))
                    s.small_sure |= A;
            } else if (i < cur_eye.eyes_listed && (cur_eye.tgroup_ext & cur_eval.me_best[i].border)) {
                t.main |= bit<M>(kCurrentPos);
                x.MA0 = A;
            } else {
                t.other |= bit<M>(kCurrentPos);
            }
        }
    }

    // Step 5: the eye space of the current position and the candidates around it.
    void space_start() {
        // The narrower choice between the two spaces depends on how much is known: eye_inside
        // serves when no area is listed, or when the single listed one lies wholly in small_areas.
        // Otherwise the reachable space of the current position is used.
        if (cur_eye.eyes_listed < 2 && (cur_eye.eyes_listed == 0 || within(cur_eval.me_best[0].points, v.small_areas)))
            s.eye_space = e.eyes.eye_inside;
        else s.eye_space = cur_eye.reachable;
        const M ES = s.eye_space;
        s.eye_space_adj = outside_adj(ES);
        s.eye_space_ring = diag(ES) & ~ES;
        // A defender string touching the space joins the border as a whole, including stones far
        // from the space, and its ladder_hits go to the ring.
        each_string(e, 1, [&](const b_gamt<M>& d, int r) {
            if (!(d.adjacent & ES)) return;
            s.eye_space_adj |= d.string;
            s.eye_space_ring |= e.node.cand_eval[r].ladder_hits;
        });
        M GU = ES | s.eye_space_adj | s.eye_space_ring | s.link_moves, GW = 0;
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (a.string & v.ladder_strings) {
                // GU grows while the strings are being visited, so a string in ladder_strings is
                // tested against what earlier strings already added. The visiting order can
                // therefore change the result.
                if (a.string & GU) GU |= e.node.cand_eval[r].ladder_pts;
            } else if (!(a.string & e.eyes.eye_aux) && (a.ring2 & ES & ~cur_eye.eye_pts)) {
                GU |= a.adjacent;
                // GW holds the surroundings of attacker strings whose adjacent points are all in
                // bad. No direct move is left there, so the loop over GW looks one step further
                // for replacements.
                if (!(a.adjacent & ~bad)) GW |= a.adjacent;
            }
        });
        // Replaces the mask built in steps 1 to 3. What those steps hand on to this one is
        // link_moves, which is part of GU and is joined again below.
        mask() = ES | s.eye_space_adj | GU;
        // The old inside region is saved before it grows, because both it and the new space must
        // leave eye_outside. Afterwards eye_inside and eye_outside have no point in common.
        const M old_def = e.eyes.eye_inside;
        e.eyes.eye_inside |= ES;
        e.eyes.eye_outside &= ~(ES | old_def);
        M GA = 0;
        for (int p : points(GW)) {
            if (has(E, p)) {
                // An empty point with empty neighbours offers those neighbours. If it has none,
                // the defender stones beside it that are in lib2 are collected in GA, and the
                // liberties of their strings are added after the loop.
                if (e.geo.adj(p) & E) mask() |= e.geo.adj(p) & ~bad;
                else GA |= e.geo.adj(p) & v.lib2 & SD;
            } else if (has(SD & v.atari, p)) {
                const b_gamt<M>* t = node_string(e, p);
                if (t) mask() |= t->libs & ~bad;
            }
        }
        for (int q : points(GA)) {
            const b_gamt<M>* t = node_string(e, q);
            if (t) mask() |= t->libs & ~bad;
        }
        mask() |= s.link_moves | (v.kos_att & cur_eval.ladder_hits);
        if (cur_eye.eyes_final >= 2) {
            const M A0 = cur_eval.me_best[0].points | cur_eval.me_best[0].border | cur_eval.me_best[0].corners;
            const M A1 = cur_eval.me_best[1].points | cur_eval.me_best[1].border | cur_eval.me_best[1].corners;
            // Paths are looked for when the two areas with their borders and corners are disjoint,
            // or when neither touches the target group's surroundings. path_test is called here
            // for its effect on link_moves; its result is not needed.
            if (!(A0 & A1) || (!(A0 & TGA) && !(A1 & TGA))) {
                path_test(cur_eval.me_best[0].border, cur_eval.me_best[1].border);
                mask() |= s.link_moves;
            }
        }
    }

    // Step 6: the eye analysis of every tried candidate of the mask.
    void analyse() {
        // me_done marks the candidates whose eye records were filled by this step. prune,
        // merge_table and choose_case restrict themselves to it, so a record left from elsewhere
        // is not mistaken for a fresh one.
        s.me_done = 0;
        const int d = e.line.depth;
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            if (!has(mask(), a)) continue;
            const b_gamt<M>* t = trial_string(e, a, a);
            if (!t) continue;  // untried: no position to analyse, the candidate stays
            const b_gamt<M>* tgt_after = trial_string(e, a, T::target_index);
            // Drops a move that leaves a target string of two or more stones with fewer than two
            // liberties. A single-stone target is exempt: nstone 2 with nlib 1 drops the move,
            // nstone 1 with nlib 1 does not.
            bool drop = tgt_after && tgt_after->nstone >= 2 && tgt_after->nlib < 2;
            if (!drop && t->ncapt == 0)
                drop = (has(v.enc_gaps[0], a) && (e.geo.adj(a) & v.enc_gaps[0])) ||
                       has(v.ladder_strings2 & v.marked_libs[0] & v.shared_libs[0], a);
            // The d >= 2 test must come before the accesses with d - 2, which would otherwise
            // index below zero. The rule drops a capture of three or more stones when the entry
            // two plies back is negative and none of the captured points was in that ply's mask.
            if (!drop && d >= 2 && cnt(t->captured) >= 3 && e.line.move_seq[d - 2] < 0 &&
                !(e.line.plies[d - 2].cand_mask & t->captured))
                drop = true;
            if (!drop && has(v.ladder_strings2, a) && cur_eye.eyes_listed > 0 &&
                (t->string & ~bit<M>(a) & cur_eval.me_best[0].border & ~v.ladder_strings))
                drop = true;
            // A dropped candidate leaves the mask and skips mechk, so it also gets no me_done bit.
            if (drop) {
                mask() &= ~bit<M>(a);
                continue;
            }
            mechk(e, a);
            s.me_done |= bit<M>(a);
        }
    }

    // Removes area i of candidate a's record.
    void delete_area(int a, int i) {
        // The caller must pass an i below eyes_listed and eyes_final, as prune does, so neither
        // count falls below zero. Removing area 0 moves area 1 into its slot, and slot 1 is
        // cleared in both cases. eyes_found is left alone, so prune's comparisons between
        // candidates still use the original number.
        eyeinfo_t<M>& R = e.eyes.eye_info[a];
        e.eyes.eye_written |= bit<M>(a);
        candval_t<M>& X = e.node.cand_eval[a];
        if (i == 0) {
            X.me_best[0].cost = X.me_best[1].cost;
            X.me_best[0].size = X.me_best[1].size;
            X.me_best[0].points = X.me_best[1].points;
            X.me_best[0].border = X.me_best[1].border;
            X.me_best[0].corners = X.me_best[1].corners;
        }
        X.me_best[1].cost = X.me_best[1].size = 0;
        X.me_best[1].points = X.me_best[1].border = X.me_best[1].corners = 0;
        R.eyes_final -= 1;
        R.eyes_listed -= 1;
        if (R.eyes_used > 0) R.eyes_used -= 1;
    }

    // Step 7: areas that another candidate makes better are pruned.
    void prune() {
        const M done = v.tried & s.me_done;
        // Candidates are taken from the highest index down, and a deletion takes effect at once:
        // candidates handled later are compared with the already pruned records.
        for (M ma = done; ma;) {
            const int a = high(ma);
            ma &= ~bit<M>(a);
            const eyeinfo_t<M>& Ra = e.eyes.eye_info[a];
            if (!(Ra.listed & e.geo.adj(a) & Ra.occ[3])) continue;
            // i advances only when nothing was deleted, because a deletion moves the next area
            // into the same slot. Ra is a reference, so the loop bounds follow the lowered counts.
            for (int i = 0; i < Ra.eyes_listed && i < 2 && i < Ra.eyes_final;) {
                const M AJ = e.node.cand_eval[a].me_best[i].points;
                bool del = false;
                // The sure and main areas remembered from the current position are exempt from
                // pruning.
                if (!(AJ == x.SA0 || AJ == x.MA0)) {
                    for (M mb = done & ~bit<M>(a); mb && !del;) {
                        const int b = high(mb);
                        mb &= ~bit<M>(b);
                        const eyeinfo_t<M>& Rb = e.eyes.eye_info[b];
                        // Only a candidate b with at least as many eyes_found and nspaces as a can
                        // displace one of its areas. An empty area of a is deleted as soon as one
                        // such b exists.
                        if (Rb.eyes_found < Ra.eyes_found || Rb.nspaces < Ra.nspaces) continue;
                        if (!AJ) {
                            del = true;
                            break;
                        }
                        const candval_t<M>& Xb = e.node.cand_eval[b];
                        const int vi = e.node.cand_eval[a].me_best[i].cost;
                        for (int j = 0; j < Rb.eyes_listed && j < 2 && j < Rb.eyes_final; ++j) {
                            const int vj = Xb.me_best[j].cost;
                            // The area of b must not cost more than that of a, and a single-point
                            // area counts only if its cost is below 256.
                            if (vj > vi || !(vj < 256 || Xb.me_best[j].size != 1)) continue;
                            const M pj = Xb.me_best[j].points;
                            if (!within(pj, AJ)) continue;
                            const M RM = AJ & ~pj;
                            // The two areas must differ, and the surplus must be fully explained.
                            // If AJ is {p, q, r} and pj is {p, q}, then RM is {r}, and the area
                            // goes if r is exactly the part of AJ in good_pts and live_strings, or
                            // exactly its part in eye_outside. Equal areas give an empty RM and
                            // are kept.
                            if (RM && (RM == (AJ & Ra.good_pts & Rb.live_strings) || RM == (AJ & e.eyes.eye_outside))) {
                                del = true;
                                break;
                            }
                        }
                    }
                }
                if (del) delete_area(a, i);
                else ++i;
            }
        }
    }

    // Step 8: two-eye candidates and the merged area table.
    void merge_table() {
        const M done = v.tried & s.me_done;
        for (M ma = done; ma;) {
            const int a = high(ma);
            ma &= ~bit<M>(a);
            const eyeinfo_t<M>& R = e.eyes.eye_info[a];
            const candval_t<M>& X = e.node.cand_eval[a];
            if (R.eyes_used >= 2) {
                g1.two_eye_moves |= bit<M>(a);
                ++x.NTWO;
            }
            for (int k = 0; k < R.eyes_final && k < 2; ++k) {
                const M AW = X.me_best[k].points;
                int at = -1;
                for (int t = 0; t < s.area_table_count && at < 0; ++t) {
                    const g1_area<M>& en = s.area_table[t];
                    if (!(en.points & AW)) continue;
                    // A sure area needs an entry that already has a sure bit and a main area one
                    // with a main bit, while an unlisted area fits any entry it overlaps. The
                    // first fitting entry wins; without one a new entry is opened.
                    const bool fits = k < R.eyes_used ? en.sure != 0 : (k >= R.eyes_listed || en.main != 0);
                    if (fits) at = t;
                }
                if (at < 0) at = new_entry();
                if (at < 0) continue;  // table full: the area stays out of it
                g1_area<M>& en = s.area_table[at];
                if (k < R.eyes_used) en.sure |= bit<M>(a);
                else if (k < R.eyes_listed && (R.tgroup_ext & X.me_best[k].border)) en.main |= bit<M>(a);
                else en.other |= bit<M>(a);
                en.points |= AW;
            }
        }
        if (!(e.line.cur_ply.flags & kPlyExact)) g1.two_eye_moves &= ~v.kos_att;

        auto& tab = s.area_table;
        int& count = s.area_table_count;
        for (int t = 0; t < count; ++t) tab[t].adj = outside_adj(tab[t].points);
        // Every merge shifts entries and enlarges one of them, so the search restarts from the
        // beginning. Each round that merges lowers count by one, which guarantees an end.
        for (bool merged = true; merged;) {
            merged = false;
            for (int i = 0; i < count && !merged; ++i)
                for (int j = i + 1; j < count && !merged; ++j) {
                    g1_area<M>& A = tab[i];
                    const g1_area<M>& B = tab[j];
                    // Two entries merge when they overlap or touch and also share a class. A sure
                    // area beside one that is only main stays separate, although the two are
                    // neighbours.
                    if (!(A.points & (B.points | B.adj))) continue;
                    if (!((A.sure && B.sure) || (A.main && B.main) || (A.other && B.other))) continue;
                    // Taken before the sure and main bits are joined, since it asks about both
                    // entries as they were. The other bits are carried over only if neither entry
                    // had a sure or main bit.
                    const bool plain = !A.sure && !A.main && !B.sure && !B.main;
                    A.sure |= B.sure;
                    A.main |= B.main;
                    A.points |= B.points;
                    if (plain) A.other |= B.other;
                    A.adj = outside_adj(A.points);
                    // The later entries close the gap and the freed last one is cleared, which
                    // keeps everything from count onwards empty for readers of the table.
                    for (int k = j; k + 1 < count; ++k) tab[k] = tab[k + 1];
                    tab[--count] = g1_area<M>{};
                    merged = true;
                }
        }
        for (int t = 0; t < count; ++t) {
            g1_area<M>& en = tab[t];
            en.adj = outside_adj(en.points);
            en.ring = outside_ring(en.points);
            // An entry counts once, under its strongest class: sure before main before other. The
            // totals NSURE and NMAIN decide in choose_case whether candidates are examined at all.
            if (en.sure) {
                x.SURE |= en.points;
                ++x.NSURE;
            } else if (en.main) {
                x.MAINP |= en.points;
                ++x.NMAIN;
            } else {
                x.OTHERP |= en.points;
            }
        }
    }

    // Step 9: the shape probe of the current position's main areas.
    void probe() {
        s.edge_eye_moves = 0;
        x.PROBE = 0;
        for (int i = 0; i < cur_eye.eyes_listed && i < cur_eye.eyes_final && i < 2; ++i) {
            if (cur_eval.me_best[i].size < 3) continue;
            const M A = cur_eval.me_best[i].points;
            if (!(A & ~v.small_areas) || !(A & ~cur_eye.other_eyes) || !(A & ~SA)) continue;
            if (!(cur_eye.tgroup_ext & cur_eval.me_best[i].border)) continue;
            const int n = cnt(A);
            int CNT = 0, CE = 0;
            bool stopped = false;
            for (int p : points(A)) {
                if (has(v.touch_nolib[1], p) && (e.geo.diag(p) & SA & ~A)) {
                    stopped = true;
                    break;
                }
                // CNT counts the points that are in good_pts or border on eye_outside. CE counts
                // analysed cut points whose neighbours all lie in the area or are defender stones.
                if (has(cur_eye.good_pts, p) || (e.geo.adj(p) & e.eyes.eye_outside)) ++CNT;
                if (has(s.me_done & cur_eye.cut_points, p) && within(e.geo.adj(p), A | SD)) ++CE;
            }
            // Stands before the stop test, so edge_eye_moves is filled even from an area that the
            // next line skips.
            if (A & s.me_done & cur_eye.occ[0] & e.geo.line2_pts & ~v.ladder_strings2) s.edge_eye_moves |= A;
            // At least three points must remain uncounted. With n = 6 and CNT = 4 only two are
            // left and the area is skipped; with CNT = 3 it is examined.
            if (stopped || n - CNT < 3) continue;
            bool accept = false;
            // Ten or more points are accepted without a shape lookup, and kProbeShape is not set
            // for them. A smaller area with CE above zero and CNT zero also avoids the lookup, but
            // does set it.
            if (n >= 10) {
                accept = true;
            } else if (CE > 0 && CNT == 0) {
                accept = true;
                x.PROBE = kProbeShape;
            } else {
                // Seeded with the whole area: its n points are listed in the first wave.
                const flood_t<M> area = getpa(e.geo, A, A);
                int pf_class = 0;
                const int code = pfchk(e, T::current, area, pf_class);
                // A negative code carries no shape, so the fields are read only after the sign
                // test. A shape that lives in field 1 is accepted outright; any other is accepted
                // only if it is not one eye in both fields and has a point that is not excluded.
                if (code >= 0 && shape_field(code, 1) == kShapeLives) {
                    accept = true;
                    x.PROBE = kProbeShape;
                } else if (code >= 0 &&
                           !(shape_field(code, 0) == kShapeOneEye && shape_field(code, 1) == kShapeOneEye)) {
                    accept = (A & ~e.line.cur_ply.excluded) != 0;
                }
                if (one_eye_shape(code)) cur_eval.small_after |= A;
                // The lookup's outcome class is kept above the probe's own
                // bits: its value 4 is not an accepted shape.
                if (accept) x.PROBE |= pf_class << kProbeClassShift;
            }
            if (!accept) continue;
            const M ext = cur_eval.me_best[i].border, outer = cur_eval.me_best[i].corners;
            // Acceptance alone does not narrow the eye space. The attacker stones next to the
            // defender's border stones must lie within the area's own surroundings or enc_wall[0],
            // and the area must meet SA0.
            if (within(nbrs(ext & SD) & SA, ext | outer | A | v.enc_wall[0]) && (A & x.SA0)) {
                s.eye_space = A;
                g1.two_eye_moves |= bit<M>(kCurrentPos);
            }
            // The first accepted area ends the probe, whether or not it became the eye space.
            break;
        }
    }

    // Step 10, shape test of candidate a's area A (value after the move).
    // Returns 0 reject, 1 accept, 2 accept with mark.
    int shape_test(int a, M A, bool& ay) {
        const eyeinfo_t<M>& R = e.eyes.eye_info[a];
        const candval_t<M>& X = e.node.cand_eval[a];
        const b_gamt<M>& ts = TA(a);
        const b_gamt<M>& P = TP(a);
        // Attacker stones still standing after the move: neither captured by it nor in the
        // candidate's ladder_strs.
        const M SURV = SA & ~ts.captured & ~X.ladder_strs;
        M HX = 0, H0 = e.geo.region_mask;
        int HW = 0, SM = 0;
        const M attA = A & P.stones[0];
        for (int p : points(A)) {
            if (within(e.geo.adj(p), A | P.stones[1]) && (!has(R.occ[3], p) || has(R.eye_pts, p))) {
                HX |= bit<M>(p);
                // H0 is the intersection of the neighbourhoods, diagonals included, of all points
                // in HX. If something remains, one spot is close to all of them. With HX empty it
                // keeps the whole region, HW is 0 and the area is rejected.
                H0 &= e.geo.adj(p) | bit<M>(p) | e.geo.diag(p);
                if (has(P.empty, p) && !((e.geo.adj(p) | e.geo.diag(p)) & attA)) ++HW;
            }
            if (has(R.gates & ~R.occ[3], p) && (e.geo.adj(p) & X.tgroup_copy)) ++SM;
            if (has(SURV & v.touch_nolib[1], p) && (e.geo.diag(p) & SURV & ~A)) return 0;
        }
        const int n = cnt(A);
        int res;
        // When H0 is not empty, HW decides. 0 rejects and 5 or more gives 2. 3 or 4 gives 2 unless
        // HX lies within occ[2]. 1 or 2 rejects if HX lies within H0 or occ[2]; otherwise 2 gives
        // a marked accept and 1 a plain one.
        if (H0) {
            if (HW == 0) res = 0;
            else if (HW >= 5) res = 2;
            else if (HW >= 3) res = within(HX, R.occ[2]) ? 0 : 2;
            else res = (within(HX, H0) || within(HX, R.occ[2])) ? 0 : (HW == 2 ? 2 : 1);
        } else {
            // With no common spot the gates decide: two or more next to the group's copy give 2.
            // With fewer, an area of ten or more points still gets a plain accept and a smaller
            // one is rejected.
            res = SM < 2 ? (n >= 10 ? 1 : 0) : 2;
        }
        if (res == 2) {
            // This outlives the call: choose_case reads the mark when it weighs this candidate and
            // all later ones. The assignment also replaces the class bits stored by probe.
            x.PROBE = kProbeShape;
            if (SM >= 3 || !H0) ay = true;
        }
        return res;
    }

    // Step 10: the case of the node and its eye space.
    void choose_case() {
        // The pointer comparison avoids stepping below the first entry of the stack.
        const b_gamt<M>* below = e.stack.gamt_cur > e.stack.gamt ? e.stack.gamt_cur - 1 : nullptr;
        if (e.line.depth >= 2 && below && below->nstone == 0) {
            // Leaves early with the eye space unchanged, as step 5 or the probe set it.
            g1.g1_case = 1;
            return;
        }
        if (x.NMAIN == 0 && x.NSURE == 0) {
            g1.g1_case = 8;
            s.eye_space = cur_eye.final_area;
            return;
        }
        int best = -1, bestj = -1;
        M AV = 0, AY = 0;
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            if (!has(mask(), a) || !has(s.me_done, a)) continue;
            const eyeinfo_t<M>& R = e.eyes.eye_info[a];
            if (R.eyes_listed < 1) continue;
            const candval_t<M>& X = e.node.cand_eval[a];
            const b_gamt<M>& ts = TA(a);
            // CT gathers what the move changes: its own point, attacker stones captured or in
            // ladder_strs, neighbours that are not defender stones, and newly gained cnn_cand and
            // live_strings points. An area is considered only if it, its border or its corners
            // meet CT.
            const M CT = bit<M>(a) | ((X.ladder_strs | ts.captured) & SA) | (e.geo.adj(a) & ~SD) |
                         (X.cnn_cand & ~v.cnn_cand[1]) | (R.live_strings & ~cur_eye.live_strings);
            int j = -1;
            for (int i = 0; i < R.eyes_listed && i < R.eyes_final && i < 2; ++i) {
                const M A = X.me_best[i].points;
                if (!((A | X.me_best[i].border | X.me_best[i].corners) & CT)) continue;
                if (X.me_best[i].size < 3) continue;
                if (!(A & ~v.small_areas) || !(A & ~cur_eye.other_eyes)) continue;
                if (!A && e.eyes.eye_inside) continue;
                if (has(v.forbid_area & v.small_areas, a) && X.me_best[i].size == cur_eval.me_best[i].size - 1)
                    continue;
                const bool ok =
                    (A & ts.captured) || (A & X.ladder_strs & SA & e.geo.adj(a)) ||
                    ((has(x.SA0, a) || A != x.SA0) && (!(A & AV) || !(A & SD & ~AV & X.me_pts)) &&
                     !(A & v.atari & v.touch_nolib[1]) && !(A & v.touch_nolib[1] & v.ladder_strings & v.lib2) &&
                     (X.me_best[i].border & R.tgroup_ext));
                if (ok) {
                    j = i;
                    break;
                }
            }
            if (j < 0) continue;
            const M A = X.me_best[j].points;
            const int val = X.me_best[j].cost;
            if (best >= 0) {
                const int bval = e.node.cand_eval[best].me_best[bestj].cost;
                // The same area reached by another move, with neither move inside it: the cheaper
                // move takes over as best, and the shape test is not repeated because AV does not
                // change.
                if (A == AV && !(AV & (bit<M>(a) | bit<M>(best)))) {
                    if (val < bval) {
                        best = a;
                        bestj = j;
                    }
                    continue;
                }
                // A dearer area loses at once. On equal cost the earlier one stays if a marked
                // shape has already been found.
                if (val > bval || (val == bval && (x.PROBE & kProbeShape))) continue;
            }
            bool ay = false;
            if (shape_test(a, A, ay) == 0) continue;
            if (ay) AY |= bit<M>(a);
            // Read after shape_test, which may just have set the mark. A marked result therefore
            // replaces an earlier area of equal cost, while an unmarked one does not.
            if ((x.PROBE & kProbeShape) || best < 0 || val != e.node.cand_eval[best].me_best[bestj].cost) {
                const M oldAV = AV;
                best = a;
                bestj = j;
                AV = A;
                // The move's own point joins the area when all its neighbours are in live_strings
                // or listed. If a listed neighbour was not in the previous AV, the connected
                // listed region around the move joins too.
                if (within(e.geo.adj(a), R.live_strings | R.listed)) AV |= bit<M>(a);
                if (e.geo.adj(a) & R.listed & ~bit<M>(a) & ~oldAV) {
                    AV |= getpab(e.geo, R.listed | bit<M>(a), bit<M>(a)).set;
                }
            }
        }
        // The first match wins: a marked candidate whose space reaches outer_areas or
        // outside_areas, then any two-eye move other than the current position, then the best area
        // found.
        if (AY && (AV & (v.outer_areas | v.outside_areas))) {
            g1.g1_case = 1;
            s.eye_space = AV;
        } else if (g1.two_eye_moves & ~bit<M>(kCurrentPos)) {
            g1.g1_case = 2;
            s.eye_space = x.SURE;
        } else {
            g1.g1_case = 1;
            if (AV && (x.PROBE & kProbeShape)) s.eye_space = AV;
            else if (g1.two_eye_moves == bit<M>(kCurrentPos)) {
            } else if (AV) s.eye_space = x.SURE | AV;
            else {
                g1.g1_case = 8;
                s.eye_space = x.SURE | x.MAINP | x.OTHERP;
            }
        }
    }

    // Step 11: the eye-space region, its neighbours and its ring.
    void region() {
        M& ES = s.eye_space;
        ES &= e.geo.region_mask & ~e.eyes.eye_outside;
        // The loop runs over a copy of the gates, but ES grows during it, so a gate that joins can
        // bring in one with a lower index. A gate needs a neighbour in ES and an empty neighbour
        // outside it that is itself in gates or gate_risk.
        for (M m = cur_eye.gates & ~ES; m;) {
            const int p = high(m);
            m &= ~bit<M>(p);
            if ((e.geo.adj(p) & ES) && (e.geo.adj(p) & E & ~ES & (cur_eye.gates | cur_eye.gate_risk))) ES |= bit<M>(p);
        }
        x.FD = 0;
        // A space of fewer than six points in case 8 is enlarged from eye_inside. The part not
        // connected to the sure areas but touching the group's surroundings comes first, then the
        // part connected to the sure areas, and attacker strings of open_area[0] last.
        if (g1.g1_case == 8 && cnt(ES) < 6 && (e.eyes.eye_inside & ~ES)) {
            const M DA = e.eyes.eye_inside;
            const M seed = x.SURE & DA & ES;
            M F1 = 0;
            if (seed) {
                F1 = getpab(e.geo, DA, seed).set;
            }
            const M rest = DA & ~(F1 | ES);
            if (rest & TGA) {
                x.FD = getpab(e.geo, rest, rest & TGA).set;
                ES |= x.FD;
            } else if (F1 & ~ES) {
                ES |= F1;
            } else if (v.open_area[0] & SA & ~DA) {
                M some = 0, all = 0;
                each_string(e, 0, [&](const b_gamt<M>& a, int) {
                    if (!(a.string & v.open_area[0] & v.touch_nolib[1])) return;
                    all |= a.string;
                    if (a.adjacent & s.DS & ~TG) some |= a.string;
                });
                // Strings next to a stone of DS outside the target group are preferred; failing
                // that all collected strings join, and with none at all the whole inside region
                // does.
                if (some) ES |= some;
                else if (all) ES |= all;
                else ES |= DA;
            }
        }
        // Border and ring are computed again from the final ES, replacing the sets from step 5.
        s.eye_space_adj = outside_adj(ES);
        s.eye_space_ring = outside_ring(ES);
        M& ring = s.eye_space_ring;
        if (g1.g1_case != 2) {
            // Attacker strings on the ring add the points that matter for catching them: the last
            // liberty if only one is left, otherwise the ladder points. Case 2 does without this.
            for (int p : points(ring & SA & (v.atari | v.ladder_strings))) {
                const b_gamt<M>* t = node_string(e, p);
                if (!t) continue;
                if (g1.g1_case == 1 && (!has(v.touch[1], p) || ((t->ring2 & ES & E) && cnt(ES) >= 9))) continue;
                if (t->nlib == 1) ring |= t->libs;
                else ring |= e.node.cand_eval[t->repr].ladder_pts;
            }
        }
        if (g1.g1_case == 8) {
            M C = 0;
            for (int p : points(v.shared_libs[1] & ring & ~v.cnn_cand[1]))
                C |= e.geo.adj(p) & s.eye_space_adj & SD & v.lib2;
            each_string(e, 0, [&](const b_gamt<M>& a, int) {
                if (a.nlib > 3 || !(a.adjacent & C) || (a.string & (ES | v.enc_wall[0]))) return;
                ring |= a.libs & ~v.cnn[0] & v.ladder_strings2 & v.shared_libs[0];
            });
        }
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (d.nlib != 1 || (d.string & (s.eye_space_adj | ring))) return;
            if ((d.libs & ring) && (d.adjacent & SA & ~v.enc_wall[0])) ring |= d.string;
        });
    }

    // Step 12: what the attacker strings in the eye space reach, and the mask.
    void reach(M old_space) {
        M& ES = s.eye_space;
        M LT = 0, LS = 0, LR = 0;
        M seen = 0;
        // Starts from the attacker stones in the new space and also from those of the old space
        // that now count as outside, which region has just removed from ES.
        for (int q : points(((e.eyes.eye_outside & old_space) | ES) & SA)) {
            const b_gamt<M>* t = node_string(e, q);
            if (!t || (t->string & seen)) continue;
            seen |= t->string;
            const M lp = e.node.cand_eval[t->repr].ladder_pts;
            if (!(t->string & v.ladder_strings) && !(t->adjacent & v.ladder_strings)) LT |= t->libs & ~bad;
            // For a string with a liberty outside the space, ladder points on its adjacent set
            // that are not in bad are enough. Without such a point its liberties go to LS, where
            // the search below continues.
            if (t->libs & ~ES) {
                const M part = lp & t->adjacent & ~bad;
                if (part) {
                    LT |= part;
                } else {
                    LS |= t->libs;
                    LT |= lp;
                }
            }
            LR |= t->adjacent;
        }
        // Attacker strings next to the liberties in LS are drawn into ES. One whose liberties are
        // all in bad passes the search on through them; any other adds its liberties to LT and
        // stops there. A repeat requires a newly absorbed string, so the process ends, with W
        // rounds as an upper bound.
        for (int guard = 0; guard < T::W; ++guard) {
            const M NB = nbrs(LS & E);
            LT |= NB & ~bad & nbrs(LS & v.ladder_strings2);
            bool again = false;
            for (int q : points(NB & SA & ~ES & ~v.enc_wall[0])) {
                const b_gamt<M>* t = node_string(e, q);
                if (!t || (t->string & ES)) continue;
                ES |= t->string;
                if (!(t->libs & ~bad)) {
                    LS |= t->libs;
                    again = true;
                } else {
                    LT |= t->libs;
                }
            }
            if (!again) break;
        }
        if (LT) {
            s.eye_space_adj |= LT;
        } else if (g1.g1_case == 8) {
            const M NB = nbrs(LR & E);
            M LR2 = 0;
            for (int q : points(LR & SD)) {
                const b_gamt<M>* t = node_string(e, q);
                if (!t) continue;
                if (t->string & v.ladder_strings) LR2 |= e.node.cand_eval[t->repr].ladder_hits;
                else if ((t->adjacent & ES) && (t->libs & v.ladder_strings2)) LR2 |= t->adjacent;
            }
            s.eye_space_adj |= (NB | LR2) & ~bad;
        }
        // ES grew during the search, so border points now inside it are taken out to keep the two
        // sets disjoint.
        s.eye_space_adj &= ~ES;

        M drop = 0;
        for (int p : points(s.eye_space_adj & ~e.line.cur_ply.excluded)) {
            if (has(v.shared_libs[1], p) || (e.geo.adj(p) & SA & ~v.enc_area[0])) continue;
            // -1 covers both a point off the edge and an edge point without an analysed edge
            // neighbour in ES; both then use the shared_libs[1] test instead.
            const int qe = has(e.geo.edge_pts, p) ? low(e.geo.edge_pts & e.geo.adj(p) & ES & s.me_done) : -1;
            bool d;
            if (qe >= 0) {
                d = within(e.geo.adj(p), E) && has(v.enc_area[0], p) && has(E, qe) && (e.geo.adj(qe) & SA & ES);
            } else {
                const int q = low(v.shared_libs[1] & e.geo.adj(p) & ES);
                d = q >= 0 && (e.geo.adj(q) & SA & ~v.enc_area[0]);
            }
            if (d) drop |= bit<M>(p);
        }
        s.eye_space_adj &= ~drop;

        // Built afresh from the final sets, so the mask as analyse left it no longer counts. Later
        // steps only adjust this one.
        mask() = s.eye_space_adj | ES | s.eye_space_ring | (v.kos_att & cur_eval.ladder_hits);
        const M QP = e.line.cur_ply.question_points;
        if (mask() & QP) {
            // With question points in the mask, the region is flooded from the goal and the
            // group's surroundings without crossing those points or defender stones. Candidates
            // beyond the flood and its two rims fall away.
            const M Q = e.geo.region_mask & ~QP & ~SD;
            const flood_t<M> reach = getpab(e.geo, Q, (e.problem.goal_mask | TGA) & Q);
            mask() &= reach.set | reach.adj | reach.ring2;
        }
    }

    // Step 13: candidates that come back, and cuts.
    void corrections() {
        const M around = s.eye_space_ring | s.eye_space_adj | s.link_moves;
        x.CUTS = 0;
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            const M r = bit<M>(a);
            const eyeinfo_t<M>& R = e.eyes.eye_info[a];
            const candval_t<M>& X = e.node.cand_eval[a];
            const b_gamt<M>& ts = TA(a);
            // Candidates outside the mask are tested for a return, those inside for cuts. One that
            // returns is not tested for cuts in this loop, but it does count as part of the mask
            // for the candidates after it.
            if (!(mask() & r)) {
                bool back = (!has(v.ladder_strings2, a) && (e.geo.adj(a) & s.eye_space_ring & E) &&
                             (cur_eye.tgroup_ext_adj & ts.libs)) ||
                            (has(v.kos_att, a) && (mask() & ~r & R.live_strings & ~cur_eye.live_strings));
                if (!back) {
                    // In case 2 any gain in listed points near the group, eye points or need is
                    // enough. The other cases require the gain to lie around the eye space or the
                    // links, and case 1 ignores gained live_strings.
                    if (g1.g1_case == 2)
                        back = (R.listed & X.tgroup_adj_copy & ~TGA) || (R.eye_pts & ~cur_eye.eye_pts) ||
                               (R.need & ~cur_eye.need);
                    else
                        back = (g1.g1_case != 1 && (R.live_strings & ~r & ~cur_eye.live_strings & around)) ||
                               (X.eye_areas2 & ~v.forbid_area & around);
                }
                if (back) mask() |= r;
                continue;
            }
            const M EA = e.geo.adj(a) & E & v.enc_area[0];
            if (has(v.enc_cuts[0], a) && (X.cnn_cand & e.geo.adj(a) & e.geo.line2_pts)) {
                x.CUTS |= X.cnn_cand & e.geo.adj(a) & e.geo.line2_pts;
            } else if (has(cur_eye.gates, a) && EA && (e.geo.adj(a) & SA & v.open_area[0] & ~cur_eye.listed)) {
                mask() &= ~EA;
            } else if (has(cur_eye.gate_risk, a) && (e.geo.adj(a) & cur_eye.gates & v.enc_area[0]) &&
                       (e.geo.adj(a) & SA & v.open_area[0] & ~cur_eye.listed)) {
                // The condition above guarantees that this intersection is not empty, so low
                // yields a real point.
                const b_gamt<M>* q = node_string(e, low(e.geo.adj(a) & SA & v.open_area[0]));
                if (q && (q->libs & e.geo.adj(a))) {
                    mask() &= ~(e.geo.adj(a) & cur_eye.gates & v.enc_area[0]);
                    x.CUTS |= r;
                }
            }
        }
        if (v.enc_wall[1]) mask() &= cur_eye.eye_scope;
    }

    // Step 14: candidates that keep the most goal strings in their group.
    void goals() {
        M bestGH = 0;
        bool have = false;
        for (M m = s.me_done; m;) {
            const int a = high(m);
            m &= ~bit<M>(a);
            const eyeinfo_t<M>& R = e.eyes.eye_info[a];
            // A move after which some goal point is missing from live_strings leaves the mask,
            // whatever else it achieves.
            if (e.problem.goal_mask & ~R.live_strings) {
                mask() &= ~bit<M>(a);
                continue;
            }
            const M GH = e.problem.goal_mask & ~(v.enc_wall[1] | cur_eye.tgroup_ext) & R.tgroup_ext;
            if (!GH) continue;
            if (have && GH == bestGH) {
                s.goal_moves |= bit<M>(a);
            } else if (!have || within(bestGH, GH)) {
                s.goal_moves = bit<M>(a);
                bestGH = GH;
                have = true;
            }
        }
        if (s.goal_moves) {
            // The case changes after region and reach have already used the old one, so the eye
            // space still follows the earlier case.
            g1.g1_case = 8;
            g1.two_eye_moves &= s.goal_moves;
            mask() |= s.goal_moves;
        }
    }

    // Step 15: a posed sub-problem keeps the candidates on the goal's side.
    void question_scope() {
        const M QP = e.line.cur_ply.question_points, QS = e.line.cur_ply.question_strings;
        if (!QP) return;
        M QY = QS;
        // Empty question points on the edge become part of the barrier when a neighbour on
        // line2_pts belongs to the question strings, which closes the way around along the edge.
        for (int p : points(QP & E & e.geo.edge_pts)) {
            if (e.geo.adj(p) & e.geo.line2_pts & QS) QY |= bit<M>(p);
        }
        const M area = e.geo.region_mask & ~QY;
        const M seed = (e.problem.goal_mask | TGA) & ~QY & ~s.BA & ~s.BE & area;
        const flood_t<M> reach = getpab(e.geo, area, seed);
        // Candidates must lie in the flooded area or be empty points directly beside it, so an
        // empty barrier point next to the goal's side can stay.
        mask() &= (E & reach.adj) | reach.set;
    }

    // Step 16: marked candidates inside the eye space.
    void marks() {
        x.MK = 0;
        if (!(s.eye_space & cur_eye.tgroup_ext_adj) || !(s.eye_space & cur_eye.occ[0])) return;
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            if (!has(s.eye_space & ~cur_eye.tgroup_ext_adj, a) || e.eyes.ladder_clear[a]) continue;
            const candval_t<M>& X = e.node.cand_eval[a];
            const M NM = e.geo.adj(a) & cur_eye.tgroup_ext_adj;
            bool mk = false;
            if (!NM) {
                mk = true;
            } else if (NM & E) {
                const int q = low(NM & E);
                if (!(NM & E & ~bit<M>(q)) && !has(X.cnn_cand, q) && !(e.geo.adj(q) & SA & e.node.cand_eval[q].me_pts))
                    mk = true;
            } else {
                // Here no empty neighbour is left, so the lowest attacker stone is examined. A
                // negative q means the neighbours are defender stones, and the candidate gets no
                // mark.
                const int q = low(NM & SA);
                if (q >= 0 && !has(X.me_pts, q)) mk = true;
            }
            if (mk) x.MK |= bit<M>(a);
        }
    }
};

}  // namespace

template <class Mw>
requires width<Mw>::is64 void gamval1_eye_space(tsuobj<Mw>& e, g1_sets<Mw>& s, g1_eye<Mw>& x) {
    // Checked before space_ctx is built, because its constructor reads through gamt_cur.
    if (e.line.depth < 0 || e.line.depth >= T::ply_rows || !e.stack.gamt_cur || !e.node.cur_strings)
        prnerr(e, kGv1BadNode);
    // The steps add to NSURE, NMAIN, NTWO and the area masks with ++ and |=, so they must start
    // from a cleared record at every node.
    x = g1_eye<M>{};
    space_ctx c(e, s, x);
    c.two_eyes();
    c.table_start();
    c.space_start();
    c.analyse();
    c.prune();
    c.merge_table();
    c.probe();
    c.choose_case();
    // Saved between choose_case and region because region edits eye_space in place, and reach
    // needs the space as the case chose it.
    const M old_space = s.eye_space;
    c.region();
    c.reach(old_space);
    c.corrections();
    c.goals();
    c.question_scope();
    c.marks();
}

// The template body is visible in this source file alone, so the 64-bit version is instantiated
// here for callers elsewhere to link against.
template void gamval1_eye_space<std::uint64_t>(tsuobj<std::uint64_t>&, g1_sets<std::uint64_t>&, g1_eye<std::uint64_t>&);

}  // namespace tsucore
