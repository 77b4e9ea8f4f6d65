#include "teku/teku.h"

#include <exception>

#include "operations/functions.h"
#if TEKU_RUNTIME_MPFR
#include <mpfr.h>
#endif

namespace teku {

void AllocateThreadState() noexcept {
  // Both are pure functions: a result left unused lets the compiler drop
  // the call (it dropped std::uncaught_exceptions), so each goes into a
  // volatile. MPFR's part only where the build still calls MPFR.
#if TEKU_RUNTIME_MPFR
  volatile mpfr_exp_t emin = mpfr_get_emin();
  (void)emin;
#endif
  volatile int uncaught = std::uncaught_exceptions();
  (void)uncaught;
}

namespace {

// Why: the thread that loads teku (an embedding language's main thread,
// typically, which then evaluates) gets the state while it loads, before
// any evaluation; see AllocateThreadState in teku/teku.h.
__attribute__((constructor)) void AllocateLoadingThreadState() { AllocateThreadState(); }

}  // namespace
}  // namespace teku
