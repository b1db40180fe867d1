// Life test of the core at both mask widths, on problems loaded from ASCII
// point-code boards and censused: eye counts of the target group, the target in
// atari, the sekiiki switch on a seki, pair relations, alive blocks (32-bit),
// open-area exclusions, the dead test and the trial-position alive blocks.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/connect.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/shape.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"
#include "tests/support/reference_reader.h"

namespace {

using tsucore::bit;
using vaktest::code_board;
using vaktest::Rows;

template <class M>
class CoreLife : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::e;
    using node::idx;
    using node::obj;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int TGT = T::target_index;

    // Loads rows (defender to move when defender_moves), then census and iki.
    void load(const Rows& rows, bool defender_moves, int sekiiki = 0) {
        ASSERT_EQ(node::load(rows, defender_moves ? 1 : 2, [&](code_board& b) { b.pa.sekiiki = sekiiki; }),
                  TSU_RUNNING);
        ASSERT_EQ(e().line.defender_to_move, defender_moves ? 1 : 0);
        tsucore::gamvalp(e());
        EXPECT_EQ(tsucore::iki(e()), 0);
    }
    // The verdict iki_s gives when the target has lived: the defender to move won.
    int lived() const { return obj->line.defender_to_move ? 2 : 1; }
    int died() const { return obj->line.defender_to_move ? 1 : 2; }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreLife, Widths);

// Two one-point eyes in the corner, walled in by attacker stones that the
// marked string backs from outside.
const Rows kTwoEyes = {
    ".T.TX#", "TTTTX#", "XXXXX#", "......", "MMMMMM", "######",
};

TYPED_TEST(CoreLife, TwoOnePointEyesLive) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load(kTwoEyes, defender_moves);
        auto& e = this->e();
        const auto& v = e.node.vald;
        const auto eyes = this->cells({{0, 0}, {0, 2}});
        EXPECT_EQ(v.tgroup, bit<TypeParam>(this->TGT));
        EXPECT_EQ(v.tgroup_reps, bit<TypeParam>(this->TGT));
        EXPECT_EQ(tsucore::iki_s(e), this->lived());
        EXPECT_EQ(v.alive & v.tgroup, v.tgroup);
        EXPECT_TRUE(v.alive_flags & bit<TypeParam>(this->TGT));
        EXPECT_EQ(v.outside_areas, eyes);
        EXPECT_EQ(v.forbid_area, eyes);
        EXPECT_EQ(v.outer_areas, 0u);
        // Each eye's record keeps its code (no lookup below three points) and span.
        for (auto [r, c] : {std::pair{0, 0}, std::pair{0, 2}}) {
            const auto& rec = e.node.cand_eval[this->idx(r, c)];
            EXPECT_EQ(rec.outer_verdict, 0xaa);
            EXPECT_TRUE(rec.outer_span & this->at(r, c));
            EXPECT_TRUE(rec.outer_span & bit<TypeParam>(this->TGT));
        }
        // The eyes are small areas of the open area; a one-point eye that
        // counted is no candidate.
        EXPECT_EQ(v.small_areas & eyes, eyes);
        EXPECT_EQ(e.line.cur_ply.excluded & eyes, eyes);
        if constexpr (!width<TypeParam>::is64) {
            EXPECT_TRUE(v.alive_blocks & bit<TypeParam>(this->TGT));
            EXPECT_TRUE(e.node.cand_eval[this->W - 1].alive_def & bit<TypeParam>(this->TGT));
        }
    }
}

// The same eyes against the marked string itself. At 64 bits the eye pockets
// make the target part of the defender's wall, which lives without an eye count.
TYPED_TEST(CoreLife, EyesAgainstTheMarkedString) {
    this->load({".T.TM", "TTTTM", "MMMMM", "#####", "#####"}, true);
    auto& e = this->e();
    const auto& v = e.node.vald;
    const auto tb = bit<TypeParam>(this->TGT);
    EXPECT_EQ(tsucore::iki_s(e), this->lived());
    EXPECT_TRUE(v.alive & tb);
    EXPECT_TRUE(v.alive_flags & tb);
    if constexpr (width<TypeParam>::is64) {
        EXPECT_TRUE(v.enc_wall[1] & tb);
        EXPECT_EQ(v.outside_areas, 0u);
        EXPECT_EQ(e.node.cand_eval[this->idx(0, 0)].outer_span, 0u);
    } else {
        EXPECT_EQ(v.outside_areas, this->cells({{0, 0}, {0, 2}}));
    }
}

