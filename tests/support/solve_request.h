// Solve requests of the host protocol from ASCII boards, for the host tests and
// the agreement tests of both solvers.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vaktest {

// The search settings of a solve request.
struct request_options {
    const char* detail = "normal";
    int yosekou = 1;
    bool sekiiki = false;
    bool rule_p = false;  // "tlchkp"
    bool target_flag = true;
    bool white_target = false;  // the target string white (the codes stay relative to the target)
};

// A solve request from an ASCII board: '.' empty region point, 'T' the target
// string (black, the first 'T' the target stone), 'O' black, 'X' white, 'M' a
// white frame stone (code 4), '#' outside the problem (empty); with
// white_target the colours are swapped.
inline nlohmann::json solve_request(const std::vector<std::string>& rows, int player, const request_options& o) {
    nlohmann::json board = nlohmann::json::array(), mstt = nlohmann::json::array();
    int target = -1;
    const int n = static_cast<int>(rows.size());
    const int own = o.white_target ? 2 : 1, other = 3 - own;
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n; ++c) {
            const char ch = rows[r][c];
            const int colour = ch == 'T' || ch == 'O' ? own : ch == 'X' || ch == 'M' ? other : 0;
            const int code = ch == '.' ? 0 : ch == 'T' || ch == 'O' ? 1 : ch == 'X' ? 2 : ch == 'M' ? 4 : -1;
            if (ch == 'T' && target < 0) target = r * n + c;
            board.push_back(colour);
            mstt.push_back(code);
        }
    return {{"board_arrangement", board},
            {"target_stone", target},
            {"player_on_move", player},
            {"mstt", mstt},
            {"detail", o.detail},
            {"yosekou", o.yosekou},
            {"sekiiki", o.sekiiki},
            {"tlchka", false},
            {"tlchkb", false},
            {"tlchkc", false},
            {"tlchkp", o.rule_p},
            {"tlchkq", false},
            {"target_flag", o.target_flag},
            {"sg", nlohmann::json::array()}};
}

// The same with the host tests' settings: mode word 1, seki not life.
inline nlohmann::json solve_request(const std::vector<std::string>& rows, int player, const char* detail = "normal",
                                    bool white_target = false) {
    return solve_request(rows, player, request_options{.detail = detail, .white_target = white_target});
}

// The request of the agreement tests: mode word 3, seki counts as life, full
// detail; the player from the side to move (1 the target's owner, 2 the other).
inline nlohmann::json agreement_request(const std::vector<std::string>& rows, int to_move, bool white_target,
                                        bool target_flag, bool rule_p = false) {
    const int own = white_target ? 2 : 1;
    return solve_request(rows, to_move == 1 ? own : 3 - own,
                         request_options{.detail = "detail",
                                         .yosekou = 3,
                                         .sekiiki = true,
                                         .rule_p = rule_p,
                                         .target_flag = target_flag,
                                         .white_target = white_target});
}

}  // namespace vaktest
