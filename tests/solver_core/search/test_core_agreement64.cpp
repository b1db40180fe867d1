// The 64-bit core against the 32-bit core and against itself: the same verdict
// and the same winning first moves at both widths, with the sub-problem rule on
// and off, with the flat evaluation and the full ordering, under the eight board
// symmetries, and with the colours swapped at the host; a repeated question is
// answered from the GP cache.
#include <gtest/gtest.h>

#include <cstdint>
#include <iostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/solver.h"
#include "tests/support/core_drive.h"
#include "tests/support/reference_reader.h"
#include "tests/support/solve_request.h"
#include "tests/support/symmetry.h"
#include "tests/support/tiny_problems.h"
#include "tests/support/wide_problems.h"
#include "tsume/tsume.h"

namespace {

using Rows = std::vector<std::string>;
using vaktest::board_text;
using vaktest::drive_options;
using vaktest::drive_result;
using vaktest::moves_text;

struct problem {
    std::string name;
    Rows rows;
    int to_move;  // 1 the defender first, 2 the attacker
    int sekiiki;
};

int side(const problem& p) { return static_cast<int>(p.rows.size()); }

// How a drive ended: the root read to its end (0 to 3 with a winning first
// move, 12 or 13 without), the root settled by rule with one winning move (4
// to 7 in the 32-bit build, 18 in the 64-bit build), or no verdict (a failure
// such as the depth limit, or the step cap).
enum class ending { exhausted, by_rule, none };

ending ending_of(const drive_result& d) {
    if (d.capped || d.load_status != TSU_RUNNING) return ending::none;
    const int s = d.status;
    if ((s >= 0 && s <= 3) || s == TSU_NOT_FOUND || s == TSU_NOT_FOUND_SPECIAL) return ending::exhausted;
    if ((s >= TSU_BASE_DEAD_ATTACKER && s <= TSU_BASE_REPEAT_B) || s == TSU_GOAL_CAPTURED) return ending::by_rule;
    return ending::none;
}

const char* ending_name(ending e) {
    return e == ending::exhausted ? "exhausted" : e == ending::by_rule ? "by rule" : "no verdict";
}

drive_result drive(const problem& p, int width, int flat, bool rule_p = false, const Rows* rows = nullptr) {
    drive_options o;
    o.width = width;
    o.flat = flat;
    o.rule_p = rule_p;
    o.to_move = p.to_move;
    o.sekiiki = p.sekiiki;
    o.max_steps = 3'000'000;
    return vaktest::drive_core(rows ? *rows : p.rows, o);
}

// Node cap of a reference reading made to judge a difference.
constexpr long long kRefCap = 3'000'000;

// The two runs of one problem give the same answer. Both must end with a
// verdict of the same kind. After a root settled by rule both report the same
// winning move. After an exhausted root the final status, the stage and the
// winning first moves are the same, on a settled position (the pass wins too)
// as well: both list the pass and every move that keeps the win. A move listed
// by one run only must be one whose verdict hangs on a ko or a repetition, as
// the reference reader finds (a reading it cannot finish is a failure).
// Returns the text of the first difference, empty when the runs agree.
std::string difference(const problem& p, const drive_result& a, const drive_result& b) {
    const int nn = side(p) * side(p);
    const ending ea = ending_of(a), eb = ending_of(b);
    if (ea != eb) return std::string("endings ") + ending_name(ea) + " / " + ending_name(eb);
    if (ea == ending::none) return "no verdict";
    if (ea == ending::by_rule) return a.wins == b.wins ? "" : "the move reported by rule";
    if (a.status != b.status) return "final status";
    if (a.stage != b.stage) return "stage";
    if (a.wins == b.wins) return "";
    const auto r = vakref::read({p.rows, p.to_move, p.sekiiki}, kRefCap);
    if (!r.complete) return "winning moves, the reference cannot tell";
    const std::set<int> ko(r.ko_moves.begin(), r.ko_moves.end()), wins(r.wins.begin(), r.wins.end());
    std::set<int> only;
    for (const int m : a.wins)
        if (!b.wins.count(m)) only.insert(m);
    for (const int m : b.wins)
        if (!a.wins.count(m)) only.insert(m);
    for (const int m : only)
        if (!ko.count(m))
            return (m == nn ? "the pass (reference " : "winning moves (reference ") + moves_text(wins, nn) + ", ko " +
                   moves_text(ko, nn) + ")";
    return "";
}

std::string runs_text(const problem& p, const char* an, const drive_result& a, const char* bn, const drive_result& b) {
    const int nn = side(p) * side(p);
    std::ostringstream o;
    o << p.name << ", " << (p.to_move == 1 ? "defender" : "attacker") << " to move, sekiiki " << p.sekiiki << "\n"
      << board_text(p.rows) << an << ": " << moves_text(a.wins, nn) << " status " << a.status << " stage " << a.stage
      << " | " << bn << ": " << moves_text(b.wins, nn) << " status " << b.status << " stage " << b.stage;
    return o.str();
}

// Textbook shapes with both seki switches.
std::vector<problem> textbook() {
    std::vector<problem> out;
    for (const auto& s : vaktest::textbook_shapes())
        for (const int seki : {0, 1}) out.push_back({s.name + (seki ? " seki" : ""), s.rows, s.to_move, seki});
    return out;
}

// Generated problems: `count` from the seed, with at most max_empty empty points
// in a region of at most max_region points.
std::vector<problem> generated(unsigned seed, int count, int max_empty, int max_region) {
    std::vector<problem> out;
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        const auto t = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), max_empty, max_region);
        out.push_back({t.name + " " + std::to_string(i), t.rows, t.to_move, (i / 3) % 2});
    }
    return out;
}

