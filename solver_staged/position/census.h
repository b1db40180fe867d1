// The census that starts every node of the staged search: strings, their
// liberties and representatives, atari and short-liberty sets, enclosed empty
// points by side (eyes and ko points), gap pairs and open first-line points.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Clears the parts of the node's census v a node rebuilds (the connection
// candidates, escape candidates, marked sets and the ladder flag keep their
// values).
void clrvald(vald_t& v);

// The census of the current position of stack st (region g) into the node's
// vald, cand_eval[kCurrent], string_list, side_lists and cur_strings; writes
// repr, libs and nlib of the position's string records. No position on the
// stack or a stone without a string record fails in order (prnerr on r).
void gamvalp(const geometry_t& g, movestack_t& st, node_t& node, report_t& r);

// Classifies the empty points of `empty` (outside the kind-3 and class-3
// points of geometry g) that have no empty neighbour into the node's record
// rec (none for rec outside the records): eye points of either side, ko
// points where either side can capture (`single`: liberties of lone stones in
// atari that no other atari string shares).
void setksts(const geometry_t& g, node_t& node, int rec, mask empty, mask stones0, mask stones1, mask atari,
             mask single);

}  // namespace tsucr
