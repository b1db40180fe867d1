// The problem region and its per-point codes (vak::CEval::EHosei): boards
// walked by hand in the corner, on the side and in the centre, the refusals,
// the area limit, the target's string kept whole, and the code invariants,
// the colour swap and the board symmetries on many boards.
#include <gtest/gtest.h>

#include <algorithm>
#include <array>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "analysis/ceval.h"
#include "tests/support/whole_board.h"

namespace {

using vak::CBp;
using vak::CEval;
using vak::CLine;
using vaktest::code_rows;
using vaktest::plane_of;
using vaktest::rows_of;
using vaktest::whole_board;
using Rows = std::vector<std::string>;

constexpr std::int32_t kUntouched = 0x7777;

// One region growth as the extraction front runs it.
struct growth {
    int n = 0;
    int result = 0;
    CLine line;
    std::array<std::int32_t, kPointTable> codes;
    std::unique_ptr<CEval> ev;

    growth(const whole_board& b, int target, const CBp& htbp = CBp(), const CBp& gaishu = CBp()) : n(b.n) {
        codes.fill(kUntouched);
        b.define();
        ev = std::make_unique<CEval>(b.tejun());
        ev->Init(0, -1, nullptr, 0);
        line.color = ev->rule.GetStt(target) == 1 ? 0 : 1;
        line.seed = target;
        ev->rule.GetGroup(target, line.planes[vak::kLineTarget]);
        ev->GetLine();
        result = ev->EHosei(&line, htbp, gaishu, codes.data());
    }
    const CBp& region() const { return line.planes[vak::kLineRegion]; }
    Rows code_rows() const { return vaktest::code_rows(codes.data(), n); }
};

// ---------------------------------------------------------------- boards walked by hand

// The black corner group's only chain is the target; the white chain around it
// is the one wall. White's first-line frame under its second-line stones
// falls on its own stones only; its second-line frame under its third-line
// stones falls on target stones, and the first-line frame under that on the
// eye (0,3), which the settling step hands back to the region. Region: the
// chain and its two eyes; ring: the white chain (code 4).
TEST(Region, CornerWalkedByHand) {
    const whole_board b({
        "X.X.XO...",
        "XXXXXO...",
        "OOOOOO...",
        ".........",
        "....X....",
        ".........",
        "......O..",
        ".........",
        ".........",
    });
    const growth g(b, 0);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.code_rows(), (Rows{
                                 "o.o.oM###",
                                 "oooooM###",
                                 "MMMMMM###",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                             }));
    EXPECT_EQ(rows_of(g.region(), 9), (Rows{"xxxxx....", "xxxxx....", ".........", ".........", ".........",
                                            ".........", ".........", ".........", "........."}));
}

// A black group on the lower edge whose white wall stops short of the edge:
// the white frame points under the wall's second-line stones are (8,2) and the
// black stone (8,5); the edge pass walks each away from the region along the
// edge, finds no stop on the way, and stops the frame just beyond: (8,1) and
// (8,6) join the region as stop points of white's frame (code 3), and the
// second-line points above them count as white (code 4).
TEST(Region, SideWalkedByHand) {
    const whole_board b({
        ".........",
        ".........",
        "...X.....",
        ".........",
        ".........",
        ".........",
        "..OOOO...",
        "..OXXO...",
        "...X.X...",
    });
    const growth g(b, 7 * 9 + 3);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.code_rows(), (Rows{
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "#########",
                                 "##MMMM###",
                                 "#MMooMM##",
                                 "#+.o.o+##",
                             }));
}

// A black ring in the centre with one inner liberty (so in atari and
// ladder-dead: it is the target and joins no wall). White's four chains are
// walls; the region is the ring and its eye. The walls are of one colour, so
// the open ring points, the four diagonal gaps, are filled as white (code 4).
TEST(Region, CentreWalkedByHand) {
    const whole_board b({
        ".........",
        "...OOO...",
        "..OXXXO..",
        "..OX.XO..",
        "..OXXXO..",
        "...OOO...",
        ".........",
        ".........",
        ".........",
    });
    const growth g(b, 2 * 9 + 3);
    ASSERT_EQ(g.result, 1);
    EXPECT_EQ(g.code_rows(), (Rows{
                                 "#########",
                                 "##MMMMM##",
                                 "##MoooM##",
                                 "##Mo.oM##",
                                 "##MoooM##",
                                 "##MMMMM##",
                                 "#########",
                                 "#########",
                                 "#########",
                             }));
    // Entries past the board are not written.
    for (int p = 81; p < kPointTable; ++p) EXPECT_EQ(g.codes[p], kUntouched) << p;
}

