// Stage b on loaded problems: the answers of every question kind applied to
// a hand-made area list (table-driven), and the area list the check builds
// on hand-drawn positions, with its order.
#include <gtest/gtest.h>

#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_b.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// The first fixture uses this corner only for valid region indices and board points. Its tests
// write the area records by hand and never run tlbchk here, so the shape matters only in that
// (0,1), (0,2) and (1,2) are empty.
const Board kCorner = {"T..XM##", "OO.XM##", "..XXM##", "XXXMM##", "MMMM###", "#######", "#######"};

class StagedStageBTrans : public ::testing::Test {
protected:
    vaktest::staged_node node;
    // A fatal failure in SetUp keeps the test body from running, so no case works on a node that
    // did not load.
    void SetUp() override { ASSERT_EQ(node.load(kCorner), TSU_RUNNING); }
    tsucr::environment& e() { return node.e(); }
};

// One answer: the list state before, the answer, the state after.
struct TransCase {
    const char* what;
    // Code 0 is an ordinary area, 1 a sure eye and 2 an area that needs its move. Code 5 marks the
    // split area, which becomes 1 once kind 0 finds no win.
    int codes[3];  // record codes before
    int base, i, j;
    int excluded_pass;  // 1: the pass is excluded at this node
    // The answer a is a region index, with 63 for a pass, -1 for no move and -2 for a failed
    // question.
    int kind, a;
    // after
    int ret, cursor, ai, aj, abase;
    // 1 means the node is still undecided, 2 that the answer settled it and its move was written
    // to the line.
    int state;             // node state
    int code_i_after;      // code of the record that was i, -1 unchecked
    int eyes, open, pair;  // which record areas (bits 0..2) the ply masks hold
};

