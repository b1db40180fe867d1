// The exception of an internal inconsistency: a solver's prnerr records the
// fault in its working object and throws it; the solver's entry catches it
// and ends the running operation in order (status TSU_INTERNAL_ERROR,
// "execution failed" at the host), never the process.
#pragma once

#include <exception>

class tsu_internal_error : public std::exception {
public:
    explicit tsu_internal_error(int code) : code_(code) {}
    int code() const noexcept { return code_; }
    const char* what() const noexcept override { return "internal inconsistency in the tsume solver"; }

private:
    int code_;
};