// One two-point eye counts one eye only: the target does not live.
TYPED_TEST(CoreLife, TwoPointEyeIsOneEye) {
    this->load({"..TM#", "TTTM#", "MMMM#", "#####", "#####"}, true);
    auto& v = this->e().node.vald;
    EXPECT_NE(tsucore::iki_s(this->e()), this->lived());
    EXPECT_FALSE(v.alive_flags & bit<TypeParam>(this->TGT));
    EXPECT_FALSE(v.alive & bit<TypeParam>(this->TGT));
    EXPECT_EQ(v.outside_areas, this->cells({{0, 0}, {0, 1}}));
}

// A target in atari gets no eye count; with a second liberty its one eye is counted.
TYPED_TEST(CoreLife, TargetInAtariGetsNoEyeCount) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load({".TMM#", "TTMM#", "MMMM#", "#####", "#####"}, defender_moves);
        auto& e = this->e();
        const auto& v = e.node.vald;
        const int eye = this->idx(0, 0);
        ASSERT_TRUE(v.atari & bit<TypeParam>(this->TGT));
        EXPECT_EQ(tsucore::iki_s(e), this->died());
        EXPECT_EQ(v.outside_areas, 0u);
        EXPECT_EQ(v.forbid_area, 0u);
        EXPECT_EQ(e.node.cand_eval[eye].outer_span, 0u);
        EXPECT_FALSE(v.alive & bit<TypeParam>(this->TGT));

        this->load({".TMM#", "TT.M#", "MMMM#", "#####", "#####"}, defender_moves);
        auto& e2 = this->e();
        ASSERT_FALSE(e2.node.vald.atari & bit<TypeParam>(this->TGT));
        tsucore::iki_s(e2);
        EXPECT_EQ(e2.node.vald.outside_areas, this->cells({{0, 0}}));
        EXPECT_NE(e2.node.cand_eval[this->idx(0, 0)].outer_span, 0u);
        EXPECT_FALSE(e2.node.vald.alive & bit<TypeParam>(this->TGT));
    }
}

// Seki in the corner: the attacker's three stones share the point (0,2) with the
// target and keep the inner point (0,0); the target has one eye at (0,4). Only
// with sekiiki does the seki area count as an eye.
const Rows kSeki = {
    ".X.T.", "XXTTT", "TTTMM", "MMMMM", "#####",
};

TYPED_TEST(CoreLife, SekiikiSwitchDecidesTheSeki) {
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        const auto tb = bit<TypeParam>(this->TGT);

        this->load(kSeki, defender_moves, 1);
        auto& on = this->e();
        const auto seki_area = this->cells({{0, 0}, {0, 1}, {0, 2}, {1, 0}, {1, 1}});
        EXPECT_EQ(tsucore::iki_s(on), this->lived());
        EXPECT_TRUE(on.node.vald.alive & tb);
        EXPECT_TRUE(on.node.vald.alive_flags & tb);
        EXPECT_EQ(on.node.vald.forbid_area & seki_area, seki_area);
        EXPECT_EQ(on.node.vald.outside_areas, seki_area | this->cells({{0, 4}}));
        if constexpr (!width<TypeParam>::is64) {
            EXPECT_TRUE(on.node.vald.alive_blocks & tb);
        }

        this->load(kSeki, defender_moves, 0);
        auto& off = this->e();
        const int r = tsucore::iki_s(off);
        EXPECT_NE(r, this->lived());
        EXPECT_FALSE(off.node.vald.alive & tb);
        EXPECT_FALSE(off.node.vald.alive_flags & tb);
        EXPECT_EQ(off.node.vald.forbid_area & seki_area, 0u);
        EXPECT_EQ(off.node.vald.outside_areas, seki_area | this->cells({{0, 4}}));
        // Without the switch no lookup code other than the plain 0xaa byte survives.
        const int code = off.node.cand_eval[this->idx(0, 0)].outer_verdict;
        EXPECT_TRUE(code < 0 || (code & 0xff) == 0xaa) << code;
        if constexpr (!width<TypeParam>::is64) {
            EXPECT_FALSE(off.node.vald.alive_blocks & tb);
        }
    }
}

