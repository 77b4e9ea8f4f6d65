// Compares SoftExtended, bit for bit, with the x87 unit it stands in for:
// every arithmetic operation, the square root, the conversions and the
// rounding functions, on operands drawn to land on the hard places — ties,
// cases a dropped sticky bit would decide, subnormal operands and results,
// the overflow threshold, signed zeros, cancellation, NaNs. For the four
// arithmetic operations MPFR computes the exact result, so that the tool
// can say how many of its cases were ties, were decided by the sticky bit,
// or were subnormal: a comparison that never met a tie would prove little.
// With --time it also times dependent chains of each operation, soft
// against x87.
//
//   teku_verify_extended [COUNT [SEED]]    COUNT cases per operation (10^7)
//   teku_verify_extended --time [STEPS]
//
// Exit status 0 when there is no difference. x86-64 only: the x87 unit is
// the reference.
#include <cstdint>  // before mpfr.h, for mpfr_set_uj_2exp

#include <mpfr.h>

#include <algorithm>
#include <atomic>
#include <chrono>
#include <cinttypes>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <functional>
#include <random>
#include <string>
#include <thread>
#include <vector>

#include "extended_cases.h"
#include "values/soft_extended.h"

#if !defined(__x86_64__) && !defined(__i386__)
#error "verify_extended needs the x87 unit as its reference"
#endif

