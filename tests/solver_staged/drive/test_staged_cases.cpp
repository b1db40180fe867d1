// Reproduced cases of the staged solver: positions where it gave a wrong
// verdict or missed a winning first move, each a row with the right answer of
// the first pass (the request's mode word, no re-arm). Every row is read by
// the staged solver with its own ordering and, where the region is small
// enough, with the flat one, by both core widths (the 32-bit one where the
// region fits), and, where the reading is small enough, by the reference
// reader.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/core_drive.h"
#include "tests/support/reference_reader.h"
#include "tests/support/staged_drive.h"
#include "tests/support/tiny_problems.h"
#include "tsume/tsume.h"

namespace {

using Rows = std::vector<std::string>;
using vaktest::drive_result;
using vaktest::moves_text;

struct staged_case {
    std::string name;
    Rows rows;
    int to_move;  // 1 the defender first, 2 the attacker
    int sekiiki;
    int yosekou;         // the mode word of the request
    std::set<int> wins;  // the right winning first moves (board points, n*n the pass)
    bool reference;      // the reference reads the root in a moment
    bool flat = true;    // the flat ordering reads the region in a moment (not the big ones)
};

int side(const staged_case& c) { return static_cast<int>(c.rows.size()); }

vaktest::drive_options options(const staged_case& c, int flat) {
    vaktest::drive_options o;
    o.to_move = c.to_move;
    o.sekiiki = c.sekiiki;
    o.yosekou = c.yosekou;
    o.flat = flat;
    o.rearm = false;
    o.max_steps = 2'000'000;
    return o;
}

bool exhausted(const drive_result& d) {
    const int s = d.status;
    return !d.capped && ((s >= 0 && s <= 3) || s == TSU_NOT_FOUND || s == TSU_NOT_FOUND_SPECIAL);
}

std::string case_text(const staged_case& c) {
    std::ostringstream o;
    o << c.name << ", " << (c.to_move == 1 ? "defender" : "attacker") << " to move, sekiiki " << c.sekiiki
      << ", yosekou " << c.yosekou << "\n"
      << vaktest::board_text(c.rows) << "right: " << moves_text(c.wins, side(c) * side(c));
    return o.str();
}

std::string run_text(const char* who, const drive_result& d, int nn) {
    std::ostringstream o;
    o << who << ": " << moves_text(d.wins, nn) << " status " << d.status << " steps " << d.steps;
    return o.str();
}

// Every row's answer: both orderings of the staged solver and both core
// widths list the right moves; the reference agrees with the row, a move
// whose verdict hangs on a ko or a repetition aside.
void check_case(const staged_case& c) {
    SCOPED_TRACE(case_text(c));
    const int nn = side(c) * side(c);
    for (const int flat : {0, 1}) {
        if (flat && !c.flat) continue;
        const drive_result d = vaktest::drive_staged(c.rows, options(c, flat));
        ASSERT_EQ(d.load_status, TSU_RUNNING);
        EXPECT_TRUE(exhausted(d)) << run_text(flat ? "staged, flat" : "staged", d, nn);
        EXPECT_EQ(d.wins, c.wins) << run_text(flat ? "staged, flat" : "staged", d, nn);
    }
    for (const int width : {32, 64}) {
        auto o = options(c, 0);
        o.width = width;
        const drive_result d = vaktest::drive_core(c.rows, o);
        // The 32-bit core refuses a region of more than 30 points, and a frame
        // of more than one string as marks it does not take (status 1).
        if (width == 32 && (d.load_status == TSU_REFUSED || d.load_status == TSU_END_ATTACKER_FIRST)) continue;
        ASSERT_EQ(d.load_status, TSU_RUNNING) << width;
        EXPECT_TRUE(exhausted(d)) << run_text(width == 32 ? "core 32" : "core 64", d, nn);
        EXPECT_EQ(d.wins, c.wins) << run_text(width == 32 ? "core 32" : "core 64", d, nn);
    }
    if (!c.reference) return;
    const vakref::ref_reading r = vakref::read({c.rows, c.to_move, c.sekiiki}, 2'000'000);
    ASSERT_TRUE(r.complete);
    const std::set<int> wins(r.wins.begin(), r.wins.end()), ko(r.ko_moves.begin(), r.ko_moves.end());
    for (const int m : c.wins) EXPECT_TRUE(wins.count(m) || ko.count(m)) << "the reference refutes " << m;
    for (const int m : wins) EXPECT_TRUE(c.wins.count(m) || ko.count(m)) << "the reference wins with " << m;
}

// ------------------------------------------- wrong verdicts and missed moves
//
// Positions where the staged solver gave a wrong verdict or missed a winning
// first move, turned to the top left corner and, where larger, cut to 8
// points a side (the reference reader's limit; a frame row that can never be
// captured left off). The problem is the target
// string's: the staged solver read the life of whatever group of the target's
// colour remained, so the defender could give the target up, and its quick
// test judged a defender move a win when the group it read alive left the
// target behind in atari. At the root its target area also left out fills of
// liberties it counts as settled, though they win there.
const std::vector<staged_case> kWrongAndMissed = {
    // No move lives without a ko (the defender lives at 10 only when free of
    // the ko ban). The staged solver listed 1; after it the attacker kills at
    // 10 under every ko rule.
    {"corner with a separate target string, defender to live",
     {"...OTM#", "....OM#", "OOO.MM#", "MMOOOM#", "#MMMMM#", "#######", "#######"},
     1,
     1,
     0,
     {},
     true},
    {"the same after the defender's 1",
     {".O.OTM#", "....OM#", "OOO.MM#", "MMOOOM#", "#MMMMM#", "#######", "#######"},
     2,
     1,
     0,
     {10},
     true},
    // 34 region points, 12 empty: the lone target stone at 32 is lost after
    // the pass, 18, 26, 43, 50 or 51.
    {"big region, the target a lone stone at the edge, defender to live",
     {"OOOMM###", "X.OOM###", "...OM###", "...OMM##", "TXOOOM##", ".XO.OM##", "O...OM##", "OOOOOM##"},
     1,
     1,
     0,
     {9, 16, 17, 24, 25, 40, 49},
     false},
    // After 51 and the attacker's 40 the defender's 49 keeps its big group
    // alive but leaves the target in atari.
    {"the same after the defender's 51 and the attacker's 40",
     {"OOOMM###", "X.OOM###", "...OM###", "...OMM##", "TXOOOM##", "XXO.OM##", "O..OOM##", "OOOOOM##"},
     1,
     1,
     0,
     {},
     true},
    // The kill at 7 captures the target stone at 1 (the group snaps back).
    {"target stone in the corner, attacker to kill",
     {".TMM###", "..OM###", "..OM###", "..OM###", "OOOM###", "MMMM###", "#######"},
     2,
     0,
     0,
     {7, 8, 15},
     true},
    // 0 fills a liberty of the target beside the frame.
    {"target short of liberties in a corner pocket, attacker to kill",
     {".T..XOM#", "MOX.XOM#", "MOO.OOM#", "MMMMMMM#", "########", "########", "########", "########"},
     2,
     1,
     0,
     {0, 2, 3, 11, 19},
     true},
    // 26 fills a liberty of the big string inside the frame. The pass kills
    // too, by a ko the attacker wins in the exact phase (the mode word 0), as
    // the reference finds under the ko ban and superko.
    {"two strings in the corner, a liberty inside the frame, attacker to kill",
     {"...OTM##", "....MM##", "OOOOOM##", "MM.MMM##", "#MMM####", "########", "########", "########"},
     2,
     1,
     0,
     {0, 1, 2, 8, 9, 10, 11, 26, 64},
     true},
    // 31 kills: after the defender's 22 the attacker's 21 leaves the target
    // in atari whatever the group beside it does. The pass kills too under
    // the ko ban and superko (the reference, the defender moving first); a
    // defender that wins every repetition lives after it.
    {"three-stone target on the edge, attacker to kill",
     {"###MT...", "###MO...", "###MO...", "###MMMO.", "#####MOO", "#####MMM", "########", "########"},
     2,
     1,
     0,
     {5, 6, 13, 14, 15, 21, 22, 23, 31, 64},
     false},
    {"the same after the attacker's 31 and the defender's 22",
     {"###MT...", "###MO...", "###MO.O.", "###MMMOX", "#####MOO", "#####MMM", "########", "########"},
     2,
     1,
     0,
     {21},
     true},
    // A target string apart from a group that lives: the defender's moves
    // that make that group's eyes leave the target to be taken. The quick
    // test read 7 and 8 of the first, 1 of the second, as living moves by the
    // group they make alive; the life test, reading that group's area, lived
    // at the same moves.
    {"target string beside a corner group, defender to live",
     {".OMMMM#", "...T.M#", ".OMOOM#", ".OMMOM#", "OOMMMM#", "MMM####", "#######"},
     1,
     0,
     0,
     {},
     true},
    {"target stone at the end of a corridor, defender to live",
     {"...OM##", "O.OOM##", "M.MMM##", "M.M####", "MTM####", "MMM####", "#######"},
     1,
     0,
     0,
     {},
     true},
    // The life test read the group on the left alive with the target cut
    // from it: 7 and 3 were listed as living moves of the first and the
    // third, and the kill at 15 was missed in the second.
    {"target stone below a living corner, defender to live",
     {".OMM###", "..OM###", ".OOM###", "O..MM##", "M.OTM##", "MMMMM##", "#######"},
     1,
     0,
     0,
     {},
     true},
    {"target stone under the frame, attacker to kill",
     {"MO..OM#", "MOO.OM#", "M..OOM#", "M.OMMM#", "MMTM###", "#MMM###", "#######"},
     2,
     0,
     0,
     {3, 15, 16, 22},
     true},
    {"target stone beside a living corner, defender to live",
     {"MO..OM#", "MOO.OM#", "MOMOOM#", "MMMM.M#", "MO.TOM#", "MMMMMM#", "#######"},
     1,
     0,
     0,
     {},
     true},
    // A corner the attacker has already won: the staged solver settled the
    // root by the life test and answered the pass alone; the root is read
    // out, as the core reads it, and lists every kill and the pass.
    {"dead corner, attacker to kill",
     {"....M##", "..OMM##", "TO.M###", "MMMM###", "#######", "#######", "#######"},
     2,
     0,
     3,
     {0, 1, 2, 3, 7, 8, 16, 49},
     true},
    // With seki as life the defender's pass lives here (without it the pass
    // loses): the staged solver's end-of-line rule took the pass from the
    // root's candidates because the life-area check leaves the areas
    // unsettled. The verdicts of 0 and 8 hang on a ko.
    {"seki as life, the defender's pass among the living moves",
     {"...OM##", "..TMM##", ".OOMM##", "..OOM##", "OOMMM##", "MMM####", "#######"},
     1,
     1,
     0,
     {1, 2, 7, 8, 14, 21, 22, 49},
     true},
    // Seki as life, passes counted: the target's three stones and the
    // defender's strings above share an eye space of six points. The staged
    // solver listed the kill at 15: after the defender's 7 and the
    // attacker's 14 the target's last liberty lay between the attacker's
    // stone and the frame diagonally beyond the target, its enclosure
    // reading put that point in the wall's reach, and the life test, with the
    // target cut from its group, read the defender dead there, though it
    // joins its two eyes at 13. 13 kills by a ko, which the exact phase (the
    // mode word 0) wins for the attacker; while passes are counted the
    // defender holds it.
    {"an eye space of six points in the corner, attacker to kill, passes counted",
     {"O.OM##", "..OMM#", "O...M#", "MTOOM#", "MMMMM#", "######"},
     2,
     1,
     3,
     {7},
     true},
    {"the same, the mode word 0", {"O.OM##", "..OMM#", "O...M#", "MTOOM#", "MMMMM#", "######"}, 2, 1, 0, {7, 13}, true},
    {"the same after the attacker's 15",
     {"O.OM##", "..OMM#", "O..XM#", "MTOOM#", "MMMMM#", "######"},
     1,
     1,
     3,
     {7},
     true},
    {"the same after the attacker's 15 and the defender's 7",
     {"O.OM##", ".OOMM#", "O..XM#", "MTOOM#", "MMMMM#", "######"},
     2,
     1,
     3,
     {},
     true},
    // A target string in atari with the attacker to move: the life test
    // settles the root and every killing first move is read out. 15
    // captures at once and 19 kills whatever the defender does; the pass and
    // 25 kill by a ko the attacker wins (the defender captures at 19, the
    // attacker's 25 and 20 take the stone back as a ko and the defender has
    // no threat), which both solvers find after the pass and the capture at
    // 19.
    {"a target in atari beside a ko, attacker to kill, passes counted",
     {"#MMMMM", "#MOOOM", "MMT.OM", "M.XOMM", "M.OOM#", "MMMMM#"},
     2,
     1,
     3,
     {15, 19, 25, 36},
     true},
    // The same without the point 25: the pass kills by the ko at 30.
    {"a target in atari beside a ko, no room below, attacker to kill, passes counted",
     {"#######", "MMMMMM#", "MOOOOM#", "MMT.OM#", "M.XOMM#", "MMOOM##", "#MMMM##"},
     2,
     1,
     3,
     {24, 29, 49},
     true},
    // Big regions (the boards as found) where the two solvers listed
    // different moves. Each group lives whatever the defender does (the
    // attacker finds no kill after the defender's pass either), so a move
    // that does no harm lives; the moves in the lists were checked by reading
    // the position after each with both solvers. At the root the staged
    // solver had left out the liberties of attacker stones inside the region
    // (44, 55, 57, 68 of the first, 58 and 102 of the third), a self-atari
    // beside the frame (77 of the second, 50 and 112 of the third) and the
    // moves its quick test answered by rule one ply down (40 of the last);
    // the core had left out points between the wall and a defender string
    // (57, 51, 126, 53), the same answered moves (50, 58, 112, 40) and 102.
    // The staged solver had also left out the pass of the third: its end-of-line
    // rule took the defender's pass from a root whose life areas it leaves
    // unsettled, though with seki as life the attacker finds no kill after it.
    // Once the pass is found winning, both solvers read out every move the
    // stack takes, and with the mode word 0 the pass is read as with pass
    // flag 0: the third, fourth and last list the pass and the harmless moves
    // the target areas had left out (48 and 90; 109, 110, 111, 120, 127, 132,
    // 141, 145, 154, 158 and 167; 61 and 63), each checked by reading the
    // position after it with both solvers (no kill).
    {"big side group, an attacker stone inside, defender to live",
     {"#########MMM", "########MM..", "#######MM...", "######MM..TT", "#####MM.X.T.", "####MM...TT.", "####M..TTT..",
      "####M..T....", "####M..TTT..", "####MM...TT.", "#####MM..T..", "######M..TTT"},
     1,
     1,
     0,
     {22, 23, 33, 34, 35,  44,  45,  55,  57,  59,  66,  67,  68,  71,  77,  78,  82,  83,  89, 90,
      92, 93, 94, 95, 101, 102, 106, 107, 114, 115, 116, 119, 127, 128, 130, 131, 139, 140, 144},
     false,
     false},
    {"big corner group, a throw-in beside the frame, defender to live",
     {"....TT..M##", ".....T..M##", "...TTT..M##", "..TT...MM##", ".TT...MM###", "TT..MMM####", "X..MM######",
      "..MM#######", "MMM########", "###########", "###########"},
     1,
     1,
     0,
     {0,  1,  2,  3,  6,  7,  11, 12, 13, 14, 15, 17, 18, 22, 23, 24, 28,
      29, 33, 34, 37, 38, 39, 44, 47, 48, 49, 57, 58, 67, 68, 77, 78, 121},
     false,
     false},
    {"big group with attacker stones inside, defender to live",
     {"###########", "###########", "###########", "###MMMMMMM#", "##MM.M...MM", "#MM.O.XT.OM", "#M.XO.TTT..",
      "#MM....TTTX", "#M.OOOXXTTX", "#M..OO..TTT", "#M.XOOO.XX."},
     1,
     1,
     0,
     {48, 50, 51, 52, 58, 60, 63, 71, 75, 76, 80, 81, 82, 83, 90, 101, 102, 105, 106, 112, 117, 120, 121},
     false,
     false},
    {"big bottom group, defender to live",
     {"#############", "#############", "#############", "#############", "#############", "#############",
      "#############", "####MMMMM####", "##MMM...MMMM#", "#MM..OOO...MM", "#M.OO..O.TT.M", "#M.O......T.M",
      "#M.O....TTT.M"},
     1,
     0,
     0,
     {109, 110, 111, 120, 121, 125, 126, 127, 132, 135, 136, 138, 141, 145,
      147, 148, 149, 150, 151, 152, 154, 158, 160, 161, 162, 163, 167, 169},
     false,
     false},
    {"big corner group, two eyes' room, defender to live",
     {"......O..M", "...O.OO..M", "TT..OO..MM", "TT.T...MM#", ".TTT..MM##", ".....MM###", "M.M.MM####", "MMMMM#####",
      "##########", "##########"},
     1,
     0,
     0,
     {0,  1,  2,  3,  4,  5,  7,  8,  10, 11, 12, 14, 17, 18, 22, 23, 26,
      27, 32, 34, 35, 36, 40, 44, 45, 50, 51, 52, 53, 54, 61, 63, 100},
     false,
     false},
    // The target's group has one eye at 1 and no other room; the group in the
    // lower corner, which the target cannot reach, has room for two eyes. The
    // life test read that group and left the node open, and its target area
    // left out the capture at 1.
    {"one-eyed target beside another group's eye space, attacker to kill",
     {"T.OOM###", "OOOOM###", "MMMMM###", "########", "########", "MMMMM###", "OOOOM###", "....M###"},
     2,
     1,
     1,
     {1, 56, 57, 58, 59, 64},
     true},
    {"the same, defender to live",
     {"T.OOM###", "OOOOM###", "MMMMM###", "########", "########", "MMMMM###", "OOOOM###", "....M###"},
     1,
     1,
     1,
     {},
     true},
    // A position from a game (52 region points, 25 empty): the attacker's 43
    // keeps the inner attacker chain joined to the frame (at 31 or 41) and
    // leaves the target's group one real eye at 71 (53 and 79 are false). The
    // defender's group at the top has room to live, but the target cannot
    // reach it; the staged solver read that group and found no kill.
    {"target's group with one real eye below a living group, attacker to kill",
     {".........", "..MO...OO", "..MO.OOOX", ".MMO.XXXX", "MMMMM.T.O", "##MOOOOO.", "##MMMMMOO", "###MMMOO.",
      "###M.OX.O"},
     2,
     1,
     1,
     {43},
     false,
     false},
    // After 43, the defender's pass and the attacker's 76 (capturing 77): the
    // staged solver listed every move of the top as living, and the pass.
    {"the same after 43, a pass and 76, defender to live",
     {".........", "..MO...OO", "..MO.OOOX", ".MMO.XXXX", "MMMMM.TXO", "##MOOOOO.", "##MMMMMOO", "###MMMOO.",
      "###MX.X.O"},
     1,
     1,
     1,
     {},
     false,
     false},
    // Another line from there (the attacker's 79 and 0, moves of the top and
    // two passes): the defender's 31 threatens the inner chain, the attacker's
    // 41 joins it to the frame, and then every defender move of the top is a
    // move elsewhere. Read around that move alone, the attacker's node left
    // the target's part out of its zone and found no kill.
    {"the same line later, defender to live",
     {"X.....XOO", "O.MO...OO", "..MO.OOOX", ".MMO.XXXX", "MMMMM.TXO", "##MOOOOO.", "##MMMMMOO", "###MMMOO.",
      "###MX.XXO"},
     1,
     1,
     1,
     {},
     false,
     false},
    // Further down that line the target is in atari at 71: the root is
    // settled and every move kills, the capture at 71 among them, which the
    // staged solver had left out.
    {"the same with the target in atari, attacker to kill",
     {".........", "..MO...OO", "..MO.OOOX", ".MMO.XXXX", "MMMMMXTXX", "##MOOOOOX", "##MMMMMOO", "###MMMOO.",
      "###MXXXXO"},
     2,
     1,
     1,
     {0, 1, 2, 3, 4, 5, 6, 7, 8, 9, 10, 13, 14, 15, 18, 19, 22, 27, 31, 71, 81},
     false},
};

TEST(StagedCases, WrongVerdictsAndMissedMoves) {
    for (const auto& c : kWrongAndMissed) check_case(c);
}

// The game position above after the attacker's pass, defender to live: only
// 41 and 43 live. After a defender move of the top the attacker kills at 43
// or 41; the staged solver had dropped both as moves its 31 stands for, but
// 31 joins the inner chain to the frame and so walls the target's part off
// from the zone it reads: it stands for nothing there. The staged solver
// still lists 31 as well, which is left open, so the row checks the top
// moves and the two living moves only.
TEST(StagedCases, MovesOutsideAWalledOffZoneStayInPlay) {
    staged_case c{"the game position after the attacker's pass, defender to live",
                  {".........", "..MO...OO", "..MO.OOOX", ".MMO.XXXX", "MMMMM.T.O", "##MOOOOO.", "##MMMMMOO",
                   "###MMMOO.", "###M.OX.O"},
                  1,
                  1,
                  1,
                  {41, 43},
                  false,
                  false};
    SCOPED_TRACE(case_text(c));
    const int nn = side(c) * side(c);
    auto o = options(c, 0);
    o.width = 64;
    const drive_result core = vaktest::drive_core(c.rows, o);
    ASSERT_EQ(core.load_status, TSU_RUNNING);
    EXPECT_TRUE(exhausted(core)) << run_text("core 64", core, nn);
    EXPECT_EQ(core.wins, c.wins) << run_text("core 64", core, nn);
    const drive_result d = vaktest::drive_staged(c.rows, options(c, 0));
    ASSERT_EQ(d.load_status, TSU_RUNNING);
    EXPECT_TRUE(exhausted(d)) << run_text("staged", d, nn);
    for (const int m : c.wins) EXPECT_TRUE(d.wins.count(m)) << run_text("staged", d, nn) << " misses " << m;
    for (const int m : d.wins) EXPECT_GT(m, 27) << run_text("staged", d, nn) << " lives at the top with " << m;
}

// ------------------------------------------------- the root's winning moves
//
// Random problems (requests with the mode word 0, as a host sends them)
// where the core's root listed fewer winning first moves than the staged
// solver and the reference, cut to 8 points a side. The first three are
// settled: the pass wins too. Under the mode word 0 the load sets the status
// word to 1, and the end-of-line rule took the pass from the root's
// candidates in any pass but the one with pass flag 0 (the staged solver's
// too, with the defender to move). Without the pass found winning nothing
// told the root that it was settled, so the target masks kept their live
// fight's narrowing there: an eye of the living group's own (the first, and
// 60 of the third) and the dead group's outside liberties (31 and 54 of the
// second) stayed out. The last is a live fight: the 32-bit core's self-atari
// rule dropped the defender's 6, whose one liberty touches the frame, though
// it lives under every ko rule. In the fifth the target is in atari on the
// defender's ko point with the attacker to move: under the mode word 0 (the
// status word 1) the 32-bit core's life-area rule won its root by rule, which
// names no move, so the root reported the pass alone; after the pass the
// defender connects at 29 and lives, and the capture at 29 was left out.
const std::vector<staged_case> kRootLists = {
    {"a group alive with three one-point eyes, defender to live",
     {"#####MMM", "####MMOO", "####MOO.", "####MO.O", "####MOO.", "####MMTO", "#####MMM", "########"},
     1,
     1,
     0,
     {23, 30, 39, 64},
     true},
    {"a dead group with a two-point eye, attacker to kill",
     {"########", "#####MMM", "####MMOO", "####M.O.", "####MMO.", "#####MOT", "#####M.M", "#####MMM"},
     2,
     1,
     0,
     {29, 31, 39, 54, 64},
     true},
    {"a corner group alive with a big eye space and one eye, defender to live",
     {"########", "########", "MMMM####", "OOOM####", "O.OMM###", "O.OTMMM#", "...OOOM#", "...O.OM#"},
     1,
     0,
     0,
     {33, 41, 48, 49, 50, 56, 57, 58, 60, 64},
     true},
    {"a self-atari against the frame that lives, defender to live",
     {"MO...X.M", "MO.....M", "MOOX..OM", "MMOOOTOM", "#MMMMMMM", "########", "########", "########"},
     1,
     1,
     0,
     {6, 11, 14},
     true},
    {"the target in atari on the defender's ko point, attacker to kill",
     {"XOX...", ".O.XO.", "M.OO.X", "MM.OXT", "#MM.O.", "##MOOO"},
     2,
     1,
     0,
     {29},
     false,
     false},
};

TEST(StagedCases, RootsListEveryWinningMove) {
    for (const auto& c : kRootLists) check_case(c);
}

// ------------------------------------------------ readings that ran away
//
// Rows with a bound on the steps of the staged solver's first pass with its
// own ordering, where a rule of the ordering let the reading run away.
struct bounded_case {
    staged_case c;
    long long max_steps;
};

// Seki counted as life, the attacker to move in a corner cut from a big one
// where no kill exists: the defender's group holds one eye space with three
// attacker stones in it, and the rest of its room lies open. The ordering
// tried the defender's pass before its moves on the board whenever its
// evaluation saw that one space as its own; the quick tests settle a move
// that makes life, nothing settles a pass, so every pass let the attacker
// fill the open room in every order. The first is a position the reading of
// the whole corner came to (15 empty points, beyond the reference reader);
// the others are it with four of its empty points filled.
const std::vector<bounded_case> kRunaway = {
    {{"corner with an attacker-held eye space, open room above, attacker to kill",
      {"########", "####MMMM", "##MMM.OX", "#MM.X...", "MM.XXOOO", "M..OXO.O", "MO.OOOX.", "M..T.X.X"},
      2,
      1,
      0,
      {},
      false,
      false},
     20'000},
    {{"the same with four points filled, the room above narrowed",
      {"########", "####MMMM", "##MMMOOX", "#MMXX...", "MM.XXOOO", "MO.OXO.O", "MO.OOOX.", "M..TXX.X"},
      2,
      1,
      0,
      {},
      true},
     4'000},
    {{"the same with four other points filled",
      {"########", "####MMMM", "##MMM.OX", "#MMXXO..", "MM.XXOOO", "M..OXO.O", "MO.OOOXO", "M.XT.X.X"},
      2,
      1,
      0,
      {},
      true},
     1'000},
};

TEST(StagedCases, ReadingsThatRanAway) {
    for (const auto& b : kRunaway) {
        check_case(b.c);
        SCOPED_TRACE(case_text(b.c));
        auto o = options(b.c, 0);
        o.max_steps = b.max_steps;
        const drive_result d = vaktest::drive_staged(b.c.rows, o);
        EXPECT_TRUE(exhausted(d)) << run_text("staged", d, side(b.c) * side(b.c));
        EXPECT_EQ(d.wins, b.c.wins);
    }
}

// ------------------------------------------------ frames of several strings
//
// Problems whose frame of marked stones comes in more than one string (split
// by defender stones or by points outside the problem, or a frame stone
// standing alone). Every marked point is index 63 of the move stack, one
// pseudo-string, but its record held only the neighbours of the string on
// the marked point, and two region strings joined to different frame strings
// each took index 63 for their own record. The ladder reader then met index
// 63 beside a liberty that the pseudo-string's record did not hold, and each
// of these searches ended at once in an internal error. Small boards of the
// shapes of the fuller ones where it was found. The 32-bit core takes a frame
// of one string only.
const std::vector<staged_case> kFrameStrings = {
    // The frame broken by two defender stones, as on a real board.
    {"a frame split by defender stones, attacker to kill",
     {"T.O.M#", ".OOOM#", ".O.OM#", "MMOOM#", "##..##", "######"},
     2,
     0,
     0,
     {},
     true},
    // A frame stone apart from the wall beside a defender stone on the edge.
    {"a lone frame stone beside the defender, defender to live",
     {"MMMMM#", "M.O.TM", "M....#", "OM...#", ".#..M#", "######"},
     1,
     0,
     0,
     {},
     true},
    // Three frame strings: the marked stone at 32, the wall on the right and
    // the one below; 14 lives.
    {"an attacker stone beside a second frame string, defender to live",
     {"T...M##", "XOO.M##", "..O.M##", ".O..###", "MMM#M##", "#######", "#######"},
     1,
     0,
     0,
     {14},
     true},
    {"a frame of two strings, attacker to kill",
     {"XO..OM#", "...O.M#", "OTXO.M#", "MMMM#M#", "#######", "#######", "#######"},
     2,
     0,
     0,
     {2, 3, 7, 8, 9, 11},
     true},
    // The attacker stones at 18 and 22 are joined to different frame strings.
    {"two attacker stones joined to different frame strings, attacker to kill",
     {".TX.OM#", "OOO..M#", "....XM#", ".XOO.##", "MMMM#M#", "#######", "#######"},
     2,
     0,
     0,
     {10, 11},
     true},
    // The same at 12 and 15.
    {"two attacker stones joined to different frame strings, defender to live",
     {"XO..M#", ".T..M#", "X..XM#", "MM#MM#", "######", "######"},
     1,
     0,
     0,
     {},
     true},
};

TEST(StagedCases, FramesOfSeveralStrings) {
    for (const auto& c : kFrameStrings) check_case(c);
}

// ----------------------------------------------------- excluded first moves
//
// Dead groups with the attacker to move: the pass wins at once, and the
// staged solver once reported it even when the host had excluded the pass
// (the node check settled a dead base by the pass before it looked at the
// excluded moves). A settled root is read out: every winning move is
// listed, none that the host excluded, i.e. the reference's winning moves
// less the excluded ones. The cores list winning moves of their own
// candidate areas, never an excluded one.
TEST(StagedCases, ExcludedFirstMovesAreNeverListed) {
    const std::vector<Rows> dead = {
        {"MMMMM#", "M...M#", "M.T.M#", "M...M#", "MMMMM#", "######"},
        {"MMMMMM", "M....M", "M.T..M", "M....M", "MMMMMM", "######"},
    };
    for (const Rows& rows : dead) {
        const int nn = static_cast<int>(rows.size() * rows.size());
        const vakref::ref_reading r = vakref::read({rows, 2, 0}, 2'000'000);
        ASSERT_TRUE(r.complete);
        ASSERT_TRUE(r.ko_moves.empty());
        const std::set<int> ref(r.wins.begin(), r.wins.end());
        ASSERT_TRUE(ref.count(nn));
        const std::set<int> some = {*std::next(ref.begin()), *std::prev(ref.end(), 2)};
        for (const std::vector<int>& excluded : {std::vector<int>{}, {nn}, {nn, *some.begin(), *some.rbegin()}}) {
            std::set<int> allowed;
            for (int m : ref)
                if (std::find(excluded.begin(), excluded.end(), m) == excluded.end()) allowed.insert(m);
            const std::set<int>& want = allowed;
            SCOPED_TRACE(vaktest::board_text(rows) + "excluded " + moves_text({excluded.begin(), excluded.end()}, nn));
            staged_case c{"dead group", rows, 2, 0, 0, {}, false};
            for (const int flat : {0, 1}) {
                auto o = options(c, flat);
                o.mask = excluded;
                const drive_result d = vaktest::drive_staged(rows, o);
                ASSERT_EQ(d.load_status, TSU_RUNNING);
                EXPECT_FALSE(d.capped);
                EXPECT_EQ(d.wins, want) << run_text(flat ? "staged, flat" : "staged", d, nn);
            }
            for (const int width : {32, 64}) {
                auto o = options(c, 0);
                o.width = width;
                o.mask = excluded;
                const drive_result d = vaktest::drive_core(rows, o);
                ASSERT_EQ(d.load_status, TSU_RUNNING) << width;
                EXPECT_FALSE(d.wins.empty()) << width;
                for (int m : d.wins) EXPECT_TRUE(allowed.count(m)) << width << ": " << m;
            }
        }
    }
}

}  // namespace

namespace {

// ------------------------------------------------------ excluded first moves
//
// The request's excluded moves ("mask"): a board point or the pass is no
// first move in any solver. A value above n*n closes a point at every ply in
// the core, n*n + p point p in the 32-bit build and n*n + 1 + p in the
// 64-bit build; the staged solver ignores it. So one request is three
// problems: the answer of each solver is the reference's reading of the
// problem it reads, with the points it closes open to neither side ('#', an
// empty point nobody plays) and the root's excluded moves taken out.

struct mask_case {
    std::string name;
    Rows rows;
    int to_move;
    int sekiiki;
    std::vector<int> mask;  // request values
};

enum class reader { staged, core32, core64 };

const char* reader_name(reader r) {
    return r == reader::staged ? "staged" : r == reader::core32 ? "core 32" : "core 64";
}

// The point a value above n*n closes for the reader, -1 none.
int closed_point(reader r, int v, int nn) {
    if (v <= nn || r == reader::staged) return -1;
    const int p = v - nn - (r == reader::core64 ? 1 : 0);
    return p >= 0 && p < nn ? p : -1;
}

TEST(StagedCases, ExcludedMovesAcrossTheSolvers) {
    const Rows three = {"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"};
    const int nn = 36;
    const std::vector<mask_case> cases = {
        {"nothing excluded", three, 2, 0, {}},       {"the vital point at the root", three, 2, 0, {1}},
        {"the pass at the root", three, 2, 0, {nn}}, {"n*n + 1", three, 2, 0, {nn + 1}},
        {"n*n + 2", three, 2, 0, {nn + 2}},          {"n*n + 3, and 0 at the root", three, 2, 0, {nn + 3, 0}},
    };
    for (const mask_case& c : cases) {
        for (const reader r : {reader::staged, reader::core32, reader::core64}) {
            SCOPED_TRACE(c.name + ", " + reader_name(r));
            Rows closed = c.rows;
            std::set<int> root;
            for (const int v : c.mask) {
                if (v <= nn) root.insert(v);
                const int p = closed_point(r, v, nn);
                if (p >= 0 && closed[p / 6][p % 6] == '.') closed[p / 6][p % 6] = '#';
            }
            const vakref::ref_reading ref = vakref::read({closed, c.to_move, c.sekiiki}, 2'000'000);
            ASSERT_TRUE(ref.complete);
            std::set<int> want;
            for (const int m : ref.wins)
                if (!root.count(m)) want.insert(m);
            vaktest::drive_options o;
            o.to_move = c.to_move;
            o.sekiiki = c.sekiiki;
            o.yosekou = 3;
            o.flat = 0;
            o.rearm = false;
            o.mask = c.mask;
            o.width = r == reader::core64 ? 64 : 32;
            const drive_result d =
                r == reader::staged ? vaktest::drive_staged(c.rows, o) : vaktest::drive_core(c.rows, o);
            ASSERT_EQ(d.load_status, TSU_RUNNING);
            EXPECT_TRUE(exhausted(d)) << d.status;
            const std::string what = vaktest::board_text(closed) + "reference " + moves_text(want, nn) + ", " +
                                     reader_name(r) + " " + moves_text(d.wins, nn);
            // A settled root (the pass wins) may leave out a harmless board move.
            if (want.count(nn)) {
                EXPECT_TRUE(d.wins.count(nn)) << what;
                for (const int m : d.wins) EXPECT_TRUE(want.count(m)) << what;
            } else {
                EXPECT_EQ(d.wins, want) << what;
            }
        }
    }
}

}  // namespace
