// The ladder stage on a loaded node: trial records of the node check with
// hand-set evaluation records and stage answers; which candidate settles the
// node, and which rules keep a candidate out.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/search/trial.h"
#include "solver_staged/stages/ladder_stage.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Four empty points on the first line beside the defender's row.
const Board kFourSpace = {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};

class StagedLadderStage : public ::testing::Test {
protected:
    vaktest::staged_node node;
    mask attackers = 0;

    void SetUp() override {
        ASSERT_EQ(node.load(kFourSpace, 2), TSU_RUNNING);
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        tsucr::ply_record& c = e().line.cur_ply;
        c.life_point = -1;
        c.life_seed = 63;
        c.move_area = e().geo.region_mask;
        tsucr::iki(e(), 63, 0, nullptr);
        attackers = e().stack.gamt_cur->stones[0] & e().geo.region_mask;
        c.node_state = 1;
        c.first_reply = c.second_reply = -1;
        c.excluded = 0;
        e().node.vald.ladder_flag = 1;
        e().node.vald.tried = 0;
    }
    tsucr::environment& e() { return node.e(); }
    // Tries the attacker's move on (r, c) as the node check does, then gives
    // it an evaluation record whose grown group is the attacker's stones and
    // the move: the room left is the target, its row and the first line.
    int trial(int r, int c) {
        const int a = node.idx(r, c);
        EXPECT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 0), 0);
        tsucr::sichk(e(), a, 63, nullptr);
        tsucr::b_gambwd(e().stack);
        e().node.vald.tried |= bit(a);
        e().node.cand_eval[a] = tsucr::candval_t{};
        e().node.cand_eval[a].group = attackers | bit(a);
        return a;
    }
    // Stage p answered with the pass as first reply and the move as second:
    // the answer set is the goal strings, the attacker's stones.
    void p_answers(int a) {
        tsucr::ply_record& c = e().line.cur_ply;
        c.first_reply = 63;
        c.second_reply = a;
        c.question_mask = e().geo.region_mask;
        e().astage.stage_p_mask2 = attackers;
    }
    int settled() const { return node.obj->line.cur_ply.node_state == 2 ? node.obj->line.move_seq[0] : -2; }
};

TEST_F(StagedLadderStage, RoomRulesOfTheExamination) {
    struct rule_case {
        const char* name;
        std::vector<std::pair<int, int>> weak, escape;
        bool whole_group;
        bool settles;
    };
    const std::vector<rule_case> cases = {
        {"no room outside the grown group", {}, {}, true, true},
        {"one free point left", {{0, 1}, {0, 3}}, {}, false, true},
        {"two free points in one piece", {{0, 1}}, {}, false, true},
        {"free points on both sides of the move", {}, {}, false, false},
        {"an escape in the room", {{0, 1}, {0, 3}}, {{1, 2}}, false, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        const int a = trial(0, 2);
        p_answers(a);
        tsucr::candval_t& ce = e().node.cand_eval[a];
        ce.enc_weak = node.cells(k.weak);
        ce.esc_after = node.cells(k.escape);
        if (k.whole_group) ce.group = e().geo.region_mask;
        tsucr::tlshichk(e());
        EXPECT_EQ(settled(), k.settles ? node.pt(0, 2) : -2);
    }
}

TEST_F(StagedLadderStage, StageAnswersDecideWhetherToLook) {
    // Without a first reply and without stage-o records nothing is examined.
    int a = trial(0, 2);
    e().node.cand_eval[a].group = e().geo.region_mask;
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), -2);

    // Answers that lie inside the candidate's wall give nothing to examine.
    SetUp();
    a = trial(0, 2);
    p_answers(a);
    e().node.cand_eval[a].group = e().geo.region_mask;
    e().node.cand_eval[a].enc_wall = attackers;
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), -2);

    // A stage-o record answered with this move whose area holds an open
    // attacker stone: examined, and its area no longer counts as room.
    for (const int answer : {0, 1}) {
        SCOPED_TRACE(answer);
        SetUp();
        a = trial(0, 2);
        tsucr::stage_o_rec& r = e().astage.stage_o_list[0];
        r = tsucr::stage_o_rec{};
        r.size = 1;
        r.code = 2;
        r.answer = answer ? a : node.idx(0, 1);
        r.area = node.cells({{0, 5}});
        e().astage.stage_o_count = 1;
        e().node.vald.open_area = r.area;
        e().node.cand_eval[a].enc_weak = node.cells({{0, 1}, {0, 3}});
        tsucr::tlshichk(e());
        EXPECT_EQ(settled(), answer ? node.pt(0, 2) : -2);
    }
}

TEST_F(StagedLadderStage, FirstPassingCandidateFromTheTop) {
    // Two tried candidates: the higher one fails (room on both sides), the
    // lower one passes; an excluded one and an untried one are never taken.
    const int hi = trial(0, 3);
    const int lo = trial(0, 2);
    ASSERT_GT(hi, lo);
    p_answers(lo);
    e().line.cur_ply.second_reply = -1;
    e().line.cur_ply.question_mask = 0;
    e().node.cand_eval[lo].enc_weak = node.cells({{0, 1}, {0, 3}});
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), node.pt(0, 2));

    SetUp();
    trial(0, 2);
    p_answers(node.idx(0, 2));
    e().node.cand_eval[node.idx(0, 2)].group = e().geo.region_mask;
    e().line.cur_ply.excluded = bit(node.idx(0, 2));
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), -2) << "excluded";

    SetUp();
    p_answers(node.idx(0, 4));
    e().node.vald.tried = bit(node.idx(0, 4));
    for (auto& r : e().node.trial_map[node.idx(0, 4)]) r = nullptr;
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), -2) << "no trial records at this node";

    SetUp();
    const int a = trial(0, 2);
    p_answers(a);
    e().node.cand_eval[a].group = e().geo.region_mask;
    e().node.vald.ladder_flag = 0;
    tsucr::tlshichk(e());
    EXPECT_EQ(settled(), -2) << "the ladder flag is clear";
}

}  // namespace
