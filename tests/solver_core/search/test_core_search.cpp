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

#include "solver_core/position/movestack.h"
#include "solver_core/search/entry.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "solver_core/search/step.h"
#include "tests/support/core_drive.h"
#include "tests/support/node.h"
#include "tests/support/reference_reader.h"

namespace {

using vaktest::code_board;
using vaktest::Rows;

// Straight three on the top edge: the attacker kills at the middle, the
// defender lives there.
const Rows kStraightThree = {
    "...TM", "TTTTM", "MMMMM", "#####", "#####",
};

// Two separate eyes: alive whoever moves.
const Rows kTwoEyes = {
    ".T.TM", "TTTTM", "MMMMM", "#####", "#####",
};

// Bent three in the corner: the vital point is the bend, the corner point.
const Rows kBentThree = {
    "..TM#", ".TTM#", "TTMM#", "MMM##", "#####",
};

// Rectangular eight without outside liberties: alive whoever moves.
const Rows kEightSpace = {
    "....TM", "....TM", "TTTTTM", "MMMMMM", "######", "######",
};

// Ten points in two rows: enough positions that a one-block memo must take
// nodes back.
const Rows kTenSpace = {
    ".....TM", ".....TM", "TTTTTTM", "MMMMMMM", "#######", "#######", "#######",
};

// Nine points in the corner: the attacker kills at the centre.
const Rows kNineSpace = {
    "...TM#", "...TM#", "...TM#", "TTTTM#", "MMMMM#", "######",
};

// The target in atari: the attacker captures at (0,1); the defender cannot
// fill its own last liberty.
const Rows kAtari = {
    "T.MM#", "MMM##", "#####", "#####", "#####",
};

// A point inside the attacker's frame, far from the target: legal for the
// attacker but pointless, suicide for the defender.
const Rows kFarPoint = {
    "...TMM", "TTTTM.", "MMMMMM", "######", "######", "######",
};

// A ko: the attacker takes at (1,2), the defender retakes at (1,1).
const Rows kKo = {
    "MMOO.M", "MO.OTM", "MMOO.M", "MMMMMM", "######", "######",
};

template <class M>
class CoreSearch : public ::testing::Test, protected vaktest::core_node<M> {
protected:
    using node = vaktest::core_node<M>;
    using node::cb;
    using node::e;
    using node::obj;
    using T = width<M>;
    static constexpr int W = T::W;

    int nn() const { return cb->n * cb->n; }

