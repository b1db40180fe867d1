// The five memo tables of the staged solver: each under a budget that forces
// recycling (trees stay valid, entries are found while stored), the slot
// rules of every table, the shared budget, the mode change, and the blocks
// freed on reload and release.
#include <gtest/gtest.h>

#include <functional>
#include <random>
#include <set>
#include <string>
#include <vector>

#include "solver_staged/core/stats.h"
#include "solver_staged/memo/answers.h"
#include "solver_staged/memo/gk.h"
#include "solver_staged/memo/tables.h"
#include "solver_staged/position/census.h"
#include "tests/support/core_drive.h"
#include "tests/support/point_codes.h"
#include "tests/support/staged_drive.h"
#include "tests/support/staged_node.h"

namespace {

using tsucr::bit;
using tsucr::mask;

// Walks every bucket tree of a table: keys in their bucket, ordered (first
// child greater, second smaller), no node met twice, every node inside the
// table's blocks. Returns the nodes in the trees, or -1 on a broken tree.
template <class Node>
int check_trees(const tsucr::memo_table<Node>& t) {
    std::set<const Node*> in_blocks;
    for (const tsucr::memo_block<Node>* b = t.first_block; b; b = b->next)
        for (const Node& n : b->node) in_blocks.insert(&n);
    std::set<const Node*> seen;
    auto greater = [](const Node* a, const Node* b) {
        return a->key_hi > b->key_hi || (a->key_hi == b->key_hi && a->key_lo > b->key_lo);
    };
    // Each node with the bounds its ancestors set.
    struct Item {
        const Node* n;
        const Node* low;   // keys must be greater than this node's
        const Node* high;  // keys must be at most this node's
    };
    for (int k = 0; k < tsucr::limits::memo_buckets; ++k) {
        std::vector<Item> pending;
        if (t.buckets[k]) pending.push_back({t.buckets[k], nullptr, nullptr});
        while (!pending.empty()) {
            const Item it = pending.back();
            pending.pop_back();
            if (!seen.insert(it.n).second || !in_blocks.count(it.n)) return -1;
            if (static_cast<int>(it.n->key_hi & 1023) != k) return -1;
            if ((it.low && !greater(it.n, it.low)) || (it.high && greater(it.n, it.high))) return -1;
            if (it.n->child[0]) pending.push_back({it.n->child[0], it.n, it.high});
            if (it.n->child[1]) pending.push_back({it.n->child[1], it.low, it.n});
        }
    }
    return static_cast<int>(seen.size());
}

class StagedMemo : public ::testing::Test {
protected:
    vaktest::staged_node s;
    tsucr::environment* e = nullptr;
    std::mt19937_64 rng{17};

    void SetUp() override { load(); }
    void load(std::int64_t budget = std::int64_t{1} << 30) {
        ASSERT_EQ(s.load({"T.X..M", "......", "..O...", "......", "......", "......"}, 1,
                         [&](vaktest::code_board& b) { b.pa.memory_budget = budget; }),
                  TSU_RUNNING);
        e = &s.e();
        tsucr::gamvalp(e->geo, e->stack, e->node, e->report);
    }
    int word(int w) { return tsucr::stat(e->report.stats, w); }

