// The staged solver's ladder reader: reads on the move stack whether a string
// with at most two liberties is caught by a forcing chase (the chaser keeps it
// short of liberties, the escaper extends or captures), and with which first
// moves of the chaser.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Chaser's first moves that capture the string on region index `point`
// (owner `side`, the chaser moves first); 0 when none does or the string does
// not qualify (no stone of side there, joined to the marked pseudo-string,
// three or more liberties). opt bit 0: the escaper wins kos; bit 1: collect
// every winning first move (else the first one found). A full candidate store,
// the depth bound or a full move stack ends the reading as "not captured" (0).
// The move stack st is as found on return; the board's shicand, shidep and
// shiend are scratch; an inconsistency fails in order (prnerr on r).
mask b_shichk(::environment& board, const geometry_t& g, movestack_t& st, report_t& r, int point, int side, int opt);

}  // namespace tsucr
