// Step control and sequence replay of the staged solver on small problems:
// the result record of each operation, the root pass's end, the re-arm, a
// search that ended with a failure, and the statuses of a judged sequence.
#include <gtest/gtest.h>

#include <map>
#include <string>
#include <vector>

#include "solver_staged/drive/entry.h"
#include "solver_staged/drive/replay.h"
#include "solver_staged/drive/step.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Straight three: the attacker kills at 3, the defender lives there.
const Board kThree = {"MT...OM#", "MOOOOOM#", "MMMMMMM#", "########", "########", "########", "########", "########"};
// Straight four: alive whoever moves first.
const Board kFour = {"MT....OM", "MOOOOOOM", "MMMMMMMM", "########", "########", "########", "########", "########"};
constexpr int kVital = 3;
constexpr int kNN = 64;

class StagedStep : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::environment& e() { return node.e(); }
    tsucr::line_t& L() { return node.e().line; }

    void load(const Board& rows, int to_move, const std::vector<int>& masked = {}) {
        ASSERT_EQ(node.load(rows, to_move,
                            [&](vaktest::code_board& b) {
                                for (int p : masked) b.pa.mask_points[b.pa.mask_count++] = p;
                            }),
                  TSU_RUNNING);
    }
    const ::tsume_rs* step(int op = TSU_OP_STEP) { return tsucr::tsumep(e(), op); }
    // Steps until a report at depth 0 or a final status.
    const ::tsume_rs* to_root() {
        const ::tsume_rs* rs = nullptr;
        for (int k = 0; k < 100000; ++k) {
            rs = step();
            if (rs->status >= 0 || rs->depth == 0) return rs;
        }
        ADD_FAILURE() << "no root report";
        return rs;
    }
    long long nodes() const {
        return static_cast<long long>(node.e().report.stats.nodes_attacker) + node.e().report.stats.nodes_defender;
    }
    const ::tsume_rs* replay(std::vector<int> moves) {
        moves.push_back(-1);
        return tsucr::tsumes(e(), moves.data());
    }
};

TEST_F(StagedStep, AMoveInsideTheSearchIsReportedWithItsPly) {
    load(kThree, 2);
    const ::tsume_rs* rs = step();
    ASSERT_EQ(rs->status, TSU_RUNNING);
    ASSERT_EQ(rs->depth, 1);
    EXPECT_EQ(rs->move, L().move_seq[0]);
    const mask open = ~L().plies[0].excluded;
    EXPECT_EQ(rs->open_lo, open);
    EXPECT_EQ(rs->open_hi, open >> 32);
    const int lp = L().plies[0].life_point;
    EXPECT_EQ(rs->life_point, lp >= 0 && lp < 63 ? e().geo.region_points[lp] : -1);
}

TEST_F(StagedStep, TheRootPassReportsEveryWinAndThenItsEnd) {
    load(kThree, 2);
    const ::tsume_rs* rs = to_root();
    ASSERT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->move, kVital);
    EXPECT_EQ(L().saved_status, L().status_word);
    // The rest of the root's candidates fail: the pass ends with the
    // attacker to move (t = 1).
    rs = to_root();
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(rs->status, TSU_END_ATTACKER_FIRST);
}

TEST_F(StagedStep, AnExhaustedRootWithAWinFinishesWithoutAnotherNode) {
    // The defender lives at the vital point, every other first move excluded
    // by the host: the attacker's node below it is lost (recorded in
    // win_masks), and the root's list is exhausted.
    load(kThree, 1, {2, 4, kNN});
    const ::tsume_rs* rs = to_root();
    ASSERT_EQ(rs->move, kVital);
    ASSERT_EQ(L().win_masks[0], bit(e().geo.region_index[kVital]));
    const long long before = nodes();
    rs = step();
    EXPECT_EQ(rs->status, TSU_END_DEFENDER_FIRST);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(nodes(), before);
    EXPECT_EQ(L().status_word, 0);  // the finish marker is gone again
}

TEST_F(StagedStep, StopAndFinishBelowTheBaseReportEleven) {
    load(kThree, 2);
    // At the root there is no move before the root: -1.
    const ::tsume_rs* rs = step(TSU_OP_STOP);
    EXPECT_EQ(rs->status, TSU_STOPPED);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(rs->depth, 0);
    rs = step();
    ASSERT_EQ(rs->depth, 1);
    for (int op : {2, 3, 7}) {
        rs = step(op);
        EXPECT_EQ(rs->status, TSU_STOPPED) << op;
        EXPECT_EQ(rs->depth, 1);
        EXPECT_EQ(rs->move, L().move_seq[0]);
    }
    // The search goes on after a stop.
    EXPECT_EQ(to_root()->move, kVital);
}

TEST_F(StagedStep, FreeLeavesTheResultAlone) {
    load(kThree, 2);
    step();
    const ::tsume_rs before = *step();
    const ::tsume_rs* rs = step(TSU_OP_FREE);
    EXPECT_EQ(rs->status, before.status);
    EXPECT_EQ(rs->depth, before.depth);
    EXPECT_EQ(rs->move, before.move);
    EXPECT_EQ(e().memo.memo_bytes, 0);
}

