// The vak program end to end over pipes: command line, notices, exit statuses,
// strict JSON lines in every mode, and the solve request's checks in order.
#include <gtest/gtest.h>

#include <cctype>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/solve_request.h"
#include "tests/support/vak_process.h"

namespace {

using nlohmann::json;
using vaktest::run_result;
using vaktest::run_vak;

const std::string kUsage =
    "usage: vak [options] ... \n"
    "options:\n"
    "  -v, --version     print version string\n"
    "      --compiled    print compiled datetime string\n"
    "      --mode        mode (extract,solve) (string [=])\n"
    "  -?, --help        print this message\n";

// Shape of the build-date notice: '@' an upper-case letter, '%' a lower-case
// one, '_' a digit or a blank, '#' a digit, anything else itself.
const std::string kCompiled = "compiled at: @%% _# #### ##:##:##\n";

bool matches(const std::string& text, const std::string& shape) {
    if (text.size() != shape.size()) return false;
    for (std::size_t i = 0; i < text.size(); ++i) {
        const unsigned char c = static_cast<unsigned char>(text[i]);
        const bool ok = shape[i] == '@'   ? std::isupper(c) != 0
                        : shape[i] == '%' ? std::islower(c) != 0
                        : shape[i] == '_' ? (c == ' ' || std::isdigit(c) != 0)
                        : shape[i] == '#' ? std::isdigit(c) != 0
                                          : c == static_cast<unsigned char>(shape[i]);
        if (!ok) return false;
    }
    return true;
}

// ---------------------------------------------------------------- command line

TEST(HostCli, CommandLineTable) {
    struct Case {
        std::vector<std::string> args;
        int status;
        std::string err;     // exact text, or a shape
        bool shape = false;  // err is a shape for matches()
    };
    const Case cases[] = {
        {{}, 1, "error: mode should be specified\n" + kUsage},
        {{"--help"}, 0, kUsage},
        {{"-?"}, 0, kUsage},
        {{"--help", "--bogus"}, 0, kUsage},
        {{"--mode", "solve", "-?"}, 0, kUsage},
        {{"--version"}, 0, "0.0.0\n"},
        {{"-v"}, 0, "0.0.0\n"},
        {{"--compiled"}, 0, kCompiled, true},
        {{"--version", "--compiled"}, 0, kCompiled + "0.0.0\n", true},
        {{"-v", "--compiled", "stray"}, 0, kCompiled + "0.0.0\n", true},
        {{"--bogus"}, 1, "undefined option: --bogus\n" + kUsage},
        {{"-x"}, 1, "undefined short option: -x\n" + kUsage},
        {{"--version=1"}, 1, "option value is invalid: --version=1\n" + kUsage},
        {{"--mode", "foo"}, 1, "option value is invalid: --mode=foo\n" + kUsage},
        {{"--mode=Solve"}, 1, "option value is invalid: --mode=Solve\n" + kUsage},
        {{"--mode", "extract,solve"}, 1, "option value is invalid: --mode=extract,solve\n" + kUsage},
        {{"--mode"}, 1, "option needs value: --mode\n" + kUsage},
        {{"--mode", "foo", "--bogus"}, 1, "option value is invalid: --mode=foo\n" + kUsage},
        // With a mode the notice options are ignored; here the mode finds no input.
        {{"--mode", "solve", "--version", "--compiled"}, 1, "input required\n"},
        {{"--mode=score", "-v"}, 1, "input required\n"},
    };
    for (const Case& c : cases) {
        std::string words;
        for (const auto& a : c.args) words += " " + a;
        const run_result r = run_vak(c.args, "");
        EXPECT_EQ(r.status, c.status) << words;
        EXPECT_EQ(r.out, "") << words;
        if (c.shape) {
            EXPECT_TRUE(matches(r.err, c.err)) << words << ": " << r.err;
        } else {
            EXPECT_EQ(r.err, c.err) << words;
        }
    }
}

// A rejected command line ends before any input is read.
TEST(HostCli, BadModeReadsNoInput) {
    const run_result r = run_vak({"--mode", "sovle"}, "{\"board_arrangement\":[]}\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.out, "");
    EXPECT_EQ(r.err, "option value is invalid: --mode=sovle\n" + kUsage);
}

// ---------------------------------------------------------------- input lines

TEST(HostCli, InputRequiredInEveryMode) {
    for (const char* mode : {"extract", "solve", "score"}) {
        const run_result r = run_vak({"--mode", mode}, "");
        EXPECT_EQ(r.status, 1) << mode;
        EXPECT_EQ(r.out, "") << mode;
        EXPECT_EQ(r.err, "input required\n") << mode;
    }
}

// An empty line, a line that is no JSON and text after the value are parse
// errors with status 1 and no answer, in every mode.
TEST(HostCli, StrictLinesInEveryMode) {
    const std::string lines[] = {"\n", "\n{}\n", "   \n", "nope\n", "{\"a\":1} x\n", "{}{}\n", "{\"a\":\n", "[1,]\n"};
    for (const char* mode : {"extract", "solve", "score"})
        for (const auto& line : lines) {
            const run_result r = run_vak({"--mode", mode}, line);
            EXPECT_EQ(r.status, 1) << mode << " [" << line << "]";
            EXPECT_EQ(r.out, "") << mode << " [" << line << "]";
            EXPECT_EQ(r.err.rfind("[json.exception.parse_error.101]", 0), 0u) << mode << ": " << r.err;
            EXPECT_EQ(r.err.back(), '\n');
        }
}

// A NUL byte anywhere in a line, and a line longer than a mebibyte, are input
// errors with status 1 in every mode; the long line is not read to its end.
TEST(HostCli, NulBytesAndLongLinesInEveryMode) {
    using namespace std::string_literals;
    const std::string nul = "input error: line holds a NUL byte\n";
    const std::string too_long = "input error: line longer than 1048576 bytes\n";
    const std::string max_spaces(1 << 20, ' ');
    struct Case {
        std::string input;
        std::string err;
    };
    const Case cases[] = {
        {"{\"a\":1}\0garbage\n"s, nul},
        {"{\"a\":1}\0"s, nul},
        {"\0\n"s, nul},
        {max_spaces + " {}\n", too_long},
        {max_spaces + " {}", too_long},
        {max_spaces + std::string(40 << 20, '['), too_long},
    };
    for (const char* mode : {"extract", "solve", "score"})
        for (const Case& c : cases) {
            SCOPED_TRACE(testing::Message()
                         << mode << " " << testing::PrintToString(c.input.substr(0, 12)) << " size " << c.input.size());
            const run_result r = run_vak({"--mode", mode}, c.input);
            EXPECT_EQ(r.status, 1);
            EXPECT_EQ(r.out, "");
            EXPECT_EQ(r.err, c.err);
        }
    // A line of exactly the bound is read and parsed (here: not an object).
    const run_result r = run_vak({"--mode", "solve"}, std::string((1 << 20) - 2, ' ') + "17\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err.rfind("[json.exception.type_error.304]", 0), 0u) << r.err;
}

// The same refusals in the solve run's other loops: the reply loop after the
// final line, and the abort poll during a search (at its first poll, before
// any progress line).
TEST(HostCli, NulBytesAndLongLinesInTheSolveLoops) {
    using namespace std::string_literals;
    // Straight three: solved at once. Thirty points in the corner (the 64-bit core): a search of minutes.
    const std::string quick = vaktest::solve_request({"...TM", "TTTTM", "MMMMM", "#####", "#####"}, 2).dump() + "\n";
    const std::string slow =
        vaktest::solve_request(
            {"......TM", "......TM", "......TM", "......TM", "......TM", "TTTTTTTM", "MMMMMMMM", "########"}, 2)
            .dump() +
        "\n";
    const std::string final_line =
        "{\"exsts\":0,\"hantei\":1,\"result\":\"success\",\"target\":true,\"win_positions\":[1]}\n";
    struct Case {
        std::string input;
        std::string out;  // exact output; "progress": progress lines only
        std::string err;
    };
    const std::string nul = "input error: line holds a NUL byte\n";
    const std::string too_long = "input error: line longer than 1048576 bytes\n";
    const std::string long_line = std::string(2 << 20, ' ') + "{\"abort\":true}\n";
    const Case cases[] = {
        {quick + "{\"tejun\":[1]}\0x\n"s, final_line, nul},
        {quick + "{\"abort\":true}\0\n"s, final_line, nul},
        {quick + long_line, final_line, too_long},
        {slow + "{\"abort\":true}\0x\n"s, "", nul},
        {slow + "{\"abort\":false}\0"s, "", nul},
        // The poll takes what has arrived, so the refusal may come a poll or two later.
        {slow + long_line, "progress", too_long},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.input.substr(c.input.find('\n') + 1, 24)));
        const run_result r = run_vak({"--mode", "solve"}, c.input);
        EXPECT_EQ(r.status, 1);
        EXPECT_EQ(r.err, c.err);
        if (c.out != "progress") {
            EXPECT_EQ(r.out, c.out);
            continue;
        }
        std::size_t at = 0;
        for (std::size_t lf; (lf = r.out.find('\n', at)) != std::string::npos; at = lf + 1)
            EXPECT_EQ(json::parse(r.out.substr(at, lf - at)).at("result"), "processing");
        EXPECT_EQ(at, r.out.size());
    }
}

// ---------------------------------------------------------------- solve request

// A valid 3 by 3 request (target flag false: the staged route).
json base_request() {
    return {{"board_arrangement", {0, 1, 0, 2, 1, 0, 0, 0, 0}},
            {"target_stone", 4},
            {"player_on_move", 1},
            {"mstt", {0, 1, 0, 2, 1, 0, 0, 0, 0}},
            {"detail", "normal"},
            {"yosekou", 1},
            {"sekiiki", false},
            {"tlchka", false},
            {"tlchkb", false},
            {"tlchkc", false},
            {"tlchkp", false},
            {"tlchkq", false},
            {"target_flag", false},
            {"sg", json::array()}};
}

run_result solve(const json& request) { return run_vak({"--mode", "solve"}, request.dump() + "\n"); }

// Starting from an empty object, each step repairs the key the previous step
// was rejected for, so every message must appear in its order: a later key is
// never checked before an earlier one.
TEST(HostCli, SolveRequestErrorsInOrder) {
    const json base = base_request();
    json req = json::object();
    struct Step {
        const char* key;  // key set to value before the run (null: the key is removed)
        json value;
        std::string message;  // the whole standard-error text without its line end
    };
    const std::vector<json> n362(362, 0), n360(360, 0);
    const Step steps[] = {
        {"", nullptr, "[json.exception.out_of_range.403] key 'board_arrangement' not found"},
        {"board_arrangement", "x", "[json.exception.type_error.302] type must be array, but is string"},
        {"board_arrangement", {0, "1"}, "[json.exception.type_error.302] type must be number, but is string"},
        {"board_arrangement", base["board_arrangement"],
         "[json.exception.out_of_range.403] key 'target_stone' not found"},
        {"target_stone", "4", "[json.exception.type_error.302] type must be number, but is string"},
        {"target_stone", 4, "[json.exception.out_of_range.403] key 'mstt' not found"},
        {"player_on_move", "1", "[json.exception.type_error.302] type must be number, but is string"},
        {"player_on_move", 0, "[json.exception.out_of_range.403] key 'mstt' not found"},
        {"board_arrangement", n362, "input board is too large."},
        {"board_arrangement", n360, "input board size must be a square number"},
        {"board_arrangement", {0, 0}, "input board size must be a square number"},
        {"board_arrangement", {0, 0, 0, 0, 3, 0, 0, 0, 0}, "input error: board_arrangement entry is out of range"},
        {"board_arrangement", {0, 0, 0, 0, 1, -1, 0, 0, 0}, "input error: board_arrangement entry is out of range"},
        {"board_arrangement",
         {0, 0, 0, 0, 1, 2, 0, 0, 2147483648LL},
         "input error: board_arrangement entry is out of range"},
        {"board_arrangement", json::array(), "input error: board is empty"},
        {"target_stone", 9, "input error: board is empty"},
        {"board_arrangement", base["board_arrangement"], "input error: target_stone is outside the board"},
        {"target_stone", -1, "input error: target_stone is outside the board"},
        {"target_stone", 4, "[json.exception.out_of_range.403] key 'mstt' not found"},
        {"mstt", {0, 1, 0, 2, 1, 0, 0, 0}, "input error: mstt array is shorter than the board"},
        {"mstt", base["mstt"], "[json.exception.out_of_range.403] key 'detail' not found"},
        {"detail", 1, "[json.exception.type_error.302] type must be string, but is number"},
        {"detail", "Normal", "input error: unknown detail mode"},
        {"detail", "fast", "input error: unknown detail mode"},
        {"detail", "normal", "[json.exception.out_of_range.403] key 'yosekou' not found"},
        {"memory", nullptr, "[json.exception.type_error.302] type must be number, but is null"},
        {"memory", "plenty", "[json.exception.out_of_range.403] key 'yosekou' not found"},
        {"yosekou", "1", "[json.exception.type_error.302] type must be number, but is string"},
        {"yosekou", 1, "[json.exception.out_of_range.403] key 'sekiiki' not found"},
        {"sekiiki", 0, "[json.exception.type_error.302] type must be boolean, but is number"},
        {"sekiiki", false, "[json.exception.out_of_range.403] key 'tlchka' not found"},
        {"tlchka", false, "[json.exception.out_of_range.403] key 'tlchkb' not found"},
        {"tlchkb", true, "[json.exception.out_of_range.403] key 'tlchkc' not found"},
        {"tlchkc", false, "[json.exception.out_of_range.403] key 'tlchkp' not found"},
        {"tlchkp", false, "[json.exception.out_of_range.403] key 'tlchkq' not found"},
        {"tlchkq", "no", "[json.exception.type_error.302] type must be boolean, but is string"},
        {"tlchkq", false, "[json.exception.out_of_range.403] key 'target_flag' not found"},
        {"target_flag", false, "[json.exception.out_of_range.403] key 'sg' not found"},
        {"sg", json(std::vector<int>(65, 1)), "input error: size of sg array should be <= 64"},
        {"sg", {1, 9}, "input error: sg entry is outside the board"},
        {"sg", {-1}, "input error: sg entry is outside the board"},
        {"sg", json(std::vector<int>(64, 4)), "input error: player_on_move is not specified or has invalid value"},
        {"mask", json(std::vector<int>(65, 0)), "input error: size of mask array should be <= 64"},
        {"mask", {0, 19}, "input error: mask entry is out of range"},
        {"mask", {-1}, "input error: mask entry is out of range"},
        {"mask", "x", "[json.exception.type_error.302] type must be array, but is string"},
        {"mask", json(std::vector<int>(64, 18)), "input error: player_on_move is not specified or has invalid value"},
        {"player_on_move", 3, "input error: player_on_move is not specified or has invalid value"},
    };
    for (const Step& s : steps) {
        if (*s.key) req[s.key] = s.value;
        const run_result r = solve(req);
        EXPECT_EQ(r.status, 1) << req.dump();
        EXPECT_EQ(r.out, "") << req.dump();
        EXPECT_EQ(r.err, s.message + "\n") << req.dump();
    }
    // Every key repaired: the line is read whole and the problem reaches the loader.
    req["player_on_move"] = 2;
    const run_result r = solve(req);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":false}\n");
    EXPECT_EQ(r.status, 1);
}

