// Candidate ordering on fixed priority rows: the stable sort, the pass
// priority, the forced move below the base, the node check's marks and the
// stage answers, the floor and a full row of 63 points and the pass.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/order/ordering.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::kPass;
using tsucr::mask;
using Board = std::vector<std::string>;

const Board kBoard = {".XO...M", "X.XO..M", ".XO...M", "......M", "T.....M", "MMMMMMM", "#######"};

class StagedOrdering : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::environment& e() { return node.e(); }
    tsucr::line_t& L() { return node.e().line; }
    tsucr::ply_record& cur() { return node.e().line.cur_ply; }
    int a, b, c, d;  // four empty region points in index order

    void SetUp() override { load(kBoard); }
    void load(const Board& rows, int to_move = 1) {
        ASSERT_EQ(node.load(rows, to_move), TSU_RUNNING);
        a = node.idx(3, 0);
        b = node.idx(3, 1);
        c = node.idx(3, 2);
        d = node.idx(3, 3);
        ASSERT_TRUE(a < b && b < c && c < d);
        open_node(~(bit(a) | bit(b) | bit(c) | bit(d)));
    }
    // An open node at the root whose candidates are the points outside excluded.
    void open_node(mask excluded) {
        cur() = tsucr::ply_record{};
        cur().excluded = excluded;
        cur().life_point = -1;
        cur().life_area_count = 1;
        cur().first_reply = cur().second_reply = cur().q_reply = -1;
        cur().o_reply[0] = cur().o_reply[1] = -1;
        L().depth = 0;
        L().base_depth = 0;
        for (int j = 0; j < 64; ++j) L().cand_priority[0][j] = 1;
    }
    void side(int defender) {
        L().defender_to_move = defender;
        L().attacker_to_move = 1 - defender;
    }
    void prio(int j, int p) { L().cand_priority[L().depth][j] = p; }
    // The ordering with the attacker evaluation's late-play marks `late`.
    std::vector<int> order(mask late = 0) {
        tsucr::order_candidates(e(), late);
        std::vector<int> out;
        for (int i = 0; i < tsucr::limits::list_row && L().cand_list[L().depth][i] != tsucr::kEnd; ++i)
            out.push_back(L().cand_list[L().depth][i]);
        return out;
    }
    int prio_after(int j) const { return node.e().line.cand_priority[node.e().line.depth][j]; }
};

TEST_F(StagedOrdering, HigherFirstAndEqualPrioritiesKeepIndexOrder) {
    prio(a, 5);
    prio(b, 9);
    prio(c, 5);
    prio(d, 9);
    EXPECT_EQ(order(), (std::vector<int>{b, d, a, c}));
    prio(a, 2);
    prio(b, 2);
    prio(c, 2);
    prio(d, 3);
    EXPECT_EQ(order(), (std::vector<int>{d, a, b, c}));
}

TEST_F(StagedOrdering, PassPriorityBySideAndRules) {
    cur().excluded &= ~bit(kPass);
    struct Case {
        int defender, sekiiki, multi, want;
    } cases[] = {{1, 0, 0, 32}, {1, 0, 1, 512}, {0, 0, 0, 512}, {0, 1, 0, 256}, {1, 1, 0, 1}, {1, 1, 1, 1}};
    for (const Case& k : cases) {
        side(k.defender);
        e().problem.pa.sekiiki = k.sekiiki;
        e().node.vald.multi_stone_flag = k.multi;
        prio(a, 300);
        const std::vector<int> got = order();
        EXPECT_EQ(prio_after(kPass), k.want) << k.defender << k.sekiiki << k.multi;
        // The pass sits by its priority among the points of priority 300 and 1.
        EXPECT_EQ(got[0], k.want > 300 ? kPass : a);
        if (k.want == 1) {
            EXPECT_EQ(got.back(), kPass);
        }
        EXPECT_EQ(got.size(), 5u);
    }
    // A defender ko that persists through the attacker's passes.
    side(0);
    L().depth = 2;
    L().base_depth = 0;
    cur().pass_count = 1;
    e().node.vald.nkos[0] = 1;
    e().node.vald.kos_def = bit(d);
    order();
    EXPECT_EQ(prio_after(kPass), 1824);
}

TEST_F(StagedOrdering, ExcludedPassIsNeverListed) {
    side(0);
    prio(a, 7);
    const std::vector<int> got = order();
    EXPECT_EQ(got, (std::vector<int>{a, b, c, d}));
}

TEST_F(StagedOrdering, BelowTheBaseTheForcedMoveLeads) {
    L().base_depth = 3;
    L().forced_move = c;
    prio(a, 900);
    prio(d, 50);
    EXPECT_EQ(order(), (std::vector<int>{c, a, b, d}));
    EXPECT_EQ(prio_after(c), 4096);
    EXPECT_EQ(prio_after(a), 1);
}

