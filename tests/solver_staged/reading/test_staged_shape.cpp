// Eye-shape lookup pfchk of the staged solver: the telling shapes in every
// zone with each centre content and both sides, equal to the core's lookup on
// the same position where the two agree (a region point as centre); the
// table rows of the inside table; the refusals, the seki filter, the marked
// centre, the area of opponent stones and the rules without a centre.
#include <gtest/gtest.h>

#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/shape.h"
#include "solver_staged/position/census.h"
#include "solver_staged/reading/shape.h"
#include "tests/support/node.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using vaktest::code_board;
using Cells = std::vector<std::pair<int, int>>;

// One position in both solvers: the staged object and the 64-bit core.
struct both {
    vaktest::staged_node s;
    vaktest::core_node<std::uint64_t> c;

    bool load(const std::vector<std::string>& rows, int sekiiki) {
        auto edit = [&](code_board& b) { b.pa.sekiiki = sekiiki; };
        if (s.load(rows, 1, edit) != TSU_RUNNING || c.load(rows, 1, edit) != TSU_RUNNING) return false;
        tsucr::gamvalp(s.e().geo, s.e().stack, s.e().node, s.e().report);
        tsucore::gamvalp(*c.obj);
        return true;
    }
    // The staged lookup of the cells as eye space of side flag.
    int staged(const Cells& cells, int flag) const {
        return tsucr::pfchk(s.e(), s.e().geo, s.e().problem, s.e().stack, s.e().node, flag, 63,
                            vaktest::area_flood(s.e(), s.cells(cells)));
    }
    // The core's lookup of the same cells: the defender's (flag 1) or the attacker's.
    int core(const Cells& cells, int flag) const {
        const std::uint64_t area = c.cells(cells);
        const tsucore::flood_t<std::uint64_t> f = tsucore::getpa(c.obj->geo, area, tsucore::lowbit(area));
        return flag ? tsucore::pfchk(*c.obj, 63, f) : tsucore::cmepfchk(*c.obj, 63, f);
    }
};

// A board of side 13: the 5x5 block around centre (r, c) is the region (the
// centre holding `centre`), the target and the marked stone lie far from it.
std::vector<std::string> board_around(int r, int c, char centre) {
    std::vector<std::string> rows(13, std::string(13, '#'));
    for (int dr = -2; dr <= 2; ++dr)
        for (int dc = -2; dc <= 2; ++dc) {
            const int rr = r + dr, cc = c + dc;
            if (rr >= 0 && rr < 13 && cc >= 0 && cc < 13) rows[rr][cc] = '.';
        }
    rows[r][c] = centre;
    const int far = r < 6 ? 10 : 2;
    rows[far][5] = 'T';
    rows[far][8] = 'M';
    return rows;
}

// The cells of centre (r, c) and its neighbours at reading positions `ks`
// (0 the first neighbour read, counter-clockwise), in the centre's zone frame.
Cells shape_cells(const tsucr::environment& e, int r, int c, const std::vector<int>& ks) {
    const int p = r * e.bsize + c;
    const int s = 2 * (e.zone[p] & 3);
    Cells out{{r, c}};
    for (int k : ks) {
        const int q = (s + k) & 7;
        const int b = q % 2 == 0 ? e.nbr[p][q / 2] : e.dnbr[p][q / 2];
        out.push_back({b / e.bsize, b % e.bsize});
    }
    return out;
}

struct shape {
    const char* name;
    std::vector<int> ks;  // neighbours in reading order: 0 up, 1 up-left, 2 left, ... 7 up-right
};
const std::vector<shape> kShapes = {
    {"straight three", {0, 4}},
    {"bent three", {0, 2}},
    {"square four", {0, 1, 2}},
    {"pyramid four", {0, 2, 6}},
    {"bulky five", {0, 1, 2, 6}},
    {"cross five", {0, 2, 4, 6}},
    {"full box", {0, 1, 2, 3, 4, 5, 6, 7}},
    {"first-line three", {1, 0, 7}},
};

