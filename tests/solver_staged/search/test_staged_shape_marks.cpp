// Shape marks, capture ko marks and pruning on loaded problems after the
// census, the life test and the quick test of each candidate: what they add,
// and that they read only trial records made at this node.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/search/shape_marks.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedShapeMarks : public ::testing::Test {
protected:
    vaktest::staged_node node;
    mask captures = 0;

    // Loads the rows with to_move, runs the census and the life test, and
    // excludes the stones as the node check does.
    void load(const Board& rows, int to_move) {
        ASSERT_EQ(node.load(rows, to_move), TSU_RUNNING);
        vaktest::census_and_life(e());
        e().line.cur_ply.excluded = v().stone[0] | v().stone[1];
        e().line.cur_ply.chk_moves = 0;
        captures = 0;
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    int side() { return e().line.defender_to_move ? 1 : 0; }
    // Plays i, runs its quick test and, when marks is set, its shape marks;
    // takes the move back. False when the stack refuses the move.
    bool try_candidate(int i, bool marks = true) {
        if (tsucr::b_gamchk(e().stack, e().geo, i, side()) < 0) return false;
        if (side()) tsucr::lichk(e(), i);
        else tsucr::sichk(e(), i, 63, nullptr);
        v().quick_tested |= bit(i);
        if (marks) tsucr::shape_marks(e(), i, captures);
        tsucr::b_gambwd(e().stack);
        return true;
    }
    // The quick test and shape marks of every empty region point.
    void try_all() {
        for (int i : tsucr::points(mask(v().empty & ~e().line.cur_ply.excluded))) try_candidate(i);
    }
};

// The defender's corner point on an open edge, whose diagonal is a class-2
// point: no second-line point of the rule's kind is there to test.
const Board kOpenCorner = {"abb...M", "bbb...M", ".....XM", "TOOOOXM", "XXXXXXM", "MMMMMMM", "#######"};

TEST_F(StagedShapeMarks, EmptySecondLineSetAppliesNoRule) {
    load(kOpenCorner, 1);
    const int i = node.idx(0, 0);
    ASSERT_TRUE(tsucr::has(v().open_edge & e().geo.class1_pts & e().geo.edge_pts, i));
    ASSERT_EQ(e().geo.line2_pts & ~e().geo.class2_pts & e().geo.ring2_mask[i], 0u);
    // The lowest point of the empty set would be index 0, the corner itself,
    // whose neighbours hold no defender stone: the rule would exclude it.
    ASSERT_EQ(i, 0);
    ASSERT_TRUE(try_candidate(i));
    EXPECT_FALSE(tsucr::has(e().line.cur_ply.excluded, i));
    EXPECT_EQ(e().line.cur_ply.chk_moves, 0u);
}

// The defender's string with a point w beside it that a capture's ring reaches.
const Board kKoNear = {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};

TEST_F(StagedShapeMarks, CaptureKoMarksReadOnlyCandidatesTriedHere) {
    load(kKoNear, 1);
    const int w = node.idx(0, 1);  // joins the five-stone string: a string beyond w's neighbourhood
    const int s = node.idx(1, 2);  // a stone whose diagonals hold w
    ASSERT_TRUE(tsucr::has(e().node.cur_strings[s]->ring2, w));
    v().kos_def |= bit(w);  // w taken as a ko point of the side to move
    const mask K = bit(s);

    // Trial records of w from this node: w becomes the only marked move.
    ASSERT_TRUE(try_candidate(w, false));
    e().line.cur_ply.chk_moves = bit(node.idx(0, 4));
    tsucr::capture_ko_marks(e(), K);
    EXPECT_EQ(e().line.cur_ply.chk_moves, bit(w));

    // The same row left from an earlier node (w not quick-tested here): not read.
    v().quick_tested &= ~bit(w);
    e().line.cur_ply.chk_moves = bit(node.idx(0, 4));
    tsucr::capture_ko_marks(e(), K);
    EXPECT_EQ(e().line.cur_ply.chk_moves, bit(node.idx(0, 4)));

    // No capture: nothing changes.
    v().quick_tested |= bit(w);
    tsucr::capture_ko_marks(e(), 0);
    EXPECT_EQ(e().line.cur_ply.chk_moves, bit(node.idx(0, 4)));
}

