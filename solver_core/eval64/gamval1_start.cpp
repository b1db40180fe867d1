// Defender move priorities of the 64-bit core: the start-up of one evaluation
// and the urgent-reply test. Masks only; the lowest point of a set is taken
// only from a set that is not empty, and the string records of a trial
// position are read only for a candidate tried at this node.
#include "solver_core/eval64/gamval1.h"

#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/eval64/obchk.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/mechk.h"
#include "solver_core/reading/shape.h"

namespace tsucore {

namespace {

using namespace b64;

// Neighbours of the string on index i of the current position; 0 for no stone.
M adjacent_of(const Obj& e, int i) {
    const b_gamt<M>* s = node_string(e, i);
    return s ? s->adjacent : M{0};
}

// The attacker strings in atari next to an attacker ko point of this node.
M atari_near_ko(const Obj& e) {
    M u = 0;
    each_string(e, 0, [&](const b_gamt<M>& s, int) {
        if (s.nlib == 1 && (s.adjacent & e.node.vald.kos_att)) u |= s.string;
    });
    return u;
}

// Steps 1 to 4 of the start-up: the list, the inherited area, the inner
// attacker strings and the liberty links between them.
void inherit(Obj& e, g1_sets<M>& s) {
    vald_t<M>& v = e.node.vald;
    eyes_t<M>& eyes = e.eyes;  // the eye analysis's inputs
    const int d = e.line.depth;

    // 1. Candidates.
    s.L = v.tmask_open & ~e.line.cur_ply.excluded & e.geo.region_mask;
    s.n = bptstk(s.L, s.list);

    // 2. What the attacker's last move leaves to the attacker.
    if (d > 0) {
        const int q = e.line.move_seq[d - 1];
        int qi = T::pass_index;
        if (q >= 0) qi = q < e.bpoints ? e.geo.region_index[q] : T::outside;
        if (qi < 0 || qi >= T::W) prnerr(e, kGv1BadMove);
        eyes.eye_outside = e.line.ob_by_move[d - 1][qi];
        e.line.ply_scope[d] = e.line.scope_by_move[d - 1][qi];
    } else {
        v.eval_moves = 0;
        v.eval_moves2 = v.marked_libs[0];
        // obchk reads the attacker strings in atari next to a ko point; they
        // are taken from this node, not from an earlier attacker evaluation.
        e.x64.ob.atari_ko_strs = atari_near_ko(e);
        eyes.eye_outside = obchk(e, T::current);
        e.line.ply_scope[0] = e.node.cand_eval[T::current].me_best[0].points;
    }

    // 3. The attacker's enclosure is outside too; the liberty links start
    // from its reach.
    eyes.eye_outside |= v.enc_area[0];
    eyes.eye_aux = 0;
    s.edge_links = v.enc_reach[0];

    // 4. Attacker strings wholly inside the attacker's area.
    const M inside = eyes.eye_outside & ~v.ladder_strings;
    M F = 0;
    each_string(e, 0, [&](const b_gamt<M>& a, int) {
        if (a.string & ~inside) return;
        eyes.eye_aux |= a.string;
        if (a.nlib >= 3) F |= a.libs;
    });
    const M FE = F & e.geo.edge_pts;
    for (int p : points(FE))
        if (e.geo.adj_mask[p] & FE) s.edge_links |= bit<M>(p);
}

// Step 5: defender strings a ladder threatens, by the moves that rescue them.
void threats(Obj& e, g1_sets<M>& s) {
    vald_t<M>& v = e.node.vald;
    eyes_t<M>& eyes = e.eyes;  // the eye analysis's inputs
    const M SA = e.stack.gamt_cur->stones[0], SD = e.stack.gamt_cur->stones[1];
    for (M& t : eyes.ladder_clear) t = 0;
    s.DS = SD & ~v.ladder_strings;
    each_string(e, 1, [&](const b_gamt<M>& d, int r) {
        M& hits = e.node.cand_eval[r].ladder_hits;
        if (d.adjacent & SA) {
            if (d.nstone < 3 && !(d.string & ~e.geo.edge_pts)) {
                // One or two first-line stones: keep the rescues only when the
                // string reaches off the edge or has more than one outside point.
                const M out = d.adjacent & ~v.marked[0];
                const int q = low(out);
                const bool keep = q >= 0 && (!has(e.geo.edge_pts, q) || (out & ~bit<M>(q)));
                if (!keep) hits = 0;
            }
        } else {
            hits = 0;
        }
        if (hits) {
            for (int p : points(hits)) eyes.ladder_clear[p] |= d.string;
            s.DS |= d.string;
        } else if ((d.string & v.ladder_strings) && (d.adjacent & eyes.eye_aux)) {
            s.edge_links |= d.libs;
        }
    });
}

// Steps 7 to 9: goal groups, candidate classes and order numbers.
void order(Obj& e, g1_sets<M>& s) {
    vald_t<M>& v = e.node.vald;
    const M SA = e.stack.gamt_cur->stones[0];

    // 7. Goal groups and their neighbours.
    M GS = 0, GN = 0;
    each_string(e, 1, [&](const b_gamt<M>& d, int) {
        if (d.string & (e.problem.goal_mask | v.tgroup)) {
            GS |= d.string;
            GN |= d.adjacent;
        }
    });
    GN &= ~v.enc_wall[0];

    // 8. Classes.
    for (int& c : s.cls) c = 0;
    for (int k = 0; k < s.n; ++k) {
        const int a = s.list[k];
        const M N = e.geo.adj_mask[a], D = e.geo.ring2_mask[a];
        const b_gamt<M>* t = trial_string(e, a, a);
        const M caps = t ? t->captured : M{0};
        const bool C = has(v.ladder_strings2, a) && !((caps | e.node.cand_eval[a].ladder_strs) & SA);
        int c;
        if (C) c = (N & GS) ? 8 : (N & GN) ? 9 : 11;
        else c = (N & GS) ? 1 : ((D & GS) && (N & GN)) ? 2 : (N & GN) ? 3 : 10;
        s.cls[a] = c;
    }

    // 9. Order numbers: the classes near the goal groups first, then the
    // candidates that touch numbered ones, outward.
    for (auto& o : s.cand_order) o = 0;
    int c = s.n;
    M B = 0;
    for (int cl : {1, 2, 3, 8, 9})
        for (int k = 0; k < s.n; ++k) {
            const int a = s.list[k];
            if (s.cls[a] != cl) continue;
            s.cand_order[a] = --c;
            B |= bit<M>(a);
        }
    for (int pass = 0; pass < 2; ++pass) {
        for (bool added = true; added;) {
            added = false;
            for (int k = 0; k < s.n; ++k) {
                const int a = s.list[k];
                if (has(B, a) || (pass == 0 && s.cls[a] != 10)) continue;
                if (!(e.geo.adj_mask[a] & B)) continue;
                s.cand_order[a] = --c;
                B |= bit<M>(a);
                added = true;
            }
        }
    }
}

}  // namespace

template <class Mw>
requires width<Mw>::is64 void gamval1_start(tsuobj<Mw>& e, g1_sets<Mw>& s) {
    vald_t<M>& v = e.node.vald;
    eyes_t<M>& eyes = e.eyes;  // the eye analysis's inputs
    gamval1_t& g1 = e.x64.g1;
    if (e.line.depth < 0 || e.line.depth >= T::ply_rows || !e.stack.gamt_cur || !e.node.cur_strings)
        prnerr(e, kGv1BadNode);
    s = g1_sets<M>{};

    // 1.-4. Candidates, the inherited attacker's area, inner attacker strings.
    inherit(e, s);
    // 5. Defender strings a ladder threatens.
    threats(e, s);

    // 6. What the defender's group cannot reach belongs to the attacker.
    const M SD = e.stack.gamt_cur->stones[1];
    const M A = e.geo.region_mask & ~(s.edge_links | eyes.eye_aux | v.enc_wall[1]);
    const M reach = getpab(e.geo, A, A & v.tgroup_adj).set;
    eyes.eye_outside |= e.geo.region_mask & ~(v.enc_wall[1] | reach);
    eyes.eye_inside = e.geo.region_mask & ~(eyes.eye_outside | SD);

    // 7.-9. Goal groups, candidate classes and order numbers.
    order(e, s);

    // 10. Scope and eye areas.
    const int d = e.line.depth;
    const M E = v.empty;
    s.eye_seen = s.eye_twice = v.forbid_area;
    for (int k = 0; k < s.n; ++k) {
        const int a = s.list[k];
        const M N = e.geo.adj_mask[a];
        if (has(v.enc_gaps[0], a) && (N & E & ~v.tmask) && (N & v.cnn[1])) e.line.ply_scope[d] &= ~bit<M>(a);
        const M ea = e.node.cand_eval[a].eye_areas2;
        if (!ea) continue;
        if (ea & s.eye_seen) s.eye_twice |= ea & s.eye_seen;
        else if (has(e.node.cand_eval[T::current].eyes_def, a)) s.eye_twice |= ea;
        s.eye_seen |= ea;
    }

    // 11. Points whose stone would be rich in liberties.
    eyes.rich_points = E & v.marked_libs[1];
    for (int a : points(v.quick_tested)) {
        const b_gamt<M>* t = trial_string(e, a, a);
        if (t && t->nlib >= 3) eyes.rich_points |= bit<M>(a);
    }

    // 12. Eye analysis of the current position.
    s.me_done = bit<M>(kCurrentPos);
    // Only the records written since the last clear can hold anything.
    for (int p : points(eyes.eye_written)) eyes.eye_info[p] = eyeinfo_t<M>{};
    eyes.eye_written = 0;
    eyes.eye_skip = 0;
    mechk(e, T::current);

    // 13. What the ordering reads and the candidate mask start empty (the
    // work sets of the later stages were cleared with s).
    g1.g1_case = 0;
    g1.two_eye_moves = 0;
    e.line.cur_ply.cand_mask = 0;
}

namespace {

// Wall tests of the urgent-reply test (steps 2 to 4): the urgent set UR.
struct wall_test {
    Obj& e;
    g1_sets<M>& s;
    const vald_t<M>& v;
    const eyeinfo_t<M>& cur_eye;  // eye record of the current position
    M SA, SD, E, QS, WS = 0, WA = 0;

