// Escape reading of the staged solver: can the target's side run out along an
// edge chain (a first-line class-1 point and the class-2 and class-3 points
// inwards from it), and which points matter in that race. A ten-bit code of
// what stands on the chain's six points selects a route word of `tardtbl`;
// special cases refine it by the position around the chain.
#pragma once

#include <array>
#include <cstdint>

#include "solver_staged/core/object.h"

namespace tsucr {

// Route word bits of tardtbl.
inline constexpr std::int32_t kRouteOpen = 0x10000;     // the route is open
inline constexpr std::int32_t kRouteNoMove = 0x100000;  // the route needs no defender move
inline constexpr int kRouteCodes = 1024;                // chain codes (ten bits)
inline constexpr int kRouteEntries = 1040;              // entries of the table (the last 16 never indexed)

// Route word per chain code: bits 0-3 the chain points c0..c3 that are no
// defender moves, bits 4-9 the points c0..c5 of the attacker's route set,
// kRouteOpen, kRouteNoMove.
extern const std::array<std::int32_t, kRouteEntries> tardtbl;

// The escape reading of the current node (census and connection fields of
// vald filled): ORs or sets the escape masks of vald (esc_border,
// esc_border_adj, esc_strings2, esc_pts, esc_ext, esc_moves, esc_def_stones,
// esc_strings, esc_area) and writes the chain code of each edge chain to
// problem.edge_chain_result (-1 for a chain without a first point). Returns 0;
// writes nothing without edge chains. Reads the board, the region, the stack
// and the line (the previous move, the side to move).
int escchk(const ::environment& board, const geometry_t& g, problem_t& problem, const movestack_t& st, node_t& node,
           const line_t& line);

}  // namespace tsucr