// ---------------------------------------------------------------- refusals

// A gaishu mark on a chain in atari refuses at once: nothing is written.
TEST(Region, GaishuOnWeakChainRefuses) {
    const Rows rows = {
        ".........", "...OOO...", "..OXXXO..", "..OX.XO..", "..OXXXO..",
        "...OOO...", ".........", "......OX.", ".......O.",
    };
    const whole_board b(rows);
    b.define();
    CBp gaishu;
    gaishu.Set(7 * 9 + 7);  // the black stone in atari
    CEval ev(b.tejun());
    ev.Init(0, -1, nullptr, 0);
    ev.GetLine();
    CLine line;
    line.seed = 2 * 9 + 3;
    for (int k : {vak::kLineRegion, vak::kLineSettled, vak::kLineFrame}) line.planes[k].Set(0);
    std::array<std::int32_t, kPointTable> codes;
    codes.fill(kUntouched);
    EXPECT_EQ(ev.EHosei(&line, CBp(), gaishu, codes.data()), 0);
    for (int k : {vak::kLineRegion, vak::kLineSettled, vak::kLineFrame}) EXPECT_EQ(line.planes[k].Count(), 1) << k;
    for (auto v : codes) EXPECT_EQ(v, kUntouched);
}

// An htbp point the region cannot reach refuses after the loop, with the region written.
TEST(Region, HtbpOutsideTheRegionRefuses) {
    const whole_board b({
        ".........",
        "...OOO...",
        "..OXXXO..",
        "..OX.XO..",
        "..OXXXO..",
        "...OOO...",
        ".........",
        ".........",
        "........X",
    });
    const growth plain(b, 2 * 9 + 3);
    ASSERT_EQ(plain.result, 1);
    ASSERT_FALSE(plain.region().Test(80));
    CBp htbp;
    htbp.Set(80);
    const growth g(b, 2 * 9 + 3, htbp);
    EXPECT_EQ(g.result, 0);
    EXPECT_TRUE(g.region().IsBit());
    for (auto v : g.codes) EXPECT_EQ(v, kUntouched);
}

// A board with nothing but the target: the region is the whole board, too big
// everywhere, and no cut or demoted wall can shrink it.
TEST(Region, OpenBoardIsTooBig) {
    for (int n : {5, 9, 13, 19}) {
        std::vector<std::string> rows(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '.'));
        rows[static_cast<std::size_t>(n / 2)][static_cast<std::size_t>(n / 2)] = 'X';
        const growth g{whole_board(rows), (n / 2) * n + n / 2};
        EXPECT_EQ(g.result, 0) << n;
        EXPECT_EQ(g.region().Count(), n * n) << n;
    }
}

// The area limit: (n*n)/2 above 123 points, else three quarters. A white wall
// down column w leaves the target a region of about n*w points; the growth
// succeeds exactly when the region less the target stays within the limit.
TEST(Region, AreaLimitByBoardSize) {
    struct Case {
        int n, limit;
    };
    const Case cases[] = {{9, 60}, {11, 90}, {13, 84}, {19, 180}};
    for (const Case& c : cases) {
        bool seen_ok = false, seen_big = false;
        for (int w = 2; w < c.n - 1; ++w) {
            std::vector<std::string> rows(static_cast<std::size_t>(c.n),
                                          std::string(static_cast<std::size_t>(c.n), '.'));
            for (auto& r : rows) r[static_cast<std::size_t>(w)] = 'O';
            rows[static_cast<std::size_t>(c.n / 2)][0] = 'X';
            const int target = (c.n / 2) * c.n;
            const growth g{whole_board(rows), target};
            const int size = (g.region() & ~g.line.planes[vak::kLineTarget]).Count();
            EXPECT_EQ(g.result == 1, size <= c.limit) << c.n << " wall " << w << " region " << size;
            (g.result == 1 ? seen_ok : seen_big) = true;
        }
        EXPECT_TRUE(seen_ok && seen_big) << c.n;
    }
}

// ---------------------------------------------------------------- the target's string

