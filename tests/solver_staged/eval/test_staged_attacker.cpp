// The attacker's move priorities on open attacker nodes left by the node
// check: what every call guarantees, the levels that tell which rule rated a
// candidate, and the mended faults.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "solver_staged/eval/attacker.h"
#include "solver_staged/eval/attacker_work.h"
#include "tests/support/staged_attack.h"
#include "tests/support/staged_life.h"
#include "tests/support/tiny_problems.h"

namespace {

using tsucr::bit;
using tsucr::has;
using tsucr::mask;
using tsucr::points;
using Board = std::vector<std::string>;

// Attacker nodes the node check leaves open: the staged open shapes, the
// textbook shapes and random tiny problems.
std::vector<Board> open_corpus() {
    std::vector<Board> all(vaktest::kStagedOpenShapes.begin(), vaktest::kStagedOpenShapes.end());
    for (const auto& t : vaktest::textbook_shapes()) all.push_back(t.rows);
    std::mt19937 rng(7);
    for (int i = 0; i < 40; ++i)
        all.push_back(vaktest::random_tiny(rng, static_cast<vaktest::tiny_place>(i % 3), 9, 13).rows);
    return all;
}

// The two-eye shape: the vital point 2 in the middle of three empty points.
const Board kThreeSpace = {"MT...OM#", "MOOOOOM#", "MMMMMMM#", "########",
                           "########", "########", "########", "########"};

TEST(StagedAttacker, EveryCallLeavesARowAndMasksItCanOrder) {
    int open = 0;
    for (const Board& rows : open_corpus()) {
        vaktest::staged_attack_node n;
        if (!n.prepare(rows)) continue;
        SCOPED_TRACE(vaktest::board_text(rows));
        ++open;
        tsucr::environment& e = n.e();
        const int d = e.line.depth;
        e.line.cur_ply.cand_mask = ~mask{0};  // garbage the call must reset
        e.line.btl_point[d] = 5;
        e.line.btl_code[d] = 6;
        tsucr::gamval0(e, n.w);
        EXPECT_EQ(e.report.internal_error, 0);
        for (int p : points(n.candidates())) {
            EXPECT_GE(n.priority(p), 1) << "candidate " << p;
            EXPECT_NE(n.rule(p), tsucr::kRuleNone) << "candidate " << p << " has no rule";
        }
        for (int p = 0; p < 63; ++p)
            if (!has(n.candidates(), p)) {
                EXPECT_EQ(n.priority(p), 0) << "unlisted point " << p;
            }
        EXPECT_TRUE(tsucr::within(e.line.cur_ply.cand_mask, e.geo.region_mask)) << "cand_mask reset to the region";
        const int bp = e.line.btl_point[d], bc = e.line.btl_code[d];
        EXPECT_TRUE(bp == -1 || (bp >= 0 && bp < 63)) << bp;
        EXPECT_TRUE(bc == -1 || (bc >= 0 && bc < 63)) << bc;
        if (bp == -1) {
            EXPECT_EQ(bc, -1) << "no race: both words -1";
        }
    }
    EXPECT_GT(open, 20);
}

TEST(StagedAttacker, AnEmptyListWritesNoPriority) {
    // The whole target area excluded: the preparation runs, the row stays 0.
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    n.e().line.cur_ply.excluded |= n.e().node.vald.tmask;
    tsucr::gamval0(n.e(), n.w);
    EXPECT_EQ(n.e().report.internal_error, 0);
    for (int p = 0; p < 64; ++p) EXPECT_EQ(n.priority(p), 0) << p;
}

TEST(StagedAttacker, TheVitalPointOfThreeLeadsAndStonesRateUntried) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    tsucr::gamval0(n.e(), n.w);
    const int vital = n.idx(0, 3), end1 = n.idx(0, 2), end2 = n.idx(0, 4);
    EXPECT_GT(n.priority(vital), n.priority(end1));
    EXPECT_GT(n.priority(vital), n.priority(end2));
    EXPECT_GE(n.priority(vital), 1536);
    // A stone of the target area is listed but never tried: 48 less no ladder.
    const tsucr::vald_t& v = n.e().node.vald;
    for (int p : points(n.candidates() & ~v.tried)) {
        EXPECT_EQ(n.rule(p), tsucr::kRuleR2);
        EXPECT_EQ(n.priority(p), 48);
    }
}

