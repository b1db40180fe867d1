// Seed problems, the mutations of requests and reply lines, and the assembly
// of one mutated solve input. Every choice comes from one generator seeded by
// (seed, index).
#include "fuzz/protocol_cases.h"

#include <algorithm>
#include <cstddef>
#include <initializer_list>
#include <limits>
#include <utility>

#include <nlohmann/json.hpp>

#include "fuzz/rng.h"
#include "tests/support/solve_request.h"

namespace vakfuzz {

namespace {

using nlohmann::json;
using Rows = std::vector<std::string>;

constexpr std::size_t kLineBound = std::size_t{1} << 20;  // the program's longest input line

// ---------------------------------------------------------------- seeds

struct seed_problem {
    // Goes into the case's step list as "seed: " plus this name, and seed_names() hands the names
    // out in the same order.
    std::string name;
    json request;
};

// Player 2 appears in the seeds named "attacker" and player 1 in those named "defender"; the
// remaining arguments pass straight to the test helper that builds the JSON.
json board_request(const Rows& rows, int player, const char* detail = "normal", bool white_target = false) {
    return vaktest::solve_request(rows, player, detail, white_target);
}

// Rows widened to a 19 by 19 board with '#'.
Rows on_full_board(const Rows& rows) {
    Rows out;
    // Appending 19 marks gives even a missing row the full width, and the resize below cuts the
    // surplus: a row of 5 becomes 24 characters, then 19. Rows past the nineteenth are dropped.
    for (std::size_t r = 0; r < 19; ++r) out.push_back((r < rows.size() ? rows[r] : "") + std::string(19, '#'));
    for (auto& row : out) row.resize(19);
    return out;
}

const Rows kStraightThree = {"...TM", "TTTTM", "MMMMM", "#####", "#####"};
const Rows kSixSpace = {"...TM", "...TM", "TTTTM", "MMMMM", "#####"};
const Rows kTwoEyes = {".T.TM", "TTTTM", "MMMMM", "#####", "#####"};
const Rows kKo = {"X.XOTM", ".XOTTM", "TTTTMM", "MMMMM#", "######", "######"};
const Rows kCorner12 = {"....TM#", "....TM#", "....TM#", "TTTTTM#", "MMMMMM#", "#######", "#######"};
// More than 30 region points: the 64-bit core.
const Rows kCaptureAtOnce = {"OO.XXOOM", "XX..O.OM", "XOX.OOOM", "O..OX.OM",
                             "XXXOXOOM", "TO.OOOOM", "MMMMMMMM", "########"};
// A white group on the edge with an attacker stone inside, seki counted as life.
const Rows kSideSeki = {"##MO...", "##MO.XO", "##MOO..", "##MM.TO", "###MMMM", "#######", "#######"};

// make_solve_parts draws an index into this list, so adding, removing or reordering entries
// changes which problem a given draw picks.
std::vector<seed_problem> make_seeds() {
    std::vector<seed_problem> seeds;
    seeds.push_back({"straight three, attacker", board_request(kStraightThree, 2)});
    seeds.push_back({"six space, defender", board_request(kSixSpace, 1)});
    seeds.push_back({"two eyes, defender", board_request(kTwoEyes, 1)});
    seeds.push_back({"ko, defender", board_request(kKo, 1)});
    seeds.push_back({"capture at once, 64-bit", board_request(kCaptureAtOnce, 2)});
    seeds.push_back({"corner twelve, detail", board_request(kCorner12, 1, "detail")});
    seeds.push_back({"white target, speed", board_request(kStraightThree, 2, "speed", true)});

    json staged = board_request(kSixSpace, 2);
    // False sends the request to the staged solver; true selects the core.
    staged["target_flag"] = false;
    seeds.push_back({"staged route", staged});

    json seki = board_request(kSideSeki, 1, "normal", true);
    seki["sekiiki"] = true;
    seki["yosekou"] = 0;
    seeds.push_back({"side group, sekiiki, yosekou 0", seki});

    // Empty points of classes 1 to 3, a frame mark inside the region, a
    // marked stone of the target's colour in the frame.
    json classes = board_request(kSixSpace, 2);
    // A code holds its class in the high four bits and its kind in the low four, so 0x10 is an
    // empty point of class 1 and 0x30 one of class 3. The board is five wide, so index 6 is row 1,
    // column 1.
    classes["mstt"][0] = 0x10;
    classes["mstt"][1] = 0x20;
    classes["mstt"][6] = 0x30;
    classes["mstt"][2] = 3;
    classes["mstt"][9] = 5;
    // Index 3 is a T stone in row 0 and index 9 an M stone in row 1. Copying the board value gives
    // the frame stone the target's colour, to go with the code 5 set just above.
    classes["board_arrangement"][9] = classes["board_arrangement"][3];
    seeds.push_back({"classes and marks", classes});

    seeds.push_back({"six space on 19x19", board_request(on_full_board(kSixSpace), 2)});

    json goals = board_request(kStraightThree, 1);
    goals["sg"] = {0, 2};
    // The board has 25 points, numbered 0 to 24, so 25 is the pass: this mask excludes one board
    // point and the pass.
    goals["mask"] = {1, 25};
    seeds.push_back({"goal points and mask", goals});

    json rules = board_request(kKo, 2);
    for (const char* key : {"tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq"}) rules[key] = true;
    rules["yosekou"] = 2;
    rules["memory"] = 1000000;
    seeds.push_back({"ko rules on", rules});
    return seeds;
}

const std::vector<seed_problem>& seeds() {
    // Built on the first call and kept for the life of the process, so references to its entries,
    // such as the one make_solve_parts holds, stay valid.
    static const std::vector<seed_problem> all = make_seeds();
    return all;
}

// ---------------------------------------------------------------- odd values

json extreme_number(rng_t& r) {
    // Mixes integers and floating values because the JSON library stores them as different number
    // types, and a reader may check the type, the range or both.
    switch (r.below(20)) {
    case 0: return std::numeric_limits<std::int32_t>::max();
    case 1: return std::numeric_limits<std::int32_t>::min();
    // The widening to 64 bits comes before the addition; in 32 bits, adding 1 to the maximum would
    // overflow. The result is 2147483648, the first value an int32 cannot hold.
    case 2: return std::int64_t{std::numeric_limits<std::int32_t>::max()} + 1;
    case 3: return std::int64_t{std::numeric_limits<std::int32_t>::min()} - 1;
    case 4: return std::numeric_limits<std::int64_t>::max();
    case 5: return std::numeric_limits<std::int64_t>::min();
    case 6: return std::numeric_limits<std::uint64_t>::max();
    case 7: return 1e308;
    case 8: return -1e308;
    // This is 2^32, whose low 32 bits are all zero, so a reader that narrows without a range check
    // would see 0.
    case 9: return 4294967296LL;
    // Above the int64 maximum of about 9.22e18 but below the uint64 maximum of about 1.84e19, and
    // held as a double.
    case 10: return 1e19;
    case 11: return -1e19;
    case 12: return 2.5e9;
    case 13: return -0.0;
    case 14: return 5e-324;
    // A 19 by 19 board has points 0 to 360, so 361 is the first number past them and 362 the next.
    case 15: return 361;
    case 16: return 362;
    case 17: return -1;
    case 18: return 0;
    // The added half means the value is not whole, so truncating it and rejecting it give
    // different outcomes.
    default: return r.range(-1000, 1000) + 0.5;
    }
}

json nested(rng_t& r, int depth) {
    json v = r.range(-1, 3);
    // Wraps from the inside out: with depth 2, an object then an array around 1 gives [{"k":1}].
    // The recursion in writing the value is bounded by the depth, which odd_value keeps to 60 or
    // less.
    for (int i = 0; i < depth; ++i) v = r.chance(70) ? json::array({v}) : json({{"k", v}});
    return v;
}

// Some draws may suit the key they are given to, such as a boolean for a flag, so a change made
// with this does not guarantee a rejected request.
json odd_value(rng_t& r) {
    switch (r.below(16)) {
    case 0: return nullptr;
    case 1: return r.chance(50);
    case 2: return extreme_number(r);
    case 3: return "x";
    case 4: return "";
    case 5: return json::array();
    case 6: return json::object();
    case 7: return json::array({1, 2, 3});
    case 8: return {{"a", 1}};
    case 9: return std::string(static_cast<std::size_t>(r.range(1, 300)), 'z');
    case 10: return r.range(-5, 400);
    case 11: return 0.5 * static_cast<double>(r.range(-10, 10));
    case 12: return json::array({json::array({0})});
    // Multi-byte but valid UTF-8. The library's dump() throws on invalid UTF-8, so broken bytes
    // are put in later by mutate_text, on the written line.
    case 13: return "\xe6\x97\xa5\xe6\x9c\xac";
    case 14: return std::vector<int>(static_cast<std::size_t>(r.range(0, 400)), static_cast<int>(r.range(-1, 2)));
    default: return nested(r, static_cast<int>(r.range(2, 60)));
    }
}

// A point code: kinds 0 to 7 with classes 0 to 15, outside (-1), and values
// no code has.
int point_code(rng_t& r) {
    // Valid and invalid codes are mixed here for wild changes; tame ones use tame_code, which
    // stays within kinds 0 to 6 and classes 0 to 6.
    switch (r.below(6)) {
    case 0: return -1;
    case 1: return static_cast<int>(r.range(0, 7));
    case 2: return static_cast<int>(r.range(0, 6) << 4 | r.range(0, 7));
    // Class 7 or more with a kind up to 15, so the values run from 112 to 255: class 9 with kind
    // 12 is 0x9c, or 156.
    case 3: return static_cast<int>(r.range(7, 15) << 4 | r.range(0, 15));
    case 4:
        return r.pick<int>(
            {-2, -100, 256, 4096, 1 << 30, std::numeric_limits<int>::max(), std::numeric_limits<int>::min()});
    default: return static_cast<int>(r.range(-1, 255));
    }
}

// ---------------------------------------------------------------- request mutations

const char* const kKeys[] = {"board_arrangement",
                             "target_stone",
                             "player_on_move",
                             "mstt",
                             "detail",
                             "memory",
                             "yosekou",
                             "sekiiki",
                             "tlchka",
                             "tlchkb",
                             "tlchkc",
                             "tlchkp",
                             "tlchkq",
                             "target_flag",
                             "sg",
                             "mask"};

// Each of the 16 keys is equally likely, whether or not the request holds it.
const char* any_key(rng_t& r) { return kKeys[r.below(std::size(kKeys))]; }

// Side of the request's board, 0 when the board is no array of a square size.
int side_of(const json& req) {
    // Reading a missing key through a const json is undefined, so the contains test has to come
    // before the type test.
    if (!req.is_object() || !req.contains("board_arrangement") || !req["board_arrangement"].is_array()) return 0;
    const int cells = static_cast<int>(req["board_arrangement"].size());
    // n ends as the whole square root of the cell count: 25 cells give 5, while 24 give 4, and 16
    // is not 24, so the side is 0. An empty array also gives 0, which callers treat as no board.
    int n = 0;
    while ((n + 1) * (n + 1) <= cells) ++n;
    return n * n == cells ? n : 0;
}

bool int_array(const json& req, const char* key) {
    if (!req.contains(key) || !req[key].is_array()) return false;
    // An empty array passes, since all_of is true over nothing; a caller that draws an index must
    // test for empty itself, as point_codes does.
    return std::all_of(req[key].begin(), req[key].end(), [](const json& v) { return v.is_number_integer(); });
}

// A change of the request; wild changes may break its form (types, ranges,
// lengths), tame ones keep a request the program reads and loads.
using mutator = std::string (*)(json& req, rng_t& r, bool wild);

// Indexing by key inserts a missing one, so this can also add a key the seed lacked. The request
// must be an object here, as in the other mutators that index by key.
std::string wrong_type(json& req, rng_t& r, bool) {
    const char* key = any_key(r);
    req[key] = odd_value(r);
    return std::string("wrong type ") + key;
}

std::string drop_key(json& req, rng_t& r, bool) {
    const char* key = any_key(r);
    // Erasing a key that is absent does nothing, and the step is recorded all the same.
    req.erase(key);
    return std::string("drop ") + key;
}

std::string extra_key(json& req, rng_t& r, bool) {
    // "abort" and "tejun" are keys of the later lines, and the last entry differs from a real key
    // by its trailing space only.
    const std::string key = r.pick<const char*>({"abort", "tejun", "x", "", "target", "mstt "});
    req[key] = odd_value(r);
    return "extra key '" + key + "'";
}

std::string extreme_key(json& req, rng_t& r, bool) {
    const char* key = r.pick<const char*>({"target_stone", "player_on_move", "yosekou", "memory"});
    req[key] = extreme_number(r);
    return std::string("extreme ") + key;
}

// A code a request may hold: outside (-1), or a kind 0 to 6 with a class 0 to 6.
int tame_code(rng_t& r) { return r.chance(15) ? -1 : static_cast<int>(r.range(0, 6) << 4 | r.range(0, 6)); }

// Random codes on a few points.
std::string point_codes(json& req, rng_t& r, bool wild) {
    // An empty string means the change did not apply, and mutate_request then draws again.
    // Returning before the first draw leaves the request untouched.
    if (!int_array(req, "mstt") || req["mstt"].empty()) return "";
    const int k = static_cast<int>(r.range(1, 6));
    // Points are drawn with repetition, so a later code may replace an earlier one and fewer than
    // k points may change.
    for (int i = 0; i < k; ++i) req["mstt"][r.below(req["mstt"].size())] = wild ? point_code(r) : tame_code(r);
    return "point codes";
}

// The board and codes as a grid: its side, 0 when they are no such grid.
int grid_side(const json& req) {
    const int n = side_of(req);
    // Longer codes are accepted and shorter ones refused, so an index y * n + x with both
    // coordinates below n lies inside both arrays. The grid mutators rely on that for their
    // indexing.
    return n && int_array(req, "mstt") && req["mstt"].size() >= static_cast<std::size_t>(n * n) ? n : 0;
}

// One code, or random ones, over a rectangle of the board.
std::string code_block(json& req, rng_t& r, bool wild) {
    const int n = grid_side(req);
    if (!n) return "";
    const int r0 = static_cast<int>(r.below(n)), c0 = static_cast<int>(r.below(n));
    // The far corner is drawn from the near one onward, so the rectangle holds at least one point
    // and stays on the board.
    const int r1 = static_cast<int>(r.range(r0, n - 1)), c1 = static_cast<int>(r.range(c0, n - 1));
    const bool one = r.chance(50);
    const int code = wild ? point_code(r) : tame_code(r);
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x) req["mstt"][y * n + x] = one ? code : wild ? point_code(r) : tame_code(r);
    return "code block";
}

// Empty region points over a small rectangle (the target's point kept): a
// larger eye space, a longer search.
std::string open_space(json& req, rng_t& r, bool) {
    const int n = grid_side(req);
    if (!n) return "";
    // Without an integer target this is -1, which matches no point, so the whole rectangle is
    // opened.
    const long long t = req.contains("target_stone") && req["target_stone"].is_number_integer()
                            ? req["target_stone"].get<long long>()
                            : -1;
    const int r0 = static_cast<int>(r.below(n)), c0 = static_cast<int>(r.below(n));
    // At most four rows, clipped at the edge: on a side of 5, a start at row 3 with an extra 3
    // ends at row 4, not 6.
    const int r1 = std::min<int>(n - 1, r0 + static_cast<int>(r.range(0, 3)));
    const int c1 = std::min<int>(n - 1, c0 + static_cast<int>(r.range(0, 3)));
    for (int y = r0; y <= r1; ++y)
        for (int x = c0; x <= c1; ++x)
            if (y * n + x != t) {
                // Code and stone are cleared together, so an opened point does not become a
                // disagreement between the two arrays; making those is the job of inconsistent.
                req["mstt"][y * n + x] = 0;
                req["board_arrangement"][y * n + x] = 0;
            }
    return "open space";
}

// Codes that disagree with the stones: a stone coded empty, an empty point
// coded a stone, the target on a frame or outside the problem.
std::string inconsistent(json& req, rng_t& r, bool) {
    const int n = grid_side(req);
    if (!n) return "";
    json& codes = req["mstt"];
    json& board = req["board_arrangement"];
    switch (r.below(4)) {
    case 0:
        if (req.contains("target_stone") && req["target_stone"].is_number_integer()) {
            const auto t = req["target_stone"].get<long long>();
            // The range test matters for more than sense: indexing a non-const JSON array past its
            // end makes it grow, padded with nulls.
            if (t >= 0 && t < n * n) codes[t] = r.pick<int>({-1, 0, 2, 3, 4, 5, 6, 0x35, 0x14});
        }
        return "target code";
    case 1: board[r.below(static_cast<std::uint64_t>(n * n))] = r.pick<int>({0, 1, 2}); return "stone without its code";
    // Subtracting from 3 turns 1 into 2 and 2 into 1; empty points and odd values are left alone.
    case 2:
        // The colours of the stones swapped; the codes stay.
        for (auto& v : board)
            if (v.is_number_integer() && (v == 1 || v == 2)) v = 3 - v.get<int>();
        return "colours swapped";
    default: {
        const std::size_t p = r.below(static_cast<std::uint64_t>(n * n));
        codes[p] = r.pick<int>({1, 2, 4, 5});
        board[p] = 0;
        return "empty point coded a stone";
    }
    }
}

std::string board_values(json& req, rng_t& r, bool wild) {
    if (!req.contains("board_arrangement") || !req["board_arrangement"].is_array() || req["board_arrangement"].empty())
        return "";
    const int k = static_cast<int>(r.range(1, 4));
    for (int i = 0; i < k; ++i)
        req["board_arrangement"][r.below(req["board_arrangement"].size())] =
            wild ? r.pick<int>({-1, 0, 1, 2, 3, 9, std::numeric_limits<int>::min()}) : r.pick<int>({0, 1, 2});
    return "board values";
}

std::string target(json& req, rng_t& r, bool wild) {
    const int n = side_of(req);
    // On a 5 by 5 board the tame range is 0 to 24 and the wild one -3 to 28. With no square board
    // the side is 0, and the max keeps the tame range at the single value 0 instead of running
    // from 0 to -1.
    req["target_stone"] = wild ? r.range(-3, n * n + 3) : r.range(0, std::max(n * n - 1, 0));
    return "target moved";
}

std::string player(json& req, rng_t& r, bool) {
    req["player_on_move"] = r.pick<json>({-1, 0, 1, 2, 3, 1.5, true, "1"});
    return "player";
}

// An array of another length.
std::string array_length(json& req, rng_t& r, bool) {
    const char* key = r.pick<const char*>({"board_arrangement", "mstt", "sg", "mask"});
    // Read before the assignment below, because the array being replaced may be the board itself.
    const int n = side_of(req);
    // The lengths sit on both sides of the sizes that matter: the board's own n*n, the point
    // lists' limit of 64, and the 361 points of a full board. With side 0, n * n - 1 is -1 and the
    // loop yields an empty array.
    const long long len =
        r.pick<long long>({0, 1, n * n - 1LL, n * n + 1LL, 2LL * n * n, 63, 64, 65, 360, 361, 362, 5000, 100000});
    json a = json::array();
    for (long long i = 0; i < len; ++i) a.push_back(r.chance(80) ? r.range(-1, 2) : point_code(r));
    req[key] = std::move(a);
    return "length " + std::to_string(len) + " " + key;
}

// Another board side: the board and codes cropped or widened (new points
// empty and outside the problem); the target kept where it fits.
std::string board_side(json& req, rng_t& r, bool) {
    const int n = grid_side(req);
    if (!n) return "";
    const int m = static_cast<int>(r.range(1, 19));
    json board = json::array(), codes = json::array();
    for (int y = 0; y < m; ++y)
        for (int x = 0; x < m; ++x) {
            // Row and column are tested separately because an index means another point on another
            // side: row 1, column 2 is 7 on a side of 5 but 9 on a side of 7.
            const bool in = y < n && x < n;
            board.push_back(in ? req["board_arrangement"][y * n + x] : json(0));
            codes.push_back(in ? req["mstt"][y * n + x] : json(r.chance(80) ? -1 : 4));
        }
    req["board_arrangement"] = std::move(board);
    req["mstt"] = std::move(codes);
    if (req.contains("target_stone") && req["target_stone"].is_number_integer()) {
        const auto t = req["target_stone"].get<long long>();
        // The same point is renumbered for the new side: target 8 on a side of 5 is row 1, column
        // 3, so it becomes 10 on a side of 7. On a side of 3 that column is gone and the number is
        // left as it was.
        if (t >= 0 && t < n * n && t / n < m && t % n < m) req["target_stone"] = (t / n) * m + t % n;
    }
    return "side " + std::to_string(m);
}

// A symmetry of the board: the problem is the same, the points differ.
std::string symmetry(json& req, rng_t& r, bool) {
    const int n = grid_side(req);
    if (!n) return "";
    // The three bits choose a left-right mirror, a top-bottom mirror and a swap of the axes,
    // applied in that order. Zero would change nothing and is left out.
    const int s = static_cast<int>(r.range(1, 7));
    auto map = [&](long long p) {
        // Numbers off the board have no place to turn, so they come back unchanged; this keeps the
        // pass, n*n, the pass when it stands in the mask.
        if (p < 0 || p >= n * n) return p;
        int y = static_cast<int>(p / n), x = static_cast<int>(p % n);
        if (s & 1) x = n - 1 - x;
        if (s & 2) y = n - 1 - y;
        if (s & 4) std::swap(x, y);
        // On a side of 5 with s = 5, point 3 (row 0, column 3) is mirrored to column 1, then
        // swapped to row 1, column 0, which is point 5.
        return static_cast<long long>(y * n + x);
    };
    // Copies are needed because the loop reads the old arrays while it writes the new ones;
    // working in place would overwrite points not yet moved. Codes past n*n survive through the
    // copy.
    json board = req["board_arrangement"], codes = req["mstt"];
    for (int p = 0; p < n * n; ++p) {
        board[map(p)] = req["board_arrangement"][p];
        codes[map(p)] = req["mstt"][p];
    }
    req["board_arrangement"] = std::move(board);
    req["mstt"] = std::move(codes);
    if (req.contains("target_stone") && req["target_stone"].is_number_integer())
        req["target_stone"] = map(req["target_stone"].get<long long>());
    for (const char* key : {"sg", "mask"})
        if (int_array(req, key))
            for (auto& v : req[key]) v = map(v.get<long long>());
    return "symmetry " + std::to_string(s);
}

// Goal points and excluded moves: tame lists hold up to six entries in range
// (board points; for the mask up to 2*n*n), wild ones run past the limit of
// 64 and out of range.
std::string point_list(json& req, rng_t& r, bool wild) {
    const bool sg = r.chance(50);
    // Zero when the board is no square array; the max below then keeps the tame range at the
    // single value 0.
    const long long n2 = static_cast<long long>(side_of(req)) * side_of(req);
    // Wild lists are long about three times in ten, with 60 to 70 entries to fall on both sides of
    // the limit of 64.
    const long long len = !wild || r.chance(70) ? r.range(0, 6) : r.range(60, 70);
    json a = json::array();
    for (long long i = 0; i < len; ++i) {
        if (!wild || r.chance(90))
            a.push_back(wild ? r.range(-2, 2 * n2 + 2) : r.range(0, std::max(sg ? n2 - 1 : 2 * n2, 0LL)));
        else a.push_back(extreme_number(r));
    }
    req[sg ? "sg" : "mask"] = std::move(a);
    return sg ? "list sg" : "list mask";
}

std::string options(json& req, rng_t& r, bool wild) {
    switch (r.below(6)) {
    case 0:
        req["detail"] = wild ? r.pick<const char*>({"detail", "normal", "speed", "Normal", "", "speed\n"})
                             : r.pick<const char*>({"detail", "normal", "speed"});
        break;
    case 1:
        req["yosekou"] = wild ? r.pick<int>({-1, 0, 1, 2, 3, 4, 7, 100, std::numeric_limits<int>::max()})
                              : r.pick<int>({0, 1, 2, 3});
        break;
    case 2: req["sekiiki"] = r.chance(50); break;
    case 3: req[r.pick<const char*>({"tlchka", "tlchkb", "tlchkc", "tlchkp", "tlchkq"})] = r.chance(50); break;
    // Weighted towards the core; about one draw in seven asks for the staged solver.
    case 4: req["target_flag"] = r.chance(85); break;
    default:
        req["memory"] = wild ? r.pick<json>({0, 1, 1000, 100000, 1000000000000LL, -1, 1e30, "big"})
                             : r.pick<json>({1, 1000, 100000, 5000000});
        break;
    }
    return "options";
}

// Values nested deeper than this are written as text: the library writes and
// compares values by recursion, which such depths overflow.
constexpr long long kDeepAsText = 1000;
// A string that stands for a deep value until the request is written out.
const std::string kDeepMark =
    "\x01"
    "deep:";

// A value wrapped deep in arrays and objects.
std::string nesting(json& req, rng_t& r, bool) {
    const char* key = any_key(r);
    const long long depth = r.pick<long long>({1, 2, 10, 100, 1000, 20000});
    // The test is strict, so 1000 is still built as a real value, and 20000 is the one depth in
    // the list that becomes a mark.
    if (depth > kDeepAsText) {
        // The mark carries the depth and a seed, as in 20000:123 after the prefix, which is all
        // expand_deep needs to write the nest. The key's former value is dropped; the nest is
        // built around a 1.
        req[key] = kDeepMark + std::to_string(depth) + ":" + std::to_string(r.next());
        return "nesting " + std::to_string(depth) + " " + key;
    }
    json v = req.contains(key) ? req[key] : json(1);
    for (long long i = 0; i < depth; ++i) v = r.chance(80) ? json::array({std::move(v)}) : json({{"k", std::move(v)}});
    req[key] = std::move(v);
    return "nesting " + std::to_string(depth) + " " + key;
}

// The written request with each deep mark replaced by its value: the depth's
// arrays and objects around a 1, the choice of each from the mark's seed.
std::string expand_deep(std::string line) {
    // The mark is searched for as the library writes it, with the quotes and its control byte
    // escaped; the raw string would not be found in the written line.
    const std::string mark = json(kDeepMark).dump();
    const std::string open = mark.substr(0, mark.size() - 1);  // without the closing quote
    for (std::size_t at; (at = line.find(open)) != std::string::npos;) {
        // The body is digits and one colon, so the next quote is the one that closes the string. A
        // line whose marks have been damaged would break this, so expansion must come before any
        // change of the text.
        const std::size_t end = line.find('"', at + 1);
        const std::string body = line.substr(at + open.size(), end - at - open.size());
        const std::size_t colon = body.find(':');
        const long long depth = std::stoll(body.substr(0, colon));
        rng_t r{std::stoull(body.substr(colon + 1))};
        std::string head, tail;
        for (long long i = 0; i < depth; ++i) {
            const bool array = r.chance(80);
            head += array ? "[" : "{\"k\":";
            tail += array ? "]" : "}";
        }
        // Closers were collected from the outermost inwards and must be written the other way
        // round. An array around an object gives the head [{"k": and the tail ]}, which reversed
        // makes [{"k":1}]. Reversing by character works because a closer is one character.
        std::reverse(tail.begin(), tail.end());
        line.replace(at, end + 1 - at, head + "1" + tail);
    }
    return line;
}

// A long string value: some under the line bound, some over it.
std::string long_string(json& req, rng_t& r, bool) {
    const char* key = any_key(r);
    // The third length leaves 4096 bytes of the bound for the rest of the request; the last two
    // exceed the bound with the string alone.
    const std::size_t len = r.pick<std::size_t>({1000, 100000, kLineBound - 4096, kLineBound + 10, 3 * kLineBound});
    req[key] = std::string(len, r.chance(50) ? 'a' : ' ');
    return "long string " + std::to_string(len) + " " + key;
}

// Not an object at all.
std::string not_object(json& req, rng_t& r, bool) {
    // After a result that is no object, make_solve_parts stops its changes, since the other
    // mutators index by key and the library throws when that is done to an array or a plain value.
    req = r.chance(50) ? json::array({req}) : odd_value(r);
    return "not an object";
}

struct weighted {
    mutator fn;
    // A share of the total over the rows in use: 100 for wild changes and 71 for tame ones.
    // point_codes, at 14, is thus 14% of wild draws and about 20% of tame ones.
    int weight;
    bool tame;  // used for tame changes too
};

const weighted kRequestMutations[] = {
    {wrong_type, 8, false},  {drop_key, 4, false},    {extra_key, 2, true},   {extreme_key, 6, false},
    {point_codes, 14, true}, {code_block, 6, true},   {open_space, 2, true},  {inconsistent, 8, true},
    {board_values, 5, true}, {target, 6, true},       {player, 3, false},     {array_length, 4, false},
    {board_side, 6, true},   {symmetry, 6, true},     {point_list, 6, true},  {options, 10, true},
    {nesting, 2, false},     {long_string, 1, false}, {not_object, 1, false},
};

// The request must be an object on entry. The result names the change made and is not empty.
std::string mutate_request(json& req, rng_t& r, bool wild) {
    int total = 0;
    for (const weighted& m : kRequestMutations)
        if (wild || m.tame) total += m.weight;
    // Repeats until a mutator applies. This ends because some rows of both kinds, options and
    // target among them, apply to any object.
    for (;;) {
        // The roll walks down the table, less each passed row's weight. A wild roll of 10 passes
        // wrong_type (8), leaving 2, which falls in drop_key (4). A tame roll of 10 skips both
        // without subtracting, passes extra_key (2) and lands in point_codes with 8.
        long long roll = r.range(0, total - 1);
        for (const weighted& m : kRequestMutations) {
            if (!wild && !m.tame) continue;
            if (roll < m.weight) {
                std::string step = m.fn(req, r, wild);
                if (!step.empty()) return (wild ? "wild " : "") + step;
                break;
            }
            roll -= m.weight;
        }
    }
}

// ---------------------------------------------------------------- text mutations

std::string byte_of(rng_t& r) {
    static const char* const kBytes[] = {"\0",   "\x01", "\x07", "\x08", "\t",   "\x0b", "\x0c", "\r", "\x1b",
                                         "\x1f", "\x7f", "\x80", "\xc3", "\xe3", "\xff", "\"",   "\\", ",",
                                         "]",    "}",    "[",    "{",    ":",    "-",    "e",    "0",  " "};
    const std::size_t i = r.below(std::size(kBytes));
    // The first entry reads as an empty string, since a C string ends at its NUL, so that byte is
    // built by count. The result therefore has at least one character, which "replace byte" relies
    // on when it takes the first.
    return i == 0 ? std::string(1, '\0') : std::string(kBytes[i]);
}

// One change of the text of a line (which holds no line feed yet); the name of
// the change.
std::string mutate_text(std::string& line, rng_t& r) {
    const std::size_t size = line.size();
    // May equal the size, which means the end of the line: an insertion there appends, and an
    // erasure there removes nothing.
    const std::size_t at = r.below(size + 1);
    switch (r.below(11)) {
    case 0: line.insert(at, byte_of(r)); return "insert byte";
    case 1:
        if (size) line[r.below(size)] = byte_of(r)[0];
        return "replace byte";
    case 2: line.erase(at, static_cast<std::size_t>(r.range(1, 40))); return "delete span";
    case 3:
        // substr makes a copy first, so inserting into the same string does not disturb the
        // source; its length is clipped at the end of the line.
        line.insert(at, line.substr(r.below(size + 1), static_cast<std::size_t>(r.range(1, 200))));
        return "repeat span";
    case 4: line.resize(at); return "cut";
    case 5: {
        static const char* const kTails[] = {" x", "}", "{}", " \t", "\r", "//c", "]", "\"", "0"};
        if (r.chance(40)) {
            // The NUL is added by count because a C string in the table below could not carry it.
            line += std::string(1, '\0') + r.pick<const char*>({"", "garbage", "{}", "\n"});
            return "NUL after the value";
        }
        line += kTails[r.below(std::size(kTails))];
        return "text after the value";
    }
    case 6: {
        static const char* const kNumbers[] = {"1e999",
                                               "-1e999",
                                               "1e-999",
                                               "-0",
                                               "0.0000001",
                                               "99999999999999999999999",
                                               "-9223372036854775809",
                                               "18446744073709551616",
                                               "1.5",
                                               "1E3",
                                               "01",
                                               "+1"};
        // Takes the first digit at or after the drawn place, so digits inside a string or key
        // count too. A minus sign before it stays: -1 replaced by "+1" reads -+1.
        const std::size_t digit = line.find_first_of("0123456789", at);
        if (digit == std::string::npos) return "number text (none)";
        const std::size_t end = line.find_first_not_of("0123456789.eE+-", digit);
        line.replace(digit, (end == std::string::npos ? size : end) - digit, kNumbers[r.below(std::size(kNumbers))]);
        return "number text";
    }
    case 7: {
        // Blanks up to a length at or near the line bound.
        const std::size_t want = r.pick<std::size_t>({kLineBound - 1, kLineBound, kLineBound + 1, 3 * kLineBound});
        // The blanks go after the first byte, normally the opening brace, where JSON allows them,
        // so the value stays the same and the length alone is tested. A line already that long is
        // left as it is.
        if (want > size) line.insert(size ? 1 : 0, want - size, ' ');
        return "padded to " + std::to_string(want);
    }
    case 8: line.insert(0, "\xef\xbb\xbf"); return "byte order mark";
    case 9: line.insert(at, "\n"); return "split line";
    default: {
        // Control bytes in a run.
        std::string run;
        // The range includes the NUL and the line feed, so a run can also split the line.
        for (long long i = r.range(1, 8); i > 0; --i) run += static_cast<char>(r.range(0, 31));
        line.insert(at, run);
        return "control bytes";
    }
    }
}

// ---------------------------------------------------------------- reply lines

json moves(rng_t& r, int n) {
    json a = json::array();
    const long long len = r.chance(90) ? r.range(0, 8) : r.pick<long long>({60, 500, 5000});
    for (long long i = 0; i < len; ++i) {
        // The range covers the board, the pass at n*n and a few numbers beyond either end.
        if (r.chance(92)) a.push_back(r.range(-3, n * n + 3));
        else a.push_back(r.chance(50) ? extreme_number(r) : odd_value(r));
    }
    return a;
}

// A line for the reply loop (or read by the abort poll during the search).
json reply_value(rng_t& r, int n) {
    // Half the draws fall to the default, a plain move list; the other cases take a tenth each.
    switch (r.below(10)) {
    case 0: return {{"tejun", odd_value(r)}};
    case 1: return {{"abort", r.chance(50) ? json(r.chance(50)) : odd_value(r)}};
    case 2: return {{"tejun", moves(r, n)}, {"abort", r.chance(50)}};
    case 3: return odd_value(r);
    case 4: return {{"x", 1}};
    default: return {{"tejun", moves(r, n)}};
    }
}

std::string text_line(json v, rng_t& r, std::vector<std::string>& steps, const std::string& what) {
    // The line feed is added after the text change, so even a cut line still ends in one.
    // make_solve_case relies on this when it joins the parts.
    std::string line = v.dump();
    if (r.chance(20)) steps.push_back(what + ": " + mutate_text(line, r));
    return line + "\n";
}

}  // namespace

