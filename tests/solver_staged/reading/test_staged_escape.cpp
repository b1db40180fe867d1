// Escape reading of the staged solver on loaded, censused problems: the route
// table's entries, the chain codes of stones on an edge chain, and the masks
// of open and closed routes on crafted first-line shapes.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/escape.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Stones on classed points: P/Q class 1, R/S class 2, U/V class 3 (the first
// of each pair the target's colour, the second the other colour).
const std::map<char, std::int32_t> kClassed = {
    {'P', point_code(kKindOwn, 1)},   {'Q', point_code(kKindOther, 1)}, {'R', point_code(kKindOwn, 2)},
    {'S', point_code(kKindOther, 2)}, {'U', point_code(kKindOwn, 3)},   {'V', point_code(kKindOther, 3)},
};

// Two first-line class-1 points (6,2) and (6,3), each the other's c1:
//   chain 0: c0 (6,2), c1 (6,3), c2 (5,2), c3 (4,2), c4 (5,1), c5 (4,1)
//   chain 1: c0 (6,3), c1 (6,2), c2 (5,3), c3 (5,2), c4 (5,4), c5 (4,4)
const Board kChains = {"M......", ".......", "...T...", ".......", ".cb.c..", ".cbbc..", "..aa..."};

class StagedEscape : public ::testing::Test {
protected:
    vaktest::staged_node node;
    // Loads the rows with the given cells replaced, to move as given, and takes the census.
    void load(Board rows, const std::map<std::pair<int, int>, char>& cells, int defender_to_move) {
        for (const auto& [rc, ch] : cells) rows[rc.first][rc.second] = ch;
        ASSERT_EQ(node.load(rows, 1,
                            [&](vaktest::code_board& b) {
                                for (int r = 0; r < b.n; ++r)
                                    for (int c = 0; c < b.n; ++c)
                                        if (const auto it = kClassed.find(rows[r][c]); it != kClassed.end())
                                            b.codes[b.at(r, c)] = it->second;
                            }),
                  TSU_RUNNING);
        e().line.defender_to_move = defender_to_move;
        e().line.attacker_to_move = 1 - defender_to_move;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    mask cells(const std::vector<std::pair<int, int>>& l) { return node.cells(l); }
    // Every escape mask of the node.
    std::vector<mask> escape_masks() {
        return {v().esc_border, v().esc_border_adj, v().esc_strings2, v().esc_pts, v().esc_ext,
                v().esc_moves,  v().esc_def_stones, v().esc_strings,  v().esc_area};
    }
};

TEST(StagedRouteTable, EntryCounts) {
    int zero = 0, open = 0, closed = 0;
    for (int code = 0; code < tsucr::kRouteCodes; ++code) {
        const std::int32_t w = tsucr::tardtbl[code];
        if (!w) ++zero;
        else if (w & tsucr::kRouteOpen) ++open;
        else ++closed;
    }
    EXPECT_EQ(zero, 769);
    EXPECT_EQ(open, 64);
    EXPECT_EQ(closed, 191);
    for (int code = tsucr::kRouteCodes; code < tsucr::kRouteEntries; ++code) EXPECT_EQ(tsucr::tardtbl[code], 0);
    // A word per kind: an empty chain, an open route, a route without defender
    // moves, the widest route set.
    EXPECT_EQ(tsucr::tardtbl[0], 0x33);
    EXPECT_EQ(tsucr::tardtbl[1], 0x10020);
    EXPECT_EQ(tsucr::tardtbl[9], 0x110000);
    EXPECT_EQ(tsucr::tardtbl[82], 0x88);
    EXPECT_EQ(tsucr::tardtbl[517], 0x3f2);
    EXPECT_EQ(tsucr::tardtbl[1023], 0);
}

TEST_F(StagedEscape, ProblemWithoutEdgeChainsWritesNothing) {
    load({"M......", ".......", "...T...", ".......", ".......", ".......", "......."}, {}, 1);
    ASSERT_EQ(e().problem.edge_chain_count, 0);
    e().problem.edge_chain_result[0] = 77;
    EXPECT_EQ(tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line), 0);
    for (mask m : escape_masks()) EXPECT_EQ(m, 0u);
    EXPECT_EQ(e().problem.edge_chain_result[0], 77);
}

