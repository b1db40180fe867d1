// Attacker move priorities of the 64-bit core, full scoring: the levels, on
// checked nodes after the set-up and the preparation.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/btlchk.h"
#include "solver_core/eval64/gamval0.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using Sets = tsucore::gv0_sets<M>;
using Prep = tsucore::gv0_prep<M>;
using tsucore::cnt;
using tsucore::has;
using tsucore::high;
using tsucore::low;
using tsucore::points;
using tsuctb::bit;
using vaktest::attacker_node;
using vaktest::checked;
using vaktest::node_recipe;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;

// The ordering's part before the evaluation (the row zeroed below the pass
// entry), the set-up and the full scoring's preparation, whatever path the
// set-up chose.
void prepare(Obj& e, Sets& s, Prep& p) {
    for (int i = 0; i < width<M>::pass_index; ++i) e.line.cand_priority[e.line.depth][i] = 0;
    tsucore::gamval0_setup(e, s);
    tsucore::gamval0_prepare(e, s, p);
}

// The move stack and the census it rests on.
struct Stack {
    int count;
    const b_gamt<M>* cur;
    b_gamt<M>** strings;
    std::vector<unsigned char> records, maps;
    explicit Stack(const Obj& e)
        : count(e.stack.gamt_count),
          cur(e.stack.gamt_cur),
          strings(e.node.cur_strings),
          records(reinterpret_cast<const unsigned char*>(e.stack.gamt),
                  reinterpret_cast<const unsigned char*>(e.stack.gamt) + sizeof e.stack.gamt),
          maps(reinterpret_cast<const unsigned char*>(e.stack.string_map),
               reinterpret_cast<const unsigned char*>(e.stack.string_map) + sizeof e.stack.string_map) {}
    bool operator==(const Stack&) const = default;
};

// Takes candidate u out of the tried set, as for a move the node check did
// not play, and fills its trial slots (string records, string map, record)
// with `fill`.
void untry(Obj& e, int u, M fill) {
    e.node.vald.tried &= ~bit(u);
    for (b_gamt<M>& g : e.node.trial_gamt[u]) {
        std::memset(&g, fill ? 0x5a : 0, sizeof g);
        g.stones[0] = g.stones[1] = g.empty = g.captured = g.string = g.adjacent = g.ring2 = g.libs = fill;
    }
    for (b_gamt<M>*& m : e.node.trial_map[u]) m = &e.node.trial_gamt[u][u];
    candval_t<M>& R = e.node.cand_eval[u];
    std::memset(&R, fill ? 0x5a : 0, sizeof R);
}

// Rules outside the one under test that would move a candidate's level:
// cleared so that a telling case shows one rule alone.
void quiet_adjustments(Obj& e, Sets& s, Prep& p) {
    e.x64.race.race_hit_moves = e.x64.race.race_win_moves = e.x64.race.race_cut_moves = 0;
    s.zone_moves = p.zone_moves2 = 0;
    for (int& g : s.zone_gain) g = 0;
    s.edge_run = 0;
    s.cap_back = 0;
    e.node.vald.enc_area[1] = 0;
    e.line.cur_ply.question_mask = 0;
}

// A candidate that reaches the scoring rules of its own: tried, neither a
// free point nor a weak neighbour, off the ladder-lost moves, no capture-back,
// goal ladder, second-line class point or two-liberty target liberty, no
// defender ko point, no pocket of the current position, no enclosure gap.
bool plain(const Obj& e, int p) {
    const vald_t<M>& v = e.node.vald;
    const b_gamt<M>* t = tsucore::trial_string(e, p, p);
    if (!t || (t->string & v.ladder_strings2)) return false;
    if (has(e.x64.ob.free_empty | e.x64.ob.weak_nbr_moves | v.kos_def | v.enc_gaps[0] |
                e.node.cand_eval[kCurrent].enc_pockets2,
            p))
        return false;
    if (has(e.geo.class2_pts | e.geo.class3_pts, p)) return false;
    if (e.node.cand_eval[p].ladder_strs & (e.problem.goal_mask | v.tgroup)) return false;
    const b_gamt<M>* T = e.node.cur_strings[width<M>::target_index];
    if (T && has(T->libs, p)) return false;
    return true;
}

