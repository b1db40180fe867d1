// Connection reading of the core at both mask widths: connection points of
// clear shapes (solid points, tiger's mouths, the bamboo joint on the edge, a
// lone shared liberty, a neighbour in atari, rival claims on one alternative)
// for either side, and the target group through rings of connection points.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/reading/connect.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"
#include "tests/support/node_links.h"

namespace {

using tsucore::bit;
using tsucore::cnt;
using tsucore::points;
using vaktest::Cells;
using vaktest::Rows;

template <class M>
class CoreConnect : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;

    // Loads rows with the defender to move and takes the census.
    void load(const Rows& rows) {
        ASSERT_EQ(node::load(rows, 1), TSU_RUNNING);
        tsucore::gamvalp(e());
    }

    // Shared liberties of side s's strings, taken in pairs.
    M shared(int s) {
        const vald_t<M>& v = e().node.vald;
        M m = 0;
        for (int i = 0; i < v.side_count[s]; ++i)
            for (int j = i + 1; j < v.side_count[s]; ++j)
                m |= e().node.cur_strings[e().node.side_lists[s][i]]->libs &
                     e().node.cur_strings[e().node.side_lists[s][j]]->libs;
        return m;
    }

    // cnnchk for side s as the life test calls it; the candidates in `work`.
    M connect(int s, M& work) {
        tsuobj<M>& o = e();
        const vald_t<M>& v = o.node.vald;
        const candval_t<M>& cur = o.node.cand_eval[W - 1];
        const M* st = o.stack.gamt_cur->stones;
        const tsucore::connections_t<M> r = tsucore::cnnchk(o.geo, s, o.node.cur_strings, shared(s), st[s], st[1 - s],
                                                            v.atari, v.lib2, s == 0 ? cur.eyes_att : cur.eyes_def);
        work = r.cnn_cand;
        return r.cnn;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreConnect, Widths);

// One shape, one side, the connection points and the candidates expected.
struct shape_case {
    const char* name;
    Rows rows;
    int side;
    Cells connection;  // the result
    Cells candidates;  // cnn_cand (includes the result)
    Cells not_taken;   // shared liberties left out of cnn_cand
};

const std::vector<shape_case> kShapes = {
    // Four lone defender stones around a point: the point and the corner are
    // solid, the two edge points are tiger's mouths; the inner shared liberty
    // with two open sides is no connection.
    {"solid_and_tiger",
     {".O..##", "O.O.##", ".O...#", "......", "....MM", "...TMM"},
     1,
     {{0, 0}, {0, 2}, {1, 1}, {2, 0}},
     {{0, 0}, {0, 2}, {1, 1}, {2, 0}},
     {{2, 2}}},
    // Tiger's mouth: three own stones around a point whose fourth side is open.
    {"tigers_mouth",
     {".O..##", "O.O.##", "......", "......", "....MM", "...TMM"},
     1,
     {{0, 0}, {0, 2}, {1, 1}},
     {{0, 0}, {0, 2}, {1, 1}},
     {}},
    // Bamboo joint on the edge: the edge point connects, the inner point has two open sides.
    {"bamboo_edge_defender",
     {"OO..##", "....##", "OO....", "......", "....MM", "...TMM"},
     1,
     {{1, 0}},
     {{1, 0}},
     {{1, 1}}},
    {"bamboo_edge_attacker",
     {"XX..##", "....##", "XX....", "......", "..T.MM", "....MM"},
     0,
     {{1, 0}},
     {{1, 0}},
     {{1, 1}}},
    // Two strings with one shared liberty and open sides: no connection.
    {"one_shared_liberty", {"......", "......", ".O.O..", "......", "##..MM", "###TMM"}, 1, {}, {}, {{2, 2}}},
    // A neighbour in atari: the shared liberty is its last liberty, skipped.
    // (2,0) still connects: its own neighbours are not in atari.
    {"neighbour_in_atari",
     {"#OX.##", "O.O.##", ".O...#", "......", "....MM", "...TMM"},
     1,
     {{2, 0}},
     {{2, 0}},
     {{1, 1}, {2, 2}}},
    // Two tiger's mouths and an edge point share the alternative (1,2): the
    // defender visits accepted points lowest first, so (0,2) claims it first.
    {"rival_claims_defender",
     {".O.O..", "O...O.", ".O.O..", "#.....", "##..MM", "##.TMM"},
     1,
     {{0, 0}, {0, 2}, {0, 4}, {2, 0}},
     {{0, 0}, {0, 2}, {0, 4}, {1, 1}, {1, 3}, {2, 0}},
     {{2, 2}, {2, 4}}},
    // The shared alternative (1,2) has no side outside the accepted points and
    // own stones, so nobody claims it: every tiger's mouth connects.
    {"unclaimable_alternative",
     {".O.O..", "O...O.", ".OOO..", "#.....", "##..MM", "##.TMM"},
     1,
     {{0, 0}, {0, 2}, {0, 4}, {1, 1}, {1, 3}, {2, 0}},
     {{0, 0}, {0, 2}, {0, 4}, {1, 1}, {1, 3}, {2, 0}},
     {{2, 4}}},
    // The same shape for the attacker: points away from the marked string's
    // liberties are visited highest first, so (1,3) claims (1,2).
    {"rival_claims_attacker",
     {".X.X..", "X...X.", ".X.X..", "#.....", "##T...", "##...M"},
     0,
     {{0, 0}, {0, 4}, {1, 3}, {2, 0}},
     {{0, 0}, {0, 2}, {0, 4}, {1, 1}, {1, 3}, {2, 0}},
     {{2, 2}, {2, 4}}},
};

TYPED_TEST(CoreConnect, ConnectionPointsOfClearShapes) {
    for (const shape_case& c : kShapes) {
        SCOPED_TRACE(c.name);
        this->load(c.rows);
        if (::testing::Test::HasFatalFailure()) return;
        const TypeParam sh = this->shared(c.side);
        for (auto p : c.connection) ASSERT_TRUE(sh & this->at(p.first, p.second)) << "not shared";
        for (auto p : c.not_taken) ASSERT_TRUE(sh & this->at(p.first, p.second)) << "not shared";

        const auto before = *this->e().stack.gamt_cur;
        const int level = this->e().stack.gamt_count;
        TypeParam work = 0;
        const TypeParam got = this->connect(c.side, work);
        EXPECT_EQ(got, this->cells(c.connection));
        EXPECT_EQ(work, this->cells(c.candidates));
        EXPECT_FALSE(work & this->cells(c.not_taken));
        EXPECT_EQ(got & ~work, TypeParam{0});
        EXPECT_EQ(work & ~sh, TypeParam{0});

        // Nothing changes: the stack, and a second call gives the same.
        EXPECT_EQ(this->e().stack.gamt_count, level);
        EXPECT_EQ(std::memcmp(&before, this->e().stack.gamt_cur, sizeof before), 0);
        TypeParam work2 = 0;
        EXPECT_EQ(this->connect(c.side, work2), got);
        EXPECT_EQ(work2, work);
    }
}

// Every call starts its candidates afresh: a side without shared liberties has none.
TYPED_TEST(CoreConnect, CandidatesClearedPerCall) {
    this->load(kShapes[0].rows);
    if (::testing::Test::HasFatalFailure()) return;
    TypeParam work = 0;
    ASSERT_NE(this->connect(1, work), TypeParam{0});
    ASSERT_NE(work, TypeParam{0});
    EXPECT_EQ(this->connect(0, work), TypeParam{0});  // one attacker string: nothing shared
    EXPECT_EQ(work, TypeParam{0});
    const tsucore::connections_t<TypeParam> none =
        tsucore::cnnchk(this->e().geo, 2, this->e().node.cur_strings, ~TypeParam{0}, 0, 0, 0, 0, 0);
    EXPECT_EQ(none.cnn, TypeParam{0});
    EXPECT_EQ(none.cnn_cand, TypeParam{0});
}

// Random small problems, both sides: candidates are shared liberties, the
// connection points are candidates, and no candidate has an own neighbour in
// atari or two sides open to the opponent; a second call gives the same.
TYPED_TEST(CoreConnect, RandomProblemsKeepTheRules) {
    using M = TypeParam;
    std::mt19937 rng(1216);
    int loaded = 0, found = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 6;
        Rows rows(n, std::string(n, '.'));
        for (auto& row : rows)
            for (char& ch : row) {
                const unsigned k = rng() % 100;
                ch = k < 15 ? '#' : k < 40 ? 'X' : k < 65 ? 'O' : '.';
            }
        rows[rng() % n][rng() % n] = 'T';
        rows[n - 1][n - 1] = 'M';
        rows[n - 2][n - 1] = rows[n - 1][n - 2] = '.';
        if (this->node::load(rows, 1) != TSU_RUNNING) continue;
        tsucore::gamvalp(this->e());
        ++loaded;
        tsuobj<M>& e = this->e();
        for (int s = 0; s < 2; ++s) {
            std::string board;
            for (const auto& row : rows) board += row + "/";
            SCOPED_TRACE(board + " side " + std::to_string(s));
            const M own = e.stack.gamt_cur->stones[s];
            const auto top = *e.stack.gamt_cur;
            M work = 0;
            const M got = this->connect(s, work);
            found += cnt(got);
            EXPECT_EQ(got & ~work, M{0});
            EXPECT_EQ(work & ~this->shared(s), M{0});
            for (int p : points(work)) {
                EXPECT_FALSE(e.geo.adj_mask[p] & own & e.node.vald.atari) << "point " << p;
                EXPECT_LE(cnt(e.geo.adj_mask[p] & ~own), 1) << "point " << p;
            }
            EXPECT_EQ(std::memcmp(&top, e.stack.gamt_cur, sizeof top), 0);
            M work2 = 0;
            EXPECT_EQ(this->connect(s, work2), got);
            EXPECT_EQ(work2, work);
        }
    }
    EXPECT_GT(loaded, 60);
    EXPECT_GT(found, 20);
}

