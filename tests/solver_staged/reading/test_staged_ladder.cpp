// Ladder reader of the staged solver on its move stack: ladders, breakers,
// snapbacks, kos under each option, every first move with option 2, the
// qualification rules, the marked pseudo-string, a full move stack; the stack
// is restored exactly after every reading.
//
// Cross-check with the string board's ladder reader: after a load, the base
// board of the same object holds the same stones. In the cross-checked
// positions every point the chase can reach is a plain region point and the
// marked stones take no part in the chase, so both readers play the same
// forcing lines to the end and their verdicts agree (their candidate orders
// differ, so only the verdict is compared).
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/ladder.h"
#include "tests/support/ladder_cases.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::mask;
using Board = std::vector<std::string>;
using Points = std::set<std::pair<int, int>>;

class StagedLadder : public ::testing::Test {
protected:
    vaktest::staged_node node;

    void load(const Board& rows) { ASSERT_EQ(node.load(rows), TSU_RUNNING); }
    tsucr::environment& e() { return node.e(); }
    int idx(int r, int c) const { return node.idx(r, c); }

    // Reads the ladder and checks that the stack is exactly as before.
    mask read(int r, int c, int side, int opt) {
        const vaktest::staged_stack before(e());
        const mask got = tsucr::b_shichk(e(), e().geo, e().stack, e().report, idx(r, c), side, opt);
        EXPECT_TRUE(vaktest::staged_stack(e()) == before) << "stack not restored after the reading";
        return got;
    }
    // The board points of a region set.
    Points points_of(mask m) {
        Points out;
        for (int q : tsucr::points(m)) {
            const int p = e().geo.region_points[q];
            out.insert({p / e().bsize, p % e().bsize});
        }
        return out;
    }
    // The string board's verdict on the string at (r, c).
    bool board_caught(int r, int c, int flag) { return shichk(e(), r * e().bsize + c, flag) >= 0; }
};

using LadderCase = vaktest::ladder_case;
using vaktest::kLadder;
using vaktest::with;

TEST_F(StagedLadder, LaddersBreakersAndSnapbacksAgreeWithTheStringBoard) {
    // 8 by 8: a longer chase, one breaker, two.
    const std::vector<LadderCase> long_cases = {
        {"long ladder",
         {"MMM.....", "........", "..X.....", ".XT.....", "...X....", "........", "........", "........"},
         3,
         2,
         1,
         {{3, 3}, {4, 2}}},
        {"long breaker",
         {"MMM.....", "........", "..X.....", ".XT.....", "...XO...", "........", "........", "........"},
         3,
         2,
         1,
         {{3, 3}}},
        {"long breakers",
         {"MMM.....", "........", "..X.....", ".XT.....", "...XO...", "..O.....", "........", "........"},
         3,
         2,
         1,
         {}},
    };
    std::vector<LadderCase> cases = vaktest::ladder_cases();
    cases.insert(cases.end(), long_cases.begin(), long_cases.end());
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        const mask all = read(k.r, k.c, k.side, 3);
        EXPECT_EQ(points_of(all), k.all);
        EXPECT_EQ(points_of(read(k.r, k.c, k.side, 2)), k.all) << "option 0 changes nothing without a ko";
        for (int opt : {0, 1}) {
            const mask first = read(k.r, k.c, k.side, opt);
            EXPECT_LE(tsucr::cnt(first), 1);
            EXPECT_EQ(first & ~all, 0u) << "a first move outside the full list";
            EXPECT_EQ(first != 0, all != 0);
        }
        EXPECT_EQ(board_caught(k.r, k.c, 1), all != 0) << "string-board reader disagrees";
    }
}

