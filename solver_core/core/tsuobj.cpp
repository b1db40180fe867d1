// Process-wide working objects of the two core builds, their construction and
// the orderly failure of an internal inconsistency.
#include "solver_core/core/tsuobj.h"

namespace {

// The current object of each build; replaced on every board definition.
template <class M>
std::shared_ptr<tsuobj<M>>& handle() {
    static std::shared_ptr<tsuobj<M>> env;
    return env;
}

}  // namespace

namespace tsucore {

template <class M>
[[noreturn]] void prnerr(tsuobj<M>& e, fault code) {
    e.report.internal_error = 1;
    e.report.internal_code = code;
    throw tsu_internal_error(code);
}

template <class M>
std::shared_ptr<tsuobj<M>> make_object(unsigned n) {
    // Zero-initialised members; the heap, never the stack (over a megabyte at 64 bits).
    auto obj = std::make_shared<tsuobj<M>>(n);
    BanDefine(*obj, static_cast<int>(n));
    return obj;
}

template <class M>
void define_object(int n) {
    // Drop the old object first: its memo blocks go back before the new one is made.
    handle<M>().reset();
    handle<M>() = make_object<M>(n < 0 ? 0u : static_cast<unsigned>(n));
}

template <class M>
tsuobj<M>* current_object() {
    return handle<M>().get();
}

template void prnerr(tsuobj<std::uint32_t>&, fault);
template void prnerr(tsuobj<std::uint64_t>&, fault);
template std::shared_ptr<tsuobj<std::uint32_t>> make_object<std::uint32_t>(unsigned);
template std::shared_ptr<tsuobj<std::uint64_t>> make_object<std::uint64_t>(unsigned);
template void define_object<std::uint32_t>(int);
template void define_object<std::uint64_t>(int);
template tsuobj<std::uint32_t>* current_object<std::uint32_t>();
template tsuobj<std::uint64_t>* current_object<std::uint64_t>();

}  // namespace tsucore

namespace tsuctl {
std::shared_ptr<environment> make_environment(unsigned n) { return tsucore::make_object<mask>(n); }
environment* current() { return tsucore::current_object<mask>(); }
void prnerr(environment& e, tsucore::fault code) { tsucore::prnerr(e, code); }
}  // namespace tsuctl

namespace tsuctb {
std::shared_ptr<environment> make_environment(unsigned n) { return tsucore::make_object<mask>(n); }
environment* current() { return tsucore::current_object<mask>(); }
void prnerr(environment& e, tsucore::fault code) { tsucore::prnerr(e, code); }
}  // namespace tsuctb
