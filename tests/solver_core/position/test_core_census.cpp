// Node census of the core at both mask widths: strings, liberties, ataris, eyes,
// kos and gap pairs against a flood fill of the string board over random
// playouts (from test regions and from problems through the loader), crafted
// shapes for eyes, kos and gap pairs, the pseudo-strings, the liberty classes
// and the record clearing.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <functional>
#include <map>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/search/load.h"
#include "tests/support/core_region.h"
#include "tests/support/node.h"
#include "tests/support/point_codes.h"

namespace {

using tsucore::bit;
using tsucore::cnt;
using tsucore::has;
using tsucore::low;
using tsucore::points;
using tsucore::within;
using vaktest::Rows;

// What the census must find, worked out from the string board alone: strings by
// flood fill over the board colours (points of one pseudo index count as one
// string), liberties as empty region neighbours, then the shape rules.
template <class M>
struct naive_census {
    struct group {
        M string = 0, adjacent = 0, libs = 0;
        int nstone = 0, side = 0, nlib = 0, rep = 0;
    };
    std::vector<group> groups;  // by representative, ascending
    M stones[2]{}, empty = 0, atari = 0, lib2 = 0, lib3 = 0, reps = 0, side_reps[2]{}, multi[2]{};
    M eyes_att = 0, eyes_def = 0, kos_def = 0, kos_att = 0, gap_p = 0, gap_q = 0;
    int nkos_def = 0, nkos_att = 0;

    // safe_adj: the marked strings have the safe points as neighbours, as the
    // problem loader gives them.
    naive_census(const tsuobj<M>& e, bool safe_adj) {
        using T = width<M>;
        constexpr int W = T::W;
        const int nn = e.bpoints;
        auto index = [&](int p) { return p >= 0 && p < nn ? e.geo.region_index[p] : W; };
        std::vector<int> root(nn);
        for (int p = 0; p < nn; ++p) root[p] = p;
        std::function<int(int)> find = [&](int p) { return root[p] == p ? p : root[p] = find(root[p]); };
        auto stone = [&](int p) { return index(p) < W && (e.ban[p] == 1 || e.ban[p] == 2); };
        std::vector<int> pseudo_first(W, -1);
        for (int p = 0; p < nn; ++p) {
            if (!stone(p)) continue;
            for (int k = 0; k < 4; ++k) {
                const int r = e.nbr[p][k];
                if (r < nn && stone(r) && e.ban[r] == e.ban[p]) root[find(r)] = find(p);
            }
            const int j = index(p);
            if (j >= T::target_index) {
                if (pseudo_first[j] < 0) pseudo_first[j] = p;
                else root[find(p)] = find(pseudo_first[j]);
            }
        }
        std::vector<int> slot(nn, -1);
        for (int p = 0; p < nn; ++p) {
            if (!stone(p)) {
                if (index(p) < W && e.ban[p] == 0) empty |= bit<M>(index(p));
                continue;
            }
            const int g = find(p);
            if (slot[g] < 0) {
                slot[g] = static_cast<int>(groups.size());
                groups.push_back({});
                groups.back().side = e.ban[p] == 1 ? 1 : 0;
            }
            group& G = groups[slot[g]];
            G.string |= bit<M>(index(p));
            ++G.nstone;
            for (int k = 0; k < 4; ++k) G.adjacent |= bit<M>(index(e.nbr[p][k]));
        }
        // The 64-bit build keeps the kind-5 pseudo-string even without a stone.
        if constexpr (T::is64) {
            if (pseudo_first[T::kind5_index] < 0) {
                groups.push_back({});
                groups.back().string = bit<M>(T::kind5_index);
                groups.back().side = 1;
            }
        }
        for (group& G : groups) {
            // The loader counts the safe points as neighbours of the marked strings.
            if constexpr (T::is64) {
                if (safe_adj && has(G.string, T::kind4_index)) G.adjacent |= e.geo.class6_pts;
                if (safe_adj && has(G.string, T::kind5_index)) G.adjacent |= e.geo.class3_pts;
            }
            G.adjacent &= ~G.string;
            G.libs = G.adjacent & empty;
            const M pseudo = G.string & (~M{0} << T::target_index);
            G.rep = low(pseudo ? pseudo : G.string);
            if constexpr (T::is64) {
                if ((G.string & T::marked_bits) || (G.string & e.geo.safe_pts[G.side])) G.nlib = W;
                else G.nlib = cnt(G.libs) + ((G.string & (e.geo.class3_pts | e.geo.class6_pts)) ? 1 : 0);
            } else {
                G.nlib = (G.string & T::marked_bits) ? W : cnt(G.libs);
            }
        }
        std::sort(groups.begin(), groups.end(), [](const group& a, const group& b) { return a.rep < b.rep; });

        M seen = 0, shared = 0, single = 0;
        for (const group& G : groups) {
            stones[G.side] |= G.string;
            reps |= bit<M>(G.rep);
            side_reps[G.side] |= bit<M>(G.rep);
            if (G.nstone > 1) multi[G.side] |= G.string;
            if (G.nlib == 1) {
                atari |= G.string;
                shared |= G.libs & seen;
                seen |= G.libs;
                if (G.nstone == 1) single |= G.libs;
            }
            if (G.nlib <= 2) lib2 |= G.string;
            if (G.nlib <= 3) lib3 |= G.string;
        }
        single &= ~shared;

        M excluded = e.geo.kind3_pts;
        if constexpr (T::is64) excluded |= e.geo.kind6_pts | e.geo.safe_pts[0] | e.geo.safe_pts[1];
        auto nbrs = [&](int p) {  // region neighbours of board point p
            M n = 0;
            for (int k = 0; k < 4; ++k) n |= bit<M>(index(e.nbr[p][k]));
            return n;
        };
        const M att_ok = stones[0] & ~atari, def_ok = stones[1] & ~atari;
        for (int p = 0; p < nn; ++p) {
            const int j = index(p);
            if (j >= W || !(empty & bit<M>(j)) || (excluded & bit<M>(j))) continue;
            const M n = nbrs(p);
            if (n & empty) continue;
            if (within(n, (stones[1] & atari) | att_ok)) {
                eyes_att |= bit<M>(j);
            } else if (within(n, (stones[0] & atari) | def_ok)) {
                eyes_def |= bit<M>(j);
            } else if (single & bit<M>(j)) {
                if (within(n, stones[1])) kos_def |= bit<M>(j), ++nkos_def;
                else if (within(n, stones[0])) kos_att |= bit<M>(j), ++nkos_att;
            }
        }
        for (int p = 0; p < nn; ++p) {
            const int j = index(p);
            if (j >= W || !(empty & bit<M>(j)) || (excluded & bit<M>(j))) continue;
            if ((eyes_att | eyes_def | kos_def | kos_att) & bit<M>(j)) continue;
            const M a = nbrs(p);
            if (cnt(a & empty) != 1 || !within(a, empty | def_ok)) continue;
            int q = -1;
            for (int k = 0; k < 4; ++k)
                if (index(e.nbr[p][k]) < W && (empty & bit<M>(index(e.nbr[p][k])))) q = e.nbr[p][k];
            if (!within(nbrs(q) & ~bit<M>(j), att_ok)) continue;
            gap_p |= bit<M>(j);
            gap_q |= bit<M>(index(q));
        }
    }
};

template <class M>
class CoreCensus : public ::testing::Test, protected vaktest::region_node<M> {
protected:
    using node = vaktest::region_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;

