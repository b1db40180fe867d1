// Defender move priorities of the 64-bit core: the levels of an urgent reply.
// The urgent set is completed by the kind of urgency, becomes the candidate
// mask, and every candidate gets a level from one decision tree: captures that
// save a goal group, rescues from a ladder and connections high, moves outside
// the urgent set low by their order number. Trial records are read only for
// candidates tried at this node; the lowest point of an empty set is never
// used as a point; every level is at least 1.
#include "solver_core/eval64/gamval1.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"

namespace tsucore {

namespace {

using namespace b64;

// Completes the defender's urgent move set for the current node, publishes it as the ply's
// candidate mask and writes one priority per listed candidate. A single context object carries the
// working sets: a completion chosen by the kind of urgency runs first, the common completion
// second, the levels last, since each stage reads what the one before left behind. Leveling is not
// read-only: it adds candidates to the mask and takes them out, and some rules look at the mask,
// so the order of the candidate list can influence a result.
const b_gamt<M> kNoString{};

// Sets of the stage shared by the completion and the levels.
struct urgent_ctx {
    // References, not copies: completion and leveling write the candidate mask through e, while v
    // and cur_eye read the node's records in place. The context is therefore only good for the
    // node it was built on.
    Obj& e;
    g1_sets<M>& s;
    const vald_t<M>& v;
    const eyeinfo_t<M>& cur_eye;  // eye record of the current position
    // Side index 0 is the attacker and 1 the defender, here and in every two-element array below.
    // UM is a working copy of the urgent moves; the caller's set changes only when the entry
    // function copies it back. WA stays empty until the common completion fills it.
    M SA, SD, E, UM, WA = 0;
    const b_gamt<M>* target;  // the target's string (an empty record when it has none)
    bool FL3 = false;         // step 5: the target group and the marked wall stand apart, no atari joins them
    M DA = 0;                 // defender strings in atari touching both the group and the wall

    // Dereferences gamt_cur for both stone sets, so the entry function has to check that pointer
    // before it builds the context.
    urgent_ctx(Obj& env, g1_sets<M>& sets)
        : e(env),
          s(sets),
          v(env.node.vald),
          cur_eye(env.eyes.eye_info[T::current]),
          SA(env.stack.gamt_cur->stones[0]),
          SD(env.stack.gamt_cur->stones[1]),
          E(env.node.vald.empty),
          UM(sets.urgent_moves) {
        target = node_string(e, T::target_index);
        if (!target) target = &kNoString;
    }

    // The index is a string's representative point, the second argument each_string hands out or
    // the repr field of a record, not just any stone of the string.
    M ladder_pts(int r) const { return e.node.cand_eval[r].ladder_pts; }
    M ladder_hits(int r) const { return e.node.cand_eval[r].ladder_hits; }

    // A.2, kind 1: the attacker strings that separate the marked group's
    // wall from the target group's eye record.
    void complete_kind1() {
        M WY = 0, WZ = 0;
        const M wy_libs = v.enc_area[1] & ~(v.enc_links[1] | e.geo.class3_pts | v.enc_link_pts[1] | v.enc_cuts[1]);
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            // A defender string counts for the wall side if it is part of the wall or has a
            // liberty in the filtered area. Its neighbours go in as well, so that WY and WZ can
            // overlap on an empty point.
            if ((d.string & v.enc_wall[1]) || (d.libs & wy_libs)) WY |= d.string | d.adjacent;
            if ((d.string & cur_eye.tgroup_ext) || (d.libs & cur_eye.tgroup_ext_adj)) WZ |= d.string | d.adjacent;
        });
        // An empty point common to both sides means they can already meet, so no separating
        // attacker string is searched for and UM goes on unchanged.
        if (!(WY & WZ & E)) {
            M BITS = 0, EU = s.EU;
            bool taken = false, grow = false;
            // First scan: strings touching both sides.
            each_string(e, 0, [&](const b_gamt<M>& a, int r) {
                // grow doubles as a stop flag: once a laddered string has been chosen, the
                // remaining visits return at once and cannot add to the result.
                if (grow || (a.string & s.AW)) return;
                if (!((a.adjacent & WY) && (a.adjacent & WZ)) || (a.libs & s.AWADJ)) return;
                // A laddered attacker string that touches both sides wins outright. BITS and EU
                // are assigned, not extended, so strings collected earlier in the scan are dropped
                // and only the ladder points count.
                if (a.string & v.ladder_strings) {
                    BITS = ladder_pts(r);
                    EU = a.string;
                    grow = true;
                    return;
                }
                // The first ordinary find replaces the starting value of EU and later finds extend
                // it. The starting value therefore survives only when no string touches both
                // sides.
                if (!taken) {
                    BITS = v.shared_libs[1] & a.ring2;
                    EU = a.string;
                } else {
                    BITS |= v.shared_libs[1] & a.ring2;
                    EU |= a.string;
                }
                BITS |= a.adjacent;
                taken = true;
            });
            if (taken) grow = true;
            if (!grow) {
                // With no single string touching both sides, pairs are looked for. GA gathers the
                // liberties of attacker strings on the group's side and GB those on the wall's
                // side, which needs a full pass before any string can be judged.
                M GA = 0, GB = 0;
                each_string(e, 0, [&](const b_gamt<M>& a, int) {
                    if ((a.string & s.AW) || (a.libs & s.AWADJ)) return;
                    if (a.adjacent & WZ) GA |= a.libs;
                    if (a.adjacent & WY) GB |= a.libs;
                });
                each_string(e, 0, [&](const b_gamt<M>& a, int r) {
                    if (grow || (a.string & s.AW)) return;
                    const bool y = (a.adjacent & WY) != 0, z = (a.adjacent & WZ) != 0;
                    if (!y && !z) return;
                    // A string on one side only qualifies if it shares a liberty with a string of
                    // the other side; one that touches both needs no partner.
                    if (y && !z && !(a.libs & GA)) return;
                    if (z && !y && !(a.libs & GB)) return;
                    if (a.string & v.ladder_strings) {
                        BITS = ladder_pts(r);
                        EU = a.string;
                        grow = true;
                        return;
                    }
                    taken = true;
                    // A string with marked liberties contributes just those liberties, and its own
                    // stones stay out of EU. Any other string brings its neighbours, its second
                    // ring and its stones.
                    if (a.libs & v.marked_libs[0]) {
                        BITS |= a.libs & v.marked_libs[0];
                    } else {
                        BITS |= a.adjacent | a.ring2;
                        EU |= a.string;
                    }
                });
                // Pairs are not grown further. UM is replaced here, not extended, so urgent moves
                // from before that lie outside EU and BITS are lost; if nothing was taken, UM
                // stays as it was.
                if (!grow && taken) UM = EU | BITS;
            }
            if (grow) {
                // 2.3 Attacker stones next to the empty points of BITS join,
                // with their neighbours, until none is new.
                M NB = 0;
                // Every round that repeats has added at least one new string to EU, and strings in
                // EU are skipped, so the loop ends. Empty points in cnn_cand[1] do not pass the
                // growth on.
                for (bool added = true; added;) {
                    added = false;
                    NB |= adj_of(e.geo, BITS & E & ~v.cnn_cand[1]);
                    for (int q : points(NB & SA & ~EU)) {
                        const b_gamt<M>* t = node_string(e, q);
                        // The point list was fixed before the loop body changed EU, so a second
                        // stone of a string just added still turns up and has to be skipped.
                        if (!t || (t->string & EU)) continue;
                        BITS |= t->adjacent;
                        EU |= t->string;
                        added = true;
                    }
                }
                UM = EU | BITS;
            }
        }
        kind1_rest();
    }

