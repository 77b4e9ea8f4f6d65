// Tests of the elementary functions: the fast double-Extended path and
// the functions built on it must agree bit for bit with MPFR alone (an
// independent computation) on edge cases and on random arguments over the
// whole domain, and the error bounds the fast path claims must hold against
// a 320-bit MPFR value.
#include "operations/elementary.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <random>
#include <string>
#include <vector>

#include "operations/elementary_mpfr.h"
#include "operations/fast_math.h"
#include "operations/mpfr_exchange.h"
#include "test_util.h"
#include "values/extended.h"

namespace teku {
namespace {

struct Function {
  const char* name;
  Extended (*combined)(Extended);
  Extended (*mpfr)(Extended);
  bool (*fast)(Extended, Extended*);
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

const Function& Named(const std::string& name) {
  for (const Function& f : kFunctions)
    if (name == f.name) return f;
  return kFunctions[0];
}

// Bit-for-bit equality (so the sign of zero counts), any NaN equal to any NaN.
bool Same(Extended a, Extended b) {
  if (isnan(a) || isnan(b)) return isnan(a) && isnan(b);
  ExtendedBits x = ToBits(a), y = ToBits(b);
  return x.sign_exponent == y.sign_exponent && x.significand == y.significand;
}

// k pi/2 rounded to Extended (the arguments whose sine or cosine is
// smallest).
Extended HalfPiMultiple(uint64_t k) {
  mpfr_t v, multiple;
  mpfr_init2(v, 256);
  mpfr_init2(multiple, 64);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_set_uj_2exp(multiple, k, 0, MPFR_RNDN);  // (unsigned long is 32 bits on Windows)
  mpfr_mul(v, v, multiple, MPFR_RNDN);
  mpfr_clear(multiple);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  Extended r = RoundToExtended(v);
  mpfr_clear(v);
  return r;
}

std::vector<Extended> WithNeighbours(std::vector<Extended> v) {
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

// Edge cases for every function: zeros, infinities, NaN, the ends of the
// range, subnormals, and the fast path's own boundaries.
std::vector<Extended> CommonEdges() {
  return WithNeighbours({0.0, -0.0, 1.0, -1.0, 0.5, 2.0, kInfinity, -kInfinity, kQuietNaN, kMaxFinite,
                         -kMaxFinite, kMinNormal, -kMinNormal, kMinSubnormal, -kMinSubnormal,
                         NextAfter(kMinNormal, 0.0), 0x1p-34, -0x1p-34, 0x1p-70, -0x1p-70,
                         0x1p-66, -0x1p-65, 0x1p-32, 0x1p-31, 0x1p30, -0x1p30, 0x1p64,
                         0x1p80, -0x1p80, testing::Decimal("1e4932")});
}

// Edge cases particular to each function.
std::vector<Extended> OwnEdges(const std::string& name) {
  if (name == "exp")
    // Overflow, the end of the normal range, subnormal results, underflow
    // to zero, the fast path's limits, and where 1 + x sits at a midpoint.
    return WithNeighbours({11356.0, 11356.5, testing::Decimal("11356.5234"), 11357.0, -11355.0, -testing::Decimal("11355.137"),
                           -testing::Decimal("11355.2"), -11400.0, -11432.0, -11433.0, -11500.0, 0x1p-64,
                           -0x1p-65, 0x1p-63, testing::Decimal("0.693147180559945309417232121458176568") / 64,
                           testing::Decimal("0.693147180559945309417232121458176568"), testing::Decimal("1e-10"), -testing::Decimal("1e-10"), 100.0});
  if (name == "ln")
    // Near 1 from both sides, the table boundaries, powers of two, the
    // ends of the range and of the binade split at 1.5.
    return WithNeighbours({1.5, 0.75, 1 + Extended(0x1p-64), 1 - Extended(0x1p-64), 1 + Extended(0x1p-40), 1 - Extended(0x1p-30),
                           1 + Extended(1) / 512, 1 - Extended(1) / 512, 1 + Extended(3) / 512, Extended(0.75) + Extended(1) / 512,
                           0x1p100, 0x1p-100, PowerOfTwo(16383), PowerOfTwo(-16382), kMinSubnormal,
                           testing::Decimal("2.718281828459045235360287471352662498"), 10.0, -1.0, -kMinSubnormal});
  if (name == "sin" || name == "cos") {
    std::vector<Extended> v = {testing::Decimal("0.785"), -testing::Decimal("0.785"), Extended(1) / 128, Extended(1) / 64, Extended(3) / 128, testing::Decimal("0.78539816339744830962"),
                         testing::Decimal("3.14159265358979323846"), testing::Decimal("1.57079632679489661923")};
    for (uint64_t k : {uint64_t{1}, uint64_t{2}, uint64_t{3}, uint64_t{4}, uint64_t{5}, uint64_t{7}, uint64_t{100},
                       uint64_t{12345}, uint64_t{1000000}, uint64_t{683565275}, (uint64_t{1} << 31) - 1,
                       uint64_t{1} << 40, (uint64_t{1} << 62) + 12345})
      v.push_back(HalfPiMultiple(k));
    return WithNeighbours(v);
  }
  // atan: where it turns to 1/x, the table ends, and huge arguments.
  return WithNeighbours({Extended(1) / 256, Extended(1) / 512, Extended(255) / 256, 1 + Extended(1) / 512, 256.0, 512.0,
                         0x1p63, 0x1p100, PowerOfTwo(16000), -PowerOfTwo(16000)});
}

class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  Extended Unit() { return Extended(Bits() >> 1) * 0x1p-63; }
  Extended Uniform(Extended lo, Extended hi) { return lo + (hi - lo) * Unit(); }
  Extended Sign(Extended v) { return (Bits() & 1) ? -v : v; }
  // Random significand, binary exponent uniform in [e0, e1]; subnormal
  // below the normal range.
  Extended LogUniform(int e0, int e1) {
    int e = e0 + static_cast<int>(Bits() % static_cast<uint64_t>(e1 - e0 + 1));
    uint64_t m = Bits() | (uint64_t{1} << 63);
    if (e + 16383 >= 1) return FromBits(static_cast<uint16_t>(e + 16383), m);
    // m 2^(e - 63), rounded once: the first product is exact and normal
    // (e >= -16445 here), the second rounds.
    return Extended(m) * PowerOfTwo(-163) * PowerOfTwo(e + 100);
  }
  Extended AnyFinite() {
    uint16_t field = static_cast<uint16_t>(Bits() % 32767);
    uint64_t m = Bits();
    m = field != 0 ? (m | (uint64_t{1} << 63)) : (m & ~(uint64_t{1} << 63));
    return Sign(FromBits(field, m));
  }

 private:
  std::mt19937_64 rng_;
};

// Random arguments over the whole domain of one function, weighted toward
// the regions where the fast path works hardest.
std::vector<Extended> RandomArguments(const std::string& name, size_t count, uint64_t seed) {
  Random g(seed);
  std::vector<Extended> xs(count);
  for (Extended& x : xs) {
    unsigned kind = static_cast<unsigned>(g.Bits() % 5);
    if (name == "exp") {
      switch (kind) {
        case 0: x = g.AnyFinite(); break;
        case 1: x = g.Uniform(-11400, 11400); break;
        case 2: x = g.Sign(g.LogUniform(-80, 14)); break;
        case 3: x = g.Uniform(11350, 11357); break;
        default: x = g.Uniform(-11360, -11350); break;
      }
    } else if (name == "ln") {
      switch (kind) {
        case 0: x = fabs(g.AnyFinite()); break;
        case 1: x = 1 + g.Sign(g.LogUniform(-64, -1)); break;
        case 2: x = g.LogUniform(-16445, -16383); break;
        case 3: x = g.LogUniform(-200, 200); break;
        default: x = g.Uniform(testing::Decimal("0.74"), testing::Decimal("1.51")); break;
      }
    } else if (name == "sin" || name == "cos") {
      switch (kind) {
        case 0: x = g.AnyFinite(); break;
        case 1: x = g.Sign(g.LogUniform(-70, 40)); break;
        case 2: x = g.Uniform(-0x1p30, 0x1p30); break;
        case 3: x = g.Sign(g.LogUniform(-36, -30)); break;
        default: x = g.Uniform(-10, 10); break;
      }
    } else {
      switch (kind) {
        case 0: x = g.AnyFinite(); break;
        case 1: x = g.Sign(g.LogUniform(-70, 90)); break;
        case 2: x = g.Uniform(-testing::Decimal("1.01"), testing::Decimal("1.01")); break;
        case 3: x = g.Sign(g.LogUniform(-36, -30)); break;
        default: x = g.Uniform(-300, 300); break;
      }
    }
  }
  return xs;
}

class ElementaryTest : public ::testing::TestWithParam<const char*> {};

TEST_P(ElementaryTest, EdgeCasesMatchMpfr) {
  const Function& f = Named(GetParam());
  std::vector<Extended> xs = CommonEdges();
  for (Extended x : OwnEdges(f.name)) xs.push_back(x);
  for (Extended x : xs) {
    Extended want = f.mpfr(x);
    EXPECT_TRUE(Same(f.combined(x), want)) << f.name << "(" << static_cast<double>(x) << ") [" << testing::Hex(x)
                                           << "]: got " << testing::Hex(f.combined(x)) << ", MPFR " << testing::Hex(want);
    Extended fast;
    if (f.fast(x, &fast)) {
      EXPECT_TRUE(Same(fast, want)) << f.name << " fast path at " << testing::Hex(x);
    }
  }
}

TEST_P(ElementaryTest, RandomArgumentsMatchMpfr) {
  const Function& f = Named(GetParam());
  int failures = 0;
  for (Extended x : RandomArguments(f.name, 200000, 12345)) {
    Extended want = f.mpfr(x);
    Extended got = f.combined(x);
    if (!Same(got, want) && ++failures <= 10)
      ADD_FAILURE() << f.name << "(" << testing::Hex(x) << "): got " << testing::Hex(got) << ", MPFR " << testing::Hex(want);
  }
  EXPECT_EQ(failures, 0);
}

// The bound the fast path claims, |hi + lo - f 2^-scale| <= bound |hi|,
// checked against f to 320 bits.
TEST_P(ElementaryTest, ClaimedErrorBoundsHold) {
  const Function& f = Named(GetParam());
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t exact, approx, part;
  mpfr_inits2(320, exact, approx, part, static_cast<mpfr_ptr>(nullptr));
  std::vector<Extended> xs = RandomArguments(f.name, 4000, 777);
  for (Extended x : OwnEdges(f.name)) xs.push_back(x);
  int checked = 0;
  for (Extended x : xs) {
    fast::Approximation a;
    if (!f.approximate(x, &a)) continue;
    ++checked;
    SetMpfr(exact, x);
    f.exact(exact, exact, MPFR_RNDN);
    mpfr_mul_2si(exact, exact, -a.scale, MPFR_RNDN);
    SetMpfr(approx, a.hi);
    SetMpfr(part, a.lo);
    mpfr_add(approx, approx, part, MPFR_RNDN);
    mpfr_sub(approx, approx, exact, MPFR_RNDN);  // the error
    mpfr_abs(approx, approx, MPFR_RNDN);
    SetMpfr(part, a.bound);
    SetMpfr(exact, fabs(a.hi));
    mpfr_mul(part, part, exact, MPFR_RNDN);  // bound |hi| (rounding is far below the margin)
    EXPECT_LE(mpfr_cmp(approx, part), 0) << f.name << "(" << testing::Hex(x) << ")";
    EXPECT_LE(fabs(a.lo), fabs(a.hi) * PowerOfTwo(-64)) << f.name << " unnormalized at " << testing::Hex(x);
  }
  EXPECT_GT(checked, 1000);
  mpfr_clears(exact, approx, part, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
}

// On ordinary arguments the fast path must decide almost always: declining
// is correct but costs the MPFR price.
TEST_P(ElementaryTest, FastPathDecidesOrdinaryArguments) {
  const Function& f = Named(GetParam());
  Random g(99);
  int decided = 0, total = 20000;
  for (int i = 0; i < total; ++i) {
    Extended x = std::string(f.name) == "ln" ? g.LogUniform(-100, 100) : g.Uniform(-100, 100);
    Extended r;
    decided += f.fast(x, &r);
  }
  EXPECT_GE(decided, total - 10) << f.name;
}

// Huge sine and cosine arguments are reduced by the fast path too (Payne
// and Hanek), not left to MPFR.
TEST(ElementaryHugeArguments, FastPathReducesThem) {
  Random g(4242);
  int decided = 0, total = 20000;
  for (int i = 0; i < total; ++i) {
    Extended x = g.Sign(g.LogUniform(30, 16383));
    Extended r;
    decided += fast::Sin(x, &r);
    decided += fast::Cos(x, &r);
  }
  EXPECT_GE(decided, 2 * total - 10);
}

INSTANTIATE_TEST_SUITE_P(Functions, ElementaryTest, ::testing::Values("exp", "ln", "sin", "cos", "atan"),
                         [](const ::testing::TestParamInfo<const char*>& info) { return std::string(info.param); });

// The signs of zero results and the exact cases, independently of MPFR.
TEST(ElementaryExactCases, ZerosOnesAndSigns) {
  EXPECT_TRUE(Same(Sin(0.0), 0.0));
  EXPECT_TRUE(Same(Sin(-0.0), -0.0));
  EXPECT_TRUE(Same(Atan(0.0), 0.0));
  EXPECT_TRUE(Same(Atan(-0.0), -0.0));
  EXPECT_TRUE(Same(Ln(1.0), 0.0));
  EXPECT_TRUE(Same(Exp(0.0), 1.0));
  EXPECT_TRUE(Same(Exp(-0.0), 1.0));
  EXPECT_TRUE(Same(Cos(0.0), 1.0));
  EXPECT_TRUE(Same(Cos(-0.0), 1.0));
  // Tiny arguments keep their value (sin, atan) or give 1 (cos; exp for
  // even tinier ones).
  for (Extended x : {kMinSubnormal, -kMinSubnormal, kMinNormal, Extended(0x1p-40), Extended(-0x1p-35)}) {
    EXPECT_TRUE(Same(Sin(x), x)) << testing::Hex(x);
    EXPECT_TRUE(Same(Atan(x), x)) << testing::Hex(x);
    EXPECT_TRUE(Same(Cos(x), 1.0)) << testing::Hex(x);
  }
  for (Extended x : {kMinSubnormal, -kMinSubnormal, kMinNormal, Extended(0x1p-71), Extended(-0x1p-71)})
    EXPECT_TRUE(Same(Exp(x), 1.0)) << testing::Hex(x);
  EXPECT_TRUE(isnan(Ln(-1.0)));
  EXPECT_TRUE(isinf(Ln(0.0)) && Ln(0.0) < 0);
  EXPECT_TRUE(isinf(Exp(12000.0)));
  EXPECT_TRUE(Same(Exp(-12000.0), 0.0));
  for (Extended x : {kInfinity, -kInfinity, kQuietNaN}) {
    EXPECT_TRUE(isnan(Sin(x))) << testing::Hex(x);
    EXPECT_TRUE(isnan(Cos(x))) << testing::Hex(x);
  }
}

// Extended's square root against MPFR's.
TEST(ElementarySqrt, MatchesMpfr) {
  std::vector<Extended> xs = WithNeighbours({0.0, -0.0, 1.0, 2.0, 4.0, 0.25, kMaxFinite, kMinNormal,
                                       kMinSubnormal, -1.0, -kMinSubnormal, kInfinity, -kInfinity, kQuietNaN});
  Random g(5);
  for (int i = 0; i < 20000; ++i) xs.push_back(fabs(g.AnyFinite()));
  for (int i = 0; i < 5000; ++i) {
    // Squares of 32-bit integers and their neighbours: exact and
    // nearly-exact roots.
    Extended r = static_cast<Extended>(g.Bits() >> 32);
    xs.push_back(r * r);
    xs.push_back(NextAfter(r * r, kInfinity));
  }
  for (Extended x : xs)
    EXPECT_TRUE(Same(Sqrt(x), reference::SqrtMpfr(x))) << testing::Hex(x) << ": " << testing::Hex(Sqrt(x));
}

// Arguments whose reduced value lies at the far end of the sine and cosine
// tables (near pi/4 from either side, after reductions of every size), and
// the argument that read past them where the x87 keeps fewer bits: the
// combined functions agree with MPFR alone.
TEST(Elementary, SineAndCosineAtTheEndOfTheirTables) {
  std::vector<Extended> xs = {1755.0, testing::Decimal("0.785"), testing::Decimal("0.7853981633974483096"), testing::Decimal("0.80")};
  const Extended quarter_pi = testing::Decimal("0.78539816339744830962");
  for (Extended k : std::vector<Extended>{1, 3, 5, 7, 1001, 123457, 1e9, 1e15, testing::Decimal("1e300")}) {
    Extended x = k * quarter_pi;
    for (int i = 0; i < 8; ++i) {
      xs.push_back(x);
      xs.push_back(-x);
      x = NextAfter(x, 0.0);
    }
  }
  for (Extended x : xs) {
    EXPECT_EQ(testing::Hex(Sin(x)), testing::Hex(reference::SinMpfr(x))) << static_cast<double>(x);
    EXPECT_EQ(testing::Hex(Cos(x)), testing::Hex(reference::CosMpfr(x))) << static_cast<double>(x);
  }
}

}  // namespace
}  // namespace teku
