// Capturing-race reading btlchk and the set-up of the attacker evaluation
// gamval0 of the 64-bit core, on checked nodes.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/btlchk.h"
#include "solver_core/eval64/gamval0.h"
#include "solver_core/eval64/obchk.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using stack_copy = vaktest::stack_copy<M>;
using tsucore::cnt;
using tsucore::low;
using tsucore::points;
using tsuctb::bit;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kCurrent = width<M>::current;
constexpr int kPass = width<M>::pass_index;

// A checked root with the attacker to move and the evaluation's set-up run.
struct Prepared : Node {
    tsucore::gv0_sets<M> sets{};
    bool full = false;
};

// Loads rows with the attacker to move, checks the root node and runs the
// evaluation's set-up.
Prepared prepared(const Rows& rows) {
    Prepared P{vaktest::open_root<M>(rows, 2)};
    P.full = tsucore::gamval0_setup(P.e(), P.sets);
    return P;
}

// obchk of a tried candidate, stored as the full scoring stores it.
void analyse(Obj& e, int p) { e.x64.g0.ob_result[p] = tsucore::obchk(e, p); }

// Nodes where the reading finds a race between a defender string and the
// attacker's alive strings outside the wall.
const Rows kRaceA = {"MMMMMMM", "XOO...X", "XXO.O.O", "XXOTXO.", "XOX...O", ".OXXOO.", ".O.X..O"};
const Rows kRaceB = {"MMMMMMM", "XO.OXXX", ".OXXO.O", ".OTXOOO", "..XXXOO", "O..XXO.", ".OX.O.O"};
// kRaceB less one attacker stone, so the race stays clear when the strings on
// the frame share its liberties.
const Rows kRaceC = {"MMMMMMM", "XO.OXXX", ".O.XO.O", ".OTXOOO", "..XXXOO", "O..XXO.", ".OX.O.O"};
// Nodes with race areas that hold the representatives of two ladder strings.
const Rows kLadderA = {"MMMMMMM", "...X...", "..OX.O.", "..XOO.O", "OOXXTO.", "X.X..X.", "...XO.."};
const Rows kLadderB = {"MMMMMMM", "OOOX.O.", ".XXXOOX", "OXOO.OX", "XXXOTOX", "OXOXX.X", ".O.OX.X"};

TEST(BtlchkCurrent, ClearRaceChoosesADefenderStringAndItsMoves) {
    for (const Rows& rows : {kRaceA, kRaceC}) {
        Prepared P = prepared(rows);
        Obj& e = P.e();
        const stack_copy before(e);
        const M r = tsucore::btlchk(e, kCurrent);
        EXPECT_TRUE(before == stack_copy(e));
        ASSERT_GE(e.x64.race.race_count, 1);
        ASSERT_GE(e.x64.race.race_str, 0);
        ASSERT_LT(e.x64.race.race_str, width<M>::kind5_index);
        // The race string is a defender stone of the chosen area, which its
        // outside neighbours and span surround.
        EXPECT_TRUE(e.stack.gamt_cur->stones[1] & bit(e.x64.race.race_str));
        EXPECT_TRUE(e.x64.race.race_area & bit(e.x64.race.race_str));
        EXPECT_FALSE(e.x64.race.race_area & e.x64.race.race_area_adj);
        EXPECT_EQ(e.x64.race.race_area_span & (e.x64.race.race_area | e.x64.race.race_area_adj),
                  e.x64.race.race_area | e.x64.race.race_area_adj);
        // Some attacker stone bordering the area is held and alive.
        EXPECT_TRUE(e.x64.race.race_area_adj & e.x64.ob.ob_result_cur & e.x64.ob.alive_att[kCurrent] &
                    e.stack.gamt_cur->stones[0]);
        EXPECT_NE(e.x64.race.race_moves, 0u);
        EXPECT_EQ(r, e.x64.race.race_moves);
        EXPECT_FALSE(e.x64.race.race_moves & e.x64.race.race_ko_moves);
        // A second reading of the same node gives the same race.
        const int str = e.x64.race.race_str;
        const M moves = e.x64.race.race_moves, area = e.x64.race.race_area;
        tsucore::btlchk(e, kCurrent);
        EXPECT_EQ(e.x64.race.race_str, str);
        EXPECT_EQ(e.x64.race.race_moves, moves);
        EXPECT_EQ(e.x64.race.race_area, area);
    }
}

