// The whole-board analyser on tiny boards: the replay of a move list, chains
// with their liberties and ladder statuses, the relation planes, solid stones,
// own-side points, groups, and the safe connection points.
#include <gtest/gtest.h>

#include <memory>
#include <string>
#include <vector>

#include "analysis/ceval.h"
#include "tests/support/whole_board.h"

namespace {

using vak::CBp;
using vak::CEval;
using vak::CTejun;
using vaktest::plane_of;
using vaktest::rows_of;
using vaktest::whole_board;
using Rows = std::vector<std::string>;

// An analyser of the board, initialised as extract mode does.
std::unique_ptr<CEval> analyse(const whole_board& b) {
    b.define();
    auto ev = std::make_unique<CEval>(b.tejun());
    ev->Init(0, -1, nullptr, 0);
    return ev;
}

// The position the analyser's rules engine holds, as rows.
Rows position(const CEval& ev, int n) {
    Rows rows;
    for (int r = 0; r < n; ++r) {
        std::string s;
        for (int c = 0; c < n; ++c) s += ".XO#"[ev.rule.GetStt(r * n + c)];
        rows.push_back(s);
    }
    return rows;
}

// A move list of raw words (at most a full list).
CTejun words(const std::vector<int>& w) {
    CTejun t;
    for (int x : w)
        if (t.m_len < vak::kTejunMoves) t.m_moves[t.m_len++] = static_cast<std::uint16_t>(x);
    return t;
}

// ---------------------------------------------------------------- replay

TEST(CEvalReplay, WordsAndPrisoners) {
    constexpr int n = 5, N = n * n;
    struct Case {
        const char* name;
        std::vector<int> words;
        Rows want;
        int prisoners[2];
    };
    const Case cases[] = {
        {"empty list", {}, {".....", ".....", ".....", ".....", "....."}, {0, 0}},
        {"black and white stones", {0, N + 6, 24}, {"X....", ".O...", ".....", ".....", "....X"}, {0, 0}},
        {"pass words are skipped",
         {0, 2 * N, N + 6, 2 * N + 1, 24},
         {"X....", ".O...", ".....", ".....", "....X"},
         {0, 0}},
        {"an occupied word stops the replay", {0, N + 6, 0, 24}, {"X....", ".O...", ".....", ".....", "....."}, {0, 0}},
        {"a word past the passes ends the list",
         {0, 2 * N + 2, 24},
         {"X....", ".....", ".....", ".....", "....."},
         {0, 0}},
        {"a suicide stops the replay", {N + 1, N + 5, 0, 24}, {".O...", "O....", ".....", ".....", "....."}, {0, 0}},
        // White at 3 takes the three black stones of the top edge.
        {"white captures three",
         {0, 1, 2, N + 5, N + 6, N + 7, N + 3},
         {"...O.", "OOO..", ".....", ".....", "....."},
         {0, 3}},
        {"black captures one", {N + 0, 1, 5}, {".X...", "X....", ".....", ".....", "....."}, {1, 0}},
    };
    vak::CBp::BanDefine(n);
    for (const Case& c : cases) {
        CEval ev(words(c.words));
        EXPECT_EQ(position(ev, n), c.want) << c.name;
        EXPECT_EQ(ev.prisoners[0], c.prisoners[0]) << c.name;
        EXPECT_EQ(ev.prisoners[1], c.prisoners[1]) << c.name;
    }
}

// A ko fought 250 times is 500 moves past the set-up; the rules engine keeps
// 499, and the replay ends there instead of overrunning its history.
TEST(CEvalReplay, HistoryBoundEndsTheReplay) {
    constexpr int n = 5, N = n * n;
    // . X O . .
    // X O . O .
    // . X O . .
    std::vector<int> w = {1, 5, 11, N + 2, N + 6, N + 8, N + 12};
    // Black takes the ko at 7, white takes back at 6, up to a full list.
    for (int k = 0; w.size() < static_cast<std::size_t>(vak::kTejunMoves); ++k) w.push_back(k % 2 ? N + 6 : 7);
    vak::CBp::BanDefine(n);
    CEval ev(words(w));
    EXPECT_EQ(ev.rule.tesu, vak::kRuleHistory - 1);
    // 492 captures in 499 moves: 246 each.
    EXPECT_EQ(ev.prisoners[0], 246);
    EXPECT_EQ(ev.prisoners[1], 246);
}

TEST(CEvalReplay, EmptyListGivesNoChainsAndNoGroups) {
    const whole_board b({".....", ".....", ".....", ".....", "....."});
    auto ev = analyse(b);
    EXPECT_EQ(ev->chainCount, 0);
    EXPECT_EQ(ev->groupCount, 0);
    EXPECT_EQ(ev->status, 1);
    EXPECT_EQ(ev->emptyPlane.Count(), 25);
    for (const int k : std::vector<int>{vak::kSharedLibs, vak::kSharedLibs + 1, vak::kLibDiag, vak::kLibDiag + 1,
                                        vak::kOwnSide, vak::kOwnSide + 1, vak::kSolid, vak::kSolid + 1})
        EXPECT_FALSE(ev->work[k].IsBit()) << k;
}

// ---------------------------------------------------------------- chains

TEST(CEvalChains, SeedsStonesAndLiberties) {
    const Rows rows = {
        "XX...", "X..O.", "..OO.", ".....", "X...X",
    };
    auto ev = analyse(whole_board(rows));
    ASSERT_EQ(ev->chainCount, 4);
    struct Want {
        int seed, color, stones, liberties;
    };
    const Want want[] = {{0, 0, 3, 3}, {8, 1, 3, 7}, {20, 0, 1, 2}, {24, 0, 1, 2}};
    for (int i = 0; i < 4; ++i) {
        const vak::CChain& c = ev->chains[i];
        EXPECT_EQ(c.seed, want[i].seed) << i;
        EXPECT_EQ(c.color, want[i].color) << i;
        EXPECT_EQ(c.stoneCount, want[i].stones) << i;
        EXPECT_EQ(c.libertyCount, want[i].liberties) << i;
        EXPECT_EQ(c.liberties, c.neighbours & ev->emptyPlane) << i;
        EXPECT_EQ(c.neighbours, c.stones.Exp()) << i;
        EXPECT_EQ(c.diagonals, c.stones.Oxp()) << i;
    }
    // Every stone points at its chain; empty points at none.
    for (int p = 0; p < 25; ++p) {
        const vak::CChain* c = ev->chainAt[p];
        if (ev->emptyPlane.Test(p)) {
            EXPECT_EQ(c, nullptr) << p;
        } else {
            ASSERT_NE(c, nullptr) << p;
            EXPECT_TRUE(c->stones.Test(p)) << p;
        }
    }
    EXPECT_EQ(ev->stonePlane[0], plane_of(rows, 'X'));
    EXPECT_EQ(ev->stonePlane[1], plane_of(rows, 'O'));
}

// Ladder statuses on 9 by 9 boards; the chain is the one on (4,4) unless noted.
TEST(CEvalChains, Statuses) {
    struct Case {
        const char* name;
        Rows rows;
        int point;
        int status;
        bool ladder_dead, in_atari, ko_chain;
    };
    const Case cases[] = {
        {"four liberties: safe without a reading",
         {".........", ".........", ".........", ".........", "....X....", ".........", ".........", ".........",
          "........."},
         40,
         vak::kChainSafe,
         false,
         false,
         false},
        {"two liberties, caught in a ladder",
         {".........", ".........", ".........", "....O....", "...OX....", "...O.....", ".........", ".........",
          "........."},
         40,
         vak::kChainCaught,
         true,
         false,
         false},
        {"two liberties, the ladder is broken",
         {".........", ".........", ".........", "....O....", "...OX....", "...O.....", "......X..", ".........",
          "........."},
         40,
         vak::kChainSafe,
         false,
         false,
         false},
        {"two stones in atari, taken without a ko",
         {".........", ".........", ".........", "...OO....", "..OXX....", "...OO....", ".........", ".........",
          "........."},
         40,
         vak::kChainCaught,
         true,
         true,
         false},
        // . X O .      the white stone on (1,1) is in atari; black takes it at (1,2)
        // X O . O      and the lone black stone there has one liberty: a ko.
        // . X O .
        {"single stone in atari, taking it is a ko",
         {".XO......", "XO.O.....", ".XO......", ".........", ".........", ".........", ".........", ".........",
          "........."},
         10,
         vak::kChainKo,
         false,
         true,
         true},
        // . X X .      two black stones on the edge with two liberties: a
        // . O O .      ladder catches them, but every white stone that would
        // . X . .      start it is caught in turn. Two stones are still small
        // O . . O      enough for that test.
        {"two stones with two liberties, every catching stone caught",
         {".XX......", ".OO......", ".X.......", "O..O.....", ".........", ".........", ".........", ".........",
          "........."},
         1,
         vak::kChainUnsure,
         false,
         false,
         false},
        // X X .        three black stones in the corner with two liberties:
        // X O .        every white stone that would start the ladder can be
        // . . .        caught too, but a chain of three stones is too big for
        //              that test and stays caught.
        {"three stones with two liberties, every catching stone caught",
         {"XX.......", "XO.......", ".........", ".........", ".........", ".........", ".........", ".........",
          "........."},
         0,
         vak::kChainCaught,
         true,
         false,
         false},
        // A lone stone in the corner: the ladder along the edge catches it, but
        // every stone that would start that ladder is caught in turn.
        {"two liberties, every catching stone caught",
         {"O........", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "........."},
         0,
         vak::kChainUnsure,
         false,
         false,
         false},
        // X O .        black's corner stone is in atari; white takes it at (1,0)
        // . X .        with a stone of two liberties that black's (2,0) drives
        //              into white's own stone in atari at (0,1).
        {"single stone in atari, the capturing stone is caught",
         {"XO.......", ".X.......", ".........", ".........", ".........", ".........", ".........", ".........",
          "........."},
         0,
         vak::kChainUnsure,
         false,
         true,
         false},
        // The same with black's stone on (2,0): white's capture is a ko.
        {"the same capture beside another stone is a ko",
         {"XO.......", ".X.......", "X........", ".........", ".........", ".........", ".........", ".........",
          "........."},
         0,
         vak::kChainKo,
         false,
         true,
         true},
        // O . O        white's corner stone is in atari, but black's capture at
        // X X O        (0,1) leaves three black stones whose only liberty is the
        // O O .        corner: white takes them back, and neither reading catches it.
        {"single stone in atari, its capture is a snapback",
         {"O.O......", "XXO......", "OO.......", ".........", ".........", ".........", ".........", ".........",
          "........."},
         0,
         vak::kChainUnsure,
         false,
         true,
         false},
        // . . X        white's atari at (2,0) is answered by black's (0,1): white
        // X O .        can then take the stone only by a ko at (0,0), which only
        // . . .        the reading that lets the attacker win kos counts.
        // O . .
        {"two liberties, caught only by winning a ko",
         {"..X......", "XO.......", ".........", "O........", ".........", ".........", ".........", ".........",
          "........."},
         9,
         vak::kChainCaught0,
         false,
         false,
         false},
    };
    for (const Case& c : cases) {
        auto ev = analyse(whole_board(c.rows));
        const vak::CChain* ch = ev->chainAt[c.point];
        ASSERT_NE(ch, nullptr) << c.name;
        EXPECT_EQ(ch->status, c.status) << c.name;
        EXPECT_EQ(ev->work[vak::kLadderDead].Test(c.point), c.ladder_dead) << c.name;
        EXPECT_EQ(ev->work[vak::kInAtari].Test(c.point), c.in_atari) << c.name;
        EXPECT_EQ(ev->result[vak::kKoChains].Test(c.point), c.ko_chain) << c.name;
        const bool solid = !c.ladder_dead && !c.ko_chain;
        EXPECT_EQ(ev->work[vak::kSolid + ch->color].Test(c.point), solid) << c.name;
        EXPECT_EQ(ev->result[vak::kSolidJudged + ch->color], ev->work[vak::kSolid + ch->color]) << c.name;
        // The readings leave the replayed position as it was.
        EXPECT_EQ(position(*ev, 9), c.rows) << c.name;
    }
}

// ---------------------------------------------------------------- relation planes

TEST(CEvalRelations, SharedLibertiesAndDiagonalLinks) {
    struct Case {
        const char* name;
        Rows rows;
        Rows shared;  // 'x': black's shared liberties (work plane 30)
        Rows diag;    // 'x': liberty of one black chain, diagonal of another (work plane 32)
    };
    const Case cases[] = {
        {"a knight's move shares no liberty but links diagonally",
         {".....", ".X...", ".....", "..X..", "....."},
         {".....", ".....", ".....", ".....", "....."},
         {".....", ".....", ".xx..", ".....", "....."}},
        {"one common liberty",
         {".....", ".X.X.", ".....", ".....", "....."},
         {".....", "..x..", ".....", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
        {"a diagonal pair shares two liberties",
         {".....", ".X...", "..X..", ".....", "....."},
         {".....", "..x..", ".x...", ".....", "....."},
         {".....", ".....", ".....", ".....", "....."}},
    };
    for (const Case& c : cases) {
        auto ev = analyse(whole_board(c.rows));
        EXPECT_EQ(rows_of(ev->work[vak::kSharedLibs], 5), c.shared) << c.name;
        EXPECT_EQ(rows_of(ev->work[vak::kLibDiag], 5), c.diag) << c.name;
        EXPECT_FALSE(ev->work[vak::kSharedLibs + 1].IsBit()) << c.name;
    }
}

// ---------------------------------------------------------------- groups

TEST(CEvalGroups, SeedsAndOrder) {
    const Rows rows = {
        ".........", ".X.X.....", ".........", ".....O.O.", ".........",
        ".X.......", ".........", "......O..", ".........",
    };
    auto ev = analyse(whole_board(rows));
    ASSERT_GE(ev->groupCount, 2);
    // Black groups first, then white ones; each seeded on its highest solid stone.
    int last_color = 0;
    CBp covered[2];
    for (int i = 0; i < ev->groupCount; ++i) {
        const vak::CGrv& g = ev->groups[i];
        EXPECT_GE(g.color, last_color) << i;
        last_color = g.color;
        EXPECT_TRUE(g.stones.Test(g.seed)) << i;
        int pts[kMaxPoints];
        const int k = g.stones.BpToStk(pts);
        EXPECT_EQ(pts[k - 1], g.seed) << i;
        EXPECT_EQ(g.stoneCount, k) << i;
        EXPECT_EQ(g.neighbours, g.stones.Exp()) << i;
        EXPECT_EQ(g.target, -1) << i;
        EXPECT_EQ(g.flags, 0) << i;
        EXPECT_FALSE((covered[g.color] & g.stones).IsBit()) << i;
        covered[g.color] |= g.stones;
    }
    // Every solid stone is in exactly one group of its colour.
    EXPECT_EQ(covered[0], ev->work[vak::kSolid]);
    EXPECT_EQ(covered[1], ev->work[vak::kSolid + 1]);
    // Groups are seeded from the highest stone down: descending seeds per colour.
    for (int i = 1; i < ev->groupCount; ++i)
        if (ev->groups[i].color == ev->groups[i - 1].color) {
            EXPECT_LT(ev->groups[i].seed, ev->groups[i - 1].seed);
        }
}

// A white line across the board splits black into two groups, seeded on
// their highest stones, the lower one first; the white line is one group.
TEST(CEvalGroups, WallSplitsGroups) {
    const Rows rows = {
        ".....", ".X...", "OOOOO", ".....", "..X..",
    };
    auto ev = analyse(whole_board(rows));
    ASSERT_EQ(ev->groupCount, 3);
    const int seeds[] = {22, 6, 14}, colours[] = {0, 0, 1}, stones[] = {1, 1, 5};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(ev->groups[i].seed, seeds[i]) << i;
        EXPECT_EQ(ev->groups[i].color, colours[i]) << i;
        EXPECT_EQ(ev->groups[i].stoneCount, stones[i]) << i;
    }
}

// ---------------------------------------------------------------- own-side points

TEST(CEvalOwnSide, EdgePointsUnderSecondLineStones) {
    const Rows rows = {
        ".....", ".X...", ".....", "...O.", ".....",
    };
    auto ev = analyse(whole_board(rows));
    EXPECT_EQ(rows_of(ev->work[vak::kOwnSide], 5), (Rows{".x...", "x....", ".....", ".....", "....."}));
    EXPECT_EQ(rows_of(ev->work[vak::kOwnSide + 1], 5), (Rows{".....", ".....", ".....", "....x", "...x."}));
}

// ---------------------------------------------------------------- safe connection points

TEST(CEvalGetLine, SafeConnectionPoints) {
    struct Case {
        const char* name;
        Rows rows;
        Rows safe_black;  // 'x': work plane 18
    };
    const Case cases[] = {
        // White on (0,1) has no liberty and takes nothing: a suicide cut.
        {"a suicide cut is safe",
         {"X.X..", ".X...", ".....", ".....", "....."},
         {".x...", "x....", ".....", ".....", "....."}},
        {"an open cut is not safe",
         {".........", ".........", ".........", ".........", "...X.X...", ".........", ".........", ".........",
          "........."},
         {".........", ".........", ".........", ".........", ".........", ".........", ".........", ".........",
          "........."}},
    };
    for (const Case& c : cases) {
        const whole_board b(c.rows);
        auto ev = analyse(b);
        const int tesu = ev->rule.tesu;
        const CBp black = ev->rule.black, white = ev->rule.white;
        ev->GetLine();
        EXPECT_EQ(rows_of(ev->work[vak::kSafeLinks], b.n), c.safe_black) << c.name;
        EXPECT_FALSE(ev->work[vak::kSafeLinks + 1].IsBit()) << c.name;
        EXPECT_FALSE((ev->work[vak::kSafeLinks] & ~ev->work[vak::kSharedLibs]).IsBit()) << c.name;
        // The cuts are taken back: same position, same move count.
        EXPECT_EQ(ev->rule.tesu, tesu) << c.name;
        EXPECT_EQ(ev->rule.black, black) << c.name;
        EXPECT_EQ(ev->rule.white, white) << c.name;
    }
}

// A cut that captures: the copied board is the position after the capture,
// and taking the cut back restores the captured stone.
TEST(CEvalGetLine, CuttingCaptureIsTakenBack) {
    const Rows rows = {
        "XO...", ".X...", "X....", ".....", ".....",
    };
    auto ev = analyse(whole_board(rows));
    const CBp black = ev->rule.black, white = ev->rule.white;
    const int tesu = ev->rule.tesu;
    ev->GetLine();
    EXPECT_EQ(ev->rule.black, black);
    EXPECT_EQ(ev->rule.white, white);
    EXPECT_EQ(ev->rule.tesu, tesu);
    EXPECT_FALSE((ev->work[vak::kSafeLinks] & ~ev->work[vak::kSharedLibs]).IsBit());
    // White on (1,0) takes the corner stone and is left with the single
    // liberty (0,0): black catches it, so the link there is safe.
    ASSERT_TRUE(ev->work[vak::kSharedLibs].Test(5));
    EXPECT_TRUE(ev->work[vak::kSafeLinks].Test(5));
}

}  // namespace
