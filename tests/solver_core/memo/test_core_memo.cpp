// GK transposition table (both mask widths) and GP answer cache (64-bit).
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <deque>
#include <limits>
#include <random>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "solver_core/core/mask.h"
#include "solver_core/memo/gk.h"
#include "solver_core/memo/gp.h"

namespace {

using Key = std::pair<std::uint64_t, std::uint64_t>;  // (hi, lo): the order of the trees

// Walks every bucket tree: each link must lead to a node that was handed out,
// no node may be reached twice, every node sits in the bucket of its key_hi
// and keeps the search order (child[0] greater, child[1] smaller).
// Returns "" or the first fault; *count gets the nodes reached.
template <class Node>
std::string check_forest(Node* const* roots, int buckets, const std::set<const Node*>& handed, std::size_t* count) {
    struct Item {
        const Node* n;
        bool has_low, has_high;
        Key low, high;
    };
    std::set<const Node*> seen;
    for (int b = 0; b < buckets; ++b) {
        std::vector<Item> stack;
        if (roots[b]) stack.push_back({roots[b], false, false, {}, {}});
        while (!stack.empty()) {
            Item it = stack.back();
            stack.pop_back();
            if (!handed.count(it.n)) return "bucket " + std::to_string(b) + " links to a node never handed out";
            if (!seen.insert(it.n).second) return "bucket " + std::to_string(b) + " reaches a node twice";
            const Key k{static_cast<std::uint64_t>(it.n->key_hi), static_cast<std::uint64_t>(it.n->key_lo)};
            if (static_cast<int>(k.first & 0x3ff) != b) return "node in the wrong bucket";
            if (it.has_low && !(it.low < k)) return "search order broken (greater side)";
            if (it.has_high && !(k < it.high)) return "search order broken (smaller side)";
            if (it.n->child[0]) stack.push_back({it.n->child[0], true, it.has_high, k, it.high});
            if (it.n->child[1]) stack.push_back({it.n->child[1], it.has_low, true, it.low, k});
        }
    }
    *count = seen.size();
    return "";
}

// The nodes of a block chain that were handed out: all of every full block,
// next_free of the current one (0 after the last block was used up).
template <class Block, class Node, int N>
std::string handed_nodes(const Block* first, const Block* cur, std::uint64_t blocks, int next_free,
                         std::set<const Node*>* out) {
    std::uint64_t seen = 0;
    for (const Block* b = first; b; b = b->next) {
        if (++seen > blocks) return "block chain longer than the block count";
        const int used = (b == cur && next_free != 0) ? next_free : N;
        for (int i = 0; i < used; ++i) out->insert(&b->node[i]);
        if (!b->next && b != cur) return "chain does not end at the current block";
    }
    if (seen != blocks) return "block chain shorter than the block count";
    return "";
}

template <class M>
std::string check_gk(const gktable<M>& t, std::size_t* nodes) {
    std::set<const gksave<M>*> handed;
    std::string e = handed_nodes<gkblock<M>, gksave<M>, kGkNodes>(
        t.first_block, t.cur_block, static_cast<std::uint64_t>(t.blocks), t.next_free, &handed);
    if (!e.empty()) return e;
    if (static_cast<std::uint64_t>(t.blocks) > t.gk_block_limit) return "more blocks than the budget allows";
    std::size_t count = 0;
    e = check_forest(t.buckets, kGkBuckets, handed, &count);
    if (!e.empty()) return e;
    // Every node handed out is filled and linked at once: none is lost.
    if (count != handed.size()) return "nodes handed out but not in any tree";
    if (nodes) *nodes = count;
    return "";
}

std::string check_gp(const gptable& t, std::size_t* nodes) {
    std::set<const gpsave*> handed;
    const std::uint64_t blocks = static_cast<std::uint64_t>(t.gp_bytes / kGpBlockBytes);
    if (t.gp_bytes % kGpBlockBytes != 0) return "byte count is not whole blocks";
    std::string e = handed_nodes<gpblock, gpsave, kGpNodes>(t.first_block, t.cur_block, blocks, t.next_free, &handed);
    if (!e.empty()) return e;
    std::size_t count = 0;
    e = check_forest(t.buckets, kGpBuckets, handed, &count);
    if (!e.empty()) return e;
    if (count != handed.size()) return "nodes handed out but not in any tree";
    // Slots: used ones first; each area holds the node's keys and the slot's group.
    for (const gpsave* n : handed) {
        bool empty_seen = false;
        for (int s = 0; s < kGpSlots; ++s) {
            if (n->kind[s] == kGpEmpty) {
                empty_seen = true;
                continue;
            }
            if (empty_seen) return "used slot after an empty one";
            const std::uint64_t a = n->area_mask[s];
            if ((n->key_lo | n->key_hi) & ~a) return "slot area does not hold the node's keys";
            if (n->group_mask[s] & ~a) return "slot group outside its area";
            if (n->answer[s] < -1 || n->answer[s] > width<std::uint64_t>::pass_index) return "answer out of range";
        }
    }
    if (nodes) *nodes = count;
    return "";
}

template <class M>
std::size_t chain_length(const gkblock<M>* b) {
    std::size_t n = 0;
    for (; b; b = b->next) ++n;
    return n;
}

std::size_t chain_length(const gpblock* b) {
    std::size_t n = 0;
    for (; b; b = b->next) ++n;
    return n;
}

// The node of keys (lo, hi), found by walking its tree (no lookup state touched).
const gpsave* gp_find(const gptable& t, std::uint64_t lo, std::uint64_t hi) {
    const gpsave* n = t.buckets[hi & 0x3ff];
    while (n && !(n->key_hi == hi && n->key_lo == lo))
        n = (Key{n->key_hi, n->key_lo} < Key{hi, lo}) ? n->child[0] : n->child[1];
    return n;
}

template <class T>
bool all_buckets_empty(const T& roots) {
    for (auto* r : roots)
        if (r) return false;
    return true;
}

// ---------------------------------------------------------------- GK

template <class M>
class GkMemo : public ::testing::Test {
protected:
    gktable<M> t;
    tsume_st st{};

