// The staged memo tables' rules for the region's bucket tree (the search,
// allocation from blocks, recycling and insertion are region/bucket_tree.h):
// the common byte budget of the five tables, the per-table counter words,
// GK's recycling rule and first block, and prnerr for an inconsistent tree.
#pragma once

#include <cstdint>

#include "region/bucket_tree.h"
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

// The bucket tree's policy for one staged table. GK, whose failure ends the
// search, gets its first block at any budget (small budgets are raised to
// that block, as the core's table does); the answer tables live within the
// budget, and one without a block only asks its questions again.
struct pool_policy {
    memo_t& m;
    report_t& r;
    pool_words w;
    bool keep_parent_children;

    pool_policy(memo_t& memo, report_t& report, const pool_words& words)
        : m(memo), r(report), w(words), keep_parent_children(words.gk) {}

    // The budget is tested before an allocation: the tables may pass it by one
    // block, and by GK's first one.
    template <class Tree>
    bool may_grow(const Tree& t) const {
        if (m.mem_limit < m.memo_bytes) m.memo_full = 1;
        return !m.memo_full || (w.gk && !t.first_block);
    }
    template <class Tree>
    void grew(const Tree&) const {
        m.memo_bytes += kBlockBytes<typename Tree::node_type>;
    }
    void requested() const { ++stat(r.stats, w.requests); }
    void recycled() const { ++stat(r.stats, w.recycled); }
    [[noreturn]] void fail(region::tree_fault f) const {
        prnerr(r, f == region::tree_fault::cursor ? kMemoBadSlot : kMemoTree);
    }
};

}  // namespace tsucr
