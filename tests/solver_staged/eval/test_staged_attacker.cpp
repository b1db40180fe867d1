// The attacker's move priorities on checked attacker nodes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "solver_staged/eval/attacker.h"
#include "tests/support/staged_attack.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

TEST(StagedAttacker, Explore) {
    for (const Board& rows : vaktest::kStagedOpenShapes) {
        vaktest::staged_attack_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        tsucr::gamval0(n.e());
        std::string out;
        for (int p : tsucr::points(n.candidates()))
            out += std::to_string(p) + ":" + std::to_string(n.priority(p)) + "/" + std::to_string(n.rule(p)) + " ";
        std::printf("life %d open_verdict %d tmask %llx: %s\n", n.life, n.e().eval.open_verdict,
                    (unsigned long long)n.e().node.vald.tmask, out.c_str());
    }
}

}  // namespace
