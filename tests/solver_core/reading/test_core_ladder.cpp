// Ladder reading on the move stack at both mask widths: ladders, breakers,
// snapbacks, kos, marked strings, the qualification rules, and a full stack;
// the stack is restored exactly after every reading.
//
// Cross-check with the string board's ladder reader: after a region is loaded,
// the string board of the same object holds the same stones, so both readers can
// read the same position. In the positions marked `cross` every point the chase
// can reach is a region point (no point outside the region), the marked stones
// take no part in the chase, and no ko arises except in the ko case, where the
// first capture is a ko capture that both readers refuse under the ko rule that
// favours the chased side (opt bit 0 / flag 1) and accept under the other. Both
// readers then play the same forcing lines (ataris by the chaser, extensions and
// captures by the chased side) to the end, so their verdicts must agree; their
// candidate orders differ, so only the verdict is compared.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/shichk.h"
#include "solver_core/search/load.h"
#include "tests/support/core_region.h"
#include "tests/support/ladder_cases.h"
#include "tests/support/node.h"

namespace {

using Board = std::vector<std::string>;
using Points = std::set<std::pair<int, int>>;

template <class M>
class CoreLadder : public ::testing::Test {
protected:
    using T = width<M>;
    static constexpr int W = T::W;

    std::unique_ptr<vaktest::region_node<M>> node;  // a new object for every position
    tsuobj<M>* e = nullptr;
    int n = 0;

    // A new object of the board's side, and the board loaded into it.
    void fresh(int side) {
        node = std::make_unique<vaktest::region_node<M>>(static_cast<unsigned>(side));
        e = &node->e;
        n = side;
    }
    void load(const Board& rows) {
        fresh(static_cast<int>(rows.size()));
        node->load(rows);
    }
    int idx(int r, int c) const { return node->idx(r, c); }

    // Exact copy of the move stack: level, top, live records and map rows.
    vaktest::live_stack<M> snap() const { return vaktest::live_stack<M>(*e); }

