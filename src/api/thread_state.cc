#include "teku/teku.h"

#include <mpfr.h>

#include <exception>

namespace teku {

void AllocateThreadState() noexcept {
  // Both are pure functions: a result left unused lets the compiler drop
  // the call (it dropped std::uncaught_exceptions), so each goes into a
  // volatile.
  volatile mpfr_exp_t emin = mpfr_get_emin();
  volatile int uncaught = std::uncaught_exceptions();
  (void)emin;
  (void)uncaught;
}

namespace {

// Why: the thread that loads teku (an embedding language's main thread,
// typically, which then evaluates) gets the state while it loads, before
// any evaluation; see AllocateThreadState in teku/teku.h.
__attribute__((constructor)) void AllocateLoadingThreadState() { AllocateThreadState(); }

}  // namespace
}  // namespace teku
