// The core's verdicts against the reference reader: on hand-made textbook shapes
// and on a few hundred generated tiny problems, the set of winning first moves of
// the side to move that the core reports (driven through its entries as the solve
// driver drives it) equals the reference's; at both mask widths, with the flat and
// the real evaluations of the ordering, with the sub-problem rule of the 64-bit
// core, and with a memo budget so small that nodes are recycled.
#include <gtest/gtest.h>

#include <cctype>
#include <ostream>
#include <random>
#include <set>
#include <sstream>
#include <string>
#include <vector>

#include "tests/support/core_drive.h"
#include "tests/support/reference_reader.h"
#include "tests/support/tiny_problems.h"
#include "tsume/tsume.h"

namespace {

using vaktest::drive_options;
using vaktest::moves_text;
using vaktest::tiny_problem;

struct settings {
    int width;
    int flat;
    std::int64_t budget;
    const char* name;
    bool rule_p = false;  // 64-bit: pose sub-problems, answered by the 32-bit core
};

// gtest prints a setting by its name, not as the bytes of the record.
void PrintTo(const settings& s, std::ostream* os) { *os << s.name; }

const settings kSettings[] = {
    {32, 1, std::int64_t{1} << 26, "32-bit flat"}, {32, 0, std::int64_t{1} << 26, "32-bit evaluated"},
    {32, 1, 1, "32-bit flat, one memo block"},     {64, 0, std::int64_t{1} << 26, "64-bit"},
    {64, 1, std::int64_t{1} << 26, "64-bit flat"}, {64, 0, std::int64_t{1} << 26, "64-bit rule p", true},
};

// Node cap of a reading: tiny problems need a few ten thousand nodes; the rare
// problem with long capture sequences is left out.
constexpr long long kNodeCap = 300'000;

// A problem with the reference's answer.
struct judged {
    tiny_problem pr;
    int sekiiki;
    std::set<int> wins;      // winning first moves (ko ban and superko)
    std::set<int> ko_moves;  // first moves whose verdict depends on who wins repetitions
    bool settled;            // the pass wins too: the position is decided whatever the mover does
};

// The reference's answer, or false when the reference reached its node cap.
bool reference_answer(const tiny_problem& pr, int sekiiki, judged& out) {
    const auto r = vakref::read({pr.rows, pr.to_move, sekiiki}, kNodeCap);
    if (!r.complete) return false;
    const int nn = static_cast<int>(pr.rows.size() * pr.rows.size());
    out = {pr, sekiiki, std::set<int>(r.wins.begin(), r.wins.end()),
           std::set<int>(r.ko_moves.begin(), r.ko_moves.end()), !r.wins.empty() && r.wins.back() == nn};
    return true;
}

// The core either exhausts the root (final status 0 to 3, or 12 / 13 when a
// last pass with pass flag 1 found nothing) or, in the 32-bit build, settles it
// by rule (4 to 7): a settled root node reports one winning move and ends. A
// target the attacker can capture at once settles nothing: the root is read out.
// After an exhausted root its winning first moves are exactly the reference's
// (moves whose verdict hangs on a ko or a repetition aside), on a settled
// position (the pass wins as well) too: the pass and every harmless move that
// keeps the win, under either mode word. After a root settled by rule it finds
// a win and every move it lists wins.
// `yosekou` is the mode word of the first pass, `max_steps` caps the steps.
// The drive options of one setting for a problem.
drive_options options_for(const settings& s, int to_move, int sekiiki, int yosekou) {
    drive_options o;
    o.width = s.width;
    o.flat = s.flat;
    o.memory_budget = s.budget;
    o.rule_p = s.rule_p;
    o.to_move = to_move;
    o.sekiiki = sekiiki;
    o.yosekou = yosekou;
    return o;
}

// Returns the count of sure winning first moves an exhausted root left out.
int compare(const judged& j, const settings& s, int yosekou = 3, long long max_steps = 20'000'000) {
    int out = 0;
    drive_options o = options_for(s, j.pr.to_move, j.sekiiki, yosekou);
    o.max_steps = max_steps;
    const auto d = vaktest::drive_core(j.pr.rows, o);
    const int n = static_cast<int>(j.pr.rows.size());
    const int nn = n * n;
    EXPECT_EQ(d.load_status, -1) << j.pr.name << "\n" << vaktest::board_text(j.pr.rows);
    if (d.load_status != -1) return out;
    std::ostringstream what;
    what << s.name << ", yosekou " << yosekou << ", " << j.pr.name << ", "
         << (j.pr.to_move == 1 ? "defender" : "attacker") << " to move, sekiiki " << j.sekiiki << "\n"
         << vaktest::board_text(j.pr.rows) << "reference " << moves_text(j.wins, nn) << " core "
         << moves_text(d.wins, nn) << " status " << d.status << " stage " << d.stage;
    const bool exhausted = (d.status >= 0 && d.status <= 3) || d.status == 12 || d.status == 13;
    const bool by_rule = s.width == 32 && d.status >= 4 && d.status <= 7;
    EXPECT_TRUE(exhausted || by_rule) << what.str();
    if (!exhausted && !by_rule) return out;
    // A move whose verdict hangs on a ko or a repetition may go either way.
    std::set<int> sure, allowed = j.wins;
    for (const int p : j.wins)
        if (!j.ko_moves.count(p)) sure.insert(p);
    allowed.insert(j.ko_moves.begin(), j.ko_moves.end());
    for (const int p : d.wins) EXPECT_TRUE(allowed.count(p)) << "a losing move reported, " << what.str();
    if (exhausted) {
        for (const int p : sure) {
            EXPECT_TRUE(d.wins.count(p)) << (p == nn ? "the pass missed, " : "a winning move missed, ") << what.str();
            out += !d.wins.count(p);
        }
        return out;
    }
    if (!sure.empty()) {
        EXPECT_FALSE(d.wins.empty()) << what.str();
    }
    return out;
}

// The generated problems of the comparison, read once: 140 critical ones (some
// first moves win, the pass loses), 70 lost, 70 settled and 40 whose answer
// depends on a ko or a repetition. A first reading without the repetition
// readings skips problems of a class already full.
const std::vector<judged>& generated() {
    static const std::vector<judged> all = [] {
        std::vector<judged> out;
        std::mt19937 rng(2024);
        int critical = 0, lost = 0, settled = 0, ko = 0;
        auto count_of = [&](bool has_ko, const std::vector<int>& wins, int nn) -> int& {
            if (has_ko) return ko;
            if (wins.empty()) return lost;
            return wins.back() == nn ? settled : critical;
        };
        auto cap_of = [&](const int& count) { return &count == &critical ? 140 : &count == &ko ? 40 : 70; };
        for (int i = 0; i < 8000 && (critical < 140 || ko < 40); ++i) {
            const auto pr = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3));
            const int nn = static_cast<int>(pr.rows.size() * pr.rows.size());
            const auto quick = vakref::read({pr.rows, pr.to_move, i % 2}, kNodeCap, false);
            if (!quick.complete) continue;
            const int& plain = count_of(false, quick.wins, nn);
            if (plain >= cap_of(plain) && ko >= 40) continue;
            judged j;
            if (!reference_answer(pr, i % 2, j)) continue;
            int& count = count_of(!j.ko_moves.empty(), quick.wins, nn);
            if (count >= cap_of(count)) continue;
            ++count;
            out.push_back(j);
        }
        return out;
    }();
    return all;
}