    // Reads the ladder and checks that the stack is exactly as before.
    M read(int r, int c, int side, int opt) {
        const auto before = snap();
        const M got = tsucore::b_shichk(*e, idx(r, c), side, opt);
        EXPECT_TRUE(snap() == before) << "stack not restored after the reading";
        return got;
    }
    // The board points of a region set.
    Points points_of(M m) const {
        Points out;
        for (int q : tsucore::points(m)) {
            const int p = e->geo.region_points[q];
            out.insert({p / n, p % n});
        }
        return out;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreLadder, Widths);

// 6 by 6 positions: at most 30 region points, so both widths read them.
using LadderCase = vaktest::ladder_case;
using vaktest::kLadder;
using vaktest::with;

TYPED_TEST(CoreLadder, LaddersBreakersAndSnapbacksAgreeWithTheStringBoard) {
    for (const auto& k : vaktest::ladder_cases()) {
        SCOPED_TRACE(k.name);
        this->load(k.rows);
        const auto all = this->read(k.r, k.c, k.side, 3);
        EXPECT_EQ(this->points_of(all), k.all);
        const auto first = this->read(k.r, k.c, k.side, 1);
        EXPECT_LE(tsucore::cnt(first), 1);
        EXPECT_EQ(first & ~all, 0u) << "a first move outside the full list";
        EXPECT_EQ(first != 0, all != 0);
        const bool board = shichk(*this->e, k.r * this->n + k.c, 1) >= 0;
        EXPECT_EQ(board, all != 0) << "string-board reader disagrees";
    }
}

TYPED_TEST(CoreLadder, KoCaptureCountsOnlyUnderTheChasersKoRule) {
    // The only capture of the stone at (2,1) is the ko capture at (2,2).
    const Board ko = {
        "MMMMMM", ".XO...", "XO.O..", ".XO...", "......", ".....T",
    };
    this->load(ko);
    for (int opt : {0, 1, 2, 3}) {
        SCOPED_TRACE(opt);
        const auto got = this->read(2, 1, 1, opt);
        if (opt & 1) EXPECT_EQ(got, 0u);
        else EXPECT_EQ(this->points_of(got), (Points{{2, 2}}));
        EXPECT_EQ(shichk(*this->e, 2 * 6 + 1, opt & 1) >= 0, got != 0) << "string-board reader disagrees";
    }
    // A ko capture at (2,2) leaves the stone at (2,3) in atari; its answer, the
    // immediate recapture, never counts, so the capture wins unless the ko rule
    // works against the chaser. The atari from (2,4) wins either way.
    const Board fight = {
        "MM.MMM", ".XOXX.", "XO.O.X", ".XOX..", "......", ".....T",
    };
    this->load(fight);
    EXPECT_EQ(this->points_of(this->read(2, 3, 1, 2)), (Points{{2, 2}, {2, 4}}));
    EXPECT_EQ(this->points_of(this->read(2, 3, 1, 3)), (Points{{2, 4}}));
    EXPECT_EQ(this->points_of(this->read(2, 3, 1, 0)), (Points{{2, 4}}));
    EXPECT_GE(shichk(*this->e, 2 * 6 + 3, 0), 0);
}

TYPED_TEST(CoreLadder, StringsThatDoNotQualifyGiveNothing) {
    // Three liberties.
    this->load({"MMMMMM", "......", "..T...", ".X....", "......", "......"});
    EXPECT_EQ(this->read(2, 2, 1, 3), 0u);
    // The right stone but the wrong side.
    this->load(kLadder);
    EXPECT_EQ(this->read(3, 2, 0, 3), 0u);
    EXPECT_EQ(this->read(2, 2, 1, 3), 0u);
    // An empty point, an index out of range.
    EXPECT_EQ(this->read(5, 5, 1, 3), 0u);
    EXPECT_EQ(tsucore::b_shichk(*this->e, -1, 1, 3), 0u);
    EXPECT_EQ(tsucore::b_shichk(*this->e, TestFixture::W, 1, 3), 0u);
    // A string joined to the marked stone, in atari at (0,2): never captured.
    this->load({"MX....", "OO....", "......", "......", ".....T", "######"});
    ASSERT_EQ(tsucore::b_atari(this->e->stack, this->idx(0, 1)), -1);
    EXPECT_EQ(this->read(0, 1, 0, 3), 0u);
}

TYPED_TEST(CoreLadder, LoneStoneBesideAnEyeIsNoLadder) {
    // The corner (5,0) is an eye the chaser cannot fill, and the stone beside it
    // has three liberties.
    this->load({"MMMMMT", "......", "......", "......", "O.....", ".O...."});
    EXPECT_EQ(this->read(5, 1, 1, 1), 0u);
    EXPECT_EQ(this->read(5, 1, 1, 3), 0u);
}

TYPED_TEST(CoreLadder, FullMoveStackEndsTheReadingAsNotCaptured) {
    using M = TypeParam;
    // Passes do not change the position; the reading looks only at its own moves.
    for (int room : {30, 1}) {
        SCOPED_TRACE(room);
        this->load(kLadder);
        int side = 0;
        while (this->e->stack.gamt_count < max_moves<M> - room) {
            ASSERT_EQ(tsucore::b_gamchk(this->e->stack, this->e->geo, width<M>::pass_index, side), 0);
            side ^= 1;
        }
        const auto got = this->read(3, 2, 1, 3);
        if (room == 30) EXPECT_EQ(this->points_of(got), (Points{{3, 3}, {4, 2}}));
        else EXPECT_EQ(got, 0u);
        EXPECT_EQ(this->e->stack.gamt_count, max_moves<M> - room);
    }
}

// Random positions, read for every string short of liberties with every option
// word, on a stack that already holds some passes: the stack is restored, the
// first moves are legal chaser moves, and collecting every first move finds the
// one the plain reading finds. Near a full stack the reading still ends cleanly.
TYPED_TEST(CoreLadder, RandomPositionsReadCleanly) {
    using M = TypeParam;
    constexpr int W = TestFixture::W;
    std::mt19937 rng(11);
    int read_count = 0, captured = 0;
    for (int round = 0; round < 400; ++round) {
        Board rows(6, std::string(6, '.'));
        rows[5] = "######";
        for (int r = 0; r < 5; ++r)
            for (int c = 0; c < 6; ++c) {
                const unsigned x = rng() % 8;
                rows[r][c] = x < 3 ? '.' : x < 5 ? 'X' : 'O';
            }
        rows[rng() % 5][rng() % 6] = 'T';
        rows[4][0] = 'M';
        this->fresh(6);
        if (!vaktest::load_region(*this->e, rows)) continue;
        auto& e = *this->e;
        const bool near_full = round % 4 == 0;
        const int passes = near_full ? max_moves<M> - 1 - static_cast<int>(rng() % 6) : static_cast<int>(rng() % 3);
        for (int j = 0; j < passes; ++j) ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, width<M>::pass_index, j & 1), 0);
        const b_gamt<M>* top = e.stack.gamt_cur;
        for (int i = 0; i < W - 1; ++i) {
            const b_gamt<M>* s = e.stack.string_map[e.stack.gamt_count][i];
            if (!s || (s->string & width<M>::marked_bits) || tsucore::cnt(s->adjacent & top->empty) > 2) continue;
            const int side = s->side;
            M got[4];
            for (int opt = 0; opt < 4; ++opt) {
                const auto before = this->snap();
                got[opt] = tsucore::b_shichk(e, i, side, opt);
                ASSERT_TRUE(this->snap() == before) << "index " << i << " opt " << opt;
                ++read_count;
                for (int q : tsucore::points(got[opt])) {
                    ASSERT_TRUE(tsucore::has(top->empty, q)) << "first move on a non-empty point";
                    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, q, side ^ 1), 0) << "illegal first move";
                    tsucore::b_gambwd(e.stack);
                }
            }
            if (near_full) continue;
            captured += got[3] != 0;
            for (int opt : {0, 1}) {
                EXPECT_LE(tsucore::cnt(got[opt]), 1);
                EXPECT_EQ(got[opt] & ~got[opt | 2], 0u);
                EXPECT_EQ(got[opt] != 0, got[opt | 2] != 0);
            }
        }
    }
    EXPECT_GT(read_count, 500);
    EXPECT_GT(captured, 50);
}