    // Ply 0 read as the position (lo, hi): the move area is the whole region.
    tsucr::ply_record& position(mask lo, mask hi, std::uint8_t kind = 0x40, int pass_count = 0) {
        tsucr::ply_record& p = e->line.plies[0];
        p = tsucr::ply_record{};
        p.move_area = e->geo.region_mask;
        p.pos_stones[0] = lo & e->geo.region_mask;
        p.pos_stones[1] = hi;
        p.gk_kind = kind;
        p.pass_count = pass_count;
        p.life_areas = e->geo.region_mask;
        p.gk_point = 3;
        return p;
    }
    mask region_random() { return rng() & e->geo.region_mask; }
};

TEST_F(StagedMemo, GkRecyclesUnderItsBudgetAndKeepsValidTrees) {
    load(0);  // one block, then recycling
    std::vector<std::pair<mask, mask>> keys;
    for (int k = 0; k < 3000; ++k) {
        const mask lo = region_random(), hi = region_random() & ~lo;
        position(lo, hi);
        tsucr::gksave* n = tsucr::RegGK(e->memo, e->report, e->line, e->geo);
        ASSERT_NE(n, nullptr) << k;
        ASSERT_NE(e->line.status_word, TSU_NO_MEMORY);
        EXPECT_EQ(tsucr::SrchGK(e->memo, e->report, lo, hi), n);  // found while stored
        keys.push_back({lo, hi});
        if (k % 500 == 499) {
            ASSERT_GT(check_trees(e->memo.gk), 0) << k;
        }
    }
    EXPECT_EQ(e->memo.gk.blocks, 1);
    EXPECT_EQ(e->memo.memo_full, 1);
    EXPECT_GT(word(tsucr::kGkRecycled), 0);
    EXPECT_EQ(word(tsucr::kGkRegistrations), 3000);
    const int stored = check_trees(e->memo.gk);
    EXPECT_GT(stored, 0);
    EXPECT_LE(stored, 1024);
    // Every key found holds its own keys; the last ones are all still there.
    int found = 0;
    for (std::size_t k = 0; k < keys.size(); ++k) {
        const tsucr::gksave* n = tsucr::SrchGK(e->memo, e->report, keys[k].first, keys[k].second);
        if (!n) continue;
        ++found;
        EXPECT_EQ(n->key_lo, keys[k].first);
        EXPECT_EQ(n->key_hi, keys[k].second);
    }
    EXPECT_EQ(found, stored);
    for (std::size_t k = keys.size() - 10; k < keys.size(); ++k)
        EXPECT_NE(tsucr::SrchGK(e->memo, e->report, keys[k].first, keys[k].second), nullptr);
}

// A probed node that recycling gave to another position is not written: the
// registration finds its own node again.
TEST_F(StagedMemo, GkProbedNodeRecycledBeforeRegistration) {
    load(0);
    position(5, 2);  // the bucket's root (roots are never recycled)
    ASSERT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
    position(1, 2);
    ASSERT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
    tsucr::gksave* probed = tsucr::SrchGK(e->memo, e->report, 1, 2);
    ASSERT_NE(probed, nullptr);
    // Fill and recycle until that node holds other keys.
    for (int k = 0; k < 4000 && probed->key_lo == 1 && probed->key_hi == 2; ++k) {
        position(region_random() | 4, region_random() & ~mask{7});
        tsucr::RegGK(e->memo, e->report, e->line, e->geo);
    }
    ASSERT_FALSE(probed->key_lo == 1 && probed->key_hi == 2);
    const tsucr::gksave other = *probed;
    tsucr::ply_record& p = position(1, 2, 0x40, 5);
    p.gk_node = probed;
    tsucr::gksave* n = tsucr::RegGK(e->memo, e->report, e->line, e->geo);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(probed->key_lo, other.key_lo);
    EXPECT_EQ(probed->key_hi, other.key_hi);
    for (int s = 0; s < 4; ++s) EXPECT_EQ(probed->kind[s], other.kind[s]) << s;
    EXPECT_EQ(tsucr::SrchGK(e->memo, e->report, 1, 2), n);
    EXPECT_EQ(n->value[0], 5);
    EXPECT_GT(check_trees(e->memo.gk), 0);
}

// When every node is a bucket root, recycling finds nothing after one lap:
// the registration fails in order (status word 9), it does not loop.
TEST_F(StagedMemo, GkRecyclingMakesOneLap) {
    load(0);
    for (int k = 0; k < 1024; ++k) {
        position(1, static_cast<mask>(k));
        ASSERT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr) << k;
    }
    EXPECT_EQ(check_trees(e->memo.gk), 1024);
    position(2, 5);  // a new key in an occupied bucket
    EXPECT_EQ(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
    EXPECT_EQ(e->line.status_word, TSU_NO_MEMORY);
    EXPECT_EQ(word(tsucr::kGkRecycled), 0);
    EXPECT_EQ(check_trees(e->memo.gk), 1024);
}

TEST_F(StagedMemo, GkSlotRules) {
    // Registered with the node the probe found, as the search does.
    auto reg = [&](std::uint8_t kind, int pass_count, int ko = 0, int ko2 = 0) {
        tsucr::ply_record& p = position(9, 6, kind, pass_count);
        p.ko_point = ko;
        p.ko_point2 = ko2;
        p.gk_node = tsucr::SrchGK(e->memo, e->report, 9, 6);
        return tsucr::RegGK(e->memo, e->report, e->line, e->geo);
    };
    tsucr::gksave* n = reg(0x40, 2);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->kind[0], 0x40);
    EXPECT_EQ(n->value[0], 2);
    EXPECT_EQ(n->point[0], 3);
    EXPECT_EQ(reg(0x40, 2), n);  // the same context: nothing changes
    EXPECT_EQ(n->kind[1], 0);
    reg(0x40, 4);  // a larger pass count rewrites the matching slot
    EXPECT_EQ(n->value[0], 4);
    EXPECT_EQ(n->kind[1], 0);
    reg(0x40, 1);  // a smaller one takes a new slot
    EXPECT_EQ(n->value[1], 1);
    reg(0x60, 7, 11, 12);  // pass mode: exact ko points
    EXPECT_EQ(n->kind[2], 0x60);
    EXPECT_EQ(n->value[2], 11);
    EXPECT_EQ(n->extra[2], 12);
    reg(0x60, 7, 11, 12);
    EXPECT_EQ(n->kind[3], 0);
    reg(0x60, 7, 11, 13);
    EXPECT_EQ(n->extra[3], 13);
    EXPECT_EQ(word(tsucr::kGkFull), 0);
    reg(0x80, 0);  // all four slots used
    EXPECT_EQ(word(tsucr::kGkFull), 1);
    // Without a probe an existing node is returned as it is.
    tsucr::ply_record& p = position(9, 6, 0x80, 0);
    p.gk_node = nullptr;
    EXPECT_EQ(tsucr::RegGK(e->memo, e->report, e->line, e->geo), n);
    EXPECT_EQ(n->kind[0], 0x40);
}

