// Stage o: at an attacker node without a stage-p or stage-q reply, groups of
// attacker strings around the defender's last move that the defender might
// cut out and live in. One record per group; each is asked twice on a board
// cut from whole-board planes: who wins the local fight, then, with a focus
// point on the second line made empty, the reply to that point. Answers are
// kept in the GO table. Runs only with its rule bit, which no host request sets.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Builds the records; stage_state 5 (ask) or 6 (nothing to ask). Clears only
// stage o's own words of the attacker-stage block.
void tlochk(environment& e);

// 0 call again (record answered from memory or skipped), 1 stop (question
// posed, or records exhausted and settled).
int tloexe(environment& e);

// Registers the host's answer to a stage-o question: move and reply as the
// host sends them (board points, n*n the pass, -1 none, other values a
// failure). A phase-1 answer that is none of the expected kinds closes its
// record, so no question is asked again without end.
void tloreg(environment& e, int move, int reply);

// Makes the wall of a question (whole-board plane `wall`, one row mask per
// board row) one 4-connected piece around board point `start`: when it is
// split, the first connected piece of the ring around `area` (its orthogonal
// and diagonal neighbours), off the wall and off `frame`, tried from the
// highest board point down, that joins the wall is added to it less the
// points the wall stays joined without. False (wall unchanged) when a split
// wall meets the frame or no piece joins it.
bool stage_o_join_wall(const environment& e, int* wall, const int* frame, const int* area, int start);

// The circular walk around an empty point x of the area: whether x is a cut
// point to remove. `inside` the area, `pseudo` the pseudo-string's stones,
// `group` the group's stones.
bool stage_o_cut_point(const environment& e, int x, mask inside, mask pseudo, mask group);

}  // namespace tsucr
