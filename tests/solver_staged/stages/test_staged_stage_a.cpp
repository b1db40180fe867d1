// Stage a on loaded problems: the target choice, the sorted and bounded
// record list, and the check and exe on a drawn position (records, a posed
// question with its board, and the answer taken from memory).
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/core/stats.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/question.h"
#include "solver_staged/stages/stage_a.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedStageA : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void start(const Board& rows) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        e().line.defender_to_move = 1;
        e().line.attacker_to_move = 0;
        e().problem.pa.rule_bits |= TSU_RULE_A;
        vaktest::census_and_life(e());
        e().line.cur_ply.goal_side = 1;
        e().line.cur_ply.node_state = 1;
    }
    tsucr::environment& e() { return node.e(); }
};

// Three defender strings: a first-line pair (0,0)-(0,1), a three-stone
// string in the middle and a single stone; attacker wall on the right.
const Board kStrings = {"OO.....XM", "...TOO.XM", ".......XM", "..O....XM", ".......XM",
                        "XXXXXXXXM", "MMMMMMMMM", "#########", "#########"};

TEST_F(StagedStageA, TargetIsTheStrictlyBestStringTouchingTheOpenArea) {
    start(kStrings);
    tsucr::vald_t& v = e().node.vald;
    tsucr::ply_record& c = e().line.cur_ply;
    const mask all = e().geo.region_mask;
    v.open_area = all & e().stack.gamt_cur->empty;
    const int mid = node.idx(1, 5), single = node.idx(3, 2);
    c.life_point = -1;
    // The three-stone string scores most; the first-line pair never scores.
    EXPECT_EQ(tsucr::tlgsel(e(), all, all), mid);
    // The single stone holds the life point: 63 more.
    c.life_point = single;
    EXPECT_EQ(tsucr::tlgsel(e(), all, all), single);
    // An area without the single stone falls back to the best other string.
    EXPECT_EQ(tsucr::tlgsel(e(), all & ~bit(single), all), mid);
    // No open neighbour inside the area: no target.
    v.open_area = 0;
    EXPECT_EQ(tsucr::tlgsel(e(), all, all), -1);
    // Only first-line stones in the area: no target.
    v.open_area = all & e().stack.gamt_cur->empty;
    EXPECT_EQ(tsucr::tlgsel(e(), node.cells({{0, 0}, {0, 1}, {0, 2}, {1, 0}}), all), -1);
}

TEST_F(StagedStageA, RecordsSortByClassThenWeightAndTheListIsBounded) {
    start(kStrings);
    e().stage.stage_a_count = 0;
    // (class, weight) in arrival order; equal records keep their arrival order.
    const int in[][2] = {{2, 5}, {1, 3}, {2, 1}, {1, 3}, {0, 9}, {1, 1}};
    for (int k = 0; k < 6; ++k) {
        tsucr::stage_a_rec r{};
        r.cls = in[k][0];
        r.weight = in[k][1];
        r.area = bit(k);
        tsucr::insert_stage_a(e(), r);
    }
    const int want[] = {4, 5, 1, 3, 2, 0};  // arrival numbers in list order
    ASSERT_EQ(e().stage.stage_a_count, 6);
    for (int k = 0; k < 6; ++k) EXPECT_EQ(e().stages.stage_a_list[k].area, bit(want[k])) << k;

    // A full list: a record sorting last is dropped, an earlier one pushes the last out.
    e().stage.stage_a_count = 0;
    for (int k = 0; k < tsucr::kStageAMax; ++k) {
        tsucr::stage_a_rec r{};
        r.cls = 1;
        r.weight = 10 + k;
        r.area = bit(k);
        tsucr::insert_stage_a(e(), r);
    }
    tsucr::stage_a_rec late{};
    late.cls = 2;
    late.area = bit(40);
    tsucr::insert_stage_a(e(), late);
    EXPECT_EQ(e().stage.stage_a_count, tsucr::kStageAMax);
    for (int k = 0; k < tsucr::kStageAMax; ++k) EXPECT_NE(e().stages.stage_a_list[k].area, bit(40));
    tsucr::stage_a_rec early{};
    early.cls = 0;
    early.area = bit(41);
    tsucr::insert_stage_a(e(), early);
    EXPECT_EQ(e().stage.stage_a_count, tsucr::kStageAMax);
    EXPECT_EQ(e().stages.stage_a_list[0].area, bit(41));
    EXPECT_EQ(e().stages.stage_a_list[tsucr::kStageAMax - 1].area, bit(tsucr::kStageAMax - 2));
}