    wall_test(Obj& env, g1_sets<M>& sets)
        : e(env),
          s(sets),
          v(env.node.vald),
          cur_eye(env.eyes.eye_info[T::current]),
          SA(env.stack.gamt_cur->stones[0]),
          SD(env.stack.gamt_cur->stones[1]),
          E(env.node.vald.empty),
          QS(env.line.cur_ply.question_strings) {}

    // 2. Weak attacker strings on the first two lines next to the defender.
    void weak_wall() {
        const M low2 = e.geo.edge_pts | e.geo.line2_pts;
        each_string(e, 0, [&](const b_gamt<M>& a, int) {
            if (a.nlib >= 4 || !(a.adjacent & SD) || (a.string & ~low2) || (a.string & (QS | v.enc_wall[0]))) return;
            if (a.libs & ~e.geo.edge_pts & v.cnn_cand[0]) return;
            WS |= a.string;
        });
    }

    // 3.1 First-line points next to a first-line liberty of the defender that
    // no attacker stone off the first line guards.
    M edge_open(M LIB) const {
        M r = 0;
        for (int p : points(E & e.geo.edge_pts)) {
            if (!(e.geo.adj(p) & LIB & e.geo.edge_pts)) continue;
            if (has(e.geo.corner_pts, p) || (e.geo.adj(p) & SA & ~e.geo.edge_pts)) continue;
            r |= bit<M>(p);
        }
        return r;
    }

