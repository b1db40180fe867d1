// Trial moves of the core at both mask widths: the trial census against a full
// census of the trial position; the quick verdicts of both sides on positions
// whose answer is plain; trial records readable only for tried candidates; the
// move stack and the node's census left as they were.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <memory>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/position/trial.h"
#include "solver_core/reading/lichk.h"
#include "solver_core/reading/life.h"
#include "solver_core/reading/quick.h"
#include "solver_core/search/load.h"
#include "tests/support/core_region.h"
#include "tests/support/node.h"

namespace {

using tsucore::bit;
using tsucore::cnt;
using tsucore::has;
using tsucore::points;
using vaktest::code_board;
using vaktest::Rows;

template <class M>
class CoreTrial : public ::testing::Test, protected vaktest::region_node<M> {
protected:
    using node = vaktest::region_node<M>;
    using node::e;
    using T = width<M>;
    static constexpr int W = T::W;

    // Common neighbours of every pair of the listed strings of side s at the
    // censused level: the pair relation the life test leaves in vald.touch.
    M pair_touch(int s) const {
        M t = 0;
        for (int i = 0; i < e.node.vald.side_count[s]; ++i)
            for (int j = i + 1; j < e.node.vald.side_count[s]; ++j)
                t |= e.node.cur_strings[e.node.side_lists[s][i]]->adjacent &
                     e.node.cur_strings[e.node.side_lists[s][j]]->adjacent;
        return t;
    }

    // Node census with the pair relations of both sides.
    void node_census() {
        tsucore::gamvalp(e);
        e.node.vald.touch[0] = pair_touch(0);
        e.node.vald.touch[1] = pair_touch(1);
    }

    // Plays a and runs the trial census; false when the move is illegal.
    bool trial(int a, int side) {
        if (tsucore::b_gamchk(e.stack, e.geo, a, side) < 0) return false;
        tsucore::trial_sets<M> sets;
        EXPECT_TRUE(tsucore::trial_strings(e, a, sets));
        tsucore::trial_store(e.geo, e.node, a, sets);
        return true;
    }

