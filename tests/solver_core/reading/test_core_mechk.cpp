// Eye analysis of the core at both widths on small boards loaded from point
// codes: a catalogue of eye shapes (one-point eyes, straight and bent three,
// bulky five, square four, false eyes, edge and corner eyes, a big space) with
// the eye counts, sizes and cost bands of the two best eyes; trial positions
// of defender candidates; neighbour classes and cut points drawn by hand for
// the current position and for trial positions that reuse its record, and on
// random boards against classes computed from scratch; an attacker stone in
// atari whose liberty has two other empty neighbours; the two widths side by
// side; record fields that stay zero or untouched.
//
// The node is prepared as the node check and the defender's evaluation leave
// it before the eye analysis: census, life test, target masks, the defender's
// quick test of every legal candidate (which stores its trial census), then the
// evaluation's masks (outside area, inside area, firm attacker strings, rich
// points) and the call for the current position.
#include <gtest/gtest.h>

#include <random>

#include <cstddef>
#include <cstdint>
#include <memory>
#include <sstream>
#include <string>
#include <vector>

#include "board/tables.h"
#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/lichk.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/lifearea.h"
#include "solver_core/reading/mechk.h"
#include "solver_core/reading/tmask.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using tsucore::bit;
using tsucore::cnt;
using tsucore::has;
using tsucore::points;
using vaktest::Rows;

// What the analysis reports for one position.
struct Summary {
    int eyes_final, eyes_listed, eyes_used, nspaces, eyes_found;
    int cost[2], size[2];
    std::uint64_t pts[2];  // board-point bits of the two best eyes (boards up to 8x8)
    bool operator==(const Summary&) const = default;
};

std::ostream& operator<<(std::ostream& os, const Summary& s) {
    return os << "final " << s.eyes_final << " listed " << s.eyes_listed << " used " << s.eyes_used << " spaces "
              << s.nspaces << " found " << s.eyes_found << " costs " << std::hex << s.cost[0] << "/" << s.cost[1]
              << std::dec << " sizes " << s.size[0] << "/" << s.size[1] << " pts " << std::hex << s.pts[0] << "/"
              << s.pts[1] << std::dec;
}

template <class M>
struct EyeNode : vaktest::core_node<M> {
    using node = vaktest::core_node<M>;
    using node::e;
    using node::idx;
    using node::obj;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int CUR = T::current;  // record of the current position
    M tried = 0;

    // Board-point bits of a region mask.
    std::uint64_t board_bits(M m) const {
        std::uint64_t b = 0;
        for (int q : points(m)) {
            const int p = q < W ? obj->geo.region_points[q] : -1;
            if (p >= 0 && p < 64) b |= std::uint64_t{1} << p;
        }
        return b;
    }

    // Loads the problem with the defender to move and prepares the root node.
    void load(const Rows& rows) {
        ASSERT_EQ(node::load(rows, 1), TSU_RUNNING);
        ASSERT_EQ(e().line.defender_to_move, 1);
        prepare();
    }

    // The node as the defender's evaluation hands it to the eye analysis.
    void prepare() {
        auto& x = e();
        x.line.cur_ply = {};
        tsucore::gamvalp(x);
        tsucore::iki(x);
        tsucore::tmskset(x);
        tsucore::iki_s(x);
        tsucore::ikiarchk(x);
        vald_t<M>& v = x.node.vald;
        tried = 0;
        const M open = x.stack.gamt_cur->empty & x.geo.region_mask;
        for (int a : points(open)) {
            if (tsucore::b_gamchk(x.stack, x.geo, a, 1) < 0) continue;
            tsucore::lichk(x, a);
            tsucore::b_gambwd(x.stack);
            if (v.tried & bit<M>(a)) tried |= bit<M>(a);
        }
        // The evaluation's masks: the attacker's enclosure and what the
        // target group cannot reach are outside; firm attacker strings.
        M enc_area, enc_reach, alive_blocks = 0;
        if constexpr (T::is64) {
            enc_area = v.enc_area[0];
            enc_reach = v.enc_reach[0];
        } else {
            enc_area = v.enc_area;
            enc_reach = v.enc_reach;
            alive_blocks = v.alive_blocks;
        }
        x.eyes.eye_outside = enc_area;
        x.eyes.eye_aux = 0;
        for (int k = 0; k < v.side_count[0]; ++k) {
            const b_gamt<M>* s = x.node.cur_strings[x.node.side_lists[0][k]];
            if (!(s->string & ~x.eyes.eye_outside) && !(s->string & v.ladder_strings)) x.eyes.eye_aux |= s->string;
        }
        for (auto& l : x.eyes.ladder_clear) l = 0;
        const M Z = x.geo.region_mask & ~(enc_reach | x.eyes.eye_aux | alive_blocks);
        const M reach = tsucore::getpab(x.geo, Z, v.tgroup_adj & Z).set;
        x.eyes.eye_outside |= x.geo.region_mask & ~(reach | alive_blocks);
        x.eyes.eye_inside = x.geo.region_mask & ~(x.eyes.eye_outside | v.stone[1]);
        x.eyes.rich_points = 0;
        if constexpr (!T::is64) x.eyes.rich_points = v.empty & v.alive_adj;
        for (int q : points(v.quick_tested & tried)) {
            if (x.node.trial_gamt[q][q].nlib > 2) x.eyes.rich_points |= bit<M>(q);
        }
        x.eyes.eye_skip = 0;
        for (auto& r : x.eyes.eye_info) r = eyeinfo_t<M>{};
        EXPECT_EQ(tsucore::mechk(x, CUR), 0);
    }

