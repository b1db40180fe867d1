// Internal inconsistencies of the staged solver. Each code names one failure;
// prnerr records it in the object and ends the running operation in order
// (status TSU_INTERNAL_ERROR, "execution failed" at the host), never the
// process. Numbered by the enumeration, so no two failures share a code.
#pragma once

#include <cstdint>
#include <exception>

namespace tsucr {

enum fault : std::int32_t {
    kNoFault = 0,
    kCensusNoPosition,  // no position on the move stack
    kCensusNoString,    // a stone without a string record
    kMemoTree,          // a memo tree lacks a node it must hold, or a child slot is taken
    kMemoBadSlot,       // a table's block bookkeeping is out of range
};

// Thrown by prnerr: an internal inconsistency ended the running operation.
class internal_error : public std::exception {
public:
    explicit internal_error(fault code) : code_(code) {}
    fault code() const noexcept { return code_; }
    const char* what() const noexcept override { return "internal inconsistency in the staged solver"; }

private:
    fault code_;
};

}  // namespace tsucr