// A problem of 20 to 30 region points; seki by pairs of indexes.
problem random_wide(std::mt19937& rng, int index, int max_empty) {
    const auto t = vaktest::random_wide(rng, index, max_empty);
    return {t.name, t.rows, t.to_move, (index / 2) % 2};
}

// The shared suite: 260 tiny problems (at most 10 empty points), 50 larger
// ones (up to 16 empty points in regions of up to 20 points) and 16 of 20 to 30
// region points (up to 9 empty).
const std::vector<problem>& suite() {
    static const std::vector<problem> all = [] {
        auto out = textbook();
        for (auto& p : generated(6401, 260, 10, 13)) out.push_back(p);
        for (auto& p : generated(6402, 50, 16, 20)) out.push_back(p);
        std::mt19937 rng(6406);
        for (int i = 0; i < 16; ++i) out.push_back(random_wide(rng, i, 9));
        return out;
    }();
    return all;
}

// -------------------------------------------------------------- both widths

// The 32-bit and the 64-bit cores (its full ordering) on every problem both
// read to a verdict. The 32-bit core may reach its depth limit (status 10) on
// a problem the 64-bit core reads to the end: such a problem is left out and
// counted; the 64-bit core itself always reaches a verdict.
TEST(CoreAgreement64, BothWidths) {
    int compared = 0, left_out = 0, by_rule = 0, with_wins = 0;
    long long nodes64 = 0;
    for (const auto& p : suite()) {
        const auto a = drive(p, 32, 1);
        const auto b = drive(p, 64, 0);
        ASSERT_NE(ending_of(b), ending::none) << runs_text(p, "32-bit", a, "64-bit", b);
        nodes64 += b.nodes;
        if (ending_of(a) == ending::none) {
            EXPECT_EQ(a.status, TSU_DEPTH_LIMIT) << runs_text(p, "32-bit", a, "64-bit", b);
            ++left_out;
            continue;
        }
        const std::string d = difference(p, a, b);
        EXPECT_EQ(d, "") << runs_text(p, "32-bit", a, "64-bit", b);
        ++compared;
        by_rule += ending_of(b) == ending::by_rule;
        with_wins += ending_of(b) == ending::exhausted && !b.wins.empty();
    }
    EXPECT_LE(left_out, 3);
    EXPECT_GE(compared, 320);
    // The suite reads real fights, not only positions settled at the root; a
    // target the attacker can capture at once settles no root (the capture is
    // listed with the other winning first moves), so no root ends by rule.
    EXPECT_GE(with_wins, 100);
    EXPECT_EQ(by_rule, 0);
    EXPECT_GT(nodes64, 5000);
}

