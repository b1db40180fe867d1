// Host-style driving of the core builds for tests and the bench.
#include "tests/support/core_drive.h"

#include <iterator>
#include <sstream>

#include "host/subproblem.h"
#include "solver_core/core/tsuobj.h"
#include "solver_core/search/load.h"
#include "solver_core/search/step.h"
#include "tests/support/point_codes.h"

namespace vaktest {

int answer_request(const ::tsume_rq& rq, int n, long long max_steps, int* nested) {
    constexpr int kFailed = -2;
    ::tsume_pa pa{};
    if (!rq.point_codes || !vak::fill_sub_problem(rq, pa)) return kFailed;
    auto sub = tsuctl::make_environment(static_cast<unsigned>(n));
    const ::tsume_rs* rs = tsucore::tsumei(*sub, &pa);
    int answer = kFailed;
    if (rs->status < 0) {
        for (long long k = 0; k < max_steps; ++k) {
            rs = tsucore::tsumep(*sub, TSU_OP_STEP);
            if (rs->status == TSU_QUESTION && nested) ++*nested;
            if (rs->depth == 0) {
                answer = vak::sub_failed(rs->status) ? kFailed : rs->move;
                break;
            }
            if (rs->status >= 0) break;
        }
    }
    tsucore::tsumep(*sub, TSU_OP_FREE);
    return answer;
}

drive_result drive_core(const std::vector<std::string>& rows, const drive_options& o) {
    drive_result out;
    code_board cb(rows);
    cb.pa.to_move = o.to_move;
    cb.pa.sekiiki = o.sekiiki;
    cb.pa.yosekou = o.yosekou;
    cb.pa.extra_flags = o.extra_flags;
    cb.pa.memory_budget = o.memory_budget;
    if (o.rule_p) cb.pa.rule_bits |= TSU_RULE_P;
    for (const int v : o.mask)
        if (cb.pa.mask_count < static_cast<int>(std::size(cb.pa.mask_points)))
            cb.pa.mask_points[cb.pa.mask_count++] = v;
    const bool w32 = o.width == 32;
    const int nn = cb.n * cb.n;

    const ::tsume_rs* rs = nullptr;
    if (w32) {
        tsuctl::BanDefinetl(cb.n);
        tsuctl::current()->problem.flat_priorities = o.flat;
        rs = tsuctl::tsu_itl(cb.rec());
    } else {
        tsuctb::BanDefine64b(cb.n);
        tsuctb::current()->problem.flat_priorities = o.flat;
        rs = tsuctb::tsu_i64b(cb.rec());
    }
    out.load_status = rs->status;
    if (rs->status != TSU_RUNNING) return out;
    auto step = [&](int op) { return w32 ? tsuctl::tsu_ptl(op) : tsuctb::tsu_p64b(op); };
    auto rearm = [&](int pf, int mode) { return w32 ? tsuctl::tsu_jtl(pf, mode) : tsuctb::tsu_j64b(pf, mode); };
    auto count_nodes = [&] {
        if (!rs->stats) return;
        out.nodes += static_cast<long long>(rs->stats->nodes_attacker) + rs->stats->nodes_defender;
        out.recycled += rs->stats->gk_recycled;
        out.gp_hits += rs->stats->gp_counters[4];
        out.gp_registrations += rs->stats->gp_counters[1];
    };

    for (;;) {
        if (out.steps >= o.max_steps) {
            out.capped = true;
            rs = step(TSU_OP_STOP);
            out.status = rs->status;
            break;
        }
        rs = step(TSU_OP_STEP);
        ++out.steps;
        if (!w32 && rs->status == TSU_QUESTION && rs->request) {
            // Answer the question as the host does, then step on.
            const int answer = answer_request(*rs->request, cb.n, o.max_steps, &out.nested);
            ++out.questions;
            if (answer == -2) ++out.failed_answers;
            rs = tsuctb::tsu_r64b(answer, -1);
            if (rs->status == TSU_ANSWERED) ++out.answered;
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
            } else if (out.stage > 2 || !out.wins.empty() || !o.rearm) {
                // Root exhausted: finish, or re-arm while nothing was found.
                rs = step(TSU_OP_FINISH);
            } else {
                static const int kPass[3][2] = {{0, 1}, {1, 1}, {1, 3}};
                rs = rearm(kPass[out.stage][0], kPass[out.stage][1]);
                ++out.stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    count_nodes();
    step(TSU_OP_FREE);
    return out;
}

std::string moves_text(const std::set<int>& moves, int nn) {
    std::ostringstream o;
    o << "{";
    for (const int p : moves) o << " " << (p == nn ? std::string("pass") : std::to_string(p));
    o << " }";
    return o.str();
}

}  // namespace vaktest
