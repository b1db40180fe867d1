// The reference reader of tiny problems against Go facts: the rules it plays by,
// Benson's test, the textbook eye shapes and the seki switch; and the generator's
// problems are valid boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <utility>

#include "tests/support/reference_reader.h"
#include "tests/support/tiny_problems.h"

namespace {

using vakref::ref_board;
using vakref::ref_problem;

std::vector<std::string> pad8(std::vector<std::string> rows) {
    while (rows.size() < 8) rows.emplace_back(8, '#');
    for (auto& r : rows) r.resize(8, '#');
    return rows;
}

ref_board board(const std::vector<std::string>& rows) {
    ref_board b;
    std::string why;
    EXPECT_TRUE(vakref::parse_board(rows, b, &why)) << why;
    return b;
}

int pt(int r, int c) { return r * 8 + c; }

TEST(ReferenceRules, CaptureSuicideAndFrame) {
    // The attacker fills the last liberty of the target and captures it.
    ref_board b = board(pad8({"MMMM", "M.TM", "MMMM"}));
    ASSERT_TRUE(vakref::play(b, 0, pt(1, 1)));
    EXPECT_FALSE(b.def & (std::uint64_t{1} << pt(1, 2)));
    // The defender may not fill that liberty itself (suicide); nobody plays on
    // the frame or outside the problem; the pass is always a move.
    ref_board c = board(pad8({"MMMM", "M.TM", "MMMM"}));
    EXPECT_FALSE(vakref::play(c, 1, pt(1, 1)));
    EXPECT_FALSE(vakref::play(c, 1, pt(0, 0)));
    EXPECT_FALSE(vakref::play(c, 0, pt(7, 7)));
    EXPECT_TRUE(vakref::play(c, 1, 64));
    // A move without liberties that captures is legal, for either side.
    const std::vector<std::string> rows = pad8({"TOOOM", "OX.OM", "OOOOM", "MMMMM"});
    ref_board d = board(rows);
    ASSERT_TRUE(vakref::play(d, 1, pt(1, 2)));
    EXPECT_FALSE(d.att & (std::uint64_t{1} << pt(1, 1)));
    ref_board e = board(rows);
    ASSERT_TRUE(vakref::play(e, 0, pt(1, 2)));
    EXPECT_EQ(e.def, 0u);
}

TEST(ReferenceRules, BensonLife) {
    // Two one-point eyes: unconditionally alive.
    EXPECT_TRUE(vakref::target_unconditionally_alive(board(pad8({".T.OM", "OOOOM", "MMMMM"}))));
    // One two-point eye: not.
    EXPECT_FALSE(vakref::target_unconditionally_alive(board(pad8({"..TOM", "OOOOM", "MMMMM"}))));
    // A second eye holding an attacker stone that can never take a liberty: alive.
    EXPECT_TRUE(vakref::target_unconditionally_alive(board(pad8({".T.X.OM", "OOOOOOM", "MMMMMMM"}))));
    // Shared liberties with an attacker string: not.
    EXPECT_FALSE(vakref::target_unconditionally_alive(board(pad8({"T.XX.OM", "OOOOOOM", "MMMMMMM"}))));
    // A stone touching points outside the problem is not counted alive by them.
    EXPECT_FALSE(vakref::target_unconditionally_alive(board(pad8({"MMMM", "MT.#", "MMMM"}))));
}

// The textbook shapes: the vital point kills and saves; dead and alive shapes.
TEST(ReferenceShapes, VitalPoints) {
    struct fact {
        const char* name;
        std::vector<int> wins;
    };
    const int pass = 64;
    const std::vector<fact> facts = {
        {"straight three/kill", {pt(0, 3)}}, {"straight three/save", {pt(0, 3)}}, {"bent three/kill", {pt(0, 0)}},
        {"bent three/save", {pt(0, 0)}},     {"bulky five/kill", {pt(0, 1)}},     {"rabbity six/kill", {pt(1, 2)}},
        {"crossed five/kill", {pt(1, 2)}},   {"crossed five/save", {pt(1, 2)}},   {"straight four/kill", {}},
        {"corner square four/save", {}},
    };
    const auto shapes = vaktest::textbook_shapes();
    for (const auto& f : facts) {
        const auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.name == f.name; });
        ASSERT_NE(it, shapes.end()) << f.name;
        for (int seki = 0; seki <= 1; ++seki) {
            const auto r = vakref::read({it->rows, it->to_move, seki});
            ASSERT_TRUE(r.complete) << f.name;
            EXPECT_FALSE(r.ko_dependent) << f.name;
            EXPECT_EQ(r.wins, f.wins) << f.name << " sekiiki " << seki;
        }
    }
    // Saved at the vital point (other moves may live too, or lead to a ko).
    for (const auto& [name, vital] :
         {std::pair{"bulky five/save", pt(0, 1)}, std::pair{"rabbity six/save", pt(1, 2)}}) {
        const auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.name == name; });
        ASSERT_NE(it, shapes.end());
        const auto r = vakref::read({it->rows, it->to_move, 0});
        ASSERT_TRUE(r.complete);
        EXPECT_NE(std::find(r.wins.begin(), r.wins.end(), vital), r.wins.end()) << name;
        EXPECT_EQ(std::find(r.wins.begin(), r.wins.end(), pass), r.wins.end()) << name;
    }
    // An alive shape wins for the defender whatever it does, the pass included;
    // a dead shape wins for the attacker even with a pass.
    for (const char* name : {"straight four/save", "corner square four/kill"}) {
        const auto it = std::find_if(shapes.begin(), shapes.end(), [&](const auto& s) { return s.name == name; });
        ASSERT_NE(it, shapes.end());
        const auto r = vakref::read({it->rows, it->to_move, 0});
        ASSERT_TRUE(r.complete);
        ASSERT_FALSE(r.wins.empty());
        EXPECT_EQ(r.wins.back(), pass) << name;
    }
}

