// Messages of the move-sequence replies by solver status.
#include <gtest/gtest.h>

#include <string>

#include "host/reply.h"
#include "tsume/tsume.h"

namespace {

const std::string kNoPass = "この状態では手抜きできません";
const std::string kPointless = "意味のない着点です";
const std::string kStopEscape = "脱出を防ぐ手を打ってください";
const std::string kNoKoRetake = "コウの取り返しはできません";
const std::string kDead = "死が確定しています";
const std::string kImproper = "異常手順";

TEST(HostReply, ReplayRejections) {
    for (int status = 0; status <= TSU_INTERNAL_ERROR; ++status) {
        SCOPED_TRACE(status);
        std::string want = kImproper;
        if (status == 4 || (status >= 16 && status <= 19)) want = kPointless;
        if (status == 14) want = kStopEscape;
        if (status == 20) want = kNoKoRetake;
        if (status == 23) want = kDead;
        EXPECT_EQ(vak::replay_message(status, false), want);
        // A sequence ending in a pass: the pass is refused, whatever the status.
        EXPECT_EQ(vak::replay_message(status, true), kNoPass);
    }
}

// Status 4 reads as a pointless move at the replay but as a dead target when
// the reply search ends with it.
TEST(HostReply, SearchOutcomes) {
    for (int status = -1; status <= TSU_INTERNAL_ERROR; ++status) {
        SCOPED_TRACE(status);
        const char* m = vak::search_message(status);
        if (status == 4) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, kDead);
        } else if (status == 5) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, kPointless);
        } else if (status == 14) {
            ASSERT_NE(m, nullptr);
            EXPECT_EQ(m, kStopEscape);
        } else {
            EXPECT_EQ(m, nullptr);
        }
    }
}

}  // namespace
