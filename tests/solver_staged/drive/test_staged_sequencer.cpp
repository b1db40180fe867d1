// The depth-first sequencer on hand-set node states: pushing the listed
// candidates, carrying verdicts up the line, the base returns, the GK marks
// of decided nodes, the refutation move-forward and the depth limit.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/drive/sequencer.h"
#include "solver_staged/position/movestack.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::kEnd;
using tsucr::kPass;
using tsucr::mask;
using Board = std::vector<std::string>;

const Board kBoard = {".XO...M", "X.XO..M", ".XO...M", "......M", "T.....M", "MMMMMMM", "#######"};

class StagedSequencer : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::environment& e() { return node.e(); }
    tsucr::line_t& L() { return node.e().line; }
    int a, b, c, d;

    void SetUp() override {
        ASSERT_EQ(node.load(kBoard, 1), TSU_RUNNING);
        a = node.idx(3, 0);
        b = node.idx(3, 1);
        c = node.idx(3, 2);
        d = node.idx(3, 3);
    }
    // The node at the current depth, decided (state) or open with list.
    void at_node(int state, const std::vector<int>& list = {}, int priority = 1) {
        tsucr::ply_record& p = L().cur_ply;
        p = tsucr::ply_record{};
        p.node_state = state;
        p.life_point = -1;
        p.repeat_ply = -1;
        const int D = L().depth;
        int i = 0;
        for (int j : list) {
            L().cand_list[D][i++] = j;
            L().cand_priority[D][j] = priority;
        }
        L().cand_list[D][i] = kEnd;
        L().cand_cursor[D] = 0;
    }
    // A child won with move m (the node check left it as win_move).
    void child_won(int m) {
        at_node(2);
        L().move_seq[L().depth] = m;
        L().win_move = m;
    }
    void back_to_root(int defender) {
        while (e().stack.gamt_count > 0) tsucr::b_gambwd(e().stack);
        L().depth = 0;
        L().defender_to_move = defender;
        L().attacker_to_move = 1 - defender;
    }
    int pt(int j) const { return node.e().geo.region_points[j]; }
    int nodes() const { return node.e().report.stats.nodes_attacker + node.e().report.stats.nodes_defender; }
};

TEST_F(StagedSequencer, AnEmptyRootIsLostAtOnce) {
    at_node(1);
    EXPECT_EQ(tsucr::tseqctl(e()), -1);
    EXPECT_EQ(L().depth, 0);
    EXPECT_EQ(nodes(), 1);  // the end marker counts one node
}

TEST_F(StagedSequencer, ALostChildMakesItsMoveTheWinningFirstMove) {
    at_node(1, {a, b});
    EXPECT_EQ(tsucr::tseqctl(e()), pt(a));
    EXPECT_EQ(L().depth, 1);
    EXPECT_EQ(L().move_seq[0], pt(a));
    EXPECT_EQ(L().defender_to_move, 0);
    EXPECT_EQ(L().colour_to_move, 2);
    // The child has no winning move.
    at_node(3);
    EXPECT_EQ(tsucr::tseqctl(e()), pt(a));
    EXPECT_EQ(L().depth, 0);
    EXPECT_EQ(L().win_move, pt(a));
    EXPECT_EQ(L().win_masks[0], bit(a));
    EXPECT_EQ(L().plies[0].win_point, a);
    EXPECT_EQ(e().stack.gamt_count, 0);
    // A lost node at the base or one without a life point is not registered.
    EXPECT_EQ(e().report.stats.gk_registrations, 0);
}

TEST_F(StagedSequencer, AWinningChildSendsTheParentToItsNextCandidate) {
    at_node(1, {a, b, c});
    ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
    child_won(pt(d));
    // The child's winning reply d is no candidate of the root: b follows.
    EXPECT_EQ(tsucr::tseqctl(e()), pt(b));
    EXPECT_EQ(L().depth, 1);
    EXPECT_EQ(L().cand_list[0][2], c);
    // Every candidate of the root fails: the root is lost.
    at_node(4);
    EXPECT_EQ(tsucr::tseqctl(e()), pt(c));
    at_node(6);
    EXPECT_EQ(tsucr::tseqctl(e()), -1);
    EXPECT_EQ(L().depth, 0);
    EXPECT_EQ(L().win_masks[0], 0u);
}

TEST_F(StagedSequencer, RuleVerdictsCarryUpOnePly) {
    struct Case {
        int child, want;
    } cases[] = {{5, 1}, {7, 1}, {4, 0}};
    for (const Case& k : cases) {
        SetUp();
        at_node(1, {a, b});
        ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
        at_node(k.child);
        const int g = tsucr::tseqctl(e());
        if (k.want) {
            // The root wins by the rule verdict of its move a.
            EXPECT_EQ(g, pt(a)) << k.child;
            EXPECT_EQ(L().depth, 0);
        } else {
            EXPECT_EQ(g, pt(b)) << k.child;
        }
    }
}