std::vector<std::string> seed_names() {
    std::vector<std::string> names;
    for (const seed_problem& s : seeds()) names.push_back(s.name);
    return names;
}

solve_parts make_solve_parts(rng_t& r) {
    solve_parts c;
    const seed_problem& s = seeds()[r.below(seeds().size())];
    c.steps.push_back("seed: " + s.name);

    // The request: half the cases with tame changes (a request the program
    // loads), the others with wild ones, a fifth also with changes of the text.
    json req = s.request;
    // One roll sets both choices: 0 to 49 is tame, 50 to 79 wild, and 80 to 99 wild with changes
    // of the text on top. Tame requests keep their text as written.
    const std::uint64_t kind = r.below(100);
    const bool wild = kind >= 50;
    const long long changes = r.chance(3) ? 0 : r.range(1, wild ? 3 : 4);
    for (long long i = 0; i < changes && req.is_object(); ++i) c.steps.push_back(mutate_request(req, r, wild));
    // Taken after the changes, so that the replies' moves fit the board actually sent; a broken
    // board counts as side 1.
    c.side = std::max(side_of(req), 1);
    // Deep marks are expanded here, between writing the request and changing its text, because a
    // text change could cut a mark and leave it unreadable.
    c.request = expand_deep(req.dump());
    if (kind >= 80)
        for (long long i = r.range(1, 2); i > 0; --i) c.steps.push_back("request: " + mutate_text(c.request, r));

    // Lines the abort poll reads during the search (kept for the replies),
    // the abort request, the replies.
    const long long early = r.chance(25) ? r.range(1, 2) : 0;
    for (long long i = 0; i < early; ++i)
        c.early.push_back(text_line(reply_value(r, c.side), r, c.steps, "early line"));
    if (r.chance(92)) {
        c.abort = "{\"abort\":true}\n";
    } else {
        c.abort = text_line({{"abort", odd_value(r)}}, r, c.steps, "abort");
        // Says only that the value came from odd_value; it may still have drawn true.
        c.odd_abort = true;
        c.steps.push_back("odd abort");
    }
    const long long replies = r.range(0, 3);
    for (long long i = 0; i < replies; ++i) c.replies.push_back(text_line(reply_value(r, c.side), r, c.steps, "reply"));
    if (r.chance(10)) {
        // Only noted here, since the last line is known once the parts are joined; make_solve_case
        // then removes the line feed.
        c.no_last_line_feed = true;
        c.steps.push_back("no last line feed");
    }
    return c;
}

