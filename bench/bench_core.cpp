// Micro-benchmarks of the core's bit kernel and move stack at both mask widths.
#include <benchmark/benchmark.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "solver_core/core/kernel.h"
#include "solver_core/core/mask.h"
#include "solver_core/position/movestack.h"
#include "tests/support/core_region.h"

namespace {

// ANDing two draws leaves each bit set with probability 1/4, so a 64-bit mask holds about 16
// points and a 32-bit one about 8. The fixed seed gives each run the same masks, and the cast
// keeps the low bits of the same draws at the narrower width.
template <class M>
std::vector<M> random_masks(int count, unsigned seed) {
    std::mt19937_64 rng(seed);
    std::vector<M> v(count);
    for (auto& m : v) m = static_cast<M>(rng() & rng());
    return v;
}

// Region of the benchmark: an outside row, the marked wall, then open points.
template <class M>
std::vector<std::string> bench_rows() {
    // The side keeps the points below the outside row within the mask: 6x6 less 6 leaves 30 of 32
    // bits, 8x8 less 8 leaves 56 of 64.
    const int n = width<M>::is64 ? 8 : 6;
    std::vector<std::string> rows(n, std::string(n, '.'));
    rows[0] = std::string(n, '#');
    rows[1] = std::string(n, 'M');
    rows[n - 1][n - 1] = 'T';
    return rows;
}

template <class M>
std::shared_ptr<tsuobj<M>> bench_object() {
    auto obj = tsucore::make_object<M>(9);
    vaktest::load_region(*obj, bench_rows<M>());
    return obj;
}

template <class M>
void BM_bptstk(benchmark::State& state) {
    const auto masks = random_masks<M>(1024, 1);
    int out[64];
    std::size_t i = 0;
    for (auto _ : state) {
        // The index wraps with & 1023, which works only while the mask count is 1024; change both
        // together.
        benchmark::DoNotOptimize(tsucore::bptstk<M>(masks[i++ & 1023], out));
        benchmark::ClobberMemory();
    }
}

template <class M>
void BM_getpa(benchmark::State& state) {
    auto obj = bench_object<M>();
    const auto areas = random_masks<M>(1024, 2);
    const auto seeds = random_masks<M>(1024, 3);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        // ORing the seeds into the area guarantees that the flood starts inside it: area 1000 and
        // seeds 0110 give area 1110 and start 0010.
        const tsucore::flood_t<M> f = tsucore::getpa(obj->geo, areas[k] | seeds[k], tsucore::lowbit(seeds[k]));
        benchmark::DoNotOptimize(f);
    }
}

template <class M>
void BM_getpab(benchmark::State& state) {
    auto obj = bench_object<M>();
    // Same generator seeds as BM_getpa, so both floods are timed on identical input.
    const auto areas = random_masks<M>(1024, 2);
    const auto seeds = random_masks<M>(1024, 3);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        const tsucore::flood_t<M> f = tsucore::getpab(obj->geo, areas[k] | seeds[k], tsucore::lowbit(seeds[k]));
        benchmark::DoNotOptimize(f.set);
    }
}

template <class M>
void BM_getpath(benchmark::State& state) {
    auto obj = bench_object<M>();
    const auto areas = random_masks<M>(1024, 4);
    const auto ends = random_masks<M>(1024, 5);
    std::size_t i = 0;
    for (auto _ : state) {
        const std::size_t k = i++ & 1023;
        const M a = areas[k] | ends[k];
        // The lowest end is the start and the rest are the goals: ends 10110 give start 00010 and
        // goals 10100.
        benchmark::DoNotOptimize(
            tsucore::getpath(obj->geo, a, tsucore::lowbit(ends[k]), ends[k] & ~tsucore::lowbit(ends[k])));
    }
}

// One random line of legal moves played to its end and taken back whole.
template <class M>
void BM_movestack(benchmark::State& state) {
    auto obj = bench_object<M>();
    auto& e = *obj;
    std::mt19937 rng(7);
    std::vector<std::pair<int, int>> line;
    int side = 0;
    while (static_cast<int>(line.size()) < 60) {
        // Rebuilt each turn, since the moves played change which points are empty.
        std::vector<int> empties;
        for (int i = 0; i < e.geo.region_size; ++i)
            if (tsucore::has(e.stack.gamt_cur->empty, i)) empties.push_back(i);
        // A few tries at random points, then a pass.
        int i = width<M>::pass_index;
        for (int t = 0; t < 8 && !empties.empty(); ++t) {
            const int c = empties[rng() % empties.size()];
            // Legality is tested by playing; the trial is taken back at once so that the call
            // after the loop plays moves and passes alike.
            if (tsucore::b_gamchk(e.stack, e.geo, c, side) >= 0) {
                tsucore::b_gambwd(e.stack);
                i = c;
                break;
            }
        }
        tsucore::b_gamchk(e.stack, e.geo, i, side);
        line.push_back({i, side});
        side ^= 1;
    }
    while (e.stack.gamt_count) tsucore::b_gambwd(e.stack);
    for (auto _ : state) {
        for (auto [i, s] : line) tsucore::b_gamchk(e.stack, e.geo, i, s);
        // One take-back per replayed entry, passes included, must restore the starting position,
        // or the next iteration would replay the line from another one.
        for (std::size_t k = 0; k < line.size(); ++k) tsucore::b_gambwd(e.stack);
        benchmark::DoNotOptimize(e.stack.gamt_cur);
    }
    // An item is one move played and taken back, 60 per iteration.
    state.SetItemsProcessed(state.iterations() * static_cast<std::int64_t>(line.size()));
}

}  // namespace

// Compare times between widths with care: the wider masks hold more points and the wider region is
// larger.
BENCHMARK_TEMPLATE(BM_bptstk, std::uint32_t);
BENCHMARK_TEMPLATE(BM_bptstk, std::uint64_t);
BENCHMARK_TEMPLATE(BM_getpa, std::uint32_t);
BENCHMARK_TEMPLATE(BM_getpa, std::uint64_t);
BENCHMARK_TEMPLATE(BM_getpab, std::uint32_t);
BENCHMARK_TEMPLATE(BM_getpab, std::uint64_t);
BENCHMARK_TEMPLATE(BM_getpath, std::uint32_t);
BENCHMARK_TEMPLATE(BM_getpath, std::uint64_t);
BENCHMARK_TEMPLATE(BM_movestack, std::uint32_t);
BENCHMARK_TEMPLATE(BM_movestack, std::uint64_t);
