// The fuzzer's random source: splitmix64, small, fast and the same on every
// machine (unlike the standard library's distributions), so that a seed and an
// index give the same input everywhere.
#pragma once

#include <cstdint>
#include <initializer_list>
#include <vector>

namespace vakfuzz {

struct rng_t {
    std::uint64_t s;
    std::uint64_t next() {
        std::uint64_t z = (s += 0x9e3779b97f4a7c15ULL);
        z = (z ^ (z >> 30)) * 0xbf58476d1ce4e5b9ULL;
        z = (z ^ (z >> 27)) * 0x94d049bb133111ebULL;
        return z ^ (z >> 31);
    }
    std::uint64_t below(std::uint64_t n) { return n ? next() % n : 0; }
    // A number in [lo, hi].
    long long range(long long lo, long long hi) {
        return lo + static_cast<long long>(below(static_cast<std::uint64_t>(hi - lo) + 1));
    }
    bool chance(int percent) { return below(100) < static_cast<std::uint64_t>(percent); }
    template <class T>
    T pick(std::initializer_list<T> items) {
        return *(items.begin() + below(items.size()));
    }
    template <class T>
    const T& pick(const std::vector<T>& items) {
        return items[below(items.size())];
    }
    // An index drawn with the given weights.
    int weighted(std::initializer_list<int> weights) {
        int total = 0;
        for (const int w : weights) total += w;
        long long roll = range(0, total - 1);
        int i = 0;
        for (const int w : weights) {
            if (roll < w) return i;
            roll -= w;
            ++i;
        }
        return i - 1;
    }
};

// The generator of case `index` of `seed`.
inline rng_t case_rng(std::uint64_t seed, std::uint64_t index, std::uint64_t stream = 0) {
    rng_t r{seed * 0x2545f4914f6cdd1dULL ^ (index + 1) * 0x9e3779b97f4a7c15ULL ^ stream * 0xd1b54a32d192ed03ULL};
    r.next();
    return r;
}

}  // namespace vakfuzz
