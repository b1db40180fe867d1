// Internal inconsistencies of the staged solver. Each code names one failure;
// prnerr records it in the object and ends the running operation in order
// (status TSU_INTERNAL_ERROR, "execution failed" at the host), never the
// process. Numbered by the enumeration, so no two failures share a code.
#pragma once

#include <cstdint>

#include "region/internal_error.h"

namespace tsucr {

enum fault : std::int32_t {
    kNoFault = 0,
    kCensusNoPosition,     // no position on the move stack
    kCensusNoString,       // a stone without a string record
    kMemoTree,             // a memo tree lacks a node it must hold, or a child slot is taken
    kMemoBadSlot,          // a table's block bookkeeping is out of range
    kLadderMarkedTouch,    // an attacker escaper's liberty touches the pseudo-string outside its rule
    kLadderRepeatAt2,      // the ladder reading repeated the position two moves back
    kLadderSelfCapture,    // the escaper captured its own string
    kLadderNotRestored,    // the ladder reading left the move stack off its entry record
    kEnclosureNoTrial,     // an enclosure reading of a position without its records
    kLifeAreaNotRestored,  // the life-area check's capture was not taken back to its entry record
    kRepeatDoublePass,     // a line that starts with two passes
    kLadderCnnOutside,     // connection points outside the connection candidates after the ladder pre-check
    kNodeRepeatCode,       // the repetition check returned a code the node check does not know
    kEvalNoNode,           // an evaluation without a checked node at a valid depth
    kSeqBadDepth,          // the sequencer runs at a depth outside the ply rows
    kSeqBadList,           // a candidate list holds no region index, pass or end marker
    kSeqBadState,          // a node state outside 1 to 7
    kSeqStackFull,         // the move stack is full while the search pushes a move
    kStageBadRecord,       // a stage names a record outside its list
    kStageBKind,           // a stage-b answer of a kind that is never asked
    kStageBPartnerCode,    // a stage-b pair answer whose partner area has the wrong code
    kStageBadTarget,       // a question's target is not a defender stone of the question
    kStageAnswerCursor,    // an answer arrived at a node whose candidates are being searched
    // attacker question stages
    kStagePNoTarget,  // stage p has goal strings but no target among them
    kStagePPhase,     // stage p's exe runs at a phase outside 0 to 2
    kStageQOpenCode,  // a stage-q record is not open after the merging
    kStageQCodePair,  // stage q's decision meets a pair of codes it cannot have
};

// Thrown by prnerr: the solvers' exception of an internal inconsistency.
using internal_error = ::tsu_internal_error;

}  // namespace tsucr
