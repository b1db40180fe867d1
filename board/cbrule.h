// vak::CBRule: Go rules on vak::CBp planes with a position snapshot after every move.
#pragma once

#include "board/cbp.h"

namespace vak {

// Snapshots: the start position and at most 499 moves.
inline constexpr int kRuleHistory = 500;

class CBRule {
public:
    int tesu;                     // recorded moves
    int lastaki;                  // single liberty of grp: the point, -1 several, -2 none
    int kou[kRuleHistory];        // ko flag of the position after each move
    int mvpos[kRuleHistory];      // point of move k at k-1 (negative for a pass)
    int mvcol[kRuleHistory];      // side of move k at k-1: 0 black, 1 white
    int nstone[kRuleHistory][2];  // black and white stones after each move
    CBp hist[kRuleHistory][2];    // black and white stones after each move
    CBp black, white;             // current stones
    CBp aki;                      // current empty points
    CBp grp;                      // group of the last stone played

    // All planes empty, no moves.
    CBRule();
    ~CBRule() = default;

    // The empty board of the current side (after CBp::BanDefine).
    void gamini();
    // Plays colour (1 black, 2 white) on p: stones captured, or -1 (occupied, suicide, off the
    // board, bad colour, history full; nothing recorded). p < 0 records a pass and returns 0.
    int gamchk(int p, int colour);
    // Takes back the last move: 0, or -1 when there is none.
    int gambwd();
    // Move number of an earlier equal position with the same side to move (tesu-2, tesu-4, ...
    // down to from); a number below from when there is none.
    int SearchPat(int from) const;
    // 3 off the board, 1 black, 2 white, 0 empty.
    int GetStt(int p) const;
    // Ko flag of the current position.
    int GetKou() const;
    // out = the empty points (bits past column n-1 may be set after gambwd).
    void SetAki(CBp& out) const;
    // n*n colours (1 black, 2 white, 0 empty) in point order.
    void copyBAN(int* out) const;
    // Points of the group on p in ascending order; their number (0 when p is empty).
    int GetGroup(int p, int* out) const;
    // out = the group on p; empty when p is empty.
    void GetGroup(int p, CBp& out) const;
    // For a stone on p: out = its group; its single liberty, -1 several, -2 none.
    // For an empty p: -1 and out unchanged.
    int Atari(int p, CBp& out) const;
    // Neighbour of p in direction d (0 up, 1 left, 2 down, 3 right), n*n off the board;
    // any other d gives p.
    int Ept(int p, int d) const;
    // Whether the stones hold a diagonal pair crossing between the adjacent points p and q.
    bool keima(int p, int q, int colour) const;
    bool keima(int p, int q, const CBp& s) const;
    // Whether p is the gap of a one-point jump of the stones.
    bool ikken(int p, int colour) const;
    bool ikken(int p, const CBp& s) const;

private:
    const CBp& Stones(int colour) const;
};

}  // namespace vak
