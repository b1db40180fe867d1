// Candidate ordering of the 64-bit core on checked nodes: the list's shape
// (every open index once, ended by 64, descending with ties by index, the pass
// last of its priority) and the move stack left alone on random problems with
// the full and the flat evaluation; a node with everything excluded; a stone
// left open; the replayed line below the base; the root focus and pass bonus;
// a move caught in a ladder that is a ko capture; the pass of either side; the
// escape floor; the first-line, class-3 area and second-line rules on small
// edge boards; the sub-problem carry-over of the defender and the answer rule
// of the attacker.
#include <gtest/gtest.h>

#include <cstdint>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/eval64/gamval1.h"
#include "solver_core/eval64/order64.h"
#include "solver_core/position/trial.h"
#include "solver_core/search/nodecheck.h"
#include "tests/support/node.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using Stack = vaktest::stack_copy<M>;
using tsucore::cnt;
using tsucore::points;
using tsuctb::bit;
using vaktest::attacker_node;
using vaktest::checked;
using vaktest::descend;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kPass = width<M>::pass_index;
constexpr int kEnd = width<M>::list_end;
constexpr int kMarked = width<M>::kind4_index;

// Runs the ordering with the given evaluation; checks that the move stack is
// unchanged and that the list holds every open index once, sorted by
// descending priority with ties in index order, each at least 1, ended by 64.
std::vector<int> order(Obj& e, bool flat) {
    e.problem.flat_priorities = flat ? 1 : 0;
    const Stack before(e);
    tsucore::tsuchk_g(e);
    EXPECT_TRUE(Stack(e) == before) << "move stack changed by the ordering";
    const int d = e.line.depth;
    const std::int32_t* row = e.line.cand_list[d];
    const std::int32_t* pr = e.line.cand_priority[d];
    std::vector<int> out;
    int k = 0;
    for (; k < W && row[k] != kEnd; ++k) out.push_back(row[k]);
    EXPECT_LT(k, W) << "list not ended inside its row";
    const M open = (e.geo.region_mask | bit(kPass)) & ~e.line.cur_ply.excluded;
    M listed = 0;
    for (std::size_t j = 0; j < out.size(); ++j) {
        const int c = out[j];
        EXPECT_TRUE(open & bit(c)) << "index " << c << " listed but not open";
        EXPECT_FALSE(listed & bit(c)) << "index " << c << " listed twice";
        listed |= bit(c);
        EXPECT_GE(pr[c], 1) << "index " << c;
        if (j > 0) {
            const int b = out[j - 1];
            EXPECT_TRUE(pr[b] > pr[c] || (pr[b] == pr[c] && b < c))
                << "order " << b << " (" << pr[b] << ") before " << c << " (" << pr[c] << ")";
        }
    }
    EXPECT_EQ(listed, open) << "open indexes missing from the list";
    return out;
}

int prio(const Obj& e, int i) { return e.line.cand_priority[e.line.depth][i]; }

// Random problems: the root with either side to move and the nodes one and two
// plies down the first open moves.
std::vector<Node> random_nodes(std::mt19937& rng, int problems) {
    std::vector<Node> out;
    const vaktest::tiny_place places[] = {vaktest::tiny_place::corner, vaktest::tiny_place::edge,
                                          vaktest::tiny_place::centre};
    for (int k = 0; k < problems; ++k) {
        const vaktest::tiny_problem tp = vaktest::random_tiny(rng, places[k % 3], 10, 16);
        for (int tm = 1; tm <= 2; ++tm) {
            for (int plies = 0; plies <= 2; ++plies) {
                Node P = checked<M>(tp.rows, tm);
                Obj& e = P.e();
                bool open = e.line.cur_ply.state == 1;
                for (int j = 0; j < plies && open; ++j) {
                    const M moves = e.geo.region_mask & ~e.line.cur_ply.excluded;
                    open = moves && descend(e, tsucore::low(moves)) && e.line.cur_ply.state == 1;
                }
                if (open) out.push_back(std::move(P));
            }
        }
    }
    return out;
}

