// Move stack of the core at both mask widths: random playouts against the
// string board, exact restore after take-back, the pseudo-string rules and the
// full-stack refusal.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "solver_core/search/entry.h"
#include "tests/support/core_region.h"
#include "tests/support/node.h"

namespace {

using tsucore::bit;
using tsucore::has;

// Holds one position twice inside the same object: on the string board, changed by gamchk and
// gambwd, and on the move stack, changed by b_gamchk and b_gambwd. A test must apply each stone
// and each take-back to both before calling compare_with_board, which derives the expected masks
// from the board alone. Passes go to the stack only, because they change no stone. Tests that
// touch just the stack check its fields directly instead.
template <class M>
class CoreMoveStack : public ::testing::Test, protected vaktest::region_node<M> {
protected:
    using node = vaktest::region_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int TGT = T::target_index;

    // Sides and board colours are numbered differently: side 1 is colour 1, side 0 is colour 2.
    // Mask arrays such as stones[] are indexed by side, so colour 2 lands in stones[0].
    static int colour(int side) { return side == 1 ? 1 : 2; }  // the defender owns the target (colour 1)

    // Plays region index i on the move stack and on the string board; the stack's result.
    int play(int i, int side) {
        // A pass never reaches the string board, so the expected result is simply 0. For a stone,
        // the board moves first and its return value (captures, or negative for a refusal) becomes
        // the expectation.
        const int want = i == T::pass_index ? 0 : gamchk(e, e.geo.region_points[i], colour(side));
        const int got = tsucore::b_gamchk(e.stack, e.geo, i, side);
        EXPECT_EQ(got, want) << "index " << i << " side " << side;
        return got;
    }

    // Compares the stack's current level with the string board.
    std::string compare_with_board() {
        // Differences are collected as text rather than asserted here, so the caller's ASSERT_EQ
        // against "" prints all of them along with its own context.
        std::ostringstream err;
        const int nn = e.bpoints;
        const b_gamt<M>* top = e.stack.gamt_cur;
        // The kind-4 bit starts in the attacker's mask and, at 64 bits only, the kind-5 bit in the
        // defender's. They are set up front, so the expectation contains them whatever the loop
        // finds.
        M stones[2] = {bit<M>(T::kind4_index), T::is64 ? bit<M>(T::kind5_index) : M{0}}, empty = 0;
        for (int p = 0; p < nn; ++p) {
            const int j = e.geo.region_index[p];
            // An index of W or more has no bit in the mask and no entry in a map row, so the point
            // must be skipped before either is used.
            if (j >= W) continue;
            if (e.ban[p] == 0) empty |= bit<M>(j);
            else stones[e.ban[p] == 1 ? 1 : 0] |= bit<M>(j);
        }
        if (top->stones[0] != stones[0]) err << "attacker stones differ; ";
        if (top->stones[1] != stones[1]) err << "defender stones differ; ";
        if (top->empty != empty) err << "empty points differ; ";
        for (int p = 0; p < nn; ++p) {
            const int j = e.geo.region_index[p];
            if (j >= W) continue;
            // The map row of the current level gives, for each index, the record describing the
            // string on it. Empty points must map to null, and stones of one string must lead to a
            // record with that whole string.
            const b_gamt<M>* R = e.stack.string_map[e.stack.gamt_count][j];
            if (e.ban[p] == 0) {
                if (R) err << "index " << j << " empty but mapped; ";
                continue;
            }
            if (!R) {
                err << "index " << j << " holds a stone but maps to nothing; ";
                continue;
            }
            M str = 0, adj = 0, ring = 0;
            // Rebuilds the string's masks by walking its stones on the board. Several board stones
            // may share one index, as the marked wall does, so they collapse into one bit.
            for (const ishi* s = e.bst[p]; s; s = s->next) {
                str |= bit<M>(e.geo.region_index[s->pos]);
                for (int k = 0; k < 4; ++k) {
                    adj |= bit<M>(e.geo.region_index[e.nbr[s->pos][k]]);
                    ring |= bit<M>(e.geo.region_index[e.dnbr[s->pos][k]]);
                }
            }
            adj &= ~str;
            // Only the string itself is removed, so ring2 may overlap adjacent. With stones at
            // (3,1) and (3,2), the point (4,2) is diagonal to the first and adjacent to the
            // second, and belongs to both masks.
            ring &= ~str;
            if (R->string != str) err << "string on " << j << " differs; ";
            if (R->adjacent != adj) err << "neighbours of " << j << " differ; ";
            if (R->ring2 != ring) err << "diagonals of " << j << " differ; ";
            // The count is of real board stones, not mask bits: a wall of three stones on one
            // pseudo-point still has nstone 3.
            if (R->nstone != e.bst[p]->nstone) err << "stone count of " << j << " differs; ";
            if (R->side != (e.ban[p] == 1 ? 1 : 0)) err << "side of " << j << " differs; ";
            // Atari: one liberty on the board, and no marked pseudo-point in the string.
            int libs = akichk(e, p);
            // akichk has to run first, since liblist[0] is read as the liberty it found. The
            // expected value is that liberty's region index, or -1 for any other liberty count or
            // a string containing a marked bit.
            int want = (libs == 1 && !(str & T::marked_bits)) ? e.geo.region_index[e.liblist[0]] : -1;
            if (tsucore::b_atari(e.stack, j) != want) err << "atari of " << j << " differs; ";
        }
        return err.str();
    }
};

// Field-by-field equality of two records.
template <class M>
bool same_record(const b_gamt<M>& a, const b_gamt<M>& b) {
    // Covers fields that compare_with_board does not look at, such as point, ncapt, kou, captured,
    // nlib and libs. A take-back that restored only the stones would pass there and fail here.
    return a.point == b.point && a.repr == b.repr && a.side == b.side && a.ncapt == b.ncapt && a.kou == b.kou &&
           a.nstone == b.nstone && a.nlib == b.nlib && a.stones[0] == b.stones[0] && a.stones[1] == b.stones[1] &&
           a.empty == b.empty && a.captured == b.captured && a.string == b.string && a.adjacent == b.adjacent &&
           a.ring2 == b.ring2 && a.libs == b.libs;
}

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreMoveStack, Widths);