    gksave<M>* reg(M lo, M hi, std::uint8_t kind, int ko, int prev, int pass, gksave<M>* held) {
        return RegGK<M>(t, st, held, lo, hi, kind, ko, prev, pass);
    }
    // Registers a new position (the probe found nothing).
    gksave<M>* add(M lo, M hi, std::uint8_t kind = 0x80, int pass = 0) {
        return reg(lo, hi, kind, 0, 0, pass, nullptr);
    }
};

using Widths = ::testing::Types<std::uint32_t, std::uint64_t>;
TYPED_TEST_SUITE(GkMemo, Widths);

// Random keys crowded into few buckets (deep trees) under a one-block budget:
// recycling runs thousands of times and every tree stays whole.
TYPED_TEST(GkMemo, RandomKeysUnderTinyBudgetKeepTreesValid) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    std::mt19937_64 rng(12345);
    std::vector<std::pair<M, M>> pool;
    const M buckets[] = {3, 77, 500, 1023, 64, 65};
    for (int i = 0; i < 4000; ++i) {
        const M hi = buckets[rng() % 6] | (static_cast<M>(rng() % 40) << 10);
        const M lo = static_cast<M>(rng());
        pool.push_back({lo, hi});
    }
    const std::uint8_t kinds[] = {0x80, 0xC0, 0xA0, 0xE0, 0x90};
    std::deque<std::pair<M, M>> recent;  // the newest positions, oldest first
    int fails = 0;
    for (int op = 0; op < 20000; ++op) {
        const auto [lo, hi] = pool[rng() % pool.size()];
        gksave<M>* probe = SrchGK(t, lo, hi);
        gksave<M>* held = (rng() & 1) ? probe : nullptr;
        const std::uint8_t kind = kinds[rng() % 5];
        const int ko = static_cast<int>(rng() % 32), prev = static_cast<int>(rng() % 32);
        const int pass = static_cast<int>(rng() % 4);
        gksave<M>* n = this->reg(lo, hi, kind, ko, prev, pass, held);
        if (!n) {
            ++fails;
            continue;
        }
        // The registration is stored under its own keys and found again.
        ASSERT_EQ(n->key_lo, lo);
        ASSERT_EQ(n->key_hi, hi);
        ASSERT_EQ(SrchGK(t, lo, hi), n);
        if (!probe) {
            EXPECT_EQ(n->kind[0], kind);
            recent.push_back({lo, hi});
            if (recent.size() > 100) recent.pop_front();
        }
        if (op % 50 == 0) {
            std::size_t nodes = 0;
            const std::string e = check_gk(t, &nodes);
            ASSERT_EQ(e, "") << "after op " << op;
            // Nodes taken back are far behind: the newest positions are all there.
            for (auto [rl, rh] : recent) {
                gksave<M>* f = SrchGK(t, rl, rh);
                ASSERT_NE(f, nullptr) << "recent position lost after op " << op;
                ASSERT_TRUE(f->key_lo == rl && f->key_hi == rh);
            }
        }
    }
    EXPECT_EQ(t.gk_fault, 0);
    EXPECT_EQ(t.blocks, 1);
    EXPECT_EQ(chain_length(t.first_block), 1u);
    EXPECT_GT(this->st.gk_recycled, 1000);
    EXPECT_EQ(fails, 0);
    EXPECT_EQ(this->st.gk_registrations, 20000);
}

