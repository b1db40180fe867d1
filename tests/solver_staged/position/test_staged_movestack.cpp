// Move stack of the staged solver: random legal sequences against the
// stone-string board (captures, ko, suicide refused), exact restore after
// take-back, the pseudo-string rules and the full stack.
#include <gtest/gtest.h>

#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::b_gamt;
using tsucr::bit;
using tsucr::has;
using tsucr::mask;

// A 5x5 region in the corner of a 7x7 board, walled by one string of marked
// stones that keeps liberties outside the region, so that the string board
// and the move stack count the same liberties (the move stack never captures
// the marked string).
const std::vector<std::string> kWalled = {
    "T....M#", ".....M#", ".....M#", ".....M#", ".....M#", "MMMMMM#", "#######",
};

class StagedMoveStack : public ::testing::Test {
protected:
    vaktest::staged_node s;
    tsucr::environment* e = nullptr;

    void load(const std::vector<std::string>& rows) {
        ASSERT_EQ(s.load(rows), TSU_RUNNING);
        e = &s.e();
    }
    static int colour(int side) { return side == 0 ? 2 : 1; }  // the attacker holds the marked colour

    // Plays region index i on the move stack and on the string board; the stack's result.
    int play(int i, int side) {
        const int want = i == 63 ? 0 : gamchk(*e, e->geo.region_points[i], colour(side));
        const int got = tsucr::b_gamchk(e->stack, e->geo, i, side);
        EXPECT_EQ(got, want) << "index " << i << " side " << side;
        return got;
    }

    // The current level against the string board: stones, empty points and
    // the string record on every point.
    std::string compare_with_board() const {
        std::ostringstream err;
        const b_gamt* top = e->stack.gamt_cur;
        mask stones[2] = {bit(63), 0}, empty = 0;
        for (int i = 0; i < 63; ++i) {
            const int p = e->geo.region_points[i];
            if (p < 0) continue;
            if (e->ban[p] == 0) empty |= bit(i);
            else stones[e->ban[p] == 2 ? 0 : 1] |= bit(i);
        }
        if (top->stones[0] != stones[0]) err << "side-0 stones differ; ";
        if (top->stones[1] != stones[1]) err << "side-1 stones differ; ";
        if (top->empty != empty) err << "empty points differ; ";
        b_gamt* const* row = e->stack.string_map[e->stack.gamt_count];
        for (int i = 0; i < 63; ++i) {
            const int p = e->geo.region_points[i];
            if (p < 0) continue;
            if (!e->bst[p]) {
                if (row[i]) err << "record on empty " << i << "; ";
                continue;
            }
            mask str = 0;
            for (const ::ishi* st = e->bst[p]; st; st = st->next) {
                const int j = e->geo.region_index[st->pos];
                str |= j < 64 ? bit(j) : 0;
            }
            if (!row[i] || row[i]->string != str) err << "string on " << i << " differs; ";
            else if (row[i]->nstone != e->bst[p]->nstone) err << "stone count on " << i << " differs; ";
        }
        return err.str();
    }
};

TEST_F(StagedMoveStack, RandomSequencesAgainstTheStringBoard) {
    load(kWalled);
    std::mt19937 rng(2024);
    for (int game = 0; game < 60; ++game) {
        ASSERT_EQ(e->stack.gamt_count, 0);
        int played = 0;
        bool after_pass = false;
        for (int ply = 0; ply < 80; ++ply) {
            const int side = static_cast<int>(rng() % 2);
            const mask empty = e->stack.gamt_cur->empty;
            int i = 63;
            if (rng() % 12 != 0 && empty) {
                int k = static_cast<int>(rng() % tsucr::cnt(empty));
                for (int p : tsucr::points(empty))
                    if (k-- == 0) i = p;
            }
            const b_gamt before = *e->stack.gamt_cur;
            const int r = play(i, side);
            if (r < 0) {  // suicide: nothing pushed
                EXPECT_EQ(e->stack.gamt_count, played);
                EXPECT_EQ(std::memcmp(&before, e->stack.gamt_cur, sizeof before), 0);
                continue;
            }
            ++played;
            const b_gamt& t = *e->stack.gamt_cur;
            EXPECT_EQ(t.ncapt, r);
            if (i != 63) {
                EXPECT_EQ(t.captured & ~before.empty, t.captured);
                EXPECT_EQ(tsucr::cnt(t.captured), r);
                const ::ishi* head = e->bst[e->geo.region_points[i]];
                if (!after_pass) {
                    EXPECT_EQ(t.kou, head->kou) << "ko flag at " << i;
                }
            }
            after_pass = i == 63;
            const std::string diff = compare_with_board();
            ASSERT_EQ(diff, "") << "game " << game << " ply " << ply;
        }
        // Take every move back: each level restores its position exactly.
        while (played-- > 0) {
            const b_gamt* top = e->stack.gamt_cur;
            if (top->point != 63) gambwd(*e);
            tsucr::b_gambwd(e->stack);
            ASSERT_EQ(compare_with_board(), "") << "take-back in game " << game;
        }
    }
}

