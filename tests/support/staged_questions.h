// Staged solves step by step through the entries, with a host that answers
// the question stages' questions: the 32-bit core or a script.
#pragma once

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "tests/support/drive_loop.h"
#include "tests/support/tiny_problems.h"
#include "tsume/tsume.h"

namespace vaktest {

struct staged_result {
    int status = -99;  // final status; 100 + the load's status when the load refused;
                       // -99 when the step cap cut the search or an answer was refused
    std::set<int> wins;
    int asked = 0, answered = 0, failed = 0;
    long long steps = 0;
    bool capped = false;  // max_steps ran out
};

// Loads rows with the rule bits (flat order), runs the host's solve loop
// (drive_staged: up to three passes re-armed) for at most max_steps + 1 steps,
// and answers every question with answer (answer_fn, drive_loop.h: the 32-bit
// core, or a script: -2, -1, n*n, a point); a refused answer fails the test.
staged_result drive_staged_questions(const std::vector<std::string>& rows, int to_move, std::uint32_t rules,
                                     const answer_fn& answer, long long max_steps = 20000);

// The 32-bit core's answer, loaded as the host loads a question.
int core_answer(const ::tsume_rq& rq, int n);

// Textbook shapes, 12 tiny and 14 wide generated problems.
std::vector<tiny_problem> question_corpus();

}  // namespace vaktest
