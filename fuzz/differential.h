// The differential check of a tiny problem: the staged solver's and the core's
// answers through the protocol against the independent reference reader
// (plain minimax over the real rules), with the reader's allowances for moves
// whose verdict hangs on a ko or a repetition and for settled positions.
#pragma once

#include <string>
#include <vector>

#include "fuzz/judge.h"
#include "fuzz/mode_cases.h"

namespace vakfuzz {

struct pair_outcome {
    std::vector<fault> faults;
    std::string outcome;  // "agree", or why the answers were not compared
    int compared = 0;     // answers compared with the reference (0 to 2)
};

// Compares the end lines of the staged run and the core run of a pair case.
pair_outcome compare_pair(const pair_problem& p, const verdict& staged, const verdict& core);

}  // namespace vakfuzz
