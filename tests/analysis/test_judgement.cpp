// The end-of-game judgement's analyser parts: the replay of a finished board,
// one reading through the solver switch, and the dame test near the rules
// engine's history bound.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/ceval.h"
#include "solver_switch/switch.h"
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

// An analyser whose readings are the solver's, except the one numbered
// `scripted` (0 the first), which answers `answer` without reading: a refused
// problem or a reading that ran out of nodes.
class ScriptedEval : public CEval {
public:
    using CEval::CEval;
    int scripted = -1;
    int answer = 0;
    std::vector<std::string> readings;  // "strict,border stones:answer" of each reading

    int tsume_ex(vak::CGrv* g, int toMove, int modeWord, int strict, int borderStones) override {
        const bool scriptedHere = static_cast<int>(readings.size()) == scripted;
        const int r = scriptedHere ? answer : CEval::tsume_ex(g, toMove, modeWord, strict, borderStones);
        readings.push_back(std::to_string(strict) + "," + std::to_string(borderStones) + ":" + std::to_string(r));
        return r;
    }
};

// Answers of a reading relative to N (a winning first move is a point).
enum reading_answer : int { kPass = 0, kRefused = 1, kNoWin = 2, kNoResult = 3 };

// A black corner group with a three-point eye space lives by its vital point
// (0,1) in both readings. A first reading that finds no win kills it; a
// refused or budget-ended reading, first or second, decides nothing (the
// group is left alive by default); a strict reading with no win is seki.
TEST(JudgeReading, ReadingsWithoutResultDecideNothing) {
    const whole_board b({"...XO....", "XXXXO....", "OOOOO....", ".........", ".........", ".........", ".........",
                         ".........", "........."});
    b.define();
    vak::TsuBanDef(b.n);
    const int N = b.n * b.n;
    const std::string vital = std::to_string(b.at(0, 1));
    struct Case {
        int scripted, answer;
        int want;
        std::vector<std::string> readings;
    };
    const Case cases[] = {
        {-1, 0, vak::kLifeAlive, {"0,0:" + vital, "1,1:" + vital}},
        {1, N + kRefused, vak::kLifeNoVerdict, {"0,0:" + vital, "1,1:" + std::to_string(N + kRefused)}},
        {1, N + kNoResult, vak::kLifeNoVerdict, {"0,0:" + vital, "1,1:" + std::to_string(N + kNoResult)}},
        {1, N + kNoWin, vak::kLifeSekiOnly, {"0,0:" + vital, "1,1:" + std::to_string(N + kNoWin)}},
        {1, N + kPass, vak::kLifeAlive, {"0,0:" + vital, "1,1:" + std::to_string(N + kPass)}},
        {0, N + kRefused, vak::kLifeNoVerdict, {"0,0:" + std::to_string(N + kRefused)}},
        {0, N + kNoResult, vak::kLifeNoVerdict, {"0,0:" + std::to_string(N + kNoResult)}},
        {0, N + kNoWin, vak::kLifeDead, {"0,0:" + std::to_string(N + kNoWin)}},
    };
    for (const Case& c : cases) {
        auto ev = std::make_unique<ScriptedEval>(b.tejun());
        ev->Init(0, -1, nullptr, vak::kScoreBudget);
        ev->scripted = c.scripted;
        ev->answer = c.answer;
        vak::CGrv* g = nullptr;
        for (int i = 0; i < ev->groupCount; ++i)
            if (ev->groups[i].stones.Test(b.at(0, 3))) g = &ev->groups[i];
        ASSERT_NE(g, nullptr);
        ev->PreSeisi(g);
        ASSERT_EQ(g->flags & vak::kGroupOpen, 0);
        EXPECT_EQ(ev->SeisiEx(g), c.want) << c.scripted << " " << c.answer;
        EXPECT_EQ(ev->readings, c.readings) << c.scripted << " " << c.answer;
    }
}

// An analyser that notes the answer and the steps of each of its readings.
class CountingEval : public CEval {
public:
    using CEval::CEval;
    struct reading {
        int answer;
        long steps;
    };
    std::vector<reading> readings;

    int tsume_ex(vak::CGrv* g, int toMove, int modeWord, int strict, int borderStones) override {
        const int r = CEval::tsume_ex(g, toMove, modeWord, strict, borderStones);
        readings.push_back({r, readingSteps});
        return r;
    }
};

