// The staged solver against the reference reader and the core: the same
// winning first moves on the textbook shapes and on generated problems with
// both seki switches, against the 64-bit core on regions of more than 30
// points, under the eight board symmetries, and with the colours swapped at
// the host.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include <nlohmann/json.hpp>

#include "host/solver.h"
#include "solver_staged/core/object.h"
#include "tests/support/core_drive.h"
#include "tests/support/reference_reader.h"
#include "tests/support/solve_request.h"
#include "tests/support/staged_drive.h"
#include "tests/support/symmetry.h"
#include "tests/support/tiny_problems.h"
#include "tsume/tsume.h"

namespace {

using Rows = std::vector<std::string>;
using vaktest::board_text;
using vaktest::drive_result;
using vaktest::moves_text;

struct problem {
    std::string name;
    Rows rows;
    int to_move;  // 1 the defender first, 2 the attacker
    int sekiiki;
};

int side(const problem& p) { return static_cast<int>(p.rows.size()); }

vaktest::drive_options options(const problem& p) {
    vaktest::drive_options o;
    o.to_move = p.to_move;
    o.sekiiki = p.sekiiki;
    o.max_steps = 2'000'000;
    return o;
}

drive_result staged(const problem& p, const Rows* rows = nullptr) {
    return vaktest::drive_staged(rows ? *rows : p.rows, options(p));
}

drive_result core(const problem& p, int width) {
    auto o = options(p);
    o.width = width;
    o.flat = 0;
    return vaktest::drive_core(p.rows, o);
}

// Whether the side to move wins, by the ending of a drive: the winning first
// moves of an exhausted root, or the verdict of a root settled by rule (4 and
// 6 won, 5 and 7 lost, 14 the target escapes); -1 without a verdict.
int side_to_move_wins(const drive_result& d, int to_move) {
    if (d.capped || d.load_status != TSU_RUNNING) return -1;
    const int s = d.status;
    if ((s >= 0 && s <= 3) || s == TSU_NOT_FOUND || s == TSU_NOT_FOUND_SPECIAL) return d.wins.empty() ? 0 : 1;
    if (s == TSU_BASE_DEAD_ATTACKER || s == TSU_BASE_REPEAT_A) return 1;
    if (s == TSU_BASE_DEAD_DEFENDER || s == TSU_BASE_REPEAT_B) return 0;
    if (s == TSU_ESCAPE) return to_move == 1 ? 1 : 0;
    return -1;
}

bool exhausted(const drive_result& d) {
    const int s = d.status;
    return !d.capped && ((s >= 0 && s <= 3) || s == TSU_NOT_FOUND || s == TSU_NOT_FOUND_SPECIAL);
}

std::string run_text(const problem& p, const drive_result& d) {
    std::ostringstream o;
    o << p.name << ", " << (p.to_move == 1 ? "defender" : "attacker") << " to move, sekiiki " << p.sekiiki << "\n"
      << board_text(p.rows) << "staged: " << moves_text(d.wins, side(p) * side(p)) << " status " << d.status
      << " stage " << d.stage << " steps " << d.steps;
    return o.str();
}

// The staged answer against a complete reference reading: the same verdict
// for the side to move, and after an exhausted root the same winning first
// moves, except moves whose verdict hangs on a ko or a repetition. A position
// the attacker has already won (the pass kills too) is read out like any
// other root, as the core reads it: the root is exhausted, not settled by a
// rule. On a settled position (the pass wins too, for either side) the root
// lists the pass and every move that keeps the win.
std::string against_reference(const problem& p, const drive_result& d, const vakref::ref_reading& r) {
    const int nn = side(p) * side(p);
    const int w = side_to_move_wins(d, p.to_move);
    if (w < 0) return "no verdict";
    const std::set<int> wins(r.wins.begin(), r.wins.end()), ko(r.ko_moves.begin(), r.ko_moves.end());
    if (!r.ko_dependent && w != (wins.empty() ? 0 : 1)) return "verdict";
    const bool settled = wins.count(nn) != 0;
    const bool killed = settled && p.to_move == 2 && !ko.count(nn);
    if (!exhausted(d)) return killed ? "a won root settled by rule" : "";
    for (const int m : d.wins)
        if (!wins.count(m) && !ko.count(m)) return "a winning move the reference refutes";
    for (const int m : wins) {
        if (d.wins.count(m) || ko.count(m)) continue;
        return m == nn ? "the pass missed" : "a winning move missed";
    }
    return "";
}

// Textbook shapes with both seki switches.
std::vector<problem> textbook() {
    std::vector<problem> out;
    for (const auto& s : vaktest::textbook_shapes())
        for (const int seki : {0, 1}) out.push_back({s.name + (seki ? " seki" : ""), s.rows, s.to_move, seki});
    return out;
}

std::vector<problem> generated(unsigned seed, int count, int max_empty, int max_region) {
    std::vector<problem> out;
    std::mt19937 rng(seed);
    for (int i = 0; i < count; ++i) {
        const auto t = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), max_empty, max_region);
        out.push_back({t.name + " " + std::to_string(i), t.rows, t.to_move, (i / 3) % 2});
    }
    return out;
}

