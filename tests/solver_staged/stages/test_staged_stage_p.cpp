// Stage p with a fake host: the phases asked in turn and their requests, the
// self-answer loop with the restore of the board, the colours exchanged on
// the question board, and answers found again in the GP table.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/memo/answers.h"
#include "solver_staged/stages/stage_p.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Attacker strings between the target's corner and outside defender strings.
const Board kOpenInside = {"T.O.O..M", "...XXO.M", "XXXXO..M", "OOOOO.OM",
                           ".X.OX.XM", "OOX.X.OM", "OX.XXX.M", "MMMMMMMM"};
// A question area with an inner part the stage can close by itself.
const Board kClosable = {"OX.O.XOM", ".XTX..OM", ".XOX.OXM", "XXOO.OOM",
                         ".O.O..OM", "...XO..M", "X.O.X..M", "MMMMMMMM"};

constexpr int kFail = -2;
constexpr int kNone = -1;

// One question as the host saw it.
struct asked {
    int phase, point, to_move, yosekou, extra;
    std::vector<int> board;
};

class StagedStageP : public ::testing::Test {
protected:
    vaktest::staged_node node;
    std::vector<asked> questions;

    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows, 2, [](vaktest::code_board& b) { b.pa.rule_bits = TSU_RULE_P; }), TSU_RUNNING);
        vaktest::census_and_life(e());
        reset_node();
    }
    void reset_node() {
        tsucr::ply_record& c = e().line.cur_ply;
        c.first_reply = c.second_reply = c.q_reply = -1;
        c.stage_state = 0;
        questions.clear();
    }
    tsucr::environment& e() { return node.e(); }

    // The answer registration of stage p, as the answer intake does it: the
    // host's answer e as a region index (63 the pass, -1 none, -2 failed).
    void host_answer(int a) {
        tsucr::environment& en = e();
        tsucr::ply_record& c = en.line.cur_ply;
        tsucr::attacker_stage_t& as = en.astage;
        const mask Gs = as.stage_p_mask2;
        auto end = [&] {
            as.stage_phase = 3;
            c.stage_state = 2;
        };
        if (a == kFail) {
            end();
        } else if (as.stage_phase == 0) {
            as.stage_phase = 1;
            if (a == kNone) {
                c.first_reply = 63;
                tsucr::RegGP(en.memo, en.report, 63, 0, Gs);
            }
        } else if (as.stage_phase == 1) {
            if (c.first_reply < 0) {
                c.first_reply = a == 63 ? -1 : a;
                tsucr::RegGP(en.memo, en.report, c.first_reply, 1, Gs);
            } else {
                c.second_reply = a;
                if (a < 63) tsucr::RegGP(en.memo, en.report, a, 1, Gs);
            }
            if (c.goal_side == 0 && c.flags >= 0) as.stage_phase = 2;
            else end();
        } else {
            c.first_reply = a == 63 ? -1 : a;
            tsucr::RegGP(en.memo, en.report, c.first_reply, 2, Gs);
            end();
        }
        en.report.rs.status = TSU_ANSWERED;
    }

    // The stage step's loop over stage p: check, then exe until it stops,
    // each question answered by the next entry of the script.
    void drive(const std::vector<int>& script) {
        tsucr::environment& en = e();
        tsucr::tlpchk(en);
        ASSERT_EQ(en.line.cur_ply.stage_state, 1) << "the stage asks";
        std::size_t k = 0;
        for (int guard = 0; guard < 20; ++guard) {
            en.report.rs.status = TSU_RUNNING;
            const int r = tsucr::tlpexe(en);
            if (en.report.rs.status == TSU_QUESTION) {
                const ::tsume_rq& rq = en.question.rq;
                EXPECT_EQ(rq.stage_code, 10);
                EXPECT_EQ(rq.sekiiki, 1);
                EXPECT_EQ(rq.point_codes, en.question.question_board);
                questions.push_back(
                    {en.astage.stage_phase, en.astage.stage_p_point, rq.to_move, rq.yosekou, rq.extra_flags,
                     std::vector<int>(en.question.question_board, en.question.question_board + en.bpoints)});
                ASSERT_LT(k, script.size()) << "more questions than answers";
                host_answer(script[k++]);
                if (en.line.cur_ply.stage_state == 2) return;
                continue;
            }
            if (r) return;
        }
        FAIL() << "the stage did not stop";
    }
    std::vector<int> phases() const {
        std::vector<int> out;
        for (const auto& q : questions) out.push_back(q.phase);
        return out;
    }
};