// Ladder answers are kept per loaded problem. These two boards put the same
// stones on the same region indexes (the target, the marked string, one chaser
// stone, three empty points), but only in the first is the target caught: in
// the second the chaser's stone at (0,3) is short of liberties itself, and the
// target escapes by taking it. An object that read the first must answer the
// second as a fresh object does.
TYPED_TEST(CoreLadder, ALoadForgetsTheAnswersOfTheEarlierProblem) {
    using M = TypeParam;
    constexpr int tgt = width<M>::target_index;
    const Board caught = {
        ".OOOOO.M#", "OOXTMMMM#", "MM.MM####", "#MMM#####", "#########",
        "#########", "#########", "#########", "#########",
    };
    const Board free = {
        ".O.X.M###", "OOOOMM###", "MMTMM####", "#MMM#####", "#########",
        "#########", "#########", "#########", "#########",
    };
    vaktest::code_board a(caught), b(free);
    auto load_into = [](tsuobj<M>& e, vaktest::code_board& board) {
        vaktest::node_budget(board);
        return tsucore::tsumei(e, board.rec())->status;
    };
    const auto alone_a = tsucore::make_object<M>(9), alone_b = tsucore::make_object<M>(9);
    ASSERT_EQ(load_into(*alone_a, a), TSU_RUNNING);
    ASSERT_EQ(load_into(*alone_b, b), TSU_RUNNING);
    const b_gamt<M>*top_a = alone_a->stack.gamt_cur, *top_b = alone_b->stack.gamt_cur;
    ASSERT_EQ(top_a->stones[0], top_b->stones[0]);
    ASSERT_EQ(top_a->stones[1], top_b->stones[1]);
    const M first = tsucore::b_shichk(*alone_a, tgt, 1, 0);
    const M second = tsucore::b_shichk(*alone_b, tgt, 1, 0);
    EXPECT_EQ(first, tsucore::bit<M>(vaktest::index_at(*alone_a, 0, 6)));
    EXPECT_EQ(second, 0u);

    const auto shared = tsucore::make_object<M>(9);
    ASSERT_EQ(load_into(*shared, a), TSU_RUNNING);
    EXPECT_EQ(tsucore::b_shichk(*shared, tgt, 1, 0), first);
    EXPECT_EQ(tsucore::b_shichk(*shared, tgt, 1, 0), first);  // the kept answer
    ASSERT_EQ(load_into(*shared, b), TSU_RUNNING);
    EXPECT_EQ(tsucore::b_shichk(*shared, tgt, 1, 0), second);
}

