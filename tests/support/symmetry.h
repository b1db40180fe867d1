// The eight symmetries of a square board (rotations and reflections) applied to
// ASCII problem rows and to board points.
#pragma once

#include <set>
#include <string>
#include <vector>

namespace vaktest {

// Symmetry k (0..7) of a board of side n: k & 4 transposes first, then k & 1
// mirrors the columns and k & 2 the rows. 0 is the identity.
int sym_point(int p, int n, int k);

// Rows with every point moved by symmetry k; a point p of the old board is point
// sym_point(p, n, k) of the new one.
std::vector<std::string> sym_rows(const std::vector<std::string>& rows, int k);

// Moves (board points, n*n the pass, which stays) under symmetry k.
std::set<int> sym_moves(const std::set<int>& moves, int n, int k);

// The symmetry that undoes symmetry k.
int sym_inverse(int k);

// Name of symmetry k, for messages.
const char* sym_name(int k);

}  // namespace vaktest