    const candval_t<M>& cur() const { return e.node.cand_eval[W - 1]; }

    bool loaded = false;  // the position comes from the problem loader
    M no_moves = 0;       // points the playouts never play

    // What the playouts met.
    struct {
        int nodes = 0, ataris = 0, eyes = 0, kos = 0, gaps = 0, bonus = 0, safe = 0, skipped = 0;
    } seen;

    // Census of the current node, compared with the flood fill.
    void census_and_compare(const char* when) {
        tsucore::gamvalp(e);
        ++seen.nodes;
        seen.ataris += e.node.vald.atari != 0;
        seen.eyes += (cur().eyes_att | cur().eyes_def) != 0;
        seen.kos += e.node.vald.nkos[0] + e.node.vald.nkos[1] > 0;
        seen.gaps += e.node.vald.gap_pair[0] != 0;
        for (int k = 0; k < e.node.vald.nstrings; ++k) {
            const b_gamt<M>* s = e.node.cur_strings[e.node.string_list[k]];
            seen.bonus += s->nlib != W && s->nlib != cnt(s->libs);
            seen.safe += s->nlib == W && !(s->string & T::marked_bits);
        }
        ASSERT_EQ(compare_with_board(), "") << when;
    }

    // Random moves, passes and take-backs on the move stack and the string
    // board together from the loaded position; the census after each.
    void playout(std::mt19937& rng, int steps) {
        ASSERT_NO_FATAL_FAILURE(census_and_compare("start position"));
        int side = static_cast<int>(rng() % 2);
        std::vector<bool> passes;  // per move on the stack: was it a pass
        for (int step = 0; step < steps; ++step) {
            if (!passes.empty() && rng() % 6 == 0) {
                tsucore::b_gambwd(e.stack);
                if (!passes.back()) gambwd(e);
                passes.pop_back();
                side ^= 1;
                ASSERT_NO_FATAL_FAILURE(census_and_compare("after a take-back"));
                continue;
            }
            std::vector<int> empties;
            for (int i = 0; i < e.geo.region_size; ++i)
                if (has(e.stack.gamt_cur->empty & ~no_moves, i)) empties.push_back(i);
            if (empties.empty() || rng() % 15 == 0) {
                ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, T::pass_index, side), 0);
                passes.push_back(true);
                side ^= 1;
                continue;
            }
            const int i = empties[rng() % empties.size()];
            const int p = e.geo.region_points[i];
            const int want = gamchk(e, p, side == 1 ? 1 : 2);
            const int got = tsucore::b_gamchk(e.stack, e.geo, i, side);
            if (loaded && got != want) {
                // Where the board and the pseudo-strings part (a marked string
                // out of board liberties, liberties outside the region) the
                // move is skipped.
                if (want >= 0) gambwd(e);
                if (got >= 0) tsucore::b_gambwd(e.stack);
                ++seen.skipped;
                continue;
            }
            ASSERT_EQ(got, want);
            if (want < 0) continue;
            side ^= 1;
            if (has(e.stack.gamt_cur->captured, T::target_index)) {
                // The line ends with the target; take the capture back.
                tsucore::b_gambwd(e.stack);
                gambwd(e);
                side ^= 1;
                continue;
            }
            passes.push_back(false);
            ASSERT_NO_FATAL_FAILURE(census_and_compare("after a move"));
        }
    }

    // The census of the current node against the flood-fill model; "" when equal.
    std::string compare_with_board() {
        std::ostringstream err;
        const naive_census<M> want(e, loaded);
        const vald_t<M>& v = e.node.vald;
        auto check = [&](const char* what, M got, M exp) {
            if (got != exp) err << what << " differs; ";
        };
        check("stone[0]", v.stone[0], want.stones[0] & e.geo.region_mask);
        check("stone[1]", v.stone[1], want.stones[1] & e.geo.region_mask);
        check("empty", v.empty, want.empty);
        check("atari", v.atari, want.atari);
        check("lib2", v.lib2, want.lib2);
        check("lib3", v.lib3, want.lib3);
        check("reps", v.reps, want.reps);
        check("side_reps[0]", v.side_reps[0], want.side_reps[0]);
        check("side_reps[1]", v.side_reps[1], want.side_reps[1]);
        check("multi[0]", v.multi[0], want.multi[0]);
        check("multi[1]", v.multi[1], want.multi[1]);
        check("eyes_att", cur().eyes_att, want.eyes_att);
        check("eyes_def", cur().eyes_def, want.eyes_def);
        check("kos_def", cur().kos_def, want.kos_def);
        check("kos_att", cur().kos_att, want.kos_att);
        check("vald kos_def", v.kos_def, want.kos_def);
        check("vald kos_att", v.kos_att, want.kos_att);
        check("gap_pair[0]", v.gap_pair[0], want.gap_p);
        check("gap_pair[1]", v.gap_pair[1], want.gap_q);
        check("record atari", cur().atari, want.atari);
        check("record lib2", cur().lib2, want.lib2);
        if constexpr (T::is64) {
            check("kind-5 record atari", e.node.cand_eval[T::kind5_index].atari, want.atari);
            check("kind-5 record lib2", e.node.cand_eval[T::kind5_index].lib2, want.lib2);
        }
        if (cur().nkos_def != want.nkos_def || v.nkos[0] != want.nkos_def) err << "nkos_def differs; ";
        if (cur().nkos_att != want.nkos_att || v.nkos[1] != want.nkos_att) err << "nkos_att differs; ";
        if (e.node.cur_strings != e.stack.string_map[e.stack.gamt_count]) err << "cur_strings is not the current row; ";
        if (v.nstrings != static_cast<int>(want.groups.size())) {
            err << "nstrings " << v.nstrings << " want " << want.groups.size() << "; ";
            return err.str();
        }
        int count[2] = {0, 0};
        for (int k = 0; k < v.nstrings; ++k) {
            const auto& G = want.groups[k];
            if (e.node.string_list[k] != G.rep) err << "string_list[" << k << "] differs; ";
            const int n = count[G.side]++;
            if (n >= v.side_count[G.side] || e.node.side_lists[G.side][n] != G.rep)
                err << "side_lists[" << G.side << "][" << n << "] differs; ";
            const b_gamt<M>* s = e.node.cur_strings[G.rep];
            if (!s) {
                err << "no record on " << G.rep << "; ";
                continue;
            }
            if (s->string != G.string) err << "string of " << G.rep << " differs; ";
            if (s->repr != G.rep) err << "repr of " << G.rep << " differs; ";
            // A start string that joins region stones to the marked stones has
            // the neighbours of the marked point only (the neighbour table of a
            // pseudo index holds those of its one board point): at least no
            // liberty outside the board's.
            const bool joined = (G.string & T::marked_bits) && (G.string & e.geo.region_mask);
            if (joined ? (s->libs & ~G.libs) != 0 || s->libs != (s->adjacent & e.stack.gamt_cur->empty)
                       : s->libs != G.libs)
                err << "libs of " << G.rep << " differ; ";
            if (s->nlib != G.nlib) err << "nlib of " << G.rep << " is " << s->nlib << " want " << G.nlib << "; ";
            // Every stone of the string maps to the record that was completed.
            for (int q : points(G.string))
                if (e.node.cur_strings[q] != s) err << "map of " << G.rep << " differs; ";
        }
        if (v.side_count[0] != count[0] || v.side_count[1] != count[1]) err << "side_count differs; ";
        return err.str();
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreCensus, Widths);