TEST(BtlchkCurrent, TwoLadderRepresentativesInTheRaceAreasMeanNoRace) {
    for (const Rows& rows : {kLadderA, kLadderB}) {
        Prepared P = prepared(rows);
        Obj& e = P.e();
        ASSERT_GE(cnt(e.node.vald.reps & e.node.vald.ladder_strings & e.geo.region_mask), 2);
        tsucore::btlchk(e, kCurrent);
        ASSERT_GE(e.x64.race.race_count, 1);
        EXPECT_EQ(e.x64.race.race_str, -1);
        EXPECT_EQ(e.x64.race.race_area | e.x64.race.race_area_adj | e.x64.race.race_area_span, 0u);
        EXPECT_EQ(e.x64.race.race_moves, 0u);
        // Without the ladders the same node is read as a race.
        const M keep = e.node.vald.ladder_strings;
        e.node.vald.ladder_strings = 0;
        tsucore::btlchk(e, kCurrent);
        EXPECT_GE(e.x64.race.race_str, 0);
        e.node.vald.ladder_strings = keep;
        tsucore::btlchk(e, kCurrent);
        EXPECT_EQ(e.x64.race.race_str, -1);
        EXPECT_EQ(e.x64.race.race_moves, 0u);
    }
}

// Candidate positions: the move makes an attacker string next to a race area
// alive and cuts into the race; the attacker wins it when the defender string
// of the area next to that string is shorter of liberties.
struct cut_case {
    Rows rows;
    int r, c;    // the candidate
    int sr, sc;  // the alive attacker stone next to the area
    int dr, dc;  // the defender stone of the area next to it
    bool wins;
};

TEST(BtlchkCandidate, RaceWonOrLostByLiberties) {
    const cut_case cases[] = {
        // Two liberties each: the defender keeps the race.
        {{"MMMMMMM", "...XX.O", "O..XXX.", ".X.T.OO", "OOXOOOX", "X..XXOX", "..O...."}, 2, 2, 4, 2, 4, 1, false},
        // Four against two: the attacker wins.
        {{"MMMMMMM", "X.OOOX.", "XO..X.O", "OXXX...", "O.OT..O", "..OOX..", "O..OX.O"}, 3, 5, 3, 1, 2, 1, true},
    };
    for (const cut_case& k : cases) {
        Prepared P = prepared(k.rows);
        Obj& e = P.e();
        const int p = P.idx(k.r, k.c);
        ASSERT_TRUE(e.node.vald.tried & bit(p));
        tsucore::btlchk(e, kCurrent);
        ASSERT_EQ(e.x64.race.race_str, -1);
        ASSERT_GE(e.x64.race.race_count, 2);
        for (int i = 0; i < P.sets.NC; ++i)
            if (e.node.vald.tried & bit(P.sets.list[i])) analyse(e, P.sets.list[i]);
        // The liberties of the two strings after the move.
        const b_gamt<M>* att = tsucore::trial_string(e, p, P.idx(k.sr, k.sc));
        const b_gamt<M>* def = tsucore::trial_string(e, p, P.idx(k.dr, k.dc));
        ASSERT_TRUE(att && def);
        ASSERT_EQ(att->side, 0);
        EXPECT_EQ(def->nlib < att->nlib, k.wins);
        const stack_copy before(e);
        tsucore::btlchk(e, p);
        EXPECT_TRUE(before == stack_copy(e));
        EXPECT_TRUE(e.x64.race.race_cut_moves & bit(p));
        EXPECT_EQ((e.x64.race.race_win_moves & bit(p)) != 0, k.wins);
        EXPECT_TRUE(e.x64.race.race_hit_areas);
        EXPECT_GE(e.node.cand_eval[p].btl_value, 1);
        // The race of the current position is left as it was.
        EXPECT_EQ(e.x64.race.race_str, -1);
    }
}