    // Loads rows; to_move 1 the defender moves first, 2 the attacker. The
    // search orders the candidates by the flat priorities.
    void load(const Rows& rows, int to_move, std::int64_t budget = std::int64_t{1} << 26, int yosekou = 1,
              int extra = 0) {
        const int status = node::load(rows, to_move, [&](code_board& b) {
            b.pa.memory_budget = budget;
            b.pa.yosekou = yosekou;
            b.pa.extra_flags = extra;
        });
        obj->problem.flat_priorities = 1;  // read by the ordering only, never by the load
        ASSERT_EQ(status, TSU_RUNNING);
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
        snap[d].top = *x.stack.gamt_cur;
        std::memcpy(snap[d].row, x.stack.string_map[x.stack.gamt_count], sizeof snap[d].row);
    }
    // Position fields of a record (the census fields repr, nlib and libs are
    // rewritten at every node).
    static bool same_position(const b_gamt<M>& a, const b_gamt<M>& b) {
        return a.point == b.point && a.side == b.side && a.ncapt == b.ncapt && a.kou == b.kou && a.nstone == b.nstone &&
               a.stones[0] == b.stones[0] && a.stones[1] == b.stones[1] && a.empty == b.empty &&
               a.captured == b.captured && a.string == b.string && a.adjacent == b.adjacent && a.ring2 == b.ring2;
    }
    // The stack holds one record per ply of the line, each as it was when
    // pushed. A step that ends below the base has just pushed its move.
    void check_stack() {
        auto& x = e();
        const int d = x.line.depth;
        ASSERT_EQ(x.stack.gamt_count, d);
        if (d > x.line.base_depth && x.report.tsume_rs.status == TSU_RUNNING) take(d);
        ASSERT_LT(d, static_cast<int>(snap.size()));
        for (int L = 0; L <= d; ++L) {
            const b_gamt<M>* rec = x.stack.gamt_cur - (d - L);
            ASSERT_TRUE(same_position(*rec, snap[L].top)) << "level " << L << " at depth " << d;
            ASSERT_EQ(std::memcmp(x.stack.string_map[L], snap[L].row, sizeof snap[L].row), 0) << "level " << L;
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
        snap.assign(x.line.depth + 1, level{});
        for (int L = 0; L <= x.line.depth; ++L) {
            snap[L].top = *(x.stack.gamt_cur - (x.line.depth - L));
            std::memcpy(snap[L].row, x.stack.string_map[L], sizeof snap[L].row);
        }
        const int base = x.line.base_depth;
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
        {"two eyes, defender passes", &kTwoEyes, 1, {{-1, -1}}},
        {"eight points, defender lives", &kEightSpace, 1, {{0, 0}, {0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}},
        {"eight points, attacker has nothing", &kEightSpace, 2, {}},
        {"nine points, attacker kills at the centre", &kNineSpace, 2, {{1, 1}}},
        {"nine points, defender lives", &kNineSpace, 1, {{0, 1}, {1, 0}, {1, 1}, {1, 2}, {2, 1}}},
        {"target in atari, defender has nothing", &kAtari, 1, {}},
    };
    for (const shape& s : shapes) {
        SCOPED_TRACE(s.name);
        this->load(*s.rows, s.to_move);
        const auto o = this->search();
        std::set<int> want;
        for (auto [r, c] : s.wins) want.insert(r < 0 ? this->nn() : this->pt(r, c));  // (-1,-1) the pass
        EXPECT_EQ(o.wins, want);
        // Exhausted after the first pass (pass flag 0): 0 or 1 by the side to
        // move with a win, 0 without one.
        const bool defender = s.to_move == 1;
        EXPECT_EQ(o.status,
                  want.empty() ? TSU_END_DEFENDER_FIRST : (defender ? TSU_END_DEFENDER_FIRST : TSU_END_ATTACKER_FIRST));
        EXPECT_EQ(this->e().report.tsume_rs.move, -1);
        EXPECT_EQ(this->e().line.status_word, 0);
    }
}

// First moves the host masks: a masked move is never an answer, the pass
// included, whether the end of the line, a life-area verdict or the pass bonus
// would allow it; the other first moves keep the reference reader's verdicts
// (a mask applies at the root only). Flat and evaluated ordering, exact and
// pass-counting modes.
TYPED_TEST(CoreSearch, MaskedFirstMovesAreNoAnswers) {
    constexpr int kPassBonus = 2;  // extra_flags: the pass is the root's focus
    struct Case {
        const char* name;
        const Rows* rows;
        int to_move;
        std::vector<std::pair<int, int>> mask;  // (-1,-1) the pass
        int extra;
        std::vector<std::pair<int, int>> wins;
    };
    const std::vector<Case> cases = {
        {"two eyes, pass masked", &kTwoEyes, 1, {{-1, -1}}, 0, {}},
        {"two eyes, pass masked, pass bonus", &kTwoEyes, 1, {{-1, -1}}, kPassBonus, {}},
        {"two eyes, an eye point masked", &kTwoEyes, 1, {{0, 0}}, 0, {{-1, -1}}},
        {"eight points, pass and a corner masked",
         &kEightSpace,
         1,
         {{-1, -1}, {0, 0}},
         0,
         {{0, 1}, {0, 2}, {0, 3}, {1, 0}, {1, 1}, {1, 2}}},
        {"straight three, the vital point masked", &kStraightThree, 2, {{0, 1}}, 0, {}},
        {"straight three, attacker's pass masked", &kStraightThree, 2, {{-1, -1}}, 0, {{0, 1}}},
    };
    const int width = TestFixture::T::W;
    for (const Case& c : cases) {
        SCOPED_TRACE(c.name);
        const int n = static_cast<int>(c.rows->size()), nn = n * n;
        std::set<int> masked, want;
        for (auto [r, col] : c.mask) masked.insert(r < 0 ? nn : r * n + col);
        for (auto [r, col] : c.wins) want.insert(r < 0 ? nn : r * n + col);
        vakref::ref_problem pr{*c.rows, c.to_move, 0};
        const vakref::ref_reading ref = vakref::read(pr);
        ASSERT_TRUE(ref.complete);
        std::set<int> ref_left;
        for (int w : ref.wins)
            if (!masked.count(w)) ref_left.insert(w);
        EXPECT_EQ(ref_left, want) << "reference " << vaktest::moves_text(ref_left, nn);
        for (int yosekou : {0, 1})
            for (int flat : {1, 0}) {
                vaktest::drive_options o;
                o.width = width;
                o.to_move = c.to_move;
                o.yosekou = yosekou;
                o.extra_flags = c.extra;
                o.flat = flat;
                o.mask.assign(masked.begin(), masked.end());
                const auto d = vaktest::drive_core(*c.rows, o);
                ASSERT_EQ(d.load_status, TSU_RUNNING);
                EXPECT_EQ(d.wins, want) << "yosekou " << yosekou << (flat ? " flat" : " evaluated") << ": "
                                        << vaktest::moves_text(d.wins, nn);
            }
    }
}

// A capture of the target at the problem's root is one winning first move
// among the others: it settles nothing, it is reported at the base like the
// moves the search proves, and the root is read out to the end at both widths.
// Here the attacker's pass wins too: the defender cannot fill its last liberty
// (suicide).
TYPED_TEST(CoreSearch, CaptureAtTheRoot) {
    this->load(kAtari, 2);
    auto& e = this->e();
    const auto o = this->search();
    EXPECT_EQ(o.wins, (std::set<int>{this->pt(0, 1), this->nn()}));
    EXPECT_EQ(o.status, TSU_END_ATTACKER_FIRST);
    EXPECT_EQ(e.line.status_word, 0);
    EXPECT_EQ(e.line.depth, 0);
    EXPECT_EQ(e.stack.gamt_count, 0);
}

// A budget that forces the memo to take nodes back answers as a large one.
TYPED_TEST(CoreSearch, VerdictDoesNotDependOnTheBudget) {
    struct problem {
        const char* name;
        const Rows* rows;
        int to_move;
    };
    bool recycled = false;
    for (const problem& p :
         {problem{"ten points, defender", &kTenSpace, 1}, problem{"ten points, attacker", &kTenSpace, 2},
          problem{"nine points, defender", &kNineSpace, 1}, problem{"nine points, attacker", &kNineSpace, 2},
          problem{"straight three, attacker", &kStraightThree, 2}}) {
        SCOPED_TRACE(p.name);
        this->load(*p.rows, p.to_move, std::int64_t{1} << 30);
        const auto big = this->search();
        EXPECT_EQ(this->e().report.tsume_st.gk_recycled, 0);
        this->load(*p.rows, p.to_move, 1);  // one block of 1024 nodes
        const auto small = this->search();
        recycled = recycled || this->e().report.tsume_st.gk_recycled > 0;
        EXPECT_EQ(this->e().gk_memo.blocks, this->e().report.tsume_st.gk_registrations > 0 ? 1 : 0);
        EXPECT_EQ(small.status, big.status);
        EXPECT_EQ(small.wins, big.wins);
    }
    EXPECT_TRUE(recycled) << "no problem made the small memo take nodes back";
}

// Stop, finish and free, below the base and at it.
TYPED_TEST(CoreSearch, StopFinishAndFree) {
    this->load(kNineSpace, 2);
    const auto full = this->search();
    this->load(kNineSpace, 2);
    auto& x = this->e();

    // Below the base: op 2 and op 3 stop with the move at the stop depth.
    const ::tsume_rs* rs = tsucore::tsumep(x, TSU_OP_STEP);
    ASSERT_EQ(rs->status, TSU_RUNNING);
    ASSERT_GE(x.line.depth, 1);
    const int d = x.line.depth;
    const int m = x.line.move_seq[d - 1];
    for (int op : {int{TSU_OP_STOP}, int{TSU_OP_FINISH}, 7}) {
        rs = tsucore::tsumep(x, op);
        EXPECT_EQ(rs->status, TSU_STOPPED);
        EXPECT_EQ(rs->depth, d);
        EXPECT_EQ(rs->move, m);
        EXPECT_EQ(x.line.depth, d);
    }

    // Freeing the memo changes nothing in the record; the search goes on and
    // ends as it would have.
    const ::tsume_rs before = *rs;
    rs = tsucore::tsumep(x, TSU_OP_FREE);
    EXPECT_EQ(std::memcmp(&before, rs, sizeof before), 0);
    EXPECT_EQ(x.gk_memo.first_block, nullptr);
    for (const auto& ply : x.line.plies) EXPECT_EQ(ply.gk, nullptr);
    for (const auto* g : x.node.trial_gk) EXPECT_EQ(g, nullptr);
    const auto rest = this->search();
    EXPECT_EQ(rest.status, full.status);

    // At the base after a winning first move: op 2 stops, op 3 finishes.
    this->load(kNineSpace, 2);
    auto& y = this->e();
    int steps = 0;
    do {
        rs = tsucore::tsumep(y, TSU_OP_STEP);
    } while (!(rs->depth == 0 && rs->status == TSU_RUNNING) && rs->status < 0 && ++steps < 100000);
    ASSERT_EQ(rs->status, TSU_RUNNING);
    ASSERT_EQ(rs->move, this->pt(1, 1));
    rs = tsucore::tsumep(y, TSU_OP_STOP);
    EXPECT_EQ(rs->status, TSU_STOPPED);
    EXPECT_EQ(rs->move, -1);
    rs = tsucore::tsumep(y, TSU_OP_FINISH);
    EXPECT_EQ(rs->status, TSU_END_ATTACKER_FIRST);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(y.line.status_word, 0);  // the finishing mark is taken off again
}

// Root exhaustion by pass flag: the first pass without a win ends with 0, a
// second pass (re-armed with pass flag 1) without one with 12.
TYPED_TEST(CoreSearch, FinalStatusByPassFlag) {
    this->load(kTwoEyes, 2);
    EXPECT_EQ(this->search().status, TSU_END_DEFENDER_FIRST);
    // Re-arm away from the root is refused.
    this->load(kEightSpace, 1);
    auto& e = this->e();
    ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_RUNNING);
    ASSERT_GT(e.line.depth, 0);
    const ::tsume_rs* rs = tsucore::tsumej(e, 1, 1);
    EXPECT_EQ(rs->status, TSU_REFUSED);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, -1);
    EXPECT_EQ(e.line.status_word, 0);

