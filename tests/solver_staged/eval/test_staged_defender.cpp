// Defender move priorities on loaded, censused problems with constructed eye
// records: the eye areas another candidate dominates, the area table's
// entries and merges, the case of a node without eye areas, the open-edge
// block, the telling values of the phases, the preparation of phase 3 (race
// point, rescue string, pre-values), the dispatch per case code, and the
// floor of every listed point's priority.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <tuple>
#include <vector>

#include "solver_staged/eval/defender.h"
#include "solver_staged/eval/inputs.h"
#include "solver_staged/eval/outside.h"
#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/masks.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::gamval1data_t;
using tsucr::has;
using tsucr::mask;
using Board = std::vector<std::string>;

// Two defender strings with a shared liberty between them, attacker wall below.
const Board kTwoWalls = {"TO.OO..M", "OO.OO..M", "XXXXXXXM", "MMMMMMMM",
                         "########", "########", "########", "########"};
// A defender wall on the left, a two-stone attacker string with room beside it.
const Board kLooseString = {"OO...O.M", "TOOXXO.M", "OO.....M", "MMMMMMMM",
                            "########", "########", "########", "########"};
// Open space with its corner, first-line, 2-2 and third-line points empty.
const Board kOpenCorner = {"...O..XM", "..TO..XM", "...O..XM", "......XM",
                           "MMMMMMMM", "########", "########", "########"};
// A class-1 second-line point next to a loose attacker stone.
const Board kClassEdge = {"T......M", "OOO.Xa.M", "XXX....M", "MMMMMMMM",
                          "########", "########", "########", "########"};

class StagedDefender : public ::testing::Test {
protected:
    vaktest::staged_node node;
    gamval1data_t d{};
    tsucr::b_gamt fake[4]{};

