// Tests of the exchange of Extended values with MPFR through their bits:
// exact in, and rounded once out, ties to even at every boundary.
#include "operations/mpfr_exchange.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string_view>

#include "test_util.h"

namespace teku {
namespace {

using testing::Hex;

// An MPFR value of `bits` precision in MPFR's full exponent range,
// cleared with the test.
class Value {
 public:
  explicit Value(mpfr_prec_t bits = 256) { mpfr_init2(v_, bits); }
  ~Value() { mpfr_clear(v_); }
  Value(const Value&) = delete;
  Value& operator=(const Value&) = delete;
  mpfr_ptr get() { return v_; }
  // v := m 2^e + n 2^f + p 2^g (exactly, at 256 bits, for the cases below).
  Value& Set(intmax_t m, long e, intmax_t n = 0, long f = 0, intmax_t p = 0, long g = 0) {
    mpfr_set_sj_2exp(v_, m, e, MPFR_RNDN);
    mpfr_t t;
    mpfr_init2(t, 64);
    mpfr_set_sj_2exp(t, n, f, MPFR_RNDN);
    mpfr_add(v_, v_, t, MPFR_RNDN);
    mpfr_set_sj_2exp(t, p, g, MPFR_RNDN);
    mpfr_add(v_, v_, t, MPFR_RNDN);
    mpfr_clear(t);
    return *this;
  }

