// Solve mode end to end over pipes: final lines, progress lines, abort, end of
// input during the search, and the replies to move sequences.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "tests/support/solve_request.h"
#include "tests/support/staged_drive.h"
#include "tsume/tsume.h"

namespace {

using nlohmann::json;
using Rows = std::vector<std::string>;
using steady = std::chrono::steady_clock;

// The built program in solve mode, driven line by line.
class session {
public:
    session() {
        signal(SIGPIPE, SIG_IGN);
        int in[2], out[2];
        if (pipe(in) || pipe(out)) return;
        pid_ = fork();
        if (pid_ == 0) {
            dup2(in[0], 0);
            dup2(out[1], 1);
            const int null = open("/dev/null", O_WRONLY);
            dup2(null, 2);
            for (int fd : {in[0], in[1], out[0], out[1], null}) close(fd);
            execl(VAK_BINARY, "vak", "--mode", "solve", static_cast<char*>(nullptr));
            _exit(127);
        }
        close(in[0]);
        close(out[1]);
        in_ = in[1];
        out_ = out[0];
    }
    ~session() {
        close_input();
        if (out_ >= 0) close(out_);
        if (pid_ > 0 && !waited_) {
            kill(pid_, SIGKILL);
            waitpid(pid_, nullptr, 0);
        }
    }

    // Writes text as it stands (one write for all of it).
    void send(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t put = write(in_, text.data() + sent, text.size() - sent);
            if (put <= 0) return;
            sent += static_cast<std::size_t>(put);
        }
    }
    void close_input() {
        if (in_ >= 0) close(in_);
        in_ = -1;
    }
    // The next output line, parsed; null at end of output or after timeout_s.
    json line(double timeout_s = 120) {
        const auto end = steady::now() + std::chrono::duration<double>(timeout_s);
        for (;;) {
            const std::size_t lf = buf_.find('\n');
            if (lf != std::string::npos) {
                const std::string text = buf_.substr(0, lf);
                buf_.erase(0, lf + 1);
                return json::parse(text);
            }
            const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(end - steady::now()).count();
            if (left <= 0) return nullptr;
            pollfd p{out_, POLLIN, 0};
            const int r = poll(&p, 1, static_cast<int>(left));
            if (r < 0 && errno == EINTR) continue;
            if (r <= 0) return nullptr;
            char chunk[4096];
            const ssize_t got = read(out_, chunk, sizeof chunk);
            if (got <= 0) return nullptr;
            buf_.append(chunk, static_cast<std::size_t>(got));
        }
    }
    // The first line that is not a progress line.
    json answer(double timeout_s = 120) {
        for (;;) {
            json j = line(timeout_s);
            if (!j.is_object() || j.value("result", "") != "processing") return j;
        }
    }
    // Exit status once the program has ended; -1 when it did not exit normally.
    int wait() {
        close_input();
        int ws = 0;
        waitpid(pid_, &ws, 0);
        waited_ = true;
        return WIFEXITED(ws) ? WEXITSTATUS(ws) : -1;
    }

private:
    pid_t pid_ = -1;
    int in_ = -1, out_ = -1;
    bool waited_ = false;
    std::string buf_;
};

json request(const Rows& rows, int player, const char* detail = "normal", bool white_target = false) {
    return vaktest::solve_request(rows, player, detail, white_target);
}

std::string line_of(const json& j) { return j.dump() + "\n"; }

