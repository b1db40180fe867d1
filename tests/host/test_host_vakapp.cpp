// The extraction front in process: board set-up and its checks, the replay
// after every edit, the four edits and the edit line, the analysis runs with
// the retry under the target flag, the acceptance test, extracted colours,
// marks and the answer line; the round trip of every accepted "mstt" to a
// solve load; and the mended faults (ranges, odd cells, removed and fill sets,
// unset codes, the side to move relative to the target).
#include <gtest/gtest.h>

#include <array>
#include <functional>
#include <memory>
#include <random>
#include <set>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/solver.h"
#include "host/vakapp.h"
#include "solver_core/core/width.h"
#include "solver_switch/switch.h"
#include "tests/support/whole_board.h"

namespace {

using nlohmann::json;
using vak::CVakApp;
using vaktest::whole_board;
using Rows = std::vector<std::string>;

// The corner group of the example: black's pyramid four, white to kill at 2.
const Rows kCorner = {
    "X...XO...", "XX.XXO...", "OXXXOO...", "OOOO.....", ".........", ".........", "......X..", ".........", ".........",
};
// A black ring in the centre with one eye; the diagonal gaps are filled as white.
const Rows kCentre = {
    ".........", "...OOO...", "..OXXXO..", "..OX.XO..", "..OXXXO..", "...OOO...", ".........", ".........", ".........",
};
// A black corner group inside white stones that black's own wall encloses:
// the white stones go, and black's wall is a frame of the target's colour,
// which the staged solver refuses.
const Rows kOwnFrame = {
    "X.XOX....", "XXXOX....", "OOOOX....", "XXXX.....", ".........", ".........", ".........", ".........", ".........",
};
// A lone black stone: the region is the whole board, too big to grow.
const Rows kOpen = {
    ".........", ".........", ".........", ".........", "....X....", ".........", ".........", ".........", ".........",
};

CVakApp::BoardInput input(const whole_board& b, int target, int player = 1) {
    CVakApp::BoardInput in;
    in.board_arrangement = b.cells;
    in.target_stone = target;
    in.player_on_move = player;
    return in;
}

std::unique_ptr<CVakApp> set_up(const whole_board& b, int target, int player = 1) {
    auto app = std::make_unique<CVakApp>();
    app->MakeBoard(input(b, target, player));
    return app;
}

// The board of the record as rows ('X' black, 'O' white).
Rows board_rows(const int* cells, int n) {
    Rows rows;
    for (int r = 0; r < n; ++r) {
        std::string s;
        for (int c = 0; c < n; ++c) s += ".XO"[cells[r * n + c]];
        rows.push_back(s);
    }
    return rows;
}

std::string error_of(const std::function<void()>& f) {
    try {
        f();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

// ---------------------------------------------------------------- set-up

TEST(HostVakApp, BoardSizeChecks) {
    const std::pair<std::size_t, const char*> cases[] = {
        {362, "input board is too large."},
        {360, "input board size must be a square number"},
        {2, "input board size must be a square number"},
        {0, "input error: board is empty"},
    };
    for (const auto& [cells, message] : cases) {
        CVakApp app;
        CVakApp::BoardInput in;
        in.board_arrangement.assign(cells, 0);
        EXPECT_EQ(error_of([&] { app.MakeBoard(in); }), message) << cells;
    }
}

// A 9 by 9 board after a full 19 by 19 one: entries 81 to 361 are cleared.
TEST(HostVakApp, SmallerBoardClearsTheRest) {
    CVakApp app;
    CVakApp::BoardInput big;
    big.board_arrangement.assign(361, 1);
    big.target_stone = 0;
    app.MakeBoard(big);
    app.MakeBoard(input(whole_board(kCorner), 0));
    EXPECT_EQ(vak::env.bpoints, 81);
    for (int p = 81; p < kPointTable; ++p) EXPECT_EQ(app.m_ban[p], 0) << p;
}

TEST(HostVakApp, SideToMove) {
    const std::pair<int, int> cases[] = {{1, 0}, {2, 1}, {0, 0}, {3, 0}, {-1, 0}};
    for (const auto& [player, side] : cases)
        EXPECT_EQ(set_up(whole_board(kCorner), 0, player)->m_player, side) << player;
}

// A colour code other than 0, 1 and 2 is refused as an input error, also on
// the target's point and past the int range (saturated), never read as empty.
TEST(HostVakApp, OddCellsAreRefused) {
    const std::pair<int, int> cases[] = {{1, 3}, {2, -1}, {80, 7}, {0, 3}, {40, 2147483647}, {5, -2147483647 - 1}};
    for (const auto& [point, cell] : cases) {
        whole_board b(kCorner);
        b.cells[point] = cell;
        CVakApp app;
        EXPECT_EQ(error_of([&] { app.MakeBoard(input(b, 0)); }), "input error: board_arrangement entry is out of range")
            << point << " " << cell;
    }
}

// No stone on the target point, or a target off the board: result 0, the
// answer without boards, and the edit loop must end.
TEST(HostVakApp, InvalidTarget) {
    for (int target : {1, -1, 81, 1000}) {
        auto app = set_up(whole_board(kCorner), target);
        EXPECT_EQ(app->m_result, vak::kExtractNoTarget) << target;
        EXPECT_EQ(app->m_tsup, -1) << target;
        EXPECT_EQ(vak::app_data(*app), (json{{"result", "failure"}, {"target", false}})) << target;
        std::ostringstream out;
        EXPECT_TRUE(vak::print_app_data(*app, out)) << target;
        EXPECT_EQ(out.str(), "{\"result\":\"failure\",\"target\":false}\n") << target;
    }
}

// A chain without liberties does not survive the replay: a surrounding stone
// played last captures it; a stone of the chain played last is a suicide.
TEST(HostVakApp, ReplayResolvesChainsWithoutLiberties) {
    struct Case {
        const char* name;
        Rows board, want;
    };
    const Case cases[] = {
        {"the surrounding stone comes last",
         {"XO...", "O....", ".....", ".....", "...X."},
         {".O...", "O....", ".....", ".....", "...X."}},
        {"a stone of the chain comes last",
         {"...X.", ".....", ".....", "....O", "...OX"},
         {"...X.", ".....", ".....", "....O", "...O."}},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(c.board), c.board[0][3] == 'X' ? 3 : 4 * 5 + 3);
        EXPECT_EQ(board_rows(app->m_ban, 5), c.want) << c.name;
    }
}

// ---------------------------------------------------------------- edits

TEST(HostVakApp, PlacementsReplaceAndCapture) {
    struct Case {
        const char* name;
        Rows board;
        int point, colour;
        Rows want;
    };
    const Case cases[] = {
        {"white on a black stone turns it and takes the stone beside it",
         {"XX...", "OO...", ".....", ".....", "....X"},
         1,
         2,
         {".O...", "OO...", ".....", ".....", "....X"}},
        {"a white stone without liberty puts the black one back",
         {"XX...", "X....", ".....", ".....", "....X"},
         0,
         2,
         {"XX...", "X....", ".....", ".....", "....X"}},
        {"a suicide on an empty point leaves it empty",
         {".X...", "X....", ".....", ".....", "....X"},
         0,
         2,
         {".X...", "X....", ".....", ".....", "....X"}},
        {"a black stone captures the white one it surrounds",
         {"O....", "X....", ".....", ".....", "....X"},
         1,
         1,
         {".X...", "X....", ".....", ".....", "....X"}},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(c.board), 24);
        app->PutStone(c.point, c.colour);
        EXPECT_EQ(board_rows(app->m_ban, 5), c.want) << c.name;
    }
}

TEST(HostVakApp, GaishuAndHtbpMarksMoveChains) {
    auto app = set_up(whole_board(kCorner), 0);
    app->SetGaishu(5);  // the white chain around the corner
    vak::CBp chain;
    app->m_rule->GetGroup(5, chain);
    EXPECT_EQ(app->m_bpGaishu, chain);
    EXPECT_FALSE(app->m_bpHtbp.IsBit());
    app->SetHtbp(5);
    EXPECT_EQ(app->m_bpHtbp, chain);
    EXPECT_FALSE(app->m_bpGaishu.IsBit());
    // An empty point marks nothing.
    app->SetGaishu(40);
    EXPECT_FALSE(app->m_bpGaishu.IsBit());
}

// The marks take the chain from the board, not from the extracted board,
// which holds only the stones around the problem.
TEST(HostVakApp, MarksReadTheBoard) {
    auto app = set_up(whole_board(kCorner), 0);
    ASSERT_EQ(app->m_result, vak::kExtractAccepted);
    ASSERT_EQ(app->m_banstat[6 * 9 + 6], 0);  // the far black stone is not extracted
    app->SetGaishu(6 * 9 + 6);
    EXPECT_TRUE(app->m_bpGaishu.Test(6 * 9 + 6));
}

TEST(HostVakApp, EditPointsOffTheBoardAreInputErrors) {
    auto app = set_up(whole_board(kCorner), 0);
    const std::string off = "input error: position is outside the board";
    EXPECT_EQ(error_of([&] { app->PutStone(81, 1); }), off);
    EXPECT_EQ(error_of([&] { app->PutStone(-1, 2); }), off);
    EXPECT_EQ(error_of([&] { app->RemoveStone(100); }), off);
    EXPECT_EQ(error_of([&] { app->SetGaishu(-5); }), off);
    EXPECT_EQ(error_of([&] { app->SetHtbp(81); }), off);
    // Nothing was changed by the refused edits.
    EXPECT_EQ(board_rows(app->m_ban, 9), kCorner);
}

TEST(HostVakApp, EditLines) {
    struct Case {
        json line;
        std::string error;  // empty: applied
    };
    const Case cases[] = {
        {{{"position", 40}, {"type", "black"}}, ""},
        {{{"position", 40}, {"type", "white"}}, ""},
        {{{"position", 40}, {"type", "remove"}}, ""},
        {{{"position", 5}, {"type", "gaishu"}}, ""},
        {{{"position", 5}, {"type", "htbp"}}, ""},
        {{{"position", 40}, {"type", "Black"}}, "unknown type given"},
        {{{"position", 81}, {"type", "black"}}, "input error: position is outside the board"},
        {{{"position", -1}, {"type", "remove"}}, "input error: position is outside the board"},
        {{{"position", 40}, {"type", "black"}, {"target_stone", 81}}, "input error: target_stone is outside the board"},
        {{{"type", "black"}}, "[json.exception.out_of_range.403] key 'position' not found"},
        {json::object(), "[json.exception.out_of_range.403] key 'position' not found"},
        {{{"position", 40}}, "[json.exception.out_of_range.403] key 'type' not found"},
        {{{"position", "40"}, {"type", "black"}}, "[json.exception.type_error.302] type must be number, but is string"},
        {{{"position", 40}, {"type", 1}}, "[json.exception.type_error.302] type must be string, but is number"},
        {{{"position", 40}, {"type", "black"}, {"target_flag", 1}},
         "[json.exception.type_error.302] type must be boolean, but is number"},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(kCorner), 0);
        EXPECT_EQ(error_of([&] { vak::apply_edit(*app, c.line); }), c.error) << c.line.dump();
    }
}

