// The search driver and the move-sequence replies of solve mode are not part
// of this build yet: a loaded problem ends the run with an error (status 1).
#include <stdexcept>

#include "host/solver.h"

namespace vak {

int CSolver::search(const Request&, const ::tsume_rs*, bool) {
    throw std::runtime_error("solve search is not available in this build");
}

void CSolver::response(std::ostream&, const nlohmann::json&) {
    throw std::runtime_error("move-sequence replies are not available in this build");
}

}  // namespace vak
