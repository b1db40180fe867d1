// Mutated input for `vak --mode solve`: a solve request taken from a small set
// of seed problems and mutated as a value (wrong types, extreme numbers and
// lengths, point codes out of range or inconsistent, nesting) and as text (NUL
// and control bytes, cut or doubled text, text after the value, long lines),
// then an abort request and reply lines ("tejun"), mutated the same way.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vakfuzz {

// One input of the fuzzer.
struct fuzz_case {
    std::string input;               // bytes for standard input
    std::vector<std::string> steps;  // the seed and each mutation, in order
    int reply_lines = 0;             // lines after the request that may start a reply search
};

// The case of (seed, index): the same bytes on every run and machine.
fuzz_case make_case(std::uint64_t seed, std::uint64_t index);

// Names of the seed problems.
std::vector<std::string> seed_names();

}  // namespace vakfuzz