// Each row is a single transition. In "needs a move", kind 2 answered by p0 gives record 0 code 2,
// moves the cursor to kind 5 and swaps the pair from (0,1) to (1,0), so the partner is asked about
// next with record 0 as its known half.
TEST_F(StagedStageBTrans, EveryKindAppliesItsAnswer) {
    const int p0 = node.idx(0, 1), p1 = node.idx(0, 2), p2 = node.idx(1, 2);
    // One distinct point per area makes the mask checks exact: a wrong record in b_eyes, b_open or
    // b_pair_area shows up as a wrong bit.
    const mask areas[3] = {bit(p0), bit(p1), bit(p2)};
    const TransCase cases[] = {
        // kind 0
        {"win in area", {0, 0, 0}, 0, 0, 1, 0, 0, p0, p0, -1, 0, 1, 0, 2, -1, 0, 0, 0},
        {"no win, ordinary", {0, 0, 0}, 0, 0, 1, 0, 0, -1, -1, 1, 0, 1, 0, 1, 0, 0, 0, 0},
        {"no win, split area", {5, 0, 0}, 0, 0, 1, 0, 0, -1, -1, 6, 1, 0, 0, 1, 1, 0, 0, 0},
        {"failure as no win", {0, 0, 0}, 0, 0, 1, 0, 0, -2, -1, 1, 0, 1, 0, 1, 0, 0, 0, 0},
        // kind 1
        {"cannot destroy", {0, 0, 0}, 0, 0, 1, 0, 1, 63, -1, 6, 1, 0, 0, 1, 1, 1, 0, 0},
        {"destroys", {0, 0, 0}, 0, 0, 1, 0, 1, p0, -1, 2, 0, 1, 0, 1, 0, 0, 0, 0},
        {"destroy unknown", {0, 0, 0}, 0, 0, 1, 0, 1, -1, -1, 2, 0, 1, 0, 1, 0, 0, 0, 0},
        // kind 2
        {"needs a move", {0, 0, 0}, 0, 0, 1, 0, 2, p0, -1, 5, 1, 0, 0, 1, 2, 0, 0, 0},
        {"no move, next pair", {0, 0, 0}, 0, 0, 1, 0, 2, -1, -1, 0, 1, 2, 1, 1, 0, 0, 1, 0},
        // kind 4
        {"pair wins", {0, 0, 0}, 0, 0, 1, 0, 4, p1, p1, -1, 0, 1, 0, 2, 0, 0, 0, 0},
        {"pair no move", {0, 0, 0}, 0, 0, 1, 0, 4, -1, -1, -1, 0, 1, 0, 1, 0, 0, 0, 3},
        {"pair failure", {0, 0, 0}, 0, 0, 1, 0, 4, -2, -1, -1, 0, 1, 0, 1, 0, 0, 0, 0},
        // kind 5: record j needs its move (its answer p2)
        {"both: move in i", {0, 2, 0}, 0, 0, 1, 0, 5, p0, p0, -1, 0, 1, 0, 2, 0, 0, 0, 0},
        {"both: move outside i", {0, 2, 0}, 0, 0, 1, 0, 5, p1, p2, -1, 0, 1, 0, 2, 0, 0, 0, 0},
        {"both: no move, next i skips j", {0, 2, 0}, 0, 0, 1, 0, 5, -1, -1, 0, 2, 1, 0, 1, 0, 0, 0, 3},
        {"both: partner ordinary", {0, 0, 0}, 0, 0, 1, 0, 5, p0, -1, -1, 0, 1, 0, 1, 0, 0, 0, 0},
        // kind 6: record j a sure eye
        {"eye: win (pass flag 0: needs the move)", {0, 1, 0}, 0, 0, 1, 0, 6, p0, p0, -1, 0, 1, 0, 2, 2, 0, 0, 0},
        {"eye: pass wins", {0, 1, 0}, 0, 0, 1, 0, 6, 63, 63, -1, 0, 1, 0, 2, 2, 0, 0, 0},
        {"eye: excluded pass at the base", {0, 1, 0}, 0, 0, 1, 1, 6, 63, -1, -1, 0, 1, 0, 1, 0, 0, 0, 0},
        {"eye: last i", {0, 1, 0}, 0, 2, 1, 0, 6, -1, -1, -1, 2, 1, 0, 1, 0, 0, 0, 6},
    };
    // All rows share one environment, so everything a transition reads or writes is rebuilt here.
    // A field left over from the row before could hide a missing write.
    for (const TransCase& k : cases) {
        tsucr::environment& E = e();
        E.line.cur_ply = tsucr::ply_record{};
        E.line.cur_ply.node_state = 1;
        E.line.cur_ply.excluded = k.excluded_pass ? bit(63) : 0;
        // With both depths 0 this node is the base of the line, which the excluded pass row relies
        // on, and a settling move lands in move_seq[0].
        E.line.depth = E.line.base_depth = 0;
        // -7 is neither a board point nor the -1 of a pass, so an unwanted write to the line is
        // noticed.
        E.line.move_seq[0] = -7;
        E.stage = tsucr::stage_block_t{};
        E.stage.stage_b_count = 3;
        for (int r = 0; r < 3; ++r) {
            E.stages.stage_b_list[r] = tsucr::stage_b_rec{};
            E.stages.stage_b_list[r].code = k.codes[r];
            // Only a record of code 2 carries a move of its own. In "both: move outside i" the
            // answer p1 lies outside record 0, and the expected result is this stored p2 instead.
            E.stages.stage_b_list[r].answer = k.codes[r] == 2 ? p2 : -1;
            E.stages.stage_b_list[r].area = areas[r];
        }
        E.stage.stage_b_base = k.base;
        E.stage.stage_b_first = k.i;
        E.stage.stage_b_second = k.j;
        const int ret = tsucr::tlbtrans(E, k.kind, k.a);
        SCOPED_TRACE(k.what);
        EXPECT_EQ(ret, k.ret);
        // The cursor names the kind to ask next, or -1 when the stage is finished. After
        // "destroys" it is 2, still on the pair (0,1).
        EXPECT_EQ(E.stage.stage_cursor, k.cursor);
        EXPECT_EQ(E.stage.stage_b_first, k.ai);
        EXPECT_EQ(E.stage.stage_b_second, k.aj);
        EXPECT_EQ(E.stage.stage_b_base, k.abase);
        EXPECT_EQ(E.line.cur_ply.node_state, k.state);
        // tlbtrans returns a region index while the line holds board points, so the expected move
        // goes through region_points, and the pass 63 becomes -1.
        if (k.state == 2) EXPECT_EQ(E.line.move_seq[0], ret == 63 ? -1 : E.geo.region_points[ret]);
        else EXPECT_EQ(E.line.move_seq[0], -7);
        if (k.code_i_after >= 0) {
            // The index is the i from before the call, since stage_b_first may have moved on.
            // After "cannot destroy" it is 1, but the new code sits in record 0.
            EXPECT_EQ(E.stages.stage_b_list[k.i].code, k.code_i_after);
        }
        // Turns the table's bits into a point mask: 3 gives the areas of records 0 and 1, 6 those
        // of records 1 and 2.
        auto of = [&](int bits) {
            mask m = 0;
            for (int r = 0; r < 3; ++r)
                if (bits & (1 << r)) m |= areas[r];
            return m;
        };
        EXPECT_EQ(E.line.cur_ply.b_eyes, of(k.eyes));
        EXPECT_EQ(E.line.cur_ply.b_open, of(k.open));
        EXPECT_EQ(E.line.cur_ply.b_pair_area, of(k.pair));
    }
}