    void load(const Board& rows) {
        ASSERT_EQ(node.load(rows, 1), TSU_RUNNING);
        vaktest::census_and_life(e());
        e().line.defender_to_move = 1;
        d = gamval1data_t{};
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& V() { return e().node.vald; }
    int at(int r, int c) { return node.idx(r, c); }
    mask cells(const std::vector<std::pair<int, int>>& l) { return node.cells(l); }
    void list(const std::vector<int>& pts) {
        d.count = static_cast<int>(pts.size());
        for (int i = 0; i < d.count; ++i) d.points[i] = pts[i];
    }
    int prio(int p) { return e().line.cand_priority[e().line.depth][p]; }
    mask& cand() { return e().line.cur_ply.cand_mask; }
    // A trial record for the move at p: the string of p with the given fields.
    tsucr::b_gamt& trial(int k, int p) {
        tsucr::b_gamt& t = fake[k];
        t = tsucr::b_gamt{};
        t.point = p;
        t.repr = p;
        t.side = 1;
        t.nstone = 1;
        t.string = bit(p);
        t.stones[0] = e().stack.gamt_cur->stones[0];
        t.stones[1] = e().stack.gamt_cur->stones[1] | bit(p);
        e().node.trial_map[p][p] = &t;
        return t;
    }
};

// Touching areas merge only when they play one role in some positions.
TEST_F(StagedDefender, AreaTableMergesOnlyAreasOfOneRole) {
    load(kTwoWalls);
    struct roles {
        mask eye, space, other;
    };
    struct merge_case {
        const char* name;
        roles a, b;
        bool touching;
        int total;
    } cases[] = {
        {"eye next to eye space", {1, 0, 0}, {0, 1, 0}, true, 2}, {"eye next to eye", {1, 0, 0}, {2, 0, 0}, true, 1},
        {"space next to space", {0, 1, 0}, {0, 2, 0}, true, 1},   {"other roles shared", {1, 0, 4}, {0, 1, 8}, true, 1},
        {"eyes apart", {1, 0, 0}, {2, 0, 0}, false, 2},
    };
    for (const auto& c : cases) {
        d = gamval1data_t{};
        d.area_total = 2;
        d.areas[0] = {c.a.eye, c.a.space, c.a.other, bit(at(0, 2)), 0, 0};
        d.areas[1] = {c.b.eye, c.b.space, c.b.other, c.touching ? bit(at(1, 2)) : bit(at(0, 6)), 0, 0};
        tsucr::gamval1_merge_areas(e(), d);
        EXPECT_EQ(d.area_total, c.total) << c.name;
        if (c.total == 1) {
            EXPECT_EQ(d.areas[0].pts, bit(at(0, 2)) | bit(at(1, 2))) << c.name;
            EXPECT_EQ(d.areas[0].eye_pos, c.a.eye | c.b.eye) << c.name;
            EXPECT_EQ(d.areas[1].pts, 0u) << c.name;
        }
    }
}

// A slot enters the first entry of its kind that it meets, else a new one; a
// full table never grows past its 64 entries.
TEST_F(StagedDefender, AreaTableEntriesAndTheFullTable) {
    load(kTwoWalls);
    const mask a = bit(at(0, 2)), b2 = bit(at(1, 2));
    tsucr::gamval1_enter_area(d, a, 1, false, 5);       // eye space of candidate 5
    tsucr::gamval1_enter_area(d, a | b2, 0, false, 7);  // a graded eye meeting it: no eye entry yet
    ASSERT_EQ(d.area_total, 2);
    EXPECT_EQ(d.areas[0].space_pos, bit(5));
    EXPECT_EQ(d.areas[1].eye_pos, bit(7));
    tsucr::gamval1_enter_area(d, b2, 2, true, 9);  // any entry takes an "other" slot beyond the spaces
    EXPECT_EQ(d.area_total, 2);
    EXPECT_EQ(d.areas[1].other_pos, bit(9));

    d = gamval1data_t{};
    d.area_total = 64;
    for (int i = 0; i < 64; ++i) d.areas[i] = {0, 0, bit(1), bit(at(0, 6)), 0, 0};
    d.areas[40].pts = a;
    d.rec[0].area_count = 77;  // the record after the table
    tsucr::gamval1_enter_area(d, a, 0, false, 3);
    EXPECT_EQ(d.area_total, 64);
    EXPECT_EQ(d.areas[40].eye_pos, bit(3)) << "a full table merges into the entry the area meets";
    tsucr::gamval1_enter_area(d, bit(at(0, 5)), 0, false, 4);
    EXPECT_EQ(d.area_total, 64);
    EXPECT_EQ(d.rec[0].area_count, 77) << "nothing written past the table";
    for (int i = 0; i < 64; ++i) EXPECT_FALSE(has(d.areas[i].eye_pos, 4)) << "an area meeting no entry is dropped";
}

// An eye area of a tried candidate p is dropped when another tried candidate
// q, with at least as many eyes and spaces, makes an area strictly inside it
// that is at least as good (a lower grade), is no lone point of a poor
// grade, keeps clear of its weak boundary, and leaves over only outside
// points or q's wall stones that p grades as no eye; an empty area always
// goes; the current position's sure area and eye space always stay.
TEST_F(StagedDefender, DominatedAreasAreDropped) {
    load(kOpenCorner);
    const int p = at(3, 0), q = at(3, 2);
    const mask Am = cells({{0, 0}, {1, 0}, {1, 1}}), An = cells({{0, 0}, {1, 0}}), rest = cells({{1, 1}});
    struct pair_setup {
        tsucr::eye_rec& rp;
        tsucr::eye_rec& rq;
        tsucr::candval_t& cp;
        tsucr::candval_t& cq;
        mask& space_set;
        mask far;  // a point off both areas
        mask& tried;
        mask tried_p, tried_q;
    };
    struct drop_case {
        const char* name;
        void (*edit)(pair_setup&, gamval1data_t&, mask Am, mask An, mask rest);
        bool dropped;
    };
    const drop_case cases[] = {
        {"inside, as good, the rest outside", [](pair_setup&, gamval1data_t&, mask, mask, mask) {}, true},
        {"inside and better", [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.cq.me_best[0].cost = 40; }, true},
        {"the rest q's wall stones that p grades as no eye",
         [](pair_setup& s, gamval1data_t& d, mask, mask, mask rest) {
             d.outside = 0;
             s.rq.def_strings = rest;
             s.rp.non_eyes = rest;
         },
         true},
        {"the rest q's wall stones that p grades as eye",
         [](pair_setup& s, gamval1data_t& d, mask, mask, mask rest) {
             d.outside = 0;
             s.rq.def_strings = rest;
         },
         false},
        {"the rest unexplained", [](pair_setup&, gamval1data_t& d, mask, mask, mask) { d.outside = 0; }, false},
        {"the same area", [](pair_setup& s, gamval1data_t&, mask Am, mask, mask) { s.cq.me_best[0].points = Am; },
         false},
        {"reaching out of it",
         [](pair_setup& s, gamval1data_t&, mask, mask An, mask) { s.cq.me_best[0].points = An | s.far; }, false},
        {"worse", [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.cq.me_best[0].cost = 101; }, false},
        {"a lone point of a poor grade",
         [](pair_setup& s, gamval1data_t& d, mask Am, mask An, mask) {
             s.cq.me_best[0].points = tsucr::lowbit(An);
             s.cq.me_best[0].size = 1;
             s.cq.me_best[0].cost = 0x801;
             s.cp.me_best[0].cost = 0x900;
             d.outside = Am & ~tsucr::lowbit(An);
         },
         false},
        {"a lone point of a good grade",
         [](pair_setup& s, gamval1data_t& d, mask Am, mask An, mask) {
             s.cq.me_best[0].points = tsucr::lowbit(An);
             s.cq.me_best[0].size = 1;
             s.cq.me_best[0].cost = 0x800;
             s.cp.me_best[0].cost = 0x900;
             d.outside = Am & ~tsucr::lowbit(An);
         },
         true},
        {"on q's weak boundary",
         [](pair_setup& s, gamval1data_t&, mask, mask, mask rest) { s.rq.weak_boundary = rest; }, false},
        {"q with fewer eyes", [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.rq.eye_count = 0; }, false},
        {"q with fewer spaces", [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.rq.space_count = 1; }, false},
        {"an empty area, with no q",
         [](pair_setup& s, gamval1data_t&, mask, mask, mask) {
             s.cp.me_best[0].points = 0;
             s.rq.space_count2 = 0;
         },
         true},
        {"the current position's sure area",
         [](pair_setup&, gamval1data_t& d, mask Am, mask, mask) { d.cur_sure = Am; }, false},
        {"the current position's eye space",
         [](pair_setup& s, gamval1data_t&, mask Am, mask, mask) { s.space_set = Am; }, false},
        {"p next to no class-3 wall point of its eye core",
         [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.rp.walls3 = 0; }, false},
        {"p not tried: its records are stale",
         [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.tried &= ~s.tried_p; }, false},
        {"q not tried: its records are stale",
         [](pair_setup& s, gamval1data_t&, mask, mask, mask) { s.tried &= ~s.tried_q; }, false},
    };
    for (const auto& c : cases) {
        d = gamval1data_t{};
        list({p, q});
        V().tried = bit(p) | bit(q);
        tsucr::candval_t& cp = e().node.cand_eval[p];
        tsucr::candval_t& cq = e().node.cand_eval[q];
        cp = cq = tsucr::candval_t{};
        d.rec[p].eye_core = d.rec[p].walls3 = bit(at(2, 0));  // next to p
        for (tsucr::eye_rec* r : {&d.rec[p], &d.rec[q]}) {
            r->area_count = r->space_count2 = r->space_count = 2;
            r->eye_count2 = r->eye_count = 1;
        }
        d.rec[q].space_count2 = 1;  // q's one area: slot 0
        cp.me_best[0].points = Am;
        cp.me_best[0].cost = 100;
        cp.me_best[0].size = 3;
        cp.me_best[1].points = cells({{3, 5}});  // p's second area, dominated by nothing
        cp.me_best[1].cost = 100;
        cp.me_best[1].size = 1;
        cq.me_best[0].points = An;
        cq.me_best[0].border = rest;  // its border
        cq.me_best[0].cost = 100;
        cq.me_best[0].size = 2;
        d.outside = rest;
        mask space_set = 0;
        pair_setup s{d.rec[p], d.rec[q], cp, cq, space_set, cells({{3, 3}}), V().tried, bit(p), bit(q)};
        c.edit(s, d, Am, An, rest);
        const mask before = cp.me_best[0].points;
        tsucr::gamval1_drop_dominated(e(), d, space_set);
        if (c.dropped) {
            EXPECT_EQ(cp.me_best[0].points, cells({{3, 5}})) << c.name << ": slot 1 moves down";
            EXPECT_EQ(cp.me_best[1].points, 0u) << c.name;
            EXPECT_EQ(d.rec[p].space_count2, 1) << c.name;
        } else {
            EXPECT_EQ(cp.me_best[0].points, before) << c.name;
            EXPECT_EQ(d.rec[p].space_count2, 2) << c.name;
        }
    }
}

// Dropping slots: slot 0 lets slot 1 move down, slot 1 is cleared, both
// leave none; each drop lowers the area counts, the eye count only while
// above 0.
TEST_F(StagedDefender, DroppedSlotsAndTheirCounts) {
    load(kOpenCorner);
    const int p = at(3, 0), q = at(3, 2);
    const mask A0 = cells({{0, 0}, {1, 0}, {1, 1}}), A1 = cells({{0, 4}, {0, 5}, {1, 4}});
    const mask B0 = cells({{0, 0}, {1, 0}}), B1 = cells({{0, 4}, {0, 5}});
    struct slots_case {
        const char* name;
        mask q0, q1;
        mask want0, want1;
        int space_count2, area_count, eye_count2;
    } cases[] = {
        {"slot 0 dominated", B0, 0, A1, 0, 1, 1, 0},
        {"slot 1 dominated", 0, B1, A0, 0, 1, 1, 0},
        {"both dominated", B0, B1, 0, 0, 0, 0, 0},
        {"neither", 0, 0, A0, A1, 2, 2, 1},
    };
    for (const auto& c : cases) {
        d = gamval1data_t{};
        list({p, q});
        V().tried = bit(p) | bit(q);
        tsucr::candval_t& cp = e().node.cand_eval[p];
        tsucr::candval_t& cq = e().node.cand_eval[q];
        cp = cq = tsucr::candval_t{};
        d.rec[p].eye_core = d.rec[p].walls3 = bit(at(2, 0));
        d.rec[p].area_count = d.rec[p].space_count2 = d.rec[p].space_count = 2;
        d.rec[p].eye_count2 = d.rec[p].eye_count = 1;
        d.rec[q] = d.rec[p];
        d.rec[q].eye_core = d.rec[q].walls3 = 0;  // q's own areas are not looked at
        d.outside = (A0 & ~B0) | (A1 & ~B1);
        cp.me_best[0].points = A0;
        cp.me_best[1].points = A1;
        cp.me_best[0].border = cells({{2, 0}});
        cp.me_best[1].border = cells({{2, 4}});
        cp.me_best[0].cost = cp.me_best[1].cost = 100;
        cp.me_best[0].size = cp.me_best[1].size = 3;
        cq.me_best[0].points = c.q0 ? c.q0 : bit(at(3, 5));
        cq.me_best[1].points = c.q1 ? c.q1 : bit(at(3, 4));
        cq.me_best[0].cost = cq.me_best[1].cost = 100;
        cq.me_best[0].size = cq.me_best[1].size = 2;
        tsucr::gamval1_drop_dominated(e(), d, 0);
        EXPECT_EQ(cp.me_best[0].points, c.want0) << c.name;
        EXPECT_EQ(cp.me_best[1].points, c.want1) << c.name;
        EXPECT_EQ(cp.me_best[0].border, c.want0 == A1   ? cells({{2, 4}})
                                        : c.want0 == A0 ? cells({{2, 0}})
                                                        : 0u)
            << c.name;
        EXPECT_EQ(cp.me_best[0].size, c.want0 ? 3 : 0) << c.name;
        EXPECT_EQ(d.rec[p].space_count2, c.space_count2) << c.name;
        EXPECT_EQ(d.rec[p].area_count, c.area_count) << c.name;
        EXPECT_EQ(d.rec[p].eye_count2, c.eye_count2) << c.name;
    }
}

// The scope word and the outside mask: at the root from the outside check of
// the current position, deeper from what the attacker's evaluation stored
// for the move just played (the pass in entry 63).
TEST_F(StagedDefender, ScopeFromTheOutsideCheckAndFromTheAttacker) {
    load(vaktest::kStagedOpenShapes[0]);
    tsucr::gamval1work_t w{};
    const mask D = e().stack.gamt_cur->stones[1];
    e().line.depth = 0;
    tsucr::gamval1_setup(e(), d, w);
    const mask scope0 = e().line.ply_aux[0], outside0 = d.outside;
    tsucr::eval_work_t ew;
    tsucr::eval_begin(e(), ew);
    const mask O = tsucr::obchk(e(), ew, 63, V().marked_libs);
    EXPECT_EQ(scope0, e().node.cand_eval[63].me_best[0].points);
    EXPECT_TRUE(tsucr::within(O & ~D & e().geo.region_mask, outside0));

    const int r = at(0, 2);
    const mask region = e().geo.region_mask & ~V().enc_gaps;
    const mask moved = cells({{0, 3}, {0, 4}}), passed = cells({{0, 1}});
    e().line.ply_outside[0][r] = moved;
    e().line.ply_me_low[0][r] = region & ~bit(at(0, 1));
    e().line.ply_outside[0][63] = passed;
    e().line.ply_me_low[0][63] = region & ~bit(at(0, 3));
    e().line.depth = 1;
    for (const auto& [mv, scope, out] : {std::tuple{e().geo.region_points[r], region & ~bit(at(0, 1)), moved},
                                         std::tuple{-1, region & ~bit(at(0, 3)), passed}}) {
        e().line.move_seq[0] = mv;
        tsucr::gamval1_setup(e(), d, w);
        EXPECT_EQ(e().line.ply_aux[1], scope) << mv;
        EXPECT_TRUE(tsucr::within(out & ~D, d.outside)) << mv;
    }
    e().line.depth = 0;
}

// Two graded eyes free of spoilers send the node to phase 0; a ko inside one
// of them, or fewer than two eyes, leaves it to the area table.
TEST_F(StagedDefender, TwoEyeGate) {
    const Board two_eyes = {"T.O.OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
    struct gate_case {
        const char* name;
        int eyes;
        bool ko;
        bool phase0;
    } cases[] = {{"two clean eyes", 2, false, true}, {"a ko in an eye", 2, true, false}, {"one eye", 1, false, false}};
    for (const auto& c : cases) {
        load(two_eyes);
        const mask A0 = cells({{0, 1}}), A1 = cells({{0, 3}});
        tsucr::candval_t& c63 = e().node.cand_eval[63];
        c63.me_best[0].points = A0;
        c63.me_best[1].points = A1;
        c63.me_best[0].border = cells({{0, 0}, {0, 2}, {1, 1}});
        c63.me_best[1].border = cells({{0, 2}, {0, 4}, {1, 3}});
        c63.me_best[0].size = c63.me_best[1].size = 1;
        d.rec[63].eye_count2 = c.eyes;
        V().kos_att = c.ko ? A1 : 0;
        V().kos_def = 0;
        list({at(0, 1), at(0, 3)});
        const bool ran = tsucr::gamval1_gate(e(), d);
        EXPECT_EQ(ran, c.phase0) << c.name;
        if (c.phase0) {
            EXPECT_EQ(d.goal_area, A0 | A1) << c.name;
            EXPECT_EQ(d.goal_marks, bit(63)) << c.name;
            EXPECT_GE(prio(at(0, 1)), 1) << c.name;
        } else {
            EXPECT_EQ(d.goal_marks, 0u) << c.name;
        }
    }
}

// When the defender passed two plies back as its first try, the table's
// candidates are that ply's candidates (the eye analysis may only drop some).
TEST_F(StagedDefender, PassTwoPliesBackKeepsThatPlysCandidates) {
    load(vaktest::kStagedOpenShapes[2]);
    tsucr::tmskset(e().geo, e().stack, e().node, e().line);
    for (int a : tsucr::points(V().tmask_open & V().empty)) {
        if (tsucr::b_gamchk(e().stack, e().geo, a, 1) < 0) continue;
        tsucr::lichk(e(), a);
        tsucr::b_gambwd(e().stack);
        V().quick_tested |= bit(a);
    }
    ASSERT_GE(e().line.cur_ply.life_point, 0);
    tsucr::gamval1work_t w{};
    tsucr::gamval1_setup(e(), d, w);
    const mask listed = V().tmask_open;
    const mask kept = listed & ~tsucr::lowbit(listed);
    e().line.plies[0].cand_mask = kept;
    for (const auto& [depth, cursor, within_kept] : {std::tuple{2, 1, true}, std::tuple{2, 2, false}}) {
        e().line.depth = depth;
        e().line.move_seq[0] = -1;
        e().line.cand_cursor[0] = cursor;
        gamval1data_t dd = d;
        dd.rec[63] = tsucr::eye_rec{};
        tsucr::gamval1_areas(e(), dd, w);
        if (within_kept) EXPECT_TRUE(tsucr::within(cand(), kept));
        else EXPECT_FALSE(tsucr::within(cand(), kept)) << "the first try was another move: the goal decides";
    }
    e().line.depth = 0;
}

// No sure area and no eye space: case 8 with the open area as the goal.
TEST_F(StagedDefender, NoEyeAreaGivesCase8) {
    load(kOpenCorner);
    tsucr::gamval1work_t w{};
    V().open_area = cells({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}, {2, 0}});
    V().enc_weak = 0;
    d.inside_free = cells({{0, 0}});
    tsucr::gamval1_case(e(), d, w);
    EXPECT_EQ(d.case_code, 8);
    EXPECT_EQ(d.goal_area, V().open_area);
}

// Open edges strike the points around an open class-1 point; none, nothing.
TEST_F(StagedDefender, OpenEdgeBlock) {
    load(kClassEdge);
    const int q = at(1, 5);
    list({at(0, 1), q});
    d.goal_area = cells({{0, 1}, {0, 2}, {0, 3}, {0, 4}});
    d.case_code = 8;
    V().open_edge = 0;
    tsucr::gamval1_cands(e(), d);
    EXPECT_EQ(d.edge_block, 0u);
    V().open_edge = bit(q);
    V().lib2 = 0;
    tsucr::gamval1_cands(e(), d);
    EXPECT_TRUE(has(d.edge_block, q));
    EXPECT_FALSE(has(cand(), q));
}

// Phase 0: a move into a one-point eye is 128 while another eye point is
// open, 768 when none is; a point off the candidates ranks by closeness.
TEST_F(StagedDefender, PhaseZeroSmallEyeAndClosenessValues) {
    load(kOpenCorner);
    const int p = at(0, 2), far = at(3, 4);
    tsucr::candval_t& c63 = e().node.cand_eval[63];
    struct eye_case {
        mask other_eye;
        int want;
    } cases[] = {{cells({{3, 0}, {3, 1}}), 128}, {0, 768}};
    for (const auto& c : cases) {
        c63 = tsucr::candval_t{};
        c63.me_best[0].points = bit(p);
        c63.me_best[0].size = 1;
        c63.me_best[1].points = c.other_eye;
        c63.me_best[1].size = tsucr::cnt(c.other_eye);
        d = gamval1data_t{};
        list({p, far});
        d.closeness[far] = 5;
        V().outside_areas = V().outer_areas = V().outside_eyes = 0;
        tsucr::gamval1p0(e(), d);
        EXPECT_EQ(prio(p), c.want);
        EXPECT_EQ(prio(far), 5 + 96);
    }
}

// Phase 1: taking back the attacker's last stone next to a string in atari.
TEST_F(StagedDefender, PhaseOneRecaptureGives4096) {
    load(kOpenCorner);
    const int p = at(1, 4), x = at(1, 5);
    tsucr::b_gamt last = *e().stack.gamt_cur;
    last.point = x;
    last.string = bit(x);
    last.stones[0] |= bit(x);
    last.adjacent = cells({{0, 5}, {2, 5}, {1, 4}, {1, 6}});
    e().stack.gamt_cur = &last;
    V().empty &= ~bit(x);
    for (bool atari : {true, false}) {
        V().atari = atari ? bit(at(1, 6)) : 0;
        tsucr::b_gamt& t = trial(0, p);
        t.captured = bit(x);
        t.ncapt = 1;
        d = gamval1data_t{};
        list({p});
        cand() = bit(p);
        tsucr::gamval1p1(e(), d);
        if (atari) EXPECT_EQ(prio(p), 4096);
        else EXPECT_LT(prio(p), 4096);
    }
}

// Phase 2: a goal mark the candidate set left out gets 2048; the one-eye
// value falls back on an empty entry and floors at 1.
TEST_F(StagedDefender, PhaseTwoValues) {
    load(kOpenCorner);
    const int p = at(1, 1), q = at(3, 3);
    d.goal_marks = bit(p);
    list({p});
    cand() = 0;
    tsucr::gamval1p2(e(), d);
    EXPECT_EQ(prio(p), 2048);
    EXPECT_TRUE(has(cand(), p));

    struct one_eye {
        int val0, want;
    } cases[] = {{300, 1280 - 300}, {1500, 1}};
    for (const auto& c : cases) {
        d = gamval1data_t{};
        d.goal_marks = bit(p);
        d.rec[q].eye_count2 = 1;
        e().node.cand_eval[q].me_best[0].cost = c.val0;
        list({q});
        cand() = bit(q);
        tsucr::gamval1p2(e(), d);
        EXPECT_EQ(prio(q), c.want) << c.val0;
    }
}

// Phase 3 at the root has no race point; deeper, the race point is the
// attacker stone the last ply's race check named.
TEST_F(StagedDefender, PhaseThreeRacePoint) {
    load(kOpenCorner);
    tsucr::gamval1p3sets_t s{};
    const int xs = at(1, 6);
    e().line.btl_point[0] = xs;
    e().line.depth = 0;
    tsucr::gamval1p3_prepare(e(), d, s);
    EXPECT_EQ(s.BP, -1);
    e().line.depth = 1;
    tsucr::gamval1p3_prepare(e(), d, s);
    EXPECT_EQ(s.BP, xs);
    e().line.btl_point[0] = at(1, 1);
    tsucr::gamval1p3_prepare(e(), d, s);
    EXPECT_EQ(s.BP, -1) << "an empty point is no race point";
    e().line.depth = 0;
}

// The rescue string needs a flood part of six points or more.
TEST_F(StagedDefender, PhaseThreeRescuePartSize) {
    load(kLooseString);
    const int x = at(1, 3);
    d.goal_area = cells({{1, 3}, {1, 4}});
    V().ladder_strings = V().ladder_strings2 = V().kos_att = 0;
    V().shared_libs[0] = cells({{0, 3}});
    V().enc_wall = 0;
    const mask five = cells({{0, 3}, {2, 3}, {2, 4}});
    for (const auto& [part, found] : {std::pair{five, false}, std::pair{five | cells({{2, 2}}), true}}) {
        V().cnn_cand[0] = part;
        tsucr::gamval1p3sets_t s{};
        tsucr::gamval1p3_prepare(e(), d, s);
        if (found) EXPECT_TRUE(has(e().stack.gamt_cur->stones[0], s.RP) && has(cells({{1, 3}, {1, 4}}), s.RP));
        else EXPECT_EQ(s.RP, -1);
    }
    (void)x;
}

// Two new wall strings next to the goal give the pre-value 1280; one does not.
TEST_F(StagedDefender, PhaseThreeTwoNewWalls) {
    load(kTwoWalls);
    const int p = at(0, 2);
    const mask left = cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}), right = cells({{0, 3}, {0, 4}, {1, 3}, {1, 4}});
    V().shared_libs[1] = bit(p);
    d.goal_adj = e().geo.region_mask;
    list({p});
    for (const auto& [walls, want] : {std::pair{left | right, true}, std::pair{right, false}}) {
        d.rec[p].def_strings = walls;
        tsucr::gamval1p3sets_t s{};
        tsucr::gamval1p3_prepare(e(), d, s);
        if (want) EXPECT_EQ(s.PV[p], 1280);
        else EXPECT_NE(s.PV[p], 1280);
    }
}