// The target's string never leaves the region. In the first board the
// target's white stone has a neighbour outside the region and the walls; the
// chain trimming of the shaping leaves it in the region all the same. In the
// others the target is a first-line stone under the other side's wall, so it
// lies on that side's edge frame, and the edge pass gives up frame points
// with the target's stone among them: the region keeps the target, and the
// problem holds it, coded as the target's colour (without it no solver would
// load the problem and the extraction would fail).
TEST(Region, TargetStringStaysInTheRegion) {
    struct Case {
        Rows rows;
        int target;
    };
    const Case cases[] = {
        {{
             "....X..",
             ".......",
             ".......",
             "O......",
             "..X....",
             "..X....",
             "X......",
         },
         21},
        {{
             ".O.....OO",
             "XO..X.XX.",
             ".O..OXOO.",
             "X.X..X.OX",
             "OX.O.O..O",
             ".XO..OX..",
             ".X.XXX.XX",
             ".....XO.O",
             "X.X.O...X",
         },
         36},
        {{
             "...O...O.",
             "OXX.X.X.O",
             "...X....O",
             ".....O...",
             "........X",
             ".......O.",
             "..O....O.",
             ".........",
             "..XO...X.",
         },
         3},
    };
    for (const Case& c : cases) {
        const whole_board b(c.rows);
        const growth g(b, c.target);
        ASSERT_EQ(g.result, 1) << c.target;
        EXPECT_TRUE(g.region().Test(c.target)) << c.target;
        EXPECT_EQ(g.codes[static_cast<std::size_t>(c.target)] & 7, kKindOwn) << c.target;
    }
}

// ---------------------------------------------------------------- invariants on many boards

// Random positions: groups grown from random seeds so that chains, walls and
// edges meet in many ways.
whole_board random_board(std::mt19937& rng, int n) {
    std::uniform_real_distribution<double> u(0.0, 1.0);
    const double density = 0.1 + 0.4 * u(rng);
    std::vector<std::string> rows(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '.'));
    const int stones = static_cast<int>(density * n * n);
    for (int k = 0; k < stones; ++k) {
        const int p = static_cast<int>(rng() % static_cast<unsigned>(n * n));
        rows[static_cast<std::size_t>(p / n)][static_cast<std::size_t>(p % n)] = rng() % 2 ? 'X' : 'O';
    }
    return whole_board(rows);
}

// The stones of the replayed position as a board.
whole_board replayed(const CEval& ev, int n) {
    whole_board b;
    b.n = n;
    for (int p = 0; p < n * n; ++p) b.cells.push_back(ev.rule.GetStt(p));
    return b;
}

// Every invariant of a successful growth; empty when all hold.
std::string code_faults(const growth& g, const whole_board& pos, int target) {
    const int n = g.n, N = n * n;
    const int own = pos.cells[static_cast<std::size_t>(target)], other = 3 - own;
    std::string f;
    CBp region;
    for (int p = 0; p < N; ++p) {
        const std::int32_t v = g.codes[static_cast<std::size_t>(p)];
        const int r = p / n, c = p % n;
        const int edge = std::min({r, c, n - 1 - r, n - 1 - c});
        if (v == kCodeOutside) continue;
        const int kind = v & 7, cls = (v >> 4) & 15;
        if (v < 0 || v > 0x96 || (v & 8) || kind == 7 || cls > 9) f += " bad code at " + std::to_string(p);
        if ((kind >= 3 && kind <= 6) && cls) f += " class on a frame code at " + std::to_string(p);
        if (cls && edge > 1) f += " class off the first two lines at " + std::to_string(p);
        const int cell = pos.cells[static_cast<std::size_t>(p)];
        if (kind == 1 && cell != own) f += " kind 1 off the target's colour at " + std::to_string(p);
        if (kind == 2 && cell != other) f += " kind 2 off the other colour at " + std::to_string(p);
        if (kind == 0 && cell != 0) f += " kind 0 on a stone at " + std::to_string(p);
        if (kind <= 3 || kind == 6) region.Set(p);
    }
    if (region != g.region()) f += " coded region differs from the line plane";
    if ((g.codes[static_cast<std::size_t>(target)] & 7) != 1) f += " target not kind 1";
    const CBp near = region | region.Exp() | region.Oxp();
    for (int p = 0; p < N; ++p)
        if (g.codes[static_cast<std::size_t>(p)] != kCodeOutside && !near.Test(p))
            f += " coded point off the region's ring at " + std::to_string(p);
    for (int p = N; p < kPointTable; ++p)
        if (g.codes[static_cast<std::size_t>(p)] != kUntouched) f += " entry past the board written";
    return f;
}

