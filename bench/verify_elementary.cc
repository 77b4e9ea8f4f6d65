// Compares teku's functions, as the build has them (teku's own kernel, or
// the fast path with MPFR behind it), against MPFR alone on many arguments
// spread over the whole domain, checks the error bounds the fast path
// claims against a 320-bit MPFR value, and times both. The decimal
// conversion and the exact mean are held to MPFR on random texts (near the
// rounding boundaries, ties among them) and random stacks.
//
//   verify_elementary FUNCTION [COUNT [SEED [notime]]]
//
// FUNCTION is exp, ln, sin, cos, atan (the build's own functions), decimal
// or mean, or kernel-NAME for one of teku's own functions called directly
// (kernel-exp, kernel-ln, kernel-log10, kernel-pow, kernel-root,
// kernel-logbase, kernel-sin, kernel-cos,
// kernel-tan, kernel-sec, kernel-csc, kernel-cot, kernel-atan, kernel-asin,
// kernel-acos, kernel-arcsec, kernel-arccsc, kernel-sinh, kernel-cosh,
// kernel-tanh, kernel-coth, kernel-sech, kernel-csch, kernel-asinh,
// kernel-acosh, kernel-atanh, kernel-asech, kernel-acsch, kernel-acoth,
// kernel-binomial),
// each against the path the
// mpfr build takes; notime leaves out the timing. Exit status 0 when there is no difference and no bound is
// violated.
#include <gmp.h>
#include <mpfr.h>

#include <algorithm>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <random>
#include <string>
#include <vector>

#include "operations/elementary.h"
#include "operations/elementary_mpfr.h"
#include "operations/fast_math.h"
#include "operations/kernel/kernel.h"
#include "operations/mpfr_exchange.h"
#include "values/extended.h"
#include "values/value_stack.h"

namespace teku {
namespace {

struct Function {
  const char* name;
  Extended (*fast)(Extended);
  Extended (*mpfr)(Extended);
  bool (*fast_only)(Extended, Extended*);
  bool (*approximate)(Extended, fast::Approximation*);
  int (*exact)(mpfr_ptr, mpfr_srcptr, mpfr_rnd_t);
};

const Function kFunctions[] = {
    {"exp", Exp, reference::ExpMpfr, fast::Exp, fast::ApproximateExp, mpfr_exp},
    {"ln", Ln, reference::LnMpfr, fast::Ln, fast::ApproximateLn, mpfr_log},
    {"sin", Sin, reference::SinMpfr, fast::Sin, fast::ApproximateSin, mpfr_sin},
    {"cos", Cos, reference::CosMpfr, fast::Cos, fast::ApproximateCos, mpfr_cos},
    {"atan", Atan, reference::AtanMpfr, fast::Atan, fast::ApproximateAtan, mpfr_atan},
};

// A decimal constant (normal in Extended's range) rounded to the nearest
// Extended by MPFR.
Extended Decimal(const char* text) {
  mpfr_t v;
  mpfr_init2(v, kExtendedPrecision);
  mpfr_set_str(v, text, 10, MPFR_RNDN);
  Extended x = RoundToExtended(v);
  mpfr_clear(v);
  return x;
}

// The bits of v as "EEEE:SSSSSSSSSSSSSSSS", for the report.
std::string Hex(Extended v) {
  char s[40];
  std::snprintf(s, sizeof s, "%04X:%016" PRIX64, SignExponentOf(v), SignificandOf(v));
  return s;
}

bool Same(Extended a, Extended b) {
  if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
  ExtendedBits x = ToBits(a), y = ToBits(b);
  return x.sign_exponent == y.sign_exponent && x.significand == y.significand;
}

class Generator {
 public:
  explicit Generator(uint64_t seed) : rng_(seed) {}

