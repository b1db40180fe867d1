// Non-blocking look at the input of the solve driver's abort poll.
#pragma once

#include <istream>

namespace vak {

// True when a line can be read from standard input without waiting: a line
// the stream has already buffered, or descriptor 0 reported ready by select
// (data waiting or input ended). Raises "failed to execute select function"
// when select itself fails.
bool can_read_stdin_without_blocking();

// The same look at any input stream: standard input as above; another stream
// (a test's string stream) is ready when it holds characters or has ended.
bool can_read_without_blocking(std::istream& in);

}  // namespace vak
