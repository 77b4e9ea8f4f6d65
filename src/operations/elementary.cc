#include "operations/elementary.h"

#include <cstdint>
#include <string_view>

#include "operations/elementary_mpfr.h"
#include "operations/functions.h"
#include "operations/kernel/decimal.h"
#include "operations/kernel/exact_sum.h"
#include "operations/kernel/kernel.h"

namespace teku {
namespace {

// Which computations are the kernel's in this build. A family switches to
// the kernel when its verification passes (bench/verify_elementary.sh:
// bit for bit with MPFR on every binade and the hard cases, x87 and soft);
// until then a kernel build asks MPFR for it, as the mpfr build asks for
// everything. A call in a branch not taken is never compiled, so a build
// in which every flag holds needs no MPFR (TEKU_KERNEL_COMPLETE).
constexpr bool kKernel = !TEKU_FUNCTIONS_MPFR;
constexpr bool kOwnDecimal = kKernel;
constexpr bool kOwnExactSum = kKernel;
constexpr bool kOwnExpLog = kKernel;   // exp, ln, log10
constexpr bool kOwnPow = kKernel;      // the power x^y
constexpr bool kOwnRoot = kKernel;     // x^(1/y)
constexpr bool kOwnLogBase = kKernel;  // ln x / ln y
constexpr bool kOwnHyperbolic = kKernel;       // sinh, cosh, tanh, coth, sech, csch
constexpr bool kOwnInverseHyperbolic = kKernel;  // their inverses
constexpr bool kOwnBinomial = kKernel;
constexpr bool kOwnTrig = kKernel;     // sin, cos, atan and the rest of the family
constexpr bool kOwnAll =
    kOwnDecimal && kOwnExactSum && kOwnExpLog && kOwnPow && kOwnRoot && kOwnLogBase && kOwnHyperbolic &&
    kOwnInverseHyperbolic && kOwnBinomial && kOwnTrig;
static_assert(!TEKU_KERNEL_COMPLETE || kOwnAll || !kKernel,
              "operations/functions.h says the kernel is complete: every family must be the kernel's");

}  // namespace

// Extended's square root is correctly rounded (and exact for +-0, +inf);
// below zero the value does not exist.
Extended Sqrt(Extended x) {
  if (x < 0) return kQuietNaN;
  return sqrt(x);
}

Extended Sin(Extended x) {
  if constexpr (kOwnTrig) return KernelSin(x);
  else return by_mpfr::Sin(x);
}
Extended Cos(Extended x) {
  if constexpr (kOwnTrig) return KernelCos(x);
  else return by_mpfr::Cos(x);
}
Extended Atan(Extended x) {
  if constexpr (kOwnTrig) return KernelAtan(x);
  else return by_mpfr::Atan(x);
}
Extended Ln(Extended x) {
  if constexpr (kOwnExpLog) return KernelLn(x);
  else return by_mpfr::Ln(x);
}
Extended Exp(Extended x) {
  if constexpr (kOwnExpLog) return KernelExp(x);
  else return by_mpfr::Exp(x);
}

Extended ParseDecimal(std::string_view text) {
  if constexpr (kOwnDecimal) return KernelParseDecimal(text);
  else return by_mpfr::ParseDecimal(text);
}

Extended ExactMean(const ValueStack& values, uint64_t divisor) {
  if constexpr (kOwnExactSum) return KernelExactMean(values, divisor);
  else return by_mpfr::ExactMean(values, divisor);
}

Extended ExactValue(Exact f, Extended y) {
  if constexpr (kOwnExpLog) {
    switch (f) {
      case Exact::kExp: return KernelExp(y);
      case Exact::kLn: return KernelLn(y);
      case Exact::kLog10: return KernelLog10(y);
      default: break;
    }
  }
  if constexpr (kOwnTrig) {
    switch (f) {
      case Exact::kTan: return KernelTan(y);
      case Exact::kSec: return KernelSec(y);
      case Exact::kCsc: return KernelCsc(y);
      case Exact::kCot: return KernelCot(y);
      case Exact::kAsin: return KernelAsin(y);
      case Exact::kAcos: return KernelAcos(y);
      case Exact::kArcsec: return KernelArcsec(y);
      case Exact::kArccsc: return KernelArccsc(y);
      default: break;
    }
  }
  if constexpr (kOwnHyperbolic) {
    switch (f) {
      case Exact::kSinh: return KernelSinh(y);
      case Exact::kCosh: return KernelCosh(y);
      case Exact::kTanh: return KernelTanh(y);
      case Exact::kCoth: return KernelCoth(y);
      case Exact::kSech: return KernelSech(y);
      case Exact::kCsch: return KernelCsch(y);
      default: break;
    }
  }
  if constexpr (kOwnInverseHyperbolic) {
    switch (f) {
      case Exact::kAsinh: return KernelAsinh(y);
      case Exact::kAcosh: return KernelAcosh(y);
      case Exact::kAtanh: return KernelAtanh(y);
      case Exact::kAsech: return KernelAsech(y);
      case Exact::kAcsch: return KernelAcsch(y);
      case Exact::kAcoth: return KernelAcoth(y);
      default: break;
    }
  }
  if constexpr (!kOwnAll) return by_mpfr::ExactValue(f, y);
  else return kQuietNaN;
}

Extended ExactValue(Exact f, Extended x, Extended y) {
  if constexpr (kOwnPow) {
    if (f == Exact::kPow) return KernelPow(x, y);
  }
  if constexpr (kOwnRoot) {
    if (f == Exact::kRoot) return KernelRoot(x, y);
  }
  if constexpr (kOwnLogBase) {
    if (f == Exact::kLogBase) return KernelLogBase(x, y);
  }
  if constexpr (kOwnBinomial) {
    if (f == Exact::kBinomial) return KernelBinomial(x, y);
  }
  if constexpr (!kOwnAll) return by_mpfr::ExactValue(f, x, y);
  else return kQuietNaN;
}

}  // namespace teku
