// Escape test of the 64-bit core: the pattern table, escape points and moves
// of first-line shapes on crafted boards, and the ladder escape of a string in
// atari on the move stack.
#include <gtest/gtest.h>

#include <cstdint>
#include <map>
#include <memory>
#include <sstream>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/escape.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/shichk.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using M = std::uint64_t;
using Node = vaktest::core_node<M>;
using vaktest::code_board;
using vaktest::Rows;
// Upper bound for region indexes at this mask width: usable indexes run from 0 to W - 1. The tests
// below use it as a guard before array reads and as the smallest index that must be rejected.
constexpr int W = width<M>::W;

// The non-zero patterns, code: value (set B << 8 | set A).
constexpr const char* kPatternListing = R"(
000: 0303, 001: 0a0e, 002: 0c2d, 003: 0820, 004: 220b, 005: 2222, 006: 2821, 007: 3020, 008: 2222, 009: 2222, 00a: 2121, 00b: 2020
00c: 2222, 00d: 2222, 00e: 2121, 00f: 2020, 010: 0202, 012: 080c, 014: 0022, 016: 2828, 018: 0202, 01a: 2024, 01c: 0202, 01e: 2020
020: 0101, 021: 0404, 024: 0101, 025: 3020, 028: 0101, 029: 2020, 02c: 0101, 02d: 2020, 040: 0303, 041: 020c, 042: 0909, 043: 0808
048: 0202, 049: 2222, 04a: 2021, 04b: 2020, 050: 0200, 052: 0008, 058: 0202, 05a: 2020, 060: 0101, 068: 0101, 069: 2030, 080: 0303
081: 0602, 082: 0505, 083: 0400, 084: 0303, 085: 1222, 086: 1121, 087: 1020, 090: 0200, 092: 0400, 094: 0202, 096: 1010, 0a0: 0101
0a1: 0400, 0a4: 0101, 0a5: 1020, 0c0: 0303, 0c1: 0202, 0c2: 0101, 0d0: 0200, 0e0: 0101, 100: 0303, 101: 0202, 102: 0d0d, 103: 0800
104: 0a03, 105: 0822, 106: 0828, 107: 0820, 108: 0202, 109: 2222, 10a: 2024, 10b: 2020, 10c: 2222, 10d: 2222, 10e: 2020, 10f: 2020
110: 0202, 112: 0c08, 114: 0202, 116: 0808, 118: 0202, 11a: 2024, 11c: 0202, 11e: 2020, 120: 0101, 121: 0404, 124: 0011, 125: 0820
128: 0101, 129: 0404, 12c: 0101, 12d: 2020, 140: 0303, 141: 0202, 142: 0909, 143: 0800, 148: 0303, 149: 0222, 14a: 2021, 14b: 2020
150: 0200, 152: 0800, 158: 0202, 15a: 2020, 160: 0101, 168: 0101, 169: 2000, 180: 0303, 181: 0602, 182: 0505, 183: 0400, 184: 0303
185: 0202, 186: 0101, 190: 0200, 192: 0400, 1a0: 0101, 1a1: 0400, 1a4: 0101, 1c0: 0303, 1c1: 0202, 1c2: 0101, 1d0: 0200, 1e0: 0101
200: 0303, 201: 0602, 202: 0d0d, 203: 0c00, 204: 0303, 205: 3f02, 206: 0909, 207: 1800, 208: 0303, 209: 0202, 20a: 1405, 20b: 1000
20c: 0202, 20d: 1202, 20e: 1101, 20f: 1000, 210: 0202, 212: 0c0c, 214: 0202, 216: 0808, 218: 0202, 21a: 1404, 21c: 0202, 21e: 1000
220: 0101, 221: 0404, 224: 0101, 225: 1800, 228: 0101, 229: 0404, 22c: 0101, 22d: 1000, 240: 0303, 241: 0202, 242: 0909, 243: 0800
248: 0303, 249: 0212, 24a: 1101, 24b: 1010, 250: 0200, 252: 0800, 258: 0200, 25a: 1000, 260: 0101, 280: 0303, 281: 0602, 282: 0505
283: 0400, 284: 0303, 285: 1202, 286: 1101, 287: 1000, 290: 0200, 292: 0400, 294: 0202, 296: 1000, 2a0: 0101, 2a1: 0400, 2a4: 0101
2a5: 1000, 2c0: 0303, 2c1: 0202, 2c2: 0101, 2d0: 0200, 2e0: 0101, 300: 0303, 301: 0602, 302: 0d0d, 303: 0c00, 304: 0303, 305: 0a02
306: 0909, 307: 0800, 308: 0303, 309: 0202, 30a: 0505, 30b: 0400, 30c: 0202, 30d: 0202, 30e: 0101, 310: 0202, 312: 0c0c, 314: 0202
316: 0808, 318: 0202, 31a: 0404, 31c: 0202, 320: 0101, 321: 0404, 324: 0101, 325: 0800, 328: 0101, 329: 0400, 32c: 0101, 340: 0303
341: 0202, 342: 0909, 343: 0800, 348: 0303, 349: 0202, 34a: 0101, 350: 0200, 352: 0800, 358: 0200, 360: 0101, 380: 0303, 381: 0602
382: 0505, 383: 0400, 384: 0303, 385: 0202, 386: 0101, 390: 0200, 392: 0400, 3a0: 0101, 3a1: 0400, 3a4: 0101, 3c0: 0303, 3c1: 0202
3c2: 0101, 3d0: 0200, 3e0: 0101
)";

