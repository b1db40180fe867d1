// Ladder reader: caught and broken ladders, escapes, ko, and an untouched board afterwards.
#include "board/environment.h"

#include <gtest/gtest.h>

#include <memory>
#include <random>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// Rows of '.', 'X' (black), 'O' (white) as the int board shicho takes.
std::vector<int> parse(const std::vector<std::string>& rows) {
    std::vector<int> b;
    for (const auto& r : rows)
        for (char ch : r) b.push_back(ch == 'X' ? 1 : ch == 'O' ? 2 : 0);
    return b;
}

std::unique_ptr<environment> env_for(int n) { return std::make_unique<environment>(n); }

// Places the stones in point order on an emptied board; every placement must be plain.
void place(environment& e, const std::vector<int>& b) {
    gamini(e);
    for (int p = 0; p < e.bpoints; ++p)
        if (b[p] == 1 || b[p] == 2) {
            ASSERT_EQ(gamchk(e, p, b[p]), 0) << "placing " << p;
        }
}

struct State {
    std::vector<int> ban, bst, aki, nstone, next;
    int top, ncap, nlog;
    bool operator==(const State&) const = default;
};

State state(const environment& e) {
    State s;
    auto idx = [&](const ::ishi* r) { return r ? static_cast<int>(r - e.ishi) : -1; };
    s.ban.assign(e.ban, e.ban + e.bpoints1);
    for (int p = 0; p < e.bpoints; ++p) s.bst.push_back(idx(e.bst[p]));
    s.top = idx(e.gamtop);
    for (int i = 0; i < s.top; ++i) {
        s.aki.push_back(e.ishi[i].aki);
        s.nstone.push_back(e.ishi[i].nstone);
        s.next.push_back(idx(e.ishi[i].next));
    }
    s.ncap = e.ncap;
    s.nlog = e.nlog;
    return s;
}

std::vector<int> wins(const environment& e) {
    int out[kLadderWins];
    const int n = getshiwinp(e, out);
    return std::vector<int>(out, out + (n > 0 ? n : 0));
}

// 9 by 9 positions; the target is always the black stone at (4,4) = 40 unless noted.
const std::vector<std::string> kLadder = {
    ".........", ".........", ".........", "....O....", "...OX....", "...O.....", ".........", ".........", ".........",
};
const std::vector<std::string> kLadderBroken = {
    ".........", ".........", ".........", "....O....", "...OX....", "...O.....", "......X..", ".........", ".........",
};
// The white stone above the target is in atari: the defender takes it and gets out.
const std::vector<std::string> kEscapeByCapture = {
    ".........", ".........", "....X....", "...XO....", "...OX....", "...O.....", ".........", ".........", ".........",
};
const std::vector<std::string> kSingleInAtari = {
    ".........", ".........", ".........", "....O....", "...OX....", "....O....", ".........", ".........", ".........",
};
const std::vector<std::string> kThreeLiberties = {
    ".........", ".........", ".........", "....O....", "....X....", ".........", ".........", ".........", ".........",
};
// Either atari works: the other liberty gives the stone at most one liberty.
const std::vector<std::string> kTwoWays = {
    ".........", ".........", ".........", "....O....", "...OX.O..", "...O.O...", "....O....", ".........", ".........",
};
// Target (4,3). White takes the black stone at (4,5) by filling (4,4), a ko; black's only
// answer is to retake it. Who profits from the ko follows the flag.
const std::vector<std::string> kKo = {
    ".........", ".........", ".........", "..OOXO...", "...X.XO..", "..OOXO...", ".........", ".........", ".........",
};

// Taking the stone at (4,5) leaves the three white stones with one liberty, (4,4) itself:
// black takes them back at once, so the capture is no win.
const std::vector<std::string> kSnapback = {
    ".........", ".........", "....XX...", "...XOOX..", "...OX.X..", "....OX...", ".........", ".........", ".........",
};

// 5 by 5, target the white stone (4,2). After black (4,1) every white reply fails, but
// taking the lone stone at (4,3) would be a ko capture: white may pass, and with the flag
// favouring the defender that ko is no capture.
const std::vector<std::string> kPassBeforeKo = {
    ".O...", "OO...", "XX...", ".XXOO", "..O.O",
};

struct ReadCase {
    const char* name;
    const std::vector<std::string>* rows;
    int g, flag, result;
    std::vector<int> wins;
};

