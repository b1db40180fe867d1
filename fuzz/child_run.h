// Runs a program on a timed plan of input with a time limit: each piece of
// input is written at its time (so lines can arrive in pieces and an abort can
// come at a chosen moment of a search), both output streams are collected, and
// the times at which input was written and output lines were read are kept
// for the judge.
#pragma once

#include <cstddef>
#include <functional>
#include <string>
#include <utility>
#include <vector>

namespace vakfuzz {

// One piece of input.
struct input_piece {
    double at = 0;                 // seconds after the start, at the earliest
    std::string bytes;             // what is written
    bool while_searching = false;  // dropped once the run's end line has been read
    bool continues = false;        // the rest of the previous piece's line: written or dropped with it
};

// How a run ended.
struct child_result {
    int status = -1;         // exit status; -1 when it did not exit
    int signal = 0;          // the signal that ended it, 0 for none
    bool timed_out = false;  // killed at the time limit
    std::string out, err;    // what it wrote, each cut at kCaptureLimit
    double seconds = 0;      // wall time
    double cpu_seconds = 0;  // user and system time of the program (its children included)
    std::string in;          // the input written, in order (dropped pieces left out)
    // (end offset in `in`, seconds) after every write: when each byte was written.
    std::vector<std::pair<std::size_t, double>> written;
    std::vector<double> line_times;  // seconds at which each line of `out` was read whole
    double end_seen = -1;            // seconds at which the end line was read, -1 never
};

inline constexpr std::size_t kCaptureLimit = std::size_t{4} << 20;

// Says whether an output line is the run's end line (after it, pieces that
// wait for the search are dropped and the rest is written at once).
using end_line_fn = std::function<bool(const std::string& line)>;

// Runs argv (argv[0] the program's path) in a process group of its own, writes
// the pieces to its standard input in order, each not before its time (then
// closes it), collects both output streams, and kills the group after
// timeout_s seconds. `env` entries ("NAME=value") replace or add to this
// process's environment in the child's. Ignores SIGPIPE in this process.
child_result run_plan(const std::vector<std::string>& argv, const std::vector<input_piece>& pieces, double timeout_s,
                      const end_line_fn& is_end = {}, const std::vector<std::string>& env = {});

// The same with the whole input written at once.
child_result run_child(const std::vector<std::string>& argv, const std::string& input, double timeout_s);

// Seconds at which byte `offset` of the input had been written; -1 when it
// never was.
double written_at(const child_result& r, std::size_t offset);

// The lines of a text, the last one even without its line feed.
std::vector<std::string> lines_of(const std::string& text);

}  // namespace vakfuzz
