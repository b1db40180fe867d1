// Enclosure reading of the core at both mask widths: invariants of the wall
// and the enclosure sets on hand-drawn walls, growth of the marked group
// through connection points, pockets and their exclusion with the attacker to
// move, a trial position read like the current one, and the move stack left
// as it was.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/enclose.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"
#include "tests/support/node_links.h"

namespace {

using tsucore::bit;
using tsucore::cnt;
using tsucore::within;
using vaktest::Cells;
using vaktest::code_board;
using vaktest::Rows;

template <class M>
class CoreEnclose : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::cells;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;

    // Loads rows with to_move and the edit, then the connection analysis.
    void load(const Rows& rows, int to_move = 1, const vaktest::board_edit& edit = {}) {
        ASSERT_EQ(node::load(rows, to_move, edit), TSU_RUNNING);
        vaktest::prepare_links(e());
    }

    // Record of the current position's call for side s.
    int record(int s) const { return s == 0 ? W - 1 : T::kind5_index; }

    // The current position's reading for side s.
    tsucore::enclosure_t<M> read(int s) {
        if constexpr (T::is64) return tsucore::ecbchk(e(), s, marked_index_of<M>(s));
        else return tsucore::ecbchk(e(), marked_index_of<M>(s));
    }
    tsucore::enclosure_t<M> read_trial(int s, int a) {
        if constexpr (T::is64) return tsucore::ecbchk(e(), s, a);
        else return tsucore::ecbchk(e(), a);
    }

