// Eye-shape tables: known entries, index layout, symmetry, order of the field
// values, textbook shapes, and a full reread against the committed data.
#include <gtest/gtest.h>

#include <array>
#include <bit>
#include <cstdint>
#include <string>

#include "tsume/shape_tables.h"
#include "tsume/shapegen/shape_reader.h"

namespace {

using shapegen::Centre;
using shapegen::Zone;
using tsume::kCentreAttacker;
using tsume::kCentreDefender;
using tsume::kCentreEmpty;
using tsume::kShapeEntries;
using tsume::shape_code;

const std::uint32_t* table(int zone) { return zone == 0 ? tsume::detbl0 : zone == 1 ? tsume::detbl1 : tsume::detbl2; }

const char* zone_name(int zone) { return zone == 0 ? "corner" : zone == 1 ? "edge" : "inside"; }

// A 3x3 box in the reading frame: the top row is the first line in the edge and
// corner tables, the left column too in the corner table. '#' a stone of the
// enclosing group, '.' an empty area point, 'X' an attacker stone of the area;
// the centre character is not read (the centre kind is chosen separately).
struct Box {
    int w = 0;       // area neighbours by position
    int stones = 0;  // attacker stones by position
};

Box parse(const std::array<const char*, 3>& rows) {
    Box b;
    for (int k = 0; k < 8; ++k) {
        const char ch = rows[shapegen::kRow[k] + 1][shapegen::kCol[k] + 1];
        if (ch == '#') continue;
        b.w |= 1 << k;
        if (ch == 'X') b.stones |= 1 << k;
    }
    return b;
}

// Code of a box with the given centre kind in table `zone`.
int lookup(int zone, const Box& b, int kind) {
    const int h = shapegen::gather_pattern(b.w, b.stones);
    return shape_code(table(zone)[tsume::detptr[b.w] + h], kind);
}

int field(int code, int f) { return code >> (2 * f) & 3; }

// Strength of a field value: 0 (no eye) < 2 (one eye) < 3 (lives by ko) < 1 (lives).
int strength(int v) {
    static constexpr int rank[4] = {0, 3, 1, 2};
    return rank[v];
}

TEST(ShapeTables, DetptrIndexesBlocksOfTwoToThePopcount) {
    EXPECT_EQ(tsume::detptr[0], 0);
    const int prefix[8] = {0, 1, 3, 5, 9, 11, 15, 19};
    for (int w = 0; w < 8; ++w) EXPECT_EQ(tsume::detptr[w], prefix[w]) << "w " << w;
    for (int w = 1; w < 256; ++w)
        EXPECT_EQ(tsume::detptr[w] - tsume::detptr[w - 1], 1 << std::popcount(static_cast<unsigned>(w - 1)))
            << "w " << w;
    EXPECT_EQ(tsume::detptr[255], 6305);
    EXPECT_EQ(tsume::detptr[255] + 256, kShapeEntries);
}

TEST(ShapeTables, EntriesLeaveTheTopTwoBitsClear) {
    for (int z = 0; z < 3; ++z)
        for (int i = 0; i < kShapeEntries; ++i) ASSERT_EQ(table(z)[i] >> 30, 0u) << zone_name(z) << " entry " << i;
}

// Codes quoted by index: empty, defender-stone and attacker-stone centre for
// the corner, edge and inside tables.
struct IndexedQuote {
    const char* name;
    int w;
    int h;
    std::array<std::array<int, 3>, 3> code;  // [zone] {empty, defender, attacker}
};

TEST(ShapeTables, QuotedEntriesByIndex) {
    const IndexedQuote quotes[] = {
        {"the centre alone", 0, 0, {{{0x2aa, 0x088, 0x000}, {0x2aa, 0x288, 0x000}, {0x2aa, 0x288, 0x000}}}},
        {"one empty neighbour", 1, 0, {{{0x2aa, 0x2aa, 0x2aa}, {0x2aa, 0x2aa, 0x2aa}, {0x2aa, 0x2aa, 0x2aa}}}},
        {"one attacker neighbour", 1, 1, {{{0x2aa, 0x000, 0x000}, {0x2aa, 0x000, 0x000}, {0x2aa, 0x000, 0x000}}}},
        {"first two positions", 3, 0, {{{0x25a, 0x2aa, 0x25a}, {0x25a, 0x2aa, 0x25a}, {0x25a, 0x2aa, 0x25a}}}},
        {"positions 0 and 2", 5, 0, {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"all eight empty", 255, 0, {{{0x155, 0x155, 0x357}, {0x155, 0x155, 0x155}, {0x155, 0x155, 0x155}}}},
    };
    for (const auto& q : quotes) {
        for (int z = 0; z < 3; ++z) {
            const std::uint32_t e = table(z)[tsume::detptr[q.w] + q.h];
            EXPECT_EQ(shape_code(e, kCentreEmpty), q.code[z][0]) << q.name << ", " << zone_name(z);
            EXPECT_EQ(shape_code(e, kCentreDefender), q.code[z][1]) << q.name << ", " << zone_name(z);
            EXPECT_EQ(shape_code(e, kCentreAttacker), q.code[z][2]) << q.name << ", " << zone_name(z);
        }
    }
}

// Codes quoted by shape; -1 where a table has no quoted code for the shape.
struct ShapeQuote {
    const char* name;
    std::array<const char*, 3> box;
    std::array<std::array<int, 3>, 3> code;  // [zone] {empty, defender, attacker}
};

TEST(ShapeTables, QuotedEntriesByShape) {
    const ShapeQuote quotes[] = {
        {"straight three",
         {"#.#", "#?#", "#.#"},
         {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"bent three", {"#.#", ".?#", "###"}, {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"square four", {"..#", ".?#", "###"}, {{{0x2aa, 0x25a, 0x2aa}, {0x2aa, 0x25a, 0x2aa}, {0x2aa, 0x25a, 0x2aa}}}},
        {"pyramid four",
         {"#.#", ".?.", "###"},
         {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"bulky five", {"..#", ".?.", "###"}, {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"cross five", {"#.#", ".?.", "#.#"}, {{{0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}, {0x25a, 0x155, 0x2aa}}}},
        {"full box", {"...", ".?.", "..."}, {{{0x155, 0x155, 0x357}, {0x155, 0x155, 0x155}, {0x155, 0x155, 0x155}}}},
        {"three on the first line",
         {"...", "#?#", "###"},
         {{{0x25a, 0x25a, 0x25a}, {0x25a, 0x25a, 0x25a}, {-1, -1, -1}}}},
        {"five along the first line",
         {"...", ".?.", "###"},
         {{{0x156, 0x155, 0x26a}, {0x155, 0x155, 0x25a}, {0x155, 0x155, 0x25a}}}},
    };
    const int kinds[3] = {kCentreEmpty, kCentreDefender, kCentreAttacker};
    for (const auto& q : quotes) {
        const Box b = parse(q.box);
        for (int z = 0; z < 3; ++z)
            for (int k = 0; k < 3; ++k) {
                if (q.code[z][k] < 0) continue;
                EXPECT_EQ(lookup(z, b, kinds[k]), q.code[z][k]) << q.name << ", " << zone_name(z) << ", kind " << k;
            }
    }
}

// A permutation of the eight positions.
using Perm = std::array<int, 8>;

Perm compose(const Perm& a, const Perm& b) {  // a after b
    Perm c{};
    for (int k = 0; k < 8; ++k) c[k] = a[b[k]];
    return c;
}

int apply(const Perm& p, int bits) {
    int out = 0;
    for (int k = 0; k < 8; ++k)
        if (bits >> k & 1) out |= 1 << p[k];
    return out;
}

// Every entry of `zone` equals the entry of the shape moved by p.
void expect_invariant(int zone, const Perm& p, const std::string& what) {
    int failures = 0;
    for (int w = 0; w < 256; ++w) {
        const int pw = apply(p, w);
        for (int h = 0; h < (1 << std::popcount(static_cast<unsigned>(w))); ++h) {
            const int stones = shapegen::spread_pattern(w, h);
            const int ph = shapegen::gather_pattern(pw, apply(p, stones));
            const std::uint32_t a = table(zone)[tsume::detptr[w] + h];
            const std::uint32_t b = table(zone)[tsume::detptr[pw] + ph];
            if (a != b && ++failures <= 5)
                ADD_FAILURE() << zone_name(zone) << " " << what << ": w " << w << " h " << h << " gives " << std::hex
                              << a << ", moved w " << std::dec << pw << " h " << ph << " gives " << std::hex << b;
        }
    }
    EXPECT_EQ(failures, 0) << zone_name(zone) << " " << what;
}

// Positions run counter-clockwise, orthogonal and diagonal alternating.
constexpr Perm kTurn = {2, 3, 4, 5, 6, 7, 0, 1};            // a quarter turn
constexpr Perm kMirrorSides = {0, 7, 6, 5, 4, 3, 2, 1};     // left <-> right, the top row stays
constexpr Perm kMirrorDiagonal = {2, 1, 0, 7, 6, 5, 4, 3};  // top row <-> left column

TEST(ShapeTables, InsideTableIgnoresTurnsAndMirrors) {
    Perm p = {0, 1, 2, 3, 4, 5, 6, 7};
    for (int t = 0; t < 4; ++t) {
        if (t > 0) expect_invariant(2, p, "turn " + std::to_string(t));
        expect_invariant(2, compose(p, kMirrorSides), "mirror after turn " + std::to_string(t));
        p = compose(kTurn, p);
    }
}

TEST(ShapeTables, EdgeAndCornerTablesIgnoreTheMirrorThatKeepsTheEdges) {
    expect_invariant(1, kMirrorSides, "mirror along the edge");
    expect_invariant(0, kMirrorDiagonal, "mirror through the corner");
}

TEST(ShapeTables, MoreLibertiesOrTheFirstMoveNeverHurtTheDefender) {
    for (int z = 0; z < 3; ++z)
        for (int i = 0; i < kShapeEntries; ++i)
            for (int kind = 0; kind < 3; ++kind) {
                const int c = shape_code(table(z)[i], kind);
                const int f0 = strength(field(c, 0));
                const int f1 = strength(field(c, 1));
                const int f2 = strength(field(c, 2));
                const int f3 = strength(field(c, 3));
                const int f4 = strength(field(c, 4));
                ASSERT_TRUE(f1 >= f4 && f4 >= f0 && f3 >= f2 && f2 >= f0 && f3 >= f1)
                    << zone_name(z) << " entry " << i << " kind " << kind << " code " << std::hex << c;
            }
}

TEST(ShapeTables, KillableShapesDieWhenTheAttackerMovesFirst) {
    const std::array<const char*, 3> shapes[] = {
        {"#.#", "#?#", "#.#"},  // straight three
        {"#.#", ".?.", "###"},  // pyramid four
        {"..#", ".?.", "###"},  // bulky five
        {"#.#", ".?.", "#.#"},  // crossed five
    };
    for (const auto& s : shapes)
        for (int z = 0; z < 3; ++z) {
            const int c = lookup(z, parse(s), kCentreEmpty);
            EXPECT_EQ(field(c, 1), 2) << s[0] << "/" << s[1] << "/" << s[2] << " " << zone_name(z);
            EXPECT_EQ(field(c, 3), 1) << s[0] << "/" << s[1] << "/" << s[2] << " " << zone_name(z);
        }
    // Rabbity six: the centre is the vital point.
    const int rabbity = lookup(2, parse({"#..", ".?.", "#.#"}), kCentreEmpty);
    EXPECT_EQ(field(rabbity, 1), 2);
    EXPECT_EQ(field(rabbity, 3), 1);
}

TEST(ShapeTables, SquareFourIsOneEyeWhoeverMoves) {
    for (int z = 0; z < 3; ++z) EXPECT_EQ(lookup(z, parse({"..#", ".?#", "###"}), kCentreEmpty), 0x2aa) << zone_name(z);
}

TEST(ShapeTables, TwoSeparateEyesLive) {
    for (int z = 0; z < 3; ++z) {
        EXPECT_EQ(lookup(z, parse({"#.#", "#?#", "#.#"}), kCentreDefender), 0x155) << zone_name(z);
        EXPECT_EQ(lookup(z, parse({".##", "#?.", "###"}), kCentreDefender), 0x155) << zone_name(z);
    }
}

TEST(ShapeTables, BentFourLivesExceptInTheCorner) {
    const Box bent = parse({"...", ".?#", "###"});
    EXPECT_EQ(lookup(2, bent, kCentreDefender), 0x155);
    EXPECT_EQ(lookup(1, bent, kCentreDefender), 0x155);
    // In the corner the attacker's placement makes a ko.
    const int corner = lookup(0, bent, kCentreDefender);
    EXPECT_EQ(field(corner, 0), 3);
    EXPECT_EQ(field(corner, 2), 1);
    EXPECT_EQ(field(corner, 3), 1);
}

TEST(ShapeTables, AttackerStoneInAOnePointEyeIsCaptured) {
    // The eye is kept by capturing the stone: one eye whoever moves first.
    const Box b = parse({"#X#", "#?#", "###"});
    for (int z = 0; z < 3; ++z) EXPECT_EQ(lookup(z, b, kCentreEmpty), 0x2aa) << zone_name(z);
}

TEST(ShapeReader, RectangularSixInTheCornerDependsOnOutsideLiberties) {
    const Box six = parse({"...", ".?.", "###"});
    shapegen::CShapeGraph game(Zone::corner, six.w);
    EXPECT_EQ(game.value(six.stones, Centre::empty, 0, false), 2);  // dead alone
    EXPECT_EQ(game.value(six.stones, Centre::empty, 1, false), 3);  // ko
    for (int libs = 2; libs <= 8; ++libs) EXPECT_EQ(game.value(six.stones, Centre::empty, libs, false), 1) << libs;
    for (int libs = 0; libs <= 8; ++libs) EXPECT_EQ(game.value(six.stones, Centre::empty, libs, true), 1) << libs;
    // Inside the board the same six lives at once.
    shapegen::CShapeGraph open(Zone::inside, six.w);
    EXPECT_EQ(open.value(six.stones, Centre::empty, 0, false), 1);
}

TEST(ShapeReader, ImpossiblePositionsReadAsNoInformation) {
    // An attacker stone without a liberty, and an area without an empty point.
    const Box full_stones = parse({"#X#", "#?#", "###"});
    shapegen::CShapeGraph game(Zone::inside, full_stones.w);
    for (int libs : {0, 3, 8}) {
        EXPECT_EQ(game.value(full_stones.stones, Centre::attacker, libs, false), 0);
        EXPECT_EQ(game.value(full_stones.stones, Centre::defender, libs, true), 0);
    }
}

TEST(ShapeReader, RereadingEveryEntryGivesTheCommittedTables) {
    for (int z = 0; z < 3; ++z) {
        int failures = 0;
        for (int w = 0; w < 256; ++w) {
            ASSERT_EQ(shapegen::block_start(w), tsume::detptr[w]);
            const auto block = shapegen::shape_block(static_cast<Zone>(z), w);
            for (std::size_t h = 0; h < block.size(); ++h) {
                const std::uint32_t have = table(z)[tsume::detptr[w] + static_cast<int>(h)];
                if (block[h] != have && ++failures <= 5)
                    ADD_FAILURE() << zone_name(z) << " w " << w << " h " << h << ": committed " << std::hex << have
                                  << ", reread " << block[h];
            }
        }
        EXPECT_EQ(failures, 0) << zone_name(z);
    }
}

}  // namespace
