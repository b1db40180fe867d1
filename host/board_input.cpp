// Board input record of the extract and solve requests; the board's size
// and colour-code checks; integer reading.
#include <cmath>
#include <cstdint>
#include <limits>
#include <stdexcept>

#include "host/vakapp.h"

namespace vak {

int square_side(std::size_t cells) {
    int n = 0;
    while (static_cast<std::size_t>(n + 1) * static_cast<std::size_t>(n + 1) <= cells) ++n;
    return n;
}

int board_side(const std::vector<int>& board) {
    const std::size_t cells = board.size();
    if (cells > static_cast<std::size_t>(kMaxPoints)) throw std::runtime_error("input board is too large.");
    const int n = square_side(cells);
    if (static_cast<std::size_t>(n) * static_cast<std::size_t>(n) != cells)
        throw std::runtime_error("input board size must be a square number");
    // A point is empty, black or white; any other code is a host's mistake,
    // not an empty point.
    for (const int cell : board)
        if (cell < 0 || cell > 2) throw std::runtime_error("input error: board_arrangement entry is out of range");
    return n;
}

int json_int(const nlohmann::json& v) {
    if (v.is_number_float()) {
        const double d = std::trunc(v.get<double>());
        if (!(d >= std::numeric_limits<int>::min())) return std::numeric_limits<int>::min();
        if (d > std::numeric_limits<int>::max()) return std::numeric_limits<int>::max();
        return static_cast<int>(d);
    }
    // Integers beyond 32 bits saturate too, so the range checks see them.
    constexpr auto lo = std::numeric_limits<int>::min(), hi = std::numeric_limits<int>::max();
    if (v.is_number_unsigned()) {
        const auto u = v.get<std::uint64_t>();
        return u > static_cast<std::uint64_t>(hi) ? hi : static_cast<int>(u);
    }
    if (v.is_number_integer()) {
        const auto i = v.get<std::int64_t>();
        return i < lo ? lo : i > hi ? hi : static_cast<int>(i);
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
