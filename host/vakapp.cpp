// vak::CVakApp: board set-up, the replay after every edit, the edits and the
// control of the analysis runs.
#include <algorithm>
#include <stdexcept>

#include "host/vakapp.h"
#include "solver_switch/switch.h"

namespace vak {

namespace {

[[noreturn]] void input_error(const char* message) { throw std::runtime_error(message); }

// The colour code of a stone, or 0 for an empty point.
int stone_code(int cell) { return cell == 1 || cell == 2 ? cell : 0; }

}  // namespace

CVakApp::CVakApp() {
    std::fill(std::begin(m_ban), std::end(m_ban), 0);
    std::fill(std::begin(m_mstt), std::end(m_mstt), kCodeOutside);
    std::fill(std::begin(m_banstat), std::end(m_banstat), 0);
    std::fill(std::begin(m_statmod), std::end(m_statmod), kMarkNone);
    BanDefine(kMaxSide);
}

CVakApp::~CVakApp() = default;

void CVakApp::BanDefine(int n) { CBp::BanDefine(n); }

void CVakApp::check_point(int point) const {
    if (point < 0 || point >= env.bpoints) input_error("input error: position is outside the board");
}

void CVakApp::MakeBoard(const BoardInput& input) {
    // 1-2. Size and colour-code checks; a board needs a point.
    const int n = board_side(input.board_arrangement);
    if (n == 0) input_error("input error: board is empty");

    // 3-5. Geometry, the board, target and side to move.
    BanDefine(n);
    const int N = n * n;
    for (int p = 0; p < kPointTable; ++p) m_ban[p] = p < N ? input.board_arrangement[p] : 0;
    m_tsup = input.target_stone;
    m_player = input.player_on_move == 2 ? 1 : 0;

    // 6-9. Solvers for side n, flag clear, a fresh rules engine, no marks, no codes.
    TsuBanDef(n);
    m_target = false;
    m_rule = std::make_unique<CBRule>();
    m_rule->gamini();
    m_bpRemoved.Clr();
    m_bpFill.Clr();
    m_bpHtbp.Clr();
    m_bpGaishu.Clr();
    m_bpArea.Clr();
    std::fill(std::begin(m_mstt), std::end(m_mstt), kCodeOutside);

    // 10. The first analysis, the target's own stone played last.
    const bool on_board = m_tsup >= 0 && m_tsup < N;
    updateBanStat(on_board ? m_tsup : -1, on_board ? m_ban[m_tsup] : 0);
}

void CVakApp::updateBanStat(int point, int previousColour) {
    const int N = env.bpoints;
    if (point >= N) point = -1;

    // 1-3. Replay in point order, the edited point last: a stone placed there
    // captures rather than being refused; a suicide puts the old colour back.
    m_rule->gamini();
    for (int i = 0; i < N; ++i)
        if (i != point && stone_code(m_ban[i])) m_rule->gamchk(i, m_ban[i]);
    if (point >= 0 && stone_code(m_ban[point]) && m_rule->gamchk(point, m_ban[point]) < 0) {
        const int prev = stone_code(previousColour);
        if (prev) {
            m_ban[point] = prev;
            m_rule->gamchk(point, prev);
        }
    }

    // 4-6. The board as played, the target checked, the raw extracted board.
    m_rule->copyBAN(m_ban);
    if (m_tsup < 0 || m_tsup >= N || m_ban[m_tsup] == 0) m_tsup = -1;
    m_rule->copyBAN(m_banstat);

    // 7-8. Analysis; a refusal with the flag clear is tried once with the core solvers.
    if (m_tsup < 0) {
        m_result = kExtractNoTarget;
    } else {
        m_result = kExtractRefused;
        envcomp();
        if (m_result != kExtractAccepted && !m_target) {
            m_target = true;
            envcomp();
            if (m_result != kExtractAccepted) m_target = false;
        }
        if (m_result == kExtractAccepted) {
            // The extracted board as a position: captures and refusals shape it.
            // A rules engine of its own, so m_rule keeps the board the edits read.
            auto shaped = std::make_unique<CBRule>();
            shaped->gamini();
            for (int i = 0; i < N; ++i)
                if (const int colour = ChangeStt(i)) shaped->gamchk(i, colour);
            shaped->copyBAN(m_banstat);
        }
    }

    // The removed stones served every run of this update.
    m_bpRemoved.Clr();
}

void CVakApp::PutStone(int point, int colour) {
    check_point(point);
    const int prev = m_ban[point];
    m_ban[point] = stone_code(colour);
    m_bpRemoved.Reset(point);
    updateBanStat(point, prev);
}

void CVakApp::RemoveStone(int point) {
    check_point(point);
    const int prev = m_ban[point];
    m_ban[point] = 0;
    if (m_bpFill.Test(point)) m_bpRemoved |= m_bpFill.GetA(point);
    updateBanStat(point, prev);
}

void CVakApp::SetGaishu(int point) {
    check_point(point);
    CBp chain;
    m_rule->GetGroup(point, chain);
    m_bpGaishu |= chain;
    m_bpHtbp &= ~chain;
    updateBanStat(point, m_ban[point]);
}

void CVakApp::SetHtbp(int point) {
    check_point(point);
    CBp chain;
    m_rule->GetGroup(point, chain);
    m_bpHtbp |= chain;
    m_bpGaishu &= ~chain;
    updateBanStat(point, m_ban[point]);
}

std::vector<int> CVakApp::GetBanStat() const { return {m_banstat, m_banstat + env.bpoints}; }
std::vector<int> CVakApp::GetStatMod() const { return {m_statmod, m_statmod + env.bpoints}; }
std::vector<int> CVakApp::GetMstt() const { return {m_mstt, m_mstt + env.bpoints}; }

}  // namespace vak