// A defender group in the top-left corner with one record of class 2.
const Board kCornerGroup = {".....XM", ".TOO.XM", "..O..XM", ".OO..XM", "XXXXXXM", "MMMMMMM", "#######"};

TEST_F(StagedStageA, CheckMakesTheCornerRecordAndTheExeEndsWithTheEndMarker) {
    start(kCornerGroup);
    tsucr::tlachk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 3);
    ASSERT_EQ(e().stage.stage_a_count, 1);
    const tsucr::stage_a_rec& r = e().stages.stage_a_list[0];
    EXPECT_EQ(r.cls, 2);
    EXPECT_EQ(r.area & e().stack.gamt_cur->stones[0], 0u);
    EXPECT_TRUE(r.area & e().node.vald.open_area);
    EXPECT_EQ(e().stage.stage_areas, r.area);
    // The only combination reaches the memory, then meets the edge rule; the next is past the end.
    int calls = 0, ret = 0;
    while (!(ret = tsucr::tlaexe(e())) && ++calls < 8) {
    }
    EXPECT_EQ(ret, 1);
    EXPECT_EQ(e().report.rs.status, TSU_ANSWERED);
    EXPECT_EQ(e().line.cur_ply.stage_state, 4);
    EXPECT_EQ(e().line.cur_ply.node_state, 1);
}

TEST_F(StagedStageA, RememberedAnswersSettleOrSkip) {
    struct Case {
        int stored;      // answer registered for the combination's area
        mask excluded;   // excluded points of the node
        int ret, state;  // exe result and node state
    } cases[] = {
        {0, 0, 1, 2},       // a stored winning move settles the node
        {63, 0, 1, 2},      // a stored pass too
        {-1, 0, 1, 1},      // a stored no move skips the combination (then the end)
        {0, bit(0), 1, 1},  // an excluded winning move settles nothing
    };
    for (Case k : cases) {
        start(kCornerGroup);
        const int win = node.idx(0, 0);
        if (k.stored == 0) k.stored = win;
        if (k.excluded) k.excluded = bit(win);
        tsucr::tlachk(e());
        ASSERT_EQ(e().stage.stage_a_count, 1);
        ASSERT_EQ(tsucr::tlaexe(e()), 0);  // searched the table for combination 1, then skipped
        tsucr::RegGG(e().memo, e().report, e().line, k.stored, tsucr::gg_kind(e()), 1);
        e().stage.stage_cursor = 0;
        e().line.cur_ply.excluded = k.excluded;
        int ret = 0;
        for (int calls = 0; !(ret = tsucr::tlaexe(e())) && calls < 8; ++calls) {
        }
        EXPECT_EQ(ret, k.ret) << k.stored;
        EXPECT_EQ(e().line.cur_ply.node_state, k.state) << k.stored;
        if (k.state == 2) {
            EXPECT_EQ(e().line.move_seq[0], k.stored == 63 ? -1 : node.pt(0, 0));
            EXPECT_TRUE(e().line.cur_ply.flags & (1 << 14));
        }
    }
}

TEST_F(StagedStageA, ANoMoveAnswerIsRegisteredByTheNextCall) {
    start(kCornerGroup);
    tsucr::tlachk(e());
    ASSERT_EQ(tsucr::tlaexe(e()), 0);
    const int regs = tsucr::stat(e().report.stats, tsucr::kGgRegistrations);
    e().stage.stage_pending = bit(node.idx(1, 1));  // a question in flight answered with no move
    const int cursor = e().stage.stage_cursor;
    EXPECT_EQ(tsucr::tlaexe(e()), 0);
    EXPECT_EQ(tsucr::stat(e().report.stats, tsucr::kGgRegistrations), regs + 1);
    EXPECT_EQ(e().stage.stage_pending, 0u);
    EXPECT_EQ(e().stage.stage_cursor, cursor);  // the same combination is not tried again
    e().stage.stage_cursor = 0;
    int ret = 0;
    for (int calls = 0; !(ret = tsucr::tlaexe(e())) && calls < 8; ++calls) {
    }
    EXPECT_EQ(e().line.cur_ply.node_state, 1);  // the stored no move skips the combination
}

}  // namespace
