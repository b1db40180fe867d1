// Connection reading of the staged solver on loaded, censused problems:
// connection points within the marked points within the shared liberties,
// the rules on hand-drawn shapes, and the strings gncon joins through rings.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/connect.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Liberties shared by two strings of side s in the censused position.
mask shared_libs(const tsucr::environment& e, int s) {
    mask seen = 0, shared = 0;
    for (int k = 0; k < e.node.vald.side_count[s]; ++k) {
        const tsucr::b_gamt* r = e.node.cur_strings[e.node.side_lists[s][k]];
        shared |= seen & r->libs;
        seen |= r->libs;
    }
    return shared;
}

struct result {
    mask cnn, marked, dropped, shared;
};

// cnnchk of side s on the current node, with the census's own sets.
result connections(tsucr::environment& e, int s) {
    const tsucr::vald_t& v = e.node.vald;
    const mask st0 = e.stack.gamt_cur->stones[0], st1 = e.stack.gamt_cur->stones[1];
    result r{};
    r.shared = shared_libs(e, s);
    r.cnn = tsucr::cnnchk(e.geo, s, e.node.cur_strings, r.shared, s ? st1 : st0, s ? st0 : st1, v.atari, v.lib2, v.lib3,
                          r.marked, r.dropped);
    return r;
}

class StagedConnect : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        tsucr::gamvalp(node.e().geo, node.e().stack, node.e().node, node.e().report);
    }
    tsucr::environment& e() { return node.e(); }
};

struct shape_case {
    const char* name;
    Board rows;
    int side;
    int r, c;       // the shared liberty judged
    bool accepted;  // whether it is a connection point
};

