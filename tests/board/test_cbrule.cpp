// vak::CBRule against a naive flood-fill board and against the stone-string board on random
// games; the repetition search, the history limit and the small shape queries.
#include <gtest/gtest.h>

#include <algorithm>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "board/cbrule.h"
#include "board/environment.h"

namespace {

using vak::CBp;
using vak::CBRule;

// ---- naive board: colours per point, captures by flood fill ----

struct Naive {
    int n;
    std::vector<int> col;  // 0 empty, 1 black, 2 white

    explicit Naive(int side) : n(side), col(static_cast<std::size_t>(side * side), 0) {}

    std::vector<int> nbrs(int p) const {
        std::vector<int> out;
        // The row tests compare p itself and the column tests its remainder, so a row end never
        // wraps into the next row. On side 5, point 4 gets only 3 and 9; on side 1 the list is
        // empty.
        if (p >= n) out.push_back(p - n);
        if (p % n > 0) out.push_back(p - 1);
        if (p < n * n - n) out.push_back(p + n);
        if (p % n < n - 1) out.push_back(p + 1);
        return out;
    }
    std::vector<int> group(int p) const {
        std::vector<int> g;
        // An empty point belongs to no string. The empty vector is what the checks on GetGroup and
        // Atari later use as their case for no string.
        if (col[p] == 0) return g;
        std::vector<char> seen(col.size(), 0);
        std::vector<int> pending{p};
        seen[p] = 1;
        while (!pending.empty()) {
            const int q = pending.back();
            pending.pop_back();
            g.push_back(q);
            for (int m : nbrs(q))
                if (!seen[m] && col[m] == col[p]) {
                    seen[m] = 1;
                    pending.push_back(m);
                }
        }
        // Ascending order makes the vector directly comparable with the point lists that come out
        // of GetGroup and BpToStk.
        std::sort(g.begin(), g.end());
        return g;
    }
    std::vector<int> liberties(const std::vector<int>& g) const {
        std::vector<int> libs;
        for (int q : g)
            for (int m : nbrs(q))
                if (col[m] == 0 && std::find(libs.begin(), libs.end(), m) == libs.end()) libs.push_back(m);
        std::sort(libs.begin(), libs.end());
        return libs;
    }
    // Stones captured, or -1 (occupied or suicide; nothing changes). ko: the ko flag.
    int play(int p, int colour, int* ko) {
        if (col[p] != 0) return -1;
        // The stone goes down before the neighbours are examined, so it already takes a liberty
        // from them; captures come next and the stone's own liberties last. In another order a
        // capture that makes its own room would be refused as suicide.
        col[p] = colour;
        int taken = 0;
        for (int m : nbrs(p)) {
            // 3 - colour swaps 1 and 2. When two neighbours belong to the same string, the first
            // pass empties it and the second neighbour then reads 0 and is skipped, so no stone is
            // counted twice.
            if (col[m] != 3 - colour) continue;
            const std::vector<int> g = group(m);
            if (!liberties(g).empty()) continue;
            for (int q : g) col[q] = 0;
            taken += static_cast<int>(g.size());
        }
        // A capture leaves at least one liberty, so an empty list means that nothing was taken,
        // and lifting the single stone restores the position. The ko flag needs one stone taken, a
        // lone capturing stone and one liberty left; a refused move leaves *ko untouched.
        const std::vector<int> own = group(p);
        const std::vector<int> libs = liberties(own);
        if (libs.empty()) {
            col[p] = 0;
            return -1;
        }
        *ko = taken == 1 && own.size() == 1 && libs.size() == 1 ? 1 : 0;
        return taken;
    }
    int count(int colour) const { return static_cast<int>(std::count(col.begin(), col.end(), colour)); }
};

std::vector<int> board_of(const CBRule& rule) {
    // The buffer is sized for the side now in force, so BanDefine must match the board the rule
    // was set up with. Colours come back as 0, 1 and 2, the codes Naive uses.
    std::vector<int> b(static_cast<std::size_t>(vak::env.bpoints));
    rule.copyBAN(b.data());
    return b;
}

std::string show(const std::vector<int>& b, int n) {
    std::string s;
    for (int p = 0; p < n * n; ++p) {
        s += ".XO?"[b[p] & 3];
        if (p % n == n - 1) s += '\n';
    }
    return s;
}

// Places the stones of an ASCII board (X black, O white) as moves, row by row.
void place(CBRule& rule, const std::vector<std::string>& rows) {
    const int n = static_cast<int>(rows.size());
    for (int p = 0; p < n * n; ++p) {
        const char ch = rows[p / n][p % n];
        if (ch == 'X' || ch == 'O') {
            // Each stone is a move of its own, without regard to turns, so tesu grows by the
            // number of stones. A drawn board must not contain a stone that is refused or captured
            // on the way. ASSERT leaves only this function; the calling test goes on.
            ASSERT_GE(rule.gamchk(p, ch == 'X' ? 1 : 2), 0) << "stone at " << p;
        }
    }
}

int pt(int n, int r, int c) { return r * n + c; }

// ---- random games ----

struct Played {
    // Passes are never sent to the stone-string board, so a take-back has to know whether that
    // board has a move to undo.
    bool pass;
    std::vector<int> before;  // naive colours before the move
};

// Plays a random game on the rules engine, the naive board and (when `strings` is set) the
// stone-string board, with take-backs mixed in, and compares them after every step.
void random_game(int n, unsigned seed, int steps, bool strings) {
    CBp::BanDefine(n);
    auto rule = std::make_unique<CBRule>();
    rule->gamini();
    std::shared_ptr<environment> e;
    if (strings) {
        e = make_environment(static_cast<unsigned>(n));
        gamini(*e);
    }
    Naive naive(n);
    std::vector<Played> stack;
    // positions[t] and kos[t] describe the board after t moves, with the empty start at index 0.
    // Both are thus one longer than stack, whose size must equal tesu.
    std::vector<std::vector<int>> positions{naive.col};  // by move number
    std::vector<int> kos{0};
    std::mt19937 rng(seed);
    int colour = 1;
    const int nn = n * n;

    for (int step = 0; step < steps; ++step) {
        // Rolls 0 to 11 take a move back, 12 to 16 pass, and the other 83 of 100 try a stone.
        const unsigned roll = rng() % 100;
        SCOPED_TRACE("n " + std::to_string(n) + " seed " + std::to_string(seed) + " step " + std::to_string(step));
        if (roll < 12) {
            const int got = rule->gambwd();
            if (stack.empty()) {
                EXPECT_EQ(got, -1);
                continue;
            }
            ASSERT_EQ(got, 0);
            if (strings && !stack.back().pass) gambwd(*e);
            naive.col = stack.back().before;
            stack.pop_back();
            positions.pop_back();
            kos.pop_back();
            colour = 3 - colour;
        } else if (roll < 17) {
            // A pass returns 0, counts as a move and clears the ko flag, so all three histories
            // grow with it.
            ASSERT_EQ(rule->gamchk(-1, colour), 0);
            stack.push_back({true, naive.col});
            positions.push_back(naive.col);
            kos.push_back(0);
            colour = 3 - colour;
        } else {
            int p = static_cast<int>(rng() % static_cast<unsigned>(nn));
            // The scan gives up after nn points, so a full board ends the loop on an occupied
            // point, which the boards must refuse. Rolls from 85 on keep the raw point and so try
            // occupied ones too.
            if (roll < 85)  // mostly an empty point
                for (int k = 0; k < nn && naive.col[p] != 0; ++k) p = (p + 1) % nn;
            // Rolls 20, 30 and so on up to 90 play the other colour, so one side can move twice in
            // a row; the boards do not insist on turns.
            const int c = roll % 10 == 0 ? 3 - colour : colour;
            const std::vector<int> before = naive.col;
            int ko = 0;
            const int want = naive.play(p, c, &ko);
            const int tesu = rule->tesu;
            const int got = rule->gamchk(p, c);
            ASSERT_EQ(got, want) << "move " << p << " colour " << c << "\n" << show(before, n);
            if (strings) {
                ASSERT_EQ(gamchk(*e, p, c), want) << "string board, move " << p;
                if (want >= 0) {
                    EXPECT_EQ(e->bst[p]->kou != 0, ko == 1);
                }
            }
            // A refused move falls through to the position checks below with the histories
            // unchanged, so a trace left behind in the stones, the counts or the ko flag shows up
            // there.
            if (want < 0) {
                EXPECT_EQ(rule->tesu, tesu);
            } else {
                EXPECT_EQ(rule->tesu, tesu + 1);
                EXPECT_EQ(rule->mvpos[tesu], p);
                EXPECT_EQ(rule->mvcol[tesu], c - 1);
                // lastaki is the only liberty of the string just played, and -1 when it has
                // several.
                const std::vector<int> libs = naive.liberties(naive.group(p));
                EXPECT_EQ(rule->lastaki, libs.size() == 1 ? libs[0] : -1);
                int out[kMaxPoints];
                CBp g = rule->grp;
                EXPECT_EQ(std::vector<int>(out, out + g.BpToStk(out)), naive.group(p));
                stack.push_back({false, before});
                positions.push_back(naive.col);
                kos.push_back(ko);
                colour = 3 - c;
            }
        }

        // Whole position.
        ASSERT_EQ(board_of(*rule), naive.col) << show(naive.col, n);
        if (strings) {
            for (int p = 0; p < nn; ++p) ASSERT_EQ(e->ban[p], naive.col[p]) << "string board at " << p;
        }
        const int t = rule->tesu;
        ASSERT_EQ(t, static_cast<int>(stack.size()));
        // This runs after take-backs too, so the flag has to come back with the position and not
        // only be set by a move.
        EXPECT_EQ(rule->GetKou(), kos.back());
        EXPECT_EQ(rule->nstone[t][0], naive.count(1));
        EXPECT_EQ(rule->nstone[t][1], naive.count(2));
        CBp aki;
        rule->SetAki(aki);
        for (int p = 0; p < nn; ++p) ASSERT_EQ(aki.Test(p), naive.col[p] == 0);

        // Queries on a few points.
        for (int k = 0; k < 3; ++k) {
            const int p = static_cast<int>(rng() % static_cast<unsigned>(nn));
            const std::vector<int> g = naive.group(p);
            int out[kMaxPoints];
            const int cnt = rule->GetGroup(p, out);
            EXPECT_EQ(std::vector<int>(out, out + cnt), g);
            CBp gp;
            rule->GetGroup(p, gp);
            EXPECT_EQ(gp.Count(), static_cast<int>(g.size()));
            CBp at;
            // The plane starts with one known point, so a call on an empty point can be seen to
            // leave it alone.
            at.Bp(0);
            const int a = rule->Atari(p, at);
            if (g.empty()) {
                EXPECT_EQ(a, -1);
                EXPECT_EQ(at.Count(), 1);  // left as it was
            } else {
                const std::vector<int> libs = naive.liberties(g);
                // -1 stands for two or more liberties here and for no string in the branch above,
                // so the return value alone does not separate the two.
                EXPECT_EQ(a, libs.size() == 1 ? libs[0] : (libs.empty() ? -2 : -1));
                EXPECT_TRUE(at == gp);
            }
        }

        // Repetition search against every earlier position of the same side to move.
        for (int from : {0, 1, t - 6}) {
            // The step of 2 keeps the parity of the move number: with t = 10 and from = 4 the
            // candidates are 8, 6 and 4. For small t, t - 6 is negative, hence the lower bound of
            // 0.
            int want = t - 2;
            for (; want >= std::max(from, 0); want -= 2)
                if (positions[static_cast<std::size_t>(want)] == naive.col) break;
            if (want < std::max(from, 0)) {
                // When nothing matches, the result only has to lie below from; which value comes
                // back is left open.
                EXPECT_LT(rule->SearchPat(from), from);
            } else {
                EXPECT_EQ(rule->SearchPat(from), want);
            }
        }
    }
}

TEST(CBRuleRandom, MatchesNaiveBoard) {
    // At most 300 moves can be on the stack, fewer than the 499 the history takes, so its limit
    // plays no part here. On side 1 a stone has no liberty, so passes and take-backs are the only
    // moves that succeed.
    for (int n : {1, 2, 3, 5, 7, 9, 13, 19})
        for (unsigned seed = 1; seed <= 6; ++seed) random_game(n, seed * 101 + static_cast<unsigned>(n), 300, false);
}

TEST(CBRuleRandom, MatchesStoneStringBoard) {
    for (int n : {2, 4, 5, 9, 19})
        for (unsigned seed = 1; seed <= 6; ++seed) random_game(n, seed * 977 + static_cast<unsigned>(n), 300, true);
}

// ---- fixed positions ----

class CBRuleFive : public ::testing::Test {
protected:
    // rule is created together with the fixture, before this runs and under whatever side the
    // previous test left, so gamini has to follow BanDefine here.
    void SetUp() override {
        CBp::BanDefine(5);
        rule->gamini();
    }
    std::unique_ptr<CBRule> rule = std::make_unique<CBRule>();
};

TEST_F(CBRuleFive, RefusedMovesChangeNothing) {
    place(*rule, {
                     ".X...",
                     "X.XO.",
                     ".XO..",
                     ".....",
                     ".....",
                 });
    // Point (1,1) has black on all four sides and the corner (0,0) on both of its own. No black
    // string loses its last liberty there, so a white stone in either place captures nothing and
    // has no liberty.
    const int tesu = rule->tesu;
    const std::vector<int> before = board_of(*rule);
    struct Case {
        const char* what;
        int p, colour;
    } cases[] = {
        {"occupied", pt(5, 0, 1), 2},
        {"occupied by own stone", pt(5, 0, 1), 1},
        {"suicide in the corner", pt(5, 0, 0), 2},
        {"suicide in the eye", pt(5, 1, 1), 2},
        {"off the board", 25, 1},
        {"no colour", pt(5, 4, 4), 0},
        {"bad colour", pt(5, 4, 4), 3},
    };
    for (const Case& k : cases) {
        EXPECT_EQ(rule->gamchk(k.p, k.colour), -1) << k.what;
        EXPECT_EQ(rule->tesu, tesu) << k.what;
        EXPECT_EQ(board_of(*rule), before) << k.what;
        CBp aki;
        rule->SetAki(aki);
        // The six placed stones leave 19 empty points. SetAki is asked separately, since the
        // stones could be right and the set of empty points still wrong.
        EXPECT_EQ(aki.Count(), 25 - 6) << k.what;
    }
}

TEST_F(CBRuleFive, CaptureMakesRoomForAStoneWithoutLiberties) {
    place(*rule, {
                     ".OX..",
                     "OX...",
                     ".....",
                     ".....",
                     ".....",
                 });
    // Black in the corner has no empty neighbour but takes the white stone beside it.
    EXPECT_EQ(rule->gamchk(pt(5, 0, 0), 1), 1);
    // The captured point is now the only liberty of the corner stone. One stone taken by a lone
    // stone with one liberty makes a ko, so GetKou is 1.
    EXPECT_EQ(rule->GetStt(pt(5, 0, 1)), 0);
    EXPECT_EQ(rule->lastaki, pt(5, 0, 1));
    EXPECT_EQ(rule->GetKou(), 1);

    rule->gamini();
    place(*rule, {
                     ".....",
                     "..XX.",
                     ".X.OX",
                     "..XX.",
                     ".....",
                 });
    // White into the mouth joins a string that is left without a liberty: suicide.
    EXPECT_EQ(rule->gamchk(pt(5, 2, 2), 2), -1);
    EXPECT_EQ(rule->GetStt(pt(5, 2, 2)), 0);
    // Black there takes the white stone; the new stone joins its neighbours, so no ko.
    EXPECT_EQ(rule->gamchk(pt(5, 2, 2), 1), 1);
    EXPECT_EQ(rule->GetStt(pt(5, 2, 3)), 0);
    EXPECT_EQ(rule->GetKou(), 0);
    EXPECT_EQ(rule->nstone[rule->tesu][0], 7);
    EXPECT_EQ(rule->nstone[rule->tesu][1], 0);
}

TEST_F(CBRuleFive, KoFlagRecaptureAndRepetition) {
    place(*rule, {
                     ".XO..",
                     "XO.O.",
                     ".XO..",
                     ".....",
                     ".....",
                 });
    // Seven stones were placed, so start is 7, the position in which the white stone at (1,1) has
    // one liberty left, at (1,2).
    const int start = rule->tesu;
    EXPECT_EQ(rule->GetKou(), 0);
    EXPECT_EQ(rule->gamchk(pt(5, 1, 2), 1), 1);  // black takes the ko
    EXPECT_EQ(rule->GetKou(), 1);
    EXPECT_EQ(rule->lastaki, pt(5, 1, 1));
    EXPECT_LT(rule->SearchPat(1), 1);
    EXPECT_EQ(rule->gamchk(pt(5, 1, 1), 2), 1);  // the immediate recapture is played
    EXPECT_EQ(rule->GetKou(), 1);
    EXPECT_EQ(rule->SearchPat(1), start);          // the position before the ko capture repeats
    EXPECT_EQ(rule->SearchPat(start + 1), start);  // nothing to compare: tesu - 2 comes back
    // The first take-back leaves black's capture as the last move, so its flag returns; the second
    // leaves a placed stone, which had none.
    EXPECT_EQ(rule->gambwd(), 0);
    EXPECT_EQ(rule->GetKou(), 1);
    EXPECT_EQ(rule->gambwd(), 0);
    EXPECT_EQ(rule->GetKou(), 0);
    EXPECT_EQ(rule->tesu, start);
}

TEST_F(CBRuleFive, TakeBackToTheStart) {
    EXPECT_EQ(rule->gambwd(), -1);
    EXPECT_EQ(rule->gamchk(pt(5, 2, 2), 1), 0);
    EXPECT_EQ(rule->gamchk(-1, 2), 0);  // a pass is a move
    // The pass takes up an entry of its own, with -1 as its point, so two take-backs are needed to
    // reach the start.
    EXPECT_EQ(rule->tesu, 2);
    EXPECT_EQ(rule->mvpos[1], -1);
    EXPECT_EQ(rule->gambwd(), 0);
    EXPECT_EQ(rule->gambwd(), 0);
    EXPECT_EQ(rule->gambwd(), -1);
    EXPECT_EQ(board_of(*rule), std::vector<int>(25, 0));
    CBp aki;
    rule->SetAki(aki);
    EXPECT_EQ(aki.Count(), 25);
}

TEST_F(CBRuleFive, StatusAndDirections) {
    place(*rule, {
                     "X....",
                     ".O...",
                     ".....",
                     ".....",
                     ".....",
                 });
    EXPECT_EQ(rule->GetStt(-1), 3);
    EXPECT_EQ(rule->GetStt(25), 3);
    EXPECT_EQ(rule->GetStt(0), 1);
    EXPECT_EQ(rule->GetStt(6), 2);
    EXPECT_EQ(rule->GetStt(24), 0);
    // Directions 0 to 3 are up, left, down and right. A step over the edge gives 25, the number of
    // points, and not a point of the next row: from 4 to the right is not 5, and from 20 to the
    // left is not 19. A direction such as 4 or -1 gives p back.
    struct Case {
        int p, d, want;
    } cases[] = {
        {0, 0, 25},  {0, 1, 25},  {0, 2, 5},   {0, 3, 1},   {12, 0, 7},   {12, 1, 11}, {12, 2, 17},
        {12, 3, 13}, {24, 2, 25}, {24, 3, 25}, {12, 4, 12}, {12, -1, 12}, {4, 3, 25},  {20, 1, 25},
    };
    for (const Case& k : cases) EXPECT_EQ(rule->Ept(k.p, k.d), k.want) << k.p << " dir " << k.d;
}

// The start position plus 499 moves fill the history; the next move, pass or stone, is refused.
TEST(CBRuleLimit, HistoryFullRefusesCleanly) {
    CBp::BanDefine(9);
    auto rule = std::make_unique<CBRule>();
    rule->gamini();
    int colour = 1;
    for (int k = 0; k < vak::kRuleHistory - 1; ++k) {
        // 37 and 81 have no common factor, so k * 37 scatters the stones without a random
        // generator: k = 1, 2 and 3 give 37, 74 and 30.
        const int p = k % 7 == 0 ? -1 : (k * 37) % 81;
        int got = rule->gamchk(p, colour);
        // A refused stone is replaced by a pass, so every turn of the loop adds exactly one move.
        if (got < 0) got = rule->gamchk(-1, colour);
        ASSERT_GE(got, 0) << k;
        colour = 3 - colour;
    }
    ASSERT_EQ(rule->tesu, vak::kRuleHistory - 1);
    const std::vector<int> before = board_of(*rule);
    CBp aki;
    rule->SetAki(aki);
    const int empty = aki.Count();
    ASSERT_GT(empty, 0);
    int free_point = 0;
    while (!aki.Test(free_point)) ++free_point;
    EXPECT_EQ(rule->gamchk(-1, colour), -1);
    EXPECT_EQ(rule->gamchk(free_point, colour), -1);
    EXPECT_EQ(rule->tesu, vak::kRuleHistory - 1);
    EXPECT_EQ(board_of(*rule), before);
    rule->SetAki(aki);
    EXPECT_EQ(aki.Count(), empty);
    // Taking one move back makes room again.
    EXPECT_EQ(rule->gambwd(), 0);
    EXPECT_GE(rule->gamchk(-1, colour), 0);
    EXPECT_EQ(rule->tesu, vak::kRuleHistory - 1);
}

// ---- shape queries ----

struct ShapeCase {
    const char* what;
    std::vector<std::string> board;  // X stones of the colour asked about, O others
    int p, q;                        // q unused for ikken
    bool want;
};

void load9(CBRule& rule, const std::vector<std::string>& rows) {
    // Other tests leave different sides behind, so BanDefine comes first. gamini then drops the
    // stones and history of the case before, which lets one rule object serve a whole table.
    CBp::BanDefine(9);
    rule.gamini();
    place(rule, rows);
}

const std::vector<std::string> kEmpty9(9, ".........");

std::vector<std::string> with(std::vector<std::pair<int, int>> xs, std::vector<std::pair<int, int>> os = {}) {
    std::vector<std::string> b = kEmpty9;
    for (auto [r, c] : xs) b[r][c] = 'X';
    for (auto [r, c] : os) b[r][c] = 'O';
    return b;
}

TEST(CBRuleShapes, Keima) {
    // The two stones sit on opposite sides of the neighbouring points p and q, one beside each: in
    // the first case (2,3) is above p and (4,4) below q, a knight's move apart. The pair at the
    // 2-2 point has the same form but must give false, while the one further along the edge gives
    // true.
    const ShapeCase cases[] = {
        {"horizontal, above p and below q", with({{2, 3}, {4, 4}}), pt(9, 3, 3), pt(9, 3, 4), true},
        {"horizontal, below p and above q", with({{4, 3}, {2, 4}}), pt(9, 3, 3), pt(9, 3, 4), true},
        {"same pair, p and q swapped", with({{4, 3}, {2, 4}}), pt(9, 3, 4), pt(9, 3, 3), true},
        {"vertical, left of p and right of q", with({{3, 2}, {4, 4}}), pt(9, 3, 3), pt(9, 4, 3), true},
        {"vertical, right of p and left of q", with({{3, 4}, {4, 2}}), pt(9, 3, 3), pt(9, 4, 3), true},
        {"half a pair", with({{2, 3}}), pt(9, 3, 3), pt(9, 3, 4), false},
        {"a pair on one side", with({{2, 3}, {2, 4}}), pt(9, 3, 3), pt(9, 3, 4), false},
        {"the other colour's pair", with({}, {{2, 3}, {4, 4}}), pt(9, 3, 3), pt(9, 3, 4), false},
        {"not adjacent", with({{2, 3}, {4, 5}}), pt(9, 3, 3), pt(9, 3, 5), false},
        {"2-2 point and first line", with({{1, 0}, {0, 2}}), pt(9, 1, 1), pt(9, 0, 1), false},
        {"first line and third point of the second line", with({{0, 3}, {1, 5}}), pt(9, 0, 4), pt(9, 1, 4), true},
        {"second line next to the 2-2 point", with({{2, 1}, {1, 3}}), pt(9, 2, 2), pt(9, 1, 2), true},
    };
    auto rule = std::make_unique<CBRule>();
    for (const ShapeCase& k : cases) {
        load9(*rule, k.board);
        EXPECT_EQ(rule->keima(k.p, k.q, 1), k.want) << k.what;
        EXPECT_EQ(rule->keima(k.p, k.q, rule->black), k.want) << k.what;
    }
    load9(*rule, with({{2, 3}, {4, 4}}));
    EXPECT_FALSE(rule->keima(pt(9, 3, 3), pt(9, 3, 4), 2));
    // Points off the board give false as p and as q alike; 80 is the last valid point here and 81
    // the first past it.
    EXPECT_FALSE(rule->keima(-1, 0, 1));
    EXPECT_FALSE(rule->keima(80, 81, 1));
}

TEST(CBRuleShapes, Ikken) {
    // In the middle only one opposite pair may be held; a third or fourth stone turns the answer
    // to false. On an edge the pair must run along it, without a stone of that colour on the inner
    // point. Points (0,2) and (0,4) have the same stones beside them, yet the one nearer the
    // corner must give false.
    const ShapeCase cases[] = {
        {"vertical jump in the middle", with({{3, 4}, {5, 4}}), pt(9, 4, 4), 0, true},
        {"horizontal jump in the middle", with({{4, 3}, {4, 5}}), pt(9, 4, 4), 0, true},
        {"jump with a side stone", with({{3, 4}, {5, 4}, {4, 3}}), pt(9, 4, 4), 0, false},
        {"cross of four", with({{3, 4}, {5, 4}, {4, 3}, {4, 5}}), pt(9, 4, 4), 0, false},
        {"a single stone", with({{3, 4}}), pt(9, 4, 4), 0, false},
        {"left edge jump", with({{3, 0}, {5, 0}}), pt(9, 4, 0), 0, true},
        {"left edge jump with the inner point held", with({{3, 0}, {5, 0}, {4, 1}}), pt(9, 4, 0), 0, false},
        {"right edge jump", with({{3, 8}, {5, 8}}), pt(9, 4, 8), 0, true},
        {"top edge jump", with({{0, 3}, {0, 5}}), pt(9, 0, 4), 0, true},
        {"bottom edge jump with the inner point held", with({{8, 3}, {8, 5}, {7, 4}}), pt(9, 8, 4), 0, false},
        {"left edge, horizontal stones only", with({{4, 1}}), pt(9, 4, 0), 0, false},
        {"first line near the corner", with({{0, 1}, {0, 3}}), pt(9, 0, 2), 0, false},
        {"the other colour's jump", with({}, {{3, 4}, {5, 4}}), pt(9, 4, 4), 0, false},
    };
    auto rule = std::make_unique<CBRule>();
    for (const ShapeCase& k : cases) {
        load9(*rule, k.board);
        EXPECT_EQ(rule->ikken(k.p, 1), k.want) << k.what;
        EXPECT_EQ(rule->ikken(k.p, rule->black), k.want) << k.what;
    }
    EXPECT_FALSE(rule->ikken(-1, 1));
    EXPECT_FALSE(rule->ikken(81, 1));
}

}  // namespace
