// Whole boards and problem regions for the fuzzer.
#include "fuzz/boards.h"

#include <algorithm>

namespace vakfuzz {

namespace {

// Builds the boards and problem regions that the fuzzer works on, stored row by row so that point
// p is row p / n and column p % n, with colours 1 and 2 swapped by 3 - colour. String and liberty
// searches carry play_stone, which random_game and grown_board repeat on random points, while
// finished_game draws its walls directly and turns the result with map_point. The two region
// makers start from a board and add a target and a code per point; codes are read off the cells,
// so a change of stones means deriving them again. Random draws come from the caller's generator
// in sequence, so adding or moving one changes what later draws yield.
const int kDr[4] = {-1, 0, 1, 0};
const int kDc[4] = {0, -1, 0, 1};

// Orthogonal neighbours of p on an n by n board.
int neighbours(int p, int n, int out[4]) {
    // Row and column are tested separately so that a step off one side does not wrap to the next
    // row: on a 9 by 9 board, point 8 has no right neighbour 9. Point 0 gives {9, 1} and k = 2.
    int k = 0;
    for (int d = 0; d < 4; ++d) {
        const int r = p / n + kDr[d], c = p % n + kDc[d];
        if (r >= 0 && r < n && c >= 0 && c < n) out[k++] = r * n + c;
    }
    return k;
}

// True at the first empty neighbour found, so it is cheaper than liberty_count when only life or
// death matters. An empty list of stones gives false.
bool has_liberty(const whole_board& b, const std::vector<int>& stones) {
    int nb[4];
    for (const int q : stones)
        for (int k = neighbours(q, b.n, nb), i = 0; i < k; ++i)
            if (b.cells[nb[i]] == 0) return true;
    return false;
}

// Distance of p to the nearest edge: 0 on the first line.
int line_of(int p, int n) { return std::min({p / n, p % n, n - 1 - p / n, n - 1 - p % n}); }

}  // namespace

std::vector<int> string_at(const whole_board& b, int p) {
    // A breadth-first flood fill in which the result doubles as the work queue.
    std::vector<int> stones;
    if (p < 0 || p >= b.n * b.n || b.cells[p] == 0) return stones;
    std::vector<char> seen(b.cells.size(), 0);
    stones.push_back(p);
    // Points are marked when queued, not when visited, so a stone reached from two sides is listed
    // once.
    seen[p] = 1;
    int nb[4];
    // The loop goes by index and reads the size afresh because push_back lengthens the vector, and
    // may move it, during the walk.
    for (std::size_t i = 0; i < stones.size(); ++i)
        for (int k = neighbours(stones[i], b.n, nb), j = 0; j < k; ++j)
            if (!seen[nb[j]] && b.cells[nb[j]] == b.cells[p]) {
                seen[nb[j]] = 1;
                stones.push_back(nb[j]);
            }
    return stones;
}

int liberty_count(const whole_board& b, int p) {
    // Marks liberties already counted, since one empty point can touch several stones of the
    // string: two stones around a bend share the inner point, which counts once.
    std::vector<char> seen(b.cells.size(), 0);
    int count = 0, nb[4];
    for (const int q : string_at(b, p))
        for (int k = neighbours(q, b.n, nb), i = 0; i < k; ++i)
            if (b.cells[nb[i]] == 0 && !seen[nb[i]]) {
                seen[nb[i]] = 1;
                ++count;
            }
    return count;
}

// The order is place, capture, then test the new stone's own liberties. A stone that fills its own
// last liberty is legal when it captures, because the captured points are empty by the time of the
// test. There is no ko rule here, so a position can repeat. The colour must be 1 or 2.
bool play_stone(whole_board& b, int p, int colour) {
    if (p < 0 || p >= b.n * b.n || b.cells[p] != 0) return false;
    b.cells[p] = colour;
    int nb[4];
    std::vector<int> captured;
    for (int k = neighbours(p, b.n, nb), i = 0; i < k; ++i) {
        if (b.cells[nb[i]] != 3 - colour) continue;
        // An enemy string touching p on two sides is gathered twice; clearing its points twice
        // does no harm.
        const std::vector<int> s = string_at(b, nb[i]);
        if (!has_liberty(b, s)) captured.insert(captured.end(), s.begin(), s.end());
    }
    // Stones leave only after all four neighbours were judged, so the verdict on one string does
    // not depend on the removal of another.
    for (const int q : captured) b.cells[q] = 0;
    if (!has_liberty(b, string_at(b, p))) {
        // Reaching this point means nothing was captured, since a captured neighbour would have
        // left a liberty, so taking back p alone restores the board.
        b.cells[p] = 0;
        return false;
    }
    return true;
}

whole_board random_game(rng_t& r, int n, int moves) {
    whole_board b{n, std::vector<int>(static_cast<std::size_t>(n * n), 0)};
    int colour = 1;
    for (int m = 0; m < moves; ++m) {
        // After 20 refused points the turn is spent without a stone, which keeps crowded boards
        // from looping forever and makes `moves` an upper bound.
        for (int tries = 0; tries < 20; ++tries)
            if (play_stone(b, static_cast<int>(r.below(static_cast<std::uint64_t>(n * n))), colour)) break;
        // When the chance hits, the same colour moves again, as if the other side had passed.
        if (!r.chance(8)) colour = 3 - colour;
    }
    return b;
}

std::vector<whole_board> example_boards() {
    // ".": empty, "X": black, "O": white, as in the files.
    static const char* const kBoards[][19] = {
        {"X...XO.............", "XX.XXO.........X...", "OXXXOO.......XXO...", "OOOO..O.....X.OX...",
         "..............OX...", "...............X...", "...................", "...................",
         "...................", ".........X.........", "...................", "...................",
         "...................", "...................", "...................", "..O............X...",
         "...OX.......OX.X...", "..OX.........OX....", "..................."},
        {"...XO..............", "...XO..............", "XXXXO...........O..", "OOOOO..........X...",
         "...................", "...................", "...................", "...................",
         "...................", ".........O.........", "...................", "...................",
         "...................", "...................", "................O..", "...O...........X...",
         "..X................", "...................", "..................."},
        {"...XO....", ".O.XO....", "...XO....", "...XO..X.", "...XO....", "XXX.O....", "OOOOO....", ".........",
         "........."},
    };
    std::vector<whole_board> boards;
    for (const auto& rows : kBoards) {
        // Each entry has room for 19 rows and the unused pointers are null, so counting up to the
        // first null gives the size: 9 for the last board, 19 for the others.
        whole_board b;
        while (b.n < 19 && rows[b.n] != nullptr) ++b.n;
        for (int y = 0; y < b.n; ++y)
            for (int x = 0; x < b.n; ++x) b.cells.push_back(rows[y][x] == 'X' ? 1 : rows[y][x] == 'O' ? 2 : 0);
        boards.push_back(b);
    }
    return boards;
}

whole_board grown_board(rng_t& r, const whole_board& base, int moves) {
    whole_board b = base;
    const int n = b.n;
    // Looks at the 5 by 5 square around p, clipped to the board. It reads b by reference, so
    // stones added in earlier turns count too. On a base without stones no point qualifies and the
    // board comes back empty.
    auto near_stone = [&](int p) {
        for (int dy = -2; dy <= 2; ++dy)
            for (int dx = -2; dx <= 2; ++dx) {
                const int y = p / n + dy, x = p % n + dx;
                if (y >= 0 && y < n && x >= 0 && x < n && b.cells[y * n + x] != 0) return true;
            }
        return false;
    };
    int colour = r.chance(50) ? 1 : 2;
    for (int m = 0; m < moves; ++m) {
        for (int tries = 0; tries < 40; ++tries) {
            const int p = static_cast<int>(r.below(static_cast<std::uint64_t>(n * n)));
            // An occupied point passes near_stone because of its own stone; play_stone then
            // refuses it and another try follows.
            if (near_stone(p) && play_stone(b, p, colour)) break;
        }
        if (!r.chance(15)) colour = 3 - colour;
    }
    return b;
}

whole_board finished_game(rng_t& r, int n) {
    whole_board b{n, std::vector<int>(static_cast<std::size_t>(n * n), 0)};
    // The line: black's wall at column wall[row], white's just right of it.
    std::vector<int> wall(static_cast<std::size_t>(n));
    // The range 1 to n - 3 leaves column 0 free for black and, with white's wall at c + 1, at
    // least column n - 1 free for white. It needs n to be 4 or more.
    int c = static_cast<int>(r.range(1, n - 3));
    for (int row = 0; row < n; ++row) {
        // The line moves by at most one column per row, and the joining stones below rely on that.
        if (row > 0 && r.chance(30)) c = std::clamp(c + (r.chance(50) ? 1 : -1), 1, n - 3);
        wall[row] = c;
    }
    auto set = [&](int row, int col, int colour) {
        if (row >= 0 && row < n && col >= 0 && col < n) b.cells[row * n + col] = colour;
    };
    // Example of a step from wall 3 to wall 4: black gets an extra stone at column 3 of the new
    // row, and white one at column 5 of the row above. Both walls then stay joined orthogonally
    // rather than only by a diagonal.
    for (int row = 0; row < n; ++row) {
        set(row, wall[row], 1);
        set(row, wall[row] + 1, 2);
        if (row == 0) continue;
        // A step of the line: each wall keeps its stones joined.
        if (wall[row] > wall[row - 1]) {
            set(row, wall[row - 1], 1);
            set(row - 1, wall[row] + 1, 2);
        } else if (wall[row] < wall[row - 1]) {
            set(row - 1, wall[row - 1] - 1, 1);
            set(row, wall[row - 1] + 1, 2);
        }
    }
    // A dame point: one stone of a wall lifted where the other wall still
    // closes the line.
    if (r.chance(30)) {
        const int row = static_cast<int>(r.below(static_cast<std::uint64_t>(n)));
        set(row, wall[row] + (r.chance(50) ? 0 : 1), 0);
    }
    // Dead stones well inside an area.
    for (long long k = r.chance(50) ? r.range(1, 3) : 0; k > 0; --k) {
        const int row = static_cast<int>(r.below(static_cast<std::uint64_t>(n)));
        const bool left = r.chance(50);
        // With n = 9 and the wall at 4, the left side offers columns 0 to 1 and the right side
        // column 8. The right offset is one larger because white's wall stands one column further
        // on.
        const int col = left ? static_cast<int>(r.range(0, std::max(0, wall[row] - 3)))
                             : static_cast<int>(r.range(std::min(n - 1, wall[row] + 4), n - 1));
        const int p = row * n + col;
        // In a narrow area the clamped range falls back to the edge column, which may lie close to
        // the wall; such a stone is left out rather than moved. An occupied point is skipped as
        // well.
        if (b.cells[p] != 0 || std::abs(col - wall[row]) < 3) continue;
        // The left area is black's, so a dead stone there is white, and the reverse on the right.
        b.cells[p] = left ? 2 : 1;
    }
    // Any of the eight symmetries.
    const int s = static_cast<int>(r.below(8));
    whole_board out{n, std::vector<int>(b.cells.size(), 0)};
    // map_point sends each point to a different one, so every cell of out is written exactly once.
    for (int p = 0; p < n * n; ++p) out.cells[map_point(p, n, s)] = b.cells[p];
    return out;
}

int map_point(int p, int n, int symmetry) {
    // Values off the board, such as -1 for a pass, come back unchanged.
    if (p < 0 || p >= n * n) return p;
    int y = p / n, x = p % n;
    // The mirrors come before the swap, and the order matters when bits combine: with n = 9 and
    // symmetry 5, point 1 (row 0, column 1) goes to column 7, then to row 7, column 0, which is
    // 63.
    if (symmetry & 1) x = n - 1 - x;
    if (symmetry & 2) y = n - 1 - y;
    if (symmetry & 4) std::swap(x, y);
    return y * n + x;
}

region_problem grown_region(rng_t& r, int n, int size) {
    const int nn = n * n;
    std::vector<char> in(static_cast<std::size_t>(nn), 0);
    // A seed at the corner, on the top edge or inside, then growth from
    // random region points: compact shapes with ragged sides.
    const int place = static_cast<int>(r.below(3));
    int seed = 0;
    if (place == 1) seed = static_cast<int>(r.range(1, n - 2));
    // An inside seed keeps two lines away from every edge, so this case needs n to be 5 or more.
    if (place == 2) seed = static_cast<int>(r.range(2, n - 3)) * n + static_cast<int>(r.range(2, n - 3));
    in[seed] = 1;
    std::vector<int> region{seed};
    // The cap on tries ends the growth when draws keep hitting points already taken, so the region
    // can stay smaller than size. Each new point is a neighbour of an old one, which keeps the
    // region connected.
    for (int tries = 0; static_cast<int>(region.size()) < size && tries < 40 * size; ++tries) {
        const int from = region[r.below(region.size())];
        int nb[4];
        const int k = neighbours(from, n, nb);
        const int p = nb[r.below(static_cast<std::uint64_t>(k))];
        if (in[p]) continue;
        in[p] = 1;
        region.push_back(p);
    }

    region_problem pr;
    pr.n = n;
    pr.cells.assign(static_cast<std::size_t>(nn), 0);
    pr.codes.assign(static_cast<std::size_t>(nn), -1);
    const int defender = r.chance(50) ? 1 : 2, attacker = 3 - defender;
    whole_board b{n, std::vector<int>(static_cast<std::size_t>(nn), 0)};
    // Stones outside the problem, as on a whole board.
    if (r.chance(30)) b = random_game(r, n, static_cast<int>(r.range(nn / 8, nn / 3)));
    // The region is emptied of the random game's stones before its own are placed; the frame
    // likewise overwrites what stood on its points.
    for (int p = 0; p < nn; ++p)
        if (in[p]) b.cells[p] = 0;
    // The frame: marked attacker stones on every point next to the region.
    std::vector<char> frame(static_cast<std::size_t>(nn), 0);
    for (int p = 0; p < nn; ++p) {
        if (in[p]) continue;
        for (int dr = -1; dr <= 1; ++dr)
            for (int dc = -1; dc <= 1; ++dc) {
                const int y = p / n + dr, x = p % n + dc;
                if (y >= 0 && y < n && x >= 0 && x < n && in[y * n + x]) frame[p] = 1;
            }
        if (frame[p]) b.cells[p] = attacker;
    }
    // The rim holds the defender's stones with gaps; inside, stones of both
    // sides now and then.
    const int rim_share = static_cast<int>(r.range(55, 95));
    const int own_share = static_cast<int>(r.range(0, 20)), other_share = static_cast<int>(r.range(0, 20));
    for (const int p : region) {
        int nb[4];
        bool rim = false;
        for (int k = neighbours(p, n, nb), i = 0; i < k; ++i) rim = rim || frame[nb[i]];
        const int roll = static_cast<int>(r.below(100));
        // With own_share 10 and other_share 15, rolls 0 to 9 give a defender stone, 10 to 24 an
        // attacker stone and the rest an empty point.
        if (rim) b.cells[p] = roll < rim_share ? defender : 0;
        else b.cells[p] = roll < own_share ? defender : roll < own_share + other_share ? attacker : 0;
    }
    // Every string breathes, as the solvers see the problem (the points
    // outside it empty): a stone of a region string without a liberty goes,
    // and so does a region stone beside a frame string without one.
    whole_board seen{n, std::vector<int>(static_cast<std::size_t>(nn), 0)};
    for (int p = 0; p < nn; ++p)
        if (in[p] || frame[p]) seen.cells[p] = b.cells[p];
    // Removing a stone can give liberties to several strings, so one stone goes at a time and the
    // strings are searched again. Every change removes a region stone, so the loop ends.
    for (bool changed = true; changed;) {
        changed = false;
        for (int p = 0; p < nn; ++p) {
            if (seen.cells[p] == 0) continue;
            const std::vector<int> s = string_at(seen, p);
            if (has_liberty(seen, s)) continue;
            std::vector<int> drop;
            int nb[4];
            for (const int q : s) {
                if (in[q]) drop.push_back(q);
                for (int k = neighbours(q, n, nb), i = 0; i < k; ++i)
                    if (in[nb[i]] && seen.cells[nb[i]] != 0) drop.push_back(nb[i]);
            }
            // A frame string may have no region stone beside it. Nothing can then be dropped, and
            // counting it as a change would loop forever.
            if (drop.empty()) continue;
            const int q = drop[r.below(drop.size())];
            // Both boards change together: seen decides the next round, b supplies the final
            // cells.
            seen.cells[q] = b.cells[q] = 0;
            changed = true;
        }
    }
    // The target: a stone of the defender's largest string inside.
    std::size_t best = 0;
    for (const int p : region) {
        if (b.cells[p] != defender) continue;
        // Orthogonal neighbours of the region are attacker frame stones, so a defender string
        // found here cannot run out of the region. On equal sizes the first one stays.
        const std::size_t s = string_at(b, p).size();
        if (s > best) best = s, pr.target = p;
    }
    if (pr.target < 0) {
        pr.target = region[r.below(region.size())];
        b.cells[pr.target] = defender;
    }
    // Codes relative to the target, edge classes on some empty points.
    const bool classes = r.chance(15);
    for (int p = 0; p < nn; ++p) {
        if (frame[p]) {
            pr.codes[p] = 4;
        } else if (in[p]) {
            const int cell = b.cells[p];
            pr.codes[p] = cell == defender ? 1 : cell == attacker ? 2 : 0;
            // The class sits above the low four bits: line_of 0, 1 and 2 give 16, 32 and 48. Such
            // a point is still empty and still counts in region_points.
            if (cell == 0 && classes && line_of(p, n) < 3 && r.chance(60)) pr.codes[p] = (line_of(p, n) + 1) << 4;
            ++pr.region_points;
        }
    }
    pr.cells = b.cells;
    return pr;
}

region_problem whole_board_region(rng_t& r, int n) {
    const int nn = n * n;
    whole_board b = random_game(r, n, static_cast<int>(r.range(nn / 4, (2 * nn) / 3)));
    region_problem pr;
    pr.n = n;
    std::vector<int> stones;
    for (int p = 0; p < nn; ++p)
        if (b.cells[p]) stones.push_back(p);
    // A game may leave no stone, yet the target needs one, so a single black stone is put down.
    if (stones.empty()) {
        stones.push_back(static_cast<int>(r.below(static_cast<std::uint64_t>(nn))));
        b.cells[stones[0]] = 1;
    }
    pr.target = stones[r.below(stones.size())];
    const int own = b.cells[pr.target];
    pr.cells = b.cells;
    for (int p = 0; p < nn; ++p) pr.codes.push_back(b.cells[p] == 0 ? 0 : b.cells[p] == own ? 1 : 2);
    // The attacker's wall: its largest string, now and then every string of
    // three stones or more, marked as the frame; a lone marked stone on the
    // edge when the attacker has none.
    std::vector<std::vector<int>> strings;
    std::vector<char> seen(static_cast<std::size_t>(nn), 0);
    for (int p = 0; p < nn; ++p) {
        // Marking whole strings as seen lists each attacker string once, however many stones it
        // has.
        if (b.cells[p] != 3 - own || seen[p]) continue;
        strings.push_back(string_at(b, p));
        for (const int q : strings.back()) seen[q] = 1;
    }
    // Largest first, so that index 0 is the string that is marked in either case.
    std::sort(strings.begin(), strings.end(), [](const auto& x, const auto& y) { return x.size() > y.size(); });
    const bool every = r.chance(40);
    for (std::size_t i = 0; i < strings.size(); ++i)
        if (i == 0 || (every && strings[i].size() >= 3))
            for (const int q : strings[i]) pr.codes[q] = 4;
    if (strings.empty()) {
        for (int tries = 0; tries < 50; ++tries) {
            const int p = static_cast<int>(r.below(static_cast<std::uint64_t>(n))) * (r.chance(50) ? 1 : n);
            if (b.cells[p] != 0 || !play_stone(b, p, 3 - own) || b.cells[pr.target] != own) {
                b.cells[p] = 0;
                continue;
            }
            // Its captures, if any, change the codes of the rest.
            pr.cells = b.cells;
            // The codes are rebuilt from the new cells before p is marked, or this pass would
            // overwrite the mark.
            for (int q = 0; q < nn; ++q) pr.codes[q] = b.cells[q] == 0 ? 0 : b.cells[q] == own ? 1 : 2;
            pr.codes[p] = 4;
            break;
        }
    }
    for (int p = 0; p < nn; ++p) pr.region_points += pr.codes[p] != 4;
    return pr;
}

}  // namespace vakfuzz
