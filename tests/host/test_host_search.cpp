// The solve driver in process, on string streams: the final line and nothing
// else on the output, lines waiting on the input read by the abort poll, kept
// for the reply loop, and end of input.
#include <gtest/gtest.h>

#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/jsonline.h"
#include "host/solver.h"
#include "tests/support/solve_request.h"

namespace {

using nlohmann::json;
using Rows = std::vector<std::string>;

// Output lines, parsed.
std::vector<json> lines_of(const std::string& text) {
    std::vector<json> out;
    std::istringstream in(text);
    for (std::string line; std::getline(in, line);) out.push_back(json::parse(line));
    return out;
}

// Rectangular six: the attacker kills at 6.
const Rows kSixSpace = {"...TM", "...TM", "TTTTM", "MMMMM", "#####"};
// Thirty points in the corner (the 64-bit core): a search of minutes, and a
// reply search after the attacker's first move longer than ten seconds.
const Rows kCorner30 = {"......TM", "......TM", "......TM", "......TM", "......TM", "TTTTTTTM", "MMMMMMMM", "########"};

const json kAborted = {
    {"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}};

TEST(HostSearch, FinalLineOnTheGivenOutput) {
    std::istringstream in;
    std::ostringstream out;
    vak::CSolver solver;
    ASSERT_EQ(solver.solve(in, out, vaktest::solve_request(kSixSpace, 2), true), 0);
    const auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 1U);  // a short search: no progress line
    EXPECT_EQ(lines[0],
              json({{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {6}}}));
}

// The poll reads one waiting line a second: a line without "abort" true goes
// to the reply loop, the abort request stops the search; the problem stays
// loaded and the kept line is answered first.
TEST(HostSearch, WaitingLinesAreReadByThePoll) {
    std::istringstream in("{\"abort\":false}\n{\"tejun\":[999]}\n{\"x\":1,\"abort\":true}\n{\"tejun\":[0,-1]}\n");
    std::ostringstream out;
    vak::CSolver solver;
    ASSERT_EQ(solver.solve(in, out, vaktest::solve_request(kCorner30, 2), true), 0);
    auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 3U);
    EXPECT_EQ(lines[0]["result"], "processing");
    EXPECT_EQ(lines[1]["result"], "processing");
    EXPECT_EQ(lines[2], kAborted);

    std::ostringstream replies;
    for (std::string line; vak::read_line(in, line);) solver.response(replies, vak::parse_line(line));
    lines = lines_of(replies.str());
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], json({{"message", "異常手順"}, {"result", "failure"}}));
    EXPECT_EQ(lines[1], json({{"message", "この状態では手抜きできません"}, {"result", "failure"}}));
}

}  // namespace
