// Answer entry of the 64-bit core: the host hands back the answer to a
// sub-problem the core posed (the winning first move of the sub-problem).
#include <cstdint>

#include "solver_core/tsuobj.h"

namespace {

// Result of the entry called before any board was defined.
::tsume_rs no_object_answer = {TSU_ANSWERED, -1, nullptr, 0, 0, -1, 0, nullptr, nullptr, 0, 0, 0, 0, nullptr};

// A board point of the region (below the target's pseudo-index) gives its
// region index, the pass 63, -1 (no winning first move) stays -1; any other
// value is a failed question.
constexpr int kFailedAnswer = -2;

int answer_value(const tsuctb::environment& e, int move) {
    using T = width<std::uint64_t>;
    if (move == -1) return -1;
    if (move == e.bpoints) return T::W - 1;
    if (move < 0 || move > e.bpoints) return kFailedAnswer;
    const int i = e.region_index[move];
    return i >= 0 && i < T::target_index ? i : kFailedAnswer;
}

}  // namespace

namespace tsuctb {

// Takes the host's answer: a value that is no answer closes the node's
// question (state 6); status 101. Only the sub-problem rule opens a question
// (state 1) whose answer is registered; with none open nothing is stored.
::tsume_rs* tsu_r64b(int move, int reply) {
    (void)reply;  // not used by the core
    environment* e = current();
    if (!e) return &no_object_answer;
    if (answer_value(*e, move) == kFailedAnswer) e->cur_ply.question_state = 6;
    e->tsume_rs.status = TSU_ANSWERED;
    return &e->tsume_rs;
}

}  // namespace tsuctb