// ------------------------------------------------------- the reference

// The attacker's (1,0) lies in the pocket that (1,1) closes off against the
// wall, and kills as well: the root lists it with the other winning first
// moves, whatever the mode word (at 3 the pass wins too, through a ko).
TEST(StagedAgreement, TheRootKeepsAMoveInAnotherMovesPocket) {
    const problem p{
        "pocket beside the wall", {"..OOM##", "...OM##", "MMOOM##", "MTOMM##", "MMMM###", "#######", "#######"}, 2, 1};
    const auto r = vakref::read({p.rows, p.to_move, p.sekiiki}, 1'000'000);
    ASSERT_TRUE(r.complete);
    for (const int yosekou : {3, 0}) {
        auto o = options(p);
        o.yosekou = yosekou;
        const drive_result d = vaktest::drive_staged(p.rows, o);
        EXPECT_EQ(against_reference(p, d, r), "") << "yosekou " << yosekou << "\n" << run_text(p, d);
        EXPECT_TRUE(d.wins.count(7)) << "yosekou " << yosekou << "\n" << run_text(p, d);
    }
}

TEST(StagedAgreement, TextbookAndGeneratedProblemsAgainstTheReference) {
    std::vector<problem> all = textbook();
    for (auto& p : generated(2701, 300, 9, 12)) all.push_back(p);
    int compared = 0, with_wins = 0, killed = 0;
    for (const auto& p : all) {
        const auto r = vakref::read({p.rows, p.to_move, p.sekiiki}, 1'000'000);
        if (!r.complete) continue;
        const auto d = staged(p);
        EXPECT_EQ(against_reference(p, d, r), "")
            << run_text(p, d) << " reference "
            << moves_text(std::set<int>(r.wins.begin(), r.wins.end()), side(p) * side(p));
        // Under the mode word 0 (the whole line exact, the status word 1 from
        // the load) the root reads the pass as it does with pass flag 0.
        auto o = options(p);
        o.yosekou = 0;
        const auto d0 = vaktest::drive_staged(p.rows, o);
        EXPECT_EQ(against_reference(p, d0, r), "")
            << "yosekou 0, " << run_text(p, d0) << " reference "
            << moves_text(std::set<int>(r.wins.begin(), r.wins.end()), side(p) * side(p));
        ++compared;
        with_wins += exhausted(d) && !d.wins.empty();
        killed += p.to_move == 2 && !r.wins.empty() && r.wins.back() == side(p) * side(p);
    }
    EXPECT_GE(compared, 300);
    EXPECT_GE(with_wins, 60);
    // Roots the attacker has already won are read out in full.
    EXPECT_GE(killed, 20);
}

