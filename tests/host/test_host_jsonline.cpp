// Input lines of the protocol in process: strict parsing (NUL bytes
// included), blocking and polled line reading over string streams and pipes,
// partial lines kept between reads, the line bound, and the descriptor buffer
// that standard input reads through.
#include <gtest/gtest.h>

#include <fcntl.h>
#include <sys/select.h>
#include <unistd.h>

#include <chrono>
#include <istream>
#include <sstream>
#include <stdexcept>
#include <string>
#include <thread>
#include <vector>

#include "host/jsonline.h"
#include "host/stdin_poll.h"

namespace {

using vak::line_poll;
using namespace std::chrono_literals;

const std::string kTooLong = "input error: line longer than 1048576 bytes";
const std::string kNul = "input error: line holds a NUL byte";

// The message of the failure fn raises; "" when it raises none.
template <class Fn>
std::string failure_of(Fn fn) {
    try {
        fn();
    } catch (const std::exception& e) {
        return e.what();
    }
    return "";
}

struct pipe_fds {
    int rd = -1, wr = -1;
};

pipe_fds open_pipe() {
    int fds[2];
    if (pipe(fds) != 0) throw std::runtime_error("pipe");
    return {fds[0], fds[1]};
}

// A pipe read through the descriptor buffer, as standard input is.
struct piped_input {
    pipe_fds fd = open_pipe();
    vak::CFdInput buf{fd.rd};
    std::istream in{&buf};
    ~piped_input() {
        close_writer();
        close(fd.rd);
    }
    void write_text(const std::string& text) {
        std::size_t sent = 0;
        while (sent < text.size()) {
            const ssize_t put = write(fd.wr, text.data() + sent, text.size() - sent);
            if (put <= 0) return;
            sent += static_cast<std::size_t>(put);
        }
    }
    void close_writer() {
        if (fd.wr >= 0) close(fd.wr);
        fd.wr = -1;
    }
};

// ---------------------------------------------------------------- parsing

TEST(HostJsonLine, StrictParse) {
    struct Case {
        std::string line;
        const char* want;     // the value's compact form when accepted
        std::string failure;  // message prefix when refused
    };
    using namespace std::string_literals;
    const std::string parse_error = "[json.exception.parse_error.101]";
    const Case cases[] = {
        {"{\"a\":1}", "{\"a\":1}", ""},
        {"  [1, 2]\t\r", "[1,2]", ""},
        {"-0.5", "-0.5", ""},
        {"{\"a\":1}\0garbage"s, nullptr, kNul},
        {"{\"a\":1}\0"s, nullptr, kNul},
        {"\0{\"a\":1}"s, nullptr, kNul},
        {"{\"a\":\"x\0y\"}"s, nullptr, kNul},
        {"\0"s, nullptr, kNul},
        {"{\"a\":1} x", nullptr, parse_error},
        {"{\"a\":1}\x01", nullptr, parse_error},
        {"{\"a\":\"\x1f\"}", nullptr, parse_error},
        {"{}{}", nullptr, parse_error},
        {"", nullptr, parse_error},
        {"   ", nullptr, parse_error},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.line));
        if (c.want) {
            EXPECT_EQ(vak::parse_line(c.line).dump(), c.want);
        } else {
            const std::string got = failure_of([&] { (void)vak::parse_line(c.line); });
            EXPECT_EQ(got.rfind(c.failure, 0), 0U) << got;
        }
    }
}

// ---------------------------------------------------------------- blocking reads

