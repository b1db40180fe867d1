// Non-blocking look at standard input for the solve driver's abort poll.
#pragma once

namespace vak {

// True when a line can be read from standard input without waiting: a line
// the stream has already buffered, or descriptor 0 reported ready by select
// (data waiting or input ended). Raises "failed to execute select function"
// when select itself fails.
bool can_read_stdin_without_blocking();

}  // namespace vak
