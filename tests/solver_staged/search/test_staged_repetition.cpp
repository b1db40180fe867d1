// Repetition checks on lines played on the staged move stack: a ko taken
// and retaken, passes of both sides, moves that would recreate an earlier
// position, a trial repeating the position two plies back, and the ko and
// seki table of tenchk.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/search/repetition.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// A ko at (1,1)/(1,2): the defender takes at (1,1), the attacker retakes at (1,2).
const Board kKo = {".XO...M", "X.XO..M", ".XO...M", "......M", "T.....M", "MMMMMMM", "#######"};
constexpr std::pair<int, int> kTake{1, 1}, kRetake{1, 2}, kPassMove{-1, -1};

class StagedRepetition : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::environment& e() { return node.e(); }
    tsucr::line_t& L() { return node.e().line; }
    tsucr::ply_record& cur() { return node.e().line.cur_ply; }

    // Loads the board with the defender to move at the root.
    void load(const Board& rows, int sekiiki = 0) {
        ASSERT_EQ(node.load(rows, 1, [&](vaktest::code_board& b) { b.pa.sekiiki = sekiiki; }), TSU_RUNNING);
        ASSERT_EQ(L().defender_to_move, 1);
        L().depth = 0;
    }
    // Side to move at ply k (0 attacker, 1 defender): the defender at the root.
    static int side_at(int k) { return k % 2 == 0 ? 1 : 0; }
    // Plays the line, one ply record per move (goal side and flags given per
    // ply), then the census of the node reached with its side to move.
    void play(const std::vector<std::pair<int, int>>& moves, const std::vector<int>& goals = {},
              const std::vector<int>& flags = {}) {
        for (int k = 0; k < static_cast<int>(moves.size()); ++k) {
            tsucr::ply_record& p = L().plies[k];
            p = tsucr::ply_record{};
            p.goal_side = k < static_cast<int>(goals.size()) ? goals[k] : 1;
            p.flags = k < static_cast<int>(flags.size()) ? flags[k] : 0;
            p.repeat_ply = -1;
            const auto [r, c] = moves[k];
            const bool pass = r < 0;
            ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, pass ? tsucr::kPass : node.idx(r, c), side_at(k)), 0)
                << "ply " << k;
            L().move_seq[k] = pass ? -1 : node.pt(r, c);
        }
        const int D = static_cast<int>(moves.size());
        L().depth = D;
        L().defender_to_move = side_at(D);
        L().attacker_to_move = 1 - side_at(D);
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        cur() = tsucr::ply_record{};
        cur().goal_side = D < static_cast<int>(goals.size()) ? goals[D] : 1;
        cur().flags = D < static_cast<int>(flags.size()) ? flags[D] : 0;
        cur().repeat_ply = -1;
        cur().ko_point = cur().ko_point2 = tsucr::kNone;
    }
};

TEST_F(StagedRepetition, KoTakenAndRetakenRepeatsTheRoot) {
    // The attacker's retake recreates the root: a cycle of moves only at
    // r = D - 2. The defender to move again loses it when the node is read
    // for the defender; otherwise it stays open, flagged as a ko cycle left
    // to the side to move. Either way no ply of the cycle is registered.
    struct ko_case {
        const char* name;
        int goal_at_root;  // goal side of the repeated ply
        int want;
        int flags;
    };
    const std::vector<ko_case> cases = {
        {"read for the defender", 1, 4, tsucr::kFlagNoRegister},
        {"read for the attacker", 0, 0, tsucr::kFlagNoRegister | tsucr::kFlagKoCycle | tsucr::kFlagCycleOpen},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kKo);
        play({kTake, kRetake}, {k.goal_at_root, 1, 1});
        ASSERT_EQ(e().stack.gamt_cur->stones[0], (e().stack.gamt_cur - 2)->stones[0]);
        EXPECT_EQ(tsucr::repchk(e()), k.want);
        EXPECT_EQ(cur().repeat_ply, 0);
        EXPECT_EQ(cur().flags & ~tsucr::kFlagRepeatMove & ~tsucr::kFlagRepeatMoves, k.flags);
        EXPECT_EQ(L().plies[0].flags & tsucr::kFlagNoRegister, 0) << "plies before the mark stay";
        EXPECT_EQ(L().plies[1].flags & tsucr::kFlagNoRegister, 0) << "m = D: only the node itself";
    }
}

TEST_F(StagedRepetition, NoCycleWithoutARepeatedPosition) {
    load(kKo);
    play({kTake, {3, 3}, {3, 4}});
    EXPECT_EQ(tsucr::repchk(e()), 0);
    EXPECT_EQ(cur().repeat_ply, -1);
    EXPECT_EQ(cur().flags & tsucr::kFlagNoRegister, 0);
    // At the root there is no line to repeat.
    load(kKo);
    play({});
    EXPECT_EQ(tsucr::repchk(e()), 0);
}

