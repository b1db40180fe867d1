// Trial moves of the core at both mask widths: the trial census against a full
// census of the trial position, and the node left as it was.
#include <gtest/gtest.h>

#include <bit>
#include <cstdint>
#include <cstring>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_core/census_ops.h"
#include "solver_core/kernel.h"
#include "solver_core/movestack.h"
#include "solver_core/trial.h"
#include "tests/support/core_region.h"

namespace {

using Rows = std::vector<std::string>;

template <class M>
class CoreTrial : public ::testing::Test {
protected:
    using T = width<M>;
    static constexpr int W = T::W;
    std::shared_ptr<tsuobj<M>> obj = tsucore::make_object<M>(9);
    tsuobj<M>& e = *obj;

    static M bit(int i) { return i >= 0 && i < W ? M{1} << i : M{0}; }
    void load(const Rows& rows) { ASSERT_TRUE(vaktest::load_region(e, rows)); }
    int idx(int r, int c) const { return e.region_index[r * e.bsize + c]; }

    // Region bits of the points of an overlay that carry ch.
    M marks(const Rows& overlay, char ch = '*') const {
        M m = 0;
        for (int r = 0; r < static_cast<int>(overlay.size()); ++r)
            for (int c = 0; c < static_cast<int>(overlay[r].size()); ++c)
                if (overlay[r][c] == ch) m |= bit(idx(r, c));
        return m;
    }

    // Common neighbours of every pair of the listed strings of side s at the
    // censused level: the pair relation the life test leaves in vald.touch.
    M pair_touch(int s) const {
        M t = 0;
        for (int i = 0; i < e.vald.side_count[s]; ++i)
            for (int j = i + 1; j < e.vald.side_count[s]; ++j)
                t |= e.cur_strings[e.side_lists[s][i]]->adjacent & e.cur_strings[e.side_lists[s][j]]->adjacent;
        return t;
    }

    // Node census with the pair relations of both sides.
    void node_census() {
        tsucore::gamvalp(e);
        e.vald.touch[0] = pair_touch(0);
        e.vald.touch[1] = pair_touch(1);
    }

    // Plays a and runs the trial census; false when the move is illegal.
    bool trial(int a, int side) {
        if (tsucore::b_gamchk(e, a, side) < 0) return false;
        tsucore::trial_sets<M> sets;
        EXPECT_TRUE(tsucore::trial_strings(e, a, sets));
        tsucore::trial_store(e, a, sets);
        return true;
    }

