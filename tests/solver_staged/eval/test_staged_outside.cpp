// Outside check on prepared staged nodes: what it writes, its invariants,
// the capturable defender strings, the candidate-mark rules, and the mended
// leftovers of an earlier node.
#include <gtest/gtest.h>

#include <functional>

#include "solver_staged/eval/outside_marks.h"
#include "solver_staged/eval/outside_work.h"
#include "tests/support/staged_eval.h"
#include "tests/support/tiny_problems.h"

namespace {

using tsucr::bit;
using tsucr::mask;
using Board = std::vector<std::string>;
using tsucr::outside::mark_outcome;
using tsucr::outside::mark_sets;

// Puts back, from the saved work area and record, every member the outside
// check of x may write, so that the rest of the object and of the work area
// w can be compared.
void restore_outside(tsucr::environment& e, tsucr::eval_work_t& w, int x, const tsucr::eval_work_t& w0,
                     const tsucr::candval_t& c0) {
    tsucr::candval_t& c = e.node.cand_eval[x];
    c.ob_mask = c0.ob_mask;
    c.ob_pts = c0.ob_pts;
    c.ob_pts2 = c0.ob_pts2;
    c.ob_pts3 = c0.ob_pts3;
    c.me_pts = c0.me_pts;
    c.me_pts2 = c0.me_pts2;
    c.me_best[0].points = c0.me_best[0].points;
    if (x == tsucr::kPass) {
        c.lib3 = c0.lib3;
        c.cnn = c0.cnn;
        c.cnn_cand = c0.cnn_cand;
        c.tgt_zone = c0.tgt_zone;
    }
    // The current position's call starts an evaluation: all rows of its own results.
    for (int i = 0; i < tsucr::limits::W; ++i) {
        if (x != tsucr::kPass && i != x) continue;
        w.eval_nout[i] = w0.eval_nout[i];
        w.eval_zone[i] = w0.eval_zone[i];
        w.eval_zone_adj[i] = w0.eval_zone_adj[i];
        w.eval_counts[i] = w0.eval_counts[i];
        w.outside_set1[i] = w0.outside_set1[i];
        w.outside_set2[i] = w0.outside_set2[i];
        w.outside_set3[i] = w0.outside_set3[i];
    }
    w.ladder_adj[x] = w0.ladder_adj[x];
    for (int i = 0; i < tsucr::limits::W; ++i) w.outside_list[i] = w0.outside_list[i];
    w.outside_count = w0.outside_count;
    w.eval_zone_ring = w0.eval_zone_ring;
    w.eval_outer_stones = w0.eval_outer_stones;
    w.eval_outer_strs = w0.eval_outer_strs;
    w.eval_single_pts = w0.eval_single_pts;
    w.outside_marks1 = w0.outside_marks1;
    w.outside_marks2 = w0.outside_marks2;
    w.outside_pair_adj = w0.outside_pair_adj;
    w.eval_marks = w0.eval_marks;
    w.eval_aside = w0.eval_aside;
    w.eval_unique_out = w0.eval_unique_out;
    w.eval_off_edge = w0.eval_off_edge;
    w.eval_twin_hits = w0.eval_twin_hits;
    w.eval_flag_pts = w0.eval_flag_pts;
    w.eval_corner_hits = w0.eval_corner_hits;
}

// An enclosed corner group with a defender string in atari on the first line
// (row 0, column 4) that the attacker's wall surrounds.
const Board kAtariStone = {"T..X.XM", "OO.XOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};

// A defender stone with two liberties in a pocket of the wall, and the same
// with the pocket open below.
const Board kTwoLibShut = {"T..X.XM", "OO.XOXM", "XXXX.XM", "MMMMMMM", "#######", "#######", "#######"};
const Board kTwoLibOpen = {"T..X.XM", "OO.XOXM", "XXX..XM", "MMMMMMM", "#######", "#######", "#######"};

// The marked wall touches only sound defender stones: no outside area.
const Board kSealedWall = {"T..OM", "...OM", "OOOOM", "MMMMM", "#####"};

std::vector<Board> shapes() {
    std::vector<Board> s = vaktest::kStagedOpenShapes;
    s.push_back(kAtariStone);
    s.push_back(kSealedWall);
    s.push_back(kTwoLibOpen);
    return s;
}

TEST(StagedOutside, WritesOnlyItsMembers) {
    for (const Board& rows : shapes()) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        n.outside_all();
        tsucr::environment& e = n.e();
        for (int x : tsucr::points(mask(n.tried() | bit(tsucr::kPass)))) {
            SCOPED_TRACE(x);
            const auto before = vaktest::object_bytes(e);
            const tsucr::eval_work_t w0 = n.w;
            const auto work_before = vaktest::object_bytes(n.w);
            const tsucr::candval_t c0 = e.node.cand_eval[x];
            tsucr::obchk(e, n.w, x, n.safe);
            restore_outside(e, n.w, x, w0, c0);
            std::size_t at = 0;
            EXPECT_TRUE(vaktest::same_bytes(e, before, &at)) << "changed byte at offset " << at;
            EXPECT_TRUE(vaktest::same_bytes(n.w, work_before, &at)) << "changed work byte at offset " << at;
        }
    }
}

TEST(StagedOutside, Invariants) {
    int empty_counts = 0;
    for (const Board& rows : shapes()) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        n.outside_all();
        tsucr::environment& e = n.e();
        const mask off_region = ~e.geo.region_mask;
        for (int x : tsucr::points(mask(n.tried() | bit(tsucr::kPass)))) {
            SCOPED_TRACE(x);
            const mask res = tsucr::obchk(e, n.w, x, n.safe);
            const tsucr::candval_t& c = e.node.cand_eval[x];
            EXPECT_LE(n.w.outside_count, 4);
            EXPECT_GE(n.w.outside_count, 0);
            EXPECT_TRUE(tsucr::within(off_region, res)) << "everything off the region is out of the defender's reach";
            const mask group = x == tsucr::kPass ? e.node.vald.marked : c.group;
            if (n.w.outside_count == 0) {
                ++empty_counts;
                EXPECT_EQ(c.ob_pts2, c.enc_wall | group);
            }
            if (x == tsucr::kPass) {
                EXPECT_EQ(n.w.eval_twin_hits | n.w.eval_flag_pts | n.w.eval_corner_hits, 0u)
                    << "the current position marks nothing";
                EXPECT_EQ(res, n.w.eval_outside) << "the same inputs give the same mask";
            }
            EXPECT_TRUE(tsucr::within(n.w.eval_flag_pts, n.w.eval_twin_hits));
        }
    }
    EXPECT_GT(empty_counts, 0) << "some position has no outside area";
}

