// Escape test of the 64-bit core: first-line escape shapes read through the
// pattern table, and the ladder escape of a string in atari.
#include "solver_core/reading/escape.h"

#include "solver_core/core/mask.h"
#include "solver_core/position/census.h"
#include "solver_core/position/movestack.h"
#include "solver_core/reading/shichk.h"

namespace tsucore {

namespace {

// One row of the sparse pattern list: code is the occupancy code that escchk builds for a shape,
// value packs the two point sets for it. Codes without a row keep the value 0.
struct tard_entry {
    int code;
    std::int32_t value;
};

// The non-zero patterns: code, set B << 8 | set A.
constexpr tard_entry kTardEntries[] = {
    {0x000, 0x0303}, {0x001, 0x0a0e}, {0x002, 0x0c2d}, {0x003, 0x0820}, {0x004, 0x220b}, {0x005, 0x2222},
    {0x006, 0x2821}, {0x007, 0x3020}, {0x008, 0x2222}, {0x009, 0x2222}, {0x00a, 0x2121}, {0x00b, 0x2020},
    {0x00c, 0x2222}, {0x00d, 0x2222}, {0x00e, 0x2121}, {0x00f, 0x2020}, {0x010, 0x0202}, {0x012, 0x080c},
    {0x014, 0x0022}, {0x016, 0x2828}, {0x018, 0x0202}, {0x01a, 0x2024}, {0x01c, 0x0202}, {0x01e, 0x2020},
    {0x020, 0x0101}, {0x021, 0x0404}, {0x024, 0x0101}, {0x025, 0x3020}, {0x028, 0x0101}, {0x029, 0x2020},
    {0x02c, 0x0101}, {0x02d, 0x2020}, {0x040, 0x0303}, {0x041, 0x020c}, {0x042, 0x0909}, {0x043, 0x0808},
    {0x048, 0x0202}, {0x049, 0x2222}, {0x04a, 0x2021}, {0x04b, 0x2020}, {0x050, 0x0200}, {0x052, 0x0008},
    {0x058, 0x0202}, {0x05a, 0x2020}, {0x060, 0x0101}, {0x068, 0x0101}, {0x069, 0x2030}, {0x080, 0x0303},
    {0x081, 0x0602}, {0x082, 0x0505}, {0x083, 0x0400}, {0x084, 0x0303}, {0x085, 0x1222}, {0x086, 0x1121},
    {0x087, 0x1020}, {0x090, 0x0200}, {0x092, 0x0400}, {0x094, 0x0202}, {0x096, 0x1010}, {0x0a0, 0x0101},
    {0x0a1, 0x0400}, {0x0a4, 0x0101}, {0x0a5, 0x1020}, {0x0c0, 0x0303}, {0x0c1, 0x0202}, {0x0c2, 0x0101},
    {0x0d0, 0x0200}, {0x0e0, 0x0101}, {0x100, 0x0303}, {0x101, 0x0202}, {0x102, 0x0d0d}, {0x103, 0x0800},
    {0x104, 0x0a03}, {0x105, 0x0822}, {0x106, 0x0828}, {0x107, 0x0820}, {0x108, 0x0202}, {0x109, 0x2222},
    {0x10a, 0x2024}, {0x10b, 0x2020}, {0x10c, 0x2222}, {0x10d, 0x2222}, {0x10e, 0x2020}, {0x10f, 0x2020},
    {0x110, 0x0202}, {0x112, 0x0c08}, {0x114, 0x0202}, {0x116, 0x0808}, {0x118, 0x0202}, {0x11a, 0x2024},
    {0x11c, 0x0202}, {0x11e, 0x2020}, {0x120, 0x0101}, {0x121, 0x0404}, {0x124, 0x0011}, {0x125, 0x0820},
    {0x128, 0x0101}, {0x129, 0x0404}, {0x12c, 0x0101}, {0x12d, 0x2020}, {0x140, 0x0303}, {0x141, 0x0202},
    {0x142, 0x0909}, {0x143, 0x0800}, {0x148, 0x0303}, {0x149, 0x0222}, {0x14a, 0x2021}, {0x14b, 0x2020},
    {0x150, 0x0200}, {0x152, 0x0800}, {0x158, 0x0202}, {0x15a, 0x2020}, {0x160, 0x0101}, {0x168, 0x0101},
    {0x169, 0x2000}, {0x180, 0x0303}, {0x181, 0x0602}, {0x182, 0x0505}, {0x183, 0x0400}, {0x184, 0x0303},
    {0x185, 0x0202}, {0x186, 0x0101}, {0x190, 0x0200}, {0x192, 0x0400}, {0x1a0, 0x0101}, {0x1a1, 0x0400},
    {0x1a4, 0x0101}, {0x1c0, 0x0303}, {0x1c1, 0x0202}, {0x1c2, 0x0101}, {0x1d0, 0x0200}, {0x1e0, 0x0101},
    {0x200, 0x0303}, {0x201, 0x0602}, {0x202, 0x0d0d}, {0x203, 0x0c00}, {0x204, 0x0303}, {0x205, 0x3f02},
    {0x206, 0x0909}, {0x207, 0x1800}, {0x208, 0x0303}, {0x209, 0x0202}, {0x20a, 0x1405}, {0x20b, 0x1000},
    {0x20c, 0x0202}, {0x20d, 0x1202}, {0x20e, 0x1101}, {0x20f, 0x1000}, {0x210, 0x0202}, {0x212, 0x0c0c},
    {0x214, 0x0202}, {0x216, 0x0808}, {0x218, 0x0202}, {0x21a, 0x1404}, {0x21c, 0x0202}, {0x21e, 0x1000},
    {0x220, 0x0101}, {0x221, 0x0404}, {0x224, 0x0101}, {0x225, 0x1800}, {0x228, 0x0101}, {0x229, 0x0404},
    {0x22c, 0x0101}, {0x22d, 0x1000}, {0x240, 0x0303}, {0x241, 0x0202}, {0x242, 0x0909}, {0x243, 0x0800},
    {0x248, 0x0303}, {0x249, 0x0212}, {0x24a, 0x1101}, {0x24b, 0x1010}, {0x250, 0x0200}, {0x252, 0x0800},
    {0x258, 0x0200}, {0x25a, 0x1000}, {0x260, 0x0101}, {0x280, 0x0303}, {0x281, 0x0602}, {0x282, 0x0505},
    {0x283, 0x0400}, {0x284, 0x0303}, {0x285, 0x1202}, {0x286, 0x1101}, {0x287, 0x1000}, {0x290, 0x0200},
    {0x292, 0x0400}, {0x294, 0x0202}, {0x296, 0x1000}, {0x2a0, 0x0101}, {0x2a1, 0x0400}, {0x2a4, 0x0101},
    {0x2a5, 0x1000}, {0x2c0, 0x0303}, {0x2c1, 0x0202}, {0x2c2, 0x0101}, {0x2d0, 0x0200}, {0x2e0, 0x0101},
    {0x300, 0x0303}, {0x301, 0x0602}, {0x302, 0x0d0d}, {0x303, 0x0c00}, {0x304, 0x0303}, {0x305, 0x0a02},
    {0x306, 0x0909}, {0x307, 0x0800}, {0x308, 0x0303}, {0x309, 0x0202}, {0x30a, 0x0505}, {0x30b, 0x0400},
    {0x30c, 0x0202}, {0x30d, 0x0202}, {0x30e, 0x0101}, {0x310, 0x0202}, {0x312, 0x0c0c}, {0x314, 0x0202},
    {0x316, 0x0808}, {0x318, 0x0202}, {0x31a, 0x0404}, {0x31c, 0x0202}, {0x320, 0x0101}, {0x321, 0x0404},
    {0x324, 0x0101}, {0x325, 0x0800}, {0x328, 0x0101}, {0x329, 0x0400}, {0x32c, 0x0101}, {0x340, 0x0303},
    {0x341, 0x0202}, {0x342, 0x0909}, {0x343, 0x0800}, {0x348, 0x0303}, {0x349, 0x0202}, {0x34a, 0x0101},
    {0x350, 0x0200}, {0x352, 0x0800}, {0x358, 0x0200}, {0x360, 0x0101}, {0x380, 0x0303}, {0x381, 0x0602},
    {0x382, 0x0505}, {0x383, 0x0400}, {0x384, 0x0303}, {0x385, 0x0202}, {0x386, 0x0101}, {0x390, 0x0200},
    {0x392, 0x0400}, {0x3a0, 0x0101}, {0x3a1, 0x0400}, {0x3a4, 0x0101}, {0x3c0, 0x0303}, {0x3c1, 0x0202},
    {0x3c2, 0x0101}, {0x3d0, 0x0200}, {0x3e0, 0x0101},
};

// Spreads the rows over all 1024 values a 10-bit code can take, so a lookup needs no search. The
// array starts zeroed, and if a code were listed twice the later row would win.
constexpr std::array<std::int32_t, 1024> build_tardtbl() {
    std::array<std::int32_t, 1024> t{};
    for (const tard_entry& x : kTardEntries) t[x.code] = x.value;
    return t;
}

// Pins the number of rows, so that a row dropped or added by accident while editing the list stops
// the build.
static_assert(sizeof kTardEntries / sizeof kTardEntries[0] == 255);

// Points of one escape descriptor, d0..d5.
constexpr int kDescPoints = 6;

// Occupancy code of a descriptor: the runner's stones on d0..d3 in bits 0-3,
// the owner's on d0..d3 in bits 4-7, the owner's on d4 and d5 in bits 8 and 9.
constexpr int kOwnerShift = 4;
// d4 and d5 have code bits for the owner's stones alone. A runner's stone there cannot be
// expressed in the code, which is why escchk settles such shapes before it reads the table.
constexpr int kOwnerOnD4 = 0x100;
constexpr int kOwnerOnD5 = 0x200;

// A pattern entry: the descriptor points left in play with the runner to move
// (set A, bits 0-5) and with the owner to move (set B, bits 8-13).
constexpr int kSetMask = 0x3f;
// Example: code 0x001 has the value 0x0a0e. Its low byte 0x0e gives set A = d1, d2, d3, and 0x0a
// from bit 8 up gives set B = d1, d3.
constexpr int kSetBShift = 8;

// Board point classes: 16 * (lines to the nearer edge) + lines to the farther,
// so a class below 16 is a first-line point.
constexpr int kClassNearStride = 16;

// The points of d0..d5 that a 6-bit selection names.
template <class M>
M select(const M (&b)[kDescPoints], int sel) {
    M r = 0;
    for (int j = 0; j < kDescPoints; ++j)
        if (sel & (1 << j)) r |= b[j];
    return r;
}

}  // namespace

// An absent code such as 0x030, the owner on d0 and d1, reads 0, so both sets are empty. What then
// stays in play comes from the liberty masks of escchk alone.
const std::array<std::int32_t, 1024> tardtbl = build_tardtbl();

// Encodes the stones on each descriptor's six points, looks up which points stay in play for the
// side to move, and collects the rest in esc_pts. Some codes with the owner to move bypass the
// table and also suggest moves in esc_moves. The return value is 0 on every path; the results are
// in vald. An early return leaves esc_pts as it was, and esc_moves is only added to, so bits
// already set there survive.
template <class M>
requires width<M>::is64 int escchk(tsuobj<M>& e) {
    using T = width<M>;
    const geometry_t<M>& g = e.geo;
    vald_t<M>& v = e.node.vald;
    const int count = e.problem.esc_desc_count < T::esc_desc_max ? e.problem.esc_desc_count : T::esc_desc_max;
    if (count <= 0 || !e.stack.gamt_cur || !e.node.cur_strings) return 0;

    const b_gamt<M>& top = *e.stack.gamt_cur;
    const int sm = e.line.defender_to_move;  // side to move
    // Shape points ruled out, by side. Every branch below writes the entry of the side to move:
    // E[k] when sm == k, otherwise E[1 - k].
    M E[2] = {0, 0};

    for (int n = 0; n < count; ++n) {
        const std::int32_t* d = e.problem.esc_desc[n];
        M b[kDescPoints];
        for (int j = 0; j < kDescPoints; ++j) b[j] = bit<M>(d[j]);
        // A shape whose d0 lies on a marked string of either side is left out altogether.
        if (b[0] & (v.marked[0] | v.marked[1])) continue;

        // k owns the shape; P are the runner's stones, Q the owner's.
        const int k = (b[0] & g.class1_pts) ? 0 : 1;
        const M P = top.stones[1 - k];
        const M Q = top.stones[k];
        const M C = k == 0 ? g.class3_pts : g.class6_pts;

        int code = 0;
        // SP gathers the runner's strings standing on d0..d3. N gathers the neighbours of d0..d3
        // and those strings' liberties, and further down the neighbours of d4 and d5. Together
        // they decide which short-liberty strings count as near the shape.
        M SP = 0, N = 0;
        for (int j = 0; j < 4; ++j) {
            N |= g.adj(d[j]);
            if (b[j] & P) {
                code |= 1 << j;
                if (const b_gamt<M>* s = node_string(e, d[j])) {
                    SP |= s->string;
                    N |= s->libs;
                }
            }
            // Example: the runner on d1 and the owner on d3 give 0x002 | 0x080 = 0x082.
            if (b[j] & Q) code |= 1 << (j + kOwnerShift);
        }

        // A runner stone on d4 or d5: the owner's stones there can be taken.
        if ((b[4] | b[5]) & P) {
            if (sm == k) {
                // With the owner to move, a runner's stone on d5 rules out d4, and d2 as well if
                // the owner has a stone on d4. A runner's stone on d4 alone rules out nothing.
                if (b[5] & P) {
                    E[k] |= b[4];
                    if (b[4] & Q) E[k] |= b[2];
                }
            } else {
                const b_gamt<M>* s0 = node_string(e, d[0]);
                // With the runner to move, d2 is ruled out only if all of this holds: runner on d5
                // and d0, owner on d3, d4 empty, and the d0 string down to one liberty.
                if ((b[5] & P) && (b[0] & P) && (b[3] & Q) && (b[4] & top.empty) && s0 && s0->nlib == 1)
                    E[1 - k] |= b[2];
            }
            continue;
        }

        if (b[4] & Q) code |= kOwnerOnD4;
        if (b[5] & Q) code |= kOwnerOnD5;
        const M ALL = b[0] | b[1] | b[2] | b[3] | b[4] | b[5];
        // d4 and d5 may lie outside the index range below target_index, so they are checked before
        // their neighbours are read. The loop over d0..d3 has no such check and needs valid
        // indices there.
        for (int j = 4; j < kDescPoints; ++j)
            if (d[j] >= 0 && d[j] < T::target_index) N |= g.adj(d[j]);
        const std::int32_t entry = tardtbl[code];
        const M setA = select(b, entry & kSetMask);
        const M setB = select(b, (entry >> kSetBShift) & kSetMask);

        // Short-liberty strings near the shape.
        M AT = 0, L1 = 0, L2 = 0;
        // AT collects the last liberties of the owner's strings in atari, points where the runner
        // can capture; strings with a stone on C are left out. L2 collects the liberties of nearby
        // runner's strings with at most two, and L1 the part of L2 that comes from strings in
        // atari.
        for (int i = v.nstrings - 1; i >= 0; --i) {
            const b_gamt<M>* s = node_string(e, e.node.string_list[i]);
            if (!s || s->nlib > 2) continue;
            const int side = (top.stones[0] & s->string) ? 0 : 1;
            if (side == k) {
                if ((s->adjacent & (SP | N)) && !(s->string & C) && s->nlib == 1) AT |= s->libs;
            } else if (s->adjacent & N) {
                L2 |= s->libs;
                if (s->nlib == 1) L1 |= s->libs;
            }
        }

        // Open: d1 has an inland neighbour free of the runner's stones.
        bool open = false;
        const M own_line = k == 0 ? g.class2_pts : g.class5_pts;
        if (d[1] >= 0 && d[1] < T::W) {
            for (int dir = 0; dir < 4 && !open; ++dir) {
                const int x = g.rnbr[d[1]][dir];
                if (!has(g.region_mask, x)) continue;
                const int pt = g.region_points[x];
                // A class of 19 = 16 * 1 + 3 is one line in from the nearer edge and passes; a
                // class of 3 is on the first line and does not count as inland.
                if (pt < 0 || pt >= e.bpoints || e.pid[pt] < kClassNearStride) continue;
                if (has(own_line, x) || has(P, x)) continue;
                // The inland point must also have no runner's stone in its adjacency or ring2
                // masks, not merely be free itself.
                if ((g.adj_mask[x] | g.ring2_mask[x]) & P) continue;
                open = true;
            }
        }

        if (sm != k) {
            // The runner to move: the shape's points it can still use.
            M R = 0;
            // An empty shape that is open leaves R empty, so all six points are ruled out for the
            // runner. If it is not open, code 0 has set A = 0x03 and keeps d0 and d1, plus AT.
            if (!(code == 0 && open)) {
                R = setA | AT;
                const b_gamt<M>* s4 = node_string(e, d[4]);
                if ((b[4] & Q) && s4 && s4->nstone == 1 && (s4->adjacent & P & v.atari)) R &= ~b[5];
            }
            // Applied after set A and AT are joined, so d4 is dropped even when one of them had
            // put it in.
            if ((b[2] & P & v.atari) && (b[4] & top.empty)) R &= ~b[4];
            E[1 - k] |= ALL & ~R;
            continue;
        }

        // The owner to move: the special shapes first.
        bool special = false;
        M R = 0, moves = 0;
        switch (code) {
        case 0x000: {
            // Owner's stones diagonal to d0. If one of them is in atari, R keeps d1 alone: d0 is
            // then suggested in esc_moves and yet ends up in esc_pts.
            const M qd = g.diag(d[0]) & Q;
            if ((g.adj(d[0]) & P & ~v.atari) && (qd & v.lib2)) {
                special = true;
                moves = b[0];
                R = (qd & v.atari) ? b[1] : (b[0] | b[1]);
            }
            break;
        }
        case 0x001: {
            const b_gamt<M>* s0 = node_string(e, d[0]);
            // R equals the table's set B for this code, 0x0a. The special path differs in leaving
            // out the L1 and L2 points that the general formula would add.
            if (s0 && s0->nlib >= 2) {
                special = true;
                R = b[1] | b[3];
                if (g.adj(d[1]) & P & g.line2_pts) moves = b[1] | b[3];
            }
            break;
        }
        case 0x002: {
            // Without a string record for d1 the table decides. The same happens with one liberty,
            // or with two when AT is not empty or a runner's stone outside the shape and not in
            // atari touches d0.
            const b_gamt<M>* X = node_string(e, d[1]);
            if (!X) break;
            if (X->nlib >= 3) {
                special = true;
                moves = b[3];
                R = b[2] | b[3];
            } else if (X->nlib == 2 && AT == 0 && !(g.adj(d[0]) & P & ~v.atari & ~ALL)) {
                special = true;
                R = b[0] | b[2] | b[3];
                if ((g.diag(d[1]) & P) && !(X->ring2 & v.lib2)) moves = b[0] | b[3];
            }
            break;
        }
        case 0x004:
            if ((b[0] & top.empty) && (b[1] & v.marked_libs[k])) {
                // Narrows the table's set B, 0x22 = d1 and d5, to d1 alone, because d1 is a
                // liberty of the marked group.
                special = true;
                moves = R = b[1];
            }
            break;
        case 0x01a:
            special = true;
            moves = R = b[5];
            break;
        case 0x024:
            if (b[0] & v.marked_libs[k]) {
                special = true;
                moves = R = b[0];
            }
            break;
        case 0x086:
            // While the runner's d1 stone is not in atari, set B 0x11 = d0 and d4 shrinks to d4.
            if (!(b[1] & v.atari)) {
                special = true;
                moves = R = b[4];
            }
            break;
        default: break;
        }
        if (special) {
            v.esc_moves |= moves;
        } else {
            // Set B is widened by shape points that are last liberties of nearby runner's strings,
            // and by second liberties only where they lie both on C and on the second line.
            R = (((C & L2 & g.line2_pts) | L1) & ALL) | setB;
        }
        E[k] |= ALL & ~R;
    }
    v.esc_pts = E[0] | E[1];
    return 0;
}

// Reads whether the string on point g, in atari, can get away with its own side to move. A
// non-empty result means every candidate move failed; it is the ladder result for the last
// candidate, or that candidate itself if it could not be played. Zero means some move got out, or
// that nothing was read: no string on g, not exactly one liberty, or no room on the stack.
template <class M>
requires width<M>::is64 M b_nigechk(tsuobj<M>& e, int g, int flag, std::type_identity_t<M> caps) {
    if (!e.stack.gamt_cur || e.stack.gamt_count < 0 || e.stack.gamt_count >= width<M>::map_levels) return 0;
    b_gamt<M>* const* row = e.stack.string_map[e.stack.gamt_count];
    const b_gamt<M>& top = *e.stack.gamt_cur;
    const M stones = top.stones[0] | top.stones[1];
    const b_gamt<M>* S = string_on<M>(row, stones, g);
    if (!S || !has(S->string, g)) return 0;
    const int s = has(top.stones[0], g) ? 0 : 1;
    const M libs = top.empty & S->adjacent;
    if (!one(libs)) return 0;
    const int p = low(libs);
    const M opp = top.stones[1 - s];

    // A lone stone on its own side's point: taking it is no clean capture.
    if (S->nstone == 1 && !(e.geo.adj_mask[p] & opp) && cnt(e.geo.adj_mask[p] & top.empty) < 2) return 0;

    // Extend at the liberty, or capture a neighbour in atari.
    M cand = libs;
    // For each neighbouring stone in caps, all empty points next to its string become candidates.
    // They are captures only if caps is limited to strings in atari. Stones of the same string add
    // the same bits again, which does no harm.
    for (int x : points(S->adjacent & opp & caps)) {
        const b_gamt<M>* X = string_on<M>(row, stones, x);
        if (X) cand |= top.empty & X->adjacent;
    }

    const int base = e.stack.gamt_count;
    while (cand) {
        // Candidates are tried from the highest index down: with 5 and 12, first 12, then 5. The
        // lowest one therefore supplies a non-empty result.
        const int q = high(cand);
        cand &= ~bit<M>(q);
        const int r = b_gamchk(e.stack, e.geo, q, s);
        // Tested before r < 0, so a full stack ends the reading with 0 instead of passing for a
        // candidate that cannot be played.
        if (r == kGamtFull) return 0;
        if (r < 0) {
            if (!cand) return bit<M>(q);
            continue;
        }
        M lad;
        try {
            // The ladder is read with the trial move on the stack. If the reading throws, moves of
            // its own may still be there, so the handler unwinds to base before passing the
            // exception on.
            lad = b_shichk(e, g, s, flag);
        } catch (...) {
            while (e.stack.gamt_count > base) b_gambwd(e.stack);
            throw;
        }
        // Takes back the trial move alone, which relies on b_shichk leaving the stack at the
        // height it found. It has to come before the returns below, so that the caller gets its
        // position back.
        b_gambwd(e.stack);
        if (!lad) return 0;
        if (!cand) return lad;
    }
    return 0;
}

// The template bodies live in this source file, so the 64-bit versions are instantiated here for
// other files to link against.
template int escchk(tsuobj<std::uint64_t>&);
template std::uint64_t b_nigechk(tsuobj<std::uint64_t>&, int, int, std::uint64_t);

}  // namespace tsucore