// The budget is shared: with 0 the first table that needs a node takes the
// one block. GK, whose failure ends the search, always gets its first block,
// also when an answer table has used up the budget before it or the budget
// is negative; the answer tables get none once the budget is used up.
TEST_F(StagedMemo, SharedBudget) {
    load(0);
    position(1, 2);
    ASSERT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
    tsucr::SrchGG(e->memo, e->report, e->stack, 5, 0);
    tsucr::RegGG(e->memo, e->report, e->line, 3, 0, 0);
    EXPECT_EQ(e->memo.gg.first_block, nullptr);
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, 5, 0), tsucr::kGgNotFound);
    EXPECT_EQ(word(tsucr::kGgRequests), 1);

    for (const std::int64_t budget : {std::int64_t{1}, tsucr::kBlockBytes<tsucr::ggsave> - 1}) {
        SCOPED_TRACE(budget);
        load(budget);
        tsucr::SrchGG(e->memo, e->report, e->stack, 5, 0);
        tsucr::RegGG(e->memo, e->report, e->line, 3, 0, 0);
        ASSERT_NE(e->memo.gg.first_block, nullptr);  // the budget goes to GG
        EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, 5, 0), 3);
        position(1, 2);
        EXPECT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
        EXPECT_NE(e->line.status_word, TSU_NO_MEMORY);
        EXPECT_EQ(e->memo.gk.blocks, 1);
        tsucr::SrchGO(e->memo, e->report, e->stack, 6);
        tsucr::RegGO(e->memo, e->report, 4, 1);
        EXPECT_EQ(e->memo.go.first_block, nullptr);
        EXPECT_EQ(e->memo.memo_bytes, tsucr::kBlockBytes<tsucr::ggsave> + tsucr::kBlockBytes<tsucr::gksave>);
    }

    load(-1);
    position(1, 2);
    EXPECT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
    EXPECT_NE(e->line.status_word, TSU_NO_MEMORY);
    EXPECT_EQ(e->memo.memo_bytes, tsucr::kBlockBytes<tsucr::gksave>);
    EXPECT_EQ(word(tsucr::kGkRequests), 1);
    tsucr::SrchGG(e->memo, e->report, e->stack, 5, 0);
    tsucr::RegGG(e->memo, e->report, e->line, 3, 0, 0);
    EXPECT_EQ(e->memo.gg.first_block, nullptr);
}