// In the 32-bit build the attacker's only marked string is the kind-4 one.
class CoreLadder32 : public CoreLadder<std::uint32_t> {};

TEST_F(CoreLadder32, InconsistentMarkedStringFailsInOrder) {
    // The attacker's stone at (0,2) shares the liberty (0,1) with the marked
    // stone; a marked record that does not know its neighbours is corrupt.
    load({"M.X...", "..O...", "......", "......", ".....T", "######"});
    EXPECT_NO_THROW(read(0, 2, 0, 0));
    e->stack.gamt[0].adjacent = 0;
    const auto before = snap();
    EXPECT_THROW(tsucore::b_shichk(*e, idx(0, 2), 0, 0), tsu_internal_error);
    EXPECT_EQ(e->report.internal_code, tsucore::kShiMarkedLiberty);
    EXPECT_TRUE(snap() == before);
}

// 8 by 8 positions need the 64-bit build (61 region points).
class CoreLadder64 : public CoreLadder<std::uint64_t> {};

const Board kLadder8 = {
    "MMM.....", "........", "..X.....", ".XT.....", "...X....", "........", "........", "........",
};

TEST_F(CoreLadder64, LongerLaddersAgreeWithTheStringBoard) {
    const std::vector<LadderCase> cases = {
        {"ladder", kLadder8, 3, 2, 1, {{3, 3}, {4, 2}}},
        {"breaker on one path", with(kLadder8, 4, 4, 'O'), 3, 2, 1, {{3, 3}}},
        {"breakers on both paths", with(with(kLadder8, 4, 4, 'O'), 5, 2, 'O'), 3, 2, 1, {}},
        {"breaker beside the chaser", with(with(kLadder8, 4, 4, 'O'), 4, 1, 'O'), 3, 2, 1, {}},
        {"far stone", with(kLadder8, 7, 7, 'O'), 3, 2, 1, {{3, 3}, {4, 2}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        const auto all = read(k.r, k.c, k.side, 3);
        EXPECT_EQ(points_of(all), k.all);
        EXPECT_EQ(shichk(*e, k.r * n + k.c, 1) >= 0, all != 0) << "string-board reader disagrees";
    }
}

TEST_F(CoreLadder64, MarkedStringOfTheChasedSideIsASafeHaven) {
    // (5,2) is short of liberties; as a plain stone the chase captures through
    // it, as the defender's marked string it can never be captured, so joining
    // it saves the target.
    const Board plain = {"MMMMMM", "......", "..X...", ".XT...", "......", ".XOX.."};
    load(plain);
    EXPECT_EQ(points_of(read(3, 2, 1, 3)), (Points{{3, 3}}));
    load(with(plain, 5, 2, 'K'));
    EXPECT_EQ(read(3, 2, 1, 3), 0u);
    EXPECT_EQ(read(3, 2, 1, 1), 0u);
}

TEST_F(CoreLadder64, EveryKoCaptureOfTheChaserIsRefusedUnderTheKoRule) {
    // Chasing the attacker's stone at (0,0): deep in the reading, two different
    // ko captures of the chaser are tried at the same depth. The first is refused
    // under the ko rule; the second must be refused as well, not be counted
    // because the first one's mark was still standing.
    load({
        "X.OOXOX",
        ".XXO.O.",
        "....OXX",
        "OOXO.X.",
        "....OXT",
        "O.OOXX.",
        "MX...XO",
    });
    EXPECT_EQ(read(0, 0, 0, 1), 0u);
    EXPECT_EQ(read(0, 0, 0, 3), 0u);
}

}  // namespace