    this->load(kTwoEyes, 2);
    this->search();
    rs = tsucore::tsumej(this->e(), 1, 1);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(this->e().line.status_word, 1);
    EXPECT_EQ(this->search().status, TSU_NOT_FOUND);

    // With a win in the first pass, a second pass that finds one ends with 2 or 3.
    this->load(kStraightThree, 2);
    EXPECT_EQ(this->search().status, TSU_END_ATTACKER_FIRST);
    tsucore::tsumej(this->e(), 1, 1);
    const auto second = this->search();
    EXPECT_EQ(second.status, TSU_END2_ATTACKER_FIRST);
    EXPECT_EQ(second.wins, std::set<int>{this->pt(0, 1)});
}

// Once the search has ended (memo or depth failure) a step answers that status
// and writes nothing.
TYPED_TEST(CoreSearch, StepAfterTheEnd) {
    for (int word : {TSU_NO_MEMORY, TSU_DEPTH_LIMIT}) {
        this->load(kNineSpace, 2);
        auto& e = this->e();
        for (int k = 0; k < 5; ++k) ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_RUNNING);
        e.line.status_word = word;
        const int depth = e.line.depth;
        std::vector<char> plies(sizeof e.line.plies);
        std::memcpy(plies.data(), e.line.plies, sizeof e.line.plies);
        std::vector<std::int32_t> cursor(e.line.cand_cursor, e.line.cand_cursor + TestFixture::T::ply_rows);
        std::vector<std::int32_t> seq(e.line.move_seq, e.line.move_seq + TestFixture::T::move_seq_len);
        const int count = e.stack.gamt_count;
        for (int op : {TSU_OP_STEP, TSU_OP_STEP, TSU_OP_STOP, TSU_OP_FINISH}) {
            const ::tsume_rs* rs = tsucore::tsumep(e, op);
            EXPECT_EQ(rs->status, word);
            EXPECT_EQ(rs->depth, depth);
        }
        int moves[] = {this->pt(1, 1), -1};
        EXPECT_EQ(tsucore::tsumes(e, moves)->status, word);
        EXPECT_EQ(e.line.depth, depth);
        EXPECT_EQ(e.stack.gamt_count, count);
        EXPECT_EQ(e.line.status_word, word);
        EXPECT_EQ(std::memcmp(plies.data(), e.line.plies, plies.size()), 0);
        EXPECT_TRUE(std::equal(cursor.begin(), cursor.end(), e.line.cand_cursor));
        EXPECT_TRUE(std::equal(seq.begin(), seq.end(), e.line.move_seq));
    }
}

