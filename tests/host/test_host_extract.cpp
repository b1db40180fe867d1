// Extract mode end to end over pipes: the first answer, every edit type and
// its answer, the end of the run, bad edit lines, and a host's whole path from
// a board to a solve answer with the example files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/reference_reader.h"
#include "tests/support/vak_process.h"
#include "tests/support/whole_board.h"

namespace {

using nlohmann::json;
using vaktest::run_result;
using vaktest::run_vak;

// The corner group of the example on a 9 by 9 board: black's pyramid four.
const std::vector<std::string> kCorner = {
    "X...XO...", "XX.XXO...", "OXXXOO...", "OOOO.....", ".........", ".........", "......X..", ".........", ".........",
};

json first_line(int target = 0) {
    return {
        {"board_arrangement", vaktest::whole_board(kCorner).cells}, {"target_stone", target}, {"player_on_move", 2}};
}

json edit(int position, const char* type) { return {{"position", position}, {"type", type}}; }

std::string lines_of(const std::vector<json>& lines) {
    std::string text;
    for (const json& j : lines) text += j.dump() + "\n";
    return text;
}

std::vector<json> answers(const run_result& r) {
    std::vector<json> out;
    std::istringstream in(r.out);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Every edit type answers once; a removed target ends the run with status 0
// and leaves later lines unread.
TEST(HostExtract, EditSession) {
    const run_result r = run_vak({"--mode", "extract"}, lines_of({
                                                            first_line(),
                                                            edit(40, "black"),
                                                            edit(40, "white"),
                                                            edit(40, "remove"),
                                                            edit(5, "gaishu"),
                                                            edit(60, "htbp"),
                                                            edit(2, "white"),
                                                            edit(0, "remove"),
                                                            edit(1, "bogus"),
                                                        }));
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    const std::vector<json> a = answers(r);
    ASSERT_EQ(a.size(), 8u);
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(a[i]["result"], "success") << i;
        EXPECT_EQ(a[i]["target"], true) << i;
        EXPECT_EQ(a[i]["mstt"].size(), 362u) << i;
        EXPECT_EQ(a[i]["board_marks"].size(), 81u) << i;
        EXPECT_EQ(a[i]["extracted_board"].size(), 81u) << i;
    }
    // The stones placed far from the group leave its problem as it was.
    for (std::size_t i = 1; i < 5; ++i) EXPECT_EQ(a[i]["mstt"], a[0]["mstt"]) << i;
    // htbp takes the far black stone into the problem.
    EXPECT_EQ(a[5]["board_marks"][60], 2);
    EXPECT_EQ(a[5]["mstt"][60], 1);
    // A white stone in the eye space is a stone of the other colour.
    EXPECT_EQ(a[6]["mstt"][2], 2);
    EXPECT_EQ(a[7], (json{{"result", "failure"}, {"target", true}}));
}

// Without a stone on the target the first answer has no boards, and the loop
// still reads edits; the next answer without a target ends the run.
TEST(HostExtract, FirstBoardWithoutTarget) {
    const run_result r =
        run_vak({"--mode", "extract"}, lines_of({first_line(40), edit(41, "black"), edit(42, "white")}));
    EXPECT_EQ(r.status, 0);
    const std::vector<json> a = answers(r);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[0], (json{{"result", "failure"}, {"target", false}}));
    EXPECT_EQ(a[1], (json{{"result", "failure"}, {"target", false}}));
}

// An edit line carrying "target_stone" moves the target before its edit.
TEST(HostExtract, EditLineMovesTheTarget) {
    json moved = edit(80, "black");
    moved["target_stone"] = 60;
    const run_result r = run_vak({"--mode", "extract"}, lines_of({first_line(), moved}));
    EXPECT_EQ(r.status, 0);
    const std::vector<json> a = answers(r);
    ASSERT_EQ(a.size(), 2u);
    EXPECT_EQ(a[1]["board_marks"][60], 1);
    EXPECT_EQ(a[1]["board_marks"][0], 0);
}

TEST(HostExtract, EndOfInputInTheEditLoop) {
    const run_result r = run_vak({"--mode", "extract"}, first_line().dump());  // no final line feed
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(answers(r).size(), 1u);
}