  uint64_t Bits() { return rng_(); }
  Extended Uniform(Extended lo, Extended hi) {
    Extended f = Extended(Bits() >> 1) * 0x1p-63;  // [0, 1)
    return lo + (hi - lo) * f;
  }
  Extended Sign(Extended v) { return (Bits() & 1) ? -v : v; }
  // A random 64-bit significand with the binary exponent e (value in [2^e, 2^(e+1))).
  Extended WithExponent(int e) {
    uint64_t m = Bits() | (uint64_t{1} << 63);
    int field = e + 16383;
    if (field >= 1) return FromBits(static_cast<uint16_t>(field), m);
    // m 2^(e - 63), a subnormal rounded once: the first product is exact
    // and normal (e >= -16445 here), the second rounds.
    return Extended(m) * PowerOfTwo(-163) * PowerOfTwo(e + 100);
  }
  // log-uniform magnitude with exponent in [e0, e1].
  Extended LogUniform(int e0, int e1) {
    return WithExponent(e0 + static_cast<int>(Bits() % static_cast<uint64_t>(e1 - e0 + 1)));
  }
  // Any finite Extended (canonical encodings), sign random.
  Extended AnyFinite() {
    uint16_t field = static_cast<uint16_t>(Bits() % 32767);
    uint64_t m = Bits();
    if (field != 0) m |= uint64_t{1} << 63;
    else m &= ~(uint64_t{1} << 63);
    return Sign(FromBits(field, m));
  }
  // A few ulps (up to 2^spread) around v.
  Extended Near(Extended v, int spread) {
    int64_t steps = static_cast<int64_t>(Bits() % (uint64_t{2} << spread)) - (int64_t{1} << spread);
    Extended r = v;
    Extended toward = steps < 0 ? -kInfinity : kInfinity;
    for (int64_t i = 0; i < std::llabs(steps) && i < 64; ++i) r = NextAfter(r, toward);
    if (std::llabs(steps) >= 64) {
      Extended ulp = NextAfter(fabs(v), kInfinity) - fabs(v);
      r = v + Extended(steps) * ulp;
    }
    return r;
  }

