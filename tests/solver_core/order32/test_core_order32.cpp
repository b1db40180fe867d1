// Candidate ordering of the 32-bit core on problems loaded from point-code
// boards and censused: the shape of the candidate list (ended by 32, no
// excluded point, no pseudo index, sorted with ties by index), the forced-move,
// focus, pass-bonus, settled and ko-retake lifts, the ladder pre-check on
// laddered strings and failing cuts, own-eye fills, the evaluation seam, the
// last ply, a full 30-point region, and the move stack left exactly as found.
//
// The node is prepared the way the node check leaves it for the ordering: the
// census, shared liberties per side, every empty region point a candidate (the
// illegal ones excluded), each candidate's trial census stored and marked tried.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/order32/order32.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/shichk.h"
#include "solver_core/search/load.h"
#include "solver_core/search/step.h"
#include "tests/support/node.h"
#include "tests/support/point_codes.h"

namespace {

using M = std::uint32_t;
using Snapshot = vaktest::live_stack<M>;
using tsucore::points;
using tsuctl::bit;
using vaktest::Rows;
constexpr int kEnd = width<M>::list_end;
constexpr int kPass = width<M>::pass_index;
constexpr int kTarget = width<M>::target_index;
constexpr int kRegionMax = width<M>::region_max;

class Order32 : public ::testing::Test {
protected:
    vaktest::core_node<M> node;
    tsuctl::environment* e = nullptr;

    void TearDown() override { tsuctl::order_evaluations() = {}; }

    // Loads the board (to_move 1: the target's owner moves first) and prepares the root.
    // The fixture's nodes carry no target area of a node check, which the
    // defender's evaluation lists its candidates from: the defender's side is
    // ordered with the flat evaluation at the seam (the load keeps it).
    void load(const Rows& rows, int to_move = 1, int goal_side = 0) {
        tsuctl::order_evaluations().defender = &tsuctl::flat_priorities_eval;
        const int status = node.load(rows, to_move);
        e = node.obj.get();
        ASSERT_EQ(status, TSU_RUNNING);
        prepare(goal_side);
    }

    int idx(int r, int c) const { return node.idx(r, c); }
    int pt(int r, int c) const { return node.pt(r, c); }

    // The node as the node check hands it over.
    void prepare(int goal_side = 0) {
        tsucore::gamvalp(*e);
        auto& v = e->node.vald;
        v.cnn_cand[0] = v.cnn_cand[1] = 0;
        for (int s = 0; s < 2; ++s) {
            M seen = 0, shared = 0;
            for (int k = 0; k < v.side_count[s]; ++k) {
                const auto* g = e->node.cur_strings[e->node.side_lists[s][k]];
                shared |= g->libs & seen;
                seen |= g->libs;
            }
            v.shared_libs[s] = shared;
        }
        e->line.cur_ply = {};
        e->line.cur_ply.goal_side = goal_side;
        const auto& top = *e->stack.gamt_cur;
        M excl = (top.stones[0] | top.stones[1] | ~e->geo.region_mask) & ~bit(kPass);
        const int m = e->line.defender_to_move;
        for (int i = 0; i < kRegionMax; ++i) {
            if (excl & bit(i)) continue;
            if (tsucore::b_gamchk(e->stack, e->geo, i, m) < 0) {
                excl |= bit(i);
                continue;
            }
            tsucore::trial_sets<M> sets;
            ASSERT_TRUE(tsucore::trial_strings(*e, i, sets));
            tsucore::trial_store(e->geo, e->node, i, sets);
            tsucore::b_gambwd(e->stack);
            v.tried |= bit(i);
        }
        e->line.cur_ply.excluded = excl;
    }

    // Plays region index i for the side to move and prepares the child node.
    void descend(int i, int goal_side = 0) {
        ASSERT_GE(tsucore::b_gamchk(e->stack, e->geo, i, e->line.defender_to_move), 0);
        e->line.move_seq[e->line.depth] = e->geo.region_points[i];
        e->line.plies[e->line.depth] = e->line.cur_ply;
        ++e->line.depth;
        std::swap(e->line.defender_to_move, e->line.attacker_to_move);
        prepare(goal_side);
    }