// A seki: the target and an attacker string of three share the two last
// liberties; whoever fills one loses (the defender is captured, or captures four
// and lives with a straight four). It lives only when seki counts as life.
TEST(ReferenceShapes, SekiFollowsTheSwitch) {
    const std::vector<std::string> rows = pad8({"T.XXX.OM", "OOOOOOOM", "MMMMMMMM"});
    const int pass = 64;
    struct row {
        int to_move, sekiiki;
        std::vector<int> wins;
    };
    for (const auto& c : {row{2, 0, {pass}}, row{2, 1, {}}, row{1, 0, {}}, row{1, 1, {pass}}}) {
        const auto r = vakref::read({rows, c.to_move, c.sekiiki});
        ASSERT_TRUE(r.complete);
        EXPECT_FALSE(r.ko_dependent);
        EXPECT_EQ(r.wins, c.wins) << "to_move " << c.to_move << " sekiiki " << c.sekiiki;
    }
    EXPECT_TRUE(vakref::read_both({rows, 2, 0}).seki_dependent());
}

// A ko in the corner decides the target's life: no first move of the defender
// wins under the ko ban, and the two repetition readings disagree.
TEST(ReferenceShapes, KoIsDetected) {
    const ref_problem ko{{".X..TM#", "...OOM#", "OOOMMM#", "MMMM###", "#######", "#######", "#######"}, 1, 0};
    const auto r = vakref::read(ko);
    ASSERT_TRUE(r.complete);
    EXPECT_TRUE(r.ko_dependent);
    EXPECT_TRUE(r.wins.empty());
    EXPECT_EQ(vakref::winner(ko, 1, vakref::ref_rule::attacker_repeats), 0);
    EXPECT_EQ(vakref::winner(ko, 1, vakref::ref_rule::defender_repeats), 1);
    // Straight three is no ko.
    const auto shapes = vaktest::textbook_shapes();
    EXPECT_FALSE(vakref::read({shapes[0].rows, 2, 0}).ko_dependent);
}

// Generated problems are boards the reader takes, with one frame string.
TEST(ReferenceGenerator, ProblemsAreValid) {
    std::mt19937 rng(7);
    for (int i = 0; i < 200; ++i) {
        const auto place = static_cast<vaktest::tiny_place>(i % 3);
        const auto pr = vaktest::random_tiny(rng, place);
        ref_board b;
        std::string why;
        ASSERT_TRUE(vakref::parse_board(pr.rows, b, &why)) << why << "\n" << vaktest::board_text(pr.rows);
        int empty = 0;
        for (int p = 0; p < 49; ++p)
            if ((b.region >> p & 1) && !((b.def | b.att) >> p & 1)) ++empty;
        EXPECT_LE(empty, 10);
        EXPECT_GE(empty, 2);
    }
}

}  // namespace

namespace {
// The superko reading agrees with the two repetition readings wherever those agree.
TEST(ReferenceGenerator, SuperkoBetweenTheRepetitionReadings) {
    std::mt19937 rng(11);
    int ko = 0;
    for (int i = 0; i < 600; ++i) {
        const auto pr = vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3));
        const auto r = vakref::read({pr.rows, pr.to_move, i % 2});
        if (!r.complete) continue;
        ko += r.ko_dependent;
        std::vector<int> rest;
        for (const int p : r.wins)
            if (!std::binary_search(r.ko_moves.begin(), r.ko_moves.end(), p)) rest.push_back(p);
        EXPECT_EQ(rest, r.sure_wins) << vaktest::board_text(pr.rows);
    }
    EXPECT_GT(ko, 0);
}
}  // namespace