TEST_F(StagedLadder, KoCaptureCountsOnlyWhenTheEscaperDoesNotWinKos) {
    // The only capture of the stone at (2,1) is the ko capture at (2,2).
    load({"MMMMMM", ".XO...", "XO.O..", ".XO...", "......", ".....T"});
    for (int opt : {0, 1, 2, 3}) {
        SCOPED_TRACE(opt);
        const mask got = read(2, 1, 1, opt);
        if (opt & 1) EXPECT_EQ(got, 0u);
        else EXPECT_EQ(points_of(got), (Points{{2, 2}}));
        EXPECT_EQ(board_caught(2, 1, opt & 1), got != 0) << "string-board reader disagrees";
    }
    // A ko capture at (2,2) leaves the stone at (2,3) in atari; its answer, the
    // immediate recapture, is never played, so the capture wins unless the
    // escaper wins kos. The atari from (2,4) wins either way.
    load({"MM.MMM", ".XOXX.", "XO.O.X", ".XOX..", "......", ".....T"});
    const std::vector<std::pair<int, Points>> expect = {
        {0, {{2, 2}}}, {1, {{2, 4}}}, {2, {{2, 2}, {2, 4}}}, {3, {{2, 4}}}};
    for (const auto& [opt, pts] : expect) {
        SCOPED_TRACE(opt);
        const mask got = read(2, 3, 1, opt);
        if (opt & 2) EXPECT_EQ(points_of(got), pts);
        else EXPECT_EQ(tsucr::cnt(got), 1) << "the first winning move only";
        EXPECT_EQ(got & ~read(2, 3, 1, opt | 2), 0u);
    }
    EXPECT_TRUE(board_caught(2, 3, 0));
}

TEST_F(StagedLadder, StringsThatDoNotQualifyGiveNothing) {
    // Three liberties.
    load({"MMMMMM", "......", "..T...", ".X....", "......", "......"});
    EXPECT_EQ(read(2, 2, 1, 3), 0u);
    // The right stone but the wrong side; an attacker stone; an empty point.
    load(kLadder);
    EXPECT_EQ(read(3, 2, 0, 3), 0u);
    EXPECT_EQ(read(2, 2, 1, 3), 0u);
    EXPECT_EQ(read(5, 5, 1, 3), 0u);
    // Indexes out of range, a side out of range.
    EXPECT_EQ(tsucr::b_shichk(e(), e().geo, e().stack, e().report, -1, 1, 3), 0u);
    EXPECT_EQ(tsucr::b_shichk(e(), e().geo, e().stack, e().report, tsucr::kMarked, 0, 3), 0u);
    EXPECT_EQ(tsucr::b_shichk(e(), e().geo, e().stack, e().report, idx(3, 2), 2, 3), 0u);
    // An attacker string joined to the marked stone, in atari at (0,2): never read.
    load({"MX....", "OO....", "......", "......", ".....T", "######"});
    ASSERT_EQ(tsucr::b_atari(e().stack, idx(0, 1)), -1);
    EXPECT_EQ(read(0, 1, 0, 3), 0u);
}

TEST_F(StagedLadder, AttackerEscaperReachingThePseudoStringEscapes) {
    // The attacker's two stones have two liberties, both next to the marked
    // stones: whichever the chaser takes, the escaper joins the marked
    // pseudo-string on the other and is safe.
    load({"MMMMMM", "......", "OXXO..", ".OO...", "......", ".....T"});
    EXPECT_EQ(read(2, 1, 0, 3), 0u);
    EXPECT_EQ(read(2, 1, 0, 0), 0u);
    // With one of them filled the chaser takes the last one first: captured.
    load({"MMMMMM", "..O...", "OXXO..", ".OO...", "......", ".....T"});
    EXPECT_EQ(points_of(read(2, 1, 0, 3)), (Points{{1, 1}}));
}

TEST_F(StagedLadder, ALibertyBesideAnyFrameStringIsSharedWithThePseudoString) {
    // As above with the frame in two strings, the marked stone at (5,5) and
    // the wall at the top: the liberties beside the wall are shared with the
    // pseudo-string all the same.
    load({"MMM###", "......", "OXXO..", ".OO...", "......", "....TM"});
    EXPECT_EQ(read(2, 1, 0, 3), 0u);
    EXPECT_EQ(read(2, 1, 0, 0), 0u);
    load({"MMM###", "..O...", "OXXO..", ".OO...", "......", "....TM"});
    EXPECT_EQ(points_of(read(2, 1, 0, 3)), (Points{{1, 1}}));
    // The stone at (2,1) escapes to the wall through (1,1) unless the chaser
    // takes it first; then its extension to (2,2) is left in atari.
    load({"MM####", "..O...", "OX....", ".TO...", "......", ".....M"});
    EXPECT_EQ(points_of(read(2, 1, 0, 3)), (Points{{1, 1}}));
    EXPECT_EQ(points_of(read(2, 1, 0, 0)), (Points{{1, 1}}));
    EXPECT_EQ(e().report.internal_error, 0);
}

