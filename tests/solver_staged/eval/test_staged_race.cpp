// Capturing-race check on prepared staged nodes: area counts, the race target
// with its cutting point, the room test, overlapping merged groups, what the
// calls write, and the race target as read back by a later ply.
#include <gtest/gtest.h>

#include "solver_staged/eval/attacker_work.h"
#include "solver_staged/eval/race.h"
#include "tests/support/staged_eval.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;

// A crosscut: the attacker's stone (1,3) cuts the target's group (left) from
// the defender string (0,3)-(1,5) (right); the wall below is loose at (2,4).
const Board kCrosscut = {"T.XOO...M", "OOOXOO..M", "....X...M", "...X....M", "XXXXXXXXM",
                         "MMMMMMMMM", "#########", "#########", "#########"};
// The same with the top gap open: both strings share the liberty (0,2).
const Board kSharedGap = {"T..OO...M", "OOOXOO..M", "....X...M", "...X....M", "XXXXXXXXM",
                          "MMMMMMMMM", "#########", "#########", "#########"};

struct race_node : vaktest::staged_eval_node {
    tsucr::btlchkargs_t a{};
    // Outside checks, then the race record's inputs as the evaluation fills them.
    void inputs() {
        outside_all();
        tsucr::environment& en = e();
        a = tsucr::btlchkargs_t{};
        a.cands = w.eval_outside;
        a.small_areas = en.node.vald.small_areas;
        a.targets = w.eval_outside & w.eval_zone[tsucr::kPass] & ~en.node.vald.atari;
        en.line.btl_code[en.line.depth] = en.line.btl_point[en.line.depth] = -1;
    }
    // The cutting stone (1,3) left outside the outside mask and the targets.
    void free_cut() {
        const mask cut = cells({{1, 3}});
        w.eval_outside_after[tsucr::kPass] &= ~cut;
        a.targets &= ~cut;
    }
    void current() { tsucr::btlchk(e(), w, tsucr::kPass, safe, a); }
};

TEST(StagedRace, AtMostOneAreaGivesNoRace) {
    for (const Board& rows : vaktest::kStagedOpenShapes) {
        SCOPED_TRACE(rows[0]);
        race_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        n.inputs();
        n.w.btl_area_count = 99;
        n.current();
        const tsucr::environment& e = n.e();
        EXPECT_LE(n.w.btl_area_count, 1);
        EXPECT_EQ(n.a.result, -1);
        EXPECT_EQ(e.line.btl_code[0], -1);
        EXPECT_EQ(e.line.btl_point[0], -1);
        EXPECT_EQ(n.a.race, 0u);
    }
}

TEST(StagedRace, CrosscutWithoutRoomGivesNoRace) {
    race_node n;
    ASSERT_EQ(n.prepare(kCrosscut), TSU_RUNNING);
    n.inputs();
    n.free_cut();
    n.current();
    EXPECT_EQ(n.w.btl_area_count, 2) << "the cut splits the region in two race areas";
    EXPECT_EQ(n.a.race_str, n.cells({{1, 3}})) << "the cutting stone is the race point";
    EXPECT_EQ(n.a.result, -1) << "the cutting stone has no open point two steps away";
    EXPECT_EQ(n.e().line.btl_code[0], -1);
    EXPECT_EQ(n.e().line.btl_point[0], -1);
}

TEST(StagedRace, CrosscutTargetAndCuttingPoint) {
    race_node n;
    ASSERT_EQ(n.prepare(kCrosscut), TSU_RUNNING);
    n.inputs();
    n.free_cut();
    // Open space beside the cutting stone, out of the enclosure.
    tsucr::vald_t& v = n.e().node.vald;
    v.open_area = n.cells({{2, 3}, {2, 2}});
    v.enc_area = 0;
    n.current();
    const tsucr::environment& e = n.e();
    // The right string (three liberties) scores better than the target's group.
    EXPECT_EQ(n.a.result, n.idx(0, 3));
    EXPECT_EQ(e.line.btl_code[0], n.idx(0, 3));
    EXPECT_EQ(e.line.btl_point[0], n.idx(1, 3));
    EXPECT_NE(n.a.race, 0u);
    EXPECT_TRUE(tsucr::within(n.a.race, v.empty)) << "race moves are empty points";
    int p = 0;
    EXPECT_EQ(tsucr::race_target(e, 0, &p), n.idx(0, 3));
    EXPECT_EQ(p, n.idx(1, 3));
}