    // Runs the ordering; checks the stack and the list, returns the listed candidates.
    std::vector<int> order() {
        const Snapshot before(*e);
        tsuctl::tsuchk_s(*e);
        EXPECT_TRUE(Snapshot(*e) == before) << "move stack changed by the ordering";
        return checked_list();
    }

    // The list of the current ply, with its invariants checked.
    std::vector<int> checked_list() {
        const int d = e->line.depth;
        const auto* row = e->line.cand_list[d];
        const auto* pr = e->line.cand_priority[d];
        std::vector<int> out;
        int k = 0;
        for (; k < width<M>::W && row[k] != kEnd; ++k) out.push_back(row[k]);
        EXPECT_LT(k, width<M>::W) << "candidate list not ended inside its row";
        const M open = ((e->geo.region_mask & ~bit(kTarget)) | bit(kPass)) & ~e->line.cur_ply.excluded;
        M listed = 0;
        for (std::size_t j = 0; j < out.size(); ++j) {
            const int c = out[j];
            EXPECT_TRUE(c == kPass || (c >= 0 && c < kRegionMax && (e->geo.region_mask & bit(c)))) << "index " << c;
            EXPECT_FALSE(e->line.cur_ply.excluded & bit(c)) << "excluded index " << c << " listed";
            EXPECT_FALSE(listed & bit(c)) << "index " << c << " listed twice";
            listed |= bit(c);
            EXPECT_GE(pr[c], 1);
            if (j > 0) {
                const int b = out[j - 1];
                EXPECT_TRUE(pr[b] > pr[c] || (pr[b] == pr[c] && b < c))
                    << "order " << b << " (" << pr[b] << ") before " << c << " (" << pr[c] << ")";
            }
        }
        EXPECT_EQ(listed, open) << "open candidates missing from the list";
        return out;
    }

    int pri(int c) const { return e->line.cand_priority[e->line.depth][c]; }
    std::set<int> indexes(M m) const {
        std::set<int> s;
        for (int q : points(m)) s.insert(q);
        return s;
    }
};

// Problems with both sides' stones, ataris, eyes and edges.
const std::vector<Rows> kBoards = {
    {"MMMMMM", "......", "..X...", ".XT...", "...X..", "......"},
    {"MMMMM", "M...M", "M.T.M", "M...M", "MMMMM"},
    {"MMMMMM", "......", ".XO...", "XO.O..", ".XO...", "....T."},
    {"MMMMMM", "......", "......", "......", "XXOO..", ".O.T.."},
    {"MMMMMM", "......", "..XX..", ".XOOX.", ".XT.X.", "..XOX."},
    {"MMMMMM", "M....M", "M.OX.M", "M.TO.M", "M....M", "MMMMMM"},
};

TEST_F(Order32, ListIsCompleteSortedAndEndedAtBothSidesAndBothGoals) {
    for (const auto& rows : kBoards)
        for (int to_move : {1, 2})
            for (int goal : {0, 1}) {
                std::string name;
                for (const auto& r : rows) name += r + "/";
                SCOPED_TRACE(name + " to_move " + std::to_string(to_move) + " goal " + std::to_string(goal));
                ASSERT_NO_FATAL_FAILURE(load(rows, to_move, goal));
                const auto list = order();
                EXPECT_FALSE(list.empty());
                // The attacker's evaluation gives the ply the whole region as its scope.
                if (e->line.defender_to_move == 0) {
                    EXPECT_EQ(e->line.ply_scope[0], e->geo.region_mask);
                }
                // Flat priorities: every listed point has 1 at the root without focus or kos.
                for (int c : list) {
                    if (c != kPass && !(e->node.vald.kos_def & bit(c)) && !(e->node.vald.kos_att & bit(c))) {
                        EXPECT_EQ(pri(c), 1) << c;
                    }
                }
            }
}

TEST_F(Order32, PassTable) {
    // Attacker to move: 0x80, or 0x40 when seki counts as life.
    load(kBoards[0], 2);
    order();
    EXPECT_EQ(pri(kPass), 0x80);
    load(kBoards[0], 2);
    e->problem.tsume_pa.sekiiki = 1;
    order();
    EXPECT_EQ(pri(kPass), 0x40);
    // Defender to move without a live area: the area is trivially safe, 0x200.
    load(kBoards[0], 1);
    order();
    EXPECT_EQ(pri(kPass), 0x200);
    // A live area open to the attacker keeps the defender's pass at 0x20; alive_ext at the root too.
    load(kBoards[0], 1);
    e->node.lifearea_eyes = bit(idx(1, 3));
    order();
    EXPECT_EQ(pri(kPass), 0x20);
    load(kBoards[0], 1);
    e->node.vald.alive_ext = bit(idx(1, 1));
    order();
    EXPECT_EQ(pri(kPass), 0x20);
}

TEST_F(Order32, FocusPointAndPassBonusComeFirstAtTheRoot) {
    const Rows& rows = kBoards[0];
    load(rows, 2);
    const int f = idx(5, 0);
    e->problem.tsume_pa.focus_point = pt(5, 0);
    e->problem.flat_priorities = 1;  // the focus bonus on top of the flat value
    auto list = order();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], f);
    EXPECT_EQ(pri(f), 1 + 0x10000);
    EXPECT_EQ(list[1], kPass);

    load(rows, 1);
    e->line.pass_bonus = 1;
    list = order();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], kPass);
    EXPECT_EQ(pri(kPass), 0x200 + 0x10000);

    // A focus on the marked stone is no point to try: the pass gains nothing from it.
    load(rows, 2);
    e->problem.tsume_pa.focus_point = e->geo.region_points[kPass];
    order();
    EXPECT_EQ(pri(kPass), 0x80);

    // An excluded focus point stays out of the list.
    load(rows, 2);
    e->problem.tsume_pa.focus_point = pt(5, 0);
    e->line.cur_ply.excluded |= bit(f);
    list = order();
    EXPECT_EQ(std::count(list.begin(), list.end(), f), 0);
}