TEST(StagedOutside, EscapeStringsEmptyTheMarks) {
    for (const Board& rows : shapes()) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        n.outside_all();
        tsucr::environment& e = n.e();
        n.w.eval_marks = e.geo.region_mask;
        e.node.vald.esc_strings = e.node.vald.stone[1];
        tsucr::obchk(e, n.w, tsucr::kPass, n.safe);
        EXPECT_EQ(n.w.eval_marks, 0u);
    }
}

// The current position's call never reads what an earlier evaluation left
// in the accumulated members; the prepared inputs are rebuilt by eval_begin.
TEST(StagedOutside, CurrentCallIgnoresLeftovers) {
    for (const Board& rows : shapes()) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node clean, stale;
        ASSERT_EQ(clean.prepare(rows), TSU_RUNNING);
        ASSERT_EQ(stale.prepare(rows), TSU_RUNNING);
        clean.safe = tsucr::eval_inputs(clean.e(), clean.w);  // a fresh evaluation: the current position only
        stale.outside_all();
        tsucr::environment& s = stale.e();
        tsucr::eval_work_t& sw = stale.w;
        sw.eval_zone_ring = ~mask{0};
        sw.outside_set2[tsucr::kPass] = ~mask{0};
        sw.ladder_adj[tsucr::kPass] = ~mask{0};
        sw.outside_marks1 = sw.eval_twin_hits = ~mask{0};
        sw.eval_ko_ataris = ~mask{0};
        tsucr::eval_begin(s, sw);  // what the defender's root call runs first
        const mask got = tsucr::obchk(s, sw, tsucr::kPass, stale.safe);
        EXPECT_EQ(got, clean.w.eval_outside);
        EXPECT_EQ(sw.eval_zone_ring, clean.w.eval_zone_ring);
        EXPECT_EQ(sw.outside_set2[tsucr::kPass], clean.w.outside_set2[tsucr::kPass]);
        EXPECT_EQ(sw.eval_twin_hits, 0u);
        EXPECT_EQ(sw.outside_marks1 & ~bit(tsucr::kPass), 0u);
        EXPECT_EQ(s.node.cand_eval[tsucr::kPass].ob_pts, clean.e().node.cand_eval[tsucr::kPass].ob_pts);
    }
}