// Two plies on, after a move the parent checked, the race goes on against
// the same string: its area scores 1 and beats the better-scoring one.
TEST(StagedRace, ContinuationKeepsTheEarlierTarget) {
    race_node n;
    ASSERT_EQ(n.prepare(kCrosscut), TSU_RUNNING);
    n.inputs();
    n.free_cut();
    tsucr::environment& e = n.e();
    tsucr::vald_t& v = e.node.vald;
    v.open_area = n.cells({{2, 3}, {2, 2}});
    v.enc_area = 0;
    const int last = e.stack.gamt_cur->point;
    ASSERT_TRUE(last >= 0 && last < tsucr::kPass);
    e.line.depth = 2;
    e.line.btl_code[2] = e.line.btl_point[2] = -1;
    e.line.btl_code[0] = n.idx(0, 0);
    e.line.plies[1].chk_moves = bit(last);
    n.current();
    EXPECT_EQ(n.a.result, n.idx(0, 0)) << "the target group's area, not the right string";
    EXPECT_EQ(e.line.btl_code[2], n.idx(0, 0));
    EXPECT_EQ(e.line.btl_point[2], n.idx(1, 3));
    // Without the parent's check of the last move the better score wins.
    e.line.plies[1].chk_moves = 0;
    e.line.btl_code[2] = e.line.btl_point[2] = -1;
    n.a.race = 0;
    n.current();
    EXPECT_EQ(n.a.result, n.idx(0, 3));
}

TEST(StagedRace, OverlappingMergedGroupsGiveNoRace) {
    race_node n;
    ASSERT_EQ(n.prepare(kSharedGap), TSU_RUNNING);
    n.inputs();
    n.free_cut();
    tsucr::environment& e = n.e();
    tsucr::vald_t& v = e.node.vald;
    // The gap belongs to the outer mask (it splits the two areas); the node
    // analysis marks the stones beside the cut.
    e.node.cand_eval[tsucr::kPass].ob_mask |= n.cells({{0, 2}});
    v.touch_nolib[0] |= n.cells({{1, 2}, {0, 3}});
    v.touch_nolib[1] |= n.cells({{1, 3}});
    v.open_area = n.cells({{2, 3}, {2, 2}});
    v.enc_area = 0;
    n.current();
    EXPECT_EQ(n.w.btl_area_count, 2);
    EXPECT_EQ(n.a.result, -1) << "both merged groups hold the shared liberty";
    EXPECT_EQ(e.line.btl_code[0], -1);
    EXPECT_TRUE(tsucr::has(n.w.btl_seen, n.idx(0, 2)));
}

// The current call writes only the record, the ply's race words, btl_seen and
// the area count; trial calls add only to the record's outputs, the ply's race
// point and the trial's race-area size.
TEST(StagedRace, WritesOnlyItsMembers) {
    for (const Board& rows : {kCrosscut, vaktest::kStagedOpenShapes[0], vaktest::kStagedOpenShapes[3]}) {
        SCOPED_TRACE(rows[0]);
        race_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        n.inputs();
        tsucr::environment& e = n.e();
        auto before = vaktest::object_bytes(e);
        auto work_before = vaktest::object_bytes(n.w);
        const tsucr::eval_work_t w0 = n.w;
        n.current();
        n.w.btl_seen = w0.btl_seen;
        n.w.btl_area_count = w0.btl_area_count;
        e.line.btl_code[0] = e.line.btl_point[0] = -1;
        std::size_t at = 0;
        EXPECT_TRUE(vaktest::same_bytes(e, before, &at)) << "changed byte at offset " << at;
        EXPECT_TRUE(vaktest::same_bytes(n.w, work_before, &at)) << "changed work byte at offset " << at;
        const tsucr::btlchkargs_t a0 = n.a;
        for (int x : tsucr::points(n.tried())) {
            before = vaktest::object_bytes(e);
            work_before = vaktest::object_bytes(n.w);
            const int size0 = e.node.cand_eval[x].btl_size;
            const int point0 = e.line.btl_point[0];
            tsucr::btlchk(e, n.w, x, n.safe, n.a);
            e.node.cand_eval[x].btl_size = size0;
            e.line.btl_point[0] = point0;
            EXPECT_TRUE(vaktest::same_bytes(e, before, &at)) << x << ": changed byte at offset " << at;
            EXPECT_TRUE(vaktest::same_bytes(n.w, work_before, &at)) << x << ": changed work byte at offset " << at;
        }
        // Trial calls only add outputs; the inputs and the current call's results stay.
        EXPECT_EQ(n.a.cands, a0.cands);
        EXPECT_EQ(n.a.targets, a0.targets);
        EXPECT_EQ(n.a.result, a0.result);
        EXPECT_EQ(n.a.race, a0.race);
        EXPECT_EQ(n.a.race_str, a0.race_str);
        EXPECT_EQ(n.a.race_str2, a0.race_str2);
        EXPECT_TRUE(tsucr::within(a0.out_pts, n.a.out_pts));
        EXPECT_TRUE(tsucr::within(n.a.out_pts2 | n.a.out_libs, n.a.out_pts));
        EXPECT_FALSE(n.a.out_pts & n.a.race_str2) << "a move inside the last target-free area is never accepted";
    }
}