// The calls share one hand-made state, and each changes just enough to reach the next check. Kind
// 5 accepts an ordinary partner, as the table shows, but not a sure eye, while kind 6 demands one.
TEST_F(StagedStageBTrans, KindsNeverAskedAndWrongPartnersFailInOrder) {
    tsucr::environment& E = e();
    E.line.cur_ply = tsucr::ply_record{};
    E.line.cur_ply.node_state = 1;
    E.stage = tsucr::stage_block_t{};
    E.stage.stage_b_count = 2;
    E.stages.stage_b_list[0] = tsucr::stage_b_rec{};
    E.stages.stage_b_list[1] = tsucr::stage_b_rec{};
    E.stages.stage_b_list[1].code = 1;
    E.stage.stage_b_second = 1;
    EXPECT_THROW(tsucr::tlbtrans(E, 3, 0), tsucr::internal_error);
    EXPECT_THROW(tsucr::tlbtrans(E, 5, node.idx(0, 1)), tsucr::internal_error);  // partner a sure eye
    E.stages.stage_b_list[1].code = 0;
    EXPECT_THROW(tsucr::tlbtrans(E, 6, node.idx(0, 1)), tsucr::internal_error);  // partner no eye
    E.stage.stage_b_second = 7;                                                  // a record outside the list
    EXPECT_THROW(tsucr::tlbtrans(E, 4, -1), tsucr::internal_error);
}

// The area list of a censused defender node (life test run as the node check runs it).
class StagedStageBCheck : public ::testing::Test {
protected:
    vaktest::staged_node node;
    // The order matters: loading comes first because the later lines edit the loaded node, and the
    // side to move and the rule bit are in place before the census and life test run.
    void start(const Board& rows) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        e().line.defender_to_move = 1;
        e().line.attacker_to_move = 0;
        e().problem.pa.rule_bits |= TSU_RULE_B;
        vaktest::census_and_life(e());
        e().line.cur_ply.goal_side = 1;
        e().line.cur_ply.first_reply = -1;
    }
    tsucr::environment& e() { return node.e(); }
    // This is a reference into the live list, so a test that needs a record's earlier value must
    // copy it before calling tlbexe.
    const tsucr::stage_b_rec& rec(int k) { return e().stages.stage_b_list[k]; }
};

// Two eye spaces of three and four points beside the living string; the
// space at the wall is not open and is left undecided.
const Board kTwoSpaces = {"T...O..XM", "OOOOO..XM", "....OXXXM", "OOOOOXMMM", "XXXXXXM##",
                          "MMMMMMM##", "#########", "#########", "#########"};
// A one-point outside eye, a three-point space and a larger one.
const Board kThreeSpaces = {"T.O....XM", "OOOO.O.XM", "...O.OXXM", "OOOOOOXMM", "XXXXXXXM#",
                            "MMMMMMMM#", "#########", "#########", "#########"};
// Two one-point outside eyes: both go to the front, so the stage gives up.
const Board kTwoEyes = {"T.O.O...XM", "OOOOOO..XM", "...O.OXXXM", "OOOOOOXMMM", "XXXXXXXM##",
                        "MMMMMMMM##", "##########", "##########", "##########", "##########"};

