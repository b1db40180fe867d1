// Decisions of the staged node check against plain minimax: wherever the
// node check settles a node (life test or a trial check), or the root lists a
// move its trial settles, the reference reader must find the same winner for
// that position, read with the repetition rule that favours the claimed winner.
#include <gtest/gtest.h>

#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/search/node_check.h"
#include "tests/support/core_drive.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_drive.h"
#include "tests/support/staged_node.h"
#include "tests/support/tiny_problems.h"

namespace {

using Board = std::vector<std::string>;

class StagedTrialVerdicts : public ::testing::Test {
public:
    vaktest::staged_node node;
    Board rows;
    int sekiiki = 0;
    int claims = 0;  // settled nodes and listed root moves read by the reference

    void load(const Board& r, int to_move, int seki = 0) {
        rows = r;
        sekiiki = seki;
        ASSERT_EQ(node.load(rows, to_move,
                            [&](vaktest::code_board& b) {
                                b.pa.sekiiki = seki;
                                b.pa.memory_budget = 1 << 20;
                            }),
                  TSU_RUNNING);
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::ply_record& cur() { return node.e().line.cur_ply; }
    int check() {
        int pending = 0;
        tsucr::tsuchk(e(), pending);
        return pending;
    }
    // Keeps the examined node as its ply and plays region index i for the side to move.
    bool descend(int i) {
        auto& L = e().line;
        if (tsucr::b_gamchk(e().stack, e().geo, i, L.defender_to_move) < 0) return false;
        L.plies[L.depth] = L.cur_ply;
        L.move_seq[L.depth] = e().geo.region_points[i];
        ++L.depth;
        std::swap(L.defender_to_move, L.attacker_to_move);
        return true;
    }
    // The rows of the position on the move stack; false when the target is gone.
    bool rows_now(Board& out) {
        out = rows;
        bool target = false;
        const tsucr::b_gamt* t = e().stack.gamt_cur;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
                const int i = node.idx(r, c);
                if (i >= tsucr::kNone) continue;
                char& ch = out[r][c];
                if (tsucr::has(t->stones[0], i)) {
                    ch = 'X';
                } else if (tsucr::has(t->stones[1], i)) {
                    ch = rows[r][c] == 'T' ? 'T' : 'O';
                    target |= ch == 'T';
                } else {
                    ch = '.';
                }
            }
        return target;
    }
    // Minimax winner (0 the attacker, 1 the defender) of the position on the
    // stack with `side` to move, under the repetition rule that favours `claimed`.
    int reference_winner(int side, int claimed) {
        Board now;
        if (!rows_now(now)) return 0;
        const auto rule = claimed == 0 ? vakref::ref_rule::attacker_repeats : vakref::ref_rule::defender_repeats;
        return vakref::winner({now, side == 0 ? 2 : 1, sekiiki}, side, rule, 200'000);
    }
    // Runs the node check at the node on the stack and reads its decision with
    // the reference: "" when it claims none or the reference agrees, else why.
    std::string claim_refuted() {
        check();
        const tsucr::vald_t& v = e().node.vald;
        const int st = cur().node_state;
        const int side = e().line.defender_to_move;
        if (e().line.depth == 0) {
            // The root lists every candidate its trial settles as a winning first move.
            for (int i : tsucr::points(e().line.answer_extra)) {
                if (tsucr::b_gamchk(e().stack, e().geo, i, side) < 0) return "a listed move the stack refuses";
                const int w = reference_winner(1 - side, side);
                tsucr::b_gambwd(e().stack);
                ++claims;
                if (w >= 0 && w != side)
                    return vaktest::board_text(rows) + (side ? "defender" : "attacker") + " to move, the trial of " +
                           std::to_string(e().geo.region_points[i]) + " listed as a win";
            }
            return "";
        }
        if (v.settled || st == tsucr::kNodeOpen || st >= tsucr::kNodeWonByRepetition) return "";
        const bool won = st == tsucr::kNodeWon || st == tsucr::kNodeWonByRule;
        const int claimed = won ? side : 1 - side;
        const int w = reference_winner(side, claimed);
        ++claims;
        if (w < 0 || w == claimed) return "";
        Board now;
        rows_now(now);
        return vaktest::board_text(now) + (side ? "defender" : "attacker") + " to move, state " + std::to_string(st) +
               (v.quick_tested
                    ? " by the trial of " + std::to_string(e().geo.region_points[tsucr::high(v.quick_tested)])
                    : std::string(" before the trials"));
    }
    // Every line below the node on the stack through its open candidates, up to
    // `plies` more moves and `budget` nodes: the decisions the reference refutes.
    void walk(int plies, int& budget, std::vector<std::string>& found, std::string path) {
        if (budget-- <= 0) return;
        const int D = e().line.depth;
        const std::string why = claim_refuted();
        if (!why.empty()) found.push_back(path + "\n" + why);
        if (cur().node_state != tsucr::kNodeOpen || plies == 0) return;
        const tsucr::mask open = e().geo.region_mask & ~cur().excluded;
        const tsucr::ply_record here = cur();
        for (int i : tsucr::points(open)) {
            if (!descend(i)) continue;
            walk(plies - 1, budget, found, path + " " + std::to_string(e().geo.region_points[i]));
            auto& L = e().line;
            tsucr::b_gambwd(e().stack);
            L.depth = D;
            std::swap(L.defender_to_move, L.attacker_to_move);
            L.cur_ply = here;
        }
    }
};

TEST_F(StagedTrialVerdicts, RecapturingTheSeedStoneSettlesNothing) {
    // After 14 7 21 28 the defender's stone at 28 captured two stones; the
    // attacker takes it back at 21. The flood from the seed then holds only the
    // captured point, which once read as a target without stones: a kill.
    const Board p = {"..TMM##", "..O.M##", ".OMMM##", ".OM####", "OMM####", "MM#####", "#######"};
    load(p, 2);
    for (const auto& [r, c] : std::vector<std::pair<int, int>>{{2, 0}, {1, 0}, {3, 0}, {4, 0}}) {
        check();
        ASSERT_TRUE(descend(node.idx(r, c)));
    }
    const int recapture = node.idx(3, 0);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, recapture, 0), 0);
    ASSERT_EQ(reference_winner(1, 0), 1) << "the defender lives after the recapture";
    tsucr::b_gambwd(e().stack);
    EXPECT_EQ(claim_refuted(), "");
    EXPECT_TRUE(tsucr::has(e().node.vald.quick_tested, recapture));