class CoreAgreement : public ::testing::TestWithParam<settings> {};

TEST_P(CoreAgreement, TextbookShapes) {
    int compared = 0;
    for (const auto& pr : vaktest::textbook_shapes())
        for (const int seki : {0, 1}) {
            judged j;
            if (!reference_answer(pr, seki, j)) continue;
            compare(j, GetParam());
            ++compared;
        }
    EXPECT_EQ(compared, 40);
}

// Under both mode words: with 0 (the whole line exact, the status word 1 from
// the load) the root reads the pass as it does with pass flag 0.
TEST_P(CoreAgreement, GeneratedProblems) {
    const auto& all = generated();
    int critical = 0, left_out = 0;
    for (const auto& j : all) {
        for (const int yosekou : {3, 0}) left_out += compare(j, GetParam(), yosekou);
        critical += !j.wins.empty() && !j.settled;
    }
    // Settled roots too list every winning first move, at every setting.
    ::testing::Test::RecordProperty("left_out_moves", left_out);
    EXPECT_EQ(left_out, 0);
    EXPECT_GE(all.size(), 300u);
    EXPECT_GE(critical, 120);
}

// Generated problems with the defender to move whose group lives whatever it
// plays, the pass too (the reference's pass wins whoever wins repetitions):
// 40 of them, with both seki switches.
const std::vector<judged>& settled_saves() {
    static const std::vector<judged> all = [] {
        std::vector<judged> out;
        std::mt19937 rng(5454);
        for (int i = 0; i < 6000 && out.size() < 40; ++i) {
            auto pr = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), 6 + i % 9, 20);
            pr.to_move = 1;
            const int nn = static_cast<int>(pr.rows.size() * pr.rows.size());
            // A first reading without the repetition readings skips the pass that loses.
            const auto quick = vakref::read({pr.rows, 1, (i / 3) % 2}, kNodeCap / 10, false);
            if (!quick.complete || quick.wins.empty() || quick.wins.back() != nn) continue;
            judged j;
            if (!reference_answer(pr, (i / 3) % 2, j)) continue;
            if (j.settled && !j.ko_moves.count(nn)) out.push_back(j);
        }
        return out;
    }();
    return all;
}