// Blanks out the separators and then reads hexadecimal tokens in pairs, code first. The entry
// "001: 0a0e" gives {0x001, 0x0a0e}, so set B is 0x0a (d1 and d3) and set A is 0x0e (d1, d2 and
// d3). Listing order and repeated codes are kept, which lets the table test detect duplicates.
std::vector<std::pair<int, int>> parse_listing() {
    std::vector<std::pair<int, int>> out;
    std::string text(kPatternListing);
    // The loop variable has to be a reference, since the characters are replaced inside text
    // itself.
    for (char& c : text)
        if (c == ',' || c == ':' || c == '\n') c = ' ';
    std::istringstream in(text);
    std::string code, value;
    while (in >> code >> value) out.emplace_back(std::stoi(code, nullptr, 16), std::stoi(value, nullptr, 16));
    return out;
}

// Compares the table with the listing in both directions: each listed code must hold its value,
// and codes that are not listed must hold zero.
TEST(EscapeTable, HoldsExactlyTheListedPatterns) {
    const auto listed = parse_listing();
    // A token lost from the listing would shift or drop pairs, so the test stops here rather than
    // report a long run of false mismatches.
    ASSERT_EQ(listed.size(), 255u);
    std::map<int, int> want;
    for (const auto& [code, value] : listed) {
        // emplace keeps the first value and returns false for a repeated code. Without this check
        // a duplicate would still count towards the 255 entries while another code was missing.
        EXPECT_TRUE(want.emplace(code, value).second) << "code listed twice: " << std::hex << code;
        // The loop below ends at 1023, so a larger code would never be compared with the table.
        EXPECT_LT(code, 1024);
    }
    int nonzero = 0;
    for (int code = 0; code < 1024; ++code) {
        const auto it = want.find(code);
        // A code missing from the map expects 0, which makes stray non-zero table entries fail
        // too.
        const int expect = it == want.end() ? 0 : it->second;
        EXPECT_EQ(tsuctb::tardtbl[code], expect) << "code " << std::hex << code;
        if (tsuctb::tardtbl[code]) ++nonzero;
        // Only the two 6-bit selections are used.
        EXPECT_EQ(tsuctb::tardtbl[code] & ~0x3f3f, 0) << "code " << std::hex << code;
    }
    // The per-code comparison would accept a listed value of 0000 against a zero entry; this count
    // would then fall below 255.
    EXPECT_EQ(nonzero, 255);
}

// Point codes beyond the default legend: stones that carry a class.
const std::map<char, int> kClassStones = {
    {'A', 0x12},  // attacker stone, class 1
    {'P', 0x11},  // defender stone, class 1
    {'B', 0x21},  // defender stone, class 2
    {'C', 0x31},  // defender stone, class 3
    {'D', 0x32},  // attacker stone, class 3
};

// Loads rows with the defender (to_move 1) or the attacker (2) to move and reads
// the node as far as the escape test: census and life test (the grown marked groups).
Node load(const Rows& rows, int to_move) {
    Node L;
    code_board board(rows, kClassStones);
    // The side to move is part of the problem record, so it has to be set before the board is
    // loaded.
    board.pa.to_move = to_move;
    // EXPECT is used because the ASSERT macros can only be used in functions that return void.
    // After a failed load the function therefore still runs on.
    EXPECT_EQ(L.load(board), TSU_RUNNING);
    // The order matters: the census fills the node's string and liberty sets first, and the life
    // test then works on them. The callers run the escape check or the ladder escape on the
    // result.
    tsucore::gamvalp(L.e());
    tsucore::iki(L.e());
    return L;
}