TEST_F(StagedLadder, LoneStoneBesideAnEyeIsNoLadderWhenTheEscaperWinsKos) {
    // The corner (5,0) is an eye the chaser cannot fill, and the stone beside
    // it keeps three liberties: with the escaper winning kos, no reading.
    load({"MMMMMT", "......", "......", "......", "O.....", ".O...."});
    EXPECT_EQ(read(5, 1, 1, 1), 0u);
    EXPECT_EQ(read(5, 1, 1, 3), 0u);
}

TEST_F(StagedLadder, FullMoveStackEndsTheReadingAsNotCaptured) {
    // Passes do not change the position; the reading looks only at its own moves.
    for (int room : {30, 1}) {
        SCOPED_TRACE(room);
        load(kLadder);
        int side = 0;
        while (e().stack.gamt_count < tsucr::limits::max_moves - room) {
            ASSERT_EQ(tsucr::b_gamchk(e().stack, e().geo, tsucr::kPass, side), 0);
            side ^= 1;
        }
        const mask got = read(3, 2, 1, 3);
        if (room == 30) EXPECT_EQ(points_of(got), (Points{{3, 3}, {4, 2}}));
        else EXPECT_EQ(got, 0u);
        EXPECT_EQ(e().stack.gamt_count, tsucr::limits::max_moves - room);
        EXPECT_EQ(e().report.internal_error, 0);
    }
}

// Ladder answers are kept per start position. Every board here puts the same
// stones on the same region indexes, but only in the first is the target
// caught (the atari at the right end of the top row). In the second the empty
// point of the third row is a third liberty of the target's string, which is
// then no string to read. In the third the target's string has two liberties
// again and is read through the kept answers, but the attacker's stone beside
// the target is in atari below it: the defender takes it and no ladder
// catches the target. An object that read the first board must answer every
// later one as a fresh object does.
TEST_F(StagedLadder, ALoadForgetsTheAnswersOfTheEarlierProblem) {
    const Board caught = {
        ".OOOOO.M#", "OOXTMMMM#", "MM.MM####", "#MMM#####", "#########",
        "#########", "#########", "#########", "#########",
    };
    struct later_board {
        const char* name;
        Board rows;  // not caught
    };
    const later_board later[] = {
        {"a third liberty",
         {".OOOOO.M#", "#OOXTMMM#", "M#.MM####", "#MMM#####", "#########", "#########", "#########", "#########",
          "#########"}},
        {"the attacker's stone in atari",
         {".#OOOOO.M", "#OOXTMMM#", "##..#####", "#########", "#########", "#########", "#########", "#########",
          "#########"}},
    };
    auto load_into = [](tsucr::environment& en, vaktest::code_board& board) {
        return tsucr::tsumei(en, board.rec())->status;
    };
    auto fresh = [] {
        auto en = tsucr::make_environment(9);
        BanDefine(*en, 9);
        return en;
    };
    auto target = [](tsucr::environment& en) {
        return tsucr::b_shichk(en, en.geo, en.stack, en.report, tsucr::target_index(en), 1, 0);
    };
    vaktest::code_board a(caught);
    const auto alone_a = fresh();
    ASSERT_EQ(load_into(*alone_a, a), TSU_RUNNING);
    ASSERT_EQ(alone_a->stack.ladder_memo.on, 1);
    const mask first = target(*alone_a);
    EXPECT_EQ(first, tsucr::bit(alone_a->geo.region_index[a.at(0, 6)]));
    for (const later_board& l : later) {
        SCOPED_TRACE(l.name);
        vaktest::code_board b(l.rows);
        const auto alone_b = fresh();
        ASSERT_EQ(load_into(*alone_b, b), TSU_RUNNING);
        ASSERT_EQ(alone_a->stack.gamt_cur->stones[0], alone_b->stack.gamt_cur->stones[0]);
        ASSERT_EQ(alone_a->stack.gamt_cur->stones[1], alone_b->stack.gamt_cur->stones[1]);
        ASSERT_EQ(tsucr::target_index(*alone_a), tsucr::target_index(*alone_b));
        ASSERT_EQ(alone_b->stack.ladder_memo.on, 1);
        const mask second = target(*alone_b);
        EXPECT_EQ(second, 0u);

        const auto shared = fresh();
        ASSERT_EQ(load_into(*shared, a), TSU_RUNNING);
        EXPECT_EQ(target(*shared), first);
        EXPECT_EQ(target(*shared), first);  // the kept answer
        ASSERT_EQ(load_into(*shared, b), TSU_RUNNING);
        EXPECT_EQ(target(*shared), second);
    }
}

