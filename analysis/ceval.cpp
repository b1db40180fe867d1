// vak::CEval: the record, the replay of a move list, Init and release.
#include "analysis/ceval.h"

namespace vak {

// The rules engine refuses every move past its history (kRuleHistory
// snapshots), so a long list ends the replay there instead of overrunning it.
CEval::CEval(const CTejun& moves, replay_mode mode) {
    rule.gamini();
    const int N = env.bpoints;
    const int len = moves.m_len < kTejunMoves ? moves.m_len : kTejunMoves;
    for (int i = 0; i < len; ++i) {
        const int w = moves.m_moves[i];
        if (w == 2 * N || w == 2 * N + 1) continue;  // a pass
        if (w > 2 * N + 1) break;                    // end of the list
        const int colour = w < N ? 1 : 2;
        const int taken = rule.gamchk(w < N ? w : w - N, colour);
        if (taken < 0) {  // occupied or suicide
            if (mode == kReplayBoard) continue;
            break;
        }
        if (mode == kReplayGame) prisoners[colour - 1] += taken;
    }
}

CEval::~CEval() {
    AMemFree();
    GMemFree();
}

void CEval::Init(int side_, int option_, CEval* parent_, std::int64_t memoryBudget_) {
    side = side_;
    option = option_;
    parent = parent_;
    memoryBudget = memoryBudget_;
    chainCount = 0;
    groupCount = 0;
    areaCount[0] = areaCount[1] = 0;
    status = 1;
    PrepGrp();
}

void CEval::GMemFree() {
    for (int i = 0; i < chainCount; ++i) chains[i] = CChain{};
    for (auto& c : chainAt) c = nullptr;
    for (int i = 0; i < groupCount; ++i) groups[i] = CGrv{};
    for (auto& g : ordered) g = nullptr;
    chainCount = 0;
    groupCount = 0;
    orderCount = 0;
}

void CEval::AMemFree() { areaCount[0] = areaCount[1] = 0; }

}  // namespace vak
