// The host's solve loop, shared by the drives of every solver.
#include "tests/support/drive_loop.h"

namespace vaktest {

const ::tsume_rs* run_solve_loop(const solver_entries& s, const loop_params& p, loop_result& out) {
    // The passes re-armed in turn while a pass over the root found nothing:
    // (pass flag, mode).
    static const int kPass[3][2] = {{0, 1}, {1, 1}, {1, 3}};
    const int nn = p.n * p.n;
    const ::tsume_rs* rs = nullptr;
    for (;;) {
        if (out.steps >= p.max_steps) {
            out.capped = true;
            rs = s.step(TSU_OP_STOP);
            out.status = rs->status;
            break;
        }
        if (p.watch) p.watch(false);
        rs = s.step(TSU_OP_STEP);
        ++out.steps;
        if (p.watch) p.watch(true);
        if (s.reply && rs->status == TSU_QUESTION && rs->request) {
            // Answer the question as the host does, then step on.
            const int answer = p.answer(*rs->request, p.n);
            ++out.questions;
            if (answer == -2) ++out.failed_answers;
            rs = s.reply(answer, -1);
            if (rs->status != TSU_ANSWERED) {
                out.status = rs->status;
                break;
            }
            ++out.answered;
            continue;
        }
        if (rs->status < 0 && rs->depth != 0) continue;
        if (rs->depth == 0) {
            if (rs->move >= 0) {
                out.wins.insert(rs->move >= nn ? nn : rs->move);
            } else if (out.stage > 2 || !out.wins.empty() || !p.rearm) {
                // Root exhausted: finish, or re-arm while nothing was found.
                rs = s.step(TSU_OP_FINISH);
            } else {
                rs = s.rearm(kPass[out.stage][0], kPass[out.stage][1]);
                ++out.stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    return rs;
}

}  // namespace vaktest
