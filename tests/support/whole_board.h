// Whole boards for the analyser and extract-mode tests, written as ASCII rows:
// 'X' a black stone, 'O' a white stone, '.' an empty point (a whole board has
// no point codes; the target is given by its point).
#pragma once

#include <cstdint>
#include <string>
#include <vector>

#include "analysis/ceval.h"
#include "board/cbp.h"
#include "solver_switch/tejun.h"
#include "tsume/tsume.h"

namespace vaktest {

struct whole_board {
    int n = 0;
    std::vector<int> cells;  // colour code per point: 0 empty, 1 black, 2 white

    whole_board() = default;
    explicit whole_board(const std::vector<std::string>& rows) : n(static_cast<int>(rows.size())) {
        for (const auto& row : rows)
            for (int c = 0; c < n; ++c) {
                const char ch = c < static_cast<int>(row.size()) ? row[static_cast<std::size_t>(c)] : '.';
                cells.push_back(ch == 'X' ? 1 : ch == 'O' ? 2 : 0);
            }
    }
    int at(int r, int c) const { return r * n + c; }
    // The board with black and white exchanged.
    whole_board swapped() const {
        whole_board b = *this;
        for (int& v : b.cells) v = v ? 3 - v : 0;
        return b;
    }
    // Defines the board side for the host side (vak::env and the line planes).
    void define() const { vak::CBp::BanDefine(n); }
    // The stones as a move list (board side defined first).
    vak::CTejun tejun(int side = 1) const { return vak::make_tejun(cells.data(), n * n, side); }
};

// A plane from rows: every point whose character is mark.
inline vak::CBp plane_of(const std::vector<std::string>& rows, char mark) {
    vak::CBp b;
    const int n = static_cast<int>(rows.size());
    for (int r = 0; r < n; ++r)
        for (int c = 0; c < n && c < static_cast<int>(rows[r].size()); ++c)
            if (rows[r][static_cast<std::size_t>(c)] == mark) b.Set(r * n + c);
    return b;
}

// A plane as rows: 'x' for a point in it, '.' for one outside.
inline std::vector<std::string> rows_of(const vak::CBp& b, int n) {
    std::vector<std::string> rows;
    for (int r = 0; r < n; ++r) {
        std::string s;
        for (int c = 0; c < n; ++c) s += b.Test(r * n + c) ? 'x' : '.';
        rows.push_back(s);
    }
    return rows;
}

// Point codes as rows, one character per point:
//   '#' outside the problem (-1)
//   '.' empty region point   'o' stone of the target's colour   'x' other stone
//   '+' stop mark of the other side (3)     '=' stop mark of the target's side (6)
//   'M' counts as the other colour (4)      'K' counts as the target's colour (5)
//   '?' a region point with an edge-zone class (checked apart)
inline std::vector<std::string> code_rows(const std::int32_t* codes, int n) {
    std::vector<std::string> rows;
    for (int r = 0; r < n; ++r) {
        std::string s;
        for (int c = 0; c < n; ++c) {
            const std::int32_t v = codes[r * n + c];
            char ch = '?';
            if (v == kCodeOutside) ch = '#';
            else if (v == kKindEmpty) ch = '.';
            else if (v == kKindOwn) ch = 'o';
            else if (v == kKindOther) ch = 'x';
            else if (v == kKindFrame) ch = '+';
            else if (v == kKindFrame6) ch = '=';
            else if (v == kKindMarkedOther) ch = 'M';
            else if (v == kKindMarkedOwn) ch = 'K';
            s += ch;
        }
        rows.push_back(s);
    }
    return rows;
}

}  // namespace vaktest
