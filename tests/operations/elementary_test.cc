// Tests of the elementary functions: the fast double-long-double path and
// the functions built on it must agree bit for bit with MPFR alone (an
// independent computation) on edge cases and on random arguments over the
// whole domain, and the error bounds the fast path claims must hold against
// a 320-bit MPFR value.
#include "operations/elementary.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cfloat>
#include <cmath>
#include <random>
#include <string>
#include <vector>

#include "operations/fast_math.h"
#include "test_util.h"
#include "values/extended.h"

namespace teku {
namespace {

using LD = long double;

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
  if (std::isnan(a) || std::isnan(b)) return std::isnan(a) && std::isnan(b);
  ExtendedBits x = ToBits(a), y = ToBits(b);
  return x.sign_exponent == y.sign_exponent && x.significand == y.significand;
}

// k pi/2 rounded to Extended (the arguments whose sine or cosine is
// smallest).
LD HalfPiMultiple(unsigned long k) {
  mpfr_t v;
  mpfr_init2(v, 256);
  mpfr_const_pi(v, MPFR_RNDN);
  mpfr_mul_ui(v, v, k, MPFR_RNDN);
  mpfr_div_2ui(v, v, 1, MPFR_RNDN);
  LD r = mpfr_get_ld(v, MPFR_RNDN);
  mpfr_clear(v);
  return r;
}

std::vector<LD> WithNeighbours(std::vector<LD> v) {
  std::vector<LD> out;
  for (LD s : v) {
    out.push_back(s);
    if (std::isfinite(s)) {
      out.push_back(std::nextafter(s, INFINITY));
      out.push_back(std::nextafter(s, -INFINITY));
    }
  }
  return out;
}

// Edge cases for every function: zeros, infinities, NaN, the ends of the
// range, subnormals, and the fast path's own boundaries.
std::vector<LD> CommonEdges() {
  return WithNeighbours({0.0L, -0.0L, 1.0L, -1.0L, 0.5L, 2.0L, INFINITY, -INFINITY, NAN, LDBL_MAX,
                         -LDBL_MAX, LDBL_MIN, -LDBL_MIN, LDBL_TRUE_MIN, -LDBL_TRUE_MIN,
                         std::nextafter(LDBL_MIN, 0.0L), 0x1p-34L, -0x1p-34L, 0x1p-70L, -0x1p-70L,
                         0x1p-66L, -0x1p-65L, 0x1p-32L, 0x1p-31L, 0x1p30L, -0x1p30L, 0x1p64L,
                         0x1p80L, -0x1p80L, 1e4932L});
}

// Edge cases particular to each function.
std::vector<LD> OwnEdges(const std::string& name) {
  if (name == "exp")
    // Overflow, the end of the normal range, subnormal results, underflow
    // to zero, the fast path's limits, and where 1 + x sits at a midpoint.
    return WithNeighbours({11356.0L, 11356.5L, 11356.5234L, 11357.0L, -11355.0L, -11355.137L,
                           -11355.2L, -11400.0L, -11432.0L, -11433.0L, -11500.0L, 0x1p-64L,
                           -0x1p-65L, 0x1p-63L, 0.693147180559945309417232121458176568L / 64,
                           0.693147180559945309417232121458176568L, 1e-10L, -1e-10L, 100.0L});
  if (name == "ln")
    // Near 1 from both sides, the table boundaries, powers of two, the
    // ends of the range and of the binade split at 1.5.
    return WithNeighbours({1.5L, 0.75L, 1 + 0x1p-64L, 1 - 0x1p-64L, 1 + 0x1p-40L, 1 - 0x1p-30L,
                           1 + 1.0L / 512, 1 - 1.0L / 512, 1 + 3.0L / 512, 0.75L + 1.0L / 512,
                           0x1p100L, 0x1p-100L, 0x1p16383L, 0x1p-16382L, 0x1p-16445L,
                           2.718281828459045235360287471352662498L, 10.0L, -1.0L, -0x1p-16445L});
  if (name == "sin" || name == "cos") {
    std::vector<LD> v = {0.785L, -0.785L, 1.0L / 128, 1.0L / 64, 3.0L / 128, 0.78539816339744830962L,
                         3.14159265358979323846L, 1.57079632679489661923L};
    for (unsigned long k : {1ul, 2ul, 3ul, 4ul, 5ul, 7ul, 100ul, 12345ul, 1000000ul, 683565275ul,
                            (1ul << 31) - 1, 1ul << 40, (1ul << 62) + 12345})
      v.push_back(HalfPiMultiple(k));
    return WithNeighbours(v);
  }
  // atan: where it turns to 1/x, the table ends, and huge arguments.
  return WithNeighbours({1.0L / 256, 1.0L / 512, 255.0L / 256, 1 + 1.0L / 512, 256.0L, 512.0L,
                         0x1p63L, 0x1p100L, 0x1p16000L, -0x1p16000L});
}

class Random {
 public:
  explicit Random(uint64_t seed) : rng_(seed) {}
  uint64_t Bits() { return rng_(); }
  LD Unit() { return static_cast<LD>(Bits() >> 1) * 0x1p-63L; }
  LD Uniform(LD lo, LD hi) { return lo + (hi - lo) * Unit(); }
  LD Sign(LD v) { return (Bits() & 1) ? -v : v; }
  // Random significand, binary exponent uniform in [e0, e1]; subnormal
  // below the normal range.
  LD LogUniform(int e0, int e1) {
    int e = e0 + static_cast<int>(Bits() % static_cast<uint64_t>(e1 - e0 + 1));
    uint64_t m = Bits() | (uint64_t{1} << 63);
    if (e + 16383 >= 1) return FromBits(static_cast<uint16_t>(e + 16383), m);
    return std::ldexp(static_cast<LD>(m) * 0x1p-63L, e);
  }
  LD AnyFinite() {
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
std::vector<LD> RandomArguments(const std::string& name, size_t count, uint64_t seed) {
  Random g(seed);
  std::vector<LD> xs(count);
  for (LD& x : xs) {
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
        case 0: x = std::fabs(g.AnyFinite()); break;
        case 1: x = 1 + g.Sign(g.LogUniform(-64, -1)); break;
        case 2: x = g.LogUniform(-16445, -16383); break;
        case 3: x = g.LogUniform(-200, 200); break;
        default: x = g.Uniform(0.74L, 1.51L); break;
      }
    } else if (name == "sin" || name == "cos") {
      switch (kind) {
        case 0: x = g.AnyFinite(); break;
        case 1: x = g.Sign(g.LogUniform(-70, 40)); break;
        case 2: x = g.Uniform(-0x1p30L, 0x1p30L); break;
        case 3: x = g.Sign(g.LogUniform(-36, -30)); break;
        default: x = g.Uniform(-10, 10); break;
      }
    } else {
      switch (kind) {
        case 0: x = g.AnyFinite(); break;
        case 1: x = g.Sign(g.LogUniform(-70, 90)); break;
        case 2: x = g.Uniform(-1.01L, 1.01L); break;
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
  std::vector<LD> xs = CommonEdges();
  for (LD x : OwnEdges(f.name)) xs.push_back(x);
  for (LD x : xs) {
    Extended want = f.mpfr(x);
    EXPECT_TRUE(Same(f.combined(x), want)) << f.name << "(" << static_cast<double>(x) << ") [" << std::hexfloat
                                           << x << "]: got " << f.combined(x) << ", MPFR " << want;
    Extended fast;
    if (f.fast(x, &fast)) {
      EXPECT_TRUE(Same(fast, want)) << f.name << " fast path at " << std::hexfloat << x;
    }
  }
}

TEST_P(ElementaryTest, RandomArgumentsMatchMpfr) {
  const Function& f = Named(GetParam());
  int failures = 0;
  for (LD x : RandomArguments(f.name, 200000, 12345)) {
    Extended want = f.mpfr(x);
    Extended got = f.combined(x);
    if (!Same(got, want) && ++failures <= 10)
      ADD_FAILURE() << f.name << "(" << std::hexfloat << x << "): got " << got << ", MPFR " << want;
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
  std::vector<LD> xs = RandomArguments(f.name, 4000, 777);
  for (LD x : OwnEdges(f.name)) xs.push_back(x);
  int checked = 0;
  for (LD x : xs) {
    fast::Approximation a;
    if (!f.approximate(x, &a)) continue;
    ++checked;
    mpfr_set_ld(exact, x, MPFR_RNDN);
    f.exact(exact, exact, MPFR_RNDN);
    mpfr_mul_2si(exact, exact, -a.scale, MPFR_RNDN);
    mpfr_set_ld(approx, a.hi, MPFR_RNDN);
    mpfr_set_ld(part, a.lo, MPFR_RNDN);
    mpfr_add(approx, approx, part, MPFR_RNDN);
    mpfr_sub(approx, approx, exact, MPFR_RNDN);  // the error
    mpfr_abs(approx, approx, MPFR_RNDN);
    mpfr_set_ld(part, a.bound, MPFR_RNDN);
    mpfr_set_ld(exact, std::fabs(a.hi), MPFR_RNDN);
    mpfr_mul(part, part, exact, MPFR_RNDN);  // bound |hi| (rounding is far below the margin)
    EXPECT_LE(mpfr_cmp(approx, part), 0) << f.name << "(" << std::hexfloat << x << ")";
    EXPECT_LE(std::fabs(a.lo), std::ldexp(std::fabs(a.hi), -64)) << f.name << " unnormalized at " << x;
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
    LD x = std::string(f.name) == "ln" ? g.LogUniform(-100, 100) : g.Uniform(-100, 100);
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
    LD x = g.Sign(g.LogUniform(30, 16383));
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
  EXPECT_TRUE(Same(Sin(0.0L), 0.0L));
  EXPECT_TRUE(Same(Sin(-0.0L), -0.0L));
  EXPECT_TRUE(Same(Atan(0.0L), 0.0L));
  EXPECT_TRUE(Same(Atan(-0.0L), -0.0L));
  EXPECT_TRUE(Same(Ln(1.0L), 0.0L));
  EXPECT_TRUE(Same(Exp(0.0L), 1.0L));
  EXPECT_TRUE(Same(Exp(-0.0L), 1.0L));
  EXPECT_TRUE(Same(Cos(0.0L), 1.0L));
  EXPECT_TRUE(Same(Cos(-0.0L), 1.0L));
  // Tiny arguments keep their value (sin, atan) or give 1 (cos; exp for
  // even tinier ones).
  for (LD x : {LDBL_TRUE_MIN, -LDBL_TRUE_MIN, LDBL_MIN, 0x1p-40L, -0x1p-35L}) {
    EXPECT_TRUE(Same(Sin(x), x)) << x;
    EXPECT_TRUE(Same(Atan(x), x)) << x;
    EXPECT_TRUE(Same(Cos(x), 1.0L)) << x;
  }
  for (LD x : {LDBL_TRUE_MIN, -LDBL_TRUE_MIN, LDBL_MIN, 0x1p-71L, -0x1p-71L})
    EXPECT_TRUE(Same(Exp(x), 1.0L)) << x;
  EXPECT_TRUE(std::isnan(Ln(-1.0L)));
  EXPECT_TRUE(std::isinf(Ln(0.0L)) && Ln(0.0L) < 0);
  EXPECT_TRUE(std::isinf(Exp(12000.0L)));
  EXPECT_TRUE(Same(Exp(-12000.0L), 0.0L));
  for (LD x : {INFINITY, -INFINITY, NAN}) {
    EXPECT_TRUE(std::isnan(Sin(x))) << x;
    EXPECT_TRUE(std::isnan(Cos(x))) << x;
  }
}

// The x87 square root against MPFR's.
TEST(ElementarySqrt, MatchesMpfr) {
  std::vector<LD> xs = WithNeighbours({0.0L, -0.0L, 1.0L, 2.0L, 4.0L, 0.25L, LDBL_MAX, LDBL_MIN,
                                       LDBL_TRUE_MIN, -1.0L, -LDBL_TRUE_MIN, INFINITY, -INFINITY, NAN});
  Random g(5);
  for (int i = 0; i < 20000; ++i) xs.push_back(std::fabs(g.AnyFinite()));
  for (int i = 0; i < 5000; ++i) {
    // Squares of 32-bit integers and their neighbours: exact and
    // nearly-exact roots.
    LD r = static_cast<LD>(g.Bits() >> 32);
    xs.push_back(r * r);
    xs.push_back(std::nextafter(r * r, INFINITY));
  }
  for (LD x : xs)
    EXPECT_TRUE(Same(Sqrt(x), reference::SqrtMpfr(x))) << std::hexfloat << x << ": " << Sqrt(x);
}

// Arguments whose reduced value lies at the far end of the sine and cosine
// tables (near pi/4 from either side, after reductions of every size), and
// the argument that read past them where the x87 keeps fewer bits: the
// combined functions agree with MPFR alone.
TEST(Elementary, SineAndCosineAtTheEndOfTheirTables) {
  std::vector<LD> xs = {1755.0L, 0.785L, 0.7853981633974483096L, 0.80L};
  const LD quarter_pi = 0.78539816339744830962L;
  for (LD k : {1.0L, 3.0L, 5.0L, 7.0L, 1001.0L, 123457.0L, 1e9L, 1e15L, 1e300L}) {
    LD x = k * quarter_pi;
    for (int i = 0; i < 8; ++i) {
      xs.push_back(x);
      xs.push_back(-x);
      x = std::nextafter(x, 0.0L);
    }
  }
  for (LD x : xs) {
    EXPECT_EQ(testing::Hex(Sin(x)), testing::Hex(reference::SinMpfr(x))) << static_cast<double>(x);
    EXPECT_EQ(testing::Hex(Cos(x)), testing::Hex(reference::CosMpfr(x))) << static_cast<double>(x);
  }
}

}  // namespace
}  // namespace teku
