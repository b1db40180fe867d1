// Node check on loaded problems at the root and along short lines played on
// the move stack: what every examined node holds (excluded stones and
// illegal moves, the pass bit), the pass and ko rules of the line,
// repetition, and the GK probes of the node and of its children.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver_staged/memo/gk.h"
#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/node_check.h"
#include "solver_staged/search/repetition.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

constexpr std::int32_t kPassModeFlag = tsucr::kFlagPassMode;

class StagedNodeCheck : public ::testing::Test {
public:
    vaktest::staged_node node;

    void load(const Board& rows, int to_move, int yosekou = 1) {
        ASSERT_EQ(node.load(rows, to_move,
                            [&](vaktest::code_board& b) {
                                b.pa.yosekou = yosekou;
                                b.pa.memory_budget = 1 << 20;
                            }),
                  TSU_RUNNING);
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    tsucr::ply_record& cur() { return node.e().line.cur_ply; }
    // Runs the node check; checks that the stack is as found (after a census,
    // which writes the current strings' liberties into their records).
    int check(int& pending) {
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        const vaktest::staged_stack before(e());
        const int g = tsucr::tsuchk(e(), pending);
        EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "stack not restored";
        EXPECT_EQ(e().report.internal_error, 0);
        return g;
    }
    int check() {
        int pending = 0;
        return check(pending);
    }
    // Keeps the examined node as its ply and plays index i (63 the pass) for the side to move.
    void descend(int i) {
        auto& L = e().line;
        L.plies[L.depth] = L.cur_ply;
        L.move_seq[L.depth] = i == tsucr::kPass ? -1 : e().geo.region_points[i];
        ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, i, L.defender_to_move), 0);
        ++L.depth;
        std::swap(L.defender_to_move, L.attacker_to_move);
    }
    // Takes the last move back and returns to its ply.
    void ascend() {
        auto& L = e().line;
        tsucr::b_gambwd(e().stack);
        --L.depth;
        std::swap(L.defender_to_move, L.attacker_to_move);
        L.cur_ply = L.plies[L.depth];
    }
    // What every examined open node holds.
    void expect_invariants() {
        const mask stones = v().stone[0] | v().stone[1];
        EXPECT_TRUE(tsucr::within(stones, cur().excluded)) << "excluded holds every stone";
        EXPECT_GE(cur().node_state, 1);
        EXPECT_LE(cur().node_state, 7);
        if (cur().node_state != tsucr::kNodeOpen) return;
        const int side = e().line.defender_to_move;
        for (int i : tsucr::points(mask(e().geo.region_mask & ~cur().excluded))) {
            EXPECT_GE(tsucr::b_gamchk(e().stack, e().geo, i, side), 0) << "an open candidate the stack refuses: " << i;
            tsucr::b_gambwd(e().stack);
        }
        EXPECT_EQ(cur().ladder_strings, v().ladder_strings);
    }
};

TEST_F(StagedNodeCheck, RootOfOpenShapesHoldsTheInvariants) {
    for (const Board& rows : vaktest::kStagedOpenShapes)
        for (int to_move : {1, 2}) {
            SCOPED_TRACE(rows[0] + " to_move " + std::to_string(to_move));
            load(rows, to_move);
            int pending = -1;
            const int g = check(pending);
            const int nn = e().bsize * e().bsize;
            if (pending == 4) {
                // The life test settles the base with the attacker to move.
                EXPECT_EQ(g, nn);
                EXPECT_EQ(e().line.defender_to_move, 0);
                EXPECT_EQ(e().line.base_verdict[0], tsucr::kNodeWonByRule);
                continue;
            }
            EXPECT_EQ(g, -1);
            EXPECT_EQ(pending, 0);
            expect_invariants();
            EXPECT_EQ(e().line.cand_cursor[0], 0);
            // Every candidate left open was quick-tested at this node.
            if (cur().node_state == tsucr::kNodeOpen) {
                EXPECT_TRUE(tsucr::within(mask(e().geo.region_mask & v().empty & ~cur().excluded), v().quick_tested));
            }
        }
}