TEST(BtlchkCandidate, UntriedMoveReadsNoRecord) {
    Prepared P = prepared(kRaceA);
    Obj& e = P.e();
    tsucore::btlchk(e, kCurrent);
    const int untried = low(e.geo.region_mask & ~e.node.vald.tried);
    ASSERT_GE(untried, 0);
    const M hit = e.x64.race.race_hit_moves, win = e.x64.race.race_win_moves, cut = e.x64.race.race_cut_moves,
            moves = e.x64.race.race_moves;
    e.node.cand_eval[untried].btl_value = 0;
    EXPECT_EQ(tsucore::btlchk(e, untried), 0u);
    EXPECT_EQ(e.x64.race.race_hit_moves, hit);
    EXPECT_EQ(e.x64.race.race_win_moves, win);
    EXPECT_EQ(e.x64.race.race_cut_moves, cut);
    EXPECT_EQ(e.x64.race.race_moves, moves);
    EXPECT_EQ(e.node.cand_eval[untried].btl_value, 0);
}

// ------------------------------------------------------------ set-up

TEST(Gamval0Setup, RowsAndWorkingSetsOfTheNode) {
    for (const Rows& rows : {kRaceA, kLadderB}) {
        Prepared P = prepared(rows);
        Obj& e = P.e();
        const vald_t<M>& v = e.node.vald;
        const tsucore::gv0_sets<M>& s = P.sets;
        const M S1 = e.stack.gamt_cur->stones[1];
        // Candidates: the target area outside the excluded points.
        EXPECT_EQ(s.L, v.tmask & e.geo.region_mask & ~e.line.cur_ply.excluded);
        ASSERT_EQ(s.NC, cnt(s.L));
        for (int i = 1; i < s.NC; ++i) EXPECT_LT(s.list[i - 1], s.list[i]);
        // The current position's analysis and the rows of the next ply.
        EXPECT_EQ(e.x64.g0.ob_result[kCurrent], e.x64.ob.ob_result_cur);
        for (int p = 0; p < W; ++p) {
            EXPECT_EQ(e.line.ob_by_move[0][p], ~S1 & e.x64.ob.ob_result_cur);
            EXPECT_EQ(e.line.scope_by_move[0][p], e.node.cand_eval[kCurrent].me_best[0].points);
        }
        EXPECT_EQ(e.x64.g0.held_union, e.x64.ob.ob_result_cur);
        EXPECT_EQ(e.x64.g0.small_union, v.small_areas);
        EXPECT_FALSE(e.x64.g0.ob_free & ~(e.x64.ob.alive_att[kCurrent] & e.x64.ob.ob_result_cur & ~v.atari));
        EXPECT_EQ(e.line.cur_ply.cand_mask, e.geo.region_mask);
        EXPECT_EQ(e.x64.race.race_str, -1);
        EXPECT_EQ(v.eval_moves2 & v.marked_libs[0], v.marked_libs[0]);
        // At the root: no previous move, so no capture-back and no edge run.
        EXPECT_EQ(s.prev_index, kPass);
        EXPECT_EQ(s.cap_back, 0u);
        EXPECT_EQ(s.edge_run, 0u);
        // Empty points by their number of empty neighbours.
        M all = 0;
        for (int k = 0; k < 5; ++k) {
            EXPECT_FALSE(all & e.x64.g0.empty_by_nbrs[k]);
            all |= e.x64.g0.empty_by_nbrs[k];
            for (int q : points(e.x64.g0.empty_by_nbrs[k])) EXPECT_EQ(cnt(e.geo.adj_mask[q] & v.empty), k);
        }
        EXPECT_EQ(all, v.empty & ~bit(kPass));
        // The open areas split open_target, each seeded at its lowest point.
        EXPECT_FALSE(e.x64.ob.open_target & ~(v.open_area[0] & v.tmask & ~e.x64.ob.ob_result_cur));
        M areas = 0, seeds = 0;
        for (int k = 0; k < e.x64.ob.area_count; ++k) {
            EXPECT_FALSE(areas & s.area_set[k]);
            areas |= s.area_set[k];
            seeds |= s.area_set[k] & (~s.area_set[k] + 1);
            EXPECT_EQ(s.area_size_at[k], cnt(s.area_set[k]));
            EXPECT_FALSE(s.area_adj_at[k] & s.area_set[k]);
        }
        EXPECT_EQ(areas, e.x64.ob.open_target);
        EXPECT_EQ(seeds, s.area_seeds);
        EXPECT_FALSE(e.x64.ob.closed_areas & ~areas);
        EXPECT_FALSE(e.x64.ob.pair_moves & s.pair_nbrs);
        EXPECT_FALSE(s.cut_gaps & ~(e.geo.edge_pts & ~v.enc_gaps[0]));
    }
}