    // 3.3 Defender strings that join fewer than two other defender strings:
    // their stones and neighbours. Strings on the kind-5 wall are not tested
    // and give WA; strings meeting `skip` are not tested.
    M weak_defenders(M skip) {
        M G = 0;
        each_string(e, 1, [&](const b_gamt<M>& d, int) {
            if (d.string & v.enc_wall[1]) {
                WA |= d.adjacent;
                return;
            }
            if (d.string & skip) return;
            M NB = 0;
            for (int q : points(d.adjacent & (WS | E))) {
                if (has(E, q)) NB |= e.geo.adj(q);
                else NB |= adjacent_of(e, q);
            }
            int count = 0;
            each_string(e, 1, [&](const b_gamt<M>& o, int) {
                if (&o != &d && (o.string & NB)) ++count;
            });
            if (count < 2) {
                M near = 0;
                for (int q : points(d.libs)) near |= e.geo.adj(q);
                near &= E & ~d.string;
                for (int q : points(near))
                    if (e.geo.adj(q) & SD & ~(d.string | v.enc_wall[1])) ++count;
            }
            if (count < 2) G |= d.string | d.adjacent;
        });
        return G;
    }

    // 3.5-3.7 Completion of UR. `u2`: the variant of case U2.
    void complete(M& UR, bool u2) {
        const M UR0 = UR;
        M CD = 0;
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (!(a.string & UR0)) return;
            CD |= a.adjacent;
            UR |= e.node.cand_eval[r].ladder_pts;
        });
        const M CI = CD & v.ladder_strings & SD;
        if (CI) {
            const auto& lt = e.eyes.ladder_clear;
            M join = 0;
            for (int k = 0; k < s.n; ++k) {
                const int a = s.list[k];
                if (!lt[a]) continue;
                bool covered = false;
                for (int j = 0; j < s.n && !covered; ++j) {
                    const int b = s.list[j];
                    if (b == a) continue;
                    covered = !((lt[a] & CD) & ~lt[b]) && ((CD & ~lt[a]) & lt[b]);
                }
                if (!covered) join |= bit<M>(a);
            }
            UR |= join | CI;
        }
        // 3.6 Excluded urgent points pass the duty to their free neighbours.
        const M X0 = e.line.cur_ply.excluded;
        if (UR & E & X0) {
            M Q = 0;
            for (int q : points(UR & X0)) Q |= e.geo.adj(q);
            const M X = Q & E & ~X0;
            if (X) {
                UR |= X;
            } else {
                if (u2 && (Q & (e.problem.goal_mask | v.tgroup) & v.atari)) return;
                UR = 0;
            }
        }
        // 3.7 Nothing playable left: the liberties and chasing moves of the
        // attacker strings in UR, or no urgent set.
        const M bad = X0 | v.ladder_strings2 | v.kos_att;
        if (!(UR & E & ~bad)) {
            const M UR1 = UR;
            each_string(e, 0, [&](const b_gamt<M>& a, int r) {
                if (a.string & UR1) UR |= a.libs | e.node.cand_eval[r].ladder_pts;
            });
            if (!(UR & E & ~bad)) UR = 0;
        }
    }

