// Sub-problem rule of the 64-bit core: the decisions whether to ask (attacker
// or defender to move) and the edge rule for the focus point of an
// attacker-first question.
#include <cstdint>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/trial.h"
#include "solver_core/subproblem/rulep.h"

namespace tsucore {

namespace {

using namespace b64;

// Ones at bits 0 to region_max - 1, the region points. ANDing with it strips higher pseudo indexes
// from an area before it is stored as Q0.
constexpr M kRegionBits = (M{1} << T::region_max) - 1;
// Points of a question area outside the target string: the 32-bit core reads the question.
constexpr int kQuestionMax = width<std::uint32_t>::region_max;
// Smallest attacker question: points of the area (and of the component it
// grows from) besides the core string.
constexpr int kAttackerAreaMin = 8;
// Smallest defender question area, in points.
constexpr int kDefenderAreaMin = 3;

// Components of an area in the order of their lowest points.
struct comps {
    // Only entries 0 to n - 1 of the arrays are filled. The rest are left as they were, so loops
    // must stop at n.
    int n = 0;
    M set[W];
    M adj[W];   // outside orthogonal neighbours
    M ring[W];  // outside diagonal neighbours
};

// Floods from the lowest point not yet covered, then removes what was reached, so the sets are
// disjoint and sorted by lowest point. An empty area gives n = 0. Each part takes at least one
// bit, so W entries are enough.
void components(const geometry_t<M>& g, M area, comps& out) {
    out.n = 0;
    for (M rest = area; rest && out.n < W;) {
        const flood_t<M> part = getpab(g, area, lowbit(rest));
        out.set[out.n] = part.set;
        out.adj[out.n] = part.adj;
        out.ring[out.n] = part.ring2;
        ++out.n;
        rest &= ~part.set;
    }
}

// Adds to H every component of R outside H whose outside neighbours all lie in H.
M close_enclosed(const geometry_t<M>& g, M H) {
    // A component is maximal inside region_mask outside H, so a neighbour it has that is not in H
    // lies off region_mask; such components stay out. The test uses the original H and not the
    // growing result, so component order does not matter.
    comps c;
    components(g, g.region_mask & ~H, c);
    M out = H;
    for (int k = 0; k < c.n; ++k)
        if (!(c.adj[k] & ~H)) out |= c.set[k];
    return out;
}

// The k-th listed string of a side.
const b_gamt<M>* side_string(const tsuobj<M>& e, int side, int k) { return node_string(e, e.node.side_lists[side][k]); }

// A string with no liberties counts as in atari too.
bool in_atari(const b_gamt<M>* s) { return s->nlib <= 1; }

// Attacker decision, steps 2.1 to 2.8: the area H and the attacker string
// the question is built around; false when there is none.
struct att_area {
    // Written only when attacker_area returns true. The core points at the node's own string
    // record and is not a copy.
    M H;
    const b_gamt<M>* core;
};

bool attacker_area(tsuobj<M>& e, att_area& out) {
    const vald_t<M>& v = e.node.vald;
    const M R = e.geo.region_mask, E = v.empty, FL = e.geo.edge_pts, L2 = e.geo.line2_pts;
    const M Sa = v.stone[0];
    const M EW0 = v.enc_wall[0], EW1 = v.enc_wall[1], M0 = v.marked[0];
    const int na = v.side_count[0], nd = v.side_count[1];

    // 2.1 Blocked set.
    M B = EW1;
    // Strings of the defender's wall are in B already. Another defender string blocks if it
    // touches marked[0], even in atari, or if it is firm: two or more liberties, not in a ladder,
    // and a stone off the first line or a liberty on the second. Its first-line liberties are
    // blocked with it, so the flood of 2.5 cannot slip past along the edge.
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if (s->string & EW1) continue;
        const bool firm = !in_atari(s) && !(s->string & v.ladder_strings) && ((s->string & ~FL) || (s->libs & L2));
        if ((s->adjacent & M0) || firm) B |= s->string | (s->libs & FL);
    }
    // 2.2 First-line attacker strings pressed against the target group.
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = side_string(e, 0, k);
        if ((s->string & ~FL) || (s->string & EW0)) continue;
        const M fn = s->adjacent & FL;
        // Two first-line neighbours must lie outside the target group. A run with one end on the
        // target group counts just one and is passed over.
        if (cnt(fn & ~v.tgroup) < 2 || (fn & v.tgroup_adj) || !(s->adjacent & v.tgroup)) continue;
        B |= s->string;
        for (int j = 0; j < nd; ++j) {
            const b_gamt<M>* t = side_string(e, 1, j);
            if (t->string & s->adjacent) B |= t->string;
        }
    }
    // 2.3 Blocked: pairs of neighbouring shared defender liberties, and the
    // liberties of the strings of the defender's wall.
    for (int p : points(v.shared_libs[1])) {
        // The pair test is symmetric, so both points of a pair are blocked, while a shared liberty
        // standing alone stays open.
        if (e.geo.adj_mask[p] & v.shared_libs[1]) B |= bit<M>(p);
    }
    for (int k = 0; k < v.nstrings; ++k) {
        const b_gamt<M>* s = node_string(e, e.node.string_list[k]);
        if (s->string & EW1) B |= s->libs;
    }
    // 2.4 Points that lead out to the attacker's wall.
    M G = 0;
    // G blocks nothing itself; 2.5 rejects a component that meets it, because such an area would
    // be connected to the attacker's wall.
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = side_string(e, 0, k);
        if (s->string & EW0) G |= s->libs & ~v.enc_area[1];
    }
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if ((s->string & v.ladder_strings) && (s->adjacent & EW0)) G |= s->adjacent;
    }

    // 2.5 The last fitting component of the unblocked region.
    comps c;
    components(e.geo, R & ~B, c);
    int z = -1;
    for (int k = 0; k < c.n; ++k) {
        const M C = c.set[k];
        // The counts include attacker stones. A component of 8 points with 7 attacker stones
        // fails, since one other point remains; with 6 it passes. Overwriting z makes the
        // component with the highest lowest point win.
        if (!(C & G) && (C & Sa) && !(C & EW0) && cnt(C) >= kAttackerAreaMin && cnt(C & ~Sa) >= 2) z = k;
    }
    if (z < 0) return false;
    const M Z = c.set[z], ZA = c.adj[z], ZD = c.ring[z];
    // Collects the attacker stones of Z that stand diagonal to a wall string. One such contact is
    // tolerated; with two the area is too closely linked to the wall to be asked about alone.
    M diag = 0;
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = side_string(e, 0, k);
        if ((s->string & EW0) && (s->string & ZD)) diag |= s->ring2 & Z & Sa;
    }
    if (cnt(diag) > 1) return false;

    // 2.6 Question area: the component with its open first-line neighbours,
    // neighbouring shared defender liberties, and the points it encloses.
    M H0 = Z | (ZA & FL & E);
    // These pairs were blocked in 2.3, so the flood stopped in front of them. The points bordering
    // Z come back here, as the fight over them belongs to the area.
    for (int p : points(ZA & E & v.shared_libs[1])) {
        if (e.geo.adj_mask[p] & v.shared_libs[1] & ~bit<M>(p)) H0 |= bit<M>(p);
    }
    H0 = close_enclosed(e.geo, H0);

    // 2.7 Defender strings next to Z that only live inside the area leave B.
    int freed = 0;
    // A string is freed when all its liberties are on the first line or in H0 and it touches
    // neither the attacker's wall nor belongs to the defender's wall or target group. A string
    // with a first-line stone and a second-line liberty stays blocked.
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if (!(s->string & ZA) || (s->string & (EW1 | v.tgroup)) || (s->adjacent & EW0) || (s->string & H0)) continue;
        if (s->libs & ~(FL | H0)) continue;
        if ((s->string & FL) && (s->libs & L2)) continue;
        B &= ~(s->string | (s->libs & FL));
        ++freed;
    }
    M H = H0;
    // With strings freed, the area is flooded again from H0. First-line points next to still
    // blocked strings act as barriers, so the new flood does not creep around them.
    if (freed > 0) {
        M Tn = 0;
        for (int k = 0; k < nd; ++k) {
            const b_gamt<M>* s = side_string(e, 1, k);
            if (s->string & B) Tn |= s->adjacent;
        }
        const M X = B | (Tn & FL & (E | Sa) & ~H0);
        const flood_t<M> reach = getpab(e.geo, R & ~X, H0 & R & ~X);
        const M F2 = reach.set;
        M H1 = H0;
        // If the wider flood reaches the attacker's wall, the widening is dropped and H0 stands.
        if (!(F2 & EW0)) {
            H1 = F2 | (reach.adj & FL & (E | Sa));
            for (int k = 0; k < na; ++k) {
                const b_gamt<M>* s = side_string(e, 0, k);
                // An attacker string touching the area without a liberty in it would make 2.8
                // reject the whole area, so it is taken in with all its liberties. H1 grows during
                // the loop, and later strings see the additions.
                if ((s->string & H1) && !(s->libs & H1)) H1 |= s->string | s->libs;
            }
        }
        H = H1;
        for (int p : points(H1 & FL & E)) H |= e.geo.adj_mask[p] & FL & E;
        H = close_enclosed(e.geo, H);
    }

    // 2.8 The area must stay off the wall and leave the target group room; its
    // largest attacker string (ties: the higher index) is the core.
    if ((H & EW0) || !(v.tgroup_adj & ~H)) return false;
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        // A defender string with a neighbour outside the area is not settled by the local fight,
        // so its stones leave the area.
        if ((s->string & H) && (s->adjacent & ~H)) H &= ~s->string;
    }
    const b_gamt<M>* core = nullptr;
    int core_rep = -1;
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = side_string(e, 0, k);
        if (!(s->string & H)) continue;
        if (!(s->libs & H)) return false;
        const int rep = e.node.side_lists[0][k];
        if (!core || s->nstone > core->nstone || (s->nstone == core->nstone && rep > core_rep)) {
            core = s;
            core_rep = rep;
        }
    }
    if (!core) return false;
    // The core string does not count towards the size. With a core of 12 stones an area of 20
    // points leaves 8 and passes; with a core of 13 it leaves 7 and fails. The upper bound is what
    // the 32-bit core can index.
    const int outside = cnt(H & ~core->string);
    if (outside < kAttackerAreaMin || outside > kQuestionMax) return false;
    out.H = H;
    out.core = core;
    return true;
}

}  // namespace

