// Eye analysis of the staged defender evaluation on loaded, censused
// problems after the life test: eye and space counts and grades of textbook
// shapes, the point classes, the link that joins wall strings across an eye
// point, the space list's clean-up, symmetry, and what a call may change.
#include <gtest/gtest.h>

#include <cstring>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/eval/mechk.h"
#include "solver_staged/eval/mechk_work.h"
#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/reading/masks.h"
#include "solver_staged/search/trial.h"
#include "tests/support/staged_life.h"
#include "tests/support/staged_node.h"
#include "tests/support/symmetry.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// A node as the defender's evaluation meets it: census, life test and target
// area; the caller's outside set is the enclosure area. With `ladder` the
// attacker strings in atari stand in for the ladder pre-check's captures.
class StagedMechk : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::gamval1data_t data{};
    int life = 0;

    void load(const Board& rows, bool ladder = false) {
        ASSERT_EQ(node.load(rows, 1), TSU_RUNNING);
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        tsucr::ply_record& c = e().line.cur_ply;
        c = tsucr::ply_record{};
        c.life_point = -1;
        c.life_seed = 63;
        c.move_area = e().geo.region_mask;
        life = tsucr::iki(e(), 63, 0, nullptr);
        tsucr::tmskset(e().geo, e().stack, e().node, e().line);
        if (ladder) v().ladder_strings = v().atari & v().stone[0];
        data = tsucr::gamval1data_t{};
        data.outside = v().enc_area;
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    const tsucr::candval_t& ce(int p) { return e().node.cand_eval[p]; }
    // The defender's trial of a and its eye analysis (the current position's first).
    void trial(int a) {
        ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
        tsucr::lichk(e(), a);
        tsucr::b_gambwd(e().stack);
        EXPECT_EQ(tsucr::mechk(e(), data, a), 0);
    }
};

// 0 a sure eye, 512 an uncertain one, 1024 no eye; -1 an empty slot.
int band(int grade) {
    if (grade == 0) return -1;
    if (grade < 512) return 0;
    return grade < 1024 ? 512 : 1024;
}