    // 3. Case U1: the target group's eye record reaches past the alive stones.
    M case_u1(M BA) {
        const M LIB = s.BF & E;
        const M OPEN = WS | (E & ~e.geo.edge_pts) | (SD & ~(cur_eye.tgroup_ext | v.enc_wall[1])) | LIB | edge_open(LIB);
        M R = 0;
        for (M rest = OPEN; rest;) {
            const flood_t<M> part = getpab(e.geo, OPEN, lowbit(rest));
            const M P = part.set;
            rest &= ~P;
            if ((part.adj & v.enc_wall[1]) && (part.adj & cur_eye.tgroup_ext & ~BA))
                R |= P & ~e.line.cur_ply.self_ladder;
        }
        const M G = weak_defenders(e.problem.goal_mask | v.tgroup);
        const M F = R & ~G;
        if (!F) return 0;
        const M kind5_adj = adjacent_of(e, T::kind5_index);
        M CV = E & cur_eye.tgroup_ext_adj & kind5_adj;
        if (!CV) CV = cur_eye.tgroup_ext_adj & kind5_adj & v.ladder_strings;
        M UR;
        if (CV) {
            UR = CV;
        } else {
            const M TO = WA & (E | (v.ladder_strings & SA)) & ~(e.geo.class3_pts | v.enc_reach[0]);
            CV = getpath(e.geo, F, cur_eye.tgroup_ext_adj, TO);
            const M CA = getpath(e.geo, F, TO, cur_eye.tgroup_ext_adj);
            UR = CV ? CV & CA : M{0};
        }
        if (UR) complete(UR, false);
        return UR;
    }