// The defender's evaluation calls the check for the current position without
// the attacker's preparation: the ko-atari strings it reads are this node's.
TEST(StagedOutside, DefenderCallRebuildsKoAtaris) {
    // An attacker stone in atari inside the defender's space, next to no ko.
    const Board attacker_in_atari = {"TX...XM", "OOOOOXM", "XXXXXXM", "MMMMMMM", "#######", "#######", "#######"};
    std::vector<Board> boards = shapes();
    boards.push_back(attacker_in_atari);
    for (const Board& rows : boards) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node clean, stale;
        ASSERT_EQ(clean.prepare(rows), TSU_RUNNING);
        ASSERT_EQ(stale.prepare(rows), TSU_RUNNING);
        const mask m = clean.e().node.vald.marked_libs;
        for (auto* n : {&clean, &stale}) n->e().line.defender_to_move = 1;
        clean.w.eval_ko_ataris = tsucr::ko_ataris(clean.e());
        stale.w.eval_ko_ataris = ~mask{0};
        stale.w.eval_zone_ring = ~mask{0};
        EXPECT_EQ(tsucr::obchk(stale.e(), stale.w, tsucr::kPass, m), tsucr::obchk(clean.e(), clean.w, tsucr::kPass, m));
        EXPECT_EQ(stale.w.eval_ko_ataris, clean.w.eval_ko_ataris);
        EXPECT_EQ(stale.e().node.cand_eval[tsucr::kPass].me_pts, clean.e().node.cand_eval[tsucr::kPass].me_pts);
    }
}

// Stage o's records name answers only at the node where the stage ran: left
// by an earlier node they change nothing. A record of code 4 names the zone
// strings of its area for the position after its answer and sets its area
// aside for every other position; read at the node where stage o ran, it
// changes some position's outside check.
TEST(StagedOutside, StageORecordsOfAnotherNodeAreNotRead) {
    struct ran_case {
        const char* name;
        int stage_state;  // 5 or 6 once stage o ran at the node, 0 before the stages
        bool changes;     // some position's outside check reads the record
    };
    const ran_case cases[] = {{"stage o ran here", 6, true}, {"left by an earlier node", 0, false}};
    // What one call leaves that the rating reads.
    auto outcome = [](tsucr::environment& e, tsucr::eval_work_t& w, int x, mask safe) {
        const mask res = tsucr::obchk(e, w, x, safe);
        const tsucr::candval_t& c = e.node.cand_eval[x];
        std::vector<mask> out = {
            res, c.ob_pts, c.ob_pts2, c.ob_pts3, c.me_pts, c.ob_mask, static_cast<mask>(w.outside_count)};
        for (int i = 0; i < 4; ++i) out.push_back(w.outside_list[i]);
        return out;
    };
    for (const ran_case& c : cases) {
        SCOPED_TRACE(c.name);
        int differ = 0;
        for (const Board& rows : shapes()) {
            vaktest::staged_eval_node n;
            ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
            tsucr::environment& e = n.e();
            n.outside_all();
            e.line.defender_to_move = 0;
            e.line.cur_ply.first_reply = e.line.cur_ply.q_reply = -1;
            e.line.cur_ply.stage_state = c.stage_state;
            for (int x : tsucr::points(mask(n.tried() | bit(tsucr::kPass)))) {
                e.astage.stage_o_count = 0;
                const auto none = outcome(e, n.w, x, n.safe);
                tsucr::stage_o_rec& r = e.astage.stage_o_list[0];
                r = tsucr::stage_o_rec{};
                r.size = tsucr::cnt(e.geo.region_mask);
                r.answer = x == tsucr::kPass ? -1 : x;
                r.code = 4;
                r.area = e.geo.region_mask;
                e.astage.stage_o_count = 1;
                const auto read = outcome(e, n.w, x, n.safe);
                if (read != none) ++differ;
                if (!c.changes) {
                    EXPECT_EQ(read, none) << vaktest::board_text(rows) << "position " << x;
                }
            }
        }
        if (c.changes) {
            EXPECT_GT(differ, 0);
        }
    }
}

