// The staged solver for the growth table, driven as the host drives it
// (drive_staged) with the mode's switches, its questions answered by the
// 32-bit core and timed.
#include "bench/staged_families.h"

#include <chrono>

#include "tests/support/core_drive.h"
#include "tests/support/staged_drive.h"

namespace vakbench {

namespace {

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

staged_run solve_staged(const std::vector<std::string>& rows, staged_mode mode, long long max_steps) {
    staged_run out;
    vaktest::drive_options o;
    o.to_move = 2;
    o.rule_bits =
        mode == staged_mode::stages ? TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q : 0;
    o.flat = mode == staged_mode::flat ? 1 : 0;
    o.max_steps = max_steps;
    // The 32-bit core answers, timed apart.
    o.answer = [&out, max_steps](const ::tsume_rq& rq, int n) {
        const auto ta = std::chrono::steady_clock::now();
        const int answer = vaktest::answer_request(rq, n, max_steps);
        out.answer_seconds += since(ta);
        return answer;
    };
    const auto t0 = std::chrono::steady_clock::now();
    const vaktest::drive_result r = vaktest::drive_staged(rows, o);
    out.seconds = since(t0);
    out.status = r.load_status != TSU_RUNNING ? r.load_status : r.status;
    out.wins = r.wins;
    out.steps = r.steps;
    out.questions = r.questions;
    out.failed_answers = r.failed_answers;
    out.capped = r.capped;
    out.nodes_attacker = r.nodes_attacker;
    out.nodes_defender = r.nodes_defender;
    return out;
}

}  // namespace vakbench