TEST(Gamval0Setup, NothingOfAnEarlierNodeCarriesOver) {
    Prepared P = prepared(kRaceA);
    Obj& e = P.e();
    const tsucore::gv0_sets<M> first = P.sets;
    const M weak = e.x64.ob.weak_nbr_moves, pairs = e.x64.ob.pair_moves, zone = first.zone_moves;
    // Values another node could have left in the working members and in the
    // set-up's sets.
    tsucore::gv0_sets<M> again;
    for (int p = 0; p < W; ++p) {
        e.x64.g0.ob_result[p] = e.x64.ob.alive_att[p] = e.x64.ob.alive_att_adj[p] = e.x64.ob.lad_def_adj[p] = ~M{0};
        again.zone_gain[p] = 99;
    }
    e.x64.ob.weak_nbr_moves = e.x64.ob.few_area_moves = e.x64.ob.pair_moves = e.x64.race.race_hit_areas =
        e.x64.race.race_free_area = ~M{0};
    e.x64.ob.att_marks = e.x64.ob.att_marks_x = again.ladder_libs = again.weak_adj = ~M{0};
    tsucore::gamval0_setup(e, again);
    EXPECT_EQ(again.L, first.L);
    EXPECT_EQ(e.x64.ob.weak_nbr_moves, weak);
    EXPECT_EQ(e.x64.ob.pair_moves, pairs);
    EXPECT_EQ(again.zone_moves, zone);
    EXPECT_EQ(e.x64.ob.few_area_moves, 0u);
    EXPECT_EQ(e.x64.race.race_hit_areas | e.x64.race.race_free_area, 0u);
    for (int p = 0; p < kCurrent; ++p) {
        EXPECT_EQ(e.x64.g0.ob_result[p], 0u);
        EXPECT_EQ(e.x64.ob.alive_att[p], 0u);
        EXPECT_EQ(e.x64.ob.alive_att_adj[p], 0u);
        if (!(again.zone_moves & bit(p))) {
            EXPECT_EQ(again.zone_gain[p], 0);
        }
        if (!(first.L & bit(p))) {
            EXPECT_EQ(e.x64.ob.lad_def_adj[p], 0u);
        }
    }
}

