// Tiny problem generator and textbook shapes.
#include "tests/support/tiny_problems.h"

#include <algorithm>

namespace vaktest {
namespace {

// Region points stay in rows and columns 0 to 4, so the frame reaches row or column 5 at most and
// the last row and column stay '#'.
constexpr int kSide = 7;

struct cell_grid {
    int n;
    std::vector<char> c;
    // A new grid is all '#', so whatever later passes leave alone counts as outside the problem.
    explicit cell_grid(int side) : n(side), c(static_cast<std::size_t>(side * side), '#') {}
    bool on(int r, int k) const { return r >= 0 && r < n && k >= 0 && k < n; }
    // No bounds check here: call on(r, k) first, since column -1 of a row would read the last cell
    // of the row before.
    char& at(int r, int k) { return c[static_cast<std::size_t>(r * n + k)]; }
    char at(int r, int k) const { return c[static_cast<std::size_t>(r * n + k)]; }
};

const int kDr[4] = {-1, 0, 1, 0};
const int kDc[4] = {0, -1, 0, 1};

// Number of 4-connected parts of the cells for which keep(ch) holds.
template <class F>
int part_count(const cell_grid& g, F keep) {
    std::vector<char> seen(g.c.size(), 0);
    int parts = 0;
    for (int p = 0; p < g.n * g.n; ++p) {
        if (seen[p] || !keep(g.c[p])) continue;
        ++parts;
        std::vector<int> stack{p};
        // Marking a cell when it is pushed, not when it is popped, keeps it from entering the
        // stack twice through two neighbours.
        seen[p] = 1;
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            for (int k = 0; k < 4; ++k) {
                // Row and column are stepped apart so that the flood can't wrap round a side: on
                // side 7, cells 6 and 7 are (0,6) and (1,0), not neighbours.
                const int r = q / g.n + kDr[k], c = q % g.n + kDc[k];
                if (!g.on(r, c) || seen[r * g.n + c] || !keep(g.at(r, c))) continue;
                seen[r * g.n + c] = 1;
                stack.push_back(r * g.n + c);
            }
        }
    }
    return parts;
}

// Every string of the board (stones of one colour, 'M' with 'X') has a liberty.
bool strings_breathe(const cell_grid& g) {
    // 'T' counts with 'O' and 'M' with 'X', so the result is the same before and after the target
    // is marked. Both '.' and '#' give 0.
    auto colour = [](char ch) { return ch == 'O' || ch == 'T' ? 1 : (ch == 'X' || ch == 'M' ? 2 : 0); };
    std::vector<char> seen(g.c.size(), 0);
    for (int p = 0; p < g.n * g.n; ++p) {
        const int col = colour(g.c[p]);
        if (!col || seen[p]) continue;
        bool lib = false;
        std::vector<int> stack{p};
        seen[p] = 1;
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            for (int k = 0; k < 4; ++k) {
                const int r = q / g.n + kDr[k], c = q % g.n + kDc[k];
                if (!g.on(r, c)) continue;
                const int cc = colour(g.at(r, c));
                // Code 0 includes '#', so a frame string can breathe through the outside as well
                // as through an empty region point.
                if (cc == 0) lib = true;
                if (cc == col && !seen[r * g.n + c]) {
                    seen[r * g.n + c] = 1;
                    stack.push_back(r * g.n + c);
                }
            }
        }
        if (!lib) return false;
    }
    return true;
}

std::vector<std::string> rows_of(const cell_grid& g) {
    std::vector<std::string> rows;
    for (int r = 0; r < g.n; ++r) rows.emplace_back(g.c.begin() + r * g.n, g.c.begin() + (r + 1) * g.n);
    return rows;
}