// Lines that are no objects, or whose keys have the wrong type, fail with the
// library's message.
TEST(HostCli, SolveLineNotAnObject) {
    for (const char* line : {"[1,2]\n", "17\n", "\"x\"\n", "null\n"}) {
        const run_result r = run_vak({"--mode", "solve"}, line);
        EXPECT_EQ(r.status, 1) << line;
        EXPECT_EQ(r.out, "") << line;
        EXPECT_EQ(r.err.rfind("[json.exception.type_error.304] cannot use at() with", 0), 0u) << r.err;
    }
}

// Integer keys take numbers (floats truncated) and booleans; "memory" accepts
// any value except null; unknown keys are ignored; a last line without a line
// feed counts.
TEST(HostCli, SolveRequestAcceptedForms) {
    const std::string refused = "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":false}\n";
    const std::vector<std::pair<std::string, json>> forms = {
        {"target_stone", 4.9},
        {"player_on_move", 1.2},
        {"yosekou", true},
        {"memory", 0},
        {"memory", -5},
        {"memory", 1e30},
        {"memory", -1e30},
        {"memory", true},
        {"memory", json::array()},
        {"memory", json::object()},
        {"memory", "9"},
        {"memory", 5000},
        {"memory", 18446744073709551615ull},
        {"extra_key", {1, 2}},
        {"detail", "detail"},
        {"detail", "speed"},
        {"mask", {18, 9, 0}},
        {"sg", {0, 8}},
    };
    for (const auto& [key, value] : forms) {
        json req = base_request();
        req[key] = value;
        const run_result r = solve(req);
        EXPECT_EQ(r.status, 1) << key << "=" << value.dump();
        EXPECT_EQ(r.err, "") << key << "=" << value.dump();
        EXPECT_EQ(r.out, refused) << key << "=" << value.dump();
    }
    const run_result r = run_vak({"--mode", "solve"}, base_request().dump());
    EXPECT_EQ(r.out, refused);
}

