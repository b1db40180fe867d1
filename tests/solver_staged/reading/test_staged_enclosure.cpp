// Enclosure reading on loaded, censused problems (with the pair census and
// the connection points of the life test): the group grown from the marked
// frame, the attacker's pockets, the wall, and the reach of the target.
#include <gtest/gtest.h>

#include <set>
#include <string>
#include <vector>

#include "solver_staged/core/kernel.h"
#include "solver_staged/position/census.h"
#include "solver_staged/reading/enclosure.h"
#include "solver_staged/reading/life.h"
#include "tests/support/staged_node.h"
#include "tests/support/symmetry.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

class StagedEnclosure : public ::testing::Test {
protected:
    vaktest::staged_node node;
    tsucr::h_exx_t out{};
    void load(const Board& rows, int to_move = 1) {
        ASSERT_EQ(node.load(rows, to_move), TSU_RUNNING);
        tsucr::gamvalp(node.e().geo, node.e().stack, node.e().node, node.e().report);
        tsucr::iki_pairs(node.e().geo, node.e().stack, node.e().node, node.e().line);
        out = {};
    }
    tsucr::environment& e() { return node.e(); }
    tsucr::vald_t& v() { return node.e().node.vald; }
    tsucr::candval_t& rec(int a = 63) { return node.e().node.cand_eval[a]; }
    int run(int seed = 63) { return tsucr::ecbchk(e(), 63, seed, nullptr, out); }
    mask A() { return e().stack.gamt_cur->stones[0]; }
    mask D() { return e().stack.gamt_cur->stones[1]; }
    mask E() { return v().empty; }
    // The points of an overlay marked '*' (region points only).
    mask at(const Board& overlay) { return node.marks(overlay); }

    // What holds of every reading that returns 0.
    void check_invariants() {
        const tsucr::candval_t& r = rec();
        const mask region = e().geo.region_mask;
        EXPECT_TRUE(tsucr::has(out.string, 63)) << "the group holds the marked string";
        EXPECT_TRUE(tsucr::within(out.string, A())) << "the group is attacker stones";
        EXPECT_TRUE(tsucr::within(out.string, r.enc_wall)) << "the wall holds the group";
        EXPECT_TRUE(tsucr::within(r.enc_wall, A())) << "the wall is attacker stones";
        EXPECT_EQ(out.libs, out.adjacent & E());
        EXPECT_EQ(r.group, out.string);
        EXPECT_EQ(r.group_libs, out.libs);
        EXPECT_EQ(r.enc_area & D(), 0u) << "no defender stone in the enclosed area";
        EXPECT_TRUE(tsucr::within(r.enc_area, mask(region | bit(63)))) << "the wall extension keeps the frame";
        EXPECT_TRUE(tsucr::within(r.enc_gaps, E())) << "gaps are empty points";
        EXPECT_TRUE(tsucr::within(r.enc_reach, region));
        EXPECT_TRUE(tsucr::within(r.enc_extra, mask(region & ~A()))) << "pockets hold no attacker stone";
        EXPECT_TRUE(tsucr::within(e().node.ecb_extra[0] | e().node.ecb_extra[1], E()));
    }
};

// A frame of marked stones on the right and bottom edges of a 7x7 board.
TEST_F(StagedEnclosure, FrameAloneIsTheGroupAndTheWall) {
    load({"......M", "......M", "..O...M", "......M", "......M", "T.....M", "MMMMMMM"});
    EXPECT_EQ(run(), 0);
    check_invariants();
    EXPECT_EQ(out.string, bit(63));
    EXPECT_EQ(rec().enc_wall, bit(63));
    EXPECT_EQ(rec().enc_pocket_count, 0);
    EXPECT_EQ(rec().enc_extra, 0u);
    EXPECT_EQ(out.libs, at({".....*.", ".....*.", ".....*.", ".....*.", ".....*.", ".*****.", "......."}));
}

struct pocket_case {
    const char* name;
    Board rows;
    Board pocket;  // '*' the pockets found, nothing drawn for none
    int count;     // pockets
};