TEST(Gamval0Setup, EmptyCandidateListStillAnalysesTheNode) {
    Prepared P = prepared(kRaceB);
    Obj& e = P.e();
    for (int p = 0; p < W; ++p) e.line.cand_priority[0][p] = 7;
    for (int p = 0; p < W; ++p) e.line.ob_by_move[0][p] = e.line.scope_by_move[0][p] = 0;
    e.line.cur_ply.excluded = e.geo.region_mask | bit(kPass);
    const stack_copy before(e);
    tsucore::gv0_sets<M> s;
    tsucore::gamval0_setup(e, s);
    EXPECT_TRUE(before == stack_copy(e));
    EXPECT_EQ(s.L, 0u);
    EXPECT_EQ(s.NC, 0);
    EXPECT_NE(e.x64.ob.ob_result_cur, 0u);
    for (int p = 0; p < W; ++p) {
        EXPECT_EQ(e.line.cand_priority[0][p], 7);
        EXPECT_EQ(e.line.ob_by_move[0][p], ~e.stack.gamt_cur->stones[1] & e.x64.ob.ob_result_cur);
        EXPECT_EQ(e.line.scope_by_move[0][p], e.node.cand_eval[kCurrent].me_best[0].points);
    }
}

// The path: full scoring for two areas that matter (or one open one), simple
// scoring when the only area is closed or none lies in the zone.
struct path_case {
    Rows rows;
    bool full;
    int areas;
};

TEST(Gamval0Setup, ScoringPathFollowsTheOpenAreas) {
    const path_case cases[] = {
        {{"MMMMMMM", "XO...X.", "OXXOOXX", "....OX.", "OXO.OOX", "...OXXX", "OOXT.OX"}, true, 2},
        {{"MMMMMMM", "..XO..O", "..XX...", "XX...XX", "O.XXX..", "..T.OOO", "XO..X.X"}, true, 2},
        {{"MMMMMMM", ".O.....", "X...X..", "OO.....", ".....OX", ".OT...X", ".XOO.X."}, true, 1},
        {{"MMMMMMM", ".OOXXX.", "OXXO.XX", "O...XO.", "X..XXOX", "O.XOXT.", "X...X.O"}, false, 1},
        {{"MMMMMMM", "XX..X.X", ".XO...O", "...O...", ".XOTX.O", ".XXX.OX", "OX..XX."}, false, 1},
    };
    for (const path_case& k : cases) {
        Prepared P = prepared(k.rows);
        Obj& e = P.e();
        EXPECT_EQ(P.full, k.full);
        EXPECT_EQ(e.x64.ob.area_count, k.areas);
        ASSERT_FALSE(e.node.vald.tmask & e.node.vald.marked_libs[1]);
        if (k.full) {
            EXPECT_NE(e.x64.ob.area_target, 0);
        } else {
            // The single area is closed or outside the zone.
            EXPECT_TRUE(e.x64.ob.area_target == 0 || !(P.sets.area_set[0] & P.sets.zone) ||
                        !(P.sets.area_set[0] & ~e.x64.ob.closed_areas));
        }
    }
}