// Blocks allocated for a budget: at least one, never more than the budget holds.
TYPED_TEST(GkMemo, BudgetBoundsTheBlocks) {
    using M = TypeParam;
    const std::int64_t B = kGkBlockBytes<M>;
    const struct {
        std::int64_t budget;
        std::uint64_t blocks;
    } cases[] = {
        {std::numeric_limits<std::int64_t>::min(), 1},
        {-1, 1},
        {0, 1},
        {1, 1},
        {B - 1, 1},
        {B, 1},
        {2 * B - 1, 1},
        {2 * B, 2},
        {3 * B + 7, 3},
    };
    for (const auto& c : cases) {
        gktable<M> t;
        tsume_st st{};
        EXPECT_EQ(GTGKinit(t, c.budget), 1);
        // Distinct buckets and, beyond 1024, a shared one so recycling can work.
        for (int i = 0; i < 5 * kGkNodes; ++i) {
            const M hi = static_cast<M>(i < kGkBuckets ? i : (static_cast<M>(i) << 10) | 5);
            RegGK<M>(t, st, nullptr, static_cast<M>(i), hi, 0x80, 0, 0, 0);
        }
        EXPECT_EQ(static_cast<std::size_t>(t.blocks), c.blocks) << "budget " << c.budget;
        EXPECT_EQ(chain_length(t.first_block), c.blocks) << "budget " << c.budget;
        EXPECT_LE(static_cast<std::int64_t>(t.blocks) * B, std::max(c.budget, B));
        EXPECT_EQ(check_gk(t, nullptr), "");
    }
}

// Slot rules of one position, step by step.
TYPED_TEST(GkMemo, SlotRules) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    const M lo = 0x15, hi = 0x2a3;
    gksave<M>* n = this->add(lo, hi, 0x80, 1);  // bound, pass counter 1
    ASSERT_NE(n, nullptr);
    struct Step {
        std::uint8_t kind;
        int ko, prev, pass;
        std::uint8_t kinds[4];
        std::int8_t values[4];
        int slots_full;
    };
    const Step steps[] = {
        // a bound is raised in place
        {0x80, 0, 0, 3, {0x80, 0, 0, 0}, {3, 0, 0, 0}, 0},
        // a lower pass counter does not match the raised bound: a new slot
        {0x80, 0, 0, 2, {0x80, 0x80, 0, 0}, {3, 2, 0, 0}, 0},
        // equal value: unchanged (the first slot that matches decides)
        {0x80, 0, 0, 3, {0x80, 0x80, 0, 0}, {3, 2, 0, 0}, 0},
        // exact slot: ko point and previous ko point
        {0xA0, 5, 7, 9, {0x80, 0x80, 0xA0, 0}, {3, 2, 5, 0}, 0},
        // the same exact condition again: unchanged
        {0xA0, 5, 7, 1, {0x80, 0x80, 0xA0, 0}, {3, 2, 5, 0}, 0},
        // an exact slot needs the previous ko point too
        {0xA0, 5, 8, 0, {0x80, 0x80, 0xA0, 0xA0}, {3, 2, 5, 5}, 0},
        // a fifth distinct condition is dropped and counted
        {0xC0, 0, 0, 0, {0x80, 0x80, 0xA0, 0xA0}, {3, 2, 5, 5}, 1},
        // a bound that matches can still be raised with all slots taken
        {0x80, 0, 0, 4, {0x80, 0x80, 0xA0, 0xA0}, {4, 2, 5, 5}, 1},
    };
    for (const Step& s : steps) {
        EXPECT_EQ(this->reg(lo, hi, s.kind, s.ko, s.prev, s.pass, n), n);
        for (int i = 0; i < 4; ++i) {
            EXPECT_EQ(n->kind[i], s.kinds[i]) << "slot " << i << " kind " << int(s.kind);
            EXPECT_EQ(n->value[i], s.values[i]) << "slot " << i << " kind " << int(s.kind);
        }
        EXPECT_EQ(this->st.gk_slots_full, s.slots_full);
    }
    EXPECT_EQ(n->extra[2], 7);
    EXPECT_EQ(n->extra[3], 8);
    // Known position registered without a probe: the node comes back untouched.
    const std::uint8_t before[4] = {n->kind[0], n->kind[1], n->kind[2], n->kind[3]};
    EXPECT_EQ(this->reg(lo, hi, 0x90, 0, 0, 0, nullptr), n);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n->kind[i], before[i]);
    EXPECT_EQ(this->st.gk_registrations, 10);
}

TYPED_TEST(GkMemo, RearmClearsSlotsByMode) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    gksave<M>* n = this->add(1, 2, 0x80);  // bound, attacker to move
    ASSERT_NE(n, nullptr);
    this->reg(1, 2, 0xC0, 0, 0, 0, n);  // bound, defender to move
    this->reg(1, 2, 0xA0, 3, 4, 0, n);  // exact, attacker to move
    this->reg(1, 2, 0xE0, 3, 4, 0, n);  // exact, defender to move
    const std::uint8_t all[4] = {0x80, 0xC0, 0xA0, 0xE0};
    GTADinit(t, 2, 1);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n->kind[i], all[i]);
    // Attacker to move: bound slots without the 0x40 bit go.
    GTADinit(t, 1, 1);
    const std::uint8_t att[4] = {0, 0xC0, 0xA0, 0xE0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n->kind[i], att[i]);
    // Defender to move: bound slots with the 0x40 bit go.
    this->reg(1, 2, 0x80, 0, 0, 0, n);
    GTADinit(t, 1, 0);
    const std::uint8_t def[4] = {0x80, 0, 0xA0, 0xE0};
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n->kind[i], def[i]);
    GTADinit(t, 0, 0);
    for (int i = 0; i < 4; ++i) EXPECT_EQ(n->kind[i], 0);
    EXPECT_EQ(SrchGK(t, M{1}, M{2}), n);  // the position stays, without slots
}

