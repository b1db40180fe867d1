// Repetition checks of the staged node check: cycles of the current line
// through ko captures and passes, the moves that would recreate an earlier
// position, a trial position repeating the position two plies back, and the
// ko and seki rules applied to the life-area verdict.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Node flag bits the repetition checks read and write.
inline constexpr std::int32_t kFlagKoCycle = 0x1;        // a cycle of moves only
inline constexpr std::int32_t kFlagPassCycle = 0x2;      // a cycle through passes
inline constexpr std::int32_t kFlagCycleOpen = 0x4;      // a cycle left open to the side to move
inline constexpr std::int32_t kFlagNoRegister = 0x60;    // the node is not registered in GK
inline constexpr std::int32_t kFlagRepeatMove = 0x80;    // a recent move recreates a position
inline constexpr std::int32_t kFlagRepeatMoves = 0x400;  // two or more such moves
inline constexpr std::int32_t kFlagLifeArea = 0x100;     // the life-area check gave a verdict
inline constexpr std::int32_t kFlagPassMode = static_cast<std::int32_t>(0x80000000u);

// The current position against the line (depth, plies, move stack): 0 no
// verdict, 3 or 4 a repetition code (node states 7 and 6). Writes
// cur_ply.repeat_ply, repeat_moves, ko_point and flag bits; marks the plies
// of a cycle with kFlagNoRegister.
int repchk(environment& e);

// The trial position on top of the move stack against the line: 0 no
// repetition, 1 to 4 the kind of the cycle (no pass; more of the mover's
// passes; more of the other side's; as many, not none).
int repchkx(const environment& e);

// The ko and seki rules on the life-area verdict of the node: 0 open, 1 the
// pass is allowed, 4 the node is settled for the attacker.
int tenchk(environment& e);

}  // namespace tsucr