TEST_F(Order32, ReplayedPliesGiveTheForcedMove0x1000AndEverythingElse1) {
    load(kBoards[0], 2);
    const int forced = idx(4, 4);
    e->line.base_depth = 1;
    e->line.forced_move = forced;
    e->line.pass_bonus = 1;
    e->problem.tsume_pa.focus_point = pt(5, 5);
    const auto list = order();
    ASSERT_GE(list.size(), 2u);
    EXPECT_EQ(list[0], forced);
    EXPECT_EQ(pri(forced), 0x1000);
    for (std::size_t j = 1; j < list.size(); ++j) EXPECT_EQ(pri(list[j]), 1) << list[j];
    // Equal priorities in index order: the pass comes last.
    EXPECT_EQ(list.back(), kPass);
}

TEST_F(Order32, SettledMovesRiseAtTheBaseBelowTheRoot) {
    load(kBoards[0], 2);
    descend(idx(1, 1));
    e->line.base_depth = 1;
    const int s = idx(5, 5);
    e->node.vald.settled = bit(s);
    const auto list = order();
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], s);
    EXPECT_EQ(pri(s), 1 + 0x1000);
}

TEST_F(Order32, KoRetakeGains0x8000UnlessTheNodeIsExact) {
    // The attacker takes the ko at (3,2); the defender's retake at (3,1) takes back the stone just played.
    const Rows rows = kBoards[2];
    for (bool exact : {false, true}) {
        SCOPED_TRACE(exact ? "exact" : "free");
        load(rows, 2);
        ASSERT_TRUE(e->node.vald.kos_def & bit(idx(3, 2)));
        descend(idx(3, 2));
        ASSERT_NE(e->stack.gamt_cur->kou, 0);
        const int retake = idx(3, 1);
        ASSERT_TRUE(e->node.vald.kos_att & bit(retake));
        if (exact) e->line.cur_ply.flags = static_cast<std::int32_t>(0x80000000u);
        const auto list = order();
        if (exact) {
            EXPECT_EQ(pri(retake), 1);
        } else {
            ASSERT_FALSE(list.empty());
            EXPECT_EQ(list[0], retake);
            EXPECT_EQ(pri(retake), 1 + 0x8000);
        }
    }
}