// Random boards and playouts: after every move and take-back the census matches
// the flood fill of the string board. Point classes are scattered at random so
// that the liberty bonuses and the excluded points take part.
TYPED_TEST(CoreCensus, RandomPositionsMatchAFloodFill) {
    using M = TypeParam;
    using T = width<M>;
    const int n = T::is64 ? 8 : 6;
    std::mt19937 rng(77 + T::W);
    auto& e = this->e;
    auto random_mask = [&](int one_in) {
        M m = 0;
        for (int i = 0; i < e.geo.region_size; ++i)
            if (rng() % one_in == 0) m |= bit<M>(i);
        return m;
    };
    int boards = 0;
    while (boards < 40) {
        Rows rows(n, std::string(n, '.'));
        rows[0] = std::string(n, '#');
        rows[1] = T::is64 ? std::string(n / 2, 'M') + std::string(n - n / 2, 'K') : std::string(n, 'M');
        for (int r = 3; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const int x = static_cast<int>(rng() % 10);
                rows[r][c] = x < 2 ? 'X' : x < 4 ? 'O' : '.';
            }
        rows[3 + rng() % (n - 3)][rng() % n] = 'T';
        if (!vaktest::load_region(e, rows)) continue;
        ++boards;
        e.geo.kind3_pts = random_mask(12);
        e.geo.class3_pts = random_mask(8);
        if constexpr (T::is64) {
            e.geo.kind6_pts = random_mask(12);
            e.geo.class6_pts = random_mask(8);
            e.geo.safe_pts[0] = random_mask(10);
            e.geo.safe_pts[1] = random_mask(10);
        }
        ASSERT_NO_FATAL_FAILURE(this->playout(rng, 80)) << "board " << boards;
    }
    // The playouts must meet what they are meant to check.
    EXPECT_GT(this->seen.nodes, 1500);
    EXPECT_GT(this->seen.ataris, 500);
    EXPECT_GT(this->seen.eyes, 500);
    EXPECT_GT(this->seen.kos, 40);
    EXPECT_GT(this->seen.gaps, 15);
    if (T::is64) EXPECT_GT(this->seen.bonus, 100);
    else EXPECT_EQ(this->seen.bonus, 0);
}

