// The staged solver's process-wide working object: construction, board
// definition, release of its memo blocks and the orderly failure.
#include "solver_staged/core/object.h"

namespace tsucr {

std::shared_ptr<environment> env;

environment::~environment() {
    region::free_blocks(memo.gk);
    region::free_blocks(memo.go);
    region::free_blocks(memo.gp);
    region::free_blocks(memo.gm);
    region::free_blocks(memo.gg);
}

std::shared_ptr<environment> make_environment(unsigned n) {
    // One allocation for the control block and the object (over a megabyte: never the stack).
    return std::make_shared<environment>(n);
}

void prnerr(report_t& r, fault code) {
    r.internal_error = 1;
    r.internal_code = code;
    throw internal_error(code);
}

void prnerr(environment& e, fault code) { prnerr(e.report, code); }

}  // namespace tsucr