TEST_F(StagedStageP, PhasesAskedInTurn) {
    const int x = 20, y = 21;
    struct phase_case {
        const char* name;
        int goal_side;
        std::vector<int> script, phases;
        int first, second;
    };
    const std::vector<phase_case> cases = {
        {"capture possible, a saving move", 0, {5, x}, {0, 1}, x, -1},
        {"saving move is the pass, asked again with the attacker to move", 0, {5, 63, y}, {0, 1, 2}, y, -1},
        {"phase 2 answers that no move saves", 0, {5, 63, kNone}, {0, 1, 2}, -1, -1},
        {"no capture: first reply the pass, then the second", 0, {kNone, x}, {0, 1}, 63, x},
        {"read for the defender's success: no phase 2", 1, {5, 63}, {0, 1}, -1, -1},
        {"a failed question ends the stage", 0, {kFail}, {0}, -1, -1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kOpenInside);
        e().line.cur_ply.goal_side = k.goal_side;
        drive(k.script);
        EXPECT_EQ(phases(), k.phases);
        EXPECT_EQ(e().line.cur_ply.first_reply, k.first);
        EXPECT_EQ(e().line.cur_ply.second_reply, k.second);
        EXPECT_EQ(e().line.cur_ply.question_mask, e().astage.stage_p_area);
    }
    // The requests by phase: who moves first, the mode word and the pass flag.
    load(kOpenInside);
    drive({5, 63, y});
    ASSERT_EQ(questions.size(), 3u);
    const int want[3][3] = {{2, 10, 1}, {1, 10, 0}, {1, 1, 1}};
    for (int i = 0; i < 3; ++i) {
        EXPECT_EQ(questions[i].to_move, want[i][0]) << i;
        EXPECT_EQ(questions[i].yosekou, want[i][1]) << i;
        EXPECT_EQ(questions[i].extra, want[i][2]) << i;
    }
}

TEST_F(StagedStageP, QuestionBoardExchangesTheColours) {
    load(kOpenInside);
    tsucr::tlpchk(e());
    ASSERT_EQ(e().line.cur_ply.stage_state, 1);
    const tsucr::attacker_stage_t& as = e().astage;
    const tsucr::b_gamt* top = e().stack.gamt_cur;
    const std::int32_t* b = e().question.question_board;
    for (int i = 0; i < 63; ++i) {
        if (!tsucr::has(e().geo.region_mask, i)) continue;
        const int code = b[e().geo.region_points[i]];
        if (tsucr::has(as.stage_p_area, i)) {
            const int want = tsucr::has(top->stones[0], i) ? 1 : tsucr::has(top->stones[1], i) ? 2 : 0;
            EXPECT_EQ(code, want) << i;
        } else {
            EXPECT_TRUE(code == -1 || code == 4) << i;
        }
    }
    const int target = e().geo.region_index[e().question.rq.target_point];
    EXPECT_TRUE(tsucr::has(as.stage_p_mask2, target)) << "the target is a goal string";
    EXPECT_TRUE(tsucr::has(top->stones[0], target));
    EXPECT_TRUE(tsucr::within(as.stage_p_mask2, top->stones[0]));
}

TEST_F(StagedStageP, SelfAnswerLoopAndRestore) {
    // No capture at first; the stage closes the reachable part of the area
    // itself and asks phase 0 again on the smaller board; a capture there
    // and the pass as saving move bring the restore: phase 1 on the full
    // area with the pass as first reply.
    load(kClosable);
    const int x = node.idx(1, 4);
    drive({kNone, node.idx(0, 2), 63, x});
    ASSERT_EQ(questions.size(), 4u);
    const int want[4][2] = {{0, 0}, {0, 1}, {1, 1}, {1, 2}};
    for (int i = 0; i < 4; ++i) {
        EXPECT_EQ(questions[i].phase, want[i][0]) << i;
        EXPECT_EQ(questions[i].point, want[i][1]) << i;
    }
    // The closed points are frame points in the second and third questions
    // and have their codes back in the fourth.
    int closed = 0;
    for (int p = 0; p < e().bpoints; ++p) {
        if (questions[1].board[p] != questions[0].board[p]) {
            ++closed;
            EXPECT_EQ(questions[1].board[p], 4) << p;
        }
        EXPECT_EQ(questions[2].board[p], questions[1].board[p]) << p;
        EXPECT_EQ(questions[3].board[p], questions[0].board[p]) << p;
    }
    EXPECT_GT(closed, 0);
    EXPECT_EQ(e().line.cur_ply.first_reply, 63);
    EXPECT_EQ(e().line.cur_ply.second_reply, x);
    EXPECT_EQ(e().astage.stage_p_answer_mask, 0u);
}

TEST_F(StagedStageP, StoredAnswersSpareTheHost) {
    // The phase-1 answer is stored; at the same position the stage asks
    // phase 0 again (a capture is not stored) and takes phase 1 from memory.
    load(kOpenInside);
    drive({5, 20});
    reset_node();
    drive({5});
    EXPECT_EQ(phases(), std::vector<int>{0});
    EXPECT_EQ(e().line.cur_ply.first_reply, 20);
    // A stored "no capture" spares phase 0 as well.
    load(kOpenInside);
    drive({kNone, 20});
    reset_node();
    drive({});
    EXPECT_TRUE(questions.empty());
    EXPECT_EQ(e().line.cur_ply.first_reply, 63);
    EXPECT_EQ(e().line.cur_ply.second_reply, 20);
}

TEST_F(StagedStageP, AsksNothingWithoutItsBitOrAtADefenderNode) {
    load(kOpenInside);
    e().problem.pa.rule_bits = 0;
    tsucr::tlpchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 2);
    EXPECT_EQ(e().node.vald.ladder_flag, 1) << "the ladder stage may still run";
    load(kOpenInside);
    e().line.defender_to_move = 1;
    tsucr::tlpchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 2);
    // An exe call at a phase outside 0 to 2 ends the search in order.
    load(kOpenInside);
    e().astage.stage_phase = 3;
    EXPECT_THROW(tsucr::tlpexe(e()), tsucr::internal_error);
}

}  // namespace