// Every line in order, then false; lines kept by the poll come first.
TEST(HostJsonLine, ReadLinesOfAStringStream) {
    struct Case {
        std::string text;
        std::vector<std::string> lines;
    };
    const Case cases[] = {
        {"", {}},           {"a\nb\n", {"a", "b"}}, {"a\nb", {"a", "b"}},
        {"\n\n", {"", ""}}, {"x\r\n", {"x\r"}},     {std::string(70000, 'y') + "\nz", {std::string(70000, 'y'), "z"}},
    };
    // Each stream sits where the last one did: no read-ahead carries over.
    for (const Case& c : cases) {
        SCOPED_TRACE(testing::PrintToString(c.text.substr(0, 20)));
        std::istringstream in(c.text);
        std::vector<std::string> got;
        for (std::string line; vak::read_line(in, line);) got.push_back(line);
        EXPECT_EQ(got, c.lines);
        std::string line;
        EXPECT_FALSE(vak::read_line(in, line));
    }
}

TEST(HostJsonLine, PollPassesOverKeptLines) {
    std::istringstream in("A\nB\nC\n");
    std::string line;
    ASSERT_EQ(vak::poll_line(in, line), line_poll::line);
    EXPECT_EQ(line, "A");
    vak::keep_line(in, line);
    ASSERT_EQ(vak::poll_line(in, line), line_poll::line);
    EXPECT_EQ(line, "B");  // B is taken (an abort request, say)
    std::vector<std::string> rest;
    while (vak::read_line(in, line)) rest.push_back(line);
    EXPECT_EQ(rest, (std::vector<std::string>{"A", "C"}));
}

// A line of the bound passes, one byte more is refused, with or without its
// line feed; the reader stops one byte past the bound.
TEST(HostJsonLine, LineBound) {
    const std::size_t max = vak::kMaxLineBytes;
    for (const bool polled : {false, true})
        for (const std::size_t size : {max - 1, max, max + 1, 5 * max})
            for (const bool lf : {false, true}) {
                // A string stream never reports its end to a poll: the last
                // line without a line feed is read only by the blocking read.
                if (polled && !lf && size <= max) continue;
                SCOPED_TRACE(testing::Message() << "size " << size << " lf " << lf << " polled " << polled);
                std::istringstream in(std::string(size, ' ') + (lf ? "\n{}\n" : ""));
                std::string line;
                const std::string got = failure_of([&] {
                    if (polled) {
                        ASSERT_EQ(vak::poll_line(in, line), line_poll::line);
                    } else {
                        ASSERT_TRUE(vak::read_line(in, line));
                    }
                });
                const auto taken =
                    static_cast<std::size_t>(in.rdbuf()->pubseekoff(0, std::ios_base::cur, std::ios_base::in));
                if (size <= max) {
                    EXPECT_EQ(got, "");
                    EXPECT_EQ(line.size(), size);
                } else {
                    EXPECT_EQ(got, kTooLong);
                    EXPECT_EQ(taken, max + 1);
                }
            }
}

// ---------------------------------------------------------------- pipes

// The poll takes what has arrived and keeps a partial line; the last line at
// end of input counts; then the input has ended.
TEST(HostJsonLine, PollKeepsPartialLines) {
    piped_input p;
    std::string line;
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
    p.write_text("{\"ab");
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
    p.write_text("ort\":true}\n{\"x\"");
    ASSERT_EQ(vak::poll_line(p.in, line), line_poll::line);
    EXPECT_EQ(line, "{\"abort\":true}");
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
    p.write_text(":1}\n[2]\n");
    ASSERT_EQ(vak::poll_line(p.in, line), line_poll::line);
    EXPECT_EQ(line, "{\"x\":1}");
    // One line per poll: the next one stays for the blocking read.
    ASSERT_TRUE(vak::read_line(p.in, line));
    EXPECT_EQ(line, "[2]");
    p.write_text("tail");
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
    p.close_writer();
    ASSERT_EQ(vak::poll_line(p.in, line), line_poll::line);
    EXPECT_EQ(line, "tail");
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::ended);
    EXPECT_EQ(vak::poll_line(p.in, line), line_poll::ended);
    EXPECT_FALSE(vak::read_line(p.in, line));
}

