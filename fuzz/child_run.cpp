// Child processes over pipes, fed on a timed plan.
#include "fuzz/child_run.h"

#include <fcntl.h>
#include <poll.h>
#include <signal.h>
#include <sys/resource.h>
#include <sys/wait.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <chrono>
#include <cmath>
#include <string_view>

namespace vakfuzz {

namespace {

using steady = std::chrono::steady_clock;

// The steady clock is unaffected by changes to the system time, so time limits and recorded times
// stay comparable within a run.
double since(steady::time_point start) { return std::chrono::duration<double>(steady::now() - start).count(); }

}  // namespace

std::vector<std::string> lines_of(const std::string& text) {
    std::vector<std::string> lines;
    std::size_t at = 0;
    // A final line feed adds no empty line, while empty lines between others are kept: "a\n\nb"
    // gives "a", "" and "b".
    while (at < text.size()) {
        std::size_t lf = text.find('\n', at);
        if (lf == std::string::npos) lf = text.size();
        lines.push_back(text.substr(at, lf - at));
        at = lf + 1;
    }
    return lines;
}

double written_at(const child_result& r, std::size_t offset) {
    // The end offsets only grow, so the first one beyond offset belongs to the write that carried
    // the byte. With entries (5, 0.1) and (9, 0.4), offset 4 gives 0.1, offset 5 gives 0.4 and
    // offset 9 gives -1.
    for (const auto& [end, at] : r.written)
        if (end > offset) return at;
    return -1;
}

// One poll loop both feeds the child and drains its two outputs, so neither side can block forever
// on a full pipe; after that the child is awaited until the limit.
child_result run_plan(const std::vector<std::string>& argv, const std::vector<input_piece>& pieces, double timeout_s,
                      const end_line_fn& is_end, const std::vector<std::string>& env) {
    // A program that stops reading its input must not end this process.
    signal(SIGPIPE, SIG_IGN);
    child_result r;
    const auto start = steady::now();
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
    // The child's environment, made before the fork: between fork and exec a
    // child of a threaded process may not allocate.
    std::vector<char*> envp;
    for (const std::string& e : env) envp.push_back(const_cast<char*>(e.c_str()));
    for (char** e = environ; *e != nullptr; ++e) {
        const std::string_view entry(*e);
        const std::string_view name = entry.substr(0, entry.find('='));
        const bool replaced = std::any_of(env.begin(), env.end(), [&](const std::string& x) {
            // The test for '=' right after the name keeps an entry for PATHX from replacing PATH.
            return x.size() > name.size() && x.compare(0, name.size(), name) == 0 && x[name.size()] == '=';
        });
        if (!replaced) envp.push_back(*e);
    }
    envp.push_back(nullptr);
    const pid_t pid = fork();
    if (pid == 0) {
        // Parent and child both make this call, so whichever runs first, the group exists before
        // the parent may need to kill it.
        setpgid(0, 0);
        // An ignored signal stays ignored across execve, so the default is put back for the
        // program.
        signal(SIGPIPE, SIG_DFL);
        // The copies made by dup2 do not carry the close-on-exec flag, so the three standard
        // streams survive execve.
        dup2(in[0], 0);
        dup2(out[1], 1);
        dup2(err[1], 2);
        for (int fd : {in[0], in[1], out[0], out[1], err[0], err[1]}) close(fd);
        execve(args[0], args.data(), envp.data());
        // Reached only when execve fails. _exit leaves alone the stdio buffers copied from the
        // parent, which exit would flush a second time.
        _exit(127);
    }
    setpgid(pid, pid);
    // The parent must give up the child's ends: a write end kept open here would stop the outputs
    // from ever reaching end of file.
    close(in[0]);
    close(out[1]);
    close(err[1]);
    // A write larger than the room in the pipe then takes what fits instead of blocking the loop,
    // which also has to read.
    fcntl(in[1], F_SETFL, O_NONBLOCK);

    // The writer's place: the piece and the bytes of it already written.
    std::size_t piece = 0, offset = 0;
    bool hurry = false;    // the end line was read: no more waiting
    bool dropped = false;  // the last piece passed over was dropped
    int wfd = in[1];
    auto next_piece = [&] {
        // Passes over empty and dropped pieces, but only at offset 0, so a piece partly written is
        // finished. A continuing piece shares the fate of the one before it, so no half line is
        // sent. Afterwards an open wfd means that pieces[piece] exists.
        while (piece < pieces.size() && offset == 0) {
            const input_piece& p = pieces[piece];
            const bool drop = p.continues ? dropped : hurry && p.while_searching;
            if (!drop && !p.bytes.empty()) break;
            dropped = drop;
            ++piece;
        }
        if (piece == pieces.size() && wfd >= 0) {
            close(wfd);
            wfd = -1;
        }
    };
    next_piece();

    bool open[2] = {true, true};
    const int rfd[2] = {out[0], err[0]};
    std::string* sink[2] = {&r.out, &r.err};
    std::size_t scanned = 0;  // r.out is looked at for the end line up to here
    while (open[0] || open[1]) {
        const double now = since(start);
        if (now >= timeout_s) {
            r.timed_out = true;
            break;
        }
        next_piece();
        const bool due = wfd >= 0 && (hurry || now >= pieces[piece].at);
        double wait_s = timeout_s - now;
        if (wfd >= 0 && !due) wait_s = std::min(wait_s, pieces[piece].at - now);
        pollfd fds[3] = {{rfd[0], POLLIN, 0}, {rfd[1], POLLIN, 0}, {wfd, POLLOUT, 0}};
        // poll skips negative descriptors; a closed stream left in the set would report a hangup
        // at once, every time.
        for (int k = 0; k < 2; ++k)
            if (!open[k]) fds[k].fd = -1;
        // The input pipe is watched only when a piece is due, since a writable pipe would
        // otherwise end each wait immediately. Rounding up makes 0.4 ms a wait of 1 ms instead of
        // a busy loop at 0.
        const int ready = poll(fds, due ? 3 : 2, std::max(0, static_cast<int>(std::ceil(wait_s * 1000))));
        if (ready < 0 && errno != EINTR) break;
        if (ready <= 0) continue;
        char buf[1 << 16];
        for (int k = 0; k < 2; ++k) {
            if (!open[k] || !(fds[k].revents & (POLLIN | POLLHUP | POLLERR))) continue;
            const ssize_t got = read(rfd[k], buf, sizeof buf);
            if (got > 0) {
                // Past the limit the output is still read but thrown away, so that the program
                // does not stall on a full pipe. Line times and the search for the end line stop
                // there too.
                if (sink[k]->size() >= kCaptureLimit) continue;
                sink[k]->append(buf, static_cast<std::size_t>(got));
                if (k != 0) continue;
                const double at = since(start);
                for (ssize_t i = 0; i < got; ++i)
                    if (buf[i] == '\n') r.line_times.push_back(at);
                // The end line, once whole.
                for (std::size_t lf; (lf = r.out.find('\n', scanned)) != std::string::npos; scanned = lf + 1) {
                    // The loop's step still moves scanned on, so an unfinished line is kept for
                    // the next read and no line is tested twice.
                    if (hurry || !is_end) continue;
                    if (is_end(r.out.substr(scanned, lf - scanned))) {
                        hurry = true;
                        r.end_seen = at;
                    }
                }
            } else if (got == 0 || errno != EINTR) {
                open[k] = false;
            }
        }
        if (due && wfd >= 0 && fds[2].revents) {
            const std::string& bytes = pieces[piece].bytes;
            const std::size_t chunk = std::min<std::size_t>(bytes.size() - offset, 1 << 16);
            const ssize_t put = write(wfd, bytes.data() + offset, chunk);
            if (put > 0) {
                // Only the bytes actually accepted are recorded, so a piece written in parts has
                // several entries in written.
                r.in.append(bytes, offset, static_cast<std::size_t>(put));
                r.written.emplace_back(r.in.size(), since(start));
                offset += static_cast<std::size_t>(put);
                if (offset == bytes.size()) {
                    ++piece;
                    offset = 0;
                    dropped = false;
                }
            } else if (put < 0 && errno != EAGAIN && errno != EINTR) {
                // A reader that has gone away (EPIPE) takes no more.
                close(wfd);
                wfd = -1;
                // Moving to the end of the plan discards what is left, while the outputs are still
                // read until they close.
                piece = pieces.size();
            }
        }
    }
    if (wfd >= 0) close(wfd);
    close(out[0]);
    close(err[0]);
    // A last line without its line feed.
    if (!r.out.empty() && r.out.back() != '\n') r.line_times.push_back(since(start));

    // Both outputs closed: the program is ending; it has the rest of the time.
    int ws = 0;
    rusage usage{};
    for (;;) {
        // Waiting without blocking, with short sleeps between, lets the time limit apply to a
        // program that closed its outputs but keeps running.
        const pid_t done = wait4(pid, &ws, WNOHANG, &usage);
        if (done == pid) break;
        if (done < 0 && errno != EINTR) break;
        if (r.timed_out || since(start) >= timeout_s) {
            r.timed_out = true;
            kill(-pid, SIGKILL);
            kill(pid, SIGKILL);
            // After the kill a blocking wait collects the child, so no zombie remains and its
            // usage is filled in.
            wait4(pid, &ws, 0, &usage);
            break;
        }
        usleep(2000);
    }
    // A run that timed out keeps status -1 and signal 0, so the SIGKILL sent here is not reported
    // as the program's own end.
    if (!r.timed_out) {
        if (WIFEXITED(ws)) r.status = WEXITSTATUS(ws);
        if (WIFSIGNALED(ws)) r.signal = WTERMSIG(ws);
    }
    r.seconds = since(start);
    auto seconds_of = [](const timeval& t) {
        return static_cast<double>(t.tv_sec) + 1e-6 * static_cast<double>(t.tv_usec);
    };
    r.cpu_seconds = seconds_of(usage.ru_utime) + seconds_of(usage.ru_stime);
    return r;
}

child_result run_child(const std::vector<std::string>& argv, const std::string& input, double timeout_s) {
    return run_plan(argv, {{0, input, false}}, timeout_s);
}

}  // namespace vakfuzz