// -------------------------------------------------------- flat evaluation

// The flat evaluation (every open point the same priority) and the full
// ordering only change the order of the search: the same answers, at both
// widths.
TEST(CoreAgreement64, FlatAndFullOrdering) {
    long long flat_nodes = 0, full_nodes = 0;
    const auto& all = suite();
    for (std::size_t i = 0; i < all.size(); ++i) {
        const problem& p = all[i];
        // The 32-bit core on the first 120 problems only.
        for (const int width : {32, 64}) {
            if (width == 32 && i >= 120) continue;
            const auto full = drive(p, width, 0);
            const auto flat = drive(p, width, 1);
            if (width == 32 && ending_of(full) == ending::none && ending_of(flat) == ending::none) continue;
            EXPECT_EQ(difference(p, full, flat), "") << width << "-bit\n" << runs_text(p, "full", full, "flat", flat);
            if (width == 64) {
                full_nodes += full.nodes;
                flat_nodes += flat.nodes;
            }
        }
    }
    // The switch does act on the 64-bit search.
    EXPECT_NE(full_nodes, flat_nodes);
}

// ------------------------------------------------------------- rule p

// Problems of more than 30 region points (the 32-bit core refuses them).
const Rows kBigEye = {
    "....O...", "....O...", "....O...", "....O...", "OOOOT...", "OOOOOOOO", "MMMMMMMM", "########",
};
const Rows kWideAttacker = {
    "OOO.XOOM", "OXX.XXOM", "OOXOXXOM", "O.X.OOOM", "XX.X.X.M", "TOOO.OOM", "MMMMMMMM", "########",
};
const Rows kWideDefender = {
    "OOOOO.OM", "XXXXO.OM", ".XO.O.OM", ".XOOX.OM", "XOO.XXOM", "TOO.OOOM", "MMMMMMMM", "########",
};

// Larger problems for the sub-problem rule: areas of eight points and more.
const std::vector<problem>& question_suite() {
    static const std::vector<problem> all = [] {
        auto out = generated(6403, 60, 14, 20);
        std::mt19937 rng(6407);
        for (int i = 0; i < 12; ++i) out.push_back(random_wide(rng, i, 10));
        out.push_back({"attacker's strings inside", kWideAttacker, 2, 1});
        out.push_back({"defender's wide corner", kWideDefender, 1, 1});
        out.push_back({"attacker's stone in the corner",
                       {"...TM##", "...OM##", "X..OMM#", ".OOO.M#", "MMMOMM#", "##MMM##", "#######"},
                       2,
                       0});
        out.push_back({"the target's corner fight",
                       {"....TM#", "XX.OOM#", "O.OM.M#", "MOMMMM#", "MOM####", "MMM####", "#######"},
                       1,
                       0});
        out.push_back(
            {"two columns", {"MO..TM#", "MO..OM#", "MO..OM#", "MO..OM#", "M..OOM#", "MMMMMM#", "#######"}, 1, 1});
        out.push_back(
            {"two columns", {"MO..TM#", "MO..OM#", "MO..OM#", "MO..OM#", "M..OOM#", "MMMMMM#", "#######"}, 2, 0});
        return out;
    }();
    return all;
}