// Both evaluations give a well-formed list on every node and leave the stack;
// the flat one scores every open region point 1 before the fixed terms, so on
// the root of a problem away from the edges only escapes, ko captures and the
// focus differ from 1, and it leaves the evaluation's records alone.
TEST(Order64, ListShapeOnRandomNodes) {
    std::mt19937 rng(6401);
    int nodes = 0, defender = 0, flat_checked = 0;
    for (Node& P : random_nodes(rng, 60)) {
        Obj& e = P.e();
        const ply_record<M> start = e.line.cur_ply;
        order(e, false);
        e.line.cur_ply = start;
        e.x64.g1.g1_case = 7;
        e.x64.race.race_str = 55;
        e.x64.g1.two_eye_moves = ~M{0};
        e.x64.ob.ob_result_cur = 0x1234;
        order(e, true);
        EXPECT_EQ(e.x64.g1.g1_case, 7);
        EXPECT_EQ(e.x64.race.race_str, 55);
        EXPECT_EQ(e.x64.g1.two_eye_moves, ~M{0});
        EXPECT_EQ(e.x64.ob.ob_result_cur, M{0x1234});
        ++nodes;
        defender += e.line.defender_to_move;
        if (e.line.depth == 0 && !(e.geo.region_mask & (e.geo.edge_pts | e.geo.line2_pts))) {
            const M mover_kos = e.line.defender_to_move ? e.node.vald.kos_att : e.node.vald.kos_def;
            for (int q : points(e.geo.region_mask & ~e.line.cur_ply.excluded & ~e.node.vald.esc_moves & ~mover_kos)) {
                EXPECT_EQ(prio(e, q), 1);
                ++flat_checked;
            }
        }
    }
    EXPECT_GT(nodes, 60);
    EXPECT_GT(defender, 10);
    EXPECT_GT(flat_checked, 10);
}

// A node with every index excluded lists only the terminator.
TEST(Order64, EverythingExcluded) {
    for (const bool flat : {false, true}) {
        for (const int tm : {1, 2}) {
            Node P = checked<M>({"MT..OM#", "MO...M#", "MOXX.M#", "MO.OMM#", "MOOMM##", "MMMM###", "#######"}, tm);
            Obj& e = P.e();
            ASSERT_EQ(e.line.cur_ply.state, 1);
            e.line.cur_ply.excluded = ~M{0};
            EXPECT_TRUE(order(e, flat).empty());
            EXPECT_EQ(e.line.cand_list[0][0], kEnd);
        }
    }
}

// A stone the node check left open gets no priority from the evaluation: the
// ordering stops with an internal error instead of listing it.
TEST(Order64, UnscoredCandidateIsAnInternalError) {
    for (const int tm : {1, 2}) {
        Node P = checked<M>({"MT..OM#", "MO...M#", "MOXX.M#", "MO.OMM#", "MOOMM##", "MMMM###", "#######"}, tm);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        e.line.cur_ply.excluded &= ~bit(P.idx(2, 2));
        EXPECT_THROW(tsucore::tsuchk_g(e), tsu_internal_error) << "to_move " << tm;
        EXPECT_EQ(e.report.internal_code, tsucore::kOrderNoPriority);
    }
}

const Rows kBoardA = {"#######", "#######", "#######", "MMMMMMM", "MTOOO.M", ".OcO..M", "OX....."};

// Below the base the forced move comes first (0x1000), every other open
// index follows with 1 in index order, the pass last; no other term applies.
TEST(Order64, BelowTheBase) {
    for (const bool forced_pass : {false, true}) {
        Node P = checked<M>(kBoardA);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        e.line.cur_ply.excluded &= ~bit(kPass);
        const M open = (e.geo.region_mask | bit(kPass)) & ~e.line.cur_ply.excluded;
        ASSERT_GE(cnt(open), 4);
        std::vector<int> rest;
        for (int q : points(open)) rest.push_back(q);
        const int forced = forced_pass ? kPass : rest[2];
        e.line.base_depth = 1;
        e.line.forced_move = forced;
        e.problem.tsume_pa.focus_point = e.geo.region_points[rest[0]];
        e.node.vald.esc_moves = bit(rest[1]);
        e.line.cur_ply.self_ladder = bit(rest[3]);
        const std::vector<int> list = order(e, false);
        std::vector<int> want{forced};
        for (int i : rest)
            if (i != forced) want.push_back(i);
        EXPECT_EQ(list, want);
        for (int i : rest) EXPECT_EQ(prio(e, i), i == forced ? 0x1000 : 1) << "index " << i;
    }
}

