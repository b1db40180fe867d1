// Candidate ordering of an open node: the evaluation's priorities, the pass
// priority and the fixed adjustments for the node check's marks and the stage
// answers, sorted into the ply's candidate list.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Priority values of the ordering.
enum order_priority : std::int32_t {
    kPriDropped = 1,        // dropped candidate; every candidate below the base
    kPriPassLast = 1,       // pass, defender to move, seki counts as life: after its board moves
    kPriAtariTouch = 16,    // the trial string touches a string in atari
    kPriPassDefender = 32,  // pass, defender to move
    kPriPassSeki = 256,     // pass, attacker to move, seki counts as life
    kPriPassPlain = 512,    // pass, attacker to move; defender with a life area or a multi-stone mark
    kPriOpenAreaCap = 768,  // cap for defender candidates inside the stage-b open areas
    kPriPromoted = 1536,    // attacker candidate promoted by the stage-p answers
    kPriPassKo = 1824,      // pass for the attacker while a defender ko persists
    kPriStageB = 2048,      // the defender's stage-b answer point
    kPriAnswer = 2560,      // escape points, stage-q and stage-p replies
    kPriForced = 4096,      // forced move, winning root candidate, pass mode entered here
    kPriKo = 32768,         // ko bonus
};

// Orders the candidates of the open node at depth into cand_list[depth]
// (descending priority, ascending index among equals, ended by 64); writes
// cand_priority[depth], ply_aux[depth] and cur_ply's cand_mask and stage-o
// replies. The cursor is not touched.
void tsuchk_g(environment& e);

// The ordering after the evaluation filled cand_priority[depth]: the pass
// priority, the forced move below the base, the stage answers and the fixed
// adjustments, each priority floored at 1, and the stable sort into the list.
// late: the candidates the attacker's evaluation marked to be played late
// (never promoted by the stage-p answers; read with the attacker to move).
void order_candidates(environment& e, mask late);

}  // namespace tsucr