// The 64-bit core with and without the sub-problem rule (questions answered by
// the 32-bit core, which never asks one itself): the same answers, and the
// rule does ask questions on this suite.
TEST(CoreAgreement64, RulePOnAndOff) {
    int asked = 0, problems_asking = 0;
    for (const auto& p : question_suite()) {
        const auto off = drive(p, 64, 0);
        const auto on = drive(p, 64, 0, true);
        EXPECT_EQ(difference(p, off, on), "") << runs_text(p, "rule p off", off, "rule p on", on);
        EXPECT_EQ(off.questions, 0);
        EXPECT_EQ(on.nested, 0);
        // Every answer is stored except a failed one (the sub-problem refused
        // or ended away from its root), which is not cached.
        EXPECT_EQ(on.gp_registrations, on.questions - on.failed_answers) << board_text(p.rows);
        asked += on.questions;
        problems_asking += on.questions > 0;
    }
    EXPECT_GE(problems_asking, 10);
    EXPECT_GE(asked, 100);
}

// A question met again in the same search is answered from the GP cache: the
// same situation reached again by another order of moves finds the stored
// answer (a counted hit); every answer the host gave is stored, a failed one is
// not. The defender lives at (1,1) or (1,2), as both cores read it without the
// rule.
TEST(CoreAgreement64, RepeatedQuestionFromTheCache) {
    const Rows corner = {
        "....TM#", "....OM#", "....OM#", ".OOOMM#", "MMMMM##", "#######", "#######",
    };
    const problem p{"four-by-three corner", corner, 1, 0};
    const auto on = drive(p, 64, 0, true);
    EXPECT_EQ(on.status, TSU_END_DEFENDER_FIRST);
    EXPECT_EQ(on.wins, (std::set<int>{8, 9}));
    EXPECT_GT(on.gp_hits, 0);
    EXPECT_EQ(on.gp_registrations, on.questions - on.failed_answers);
}

// --------------------------------------------------------- symmetries

// The eight symmetries of the board move the winning first moves with the
// board, at both widths (the 64-bit core with the rule on and off).
TEST(CoreAgreement64, BoardSymmetries) {
    std::vector<problem> problems;
    for (const auto& p : textbook())
        if (p.sekiiki == 0) problems.push_back(p);
    for (auto& p : generated(6404, 24, 10, 13)) problems.push_back(p);
    problems.push_back(question_suite().back());
    struct build {
        const char* name;
        int width;
        bool rule_p;
    };
    const build builds[] = {{"32-bit", 32, false}, {"64-bit", 64, false}, {"64-bit rule p", 64, true}};
    for (const auto& p : problems) {
        const int n = side(p);
        for (const build& b : builds) {
            const auto base = drive(p, b.width, b.width == 32 ? 1 : 0, b.rule_p);
            if (ending_of(base) == ending::none) continue;
            for (int k = 1; k < 8; ++k) {
                const Rows rows = vaktest::sym_rows(p.rows, k);
                auto t = drive(p, b.width, b.width == 32 ? 1 : 0, b.rule_p, &rows);
                // Back to the problem's own points.
                t.wins = vaktest::sym_moves(t.wins, n, vaktest::sym_inverse(k));
                EXPECT_EQ(difference(p, base, t), "")
                    << b.name << ", " << vaktest::sym_name(k) << "\n"
                    << board_text(rows) << runs_text(p, "problem", base, "turned back", t);
            }
        }
    }
}

// --------------------------------------------------------- colour swap

// A solve request as the host reads it: 'T'/'O' stones of the target's colour,
// 'X' and 'M' of the other colour ('M' the marked frame), '.' empty, '#'
// outside the problem. The target is black, or white when `white_target`.
nlohmann::json request(const problem& p, bool white_target, bool rule_p) {
    return vaktest::agreement_request(p.rows, p.to_move, white_target, true, rule_p);
}

// The final line of an in-process solve.
nlohmann::json host_solve(const nlohmann::json& req) {
    std::istringstream in;
    std::ostringstream out;
    vak::CSolver solver;
    const int rc = solver.solve(in, out, req, false);
    if (rc != 0) return nlohmann::json::parse(out.str());
    std::string last, line;
    std::istringstream lines(out.str());
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return last.empty() ? nlohmann::json() : nlohmann::json::parse(last);
}

