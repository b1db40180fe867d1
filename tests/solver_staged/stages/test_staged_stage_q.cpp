// Stage q: the decision over the records' codes for every pair of codes, the
// walk through the kinds and records, the final check of the remaining room,
// the stored answers of kinds 8 to 11 and the end of the stage.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/memo/answers.h"
#include "solver_staged/position/census.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/stages/stage_q.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

const Board kFiveSpace = {"T.....XM", "OOOOOOXM", "XXXXXXXM", "MMMMMMMM",
                          "########", "########", "########", "########"};

class StagedStageQ : public ::testing::Test {
protected:
    vaktest::staged_node node;

    void SetUp() override { load(kFiveSpace); }
    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows, 2, [](vaktest::code_board& b) { b.pa.rule_bits = TSU_RULE_Q; }), TSU_RUNNING);
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        tsucr::ply_record& c = e().line.cur_ply;
        c.life_point = node.idx(0, 0);
        c.life_seed = 63;
        c.move_area = e().geo.region_mask;
        tsucr::iki(e(), 63, 0, nullptr);
        c.life_point = node.idx(0, 0);
        c.node_state = 1;
        c.q_reply = -1;
    }
    tsucr::environment& e() { return node.e(); }
    // Records with the given codes and answers; the stage at the last record.
    void records(const std::vector<int>& codes, const std::vector<int>& answers = {}) {
        e().stage.stage_b_count = static_cast<int>(codes.size());
        for (std::size_t i = 0; i < codes.size(); ++i) {
            tsucr::stage_b_rec& r = e().stages.stage_b_list[i];
            r = tsucr::stage_b_rec{};
            r.code = codes[i];
            r.answer = i < answers.size() ? answers[i] : -1;
        }
        e().stage.stage_b_first = static_cast<int>(codes.size()) - 1;
        e().stage.stage_cursor = 0;
    }
    // Ends the last record with a kind-0 question that did not hold.
    int finish() { return tsucr::tlqtrans(e(), 0, -1); }
};

TEST_F(StagedStageQ, DecisionOverEveryPairOfCodes) {
    // Answers 11 and 12 stand for the two records' moves.
    const int codes[] = {0, 1, 3, 7};
    auto want = [](int c0, int c1) {
        if (c0 == 3 && c1 == 7) return 12;
        if (c0 == 7 && (c1 == 3 || c1 == 7)) return 11;
        return -1;
    };
    for (int c0 : codes)
        for (int c1 : codes) {
            SCOPED_TRACE(testing::Message() << c0 << " " << c1);
            SetUp();
            records({c0, 15, c1}, {11, 5, 12});
            finish();
            EXPECT_EQ(e().line.cur_ply.q_reply, want(c0, c1));
            EXPECT_EQ(e().stage.stage_cursor, -1) << "the stage ends after its last record";
        }
    // One open record (a closed record of code 15 beside it), none, three.
    const struct {
        std::vector<int> codes;
        int want;
    } singles[] = {{{0, 15}, -1}, {{1, 15}, 11}, {{3, 15}, 63}, {{7, 15}, 63}, {{15, 15}, 63}, {{1, 3, 7}, -1}};
    for (const auto& k : singles) {
        SetUp();
        records(k.codes, {11, 12, 13});
        finish();
        EXPECT_EQ(e().line.cur_ply.q_reply, k.want) << k.codes.size() << " " << k.codes[0];
    }
    // A single record of code 1 without an answer stays undecided.
    SetUp();
    records({1});
    finish();
    EXPECT_EQ(e().line.cur_ply.q_reply, -1);
}

TEST_F(StagedStageQ, ImpossibleCodesEndTheSearchInOrder) {
    for (const auto& codes : {std::vector<int>{2}, std::vector<int>{3, 5}}) {
        SetUp();
        records(codes);
        EXPECT_THROW(finish(), tsucr::internal_error);
    }
}

