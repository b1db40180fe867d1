// Child processes over pipes, and the judgement of their solve runs.
#include "fuzz/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <chrono>
#include <cstring>

#include <nlohmann/json.hpp>

namespace vakfuzz {

namespace {

using steady = std::chrono::steady_clock;

// The output's lines, the last one even without its line feed.
std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        lines.push_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    return lines;
}

bool has_sanitizer_report(const std::string& err) {
    for (const char* mark : {"ERROR: AddressSanitizer", "ERROR: LeakSanitizer", "UndefinedBehaviorSanitizer",
                             "runtime error:", "AddressSanitizer:DEADLYSIGNAL"})
        if (err.find(mark) != std::string::npos) return true;
    return false;
}

// The final or abort line of a solve run: "success", "failure" or "aborted"
// with "target".
bool is_final(const nlohmann::json& j) {
    if (!j.contains("target") || !j["result"].is_string()) return false;
    const std::string result = j["result"].get<std::string>();
    return result == "success" || result == "failure" || result == "aborted";
}

}  // namespace

child_result run_child(const std::vector<std::string>& argv, const std::string& input, double timeout_s) {
    // A program that stops reading its input must not end this process.
    signal(SIGPIPE, SIG_IGN);
    child_result r;
    const auto start = steady::now();
    const auto deadline =
        start + std::chrono::duration_cast<steady::duration>(std::chrono::duration<double>(timeout_s));
    // Close-on-exec: a child started meanwhile by another thread must not
    // hold this child's pipes open.
    int in[2], out[2], err[2];
    if (pipe2(in, O_CLOEXEC) || pipe2(out, O_CLOEXEC) || pipe2(err, O_CLOEXEC)) {
        r.err = "fuzz: pipe failed";
        return r;
    }
    std::vector<char*> args;
    for (const auto& a : argv) args.push_back(const_cast<char*>(a.c_str()));
    args.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        setpgid(0, 0);
        signal(SIGPIPE, SIG_DFL);
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        execv(args[0], args.data());
        _exit(127);
    }
    setpgid(pid, pid);
    close(in[0]);
    close(out[1]);
    close(err[1]);
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    std::size_t sent = 0;
    int wfd = in[1];
    if (input.empty()) {
        close(wfd);
        wfd = -1;
    }
    bool open[2] = {true, true};
    const int rfd[2] = {out[0], err[0]};
    std::string* sink[2] = {&r.out, &r.err};
    while (open[0] || open[1]) {
        const auto left = std::chrono::duration_cast<std::chrono::milliseconds>(deadline - steady::now()).count();
        if (left <= 0) {
            r.timed_out = true;
            break;
        }
        pollfd fds[3] = {{rfd[0], POLLIN, 0}, {rfd[1], POLLIN, 0}, {wfd, POLLOUT, 0}};
        for (int k = 0; k < 2; ++k)
            if (!open[k]) fds[k].fd = -1;
        const int ready = poll(fds, wfd >= 0 ? 3 : 2, static_cast<int>(left));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buf[1 << 16];
        for (int k = 0; k < 2; ++k) {
            if (!open[k] || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(rfd[k], buf, sizeof buf);
            if (got > 0) {
                if (sink[k]->size() < kCaptureLimit) sink[k]->append(buf, static_cast<std::size_t>(got));
            } else if (got == 0 || errno != EINTR) {
                open[k] = false;
            }
        }
        if (wfd >= 0 && fds[2].revents) {
            const std::size_t chunk = std::min<std::size_t>(input.size() - sent, 1 << 16);
            const ssize_t put = write(wfd, input.data() + sent, chunk);
            if (put > 0) sent += static_cast<std::size_t>(put);
            // A reader that has gone away (EPIPE) takes no more.
            if ((put < 0 && errno != EAGAIN && errno != EINTR) || sent == input.size()) {
                close(wfd);
                wfd = -1;
            }
        }
    }
    if (wfd >= 0) close(wfd);
    close(out[0]);
    close(err[0]);

    // Both outputs closed: the program is ending; it has the rest of the time.
    int ws = 0;
    for (;;) {
        const pid_t done = waitpid(pid, &ws, WNOHANG);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (r.timed_out || steady::now() >= deadline) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            waitpid(pid, &ws, 0);
            break;
        }
        usleep(2000);
    }
    if (!r.timed_out) {
        if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
        if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
    }
    r.seconds = std::chrono::duration<double>(steady::now() - start).count();
    return r;
}

std::string judge_solve(const child_result& r) {
    if (r.timed_out) return "hang: no end within the time limit";
    if (has_sanitizer_report(r.err)) return "sanitizer report";
    if (r.signal) return "crash: signal " + std::to_string(r.signal) + " (" + strsignal(r.signal) + ")";
    if (r.status != 0 && r.status != 1) return "exit status " + std::to_string(r.status);
    bool final_seen = false, failure_seen = false;
    for (const std::string& line : lines_of(r.out)) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (j.is_discarded() || !j.is_object() || !j.contains("result"))
            return "output line that is no protocol object: " + line.substr(0, 200);
        final_seen = final_seen || is_final(j);
        failure_seen = failure_seen || j["result"] == "failure";
    }
    if (r.status == 0 && !final_seen) return "exit 0 without a final line";
    if (r.status == 1 && r.err.empty() && !failure_seen) return "exit 1 without a message";
    return "";
}

std::string outcome_of(const child_result& r) {
    if (r.status == 1) return r.err.empty() ? "initialization failed" : "input error";
    std::string outcome = "no final line";
    for (const std::string& line : lines_of(r.out)) {
        const nlohmann::json j = nlohmann::json::parse(line, nullptr, false);
        if (!j.is_object() || !is_final(j)) continue;
        const std::string result = j["result"].get<std::string>();
        if (result == "aborted" || (result == "failure" && j.value("hantei", 0) == 11)) return "aborted";
        if (result == "failure") return "failure line";
        return j.value("hantei", 0) == 12 ? "no answer" : "answered";
    }
    return outcome;
}

}  // namespace vakfuzz