    // 4. Case U2: goal stones outside the alive stones.
    M case_u2(M BA) {
        const M LIB = s.BF & E;
        const M OPEN = WS | LIB | (E & ~e.geo.edge_pts) | (SD & ~v.enc_wall[1]) | edge_open(LIB);
        M CG = 0;
        for (int q : points(e.problem.goal_mask & ~BA & SD)) {
            const b_gamt<M>* g = node_string(e, q);
            if (g) CG |= g->string;
        }
        const M target_adj = adjacent_of(e, T::target_index);
        M R = 0;
        for (M rest = OPEN; rest;) {
            const flood_t<M> part = getpab(e.geo, OPEN, lowbit(rest));
            M P = part.set, PA = part.adj;
            rest &= ~P;
            if ((P & target_adj) && (rest & target_adj)) {
                // The rest the target's neighbours reach joins the part.
                const flood_t<M> joined = getpab(e.geo, rest, rest & target_adj);
                P |= joined.set;
                PA = (PA | joined.adj) & ~P;
                rest &= ~joined.set;
            }
            if ((P & CG) && (PA & v.enc_wall[1])) R |= P & ~e.line.cur_ply.self_ladder;
        }
        const M G = weak_defenders(e.problem.goal_mask | v.enc_wall[1]);
        const M F = R & ~G;
        if (!F) return 0;
        M AK = 0;
        for (int k = 0; k < v.nstrings && k < T::W; ++k) {
            const b_gamt<M>* t = node_string(e, e.node.string_list[k]);
            if (t && (t->string & BA)) AK |= t->adjacent;
        }
        AK &= F;
        M UR = 0, taken = 0;
        for (int q : points(e.problem.goal_mask & SD)) {
            const b_gamt<M>* g = node_string(e, q);
            if (!g || (g->string & taken)) continue;
            taken |= g->string;
            UR |= getpath(e.geo, F, AK, g->adjacent) & getpath(e.geo, F, g->adjacent, AK);
        }
        if (UR) complete(UR, true);
        return UR;
    }
};