// Bucket roots are never taken back: with every node a root, a full block
// leaves nothing to recycle and the registration fails cleanly.
TYPED_TEST(GkMemo, RootsAreNeverRecycled) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    for (int i = 0; i < kGkNodes; ++i) ASSERT_NE(this->add(7, static_cast<M>(i)), nullptr);
    EXPECT_EQ(this->add(7, static_cast<M>(1u << 10)), nullptr);
    EXPECT_EQ(t.gk_fault, 0);
    EXPECT_EQ(this->st.gk_recycled, 0);
    for (int i = 0; i < kGkNodes; ++i) EXPECT_NE(SrchGK(t, M{7}, static_cast<M>(i)), nullptr);
    EXPECT_EQ(check_gk(t, nullptr), "");
}

// The recycler never takes a child of the insertion parent.
TYPED_TEST(GkMemo, ChildOfTheInsertionParentIsKept) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    gksave<M>* root = this->add(0, 9 + 1024);
    gksave<M>* child = this->add(5, 9 + 1024);
    ASSERT_EQ(root->child[0], child);
    for (int i = 2; i < kGkNodes; ++i) ASSERT_NE(this->add(0, static_cast<M>(i << 10 | 1)), nullptr);
    // (0, 9) goes below the root on its smaller side.
    gksave<M>* n = this->add(0, 9);
    ASSERT_NE(n, nullptr);
    EXPECT_NE(n, child);
    EXPECT_EQ(root->child[1], n);
    EXPECT_EQ(root->child[0], child);
    EXPECT_EQ(SrchGK(t, M{5}, static_cast<M>(9 + 1024)), child);
    EXPECT_EQ(check_gk(t, nullptr), "");
}

// A node held by a ply since its probe may be taken back for another position
// before the ply registers: the registration must not write into it.
TYPED_TEST(GkMemo, HeldNodeTakenBackIsNotWrittenForTheOldPosition) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    // Node 0 is the root of bucket 9; node 1 (the held one) hangs below it.
    ASSERT_NE(this->add(0, 9), nullptr);
    gksave<M>* held = this->add(5, 9);
    ASSERT_NE(held, nullptr);
    for (int i = 2; i < kGkNodes; ++i) ASSERT_NE(this->add(0, static_cast<M>(i << 10 | 1)), nullptr);
    // The block is used up: the next position takes back the held node.
    gksave<M>* other = this->add(3, static_cast<M>(77));
    ASSERT_EQ(other, held);
    EXPECT_EQ(this->st.gk_recycled, 1);
    // The ply of (5, 9) registers with its stale pointer.
    gksave<M>* again = this->reg(5, 9, 0xA0, 4, 6, 0, held);
    ASSERT_NE(again, nullptr);
    EXPECT_NE(again, held);
    EXPECT_EQ(again->key_lo, M{5});
    EXPECT_EQ(held->key_lo, M{3});
    EXPECT_EQ(held->key_hi, M{77});
    EXPECT_EQ(held->kind[0], 0x80);
    EXPECT_EQ(held->kind[1], 0);
    EXPECT_EQ(check_gk(t, nullptr), "");
}

// Release and reload: every block freed, no bucket or cursor left pointing
// into them (the sanitizer build catches any later access), and the table
// works again afterwards.
TYPED_TEST(GkMemo, ReleaseAndReloadLeaveNothingBehind) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 3 * kGkBlockBytes<M>);
    for (int i = 0; i < 3 * kGkNodes + 10; ++i) this->add(static_cast<M>(i), static_cast<M>(i * 7));
    ASSERT_EQ(t.blocks, 3);
    ptnbuffr(t);
    EXPECT_TRUE(all_buckets_empty(t.buckets));
    EXPECT_EQ(t.first_block, nullptr);
    EXPECT_EQ(t.cur_block, nullptr);
    EXPECT_EQ(t.recycle_block, nullptr);
    EXPECT_EQ(t.next_free, 0);
    EXPECT_EQ(t.recycle_index, 0);
    EXPECT_EQ(t.blocks, 0);
    EXPECT_EQ(SrchGK(t, M{1}, M{7}), nullptr);
    GTADinit(t, 0, 0);
    // A stray registration after the release allocates anew.
    ASSERT_NE(this->add(1, 7), nullptr);
    EXPECT_EQ(check_gk(t, nullptr), "");

    // A reload frees what the previous problem left.
    for (int i = 0; i < 2 * kGkNodes; ++i) this->add(static_cast<M>(i), static_cast<M>(i * 3));
    EXPECT_EQ(GTGKinit(t, 0), 1);
    EXPECT_TRUE(all_buckets_empty(t.buckets));
    EXPECT_EQ(t.blocks, 0);
    EXPECT_EQ(t.gk_block_limit, 1u);
    EXPECT_EQ(SrchGK(t, M{1}, M{3}), nullptr);
    ASSERT_NE(this->add(1, 3), nullptr);
    // The table's destructor frees the last block (the leak checker would say).
}

