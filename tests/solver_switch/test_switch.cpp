// The solver switch: width memory, load routing with and without fallback,
// the flag-false route to the staged solver, board definition.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <memory>

#include "solver_core/core/tsuobj.h"
#include "solver_staged/core/object.h"
#include "solver_switch/switch.h"
#include "tests/support/point_codes.h"

namespace {

using vaktest::code_board;

// Side 7: 20 region points fit the 32-bit core, 40 only the 64-bit core.
code_board small7() { return code_board(vaktest::sized_rows(7, 20)); }
code_board large7() { return code_board(vaktest::sized_rows(7, 40)); }

// Runs first: nothing has loaded yet.
TEST(HostSwitch, WidthStartsAtZero) { EXPECT_EQ(vak::Tsu_GetLen(), 0); }

TEST(HostSwitch, SetAndGetWidth) {
    for (const int w : {32, 64, 0, 7}) {
        vak::Tsu_SetLen(w);
        EXPECT_EQ(vak::Tsu_GetLen(), w);
    }
}

TEST(HostSwitch, BoardDefinitionRebuildsEverySolver) {
    vak::TsuBanDef(7);
    code_board cb = small7();
    ASSERT_EQ(vak::tsu_i(true, cb.rec(), 0)->status, TSU_RUNNING);
    ASSERT_EQ(tsuctl::current()->report.tsume_rs.region_count, 20);
    ASSERT_EQ(vak::tsu_i(false, cb.rec(), 0)->status, TSU_RUNNING);
    const std::weak_ptr<tsucr::environment> staged = tsucr::env;
    vak::Tsu_SetLen(0);
    vak::TsuBanDef(9);
    EXPECT_EQ(tsuctl::current()->bsize, 9);
    EXPECT_EQ(tsuctb::current()->bsize, 9);
    EXPECT_EQ(tsuctl::current()->report.tsume_rs.region_count, 0);
    EXPECT_TRUE(staged.expired());  // the staged object was replaced, not kept
    EXPECT_EQ(tsucr::env->bsize, 9);
    EXPECT_EQ(tsucr::env->report.rs.region_count, 0);
    EXPECT_EQ(vak::Tsu_GetLen(), 0);  // the width is kept
}

// Accepted by the 32-bit core: width 32, the 64-bit core untouched.
TEST(HostSwitch, LoadStaysOnThe32BitCore) {
    vak::TsuBanDef(7);
    code_board big = large7();
    ASSERT_EQ(vak::tsu_i(true, big.rec(), 0)->status, TSU_RUNNING);
    ASSERT_EQ(tsuctb::current()->report.tsume_rs.region_count, 40);
    code_board cb = small7();
    const ::tsume_rs* rs = vak::tsu_i(true, cb.rec(), 0);
    EXPECT_EQ(rs, &tsuctl::current()->report.tsume_rs);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(vak::Tsu_GetLen(), 32);
    EXPECT_EQ(tsuctb::current()->report.tsume_rs.region_count, 40);
}

// Refused by the 32-bit core: fallback to the 64-bit core unless forbidden.
TEST(HostSwitch, FallbackToThe64BitCore) {
    vak::TsuBanDef(7);
    code_board cb = large7();
    const ::tsume_rs* rs = vak::tsu_i(true, cb.rec(), 0);
    EXPECT_EQ(rs, &tsuctb::current()->report.tsume_rs);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->region_count, 40);
    EXPECT_EQ(vak::Tsu_GetLen(), 64);

    vak::TsuBanDef(7);
    rs = vak::tsu_i(true, cb.rec(), 1);
    EXPECT_EQ(rs, &tsuctl::current()->report.tsume_rs);
    EXPECT_EQ(rs->status, TSU_REFUSED);
    EXPECT_EQ(vak::Tsu_GetLen(), 32);
    EXPECT_EQ(tsuctb::current()->report.tsume_rs.region_count, 0);
}

TEST(HostSwitch, RefusedByBothCores) {
    vak::TsuBanDef(9);
    code_board cb(vaktest::sized_rows(9, 62));
    const ::tsume_rs* rs = vak::tsu_i(true, cb.rec(), 0);
    EXPECT_EQ(rs, &tsuctb::current()->report.tsume_rs);
    EXPECT_GE(rs->status, 0);
    EXPECT_EQ(vak::Tsu_GetLen(), 64);
}

// The flag-false route: the staged solver loads, refuses with its own
// statuses, and sets width 64; steps, re-arms, answers and replays reach it.
TEST(HostSwitch, StagedRouteLoads) {
    vak::TsuBanDef(7);
    ASSERT_NE(tsucr::env, nullptr);
    EXPECT_EQ(tsucr::env->bsize, 7);
    vak::Tsu_SetLen(32);
    code_board cb = small7();
    const ::tsume_rs* rs = vak::tsu_i(false, cb.rec(), 0);
    EXPECT_EQ(rs, &tsucr::env->report.rs);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->region_count, 21);  // the target stone is a region point here
    EXPECT_EQ(vak::Tsu_GetLen(), 64);
    EXPECT_EQ(tsuctl::current()->report.tsume_rs.region_count, 0);

    // Refusals: no marked stone (8), a kind-5 point (1).
    code_board unmarked({"T......", "#######", "#######", "#######", "#######", "#######", "#######"});
    EXPECT_EQ(vak::tsu_i(false, unmarked.rec(), 0)->status, TSU_REFUSED);
    code_board kind5({"T.....K", "#######", "#######", "#######", "#######", "#######", "######M"});
    EXPECT_EQ(vak::tsu_i(false, kind5.rec(), 0)->status, TSU_END_ATTACKER_FIRST);

    // The loaded problem is stepped, re-armed and replayed by the staged solver.
    ASSERT_EQ(vak::tsu_i(false, cb.rec(), 0)->status, TSU_RUNNING);
    const ::tsume_rs* armed = vak::tsu_j(false, 1, 3);
    EXPECT_EQ(armed, &tsucr::env->report.rs);
    EXPECT_EQ(armed->status, TSU_RUNNING);
    EXPECT_EQ(tsucr::env->problem.pa.yosekou, 3);
    const ::tsume_rs* stepped = vak::tsu_p(false, TSU_OP_STEP);
    EXPECT_EQ(stepped, &tsucr::env->report.rs);
    EXPECT_TRUE(stepped->status == TSU_RUNNING || stepped->status >= 0);
    EXPECT_GE(tsucr::env->report.stats.nodes_attacker + tsucr::env->report.stats.nodes_defender, 1);
    int none[] = {-1};
    EXPECT_EQ(vak::tsu_s(false, none)->status, TSU_SEQ_REJECTED);
    // No stage asks a question, so an answer finds none to answer.
    EXPECT_EQ(vak::tsu_r(false, 0, -1)->status, TSU_REFUSED);
    EXPECT_EQ(vak::Tsu_GetLen(), 64);
}

// A huge memo budget is only a limit: the load allocates no table for it.
TEST(HostSwitch, HugeBudgetLoads) {
    vak::TsuBanDef(7);
    for (const bool large : {false, true}) {
        code_board cb = large ? large7() : small7();
        cb.pa.memory_budget = std::numeric_limits<std::int64_t>::max();
        EXPECT_EQ(vak::tsu_i(true, cb.rec(), 0)->status, TSU_RUNNING) << large;
        EXPECT_EQ(vak::Tsu_GetLen(), large ? 64 : 32);
    }
}

}  // namespace