// "target_stone" and "target_flag" of an edit line take effect in the
// analysis of that same edit.
TEST(HostVakApp, EditLineTargetAndFlag) {
    auto app = set_up(whole_board(kCorner), 0);
    vak::apply_edit(*app, {{"position", 80}, {"type", "black"}, {"target_stone", 6 * 9 + 6}, {"target_flag", true}});
    EXPECT_EQ(app->m_tsup, 6 * 9 + 6);
    EXPECT_TRUE(app->m_target);
    // The analysis of this edit is about the new target: the open side of the
    // white wall, the new target's stone marked as the target.
    EXPECT_EQ(app->m_result, vak::kExtractAccepted);
    EXPECT_EQ(app->m_statmod[6 * 9 + 6], vak::kMarkTarget);
    EXPECT_NE(app->m_statmod[0], vak::kMarkTarget);
    // A target moved onto an empty point ends the run.
    vak::apply_edit(*app, {{"position", 80}, {"type", "remove"}, {"target_stone", 80}});
    EXPECT_EQ(app->m_result, vak::kExtractNoTarget);
}

// ---------------------------------------------------------------- analysis runs

// The analysis runs first with the flag clear (the staged solver); a problem
// it refuses is analysed again with the core solvers, and answers "target":
// true when they accept it; a problem refused twice answers false again.
TEST(HostVakApp, RetryUnderTheTargetFlag) {
    struct Case {
        const char* name;
        Rows board;
        int target;
        int result;
        bool flag;
    };
    const Case cases[] = {
        {"staged accepts", kCorner, 0, vak::kExtractAccepted, false},
        {"own-colour frame: the core accepts", kOwnFrame, 0, vak::kExtractAccepted, true},
        {"every solver refuses", kOpen, 40, vak::kExtractRefused, false},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(c.board), c.target);
        EXPECT_EQ(app->m_result, c.result) << c.name;
        EXPECT_EQ(app->m_target, c.flag) << c.name;
    }
}

