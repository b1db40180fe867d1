// The question protocol's board and answers on loaded problems: the question
// board with its frame, the shift of a question towards the centre and the
// host's answers mapped back (corner and edge shifts, answers off the board
// or the region failing), and the settling of a node by an answer.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/stages/question.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::mask;
using Board = std::vector<std::string>;

// A corner problem: the region is the top-left 4 by 4 block.
const Board kCorner = {"T..XM##", "OO.XM##", "..XXM##", "XXXMM##", "MMMM###", "#######", "#######"};

class StagedQuestion : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void SetUp() override {
        ASSERT_EQ(node.load(kCorner), TSU_RUNNING);
        e().line.cur_ply = tsucr::ply_record{};
        e().line.cur_ply.node_state = 1;
    }
    tsucr::environment& e() { return node.e(); }
    int nn() const { return node.cb->n * node.cb->n; }
};

TEST_F(StagedQuestion, ShiftsMapBothWaysAndLeaveTheBoard) {
    struct Case {
        int r, c, dc, dr;
        int qr, qc;  // -1: off the board
    } cases[] = {
        {0, 0, 1, 1, 1, 1},    // corner moved one line in both ways
        {0, 3, 1, 0, 0, 4},    // column shift only
        {2, 0, 0, 1, 3, 0},    // row shift only
        {6, 6, 1, 0, -1, -1},  // the last column leaves the board
        {0, 2, 0, -1, -1, -1}  // the first row leaves the board upwards
    };
    for (const Case& k : cases) {
        const int p = node.pt(k.r, k.c);
        const int q = tsucr::shift_to_question(e(), p, k.dc, k.dr);
        if (k.qr < 0) {
            EXPECT_EQ(q, -1) << k.r << "," << k.c;
            continue;
        }
        EXPECT_EQ(q, node.pt(k.qr, k.qc));
        EXPECT_EQ(tsucr::shift_from_question(e(), q, k.dc, k.dr), p);
    }
}

TEST_F(StagedQuestion, AnswersMapBackUnderTheRequestShift) {
    ::tsume_rq& rq = e().question.rq;
    struct Case {
        int dc, dr;
        int move;          // sub-board point, or a special value
        int index, point;  // expected region index and board point
        bool failed;
    };
    const int n = node.cb->n;
    const Case cases[] = {
        {0, 0, node.pt(0, 1), node.idx(0, 1), node.pt(0, 1), false},
        {1, 1, node.pt(1, 1), node.idx(0, 0), node.pt(0, 0), false},  // corner shift
        {1, 0, node.pt(2, 2), node.idx(2, 1), node.pt(2, 1), false},  // edge shift, column
        {0, 1, node.pt(1, 2), node.idx(0, 2), node.pt(0, 2), false},  // edge shift, row
        {1, 1, node.pt(0, 3), -2, -2, true},                          // back above the first row
        {1, 0, node.pt(3, 0), -2, -2, true},                          // back left of the first column
        {0, 0, node.pt(5, 5), -2, -2, true},                          // off the region
        {0, 0, node.pt(0, 4), -2, -2, true},                          // a marked stone
        {1, 1, n * n, 63, -1, false},                                 // the pass
        {1, 1, -1, -1, -1, false},                                    // no winning move
        {0, 0, -2, -2, -2, true},                                     // the host's failure
        {0, 0, n * n + 1, n * n + 1, n * n + 1, true},
    };
    for (const Case& k : cases) {
        rq.col_shift = k.dc;
        rq.row_shift = k.dr;
        const tsucr::converted_answer a = tsucr::convert_answer(e(), k.move);
        EXPECT_EQ(a.index, k.index) << k.move;
        EXPECT_EQ(a.point, k.point) << k.move;
        EXPECT_EQ(a.failed, k.failed) << k.move;
    }
}

TEST_F(StagedQuestion, BoardCodesStonesAndFramesTheQuestion) {
    tsucr::clear_question_board(e());
    // The 2 by 2 corner block, shifted one line in.
    const mask q = node.cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}});
    tsucr::code_question_points(e(), q, 1, 1);
    tsucr::frame_question_board(e());
    const std::vector<std::string> want = {"4444", "4104", "4114", "4444"};
    const int n = node.cb->n;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const char w = r < 4 && c < 4 ? want[r][c] : '#';
            const int code = e().question.question_board[r * n + c];
            EXPECT_EQ(code, w == '#' ? -1 : w - '0') << r << "," << c;
        }
}

TEST_F(StagedQuestion, SettlingRefusesExcludedMovesAndThePassWhenExcluded) {
    tsucr::ply_record& c = e().line.cur_ply;
    e().line.depth = 3;
    const int i = node.idx(0, 1);
    c.excluded = tsucr::bit(i) | tsucr::bit(63);
    EXPECT_FALSE(tsucr::settle_node(e(), i));
    EXPECT_FALSE(tsucr::settle_node(e(), 63));
    EXPECT_FALSE(tsucr::settle_node(e(), -1));
    EXPECT_EQ(c.node_state, 1);
    c.excluded = 0;
    EXPECT_TRUE(tsucr::settle_node(e(), i));
    EXPECT_EQ(c.node_state, 2);
    EXPECT_EQ(e().line.move_seq[3], node.pt(0, 1));
    EXPECT_TRUE(tsucr::settle_node(e(), 63));
    EXPECT_EQ(e().line.move_seq[3], -1);
}

}  // namespace