// Random boards: an outside row, the marked wall (and at 64 bits the kind-5
// wall) with liberties outside, then random stones and a target below.
TYPED_TEST(CoreMoveStack, RandomPlayoutsFollowTheStringBoard) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    // Rows 2 and below form the region: 4 x 6 = 24 points at 32 bits and 6 x 8 = 48 at 64 bits,
    // which leaves mask bits over for the pseudo-points.
    const int n = T::is64 ? 8 : 6;
    // The seed is fixed, so a failure can be replayed. Plain remainders are used instead of
    // library distributions, whose results may differ between standard libraries.
    std::mt19937 rng(1234 + W);
    int boards = 0, moves = 0, captures = 0, kos = 0, target_caps = 0, takebacks = 0;
    while (boards < 40) {
        std::vector<std::string> rows(n, std::string(n, '.'));
        rows[0] = std::string(n, '#');
        rows[1] = T::is64 ? std::string(n / 2, 'M') + std::string(n - n / 2, 'K') : std::string(n, 'M');
        // Starts at row 3, so row 2 stays empty and the wall begins each game with free points
        // beneath it.
        for (int r = 3; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                // Out of ten values, 0 and 1 give X, 2 and 3 give O, and the other six leave the
                // point empty.
                const int x = static_cast<int>(rng() % 10);
                rows[r][c] = x < 2 ? 'X' : x < 4 ? 'O' : '.';
            }
        // The row is 3 plus 0 to n-4, so it stays within the random rows; for n = 6 that is 3 to
        // 5. Overwriting a single cell leaves exactly one target.
        rows[2 + 1 + rng() % (n - 3)][rng() % n] = 'T';
        auto& e = this->e;  // one object, reloaded for every board
        // A layout the loader refuses is drawn again and does not count towards the 40 boards.
        if (!vaktest::load_region(e, rows)) continue;
        ++boards;
        ASSERT_EQ(this->compare_with_board(), "") << "start position";

        // Snapshot of the level a move starts from. The record is copied by value, while the map
        // row keeps the pointers, so a take-back can be checked for the same record addresses and
        // not just equal contents.
        struct Saved {
            b_gamt<M> top;
            std::vector<b_gamt<M>*> row;
            bool pass;
        };
        std::vector<Saved> saved;
        int side = static_cast<int>(rng() % 2);
        for (int step = 0; step < 90; ++step) {
            // Take back now and then, and check the level below is exactly as it was.
            if (!saved.empty() && rng() % 5 == 0) {
                // Copied, not referenced, because pop_back destroys the element on the next line.
                const Saved s = saved.back();
                saved.pop_back();
                tsucore::b_gambwd(e.stack);
                // The string board never saw the pass, so taking one back there would remove an
                // earlier stone and put the two out of step.
                if (!s.pass) gambwd(e);
                side ^= 1;
                ++takebacks;
                // One snapshot is kept per pushed level, passes included, so the two sizes must
                // agree.
                ASSERT_EQ(e.stack.gamt_count, static_cast<int>(saved.size()));
                ASSERT_TRUE(same_record(*e.stack.gamt_cur, s.top));
                for (int i = 0; i < W; ++i) ASSERT_EQ(e.stack.string_map[e.stack.gamt_count][i], s.row[i]);
                ASSERT_EQ(this->compare_with_board(), "") << "after take-back";
                continue;
            }
            // Taken before the move is tried, but stored in saved only once the move is accepted.
            Saved s{*e.stack.gamt_cur,
                    std::vector<b_gamt<M>*>(e.stack.string_map[e.stack.gamt_count],
                                            e.stack.string_map[e.stack.gamt_count] + W),
                    false};
            // Level 0 holds the start position and not a move, so its point must not be read as a
            // pass.
            const bool prev_pass = e.stack.gamt_cur->point == T::pass_index && e.stack.gamt_count > 0;
            std::vector<int> empties;
            for (int i = 0; i < e.geo.region_size; ++i)
                if (has(e.stack.gamt_cur->empty, i)) empties.push_back(i);
            const int level = e.stack.gamt_count;
            if (empties.empty() || rng() % 12 == 0) {
                ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, T::pass_index, side), 0);
                s.pass = true;
                saved.push_back(s);
                side ^= 1;
                ASSERT_EQ(this->compare_with_board(), "") << "after a pass";
                continue;
            }
            const int i = empties[rng() % empties.size()];
            const int p = e.geo.region_points[i];
            // Occupancy before the move is kept so that the captured mask can be worked out from
            // the board: occupied before, empty after.
            int before[kPointTable];
            std::copy(e.ban, e.ban + kPointTable, before);
            const int want = gamchk(e, p, this->colour(side));
            const int got = tsucore::b_gamchk(e.stack, e.geo, i, side);
            ASSERT_EQ(got, want) << "move " << i << " side " << side;
            // A refused move must leave the level unchanged. The turn is not switched either, so
            // the same side draws again in the next step.
            if (want < 0) {
                ASSERT_EQ(e.stack.gamt_count, level);
                continue;
            }
            ++moves;
            saved.push_back(s);
            const b_gamt<M>& top = *e.stack.gamt_cur;
            ASSERT_EQ(e.stack.gamt_count, level + 1);
            EXPECT_EQ(top.point, i);
            EXPECT_EQ(top.side, side);
            EXPECT_EQ(top.ncapt, want);
            M cap = 0;
            for (int q = 0; q < e.bpoints; ++q)
                if (before[q] != 0 && e.ban[q] == 0) cap |= bit<M>(e.geo.region_index[q]);
            EXPECT_EQ(top.captured, cap);
            const int board_kou = (e.gamtop - 1)->kou;
            // The string board does not know of passes and may still report an immediate recapture
            // (2) where the stack, seeing a pass in between, reports a fresh ko (1). After a pass,
            // any nonzero board value is therefore expected as 1.
            EXPECT_EQ(top.kou, prev_pass ? (board_kou != 0 ? 1 : 0) : board_kou);
            captures += want > 0;
            kos += top.kou != 0;
            ASSERT_EQ(this->compare_with_board(), "") << "after move " << i << " side " << side;
            side ^= 1;
            if (top.captured & bit<M>(T::target_index)) {
                // The line ends with the target; continue from the position before.
                ++target_caps;
                // Undoes everything the accepted move did: the snapshot, both boards and the turn,
                // so the capturing side moves again. The local s still holds the record from
                // before the move, although its copy in saved is gone.
                saved.pop_back();
                tsucore::b_gambwd(e.stack);
                gambwd(e);
                side ^= 1;
                ASSERT_TRUE(same_record(*e.stack.gamt_cur, s.top));
                ASSERT_EQ(this->compare_with_board(), "") << "after taking back the target capture";
            }
        }
    }
    // The playouts must have met what they are meant to check.
    EXPECT_GT(moves, 1000);
    // These minimums keep the test from passing without having exercised anything, for instance if
    // nearly all moves were refused. The upper bound is 40 boards x 90 steps = 3600 steps.
    EXPECT_GT(captures, 20);
    EXPECT_GT(kos, 0);
    EXPECT_GT(target_caps, 0);
    EXPECT_GT(takebacks, 100);
}

