// Connection reading of the staged solver: which shared liberties of one
// side's strings are connection points (the strings beside such a point count
// as joined through it), and which strings are joined to a given one through
// rings of such points. Both only read.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Connection points of side (0 attacker, 1 defender) among `shared`, the
// liberties two of its strings share, in the position whose string map is
// smap; own/opp are the two sides' stones there, atari/lib2 the stones of
// strings with one / at most two liberties (lib3 is not read). marked gets
// every point the first pass marks, dropped the recorded points the second
// pass drops; the result is the recorded points it accepts. g: the region.
mask cnnchk(const geometry_t& g, int side, b_gamt* const* smap, mask shared, mask own, mask opp, mask atari, mask lib2,
            mask lib3, mask& marked, mask& dropped);

// bit(index) plus the representative points of the strings joined to the
// string on index through rings of at most four strings whose links are
// distinct points of `points`; reps lists count representatives of the
// position with string map smap. An index that is no region point (-1, no
// life point) gives the empty set. The first argument is not read.
mask gncon(int ignored, int index, mask points, int count, const int* reps, b_gamt* const* smap);

}  // namespace tsucr
