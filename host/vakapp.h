// vak::CVakApp, the extraction front, and the board input record that the
// first line of extract mode and the problem line of solve mode share.
#pragma once

#include <vector>

#include <nlohmann/json.hpp>

namespace vak {

class CVakApp {
public:
    // Board, target stone and side to move of a request; not checked here.
    struct BoardInput {
        std::vector<int> board_arrangement;  // colour code per point: 0 empty, 1 black, 2 white
        int target_stone = 0;                // target point
        int player_on_move = 0;              // colour code of the side to move; 0 when absent
    };
};

// Reads "board_arrangement", "target_stone" and, when present, "player_on_move",
// in that order; the library's own failure for a missing key or a wrong type.
void from_json(const nlohmann::json& j, CVakApp::BoardInput& input);

// A JSON integer as the library converts it (numbers truncated, booleans 0 or 1,
// other types its type error); floats beyond the int range saturate.
int json_int(const nlohmann::json& v);
// A JSON array of such integers; the library's type error for anything else.
std::vector<int> json_ints(const nlohmann::json& v);

}  // namespace vak
