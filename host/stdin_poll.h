// Standard input without waiting: the readiness look of the solve driver's
// abort poll, and a stream buffer that reads a descriptor straight, so that
// what has arrived can be taken without waiting for a line feed.
#pragma once

#include <array>
#include <streambuf>

namespace vak {

// True when descriptor fd can be read without waiting (data waiting or input
// ended): select on fd alone with a zero timeout. Raises "failed to execute
// select function" when select itself fails.
bool can_read_fd_without_blocking(int fd);
// The same look at descriptor 0.
bool can_read_stdin_without_blocking();

// Reads descriptor fd through a buffer of its own. A read that must wait
// (underflow) blocks until characters come or input ends; in_avail() never
// waits: the buffered characters, else what one read takes when select
// reports the descriptor ready, and -1 once input has ended. Raises "failed to
// read input" when the descriptor cannot be read.
class CFdInput : public std::streambuf {
public:
    explicit CFdInput(int fd) : fd_(fd) {}

protected:
    int_type underflow() override;
    std::streamsize showmanyc() override;

private:
    // One read into the buffer: the characters read, 0 at end of input, -1
    // when the read would have to wait.
    long fill();

    int fd_;
    bool ended_ = false;
    std::array<char, 1 << 16> buf_;
};

// Makes std::cin read descriptor 0 through a CFdInput of the process's own.
void attach_stdin();

}  // namespace vak
