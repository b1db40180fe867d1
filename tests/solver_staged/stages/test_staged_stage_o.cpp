// Stage o with its rule bit forced (no host request sets it): the records of
// a position, both questions of a record and their answers, the record that
// an unexpected answer closes, stored answers, the members of stage p that
// stage o leaves alone, and the circular walk around a cut point.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/core/stats.h"
#include "solver_staged/stages/stage_o.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"
#include "tests/support/tiny_problems.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Attacker strings around the defender's open middle: two records.
const Board kTwoGroups = {"T..X...M", "..X..O.M", ".......M", "...XOX.M",
                          "OO.XO.XM", "..XOOXXM", "..O.X..M", "MMMMMMMM"};

class StagedStageO : public ::testing::Test {
protected:
    vaktest::staged_node node;
    int questions = 0;

    void load(const Board& rows, unsigned bits = TSU_RULE_O) {
        ASSERT_EQ(node.load(rows, 2, [&](vaktest::code_board& b) { b.pa.rule_bits = bits; }), TSU_RUNNING);
        vaktest::census_and_life(e());
        questions = 0;
    }
    tsucr::environment& e() { return node.e(); }
    const tsucr::stage_o_rec& rec(int i) { return e().astage.stage_o_list[i]; }
    // Board point of the lowest empty point of record i's area.
    int inside(int i) {
        const mask m = rec(i).area & e().stack.gamt_cur->empty;
        return m ? e().geo.region_points[tsucr::low(m)] : -1;
    }
    // Runs the exe until it poses a question (true) or stops.
    bool ask() {
        for (int guard = 0; guard < 200; ++guard) {
            e().report.rs.status = TSU_RUNNING;
            const int r = tsucr::tloexe(e());
            if (e().report.rs.status == TSU_QUESTION) {
                ++questions;
                return true;
            }
            if (r) return false;
        }
        ADD_FAILURE() << "the exe did not stop";
        return false;
    }
};

TEST_F(StagedStageO, RecordsOnlyWithTheBit) {
    load(kTwoGroups, 0);
    tsucr::tlochk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 6);
    EXPECT_EQ(e().astage.stage_o_count, 0);

    load(kTwoGroups);
    tsucr::tlochk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 5);
    ASSERT_EQ(e().astage.stage_o_count, 2);
    const mask attackers = e().stack.gamt_cur->stones[0] & e().geo.region_mask;
    for (int i = 0; i < 2; ++i) {
        SCOPED_TRACE(i);
        EXPECT_EQ(rec(i).size, tsucr::cnt(rec(i).area));
        EXPECT_EQ(rec(i).code, 0);
        EXPECT_EQ(rec(i).answer, -1);
        EXPECT_TRUE(rec(i).stones && tsucr::within(rec(i).stones, attackers));
        EXPECT_TRUE(tsucr::within(rec(i).stones, rec(i).area));
        EXPECT_LE(rec(i).size, e().geo.region_size / 2);
    }
    EXPECT_LE(rec(0).size, rec(1).size) << "sorted by size";
}

// An attacker string outside a record's area that borders one of its empty
// rim points belongs to the rim like one on it: its neighbours are the rim's,
// not interior points. Here the stone at (3,4) borders the top right area's
// rim point (2,4); counted with the rim, that area is one interior part and
// the stone at (1,2) gets a record of its own beside the one of the left
// stones.
TEST_F(StagedStageO, StringsBesideTheRimFromOutsideBelongToTheRim) {
    const Board rim = {".O...M##", "..X.OM##", "XX...M##", "O.T.XM##", "...OOM##", "MMMMMM##", "########", "########"};
    load(rim);
    tsucr::tlochk(e());
    ASSERT_EQ(e().astage.stage_o_count, 2);
    EXPECT_EQ(rec(0).stones, node.cells({{2, 0}, {2, 1}}));
    EXPECT_EQ(rec(1).stones, node.cells({{1, 2}}));
    EXPECT_EQ(rec(1).area, node.cells({{0, 2}, {0, 3}, {0, 4}, {1, 2}, {1, 3}, {1, 4}, {2, 3}, {2, 4}}));
}

