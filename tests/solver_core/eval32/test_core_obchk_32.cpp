// The node census and the short mode of the 32-bit attacker evaluation on
// small boards: the parts of the open area, the eye class and the vital point,
// the value of the short mode's own-eye row, and obchk's two-liberty rule and
// verdict exits.
#include <gtest/gtest.h>

#include <cstdint>
#include <functional>
#include <utility>

#include "solver_core/core/mask.h"
#include "solver_core/eval32/gamval0.h"
#include "solver_core/eval32/obchk.h"
#include "solver_core/order32/order32.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint32_t;
using Env = tsuctl::environment;
using vaktest::Cells;
using vaktest::Rows;

std::function<void(Env&)> at_node;
int reached = 0;

void probed_gamval0(Env& e) {
    tsuctl::gamval0(e);
    ++reached;
    at_node(e);
}

// Runs check right after the evaluation of the root of rows, with the attacker
// to move.
void at_root(const Rows& rows, std::function<void(Env&)> check) {
    at_node = std::move(check);
    reached = 0;
    tsuctl::order_evaluations().attacker = &probed_gamval0;
    vaktest::core_node<M> P;
    vaktest::try_open_root<M>(P, rows, 2);
    tsuctl::order_evaluations() = {};
    at_node = nullptr;
    ASSERT_EQ(reached, 1) << vaktest::board_text(rows);
}

// A defender group on the lower edge with an open area in row 4.
struct census_case {
    const char* name;
    Rows rows;
    std::vector<Cells> parts;  // the parts, in the order found
    int eye_class;
    int vr, vc;  // the vital point, vr = -1 for none
};

TEST(Gamval0Census32, PartsEyeClassAndVitalPoint) {
    const census_case cases[] = {
        {"straight three, every point free",
         {"MMMMMM", "......", "XXXXX.", "OOOTX.", "...OX.", "OOOOX."},
         {{{4, 0}, {4, 1}, {4, 2}}},
         2,
         -1,
         -1},
        {"three with an attacker stone in the middle",
         {"MMMMMM", "......", "XXXXX.", "OOOTX.", ".X.OX.", "OOOOX."},
         {{{4, 0}, {4, 1}, {4, 2}}},
         0,
         4,
         1},
        {"two single eyes",
         {"MMMMMM", "......", "XXXXX.", "OOOTX.", ".OX.X.", "OOOOX."},
         {{{4, 0}}, {{4, 2}}},
         2,
         -1,
         -1},
        {"no open area", {"MMMMMM", "......", "XXXXX.", "OOOTX.", ".O.OX.", "OOOOX."}, {}, 0, -1, -1},
    };
    for (const census_case& k : cases) {
        SCOPED_TRACE(k.name);
        at_root(k.rows, [&](Env& e) {
            const auto& a = e.x32.att;
            ASSERT_EQ(a.part_count, static_cast<int>(k.parts.size()));
            M all = 0;
            for (int i = 0; i < a.part_count; ++i) {
                const M want = vaktest::cells_of(e, k.parts[i]);
                EXPECT_EQ(a.part_sets[i], want) << "part " << i;
                EXPECT_EQ(a.part_size[i], tsucore::cnt(want));
                all |= want;
            }
            EXPECT_EQ(a.open_rest, all);
            EXPECT_EQ(a.eye_class, k.eye_class);
            EXPECT_EQ(a.vital_point, k.vr < 0 ? -1 : vaktest::index_at(e, k.vr, k.vc));
        });
    }
}

TEST(Obchk32, TwoLibertyStringThatGainsTwoLibertiesEscapes) {
    // The corner string (1,0)-(1,1) has two liberties; extending at (1,2)
    // gives it (1,3) and (2,2). Closing (2,2) leaves one new liberty.
    struct two_lib_case {
        Rows rows;
        bool capturable;
    };
    const two_lib_case cases[] = {
        {{"MMMMMM", "OO...O", ".X.OO.", ".XXX.X", "XTOOO.", "X.OO.."}, false},
        {{"MMMMMM", "OO...O", ".XXOO.", ".XXX.X", "XTOOO.", "X.OO.."}, true},
    };
    for (const two_lib_case& k : cases) {
        SCOPED_TRACE(vaktest::board_text(k.rows));
        at_root(k.rows, [&](Env& e) {
            const M corner = vaktest::cells_of(e, Cells{{1, 0}, {1, 1}});
            const M caught = e.node.cand_eval[width<M>::current].me_pts2;
            EXPECT_EQ((caught & corner) == corner, k.capturable);
            EXPECT_TRUE((caught & corner) == 0 || (caught & corner) == corner);
        });
    }
}

TEST(Obchk32, VerdictLeavesAloneWhatItsEarlyExitsTake) {
    // Tried attacker moves that later verdict rules would mark, taken out
    // first: one that leaves the defender's eye space as it was, one on a
    // shape point of the census.
    struct exit_case {
        const char* name;
        Rows rows;
        int r, c;
    };
    const exit_case cases[] = {
        {"eye space unchanged", {"MMMMMM", "...O.O", "...XO.", "XT.O..", ".X.OOO", "XOO.O."}, 3, 5},
        {"shape point", {"MMMMMM", "..OOO.", ".XOO.T", "...XXO", ".XOO.X", ".O.OX."}, 3, 1},
    };
    for (const exit_case& k : cases) {
        SCOPED_TRACE(k.name);
        at_root(k.rows, [&](Env& e) {
            const int c = vaktest::index_at(e, k.r, k.c);
            ASSERT_TRUE(tsucore::has(e.node.vald.tried, c));
            // Every tried move in turn, as the full mode evaluates them.
            for (int t : tsucore::points(e.node.vald.tried & e.geo.region_mask)) {
                e.x32.att.ob_marks = 0;
                tsuctl::obchk(e, t);
                if (t == c) {
                    EXPECT_FALSE(tsucore::has(e.x32.att.ob_marks, c));
                }
            }
        });
    }
}

TEST(Gamval0Short32, OwnEyeRowGivesTheBaseValue) {
    // (5,1) is an eye of the attacker's stones (5,0), (5,2) and (4,1): no eye
    // space for the defender, so the short mode values it by row 7 (0x100),
    // plus 16 for the single shared liberty of its neighbours.
    const Rows rows = {"MMMMMM", "......", "XXXXX.", "OOOTX.", ".X.OX.", "X.XOX."};
    at_root(rows, [&](Env& e) {
        const auto& a = e.x32.att;
        const vald_t<M>& v = e.node.vald;
        ASSERT_EQ(a.eye_class, 0);
        ASSERT_FALSE(v.tmask & v.alive_adj);
        const int c = vaktest::index_at(e, 5, 1);
        ASSERT_TRUE(tsucore::has(v.tmask & ~e.line.cur_ply.excluded, c));
        const int n_enc = tsucore::cnt(e.node.cand_eval[c].enc_area & v.open_area);
        const int n_out = tsucore::cnt(v.tmask & ~e.node.cand_eval[c].tgt_zone);
        int want = 0x100 + n_enc + n_out + a.prio_bonus[c];
        if (tsucore::has(v.single_shared[0], c)) want += 16;
        EXPECT_EQ(e.line.cand_priority[e.line.depth][c], want);
        EXPECT_EQ(e.line.cand_priority[e.line.depth][c], 0x110);
    });
}

}  // namespace