// The state is set to done and the question cleared before the first test, so an early return
// means examined with nothing to ask. Only the end of the function makes the question pending.
void tlpchk0(tsuobj<M>& e) {
    question_t& question = e.x64.question;
    ply_record<M>& cp = e.line.cur_ply;
    const vald_t<M>& v = e.node.vald;
    cp.question_state = kQuestionDone;
    clear_question(question);
    const b_gamt<M>* tg = node_string(e, TGT);
    if (!(e.problem.tsume_pa.rule_bits & TSU_RULE_P) || (tg && (tg->string & v.ladder_strings))) return;

    att_area a{};
    if (!attacker_area(e, a)) return;
    const M H = a.H, EW0 = v.enc_wall[0], Sd = v.stone[1];
    const int na = v.side_count[0];

    // 2.9 Grow the question group from the core string.
    M Q1 = a.core->string;
    // A holds the neighbours of the strings accepted so far, through which further strings link
    // up. A string enters taken once and is then skipped, so the loop ends after a pass that adds
    // nothing.
    M A = a.core->adjacent;
    M taken = a.core->string;
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = na - 1; k >= 0; --k) {
            const b_gamt<M>* s = side_string(e, 0, k);
            if ((s->string & ~H) || (s->string & EW0) || (s->string & taken)) continue;
            const M lad_def = s->adjacent & Sd & v.ladder_strings;
            // A joined string becomes part of Q1. A noted one stays out of Q1, but its neighbours
            // still go into A, so it can serve as a bridge to strings beyond it.
            bool join = false, note = false;
            if (s->nlib >= 2 && ((s->libs & v.shared_libs[0] & A) || (lad_def & A))) {
                join = true;
            } else if ((lad_def & v.atari & A) || ((s->string & v.touch_nolib[1]) && (s->ring2 & EW0))) {
                if (s->nlib >= 2 || s->nstone >= 2) {
                    join = true;
                } else {
                    // Here s is a single stone with at most one liberty. It joins if the lowest
                    // neighbouring defender string in atari also touches another attacker stone in
                    // atari; otherwise it is merely noted.
                    const M da = s->adjacent & Sd & v.atari;
                    if (!da) {
                        note = true;
                    } else {
                        const b_gamt<M>* ds = node_string(e, low(da));
                        if (ds && (ds->adjacent & v.stone[0] & v.atari & ~s->string)) join = true;
                        else note = true;
                    }
                }
            }
            if (!join && !note) continue;
            if (join) Q1 |= s->string;
            taken |= s->string;
            A |= s->adjacent;
            grew = true;
        }
    }

    // 2.10 Mode: the attacker moves first when a cut point of the group has
    // a diagonal that is open or not in atari.
    const M Q0 = H & kRegionBits;
    int mode = kModeDefenderFirst;
    for (int x : points(v.touch_nolib[0] & H & ~v.atari)) {
        int strings = 0;
        M seen = 0;
        for (int q : points(e.geo.adj_mask[x] & Q1)) {
            const b_gamt<M>* s = node_string(e, q);
            if (!s || (s->string & seen)) continue;
            // Counts strings, not stones: a string touching x from two sides counts once, so three
            // neighbours in Q1 from two strings give 2.
            seen |= s->string;
            ++strings;
        }
        if (strings > 1 && (e.geo.ring2_mask[x] & v.touch_nolib[0] & (~H | ~v.atari))) {
            mode = kModeAttackerFirst;
            break;
        }
    }
    question.question_masks[0] = Q0;
    question.question_masks[1] = Q1;
    question.question_mode = mode;
    cp.question_state = kQuestionPending;
}

