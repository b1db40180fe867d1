// Search of the core at both mask widths: the node check, the depth-first
// sequencer and the step, re-arm and replay operations on small loaded problems.
// Problems are ASCII point-code boards ('T' target, 'O' its colour, 'X' the
// other colour, 'M' the marked frame string, '.' empty region point, '#'
// outside the problem).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <cstring>
#include <memory>
#include <set>
#include <string>
#include <vector>

#include "solver_core/load.h"
#include "solver_core/movestack.h"
#include "solver_core/nodecheck.h"
#include "solver_core/step.h"
#include "tests/support/point_codes.h"

namespace {

using vaktest::code_board;
using Rows = std::vector<std::string>;

// Straight three on the top edge: the attacker kills at the middle, the
// defender lives there.
const Rows kStraightThree = {
    "...TM",
    "TTTTM",
    "MMMMM",
    "#####",
    "#####",
};

// Two separate eyes: alive whoever moves.
const Rows kTwoEyes = {
    ".T.TM",
    "TTTTM",
    "MMMMM",
    "#####",
    "#####",
};

// Bent three in the corner: the vital point is the bend, the corner point.
const Rows kBentThree = {
    "..TM#",
    ".TTM#",
    "TTMM#",
    "MMM##",
    "#####",
};

// Rectangular six on the edge: alive whoever moves; big enough that a
// one-block memo must take nodes back.
const Rows kSixSpace = {
    "...TM",
    "...TM",
    "TTTTM",
    "MMMMM",
    "#####",
};

// A ko on the top edge: the attacker can take at (0,2); the defender retakes at (0,1).
const Rows kKo = {
    "X.XOTM",
    ".XOTTM",
    "TTTTMM",
    "MMMMM#",
    "######",
    "######",
};

template <class M>
class CoreSearch : public ::testing::Test {
protected:
    using T = width<M>;
    static constexpr int W = T::W;
    std::shared_ptr<tsuobj<M>> obj;
    std::unique_ptr<code_board> cb;

    tsuobj<M>& e() { return *obj; }
    int nn() const { return cb->n * cb->n; }
    int pt(int r, int c) const { return cb->at(r, c); }

    // Loads rows; to_move 1 the defender moves first, 2 the attacker.
    void load(const Rows& rows, int to_move, std::int64_t budget = std::int64_t{1} << 26, int yosekou = 1,
              int extra = 0) {
        cb = std::make_unique<code_board>(rows);
        cb->pa.to_move = to_move;
        cb->pa.memory_budget = budget;
        cb->pa.yosekou = yosekou;
        cb->pa.extra_flags = extra;
        obj = tsucore::make_object<M>(static_cast<unsigned>(cb->n));
        if constexpr (!T::is64) obj->flat_priorities = 1;
        ASSERT_EQ(tsucore::tsumei(*obj, cb->rec())->status, TSU_RUNNING);
    }

    // Snapshot of the move stack at each depth of the current line.
    struct level {
        b_gamt<M> top;
        b_gamt<M>* row[W];
    };
    std::vector<level> snap;

    void take(int d) {
        auto& x = e();
        if (static_cast<int>(snap.size()) <= d) snap.resize(d + 1);
        snap[d].top = *x.gamt_cur;
        std::memcpy(snap[d].row, x.string_map[x.gamt_count], sizeof snap[d].row);
    }
    // Position fields of a record (the census fields repr, nlib and libs are
    // rewritten at every node).
    static bool same_position(const b_gamt<M>& a, const b_gamt<M>& b) {
        return a.point == b.point && a.side == b.side && a.ncapt == b.ncapt && a.kou == b.kou &&
               a.nstone == b.nstone && a.stones[0] == b.stones[0] && a.stones[1] == b.stones[1] &&
               a.empty == b.empty && a.captured == b.captured && a.string == b.string &&
               a.adjacent == b.adjacent && a.ring2 == b.ring2;
    }
    // The stack holds one record per ply of the line, each as it was when
    // pushed. A step that ends below the base has just pushed its move.
    void check_stack() {
        auto& x = e();
        const int d = x.depth;
        ASSERT_EQ(x.gamt_count, d);
        if (d > x.base_depth && x.tsume_rs.status == TSU_RUNNING) take(d);
        ASSERT_LT(d, static_cast<int>(snap.size()));
        for (int L = 0; L <= d; ++L) {
            const b_gamt<M>* rec = x.gamt_cur - (d - L);
            ASSERT_TRUE(same_position(*rec, snap[L].top)) << "level " << L << " at depth " << d;
            ASSERT_EQ(std::memcmp(x.string_map[L], snap[L].row, sizeof snap[L].row), 0) << "level " << L;
        }
    }

    // Steps to the final status; collects the winning first moves reported at
    // the base. Checks the move stack after every step.
    struct outcome {
        int status = -99;
        std::set<int> wins;
        int steps = 0;
    };
    outcome search(int max_steps = 2000000) {
        outcome o;
        auto& x = e();
        snap.clear();
        take(x.depth);
        const int base = x.base_depth;
        for (; o.steps < max_steps; ++o.steps) {
            const ::tsume_rs* rs = tsucore::tsumep(x, TSU_OP_STEP);
            check_stack();
            if (::testing::Test::HasFatalFailure()) return o;
            if (rs->status >= 0) {
                o.status = rs->status;
                return o;
            }
            if (rs->depth == base) {
                EXPECT_GE(rs->move, 0);
                o.wins.insert(rs->move);
            }
        }
        ADD_FAILURE() << "no final status";
        return o;
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(CoreSearch, Widths);

// Known verdicts: the set of winning first moves of the side to move.
TYPED_TEST(CoreSearch, TextbookShapes) {
    struct shape {
        const char* name;
        const Rows* rows;
        int to_move;
        std::vector<std::pair<int, int>> wins;
    };
    const std::vector<shape> shapes = {
        {"straight three, attacker kills", &kStraightThree, 2, {{0, 1}}},
        {"straight three, defender lives", &kStraightThree, 1, {{0, 1}}},
        {"bent three, attacker kills", &kBentThree, 2, {{0, 0}}},
        {"bent three, defender lives", &kBentThree, 1, {{0, 0}}},
        {"two eyes, attacker has nothing", &kTwoEyes, 2, {}},
    };
    for (const shape& s : shapes) {
        SCOPED_TRACE(s.name);
        this->load(*s.rows, s.to_move);
        const auto o = this->search();
        std::set<int> want;
        for (auto [r, c] : s.wins) want.insert(this->pt(r, c));
        EXPECT_EQ(o.wins, want);
        // Exhausted after the first pass (pass flag 0): 0 or 1 by the side to
        // move with a win, 0 without one.
        const bool defender = s.to_move == 1;
        EXPECT_EQ(o.status, want.empty() ? TSU_END_DEFENDER_FIRST
                                         : (defender ? TSU_END_DEFENDER_FIRST : TSU_END_ATTACKER_FIRST));
        EXPECT_EQ(this->e().tsume_rs.move, -1);
        EXPECT_EQ(this->e().status_word, 0);
    }
}

}  // namespace