TEST_F(StagedRepetition, TwoPassesAfterEachOther) {
    // Both sides pass: the root repeats through passes. In pass mode the
    // sekiiki switch decides who gains (defender to move: it does with
    // sekiiki set); outside pass mode the cycle stays open.
    struct pass_case {
        const char* name;
        int sekiiki;
        bool pass_mode;
        int want;
    };
    const std::vector<pass_case> cases = {
        {"pass mode, sekiiki 1", 1, true, 4},
        {"pass mode, sekiiki 0", 0, true, 0},
        {"no pass mode, sekiiki 1", 1, false, 0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kKo, k.sekiiki);
        const int pm = k.pass_mode ? tsucr::kFlagPassMode : 0;
        play({kPassMove, kPassMove}, {1, 1, 1}, {pm, pm, pm});
        EXPECT_EQ(tsucr::repchk(e()), k.want);
        EXPECT_EQ(cur().repeat_ply, 0);
        EXPECT_NE(cur().flags & tsucr::kFlagPassCycle, 0);
        EXPECT_NE(cur().flags & tsucr::kFlagNoRegister, 0);
    }
}

TEST_F(StagedRepetition, KoCycleThroughPassesOfBothSides) {
    // Take, two passes, retake: the root comes back four plies later with a
    // pass of each side in between. The cycle stays open (the first move of
    // the cycle was no pass) and only the node is kept out of GK.
    load(kKo);
    play({kTake, kPassMove, kPassMove, kRetake}, {1, 1, 1, 1, 1});
    EXPECT_EQ(tsucr::repchk(e()), 0);
    EXPECT_EQ(cur().repeat_ply, 0);
    EXPECT_NE(cur().flags & tsucr::kFlagPassCycle, 0);
    EXPECT_EQ(cur().flags & tsucr::kFlagKoCycle, 0);
    EXPECT_NE(cur().flags & tsucr::kFlagNoRegister, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(L().plies[k].flags & tsucr::kFlagNoRegister, 0) << k;
}

TEST_F(StagedRepetition, AMoveThatRecreatesAnEarlierPosition) {
    // Defender takes, a threat and its answer, attacker retakes: taking the
    // ko back at once would recreate the position of two plies back.
    load(kKo);
    play({kTake, {3, 3}, {3, 4}, kRetake}, {0, 0, 0, 0, 0});
    ASSERT_EQ(L().defender_to_move, 1);
    const vaktest::staged_stack before(e());
    EXPECT_EQ(tsucr::repchk(e()), 0);
    EXPECT_EQ(cur().repeat_ply, -1);
    EXPECT_EQ(cur().repeat_moves, bit(node.idx(1, 1)));
    EXPECT_NE(cur().flags & tsucr::kFlagRepeatMove, 0);
    EXPECT_EQ(cur().flags & tsucr::kFlagRepeatMoves, 0) << "one recent move only";
    EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "every try taken back";
    // Read for the side to move, the moves are not looked at.
    load(kKo);
    play({kTake, {3, 3}, {3, 4}, kRetake}, {1, 1, 1, 1, 1});
    EXPECT_EQ(tsucr::repchk(e()), 0);
    EXPECT_EQ(cur().repeat_moves, 0u);
    EXPECT_EQ(cur().flags, 0);
    // The retake right after the take: the node repeats the root (a cycle
    // left open), and taking again is a recent repeating move.
    load(kKo);
    play({kTake, kRetake}, {0, 0, 0});
    EXPECT_EQ(tsucr::repchk(e()), 0);
    EXPECT_EQ(cur().repeat_moves, bit(node.idx(1, 1)));
    EXPECT_NE(cur().flags & tsucr::kFlagRepeatMove, 0);
}

TEST_F(StagedRepetition, TrialRepeatingTwoPliesBack) {
    // repchkx reads the trial move on top of the stack: the retake recreates
    // the position before the take (1: no pass in the cycle); passes on both
    // sides (4); a fresh move (0).
    struct trial_case {
        const char* name;
        std::vector<std::pair<int, int>> line;
        std::pair<int, int> trial;
        int want;
    };
    const std::vector<trial_case> cases = {
        {"ko retaken", {kTake}, kRetake, 1},
        {"two passes", {kPassMove}, kPassMove, 4},
        {"fresh move", {kTake}, {3, 3}, 0},
        {"a move, then passes on both sides", {{3, 3}, kPassMove, kPassMove}, kPassMove, 4},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kKo);
        play(k.line);
        const bool pass = k.trial.first < 0;
        const int side = L().defender_to_move;
        ASSERT_GE(
            tsucr::b_gamchk(e().stack, e().geo, pass ? tsucr::kPass : node.idx(k.trial.first, k.trial.second), side),
            0);
        const vaktest::staged_stack before(e());
        EXPECT_EQ(tsucr::repchkx(e()), k.want);
        EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "repchkx changes nothing";
    }
}

