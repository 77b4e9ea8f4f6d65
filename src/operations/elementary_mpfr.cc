#include "operations/elementary_mpfr.h"

#include <climits>

#include <mpfr.h>

#include <cstdint>
#include <new>
#include <string>

#include "operations/exponent_range.h"
#include "operations/kernel/decimal.h"
#include "operations/kernel/exact_sum.h"
#include "operations/fast_math.h"
#include "operations/mpfr_exchange.h"
#include "operations/mpfr_memory.h"
#include "base/thread_exit.h"

namespace teku {
namespace {

// Extended in MPFR's terms (operations/mpfr_exchange.h).
constexpr mpfr_prec_t kPrecision = kExtendedPrecision;
constexpr mpfr_exp_t kEmin = kExtendedEmin;
constexpr mpfr_exp_t kEmax = kExtendedEmax;
// Working precision for the exact values that are not one MPFR function.
constexpr mpfr_prec_t kWide = 256;

// MPFR's exponent range is per thread (Debian builds MPFR thread-safe), as
// is everything here: each thread that evaluates has its own scratch values,
// made on first use (see thread_exit.h for how a thread finds its record).
struct Scratch {
  mpfr_t a, b, r, w1, w2, w3;
  bool ready;
};

void ClearScratch(Scratch& s) {
  if (!s.ready) return;
  mpfr_clears(s.a, s.b, s.r, s.w1, s.w2, s.w3, static_cast<mpfr_ptr>(nullptr));
  // MPFR's caches and pool of this thread go with it too.
  mpfr_free_cache2(MPFR_FREE_LOCAL_CACHE);
  s.ready = false;
}

// The scratch values of this thread, for the MPFR computation that begins
// here (BeginMpfr: it may throw std::bad_alloc before any MPFR call, see
// mpfr_memory.h); Finish ends it. Scratch values made from the reserve
// would keep it from being whole: they are let go and the computation
// reported instead.
Scratch& S() {
  static const PerThread<Scratch> scratch(ClearScratch);
  Scratch& s = scratch.Get();
  BeginMpfr();
  if (!s.ready) [[unlikely]] {
    mpfr_inits2(kPrecision, s.a, s.b, s.r, static_cast<mpfr_ptr>(nullptr));
    mpfr_inits2(kWide, s.w1, s.w2, s.w3, static_cast<mpfr_ptr>(nullptr));
    s.ready = true;
    try {
      EndMpfr();
    } catch (const std::bad_alloc&) {
      ClearScratch(s);
      throw;
    }
  }
  return s;
}

// One MPFR computation on this thread's scratch values, in Extended's
// exponent range (the wide steps widen it again, see Wide). The thread's
// range and flags are put back afterwards: a host that uses MPFR on the
// same thread finds them as it left them.
class Computation {
 public:
  Computation() : s(S()), range_(kEmin, kEmax) {}
  Scratch& s;

 private:
  ExponentRange range_;
};

// Rounds r (already rounded to 64 bits with ternary value t) into the
// Extended range, subnormals included. Every MPFR computation ends here, in
// C++ frames: an allocation that failed inside it (and was served from the
// reserve, see mpfr_memory.h) is thrown on from here as std::bad_alloc
// (EndMpfr), for the evaluation's out-of-memory report.
Extended Finish(mpfr_ptr r, int t) {
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  Extended v = GetMpfr(r);
  EndMpfr();
  return v;
}

// Runs compute() on the wide scratch values with MPFR's full exponent range
// (its intermediate values may lie far beyond Extended's), then rounds w1
// once to Extended.
template <typename F>
Extended Wide(F compute) {
  Computation c;
  Scratch& s = c.s;
  {
    ExponentRange full;
    compute(s);
  }
  int t = mpfr_set(s.r, s.w1, MPFR_RNDN);
  return Finish(s.r, t);
}

using Unary = int (*)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);

Extended Apply(Unary f, Extended x) {
  Computation c;
  Scratch& s = c.s;
  SetMpfr(s.a, x);  // exact
  int t = f(s.r, s.a, MPFR_RNDN);
  return Finish(s.r, t);
}

// Wide unary function of 1 / y.
Extended ApplyToReciprocal(Unary f, Extended y) {
  return Wide([&](Scratch& s) {
    SetMpfr(s.w2, y);
    mpfr_ui_div(s.w2, 1, s.w2, MPFR_RNDN);
    f(s.w1, s.w2, MPFR_RNDN);
  });
}

}  // namespace