// Problems loaded from point codes: frame marks, class points and (64-bit)
// the kind-5 string and safe stones come from the loader itself.
TYPED_TEST(CoreCensus, LoadedProblemsMatchAFloodFill) {
    using M = TypeParam;
    using T = width<M>;
    auto& e = this->e;
    // x, o: stones on their own side's safe points; y, p: on the other side's.
    const std::map<char, int> classed = {{'x', 0x62}, {'o', 0x31}, {'y', 0x32}, {'p', 0x61}};
    const std::vector<Rows> boards32 = {
        {"#..O..", "#.O+O.", "..cO..", "MM.T..", "...X..", "......"},
        {"..+X..", ".+X.O.", "X.cOO.", "..OTb.", "MM.X..", "......"},
    };
    const std::vector<Rows> boards64 = {
        {"##..O...", "#.O+O.x.", "..cO..f.", "MMXT..KK", ".X..o...", "...f..y.", "..X.....", ".p......"},
        {"..+X....", ".+X.O..=", "X.cOO.=.", ".XOTa...", "MM.X..KK", "...o..f.", ".x...p..", "...y...."},
    };
    std::mt19937 rng(5 + T::W);
    this->loaded = true;
    for (const Rows& rows : T::is64 ? boards64 : boards32) {
        vaktest::code_board cb(rows, classed);
        BanDefine(e, cb.n);
        for (int round = 0; round < 30; ++round) {
            ASSERT_EQ(tsucore::tsumei(e, cb.rec())->status, TSU_RUNNING) << rows[0];
            // A stone on a safe point joins the marked string without touching it.
            if constexpr (T::is64) this->no_moves = e.geo.class3_pts | e.geo.class6_pts;
            ASSERT_NO_FATAL_FAILURE(this->playout(rng, 60)) << rows[0];
        }
        // A frame mark walled in by defender stones is no eye.
        ASSERT_EQ(tsucore::tsumei(e, cb.rec())->status, TSU_RUNNING);
        tsucore::gamvalp(e);
        const M frame = e.geo.kind3_pts;
        ASSERT_NE(frame, M{0});
        EXPECT_EQ((this->cur().eyes_def | this->cur().eyes_att) & frame, M{0});
    }
    EXPECT_GT(this->seen.nodes, 1000);
    EXPECT_GT(this->seen.eyes, 100);
    if (T::is64) {
        EXPECT_GT(this->seen.bonus, 50);
        EXPECT_GT(this->seen.safe, 50);
    }
    EXPECT_LT(this->seen.skipped, this->seen.nodes / 10);
}

// Atari, two and three liberties, and the string lists.
TYPED_TEST(CoreCensus, LibertyClassesAndStringLists) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######", "MMMMMM", "......", "O.XX..", "XO....", ".X..T."});
    tsucore::gamvalp(e);
    const vald_t<M>& v = e.node.vald;
    const M kind5 = T::is64 ? bit<M>(T::kind5_index) : M{0};
    EXPECT_EQ(v.atari, this->at(4, 0));
    EXPECT_EQ(v.lib2, this->marks({"", "", "", "*", "**", ".*"}));
    EXPECT_EQ(v.lib3, this->marks({"", "", "", "*", "**", ".*..*"}));
    EXPECT_EQ(v.side_reps[0], this->marks({"", "*", "", "..*", "*", ".*"}));
    EXPECT_EQ(v.side_reps[1], this->marks({"", "", "", "*", ".*", "....*"}) | kind5);
    EXPECT_EQ(v.multi[0], this->marks({"", "*", "", "..**"}));
    EXPECT_EQ(v.multi[1], M{0});
    EXPECT_EQ(v.stone[0], this->marks({"", "", "", "..**", "*", ".*"}));
    EXPECT_EQ(v.stone[1], this->marks({"", "", "", "*", ".*"}));
    EXPECT_EQ(v.nstrings, T::is64 ? 8 : 7);
    EXPECT_EQ(v.side_count[0], 4);
    EXPECT_EQ(v.side_count[1], T::is64 ? 4 : 3);
    // Listed in index order; each side's list in the same order.
    std::vector<int> all(e.node.string_list, e.node.string_list + v.nstrings);
    EXPECT_TRUE(std::is_sorted(all.begin(), all.end()));
    EXPECT_EQ(all.back(), W - 1);
    EXPECT_EQ(e.node.side_lists[0][0], this->idx(3, 2));
    EXPECT_EQ(e.node.side_lists[0][3], T::kind4_index);
    EXPECT_EQ(e.node.side_lists[1][v.side_count[1] - 1], T::is64 ? T::kind5_index : T::target_index);
    // The records carry representative, liberties and count.
    const auto* two = e.node.cur_strings[this->idx(3, 3)];
    EXPECT_EQ(two->repr, this->idx(3, 2));
    EXPECT_EQ(two->nlib, 6);
    EXPECT_EQ(two->libs, this->marks({"", "", "..**", ".*..*", "..**"}));
    EXPECT_EQ(e.node.cur_strings[this->idx(4, 0)]->nlib, 1);
    EXPECT_EQ(e.node.cur_strings[this->idx(4, 0)]->libs, this->marks({"", "", "", "", "", "*"}));
    EXPECT_EQ(e.node.cur_strings[T::target_index]->nlib, 3);
    EXPECT_EQ(e.node.cur_strings[T::kind4_index]->nlib, W);
    EXPECT_EQ(this->cur().atari, v.atari);
    EXPECT_EQ(this->cur().lib2, v.lib2);
    EXPECT_EQ(this->compare_with_board(), "");
}