    // Invariants of one reading for side s in record C with the group G it
    // returned; "" when all hold.
    std::string invariants(int s, const candval_t<M>& C, const ecb_group_t<M>& G) {
        tsuobj<M>& o = e();
        std::string err;
        auto need = [&](bool ok, const char* what) {
            if (!ok) err += std::string(what) + "; ";
        };
        const M own = o.stack.gamt_cur->stones[s], other = o.stack.gamt_cur->stones[1 - s];
        const M region = o.geo.region_mask, empty = o.node.vald.empty;
        const M mk = o.node.cur_strings[marked_index_of<M>(s)]->string;
        need(within(mk, C.group), "group holds the marked string");
        need(within(mk, C.enc_wall), "wall holds the marked string");
        need(within(C.group, own), "group is own stones");
        need(within(C.enc_wall, own) && within(C.enc_wall_ext, own), "wall is own stones");
        need(within(C.enc_wall, C.enc_wall_ext), "outer wall holds the wall");
        need(C.group == G.string && C.group_libs == G.libs, "group record");
        need(within(C.group_libs, empty), "group liberties are empty");
        need((C.enc_area & other) == 0, "enclosed area holds no other stone");
        need(within(C.enc_area, region | own), "area within the region");
        for (M m : {C.enc_weak, C.enc_gaps, C.enc_links, C.enc_link_pts, C.enc_cuts, C.enc_reach, C.enc_pockets,
                    C.enc_pockets2, C.ecb_masks[0], C.ecb_masks[1]})
            need(within(m, region), "set within the region");
        need(within(C.enc_gaps, empty), "gaps are empty");
        need(within(C.enc_cuts, o.geo.edge_pts), "cuts on the first line");
        need(within(C.ecb_masks[0], C.ecb_masks[1]), "lowest points of recorded parts");
        need((C.enc_pockets & (o.node.vald.tgroup | o.node.vald.tgroup_adj)) == 0, "cut-off areas off the target side");
        need((C.enc_pockets & C.enc_wall) == 0, "cut-off areas off the wall");
        need(within(C.enc_pockets2, region & ~own), "pockets are no own stones");
        need(C.ecb_count >= 0 && C.ecb_count <= cnt(C.enc_pockets2), "pocket count");
        return err;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreEnclose, Widths);

// Hand-drawn walls: marked frame stones ('M') with attacker stones around a
// defender group, walls with gaps, edge stones and cut points.
const std::vector<std::pair<const char*, Rows>> kWalls = {
    {"corner_wall", {".T.M.#", "OO.M.#", "MMMM.#", "......", "......", ".....#"}},
    {"wall_with_gaps", {".O..X.", "OT.X.X", "..X...", "XX.M..", "#..MM.", "##...#"}},
    {"edge_links", {"..T...", ".O.O..", "X.X.X.", ".X...X", "M.....", "M####."}},
    {"open_board", {"......", "..T...", "......", "...X..", "##....", "####.M"}},
    {"loose_stones", {"X.O.X.", ".OTO..", "X...X.", ".X.X..", "..M..#", "..M###"}},
};

TYPED_TEST(CoreEnclose, InvariantsOnHandDrawnWalls) {
    using M = TypeParam;
    constexpr int sides = width<M>::is64 ? 2 : 1;
    for (const auto& [name, rows] : kWalls) {
        for (int s = 0; s < sides; ++s) {
            SCOPED_TRACE(std::string(name) + " side " + std::to_string(s));
            this->load(rows);
            if (::testing::Test::HasFatalFailure()) return;
            tsuobj<M>& e = this->e();
            const int level = e.stack.gamt_count;
            const auto top = *e.stack.gamt_cur;
            const tsucore::enclosure_t<M> r = this->read(s);
            EXPECT_EQ(this->invariants(s, e.node.cand_eval[this->record(s)], r.group), "");
            EXPECT_EQ(e.stack.gamt_count, level);
            EXPECT_EQ(std::memcmp(&top, e.stack.gamt_cur, sizeof top), 0);
        }
    }
}

// A solid wall joined to the marked stone encloses the corner: the wall is that
// string, the enclosed area leaves out every defender stone, and the area the
// wall cuts off from the target is recorded as closed off.
TYPED_TEST(CoreEnclose, SolidCornerWall) {
    using M = TypeParam;
    this->load(kWalls[0].second);
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<M>& e = this->e();
    this->read(0);
    const candval_t<M>& C = e.node.cand_eval[this->W - 1];
    const M wall = e.node.cur_strings[width<M>::kind4_index]->string;
    EXPECT_EQ(C.enc_wall & wall, wall);
    EXPECT_EQ(C.group & wall, wall);
    EXPECT_FALSE(C.enc_area & e.stack.gamt_cur->stones[1]);
    EXPECT_FALSE(C.enc_pockets & this->cells({{0, 0}, {0, 2}, {1, 2}}));  // the target's side
    EXPECT_EQ(C.enc_pockets & this->cells({{3, 0}, {5, 4}}), this->cells({{3, 0}, {5, 4}}));
}

// Growth through connection points: the attacker stone at (2,2) joins the
// marked stone at (3,1) when both their common liberties are connection points.
TYPED_TEST(CoreEnclose, GroupGrowsThroughTwoConnectionPoints) {
    using M = TypeParam;
    const Rows rows = {
        "....T#", ".....#", "..X..#", ".M...#", ".....#", ".....#",
    };
    struct growth {
        Cells cnn;
        bool joins;
    };
    // (2,3) makes the stone a connector string but is no common liberty.
    for (const growth& g : {growth{{{2, 1}, {3, 2}}, true}, growth{{{2, 1}}, false}, growth{{{2, 1}, {2, 3}}, false},
                            growth{{}, false}}) {
        SCOPED_TRACE(std::to_string(g.cnn.size()) + " connection points");
        this->load(rows);
        if (::testing::Test::HasFatalFailure()) return;
        tsuobj<M>& e = this->e();
        e.node.vald.cnn[0] = this->cells(g.cnn);
        const tsucore::enclosure_t<M> r = this->read(0);
        const candval_t<M>& C = e.node.cand_eval[this->W - 1];
        const M x = this->cells({{2, 2}});
        EXPECT_EQ((C.group & x) != 0, g.joins);
        EXPECT_EQ(this->invariants(0, C, r.group), "");
        if (!g.joins && !g.cnn.empty()) {
            EXPECT_TRUE(C.enc_wall & x);  // next to a connection point: wall, not group
        }
    }
}

// Closing the wall along the edge: (0,1) sees the empty edge point (0,2) on
// the group's diagonal and the group's liberty (0,3) beyond it, so it becomes a
// cut. Looking left from (0,1) the second point is off the board: no closing.
TYPED_TEST(CoreEnclose, EdgeClosingCut) {
    using M = TypeParam;
    this->load({
        "....M.",
        "...MM.",
        "......",
        "......",
        ".T....",
        "##..##",
    });
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<M>& e = this->e();
    const tsucore::enclosure_t<M> r = this->read(0);
    const candval_t<M>& C = e.node.cand_eval[this->W - 1];
    EXPECT_TRUE(C.enc_cuts & this->cells({{0, 1}}));
    EXPECT_FALSE(C.enc_cuts & this->cells({{0, 0}, {0, 2}}));
    EXPECT_TRUE(C.enc_area & this->cells({{0, 1}}));
    EXPECT_EQ(this->invariants(0, C, r.group), "");
}

// An attacker string around a corner point away from the marked group: a pocket,
// recorded and counted, that does not join the group without connections.
TYPED_TEST(CoreEnclose, CornerEyeIsAPocket) {
    using M = TypeParam;
    this->load({
        ".X..##",
        "XX..##",
        "......",
        "..T...",
        "......",
        "#...#M",
    });
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<M>& e = this->e();
    this->read(0);
    const candval_t<M>& C = e.node.cand_eval[this->W - 1];
    const M eye = this->cells({{0, 0}});
    EXPECT_EQ(C.enc_pockets2, eye);
    EXPECT_EQ(C.ecb_count, 1);
    EXPECT_TRUE(C.ecb_masks[0] & eye);
    EXPECT_TRUE(C.ecb_masks[1] & eye);
    EXPECT_FALSE(C.group & this->cells({{0, 1}, {1, 0}, {1, 1}}));
    EXPECT_EQ(e.line.cur_ply.excluded & eye, M{0});  // a corner point is never excluded
}

// A one-point pocket of a lone attacker string off the corner: with the
// attacker to move the current-position reading excludes it from the moves;
// with the defender to move it does not.
TYPED_TEST(CoreEnclose, SmallPocketExcludedWithAttackerToMove) {
    using M = TypeParam;
    const Rows rows = {
        ".X.X.#", ".XXX.#", "......", "..T...", "......", "#...#M",
    };
    for (int to_move : {2, 1}) {
        SCOPED_TRACE(to_move == 2 ? "attacker to move" : "defender to move");
        this->load(rows, to_move);
        if (::testing::Test::HasFatalFailure()) return;
        tsuobj<M>& e = this->e();
        ASSERT_EQ(e.line.defender_to_move, to_move == 1 ? 1 : 0);
        e.line.cur_ply.excluded = 0;
        this->read(0);
        const M eye = this->cells({{0, 2}});
        EXPECT_EQ(e.node.cand_eval[this->W - 1].enc_pockets2, eye);
        EXPECT_EQ(e.line.cur_ply.excluded, to_move == 2 ? eye : M{0});
    }
}

// A trial position is read exactly like the same position made current: play
// a quiet move, read it as the current position, take it back, then read the
// stored position as the trial of that move.
TYPED_TEST(CoreEnclose, TrialPositionReadsLikeCurrent) {
    using M = TypeParam;
    constexpr int W = width<M>::W;
    constexpr int sides = width<M>::is64 ? 2 : 1;
    for (int s = 0; s < sides; ++s) {
        for (const auto& [name, rows] : {kWalls[0], kWalls[1], kWalls[4]}) {
            SCOPED_TRACE(std::string(name) + " side " + std::to_string(s));
            this->load(rows);
            if (::testing::Test::HasFatalFailure()) return;
            tsuobj<M>& e = this->e();
            // A quiet move: an empty point with no stone among its neighbours.
            int a = -1;
            for (int i = 0; i < width<M>::region_max && a < 0; ++i)
                if ((e.node.vald.empty & bit<M>(i)) && !(e.geo.adj_mask[i] & ~e.node.vald.empty)) a = i;
            ASSERT_GE(a, 0);
            const M tgroup = e.node.vald.tgroup, tgroup_adj = e.node.vald.tgroup_adj;
            const int level = e.stack.gamt_count;

            ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, a, s), 0);
            vaktest::prepare_links(e);
            ASSERT_EQ(e.node.vald.tgroup, tgroup);
            ASSERT_EQ(e.node.vald.tgroup_adj, tgroup_adj);
            const M side_reps[2] = {e.node.vald.side_reps[0], e.node.vald.side_reps[1]};
            const M shl = e.node.vald.shared_libs[s], cnn = e.node.vald.cnn[s];
            const M atari = e.node.vald.atari, lib2 = e.node.vald.lib2;
            const ecb_group_t<M> want_group = this->read(s).group;
            const candval_t<M> want = e.node.cand_eval[this->record(s)];
            const M want_cnn = s == 0 ? e.node.vald.cnn[0] : (cnn | want.cnn);
            b_gamt<M>* const* row = e.stack.string_map[level + 1];
            tsucore::b_gambwd(e.stack);

            vaktest::prepare_links(e);
            for (int i = 0; i < W; ++i) e.node.trial_map[a][i] = row[i];
            candval_t<M>& R = e.node.cand_eval[a];
            R.side_reps[0] = side_reps[0];
            R.side_reps[1] = side_reps[1];
            R.shared_libs = shl;
            R.cnn = cnn;
            R.atari = atari;
            R.lib2 = lib2;
            const auto top = *e.stack.gamt_cur;
            const tsucore::enclosure_t<M> got = this->read_trial(s, a);
            EXPECT_EQ(e.stack.gamt_count, level);
            EXPECT_EQ(std::memcmp(&top, e.stack.gamt_cur, sizeof top), 0);
            EXPECT_EQ(R.group, want.group);
            EXPECT_EQ(R.group_libs, want.group_libs);
            EXPECT_EQ(got.group.string, want_group.string);
            EXPECT_EQ(R.enc_wall, want.enc_wall);
            EXPECT_EQ(R.enc_wall_ext, want.enc_wall_ext);
            EXPECT_EQ(R.enc_weak, want.enc_weak);
            EXPECT_EQ(R.enc_gaps, want.enc_gaps);
            EXPECT_EQ(R.enc_links, want.enc_links);
            EXPECT_EQ(R.enc_link_pts, want.enc_link_pts);
            EXPECT_EQ(R.enc_cuts, want.enc_cuts);
            EXPECT_EQ(R.enc_area, want.enc_area);
            EXPECT_EQ(R.enc_reach, want.enc_reach);
            EXPECT_EQ(R.enc_pockets, want.enc_pockets);
            EXPECT_EQ(R.enc_pockets2, want.enc_pockets2);
            EXPECT_EQ(R.ecb_count, want.ecb_count);
            EXPECT_EQ(R.ecb_masks[0], want.ecb_masks[0]);
            EXPECT_EQ(R.ecb_masks[1], want.ecb_masks[1]);
            EXPECT_EQ(R.cnn, want_cnn);
        }
    }
}