TEST_F(StagedNodeCheck, SuicideOnAClass3PointIsExcluded) {
    // The defender's eye on a class-3 point is no eye point of the census, so
    // only the move stack's refusal tells that the attacker cannot play there.
    load({"T...OcOXM", "OOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#########", "#########", "#########", "#########",
          "#########"},
         2);
    const int c = node.idx(0, 5);
    ASSERT_LT(tsucr::b_gamchk(e().stack, e().geo, c, 0), 0);
    int pending = 0;
    check(pending);
    EXPECT_TRUE(tsucr::has(cur().excluded, c));
    if (pending == 0) expect_invariants();
}

TEST_F(StagedNodeCheck, RootPassBit) {
    const Board& rows = vaktest::kStagedOpenShapes[3];
    // A root mask holding the pass keeps the pass out at the root.
    load(rows, 2);
    e().problem.root_mask |= bit(tsucr::kPass);
    check();
    EXPECT_TRUE(tsucr::has(cur().excluded, tsucr::kPass));
    // Mode word 0: the root is in pass mode with the attacker_to_move side as its goal.
    load(rows, 2, 0);
    check();
    EXPECT_TRUE(cur().flags & kPassModeFlag);
    EXPECT_EQ(cur().goal_side, e().line.attacker_to_move);
    EXPECT_TRUE(cur().gk_kind & 0x20);
}

struct pass_case {
    const char* name;
    int yosekou;
    int first, second;  // moves by index: -1 a pass, else (0, column)
    bool pass_mode;
    int pass_count;
    std::int32_t cause;
};

TEST_F(StagedNodeCheck, PassRulesAlongTheLine) {
    const Board& rows = vaktest::kStagedOpenShapes[3];
    const std::vector<pass_case> cases = {
        // The side that is not the goal side passes: the count runs to the mode word.
        {"one pass, mode word 2", 2, -1, 99, false, -1, 0},
        {"one pass, mode word 1", 1, -1, 99, true, 0, 0x20000000},
        // A move after the pass: the count changes sign with the side to move.
        {"pass then a move", 2, -1, 1, false, 1, 0},
        // Then the goal side passes: pass mode by the goal side.
        {"move then the goal side's pass", 2, 1, -1, true, 0, 0x10000000},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(rows, 2, k.yosekou);
        check();
        ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
        auto index = [&](int m) { return m < 0 ? tsucr::kPass : node.idx(0, m); };
        descend(index(k.first));
        check();
        if (k.second != 99) {
            ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
            descend(index(k.second));
            check();
        }
        EXPECT_EQ((cur().flags & kPassModeFlag) != 0, k.pass_mode);
        EXPECT_EQ(cur().pass_count, k.pass_count);
        EXPECT_EQ(cur().flags & 0x30000000, k.cause);
        expect_invariants();
    }
}

TEST_F(StagedNodeCheck, ADefenderMoveAwayFromTheTargetSeedsNothing) {
    // The target's group in the top corner lives or dies at (0, 2); the
    // group in the lower corner is cut off from it by the frame. After the
    // defender's move in the lower corner the attacker's node is read around
    // every defender stone, as after a pass: the target's part stays in the
    // move area and the zone, and the vital point stays a candidate.
    const Board rows = {"O...OM##", "TOOOOM##", "MMMMMM##", "########", "########", "MMMMM###", "OOOOM###", "....M###"};
    for (const int away : {0, 1, 2, 3}) {
        SCOPED_TRACE("defender's move at (7, " + std::to_string(away) + ")");
        load(rows, 1);
        check();
        ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
        descend(node.idx(7, away));
        check();
        const int target = node.idx(1, 0), vital = node.idx(0, 2);
        EXPECT_EQ(cur().life_seed, tsucr::kNone) << "no seed";
        EXPECT_TRUE(tsucr::has(cur().move_area, target)) << "the move area holds the target";
        if (cur().node_state != tsucr::kNodeOpen) continue;
        EXPECT_TRUE(tsucr::has(cur().life_zone, target)) << "the zone holds the target";
        EXPECT_FALSE(tsucr::has(cur().excluded, vital)) << "the vital point stays a candidate";
        expect_invariants();
    }
}

