// vak::CBp: a set of board points as 19 rows of 32 bits (bit c of row r is point r*n + c),
// with the board side n taken from vak::env; and the host's geometry globals.
#pragma once

#include <cstdint>

#include "board/environment.h"

namespace vak {

class CBp {
public:
    // Rows 0..n-1 hold the set; bits past column n-1 and rows n..18 carry no meaning.
    std::uint32_t row[kMaxSide];

    // Sets the board side n for the whole host side: vak::env, BAN_TAN, BAN_B and the line planes.
    static void BanDefine(int n);

    // The empty set (all 19 rows 0).
    constexpr CBp() : row{} {}
    // Copies rows 0..n-1 from rows.
    explicit CBp(const unsigned* rows);

    CBp operator&(const CBp& o) const;
    CBp operator|(const CBp& o) const;
    // Every row complemented, bits past column n-1 included.
    CBp operator~() const;
    CBp& operator&=(const CBp& o);
    CBp& operator|=(const CBp& o);
    // Rows 0..n-1 compared under BAN_B.
    bool operator==(const CBp& o) const;
    bool operator!=(const CBp& o) const { return !(*this == o); }

    // Rows 0..n-1 become 0.
    void Clr();
    // Add / remove point p (a point off the board is ignored).
    void Set(int p);
    void Reset(int p);
    // Whether board point p is in the set (false off the board).
    bool Test(int p) const;
    // The set becomes {p} (empty when p is off the board).
    void Bp(int p);
    // Adds the on-board orthogonal neighbours of p, not p itself.
    void SetEpt(int p);
    // The set becomes every board point.
    void SetAll();
    // This set and the first, second, third line.
    CBp P1() const;
    CBp P2() const;
    CBp P3() const;
    // Whether any board point is set.
    bool IsBit() const;
    // Lowest point in row-major order; 0 for the empty set (test IsBit first).
    int BpFrm() const;
    // Number of board points set.
    int Count() const;
    // Board points in ascending order into out; their number.
    int BpToStk(int* out) const;
    // Orthogonal neighbours of the set, minus the set (board points only).
    CBp Exp() const;
    // Diagonal neighbours of the set, minus the set (board points only).
    CBp Oxp() const;
    // The 4-connected part of this set grown from p. When p is not in the set: the parts that
    // hold the neighbour above, left or right of p (the one below is not used).
    CBp GetA(int p) const;
    // The 4-connected parts of this set that meet seed.
    CBp GetA(const CBp& seed) const;
    // The 4-connected part of the complement that holds p; empty when p is set.
    CBp GetB(int p) const;
    // The single board point of Exp() & other; -1 when there are several, -2 when none.
    int ExpAndFOO(const CBp& other) const;
    // The set becomes the segment from a to b (rows n..18 untouched).
    void Line(int a, int b);

private:
    // Grows g by row sweeps inside `within` until a sweep adds no board point.
    static CBp Grow(CBp g, const CBp& within);
};

// Geometry of the host side, all set by CBp::BanDefine (side 19 before the first call).
extern int BAN_TAN;          // n - 1
extern std::uint32_t BAN_B;  // (1 << n) - 1, the row mask
extern CBp bfefbp;           // every board point
extern CBp bf01bp;           // first-line points
extern CBp bf02bp;           // second-line points
extern CBp bf03bp;           // third-line points

// i_bpat[k] = 1 << k for k < 32, then four zeros.
extern const std::uint32_t i_bpat[36];
// p_bpat[k] = 1 << k.
extern const std::uint64_t p_bpat[64];

}  // namespace vak
