// Row planes: a set of board points as int[n], bit c of row r standing for point r*n + c.
// Every function reads only bsize and the row mask line1[0] of the environment and works on
// rows 0..n-1. Bits at columns n and beyond carry no meaning; the set operations copy them,
// the expansions, the fill and the listing mask them off in their output.
#pragma once

#include "board/environment.h"

// dst = src.
void bfpcpy(const environment& env, int* dst, const int* src);
// dst = complement of src, whole words (columns past n-1 become set).
void bfpcmp(const environment& env, const int* src, int* dst);
// out = a & b.
void bfpand(const environment& env, const int* a, const int* b, int* out);
// out = a | b.
void bfpor(const environment& env, const int* a, const int* b, int* out);
// a &= b.
void bfpand_eq(const environment& env, int* a, const int* b);
// a |= b.
void bfpor_eq(const environment& env, int* a, const int* b);
// Bitwise or of the n rows: non-zero when any bit is set, columns past n-1 included.
int isbfp(const environment& env, const int* p);
// Board points of p in ascending order into out; their number.
int bfp2stk(const environment& env, const int* p, int* out);
// out = orthogonal neighbours of in, minus in (on the board only).
void bfpexp(const environment& env, const int* in, int* out);
// out = diagonal neighbours of in, minus in (on the board only).
void bfpoxp(const environment& env, const int* in, int* out);
// out = the 4-connected region of non-wall points that holds p; empty when p is a wall or off the board.
void bfpgetar(const environment& env, int p, const int* walls, int* out);