solve_case make_solve_case(std::uint64_t seed, std::uint64_t index) {
    rng_t r = case_rng(seed, index);
    const solve_parts p = make_solve_parts(r);
    solve_case c;
    c.steps = p.steps;
    // The order of the input is the request, the early lines, the abort, then the replies. Early
    // lines come before the abort so that the poll can meet them while the search still runs.
    c.input = p.request + "\n";
    for (const std::string& line : p.early) c.input += line;
    c.input += p.abort;
    for (const std::string& line : p.replies) c.input += line;
    // Early lines count as replies because the program keeps them for the reply loop; the abort
    // line is not counted.
    c.reply_lines = static_cast<int>(p.early.size() + p.replies.size());
    // The abort line is present in any case and ends in a line feed, as do the replies, so this
    // removes a line feed and not a byte of a value.
    if (p.no_last_line_feed) c.input.pop_back();
    return c;
}

// A wild change may leave a deep mark in the request, so a caller must pass the written text
// through expand_deep_values before sending it or changing it as text. Tame changes leave no
// marks.
std::string mutate_solve_request(json& req, rng_t& r, bool wild) { return mutate_request(req, r, wild); }
std::string mutate_line_text(std::string& line, rng_t& r) { return mutate_text(line, r); }
json odd_json_value(rng_t& r) { return odd_value(r); }
json reply_line_value(rng_t& r, int n) { return reply_value(r, n); }
std::string expand_deep_values(const std::string& line) { return expand_deep(line); }

}  // namespace vakfuzz