    Summary summary(int p) const {
        const eyeinfo_t<M>& r = obj->eyes.eye_info[p];
        const candval_t<M>& c = obj->node.cand_eval[p];
        Summary s{r.eyes_final,
                  r.eyes_listed,
                  r.eyes_used,
                  r.nspaces,
                  r.eyes_found,
                  {c.me_best[0].cost, c.me_best[1].cost},
                  {c.me_best[0].size, c.me_best[1].size},
                  {board_bits(c.me_best[0].points), board_bits(c.me_best[1].points)}};
        return s;
    }
    Summary current() const { return summary(CUR); }
    Summary trial(int r, int c) {
        const int a = idx(r, c);
        EXPECT_TRUE(tried & bit<M>(a)) << "candidate " << r << "," << c << " not tried";
        EXPECT_EQ(tsucore::mechk(e(), a), 0);
        return summary(a);
    }
};

template <class M>
class Mechk : public ::testing::Test, public EyeNode<M> {};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(Mechk, Widths);

// A catalogue entry: the position, what the analysis reports for it, and for
// some defender candidates how many eyes the move leaves and how big they are.
struct TrialCase {
    int r, c;
    int eyes_final, eyes_found;
    int size0, size1;
};
// Costs are checked by band, the part a player can state: 0 no eye, 1 an eye
// bordered by the target group alone, 2 a space too big to be an eye.
struct ShapeCase {
    const char* name;
    Rows rows;
    Summary current;  // the two best eyes' costs as bands
    std::vector<TrialCase> trials;
};

// The board points (row-major bits) of a few cells of a side-n board.
std::uint64_t at(int n, std::initializer_list<std::pair<int, int>> rc) {
    std::uint64_t b = 0;
    for (auto [r, c] : rc) b |= std::uint64_t{1} << (r * n + c);
    return b;
}

// The board points (row-major bits) marked 'x' in the top rows of a side-n board.
std::uint64_t drawn(const Rows& rows, int n) {
    std::uint64_t b = 0;
    for (int r = 0; r < static_cast<int>(rows.size()); ++r)
        for (int c = 0; c < n; ++c)
            if (rows[r][c] == 'x') b |= std::uint64_t{1} << (r * n + c);
    return b;
}