// Random small problems: every reading keeps the invariants, leaves the move
// stack as it was, and stays inside its tables (the sanitizer build checks the
// neighbour-table reads near the region's border).
TYPED_TEST(CoreEnclose, RandomProblemsKeepInvariants) {
    using M = TypeParam;
    constexpr int sides = width<M>::is64 ? 2 : 1;
    std::mt19937 rng(20261216);
    int loaded = 0;
    for (int round = 0; round < 300; ++round) {
        const int n = 6 + static_cast<int>(rng() % 2);
        Rows rows(n, std::string(n, '.'));
        for (auto& row : rows)
            for (char& ch : row) {
                const unsigned k = rng() % 100;
                ch = k < 18 ? '#' : k < 38 ? 'X' : k < 55 ? 'O' : '.';
            }
        const int tp = static_cast<int>(rng() % (n * n));
        int mp = static_cast<int>(rng() % (n * n));
        if (mp == tp) mp = (mp + 1) % (n * n);
        rows[tp / n][tp % n] = 'T';
        rows[mp / n][mp % n] = 'M';
        const int dr[4] = {-1, 0, 1, 0}, dc[4] = {0, -1, 0, 1};
        for (int d = 0; d < 4; ++d) {  // the marked stone stands alone
            const int r = mp / n + dr[d], c = mp % n + dc[d];
            if (r >= 0 && r < n && c >= 0 && c < n && rows[r][c] == 'X') rows[r][c] = '.';
        }
        if (this->node::load(rows, 1) != TSU_RUNNING) continue;
        ++loaded;
        tsuobj<M>& e = this->e();
        vaktest::prepare_links(e);
        for (int s = 0; s < sides; ++s) {
            std::string board;
            for (const auto& row : rows) board += row + "/";
            SCOPED_TRACE(board + " side " + std::to_string(s));
            const int level = e.stack.gamt_count;
            const auto top = *e.stack.gamt_cur;
            const tsucore::enclosure_t<M> r = this->read(s);
            EXPECT_EQ(this->invariants(s, e.node.cand_eval[this->record(s)], r.group), "");
            EXPECT_EQ(e.stack.gamt_count, level);
            EXPECT_EQ(std::memcmp(&top, e.stack.gamt_cur, sizeof top), 0);
        }
    }
    EXPECT_GT(loaded, 60);
}

