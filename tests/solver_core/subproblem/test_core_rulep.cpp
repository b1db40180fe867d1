// Sub-problem rule of the 64-bit core: the decisions to ask, the question the
// step poses (status 100: sub-board and request), the answer intake (status
// 101), the GP cache use and the whole chain answered by the 32-bit core.
// Problems are ASCII point-code boards ('T' target, 'O' its colour, 'X' the
// other colour, 'M' the marked frame string, '.' empty region point, '#'
// outside the problem).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <memory>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/search/entry.h"
#include "solver_core/search/load.h"
#include "solver_core/search/nodecheck.h"
#include "solver_core/search/step.h"
#include "solver_core/subproblem/rulep.h"
#include "tests/support/core_drive.h"
#include "tests/support/node.h"
#include "tests/support/reference_reader.h"
#include "tests/support/tiny_problems.h"

namespace {

using M = std::uint64_t;
using Obj = tsuobj<M>;
using Node = vaktest::core_node<M>;
using tsuctb::bit;
using vaktest::board_text;
using vaktest::code_board;
using vaktest::Rows;
constexpr int W = width<M>::W;
constexpr int kTarget = width<M>::target_index;
constexpr int kPass = width<M>::pass_index;  // also the answer "the group lives"
constexpr int kEnd = width<M>::list_end;

// The pseudo-string indexes: the target and the marked strings.
constexpr M kPseudo = ~(bit(kTarget) - 1);

// Defender to move: the target's corner fight on the left is worth a question.
const Rows kDefenderAsks = {
    "....TM#", "XX.OOM#", "O.OM.M#", "MOMMMM#", "MOM####", "MMM####", "#######",
};

// Attacker to move: the lone attacker stone in the corner is asked about.
const Rows kAttackerAsks = {
    "...TM##", "...OM##", "X..OMM#", ".OOO.M#", "MMMOMM#", "##MMM##", "#######",
};

// A loaded problem with the given rule bits (the sub-problem rule by default)
// and mode word.
Node load(const Rows& rows, int to_move, std::uint32_t rule_bits = TSU_RULE_P, int yosekou = 3) {
    return vaktest::loaded<M>(rows, to_move, [&](code_board& b) {
        b.pa.rule_bits = rule_bits;
        b.pa.yosekou = yosekou;
    });
}

std::string codes_text(const Node& L) {
    std::string s;
    const int n = L.cb->n;
    for (int p = 0; p < n * n; ++p) {
        const int c = L.obj->x64.question.subproblem_codes[p];
        s += c < 0 ? '#' : static_cast<char>('0' + c);
        if (p % n == n - 1) s += '\n';
    }
    return s;
}

// Steps the loaded problem until it poses a question; false when the search
// ended or the step budget ran out first.
bool step_to_question(Obj& e, int max_steps = 100000) {
    for (int k = 0; k < max_steps; ++k) {
        const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
        if (rs->status == TSU_QUESTION) return true;
        if (rs->status >= 0 && rs->status != TSU_ANSWERED) return false;
        if (rs->depth == 0 && rs->move < 0 && rs->status < 0) return false;
    }
    return false;
}

// Decisions at the root: the area and group of a question that is asked, and
// nothing when the rule is switched off.
TEST(CoreRuleP, DecisionsAtTheRoot) {
    {
        Node L = load(kDefenderAsks, 1);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        ASSERT_EQ(e.line.cur_ply.state, 1);
        tsucore::tlpchk1(e);
        EXPECT_EQ(e.line.cur_ply.question_state, 1);
        EXPECT_EQ(e.x64.question.question_mode, 0);
        const M want = L.marks(
            {
                ".qqqTM#",
                "XXqOOM#",
                "OqqMqM#",
                "MqMMMM#",
                "MqM####",
            },
            'q');
        EXPECT_EQ(e.x64.question.question_masks[0], want);
        // The group is the target alone (no goal strings); no pseudo-point in the area.
        EXPECT_EQ(e.x64.question.question_masks[1], bit(kTarget));
        EXPECT_EQ(e.x64.question.question_masks[0] & kPseudo, 0u);
        EXPECT_NE(e.x64.question.question_masks[0] & e.node.vald.tgroup_adj, 0u);
    }
    {
        Node L = load(kAttackerAsks, 2);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        ASSERT_EQ(e.line.cur_ply.state, 1);
        tsucore::tlpchk0(e);
        EXPECT_EQ(e.line.cur_ply.question_state, 1);
        EXPECT_EQ(e.x64.question.question_mode, 0);
        const M want = L.marks(
            {
                "qqqTM##",
                "qqqOM##",
                "qqqOMM#",
                "qOOO.M#",
            },
            'q');
        EXPECT_EQ(e.x64.question.question_masks[0], want);
        EXPECT_EQ(e.x64.question.question_masks[1], L.at(2, 0));  // the attacker stone
    }
    // Rule bit clear: the decision says no and leaves no question behind.
    for (auto [rows, tm] : {std::pair{kDefenderAsks, 1}, std::pair{kAttackerAsks, 2}}) {
        Node L = load(rows, tm, TSU_RULE_A);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        if (tm == 1) tsucore::tlpchk1(e);
        else tsucore::tlpchk0(e);
        EXPECT_EQ(e.line.cur_ply.question_state, 2) << board_text(rows);
        EXPECT_EQ(e.x64.question.question_masks[0] | e.x64.question.question_masks[1], 0u);
    }
    // Too small a fight: a straight three in the corner is never put to the host.
    const Rows small = {
        "...TM", "TTTTM", "MMMMM", "#####", "#####",
    };
    for (int tm : {1, 2}) {
        Node L = load(small, tm);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        if (tm == 1) tsucore::tlpchk1(e);
        else tsucore::tlpchk0(e);
        EXPECT_NE(e.line.cur_ply.question_state, 1) << tm;
    }
}

// Without the rule the control only orders: no status 100, the node's
// question state untouched, one ordering run.
TEST(CoreRuleP, ControlWithoutTheRuleOnlyOrders) {
    for (std::uint32_t bits : {0u, TSU_RULE_A | TSU_RULE_B}) {
        Node L = load(kDefenderAsks, 1, bits);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        const int runs = e.report.tsume_st.order_runs;
        tsucore::tlsctl(e);
        EXPECT_NE(e.report.tsume_rs.status, TSU_QUESTION);
        // Low byte set but rule bit clear: the decision runs and says no.
        EXPECT_EQ(e.line.cur_ply.question_state, bits == 0 ? 0 : 2);
        EXPECT_EQ(e.report.tsume_st.order_runs, runs + 1);
        EXPECT_NE(e.line.cand_list[0][0], kEnd);  // an ordered list
        // A whole search poses nothing.
        Node K = load(kDefenderAsks, 1, bits);
        EXPECT_FALSE(step_to_question(K.e()));
    }
}

// The question posed at the root: the step's report, the sub-board and the
// request the host loads.
TEST(CoreRuleP, PosedQuestion) {
    struct Case {
        Rows rows;
        int to_move;
        Rows sub;  // expected sub-board codes ('#' = -1)
        int target_r, target_c;
        int rq_to_move, extra_flags;
        std::vector<std::pair<int, int>> goals;  // expected goal points, in order
    };
    const Case cases[] = {
        {kDefenderAsks,
         1,
         {"400014#", "440114#", "401404#", "414444#", "414####", "444####", "#######"},
         0,
         4,
         1,
         0,
         {}},
        {kAttackerAsks,
         2,
         {"0004###", "0004###", "1004###", "0444###", "44#####", "#######", "#######"},
         2,
         0,
         2,
         1,
         {}},
        // Two lone attacker stones in the group: the one of higher index is the
        // sub-problem's target, the other its goal point.
        {{"M..XTM#", "MOX.OM#", "MO..OM#", "MO..OM#", "MOOOOM#", "MMMMMM#", "#######"}, 2, {}, 1, 2, 2, 1, {{0, 3}}},
    };
    for (const Case& c : cases) {
        Node L = load(c.rows, c.to_move);
        Obj& e = L.e();
        const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
        ASSERT_EQ(rs->status, TSU_QUESTION) << board_text(c.rows);
        EXPECT_EQ(rs->depth, 0);
        EXPECT_EQ(rs->move, -1);
        ASSERT_EQ(rs->request, &e.x64.question.tsume_rq);
        EXPECT_EQ(e.line.cur_ply.question_state, 1);
        EXPECT_EQ(e.x64.question.question_built, 1);
        if (!c.sub.empty()) {
            EXPECT_EQ(codes_text(L), board_text(c.sub)) << board_text(c.rows);
        }
        const tsume_rq& rq = *rs->request;
        EXPECT_EQ(rq.point_codes, e.x64.question.subproblem_codes);
        EXPECT_EQ(rq.target_point, L.pt(c.target_r, c.target_c));
        EXPECT_EQ(rq.to_move, c.rq_to_move);
        EXPECT_EQ(rq.extra_flags, c.extra_flags);
        EXPECT_EQ(rq.yosekou, 3);
        EXPECT_EQ(rq.sekiiki, 0);
        ASSERT_EQ(rq.sg_count, static_cast<int>(c.goals.size()));
        for (int k = 0; k < rq.sg_count; ++k)
            EXPECT_EQ(rq.sg_points[k], L.pt(c.goals[k].first, c.goals[k].second)) << k;
        EXPECT_EQ(rq.mask_count, 0);
        EXPECT_EQ(rq.focus_point, -1);
        EXPECT_EQ(rq.col_shift, 0);
        EXPECT_EQ(rq.row_shift, 0);
        EXPECT_EQ(rq.stage_code, 10);
        EXPECT_EQ(rq.memory_budget, vaktest::kNodeBudget / 8);
        // The 32-bit core takes the request as a problem of its own.
        const int answer = vaktest::answer_request(rq, L.cb->n, 200000);
        // The answer the sub-board has, read exactly: a winning first move
        // when there is one, -1 when there is none.
        const int n = L.cb->n;
        Rows sub(static_cast<std::size_t>(n), std::string(static_cast<std::size_t>(n), '#'));
        for (int p = 0; p < n * n; ++p) {
            const int code = rq.point_codes[p];
            char& ch = sub[static_cast<std::size_t>(p / n)][static_cast<std::size_t>(p % n)];
            ch = code == 0   ? '.'
                 : code == 1 ? (p == rq.target_point ? 'T' : 'O')
                 : code == 2 ? 'X'
                 : code == 4 ? 'M'
                             : '#';
            ASSERT_TRUE(code >= -1 && code <= 4 && code != 3) << "code " << code << " at " << p;
        }
        const vakref::ref_reading ref = vakref::read({sub, rq.to_move, rq.sekiiki});
        ASSERT_TRUE(ref.complete) << board_text(sub);
        ASSERT_FALSE(ref.ko_dependent) << board_text(sub);
        // Goal points only add wins for the attacker, which the reader does
        // not count: with goals, a win the reader finds must be answered.
        if (!c.goals.empty()) {
            ASSERT_EQ(rq.to_move, 2);
            if (!ref.wins.empty()) {
                EXPECT_GE(answer, 0) << board_text(sub);
            }
        } else {
            if (ref.wins.empty()) {
                EXPECT_EQ(answer, -1) << board_text(sub);
            } else {
                EXPECT_NE(std::find(ref.wins.begin(), ref.wins.end(), answer), ref.wins.end())
                    << "answer " << answer << "\n"
                    << board_text(sub);
            }
        }
    }
}

// Answer values with the defender to move: a region point and the pass settle
// the node, -1 leaves it open; a point off the region and out-of-range values
// fail the question and nothing is cached.
TEST(CoreRuleP, AnswerValues) {
    Node probe = load(kDefenderAsks, 1);
    const int n = probe.cb->n, nn = n * n;
    struct Case {
        int move;
        bool stored;
        int value;     // registered value / reply_def
        int state;     // node state after the answer
        int qstate;    // question_state after the answer
        int move_seq;  // move_seq[0] after the answer (-9: unchanged -1)
    };
    const int region_pt = probe.pt(0, 1);
    const int region_idx = probe.idx(0, 1);
    const Case cases[] = {
        {region_pt, true, region_idx, 2, 2, region_pt},
        {nn, true, kPass, 2, 2, -1},
        {-1, true, -1, 1, 2, -1},
        {probe.pt(0, 5), false, -1, 1, 6, -1},  // a frame stone: no region point
        {probe.pt(0, 4), false, -1, 1, 6, -1},  // the target's own point
        {probe.pt(6, 6), false, -1, 1, 6, -1},  // outside the problem
        {nn + 1, false, -1, 1, 6, -1},
        {-2, false, -1, 1, 6, -1},
        {-7, false, -1, 1, 6, -1},
    };
    for (const Case& c : cases) {
        Node L = load(kDefenderAsks, 1);
        Obj& e = L.e();
        ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
        const int regs = e.report.tsume_st.gp_counters[1];
        const tsume_rs* rs = tsucore::tsumer(e, c.move, -1);
        EXPECT_EQ(rs->status, TSU_ANSWERED) << c.move;
        EXPECT_EQ(e.report.tsume_st.gp_counters[1], regs + (c.stored ? 1 : 0)) << c.move;
        EXPECT_EQ(e.line.cur_ply.question_state, c.qstate) << c.move;
        EXPECT_EQ(e.line.cur_ply.state, c.state) << c.move;
        EXPECT_EQ(e.line.cur_ply.reply_def, c.value) << c.move;
        EXPECT_EQ(e.line.move_seq[0], c.move_seq) << c.move;
        if (c.stored) {
            const gpsave* g = e.gp_memo.buckets[(e.gp_memo.gp_key_hi) & 0x3ff];
            ASSERT_NE(g, nullptr);
            EXPECT_EQ(g->answer[0], c.value);
            EXPECT_EQ(g->kind[0] & 7, 2);  // defender questions are stored with mode 2
            EXPECT_EQ(g->area_mask[0], e.x64.question.question_masks[0]);
        }
        // The search goes on after every answer, never with a stop of the process.
        const tsume_rs* next = tsucore::tsumep(e, TSU_OP_STEP);
        EXPECT_NE(next->status, TSU_QUESTION) << c.move;
        EXPECT_NE(next->status, TSU_INTERNAL_ERROR) << c.move;
        EXPECT_EQ(e.report.internal_error, 0);
    }
}

// A winning answer with the defender to move settles the node: the next step
// reports it as the winning first move without searching below it; the
// candidate list keeps it at the cursor so it is reported once.
TEST(CoreRuleP, DefenderAnswerSettlesTheNode) {
    Node L = load(kDefenderAsks, 1);
    Obj& e = L.e();
    ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
    const int p = L.pt(0, 2), i = L.idx(0, 2);
    tsucore::tsumer(e, p, -1);
    const int nodes = e.report.tsume_st.nodes_attacker + e.report.tsume_st.nodes_defender;
    const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
    EXPECT_EQ(rs->status, TSU_RUNNING);
    EXPECT_EQ(rs->depth, 0);
    EXPECT_EQ(rs->move, p);
    EXPECT_EQ(e.line.cand_cursor[0], 1);
    EXPECT_EQ(e.line.cand_list[0][0], i);
    EXPECT_EQ(e.report.tsume_st.nodes_attacker + e.report.tsume_st.nodes_defender, nodes);
    EXPECT_EQ(e.report.tsume_st.settled_nodes, 1);
    // The list goes on after the answered move, which is not listed again.
    for (int k = 1; k < W && e.line.cand_list[0][k] != kEnd; ++k) EXPECT_NE(e.line.cand_list[0][k], i);
    rs = tsucore::tsumep(e, TSU_OP_STEP);
    EXPECT_EQ(rs->depth, 1);
    EXPECT_NE(rs->move, p);
}

// An answer that may not be reported as the winning move (a point the node
// excludes: here an occupied one) reopens the node instead of writing outside
// the candidate list.
TEST(CoreRuleP, ExcludedAnswerReopensTheNode) {
    Node L = load(kDefenderAsks, 1);
    Obj& e = L.e();
    ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
    const int stone = L.pt(2, 2);  // a defender stone inside the question area
    tsucore::tsumer(e, stone, -1);
    EXPECT_EQ(e.line.cur_ply.state, 2);
    const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
    EXPECT_EQ(e.line.plies[0].state, 1);
    EXPECT_EQ(e.line.move_seq[0] == stone && rs->depth == 0, false);
    EXPECT_EQ(rs->depth, 1);  // searched as an open node
    EXPECT_NE(rs->move, stone);
    EXPECT_EQ(e.report.internal_error, 0);
}

// With the attacker to move the first question lets the defender move first
// (mode 0). A defender win there asks again with the attacker first (mode 2);
// no defender win settles the group as alive (the pass) without a second question.
TEST(CoreRuleP, AttackerAsksTwice) {
    {
        Node L = load(kAttackerAsks, 2);
        Obj& e = L.e();
        ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
        ASSERT_EQ(e.x64.question.question_mode, 0);
        tsucore::tsumer(e, L.pt(0, 0), -1);  // the defender kills moving first
        EXPECT_EQ(e.line.cur_ply.reply_def, -1);
        EXPECT_EQ(e.line.cur_ply.question_state, 1);
        EXPECT_EQ(e.x64.question.question_mode, 2);
        const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
        ASSERT_EQ(rs->status, TSU_QUESTION);
        EXPECT_EQ(rs->depth, 0);
        EXPECT_EQ(rs->request->to_move, 1);  // the attacker first
        EXPECT_EQ(rs->request->extra_flags, e.line.cur_ply.goal_side ^ 1);
        EXPECT_EQ(rs->request->target_point, L.pt(2, 0));
        tsucore::tsumer(e, L.pt(1, 1), -1);
        EXPECT_EQ(e.line.cur_ply.reply_att, L.idx(1, 1));
        EXPECT_EQ(e.x64.question.question_mode, 4);
        EXPECT_EQ(e.report.tsume_st.gp_counters[1], 2);
        rs = tsucore::tsumep(e, TSU_OP_STEP);
        EXPECT_NE(rs->status, TSU_QUESTION);
        EXPECT_EQ(e.line.cur_ply.question_mask2, e.x64.question.question_masks[1]);
    }
    {
        Node L = load(kAttackerAsks, 2);
        Obj& e = L.e();
        ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
        tsucore::tsumer(e, -1, -1);  // no defender win: the group lives
        EXPECT_EQ(e.line.cur_ply.reply_def, kPass);
        EXPECT_EQ(e.x64.question.question_mode, 4);
        EXPECT_EQ(e.line.cur_ply.question_state, 2);
        const tsume_rs* rs = tsucore::tsumep(e, TSU_OP_STEP);
        EXPECT_NE(rs->status, TSU_QUESTION);
        EXPECT_EQ(e.line.cur_ply.question_state, 6);  // answered with a reply: closed
    }
}

// Pointless points of the question area after an attacker answer: an empty
// point all of whose neighbours are attacker stones goes, unless it is the
// answer; off the first line one defender stone diagonal to it still lets it go.
TEST(CoreRuleP, PointlessQuestionPoints) {
    const Rows rows = {
        "X.XO..TM", "XXXO..TM", ".X.X..TM", "XXXX..TM", "......TM", "TTTTTTTM", "MMMMMMMM", "########",
    };
    struct Case {
        int r_row, r_col;  // the answer; -1 none
        Rows gone;         // 'x': excluded by the mask
    };
    const Case cases[] = {
        {2, 0, {"Xx", "XX", ".X.", "", "", ""}},
        {0, 1, {"X.", "XX", "xX.", "", "", ""}},
        {-1, -1, {"", "", "", "", "", ""}},
    };
    for (const Case& c : cases) {
        Node L = load(rows, 2);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        ASSERT_EQ(e.line.defender_to_move, 0);
        // The node's own exclusions of the three eye points are lifted so only
        // the mask speaks.
        const M eyes = L.at(0, 1) | L.at(2, 0) | L.at(2, 2);
        e.line.cur_ply.excluded &= ~eyes;
        e.line.cur_ply.question_mask = e.geo.region_mask;
        const M before = e.line.cur_ply.excluded;
        tsucore::tlpmask(e, c.r_row < 0 ? -1 : L.idx(c.r_row, c.r_col));
        M want = L.marks(c.gone, 'x');
        // (2,2) has one defender stone diagonal off the first line: it goes
        // whenever the mask runs.
        if (c.r_row >= 0) want |= L.at(2, 2);
        EXPECT_EQ(e.line.cur_ply.excluded & ~before, want) << c.r_row << "," << c.r_col;
    }
}

// Focus point of an attacker-first question by the edge rule: from the
// defender's first-line area point the line runs along the edge inside the
// question area and is read from its far end.
TEST(CoreRuleP, FocusByTheEdgeRule) {
    const Rows rows = {
        "........M", "..X.X...M", "........M", "........M", "TTTTTTTTM",
        "MMMMMMMMM", "#########", "#########", "#########",
    };
    struct Case {
        Rows q0;     // 'q': question area
        Rows q1;     // 'q': question group
        bool tried;  // the candidate is among the tried moves
        int fr, fc;  // expected focus point, -1 none
    };
    const Case cases[] = {
        // The far end has the group straight below it on the second line.
        {{"..qqqqq"}, {"", "..q"}, true, 0, 2},
        {{"..qqqqq"}, {"", "..q"}, false, -1, -1},
        // Only diagonal to the group at the far end, with no point beyond it.
        {{"..qqqqq"}, {"", "...q"}, true, -1, -1},
        // Diagonal to the group one point in, all its neighbours empty and in
        // the area: that point.
        {{"..qqqqq", "...q"}, {"", "....q"}, true, 0, 3},
        // Its neighbour below is not in the area: no focus.
        {{"..qqqqq"}, {"", "....q"}, true, -1, -1},
    };
    for (const Case& c : cases) {
        Node L = load(rows, 2);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        e.x64.question.question_masks[0] = L.marks(c.q0, 'q');
        e.x64.question.question_masks[1] = L.marks(c.q1, 'q');
        e.node.vald.enc_area[1] = L.at(0, 6);
        e.node.vald.enc_wall[1] = 0;
        e.node.vald.ladder_strings2 = 0;
        const M cand = L.at(0, c.fc < 0 ? 2 : c.fc);
        if (c.tried) e.node.vald.tried |= L.at(0, 2) | L.at(0, 3);
        else e.node.vald.tried &= ~cand;
        const int want = c.fr < 0 ? -1 : L.pt(c.fr, c.fc);
        EXPECT_EQ(tsucore::tlpfocus(e), want) << board_text(c.q0) << board_text(c.q1);
    }
}

// The same situation again: the GP cache answers without a question.
TEST(CoreRuleP, RepeatedSituationFromTheCache) {
    // Attacker, mode 0 answered "lives" (the pass): a later look at the same node
    // finds it (a counted hit) and poses nothing.
    {
        Node L = load(kAttackerAsks, 2);
        Obj& e = L.e();
        ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
        tsucore::tsumer(e, -1, -1);
        const ply_record<M> node = e.line.cur_ply;
        e.report.tsume_rs.status = TSU_RUNNING;
        e.line.cur_ply.question_state = 0;
        e.line.cur_ply.reply_def = e.line.cur_ply.reply_att = -1;
        const int hits = e.report.tsume_st.gp_counters[4];
        tsucore::tlsctl(e);
        EXPECT_NE(e.report.tsume_rs.status, TSU_QUESTION);
        EXPECT_EQ(e.report.tsume_st.gp_counters[4], hits + 1);
        EXPECT_EQ(e.line.cur_ply.reply_def, kPass);
        EXPECT_EQ(e.x64.question.question_masks[0], node.question_mask);
    }
    // Defender: a stored -1 ("no saving move") answers the same question the
    // next time the node is looked at, with nothing posed and nothing stored.
    {
        Node L = load(kDefenderAsks, 1);
        Obj& e = L.e();
        ASSERT_EQ(tsucore::tsumep(e, TSU_OP_STEP)->status, TSU_QUESTION);
        tsucore::tsumer(e, -1, -1);
        const int regs = e.report.tsume_st.gp_counters[1], misses = e.report.tsume_st.gp_counters[2];
        e.report.tsume_rs.status = TSU_RUNNING;
        e.line.cur_ply.question_state = 0;
        tsucore::tlsctl(e);
        EXPECT_NE(e.report.tsume_rs.status, TSU_QUESTION);
        EXPECT_EQ(e.line.cur_ply.question_state, 2);
        EXPECT_EQ(e.line.cur_ply.reply_def, -1);
        EXPECT_EQ(e.report.tsume_st.gp_counters[1], regs);
        EXPECT_EQ(e.report.tsume_st.gp_counters[2], misses);
        // A winning answer is not reused for the defender: the target's bit in
        // the group keeps it from matching, so the question is posed again.
        Node K = load(kDefenderAsks, 1);
        Obj& f = K.e();
        ASSERT_EQ(tsucore::tsumep(f, TSU_OP_STEP)->status, TSU_QUESTION);
        tsucore::tsumer(f, K.pt(0, 2), -1);
        f.report.tsume_rs.status = TSU_RUNNING;
        f.line.cur_ply = ply_record<M>{};
        f.line.cur_ply.state = 1;
        f.line.cur_ply.reply_def = f.line.cur_ply.reply_att = -1;
        f.line.cur_ply.prev_ko = f.line.cur_ply.ko_point = kPass;
        tsucore::tlsctl(f);
        EXPECT_EQ(f.report.tsume_rs.status, TSU_QUESTION);
    }
}

// A step at status 101 whose node cursor has moved, and an attacker question
// whose group holds no string, are internal inconsistencies: status 24, no stop.
TEST(CoreRuleP, InconsistenciesEndInAnOrderlyStatus) {
    {
        Node L = load(kAttackerAsks, 2);
        Obj& e = L.e();
        tsucore::tsuchk(e);
        tsucore::tlpchk0(e);
        ASSERT_EQ(e.line.cur_ply.question_state, 1);
        e.x64.question.question_masks[1] = 0;
        const tsume_rs* rs = tsucore::tsu_guard(e, [&] {
            tsucore::tlpexe(e);
            return &e.report.tsume_rs;
        });
        EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
        EXPECT_EQ(e.report.internal_error, 1);
    }
    {
        // Questions come up below the root of this search.
        code_board cb({
            "MO..TM#",
            "MO..OM#",
            "MO..OM#",
            "MO..OM#",
            "M..OOM#",
            "MMMMMM#",
            "#######",
        });
        cb.pa.to_move = 1;
        cb.pa.rule_bits = TSU_RULE_P;
        cb.pa.memory_budget = std::int64_t{1} << 24;
        tsuctb::BanDefine64b(cb.n);
        ASSERT_EQ(tsuctb::tsu_i64b(cb.rec())->status, TSU_RUNNING);
        const tsume_rs* rs = nullptr;
        // A question below the root.
        bool deep = false;
        for (int k = 0; k < 100000 && !deep; ++k) {
            rs = tsuctb::tsu_p64b(TSU_OP_STEP);
            if (rs->status == TSU_QUESTION) {
                if (rs->depth > 0) deep = true;
                else rs = tsuctb::tsu_r64b(-1, -1);
            } else if (rs->status >= 0) {
                break;
            }
        }
        ASSERT_TRUE(deep);
        rs = tsuctb::tsu_r64b(-1, -1);
        ASSERT_EQ(rs->status, TSU_ANSWERED);
        tsuctb::current()->line.cand_cursor[rs->depth] = 2;
        rs = tsuctb::tsu_p64b(TSU_OP_STEP);
        EXPECT_EQ(rs->status, TSU_INTERNAL_ERROR);
        EXPECT_EQ(tsuctb::tsu_p64b(TSU_OP_STEP)->status, TSU_INTERNAL_ERROR);
        tsuctb::tsu_p64b(TSU_OP_FREE);
    }
}

// The whole chain: questions answered by the 32-bit core (which never asks
// one itself), and the same verdicts and winning first moves as without the rule.
TEST(CoreRuleP, DriveAnswersQuestions) {
    std::mt19937 rng(7);
    int asked = 0;
    std::vector<vaktest::tiny_problem> problems = vaktest::textbook_shapes();
    problems.push_back({"defender asks", kDefenderAsks, 1});
    problems.push_back({"attacker asks", kAttackerAsks, 2});
    for (int k = 0; k < 60; ++k) {
        auto p = vaktest::random_tiny(rng, vaktest::tiny_place(k % 3), 14, 20);
        p.to_move = k % 2 ? 1 : 2;
        problems.push_back(p);
    }
    for (const auto& p : problems) {
        vaktest::drive_options o;
        o.width = 64;
        o.to_move = p.to_move;
        o.flat = 0;
        o.max_steps = 2'000'000;
        const auto off = vaktest::drive_core(p.rows, o);
        o.rule_p = true;
        const auto on = vaktest::drive_core(p.rows, o);
        ASSERT_FALSE(off.capped || on.capped) << board_text(p.rows);
        EXPECT_EQ(on.status, off.status) << board_text(p.rows);
        EXPECT_EQ(on.wins, off.wins) << board_text(p.rows);
        EXPECT_EQ(on.nested, 0);
        EXPECT_EQ(off.questions, 0);
        EXPECT_EQ(on.gp_registrations, on.questions - on.failed_answers) << board_text(p.rows);
        asked += on.questions;
    }
    EXPECT_GT(asked, 0);
}

}  // namespace