int stored(int level, const Obj& e, int p) { return level <= 1 ? 1 : level - 1 + (has(e.geo.corner_pts, p) ? 0 : 1); }

// ---------------------------------------------------------------------------

// Any node: every listed candidate ends with a priority of at least 1, the
// rest of the row is untouched, the candidate mask only loses candidates, and
// the move stack is as it was.
TEST(Gamval0Levels, RandomNodesKeepTheInvariants) {
    int nodes = 0, scored = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(60, 20261216)) {
        Node P = vaktest::build<M>(r);
        Obj& e = P.e();
        const int d = e.line.depth;
        Sets s;
        Prep p;
        prepare(e, s, p);
        const Stack before(e);
        const M mask = e.line.cur_ply.cand_mask;
        int row[W];
        std::memcpy(row, e.line.cand_priority[d], sizeof row);
        tsucore::gamval0_levels(e, s, p);
        EXPECT_TRUE(before == Stack(e)) << vaktest::board_text(r.rows);
        EXPECT_EQ(e.line.cur_ply.cand_mask & ~mask, 0u);
        for (int i = 0; i < W; ++i) {
            if (has(s.L, i)) {
                EXPECT_GE(e.line.cand_priority[d][i], 1) << "candidate " << i << "\n" << vaktest::board_text(r.rows);
                ++scored;
            } else {
                EXPECT_EQ(e.line.cand_priority[d][i], row[i]) << "index " << i;
            }
        }
        ++nodes;
    }
    EXPECT_GT(nodes, 40);
    EXPECT_GT(scored, 200);
}

// A candidate that was not tried at this node: whatever its trial slots hold
// changes no priority and no candidate mask, and it scores the untried level
// 0x80 when nothing else claims it.
TEST(Gamval0Levels, UntriedCandidatesReadNoTrialData) {
    int checked = 0, level = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(40, 7)) {
        int u = -1;
        {
            Node P0 = vaktest::build<M>(r);
            Sets s0;
            Prep p0;
            prepare(P0.e(), s0, p0);
            const M tried = s0.L & P0.e().node.vald.tried;
            if (!tried) continue;
            u = low(tried);
        }
        int prio[2][W];
        M mask[2];
        bool quiet = false;
        for (int g = 0; g < 2; ++g) {
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            untry(e, u, g ? ~M{0} : M{0});
            Sets s;
            Prep p;
            prepare(e, s, p);
            ASSERT_TRUE(has(s.L, u));
            tsucore::gamval0_levels(e, s, p);
            std::memcpy(prio[g], e.line.cand_priority[e.line.depth], sizeof prio[g]);
            mask[g] = e.line.cur_ply.cand_mask;
            quiet = !has(e.x64.ob.weak_nbr_moves | e.x64.ob.free_empty | s.edge_run | s.zone_moves | p.zone_moves2 |
                             e.node.cand_eval[kCurrent].enc_pockets2,
                         u) &&
                    s.zone_gain[u] == 0;
            if (g == 1 && quiet) {
                EXPECT_EQ(prio[g][u], stored(0x80, e, u)) << vaktest::board_text(r.rows);
                ++level;
            }
        }
        EXPECT_EQ(std::memcmp(prio[0], prio[1], sizeof prio[0]), 0) << "candidate " << u << "\n"
                                                                    << vaktest::board_text(r.rows);
        EXPECT_EQ(mask[0], mask[1]);
        ++checked;
    }
    EXPECT_GT(checked, 20);
    EXPECT_GT(level, 5);
}

// A candidate that captures a ladder string touching the target group scores
// 0xB00 less its laddered stones, and a capture-back liberty 0xB00 plus its
// gain: both above every level the comparison reaches (at most 0x880 before
// the additions).
TEST(Gamval0Levels, GoalLadderAndCaptureBackScoreTheTopLevels) {
    int checked = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(60, 99)) {
        Node P = vaktest::build<M>(r);
        Obj& e = P.e();
        Sets s;
        Prep p;
        prepare(e, s, p);
        const vald_t<M>& v = e.node.vald;
        M cands = 0;
        for (int q : points(s.L))
            if (plain(e, q)) cands |= bit(q);
        if (cnt(cands) < 2) continue;
        const int lad = low(cands);
        const int cb = high(cands);
        e.node.cand_eval[lad].ladder_strs |= (e.problem.goal_mask | v.tgroup) & e.stack.gamt_cur->stones[1];
        if (!(e.node.cand_eval[lad].ladder_strs & (e.problem.goal_mask | v.tgroup))) continue;
        s.cap_back = bit(cb);
        tsucore::gamval0_levels(e, s, p);
        const int d = e.line.depth;
        EXPECT_GE(e.line.cand_priority[d][lad], 0xB00 - 1) << vaktest::board_text(r.rows);
        EXPECT_GE(e.line.cand_priority[d][cb], 0xB00 - 1) << vaktest::board_text(r.rows);
        ++checked;
    }
    EXPECT_GT(checked, 10);
}