// The host's answer to the same problem with black and white swapped and the
// other player to move (the target's owner still moves first, or still
// second): the same final line, whose winning moves are the core's. The
// problems up to 30 region points are read by the 32-bit core, the larger ones
// by the 64-bit core, also with the sub-problem rule (the host answering the
// questions).
TEST(CoreAgreement64, ColourSwapAtTheHost) {
    std::vector<problem> problems = textbook();
    for (auto& p : generated(6405, 20, 10, 13)) problems.push_back(p);
    for (auto& p : problems) p.sekiiki = 1;  // the "detail" mode reads seki as life
    // Above 30 region points: read by the 64-bit core.
    problems.push_back({"one big eye", kBigEye, 2, 1});
    problems.push_back({"attacker's strings inside", kWideAttacker, 2, 1});
    problems.push_back({"defender's wide corner", kWideDefender, 1, 1});
    int read64 = 0;
    for (const auto& p : problems) {
        const auto core = drive(p, 32, 1);
        const bool wide = core.load_status != TSU_RUNNING;
        const auto direct = wide ? drive(p, 64, 0) : core;
        read64 += wide;
        for (const bool rule_p : {false, true}) {
            if (rule_p && !wide) continue;
            const auto black = host_solve(request(p, false, rule_p));
            const auto white = host_solve(request(p, true, rule_p));
            EXPECT_EQ(black, white) << board_text(p.rows) << p.to_move;
            ASSERT_TRUE(black.is_object() && black.contains("result")) << black.dump();
            // The host lists the points in order, then -1 for the pass.
            const int nn = side(p) * side(p);
            std::set<int> listed;
            if (black.contains("win_positions"))
                for (const auto& m : black["win_positions"]) listed.insert(m.get<int>() < 0 ? nn : m.get<int>());
            EXPECT_EQ(listed, direct.wins) << board_text(p.rows) << black.dump();
        }
    }
    EXPECT_EQ(read64, 3);
}

// Two one-point eyes whose strings are not all tied to both of them: the lone
// string beside one eye is captured from outside and that eye goes with it, so
// the defender dies whatever it plays (and after its best try the attacker has
// two kills). The 64-bit core must not read the eyes as a living group.
TEST(CoreAgreement64, EyesOfStringsBesideOneEyeOnly) {
    const Rows before = {"MMMTOM#", "MOO..M#", "MO...M#", "MMO.OM#", "#M.OOM#", "#MMMMM#", "#######"};
    const Rows after = {"MMMTOM#", "MOO..M#", "MO.O.M#", "MMO.OM#", "#M.OOM#", "#MMMMM#", "#######"};
    std::vector<problem> problems;
    for (const int seki : {0, 1}) {
        problems.push_back({"eyes beside one string, defender first", before, 1, seki});
        problems.push_back({"eyes beside one string, after the centre", after, 2, seki});
    }
    for (const auto& p : problems) {
        const auto ref = vakref::read({p.rows, p.to_move, p.sekiiki}, kRefCap);
        ASSERT_TRUE(ref.complete) << p.name;
        const std::set<int> want(ref.wins.begin(), ref.wins.end());
        EXPECT_EQ(want.empty(), p.to_move == 1) << p.name;
        const auto a = drive(p, 32, 1);
        EXPECT_EQ(a.wins, want) << p.name << " 32-bit";
        for (const int flat : {0, 1})
            for (const bool rule_p : {false, true}) {
                const auto b = drive(p, 64, flat, rule_p);
                const std::string runs = runs_text(p, "32-bit", a, "64-bit", b);
                EXPECT_EQ(ending_of(b), ending::exhausted) << runs;
                EXPECT_EQ(b.wins, want) << runs << "\nflat " << flat << ", rule p " << rule_p;
            }
    }
}

// -------------------------------------------- seki is no life with sekiiki off

