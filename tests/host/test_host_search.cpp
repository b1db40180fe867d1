// The solve driver in process, on string streams: the final line and nothing
// else on the output, lines waiting on the input read by the abort poll, kept
// for the reply loop, and end of input.
#include <gtest/gtest.h>

#include <algorithm>
#include <chrono>
#include <condition_variable>
#include <cstddef>
#include <cstdio>
#include <cstdlib>
#include <exception>
#include <istream>
#include <mutex>
#include <sstream>
#include <streambuf>
#include <string>
#include <thread>
#include <utility>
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

// The first poll reads every waiting line up to the abort request: a line
// without "abort" true goes to the reply loop, the abort request stops the
// search at once; the problem stays loaded, the kept line is answered first
// and the line after the abort request next.
TEST(HostSearch, WaitingLinesAreReadByThePoll) {
    std::istringstream in("{\"abort\":false}\n{\"tejun\":[999]}\n{\"x\":1,\"abort\":true}\n{\"tejun\":[0,-1]}\n");
    std::ostringstream out;
    vak::CSolver solver;
    ASSERT_EQ(solver.solve(in, out, vaktest::solve_request(kCorner30, 2), true), 0);
    auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 1U);
    EXPECT_EQ(lines[0], kAborted);

    std::ostringstream replies;
    for (std::string line; vak::read_line(in, line);) solver.response(replies, vak::parse_line(line));
    lines = lines_of(replies.str());
    ASSERT_EQ(lines.size(), 2U);
    EXPECT_EQ(lines[0], json({{"message", "異常手順"}, {"result", "failure"}}));
    EXPECT_EQ(lines[1], json({{"message", "この状態では手抜きできません"}, {"result", "failure"}}));
}

// Ends the test program with a failure when the scope it guards has not
// ended within `bound` of its start: a search that never polls fails at the
// bound, not after minutes at the test runner's limit.
class hang_bound {
public:
    hang_bound(std::chrono::seconds bound, const char* what)
        : watcher_([this, bound, what] {
              std::unique_lock<std::mutex> lock(mutex_);
              if (cv_.wait_for(lock, bound, [this] { return done_; })) return;
              std::fprintf(stderr, "%s: no end within %lld s\n", what, static_cast<long long>(bound.count()));
              std::_Exit(1);
          }) {}
    ~hang_bound() {
        {
            std::lock_guard<std::mutex> lock(mutex_);
            done_ = true;
        }
        cv_.notify_one();
        watcher_.join();
    }

private:
    std::mutex mutex_;
    std::condition_variable cv_;
    bool done_ = false;
    std::thread watcher_;  // last: starts once the members above exist
};

// A 63-point region on a whole board where the 64-bit core, with the
// question rules on, asks question after question that the sub-problem
// solver refuses: the abort waiting on the input is still read at the first
// poll (after a second), not after the search (which runs for minutes).
TEST(HostSearch, AnAbortIsPolledBetweenRefusedQuestions) {
    // clang-format off
    const Rows board = {
        "###MO........XO.OM#",
        "##MMMO...O....MMMM#",
        "##MOMO..X....OM####",
        "##M..OOO.....OM####",
        "##M.MMMMOMO..MM####",
        "##MMMMOO.OMOMM#####",
        "####MMO..OMMM######",
        "####M.OMTOM########",
        "####MMMOOMM########",
        "######MMMM#########",
        "###################",
        "###################",
        "###################",
        "###################",
        "###################",
        "###################",
        "###################",
        "###################",
        "###################",
    };
    // clang-format on
    json request = vaktest::solve_request(board, 1, "speed");
    request["yosekou"] = 3;
    request["tlchkc"] = request["tlchkp"] = request["tlchkq"] = true;
    std::istringstream in("{\"abort\":true}\n");
    std::ostringstream out;
    vak::CSolver solver;
    {
        const hang_bound bound(std::chrono::seconds(20), "the abort between refused questions");
        ASSERT_EQ(solver.solve(in, out, request, false), 0);
    }
    const auto lines = lines_of(out.str());
    ASSERT_EQ(lines.size(), 1U);
    json want = kAborted;
    want["exsts"] = 16;  // the stage of a search other than "normal": the deep pass
    EXPECT_EQ(lines[0], want);
}

// Input that arrives as a pipe delivers it: one buffer at a time, and
// nothing more at the look right after a buffer was taken (the sender has not
// refilled the pipe yet).
class pipe_like_input : public std::streambuf {
public:
    explicit pipe_like_input(std::string text) : text_(std::move(text)) {}

protected:
    std::streamsize showmanyc() override {
        refilled_ = !refilled_;
        return refilled_ && next() ? egptr() - gptr() : 0;
    }
    int_type underflow() override { return next() ? traits_type::to_int_type(*gptr()) : traits_type::eof(); }

private:
    static constexpr std::size_t kBuffer = 65536;
    bool next() {
        if (gptr() < egptr()) return true;
        if (pos_ >= text_.size()) return false;
        const std::size_t k = std::min(kBuffer, text_.size() - pos_);
        char* b = text_.data() + pos_;
        setg(b, b, b + k);
        pos_ += k;
        return true;
    }
    std::string text_;
    std::size_t pos_ = 0;
    bool refilled_ = false;
};

// A line longer than the bound that arrives a pipe's buffer at a time is read
// at every clock check once it has begun, not one buffer a poll: it is
// refused right after the first poll that sees it, with one progress line
// written (at one buffer a second there would be one per buffer).
TEST(HostSearch, ALongLineIsReadAtThePaceItArrives) {
    pipe_like_input buf(std::string(2 * vak::kMaxLineBytes, '['));
    std::istream in(&buf);
    std::ostringstream out;
    vak::CSolver solver;
    std::string failure;
    try {
        solver.solve(in, out, vaktest::solve_request(kCorner30, 2), true);
    } catch (const std::exception& e) {
        failure = e.what();
    }
    EXPECT_EQ(failure, "input error: line longer than 1048576 bytes");
    const auto lines = lines_of(out.str());
    EXPECT_GE(lines.size(), 1U);
    EXPECT_LE(lines.size(), 2U);
    for (const json& j : lines) EXPECT_EQ(j["result"], "processing");
}

}  // namespace
