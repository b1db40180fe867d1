// Tiny enclosed life-and-death problems as ASCII boards (point_codes.h legend):
// a random generator and hand-made textbook shapes. Every problem is a defender
// group inside one solid frame string of the attacker ('M', touching points
// outside the problem '#', so it can never be captured).
#pragma once

#include <random>
#include <string>
#include <vector>

namespace vaktest {

struct tiny_problem {
    std::string name;
    std::vector<std::string> rows;
    int to_move = 2;  // 1 the defender moves first, 2 the attacker (tsume_pa::to_move)
};

// Where a random region lies on the board.
enum class tiny_place { corner, edge, centre };

// A random problem: a connected region of region points grown from a seed at the
// given place, a frame of 'M' on every board point next to it (also diagonally),
// '#' beyond; the region's rim holds the defender's stones with a few gaps,
// the inside is eye space with now and then a stone of either colour (attacker
// stones never next to the frame, which they would join). At most
// `max_empty` empty region points. Tries until the board is valid (one frame
// string with an outside liberty, every string with a liberty). The region has
// 6 to `max_region` points (at most 20).
tiny_problem random_tiny(std::mt19937& rng, tiny_place place, int max_empty = 10, int max_region = 13);

// The textbook shapes, each with the attacker and with the defender to move
// (names end in "/kill" and "/save").
std::vector<tiny_problem> textbook_shapes();

// Rows as one string with line feeds, for messages.
std::string board_text(const std::vector<std::string>& rows);

}  // namespace vaktest