// A living group's root lists the pass and every move that keeps the life,
// filling an eye of its own among them, whatever the life-area check makes of
// the areas, under both mode words.
TEST_P(CoreAgreement, SettledSavesListEveryLivingMove) {
    const auto& all = settled_saves();
    ASSERT_EQ(all.size(), 40u);
    int left_out = 0;
    for (const auto& j : all)
        for (const int yosekou : {3, 0}) left_out += compare(j, GetParam(), yosekou);
    EXPECT_EQ(left_out, 0);
}

// The attacker's (1,0) lies in the pocket that (1,1) closes off against the
// wall, and kills as well: the root lists it with the other winning first
// moves, whatever the mode word (at 3 the pass wins too, through a ko).
TEST_P(CoreAgreement, TheRootKeepsAMoveInAnotherMovesPocket) {
    const tiny_problem pr{
        "pocket beside the wall", {"..OOM##", "...OM##", "MMOOM##", "MTOMM##", "MMMM###", "#######", "#######"}, 2};
    judged j;
    ASSERT_TRUE(reference_answer(pr, 1, j));
    ASSERT_TRUE(j.wins.count(7) && !j.ko_moves.count(7) && !j.settled);
    for (const int yosekou : {3, 0}) {
        compare(j, GetParam(), yosekou);
        drive_options o = options_for(GetParam(), pr.to_move, 1, yosekou);
        EXPECT_TRUE(vaktest::drive_core(pr.rows, o).wins.count(7)) << "yosekou " << yosekou;
    }
}

INSTANTIATE_TEST_SUITE_P(Builds, CoreAgreement, ::testing::ValuesIn(kSettings), [](const auto& info) {
    std::string out;
    for (const char c : std::string(info.param.name)) out += std::isalnum(static_cast<unsigned char>(c)) ? c : '_';
    return out;
});

// Problems big enough that a one-block memo must take nodes back: the answer
// and the final status are those of a large budget, at both widths.
TEST(CoreAgreementBudget, RecyclingKeepsTheVerdict) {
    struct big {
        std::vector<std::string> rows;
        int to_move, sekiiki;
    };
    const std::vector<big> problems = {
        {{"...XTM#", "....OM#", "..OOOM#", ".OMMMM#", "OMM####", "MM#####", "#######"}, 2, 1},
        {{"....TM#", "....OM#", ".O.OOM#", "OMOMOM#", "MMMMOM#", "###MMM#", "#######"}, 2, 1},
        {{"..O.M##", "...TMM#", "...OOM#", "..OMMM#", "OOMM###", "MMM####", "#######"}, 1, 1},
    };
    for (const int width : {32, 64})
        for (const auto& p : problems) {
            drive_options o;
            o.width = width;
            o.to_move = p.to_move;
            o.sekiiki = p.sekiiki;
            o.memory_budget = std::int64_t{1} << 26;
            const auto large = vaktest::drive_core(p.rows, o);
            o.memory_budget = 1;
            const auto small = vaktest::drive_core(p.rows, o);
            const std::string what = std::to_string(width) + "-bit\n" + vaktest::board_text(p.rows);
            EXPECT_EQ(large.recycled, 0) << what;
            EXPECT_GT(small.recycled, 0) << what;
            EXPECT_EQ(small.wins, large.wins) << what;
            EXPECT_EQ(small.status, large.status) << what;
            EXPECT_LT(large.status, 8) << what;
        }
}