// Areas around attacker stones with two liberties (a seki) are no eyes of the
// defender when seki is not life: the 64-bit core answers like the reference
// reader with either seki switch.
TEST(CoreAgreement64, SekiIsNoLifeOfTheDefender) {
    const std::vector<problem> boards = {
        {"attacker to move, a seki is no escape",
         {"..O.OM#", "X...OM#", "TOOOMM#", "MMMMM##", "#######", "#######", "#######"},
         2,
         0},
        {"capture that leaves a seki",
         {".X.XOM#", "X.TOOM#", "OOOMMM#", "MMMMM##", "MM#####", "MM#####", "#######"},
         1,
         0},
        {"defender move answered by a seki",
         {"OXOOOM#", "..O.OM#", "O.TOMM#", "MMMMM##", "MMMMM##", "MMMMM##", "#######"},
         1,
         0},
    };
    for (problem p : boards)
        for (const int seki : {0, 1}) {
            p.sekiiki = seki;
            const int nn = side(p) * side(p);
            const auto ref = vakref::read({p.rows, p.to_move, p.sekiiki}, kRefCap);
            ASSERT_TRUE(ref.complete) << p.name;
            const std::set<int> want(ref.wins.begin(), ref.wins.end());
            for (const int flat : {0, 1}) {
                const drive_result d = drive(p, 64, flat);
                EXPECT_EQ(ending_of(d), ending::exhausted) << p.name << " sekiiki " << seki << " flat " << flat;
                EXPECT_EQ(moves_text(d.wins, nn), moves_text(want, nn))
                    << p.name << " sekiiki " << seki << " flat " << flat << "\n"
                    << board_text(p.rows);
            }
        }
}

// ------------------------------- seki in the corner; attacker stones on the frame

// A corner where the defender's one eye faces two attacker stones in seki: with
// seki not life no defender move may win at once. On the two larger boards the
// only wins hang on a ko (A: 8 and 23, found in the re-armed pass with the pass
// flag set; B: none), as an exhaustive reading with either side winning every
// repetition shows; both widths must say so. The smaller boards of the same line
// are read by the reference reader; three of them start with attacker stones joined
// to the frame, whose start string must keep the frame's liberties (a move beside
// the frame is then legal, not an internal error).
TEST(CoreAgreement64, CornerSekiAndStonesOnTheFrame) {
    struct larger {
        problem p;
        int status;
        int stage;
        std::set<int> wins;
    };
    const std::vector<larger> big = {
        {{"A: capture or hane, both ko",
          {"....OM#", "..O.OM#", ".OXTMM#", "MM..MM#", "#MMMMM#", "#######", "#######"},
          1,
          0},
         TSU_END2_DEFENDER_FIRST,
         2,
         {8, 23}},
        {{"B: no defender move lives",
          {"....OM#", "....OM#", ".O.TMM#", "MM..MM#", "#MMMMM#", "#######", "#######"},
          1,
          0},
         TSU_NOT_FOUND,
         3,
         {}},
    };
    for (const larger& b : big)
        for (const int width : {32, 64})
            for (const int flat : {0, 1}) {
                if (width == 32 && flat == 0) continue;
                const drive_result d = drive(b.p, width, flat);
                const int nn = side(b.p) * side(b.p);
                EXPECT_EQ(d.status, b.status) << b.p.name << " width " << width << " flat " << flat;
                EXPECT_EQ(d.stage, b.stage) << b.p.name << " width " << width << " flat " << flat;
                EXPECT_EQ(moves_text(d.wins, nn), moves_text(b.wins, nn))
                    << b.p.name << " width " << width << " flat " << flat << "\n"
                    << board_text(b.p.rows);
            }

    const std::vector<problem> line = {
        {"seki, defender to move", {".XOOOM#", "X.O.OM#", "OOOTMM#", "MMMMMM#", "#MMMMM#", "#######", "#######"}, 1, 0},
        {"seki made by a stone on the frame",
         {".XOOOM#", "X.O.OM#", "OOOTMM#", "MMX.MM#", "#MMMMM#", "#######", "#######"},
         2,
         0},
        {"defender short of a second eye",
         {".XOOOM#", "X.O.OM#", ".OOTMM#", "MMX.MM#", "#MMMMM#", "#######", "#######"},
         1,
         0},
        {"move beside the frame", {".XOOOM#", "..O.OM#", ".OOTMM#", "MMX.MM#", "#MMMMM#", "#######", "#######"}, 2, 0},
    };
    for (problem p : line)
        for (const int seki : {0, 1}) {
            p.sekiiki = seki;
            const int nn = side(p) * side(p);
            const auto ref = vakref::read({p.rows, p.to_move, p.sekiiki}, kRefCap);
            ASSERT_TRUE(ref.complete) << p.name;
            const std::set<int> want(ref.wins.begin(), ref.wins.end());
            for (const int flat : {0, 1}) {
                const drive_result d = drive(p, 64, flat);
                EXPECT_EQ(ending_of(d), ending::exhausted) << p.name << " sekiiki " << seki << " flat " << flat;
                EXPECT_EQ(moves_text(d.wins, nn), moves_text(want, nn))
                    << p.name << " sekiiki " << seki << " flat " << flat << "\n"
                    << board_text(p.rows);
            }
        }
}

