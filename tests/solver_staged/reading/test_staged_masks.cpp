// Target and defence masks on loaded, censused problems: the start without a
// life zone, the first-line exclusions at attacker nodes, a shared liberty
// at the wall that a later step takes out again, and the defence mask of a
// pair of strong strings. The life test's sets are set by hand.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/reading/masks.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

using vaktest::census_and_life;
const auto& kOpenShapes = vaktest::kStagedOpenShapes;

class StagedMasks : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows, int defender_to_move) {
        ASSERT_EQ(node.load(rows), TSU_RUNNING);
        e().line.defender_to_move = defender_to_move;
        e().line.attacker_to_move = 1 - defender_to_move;
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        e().line.cur_ply = tsucr::ply_record{};
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    tsucr::ply_record& ply() { return node.e().line.cur_ply; }
    mask cells(const std::vector<std::pair<int, int>>& l) { return node.cells(l); }
    // The open part lies in the target area and holds no settled point.
    void expect_split() {
        EXPECT_TRUE(tsucr::within(v().tmask_open, v().tmask));
        EXPECT_EQ(v().tmask_open & v().tmask_fixed, 0u);
    }
};

TEST_F(StagedMasks, NoLifeZoneTargetsTheWholeRegion) {
    load({"M......", ".......", "..X....", ".......", "...O...", ".......", "T......"}, 0);
    ply().excluded = bit(5);
    v().tmask_open = ~mask{0};
    tsucr::tmskset(e().geo, e().stack, e().node, e().line);
    EXPECT_EQ(v().tmask, e().geo.region_mask);
    EXPECT_EQ(v().tmask_open, 0u);
    EXPECT_EQ(v().tmask_fixed, 0u);
    EXPECT_EQ(v().tmask_open0, 0u);
    EXPECT_EQ(ply().excluded, bit(5));
}

TEST_F(StagedMasks, FirstLineLibertiesExcludedOnlyWithTheAttackerToMove) {
    // The defender's two stones (5,3)-(6,3): their second-line liberties
    // (5,2) and (5,4) have each a first-line liberty beside them, (6,2) and
    // (6,4), and an empty first-line diagonal amid empty points.
    const Board rows = {"M......", ".......", ".......", ".......", ".......", "...T...", "...O..."};
    for (int dtm : {0, 1}) {
        SCOPED_TRACE(dtm);
        load(rows, dtm);
        ply().life_zone = ply().move_area = ply().life_areas = e().geo.region_mask;
        v().marked_libs = v().empty;
        v().tgroup = node.cells({{5, 3}, {6, 3}});
        tsucr::tmskset(e().geo, e().stack, e().node, e().line);
        EXPECT_EQ(v().tmask, e().geo.region_mask);
        EXPECT_EQ(v().tmask_open0, e().geo.region_mask);
        expect_split();
        EXPECT_EQ(ply().excluded, dtm ? 0u : cells({{6, 2}, {6, 4}}));
    }
}