// The comparison of candidates with nested safe gains: against a candidate
// whose result holds p's gain while p's result misses part of the other's
// gain, the flags are exactly 2; a further candidate whose result misses p's
// gain adds flag 1, and flags 3 score 0x100 above flags 2 (0x680 against
// 0x580, or 0x300 against 0x200 for a marked candidate).
TEST(Gamval0Levels, NestedGainsFlagsTwoAgainstThree) {
    int checked = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(300, 4242)) {
        int prio[2] = {0, 0};
        bool ok = true;
        for (int g = 0; g < 2 && ok; ++g) {
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            Sets s;
            Prep pr;
            prepare(e, s, pr);
            const vald_t<M>& v = e.node.vald;
            const M S0 = e.stack.gamt_cur->stones[0] & e.geo.region_mask;
            // p reaches the comparison; q1 and q2 are tried candidates the
            // comparison looks at.
            int p = -1, list[W];
            int n = 0;
            for (int c : points(s.L)) {
                if (p < 0 && plain(e, c)) p = c;
                else if (has(v.tried, c) && !has(e.x64.ob.weak_nbr_moves | e.x64.ob.free_empty | v.ladder_strings2, c))
                    list[n++] = c;
            }
            if (p < 0 || n < 2 || !S0) {
                ok = false;
                break;
            }
            const int q1 = list[0], q2 = list[1];
            // Two attacker strings with two liberties next to p give no flag.
            const M two = e.geo.adj_mask[p] & S0 & v.lib2 & ~v.atari;
            if (two) {
                const b_gamt<M>* a = e.node.cur_strings[low(two)];
                if (!a || (two & ~a->string)) {
                    ok = false;
                    break;
                }
            }
            const M rest = e.geo.region_mask & ~e.x64.ob.ob_result_cur & ~bit(p);
            if (!rest) {
                ok = false;
                break;
            }
            const int x = low(S0);
            const int y = low(rest);
            quiet_adjustments(e, s, pr);
            e.node.vald.small_areas = 0;
            for (M& h : pr.safe_gain) h = 0;
            e.x64.ob.closed_areas = 0;
            e.x64.ob.area_count = 3;
            e.x64.race.race_moves = 0;
            pr.safe_gain[p] = bit(x);
            e.x64.g0.ob_result[p] = e.x64.ob.ob_result_cur;
            pr.safe_gain[q1] = bit(x) | bit(y);
            e.x64.g0.ob_result[q1] = bit(x) | e.x64.ob.ob_result_cur;
            e.x64.ob.layer_count_at[q1] = 0;
            if (g == 1) {
                pr.safe_gain[q2] = bit(x);
                e.x64.g0.ob_result[q2] = 0;
            }
            tsucore::gamval0_levels(e, s, pr);
            prio[g] = e.line.cand_priority[e.line.depth][p];
        }
        if (!ok) continue;
        EXPECT_EQ(prio[1] - prio[0], 0x100) << vaktest::board_text(r.rows);
        ++checked;
    }
    EXPECT_GT(checked, 15);
}