// The acceptance test loads the codes with the side to move relative to the
// target's owner, as every solver reads it.
TEST(HostVakApp, SideToMoveOfTheAcceptanceTest) {
    struct Case {
        bool swap;
        int player, to_move;
    };
    const Case cases[] = {{false, 1, 1}, {false, 2, 2}, {true, 1, 2}, {true, 2, 1}};
    for (const Case& c : cases) {
        const whole_board b = c.swap ? whole_board(kCorner).swapped() : whole_board(kCorner);
        auto app = set_up(b, 0, c.player);
        ASSERT_EQ(app->m_result, vak::kExtractAccepted);
        EXPECT_EQ(app->m_tsupa.to_move, c.to_move) << c.swap << " " << c.player;
        EXPECT_EQ(app->m_tsupa.target_point, 0);
        EXPECT_EQ(app->m_tsupa.yosekou, 3);
        EXPECT_EQ(app->m_tsupa.sekiiki, 1);
        EXPECT_EQ(app->m_tsupa.memory_budget, 1503238520);
        EXPECT_EQ(app->m_tsupa.sg_count, 0);
        EXPECT_EQ(app->m_tsupa.mask_count, 0);
    }
}

// "mstt" carries 362 entries; those past the board are -1, as are all of
// them before the first growth.
TEST(HostVakApp, CodesPastTheBoardAreOutside) {
    CVakApp fresh;
    for (int p = 0; p < kPointTable; ++p) EXPECT_EQ(fresh.m_mstt[p], kCodeOutside) << p;
    auto app = set_up(whole_board(kCorner), 0);
    const json a = vak::app_data(*app);
    ASSERT_EQ(a["mstt"].size(), 362u);
    for (int p = 81; p < kPointTable; ++p) EXPECT_EQ(a["mstt"][p], -1) << p;
    EXPECT_EQ(a["board_marks"].size(), 81u);
    EXPECT_EQ(a["extracted_board"].size(), 81u);
}

