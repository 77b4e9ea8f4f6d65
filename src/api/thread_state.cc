#include "api/thread_state.h"

#include <mpfr.h>

#include <exception>

namespace teku {

void AllocateThreadState() noexcept {
  (void)mpfr_get_emin();
  (void)std::uncaught_exceptions();
}

namespace {

// Why: the thread that loads teku (an embedding language's main thread,
// typically, which then evaluates) gets the state while it loads, before
// any evaluation; see thread_state.h.
__attribute__((constructor)) void AllocateLoadingThreadState() { AllocateThreadState(); }

}  // namespace
}  // namespace teku