// Replays: the statuses of rejected sequences, and a sequence that follows.
TYPED_TEST(CoreSearch, ReplayStatuses) {
    // Moves as (row, column); (-1, v) is the raw value v.
    using Moves = std::vector<std::pair<int, int>>;
    auto replay = [this](const Rows& rows, int to_move, const Moves& moves, int yosekou = 1) {
        this->load(rows, to_move, std::int64_t{1} << 26, yosekou);
        std::vector<int> list;
        for (auto [r, c] : moves) list.push_back(r < 0 ? c : this->pt(r, c));
        list.push_back(-1);
        return tsucore::tsumes(this->e(), list.data())->status;
    };
    EXPECT_EQ(replay(kStraightThree, 2, {}), TSU_SEQ_REJECTED);                // empty
    EXPECT_EQ(replay(kStraightThree, 2, {{1, 1}}), TSU_SEQ_REJECTED);          // on a stone
    EXPECT_EQ(replay(kStraightThree, 2, {{0, 4}}), TSU_SEQ_REJECTED);          // on the frame
    EXPECT_EQ(replay(kStraightThree, 2, {{3, 0}}), TSU_SEQ_REJECTED);          // outside the problem
    EXPECT_EQ(replay(kStraightThree, 2, {{-1, 25 + 3}}), TSU_SEQ_REJECTED);    // no board point
    EXPECT_EQ(replay(kStraightThree, 2, {{0, 1}, {0, 1}}), TSU_SEQ_REJECTED);  // occupied later on
    EXPECT_EQ(this->e().line.depth, 1);                                        // the first move was followed
    // As long as the depth limit: refused before anything is played.
    EXPECT_EQ(replay(kStraightThree, 2, Moves(TestFixture::T::depth_limit, {0, 1})), TSU_SEQ_REJECTED);
    EXPECT_EQ(this->e().line.base_depth, 0);

    EXPECT_EQ(replay(kFarPoint, 2, {{1, 5}}), TSU_SEQ_POINTLESS);  // legal, out of the target area
    EXPECT_EQ(replay(kFarPoint, 1, {{1, 5}}), TSU_SEQ_REJECTED);   // suicide
    EXPECT_EQ(replay(kAtari, 2, {{0, 1}}), TSU_GOAL_CAPTURED);

    // The ko: in the exact phase the immediate retake is refused as such; while
    // passes are counted it follows.
    EXPECT_EQ(replay(kKo, 2, {{1, 2}, {1, 1}}, 0), TSU_KO_RETAKE);
    EXPECT_EQ(replay(kKo, 2, {{1, 2}, {1, 1}}, 1), TSU_RUNNING);
    EXPECT_EQ(this->e().line.base_depth, 2);
    EXPECT_EQ(this->e().line.depth, 2);
}