TEST_F(StagedMemo, GoSlots) {
    const mask q = s.cells({{1, 1}, {1, 2}});
    EXPECT_EQ(tsucr::SrchGO(e->memo, e->report, e->stack, q), nullptr);
    tsucr::RegGO(e->memo, e->report, -2, 1);  // the host's failure: nothing stored
    EXPECT_EQ(word(tsucr::kGoRegistrations), 0);
    for (int k = 0; k < 9; ++k) {
        tsucr::SrchGO(e->memo, e->report, e->stack, q);
        tsucr::RegGO(e->memo, e->report, k == 0 ? -1 : k, 1 + k % 4);
    }
    const tsucr::gosave* n = tsucr::SrchGO(e->memo, e->report, e->stack, q);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(n->answer[0], 255);
    EXPECT_EQ(n->kind[1], 2);
    EXPECT_EQ(n->answer[7], 7);
    EXPECT_EQ(n->area[3], q);
    EXPECT_EQ(word(tsucr::kGoFull), 1);  // the ninth answer found eight slots used
    EXPECT_EQ(word(tsucr::kGoRegistrations), 9);
}

TEST_F(StagedMemo, GgSlotsLevelsAndWideList) {
    // Queries holding different stones have different keys.
    const mask small = s.cells({{0, 0}, {0, 1}}), big = small | s.cells({{1, 0}, {1, 1}});
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, small, 1), tsucr::kGgNotFound);
    tsucr::RegGG(e->memo, e->report, e->line, 7, 1, 1);
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, small, 1), 7);
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, big, 0), 7);  // a larger area, a lower level
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, small, 2),
              tsucr::kGgNotFound);                        // a higher level does not match
    tsucr::RegGG(e->memo, e->report, e->line, -1, 2, 0);  // a no answer of level 2 for `small`
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, small, 2), -1);
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, small, 1), 7);
    EXPECT_EQ(e->memo.wide.count, 1);  // only the answer with a depth flag
    EXPECT_EQ(e->memo.wide.area[0], small);
    EXPECT_EQ(e->memo.wide.depth[0], 0);
    EXPECT_EQ(tsucr::SrchWGG(e->memo, e->report, e->stack, e->node, 1), 7);
    // The pass answers 63; codes of 64 and more read as no answer.
    const mask other = s.cells({{0, 2}, {0, 3}});
    tsucr::SrchGG(e->memo, e->report, e->stack, other, 0);
    tsucr::RegGG(e->memo, e->report, e->line, 63, 0, 3);
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, other, 0), 63);
    EXPECT_EQ(e->memo.wide.depth[1], 200);
    // Sixteen slots, then the node is full.
    const mask third = s.cells({{2, 2}});
    for (int k = 0; k < 16; ++k) {
        tsucr::SrchGG(e->memo, e->report, e->stack, third, 0);
        tsucr::RegGG(e->memo, e->report, e->line, -1, 5, 0);
    }
    EXPECT_EQ(tsucr::SrchGG(e->memo, e->report, e->stack, third, 0), tsucr::kGgFull);
    EXPECT_EQ(word(tsucr::kGgFullNode), 1);
}