namespace {

using teku::SoftExtended;
using namespace extended_cases;

// ---- The reference: the x87 unit, through long double ---------------------
using X87 = long double;

X87 ToX87(SoftExtended v) {
  X87 x = 0;
  const uint64_t m = v.significand();
  const uint16_t se = v.sign_exponent();
  std::memcpy(&x, &m, 8);
  std::memcpy(reinterpret_cast<char*>(&x) + 8, &se, 2);
  return x;
}

SoftExtended FromX87(X87 x) {
  uint64_t m = 0;
  uint16_t se = 0;
  std::memcpy(&m, &x, 8);
  std::memcpy(&se, reinterpret_cast<const char*>(&x) + 8, 2);
  return SoftExtended::FromBits(se, m);
}

bool Same(SoftExtended a, SoftExtended b) {
  return a.sign_exponent() == b.sign_exponent() && a.significand() == b.significand();
}

uint64_t DoubleBits(double d) {
  uint64_t b = 0;
  std::memcpy(&b, &d, 8);
  return b;
}

double DoubleFromBits(uint64_t b) {
  double d = 0;
  std::memcpy(&d, &b, 8);
  return d;
}

// ---- Exact results through MPFR, to count what the cases reached ----------
void ToMpfr(mpfr_ptr out, SoftExtended v) {
  const int field = v.sign_exponent() & 0x7FFF;
  mpfr_set_uj_2exp(out, v.significand(), std::max(field, 1) - kBias - 63, MPFR_RNDN);
  if (v.sign_exponent() & 0x8000) mpfr_neg(out, out, MPFR_RNDN);
}

struct Tally {
  uint64_t cases = 0;
  uint64_t differences = 0;
  uint64_t ties = 0;            // exact result halfway between two Extendeds
  uint64_t sticky_decides = 0;  // guard bit set and only the sticky bits break the tie
  uint64_t subnormal = 0;       // subnormal (or underflowed to zero) results of finite nonzero operands
  uint64_t overflow = 0;        // finite operands, infinite result
  uint64_t zero = 0;            // zero results
  uint64_t nan = 0;             // NaN results
  void Add(const Tally& t) {
    cases += t.cases;
    differences += t.differences;
    ties += t.ties;
    sticky_decides += t.sticky_decides;
    subnormal += t.subnormal;
    overflow += t.overflow;
    zero += t.zero;
    nan += t.nan;
  }
};

// Classifies an exact (or, if inexact at 20000 bits, far from any midpoint)
// result: the precision it is rounded to is 64 bits in the normal range and
// fewer below it, the last place never finer than 2^-16445.
void ClassifyExact(mpfr_srcptr exact, bool exact_flag, Tally& t, mpfr_ptr scratch) {
  if (mpfr_zero_p(exact) || !mpfr_number_p(exact)) return;
  const long e = mpfr_get_exp(exact);  // exact in [2^(e-1), 2^e)
  const long precision = std::min<long>(64, e + 16445);
  if (e - 1 < -16382) ++t.subnormal;
  if (precision < 0) return;
  // Truncated to precision + 1 bits: the kept bits and the guard bit.
  mpfr_set_prec(scratch, std::max<long>(precision + 1, 1));
  mpfr_set(scratch, exact, MPFR_RNDZ);
  const bool guard_only_is_half =
      mpfr_min_prec(scratch) == static_cast<mpfr_prec_t>(precision + 1);
  if (!guard_only_is_half) return;
  if (exact_flag && mpfr_equal_p(scratch, exact)) {
    ++t.ties;
  } else {
    // Truncated to the guard bit it looks like a tie; only the sticky bits
    // say it is above. When the kept value is even, dropping them rounds
    // down instead of up.
    ++t.sticky_decides;
  }
}

void Record(Tally& t, SoftExtended expected, SoftExtended got, const char* op, SoftExtended a,
            SoftExtended b) {
  ++t.cases;
  const int field = expected.sign_exponent() & 0x7FFF;
  if (field == 0 && expected.significand() == 0) ++t.zero;
  if (field == 0x7FFF && (expected.significand() << 1) != 0) ++t.nan;
  if (!Same(expected, got)) {
    if (t.differences < 5) {
      std::printf("  %s %04x:%016" PRIx64 " %04x:%016" PRIx64 ": x87 %04x:%016" PRIx64
                  " soft %04x:%016" PRIx64 "\n",
                  op, a.sign_exponent(), a.significand(), b.sign_exponent(), b.significand(),
                  expected.sign_exponent(), expected.significand(), got.sign_exponent(),
                  got.significand());
    }
    ++t.differences;
  }
}

// ---- The arithmetic operations and the square root --------------------------
Tally VerifyArithmetic(Arith op, uint64_t count, uint64_t seed) {
  Draw g(seed);
  Tally t;
  mpfr_t x, y, exact, scratch;
  mpfr_inits2(20000, x, y, exact, nullptr);
  mpfr_init2(scratch, 65);
  const char* name = op == Arith::kAdd        ? "add"
                     : op == Arith::kSubtract ? "sub"
                     : op == Arith::kMultiply ? "mul"
                                              : "div";
  for (uint64_t i = 0; i < count; ++i) {
    SoftExtended a, b;
    ArithmeticPair(g, op, a, b);
    volatile X87 xa = ToX87(a), xb = ToX87(b);
    SoftExtended expected, got;
    switch (op) {
      case Arith::kAdd: expected = FromX87(xa + xb); got = a + b; break;
      case Arith::kSubtract: expected = FromX87(xa - xb); got = a - b; break;
      case Arith::kMultiply: expected = FromX87(xa * xb); got = a * b; break;
      case Arith::kDivide: expected = FromX87(xa / xb); got = a / b; break;
    }
    Record(t, expected, got, name, a, b);
    if (isfinite(a) && isfinite(b) && a != 0 && b != 0) {
      if (isinf(expected)) ++t.overflow;
      ToMpfr(x, a);
      ToMpfr(y, b);
      int inexact = 0;
      switch (op) {
        case Arith::kAdd: inexact = mpfr_add(exact, x, y, MPFR_RNDN); break;
        case Arith::kSubtract: inexact = mpfr_sub(exact, x, y, MPFR_RNDN); break;
        case Arith::kMultiply: inexact = mpfr_mul(exact, x, y, MPFR_RNDN); break;
        case Arith::kDivide: inexact = mpfr_div(exact, x, y, MPFR_RNDN); break;
      }
      ClassifyExact(exact, inexact == 0, t, scratch);
    }
  }
  mpfr_clears(x, y, exact, scratch, nullptr);
  return t;
}

Tally VerifySqrt(uint64_t count, uint64_t seed) {
  Draw g(seed);
  Tally t;
  for (uint64_t i = 0; i < count; ++i) {
    const SoftExtended a = SqrtOperand(g);
    volatile X87 xa = ToX87(a);
    Record(t, FromX87(__builtin_sqrtl(xa)), sqrt(a), "sqrt", a, SoftExtended());
  }
  return t;
}

// ---- Conversions and rounding functions ----------------------------------
// Values around the integers: fields from 1/8 to 2^66, fractions often
// exactly 1/2, just beside it, or zero.
SoftExtended AroundIntegers(Draw& g) {
  if (g.OneIn(20)) return g.Special();
  const int field = kBias - 3 + static_cast<int>(g.Below(70));
  uint64_t m = g.Significand();
  const int drop = kBias + 63 - field;  // fraction bits
  if (drop >= 1 && drop <= 63) {
    const uint64_t unit = uint64_t{1} << drop;
    const uint64_t fraction_pattern[] = {unit >> 1, (unit >> 1) + 1, (unit >> 1) - 1, 0, 1, unit - 1};
    const uint64_t f = fraction_pattern[g.Below(6)] & (unit - 1);
    if (!g.OneIn(4)) m = (m & ~(unit - 1)) | f;
  }
  return Draw::Make(g.Sign(), field, m);
}

// Near the boundaries of the integer types: 2^31, 2^32, 2^63, 2^64.
SoftExtended AroundIntegerLimits(Draw& g) {
  const int powers[] = {31, 32, 63, 64};
  const int p = powers[g.Below(4)];
  const int field = kBias + p - 1 + static_cast<int>(g.Below(3)) - 1;
  uint64_t m = g.OneIn(2) ? kTop : ~g.Below(4);
  if (g.OneIn(3)) m = g.Significand();
  return Draw::Make(g.Sign(), field, m);
}

// Extendeds around the double range and its ties: the low 11 bits (or more,
// for subnormal doubles) at or beside half.
SoftExtended ForDouble(Draw& g) {
  if (g.OneIn(20)) return g.Special();
  int unbiased = 0;
  switch (g.Below(5)) {
    case 0: unbiased = -1022 - static_cast<int>(g.Below(56)); break;  // subnormal doubles
    case 1: unbiased = 1020 + static_cast<int>(g.Below(6)); break;    // overflow threshold
    case 2: unbiased = static_cast<int>(g.Below(0x7FFE)) - kBias; break;
    default: unbiased = static_cast<int>(g.Below(200)) - 100; break;
  }
  // Bits dropped: 11 in the normal double range, more below it.
  const int dropped = std::clamp(11 + std::max(0, -1022 - unbiased), 11, 64);
  uint64_t m = g.Significand();
  if (dropped < 64 && !g.OneIn(4)) {
    const uint64_t unit = uint64_t{1} << dropped;
    const uint64_t patterns[] = {unit >> 1, (unit >> 1) + 1, (unit >> 1) - 1, 0, unit - 1};
    m = (m & ~(unit - 1)) | patterns[g.Below(5)];
  }
  return Draw::Make(g.Sign(), unbiased + kBias, m);
}

enum class Unary { kTrunc, kRint, kFloor, kToDouble, kToInt64, kToUint64, kToInt32, kToUint32 };

Tally VerifyUnary(Unary op, uint64_t count, uint64_t seed) {
  Draw g(seed);
  Tally t;
  static const char* const names[] = {"trunc", "rint", "floor", "to double", "to int64",
                                      "to uint64", "to int32", "to uint32"};
  const char* name = names[static_cast<int>(op)];
  for (uint64_t i = 0; i < count; ++i) {
    SoftExtended a;
    const uint64_t kind = g.Below(8);
    if (op == Unary::kToDouble) {
      a = kind < 6 ? ForDouble(g) : g.Any();
    } else if (op >= Unary::kToInt64) {
      a = kind < 3 ? AroundIntegerLimits(g) : kind < 6 ? AroundIntegers(g) : g.Any();
    } else {
      a = kind < 6 ? AroundIntegers(g) : g.Any();
    }
    volatile X87 xa = ToX87(a);
    SoftExtended expected, got;
    switch (op) {
      case Unary::kTrunc: expected = FromX87(__builtin_truncl(xa)); got = trunc(a); break;
      case Unary::kRint: expected = FromX87(__builtin_rintl(xa)); got = rint(a); break;
      case Unary::kFloor: expected = FromX87(__builtin_floorl(xa)); got = floor(a); break;
      case Unary::kToDouble:
        expected = SoftExtended::FromBits(0, DoubleBits(static_cast<double>(xa)));
        got = SoftExtended::FromBits(0, DoubleBits(static_cast<double>(a)));
        break;
      case Unary::kToInt64:
        expected = SoftExtended::FromBits(0, static_cast<uint64_t>(static_cast<long long>(xa)));
        got = SoftExtended::FromBits(0, static_cast<uint64_t>(static_cast<long long>(a)));
        break;
      case Unary::kToUint64:
        expected = SoftExtended::FromBits(0, static_cast<unsigned long long>(xa));
        got = SoftExtended::FromBits(0, static_cast<unsigned long long>(a));
        break;
      case Unary::kToInt32:
        expected = SoftExtended::FromBits(0, static_cast<uint32_t>(static_cast<int>(xa)));
        got = SoftExtended::FromBits(0, static_cast<uint32_t>(static_cast<int>(a)));
        break;
      case Unary::kToUint32:
        expected = SoftExtended::FromBits(0, static_cast<unsigned>(xa));
        got = SoftExtended::FromBits(0, static_cast<unsigned>(a));
        break;
    }
    Record(t, expected, got, name, a, SoftExtended());
  }
  return t;
}

enum class From { kInt64, kUint64, kDouble };

Tally VerifyFrom(From op, uint64_t count, uint64_t seed) {
  Draw g(seed);
  Tally t;
  const char* name = op == From::kInt64 ? "from int64" : op == From::kUint64 ? "from uint64" : "from double";
  for (uint64_t i = 0; i < count; ++i) {
    uint64_t bits = g.Bits() >> g.Below(64);
    if (g.OneIn(8)) bits = g.OneIn(2) ? ~g.Below(4) : (kTop ^ g.Below(4));
    if (op == From::kDouble) {
      // Any double, subnormals, NaNs (quiet and signalling) and infinities
      // among them; often the exponent field at its ends.
      bits = g.Bits();
      switch (g.Below(4)) {
        case 0: bits &= ~(uint64_t{0x7FF} << 52); break;  // subnormal or zero
        case 1: bits |= uint64_t{0x7FF} << 52; if (g.OneIn(4)) bits &= ~((uint64_t{1} << 52) - 1) | (g.OneIn(2) ? 0 : 1); break;
        default: break;
      }
    }
    volatile uint64_t v = bits;
    SoftExtended expected, got;
    switch (op) {
      case From::kInt64: expected = FromX87(static_cast<X87>(static_cast<long long>(v))); got = SoftExtended(static_cast<long long>(v)); break;
      case From::kUint64: expected = FromX87(static_cast<X87>(static_cast<unsigned long long>(v))); got = SoftExtended(static_cast<unsigned long long>(v)); break;
      case From::kDouble: {
        volatile double d = DoubleFromBits(v);
        expected = FromX87(static_cast<X87>(d));
        got = SoftExtended(static_cast<double>(d));
        break;
      }
    }
    Record(t, expected, got, name, SoftExtended::FromBits(0, v), SoftExtended());
  }
  return t;
}

// Comparisons: the four orderings and equality as a 5-bit pattern.
Tally VerifyCompare(uint64_t count, uint64_t seed) {
  Draw g(seed);
  Tally t;
  for (uint64_t i = 0; i < count; ++i) {
    SoftExtended a = g.Any();
    SoftExtended b = g.OneIn(2) ? g.Any() : g.OneIn(2) ? Cancelling(g, a) : g.Near(a, 2);
    if (g.OneIn(10)) b = SoftExtended::FromBits(a.sign_exponent() ^ 0x8000, a.significand());
    volatile X87 xa = ToX87(a), xb = ToX87(b);
    const X87 ra = xa, rb = xb;
    const uint64_t expected = (ra < rb) | (ra <= rb) << 1 | (ra > rb) << 2 | (ra >= rb) << 3 |
                              (ra == rb) << 4 | (ra != rb) << 5;
    const uint64_t got = (a < b) | (a <= b) << 1 | (a > b) << 2 | (a >= b) << 3 |
                         (a == b) << 4 | (a != b) << 5;
    Record(t, SoftExtended::FromBits(0, expected), SoftExtended::FromBits(0, got), "compare", a, b);
  }
  return t;
}

struct Job {
  const char* name;
  std::function<Tally(uint64_t, uint64_t)> run;
  bool exact_counts;  // ties and sticky counted through MPFR
};

int Verify(uint64_t count, uint64_t seed) {
  const std::vector<Job> jobs = {
      {"add", [](uint64_t n, uint64_t s) { return VerifyArithmetic(Arith::kAdd, n, s); }, true},
      {"subtract", [](uint64_t n, uint64_t s) { return VerifyArithmetic(Arith::kSubtract, n, s); }, true},
      {"multiply", [](uint64_t n, uint64_t s) { return VerifyArithmetic(Arith::kMultiply, n, s); }, true},
      {"divide", [](uint64_t n, uint64_t s) { return VerifyArithmetic(Arith::kDivide, n, s); }, true},
      {"sqrt", VerifySqrt, false},
      {"trunc", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kTrunc, n, s); }, false},
      {"rint", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kRint, n, s); }, false},
      {"floor", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kFloor, n, s); }, false},
      {"to double", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kToDouble, n, s); }, false},
      {"to int64", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kToInt64, n, s); }, false},
      {"to uint64", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kToUint64, n, s); }, false},
      {"to int32", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kToInt32, n, s); }, false},
      {"to uint32", [](uint64_t n, uint64_t s) { return VerifyUnary(Unary::kToUint32, n, s); }, false},
      {"from int64", [](uint64_t n, uint64_t s) { return VerifyFrom(From::kInt64, n, s); }, false},
      {"from uint64", [](uint64_t n, uint64_t s) { return VerifyFrom(From::kUint64, n, s); }, false},
      {"from double", [](uint64_t n, uint64_t s) { return VerifyFrom(From::kDouble, n, s); }, false},
      {"compare", VerifyCompare, false},
  };
  // Every operation in four slices, one per thread at a time; each slice
  // draws from its own seed.
  constexpr int kSlices = 4;
  std::vector<Tally> tallies(jobs.size() * kSlices);
  std::atomic<size_t> next{0};
  auto worker = [&] {
    for (size_t k; (k = next.fetch_add(1)) < tallies.size();) {
      const size_t job = k / kSlices, slice = k % kSlices;
      const uint64_t n = count / kSlices + (slice < count % kSlices ? 1 : 0);
      tallies[k] = jobs[job].run(n, seed * 1000003 + k);
    }
  };
  std::vector<std::thread> threads;
  for (int i = 0; i < 4; ++i) threads.emplace_back(worker);
  for (std::thread& th : threads) th.join();

  uint64_t total_differences = 0;
  std::printf("%-12s %10s %11s %9s %9s %9s %9s %9s %9s\n", "operation", "cases", "differences",
              "ties", "sticky", "subnormal", "overflow", "zero", "NaN");
  for (size_t j = 0; j < jobs.size(); ++j) {
    Tally t;
    for (int s = 0; s < kSlices; ++s) t.Add(tallies[j * kSlices + s]);
    total_differences += t.differences;
    if (jobs[j].exact_counts) {
      std::printf("%-12s %10" PRIu64 " %11" PRIu64 " %9" PRIu64 " %9" PRIu64 " %9" PRIu64
                  " %9" PRIu64 " %9" PRIu64 " %9" PRIu64 "\n",
                  jobs[j].name, t.cases, t.differences, t.ties, t.sticky_decides, t.subnormal,
                  t.overflow, t.zero, t.nan);
    } else {
      std::printf("%-12s %10" PRIu64 " %11" PRIu64 "\n", jobs[j].name, t.cases, t.differences);
    }
  }
  std::printf("%s\n", total_differences == 0 ? "no differences" : "DIFFERENCES FOUND");
  return total_differences == 0 ? 0 : 1;
}

