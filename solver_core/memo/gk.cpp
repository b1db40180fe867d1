// GK transposition table: bucket trees over the region's stone masks, nodes
// from calloc'd blocks of 1024, block-order recycling once the budget is used.
#include "solver_core/memo/gk.h"

#include <cstdlib>

namespace {

// (hi, lo) pairs compared hi first, as unsigned numbers.
template <class M>
bool key_less(M alo, M ahi, M blo, M bhi) {
    return ahi < bhi || (ahi == bhi && alo < blo);
}

// Bucket of a position: the low bits of its defender key.
template <class M>
int bucket_of(M key_hi) {
    static_assert((kGkBuckets & (kGkBuckets - 1)) == 0);
    return static_cast<int>(key_hi & (kGkBuckets - 1));
}

// A walk longer than the nodes handed out has met a cycle.
template <class M>
std::uint64_t walk_cap(const gktable<M>& t) {
    return t.gk_blocks * kGkNodes + 1;
}

// Searches the bucket tree of (lo, hi). Returns the node holding the keys, or
// null with *parent = the last node visited (null for an empty bucket).
// *ok turns false on a cycle.
template <class M>
gksave<M>* find(const gktable<M>& t, M lo, M hi, gksave<M>** parent, bool* ok) {
    gksave<M>* last = nullptr;
    gksave<M>* n = t.gk_buckets[bucket_of(hi)];
    std::uint64_t cap = walk_cap(t);
    *ok = true;
    while (n) {
        if (n->key_hi == hi && n->key_lo == lo) break;
        if (cap-- == 0) {
            *ok = false;
            n = nullptr;
            break;
        }
        last = n;
        n = key_less(n->key_lo, n->key_hi, lo, hi) ? n->child[0] : n->child[1];
    }
    if (parent) *parent = last;
    return n;
}

template <class M>
gksave<M>* fault(gktable<M>& t) {
    t.gk_fault = 1;
    return nullptr;
}

// Writes slot s from the registration's kind and values.
template <class M>
void put_slot(gksave<M>* n, int s, std::uint8_t kind, int ko_point, int prev_ko, int pass_count) {
    n->kind[s] = kind;
    if (kind & kGkExact) {
        n->value[s] = static_cast<std::int8_t>(ko_point);
        n->extra[s] = static_cast<std::uint8_t>(prev_ko);
    } else {
        n->value[s] = static_cast<std::int8_t>(pass_count);
    }
}

// Takes back a node under the recycling cursor (never `keep`, never a bucket
// root, never a child of `keep`); null after one round without a candidate or
// on an inconsistent tree.
template <class M>
gksave<M>* recycle(gktable<M>& t, tsume_st& st, gksave<M>* keep) {
    if (!t.gk_first_block) return nullptr;
    if (!t.gk_recycle_block) {
        t.gk_recycle_block = t.gk_first_block;
        t.gk_recycle_next = 0;
    }
    const std::uint64_t total = t.gk_blocks * kGkNodes;
    const std::uint64_t cap = walk_cap(t);
    for (std::uint64_t i = 0; i < total; ++i) {
        if (t.gk_recycle_next < 0 || t.gk_recycle_next >= kGkNodes) {
            t.gk_recycle_block = t.gk_recycle_block->next ? t.gk_recycle_block->next : t.gk_first_block;
            t.gk_recycle_next = 0;
        }
        gksave<M>* n = &t.gk_recycle_block->node[t.gk_recycle_next++];
        if (n == keep) continue;

        // Find n again from its bucket root, remembering the parent.
        gksave<M>* parent = nullptr;
        gksave<M>* cur = t.gk_buckets[bucket_of(n->key_hi)];
        if (!cur) return fault(t);
        std::uint64_t steps = cap;
        while (!(cur->key_hi == n->key_hi && cur->key_lo == n->key_lo)) {
            if (steps-- == 0) return fault(t);
            parent = cur;
            cur = key_less(cur->key_lo, cur->key_hi, n->key_lo, n->key_hi) ? cur->child[0] : cur->child[1];
            if (!cur) return fault(t);
        }
        if (cur != n) return fault(t);
        if (!parent || parent == keep || parent == n) continue;

        int side;
        if (parent->child[1] == n) side = 1;
        else if (parent->child[0] == n) side = 0;
        else return fault(t);
        const int other = side ^ 1;
        if (!n->child[side]) {
            parent->child[side] = n->child[other];
        } else {
            if (n->child[other]) {
                // The subtree on the other side hangs below the far end of this one.
                gksave<M>* e = n->child[side];
                std::uint64_t down = cap;
                while (e->child[other]) {
                    if (down-- == 0) return fault(t);
                    e = e->child[other];
                }
                if (e == keep) continue;
                e->child[other] = n->child[other];
            }
            parent->child[side] = n->child[side];
        }
        ++st.gk_recycled;
        return n;
    }
    return nullptr;
}

}  // namespace

template <class M>
gktable<M>::~gktable() {
    ptnbuffr(*this);
}

template <class M>
int GTGKinit(gktable<M>& t, std::int64_t mem_limit) {
    ptnbuffr(t);
    t.gk_fault = 0;
    const std::int64_t blocks = mem_limit / kGkBlockBytes<M>;
    t.gk_block_limit = blocks < 1 ? 1 : static_cast<std::uint64_t>(blocks);
    return 1;
}