// One attempt; empty rows when it fails the checks.
std::vector<std::string> try_tiny(std::mt19937& rng, tiny_place place, int max_empty, int max_region) {
    const int n = kSide;
    auto pick = [&](int lo, int hi) { return std::uniform_int_distribution<int>(lo, hi)(rng); };
    int sr = 0, sc = 0;
    // The seed point is (0,0) for a corner, (0,2) to (0,4) for an edge and (3,3) for the centre.
    if (place == tiny_place::edge) sc = pick(2, n - 3);
    if (place == tiny_place::centre) sr = n / 2, sc = n / 2;
    // The clamp keeps the range valid for any max_region: 13 draws 6 to 13, anything below 6 gives
    // exactly 6, and anything above 20 draws 6 to 20.
    const int size = pick(6, std::clamp(max_region, 6, 20));
    std::vector<char> in(static_cast<std::size_t>(n * n), 0);
    in[sr * n + sc] = 1;
    // Grow to `size` points, or as far as the place allows.
    for (int k = 1, tries = 0; k < size && tries < 4000; ++tries) {
        // Growth is by rejection: a random point is kept only if it passes every test below, and a
        // refused one still uses up a try. The try limit ends the loop when the place is full, as
        // for a centre region, which has only 16 allowed points.
        const int p = pick(0, n * n - 1);
        if (in[p]) continue;
        const int r = p / n, c = p % n;
        // Keep a centre region off the edges and any region off the far sides.
        if (place == tiny_place::centre && (r == 0 || c == 0 || r == n - 1 || c == n - 1)) continue;
        if (r >= n - 2 || c >= n - 2) continue;
        // Column 0 stays free for the left side of the frame, which makes this an edge shape and
        // not a corner one.
        if (place == tiny_place::edge && c == 0) continue;
        bool touch = false;
        for (int d = 0; d < 4; ++d) {
            const int rr = r + kDr[d], cc = c + kDc[d];
            if (rr >= 0 && rr < n && cc >= 0 && cc < n && in[rr * n + cc]) touch = true;
        }
        // Accepting only points that touch the region keeps it 4-connected at every step.
        if (!touch) continue;
        in[p] = 1;
        ++k;
    }
    cell_grid g(n);
    for (int p = 0; p < n * n; ++p)
        if (in[p]) g.c[p] = '.';
    // The frame: every point next to the region, diagonals included.
    for (int p = 0; p < n * n; ++p) {
        if (in[p]) continue;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int r = p / n + dr, c = p % n + dc;
                // The test reads `in`, not the grid, so fresh 'M' points don't spread the frame
                // further. Diagonals close its corners: for region point (4,4), (5,5) joins (5,4)
                // to (4,5).
                if (g.on(r, c) && in[r * n + c]) g.c[p] = 'M';
            }
    }
    // A region with a hole gets frame stones inside the hole too. They form a second part, and the
    // board is refused.
    if (part_count(g, [](char ch) { return ch == 'M'; }) != 1) return {};
    // Rim: region points next to the frame; the rest is eye space.
    std::vector<int> rim, inner;
    for (int p = 0; p < n * n; ++p) {
        if (!in[p]) continue;
        // Only the four direct neighbours count, so a point that meets the frame just diagonally
        // is still inner.
        bool edge = false;
        for (int d = 0; d < 4; ++d) {
            const int r = p / n + kDr[d], c = p % n + kDc[d];
            if (g.on(r, c) && g.at(r, c) == 'M') edge = true;
        }
        (edge ? rim : inner).push_back(p);
    }
    // This also guarantees that the picks from `inner` below have a valid range.
    if (inner.size() < 2) return {};
    for (const int p : rim) g.c[p] = 'O';
    const int gaps = pick(0, 2);
    // The same rim point can be drawn twice, so two draws may open only one gap.
    for (int k = 0; k < gaps; ++k) g.c[rim[pick(0, static_cast<int>(rim.size()) - 1)]] = '.';
    if (pick(0, 2) == 0) g.c[inner[pick(0, static_cast<int>(inner.size()) - 1)]] = 'O';
    // Attacker stones only inside: next to the frame they would join it.
    const int roll = pick(0, 3);
    // Roll 0 places one stone, roll 1 up to two, and rolls 2 and 3 none. A draw may hit the same
    // point again or replace the 'O' set just above.
    for (int k = 0; k < (roll == 0 ? 1 : roll == 1 ? 2 : 0); ++k)
        g.c[inner[pick(0, static_cast<int>(inner.size()) - 1)]] = 'X';
    int empty = 0;
    for (int p = 0; p < n * n; ++p) empty += g.c[p] == '.';
    // Counted after all stones are placed, because gaps add empty points and inner stones take
    // them away.
    if (empty < 2 || empty > max_empty) return {};
    if (!strings_breathe(g)) return {};
    // The target: a stone of the largest defender string.
    int best = -1, best_size = 0;
    std::vector<char> seen(g.c.size(), 0);
    for (int p = 0; p < n * n; ++p) {
        if (g.c[p] != 'O' || seen[p]) continue;
        int count = 0;
        std::vector<int> stack{p};
        seen[p] = 1;
        while (!stack.empty()) {
            const int q = stack.back();
            stack.pop_back();
            ++count;
            for (int d = 0; d < 4; ++d) {
                const int r = q / n + kDr[d], c = q % n + kDc[d];
                if (g.on(r, c) && g.at(r, c) == 'O' && !seen[r * n + c]) {
                    seen[r * n + c] = 1;
                    stack.push_back(r * n + c);
                }
            }
        }
        // The strict comparison keeps the first string found among equals, and `best` is its
        // lowest-numbered point, since the scan runs upwards.
        if (count > best_size) best = p, best_size = count;
    }
    if (best < 0) return {};
    // Written only after the scan, whose flood compares with 'O' alone and would be split by a
    // 'T'.
    g.c[best] = 'T';
    // The frame must touch the outside, or it could be captured.
    bool breath = false;
    // strings_breathe also accepts a frame whose only liberty is a gap in the rim, so contact with
    // '#' is tested separately.
    for (int p = 0; p < n * n; ++p) {
        if (g.c[p] != 'M') continue;
        for (int d = 0; d < 4; ++d) {
            const int r = p / n + kDr[d], c = p % n + kDc[d];
            if (g.on(r, c) && g.at(r, c) == '#') breath = true;
        }
    }
    if (!breath) return {};
    return rows_of(g);
}

}  // namespace