// As in tlpchk0, done is set first and each early return leaves no question. The path runs from
// the attacker's wall and the weak defender strings to the target side, then to an area that is
// trimmed step by step until it fits.
void tlpchk1(tsuobj<M>& e) {
    question_t& question = e.x64.question;
    ply_record<M>& cp = e.line.cur_ply;
    const vald_t<M>& v = e.node.vald;
    cp.question_state = kQuestionDone;
    clear_question(question);
    if (!(e.problem.tsume_pa.rule_bits & TSU_RULE_P) || (v.tgroup & v.alive)) return;

    const M R = e.geo.region_mask, E = v.empty, FL = e.geo.edge_pts, L2 = e.geo.line2_pts;
    const M Sa = v.stone[0], Sd = v.stone[1];
    const M EW0 = v.enc_wall[0], EW1 = v.enc_wall[1], M0 = v.marked[0];
    const M goals = e.line.goal_now;
    const int na = v.side_count[0], nd = v.side_count[1];
    const b_gamt<M>* tg = node_string(e, TGT);
    // Without a target record its bare index stands in, so the size test in 3.8 still has a mask
    // to subtract.
    const M tstring = tg ? tg->string : bit<M>(TGT);
    const b_gamt<M>* mk5 = node_string(e, T::kind5_index);
    const M mk5_libs = mk5 ? mk5->libs : M{0};
    auto weak = [&](const b_gamt<M>* s) { return in_atari(s) || (s->string & v.ladder_strings); };

    // 3.1 Attacker wall.
    M AW = 0, AWA = 0, WA = 0;
    for (int k = 0; k < na; ++k) {
        const b_gamt<M>* s = side_string(e, 0, k);
        if (s->string & EW0) {
            // The enclosure wall's neighbours are kept apart until 3.4, so the growth in 3.3
            // starts from AW alone.
            WA |= s->adjacent;
        } else if ((s->adjacent & EW1) || (s->libs & mk5_libs)) {
            AW |= s->string;
            AWA |= s->adjacent;
        }
    }
    // 3.2 Weak defender strings.
    M DW = 0;
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if (s->string & (goals | v.tgroup)) continue;
        // The string is short of liberties and has no attacker neighbour in atari or in a ladder,
        // so no capture is at hand to relieve it.
        if (weak(s) && !(s->adjacent & (v.atari | v.ladder_strings))) {
            DW |= s->string;
            continue;
        }
        if (s->nlib == 1 && (s->adjacent & v.touch_nolib[0]) && !(s->libs & v.shared_libs[1])) {
            DW |= s->string;
            continue;
        }
        const bool open_kind = (s->string & FL) || !(s->adjacent & M0) || !(s->adjacent & Sa & ~M0 & ~v.lib3);
        if (!open_kind) {
            DW |= s->string;  // a string of the target side reached from both walls joins the set
            continue;
        }
        if (s->libs & v.shared_libs[1]) continue;
        if (s->adjacent & Sa & (v.atari | v.ladder_strings)) continue;
        // The string stays out of DW if a tried liberty has an empty neighbour off the first line,
        // or if the trial string there has a liberty among that candidate's shared ones. With no
        // tried liberties it counts as loose.
        bool loose = true;
        for (int p : points(s->libs & v.tried)) {
            if (e.geo.adj_mask[p] & E & ~FL) loose = false;
            const b_gamt<M>* t = trial_string(e, p, p);
            if (t && (t->libs & e.node.cand_eval[p].shared_libs)) loose = false;
            if (!loose) break;
        }
        if (loose) DW |= s->string;
    }
    const M ladder_pts = v.cnn_cand[0] | v.ladder_strings2;
    // 3.3 Grow the wall through connections.
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < na; ++k) {
            const b_gamt<M>* s = side_string(e, 0, k);
            if ((s->string & (AW | EW0)) || weak(s)) continue;
            if (s->libs & ladder_pts & AWA) {
                AW |= s->string;
                AWA |= s->adjacent;
                grew = true;
            }
        }
    }
    if (tg && (tg->adjacent & AW & v.ladder_strings)) return;
    if (AW & EW0) return;
    // 3.4 The whole wall: the enclosure wall and AW, grown through strings with a
    // liberty at a ladder point next to it or touching a weak defender string.
    M WALL = EW0 | AW;
    // From here the enclosure wall's neighbours count as links too.
    AWA |= WA;
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < na; ++k) {
            const b_gamt<M>* s = side_string(e, 0, k);
            if ((s->string & WALL) || weak(s)) continue;
            if ((s->libs & ladder_pts & AWA) || (s->adjacent & DW)) {
                WALL |= s->string;
                AWA |= s->adjacent;
                grew = true;
            }
        }
    }
    // 3.5 Target side.
    M TS0 = 0, N0 = 0;
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if ((s->string & (goals | v.tgroup)) && !(s->string & EW1)) {
            TS0 |= s->string;
            N0 |= s->adjacent;
        }
    }
    M TS = TS0, EXT = N0;
    for (int p : points(FL & E & R))
        if (e.geo.adj_mask[p] & N0) EXT |= bit<M>(p);
    // Strings of both colours can join. Defender strings link through a common neighbour that is
    // not wall: a shared liberty joins them, a shared wall stone does not. Attacker strings join
    // if they stand in EXT and are not wall.
    for (bool grew = true; grew;) {
        grew = false;
        for (int k = 0; k < v.nstrings; ++k) {
            const int rep = e.node.string_list[k];
            const b_gamt<M>* s = node_string(e, rep);
            if (s->string & TS) continue;
            const bool def = (s->string & Sd) || rep == TGT || has(s->string, T::kind5_index);
            bool join;
            if (def) join = (s->adjacent & EXT & ~WALL) || (s->string & EXT);
            else join = !(s->string & WALL) && (s->string & EXT);
            if (!join) continue;
            TS |= s->string;
            EXT |= s->adjacent;
            grew = true;
        }
    }
    // 3.6 Area.
    M ext2 = EXT;
    for (int p : points(EXT & L2 & E)) ext2 |= e.geo.adj_mask[p] & FL & E;
    const M A = (ext2 & ~WALL) | TS;
    if (!(A & v.tgroup_adj)) return;
    // Region points only from here on: the pseudo-points never enter the area.
    M Ap = A & ~WALL & ~T::marked_bits & kRegionBits;
    comps c;
    // (a) enclosed pockets behind a first-line attacker stone
    components(e.geo, R & ~Ap, c);
    {
        // Additions are collected and applied after the loop, so all pockets are tested against
        // the same area.
        M add = 0;
        for (int k = 0; k < c.n; ++k) {
            if (c.adj[k] & ~Ap) continue;
            const M fa = c.adj[k] & FL & Sa;
            if (!fa) continue;
            // One stone decides for the pocket, the lowest of its first-line attacker stones. A
            // diagonal neighbour in the attacker's wall that is not an attacker stone keeps the
            // pocket out.
            const int q = low(fa);
            const M dg = e.geo.ring2_mask[q] & EW0;
            if (!dg || !(dg & ~Sa)) add |= c.set[k];
        }
        Ap |= add;
    }
    // (b)
    components(e.geo, Ap, c);
    for (int k = 0; k < c.n; ++k)
        if (!(c.set[k] & (TS0 | N0))) Ap &= ~c.set[k];
    // (c)
    components(e.geo, R & ~Ap, c);
    {
        const M before = Ap;
        M drop = 0, add = 0;
        for (int k = 0; k < c.n; ++k) {
            // An outside part touching weak strings is not filled; the weak strings on its border
            // are dropped whole instead. Removal is applied last and wins over the additions.
            if (c.adj[k] & DW) {
                const M pts = c.adj[k] & DW;
                drop |= pts;
                for (int j = 0; j < nd; ++j) {
                    const b_gamt<M>* s = side_string(e, 1, j);
                    if (s->string & pts) drop |= s->string;
                }
            } else if (!(c.adj[k] & ~before)) {
                add |= c.set[k];
            }
        }
        Ap = (Ap | add) & ~drop;
    }
    // (d)
    {
        M add = 0;
        for (int x : points(Ap & FL & E)) {
            // The area is extended along the first line unless x has a defender stone beside it in
            // the area and no area neighbour off the first line.
            const M nb = e.geo.adj_mask[x] & Ap;
            if (!(nb & Sd) || (nb & R & ~FL))
                add |= e.geo.adj_mask[x] & FL & E & ~(e.geo.class3_pts | e.geo.class6_pts);
        }
        Ap |= add & kRegionBits;
        Ap = close_enclosed(e.geo, Ap);
    }
    // (e)
    components(e.geo, Ap, c);
    // Stricter than (b): target-side stones alone no longer keep a component, it must hold one of
    // their neighbours.
    for (int k = 0; k < c.n; ++k)
        if (!(c.set[k] & N0)) Ap &= ~c.set[k];

    // 3.7 Group: the target and the goal strings inside the area apart from it.
    M Q1 = bit<M>(TGT);
    for (int k = 0; k < nd; ++k) {
        const b_gamt<M>* s = side_string(e, 1, k);
        if ((s->string & goals & Ap) && !(s->string & v.tgroup) && !(s->adjacent & v.tgroup)) Q1 |= s->string;
    }
    // 3.8 Size.
    if (cnt(R & ~Ap) < 3) return;
    if (cnt(Ap & ~tstring) > kQuestionMax) {
        components(e.geo, Ap, c);
        int idx[W];
        int n = 0;
        for (int k = 0; k < c.n; ++k)
            if (c.adj[k] & M0) idx[n++] = k;
        if (n < 2) return;
        // Smallest first, ties in the order found.
        for (int a = 1; a < n; ++a)
            for (int b = a; b > 0 && cnt(c.set[idx[b]]) < cnt(c.set[idx[b - 1]]); --b) {
                const int t = idx[b];
                idx[b] = idx[b - 1];
                idx[b - 1] = t;
            }
        bool found = false;
        // Tries leaving out one component at a time, smallest first, while 2^k < n: one try for n
        // = 2, two for n = 3 or 4, three for n = 5. The largest is never tried.
        for (int k = 0; (1 << k) < n && k < n; ++k) {
            const M tryA = Ap & ~c.set[idx[k]];
            if (cnt(tryA & ~tstring) > kQuestionMax) continue;
            bool ok = true;
            for (int j = 0; j < nd && ok; ++j) {
                const b_gamt<M>* s = side_string(e, 1, j);
                // A defender string touching the reduced area must keep a liberty in it, or the
                // sub-problem would show it without one.
                if ((s->adjacent & tryA) && !(s->libs & tryA)) ok = false;
            }
            if (ok) {
                Ap = tryA;
                found = true;
                break;
            }
        }
        if (!found) return;
    }
    // 3.9 Escape points on the safe side leave; the parts next to the target remain.
    {
        M drop = 0;
        for (int x : points(Ap & E & v.esc_pts & e.geo.class3_pts)) {
            if (e.geo.adj_mask[x] & E & ~e.geo.class3_pts) drop |= bit<M>(x) | (e.geo.adj_mask[x] & e.geo.class3_pts);
        }
        Ap &= ~drop;
    }
    M Q0 = 0;
    components(e.geo, Ap, c);
    for (int k = 0; k < c.n; ++k)
        if (c.set[k] & v.tgroup_adj) Q0 |= c.set[k];
    Q0 &= kRegionBits;
    // Goal stones must all lie in the target group, the question group or the defender's wall;
    // otherwise the answer would not cover the whole goal.
    if (cnt(Q0) < kDefenderAreaMin || (Q0 & EW1) || (goals & ~(v.tgroup | Q1 | EW1))) return;
    question.question_masks[0] = Q0;
    question.question_masks[1] = Q1;
    question.question_mode = kModeDefenderFirst;
    question.question_built = 0;
    cp.question_state = kQuestionPending;
}

