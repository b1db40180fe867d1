// Generator of the larger problems.
#include "tests/support/wide_problems.h"

#include <string>
#include <vector>

namespace vaktest {
namespace {

// The region covers at most rows 0 to 4 and columns up to 6, so the frame always fits and rows 6
// and 7 stay '#'.
constexpr int kWideSide = 8;

// Stones of the string on p (same character class as p: 'O'/'T' or 'X'/'M'), and
// whether it has a liberty ('.').
struct wide_string {
    std::vector<int> stones;
    bool liberty = false;
};

int wide_colour(char ch) { return ch == 'O' || ch == 'T' ? 1 : ch == 'X' || ch == 'M' ? 2 : 0; }

// Point p must hold a stone: an empty or outside point has colour 0, and the flood would then run
// over '.' and '#' alike.
wide_string wide_flood(const std::vector<std::string>& rows, int p) {
    const int n = static_cast<int>(rows.size());
    const int col = wide_colour(rows[p / n][p % n]);
    wide_string out;
    std::vector<char> seen(static_cast<std::size_t>(n * n), 0);
    std::vector<int> stack{p};
    seen[p] = 1;
    while (!stack.empty()) {
        const int q = stack.back();
        stack.pop_back();
        out.stones.push_back(q);
        const int r = q / n, c = q % n;
        const int nb[4][2] = {{r - 1, c}, {r + 1, c}, {r, c - 1}, {r, c + 1}};
        for (const auto& x : nb) {
            if (x[0] < 0 || x[0] >= n || x[1] < 0 || x[1] >= n) continue;
            const char ch = rows[x[0]][x[1]];
            // Only '.' counts as a liberty here, not '#', unlike in strings_breathe of the tiny
            // generator.
            if (ch == '.') out.liberty = true;
            const int k = x[0] * n + x[1];
            if (wide_colour(ch) == col && !seen[k]) {
                seen[k] = 1;
                stack.push_back(k);
            }
        }
    }
    return out;
}

}  // namespace

tiny_problem random_wide(std::mt19937& rng, int index, int max_empty) {
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    const int n = kWideSide;
    // A refused board is dropped whole and drawn again, size included. max_empty must be at least
    // 8, or no board can pass and the loop never ends.
    for (;;) {
        // The area runs from 4 x 5 = 20 to 5 x 6 = 30 points. An odd index shifts it one column
        // right, leaving column 0 for the frame.
        const int h = pick(4, 5), w = pick(5, 6), c0 = index % 2;
        std::vector<std::string> rows(n, std::string(n, '#'));
        auto inside = [&](int r, int c) { return r >= 0 && r < h && c >= c0 && c < c0 + w; };
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                if (inside(r, c)) continue;
                for (int dr = -1; dr <= 1; ++dr)
                    for (int dc = -1; dc <= 1; ++dc)
                        if (inside(r + dr, c + dc)) rows[r][c] = 'M';
            }
        // Inside points are never next to the frame, so an attacker stone there
        // stays a string of its own.
        int empty = 0;
        for (int r = 0; r < h; ++r)
            for (int c = c0; c < c0 + w; ++c) {
                // The top row is rim only at its two ends, as nothing above it needs a wall.
                const bool rim =
                    !inside(r + 1, c) || !inside(r, c - 1) || !inside(r, c + 1) || (r > 0 && !inside(r - 1, c));
                const int roll = pick(0, 99);
                // A rim point is 'O' in 88 of 100 rolls, else a gap. An inner point is empty for 0
                // to 44, 'O' for 45 to 74 and 'X' from 75, so a roll of 60 gives 'O'.
                const char ch = rim ? (roll < 88 ? 'O' : '.') : (roll < 45 ? '.' : roll < 75 ? 'O' : 'X');
                rows[r][c] = ch;
                empty += ch == '.';
            }
        if (empty < 8 || empty > max_empty) continue;
        int best = -1;
        std::size_t best_size = 0;
        bool breathe = true;
        // The scan stops at the first string without a liberty. Frame stones are skipped, and a
        // string is flooded again from each of its stones, which leaves the result unchanged.
        for (int p = 0; p < n * n && breathe; ++p) {
            const char ch = rows[p / n][p % n];
            if (ch != 'O' && ch != 'X') continue;
            const wide_string f = wide_flood(rows, p);
            breathe = f.liberty;
            if (ch == 'O' && f.stones.size() > best_size) best = p, best_size = f.stones.size();
        }
        if (!breathe || best < 0) continue;
        // Marked after the scan, so that every defender stone is still 'O' while the strings are
        // measured.
        rows[best / n][best % n] = 'T';
        tiny_problem out;
        out.name = "wide " + std::to_string(index);
        out.rows = rows;
        out.to_move = pick(1, 2);
        return out;
    }
}

}  // namespace vaktest
