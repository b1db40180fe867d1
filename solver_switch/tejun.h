// vak::CTejun, the move list through which the host hands a position to the
// whole-board analyser: one word per stone placement, in playing order.
#pragma once

#include <cstdint>

#include "board/environment.h"

namespace vak {

// Words of a move list: the rules engine's history length.
inline constexpr int kTejunMoves = 500;

// A plain value record. A word m on a board of N points: 0..N-1 a black stone
// on m, N..2N-1 a white stone on m-N, 2N and 2N+1 a pass, anything larger ends
// the list.
class CTejun {
public:
    std::uint16_t m_len = 0;               // valid words in m_moves
    std::int16_t m_side = 1;               // side to move as a colour code (1 black, 2 white)
    std::uint16_t m_moves[kTejunMoves]{};  // the words in playing order
};

// The stones of board (N colour codes: 1 black, 2 white, anything else empty)
// in ascending point order, side = the colour code of the side to move. The
// board side must already be defined (the words are relative to N).
inline CTejun make_tejun(const int* board, int N, int side) {
    CTejun t;
    t.m_side = static_cast<std::int16_t>(side);
    for (int p = 0; p < N && p < kMaxPoints && t.m_len < kTejunMoves; ++p) {
        if (board[p] == 1) t.m_moves[t.m_len++] = static_cast<std::uint16_t>(p);
        if (board[p] == 2) t.m_moves[t.m_len++] = static_cast<std::uint16_t>(p + N);
    }
    return t;
}

}  // namespace vak