// The answer line of each result.
TEST(HostVakApp, AnswerForms) {
    auto keys = [](const json& j) {
        std::set<std::string> k;
        for (const auto& [key, v] : j.items()) k.insert(key);
        return k;
    };
    auto accepted = set_up(whole_board(kCorner), 0);
    const json a = vak::app_data(*accepted);
    EXPECT_EQ(keys(a), (std::set<std::string>{"board_marks", "extracted_board", "mstt", "result", "target"}));
    EXPECT_EQ(a["result"], "success");
    auto refused = set_up(whole_board(kOpen), 40);
    const json r = vak::app_data(*refused);
    EXPECT_EQ(keys(r), (std::set<std::string>{"board_marks", "extracted_board", "result", "target"}));
    EXPECT_EQ(r["result"], "failure");
    std::ostringstream out;
    EXPECT_FALSE(vak::print_app_data(*refused, out));
    EXPECT_EQ(out.str(), r.dump() + "\n");
}

// The boards whose regions and codes are walked by hand in the analyser's
// tests (corner, side, centre), through the extraction front: the staged
// solver takes each of them (the flag stays clear), and the answer sends those
// codes, marks the solver's region 2 and 3 where a frame code made an empty
// point a stone of the extracted board: the side's frame beside its stop
// points, the centre's filled diagonal gaps. With the flag set (the core
// solvers take the problem), the target's chain is marked 1.
TEST(HostVakApp, HandWalkedBoardsThroughTheFront) {
    struct Case {
        const char* name;
        Rows board;
        int target;
        Rows codes;         // tests/support/whole_board.h legend
        Rows marks;         // as sent, flag set
        Rows marks_staged;  // as sent, flag clear
        Rows extracted;
    };
    const Case cases[] = {
        {"corner",
         {"X.X.XO...", "XXXXXO...", "OOOOOO...", ".........", "....X....", ".........", "......O..", ".........",
          "........."},
         0,
         {"o.o.oM###", "oooooM###", "MMMMMM###", "#########", "#########", "#########", "#########", "#########",
          "#########"},
         {"121210000", "111110000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
          "000000000"},
         {"222220000", "222220000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000",
          "000000000"},
         {"X.X.XO...", "XXXXXO...", "OOOOOO...", ".........", ".........", ".........", ".........", ".........",
          "........."}},
        {"side",
         {".........", ".........", "...X.....", ".........", ".........", ".........", "..OOOO...", "..OXXO...",
          "...X.X..."},
         7 * 9 + 3,
         {"#########", "#########", "#########", "#########", "#########", "#########", "##MMMM###", "#MMooMM##",
          "#+.o.o+##"},
         {"000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "030110300",
          "022122200"},
         {"000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "000000000", "030220300",
          "022222200"},
         {".........", ".........", ".........", ".........", ".........", ".........", "..OOOO...", ".OOXXOO..",
          "...X.X..."}},
        {"centre",
         {".........", "...OOO...", "..OXXXO..", "..OX.XO..", "..OXXXO..", "...OOO...", ".........", ".........",
          "........."},
         2 * 9 + 3,
         {"#########", "##MMMMM##", "##MoooM##", "##Mo.oM##", "##MoooM##", "##MMMMM##", "#########", "#########",
          "#########"},
         {"000000000", "003000300", "000111000", "000121000", "000111000", "003000300", "000000000", "000000000",
          "000000000"},
         {"000000000", "003000300", "000222000", "000222000", "000222000", "003000300", "000000000", "000000000",
          "000000000"},
         {".........", "..OOOOO..", "..OXXXO..", "..OX.XO..", "..OXXXO..", "..OOOOO..", ".........", ".........",
          "........."}},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(c.board), c.target, 2);
        for (const bool flag : {false, true}) {
            if (flag) {
                // The same board analysed again with the flag set, as an edit line's "target_flag" does.
                app->m_target = true;
                app->updateBanStat(-1, 0);
            }
            ASSERT_EQ(app->m_result, vak::kExtractAccepted) << c.name << " " << flag;
            const json a = vak::app_data(*app);
            EXPECT_EQ(a["target"], flag) << c.name;
            std::vector<std::int32_t> codes = a["mstt"].get<std::vector<std::int32_t>>();
            EXPECT_EQ(vaktest::code_rows(codes.data(), 9), c.codes) << c.name << " " << flag;
            Rows marks, board;
            for (int r = 0; r < 9; ++r) {
                std::string m, x;
                for (int col = 0; col < 9; ++col) {
                    m += static_cast<char>('0' + a["board_marks"][r * 9 + col].get<int>());
                    x += ".XO"[a["extracted_board"][r * 9 + col].get<int>()];
                }
                marks.push_back(m);
                board.push_back(x);
            }
            EXPECT_EQ(marks, flag ? c.marks : c.marks_staged) << c.name << " " << flag;
            EXPECT_EQ(board, c.extracted) << c.name << " " << flag;
        }
    }
}

