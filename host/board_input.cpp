// Board input record of the extract and solve requests; integer reading.
#include <cmath>
#include <limits>

#include "host/vakapp.h"

namespace vak {

int json_int(const nlohmann::json& v) {
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!(d >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(d);
    }
    return v.get<int>();
}

std::vector<int> json_ints(const nlohmann::json& v) {
    if (!v.is_array()) return v.get<std::vector<int>>();
    std::vector<int> out;
    out.reserve(v.size());
    for (const auto& x : v) out.push_back(json_int(x));
    return out;
}

void from_json(const nlohmann::json& j, CVakApp::BoardInput& input) {
    input.board_arrangement = json_ints(j.at("board_arrangement"));
    input.target_stone = json_int(j.at("target_stone"));
    input.player_on_move = j.contains("player_on_move") ? json_int(j.at("player_on_move")) : 0;
}

}  // namespace vak
