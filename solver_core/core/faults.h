// Internal inconsistencies of the core solver. Each code names one failure;
// prnerr records it in the object and ends the running operation in order
// (status TSU_INTERNAL_ERROR, "execution failed" at the host). The codes are
// numbered by the enumeration itself, so no two failures share one.
#pragma once

#include <cstdint>

namespace tsucore {

enum fault : std::int32_t {
    kNoFault = 0,
    // Census of the node (position).
    kCensusNoPosition,  // no start position on the move stack
    kCensusNoString,    // a stone without a string record
    // Trial positions (position).
    kTrialNoMove,     // the top of the stack is not the trial move at a of its side
    kTrialStaleNode,  // the node census is not of the level below the trial move
    kTrialNoString,   // a representative without a string record
    // Ladder reading (reading).
    kShiNotRestored,    // the stack differs from the entry on return
    kShiRepeatAt2,      // a position repeated two moves later
    kShiSelfCapture,    // the chased side captured its own string
    kShiMarkedLiberty,  // 32-bit: a liberty next to the chased side's marked string
    // Enclosure reading and eye analysis (reading).
    kEcbNoTrialMove,  // a trial call whose string map has no record of the trial move
    kMechkUntried,    // a trial position whose candidate was not tried at this node
    // 32-bit ordering.
    kOrderUnplayable,  // a candidate left open cannot be played
    kOrderBadNode,     // no census, or a depth outside the ply rows
    kOrderStack,       // the move stack differs from the entry on return
    // 64-bit ordering, ladder pre-check and evaluations.
    kOrderNoPriority,  // a listed candidate ended without a priority
    kOrderNoNode,      // no census, or a depth outside the ply rows
    kPreBadNode,       // no census of the current level, or a depth outside the ply rows
    kPreUnplayable,    // a candidate left open cannot be played
    kPreStackFull,     // no room on the move stack for a candidate
    kPreStack,         // the move stack differs from the entry on return
    kObNoPosition,     // no census of the node, or no record of the tried move
    kObNoString,       // a string listed in the position has no record
    kObBadIndex,       // the analysed index lies outside the region masks
    kGv0NoNode,        // no census of the node, or a depth outside the ply rows
    kBtlNoPosition,    // no census of the node, or no record of the tried move
    kBtlBadIndex,      // the examined index lies outside the region masks
    kGv1BadNode,       // no census of the node, or a depth outside the ply rows
    kGv1BadMove,       // the previous ply's move has no region index
    // Sub-problem rule.
    kRulepCursor,    // a step after an answer found the node's cursor moved
    kRulepNoString,  // an attacker question whose group holds no string
    kRulepGpTree,    // the GP cache tree is inconsistent
    // Search: repetition, node check, sequencer.
    kRepShortLine,       // fewer move records than plies on the line
    kRepPassAtStart,     // the start position recorded as a pass
    kRepStackFull,       // no room on the move stack for a trial move
    kChkUnplayable,      // a candidate left open cannot be played
    kChkDefenderKoLife,  // life-area ko verdict with the defender to move
    kChkRepetition,      // repetition result outside 0 to 4
    kChkStackFull,       // no room on the move stack for a trial move
    kChkBadDepth,        // depth outside the ply rows, or no position
    kSeqUnplayable,      // a listed candidate cannot be played
    kSeqBadState,        // a node state outside 2 to 7 reached the base
    kSeqBadList,         // a candidate list entry outside 0 to W
    kSeqGkTree,          // the GK memo tree is inconsistent
};

}  // namespace tsucore
