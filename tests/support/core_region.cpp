// Region tables of a test problem, built as a problem load builds them.
#include "tests/support/core_region.h"

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"

namespace vaktest {

namespace {

// Region bits of the orthogonal and diagonal neighbours of board point p.
template <class M>
void neighbour_bits(const tsuobj<M>& e, int p, M& adj, M& ring) {
    // Bits go by region index, so region_index must be complete first. Stones sharing a pseudo
    // index set one common bit.
    for (int k = 0; k < 4; ++k) {
        adj |= tsucore::bit<M>(e.geo.region_index[e.nbr[p][k]]);
        ring |= tsucore::bit<M>(e.geo.region_index[e.dnbr[p][k]]);
    }
}

// Neighbours of every stone of the string on p.
template <class M>
void string_bits(const tsuobj<M>& e, int p, M& adj, M& ring) {
    // An empty point has no string and adds nothing. In a target string of two or more stones, the
    // stones are each other's neighbours, so the target's own bit is set too.
    for (const ishi* s = e.bst[p]; s; s = s->next) neighbour_bits(e, s->pos, adj, ring);
}

}  // namespace

template <class M>
bool load_region(tsuobj<M>& e, const std::vector<std::string>& rows) {
    using T = width<M>;
    constexpr int W = T::W;
    const int n = static_cast<int>(rows.size());
    // Every false return from here on may leave e partly built; only a true result gives a usable
    // object.
    if (n < 2 || n > kMaxSide) return false;
    BanDefine(e, n);
    gamini(e);
    const int nn = n * n;
    int target = -1;
    std::vector<int> kind4, kind5;
    for (int p = 0; p < nn; ++p) {
        const auto& row = rows[p / n];
        // The width is checked before the row is indexed, so a ragged board is refused and not
        // read past its end.
        if (static_cast<int>(row.size()) != n) return false;
        const char ch = row[p % n];
        const int colour = (ch == 'O' || ch == 'T' || ch == 'K') ? 1 : (ch == 'X' || ch == 'M') ? 2 : 0;
        if (colour && gamchk(e, p, colour) != 0) return false;
        if (ch == 'T' && target < 0) target = p;
        if (ch == 'M') kind4.push_back(p);
        if (ch == 'K') kind5.push_back(p);
    }
    if (target < 0 || kind4.empty()) return false;
    // The 32-bit problem holds a single marked point, so there is no slot for a kind-5 one.
    if (!T::is64 && !kind5.empty()) return false;
    e.problem.target_point = target;

    // Region indexes: pseudo indexes for the target and marked strings.
    for (int p = 0; p <= nn; ++p) e.geo.region_index[p] = W;
    // Read after the last stone is placed, so head stands for the finished string and comparing
    // with it tests membership.
    const ishi* head = e.bst[target];
    int count = 0;
    for (int p = 0; p < nn; ++p) {
        const char ch = rows[p / n][p % n];
        // The marks are tested before the target string, so a 'K' joined to the target keeps the
        // kind-5 index. For rows "T.M", "#O.", "###" the points 1, 4 and 5 get indexes 0, 1 and 2,
        // and each '#' keeps W.
        if (ch == 'M') e.geo.region_index[p] = T::kind4_index;
        else if (ch == 'K') e.geo.region_index[p] = T::kind5_index;
        else if (e.bst[p] == head) e.geo.region_index[p] = T::target_index;
        else if (ch != '#') {
            if (count >= T::region_max) return false;
            e.geo.region_points[count] = p;
            e.geo.region_index[p] = count++;
        }
    }
    // A point of -1 marks an unused index, which the neighbour loop below skips.
    for (int i = count; i <= W; ++i) e.geo.region_points[i] = -1;

    // Marked points: 32-bit the last kind-4 point; 64-bit the point of the largest
    // string, taken from the highest point down.
    auto pick = [&](const std::vector<int>& pts) {
        int best = -1, stones = -1;
        // Only a strictly larger string replaces the best, so a tie goes to the higher point: with
        // strings of two stones at 3 and 10, 10 is picked, but three stones at 3 would win.
        for (auto it = pts.rbegin(); it != pts.rend(); ++it)
            if (e.bst[*it]->nstone > stones) best = *it, stones = e.bst[*it]->nstone;
        return best;
    };
    if constexpr (T::is64) {
        e.problem.marked_point[0] = pick(kind4);
        e.problem.marked_point[1] = kind5.empty() ? -1 : pick(kind5);
        // Each pseudo index gets one representative point, so its neighbour rows describe that
        // stone alone. The string-wide masks are built separately below.
        e.geo.region_points[T::target_index] = target;
        e.geo.region_points[T::kind5_index] = e.problem.marked_point[1];
        e.geo.region_points[T::kind4_index] = e.problem.marked_point[0];
    } else {
        e.problem.marked_point = kind4.back();
        e.geo.region_points[T::target_index] = target;
        e.geo.region_points[T::kind4_index] = e.problem.marked_point;
    }
    // This mirrors region_index[nn], which is W, and replaces the -1 written above.
    e.geo.region_points[W] = nn;

    // Neighbour tables of every index with a board point.
    for (int i = 0; i < W; ++i) {
        e.geo.adj_mask[i] = e.geo.ring2_mask[i] = 0;
        // W is the default neighbour, so an index without a point leads nowhere in the region.
        for (int k = 0; k < 4; ++k) e.geo.rnbr[i][k] = e.geo.rnbr2[i][k] = W;
        for (int k = 0; k < 8; ++k) e.geo.rnbr8[i][k] = W;
        const int p = e.geo.region_points[i];
        if (p < 0) continue;
        for (int k = 0; k < 4; ++k) {
            e.geo.rnbr[i][k] = e.geo.region_index[e.nbr[p][k]];
            e.geo.rnbr2[i][k] = e.geo.region_index[e.dnbr[p][k]];
            // Orthogonal neighbours take the even slots and diagonal ones the odd: k = 1 fills
            // slots 2 and 3.
            e.geo.rnbr8[i][2 * k] = e.geo.rnbr[i][k];
            e.geo.rnbr8[i][2 * k + 1] = e.geo.rnbr2[i][k];
            e.geo.adj_mask[i] |= tsucore::bit<M>(e.geo.rnbr[i][k]);
            e.geo.ring2_mask[i] |= tsucore::bit<M>(e.geo.rnbr2[i][k]);
        }
    }
    tsucore::initbpdat(e.geo);

    // Target and marked neighbour masks.
    e.geo.target_adj = e.geo.target_ring2 = 0;
    string_bits(e, target, e.geo.target_adj, e.geo.target_ring2);
    e.geo.start_adj = e.geo.target_adj;
    if constexpr (T::is64) {
        for (int k = 0; k < 2; ++k) e.geo.marked_adj[k] = e.geo.marked_ring2[k] = 0;
        // Here the 'M' stones themselves are collected, whatever string they are in; an 'X' joined
        // to one adds nothing.
        for (int p : kind4) neighbour_bits(e, p, e.geo.marked_adj[0], e.geo.marked_ring2[0]);
        for (int p : kind5) neighbour_bits(e, p, e.geo.marked_adj[1], e.geo.marked_ring2[1]);
    } else {
        e.geo.marked_adj = e.geo.marked_ring2 = 0;
        // Here the whole string of the last 'M' counts, joined 'X' stones included, while an 'M'
        // in another string adds nothing.
        string_bits(e, e.problem.marked_point, e.geo.marked_adj, e.geo.marked_ring2);
    }
    // Last, because it is handed the problem and region tables filled in above.
    tsucore::b_gamini(e, e.problem, e.geo, e.stack);
    return true;
}

// The template body is visible only in this source file, so callers elsewhere link against these
// two instantiations; another mask type would need its own line.
template bool load_region(tsuobj<std::uint32_t>&, const std::vector<std::string>&);
template bool load_region(tsuobj<std::uint64_t>&, const std::vector<std::string>&);

}  // namespace vaktest