TYPED_TEST(CoreMoveStack, PassCopiesThePositionAndTheMap) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    this->load({"#####", "MMMMM", ".....", ".XT..", "..O.."});
    auto& e = this->e;
    // A copy of the record, needed because gamt_cur points elsewhere after the push.
    const b_gamt<M> start = *e.stack.gamt_cur;
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, T::pass_index, 1), 0);
    EXPECT_EQ(e.stack.gamt_count, 1);
    EXPECT_EQ(e.stack.gamt_cur->point, T::pass_index);
    // A pass places no stone, so its record has an empty string and a zero stone count, while the
    // position masks carry over unchanged.
    EXPECT_EQ(e.stack.gamt_cur->nstone, 0);
    EXPECT_EQ(e.stack.gamt_cur->captured, M{0});
    EXPECT_EQ(e.stack.gamt_cur->string, M{0});
    EXPECT_EQ(e.stack.gamt_cur->stones[0], start.stones[0]);
    EXPECT_EQ(e.stack.gamt_cur->stones[1], start.stones[1]);
    EXPECT_EQ(e.stack.gamt_cur->empty, start.empty);
    for (int i = 0; i < W; ++i) EXPECT_EQ(e.stack.string_map[1][i], e.stack.string_map[0][i]) << i;
    tsucore::b_gambwd(e.stack);
    EXPECT_EQ(e.stack.gamt_count, 0);
    EXPECT_TRUE(same_record(*e.stack.gamt_cur, start));
    tsucore::b_gambwd(e.stack);  // nothing on the stack: no change
    EXPECT_EQ(e.stack.gamt_count, 0);
    EXPECT_TRUE(same_record(*e.stack.gamt_cur, start));
}