TEST_F(StagedStep, ReArmOnlyAtTheRoot) {
    load(kThree, 2);
    step();
    ASSERT_EQ(L().depth, 1);
    const ::tsume_rs* rs = tsucr::tsumej(e(), 1, 3);
    EXPECT_EQ(rs->status, TSU_REFUSED);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(L().depth, 1);
    EXPECT_EQ(e().problem.pa.yosekou, 1);
}

// The end of a second pass (re-armed with flag 1), with the attacker to move
// (t = 1). Straight four: nothing found in either pass, 12; 13 when a base
// verdict says alive (the first pass's only with a mode word). Straight
// three: the win found again in the second pass ends it with 2 + t, or t
// without a mode word, and 13 when the first pass's base was alive. The life
// test leaves both bases open (verdict 0); a case sets the first pass's.
TEST_F(StagedStep, ASecondPassEndsByWhatTheFirstFound) {
    struct row {
        const char* name;
        bool win;   // straight three, else straight four
        int mode;   // the second pass's mode word
        int first;  // the first pass's base verdict, -1 as the search left it
        int want;
    };
    const row rows[] = {
        {"nothing found", false, 3, -1, TSU_NOT_FOUND},
        {"nothing found, the first base alive", false, 3, 2, TSU_NOT_FOUND_SPECIAL},
        {"nothing found, the first base alive, no mode word", false, 0, 2, TSU_NOT_FOUND},
        {"a win found", true, 3, -1, TSU_END2_ATTACKER_FIRST},
        {"a win found, the first base alive", true, 3, 2, TSU_NOT_FOUND_SPECIAL},
        {"a win found, no mode word", true, 0, -1, TSU_END_ATTACKER_FIRST},
    };
    for (const row& r : rows) {
        SCOPED_TRACE(r.name);
        load(r.win ? kThree : kFour, 2);
        const ::tsume_rs* rs = to_root();
        if (r.win) {
            ASSERT_EQ(rs->move, kVital);
            ASSERT_EQ(to_root()->status, TSU_END_ATTACKER_FIRST);
        } else {
            ASSERT_EQ(rs->move, -1);
            ASSERT_EQ(rs->status, 0);
        }
        ASSERT_EQ(L().base_verdict[0], 0);
        if (r.first >= 0) L().base_verdict[0] = r.first;
        EXPECT_EQ(tsucr::tsumej(e(), 1, r.mode)->status, TSU_RUNNING);
        EXPECT_EQ(L().status_word, 1);
        rs = to_root();
        while (rs->status < 0 && rs->move >= 0) rs = to_root();
        EXPECT_EQ(rs->move, -1);
        EXPECT_EQ(L().base_verdict[1], 0);
        EXPECT_EQ(rs->status, r.want);
    }
}

TEST_F(StagedStep, AnEndedSearchAnswersItsStatusAtOnce) {
    load(kThree, 2);
    step();
    L().status_word = TSU_DEPTH_LIMIT;
    const int depth = L().depth;
    const long long before = nodes();
    for (int op : {1, 2, 3}) {
        const ::tsume_rs* rs = step(op);
        EXPECT_EQ(rs->status, TSU_DEPTH_LIMIT);
        EXPECT_EQ(rs->depth, depth);
    }
    EXPECT_EQ(L().depth, depth);
    EXPECT_EQ(nodes(), before);
    // A replay answers it too.
    EXPECT_EQ(replay({kVital})->status, TSU_DEPTH_LIMIT);
}

TEST_F(StagedStep, EntriesWithoutAnObjectRefuse) {
    tsucr::env.reset();
    int moves[] = {-1};
    for (const ::tsume_rs* rs :
         {tsucr::tsu_p64r(TSU_OP_STEP), tsucr::tsu_j64r(1, 3), tsucr::tsu_r64r(0, -1), tsucr::tsu_s64r(moves)}) {
        EXPECT_EQ(rs->status, TSU_REFUSED);
        EXPECT_EQ(rs->move, -1);
        EXPECT_EQ(rs->refutation, -1);
    }
}

// ------------------------------------------------------------- replay

TEST_F(StagedStep, AnEmptyOrTooLongListIsRefused) {
    load(kThree, 2);
    step();
    const int level = e().stack.gamt_count;
    EXPECT_EQ(replay({})->status, TSU_SEQ_REJECTED);
    EXPECT_EQ(L().base_depth, 0);
    EXPECT_EQ(e().stack.gamt_count, level);  // the position is left as it was
    std::vector<int> longer(200, kNN);
    EXPECT_EQ(replay(longer)->status, TSU_SEQ_REJECTED);
    EXPECT_EQ(e().stack.gamt_count, level);
}

TEST_F(StagedStep, AnAcceptedSequenceBecomesTheBase) {
    load(kThree, 1);
    // The defender lives at 3; the attacker's reply is searched from there.
    const ::tsume_rs* rs = replay({kVital});
    ASSERT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(L().base_depth, 1);
    EXPECT_EQ(L().depth, 1);
    EXPECT_EQ(L().move_seq[0], kVital);
    EXPECT_EQ(L().defender_to_move, 0);
    EXPECT_EQ(L().cand_list[1][0], tsucr::kEnd);
    rs = step();
    EXPECT_GE(rs->depth, 1);
}