TEST_F(StagedStageQ, KindsWalkWhileTheyHold) {
    records({0, 0}, {});
    e().stage.stage_b_first = 0;
    const tsucr::stage_b_rec& r0 = e().stages.stage_b_list[0];
    EXPECT_EQ(tsucr::tlqtrans(e(), 0, 4), -1);
    EXPECT_EQ(e().stage.stage_cursor, 1);
    EXPECT_EQ(r0.code, 1);
    EXPECT_EQ(r0.answer, 4);
    EXPECT_EQ(tsucr::tlqtrans(e(), 1, 63), -1);
    EXPECT_EQ(tsucr::tlqtrans(e(), 2, 5), -1);
    EXPECT_EQ(tsucr::tlqtrans(e(), 3, 6), -1) << "kind 3 ends the record even when it holds";
    EXPECT_EQ(r0.code, 15);
    EXPECT_EQ(r0.answer, 6);
    EXPECT_EQ(e().stage.stage_b_first, 1);
    EXPECT_EQ(e().stage.stage_cursor, 0);
    // The second record fails its first kind: the decision (one open record of code 0).
    EXPECT_EQ(tsucr::tlqtrans(e(), 0, -2), -1);
    EXPECT_EQ(e().stage.stage_cursor, -1);
    EXPECT_EQ(e().line.cur_ply.q_reply, -1);
}

TEST_F(StagedStageQ, FinalCheckOfTheRemainingRoom) {
    // No records open: no move needed. The room outside the attacker's wall
    // is the first line beside the target; the enclosure area takes a part.
    const mask attackers = e().stack.gamt_cur->stones[0] & e().geo.region_mask;
    struct room_case {
        const char* name;
        std::vector<std::pair<int, int>> enc_area;
        bool settles;
    };
    const std::vector<room_case> cases = {
        {"two points left", {{0, 1}, {0, 2}}, true},
        {"room split in two", {{0, 2}}, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        SetUp();
        tsucr::vald_t& v = e().node.vald;
        v.enc_wall = attackers;
        v.enc_area = node.cells(k.enc_area);
        e().stage.stage_q_stones = 0;
        records({15});
        const int got = finish();
        EXPECT_EQ(e().line.cur_ply.q_reply, 63);
        EXPECT_EQ(got, k.settles ? 63 : -1);
        EXPECT_EQ(e().line.cur_ply.node_state, k.settles ? 2 : 1);
        if (k.settles) {
            EXPECT_EQ(e().line.move_seq[0], -1) << "settled with the pass";
        }
    }
}

TEST_F(StagedStageQ, EndMarkerAndBounds) {
    // After the last record the cursor is -1: the exe ends without reading a record.
    for (const int k : {-1, 4, 9}) {
        records({0});
        e().stage.stage_cursor = k;
        e().report.rs.status = TSU_RUNNING;
        EXPECT_EQ(tsucr::tlqexe(e()), 1);
        EXPECT_EQ(e().stage.stage_cursor, -1);
        EXPECT_EQ(e().stage.stage_b_count, 0);
        EXPECT_EQ(e().report.rs.status, TSU_RUNNING);
        EXPECT_EQ(e().line.cur_ply.stage_state, 4);
    }
}

TEST_F(StagedStageQ, StoredAnswersOfItsOwnKinds) {
    // A kind-9 answer stored for the record's question is found again: the
    // exe applies it without asking, and a kind-8 query does not see it.
    records({0});
    e().stage.stage_b_first = 0;
    tsucr::stage_b_rec& r = e().stages.stage_b_list[0];
    r.area = node.cells({{0, 1}, {0, 2}});
    r.adjacent = node.cells({{1, 1}, {1, 2}, {0, 0}, {0, 3}});
    r.stones = node.cells({{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}, {1, 5}});
    const mask st0 = e().stack.gamt_cur->stones[0];
    const mask st1 = e().stack.gamt_cur->stones[1];
    const mask f = r.area | r.adjacent;
    const mask goal = f & r.stones;
    EXPECT_EQ(tsucr::SrchGM(e().memo, e().report, e().stack, e().line, f, 9, f & st0, f & (goal | st1)),
              tsucr::kNoEntry);
    tsucr::RegGM(e().memo, e().report, e().line, 63, 9);
    EXPECT_EQ(tsucr::SrchGM(e().memo, e().report, e().stack, e().line, f, 8, f & st0, f & (goal | st1)),
              tsucr::kNoEntry);

    e().stage.stage_cursor = 1;
    e().report.rs.status = TSU_RUNNING;
    EXPECT_EQ(tsucr::tlqexe(e()), 0);
    EXPECT_EQ(e().report.rs.status, TSU_RUNNING) << "no question";
    EXPECT_EQ(r.code, 2);
    EXPECT_EQ(r.answer, 63);
    EXPECT_EQ(e().stage.stage_cursor, 2);
}

TEST_F(StagedStageQ, CheckAsksNothingWithoutItsBitOrALifeString) {
    e().problem.pa.rule_bits = 0;
    tsucr::tlqchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 4);
    SetUp();
    e().line.cur_ply.life_point = -1;
    tsucr::tlqchk(e());
    EXPECT_EQ(e().line.cur_ply.stage_state, 4);
    EXPECT_EQ(e().stage.stage_b_count, 0);
}

}  // namespace