// A bad edit line ends the run with status 1 and its message; the answers
// before it stand.
TEST(HostExtract, BadEditLines) {
    struct Case {
        std::string line;
        std::string message;
    };
    const Case cases[] = {
        {edit(40, "grey").dump(), "unknown type given"},
        {edit(81, "black").dump(), "input error: position is outside the board"},
        {edit(-1, "gaishu").dump(), "input error: position is outside the board"},
        {R"({"position":40,"type":"black","target_stone":-3})", "input error: target_stone is outside the board"},
        {R"({"type":"black"})", "[json.exception.out_of_range.403] key 'position' not found"},
        {R"({"position":40})", "[json.exception.out_of_range.403] key 'type' not found"},
    };
    for (const Case& c : cases) {
        const run_result r = run_vak({"--mode", "extract"}, first_line().dump() + "\n" + c.line + "\n");
        EXPECT_EQ(r.status, 1) << c.line;
        EXPECT_EQ(r.err, c.message + "\n") << c.line;
        EXPECT_EQ(answers(r).size(), 1u) << c.line;
    }
}

TEST(HostExtract, BadFirstLines) {
    const std::pair<std::string, std::string> cases[] = {
        {R"({"board_arrangement":[0,0,0,0],"target_stone":0,"player_on_move":1})", ""},
        {R"({"board_arrangement":[],"target_stone":0})", "input error: board is empty\n"},
        {R"({"board_arrangement":[0,0,0],"target_stone":0})", "input board size must be a square number\n"},
        {R"({"target_stone":0})", "[json.exception.out_of_range.403] key 'board_arrangement' not found\n"},
    };
    for (const auto& [line, message] : cases) {
        const run_result r = run_vak({"--mode", "extract"}, line + "\n");
        EXPECT_EQ(r.status, message.empty() ? 0 : 1) << line;
        EXPECT_EQ(r.err, message) << line;
    }
}

// ---------------------------------------------------------------- the example path

json read_json(const std::string& path) {
    std::ifstream in(path);
    EXPECT_TRUE(in.good()) << path;
    json j;
    in >> j;
    return j;
}

// A host's path from a whole board to an answer, as the README shows it:
// extract the problem, then solve with the board, the solve options and the
// answer's "mstt" and "target" flag.
TEST(HostExtract, ExamplePathFromBoardToAnswer) {
    const std::string dir = VAK_EXAMPLES;
    const json board = read_json(dir + "/corner_group.json");
    const json options = read_json(dir + "/solve_options.json");
    const run_result x = run_vak({"--mode", "extract"}, board.dump() + "\n");
    ASSERT_EQ(x.status, 0) << x.err;
    const std::vector<json> a = answers(x);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0]["result"], "success");

    json request = board;
    request.update(options);
    request["mstt"] = a[0]["mstt"];
    request["target_flag"] = a[0]["target"];
    const run_result s = run_vak({"--mode", "solve"}, request.dump() + "\n");
    ASSERT_EQ(s.status, 0) << s.err;
    const std::vector<json> lines = answers(s);
    ASSERT_FALSE(lines.empty());
    // White to play kills the black corner group at its vital point, 2.
    EXPECT_EQ(lines.back(),
              (json{{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {2}}}));

    // The reference reader on the extracted problem (its corner, cut to 8 by 8)
    // finds the same winning first moves for white.
    const int n = 19, side = 8;
    std::vector<std::string> rows(side, std::string(side, '#'));
    for (int p = 0; p < n * n; ++p) {
        const int code = a[0]["mstt"][p].get<int>();
        if (code == -1) continue;
        const int r = p / n, c = p % n;
        ASSERT_TRUE(r < side && c < side) << "coded point " << p << " off the corner";
        const char kinds[] = {'.', 'O', 'X', '?', 'M', '?', '?', '?'};
        char ch = kinds[code & 7];
        ASSERT_NE(ch, '?') << "code " << code << " at " << p;
        if (p == board["target_stone"].get<int>()) ch = 'T';
        rows[static_cast<std::size_t>(r)][static_cast<std::size_t>(c)] = ch;
    }
    const vakref::ref_reading ref = vakref::read({rows, 2, options["sekiiki"].get<bool>() ? 1 : 0});
    ASSERT_TRUE(ref.complete);
    std::vector<int> wins;
    for (int w : ref.wins) wins.push_back(w == side * side ? n * n : (w / side) * n + w % side);
    EXPECT_EQ(json(wins), lines.back()["win_positions"]);
}

}  // namespace