// A problem every solver refuses ends the run with "initialization failed",
// echoing the flag, and status 1; later lines are not read.
TEST(HostCli, RefusedLoad) {
    // Flag true: an empty target point, which both core builds refuse.
    json req = base_request();
    req["target_flag"] = true;
    req["board_arrangement"] = std::vector<int>(9, 0);
    req["mstt"] = std::vector<int>(9, -1);
    run_result r = run_vak({"--mode", "solve"}, req.dump() + "\nnot json\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":true}\n");

    // A target on a marked point, with marked stones of the target's colour and
    // class-3 points (13x13, white to move): no target string to search, so the
    // load refuses it rather than reading a string that is not there.
    req["board_arrangement"] = std::vector<int>(169, 0);
    std::vector<int> codes(169, -1);
    for (auto [p, code] :
         {std::pair{7, 5}, {17, 4}, {20, 1}, {29, 48}, {30, 1}, {31, 0}, {32, 0}, {33, 0}, {126, 1}, {139, 5}})
        codes[static_cast<std::size_t>(p)] = code;
    req["mstt"] = codes;
    req["target_stone"] = 17;
    for (int player : {1, 2}) {
        req["player_on_move"] = player;
        r = run_vak({"--mode", "solve"}, req.dump() + "\n");
        EXPECT_EQ(r.status, 1) << "player " << player;
        EXPECT_EQ(r.err, "");
        EXPECT_EQ(r.out, "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":true}\n");
    }

    // Flag false: the staged solver refuses a problem without a marked stone,
    // and searches one it accepts (a marked stone on point 8): the defender
    // cannot live on this board.
    req = base_request();
    r = run_vak({"--mode", "solve"}, req.dump() + "\n{\"abort\":true}\n");
    EXPECT_EQ(r.status, 1);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":false}\n");
    req["mstt"][8] = 4;
    req["board_arrangement"][8] = 2;
    r = run_vak({"--mode", "solve"}, req.dump() + "\n{\"abort\":true}\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.err, "");
    EXPECT_EQ(r.out, "{\"hantei\":12,\"reason\":\"execution failed\",\"result\":\"failure\",\"target\":false}\n");
}