// The extracted board and the marks of an accepted problem: the region the
// solver loaded is marked 2 (the staged solver takes it: the flag stays
// clear, so the target's chain is not marked apart), and the empty point
// (3,4) that counts as white comes out white, marked 3.
TEST(HostVakApp, ExtractedBoardAndMarks) {
    auto app = set_up(whole_board(kCorner), 0);
    ASSERT_EQ(app->m_result, vak::kExtractAccepted);
    ASSERT_FALSE(app->m_target);
    const json a = vak::app_data(*app);
    Rows marks, board;
    for (int r = 0; r < 9; ++r) {
        std::string m, s;
        for (int c = 0; c < 9; ++c) {
            m += static_cast<char>('0' + a["board_marks"][r * 9 + c].get<int>());
            s += ".XO"[a["extracted_board"][r * 9 + c].get<int>()];
        }
        marks.push_back(m);
        board.push_back(s);
    }
    EXPECT_EQ(marks, (Rows{"222220000", "222220000", "022200000", "000030000", "000000000", "000000000", "000000000",
                           "000000000", "000000000"}));
    EXPECT_EQ(board, (Rows{"X...XO...", "XX.XXO...", "OXXXOO...", "OOOOO....", ".........", ".........", ".........",
                           ".........", "........."}));
}