// Each answer table alone under a budget of one block: distinct positions
// beyond 1024 make it recycle; its trees stay valid and the latest answer is
// found.
TEST_F(StagedMemo, AnswerTablesRecycleUnderTheirBudget) {
    struct Table {
        const char* name;
        int recycled_word;
        std::function<void(mask q, int answer)> reg;    // search, then register
        std::function<bool(mask q, int answer)> found;  // the answer is stored
        std::function<int()> trees;
        std::function<std::int64_t()> blocks;
    };
    const std::vector<Table> tables = {
        {"GO", tsucr::kGoRecycled,
         [&](mask q, int a) {
             tsucr::SrchGO(e->memo, e->report, e->stack, q);
             tsucr::RegGO(e->memo, e->report, a, 1);
         },
         [&](mask q, int a) {
             const tsucr::gosave* n = tsucr::SrchGO(e->memo, e->report, e->stack, q);
             return n && n->answer[0] == a;
         },
         [&] { return check_trees(e->memo.go); }, [&] { return e->memo.go.blocks; }},
        {"GP", tsucr::kGpRecycled,
         [&](mask q, int a) {
             tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 0, 63, 0);
             tsucr::RegGP(e->memo, e->report, a, 0, 0);
         },
         [&](mask q, int a) { return tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 0, 63, 0) == a; },
         [&] { return check_trees(e->memo.gp); }, [&] { return e->memo.gp.blocks; }},
        {"GM", tsucr::kGmRecycled,
         [&](mask q, int a) {
             tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 2, q & e->stack.gamt_cur->stones[0],
                           q & e->stack.gamt_cur->stones[1]);
             tsucr::RegGM(e->memo, e->report, e->line, a, 2);
         },
         [&](mask q, int a) {
             return tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 2, q & e->stack.gamt_cur->stones[0],
                                  q & e->stack.gamt_cur->stones[1]) == a;
         },
         [&] { return check_trees(e->memo.gm); }, [&] { return e->memo.gm.blocks; }},
        {"GG", tsucr::kGgRecycled,
         [&](mask q, int a) {
             tsucr::SrchGG(e->memo, e->report, e->stack, q, 0);
             tsucr::RegGG(e->memo, e->report, e->line, a, 0, 0);
         },
         [&](mask q, int a) { return tsucr::SrchGG(e->memo, e->report, e->stack, q, 0) == a; },
         [&] { return check_trees(e->memo.gg); }, [&] { return e->memo.gg.blocks; }},
    };
    for (const Table& t : tables) {
        load(0);
        e->line.cur_ply.life_point = 0;  // the target: GM slots count
        std::set<mask> seen;
        for (int k = 0; k < 2500; ++k) {
            // A position of its own: the side-0 stones of the query vary.
            e->stack.gamt_cur->stones[0] = (rng() & e->geo.region_mask & ~bit(0)) | bit(63);
            e->stack.gamt_cur->stones[1] = bit(0);
            if (!seen.insert(e->stack.gamt_cur->stones[0]).second) continue;
            const mask q = e->geo.region_mask;
            t.reg(q, k % 60);
            ASSERT_TRUE(t.found(q, k % 60)) << t.name << " " << k;
        }
        EXPECT_EQ(t.blocks(), 1) << t.name;
        EXPECT_GT(word(t.recycled_word), 0) << t.name;
        const int stored = t.trees();
        EXPECT_GT(stored, 0) << t.name;
        EXPECT_LE(stored, 1024) << t.name;
    }
}

TEST_F(StagedMemo, GmSlotsByLifePointAndKind) {
    e->line.cur_ply.life_point = s.idx(0, 0);  // the target stone
    const mask q = s.cells({{1, 1}, {1, 2}}), big = q | s.cells({{2, 2}});
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 2, 1, 2), tsucr::kNoEntry);
    tsucr::RegGM(e->memo, e->report, e->line, 9, 2);
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, big, 2, 1, 2), 9);  // its area within the query
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, big, 3, 1, 2), tsucr::kNoEntry);  // another kind
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, big, 6, 1, 2), 9);  // kind 6 takes any answer
    tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 1, 1, 2);
    tsucr::RegGM(e->memo, e->report, e->line, 4, 1);
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 5, 1, 2), 4);  // kind 5 takes kind 1's answer
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 6, 1, 2), 9);  // the first match in slot order
    tsucr::RegGM(e->memo, e->report, e->line, -1, 6);                                // a no answer of kind 6
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 4, 1, 2),
              -1);  // matches every query kind within its mask
    // Stage q's kinds (8 to 11) count for their own kind.
    tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 9, 3, 4);
    tsucr::RegGM(e->memo, e->report, e->line, 12, 9);
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 9, 3, 4), 12);
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 10, 3, 4), tsucr::kNoEntry);
    // Another life point: slots registered at the target do not count.
    e->line.cur_ply.life_point = -1;
    EXPECT_EQ(tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 2, 1, 2), tsucr::kNoEntry);
}

TEST_F(StagedMemo, GpModesAndNoAnswers) {
    const mask q = s.cells({{1, 1}, {1, 2}}), big = q | s.cells({{2, 3}});  // the same stones
    const mask goal = s.cells({{0, 0}});
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal), tsucr::kNoEntry);
    tsucr::RegGP(e->memo, e->report, 63, 1, goal);
    tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal);
    tsucr::RegGP(e->memo, e->report, 5, 1, goal);
    tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal);
    tsucr::RegGP(e->memo, e->report, 8, 1, goal);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 1, 63, goal), 63);  // the first match
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 1, 64, goal), 5);   // the first that is not the pass
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 1, 8, goal), 8);    // the focus answer
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 1, 20, goal),
              5);  // no focus answer: the first but the pass
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 0, 63, goal),
              tsucr::kNoEntry);  // phase 0 below the slots' 1
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, big, 0, 9, 63, goal), tsucr::kNoEntry);  // another bit 3
    // A no answer matches a query within its area.
    const mask r = s.cells({{3, 3}, {3, 4}});
    tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 2, 63, goal);
    tsucr::RegGP(e->memo, e->report, -1, 2, goal);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 2, 63, goal), -1);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 1, 63, goal), -1);  // kind 2 slots match every phase
    // Extra bits go into the key.
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, r, bit(40), 2, 63, goal), tsucr::kNoEntry);
}