// With seki as life the defender's pass lives wherever the attacker cannot
// capture after it; a root the staged solver reads to its end lists that pass
// like any other living move (its end-of-line rule once took the pass from
// roots whose life areas it leaves unsettled). Generated problems with the
// defender to move, where the reference's pass lives.
TEST(StagedAgreement, SekiAsLifeTheDefendersPassAgainstTheReference) {
    std::mt19937 rng(1);
    int passes = 0;
    for (int i = 0; i < 1500; ++i) {
        const auto t = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), 12, 16);
        const problem p{t.name + " " + std::to_string(i), t.rows, 1, 1};
        const int nn = side(p) * side(p);
        const auto r = vakref::read({p.rows, 1, 1}, 100'000);
        if (!r.complete || r.wins.empty() || r.wins.back() != nn) continue;
        const auto d = staged(p);
        EXPECT_EQ(against_reference(p, d, r), "")
            << run_text(p, d) << " reference " << moves_text(std::set<int>(r.wins.begin(), r.wins.end()), nn);
        passes += d.wins.count(nn) != 0;
    }
    EXPECT_GE(passes, 15);
}

// Generated problems with the defender to move whose group lives whatever it
// plays, the pass too, with both seki switches and under both mode words: the
// root lists the pass and every move that keeps the life (filling an eye of
// its own among them), whatever the life-area check makes of the areas.
TEST(StagedAgreement, SettledSavesAgainstTheReference) {
    std::mt19937 rng(5454);
    int settled = 0;
    for (int i = 0; i < 6000 && settled < 40; ++i) {
        const auto t = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), 6 + i % 9, 20);
        const problem p{t.name + " " + std::to_string(i), t.rows, 1, (i / 3) % 2};
        const int nn = side(p) * side(p);
        const auto quick = vakref::read({p.rows, 1, p.sekiiki}, 30'000, false);
        if (!quick.complete || quick.wins.empty() || quick.wins.back() != nn) continue;
        const auto r = vakref::read({p.rows, 1, p.sekiiki}, 300'000);
        if (!r.complete || std::count(r.ko_moves.begin(), r.ko_moves.end(), nn)) continue;
        ++settled;
        for (const int yosekou : {3, 0}) {
            auto o = options(p);
            o.yosekou = yosekou;
            const auto d = vaktest::drive_staged(p.rows, o);
            EXPECT_EQ(against_reference(p, d, r), "")
                << "yosekou " << yosekou << ", " << run_text(p, d) << " reference "
                << moves_text(std::set<int>(r.wins.begin(), r.wins.end()), nn);
        }
    }
    EXPECT_EQ(settled, 40);
}

// ------------------------------------------------------------ the core

// Two runs of one problem give the same answer: the same verdict for the side
// to move and, when both read the root to its end, the same winning first
// moves, on a settled position (the pass wins too) as well; a move listed by
// one run only must be one whose verdict hangs on a ko or a repetition, as the
// reference reader finds.
std::string same_answer(const problem& p, const drive_result& a, const drive_result& b) {
    const int wa = side_to_move_wins(a, p.to_move), wb = side_to_move_wins(b, p.to_move);
    if (wa < 0 || wb < 0) return "no verdict";
    if (wa != wb) return "verdict";
    if (!exhausted(a) || !exhausted(b) || a.wins == b.wins) return "";
    const auto r = vakref::read({p.rows, p.to_move, p.sekiiki}, 3'000'000);
    if (!r.complete) return "winning moves, the reference cannot tell";
    const std::set<int> ko(r.ko_moves.begin(), r.ko_moves.end());
    for (const int m : a.wins)
        if (!b.wins.count(m) && !ko.count(m)) return "winning moves";
    for (const int m : b.wins)
        if (!a.wins.count(m) && !ko.count(m)) return "winning moves";
    return "";
}