// Extracted colours from the codes: kinds 1 and 2 as they are, frame codes 4
// and 5 as stones unless beside a far edge-zone point, swapped for a white target.
TEST(HostVakApp, ExtractedColourOfACode) {
    struct Case {
        std::int32_t code, right;  // the code of point 40 and of its right neighbour
        bool white_target;
        int colour;
    };
    const Case cases[] = {
        {kKindOwn, -1, false, 1},
        {kKindOther, -1, false, 2},
        {kKindOwn, -1, true, 2},
        {kKindMarkedOther, -1, false, 2},
        {kKindMarkedOwn, -1, false, 1},
        {kKindMarkedOther, -1, true, 1},
        {kKindMarkedOther, 0x30, false, 0},
        {kKindMarkedOwn, 0x62, false, 0},
        {kKindMarkedOther, 0x50, false, 2},
        {kKindEmpty, -1, false, 0},
        {kKindFrame, -1, false, 0},
        {kKindFrame6, -1, false, 0},
        {kCodeOutside, -1, false, 0},
        {0x21, -1, false, 1},
    };
    for (const Case& c : cases) {
        auto app = set_up(whole_board(kCorner), 0);
        std::fill(std::begin(app->m_mstt), std::end(app->m_mstt), kCodeOutside);
        app->m_mstt[40] = c.code;
        app->m_mstt[41] = c.right;
        app->m_ban[0] = c.white_target ? 2 : 1;
        EXPECT_EQ(app->ChangeStt(40), c.colour) << c.code << " " << c.right << " " << c.white_target;
    }
}

// A growth that succeeds with a region too large for the solvers is refused:
// the region shown is the fallback region around the target.
TEST(HostVakApp, FallbackRegionAfterARefusal) {
    const Rows rows = {
        "...................", "...................", "...................", "...................",
        "...................", "...................", "...................", "...................",
        "...................", "OOOOOOOOOOOOOOOOOOO", "...................", "...................",
        "...................", "...................", "...................", "...................",
        "...................", "...................", "...X...............",
    };
    auto app = set_up(whole_board(rows), 18 * 19 + 3);
    ASSERT_EQ(app->m_result, vak::kExtractRefused);
    EXPECT_TRUE(app->m_bpArea.Test(18 * 19 + 3));
    for (int p = 0; p < 361; ++p) EXPECT_EQ(app->m_statmod[p] == vak::kMarkRegion, app->m_bpArea.Test(p)) << p;
    // The area grown around the target stays small and below the white line.
    EXPECT_LE(app->m_bpArea.Count(), 80);
    EXPECT_FALSE((app->m_bpArea & vak::bfefbp).Test(8 * 19 + 3));
}

// ---------------------------------------------------------------- removed and fill sets

// "remove" on an empty frame point takes its frame area into htbp for one
// analysis: the region then reaches it. The retry under the target flag (the
// run that decides while the staged solver refuses) must see it too.
TEST(HostVakApp, RemoveOnAFramePointReachesItOnce) {
    auto app = set_up(whole_board(kCentre), 2 * 9 + 3);
    ASSERT_EQ(app->m_result, vak::kExtractAccepted);
    const int gap = 1 * 9 + 2;
    ASSERT_TRUE(app->m_bpFill.Test(gap));
    ASSERT_NE(app->m_statmod[gap], vak::kMarkRegion);
    // With the flag clear (as an edit line's "target_flag": false sets it),
    // the staged solver refuses the first run and the retry decides.
    vak::apply_edit(*app, {{"position", gap}, {"type", "remove"}, {"target_flag", false}});
    EXPECT_EQ(app->m_result, vak::kExtractAccepted);
    EXPECT_EQ(app->m_statmod[gap], vak::kMarkRegion);
    EXPECT_FALSE(app->m_bpRemoved.IsBit());
    // The next edit no longer sees it.
    app->SetGaishu(1 * 9 + 3);
    EXPECT_NE(app->m_statmod[gap], vak::kMarkRegion);
}

