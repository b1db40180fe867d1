// The staged search with the defender's own priorities behind the ordering:
// on tiny problems it finds the same winning first moves as with the flat
// ordering, and where the flat search agrees with the independent reference
// reader, so does the evaluated one; on every symmetry of a shape; and the
// root's priorities and candidates on positions where an evaluation rule
// decides them.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/drive/step.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_drive.h"
#include "tests/support/staged_node.h"
#include "tests/support/symmetry.h"
#include "tests/support/tiny_problems.h"

namespace {

struct solve_result {
    int status = -1;
    std::set<int> wins;            // winning first moves, board points (n*n the pass)
    long long defender_nodes = 0;  // candidates taken with the defender to move
};

// Solves the problem as the solve driver does (drive_staged) to the end of
// the first pass over the root, with no re-arm; status -2 when the load
// refuses the problem, -3 when the step cap stops the search.
solve_result solve(const vaktest::tiny_problem& pr, int sekiiki, bool flat) {
    vaktest::drive_options o;
    o.to_move = pr.to_move;
    o.sekiiki = sekiiki;
    o.yosekou = 1;
    o.flat = flat ? 1 : 0;
    o.rearm = false;
    o.max_steps = 400000;
    const vaktest::drive_result d = vaktest::drive_staged(pr.rows, o);
    solve_result out;
    if (d.load_status != TSU_RUNNING) out.status = -2;
    else if (d.capped) out.status = -3;
    else out = {d.status, d.wins, d.nodes_defender};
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
    int compared = 0;
    long long defender_nodes = 0;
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

// The root of a problem with the defender to move after the search's first
// step: the candidate mask and the priorities the ordering was given.
struct root_view {
    tsucr::mask cand = 0;
    std::vector<int> priority;  // by region index
    vaktest::staged_node node;
};

void evaluate_root(const std::vector<std::string>& rows, root_view& out) {
    ASSERT_EQ(out.node.load(rows, 1), TSU_RUNNING);
    tsucr::environment& e = out.node.e();
    const ::tsume_rs* rs = tsucr::tsumep(e, TSU_OP_STEP);
    ASSERT_EQ(rs->status, TSU_RUNNING);
    ASSERT_GE(e.line.depth, 1) << "the step went past the root";
    out.cand = e.line.plies[0].cand_mask;
    out.priority.assign(e.line.cand_priority[0], e.line.cand_priority[0] + 64);
}

// The defender's moves at the root of seven positions. When two or more moves
// inside the one goal area open it on all four sides, they are the only
// candidates; one such move alone narrows nothing. While the defender owns
// no big eye space, a plain move about the goal is lifted to 640, but not a
// stone the attacker would catch in a ladder, nor a move in the defender's
// own area when the target string alone walls the goal. A move whose eye
// area another move makes smaller and better loses the credit for that
// area. The winning first moves stay those of the flat ordering, and where
// the reference reader's reading completes and agrees with the flat
// ordering, its own.
TEST(StagedDefenderOrder, RootPrioritiesWhereAnEvaluationRuleDecides) {
    struct rc {
        int r, c;
    };
    struct priority_of {
        rc at;
        int value;
    };
    struct root_case {
        const char* name;
        std::vector<std::string> rows;
        std::vector<rc> narrowed_to;  // none: the mask keeps more than its four-side move
        rc four_side;                 // the four-side move when there is one alone
        std::vector<priority_of> priorities;
    };
    const std::vector<root_case> cases = {
        {"two four-side moves; a plain move lifted, a ladder stone not",
         {"...OMM#", "....OM#", "...O.M#", "TOOMMM#", "MMMM###", "#######", "#######"},
         {{1, 1}, {1, 2}},
         {-1, -1},
         {{{1, 3}, 640}, {{0, 0}, 632}}},
        {"one four-side move",
         {"...TM##", "...OM##", "..OMM##", "..OM###", ".O.M###", "MMMM###", "#######"},
         {},
         {1, 1},
         {}},
        {"one four-side move among the attacker's stones inside",
         {"MO.XXTM#", "M.X..OM#", "MO...OM#", "MO..XOM#", "MOOOOOM#", "MMMMMMM#", "########", "########"},
         {},
         {1, 3},
         {}},
        {"a big eye space the defender owns: no lift",
         {"MTOX.O.M", "MOXXO..M", "MO..O.OM", "MOOOO.OM", "MMMMMMMM", "########", "########", "########"},
         {},
         {-1, -1},
         {{{0, 4}, 389}}},
        {"the target string alone walls the goal, the move in the own area: no lift",
         {"MT.OOOM#", "MOO..OM#", "MO...OM#", "MO...OM#", "MOOOOOM#", "MMMMMMM#", "########", "########"},
         {},
         {-1, -1},
         {{{2, 3}, 556}}},
        {"the target string alone walls the goal, the move off the own area: lifted",
         {"MTOOO.OM", "MOX.XO.M", "MO...OOM", "MO...XOM", "MOOOOOOM", "MMMMMMMM", "########", "########"},
         {},
         {-1, -1},
         {{{1, 6}, 640}}},
        {"more than the target string walls the goal, the move in the own area: lifted",
         {"MT..O.OM", "MOO.OXOM", "M.O.O.OM", "MOOX.XOM", "MOOOOOOM", "MMMMMMMM", "########", "########"},
         {},
         {-1, -1},
         {{{0, 2}, 640}}},
        {"an eye area the next move makes smaller and better",
         {"XOMM###", "..OMMM#", "...OOM#", "TO..OM#", "MOOOMM#", "MMMMM##", "#######"},
         {},
         {-1, -1},
         {{{2, 1}, 640}}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        root_view root;
        evaluate_root(k.rows, root);
        if (HasFatalFailure()) return;
        const auto idx = [&](rc p) { return root.node.idx(p.r, p.c); };
        if (!k.narrowed_to.empty()) {
            tsucr::mask want = 0;
            for (rc p : k.narrowed_to) want |= tsucr::bit(idx(p));
            EXPECT_EQ(root.cand, want);
        } else if (k.four_side.r >= 0) {
            EXPECT_TRUE(tsucr::has(root.cand, idx(k.four_side)));
            EXPECT_GE(tsucr::cnt(root.cand), 2);
        }
        for (const auto& [at, value] : k.priorities) EXPECT_EQ(root.priority[idx(at)], value) << at.r << "," << at.c;

        vaktest::tiny_problem pr{k.name, k.rows, 1};
        const solve_result eval = solve(pr, 0, false), flat = solve(pr, 0, true);
        EXPECT_EQ(eval.status, flat.status);
        EXPECT_EQ(eval.wins, flat.wins);
        const vakref::ref_reading ref = vakref::read({k.rows, 1, 0}, 400000);
        const std::set<int> want(ref.wins.begin(), ref.wins.end());
        if (ref.complete && !ref.ko_dependent && flat.wins == want) {
            EXPECT_EQ(eval.wins, want);
        }
    }
}

}  // namespace
