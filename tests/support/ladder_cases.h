// The ladder readers' shared case table: ladders, breakers, an atari, a chased
// attacker stone and a snapback on 6 by 6 boards (at most 30 region points, so
// every ladder reader at every width takes them), each with every winning
// first move. Boards: 'M' marked wall, 'T' target, 'X' attacker, 'O' defender.
#pragma once

#include <set>
#include <string>
#include <utility>
#include <vector>

namespace vaktest {

using ladder_board = std::vector<std::string>;
using ladder_points = std::set<std::pair<int, int>>;  // (row, column)

// A stone caught in a ladder: both ataris work.
inline const ladder_board kLadder = {
    "MMMMMM", "......", "..X...", ".XT...", "...X..", "......",
};

// Board b with the point (r, c) set to ch.
inline ladder_board with(ladder_board b, int r, int c, char ch) {
    b[r][c] = ch;
    return b;
}

// One reading: the string at (r, c), chased with `side` to play, and every
// winning first move.
struct ladder_case {
    const char* name;
    ladder_board rows;
    int r, c, side;
    ladder_points all;
};

inline const std::vector<ladder_case>& ladder_cases() {
    static const std::vector<ladder_case> cases = {
        // Both ataris work: the chase ends on the lower edge or on the marked wall.
        {"ladder", kLadder, 3, 2, 1, {{3, 3}, {4, 2}}},
        // A defender stone on one path leaves only the other atari.
        {"breaker right", with(kLadder, 4, 1, 'O'), 3, 2, 1, {{4, 2}}},
        {"breaker below", with(kLadder, 5, 2, 'O'), 3, 2, 1, {{4, 2}}},
        // Breakers next to both escape paths: no ladder.
        {"breaker beside", with(kLadder, 3, 3, 'O'), 3, 2, 1, {}},
        {"breaker under", with(kLadder, 4, 2, 'O'), 3, 2, 1, {}},
        // A lone stone in atari: the capture.
        {"atari", {"MMMMMM", "......", ".XTX..", "..X...", "......", "......"}, 2, 2, 1, {{1, 2}}},
        // An attacker stone chased by the defender.
        {"attacker chased", {"MMMMMM", "......", "..O...", ".OX...", "...O..", "T....."}, 3, 2, 0, {{3, 3}}},
        // Two open liberties and room to run.
        {"open", {"MMMMMM", "......", "......", "..T...", "......", "......"}, 3, 2, 1, {}},
        // Snapback: taking the stone at (0,1) leaves three stones whose only liberty is the
        // captured point; the retake is not in atari, so the capture fails.
        {"snapback", {"O.OXX.", "OXXO..", ".OO...", "......", "MMMMMM", ".....T"}, 0, 2, 1, {}},
        // The same without the stone at (2,1): the capturing string keeps a liberty.
        {"no snapback", {"O.OXX.", "OXXO..", "..O...", "......", "MMMMMM", ".....T"}, 0, 2, 1, {{0, 1}, {2, 0}}},
    };
    return cases;
}

}  // namespace vaktest
