// Trial checks on loaded, censused problems after the life test: the
// attacker's and the defender's verdicts per candidate, the trial records
// they leave, and the sekiiki switch.
#include <gtest/gtest.h>

#include <algorithm>
#include <functional>
#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "solver_staged/reading/life.h"
#include "solver_staged/search/trial.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedTrial : public ::testing::Test {
protected:
    vaktest::staged_node node;
    // Loads the rows (Z an attacker stone of class 3), runs the census and the life test as the node check
    // does at the root; the life test's verdict.
    int load(const Board& rows, int to_move, int sekiiki = 0) {
        const int s = node.load(rows, to_move, [&](vaktest::code_board& b) {
            b.pa.sekiiki = sekiiki;
            for (int r = 0; r < b.n; ++r)
                for (int c = 0; c < b.n; ++c)
                    if (r < static_cast<int>(rows.size()) && c < static_cast<int>(rows[r].size()) && rows[r][c] == 'Z')
                        b.codes[b.at(r, c)] = point_code(kKindOther, 3);
        });
        EXPECT_EQ(s, TSU_RUNNING);
        tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
        tsucr::ply_record& c = e().line.cur_ply;
        c.life_point = -1;
        c.life_seed = 63;
        c.life_area_count = 0;
        c.life_areas = 0;
        c.move_area = e().geo.region_mask;
        return tsucr::iki(e(), 63, 0, nullptr);
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    // The verdict of every empty point of rows, one character each: the
    // verdict as a digit, '-' for -1, 'x' for a move the stack refuses, the
    // board's own character elsewhere.
    Board verdicts(const Board& rows, int seed = 63) {
        Board out = rows;
        for (int r = 0; r < static_cast<int>(rows.size()); ++r)
            for (int c = 0; c < static_cast<int>(rows[r].size()); ++c) {
                const int a = node.idx(r, c);
                if (a >= 63 || !tsucr::has(e().stack.gamt_cur->empty, a)) continue;
                const int side = e().line.defender_to_move ? 1 : 0;
                if (tsucr::b_gamchk(e().stack, e().geo, a, side) < 0) {
                    out[r][c] = 'x';
                    continue;
                }
                const int got = side ? tsucr::lichk(e(), a) : tsucr::sichk(e(), a, seed, nullptr);
                tsucr::b_gambwd(e().stack);
                out[r][c] = got < 0 ? '-' : static_cast<char>('0' + got);
            }
        return out;
    }
};