// At the root the focus point and the pass (focus n*n, or the pass bonus) gain
// 0x10000; with focus n*n the pass is listed even when the node excluded it.
TEST(Order64, RootFocusAndPass) {
    Node P0 = checked<M>(kBoardA);
    Obj& e0 = P0.e();
    // The root keeps the pass (it lists every winning first move); the focus
    // rule is read on a node that has excluded it, as the host's mask does.
    ASSERT_FALSE(e0.line.cur_ply.excluded & bit(kPass)) << "the root keeps the pass";
    e0.line.cur_ply.excluded |= bit(kPass);
    order(e0, true);
    const int pass_plain = prio(e0, kPass);
    const int p = P0.idx(6, 4);

    struct Case {
        const char* name;
        bool pass;  // focus on the pass (n*n), else on p
        int first;
        int first_prio;
    };
    const Case cases[] = {
        {"focus point", false, p, 1 + 0x10000},
        {"focus pass", true, kPass, pass_plain + 0x10000},
    };
    for (const Case& c : cases) {
        Node P = checked<M>(kBoardA);
        Obj& e = P.e();
        e.line.cur_ply.excluded |= bit(kPass);
        e.problem.tsume_pa.focus_point = c.pass ? e.bpoints : e.geo.region_points[p];
        const std::vector<int> list = order(e, true);
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], c.first) << c.name;
        EXPECT_EQ(prio(e, c.first), c.first_prio) << c.name;
    }

    // The pass bonus lifts the pass only when it is a candidate.
    Node P = checked<M>(kBoardA);
    Obj& e = P.e();
    e.line.cur_ply.excluded &= ~bit(kPass);
    e.line.pass_bonus = 1;
    const std::vector<int> list = order(e, true);
    ASSERT_FALSE(list.empty());
    EXPECT_EQ(list[0], kPass);
    EXPECT_EQ(prio(e, kPass), pass_plain + 0x10000);

    // Below the root no focus applies.
    Node Q = checked<M>(kBoardA);
    Obj& f = Q.e();
    ASSERT_TRUE(descend(f, Q.idx(5, 2)));
    ASSERT_EQ(f.line.cur_ply.state, 1);
    f.problem.tsume_pa.focus_point = f.bpoints;
    f.line.pass_bonus = 1;
    f.line.cur_ply.excluded &= ~bit(kPass);
    order(f, true);
    EXPECT_LT(prio(f, kPass), 0x10000);
}

// The attacker's ko capture at (0,2) puts the target in atari: +0x10 on top of
// the evaluation, and on top of 1 when a ladder catches the move.
TEST(Order64, SelfLadderBeforeKoBonus) {
    const Rows rows = {"MO.TOM#", "MMOOMM#", "MMOOM##", "MO.MM##", "MMMM###", "#######", "#######"};
    Node P = checked<M>(rows);
    Obj& e = P.e();
    ASSERT_TRUE(attacker_node(e));
    const int k = P.idx(0, 2), other = P.idx(3, 2);
    ASSERT_TRUE(e.node.vald.kos_def & bit(k));
    ASSERT_FALSE(e.line.cur_ply.excluded & bit(k));
    ASSERT_FALSE(e.line.cur_ply.excluded & bit(other));
    const ply_record<M> start = e.line.cur_ply;
    order(e, false);
    const int plain = prio(e, k);
    EXPECT_GE(plain, 1 + 0x10);

    e.line.cur_ply = start;
    e.line.cur_ply.self_ladder = bit(k) | bit(other);
    order(e, false);
    EXPECT_EQ(prio(e, k), 1 + 0x10);
    EXPECT_EQ(prio(e, other), 1);
}