// A false seki: the attacker string (0,1)-(2,1) shares its two liberties with
// the defender stone (1,0), which is no part of the target group; the target
// has (2,0) in common with them and (4,0) outside. The attacker fills (4,0) and
// the target is in atari. The shape lookup joins (1,0) to the group and reads
// the area as life, but an area holding a defender string of its own is no
// eye pair or seki of the target, with the switch on or off.
const Rows kFalseSeki = {
    ".XTM###", "OXOM###", ".XOM###", "OOOM###", ".MMM###", "MM#####", "#######",
};

TYPED_TEST(CoreLife, DefenderStringInsideTheAreaMakesNoSeki) {
    for (int seki : {1, 0})
        for (bool defender_moves : {true, false}) {
            SCOPED_TRACE(std::string(defender_moves ? "defender" : "attacker") + " to move, sekiiki " +
                         std::to_string(seki));
            this->load(kFalseSeki, defender_moves, seki);
            auto& e = this->e();
            const auto& v = e.node.vald;
            const auto tb = bit<TypeParam>(this->TGT);
            const auto area = this->cells({{0, 0}, {0, 1}, {1, 0}, {1, 1}, {2, 0}, {2, 1}});
            EXPECT_EQ(v.tgroup, tb);
            EXPECT_NE(tsucore::iki_s(e), this->lived());
            EXPECT_FALSE(v.alive & tb);
            EXPECT_FALSE(v.alive_flags & tb);
            EXPECT_EQ(v.outer_areas, area);
            if constexpr (!width<TypeParam>::is64) {
                EXPECT_FALSE(v.alive_blocks & tb);
                EXPECT_FALSE(v.alive_ext & tb);
            }
            // The lookup alone (with the switch on) takes the area for life.
            if (seki) {
                const tsucore::flood_t<TypeParam> f = tsucore::getpa(e.geo, area, this->at(0, 0));
                ASSERT_EQ(f.set, area);
                const int code = tsucore::pfchk(e, this->W - 1, f);
                EXPECT_EQ(code & 3, 1) << code;
            }
        }
}

// No free area left: the attacker's enclosure holds both empty points, so the
// part of the board on the target's side gives no escape and the target is
// dead with either side to move (the exact reading agrees: the defender finds
// no saving move). At 32 bits, without goal points, the dead test does not run
// and the open area's units decide the same.
TYPED_TEST(CoreLife, NoFreeAreaLeftIsDead) {
    const Rows rows = {"MO.TOM#", "MMO.OM#", "#MMMMM#", "#######", "#######", "#######", "#######"};
    EXPECT_TRUE(vakref::read({rows, 1, 0}).wins.empty());
    EXPECT_FALSE(vakref::read({rows, 2, 0}).wins.empty());
    for (bool defender_moves : {true, false}) {
        SCOPED_TRACE(defender_moves ? "defender to move" : "attacker to move");
        this->load(rows, defender_moves);
        auto& e = this->e();
        const auto& v = e.node.vald;
        const auto tb = bit<TypeParam>(this->TGT);
        if constexpr (width<TypeParam>::is64) {
            const auto empty = this->cells({{0, 2}, {1, 3}});
            EXPECT_EQ(v.enc_area[0] & empty, empty);
            EXPECT_EQ(v.open_area[0], 0u);
        } else {
            EXPECT_EQ(v.open_area, 0u);
        }
        EXPECT_EQ(tsucore::iki_s(e), this->died());
        EXPECT_FALSE(v.alive & tb);
    }
}

