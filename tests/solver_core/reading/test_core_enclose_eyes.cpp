// Two eye pockets as a living group in the defender's enclosure reading
// (64-bit): the strings around the pockets join the safe group only when each
// of them, or the unit it is tied into by connection points away from the
// pockets, borders both pockets.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/reading/life.h"
#include "solver_core/search/load.h"
#include "tests/support/node.h"

namespace {

using M = std::uint64_t;
using T = width<M>;
using Node = vaktest::core_node<M>;
using tsuctb::bit;
using vaktest::Rows;

struct eye_case {
    const char* name;
    Rows rows;
    bool alive;  // the target joins the defender's safe wall
};

// Problem loaded with the attacker to move, census and life test run.
Node read_node(const Rows& rows) {
    Node n;
    EXPECT_EQ(n.load(rows, 2), TSU_RUNNING);
    tsucore::gamvalp(n.e());
    tsucore::iki(n.e());
    return n;
}

TEST(CoreEncloseEyes, PocketsJoinOnlyStringsOfBothEyes) {
    const std::vector<eye_case> cases = {
        // The eyes at (2,2) and (3,3): the three-stone string at the bottom
        // right borders (3,3) only; it is captured from outside and (3,3) with
        // it, so the defender is dead.
        {"a string beside one eye",
         {"MMMTOM#", "MOO..M#", "MO.O.M#", "MMO.OM#", "#M.OOM#", "#MMMMM#", "#######"},
         false},
        // The same with (1,4) and (2,4) filled: the string at the top left
        // reaches the second eye through the connection point (1,3), and every
        // other string borders both eyes.
        {"strings tied to both eyes",
         {"MMMTOM#", "MOO.OM#", "MO.OOM#", "MMO.OM#", "#M.OOM#", "#MMMMM#", "#######"},
         true},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        const Node n = read_node(k.rows);
        if (::testing::Test::HasFailure()) return;
        const tsuobj<M>& e = *n.obj;
        const candval_t<M>& C = e.node.cand_eval[T::kind5_index];
        const M target = bit(T::target_index);
        const M eyes = n.at(2, 2) | n.at(3, 3);
        // Both pockets are found either way; only the group differs.
        EXPECT_EQ(C.enc_pockets2 & eyes, eyes);
        EXPECT_EQ((e.node.vald.enc_wall[1] & target) != 0, k.alive);
        EXPECT_EQ((C.group & n.at(3, 2)) != 0, k.alive);
        EXPECT_EQ((e.node.vald.alive & target) != 0, k.alive);
    }
}

}  // namespace