TEST(StagedAttacker, OpenPartsTakeTheirCodeBySize) {
    // Below 3 points the part takes 0xaa and the link count; above 9 points
    // it is not looked up and its verdict is 2. The corpus has small parts;
    // a 3x6 corner space and a 2x6 edge space give large ones.
    int small = 0, large = 0;
    std::vector<Board> boards = open_corpus();
    boards.push_back({"......OM", "......OM", "......OM", "TOOOOOOM", "MMMMMMMM", "########", "########", "########"});
    boards.push_back({"MO......OM", "MO......OM", "MTOOOOOOOM", "MMMMMMMMMM", "##########", "##########", "##########",
                      "##########", "##########", "##########"});
    for (const Board& rows : boards) {
        vaktest::staged_attack_node n;
        if (!n.prepare(rows)) continue;
        tsucr::open_parts_t parts{};
        tsucr::eval_inputs(n.e(), n.w, &parts);
        for (int k = 0; k < parts.count; ++k) {
            const auto& pt = parts.parts[k];
            const int size = tsucr::cnt(pt.area);
            if (size < 3) {
                ++small;
                EXPECT_EQ(pt.code, 0xaa);
            } else if (size > 9) {
                ++large;
                EXPECT_EQ(pt.code, -1);
                EXPECT_EQ(pt.verdict, 2);
            }
        }
    }
    EXPECT_GT(small, 0);
    EXPECT_GT(large, 0);
}

// Runs the preparation of gamval0 up to the open parts on a prepared node.
struct prepared {
    tsucr::g0_scratch s;
    tsucr::g0_view x;
    prepared(tsucr::environment& e, tsucr::eval_work_t& w) : x(e, w) {
        for (int p : points(e.node.vald.tmask & ~e.line.cur_ply.excluded & e.geo.region_mask & ~bit(63)))
            s.list[s.n++] = p;
        s.safe = tsucr::eval_inputs(e, w, &s.parts);
    }
};

TEST(StagedAttacker, CentreTiesGoToTheLowerIndex) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    // One part of two points, both next to attacker stones: equal scores.
    const int a = n.idx(0, 2), b = n.idx(0, 3);
    pr.s.parts.count = 1;
    pr.s.parts.parts[0].area = bit(a) | bit(b);
    pr.x.att |= bit(n.idx(1, 2)) | bit(n.idx(1, 3));
    tsucr::g0_open_parts(pr.x, pr.s);
    EXPECT_EQ(pr.s.centre_score[a], pr.s.centre_score[b]);
    EXPECT_EQ(pr.s.best_centre, std::min(a, b));
}

TEST(StagedAttacker, FinalValuesFloorAtOne) {
    // A base value far below 1 (48 less a long ladder string) ends at 1.
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    const int p = n.idx(0, 2);
    tsucr::g0_cand k = tsucr::g0_quantities(pr.x, pr.s, p);
    n.w.eval_marks |= bit(p);  // no second look
    EXPECT_EQ(tsucr::g0_final(pr.x, pr.s, k, 48 - 60), 1);
}

// The node of kThreeSpace with edit applied to the node analysis after the
// node check; the priorities of gamval0.
template <class F>
vaktest::staged_attack_node rated(const Board& rows, F&& edit) {
    vaktest::staged_attack_node n;
    EXPECT_TRUE(n.prepare(rows));
    edit(n);
    tsucr::gamval0(n.e(), n.w);
    return n;
}