 private:
  std::mt19937_64 rng_;
};

// k pi/2 rounded to Extended.
Extended HalfPiMultiple(uint64_t k, mpfr_ptr tmp) {
  mpfr_const_pi(tmp, MPFR_RNDN);
  mpfr_mul_ui(tmp, tmp, k, MPFR_RNDN);
  mpfr_div_ui(tmp, tmp, 2, MPFR_RNDN);
  return RoundToExtended(tmp);
}

std::vector<Extended> Specials() {
  std::vector<Extended> v = {0.0, -0.0, 1.0, -1.0, 0.5, 2.0, kInfinity, -kInfinity, kQuietNaN,
                       kMaxFinite, -kMaxFinite, kMinNormal, -kMinNormal, kMinSubnormal, -kMinSubnormal,
                       NextAfter(kMinNormal, 0.0), 0x1p-34, -0x1p-34, 0x1p-70, -0x1p-70,
                       0x1p30, -0x1p30, Decimal("0.785"), -Decimal("0.785"), 11356.0, -11355.0, 1.5, 0.75,
                       0x1p80, -0x1p80};
  std::vector<Extended> out;
  for (Extended s : v) {
    out.push_back(s);
    if (isfinite(s)) {
      out.push_back(NextAfter(s, kInfinity));
      out.push_back(NextAfter(s, -kInfinity));
    }
  }
  return out;
}

// One argument of a function's family: a mixture of regions, every binade
// among them (AnyFinite draws the exponent field uniformly).
Extended NextArgument(const std::string& f, Generator& g, mpfr_ptr tmp) {
  unsigned kind = static_cast<unsigned>(g.Bits() % 8);
  Extended x = 0;
  if (f == "exp") {
    switch (kind) {
      case 0: x = g.AnyFinite(); break;
      case 1: x = g.Uniform(-11400, 11400); break;
      case 2: x = g.Sign(g.LogUniform(-80, 14)); break;
      case 3: x = g.Sign(g.LogUniform(-16445, -60)); break;  // tiny, subnormal
      case 4: x = g.Uniform(11354, 11357); break;           // near overflow
      case 5: x = g.Uniform(-11360, -11353); break;         // near the normal range's end
      case 6: {  // near multiples of ln2/64
        Extended k = floor(g.Uniform(-1048000, 1048000));
        static const Extended ln2 = Decimal("0.693147180559945309417232121458176568");
        x = g.Near(k * ln2 / 64, 20);
        break;
      }
      default: x = g.Uniform(-50, 50); break;
    }
  } else if (f == "ln") {
    switch (kind) {
      case 0: x = fabs(g.AnyFinite()); break;
      case 1: x = g.Near(1.0, 40); break;                    // within 2^40 ulps of 1
      case 2: x = 1 + g.Sign(g.LogUniform(-64, -1)); break;  // near 1
      case 3: x = g.LogUniform(-16445, -16383); break;        // subnormal
      case 4: x = g.Near(kMaxFinite, 40); break;                // near the largest
      case 5: x = g.LogUniform(-200, 200); break;
      case 6: x = g.Near(Extended(0.75) + Extended(g.Bits() % 193) / 256 + Extended(1) / 512, 30) * PowerOfTwo(static_cast<int>(g.Bits() % 64) - 32); break;
      default: x = g.Uniform(0, 100); break;
    }
    if (!(x > 0)) x = 1;
  } else if (f == "sin" || f == "cos") {
    switch (kind) {
      case 0: x = g.AnyFinite(); break;  // mostly huge
      case 1: x = g.Sign(g.LogUniform(-70, 40)); break;
      case 2: {  // near multiples of pi/2, up to 2^64 pi/2
        uint64_t k = 1 + g.Bits() % (uint64_t{1} << (1 + g.Bits() % 63));
        x = g.Sign(g.Near(HalfPiMultiple(k, tmp), 12));
        break;
      }
      case 3: x = g.Sign(g.LogUniform(-16445, -30)); break;  // tiny, subnormal
      case 4: x = g.Sign(g.LogUniform(-40, -28)); break;     // around the tiny cut-off
      case 5: x = g.Uniform(-0x1p30, 0x1p30); break;
      case 6: x = g.Sign(g.Near(Decimal("0.785"), 40)); break;
      default: x = g.Uniform(-100, 100); break;
    }
  } else if (f == "asin") {  // asin, acos: [-1, 1] and a little outside
    switch (kind) {
      case 0: x = g.AnyFinite(); break;
      case 1: x = g.Uniform(-1, 1); break;
      case 2: x = g.Sign(g.Near(1.0, 40)); break;
      case 3: x = g.Sign(g.LogUniform(-16445, -30)); break;
      case 4: x = g.Sign(g.LogUniform(-70, -1)); break;
      case 5: x = g.Sign(g.Near((g.Bits() % 257) / Extended(256) + Extended(1) / 512, 30)); break;
      case 6: x = g.Sign(1 - g.LogUniform(-64, -2)); break;
      default: x = g.Sign(g.Near(0.5, 30)); break;
    }
  } else if (f == "arcsec") {  // arcsec, arccsc: |y| >= 1, the reciprocals of asin's
    switch (kind) {
      case 0: x = g.AnyFinite(); break;
      case 1: x = g.Sign(g.LogUniform(0, 70)); break;
      case 2: x = g.Sign(g.Near(1.0, 40)); break;
      case 3: x = g.Sign(g.LogUniform(30, 16383)); break;
      case 4: x = g.Sign(1 / g.Uniform(0, 1)); break;
      case 5: x = g.Sign(1 / g.Near((g.Bits() % 257) / Extended(256) + Extended(1) / 512, 30)); break;
      case 6: x = g.Sign(1 / (1 - g.LogUniform(-64, -2))); break;
      default: x = g.Uniform(-1.5, 1.5); break;
    }
  } else if (f == "sinh") {  // the hyperbolic functions: every size, the ends of the range
    switch (kind) {
      case 0: x = g.AnyFinite(); break;
      case 1: x = g.Sign(g.LogUniform(-70, 14)); break;
      case 2: x = g.Uniform(-11400, 11400); break;
      case 3: x = g.Sign(g.LogUniform(-16445, -30)); break;
      case 4: x = g.Sign(g.Uniform(11354, 11358)); break;  // near overflow
      case 5: x = g.Sign(g.LogUniform(-40, -1)); break;
      case 6: x = g.Sign(g.Uniform(20, 46)); break;        // where e^-x stops mattering
      default: x = g.Uniform(-50, 50); break;
    }
  } else {  // atan
    switch (kind) {
      case 0: x = g.AnyFinite(); break;
      case 1: x = g.Sign(g.LogUniform(-70, 90)); break;
      case 2: x = g.Sign(g.Near(1.0, 40)); break;
      case 3: x = g.Sign(g.LogUniform(-16445, -30)); break;
      case 4: x = g.Sign(g.LogUniform(70, 16383)); break;  // huge
      case 5: x = g.Sign(g.Near((g.Bits() % 257) / Extended(256) + Extended(1) / 512, 30)); break;
      case 6: x = g.Sign(1 / g.Near((g.Bits() % 257) / Extended(256) + Extended(1) / 512, 30)); break;
      default: x = g.Uniform(-100, 100); break;
    }
  }
  return x;
}

// The arguments for one function: the special values, then the mixture.
std::vector<Extended> Arguments(const std::string& f, size_t count, uint64_t seed) {
  Generator g(seed);
  mpfr_t tmp;
  mpfr_init2(tmp, 256);
  std::vector<Extended> xs = Specials();
  xs.reserve(count + xs.size());
  while (xs.size() < count) xs.push_back(NextArgument(f, g, tmp));
  mpfr_clear(tmp);
  return xs;
}

// Arguments where the function is typically used, for timing.
std::vector<Extended> TypicalArguments(const std::string& f, size_t count, uint64_t seed) {
  Generator g(seed);
  std::vector<Extended> xs(count);
  for (Extended& x : xs) {
    if (f == "exp") x = g.Uniform(-50, 50);
    else if (f == "ln") x = g.LogUniform(-100, 100);
    else if (f == "atan") x = g.Sign(g.LogUniform(-20, 20));
    else x = g.Uniform(-100, 100);
  }
  return xs;
}

// Median time of one call, each call timed alone, less the median cost of
// timing nothing.
double MedianNs(Extended (*fn)(Extended), const std::vector<Extended>& xs) {
  using Clock = std::chrono::steady_clock;
  auto median = [](std::vector<double>& v) {
    std::nth_element(v.begin(), v.begin() + v.size() / 2, v.end());
    return v[v.size() / 2];
  };
  std::vector<double> empty, per_call;
  empty.reserve(xs.size());
  per_call.reserve(xs.size());
  volatile uint64_t sink = 0;  // the results' bits, so that no call is dropped
  for (size_t i = 0; i < xs.size(); ++i) {
    auto t0 = Clock::now();
    auto t1 = Clock::now();
    empty.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
  }
  for (Extended x : xs) {
    auto t0 = Clock::now();
    Extended v = fn(x);
    auto t1 = Clock::now();
    sink = sink ^ SignificandOf(v);
    per_call.push_back(std::chrono::duration<double, std::nano>(t1 - t0).count());
  }
  (void)sink;
  return median(per_call) - median(empty);
}

// teku's own functions (operations/kernel/kernel.h), called directly, each
// against the path the mpfr build takes for the same value (MPFR alone, or
// the MPFR computation of the exact value), with the argument family it is
// drawn from.
struct KernelFunction {
  const char* name;
  const char* family;
  Extended (*kernel)(Extended);
  Extended (*mpfr)(Extended);
};

template <Exact f>
Extended ExactByMpfr(Extended y) {
  return by_mpfr::ExactValue(f, y);
}

const KernelFunction kKernelFunctions[] = {
    {"kernel-exp", "exp", KernelExp, reference::ExpMpfr},
    {"kernel-ln", "ln", KernelLn, reference::LnMpfr},
    {"kernel-log10", "ln", KernelLog10, ExactByMpfr<Exact::kLog10>},
    {"kernel-sin", "sin", KernelSin, reference::SinMpfr},
    {"kernel-cos", "sin", KernelCos, reference::CosMpfr},
    {"kernel-tan", "sin", KernelTan, ExactByMpfr<Exact::kTan>},
    {"kernel-sec", "sin", KernelSec, ExactByMpfr<Exact::kSec>},
    {"kernel-csc", "sin", KernelCsc, ExactByMpfr<Exact::kCsc>},
    {"kernel-cot", "sin", KernelCot, ExactByMpfr<Exact::kCot>},
    {"kernel-atan", "atan", KernelAtan, reference::AtanMpfr},
    {"kernel-asin", "asin", KernelAsin, ExactByMpfr<Exact::kAsin>},
    {"kernel-acos", "asin", KernelAcos, ExactByMpfr<Exact::kAcos>},
    {"kernel-arcsec", "arcsec", KernelArcsec, ExactByMpfr<Exact::kArcsec>},
    {"kernel-arccsc", "arcsec", KernelArccsc, ExactByMpfr<Exact::kArccsc>},
    {"kernel-sinh", "sinh", KernelSinh, ExactByMpfr<Exact::kSinh>},
    {"kernel-cosh", "sinh", KernelCosh, ExactByMpfr<Exact::kCosh>},
    {"kernel-tanh", "sinh", KernelTanh, ExactByMpfr<Exact::kTanh>},
    {"kernel-coth", "sinh", KernelCoth, ExactByMpfr<Exact::kCoth>},
    {"kernel-sech", "sinh", KernelSech, ExactByMpfr<Exact::kSech>},
    {"kernel-csch", "sinh", KernelCsch, ExactByMpfr<Exact::kCsch>},
    {"kernel-asinh", "sinh", KernelAsinh, ExactByMpfr<Exact::kAsinh>},
    {"kernel-acosh", "arcsec", KernelAcosh, ExactByMpfr<Exact::kAcosh>},
    {"kernel-atanh", "asin", KernelAtanh, ExactByMpfr<Exact::kAtanh>},
    {"kernel-asech", "asin", KernelAsech, ExactByMpfr<Exact::kAsech>},
    {"kernel-acsch", "sinh", KernelAcsch, ExactByMpfr<Exact::kAcsch>},
    {"kernel-acoth", "arcsec", KernelAcoth, ExactByMpfr<Exact::kAcoth>},
};

// The special values, then COUNT arguments drawn one at a time (so that
// 10^8 of them take no memory).
int VerifyKernel(const KernelFunction& fn, size_t count, uint64_t seed) {
  Generator g(seed);
  mpfr_t tmp;
  mpfr_init2(tmp, 256);
  const std::vector<Extended> specials = Specials();
  uint64_t differences = 0;
  for (size_t i = 0; i < count; ++i) {
    const Extended x = i < specials.size() ? specials[i] : NextArgument(fn.family, g, tmp);
    const Extended got = fn.kernel(x), want = fn.mpfr(x);
    if (!Same(got, want) && ++differences <= 20)
      std::printf("DIFFERENCE %s(%s): got %s, MPFR %s\n", fn.name, Hex(x).c_str(), Hex(got).c_str(),
                  Hex(want).c_str());
  }
  mpfr_clear(tmp);
  std::printf("%s arguments %zu  differences %" PRIu64 "\n", fn.name, count, differences);
  return differences == 0 ? 0 : 1;
}

// The two-operand functions x^y, x^(1/y) and ln x / ln y against the mpfr
// build's path: x from the logarithm's family (and now and then its
// negative, whole), y small and whole, halves, fractional, huge and tiny,
// and for the power such that the result lies near the range's ends.
struct KernelFunction2 {
  const char* name;
  Extended (*kernel)(Extended, Extended);
  Exact exact;
};

const KernelFunction2 kKernelFunctions2[] = {
    {"kernel-pow", KernelPow, Exact::kPow},
    {"kernel-root", KernelRoot, Exact::kRoot},
    {"kernel-logbase", KernelLogBase, Exact::kLogBase},
};

int VerifyKernel2(const KernelFunction2& fn, size_t count, uint64_t seed) {
  Generator g(seed);
  mpfr_t tmp;
  mpfr_init2(tmp, 256);
  uint64_t differences = 0;
  for (size_t i = 0; i < count; ++i) {
    Extended x = NextArgument("ln", g, tmp), y;
    switch (g.Bits() % 6) {
      case 0: y = Extended(static_cast<int64_t>(g.Bits() % 129) - 64); break;
      case 1: y = g.Uniform(-100, 100); break;
      case 2: y = g.AnyFinite(); break;
      case 3: y = g.Sign(g.LogUniform(-70, 14)); break;
      case 4: y = Extended(static_cast<int64_t>(g.Bits() % 33) - 16) / 2; break;  // halves
      default:
        y = fn.exact == Exact::kLogBase ? NextArgument("ln", g, tmp)
                                        : g.Uniform(-11400, 11400) / fabs(reference::LnMpfr(x));
        if (fn.exact == Exact::kRoot) y = 1 / y;  // x^(1/y) near the range's ends
        break;
    }
    if (g.Bits() % 8 == 0) x = -floor(x);
    const Extended got = fn.kernel(x, y), want = by_mpfr::ExactValue(fn.exact, x, y);
    if (!Same(got, want) && ++differences <= 20)
      std::printf("DIFFERENCE %s(%s, %s): got %s, MPFR %s\n", fn.name, Hex(x).c_str(), Hex(y).c_str(),
                  Hex(got).c_str(), Hex(want).c_str());
  }
  mpfr_clear(tmp);
  std::printf("%s arguments %zu  differences %" PRIu64 "\n", fn.name, count, differences);
  return differences == 0 ? 0 : 1;
}

// C(n, r) rounded once: the exact integer (GMP's), or infinite where
// C(n, r) >= (n / k)^k, k = min(r, n - r), already exceeds the range (the
// exact integer then has at most some 40000 bits wherever it is computed).
// The MPFR path's exp(lngamma ...) at 256 bits is not the judge: it misses
// exact ties (C(132, 115) is a midpoint between two Extended values and
// rounds to even; 256 bits put it just below).
Extended BinomialJudge(int64_t n, int64_t r) {
  const int64_t k = r < n - r ? r : n - r;
  if (k == 0) return 1;
  if (static_cast<double>(k) * std::log2(static_cast<double>(n) / static_cast<double>(k)) > 16400)
    return kInfinity;
  mpz_t c;
  mpz_init(c);
  mpz_bin_uiui(c, static_cast<unsigned long>(n), static_cast<unsigned long>(k));
  mpfr_t v;
  mpfr_init2(v, static_cast<mpfr_prec_t>(mpz_sizeinbase(c, 2) + 1));
  mpfr_set_z(v, c, MPFR_RNDN);  // exact
  const Extended e = RoundToExtended(v);
  mpfr_clear(v);
  mpz_clear(c);
  return e;
}

// C(n, r) for whole n >= r >= 1 below 2^31, as the combination words ask
// for it once their steps overflow: n of every size, r small, near n / 2,
// near n and anywhere, so that the results lie on both sides of the
// overflow threshold and far beyond it.
int VerifyBinomial(size_t count, uint64_t seed) {
  Generator g(seed);
  uint64_t differences = 0;
  for (size_t i = 0; i < count; ++i) {
    const int64_t n = 1 + static_cast<int64_t>(g.Bits() % (uint64_t{1} << (1 + g.Bits() % 31)));
    int64_t r;
    switch (g.Bits() % 4) {
      case 0: r = 1 + static_cast<int64_t>(g.Bits() % 3000); break;
      case 1: r = n / 2 + static_cast<int64_t>(g.Bits() % 64) - 32; break;
      case 2: r = n - static_cast<int64_t>(g.Bits() % 3000); break;
      default: r = 1 + static_cast<int64_t>(g.Bits() % static_cast<uint64_t>(n)); break;
    }
    if (r < 1) r = 1;
    if (r > n) r = n;
    const Extended x = Extended(n), y = Extended(r);
    const Extended got = KernelBinomial(x, y), want = BinomialJudge(n, r);
    if (!Same(got, want) && ++differences <= 20)
      std::printf("DIFFERENCE kernel-binomial(%" PRId64 ", %" PRId64 "): got %s, MPFR %s\n", n, r,
                  Hex(got).c_str(), Hex(want).c_str());
  }
  std::printf("kernel-binomial arguments %zu  differences %" PRIu64 "\n", count, differences);
  return differences == 0 ? 0 : 1;
}

// The decimal conversion's judge: the whole text converted by MPFR at 64
// bits in Extended's range, subnormals rounded once.
Extended DecimalByMpfr(const std::string& text) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  mpfr_t r;
  mpfr_init2(r, kExtendedPrecision);
  int t = mpfr_strtofr(r, text.c_str(), nullptr, 10, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended v = GetMpfr(r);
  mpfr_clear(r);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}

// A random decimal text of the kinds the number reader hands over: the
// digits of a random Extended written to 17..40 significant digits (near
// values and so near rounding boundaries), or the exact midpoint between two
// neighbours perturbed in its last digit, or random digits of any length;
// the power of ten over the whole range.
std::string DecimalText(Generator& g, mpfr_ptr m) {
  const unsigned kind = static_cast<unsigned>(g.Bits() % 4);
  std::string text;
  if (kind <= 1) {
    Extended x = fabs(g.AnyFinite());
    SetMpfr(m, x);
    if (kind == 1) {  // the midpoint above x, exact at 80 bits
      mpfr_t n;
      mpfr_init2(n, 80);
      Extended next = NextAfter(x, kInfinity);
      if (isinf(next))
        mpfr_set_ui_2exp(n, 1, 16384, MPFR_RNDN);
      else
        SetMpfr(n, next);
      mpfr_add(m, m, n, MPFR_RNDN);
      mpfr_div_2ui(m, m, 1, MPFR_RNDN);
      mpfr_clear(n);
    }
    const size_t digits = kind == 1 ? 12000 : 17 + g.Bits() % 24;
    mpfr_exp_t e;
    char* s = mpfr_get_str(nullptr, &e, 10, digits, m, MPFR_RNDN);
    std::string d = s;
    mpfr_free_str(s);
    if (kind == 1) {
      while (d.size() > 1 && d.back() == '0') d.pop_back();
      switch (g.Bits() % 3) {
        case 0: break;                                          // the tie itself
        case 1: d += std::string(g.Bits() % 40, '0') + "1"; break;  // just above
        default:                                                // just below
          d.back() = static_cast<char>(d.back() - 1);
          d += std::string(1 + g.Bits() % 40, '9');
      }
    }
    text = "0." + d + "E" + std::to_string(static_cast<long>(e));
  } else {
    const size_t length = kind == 2 ? 1 + g.Bits() % 40 : 40 + g.Bits() % 3000;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('0' + g.Bits() % 10);
    if (g.Bits() % 2) text.insert(g.Bits() % (text.size() + 1), ".");
    const int64_t e = static_cast<int64_t>(g.Bits() % 10400) - 5200;
    text += (e < 0 ? "E-" : "E+") + std::to_string(e < 0 ? -e : e);
  }
  return text;
}

int VerifyDecimal(size_t count, uint64_t seed) {
  Generator g(seed);
  mpfr_t m;
  mpfr_init2(m, 80);
  uint64_t differences = 0;
  for (size_t i = 0; i < count; ++i) {
    const std::string text = DecimalText(g, m);
    const Extended got = ParseDecimal(text), want = DecimalByMpfr(text);
    if (!Same(got, want) && ++differences <= 20)
      std::printf("DIFFERENCE decimal(%s...%zu characters): got %s, MPFR %s\n", text.substr(0, 40).c_str(),
                  text.size(), Hex(got).c_str(), Hex(want).c_str());
  }
  mpfr_clear(m);
  std::printf("decimal texts %zu  differences %" PRIu64 "\n", count, differences);
  return differences == 0 ? 0 : 1;
}

// The exact mean's judge: the sum at the exact sum's width, one division
// rounded to 64 bits, then into Extended's range.
Extended MeanByMpfr(const ValueStack& values, uint64_t divisor) {
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t sum, v, d, r;
  mpfr_init2(sum, 16445 + 16384 + 64 + 64);
  mpfr_inits2(kExtendedPrecision, v, d, r, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_zero(sum, 1);
  for (size_t i = 0; i < values.size(); ++i) {
    SetMpfr(v, values.At(i));
    mpfr_add(sum, sum, v, MPFR_RNDN);
  }
  mpfr_set_uj_2exp(d, divisor, 0, MPFR_RNDN);
  int t = mpfr_div(r, sum, d, MPFR_RNDN);
  mpfr_set_emin(kExtendedEmin);
  mpfr_set_emax(kExtendedEmax);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  const Extended result = GetMpfr(r);
  mpfr_clears(sum, v, d, r, static_cast<mpfr_ptr>(nullptr));
  return result;
}

// Stacks of 1 to 64 values (now and then thousands) whose magnitudes lie
// over the whole range, many near the largest, signs mixed, some values
// cancelled by their negatives; counts of every size.
int VerifyMean(size_t count, uint64_t seed) {
  Generator g(seed);
  uint64_t differences = 0;
  for (size_t i = 0; i < count; ++i) {
    ValueStack s;
    const size_t size = 1 + g.Bits() % (i % 100 == 0 ? 3000 : 64);
    for (size_t j = 0; j < size; ++j) {
      Extended v;
      switch (g.Bits() % 4) {
        case 0: v = g.AnyFinite(); break;
        case 1: v = g.Sign(g.LogUniform(16380, 16383)); break;
        case 2: v = g.Sign(g.LogUniform(-16445, -16300)); break;
        default: v = g.Sign(g.LogUniform(-64, 64)); break;
      }
      s.Push(v);
      if (g.Bits() % 5 == 0) s.Push(-v);
    }
    uint64_t divisor = g.Bits() % 3 == 0 ? g.Bits() >> (g.Bits() % 64) : s.size();
    if (divisor == 0) divisor = 1;
    const Extended got = ExactMean(s, divisor), want = MeanByMpfr(s, divisor);
    if (!Same(got, want) && ++differences <= 20)
      std::printf("DIFFERENCE mean of %zu values / %" PRIu64 ": got %s, MPFR %s\n", s.size(), divisor,
                  Hex(got).c_str(), Hex(want).c_str());
  }
  std::printf("mean stacks %zu  differences %" PRIu64 "\n", count, differences);
  return differences == 0 ? 0 : 1;
}

int Main(int argc, char** argv) {
  if (argc < 2) {
    std::fprintf(stderr, "usage: %s exp|ln|sin|cos|atan|decimal|mean [COUNT [SEED [notime]]]\n", argv[0]);
    return 2;
  }
  std::string name = argv[1];
  size_t count = argc > 2 ? std::strtoull(argv[2], nullptr, 10) : 10000000;
  uint64_t seed = argc > 3 ? std::strtoull(argv[3], nullptr, 10) : 20240601;
  const bool timing = !(argc > 4 && std::strcmp(argv[4], "notime") == 0);
  if (name == "decimal") return VerifyDecimal(count, seed);
  if (name == "kernel-binomial") return VerifyBinomial(count, seed);
  for (const KernelFunction2& k : kKernelFunctions2)
    if (name == k.name) return VerifyKernel2(k, count, seed);
  for (const KernelFunction& k : kKernelFunctions)
    if (name == k.name) return VerifyKernel(k, count, seed);
  if (name == "mean") return VerifyMean(count, seed);
  const Function* fn = nullptr;
  for (const Function& f : kFunctions)
    if (name == f.name) fn = &f;
  if (!fn) {
    std::fprintf(stderr, "unknown function %s\n", name.c_str());
    return 2;
  }

  std::vector<Extended> xs = Arguments(name, count, seed);
  uint64_t differences = 0, fast_hits = 0, bound_checks = 0, bound_violations = 0;
  double worst_ratio = 0;  // observed error / claimed bound
  mpfr_t exact, approx;
  mpfr_inits2(320, exact, approx, static_cast<mpfr_ptr>(nullptr));
  for (size_t i = 0; i < xs.size(); ++i) {
    Extended x = xs[i];
    Extended got = fn->fast(x);
    Extended want = fn->mpfr(x);
    if (!Same(got, want)) {
      if (++differences <= 20)
        std::printf("DIFFERENCE %s(%s): got %s, MPFR %s\n", fn->name, Hex(x).c_str(), Hex(got).c_str(), Hex(want).c_str());
    }
    Extended fast_value;
    if (fn->fast_only(x, &fast_value)) ++fast_hits;
    // Check the claimed bound on every 8th argument (the costly part).
    fast::Approximation a;
    if (i % 8 == 0 && fn->approximate(x, &a)) {
      ++bound_checks;
      mpfr_set_emin(mpfr_get_emin_min());
      mpfr_set_emax(mpfr_get_emax_max());
      SetMpfr(exact, x);
      fn->exact(exact, exact, MPFR_RNDN);
      mpfr_mul_2si(exact, exact, -a.scale, MPFR_RNDN);
      SetMpfr(approx, a.hi);
      mpfr_t lo;
      mpfr_init2(lo, 64);
      SetMpfr(lo, a.lo);
      mpfr_add(approx, approx, lo, MPFR_RNDN);
      mpfr_clear(lo);
      mpfr_sub(approx, approx, exact, MPFR_RNDN);
      mpfr_abs(approx, approx, MPFR_RNDN);
      double rel;
      if (mpfr_zero_p(exact)) {
        rel = mpfr_zero_p(approx) ? 0 : HUGE_VAL;
      } else {
        mpfr_div(approx, approx, exact, MPFR_RNDN);
        mpfr_abs(approx, approx, MPFR_RNDN);
        rel = mpfr_get_d(approx, MPFR_RNDU);
      }
      double ratio = a.bound > 0 ? rel / static_cast<double>(a.bound) : (rel > 0 ? HUGE_VAL : 0);
      if (!(ratio <= 1.0)) {
        if (++bound_violations <= 20)
          std::printf("BOUND VIOLATED %s(%s): relative error %g, bound %g\n", fn->name, Hex(x).c_str(), rel,
                      static_cast<double>(a.bound));
      }
      if (ratio > worst_ratio) worst_ratio = ratio;
      mpfr_set_emin(kExtendedEmin);
      mpfr_set_emax(kExtendedEmax);
    }
  }
  mpfr_clears(exact, approx, static_cast<mpfr_ptr>(nullptr));

  std::printf("%-4s arguments %zu  differences %" PRIu64 "  fast path decided %" PRIu64
              " (%.4f%%)  bound checks %" PRIu64 " violations %" PRIu64 " worst error/bound %.3g\n",
              fn->name, xs.size(), differences, fast_hits, 100.0 * fast_hits / xs.size(), bound_checks,
              bound_violations, worst_ratio);
  if (!timing) return differences == 0 && bound_violations == 0 ? 0 : 1;
  std::vector<Extended> typical = TypicalArguments(name, 400000, seed + 1);
  std::vector<Extended> mixed(xs.begin(), xs.begin() + std::min<size_t>(xs.size(), 400000));
  double fast_typ = MedianNs(fn->fast, typical), mpfr_typ = MedianNs(fn->mpfr, typical);
  double fast_mix = MedianNs(fn->fast, mixed), mpfr_mix = MedianNs(fn->mpfr, mixed);

  std::printf("%-4s median ns/call  typical: fast %.0f  MPFR %.0f   whole-domain mix: fast %.0f  MPFR %.0f\n",
              fn->name, fast_typ, mpfr_typ, fast_mix, mpfr_mix);
  return differences == 0 && bound_violations == 0 ? 0 : 1;
}

}  // namespace
}  // namespace teku

int main(int argc, char** argv) { return teku::Main(argc, argv); }