// Boards of side 1 to 19 are defined and loaded; 19 by 19 is the largest.
TEST(HostCli, BoardSides) {
    for (const int n : {1, 2, 3, 18, 19}) {
        json req = base_request();
        req["board_arrangement"] = std::vector<int>(static_cast<std::size_t>(n * n), 0);
        req["mstt"] = std::vector<int>(static_cast<std::size_t>(n * n), -1);
        req["target_stone"] = n * n - 1;
        req["target_flag"] = true;
        const run_result r = solve(req);
        EXPECT_EQ(r.status, 1) << n;
        EXPECT_EQ(r.err, "") << n;
        EXPECT_EQ(r.out, "{\"reason\":\"initialization failed\",\"result\":\"failure\",\"target\":true}\n") << n;
    }
}

// Score mode answers one line and ends with status 0; a size error is a
// message and status 1 without an answer; later lines are not read.
TEST(HostCli, ScoreModeLines) {
    struct Case {
        std::string input, out, err;
        int status;
    };
    const std::string small = "[0,1,2,0,0,0,1,2,0,0,0,1,2,0,0,0,1,2,0,0,0,1,2,0,0]";
    const Case cases[] = {
        {"{\"board_arrangement\":" + small + "}\nnot json\n",
         "{\"board\":[\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\","
         "\"2\",\"1\",\"B\",\"W\",\"2\",\"2\",\"1\",\"B\",\"W\",\"2\",\"2\"],\"result\":\"success\"}\n",
         "", 0},
        {"{\"board_arrangement\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}\n", "{\"result\":\"failure\"}\n",
         "", 0},
        {"{\"board_arrangement\":[0,0,0]}\n", "", "input board size must be a square number\n", 1},
        {"{\"board_arrangement\":[3,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0]}\n", "",
         "input error: board_arrangement entry is out of range\n", 1},
        {"{\"board_arrangement\":[0,0,0,0,0,0,0,0,0,0,0,0,-1,0,0,0,0,0,0,0,0,0,0,0,0]}\n", "",
         "input error: board_arrangement entry is out of range\n", 1},
        {"{\"board_arrangement\":[0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,0,2147483648]}\n", "",
         "input error: board_arrangement entry is out of range\n", 1},
        {"{\"board_arrangement\":[0,0,0,0]}\n", "", "Invalid input\n", 1},
        {"{\"board_arrangement\":[]}\n", "", "Invalid input\n", 1},
    };
    for (const Case& c : cases) {
        const run_result r = run_vak({"--mode", "score"}, c.input);
        EXPECT_EQ(r.status, c.status) << c.input;
        EXPECT_EQ(r.out, c.out) << c.input;
        EXPECT_EQ(r.err, c.err) << c.input;
    }
}

}  // namespace
