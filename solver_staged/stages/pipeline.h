// The stage step of a node and the answer intake of the question protocol.
// After the node check leaves a node open, the defender's question stages
// (b, then a) cut smaller life-and-death questions out of the position and
// pose them to the host (status 100); the host's answer (status 101) resumes
// the same stage at the next step. A node still open afterwards is ordered.
#pragma once

#include "solver_staged/core/object.h"

namespace tsucr {

// Values of ply_record::stage_state at a defender node.
enum stage_state_value : std::int32_t {
    kStageStart = 0,   // nothing done
    kStageBAsk = 1,    // stage b asking
    kStageBDone = 2,   // stage b done, a next
    kStageAAsk = 3,    // stage a asking
    kStageADone = 4,   // stage a done, c next
    kStageCAsk = 5,    // stage c asking
    kStageAllDone = 6  // all stages done
};

// Exe calls one stage may make in one step: the host can poll between steps.
inline constexpr int kExeCallsPerStep = 1 << 13;

// The stage step of the node at depth, after the node check left it
// undecided (or settled it), or at once after an answer (status 101). On
// return the result status is 100 (a question is posed, the node keeps its
// state) or -1; an open node has been ordered (tsuchk_g); a node settled by
// a stage or the memory at the base depth stays open to its other first moves.
void tlsctl(environment& e);

// Takes the host's answer (move, reply; sub-board points, n*n the pass, -1
// no winning move, anything else a failure) to the question posed by the last
// step, registers it in the asking stage's memo table and applies it to the
// node; status 101. Without a posed question nothing changes: status 8.
::tsume_rs* tsumer(environment& e, int move, int reply);

// The stage-p area a defender node at depth >= 1 inherits from the attacker
// nodes above (ply_record::p_area_in of cur_ply).
void inherit_p_area(environment& e);

}  // namespace tsucr
