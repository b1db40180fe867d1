// The staged solver on the bench's families of slow shapes: flat, evaluated,
// and evaluated with every question stage on, questions answered by the
// 32-bit core as the host answers them.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vakbench {

enum class staged_mode { flat, evaluated, stages };

// One staged solve: nodes per side, time (and the part spent answering
// questions), final status, winning first moves, questions and the step cap.
struct staged_run {
    long long nodes_attacker = 0, nodes_defender = 0;
    double seconds = 0, answer_seconds = 0;
    int status = -99;
    std::set<int> wins;
    long long steps = 0;
    int questions = 0, failed_answers = 0;
    bool capped = false;
};

// Solves the problem in ASCII rows, the attacker first, at most max_steps steps.
staged_run solve_staged(const std::vector<std::string>& rows, staged_mode mode, long long max_steps);

}  // namespace vakbench