TYPED_TEST(CoreMoveStack, CapturingTheTargetEmptiesItsPseudoPoint) {
    using M = TypeParam;
    using T = width<M>;
    this->load({"#####", "MMMMM", ".X...", "XTX..", "....."});
    auto& e = this->e;
    // The target at (3,1) has attackers above, left and right, leaving (4,1) as its only liberty.
    // Unlike a marked string, the target can be in atari and can be captured.
    const int lib = this->idx(4, 1);
    EXPECT_EQ(tsucore::b_atari(e.stack, T::target_index), lib);
    EXPECT_EQ(e.stack.string_map[0][T::target_index]->string, bit<M>(T::target_index));
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, lib, 0), 1);
    const b_gamt<M>& top = *e.stack.gamt_cur;
    EXPECT_EQ(top.captured, bit<M>(T::target_index));
    EXPECT_EQ(e.stack.string_map[1][T::target_index], nullptr);
    EXPECT_TRUE(top.empty & (bit<M>(T::target_index)));
    EXPECT_FALSE(top.stones[1] & (bit<M>(T::target_index)));
    // The stone on (4,1) has (4,0), (4,2) and the vacated target point as liberties, so a
    // one-stone capture is no ko here.
    EXPECT_EQ(top.kou, 0);  // the new stone keeps liberties of its own
}

TYPED_TEST(CoreMoveStack, MovesBesideTheMarkedStringJoinItAndAreNeverSuicide) {
    using M = TypeParam;
    using T = width<M>;
    // (2,1) touches only the marked wall and the target string.
    this->load({"#####", "MMMMM", "O.O..", "OOT..", "....."});
    auto& e = this->e;
    ASSERT_EQ(this->play(this->idx(2, 1), 0), 0);
    EXPECT_TRUE(e.stack.gamt_cur->string & bit<M>(T::kind4_index));
    // Five wall stones plus the new one. The defender's stones on (2,0), (2,2) and (3,1) do not
    // join, and the move is legal only through the wall.
    EXPECT_EQ(e.stack.gamt_cur->nstone, 6);
    // After the merge, the wall's index must lead to the new top record, otherwise later moves
    // would read the old, smaller string.
    EXPECT_EQ(e.stack.string_map[1][T::kind4_index], e.stack.gamt_cur);
    EXPECT_EQ(tsucore::b_atari(e.stack, this->idx(2, 1)), -1);
    ASSERT_EQ(this->play(this->idx(2, 3), 0), 0);
    EXPECT_EQ(e.stack.gamt_cur->nstone, 7);
    // (2,4) touches the wall and (2,3), both in the one string: counted once.
    ASSERT_EQ(this->play(this->idx(2, 4), 0), 0);
    // 7 + 1 = 8; adding the shared string once for each touching neighbour would give 15.
    EXPECT_EQ(e.stack.gamt_cur->nstone, 8);
    EXPECT_EQ(this->compare_with_board(), "");
}

