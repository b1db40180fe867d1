// Score mode: a finished board through the end-of-game judgement into one
// ownership character per point, and the answer line.
#include <chrono>
#include <iostream>
#include <memory>
#include <stdexcept>
#include <string>

#include "analysis/ceval.h"
#include "host/jsonline.h"
#include "host/vakapp.h"
#include "solver_switch/switch.h"

namespace vak {

namespace {

constexpr int kMinSide = 5;

// Whole seconds of the wall clock.
long long clock_seconds() {
    return std::chrono::duration_cast<std::chrono::seconds>(std::chrono::system_clock::now().time_since_epoch())
        .count();
}

// The result text of the verbose flag.
std::string result_text(const CEval& ev, long long seconds) {
    std::string text;
    if (ev.status == kJudgeOpen) {
        std::cerr << "未終局" << std::endl;
        text = "終局とは思えません";
    } else {
        const int b = ev.score[0], w = ev.score[1];
        if (b == w) text = "盤面持碁";
        else if (b > w) text = "黒" + std::to_string(b - w) + "目勝ち";
        else text = "白" + std::to_string(w - b) + "目勝ち";
        if (ev.status == kJudgeDame) text += "\nダメが詰まっていません";
        if (ev.status == kJudgeMovesLeft) text += "\n手残りと思われます";
        if (ev.status == kJudgeReinforce) text += "\n手入れが必要と思われます";
    }
    return text + " (" + std::to_string(seconds) + "s)";
}

}  // namespace

char score_char(const CEval& ev, int p) {
    if (ev.result[kTerritory].Test(p)) return '1';
    if (ev.result[kTerritory + 1].Test(p)) return '2';
    if (ev.emptyPlane.Test(p)) return '0';
    if (ev.result[kUnsettledArea].Test(p)) return '.';
    return ev.stonePlane[0].Test(p) ? 'B' : 'W';
}

bool CVakApp::InputToTejun(const std::vector<int>& board, CTejun& moves) {
    const int n = square_side(board.size());
    if (n < kMinSide || n > kMaxSide || static_cast<std::size_t>(n * n) != board.size()) return false;
    BanDefine(n);
    moves = make_tejun(board.data(), n * n, 1);
    return true;
}

std::vector<char> CVakApp::MakeScore(const std::vector<int>& board) {
    // 1.-4. Clock, side check, board side and move list.
    const long long start = clock_seconds();
    auto moves = std::make_unique<CTejun>();
    if (!InputToTejun(board, *moves)) throw std::runtime_error("Invalid input");
    const int N = env.bpoints;

    // 5.-7. Solvers for this side; the analyser replays the board (a stone
    // the rules refuse is skipped, captures are no prisoners) and judges it.
    TsuBanDef(BAN_TAN + 1);
    auto ev = std::make_unique<CEval>(*moves, kReplayBoard);
    ev->Init(0, -1, nullptr, kScoreBudget);
    ev->EHantei();
    const long long end = clock_seconds();

    // 8.-10. The characters, the result text.
    std::vector<char> chars;
    if (ev->status != kJudgeOpen) {
        chars.reserve(N);
        for (int p = 0; p < N; ++p) chars.push_back(score_char(*ev, p));
    }
    if (m_verbose) std::cout << result_text(*ev, end - start) << std::endl;
    return chars;
}

void score_mode(const nlohmann::json& request, std::ostream& out) {
    const std::vector<int> board = json_ints(request.at("board_arrangement"));
    const std::size_t cells = board.size();
    board_side(board);  // the size and colour-code checks
    auto app = std::make_unique<CVakApp>();
    const std::vector<char> chars = app->MakeScore(board);
    json answer;
    if (chars.size() == cells) {
        json rows = json::array();
        for (char c : chars) rows.push_back(std::string(1, c));
        answer["board"] = rows;
        answer["result"] = "success";
    } else {
        answer["result"] = "failure";
    }
    write_line(out, answer);
}

}  // namespace vak