TEST_F(StagedEscape, ChainWithoutFirstPointIsSkipped) {
    load(kChains, {}, 1);
    ASSERT_EQ(e().problem.edge_chain_count, 2);
    e().problem.edge_chains[0][0] = tsucr::kNone;
    e().problem.edge_chains[1][0] = tsucr::kNone;
    tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
    EXPECT_EQ(e().problem.edge_chain_result[0], -1);
    EXPECT_EQ(e().problem.edge_chain_result[1], -1);
    EXPECT_EQ(v().esc_moves | v().esc_pts | v().esc_ext | v().esc_area | v().esc_strings, 0u);
}

struct code_case {
    const char* name;
    std::map<std::pair<int, int>, char> cells;
    int code0, code1;
};

TEST_F(StagedEscape, ChainCodesTellWhatStandsOnTheChain) {
    const std::vector<code_case> cases = {
        {"empty chains", {}, 0, 0},
        {"defender on (6,2): c0 of chain 0, c1 of chain 1", {{{6, 2}, 'P'}}, 1, 2},
        {"attacker on (6,2)", {{{6, 2}, 'Q'}}, 16, 32},
        {"attacker on (5,2): c2 of chain 0, c3 of chain 1", {{{5, 2}, 'S'}}, 64, 128},
        {"defender on (5,2)", {{{5, 2}, 'R'}}, 4, 8},
        {"defender on c4 of chain 0", {{{5, 1}, 'U'}}, 16, 0},
        {"attacker on c5 of chain 0", {{{4, 1}, 'V'}}, 512, 0},
        {"defender on c5 of chain 0", {{{4, 1}, 'U'}}, 32, 0},
        {"attacker on c4 and c5 of chain 1", {{{5, 4}, 'V'}, {{4, 4}, 'V'}}, 0, 256 + 512},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kChains, k.cells, 1);
        ASSERT_EQ(e().problem.edge_chain_count, 2);
        EXPECT_EQ(e().problem.edge_chains[0][0], node.idx(6, 2));
        EXPECT_EQ(e().problem.edge_chains[1][0], node.idx(6, 3));
        tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
        EXPECT_EQ(e().problem.edge_chain_result[0], k.code0);
        EXPECT_EQ(e().problem.edge_chain_result[1], k.code1);
    }
}

TEST_F(StagedEscape, EmptyChainsGiveTheInnerPointsAsMoves) {
    // Route word 0x33: c0 and c1 are no defender moves and form the
    // attacker's route set; the inner points c2 to c5 are the moves of either side.
    for (int dtm : {1, 0}) {
        SCOPED_TRACE(dtm);
        load(kChains, {}, dtm);
        const mask inner = cells({{5, 2}, {4, 2}, {5, 1}, {4, 1}, {5, 3}, {5, 4}, {4, 4}});
        tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
        EXPECT_EQ(v().esc_moves, inner);
        EXPECT_EQ(v().esc_ext, 0u);
        EXPECT_EQ(v().esc_area, 0u);
        EXPECT_EQ(v().esc_pts, 0u);
        // The target stone stands off the marked lines: it runs, with its border.
        EXPECT_EQ(v().esc_border, cells({{2, 3}}));
        EXPECT_EQ(v().esc_border_adj, cells({{1, 3}, {3, 3}, {2, 2}, {2, 4}}));
        EXPECT_EQ(v().esc_strings, 0u);
    }
}

TEST_F(StagedEscape, DefenderStoneOnTheFirstLineOpensTheRoute) {
    // Chain 0 code 1 and chain 1 code 2 are open routes: no defender move is
    // needed on them; the attacker's route sets, c1 of chain 0 and c2, c3 of
    // chain 1, are the escape's extent. Chain 1's route set also takes its
    // first-line points since its c0 is empty, so (6,3) is no attacker move.
    for (int dtm : {1, 0}) {
        SCOPED_TRACE(dtm);
        load(kChains, {{{6, 2}, 'P'}}, dtm);
        tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
        EXPECT_EQ(v().esc_area, cells({{6, 2}}));
        if (dtm) {
            EXPECT_EQ(v().esc_moves, 0u);
            EXPECT_EQ(v().esc_ext, 0u);
        } else {
            EXPECT_EQ(v().esc_ext, cells({{6, 3}, {5, 3}, {5, 2}}));
            EXPECT_EQ(v().esc_moves, cells({{6, 2}, {5, 2}, {4, 2}, {5, 1}, {4, 1}, {5, 4}, {4, 4}}));
        }
        // The first-line stone has no liberty shared with a running string: not taken.
        EXPECT_EQ(v().esc_border, cells({{2, 3}}));
    }
}