TEST_F(StagedRepetition, TenchkTable) {
    // tenchk's ko and seki table: the life-area verdict V, sekiiki, the side
    // to move, the goal side, pass mode, the ko point, the attacker's ko
    // count, and whether the last move was a pass (below the root, or the
    // problem's first move).
    struct ten_case {
        const char* name;
        int V, sekiiki, defender_to_move, goal;
        bool pass_mode, ko, attacker_kos, last_pass;
        int want;
        bool first = false;
    };
    const std::vector<ten_case> cases = {
        // Unsettled life areas: only the defender may pass, and only when seki
        // counts as life (the attacker then has to show the capture).
        {"no verdict, seki, defender", 0, 1, 1, 1, false, false, false, false, 1},
        {"no verdict, seki, defender, goal 0", 0, 1, 1, 0, false, false, false, false, 1},
        {"no verdict, seki, attacker", 0, 1, 0, 1, false, false, false, false, 0},
        {"no verdict, no seki, defender", 0, 0, 1, 1, false, false, false, false, 0},
        {"no verdict, no seki, attacker", 0, 0, 0, 1, false, false, false, false, 0},
        {"seki, defender, goal 0", 1, 1, 1, 0, false, false, false, false, 1},
        {"seki, defender, goal 1, V 1", 1, 1, 1, 1, false, false, false, false, 1},
        {"seki, defender, goal 1, V 3", 3, 1, 1, 1, false, false, false, false, 0},
        {"seki, defender, goal 1, V 3, pass mode", 3, 1, 1, 1, true, false, false, false, 1},
        {"seki, attacker, goal 0", 4, 1, 0, 0, false, false, false, false, 0},
        {"seki, attacker, pass mode, ko", 1, 1, 0, 1, true, true, false, false, 1},
        {"seki, attacker, pass mode, no ko", 1, 1, 0, 1, true, false, false, false, 0},
        {"seki, attacker, V 4", 4, 1, 0, 1, false, false, false, false, 1},
        {"seki, attacker, V 1", 1, 1, 0, 1, false, false, false, false, 0},
        {"seki, attacker, V 1, attacker kos", 1, 1, 0, 1, false, false, true, false, 1},
        {"no seki, attacker, V 4", 4, 0, 0, 1, false, false, false, false, 1},
        {"no seki, attacker, V 2", 2, 0, 0, 1, false, false, false, false, 0},
        {"no seki, defender, V 4", 4, 0, 1, 1, false, false, false, false, 0},
        {"no seki, attacker, goal 1, defender kos", 2, 0, 0, 1, false, false, true, false, 1},
        {"pass, seki, defender", 0, 1, 1, 1, false, false, false, true, 1},
        {"pass, seki, attacker", 2, 1, 0, 1, false, false, false, true, 0},
        {"pass, no seki, attacker", 0, 0, 0, 1, false, false, false, true, 4},
        {"pass, no seki, defender", 0, 0, 1, 1, false, false, false, true, 0},
        // The defender's pass as the first move is read out: the attacker may pass back.
        {"first pass, no seki, attacker", 0, 0, 0, 1, false, false, false, true, 1, true},
        {"first pass, no seki, attacker, V 4", 4, 0, 0, 1, false, false, false, true, 1, true},
        {"first pass, seki, attacker", 2, 1, 0, 1, false, false, false, true, 0, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kKo, k.sekiiki);
        // The root: the defender to move; one ply to reach the attacker.
        const bool defender = k.defender_to_move != 0;
        std::vector<std::pair<int, int>> line;
        if (!defender && k.last_pass && !k.first) line = {{3, 3}, {3, 4}, kPassMove};
        else if (!defender) line = {k.last_pass ? kPassMove : std::pair<int, int>{3, 3}};
        else if (k.last_pass) line = {kPassMove, kPassMove};
        play(line, {k.goal, k.goal, k.goal});
        ASSERT_EQ(L().defender_to_move, k.defender_to_move);
        cur().goal_side = k.goal;
        if (k.pass_mode) cur().flags |= tsucr::kFlagPassMode;
        cur().ko_point = k.ko ? node.idx(1, 1) : tsucr::kNone;
        // The attacker's ko count: nkos[0] counts the defender's ko points
        // (open to the attacker), which is what the seki rule reads for the
        // attacker, and nkos[d] what the plain rule reads.
        e().node.vald.nkos[0] = e().node.vald.nkos[1] = k.attacker_kos ? 1 : 0;
        e().node.vald.gap_pair[0] = 0;
        e().stage.lifearea_verdict = k.V;
        EXPECT_EQ(tsucr::tenchk(e()), k.want);
        EXPECT_EQ((cur().flags & tsucr::kFlagLifeArea) != 0, k.V != 0);
    }
}

}  // namespace
