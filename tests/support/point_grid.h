// A naive point-set model for tests: a bool per point of an n by n board, with flood fills and
// neighbour sets written the plain way, and ASCII boards (one string per row).
#pragma once

#include <cstdint>
#include <ostream>
#include <random>
#include <string>
#include <vector>

namespace testgrid {

struct Grid {
    int n = 0;
    std::vector<char> in;  // n*n entries

    explicit Grid(int side = 0) : n(side), in(static_cast<std::size_t>(side * side), 0) {}
    bool at(int r, int c) const { return r >= 0 && r < n && c >= 0 && c < n && in[r * n + c]; }
    bool has(int p) const { return p >= 0 && p < n * n && in[p]; }
    void set(int p, bool v = true) { in[p] = v ? 1 : 0; }
    int count() const {
        int k = 0;
        for (char v : in) k += v ? 1 : 0;
        return k;
    }
    std::vector<int> points() const {
        std::vector<int> out;
        for (int p = 0; p < n * n; ++p)
            if (in[p]) out.push_back(p);
        return out;
    }
    bool operator==(const Grid& o) const { return n == o.n && in == o.in; }
};

// Orthogonal neighbours of p on the board, in the order up, left, down, right.
inline std::vector<int> neighbours(int n, int p) {
    std::vector<int> out;
    const int r = p / n, c = p % n;
    if (r > 0) out.push_back(p - n);
    if (c > 0) out.push_back(p - 1);
    if (r < n - 1) out.push_back(p + n);
    if (c < n - 1) out.push_back(p + 1);
    return out;
}

inline Grid complement(const Grid& g) {
    Grid o(g.n);
    for (int p = 0; p < g.n * g.n; ++p) o.in[p] = !g.in[p];
    return o;
}

// Points outside g with an orthogonal (or diagonal) neighbour in g.
inline Grid expand(const Grid& g, bool diagonal) {
    Grid o(g.n);
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) {
            if (g.at(r, c)) continue;
            const bool hit =
                diagonal ? (g.at(r - 1, c - 1) || g.at(r - 1, c + 1) || g.at(r + 1, c - 1) || g.at(r + 1, c + 1))
                         : (g.at(r - 1, c) || g.at(r + 1, c) || g.at(r, c - 1) || g.at(r, c + 1));
            o.in[r * g.n + c] = hit;
        }
    return o;
}

// The 4-connected part of g holding p (empty when p is not in g), by depth-first search.
inline Grid component(const Grid& g, int p) {
    Grid o(g.n);
    if (!g.has(p)) return o;
    std::vector<int> pending{p};
    o.set(p);
    while (!pending.empty()) {
        const int q = pending.back();
        pending.pop_back();
        for (int m : neighbours(g.n, q))
            if (g.in[m] && !o.in[m]) {
                o.set(m);
                pending.push_back(m);
            }
    }
    return o;
}

inline Grid unite(const Grid& a, const Grid& b) {
    Grid o(a.n);
    for (int p = 0; p < a.n * a.n; ++p) o.in[p] = a.in[p] || b.in[p];
    return o;
}

inline Grid intersect(const Grid& a, const Grid& b) {
    Grid o(a.n);
    for (int p = 0; p < a.n * a.n; ++p) o.in[p] = a.in[p] && b.in[p];
    return o;
}

// Each point set with probability density (0..1).
inline Grid random_grid(std::mt19937& rng, int n, double density) {
    std::bernoulli_distribution pick(density);
    Grid g(n);
    for (auto& v : g.in) v = pick(rng) ? 1 : 0;
    return g;
}

// Rows of characters; `mark` characters are in the set, anything else is not.
inline Grid parse(const std::vector<std::string>& rows, char mark = 'X') {
    Grid g(static_cast<int>(rows.size()));
    for (int r = 0; r < g.n; ++r)
        for (int c = 0; c < g.n; ++c) g.in[r * g.n + c] = rows[r].at(static_cast<std::size_t>(c)) == mark;
    return g;
}

inline std::string show(const Grid& g) {
    std::string s;
    for (int r = 0; r < g.n; ++r) {
        for (int c = 0; c < g.n; ++c) s += g.at(r, c) ? 'X' : '.';
        s += '\n';
    }
    return s;
}

// Test failures print the board.
inline void PrintTo(const Grid& g, std::ostream* os) { *os << "\n" << show(g); }

}  // namespace testgrid