const Board kTwoEyes = {"T.O.OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
const Board kStraightThree = {"T...OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
const Board kBulkyFive = {"...OXM#", "..OOXM#", "OTOXXM#", "XXXXXM#", "MMMMMM#", "#######", "#######"};
// The string in the corner reaches the target's group only through the
// first-line point (0,1), whose diagonal (1,2) the attacker holds from outside.
const Board kFalseEye = {"O.TO...OXM", "OOXOOOOOXM", "XXXXXXXXXM", "MMMMMMMMMM", "#", "#", "#", "#", "#", "#"};

struct shape_case {
    const char* name;
    Board rows;
    bool ladder;
    int eyes, spaces;
    int band0, band1;  // grade bands of the two best slots
};

TEST_F(StagedMechk, TextbookShapes) {
    // Enclosed spaces of up to 16 points are sure eyes, one of 17 is not;
    // a point whose diagonal the attacker holds is no eye, and a one-point
    // space beside an attacker stone the ladder reading has not given up is
    // none either; beside a dead one in the other eye it is a semi eye (255).
    const std::vector<shape_case> cases = {
        {"two one-point eyes", kTwoEyes, false, 2, 2, 0, 0},
        {"first-line false eye", kFalseEye, false, 1, 1, 0, -1},
        {"straight three", kStraightThree, false, 1, 1, 0, -1},
        {"bent three",
         {"T..OXM#", "OO.OXM#", "OOOOXM#", "XXXXXM#", "MMMMMM#", "#######", "#######"},
         false,
         1,
         1,
         0,
         -1},
        {"bent four in the corner",
         {"...OXM#", ".TOOXM#", "OOXXXM#", "XXXXXM#", "MMMMMM#", "#######", "#######"},
         false,
         1,
         1,
         0,
         -1},
        {"bulky five", kBulkyFive, false, 1, 1, 0, -1},
        {"16 points",
         {"........OXM", "........OXM", "TOOOOOOOOXM", "XXXXXXXXXXM", "MMMMMMMMMMM", "#", "#", "#", "#", "#", "#"},
         false,
         1,
         1,
         0,
         -1},
        {"17 points",
         {".........OXM", "........OOXM", "TOOOOOOOOOXM", "XXXXXXXXXXXM", "MMMMMMMMMMMM", "#", "#", "#", "#", "#", "#",
          "#"},
         false,
         0,
         1,
         512,
         -1},
        {"one-point space beside a living attacker stone",
         {"T.O..OXM", "OOX..OXM", "OOOOOOXM", "XXXXXXXM", "MMMMMMMM", "#", "#", "#"},
         false,
         1,
         2,
         0,
         1024},
        {"one-point semi eye",
         {"T.O.X.OXM", "OOX...OXM", "OOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#", "#", "#", "#"},
         true,
         2,
         2,
         0,
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, k.ladder);
        ASSERT_EQ(tsucr::mechk(e(), data, 63), 0);
        const tsucr::eye_rec& r = data.rec[63];
        const tsucr::candval_t& C = ce(63);
        EXPECT_EQ(r.eye_count, k.eyes);
        EXPECT_EQ(r.space_count, k.spaces);
        EXPECT_EQ(r.eye_count2, k.eyes);
        EXPECT_EQ(r.space_count2, k.spaces < 2 ? k.spaces : 2);
        EXPECT_EQ(band(C.me_best[0].cost), k.band0);
        EXPECT_EQ(band(C.me_best[1].cost), k.band1);
        EXPECT_TRUE(tsucr::within(r.eye_areas, r.eye_all)) << "sure eyes lie in the eye set";
        for (int s = 0; s < 2; ++s) {
            if (C.me_best[s].cost) {
                EXPECT_EQ(tsucr::cnt(C.me_best[s].points), C.me_best[s].size) << "slot " << s;
            }
        }
    }
    // The catalogue's particular points.
    load(kTwoEyes);
    tsucr::mechk(e(), data, 63);
    EXPECT_EQ(data.rec[63].eye_areas, node.cells({{0, 1}, {0, 3}}));
    load(kFalseEye);
    tsucr::mechk(e(), data, 63);
    EXPECT_FALSE(tsucr::has(data.rec[63].eye_areas, node.idx(0, 1)));
    EXPECT_EQ(ce(63).me_best[0].points, node.cells({{0, 4}, {0, 5}, {0, 6}}));
    load({"T.O.X.OXM", "OOX...OXM", "OOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#", "#", "#", "#"}, true);
    tsucr::mechk(e(), data, 63);
    EXPECT_EQ(ce(63).me_best[1].cost, 255);
    EXPECT_EQ(ce(63).me_best[1].points, node.cells({{0, 1}}));
}

TEST_F(StagedMechk, PointClassesFromOccupancy) {
    // Board edges and the region border count as occupied; the split flag
    // asks whether the free neighbours fall into two runs around the ring.
    load({"M......", ".......", ".......", ".......", "...T...", ".......", "......."});
    struct occ_case {
        const char* name;
        int r, c;
        std::vector<std::pair<int, int>> stones;
        int cls;
        bool split;
    };
    const std::vector<occ_case> cases = {
        {"first line, both sides along the edge", 6, 3, {{6, 2}, {6, 4}}, 3, false},
        {"two opposite diagonals", 2, 2, {{1, 1}, {3, 3}}, 0, true},
        {"above and below", 2, 2, {{1, 2}, {3, 2}}, 5, true},
        {"above and left", 2, 2, {{1, 2}, {2, 1}}, 2, false},
        {"nothing around", 2, 2, {}, 0, false},
        {"all four sides", 2, 2, {{1, 2}, {3, 2}, {2, 1}, {2, 3}}, 4, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const mask def = node.cells(k.stones);
        int cls = -1;
        bool split = false;
        tsucr::me::point_class(e(), node.idx(k.r, k.c), def, def, cls, split);
        EXPECT_EQ(cls, k.cls);
        EXPECT_EQ(split, k.split);
    }
    // The split test reads only the wall strings: other defender stones count as free.
    int cls = -1;
    bool split = true;
    tsucr::me::point_class(e(), node.idx(2, 2), 0, node.cells({{1, 2}, {3, 2}}), cls, split);
    EXPECT_EQ(cls, 5);
    EXPECT_FALSE(split);
}

TEST_F(StagedMechk, EyePointBetweenOppositeWallStringsJoinsThem) {
    // (0,3): the target's string on its left, another wall string on its
    // right, an attacker stone in atari below: an eye point of the defender.
    const Board rows = {".TO.OO.OXM", "OOOXOOOOXM", "OOOOXXXXXM", "XXXXXXXXXM", "MMMMMMMMMM", "#", "#", "#", "#", "#"};
    load(rows);
    const int x = node.idx(0, 3);
    ASSERT_TRUE(tsucr::has(ce(63).eyes_def, x));
    const mask right = node.cells({{0, 4}, {0, 5}, {1, 4}, {1, 5}, {1, 6}, {1, 7}, {0, 7}});
    ASSERT_FALSE(v().tgroup & right);
    data.outside |= bit(x);  // the caller counts the passage point as outside the living space
    tsucr::mechk(e(), data, 63);
    EXPECT_TRUE(tsucr::within(right, data.rec[63].group_ext));
    EXPECT_TRUE(tsucr::has(data.rec[63].link_pts, x));
}

TEST_F(StagedMechk, NoInsideGivesNoSpaces) {
    // An open target string with nothing enclosed: the walk finds no inside
    // and lists no space; no eye is counted.
    load({"M......", ".......", ".......", "...T...", ".......", ".......", "......."});
    tsucr::me::work w(e(), data, 63);
    ASSERT_TRUE(tsucr::me::setup_and_classes(w));
    tsucr::me::links(w);
    EXPECT_EQ(w.INSIDE, 0u);
    tsucr::me::walk_and_spaces(w);
    EXPECT_EQ(w.nlist, 0);
    EXPECT_TRUE(tsucr::within(w.BND, w.MARK)) << "the boundary holds only the cut marks";
    EXPECT_EQ(w.CUTS, w.MARK);
    data = tsucr::gamval1data_t{};
    data.outside = v().enc_area;
    tsucr::mechk(e(), data, 63);
    EXPECT_EQ(data.rec[63].space_count, 0);
    EXPECT_EQ(data.rec[63].eye_count, 0);
}

TEST_F(StagedMechk, MissingInputsReadNothing) {
    // No life point: no live zone, no space. A trial row the defender trial
    // check did not fill, or an index off the records: an empty record.
    load(kStraightThree);
    e().line.cur_ply.life_point = -1;
    EXPECT_EQ(tsucr::mechk(e(), data, 63), 0);
    EXPECT_EQ(data.rec[63].live_zone, 0u);
    EXPECT_EQ(data.rec[63].space_count, 0);
    load(kStraightThree);
    tsucr::mechk(e(), data, 63);
    const int a = node.idx(0, 2);
    data.rec[a].eye_count = 7;
    EXPECT_EQ(tsucr::mechk(e(), data, a), 0);
    EXPECT_EQ(data.rec[a].eye_count, 0);
    EXPECT_EQ(data.rec[a].walls4, 0u);
    EXPECT_EQ(tsucr::mechk(e(), data, 64), 0);
    EXPECT_EQ(tsucr::mechk(e(), data, -1), 0);
}

TEST_F(StagedMechk, SlotsStartEmptyEveryCall) {
    // At depth 0 the outside check leaves its scope in me_best[0].points of the
    // current record; the eye analysis never reads it as its slot 0.
    load(kTwoEyes);
    tsucr::candval_t& C = e().node.cand_eval[63];
    const mask scope = e().geo.region_mask;
    C.me_best[0].points = scope;
    C.me_best[0].border = scope;
    tsucr::mechk(e(), data, 63);
    EXPECT_EQ(C.me_best[0].points | C.me_best[1].points, node.cells({{0, 1}, {0, 3}}));
    // Everything outside the living space: no space and nothing listed late.
    load({"M......", ".......", ".......", "...T...", ".......", ".......", "......."});
    data.outside = e().geo.region_mask;
    e().node.cand_eval[63].me_best[0].points = scope;
    tsucr::mechk(e(), data, 63);
    const tsucr::candval_t& D = ce(63);
    EXPECT_EQ(data.rec[63].area_count, 0);
    for (const tsucr::best_eye& b : D.me_best) {
        EXPECT_EQ(b.cost, 0);
        EXPECT_EQ(b.size, 0);
        EXPECT_EQ(b.points | b.border | b.corners, 0u);
    }
}

TEST_F(StagedMechk, SpaceListMergeAndRemoval) {
    load(kStraightThree);
    tsucr::me::work w(e(), data, 63);
    w.R = e().geo.region_mask;
    const int a = node.idx(0, 1), x = node.idx(0, 2), b = node.idx(0, 3);
    const tsucr::geometry_t& g = e().geo;
    // Two one-point spaces with one tight point between them and no defender
    // stone outside the group around them: merged into one of three points.
    w.TIGHT = bit(x);
    w.nlist = 2;
    w.list[0] = {1, bit(a), g.adj_mask[a], g.ring2_mask[a]};
    w.list[1] = {1, bit(b), g.adj_mask[b], g.ring2_mask[b]};
    tsucr::me::merge_spaces(w);
    tsucr::me::remove_spaces(w);
    ASSERT_EQ(w.nlist, 1);
    EXPECT_EQ(w.list[0].size, 3);
    EXPECT_EQ(w.list[0].area, bit(a) | bit(x) | bit(b));
    EXPECT_FALSE(w.list[0].around & w.list[0].area);
    EXPECT_TRUE(tsucr::has(w.EYES, x));
    // Entries of size 0 go wherever they stand, runs of them included; the
    // others keep their order.
    const mask p1 = node.cells({{0, 1}, {0, 2}}), p2 = node.cells({{0, 3}, {0, 4}});
    const tsucr::me::space_t zero{0, 0, 0, 0};
    w.nlist = 5;
    w.list[0] = zero;
    w.list[1] = {2, p1, 0, 0};
    w.list[2] = zero;
    w.list[3] = zero;
    w.list[4] = {2, p2, 0, 0};
    tsucr::me::remove_spaces(w);
    ASSERT_EQ(w.nlist, 2);
    EXPECT_EQ(w.list[0].area, p1);
    EXPECT_EQ(w.list[1].area, p2);
}

TEST_F(StagedMechk, EveryDefenderTrialOfOpenShapes) {
    // Every defender move of the open shapes: the record stays coherent (counts
    // capped, slots ordered by grade and sized by their spaces, sets inside
    // the region) and the classes cover only non-defender points.
    std::vector<Board> shapes = vaktest::kStagedOpenShapes;
    shapes.push_back(kBulkyFive);
    shapes.push_back({"T.O.X.OXM", "OOX...OXM", "OOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#", "#", "#", "#"});
    int calls = 0;
    for (std::size_t i = 0; i < shapes.size(); ++i) {
        for (bool ladder : {false, true}) {
            SCOPED_TRACE(::testing::Message() << "shape " << i << " ladder " << ladder);
            load(shapes[i], ladder);
            tsucr::mechk(e(), data, 63);
            const mask region = e().geo.region_mask;
            const mask moves = e().stack.gamt_cur->empty & region;
            for (int a : tsucr::points(moves)) {
                if (tsucr::b_gamchk(e().stack, e().geo, a, 1) < 0) continue;
                tsucr::lichk(e(), a);
                tsucr::b_gambwd(e().stack);
                ASSERT_EQ(tsucr::mechk(e(), data, a), 0);
                ++calls;
                const tsucr::eye_rec& r = data.rec[a];
                const tsucr::candval_t& C = ce(a);
                EXPECT_LE(r.eye_count, r.space_count) << a;
                EXPECT_LE(r.space_count2, 2);
                EXPECT_LE(r.eye_count2, 2);
                EXPECT_LE(r.area_count, 2);
                if (C.me_best[1].cost) {
                    EXPECT_LE(C.me_best[0].cost, C.me_best[1].cost) << a;
                }
                for (int s = 0; s < 2; ++s) {
                    if (!C.me_best[s].cost) continue;
                    EXPECT_EQ(tsucr::cnt(C.me_best[s].points), C.me_best[s].size) << a;
                    EXPECT_TRUE(tsucr::within(C.me_best[s].points, region)) << a;
                }
                const mask classes = r.walls0 | r.walls1 | r.walls2 | r.walls3 | r.walls4 | r.walls_opp;
                EXPECT_TRUE(tsucr::within(classes, region)) << a;
                EXPECT_FALSE(tsucr::has(classes, a)) << a;
                EXPECT_TRUE(tsucr::within(mask(r.eye_all | r.boundary | r.group_ext), region)) << a;
            }
        }
    }
    EXPECT_GT(calls, 40);
}

// The classes of rec as sets of board points.
std::vector<std::set<int>> class_points(const tsucr::environment& e, const tsucr::eye_rec& r) {
    const mask sets[7] = {r.walls0, r.walls1, r.walls2, r.walls3, r.walls4, r.walls_opp, r.split_pts};
    std::vector<std::set<int>> out;
    for (mask m : sets) {
        std::set<int> s;
        for (int i : tsucr::points(m)) s.insert(e.geo.region_points[i]);
        out.push_back(s);
    }
    return out;
}

TEST_F(StagedMechk, ClassesInvariantUnderSymmetry) {
    const Board rows = {"T.O...OXM", "OOX...OXM", "OO.OOOOXM", "XXXXX.XXM", "MMMMMMMMM", "#", "#", "#", "#"};
    load(rows);
    tsucr::mechk(e(), data, 63);
    const auto base = class_points(e(), data.rec[63]);
    const int n = static_cast<int>(rows.size());
    for (int k = 1; k < 8; ++k) {
        SCOPED_TRACE(vaktest::sym_name(k));
        load(vaktest::sym_rows(rows, k));
        tsucr::mechk(e(), data, 63);
        const auto got = class_points(e(), data.rec[63]);
        for (std::size_t c = 0; c < base.size(); ++c) {
            std::set<int> moved;
            for (int p : base[c]) moved.insert(vaktest::sym_point(p, n, k));
            EXPECT_EQ(got[c], moved) << "class " << c;
        }
    }
}

TEST_F(StagedMechk, TrialKeepsClassesAwayFromTheMove) {
    // A move that joins no wall string reclassifies only its own neighbourhood.
    load({"T.......OXM", "OO......OXM", "OOOOOOOOOXM", "XXXXXXXXXXM", "MMMMMMMMMMM", "#", "#", "#", "#", "#", "#"});
    tsucr::mechk(e(), data, 63);
    const int a = node.idx(0, 5);
    trial(a);
    const tsucr::eye_rec &r0 = data.rec[63], &ra = data.rec[a];
    const mask near = bit(a) | e().geo.adj_mask[a] | e().geo.ring2_mask[a];
    const mask c63[7] = {r0.walls0, r0.walls1, r0.walls2, r0.walls3, r0.walls4, r0.walls_opp, r0.split_pts};
    const mask ca[7] = {ra.walls0, ra.walls1, ra.walls2, ra.walls3, ra.walls4, ra.walls_opp, ra.split_pts};
    for (int c = 0; c < 7; ++c) EXPECT_EQ(ca[c] & ~near, c63[c] & ~near) << "class " << c;
    EXPECT_FALSE(tsucr::has(ra.walls0 | ra.walls1 | ra.walls2 | ra.walls3 | ra.walls4 | ra.walls_opp, a))
        << "the move's own point is a stone now";
}

TEST_F(StagedMechk, ChangesOnlyItsOwnRecords) {
    // A call writes its eye record, one bit of me_marks and the slot fields of
    // its candidate record (for 63 also the six fields it copies from the
    // node); nothing else of the working object or the work record.
    load(kBulkyFive);
    const int a = node.idx(0, 1);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
    tsucr::lichk(e(), a);
    tsucr::b_gambwd(e().stack);
    for (int cand : {63, a}) {
        SCOPED_TRACE(cand);
        tsucr::environment& env = e();
        std::vector<unsigned char> before(sizeof(env));
        std::memcpy(before.data(), static_cast<const void*>(&env), sizeof(env));
        const tsucr::gamval1data_t data0 = data;
        const tsucr::candval_t c0 = ce(cand);
        tsucr::mechk(env, data, cand);
        const tsucr::candval_t c1 = ce(cand);
        // Allowed changes, copied into the old record: the rest must match.
        tsucr::candval_t want = c0;
        want.me_pts = c1.me_pts;
        want.me_pts2 = c1.me_pts2;
        std::memcpy(want.me_best, c1.me_best, sizeof(want.me_best));
        if (cand == 63) {
            want.side_reps[0] = c1.side_reps[0];
            want.side_reps[1] = c1.side_reps[1];
            want.cnn_cand = c1.cnn_cand;
            want.eye_areas2 = c1.eye_areas2;
            want.eye_areas = c1.eye_areas;
            want.touch = c1.touch;
            want.lib3 = c1.lib3;
        }
        EXPECT_EQ(std::memcmp(&want, &c1, sizeof(want)), 0) << "candidate record";
        e().node.cand_eval[cand] = c0;
        EXPECT_EQ(std::memcmp(before.data(), static_cast<const void*>(&env), sizeof(env)), 0) << "working object";
        e().node.cand_eval[cand] = c1;
        tsucr::gamval1data_t d = data;
        d.rec[cand] = data0.rec[cand];
        d.me_marks = (d.me_marks & ~bit(cand)) | (data0.me_marks & bit(cand));
        EXPECT_EQ(std::memcmp(&d, &data0, sizeof(d)), 0) << "work record";
        EXPECT_EQ(data.rec[cand].tmask_open, v().tmask_open);
    }
}

}  // namespace
