// Running an entry of a tsume solver on its process-wide object: the one
// guard of every entry of both solvers (refused before any board definition,
// an internal inconsistency ends the operation in order, never the process).
#pragma once

#include <cstdint>

#include "region/internal_error.h"
#include "tsume/tsume.h"

namespace tsume {

// The answer of an entry called before any board definition: `status`, move
// and refutation -1, every other field empty; valid until the next such answer.
inline ::tsume_rs* no_object(std::int32_t status) {
    static ::tsume_rs rs{};
    rs = ::tsume_rs{};
    rs.status = status;
    rs.move = -1;
    rs.refutation = -1;
    return &rs;
}

// Runs op(), an operation of object e that returns a result record: an
// internal inconsistency inside op ends the operation with status
// TSU_INTERNAL_ERROR in the object's result record e.report.*result.
template <class E, class Report, class Op>
::tsume_rs* guard(E& e, ::tsume_rs Report::*result, Op&& op) {
    try {
        return op();
    } catch (const tsu_internal_error&) {
        ::tsume_rs& rs = e.report.*result;
        rs.status = TSU_INTERNAL_ERROR;
        return &rs;
    }
}

// Runs op(*e) on a solver's current object e under the guard, or answers
// no_object(absent) when there is none.
template <class E, class Report, class Op>
::tsume_rs* run_entry(E* e, ::tsume_rs Report::*result, Op&& op, std::int32_t absent = TSU_REFUSED) {
    if (!e) return no_object(absent);
    return guard(*e, result, [&] { return op(*e); });
}

}  // namespace tsume