// A ko outside the attacker's frame, far from the target: the defender can
// take at (5,4).
const Rows kKoFar = {
    "...TM##", "TTTTM##", "MMMMM.#", "#####.#", "###OX.#", "##OX.X#", "###OX.#",
};

// Replays whose last move is one the node check leaves out, judged by what it
// is: a ko capture by the side that does not hold the goal, or a move of the
// defender (17) or the attacker (19) in the target's area.
TYPED_TEST(CoreSearch, ReplayLeftOutMoves) {
    struct Case {
        const char* why;
        const Rows& rows;
        int to_move, yosekou;
        std::vector<std::pair<int, int>> moves;
        int status;
    };
    const std::vector<Case> cases = {
        {"defender fills an end of its straight three", kStraightThree, 1, 1, {{0, 0}}, TSU_SEQ_POINTLESS_DEFENDER},
        {"defender fills an own eye after the kill",
         kStraightThree,
         2,
         1,
         {{0, 1}, {0, 2}},
         TSU_SEQ_POINTLESS_DEFENDER},
        {"defender fills an arm of its bent three", kBentThree, 1, 0, {{1, 0}}, TSU_SEQ_POINTLESS_DEFENDER},
        {"attacker plays an end of the straight three", kStraightThree, 2, 0, {{0, 2}}, TSU_SEQ_POINTLESS_ATTACKER},
        {"attacker plays beside the vital point of nine",
         kNineSpace,
         1,
         1,
         {{1, 2}, {2, 2}},
         TSU_SEQ_POINTLESS_ATTACKER},
        {"defender takes the far ko", kKoFar, 1, 0, {{5, 4}}, TSU_KO_CAPTURE},
        {"defender takes the far ko, passes counted", kKoFar, 1, 1, {{5, 4}}, TSU_KO_CAPTURE},
        {"defender takes the far ko after the kill", kKoFar, 2, 0, {{0, 1}, {5, 4}}, TSU_KO_CAPTURE},
    };
    for (const Case& k : cases) {
        SCOPED_TRACE(k.why);
        this->load(k.rows, k.to_move, std::int64_t{1} << 26, k.yosekou);
        std::vector<int> list;
        for (auto [r, c] : k.moves) list.push_back(this->pt(r, c));
        list.push_back(-1);
        EXPECT_EQ(tsucore::tsumes(this->e(), list.data())->status, k.status);
        // The moves before the refused one were followed.
        EXPECT_EQ(this->e().line.depth, static_cast<int>(k.moves.size()) - 1);
    }
}