TEST(StagedAgreement, GeneratedProblemsAgainstTheCore) {
    std::vector<problem> all = textbook();
    for (auto& p : generated(2702, 120, 12, 16)) all.push_back(p);
    for (const auto& p : all) {
        const auto s = staged(p);
        const auto c = core(p, 32);
        EXPECT_EQ(same_answer(p, s, c), "") << run_text(p, s) << "\ncore " << moves_text(c.wins, side(p) * side(p))
                                            << " status " << c.status << " stage " << c.stage;
    }
}

// Regions of 31 to 63 points, which only the 64-bit core and the staged
// solver take. (The staged solver reads the life of the defender's group, not
// the capture of the target string alone, so problems the core settles by
// capturing the target stone are no common ground.)
TEST(StagedAgreement, WideRegionsAgainstTheSixtyFourBitCore) {
    const std::vector<problem> wide = {
        {"one big eye",
         {"....O...", "....O...", "....O...", "....O...", "OOOOT...", "OOOOOOOO", "MMMMMMMM", "########"},
         2,
         1},
        {"straight three in a wide group",
         {"OT...OOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM", "MMMMMMMM", "########", "########"},
         2,
         0},
        {"straight three in a wide group, defender first",
         {"OT...OOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM", "MMMMMMMM", "########", "########"},
         1,
         0},
        {"two eyes in a wide group",
         {".O.OOOOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOOM", "OOOOOOTM", "MMMMMMMM", "########", "########"},
         2,
         0},
    };
    for (const auto& p : wide) {
        const auto s = staged(p);
        const auto c = core(p, 64);
        ASSERT_EQ(c.load_status, TSU_RUNNING) << p.name;
        ASSERT_EQ(s.load_status, TSU_RUNNING) << p.name;
        ASSERT_GT(tsucr::env->geo.region_size, 30) << p.name;
        EXPECT_EQ(same_answer(p, s, c), "")
            << run_text(p, s) << "\ncore " << moves_text(c.wins, side(p) * side(p)) << " status " << c.status;
    }
}

// --------------------------------------------------------- symmetries

TEST(StagedAgreement, BoardSymmetriesMoveTheAnswer) {
    std::vector<problem> problems;
    for (const auto& p : textbook())
        if (p.sekiiki == 0) problems.push_back(p);
    for (auto& p : generated(2703, 12, 9, 12)) problems.push_back(p);
    for (const auto& p : problems) {
        const int n = side(p);
        const auto base = staged(p);
        for (int k = 1; k < 8; ++k) {
            const Rows rows = vaktest::sym_rows(p.rows, k);
            auto t = staged(p, &rows);
            t.wins = vaktest::sym_moves(t.wins, n, vaktest::sym_inverse(k));
            EXPECT_EQ(same_answer(p, base, t), "")
                << vaktest::sym_name(k) << "\n"
                << run_text(p, base) << "\nturned back: " << moves_text(t.wins, n * n) << " status " << t.status;
        }
    }
}

// --------------------------------------------------------- colour swap

// A solve request with "target_flag" false: the target black, or white when
// white_target.
nlohmann::json request(const problem& p, bool white_target) {
    return vaktest::agreement_request(p.rows, p.to_move, white_target, false);
}

// The final line of an in-process solve.
nlohmann::json host_solve(const nlohmann::json& req) {
    std::istringstream in;
    std::ostringstream out;
    vak::CSolver solver;
    solver.solve(in, out, req, false);
    std::string last, line;
    std::istringstream lines(out.str());
    while (std::getline(lines, line))
        if (!line.empty()) last = line;
    return last.empty() ? nlohmann::json() : nlohmann::json::parse(last);
}

TEST(StagedAgreement, ColourSwapAtTheHost) {
    std::vector<problem> problems = textbook();
    for (auto& p : generated(2704, 12, 9, 12)) problems.push_back(p);
    for (const auto& p : problems) {
        const auto black = host_solve(request(p, false));
        const auto white = host_solve(request(p, true));
        EXPECT_EQ(black, white) << board_text(p.rows) << p.to_move;
        ASSERT_TRUE(black.is_object() && black.contains("result")) << black.dump();
        EXPECT_EQ(black["target"], false);
    }
}

}  // namespace