TYPED_TEST(CoreMoveStack, MarkedStringIsNeverCapturedOrInAtari) {
    using M = TypeParam;
    using T = width<M>;
    // The wall's only region liberty is (2,5).
    this->load({"######", "MMMMMM", "OOOOO.", "TOOOO.", "......", "......"});
    auto& e = this->e;
    EXPECT_EQ(tsucore::b_atari(e.stack, T::kind4_index), -1);
    // Takes the last liberty the wall has inside the region. An ordinary string would look
    // captured from the region masks alone; the marked one must stay on the board and in the map.
    ASSERT_EQ(this->play(this->idx(2, 5), 1), 0);
    EXPECT_EQ(e.stack.gamt_cur->captured, M{0});
    EXPECT_NE(e.stack.string_map[1][T::kind4_index], nullptr);
    EXPECT_TRUE(e.stack.gamt_cur->stones[0] & bit<M>(T::kind4_index));
    EXPECT_EQ(this->compare_with_board(), "");
}

TYPED_TEST(CoreMoveStack, KoCaptureAndImmediateRecapture) {
    using M = TypeParam;
    this->load({"######", "MMMMMM", "......", ".XO...", "XO.O..", ".XO..T"});
    auto& e = this->e;
    const int a = this->idx(4, 2), b = this->idx(4, 1);
    // The stone on (4,1) is enclosed by (3,1), (4,0) and (5,1), so (4,2) is its last liberty. The
    // attacker's stone there has defenders on its other three sides, which makes the shape a ko.
    EXPECT_EQ(tsucore::b_atari(e.stack, b), a);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, a, 0), 1);
    EXPECT_EQ(e.stack.gamt_cur->kou, 1);
    EXPECT_EQ(e.stack.gamt_cur->captured, bit<M>(b));
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, b, 1), 1);
    // The value 2 marks a ko capture that directly answers another one; the first capture of the
    // pair has 1.
    EXPECT_EQ(e.stack.gamt_cur->kou, 2);
    EXPECT_EQ(e.stack.gamt_cur->captured, bit<M>(a));
    // After a pass the same capture is a fresh ko capture.
    tsucore::b_gambwd(e.stack);
    // Two passes, one by each side, keep side 1 on move while making the newest record a pass.
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, width<M>::pass_index, 1), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, width<M>::pass_index, 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, b, 1), 1);
    EXPECT_EQ(e.stack.gamt_cur->kou, 1);
}

TYPED_TEST(CoreMoveStack, SuicideAndOccupiedPointsPushNothing) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    this->load({"######", "MMMMMM", "......", "..O...", ".O.O..", "..O..T"});
    auto& e = this->e;
    const b_gamt<M> start = *e.stack.gamt_cur;
    // All four neighbours are defender stones, each with another liberty, so the move captures
    // nothing and has no liberty itself.
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(4, 2), 0), -1);
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(3, 2), 0), -1);         // occupied
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, width<M>::target_index, 0), -1);  // a pseudo index is no move
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, W, 0), -1);
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, -3, 0), -1);
    EXPECT_EQ(e.stack.gamt_count, 0);
    EXPECT_TRUE(same_record(*e.stack.gamt_cur, start));
    // The liberties are (2,2), (3,1) and (3,3); b_atari gives -1 for this as well as for an empty
    // point.
    EXPECT_EQ(tsucore::b_atari(e.stack, this->idx(3, 2)), -1);  // three liberties
    EXPECT_EQ(tsucore::b_atari(e.stack, this->idx(2, 2)), -1);  // empty point
}

TYPED_TEST(CoreMoveStack, FullStackRefusesTheMove) {
    using M = TypeParam;
    using T = width<M>;
    this->load({"#####", "MMMMM", ".....", ".XT..", "..O.."});
    auto& e = this->e;
    // Passes fill the stack without using up points. Level 0 is the start position, so max_moves
    // pushes end at level map_levels - 1.
    for (int k = 0; k < max_moves<M>; ++k) ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, T::pass_index, k & 1), 0) << k;
    EXPECT_EQ(e.stack.gamt_count, width<M>::map_levels - 1);
    const b_gamt<M>* top = e.stack.gamt_cur;
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, T::pass_index, 1), kGamtFull);
    // A real move must be refused like a pass, and neither may change the count or the current
    // record.
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(2, 0), 1), kGamtFull);
    EXPECT_EQ(e.stack.gamt_count, width<M>::map_levels - 1);
    EXPECT_EQ(e.stack.gamt_cur, top);
    for (int k = 0; k < max_moves<M>; ++k) tsucore::b_gambwd(e.stack);
    EXPECT_EQ(e.stack.gamt_count, 0);
    // The move refused above is accepted once the stack is empty again, which shows that only the
    // depth stood in its way.
    EXPECT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(2, 0), 1), 0);
}

