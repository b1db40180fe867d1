// The attacker's priorities in the staged search: with them or with the flat
// evaluation the search reaches the same verdict and the same winning first
// moves (the evaluation orders, it never decides), and where the flat search
// agrees with the reference reader the evaluated one does too.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/reference_reader.h"
#include "tests/support/tiny_problems.h"

namespace {

using Rows = std::vector<std::string>;

struct staged_run {
    int load_status = -99, status = -99, stage = 0;
    std::set<int> wins;
    long long nodes = 0;
    bool capped = false;
};

// Solves rows with the staged solver as the solve driver does: steps until a
// final status, every winning first move at the base collected, re-armed
// while a pass over the root found nothing.
staged_run drive_staged(const Rows& rows, int to_move, int flat, long long max_steps = 200'000) {
    staged_run out;
    vaktest::code_board cb(rows);
    cb.pa.to_move = to_move;
    cb.pa.yosekou = 3;
    cb.pa.memory_budget = std::int64_t{1} << 24;
    const int nn = cb.n * cb.n;
    tsucr::BanDefine64r(cb.n);
    tsucr::env->problem.flat_priorities = flat;
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    out.load_status = rs->status;
    if (rs->status != TSU_RUNNING) return out;
    long long steps = 0;
    for (;;) {
        if (++steps > max_steps) {
            out.capped = true;
            rs = tsucr::tsu_p64r(TSU_OP_STOP);
            out.status = rs->status;
            break;
        }
        rs = tsucr::tsu_p64r(TSU_OP_STEP);
        if (rs->status < 0 && rs->depth != 0) continue;
        if (rs->depth == 0) {
            if (rs->move >= 0) {
                out.wins.insert(rs->move >= nn ? nn : rs->move);
            } else if (out.stage > 2 || !out.wins.empty()) {
                rs = tsucr::tsu_p64r(TSU_OP_FINISH);
            } else {
                static const int kRearm[3][2] = {{0, 1}, {1, 1}, {1, 3}};
                rs = tsucr::tsu_j64r(kRearm[out.stage][0], kRearm[out.stage][1]);
                ++out.stage;
            }
        }
        if (rs->status >= 0) {
            out.status = rs->status;
            break;
        }
    }
    if (rs->stats) out.nodes = static_cast<long long>(rs->stats->nodes_attacker) + rs->stats->nodes_defender;
    tsucr::tsu_p64r(TSU_OP_FREE);
    return out;
}

std::vector<vaktest::tiny_problem> corpus() {
    std::vector<vaktest::tiny_problem> all = vaktest::textbook_shapes();
    std::mt19937 rng(31);
    for (int i = 0; i < 48; ++i) {
        const auto place = static_cast<vaktest::tiny_place>(i % 3);
        vaktest::tiny_problem p = vaktest::random_tiny(rng, place, 9, 13);
        p.name = "random " + std::to_string(i);
        p.to_move = i % 2 ? 1 : 2;
        all.push_back(p);
    }
    return all;
}

TEST(StagedAttackerAgreement, TheEvaluationChangesNoVerdict) {
    long long flat_nodes = 0, eval_nodes = 0;
    int compared = 0, referenced = 0;
    for (const auto& p : corpus()) {
        SCOPED_TRACE(p.name + "\n" + vaktest::board_text(p.rows));
        const staged_run f = drive_staged(p.rows, p.to_move, 1);
        const staged_run v = drive_staged(p.rows, p.to_move, 0);
        ASSERT_EQ(f.load_status, v.load_status);
        if (f.load_status != TSU_RUNNING || f.capped || v.capped) continue;
        ++compared;
        EXPECT_EQ(v.status, f.status);
        EXPECT_EQ(v.stage, f.stage);
        EXPECT_EQ(v.wins, f.wins);
        flat_nodes += f.nodes;
        eval_nodes += v.nodes;
        // Against the reference reader: a flat search that matches it stays matched.
        const auto r = vakref::read({p.rows, p.to_move, 0}, 200'000, false);
        if (!r.complete) continue;
        const std::set<int> ref(r.wins.begin(), r.wins.end());
        if (f.wins == ref) {
            ++referenced;
            EXPECT_EQ(v.wins, ref);
        }
    }
    EXPECT_GT(compared, 10);
    // The node figures for the record (speed is measured in bench/).
    RecordProperty("compared", compared);
    RecordProperty("reference", referenced);
    RecordProperty("nodes_flat", static_cast<int>(flat_nodes));
    RecordProperty("nodes_evaluated", static_cast<int>(eval_nodes));
}

}  // namespace