// A trial call whose string map has no record of the move is an internal
// inconsistency: an orderly failure, not a crash.
TYPED_TEST(CoreEnclose, TrialWithoutRecordFailsInOrder) {
    this->load(kWalls[3].second);
    if (::testing::Test::HasFatalFailure()) return;
    tsuobj<TypeParam>& e = this->e();
    const int a = this->idx(0, 0);
    for (int i = 0; i < this->W; ++i) e.node.trial_map[a][i] = nullptr;
    EXPECT_THROW(this->read_trial(0, a), tsu_internal_error);
    EXPECT_EQ(e.report.internal_code, tsucore::kEcbNoTrialMove);
}

// The defender's reading (64-bit): an area around attacker stones that keep two
// liberties may end in seki, so with seki not counted as life it is no pocket
// and the target does not join the safe group through it; with seki as life it
// is a pocket. Attacker stones in atari inside leave the area an eye.
class CoreEnclose64 : public CoreEnclose<std::uint64_t> {};

TEST_F(CoreEnclose64, SekiAreaIsNoPocketWithoutSekiiki) {
    using M = std::uint64_t;
    struct Case {
        const char* name;
        Rows rows;
        int sekiiki;
        bool two_pockets;
    };
    const Rows seki = {
        ".XO.OM#", "X.TOOM#", "OOOMMM#", "MMMMM##", "MM#####", "MM#####", "#######",
    };
    const Rows atari = {
        ".XO.OM#", "OOTOOM#", "OOOMMM#", "MMMMM##", "MM#####", "MM#####", "#######",
    };
    const std::vector<Case> cases = {
        {"seki area, sekiiki off", seki, 0, false},
        {"seki area, sekiiki on", seki, 1, true},
        {"stone in atari, sekiiki off", atari, 0, true},
        {"stone in atari, sekiiki on", atari, 1, true},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.name);
        load(k.rows, 2, [&](code_board& b) { b.pa.sekiiki = k.sekiiki; });
        if (::testing::Test::HasFatalFailure()) return;
        tsuobj<M>& o = e();
        const tsucore::enclosure_t<M> r = read(1);
        const candval_t<M>& C = o.node.cand_eval[T::kind5_index];
        const M eye = cells({{0, 3}});
        const M corner = cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}}) & ~o.stack.gamt_cur->stones[1];
        const M target = bit<M>(T::target_index);
        EXPECT_EQ(C.enc_pockets2, k.two_pockets ? (eye | corner) : eye);
        EXPECT_EQ(C.ecb_count, k.two_pockets ? 2 : 1);
        EXPECT_EQ((C.group & target) != 0, k.two_pockets);
        EXPECT_EQ((C.enc_wall & target) != 0, k.two_pockets);
        EXPECT_EQ(invariants(1, C, r.group), "");
    }
}

}  // namespace