// The kind-5 string of the 64-bit build: never captured; a defender move beside
// it joins it even without a liberty of its own.
TEST(CoreMoveStack64, KindFiveStringIsAPseudoStringOfTheDefender) {
    using M = std::uint64_t;
    constexpr int kKind5 = width<M>::kind5_index;
    vaktest::region_node<M> N(6);
    N.load({"######", "MMMKKK", "...X.X", "....X.", "......", "T....."});
    auto& e = N.e;
    const M kind5 = bit<M>(kKind5);
    EXPECT_EQ(e.stack.string_map[0][kKind5]->nstone, 3);
    EXPECT_EQ(tsucore::b_atari(e.stack, kKind5), -1);
    // (2,4) has attackers at (2,3), (2,5) and (3,4), and the kind-5 wall above. The defender's
    // stone lives only by joining that wall, giving 3 + 1 = 4 stones.
    const int p = N.idx(2, 4);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, p, 1), 0);
    EXPECT_TRUE(e.stack.gamt_cur->string & kind5);
    EXPECT_EQ(e.stack.gamt_cur->nstone, 4);
    EXPECT_EQ(e.stack.string_map[1][kKind5], e.stack.gamt_cur);
    tsucore::b_gambwd(e.stack);
    // Filling the string's last region liberties never captures it.
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, p, 0), 0);
    EXPECT_EQ(e.stack.gamt_cur->captured, 0u);
    EXPECT_NE(e.stack.string_map[1][kKind5], nullptr);
    EXPECT_TRUE(e.stack.gamt_cur->stones[1] & kind5);
}

// Process-wide objects: each definition replaces the previous object.
TEST(CoreObjects, BoardDefinitionMakesAFreshZeroedObject) {
    tsuctl::BanDefinetl(9);
    tsuctl::environment* a = tsuctl::current();
    ASSERT_NE(a, nullptr);
    EXPECT_EQ(a->bsize, 9);
    // Leaves nonzero values in the first object, so that state carried over into the next one
    // would show up below. The pointer a is not used after the second definition.
    a->line.depth = 17;
    a->stack.string_map[3][5] = &a->stack.gamt[2];
    tsuctl::BanDefinetl(7);
    tsuctl::environment* b = tsuctl::current();
    ASSERT_NE(b, nullptr);
    EXPECT_EQ(b->bsize, 7);
    EXPECT_EQ(b->bpoints, 49);
    EXPECT_EQ(b->line.depth, 0);
    EXPECT_EQ(b->stack.string_map[3][5], nullptr);
    tsuctb::BanDefine64b(19);
    ASSERT_NE(tsuctb::current(), nullptr);
    EXPECT_EQ(tsuctb::current()->bpoints, 361);
    EXPECT_EQ(tsuctb::current()->report.tsume_rs.status, 0);
    EXPECT_EQ(tsuctb::make_environment(5)->bsize, 5);
    // The size is still 19 although an object of size 5 was just made, so only a board definition
    // changes what current() returns.
    EXPECT_EQ(tsuctb::current()->bsize, 19);  // make_environment stores nothing
}

// An internal inconsistency ends the operation with a status, not the process.
TEST(CoreObjects, InternalInconsistencyEndsTheOperationOnly) {
    tsuctb::BanDefine64b(9);
    tsuctb::environment& e = *tsuctb::current();
    bool after = false;
    // prnerr must not return to the lambda: after stays false, and the lambda's own return is
    // never reached. The result pointer therefore comes from the guard, which hands back the
    // report's record with the error status set.
    tsume_rs* rs = tsucore::tsu_guard(e, [&]() -> tsume_rs* {
        tsuctb::prnerr(e, tsucore::kSeqGkTree);
        after = true;
        return &e.report.tsume_rs;
    });
    EXPECT_FALSE(after);
    EXPECT_EQ(rs, &e.report.tsume_rs);
    EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
    EXPECT_EQ(e.report.internal_error, 1);
    EXPECT_EQ(e.report.internal_code, tsucore::kSeqGkTree);
}

}  // namespace
