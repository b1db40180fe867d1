// The question protocol's shared pieces: the board of point codes a stage
// cuts out of the current position, the request around it, the shift of a
// question away from the edge and the conversion of the host's answer back to
// the main board.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The node's current position read through the censused string map.
inline position_view<mask> node_view(const environment& e) {
    const b_gamt* t = e.stack.gamt_cur;
    return {e.node.cur_strings, t ? mask(t->stones[0] | t->stones[1]) : mask{0}};
}

// Orthogonal neighbours of a set, outside it.
inline mask adj_of(const geometry_t& g, mask s) {
    mask m = 0;
    for (int x : points(s)) m |= g.adj_mask[x];
    return m & ~s;
}

// Diagonal neighbours of a set, outside it.
inline mask ring_of(const geometry_t& g, mask s) {
    mask m = 0;
    for (int x : points(s)) m |= g.ring2_mask[x];
    return m & ~s;
}

// Question-board codes.
inline constexpr int kQOutside = -1;
inline constexpr int kQEmpty = 0;
inline constexpr int kQDefender = 1;
inline constexpr int kQAttacker = 2;
inline constexpr int kQKind3 = 3;
inline constexpr int kQFrame = 4;

// Host answers that are no point: the root has no winning move; the question failed.
inline constexpr int kAnswerNone = -1;
inline constexpr int kAnswerFailed = -2;

// Kind of the node's GG entries: 1 when the line has passes or the node is
// read for the attacker's success, else 0.
int gg_kind(const environment& e);

// Point p of the main board at the question's place (column + dc, row + dr);
// -1 when it leaves the board.
int shift_to_question(const environment& e, int p, int dc, int dr);
// Point q of the question board back on the main board; -1 off the board.
int shift_from_question(const environment& e, int q, int dc, int dr);

// An answer converted to the main board: region index (63 the pass, -1 no
// move) and board point (-1 for both), or the failure in both.
struct converted_answer {
    int index;
    int point;
    bool failed;
};
// Converts the host's move under the request's shifts. A point that leaves
// the board or lands off the region's points is a failed answer.
converted_answer convert_answer(const environment& e, int move);

// Code of region point i in the current position: 1 defender stone, 2
// attacker stone, 0 empty.
int question_code(const environment& e, int i);
// Every board point to -1.
void clear_question_board(environment& e);
// Codes the region points of q at their shifted places with question_code.
void code_question_points(environment& e, mask q, int dc, int dr);
// The frame: in ascending board order, every point still -1 with an
// orthogonal or diagonal neighbour coded 0 to 3 becomes 4.
void frame_question_board(environment& e);

// Settles the open node with the move of region index i (63 the pass): node
// state 2 and the move entry; an excluded move or pass (or no index) leaves
// the node open. Whether it settled.
bool settle_node(environment& e, int i);

// Starts a request: no goal points, no excluded first moves, no shift, no
// focus, the main problem's mode word and switch, the posing stage's code.
void begin_request(environment& e, int stage_code);
// Adds a board point of the question to the request's excluded first moves
// (at most 64; n*n excludes the pass).
void add_request_mask(environment& e, int q);
// Poses the request: result status 100.
void pose_question(environment& e);

}  // namespace tsucr