const Board kTwoEyeSpace = {"T...OXM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
const Board kFourSpace = {"T....XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
const Board kFiveSpace = {"T.....XM", "OOOOOOXM", "XXXXXXXM", "MMMMMMMM",
                          "########", "########", "########", "########"};
// An attacker stone of class 3 (Z) inside the defender's space, off the wall.
const Board kInnerStone = {"T..Z..XM", "OOOOOOXM", "XXXXXXXM", "MMMMMMMM",
                           "########", "########", "########", "########"};

struct verdict_case {
    const char* name;
    Board rows;
    int to_move, sekiiki;
    Board want;  // first row of the verdicts
};

TEST_F(StagedTrial, VerdictsOnTheFirstLine) {
    // Defender: the middle of three points makes two eyes (2), either end
    // leaves one (1); with sekiiki set, the free-point and line rules count
    // the space a move leaves on the line as eyes (straight four 2, straight
    // three beside the wall's liberty 1). Attacker: the vital point leaves
    // the defender no side to read (-1), the ends settle nothing (0).
    const std::vector<verdict_case> cases = {
        {"two eyes or one, sekiiki 0", kTwoEyeSpace, 1, 0, {"T121OXM"}},
        {"two eyes or one, sekiiki 1", kTwoEyeSpace, 1, 1, {"T121OXM"}},
        {"four points, sekiiki 0", kFourSpace, 1, 0, {"T1010XM"}},
        {"four points, sekiiki 1", kFourSpace, 1, 1, {"T1011XM"}},
        {"five points, sekiiki 0", kFiveSpace, 1, 0, {"T00000XM"}},
        {"five points, sekiiki 1", kFiveSpace, 1, 1, {"T10012XM"}},
        {"attacker in three points", kTwoEyeSpace, 2, 0, {"T0-0OXM"}},
        {"attacker in four points", kFourSpace, 2, 0, {"T0-0-XM"}},
        {"attacker beside a class-3 stone off the wall", kInnerStone, 2, 0, {"T1-Z11XM"}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, k.to_move, k.sekiiki);
        const Board got = verdicts(k.rows);
        EXPECT_EQ(got[0], k.want[0]);
        for (std::size_t r = 1; r < got.size(); ++r) EXPECT_EQ(got[r], k.rows[r]) << "no empty point below row 0";
    }
}

TEST_F(StagedTrial, DefenderTwoEyesRecords) {
    load(kTwoEyeSpace, 1);
    const int a = node.idx(0, 2);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
    EXPECT_EQ(tsucr::lichk(e(), a), 2);
    const tsucr::candval_t& rec = e().node.cand_eval[a];
    const mask eyes = node.cells({{0, 1}, {0, 3}});
    EXPECT_EQ(rec.eye_areas2, eyes) << "both eyes raised the count";
    EXPECT_TRUE(tsucr::within(eyes, rec.eye_areas));
    EXPECT_TRUE(tsucr::has(v().eye_moves, a)) << "the move is next to a new eye";
    EXPECT_TRUE(tsucr::has(v().tried, a));
    EXPECT_TRUE(tsucr::has(rec.group, a)) << "the move joins the target's group";
    EXPECT_TRUE(tsucr::has(rec.group, node.idx(0, 0)));
    EXPECT_EQ(rec.side_reps[1] & rec.side_reps[0], 0u);
    // The trial records: the played stone's string, and the marked frame at 63.
    const tsucr::b_gamt* mv = tsucr::trial_string(e(), a, a);
    ASSERT_NE(mv, nullptr);
    EXPECT_EQ(mv, e().node.trial_map[a][a]);
    EXPECT_EQ(mv, &e().node.trial_gamt[a][a]);
    EXPECT_TRUE(tsucr::has(mv->string, node.idx(0, 0)));
    EXPECT_EQ(mv->libs, eyes);
    const tsucr::b_gamt* mk = tsucr::trial_string(e(), a, 63);
    ASSERT_NE(mk, nullptr);
    EXPECT_TRUE(tsucr::has(mk->string, 63));
    EXPECT_EQ(mk->repr, 63);
    EXPECT_EQ(mk->nlib, tsucr::kEnd) << "the frame counts as never short of liberties";
    tsucr::b_gambwd(e().stack);
}

TEST_F(StagedTrial, DefenderMoveLeavingOneEye) {
    load(kTwoEyeSpace, 1);
    const int a = node.idx(0, 1);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
    EXPECT_EQ(tsucr::lichk(e(), a), 1);
    const tsucr::candval_t& rec = e().node.cand_eval[a];
    EXPECT_EQ(rec.eye_areas, node.cells({{0, 2}, {0, 3}})) << "one area of two points";
    EXPECT_EQ(rec.eye_areas2, rec.eye_areas) << "it raised the count by one";
    EXPECT_EQ(rec.eye_double, 0u);
    EXPECT_TRUE(tsucr::has(v().eye_moves, a)) << "the area lies next to the move";
    tsucr::b_gambwd(e().stack);
}

TEST_F(StagedTrial, AttackerWithoutDefenderSide) {
    // The vital point of three: no defender part left to read; the move is
    // marked as tried and in si_marks2, and no target zone is drawn.
    load(kTwoEyeSpace, 2);
    const int a = node.idx(0, 2);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 0), 0);
    EXPECT_EQ(tsucr::sichk(e(), a, 63, nullptr), -1);
    EXPECT_TRUE(tsucr::has(v().tried, a));
    EXPECT_TRUE(tsucr::has(v().si_marks2, a));
    EXPECT_EQ(e().node.cand_eval[a].tgt_zone, 0u);
    tsucr::b_gambwd(e().stack);
    // An end point: a target zone around the defender's stones.
    const int b = node.idx(0, 1);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, b, 0), 0);
    EXPECT_EQ(tsucr::sichk(e(), b, 63, nullptr), 0);
    const tsucr::candval_t& rec = e().node.cand_eval[b];
    EXPECT_TRUE(tsucr::within(mask(e().stack.gamt_cur->stones[1] & e().geo.region_mask), rec.tgt_zone));
    EXPECT_EQ(rec.tgt_zone & rec.enc_wall, 0u);
    EXPECT_TRUE(tsucr::has(rec.group, 63)) << "the enclosure's group holds the frame";
    tsucr::b_gambwd(e().stack);
}