TEST_F(Order32, LadderedTargetWithAllFirstMovesWhenTheAttackerMoves) {
    // The target (3,2) has two liberties and both ataris chase it to the edge.
    load(kBoards[0], 2);
    order();
    const auto& v = e->node.vald;
    EXPECT_EQ(v.ladder_strings, bit(kTarget));
    const std::set<int> first = {idx(3, 3), idx(4, 2)};
    EXPECT_EQ(indexes(e->node.cand_eval[kTarget].ladder_pts), first);
    for (int p : first) EXPECT_EQ(e->node.cand_eval[p].ladder_strs, bit(kTarget)) << p;
    // The attacker's stones all have room; the lost moves go to the next ply.
    EXPECT_EQ(e->line.ladder_dead[1], v.ladder_strings2);
    EXPECT_EQ(e->line.lib2_history[0], v.lib2);
    EXPECT_TRUE(v.lib2 & bit(kTarget));
}

TEST_F(Order32, LadderedTargetIsRescuedByItsExtensions) {
    // Defender to move: the reading stops at the first catching move; joining the target saves it.
    load(kBoards[0], 1);
    e->node.vald.tmask_open = e->geo.region_mask;
    order();
    const auto& v = e->node.vald;
    EXPECT_EQ(v.ladder_strings, bit(kTarget));
    const M pts = e->node.cand_eval[kTarget].ladder_pts;
    EXPECT_EQ(tsucore::cnt(pts), 1);
    EXPECT_TRUE(pts & (bit(idx(3, 3)) | bit(idx(4, 2))));
    const M hits = e->node.cand_eval[kTarget].ladder_hits;
    EXPECT_TRUE(hits & bit(idx(3, 3)));
    EXPECT_TRUE(hits & bit(idx(4, 2)));
    // Every other rescue really ends the ladder.
    for (int i : indexes(hits & ~(bit(idx(3, 3)) | bit(idx(4, 2))))) {
        SCOPED_TRACE(i);
        ASSERT_GE(tsucore::b_gamchk(e->stack, e->geo, i, 1), 0);
        EXPECT_EQ(tsucore::b_shichk(*e, kTarget, 1, 0), 0u);
        tsucore::b_gambwd(e->stack);
    }
    // A far move saves nothing.
    EXPECT_FALSE(hits & bit(idx(1, 5)));
}

TEST_F(Order32, FailingCutsOfTheAttackerBecomeBadMovesAndConnections) {
    // Four attacker stones round an empty point: a defender stone there is suicide.
    const Rows eye = {"MMMMMM", "......", "..X...", ".X.X..", "..X...", ".....T"};
    // Three round it: a defender stone there is in atari and captured.
    const Rows atari = {"MMMMMM", "......", "..X...", ".X.X..", "......", ".....T"};
    for (const Rows* rows : {&eye, &atari}) {
        load(*rows, 1);
        const int x = idx(3, 2);
        ASSERT_TRUE(e->node.vald.shared_libs[0] & bit(x));
        order();
        EXPECT_TRUE(e->node.cand_eval[kPass].bad_moves & bit(x));
        EXPECT_TRUE(e->node.vald.cnn_cand[0] & bit(x));
    }
    // Below the root with the attacker to move, a cut far from the defender's
    // last move is taken from the parent's losses without a reading.
    load(atari, 1);
    const int x = idx(3, 2);
    descend(idx(1, 5));
    ASSERT_EQ(e->line.defender_to_move, 0);
    e->line.ladder_dead[1] = 0;
    order();
    EXPECT_FALSE(e->node.cand_eval[kPass].bad_moves & bit(x));
    load(atari, 1);
    descend(idx(1, 5));
    e->line.ladder_dead[1] = bit(x);
    order();
    EXPECT_TRUE(e->node.cand_eval[kPass].bad_moves & bit(x));
}