// An edge-run candidate gains 0x300 up to 0x6FF, or 0x10 from a level above
// 0x6FE; a defender ko point that gains nothing in the open target and leaves
// no defender stone next to it in atari ends at 1, the lowest priority.
TEST(Gamval0Levels, EdgeRunAndEmptyKoPoint) {
    int runs = 0, kos = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(60, 515)) {
        int level[2] = {0, 0};
        int p = -1;
        for (int g = 0; g < 2; ++g) {
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            Sets s;
            Prep pr;
            prepare(e, s, pr);
            if (p < 0) {
                for (int q : points(s.L & ~e.geo.corner_pts))
                    if (plain(e, q)) {
                        p = q;
                        break;
                    }
                if (p < 0) break;
            }
            s.edge_run = g ? bit(p) : M{0};
            tsucore::gamval0_levels(e, s, pr);
            level[g] = e.line.cand_priority[e.line.depth][p];
        }
        if (p < 0 || level[0] <= 1) continue;
        const int expect = level[0] > 0x6FE ? level[0] + 0x10 : std::min(level[0] + 0x300, 0x6FF);
        EXPECT_EQ(level[1], expect) << "candidate " << p << "\n" << vaktest::board_text(r.rows);
        ++runs;

        Node P = vaktest::build<M>(r);
        Obj& e = P.e();
        Sets s;
        Prep pr;
        prepare(e, s, pr);
        const vald_t<M>& v = e.node.vald;
        const b_gamt<M>* t = tsucore::trial_string(e, p, p);
        const candval_t<M>& R = e.node.cand_eval[p];
        const M S0 = e.stack.gamt_cur->stones[0], S1 = e.stack.gamt_cur->stones[1];
        if (cnt((t->captured | R.ladder_strs) & S1) >= 2) continue;
        if (S0 & v.atari & ~R.atari) continue;
        if (e.geo.adj_mask[p] & t->stones[1] & R.atari) continue;
        if (R.eyes_att & v.kos_att) continue;
        e.node.vald.kos_def |= bit(p);
        e.x64.ob.open_target |= bit(p);
        e.x64.g0.ob_result[p] = e.x64.ob.ob_result_cur;
        pr.safe_gain[p] = 0;
        tsucore::gamval0_levels(e, s, pr);
        EXPECT_EQ(e.line.cand_priority[e.line.depth][p], 1) << "candidate " << p << "\n" << vaktest::board_text(r.rows);
        ++kos;
    }
    EXPECT_GT(runs, 10);
    EXPECT_GT(kos, 5);
}

// The candidates the scoring loop scores: the set-up's list.
M scored(const Sets& s) {
    M m = 0;
    for (int i = 0; i < s.NC && i < W; ++i)
        if (s.list[i] >= 0 && s.list[i] < width<M>::region_max) m |= bit(s.list[i]);
    return m;
}