TEST_F(StagedEscape, Code82OpensOnlyAgainstAShortAttackerString) {
    // Chain 0: defender on c1, attacker on c0 and c2. With four liberties the
    // attacker string keeps the route closed; with the defender's stones on
    // (6,1) and c4 it has two, and the route opens.
    const std::map<std::pair<int, int>, char> base = {{{6, 2}, 'Q'}, {{6, 3}, 'P'}, {{5, 2}, 'S'}};
    auto with_c4 = base;
    with_c4[{6, 1}] = 'O';
    with_c4[{5, 1}] = 'U';
    for (const auto& [cells_, open] : {std::pair{base, false}, std::pair{with_c4, true}}) {
        SCOPED_TRACE(open);
        load(kChains, cells_, 1);
        tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
        EXPECT_EQ(e().problem.edge_chain_result[0], 82);
        EXPECT_EQ(e().problem.edge_chain_result[1], 1 + 32 + 128);
        const mask ch0 = cells({{6, 2}, {6, 3}, {5, 2}, {4, 2}, {5, 1}, {4, 1}});
        EXPECT_EQ(v().esc_area, open ? ch0 & e().stack.gamt_cur->stones[1] : 0u);
        if (!open) {
            // Closed, word 0x88: c3 is no defender move.
            EXPECT_FALSE(tsucr::has(v().esc_moves, node.idx(4, 2)));
            EXPECT_TRUE(tsucr::has(v().esc_moves, node.idx(5, 1)));
        }
    }
}

TEST_F(StagedEscape, LastMoveWithoutSecondLineNeighbourAddsNoPoint) {
    // The defender's last move (6,2) is c1 of chain 1 (code 2): its string's
    // only second-line neighbour (5,2) is a class-2 point, so the rule that
    // looks there does not apply. The only key point is (5,1), beside c0 of
    // chain 0, from the side-stone test; never region point 0.
    load(kChains, {{{6, 2}, 'P'}, {{6, 1}, 'X'}}, 0);
    e().line.depth = 1;
    e().line.move_seq[0] = node.pt(6, 2);
    tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
    ASSERT_EQ(e().problem.edge_chain_result[1], 2);
    EXPECT_EQ(v().esc_pts, cells({{5, 1}}));
    EXPECT_FALSE(tsucr::has(v().esc_pts, 0));
}

TEST_F(StagedEscape, LastMoveBesideTheEmptyFirstPoint) {
    // Chain 0 empty (code 0), the attacker to move after the defender's move
    // (6,1) beside c0. A first-line liberty of that stone among the marked
    // group's liberties is the key point; a second-line one is looked up
    // beside c1, and there is none there: the rule does not apply.
    struct libs_case {
        std::pair<int, int> lib;
        mask want_is_lib;  // 1 when the liberty itself is the key point
    };
    for (const libs_case& k : {libs_case{{6, 0}, 1}, libs_case{{5, 0}, 0}, libs_case{{5, 1}, 0}}) {
        SCOPED_TRACE(k.lib.first * 10 + k.lib.second);
        load(kChains, {{{6, 1}, 'O'}}, 0);
        e().line.depth = 1;
        e().line.move_seq[0] = node.pt(6, 1);
        v().marked_libs = cells({k.lib});
        tsucr::escchk(e(), e().geo, e().problem, e().stack, e().node, e().line);
        ASSERT_EQ(e().problem.edge_chain_result[0], 0);
        EXPECT_EQ(v().esc_pts, k.want_is_lib ? cells({k.lib}) : 0u);
    }
}

}  // namespace
