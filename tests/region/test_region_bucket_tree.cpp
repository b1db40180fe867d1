// The bucket tree of the memo tables (region/bucket_tree.h) on a small node
// type, blocks of 8 nodes and 4 buckets: after every registration the trees
// hold exactly the keys a model says they hold, in search order, in their
// buckets; recycling never takes a bucket root, the insertion parent or (by
// the policy's rule) a child of it; budgets bound the blocks; a cycle or a
// bad cursor goes to the policy's failure hook and ends the call in order.
#include <gtest/gtest.h>

#include <cstdint>
#include <set>
#include <string>
#include <utility>
#include <vector>

#include "region/bucket_tree.h"

namespace {

struct node {
    node* child[2];
    std::uint32_t key_lo;
    std::uint32_t key_hi;
    int used;  // 1 once handed out and filled
};

using tree = region::bucket_tree<node, 4, 8>;
using key = std::pair<std::uint32_t, std::uint32_t>;  // (hi, lo): the search order

struct policy {
    bool keep_parent_children = false;
    std::int64_t block_limit = 1;
    int requests = 0, recycled_nodes = 0, grown = 0;
    std::vector<region::tree_fault> faults;

    bool may_grow(const tree& t) const { return t.blocks < block_limit; }
    void grew(const tree&) { ++grown; }
    void requested() { ++requests; }
    void recycled() { ++recycled_nodes; }
    void fail(region::tree_fault f) { faults.push_back(f); }
};

struct owner {
    tree t{};
    ~owner() { region::free_blocks(t); }
};

// Every tree: its keys in search order and in their bucket, no node twice;
// the keys found, or a message.
std::string walk(const tree& t, std::set<key>* keys) {
    struct item {
        const node* n;
        bool has_low, has_high;
        key low, high;
    };
    std::set<const node*> seen;
    for (int b = 0; b < tree::bucket_count; ++b) {
        std::vector<item> stack;
        if (t.buckets[b]) stack.push_back({t.buckets[b], false, false, {}, {}});
        while (!stack.empty()) {
            const item it = stack.back();
            stack.pop_back();
            if (!seen.insert(it.n).second) return "a node reached twice";
            const key k{it.n->key_hi, it.n->key_lo};
            if (static_cast<int>(k.first & 3) != b) return "a node in the wrong bucket";
            if ((it.has_low && !(it.low < k)) || (it.has_high && !(k < it.high))) return "search order broken";
            keys->insert(k);
            if (it.n->child[0]) stack.push_back({it.n->child[0], true, it.has_high, k, it.high});
            if (it.n->child[1]) stack.push_back({it.n->child[1], it.has_low, true, it.low, k});
        }
    }
    return "";
}

// Registers keys as the memo tables do (find, else take a node under the
// insertion parent and hang it there), checking each step against a model.
void run(bool keep_parent_children, std::int64_t block_limit, int count) {
    SCOPED_TRACE(std::string("keep children ") + (keep_parent_children ? "yes" : "no") + ", blocks " +
                 std::to_string(block_limit));
    owner o;
    tree& t = o.t;
    policy p;
    p.keep_parent_children = keep_parent_children;
    p.block_limit = block_limit;
    std::set<key> model;
    std::uint32_t x = 12345;
    for (int i = 0; i < count; ++i) {
        x = x * 1103515245u + 12345u;
        const std::uint32_t hi = (x >> 8) & 0x3f, lo = (x >> 16) & 0x7;
        const auto f = region::tree_find(t, lo, hi, p);
        ASSERT_TRUE(f.ok);
        if (f.node) {
            EXPECT_EQ(model.count({hi, lo}), 1u);
            continue;
        }
        EXPECT_EQ(model.count({hi, lo}), 0u);
        std::set<const node*> barred;  // roots and the parent; its children by the rule
        for (const node* r : t.buckets) barred.insert(r);
        if (f.parent) {
            barred.insert(f.parent);
            if (keep_parent_children) barred.insert({f.parent->child[0], f.parent->child[1]});
        }
        barred.erase(nullptr);
        node* n = region::tree_take(t, f.parent, p);
        ASSERT_NE(n, nullptr) << "a node can always be had here";
        EXPECT_EQ(barred.count(n), 0u) << "recycling took a node it must keep";
        if (n->used) model.erase({n->key_hi, n->key_lo});
        *n = node{nullptr, nullptr, lo, hi, 1};
        ASSERT_TRUE(region::tree_insert(t, f.parent, n, p));
        model.insert({hi, lo});
        std::set<key> keys;
        ASSERT_EQ(walk(t, &keys), "") << "after key " << i;
        ASSERT_EQ(keys, model) << "after key " << i;
    }
    EXPECT_TRUE(p.faults.empty());
    EXPECT_EQ(t.blocks, block_limit);
    EXPECT_EQ(p.grown, block_limit);
    EXPECT_GT(p.recycled_nodes, 0);
}

TEST(RegionBucketTree, RegistrationsKeepTheTreesSound) {
    for (const bool keep : {false, true})
        for (const std::int64_t blocks : {1, 2, 3}) run(keep, blocks, 400);
}

// A cycle in a bucket, and a cursor out of its range: the failure hook is told
// and the call ends without a node.
TEST(RegionBucketTree, InconsistentTablesGoToTheFailureHook) {
    owner o;
    tree& t = o.t;
    policy p;
    node* a = region::tree_take(t, nullptr, p);
    node* b = region::tree_take(t, nullptr, p);
    node* c = region::tree_take(t, nullptr, p);
    ASSERT_TRUE(a && b && c);
    *a = node{{b, nullptr}, 0, 1, 1};
    *b = node{{a, nullptr}, 1, 1, 1};  // b's greater side leads back to a
    *c = node{{nullptr, nullptr}, 3, 1, 1};
    t.buckets[1] = a;

    const struct {
        const char* what;
        std::uint32_t hi;
        bool cycle;
    } lookups[] = {{"a key of the cyclic bucket", 1, true}, {"a key of an empty bucket", 2, false}};
    for (const auto& k : lookups) {
        p.faults.clear();
        const auto f = region::tree_find(t, 3u, k.hi, p);
        EXPECT_EQ(f.ok, !k.cycle) << k.what;
        EXPECT_EQ(f.node, nullptr) << k.what;
        EXPECT_EQ(f.parent, nullptr) << k.what;
        EXPECT_EQ(p.faults, k.cycle ? std::vector{region::tree_fault::tree} : std::vector<region::tree_fault>{})
            << k.what;
    }

    // Recycling meets the cycle when it looks node c up again.
    t.next_free = 8;  // the block used up and no other allowed: the next take recycles
    t.recycle_index = 2;
    p.faults.clear();
    EXPECT_EQ(region::tree_take(t, nullptr, p), nullptr);
    EXPECT_EQ(p.faults, std::vector{region::tree_fault::tree});
    EXPECT_EQ(p.recycled_nodes, 0);

    // A link already taken.
    p.faults.clear();
    node fresh{{nullptr, nullptr}, 7, 1, 1};
    EXPECT_FALSE(region::tree_insert(t, nullptr, &fresh, p));
    ASSERT_EQ(p.faults.size(), 1u);

    // A cursor out of its range.
    for (const int bad : {-1, 9}) {
        p.faults.clear();
        t.next_free = bad;
        EXPECT_EQ(region::tree_take(t, nullptr, p), nullptr) << bad;
        ASSERT_EQ(p.faults.size(), 1u) << bad;
        EXPECT_EQ(p.faults[0], region::tree_fault::cursor) << bad;
    }
    t.next_free = 8;
}

// Freeing empties roots, cursors and the count; the walk over the nodes sees
// every node of every block.
TEST(RegionBucketTree, FreeAndWalk) {
    owner o;
    tree& t = o.t;
    policy p;
    p.block_limit = 2;
    for (int i = 0; i < 9; ++i) {
        node* n = region::tree_take(t, nullptr, p);
        ASSERT_NE(n, nullptr);
    }
    EXPECT_EQ(t.blocks, 2);
    int nodes = 0;
    region::for_each_node(t, [&](node&) { ++nodes; });
    EXPECT_EQ(nodes, 16);
    t.buckets[2] = &t.first_block->node[0];
    region::free_blocks(t);
    EXPECT_EQ(t.first_block, nullptr);
    EXPECT_EQ(t.cur_block, nullptr);
    EXPECT_EQ(t.recycle_block, nullptr);
    EXPECT_EQ(t.next_free, 0);
    EXPECT_EQ(t.recycle_index, 0);
    EXPECT_EQ(t.blocks, 0);
    for (const node* r : t.buckets) EXPECT_EQ(r, nullptr);
}

}  // namespace