template <class M>
gksave<M>* GTGK(gktable<M>& t, tsume_st& st, gksave<M>* keep) {
    ++st.gk_requests;
    if (t.gk_next_free < 0 || t.gk_next_free > kGkNodes || (t.gk_next_free != 0 && !t.gk_cur_block)) return fault(t);
    if (t.gk_next_free != 0 && t.gk_next_free != kGkNodes) return &t.gk_cur_block->node[t.gk_next_free++];
    if (t.gk_next_free == kGkNodes) t.gk_next_free = 0;

    if (t.gk_blocks < t.gk_block_limit) {
        auto* b = static_cast<gkblock<M>*>(std::calloc(1, sizeof(gkblock<M>)));
        if (!b) return nullptr;
        if (t.gk_cur_block) {
            t.gk_cur_block->next = b;
        } else {
            t.gk_first_block = b;
            t.gk_recycle_block = b;
            t.gk_recycle_next = 0;
        }
        t.gk_cur_block = b;
        t.gk_next_free = 1;
        ++t.gk_blocks;
        return &b->node[0];
    }
    return recycle(t, st, keep);
}

template <class M>
gksave<M>* SrchGK(const gktable<M>& t, M key_lo, M key_hi) {
    bool ok;
    return find(t, key_lo, key_hi, static_cast<gksave<M>**>(nullptr), &ok);
}

template <class M>
gksave<M>* RegGK(gktable<M>& t, tsume_st& st, gksave<M>* held, M key_lo, M key_hi, std::uint8_t kind, int ko_point,
                 int prev_ko, int pass_count) {
    ++st.gk_registrations;
    // A node held since the probe may have been taken back for another position.
    if (held && (held->key_lo != key_lo || held->key_hi != key_hi)) held = nullptr;

    if (!held) {
        gksave<M>* parent = nullptr;
        bool ok;
        gksave<M>* found = find(t, key_lo, key_hi, &parent, &ok);
        if (!ok) return fault(t);
        if (found) return found;
        gksave<M>* n = GTGK(t, st, parent);
        if (!n || n == parent) return nullptr;
        n->child[0] = n->child[1] = nullptr;
        for (int s = 0; s < kGkSlots; ++s) n->kind[s] = 0, n->value[s] = 0, n->extra[s] = 0;
        n->key_lo = key_lo;
        n->key_hi = key_hi;
        if (!parent) {
            gksave<M>*& root = t.gk_buckets[bucket_of(key_hi)];
            if (root) return fault(t);
            root = n;
        } else {
            gksave<M>*& link = parent->child[key_less(parent->key_lo, parent->key_hi, key_lo, key_hi) ? 0 : 1];
            if (link) return fault(t);
            link = n;
        }
        put_slot(n, 0, kind, ko_point, prev_ko, pass_count);
        return n;
    }

    const bool exact = (kind & kGkExact) != 0;
    const auto v = static_cast<std::int8_t>(exact ? ko_point : pass_count);
    const auto e = static_cast<std::uint8_t>(prev_ko);
    for (int s = 0; s < kGkSlots; ++s) {
        if (held->kind[s] != kind) continue;
        const bool match = exact ? (held->value[s] == v && held->extra[s] == e) : held->value[s] <= v;
        if (!match) continue;
        if (held->value[s] != v) put_slot(held, s, kind, ko_point, prev_ko, pass_count);
        return held;
    }
    for (int s = 0; s < kGkSlots; ++s) {
        if (held->kind[s] == 0) {
            put_slot(held, s, kind, ko_point, prev_ko, pass_count);
            return held;
        }
    }
    ++st.gk_slots_full;
    return held;
}

template <class M>
void GTADinit(gktable<M>& t, int mode, int attacker_to_move) {
    if (mode != kGkClearAll && mode != kGkClearBound) return;
    const std::uint8_t side = attacker_to_move ? kGkDefenderToMove : 0;
    for (gkblock<M>* b = t.gk_first_block; b; b = b->next) {
        for (gksave<M>& n : b->node) {
            for (int s = 0; s < kGkSlots; ++s) {
                if (mode == kGkClearAll) n.kind[s] = 0;
                else if (!(n.kind[s] & kGkExact) && (n.kind[s] & kGkDefenderToMove) != side) n.kind[s] = 0;
            }
        }
    }
}

template <class M>
void ptnbuffr(gktable<M>& t) {
    gkblock<M>* b = t.gk_first_block;
    while (b) {
        gkblock<M>* next = b->next;
        std::free(b);
        b = next;
    }
    for (auto& root : t.gk_buckets) root = nullptr;
    t.gk_first_block = nullptr;
    t.gk_cur_block = nullptr;
    t.gk_next_free = 0;
    t.gk_recycle_block = nullptr;
    t.gk_recycle_next = 0;
    t.gk_blocks = 0;
}

#define VAK_GK_INSTANTIATE(M)                                                                            \
    template struct gktable<M>;                                                                          \
    template int GTGKinit<M>(gktable<M>&, std::int64_t);                                                 \
    template gksave<M>* GTGK<M>(gktable<M>&, tsume_st&, gksave<M>*);                                     \
    template gksave<M>* SrchGK<M>(const gktable<M>&, M, M);                                              \
    template gksave<M>* RegGK<M>(gktable<M>&, tsume_st&, gksave<M>*, M, M, std::uint8_t, int, int, int); \
    template void GTADinit<M>(gktable<M>&, int, int);                                                    \
    template void ptnbuffr<M>(gktable<M>&);

VAK_GK_INSTANTIATE(std::uint32_t)
VAK_GK_INSTANTIATE(std::uint64_t)
