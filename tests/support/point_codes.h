// Test problems for the core solvers written as ASCII boards: one character per
// point becomes one point code, and the board becomes a tsume_pa record.
#pragma once

#include <cstdint>
#include <map>
#include <string>
#include <vector>

#include "tsume/tsume.h"

namespace vaktest {

// Default legend, one character per point code (core/tsume.h gives their meaning):
//   '#' outside the problem            '.' empty region point
//   'O' stone of the target's colour   'T' the same; the first 'T' is the target point
//   'X' other stone                    '+' frame mark inside the region
//   'M' marked stone (other colour)    'K' marked stone of the target's colour
//   '=' frame mark of the second kind
//   'a'..'f' empty point of class 1..6
// `extra` adds or overrides characters ('T' keeps marking the target).
struct code_board {
    int n = 0;
    std::vector<std::int32_t> codes;
    ::tsume_pa pa{};

    code_board(const std::vector<std::string>& rows, const std::map<char, int>& extra = {}) {
        std::map<char, int> legend = {{'#', kCodeOutside},     {'.', kKindEmpty},     {'O', kKindOwn},
                                      {'T', kKindOwn},         {'X', kKindOther},     {'+', kKindFrame},
                                      {'M', kKindMarkedOther}, {'K', kKindMarkedOwn}, {'=', kKindFrame6}};
        for (int cls = 1; cls <= 6; ++cls) legend[static_cast<char>('a' + cls - 1)] = point_code(kKindEmpty, cls);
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