// A ko on the first line: the attacker takes the defender's stone on (0, 3)
// from (0, 4), the defender takes back.
const Board kKo = {"T.XO.O..M", "OOOXO...M", "OOO.O...M", "OOOOO...M", "........M",
                   "XXXXXXXXM", "MMMMMMMMM", "#########", "#########"};

TEST_F(StagedNodeCheck, KoCaptureAndRepetition) {
    load(kKo, 2);
    check();
    ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
    const int take = node.idx(0, 4), back = node.idx(0, 3);
    ASSERT_TRUE(tsucr::has(v().empty, take));
    descend(take);
    check();
    EXPECT_EQ(cur().ko_point, take) << "the ko capture's point";
    expect_invariants();
    if (cur().node_state != tsucr::kNodeOpen) GTEST_SKIP() << "the life test settled the capture";
    descend(back);
    check();
    EXPECT_EQ(cur().repeat_ply, 0) << "the root position again";
    EXPECT_TRUE(cur().node_state == tsucr::kNodeWonByRepetition || cur().node_state == tsucr::kNodeLostByRepetition ||
                (cur().flags & tsucr::kFlagKoCycle));
}

// Plays, from the current open node, the first line of `moves` moves whose
// nodes all stay open (the last with life areas shared with its parent) and
// whose defender moves seed the life test; false when there is none. The
// line's nodes are examined on the way.
bool open_line(StagedNodeCheck& t, int moves);

TEST_F(StagedNodeCheck, GkProbeOfTheNodeAndOfItsParent) {
    // Down to a defender node whose move area its child keeps (the seed of
    // both is a defender move of the line), then one move more.
    load(vaktest::kStagedOpenShapes[3], 2);
    check();
    ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
    ASSERT_TRUE(open_line(*this, 4)) << "no line of open nodes";
    auto& L = e().line;
    const int last = e().geo.region_index[L.move_seq[3]];
    // Register the node at depth 4 as lost, with a point of its own and its parent's life areas.
    const mask areas = cur().life_areas & L.plies[3].life_areas;
    ASSERT_NE(areas, 0u);
    cur().gk_point = tsucr::low(areas);
    L.plies[4] = cur();
    ASSERT_NE(tsucr::RegGK(e().memo, e().report, e().line, e().geo), nullptr);

    // The same node again: the probe finds it lost.
    const int hits = e().report.stats.gk_hits[L.defender_to_move];
    check();
    EXPECT_EQ(cur().node_state, tsucr::kNodeLost);
    EXPECT_TRUE(cur().flags & 0x2000);
    EXPECT_EQ(e().report.stats.gk_hits[L.defender_to_move], hits + 1);

    // Its parent: the child probe of the last move finds the same entry and wins the node with it.
    ascend();
    check();
    EXPECT_EQ(cur().node_state, tsucr::kNodeWon);
    EXPECT_EQ(L.move_seq[3], e().geo.region_points[last]);
    EXPECT_TRUE(tsucr::has(v().settled, last));
}

// A loss registered as the search registers it (the ply as the node check
// left it, no slot point set by hand) is found again: by the node's own probe
// and by its parent's probe of the move. In each row the node ends a line of
// open nodes whose life areas leave out region point 0, the top-left region
// point behind the wall. In pass mode a defender node lies under an attacker
// node, which probes it by side to move and mode alone.
struct found_again_case {
    const char* name;
    Board rows;
    int yosekou;
    bool pass_first;  // the attacker passes at the root (mode word 1: pass mode)
    int moves;        // the line's length after it
    int defender;     // 1: the line ends at a defender node
};

