// Problem loading of the staged solver: every refusal, the region numbering,
// neighbour tables and problem masks point by point, the 63-point limit, the
// goal and excluded points, the root state.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "tests/support/point_codes.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using vaktest::code_board;
using vaktest::staged_node;

TEST(StagedLoad, Refusals) {
    struct Case {
        const char* why;
        int status;
        std::vector<std::string> rows;
        int target = -2;  // board point of the target, -2: the first 'T'
    };
    const std::vector<Case> cases = {
        {"accepted", TSU_RUNNING, {"T.#", "...", "##M"}},
        {"a placed stone captures", TSU_REFUSED, {"OX#", "X..", "T#M"}},
        {"a placed stone is suicide", TSU_REFUSED, {"T#M", "##X", "#XO"}},
        {"a kind-5 point", TSU_END_ATTACKER_FIRST, {"T.K", "...", "##M"}},
        {"no kind-4 point", TSU_REFUSED, {"T.#", "...", "###"}},
        {"an empty target point", TSU_REFUSED, {"..#", "...", "##M"}, 0},
        {"a target point off the board", TSU_REFUSED, {"T.#", "...", "##M"}, 9},
        {"a negative target point", TSU_REFUSED, {"T.#", "...", "##M"}, -1},
        {"a target of the other colour", TSU_REFUSED, {"X.#", "...", "##M"}, 0},
        {"three first-line class-1 points", TSU_REFUSED, {"aaa", "T..", "##M"}},
        {"two first-line class-1 points", TSU_RUNNING, {"aa.", "T..", "##M"}},
    };
    for (const Case& c : cases) {
        staged_node s;
        const int st = s.load(c.rows, 1, [&](code_board& b) {
            if (c.target != -2) b.pa.target_point = c.target;
        });
        EXPECT_EQ(st, c.status) << c.why;
    }
    // No point codes at all.
    staged_node s;
    s.load({"T.#", "...", "##M"});
    ::tsume_pa pa = s.cb->pa;
    pa.point_codes = nullptr;
    EXPECT_EQ(tsucr::tsumei(s.e(), &pa)->status, TSU_REFUSED);
}

// Regions of 63 points load; a 64th point refuses the problem. The full
// region leaves index 63 (the marked string) without neighbour entries.
TEST(StagedLoad, SixtyThreePoints) {
    for (const int late : {0, 5}) {
        // The last region point moved next to the marked stone (point 79).
        std::vector<std::string> rows = vaktest::sized_rows(9, 62, late);
        rows[8][7] = rows[6][8];
        rows[6][8] = '#';
        staged_node s;
        ASSERT_EQ(s.load(rows), TSU_RUNNING) << late;
        const tsucr::environment& e = s.e();
        EXPECT_EQ(e.report.rs.region_count, 63);
        EXPECT_EQ(e.geo.region_mask, ~bit(63));
        EXPECT_EQ(e.geo.region_size, 63);
        EXPECT_EQ(e.geo.region_points[63], 80);  // the marked point
        EXPECT_EQ(e.geo.region_points[64], 81);
        EXPECT_EQ(e.geo.adj_mask[63], 0u);
        EXPECT_EQ(e.geo.ring2_mask[63], 0u);
        for (int k = 0; k < 4; ++k) EXPECT_EQ(e.geo.rnbr[63][k], 64);
        for (int k = 0; k < 8; ++k) EXPECT_EQ(e.geo.knight_paths[63][k], 0u);
        // The point next to the marked stone sees it as index 63.
        EXPECT_TRUE(tsucr::has(e.geo.adj_mask[e.geo.region_index[79]], 63));
        staged_node t;
        EXPECT_EQ(t.load(vaktest::sized_rows(9, 63, late)), TSU_REFUSED) << late;
    }
}