// The attacker's pass: 0x100, 0x40 when seki counts as life, 0x200 in the
// exact phase right after a ko capture (a ko point on the pass index is no ko).
TEST(Order64, AttackerPass) {
    struct Case {
        const char* name;
        int sekiiki;
        bool exact;
        int ko_point;
        int want;
    };
    const Case cases[] = {
        {"plain", 0, false, kPass, 0x100},
        {"seki counts", 1, false, kPass, 0x40},
        {"exact phase after a ko capture", 0, true, 3, 0x200},
        {"ko point outside the exact phase", 0, false, 3, 0x100},
        {"exact phase without a ko", 1, true, kPass, 0x40},
    };
    for (const Case& c : cases) {
        Node P = checked<M>(kBoardA);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        e.problem.tsume_pa.sekiiki = c.sekiiki;
        if (c.exact) e.line.cur_ply.flags |= tsucore::kPlyExact;
        e.line.cur_ply.ko_point = c.ko_point;
        order(e, true);
        EXPECT_EQ(prio(e, kPass), c.want) << c.name;
    }
}

// An escape move at or below 0x7ff becomes exactly 0x800; above it keeps its
// priority.
TEST(Order64, EscapeFloor) {
    const Rows rows = {"....OM#", "..O.MM#", ".TMMM##", "MOM####", "MOM####", "MMM####", "#######"};
    Node P = checked<M>(rows);
    Obj& e = P.e();
    ASSERT_TRUE(attacker_node(e));
    const ply_record<M> start = e.line.cur_ply;
    order(e, false);
    int pr[W];
    std::memcpy(pr, e.line.cand_priority[0], sizeof pr);
    int high = 0, low = 0;
    const M open = e.geo.region_mask & ~start.excluded;
    for (int i : points(open)) {
        (pr[i] > 0x7ff ? high : low) += 1;
    }
    ASSERT_GT(high, 0);
    ASSERT_GT(low, 0);
    e.line.cur_ply = start;
    e.node.vald.esc_moves = open;
    order(e, false);
    for (int i : points(open)) {
        EXPECT_EQ(prio(e, i), pr[i] > 0x7ff ? pr[i] : 0x800) << "index " << i;
    }
}

// The defender's pass is 0x20 or 0x200; whenever the current position keeps a
// sure eye it is 0x200. Under the flat evaluation the pass reads no case and
// no eye record of an earlier evaluation.
TEST(Order64, DefenderPass) {
    std::mt19937 rng(6402);
    int low = 0, sure = 0;
    for (Node& P : random_nodes(rng, 40)) {
        Obj& e = P.e();
        if (e.line.defender_to_move != 1) continue;
        const ply_record<M> start = e.line.cur_ply;
        order(e, false);
        const int pass = prio(e, kPass) & 0xffff;
        EXPECT_TRUE(pass == 0x20 || pass == 0x200) << pass;
        if (e.eyes.eye_info[kPass].eyes_used > 0) {
            EXPECT_EQ(pass, 0x200);
            ++sure;
        }
        if (pass != 0x20) continue;
        ++low;
        e.line.cur_ply = start;
        e.x64.g1.g1_case = 1;
        e.eyes.eye_info[kPass].eyes_used = 2;
        order(e, true);
        EXPECT_EQ(prio(e, kPass) & 0xffff, 0x20);
    }
    EXPECT_GT(low, 0);
    EXPECT_GT(sure, 0);

    // A group with one sure eye whose pass is high only by that eye: the flat
    // evaluation counts none.
    const Rows rows = {"MMMMMM#", "MOOO.M#", "MO..TM#", "MMOXOM#", "MOOOOM#", "MMMMMM#", "#######"};
    for (const bool flat : {false, true}) {
        Node P = checked<M>(rows, 1);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        ASSERT_EQ(e.line.defender_to_move, 1);
        order(e, flat);
        if (!flat) {
            EXPECT_GT(e.eyes.eye_info[kPass].eyes_used, 0);
        }
        EXPECT_EQ(prio(e, kPass), flat ? 0x20 : 0x200) << (flat ? "flat" : "full");
    }
}

