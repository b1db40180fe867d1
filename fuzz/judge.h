// The judgement of one run of the program: what the command line selects, and
// for each mode whether the answers keep the protocol. Everything is read from
// the run itself (the command line, the input as written with its times, the
// output lines with theirs), so a saved run is judged again the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/child_run.h"

namespace vakfuzz {

// The kinds of fault, in the order the figures list them.
enum class fault_kind : int {
    crash,           // ended by a signal
    sanitizer,       // a sanitizer report on standard error
    hang,            // no end within the mode's bound (after an abort: no final line within its bound)
    exit_status,     // an exit status other than 0 and 1, or the wrong one of the two
    no_end_line,     // exit 0 without the answer the mode owes
    silent_exit,     // exit 1 without a message
    not_protocol,    // an output line that is no JSON object with a "result"
    rejected_valid,  // a well-formed request refused as bad input
    internal_error,  // "hantei" 24 on a sound solve request
    memo_full,       // "hantei" 9 at a memo budget of 16 MiB or more
    win_outside,     // a winning move outside the region, on a stone or excluded by "mask"
    unsorted,        // a move list out of order or with a repeat
    pass_not_last,   // the pass (-1) before the end of a move list
    abort_passed,    // a poll after the abort arrived let the search go on
    wrong_echo,      // "target" other than the request's flag
    wrong_form,      // keys, types or values outside the mode's answer forms
    lost_reply,      // lines answered that were not sent, or sent and not answered
    command_line,    // the command line's outcome differs from its rules
    differential,    // the staged solver, the core and the reference reader disagree
    count_
};
inline constexpr int kFaultKinds = static_cast<int>(fault_kind::count_);

// A short name of the kind, for figures and file names.
const char* fault_name(fault_kind k);

struct fault {
    fault_kind kind;
    std::string detail;
};

// Bounds of the judgement, in seconds.
struct judge_limits {
    double abort_bound = 10;   // from the arrival of an abort to the final line
    double poll_margin = 1.0;  // a progress line read this long after the abort arrived proves a poll passed it
};

// What the judge found in one run.
struct verdict {
    std::string mode;                   // "solve", "extract", "score", or "command line" when none ran
    std::string outcome;                // how a run without fault ended, for the tallies
    std::vector<fault> faults;          // empty for a clean run
    nlohmann::json end = nullptr;       // solve: the end line (final, abort or "initialization failed")
    double abort_at = -1;               // solve: when the clean abort line arrived, -1 none
    int progress_lines = 0;             // solve: progress lines written (polls the search made)
    int region_points = 0;              // solve: points of a sound request's region
    std::vector<nlohmann::json> lines;  // extract: the answers; score: the answer
};

// The run of `args` (the words after the program's path); extract_codes: a
// solve request's codes come from an extract answer.
verdict judge_run(const std::vector<std::string>& args, const child_result& r, const judge_limits& lim = {},
                  bool extract_codes = false);

// ---------------------------------------------------------------- parts the tests reach

// What the command line does.
struct command_outcome {
    enum what_t { help, error, run_mode, notices, no_mode } what = no_mode;
    std::string mode;  // run_mode: "extract", "solve" or "score"
    bool version = false, compiled = false;
};
command_outcome model_command_line(const std::vector<std::string>& args);

// A solve request as the judge sees it.
struct solve_view {
    bool object = false;      // the first line is a JSON object
    bool sound = false;       // well-formed and consistent: the host must search it
    bool flag_known = false;  // "target_flag" is a boolean
    bool flag = false;
    int n = 0;                      // side, when the board has a square length
    std::vector<int> board, codes;  // sound requests: n*n cells and codes
    int target = -1, player = 0;
    std::string detail;
    std::int64_t memory = 100000000;  // the budget the host takes
    std::vector<int> mask;
    int region_points = 0;    // codes other than -1, 4 and 5 among the first n*n
    std::string why_unsound;  // the first rule a request breaks
};
// extract_codes: the codes come from an extract answer (edge-zone classes are
// taken as sound).
solve_view view_solve_request(const std::string& line, bool extract_codes = false);

// The string value of a key of an object, "" when there is none.
std::string text_field(const nlohmann::json& j, const char* key);

// Whether the solve run's output line is its end line (final, abort or
// "initialization failed").
bool is_solve_end_line(const std::string& line);

}  // namespace vakfuzz