// A small problem numbered point by point: plain and class-1 points first in
// board order, then kind-3, class-2 and class-3 points; the neighbour tables
// and masks against plain coordinate loops.
TEST(StagedLoad, NumberingAndTablesPointByPoint) {
    staged_node s;
    ASSERT_EQ(s.load({
                  "a.O.#",
                  "bT+X#",
                  "..cM#",
                  "d=##.",
                  "#####",
              }),
              TSU_RUNNING);
    const tsucr::environment& e = s.e();
    // Expected index of each point: '#' and '=' none, 'M' 63.
    const std::vector<std::vector<int>> want = {
        {0, 1, 2, 3, 64}, {10, 4, 11, 5, 64}, {6, 7, 12, 63, 64}, {8, 64, 64, 64, 9}, {64, 64, 64, 64, 64},
    };
    const int n = 5;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            EXPECT_EQ(s.idx(r, c), want[r][c]) << r << "," << c;
            if (want[r][c] < 63) {
                EXPECT_EQ(e.geo.region_points[want[r][c]], s.pt(r, c));
            }
        }
    EXPECT_EQ(e.report.rs.region_count, 13);
    for (int i = 13; i < 63; ++i) EXPECT_EQ(e.geo.region_points[i], -1);
    EXPECT_EQ(e.geo.region_points[63], s.pt(2, 3));
    EXPECT_EQ(e.geo.region_points[64], n * n);
    EXPECT_EQ(e.geo.region_index[n * n], 64);

    EXPECT_EQ(e.geo.class1_pts, bit(0));
    EXPECT_EQ(e.geo.class2_pts, bit(10));
    EXPECT_EQ(e.geo.class3_pts, bit(12));
    EXPECT_EQ(e.geo.kind3_pts, bit(11));
    EXPECT_EQ(e.geo.corner_pts, bit(0));
    EXPECT_EQ(e.geo.edge_pts, bit(0) | bit(1) | bit(2) | bit(3) | bit(10) | bit(6) | bit(8) | bit(9));
    EXPECT_EQ(e.geo.line2_pts, bit(4) | bit(11) | bit(5) | bit(7));

    // Neighbour tables by coordinates: up, left, down, right; diagonals
    // up-left, down-left, down-right, up-right.
    const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, -1, 0, 1};
    const int ddr[4] = {-1, 1, 1, -1}, ddc[4] = {-1, -1, 1, 1};
    auto at = [&](int r, int c) { return r < 0 || r >= n || c < 0 || c >= n ? 64 : want[r][c]; };
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const int i = want[r][c];
            if (i >= 63) continue;
            mask adj = 0, ring = 0;
            for (int k = 0; k < 4; ++k) {
                const int a = at(r + dr[k], c + dc[k]);
                const int d = at(r + ddr[k], c + ddc[k]);
                EXPECT_EQ(e.geo.rnbr[i][k], a) << i << " k " << k;
                EXPECT_EQ(e.geo.rnbr2[i][k], d) << i << " k " << k;
                EXPECT_EQ(e.geo.rnbr8[i][2 * k], a);
                EXPECT_EQ(e.geo.rnbr8[i][2 * k + 1], d);
                adj |= bit(a);
                ring |= bit(d);
            }
            EXPECT_EQ(e.geo.adj_mask[i], adj) << i;
            EXPECT_EQ(e.geo.ring2_mask[i], ring) << i;
        }
    // The marked string holds M and the X above it (one string on the board):
    // their neighbours, the kind-4 point itself as 63.
    EXPECT_EQ(e.geo.marked_adj, bit(3) | bit(5) | bit(11) | bit(12) | bit(63));
    EXPECT_EQ(e.geo.marked_ring2, bit(2) | bit(9) | bit(11) | bit(12));
    // Edge chain of the class-1 corner point: a, no class-1 neighbour, class-2
    // neighbour b, none further.
    EXPECT_EQ(e.problem.edge_chain_count, 1);
    const int chain[6] = {0, 63, 10, 63, 63, 63};
    for (int k = 0; k < 6; ++k) EXPECT_EQ(e.problem.edge_chains[0][k], chain[k]) << k;
    // Knight's-move paths from the corner: down-right (slot 4) and right-down (slot 7).
    EXPECT_EQ(e.geo.knight_paths[0][4], bit(10) | bit(4) | bit(7));
    EXPECT_EQ(e.geo.knight_paths[0][7], bit(1) | bit(4) | bit(11));
    for (int k : {0, 1, 2, 3, 5, 6}) EXPECT_EQ(e.geo.knight_paths[0][k], 0u) << k;
    // The byte tables hold the unions of the neighbour masks.
    mask want_adj = 0;
    for (int b = 0; b < 8; ++b)
        if (0x5a & (1 << b)) want_adj |= e.geo.adj_mask[8 + b];
    EXPECT_EQ(e.geo.bpdat[0][1][0x5a], want_adj);
}

// Kind-6 points make nothing; marks of classes 4 to 6 leave plain region
// points; a frame mark of class 1 and a marked point of class 2 get one index.
TEST(StagedLoad, MarksWithoutEffect) {
    staged_node s;
    ASSERT_EQ(s.load({"Tdef", "=+..", "....", "...M"}, 1,
                     [](code_board& b) {
                         b.codes[4 * 1 + 1] = point_code(kKindFrame, 1);
                         b.codes[15] = point_code(kKindMarkedOther, 2);
                     }),
              TSU_RUNNING);
    const tsucr::environment& e = s.e();
    for (int c = 0; c < 4; ++c) EXPECT_EQ(s.idx(0, c), c);
    EXPECT_EQ(s.idx(1, 0), 64);  // kind 6
    EXPECT_EQ(s.idx(1, 1), 4);   // numbered once, in the first pass by its class
    EXPECT_EQ(s.idx(3, 3), 63);  // a marked point stays the pseudo-string
    EXPECT_EQ(e.geo.class1_pts, bit(4));
    EXPECT_EQ(e.geo.class2_pts | e.geo.class3_pts | e.geo.kind3_pts, 0u);
    std::set<int> pts;
    for (int i = 0; i < e.report.rs.region_count; ++i) EXPECT_TRUE(pts.insert(e.geo.region_points[i]).second) << i;
    EXPECT_EQ(e.report.rs.region_count, 14);
}

