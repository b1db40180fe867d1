// GP answer cache: bucket trees over the stones of the question area, eight
// answer slots per node matched by inclusion of areas and groups.
#include "solver_core/memo/gp.h"

#include <cstdlib>

#include "solver_core/core/records.h"
#include "solver_core/core/width.h"

namespace {

using T = width<std::uint64_t>;

// Kind byte of a used answer slot: the question's mode and the pass phase.
constexpr std::uint8_t kGpModeMask = 0x07;  // the mode the answer was given for
constexpr std::uint8_t kGpExact = 0x80;     // given past the pass phase

// Bucket of a question: the low bits of its defender key.
int bucket_of(std::uint64_t key_hi) {
    static_assert((kGpBuckets & (kGpBuckets - 1)) == 0);
    return static_cast<int>(key_hi & (kGpBuckets - 1));
}

bool key_less(std::uint64_t alo, std::uint64_t ahi, std::uint64_t blo, std::uint64_t bhi) {
    return ahi < bhi || (ahi == bhi && alo < blo);
}

bool subset(std::uint64_t a, std::uint64_t b) { return (a & ~b) == 0; }

// Blocks in the chain, from the bytes counted for them.
std::uint64_t gp_blocks(const gptable& t) {
    return t.gp_bytes > 0 ? static_cast<std::uint64_t>(t.gp_bytes / kGpBlockBytes) : 0;
}

// A walk longer than the nodes handed out has met a cycle.
std::uint64_t walk_cap(const gptable& t) { return gp_blocks(t) * kGpNodes + 1; }

gpsave* fault(gptable& t) {
    t.gp_fault = 1;
    return nullptr;
}

// The ply flags say the line is past its pass phase.
bool past_pass(std::int32_t flags) { return (flags & tsucore::kPlyExact) != 0; }

// Takes back a node under the recycling cursor (never `keep`, never a bucket
// root); null after one round without a candidate or on an inconsistent tree.
gpsave* recycle(gptable& t, tsume_st& st, gpsave* keep) {
    if (!t.gp_first_block) return nullptr;
    if (!t.gp_recycle_block) {
        t.gp_recycle_block = t.gp_first_block;
        t.gp_recycle_next = 0;
    }
    const std::uint64_t total = gp_blocks(t) * kGpNodes;
    const std::uint64_t cap = walk_cap(t);
    for (std::uint64_t i = 0; i < total; ++i) {
        if (t.gp_recycle_next < 0 || t.gp_recycle_next >= kGpNodes) {
            t.gp_recycle_block = t.gp_recycle_block->next ? t.gp_recycle_block->next : t.gp_first_block;
            t.gp_recycle_next = 0;
        }
        gpsave* n = &t.gp_recycle_block->node[t.gp_recycle_next++];
        if (n == keep) continue;

        gpsave* parent = nullptr;
        gpsave* cur = t.gp_buckets[bucket_of(n->key_hi)];
        if (!cur) return fault(t);
        std::uint64_t steps = cap;
        while (!(cur->key_hi == n->key_hi && cur->key_lo == n->key_lo)) {
            if (steps-- == 0) return fault(t);
            parent = cur;
            cur = key_less(cur->key_lo, cur->key_hi, n->key_lo, n->key_hi) ? cur->child[0] : cur->child[1];
            if (!cur) return fault(t);
        }
        if (cur != n || parent == n) return fault(t);
        if (!parent) continue;

        int side;
        if (parent->child[1] == n) side = 1;
        else if (parent->child[0] == n) side = 0;
        else return fault(t);
        const int other = side ^ 1;
        if (!n->child[side]) {
            parent->child[side] = n->child[other];
        } else {
            if (n->child[other]) {
                gpsave* e = n->child[side];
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
        ++st.gp_counters[kGpRecycled];
        return n;
    }
    return nullptr;
}

// A node to fill: from the current block, a new block while the budget allows
// one (zero or negative: one block), else taken back; null when none.
gpsave* fresh(gptable& t, tsume_st& st, std::int64_t mem_limit) {
    ++st.gp_counters[kGpRequests];
    if (t.gp_next_free < 0 || t.gp_next_free > kGpNodes || (t.gp_next_free != 0 && !t.gp_cur_block)) return fault(t);
    if (t.gp_next_free != 0 && t.gp_next_free != kGpNodes) return &t.gp_cur_block->node[t.gp_next_free++];
    if (t.gp_next_free == kGpNodes) t.gp_next_free = 0;

    const std::int64_t budget = mem_limit < kGpBlockBytes ? kGpBlockBytes : mem_limit;
    if (t.gp_bytes > budget - kGpBlockBytes) t.gp_full = 1;
    if (!t.gp_full) {
        auto* b = static_cast<gpblock*>(std::calloc(1, sizeof(gpblock)));
        if (!b) return nullptr;
        t.gp_bytes += kGpBlockBytes;
        if (t.gp_cur_block) {
            t.gp_cur_block->next = b;
        } else {
            t.gp_first_block = b;
            t.gp_recycle_block = b;
            t.gp_recycle_next = 0;
        }
        b->next = nullptr;
        t.gp_cur_block = b;
        t.gp_next_free = 1;
        return &b->node[0];
    }
    return recycle(t, st, t.gp_parent);
}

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
    gpsave* last = nullptr;
    gpsave* n = t.gp_buckets[bucket_of(hi)];
    std::uint64_t cap = walk_cap(t);
    while (n && !(n->key_hi == hi && n->key_lo == lo)) {
        if (cap-- == 0) {
            // A cycle: no insertion point can be trusted.
            t.gp_fault = 1;
            n = nullptr;
            last = nullptr;
            break;
        }
        last = n;
        n = key_less(n->key_lo, n->key_hi, lo, hi) ? n->child[0] : n->child[1];
    }
    t.gp_found = n;
    t.gp_parent = n ? n : last;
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
        if (n->key_lo != t.gp_key_lo || n->key_hi != t.gp_key_hi) return fault(t);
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
        n = fresh(t, st, mem_limit);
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
        gpsave*& root = t.gp_buckets[bucket_of(n->key_hi)];
        if (!root) {
            root = n;
        } else {
            gpsave* p = t.gp_parent;
            if (!p || p == n) return fault(t);
            gpsave*& link = p->child[key_less(p->key_lo, p->key_hi, n->key_lo, n->key_hi) ? 0 : 1];
            if (link) return fault(t);
            link = n;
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
    for (gpblock* b = t.gp_first_block; b; b = b->next)
        for (gpsave& n : b->node)
            for (auto& k : n.kind) k = kGpEmpty;
}

void ptnbuffr(gptable& t) {
    gpblock* b = t.gp_first_block;
    while (b) {
        gpblock* next = b->next;
        std::free(b);
        b = next;
    }
    for (auto& root : t.gp_buckets) root = nullptr;
    t.gp_found = nullptr;
    t.gp_parent = nullptr;
    t.gp_bytes = 0;
    t.gp_first_block = nullptr;
    t.gp_cur_block = nullptr;
    t.gp_recycle_block = nullptr;
    t.gp_next_free = 0;
    t.gp_recycle_next = 0;
}
