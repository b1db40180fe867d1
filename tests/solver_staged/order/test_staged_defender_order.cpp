// The staged search with the defender's own priorities behind the ordering:
// on tiny problems it finds the same winning first moves as with the flat
// ordering, and where the flat search agrees with the independent reference
// reader, so does the evaluated one; and on every symmetry of a shape.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/drive/step.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_node.h"
#include "tests/support/symmetry.h"
#include "tests/support/tiny_problems.h"

namespace {

struct solve_result {
    int status = -1;
    std::set<int> wins;      // winning first moves, board points (n*n the pass)
    int defender_nodes = 0;  // candidates taken with the defender to move
};

// Loads the problem and steps the staged search to the end of the root pass.
solve_result solve(const vaktest::tiny_problem& pr, int sekiiki, bool flat) {
    vaktest::staged_node node;
    solve_result out;
    if (node.load(pr.rows, pr.to_move, [&](vaktest::code_board& b) { b.pa.sekiiki = sekiiki; }) != TSU_RUNNING) {
        out.status = -2;
        return out;
    }
    tsucr::environment& e = node.e();
    e.problem.flat_priorities = flat ? 1 : 0;
    for (int step = 0; step < 400000; ++step) {
        const ::tsume_rs* rs = tsucr::tsumep(e, TSU_OP_STEP);
        if (rs->status == TSU_RUNNING) {
            if (rs->depth == e.line.base_depth && rs->move >= 0) out.wins.insert(rs->move);
            continue;
        }
        out.status = rs->status;
        out.defender_nodes = e.report.stats.nodes_defender;
        return out;
    }
    out.status = -3;
    return out;
}

std::vector<vaktest::tiny_problem> corpus() {
    std::vector<vaktest::tiny_problem> v = vaktest::textbook_shapes();
    std::mt19937 rng(3309);
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    for (int i = 0; i < 24; ++i) {
        vaktest::tiny_problem p = vaktest::random_tiny(rng, places[i % 3]);
        p.to_move = 1 + i % 2;
        v.push_back(p);
    }
    return v;
}

TEST(StagedDefenderOrder, SameWinsAsTheFlatOrderingAndTheReference) {
    int compared = 0, defender_nodes = 0;
    for (const auto& pr : corpus())
        for (int sekiiki : {0, 1}) {
            const solve_result flat = solve(pr, sekiiki, true);
            const solve_result eval = solve(pr, sekiiki, false);
            if (flat.status < 0) continue;
            ++compared;
            defender_nodes += eval.defender_nodes;
            const std::string what =
                pr.name + " sekiiki " + std::to_string(sekiiki) + "\n" + vaktest::board_text(pr.rows);
            EXPECT_EQ(eval.status, flat.status) << what;
            EXPECT_EQ(eval.wins, flat.wins) << what;
            vakref::ref_problem rp{pr.rows, pr.to_move, sekiiki};
            const vakref::ref_reading ref = vakref::read(rp, 400000);
            if (!ref.complete || ref.ko_dependent) continue;
            const std::set<int> want(ref.wins.begin(), ref.wins.end());
            if (flat.wins == want) {
                EXPECT_EQ(eval.wins, want) << what;
            }
        }
    EXPECT_GE(compared, 20);
    EXPECT_GT(defender_nodes, 0) << "the defender's priorities ordered some nodes";
}

// The evaluated search finds the same winning first moves on every symmetry
// of the textbook shapes.
TEST(StagedDefenderOrder, SymmetriesKeepTheWins) {
    for (const auto& pr : vaktest::textbook_shapes()) {
        const solve_result base = solve(pr, 0, false);
        if (base.status < 0) continue;
        const int n = static_cast<int>(pr.rows.size());
        for (int k = 1; k < 8; ++k) {
            vaktest::tiny_problem t = pr;
            t.rows = vaktest::sym_rows(pr.rows, k);
            const solve_result r = solve(t, 0, false);
            EXPECT_EQ(r.status, base.status) << pr.name << " " << vaktest::sym_name(k);
            EXPECT_EQ(r.wins, vaktest::sym_moves(base.wins, n, k)) << pr.name << " " << vaktest::sym_name(k);
        }
    }
}

}  // namespace