// The shared-liberty rule for strong attacker strings: a string whose only
// shared liberty with the group is i (off the first line) may be strong by
// the shape around i; i is kept as a shared-liberty point only when the rule
// makes the string strong, not whenever it looks at it. Planted on every
// attacker string of the shapes with three or more liberties and each of
// its liberties off the first line that no other attacker string touches.
TEST(StagedOutside, TheSharedLibertyPointIsKeptOnlyForAStrongString) {
    // Attacker strings inside a wide open area.
    std::vector<Board> boards = shapes();
    boards.push_back({"T..X...M", "..X..O.M", ".......M", "...XOX.M", "OO.XO.XM", "..XOOXXM", "..O.X..M", "MMMMMMMM"});
    boards.push_back({"XT..O.M#", "...X..M#", "..X.O.M#", ".X...OM#", ".O..X.M#", "OX..XOM#", "MMMMMMM#", "########"});
    int kept = 0, dropped = 0;
    for (const Board& rows : boards) {
        vaktest::staged_eval_node n;
        ASSERT_EQ(n.prepare(rows), TSU_RUNNING);
        tsucr::environment& e = n.e();
        n.safe = tsucr::eval_inputs(e, n.w);
        tsucr::vald_t& v = e.node.vald;
        const tsucr::vald_t v0 = v;
        const mask att = e.stack.gamt_cur->stones[0] & e.geo.region_mask;
        for (int r : tsucr::points(mask(v0.side_reps[0] & e.geo.region_mask))) {
            const tsucr::b_gamt* s = tsucr::string_on<mask>(e.node.cur_strings, att, r);
            if (!s || s->nlib < 3 || (s->string & (v0.marked | e.node.cand_eval[tsucr::kPass].enc_wall))) continue;
            for (int i : tsucr::points(mask(s->libs & ~e.geo.edge_pts))) {
                if (e.geo.adj_mask[i] & att & ~s->string) continue;
                v = v0;
                v.shared_libs[0] = bit(i);
                v.marked_libs |= bit(i);
                v.esc_cands_adj &= ~bit(i);
                tsucr::outside::work k(e, n.w, tsucr::kPass, n.safe);
                ASSERT_TRUE(tsucr::outside::examine(k));
                tsucr::outside::setup_stage(k);
                const bool strong = (k.ZSTR & s->string) != 0;
                if (tsucr::has(k.SPT, i)) {
                    ++kept;
                    EXPECT_TRUE(strong) << vaktest::board_text(rows) << "liberty " << i;
                } else if (!strong) {
                    ++dropped;
                }
            }
        }
        v = v0;
    }
    EXPECT_GT(dropped, 0) << "a string the rule looks at without making it strong";
    EXPECT_GT(kept, 0) << "a string the rule makes strong";
}