TEST_F(StagedEnclosure, PocketsOfTheAttacker) {
    const std::vector<pocket_case> cases = {
        {"one-point hole in one string",
         {".XXX..M", ".X.X..M", ".XXX..M", "......M", "......M", "T.....M", "MMMMMMM"},
         {".......", "..*....", ".......", ".......", ".......", ".......", "......."},
         1},
        {"the hole beside a stone in atari",
         {".OXO..M", ".X.X..M", ".XXX..M", "......M", "......M", "T.....M", "MMMMMMM"},
         {},
         0},
        {"two-by-two hole",
         {"XXXX..M", "X..X..M", "X..X..M", "XXXX..M", "......M", "T.....M", "MMMMMMM"},
         {".......", ".**....", ".**....", ".......", ".......", ".......", "......."},
         1},
        // The corner point inside the string is a pocket of its own; the
        // corner below it touches the target and is none.
        {"five points, the centre touching no stone",
         {".XXX..M", "XX.XX.M", "X...X.M", "XX.XX.M", ".XXX..M", "T.....M", "MMMMMMM"},
         {"*......", ".......", ".......", ".......", ".......", ".......", "......."},
         1},
        {"five points, a defender stone in the centre",
         {".XXX..M", "XX.XX.M", "X.O.X.M", "XX.XX.M", ".XXX..M", "T.....M", "MMMMMMM"},
         {"*......", "..*....", ".***...", "..*....", ".......", ".......", "......."},
         2},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        EXPECT_EQ(run(), 0);
        check_invariants();
        const mask want = k.pocket.empty() ? 0 : at(k.pocket);
        EXPECT_EQ(rec().enc_extra, want);
        EXPECT_EQ(rec().enc_pocket_count, k.count);
    }
}

TEST_F(StagedEnclosure, PocketPairOnTheFirstLineJoinsTheGroup) {
    // One string closes two first-line points: two pockets sharing it; on
    // the first line the pair joins the group (no connection point needed).
    // With one hole the string stays apart.
    const Board two = {"X.X.X..M", "XXXXX..M", ".......M", ".......M", ".......M", ".......M", "T......M", "MMMMMMMM"};
    const Board one = {"X.XXX..M", "XXXXX..M", ".......M", ".......M", ".......M", ".......M", "T......M", "MMMMMMMM"};
    const Board string = {"*.*.*...", "*****...", "........", "........",
                          "........", "........", "........", "........"};
    load(two);
    ASSERT_EQ(v().cnn[0], 0u);
    EXPECT_EQ(run(), 0);
    check_invariants();
    EXPECT_EQ(rec().enc_pocket_count, 2);
    EXPECT_TRUE(tsucr::within(at(string), out.string));
    EXPECT_TRUE(tsucr::within(at(string), rec().enc_wall_ext)) << "pocket-pair stones";
    load(one);
    EXPECT_EQ(run(), 0);
    check_invariants();
    EXPECT_EQ(rec().enc_pocket_count, 1);
    EXPECT_EQ(out.string, bit(63));
}

// The top-left corner is closed by a wall string that is not part of the
// group; the target stands outside it.
const Board kClosedCorner = {"....X.M", "....X.M", "XXXXX.M", "......M", "......M", "T.....M", "MMMMMMM"};

TEST_F(StagedEnclosure, TargetAreaKeepsToTheOutsideAreaOfTheSeed) {
    load(kClosedCorner);
    const int seed = node.idx(0, 0);
    const mask wall_string = at({"....*..", "....*..", "*****..", ".......", ".......", ".......", "......."});
    // Through the wall's stones the flood from the seed reaches the target...
    ASSERT_TRUE(tsucr::getpab(e().geo, e().geo.region_mask & ~bit(63), bit(seed)).set & D());
    // ...but the seed's outside area holds no defender stone: result 1, the
    // group's liberties set, the record and ecb_extra untouched.
    e().node.ecb_extra[0] = e().node.ecb_extra[1] = 0x5;
    EXPECT_EQ(run(seed), 1);
    EXPECT_EQ(out.libs, out.adjacent & E());
    EXPECT_TRUE(tsucr::within(wall_string, out.string | mask(A() & ~out.string)));
    EXPECT_EQ(rec().enc_wall, 0u);
    EXPECT_EQ(rec().enc_area, 0u);
    EXPECT_EQ(rec().enc_seed, 0u);
    EXPECT_EQ(e().node.ecb_extra[0], 0x5u);
    EXPECT_EQ(e().node.ecb_extra[1], 0x5u);

    // From every defender stone (or from the target) the reading completes.
    for (int s : {63, node.idx(5, 0)}) {
        SCOPED_TRACE(s);
        load(kClosedCorner);
        EXPECT_EQ(run(s), 0);
        check_invariants();
        EXPECT_TRUE(tsucr::within(wall_string, rec().enc_wall));
        EXPECT_EQ(out.string, bit(63)) << "the wall string is no part of the group";
    }
    // A defender stone in the corner: the seed's area holds it.
    load({"O...X.M", "....X.M", "XXXXX.M", "......M", "......M", "T.....M", "MMMMMMM"});
    EXPECT_EQ(run(node.idx(0, 1)), 0);
    check_invariants();
}