// ------------------------------------------------- open saves: every move lives

// Groups with so much eye space that every legal first move of the defender
// lives, the pass too: the root lists them all (the evaluated ordering; the
// flat one, and the 32-bit core on the L, read too long here). A 15-point L
// in the corner, and a 13-point corner whose group is two strings (the two
// stones at the top right are joined to the rest only through the eye space).
TEST(CoreAgreement64, OpenSavesListEveryMove) {
    const std::vector<problem> saves = {
        {"15-point L",
         {"......TM", "......TM", "...TTTTM", "TTTTMMMM", "MMMM####", "########", "########", "########"},
         1,
         0},
        {"13-point corner, two strings",
         {".....OM#", ".....OM#", "O..TT.M#", "TTTTMMM#", "MMMMMMM#", "########", "########", "########"},
         1,
         0},
    };
    for (const problem& p : saves) {
        const int nn = side(p) * side(p);
        std::set<int> every{nn};
        for (int r = 0; r < side(p); ++r)
            for (int c = 0; c < side(p); ++c)
                if (p.rows[r][c] == '.') every.insert(r * side(p) + c);
        for (const int width : {32, 64}) {
            if (width == 32 && p.name == "15-point L") continue;  // beyond the step cap at 32 bits
            const drive_result d = drive(p, width, 0);
            EXPECT_EQ(ending_of(d), ending::exhausted) << p.name << " width " << width;
            EXPECT_EQ(moves_text(d.wins, nn), moves_text(every, nn)) << p.name << " width " << width << "\n"
                                                                     << board_text(p.rows);
        }
    }

    // A 16-point side group with a dent: reading its pass means reading the
    // attacker first, which the 32-bit core cannot finish within its depth;
    // there only the pass is given up, the moves on the board are all listed.
    const problem side_group = {"16-point side",
                                {"MO......OM", "MO......OM", "MOO.O...OM", "MMOOOTOOMM", "MMMMMMMMMM", "##########",
                                 "##########", "##########", "##########", "##########"},
                                1,
                                0};
    const int nn = side(side_group) * side(side_group);
    std::set<int> board;
    for (int r = 0; r < side(side_group); ++r)
        for (int c = 0; c < side(side_group); ++c)
            if (side_group.rows[r][c] == '.') board.insert(r * side(side_group) + c);
    std::set<int> every = board;
    every.insert(nn);
    const drive_result d32 = drive(side_group, 32, 0), d64 = drive(side_group, 64, 0);
    EXPECT_EQ(ending_of(d32), ending::exhausted) << d32.status;
    EXPECT_EQ(ending_of(d64), ending::exhausted) << d64.status;
    const std::set<int>& want32 = d32.wins.count(nn) ? every : board;
    EXPECT_EQ(moves_text(d32.wins, nn), moves_text(want32, nn));
    EXPECT_EQ(moves_text(d64.wins, nn), moves_text(every, nn));
}

}  // namespace