// Disagreements found by the comparison, cut down to the position where the
// core goes wrong (the reference's answers hold whoever wins repetitions).
//  - Two attacker stones in self-atari at (0,2)-(0,3), their liberty (0,4) next
//    to the frame: the move puts the target in atari and kills, but the node check
//    drops it as a pointless self-atari (the liberty is in enc_gaps) although the
//    string has a stone in open_area.
//  - Seki counted as life: the life test takes the target, with liberties (2,0)
//    and (4,0), for alive (in seki with the attacker string) inside the search,
//    while the attacker kills at (2,1) or (4,0).
//  - An outside liberty (1,3) of the target against the frame, settled by the
//    enclosure reading, left the attacker's area because the target has another
//    marked liberty (3,1); filling (1,3) kills by shortage of liberties.
TEST(CoreAgreementCases, MinimizedDisagreements) {
    const std::vector<tiny_problem> cases = {
        {"self-atari next to the frame",
         {".OX..M#", "XOTOMM#", "OOMMM##", "MMM####", "#######", "#######", "#######"},
         2},
        {"false seki", {".XTM###", "OXOM###", "..OM###", "OOOM###", ".MMM###", "MM#####", "#######"}, 2},
        {"outside liberty fill", {".OMMM##", "..T.M##", "O.OMM##", "M.OM###", "MMMM###", "#######", "#######"}, 2},
    };
    const int seki[] = {0, 1, 1};
    for (std::size_t k = 0; k < cases.size(); ++k) {
        judged j;
        ASSERT_TRUE(reference_answer(cases[k], seki[k], j));
        ASSERT_FALSE(j.wins.empty());
        for (const auto& s : {kSettings[0], kSettings[3]}) compare(j, s);
    }
}

// An attacker to move that can capture the target at once, at every setting
// and with both mode words: the root lists the capture and every other winning
// first move, read out to the end (the capture settles no root):
//  - taking a neighbouring stone in atari keeps the target in atari, and the
//    defender's connection at the target's liberty runs out of liberties;
//  - connecting the attacker's stone in atari to the frame: the target and the
//    defender's other string share their last liberty, and filling it is suicide
//    (a corner, and the same shape inside a wider frame).
TEST(CoreAgreementCases, TargetCapturableAtOnce) {
    struct capture_case {
        tiny_problem pr;
        int sekiiki;
    };
    const std::vector<capture_case> cases = {
        {{"take the neighbour in atari", {".OMM##", "..TM##", "OXOM##", "MOOM##", "MMMM##", "######"}, 2}, 0},
        {{"connect to the frame", {"#######", "MMMMMM#", "MOOOOM#", "MMT.OM#", "M.XOMM#", "MMOOM##", "#MMMM##"}, 2}, 1},
        {{"connect to the frame, wider frame",
          {"#######", "#MMMMM#", "#MOOOM#", "MMT.OM#", "M.XOMM#", "M.OOM##", "MMMMM##"},
          2},
         1},
    };
    for (const auto& c : cases) {
        judged j;
        ASSERT_TRUE(reference_answer(c.pr, c.sekiiki, j)) << c.pr.name;
        ASSERT_FALSE(j.settled) << c.pr.name;
        std::set<int> sure;
        for (const int p : j.wins)
            if (!j.ko_moves.count(p)) sure.insert(p);
        ASSERT_GE(sure.size(), 2u) << c.pr.name;
        for (const auto& s : kSettings)
            for (const int yosekou : {0, 3}) {
                compare(j, s, yosekou);
                const drive_options o = options_for(s, c.pr.to_move, c.sekiiki, yosekou);
                const auto d = vaktest::drive_core(c.pr.rows, o);
                const int nn = static_cast<int>(c.pr.rows.size() * c.pr.rows.size());
                const std::string what = std::string(c.pr.name) + ", " + s.name + ", yosekou " +
                                         std::to_string(yosekou) + "\n" + vaktest::board_text(c.pr.rows) +
                                         "reference " + moves_text(j.wins, nn) + " core " + moves_text(d.wins, nn) +
                                         " status " + std::to_string(d.status);
                EXPECT_TRUE((d.status >= 0 && d.status <= 3) || d.status == 12 || d.status == 13)
                    << "the root was not read out, " << what;
                for (const int p : sure) EXPECT_TRUE(d.wins.count(p)) << "a winning move missed, " << what;
            }
    }
}

