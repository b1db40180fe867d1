// Two eye pockets as a living group in the defender's enclosure reading
// (64-bit): the strings around the pockets join the safe group only when each
// of them, or the unit it is tied into by connection points away from the
// pockets, borders both pockets.
#include <gtest/gtest.h>

#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "solver_core/census_ops.h"
#include "solver_core/life.h"
#include "solver_core/load.h"
#include "tests/support/point_codes.h"

namespace {

using vaktest::code_board;
using Rows = std::vector<std::string>;
using M = std::uint64_t;
using T = width<M>;

struct eye_case {
    const char* name;
    Rows rows;
    bool alive;  // the target joins the defender's safe wall
};

// Problem loaded with the attacker to move, census and life test run.
struct read_node {
    code_board cb;
    std::shared_ptr<tsuobj<M>> obj;
    explicit read_node(const Rows& rows) : cb(rows) {
        cb.pa.to_move = 2;
        obj = tsucore::make_object<M>(static_cast<unsigned>(cb.n));
        EXPECT_EQ(tsucore::tsumei(*obj, cb.rec())->status, TSU_RUNNING);
        tsucore::gamvalp(*obj);
        tsucore::iki(*obj);
    }
    M cell(int r, int c) const { return M{1} << obj->region_index[cb.at(r, c)]; }
};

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
        read_node n(k.rows);
        if (::testing::Test::HasFailure()) return;
        const tsuobj<M>& e = *n.obj;
        const candval_t<M>& C = e.cand_eval[T::kind5_index];
        const M target = M{1} << T::target_index;
        const M eyes = n.cell(2, 2) | n.cell(3, 3);
        // Both pockets are found either way; only the group differs.
        EXPECT_EQ(C.enc_pockets2 & eyes, eyes);
        EXPECT_EQ((e.vald.enc_wall[1] & target) != 0, k.alive);
        EXPECT_EQ((C.group & n.cell(3, 2)) != 0, k.alive);
        EXPECT_EQ((e.vald.alive & target) != 0, k.alive);
    }
}

}  // namespace