TEST_F(Order32, CutsAfterAnAttackerMoveThatClosesTheShape) {
    // The attacker's (3,3) makes (3,2) a point between three of its stones; a
    // defender stone there would be captured at once.
    load({"MMMMMM", "......", "..X...", ".X....", "......", ".....T"}, 2);
    const int i = idx(3, 3), x = idx(3, 2);
    order();
    const auto& R = e->node.cand_eval[i];
    EXPECT_TRUE(R.bad_moves & bit(x));
    EXPECT_TRUE(R.cnn_cand & bit(x));
    // (4,2) closes it from below just as well.
    EXPECT_TRUE(e->node.cand_eval[idx(4, 2)].bad_moves & bit(x));
    // The defender's cuts are read only after attacker moves.
    load({"MMMMMM", "......", "..X...", ".X....", "......", ".....T"}, 1);
    order();
    for (int c = 0; c < e->geo.region_size; ++c) EXPECT_EQ(e->node.cand_eval[c].bad_moves, 0u) << c;
}

TEST_F(Order32, OwnEyeFillIsLostAndDroppedWhenNoEnemyStoneTouchesTheEye) {
    // The defender's (5,0) joins (5,1) into two stones whose last liberty (5,2) is its own eye.
    load(kBoards[3], 1);
    const int i = idx(5, 0), q = idx(5, 2);
    ASSERT_TRUE(e->node.cand_eval[kPass].eyes_def & bit(q));
    ASSERT_TRUE(e->node.vald.shared_libs[1] & bit(q));
    const auto list = order();
    EXPECT_TRUE(e->line.cur_ply.excluded & bit(i));
    EXPECT_EQ(std::count(list.begin(), list.end(), i), 0);
    EXPECT_TRUE(e->node.vald.ladder_strings2 & bit(i));
}

TEST_F(Order32, EvaluationSeamSortsItsPrioritiesAndFloorsZeros) {
    // An evaluation with ties, one candidate left at 0 and one excluded.
    static int excluded_point;
    tsuctl::order_evaluations().attacker = [](tsuctl::environment& env) {
        auto* pr = env.line.cand_priority[env.line.depth];
        for (int c = 0; c < kRegionMax; ++c)
            if (env.geo.region_mask & bit(c)) pr[c] = (c * 7) % 5;
        env.line.cur_ply.excluded |= bit(excluded_point);
    };
    load(kBoards[0], 2);
    excluded_point = idx(5, 5);
    const auto list = order();
    EXPECT_EQ(std::count(list.begin(), list.end(), excluded_point), 0);
    // The pass (0x80) leads; then 4, 3, 2, 1 and the floored zeros by index.
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], kPass);
    for (int c : list) {
        if (c != kPass) {
            EXPECT_EQ(pri(c), std::max(1, (c * 7) % 5)) << c;
        }
    }

    // The flat switch overrides a built-in evaluation.
    load(kBoards[0], 2);
    e->problem.flat_priorities = 1;
    order();
    for (int c = 0; c < kRegionMax; ++c) {
        if ((e->geo.region_mask & bit(c)) && !(e->line.cur_ply.excluded & bit(c))) {
            EXPECT_EQ(pri(c), 1) << c;
        }
    }
    // The defender's side has no evaluation installed: flat.
    load(kBoards[0], 1);
    tsuctl::order_evaluations().defender = nullptr;
    e->node.case_code = 1;
    order();
    EXPECT_EQ(e->node.case_code, 0);
    EXPECT_EQ(e->line.ply_scope[0], e->geo.region_mask);
}

TEST_F(Order32, OnlyThePassListsPassThen32) {
    load(kBoards[1], 2);
    e->line.cur_ply.excluded = ~bit(kPass);
    const auto list = order();
    EXPECT_EQ(list, std::vector<int>{kPass});
    EXPECT_EQ(e->line.cand_list[0][1], kEnd);
    load(kBoards[1], 2);
    e->line.cur_ply.excluded = ~M{0};
    EXPECT_TRUE(order().empty());
    EXPECT_EQ(e->line.cand_list[0][0], kEnd);
}