// A kept answer serves another stack depth only while the moves its reading
// made still fit; a reading the full stack cut short serves its own depth only.
TEST_F(StagedLadder, AKeptAnswerHoldsWhereTheStackHasRoom) {
    load(kLadder);
    ASSERT_EQ(e().stack.ladder_memo.on, 1);
    const Points caught = {{3, 3}, {4, 2}};
    EXPECT_EQ(points_of(read(3, 2, 1, 3)), caught);
    auto pass_to = [&](int count) {
        int side = e().stack.gamt_count & 1;
        while (e().stack.gamt_count < count) {
            ASSERT_EQ(tsucr::b_gamchk(e().stack, e().geo, tsucr::kPass, side), 0);
            side ^= 1;
        }
    };
    pass_to(tsucr::limits::max_moves - 30);
    EXPECT_EQ(points_of(read(3, 2, 1, 3)), caught);
    pass_to(tsucr::limits::max_moves - 1);
    EXPECT_EQ(read(3, 2, 1, 3), 0u);
    EXPECT_EQ(read(3, 2, 1, 3), 0u);  // the answer kept for this depth
    while (e().stack.gamt_count > 0) tsucr::b_gambwd(e().stack);
    EXPECT_EQ(points_of(read(3, 2, 1, 3)), caught);
    EXPECT_EQ(e().report.internal_error, 0);
}

// Random positions, read for every string short of liberties with every
// option word, on a stack that already holds some passes: the stack is
// restored, the first moves are legal chaser moves on empty points, and
// collecting every first move finds the one the plain reading finds. Near a
// full stack the reading still ends cleanly.
TEST_F(StagedLadder, RandomPositionsReadCleanly) {
    std::mt19937 rng(11);
    int read_count = 0, caught = 0;
    for (int round = 0; round < 400; ++round) {
        Board rows(7, std::string(7, '.'));
        rows[6] = "#######";
        for (int r = 0; r < 6; ++r)
            for (int c = 0; c < 7; ++c) {
                const unsigned x = rng() % 8;
                rows[r][c] = x < 3 ? '.' : x < 5 ? 'X' : 'O';
            }
        rows[rng() % 6][rng() % 7] = 'T';
        rows[5][0] = 'M';
        if (node.load(rows) != TSU_RUNNING) continue;
        auto& en = e();
        const bool near_full = round % 4 == 0;
        const int passes =
            near_full ? tsucr::limits::max_moves - 1 - static_cast<int>(rng() % 6) : static_cast<int>(rng() % 3);
        for (int j = 0; j < passes; ++j) ASSERT_EQ(tsucr::b_gamchk(en.stack, en.geo, tsucr::kPass, j & 1), 0);
        const tsucr::b_gamt* top = en.stack.gamt_cur;
        for (int i = 0; i < tsucr::limits::region_max; ++i) {
            const tsucr::b_gamt* s = en.stack.string_map[en.stack.gamt_count][i];
            if (!s || tsucr::has(s->string, tsucr::kMarked) || tsucr::cnt(s->adjacent & top->empty) > 2) continue;
            const int side = s->side;
            mask got[4];
            for (int opt = 0; opt < 4; ++opt) {
                const vaktest::staged_stack before(en);
                got[opt] = tsucr::b_shichk(en, en.geo, en.stack, en.report, i, side, opt);
                ASSERT_TRUE(vaktest::staged_stack(en) == before) << "index " << i << " opt " << opt;
                ASSERT_EQ(en.report.internal_error, 0);
                ++read_count;
                for (int q : tsucr::points(got[opt])) {
                    ASSERT_TRUE(tsucr::has(top->empty, q)) << "first move on a non-empty point";
                    ASSERT_GE(tsucr::b_gamchk(en.stack, en.geo, q, side ^ 1), 0) << "illegal first move";
                    tsucr::b_gambwd(en.stack);
                }
            }
            if (near_full) continue;
            caught += got[3] != 0;
            for (int opt : {0, 1}) {
                EXPECT_LE(tsucr::cnt(got[opt]), 1);
                EXPECT_EQ(got[opt] & ~got[opt | 2], 0u);
                EXPECT_EQ(got[opt] != 0, got[opt | 2] != 0);
            }
        }
    }
    EXPECT_GT(read_count, 500);
    EXPECT_GT(caught, 50);
}

}  // namespace
