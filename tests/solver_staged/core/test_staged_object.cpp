// The staged solver's working object: the process-wide handle, one object per
// board definition, a fresh object's state, the orderly failure.
#include <gtest/gtest.h>

#include <memory>

#include "solver_staged/core/object.h"
#include "solver_staged/drive/entry.h"
#include "solver_staged/search/load.h"
#include "tests/support/point_codes.h"

namespace {

// Runs first: no board has been defined in this program yet.
TEST(StagedObject, LoadBeforeAnyBoardIsRefused) {
    ASSERT_EQ(tsucr::env, nullptr);
    vaktest::code_board cb({"T.#", "...", "##M"});
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    EXPECT_EQ(rs->status, TSU_REFUSED);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(rs->refutation, -1);  // no refutation, as every entry answers without an object
}

TEST(StagedObject, TwoBoardDefinitionsLeaveOneObject) {
    tsucr::BanDefine64r(7);
    const std::weak_ptr<tsucr::environment> first = tsucr::env;
    ASSERT_FALSE(first.expired());
    EXPECT_EQ(tsucr::env->bsize, 7);
    EXPECT_EQ(tsucr::env->bpoints, 49);
    tsucr::BanDefine64r(9);
    EXPECT_TRUE(first.expired());
    EXPECT_EQ(tsucr::env.use_count(), 1);
    EXPECT_EQ(tsucr::env->bsize, 9);
    EXPECT_EQ(tsucr::env->pid[0], 0);
    EXPECT_EQ(tsucr::env->nbr[0][0], 81);  // geometry for side 9
}

// A fresh object reports nothing and searches nothing; a load on it succeeds
// without any earlier call, and make_environment stores nothing.
TEST(StagedObject, FreshObject) {
    tsucr::BanDefine64r(3);
    const std::shared_ptr<tsucr::environment> held = tsucr::env;
    const std::shared_ptr<tsucr::environment> own = tsucr::make_environment(3);
    EXPECT_EQ(tsucr::env, held);
    EXPECT_NE(own, held);
    for (const tsucr::environment* e : {held.get(), own.get()}) {
        EXPECT_EQ(e->line.depth, 0);
        EXPECT_EQ(e->line.status_word, 0);
        EXPECT_EQ(e->line.saved_status, 0);
        EXPECT_EQ(e->stack.gamt_count, 0);
        EXPECT_EQ(e->stack.gamt_cur, nullptr);
        EXPECT_EQ(e->memo.gk.first_block, nullptr);
        EXPECT_EQ(e->report.rs.status, 0);
    }
    vaktest::code_board cb({"T.#", "...", "##M"});
    const ::tsume_rs* rs = tsucr::tsu_i64r(cb.rec());
    EXPECT_EQ(rs, &held->report.rs);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->region_count, 5);
}

// An internal inconsistency ends the operation with status 24, never the process.
TEST(StagedObject, InternalInconsistencyIsAnOrderlyFailure) {
    const std::shared_ptr<tsucr::environment> obj = tsucr::make_environment(5);
    const ::tsume_rs* rs = tsucr::guard(*obj, [&]() -> ::tsume_rs* {
        tsucr::prnerr(*obj, tsucr::kMemoTree);
        return nullptr;
    });
    EXPECT_EQ(rs, &obj->report.rs);
    EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
    EXPECT_EQ(obj->report.internal_error, 1);
    EXPECT_EQ(obj->report.internal_code, tsucr::kMemoTree);
    // A load clears the failure.
    BanDefine(*obj, 3);
    vaktest::code_board cb({"T.#", "...", "##M"});
    EXPECT_EQ(tsucr::tsumei(*obj, cb.rec())->status, TSU_RUNNING);
    EXPECT_EQ(obj->report.internal_error, 0);
}

}  // namespace
