// The solver switch's routing of steps, re-arms, answers and replays: by the
// flag, and for the core by the width of the last load.
#include <gtest/gtest.h>

#include "solver_core/core/tsuobj.h"
#include "solver_staged/core/object.h"
#include "solver_switch/switch.h"
#include "tests/support/point_codes.h"

namespace {

using vaktest::code_board;

const ::tsume_rs* rs32() { return &tsuctl::current()->report.tsume_rs; }
const ::tsume_rs* rs64() { return &tsuctb::current()->report.tsume_rs; }

// Before any load the width is 0, which routes flag-true calls to the 64-bit core.
TEST(HostSwitchStep, NoLoadGoesTo64Bits) {
    vak::TsuBanDef(7);
    EXPECT_EQ(vak::Tsu_GetLen(), 0);
    EXPECT_EQ(vak::tsu_p(true, TSU_OP_FREE), rs64());
    EXPECT_EQ(vak::Tsu_GetLen(), 0);
}

// After a 32-bit load every flag-true call but the answer stays on the 32-bit core.
TEST(HostSwitchStep, LoadedOn32Bits) {
    vak::TsuBanDef(7);
    code_board cb(vaktest::sized_rows(7, 20));
    ASSERT_EQ(vak::tsu_i(true, cb.rec(), 0), rs32());
    ASSERT_EQ(vak::Tsu_GetLen(), 32);

    const ::tsume_rs* rs = vak::tsu_j(true, 0, 1);
    EXPECT_EQ(rs, rs32());
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, -1);

    int none[] = {-1};
    rs = vak::tsu_s(true, none);
    EXPECT_EQ(rs, rs32());
    EXPECT_EQ(rs->status, TSU_SEQ_REJECTED);

    EXPECT_EQ(vak::tsu_p(true, TSU_OP_STEP), rs32());
    EXPECT_EQ(vak::tsu_p(true, TSU_OP_FREE), rs32());
    EXPECT_EQ(vak::Tsu_GetLen(), 32);
}

// Any width other than 32 selects the 64-bit core; an answer sets 64.
TEST(HostSwitchStep, WidthSelectsTheCore) {
    vak::TsuBanDef(7);
    code_board cb(vaktest::sized_rows(7, 40));
    ASSERT_EQ(vak::tsu_i(true, cb.rec(), 0), rs64());
    int none[] = {-1};
    for (const int w : {64, 0, 7}) {
        vak::Tsu_SetLen(w);
        EXPECT_EQ(vak::tsu_j(true, 0, 1), rs64()) << w;
        EXPECT_EQ(vak::tsu_s(true, none), rs64()) << w;
        EXPECT_EQ(vak::tsu_p(true, TSU_OP_FREE), rs64()) << w;
    }
    vak::Tsu_SetLen(32);
    EXPECT_EQ(vak::tsu_p(true, TSU_OP_FREE), rs32());
    EXPECT_EQ(vak::tsu_r(true, -1, 0), rs64());
    EXPECT_EQ(vak::Tsu_GetLen(), 64);
    EXPECT_EQ(vak::tsu_p(true, TSU_OP_FREE), rs64());
}

// The flag-false route reaches the staged solver and leaves the width alone:
// before a load every call is refused; after one the search runs.
TEST(HostSwitchStep, StagedRouteReachesTheStagedSolver) {
    vak::TsuBanDef(7);
    vak::Tsu_SetLen(32);
    int none[] = {-1};
    for (const ::tsume_rs* rs : {vak::tsu_p(false, TSU_OP_STEP), vak::tsu_r(false, 0, 0), vak::tsu_s(false, none)}) {
        EXPECT_EQ(rs->status, TSU_REFUSED);
        EXPECT_EQ(rs->move, -1);
        EXPECT_EQ(rs, &tsucr::env->report.rs);
    }
    EXPECT_EQ(vak::Tsu_GetLen(), 32);

    code_board cb(vaktest::sized_rows(7, 20));
    ASSERT_EQ(vak::tsu_i(false, cb.rec(), 0)->status, TSU_RUNNING);
    vak::Tsu_SetLen(32);
    const ::tsume_rs* rs = vak::tsu_p(false, TSU_OP_STEP);
    EXPECT_EQ(rs, &tsucr::env->report.rs);
    EXPECT_GE(tsucr::env->report.stats.nodes_attacker + tsucr::env->report.stats.nodes_defender, 1);
    EXPECT_EQ(vak::tsu_p(false, TSU_OP_STOP)->status, TSU_STOPPED);
    EXPECT_EQ(vak::Tsu_GetLen(), 32);
}

}  // namespace