// First-line rule of the attacker: (6,3) next to the attacker stone in atari
// at (6,2), next to the marked string's second-line liberty (5,3) and with
// room on the edge at (6,4): priority 10 and out of the candidate mask.
TEST(Order64, FirstLineRule) {
    struct Case {
        const char* name;
        Rows rows;
        bool applies;
    };
    const Case cases[] = {
        {"hane", {"#######", "#######", "#######", "MMMMMMM", "M..MMMM", "MTO...M", ".OX...."}, true},
        {"no room on the edge", {"#######", "#######", "#######", "MMMMMMM", "M..MMMM", "MTO...M", ".OX.O.."}, false},
        {"stone not in atari", {"#######", "#######", "#######", "MMMMMMM", "M..MMMM", "MTO...M", "..X...."}, false},
    };
    for (const Case& c : cases) {
        Node P = checked<M>(c.rows);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e)) << c.name;
        const int p = P.idx(6, 3);
        ASSERT_FALSE(e.line.cur_ply.excluded & bit(p)) << c.name;
        e.node.vald.esc_moves = 0;
        e.line.cur_ply.cand_mask = e.geo.region_mask;
        order(e, true);
        EXPECT_EQ(prio(e, p), c.applies ? 10 : 1) << c.name;
        EXPECT_EQ((e.line.cur_ply.cand_mask & bit(p)) == 0, c.applies) << c.name;
        EXPECT_EQ(e.line.cur_ply.cand_mask | bit(p), e.geo.region_mask) << c.name;
    }
}

// Second-line rule, attacker to move, class-3 point (5,2) between defender
// stones with the first-line point f = (6,2) below it.
TEST(Order64, SecondLineRule) {
    // f saves nothing in atari: its edge neighbour (6,1) would join (6,0) into
    // two stones and is played late, marked for the sequencer.
    {
        Node P = checked<M>({"#######", "#######", "#######", "MMMMMMM", "MTOOO.M", ".OcO..M", "X......"});
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        order(e, true);
        const int h = P.idx(6, 1);
        EXPECT_EQ(prio(e, h), 4);
        EXPECT_EQ(e.line.cur_ply.seq_marks, bit(h));
        EXPECT_EQ(prio(e, P.idx(6, 2)), 1);
    }
    // f only saves the attacker stone in atari at (6,1): played late.
    {
        Node P = checked<M>(kBoardA);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        order(e, true);
        const int f = P.idx(6, 2);
        EXPECT_EQ(prio(e, f), 4);
        EXPECT_EQ(e.line.cur_ply.seq_marks, bit(f));
        EXPECT_FALSE(e.line.cur_ply.excluded & bit(f));
    }
    // The same with (5,2) a liberty of the marked string: f is excluded.
    {
        Node P = checked<M>({"#######", "#######", "#######", "MMMMMMM", "MMMTO.M", "MMcO..M", "...XO.."});
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        const int f = P.idx(6, 2);
        ASSERT_FALSE(e.line.cur_ply.excluded & bit(f));
        const std::vector<int> list = order(e, true);
        EXPECT_TRUE(e.line.cur_ply.excluded & bit(f));
        for (int c : list) EXPECT_NE(c, f);
    }
    // Without the class-3 mark nothing happens.
    {
        Node P = checked<M>({"#######", "#######", "#######", "MMMMMMM", "MTOOO.M", ".O.O..M", "X......"});
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        order(e, true);
        EXPECT_EQ(prio(e, P.idx(6, 1)), 1);
        EXPECT_EQ(e.line.cur_ply.seq_marks, M{0});
    }
}

