// Extract mode end to end over pipes: the first answer, every edit type and
// its answer, the end of the run, bad edit lines, and a host's whole path from
// a board to a solve answer with the example files.
#include <gtest/gtest.h>

#include <fstream>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "solver_switch/switch.h"
#include "tests/support/reference_reader.h"
#include "tests/support/vak_process.h"
#include "tests/support/whole_board.h"
#include "tsume/tsume.h"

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
// and leaves later lines unread. The staged solver takes the corner group
// ("target" false) until htbp grows the region past its 63 points; the core
// solvers take that one ("target" true), and the flag stays with the run.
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
    const bool target[7] = {false, false, false, false, false, true, true};
    for (std::size_t i = 0; i < 7; ++i) {
        EXPECT_EQ(a[i]["result"], "success") << i;
        EXPECT_EQ(a[i]["target"], target[i]) << i;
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

// An edit line carrying "target_stone" moves the target before its edit; one
// carrying "target_flag" true skips the staged solver, and the target's stone
// is marked 1 in place of 2 (a region point).
TEST(HostExtract, EditLineMovesTheTarget) {
    struct Case {
        bool set_flag;
        bool target;
        int mark;  // "board_marks" of the new target's stone
    };
    const Case cases[] = {{false, false, 2}, {true, true, 1}};
    for (const Case& c : cases) {
        json moved = edit(80, "black");
        moved["target_stone"] = 60;
        if (c.set_flag) moved["target_flag"] = true;
        const run_result r = run_vak({"--mode", "extract"}, lines_of({first_line(), moved}));
        EXPECT_EQ(r.status, 0) << c.set_flag;
        const std::vector<json> a = answers(r);
        ASSERT_EQ(a.size(), 2u) << c.set_flag;
        EXPECT_EQ(a[1]["result"], "success") << c.set_flag;
        EXPECT_EQ(a[1]["target"], c.target) << c.set_flag;
        EXPECT_EQ(a[1]["board_marks"][60], c.mark) << c.set_flag;
        EXPECT_EQ(a[1]["board_marks"][0], 0) << c.set_flag;
    }
}

// The answer's "target" names the solver that loads the problem: false where
// the staged solver accepts it, true where the staged solver refuses and the
// core solvers accept it (a frame of the target's colour, 'K'), false again
// when every solver refuses, also when the staged solver takes a problem whose
// frame needs the core and the core refuses it. The staged load is checked on
// the answer's codes.
TEST(HostExtract, TargetFlagOfTheAnswer) {
    struct Case {
        const char* name;
        std::vector<std::string> board;
        int stone;  // the target stone
        const char* result;
        bool target;
        int staged_status;  // the staged load of the answer's "mstt" (no answer codes: unused)
    };
    const Case cases[] = {
        {"staged accepts", kCorner, 0, "success", false, TSU_RUNNING},
        {"own-colour frame",
         {"X.XOX....", "XXXOX....", "OOOOX....", "XXXX.....", ".........", ".........", ".........", ".........",
          "........."},
         0,
         "success",
         true,
         TSU_END_ATTACKER_FIRST},
        {"too big for all",
         {".........", ".........", ".........", ".........", "....X....", ".........", ".........", ".........",
          "........."},
         40,
         "failure",
         false,
         0},
        // White's edge group with Black's stones inside: the region is framed
        // by White alone (no attacker's frame, code 4), which no solver takes.
        {"no frame of the attacker",
         {"......OX.", ".....OOX.", "..O..OXO.", ".....OXX.", "..O..OOX.", "......OXO", "..O.O.OX.", "......OXX",
          "......OOX"},
         53,
         "failure",
         false,
         0},
        // A frame of the other colour in two parts sends the host to the core,
        // which refuses the 63 points that the staged solver takes.
        {"two frames, too big for the core",
         {"..X..........", ".OO......X...", ".......X.O...", "..X.........O", ".O......X..O.", "..O...O.X...O",
          "...O.O......O", "..X.X..X...XX", "X........XO..", ".............", "X..X.......O.", "O..XX..XX..XO",
          "X..OX.O....OO"},
         35,
         "failure",
         false,
         0},
    };
    for (const Case& c : cases) {
        const vaktest::whole_board b(c.board);
        const json line = {{"board_arrangement", b.cells}, {"target_stone", c.stone}, {"player_on_move", 2}};
        const run_result r = run_vak({"--mode", "extract"}, line.dump() + "\n");
        ASSERT_EQ(r.status, 0) << c.name << r.err;
        const std::vector<json> a = answers(r);
        ASSERT_EQ(a.size(), 1u) << c.name;
        EXPECT_EQ(a[0]["result"], c.result) << c.name;
        EXPECT_EQ(a[0]["target"], c.target) << c.name;
        if (!a[0].contains("mstt")) continue;
        const std::vector<std::int32_t> codes = a[0]["mstt"].get<std::vector<std::int32_t>>();
        std::string coded;
        for (const std::string& row : vaktest::code_rows(codes.data(), 9)) coded += row;
        EXPECT_EQ(coded.find('K') != std::string::npos, c.target) << c.name;
        vak::CBp::BanDefine(9);
        vak::TsuBanDef(9);
        ::tsume_pa pa{};
        std::vector<std::int32_t> mstt = codes;
        pa.point_codes = mstt.data();
        pa.target_point = c.stone;
        pa.to_move = 2;  // white to play against the black target
        pa.focus_point = -1;
        pa.aux_point = -1;
        pa.memory_budget = std::int64_t{1} << 26;
        const ::tsume_rs* rs = vak::tsu_i(false, &pa, 0);
        EXPECT_EQ(rs->status, c.staged_status) << c.name;
        vak::tsu_p(false, TSU_OP_FREE);
    }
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
        {R"({"board_arrangement":[3,1,2,0],"target_stone":1})",
         "input error: board_arrangement entry is out of range\n"},
        {R"({"board_arrangement":[1,-1,2,0],"target_stone":0})",
         "input error: board_arrangement entry is out of range\n"},
        {R"({"board_arrangement":[1,0,2,2147483648],"target_stone":0})",
         "input error: board_arrangement entry is out of range\n"},
        // A target off the board, or on an empty point, is no input error:
        // the answer says there is no target stone.
        {R"({"board_arrangement":[1,0,2,0],"target_stone":-1,"player_on_move":2})", ""},
        {R"({"board_arrangement":[1,0,2,0],"target_stone":4,"player_on_move":2})", ""},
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
// answer's "mstt" and "target". The answer's "target" is false: the staged
// solver takes the problem; the core solvers (flag true) give the same answer.
TEST(HostExtract, ExamplePathFromBoardToAnswer) {
    const std::string dir = VAK_EXAMPLES;
    const json board = read_json(dir + "/corner_group.json");
    const json options = read_json(dir + "/solve_options.json");
    // The README's options count a group living in seki as alive, as players do.
    EXPECT_EQ(options["sekiiki"], true);
    const run_result x = run_vak({"--mode", "extract"}, board.dump() + "\n");
    ASSERT_EQ(x.status, 0) << x.err;
    const std::vector<json> a = answers(x);
    ASSERT_EQ(a.size(), 1u);
    ASSERT_EQ(a[0]["result"], "success");
    EXPECT_EQ(a[0]["target"], false);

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
              (json{{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", false}, {"win_positions", {2}}}));

    request["target_flag"] = true;
    const run_result core = run_vak({"--mode", "solve"}, request.dump() + "\n");
    ASSERT_EQ(core.status, 0) << core.err;
    const std::vector<json> core_lines = answers(core);
    ASSERT_FALSE(core_lines.empty());
    EXPECT_EQ(core_lines.back()["win_positions"], lines.back()["win_positions"]);
    EXPECT_EQ(core_lines.back()["target"], true);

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