TEST(StagedAttacker, TellingValues) {
    // No life point (or an empty one): no string to remove, R1 never fires.
    for (int lp : {-1, 2}) {
        auto n = rated(kThreeSpace, [&](vaktest::staged_attack_node& m) { m.e().line.cur_ply.life_point = lp; });
        for (int p : points(n.candidates())) {
            EXPECT_NE(n.rule(p), tsucr::kRuleR1) << "life point " << lp;
            EXPECT_GE(n.priority(p), 1);
        }
    }
    // Escape point: at least n_out + 2560.
    {
        int p = -1;
        auto n = rated(kThreeSpace, [&](vaktest::staged_attack_node& m) {
            p = m.idx(0, 3);
            m.e().node.vald.esc_pts |= bit(p);
        });
        EXPECT_GE(n.priority(p), 2560);
    }
    // Ko retake: a defender ko point in the open area that gains no outside
    // point and leaves no defender stone in atari next to it ends at 4,
    // whatever it earned before (the vital point included).
    for (int c : {2, 3, 4}) {
        int p = -1;
        auto n = rated(kThreeSpace, [&](vaktest::staged_attack_node& m) {
            p = m.idx(0, c);
            m.e().node.vald.kos_def |= bit(p);
        });
        ASSERT_TRUE(has(n.w.eval_open, p));
        EXPECT_EQ(n.priority(p), 4) << "column " << c;
    }
    // Pocket fill: a candidate inside the current pockets whose own pockets
    // miss its neighbours ends at 1 (2 on an attacker shared liberty).
    {
        int p = -1;
        auto n = rated(kThreeSpace, [&](vaktest::staged_attack_node& m) {
            p = m.idx(0, 4);
            m.e().node.cand_eval[63].enc_extra |= bit(p);
            m.e().node.cand_eval[p].enc_extra = 0;
        });
        EXPECT_EQ(n.priority(p), has(n.e().node.vald.shared_libs[0], p) ? 2 : 1);
    }
}

TEST(StagedAttacker, RemovingTheLifePointStringRates3072) {
    // On every open node with a capturing trial: the life point moved onto a
    // defender stone the trial captures makes that candidate R1.
    int found = 0;
    for (const Board& rows : open_corpus()) {
        vaktest::staged_attack_node n;
        if (!n.prepare(rows)) continue;
        tsucr::environment& e = n.e();
        const tsucr::vald_t& v = e.node.vald;
        int cap = -1, stone = -1;
        for (int p : points(n.candidates() & v.tried & ~v.kos_def & ~e.node.cand_eval[63].enc_extra)) {
            const tsucr::b_gamt* t = tsucr::trial_string(e, p, p);
            if (t && (t->captured & v.stone[1])) {
                cap = p;
                stone = tsucr::low(t->captured & v.stone[1]);
                break;
            }
        }
        if (cap < 0) continue;
        SCOPED_TRACE(vaktest::board_text(rows));
        e.line.cur_ply.life_point = stone;
        tsucr::gamval0(e, n.w);
        if (n.rule(cap) >= tsucr::kRuleA1) continue;  // the follow-up rating has no first rules
        ++found;
        EXPECT_EQ(n.rule(cap), tsucr::kRuleR1);
        EXPECT_GE(n.priority(cap), 3072);
    }
    EXPECT_GT(found, 0);
}

TEST(StagedAttacker, RaceRatingStartsAt1812OnAStraightDefenderSharedLiberty) {
    // The race target's liberties meet the defender's shared liberties: 1812
    // on a straight point among them, 1796 on one of them only, 1792 else;
    // the bits and counts added after the start are the same for all three.
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    tsucr::environment& e = n.e();
    const int p = n.idx(0, 3), target = n.idx(1, 3);
    n.w.eval_marks &= ~bit(p);
    n.w.eval_aside &= ~bit(p);
    const tsucr::b_gamt* t = pr.x.str(target);
    ASSERT_NE(t, nullptr);
    pr.s.race.race = bit(p);
    pr.s.race.result = target;
    auto base = [&](bool sl1, bool straight) {
        e.node.vald.shared_libs[1] = (t->libs & ~bit(p)) | (sl1 ? bit(p) : 0);
        n.w.eval_straight = straight ? bit(p) : 0;
        tsucr::g0_cand k = tsucr::g0_quantities(pr.x, pr.s, p);
        k.weak_p = 0;
        const int v = tsucr::g0_base_value(pr.x, pr.s, k);
        EXPECT_EQ(n.rule(p), tsucr::kRuleRace);
        return v;
    };
    const int straight = base(true, true), shared = base(true, false), other = base(false, false);
    EXPECT_EQ(straight - shared, 16);
    EXPECT_EQ(shared - other, 4);
    EXPECT_GE(straight, 1812 - 1);
}

