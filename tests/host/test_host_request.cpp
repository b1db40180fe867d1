// The solve request read into the problem record: the "memory" budget rules,
// detail modes, side to move, rule bits, goal and excluded-move lists.
#include <gtest/gtest.h>

#include <cstdint>
#include <limits>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/solver.h"

namespace {

using nlohmann::json;

// Checks how a JSON solve request turns into the solver's problem record. Most tests start from
// the valid request of base_request, change a few keys and go through problem_of, which reads the
// request and then fills the record from it. The number conversions are also called directly, and
// bad values are expected to throw while the request is read, before a record is filled. The
// record points into the request it came from, so each test keeps both alive together.
constexpr std::int64_t kMax = std::numeric_limits<std::int64_t>::max();

// A 3 by 3 request: black target on the centre, white beside it.
json base_request() {
    // Cells run row by row: index 4 is the black centre (1) and index 3 the white stone (2) beside
    // it. mstt repeats the nine cells and adds two surplus entries.
    return {{"board_arrangement", {0, 1, 0, 2, 1, 0, 0, 0, 0}},
            {"target_stone", 4},
            {"player_on_move", 1},
            {"mstt", {0, 1, 0, 2, 1, 0, 0, 0, 0, 7, 7}},
            {"detail", "normal"},
            {"yosekou", 5},
            {"sekiiki", false},
            {"tlchka", false},
            {"tlchkb", false},
            {"tlchkc", false},
            {"tlchkp", false},
            {"tlchkq", false},
            {"target_flag", true},
            {"sg", json::array()}};
}

// Numbers become signed 64-bit integers first, saturating for floats, and a result of zero or less
// falls back to 100000000. So 1900.9 gives 1900, but 0.5 truncates to 0 and takes the default.
// Strings, arrays and objects give the maximum, even when empty.
TEST(HostRequest, MemoryBudget) {
    const std::pair<json, std::int64_t> cases[] = {
        {0, 100000000},
        {-5, 100000000},
        {5000, 5000},
        {1, 1},
        {1e30, kMax},
        {-1e30, 100000000},
        {1900.9, 1900},
        {0.5, 100000000},
        {9.3e18, kMax},
        {9223372036854775807LL, kMax},
        {json::parse("9223372036854775808"), 100000000},   // unsigned beyond the signed range: negative
        {json::parse("18446744073709551615"), 100000000},  // as a signed integer: -1
        {true, 1},
        {false, 100000000},
        {"x", kMax},
        {"", kMax},
        {json::array(), kMax},
        {json::object(), kMax},
    };
    for (const auto& [value, budget] : cases) {
        json req = base_request();
        req["memory"] = value;
        EXPECT_EQ(vak::memory_budget(req), budget) << value.dump();
        // The full reader must agree with the direct call on the same value.
        EXPECT_EQ(vak::read_solve_request(req).memory, budget) << value.dump();
    }
    // A missing key means the default budget, while an explicit null is a type error.
    EXPECT_EQ(vak::memory_budget(base_request()), 100000000);
    json req = base_request();
    req["memory"] = nullptr;
    EXPECT_THROW(vak::memory_budget(req), json::type_error);
}

::tsume_pa problem_of(const json& req, vak::CSolver::Request& r) {
    // The caller owns r because the returned record holds a pointer into r.mstt; a request local
    // to this function would leave it dangling.
    r = vak::read_solve_request(req);
    ::tsume_pa pa;
    pa.aux_point = 12345;  // every field is written
    vak::fill_problem(r, pa);
    return pa;
}

TEST(HostRequest, ProblemRecord) {
    vak::CSolver::Request r;
    json req = base_request();
    req["memory"] = 5000;
    const ::tsume_pa pa = problem_of(req, r);
    // The side comes from the nine board cells; the 11 entries of mstt are not a square number.
    EXPECT_EQ(r.side, 3);
    EXPECT_TRUE(r.target_flag);
    // Same address: the record borrows the codes instead of copying them.
    EXPECT_EQ(pa.point_codes, r.mstt.data());
    EXPECT_EQ(r.mstt.size(), 11u);  // entries past n*n are kept but not read
    EXPECT_EQ(pa.target_point, 4);
    EXPECT_EQ(pa.to_move, 1);
    EXPECT_EQ(pa.rule_bits, 0u);
    EXPECT_EQ(pa.extra_flags, 0);
    EXPECT_EQ(pa.yosekou, 5);
    EXPECT_EQ(pa.sekiiki, 0);
    EXPECT_EQ(pa.focus_point, -1);
    EXPECT_EQ(pa.memory_budget, 5000);
    EXPECT_EQ(pa.aux_point, -1);
    EXPECT_EQ(pa.sg_count, 0);
    EXPECT_EQ(pa.mask_count, 0);
}

// Detail mode 0 forces mode word 3 and seki as life; the others keep the request's.
TEST(HostRequest, DetailModes) {
    struct Case {
        const char* word;
        int yosekou;
        bool sekiiki;
        int mode, want_yosekou, want_sekiiki;
    };
    // The "detail" rows ask for 0 and 7 with seki off and on, yet both want 3 and 1, so neither
    // request value leaks through.
    for (const Case c :
         {Case{"detail", 0, false, 0, 3, 1}, Case{"detail", 7, true, 0, 3, 1}, Case{"normal", 0, false, 1, 0, 0},
          Case{"normal", 2, true, 1, 2, 1}, Case{"speed", 0, true, 2, 0, 1}, Case{"speed", 4, false, 2, 4, 0}}) {
        json req = base_request();
        req["detail"] = c.word;
        req["yosekou"] = c.yosekou;
        req["sekiiki"] = c.sekiiki;
        vak::CSolver::Request r;
        const ::tsume_pa pa = problem_of(req, r);
        EXPECT_EQ(r.detail, c.mode) << c.word;
        EXPECT_EQ(pa.yosekou, c.want_yosekou) << c.word << " " << c.yosekou;
        EXPECT_EQ(pa.sekiiki, c.want_sekiiki) << c.word << " " << c.sekiiki;
    }
}

// 1 when the side to move owns the target stone, 2 otherwise (an empty target too).
TEST(HostRequest, SideToMoveRelativeToTheTarget) {
    struct Case {
        int target, player, to_move;
    };
    // Point 4 is black, 3 is white and 0 is empty. Player 2 with target 3 owns it and gives 1;
    // with target 0 both players give 2.
    for (const Case c : {Case{4, 1, 1}, Case{4, 2, 2}, Case{3, 2, 1}, Case{3, 1, 2}, Case{0, 1, 2}, Case{0, 2, 2}}) {
        json req = base_request();
        req["target_stone"] = c.target;
        req["player_on_move"] = c.player;
        vak::CSolver::Request r;
        EXPECT_EQ(problem_of(req, r).to_move, c.to_move) << c.target << " " << c.player;
    }
}

TEST(HostRequest, RuleBits) {
    const std::pair<const char*, std::uint32_t> keys[] = {
        {"tlchka", 0x02}, {"tlchkb", 0x04}, {"tlchkc", 0x08}, {"tlchkp", 0x20}, {"tlchkq", 0x40}};
    json all = base_request();
    for (const auto& [key, bit] : keys) {
        json req = base_request();
        // The other four keys stay false, so a bit set by the wrong key shows up.
        req[key] = true;
        all[key] = true;
        vak::CSolver::Request r;
        EXPECT_EQ(problem_of(req, r).rule_bits, bit) << key;
    }
    vak::CSolver::Request r;
    // 0x02 + 0x04 + 0x08 + 0x20 + 0x40 = 0x6e.
    EXPECT_EQ(problem_of(all, r).rule_bits, 0x6eu);
}

// Full lists of 64 are copied in request order; values at the range ends pass.
TEST(HostRequest, GoalAndExcludedLists) {
    std::vector<int> sg, mask;
    for (int i = 0; i < 64; ++i) {
        // Goal points cover 0 to 8, the whole 3 by 3 board, while excluded moves on the next line
        // cover 0 to 18, twice the nine points. With 64 entries values repeat, and the repeats
        // must be kept.
        sg.push_back((i * 5) % 9);
        mask.push_back((i * 7) % 19);
    }
    json req = base_request();
    req["sg"] = sg;
    req["mask"] = mask;
    vak::CSolver::Request r;
    const ::tsume_pa pa = problem_of(req, r);
    ASSERT_EQ(pa.sg_count, 64);
    ASSERT_EQ(pa.mask_count, 64);
    for (int i = 0; i < 64; ++i) {
        EXPECT_EQ(pa.sg_points[i], sg[static_cast<std::size_t>(i)]);
        EXPECT_EQ(pa.mask_points[i], mask[static_cast<std::size_t>(i)]);
    }
}

// Out-of-range numbers never reach the record: floats saturate, then the
// range checks reject them.
TEST(HostRequest, FloatsBeyondTheIntRange) {
    for (const double v : {1e10, -1e10, 1e300}) {
        json req = base_request();
        req["target_stone"] = v;
        EXPECT_THROW(vak::read_solve_request(req), std::runtime_error) << v;
        // A fresh request, so that the bad target cannot cause the next throw.
        req = base_request();
        req["sg"] = {v};
        EXPECT_THROW(vak::read_solve_request(req), std::runtime_error) << v;
    }
    EXPECT_EQ(vak::json_int(json(4.99)), 4);
    // Truncation goes toward zero; rounding down would give -5.
    EXPECT_EQ(vak::json_int(json(-4.99)), -4);
    EXPECT_EQ(vak::json_int(json(1e300)), std::numeric_limits<int>::max());
    EXPECT_EQ(vak::json_int(json(-1e300)), std::numeric_limits<int>::min());
    EXPECT_EQ(vak::json_int(json(true)), 1);
    // Integers beyond 32 bits saturate instead of wrapping (2^32 + 5 is no 5).
    const std::int64_t big = (std::int64_t{1} << 32) + 5;
    EXPECT_EQ(vak::json_int(json(big)), std::numeric_limits<int>::max());
    EXPECT_EQ(vak::json_int(json(-big)), std::numeric_limits<int>::min());
    // Unsigned 2^63 saturates upward here, whereas memory_budget takes the same value as negative
    // and uses its default.
    EXPECT_EQ(vak::json_int(json(std::uint64_t{1} << 63)), std::numeric_limits<int>::max());
    json req = base_request();
    // Wrapped to 32 bits this would be 5, a point on the board, and the request would pass
    // unnoticed.
    req["target_stone"] = big;
    EXPECT_THROW(vak::read_solve_request(req), std::runtime_error);
    req = base_request();
    // Wrapping would give 1, a valid player.
    req["player_on_move"] = (std::int64_t{1} << 32) + 1;
    EXPECT_THROW(vak::read_solve_request(req), std::runtime_error);
}

}  // namespace
