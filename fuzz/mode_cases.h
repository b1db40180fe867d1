// The fuzzer's cases over all three modes and the command line. A case is one
// or more runs of the program, each a command line and a timed plan of input:
// mutated solve requests; grown regions up to past the staged solver's
// 63-point limit and whole-board regions, with the abort at one of several
// times; solve requests made from extract answers; tiny problems solved by
// the staged solver and the core for the differential check; problems made by
// extract from whole boards, each request solved by both solvers and their
// answers compared; extract first lines with edit lines; score boards (finished, unfinished, random, bad); and
// command lines with good and bad options. Every choice comes from the case's
// own generator, so (seed, index) gives the same case everywhere.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/child_run.h"

namespace vakfuzz {

enum class case_kind : int {
    solve_mutated,       // a seed problem mutated as a value and as text
    solve_grown,         // a grown region of 20 to 70 points
    solve_whole_board,   // a whole small board as the region
    solve_from_extract,  // extract's answer made into a solve request, as the README does
    solve_pair,          // a tiny problem for the staged solver and the core, checked by the reference reader
    extract,             // a first line and edit lines
    score,               // one board
    command_line,        // options, good and bad
    solve_extract_pair,  // extract's answer made into requests, each solved by both solvers and compared
    count_
};
inline constexpr int kCaseKinds = static_cast<int>(case_kind::count_);
const char* case_kind_name(case_kind k);

// Time bounds of the runs, in seconds.
struct case_limits {
    double solve = 20;         // a solve run's start and the program's start-up
    double reply = 11;         // each reply line may search for ten seconds
    double abort_bound = 10;   // from the abort's arrival to the final line
    double safety_abort = 12;  // a search still running then gets a clean abort
    double extract_line = 20;  // each extract line's analysis
    double score = 60;         // a score run
    double pair_bound = 4;     // an extract pair's solve runs get a clean abort then
};

// The largest count of empty region points an extract pair's request may
// hold: both solvers read such problems to their end within a few seconds.
inline constexpr int kPairEmptyPoints = 30;
// The requests an extract pair makes for each side to move.
inline constexpr int kPairRequests = 4;

// One run of the program.
struct planned_run {
    std::string label;                // what the run is, for the figures
    std::vector<std::string> args;    // the words after the program's path
    std::vector<input_piece> pieces;  // the input in time
    double timeout = 20;              // the run is killed (a hang) after this many seconds
    bool extract_codes = false;       // a solve request's codes come from an extract answer
    std::string input() const;        // the pieces' bytes, in order
};

// The tiny problem of a differential case and its place on the requests'
// board. runs[0] is the staged solver's run, runs[1] the core's.
struct pair_problem {
    std::vector<std::string> rows;  // the problem for the reference reader
    int to_move = 2;                // 1 the defender first, 2 the attacker
    int sekiiki = 0;
    int side = 0;      // the requests' board side
    int symmetry = 0;  // map_point's symmetry from the rows' place to the board
    // The board point of a point of the rows (rows.size()^2 the pass, -1 on the board).
    int board_point(int p) const;
};

struct fuzz_case {
    case_kind kind = case_kind::solve_mutated;
    std::vector<std::string> steps;  // what was chosen and changed, in order
    std::vector<planned_run> runs;   // run in order
    pair_problem pair;               // solve_pair only
    // solve_from_extract: the solve options joined with extract's first
    // answer, whether both flags are run, and the seed of those runs;
    // solve_extract_pair: the seed of its requests' options.
    nlohmann::json chain_options;
    bool chain_both_flags = false;
    std::uint64_t chain_seed = 0;
};

// Case `index` of `seed`.
fuzz_case make_case(std::uint64_t seed, std::uint64_t index, const case_limits& lim = {});

// The solve runs a chain makes of extract's first answer: none unless it is
// "success"; the request is the extract board with the options, "mstt" and
// the answer's "target" as "target_flag" (and its opposite when both flags run).
std::vector<planned_run> chain_runs(const fuzz_case& c, const nlohmann::json& first_answer, const case_limits& lim);

// The solve runs an extract pair makes of extract's first answer: none unless
// it is "success" with a region both solvers take (at most 61 points, at most
// kPairEmptyPoints of them empty, no frame of the target's colour); else
// kPairRequests requests for each side to move, each of the extract board,
// "mstt" and options drawn from the case's seed ("mask" only on board points
// and the pass: values above n*n name different points to each solver), run
// with "target_flag" false (the staged solver) and then true (the core), each
// with a clean abort at the pair bound. Runs 2k and 2k+1 are one pair.
std::vector<planned_run> extract_pair_runs(const fuzz_case& c, const nlohmann::json& first_answer,
                                           const case_limits& lim);

}  // namespace vakfuzz