// Strings that hold a pseudo-string are listed once, at the pseudo index.
TYPED_TEST(CoreCensus, PseudoStringsAreListedAtTheirIndex) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######", "MMMMMM", "......", "......", "...T..", "......"});
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(2, 2), 0), 0);  // joins the marked wall
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(5, 3), 1), 0);  // joins the target
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(3, 0), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, this->idx(3, 5), 1), 0);
    tsucore::gamvalp(e);
    const vald_t<M>& v = e.node.vald;
    const M kind5 = T::is64 ? bit<M>(T::kind5_index) : M{0};
    EXPECT_EQ(v.reps, this->at(3, 0) | this->at(3, 5) | bit<M>(T::target_index) | bit<M>(T::kind4_index) | kind5);
    EXPECT_EQ(e.node.cur_strings[this->idx(2, 2)]->repr, T::kind4_index);
    EXPECT_EQ(e.node.cur_strings[this->idx(5, 3)]->repr, T::target_index);
    const auto* target = e.node.cur_strings[T::target_index];
    EXPECT_EQ(target->nlib, 5);
    EXPECT_EQ(target->libs, this->marks({"", "", "", "...*", "..*.*", "..*.*"}));
    EXPECT_EQ(v.multi[1], bit<M>(T::target_index) | this->at(5, 3));
    EXPECT_EQ(v.multi[0], bit<M>(T::kind4_index) | this->at(2, 2));
    const M wall = bit<M>(T::kind4_index) | this->at(2, 2);
    const M wall_libs = this->marks({"", "", "**.***", "..*"});
    if constexpr (T::is64) {
        EXPECT_EQ(v.marked[0], wall);
        EXPECT_EQ(v.marked_libs[0], wall_libs);
        EXPECT_EQ(v.marked[1], kind5);  // the kind-5 string without stones
        EXPECT_EQ(v.marked_libs[1], M{0});
    } else {
        EXPECT_EQ(v.marked, wall);
        EXPECT_EQ(v.marked_libs, wall_libs);
    }
    EXPECT_EQ(e.node.cur_strings[T::kind4_index]->nlib, W);
    EXPECT_EQ(v.lib3 & wall, M{0});  // a marked string never runs short of liberties
    // After the moves are taken back, the census describes the start again.
    for (int k = 0; k < 4; ++k) tsucore::b_gambwd(e.stack);
    tsucore::gamvalp(e);
    EXPECT_EQ(v.reps, bit<M>(T::target_index) | bit<M>(T::kind4_index) | kind5);
    EXPECT_EQ(e.node.cur_strings[T::target_index]->nlib, 4);
    EXPECT_EQ(v.multi[1], M{0});
}

// Eyes, kos and gap pairs of crafted shapes. Each overlay marks the expected
// points with '*'; a field without an overlay must be empty.
struct shape_case {
    const char* name;
    Rows board;
    Rows eyes_att, eyes_def, kos_def, kos_att, gap_p, gap_q;
};

const shape_case kShapes[] = {
    {"one-point eyes of each side",
     {"######", "MMMMMM", ".X..O.", "XX.O.O", "....O.", ".T...."},
     {"", "", "*"},
     {"", "", "", "....*"},
     {},
     {},
     {},
     {}},
    {"a caught defender stone walls an attacker eye",
     {"######", "MMMMMM", "XOX...", "X.X...", ".X....", "...T.."},
     {"", "", "", ".*"},
     {},
     {},
     {},
     {},
     {}},
    {"defender stones all in atari around a point: attacker eye",
     {"######", "MMMMMM", "......", "X.....", "OX....", ".OX..T"},
     {"", "", "", "", "", "*"},
     {},
     {},
     {},
     {},
     {}},
    {"lone liberty of a single defender stone: ko inside defender stones",
     {"######", "MMMMMM", "..XO..", ".XO.O.", "..XO..", ".....T"},
     {},
     {},
     {"", "", "", "...*"},
     {},
     {},
     {}},
    {"lone liberty of a single attacker stone: ko inside attacker stones",
     {"######", "MMMMMM", "......", "..OX..", ".OX.X.", "..OX.T"},
     {},
     {},
     {},
     {"", "", "", "", "...*"},
     {},
     {}},
    {"a liberty shared by single stones in atari is no ko",
     {"######", "MMMMMM", ".XOX..", "XO.OX.", ".XOX..", "....T."},
     {"", "", "*"},
     {},
     {},
     {},
     {},
     {}},
    {"gap pair",
     {"######", "MMMMMM", ".XXX..", ".X.X..", ".O.O..", "..O..T"},
     {},
     {},
     {},
     {},
     {"", "", "", "", "..*"},
     {"", "", "", "..*"}},
    {"no gap pair beside a defender stone in atari",
     {"######", "MMMMMM", ".XXX..", ".X.X..", "XO.O..", ".XO..T"},
     {},
     {},
     {},
     {"", "", "", "", "", "*"},
     {},
     {}},
    {"no gap pair when q touches an attacker stone in atari",
     {"######", "MMMMMM", ".XXO..", ".X.XO.", ".O.O..", "..O..T"},
     {},
     {},
     {},
     {},
     {},
     {}},
    {"no gap pair when q touches a defender stone",
     {"######", "MMMMMM", ".XXX..", ".X.O..", ".O.O..", "..O..T"},
     {},
     {},
     {},
     {},
     {},
     {}},
    {"no gap pair when p has two empty neighbours",
     {"######", "MMMMMM", ".XXX..", ".X.X..", ".O.O..", ".....T"},
     {},
     {},
     {},
     {},
     {},
     {}},
};