// A corrupt tree ends the operation with a failure, never the process.
TYPED_TEST(GkMemo, CorruptTreeFailsInOrder) {
    using M = TypeParam;
    auto& t = this->t;
    GTGKinit(t, 0);
    gksave<M>* a = this->add(1, 4);
    gksave<M>* b = this->add(2, 4);  // greater: a->child[0]
    ASSERT_EQ(a->child[0], b);
    b->child[0] = a;  // a cycle
    EXPECT_EQ(SrchGK(t, M{9}, M{4}), nullptr);
    EXPECT_EQ(this->add(9, 4), nullptr);
    EXPECT_EQ(t.gk_fault, 1);
    b->child[0] = nullptr;

    // A node whose keys no longer lead to it stops the recycler.
    GTGKinit(t, 0);
    EXPECT_EQ(t.gk_fault, 0);
    ASSERT_NE(this->add(0, 6), nullptr);
    gksave<M>* lost = this->add(1, 6);
    for (int i = 2; i < kGkNodes; ++i) ASSERT_NE(this->add(0, static_cast<M>(i << 10 | 2)), nullptr);
    lost->key_hi = static_cast<M>(5);  // a bucket that does not hold it
    EXPECT_EQ(this->add(0, 8), nullptr);
    EXPECT_EQ(t.gk_fault, 1);
}

// ---------------------------------------------------------------- GP

// The answers a GP slot holds: -1, a region point (below kGpTarget) or the
// pass; the target and marked pseudo-points are none.
constexpr int kGpTarget = width<std::uint64_t>::target_index;
constexpr int kGpKind5 = width<std::uint64_t>::kind5_index;
constexpr int kGpPass = width<std::uint64_t>::pass_index;

class GpCache : public ::testing::Test {
protected:
    gptable t;
    tsume_st st{};
    std::uint64_t stones[2] = {0, 0};
    std::int32_t flags = 0;
    std::uint64_t mk = 0;
    std::int64_t budget = 0;

    void SetUp() override { GTGPinit(t); }
    int ask(std::uint64_t q0, int mode, std::uint64_t q1) { return SrchGP(t, st, stones, flags, mk, q0, mode, q1); }
    gpsave* store(int v, int mode, std::uint64_t q1) { return RegGP(t, st, flags, mk, budget, v, mode, q1); }
    int gp(int k) const { return st.gp_counters[k]; }
};

TEST_F(GpCache, AnswerFoundAgainAndAreasWithTheSameStonesShareANode) {
    stones[0] = 0x0f0;
    stones[1] = 0xf00;
    EXPECT_EQ(ask(0xff0, 2, 0x030), -2);
    gpsave* n = store(17, 2, 0x030);
    ASSERT_NE(n, nullptr);
    EXPECT_EQ(ask(0xff0, 2, 0x030), 17);
    EXPECT_EQ(gp(kGpHits), 1);
    // Outside-area stones do not enter the key; an area with the same stones
    // inside finds the same node.
    stones[0] |= 1ull << 40;
    EXPECT_EQ(ask(0xff0 | 0x7, 2, 0x030), 17);
    EXPECT_EQ(t.gp_found, n);
    EXPECT_EQ(check_gp(t, nullptr), "");
}

