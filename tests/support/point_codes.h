// Test problems for the core solvers written as ASCII boards: one character per
// point becomes one point code, and the board becomes a tsume_pa record.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "solver_core/core/tsume.h"

namespace vaktest {

// Default legend (codes relative to the target):
//   '#' -1 outside the problem        '.' 0 empty region point
//   'O'  1 stone of the target's colour
//   'T'  1 the same; the first 'T' is the target point
//   'X'  2 other stone                '+' 3 frame mark inside the region
//   'M'  4 marked stone (other colour) 'K' 5 marked stone of the target's colour
//   '='  6 frame mark (kind 6)
//   'a'..'f' empty point of class 1..6 (code 0x10 .. 0x60)
// `extra` adds or overrides characters ('T' keeps marking the target).
struct code_board {
    int n = 0;
    std::vector<std::int32_t> codes;
    ::tsume_pa pa{};

    code_board(const std::vector<std::string>& rows, const std::map<char, int>& extra = {}) {
        std::map<char, int> legend = {{'#', -1},   {'.', 0},    {'O', 1},    {'T', 1},    {'X', 2},
                                      {'+', 3},    {'M', 4},    {'K', 5},    {'=', 6},    {'a', 0x10},
                                      {'b', 0x20}, {'c', 0x30}, {'d', 0x40}, {'e', 0x50}, {'f', 0x60}};
        for (const auto& [ch, code] : extra) legend[ch] = code;
        n = static_cast<int>(rows.size());
        pa.target_point = -1;
        for (int r = 0; r < n; ++r)
            for (int c = 0; c < n; ++c) {
                const char ch = c < static_cast<int>(rows[r].size()) ? rows[r][c] : '#';
                const auto it = legend.find(ch);
                codes.push_back(it == legend.end() ? -1 : it->second);
                if (ch == 'T' && pa.target_point < 0) pa.target_point = r * n + c;
            }
        pa.to_move = 1;
        pa.yosekou = 1;
        pa.focus_point = -1;
        pa.aux_point = -1;
    }

    // The record, pointing at this board's codes.
    ::tsume_pa* rec() {
        pa.point_codes = codes.data();
        return &pa;
    }

    int at(int r, int c) const { return r * n + c; }
};

// Rows of side n: the target stone on point 0, a marked stone on the last point,
// `region` empty region points from point 1 on (the last `late` of them with
// class 2, numbered in the second pass), '#' elsewhere.
inline std::vector<std::string> sized_rows(int n, int region, int late = 0) {
    std::string cells(static_cast<std::size_t>(n * n), '#');
    cells[0] = 'T';
    cells[n * n - 1] = 'M';
    for (int k = 1; k <= region && k < n * n - 1; ++k) cells[k] = k > region - late ? 'b' : '.';
    std::vector<std::string> rows;
    for (int r = 0; r < n; ++r) rows.push_back(cells.substr(static_cast<std::size_t>(r * n), n));
    return rows;
}

}  // namespace vaktest