// Pairs of defender strings: shared liberties, those shared by several pairs,
// sole shared liberties, common neighbours with and without a shared liberty,
// and (64-bit) the adjacent pair of shared liberties of S and the target.
TYPED_TEST(CoreLife, PairRelationsOfTheDefenderStrings) {
    this->load({"OXO...", "...O..", "..O.OO", "......", "....TT", "MMMMMM"}, true);
    const auto& v = this->e().node.vald;
    const auto shared = this->cells({{0, 3}, {1, 2}, {1, 4}, {2, 3}, {3, 4}, {3, 5}});
    EXPECT_EQ(v.shared_libs[1], shared);
    EXPECT_EQ(v.shared_libs2[1], this->cells({{1, 2}, {2, 3}}));
    EXPECT_EQ(v.single_shared[1], this->cells({{1, 2}, {2, 3}}));
    EXPECT_EQ(v.touch_nolib[1], this->cells({{0, 1}}));
    EXPECT_EQ(v.touch[1], shared | this->cells({{0, 1}}));
    EXPECT_EQ(v.shared_libs[0], 0u);
    EXPECT_EQ(v.touch[0], 0u);
    // The side to move's view.
    EXPECT_EQ(this->e().line.cur_ply.shared_libs_tm, shared);
    EXPECT_EQ(this->e().node.cand_eval[this->W - 1].touch, v.touch[1]);
    // The connection reading's candidates are kept for the node.
    {
        const auto& e = this->e();
        const auto* st = e.stack.gamt_cur->stones;
        EXPECT_EQ(v.cnn_cand[1], tsucore::cnnchk(e.geo, 1, e.node.cur_strings, v.shared_libs[1], st[1], st[0], v.atari,
                                                 v.lib2, e.node.cand_eval[this->W - 1].eyes_def)
                                     .cnn_cand);
    }
    if constexpr (width<TypeParam>::is64) {
        EXPECT_EQ(v.shared_pair[1], this->cells({{3, 4}, {3, 5}}));
        EXPECT_EQ(this->e().line.cur_ply.cnn[1], v.cnn[1]);
        EXPECT_EQ(this->e().node.cand_eval[this->W - 1].tgroup_copy, v.tgroup);
        EXPECT_EQ(this->e().node.cand_eval[this->W - 1].tgroup_adj_copy, v.tgroup_adj);
    }
    // Attacker to move: the attacker's (empty) relations are the ones kept.
    this->load({"OXO...", "...O..", "..O.OO", "......", "....TT", "MMMMMM"}, false);
    EXPECT_EQ(this->e().line.cur_ply.shared_libs_tm, 0u);
    EXPECT_EQ(this->e().node.cand_eval[this->W - 1].touch, 0u);
}

// In the 32-bit build a string in atari among the common neighbours keeps a
// sole shared liberty out of single_shared; the 64-bit build takes it.
TYPED_TEST(CoreLife, SoleSharedLibertyNextToAStringInAtari) {
    // Three defender strings share (0,1), (2,0) and (2,2) pairwise; X(1,1), in
    // atari, touches all three.
    this->load({"O.O.#", "OXO.#", ".O...", "....T", "MMMMM"}, true);
    const auto& v = this->e().node.vald;
    const auto libs = this->cells({{0, 1}, {2, 0}, {2, 2}});
    ASSERT_TRUE(v.atari & this->cells({{1, 1}}));
    EXPECT_EQ(v.shared_libs[1], libs);
    if constexpr (width<TypeParam>::is64) {
        EXPECT_EQ(v.single_shared[1], libs);
    } else {
        EXPECT_EQ(v.single_shared[1], 0u);
    }
}

// Below the root a settled target returns at once; at the root the open area
// is still read (small areas, exclusions) before the verdict.
TYPED_TEST(CoreLife, SettledTestReturnsEarlyOnlyBelowTheRoot) {
    this->load(kTwoEyes, false);
    auto& e = this->e();
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, width<TypeParam>::pass_index, 0), 0);
    e.line.defender_to_move = 1;
    e.line.attacker_to_move = 0;
    e.line.depth = 1;
    tsucore::gamvalp(e);
    EXPECT_EQ(tsucore::iki(e), 0);
    EXPECT_EQ(tsucore::iki_s(e), 2);
    EXPECT_EQ(e.node.vald.small_areas, 0u);
    EXPECT_EQ(e.line.cur_ply.excluded, 0u);
    EXPECT_EQ(e.node.cand_eval[this->idx(0, 0)].inner_span, 0u);

    this->load(kTwoEyes, true);
    EXPECT_EQ(tsucore::iki_s(this->e()), 2);
    EXPECT_NE(this->e().node.vald.small_areas, 0u);
    EXPECT_NE(this->e().node.cand_eval[this->idx(0, 0)].inner_span, 0u);
}