// Which stored slot answers which question (same phase unless said).
TEST_F(GpCache, LookupMatchesByInclusion) {
    const std::uint64_t A = 0xff00, G = 0x0300;
    struct Case {
        const char* what;
        int stored, stored_mode;
        std::uint64_t q0;
        int mode;
        std::uint64_t q1;
        std::uint64_t mk;
        bool other_phase;
        int expect;
    };
    const Case cases[] = {
        {"-1 answers a smaller area", -1, 2, 0x0f00, 2, 0x0300, 0, false, -1},
        {"-1 needs the area inside", -1, 2, 0x1ff00, 2, 0x0300, 0, false, -2},
        {"-1 needs the stored group covered", -1, 2, A, 2, 0x0100, 0, false, -2},
        {"-1: the marked string covers the group", -1, 2, A, 2, 0x0100, 0x0200, false, -1},
        {"-1 stored in mode 2 answers mode 0", -1, 2, A, 0, G, 0, false, -1},
        {"-1 stored in mode 0 answers mode 0", -1, 0, A, 0, G, 0, false, -1},
        {"-1 stored in mode 0 does not answer mode 2", -1, 0, A, 2, G, 0, false, -2},
        {"v answers a larger area", 12, 2, 0xfff00, 2, 0x0100, 0, false, 12},
        {"v needs the stored area inside", 12, 2, 0x0f00, 2, 0x0100, 0, false, -2},
        {"v needs the group inside the stored group", 12, 2, A, 2, 0x0700, 0, false, -2},
        {"v stored in mode 2 does not answer mode 0", 12, 2, A, 0, G, 0, false, -2},
        {"v stored in mode 0 answers mode 2", 12, 0, A, 2, G, 0, false, 12},
        {"the target's pseudo-point in the group never meets a stored v", 12, 2, A, 2, G | tsuctb::bit(kGpTarget), 0,
         false, -2},
        {"a slot of the other phase is passed over", 12, 2, A, 2, G, 0, true, -2},
        {"-1 of the other phase is passed over", -1, 2, A, 2, G, 0, true, -2},
    };
    for (const Case& c : cases) {
        gptable tt;
        tsume_st s{};
        GTGPinit(tt);
        const std::uint64_t st2[2] = {0x0300, 0x0c00};
        ASSERT_EQ(SrchGP(tt, s, st2, 0, 0, A, c.stored_mode, G), -2);
        ASSERT_NE(RegGP(tt, s, 0, 0, 0, c.stored, c.stored_mode, G), nullptr);
        const std::int32_t f = c.other_phase ? std::int32_t(0x80000000u) : 0;
        EXPECT_EQ(SrchGP(tt, s, st2, f, c.mk, c.q0, c.mode, c.q1), c.expect) << c.what;
        EXPECT_EQ(s.gp_counters[kGpHits], c.expect >= 0 ? 1 : 0) << c.what;
        // A lookup that passed a used slot without a match counts a miss.
        EXPECT_EQ(s.gp_counters[kGpMisses], c.expect == -2 ? 1 : 0) << c.what;
    }
}

TEST_F(GpCache, RegistrationOverwritesOrAddsSlots) {
    stones[0] = 0x3;
    stones[1] = 0xc;
    // v >= 0 overwrites a slot of the same answer whose area holds the new area.
    ASSERT_EQ(ask(0xff, 2, 0x3), -2);
    gpsave* n = store(5, 2, 0x3);
    ASSERT_EQ(ask(0x3f, 2, 0x3), -2);  // the stored area is larger: no answer
    ASSERT_EQ(store(5, 2, 0x3), n);
    EXPECT_EQ(n->area_mask[0], 0x3fu);
    EXPECT_EQ(n->kind[1], kGpEmpty);
    // A different answer takes the next slot.
    ASSERT_EQ(ask(0x1f, 2, 0x3), -2);
    store(6, 2, 0x3);
    EXPECT_EQ(n->answer[1], 6);
    EXPECT_EQ(n->area_mask[1], 0x1fu);
    // A -1 on a smaller area with a larger group goes to a new slot.
    ASSERT_EQ(ask(0x0f, 2, 0x7), -2);
    store(-1, 2, 0x7);
    EXPECT_EQ(n->answer[2], -1);
    EXPECT_EQ(n->group_mask[2], 0x7u);
    // -1 overwrites a slot whose area lies inside the new area and whose group
    // holds the new group.
    ASSERT_EQ(ask(0xff, 2, 0x4), -2);
    store(-1, 2, 0x4);
    EXPECT_EQ(n->answer[2], -1);
    EXPECT_EQ(n->area_mask[2], 0xffu);
    EXPECT_EQ(n->group_mask[2], 0x4u);
    EXPECT_EQ(n->answer[0], 5);
    EXPECT_EQ(n->answer[1], 6);
    EXPECT_EQ(n->kind[3], kGpEmpty);
    // The past-pass phase is kept apart: the same question gets its own slot.
    flags = std::int32_t(0x80000000u);
    ASSERT_EQ(ask(0xff, 2, 0x4), -2);
    store(-1, 2, 0x4);
    EXPECT_EQ(n->kind[3], 0x82);
    EXPECT_EQ(n->kind[2], 0x02);
    EXPECT_EQ(check_gp(t, nullptr), "");
}

// Unlike the GK recycler, the GP recycler may take a child of the insertion parent.
TEST_F(GpCache, ChildOfTheInsertionParentMayBeTakenBack) {
    auto put = [&](std::uint64_t lo, std::uint64_t hi) {
        stones[0] = lo;
        stones[1] = hi;
        EXPECT_EQ(ask(~0ull, 2, 0), -2);
        return store(-1, 2, 0);
    };
    gpsave* root = put(0, 9 + 1024);
    gpsave* child = put(5, 9 + 1024);
    ASSERT_EQ(root->child[0], child);
    for (int i = 2; i < kGpNodes; ++i) ASSERT_NE(put(0, static_cast<std::uint64_t>(i) << 10 | 1), nullptr);
    gpsave* n = put(0, 9);
    EXPECT_EQ(n, child);
    EXPECT_EQ(root->child[1], n);
    EXPECT_EQ(root->child[0], nullptr);
    EXPECT_EQ(gp(kGpRecycled), 1);
    EXPECT_EQ(check_gp(t, nullptr), "");
}