// A failed growth leaves no fill set behind, so a later "remove" cannot pull
// in frame areas of an older analysis.
TEST(HostVakApp, FailedGrowthClearsTheFillSet) {
    Rows rows = kCentre;
    rows[8] = "........X";
    auto app = set_up(whole_board(rows), 2 * 9 + 3);
    ASSERT_EQ(app->m_result, vak::kExtractAccepted);
    ASSERT_TRUE(app->m_bpFill.IsBit());
    app->SetHtbp(80);  // a stone the region cannot take in without growing too big
    EXPECT_EQ(app->m_result, vak::kExtractRefused);
    EXPECT_FALSE(app->m_bpFill.IsBit());
}

// ---------------------------------------------------------------- many boards

whole_board random_board(std::mt19937& rng, int n) {
    std::vector<std::string> rows(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '.'));
    const int stones = static_cast<int>((0.1 + 0.4 * (rng() % 1000) / 1000.0) * n * n);
    for (int k = 0; k < stones; ++k) {
        const int p = static_cast<int>(rng() % static_cast<unsigned>(n * n));
        rows[static_cast<std::size_t>(p / n)][static_cast<std::size_t>(p % n)] = rng() % 2 ? 'X' : 'O';
    }
    return whole_board(rows);
}

// Every accepted "mstt", sent to solve with the same target flag, loads; the
// solver's region stays within its limit; and the colour swap answers the same.
TEST(HostVakApp, RoundTripAndColourSwapOnManyBoards) {
    std::mt19937 rng(4242);
    int accepted = 0;
    for (int it = 0; it < 160; ++it) {
        const int n = std::array<int, 4>{7, 9, 13, 19}[it % 4];
        const whole_board b = random_board(rng, n);
        std::vector<int> stones;
        for (int p = 0; p < n * n; ++p)
            if (b.cells[static_cast<std::size_t>(p)]) stones.push_back(p);
        if (stones.empty()) continue;
        const int target = stones[rng() % stones.size()];
        const int player = 1 + static_cast<int>(rng() % 2);
        auto app = set_up(b, target, player);
        const json a = vak::app_data(*app);
        auto swapped = set_up(b.swapped(), target, 3 - player);
        const json s = vak::app_data(*swapped);
        EXPECT_EQ(a.value("mstt", json()), s.value("mstt", json())) << "board " << it;
        EXPECT_EQ(a["result"], s["result"]) << "board " << it;
        EXPECT_EQ(a.value("board_marks", json()), s.value("board_marks", json())) << "board " << it;
        if (app->m_result != vak::kExtractAccepted) continue;
        ++accepted;

        json req = {{"board_arrangement", std::vector<int>(app->m_ban, app->m_ban + n * n)},
                    {"target_stone", app->m_tsup},
                    {"player_on_move", player},
                    {"mstt", a["mstt"]},
                    {"detail", "normal"},
                    {"yosekou", 1},
                    {"sekiiki", false},
                    {"tlchka", false},
                    {"tlchkb", false},
                    {"tlchkc", false},
                    {"tlchkp", false},
                    {"tlchkq", false},
                    {"target_flag", a["target"]},
                    {"sg", json::array()}};
        const vak::CSolver::Request r = vak::read_solve_request(req);
        ::tsume_pa pa;
        vak::fill_problem(r, pa);
        vak::CBp::BanDefine(r.side);
        vak::TsuBanDef(r.side);
        const ::tsume_rs* rs = vak::tsu_i(r.target_flag, &pa, 0);
        EXPECT_EQ(rs->status, TSU_RUNNING) << "board " << it << ": initialization failed";
        EXPECT_LE(rs->region_count, width<std::uint64_t>::region_max) << "board " << it;
        vak::tsu_p(r.target_flag, TSU_OP_FREE);
    }
    EXPECT_GT(accepted, 5);
}

}  // namespace
