// Node census of the staged solver: strings, representatives, liberties and
// the short-liberty sets against a flood fill of the string board after every
// step of random playouts; eye and ko points; the marked and class-3 rules.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_staged/position/census.h"
#include "solver_staged/position/movestack.h"
#include "tests/support/point_codes.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::has;
using tsucr::mask;

class StagedCensus : public ::testing::Test {
protected:
    vaktest::staged_node s;
    tsucr::environment* e = nullptr;

    void load(const std::vector<std::string>& rows, const std::function<void(vaktest::code_board&)>& edit = {}) {
        ASSERT_EQ(s.load(rows, 1, edit), TSU_RUNNING);
        e = &s.e();
    }

    // The census against a flood fill of the string board (region points and
    // the kind-4 stones, which stand for index 63 of side 0).
    std::string compare_with_flood() const {
        std::ostringstream err;
        const tsucr::vald_t& v = e->node.vald;
        const int n = e->bsize, nn = e->bpoints;
        std::vector<int> seen(nn, 0);
        mask empty = 0, stone[2] = {0, 0};
        for (int i = 0; i < 63; ++i) {
            const int p = e->geo.region_points[i];
            if (p < 0) continue;
            if (e->ban[p] == 0) empty |= bit(i);
            else stone[e->ban[p] == 2 ? 0 : 1] |= bit(i);
        }
        if (v.stone[0] != stone[0] || v.stone[1] != stone[1]) err << "stones differ; ";
        if (v.empty != empty) err << "empty differs; ";
        mask reps = 0, atari = 0, lib2 = 0, lib3 = 0, multi[2] = {0, 0};
        int count[2] = {0, 0};
        bool marked_listed = false;
        for (int p0 = 0; p0 < nn; ++p0) {
            if (!e->ban[p0] || seen[p0] || e->geo.region_index[p0] > 63) continue;
            // Flood the board string.
            std::vector<int> pending{p0};
            seen[p0] = 1;
            mask str = 0, libs = 0;
            int stones = 0;
            while (!pending.empty()) {
                const int p = pending.back();
                pending.pop_back();
                ++stones;
                str |= bit(e->geo.region_index[p]);
                const int r = p / n, c = p % n;
                const int nb[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
                for (const auto& q : nb) {
                    if (q[0] < 0 || q[0] >= n || q[1] < 0 || q[1] >= n) continue;
                    const int x = q[0] * n + q[1];
                    const int j = e->geo.region_index[x];
                    if (e->ban[x] == 0 && j < 63) libs |= bit(j);
                    if (e->ban[x] == e->ban[p] && !seen[x]) {
                        seen[x] = 1;
                        pending.push_back(x);
                    }
                }
            }
            const int side = e->ban[p0] == 2 ? 0 : 1;
            const bool joined = has(str, 63);
            if (joined && marked_listed) continue;  // every kind-4 string is the one pseudo-string
            marked_listed |= joined;
            const int rep = joined ? 63 : tsucr::low(str);
            reps |= bit(rep);
            ++count[side];
            const tsucr::b_gamt* rec = e->node.cur_strings[rep];
            if (!rec || rec->repr != rep) {
                err << "no record for the string at " << rep << "; ";
                continue;
            }
            const int nlib = joined || (str & e->geo.class3_pts) ? 64 : tsucr::cnt(libs);
            if (rec->nlib != nlib) err << "liberty count at " << rep << "; ";
            if (!joined && rec->libs != libs) err << "liberties at " << rep << "; ";
            const mask region_str = str & ~bit(63);
            if (nlib == 1) atari |= region_str;
            if (nlib <= 2) lib2 |= region_str;
            if (nlib <= 3) lib3 |= region_str;
            if (!joined && stones > 1) multi[side] |= region_str;
        }
        if (v.reps != reps) err << "representatives differ; ";
        if (v.nstrings != count[0] + count[1] || v.side_count[0] != count[0] || v.side_count[1] != count[1])
            err << "string counts differ; ";
        if (v.atari != atari || v.lib2 != lib2 || v.lib3 != lib3) err << "short-liberty sets differ; ";
        if (v.multi[1] != multi[1]) err << "defender multi-stone strings differ; ";
        for (int k = 0; k < v.nstrings; ++k)
            if (!has(v.reps, e->node.string_list[k])) err << "listed string " << k << "; ";
        if (e->node.cand_eval[63].atari != v.atari || e->node.cand_eval[63].lib2 != v.lib2) err << "record 63; ";
        return err.str();
    }
};

TEST_F(StagedCensus, RandomPlayoutsAgainstAFloodFill) {
    load({"T....M#", ".....M#", ".....M#", ".....M#", ".....M#", "MMMMMM#", "#######"});
    std::mt19937 rng(99);
    for (int game = 0; game < 40; ++game) {
        int played = 0;
        for (int ply = 0; ply < 70; ++ply) {
            const int side = static_cast<int>(rng() % 2);
            const mask empty = e->stack.gamt_cur->empty;
            if (!empty) break;
            int k = static_cast<int>(rng() % tsucr::cnt(empty)), i = 63;
            for (int p : tsucr::points(empty))
                if (k-- == 0) i = p;
            if (tsucr::b_gamchk(e->stack, e->geo, i, side) < 0) continue;
            ASSERT_GE(gamchk(*e, e->geo.region_points[i], side == 0 ? 2 : 1), 0);
            ++played;
            tsucr::gamvalp(e->geo, e->stack, e->node, e->report);
            ASSERT_EQ(compare_with_flood(), "") << "game " << game << " ply " << ply;
        }
        for (; played > 0; --played) {
            tsucr::b_gambwd(e->stack);
            gambwd(*e);
        }
    }
}

// A string joined to the marked stones is listed once, at 63, with 64
// liberties; a string on a class-3 point counts 64 liberties and enters no
// short-liberty set.
TEST_F(StagedCensus, MarkedAndClassThreeStrings) {
    load({"T.c..", "XO...", "X....", ".....", "X...M"}, [](vaktest::code_board& b) {
        b.codes[1 * 5 + 1] = point_code(kKindOwn, 3);  // O on a class-3 point
        b.codes[4 * 5 + 3] = kKindOther;               // X beside M: one board string
    });
    tsucr::gamvalp(e->geo, e->stack, e->node, e->report);
    const tsucr::vald_t& v = e->node.vald;
    EXPECT_EQ(compare_with_flood(), "");
    EXPECT_TRUE(has(v.reps, 63));
    EXPECT_FALSE(has(v.reps, s.idx(4, 3)));
    EXPECT_EQ(e->node.cur_strings[63]->nlib, 64);
    EXPECT_EQ(v.marked, bit(63) | bit(s.idx(4, 3)));
    const tsucr::b_gamt* o = e->node.cur_strings[s.idx(1, 1)];
    EXPECT_EQ(o->nlib, 64);  // T and O joined, O on class 3
    EXPECT_FALSE(v.lib3 & o->string);
    EXPECT_TRUE(has(v.multi[0], s.idx(1, 0)));
}

// Ko points: a liberty of a lone stone in atari, surrounded by stones of its
// side, is a ko point of that side unless another atari string shares it.
TEST_F(StagedCensus, KoPoints) {
    struct Case {
        const char* why;
        std::vector<std::string> rows;
        bool ko;
    };
    const Case cases[] = {
        {"lone stone in atari", {"TOX..", "OX.X.", ".OX..", ".....", "....M"}, true},
        {"liberty shared by two atari strings", {"TOXO.", "OX.X.", ".OX..", ".....", "....M"}, false},
    };
    for (const Case& c : cases) {
        load(c.rows);
        tsucr::gamvalp(e->geo, e->stack, e->node, e->report);
        const int p = s.idx(1, 2);
        EXPECT_EQ(compare_with_flood(), "") << c.why;
        EXPECT_EQ(has(e->node.vald.kos_att, p), c.ko) << c.why;
        EXPECT_EQ(e->node.vald.nkos[1], c.ko ? 1 : 0) << c.why;
        EXPECT_EQ(e->node.vald.kos_def, 0u) << c.why;
    }
}

// Eye points by side, a gap pair and an open first-line point.
TEST_F(StagedCensus, EyesGapsAndOpenEdge) {
    load({
        "T.O...",
        "OOO...",
        ".O.X..",
        ".XX.X.",
        "X..X..",
        "M....b",
    });
    tsucr::gamvalp(e->geo, e->stack, e->node, e->report);
    EXPECT_EQ(compare_with_flood(), "");
    const tsucr::vald_t& v = e->node.vald;
    const tsucr::candval_t& cur = e->node.cand_eval[63];
    EXPECT_EQ(cur.eyes_def, bit(s.idx(0, 1)));  // among sound defender stones
    EXPECT_EQ(cur.eyes_att, bit(s.idx(3, 3)));  // among sound attacker stones
    EXPECT_EQ(v.kos_def | v.kos_att, 0u);
    // (2,0) between defender stones opens only to (3,0), which attacker stones close.
    EXPECT_EQ(v.gap_pair[0], bit(s.idx(2, 0)));
    EXPECT_EQ(v.gap_pair[1], bit(s.idx(3, 0)));
    // The class-2 first-line corner amid empty points, with its neighbourhood.
    EXPECT_EQ(v.open_edge, s.cells({{5, 5}, {4, 5}, {5, 4}, {4, 4}}));
}

}  // namespace