tiny_problem random_tiny(std::mt19937& rng, tiny_place place, int max_empty, int max_region) {
    tiny_problem pr;
    // There is no limit on attempts, so the arguments must allow a valid board: with max_empty
    // below 2 every attempt fails and the loop never ends.
    for (;;) {
        pr.rows = try_tiny(rng, place, max_empty, max_region);
        if (!pr.rows.empty()) break;
    }
    pr.to_move = std::uniform_int_distribution<int>(1, 2)(rng);
    pr.name = place == tiny_place::corner ? "corner" : place == tiny_place::edge ? "edge" : "centre";
    return pr;
}

std::vector<tiny_problem> textbook_shapes() {
    struct shape {
        const char* name;
        std::vector<std::string> rows;
    };
    // These rows are returned as written, without the checks of try_tiny, so an edit must itself
    // keep the single frame string, its contact with '#' and the one 'T'.
    const std::vector<shape> shapes = {
        {"straight three",
         {"MT...OM#", "MOOOOOM#", "MMMMMMM#", "########", "########", "########", "########", "########"}},
        {"bent three",
         {"..TM####", ".OOM####", "OOMM####", "MMM#####", "########", "########", "########", "########"}},
        {"bulky five",
         {"...TM###", "..OOM###", "OOOMM###", "MMMM####", "########", "########", "########", "########"}},
        {"rabbity six",
         {"TO..OM##", "O...OM##", "OO.OOM##", "MOOOMM##", "MMMMM###", "########", "########", "########"}},
        {"straight four",
         {"MT....OM", "MOOOOOOM", "MMMMMMMM", "########", "########", "########", "########", "########"}},
        {"L-group", {"...TM###", ".OOOM###", ".OMMM###", "OOM#####", "MMM#####", "########", "########", "########"}},
        {"comb", {"....TM##", "O.OOOM##", "OOMMMM##", "MMM#####", "########", "########", "########", "########"}},
        {"corner six",
         {"...TM###", "...OM###", "OOOOM###", "MMMMM###", "########", "########", "########", "########"}},
        {"corner square four",
         {"..TM####", "..OM####", "OOOM####", "MMMM####", "########", "########", "########", "########"}},
        {"crossed five",
         {"TO.OOM##", "O...OM##", "OO.OOM##", "MOOOMM##", "MMMMM###", "########", "########", "########"}},
    };
    std::vector<tiny_problem> out;
    for (const auto& s : shapes) {
        // Each shape gives two neighbouring entries with the same rows, first the attacker to move
        // (2), then the defender (1).
        out.push_back({std::string(s.name) + "/kill", s.rows, 2});
        out.push_back({std::string(s.name) + "/save", s.rows, 1});
    }
    return out;
}

std::string board_text(const std::vector<std::string>& rows) {
    std::string s;
    for (const auto& r : rows) s += r + "\n";
    return s;
}

}  // namespace vaktest