 private:
  mpfr_t v_;
};

// Each value goes in exactly and comes back as itself; in between it is
// the number its bits say.
TEST(MpfrExchange, ValuesGoInExactlyAndComeBack) {
  struct Case {
    const char* what;
    Extended v;
    intmax_t m;  // v == m 2^e (NaN and infinities aside)
    long e;
  };
  const Case cases[] = {
      {"1", 1, 1, 0},
      {"-3", -3, -3, 0},
      {"smallest subnormal", kMinSubnormal, 1, -16445},
      {"negative subnormal", FromBits(0x8000, 12345), -12345, -16445},
      {"largest subnormal", FromBits(0, 0x7FFFFFFFFFFFFFFF), 0x7FFFFFFFFFFFFFFF, -16445},
      {"smallest normal", kMinNormal, 1, -16382},
      {"2^16383", PowerOfTwo(16383), 1, 16383},
      {"low significand bit", FromBits(0x4005, 0x8000000000000002), 0x4000000000000001, 6 - 62},
  };
  Value in(64);
  for (const Case& c : cases) {
    SetMpfr(in.get(), c.v);
    Value want;
    want.Set(c.m, c.e);
    EXPECT_EQ(mpfr_cmp(in.get(), want.get()), 0) << c.what;
    EXPECT_EQ(Hex(RoundToExtended(in.get())), Hex(c.v)) << c.what;
  }
  const Extended specials[] = {0, -Extended(0), kMaxFinite, -kMaxFinite, kInfinity, -kInfinity};
  for (Extended v : specials) {
    SetMpfr(in.get(), v);
    EXPECT_EQ(Hex(RoundToExtended(in.get())), Hex(v));
  }
  SetMpfr(in.get(), kQuietNaN);
  EXPECT_TRUE(mpfr_nan_p(in.get()));
  // MPFR's NaN comes out as the x87 default NaN.
  EXPECT_EQ(Hex(RoundToExtended(in.get())), "FFFF:C000000000000000");
}

// Rounding out of MPFR: ties to even, the sticky rest, the subnormal
// boundary and the overflow threshold.
TEST(MpfrExchange, RoundsOnceToNearestEven) {
  struct Case {
    const char* what;
    long m, e, n, f, p, g;  // the value m 2^e + n 2^f + p 2^g
    const char* want;
  };
  const Case cases[] = {
      {"tie below an even significand", 1, 0, 1, -64, 0, 0, "3FFF:8000000000000000"},
      {"tie above an odd significand", 1, 0, 3, -64, 0, 0, "3FFF:8000000000000002"},
      {"just above a tie: the sticky rest", 1, 0, 1, -64, 1, -200, "3FFF:8000000000000001"},
      {"just below a tie", 1, 0, 1, -64, -1, -200, "3FFF:8000000000000000"},
      {"negative tie", -1, 0, -1, -64, 0, 0, "BFFF:8000000000000000"},
      {"half the smallest subnormal", 1, -16446, 0, 0, 0, 0, "0000:0000000000000000"},
      {"above half the smallest subnormal", 1, -16446, 1, -16500, 0, 0, "0000:0000000000000001"},
      {"subnormal tie to even", 3, -16446, 0, 0, 0, 0, "0000:0000000000000002"},
      {"subnormal tie, negative", -5, -16446, 0, 0, 0, 0, "8000:0000000000000002"},
      {"up to the smallest normal", 1, -16382, -1, -16446, 0, 0, "0001:8000000000000000"},
      {"below the overflow tie", 1, 16384, -3, 16318, 0, 0, "7FFE:FFFFFFFFFFFFFFFF"},
      {"the overflow tie", 1, 16384, -1, 16319, 0, 0, "7FFF:8000000000000000"},
      {"beyond the range", 1, 20000, 0, 0, 0, 0, "7FFF:8000000000000000"},
      {"negative beyond the range", -1, 20000, 0, 0, 0, 0, "FFFF:8000000000000000"},
      {"far below the range", 1, -20000, 0, 0, 0, 0, "0000:0000000000000000"},
  };
  for (const Case& c : cases) {
    Value x;
    x.Set(c.m, c.e, c.n, c.f, c.p, c.g);
    EXPECT_EQ(Hex(RoundToExtended(x.get())), c.want) << c.what;
  }
}

// The exchange leaves MPFR's exponent range as it found it.
TEST(MpfrExchange, LeavesTheExponentRange) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  Value x;
  x.Set(1, -20000);
  RoundToExtended(x.get());
  EXPECT_EQ(mpfr_get_emin(), emin);
  EXPECT_EQ(mpfr_get_emax(), emax);
}

#if !TEKU_EXTENDED_SOFT
// Reference only: on the x87 backend, where Extended is the platform's
// long double, MPFR's own long double conversions are a second opinion on
// random values of every kind, subnormals included.
TEST(MpfrExchange, AgreesWithMpfrsLongDoubleConversions) {
  std::mt19937_64 rng(2024);
  Value in(64), ours(64), theirs(64);
  Value wide(200);
  for (int i = 0; i < 100000; ++i) {
    const uint16_t field = static_cast<uint16_t>(rng() % 32767);
    uint64_t m = rng();
    m = field != 0 ? (m | kIntegerBit) : (m & ~kIntegerBit);
    const Extended v = FromBits(static_cast<uint16_t>(field | (rng() & 0x8000)), m);
    SetMpfr(ours.get(), v);
    mpfr_set_ld(theirs.get(), v, MPFR_RNDN);
    ASSERT_EQ(mpfr_cmp(ours.get(), theirs.get()), 0) << Hex(v);
    // v and up to one unit in its last place more, with 200 bits.
    mpfr_set(wide.get(), theirs.get(), MPFR_RNDN);
    mpfr_t step;
    mpfr_init2(step, 64);
    const long unit = (field == 0 ? 1 : field) - 16383 - 63;
    mpfr_set_ui_2exp(step, static_cast<unsigned long>(rng()), unit - 64, MPFR_RNDN);
    mpfr_add(wide.get(), wide.get(), step, MPFR_RNDN);
    mpfr_clear(step);
    ASSERT_EQ(Hex(RoundToExtended(wide.get())), Hex(mpfr_get_ld(wide.get(), MPFR_RNDN))) << Hex(v);
  }
}
#endif

}  // namespace
}  // namespace teku