TEST_F(StagedConnect, SharedLibertiesJudgedOnHandDrawnShapes) {
    const std::vector<shape_case> cases = {
        // Two sound strings whose only common liberty is the corner, every
        // neighbour of it their stones: a solid connection (rule C).
        {"solid corner, defender",
         {".OO....", "O#.....", "O......", ".......", "......T", ".......", "M......"},
         1,
         0,
         0,
         true},
        {"solid corner, attacker",
         {".XX....", "X#.....", "X......", ".......", "......T", ".......", "M......"},
         0,
         0,
         0,
         true},
        // One of the two strings in atari: never the solid rule; with a
        // single sound string beside it the point is no connection.
        {"string in atari",
         {".OO....", "O#.....", "X......", ".......", "......T", ".......", "M......"},
         1,
         0,
         0,
         false},
        // A cutting stone in atari whose neighbours are all sound: taking it
        // connects (rule F, first row).
        {"cutter in atari",
         {".O.O...", ".OXO...", "..O....", ".......", "......T", ".......", "M......"},
         1,
         0,
         2,
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        const int x = node.idx(k.r, k.c);
        const result r = connections(e(), k.side);
        if (k.accepted) {
            ASSERT_TRUE(tsucr::has(r.shared, x)) << "the point is no shared liberty";
        }
        EXPECT_EQ(tsucr::has(r.cnn, x), k.accepted);
        EXPECT_EQ(r.cnn & ~r.marked, 0u);
        EXPECT_EQ(r.marked & ~r.shared, 0u);
    }
}

TEST_F(StagedConnect, EmptySharedSetGivesNothing) {
    load({".OO....", "O#.....", "O......", ".......", "......T", ".......", "M......"});
    mask marked = ~mask{0}, dropped = ~mask{0};
    const tsucr::vald_t& v = e().node.vald;
    EXPECT_EQ(tsucr::cnnchk(e().geo, 1, e().node.cur_strings, 0, v.stone[1], v.stone[0] | bit(63), v.atari, v.lib2,
                            v.lib3, marked, dropped),
              0u);
    EXPECT_EQ(marked, 0u);
    EXPECT_EQ(dropped, 0u);
    // A side other than 0 and 1 reads nothing.
    EXPECT_EQ(tsucr::cnnchk(e().geo, 2, e().node.cur_strings, ~mask{0}, v.stone[1], v.stone[0], v.atari, v.lib2, v.lib3,
                            marked, dropped),
              0u);
}

// Random positions: for both sides, the accepted points lie within the marked
// points, the marked ones within the shared liberties, the dropped ones among
// the marked but not accepted.
TEST_F(StagedConnect, ResultsWithinMarkedWithinShared) {
    std::mt19937 rng(5);
    int judged = 0, accepted = 0, dropped_any = 0;
    for (int round = 0; round < 300; ++round) {
        Board rows(7, std::string(7, '.'));
        for (auto& row : rows)
            for (char& ch : row) {
                const unsigned x = rng() % 10;
                ch = x < 4 ? '.' : x < 7 ? 'X' : 'O';
            }
        rows[rng() % 7][rng() % 7] = 'T';
        rows[6][0] = 'M';
        if (round % 3 == 0) rows[3][rng() % 7] = 'c';  // a class-3 point
        if (node.load(rows) != TSU_RUNNING) continue;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        for (int s = 0; s < 2; ++s) {
            const result r = connections(e(), s);
            EXPECT_EQ(r.cnn & ~r.marked, 0u);
            EXPECT_EQ(r.marked & ~r.shared, 0u);
            EXPECT_EQ(r.dropped & ~r.marked, 0u);
            EXPECT_EQ(r.dropped & r.cnn, 0u);
            judged += tsucr::cnt(r.shared);
            accepted += tsucr::cnt(r.cnn);
            dropped_any += r.dropped != 0;
        }
    }
    EXPECT_GT(judged, 300);
    EXPECT_GT(accepted, 50);
    EXPECT_GT(dropped_any, 0);
}

// gncon on two-stone strings T, B and a single stone C:
//   . . . . . .
//   . T . B . .      T (1,1)-(2,1), B (1,3)-(2,3), C (3,2)
//   . T . B . .
//   . . C . . .
struct ring_case {
    const char* name;
    std::vector<std::pair<int, int>> links;   // the connection points
    bool with_c;                              // C listed
    std::vector<std::pair<int, int>> joined;  // representatives expected besides T
};

TEST_F(StagedConnect, RingsJoinStringsToTheIndexString) {
    load({"......", ".T.O..", ".O.O..", "..O...", "......", "M....."});
    const int t = node.idx(1, 1);
    const std::vector<ring_case> cases = {
        // B shares two links with T: a ring of two.
        {"two links", {{1, 2}, {2, 2}}, true, {{1, 3}}},
        // One link each: no node, nothing joins.
        {"one link", {{1, 2}}, true, {}},
        // T-B, B-C and C-T one link each: C closes a ring of three.
        {"ring of three", {{1, 2}, {3, 1}, {3, 3}}, true, {{1, 3}, {3, 2}}},
        {"ring of three without C listed", {{1, 2}, {3, 1}, {3, 3}}, false, {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> reps;
        for (int i = 0; i < e().node.vald.side_count[1]; ++i) {
            const int p = e().node.side_lists[1][i];
            if (!k.with_c && p == node.idx(3, 2)) continue;
            reps.push_back(p);
        }
        mask want = bit(t);
        for (const auto& [r, c] : k.joined) {
            const tsucr::b_gamt* s = e().node.cur_strings[node.idx(r, c)];
            want |= bit(s->repr);
        }
        const mask got =
            tsucr::gncon(0, t, node.cells(k.links), static_cast<int>(reps.size()), reps.data(), e().node.cur_strings);
        EXPECT_EQ(got, want);
    }
}

TEST_F(StagedConnect, RingSearchWithoutNodesOrWithoutALifePoint) {
    load({"......", ".T.O..", ".O.O..", "..O...", "......", "M....."});
    const int t = node.idx(1, 1);
    const mask links = node.cells({{1, 2}, {2, 2}});
    const int* reps = e().node.side_lists[1];
    // A list of the index string alone.
    EXPECT_EQ(tsucr::gncon(0, t, links, 1, reps, e().node.cur_strings), bit(t));
    // The index point of the other stone of the target string stands for it.
    const int t2 = node.idx(2, 1);
    EXPECT_EQ(tsucr::gncon(0, t2, links, e().node.vald.side_count[1], reps, e().node.cur_strings),
              bit(t2) | bit(e().node.cur_strings[node.idx(1, 3)]->repr));
    // The index string with fewer than two links.
    EXPECT_EQ(tsucr::gncon(0, t, node.cells({{1, 2}}), e().node.vald.side_count[1], reps, e().node.cur_strings),
              bit(t));
    // No life point (-1): no string, the empty set.
    EXPECT_EQ(tsucr::gncon(0, -1, links, e().node.vald.side_count[1], reps, e().node.cur_strings), 0u);
}

}  // namespace