    // A.2.4 and A.2.5.
    void kind1_rest() {
        // The points to visit are fixed before UM grows, so laddered strings brought in by these
        // hits are not followed in turn.
        for (int q : points(UM & v.ladder_strings & SD)) {
            const b_gamt<M>* t = node_string(e, q);
            if (t) UM |= ladder_hits(t->repr);
        }
        const M QT = v.quick_tested & ~(v.ladder_strings2 | e.line.cur_ply.excluded);
        const M goal = QT & v.enc_area[1];
        // None of the quick-tested points in the enclosed area is urgent yet, so a search spreads
        // outward from the attacker stones of UM, string by string, until it touches one.
        if (goal && !(goal & UM)) {
            M used = 0, AI = 0, AH = 0, front = UM & SA;
            for (int guard = 0; front && guard < T::W; ++guard) {
                M next = 0;
                for (int q : points(front)) {
                    const b_gamt<M>* t = node_string(e, q);
                    if (!t || (t->string & used)) continue;
                    used |= t->string;
                    AI |= t->adjacent;
                }
                // A laddered defender string does not block the search: the attacker stones around
                // it are reached as if it were already gone. Empty neighbours are stepped over in
                // the same way just below.
                for (int q : points(AI & v.ladder_strings & SD)) {
                    const b_gamt<M>* t = node_string(e, q);
                    if (t) AH |= t->adjacent;
                }
                AH |= adj_of(e.geo, AI & E);
                // Leaves before the next front is built, so the region goes no further than the
                // round that touched a goal point. The region is added to UM even if the search
                // runs dry without touching one.
                if ((AI | AH) & goal) break;
                next = AH & SA & ~used;
                front = next;
            }
            UM |= used | AI | AH;
        }

        // 2.5 Candidates outside the urgent set that make eyes, capture next
        // to it or save a laddered string join it.
        M GG = 0;
        // Admitted candidates wait in GG until the loop is over, so one admission does not make
        // the next candidate look adjacent to the urgent set. Stones captured by an eye-making
        // move are the exception: they enter UM at once.
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            if (has(UM, a)) continue;
            const b_gamt<M>* ta = trial_string(e, a, a);
            const b_gamt<M>& TA = ta ? *ta : kNoString;
            const candval_t<M>& XA = e.node.cand_eval[a];
            const M r = bit<M>(a), MV = TA.string;
            const M CAPS = (TA.captured | XA.ladder_strs) & SA;
            // BZ is a two-bit sum: 1 for contact with the target group, 2 for contact with the
            // wall or its area. A move with both, 1 + 2 = 3, connects them and so reaches the mark
            // of 3 that admits a candidate.
            int BZ = 0;
            if ((MV & v.tgroup) || (TA.libs & v.tgroup_adj)) BZ = 1;
            else if (v.tgroup_adj & TA.adjacent & SA & v.ladder_strings) BZ = 1;
            if (MV & v.enc_wall[1]) BZ |= 2;
            else if (TA.libs & v.enc_area[1]) BZ += 2;
            int mark;
            M B2 = 0;
            // Can only raise the mark, never lower it. It also notes the captured stones in B2 so
            // that they join together with the move, which is why it is called even where the mark
            // is already 3.
            const auto caps_test = [&] {
                if (has(v.kos_att, a) || !CAPS) return;
                if (adj_of(e.geo, CAPS) & UM & e.geo.region_mask) {
                    mark = 3;
                    B2 = CAPS;
                }
            };
            if (XA.eye_areas2 & ~v.forbid_area) {
                UM |= TA.captured;
                mark = 3;
                caps_test();
            } else {
                if ((has(v.tgroup_adj & v.shared_libs[1], a) && (MV & v.atari) && (v.open_area[0] & e.geo.diag(a))) ||
                    (UM & e.geo.adj(a) & v.ladder_strings2)) {
                    mark = 3;
                } else {
                    mark = BZ;
                    // A non-empty string that lies wholly among laddered stones of the enclosed
                    // area and belongs to the wall after the move counts as a connection, whatever
                    // BZ says.
                    if (!(MV & ~(v.enc_area[1] & v.ladder_strings)) && MV && (MV & XA.enc_wall)) mark = 3;
                }
                caps_test();
            }
            if (UM & v.ladder_strings & e.eyes.ladder_clear[a]) mark = 3;
            if (!(UM & QT & ~v.kos_att) && has(v.shared_libs[1], a) && (v.open_area[0] & e.geo.adj(a)) &&
                TA.nlib >= 2 && (UM & TA.libs))
                mark = 3;
            // The second way in needs no mark: a lone new stone with three or more liberties
            // directly beside an urgent point.
            if (mark == 3 || (TA.nlib >= 3 && TA.nstone == 1 && (UM & e.geo.adj(a)))) GG |= r | B2;
        }
        UM |= GG;
        // Fills gaps of one point along the edge: if both edge neighbours of a tried edge point
        // are tried and urgent, the point joins. In a gap of two, each point has just one such
        // neighbour and stays out. The joins are merged after the scan, so one cannot trigger
        // another.
        const M tried_edge = v.tried & e.geo.edge_pts;
        M joined = 0;
        for (int p : points(tried_edge & ~UM))
            if (cnt(e.geo.adj(p) & tried_edge & UM) >= 2) joined |= bit<M>(p);
        UM |= joined;
        for (int p : points(joined)) {
            const b_gamt<M>* t = trial_string(e, p, p);
            if (t && (t->string & e.node.cand_eval[p].enc_wall)) UM |= t->string;
        }
        // Replaces the mask for this kind; the common completion afterwards only adds to it.
        e.line.cur_ply.cand_mask = UM;
    }

    // A.3, kind 0: the attacker groups inside the urgent set.
    void complete_kind0() {
        // Strings are tested against the set as it came in, so points added during the scan do not
        // pull further attacker strings into it.
        const M UM0 = UM, ls2 = v.ladder_strings2;
        const M joins = v.kos_att | v.cnn[0] | e.node.cand_eval[T::current].eyes_att;
        M handled = 0;
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (!(a.string & UM0) || (a.string & (v.enc_wall[0] | handled))) return;
            // A laddered string with ladder points outside the ko set is answered by those points
            // alone and starts no group.
            if ((a.string & v.ladder_strings) && (ladder_pts(r) & ~v.kos_att)) {
                UM |= ladder_pts(r) & ~v.kos_att;
                handled |= a.string;
                return;
            }
            M GR = a.string, GA = a.adjacent;
            // Repeats until a full pass adds nothing, because a string that joins brings new
            // neighbours through which a string already passed over may connect. The link is a
            // common liberty that lies in joins.
            for (bool added = true; added;) {
                added = false;
                each_string(e, 0, [&](const b_gamt<M>& b, int) {
                    if ((b.string & GR) || !(b.libs & GA & joins)) return;
                    GR |= b.string;
                    GA = (GA | b.adjacent) & ~GR;
                    added = true;
                });
            }
            // Marks the whole group, so that its other strings do not start the same group again.
            handled |= GR;
            each_string(e, 1, [&](const b_gamt<M>& d, int dr) {
                if ((d.string & v.ladder_strings) && (d.string & GA)) UM |= ladder_hits(dr);
            });
            // Looks one step past the lost moves beside the group: tried points behind them join
            // the set, and defender strings behind them pass on their neighbours before the final
            // merge.
            const M CB = adj_of(e.geo, GA & ls2);
            UM |= CB & v.tried & ~ls2;
            for (int q : points(CB & SD)) {
                const b_gamt<M>* t = node_string(e, q);
                if (t) GA |= t->adjacent;
            }
            UM |= GA & v.tried & ~ls2;
        });
    }

    // A.4 to A.6: completion for every kind.
    void complete_common() {
        // 4. Attacker strings short of room next to excluded points.
        M seen = 0;
        // The seen set makes each attacker string count once, however many of its stones are
        // urgent.
        for (int q : points(UM & SA)) {
            const b_gamt<M>* t = node_string(e, q);
            if (!t || (t->string & seen)) continue;
            seen |= t->string;
            if (t->libs & e.line.cur_ply.excluded) UM |= v.single_shared[1] & (v.tried & ~v.ladder_strings2) & t->ring2;
        }

        // 5. The marked defender wall (WA its neighbours). Joined to the group:
        // defender strings the path from the target to the wall can go around
        // leave the set. Apart: the eye points between them join it, or the
        // defender strings in atari between them are noted (DA), or open points
        // near the attacker's strings of three or more liberties join it.
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (d.string & v.enc_wall[1]) WA |= d.adjacent;
        });
        FL3 = false;
        DA = 0;
        if (cur_eye.def_wall & cur_eye.tgroup_ext) {
            // The wall test uses this snapshot, while the region to walk through uses UM with
            // earlier removals already made. A string dropped early is thus no longer available as
            // a path for later ones.
            const M UM0 = UM;
            each_string(e, 1, [&](const b_gamt<M>& d, int) {
                if (!(d.string & UM) || (d.string & (v.enc_wall[1] | target->string | e.problem.goal_mask))) return;
                // The walk may use neither the string under test nor its neighbours. If it still
                // gets from the target's surroundings to an urgent point beside the wall, the
                // string is not needed and leaves the set.
                const M RS = UM & ~d.string & ~v.enc_wall[0] & ~d.adjacent;
                const M from = RS & target->adjacent;
                if (!from) return;
                if (getpab(e.geo, RS, from).set & UM0 & WA) UM &= ~d.string;
            });
        } else if (cur_eye.tgroup_ext_adj & cur_eye.def_wall_adj & E) {
            UM |= cur_eye.tgroup_ext_adj & v.li_eye2;
        } else if (cur_eye.tgroup_ext_adj & cur_eye.def_wall_adj & SA & v.ladder_strings) {
        } else if (SD & v.atari) {
            // Reached only when no empty point and no laddered attacker string lies between group
            // and wall; in both of those cases FL3 stays false. A string qualifies if its
            // neighbours meet both sides.
            each_string(e, 1, [&](const b_gamt<M>& d, int) {
                if (d.nlib == 1 && (d.adjacent & cur_eye.tgroup_ext_adj) && (d.adjacent & cur_eye.def_wall_adj))
                    DA |= d.string;
            });
            FL3 = DA == 0;
        } else {
            FL3 = true;
            const M UMa = UM;
            each_string(e, 0, [&](const b_gamt<M>& a, int) {
                if (a.nlib < 3) return;
                const M near = adj_of(e.geo, a.libs & UMa) & ~a.adjacent & E & ~e.geo.edge_pts;
                for (int p : points(near)) {
                    const M all8 = e.geo.adj(p) | e.geo.diag(p);
                    // The count of eight matters: a point with fewer neighbours would pass the
                    // emptiness test although part of its surroundings is off the board.
                    if (!(all8 & ~E) && cnt(all8) == 8) UM |= bit<M>(p);
                }
            });
        }

        // 6. Goal strings in atari and the joints between the goal strings.
        M goals = 0, CX = 0;
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (!(d.string & e.problem.goal_mask)) return;
            // The goal string's last liberty joins as the extension, and the last liberties of
            // neighbouring attacker strings in atari join as the captures that would relieve it.
            if (d.nlib == 1) {
                UM |= d.adjacent & E;
                for (int q : points(d.adjacent & SA)) {
                    const b_gamt<M>* t = node_string(e, q);
                    if (t && t->nlib == 1) UM |= t->libs;
                }
            }
        });
        // The pointers are used after the scan has ended, so they depend on each_string handing
        // out stored records and not temporaries. The bound on ng below keeps the array from
        // overflowing.
        const b_gamt<M>* gl[T::W];
        int ng = 0;
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (!(d.string & (e.problem.goal_mask | target->string)) || (d.string & v.enc_wall[1])) return;
            goals |= d.string;
            CX |= d.adjacent;
            if (ng < T::W) gl[ng++] = &d;
        });
        M C6 = 0;
        const M reach = WA & (E | (v.ladder_strings & SA));
        // A defender string that touches an open or capturable point beside the wall forms a
        // bridge; what it has in common with the surroundings of the goal strings is a joint.
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (d.adjacent & reach) C6 |= CX & d.adjacent;
        });
        // Each pair of goal strings is compared once, and their common neighbours are joints as
        // well.
        for (int i = 0; i < ng; ++i)
            for (int j = i + 1; j < ng; ++j) C6 |= gl[i]->adjacent & gl[j]->adjacent;
        // Only empty joints join directly. A joint held by a laddered attacker string brings in
        // the whole string and its ladder points instead.
        UM |= C6 & E;
        for (int q : points(C6 & v.ladder_strings)) {
            const b_gamt<M>* t = node_string(e, q);
            if (t) UM |= t->string | ladder_pts(t->repr);
        }
        // Adds without clearing, so the mask can keep points that UM does not hold, such as
        // strings removed in step 5.
        e.line.cur_ply.cand_mask |= UM;
    }

    // B. The level of candidate a.
    int level(int a) {
        // A reference into the ply: what this call adds or removes is seen when later candidates
        // are leveled.
        M& mask = e.line.cur_ply.cand_mask;
        const M r = bit<M>(a);
        const bool tried = has(v.tried, a);
        const b_gamt<M>* ta = trial_string(e, a, a);
        const b_gamt<M>& TA = ta ? *ta : kNoString;
        // The full trial record is read only for a tried move; for any other the empty record
        // makes every test on it come out empty.
        const b_gamt<M>& TP = tried ? e.node.trial_gamt[a][a] : kNoString;  // the trial position
        const candval_t<M>& XA = e.node.cand_eval[a];
        const M MV = TA.string;
        const int NS = TA.nstone, NL = TA.nlib;
        const M CAPS = (TA.captured | XA.ladder_strs) & SA;
        const int NC = cnt(CAPS);
        M CS = 0, CSA = 0;
        // CAPS holds all stones gained, while CS keeps only the gained strings that touch the move
        // itself, and CSA their neighbours.
        for (int q : points(CAPS)) {
            const b_gamt<M>* t = node_string(e, q);
            if (t && (t->adjacent & r)) {
                CS |= t->string;
                CSA |= t->adjacent;
            }
        }
        const M Na = e.geo.adj(a);
        // Ranges from 0 to 4 and is added to the level at the end as a tie-break: neighbours that
        // are neither defender stones nor part of the attacker's wall each count one. Results from
        // step 1 return without it.
        const int DR = cnt(Na & ~(SD | v.enc_wall[0]));

        // 1. Outside the urgent candidates.
        if (!(mask & r)) {
            // The gain in liberties for the target. If the target has no string after the move the
            // gain counts as 0, which leads to the low level.
            const b_gamt<M>* tgt_after = trial_string(e, a, T::target_index);
            const int diff = tgt_after ? tgt_after->nlib - target->nlib : 0;
            // A gain of three or more stones beside the group promotes the candidate into the mask
            // with a level by size: five stones give 5 + 624 = 629.
            if (NC >= 3 && !has(s.BA, T::target_index) && !has(v.ladder_strings2, a) &&
                (CAPS & cur_eye.tgroup_ext_adj)) {
                mask |= r;
                return NC + 624;
            }
            // Ordinary outsiders keep their order number plus 96. Two or more new liberties for
            // the target promote the move to 544 instead.
            if (diff < 2 || has(v.ladder_strings2, a)) return s.cand_order[a] + 96;
            mask |= r;
            return 544;
        }

        int base;
        // More stones lost means a lower level: three stones give 96 - 3 = 93 before DR. A single
        // stone is left out of this rule, as is a string already in a ladder, which may have
        // nothing to lose.
        if (NC == 0 && NL == 1 && NS >= 2 && !(MV & v.ladder_strings)) {
            // 2. A plain self-atari leaves the candidates.
            mask &= ~r;
            base = 96 - NS;
        } else {
            base = rules(a, TA, TP, XA, CAPS, NC, CS, CSA, DR);
        }

        // 6. A self-atari that gives back a ladder capture.
        if (NL == 1 && TA.ncapt == 0 && (CSA & v.enc_wall[1])) {
            // Overrides whatever the rules returned, even a high capture level. The candidate
            // stays in the mask, unlike in step 2.
            const int c = low(CSA & v.marked_libs[1]);
            if (c >= 0 && (CS & e.node.cand_eval[c].ladder_strs)) base = 96 - NS;
        }
        return base + DR;
    }

    // A decision list in which the first matching rule returns, so moving a rule changes the
    // levels of all candidates that match more than one. The result does not yet include DR.
    int rules(int a, const b_gamt<M>& TA, const b_gamt<M>& TP, const candval_t<M>& XA, M CAPS, int NC, M CS, M CSA,
              int DR) {
        const M r = bit<M>(a), MV = TA.string, Na = e.geo.adj(a), Da = e.geo.diag(a);
        const int NS = TA.nstone, NL = TA.nlib;
        const M ls = v.ladder_strings, ls2 = v.ladder_strings2;
        const M LT = e.eyes.ladder_clear[a];
        const int LTP = low(LT);
        const b_gamt<M>* SLTP = node_string(e, LTP);
        int DE = 0;
        bool MULTI = false;
        if (LT) {
            // DE is 4 when all rescued stones belong to one string and 8 when they belong to
            // several. SLTP is read only behind a test that LT is not empty.
            DE = (SLTP && !(LT & ~SLTP->string)) ? 4 : 8;
            MULTI = DE == 8;
        }

        // 3.1 A move of a lost string.
        if (NC < NS && has(ls2, a)) {
            // From three stones on, only a gap_pair point escapes the size rule; smaller strings
            // get several chances to rank higher. Four stones give 384 - 4 = 380 before DR.
            if (NS >= 3) return has(v.gap_pair[1], a) ? 528 : 384 - NS;
            if (has(v.enc_links[1], a)) return 576;
            if (SD & Da & ~ls) return 560;
            if (has(v.gap_pair[1] | v.single_shared[0], a)) return 528;
            if (MV & v.touch_nolib[0]) return 528;
            return 384 - NS;
        }
        // 3.2 A capture that joins the target group to the alive stones.
        if (CS && (CS & v.tgroup_adj) && (CS & s.BE)) return (CS & target->adjacent) ? 2064 : 2048;
        // 3.3 A cut that leaves no attacker stone around its empty neighbours.
        bool EB0 = true;
        if (!(Na & (v.enc_area[0] | v.atari)) && !has(e.geo.edge_pts, a) && has(v.single_shared[1], a) &&
            !has(v.cnn[1], a)) {
            M EF = 0;
            for (int q : points(Na & E)) {
                EF |= e.geo.adj(q) | e.geo.diag(q);
            }
            EB0 = !(SA & EF & ~ls);
        }
        if (!EB0) return 2048;

        // 3.4 Ladder rescue.
        bool line2_edge = false;
        if (has(e.geo.line2_pts, a) && (Na & LT & e.geo.edge_pts)) line2_edge = true;
        // Rescues outside the urgent set do not count here unless they save several strings or
        // hold an edge stone from the second line.
        if (MULTI || (LT & UM) || line2_edge) {
            int EO = 0;
            M da = DA;
            const M nonD = Na & ~SD;
            // EO counts the different urgent defender strings that the move touches, with 2
            // standing for two or more. The seen set stops a string that touches the move on two
            // sides from counting twice.
            if (has(v.shared_libs[1], a) && nonD) {
                M seen = 0;
                for (int d = 0; d < 4; ++d) {
                    const int q = e.geo.rnbr[a][d];
                    // No neighbour there, or the attacker's marked string.
                    if (q < 0 || q >= T::kind4_index || !has(UM & SD, q)) continue;
                    const b_gamt<M>* t = node_string(e, q);
                    if (!t || (t->string & seen)) continue;
                    seen |= t->string;
                    ++EO;
                }
                if (EO > 2) EO = 2;
            } else if (has(v.shared_libs[1], a)) {
                // Every neighbour is a defender stone: no defender string in
                // atari counts for this move.
                da = 0;
            }
            // Adds 16 when the rescued string has defender stones in its second ring, either now
            // or after the move. FH turns false in the same cases and opens the 1808 rule further
            // down.
            int EB = 0;
            bool FH = true;
            if (LT) {
                if (SLTP && (SD & SLTP->ring2)) {
                    EB = 16;
                    FH = false;
                } else {
                    const b_gamt<M>* tl = trial_string(e, a, LTP);
                    if (tl && (TP.stones[1] & tl->ring2)) {
                        EB = 16;
                        FH = false;
                    }
                }
            }
            int L0;
            const M atariD = UM & SD & v.atari;
            if (da & LT) {
                if (TA.captured & v.touch_nolib[1]) L0 = 1888;
                else if (EO == 0 || (XA.atari & TA.ring2 & SD)) L0 = 1856;
                else L0 = 1872;
                // The base levels above have this bit clear, so the OR adds exactly 4. A capture
                // off the edge earns it at once; a single edge stone has to pass the tests on its
                // liberty and its neighbours.
                if (TA.captured & ~e.geo.edge_pts) {
                    L0 |= 4;
                } else if (TA.ncapt == 1) {
                    const b_gamt<M>* sc = node_string(e, low(TA.captured));
                    const int l = sc ? low(sc->libs) : -1;
                    if (l >= 0 && (E & e.geo.adj(l)) && !(sc->adjacent & v.enc_wall[1])) L0 |= 4;
                }
            } else if (EO == 2 && (Na & SD & ~v.lib2) && (SD & Da & v.touch[1] & ~ls)) {
                L0 = 1856;
            } else if ((atariD & ~XA.lib2) && nonD) {
                L0 = 1856;
            } else if (TA.ncapt != 0 && (atariD & ~XA.atari)) {
                L0 = 1848;
            } else if ((MV & v.enc_wall[1]) && has(v.shared_libs[0], a)) {
                L0 = 1840;
            } else if (LT & XA.enc_wall) {
                L0 = 1840;
            } else if (has(e.geo.line2_pts, a) && (Na & SD & v.lib2) && (XA.shared_libs & ~v.shared_libs[1])) {
                L0 = 1840;
            } else if (NL >= 2 && (CAPS & ~e.geo.edge_pts)) {
                L0 = 1824;
            } else if (!FH && (LT & ~XA.lib2) && (Na & E)) {
                L0 = 1808;
            } else {
                L0 = has(e.node.cand_eval[T::current].eyes_def, a) ? 1792 : 1808;
            }
            // The parts simply add up: a base of 1840, two stones gained, one string rescued and
            // friends nearby give 1840 + 2 + 4 + 16 = 1862 before DR.
            return L0 + NC + DE + EB;
        }

        // 5. Other rules.
        if (FL3) {
            // Connection candidates that are liberties of the new string, that is, places where
            // the next move could complete the link between group and wall.
            const M cl = XA.cnn_cand & TA.libs;
            if ((cl & cur_eye.def_wall_adj) && (MV & cur_eye.tgroup_ext)) return 1664;
            if (NL >= 3 && (MV & cur_eye.def_wall) && (TA.libs & cur_eye.tgroup_ext_adj)) return 1664;
            if ((cl & cur_eye.def_wall_adj) && (cl & cur_eye.tgroup_ext_adj)) return 1536;
            if (!has(ls2, a) && !has(e.geo.edge_pts, a) && has(v.single_shared[0], a) &&
                !(e.geo.edge_pts & Da & cur_eye.tgroup_ext_adj)) {
                if (!has(cur_eye.tgroup_ext_adj, a) && !has(XA.enc_wall, a)) return 1408;
                // Beside the group any diagonal is enough for the higher level. A move that only
                // belongs to the wall needs a diagonal inside the group.
                M DD = Da;
                if (!has(cur_eye.tgroup_ext_adj, a) && has(XA.enc_wall, a)) DD &= cur_eye.tgroup_ext;
                return DD ? 1536 : 1408;
            }
        }
        if (has(e.geo.line2_pts & ~ls2, a) && (Na & SD & ~(e.geo.edge_pts | e.geo.line2_pts) & ~ls) &&
            (Na & SD & ~e.geo.edge_pts & ~v.enc_wall[1]) && ((Na | Da) & v.enc_weak[1]) && (e.geo.line2_pts & Na & E))
            return 1424;
        {
            // Shared liberties that the move creates. If the two lowest both have an attacker
            // stone beside them that is not in lib2, the set is cleared; N1 keeps its value, so it
            // is the empty set that makes the test below fail.
            M NSH = XA.shared_libs & ~v.shared_libs[1];
            const int N1 = low(NSH);
            const M SAt = TP.stones[0];
            if (N1 >= 0 && (e.geo.adj(N1) & SAt & ~XA.lib2)) {
                const int N2 = low(NSH & ~bit<M>(N1));
                if (N2 >= 0 && (e.geo.adj(N2) & SAt & ~XA.lib2)) NSH = 0;
            }
            if (!has(e.geo.edge_pts, a) && (Na & SD) && N1 >= 0 && (NSH & ~bit<M>(N1) & ~e.geo.diag(N1))) return 1408;
        }
        if (FL3 && has(e.geo.edge_pts, a) && !has(ls2 | e.geo.corner_pts, a) && (Na & SD & ~e.geo.edge_pts) &&
            !(Da & ~SD))
            return 1280;
        if (CAPS & UM) {
            // A capture that leaves one liberty and wins no more stones than the string holds
            // ranks low, unless it takes a touch_nolib string.
            if (NL == 1 && NC <= NS && !(CAPS & v.touch_nolib[0])) return 896;
            if (UM & CS & ~cur_eye.capturable) {
                int lv;
                if (DR >= 4) {
                    lv = 1328;
                } else {
                    const b_gamt<M>* last = e.stack.gamt_cur;
                    // Taking the string of the current record is worth 1312, any other 1280. The
                    // stone count is tested first because an empty record has no string to take.
                    lv = (last->nstone == 0 || !(CS & last->string)) ? 1280 : 1312;
                }
                if ((CS & ~e.geo.edge_pts) && !(CSA & TA.empty & ~e.geo.edge_pts)) ++lv;
                return lv;
            }
            return (CAPS & ~cur_eye.capturable) ? 1168 : 1024;
        }
        if (has(v.single_shared[0], a) && (Na & XA.touch)) return 1280;
        // Possible because the mask can hold candidates that UM lacks.
        if (!has(UM, a)) return 640;

        // 5.8 Shared liberties of the defender.
        int D6 = -1;
        if (has(v.shared_libs[1], a)) {
            // Looks for a diagonal shared liberty, still in the mask and tried, whose move joins
            // every stone that this move joins. If that move joins further stones too, this one
            // falls to 640 in favour of it.
            const M SH = v.shared_libs[1] & Da & e.line.cur_ply.cand_mask & v.tried;
            const int z = low(SH);
            const b_gamt<M>* tz = z >= 0 ? trial_string(e, z, z) : nullptr;
            if (tz && !((MV & ~r) & ~tz->string)) D6 = z;
        }
        if (D6 >= 0) {
            const b_gamt<M>* tz = trial_string(e, D6, D6);
            if (tz && (tz->string & ~MV & ~bit<M>(D6))) return 640;
        }
        if (has(v.single_shared[1], a)) {
            const M BG = s.BA | s.goal_groups;
            const M FP = Na & SD & ~BG;
            const b_gamt<M>* sfs = node_string(e, low(FP));
            int lv = 0;
            bool done = false;
            // The one outside neighbour string has no touch[1] point around it besides this move.
            // The move then gets 768, provided its defender neighbours belong to at most two
            // strings.
            if (FP && sfs && !((sfs->adjacent & ~r) & v.touch[1])) {
                bool ok = !(Na & BG & SD);
                if (!ok) {
                    const b_gamt<M>* sfv = node_string(e, low(Na & BG));
                    const M own = sfs->string | (sfv ? sfv->string : M{0});
                    ok = !(Na & SD & ~own);
                }
                if (ok) {
                    lv = 768;
                    done = true;
                }
            }
            const M eyesD = e.node.cand_eval[T::current].eyes_def;
            if (!done && has(eyesD | v.cnn_cand[1], a)) {
                if (!has(eyesD, a) || (Na & ~SD)) lv = has(v.shared_libs2[1], a) ? 1056 : 752;
                else lv = ((TA.libs & ~r) & UM & ls2) ? 912 : 528;
                done = true;
            }
            if (!done) {
                if (((SA & ~v.enc_wall[0] & Da) && has(v.kos_def & v.shared_libs2[1], a)) || has(v.gap_pair[0], a))
                    lv = 1200;
                else if (!(Na & SA & ~v.lib2)) lv = 1152;
                else if (Na & v.lib2 & SD) lv = 1184;
                else lv = 1168;
            }
            // A last tie-break for points in shared_libs2[1], so 768 becomes 769.
            if (has(v.shared_libs2[1], a)) ++lv;
            return lv;
        }

        // 5.9 The neighbour rule.
        if (UM & Na & SD & ~ls) {
            int FG = -1;
            bool att = false;
            // When the string has exactly two liberties, both shared after the move, the first one
            // that is no connection candidate switches the rule from the defender neighbour to an
            // attacker neighbour.
            if (NL == 2 && !(TA.libs & ~XA.shared_libs)) {
                FG = low(TA.libs & ~XA.cnn_cand);
                att = FG >= 0;
            }
            const int FN = att ? low(UM & SA & Na & ~ls) : low(UM & Na & SD & ~ls);
            const b_gamt<M>* sfn = node_string(e, FN);
            int FP;
            if (FG >= 0 && (XA.lib2 & e.geo.adj(FG) & ~(TP.stones[0] | v.atari | MV))) {
                FP = 384;
            } else if (FN >= 0 && FN < T::kind4_index && sfn && (sfn->adjacent & v.marked_libs[0]) &&
                       ((sfn->libs & ~r) & e.geo.edge_pts) && !(Na & v.marked[0])) {
                FP = 512;
            } else if (NS < 3 && has(v.marked_libs[0], a) && (Na & v.marked_libs[0]) && !(SD & TA.ring2)) {
                FP = 512;
            } else if (DR < 3 || NS < 2 || !has(e.geo.line2_pts & cur_eye.occ[1], a) ||
                       (Na & ~(e.geo.edge_pts | e.geo.line2_pts) & ~SD)) {
                FP = 1088;
                if (!(MV & XA.enc_area & ~v.enc_area[1])) {
                    if (!(MV & s.BA) || !sfn || !(sfn->string & v.touch_nolib[1])) FP = 1056;
                    else if (NS >= 2 && NL < 3) FP = 1072;
                }
            } else {
                FP = 1104;
            }
            // The adjustments stay smaller than the gap between most bases: 1088 with one liberty
            // left and the wall joined gives 1088 - 2 + 16 = 1102.
            if (NL == 1) FP -= 2;
            if (XA.enc_wall & MV) return FP + 16;
            if (Na & XA.cnn & XA.enc_weak) return FP + 8;
            return FP;
        }

        // 5.10 Next to lost moves of the urgent set.
        if (Na & UM & ls2) {
            if (NC == 0 && (SD & ls & Da)) return 896;
            if (has(e.geo.edge_pts & ~e.geo.corner_pts, a) && (Na & E & v.enc_links[1]) &&
                (e.geo.line2_pts & Na & E & v.open_area[1]) && !(Da & ~(SD & ~v.lib2)))
                return 1152;
            if (has(XA.enc_wall, a)) return 1072;
            return has(e.geo.edge_pts, a) ? 1040 : 1056;
        }

        // 5.11 The rest of the urgent set.
        if (has(v.shared_libs[1] & ~v.cnn_cand[1], a)) {
            if (Da & v.shared_libs2[1]) return 896;
            return (Da & v.cnn_cand[1]) ? 928 : 1024;
        }
        const M F2 = r & XA.enc_wall, FI = Na & SD;
        // Four points for each empty neighbour and each adjacent stone in the atari set after the
        // move: three empty neighbours and one such stone give 12 + 4 + 576 = 592.
        const auto count_rule = [&] { return 4 * cnt(Na & E) + 4 * cnt(XA.atari & TA.adjacent) + 576; };
        if (FI && (F2 & e.geo.line2_pts) && (e.geo.line2_pts & Na & E)) return 896;
        if (!FI && NL < 3) return count_rule();
        if (has(cur_eye.cut_points & cur_eye.tgroup_ext_adj, a)) return 784;
        if (FI && F2) return has(e.geo.edge_pts, a) ? 768 : 640;
        return count_rule();
    }
};

}  // namespace

