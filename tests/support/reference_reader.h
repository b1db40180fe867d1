// An independent reader of tiny enclosed life-and-death problems, written plainly
// for the tests: exhaustive minimax over the real rules of Go, sharing no code with
// the solvers. Problems are ASCII boards in the legend of point_codes.h.
//
// The game it reads:
//   - Points: '.', 'O', 'T' and 'X' are region points, the only points either side
//     may play on; 'M' is the attacker's frame (stones, never played on); '#' is an
//     empty point outside the problem that nobody plays on (a frame string touching
//     one can never be captured). 'O'/'T' are the defender's stones (the target's
//     colour), 'X' and 'M' the attacker's; the target string is the string on the
//     first 'T'. Boards of side 8 or less (one 64-bit plane per colour).
//   - Moves: a region point or the pass. Captures as usual; suicide is illegal;
//     a move that recreates a board position of the line with the same side to move
//     is illegal (situational superko, which holds the simple ko ban).
//   - The attacker wins as soon as the target string is captured.
//   - The defender wins as soon as the target string is unconditionally alive
//     (Benson's test over the defender's strings: it can never be captured, even if
//     the defender passes forever).
//   - Passes: two passes in a row give the move back to the side that passed first.
//     When that is the favoured side (the defender when seki counts as life,
//     "sekiiki" 1, else the attacker) it wins; otherwise it has to play on, and a
//     third pass loses. So with "sekiiki" 0 a seki, or a group that cannot make its
//     two eyes, is dead, and with "sekiiki" 1 the attacker must capture to win. This
//     is how the solver settles passes: a position recreated by two passes is won
//     by the side the switch names when that side is to move.
//   - The reading answers the set of winning first moves of the side to move (the
//     pass included, as the point n*n).
//
// Where the solver's rules differ: the solver reads repetitions with pass counts,
// by rules of its own, and allows ko retakes while passes are still being counted.
// To keep those cases out of a comparison the reader reads each first move twice
// more, with no ko ban at all and every repeated position won by the attacker, then
// by the defender (the side that wins every ko and every repetition). When the two
// readings disagree on a first move, that move's verdict depends on the rules of
// repetition (`ko_moves`) and so does the problem's answer (`ko_dependent`); the
// other moves keep a verdict that holds under any such rule (`sure_wins`). Seki: the caller reads the
// problem with both values of "sekiiki"; where they differ the answer hinges on a
// seki (`seki_dependent` of read_both).
//
// Results found under a repetition test are kept in the memo by position alone
// (the usual graph-history approximation); on ko-free problems they are exact.
#pragma once

#include <cstdint>
#include <string>
#include <vector>

namespace vakref {

// A tiny problem: ASCII rows (point_codes.h legend), the side to move first
// (1 the defender, 2 the attacker, as tsume_pa::to_move) and the seki switch.
struct ref_problem {
    std::vector<std::string> rows;
    int to_move = 2;
    int sekiiki = 0;
};

// What a reading found.
struct ref_reading {
    std::vector<int> wins;       // winning first moves, ascending board points; n*n the pass
    bool ko_dependent = false;   // the answer depends on who wins repetitions and kos
    std::vector<int> ko_moves;   // the first moves whose verdict depends on it, ascending
    std::vector<int> sure_wins;  // the first moves that win whoever wins repetitions
    bool complete = true;        // no node cap was reached (the other fields are void otherwise)
    long long nodes = 0;         // positions expanded, over all three readings
};

// Repetition rule of one reading.
enum class ref_rule {
    superko,           // a repeating move is illegal
    attacker_repeats,  // no ko ban; a repeated position wins for the attacker
    defender_repeats,  // no ko ban; a repeated position wins for the defender
};

// Board of a problem in two planes, for the reader and its tests.
struct ref_board {
    int n = 0;
    std::uint64_t on = 0;      // points of the board
    std::uint64_t region = 0;  // points that may be played on
    std::uint64_t def = 0;     // defender stones
    std::uint64_t att = 0;     // attacker stones
    int target = -1;           // the first 'T'
};

// Parses rows; false (with a message) for a board the reader cannot take: side
// above 8, no 'T', rows of the wrong length, or a string without liberties.
bool parse_board(const std::vector<std::string>& rows, ref_board& b, std::string* why = nullptr);

// The target string is unconditionally alive (Benson's test) on board b.
bool target_unconditionally_alive(const ref_board& b);

// Plays the move p (board point, or n*n for a pass) for the defender (side 1) or
// the attacker (side 0) on b with captures; false when it is not legal without the
// repetition rule (occupied, off the region, suicide).
bool play(ref_board& b, int side, int p);

// Winning first moves of the side to move, read three times (see the header note);
// with `ko_readings` false only the superko reading is made (ko fields left empty).
ref_reading read(const ref_problem& pr, long long node_cap = 4'000'000, bool ko_readings = true);

// The winner (0 attacker, 1 defender) of the position with `side` to move under
// one rule, or -1 when the node cap was reached.
int winner(const ref_problem& pr, int side, ref_rule rule, long long node_cap = 4'000'000);

// Readings with both seki switches.
struct ref_both {
    ref_reading seki_dead;   // sekiiki 0
    ref_reading seki_alive;  // sekiiki 1
    bool seki_dependent() const { return seki_dead.wins != seki_alive.wins; }
};
ref_both read_both(ref_problem pr, long long node_cap = 4'000'000);

// Board point of row r, column c.
inline int point(const ref_problem& pr, int r, int c) { return r * static_cast<int>(pr.rows.size()) + c; }

}  // namespace vakref