TEST_F(StagedTrial, TrialRowsAreRebuiltForEachTrial) {
    // A row left over from another position points at a record on an empty
    // point; the trial clears the row first, so only the position's stones
    // have records and empty points read as no string.
    load(kFourSpace, 1);
    const int a = node.idx(0, 2);
    const int empty_pt = node.idx(0, 3);
    for (auto& r : e().node.trial_map[a]) r = &e().node.trial_gamt[a][0];
    EXPECT_EQ(tsucr::trial_string(e(), a, empty_pt), nullptr) << "a row without its played stone reads as none";
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 1), 0);
    tsucr::lichk(e(), a);
    const mask stones = e().stack.gamt_cur->stones[0] | e().stack.gamt_cur->stones[1];
    for (int i = 0; i < 64; ++i) {
        const tsucr::b_gamt* r = e().node.trial_map[a][i];
        if (tsucr::has(stones, i)) {
            ASSERT_NE(r, nullptr) << i;
            EXPECT_TRUE(tsucr::has(r->string, i)) << i;
        } else {
            EXPECT_EQ(r, nullptr) << i;
        }
    }
    EXPECT_EQ(tsucr::trial_string(e(), a, empty_pt), nullptr);
    EXPECT_EQ(tsucr::trial_string(e(), a, -1), nullptr);
    EXPECT_EQ(tsucr::trial_string(e(), a, 64), nullptr);
    EXPECT_EQ(tsucr::trial_string(e(), 64, a), nullptr);
    tsucr::b_gambwd(e().stack);
}

TEST_F(StagedTrial, EyeUnitsOfParts) {
    // No part: no eye (2). One point: one unit (2). Two separate points:
    // two units (0). A part that meets the group links counts two (0).
    load(kFiveSpace, 2);
    const int a = node.idx(0, 5);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 0), 0);
    tsucr::sichk(e(), a, 63, nullptr);
    EXPECT_EQ(tsucr::sichk_ss(e(), a, 0, 0), 2);
    EXPECT_EQ(tsucr::sichk_ss(e(), a, node.cells({{0, 1}}), 0), 2);
    EXPECT_EQ(tsucr::sichk_ss(e(), a, node.cells({{0, 1}, {0, 3}}), 0), 0);
    EXPECT_TRUE(tsucr::within(node.cells({{0, 1}, {0, 3}}), e().node.cand_eval[a].small_after));
    const mask three = node.cells({{0, 1}, {0, 2}, {0, 3}});
    EXPECT_EQ(tsucr::sichk_ss(e(), a, three, node.cells({{0, 4}})), 0) << "three points beside a link count two units";
    tsucr::b_gambwd(e().stack);
}

}  // namespace
namespace {

TEST_F(StagedTrial, DefenderFillingItsOwnLibertyBesideTheWall) {
    // Below the root (after the attacker's pass): the defender filled (0,6),
    // a point with only its own stones and the attacker's wall around it.
    // Every attacker trial then settles the node (4), unless the point was a
    // shared liberty of the defender at the parent (0). As the problem's
    // first move the fill is read out: no trial settles the node.
    const Board b = {"T....O.XM", "OOOOOOOXM", "XXXXXXXXM", "MMMMMMMMM", "#########",
                     "#########", "#########", "#########", "#########"};
    for (const bool first : {false, true})
        for (const bool shared : {false, true}) {
            SCOPED_TRACE(std::string(first ? "the first move, " : "below the root, ") +
                         (shared ? "shared at the parent" : "not shared"));
            ASSERT_EQ(node.load(b, first ? 1 : 2), TSU_RUNNING);
            tsucr::line_t& L = e().line;
            if (!first) {
                ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, tsucr::kPass, 0), 0);
                L.move_seq[0] = -1;
                L.plies[0] = tsucr::ply_record{};
            }
            const int D = first ? 1 : 2;
            const int d = node.idx(0, 6);
            ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, d, 1), 0);
            L.depth = D;
            L.move_seq[D - 1] = node.pt(0, 6);
            L.defender_to_move = 0;
            L.attacker_to_move = 1;
            tsucr::ply_record& P = L.plies[D - 1];
            P = tsucr::ply_record{};
            P.life_point = -1;
            P.life_zone = P.move_area = e().geo.region_mask;
            P.shared_libs_tm = shared ? bit(d) : 0;
            tsucr::gamvalp(e().geo, e().stack, e().node, e().report);
            tsucr::ply_record& c = L.cur_ply;
            c.life_point = -1;
            c.life_seed = d;
            c.move_area = e().geo.region_mask;
            ASSERT_EQ(tsucr::iki(e(), d, D, e().stack.gamt_cur), 0);
            std::string got;
            for (int col = 1; col <= 4; ++col) {
                const int a = node.idx(0, col);
                ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, a, 0), 0);
                got += static_cast<char>('0' + tsucr::sichk(e(), a, d, e().stack.gamt_cur - 1));
                tsucr::b_gambwd(e().stack);
            }
            EXPECT_EQ(got, shared || first ? "0000" : "4444");
        }
}