TEST_F(StagedMoveStack, ExactRestoreAfterTakeBack) {
    load(kWalled);
    const int a = s.idx(1, 1), b = s.idx(2, 2), c = s.idx(0, 1);
    ASSERT_GE(tsucr::b_gamchk(e->stack, e->geo, a, 0), 0);
    const b_gamt top = *e->stack.gamt_cur;
    b_gamt* row[64];
    std::memcpy(row, e->stack.string_map[1], sizeof row);
    ASSERT_GE(tsucr::b_gamchk(e->stack, e->geo, b, 1), 0);
    ASSERT_GE(tsucr::b_gamchk(e->stack, e->geo, c, 0), 0);
    ASSERT_GE(tsucr::b_gamchk(e->stack, e->geo, 63, 1), 0);
    for (int k = 0; k < 3; ++k) tsucr::b_gambwd(e->stack);
    EXPECT_EQ(e->stack.gamt_count, 1);
    EXPECT_EQ(std::memcmp(&top, e->stack.gamt_cur, sizeof top), 0);
    EXPECT_EQ(std::memcmp(row, e->stack.string_map[1], sizeof row), 0);
    tsucr::b_gambwd(e->stack);
    tsucr::b_gambwd(e->stack);  // nothing more to take back
    EXPECT_EQ(e->stack.gamt_count, 0);
}

// Ko: a lone stone taking a lone stone with no other liberty is a ko capture
// (1); taking that stone straight back is flagged 2; a capture of two stones
// never is.
TEST_F(StagedMoveStack, KoFlags) {
    load({
        "T.OX.M#",
        ".OX.XM#",
        "..OX.M#",
        ".....M#",
        ".....M#",
        "MMMMMM#",
        "#######",
    });
    const int a = s.idx(1, 2), b = s.idx(1, 3);
    EXPECT_EQ(play(b, 1), 1);
    EXPECT_EQ(e->stack.gamt_cur->kou, 1);
    EXPECT_EQ(e->stack.gamt_cur->captured, bit(a));
    EXPECT_EQ(tsucr::b_atari(e->stack, b), a);  // the ko stone's single liberty
    EXPECT_EQ(play(a, 0), 1);
    EXPECT_EQ(e->stack.gamt_cur->kou, 2);
    EXPECT_EQ(e->stack.gamt_cur->captured, bit(b));
    EXPECT_EQ(compare_with_board(), "");

    load({"T.OO#", ".OXXO", "..O..", ".....", "####M"});
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(2, 3), 1), 2);
    EXPECT_EQ(e->stack.gamt_cur->kou, 0);
    EXPECT_EQ(e->stack.gamt_cur->captured, s.cells({{1, 2}, {1, 3}}));
}

// The marked pseudo-string (index 63) is never captured; a move next to it
// joins it and is never suicide; a suicide pushes nothing; a pass copies.
TEST_F(StagedMoveStack, PseudoStringAndPass) {
    load({"T.OO#", ".OXXO", "..O..", "....X", "####M"});
    const b_gamt* start = e->stack.gamt_cur;
    const b_gamt* joined = e->stack.string_map[0][63];
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->string, bit(63) | bit(s.idx(3, 4)));  // X on the board string of M
    EXPECT_EQ(tsucr::b_atari(e->stack, s.idx(3, 4)), -1);
    // Filling the last region liberties of the joined string captures nothing.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(2, 4), 1), 0);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(3, 3), 1), 0);
    EXPECT_TRUE(has(e->stack.gamt_cur->stones[0], s.idx(3, 4)));
    // A pass copies the position and the row.
    const b_gamt before = *e->stack.gamt_cur;
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, 63, 0), 0);
    EXPECT_EQ(e->stack.gamt_cur->point, 63);
    EXPECT_EQ(e->stack.gamt_cur->stones[0], before.stones[0]);
    EXPECT_EQ(e->stack.gamt_cur->stones[1], before.stones[1]);
    EXPECT_EQ(e->stack.gamt_cur->empty, before.empty);
    EXPECT_EQ(std::memcmp(e->stack.string_map[2], e->stack.string_map[3], sizeof e->stack.string_map[0]), 0);
    for (int k = 0; k < 3; ++k) tsucr::b_gambwd(e->stack);
    EXPECT_EQ(e->stack.gamt_cur, start);

    load({"T.O", ".O.", "O.M"});
    // Side 0 on a point without liberty next to the marked stone joins it.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(1, 2), 0), 0);
    EXPECT_EQ(e->stack.gamt_cur->string, bit(63) | bit(s.idx(1, 2)));
    EXPECT_EQ(e->stack.string_map[1][63], e->stack.gamt_cur);
    tsucr::b_gambwd(e->stack);
    // Side 0 between three defender stones: suicide, nothing pushed.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(0, 1), 0), -1);
    EXPECT_EQ(e->stack.gamt_count, 0);
    // An occupied point, a point off the region or a bad side: refused.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(1, 1), 0), -1);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, 64, 0), -1);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(1, 0), 2), -1);
    EXPECT_EQ(tsucr::b_atari(e->stack, s.idx(0, 0)), -1);  // two liberties
    EXPECT_EQ(tsucr::b_atari(e->stack, s.idx(0, 1)), -1);  // empty
}

