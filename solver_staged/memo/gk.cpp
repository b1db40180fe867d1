// GK transposition table: search, node allocation and the registration of a
// lost position.
#include "solver_staged/memo/gk.h"

#include "solver_staged/memo/pool.h"

namespace tsucr {

namespace {

constexpr pool_words kGkWords = {kGkRequests, kGkRecycled, true};
constexpr std::uint8_t kPassMode = 0x20;

// Writes slot s of n for the registration (kind, value v, pass-mode extra x, point).
void put_slot(gksave* n, int s, std::uint8_t kind, int v, int x, int point) {
    // The extra byte is written only in pass mode, so in other slots it may be stale; RegGK
    // compares it only for pass-mode kinds.
    n->kind[s] = kind;
    n->value[s] = static_cast<std::uint8_t>(v);
    if (kind & kPassMode) n->extra[s] = static_cast<std::uint8_t>(x);
    n->point[s] = static_cast<std::uint8_t>(point);
}

}  // namespace

int GTGKinit(memo_t& m) {
    region::free_blocks(m.gk);
    return 1;
}

gksave* GTGK(memo_t& m, report_t& r, const gksave* parent) {
    pool_policy p{m, r, kGkWords};
    return region::tree_take(m.gk, parent, p);
}

// Matches the keys alone: a returned node may hold no usable slot, since GTADinit clears slots but
// leaves nodes in the tree.
gksave* SrchGK(memo_t& m, report_t& r, mask key_lo, mask key_hi) {
    pool_policy p{m, r, kGkWords};
    return region::tree_find(m.gk, key_lo, key_hi, p).node;
}

void gk_keys(const geometry_t& g, const ply_record& p, mask& key_lo, mask& key_hi) {
    // With region 1111, move area 0110, side-0 stones 0010 and side-1 stones 1100, key_lo is 1011
    // and key_hi 0100. Empty points of the move area are in neither key.
    key_lo = (~p.move_area | p.pos_stones[0]) & g.region_mask;
    key_hi = p.move_area & p.pos_stones[1];
}

gksave* RegGK(memo_t& m, report_t& r, line_t& line, const geometry_t& g) {
    ++stat(r.stats, kGkRegistrations);
    const int d = line.depth;
    if (d < 0 || d >= limits::ply_rows) prnerr(r, kMemoBadSlot);
    const ply_record& p = line.plies[d];
    const std::uint8_t kind = p.gk_kind;
    const bool pass_mode = (kind & kPassMode) != 0;
    const int v = pass_mode ? p.ko_point : p.pass_count;
    const int x = p.ko_point2;
    mask lo = 0, hi = 0;
    gk_keys(g, p, lo, hi);

    // 1. The probed node: recycling may have given it to another position since.
    gksave* held = p.gk_node;
    if (held && (held->key_lo != lo || held->key_hi != hi)) held = nullptr;
    if (held) {
        for (int s = 0; s < 4; ++s) {
            if (held->kind[s] != kind || !has(p.life_areas, held->point[s])) continue;
            // Pass mode needs both ko points equal. Otherwise the stored pass count must not
            // exceed the new one, compared as signed bytes so that 0xFF counts as -1: a stored 2
            // is raised to 3, while a stored 3 does not match a new 2, which needs another slot.
            const bool match = pass_mode ? held->value[s] == static_cast<std::uint8_t>(v) &&
                                               held->extra[s] == static_cast<std::uint8_t>(x)
                                         : static_cast<std::int8_t>(held->value[s]) <= static_cast<std::int8_t>(v);
            if (!match) continue;
            if (held->value[s] != static_cast<std::uint8_t>(v)) put_slot(held, s, kind, v, x, p.gk_point);
            return held;
        }
        // Free slots are tried only after all four failed to match, because GTADinit can leave
        // gaps in front of a matching slot.
        for (int s = 0; s < 4; ++s) {
            if (held->kind[s] == 0) {
                put_slot(held, s, kind, v, x, p.gk_point);
                return held;
            }
        }
        // With four used slots nothing is stored, yet the node is still returned.
        ++stat(r.stats, kGkFull);
        return held;
    }

    // 2. Not probed: an existing node stays as it is; else a new node with slot 0.
    pool_policy pool{m, r, kGkWords};
    const region::tree_found<gksave> f = region::tree_find(m.gk, lo, hi, pool);
    if (f.node) return f.node;
    // Passing the insertion parent keeps its children from being recycled.
    gksave* n = region::tree_take(m.gk, f.parent, pool);
    if (!n) {
        line.status_word = TSU_NO_MEMORY;
        return nullptr;
    }
    *n = gksave{};
    n->key_lo = lo;
    n->key_hi = hi;
    region::tree_insert(m.gk, f.parent, n, pool);
    put_slot(n, 0, kind, v, x, p.gk_point);
    return n;
}

}  // namespace tsucr
