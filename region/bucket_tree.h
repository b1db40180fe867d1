// The bucket tree of the memo tables: nodes keyed by two stone masks (no
// hashing), binary trees under buckets chosen by the low bits of key_hi,
// nodes handed out from calloc'd blocks, and block-order recycling of the
// table's own nodes once its budget is used.
//
// A node type has child[2] ([0] greater keys, [1] smaller or equal ones),
// key_lo and key_hi; keys compare as the pair (key_hi, key_lo), unsigned.
// What differs between tables is a policy object:
//   p.may_grow(t)         whether a new block may be had now (the budget)
//   p.grew(t)             counts a block just allocated against the budget
//   p.requested()         counts a node request
//   p.recycled()          counts a node taken back
//   p.fail(what)          an inconsistent table (tree_fault); records it and
//                         returns, or throws (the solver's internal error)
//   p.keep_parent_children  recycling never takes a child of the insertion
//                         parent (a pending entry may hang beside it)
// Allocation-free except for the blocks themselves.
#pragma once

#include <cstddef>
#include <cstdint>
#include <cstdlib>

namespace region {

// What a policy's failure hook is told.
enum class tree_fault {
    tree,    // a cycle, a lost node or a taken link in a tree
    cursor,  // the block cursor out of its range
};

// One allocation: the link to the next block and its nodes.
template <class Node, int Nodes>
struct tree_block {
    tree_block* next;
    Node node[Nodes];
};

// Bucket roots and block bookkeeping. Zero state = empty table without blocks.
template <class Node, int Buckets, int Nodes>
struct bucket_tree {
    static_assert((Buckets & (Buckets - 1)) == 0, "buckets are chosen by low bits");
    using node_type = Node;
    using block_type = tree_block<Node, Nodes>;
    static constexpr int bucket_count = Buckets;
    static constexpr int block_nodes = Nodes;