// The defender's ko points and the current position's spare points, the last
// two adjustments, on every listed candidate at once: a ko point whose trial
// eyes hold the attacker's ko point rises to 0x210; one whose result reaches
// beside it and leaves the attacker's ko point out sinks to 0x201; a move that
// catches two stones is spared the fall to 1. A spare point of the current
// position is stored as 1, or 2 on a shared liberty off the corner, unless one
// of the move's own spare points lies beside it.
TEST(Gamval0Levels, KoPointsAndSparePoints) {
    struct ko_case {
        const char* name;
        void (*set)(Obj&, Sets&, Prep&, M kp);
        // The check of candidate p with priority pr; true when the case's rule decided it.
        bool (*check)(const Obj&, int p, int pr);
    };
    const ko_case cases[] = {
        {"eyes on the attacker's ko point: 0x210 at least",
         [](Obj& e, Sets& s, Prep&, M kp) {
             for (int p : points(scored(s))) e.node.cand_eval[p].eyes_att = kp;
         },
         [](const Obj& e, int p, int pr) {
             EXPECT_GE(pr, stored(0x210, e, p)) << p;
             return pr == stored(0x210, e, p);
         }},
        {"a result beside the move that leaves the ko point out: 0x201 at most",
         [](Obj& e, Sets& s, Prep&, M kp) {
             const M S0 = e.stack.gamt_cur->stones[0];
             e.x64.ob.open_target &= ~scored(s);
             for (int p : points(scored(s))) {
                 candval_t<M>& R = e.node.cand_eval[p];
                 R.eyes_att = R.ladder_strs = 0;
                 R.atari |= S0 & e.node.vald.atari;
                 e.x64.g0.ob_result[p] = tsucore::lowbit(e.geo.adj_mask[p] & e.geo.region_mask & ~kp);
             }
         },
         [](const Obj& e, int p, int pr) {
             const b_gamt<M>* t = tsucore::trial_string(e, p, p);
             if (!t || !has(e.node.vald.tried, p) || !e.x64.g0.ob_result[p]) return false;
             if (cnt(t->captured & e.stack.gamt_cur->stones[1]) >= 2) return false;
             EXPECT_LE(pr, stored(0x201, e, p)) << p;
             return pr == stored(0x201, e, p);
         }},
        {"a move that catches two stones: not 1",
         [](Obj& e, Sets& s, Prep& pp, M) {
             const M S1 = e.stack.gamt_cur->stones[1] & e.geo.region_mask;
             const M two = tsucore::lowbit(S1) | tsucore::lowbit(S1 & ~tsucore::lowbit(S1));
             e.x64.ob.open_target |= scored(s);
             for (int p : points(scored(s))) {
                 candval_t<M>& R = e.node.cand_eval[p];
                 R.eyes_att = 0;
                 R.ladder_strs = two;
                 R.atari = 0;
                 e.x64.g0.ob_result[p] = e.x64.ob.ob_result_cur;
                 pp.safe_gain[p] = 0;
             }
         },
         [](const Obj& e, int p, int pr) {
             if (!has(e.node.vald.tried, p) || cnt(e.stack.gamt_cur->stones[1] & e.geo.region_mask) < 2) return false;
             EXPECT_GT(pr, 1) << p;
             return true;
         }},
    };
    std::vector<int> decided(std::size(cases));
    int spare = 0, kept = 0;
    for (const node_recipe& r : vaktest::random_attacker_nodes<M>(60, 1217)) {
        for (std::size_t i = 0; i < std::size(cases); ++i) {
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            Sets s;
            Prep pr;
            prepare(e, s, pr);
            const M kp = bit(high(e.geo.region_mask & ~scored(s)));
            if (!(e.geo.region_mask & ~scored(s))) break;
            e.node.vald.kos_def |= scored(s);
            e.node.vald.kos_att = kp;
            e.node.cand_eval[kCurrent].enc_pockets2 = 0;
            cases[i].set(e, s, pr, kp);
            tsucore::gamval0_levels(e, s, pr);
            for (int p : points(scored(s)))
                if (cases[i].check(e, p, e.line.cand_priority[e.line.depth][p])) ++decided[i];
        }
        // Spare points: every candidate is one, on a shared liberty or not.
        for (const int mode : {0, 1, 2}) {  // no shared liberty, all on shared liberties, own pockets beside
            const bool beside = mode == 2;
            Node P = vaktest::build<M>(r);
            Obj& e = P.e();
            Sets s;
            Prep pr;
            prepare(e, s, pr);
            e.node.cand_eval[kCurrent].enc_pockets2 = scored(s);
            e.node.vald.shared_libs[0] = mode == 0 ? M{0} : scored(s);
            for (int p : points(scored(s))) e.node.cand_eval[p].enc_pockets2 = beside ? e.geo.adj_mask[p] : M{0};
            tsucore::gamval0_levels(e, s, pr);
            for (int p : points(scored(s))) {
                const int got = e.line.cand_priority[e.line.depth][p];
                const bool own_beside = beside && e.geo.adj_mask[p];
                if (own_beside) {
                    if (got > 2) ++kept;
                    continue;
                }
                const int want = has(e.node.vald.shared_libs[0], p) && !has(e.geo.corner_pts, p) ? 2 : 1;
                EXPECT_EQ(got, want) << p << "\n" << vaktest::board_text(r.rows);
                ++spare;
            }
        }
    }
    for (std::size_t i = 0; i < std::size(cases); ++i) EXPECT_GT(decided[i], 0) << cases[i].name;
    EXPECT_GT(spare, 0);
    EXPECT_GT(kept, 0);
}

// Nodes where the race reading finds a clear race, and nodes whose race areas
// hold two ladder representatives (no race).
const Rows kRaceA = {"MMMMMMM", "XOO...X", "XXO.O.O", "XXOTXO.", "XOX...O", ".OXXOO.", ".O.X..O"};
const Rows kRaceB = {"MMMMMMM", "XO.OXXX", ".OXXO.O", ".OTXOOO", "..XXXOO", "O..XXO.", ".OX.O.O"};
// kRaceB less one attacker stone, so the race stays clear when the strings on
// the frame share its liberties.
const Rows kRaceC = {"MMMMMMM", "XO.OXXX", ".O.XO.O", ".OTXOOO", "..XXXOO", "O..XXO.", ".OX.O.O"};
const Rows kLadderA = {"MMMMMMM", "...X...", "..OX.O.", "..XOO.O", "OOXXTO.", "X.X..X.", "...XO.."};
const Rows kLadderB = {"MMMMMMM", "OOOX.O.", ".XXXOOX", "OXOO.OX", "XXXOTOX", "OXOXX.X", ".O.OX.X"};