// Only kos left: attacker kos 528, line values 576/577/593 and F + 593 further
// in, a self-atari of two stones next to a shared liberty 384.
TEST_F(StagedDefender, PhaseThreeKoOnlyValues) {
    load(kOpenCorner);
    const int ko = at(3, 0), corner = at(0, 0), line1 = at(0, 1), pt22 = at(1, 1), third = at(2, 2), atari = at(3, 2);
    V().enc_area = 0;
    V().kos_att = bit(ko);
    V().kos_def = V().empty & ~bit(ko);
    V().open_area = V().empty;
    d.free_nbrs[third] = 3;
    tsucr::b_gamt& t = trial(0, atari);
    t.nstone = 2;
    t.nlib = 1;
    t.libs = bit(at(3, 3));
    e().node.cand_eval[atari].shared_libs = t.libs;
    list({ko, corner, line1, pt22, third, atari});
    tsucr::gamval1p3(e(), d);
    EXPECT_EQ(prio(ko), 528);
    EXPECT_EQ(prio(corner), 576);
    EXPECT_EQ(prio(line1), 577);
    EXPECT_EQ(prio(pt22), 593);
    EXPECT_EQ(prio(third), 3 + 593);
    EXPECT_EQ(prio(atari), 384);
}

// The case code picks the phase: 1 the own-area phase (it sets the flag), 2
// with goal marks and at most one eye the two-eye phase, the rest phase 3.
TEST_F(StagedDefender, DispatchPerCaseCode) {
    load(kOpenCorner);
    const int p = at(1, 1);
    struct dispatch_case {
        int case_code, eyes;
        bool flag_set, goal_value;
    } cases[] = {
        {1, 0, true, false}, {2, 0, false, true}, {2, 2, false, false}, {3, 0, false, false}, {8, 0, false, false}};
    for (const auto& c : cases) {
        d = gamval1data_t{};
        d.case_code = c.case_code;
        d.rec[63].eye_count2 = c.eyes;
        d.goal_marks = bit(p);
        list({p});
        cand() = 0;
        V().multi_stone_flag = 7;
        tsucr::gamval1_dispatch(e(), d);
        EXPECT_EQ(V().multi_stone_flag != 7, c.flag_set) << c.case_code;
        EXPECT_EQ(prio(p) == 2048, c.goal_value) << c.case_code;
    }
}