// Both areas of the first board are ordinary, so the count decides and three points come before
// four. On the second board the sure eye leads and the ordinary areas follow with three and seven
// points.
TEST_F(StagedStageBCheck, AreasAreSortedByCodeThenCount) {
    start(kTwoSpaces);
    tsucr::tlbchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 1);
    ASSERT_EQ(e().stage.stage_b_count, 2);
    EXPECT_EQ(rec(0).area, node.cells({{0, 1}, {0, 2}, {0, 3}}));
    EXPECT_EQ(rec(0).count, 3);
    EXPECT_EQ(rec(1).area, node.cells({{2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(rec(1).count, 4);
    for (int k = 0; k < 2; ++k) {
        EXPECT_EQ(rec(k).code, tsucr::kBOrdinary);
        EXPECT_EQ(rec(k).answer, -1);
        EXPECT_EQ(rec(k).adjacent & rec(k).area, 0u);
    }
    // The four points at the wall get no record. They appear in b_open instead, and stage_areas
    // below covers just the two records.
    EXPECT_EQ(e().line.cur_ply.b_open, node.cells({{0, 5}, {0, 6}, {1, 5}, {1, 6}}));
    EXPECT_EQ(e().stage.stage_areas, rec(0).area | rec(1).area);

    start(kThreeSpaces);
    tsucr::tlbchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 1);
    ASSERT_EQ(e().stage.stage_b_count, 3);
    EXPECT_EQ(rec(0).code, tsucr::kBSureEye);
    EXPECT_EQ(rec(0).area, node.cells({{0, 1}}));
    EXPECT_EQ(rec(1).area, node.cells({{2, 0}, {2, 1}, {2, 2}}));
    EXPECT_EQ(rec(2).count, 7);
    EXPECT_LT(rec(1).count, rec(2).count);
}

TEST_F(StagedStageBCheck, TwoFrontAreasGiveUp) {
    start(kTwoEyes);
    tsucr::tlbchk(e());
    EXPECT_EQ(e().stage.stage_cursor, -1);
    EXPECT_EQ(e().line.cur_ply.stage_state, 2);
    // Giving up leaves one record in the list, so the end of the stage is read from the cursor -1
    // and state 2, not from an empty list.
    EXPECT_EQ(e().stage.stage_b_count, 1);
}

TEST_F(StagedStageBCheck, GatesAskNothing) {
    const std::vector<std::pair<const char*, std::function<void(tsucr::environment&)>>> gates = {
        {"rule bit clear", [](tsucr::environment& E) { E.problem.pa.rule_bits &= ~TSU_RULE_B; }},
        {"passes in the line", [](tsucr::environment& E) { E.line.cur_ply.pass_count = 1; }},
        {"no life point", [](tsucr::environment& E) { E.line.cur_ply.life_point = -1; }},
        {"stage p answered above",
         [](tsucr::environment& E) {
             // Depth 1 makes plies[0] the ply above this node, and a reply other than -1 there
             // closes the stage.
             E.line.depth = 1;
             E.line.plies[0].first_reply = 5;
         }},
    };
    for (const auto& [what, edit] : gates) {
        // Each gate starts from a fresh load so that edits do not add up. The edit must follow
        // start, which sets the rule bit itself and would undo the first gate.
        start(kTwoSpaces);
        edit(e());
        tsucr::tlbchk(e());
        EXPECT_EQ(e().line.cur_ply.stage_state, 2) << what;
        EXPECT_EQ(e().stage.stage_b_count, 0) << what;
    }
}

TEST_F(StagedStageBCheck, ExeEndsWhenThePartnerAreaIsShutOutOfTheQuestion) {
    // Kind 0 on the first area: the second space, enclosed by the living
    // string, would be cut off from the marked stones outside the question.
    start(kTwoSpaces);
    tsucr::tlbchk(e());
    ASSERT_EQ(e().line.cur_ply.stage_state, 1);
    EXPECT_EQ(tsucr::tlbexe(e()), 1);
    EXPECT_EQ(e().stage.stage_cursor, -1);
    EXPECT_EQ(e().line.cur_ply.stage_state, 2);
    // A return of 1 only tells the caller to stop. The status still being TSU_RUNNING shows that
    // no question was posed.
    EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
}

TEST_F(StagedStageBCheck, ExeTakesAKnownSureEyeThenAsksAboutThePartner) {
    start(kThreeSpaces);
    tsucr::tlbchk(e());
    // Copied before the step so that b_eyes is compared with the area as tlbchk built it.
    const mask eye = rec(0).area;
    // A return of 0 means the step was resolved without a question and the stage can go on. The
    // sure eye gets the pass 63 as its answer, and the pair turns from (0,1) to (1,0).
    EXPECT_EQ(tsucr::tlbexe(e()), 0);
    EXPECT_EQ(e().line.cur_ply.b_eyes, eye);
    EXPECT_EQ(rec(0).answer, 63);
    EXPECT_EQ(e().stage.stage_cursor, tsucr::kBAfterEye);
    EXPECT_EQ(e().stage.stage_b_first, 1);
    EXPECT_EQ(e().stage.stage_b_second, 0);
    // The partner's question would hold outside eyes: the stage ends without asking.
    EXPECT_EQ(tsucr::tlbexe(e()), 1);
    EXPECT_EQ(e().stage.stage_cursor, -1);
    EXPECT_NE(e().report.rs.status, TSU_QUESTION);
}

TEST_F(StagedStageBCheck, AnEyeMoveAnswersTheNeedsAMoveQuestionWithoutAsking) {
    start(kTwoSpaces);
    tsucr::tlbchk(e());
    const int p = node.idx(0, 2);
    // Both points lie in the first area, so the needs-a-move question already has an answer on the
    // board, and (0,2) is the one expected in the record.
    e().node.vald.eye_moves = bit(p) | bit(node.idx(0, 3));
    // The cursor and pair are set by hand to enter at this kind directly, without going through
    // the kinds before it.
    e().stage.stage_cursor = tsucr::kBNeedsMove;
    e().stage.stage_b_first = 0;
    e().stage.stage_b_second = 1;
    EXPECT_EQ(tsucr::tlbexe(e()), 0);
    EXPECT_EQ(rec(0).code, tsucr::kBNeedsIt);
    EXPECT_EQ(rec(0).answer, p);
    EXPECT_EQ(e().stage.stage_cursor, tsucr::kBAfterMove);
    EXPECT_EQ(e().stage.stage_b_first, 1);
    EXPECT_EQ(e().stage.stage_b_second, 0);
}

}  // namespace
