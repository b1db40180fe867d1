// The differential checks. A tiny problem: the staged solver's and the core's
// answers through the protocol against the independent reference reader
// (plain minimax over the real rules), with the reader's allowances for moves
// whose verdict hangs on a ko or a repetition and for settled positions. A
// problem made by extract: the two solvers' answers to one request against
// each other, when both read it to its end.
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

// A solve run's end line as a finished answer: a final "success" without
// "reason" (its moves and stage), or the final "nothing found" (12 or 13, no
// moves); anything else (an abort, a failure status, moves with "reason")
// did not finish, and `why` says so.
struct finished_answer {
    bool finished = false;
    std::vector<int> moves;  // as listed, the pass as -1
    int stage = -1;          // "exsts", -1 after nothing was found
    std::string why;
};
finished_answer read_finished(const verdict& v);

// The staged run and the core run of one request: a fault when both finished
// and their lists or stages differ. compared is 1 when both finished.
pair_outcome compare_solvers(const verdict& staged, const verdict& core);

}  // namespace vakfuzz