TEST_F(StagedMoveStack, RegionStonesJoinedToTheMarkedStringKeepItsNeighbours) {
    // The X at (2,0) is on the board string of the marked stone at (3,0): the
    // record on index 63 holds both, and its neighbours are those of both
    // stones, so the marked stone's own liberties (4,0) and (3,1) stay in it.
    load({"T....", ".....", "X....", "M....", "....."});
    const b_gamt* joined = e->stack.string_map[0][63];
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->string, bit(63) | bit(s.idx(2, 0)));
    EXPECT_EQ(joined->adjacent, s.cells({{1, 0}, {2, 1}, {4, 0}, {3, 1}}));
    EXPECT_EQ(e->stack.string_map[0][s.idx(2, 0)], joined);
}

// A frame of several strings: every marked point is index 63, one
// pseudo-string, whose record holds the neighbours of every frame stone (not
// only of the string on the marked point, here (4,4)); region stones joined
// to different frame strings share that one record.
TEST_F(StagedMoveStack, EveryFrameStringIsOnePseudoString) {
    load({"T...M", "....M", "....#", ".....", "M...M"});
    const b_gamt* ps = e->stack.string_map[0][63];
    ASSERT_NE(ps, nullptr);
    EXPECT_EQ(ps->string, bit(63));
    EXPECT_EQ(ps->adjacent, s.cells({{0, 3}, {1, 3}, {3, 0}, {4, 1}, {3, 4}, {4, 3}}));
    // A side-0 stone beside any frame string joins the pseudo-string.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(3, 0), 0), 0);
    EXPECT_EQ(e->stack.gamt_cur->string, bit(63) | bit(s.idx(3, 0)));
    EXPECT_EQ(e->stack.string_map[1][63], e->stack.gamt_cur);
    tsucr::b_gambwd(e->stack);

    load({"T..XM", "....M", "....#", "X....", "M...M"});
    const b_gamt* joined = e->stack.string_map[0][63];
    ASSERT_NE(joined, nullptr);
    EXPECT_EQ(joined->string, bit(63) | bit(s.idx(0, 3)) | bit(s.idx(3, 0)));
    EXPECT_EQ(e->stack.string_map[0][s.idx(0, 3)], joined);
    EXPECT_EQ(e->stack.string_map[0][s.idx(3, 0)], joined);
    EXPECT_EQ(joined->adjacent, s.cells({{0, 2}, {1, 3}, {2, 0}, {3, 1}, {4, 1}, {3, 4}, {4, 3}}));
    EXPECT_EQ(tsucr::b_atari(e->stack, s.idx(0, 3)), -1);
    // The defender's stone beside either joined stone meets the same record.
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(0, 2), 1), 0);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(2, 0), 1), 0);
    EXPECT_EQ(e->stack.string_map[2][63], joined);
    EXPECT_TRUE(has(e->stack.gamt_cur->stones[0], s.idx(0, 3)));
}

TEST_F(StagedMoveStack, FullStackIsRefusedCleanly) {
    load(kWalled);
    for (int k = 0; k < 239; ++k) ASSERT_EQ(tsucr::b_gamchk(e->stack, e->geo, 63, k % 2), 0) << k;
    EXPECT_EQ(e->stack.gamt_count, 239);
    const b_gamt* top = e->stack.gamt_cur;
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(1, 1), 0), tsucr::kStackFull);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, 63, 0), tsucr::kStackFull);
    EXPECT_EQ(e->stack.gamt_count, 239);
    EXPECT_EQ(e->stack.gamt_cur, top);
    for (int k = 0; k < 239; ++k) tsucr::b_gambwd(e->stack);
    EXPECT_EQ(e->stack.gamt_count, 0);
    EXPECT_EQ(tsucr::b_gamchk(e->stack, e->geo, s.idx(1, 1), 0), 0);
}

}  // namespace