TEST_F(StagedSequencer, AWinningPassAtTheRootReturnsNN) {
    at_node(1, {kPass});
    EXPECT_EQ(tsucr::tseqctl(e()), -1);  // the pass is pushed
    EXPECT_EQ(L().depth, 1);
    EXPECT_EQ(L().move_seq[0], -1);
    at_node(3);
    EXPECT_EQ(tsucr::tseqctl(e()), e().bpoints);
    EXPECT_EQ(L().win_masks[0], bit(kPass));
}

TEST_F(StagedSequencer, ExcludedAndIllegalCandidatesAreSkipped) {
    // A stone point is refused by the move stack; an excluded point is passed over.
    const int stone = node.idx(0, 1);
    at_node(1, {stone, b, c});
    L().cur_ply.excluded = bit(b);
    EXPECT_EQ(tsucr::tseqctl(e()), pt(c));
    EXPECT_EQ(nodes(), 3);
}

TEST_F(StagedSequencer, LostPositionsAboveTheBaseAreRegistered) {
    at_node(1, {a});
    ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
    at_node(1, {b});
    ASSERT_EQ(tsucr::tseqctl(e()), pt(b));
    // Depth 2, lost, with a life point inside its life areas: registered.
    at_node(3);
    L().cur_ply.life_point = c;
    L().cur_ply.life_areas = bit(c);
    L().cur_ply.move_area = e().geo.region_mask;
    EXPECT_EQ(tsucr::tseqctl(e()), -1);  // the root's only candidate fails
    EXPECT_EQ(e().report.stats.gk_registrations, 1);
    EXPECT_NE(L().plies[2].gk_node, nullptr);
    EXPECT_EQ(L().plies[2].node_state, 3);
}

TEST_F(StagedSequencer, DefenderRefutationMovesForwardUnlessTheCursorIsPromoted) {
    // Root with the attacker to move; the defender's winning reply is d.
    for (int promoted : {0, 1}) {
        back_to_root(0);
        at_node(1, {a, b, c, d});
        L().cand_priority[0][b] = promoted ? 1536 : 1;
        L().cur_ply.cand_mask = bit(d);
        L().ply_aux[0] = ~mask{0};
        ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
        child_won(pt(d));
        const int g = tsucr::tseqctl(e());
        EXPECT_EQ(g, promoted ? pt(b) : pt(d)) << promoted;
    }
}

TEST_F(StagedSequencer, ARefutationAtAnExhaustedListMovesNothing) {
    // The attacker's only candidate is refuted: the cursor stands on the end
    // marker, which has no priority to read; the root is lost.
    back_to_root(0);
    at_node(1, {a}, 1600);
    L().cur_ply.cand_mask = bit(d);
    L().ply_aux[0] = ~mask{0};
    ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
    child_won(pt(d));
    EXPECT_EQ(tsucr::tseqctl(e()), -1);
    EXPECT_EQ(L().depth, 0);
    EXPECT_EQ(L().cand_list[0][0], a);
    EXPECT_EQ(L().cand_list[0][1], kEnd);
}

TEST_F(StagedSequencer, AttackerRefutationJoinsTheCandidates) {
    // Defender at the root; the attacker's winning reply d is eligible but no
    // candidate yet: it is taken before the first entry outside cand_mask.
    at_node(1, {a, b, c, d});
    L().cur_ply.cand_mask = bit(b);
    L().ply_aux[0] = ~mask{0};
    ASSERT_EQ(tsucr::tseqctl(e()), pt(a));
    child_won(pt(d));
    EXPECT_EQ(tsucr::tseqctl(e()), pt(b));  // b is in cand_mask and stays first
    EXPECT_TRUE(tsucr::has(L().plies[0].cand_mask, d));
    EXPECT_EQ(L().cand_list[0][2], d);
    EXPECT_EQ(L().cand_list[0][3], c);
}

TEST_F(StagedSequencer, TheDepthLimitSetsStatusTen) {
    L().depth = 199;
    at_node(1, {a});
    EXPECT_EQ(tsucr::tseqctl(e()), pt(a));
    EXPECT_EQ(L().depth, 200);
    EXPECT_EQ(L().status_word, TSU_DEPTH_LIMIT);
}

TEST_F(StagedSequencer, BelowTheBaseAnExcludedForcedMoveStops) {
    L().base_depth = 2;
    L().forced_move = b;
    at_node(1, {b, a});
    L().cur_ply.excluded = bit(b);
    EXPECT_EQ(tsucr::tseqctl(e()), -1);
    EXPECT_EQ(L().depth, 0);
    // A decided node below the base is not left.
    at_node(3, {});
    EXPECT_EQ(tsucr::tseqctl(e()), -1);
    EXPECT_EQ(L().depth, 0);
}

}  // namespace