// The question board as rows: '#' -1, '.' 0, 'O' 1, 'X' 2, 'M' 4; a class
// mark 16, 32 or 48 added to a code 0 to 3 as 'a' to 'd', 'e' to 'h' or 'i'
// to 'l'; other codes as '?'.
Board question_rows(const tsucr::environment& e) {
    const int n = e.bsize;
    Board rows(n, std::string(n, '?'));
    for (int q = 0; q < n * n; ++q) {
        const int code = e.question.question_board[q];
        const char* known = "#.OX?M";
        if (code >= -1 && code <= 4) rows[q / n][q % n] = known[code + 1];
        else if (code >= 16 && code < 64 && code % 16 < 4)
            rows[q / n][q % n] = static_cast<char>('a' + 4 * (code / 16 - 1) + code % 16);
    }
    return rows;
}

// The boards of both questions of a record: the record's area and the wall
// of the question's defender around it (K, 1) with that wall's liberties
// (L, 0) inside a frame (M, 4). The second question empties the focus and
// makes the block a frame point.
TEST_F(StagedStageO, TheQuestionBoardsOfARecord) {
    const Board rows = {"XO..O.M#", "...X..M#", "..X.T.M#", ".X...OM#", ".O..X.M#", "OX..XOM#", "MMMMMMM#", "########"};
    const Board first = {"OOO.O.M#", "OOOX..M#", "OOOOO.M#", "....OOM#",
                         "MMMM..M#", "###MMMM#", "########", "########"};
    const Board second = {"OOO.O.M#", "OOOX..M#", "O.OOO.M#", ".M..OOM#",
                          "MMMM..M#", "###MMMM#", "########", "########"};
    load(rows);
    tsucr::tlochk(e());
    ASSERT_EQ(e().astage.stage_o_count, 1);
    ASSERT_TRUE(ask());
    EXPECT_EQ(question_rows(e()), first) << vaktest::board_text(question_rows(e()));
    tsucr::tloreg(e(), inside(0), -1);
    ASSERT_TRUE(ask());
    EXPECT_EQ(e().astage.stage_o_focus, node.pt(2, 1));
    EXPECT_EQ(e().astage.stage_o_block, node.pt(3, 1));
    EXPECT_EQ(question_rows(e()), second) << vaktest::board_text(question_rows(e()));
}

// A record whose area holds the first line's class points far from the
// edge point e: its one class-1 point w (0,3), the class-2 point beside it
// and the next point along the edge are marked 16, 32 and 48 with their
// inward neighbours, on top of their codes.
TEST_F(StagedStageO, ClassMarksOnTheFirstLine) {
    const Board rows = {"..Xab.OM", ".X...XOM", "O.O.OX.M", "....X..M", "XOO.X..M", "OO.OXXXM", "X..T.O.M", "MMMMMMMM"};
    const Board first = {"..XaeiOM", ".X.aekOM", "O.OOOX.M", "OOOOO..M",
                         "OOOOO..M", "OOO.OOOM", "...M...M", "MMMMMMMM"};
    load(rows);
    tsucr::tlochk(e());
    ASSERT_GE(e().astage.stage_o_count, 1);
    ASSERT_TRUE(ask());
    ASSERT_EQ(e().astage.stage_o_cursor, 0);
    EXPECT_EQ(question_rows(e()), first) << vaktest::board_text(question_rows(e()));
}

// The question's wall must be one string. Here the record's area holds the
// attacker stone at (2,1) and the empty point (2,2), which parts the
// defender stone at (2,3) from the target at (3,2); the frame stone at (3,3)
// joins them, and the question shows it as a stone of the wall.
TEST_F(StagedStageO, AWallCutByTheAreaIsJoinedThroughTheFrame) {
    const Board rows = {"..OMM##", "OOOOM##", ".X.OM##", "O.TMM##", "MOOOM##", "MMMMM##", "#######"};
    const Board first = {".MMMMM#", "OOOO.M#", ".X.O.M#", "O.OO.M#", "OOO.MM#", "O.O.M##", "OOO.M##"};
    load(rows);
    tsucr::tlochk(e());
    ASSERT_GE(e().astage.stage_o_count, 1);
    ASSERT_TRUE(ask()) << "the record is asked";
    ASSERT_EQ(e().astage.stage_o_cursor, 0);
    EXPECT_EQ(rec(0).stones, node.cells({{2, 1}}));
    EXPECT_TRUE(tsucr::has(rec(0).area, node.idx(2, 2)));
    EXPECT_EQ(question_rows(e()), first) << vaktest::board_text(question_rows(e()));
}