// Pseudo-points and the outside value are no answers: nothing is stored.
TEST_F(GpCache, AnswerOutsideTheRegionIsRefused) {
    stones[0] = 0x1;
    for (int v : {-2, kGpTarget, kGpKind5, width<std::uint64_t>::W, 127}) {
        ASSERT_EQ(ask(0xff, 2, 0x1), -2);
        EXPECT_EQ(store(v, 2, 0x1), nullptr) << v;
    }
    EXPECT_EQ(t.first_block, nullptr);
    for (int v : {-1, 0, kGpTarget - 1, kGpPass}) {
        ASSERT_EQ(ask(0xff, 2, 0x1), -2) << v;
        ASSERT_NE(store(v, 2, 0x1), nullptr) << v;
        GTADinit(t);
    }
}

TEST_F(GpCache, NinthAnswerIsDroppedAndCounted) {
    stones[1] = 0x1;
    ask(0xffff, 0, 0x1);
    gpsave* n = store(0, 2, 0x1);
    ASSERT_NE(n, nullptr);
    for (int v = 1; v < 8; ++v) {
        ASSERT_EQ(ask(0xffff, 0, 0x1), -2);  // mode 0 never meets answers stored in mode 2
        ASSERT_EQ(store(v, 2, 0x1), n);
    }
    EXPECT_EQ(gp(kGpSlotsFull), 0);
    ASSERT_EQ(ask(0xffff, 0, 0x1), -2);
    EXPECT_EQ(gp(kGpMisses), 8);
    EXPECT_EQ(store(9, 2, 0x1), n);
    EXPECT_EQ(gp(kGpSlotsFull), 1);
    for (int s = 0; s < kGpSlots; ++s) EXPECT_NE(n->answer[s], 9);
}

TEST_F(GpCache, RearmEmptiesSlotsAndKeepsNodes) {
    stones[0] = 0x10;
    ask(0xf0, 2, 0x10);
    gpsave* n = store(3, 2, 0x10);
    GTADinit(t);
    EXPECT_EQ(ask(0xf0, 2, 0x10), -2);
    EXPECT_EQ(t.gp_found, n);
    EXPECT_EQ(gp(kGpMisses), 0);  // slot 0 empty: no miss counted
    EXPECT_EQ(store(4, 2, 0x10), n);
    EXPECT_EQ(n->answer[0], 4);
    EXPECT_EQ(ask(0xf0, 2, 0x10), 4);
}

// Blocks for a budget: one for zero or negative, never more than it holds.
TEST_F(GpCache, BudgetBoundsTheBlocks) {
    const std::int64_t B = kGpBlockBytes;
    const struct {
        std::int64_t budget;
        std::size_t blocks;
    } cases[] = {
        {std::numeric_limits<std::int64_t>::min(), 1}, {-1, 1}, {0, 1}, {B - 1, 1}, {B, 1}, {2 * B - 1, 1}, {2 * B, 2},
        {std::numeric_limits<std::int64_t>::max(), 3}};
    for (const auto& c : cases) {
        gptable tt;
        tsume_st s{};
        GTGPinit(tt);
        const int count = c.blocks == 3 ? 3 * kGpNodes : 4 * kGpNodes;
        for (int i = 0; i < count; ++i) {
            const std::uint64_t st2[2] = {static_cast<std::uint64_t>(i), static_cast<std::uint64_t>(i % 3) << 20};
            SrchGP(tt, s, st2, 0, 0, ~0ull, 2, 0);
            RegGP(tt, s, 0, 0, c.budget, -1, 2, 0);
        }
        EXPECT_EQ(chain_length(tt.first_block), c.blocks) << "budget " << c.budget;
        EXPECT_EQ(tt.gp_bytes, static_cast<std::int64_t>(c.blocks) * B);
        EXPECT_EQ(tt.gp_full, c.blocks < 3 ? 1 : 0);
        EXPECT_EQ(check_gp(tt, nullptr), "");
    }
}