namespace by_mpfr {

// The fast path proves its result correctly rounded or declines; MPFR
// answers what it declines (see fast_math.h). Its double-Extended steps are
// some fifty Extended operations, cheap on the x87 unit and not in software:
// with the soft backend MPFR alone is faster for every one of these
// functions (on arguments 0.01 to 10, per call: sin 1.0 µs against 2.2 µs
// by the fast path, cos 0.7 against 2.2, atan 1.6 against 2.0, ln 0.7
// against 1.6, exp 0.8 against 1.4; on the x87 unit the fast path takes
// 0.25 to 0.45 µs), so that backend asks MPFR directly.
constexpr bool kFastPath = !TEKU_EXTENDED_SOFT;

Extended Sin(Extended x) {
  Extended r;
  return kFastPath && fast::Sin(x, &r) ? r : Apply(mpfr_sin, x);
}
Extended Cos(Extended x) {
  Extended r;
  return kFastPath && fast::Cos(x, &r) ? r : Apply(mpfr_cos, x);
}
Extended Atan(Extended x) {
  Extended r;
  return kFastPath && fast::Atan(x, &r) ? r : Apply(mpfr_atan, x);
}
Extended Ln(Extended x) {
  Extended r;
  return kFastPath && fast::Ln(x, &r) ? r : Apply(mpfr_log, x);
}
Extended Exp(Extended x) {
  Extended r;
  return kFastPath && fast::Exp(x, &r) ? r : Apply(mpfr_exp, x);
}

std::string BoundedDecimal(std::string_view text) {
  size_t marker = text.find_first_of("Ee");
  std::string_view mantissa = text.substr(0, marker);
  // value = 0.(digits) x 10^exponent, digits from the first nonzero one on.
  std::string digits = "0.";
  int64_t exponent = 0;
  bool point = false, started = false, tail = false;
  for (char c : mantissa) {
    if (c == '.') {
      point = true;
      continue;
    }
    if (!started && c == '0') {
      if (point) --exponent;
      continue;
    }
    started = true;
    if (!point) ++exponent;
    if (digits.size() - 2 < kernel::kDecimalDigitsForRounding)
      digits += c;
    else if (c != '0')
      tail = true;
  }
  if (!started) return "0";
  if (tail) digits += '1';
  // The written exponent, saturated far beyond the range (where the value is
  // infinite or zero whatever the digits).
  constexpr int64_t kFar = int64_t{1} << 40;
  int64_t written = 0;
  bool negative = false;
  if (marker != std::string_view::npos) {
    std::string_view e = text.substr(marker + 1);
    if (!e.empty() && (e[0] == '+' || e[0] == '-')) {
      negative = e[0] == '-';
      e.remove_prefix(1);
    }
    for (char c : e)
      if (written < kFar) written = written * 10 + (c - '0');
  }
  exponent += negative ? -written : written;
  digits += 'E';
  digits += std::to_string(exponent);
  return digits;
}

// MPFR converts a digit string with memory in proportion to its length;
// the bounded string keeps that small whatever the input (see above).
Extended ParseDecimal(std::string_view text) {
  Computation c;
  Scratch& s = c.s;
  std::string z = BoundedDecimal(text);
  int t = mpfr_strtofr(s.r, z.c_str(), nullptr, 10, MPFR_RNDN);
  return Finish(s.r, t);
}

// The sum is exact at kernel::kExactSumBits (see kernel/exact_sum.h).
constexpr mpfr_prec_t kExactSumBits = kernel::kExactSumBits;

Extended ExactMean(const ValueStack& values, uint64_t divisor) {
  Computation c;
  Scratch& s = c.s;
  int t;
  {
    ExponentRange full;
    mpfr_t sum;
    mpfr_init2(sum, kExactSumBits);
    mpfr_set_zero(sum, 1);
    for (size_t i = 0, n = values.size(); i < n; ++i) {
      SetMpfr(s.a, values.At(i));  // exact
      mpfr_add(sum, sum, s.a, MPFR_RNDN);           // exact, by the width
    }
    // The count is taken whole: where unsigned long is 32 bits (wasm32), a
    // larger count is divided by as an MPFR value, exact at 64 bits.
    if (divisor <= ULONG_MAX) {
      t = mpfr_div_ui(s.r, sum, static_cast<unsigned long>(divisor), MPFR_RNDN);  // the one rounding
    } else {
      mpfr_set_uj_2exp(s.b, divisor, 0, MPFR_RNDN);  // exact: 64 bits
      t = mpfr_div(s.r, sum, s.b, MPFR_RNDN);        // the one rounding
    }
    mpfr_clear(sum);
  }
  return Finish(s.r, t);
}

Extended ExactValue(Exact f, Extended y) {
  switch (f) {
    case Exact::kAsin: return Apply(mpfr_asin, y);
    case Exact::kAcos: return Apply(mpfr_acos, y);
    case Exact::kTan: return Apply(mpfr_tan, y);
    case Exact::kSec: return Apply(mpfr_sec, y);
    case Exact::kCsc: return Apply(mpfr_csc, y);
    case Exact::kCot: return Apply(mpfr_cot, y);
    case Exact::kSinh: return Apply(mpfr_sinh, y);
    case Exact::kCosh: return Apply(mpfr_cosh, y);
    case Exact::kTanh: return Apply(mpfr_tanh, y);
    case Exact::kCoth: return Apply(mpfr_coth, y);
    case Exact::kSech: return Apply(mpfr_sech, y);
    case Exact::kCsch: return Apply(mpfr_csch, y);
    case Exact::kAsinh: return Apply(mpfr_asinh, y);
    case Exact::kAcosh: return Apply(mpfr_acosh, y);
    case Exact::kAtanh: return Apply(mpfr_atanh, y);
    case Exact::kExp: return Apply(mpfr_exp, y);
    case Exact::kLn: return Apply(mpfr_log, y);
    case Exact::kLog10: return Apply(mpfr_log10, y);
    case Exact::kAsech: return ApplyToReciprocal(mpfr_acosh, y);
    case Exact::kAcsch: return ApplyToReciprocal(mpfr_asinh, y);
    case Exact::kAcoth: return ApplyToReciprocal(mpfr_atanh, y);
    case Exact::kArcsec:
      // teku's arcsecant: acos(1/y) for y >= 1, -acos(1/y) for y <= -1.
      if (y > -1 && y < 1) return kQuietNaN;
      return Wide([&](Scratch& w) {
        SetMpfr(w.w2, y);
        mpfr_ui_div(w.w2, 1, w.w2, MPFR_RNDN);
        mpfr_acos(w.w1, w.w2, MPFR_RNDN);
        if (y < 0) mpfr_neg(w.w1, w.w1, MPFR_RNDN);
      });
    case Exact::kArccsc:
      // teku's arccosecant: asin(1/y) for y >= 1, asin(1/|y|) - pi for y <= -1.
      if (y > -1 && y < 1) return kQuietNaN;
      return Wide([&](Scratch& w) {
        SetMpfr(w.w2, y);
        mpfr_ui_div(w.w2, 1, w.w2, MPFR_RNDN);
        mpfr_abs(w.w2, w.w2, MPFR_RNDN);
        mpfr_asin(w.w1, w.w2, MPFR_RNDN);
        if (y < 0) {
          mpfr_const_pi(w.w3, MPFR_RNDN);
          mpfr_sub(w.w1, w.w1, w.w3, MPFR_RNDN);
        }
      });
    default:
      return kQuietNaN;
  }
}

Extended ExactValue(Exact f, Extended x, Extended y) {
  Computation c;
  Scratch& s = c.s;
  switch (f) {
    case Exact::kPow: {
      SetMpfr(s.a, x);
      SetMpfr(s.b, y);
      int t = mpfr_pow(s.r, s.a, s.b, MPFR_RNDN);
      return Finish(s.r, t);
    }
    case Exact::kRoot:
      if (y == 0 || !(x > 0)) return kQuietNaN;
      return Wide([&](Scratch& w) {
        SetMpfr(w.w1, x);
        mpfr_log(w.w1, w.w1, MPFR_RNDN);
        SetMpfr(w.w2, y);
        mpfr_div(w.w1, w.w1, w.w2, MPFR_RNDN);
        mpfr_exp(w.w1, w.w1, MPFR_RNDN);
      });
    case Exact::kLogBase:
      if (!(x > 0) || !(y > 0) || y == 1) return kQuietNaN;
      return Wide([&](Scratch& w) {
        SetMpfr(w.w1, x);
        mpfr_log(w.w1, w.w1, MPFR_RNDN);
        SetMpfr(w.w2, y);
        mpfr_log(w.w2, w.w2, MPFR_RNDN);
        mpfr_div(w.w1, w.w1, w.w2, MPFR_RNDN);
      });
    case Exact::kBinomial:
      // ln C(n, r) = lngamma(n+1) - lngamma(r+1) - lngamma(n-r+1)
      return Wide([&](Scratch& w) {
        SetMpfr(w.w1, x);
        mpfr_add_ui(w.w1, w.w1, 1, MPFR_RNDN);
        mpfr_lngamma(w.w1, w.w1, MPFR_RNDN);
        SetMpfr(w.w2, y);
        mpfr_add_ui(w.w2, w.w2, 1, MPFR_RNDN);
        mpfr_lngamma(w.w2, w.w2, MPFR_RNDN);
        mpfr_sub(w.w1, w.w1, w.w2, MPFR_RNDN);
        SetMpfr(w.w2, x);
        SetMpfr(w.w3, y);
        mpfr_sub(w.w2, w.w2, w.w3, MPFR_RNDN);
        mpfr_add_ui(w.w2, w.w2, 1, MPFR_RNDN);
        mpfr_lngamma(w.w2, w.w2, MPFR_RNDN);
        mpfr_sub(w.w1, w.w1, w.w2, MPFR_RNDN);
        mpfr_exp(w.w1, w.w1, MPFR_RNDN);
      });
    default:
      return kQuietNaN;
  }
}

}  // namespace by_mpfr

namespace reference {
Extended SqrtMpfr(Extended x) { return Apply(mpfr_sqrt, x); }
Extended SinMpfr(Extended x) { return Apply(mpfr_sin, x); }
Extended CosMpfr(Extended x) { return Apply(mpfr_cos, x); }
Extended AtanMpfr(Extended x) { return Apply(mpfr_atan, x); }
Extended LnMpfr(Extended x) { return Apply(mpfr_log, x); }
Extended ExpMpfr(Extended x) { return Apply(mpfr_exp, x); }
}  // namespace reference

}  // namespace teku
