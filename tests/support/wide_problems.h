// Generated problems of 20 to 30 region points (up to the 32-bit core's limit
// of 30) as ASCII boards (point_codes.h legend).
#pragma once

#include <random>

#include "tests/support/tiny_problems.h"

namespace vaktest {

// A rectangle of 4 or 5 rows by 5 or 6 columns in the corner (even `index`) or
// on the top edge (odd `index`) of an 8 by 8 board, framed by one 'M' string
// that touches '#': its rim (next to the frame) holds defender stones with a few
// gaps, its inside a mix of empty points and stones of both colours; 8 to
// `max_empty` empty points, every string with a liberty, the target on the
// largest defender string. The side to move is drawn too.
tiny_problem random_wide(std::mt19937& rng, int index, int max_empty);

}  // namespace vaktest