// Hopeless moves into a small eye of the defender's own. A two-point eye off
// the corner: the defender does not fill it; the attacker keeps the higher
// point (the lower is excluded). In the corner the defender keeps both and the
// attacker loses the corner point.
TYPED_TEST(CoreLife, SmallEyeExclusions) {
    struct Case {
        Rows rows;
        bool defender_moves;
        vaktest::Cells excluded;
    };
    const std::vector<Case> cases = {
        {{"T..TM", "TTTTM", "MMMMM", "#####", "#####"}, true, {{0, 1}, {0, 2}}},
        {{"T..TM", "TTTTM", "MMMMM", "#####", "#####"}, false, {{0, 1}}},
        {{"..TM#", "TTTM#", "MMMM#", "#####", "#####"}, true, {}},
        {{"..TM#", "TTTM#", "MMMM#", "#####", "#####"}, false, {{0, 0}}},
        // One empty point beside a caught attacker stone: the defender does not fill it.
        {{"TX.TM", "TTTTM", "MMMMM", "#####", "#####"}, true, {{0, 1}, {0, 2}}},
        {{"TX.TM", "TTTTM", "MMMMM", "#####", "#####"}, false, {}},
    };
    for (const Case& c : cases) {
        SCOPED_TRACE(c.rows[0] + (c.defender_moves ? " defender" : " attacker"));
        this->load(c.rows, c.defender_moves);
        tsucore::iki_s(this->e());
        const TypeParam want = this->cells(c.excluded);
        EXPECT_EQ(this->e().line.cur_ply.excluded, want);
    }
}

// 32-bit alive blocks in a defender trial position: the move at (0,3) splits
// the three-point space into two eyes of the goal string. Only strings holding
// a goal stone are examined for a trial move.
class CoreLife32 : public CoreLife<std::uint32_t> {
protected:
    // Plays the defender at (r, c), takes the trial census, takes the move back
    // and runs icbchk for it; the trial point's index.
    int trial(int r, int c) {
        auto& x = e();
        const int k = idx(r, c);
        EXPECT_GE(tsucore::b_gamchk(x.stack, x.geo, k, 1), 0);
        tsucore::trial_sets<std::uint32_t> sets{};
        EXPECT_TRUE(tsucore::trial_strings(x, k, sets));
        tsucore::trial_store(x.geo, x.node, k, sets);
        x.node.vald.tried |= bit<std::uint32_t>(k);
        tsucore::b_gambwd(x.stack);
        tsucore::icbchk(x, k);
        return k;
    }
};

const Rows kSplit = {
    ".O...O", "OOOOOO", "XXXXXX", "......", "T.....", "MMMMMM",
};

TEST_F(CoreLife32, TrialMoveMakesTwoEyesForAGoalString) {
    ASSERT_EQ(node::load(kSplit, 1, [](code_board& b) { b.pa.sg_points[b.pa.sg_count++] = b.at(1, 0); }), TSU_RUNNING);
    tsucore::gamvalp(e());
    tsucore::iki(e());
    const std::uint32_t goal = e().node.cur_strings[idx(1, 0)]->string;
    // One eye and a straight three: not alive yet.
    EXPECT_EQ(e().node.vald.alive_blocks, 0u);
    EXPECT_EQ(e().node.cand_eval[W - 1].alive_def, 0u);

    const int k = trial(0, 3);
    const auto& R = e().node.cand_eval[k];
    EXPECT_EQ(R.alive_def, goal | bit<std::uint32_t>(k));
    EXPECT_EQ(R.alive_def_adj, e().node.trial_map[k][k]->adjacent);
    // A move elsewhere leaves the goal string one eye short.
    const int k2 = trial(3, 3);
    EXPECT_EQ(e().node.cand_eval[k2].alive_def, 0u);
}

TEST_F(CoreLife32, TrialMoveOnAStringWithoutGoalIsNotExamined) {
    load(kSplit, true);
    const int k = trial(0, 3);
    EXPECT_EQ(e().node.cand_eval[k].alive_def, 0u);
    EXPECT_EQ(e().node.cand_eval[k].alive_def_adj, 0u);
}