// ---- Timing: dependent chains ---------------------------------------------
// Each step depends on the one before, as in a line of teku arithmetic; the
// operands stay normal. Returns ns per step.
template <typename T, typename Step>
double ChainNs(uint64_t steps, T start, Step step) {
  T v = start;
  const auto begin = std::chrono::steady_clock::now();
  for (uint64_t i = 0; i < steps; ++i) v = step(v);
  const auto end = std::chrono::steady_clock::now();
  volatile double sink = static_cast<double>(v);
  (void)sink;
  return std::chrono::duration<double, std::nano>(end - begin).count() / static_cast<double>(steps);
}

template <typename T>
void TimeAll(const char* name, uint64_t steps, double out[5]) {
  volatile double seed_a = 1.0000000001, seed_b = 0.9999999999, seed_c = 3.25;
  const T a = static_cast<T>(seed_a), b = static_cast<T>(seed_b), c = static_cast<T>(seed_c);
  // x·a·b stays near x; x + c − c likewise; so does x/a/b; √x tends to 1 and is kept away from
  // it by the multiplication by c.
  out[0] = ChainNs<T>(steps, T(1), [&](T x) { return (x + c) - c; }) / 2;
  out[1] = ChainNs<T>(steps, T(1), [&](T x) { return (x * a) * b; }) / 2;
  out[2] = ChainNs<T>(steps, T(1), [&](T x) { return (x / a) / b; }) / 2;
  if constexpr (std::is_same_v<T, X87>) {
    out[3] = ChainNs<T>(steps, T(2), [&](T x) { return __builtin_sqrtl(x) * c; });
  } else {
    out[3] = ChainNs<T>(steps, T(2), [&](T x) { return sqrt(x) * c; });
  }
  out[4] = ChainNs<T>(steps, T(1), [&](T x) { return (x * a + c) / b - c; }) / 4;
  (void)name;
}