// Two complete first-line shapes along the bottom edge of a 7x7 board:
//   row 5: (5,1) class 3, (5,2) class 1, (5,3) class 1, (5,4) class 3
//   row 6: (6,1) class 3, (6,2) class 2, (6,3) class 2, (6,4) class 3
// q = (6,3): d0 (5,3), d1 (5,2), d2 (6,3), d3 (6,2), d4 (6,4), d5 (5,4)
// q = (6,2): d0 (5,2), d1 (5,3), d2 (6,2), d3 (6,3), d4 (6,1), d5 (5,1)
struct edge_case {
    const char* name;
    Rows rows;
    // 1 is the defender, called the runner in the case names, and 2 is the attacker, called the
    // owner.
    int to_move;
    // The complete expected set as (row, column) cells. It is compared as a mask, so the order of
    // the cells is free, but one point too many fails just like a missing one.
    vaktest::Cells esc_pts;
    // Expected forcing escape moves; an empty list demands that none is reported.
    vaktest::Cells esc_moves;
};

// Both shapes share the four middle points, and the expected set is the union of what each
// contributes. In the blocked empty case set A is 0x03, that is d0 and d1. For q = (6,3) these are
// (5,3) and (5,2), for q = (6,2) the same two swapped, so exactly these two drop out of the eight
// points.
std::vector<edge_case> edge_cases() {
    // Several cases differ in one condition only. In the last two, the marked stone at (4,3)
    // touches the owner stone on (5,3), which is d0 of q = (6,3). That shape then gives nothing,
    // and its own points (5,4) and (6,4) are missing; with the marked stone far away at (0,0) they
    // return.
    return {
        {"empty shape, runner to move, open inland: every point escapes",
         {"M.....T", ".......", ".......", ".......", ".......", ".caac..", ".cbbc.."},
         1,
         {{5, 1}, {5, 2}, {5, 3}, {5, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}},
         {}},
        {"empty shape, runner to move, inland blocked: set A is removed",
         {"M.....T", ".......", ".......", ".......", "..O.O..", ".caac..", ".cbbc.."},
         1,
         {{5, 1}, {5, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}},
         {}},
        {"empty shape, owner to move: set B is removed",
         {"M.....T", ".......", ".......", ".......", ".......", ".caac..", ".cbbc.."},
         2,
         {{5, 1}, {5, 4}, {6, 1}, {6, 2}, {6, 3}, {6, 4}},
         {}},
        {"runner stone on d5: capture case, the owner may take d4",
         {"M.....T", ".......", ".......", ".......", ".......", ".caaC..", ".cbbc.."},
         2,
         {{6, 4}, {5, 1}, {6, 1}, {6, 2}, {6, 3}},
         {}},
        {"runner stone on d5 and owner stone on d4: d2 joins",
         {"M.....T", ".......", ".......", ".......", ".......", ".caaC..", ".cbbD.."},
         2,
         {{6, 4}, {6, 3}, {5, 1}, {6, 1}, {6, 2}},
         {}},
        {"runner stone on d5, runner to move, no atari on d0: nothing",
         {"M.....T", ".......", ".......", ".......", ".......", ".caaC..", ".cbbc.."},
         1,
         {{5, 2}, {5, 3}, {6, 2}, {6, 3}, {6, 1}, {5, 1}},
         {}},
        {"only d2 taken, d1 a marked liberty: d1 is the escape move",
         {"......T", ".......", ".......", ".......", "..M....", ".caac..", ".cbBc.."},
         2,
         {{5, 3}, {6, 3}, {6, 2}, {6, 4}, {5, 4}, {5, 2}, {6, 1}},
         {{5, 2}}},
        {"only d2 taken, d1 no marked liberty: the table decides",
         {"M.....T", ".......", ".......", ".......", ".......", ".caac..", ".cbBc.."},
         2,
         {{5, 3}, {6, 3}, {6, 2}, {6, 4}, {5, 2}, {6, 1}},
         {}},
        {"runner on d1 and d3, owner on d0: d5 is the escape move",
         {"M.....T", ".......", ".......", ".......", ".......", ".cPAc..", ".cBbc.."},
         2,
         {{5, 2}, {5, 3}, {6, 2}, {6, 3}, {6, 4}},
         {{5, 4}}},
        {"owner stone on d0 inside the marked group: that shape is ignored",
         {"......T", ".......", ".......", ".......", "...M...", ".caAc..", ".cbbc.."},
         1,
         {{5, 3}, {6, 2}, {6, 3}, {6, 1}, {5, 1}},
         {}},
        {"owner stone on d0 outside the marked group: both shapes count",
         {"M.....T", ".......", ".......", ".......", ".......", ".caAc..", ".cbbc.."},
         1,
         {{5, 3}, {6, 1}, {6, 2}, {6, 3}, {6, 4}, {5, 1}, {5, 4}},
         {}},
    };
}