// Below the root: the defender's move at the parent node is the previous
// move; a pass leaves none. The rows written are those of the node's depth.
TEST(Gamval0Setup, PreviousMoveBelowTheRoot) {
    // The defender's move (kPass the pass) pushed as the sequencer pushes it;
    // false when the child node is not left open.
    auto child = [](Obj& e, int c) {
        e.line.plies[0] = e.line.cur_ply;
        e.line.plies[0].state = 1;
        if (tsucore::b_gamchk(e.stack, e.geo, c, 1) < 0) return false;
        e.line.plies[0].tried |= bit(c);
        e.line.move_seq[0] = c == kPass ? -1 : e.geo.region_points[c];
        e.line.depth = 1;
        e.line.defender_to_move = 0;
        e.line.attacker_to_move = 1;
        for (int p = 0; p < W; ++p) e.line.ob_by_move[0][p] = 5;
        return tsucore::tsuchk(e) == -1 && e.line.cur_ply.state == 1;
    };
    int checked = 0;
    for (int c = 0; c < W; ++c) {
        Node P;
        ASSERT_EQ(P.load(kRaceA, 1, vaktest::node_budget), TSU_RUNNING);
        Obj& e = P.e();
        ASSERT_EQ(e.line.defender_to_move, 1);
        ASSERT_EQ(tsucore::tsuchk(e), -1);
        ASSERT_EQ(e.line.cur_ply.state, 1);
        const bool pass = c == kPass;
        if (!pass && !(e.geo.region_mask & e.node.vald.empty & e.node.vald.tried & ~e.line.cur_ply.excluded & bit(c)))
            continue;
        if (!child(e, c)) continue;
        ++checked;
        tsucore::gv0_sets<M> s;
        const stack_copy before(e);
        tsucore::gamval0_setup(e, s);
        EXPECT_TRUE(before == stack_copy(e));
        EXPECT_EQ(s.prev_index, c);
        for (int p = 0; p < W; ++p) {
            EXPECT_EQ(e.line.ob_by_move[0][p], 5u);
            EXPECT_EQ(e.line.ob_by_move[1][p], ~e.stack.gamt_cur->stones[1] & e.x64.ob.ob_result_cur);
        }
        // Capture-back needs a previous stone in atari; edge runs only answer
        // gaps of the parent's wall.
        if (pass) {
            EXPECT_EQ(s.cap_back, 0u);
        }
        if (!(e.line.ply_enc_gaps[0] & e.geo.edge_pts)) {
            EXPECT_EQ(s.edge_run, 0u);
        }
    }
    EXPECT_GE(checked, 2);
}

// Random 7x7 problems under a row of marked stones, attacker to move.
std::vector<Rows> random_boards(std::uint64_t seed, int n) {
    auto rnd = [&](int k) {
        seed = seed * 6364136223846793005ULL + 1442695040888963407ULL;
        return static_cast<int>((seed >> 33) % static_cast<std::uint64_t>(k));
    };
    std::vector<Rows> boards;
    while (static_cast<int>(boards.size()) < n) {
        Rows rows(7, std::string(7, '.'));
        rows[0] = "MMMMMMM";
        const int dens = 6 + rnd(8);
        for (int r = 1; r < 7; ++r)
            for (int c = 0; c < 7; ++c) {
                const int x = rnd(20);
                rows[r][c] = x < dens ? '.' : x < dens + (20 - dens) / 2 ? 'X' : 'O';
            }
        rows[3 + rnd(4)][1 + rnd(5)] = 'T';
        boards.push_back(rows);
    }
    return boards;
}

// The root of the problem loaded into P, checked and left open with the
// attacker to move; false when it is not.
bool open_node(Node& P, const Rows& rows) {
    if (P.load(rows, 2, vaktest::node_budget) != TSU_RUNNING) return false;
    try {
        return tsucore::tsuchk(P.e()) == -1 && P.e().line.cur_ply.state == 1;
    } catch (const tsu_internal_error&) {
        return false;  // the node check refused the position
    }
}

// Eye codes and vital points of the open areas over many nodes: a closed
// area of fewer than three points has no empty neighbour next to another
// area; a single area with an empty point away from attacker stones has no
// vital point, and a vital point scores above 0.
TEST(Gamval0Setup, OpenAreasOverManyNodes) {
    int single = 0;
    for (const Rows& rows : random_boards(77, 300)) {
        Node P;
        if (!open_node(P, rows)) continue;
        Obj& e = P.e();
        tsucore::gv0_sets<M> s;
        tsucore::gamval0_setup(e, s);
        const vald_t<M>& v = e.node.vald;
        const M S0 = e.stack.gamt_cur->stones[0];
        for (int k = 0; k < e.x64.ob.area_count; ++k) {
            const M F = s.area_set[k];
            if (cnt(F) >= 3 || !(F & e.x64.ob.closed_areas)) continue;
            EXPECT_EQ(F & e.x64.ob.closed_areas, F);
            for (int q : points(s.area_adj_at[k] & v.empty))
                EXPECT_FALSE(e.geo.adj_mask[q] & e.x64.ob.open_target & ~F);
        }
        if (e.x64.ob.area_count != 1) {
            EXPECT_EQ(s.vital_point, -1);
            continue;
        }
        ++single;
        bool away = false;
        for (int q : points(s.area_set[0] & v.empty)) away = away || !(e.geo.adj_mask[q] & S0);
        if (away) {
            EXPECT_EQ(s.vital_point, -1);
        }
        if (s.vital_point >= 0) {
            EXPECT_TRUE(s.area_set[0] & bit(s.vital_point));
            EXPECT_GT(s.vital_score[s.vital_point], 0);
        }
    }
    EXPECT_GT(single, 10);
}

