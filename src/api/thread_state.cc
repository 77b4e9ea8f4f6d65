// The per-thread state of the libraries teku's evaluation uses, allocated in
// the thread that loads teku.
#include <mpfr.h>

#include <exception>

namespace teku {
namespace {

// Why: when a host loads teku with dlopen and MPFR or the C++ run-time
// library comes into the process with it, glibc allocates their per-thread
// state (MPFR's flags and exponent range, the C++ exception records) lazily,
// on each thread's first use, and ends the process when malloc fails there:
// nothing can catch it. The thread that loads teku has both allocated now,
// while it loads (an embedding language's main thread, typically, which then
// evaluates); other threads still meet glibc's lazy allocation on their
// first evaluation (see teku.h). Reading them changes nothing.
__attribute__((constructor)) void AllocateThreadState() {
  (void)mpfr_get_emin();
  (void)std::uncaught_exceptions();
}

}  // namespace
}  // namespace teku