TEST_F(StagedMemo, ModeChange) {
    // GK: bound slots of the side to move at the root stay with keep.
    tsucr::ply_record& p = position(9, 6, 0x80, 1);  // defender to move at the root: side bit 0
    p.gk_node = nullptr;
    tsucr::gksave* n = tsucr::RegGK(e->memo, e->report, e->line, e->geo);
    auto add = [&](std::uint8_t kind) {
        tsucr::ply_record& q = position(9, 6, kind, 1);
        q.gk_node = n;
        tsucr::RegGK(e->memo, e->report, e->line, e->geo);
    };
    add(0xC0);
    add(0xE0);
    // GG: an answer and a no answer; GM: kinds 1, 3 and a no answer of kind 3.
    const mask q = s.cells({{1, 1}});
    tsucr::SrchGG(e->memo, e->report, e->stack, q, 0);
    tsucr::RegGG(e->memo, e->report, e->line, -1, 0, 0);
    tsucr::RegGG(e->memo, e->report, e->line, 4, 0, 1);
    e->line.cur_ply.life_point = s.idx(0, 0);
    tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 3, 1, 2);
    tsucr::RegGM(e->memo, e->report, e->line, 2, 3);
    tsucr::RegGM(e->memo, e->report, e->line, -1, 3);
    tsucr::RegGM(e->memo, e->report, e->line, 6, 1);
    tsucr::SrchGO(e->memo, e->report, e->stack, q);
    tsucr::RegGO(e->memo, e->report, 3, 2);
    // GP: a stage-p answer and a no answer.
    const mask goal = s.cells({{0, 0}}), r = s.cells({{3, 3}, {3, 4}});
    tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal);
    tsucr::RegGP(e->memo, e->report, 5, 1, goal);
    tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 2, 63, goal);
    tsucr::RegGP(e->memo, e->report, -1, 2, goal);
    const std::int64_t bytes = e->memo.memo_bytes;

    ASSERT_EQ(e->line.defender_to_move, 1);
    tsucr::GTADinit(e->memo, e->line, 1);
    EXPECT_EQ(n->kind[0], 0x80);
    EXPECT_EQ(n->kind[1], 0);  // bound, attacker's side bit: emptied
    EXPECT_EQ(n->kind[2], 0xE0);
    tsucr::SrchGG(e->memo, e->report, e->stack, q, 0);
    const auto* g = static_cast<const tsucr::ggsave*>(e->memo.last.node);
    ASSERT_NE(g, nullptr);
    EXPECT_EQ(g->code[0], 4);  // the no answer removed, the answer moved up
    EXPECT_EQ(g->code[1], tsucr::kSlotEmpty);
    EXPECT_EQ(e->memo.wide.count, 1);
    tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 3, 1, 2);
    const auto* m = static_cast<const tsucr::gmsave*>(e->memo.last.node);
    ASSERT_NE(m, nullptr);
    EXPECT_EQ(m->kind[0], 3);
    EXPECT_EQ(m->kind[1], 1);
    EXPECT_EQ(m->kind[2], tsucr::kSlotEmpty);
    EXPECT_EQ(tsucr::SrchGO(e->memo, e->report, e->stack, q)->kind[0], tsucr::kSlotEmpty);
    // Stage p asks with settings of its own: its answers hold in every mode.
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal), 5);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 2, 63, goal), -1);
    EXPECT_EQ(e->memo.memo_bytes, bytes);

    tsucr::GTADinit(e->memo, e->line, 0);
    for (int k = 0; k < 4; ++k) EXPECT_EQ(n->kind[k], 0) << k;
    EXPECT_EQ(g->code[0], tsucr::kSlotEmpty);
    EXPECT_EQ(e->memo.wide.count, 0);
    EXPECT_EQ(m->kind[0], 1);  // only kinds 1 and 2 stay
    EXPECT_EQ(m->kind[1], tsucr::kSlotEmpty);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 1, 63, goal), 5);
    EXPECT_EQ(tsucr::SrchGP(e->memo, e->report, e->stack, r, 0, 2, 63, goal), -1);
}

