// Host side of the sub-problem protocol: a question a stepping solver poses
// (status 100) is loaded into the 32-bit core as a problem of its own, stepped
// to an answer, freed and answered back with tsu_r. Questions never nest: the
// 32-bit core poses none.
#pragma once

#include <cstdint>

#include "tsume/tsume.h"

namespace vak {

// Moves of the sub-solver's line kept for the reply rule.
inline constexpr int kSubLineLength = 500;
// Depth increases of the sub-solver after which its host looks at the clock.
inline constexpr int kDepthRun = 31;
// Answer of a sub-problem that was refused or ended away from its root.
inline constexpr int kAnswerFailed = -2;

// One open question of a solve driver or reply search.
struct sub_problem {
    ::tsume_pa pa{};                      // the question as a problem record
    std::int32_t line[kSubLineLength]{};  // move at depth d in entry d-1, -1 after the deepest
    int reply = -1;                       // sub-solver's reply to the question's focus point, -1 none
    bool open = false;                    // loaded in the 32-bit core, not yet answered
    bool flag = false;                    // switch flag of the asking search
    int prev_depth = 0;                   // depth of the sub-solver's last step
    int answer_move = 0;                  // last answer handed back
    int answer_reply = 0;
};

// The problem record of a request: rule bits 0x64, the request's own fields and
// point lists. False (record cleared) when a list count lies outside 0..64.
bool fill_sub_problem(const ::tsume_rq& rq, ::tsume_pa& pa);

// Statuses of a sub-solver step that failed instead of reaching a verdict (a
// question answered -2); 12 and 13 are verdicts: no winning first move.
bool sub_failed(int status);

// Takes up the question of the status-100 result `asked` of the search driven
// with `flag`: clears line and reply, loads the question into the 32-bit core
// without fallback. False when it could not be loaded; the question is then
// already answered as failed and `current` holds the asking solver's result.
bool sub_open(sub_problem& s, bool flag, const ::tsume_rs& asked, const ::tsume_rs*& current);

// Steps the open question until it is answered (true; `current` holds the
// asking solver's result, status 101) or until the sub-solver's depth has
// risen kDepthRun times (false; still open, call again).
bool sub_run(sub_problem& s, const ::tsume_rs*& current);

// Leaves an open question unanswered (abort, time-out): frees the sub-solver
// and routes flag-true calls back to the 64-bit core.
void sub_abandon(sub_problem& s);

}  // namespace vak