TEST(Ladder, Readings) {
    const std::vector<ReadCase> cases = {
        {"ladder caught", &kLadder, 40, 0, 41, {41}},
        {"ladder caught, flag set", &kLadder, 40, 1, 41, {41}},
        {"ladder broken by a breaker", &kLadderBroken, 40, 0, -1, {}},
        {"escape by capturing an attacker stone", &kEscapeByCapture, 40, 0, -1, {}},
        {"single stone in atari", &kSingleInAtari, 40, 0, 41, {41}},
        {"single stone in atari, flag set", &kSingleInAtari, 40, 1, 41, {41}},
        {"three liberties", &kThreeLiberties, 40, 0, -1, {}},
        {"two winning first moves", &kTwoWays, 40, 0, 49, {49, 41}},
        {"defender passes, attacker's ko capture counts", &kPassBeforeKo, 22, 0, 21, {21}},
        {"defender passes, attacker's ko capture ignored", &kPassBeforeKo, 22, 1, -1, {}},
        {"snapback", &kSnapback, 40, 0, -1, {}},
        {"snapback, flag set", &kSnapback, 40, 1, -1, {}},
        {"ko: the attacker profits", &kKo, 39, 0, 40, {40}},
        {"ko: the defender profits", &kKo, 39, 1, -1, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const std::vector<int> b = parse(*k.rows);
        const int n = static_cast<int>(k.rows->size());
        auto e = env_for(n);
        ASSERT_NO_FATAL_FAILURE(place(*e, b));
        const State before = state(*e);
        EXPECT_EQ(shichk(*e, k.g, k.flag), k.result);
        EXPECT_EQ(wins(*e), k.wins);
        EXPECT_TRUE(state(*e) == before) << "board changed by the reading";
        if (k.wins.empty()) {
            EXPECT_EQ(e->shiwinp[0], -1);
        }

        // The same through shicho on a board rebuilt from the array.
        std::vector<int> copy = b;
        auto f = env_for(n);
        EXPECT_EQ(shicho(*f, copy.data(), k.g, k.flag), k.result);
        EXPECT_EQ(wins(*f), k.wins);
    }
}

// Random positions: every reading of every short string leaves the board exactly as it was,
// and its winning first moves are moves the attacker can make.
TEST(Ladder, RandomPositionsKeepTheBoard) {
    int readings = 0, caught = 0;
    for (int n : {5, 7, 9, 13}) {
        for (unsigned seed = 1; seed <= 30; ++seed) {
            std::mt19937 rng(seed * 131u + n);
            auto e = env_for(n);
            gamini(*e);
            const int moves = n * n * 2 / 3;
            for (int i = 0; i < moves; ++i) {
                const int p = static_cast<int>(rng() % (n * n));
                if (gamchk(*e, p, 1 + static_cast<int>(rng() % 2)) < 0) continue;
            }
            for (int g = 0; g < n * n; ++g) {
                if (!e->bst[g] || e->bst[g]->pos != g) continue;  // one reading per string
                for (int flag : {0, 1}) {
                    const State before = state(*e);
                    const int res = shichk(*e, g, flag);
                    ASSERT_TRUE(state(*e) == before) << "n=" << n << " seed=" << seed << " g=" << g;
                    ++readings;
                    const std::vector<int> w = wins(*e);
                    EXPECT_EQ(res, w.empty() ? -1 : w[0]);
                    caught += !w.empty();
                    const int attacker = e->ban[g] ^ 3;
                    for (int p : w) {
                        ASSERT_GE(gamchk(*e, p, attacker), 0) << "n=" << n << " seed=" << seed << " g=" << g;
                        gambwd(*e);
                    }
                }
            }
        }
    }
    EXPECT_GT(readings, 1000);
    EXPECT_GT(caught, 100);
}

TEST(Ladder, EmptyPointForgetsThePreviousReading) {
    auto e = env_for(9);
    std::vector<int> b = parse(kLadder);
    ASSERT_EQ(shicho(*e, b.data(), 40, 0), 41);
    ASSERT_EQ(e->nwin, 1);
    EXPECT_EQ(shichk(*e, 0, 0), -1);
    EXPECT_EQ(e->nwin, 0);
    EXPECT_EQ(e->shiwinp[0], -1);
    EXPECT_EQ(e->shiwinp[1], -1);
    int out[kLadderWins] = {7};
    EXPECT_EQ(getshiwinp(*e, out), 0);
    EXPECT_EQ(out[0], 7);
    // Off-board points are "no point" as well.
    ASSERT_EQ(shichk(*e, 40, 0), 41);
    EXPECT_EQ(shichk(*e, 81, 0), -1);
    EXPECT_EQ(shichk(*e, -1, 0), -1);
    EXPECT_EQ(e->nwin, 0);
}

TEST(Ladder, ShichoRefusesAStringWithoutLiberties) {
    // The capture happens while placing (the last white stone takes the black one) ...
    std::vector<int> taken = parse({
        ".........",
        ".........",
        ".........",
        "....O....",
        "...OXO...",
        "....O....",
        ".........",
        ".........",
        ".........",
    });
    // ... or the black stone is placed last into no liberties.
    std::vector<int> suicide = parse({
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".........",
        ".......O.",
        "......OX.",
    });
    std::vector<int> ladder = parse(kLadder);
    for (auto* bad : {&taken, &suicide}) {
        auto e = env_for(9);
        ASSERT_EQ(shicho(*e, ladder.data(), 40, 0), 41);
        EXPECT_EQ(shicho(*e, bad->data(), 40, 0), -1);
        EXPECT_EQ(getshiwinp(*e, nullptr), 0);
    }
}

TEST(Ladder, Deadchk) {
    // The ladder already started: white (4,5) has played; the white stone met first
    // around the target, (3,4), is the one taken away.
    const std::vector<std::string> started = {
        ".........", ".........", ".........", "....O....", "...OXO...",
        "...O.....", ".........", ".........", ".........",
    };
    const std::vector<std::string> started_broken = {
        ".........", ".........", ".........", "....O....", "...OXO...",
        "...O.....", "......X..", ".........", ".........",
    };
    const std::vector<std::string> alone = {
        ".........", ".........", ".........", ".........", "....X....",
        ".........", ".........", ".........", ".........",
    };
    const std::vector<std::string> bad = {
        ".........", ".........", ".........", "....O....", "...OXO...",
        "....O....", ".........", ".........", ".........",
    };
    struct Case {
        const char* name;
        const std::vector<std::string>* rows;
        int result;
        std::vector<int> wins;
    };
    const std::vector<Case> cases = {
        {"taking (3,4) away leaves a working ladder from (3,4)", &started, -1, {31}},
        {"a breaker keeps the stone alive", &started_broken, 0, {}},
        {"no adjacent opponent stone", &alone, 0, {}},
        {"a placement that captures", &bad, -1, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> b = parse(*k.rows);
        auto e = env_for(9);
        EXPECT_EQ(deadchk(*e, b.data(), 40, 0), k.result);
        EXPECT_EQ(wins(*e), k.wins);
    }
    std::vector<int> b = parse(alone);
    auto e = env_for(9);
    try {
        deadchk(*e, b.data(), 0, 0);
        ADD_FAILURE() << "deadchk on an empty point did not throw";
    } catch (const std::invalid_argument& ex) {
        EXPECT_STREQ(ex.what(), "bst[g] is null");
    }
}

// A long ladder towards the top right of a 19 by 19 board, white wall at the bottom; the
// target is a two-stone string. When the stone records run out the reading stops: no
// capture (a defender reply that found no room is no lost reply), board intact.
TEST(Ladder, RunningOutOfStoneRecordsEndsTheReadingCleanly) {
    const int n = 19;
    auto at = [](int r, int c) { return r * 19 + c; };
    const int g = at(8, 12);
    for (bool crowded : {false, true}) {
        SCOPED_TRACE(crowded ? "records nearly used up" : "plenty of records");
        auto e = env_for(n);
        gamini(*e);
        if (crowded) {
            // 361 records spent: white fills the board but the corner, black takes it all.
            for (int p = 1; p < 361; ++p) ASSERT_EQ(gamchk(*e, p, 2), 0);
            ASSERT_EQ(gamchk(*e, 0, 1), 360);
        }
        for (int p : {g, at(7, 12)}) ASSERT_EQ(gamchk(*e, p, 1), 0);
        for (int p : {at(9, 12), at(8, 11), at(7, 11), at(8, 13)}) ASSERT_EQ(gamchk(*e, p, 2), 0);
        for (int p = at(12, 1); p < 361; ++p) ASSERT_EQ(gamchk(*e, p, 2), 0);
        ASSERT_EQ(e->gamtop - e->ishi, crowded ? 499 : 138);

        const State before = state(*e);
        const int res = shichk(*e, g, 0);
        EXPECT_TRUE(state(*e) == before) << "board changed by the reading";
        if (crowded) {
            EXPECT_EQ(res, -1);
            EXPECT_EQ(wins(*e), std::vector<int>{});
        } else {
            EXPECT_EQ(res, at(6, 12));
            EXPECT_EQ(wins(*e), std::vector<int>{at(6, 12)});
        }
    }
}

}  // namespace