// The vital point of a single open area: the point whose neighbourhood holds
// every attacker stone of the area and most of the area; none when an empty
// point of the area is away from every attacker stone.
struct vital_case {
    Rows rows;
    int r, c;  // the vital point, -1 none
};

TEST(Gamval0Setup, VitalPointOfTheSingleArea) {
    const vital_case cases[] = {
        {{"MMMMMMM", "MOOOOOM", "MO.X.OM", "MOOTOOM", "MMMMMMM", ".......", "......."}, 2, 3},
        {{"MMMMMMM", "M.....M", "MOOOOOM", "MOX.XOM", "MOOTOOM", "MMMMMMM", "......."}, 3, 3},
        {{"MMMMMMM", "MOOOOOM", "MO.X.OM", "MO...OM", "MOOTOOM", "MMMMMMM", "......."}, -1, -1},
    };
    for (const vital_case& k : cases) {
        Node P;
        ASSERT_TRUE(open_node(P, k.rows));
        Obj& e = P.e();
        tsucore::gv0_sets<M> s;
        tsucore::gamval0_setup(e, s);
        ASSERT_EQ(e.x64.ob.area_count, 1);
        if (k.r < 0) {
            EXPECT_EQ(s.vital_point, -1);
            continue;
        }
        const int q = P.idx(k.r, k.c);
        EXPECT_EQ(s.vital_point, q);
        EXPECT_EQ(s.vital_score[q], 4);
    }
}

// Shape pass: a shared liberty between two attacker strings on opposite sides
// is a pair point, unless a neighbouring shared liberty is one as well; an
// empty point under a defender stone whose diagonals hold attacker stones is
// a cut.
struct shape_case {
    Rows rows;
    vaktest::Cells pairs, pair_nbrs, cuts;
};

TEST(Gamval0Setup, PairPointsAndCuts) {
    const shape_case cases[] = {
        {{"MMMMMMM", ".......", ".X.X...", ".......", "...T...", ".......", "......."}, {{2, 2}}, {}, {}},
        {{"MMMMMMM", ".......", ".XOX...", ".....O.", "...TO..", ".......", "......."}, {}, {}, {{3, 2}}},
        {{"MMMMMMM", ".......", "..XX...", ".......", "..XX...", "....T..", "......."}, {}, {{3, 2}, {3, 3}}, {}},
    };
    for (const shape_case& k : cases) {
        Node P;
        ASSERT_TRUE(open_node(P, k.rows));
        Obj& e = P.e();
        tsucore::gv0_sets<M> s;
        tsucore::gamval0_setup(e, s);
        auto pts = [&](const vaktest::Cells& v) { return P.cells(v); };
        const M rows12 = [&] {
            M m = 0;
            for (int r = 2; r < 7; ++r)
                for (int c = 0; c < 7; ++c) m |= P.at(r, c);
            return m;
        }();
        ASSERT_EQ(s.L & (pts(k.pairs) | pts(k.pair_nbrs) | pts(k.cuts)), pts(k.pairs) | pts(k.pair_nbrs) | pts(k.cuts));
        // Below the row next to the marked stones.
        EXPECT_EQ(e.x64.ob.pair_moves & rows12, pts(k.pairs));
        EXPECT_EQ(s.pair_nbrs & rows12, pts(k.pair_nbrs));
        EXPECT_EQ(s.cut_moves & rows12, pts(k.cuts));
        EXPECT_FALSE(e.x64.ob.pair_moves & s.pair_nbrs);
    }
}

