// The exponential built with terms of its series left out on purpose
// (TEKU_KERNEL_BREAK_BOUND): the check that each phase keeps its stated
// bound, the one KernelExpLog.PhasesAgree makes, must find it, and with
// enough terms gone MPFR must find wrong results.
#include <gtest/gtest.h>
#include <mpfr.h>

#include "operations/kernel/exp_log.h"
#include "operations/kernel/kernel.h"
#include "operations/kernel/mpfr_judge.h"
#include "values/extended.h"

static_assert(TEKU_KERNEL_BREAK_BOUND > 0, "built to be broken");

namespace teku {
namespace {

TEST(KernelBrokenBound, TheBoundCheckFindsIt) {
  judge::Draw d(99);
  int broken = 0, wrong = 0;
  for (int i = 0; i < 2000; ++i) {
    Extended x = d.Uniform(-200, 200);
    kernel::Limbs<kernel::kFastWords> t3 = kernel::FixedFromExtended<kernel::kFastWords>(x);
    kernel::Limbs<kernel::kLastWords> t9 = kernel::FixedFromExtended<kernel::kLastWords>(x);
    if (x < 0) {
      kernel::Negate(t3);
      kernel::Negate(t9);
    }
    auto a = kernel::ExpFixed<kernel::kFastWords>(t3, x, 1);
    auto b = kernel::ExpFixed<kernel::kLastWords>(t9, x, 1);
    kernel::Limbs<kernel::kFastWords> b3 = kernel::Resize<kernel::kFastWords>(b.m);
    kernel::Limbs<kernel::kFastWords> diff = a.m;
    if (kernel::Compare(diff, b3) >= 0) {
      kernel::SubFrom(diff, b3);
    } else {
      diff = b3;
      kernel::SubFrom(diff, a.m);
    }
    if (!(diff.w[0] == 0 && diff.w[1] == 0 && diff.w[2] <= a.err)) ++broken;
    if (!judge::Same(KernelExp(x), judge::Round(mpfr_exp, x))) ++wrong;
  }
  EXPECT_GT(broken, 100);
  EXPECT_GT(wrong, 0);
}

}  // namespace
}  // namespace teku
