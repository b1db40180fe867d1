// Eye count of a life area on loaded, censused problems: the open parts'
// units (iki_ss) and the enclosed parts' eyes (iki_si) on the edge cases of
// their rules. The life test's sets they read (open area, target group and
// its neighbours, enclosure) are drawn on the boards.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/eyecount.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedEyeCount : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows, int sekiiki = 0) {
        ASSERT_EQ(node.load(rows, 1, [&](vaktest::code_board& b) { b.pa.sekiiki = sekiiki; }), TSU_RUNNING);
        tsucr::gamvalp(node.e().geo, node.e().stack, node.e().node, node.e().report);
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    // The target group: the points marked ch on the overlay, with their empty neighbours.
    void target_group(const Board& overlay, char ch = 'G') {
        v().tgroup = node.marks(overlay, ch);
        v().tgroup_adj = 0;
        for (int p : tsucr::points(v().tgroup)) v().tgroup_adj |= e().geo.adj_mask[p];
        v().tgroup_adj &= e().stack.gamt_cur->empty;
    }
};

// Open area: the whole region; the area drawn with '*'.
struct units_case {
    const char* name;
    Board area;
    int want;
};

TEST_F(StagedEyeCount, OpenPartsCountUnits) {
    const Board rows = {".......", ".OOOO..", ".O..O..", ".OOOOO.", "...O.O.", "T..OOO.", "......M"};
    const std::vector<units_case> cases = {
        // One point: one unit, the attacker can still reduce it.
        {"one point", {".......", ".......", "..*....", ".......", ".......", ".......", "......."}, 1},
        // Two separate points: two units.
        {"two points", {".......", ".......", "..*....", ".......", "....*..", ".......", "......."}, 0},
        // Ten connected open points: two units, never judged by shape.
        {"ten points", {"*******", "*......", "*......", "*......", ".......", ".......", "......."}, 0},
        // Defender stones only: nothing open.
        {"stones only", {".......", ".****..", ".......", ".......", ".......", ".......", "......."}, 1},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(rows);
        v().open_area = e().geo.region_mask;
        const mask area = node.marks(k.area);
        EXPECT_EQ(tsucr::iki_ss(e(), e().geo, e().problem, e().stack, e().node, e().line, area, 0), k.want);
        const mask open = area & ~e().stack.gamt_cur->stones[1];
        if (!open) {
            EXPECT_EQ(v().area_seeds, 0u) << "nothing written without an open point";
            EXPECT_EQ(v().small_areas, 0u);
            continue;
        }
        // Every part is seeded at its lowest point and recorded there.
        EXPECT_TRUE(tsucr::has(v().area_seeds, tsucr::low(open)));
        const tsucr::candval_t& rec = e().node.cand_eval[tsucr::low(open)];
        if (tsucr::cnt(open) >= 10) EXPECT_EQ(rec.inner_code, -1);
        else EXPECT_EQ(rec.inner_code, 0xaa);
    }
}

TEST_F(StagedEyeCount, SmallEyeInsideTheStonesIsAnInnerEye) {
    // The two-point part (2,2)-(2,3) inside the defender's wall: one unit, a
    // small part and an inner eye, its boundary the wall's six stones.
    const Board rows = {".......", ".OOOO..", ".O..O..", ".OOOO..", ".......", "T......", "......M"};
    load(rows);
    v().open_area = e().geo.region_mask;
    const mask eye = node.cells({{2, 2}, {2, 3}});
    EXPECT_EQ(tsucr::iki_ss(e(), e().geo, e().problem, e().stack, e().node, e().line, eye, 0), 1);
    EXPECT_EQ(v().inner_eyes, eye);
    EXPECT_EQ(v().small_areas, eye);
    EXPECT_EQ(v().area_adj, node.cells({{1, 2}, {1, 3}, {2, 1}, {2, 4}, {3, 2}, {3, 3}}));
}

TEST_F(StagedEyeCount, EnclosedOnePointPartsAreEyes) {
    const Board rows = {"O.O.O..", "OOOOO..", ".......", ".......", ".......", "T......", "......M"};
    // The target group: row 1 and the stones above it.
    const Board group = {"G.G.G..", "GGGGG..", ".......", ".......", ".......", ".......", "......."};
    load(rows);
    target_group(group);
    const mask eye1 = node.cells({{0, 1}}), eye2 = node.cells({{0, 3}});
    EXPECT_EQ(tsucr::iki_si(e(), e().geo, e().problem, e().stack, e().node, e().line, eye1 | eye2, -1), 2);
    EXPECT_EQ(v().outside_eyes, eye1 | eye2);
    EXPECT_EQ(e().node.cand_eval[tsucr::low(eye1)].outer_verdict, 0xaa);
    load(rows);
    target_group(group);
    EXPECT_EQ(tsucr::iki_si(e(), e().geo, e().problem, e().stack, e().node, e().line, eye1, -1), 0) << "one eye";
    // A part that is not enclosed by the target group counts nothing.
    load(rows);
    target_group(group);
    EXPECT_EQ(
        tsucr::iki_si(e(), e().geo, e().problem, e().stack, e().node, e().line, eye1 | eye2 | node.cells({{3, 3}}), -1),
        2);
    EXPECT_EQ(v().outside_areas & node.cells({{3, 3}}), 0u);
}

TEST_F(StagedEyeCount, TargetGroupInAtariHasNoEyes) {
    // The group's one string has its last liberty at (0,1): its eye.
    const Board rows = {"O.OOOX.", "OOOOOX.", "XXXXXX.", ".......", ".......", "......T", "......M"};
    load(rows);
    target_group(rows, 'O');
    ASSERT_NE(v().tgroup & v().atari, 0u) << "the drawn group is not in atari";
    EXPECT_EQ(tsucr::iki_si(e(), e().geo, e().problem, e().stack, e().node, e().line, node.cells({{0, 1}}), -1), 0);
    EXPECT_EQ(v().outside_eyes, 0u);
}

TEST_F(StagedEyeCount, OpenPointAwayFromTheGroupCountsOnlyWithSekiiki) {
    // A plus-shaped part around (3,3), enclosed by eight defender stones: its
    // centre touches neither the group nor attacker stones. With the attacker
    // to move the shape is no two eyes; without the switch it adds no eye,
    // with it one.
    const Board rows = {".......", "...O...", "..O.O..", ".O...O.", "..O.O..", "...O...", "T.....M"};
    for (int sekiiki : {0, 1}) {
        SCOPED_TRACE(sekiiki);
        load(rows, sekiiki);
        target_group(rows, 'O');
        e().line.defender_to_move = 0;
        const mask P = node.cells({{3, 3}, {2, 3}, {4, 3}, {3, 2}, {3, 4}});
        EXPECT_EQ(tsucr::iki_si(e(), e().geo, e().problem, e().stack, e().node, e().line, P, -1), 0);
        const int code = e().node.cand_eval[tsucr::low(P)].outer_verdict;
        ASSERT_NE(code & 3, 1) << "the shape reads as two eyes with the attacker to move";
        EXPECT_EQ(v().outside_areas, P);
        EXPECT_EQ(v().outside_eyes, sekiiki ? P : 0u);
    }
}

}  // namespace