TEST_F(StagedMasks, SharedLibertyAtTheWallMayLeaveAgain) {
    // (3,2) is a shared attacker liberty beside the marked group (2,2) and
    // two wall stones: it joins the target area, and leaves it again since
    // everything around it is settled, marked or a gap. The function goes on.
    load({"M......", ".......", "..X....", ".X.X...", "..X....", ".......", "...T..."}, 0);
    const mask p = cells({{3, 2}});
    ply().life_zone = ply().move_area = ply().life_areas = node.marks({"", "", "", "", "", "*******", "*******"});
    v().marked = cells({{2, 2}});
    v().enc_wall = cells({{3, 1}, {3, 3}});
    v().enc_reach = p;
    v().shared_libs[0] = p;
    v().enc_gaps = cells({{2, 1}, {2, 3}, {3, 1}, {3, 3}, {4, 1}, {4, 2}, {4, 3}});
    v().tgroup = cells({{6, 3}});
    EXPECT_NO_THROW(tsucr::tmskset(e().geo, e().stack, e().node, e().line));
    EXPECT_FALSE(tsucr::has(v().tmask, node.idx(3, 2)));
    EXPECT_EQ(v().tmask & node.marks({"", "", "", "", "", "*******", "*******"}),
              node.marks({"", "", "", "", "", "*******", "*******"}));
    expect_split();
    // Without the gaps around it the point stays in the target area.
    load({"M......", ".......", "..X....", ".X.X...", "..X....", ".......", "...T..."}, 0);
    ply().life_zone = ply().move_area = ply().life_areas = node.marks({"", "", "", "", "", "*******", "*******"});
    v().marked = cells({{2, 2}});
    v().enc_wall = cells({{3, 1}, {3, 3}});
    v().enc_reach = p;
    v().shared_libs[0] = p;
    v().tgroup = cells({{6, 3}});
    tsucr::tmskset(e().geo, e().stack, e().node, e().line);
    EXPECT_TRUE(tsucr::has(v().tmask, node.idx(3, 2)));
}

struct pair_case {
    const char* name;
    Board rows;
    bool open_all;  // the attacker string lies in the open area
    Board dmask, excluded;
};

TEST_F(StagedMasks, DefenceMaskOfAPairOfStrongStrings) {
    const std::vector<pair_case> cases = {
        // Shared liberties (3,1)-(3,4); the two at the ends touch other points.
        {"ends open",
         {"M......", ".......", ".XXXX..", ".......", ".OOOO..", ".......", "T......"},
         true,
         {"", "", "", "..**", "", "", ""},
         {"", "", "", "..**", "", "", ""}},
        // The two strings enclose all four: the lowest stays a candidate.
        {"enclosed",
         {"M......", ".......", "XXXXXX.", "X....X.", "OOOOOO.", ".......", "T......"},
         true,
         {"", "", "", ".****", "", "", ""},
         {"", "", "", "..***", "", "", ""}},
        {"attacker outside the open area",
         {"M......", ".......", "XXXXXX.", "X....X.", "OOOOOO.", ".......", "T......"},
         false,
         {},
         {}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, 0);
        v().open_area = e().geo.region_mask;
        if (!k.open_all) v().open_area &= ~cells({{2, 0}});
        tsucr::dmskset(e().geo, e().stack, e().node, e().line);
        EXPECT_EQ(v().dmask, node.marks(k.dmask));
        EXPECT_EQ(ply().excluded, node.marks(k.excluded));
    }
}

TEST_F(StagedMasks, AfterTheLifeTestTheOpenPartLiesInTheTargetArea) {
    int open_nodes = 0;
    for (const Board& rows : kOpenShapes) {
        for (int to_move : {1, 2}) {
            SCOPED_TRACE(rows[0]);
            SCOPED_TRACE(to_move);
            ASSERT_EQ(node.load(rows, to_move), TSU_RUNNING);
            if (census_and_life(e()) != 0) continue;
            ++open_nodes;
            const mask excluded = ply().excluded;
            tsucr::tmskset(e().geo, e().stack, e().node, e().line);
            tsucr::dmskset(e().geo, e().stack, e().node, e().line);
            expect_split();
            EXPECT_TRUE(tsucr::within(v().tmask, e().geo.region_mask));
            EXPECT_TRUE(tsucr::within(v().tmask_open0, e().geo.region_mask));
            EXPECT_TRUE(tsucr::within(v().dmask, v().empty));
            EXPECT_TRUE(tsucr::within(excluded, ply().excluded)) << "exclusions are only added";
            if (to_move == 1) {
                EXPECT_TRUE(tsucr::within(ply().excluded & ~excluded, v().dmask))
                    << "with the defender to move only the defence mask excludes";
            }
        }
    }
    EXPECT_GE(open_nodes, 4) << "too few open nodes to judge";
}

}  // namespace