    // The trial census of the move on top against a census of the trial
    // position itself; "" when they agree. Leaves the trial position censused.
    std::string compare_with_recount(int a) {
        std::ostringstream err;
        const candval_t<M> R = e.node.cand_eval[a];
        const b_gamt<M>& top = *e.stack.gamt_cur;
        const int mover = top.side;
        tsucore::gamvalp(e);
        const vald_t<M>& v = e.node.vald;
        const candval_t<M>& cur = e.node.cand_eval[W - 1];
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
            if (cnt(R.side_reps[s]) != v.side_count[s]) err << "representatives of side " << s << "; ";
            M strings = 0;
            for (int f : points(R.side_reps[s])) {
                const b_gamt<M>* c = e.node.trial_map[a][f];
                if (c != &e.node.trial_gamt[a][f]) err << "representative " << f << " maps elsewhere; ";
                if (c->string & strings) err << "two representatives of one string; ";
                strings |= c->string;
            }
            if (strings != top.stones[s]) err << "strings of side " << s << "; ";
        }
        for (int p : points(top.stones[0] | top.stones[1])) {
            const b_gamt<M>* c = e.node.trial_map[a][p];
            const b_gamt<M>* want = e.node.cur_strings[p];
            if (c < &e.node.trial_gamt[a][0] || c >= &e.node.trial_gamt[a][W]) {
                err << "point " << p << " maps outside the trial records; ";
                continue;
            }
            if (c->string != want->string || c->libs != want->libs || c->nlib != want->nlib ||
                c->nstone != want->nstone || c->side != want->side)
                err << "string on " << p << " differs (nlib " << c->nlib << " want " << want->nlib << "); ";
            int want_repr = -1;
            if (has(c->string, T::target_index)) want_repr = T::target_index;
            else if (has(c->string, T::kind4_index)) want_repr = T::kind4_index;
            else if (T::is64 && has(c->string, T::kind5_index)) want_repr = T::kind5_index;
            if (want_repr >= 0 ? c->repr != want_repr : !has(c->string & e.geo.region_mask, c->repr))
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
        for (int i = 0; i < e.geo.region_size; ++i)
            if (rng() % one_in == 0) m |= bit<M>(i);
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
        e.geo.class3_pts = random_mask(8);
        if constexpr (T::is64) {
            e.geo.class6_pts = random_mask(8);
            e.geo.safe_pts[0] = random_mask(10);
            e.geo.safe_pts[1] = random_mask(10);
        }
        int side = static_cast<int>(rng() % 2);
        for (int step = 0; step < 14; ++step) {
            this->node_census();
            const vald_t<M> node = e.node.vald;
            const candval_t<M> node_record = e.node.cand_eval[W - 1];
            std::vector<int> empties;
            for (int i = 0; i < e.geo.region_size; ++i)
                if (has(e.stack.gamt_cur->empty, i)) empties.push_back(i);
            const int level = e.stack.gamt_count;
            const b_gamt<M>* top = e.stack.gamt_cur;
            for (int a : empties) {
                if (!this->trial(a, side)) continue;
                ++trials;
                captures += e.stack.gamt_cur->captured != 0;
                ataris += e.node.cand_eval[a].atari != 0;
                kos += e.node.cand_eval[a].nkos_def + e.node.cand_eval[a].nkos_att;
                joins += cnt(e.stack.gamt_cur->string & e.geo.region_mask) > 1;
                // The node's census is untouched by the trial census.
                ASSERT_EQ(std::memcmp(&node, &e.node.vald, sizeof node), 0) << "vald changed by the trial of " << a;
                ASSERT_EQ(std::memcmp(&node_record, &e.node.cand_eval[W - 1], sizeof node_record), 0);
                for (int k = 0; k < node.nstrings; ++k) {
                    const b_gamt<M>* s = e.node.cur_strings[e.node.string_list[k]];
                    ASSERT_EQ(s->repr, e.node.string_list[k]);
                    ASSERT_EQ(s->libs, top->empty & s->adjacent);
                }
                const std::string diff = this->compare_with_recount(a);
                ASSERT_EQ(diff, "") << "trial " << a << " by side " << side << " on board " << boards;
                tsucore::b_gambwd(e.stack);
                ASSERT_EQ(e.stack.gamt_count, level);
                ASSERT_EQ(e.stack.gamt_cur, top);
                this->node_census();
            }
            if (empties.empty()) break;
            const int a = empties[rng() % empties.size()];
            if (tsucore::b_gamchk(e.stack, e.geo, a, side) < 0) continue;
            if (has(e.stack.gamt_cur->captured, T::target_index)) {
                tsucore::b_gambwd(e.stack);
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
    this->load({"######", "MMMMMM", "......", ".X..O.", "..O...", ".X..T."});
    const int x1 = this->idx(3, 1), x2 = this->idx(5, 1), o1 = this->idx(4, 2), o2 = this->idx(3, 4);
    this->node_census();
    const int x1n = e.node.cur_strings[x1]->nlib, x2n = e.node.cur_strings[x2]->nlib;
    const int o1n = e.node.cur_strings[o1]->nlib, o2n = e.node.cur_strings[o2]->nlib;
    const int tn = e.node.cur_strings[T::target_index]->nlib;

    const int a = this->idx(4, 1);  // joins both X stones, takes a liberty of the O at (4,2)
    ASSERT_TRUE(this->trial(a, 0));
    EXPECT_EQ(e.node.trial_map[a][x1], &e.node.trial_gamt[a][a]);
    EXPECT_EQ(e.node.trial_map[a][x2], &e.node.trial_gamt[a][a]);
    EXPECT_EQ(e.node.trial_gamt[a][a].libs, this->marks({"", "", ".*", "*.*", "*", "*.*"}));
    EXPECT_EQ(e.node.trial_gamt[a][a].nlib, 6);
    EXPECT_EQ(e.node.trial_gamt[a][a].repr, a);
    EXPECT_EQ(e.node.trial_map[a][o1]->nlib, o1n - 1);
    EXPECT_EQ(e.node.trial_map[a][o2]->nlib, o2n);
    EXPECT_EQ(e.node.trial_map[a][T::target_index]->nlib, tn);
    EXPECT_EQ(e.node.cand_eval[a].side_reps[0], bit<M>(a) | bit<M>(T::kind4_index));
    tsucore::b_gambwd(e.stack);

    this->node_census();
    const int b = this->idx(2, 4);  // joins the marked wall, takes a liberty of the O at (3,4)
    ASSERT_TRUE(this->trial(b, 0));
    EXPECT_EQ(e.node.trial_map[b][b], &e.node.trial_gamt[b][b]);
    EXPECT_EQ(e.node.trial_gamt[b][b].nlib, W);
    EXPECT_EQ(e.node.trial_gamt[b][b].repr, T::kind4_index);
    EXPECT_EQ((e.node.cand_eval[b].lib3 | e.node.cand_eval[b].lib2 | e.node.cand_eval[b].atari) &
                  e.node.trial_gamt[b][b].string,
              M{0});
    EXPECT_EQ(e.node.trial_map[b][x1]->nlib, x1n);
    EXPECT_EQ(e.node.trial_map[b][x2]->nlib, x2n);
    EXPECT_EQ(e.node.trial_map[b][o1]->nlib, o1n);
    EXPECT_EQ(e.node.trial_map[b][o2]->nlib, o2n - 1);
    tsucore::b_gambwd(e.stack);

    // A defender move next to the target joins it: the record keeps the
    // target's index as its representative.
    this->node_census();
    const int c = this->idx(4, 4);
    ASSERT_TRUE(this->trial(c, 1));
    EXPECT_EQ(e.node.trial_gamt[c][c].repr, T::target_index);
    EXPECT_EQ(e.node.trial_map[c][T::target_index], &e.node.trial_gamt[c][c]);
    EXPECT_EQ(e.node.trial_map[c][o2], &e.node.trial_gamt[c][c]);
    EXPECT_EQ(e.node.cand_eval[c].side_reps[1] & (bit<M>(T::target_index) | bit<M>(o2)), M{0});
    tsucore::b_gambwd(e.stack);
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
    for (int a : {-1, W - 1, W, e.geo.region_size, T::target_index}) EXPECT_FALSE(tsucore::trial_strings(e, a, sets));
    const int a = this->idx(2, 0), b = this->idx(2, 1);
    EXPECT_THROW(tsucore::trial_strings(e, a, sets), tsu_internal_error);  // nothing on the stack
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, a, 0), 0);
    EXPECT_THROW(tsucore::trial_strings(e, b, sets), tsu_internal_error);  // the top is another move
    ASSERT_GE(tsucore::b_gamchk(e.stack, e.geo, b, 1), 0);
    EXPECT_THROW(tsucore::trial_strings(e, b, sets), tsu_internal_error);  // census two levels down
    tsucore::b_gambwd(e.stack);
    tsucore::b_gambwd(e.stack);
}

}  // namespace

namespace tsucore {
// The attacker's wall of a node record (entry 0 at 64 bits).
template <class M>
M wall_of(const vald_t<M>& v) {
    if constexpr (width<M>::is64) return v.enc_wall[0];
    else return v.enc_wall;
}
}  // namespace tsucore

namespace {

// Quick tests on loaded problems: the node is censused and read by the life
// test as the node check does before it plays its candidates.
template <class M>
class CoreQuick : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::e;
    using node::idx;
    using T = width<M>;
    static constexpr int W = T::W;
    static constexpr int TGT = T::target_index;