TYPED_TEST(CoreCensus, EyesKosAndGapPairsOfCraftedShapes) {
    using M = TypeParam;
    auto& e = this->e;
    for (const shape_case& c : kShapes) {
        SCOPED_TRACE(c.name);
        this->load(c.board);
        tsucore::gamvalp(e);
        const candval_t<M>& r = this->cur();
        EXPECT_EQ(r.eyes_att, this->marks(c.eyes_att));
        EXPECT_EQ(r.eyes_def, this->marks(c.eyes_def));
        EXPECT_EQ(r.kos_def, this->marks(c.kos_def));
        EXPECT_EQ(r.kos_att, this->marks(c.kos_att));
        EXPECT_EQ(r.nkos_def, cnt(this->marks(c.kos_def)));
        EXPECT_EQ(r.nkos_att, cnt(this->marks(c.kos_att)));
        EXPECT_EQ(e.node.vald.kos_def, r.kos_def);
        EXPECT_EQ(e.node.vald.kos_att, r.kos_att);
        EXPECT_EQ(e.node.vald.nkos[0], r.nkos_def);
        EXPECT_EQ(e.node.vald.nkos[1], r.nkos_att);
        EXPECT_EQ(e.node.vald.gap_pair[0], this->marks(c.gap_p));
        EXPECT_EQ(e.node.vald.gap_pair[1], this->marks(c.gap_q));
        EXPECT_EQ(this->compare_with_board(), "");
    }
}

// Frame marks (and at 64 bits kind-6 marks and safe points) are never eyes,
// kos or gap points.
TYPED_TEST(CoreCensus, MarkedPointsAreNoShapePoints) {
    using M = TypeParam;
    using T = width<M>;
    auto& e = this->e;
    std::vector<std::function<void(M)>> set_mark = {[&](M m) { e.geo.kind3_pts = m; }};
    if constexpr (T::is64) {
        set_mark.push_back([&](M m) { e.geo.kind6_pts = m; });
        set_mark.push_back([&](M m) { e.geo.safe_pts[0] = m; });
        set_mark.push_back([&](M m) { e.geo.safe_pts[1] = m; });
    }
    auto load = [&](const Rows& rows) {
        this->load(rows);
        for (auto& set : set_mark) set(M{0});
    };
    for (std::size_t k = 0; k < set_mark.size(); ++k) {
        SCOPED_TRACE(k);
        // An eye and a ko: the marked one goes, the other stays.
        // Two eyes: the marked one goes, the other stays.
        load({"######", "MMMMMM", ".X..O.", "XX.O.O", "....O.", ".T...."});
        const int eye = this->idx(3, 4), other = this->idx(2, 0);
        tsucore::gamvalp(e);
        ASSERT_EQ(this->cur().eyes_def, bit<M>(eye));
        ASSERT_EQ(this->cur().eyes_att, bit<M>(other));
        set_mark[k](bit<M>(eye));
        tsucore::gamvalp(e);
        EXPECT_EQ(this->cur().eyes_def, M{0});
        EXPECT_EQ(this->cur().eyes_att, bit<M>(other));

        load({"######", "MMMMMM", "..XO..", ".XO.O.", "..XO..", ".....T"});
        tsucore::gamvalp(e);
        ASSERT_EQ(e.node.vald.nkos[0], 1);
        set_mark[k](this->at(3, 3));
        tsucore::gamvalp(e);
        EXPECT_EQ(e.node.vald.kos_def, M{0});
        EXPECT_EQ(e.node.vald.nkos[0], 0);

        load({"######", "MMMMMM", ".XXX..", ".X.X..", ".O.O..", "..O..T"});
        tsucore::gamvalp(e);
        ASSERT_NE(e.node.vald.gap_pair[0], M{0});
        set_mark[k](this->at(4, 2));
        tsucore::gamvalp(e);
        EXPECT_EQ(e.node.vald.gap_pair[0], M{0});
        EXPECT_EQ(e.node.vald.gap_pair[1], M{0});
    }
}

