// GK transposition table: the region's bucket tree over the stone masks, with
// the core's budget, counters and fault flag as its rules, and the result
// slots of a lost position.
#include "solver_core/memo/gk.h"

#include "region/bucket_tree.h"

namespace {

// The table's rules for the bucket tree: a block limit set at loading, the
// counters of tsume_st, a fault flag for an inconsistent tree, and no
// recycling of the insertion parent's children.
template <class M>
struct gk_policy {
    static constexpr bool keep_parent_children = true;
    gktable<M>& t;
    tsume_st& st;

    bool may_grow(const gktable<M>&) const { return static_cast<std::uint64_t>(t.blocks) < t.gk_block_limit; }
    void grew(const gktable<M>&) const {}
    void requested() const { ++st.gk_requests; }
    void recycled() const { ++st.gk_recycled; }
    void fail(region::tree_fault) const { t.gk_fault = 1; }
};

// A bare lookup: a cycle reads as a miss (a registration meets it again).
struct gk_lookup {
    void fail(region::tree_fault) const {}
};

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
    gk_policy<M> p{t, st};
    return region::tree_take(t, keep, p);
}

template <class M>
gksave<M>* SrchGK(const gktable<M>& t, M key_lo, M key_hi) {
    gk_lookup p;
    return region::tree_find(t, key_lo, key_hi, p).node;
}

template <class M>
gksave<M>* RegGK(gktable<M>& t, tsume_st& st, gksave<M>* held, M key_lo, M key_hi, std::uint8_t kind, int ko_point,
                 int prev_ko, int pass_count) {
    ++st.gk_registrations;
    // A node held since the probe may have been taken back for another position.
    if (held && (held->key_lo != key_lo || held->key_hi != key_hi)) held = nullptr;

    if (!held) {
        gk_policy<M> p{t, st};
        const region::tree_found<gksave<M>> f = region::tree_find(t, key_lo, key_hi, p);
        if (!f.ok) return nullptr;
        if (f.node) return f.node;
        gksave<M>* n = region::tree_take(t, f.parent, p);
        if (!n || n == f.parent) return nullptr;
        n->child[0] = n->child[1] = nullptr;
        for (int s = 0; s < kGkSlots; ++s) n->kind[s] = 0, n->value[s] = 0, n->extra[s] = 0;
        n->key_lo = key_lo;
        n->key_hi = key_hi;
        if (!region::tree_insert(t, f.parent, n, p)) return nullptr;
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
    region::for_each_node(t, [&](gksave<M>& n) {
        for (int s = 0; s < kGkSlots; ++s) {
            if (mode == kGkClearAll) n.kind[s] = 0;
            else if (!(n.kind[s] & kGkExact) && (n.kind[s] & kGkDefenderToMove) != side) n.kind[s] = 0;
        }
    });
}

template <class M>
void ptnbuffr(gktable<M>& t) {
    region::free_blocks(t);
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
