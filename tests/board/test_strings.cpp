// Stone strings with undo, checked against a flood-fill board and against saved states.
#include "board/environment.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <set>
#include <stdexcept>
#include <string>
#include <vector>

namespace {

// ---- ASCII boards: rows of '.', 'X' (black), 'O' (white) ----

struct Board {
    // The environment is held by pointer, so returning a Board by value does not move it, and
    // pointers into it stay good for the life of the Board.
    std::unique_ptr<environment> e;
    int n = 0;
    int at(int r, int c) const { return r * n + c; }
};

// Stones are played through gamchk in reading order, so a diagram has to be legal and free of
// captures at each step on the way, not just when complete. The side is the number of rows.
Board load(const std::vector<std::string>& rows) {
    Board b;
    b.n = static_cast<int>(rows.size());
    b.e = std::make_unique<environment>(b.n);
    gamini(*b.e);
    for (int r = 0; r < b.n; ++r)
        for (int c = 0; c < b.n; ++c) {
            const char ch = rows[r][c];
            if (ch == '.') continue;
            // Any character other than '.' and 'X' is played as white.
            const int res = gamchk(*b.e, b.at(r, c), ch == 'X' ? 1 : 2);
            EXPECT_EQ(res, 0) << "placing (" << r << "," << c << ")";
        }
    return b;
}

// ---- Saved state of the string board ----

struct Rec {
    // A copy of one stone record with the next pointer turned into an index, so that two records
    // compare by value.
    int pos, aki, nstone, kou, next, color, capmark, logmark;
    bool operator==(const Rec&) const = default;
};

struct Snap {
    std::vector<int> ban;
    std::vector<int> bst;  // record index, -1 when empty
    std::vector<Rec> recs;
    int top, ncap, nlog;
};

int index_of(const environment& e, const ::ishi* r) { return r ? static_cast<int>(r - e.ishi) : -1; }

// Copies the state into plain values. Records from gamtop upward are left out, since what a
// taken-back move leaves there is no part of the position.
Snap snap(const environment& e) {
    Snap s;
    s.ban.assign(e.ban, e.ban + e.bpoints1);
    for (int p = 0; p < e.bpoints; ++p) s.bst.push_back(index_of(e, e.bst[p]));
    s.top = index_of(e, e.gamtop);
    for (int i = 0; i < s.top; ++i) {
        const ::ishi& r = e.ishi[i];
        s.recs.push_back({r.pos, r.aki, r.nstone, r.kou, index_of(e, r.next), r.color, r.capmark, r.logmark});
    }
    s.ncap = e.ncap;
    s.nlog = e.nlog;
    return s;
}

void expect_same(const Snap& a, const Snap& b, const std::string& where) {
    EXPECT_EQ(a.ban, b.ban) << where;
    EXPECT_EQ(a.bst, b.bst) << where;
    EXPECT_EQ(a.top, b.top) << where;
    EXPECT_EQ(a.ncap, b.ncap) << where;
    EXPECT_EQ(a.nlog, b.nlog) << where;
    // The sizes are asserted before the loop, because it indexes b.recs by the length of a.recs.
    ASSERT_EQ(a.recs.size(), b.recs.size()) << where;
    for (size_t i = 0; i < a.recs.size(); ++i) EXPECT_TRUE(a.recs[i] == b.recs[i]) << where << " record " << i;
}

// ---- Flood-fill reference board ----

struct Naive {
    int n;
    std::vector<int> col;
    explicit Naive(int side) : n(side), col(side * side, 0) {}

