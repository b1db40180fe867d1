// The machinery the five memo tables share: the bucket-tree search, node
// allocation from blocks within the common byte budget, round-robin recycling
// of a table's own nodes once the budget is reached, and insertion.
//
// A node type has child[2] ([0] greater keys, [1] smaller ones), key_lo and
// key_hi. Keys compare as the pair (key_hi, key_lo); the bucket is key_hi &
// 1023. A tree that does not hold a node it must hold is an internal
// inconsistency (prnerr).
#pragma once

#include <cstdint>
#include <cstdlib>

#include "solver_staged/core/object.h"
#include "solver_staged/core/stats.h"

namespace tsucr {

// Per-table counter words and the recycling rule of a table.
struct pool_words {
    int requests;  // node requests (every allocation attempt)
    int recycled;  // nodes recycled
    bool gk;       // GK: never recycle a child of the insertion parent, and take
                   // the first block whatever the budget
};

// Whether (alo, ahi) is greater than (blo, bhi).
inline bool key_greater(mask alo, mask ahi, mask blo, mask bhi) { return ahi > bhi || (ahi == bhi && alo > blo); }

// Steps after which a walk has met a cycle: the nodes handed out, plus one.
template <class Node>
std::int64_t walk_cap(const memo_table<Node>& t) {
    return t.blocks * limits::memo_nodes + 1;
}

// The node holding (lo, hi), or null; parent = the last node visited (null
// for an empty bucket). A cycle is a corrupt tree.
template <class Node>
Node* tree_find(environment& e, const memo_table<Node>& t, mask lo, mask hi, Node** parent) {
    Node* last = nullptr;
    Node* n = t.buckets[hi & (limits::memo_buckets - 1)];
    for (std::int64_t cap = walk_cap(t); n; --cap) {
        if (n->key_lo == lo && n->key_hi == hi) break;
        if (cap <= 0) prnerr(e, kMemoTree);
        last = n;
        n = key_greater(lo, hi, n->key_lo, n->key_hi) ? n->child[0] : n->child[1];
    }
    if (parent) *parent = last;
    return n;
}

// Takes node X out of its tree for reuse, unless a rule keeps it there:
// false to skip X. `parent` is the insertion parent of the pending entry.
template <class Node>
bool unlink(environment& e, memo_table<Node>& t, Node* x, const Node* parent, bool gk) {
    // Find X again from its bucket root by its own keys.
    Node* up = nullptr;
    if (tree_find(e, t, x->key_lo, x->key_hi, &up) != x) prnerr(e, kMemoTree);
    if (!up || (gk && up == parent)) return false;  // a root stays; GK keeps the parent's children
    const int side = up->child[0] == x ? 0 : 1;
    if (up->child[side] != x) prnerr(e, kMemoTree);
    const int other = side ^ 1;
    Node* rest = x->child[side] ? x->child[side] : x->child[other];
    if (x->child[side] && x->child[other]) {
        // The far subtree hangs below the extreme node of the near one.
        Node* end = x->child[side];
        for (std::int64_t cap = walk_cap(t); end->child[other]; --cap) {
            if (cap <= 0) prnerr(e, kMemoTree);
            end = end->child[other];
        }
        if (end == parent) return false;
        end->child[other] = x->child[other];
    }
    up->child[side] = rest;
    return true;
}

// A recycled node of the table: the round-robin walk from the recycle cursor
// makes at most one lap; null when no node can be taken.
template <class Node>
Node* recycle(environment& e, memo_table<Node>& t, const Node* parent, const pool_words& w) {
    if (!t.first_block) return nullptr;
    if (!t.recycle_block) {
        t.recycle_block = t.first_block;
        t.recycle_index = 0;
    }
    for (std::int64_t tried = 0; tried < t.blocks * limits::memo_nodes; ++tried) {
        if (t.recycle_index < 0 || t.recycle_index >= limits::memo_nodes) {
            t.recycle_block = t.recycle_block->next ? t.recycle_block->next : t.first_block;
            t.recycle_index = 0;
        }
        Node* x = &t.recycle_block->node[t.recycle_index++];
        if (x == parent || !unlink(e, t, x, parent, w.gk)) continue;
        ++stat(e.report.stats, w.recycled);
        return x;
    }
    return nullptr;
}

// A node for a new entry whose insertion parent is `parent`: the next node of
// the current block, a new block while the common budget allows one, or a
// recycled node; null when none can be had. GK, whose failure ends the
// search, gets its first block at any budget (small budgets are raised to
// that block, as the core's table does); the answer tables live within the
// budget, and one without a block only asks its questions again.
template <class Node>
Node* take_node(environment& e, memo_table<Node>& t, const Node* parent, const pool_words& w) {
    ++stat(e.report.stats, w.requests);
    if (t.next_free < 0 || t.next_free > limits::memo_nodes || (t.next_free && !t.cur_block)) prnerr(e, kMemoBadSlot);
    if (t.next_free > 0 && t.next_free < limits::memo_nodes) return &t.cur_block->node[t.next_free++];
    t.next_free = 0;
    // The budget is tested before an allocation: the tables may pass it by one
    // block, and by GK's first one.
    if (e.memo.mem_limit < e.memo.memo_bytes) e.memo.memo_full = 1;
    if (!e.memo.memo_full || (w.gk && !t.first_block)) {
        auto* b = static_cast<memo_block<Node>*>(std::calloc(1, sizeof(memo_block<Node>)));
        if (!b) return nullptr;
        e.memo.memo_bytes += kBlockBytes<Node>;
        if (t.cur_block) t.cur_block->next = b;
        else t.first_block = t.recycle_block = b;
        t.cur_block = b;
        t.next_free = 1;
        ++t.blocks;
        return &b->node[0];
    }
    return recycle(e, t, parent, w);
}

// Hangs the fresh node n (keys set, children cleared) under parent on the
// side of its keys (greater: first child, smaller or equal: second child), or
// as the root of its empty bucket.
template <class Node>
void tree_insert(environment& e, memo_table<Node>& t, Node* parent, Node* n) {
    Node** link = parent ? &parent->child[key_greater(n->key_lo, n->key_hi, parent->key_lo, parent->key_hi) ? 0 : 1]
                         : &t.buckets[n->key_hi & (limits::memo_buckets - 1)];
    if (*link) prnerr(e, kMemoTree);
    *link = n;
}

// Every node of the table's blocks (handed out or not), for a walk that
// rewrites slots.
template <class Node, class F>
void for_each_node(memo_table<Node>& t, F&& f) {
    for (memo_block<Node>* b = t.first_block; b; b = b->next)
        for (Node& n : b->node) f(n);
}

}  // namespace tsucr