// The false seki made for the goal string by a defender trial move at (1,0):
// the new stone is a string of its own inside the area, so no alive block.
TEST_F(CoreLife32, TrialStoneInsideTheAreaMakesNoAliveBlock) {
    ASSERT_EQ(node::load({".XOM.T.", ".XOMTTT", ".XOMMMM", "OOOM###", ".MMM###", "MM#####", "#######"}, 1,
                         [](code_board& b) {
                             b.pa.sekiiki = 1;
                             b.pa.sg_points[b.pa.sg_count++] = b.at(0, 2);
                         }),
              TSU_RUNNING);
    tsucore::gamvalp(e());
    tsucore::iki(e());
    const int k = trial(1, 0);
    EXPECT_EQ(e().node.cand_eval[k].alive_def, 0u);
    EXPECT_EQ(e().node.cand_eval[k].alive_def_adj, 0u);
}

// A trial index whose record holds no trial position, or no region point,
// writes nothing.
TEST_F(CoreLife32, IcbchkIgnoresUntriedAndOutOfRangeIndexes) {
    load(kSplit, true);
    auto& x = e();
    const auto before = x.node.cand_eval[5];
    tsucore::icbchk(x, 5);
    EXPECT_EQ(std::memcmp(&before, &x.node.cand_eval[5], sizeof before), 0);
    for (int k : {-1, TGT, W, 1000}) tsucore::icbchk(x, k);
    EXPECT_EQ(std::memcmp(&before, &x.node.cand_eval[5], sizeof before), 0);
}

// 64-bit: the empty points that the attacker's wall cuts off from the target
// (the row behind it) are bounded by no wall of the defender: they join the
// defender's weak points and enclosure area, while open_area keeps its earlier
// value and the enclosure records get the enlarged area.
class CoreLife64 : public CoreLife<std::uint64_t> {};

TEST_F(CoreLife64, PointsNoWallBoundsJoinTheWeakPoints) {
    load(kTwoEyes, true);
    const auto& v = e().node.vald;
    const auto behind = cells({{3, 0}, {3, 1}, {3, 2}, {3, 3}, {3, 4}, {3, 5}});
    const auto eyes = cells({{0, 0}, {0, 2}});
    EXPECT_EQ(v.enc_weak[1] & behind, behind);
    EXPECT_EQ(v.enc_weak[1] & eyes, 0u);
    EXPECT_EQ(v.enc_area[1] & v.enc_weak[1], v.enc_weak[1]);
    EXPECT_EQ(v.open_area[1] & behind, behind);
    EXPECT_EQ(e().node.cand_eval[T::kind5_index].enc_area, v.enc_area[1]);
    EXPECT_EQ(e().node.cand_eval[W - 1].enc_area, v.enc_area[0]);
    // The attacker's side: the eyes are the target's own, nothing else is open.
    EXPECT_EQ(v.open_area[0], eyes);
    EXPECT_EQ(v.saved_enc[1][1] & v.enc_area[1], v.saved_enc[1][1]);
    // The defender's marked wall lives.
    EXPECT_EQ(v.alive & v.enc_wall[1], v.enc_wall[1]);
}

// 32-bit: a defender string with two liberties among those of an alive block
// hangs on it (alive_ext), and the target group in the extension is alive.
TEST_F(CoreLife32, StringHangingOnAnAliveBlock) {
    load({".T.T.#", "TTTT.#", "....O#", "......", "MMMMMM", "######"}, true);
    const auto& v = e().node.vald;
    const auto tb = bit<std::uint32_t>(TGT);
    EXPECT_EQ(v.alive_blocks, tb);
    EXPECT_EQ(v.alive_libs, cells({{0, 0}, {0, 2}, {0, 4}, {1, 4}, {2, 0}, {2, 1}, {2, 2}, {2, 3}}));
    EXPECT_EQ(v.alive_ext, tb | cells({{2, 4}}));
    EXPECT_TRUE(v.alive & tb);
    EXPECT_FALSE(v.alive & cells({{2, 4}}));
    // First-line liberties beside the block.
    EXPECT_TRUE(v.alive_edge & cells({{2, 0}}));
    EXPECT_EQ(v.alive_edge & ~v.alive_libs, 0u);
}

}  // namespace