TEST_F(StagedShapeMarks, PruningOnlyAddsAndReadsTriedCandidates) {
    for (const Board& rows : vaktest::kStagedOpenShapes) {
        for (int to_move : {1, 2}) {
            SCOPED_TRACE(rows[0] + " to_move " + std::to_string(to_move));
            load(rows, to_move);
            try_all();
            const mask before = e().line.cur_ply.excluded;
            const mask esc = v().esc_pts;
            // Without trial records of this node nothing is pruned.
            const mask tested = v().quick_tested;
            v().quick_tested = 0;
            tsucr::prune_candidates(e());
            EXPECT_EQ(e().line.cur_ply.excluded, before);
            EXPECT_EQ(v().pruned | v().node_excl, 0u);
            EXPECT_EQ(v().esc_pts, esc);
            // With them, pruning only adds empty points.
            v().quick_tested = tested;
            tsucr::prune_candidates(e());
            const mask added = e().line.cur_ply.excluded & ~before;
            EXPECT_TRUE(tsucr::within(before, e().line.cur_ply.excluded));
            EXPECT_TRUE(tsucr::within(added, v().empty));
            EXPECT_TRUE(tsucr::within(mask(v().pruned | v().node_excl), e().line.cur_ply.excluded));
            if (to_move == 1) {
                EXPECT_EQ(v().pruned | v().node_excl, 0u) << "the defender's pass records nothing";
            }
        }
    }
}

struct mark_case {
    const char* name;
    Board rows;
    int to_move;
    int r, c;       // the candidate
    bool excluded;  // after its shape marks
    bool marked;
    bool root = false;  // at the problem's root, else one ply below it
};

TEST_F(StagedShapeMarks, MarksOfOneCandidate) {
    const std::vector<mark_case> cases = {
        // The attacker's lone stone in atari whose liberty is a class-3 point:
        // the defender takes it and the point stays his.
        {"self-atari onto class 3",
         {"T.c..XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
         2,
         0,
         1,
         true,
         false},
        // The same onto a class-2 point with no class-2 or class-3 point around it taken.
        {"self-atari onto class 2",
         {"T.b..XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
         2,
         0,
         1,
         true,
         false},
        // The same onto a plain point: no rule excludes it.
        {"self-atari onto a plain point",
         {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
         2,
         0,
         1,
         false,
         false},
        // The defender on a class-2 second-line point with no defender stone
        // beside it on the line: excluded; a plain point beside it is not.
        {"defender on class 2, second line", kOpenCorner, 1, 1, 1, true, false},
        {"defender on a plain point", kOpenCorner, 1, 0, 4, false, false},
        // The root lists every winning first move: no self-atari is excluded there.
        {"self-atari onto class 3 at the root",
         {"T.c..XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
         2,
         0,
         1,
         false,
         false,
         true},
        {"defender on class 2, second line, at the root", kOpenCorner, 1, 1, 1, true, false, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, k.to_move);
        // The node's census is the same one ply below the root, where every rule applies.
        if (!k.root) e().line.depth = 1;
        const int i = node.idx(k.r, k.c);
        ASSERT_TRUE(try_candidate(i));
        EXPECT_EQ(tsucr::has(e().line.cur_ply.excluded, i), k.excluded);
        EXPECT_EQ(tsucr::has(e().line.cur_ply.chk_moves, i), k.marked);
    }
}

TEST_F(StagedShapeMarks, MovesAreTakenBackAndOnlyAdd) {
    for (const Board& rows : vaktest::kStagedOpenShapes) {
        for (int to_move : {1, 2}) {
            SCOPED_TRACE(rows[0] + " to_move " + std::to_string(to_move));
            load(rows, to_move);
            const vaktest::staged_stack stack(e());
            const mask stones = e().line.cur_ply.excluded;
            try_all();
            EXPECT_TRUE(vaktest::staged_stack(e()) == stack);
            EXPECT_TRUE(tsucr::within(stones, e().line.cur_ply.excluded));
            EXPECT_TRUE(
                tsucr::within(mask(e().line.cur_ply.excluded | e().line.cur_ply.chk_moves), mask(e().geo.region_mask)));
            EXPECT_TRUE(tsucr::within(v().gap_pair[0] | v().gap_pair[1], e().geo.region_mask));
        }
    }
}

}  // namespace