// The race level of rule 9 for a candidate of race_moves.
int race_level(const Obj& e, const Prep& pr, int p) {
    const vald_t<M>& v = e.node.vald;
    const b_gamt<M>* t = tsucore::trial_string(e, p, p);
    const candval_t<M>& R = e.node.cand_eval[p];
    const M LR = e.node.cur_strings[e.x64.race.race_str]->libs;
    int b;
    if (!(LR & v.shared_libs[1])) b = pr.open_nbrs_at[p] >= 3 ? 0x750 : 0x740;
    else if (!has(v.shared_libs[1], p)) b = 0x740;
    else b = has(e.x64.ob.pair_moves, p) ? 0x754 : 0x744;
    if (has(v.ladder_strings2, p)) b -= 0x100;
    if (has(R.enc_wall, p)) b += 2;
    if (t->captured & v.touch_nolib[0]) b += 8;
    if (v.touch_nolib[0] & R.ladder_strs) b += 4;
    if (t->nlib == 1) b -= 1;
    return b;
}

// A clear race: the candidates of race_moves score the race levels. Two
// ladder representatives: no race string, and a candidate listed as a race
// move scores exactly as one that is not.
TEST(Gamval0Levels, ClearRaceAgainstTwoLadderRepresentatives) {
    int race = 0;
    for (const Rows& rows : {kRaceA, kRaceC}) {
        Node P = checked<M>(rows);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        // The race of the current position as the reading gives it on the
        // set-up, before the preparation drops its moves for safe gains.
        Sets s;
        Prep pr;
        for (int i = 0; i < width<M>::pass_index; ++i) e.line.cand_priority[e.line.depth][i] = 0;
        tsucore::gamval0_setup(e, s);
        const M moves = tsucore::btlchk(e, kCurrent) & s.L;
        const int str = e.x64.race.race_str;
        ASSERT_GE(str, 0) << vaktest::board_text(rows);
        tsucore::gamval0_prepare(e, s, pr);
        e.x64.race.race_str = str;
        quiet_adjustments(e, s, pr);
        e.x64.race.race_moves = moves;
        for (int p : points(moves)) {
            if (plain(e, p)) pr.safe_gain[p] = 0;
        }
        tsucore::gamval0_levels(e, s, pr);
        for (int p : points(moves)) {
            if (!plain(e, p)) continue;
            EXPECT_EQ(e.line.cand_priority[e.line.depth][p], stored(race_level(e, pr, p), e, p)) << "candidate " << p;
            ++race;
        }
    }
    EXPECT_GT(race, 0);

    for (const Rows& rows : {kLadderA, kLadderB}) {
        int prio[2][W];
        for (int g = 0; g < 2; ++g) {
            Node P = checked<M>(rows);
            Obj& e = P.e();
            ASSERT_TRUE(attacker_node(e));
            Sets s;
            Prep pr;
            prepare(e, s, pr);
            ASSERT_EQ(e.x64.race.race_str, -1) << vaktest::board_text(rows);
            e.x64.race.race_moves = g ? s.L : M{0};
            tsucore::gamval0_levels(e, s, pr);
            std::memcpy(prio[g], e.line.cand_priority[e.line.depth], sizeof prio[g]);
            for (int q : points(s.L)) EXPECT_GE(prio[g][q], 1);
        }
        Node P = checked<M>(rows);
        Obj& e = P.e();
        Sets s;
        Prep pr;
        prepare(e, s, pr);
        for (int p : points(s.L)) {
            if (pr.safe_gain[p]) continue;  // compared candidates read race_moves of their own
            EXPECT_EQ(prio[0][p], prio[1][p]) << "candidate " << p << "\n" << vaktest::board_text(rows);
        }
    }
}

}  // namespace