// A lone defender stone in the corner, a goal string the attacker captures at 1.
const Board kGoal = {"O...TM#", "X...TM#", "....TM#", "TTTTTM#", "MMMMMM#", "#######", "#######"};
// A frame mark inside the region at 2.
const Board kFrame = {"..+TM###", ".OOOM###", "OOMMM###", "MMM#####", "########", "########", "########", "########"};
// First-line points of class 1 beside a group on the edge.
const Board kEdge = {"aa.OTM#", "...OOM#", "MMMMMM#", "#######", "#######", "#######", "#######"};
// An empty point at 32 walled in by the attacker's frame, next to the defender.
const Board kWalled = {"##MMMM#", "#MMTOM#", "MMO.OM#", "MO.OOM#", "M.OM.M#", "MMMMMM#", "#######"};

TEST_F(StagedStep, JudgedSequences) {
    struct Case {
        const char* what;
        const Board* rows;
        int to_move;
        std::vector<int> moves;
        int want;
        int goal = -1;  // a goal point
    } cases[] = {
        {"off the region, last", &kThree, 2, {7}, TSU_SEQ_POINTLESS},
        {"off the region, followed", &kThree, 2, {7, kVital}, TSU_SEQ_REJECTED},
        {"the marked frame, last", &kThree, 2, {0}, TSU_SEQ_POINTLESS},
        {"a stone's point", &kThree, 2, {1}, TSU_SEQ_REJECTED},
        {"a pass past n*n", &kThree, 2, {kNN + 1}, TSU_SEQ_REJECTED},
        {"the defender plays on after the kill", &kThree, 2, {kVital, 2}, 23},
        {"the attacker plays on a dead group", &kThree, 1, {2, kVital}, TSU_BASE_DEAD_ATTACKER},
        {"a move after a goal string was captured", &kGoal, 2, {1, 0}, TSU_GOAL_CAPTURED, 0},
        {"the defender plays on a frame mark", &kFrame, 1, {2}, TSU_SEQ_POINTLESS_ATTACKER},
        {"the defender fills a walled-in point", &kWalled, 1, {32}, TSU_SEQ_POINTLESS_DEFENDER},
        {"the attacker plays an excluded point of the target area", &kEdge, 2, {0}, TSU_SEQ_POINTLESS_ATTACKER},
    };
    for (const Case& k : cases) {
        ASSERT_EQ(node.load(*k.rows, k.to_move,
                            [&](vaktest::code_board& b) {
                                if (k.goal >= 0) b.pa.sg_points[b.pa.sg_count++] = k.goal;
                            }),
                  TSU_RUNNING);
        EXPECT_EQ(replay(k.moves)->status, k.want) << k.what;
    }
}

// The target's group on the lower edge, its first-line stone on a class-1
// point: stones on classed points are P (own, class 1), Q/S (other, class
// 1/2), R/U (own, class 2/3).
const Board kRunning = {"#######", "#######", "MMMMMMM", "MOXTOOM", "MUROc.M", "McRSUOM", "M.Pa.XM"};

TEST_F(StagedStep, AnExcludedAttackerMoveThatLetsTheTargetRunIsAnEscape) {
    const std::map<char, std::int32_t> classed = {
        {'P', point_code(kKindOwn, 1)},   {'Q', point_code(kKindOther, 1)}, {'R', point_code(kKindOwn, 2)},
        {'S', point_code(kKindOther, 2)}, {'U', point_code(kKindOwn, 3)},
    };
    ASSERT_EQ(node.load(kRunning, 2,
                        [&](vaktest::code_board& b) {
                            for (int r = 0; r < b.n; ++r)
                                for (int c = 0; c < b.n; ++c)
                                    if (const auto it = classed.find(kRunning[r][c]); it != classed.end())
                                        b.codes[b.at(r, c)] = it->second;
                        }),
              TSU_RUNNING);
    // The first-line point in the corner: legal, outside the target area,
    // dropped from the attacker's candidates while a string of the target can
    // still run along the edge.
    const int m = node.pt(6, 1);
    EXPECT_EQ(replay({m})->status, TSU_ESCAPE);
    EXPECT_FALSE(tsucr::has(e().node.vald.tmask, node.idx(6, 1)));
    EXPECT_NE(e().node.vald.esc_strings, 0u);

    // After that move the defender has a winning reply.
    Board plain = kRunning;
    for (std::string& row : plain)
        for (char& ch : row) {
            if (ch == 'P' || ch == 'R' || ch == 'U') ch = 'O';
            else if (ch == 'Q' || ch == 'S') ch = 'X';
            else if (ch == 'a' || ch == 'c') ch = '.';
        }
    plain[6][1] = 'X';
    const vakref::ref_reading r = vakref::read({plain, 1, 0}, 300000);
    ASSERT_TRUE(r.complete);
    EXPECT_FALSE(r.wins.empty());
}

}  // namespace