TEST(StagedShape, TellingShapesInEveryZoneAgreeWithTheCore) {
    // Centres: the four 2-2 points, the second line of each side, inside.
    const std::pair<int, int> centres[] = {{1, 1}, {11, 1}, {11, 11}, {1, 11}, {1, 6},
                                           {6, 1}, {11, 6}, {6, 11},  {6, 6}};
    int compared = 0;
    for (const auto& [r, c] : centres) {
        for (const char centre : {'.', 'O', 'X'}) {
            for (const int seki : {0, 1}) {
                both b;
                ASSERT_TRUE(b.load(board_around(r, c, centre), seki));
                for (const shape& sh : kShapes) {
                    const Cells cells = shape_cells(b.s.e(), r, c, sh.ks);
                    for (const int flag : {0, 1}) {
                        const int got = b.staged(cells, flag);
                        EXPECT_EQ(got, b.core(cells, flag)) << sh.name << " at (" << r << "," << c << ") centre "
                                                            << centre << " flag " << flag << " seki " << seki;
                        ++compared;
                    }
                }
            }
        }
    }
    EXPECT_EQ(compared, 9 * 3 * 2 * 8 * 2);
}

// Rows of the inside table, read with the centre as the lowest candidate:
// shapes are mirrored where the table's own orientation would put another
// point first (the inside table reads every turn alike).
TEST(StagedShape, InsideTableRows) {
    struct Row {
        const char* name;
        Cells around;  // the area besides the centre (6,6)
        int empty, own, opp;
    };
    const Row rows[] = {
        {"straight three", {{5, 6}, {7, 6}}, 0x25a, 0x155, 0x2aa},
        {"bent three", {{7, 6}, {6, 7}}, 0x25a, 0x155, 0x2aa},
        {"square four", {{7, 6}, {7, 7}, {6, 7}}, 0x2aa, 0x25a, 0x2aa},
        {"pyramid four", {{6, 5}, {7, 6}, {6, 7}}, 0x25a, 0x155, 0x2aa},
        {"bulky five", {{6, 5}, {7, 6}, {7, 7}, {6, 7}}, 0x25a, 0x155, 0x2aa},
        {"cross five", {{5, 6}, {6, 5}, {7, 6}, {6, 7}}, 0x25a, 0x155, 0x2aa},
        {"full box", {{5, 5}, {5, 6}, {5, 7}, {6, 5}, {6, 7}, {7, 5}, {7, 6}, {7, 7}}, 0x155, 0x155, 0x155},
    };
    for (const Row& row : rows) {
        const std::pair<char, int> centres[] = {{'.', row.empty}, {'O', row.own}, {'X', row.opp}};
        for (const auto& [centre, code] : centres) {
            both b;
            ASSERT_TRUE(b.load(board_around(6, 6, centre), 1));
            Cells cells = row.around;
            cells.push_back({6, 6});
            EXPECT_EQ(b.staged(cells, 1), code) << row.name << " centre " << centre;
        }
    }
}

// Refusals, the one- and two-point areas, the seki filter.
TEST(StagedShape, RefusalsAndFilter) {
    vaktest::staged_node s;
    ASSERT_EQ(s.load({"#######", "##O.O##", "##O.O##", "##XOO##", "#######", "#######", "T#####M"}, 1,
                     [](code_board& b) { b.pa.sekiiki = 0; }),
              TSU_RUNNING);
    tsucr::gamvalp(s.e().geo, s.e().stack, s.e().node, s.e().report);
    auto pf = [&](const Cells& cells, int flag) {
        return tsucr::pfchk(s.e(), s.e().geo, s.e().problem, s.e().stack, s.e().node, flag, 63,
                            vaktest::area_flood(s.e(), s.cells(cells)));
    };
    // Two points: 0x2aa whatever the border holds.
    EXPECT_EQ(pf({{1, 3}, {2, 3}}, 1), 0x2aa);
    // A border point holding an opponent stone refuses the area.
    EXPECT_EQ(pf({{1, 3}, {2, 3}, {2, 2}}, 0), -1);  // O at (2,4) borders it for side 0
    // Own stones only: no verdict.
    EXPECT_EQ(pf({{2, 4}, {3, 4}, {3, 3}}, 1), -1);
    // A trial candidate whose trial records do not hold its move: no verdict.
    EXPECT_EQ(tsucr::pfchk(s.e(), s.e().geo, s.e().problem, s.e().stack, s.e().node, 1, 5,
                           vaktest::area_flood(s.e(), s.cells({{1, 3}, {2, 3}, {3, 3}}))),
              -1);
}

// The straight three inside: 0x25a; with the seki switch off the defender's
// lookup filters it out (its bits 0-7 are not 0xaa).
TEST(StagedShape, SekiFilter) {
    for (const int seki : {0, 1}) {
        both b;
        ASSERT_TRUE(b.load(board_around(6, 6, '.'), seki));
        const Cells three = {{5, 6}, {6, 6}, {7, 6}};
        EXPECT_EQ(b.staged(three, 1), seki ? 0x25a : -1);
        EXPECT_EQ(b.staged(three, 0), 0x25a);  // no filter for the attacker's space
    }
}

