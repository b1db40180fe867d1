// Attacker move priorities of the staged solver: gamval0 rates every
// candidate of an attacker node into the ply's priority row (a larger value
// is tried earlier), and leaves per candidate an outside mask and a scope
// mask for the defender's evaluation at the next ply. When the open area
// offers nothing to split, the follow-up rating gamval0a0 replaces the
// screening and the rating.
//
// Files: attacker.cpp the driver, attacker_census.cpp the census, open parts
// and string marks, attacker_screen.cpp the reply to the last move and the
// screening, attacker_races.cpp the outside comparison and the races,
// attacker_rating.cpp the first rules and outside ratings,
// attacker_compare.cpp the comparison rating, attacker_final.cpp the final
// adjustments, attacker_followup.cpp the follow-up rating.
#pragma once

#include <cstdint>

#include "solver_staged/core/object.h"
#include "solver_staged/eval/work.h"

namespace tsucr {

// Codes of the rule that gave a candidate its base value, kept per candidate
// in the work area's eval_rule.
enum g0_rule : std::int32_t {
    kRuleNone = 0,
    kRuleR1,  // the move removes the life-point string
    kRuleR2,  // untried
    kRuleR3,  // reply to the last move
    kRuleR4,  // set aside
    kRuleR5,  // marked for late play
    kRuleR6,  // gap pair without a capture
    kRuleR7,  // the move's ladder catches a goal string
    kRuleR8,  // the one urgent reply
    kRuleRace,
    kRuleOut,
    kRuleBigPart,
    kRuleOpen,
    kRuleZero,  // none of the outside ratings applied
    kRuleCompare,
    kRuleA1 = 21,  // follow-up rating: a reply, or a move in the follow set
    kRuleA2,       // marked
    kRuleA3,       // a pocket move with liberties to spare
    kRuleA4,       // set aside
    kRuleA5,       // a ko move after a defender pass
    kRuleA6,       // a ladder that catches a neighbour of the marked group
    kRuleA7,       // an escape extension on the wall
    kRuleA8,       // the stage-p second reply
    kRuleA9,       // the follow-up rule list
};

// Attacker priorities of the node (attacker to move, node checked): every
// listed candidate (vald.tmask less cur_ply.excluded) gets a priority of at
// least 1 in cand_priority[depth]; cur_ply.cand_mask is reset to the region
// and narrowed; btl_point/btl_code of the depth start at -1. The caller's
// work area w is cleared and rebuilt: eval_marks holds the candidates to be
// played late, eval_rule the rule of each candidate's base value.
void gamval0(environment& e, eval_work_t& w);

// The follow-up rating of the count candidates of list: priorities and
// outside masks, over the work area w that gamval0 prepared. last: the
// previous move's region index (63 none); follow: the follow set less
// eval_marks.
void gamval0a0(environment& e, eval_work_t& w, int last, mask follow, int count, const int* list);

// Whether stage o ran at this node (its records belong to the node).
bool stage_o_current(const environment& e);

}  // namespace tsucr