// A reading's steps, its main search's and its sub-problems' together, stop at
// the step budget, and a reading stopped there decides nothing (N+3). The 9x9
// board is an unfinished game: the reading of the white group at (4,4) poses,
// at its fifth step, a question of 24 empty points that the 32-bit core reads
// for millions of steps while the main search's node counters stand at 4. The
// 7x7 board's strict reading poses thousands of small questions.
TEST(JudgeReading, StepBudgetHoldsWhateverTheSubProblemsDo) {
    const std::vector<std::string> unfinished9 = {"..X......", ".X.XO.O..", ".XXOO.XO.", "..O.OX...", "..O.OX...",
                                                  "...OXXOX.", "..XOOOX..", "......X..", "........."};
    const std::vector<std::string> manyQuestions7 = {"XX.XXO.", "OOXXOXX", ".O.XO..", "O......",
                                                     "OO.O.OX", "....X.X", "XX.X..X"};
    struct Case {
        const char* name;
        std::vector<std::string> board;
        long budget;  // 0: the analyser's own, kReadingSteps
    };
    const Case cases[] = {
        {"9x9, 100 steps", unfinished9, 100},      {"9x9, 1000 steps", unfinished9, 1000},
        {"9x9, the score budget", unfinished9, 0}, {"7x7, 100 steps", manyQuestions7, 100},
        {"7x7, 2000 steps", manyQuestions7, 2000},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const whole_board b(c.board);
        b.define();
        vak::TsuBanDef(b.n);
        const int N = b.n * b.n;
        auto ev = std::make_unique<CountingEval>(b.tejun(), vak::kReplayBoard);
        ev->Init(0, -1, nullptr, vak::kScoreBudget);
        if (c.budget > 0) ev->stepBudget = c.budget;
        const long budget = ev->stepBudget;
        EXPECT_EQ(budget, c.budget > 0 ? c.budget : vak::kReadingSteps);
        ev->EHantei();
        int stopped = 0;
        for (const auto& r : ev->readings) {
            // A problem the core refuses is read for no step at all.
            EXPECT_EQ(r.steps == 0, r.answer == N + kRefused);
            EXPECT_LE(r.steps, budget);
            if (r.steps < budget) continue;
            ++stopped;
            EXPECT_EQ(r.answer, N + kNoResult);
        }
        EXPECT_GE(stopped, 1);
    }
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

// An analyser whose readings give the race to the side that moves second,
// without the solver; it keeps the problem area of each reading.
class RaceRecorder : public CEval {
public:
    using CEval::CEval;
    std::vector<vak::CBp> areas;

    int tsume_ex(vak::CGrv* g, int, int, int, int) override {
        areas.push_back(g->area);
        return vak::env.bpoints + kNoWin;
    }
};

// A race list longer than the pairing record is cut at kRaceGroups groups.
// One black group against many white ones on a wide board, each white
// group's domain the race's plus a longer run of lone points far below it:
// black loses every pairing, so the white groups are paired one by one,
// smallest domain first, up to the last one inside the cap, and no reading
// nor flag reaches the groups past it (whose pairing bits would not fit the
// record).
TEST(JudgeRace, LongListsAreCutAtThePairingRecord) {
    using vaktest::plane_of;
    constexpr int n = 19;
    std::vector<std::string> board = {"..XO.XO..", "..XO.XO..", "..XOXXO..", "..XXOOO..", "...XO....",
                                      "...XO....", "...XO....", "...XO....", "...XO...."};
    std::vector<std::string> groups = {"...wsb...", "...wsb...", "...wbb...", ".........", ".........",
                                       ".........", ".........", ".........", "........."};
    // The extra domain points: every other point of every other row of the
    // lower board, in the order the white groups take them.
    std::vector<std::string> extra(n, std::string(n, '.'));
    for (int r = 12; r < n; r += 2)
        for (int c = 0; c < n; c += 2) extra[r][c] = 'x';
    for (auto* rows : {&board, &groups}) {
        for (auto& r : *rows) r.resize(n, '.');
        rows->resize(n, std::string(n, '.'));
    }
    const whole_board b(board);
    b.define();
    vak::TsuBanDef(b.n);
    std::vector<int> run;
    for (int p = 0; p < b.n * b.n; ++p)
        if (plane_of(extra, 'x').Test(p)) run.push_back(p);
    constexpr int kListed = vak::kRaceGroups + 8;
    ASSERT_GE(static_cast<int>(run.size()), kListed);
    auto ev = std::make_unique<RaceRecorder>(b.tejun());
    ev->Init(0, -1, nullptr, vak::kScoreBudget);
    std::vector<vak::CGrv> list_groups(kListed);
    std::vector<vak::CGrv*> list;
    vak::CBp beyond;  // the points only the groups past the cap hold
    for (int i = 0; i < kListed; ++i) {
        vak::CGrv& g = list_groups[i];
        const bool black = i == 0;
        g.color = black ? 0 : 1;
        g.stones = plane_of(board, black ? 'X' : 'O') & plane_of(groups, black ? 'b' : 'w');
        g.stoneCount = g.stones.Count();
        g.neighbours = g.stones.Exp();
        g.domain = plane_of(groups, black ? 'b' : 'w') | plane_of(groups, 's');
        for (int k = 0; !black && k < i; ++k) g.domain.Set(run[k]);
        if (i >= vak::kRaceGroups) beyond.Set(run[i - 1]);
        g.flags = vak::kGroupDead;
        list.push_back(&g);
    }
    list.push_back(nullptr);
    ev->Semeai(list.data());
    // One pairing reading per white group inside the cap, in domain order.
    ASSERT_GE(static_cast<int>(ev->areas.size()), vak::kRaceGroups - 1);
    for (int i = 1; i < vak::kRaceGroups; ++i) {
        EXPECT_TRUE(ev->areas[i - 1].Test(run[i - 1])) << i;
        EXPECT_FALSE(ev->areas[i - 1].Test(run[i])) << i;
    }
    for (const vak::CBp& area : ev->areas) EXPECT_FALSE((area & beyond).IsBit());
    for (int i = vak::kRaceGroups; i < kListed; ++i) EXPECT_EQ(list_groups[i].flags, vak::kGroupDead) << i;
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

// A race between two eyeless inner groups with two shared liberties: black's
// four stones carry the race (its target (0,5)); black moving first can only
// pass, and the strict reading finds no win: seki. A refused or budget-ended
// reading, first or second, decides nothing and flags no group; a first
// reading with no win gives the race to white; a strict win to black.
TEST(JudgeRace, ReadingsWithoutResultDecideNothing) {
    using vaktest::plane_of;
    const std::vector<std::string> board = {"..XO.XO..", "..XO.XO..", "..XOXXO..", "..XXOOO..", "...XO....",
                                            "...XO....", "...XO....", "...XO....", "...XO...."};
    // b black's race group, w white's, s their shared liberties
    const std::vector<std::string> groups = {"...wsb...", "...wsb...", "...wbb...", ".........", ".........",
                                             ".........", ".........", ".........", "........."};
    const whole_board b(board);
    b.define();
    vak::TsuBanDef(b.n);
    const int N = b.n * b.n;
    const auto answer = [](int r) { return std::to_string(r); };
    constexpr int dead = vak::kGroupDead, raced = vak::kGroupRaced;
    struct Case {
        int scripted, answer;
        int want, blackFlags, whiteFlags;
        std::vector<std::string> readings;
    };
    const Case cases[] = {
        {-1, 0, 3, raced | vak::kGroupSeki, raced | vak::kGroupSeki, {"0,0:" + answer(N), "1,0:" + answer(N + kNoWin)}},
        {1, N + kRefused, 0, dead, dead, {"0,0:" + answer(N), "1,0:" + answer(N + kRefused)}},
        {1, N + kNoResult, 0, dead, dead, {"0,0:" + answer(N), "1,0:" + answer(N + kNoResult)}},
        {1, b.at(1, 4), 1, raced | vak::kGroupAlive, raced | dead, {"0,0:" + answer(N), "1,0:" + answer(b.at(1, 4))}},
        {0, N + kRefused, 0, dead, dead, {"0,0:" + answer(N + kRefused)}},
        {0, N + kNoResult, 0, dead, dead, {"0,0:" + answer(N + kNoResult)}},
        {0, N + kNoWin, 2, raced | dead, raced | vak::kGroupAlive, {"0,0:" + answer(N + kNoWin)}},
    };
    for (const Case& c : cases) {
        auto ev = std::make_unique<ScriptedEval>(b.tejun());
        ev->Init(0, -1, nullptr, vak::kScoreBudget);
        ev->scripted = c.scripted;
        ev->answer = c.answer;
        vak::CGrv black, white;
        for (vak::CGrv* g : {&black, &white}) {
            const bool isBlack = g == &black;
            g->color = isBlack ? 0 : 1;
            g->stones = plane_of(board, isBlack ? 'X' : 'O') & plane_of(groups, isBlack ? 'b' : 'w');
            g->stoneCount = g->stones.Count();
            g->neighbours = g->stones.Exp();
            g->domain = plane_of(groups, isBlack ? 'b' : 'w') | plane_of(groups, 's');
            g->flags = dead;
        }
        vak::CGrv* list[3] = {&white, &black, nullptr};
        EXPECT_EQ(ev->Semeai(list), c.want) << c.scripted << " " << c.answer;
        EXPECT_EQ(black.target, b.at(0, 5)) << c.scripted << " " << c.answer;
        EXPECT_EQ(black.flags, c.blackFlags) << c.scripted << " " << c.answer;
        EXPECT_EQ(white.flags, c.whiteFlags) << c.scripted << " " << c.answer;
        EXPECT_EQ(ev->readings, c.readings) << c.scripted << " " << c.answer;
    }
}

}  // namespace