// Blocks go back on every reload and on op 4's release; the object's
// destruction frees what it still holds (checked by the leak sanitizer).
TEST_F(StagedMemo, BlocksFreedOnReloadAndRelease) {
    auto fill = [&] {
        position(1, 2);
        ASSERT_NE(tsucr::RegGK(e->memo, e->report, e->line, e->geo), nullptr);
        const mask q = s.cells({{1, 1}});
        tsucr::SrchGG(e->memo, e->report, e->stack, q, 0);
        tsucr::RegGG(e->memo, e->report, e->line, 1, 0, 1);
        tsucr::SrchGO(e->memo, e->report, e->stack, q);
        tsucr::RegGO(e->memo, e->report, 1, 1);
        tsucr::SrchGP(e->memo, e->report, e->stack, q, 0, 0, 63, 0);
        tsucr::RegGP(e->memo, e->report, 1, 0, 0);
        e->line.cur_ply.life_point = 0;
        tsucr::SrchGM(e->memo, e->report, e->stack, e->line, q, 1, 1, 1);
        tsucr::RegGM(e->memo, e->report, e->line, 1, 1);
        EXPECT_GT(e->memo.memo_bytes, 0);
    };
    auto empty = [&] {
        EXPECT_EQ(e->memo.gk.first_block, nullptr);
        EXPECT_EQ(e->memo.go.first_block, nullptr);
        EXPECT_EQ(e->memo.gp.first_block, nullptr);
        EXPECT_EQ(e->memo.gm.first_block, nullptr);
        EXPECT_EQ(e->memo.gg.first_block, nullptr);
        EXPECT_EQ(e->memo.memo_bytes, 0);
        EXPECT_EQ(tsucr::SrchGK(e->memo, e->report, 1, 2), nullptr);
    };
    fill();
    EXPECT_EQ(e->memo.gk.blocks + e->memo.go.blocks + e->memo.gp.blocks + e->memo.gm.blocks + e->memo.gg.blocks, 5);
    ASSERT_EQ(tsucr::tsumei(*e, s.cb->rec())->status, TSU_RUNNING);
    empty();
    fill();
    tsucr::ptnbuffr(e->memo, e->line);
    empty();
    EXPECT_EQ(e->line.plies[0].gk_node, nullptr);
    fill();  // left for the destructor
}

// A corner whose question stages register answers before the search
// registers its first lost position: with a budget below one GG block the
// answer table took it all, GK got no block and the search ended with the
// memo full (status 9). At any budget it now answers as with an ample one,
// and as the 64-bit core does.
TEST(StagedBudget, SmallBudgetsAnswerAsAnAmpleOne) {
    const std::vector<std::string> rows = {"+.O.....", "MMOOO.T.", "#M..MOMO", "#MMMM.M+",
                                           "####MMM#", "########", "########", "########"};
    vaktest::drive_options o;
    o.to_move = 2;
    o.yosekou = -2;
    o.rearm = false;
    o.flat = 0;
    o.rule_bits = TSU_RULE_C | TSU_RULE_P;
    o.mask = {4, 7};
    const std::set<int> right = {15};
    const std::int64_t gg = tsucr::kBlockBytes<tsucr::ggsave>, gk = tsucr::kBlockBytes<tsucr::gksave>;
    for (const std::int64_t budget : {std::int64_t{-1}, std::int64_t{0}, std::int64_t{1}, std::int64_t{1000}, gk - 1,
                                      gk, gg - 1, gg, gg + gk, std::int64_t{1} << 26}) {
        SCOPED_TRACE(budget);
        o.memory_budget = budget;
        const vaktest::drive_result d = vaktest::drive_staged(rows, o);
        ASSERT_EQ(d.load_status, TSU_RUNNING);
        EXPECT_FALSE(d.capped);
        EXPECT_NE(d.status, TSU_NO_MEMORY);
        EXPECT_GE(d.status, 0);
        EXPECT_LT(d.status, TSU_REFUSED);
        EXPECT_EQ(d.wins, right) << vaktest::moves_text(d.wins, 64);
    }
    o.width = 64;
    o.memory_budget = std::int64_t{1} << 26;
    const vaktest::drive_result core = vaktest::drive_core(rows, o);
    ASSERT_EQ(core.load_status, TSU_RUNNING);
    EXPECT_EQ(core.wins, right) << vaktest::moves_text(core.wins, 64);
}

}  // namespace
