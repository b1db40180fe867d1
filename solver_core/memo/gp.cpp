// GP answer cache: the region's bucket tree over the stones of the question
// area, with the cache's budget, counters and fault flag as its rules; eight
// answer slots per node matched by inclusion of areas and groups.
#include "solver_core/memo/gp.h"

#include "region/bucket_tree.h"
#include "solver_core/core/records.h"
#include "solver_core/core/width.h"

namespace {

using T = width<std::uint64_t>;

// Kind byte of a used answer slot: the question's mode and the pass phase.
constexpr std::uint8_t kGpModeMask = 0x07;  // the mode the answer was given for
constexpr std::uint8_t kGpExact = 0x80;     // given past the pass phase

bool subset(std::uint64_t a, std::uint64_t b) { return (a & ~b) == 0; }

// The ply flags say the line is past its pass phase.
bool past_pass(std::int32_t flags) { return (flags & tsucore::kPlyExact) != 0; }

// The cache's rules for the bucket tree: a byte budget given with each
// registration (zero or negative: one block) whose end is remembered in
// gp_full, the counters of tsume_st and a fault flag for an inconsistent tree.
struct gp_policy {
    static constexpr bool keep_parent_children = false;
    gptable& t;
    tsume_st& st;
    std::int64_t mem_limit;

    bool may_grow(const gptable&) const {
        const std::int64_t budget = mem_limit < kGpBlockBytes ? kGpBlockBytes : mem_limit;
        if (t.gp_bytes > budget - kGpBlockBytes) t.gp_full = 1;
        return !t.gp_full;
    }
    void grew(const gptable&) const { t.gp_bytes += kGpBlockBytes; }
    void requested() const { ++st.gp_counters[kGpRequests]; }
    void recycled() const { ++st.gp_counters[kGpRecycled]; }
    void fail(region::tree_fault) const { t.gp_fault = 1; }
};

}  // namespace

gptable::~gptable() { ptnbuffr(*this); }

int GTGPinit(gptable& t) {
    ptnbuffr(t);
    t.gp_full = 0;
    t.gp_fault = 0;
    return 1;
}

int SrchGP(gptable& t, tsume_st& st, const std::uint64_t stones[2], std::int32_t flags, std::uint64_t mk,
           std::uint64_t q0, int mode, std::uint64_t q1) {
    const std::uint64_t lo = q0 & stones[0];
    const std::uint64_t hi = q0 & stones[1];
    // A cycle sets the fault and leaves no insertion point.
    gp_policy p{t, st, 0};
    const region::tree_found<gpsave> f = region::tree_find(t, lo, hi, p);
    gpsave* const n = f.node;
    t.gp_found = n;
    t.gp_parent = n ? n : f.parent;
    t.gp_area = q0;
    t.gp_key_lo = lo;
    t.gp_key_hi = hi;
    if (!n) return -2;

    const bool x = past_pass(flags);
    const int want = mode & kGpModeMask;
    for (int s = 0; s < kGpSlots; ++s) {
        const std::uint8_t k = n->kind[s];
        if (k == kGpEmpty) {
            if (s > 0) ++st.gp_counters[kGpMisses];
            return -2;
        }
        if (((k & kGpExact) != 0) != x) continue;
        const int m = k & kGpModeMask;
        const int v = n->answer[s];
        if (v < 0) {
            if (subset(q0, n->area_mask[s]) && subset(n->group_mask[s], q1 | mk) && (want == 0 || m == 2 || m == want))
                return -1;
        } else if (subset(n->area_mask[s], q0) && subset(q1, n->group_mask[s]) && want >= m) {
            ++st.gp_counters[kGpHits];
            return v;
        }
    }
    ++st.gp_counters[kGpMisses];
    return -2;
}

gpsave* RegGP(gptable& t, tsume_st& st, std::int32_t flags, std::uint64_t mk, std::int64_t mem_limit, int v, int mode,
              std::uint64_t q1) {
    ++st.gp_counters[kGpRegistrations];
    // Only a region point, the pass or -1 is an answer.
    if (v < -1 || (v >= T::region_max && v != T::pass_index)) return nullptr;
    const std::uint64_t q0 = t.gp_area;
    const bool x = past_pass(flags);
    const int want = mode & kGpModeMask;
    gpsave* n = t.gp_found;
    int slot = -1;
    if (n) {
        if (n->key_lo != t.gp_key_lo || n->key_hi != t.gp_key_hi) {
            t.gp_fault = 1;
            return nullptr;
        }
        for (int s = 0; s < kGpSlots && slot < 0; ++s) {
            const std::uint8_t k = n->kind[s];
            if (k == kGpEmpty) {
                slot = s;
                break;
            }
            if (((k & kGpExact) != 0) != x) continue;
            const int m = k & kGpModeMask;
            const std::uint64_t a = n->area_mask[s];
            const std::uint64_t g = n->group_mask[s];
            if (v >= 0) {
                if (subset(q0, a) && subset(g, q1 | mk) && (want == 0 || m == 2 || m == want) && n->answer[s] == v)
                    slot = s;
            } else if (subset(a, q0) && subset(q1, g) && (want == 2 || m == 0 || m == want)) {
                slot = s;
            }
        }
        if (slot < 0) {
            ++st.gp_counters[kGpSlotsFull];
            return n;
        }
    } else {
        gp_policy p{t, st, mem_limit};
        n = region::tree_take(t, t.gp_parent, p);
        if (!n) return nullptr;
        n->child[0] = n->child[1] = nullptr;
        n->key_lo = t.gp_key_lo;
        n->key_hi = t.gp_key_hi;
        for (int s = 0; s < kGpSlots; ++s) {
            n->kind[s] = kGpEmpty;
            n->answer[s] = 0;
            n->area_mask[s] = 0;
            n->group_mask[s] = 0;
        }
        if (t.gp_parent == n || !region::tree_insert(t, t.gp_parent, n, p)) {
            t.gp_fault = 1;
            return nullptr;
        }
        slot = 0;
    }
    n->kind[slot] = static_cast<std::uint8_t>((mode & kGpModeMask) | (x ? kGpExact : 0));
    n->answer[slot] = static_cast<std::int8_t>(v);
    n->area_mask[slot] = q0;
    n->group_mask[slot] = q0 & (q1 | mk);
    return n;
}

void GTADinit(gptable& t) {
    region::for_each_node(t, [](gpsave& n) {
        for (auto& k : n.kind) k = kGpEmpty;
    });
}

void ptnbuffr(gptable& t) {
    region::free_blocks(t);
    t.gp_found = nullptr;
    t.gp_parent = nullptr;
    t.gp_bytes = 0;
}