TEST_F(StagedNodeCheck, RegisteredLossIsFoundAgain) {
    // The open shape turned about its vertical axis: the wall of attacker
    // stones in column 4, a defender string with the target on its right.
    const Board behind_wall = {"MO..X..O", "M...X..O", "MO..X..T", "M...X...",
                               "M...X...", "M...X...", "M...X...", "MMMMMMMM"};
    const std::vector<found_again_case> cases = {
        {"attacker node, passes counted", behind_wall, 1, false, 4, 0},
        {"defender node, passes counted", behind_wall, 1, false, 3, 1},
        {"attacker node, pass mode from the root", behind_wall, 0, false, 4, 0},
        {"defender node, pass mode from the root", behind_wall, 0, false, 3, 1},
        {"attacker node, pass mode after a pass", behind_wall, 1, true, 3, 0},
        {"defender node, pass mode after a pass", behind_wall, 1, true, 2, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, 2, k.yosekou);
        check();
        ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
        if (k.pass_first) {
            descend(tsucr::kPass);
            check();
            ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
            ASSERT_TRUE(cur().flags & kPassModeFlag);
        }
        ASSERT_TRUE(open_line(*this, k.moves)) << "no line of open nodes";
        auto& L = e().line;
        const int D = L.depth;
        ASSERT_EQ(L.defender_to_move, k.defender);
        ASSERT_FALSE(tsucr::has(cur().life_areas, 0)) << "region point 0 lies in the node's life areas";
        ASSERT_TRUE(tsucr::has(cur().life_areas, cur().life_point)) << "the search registers no such node";
        const int last = e().geo.region_index[L.move_seq[D - 1]];
        L.plies[D] = cur();
        ASSERT_NE(tsucr::RegGK(e().memo, e().report, e().line, e().geo), nullptr);

        check();
        EXPECT_EQ(cur().node_state, tsucr::kNodeLost) << "the node's own probe";
        ascend();
        check();
        EXPECT_EQ(cur().node_state, tsucr::kNodeWon) << "the parent's probe of the move";
        EXPECT_TRUE(tsucr::has(v().settled, last));
    }
}

TEST_F(StagedNodeCheck, RepeatedPositionAtAReplayBase) {
    // The ko taken and taken back, with the base of a replay at the repeating node.
    load(kKo, 2);
    check();
    descend(node.idx(0, 4));
    check();
    ASSERT_EQ(cur().node_state, tsucr::kNodeOpen);
    descend(node.idx(0, 3));
    e().line.base_depth = 2;
    int pending = 0;
    const int g = check(pending);
    const int nn = e().bsize * e().bsize;
    ASSERT_EQ(cur().repeat_ply, 0);
    if (cur().node_state >= 2) {
        // A repetition verdict ends the replay at once: odd states as 20, even as n*n + 2.
        EXPECT_EQ(g, cur().node_state & 1 ? -1 : nn + 2);
        EXPECT_EQ(pending, cur().node_state & 1 ? 20 : 0);
    } else {
        EXPECT_EQ(pending, 0);
        EXPECT_TRUE(cur().flags & tsucr::kFlagKoCycle);
    }
}

TEST_F(StagedNodeCheck, StatusWordAboveOneIsPending) {
    load(vaktest::kStagedOpenShapes[0], 2);
    e().line.status_word = 9;
    int pending = 0;
    EXPECT_EQ(check(pending), -1);
    EXPECT_EQ(pending, 9);
}

bool open_line(StagedNodeCheck& t, int moves) {
    if (moves == 0) return true;
    auto& e = t.e();
    const mask cands = e.geo.region_mask & ~e.line.cur_ply.excluded;
    for (int i : tsucr::points(cands)) {
        const mask up = e.line.cur_ply.life_areas;
        t.descend(i);
        t.check();
        // A defender move of the line seeds the life test of the node after
        // it: it is played in the target's part of the region, so the move
        // area is the one its parent's probe of the move keys.
        const bool seeds = e.line.defender_to_move || e.line.cur_ply.life_seed != tsucr::kNone;
        const bool open = e.line.cur_ply.node_state == tsucr::kNodeOpen && seeds;
        if (open && (moves > 1 || (e.line.cur_ply.life_areas & up)) && open_line(t, moves - 1)) return true;
        t.ascend();
        t.check();
    }
    return false;
}

}  // namespace