template <class Mw>
requires width<Mw>::is64 void gamval1_urgent_levels(tsuobj<Mw>& e, g1_sets<Mw>& s) {
    // Depth selects the priority row and the context constructor dereferences gamt_cur, so both
    // are checked before either is used.
    if (e.line.depth < 0 || e.line.depth >= T::ply_rows || !e.stack.gamt_cur || !e.node.cur_strings)
        prnerr(e, kGv1BadNode);
    urgent_ctx u(e, s);

    // A. The urgent set by the kind of urgency.
    if (s.KIND == kUrgentLifeArea) u.complete_kind1();
    else if (s.KIND == kUrgentPlain) u.complete_kind0();
    // Kinds other than the two above get this stage alone. It has to come before the levels, which
    // read DA and FL3 and expect the finished mask.
    u.complete_common();
    s.urgent_moves = u.UM;

    // B. Levels, floored at 1.
    std::int32_t* row = e.line.cand_priority[e.line.depth];
    // Only candidates in the list get a value; the other entries of the row keep what they had.
    for (int k = 0; k < s.n; ++k) {
        const int a = s.list[k];
        const int lv = u.level(a);
        row[a] = lv < 1 ? 1 : lv;
    }

    // C. The urgent case is answered.
    e.x64.g1.g1_case = 0;
}

// The template body is visible only in this source file, so callers elsewhere link against this
// instantiation.
template void gamval1_urgent_levels<std::uint64_t>(tsuobj<std::uint64_t>&, g1_sets<std::uint64_t>&);

}  // namespace tsucore