// Random questions crowded into few buckets under a one-block budget.
TEST_F(GpCache, RandomQuestionsUnderTinyBudgetKeepTreesValid) {
    std::mt19937_64 rng(777);
    std::deque<std::pair<std::uint64_t, std::uint64_t>> recent;  // keys of the newest nodes
    int stored = 0;
    for (int op = 0; op < 20000; ++op) {
        const std::uint64_t q0 = rng() | 0x3ff;
        stones[1] = ((rng() % 5) * 97) | (static_cast<std::uint64_t>(rng() % 64) << 10);
        stones[0] = rng() & ~stones[1] & ~0x3ffull;
        const std::uint64_t q1 = q0 & rng() & rng();
        const int mode = (rng() & 1) ? 2 : 0;
        int v = static_cast<int>(rng() % (kGpTarget + 2)) - 1;  // -1, a region point, or one more
        if (v >= kGpTarget) v = kGpPass;
        flags = (rng() % 4 == 0) ? std::int32_t(0x80000000u) : 0;
        mk = rng() & rng() & rng();
        if (ask(q0, mode, q1) != -2) continue;
        const bool fresh_node = t.gp_found == nullptr;
        const int full_before = gp(kGpSlotsFull);
        gpsave* n = store(v, mode, q1);
        ASSERT_NE(n, nullptr) << "op " << op;
        ASSERT_EQ(n->key_lo, q0 & stones[0]);
        ASSERT_EQ(n->key_hi, q0 & stones[1]);
        ++stored;
        // The answer is there for the same question while it is stored.
        if (gp(kGpSlotsFull) == full_before) {
            ASSERT_EQ(ask(q0, mode, q1), v) << "op " << op;
        }
        if (fresh_node) {
            recent.push_back({n->key_lo, n->key_hi});
            if (recent.size() > 100) recent.pop_front();
        }
        if (op % 50 == 0) {
            ASSERT_EQ(check_gp(t, nullptr), "") << "after op " << op;
            // Nodes taken back are far behind: the newest positions are all there.
            for (auto [lo, hi] : recent) ASSERT_NE(gp_find(t, lo, hi), nullptr) << "after op " << op;
        }
    }
    EXPECT_EQ(t.gp_fault, 0);
    EXPECT_EQ(chain_length(t.first_block), 1u);
    EXPECT_GT(gp(kGpRecycled), 1000);
    EXPECT_GT(stored, 10000);
}

TEST_F(GpCache, ReleaseAndReloadLeaveNothingBehind) {
    budget = 2 * kGpBlockBytes;
    for (int i = 0; i < 2 * kGpNodes + 5; ++i) {
        stones[0] = static_cast<std::uint64_t>(i);
        ask(~0ull, 2, 0);
        store(1, 2, 0);
    }
    ASSERT_EQ(t.gp_bytes, 2 * kGpBlockBytes);
    ptnbuffr(t);
    EXPECT_TRUE(all_buckets_empty(t.buckets));
    EXPECT_EQ(t.first_block, nullptr);
    EXPECT_EQ(t.cur_block, nullptr);
    EXPECT_EQ(t.recycle_block, nullptr);
    EXPECT_EQ(t.gp_found, nullptr);
    EXPECT_EQ(t.gp_parent, nullptr);
    EXPECT_EQ(t.next_free, 0);
    EXPECT_EQ(t.recycle_index, 0);
    EXPECT_EQ(t.gp_bytes, 0);
    EXPECT_EQ(t.gp_full, 1);  // kept until the next load
    GTADinit(t);
    stones[0] = 3;
    EXPECT_EQ(ask(~0ull, 2, 0), -2);

    // A load with blocks still allocated frees them and forgets every node.
    GTGPinit(t);
    EXPECT_EQ(t.gp_full, 0);
    for (int i = 0; i < 10; ++i) {
        stones[0] = static_cast<std::uint64_t>(i);
        ask(~0ull, 2, 0);
        store(1, 2, 0);
    }
    GTGPinit(t);
    EXPECT_TRUE(all_buckets_empty(t.buckets));
    EXPECT_EQ(t.first_block, nullptr);
    stones[0] = 3;
    EXPECT_EQ(ask(~0ull, 2, 0), -2);
    EXPECT_EQ(t.gp_found, nullptr);
    ASSERT_NE(store(2, 2, 0), nullptr);
    EXPECT_EQ(check_gp(t, nullptr), "");
}

TEST_F(GpCache, CorruptTreeFailsInOrder) {
    stones[1] = 0x4;
    ask(~0ull, 2, 0);
    gpsave* a = store(1, 2, 0);
    stones[0] = 0x100;
    ask(~0ull, 2, 0);
    gpsave* b = store(1, 2, 0);
    ASSERT_EQ(a->child[0], b);
    b->child[0] = a;  // a cycle
    stones[0] = 0x200;
    EXPECT_EQ(ask(~0ull, 2, 0), -2);
    EXPECT_EQ(store(1, 2, 0), nullptr);
    EXPECT_EQ(t.gp_fault, 1);
    b->child[0] = nullptr;
    // A registration whose lookup node no longer holds the looked-up keys.
    GTGPinit(t);
    stones[0] = 0x1;
    ask(~0ull, 2, 0);
    gpsave* c = store(1, 2, 0);
    ask(~0ull, 2, 0);
    c->key_lo = 0x2;
    EXPECT_EQ(store(3, 2, 0), nullptr);
    EXPECT_EQ(t.gp_fault, 1);
}

}  // namespace