// Class-3 area rule of the defender on a corner group whose edge area the
// attacker's wall at (2,2)-(2,3) cuts off.
TEST(Order64, AreaRule) {
    // The area flooded from (0,2): (0,2) joins the target group and is left
    // alone; (0,3) takes step value 5, the second-line points 0x10 to 0x12;
    // (2,4), lost in a ladder, repeats the step. What is left of the area,
    // with the stone (0,4), goes to the sequencer's marks.
    {
        Node P = checked<M>({"MTc.OM#", "MO...M#", "MOXX.M#", "MO.OMM#", "MOOMM##", "MMMM###", "#######"}, 1);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        ASSERT_EQ(e.line.defender_to_move, 1);
        ASSERT_TRUE(e.node.vald.ladder_strings2 & bit(P.idx(2, 4)));
        e.line.cur_ply.seq_marks = 0;
        order(e, true);
        EXPECT_EQ(prio(e, P.idx(0, 2)), 1);
        EXPECT_EQ(prio(e, P.idx(0, 3)), 5);
        EXPECT_EQ(prio(e, P.idx(1, 2)), 0x10);
        EXPECT_EQ(prio(e, P.idx(1, 3)), 0x11);
        EXPECT_EQ(prio(e, P.idx(1, 4)), 0x12);
        EXPECT_EQ(prio(e, P.idx(2, 4)), 0x12);
        const M marks = bit(P.idx(0, 3)) | bit(P.idx(0, 4)) | bit(P.idx(1, 2)) | bit(P.idx(1, 3)) | bit(P.idx(1, 4)) |
                        bit(P.idx(2, 4));
        EXPECT_EQ(e.line.cur_ply.seq_marks, marks);
    }
    // A class-2 second-line point (1,3) in the area becomes 0x300, a
    // candidate, and leaves the marks; the steps after it move down by one.
    {
        Node P = checked<M>({"MTc.OM#", "MO.b.M#", "MOXX.M#", "MO.OMM#", "MOOMM##", "MMMM###", "#######"}, 1);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        e.line.cur_ply.seq_marks = 0;
        e.line.cur_ply.cand_mask = 0;
        order(e, true);
        const int b = P.idx(1, 3);
        EXPECT_EQ(prio(e, b), 0x300);
        EXPECT_EQ(e.line.cur_ply.cand_mask, bit(b));
        EXPECT_EQ(prio(e, P.idx(1, 4)), 0x11);
        EXPECT_EQ(prio(e, P.idx(2, 4)), 0x11);
        EXPECT_FALSE(e.line.cur_ply.seq_marks & bit(b));
    }
    // A one-point area on the edge next to the target: its class-3 point is
    // the vital point, 0x800 and a candidate.
    {
        Node P = checked<M>({"MO..cM#", "MO..TM#", "M...OM#", "MMO.OM#", "#MOOMM#", "#MMMM##", "#######"}, 1);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        e.line.cur_ply.seq_marks = 0;
        e.line.cur_ply.cand_mask = 0;
        const std::vector<int> list = order(e, true);
        const int c = P.idx(0, 4);
        EXPECT_EQ(prio(e, c), 0x800);
        EXPECT_EQ(e.line.cur_ply.cand_mask, bit(c));
        EXPECT_EQ(e.line.cur_ply.seq_marks, M{0});
        ASSERT_FALSE(list.empty());
        EXPECT_EQ(list[0], c);
    }
    // Without class-3 points the areas are not reworked.
    {
        Node P = checked<M>({"MT..OM#", "MO...M#", "MOXX.M#", "MO.OMM#", "MOOMM##", "MMMM###", "#######"}, 1);
        Obj& e = P.e();
        ASSERT_EQ(e.line.cur_ply.state, 1);
        e.line.cur_ply.seq_marks = 0;
        order(e, true);
        for (int q : points(e.geo.region_mask & ~e.line.cur_ply.excluded)) EXPECT_EQ(prio(e, q), 1);
        EXPECT_EQ(e.line.cur_ply.seq_marks, M{0});
    }
}

