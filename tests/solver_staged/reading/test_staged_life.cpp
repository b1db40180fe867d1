// Life test on loaded, censused problems: its verdicts on living, dead, open
// and escaping shapes, the life zone and the areas it examines, and the
// choice of the best area.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/reading/life.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedLife : public ::testing::Test {
protected:
    vaktest::staged_node node;
    void load(const Board& rows, int to_move = 1, const std::function<void(vaktest::code_board&)>& edit = {}) {
        ASSERT_EQ(node.load(rows, to_move, edit), TSU_RUNNING);
        tsucr::gamvalp(node.e().geo, node.e().stack, node.e().node, node.e().report);
        // The node check's start of the working ply: the whole region as the move area.
        tsucr::ply_record& c = e().line.cur_ply;
        c.life_point = -1;
        c.life_seed = 63;
        c.life_area_count = 0;
        c.life_areas = 0;
        c.move_area = e().geo.region_mask;
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    tsucr::ply_record& cur() { return node.e().line.cur_ply; }
    mask D() { return e().stack.gamt_cur->stones[1]; }
    int life(int seed = 63, const tsucr::b_gamt* move = nullptr) { return tsucr::iki(e(), seed, 0, move); }

    // What holds after a life test that reached its areas.
    void check_areas() {
        const mask region = e().geo.region_mask;
        EXPECT_TRUE(tsucr::within(cur().life_zone, region));
        EXPECT_TRUE(tsucr::within(mask(region & ~cur().life_zone), cur().excluded)) << "outside the zone: excluded";
        EXPECT_TRUE(tsucr::within(cur().life_areas, cur().life_zone));
        EXPECT_TRUE(tsucr::within(v().tgroup, D()));
        EXPECT_TRUE(tsucr::within(v().open_area, cur().life_zone)) << "the open area kept to the zone";
        EXPECT_EQ(v().open_area & (D() | v().enc_area), 0u);
        EXPECT_LE(cur().life_area_count, tsucr::limits::life_areas);
        for (int j = 0; j < cur().life_area_count; ++j) {
            const tsucr::life_area_rec& r = e().node.life_area_recs[j];
            EXPECT_EQ(r.size, tsucr::cnt(e().node.life_area_list[j]));
            if (r.point >= 0) {
                EXPECT_TRUE(tsucr::has(D(), r.point)) << "the key string is the defender's";
            }
        }
    }
};

struct verdict_case {
    const char* name;
    Board rows;
    int want;
    int areas;  // areas recorded
};

