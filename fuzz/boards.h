// Positions for the fuzzer's cases: whole boards (random games, finished
// games) for extract and score mode, and life-and-death problems as point
// codes (grown regions up to past the staged solver's limit, whole-board
// regions) for solve mode.
#pragma once

#include <vector>

#include "fuzz/rng.h"

namespace vakfuzz {

// A whole board: colour code per point (0 empty, 1 black, 2 white).
struct whole_board {
    int n = 0;
    std::vector<int> cells;
};

// Plays `colour` on p with captures; false (board unchanged) when p is taken
// or the stone would have no liberty.
bool play_stone(whole_board& b, int p, int colour);

// The stones of the string on p (empty when p is empty).
std::vector<int> string_at(const whole_board& b, int p);

// The liberties of the string on p (0 when p is empty).
int liberty_count(const whole_board& b, int p);

// Up to `moves` random legal moves from the empty board, the sides mostly
// taking turns.
whole_board random_game(rng_t& r, int n, int moves);

// A finished game: black's and white's areas split by two solid walls along a
// wandering line (sometimes across the other way), now and then a few dead
// stones in an area or a dame point on the line.
whole_board finished_game(rng_t& r, int n);

// The boards of the examples/ files: the corner group and the rectangular six
// on 19 by 19, the finished 9 by 9 game.
std::vector<whole_board> example_boards();

// `base` with up to `moves` random legal moves of both sides added, each
// within two lines of a stone already there, so the shapes of the base grow
// and meet.
whole_board grown_board(rng_t& r, const whole_board& base, int moves);

// A life-and-death problem in the solve request's terms.
struct region_problem {
    int n = 0;
    std::vector<int> cells;  // colour codes of the board
    std::vector<int> codes;  // point codes, -1 outside the problem
    int target = -1;         // a stone of the target string
    int region_points = 0;   // points with a code other than -1, 4 and 5
};

// A region of about `size` points grown from a corner, an edge or the centre
// of an n by n board, framed by marked stones of the attacker (code 4) on
// every point next to it (diagonals too): the defender's stones along its rim
// with gaps, stones of both sides inside, now and then edge classes on empty
// points and stones on the board outside the problem. Strings without a
// liberty are thinned out; the target is on the defender's largest string.
region_problem grown_region(rng_t& r, int n, int size);

// The whole n by n board of a random game as the region (no frame): codes 0,
// 1 and 2 relative to a random stone's colour.
region_problem whole_board_region(rng_t& r, int n);

// The points of an n by n board under one of the eight symmetries (0 the
// identity; bit 0 mirrors the columns, bit 1 the rows, bit 2 swaps them).
int map_point(int p, int n, int symmetry);

}  // namespace vakfuzz
