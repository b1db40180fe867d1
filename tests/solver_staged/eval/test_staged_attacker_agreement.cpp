// The attacker's priorities in the staged search: with them or with the flat
// evaluation the search reaches the same verdict and the same winning first
// moves (the evaluation orders, it never decides), and where the flat search
// agrees with the reference reader the evaluated one does too.
#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_drive.h"
#include "tests/support/tiny_problems.h"

namespace {

using Rows = std::vector<std::string>;

// Solves rows with the staged solver as the solve driver does (drive_staged),
// flat or evaluated, with a 16 MiB memo.
vaktest::drive_result solve(const Rows& rows, int to_move, int flat, long long max_steps = 200'000) {
    vaktest::drive_options o;
    o.to_move = to_move;
    o.flat = flat;
    o.memory_budget = std::int64_t{1} << 24;
    o.max_steps = max_steps;
    return vaktest::drive_staged(rows, o);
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
        const vaktest::drive_result f = solve(p.rows, p.to_move, 1);
        const vaktest::drive_result v = solve(p.rows, p.to_move, 0);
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