// Records whose question board cannot be built are passed over without a
// question: the frame around the question's wall falls into two pieces; a
// liberty of the wall that would grow into it is the second question's focus
// or block; or the wall, parted by the area, could be joined only across the
// target's own stones in the record's key, which belong to the frame.
TEST_F(StagedStageO, RecordsWithoutAQuestionBoardArePassedOver) {
    struct board_case {
        const char* name;
        Board rows;
    };
    const board_case cases[] = {
        {"the frame in two pieces",
         {"...OO..M", "O..OX..M", "T.OO.O.M", "......OM", ".....X.M", ".O.O...M", "O..OOXXM", "MMMMMMMM"}},
        {"a growing liberty on the focus or the block",
         {"O.OXXXXM", "XX..X..M", "..O...XM", "..X.OTXM", "X..X..XM", "..OO...M", ".X...X.M", "MMMMMMMM"}},
        {"a wall joined only across the target's stones",
         {"O.XX..XM", ".OX.O..M", "....X..M", ".OO.O.OM", "OO...OOM", "OOO...TM", "OX.O.XXM", "MMMMMMMM"}},
    };
    for (const board_case& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        tsucr::tlochk(e());
        ASSERT_GE(e().astage.stage_o_count, 1);
        EXPECT_FALSE(ask());
        EXPECT_EQ(questions, 0);
        EXPECT_EQ(e().astage.stage_o_cursor, e().astage.stage_o_count);
    }
}

// Joining a split wall: overlays mark the wall ('k', 's' its start point),
// the frame ('m', 'b' a wall point on the frame) and the area ('a'); the
// wall after the join is marked 'k' (none: the wall cannot be joined and
// stays as it is).
TEST_F(StagedStageO, JoiningASplitWall) {
    const Board open = {"......#M", "......#M", "......#M", "......#M", "......#M", ".....T#M", "#######M", "MMMMMMMM"};
    load(open, 0);
    struct join_case {
        const char* name;
        Board marks;
        Board want;
    };
    const std::vector<join_case> cases = {
        {"a whole wall stays as it is", {"sk", "ak", "kk"}, {"kk", ".k", "kk"}},
        {"two pieces join it: the one with the highest point", {"skk", ".a.", "kkk"}, {"kkk", "..k", "kkk"}},
        {"the frame never joins it", {"skk", ".am", "kkk"}, {"kkk", "k..", "kkk"}},
        {"the points the wall does without are left out", {"", ".s", "..a", "", "..k"}, {"", ".k", ".k", ".kk", "..k"}},
        {"they are left out from the highest down", {"", ".s", ".a.a", "", "..k"}, {"", ".kk", "..k", "..k", "..k"}},
        {"no piece joins it", {"", ".s", "..a", "", "", ".....k"}, {}},
        {"only frame points join it", {"skk", "mam", "kkk"}, {}},
        {"a split wall on the frame", {"skk", ".a.", "kkb"}, {}},
    };
    const int n = e().bsize;
    auto plane_of = [&](const Board& marks, const std::string& chars) {
        std::vector<int> rows(kMaxSide, 0);
        for (int r = 0; r < static_cast<int>(marks.size()); ++r)
            for (int c = 0; c < static_cast<int>(marks[r].size()); ++c)
                if (chars.find(marks[r][c]) != std::string::npos) rows[r] |= 1 << c;
        return rows;
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        std::vector<int> wall = plane_of(k.marks, "ksb");
        const std::vector<int> frame = plane_of(k.marks, "mb"), area = plane_of(k.marks, "a");
        int start = -1;
        for (int r = 0; r < static_cast<int>(k.marks.size()) && start < 0; ++r)
            if (const auto c = k.marks[r].find('s'); c != std::string::npos) start = r * n + static_cast<int>(c);
        const std::vector<int> before = wall;
        const bool joined = tsucr::stage_o_join_wall(e(), wall.data(), frame.data(), area.data(), start);
        EXPECT_EQ(joined, !k.want.empty());
        EXPECT_EQ(wall, k.want.empty() ? before : plane_of(k.want, "k"));
    }
}