// The defender's carry-over of a pending answer: the attacker strings of the
// parent's second question mask and the question's points, less the liberty
// of an attacker string in atari that reaches outside the question.
TEST(Order64, QuestionCarryOver) {
    const int att_move_r = 5, att_move_c = 2;  // a second attacker stone in atari, outside the question
    struct Case {
        const char* name;
        int reply_def, reply_att;  // reply_att -2: the attacker's last move, -3 another point
        bool marked_in_q2;
        bool carried;
    };
    const Case cases[] = {
        {"defender's reply pending", 0, -1, false, true},
        {"attacker's reply is the last move", -1, -2, false, true},
        {"attacker's reply elsewhere", -1, -3, false, false},
        {"no reply", -1, -1, false, false},
        {"marked string in the question", 0, -1, true, false},
    };
    for (const Case& c : cases) {
        Node P = checked<M>(kBoardA);
        Obj& e = P.e();
        ASSERT_TRUE(attacker_node(e));
        const int x = P.idx(6, 1), lib = P.idx(6, 2), mv = P.idx(att_move_r, att_move_c);
        e.line.cur_ply.question_mask = bit(x) | bit(lib) | bit(P.idx(6, 3));
        e.line.cur_ply.question_mask2 = bit(x) | (c.marked_in_q2 ? bit(kMarked) : M{0});
        ASSERT_TRUE(descend(e, mv));
        ASSERT_EQ(e.line.cur_ply.state, 1) << c.name;
        ASSERT_EQ(e.line.defender_to_move, 1);
        ply_record<M>& parent = e.line.plies[0];
        parent.reply_def = c.reply_def;
        parent.reply_att = c.reply_att == -2 ? mv : c.reply_att == -3 ? P.idx(6, 6) : c.reply_att;
        if (c.marked_in_q2) {
            ASSERT_TRUE(parent.question_mask2 & e.node.vald.marked[0]) << "marked stones hold bit 63";
        }
        e.line.cur_ply.question_strings = e.line.cur_ply.question_points = ~M{0};
        order(e, true);
        if (c.carried) {
            EXPECT_EQ(e.line.cur_ply.question_strings, bit(x)) << c.name;
            EXPECT_EQ(e.line.cur_ply.question_points, bit(x) | bit(P.idx(6, 3))) << c.name;
        } else {
            EXPECT_EQ(e.line.cur_ply.question_strings, M{0}) << c.name;
            EXPECT_EQ(e.line.cur_ply.question_points, M{0}) << c.name;
        }
    }
}

// The attacker's answer rule: with a question pending, the attacker's answer
// point rises to 0x780, and a strong move of the question's area drops into
// the band 0x500 (its string meets the second mask), 0x501 (its liberties
// touch a string of it) or 0x502.
TEST(Order64, AnswerRule) {
    const Rows rows = {"....OM#", "..O.MM#", ".TMMM##", "MOM####", "MOM####", "MMM####", "#######"};
    Node P0 = checked<M>(rows);
    Obj& e0 = P0.e();
    ASSERT_TRUE(attacker_node(e0));
    order(e0, false);
    const int a = P0.idx(0, 3), b = P0.idx(1, 3), weak = P0.idx(0, 0);
    ASSERT_GE(prio(e0, a), 0x500);
    ASSERT_GE(prio(e0, b), 0x500);
    ASSERT_LT(prio(e0, weak), 0x500);

    struct Case {
        const char* name;
        int p;
        M q2;
        int want;
    };
    // (1,3) joins the marked string; (0,3) only reaches its liberty (1,3).
    const Case cases[] = {
        {"no strings asked", a, 0, 0x502},
        {"liberties touch the asked string", a, bit(kMarked), 0x501},
        {"the move joins the asked string", b, bit(kMarked), 0x500},
    };
    for (const Case& c : cases) {
        Node P = checked<M>(rows);
        Obj& e = P.e();
        e.line.cur_ply.question_mask = bit(c.p);
        e.line.cur_ply.question_mask2 = c.q2;
        e.line.cur_ply.reply_def = 0;
        order(e, false);
        EXPECT_EQ(prio(e, c.p), c.want) << c.name;
    }

    // The answer point: from below 0x500 to 0x780.
    Node P = checked<M>(rows);
    Obj& e = P.e();
    e.line.cur_ply.question_mask = bit(weak);
    e.line.cur_ply.reply_att = weak;
    order(e, false);
    EXPECT_EQ(prio(e, weak), 0x780);

    // A question without a pending reply leaves the priorities alone.
    Node Q = checked<M>(rows);
    Obj& f = Q.e();
    f.line.cur_ply.question_mask = bit(a) | bit(weak);
    order(f, false);
    EXPECT_EQ(prio(f, a), prio(e0, a));
    EXPECT_EQ(prio(f, weak), prio(e0, weak));
}

}  // namespace