// Trial calls that find no more race areas than the current position did nothing.
TEST(StagedRace, TrialCallsNeedMoreAreas) {
    race_node n;
    ASSERT_EQ(n.prepare(vaktest::kStagedOpenShapes[3]), TSU_RUNNING);
    n.inputs();
    n.current();
    n.w.btl_area_count = 64;
    const tsucr::btlchkargs_t a0 = n.a;
    for (int x : tsucr::points(n.tried())) tsucr::btlchk(n.e(), n.w, x, n.safe, n.a);
    EXPECT_EQ(n.a.out_pts, a0.out_pts);
    EXPECT_EQ(n.a.out_strs, a0.out_strs);
    EXPECT_EQ(n.e().line.btl_point[0], -1);
}

// After the race check of the current position: a race whose string shares
// its liberties with a quick-tested outside point beside it is dropped, and
// then, as with no race at all, the trial moves next to wide open parts get
// their race checks; a race that stands keeps them from running. Planted on
// the crosscut: the race names the stone (2,4), the outside point beside it
// is the wall stone (3,3); the open part (2,5) lies beside the right string,
// and the trial there keeps the crosscut's two race areas, which its race
// check accepts (no other move's zone covers its race point).
TEST(StagedRace, ADroppedRaceLetsTheTrialRacesRun) {
    struct drop_case {
        const char* name;
        bool race;     // the current position's check found a race
        bool shares;   // the outside point shares the race string's liberties
        bool trial;    // the trial race at (2,5) ran and was accepted
        bool dropped;  // the race is gone afterwards
    };
    const drop_case cases[] = {
        {"no race", false, false, true, false},
        {"a race dropped", true, true, true, true},
        {"a race that stands", true, false, false, false},
    };
    for (const drop_case& c : cases) {
        SCOPED_TRACE(c.name);
        race_node n;
        ASSERT_EQ(n.prepare(kCrosscut), TSU_RUNNING);
        n.inputs();
        n.free_cut();
        tsucr::environment& e = n.e();
        tsucr::vald_t& v = e.node.vald;
        tsucr::eval_work_t& w = n.w;
        tsucr::g0_view x(e, w);
        tsucr::g0_scratch s;
        s.safe = n.safe;
        s.race = n.a;
        const int u = n.idx(2, 5), q = n.idx(3, 3);
        s.n = 1;
        s.list[0] = u;
        const tsucr::b_gamt* t = x.str(n.idx(2, 4));
        ASSERT_NE(t, nullptr);
        // The current position's race, and what decides its drop.
        s.race.race = c.race ? n.cells({{2, 3}}) : 0;
        s.race.race_str = n.cells({{2, 4}});
        s.race.result = c.race ? n.idx(0, 3) : -1;
        w.eval_outside |= bit(q) | n.cells({{4, 3}});
        v.quick_tested = bit(q);
        v.ladder_strings = v.ladder_strings2 = 0;
        e.node.cand_eval[q].shared_libs = c.shares ? t->libs : 0;
        // One wide open part at u beside the right string; u's own zone only.
        s.parts.count = 1;
        s.parts.parts[0].area = bit(u);
        s.parts.parts[0].adj = e.geo.adj_mask[u];
        s.parts.parts[0].diag = e.geo.ring2_mask[u];
        w.eval_open_closed = 0;
        v.touch[1] = 0;
        w.eval_aside = 0;
        for (int i = 0; i < tsucr::limits::W; ++i)
            if (i != u) w.eval_zone[i] = 0;
        s.race.cands = 0;
        s.race.out_pts = 0;
        w.btl_area_count = 0;
        e.line.cur_ply.life_point = n.idx(0, 0);
        tsucr::g0_race_after_current(x, s);
        EXPECT_EQ(tsucr::has(s.race.out_pts, u), c.trial);
        EXPECT_EQ(s.race.race == 0 && c.race, c.dropped);
    }
}

// A race point recorded without a target (a trial call's) reads as no race.
TEST(StagedRace, RacePointWithoutTargetIsNone) {
    race_node n;
    ASSERT_EQ(n.prepare(kCrosscut), TSU_RUNNING);
    tsucr::environment& e = n.e();
    e.line.btl_code[3] = -1;
    e.line.btl_point[3] = n.idx(1, 3);
    int p = 0;
    EXPECT_EQ(tsucr::race_target(e, 3, &p), -1);
    EXPECT_EQ(p, -1);
    e.line.btl_code[3] = 63;
    EXPECT_EQ(tsucr::race_target(e, 3, &p), -1) << "63 is no stone";
    EXPECT_EQ(tsucr::race_target(e, -1, &p), -1);
    EXPECT_EQ(tsucr::race_target(e, tsucr::limits::ply_rows, &p), -1);
}

}  // namespace