// Step 9: the eye value of the defender's areas outside the alive stones.
int eye_value(Obj& e, g1_sets<M>& s) {
    const vald_t<M>& v = e.node.vald;
    const M SA = e.stack.gamt_cur->stones[0], SD = e.stack.gamt_cur->stones[1], E = v.empty;
    const eyeinfo_t<M>& cur_eye = e.eyes.eye_info[T::current];
    const M BA = s.BA;
    const M QS = e.line.cur_ply.question_strings;
    M EA = 0;
    for (int k = 0; k < s.n; ++k) EA |= e.node.cand_eval[s.list[k]].eye_areas2;
    int total = 0;
    const M area = e.eyes.eye_inside & ~(BA | SD);
    for (M rest = area; rest;) {
        const flood_t<M> part = getpa(e.geo, area, lowbit(rest));
        const int k = part.count;
        const M P = part.set, PADJ = part.adj;
        rest &= ~P;
        // Defender ladder strings around the area that reach out of it.
        int sum = 0;
        for (M m = PADJ & v.ladder_strings & SD; m;) {
            const int x = high(m);
            m &= ~bit<M>(x);
            const b_gamt<M>* t = node_string(e, x);
            if (!t || (t->adjacent & v.ladder_strings & SA)) continue;
            if ((t->adjacent & ~e.eyes.eye_inside) && (t->adjacent & ~v.ladder_strings)) ++sum;
        }
        // Defender strings bounding the area that belong to the group.
        int cn = 0;
        const M side = PADJ & SD & ~cur_eye.tgroup_ext;
        if (!side) {
            cn = (PADJ & cur_eye.tgroup_ext) ? 1 : 0;
        } else {
            M seen = 0;
            bool all = true;
            for (int q : points(side)) {
                const b_gamt<M>* t = node_string(e, q);
                if (!t || (t->string & seen)) continue;
                seen |= t->string;
                ++cn;
                if (!(t->libs & cur_eye.tgroup_ext_adj) && !(t->adjacent & cur_eye.tgroup_ext_adj & v.ladder_strings))
                    all = false;
            }
            if (!all) cn = 0;
        }
        if ((PADJ & BA) || sum != 0 || cn == 0) continue;
        if (!(QS || !(P & SA & ~v.ladder_strings) || !(PADJ & E & ~e.geo.edge_pts))) continue;
        const int code = pfchk(e, T::current, part);
        if (k < 3 || one_eye_shape(code)) {
            if (P & (v.outside_areas | cur_eye.eye_points)) {
                total += 2;
            } else if (P & EA) {
                total += 1;
            } else {
                if (PADJ & SD & v.atari) continue;
                if (k == 1) {
                    const int p = low(P);
                    const M N = e.geo.adj_mask[p], D = e.geo.ring2_mask[p];
                    const bool firm = !(N & ~(SD & ~v.atari)) && (D & SD) && !(D & SA & ~v.ladder_strings) &&
                                      (D & SA & v.atari) && (D & E);
                    if (!firm) continue;
                }
                total += 1;
            }
        } else if (k >= 4) {
            total += 4;
        } else {
            const int ne = cnt(PADJ & E);
            if (ne >= 2 || (PADJ & v.ladder_strings)) total += 1;
            else total += ne == 1 ? 2 : 4;
        }
    }
    return total;
}