// The whole evaluation on many nodes: the set-up and either scoring path give
// every candidate a priority of at least 1 and leave the move stack alone.
TEST(Gamval0Entry, EveryCandidateGetsAPriority) {
    std::vector<Rows> boards = {kRaceA, kRaceB, kLadderA, kLadderB};
    for (const Rows& rows : random_boards(2026, 400)) boards.push_back(rows);
    int nodes = 0, full = 0;
    for (const Rows& rows : boards) {
        Node P;
        if (!open_node(P, rows)) continue;
        Obj& e = P.e();
        ++nodes;
        tsucore::gv0_sets<M> s;
        full += tsucore::gamval0_setup(e, s);
        for (int p = 0; p < W; ++p) e.line.cand_priority[0][p] = 0;
        const stack_copy before(e);
        tsucore::gamval0(e);
        EXPECT_TRUE(before == stack_copy(e));
        for (int i = 0; i < s.NC; ++i) {
            const int p = s.list[i];
            if (e.line.cur_ply.excluded & bit(p)) continue;
            EXPECT_GE(e.line.cand_priority[0][p], 1) << "candidate " << p << " of\n"
                                                     << rows[1] << "\n"
                                                     << rows[2] << "\n"
                                                     << rows[3] << "\n"
                                                     << rows[4] << "\n"
                                                     << rows[5] << "\n"
                                                     << rows[6];
        }
    }
    EXPECT_GT(nodes, 100);
    EXPECT_GT(full, 0);
    EXPECT_GT(nodes - full, 0);
}

// Capture-back: the defender's lone stone on the corner has one liberty; the
// attacker string next to it gets liberties to fill.
TEST(Gamval0Setup, CaptureBackAfterALoneCornerStone) {
    const Rows rows = {"MMMMMMM", "XXX..OO", ".X.....", "......X", "XX..OOX", "XX.T...", "..X.XX."};
    Node P;
    ASSERT_EQ(P.load(rows, 1, vaktest::node_budget), TSU_RUNNING);
    Obj& e = P.e();
    ASSERT_EQ(tsucore::tsuchk(e), -1);
    ASSERT_EQ(e.line.cur_ply.state, 1);
    // The defender's move on the corner, pushed as the sequencer pushes it.
    const int c = P.idx(6, 0);
    e.line.plies[0] = e.line.cur_ply;
    e.line.plies[0].state = 1;
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, c, 1), 0);
    e.line.plies[0].tried |= bit(c);
    e.line.move_seq[0] = e.geo.region_points[c];
    e.line.depth = 1;
    e.line.defender_to_move = 0;
    e.line.attacker_to_move = 1;
    ASSERT_EQ(tsucore::tsuchk(e), -1);
    ASSERT_EQ(e.line.cur_ply.state, 1);
    tsucore::gv0_sets<M> s;
    tsucore::gamval0_setup(e, s);
    EXPECT_EQ(s.prev_index, c);
    const b_gamt<M>* ps = e.node.cur_strings[c];
    ASSERT_EQ(ps->nstone, 1);
    ASSERT_EQ(ps->nlib, 1);
    ASSERT_TRUE(e.node.vald.tried & ps->libs);
    ASSERT_NE(s.cap_back, 0u);
    // Liberties of the attacker string next to the stone, or of a defender
    // string in atari next to that string.
    const b_gamt<M>* sx = e.node.cur_strings[P.idx(5, 0)];
    M allowed = sx->libs;
    for (int q : points(sx->adjacent & e.stack.gamt_cur->stones[1] & e.node.vald.atari))
        allowed |= e.node.cur_strings[q]->libs;
    EXPECT_EQ(s.cap_back & ~allowed, 0u);
    EXPECT_EQ(s.cap_back & ~e.node.vald.empty, 0u);
}

}  // namespace