TEST_F(StagedStageO, BothQuestionsOfARecord) {
    load(kTwoGroups);
    tsucr::tlochk(e());
    ASSERT_TRUE(ask());
    const ::tsume_rq& rq = e().question.rq;
    EXPECT_EQ(rq.stage_code, 8);
    EXPECT_EQ(rq.to_move, 1);
    EXPECT_EQ(rq.extra_flags, 1);
    EXPECT_EQ(rq.sekiiki, 1);
    EXPECT_EQ(rq.focus_point, -1) << "the first question has no focus";
    EXPECT_EQ(e().question.question_board[rq.target_point], 1) << "the target is a stone of the question's defender";
    for (int k = 0; k < rq.mask_count; ++k) EXPECT_GE(rq.mask_points[k], e().bpoints) << "the second excluded set";

    // A winner inside the area: the second question, with the focus made empty.
    tsucr::tloreg(e(), inside(0), -1);
    EXPECT_EQ(e().astage.stage_phase, 1);
    ASSERT_TRUE(ask());
    const int focus = e().astage.stage_o_focus;
    EXPECT_EQ(rq.focus_point, focus);
    EXPECT_EQ(e().question.question_board[focus], 0);
    EXPECT_EQ(e().question.question_board[e().astage.stage_o_block], 4);

    // The focus wins: code 3 with the reply as answer; the next record follows.
    const int reply = inside(0);
    tsucr::tloreg(e(), focus, reply);
    EXPECT_EQ(rec(0).code, 3);
    EXPECT_EQ(rec(0).answer, e().geo.region_index[reply]);
    EXPECT_EQ(e().astage.stage_o_cursor, 1);
    EXPECT_EQ(e().astage.stage_phase, 0);

    // The larger record has no second-line edge to ask on: it is passed
    // over, and the stage ends.
    EXPECT_FALSE(ask());
    EXPECT_EQ(e().line.cur_ply.stage_state, 6);
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(e().astage.stage_o_cursor, 2);
}

TEST_F(StagedStageO, SettlingTheRecords) {
    // A record inside a later record of code 1, or of code 4 while its own
    // code is not 1, loses its code.
    const struct { int first, second, want; } cases[] = {{3, 1, 0}, {3, 4, 0}, {1, 4, 1}, {4, 2, 4}, {2, 3, 2}};
    for (const auto& k : cases) {
        SCOPED_TRACE(testing::Message() << k.first << " " << k.second);
        load(kTwoGroups);
        tsucr::tlochk(e());
        ASSERT_EQ(e().astage.stage_o_count, 2);
        ASSERT_TRUE(tsucr::within(rec(0).area, rec(1).area));
        e().astage.stage_o_list[0].code = k.first;
        e().astage.stage_o_list[1].code = k.second;
        e().astage.stage_o_cursor = 2;
        e().report.rs.status = TSU_RUNNING;
        EXPECT_EQ(tsucr::tloexe(e()), 1);
        EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
        EXPECT_EQ(rec(0).code, k.want);
        EXPECT_EQ(rec(1).code, k.second);
    }
}