// Step 10, last branch: the life area the target group must defend. Returns
// true with urgent_moves set when it needs an urgent reply.
bool life_area(Obj& e, g1_sets<M>& s) {
    const vald_t<M>& v = e.node.vald;
    const M SA = e.stack.gamt_cur->stones[0], SD = e.stack.gamt_cur->stones[1], E = v.empty;
    const M QS = e.line.cur_ply.question_strings, BA = s.BA;
    const M alive = (v.tgroup & v.alive) ? v.alive : M{0};

    M AP = ((SD & ~v.tgroup) | E) & e.geo.region_mask;
    each_string(e, 0, [&](const b_gamt<M>& a, int r) {
        if (!(a.string & ~(v.atari & v.ladder_strings))) {
            AP |= a.string | a.libs | e.node.cand_eval[r].ladder_pts;
        } else if (!(a.string & s.AW) && (a.adjacent & v.enc_wall[1]) && (a.adjacent & v.tgroup)) {
            AP |= a.string | a.libs;
        }
    });
    const M AS = AP & ~v.enc_wall[1];
    M AV = AS;
    s.KIND = kUrgentPlain;
    for (M rest = AS & v.tgroup_adj; rest;) {
        const flood_t<M> part = getpab(e.geo, AS, lowbit(rest));
        rest &= ~part.set;
        if ((part.set & v.tgroup_adj) && (part.adj & v.enc_wall[1])) {
            AV = part.set | part.adj;
            s.KIND = kUrgentLifeArea;
            break;
        }
    }
    M AZ = AV | alive;
    const M goals = s.goal_groups;
    if (!(AZ & BA) || (goals & ~(v.tgroup | AZ))) {
        M AB = AS;
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (a.string & (QS | v.enc_wall[0])) return;
            if (a.string & ~(v.ladder_strings & v.touch_nolib[1])) return;
            AB |= a.string | a.libs | e.node.cand_eval[r].ladder_pts;
        });
        const flood_t<M> reach = getpab(e.geo, AB, AB & v.tgroup_adj);
        AZ = reach.adj | reach.set | alive;
        if (!(AZ & BA)) return false;
    }
    if (goals & ~(v.tgroup | AZ)) return false;

    e.x64.g1.g1_case = 1;
    if ((SD & e.geo.class3_pts) && adjacent_of(e, T::kind5_index)) {
        s.urgent_moves = AZ;
        return true;
    }
    // The defender strings inside the area one by one: a string whose removal
    // leaves the target group a living area that still holds the goal groups
    // narrows the area to that part.
    M AM = AZ, LH = 0, SEED = 0;
    const M EUX = AZ & SD;
    each_string(e, 1, [&](const b_gamt<M>& d, int r) {
        if (d.string & goals & v.ladder_strings) LH |= e.node.cand_eval[r].ladder_hits;
        if ((d.string & ~AM) || (d.string & (BA | goals))) return;
        const flood_t<M> d_reach = getpab(e.geo, d.string | (AM & ~EUX & ~v.marked_libs[0]), d.string);
        const M FL = d_reach.set;
        if ((FL & v.ladder_strings & SA) && (AM & ~v.ladder_strings & d_reach.ring2 & v.touch_nolib[1])) {
            SEED = FL;
            return;
        }
        const M RM = AM & ~FL;
        SEED = RM;
        if (!(RM & v.tgroup_adj)) return;
        const M AE = getpab(e.geo, RM, RM & v.tgroup_adj).set | alive;
        if ((AE & BA) && !(goals & ~(v.tgroup | AE))) AM = AE;
    });
    s.urgent_moves = AM | LH;
    s.EU = EUX;
    s.SEED = SEED;
    return true;
}

}  // namespace