// Untried points: their records and rows may hold anything; no call reads them.
TEST(StagedOutside, NothingReadFromUntriedCandidates) {
    for (const Board& rows : shapes()) {
        SCOPED_TRACE(rows[0]);
        vaktest::staged_eval_node clean, dirty;
        // Every other empty point tried.
        const auto half = [](tsucr::environment& e) { return e.node.vald.empty & 0x5555555555555555ull; };
        ASSERT_EQ(clean.prepare(rows, {}, half), TSU_RUNNING);
        ASSERT_EQ(dirty.prepare(rows, {}, half), TSU_RUNNING);
        tsucr::environment& d = dirty.e();
        const mask untried = d.node.vald.empty & d.geo.region_mask & ~dirty.tried();
        for (int u : tsucr::points(untried)) {
            std::memset(static_cast<void*>(&d.node.cand_eval[u]), 0xff, sizeof(tsucr::candval_t));
            d.node.trial_map[u][u] = nullptr;
        }
        clean.outside_all();
        dirty.outside_all();
        tsucr::eval_work_t& dw = dirty.w;
        EXPECT_EQ(dw.eval_outside, clean.w.eval_outside);
        for (int a : tsucr::points(clean.tried())) {
            EXPECT_EQ(dw.eval_outside_after[a], clean.w.eval_outside_after[a]) << a;
        }
        EXPECT_EQ(dw.eval_twin_hits, clean.w.eval_twin_hits);
        for (int u : tsucr::points(untried)) {
            const auto before = vaktest::object_bytes(d);
            const auto work_before = vaktest::object_bytes(dw);
            EXPECT_EQ(tsucr::obchk(d, dw, u, dirty.safe), 0u) << "no trial position: no outside mask";
            std::size_t at = 0;
            for (auto* row : {dw.eval_zone, dw.eval_zone_adj, dw.outside_set1, dw.outside_set2, dw.outside_set3})
                EXPECT_EQ(row[u], 0u);
            EXPECT_TRUE(vaktest::same_bytes(d, before, &at)) << "changed byte at offset " << at;
            EXPECT_TRUE(vaktest::same_bytes(dw, work_before, &at)) << "changed work byte at offset " << at;
        }
    }
}

// Capturable defender strings (me_pts2 of the examined position).
TEST(StagedOutside, CapturableStrings) {
    struct cap_case {
        const char* name;
        Board rows;
        bool in_ladder;   // the ladder pre-check found the stone captured
        int tr, tc;       // the trial move examined, (-1, -1) the current position
        bool capturable;  // the stone (1, 4)
    };
    const std::vector<cap_case> cases = {
        {"atari, captured by the ladder, no way out", kAtariStone, true, -1, -1, true},
        {"atari, not captured by the ladder", kAtariStone, false, -1, -1, false},
        {"two liberties shut in by the wall", kTwoLibShut, false, -1, -1, true},
        {"two liberties, an open diagonal point beside a liberty", kTwoLibOpen, false, -1, -1, false},
        {"put in atari by the trial move itself", kTwoLibShut, true, 2, 4, false},
        {"put in atari by the trial move itself, other liberty", kTwoLibShut, true, 0, 4, false},
    };
    for (const auto& k : cases) {
        SCOPED_TRACE(k.name);
        vaktest::staged_eval_node n;
        ASSERT_EQ(n.prepare(k.rows,
                            [&](tsucr::environment& e) {
                                if (k.in_ladder) e.node.vald.ladder_strings |= bit(n.idx(1, 4));
                            }),
                  TSU_RUNNING);
        n.outside_all();
        const int x = k.tr < 0 ? tsucr::kPass : n.idx(k.tr, k.tc);
        ASSERT_TRUE(x == tsucr::kPass || tsucr::has(n.tried(), x));
        const tsucr::candval_t& c = n.e().node.cand_eval[x];
        ASSERT_FALSE(tsucr::has(c.ladder_strs, n.idx(1, 4))) << "not one of the trial's own ladder strings";
        EXPECT_EQ(tsucr::has(c.me_pts2, n.idx(1, 4)), k.capturable);
    }
}