// A replay that follows puts the base after it: the next steps search the
// position after the sequence, and a pass there is reported as n*n.
TYPED_TEST(CoreSearch, ReplayThenSearch) {
    this->load(kNineSpace, 1);
    int moves[] = {this->pt(0, 0), this->pt(1, 1), -1};  // the defender errs, the attacker takes the centre
    const ::tsume_rs* rs = tsucore::tsumes(this->e(), moves);
    ASSERT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(this->e().line.depth, 2);
    EXPECT_EQ(this->e().line.move_seq[0], this->pt(0, 0));
    EXPECT_EQ(this->e().line.move_seq[1], this->pt(1, 1));
    const auto o = this->search();
    EXPECT_TRUE(o.wins.empty());  // the defender has no saving move left
    EXPECT_EQ(this->e().line.depth, 2);

    // The replay after a search starts from the problem position again.
    int again[] = {this->pt(1, 1), -1};
    rs = tsucore::tsumes(this->e(), again);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(this->e().line.depth, 1);
    EXPECT_EQ(this->search().wins.size(), 0u);  // the centre already lives: the attacker has nothing
}

// A position at a replay base that repeats an earlier one with the same side
// to move (the ko retaken in the pass with pass flag 1) is reported as the
// move n*n+2, which the host reads as a ko retake.
TYPED_TEST(CoreSearch, RepetitionAtAReplayBase) {
    this->load(kKo, 2, std::int64_t{1} << 26, 1, 1);
    int moves[] = {this->pt(1, 2), this->pt(1, 1), -1};
    ASSERT_EQ(tsucore::tsumes(this->e(), moves)->status, TSU_RUNNING);
    const ::tsume_rs* rs = tsucore::tsumep(this->e(), TSU_OP_STEP);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->depth, 2);
    EXPECT_EQ(rs->move, this->nn() + 2);
}

// An internal inconsistency ends the operation with status 24 through the
// entry, and every later operation answers 24 until the problem is loaded again.
TYPED_TEST(CoreSearch, InternalInconsistencyThroughTheEntries) {
    using T = typename TestFixture::T;
    code_board cb(kStraightThree);
    cb.pa.to_move = 2;
    cb.pa.memory_budget = 1 << 20;
    auto step = [](int op) { return T::is64 ? tsuctb::tsu_p64b(op) : tsuctl::tsu_ptl(op); };
    auto load = [&cb]() { return T::is64 ? tsuctb::tsu_i64b(cb.rec()) : tsuctl::tsu_itl(cb.rec()); };
    auto* obj = [&]() -> tsuobj<TypeParam>* {
        if constexpr (T::is64) {
            tsuctb::BanDefine64b(cb.n);
            return tsuctb::current();
        } else {
            tsuctl::BanDefinetl(cb.n);
            tsuctl::current()->problem.flat_priorities = 1;
            return tsuctl::current();
        }
    }();
    ASSERT_EQ(load()->status, TSU_RUNNING);
    const ::tsume_rs* rs;
    int steps = 0;
    do {
        rs = step(TSU_OP_STEP);
    } while (!(rs->depth == 0 && rs->status == TSU_RUNNING) && rs->status < 0 && ++steps < 1000);
    ASSERT_EQ(rs->move, cb.at(0, 1));
    obj->line.cand_list[0][obj->line.cand_cursor[0]] = T::W + 5;  // a corrupt candidate list
    EXPECT_EQ(step(TSU_OP_STEP)->status, TSU_INTERNAL_ERROR);
    EXPECT_EQ(step(TSU_OP_STEP)->status, TSU_INTERNAL_ERROR);
    int moves[] = {cb.at(0, 1), -1};
    EXPECT_EQ((T::is64 ? tsuctb::tsu_s64b(moves) : tsuctl::tsu_stl(moves))->status, TSU_INTERNAL_ERROR);
    ASSERT_EQ(load()->status, TSU_RUNNING);
    EXPECT_EQ(step(TSU_OP_STEP)->status, TSU_RUNNING);
}

