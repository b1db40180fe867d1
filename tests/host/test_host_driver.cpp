// The solve driver's bookkeeping (candidate table, progress figure, examined
// list) and the host side of the sub-problem protocol fed with crafted requests.
#include <gtest/gtest.h>

#include <cstdint>
#include <string>
#include <vector>

#include "host/driver.h"
#include "solver_switch/subproblem.h"
#include "solver_switch/switch.h"
#include "tests/support/point_codes.h"

namespace {

using vaktest::code_board;
using Rows = std::vector<std::string>;

// A result record with the region of a loaded problem: `points` region points
// from board point 10 on, then the pseudo entries (target, marked point) the
// cores keep after them.
struct loaded_region {
    std::int32_t points[65];
    ::tsume_rs rs{};
    loaded_region(int count, int width) {
        for (auto& p : points) p = -1;
        for (int i = 0; i < count; ++i) points[i] = 10 + i;
        points[width - 2] = 3;  // target
        points[width - 1] = 4;  // marked point
        points[width] = 81;     // n*n
        rs.region_points = points;
    }
};

TEST(HostDriverTable, RegionEntriesOnlyAreMapped) {
    for (const int width : {32, 64}) {
        SCOPED_TRACE(width);
        loaded_region lr(5, width);
        vak::cand_table t;
        vak::table_init(t, lr.rs, width, width == 32 ? 30 : 61, 81);
        for (int i = 0; i < 5; ++i) {
            EXPECT_EQ(t.point_table[i], 10 + i);
            EXPECT_EQ(t.index_map[10 + i], i);
        }
        // Pseudo entries give no column; the pass has its own.
        EXPECT_EQ(t.index_map[3], -1);
        EXPECT_EQ(t.index_map[4], -1);
        EXPECT_EQ(t.index_map[0], -1);
        for (int c = 5; c < vak::kPassColumn; ++c) EXPECT_EQ(t.point_table[c], -1) << c;
        EXPECT_EQ(t.point_table[vak::kPassColumn], 81);
        EXPECT_EQ(vak::table_column(t, -1), vak::kPassColumn);
        EXPECT_EQ(vak::table_column(t, 81), vak::kPassColumn);
        EXPECT_EQ(vak::table_column(t, 82), -1);
        EXPECT_EQ(vak::table_column(t, 5000), -1);
    }
}

// The pass is bit 31 of a 32-bit open mask and bit 63 of a 64-bit one; both
// land on column 63.
TEST(HostDriverTable, RowStatesAndThePassAtBothWidths) {
    for (const int width : {32, 64}) {
        SCOPED_TRACE(width);
        loaded_region lr(4, width);
        vak::cand_table t;
        vak::table_init(t, lr.rs, width, width == 32 ? 30 : 61, 81);
        const std::uint64_t pass = std::uint64_t{1} << (width - 1);
        // Candidates 0, 2 and the pass open; 2 is being searched.
        std::uint64_t open = 0b101 | pass;
        vak::table_update(t, 1, 12, open & 0xffffffffU, open >> 32);
        EXPECT_EQ(t.cell[0][0], vak::kCellOpen);
        EXPECT_EQ(t.cell[0][1], vak::kCellIdle);
        EXPECT_EQ(t.cell[0][2], vak::kCellSearching);
        EXPECT_EQ(t.cell[0][3], vak::kCellIdle);
        EXPECT_EQ(t.cell[0][4], vak::kCellNoPoint);
        EXPECT_EQ(t.cell[0][width - 1 == 63 ? 62 : 31], vak::kCellNoPoint);
        EXPECT_EQ(t.cell[0][vak::kPassColumn], vak::kCellOpen);
        // Next the pass (-1) is searched: 2 becomes searched.
        vak::table_update(t, 1, -1, open & 0xffffffffU, open >> 32);
        EXPECT_EQ(t.cell[0][2], vak::kCellSearched);
        EXPECT_EQ(t.cell[0][vak::kPassColumn], vak::kCellSearching);
        // A winning pass keeps its mark while open.
        vak::table_win(t, 81);
        vak::table_update(t, 1, 10, open & 0xffffffffU, open >> 32);
        EXPECT_EQ(t.cell[0][vak::kPassColumn], vak::kCellWinning);
        EXPECT_EQ(t.cell[0][2], vak::kCellSearched);
        EXPECT_EQ(t.cell[0][0], vak::kCellSearching);
        EXPECT_STREQ(vak::examined_status(t, -1), "win");
        EXPECT_STREQ(vak::examined_status(t, 12), "lose");
        EXPECT_STREQ(vak::examined_status(t, 10), "processing");
        EXPECT_STREQ(vak::examined_status(t, 11), "unknown");
        EXPECT_STREQ(vak::examined_status(t, 77), "unknown");
    }
}

// Depths reach the solvers' limits (120 and 200): rows past the table are
// neither written nor cleared, row 0 is never forgotten.
TEST(HostDriverTable, DeepPliesStayInsideTheTable) {
    loaded_region lr(3, 64);
    vak::cand_table t;
    vak::table_init(t, lr.rs, 64, 61, 81);
    for (int d = 1; d <= 64; ++d) vak::table_update(t, d, 10, 0b111, 0);
    vak::table_update(t, 65, 10, 0b111, 0);
    vak::table_update(t, 199, 10, 0b111, 0);
    EXPECT_EQ(t.cell[63][0], vak::kCellSearching);
    vak::table_forget(t, 0, 199);
    EXPECT_EQ(t.cell[0][0], vak::kCellSearching);
    for (int r = 1; r < vak::kTableSize; ++r) EXPECT_EQ(t.cell[r][0], vak::kCellNoPoint) << r;
    for (int d = 1; d <= 5; ++d) vak::table_update(t, d, 11, 0b111, 0);
    vak::table_forget(t, 3, 5);
    EXPECT_EQ(t.cell[2][1], vak::kCellSearching);  // depth 3 keeps its row
    EXPECT_EQ(t.cell[3][1], vak::kCellNoPoint);
    EXPECT_EQ(t.cell[4][1], vak::kCellNoPoint);
}

TEST(HostDriverTable, ProgressFigure) {
    loaded_region lr(8, 32);
    vak::cand_table t;
    vak::table_init(t, lr.rs, 32, 30, 81);
    EXPECT_EQ(vak::progress_figure(t), 0);  // no candidate at depth 1 yet
    auto row = [&](int r, std::vector<int> states) {
        for (std::size_t c = 0; c < states.size(); ++c) t.cell[r][c] = static_cast<std::uint8_t>(states[c]);
    };
    // T0 = 4, D0 = 2 (a loss and a win), T1 = 3, D1 = 1 (row 1) + 1 (row 2).
    row(0, {2, 4, 5, 3, 1, 0, 1, 1});
    row(1, {4, 2, 3, 1, 0, 0, 0, 0});
    row(2, {5, 1, 1, 1, 0, 0, 0, 0});
    EXPECT_EQ(vak::progress_figure(t), 100 * (2 * 4 + 2) / (4 * 4 + 3));
    // Capped below 100.
    row(0, {5, 0, 0, 0, 0, 0, 0, 0});
    row(1, {0, 0, 0, 0, 0, 0, 0, 0});
    EXPECT_EQ(vak::progress_figure(t), 99);
}

TEST(HostDriverTable, ExaminedListHoldsSixtyFour) {
    vak::examined_list x;
    for (int i = 0; i < 100; ++i) vak::examined_add(x, i);
    EXPECT_EQ(x.count, 64);
    EXPECT_EQ(x.move[63], 63);
}

// ---- Final and abort lines ----

using nlohmann::json;

TEST(HostDriverLines, FinalLineForms) {
    vak::win_record w;
    w.flag = true;
    w.owner_first = true;
    // No winning move: "hantei" 12 after a verdict below 8, else the failure form without "exsts".
    EXPECT_EQ(
        vak::final_line(w, 0),
        json(
            {{"exsts", 0}, {"hantei", 12}, {"result", "success"}, {"target", true}, {"win_positions", json::array()}}));
    EXPECT_EQ(vak::final_line(w, 12),
              json({{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    EXPECT_EQ(vak::final_line(w, TSU_INTERNAL_ERROR),
              json({{"hantei", 24}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    // Moves found: ascending, the pass last; "hantei" by stage and side to move.
    w.wins = {17, 3};
    w.pass_win = true;
    const json moves = {3, 17, -1};
    EXPECT_EQ(vak::final_line(w, 0),
              json({{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", true}, {"win_positions", moves}}));
    w.owner_first = false;
    EXPECT_EQ(vak::final_line(w, 1)["hantei"], 1);
    for (const int stage : {1, 2, 3, 16}) {
        w.stage = stage;
        EXPECT_EQ(vak::final_line(w, 3)["hantei"], 2);
        EXPECT_EQ(vak::final_line(w, 3)["exsts"], stage);
    }
    // A failure after moves were found keeps them and says so.
    w.stage = 0;
    EXPECT_EQ(vak::final_line(w, TSU_NO_MEMORY), json({{"exsts", 0},
                                                       {"hantei", 1},
                                                       {"reason", "execution failed"},
                                                       {"result", "success"},
                                                       {"target", true},
                                                       {"win_positions", moves}}));
}

TEST(HostDriverLines, AbortLineForms) {
    vak::win_record w;
    w.stage = 2;
    EXPECT_EQ(
        vak::abort_line(w, TSU_STOPPED),
        json({{"exsts", 2}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}}));
    EXPECT_EQ(vak::abort_line(w, 0), json({{"exsts", 2},
                                           {"hantei", 12},
                                           {"result", "aborted"},
                                           {"target", false},
                                           {"win_positions", json::array()}}));
    w.wins = {5};
    EXPECT_EQ(vak::abort_line(w, TSU_STOPPED),
              json({{"exsts", 2}, {"hantei", 2}, {"result", "aborted"}, {"target", false}, {"win_positions", {5}}}));
}

// ---- Sub-problems ----

const Rows kStraightThree = {"...TM", "TTTTM", "MMMMM", "#####", "#####"};
const Rows kTwoEyes = {".T.TM", "TTTTM", "MMMMM", "#####", "#####"};

// A question as a 64-bit solver poses it.
struct question {
    code_board cb;
    ::tsume_rq rq{};
    ::tsume_rs asked{};
    question(const Rows& rows, int to_move, int focus = -1) : cb(rows) {
        rq.point_codes = cb.codes.data();
        rq.target_point = cb.pa.target_point;
        rq.to_move = to_move;
        rq.yosekou = 1;
        rq.focus_point = focus;
        rq.memory_budget = std::int64_t{1} << 22;
        rq.col_shift = 3;
        rq.row_shift = 2;
        rq.stage_code = 10;
        asked.status = TSU_QUESTION;
        asked.request = &rq;
    }
};

TEST(HostSubProblem, RecordFromRequest) {
    question q(kStraightThree, 2, 7);
    q.rq.extra_flags = 1;
    q.rq.sekiiki = 1;
    q.rq.sg_count = 2;
    q.rq.sg_points[0] = 5;
    q.rq.sg_points[1] = 6;
    q.rq.sg_points[2] = 99;  // beyond the count
    q.rq.mask_count = 64;
    for (int i = 0; i < 64; ++i) q.rq.mask_points[i] = i;
    ::tsume_pa pa;
    ASSERT_TRUE(vak::fill_sub_problem(q.rq, pa));
    EXPECT_EQ(pa.point_codes, q.cb.codes.data());
    EXPECT_EQ(pa.target_point, 3);
    EXPECT_EQ(pa.to_move, 2);
    EXPECT_EQ(pa.rule_bits, 100U);
    EXPECT_EQ(pa.extra_flags, 1);
    EXPECT_EQ(pa.yosekou, 1);
    EXPECT_EQ(pa.sekiiki, 1);
    EXPECT_EQ(pa.focus_point, 7);
    EXPECT_EQ(pa.memory_budget, std::int64_t{1} << 22);
    EXPECT_EQ(pa.aux_point, 0);
    EXPECT_EQ(pa.sg_count, 2);
    EXPECT_EQ(pa.sg_points[1], 6);
    EXPECT_EQ(pa.sg_points[2], 0);
    EXPECT_EQ(pa.mask_count, 64);
    EXPECT_EQ(pa.mask_points[63], 63);
    // Lists beyond 64 points are no request of the protocol.
    q.rq.sg_count = 65;
    EXPECT_FALSE(vak::fill_sub_problem(q.rq, pa));
    q.rq.sg_count = 0;
    q.rq.mask_count = -1;
    EXPECT_FALSE(vak::fill_sub_problem(q.rq, pa));
}

class HostSubProblemRun : public ::testing::Test {
protected:
    vak::sub_problem sub;
    const ::tsume_rs* current = nullptr;

    void SetUp() override {
        vak::TsuBanDef(5);
        vak::Tsu_SetLen(64);  // the asking search runs on the 64-bit core
    }
    // Opens and steps the question to its answer.
    void answer(question& q) {
        current = nullptr;
        if (vak::sub_open(sub, true, q.asked, current)) {
            EXPECT_EQ(vak::Tsu_GetLen(), 32);  // the question runs on the 32-bit core
            EXPECT_TRUE(sub.open);
            int runs = 0;
            while (!vak::sub_run(sub, current)) ASSERT_LT(++runs, 100000);
        }
        EXPECT_FALSE(sub.open);
        ASSERT_NE(current, nullptr);
        EXPECT_EQ(current->status, TSU_ANSWERED);
        EXPECT_EQ(vak::Tsu_GetLen(), 64);  // the next main step reaches the asking core
    }
};

TEST_F(HostSubProblemRun, AnswersByTheSubSolversFirstRootReport) {
    struct item {
        const char* name;
        const Rows* rows;
        int to_move;
        int move;
    };
    const item items[] = {
        {"winning first move", &kStraightThree, 2, 1},
        {"no winning first move", &kTwoEyes, 2, -1},
        {"winning pass", &kTwoEyes, 1, 25},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.name);
        question q(*it.rows, it.to_move);
        answer(q);
        EXPECT_EQ(sub.answer_move, it.move);
    }
    // A pass-flag pass that ends without a winning move (status 12) is a
    // verdict, not a failure: no winning first move.
    question q(kTwoEyes, 2);
    q.rq.extra_flags = 1;
    answer(q);
    EXPECT_EQ(sub.answer_move, -1);
}

TEST_F(HostSubProblemRun, RefusedOrMalformedQuestionFailsAtOnce) {
    // More than 30 region points: the 32-bit core refuses it.
    vak::TsuBanDef(7);
    vak::Tsu_SetLen(64);
    question big(vaktest::sized_rows(7, 40), 1);
    answer(big);
    EXPECT_EQ(sub.answer_move, vak::kAnswerFailed);
    EXPECT_EQ(sub.answer_reply, -1);

    vak::TsuBanDef(5);
    question bad(kStraightThree, 2);
    bad.rq.mask_count = 65;
    answer(bad);
    EXPECT_EQ(sub.answer_move, vak::kAnswerFailed);
    bad.asked.request = nullptr;
    answer(bad);
    EXPECT_EQ(sub.answer_move, vak::kAnswerFailed);
}

// Rectangular six on the edge: the attacker kills at 6 (the vital point).
const Rows kSixSpace = {"...TM", "...TM", "TTTTM", "MMMMM", "#####"};

// The reply to the focus point is the sub-solver's answer to it on its line,
// taken when its search leaves the focus move at depth 1; it is cleared for
// every new question (-1, no reply, unless the focus was visited), and no
// focus point (-1) never matches a pass on the line.
TEST_F(HostSubProblemRun, ReplyToTheFocusPointIsPerQuestion) {
    question with_focus(kSixSpace, 2, 1);
    answer(with_focus);
    EXPECT_EQ(sub.answer_move, 6);
    EXPECT_EQ(sub.answer_reply, 6);  // after the attacker's 1 the defender lives at 6

    question winning_focus(kSixSpace, 2, 6);  // the focus wins: the search never leaves it
    answer(winning_focus);
    EXPECT_EQ(sub.answer_move, 6);
    EXPECT_EQ(sub.answer_reply, -1);

    answer(with_focus);
    EXPECT_EQ(sub.answer_reply, 6);
    question without(kTwoEyes, 1);  // its line starts with the pass (-1)
    answer(without);
    EXPECT_EQ(sub.answer_move, 25);
    EXPECT_EQ(sub.answer_reply, -1);
}

TEST_F(HostSubProblemRun, AbandonedQuestionRestoresTheWidth) {
    question q(kStraightThree, 2);
    ASSERT_TRUE(vak::sub_open(sub, true, q.asked, current));
    EXPECT_EQ(vak::Tsu_GetLen(), 32);
    vak::sub_abandon(sub);
    EXPECT_FALSE(sub.open);
    EXPECT_EQ(vak::Tsu_GetLen(), 64);
    // A later question on the same core is answered normally.
    answer(q);
    EXPECT_EQ(sub.answer_move, 1);
}

}  // namespace