// The main candidate-mark rules, one case each: the sets make the rule hold
// and every earlier rule fail.
TEST(StagedOutside, CandidateMarkRules) {
    const int x = 10;
    auto base = [&] {
        mark_sets s;
        s.x = x;
        s.ns = 1;
        s.nl = 3;
        s.RES = bit(x);
        s.n_out = 3;
        s.list_last = bit(x);
        s.nx = bit(9) | bit(11);
        s.en = bit(11);
        s.vsl0 = bit(x);
        return s;
    };
    struct rule_case {
        int rule;
        mark_outcome out;
        std::function<void(mark_sets&)> set;
    };
    const mask a = bit(20), b = bit(30);
    const std::vector<rule_case> cases = {
        {1, mark_outcome::mark, [&](mark_sets& s) { s.nl = 2, s.ns = 3, s.OPENADJ = s.PA = s.E = a; }},
        {2, mark_outcome::mark, [&](mark_sets& s) { s.nl = 1, s.ns = 2, s.PA = s.eyes_att63 = s.shared_libs = a; }},
        {3, mark_outcome::mark, [&](mark_sets& s) { s.nl = 1, s.ns = 2, s.nc = 1, s.PA = s.S1 = s.list_first = a; }},
        {4, mark_outcome::mark, [&](mark_sets& s) { s.nl = 2, s.line2 = bit(x), s.PA = s.E = s.edge = a; }},
        {5, mark_outcome::mark,
         [&](mark_sets& s) { s.nl = 1, s.ns = 2, s.eval_open = bit(9) | b, s.dx = b, s.WALL = s.PR = bit(31); }},
        {6, mark_outcome::mark,
         [&](mark_sets& s) { s.nl = 2, s.ns = 2, s.line2 = bit(x), s.v_esc_area = bit(11), s.PA = s.E = s.edge = a; }},
        {7, mark_outcome::mark, [&](mark_sets& s) { s.V = bit(40); }},
        {8, mark_outcome::mark, [&](mark_sets& s) { s.nl = 1, s.ns = 2, s.l0 = 25, s.class2 = bit(25); }},
        {9, mark_outcome::stop, [&](mark_sets& s) { s.PC = s.SL = a; }},
        {10, mark_outcome::stop, [&](mark_sets& s) { s.vsl2 = bit(x); }},
        {11, mark_outcome::both, [&](mark_sets& s) { s.WADJ = s.SL = s.PA = s.OPENADJ = a; }},
        {12, mark_outcome::both, [&](mark_sets& s) { s.pid_x = 2, s.edge = s.shared_libs = bit(11), s.S1 = bit(9); }},
        {13, mark_outcome::mark, [&](mark_sets& s) { s.en = 0, s.vsl0 = 0; }},
        {14, mark_outcome::mark, [&](mark_sets& s) { s.ns = 4, s.vsl0 = 0; }},
        {15, mark_outcome::mark, [&](mark_sets& s) { s.ns = 3, s.en = 0; }},
        {16, mark_outcome::mark, [&](mark_sets& s) { s.ns = 3, s.vsl0 = 0, s.OPENADJ = bit(11); }},
        {17, mark_outcome::mark,
         [&](mark_sets& s) { s.nl = 2, s.ns = 2, s.PA = s.E = a | bit(21), s.cnn_cand = a, s.OPENADJ = bit(11); }},
        {18, mark_outcome::mark, [&](mark_sets& s) { s.ADDED = bit(x); }},
        {19, mark_outcome::mark,
         [&](mark_sets& s) { s.en = 0, s.vsl0 = 0, s.PA = s.cnn = a, s.PS = s.eval_links = s.v_stone0 = bit(x); }},
        {20, mark_outcome::mark,
         [&](mark_sets& s) { s.PS = bit(x) | bit(12), s.GRP = bit(12), s.saved_enc_wall = s.bad_moves = bit(11); }},
        {21, mark_outcome::mark,
         [&](mark_sets& s) { s.PA = s.bad_moves = a, s.PS = bit(x) | bit(12), s.lib2 = bit(12); }},
        {22, mark_outcome::mark, [&](mark_sets& s) { s.PS = s.lib2 = bit(12), s.PA = s.vtn0 = s.ob_pts3 = a; }},
        {23, mark_outcome::pass, [&](mark_sets& s) { s.vss0 = s.vsl2 = s.eyes_att63 = bit(x), s.cur_def = bit(11); }},
        {24, mark_outcome::pass, [&](mark_sets& s) { s.RES = 0; }},
        {25, mark_outcome::pass, [&](mark_sets& s) { s.set1_x = b, s.RES |= b; }},
        {26, mark_outcome::pass, [&](mark_sets& s) { s.corner = bit(11); }},
        {27, mark_outcome::mark, [&](mark_sets& s) { s.v_stone0 = s.eval_outside = b; }},
        {28, mark_outcome::mark, [&](mark_sets& s) { s.ns = 2, s.PS = s.class2 = bit(x); }},
        {29, mark_outcome::mark, [&](mark_sets& s) { s.PA = s.SPT = a, s.edge = bit(x); }},
        {30, mark_outcome::mark, [&](mark_sets& s) { s.vsl0 = 0, s.PS = bit(x) | bit(12), s.enc_cuts = bit(12); }},
        {31, mark_outcome::mark, [&](mark_sets& s) { s.nl = 2, s.ns = 2, s.vsl0 = 0, s.eval_open = bit(9); }},
        {32, mark_outcome::mark, [&](mark_sets& s) { s.line2 = bit(x), s.PS = s.edge = bit(12); }},
        {33, mark_outcome::pass, [&](mark_sets& s) { s.n_out = 2; }},
        {34, mark_outcome::mark, [&](mark_sets& s) { s.en = 0; }},
        {35, mark_outcome::mark, [&](mark_sets& s) { s.vsl0 = 0, s.dx = s.E = b; }},
        {36, mark_outcome::mark, [&](mark_sets& s) { s.edge = bit(x), s.PR = s.S0 = b, s.RES |= b; }},
        {37, mark_outcome::pass, [&](mark_sets&) {}},
    };
    ASSERT_EQ(cases.size(), 37u);
    for (const auto& k : cases) {
        SCOPED_TRACE(k.rule);
        mark_sets s = base();
        k.set(s);
        int rule = 0;
        EXPECT_EQ(tsucr::outside::main_rule(s, rule), k.out);
        EXPECT_EQ(rule, k.rule);
    }
    // Rules 1 to 6 only read trial strings of at most two liberties.
    mark_sets s = base();
    s.ns = 3, s.OPENADJ = s.PA = s.E = a;
    int rule = 0;
    tsucr::outside::main_rule(s, rule);
    EXPECT_NE(rule, 1);
    s.nl = 2;
    tsucr::outside::main_rule(s, rule);
    EXPECT_EQ(rule, 1);
}

// The last supplementary rule reads the number of x's own empty neighbours
// (never a table indexed by the point).
TEST(StagedOutside, OpenRuleCountsEmptyNeighbours) {
    mark_sets s;
    s.x = 40;  // a point index far beyond any neighbour count
    s.ns = 3;
    struct open_case {
        int nout;
        bool applies;
    };
    for (const open_case k : {open_case{0, true}, open_case{1, true}, open_case{2, false}, open_case{4, false}}) {
        s.nout = k.nout;
        EXPECT_EQ(tsucr::outside::open_rule_applies(s, 0, 0, 0), k.applies) << k.nout;
    }
    s.nout = 0;
    EXPECT_FALSE(tsucr::outside::open_rule_applies(s, bit(40), 0, 0)) << "x in the open area";
    s.ns = 2;
    EXPECT_FALSE(tsucr::outside::open_rule_applies(s, 0, 0, 0)) << "two stones";
}

}  // namespace