// A throw-in beside the frame as the problem's first move: a big group that
// lives whatever the defender does, where the lone stone at (4,6) or (10,2)
// puts an attacker stone inside the region in atari and itself in atari.
// Both are root candidates, and the reply one ply down reads them out instead
// of settling them as lost by rule (the attacker takes the stone that looked
// pointless): with every other board move excluded, both live, and so does
// the pass (seki counts as life, and the group lives whatever it does).
TEST(CoreSearch64, ThrowInBesideTheFrameIsReadOutAtTheRoot) {
    using M = std::uint64_t;
    const std::vector<std::string> rows = {"###########", "###########", "###########", "###MMMMMMM#",
                                           "##MM.M...MM", "#MM.O.XT.OM", "#M.XO.TTT..", "#MM....TTTX",
                                           "#M.OOOXXTTX", "#M..OO..TTT", "#M.XOOO.XX."};
    vaktest::core_node<M> N;
    ASSERT_EQ(N.load(rows, 1,
                     [](vaktest::code_board& b) {
                         b.pa.sekiiki = 1;
                         b.pa.yosekou = 0;
                     }),
              TSU_RUNNING);
    tsucore::tsuchk(N.e());
    const M throw_ins = N.at(4, 6) | N.at(10, 2);
    EXPECT_EQ(N.e().line.cur_ply.excluded & throw_ins, 0u);

    vaktest::drive_options o;
    o.width = 64;
    o.to_move = 1;
    o.sekiiki = 1;
    o.yosekou = 0;
    o.flat = 0;
    o.rearm = false;
    for (int p = 0; p < 121; ++p)
        if (rows[p / 11][p % 11] == '.' && p != N.pt(4, 6) && p != N.pt(10, 2)) o.mask.push_back(p);
    const auto d = vaktest::drive_core(rows, o);
    EXPECT_EQ(d.wins, (std::set<int>{N.pt(4, 6), N.pt(10, 2), 121})) << vaktest::moves_text(d.wins, 121);
}

}  // namespace

namespace {

// A frame mark of the second kind inside the region ('=', at the right edge of
// row 6), found by extract on a 9x9 game: the census never reads such a point
// as an eye, so the defender's stone there can be suicide deep in the reading.
// An illegal move on a point the eye rule never examines is no move: it is
// left out, and the search goes on (it ended in an internal error at 64 bits
// at once; the whole reading is long, so a bound of steps ends it here).
TEST(CoreSearch, IllegalMoveOnAFrameMarkIsLeftOut) {
    const std::vector<std::string> rows = {".XOO..O..", "..OOX.O..", "O..O..XXX", "OXTOOO.XX", "OXX..XO..",
                                           "O.O..X.OX", "MMMMK...=", "###M.O.OX", "####..XX."};
    for (const int width : {32, 64})
        for (const int flat : {0, 1}) {
            SCOPED_TRACE(::testing::Message() << width << "-bit, flat " << flat);
            vaktest::drive_options o;
            o.width = width;
            o.to_move = 1;
            o.sekiiki = 0;
            o.yosekou = 2;
            o.flat = flat;
            o.max_steps = 50'000;
            const auto d = vaktest::drive_core(rows, o);
            if (d.load_status != TSU_RUNNING) continue;  // the 32-bit core refuses the second kind's marks
            EXPECT_NE(d.status, TSU_INTERNAL_ERROR);
            EXPECT_GT(d.steps, 1000);
        }
}

}  // namespace