int Time(uint64_t steps) {
  double x87[5], soft[5], best_x87[5], best_soft[5];
  std::fill(best_x87, best_x87 + 5, 1e30);
  std::fill(best_soft, best_soft + 5, 1e30);
  // Interleaved rounds; the fastest round of each.
  for (int round = 0; round < 7; ++round) {
    TimeAll<X87>("x87", steps, x87);
    TimeAll<SoftExtended>("soft", steps, soft);
    for (int i = 0; i < 5; ++i) {
      best_x87[i] = std::min(best_x87[i], x87[i]);
      best_soft[i] = std::min(best_soft[i], soft[i]);
    }
  }
  static const char* const names[] = {"add", "multiply", "divide", "sqrt·mul", "mixed"};
  std::printf("%-10s %8s %8s %7s   (ns per operation, dependent chain, fastest of 7)\n", "", "x87", "soft", "ratio");
  for (int i = 0; i < 5; ++i) {
    std::printf("%-10s %8.2f %8.2f %7.2f\n", names[i], best_x87[i], best_soft[i], best_soft[i] / best_x87[i]);
  }
  return 0;
}

}  // namespace

int main(int argc, char** argv) {
  if (argc >= 2 && std::strcmp(argv[1], "--time") == 0) {
    return Time(argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 20000000);
  }
  const uint64_t count = argc >= 2 ? std::strtoull(argv[1], nullptr, 10) : 10000000;
  const uint64_t seed = argc >= 3 ? std::strtoull(argv[2], nullptr, 10) : 20261220;
  return Verify(count, seed);
}