namespace {

// A living string along the first line with two spaces split by its own stone.
const Board kTwoSpaces = {"...O...XM", "TOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#########",
                          "#########", "#########", "#########", "#########"};
// The same with a stone in each space: three small spaces.
const Board kThreeSpaces = {"..O.O..XM", "TOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#########",
                            "#########", "#########", "#########", "#########"};

class StagedStageQCheck : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows, 2, [](vaktest::code_board& b) { b.pa.rule_bits = TSU_RULE_Q; }), TSU_RUNNING);
        tsucr::gamvalp(node.e().geo, node.e().stack, node.e().node, node.e().report);
        tsucr::ply_record& c = node.e().line.cur_ply;
        c.life_point = -1;
        c.life_seed = 63;
        c.move_area = node.e().geo.region_mask;
        tsucr::iki(node.e(), 63, 0, nullptr);
    }
};

TEST_F(StagedStageQCheck, SpacesBesideTheLivingString) {
    // Each space is one record; the point diagonal to the split becomes the
    // link point each question adds; the records are apart from the stones.
    struct space_case {
        const Board* rows;
        std::vector<Board> areas;
    };
    const std::vector<space_case> cases = {
        {&kTwoSpaces, {{"***......"}, {"....***.."}}},
        {&kThreeSpaces, {{"**......."}, {"...*....."}, {".....**.."}}},
    };
    for (const auto& k : cases) {
        load(*k.rows);
        tsucr::environment& e = node.e();
        tsucr::tlqchk(e);
        EXPECT_EQ(e.line.cur_ply.stage_state, 3);
        ASSERT_EQ(e.stage.stage_b_count, static_cast<int>(k.areas.size()));
        const mask defenders = e.stack.gamt_cur->stones[1] & e.geo.region_mask;
        EXPECT_EQ(e.stage.stage_q_stones, defenders);
        for (std::size_t i = 0; i < k.areas.size(); ++i) {
            SCOPED_TRACE(i);
            const tsucr::stage_b_rec& r = e.stages.stage_b_list[i];
            EXPECT_EQ(r.area, node.marks(k.areas[i]));
            EXPECT_EQ(r.count, tsucr::cnt(r.area));
            EXPECT_EQ(r.code, 0);
            EXPECT_EQ(r.answer, -1);
            EXPECT_EQ(r.diagonal & (r.area | r.adjacent), 0u) << "link points lie outside the area";
            EXPECT_TRUE(tsucr::within(r.stones, defenders));
        }
    }
    load(kTwoSpaces);
    tsucr::tlqchk(node.e());
    EXPECT_EQ(node.e().stages.stage_b_list[0].diagonal, node.cells({{1, 3}}));
}

}  // namespace
