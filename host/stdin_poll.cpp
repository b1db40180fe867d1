// Readiness of a descriptor by select, and the descriptor stream buffer that
// standard input reads through.
#include "host/stdin_poll.h"

#include <poll.h>
#include <sys/select.h>
#include <unistd.h>

#include <cerrno>
#include <iostream>
#include <stdexcept>

namespace vak {

bool can_read_fd_without_blocking(int fd) {
    // select's sets hold descriptors below FD_SETSIZE only.
    if (fd < 0 || fd >= FD_SETSIZE) throw std::runtime_error("failed to execute select function");
    fd_set readable;
    FD_ZERO(&readable);
    FD_SET(fd, &readable);
    timeval zero{0, 0};
    const int ready = select(fd + 1, &readable, nullptr, nullptr, &zero);
    if (ready < 0) throw std::runtime_error("failed to execute select function");
    return ready > 0 && FD_ISSET(fd, &readable);
}

bool can_read_stdin_without_blocking() { return can_read_fd_without_blocking(0); }

long CFdInput::fill() {
    for (;;) {
        const ssize_t got = read(fd_, buf_.data(), buf_.size());
        if (got > 0) {
            setg(buf_.data(), buf_.data(), buf_.data() + got);
            return static_cast<long>(got);
        }
        if (got == 0) {
            ended_ = true;
            return 0;
        }
        if (errno == EINTR) continue;
        // A descriptor left non-blocking by whoever opened it.
        if (errno == EAGAIN || errno == EWOULDBLOCK) return -1;
        throw std::runtime_error("failed to read input");
    }
}

CFdInput::int_type CFdInput::underflow() {
    if (gptr() < egptr()) return traits_type::to_int_type(*gptr());
    while (!ended_) {
        const long got = fill();
        if (got > 0) return traits_type::to_int_type(*gptr());
        if (got < 0) {
            // Wait for the descriptor, as a blocking read would.
            pollfd p{fd_, POLLIN, 0};
            if (poll(&p, 1, -1) < 0 && errno != EINTR) throw std::runtime_error("failed to read input");
        }
    }
    return traits_type::eof();
}

std::streamsize CFdInput::showmanyc() {
    if (ended_) return -1;
    if (!can_read_fd_without_blocking(fd_)) return 0;
    const long got = fill();
    return got > 0 ? got : got == 0 ? -1 : 0;
}

void attach_stdin() {
    static CFdInput stdin_input(0);
    std::cin.rdbuf(&stdin_input);
}

}  // namespace vak