TEST(Region, CodeInvariantsOnManyBoards) {
    std::mt19937 rng(20240611);
    int grown = 0, tried = 0;
    for (int it = 0; it < 400; ++it) {
        const int n = std::array<int, 5>{7, 9, 9, 13, 19}[it % 5];
        const whole_board b = random_board(rng, n);
        b.define();
        CEval probe(b.tejun());
        const whole_board pos = replayed(probe, n);
        std::vector<int> stones;
        for (int p = 0; p < n * n; ++p)
            if (pos.cells[static_cast<std::size_t>(p)]) stones.push_back(p);
        if (stones.empty()) continue;
        const int target = stones[rng() % stones.size()];
        const growth g(b, target);
        ++tried;
        if (g.result != 1) continue;
        ++grown;
        EXPECT_EQ(code_faults(g, pos, target), "") << "board " << it << " target " << target;
    }
    // The boards reach the shaping often enough to mean something.
    EXPECT_GT(grown, tried / 10);
}

// Codes are relative to the target: exchanging black and white changes nothing.
TEST(Region, ColourSwapKeepsCodes) {
    std::mt19937 rng(77);
    int compared = 0;
    for (int it = 0; it < 150; ++it) {
        const int n = std::array<int, 3>{7, 9, 13}[it % 3];
        const whole_board b = random_board(rng, n);
        b.define();
        CEval probe(b.tejun());
        std::vector<int> stones;
        for (int p = 0; p < n * n; ++p)
            if (probe.rule.GetStt(p)) stones.push_back(p);
        if (stones.empty()) continue;
        const int target = stones[rng() % stones.size()];
        const growth g(b, target), s(b.swapped(), target);
        ASSERT_EQ(g.result, s.result) << "board " << it;
        EXPECT_EQ(g.region(), s.region()) << "board " << it;
        if (g.result == 1) {
            EXPECT_EQ(g.codes, s.codes) << "board " << it;
            ++compared;
        }
    }
    EXPECT_GT(compared, 10);
}

// The eight symmetries of the board permute the codes on positions whose
// region does not hinge on the tie-breaks of the region finder (the highest
// point first, the lowest part first, directions up, left, down, right); on
// crowded random positions those can pick other points.
TEST(Region, SymmetriesPermuteCodes) {
    struct Case {
        const char* name;
        Rows rows;
        int r, c;  // the target
    };
    const Case cases[] = {
        {"corner",
         {"X.X.XO...", "XXXXXO...", "OOOOOO...", ".........", "....X....", ".........", "......O..", ".........",
          "........."},
         0,
         0},
        {"side",
         {".........", ".........", "...X.....", ".........", ".........", ".........", "..OOOO...", "..OXXO...",
          "...X.X..."},
         7,
         3},
        {"centre",
         {".........", "...OOO...", "..OXXXO..", "..OX.XO..", "..OXXXO..", "...OOO...", ".........", ".........",
          "........."},
         2,
         3},
        {"wide side",
         {".........", ".........", "...X.....", ".........", ".........", ".........", "..OOOOO..", "..OXXXO..",
          "...X.X..."},
         7,
         3},
    };
    for (const Case& k : cases) {
        const whole_board b(k.rows);
        const int n = b.n;
        const growth g(b, k.r * n + k.c);
        ASSERT_EQ(g.result, 1) << k.name;
        for (int s = 1; s < 8; ++s) {
            // Point (r, c) goes to its image under rotation s % 4 then, from 4 on, a mirror.
            auto image = [&](int p) {
                int r = p / n, c = p % n;
                for (int q = 0; q < s % 4; ++q) {
                    const int t = r;
                    r = c;
                    c = n - 1 - t;
                }
                if (s >= 4) c = n - 1 - c;
                return r * n + c;
            };
            whole_board t = b;
            for (int p = 0; p < n * n; ++p)
                t.cells[static_cast<std::size_t>(image(p))] = b.cells[static_cast<std::size_t>(p)];
            const growth h(t, image(k.r * n + k.c));
            ASSERT_EQ(h.result, 1) << k.name << " symmetry " << s;
            for (int p = 0; p < n * n; ++p)
                EXPECT_EQ(h.codes[static_cast<std::size_t>(image(p))], g.codes[static_cast<std::size_t>(p)])
                    << k.name << " symmetry " << s << " point " << p;
        }
    }
}

}  // namespace
