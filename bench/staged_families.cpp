// Host-style driving of the staged solver for the growth table: load with
// the mode's switches, step, answer each question with the 32-bit core,
// collect every winning first move at the base, re-arm while a pass found
// nothing, finish and free.
#include "bench/staged_families.h"

#include <chrono>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"

namespace vakbench {

namespace {

double since(std::chrono::steady_clock::time_point t0) {
    return std::chrono::duration<double>(std::chrono::steady_clock::now() - t0).count();
}

}  // namespace

staged_run solve_staged(const std::vector<std::string>& rows, staged_mode mode, long long max_steps) {
    staged_run out;
    vaktest::code_board cb(rows);
    cb.pa.to_move = 2;
    cb.pa.yosekou = 3;
    cb.pa.memory_budget = std::int64_t{1} << 26;
    cb.pa.rule_bits =
        mode == staged_mode::stages ? TSU_RULE_A | TSU_RULE_B | TSU_RULE_C | TSU_RULE_O | TSU_RULE_P | TSU_RULE_Q : 0;
    const int nn = cb.n * cb.n;
    const auto t0 = std::chrono::steady_clock::now();
    tsucr::BanDefine64r(cb.n);
    tsucr::env->problem.flat_priorities = mode == staged_mode::flat ? 1 : 0;
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    if (rs->status != TSU_RUNNING) {
        out.status = rs->status;
        out.seconds = since(t0);
        return out;
    }
    int stage = 0;
    for (;;) {
        if (out.steps >= max_steps) {
            out.capped = true;
            rs = tsucr::tsu_p64r(TSU_OP_STOP);
            out.status = rs->status;
            break;
        }
        rs = tsucr::tsu_p64r(TSU_OP_STEP);
        ++out.steps;
        if (rs->status == TSU_QUESTION && rs->request) {
            const auto ta = std::chrono::steady_clock::now();
            const int answer = vaktest::answer_request(*rs->request, cb.n, max_steps);
            out.answer_seconds += since(ta);
            ++out.questions;
            if (answer == -2) ++out.failed_answers;
            rs = tsucr::tsu_r64r(answer, -1);
            if (rs->status != TSU_ANSWERED) {
                out.status = rs->status;
                break;
            }
            continue;
        }
        if (rs->status < 0 && rs->depth != 0) continue;
        if (rs->depth == 0) {
            if (rs->move >= 0) {
                out.wins.insert(rs->move >= nn ? nn : rs->move);
            } else if (stage > 2 || !out.wins.empty()) {
                rs = tsucr::tsu_p64r(TSU_OP_FINISH);
            } else {
                static const int kPass[3][2] = {{0, 1}, {1, 1}, {1, 3}};
                rs = tsucr::tsu_j64r(kPass[stage][0], kPass[stage][1]);
                ++stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    if (rs->stats) {
        out.nodes_attacker = rs->stats->nodes_attacker;
        out.nodes_defender = rs->stats->nodes_defender;
    }
    tsucr::tsu_p64r(TSU_OP_FREE);
    out.seconds = since(t0);
    return out;
}

}  // namespace vakbench