template <class Mw>
requires width<Mw>::is64 bool gamval1_urgent(tsuobj<Mw>& e, g1_sets<Mw>& s) {
    const vald_t<M>& v = e.node.vald;
    gamval1_t& g1 = e.x64.g1;
    if (!e.stack.gamt_cur || !e.node.cur_strings) prnerr(e, kGv1BadNode);
    const M SA = e.stack.gamt_cur->stones[0], E = v.empty;
    const eyeinfo_t<M>& cur_eye = e.eyes.eye_info[T::current];
    const M QS = e.line.cur_ply.question_strings;

    // 1. Alive stones and the defender's neighbours.
    s.BA = cur_eye.def_wall | v.alive;
    s.BF = s.BE = 0;
    each_string(e, 1, [&](const b_gamt<M>& d, int) {
        s.BF |= d.adjacent;
        if (d.string & s.BA) s.BE |= d.adjacent;
    });
    const M BA = s.BA;

    // 2.-4. Wall tests around the kind-5 marked group.
    s.UR = s.EG = 0;
    if (v.enc_wall[1]) {
        wall_test w(e, s);
        w.weak_wall();
        if ((cur_eye.tgroup_ext & ~BA) && !(cur_eye.tgroup_ext & BA)) s.UR = w.case_u1(BA);
        else if ((cur_eye.tgroup_ext & BA) && (e.problem.goal_mask & ~BA)) s.UR = w.case_u2(BA);

        // 5. Ladder strings of the attacker on the wall.
        if (!s.UR) {
            each_string(e, 0, [&](const b_gamt<M>& a, int r) {
                if (!(a.string & v.ladder_strings & cur_eye.tgroup_ext_adj & SA & v.touch_nolib[1])) return;
                if (!(a.adjacent & v.enc_wall[1])) return;
                s.EG |= a.string | a.libs;
                if (a.libs & v.kos_att) s.EG |= e.node.cand_eval[r].ladder_pts;
            });
        }
    }

    // 6. The attacker's wall grown from the strings on the sub-problem and the
    // marked group's wall.
    s.AW = s.AWADJ = 0;
    each_string(e, 0, [&](const b_gamt<M>& a, int) {
        if (a.string & (QS | v.enc_wall[0])) {
            s.AW |= a.string;
            s.AWADJ |= a.adjacent;
        }
    });
    for (bool added = true; added;) {
        added = false;
        each_string(e, 0, [&](const b_gamt<M>& a, int) {
            if (a.string & s.AW) return;
            const M sh = a.libs & s.AWADJ;
            if (!sh) return;
            if (cnt(sh) >= 2 || (sh & v.cnn[0]) || (a.adjacent & s.AWADJ & v.ladder_strings)) {
                s.AW |= a.string;
                s.AWADJ |= a.adjacent;
                added = true;
            }
        });
    }

    // 7. Gaps of the wall.
    s.ES = 0;
    for (int p : points(s.AWADJ & E & (v.shared_libs[0] | e.geo.edge_pts))) {
        const auto open = [&](int q) { return q >= 0 && q < T::W && !has(s.AW, q); };
        const int* r = e.geo.rnbr[p];
        if ((open(r[0]) && open(r[2])) || (open(r[1]) && open(r[3]))) s.ES |= bit<M>(p);
    }

    // 8. What the goal strings and the target group reach past the wall.
    const M ET = e.geo.region_mask & ~(s.AW | s.ES);
    s.EU = (e.problem.goal_mask & ~BA) | ((v.tgroup & BA) ? M{0} : ET & v.tgroup_adj);
    const M reach_eu = getpab(e.geo, ET, s.EU).set;

    // 9. Eye-value count.
    s.K = true;
    const M goals = (v.tgroup | e.problem.goal_mask) & ~BA;
    if (BA) {
        if (s.UR || s.EG) {
            s.goal_groups = goals;
            s.K = false;
        } else if (s.EU && !(adjacent_of(e, T::kind5_index) & reach_eu)) {
            s.K = true;
        } else if ((cur_eye.tgroup_ext & BA) || (e.problem.goal_mask & ~(cur_eye.tgroup_ext | BA))) {
            s.goal_groups = goals;
            s.K = false;
        } else if (cur_eye.eyes_used >= 2) {
            s.K = true;
        } else if (eye_value(e, s) >= 3) {
            s.K = true;
        } else {
            s.goal_groups = goals;
            s.K = false;
        }
    }

    // 10. Decision.
    s.SEED = 0;
    if (s.UR) {
        g1.g1_case = 1;
        s.urgent_moves = s.UR;
        s.KIND = kUrgentWall;
    } else if (s.EG) {
        g1.g1_case = 1;
        s.urgent_moves = s.EG;
        s.KIND = kUrgentWall;
    } else if (s.K) {
        s.KIND = kUrgentPlain;
    } else if (cur_eye.tgroup_ext & cur_eye.def_wall) {
        g1.g1_case = 1;
        M U = cur_eye.tgroup_ext | cur_eye.def_wall;
        each_string(e, 1, [&](const b_gamt<M>& a, int) {
            if (!(a.string & U)) return;
            each_string(e, 1, [&](const b_gamt<M>& b, int) {
                if (&b != &a && (b.string & U)) U |= a.libs & b.libs;
            });
        });
        each_string(e, 0, [&](const b_gamt<M>& a, int r) {
            if (a.adjacent & U) U |= e.node.cand_eval[r].ladder_pts;
        });
        s.urgent_moves = U;
        s.KIND = kUrgentPlain;
    } else {
        life_area(e, s);
    }

    // 11. The urgent replies join the candidate mask.
    e.line.cur_ply.cand_mask |= s.urgent_moves;
    return g1.g1_case == 1;
}

template void gamval1_start<std::uint64_t>(tsuobj<std::uint64_t>&, g1_sets<std::uint64_t>&);
template bool gamval1_urgent<std::uint64_t>(tsuobj<std::uint64_t>&, g1_sets<std::uint64_t>&);

}  // namespace tsucore