TEST_F(StagedLife, Verdicts) {
    const std::vector<verdict_case> cases = {
        // Two one-point eyes inside the wall: alive.
        {"two eyes", {"T.O.OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"}, 2, 1},
        // One eye: no area worth recording, dead.
        {"one eye", {"T.OOOXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"}, 1, 0},
        // A four-point space on the first line: still open.
        {"four-point space", {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"}, 0, 1},
    };
    for (int to_move : {1, 2}) {
        for (const auto& k : cases) {
            SCOPED_TRACE(k.name);
            SCOPED_TRACE(to_move);
            load(k.rows, to_move);
            EXPECT_EQ(life(), k.want);
            check_areas();
            EXPECT_EQ(cur().life_area_count, k.areas);
            if (k.want == 1) {
                EXPECT_EQ(cur().life_point, -1);
                EXPECT_EQ(cur().excluded, e().geo.region_mask) << "a dead shape leaves no candidate";
            } else {
                EXPECT_EQ(cur().life_point, node.idx(0, 0)) << "the target string is the key";
                EXPECT_TRUE(tsucr::within(node.cells({{0, 0}, {1, 0}, {1, 4}}), v().tgroup));
            }
        }
    }
}

TEST_F(StagedLife, AttackerStoneInAtariOnASecondLinePointLetsTheDefenderOut) {
    // The attacker stone at (1,3) has one liberty; on a class-2 point the
    // defender to move escapes by capturing it, before any zone is drawn.
    const Board rows = {"T.OOO.M", "OOOXOXM", "XXX.XXM", "MMMMMMM", "#######", "#######", "#######"};
    auto class2 = [](vaktest::code_board& b) { b.codes[b.at(1, 3)] = point_code(kKindOther, 2); };
    load(rows, 1, class2);
    ASSERT_TRUE(tsucr::has(e().geo.class2_pts, node.idx(1, 3)));
    ASSERT_TRUE(tsucr::has(v().atari, node.idx(1, 3)));
    EXPECT_EQ(life(), 2);
    EXPECT_EQ(cur().life_zone, 0u);
    // With the attacker to move the test goes on to the zone.
    load(rows, 2, class2);
    ASSERT_EQ(e().line.defender_to_move, 0);
    life();
    EXPECT_NE(cur().life_zone, 0u);
    // On a plain point the same stone lets nobody out at once.
    load(rows, 1);
    life();
    EXPECT_NE(cur().life_zone, 0u);
}

TEST_F(StagedLife, EscapeVerdicts) {
    // The escape sets drawn on a shape that is otherwise still open (no edge
    // chain, so the escape reading leaves them): an escaping string lets the
    // defender to move out; a capturing stone on the escape border lets
    // either side's node go to the defender.
    const Board rows = {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
    struct escape_case {
        const char* name;
        bool strings, border_stone;
        int to_move, want;
    };
    const std::vector<escape_case> cases = {
        {"no escape", false, false, 1, 0},
        {"escaping string, defender to move", true, false, 1, 2},
        {"escaping string, attacker to move", true, false, 2, 0},
        {"capturing stone on the border, defender to move", false, true, 1, 2},
        {"capturing stone on the border, attacker to move", false, true, 2, 2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(rows, k.to_move);
        const mask target = node.cells({{0, 0}, {1, 0}, {1, 1}, {1, 2}, {1, 3}, {1, 4}});
        v().esc_area = v().esc_border = e().geo.region_mask;
        if (k.strings) v().esc_strings = target;
        if (k.border_stone) v().esc_def_stones = node.cells({{1, 4}});
        EXPECT_EQ(life(), k.want);
    }
}

TEST_F(StagedLife, EscapeCandidates) {
    // The empty neighbours of the escaping strings are the candidates; a
    // second-line point beside an attacker stone of the second line is not;
    // the attacker's connection points beside them no longer count.
    struct cand_case {
        const char* name;
        Board rows, esc, want;
    };
    const std::vector<cand_case> cases = {
        {"first-line space",
         {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"},
         {"*......", "*****..", ".......", ".......", ".......", ".......", "......."},
         {".****..", ".......", ".......", ".......", ".......", ".......", "......."}},
        {"second line beside an attacker stone",
         {".......", ".X.....", "..O....", ".......", ".......", "T.....M", "MMMMMMM"},
         {".......", ".......", "..*....", ".......", ".......", ".......", "......."},
         {".......", ".......", "...*...", "..*....", ".......", ".......", "......."}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, 2);
        v().esc_area = node.marks(k.esc);
        life();
        const mask want = node.marks(k.want);
        EXPECT_EQ(v().esc_cands, want);
        mask around = 0;
        for (int p : tsucr::points(want)) around |= e().geo.adj_mask[p];
        EXPECT_EQ(v().esc_cands_adj, around);
        EXPECT_EQ(v().cnn[0] & around & ~e().node.cand_eval[63].eyes_att, 0u);
    }
}

TEST_F(StagedLife, EmptySeedSetExcludesTheRegion) {
    load({"T.O.OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"});
    cur().move_area = 0;
    EXPECT_EQ(life(), 1);
    EXPECT_EQ(cur().life_zone, 0u);
    EXPECT_EQ(cur().life_area_count, 0);
    EXPECT_EQ(cur().excluded, e().geo.region_mask);
}

TEST_F(StagedLife, NoDefenderStoneInTheSeedsAreaEndsBeforeTheCopies) {
    // The seed point lies in a corner closed by an attacker wall string: the
    // enclosure reading ends at 1 and nothing of it reaches vald.
    load({"....X.M", "....X.M", "XXXXX.M", "......M", "......M", "T.....M", "MMMMMMM"});
    tsucr::b_gamt move{};
    EXPECT_EQ(life(node.idx(0, 0), &move), 1);
    EXPECT_EQ(v().enc_wall, 0u);
    EXPECT_EQ(v().enc_area, 0u);
    EXPECT_EQ(v().open_area, 0u);
    EXPECT_EQ(cur().life_zone, 0u);
}

TEST_F(StagedLife, BestArea) {
    // Two areas of 21 points beside the attacker's wall column, each with a
    // defender string: equal scores, so the first examined is the best;
    // seeded in the second, the second scores 64 more.
    const Board rows = {"O..X..OM", "O..X...M", "T..X..OM", "...X...M", "...X...M", "...X...M", "...X...M", "MMMMMMMM"};
    load(rows);
    EXPECT_EQ(life(), 0);
    check_areas();
    ASSERT_EQ(cur().life_area_count, 2);
    EXPECT_EQ(e().node.life_area_recs[0].size, e().node.life_area_recs[1].size);
    EXPECT_EQ(cur().life_point, e().node.life_area_recs[0].point);
    EXPECT_TRUE(tsucr::has(e().node.life_area_list[0], node.idx(0, 0)));
    EXPECT_EQ(cur().life_areas, e().node.life_area_list[0] | e().node.life_area_list[1]);

    load(rows);
    tsucr::b_gamt move{};
    const int seed = node.idx(2, 6);
    EXPECT_EQ(life(seed, &move), 0);
    check_areas();
    ASSERT_GE(cur().life_area_count, 1);
    int with_seed = -1;
    for (int j = 0; j < cur().life_area_count; ++j)
        if (tsucr::has(e().node.life_area_list[j], seed)) with_seed = j;
    ASSERT_GE(with_seed, 0);
    EXPECT_EQ(cur().life_point, e().node.life_area_recs[with_seed].point);
    EXPECT_TRUE(tsucr::has(v().tgroup, seed));
}

TEST_F(StagedLife, SeedSetAndTheEarlierPlies) {
    const Board rows = {"O..X..OM", "O..X...M", "T..X..OM", "...X...M", "...X...M", "...X...M", "...X...M", "MMMMMMMM"};
    tsucr::b_gamt move{};
    // The zone of ply n - 1 bounds the seed set: an empty one leaves no zone.
    load(rows);
    const int seed = node.idx(2, 6);
    e().line.plies[0].life_zone = 0;
    EXPECT_EQ(tsucr::iki(e(), seed, 1, &move), 1);
    EXPECT_EQ(cur().life_zone, 0u);
    EXPECT_EQ(cur().excluded, e().geo.region_mask);
    // A whole-region zone bounds nothing, and neither does a ply number
    // that names no ply.
    for (int n : {1, 0, -1, tsucr::limits::ply_rows + 1}) {
        SCOPED_TRACE(n);
        load(rows);
        e().line.plies[0].life_zone = e().geo.region_mask;
        EXPECT_EQ(tsucr::iki(e(), seed, n, &move), 0);
        EXPECT_TRUE(tsucr::has(cur().life_zone, seed));
    }
}

TEST_F(StagedLife, DefenderLeavingTheParentsZoneRevisesTheParent) {
    // At depth 1 with the attacker to move: the parent's seed point lies
    // outside this node's zone while the grown group stays within the
    // parent's wall reach; the parent loses the zone's flood and the node
    // fails.
    const Board rows = {"T.O.OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "......#", "......#", "#######"};
    load(rows, 2);
    ASSERT_EQ(e().line.defender_to_move, 0);
    e().line.depth = 1;
    tsucr::ply_record& up = e().line.plies[0];
    const mask region = e().geo.region_mask;
    up.life_seed = node.idx(5, 0);
    up.wall_reach = region | bit(63);
    up.life_zone = region;
    up.life_areas = region;
    up.excluded = 0;
    EXPECT_EQ(life(), 1);
    EXPECT_EQ(cur().life_zone, 0u) << "the node's own zone is not stored";
    const mask lost = node.marks({"*****..", "*****..", ".......", ".......", ".......", ".......", "......."});
    EXPECT_EQ(up.life_zone & lost, 0u);
    EXPECT_TRUE(tsucr::has(up.life_zone, up.life_seed));
    EXPECT_EQ(up.life_areas, up.life_zone);
    EXPECT_EQ(up.excluded, region & ~up.life_zone);
    // With the parent's seed inside the zone nothing is revised.
    load(rows, 2);
    e().line.depth = 1;
    e().line.plies[0].life_seed = node.idx(0, 1);
    e().line.plies[0].wall_reach = region | bit(63);
    e().line.plies[0].life_zone = region;
    EXPECT_EQ(life(), 2);
    EXPECT_EQ(e().line.plies[0].life_zone, region);
}

TEST_F(StagedLife, AreaWithoutAKeyStringJoinsNoString) {
    // The corner closed by the attacker's wall string holds no defender
    // stone; with the escape sets drawn over the region it is examined and
    // recorded with no key string (-1): its target group stays empty. Where it
    // is the best area the node fails; beside a bigger area with the target
    // the target's string is the key.
    struct key_case {
        const char* name;
        Board rows;
        int want, life_point_r, life_point_c;
    };
    const std::vector<key_case> cases = {
        {"the only area", {"....X.M", "....X.M", "XXXXX.M", "OOOOO.M", "XXXXX.M", "T.X...M", "MMMMMMM"}, 1, -1, -1},
        {"beside the target's area",
         {"....X.M", "....X.M", "XXXXX.M", "......M", "......M", "T.....M", "MMMMMMM"},
         0,
         5,
         0},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, 2);
        v().esc_area = v().esc_border = e().geo.region_mask;
        EXPECT_EQ(life(), k.want);
        check_areas();
        ASSERT_GE(cur().life_area_count, 1);
        const tsucr::life_area_rec& corner = e().node.life_area_recs[0];
        EXPECT_EQ(e().node.life_area_list[0] & node.cells({{0, 0}, {0, 1}, {1, 0}}),
                  node.cells({{0, 0}, {0, 1}, {1, 0}}));
        EXPECT_EQ(corner.point, -1);
        EXPECT_EQ(corner.tgroup, 0u);
        EXPECT_EQ(cur().life_point, k.life_point_r < 0 ? -1 : node.idx(k.life_point_r, k.life_point_c));
    }
}

TEST_F(StagedLife, AnAreaWithTheTargetIsReadAroundTheTargetsGroup) {
    // The target string (the column from (10, 6)) is cut from the defender's
    // bigger group on the right by the attacker's stones at (7, 7) and
    // (8, 7), and both stand in the one area of the zone. The key string of
    // the area is the bigger group's, but the problem is the target's: the
    // area is read around the target's group, so the node's target group and
    // life point hold the target, and the group's eyes count for nothing
    // the target cannot join.
    const Board rows = {"###########", "###########", "###########", "###########", "#######MMMM", "#####MMM...",
                        "####MM.X...", "###MM..XOOO", "###M..OXO.O", "###M..O..O.", "###M..T..O."};
    for (const int to_move : {1, 2}) {
        SCOPED_TRACE(to_move == 1 ? "defender to move" : "attacker to move");
        load(rows, to_move);
        const int target = node.idx(10, 6);
        EXPECT_NE(life(), 1);
        check_areas();
        ASSERT_EQ(cur().life_area_count, 1);
        ASSERT_TRUE(tsucr::has(e().node.life_area_list[0], target));
        EXPECT_TRUE(tsucr::has(v().tgroup, target)) << "the target group holds the target";
        EXPECT_FALSE(tsucr::has(v().tgroup, node.idx(7, 8))) << "and not the group it is cut from";
        ASSERT_GE(cur().life_point, 0);
        const tsucr::b_gamt* key = tsucr::string_on<mask>(e().node.cur_strings, D(), cur().life_point);
        ASSERT_NE(key, nullptr);
        EXPECT_TRUE(tsucr::has(key->string, target)) << "the life point is the target string's";
    }
}

TEST_F(StagedLife, TheTargetFailsWhenItsOwnAreaHoldsNoLife) {
    // The target's group in the top corner has one eye, its only liberty; the
    // group in the lower corner, cut off from it by the frame, has a
    // four-point space on the edge. The zone holds both; only the lower area
    // is worth recording, and its group is not the target's: the target has
    // failed, whichever side is to move.
    const Board rows = {"T.OOM###", "OOOOM###", "MMMMM###", "########", "########", "MMMMM###", "OOOOM###", "....M###"};
    for (const int to_move : {1, 2}) {
        SCOPED_TRACE(to_move == 1 ? "defender to move" : "attacker to move");
        load(rows, to_move);
        const int target = node.idx(0, 0);
        EXPECT_EQ(life(), 1);
        EXPECT_TRUE(tsucr::has(cur().life_zone, target)) << "the zone holds the target";
        ASSERT_EQ(cur().life_area_count, 1);
        EXPECT_FALSE(tsucr::has(e().node.life_area_list[0], target)) << "the recorded area is the other group's";
        EXPECT_EQ(cur().life_point, -1) << "no key string for the node";
        // The reference agrees: the attacker kills with the capture at 1 (and
        // anything else), the defender finds no life.
        const vakref::ref_reading r = vakref::read({rows, to_move, 1}, 2'000'000);
        ASSERT_TRUE(r.complete);
        if (to_move == 1) {
            EXPECT_TRUE(r.wins.empty());
        } else {
            EXPECT_NE(std::find(r.wins.begin(), r.wins.end(), node.pt(0, 1)), r.wins.end());
        }
    }
}

TEST_F(StagedLife, AtMostEightAreasAreRecorded) {
    // One defender string with twelve one-point eyes; the move area holds
    // each eye with the stone on its left, so the zone falls into twelve
    // two-point areas, and the escape sets drawn over the region make each
    // worth examining. Eight are recorded, the rest are not, and nothing is
    // written past the tables.
    const Board rows = {"T.OO.OO.O", "OOOOOOOOO", "O.OO.OO.O", "OOOOOOOOO", "O.OO.OO.O",
                        "OOOOOOOOO", "O.OO.OO.O", "#########", "########M"};
    load(rows, 2);
    const mask region = e().geo.region_mask, E = v().empty;
    mask pairs = E;
    for (int p : tsucr::points(E)) pairs |= bit(e().geo.rnbr[p][1]);
    cur().move_area = pairs;
    v().esc_area = v().esc_border = region;
    const int r = life();
    EXPECT_NE(r, 1);
    check_areas();
    EXPECT_EQ(cur().life_area_count, tsucr::limits::life_areas);
    mask recorded = 0;
    for (int j = 0; j < tsucr::limits::life_areas; ++j) {
        const mask X = e().node.life_area_list[j];
        EXPECT_EQ(tsucr::cnt(X), 2);
        EXPECT_TRUE(tsucr::within(X, pairs));
        EXPECT_EQ(recorded & X, 0u);
        recorded |= X;
    }
    EXPECT_EQ(cur().life_areas, recorded);
    EXPECT_EQ(cur().life_point, node.idx(0, 0));
    // The four cells left over are not examined: the eye count never read their eyes.
    for (int p : tsucr::points(mask(E & ~recorded))) EXPECT_EQ(e().node.cand_eval[p].inner_span, 0u) << p;
    for (int p : tsucr::points(mask(E & recorded))) EXPECT_NE(e().node.cand_eval[p].inner_span, 0u) << p;
}

TEST_F(StagedLife, DefenderStoneInsideAnAreaGivesNoTwoEyes) {
    // The corner six after the attacker's vital point and the defender's
    // reply at (0,1), cut from the group at (0,2), then each attacker reply.
    // The shape lookup reads the lone stone as wall, so the area's code
    // promises two eyes: an alive verdict must be the reference's. In the
    // living rows the lone stone stands in an area the attacker cannot
    // spoil, and the life test must say alive.
    struct case_t {
        Board rows;
        int to_move;
        bool living;  // the reference lets the defender live, and the verdict must be alive
    };
    const std::vector<case_t> cases = {
        {{".O.TM###", ".X.OM###", "OOOOM###", "MMMMM###"}, 2, false},
        {{"XO.TM###", ".X.OM###", "OOOOM###", "MMMMM###"}, 1, false},
        {{".OXTM###", ".X.OM###", "OOOOM###", "MMMMM###"}, 1, false},
        {{".O.TM###", "XX.OM###", "OOOOM###", "MMMMM###"}, 1, false},
        {{".O.TM###", ".XXOM###", "OOOOM###", "MMMMM###"}, 1, false},
        // The lone stone at (0,1) in a five-point corner: alive whoever moves.
        {{".O.TM###", "O..OM###", "OOOOM###", "MMMMM###"}, 1, true},
        {{".O.TM###", "O..OM###", "OOOOM###", "MMMMM###"}, 2, true},
        // Two lone stones in a corner eight.
        {{".O..TM##", "..O.OM##", "OOOOOM##", "MMMMMM##"}, 2, true},
    };
    for (auto [rows, to_move, living] : cases) {
        rows.resize(8, "########");
        for (const int seki : {0, 1}) {
            SCOPED_TRACE(rows[0] + " / " + rows[1] + " sekiiki " + std::to_string(seki));
            const auto r = vakref::read({rows, to_move, seki});
            ASSERT_TRUE(r.complete);
            if (r.ko_dependent) continue;
            const bool defender_lives = r.wins.empty() == (to_move == 2);
            load(rows, to_move, [&](vaktest::code_board& b) { b.pa.sekiiki = seki; });
            const int verdict = life();
            EXPECT_TRUE(verdict != 2 || defender_lives);
            if (living) {
                EXPECT_TRUE(defender_lives) << "the reference";
                EXPECT_EQ(verdict, 2);
            }
        }
    }
}

}  // namespace
