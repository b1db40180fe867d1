// Host-style driving of the core builds for tests and the bench.
#include "tests/support/core_drive.h"

#include <iterator>
#include <sstream>

#include "solver_core/core/tsuobj.h"
#include "solver_core/search/entry.h"
#include "solver_core/search/load.h"
#include "solver_core/search/step.h"
#include "solver_switch/subproblem.h"

namespace vaktest {

int answer_request(const ::tsume_rq& rq, int n, long long max_steps, int* nested) {
    constexpr int kFailed = -2;
    ::tsume_pa pa{};
    // Both refusals come before the solver object exists, so this exit has nothing to free.
    if (!rq.point_codes || !vak::fill_sub_problem(rq, pa)) return kFailed;
    auto sub = tsuctl::make_environment(static_cast<unsigned>(n));
    const ::tsume_rs* rs = tsucore::tsumei(*sub, &pa);
    int answer = kFailed;
    // A load that already ends with a status of 0 or more is not stepped, and the answer stays -2.
    if (rs->status < 0) {
        for (long long k = 0; k < max_steps; ++k) {
            rs = tsucore::tsumep(*sub, TSU_OP_STEP);
            // A question from this solver is only counted. It gets no reply, and the loop carries
            // on stepping.
            if (rs->status == TSU_QUESTION && nested) ++*nested;
            // The root test comes before the final-status test below, so a final status that
            // arrives at depth 0 still yields its move. A move of -1 passes through as "no winning
            // move", unless sub_failed turns the result into -2.
            if (rs->depth == 0) {
                answer = vak::sub_failed(rs->status) ? kFailed : rs->move;
                break;
            }
            // A final status away from the root leaves -2, as does running out of max_steps.
            if (rs->status >= 0) break;
        }
    }
    tsucore::tsumep(*sub, TSU_OP_FREE);
    return answer;
}

code_board problem_board(const std::vector<std::string>& rows, const drive_options& o) {
    code_board cb(rows);
    cb.pa.to_move = o.to_move;
    cb.pa.sekiiki = o.sekiiki;
    cb.pa.yosekou = o.yosekou;
    cb.pa.extra_flags = o.extra_flags;
    cb.pa.memory_budget = o.memory_budget;
    // Points are appended at mask_count, and those that no longer fit in mask_points are dropped.
    for (const int v : o.mask)
        if (cb.pa.mask_count < static_cast<int>(std::size(cb.pa.mask_points)))
            cb.pa.mask_points[cb.pa.mask_count++] = v;
    return cb;
}

loop_params loop_params_for(const drive_options& o, int n, drive_result& out) {
    loop_params p;
    p.n = n;
    p.max_steps = o.max_steps;
    p.rearm = o.rearm;
    p.answer = o.answer;
    p.watch = o.watch;
    if (!p.answer) {
        const long long max_steps = o.max_steps;
        // The default answer keeps a pointer into out, so out must outlive the returned params.
        // The step limit is copied, so o need not.
        int* nested = &out.nested;
        p.answer = [max_steps, nested](const ::tsume_rq& rq, int side) {
            return answer_request(rq, side, max_steps, nested);
        };
    }
    return p;
}

void record_nodes(const ::tsume_st& st, drive_result& out) {
    out.nodes_attacker += st.nodes_attacker;
    out.nodes_defender += st.nodes_defender;
    // The cast makes the sum a long long addition. All four fields accumulate over calls.
    out.nodes += static_cast<long long>(st.nodes_attacker) + st.nodes_defender;
    out.recycled += st.gk_recycled;
}

drive_result drive_core(const std::vector<std::string>& rows, const drive_options& o) {
    drive_result out;
    code_board cb = problem_board(rows, o);
    if (o.rule_p) cb.pa.rule_bits |= TSU_RULE_P;
    const bool w32 = o.width == 32;

    const ::tsume_rs* rs = nullptr;
    if (w32) {
        tsuctl::BanDefinetl(cb.n);
        // The flag is set between board definition and load, so it is in place on the current
        // object when the load runs.
        tsuctl::current()->problem.flat_priorities = o.flat;
        rs = tsuctl::tsu_itl(cb.rec());
    } else {
        tsuctb::BanDefine64b(cb.n);
        tsuctb::current()->problem.flat_priorities = o.flat;
        rs = tsuctb::tsu_i64b(cb.rec());
    }
    out.load_status = rs->status;
    // After a failed load only load_status is set; status keeps its -99.
    if (rs->status != TSU_RUNNING) return out;
    // The 32-bit core has no reply entry: it poses no questions.
    const solver_entries entries = w32 ? solver_entries{tsuctl::tsu_ptl, tsuctl::tsu_jtl, nullptr}
                                       : solver_entries{tsuctb::tsu_p64b, tsuctb::tsu_j64b, tsuctb::tsu_r64b};
    rs = run_solve_loop(entries, loop_params_for(o, cb.n, out), out);
    // The statistics belong to the last reply, so they are copied out before TSU_OP_FREE.
    if (rs->stats) {
        record_nodes(*rs->stats, out);
        out.gp_hits += rs->stats->gp_counters[4];
        out.gp_registrations += rs->stats->gp_counters[1];
    }
    entries.step(TSU_OP_FREE);
    return out;
}

std::string moves_text(const std::set<int>& moves, int nn) {
    std::ostringstream o;
    o << "{";
    // The set yields the moves in ascending order, and an empty set prints as "{ }".
    for (const int p : moves) o << " " << (p == nn ? std::string("pass") : std::to_string(p));
    o << " }";
    return o.str();
}

}  // namespace vaktest