// Liberty classes: at 64 bits a class-3 or class-6 point adds a liberty and a
// safe point of the string's own side makes it safe; at 32 bits neither.
TYPED_TEST(CoreCensus, PointClassesChangeLibertyCountsOnlyAt64Bits) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    const Rows board = {"######", "MMMMMM", "......", "O.XX..", "XO....", ".X..T."};
    this->load(board);
    const int x_atari = this->idx(4, 0), o_two = this->idx(3, 0), x_two = this->idx(5, 1);
    e.geo.class3_pts = bit<M>(x_atari);
    tsucore::gamvalp(e);
    if constexpr (T::is64) {
        EXPECT_EQ(e.node.cur_strings[x_atari]->nlib, 2);
        EXPECT_EQ(e.node.vald.atari, M{0});
        EXPECT_TRUE(e.node.vald.lib2 & bit<M>(x_atari));
        e.geo.class3_pts = 0;
        e.geo.class6_pts = bit<M>(o_two);
        tsucore::gamvalp(e);
        EXPECT_EQ(e.node.cur_strings[o_two]->nlib, 3);
        EXPECT_FALSE(e.node.vald.lib2 & bit<M>(o_two));
        EXPECT_TRUE(e.node.vald.lib3 & bit<M>(o_two));
        e.geo.class6_pts = 0;
        e.geo.safe_pts[0] = bit<M>(x_two);
        e.geo.safe_pts[1] = bit<M>(x_atari);  // the other side's safe point: no effect
        tsucore::gamvalp(e);
        EXPECT_EQ(e.node.cur_strings[x_two]->nlib, W);
        EXPECT_FALSE(e.node.vald.lib3 & bit<M>(x_two));
        EXPECT_EQ(e.node.cur_strings[x_atari]->nlib, 1);
        EXPECT_EQ(e.node.vald.atari, bit<M>(x_atari));
    } else {
        EXPECT_EQ(e.node.cur_strings[x_atari]->nlib, 1);
        EXPECT_EQ(e.node.vald.atari, bit<M>(x_atari));
    }
    EXPECT_EQ(this->compare_with_board(), "");
}

// clrvald zeroes the node record except the five fields that carry over.
TYPED_TEST(CoreCensus, ClrvaldKeepsOnlyTheCarriedFields) {
    using M = TypeParam;
    auto& e = this->e;
    vald_t<M>& v = e.node.vald;
    std::memset(static_cast<void*>(&v), 0xa5, sizeof v);
    tsucore::clrvald(v);
    const auto* base = reinterpret_cast<const unsigned char*>(&v);
    struct range {
        std::size_t from, size;
    };
    auto at = [&](const void* p, std::size_t size) {
        return range{static_cast<std::size_t>(static_cast<const unsigned char*>(p) - base), size};
    };
    const range kept[] = {at(&v.cnn_cand, sizeof v.cnn_cand), at(&v.saved_marked, sizeof v.saved_marked),
                          at(&v.saved_enc, sizeof v.saved_enc), at(&v.eval_moves, sizeof v.eval_moves),
                          at(&v.eval_moves2, sizeof v.eval_moves2)};
    int kept_bytes = 0, cleared = 0;
    for (std::size_t i = 0; i < sizeof v; ++i) {
        bool keep = false;
        for (const range& r : kept) keep |= i >= r.from && i < r.from + r.size;
        if (keep) {
            EXPECT_EQ(base[i], 0xa5) << "kept byte " << i;
            ++kept_bytes;
        } else {
            EXPECT_EQ(base[i], 0) << "byte " << i;
            ++cleared;
        }
    }
    EXPECT_EQ(kept_bytes,
              static_cast<int>(sizeof v.cnn_cand + sizeof v.saved_marked + sizeof v.saved_enc + 2 * sizeof(M)));
    EXPECT_GT(cleared, 0);
}

// Every node starts from cleared records: the candidate records of every region
// point and pseudo-string, and every node-record field but the carried ones.
TYPED_TEST(CoreCensus, CensusStartsFromClearedRecords) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######", "MMMMMM", "..XO..", ".XO.O.", "..XO..", ".....T"});
    std::memset(static_cast<void*>(e.node.cand_eval), 0x3c, sizeof e.node.cand_eval);
    e.node.vald.tmask = e.node.vald.alive = e.node.vald.tried = ~M{0};
    e.node.vald.cnn_cand[0] = M{5};
    e.node.vald.eval_moves2 = M{9};
    tsucore::gamvalp(e);
    EXPECT_EQ(e.node.vald.tmask, M{0});
    EXPECT_EQ(e.node.vald.alive, M{0});
    EXPECT_EQ(e.node.vald.tried, M{0});
    EXPECT_EQ(e.node.vald.cnn_cand[0], M{5});
    EXPECT_EQ(e.node.vald.eval_moves2, M{9});
    ASSERT_LT(e.geo.region_size, T::target_index);
    for (int a = 0; a < W; ++a) {
        if (a >= e.geo.region_size && a < T::target_index) continue;  // indexes that name nothing
        const candval_t<M>& r = e.node.cand_eval[a];
        candval_t<M> want;
        std::memset(static_cast<void*>(&want), 0, sizeof want);
        if (a == W - 1 || (T::is64 && a == T::kind5_index)) {
            want.atari = e.node.vald.atari;
            want.lib2 = e.node.vald.lib2;
        }
        if (a == W - 1) {
            want.kos_def = r.kos_def;
            want.nkos_def = r.nkos_def;
            EXPECT_EQ(r.nkos_def, 1);
        }
        EXPECT_EQ(std::memcmp(&r, &want, sizeof r), 0) << "record " << a;
    }
}