// Target group: T at (2,2); A at (2,4) shares only (2,3) with it; B at (3,3)
// shares (2,3) and (3,2) with T and (2,3), (3,4) with A.
const Rows kGroup = {
    "....##", "....##", "..T.O.", "...O..", "....MM", ".#..MM",
};

struct group_case {
    const char* name;
    Cells C;  // defender connection set
    bool a_joins, b_joins;
};

const std::vector<group_case> kGroupCases = {
    {"empty_set", {}, false, false},
    {"one_point_each", {{2, 3}}, false, false},      // fewer than two nodes
    {"ring_of_two", {{2, 3}, {3, 2}}, false, true},  // A touches one point only
    {"ring_of_three", {{2, 3}, {3, 2}, {3, 4}}, true, true},
    {"no_distinct_links", {{2, 3}, {3, 4}}, false, false},  // T is no node
};

TYPED_TEST(CoreConnect, TargetGroupThroughRings) {
    using M = TypeParam;
    constexpr int t = width<M>::target_index;
    this->load(kGroup);
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<M>& e = this->e();
    const int A = this->idx(2, 4), B = this->idx(3, 3);
    for (const group_case& c : kGroupCases) {
        SCOPED_TRACE(c.name);
        M want = bit<M>(t);
        if (c.a_joins) want |= bit<M>(A);
        if (c.b_joins) want |= bit<M>(B);
        EXPECT_EQ(tsucore::gncon(this->cells(c.C), e.node.vald.side_count[1], e.node.side_lists[1], e.node.cur_strings),
                  want);
    }
}

// A ring of two needs two different links: a string that shares two connection
// points with the target joins; with the target's list entry missing nothing joins.
TYPED_TEST(CoreConnect, TargetGroupNeedsTheTargetNode) {
    using M = TypeParam;
    constexpr int t = width<M>::target_index;
    this->load(kGroup);
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<M>& e = this->e();
    const M C = this->cells({{2, 3}, {3, 2}});
    int others[2];
    int n = 0;
    for (int k = 0; k < e.node.vald.side_count[1]; ++k)
        if (e.node.side_lists[1][k] < t) others[n++] = e.node.side_lists[1][k];
    ASSERT_EQ(n, 2);
    EXPECT_EQ(tsucore::gncon(C, n, others, e.node.cur_strings), bit<M>(t));
    // Entries outside the index range are ignored.
    const int junk[3] = {-1, 99, e.node.side_lists[1][0]};
    EXPECT_EQ(tsucore::gncon(C, 3, junk, e.node.cur_strings), bit<M>(t));
}

}  // namespace