TEST(EscapeCheck, FirstLineShapes) {
    for (const edge_case& c : edge_cases()) {
        SCOPED_TRACE(c.name);
        Node L = load(c.rows, c.to_move);
        // The loader must have recognised both shapes, otherwise the expected unions have no
        // meaning. A failure here leaves the whole test, so later cases are not run.
        ASSERT_EQ(L.e().problem.esc_desc_count, 2);
        // The depth is taken before the call because the check must leave the move stack as deep
        // as it found it.
        const int before = L.e().stack.gamt_count;
        EXPECT_EQ(tsuctb::escchk(L.e()), 0);
        EXPECT_EQ(L.e().stack.gamt_count, before);
        const M want_pts = L.cells(c.esc_pts);
        const M want_moves = L.cells(c.esc_moves);
        EXPECT_EQ(L.e().node.vald.esc_pts, want_pts) << std::hex << L.e().node.vald.esc_pts << " want " << want_pts;
        EXPECT_EQ(L.e().node.vald.esc_moves, want_moves);
    }
}

TEST(EscapeCheck, NoDescriptorsLeavesTheRecordEmpty) {
    Node L = load({"M.....T", ".......", ".......", ".......", ".......", ".......", "......."}, 1);
    ASSERT_EQ(L.e().problem.esc_desc_count, 0);
    // An arbitrary non-zero mark: if the check cleared or recomputed the field without a
    // descriptor, the 5 would be lost.
    L.e().node.vald.esc_pts = 5;  // must be left as it is
    tsuctb::escchk(L.e());
    EXPECT_EQ(L.e().node.vald.esc_pts, 5u);
    EXPECT_EQ(L.e().node.vald.esc_moves, 0u);
}

// A descriptor field that is no index below the width counts as an absent point.
TEST(EscapeCheck, FieldsOutsideTheTableAreAbsent) {
    Node L = load({"M.....T", ".......", ".......", ".......", ".......", ".caac..", ".cbbc.."}, 1);
    ASSERT_EQ(L.e().problem.esc_desc_count, 2);
    // Only the first shape is kept, since the second would add its own points to the union and
    // hide the effect of the absent fields.
    L.e().problem.esc_desc_count = 1;
    // The three bad values cover the first index past the end, a negative one and one far too
    // large.
    L.e().problem.esc_desc[0][4] = W;
    L.e().problem.esc_desc[0][5] = -7;
    L.e().problem.esc_desc[0][1] = 1000;
    // With d1, d4 and d5 absent, the shape has d0, d2 and d3 left. Set A takes out d0, so d2 and
    // d3 remain. These are (6,2) and (6,3) whichever of the two shapes comes first.
    tsuctb::escchk(L.e());
    // d1 absent: no open flag and no bit for it; set A of code 0 is d0, d1.
    EXPECT_EQ(L.e().node.vald.esc_pts, L.cells({{6, 3}, {6, 2}}));
}

// --- Ladder escape of a string in atari ---

struct nige_case {
    const char* name;
    Rows rows;
    std::pair<int, int> string_at;  // the string in atari
    bool with_caps;                 // pass vald.atari as the capturable stones
    // True when the reading must return an empty mask; a string that is caught gives a non-zero
    // one.
    bool escapes;
};

// Checks the depth and the address of the top record, because an equal count alone would not show
// that the current record pointer was put back.
void expect_stack_kept(tsuobj<M>& e, int count, const b_gamt<M>* top) {
    EXPECT_EQ(e.stack.gamt_count, count);
    EXPECT_EQ(e.stack.gamt_cur, top);
}