// Goal and excluded points: values outside the board, outside the region or
// past the 64 entries of a list are ignored.
TEST(StagedLoad, GoalAndExcludedPoints) {
    staged_node s;
    ASSERT_EQ(s.load({"TO.X", "....", "####", "###M"}, 1,
                     [](code_board& b) {
                         const int goal[] = {-5, 16, 17, 1000, 1, 2, 12, 3};
                         b.pa.sg_count = 1000;  // read as 64 entries
                         for (int k = 0; k < kListPoints; ++k) b.pa.sg_points[k] = goal[k % 8];
                         const int excl[] = {-1, 16, 16 + 5, 5000, 6, 15, 12, 14};
                         b.pa.mask_count = 8;
                         for (int k = 0; k < 8; ++k) b.pa.mask_points[k] = excl[k];
                     }),
              TSU_RUNNING);
    const tsucr::environment& e = s.e();
    // Goal: the string on point 1 (T and O); 2 is empty, 3 the other colour (a
    // stone all the same), 12 outside the region.
    EXPECT_EQ(e.problem.goal_mask, bit(s.idx(0, 0)) | bit(s.idx(0, 1)) | bit(s.idx(0, 3)));
    // Excluded: the pass (16) and point 6; 21 (n*n + 5), 15 (the marked point),
    // 12 and 14 (outside the region) and out-of-range values add nothing.
    EXPECT_EQ(e.problem.root_mask, bit(63) | bit(s.idx(1, 2)));
}

TEST(StagedLoad, RootState) {
    struct Case {
        int to_move, yosekou, extra, defender_to_move, status_word;
        std::int64_t budget, limit, request;
    };
    const Case cases[] = {
        {1, 0, 6, 1, 1, 1000, 1000, 125},
        {2, 3, 6, 0, 6, 1000, 1000, 125},
        {2, 1, 0, 0, 0, -15, -15, -1},
        {1, 2, 1, 1, 1, INT64_MAX, 0x7ffffffffffcbff7LL, INT64_MAX / 8},
    };
    for (const Case& c : cases) {
        staged_node s;
        ASSERT_EQ(s.load({"T.#", "...", "##M"}, c.to_move,
                         [&](code_board& b) {
                             b.pa.yosekou = c.yosekou;
                             b.pa.extra_flags = c.extra;
                             b.pa.memory_budget = c.budget;
                         }),
                  TSU_RUNNING);
        const tsucr::environment& e = s.e();
        EXPECT_EQ(e.line.defender_to_move, c.defender_to_move);
        EXPECT_EQ(e.line.attacker_to_move, 1 - c.defender_to_move);
        EXPECT_EQ(e.line.colour_to_move, c.to_move);
        EXPECT_EQ(e.line.status_word, c.status_word);
        EXPECT_EQ(e.memo.mem_limit, c.limit);
        EXPECT_EQ(e.question.rq.memory_budget, c.request);
        EXPECT_EQ(e.question.rq.point_codes, e.question.question_board);
        EXPECT_EQ(e.problem.mode_word, c.yosekou);
        EXPECT_EQ(e.line.saved_status, -1);
        EXPECT_EQ(e.line.depth, 0);
        EXPECT_EQ(e.line.base_depth, 0);
        EXPECT_EQ(e.line.cand_list[0][0], 64);
        EXPECT_EQ(e.line.cand_cursor[0], 0);
        EXPECT_EQ(e.report.rs.stats, &e.report.stats);
        EXPECT_EQ(e.report.rs.region_points, e.geo.region_points);
        EXPECT_EQ(e.report.rs.move_seq, e.line.move_seq);
        EXPECT_EQ(e.report.rs.request, &e.question.rq);
    }
}

// A refused load leaves a status that a new load replaces; the same object
// serves any number of problems.
TEST(StagedLoad, ReloadOnOneObject) {
    staged_node s;
    ASSERT_EQ(s.load({"T.#", "...", "##M"}), TSU_RUNNING);
    code_board bad({"T.#", "...", "###"});
    EXPECT_EQ(tsucr::tsumei(s.e(), bad.rec())->status, TSU_REFUSED);
    code_board good({"#T.", ".O.", "M.."});
    const ::tsume_rs* rs = tsucr::tsumei(s.e(), good.rec());
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->region_count, 7);
    EXPECT_EQ(s.e().geo.region_index[0], 64);
}

}  // namespace
