// Mutated input for `vak --mode solve`: a solve request taken from a small set
// of seed problems and mutated as a value (wrong types, extreme numbers and
// lengths, point codes out of range or inconsistent, nesting) and as text (NUL
// and control bytes, cut or doubled text, text after the value, long lines),
// then an abort request and reply lines ("tejun"), mutated the same way. The
// mutations also serve the other generators (mode_cases.h).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "fuzz/rng.h"

namespace vakfuzz {

// The parts of one mutated solve input, each line with its line feed but the
// request's.
struct solve_parts {
    std::string request;               // the request line, no line feed
    int side = 1;                      // the board side the lines assume
    std::vector<std::string> early;    // lines sent before the abort
    std::string abort;                 // the abort line ({"abort":true}, or an odd one)
    bool odd_abort = false;            // the abort line is not {"abort":true}
    std::vector<std::string> replies;  // lines after the abort
    bool no_last_line_feed = false;    // the last line goes without its line feed
    std::vector<std::string> steps;    // the seed and each mutation, in order
};
solve_parts make_solve_parts(rng_t& r);

// The parts as one input.
struct solve_case {
    std::string input;               // bytes for standard input
    std::vector<std::string> steps;  // the seed and each mutation, in order
    int reply_lines = 0;             // lines after the request that may start a reply search
};

// The input of (seed, index): the same bytes on every run and machine.
solve_case make_solve_case(std::uint64_t seed, std::uint64_t index);

// Names of the seed problems.
std::vector<std::string> seed_names();

// One change of a solve request (wild: its form may break); the change's name.
std::string mutate_solve_request(nlohmann::json& req, rng_t& r, bool wild);
// One change of the text of a line that holds no line feed; the change's name.
std::string mutate_line_text(std::string& line, rng_t& r);
// An odd JSON value: wrong types, extreme numbers, long or deep values.
nlohmann::json odd_json_value(rng_t& r);
// A line for the solve reply loop, mutated now and then.
nlohmann::json reply_line_value(rng_t& r, int n);
// A written value with its deep-nesting marks expanded.
std::string expand_deep_values(const std::string& line);

}  // namespace vakfuzz
