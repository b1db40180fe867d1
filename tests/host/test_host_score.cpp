// Score mode: the score characters, finished and unfinished boards judged
// whole, the answer line, the size errors, the README's example game and the
// file batch driver.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdio>
#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>
#include <stdexcept>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "analysis/ceval.h"
#include "host/vakapp.h"
#include "tests/support/vak_process.h"
#include "tests/support/whole_board.h"

namespace {

using vak::CEval;
using vak::CVakApp;
using vaktest::plane_of;
using vaktest::whole_board;
using Rows = std::vector<std::string>;

// The score characters of a board as rows; {"failure"} for an empty answer.
Rows score_rows(const whole_board& b) {
    CVakApp app;
    const std::vector<char> chars = app.MakeScore(b.cells);
    if (chars.empty()) return {"failure"};
    Rows rows;
    for (int r = 0; r < b.n; ++r) rows.emplace_back(chars.begin() + r * b.n, chars.begin() + (r + 1) * b.n);
    return rows;
}

// The expected characters of a clean finished board: every empty region
// takes the digit of the one colour around it, stones keep their letters.
Rows flood_oracle(const whole_board& b) {
    const int n = b.n;
    Rows out(n, std::string(n, '?'));
    std::vector<int> seen(n * n, 0);
    for (int s = 0; s < n * n; ++s) {
        if (b.cells[s] != 0) {
            out[s / n][s % n] = b.cells[s] == 1 ? 'B' : 'W';
            continue;
        }
        if (seen[s]) continue;
        std::vector<int> region{s}, stack{s};
        int border = 0;
        seen[s] = 1;
        while (!stack.empty()) {
            const int p = stack.back();
            stack.pop_back();
            const int r = p / n, c = p % n;
            const int nb[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
            for (const auto& q : nb) {
                if (q[0] < 0 || q[0] >= n || q[1] < 0 || q[1] >= n) continue;
                const int x = q[0] * n + q[1];
                if (b.cells[x] != 0) border |= b.cells[x];
                else if (!seen[x]) {
                    seen[x] = 1;
                    region.push_back(x);
                    stack.push_back(x);
                }
            }
        }
        const char digit = border == 1 ? '1' : border == 2 ? '2' : '0';
        for (int p : region) out[p / n][p % n] = digit;
    }
    return out;
}

// Black and white, and their digits, exchanged in a score board.
Rows swap_chars(Rows rows) {
    for (auto& row : rows)
        for (char& ch : row) {
            if (ch == '1' || ch == '2') ch = static_cast<char>('1' + '2' - ch);
            else if (ch == 'B') ch = 'W';
            else if (ch == 'W') ch = 'B';
        }
    return rows;
}

// Finished boards with a wall of each colour; every empty region borders one colour.
const Rows kSplit = {
    "...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XO....",
};
const Rows kCorner = {
    ".........", ".........", ".........", ".........", "OOOOO....", "XXXXXO...", "....XO...", "....XO...", "....XO...",
};
const Rows kBent = {
    "..XO.....", "..XO.....", "..XOO....", "..XXO....", "...XO....", "...XOO...", "...XXO...", "....XO...", "....XO...",
};
const Rows kSmall = {".XO..", ".XO..", ".XO..", ".XO..", ".XO.."};

// ---------------------------------------------------------------- characters

// Planes set by hand decide the characters, first test that holds.
TEST(ScoreChar, MapsHandSetPlanes) {
    const whole_board b({"X.O..", "X.O..", "X.O..", "X.O..", "X.O.."});
    b.define();
    auto ev = std::make_unique<CEval>(b.tejun());
    ev->Init(0, -1, nullptr, 0);
    struct Case {
        int point;
        const char* planes;  // t black area, u white area, s unsettled region
        char want;
    };
    const Case cases[] = {
        {1, "", '0'},  {1, "t", '1'}, {1, "u", '2'}, {1, "tu", '1'}, {1, "s", '0'},  {0, "", 'B'},   {2, "", 'W'},
        {0, "u", '2'}, {2, "t", '1'}, {0, "s", '.'}, {2, "s", '.'},  {0, "us", '2'}, {2, "ts", '1'}, {0, "tu", '1'},
    };
    for (const Case& c : cases) {
        for (int k : {+vak::kTerritory, vak::kTerritory + 1, +vak::kUnsettledArea}) ev->result[k].Clr();
        const std::string planes = c.planes;
        if (planes.find('t') != std::string::npos) ev->result[vak::kTerritory].Set(c.point);
        if (planes.find('u') != std::string::npos) ev->result[vak::kTerritory + 1].Set(c.point);
        if (planes.find('s') != std::string::npos) ev->result[vak::kUnsettledArea].Set(c.point);
        EXPECT_EQ(vak::score_char(*ev, c.point), c.want) << c.point << " [" << c.planes << "]";
    }
}

// ---------------------------------------------------------------- judgement

TEST(ScoreBoards, CleanBoardsMatchFloodFill) {
    for (const Rows* rows : {&kSplit, &kCorner, &kBent, &kSmall}) {
        const whole_board b(*rows);
        EXPECT_EQ(score_rows(b), flood_oracle(b)) << (*rows)[0];
    }
}

TEST(ScoreBoards, ColourSwapSwapsDigitsAndLetters) {
    for (const Rows* rows : {&kSplit, &kCorner, &kBent}) {
        const whole_board b(*rows);
        EXPECT_EQ(score_rows(b.swapped()), swap_chars(score_rows(b))) << (*rows)[0];
    }
}

// Stones that cannot live inside the other side's large territory take its digit.
TEST(ScoreBoards, HopelessInvadersTakeTheOwnersDigit) {
    struct Case {
        Rows board, want;
    };
    const Case cases[] = {
        {{"...XO....", "...XO....", "...XO....", "...XO....", ".O.XO.X..", "...XO....", "...XO....", "...XO....",
          "...XO...."},
         {"111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222",
          "111BW2222"}},
        {{"...XO....", "...XO....", "...XO....", "...XO.XX.", "...XO....", "...XO....", "...XO....", "...XO.O..",
          "...XO...."},
         {"111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2222", "111BW2W22",
          "111BW2222"}},
    };
    for (const Case& c : cases) EXPECT_EQ(score_rows(whole_board(c.board)), c.want) << c.board[3];
}

// Two eyeless groups sharing two liberties live in seki: their stones keep
// their letters and the shared liberties are nobody's.
TEST(ScoreBoards, SekiBetweenTwoGroups) {
    const whole_board b({"XO.XO....", "XO.XO....", "XX.OO....", ".XXO.....", "..XO.....", "..XO.....", "..XO.....",
                         "..XO.....", "..XO....."});
    const Rows want = {"BW0BW2222", "BW0BW2222", "BB0WW2222", "1BBW22222", "11BW22222",
                       "11BW22222", "11BW22222", "11BW22222", "11BW22222"};
    EXPECT_EQ(score_rows(b), want);
}

// A race of two inner groups: black's has two liberties, both shared,
// white's three; the reading lets white's group live and black's die.
TEST(ScoreBoards, CapturingRaceSettledByTheReading) {
    const whole_board b({"XO.XO....", "XO.XO....", "XO.OO....", "XXOO.....", ".XO......", ".XO......", ".XO......",
                         ".XO......", ".XO......"});
    const Rows want = {"BW22W2222", "BW22W2222", "BW2WW2222", "BBWW22222", "1BW222222",
                       "1BW222222", "1BW222222", "1BW222222", "1BW222222"};
    EXPECT_EQ(score_rows(b), want);
    EXPECT_EQ(score_rows(b.swapped()), swap_chars(want));
}

// Races the race reading settles: each inner group dies when read alone
// (the other group is part of the wall around it). Black's group at the top,
// with an eye at (0,6), beats white's eyeless group: black lives, white's
// stones and the shared liberties become black's. First black's group is the
// larger and wins moving first and in the strict reading; then white's is the
// larger and, moving first, finds no win.
TEST(ScoreBoards, RaceBetweenGroupsThatDieAlone) {
    struct Case {
        Rows board, want;
    };
    const Rows below = {"...XO......", "...XO......", "...XO......", "...XO......", "...XO......", "...XO......"};
    const Rows belowWant = {"111BW222222", "111BW222222", "111BW222222", "111BW222222", "111BW222222", "111BW222222"};
    Case cases[] = {
        {{"..XO.X.XO..", "..XO.XXXO..", "..XO.XOOO..", "..XOXXO....", "..XXOOO...."},
         {"11B11B1BW22", "11B11BBBW22", "11B11BWWW22", "11B1BBW2222", "11BBWWW2222"}},
        {{"XOOO.X.XO..", "XOOO.XXXO..", "XOOO.XOOO..", "XXXOXXO....", "..XXOOO...."},
         {"B1111B1BW22", "B1111BBBW22", "B1111BWWW22", "BBB1BBW2222", "11BBWWW2222"}},
    };
    for (Case& c : cases) {
        c.board.insert(c.board.end(), below.begin(), below.end());
        c.want.insert(c.want.end(), belowWant.begin(), belowWant.end());
        const whole_board b(c.board);
        EXPECT_EQ(score_rows(b), c.want) << c.board[0];
        EXPECT_EQ(score_rows(b.swapped()), swap_chars(c.want)) << c.board[0];
    }
}

TEST(ScoreBoards, UnfinishedBoardsFail) {
    const Rows cases[] = {
        // the border between the two sides is open
        {".........", ".........", ".........", ".........", "...XO....", "...XO....", "...XO....", "...XO....",
         "...XO...."},
        // white's wall ends in a two-stone chain in atari at the edge: black
        // takes it at the lower right and the wall is broken
        {"...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XO....", "...XXO...", "...XOX...",
         "...XO...."},
        // one colour has only one area
        {".........", ".........", ".........", ".........", "XXXXXXXXX", ".........", ".........", ".........",
         "........."},
        // an empty board
        {".....", ".....", ".....", ".....", "....."},
    };
    for (const Rows& rows : cases) EXPECT_EQ(score_rows(whole_board(rows)), Rows{"failure"}) << rows[4];
}

// ---------------------------------------------------------------- score

// score = prisoners + territory + 2 x dead stones: black captured one white
// stone in its corner, and each side has one dead invader.
TEST(ScoreCount, PrisonersTerritoryAndDeadStones) {
    const whole_board b({"...XO....", "...XO....", "...XO....", "...XO....", ".O.XO.X..", "...XO....", "...XO....",
                         "...XO....", "...XO...."});
    b.define();
    vak::CTejun moves = b.tejun();
    const int n = b.n, N = n * n;
    for (int w : {0 + N, 1, n}) moves.m_moves[moves.m_len++] = static_cast<std::uint16_t>(w);
    auto ev = std::make_unique<CEval>(moves);
    ev->Init(0, -1, nullptr, vak::kScoreBudget);
    ASSERT_EQ(ev->prisoners[0], 1);
    ev->EHantei();
    ASSERT_NE(ev->status, vak::kJudgeOpen);
    // Black: 27 points left of its wall, less the invader and two own stones
    // (24 empty), one prisoner, the invader twice. White: 36 points, less
    // the invader (35 empty), the invader twice.
    EXPECT_EQ(ev->score[0], 24 + 1 + 2);
    EXPECT_EQ(ev->score[1], 35 + 2);
}

// The verbose result text: the margin (no compensation points) and the
// elapsed seconds; an unfinished game also writes its note to standard error.
TEST(ScoreCount, VerboseResultText) {
    struct Case {
        Rows board;
        std::string head, err;
    };
    const Case cases[] = {
        {kSmall, "白5目勝ち (", ""},
        {Rows{"..XO.", "..XO.", "..XO.", "..XO.", "..XO."}, "黒5目勝ち (", ""},
        {Rows(9, "...X.O..."), "盤面持碁\nダメが詰まっていません (", ""},
        {Rows(5, "....."), "終局とは思えません (", "未終局\n"},
    };
    for (const Case& c : cases) {
        CVakApp app;
        app.m_verbose = 1;
        testing::internal::CaptureStdout();
        testing::internal::CaptureStderr();
        app.MakeScore(whole_board(c.board).cells);
        const std::string out = testing::internal::GetCapturedStdout();
        EXPECT_EQ(testing::internal::GetCapturedStderr(), c.err) << c.head;
        EXPECT_EQ(out.rfind(c.head, 0), 0u) << out;
        EXPECT_EQ(out.substr(out.size() - 3), "s)\n") << out;
    }
}

// ---------------------------------------------------------------- answer line

TEST(ScoreMode, AnswerLines) {
    std::ostringstream out;
    vak::score_mode({{"board_arrangement", whole_board(kSmall).cells}}, out);
    EXPECT_EQ(out.str(),
              "{\"board\":[\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\",\"2\","
              "\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\",\"2\"],\"result\":\"success\"}\n");
    out.str("");
    vak::score_mode({{"board_arrangement", std::vector<int>(25, 0)}}, out);
    EXPECT_EQ(out.str(), "{\"result\":\"failure\"}\n");
}

// Size checks first, then colour codes (any code but 0, 1, 2 is refused, not
// read as empty), then the side the scorer takes.
TEST(ScoreMode, SizeErrors) {
    struct Case {
        std::size_t cells;
        int last;  // code of the last cell, the others empty
        const char* message;
    };
    const char* const odd = "input error: board_arrangement entry is out of range";
    const Case cases[] = {
        {362, 0, "input board is too large."},
        {400, 0, "input board is too large."},
        {10, 0, "input board size must be a square number"},
        {16, 0, "Invalid input"},
        {0, 0, "Invalid input"},
        {4, 0, "Invalid input"},
        {25, 3, odd},
        {25, -1, odd},
        {81, 2147483647, odd},
        {16, 7, odd},
        {362, 3, "input board is too large."},
    };
    for (const Case& c : cases) {
        std::ostringstream out;
        std::vector<int> cells(c.cells, 0);
        if (!cells.empty()) cells.back() = c.last;
        try {
            vak::score_mode({{"board_arrangement", cells}}, out);
            ADD_FAILURE() << c.cells << " cells: no failure";
        } catch (const std::runtime_error& e) {
            EXPECT_STREQ(e.what(), c.message) << c.cells << " " << c.last;
        }
        EXPECT_EQ(out.str(), "");
    }
    CVakApp app;
    EXPECT_THROW(app.MakeScore(std::vector<int>(20 * 20, 0)), std::runtime_error);
}

// The README scores examples/finished_game.json with the built program: the
// white stone in black's corner and the black one in white's side are dead and
// take the owner's digit, the one point between the walls is dame.
TEST(ScoreMode, ReadmeExampleGame) {
    const Rows board = {
        "...XO....", ".O.XO....", "...XO....", "...XO..X.", "...XO....",
        "XXX.O....", "OOOOO....", ".........", ".........",
    };
    std::ifstream in(std::string(VAK_EXAMPLES) + "/finished_game.json");
    std::string line;
    ASSERT_TRUE(std::getline(in, line));
    ASSERT_EQ(nlohmann::json::parse(line).at("board_arrangement"), nlohmann::json(whole_board(board).cells));

    const vaktest::run_result r = vaktest::run_vak({"--mode", "score"}, line + "\n");
    ASSERT_EQ(r.status, 0) << r.err;
    ASSERT_EQ(std::count(r.out.begin(), r.out.end(), '\n'), 1) << r.out;
    const nlohmann::json answer = nlohmann::json::parse(r.out);
    EXPECT_EQ(answer.at("result"), "success");
    std::string chars;
    for (const nlohmann::json& c : answer.at("board")) chars += c.get<std::string>();
    Rows rows;
    for (std::size_t i = 0; i < chars.size(); i += 9) rows.push_back(chars.substr(i, 9));
    EXPECT_EQ(rows, (Rows{
                        "111BW2222",
                        "111BW2222",
                        "111BW2222",
                        "111BW2222",
                        "111BW2222",
                        "BBB0W2222",
                        "WWWWW2222",
                        "222222222",
                        "222222222",
                    }));
}

// ---------------------------------------------------------------- batch driver

class BatchDriver : public testing::Test {
protected:
    std::filesystem::path dir;
    void SetUp() override {
        dir = std::filesystem::temp_directory_path() /
              ("vak_batch_" + std::string(testing::UnitTest::GetInstance()->current_test_info()->name()));
        std::filesystem::create_directories(dir);
    }
    void TearDown() override { std::filesystem::remove_all(dir); }
    std::string file(const std::string& name, const std::string& content) const {
        const auto p = dir / name;
        std::ofstream(p, std::ios::binary) << content;
        return p.string();
    }
    static std::string slurp(const std::string& path) {
        std::ifstream in(path, std::ios::binary);
        return std::string(std::istreambuf_iterator<char>(in), std::istreambuf_iterator<char>());
    }
};

TEST_F(BatchDriver, ReadsBoardCharactersAndSkipsTheRest) {
    EXPECT_EQ(CVakApp::ReadBoardFromFile(file("a", ".BW\r\nx W.\n")), (std::vector<int>{0, 1, 2, 2, 0}));
}

TEST_F(BatchDriver, ScoresAFileIntoRowsWithCrLf) {
    std::string board;
    for (const auto& row : kSmall) {
        for (char ch : row) board += ch == 'X' ? 'B' : ch == 'O' ? 'W' : '.';
        board += "\r\n";
    }
    const std::string out = dir / "out";
    CVakApp::Main(0, "OXA_TANVOREL_SCORE", {file("in", board), out});
    EXPECT_EQ(slurp(out), "1BW22\r\n1BW22\r\n1BW22\r\n1BW22\r\n1BW22\r\n");
    // An unfinished game writes an empty file.
    CVakApp::Main(0, "OXA_TANVOREL_SCORE", {file("in2", std::string(25, '.')), out});
    EXPECT_EQ(slurp(out), "");
}

TEST_F(BatchDriver, WrongNumberOfArgs) {
    for (const char* mode : {"OXA_TANVOREL", "OXA_TANVOREL_SCORE"}) {
        testing::internal::CaptureStderr();
        CVakApp::Main(0, mode, {file("in", "."), "x", "y"});
        EXPECT_EQ(testing::internal::GetCapturedStderr(), "Wrong number of args") << mode;
    }
    testing::internal::CaptureStderr();
    CVakApp::Main(0, "OTHER", {});
    EXPECT_EQ(testing::internal::GetCapturedStderr(), "");
}

TEST_F(BatchDriver, FilesThatCannotBeOpened) {
    const std::string missing = (dir / "missing").string();
    try {
        CVakApp::Main(0, "OXA_TANVOREL_SCORE", {missing, (dir / "out").string()});
        ADD_FAILURE() << "no failure";
    } catch (const std::runtime_error& e) {
        EXPECT_EQ(std::string(e.what()), "Error: cannot open file(" + missing + ")");
    }
    const std::string unwritable = (dir / "no_dir" / "out").string();
    EXPECT_THROW(CVakApp::WriteScoreToFile({'1'}, unwritable), std::runtime_error);
}

// The extraction file is padded to 361 points; the target comes from standard input.
TEST_F(BatchDriver, ExtractionFileIsPaddedAndCut) {
    std::istringstream in("60\n");
    auto* old = std::cin.rdbuf(in.rdbuf());
    testing::internal::CaptureStdout();
    const CVakApp::BoardInput short_board = CVakApp::BoardInput::FromFile(file("s", "B\r\nW\r\n"));
    const CVakApp::BoardInput long_board = CVakApp::BoardInput::FromFile(file("l", std::string(400, 'B')));
    const std::string shown = testing::internal::GetCapturedStdout();
    std::cin.rdbuf(old);
    ASSERT_EQ(short_board.board_arrangement.size(), 361u);
    EXPECT_EQ(short_board.board_arrangement[0], 1);
    EXPECT_EQ(short_board.board_arrangement[1], 2);
    EXPECT_EQ(short_board.board_arrangement[2], 0);
    EXPECT_EQ(short_board.target_stone, 60);
    EXPECT_EQ(short_board.player_on_move, 1);
    EXPECT_EQ(long_board.board_arrangement.size(), 361u);
    EXPECT_EQ(shown, "input m_tsup(0~360)\ninput m_tsup(0~360)\n");
}

}  // namespace
