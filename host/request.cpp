// The solve request: key reading and checks in the protocol's order, the
// memory budget, and the problem record handed to the solvers.
#include <cmath>
#include <limits>
#include <stdexcept>
#include <string>

#include "host/solver.h"

namespace vak {

namespace {

constexpr std::int64_t kDefaultMemory = 100000000;
constexpr std::int64_t kMaxMemory = std::numeric_limits<std::int64_t>::max();

[[noreturn]] void input_error(const char* message) { throw std::runtime_error(message); }

int detail_mode(const std::string& word) {
    if (word == "detail") return 0;
    if (word == "normal") return 1;
    if (word == "speed") return 2;
    input_error("input error: unknown detail mode");
}

// A float truncated to a 64-bit integer, saturating at both ends.
std::int64_t trunc64(double d) {
    d = std::trunc(d);
    if (!(d > -9223372036854775808.0)) return std::numeric_limits<std::int64_t>::min();
    if (d >= 9223372036854775808.0) return kMaxMemory;
    return static_cast<std::int64_t>(d);
}

}  // namespace

std::int64_t memory_budget(const nlohmann::json& request) {
    if (!request.contains("memory")) return kDefaultMemory;
    const nlohmann::json& m = request.at("memory");
    std::int64_t v = 0;
    switch (m.type()) {
    case nlohmann::json::value_t::string:
    case nlohmann::json::value_t::array:
    case nlohmann::json::value_t::object:
    case nlohmann::json::value_t::binary:
        // Ordered after every number.
        return kMaxMemory;
    case nlohmann::json::value_t::number_float:
        // Compared with the largest integer as a float (2^63).
        if (m.get<double>() > static_cast<double>(kMaxMemory)) return kMaxMemory;
        v = trunc64(m.get<double>());
        break;
    case nlohmann::json::value_t::number_unsigned:
        // Unsigned values compare and convert as signed 64-bit integers.
        v = static_cast<std::int64_t>(m.get<std::uint64_t>());
        break;
    case nlohmann::json::value_t::boolean: v = m.get<bool>() ? 1 : 0; break;
    default:
        // Integers convert; null raises the library's type error.
        v = m.get<std::int64_t>();
        break;
    }
    return v > 0 ? v : kDefaultMemory;
}

CSolver::Request read_solve_request(const nlohmann::json& request) {
    CSolver::Request r;
    r.board = request.get<CVakApp::BoardInput>();

    const std::size_t cells = r.board.board_arrangement.size();
    const int n = board_side(r.board.board_arrangement);
    // A board needs a point; the target must be one of them.
    if (n == 0) input_error("input error: board is empty");
    if (r.board.target_stone < 0 || r.board.target_stone >= n * n)
        input_error("input error: target_stone is outside the board");
    r.side = n;

    r.mstt = json_ints(request.at("mstt"));
    if (r.mstt.size() < cells) input_error("input error: mstt array is shorter than the board");

    r.detail = detail_mode(request.at("detail").get<std::string>());
    r.memory = memory_budget(request);

    r.yosekou = json_int(request.at("yosekou"));
    r.sekiiki = request.at("sekiiki").get<bool>();
    r.tlchka = request.at("tlchka").get<bool>();
    r.tlchkb = request.at("tlchkb").get<bool>();
    r.tlchkc = request.at("tlchkc").get<bool>();
    r.tlchkp = request.at("tlchkp").get<bool>();
    r.tlchkq = request.at("tlchkq").get<bool>();
    r.target_flag = request.at("target_flag").get<bool>();

    // Goal points are board points.
    r.sg = json_ints(request.at("sg"));
    if (r.sg.size() > static_cast<std::size_t>(kListPoints))
        input_error("input error: size of sg array should be <= 64");
    for (const int p : r.sg)
        if (p < 0 || p >= n * n) input_error("input error: sg entry is outside the board");

    // Excluded moves: a board point or n*n (the pass) at the root, n*n plus a
    // board point (64-bit core: one more) at every ply.
    if (request.contains("mask")) {
        r.mask = json_ints(request.at("mask"));
        if (r.mask.size() > static_cast<std::size_t>(kListPoints))
            input_error("input error: size of mask array should be <= 64");
        for (const int v : r.mask)
            if (v < 0 || v > 2 * n * n) input_error("input error: mask entry is out of range");
    }

    if (r.board.player_on_move != 1 && r.board.player_on_move != 2)
        input_error("input error: player_on_move is not specified or has invalid value");
    return r;
}

void fill_problem(const CSolver::Request& req, ::tsume_pa& pa) {
    pa = ::tsume_pa{};
    pa.point_codes = req.mstt.data();
    pa.target_point = req.board.target_stone;
    // 1: the owner of the target stone moves first.
    pa.to_move = req.board.player_on_move == req.board.board_arrangement[req.board.target_stone] ? 1 : 2;
    pa.rule_bits = (req.tlchka ? TSU_RULE_A : 0) | (req.tlchkb ? TSU_RULE_B : 0) | (req.tlchkc ? TSU_RULE_C : 0) |
                   (req.tlchkp ? TSU_RULE_P : 0) | (req.tlchkq ? TSU_RULE_Q : 0);
    pa.extra_flags = 0;
    pa.yosekou = req.detail == 0 ? 3 : req.yosekou;
    pa.sekiiki = req.detail == 0 ? 1 : (req.sekiiki ? 1 : 0);
    pa.focus_point = -1;
    pa.memory_budget = req.memory;
    pa.aux_point = -1;
    pa.sg_count = static_cast<std::int32_t>(req.sg.size());
    for (std::size_t i = 0; i < req.sg.size(); ++i) pa.sg_points[i] = req.sg[i];
    pa.mask_count = static_cast<std::int32_t>(req.mask.size());
    for (std::size_t i = 0; i < req.mask.size(); ++i) pa.mask_points[i] = req.mask[i];
}

}  // namespace vak