    // The order is up, left, down, right, and neighbours past an edge are left out.
    std::vector<int> nbrs(int p) const {
        std::vector<int> v;
        const int r = p / n, c = p % n;
        if (r > 0) v.push_back(p - n);
        if (c > 0) v.push_back(p - 1);
        if (r < n - 1) v.push_back(p + n);
        if (c < n - 1) v.push_back(p + 1);
        return v;
    }
    // out serves as both the result and the queue: points appended in the loop are visited later.
    // It is walked by index because push_back may move the storage.
    std::vector<int> group(int p) const {
        std::vector<int> out{p};
        std::vector<bool> seen(n * n, false);
        seen[p] = true;
        for (size_t i = 0; i < out.size(); ++i)
            for (int q : nbrs(out[i]))
                if (!seen[q] && col[q] == col[p]) {
                    seen[q] = true;
                    out.push_back(q);
                }
        return out;
    }
    std::set<int> libs(int p) const {
        std::set<int> s;
        for (int q : group(p))
            for (int m : nbrs(q))
                if (col[m] == 0) s.insert(m);
        return s;
    }
    // Counts stone and liberty pairs, so an empty point that touches two stones of the string
    // counts twice. This is the number kept in aki, unlike libs(), which counts a point once.
    int pairs(int p) const {
        int k = 0;
        for (int q : group(p))
            for (int m : nbrs(q)) k += col[m] == 0;
        return k;
    }
    // Plays c on p; the points captured, or nullopt-like {-1} when illegal.
    bool play(int p, int c, std::vector<int>& captured) {
        captured.clear();
        if (p < 0 || p >= n * n || col[p] != 0) return false;
        col[p] = c;
        // Captures come before the mover's own liberties are looked at, so a stone may be played
        // into a full surrounding when it takes something. c ^ 3 swaps 1 and 2. Once a string is
        // removed its points are 0, so a second neighbour in the same string is skipped.
        for (int q : nbrs(p))
            if (col[q] == (c ^ 3) && libs(q).empty())
                for (int s : group(q)) {
                    col[s] = 0;
                    captured.push_back(s);
                }
        // With nothing captured, the new stone is the one change made so far, so clearing p
        // restores the board in full.
        if (captured.empty() && libs(p).empty()) {
            col[p] = 0;
            return false;
        }
        return true;
    }
};

// Strings, heads, chains, pseudo-liberties and the three queries agree with the reference.
void expect_matches(environment& e, const Naive& nv, const std::string& where) {
    const int nn = nv.n * nv.n;
    // The cell just past the last point is a sentinel holding 3, which is neither empty nor a
    // colour.
    ASSERT_EQ(e.ban[nn], 3) << where;
    std::vector<bool> done(nn, false);
    for (int p = 0; p < nn; ++p) {
        ASSERT_EQ(e.ban[p], nv.col[p]) << where << " point " << p;
        ASSERT_EQ(e.bst[p] == nullptr, nv.col[p] == 0) << where << " point " << p;
        // done lets a string be checked once, at its first point, and not again for its other
        // stones.
        if (nv.col[p] == 0 || done[p]) continue;
        const std::vector<int> g = nv.group(p);
        const ::ishi* h = e.bst[p];
        std::set<int> chain;
        int len = 0;
        // The bound on len ends the walk even if the chain loops back on itself; the length check
        // below then fails instead of the test hanging.
        for (const ::ishi* s = h; s && len <= nn; s = s->next, ++len) {
            chain.insert(s->pos);
            ASSERT_EQ(e.bst[s->pos], h) << where;
        }
        ASSERT_EQ(chain, std::set<int>(g.begin(), g.end())) << where << " string at " << p;
        ASSERT_EQ(len, static_cast<int>(g.size())) << where;
        ASSERT_EQ(h->nstone, static_cast<int>(g.size())) << where;
        ASSERT_EQ(h->color, nv.col[p]) << where;
        // aki must equal the pair count, not the number of separate liberties.
        ASSERT_EQ(h->aki, nv.pairs(p)) << where << " string at " << p;

        const std::set<int> libs = nv.libs(p);
        const int nl = akichk(e, p);
        ASSERT_EQ(nl, static_cast<int>(libs.size())) << where;
        // The list ends with -1 right after the counted entries.
        ASSERT_EQ(e.liblist[nl], -1) << where;
        ASSERT_EQ(std::set<int>(e.liblist, e.liblist + nl), libs) << where;

        std::set<int> opp;
        for (int q : g)
            for (int m : nv.nbrs(q))
                if (nv.col[m] == (nv.col[p] ^ 3)) opp.insert(m);
        // axchk returns liberties plus adjacent opponent stones and puts the first part's length
        // in nlib, so liblist holds liberties up to nlib and opponents from there to total.
        const int total = axchk(e, p);
        ASSERT_EQ(e.nlib, static_cast<int>(libs.size())) << where;
        ASSERT_EQ(total, static_cast<int>(libs.size() + opp.size())) << where;
        ASSERT_EQ(std::set<int>(e.liblist, e.liblist + e.nlib), libs) << where;
        // The total was checked against the set sizes above, so equal sets here also rule out
        // repeated entries.
        ASSERT_EQ(std::set<int>(e.liblist + e.nlib, e.liblist + total), opp) << where;
        ASSERT_EQ(e.liblist[total], -1) << where;

        // atari gives the liberty itself when there is exactly one, and -1 for any other count.
        ASSERT_EQ(atari(e, p), libs.size() == 1 ? *libs.begin() : -1) << where;
        for (int q : g) done[q] = true;
    }
    // The queries leave no marks behind.
    for (int p = 0; p < nn; ++p) ASSERT_EQ(e.ban[p], nv.col[p]) << where;
}

// ---- Edge cases ----

TEST(Strings, CornerStoneAndTakeBack) {
    Board b = load({".....", ".....", ".....", ".....", "....."});
    // Taken before the move, so the comparison covers counters and record top as well as the
    // points.
    const Snap empty = snap(*b.e);
    ASSERT_EQ(gamchk(*b.e, 0, 1), 0);
    EXPECT_EQ(b.e->bst[0]->aki, 2);
    EXPECT_EQ(b.e->bst[0]->nstone, 1);
    EXPECT_EQ(b.e->bst[0]->kou, 0);
    gambwd(*b.e);
    expect_same(snap(*b.e), empty, "after take-back");
}

TEST(Strings, RefusedMovesLeaveTheBoardAlone) {
    Board b = load({
        "O.X..",
        "XX...",
        "...O.",
        "..O.O",
        "...O.",
    });
    const Snap before = snap(*b.e);
    struct Case {
        int p, colour;
        const char* why;
    };
    const std::vector<Case> cases = {
        {b.at(0, 1), 2, "own last liberty filled, nothing taken"},
        {b.at(3, 3), 1, "suicide in an eye"},
        {b.at(0, 2), 2, "occupied"},
        {-1, 1, "off the board"},
        {25, 1, "the sentinel"},
        {b.at(4, 4), 3, "not a colour"},
        {b.at(4, 4), 0, "not a colour"},
    };
    // One snapshot serves all the cases: a refusal that changed anything would show at once and
    // under its own reason.
    for (const auto& k : cases) {
        EXPECT_EQ(gamchk(*b.e, k.p, k.colour), -1) << k.why;
        expect_same(snap(*b.e), before, k.why);
    }
}

TEST(Strings, KoCaptureAndImmediateRecapture) {
    Board b = load({
        ".......",
        "...XO..",
        "..XO.O.",
        "...XO..",
        ".......",
        ".......",
        ".......",
    });
    // Black takes the white stone at (2,3): a ko capture.
    ASSERT_EQ(gamchk(*b.e, b.at(2, 4), 1), 1);
    // gamtop points one past the newest record, so gamtop - 1 is the move just played.
    const ::ishi* r1 = b.e->gamtop - 1;
    EXPECT_EQ(r1->kou, 1);
    EXPECT_EQ(b.e->ban[b.at(2, 3)], 0);
    // White retakes at once: flagged, not refused.
    ASSERT_EQ(gamchk(*b.e, b.at(2, 3), 2), 1);
    EXPECT_EQ((b.e->gamtop - 1)->kou, 2);
    // And black again.
    ASSERT_EQ(gamchk(*b.e, b.at(2, 4), 1), 1);
    EXPECT_EQ((b.e->gamtop - 1)->kou, 2);
    // A capture of one stone by a stone left with two liberties is no ko.
    Board c = load({
        ".....",
        ".XO..",
        "XO...",
        ".XO..",
        ".....",
    });
    // Black at (2,2) takes (2,1) and keeps two liberties, (2,1) and (2,3), so a single captured
    // stone is not enough to set the ko flag.
    ASSERT_EQ(gamchk(*c.e, c.at(2, 2), 1), 1);
    EXPECT_EQ((c.e->gamtop - 1)->kou, 0);
}

TEST(Strings, JoinTwoCaptureOneAndTakeBack) {
    Board b = load({
        ".......",
        "..XX...",
        ".XO.X..",
        "..X....",
        ".......",
        ".......",
        ".......",
    });
    const Snap before = snap(*b.e);
    // Black (2,3) joins the strings above and to the right and takes the white stone.
    const int p = b.at(2, 3);
    ASSERT_EQ(gamchk(*b.e, p, 1), 1);
    const ::ishi* h = b.e->bst[p];
    // The new stone, the two above and the one to the right make 4.
    EXPECT_EQ(h->nstone, 4);
    EXPECT_EQ(b.e->bst[b.at(1, 2)], h);
    EXPECT_EQ(b.e->bst[b.at(2, 4)], h);
    // Chain: the new stone, then the string found upward, then the one to the right.
    std::vector<int> chain;
    for (const ::ishi* s = h; s; s = s->next) chain.push_back(s->pos);
    // Within the upper string (1,3) precedes (1,2) because it was played later and became the head
    // of its chain.
    EXPECT_EQ(chain, (std::vector<int>{p, b.at(1, 3), b.at(1, 2), b.at(2, 4)}));
    EXPECT_EQ(b.e->ban[b.at(2, 2)], 0);
    gambwd(*b.e);
    expect_same(snap(*b.e), before, "after take-back");
}

TEST(Strings, StringTouchingTwiceTakesItsLaterPlace) {
    // (2,2) touches the string to its left and below (one string) and the stone above.
    Board b = load({
        ".....",
        "..X..",
        ".X...",
        ".XX..",
        ".....",
    });
    const int p = b.at(2, 2);
    ASSERT_EQ(gamchk(*b.e, p, 1), 0);
    std::vector<int> chain;
    for (const ::ishi* s = b.e->bst[p]; s; s = s->next) chain.push_back(s->pos);
    // The lower string touches the new stone at (2,1) and at (3,2), yet its three stones appear
    // once, giving five entries in all.
    EXPECT_EQ(chain, (std::vector<int>{p, b.at(1, 2), b.at(3, 2), b.at(3, 1), b.at(2, 1)}));
    // Liberties are listed by walking that chain.
    const int nl = akichk(*b.e, p);
    std::vector<int> libs(b.e->liblist, b.e->liblist + nl);
    // Around a stone the order is up, left, down, right, and a liberty is listed at its first
    // meeting: (1,1) comes with (1,2) and is not repeated for (2,1).
    EXPECT_EQ(libs, (std::vector<int>{b.at(2, 3), b.at(0, 2), b.at(1, 1), b.at(1, 3), b.at(4, 2), b.at(3, 3),
                                      b.at(3, 0), b.at(4, 1), b.at(2, 0)}));
}

TEST(Strings, AxchkListsLibertiesThenOpponentsInReverse) {
    Board b = load({
        ".....",
        "OO...",
        "XXO..",
        ".....",
        ".....",
    });
    const int g = b.at(2, 0);
    // Two liberties and three opponent stones make 5.
    EXPECT_EQ(axchk(*b.e, g), 5);
    EXPECT_EQ(b.e->nlib, 2);
    // Walk from the head (2,1), then (2,0); opponents met (1,1), (2,2), (1,0).
    std::vector<int> list(b.e->liblist, b.e->liblist + 6);
    EXPECT_EQ(list, (std::vector<int>{b.at(3, 1), b.at(3, 0), b.at(1, 0), b.at(2, 2), b.at(1, 1), -1}));
    // Values up to 2 are empty, black or white, so a leftover mark would show here.
    for (int p = 0; p < 25; ++p) EXPECT_LE(b.e->ban[p], 2);
}

TEST(Strings, AtariFindsTheLibertyTouchingTwoStones) {
    Board b = load({
        ".OO..",
        "OXXO.",
        "OX.O.",
        ".OO..",
        ".....",
    });
    const int g = b.at(1, 1);
    // (2,2) touches both (1,2) and (2,1), so aki is 2 although the string has one liberty; atari
    // cannot rely on aki being 1.
    EXPECT_EQ(b.e->bst[g]->aki, 2);
    EXPECT_EQ(atari(*b.e, g), b.at(2, 2));
    EXPECT_EQ(atari(*b.e, b.at(2, 1)), b.at(2, 2));
    EXPECT_EQ(atari(*b.e, b.at(0, 1)), -1);  // two liberties
    EXPECT_EQ(atari(*b.e, b.at(4, 4)), -1);  // empty point
}

TEST(Strings, QueriesOnEmptyOrBrokenStrings) {
    Board b = load({
        ".....",
        ".X...",
        ".....",
        ".....",
        ".....",
    });
    // Points 0 and 24 are empty, 25 is the sentinel and -3 is off the board.
    for (int g : {0, 24, 25, -3}) {
        try {
            akichk(*b.e, g);
            ADD_FAILURE() << "akichk did not throw for " << g;
        } catch (const std::invalid_argument& ex) {
            EXPECT_STREQ(ex.what(), "bst[g] is null");
        }
        try {
            axchk(*b.e, g);
            ADD_FAILURE() << "axchk did not throw for " << g;
        } catch (const std::invalid_argument& ex) {
            EXPECT_STREQ(ex.what(), "bst[g] is null");
        }
        // atari answers -1 for the same inputs on which the two listing functions throw.
        EXPECT_EQ(atari(*b.e, g), -1);
    }
    // A string whose count says liberties but whose neighbours are all taken.
    for (int q : {1, 5, 7, 11}) b.e->ban[q] = 3;
    try {
        atari(*b.e, 6);
        ADD_FAILURE() << "atari did not throw";
    } catch (const std::runtime_error& ex) {
        EXPECT_STREQ(ex.what(), "q not found until the end of bst[g].");
    }
}

// ---- Random play and take-back against the flood-fill board ----

struct Played {
    int p;
    std::vector<int> captured;
};

// What a session went through, so the tests can insist the rules were exercised.
struct Seen {
    // The sessions add to these totals, which are checked after a whole batch, so a single session
    // need not show every rule.
    int captures = 0, kos = 0, recaptures = 0, refused = 0, undos = 0;
};

// states and boards start with the empty position and stay one entry ahead of moves, so after
// popping all three the back entries are the position before the undone move. The same seed
// replays the same session.
void random_session(int n, unsigned seed, int steps, Seen& seen) {
    auto e = std::make_unique<environment>(n);
    gamini(*e);
    Naive nv(n);
    std::mt19937 rng(seed);
    std::vector<Snap> states{snap(*e)};
    std::vector<Naive> boards{nv};
    std::vector<Played> moves;
    const std::string tag = "n=" + std::to_string(n) + " seed=" + std::to_string(seed);
    int colour = 1;
    for (int step = 0; step < steps; ++step) {
        const std::string where = tag + " step " + std::to_string(step);
        // About a quarter of the steps take a move back, and none do while there is nothing to
        // undo.
        const bool undo = !moves.empty() && rng() % 100 < 25;
        if (undo) {
            gambwd(*e);
            ++seen.undos;
            moves.pop_back();
            states.pop_back();
            boards.pop_back();
            nv = boards.back();
            expect_same(snap(*e), states.back(), where + " undo");
            // An ASSERT inside a helper returns from that helper alone; this wrapper ends the
            // session too, before the two boards drift further apart.
            ASSERT_NO_FATAL_FAILURE(expect_matches(*e, nv, where + " undo"));
            continue;
        }
        // Mostly next to stones, so strings meet, fight and get taken.
        int p = static_cast<int>(rng() % (n * n));
        // Two times in three the first empty point beside a stone is taken, scanning from a random
        // start and wrapping round. If there is none, as on an empty board, the random p stands.
        if (rng() % 3 != 0) {
            const int base = static_cast<int>(rng() % (n * n));
            for (int k = 0; k < n * n; ++k) {
                const int q = (base + k) % (n * n);
                bool near = false;
                for (int m : nv.nbrs(q)) near |= nv.col[m] != 0;
                if (nv.col[q] == 0 && near) {
                    p = q;
                    break;
                }
            }
        }
        // One step in five switches the colour, so one side may play twice running and strings get
        // filled in and captured more often.
        if (rng() % 5 == 0) colour ^= 3;
        std::vector<int> taken;
        // The reference decides legality first. On an illegal move it leaves its board as it was,
        // so nothing has to be restored before the next step.
        const bool legal = nv.play(p, colour, taken);
        const int res = gamchk(*e, p, colour);
        if (!legal) {
            ASSERT_EQ(res, -1) << where << " p=" << p;
            expect_same(snap(*e), states.back(), where + " refused");
            ++seen.refused;
            continue;
        }
        ASSERT_EQ(res, static_cast<int>(taken.size())) << where << " p=" << p;
        // Ko flag from the reference: one stone taken by a lone stone left with one liberty;
        // 2 when that stone was the previous move, itself a ko capture.
        int want_kou = 0;
        // nv already holds the position after the move, so these are the size and liberties of the
        // new stone.
        if (taken.size() == 1 && nv.group(p).size() == 1 && nv.libs(p).size() == 1) {
            // gamtop - 2 is the record under the new one, the previous move; a retake counts as 2
            // only if that move was itself flagged and its stone is the one taken.
            const ::ishi* below = e->gamtop - 2;
            want_kou = (!moves.empty() && below->kou != 0 && moves.back().p == taken[0]) ? 2 : 1;
        }
        EXPECT_EQ((e->gamtop - 1)->kou, want_kou) << where;
        seen.captures += !taken.empty();
        seen.kos += want_kou == 1;
        seen.recaptures += want_kou == 2;
        moves.push_back({p, taken});
        boards.push_back(nv);
        ASSERT_NO_FATAL_FAILURE(expect_matches(*e, nv, where));
        states.push_back(snap(*e));
        colour ^= 3;
    }
    // Undoing what remains checks each earlier position once more, down to the empty board.
    while (!moves.empty()) {
        gambwd(*e);
        moves.pop_back();
        states.pop_back();
        expect_same(snap(*e), states.back(), tag + " unwinding");
    }
    expect_same(snap(*e), states.front(), tag + " empty again");
}

void expect_rules_exercised(const Seen& s) {
    EXPECT_GT(s.captures, 0);
    EXPECT_GT(s.kos, 0);
    EXPECT_GT(s.recaptures, 0);
    EXPECT_GT(s.refused, 0);
    EXPECT_GT(s.undos, 0);
}

TEST(Strings, RandomPlayAndTakeBackSmallBoards) {
    Seen seen;
    for (int n : {2, 3, 4, 5})
        for (unsigned seed = 1; seed <= 40; ++seed)
            ASSERT_NO_FATAL_FAILURE(random_session(n, seed * 7919u + n, 300, seen));
    expect_rules_exercised(seen);
}

TEST(Strings, RandomPlayAndTakeBackSeven) {
    Seen seen;
    for (unsigned seed = 1; seed <= 25; ++seed) ASSERT_NO_FATAL_FAILURE(random_session(7, seed, 400, seen));
    expect_rules_exercised(seen);
}

TEST(Strings, RandomPlayAndTakeBackNine) {
    Seen seen;
    for (unsigned seed = 1; seed <= 25; ++seed) ASSERT_NO_FATAL_FAILURE(random_session(9, seed, 500, seen));
    expect_rules_exercised(seen);
}

// Captures and refusals are required here, but not kos, which these eight long sessions are not
// held to produce.
TEST(Strings, RandomPlayAndTakeBackNineteen) {
    Seen seen;
    for (unsigned seed = 100; seed < 108; ++seed) ASSERT_NO_FATAL_FAILURE(random_session(19, seed, 900, seen));
    EXPECT_GT(seen.captures, 0);
    EXPECT_GT(seen.refused, 0);
}

// ---- Table limits ----

TEST(Strings, FullStoneRecordsRefuseCleanly) {
    auto e = std::make_unique<environment>(19);
    gamini(*e);
    std::vector<Snap> states{snap(*e)};
    // White fills every point but the corner; black takes all 360 stones there.
    for (int p = 1; p < 361; ++p) {
        ASSERT_EQ(gamchk(*e, p, 2), 0);
        states.push_back(snap(*e));
    }
    ASSERT_EQ(gamchk(*e, 0, 1), 360);
    states.push_back(snap(*e));
    // White plays on until every record is used.
    for (int p = 20; e->gamtop < e->ishi + kStoneRecords; ++p) {
        ASSERT_EQ(gamchk(*e, p, 2), 0) << p;
        states.push_back(snap(*e));
    }
    // 500 moves plus the empty position.
    ASSERT_EQ(states.size(), 501u);
    // These points are empty and open to either colour, so the full table is the sole reason for
    // the refusal.
    for (int p : {300, 1, 19}) {
        EXPECT_EQ(gamchk(*e, p, 2), -1);
        EXPECT_EQ(gamchk(*e, p, 1), -1);
        expect_same(snap(*e), states.back(), "records full");
    }
    // On the way down one step puts back all 360 captured stones.
    while (states.size() > 1) {
        gambwd(*e);
        states.pop_back();
        expect_same(snap(*e), states.back(), "unwinding from full records");
    }
    gambwd(*e);  // nothing left to take back
    expect_same(snap(*e), states.front(), "empty stack");
}

TEST(Strings, FullIncrementLogRefusesCleanly) {
    Board b = load({
        ".........",
        ".........",
        ".........",
        "...XO....",
        "..XO.O...",
        "...XO....",
        ".........",
        ".........",
        ".........",
    });
    const int black_pt = b.at(4, 4), white_pt = b.at(4, 3);
    std::vector<Snap> states{snap(*b.e)};
    // Each ko capture raises four counts; the log holds 1000.
    for (int k = 1; k <= 250; ++k) {
        // Odd moves are black's, so the two sides retake the same ko in turn.
        const bool black = k % 2 == 1;
        ASSERT_EQ(gamchk(*b.e, black ? black_pt : white_pt, black ? 1 : 2), 1) << k;
        ASSERT_EQ((b.e->gamtop - 1)->kou, k == 1 ? 1 : 2);
        states.push_back(snap(*b.e));
    }
    // 250 captures at four entries each use up the 1000 places of the log.
    EXPECT_EQ(b.e->nlog, kLibLog);
    // Black is next to retake, and this capture would need four more entries.
    EXPECT_EQ(gamchk(*b.e, black_pt, 1), -1);
    expect_same(snap(*b.e), states.back(), "log full");
    // A move that takes nothing still plays.
    ASSERT_EQ(gamchk(*b.e, b.at(0, 0), 2), 0);
    // Drops the extra white move, so that the board again matches the last saved state before the
    // loop starts.
    gambwd(*b.e);
    while (states.size() > 1) {
        gambwd(*b.e);
        states.pop_back();
        expect_same(snap(*b.e), states.back(), "unwinding the ko fight");
    }
}

}  // namespace