// Straight three on the top edge: killed or saved at the middle (point 1).
const Rows kStraightThree = {"...TM", "TTTTM", "MMMMM", "#####", "#####"};
// Rectangular six: the attacker kills at 6; the defender lives at 1 or 6.
const Rows kSixSpace = {"...TM", "...TM", "TTTTM", "MMMMM", "#####"};
// Two separate eyes: alive already, so the defender's pass wins.
const Rows kTwoEyes = {".T.TM", "TTTTM", "MMMMM", "#####", "#####"};
// A ko on the top edge.
const Rows kKo = {"X.XOTM", ".XOTTM", "TTTTMM", "MMMMM#", "######", "######"};
// Twelve points in the corner.
const Rows kCorner12 = {"....TM#", "....TM#", "....TM#", "TTTTTM#", "MMMMMM#", "#######", "#######"};
// Fourteen points in the corner, the defender to live: several seconds of search.
// The group lives whatever the defender does: every move and the pass.
const Rows kCorner14 = {".....TM#", ".....TM#", "....TTM#", "TTTTTMM#", "MMMMMM##", "########", "########", "########"};
const json kCorner14Final = {{"exsts", 0},
                             {"hantei", 0},
                             {"result", "success"},
                             {"target", true},
                             {"win_positions", {0, 1, 2, 3, 4, 8, 9, 10, 11, 12, 16, 17, 18, 19, -1}}};
// More than 30 region points (the 64-bit core): the attacker captures the
// target at once at 42, which settles the root.
const Rows kCaptureAtOnce = {"OO.XXOOM", "XX..O.OM", "XOX.OOOM", "O..OX.OM",
                             "XXXOXOOM", "TO.OOOOM", "MMMMMMMM", "########"};
// Thirty points in the corner (the 64-bit core): a search of minutes, and a
// reply search after the attacker's first move longer than ten seconds.
const Rows kCorner30 = {"......TM", "......TM", "......TM", "......TM", "......TM", "TTTTTTTM", "MMMMMMMM", "########"};
// Forty points in the corner (the 64-bit core): a reply search there runs
// past its ten seconds.
const Rows kCorner40 = {".......TM", ".......TM", ".......TM", ".......TM", ".......TM",
                        "TTTTTTTTM", "MMMMMMMMM", "#########", "#########"};

// The documented progress line, on a board of nn points.
void expect_progress_shape(const json& j, int nn) {
    ASSERT_TRUE(j.is_object());
    std::set<std::string> keys;
    for (const auto& [k, v] : j.items()) keys.insert(k);
    EXPECT_EQ(keys, (std::set<std::string>{"examined_points", "exsts", "processing_sequence", "progress", "result",
                                           "target", "win_positions"}));
    EXPECT_EQ(j["result"], "processing");
    EXPECT_EQ(j["target"], true);
    const int exsts = j["exsts"].get<int>();
    EXPECT_TRUE(exsts == 0 || exsts == 1 || exsts == 2 || exsts == 3 || exsts == 16) << exsts;
    ASSERT_TRUE(j["progress"].is_number_integer());
    EXPECT_GE(j["progress"].get<int>(), 0);
    EXPECT_LE(j["progress"].get<int>(), 99);
    ASSERT_TRUE(j["win_positions"].is_array());
    ASSERT_TRUE(j["examined_points"].is_array());
    for (const json& e : j["examined_points"]) {
        ASSERT_TRUE(e.is_object());
        EXPECT_EQ(e.size(), 2U);
        const int p = e["position"].get<int>();
        EXPECT_TRUE(p >= -1 && p < nn) << p;
        const std::string s = e["status"].get<std::string>();
        EXPECT_TRUE(s == "processing" || s == "lose" || s == "win" || s == "unknown") << s;
    }
    ASSERT_TRUE(j["processing_sequence"].is_array());
    for (const json& m : j["processing_sequence"]) {
        const int p = m.get<int>();
        EXPECT_TRUE(p >= -1 && p < nn) << p;
    }
}

// ---------------------------------------------------------------- final lines

