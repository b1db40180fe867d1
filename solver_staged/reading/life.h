// Life test of the staged solver, the first tactical reading of a node: the
// string-pair census and connection points of both sides, the escape and
// enclosure readings of the current position, the life zone, its areas and
// the best of them. Result 2: the target's side has already lived or escaped
// at the node; 1: it has failed; 0: the node stays open.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// The pair census of both sides' strings (shared liberties, single shared
// liberties, touching points) and their connection points, into vald, record
// 63 and cur_ply; the census must be current (the position on the stack).
void iki_pairs(const geometry_t& g, const movestack_t& st, node_t& node, line_t& line);

// The life test of the current node. seed: the defender's latest move (0..62)
// or 63 for none; n: the ply whose predecessor's life zone bounds the seed
// set; move: the seed move's record (its captures join the seed), not read
// for seed 63. cur_ply must hold life_point -1, life_seed, life_area_count,
// life_areas and move_area as the node check sets them.
int iki(environment& e, int seed, int n, const b_gamt* move);

}  // namespace tsucr