TEST_F(Order32, ThirtyPointRegionFillsTheRowWithoutOverflow) {
    // 30 empty region points, the target on point 0 and the marked stone on the last.
    load(vaktest::sized_rows(6, 30), 2);
    ASSERT_EQ(e->geo.region_size, 30);
    e->line.cand_list[1][0] = -77;
    e->line.cand_priority[1][0] = -77;
    // Nothing excluded at all, not even the pseudo indexes.
    e->line.cur_ply.excluded = 0;
    const auto list = order();
    EXPECT_EQ(list.size(), 31u);
    EXPECT_EQ(e->line.cand_list[0][31], kEnd);
    EXPECT_EQ(std::count(list.begin(), list.end(), kTarget), 0);
    EXPECT_EQ(e->line.cand_list[1][0], -77);
    EXPECT_EQ(e->line.cand_priority[1][0], -77);
}

TEST_F(Order32, LastPlyWritesNoNextLadderEntry) {
    load(kBoards[0], 2);
    const int last = tsuctl::environment::PLY - 1;
    e->line.depth = last;
    e->line.move_seq[last - 1] = -1;
    e->line.lib2_history[0] = 0x5a5a5a5au;
    order();
    EXPECT_EQ(e->line.lib2_history[0], 0x5a5a5a5au);
    EXPECT_EQ(e->line.lib2_history[last], e->node.vald.lib2);
    EXPECT_EQ(e->line.cand_list[last][checked_list().size()], kEnd);
}

TEST_F(Order32, UnplayableOpenCandidateIsAnOrderlyFailure) {
    load(kBoards[0], 2);
    // A stone left open: the census contradicts itself.
    e->line.cur_ply.excluded &= ~bit(idx(2, 2));
    const Snapshot before(*e);
    try {
        tsuctl::tsuchk_s(*e);
        ADD_FAILURE() << "no failure reported";
    } catch (const tsu_internal_error& err) {
        EXPECT_EQ(err.code(), tsucore::kOrderUnplayable);
    }
    EXPECT_EQ(e->report.internal_error, 1);
    EXPECT_TRUE(Snapshot(*e) == before);
}

// The ordering on the nodes of real searches, with the node check's full
// analyses: random small problems are stepped a while and never end in an
// internal failure.
TEST_F(Order32, RealSearchesNeverFailInTheOrdering) {
    std::mt19937 rng(11);
    int searched = 0;
    for (int it = 0; it < 150; ++it) {
        const int side = 5 + static_cast<int>(rng() % 2);
        Rows rows(side, std::string(side, '.'));
        rows[0] = std::string(side, 'M');
        for (int r = 1; r < side; ++r)
            for (int c = 0; c < side; ++c) {
                const int k = static_cast<int>(rng() % 10);
                if (r == 1) rows[r][c] = k < 2 ? 'O' : '.';
                else rows[r][c] = k < 2 ? 'X' : k < 4 ? 'O' : '.';
            }
        rows[side - 1][rng() % side] = 'T';
        const int to_move = 1 + static_cast<int>(rng() % 2);
        vaktest::core_node<M> P;
        const int status = P.load(rows, to_move, [&](vaktest::code_board& b) {
            b.pa.memory_budget = 1 << 22;
            if (rng() % 3 == 0) b.pa.focus_point = side + static_cast<int>(rng() % side);
        });
        if (status != TSU_RUNNING) continue;
        tsuctl::environment* fresh = P.obj.get();
        ++searched;
        for (int step = 0; step < 3000; ++step) {
            const auto* rs = tsuctl::tsumep(*fresh, TSU_OP_STEP);
            ASSERT_NE(rs->status, TSU_INTERNAL_ERROR) << "code " << fresh->report.internal_code << " on " << rows[1]
                                                      << "/" << rows[2] << "/" << rows[3] << "/" << rows[4];
            if (rs->status != TSU_RUNNING) break;
        }
    }
    EXPECT_GT(searched, 50);
}

}  // namespace
