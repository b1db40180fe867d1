// Staged solves with a host that answers the question stages' questions.
#include "tests/support/staged_questions.h"

#include <gtest/gtest.h>

#include <random>

#include "tests/support/core_drive.h"
#include "tests/support/staged_drive.h"
#include "tests/support/wide_problems.h"

namespace vaktest {

staged_result drive_staged_questions(const std::vector<std::string>& rows, int to_move, std::uint32_t rules,
                                     const answer_fn& answer, long long max_steps) {
    drive_options o;
    o.to_move = to_move;
    o.rule_bits = rules;
    o.answer = answer;
    o.max_steps = max_steps + 1;  // the first step and max_steps more
    const drive_result r = drive_staged(rows, o);
    staged_result out;
    if (r.load_status != TSU_RUNNING) {
        out.status = 100 + r.load_status;
        return out;
    }
    out.wins = r.wins;
    out.asked = r.questions;
    out.answered = r.answered;
    out.failed = r.failed_answers;
    out.steps = r.steps;
    out.capped = r.capped;
    // A search cut by the cap, or an answer the solver refused, has no final status.
    const bool refused = r.answered < r.questions;
    if (refused) {
        EXPECT_EQ(r.status, TSU_ANSWERED);
    }
    out.status = r.capped || refused ? -99 : r.status;
    return out;
}

int core_answer(const ::tsume_rq& rq, int n) { return answer_request(rq, n, 20000); }

std::vector<tiny_problem> question_corpus() {
    std::vector<tiny_problem> out = textbook_shapes();
    std::mt19937 rng(2812);
    for (int k = 0; k < 12; ++k) {
        out.push_back(random_tiny(rng, static_cast<tiny_place>(k % 3), 8, 12));
        out.back().to_move = 1 + (k & 1);
    }
    for (int k = 0; k < 14; ++k) out.push_back(random_wide(rng, k, 10));
    return out;
}

}  // namespace vaktest
