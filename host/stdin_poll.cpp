// Readiness of standard input: the stream's own buffer first, then select on fd 0.
#include "host/stdin_poll.h"

#include <sys/select.h>

#include <iostream>
#include <stdexcept>

namespace vak {

bool can_read_stdin_without_blocking() {
    // A line read ahead into the stream's buffer is invisible to select.
    if (std::cin.rdbuf()->in_avail() > 0) return true;
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(0, &readable);
    timeval zero{0, 0};
    const int ready = select(1, &readable, nullptr, nullptr, &zero);
    if (ready < 0) throw std::runtime_error("failed to execute select function");
    return ready > 0 && FD_ISSET(0, &readable);
}

bool can_read_without_blocking(std::istream& in) {
    if (&in == &std::cin) return can_read_stdin_without_blocking();
    // No characters at all (-1) means the stream has ended: reading says so at once.
    return in.rdbuf() && in.rdbuf()->in_avail() != 0;
}

}  // namespace vak