TEST(EscapeLadder, StringsInAtari) {
    // The last two cases share one board. The string (6,2)-(6,3) has its only liberty at (6,1),
    // where extending is suicide, but the stone at (6,4) is itself in atari at (6,5). Taking it
    // saves the string, and the reading considers that only when the stone is passed among the
    // capturable ones.
    const std::vector<nige_case> cases = {
        {"lone stone whose corner liberty has one empty neighbour: no reading",
         {"M.....T", ".......", ".......", ".......", ".......", ".XX....", ".OX...."},
         {6, 1},
         false,
         true},
        {"two stones running into the corner are caught",
         {"M.....T", ".......", ".......", ".......", ".......", ".XXX...", ".OOX..."},
         {6, 1},
         false,
         false},
        {"extension into open space escapes",
         {"M.....T", ".......", ".......", "...X...", "..XO...", "...X...", "......."},
         {4, 3},
         false,
         true},
        {"ladder towards the edge is caught",
         {"M.....T", "..X....", ".XO....", "..XX...", ".......", ".......", "......."},
         {2, 2},
         false,
         false},
        {"the only candidate is suicide: no escape",
         {"M.....T", ".......", ".......", ".......", ".......", "...XX..", "..XO.X."},
         {6, 3},
         false,
         false},
        {"capturing a neighbour in atari escapes",
         {"M.....T", ".......", ".......", ".......", ".......", ".XXXO..", "X.OOX.."},
         {6, 2},
         true,
         true},
        {"the same without the capturable stones given: caught",
         {"M.....T", ".......", ".......", ".......", ".......", ".XXXO..", "X.OOX.."},
         {6, 2},
         false,
         false},
    };
    for (const nige_case& c : cases) {
        SCOPED_TRACE(c.name);
        Node L = load(c.rows, 2);
        tsuobj<M>& e = L.e();
        const int g = L.idx(c.string_at.first, c.string_at.second);
        // g is used as an array index right below, so a point without a valid index must stop the
        // test first.
        ASSERT_LT(g, W);
        const b_gamt<M>* s = e.node.cur_strings[g];
        ASSERT_NE(s, nullptr);
        // A string with another number of liberties would also get an empty mask, which the last
        // check would mistake for an escape.
        ASSERT_EQ(s->nlib, 1);
        const int count = e.stack.gamt_count;
        const b_gamt<M>* top = e.stack.gamt_cur;
        // The census's set of stones in atari serves as the capturable stones; zero withholds
        // them.
        const M caps = c.with_caps ? e.node.vald.atari : 0;
        const M r = tsuctb::b_nigechk(e, g, 0, caps);
        expect_stack_kept(e, count, top);
        EXPECT_EQ(r == 0, c.escapes) << std::hex << r;
    }
}

// The suicide candidate comes back as the answer.
TEST(EscapeLadder, IllegalLastCandidateIsTheAnswer) {
    Node L = load({"M.....T", ".......", ".......", ".......", ".......", "...XX..", "..XO.X."}, 2);
    tsuobj<M>& e = L.e();
    const int g = L.idx(6, 3);
    // The stone's last liberty (6,4) is enclosed by (5,4), (6,5) and the edge. Here the atari set
    // is passed as well, and the refused point must still be returned, not an empty mask.
    EXPECT_EQ(tsuctb::b_nigechk(e, g, 0, e.node.vald.atari), L.at(6, 4));
}

// Calls that do not qualify read nothing and claim nothing.
TEST(EscapeLadder, CallsOutsideThePreconditions) {
    // The stone at (4,3) touches attacker stones on two sides only, so (4,4) and (5,3) are still
    // free.
    Node L = load({"M.....T", ".......", ".......", "...X...", "..XO...", ".......", "......."}, 2);
    tsuobj<M>& e = L.e();
    const int count = e.stack.gamt_count;
    const b_gamt<M>* top = e.stack.gamt_cur;
    // Two liberties, an empty point, indexes outside the table.
    EXPECT_EQ(tsuctb::b_nigechk(e, L.idx(4, 3), 0, e.node.vald.atari), 0u);
    EXPECT_EQ(tsuctb::b_nigechk(e, L.idx(0, 3), 0, e.node.vald.atari), 0u);
    // -1 and W are the nearest invalid indexes on either side of the table, so an off-by-one in
    // the range test shows here.
    EXPECT_EQ(tsuctb::b_nigechk(e, -1, 0, e.node.vald.atari), 0u);
    EXPECT_EQ(tsuctb::b_nigechk(e, W, 0, e.node.vald.atari), 0u);
    // One check after all four calls is enough, as none of them may leave a move on the stack.
    expect_stack_kept(e, count, top);
}

}  // namespace