// On the open shapes, with every empty point tried by the defender, every
// phase gives every listed point a priority of at least 1.
TEST_F(StagedDefender, EveryListedPointAtLeastOne) {
    for (const auto& rows : vaktest::kStagedOpenShapes) {
        load(rows);
        std::vector<int> pts;
        for (int a : tsucr::points(V().empty & e().geo.region_mask)) {
            if (tsucr::b_gamchk(e().stack, e().geo, a, 1) < 0) continue;
            tsucr::lichk(e(), a);
            tsucr::b_gambwd(e().stack);
            pts.push_back(a);
        }
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        for (int phase = 0; phase < 5; ++phase) {
            d = gamval1data_t{};
            list(pts);
            d.case_code = phase == 0 ? 0 : phase == 4 ? 8 : phase;
            d.goal_area = V().open_area;
            d.goal_marks = phase == 2 ? bit(pts.front()) : 0;
            cand() = V().empty;
            for (int p : pts) e().line.cand_priority[0][p] = 0;
            if (phase == 0) tsucr::gamval1p0(e(), d);
            else tsucr::gamval1_dispatch(e(), d);
            for (int p : pts) EXPECT_GE(prio(p), 1) << "phase " << phase << " point " << p;
        }
    }
}

// The whole evaluation on defender nodes of random small positions (the
// census, the life test, the target area and a trial of every open point,
// as the node check leaves them): every listed point gets a priority of at
// least 1, the candidates are listed points, and the scope lies in the region.
TEST_F(StagedDefender, WholeEvaluationOnRandomNodes) {
    std::mt19937 rng(33);
    int nodes = 0, listed_total = 0, rated = 0;
    for (int round = 0; round < 120 && nodes < 40; ++round) {
        Board rows = {"T.....XM", "O.....XM", "OOOOOOXM", "XXXXXXXM", "MMMMMMMM", "########", "########", "########"};
        for (int r = 0; r < 3; ++r)
            for (int c = 0; c < 6; ++c) {
                if (r == 0 && c == 0) continue;
                const int k = static_cast<int>(rng() % 6);
                rows[r][c] = k < 3 ? '.' : k < 5 ? 'O' : 'X';
            }
        vaktest::staged_node n;
        if (n.load(rows, 1) != TSU_RUNNING) continue;
        tsucr::environment& env = n.e();
        if (vaktest::census_and_life(env) != 0) continue;
        tsucr::tmskset(env.geo, env.stack, env.node, env.line);
        tsucr::vald_t& v = env.node.vald;
        for (int a : tsucr::points(v.tmask_open & v.empty)) {
            if (tsucr::b_gamchk(env.stack, env.geo, a, 1) < 0) continue;
            tsucr::lichk(env, a);
            tsucr::b_gambwd(env.stack);
            v.quick_tested |= bit(a);
        }
        if (env.line.cur_ply.life_point < 0 || env.line.cur_ply.life_point >= 63) continue;
        env.line.defender_to_move = 1;
        ++nodes;
        for (int depth : {0, 1}) {
            env.line.depth = depth;
            env.line.move_seq[0] = -1;
            env.line.ply_outside[0][63] = v.enc_area;
            env.line.ply_me_low[0][63] = env.geo.region_mask;
            env.line.cur_ply.cand_mask = 0;
            for (int j = 0; j < 64; ++j) env.line.cand_priority[depth][j] = 0;
            tsucr::gamval1(env);
            const mask listed = v.tmask_open & ~env.line.cur_ply.excluded;
            listed_total += tsucr::cnt(listed);
            rated += tsucr::cnt(env.line.cur_ply.cand_mask & listed);
            for (int p : tsucr::points(listed))
                EXPECT_GE(env.line.cand_priority[depth][p], 1) << "round " << round << " point " << p;
            EXPECT_TRUE(tsucr::within(env.line.ply_aux[depth], env.geo.region_mask | bit(63))) << round;
        }
    }
    EXPECT_GE(nodes, 10);
    EXPECT_GT(listed_total, 0);
    EXPECT_GT(rated, 0) << "some listed points are candidates";
}

}  // namespace