TEST(HostSolve, FinalLines) {
    struct item {
        const char* name;
        json req;
        json want;
    };
    const item items[] = {
        {"attacker first, one kill",
         request(kStraightThree, 2),
         {{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {1}}}},
        {"defender first, one life",
         request(kStraightThree, 1),
         {{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", true}, {"win_positions", {1}}}},
        {"white target, black to move",
         request(kStraightThree, 1, "normal", true),
         {{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {1}}}},
        {"two winning moves in ascending order",
         request(kSixSpace, 1),
         {{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", true}, {"win_positions", {1, 6}}}},
        {"a winning pass",
         request(kTwoEyes, 1),
         {{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", true}, {"win_positions", {-1}}}},
        {"a masked pass is no answer",
         [] {
             json r = request(kTwoEyes, 1);
             r["mask"] = {25};
             return r;
         }(),
         {{"hantei", 13}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}},
        {"moves then the pass last",
         request(kCorner12, 1, "detail"),
         {{"exsts", 0},
          {"hantei", 0},
          {"result", "success"},
          {"target", true},
          {"win_positions", {0, 1, 2, 3, 7, 8, 9, 10, 14, 15, 16, 17, -1}}}},
        {"found after the re-arm (normal)",
         request(kKo, 1),
         {{"exsts", 16}, {"hantei", 2}, {"result", "success"}, {"target", true}, {"win_positions", {1}}}},
        {"re-armed from the start (speed)",
         request(kSixSpace, 2, "speed"),
         {{"exsts", 16}, {"hantei", 2}, {"result", "success"}, {"target", true}, {"win_positions", {1, 6}}}},
        {"a root settled by a capture",
         request(kCaptureAtOnce, 2),
         {{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", true}, {"win_positions", {42}}}},
        {"no winning move: the last pass reports 12",
         request(kTwoEyes, 2, "detail"),
         {{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.name);
        session s;
        s.send(line_of(it.req));
        s.close_input();
        EXPECT_EQ(s.answer(), it.want);
        EXPECT_TRUE(s.line(30).is_null());  // nothing after the final line
        EXPECT_EQ(s.wait(), 0);
    }
}

// ---------------------------------------------------------------- progress and abort

TEST(HostSolve, ProgressLinesOnALongerSearch) {
    session s;
    s.send(line_of(request(kCorner14, 1)));
    std::set<int> final_wins;
    for (const json& p : kCorner14Final["win_positions"]) final_wins.insert(p.get<int>());
    int progress = 0;
    json j;
    for (j = s.line(); j.is_object() && j["result"] == "processing"; j = s.line()) {
        ++progress;
        SCOPED_TRACE(j.dump());
        expect_progress_shape(j, 64);
        // The moves found so far, the board points ascending and the pass (-1)
        // last, each a move of the final answer.
        int last = -1;
        bool pass_seen = false;
        for (const json& p : j["win_positions"]) {
            const int m = p.get<int>();
            EXPECT_FALSE(pass_seen) << "a move after the pass";
            EXPECT_TRUE(final_wins.count(m)) << m;
            if (m == -1) {
                pass_seen = true;
                continue;
            }
            EXPECT_GT(m, last);
            last = m;
        }
        EXPECT_EQ(j["exsts"], 0);
    }
    EXPECT_GE(progress, 1);
    EXPECT_EQ(j, kCorner14Final);
    EXPECT_EQ(s.wait(), 0);
}

// An abort request is read at the next poll, at most a second later; the
// problem stays loaded for the replies.
TEST(HostSolve, AbortIsHonoured) {
    session s;
    s.send(line_of(request(kCorner30, 2)));
    const json first = s.line();
    SCOPED_TRACE(first.dump());
    expect_progress_shape(first, 64);
    s.send("{\"abort\":true}\n");
    const auto sent = steady::now();
    const json aborted = s.line(10);
    const double took = std::chrono::duration<double>(steady::now() - sent).count();
    EXPECT_EQ(
        aborted,
        json({{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    EXPECT_LT(took, 1.5);
    // The stopped search still answers move sequences.
    s.send("{\"tejun\":[0,-1]}\n");
    EXPECT_EQ(s.line(30), json({{"message", "この状態では手抜きできません"}, {"result", "failure"}}));
    EXPECT_EQ(s.wait(), 0);
}

// Lines that arrive together with the problem sit in the stream's buffer, not
// in the pipe: the first poll still sees them, all of them. A line that is no
// abort request waits for the reply loop.
TEST(HostSolve, LinesBufferedWithTheProblem) {
    session s;
    s.send(line_of(request(kCorner30, 2)) + "{\"abort\":false}\n{\"tejun\":[999]}\n{\"x\":1,\"abort\":true}\n");
    int progress = 0;
    json j;
    for (j = s.line(20); j.is_object() && j["result"] == "processing"; j = s.line(20)) ++progress;
    EXPECT_EQ(progress, 0);  // the abort acts at the first poll
    EXPECT_EQ(
        j,
        json({{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    EXPECT_EQ(s.line(30), json({{"message", "異常手順"}, {"result", "failure"}}));
    EXPECT_EQ(s.wait(), 0);
}

// A partial line during the search does not hold the search up: progress lines
// go on once a second, and the line counts once its line feed comes. A partial
// line left after the abort is finished in the reply loop.
TEST(HostSolve, PartialLinesDuringTheSearch) {
    session s;
    s.send(line_of(request(kCorner30, 2)) + "{\"abo");
    for (int i = 0; i < 3; ++i) {
        const json progress = s.line(3);
        SCOPED_TRACE(progress.dump());
        expect_progress_shape(progress, 64);
    }
    s.send("rt\":true}\n{\"tejun\":[0,");
    const auto sent = steady::now();
    EXPECT_EQ(
        s.answer(3),
        json({{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    EXPECT_LT(std::chrono::duration<double>(steady::now() - sent).count(), 1.5);
    s.send("-1]}\n");
    EXPECT_EQ(s.line(30), json({{"message", "この状態では手抜きできません"}, {"result", "failure"}}));
    EXPECT_EQ(s.wait(), 0);
}

// Reply lines queued behind an abort request during the search: the abort
// acts at the next poll (no progress line comes before the abort line), and
// the queued lines are answered after it, in their order.
TEST(HostSolve, AbortBehindQueuedLines) {
    session s;
    s.send(line_of(request(kCorner30, 2)));
    const json first = s.line();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["result"], "processing");
    s.send(
        "{\"tejun\":[999]}\n{\"abort\":false}\n{\"tejun\":[0,-1]}\n{\"tejun\":[999]}\n{\"abort\":true}\n"
        "{\"tejun\":[0,-1]}\n");
    EXPECT_EQ(
        s.line(30),
        json({{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", true}}));
    const json badMove = {{"message", "異常手順"}, {"result", "failure"}};
    const json noPass = {{"message", "この状態では手抜きできません"}, {"result", "failure"}};
    for (const json& want : {badMove, noPass, badMove, noPass}) EXPECT_EQ(s.line(30), want);
    EXPECT_EQ(s.wait(), 0);
}

// Input that ends during the search stops the polls; the result still comes,
// and lines that came before the end are answered after it, in their order
// ("abort" lines dropped).
TEST(HostSolve, EndOfInputDuringTheSearch) {
    struct Case {
        const char* name;
        std::string queued;
        std::vector<json> replies;
    };
    const json badMove = {{"message", "異常手順"}, {"result", "failure"}};
    const Case cases[] = {
        {"nothing queued", "", {}},
        {"replies queued", "{\"tejun\":[999]}\n{\"abort\":false}\n{\"tejun\":[999]}", {badMove, badMove}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        session s;
        s.send(line_of(request(kCorner14, 1)) + c.queued);
        s.close_input();
        EXPECT_EQ(s.answer(), kCorner14Final);
        for (const json& want : c.replies) EXPECT_EQ(s.line(30), want);
        EXPECT_EQ(s.line(30), nullptr);
        EXPECT_EQ(s.wait(), 0);
    }
}

// ---------------------------------------------------------------- replies

TEST(HostSolve, Replies) {
    struct item {
        const char* name;
        const Rows* rows;
        int player;
        json tejun;
        json want;
    };
    const json improper = {{"message", "異常手順"}, {"result", "failure"}};
    const json pointless = {{"message", "意味のない着点です"}, {"result", "failure"}};
    const json no_pass = {{"message", "この状態では手抜きできません"}, {"result", "failure"}};
    const json no_ko = {{"message", "コウの取り返しはできません"}, {"result", "failure"}};
    const item items[] = {
        {"reply after a pass", &kStraightThree, 2, {-1}, {{"position", 1}, {"result", "success"}}},
        {"n*n is the pass too", &kStraightThree, 2, {25}, {{"position", 1}, {"result", "success"}}},
        {"a reply that is a pass", &kSixSpace, 2, {7, 6, 2, 1, 0}, {{"position", -1}, {"result", "success"}}},
        // The attacker's reply is the vital point 6 (0, 2 and the pass win too).
        {"accepted sequence ending in a pass", &kSixSpace, 1, {1, -7}, {{"position", 6}, {"result", "success"}}},
        {"no reply after one move",
         &kStraightThree,
         2,
         {1},
         {{"additional_winp", 1}, {"message", "異常手順"}, {"result", "failure"}}},
        {"rejected last move", &kStraightThree, 2, {0}, pointless},
        {"rejected reply", &kStraightThree, 2, {1, 0}, pointless},
        {"rejected pass", &kStraightThree, 2, {1, -1}, no_pass},
        {"rejected pass given as -7", &kSixSpace, 1, {-7}, no_pass},
        {"off the solver's line", &kStraightThree, 2, {0, 1}, improper},
        {"empty sequence", &kStraightThree, 2, json::array(), improper},
        {"a point beyond the board", &kStraightThree, 2, {1, 26}, improper},
        {"far beyond the board", &kStraightThree, 2, {100000}, improper},
        {"ko retaken at once", &kKo, 1, {1, 2}, no_ko},
        {"a position repeated at the base", &kTwoEyes, 1, {-1, -1, -1}, no_ko},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.name);
        session s;
        s.send(line_of(request(*it.rows, it.player)));
        const json fin = s.answer();
        EXPECT_NE(fin.value("result", ""), "failure");
        s.send(line_of({{"tejun", it.tejun}}));
        EXPECT_EQ(s.line(30), it.want);
        // The next sequence starts again from the problem position.
        s.send(line_of({{"tejun", it.tejun}}));
        EXPECT_EQ(s.line(30), it.want);
        EXPECT_EQ(s.wait(), 0);
    }
}

// A reply search is cut off after ten seconds; the next line is answered.
TEST(HostSolve, ReplyTimeOut) {
    session s;
    s.send(line_of(request(kCorner40, 2)));
    expect_progress_shape(s.line(), 81);
    s.send("{\"abort\":true}\n");
    EXPECT_EQ(s.answer()["hantei"], 11);
    s.send("{\"tejun\":[0]}\n{\"tejun\":[999]}\n");
    EXPECT_EQ(s.line(60), json({{"message", "タイムアウトしました"}, {"result", "failure"}}));
    EXPECT_EQ(s.line(30), json({{"message", "異常手順"}, {"result", "failure"}}));
    EXPECT_EQ(s.wait(), 0);
}

// End of input in the reply loop ends the run with status 0; a last line
// without a line feed is answered; "abort" lines are dropped.
TEST(HostSolve, EndOfInputInTheReplyLoop) {
    session s;
    s.send(line_of(request(kStraightThree, 2)));
    EXPECT_EQ(s.answer()["result"], "success");
    s.send("{\"abort\":true}\n{\"abort\":7}\n{\"tejun\":[-1]}");
    s.close_input();
    EXPECT_EQ(s.line(30), json({{"position", 1}, {"result", "success"}}));
    EXPECT_TRUE(s.line(30).is_null());
    EXPECT_EQ(s.wait(), 0);
}

// ---------------------------------------------------------------- the staged solver

// An L-shaped group in the corner that the attacker cannot kill.
const Rows kLGroup = {"...TM###", ".OOOM###", ".OMMM###", "OOM#####", "MMM#####", "########", "########", "########"};
// Straight three in a group of 35 region points: killed at 3.
const Rows kWideThree = {"OT...OOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM",
                         "OOOOOOOM", "MMMMMMMM", "########", "########"};

// A request for the staged solver ("target_flag" false).
json staged(const Rows& rows, int player, const char* detail = "normal") {
    json r = request(rows, player, detail);
    r["target_flag"] = false;
    return r;
}

// Final lines with "target_flag" false: the staged solver searches and its
// answers are those of the core solvers, with "target" false.
TEST(HostSolve, StagedFinalLines) {
    struct item {
        const char* name;
        json req;
        json want;
    };
    const item items[] = {
        {"attacker first, one kill",
         staged(kStraightThree, 2),
         {{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", false}, {"win_positions", {1}}}},
        {"defender first, two winning moves",
         staged(kSixSpace, 1),
         {{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", false}, {"win_positions", {1, 6}}}},
        {"a winning pass",
         staged(kTwoEyes, 1),
         {{"exsts", 0}, {"hantei", 0}, {"result", "success"}, {"target", false}, {"win_positions", {-1}}}},
        {"more than 30 region points",
         staged(kWideThree, 2),
         {{"exsts", 0}, {"hantei", 1}, {"result", "success"}, {"target", false}, {"win_positions", {3}}}},
        // The life test already reads the group as alive at the root: 13.
        {"no winning move against a living group",
         staged(kTwoEyes, 2, "detail"),
         {{"hantei", 13}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}}},
        {"no winning move: the last pass reports 12",
         staged(kLGroup, 2),
         {{"hantei", 12}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}}},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.name);
        session s;
        s.send(line_of(it.req));
        s.close_input();
        EXPECT_EQ(s.answer(), it.want);
        EXPECT_TRUE(s.line(30).is_null());
        EXPECT_EQ(s.wait(), 0);
    }
}

// A long staged search writes progress lines and stops on an abort request;
// the stopped search still answers move sequences.
TEST(HostSolve, StagedProgressAndAbort) {
    session s;
    s.send(line_of(staged(kCorner30, 2)));
    const json first = s.line();
    ASSERT_TRUE(first.is_object());
    EXPECT_EQ(first["result"], "processing");
    EXPECT_EQ(first["target"], false);
    s.send("{\"abort\":true}\n");
    EXPECT_EQ(
        s.answer(10),
        json({{"exsts", 0}, {"hantei", 11}, {"reason", "execution failed"}, {"result", "failure"}, {"target", false}}));
    s.send("{\"tejun\":[0,-1]}\n");
    EXPECT_EQ(s.line(30), json({{"message", "この状態では手抜きできません"}, {"result", "failure"}}));
    EXPECT_EQ(s.wait(), 0);
}

// Replies of the staged solver to move sequences, one of each kind.
TEST(HostSolve, StagedReplies) {
    struct item {
        const char* name;
        const Rows* rows;
        int player;
        json tejun;
        json want;
    };
    const json improper = {{"message", "異常手順"}, {"result", "failure"}};
    const json pointless = {{"message", "意味のない着点です"}, {"result", "failure"}};
    const json no_pass = {{"message", "この状態では手抜きできません"}, {"result", "failure"}};
    const json dead = {{"message", "死が確定しています"}, {"result", "failure"}};
    const json no_ko = {{"message", "コウの取り返しはできません"}, {"result", "failure"}};
    const item items[] = {
        {"reply after a pass", &kStraightThree, 2, {-1}, {{"position", 1}, {"result", "success"}}},
        {"the attacker's reply", &kSixSpace, 1, {0}, {{"position", 6}, {"result", "success"}}},
        {"no reply after the kill",
         &kSixSpace,
         2,
         {6},
         {{"additional_winp", 6}, {"message", "異常手順"}, {"result", "failure"}}},
        // The killing move leaves the defender dead by the life test at once
        // (status 5), which the host reports like a pointless move.
        {"a kill the life test settles", &kStraightThree, 2, {1}, pointless},
        {"a point off the region", &kStraightThree, 2, {15}, pointless},
        {"rejected pass", &kStraightThree, 2, {1, -1}, no_pass},
        {"a move after the kill", &kStraightThree, 2, {1, 0}, dead},
        {"ko retaken at once", &kKo, 1, {1, 2}, no_ko},
        {"off the solver's line", &kStraightThree, 2, {0, 1}, improper},
        {"empty sequence", &kStraightThree, 2, json::array(), improper},
        {"a point beyond the board", &kStraightThree, 2, {1, 26}, improper},
        {"longer than the search's depth", &kStraightThree, 2, json(std::vector<int>(250, 0)), improper},
    };
    for (const item& it : items) {
        SCOPED_TRACE(it.name);
        session s;
        s.send(line_of(staged(*it.rows, it.player)));
        const json fin = s.answer();
        EXPECT_EQ(fin.value("target", true), false);
        s.send(line_of({{"tejun", it.tejun}}));
        EXPECT_EQ(s.line(30), it.want);
        s.send(line_of({{"tejun", it.tejun}}));
        EXPECT_EQ(s.line(30), it.want);
        EXPECT_EQ(s.wait(), 0);
    }
}

// Ten points in the corner, two rows deep: the defender's question stages p
// and q ask on both sides' turns.
const Rows kCorner10 = {".....TM", ".....TM", "TTTTTTM", "MMMMMMM", "#######", "#######", "#######"};
// Ten points in a bent corner.
const Rows kBentCorner10 = {"....TM#", "....TM#", "..TTTM#", "TTTMMM#", "MMMM###", "#######", "#######"};

// The question stages switched on by the request's options change the search,
// never its answer: the same final line as without them, the questions
// answered by the host's 32-bit core. The same problems driven in process
// show that the option sets pose questions there.
TEST(HostSolve, StagedQuestionStagesKeepTheAnswer) {
    struct option_set {
        const char* name;
        std::vector<const char*> options;
        std::uint32_t rules;
    };
    const option_set sets[] = {
        {"a b c", {"tlchka", "tlchkb", "tlchkc"}, TSU_RULE_A | TSU_RULE_B | TSU_RULE_C},
        {"p q", {"tlchkp", "tlchkq"}, TSU_RULE_P | TSU_RULE_Q},
        {"all",
         {"tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq"},
         TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_P | TSU_RULE_Q},
    };
    const struct {
        const char* name;
        const Rows* rows;
        int player;
    } problems[] = {
        {"straight three, attacker", &kStraightThree, 2}, {"six space, defender", &kSixSpace, 1},
        {"corner ten, defender", &kCorner10, 1},          {"corner ten, attacker", &kCorner10, 2},
        {"bent corner ten, attacker", &kBentCorner10, 2},
    };
    auto final_line = [](const json& req) {
        session s;
        s.send(line_of(req));
        s.close_input();
        json fin = s.answer();
        EXPECT_EQ(s.wait(), 0);
        return fin;
    };
    int asked = 0;
    for (const auto& p : problems) {
        SCOPED_TRACE(p.name);
        const json off = final_line(staged(*p.rows, p.player));
        EXPECT_TRUE(off.contains("hantei"));
        EXPECT_NE(off.value("hantei", 11), 11);
        for (const option_set& set : sets) {
            SCOPED_TRACE(set.name);
            json req = staged(*p.rows, p.player);
            for (const char* o : set.options) req[o] = true;
            EXPECT_EQ(final_line(req), off);
            // The request's settings: "normal", yosekou 1, no seki.
            vaktest::drive_options o;
            o.to_move = p.player;
            o.yosekou = 1;
            o.flat = 0;
            o.rule_bits = set.rules;
            const vaktest::drive_result r = vaktest::drive_staged(*p.rows, o);
            EXPECT_EQ(r.answered, r.questions);
            asked += r.questions;
        }
    }
    EXPECT_GT(asked, 0);
}

}  // namespace