TEST_F(StagedOrdering, NodeCheckMarksRaiseOrDrop) {
    // Defender: an escape point is raised, a marked point dropped.
    side(1);
    for (int j : {a, b, c, d}) prio(j, 100);
    e().node.vald.esc_pts = bit(c);
    cur().chk_moves = bit(a);
    cur().cand_mask = bit(a) | bit(b);
    L().ply_aux[0] = ~mask{0};
    EXPECT_EQ(order(), (std::vector<int>{c, b, d, a}));
    EXPECT_EQ(prio_after(c), 2560);
    EXPECT_EQ(prio_after(a), 1);
    EXPECT_FALSE(tsucr::has(cur().cand_mask, a));
    EXPECT_FALSE(tsucr::has(L().ply_aux[0], a));
    // With more than one life area the marks are not applied.
    cur().life_area_count = 2;
    for (int j : {a, b, c, d}) prio(j, 100);
    EXPECT_EQ(order(), (std::vector<int>{a, b, c, d}));

    // Attacker: the stage-p reply is raised, a marked point dropped.
    side(0);
    cur().life_area_count = 1;
    e().node.vald.esc_pts = 0;
    for (int j : {a, b, c, d}) prio(j, 100);
    cur().first_reply = d;
    cur().chk_moves = bit(b);
    EXPECT_EQ(order(), (std::vector<int>{d, a, c, b}));
    EXPECT_EQ(prio_after(d), 2560);
}

// The stage-p promotion of the second reply skips a candidate the attacker's
// evaluation marked to be played late.
TEST_F(StagedOrdering, LateMarkedCandidatesAreNotPromoted) {
    side(0);
    cur().first_reply = kPass;
    cur().second_reply = c;
    // c has a trial position: the attacker's stone alone.
    tsucr::b_gamt& t = e().node.trial_gamt[c][0];
    t = tsucr::b_gamt{};
    t.point = c;
    t.string = bit(c);
    t.stones[0] = bit(c);
    e().node.trial_map[c][c] = &t;
    e().node.vald.quick_tested |= bit(c);
    struct late_case {
        const char* name;
        mask late;
        int want;
    };
    const late_case cases[] = {
        {"no marks", 0, 1536}, {"c marked late", bit(c), 100}, {"another point marked", bit(d), 1536}};
    for (const late_case& k : cases) {
        for (int j : {a, b, c, d}) prio(j, 100);
        order(k.late);
        EXPECT_EQ(prio_after(c), k.want) << k.name;
    }
}

TEST_F(StagedOrdering, StageAnswersOfBothSides) {
    // Defender: the stage-b answer point, and the cap inside an open area.
    side(1);
    tsucr::stage_block_t& S = e().stage;
    S.stage_b_count = 2;
    e().stages.stage_b_list[0] = {1, 2, b, bit(b), 0, 0, 0, 0};
    e().stages.stage_b_list[1] = {2, 1, kPass, bit(c) | bit(d), 0, 0, 0, 0};
    prio(a, 1000);
    prio(c, 3000);
    prio(d, 500);
    EXPECT_EQ(order(), (std::vector<int>{b, a, c, d}));
    EXPECT_EQ(prio_after(b), 2048);
    EXPECT_EQ(prio_after(c), 768);
    EXPECT_EQ(prio_after(d), 500);

    // Attacker: stage-o records become the none area and the replies.
    side(0);
    S.stage_b_count = 0;
    e().astage.stage_o_count = 3;
    e().astage.stage_o_list[0] = {2, -1, 1, bit(a) | bit(b), 0, 0, 0};
    e().astage.stage_o_list[1] = {1, c, 4, bit(c), 0, 0, 0};
    e().astage.stage_o_list[2] = {0, d, 4, bit(d), 0, 0, 0};  // size 0: skipped
    order();
    EXPECT_EQ(cur().o_none_area, bit(a) | bit(b));
    EXPECT_EQ(cur().o_reply[0], c);
    EXPECT_EQ(cur().o_reply_area[0], bit(c));
    EXPECT_EQ(cur().o_reply[1], -1);
}

TEST_F(StagedOrdering, WinningCandidatesAtAReplayBaseAreRaised) {
    side(1);
    L().depth = 1;
    L().base_depth = 1;
    for (int j = 0; j < 64; ++j) L().cand_priority[1][j] = 1;
    e().node.vald.settled = bit(d);
    EXPECT_EQ(order(), (std::vector<int>{d, a, b, c}));
    EXPECT_EQ(prio_after(d), 4097);
}

TEST_F(StagedOrdering, UnratedCandidatesFloorAtOne) {
    prio(a, 0);
    prio(b, -40);
    prio(c, 3);
    EXPECT_EQ(order(), (std::vector<int>{c, a, b, d}));
    EXPECT_EQ(prio_after(b), 1);
}

TEST_F(StagedOrdering, AFullRowKeepsItsEndMarker) {
    // 63 region points and the pass: 64 entries and the end marker.
    load(vaktest::sized_rows(9, 62));
    ASSERT_EQ(e().geo.region_size, 63);
    open_node(0);
    const std::vector<int> got = order();
    ASSERT_EQ(got.size(), 64u);
    EXPECT_EQ(got.front(), kPass);  // 32 for the defender, above the points' 1
    EXPECT_EQ(got.back(), 62);
    EXPECT_EQ(L().cand_list[0][64], tsucr::kEnd);
}

}  // namespace