    // Loads rows with the given side to move and reads the root node.
    void load(const Rows& rows, bool defender_moves, int sekiiki = 0) {
        ASSERT_EQ(node::load(rows, defender_moves ? 1 : 2, [&](code_board& b) { b.pa.sekiiki = sekiiki; }),
                  TSU_RUNNING);
        ASSERT_EQ(e().line.defender_to_move, defender_moves ? 1 : 0);
        read_node();
    }
    void read_node() {
        tsucore::gamvalp(e());
        tsucore::iki(e());
        tsucore::iki_s(e());
    }

    // Plays (r, c) for the side to move, runs its quick test and takes the move
    // back; -1 when the move is refused.
    int quick(int r, int c) {
        auto& x = e();
        const int a = idx(r, c);
        const int side = x.line.defender_to_move;
        if (tsucore::b_gamchk(x.stack, x.geo, a, side) < 0) return -1;
        const int v = side ? tsucore::lichk(x, a) : tsucore::sichk(x, a);
        tsucore::b_gambwd(x.stack);
        return v;
    }
};

TYPED_TEST_SUITE(CoreQuick, Widths);

// Straight three in the corner, walled in by the marked string: the middle
// point makes two eyes for the defender and kills for the attacker; a defender
// move on an end leaves one eye, an attacker move there decides nothing yet.
const Rows kStraightThree = {
    "...TM#", "TTTTM#", "MMMMM#", "######", "######", "######",
};
// The same eye space behind ordinary attacker stones that the marked string
// backs from outside.
const Rows kStraightThreeWalled = {
    "...TX#", "TTTTX#", "XXXXX#", "......", "MMMMMM", "######",
};

TYPED_TEST(CoreQuick, StraightThreeVerdicts) {
    for (const Rows* rows : {&kStraightThree, &kStraightThreeWalled}) {
        SCOPED_TRACE((*rows)[0]);
        this->load(*rows, true);
        EXPECT_EQ(this->quick(0, 1), 2);  // two one-point eyes
        EXPECT_EQ(this->quick(0, 0), 1);  // one two-point eye is left
        EXPECT_EQ(this->quick(0, 2), 1);
        // Both end moves leave a two-point area of code 0xaa: an eye.
        const auto& v = this->e().node.vald;
        EXPECT_TRUE(v.li_eye & this->at(0, 0));
        EXPECT_TRUE(v.li_eye2 & this->at(0, 0));
        EXPECT_EQ(this->e().node.cand_eval[this->idx(0, 0)].eye_small, this->at(0, 1) | this->at(0, 2));

        this->load(*rows, false);
        EXPECT_EQ(this->quick(0, 1), 2);  // the vital point kills
        EXPECT_EQ(this->quick(0, 0), 0);  // the defender still answers in the middle
        EXPECT_EQ(this->quick(0, 2), 0);
    }
}

// 64-bit: a problem without defender frame stones has no defender wall, so a
// move that leaves one eye loses at once; with frame stones the wall exists
// and the eye count leaves the move to the search.
TYPED_TEST(CoreQuick, DefenderWallOnlyWithFrameStones) {
    if (!width<TypeParam>::is64) GTEST_SKIP() << "the 32-bit build has no defender frame stones";
    this->load({"...TM#", "TTTTM#", "MMMMM#", "######", "#####K", "####KK"}, true);
    EXPECT_EQ(this->quick(0, 0), 0);
    EXPECT_EQ(this->quick(0, 1), 2);
    this->load(kStraightThree, true);
    EXPECT_EQ(this->quick(0, 0), 1);
}

// A target with two one-point eyes is safe whatever the defender plays outside
// (32-bit: an alive block; 64-bit: the target joins the defender's wall of
// pockets).
TYPED_TEST(CoreQuick, TwoEyesLiveWhateverTheDefenderPlays) {
    this->load({".T.TX#", "TTTTX#", "XXXXX#", "......", "MMMMMM", "######"}, true);
    for (int c = 0; c < 6; ++c) EXPECT_EQ(this->quick(3, c), 2) << "move at (3," << c << ")";
}

// Capturing the target in atari wins for the attacker; the defender's own last
// liberty there is suicide, and a suicide gets no quick test and no record.
TYPED_TEST(CoreQuick, CaptureOfTheTargetAndSuicide) {
    using M = TypeParam;
    const Rows rows = {".TM#", "TTM#", "MMM#", "####"};
    this->load(rows, false);
    auto& e = this->e();
    const int a = this->idx(0, 0);
    ASSERT_GT(tsucore::b_gamchk(e.stack, e.geo, a, 0), 0);
    ASSERT_TRUE(e.stack.gamt_cur->captured & bit<M>(this->TGT));
    EXPECT_EQ(tsucore::sichk(e, a), 2);
    EXPECT_EQ(e.node.vald.tried, M{0});  // no census of a position without the target
    tsucore::b_gambwd(e.stack);

    this->load(rows, true);
    auto& d = this->e();
    const int level = d.stack.gamt_count;
    const b_gamt<M>* top = d.stack.gamt_cur;
    EXPECT_EQ(tsucore::b_gamchk(d.stack, d.geo, a, 1), -1);
    EXPECT_EQ(d.stack.gamt_count, level);
    EXPECT_EQ(d.stack.gamt_cur, top);
    // No quick test reads a move that is not on the stack.
    EXPECT_THROW(tsucore::lichk(d, a), tsu_internal_error);
    EXPECT_EQ(d.node.vald.tried, M{0});
    EXPECT_EQ(tsucore::trial_string(d, a, this->TGT), nullptr);
}

// The defender's previous stone, left in atari next to the marked wall, is
// taken by a move that joins the wall: below the root the node is settled by
// rule (4). The same capture after the problem's first move (which is read
// out), after the defender passed, or at the root is no such verdict.
TYPED_TEST(CoreQuick, PreviousMoveCapturedIntoTheWall) {
    using M = TypeParam;
    const Rows rows = {".T.T..", "TTTT..", "X.....", "......", "MMMMMM", "######"};
    struct line_case {
        const char* name;
        bool first;  // the defender's move is the problem's first
        bool pass;   // the defender passes instead
    };
    for (const line_case l : {line_case{"below the root", false, false}, line_case{"the first move", true, false},
                              line_case{"after a pass", false, true}}) {
        SCOPED_TRACE(l.name);
        this->load(rows, l.first);
        auto& e = this->e();
        const int P = this->idx(3, 0), a = this->idx(3, 1);
        // Plays `move` for `side` at the current ply and reads the node after it.
        auto push = [&](int move, int side, int point) {
            const int d = e.line.depth;
            e.line.plies[d] = e.line.cur_ply;
            ASSERT_EQ(tsucore::b_gamchk(e.stack, e.geo, move, side), 0);
            e.line.move_seq[d] = point;
            e.line.depth = d + 1;
            e.line.defender_to_move = 1 - side;
            e.line.attacker_to_move = side;
            this->read_node();
        };
        if (!l.first) push(this->idx(2, 5), 0, this->pt(2, 5));  // the attacker's first move, away from the corner
        push(l.pass ? width<M>::pass_index : P, 1, l.pass ? -1 : this->pt(3, 0));
        if (l.pass) {
            EXPECT_NE(this->quick(3, 1), 4);
            continue;
        }
        ASSERT_GT(tsucore::b_gamchk(e.stack, e.geo, a, 0), 0);
        ASSERT_TRUE(e.stack.gamt_cur->captured & bit<M>(P));
        const int q = tsucore::sichk(e, a);
        if (l.first) EXPECT_NE(q, 4);
        else EXPECT_EQ(q, 4);
        tsucore::b_gambwd(e.stack);
    }
    // At the root the stone is already there: no previous move to answer.
    this->load({".T.T..", "TTTT..", "X.....", "O.....", "MMMMMM", "######"}, false);
    EXPECT_NE(this->quick(3, 1), 4);
}

// A two-point eye is too small: every attacker move there wins, and neither
// defender move decides anything at once (the target is left in atari).
TYPED_TEST(CoreQuick, TwoPointEye) {
    const Rows rows = {"..T#", "TTM#", "MMM#", "####"};
    this->load(rows, false);
    EXPECT_EQ(this->quick(0, 0), 2);
    EXPECT_EQ(this->quick(0, 1), 2);
    this->load(rows, true);
    EXPECT_EQ(this->quick(0, 0), 0);
    EXPECT_EQ(this->quick(0, 1), 0);
}

// A row of ten points along the edge is room enough: no attacker move there
// is answered at once, and the row is never a small area.
TYPED_TEST(CoreQuick, TenPointRowIsNoSmallArea) {
    using M = TypeParam;
    Rows rows = {"..........#", "TTTTTTTTTT.", "MMMMMMMMMMM"};
    while (rows.size() < 11) rows.push_back(std::string(11, '#'));
    this->load(rows, false);
    auto& e = this->e();
    M row = 0;
    for (int c = 0; c < 10; ++c) row |= this->at(0, c);
    for (int c = 0; c < 10; ++c) {
        EXPECT_EQ(this->quick(0, c), 0) << c;
        EXPECT_EQ(e.node.cand_eval[this->idx(0, c)].small_after & row, M{0}) << c;
        EXPECT_EQ(e.node.cand_eval[this->idx(0, c)].tgt_zone & row, row) << c;
    }
}

// Out-of-range candidates give no verdict and write nothing.
TYPED_TEST(CoreQuick, CandidatesOffTheRegion) {
    using M = TypeParam;
    using T = width<M>;
    this->load(kStraightThree, true);
    auto& e = this->e();
    const vald_t<M> before = e.node.vald;
    for (int a : {-1, T::W - 1, T::W, T::W + 5, T::target_index, e.geo.region_size}) {
        EXPECT_EQ(tsucore::sichk(e, a), 0);
        EXPECT_EQ(tsucore::lichk(e, a), 0);
    }
    EXPECT_EQ(std::memcmp(&before, &e.node.vald, sizeof before), 0);
}

// Random problems and playouts at both widths: every legal candidate of the
// side to move gets its quick test. The move stack and the node's census stay
// as they were except for the fields the quick tests own; the verdicts are
// those of the side; the previous-move verdict never fires at the root or
// after a pass; a trial record is readable exactly for the tried candidates
// of the current node.
TYPED_TEST(CoreQuick, RandomNodesKeepStackAndCensus) {
    using M = TypeParam;
    using T = width<M>;
    constexpr int W = T::W;
    const int n = T::is64 ? 8 : 6;
    std::mt19937 rng(4242 + W);
    int tests = 0, tried_count = 0, wins = 0, losses = 0, rule = 0, untried = 0, early = 0, nodes = 0;
    for (int boards = 0; boards < 60;) {
        Rows rows(n, std::string(n, '.'));
        rows[n - 1] = std::string(n, '#');
        // At 64 bits half the problems have defender frame stones (kind 5).
        const bool kind5 = T::is64 && rng() % 2;
        rows[n - 2] = kind5 ? std::string(n / 2, 'M') + std::string(n - n / 2, 'K') : std::string(n, 'M');
        // Stones up to the row next to the marked stones, so that attacker
        // strings join the marked wall or back it from a distance.
        for (int r = 0; r < n - 2; ++r)
            for (int c = 0; c < n; ++c) {
                const int x = static_cast<int>(rng() % 10);
                rows[r][c] = x < 3 ? 'X' : x < 5 ? 'O' : '.';
            }
        rows[rng() % (n - 3)][rng() % n] = 'T';
        const int to_move = 1 + static_cast<int>(rng() % 2);
        const int sekiiki = static_cast<int>(rng() % 2);
        vaktest::core_node<M> P;
        if (P.load(rows, to_move, [&](code_board& b) { b.pa.sekiiki = sekiiki; }) != TSU_RUNNING) continue;
        auto& e = P.e();
        if (rng() % 2) e.problem.goal_mask |= bit<M>(T::target_index);
        ++boards;
        bool prev_pass = false;
        for (int ply = 0; ply < 12; ++ply) {
            e.line.depth = ply;
            e.line.attacker_to_move = 1 - e.line.defender_to_move;
            const int side = e.line.defender_to_move;
            tsucore::gamvalp(e);
            tsucore::iki(e);
            tsucore::iki_s(e);
            e.line.plies[ply] = e.line.cur_ply;
            ++nodes;
            // The node as the quick tests find it.
            const vald_t<M> node = e.node.vald;
            std::vector<candval_t<M>> records(e.node.cand_eval, e.node.cand_eval + W);
            const int level = e.stack.gamt_count;
            const b_gamt<M>* top = e.stack.gamt_cur;
            std::vector<b_gamt<M>> strings;
            for (int k = 0; k < node.nstrings; ++k) strings.push_back(*e.node.cur_strings[e.node.string_list[k]]);
            std::vector<int> empties;
            for (int i = 0; i < e.geo.region_size; ++i)
                if (has(top->empty, i)) empties.push_back(i);
            for (int a : empties) {
                if (tsucore::b_gamchk(e.stack, e.geo, a, side) < 0) continue;
                const bool took_target = !has(e.stack.gamt_cur->stones[1], T::target_index);
                const int v = side ? tsucore::lichk(e, a) : tsucore::sichk(e, a);
                tsucore::b_gambwd(e.stack);
                ++tests;
                ASSERT_EQ(e.stack.gamt_count, level);
                ASSERT_EQ(e.stack.gamt_cur, top);
                ASSERT_EQ(e.node.cur_strings, e.stack.string_map[level]);
                if (side) ASSERT_TRUE(v == 0 || v == 1 || v == 2 || v == 4) << v;
                else ASSERT_TRUE(v == 0 || v == 2 || v == 4) << v;
                if (took_target) {
                    ASSERT_EQ(v, 2);
                }
                if (ply == 0 || prev_pass) {
                    ASSERT_NE(v, 4) << "previous-move verdict at ply " << ply;
                }
                wins += v == 2;
                losses += v == 1;
                rule += v == 4;
                // What the quick tests may change in the node record.
                vald_t<M> now = e.node.vald;
                now.tried = node.tried;
                now.leaves_open = node.leaves_open;
                std::memcpy(&now.saved_marked, &node.saved_marked, sizeof node.saved_marked);
                std::memcpy(&now.saved_enc, &node.saved_enc, sizeof node.saved_enc);
                if (side) {
                    now.tgroup_reps = node.tgroup_reps;
                    now.alive_flags = node.alive_flags;
                    now.li_eye = node.li_eye;
                    now.li_eye2 = node.li_eye2;
                    now.li_shape_b = node.li_shape_b;
                    now.li_shape_c = node.li_shape_c;
                    now.li_shape_d = node.li_shape_d;
                }
                ASSERT_EQ(std::memcmp(&now, &node, sizeof node), 0) << "vald changed by the quick test of " << a;
                for (int j = 0; j < W; ++j)
                    if (j != a && std::memcmp(&records[j], &e.node.cand_eval[j], sizeof records[j]) != 0) {
                        const auto* x = reinterpret_cast<const unsigned char*>(&records[j]);
                        const auto* y = reinterpret_cast<const unsigned char*>(&e.node.cand_eval[j]);
                        std::size_t off = 0;
                        while (x[off] == y[off]) ++off;
                        FAIL() << "record " << j << " changed by the quick test of " << a << " side " << side
                               << " at byte " << off;
                    }
                for (int k = 0; k < node.nstrings; ++k)
                    ASSERT_EQ(std::memcmp(&strings[k], e.node.cur_strings[e.node.string_list[k]], sizeof strings[k]),
                              0);
                // The record of a candidate that was not tried stays as the census left it.
                const bool was_tried = has(e.node.vald.tried, a);
                if (!was_tried) {
                    ++untried;
                    ASSERT_EQ(std::memcmp(&records[a], &e.node.cand_eval[a], sizeof records[a]), 0);
                    ASSERT_EQ(tsucore::trial_string(e, a, T::target_index), nullptr);
                    if (!took_target) {
                        // Only the 32-bit attacker test leaves a move untried: a
                        // self-atari of a string that touches the node's wall.
                        ASSERT_FALSE(side == 1 || T::is64);
                        const b_gamt<M>& played = e.node.trial_gamt[a][a];
                        ASSERT_LE(played.nlib, 1);
                        ASSERT_NE(played.string & tsucore::wall_of(node), M{0});
                        ++early;
                    }
                } else {
                    ++tried_count;
                    const b_gamt<M>& after = e.node.trial_gamt[a][a];
                    for (int p = 0; p < W; ++p) {
                        const bool stone = has(after.stones[0] | after.stones[1], p);
                        const b_gamt<M>* s = tsucore::trial_string(e, a, p);
                        if (!stone) ASSERT_EQ(s, nullptr);
                        else ASSERT_TRUE(s && has(s->string, p)) << p;
                    }
                }
                records[a] = e.node.cand_eval[a];
            }
            // A new node: no candidate of the last one is readable any more.
            const M last_tried = e.node.vald.tried;
            if (empties.empty() || rng() % 8 == 0) {
                if (tsucore::b_gamchk(e.stack, e.geo, T::pass_index, side) != 0) break;
                prev_pass = true;
                e.line.move_seq[ply] = -1;
            } else {
                const int a = empties[rng() % empties.size()];
                const int r = tsucore::b_gamchk(e.stack, e.geo, a, side);
                if (r < 0 || !has(e.stack.gamt_cur->stones[1], T::target_index)) {
                    if (r >= 0) tsucore::b_gambwd(e.stack);
                    break;
                }
                prev_pass = false;
                e.line.move_seq[ply] = e.geo.region_points[a];
            }
            e.line.defender_to_move ^= 1;
            tsucore::gamvalp(e);
            for (int q : points(last_tried)) ASSERT_EQ(tsucore::trial_string(e, q, T::target_index), nullptr);
        }
    }
    EXPECT_GT(nodes, 150);
    EXPECT_GT(tests, 2000);
    EXPECT_GT(tried_count, 1500);
    EXPECT_GT(wins, 20);
    EXPECT_GT(losses, 5);
    EXPECT_GT(rule, 5);
    EXPECT_GT(untried, 0);
    if (!T::is64) {
        EXPECT_GT(early, 0);
    }
}

}  // namespace