TEST_F(StagedEnclosure, ReachSeed) {
    const Board rows = {"......M", "...O..M", "..OXO.M", "......M", "......M", "T.....M", "MMMMMMM"};
    // The seed's point, its neighbours when it is empty, and the defender
    // stones beside the points the seed move captured.
    struct seed_case {
        const char* name;
        int r, c;
        Board captured;
        Board want;
    };
    const std::vector<seed_case> cases = {
        {"a defender stone", 1, 3, {}, {".......", "...*...", ".......", ".......", ".......", ".......", "......."}},
        {"an empty point", 0, 0, {}, {"**.....", "*......", ".......", ".......", ".......", ".......", "......."}},
        {"with captures",
         5,
         0,
         {".......", ".......", ".......", "...*...", ".......", ".......", "......."},
         {".......", ".......", ".......", ".......", ".......", "*......", "......."}},
        {"captures beside defender stones",
         5,
         0,
         {".......", ".......", "...*...", ".......", ".......", ".......", "......."},
         {".......", "...*...", "..*.*..", ".......", ".......", "*......", "......."}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(rows);
        tsucr::b_gamt move{};
        move.captured = k.captured.empty() ? 0 : at(k.captured);
        EXPECT_EQ(tsucr::ecbchk(e(), 63, node.idx(k.r, k.c), &move, out), 0);
        check_invariants();
        EXPECT_EQ(rec().enc_seed, at(k.want));
    }
    load(rows);
    EXPECT_EQ(run(63), 0);
    EXPECT_EQ(rec().enc_seed, 0u) << "no seed point: the seed is not written";
}

// The current position read as the trial position of an attacker stone a:
// string records copied into a's trial rows, a's record given the census.
void as_trial(tsucr::environment& e, int a) {
    const tsucr::b_gamt* t = e.stack.gamt_cur;
    for (int i = 0; i < tsucr::limits::W; ++i) {
        const tsucr::b_gamt* s = e.node.cur_strings[i];
        if (!s || !tsucr::has(t->stones[0] | t->stones[1], i)) {
            e.node.trial_map[a][i] = nullptr;
            continue;
        }
        e.node.trial_gamt[a][i] = *s;
        e.node.trial_map[a][i] = &e.node.trial_gamt[a][i];
    }
    tsucr::b_gamt& played = e.node.trial_gamt[a][a];
    played.stones[0] = t->stones[0];
    played.stones[1] = t->stones[1];
    played.empty = t->empty;
    tsucr::candval_t& r = e.node.cand_eval[a];
    r = e.node.cand_eval[63];
    r.cnn = e.node.vald.cnn[0];
    r.shared_libs = e.node.vald.shared_libs[0];
    r.side_reps[0] = e.node.vald.side_reps[0];
}

TEST_F(StagedEnclosure, TrialPositionReadsLikeTheCurrentOne) {
    const Board rows = {"..O.X.M", "OOO.X.M", "XXXXX.M", "......M", ".X..O.M", "T.....M", "MMMMMMM"};
    load(rows);
    ASSERT_EQ(run(), 0);
    const tsucr::candval_t want = rec();
    const tsucr::h_exx_t want_out = out;
    const mask extra0 = e().node.ecb_extra[0], extra1 = e().node.ecb_extra[1];
    const int a = node.idx(4, 1);
    load(rows);
    as_trial(e(), a);
    tsucr::h_exx_t got{};
    ASSERT_EQ(tsucr::ecbchk(e(), a, 63, nullptr, got), 0);
    const tsucr::candval_t& r = rec(a);
    EXPECT_EQ(got.string, want_out.string);
    EXPECT_EQ(got.libs, want_out.libs);
    EXPECT_EQ(got.adjacent, want_out.adjacent);
    EXPECT_EQ(got.ring2, want_out.ring2);
    EXPECT_EQ(r.enc_wall, want.enc_wall);
    EXPECT_EQ(r.enc_wall_ext, want.enc_wall_ext);
    EXPECT_EQ(r.enc_weak, want.enc_weak);
    EXPECT_EQ(r.enc_gaps, want.enc_gaps);
    EXPECT_EQ(r.enc_links, want.enc_links);
    EXPECT_EQ(r.enc_link_pts, want.enc_link_pts);
    EXPECT_EQ(r.enc_cuts, want.enc_cuts);
    EXPECT_EQ(r.enc_area, want.enc_area);
    EXPECT_EQ(r.enc_reach, want.enc_reach);
    EXPECT_EQ(r.enc_extra, want.enc_extra);
    EXPECT_EQ(e().node.ecb_extra[0], extra0);
    EXPECT_EQ(e().node.ecb_extra[1], extra1);
    EXPECT_EQ(rec().enc_wall, 0u) << "the current record is not written";

    // A seed point: the trial's bit of si_marks2 when its target area misses
    // the node's life point (or the node has none).
    const int seed = node.idx(5, 0);
    for (int life : {-1, node.idx(4, 4), node.idx(0, 2)}) {
        SCOPED_TRACE(life);
        load(rows);
        as_trial(e(), a);
        e().line.cur_ply.life_point = life;
        got = {};
        ASSERT_EQ(tsucr::ecbchk(e(), a, seed, nullptr, got), 0);
        // The target flood crosses the wall's stones: the corner's stone is held too.
        const bool held = life >= 0;
        EXPECT_EQ(v().si_marks2, held ? 0u : bit(a));
    }
}

// Gap points of the core group's adjacency: a line closed by two stones of
// the core group, or by one and the board's end; a gap beside the frame or
// beside an earlier gap joins the reach.
TEST_F(StagedEnclosure, GapPoints) {
    struct gap_case {
        const char* name;
        Board rows, gaps, reach;
    };
    const std::vector<gap_case> cases = {
        // Defender stones on both cross neighbours: the gap leads nowhere.
        {"a point between two frame stones of a row",
         {"......M", "......M", "..O...M", "MM.MMMM", "..O...M", "T.....M", "MMMMMMM"},
         {".......", ".......", ".......", "..*....", ".......", ".......", "......."},
         {}},
        // The frame stone at (3,1) stands apart from the wall but is frame all
        // the same: the points between it and the wall and between it and the
        // board's end are gaps, and the target reaches through them.
        {"a lone frame stone in a row: a gap on each side",
         {"......M", "......M", "......M", ".M.MMMM", "......M", "T.....M", "MMMMMMM"},
         {".......", ".......", ".......", "*.*....", ".......", ".......", "......."},
         {".......", ".......", ".......", "*.*....", ".......", ".......", "......."}},
        {"first-line points under the frame: closed by the board's end",
         {"......M", "..MMMMM", "......M", "......M", "......M", "T.....M", "MMMMMMM"},
         {"..****.", ".......", ".......", ".......", ".......", ".......", "......."},
         {"..****.", ".......", ".......", ".......", ".......", ".......", "......."}},
        {"a defender stone breaks the first-line row",
         {"...O..M", ".MMMMMM", ".M....M", ".M....M", "......M", "T.....M", "MMMMMMM"},
         {".**.**.", "*......", "*......", "*......", ".......", ".......", "......."},
         {".**.**.", "*......", "*......", "*......", ".......", ".......", "......."}},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        EXPECT_EQ(run(), 0);
        check_invariants();
        EXPECT_EQ(rec().enc_gaps, at(k.gaps));
        EXPECT_EQ(rec().enc_reach, k.reach.empty() ? 0 : at(k.reach));
    }
}

// The frame leaves a first-line gap at (3,0); beside it the line of (3,1)
// runs to the frame with the line above it as its guide. The gap leads out
// unless a defender stone stands on the guide line before an attacker stone.
TEST_F(StagedEnclosure, FirstLineWalkFromAGap) {
    struct walk_case {
        const char* name;
        Board rows;
        bool leads;
    };
    const std::vector<walk_case> cases = {
        {"open line", {"MMMMMMM", "M.....M", "M.....M", "..X...M", "M.....M", "M..T..M", "MMMMMMM"}, true},
        {"defender stone on the guide",
         {"MMMMMMM", "M.....M", "M..O..M", "..X...M", "M.....M", "M..T..M", "MMMMMMM"},
         false},
        {"attacker stone first", {"MMMMMMM", "M.....M", "M..XO.M", "..X...M", "M.....M", "M..T..M", "MMMMMMM"}, true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        EXPECT_EQ(run(), 0);
        check_invariants();
        const mask gap = node.cells({{3, 0}});
        EXPECT_EQ(rec().enc_gaps & gap, gap);
        EXPECT_EQ(e().node.ecb_extra[0], k.leads ? gap : 0u);
        EXPECT_EQ(rec().enc_reach & gap, k.leads ? gap : 0u);
    }
}

// The masks of a reading as board points of the unturned board.
struct board_masks {
    std::vector<std::set<int>> sets;
    bool operator==(const board_masks&) const = default;
};

// The group, its wall, the pockets and the gaps do not depend on the order of
// the region's numbering; the link points, the claimed points and with them
// the reach are found walking the points from the highest index down, so a
// turned board may claim another of two equal points.
// The walks for the first line's cut points and for the inner link points
// go from the highest point down; a point that a higher point of the same
// walk has already given the wall (a liberty of the attacker string taken
// over at a cut point or at a link point) is not examined again, so it is
// no cut or link point of its own.
TEST_F(StagedEnclosure, PointsTakenEarlierInAWalkAreNotExaminedAgain) {
    struct taken_case {
        const char* name;
        Board rows;
        Board cuts, links;  // '*' the cut points and link points found
        Board taken;        // '*' the point the higher point's string gave the wall
    };
    const Board none = {"", "", "", "", "", "", "", ""};
    const taken_case cases[] = {
        {"cut points: a liberty of the corner string taken over at a cut point",
         {"XX...M##", "XXT.XM##", "...O.M##", ".XXXXM##", ".XX..M##", "MMMMMM##", "########", "########"},
         {"", "*"},
         none,
         {"..*"}},
        {"link points: a liberty of the stone taken over at a link point",
         {"X..XOM##", "X.T..M##", "X..XXM##", "XXX.XM##", ".XX..M##", "MMMMMM##", "########", "########"},
         none,
         {"...*"},
         {"..*"}},
    };
    for (const taken_case& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        ASSERT_EQ(run(), 0);
        check_invariants();
        EXPECT_EQ(rec().enc_cuts, at(k.cuts));
        EXPECT_EQ(rec().enc_link_pts, at(k.links));
        EXPECT_TRUE(tsucr::within(at(k.taken), rec().enc_weak)) << "a wall liberty";
    }
}

// Corner test of the reach: a point beside a stone of the core group, with
// the group's stone diagonally beyond it on one side and not on the other,
// joins the reach with its far neighbour, the passage between the two
// stones. A defender stone on the far neighbour holds the passage: the point
// is then the defender's link between its strings, not the wall's. In the
// first board it is the last liberty of the target, which the defender to
// move fills to join its two eyes; in the reach it split the target from
// its group, and the life test read the group dead.
TEST_F(StagedEnclosure, CornerTestStopsAtADefenderStone) {
    struct corner_case {
        const char* name;
        Board rows, point;
        bool reached;
    };
    const std::vector<corner_case> cases = {
        {"the target's last liberty between its strings",
         {"O.OM##", ".OOMM#", "O.XXM#", "MTOOM#", "MMMMM#", "######"},
         {"......", "......", ".*....", "......", "......", "......"},
         false},
        {"the same point with the passage open below it",
         {"O.OM##", "TOOMM#", "O.XXM#", "M..OM#", "MMMMM#", "######"},
         {"......", "......", ".*....", ".*....", "......", "......"},
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows);
        ASSERT_EQ(run(), 0);
        check_invariants();
        EXPECT_EQ(rec().enc_reach & at(k.point), k.reached ? at(k.point) : 0u);
    }
}

TEST_F(StagedEnclosure, SymmetricBoardsReadAlike) {
    const std::vector<Board> boards = {
        {"......M", ".XXX..M", ".X.X..M", ".XXX..M", "...O..M", "T.....M", "MMMMMMM"},
        {"..O.X.M", "OOO.X.M", "XXXXX.M", "......M", ".X..O.M", "T.....M", "MMMMMMM"},
        {"X.X.X..M", "XXXXX..M", ".......M", "..O....M", ".......M", ".....X.M", "T......M", "MMMMMMMM"},
        {"...O..M", ".MMMMMM", ".M....M", ".M....M", "......M", "T.....M", "MMMMMMM"},
        {"......M", "......M", "......M", ".M.MMMM", "......M", "T.....M", "MMMMMMM"},
    };
    for (const Board& b : boards) {
        SCOPED_TRACE(b[0]);
        board_masks first;
        for (int k = 0; k < 8; ++k) {
            SCOPED_TRACE(vaktest::sym_name(k));
            const Board rows = vaktest::sym_rows(b, k);
            load(rows);
            ASSERT_EQ(run(), 0);
            check_invariants();
            const int n = node.cb->n, back = vaktest::sym_inverse(k);
            board_masks got;
            for (mask m : {out.string, out.libs, out.adjacent, rec().enc_wall, rec().enc_gaps, rec().enc_extra,
                           rec().ecb_pair[1]}) {
                std::set<int> pts;
                for (int i : tsucr::points(m))
                    pts.insert(i == 63 ? -1 : vaktest::sym_point(e().geo.region_points[i], n, back));
                got.sets.push_back(pts);
            }
            if (k == 0) first = got;
            else EXPECT_TRUE(got == first);
        }
    }
}

}  // namespace