// Builds a line of first-line points from a start b, then walks it from the far end back towards b
// until one yields a candidate. Q0 and Q1 must be set before the call.
int tlpfocus(tsuobj<M>& e) {
    const vald_t<M>& v = e.node.vald;
    const M Q0 = e.x64.question.question_masks[0], Q1 = e.x64.question.question_masks[1];
    const M FL = e.geo.edge_pts, L2 = e.geo.line2_pts, E = v.empty, Sa = v.stone[0], Sd = v.stone[1];
    const M EW1 = v.enc_wall[1];
    const M X = FL & v.enc_area[1] & Q0;
    if (!X) return -1;

    // The first-line start b and its direction.
    int b = -1, dir = -1;
    // Scans from the highest index. The start is the neighbour y, not x, and need not lie in Q0;
    // the points after it must.
    for (M rest = X; rest && b < 0;) {
        const int x = high(rest);
        rest &= ~bit<M>(x);
        for (int k = 0; k < 4; ++k) {
            const int y = e.geo.rnbr[x][k];
            if (y < 0 || y >= TGT || !has(FL, y) || (e.geo.adj_mask[y] & EW1)) continue;
            b = y;
            dir = k;
            break;
        }
    }
    if (b < 0) return -1;
    int L[W];
    int n = 0;
    L[n++] = b;
    for (int y = e.geo.rnbr[b][dir]; n < W && y >= 0 && y < TGT && has(Q0, y); y = e.geo.rnbr[y][dir]) L[n++] = y;

    int cand = -1;
    for (int i = n - 1; i >= 0 && cand < 0; --i) {
        const int a = L[i];
        const bool at_b = i == 0;
        if (e.geo.adj_mask[a] & L2 & Q1) {
            cand = a;
            break;
        }
        // Without diagonal contact to the group the walk moves one point closer to b, and gives up
        // at b itself.
        if (!(e.geo.ring2_mask[a] & Q1)) {
            if (at_b) return -1;
            continue;
        }
        // c is the point farther from b, p the one nearer to it; -1 marks the end of the line.
        const int c = i + 1 < n ? L[i + 1] : -1;
        const int p = i > 0 ? L[i - 1] : -1;
        if (has(E, a)) {
            if (c < 0 || has(e.geo.corner_pts, a) || (e.geo.adj_mask[a] & ~Q0)) return -1;
            if (has(Sa, c)) {
                // If the attacker stone at c has a defender neighbour in atari, the focus is that
                // string's liberty, the capture; otherwise it is a.
                const M da = e.geo.adj_mask[c] & Sd & v.atari;
                const b_gamt<M>* ds = da ? node_string(e, low(da)) : nullptr;
                cand = ds && ds->libs ? low(ds->libs) : a;
            } else if (has(E, c)) {
                const b_gamt<M>* t = trial_string(e, c, c);
                if (t && t->nlib == 2 && (e.node.cand_eval[c].atari & e.geo.adj_mask[c] & Sd)) cand = c;
                else if (!(e.geo.adj_mask[a] & ~E)) cand = a;
                else return -1;
            } else {
                return -1;
            }
        } else if (has(Sd, a)) {
            const b_gamt<M>* t = p >= 0 ? trial_string(e, p, p) : nullptr;
            if (p >= 0 && has(v.tried, p) && t && t->nlib >= 2 && (e.geo.ring2_mask[a] & Sd)) cand = p;
            else return -1;
        } else if (has(Sa, a)) {
            // Not being at b guarantees that p exists here.
            if (!at_b && !(e.geo.adj_mask[a] & L2 & (E | Sa))) {
                cand = p;
            } else if ((e.geo.adj_mask[a] & L2 & E) && c >= 0 && (e.geo.adj_mask[c] & FL & E & ~bit<M>(a))) {
                cand = c;
            } else {
                return -1;
            }
        } else {
            return -1;
        }
    }
    // Whatever the branch, the focus must be a region index that was tried as a move and is not in
    // ladder_strings2. The return then converts it to a board point.
    if (cand < 0 || cand >= TGT || !has(v.tried, cand) || has(v.ladder_strings2, cand)) return -1;
    return e.geo.region_points[cand];
}

}  // namespace tsucore