TEST_F(StagedStageO, UnexpectedAnswersCloseTheirRecord) {
    // Every second question is answered by a point outside the record's area
    // that is not the focus: each record is closed, and the stage ends.
    load(kTwoGroups);
    tsucr::tlochk(e());
    const int outside = [&] {
        const mask m = e().stack.gamt_cur->empty & ~rec(0).area & ~rec(1).area & e().geo.region_mask;
        return e().geo.region_points[tsucr::high(m)];
    }();
    while (ask()) {
        if (e().astage.stage_phase == 0) tsucr::tloreg(e(), inside(e().astage.stage_o_cursor), -1);
        else tsucr::tloreg(e(), outside, -1);
        ASSERT_LE(questions, 4);
    }
    EXPECT_EQ(questions, 2);
    EXPECT_EQ(rec(0).code, 2);
    EXPECT_EQ(rec(0).answer, -1);
    // A failed question skips its record without storing anything.
    load(kTwoGroups);
    tsucr::tlochk(e());
    ASSERT_TRUE(ask());
    tsucr::tloreg(e(), -2, -1);
    EXPECT_EQ(e().astage.stage_o_cursor, 1);
    EXPECT_EQ(rec(0).code, 0);
}

TEST_F(StagedStageO, StoredAnswersAtTheSamePosition) {
    load(kTwoGroups);
    tsucr::tlochk(e());
    while (ask()) tsucr::tloreg(e(), -1, -1);
    EXPECT_EQ(questions, 1);
    EXPECT_EQ(rec(0).code, 1);
    const int hits = tsucr::stat(e().report.stats, tsucr::kGoHits);
    questions = 0;
    tsucr::tlochk(e());
    EXPECT_EQ(rec(0).code, 0);
    EXPECT_FALSE(ask());
    EXPECT_EQ(questions, 0);
    EXPECT_EQ(tsucr::stat(e().report.stats, tsucr::kGoHits), hits + 1);
    EXPECT_EQ(rec(0).code, 1);
}

TEST_F(StagedStageO, StageOLeavesStageResultsOfStagePAlone) {
    load(kTwoGroups);
    tsucr::attacker_stage_t& as = e().astage;
    as.stage_p_mask2 = 0x30;
    as.stage_p_area = 0xff;
    as.stage_p_point = 2;
    as.stage_p_answer_mask = 0x4;
    tsucr::tlochk(e());
    EXPECT_EQ(as.stage_p_mask2, 0x30u);
    EXPECT_EQ(as.stage_p_area, 0xffu);
    EXPECT_EQ(as.stage_p_point, 2);
    EXPECT_EQ(as.stage_p_answer_mask, 0x4u);
}

TEST_F(StagedStageO, CircularWalkAroundACutPoint) {
    // x at (3,3) of an open board; the area ('a'), pseudo-string stones
    // ('p') and group stones ('g') around it are marked on overlays.
    const Board open = {"......#M", "......#M", "......#M", "......#M", "......#M", ".....T#M", "#######M", "MMMMMMMM"};
    load(open, 0);
    struct walk_case {
        const char* name;
        Board marks;
        int r, c;
        bool removed;
    };
    const std::vector<walk_case> cases = {
        {"closed all round", {"", "", "..aaa", "..a.a", "..aaa"}, 3, 3, false},
        {"a dead end", {"", "", "", "..a"}, 3, 3, true},
        {"no orthogonal neighbour in the area", {"", "", "..a.a", "", "..a.a"}, 3, 3, true},
        {"a corridor through it", {"", "", "...a", "", "...a"}, 3, 3, true},
        {"a corner of the area: five outside points are too few", {"", "", "..aa", "..a", ""}, 3, 3, false},
        {"outside after a pseudo-string stone", {"", "", "..aa", "..ap", "...p"}, 3, 3, true},
        {"a corner walled by pseudo-string stones", {"", "", "..aa", "..ap", "..ppp"}, 3, 3, false},
        {"a dead end holding two group stones", {"", "", "..gg", "...", ""}, 3, 3, false},
        {"first line, one way in", {"a", ""}, 0, 1, true},
        {"first line between two parts", {"a.a", ""}, 0, 1, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const mask group = node.marks(k.marks, 'g');
        const mask area = node.marks(k.marks, 'a') | group;
        const mask pseudo = node.marks(k.marks, 'p');
        EXPECT_EQ(tsucr::stage_o_cut_point(e(), node.idx(k.r, k.c), area, pseudo, group), k.removed);
    }
}

}  // namespace