    // The trial census of the move on top against a census of the trial
    // position itself; "" when they agree. Leaves the trial position censused.
    std::string compare_with_recount(int a) {
        std::ostringstream err;
        const candval_t<M> R = e.cand_eval[a];
        const b_gamt<M>& top = *e.gamt_cur;
        const int mover = top.side;
        tsucore::gamvalp(e);
        const vald_t<M>& v = e.vald;
        const candval_t<M>& cur = e.cand_eval[W - 1];
        auto check = [&](const char* what, M got, M want) {
            if (got != want) err << what << " differs; ";
        };
        check("atari", R.atari, v.atari);
        check("lib2", R.lib2, v.lib2);
        check("lib3", R.lib3, v.lib3);
        check("eyes_att", R.eyes_att, cur.eyes_att);
        check("eyes_def", R.eyes_def, cur.eyes_def);
        check("kos_def", R.kos_def, cur.kos_def);
        check("kos_att", R.kos_att, cur.kos_att);
        if (R.nkos_def != cur.nkos_def || R.nkos_att != cur.nkos_att) err << "ko counts differ; ";
        check("touch", R.touch, pair_touch(mover));
        check("shared_libs", R.shared_libs, pair_touch(mover) & top.empty);
        for (int s = 0; s < 2; ++s) {
            if (std::popcount(R.side_reps[s]) != v.side_count[s]) err << "representatives of side " << s << "; ";
            M strings = 0;
            for (M m = R.side_reps[s]; m; m &= m - 1) {
                const int f = std::countr_zero(m);
                const b_gamt<M>* c = e.trial_map[a][f];
                if (c != &e.trial_gamt[a][f]) err << "representative " << f << " maps elsewhere; ";
                if (c->string & strings) err << "two representatives of one string; ";
                strings |= c->string;
            }
            if (strings != top.stones[s]) err << "strings of side " << s << "; ";
        }
        for (M m = top.stones[0] | top.stones[1]; m; m &= m - 1) {
            const int p = std::countr_zero(m);
            const b_gamt<M>* c = e.trial_map[a][p];
            const b_gamt<M>* want = e.cur_strings[p];
            if (c < &e.trial_gamt[a][0] || c >= &e.trial_gamt[a][W]) {
                err << "point " << p << " maps outside the trial records; ";
                continue;
            }
            if (c->string != want->string || c->libs != want->libs || c->nlib != want->nlib ||
                c->nstone != want->nstone || c->side != want->side)
                err << "string on " << p << " differs (nlib " << c->nlib << " want " << want->nlib << "); ";
            int want_repr = -1;
            if (c->string & bit(T::target_index)) want_repr = T::target_index;
            else if (c->string & bit(T::kind4_index)) want_repr = T::kind4_index;
            else if (T::is64 && (c->string & bit(62))) want_repr = 62;
            if (want_repr >= 0 ? c->repr != want_repr : !(c->string & e.region_mask & bit(c->repr)))
                err << "repr of the string on " << p << "; ";
        }
        return err.str();
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreTrial, Widths);

// Random boards and playouts: at every node every legal move of the side to
// move gets a trial census, which must agree with a census of the trial
// position, leave the move stack and the node's census as they were, and keep
// the counts it could inherit.
TYPED_TEST(CoreTrial, TrialCensusMatchesARecountOfTheTrialPosition) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    const int n = T::is64 ? 8 : 6;
    std::mt19937 rng(913 + W);
    auto& e = this->e;
    auto random_mask = [&](int one_in) {
        M m = 0;
        for (int i = 0; i < e.region_size; ++i)
            if (rng() % one_in == 0) m |= M{1} << i;
        return m;
    };
    int trials = 0, captures = 0, ataris = 0, kos = 0, joins = 0;
    for (int boards = 0; boards < 25;) {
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
        e.class3_pts = random_mask(8);
        if constexpr (T::is64) {
            e.class6_pts = random_mask(8);
            e.safe_pts[0] = random_mask(10);
            e.safe_pts[1] = random_mask(10);
        }
        int side = static_cast<int>(rng() % 2);
        for (int step = 0; step < 14; ++step) {
            this->node_census();
            const vald_t<M> node = e.vald;
            const candval_t<M> node_record = e.cand_eval[W - 1];
            std::vector<int> empties;
            for (int i = 0; i < e.region_size; ++i)
                if (e.gamt_cur->empty & (M{1} << i)) empties.push_back(i);
            const int level = e.gamt_count;
            const b_gamt<M>* top = e.gamt_cur;
            for (int a : empties) {
                if (!this->trial(a, side)) continue;
                ++trials;
                captures += e.gamt_cur->captured != 0;
                ataris += e.cand_eval[a].atari != 0;
                kos += e.cand_eval[a].nkos_def + e.cand_eval[a].nkos_att;
                joins += std::popcount(e.gamt_cur->string & e.region_mask) > 1;
                // The node's census is untouched by the trial census.
                ASSERT_EQ(std::memcmp(&node, &e.vald, sizeof node), 0) << "vald changed by the trial of " << a;
                ASSERT_EQ(std::memcmp(&node_record, &e.cand_eval[W - 1], sizeof node_record), 0);
                for (int k = 0; k < node.nstrings; ++k) {
                    const b_gamt<M>* s = e.cur_strings[e.string_list[k]];
                    ASSERT_EQ(s->repr, e.string_list[k]);
                    ASSERT_EQ(s->libs, top->empty & s->adjacent);
                }
                const std::string diff = this->compare_with_recount(a);
                ASSERT_EQ(diff, "") << "trial " << a << " by side " << side << " on board " << boards;
                tsucore::b_gambwd(e);
                ASSERT_EQ(e.gamt_count, level);
                ASSERT_EQ(e.gamt_cur, top);
                this->node_census();
            }
            if (empties.empty()) break;
            const int a = empties[rng() % empties.size()];
            if (tsucore::b_gamchk(e, a, side) < 0) continue;
            if (e.gamt_cur->captured & (M{1} << T::target_index)) {
                tsucore::b_gambwd(e);
                continue;
            }
            side ^= 1;
        }
    }
    EXPECT_GT(trials, 2000);
    EXPECT_GT(captures, 50);
    EXPECT_GT(ataris, 500);
    EXPECT_GT(kos, 10);
    EXPECT_GT(joins, 500);
}

// Counts a move cannot change are inherited; a string that loses a liberty to
// the move counts one less; strings the move joins are recounted; a string
// that joins a marked string counts W and enters no short-liberty set.
TYPED_TEST(CoreTrial, TrialCountsFollowTheMove) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######",
                "MMMMMM",
                "......",
                ".X..O.",
                "..O...",
                ".X..T."});
    const int x1 = this->idx(3, 1), x2 = this->idx(5, 1), o1 = this->idx(4, 2), o2 = this->idx(3, 4);
    this->node_census();
    const int x1n = e.cur_strings[x1]->nlib, x2n = e.cur_strings[x2]->nlib;
    const int o1n = e.cur_strings[o1]->nlib, o2n = e.cur_strings[o2]->nlib;
    const int tn = e.cur_strings[T::target_index]->nlib;

    const int a = this->idx(4, 1);  // joins both X stones, takes a liberty of the O at (4,2)
    ASSERT_TRUE(this->trial(a, 0));
    EXPECT_EQ(e.trial_map[a][x1], &e.trial_gamt[a][a]);
    EXPECT_EQ(e.trial_map[a][x2], &e.trial_gamt[a][a]);
    EXPECT_EQ(e.trial_gamt[a][a].libs, this->marks({"", "", ".*", "*.*", "*", "*.*"}));
    EXPECT_EQ(e.trial_gamt[a][a].nlib, 6);
    EXPECT_EQ(e.trial_gamt[a][a].repr, a);
    EXPECT_EQ(e.trial_map[a][o1]->nlib, o1n - 1);
    EXPECT_EQ(e.trial_map[a][o2]->nlib, o2n);
    EXPECT_EQ(e.trial_map[a][T::target_index]->nlib, tn);
    EXPECT_EQ(e.cand_eval[a].side_reps[0], this->bit(a) | this->bit(T::kind4_index));
    tsucore::b_gambwd(e);

    this->node_census();
    const int b = this->idx(2, 4);  // joins the marked wall, takes a liberty of the O at (3,4)
    ASSERT_TRUE(this->trial(b, 0));
    EXPECT_EQ(e.trial_map[b][b], &e.trial_gamt[b][b]);
    EXPECT_EQ(e.trial_gamt[b][b].nlib, W);
    EXPECT_EQ(e.trial_gamt[b][b].repr, T::kind4_index);
    EXPECT_EQ((e.cand_eval[b].lib3 | e.cand_eval[b].lib2 | e.cand_eval[b].atari) & e.trial_gamt[b][b].string,
              M{0});
    EXPECT_EQ(e.trial_map[b][x1]->nlib, x1n);
    EXPECT_EQ(e.trial_map[b][x2]->nlib, x2n);
    EXPECT_EQ(e.trial_map[b][o1]->nlib, o1n);
    EXPECT_EQ(e.trial_map[b][o2]->nlib, o2n - 1);
    tsucore::b_gambwd(e);

    // A defender move next to the target joins it: the record keeps the
    // target's index as its representative.
    this->node_census();
    const int c = this->idx(4, 4);
    ASSERT_TRUE(this->trial(c, 1));
    EXPECT_EQ(e.trial_gamt[c][c].repr, T::target_index);
    EXPECT_EQ(e.trial_map[c][T::target_index], &e.trial_gamt[c][c]);
    EXPECT_EQ(e.trial_map[c][o2], &e.trial_gamt[c][c]);
    EXPECT_EQ(e.cand_eval[c].side_reps[1] & (this->bit(T::target_index) | this->bit(o2)), M{0});
    tsucore::b_gambwd(e);
}

// A candidate off the region writes nothing; a trial census with a stale node
// census or without the move on top is an internal inconsistency, not a crash.
TYPED_TEST(CoreTrial, TrialCensusChecksItsMoveAndNode) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    auto& e = this->e;
    this->load({"######", "MMMMMM", "......", ".X..O.", "..O...", ".X..T."});
    this->node_census();
    tsucore::trial_sets<M> sets;
    for (int a : {-1, W - 1, W, e.region_size, T::target_index}) EXPECT_FALSE(tsucore::trial_strings(e, a, sets));
    const int a = this->idx(2, 0), b = this->idx(2, 1);
    EXPECT_THROW(tsucore::trial_strings(e, a, sets), tsu_internal_error);  // nothing on the stack
    ASSERT_GE(tsucore::b_gamchk(e, a, 0), 0);
    EXPECT_THROW(tsucore::trial_strings(e, b, sets), tsu_internal_error);  // the top is another move
    ASSERT_GE(tsucore::b_gamchk(e, b, 1), 0);
    EXPECT_THROW(tsucore::trial_strings(e, b, sets), tsu_internal_error);  // census two levels down
    tsucore::b_gambwd(e);
    tsucore::b_gambwd(e);
}

}  // namespace