// Seki counted as life, at every setting and with both mode words, against
// the reference's reading:
//  - a defender string of its own inside the eye area, (1,6) with liberties
//    (0,6) and (2,6): the shape lookup reads it as part of the group around the
//    area, and the defender's quick test took the reply (3,4) to the kill at
//    (2,5) for a seki; filling (2,6) ataris the string and the group dies;
//  - an open corner eye space of eleven points that lives: the defender's pass,
//    tried before its moves on the board, let the attacker fill the space in
//    every order with no quick test to stop it; the reading must end within a
//    few thousand steps, as it does when seki does not count as life.
TEST(CoreAgreementCases, SekiAsLife) {
    struct seki_case {
        tiny_problem pr;
        long long max_steps;
    };
    const std::vector<seki_case> cases = {
        {{"inside string of the defender",
          {"##MO...", "##MO.XO", "##MOO..", "##MM.TO", "###MMMM", "#######", "#######"},
          2},
         200'000},
        {{"open corner eye space",
          {"O...O..O", "OOO....O", "MMO..OOO", "#MOTOOMM", "#MMMMMM#", "########", "########", "########"},
          2},
         20'000},
    };
    for (const auto& c : cases) {
        const auto r = vakref::read({c.pr.rows, c.pr.to_move, 1}, 4'000'000);
        ASSERT_TRUE(r.complete) << c.pr.name;
        const int nn = static_cast<int>(c.pr.rows.size() * c.pr.rows.size());
        const judged j = {c.pr, 1, std::set<int>(r.wins.begin(), r.wins.end()),
                          std::set<int>(r.ko_moves.begin(), r.ko_moves.end()), !r.wins.empty() && r.wins.back() == nn};
        for (const auto& s : kSettings)
            for (const int yosekou : {0, 3}) compare(j, s, yosekou, c.max_steps);
    }
}

// Seki counted as life where the defender has to pass. From a 13 by 13 game
// (columns F to N of the last four lines; White's group, the defender, runs
// along the first line and shares its last liberties with Black's inner chain
// H2-J2-H1): Black can fill White's outer liberties, but once they are gone
// any move of White's on the board fills a shared liberty. With seki as life
// Black has no kill, and after Black K1 White lives by passing; without it
// K1 kills. The reference reads with the ko ban and superko, the rule under
// which two passes return the move to the side the seki switch favours.
TEST(CoreAgreementCases, SekiTheDefenderPassesIn) {
    const std::vector<std::string> head = {"########", "########", "########", "#MMMM###", "MM..MMM.", "MOOOOMM."};
    auto rows = [&](const char* second, const char* first) {
        std::vector<std::string> r = head;
        r.push_back(second);
        r.push_back(first);
        return r;
    };
    struct seki_case {
        const char* name;
        std::vector<std::string> rows;
        int to_move, sekiiki;
        std::set<int> wins;  // the reference's winning first moves (64 the pass)
    };
    const std::vector<seki_case> cases = {
        {"Black to kill, seki as life", rows("OOXXTOOX", "O.X...O."), 2, 1, {}},
        {"Black to kill, seki as death", rows("OOXXTOOX", "O.X...O."), 2, 0, {60}},
        {"White to live after K1", rows("OOXXTOOX", "O.X.X.O."), 1, 1, {34, 35, 39, 47, 63, 64}},
    };
    for (const auto& c : cases) {
        const auto r = vakref::read({c.rows, c.to_move, c.sekiiki}, 4'000'000, false);
        ASSERT_TRUE(r.complete) << c.name;
        ASSERT_EQ(std::set<int>(r.wins.begin(), r.wins.end()), c.wins) << c.name;
        for (const auto& s : kSettings)
            for (const int yosekou : {0, 3}) {
                drive_options o;
                o.width = s.width;
                o.flat = s.flat;
                o.memory_budget = s.budget;
                o.rule_p = s.rule_p;
                o.to_move = c.to_move;
                o.sekiiki = c.sekiiki;
                o.yosekou = yosekou;
                const auto d = vaktest::drive_core(c.rows, o);
                const std::string what = std::string(c.name) + ", " + s.name + ", yosekou " + std::to_string(yosekou) +
                                         "\n" + vaktest::board_text(c.rows) + "core " + moves_text(d.wins, 64);
                ASSERT_EQ(d.load_status, -1) << what;
                EXPECT_EQ(d.wins.empty(), c.wins.empty()) << what;
                for (const int p : d.wins) EXPECT_TRUE(c.wins.count(p)) << "a losing move reported, " << what;
            }
    }
}

}  // namespace