// A partial line taken by the poll is finished by the blocking read, which
// waits for the rest; the same on a descriptor left non-blocking.
TEST(HostJsonLine, BlockingReadFinishesAPolledPartialLine) {
    for (const bool nonblocking : {false, true}) {
        SCOPED_TRACE(nonblocking);
        piped_input p;
        if (nonblocking) fcntl(p.fd.rd, F_SETFL, fcntl(p.fd.rd, F_GETFL) | O_NONBLOCK);
        std::string line;
        p.write_text("{\"tejun\":[0,");
        EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting);
        std::thread writer([&] {
            std::this_thread::sleep_for(50ms);
            p.write_text("-1]");
            std::this_thread::sleep_for(50ms);
            p.write_text("}\nnext");
            p.close_writer();
        });
        const auto start = std::chrono::steady_clock::now();
        const bool got = vak::read_line(p.in, line);
        const auto waited = std::chrono::steady_clock::now() - start;
        writer.join();
        ASSERT_TRUE(got);
        EXPECT_EQ(line, "{\"tejun\":[0,-1]}");
        EXPECT_GE(waited, 90ms);
        ASSERT_TRUE(vak::read_line(p.in, line));
        EXPECT_EQ(line, "next");
        EXPECT_FALSE(vak::read_line(p.in, line));
    }
}

// A line past the bound is refused by the poll while it still arrives: the
// sender has written far more than the reader takes.
TEST(HostJsonLine, PollRefusesALongLineAsItArrives) {
    piped_input p;
    fcntl(p.fd.wr, F_SETFL, fcntl(p.fd.wr, F_GETFL) | O_NONBLOCK);
    const std::string chunk(4096, '[');
    std::size_t written = 0;
    std::string line, failure;
    for (int round = 0; round < 2000 && failure.empty(); ++round) {
        for (int k = 0; k < 16; ++k) {
            const ssize_t put = write(p.fd.wr, chunk.data(), chunk.size());
            if (put > 0) written += static_cast<std::size_t>(put);
        }
        failure = failure_of([&] { EXPECT_EQ(vak::poll_line(p.in, line), line_poll::waiting); });
    }
    EXPECT_EQ(failure, kTooLong);
    EXPECT_GT(written, vak::kMaxLineBytes);
}

// The descriptor buffer: in_avail never waits, -1 once input has ended.
TEST(HostJsonLine, DescriptorBufferNeverWaitsToLook) {
    piped_input p;
    EXPECT_EQ(p.buf.in_avail(), 0);
    p.write_text("abc");
    EXPECT_EQ(p.buf.in_avail(), 3);
    EXPECT_EQ(p.buf.sbumpc(), 'a');
    EXPECT_EQ(p.buf.in_avail(), 2);
    p.close_writer();
    EXPECT_EQ(p.buf.sbumpc(), 'b');
    EXPECT_EQ(p.buf.sbumpc(), 'c');
    EXPECT_EQ(p.buf.in_avail(), -1);
    EXPECT_EQ(p.buf.sgetc(), std::char_traits<char>::eof());
}

// The readiness look: a waiting pipe, an ended one; a descriptor select
// cannot take raises the select failure.
TEST(HostJsonLine, ReadinessLook) {
    piped_input p;
    EXPECT_FALSE(vak::can_read_fd_without_blocking(p.fd.rd));
    p.write_text("x");
    EXPECT_TRUE(vak::can_read_fd_without_blocking(p.fd.rd));
    piped_input q;
    q.close_writer();
    EXPECT_TRUE(vak::can_read_fd_without_blocking(q.fd.rd));
    const std::string select_failure = "failed to execute select function";
    const int closed = dup(p.fd.rd);
    close(closed);
    for (const int fd : {-1, closed, FD_SETSIZE}) {
        SCOPED_TRACE(fd);
        EXPECT_EQ(failure_of([&] { (void)vak::can_read_fd_without_blocking(fd); }), select_failure);
    }
}

}  // namespace