const std::vector<ShapeCase>& shape_cases() {
    static const std::vector<ShapeCase> cases = {
        // A proven-alive group (two one-point eyes in the corner): its spaces
        // are not listed and both slots stay empty.
        {"alive two one-point eyes",
         {".T.TM#", "TTTTM#", "MMMMM#", "######", "######", "######"},
         {0, 0, 0, 0, 0, {0, 0}, {0, 0}, {0, 0}},
         {{0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}}},
        // Straight three in the corner: one space the life test already keeps
        // out of the candidates (cost 0 + 1); the middle point makes two
        // one-point eyes, an end point leaves one space of two.
        {"straight three",
         {"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {3, 0}, {at(6, {{0, 0}, {0, 1}, {0, 2}}), 0}},
         {{0, 1, 2, 2, 1, 1}, {0, 0, 1, 1, 2, 0}, {0, 2, 1, 1, 2, 0}}},
        // Bent three in the corner: the corner point is the vital point.
        {"bent three",
         {"..TM##", ".TTM##", "TTMM##", "MMM###", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {3, 0}, {at(6, {{0, 0}, {0, 1}, {1, 0}}), 0}},
         {{0, 0, 2, 2, 1, 1}, {0, 1, 1, 1, 2, 0}, {1, 0, 1, 1, 2, 0}}},
        // Bulky five in the corner: the point touching three others splits it
        // into a space of three and a one-point eye.
        {"bulky five",
         {"...TM#", "..TTM#", "TTTMM#", "MMMM##", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {5, 0}, {at(6, {{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}}), 0}},
         {{0, 1, 2, 2, 3, 1}, {0, 0, 1, 1, 4, 0}, {1, 1, 1, 1, 4, 0}}},
        // One real eye in the corner and a false eye whose diagonal the
        // attacker holds: only the real eye counts. Filling the false eye
        // puts the group in atari next to its last eye, which is then no eye.
        {"false eye",
         {".T.OM#", "TTTMM#", "MMMM##", "######", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {1, 0}, {at(6, {{0, 0}}), 0}},
         {{0, 0, 0, 0, 0, 0}, {0, 2, 0, 0, 0, 0}}},
        // A one-point eye on the edge; the edge point next to the attacker's
        // corner stone is no eye.
        {"edge eye",
         {"M.T.TM#", "MTTTTM#", "MMMMMM#", "######", "######", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {1, 0}, {at(7, {{0, 3}}), 0}},
         {}},
        // Straight four on the edge from the corner: either inner point splits
        // it into two eyes, an end point leaves a straight three.
        {"straight four",
         {"....TM", "TTTTTM", "MMMMMM", "######", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {4, 0}, {at(6, {{0, 0}, {0, 1}, {0, 2}, {0, 3}}), 0}},
         {{0, 0, 1, 1, 3, 0}, {0, 1, 2, 2, 1, 2}, {0, 2, 2, 2, 2, 1}, {0, 3, 1, 1, 3, 0}}},
        // Square four in the corner: a dead shape; every move in it leaves a
        // bent three, one eye.
        {"square four",
         {"..TM##", "..TM##", "TTTM##", "MMMM##", "######", "######"},
         {1, 1, 1, 1, 1, {1, 0}, {4, 0}, {at(6, {{0, 0}, {0, 1}, {1, 0}, {1, 1}}), 0}},
         {{0, 0, 1, 1, 3, 0}, {1, 1, 1, 1, 3, 0}}},
        // A space of 17 points is too big to be costed as an eye: base 0x400.
        {"space over sixteen",
         {"........TM", "........TM", ".TTTTTTTTM", "TTMMMMMMMM", "##########", "##########", "##########",
          "##########", "##########", "##########"},
         {1, 1, 0, 1, 0, {2, 0}, {17, 0}, {drawn({"xxxxxxxx--", "xxxxxxxx--", "x---------"}, 10), 0}},
         {{1, 0, 2, 1, 1, 15}}},
    };
    return cases;
}

// The band of an eye cost.
int band(int cost) { return cost == 0 ? 0 : cost < 0x100 ? 1 : cost >= 0x400 ? 2 : 3; }

// The catalogue at both widths: counts, cost bands, sizes and points of the two
// best eyes of the current position, and the eyes each listed candidate leaves.
TYPED_TEST(Mechk, ShapeCatalogue) {
    constexpr int CUR = TestFixture::CUR;
    for (const ShapeCase& k : shape_cases()) {
        SCOPED_TRACE(k.name);
        this->load(k.rows);
        Summary s = this->current();
        for (int& c : s.cost) c = band(c);
        EXPECT_EQ(s, k.current);
        const candval_t<TypeParam>& c = this->e().node.cand_eval[CUR];
        if (c.me_best[1].cost) {
            EXPECT_LE(c.me_best[0].cost, c.me_best[1].cost);
        }
        for (const TrialCase& t : k.trials) {
            SCOPED_TRACE(testing::Message() << "trial " << t.r << "," << t.c);
            const Summary s = this->trial(t.r, t.c);
            EXPECT_EQ(s.eyes_final, t.eyes_final);
            EXPECT_EQ(s.eyes_found, t.eyes_found);
            EXPECT_EQ(s.size[0], t.size0);
            EXPECT_EQ(s.size[1], t.size1);
            if (s.cost[1]) {
                EXPECT_LE(s.cost[0], s.cost[1]);
            }
        }
    }
}

// Two one-point eyes of equal cost keep list order; the move in the middle of
// a straight three leaves them, each a cheap eye bordered by the target only.
TYPED_TEST(Mechk, EqualCostsKeepListOrder) {
    this->load({"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"});
    const Summary s = this->trial(0, 1);
    EXPECT_EQ(s.cost[0], s.cost[1]);
    EXPECT_LT(s.cost[0], 0x100);
    EXPECT_EQ(s.pts[0], at(6, {{0, 0}}));
    EXPECT_EQ(s.pts[1], at(6, {{0, 2}}));
    const int a = this->idx(0, 1);
    const auto& r = this->e().eyes.eye_info[a];
    EXPECT_EQ(this->board_bits(r.eye_points), at(6, {{0, 0}, {0, 2}}));
    EXPECT_EQ(this->board_bits(this->e().eyes.eye_spaces[0].points), at(6, {{0, 0}}));
    EXPECT_EQ(this->board_bits(this->e().eyes.eye_spaces[1].points), at(6, {{0, 2}}));
}

// The big space: above 10 points (32-bit) or 16 points (64-bit) a space costs
// at least 0x400; a trial that leaves 16 points is costed normally only by the
// 64-bit build.
TYPED_TEST(Mechk, SpaceSizeLimit) {
    this->load(shape_cases().back().rows);
    const Summary s = this->trial(1, 1);
    EXPECT_EQ(s.size[0], 16);
    if constexpr (width<TypeParam>::is64) {
        EXPECT_LT(s.cost[0], 0x100);
        EXPECT_EQ(s.eyes_found, 1);
    } else {
        EXPECT_GE(s.cost[0], 0x400);
        EXPECT_EQ(s.eyes_found, 0);
    }
}

// The record fields the analysis leaves alone or always clears, and the slots
// of a position without spaces.
TYPED_TEST(Mechk, RecordFieldsLeftOrCleared) {
    constexpr int CUR = TestFixture::CUR;
    this->load({"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"});
    auto& x = this->e();
    const int a = this->idx(0, 1);
    x.eyes.eye_info[a].reach = 0x5a;
    x.eyes.eye_info[a].word32 = 0x11;
    tsucore::mechk(x, a);
    const eyeinfo_t<TypeParam>& r = x.eyes.eye_info[a];
    EXPECT_EQ(r.reach, TypeParam{0x5a});
    EXPECT_EQ(r.word32, TypeParam{0});
    // Need includes the eye points; the listed spaces lie in the final area.
    EXPECT_EQ(r.need & r.eye_pts, r.eye_pts);
    EXPECT_EQ(r.final_area & r.listed, r.listed);

    // Stale slots of an earlier writer do not survive a call that finds nothing.
    this->load({".T.TM#", "TTTTM#", "MMMMM#", "######", "######", "######"});
    auto& y = this->e();
    y.node.cand_eval[CUR].me_best[1].points = 0x3;
    y.node.cand_eval[CUR].me_best[1].cost = 7;
    tsucore::mechk(y, CUR);
    for (const auto& b : y.node.cand_eval[CUR].me_best) {
        EXPECT_EQ(b.cost, 0);
        EXPECT_EQ(b.size, 0);
        EXPECT_EQ(b.points, TypeParam{0});
        EXPECT_EQ(b.border, TypeParam{0});
        EXPECT_EQ(b.corners, TypeParam{0});
    }
    EXPECT_EQ(y.eyes.eye_info[CUR].nspaces, 0);
    EXPECT_EQ(y.eyes.eye_info[CUR].eyes_final, 0);
}

// The current position's call copies the node's defender sets into its
// record; a call for a candidate that was not tried is refused.
TYPED_TEST(Mechk, CurrentCopiesAndUntried) {
    constexpr int CUR = TestFixture::CUR;
    this->load({"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"});
    auto& x = this->e();
    const candval_t<TypeParam>& c = x.node.cand_eval[CUR];
    EXPECT_EQ(c.cnn_cand, x.node.vald.cnn_cand[1]);
    EXPECT_EQ(c.eye_areas2, x.node.vald.forbid_area);
    EXPECT_EQ(c.eye_areas, x.node.vald.outer_areas | x.node.vald.outside_areas);
    EXPECT_EQ(c.touch, x.node.vald.touch[1]);
    EXPECT_EQ(c.lib3, x.node.vald.lib3);
    EXPECT_EQ(c.side_reps[0], x.node.vald.side_reps[0]);
    EXPECT_EQ(c.side_reps[1], x.node.vald.side_reps[1]);
    EXPECT_EQ(c.me_pts, x.node.vald.ladder_strings);
    EXPECT_EQ(c.me_pts2, TypeParam{0});
    const int a = this->idx(0, 1);
    x.node.vald.tried &= ~bit<TypeParam>(a);
    EXPECT_THROW(tsucore::mechk(x, a), tsu_internal_error);
}

// The attacker stone (0,2) is in atari and caught in a ladder (the ladder
// pre-check's verdict, set by hand: the prepared node does not run it). Its
// liberty (1,2) has two other empty neighbours. The defender takes the stone
// when one of them, tried by its quick test, makes a string of three or more
// liberties ((1,1) joins (0,1)) and the other has at most one free neighbour
// besides the liberty ((1,3), beside the target group). A neighbour the quick
// test did not try and that touches no strong defender string decides
// nothing: the stone is not counted as capturable.
TYPED_TEST(Mechk, AtariLibertyWithTwoEmptyNeighbours) {
    using M = TypeParam;
    constexpr int CUR = TestFixture::CUR;
    this->load({".OXO..M", "......M", "..TT..M", ".TTT..M", "MMMMMMM", "#######", "#######"});
    auto& x = this->e();
    vald_t<M>& v = x.node.vald;
    const M stone = this->at(0, 2), tried = this->at(1, 1);
    ASSERT_TRUE(v.atari & stone);
    ASSERT_EQ(x.node.cur_strings[this->idx(0, 2)]->libs, this->at(1, 2));
    ASSERT_TRUE(v.tried & tried);
    ASSERT_GE(x.node.trial_gamt[this->idx(1, 1)][this->idx(1, 1)].nlib, 3);
    v.ladder_strings |= stone;
    for (const bool wasTried : {true, false}) {
        SCOPED_TRACE(wasTried ? "(1,1) tried" : "(1,1) not tried");
        if (!wasTried) v.tried &= ~tried;
        for (auto& r : x.eyes.eye_info) r = eyeinfo_t<M>{};
        EXPECT_EQ(tsucore::mechk(x, CUR), 0);
        EXPECT_EQ((x.eyes.eye_info[CUR].capturable & stone) != 0, wasTried);
    }
}

// Neighbour classes computed from scratch for the examined position: the
// class of every examined point that is no defender stone by its occupied
// orthogonal neighbours, cut points by the groups of live neighbours.
template <class M>
std::string scratch_classes(const tsuobj<M>& e, int p) {
    constexpr int W = width<M>::W;
    const b_gamt<M>& top = p < width<M>::current ? e.node.trial_gamt[p][p] : *e.stack.gamt_cur;
    const M def = top.stones[1];
    const eyeinfo_t<M>& r = e.eyes.eye_info[p];
    const M live = r.live_strings;
    M occ[6]{}, cut = 0;
    for (int x : points(e.node.vald.tmask_open & ~def)) {
        const int bp = e.geo.region_points[x];
        const int s = e.side[bp];
        int c1 = 0, c2 = 0;
        for (int k = 0; k < 8; ++k) {
            const int y = e.geo.rnbr8[x][(2 * s + k) % 8];
            const bool off = y < 0 || y >= W;
            if (off || has(live, y)) c1 |= 1 << k;
            if (off || has(def, y)) c2 |= 1 << k;
        }
        occ[blkdat[c2] & 0xf] |= bit<M>(x);
        if (blkdat[c1] & 0x1000) cut |= bit<M>(x);
    }
    std::ostringstream err;
    for (int k = 0; k < 6; ++k)
        if (occ[k] != r.occ[k]) err << "class " << k << " differs; ";
    if (cut != r.cut_points) err << "cut points differ; ";
    return err.str();
}

// The record's neighbour classes of position p as a board drawing: the class
// of every examined point (its orthogonal neighbours that are defender stones
// or off the region; 5 for two opposite ones), '-' elsewhere.
template <class M>
Rows class_drawing(const EyeNode<M>& n, int p) {
    const tsuobj<M>& e = *n.obj;
    Rows rows(e.bsize, std::string(e.bsize, '-'));
    for (int k = 0; k < 6; ++k)
        for (int q : points(e.eyes.eye_info[p].occ[k])) {
            const int bp = e.geo.region_points[q];
            rows[bp / e.bsize][bp % e.bsize] = static_cast<char>('0' + k);
        }
    return rows;
}

// The record's cut points of position p as a board drawing: 'x' on each point
// whose free neighbours (the eight around it that are no live defender stone
// and lie in the region) fall into separate runs, '-' elsewhere.
template <class M>
Rows cut_drawing(const EyeNode<M>& n, int p) {
    const tsuobj<M>& e = *n.obj;
    Rows rows(e.bsize, std::string(e.bsize, '-'));
    for (int q : points(e.eyes.eye_info[p].cut_points)) {
        const int bp = e.geo.region_points[q];
        rows[bp / e.bsize][bp % e.bsize] = 'x';
    }
    return rows;
}

// Neighbour classes and cut points drawn by hand, for the current position
// (move -1,-1) and for defender moves whose trial record starts from the
// current one's: the points next to or diagonal to the move change, the
// rest is reused. Only the drawn top rows hold marks.
struct ClassCase {
    const char* name;
    Rows rows;
    int r, c;
    Rows classes, cuts;
};

const std::vector<ClassCase>& class_cases() {
    static const Rows three = {"...TM#", "TTTTM#", "MMMMM#", "######", "######", "######"};
    static const Rows bent = {"..TM##", ".TTM##", "TTMM##", "MMM###", "######", "######"};
    static const Rows bulky = {"...TM#", "..TTM#", "TTTMM#", "MMMM##", "######", "######"};
    static const Rows four = {"....TM", "TTTTTM", "MMMMMM", "######", "######", "######"};
    static const Rows big = {"........TM", "........TM", ".TTTTTTTTM", "TTMMMMMMMM", "##########",
                             "##########", "##########", "##########", "##########", "##########"};
    static const std::vector<ClassCase> cases = {
        // The middle of a straight three touches two opposite stones and
        // parts the two ends.
        {"straight three", three, -1, -1, {"353---"}, {"-x----"}},
        {"straight three, end filled", three, 0, 0, {"-33---"}, {"------"}},
        {"straight three, middle filled", three, 0, 1, {"4-4---"}, {"------"}},
        // The corner of a bent three parts its two arms.
        {"bent three", bent, -1, -1, {"23----", "3-----"}, {"x-----", "------"}},
        {"bent three, corner filled", bent, 0, 0, {"-4----", "4-----"}, {"------", "------"}},
        {"bulky five", bulky, -1, -1, {"213---", "22----"}, {"-x----", "------"}},
        // A stone in the corner: its diagonal point now parts the space.
        {"bulky five, corner filled", bulky, 0, 0, {"-23---", "32----"}, {"-x----", "-x----"}},
        // The vital point: the corner and the top edge point part the rest.
        {"bulky five, vital point", bulky, 1, 1, {"253---", "3-----"}, {"xx----", "------"}},
        {"straight four", four, -1, -1, {"3553--"}, {"-xx---"}},
        {"straight four, end filled", four, 0, 0, {"-353--"}, {"--x---"}},
        {"straight four, far end filled", four, 0, 3, {"353---"}, {"-x----"}},
        // A stone in the second row of a wide space: the points around it
        // part the space, the far ones keep their classes.
        {"big space, second row",
         big,
         1,
         1,
         {"25111112--", "5-211112--", "3---------"},
         {"xxx-------", "x---------", "----------"}},
        {"big space, top row",
         big,
         0,
         3,
         {"212-2112--", "11151112--", "3---------"},
         {"----------", "x-xxx-----", "----------"}},
    };
    return cases;
}

// The classes and cut points of the current position and of trial positions,
// as drawn by hand.
TYPED_TEST(Mechk, TrialClassesFromRecord) {
    constexpr int CUR = TestFixture::CUR;
    for (const ClassCase& k : class_cases()) {
        SCOPED_TRACE(k.name);
        this->load(k.rows);
        int p = CUR;
        if (k.r >= 0) {
            p = this->idx(k.r, k.c);
            ASSERT_TRUE(this->tried & bit<TypeParam>(p));
            ASSERT_EQ(tsucore::mechk(this->e(), p), 0);
        }
        for (const auto& [got, want] :
             {std::pair{class_drawing(*this, p), k.classes}, std::pair{cut_drawing(*this, p), k.cuts}}) {
            Rows drawn = want;
            drawn.resize(got.size(), std::string(got.size(), '-'));
            EXPECT_EQ(got, drawn);
        }
    }
}

// Invariants of one record and the list after a call for position p.
template <class M>
std::string check_record(const tsuobj<M>& e, int p) {
    constexpr int W = width<M>::W;
    const eyeinfo_t<M>& r = e.eyes.eye_info[p];
    const candval_t<M>& c = e.node.cand_eval[p];
    std::ostringstream err;
    if (r.eyes_final < 0 || r.eyes_final > 2 || r.eyes_listed < 0 || r.eyes_listed > 2) err << "counts; ";
    if (r.nspaces < 0 || r.nspaces > W || r.eyes_found > r.nspaces || r.eyes_used > 2 || r.eyes_used > r.eyes_found)
        err << "space counts; ";
    if (r.nspaces >= 2 && (r.eyes_final != 2 || r.eyes_listed != 2)) err << "two listed spaces; ";
    if (r.word32) err << "word32 set; ";
    if ((r.listed & ~e.geo.region_mask) || (r.listed & ~r.final_area)) err << "listed area; ";
    if (r.eye_points & ~r.listed) err << "eye points outside the listed spaces; ";
    M seen = 0;
    for (int i = 0; i < r.nspaces; ++i) {
        const eyespace_t<M>& s = e.eyes.eye_spaces[i];
        if (!s.points || (s.points & seen) || cnt(s.points) != s.size || (s.points & ~e.geo.region_mask))
            err << "space " << i << "; ";
        seen |= s.points;
    }
    if (seen & ~r.listed) err << "spaces outside listed; ";
    for (int i = 0; i < 2; ++i) {
        if (c.me_best[i].cost < 0) err << "negative cost; ";
        if (c.me_best[i].cost && cnt(c.me_best[i].points) != c.me_best[i].size) err << "slot " << i << " size; ";
        if (!c.me_best[i].cost && (c.me_best[i].points || c.me_best[i].size))
            err << "empty slot " << i << " holds data; ";
    }
    if (c.me_best[1].cost && !c.me_best[0].cost) err << "slot 1 without slot 0; ";
    M all = 0;
    for (int k = 0; k < 6; ++k) {
        if (r.occ[k] & all) err << "classes overlap; ";
        all |= r.occ[k];
    }
    return err.str();
}

// Random small problems: every defender candidate's position after the
// current one (some of them self-ladder moves); records keep their invariants,
// the classes reused from the current position's record equal those from
// scratch, the move stack stays.
TYPED_TEST(Mechk, RandomPositions) {
    using M = TypeParam;
    constexpr int W = TestFixture::W, CUR = TestFixture::CUR;
    std::mt19937 rng(20261216u + W);
    int boards = 0, trials = 0, listed = 0;
    for (int round = 0; round < 1500 && boards < 150; ++round) {
        const int n = 6 + static_cast<int>(rng() % 2);
        Rows rows(n, std::string(n, '.'));
        rows[n - 1] = std::string(n, '#');
        rows[n - 2] = std::string(n, 'M');
        for (int r = 0; r < n - 2; ++r)
            for (int c = 0; c < n; ++c) {
                const int x = static_cast<int>(rng() % 10);
                rows[r][c] = x < 2 ? 'X' : x < 6 ? 'O' : '.';
            }
        rows[rng() % (n - 3)][rng() % n] = 'T';
        if (this->node::load(rows, 1) != TSU_RUNNING) continue;
        auto& e = this->e();
        ++boards;
        this->prepare();
        const int level = e.stack.gamt_count;
        const b_gamt<M>* top = e.stack.gamt_cur;
        ASSERT_EQ(check_record(e, CUR), "") << ::testing::PrintToString(rows);
        ASSERT_EQ(scratch_classes(e, CUR), "") << ::testing::PrintToString(rows);
        for (int a : points(this->tried)) {
            e.eyes.eye_info[a].reach = 0x6;
            // Now and then the move is one whose stone the ladder pre-check
            // finds caught: its string, with the strings it joins, is lost.
            if (rng() % 3 == 0) e.node.vald.ladder_strings2 |= bit<M>(a);
            ASSERT_EQ(tsucore::mechk(e, a), 0);
            ++trials;
            listed += e.eyes.eye_info[a].nspaces > 0;
            ASSERT_EQ(e.eyes.eye_info[a].reach, M{0x6});
            ASSERT_EQ(check_record(e, a), "") << "trial " << a << " " << ::testing::PrintToString(rows);
            ASSERT_EQ(scratch_classes(e, a), "") << "trial " << a << " " << ::testing::PrintToString(rows);
            ASSERT_EQ(e.stack.gamt_count, level);
            ASSERT_EQ(e.stack.gamt_cur, top);
        }
    }
    EXPECT_GT(boards, 60);
    EXPECT_GT(trials, 300);
    EXPECT_GT(listed, 30);
}

// Masks of a record and inputs of a position as board-point bits, for
// comparing the two widths.
template <class M>
std::vector<std::uint64_t> record_masks(const EyeNode<M>& n, int p) {
    const eyeinfo_t<M>& r = n.obj->eyes.eye_info[p];
    std::vector<std::uint64_t> w;
    for (M m : {r.occ[0], r.occ[1], r.occ[2], r.occ[3], r.occ[4], r.occ[5], r.cut_points, r.listed, r.final_area,
                r.eye_pts, r.need, r.breach, r.sure_eye, r.gates, r.gate_risk, r.blocked, r.reachable, r.eye_points})
        w.push_back(n.board_bits(m));
    return w;
}
template <class M>
std::vector<std::uint64_t> inputs(const EyeNode<M>& n, int p) {
    const tsuobj<M>& e = *n.obj;
    const candval_t<M>& c = e.node.cand_eval[p];
    M tg;
    if constexpr (width<M>::is64) tg = p < width<M>::current ? c.tgroup_copy : e.node.vald.tgroup;
    else tg = p < width<M>::current ? c.group : e.node.vald.tgroup;
    std::vector<std::uint64_t> w;
    for (M m : {e.node.vald.tmask_open, e.eyes.eye_outside, e.eyes.eye_inside, e.eyes.rich_points, e.eyes.eye_aux,
                c.eye_areas2, c.eye_areas, c.cnn_cand, c.shared_libs, c.eyes_def, tg, e.node.vald.ladder_strings,
                e.node.vald.forbid_area})
        w.push_back(n.board_bits(m));
    return w;
}

// The two widths side by side on the catalogue and on random boards: wherever
// the inputs agree and no item of the builds' difference table is in play
// (spaces of up to six points bordering the extended target group, no gate
// breached beside a sure eye, no defender wall set at 64 bits, no
// proven-alive block at 32 bits), the records and the two best eyes are the
// same.
TEST(MechkWidths, AgreeOnCatalogueAndRandomBoards) {
    constexpr int kCurrent32 = width<std::uint32_t>::current, kCurrent64 = width<std::uint64_t>::current;
    int compared = 0;
    std::vector<Rows> boards;
    for (const ShapeCase& k : shape_cases()) boards.push_back(k.rows);
    std::mt19937 rng(7117u);
    while (boards.size() < 120) {
        const int n = 6;
        Rows rows(n, std::string(n, '.'));
        rows[n - 1] = std::string(n, '#');
        rows[n - 2] = std::string(n, 'M');
        for (int r = 0; r < n - 2; ++r)
            for (int c = 0; c < n; ++c) {
                const int x = static_cast<int>(rng() % 10);
                rows[r][c] = x < 2 ? 'X' : x < 6 ? 'O' : '.';
            }
        rows[rng() % (n - 3)][rng() % n] = 'T';
        boards.push_back(rows);
    }
    for (const Rows& rows : boards) {
        SCOPED_TRACE(::testing::PrintToString(rows));
        vaktest::core_node<std::uint32_t> p32;
        vaktest::core_node<std::uint64_t> p64;
        if (p32.load(rows, 1) != TSU_RUNNING) continue;
        if (p64.load(rows, 1) != TSU_RUNNING) continue;
        EyeNode<std::uint32_t> a;
        EyeNode<std::uint64_t> b;
        a.load(rows);
        b.load(rows);
        if (cnt(a.obj->geo.region_mask) > 10 &&
            &rows - boards.data() < static_cast<std::ptrdiff_t>(shape_cases().size()))
            continue;
        // No wall set at 64 bits, no alive block at 32 bits, and every space
        // the 32-bit build keeps borders the extended target group (the
        // 64-bit build drops the others) and has at most six points (the
        // 64-bit build gives bigger ones no eye cost).
        auto wall_free = [&](int p64, int p32) {
            const auto& c = b.obj->node.cand_eval[p64];
            const std::uint64_t wall = p64 == kCurrent64 ? b.obj->node.vald.enc_wall[1] : c.enc_wall;
            if ((wall & b.obj->geo.region_mask) ||
                (a.obj->node.cand_eval[kCurrent32].alive_def & a.obj->geo.region_mask))
                return false;
            const auto& r = a.obj->eyes.eye_info[p32];
            const auto& s = a.obj->node.cand_eval[p32];
            for (int i = 0; i < 2; ++i)
                if (s.me_best[i].cost && !(s.me_best[i].border & r.tgroup_ext)) return false;
            for (int i = 0; i < r.nspaces; ++i)
                if (!(a.obj->eyes.eye_spaces[i].border & r.tgroup_ext) || a.obj->eyes.eye_spaces[i].size > 6)
                    return false;
            // A gate breached next to a sure eye point: the 64-bit build leaves it.
            for (int q : points(r.breach & r.gates))
                if (a.obj->geo.ring2_mask[q] & r.sure_eye) return false;
            return true;
        };
        if (inputs(a, kCurrent32) == inputs(b, kCurrent64) && wall_free(kCurrent64, kCurrent32)) {
            EXPECT_EQ(a.current(), b.current());
            EXPECT_EQ(record_masks(a, kCurrent32), record_masks(b, kCurrent64));
            ++compared;
        }
        for (int ia : points(a.tried)) {
            const int bp = a.obj->geo.region_points[ia];
            const int ib = b.obj->geo.region_index[bp];
            if (!(b.tried & bit<std::uint64_t>(ib))) continue;
            tsucore::mechk(*b.obj, ib);
            tsucore::mechk(*a.obj, ia);
            if (inputs(a, ia) != inputs(b, ib) || !wall_free(ib, ia)) continue;
            SCOPED_TRACE(testing::Message() << "trial at board point " << bp);
            EXPECT_EQ(a.summary(ia), b.summary(ib));
            EXPECT_EQ(record_masks(a, ia), record_masks(b, ib));
            ++compared;
        }
    }
    EXPECT_GT(compared, 100);
}

}  // namespace