TEST_F(StagedTrial, KoValueOfATrial) {
    // The defender takes the ko at (1,1): the lone capturing stone with the
    // captured point as its liberty is the ko, so the value is the move. A
    // quiet move keeps an inherited ko point only while its lone stone is in
    // a ko; a point without a stone reads as no string (63).
    const Board ko = {".XO...M", "X.XO..M", ".XO...M", "......M", "T.....M", "MMMMMMM", "#######"};
    load(ko, 1);
    const int take = node.idx(1, 1), quiet = node.idx(3, 3);
    ASSERT_EQ(tsucr::b_gamchk(e().stack, e().geo, take, 1), 1);
    tsucr::lichk(e(), take);
    ASSERT_NE(e().stack.gamt_cur->kou, 0);
    EXPECT_EQ(tsucr::trial_ko_value(e(), take, tsucr::kNone), take);
    tsucr::b_gambwd(e().stack);
    ASSERT_GE(tsucr::b_gamchk(e().stack, e().geo, quiet, 1), 0);
    tsucr::lichk(e(), quiet);
    EXPECT_EQ(tsucr::trial_ko_value(e(), quiet, tsucr::kNone), tsucr::kNone);
    EXPECT_EQ(tsucr::trial_ko_value(e(), quiet, node.idx(1, 1)), tsucr::kNone) << "empty point: no string";
    EXPECT_EQ(tsucr::trial_ko_value(e(), quiet, node.idx(1, 2)), tsucr::kNone) << "the attacker's stone is no ko";
    tsucr::b_gambwd(e().stack);
    EXPECT_EQ(tsucr::trial_ko_value(e(), 64, tsucr::kNone), tsucr::kNone) << "no trial";
}

TEST_F(StagedTrial, DefenderStoneInsideAnAreaGivesNoTwoEyes) {
    // The corner six after the attacker's vital point: the defender's reply
    // at (0,1) stands inside the corner area, cut from the group at (0,2).
    // The shape lookup reads that stone as wall, so the area's code promises
    // two eyes; minimax kills. A quick win must be a win of the reference.
    const Board b = {"...TM###", ".X.OM###", "OOOOM###", "MMMMM###", "########", "########", "########", "########"};
    for (const int seki : {0, 1}) {
        const auto r = vakref::read({b, 1, seki});
        ASSERT_TRUE(r.complete);
        EXPECT_TRUE(r.wins.empty()) << "the vital point kills, sekiiki " << seki;
        load(b, 1, seki);
        for (int row = 0; row < 2; ++row)
            for (int col = 0; col < 3; ++col) {
                const int a = node.idx(row, col);
                if (!tsucr::has(e().stack.gamt_cur->empty, a) || tsucr::b_gamchk(e().stack, e().geo, a, 1) < 0)
                    continue;
                const int q = tsucr::lichk(e(), a);
                tsucr::b_gambwd(e().stack);
                const bool wins = std::find(r.wins.begin(), r.wins.end(), node.pt(row, col)) != r.wins.end();
                EXPECT_TRUE(q != 2 || wins) << "(" << row << "," << col << ") sekiiki " << seki;
            }
    }
}

}  // namespace