// Along the first line: without a stone behind its middle the three points
// find no centre and the rules judge them (one opponent stone: 0x2aa); with an
// own stone there, that stone is the centre (0x25a).
TEST(StagedShape, FirstLineThree) {
    both b;
    ASSERT_TRUE(b.load({"##.X.##", "##...##", "#######", "#######", "#######", "#######", "T#####M"}, 1));
    EXPECT_EQ(b.staged({{0, 2}, {0, 3}, {0, 4}}, 1), 0x2aa);
    both o;
    ASSERT_TRUE(o.load({"##...##", "##.O.##", "#######", "#######", "#######", "#######", "T#####M"}, 1));
    EXPECT_EQ(o.staged({{0, 2}, {0, 3}, {0, 4}}, 1), 0x25a);
    EXPECT_EQ(o.staged({{0, 2}, {0, 3}, {0, 4}}, 1), o.core({{0, 2}, {0, 3}, {0, 4}}, 1));
}

// An area of opponent stones: one point of their common box holds the rest;
// the border points that are no own stones must close on own stones, the
// marked string and the area.
TEST(StagedShape, OpponentStonesArea) {
    both b;
    ASSERT_TRUE(b.load({"#######", "#OOOO##", "OXXX.O#", "#OOOO##", "#######", "#######", "T#####M"}, 1));
    const Cells stones = {{2, 1}, {2, 2}, {2, 3}};
    EXPECT_EQ(b.staged(stones, 1), 0x2aa);
    both leak;
    ASSERT_TRUE(leak.load({"#######", "#OOOO##", "OXXX..#", "#OOOO##", "#######", "#######", "T#####M"}, 1));
    // The liberty (2,4) opens onto the empty (2,5): no verdict.
    EXPECT_EQ(leak.staged(stones, 1), -1);
}

// The attacker's area around the marked stone: only the pseudo-string is a
// common centre, read from entry 0 of the corner table (0x088).
TEST(StagedShape, MarkedCentre) {
    vaktest::staged_node s;
    ASSERT_EQ(s.load({"#######", "#######", "###.###", "##.M.##", "###.###", "#######", "T######"}), TSU_RUNNING);
    tsucr::gamvalp(s.e().geo, s.e().stack, s.e().node, s.e().report);
    // Four points around it, not connected: listed by hand, with their outside neighbours.
    tsucr::flood_t f;
    f.set = s.cells({{2, 3}, {3, 2}, {3, 4}, {4, 3}});
    f.count = tsucr::bptstk(f.set, f.points);
    for (int i = 0; i < f.count; ++i) f.adj |= s.e().geo.adj_mask[f.points[i]];
    f.adj &= ~f.set;
    EXPECT_EQ(tsucr::pfchk(s.e(), s.e().geo, s.e().problem, s.e().stack, s.e().node, 0, 63, f), 0x088);
    EXPECT_EQ(tsucr::pfchk(s.e(), s.e().geo, s.e().problem, s.e().stack, s.e().node, 1, 63, f),
              -1);  // the marked stone borders the defender's area
}

// Rules without a centre: a straight four inside an all-own border (N4), two
// opponent stones with their six liberties (N3).
TEST(StagedShape, RulesWithoutACentre) {
    for (const int seki : {0, 1}) {
        both b;
        ASSERT_TRUE(b.load({"#########", "#OOOOOO##", "O....O###", "#OOOOOO##", "#########", "#########", "#########",
                            "#########", "T#######M"},
                           seki));
        const Cells four = {{2, 1}, {2, 2}, {2, 3}, {2, 4}};
        EXPECT_EQ(b.staged(four, 1), seki ? 0x155 : -1) << seki;
    }
    for (const int seki : {0, 1}) {
        both b;
        ASSERT_TRUE(b.load({"#########", "###OO####", "##O..O###", "#O.XX.O##", "##O..O###", "###OO####", "#########",
                            "#########", "T#######M"},
                           seki));
        const Cells eight = {{2, 3}, {2, 4}, {3, 2}, {3, 3}, {3, 4}, {3, 5}, {4, 3}, {4, 4}};
        EXPECT_EQ(b.staged(eight, 1), seki ? 0x155 : -1) << seki;
    }
}

}  // namespace
