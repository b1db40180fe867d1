// Runs a program on an input with a time limit and judges a solve run: a
// crash, a sanitizer report, a hang, an exit 0 without a final line, or an
// answer that breaks the line protocol is a fault.
#pragma once

#include <string>
#include <vector>

namespace vakfuzz {

// How a run ended.
struct child_result {
    int status = -1;         // exit status; -1 when it did not exit
    int signal = 0;          // the signal that ended it, 0 for none
    bool timed_out = false;  // killed at the time limit
    std::string out, err;    // what it wrote, each cut at kCaptureLimit
    double seconds = 0;      // wall time
};

inline constexpr std::size_t kCaptureLimit = std::size_t{4} << 20;

// Runs argv (argv[0] the program's path) in a process group of its own, writes
// input to its standard input (then closes it), collects both output streams,
// and kills the group after timeout_s seconds. Ignores SIGPIPE in this process.
child_result run_child(const std::vector<std::string>& argv, const std::string& input, double timeout_s);

// The fault of a `--mode solve` run, "" when there is none: a hang, a
// sanitizer report, a crash, an exit status other than 0 and 1, an output line
// that is no JSON object with a "result", an exit 0 without a final line (a
// "success", "failure" or "aborted" object with "target"), an exit 1 with
// neither a message nor a "failure" line.
std::string judge_solve(const child_result& r);

// How a run without fault ended, for the tallies: "input error",
// "initialization failed", "answered", "no answer", "aborted", "failure line".
std::string outcome_of(const child_result& r);

}  // namespace vakfuzz