// A region without stones lists no strings; only the pseudo-strings would.
TYPED_TEST(CoreCensus, PositionWithoutStringsListsNothing) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"#####", "MMMMM", ".....", "..T..", "....."});
    // A bare start record: no stones at all, every region point empty.
    b_gamt<M>& bare = e.stack.gamt[0];
    std::memset(static_cast<void*>(&bare), 0, sizeof bare);
    bare.empty = e.geo.region_mask;
    e.stack.gamt_cur = &bare;
    e.stack.gamt_count = 0;
    for (int i = 0; i < W; ++i) e.stack.string_map[0][i] = nullptr;
    e.node.string_list[0] = 77;
    tsucore::gamvalp(e);
    EXPECT_EQ(e.node.vald.nstrings, 0);
    EXPECT_EQ(e.node.vald.side_count[0], 0);
    EXPECT_EQ(e.node.vald.side_count[1], 0);
    EXPECT_EQ(e.node.vald.reps, M{0});
    EXPECT_EQ(e.node.vald.nkos[0] + e.node.vald.nkos[1], 0);
    EXPECT_EQ(e.node.vald.empty, e.geo.region_mask);
    EXPECT_EQ(e.node.vald.gap_pair[0], M{0});
    EXPECT_EQ(this->cur().eyes_att | this->cur().eyes_def, M{0});
}

// setksts writes only the record it is given; an index outside the records is
// ignored.
TYPED_TEST(CoreCensus, SetkstsFillsTheGivenRecordOnly) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######", "MMMMMM", "..XO..", ".XO.O.", "..XO..", ".....T"});
    tsucore::gamvalp(e);
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const M single = this->at(3, 3);
    const int a = this->idx(5, 0);
    tsucore::setksts(e.geo, e.node, a, e.node.vald.empty, top.stones[0], top.stones[1], e.node.vald.atari, single);
    EXPECT_EQ(e.node.cand_eval[a].kos_def, single);
    EXPECT_EQ(e.node.cand_eval[a].nkos_def, 1);
    EXPECT_EQ(this->cur().nkos_def, 1);  // the current record is left as it was
    // A second call adds to the same record.
    tsucore::setksts(e.geo, e.node, a, e.node.vald.empty, top.stones[0], top.stones[1], e.node.vald.atari, single);
    EXPECT_EQ(e.node.cand_eval[a].nkos_def, 2);
    // Without the single-stone liberty the point is no ko; nothing is an eye.
    tsucore::setksts(e.geo, e.node, a + 1, e.node.vald.empty, top.stones[0], top.stones[1], e.node.vald.atari, M{0});
    EXPECT_EQ(e.node.cand_eval[a + 1].kos_def | e.node.cand_eval[a + 1].eyes_att | e.node.cand_eval[a + 1].eyes_def,
              M{0});
    const std::vector<candval_t<M>> before(e.node.cand_eval, e.node.cand_eval + W);
    tsucore::setksts(e.geo, e.node, -1, e.node.vald.empty, top.stones[0], top.stones[1], e.node.vald.atari, single);
    tsucore::setksts(e.geo, e.node, W, e.node.vald.empty, top.stones[0], top.stones[1], e.node.vald.atari, single);
    for (int k = 0; k < W; ++k) EXPECT_EQ(std::memcmp(&before[k], &e.node.cand_eval[k], sizeof before[k]), 0) << k;
}

// The census without a loaded position is an internal inconsistency: the
// operation ends with a status, the process goes on.
TYPED_TEST(CoreCensus, CensusWithoutAPositionFailsInOrder) {
    using M = TypeParam;
    auto fresh = tsucore::make_object<M>(5);
    tsume_rs* rs = tsucore::tsu_guard(*fresh, [&]() -> tsume_rs* {
        tsucore::gamvalp(*fresh);
        return nullptr;
    });
    ASSERT_NE(rs, nullptr);
    EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
    EXPECT_EQ(fresh->report.internal_error, 1);
}

// 32-bit build: the defender strings that hold goal stones and their neighbours
// go into the current record.
TEST(CoreCensus32, GoalStringsOfTheCurrentPosition) {
    using M = std::uint32_t;
    constexpr int kTarget = width<M>::target_index, kCurrent = width<M>::W - 1;
    vaktest::region_node<M> N(6);
    N.load({"######", "MMMMMM", "......", ".OO...", "....O.", "..T..."});
    auto& e = N.e;
    auto idx = [&](int r, int c) { return N.idx(r, c); };
    e.problem.goal_mask = N.at(3, 2) | bit<M>(kTarget);
    tsucore::gamvalp(e);
    const auto& r = e.node.cand_eval[kCurrent];
    const M pair = N.at(3, 1) | N.at(3, 2);
    EXPECT_EQ(r.goal_strings, pair | bit<M>(kTarget));
    EXPECT_EQ(r.goal_adj, e.node.cur_strings[idx(3, 1)]->adjacent | e.node.cur_strings[kTarget]->adjacent);
    EXPECT_FALSE(r.goal_strings & N.at(4, 4));
    // A goal string captured and gone leaves no trace.
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(2, 1), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(2, 2), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(3, 0), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(4, 1), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(3, 3), 0), 0);
    ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, idx(4, 2), 0), 2);
    tsucore::gamvalp(e);
    EXPECT_EQ(e.node.cand_eval[kCurrent].goal_strings, bit<M>(kTarget));
}

}  // namespace