    // The whole search: 14 is no winning first move.
    vakref::ref_problem pr{p, 2, 0};
    const auto ref = vakref::read(pr);
    ASSERT_TRUE(ref.complete);
    ASSERT_FALSE(ref.ko_dependent);
    vaktest::drive_options o;
    o.to_move = 2;
    o.max_steps = 2'000'000;
    const auto d = vaktest::drive_staged(p, o);
    EXPECT_EQ(d.wins, std::set<int>(ref.wins.begin(), ref.wins.end())) << vaktest::moves_text(d.wins, 49);
}

TEST_F(StagedTrialVerdicts, DecisionsOnGeneratedProblemsAgreeWithMinimax) {
    // Every line of small generated problems through the open candidates, both
    // sides first and both seki switches.
    std::mt19937 rng(2719);
    std::vector<std::string> found;
    for (int n = 0; n < 600; ++n) {
        const auto t = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(n % 3), 10, 13);
        const int seki = (n / 3) % 2;
        for (const int to_move : {1, 2}) {
            load(t.rows, to_move, seki);
            int budget = 3000;
            walk(9, budget, found,
                 t.name + " " + std::to_string(n) + ", sekiiki " + std::to_string(seki) + ", to_move " +
                     std::to_string(to_move) + ", line:");
        }
    }
    for (const auto& f : found) ADD_FAILURE() << f;
    EXPECT_GE(claims, 5000);
}

}  // namespace
