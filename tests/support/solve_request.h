// Solve requests of the host protocol from ASCII boards, for the host tests.
#pragma once

#include <string>
#include <vector>

#include <nlohmann/json.hpp>

namespace vaktest {

// A solve request from an ASCII board: '.' empty region point, 'T' the target
// string (black, the first 'T' the target stone), 'O' black, 'X' white, 'M' a
// white frame stone (code 4), '#' outside the problem (empty). With
// white_target the colours are swapped (the codes stay relative to the target).
inline nlohmann::json solve_request(const std::vector<std::string>& rows, int player, const char* detail = "normal",
                                    bool white_target = false) {
    nlohmann::json board = nlohmann::json::array(), mstt = nlohmann::json::array();
    int target = -1;
    const int n = static_cast<int>(rows.size());
    const int own = white_target ? 2 : 1, other = 3 - own;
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
            {"detail", detail},
            {"yosekou", 1},
            {"sekiiki", false},
            {"tlchka", false},
            {"tlchkb", false},
            {"tlchkc", false},
            {"tlchkp", false},
            {"tlchkq", false},
            {"target_flag", true},
            {"sg", nlohmann::json::array()}};
}

}  // namespace vaktest