// The open rating's centrality: a single open part adds the candidate's own
// centre score, more parts add 16, whether or not the part has a best centre
// (a part with an empty point away from every attacker stone has none); the
// marks of a best centre next to or diagonal to p come on top only with one.
TEST(StagedAttacker, TheOpenRatingCountsCentralityWithoutABestCentre) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    tsucr::environment& e = n.e();
    tsucr::vald_t& v = e.node.vald;
    const int p = n.idx(0, 3);
    // Nothing ahead of the open rating claims p.
    n.w.eval_marks &= ~bit(p);
    n.w.eval_aside &= ~bit(p);
    n.w.eval_open |= bit(p);
    e.node.cand_eval[p].enc_extra = e.node.cand_eval[63].enc_extra = 0;
    e.node.cand_eval[63].eyes_att &= ~bit(p);
    v.shared_libs[0] = v.gap_pair[0] = 0;
    pr.s.race.race = 0;
    pr.s.big_flood = 0;
    pr.s.reply = 0;
    pr.s.best_centre = -1;
    struct centre_case {
        const char* name;
        int parts, score, added;
    };
    const centre_case cases[] = {
        {"one part, score 0", 1, 0, 0},
        {"one part, score 9", 1, 9, 9},
        {"two parts: 16 whatever the score", 2, 9, 16},
    };
    int base0 = 0;
    for (const centre_case& c : cases) {
        pr.s.parts.count = c.parts;
        pr.s.centre_score[p] = c.score;
        tsucr::g0_cand k = tsucr::g0_quantities(pr.x, pr.s, p);
        k.weak_p = 0;
        k.n_out = 0;
        ASSERT_EQ(k.lad, 0);
        ASSERT_LT(k.nz, 3);
        const int b = tsucr::g0_base_value(pr.x, pr.s, k);
        ASSERT_EQ(n.rule(p), tsucr::kRuleOpen) << c.name;
        if (c.added == 0) base0 = b;
        EXPECT_EQ(b - base0, c.added) << c.name;
    }
}

// The out rating's closed case: a part p puts outside counts for the
// two-cover parts (those two candidates' walls enclose) whether or not p's
// own wall encloses it; when every covered part is such a part, p rates 896
// (no other part counts), else, with no inner part, 960.
TEST(StagedAttacker, TheClosedOutRatingCountsTwoCoverPartsOutsideTheWall) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    tsucr::environment& e = n.e();
    tsucr::vald_t& v = e.node.vald;
    const int p = n.idx(0, 3), q = n.idx(0, 2);
    // Nothing ahead of the out rating's closed case claims p.
    n.w.eval_marks &= ~bit(p);
    n.w.eval_aside &= ~bit(p);
    n.w.eval_twin_hits = n.w.eval_unique_out = 0;
    v.marked_libs &= ~bit(p);
    v.gap_pair[0] = 0;
    pr.s.race.race = pr.s.race.out_pts = 0;
    pr.s.reply = 0;
    pr.s.parts.count = 1;
    pr.s.parts.parts[0].area = bit(q);
    tsucr::candval_t& C = e.node.cand_eval[p];
    struct two_case {
        const char* name;
        bool enclosed;  // p's wall encloses the part
        bool two;       // the part is a two-cover part
        int level;
    };
    const two_case cases[] = {
        {"a two-cover part p encloses", true, true, 896},
        {"a two-cover part p only puts outside", false, true, 896},
        {"a part p only puts outside", false, false, 960},
    };
    int base0 = 0;
    for (const two_case& c : cases) {
        SCOPED_TRACE(c.name);
        C.enc_area = c.enclosed ? (C.enc_area | bit(q)) : (C.enc_area & ~bit(q));
        pr.s.two_cover = c.two ? bit(q) : 0;
        tsucr::g0_cand k = tsucr::g0_quantities(pr.x, pr.s, p);
        k.weak_p = 0;
        k.n_out = 1;
        k.out_p = 0;
        k.O = bit(p) | bit(q);
        ASSERT_EQ(k.lad, 0);
        const int b = tsucr::g0_base_value(pr.x, pr.s, k);
        ASSERT_EQ(n.rule(p), tsucr::kRuleOut);
        if (&c == &cases[0]) base0 = b;
        EXPECT_EQ(b - base0, c.level - cases[0].level);
    }
}

