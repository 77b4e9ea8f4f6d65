// The checks of trig_test.cc find a kernel whose bound is broken on purpose:
// this program is built with TEKU_KERNEL_BREAK_TRIG=1, which drops three
// terms of the fast phase's series (kernel/trig.cc), so that the fast
// phase's approximations stray some 2^46 times beyond the bound they claim.
#include <gtest/gtest.h>

#include "operations/kernel/trig_judge.h"

namespace teku {
namespace {

static_assert(TEKU_KERNEL_BREAK_TRIG == 1, "built with the fault put in");

TEST(KernelTrigBroken, TheBoundCheckFindsTheFault) {
  for (const judge::TrigCase& f : judge::kTrig) {
    if (f.id >= kernel::TrigFunction::kAtan) continue;  // the fault is in sin and cos
    judge::Draw d(7);
    double worst[3] = {0, 0, 0};
    uint64_t checked = 0;
    int broken = 0;
    for (int i = 0; i < 300; ++i) {
      Extended x = judge::TrigArgument(f.id, d);
      if (!judge::PhasesHold(f, x, judge::Round(f.mpfr, x), worst, &checked)) ++broken;
    }
    EXPECT_GT(broken, 30) << f.name;
    EXPECT_GT(worst[0], 1e6) << f.name;  // the fast phase, far beyond its bound
    EXPECT_LE(worst[1], 1.0) << f.name;  // the others untouched
    EXPECT_LE(worst[2], 1.0) << f.name;
  }
}

}  // namespace
}  // namespace teku