    Node* buckets[Buckets];      // tree roots by key_hi & (Buckets - 1)
    block_type* first_block;     // block chain, oldest first
    block_type* cur_block;       // the block nodes are handed out from
    block_type* recycle_block;   // recycling cursor: block
    std::int32_t next_free;      // 0 none yet, 1..Nodes-1 next node of cur_block, Nodes used up
    std::int32_t recycle_index;  // recycling cursor: next node of recycle_block to try
    std::int64_t blocks;         // blocks allocated
};

// Result of a tree search: the node holding the keys (or null), the last node
// visited (the insertion parent of a miss; null for an empty bucket), and
// whether the walk was sound (false: a cycle, reported to the policy).
template <class Node>
struct tree_found {
    Node* node;
    Node* parent;
    bool ok;
};

// Whether (alo, ahi) is greater than (blo, bhi).
template <class K>
bool key_greater(K alo, K ahi, K blo, K bhi) {
    return ahi > bhi || (ahi == bhi && alo > blo);
}

// The bucket of key_hi: its low bits.
template <class Tree, class K>
std::size_t bucket_of(K key_hi) {
    return static_cast<std::size_t>(key_hi & static_cast<K>(Tree::bucket_count - 1));
}

// Steps after which a walk has met a cycle: the nodes handed out, plus one.
template <class Tree>
std::int64_t walk_cap(const Tree& t) {
    return t.blocks * Tree::block_nodes + 1;
}

// Searches the bucket tree of (lo, hi). A cycle goes to p.fail() and gives
// {null, null, false}.
template <class Tree, class K, class P>
tree_found<typename Tree::node_type> tree_find(const Tree& t, K lo, K hi, P& p) {
    using Node = typename Tree::node_type;
    Node* last = nullptr;
    Node* n = t.buckets[bucket_of<Tree>(hi)];
    for (std::int64_t cap = walk_cap(t); n; --cap) {
        if (n->key_lo == lo && n->key_hi == hi) break;
        if (cap <= 0) {
            p.fail(tree_fault::tree);
            return {nullptr, nullptr, false};
        }
        last = n;
        n = key_greater(lo, hi, n->key_lo, n->key_hi) ? n->child[0] : n->child[1];
    }
    return {n, last, true};
}

// Takes node x out of its tree for reuse unless a rule keeps it there: a
// bucket root stays, as does a node whose removal would hang a subtree below
// `keep` (and, with p.keep_parent_children, a child of `keep`). 1 taken, 0
// kept, -1 an inconsistent tree (reported to the policy).
template <class Tree, class P>
int tree_unlink(Tree& t, typename Tree::node_type* x, const typename Tree::node_type* keep, P& p) {
    using Node = typename Tree::node_type;
    // Find x again from its bucket root by its own keys.
    const tree_found<Node> f = tree_find(t, x->key_lo, x->key_hi, p);
    if (!f.ok) return -1;
    if (f.node != x) {
        p.fail(tree_fault::tree);
        return -1;
    }
    Node* up = f.parent;
    if (!up || (p.keep_parent_children && up == keep)) return 0;
    int side;
    if (up->child[1] == x) side = 1;
    else if (up->child[0] == x) side = 0;
    else {
        p.fail(tree_fault::tree);
        return -1;
    }
    const int other = side ^ 1;
    if (!x->child[side]) {
        up->child[side] = x->child[other];
        return 1;
    }
    if (x->child[other]) {
        // The far subtree hangs below the extreme node of the near one.
        Node* end = x->child[side];
        for (std::int64_t cap = walk_cap(t); end->child[other]; --cap) {
            if (cap <= 0) {
                p.fail(tree_fault::tree);
                return -1;
            }
            end = end->child[other];
        }
        if (end == keep) return 0;
        end->child[other] = x->child[other];
    }
    up->child[side] = x->child[side];
    return 1;
}

// A node taken back under the recycling cursor (never `keep`): at most one
// lap of the blocks; null when none can be taken or the tree is inconsistent.
template <class Tree, class P>
typename Tree::node_type* tree_recycle(Tree& t, const typename Tree::node_type* keep, P& p) {
    using Node = typename Tree::node_type;
    if (!t.first_block) return nullptr;
    if (!t.recycle_block) {
        t.recycle_block = t.first_block;
        t.recycle_index = 0;
    }
    for (std::int64_t tried = 0; tried < t.blocks * Tree::block_nodes; ++tried) {
        if (t.recycle_index < 0 || t.recycle_index >= Tree::block_nodes) {
            t.recycle_block = t.recycle_block->next ? t.recycle_block->next : t.first_block;
            t.recycle_index = 0;
        }
        Node* x = &t.recycle_block->node[t.recycle_index++];
        if (x == keep) continue;
        const int taken = tree_unlink(t, x, keep, p);
        if (taken < 0) return nullptr;
        if (taken == 0) continue;
        p.recycled();
        return x;
    }
    return nullptr;
}

// A node for a new entry whose insertion parent is `keep` (never that node):
// the next node of the current block, a new block when p.may_grow(t), or a
// node taken back; null when none can be had (a failed allocation, nothing to
// take back, or an inconsistent table reported to the policy). The node's
// contents are whatever they were.
template <class Tree, class P>
typename Tree::node_type* tree_take(Tree& t, const typename Tree::node_type* keep, P& p) {
    using Block = typename Tree::block_type;
    constexpr int N = Tree::block_nodes;
    p.requested();
    if (t.next_free < 0 || t.next_free > N || (t.next_free != 0 && !t.cur_block)) {
        p.fail(tree_fault::cursor);
        return nullptr;
    }
    if (t.next_free > 0 && t.next_free < N) return &t.cur_block->node[t.next_free++];
    t.next_free = 0;
    if (p.may_grow(t)) {
        auto* b = static_cast<Block*>(std::calloc(1, sizeof(Block)));
        if (!b) return nullptr;
        p.grew(t);
        if (t.cur_block) {
            t.cur_block->next = b;
        } else {
            t.first_block = b;
            t.recycle_block = b;
            t.recycle_index = 0;
        }
        t.cur_block = b;
        t.next_free = 1;
        ++t.blocks;
        return &b->node[0];
    }
    return tree_recycle(t, keep, p);
}

// Hangs the fresh node n (keys set, children cleared) under parent on the
// side of its keys, or as the root of its bucket when parent is null. A link
// already taken is an inconsistent tree: false (reported to the policy).
template <class Tree, class P>
bool tree_insert(Tree& t, typename Tree::node_type* parent, typename Tree::node_type* n, P& p) {
    using Node = typename Tree::node_type;
    Node** link = parent ? &parent->child[key_greater(n->key_lo, n->key_hi, parent->key_lo, parent->key_hi) ? 0 : 1]
                         : &t.buckets[bucket_of<Tree>(n->key_hi)];
    if (*link) {
        p.fail(tree_fault::tree);
        return false;
    }
    *link = n;
    return true;
}

// Every node of the table's blocks (handed out or not), for a walk that
// rewrites slots.
template <class Tree, class F>
void for_each_node(Tree& t, F&& f) {
    for (auto* b = t.first_block; b; b = b->next)
        for (auto& n : b->node) f(n);
}

// Frees every block and empties the table: roots, cursors, block count.
template <class Node, int Buckets, int Nodes>
void free_blocks(bucket_tree<Node, Buckets, Nodes>& t) {
    for (auto* b = t.first_block; b;) {
        auto* next = b->next;
        std::free(b);
        b = next;
    }
    t = bucket_tree<Node, Buckets, Nodes>{};
}

}  // namespace region