// The cut candidate: the last candidate whose target zone leaves cut
// strings out gets the bonus, unless another tried candidate's enclosure
// holds every empty neighbour of the strings it leaves out; the neighbours
// of cut strings inside its target zone do not count.
TEST(StagedAttacker, TheCutCandidateLooksAtTheStringsItLeavesOut) {
    // Two defender strings: the target's in the corner, a stone at (1,4).
    const Board two_strings = {"T..X.XM", "OO.XOXM", "XXXX.XM", "MMMMMMM", "#######", "#######", "#######"};
    struct cut_case {
        const char* name;
        std::vector<std::pair<int, int>> enclosed;  // the other candidate's enclosure
        bool marked;                                // the candidate gets the bonus
    };
    const cut_case cases[] = {
        {"the other candidate encloses the left-out stone's empty neighbours", {{0, 4}, {2, 4}}, false},
        {"it encloses one of them", {{0, 4}}, true},
    };
    for (const cut_case& c : cases) {
        SCOPED_TRACE(c.name);
        vaktest::staged_attack_node n;
        ASSERT_TRUE(n.prepare(two_strings));
        prepared pr(n.e(), n.w);
        tsucr::environment& e = n.e();
        // Two tried candidates: b, last in the list, and a.
        const int a = n.idx(0, 1), b = n.idx(0, 2);
        pr.s.n = 2;
        pr.s.list[0] = a;
        pr.s.list[1] = b;
        e.node.vald.tried |= bit(a) | bit(b);
        e.node.cand_eval[a].tgt_zone = 0;
        const mask inside = n.cells({{0, 0}, {1, 0}, {1, 1}}), left_out = n.cells({{1, 4}});
        e.node.cand_eval[b].tgt_zone = inside;
        e.node.cand_eval[b].atari = 0;
        e.node.cand_eval[a].enc_area = n.cells(c.enclosed);
        e.node.vald.open_area = e.geo.region_mask;
        pr.s.cut_strings = inside | left_out;
        tsucr::g0_cut_candidate(pr.x, pr.s);
        EXPECT_EQ(n.w.eval_cut_cands, c.marked ? bit(b) : 0u);
        EXPECT_EQ(n.w.eval_bonus[b] != 0, c.marked);
    }
}

TEST(StagedAttacker, FollowUpRatingRaisesTheFollowSetAndTheSecondReply) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    prepared pr(n.e(), n.w);
    tsucr::environment& e = n.e();
    const int f = n.idx(0, 3), r = n.idx(0, 2);
    e.line.cur_ply.second_reply = r;
    // Nothing ahead of the second-reply rule claims r: not marked or aside,
    // no follow-up of the current position, no ladder on it, no escape wall.
    n.w.eval_marks &= ~bit(r);
    n.w.eval_aside &= ~bit(r);
    e.node.cand_eval[63].enc_extra &= ~bit(r);
    e.node.cand_eval[r].ladder_strs = 0;
    e.node.vald.esc_ext &= ~bit(r);
    tsucr::gamval0a0(e, n.w, 63, bit(f), pr.s.n, pr.s.list);
    EXPECT_EQ(n.rule(f), tsucr::kRuleA1);
    EXPECT_GE(n.priority(f), 2816 + tsucr::cnt(e.node.cand_eval[f].enc_area & e.node.vald.open_area));
    EXPECT_EQ(n.rule(r), tsucr::kRuleA8);
    EXPECT_GE(n.priority(r), 1536);
    for (int p : points(n.candidates())) EXPECT_GE(n.priority(p), 1);
}

TEST(StagedAttacker, StageORecordsCountOnlyWhenStageORanAtTheNode) {
    vaktest::staged_attack_node n;
    ASSERT_TRUE(n.prepare(kThreeSpace));
    tsucr::environment& e = n.e();
    e.astage.stage_o_count = 2;  // records left by an earlier node
    e.line.cur_ply.first_reply = -1;
    e.line.cur_ply.q_reply = -1;
    e.line.cur_ply.stage_state = 0;
    EXPECT_FALSE(tsucr::stage_o_current(e));
    e.line.cur_ply.stage_state = 6;
    EXPECT_TRUE(tsucr::stage_o_current(e));
    e.line.cur_ply.first_reply = 5;  // stage p answered: stage o did not run
    EXPECT_FALSE(tsucr::stage_o_current(e));
}

}  // namespace
