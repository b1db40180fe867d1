// Stage p's focus choice on a ring of attacker stones around an inner space,
// with the stage members set by hand: the saving move it picks, the cases
// without a focus, and the case that decides the question by itself.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/movestack.h"
#include "solver_staged/search/trial.h"
#include "solver_staged/stages/stage_p_focus.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// Two attacker strings around a 3x3 space, joined by the two gaps (2,3) and
// (6,3): the open space of the middle column makes several candidates count.
const Board kSplitRing = {"T......XM", "........M", ".XX.XX..M", ".X...X..M", ".X...X..M",
                          ".X...X..M", ".XX.XX..M", "########M", "MMMMMMMMM"};
// One attacker string all round the space.
const Board kClosedRing = {"T......XM", "........M", ".XXXXX..M", ".X...X..M", ".X...X..M",
                           ".X...X..M", ".XXXXX..M", "########M", "MMMMMMMMM"};
// The same with a defender stone in the middle of the space.
const Board kRingWithStone = {"T......XM", "........M", ".XXXXX..M", ".X...X..M", ".X.O.X..M",
                              ".X...X..M", ".XXXXX..M", "########M", "MMMMMMMMM"};
const Board kInner = {"", "", "", "..***", "..***", "..***"};

class StagedFocus : public ::testing::Test {
public:
    vaktest::staged_node node;
    mask ring = 0, gaps = 0;

    // Loads the rows at an attacker node and sets the stage members: the
    // ring as goal strings, the space as the inner part, the question area
    // the ring, its space and gaps; the gaps tried and connection candidates.
    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows, 2), TSU_RUNNING);
        vaktest::census_and_life(e());
        const mask st0 = e().stack.gamt_cur->stones[0] & e().geo.region_mask;
        ring = st0 & ~node.cells({{0, 7}});
        gaps = node.cells({{2, 3}, {6, 3}}) & e().stack.gamt_cur->empty;
        tsucr::attacker_stage_t& as = e().astage;
        as = tsucr::attacker_stage_t{};
        as.stage_p_mask = node.marks(kInner);
        as.stage_p_mask2 = ring;
        as.stage_p_area = ring | gaps | as.stage_p_mask;
        e().question.rq.target_point = node.pt(3, 1);
        e().line.cur_ply.first_reply = 63;
        e().line.cur_ply.second_reply = -1;
        tsucr::vald_t& v = e().node.vald;
        v.cnn_cand[0] |= gaps;
        v.tried = 0;
        for (int a : tsucr::points(gaps)) {
            ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 0), 0);
            tsucr::sichk(e(), a, 63, nullptr);
            tsucr::b_gambwd(e().stack);
        }
        v.tried = gaps;
    }
    tsucr::environment& e() { return node.e(); }
    int focus(int m0, bool* stop) { return tsucr::tlpfocus(e(), m0, stop); }
};

TEST_F(StagedFocus, AGapOfTheSpaceIsTheFocus) {
    load(kSplitRing);
    bool stop = true;
    const int m = focus(64, &stop);
    EXPECT_FALSE(stop);
    EXPECT_EQ(m, node.idx(6, 3)) << "both gaps score alike; the higher one is taken";
    EXPECT_EQ(e().question.rq.focus_point, node.pt(6, 3));
}

TEST_F(StagedFocus, NoFocus) {
    struct no_focus_case {
        const char* name;
        void (*edit)(StagedFocus&);
    };
    const std::vector<no_focus_case> cases = {
        {"inner part of fewer than 8 points",
         [](StagedFocus& t) {
             t.e().astage.stage_p_mask &= ~t.node.cells({{3, 2}, {3, 3}});
         }},
        {"a goal string in atari",
         [](StagedFocus& t) {
             t.e().node.vald.atari |= t.node.cells({{3, 1}});
         }},
        {"an attacker string of the area apart from the target's group",
         [](StagedFocus& t) {
             t.e().astage.stage_p_area |= t.node.cells({{0, 7}});
         }},
        {"no target string", [](StagedFocus& t) { t.e().question.rq.target_point = t.node.pt(4, 3); }},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(kSplitRing);
        k.edit(*this);
        e().question.rq.focus_point = 5;
        bool stop = true;
        EXPECT_EQ(focus(64, &stop), 64);
        EXPECT_FALSE(stop);
        EXPECT_EQ(e().question.rq.focus_point, -1);
    }
}

TEST_F(StagedFocus, ClosedSpaceDecidesTheQuestion) {
    // No junction, no entry, no safe string and nothing in atari: the
    // attacker needs no defence, second reply 63.
    load(kClosedRing);
    bool stop = false;
    EXPECT_EQ(focus(64, &stop), 64);
    EXPECT_TRUE(stop);
    EXPECT_EQ(e().line.cur_ply.second_reply, 63);

    // Without the pass as first reply nothing is decided and no focus chosen.
    load(kClosedRing);
    e().line.cur_ply.first_reply = -1;
    stop = false;
    EXPECT_EQ(focus(63, &stop), 63);
    EXPECT_FALSE(stop);
    EXPECT_EQ(e().line.cur_ply.second_reply, -1);

    // A defender stone in atari in the closed space: no focus, unless the
    // question was already answered by the stage itself once.
    for (const int point : {0, 1}) {
        SCOPED_TRACE(point);
        load(kRingWithStone);
        e().node.vald.atari |= node.cells({{4, 3}});
        e().astage.stage_p_point = point;
        stop = false;
        focus(64, &stop);
        EXPECT_EQ(stop, point == 1);
        EXPECT_EQ(e().line.cur_ply.second_reply, point == 1 ? 63 : -1);
    }
}

}  // namespace
