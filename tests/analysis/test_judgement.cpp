// The end-of-game judgement's analyser parts: the replay of a finished board,
// one reading through the solver switch, and the dame test near the rules
// engine's history bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/ceval.h"
#include "host/switch.h"
#include "tests/support/whole_board.h"

namespace {

using vak::CEval;
using vak::CTejun;
using vaktest::whole_board;

// A move list of raw words.
CTejun words(const std::vector<int>& w) {
    CTejun t;
    for (int x : w) t.m_moves[t.m_len++] = static_cast<std::uint16_t>(x);
    return t;
}

// A refused stone ends the replay of a game but is skipped on a finished
// board; captures of a board's replay are no prisoners.
TEST(JudgeReplay, BoardModeSkipsRefusedStonesAndCountsNoPrisoners) {
    constexpr int n = 5, N = n * n;
    struct Case {
        const char* name;
        std::vector<int> words;
        vak::replay_mode mode;
        bool lastStone;  // black on 24 is on the board
        int prisoners[2];
    };
    // White on 1 and 5, black suicide on 0, black on 24.
    const std::vector<int> suicide = {1 + N, 5 + N, 0, 24};
    // Black on 0, white on 1 and 5 captures it, black on 24.
    const std::vector<int> capture = {0, 1 + N, 5 + N, 24};
    const Case cases[] = {
        {"suicide, game", suicide, vak::kReplayGame, false, {0, 0}},
        {"suicide, board", suicide, vak::kReplayBoard, true, {0, 0}},
        {"capture, game", capture, vak::kReplayGame, true, {0, 1}},
        {"capture, board", capture, vak::kReplayBoard, true, {0, 0}},
    };
    for (const Case& c : cases) {
        vak::CBp::BanDefine(n);
        CEval ev(words(c.words), c.mode);
        EXPECT_EQ(ev.rule.GetStt(24), c.lastStone ? 1 : 0) << c.name;
        EXPECT_EQ(ev.rule.GetStt(0), 0) << c.name;
        EXPECT_EQ(ev.prisoners[0], c.prisoners[0]) << c.name;
        EXPECT_EQ(ev.prisoners[1], c.prisoners[1]) << c.name;
    }
}

// A problem the core refuses (its target is no stone) is N+1 and decides nothing.
TEST(JudgeReading, RefusedProblemIsNoDecision) {
    const whole_board b({".....", ".X...", ".....", "...O.", "....."});
    b.define();
    vak::TsuBanDef(b.n);
    auto ev = std::make_unique<CEval>(b.tejun());
    ev->Init(0, -1, nullptr, vak::kScoreBudget);
    vak::CGrv g;
    g.target = b.at(0, 0);
    g.area = vak::bfefbp;
    g.domain = vak::bfefbp;
    g.defenders.Set(b.at(1, 1));
    g.attackers.Set(b.at(3, 3));
    EXPECT_EQ(ev->tsume_ex(&g, 1, 0, 0, 0), b.n * b.n + 1);
}

// Dame fills that find the rules engine's history full are refused and not
// taken back: the position after the judgement is the replayed one.
TEST(JudgeDame, FillsNeverOverrunTheHistory) {
    const whole_board b({"..X.O....", "..X.O....", "..X.O....", "..X.O....", "..X.O....", "..X.O....", "..X.O....",
                         "..X.O....", "..X.O...."});
    b.define();
    vak::TsuBanDef(b.n);
    for (const int free : {vak::kRuleHistory, 2}) {
        auto ev = std::make_unique<CEval>(b.tejun(), vak::kReplayBoard);
        ev->Init(0, -1, nullptr, vak::kScoreBudget);
        while (ev->rule.tesu < vak::kRuleHistory - free) ev->rule.gamchk(-1, 1);
        const int moves = ev->rule.tesu;
        const vak::CBp black = ev->rule.black, white = ev->rule.white;
        ev->EHantei();
        EXPECT_NE(ev->status, vak::kJudgeOpen) << free;
        EXPECT_GT(ev->dameCount, 0) << free;
        EXPECT_EQ(ev->rule.tesu, moves) << free;
        EXPECT_TRUE(ev->rule.black == black && ev->rule.white == white) << free;
    }
}

// A race list longer than the pairing record is cut at kRaceGroups groups:
// the pairing of one black group with many white ones never shifts past
// the record's 32 bits (the sanitizer build traps such a shift).
TEST(JudgeRace, LongListsAreCutAtThePairingRecord) {
    const whole_board b({".....", ".....", ".....", ".....", "....."});
    b.define();
    auto ev = std::make_unique<CEval>(b.tejun());
    ev->Init(0, -1, nullptr, vak::kScoreBudget);
    constexpr int kListed = vak::kRaceGroups + 8;
    std::vector<vak::CGrv> groups(kListed);
    std::vector<vak::CGrv*> list;
    for (int i = 0; i < kListed; ++i) {
        groups[i].color = i == 0 ? 0 : 1;
        groups[i].flags = vak::kGroupDead;
        list.push_back(&groups[i]);
    }
    list.push_back(nullptr);
    EXPECT_EQ(ev->Semeai(list.data()), 0);
    for (const auto& g : groups) EXPECT_EQ(g.flags, vak::kGroupDead);
}

// The race target is the lowest stone of the chosen chain inside the race
// area: black's three stones reach above the area, and the stone outside it
// (the chain's lowest) would be no defender stone of the race problem.
TEST(JudgeRace, TargetIsTheChainsLowestStoneInsideTheArea) {
    using vaktest::plane_of;
    const std::vector<std::string> board = {".X.....", ".X.....", ".XO....", "..O....",
                                            ".......", ".......", "......."};
    const std::vector<std::string> area = {".......", ".hh....", ".hh....", ".hh....", ".......", ".......", "......."};
    const whole_board b(board);
    b.define();
    vak::TsuBanDef(b.n);
    auto ev = std::make_unique<CEval>(b.tejun());
    ev->Init(0, -1, nullptr, vak::kScoreBudget);
    vak::CGrv black, white;
    black.color = 0;
    black.stones = plane_of(board, 'X');
    black.stoneCount = 3;
    black.domain = plane_of(area, 'h');
    white.color = 1;
    white.stones = plane_of(board, 'O');
    white.stoneCount = 2;
    white.domain = black.domain;
    for (const bool blackFirst : {true, false}) {
        black.target = white.target = -1;
        vak::CGrv* list[3] = {blackFirst ? &black : &white, blackFirst ? &white : &black, nullptr};
        ev->Semeai(list);
        EXPECT_EQ(black.target, b.at(1, 1)) << blackFirst;
        EXPECT_EQ(white.target, -1) << blackFirst;
    }
}

}  // namespace
