// The host's solve loop over one solver's entries, whichever solver: step;
// when a step returns a question (status 100) ask the host's answer and hand
// it back; collect every winning first move reported at the base; when a pass
// over the root ends with nothing found re-arm the next pass, else finish.
// The core and staged drives (core_drive.h, staged_drive.h) run it; what
// differs between them is the load, the entries and what they record.
#pragma once

#include <functional>
#include <set>

#include "tsume/tsume.h"

namespace vaktest {

// The host's answer to a question on a board of side n: the winning first
// move (n*n the pass), -1 when there is none, -2 when the question failed.
using answer_fn = std::function<int(const ::tsume_rq&, int n)>;

// One solver's entries after its load, as the solve driver calls them.
struct solver_entries {
    ::tsume_rs* (*step)(int op);                    // TSU_OP_STEP, _STOP, _FINISH, _FREE
    ::tsume_rs* (*rearm)(int pass_flag, int mode);  // starts the next pass over the root
    ::tsume_rs* (*reply)(int move, int reply);      // hands an answer back; null: no questions
};

// The loop's switches.
struct loop_params {
    int n = 0;                // board side: n*n is the pass
    long long max_steps = 0;  // steps taken before the search is stopped (TSU_OP_STOP)
    bool rearm = true;        // re-arm (0,1), (1,1), (1,3) while nothing was found
    answer_fn answer;         // asked at status 100 when the solver has a reply entry
    // Called before (false) and after (true) every step, for measurements; it
    // reads the solver and changes nothing.
    std::function<void(bool after)> watch;
};

// What the loop records of one solve.
struct loop_result {
    int status = -99;        // final status of the last step, answer, re-arm, finish or stop
    int stage = 0;           // passes re-armed before the one that ended the search
    std::set<int> wins;      // winning first moves, n*n the pass
    long long steps = 0;     // steps taken
    bool capped = false;     // max_steps reached
    int questions = 0;       // questions (status 100) answered by the host
    int failed_answers = 0;  // of those, answered as failed (-2)
    int answered = 0;        // answers the solver took (status 101); one less than
                             // questions when it refused one, which ends the loop
};

// Runs a loaded solver to its final status and fills out. Returns the reply
// that ended the search (its statistics are the solve's), valid until the
// caller frees the solver with TSU_OP_FREE; the loop does not free it.
const ::tsume_rs* run_solve_loop(const solver_entries& s, const loop_params& p, loop_result& out);

}  // namespace vaktest
