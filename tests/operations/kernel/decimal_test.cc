// teku's own conversion of long decimals against MPFR's, bit for bit: fixed
// texts at the ends of the range, random texts of every length and power
// of ten, and the hardest texts there are, those at and next to the exact
// midpoints between neighbouring Extended values.
#include "operations/kernel/decimal.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cstdint>
#include <random>
#include <string>

#include "operations/mpfr_exchange.h"
#include "test_util.h"
#include "values/extended.h"

namespace teku {
namespace {

// The judge: the whole text converted by MPFR at 64 bits in Extended's
// range, subnormals rounded once.
Extended ByMpfr(const std::string& text) {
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

void ExpectAsMpfr(const std::string& text) {
  EXPECT_EQ(testing::Hex(KernelParseDecimal(text)), testing::Hex(ByMpfr(text)))
      << text.substr(0, 60) << (text.size() > 60 ? "..." : "") << " (" << text.size() << " characters)";
}

TEST(KernelParseDecimal, FixedTextsAsMpfr) {
  const char* const texts[] = {
      "0", "0.000", "-0", "-0.0E+5", ".", "1", "-1", "+7", "3.14", "0.1", "5.", ".5", "0005",
      "123456789012345678901234567890", "18446744073709551615", "18446744073709551616.5",
      "1E+4932", "-1E+4932", "2E+4932", "1E+4933", "1E+5000", "1e4000", "1E-4000",
      // the largest finite value, and the overflow threshold below and above
      "1.18973149535723176502E+4932", "1.189731495357231765085759326628007E+4932",
      "1.1897314953572317650857593266280071E+4932", "1.18973149535723176508575932662800702E+4932",
      // the smallest normal and subnormal values, half of the smallest
      "3.36210314311209350626E-4932", "3.64519953188247460253E-4951", "1.82259976594123730126E-4951",
      "1.8225997659412373012642029668097099E-4951", "1.8225997659412373012642029668097100E-4951",
      "1E-4950", "1E-4951", "1E-4952", "1E-4998", "1E-5000", "0.0000000001E-4940",
      "2.5", "3.5", "9007199254740993", "36893488147419103231", "36893488147419103233",
  };
  for (const char* text : texts) ExpectAsMpfr(text);
  // Digits that count beyond the kept ones, zeros that do not.
  ExpectAsMpfr("1" + std::string(20000, '0') + "E-20000");
  ExpectAsMpfr("1" + std::string(20000, '0') + "1E-20000");
  ExpectAsMpfr("0." + std::string(6000, '0') + "1E+5000");
  ExpectAsMpfr(std::string(4933, '9'));
  ExpectAsMpfr(std::string(4932, '9'));
  ExpectAsMpfr(std::string(12000, '7') + "E-12000");
  ExpectAsMpfr(std::string(255, '9'));
}

// Texts of every shape the number reader hands over and more: 1 to 40
// digits, now and then hundreds or thousands, the point anywhere, powers
// of ten over the whole range and beyond it.
TEST(KernelParseDecimal, RandomTextsAsMpfr) {
  std::mt19937_64 rng(20270103);
  for (int n = 0; n < 20000; ++n) {
    size_t length = 1 + rng() % 40;
    if (n % 50 == 0) length = 100 + rng() % 6000;
    // Around the digits kept: the rest decides only whether it is zero.
    if (n % 400 == 0) length = kernel::kDecimalDigitsForRounding - 20 + rng() % 40;
    std::string text;
    for (size_t i = 0; i < length; ++i) text += static_cast<char>('0' + rng() % 10);
    if (n % 400 == 0 && rng() % 2 == 0)
      text += std::string(rng() % 30, '0') + (rng() % 2 ? "1" : "");
    if (rng() % 4 == 0) text.insert(0, std::string(rng() % 30, '0'));
    if (rng() % 2 == 0) text.insert(rng() % (text.size() + 1), ".");
    if (rng() % 8 != 0) {
      const int64_t e = static_cast<int64_t>(rng() % 10400) - 5200;
      text += e < 0 ? "E-" : "E+";
      text += std::to_string(e < 0 ? -e : e);
    }
    ExpectAsMpfr(text);
    if (HasFailure()) return;
  }
}

// The exact midpoint between x and the next Extended above it, every digit
// of it, as "0.<digits>" and its decimal exponent.
struct Midpoint {
  std::string digits;
  long exponent;
  std::string Text(const std::string& more = "") const {
    return "0." + digits + more + "E" + std::to_string(exponent);
  }
};

Midpoint MidpointAbove(Extended x) {
  const mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(mpfr_get_emin_min());
  mpfr_set_emax(mpfr_get_emax_max());
  mpfr_t m, n;
  mpfr_inits2(80, m, n, static_cast<mpfr_ptr>(nullptr));
  SetMpfr(m, x);
  const Extended next = NextAfter(x, kInfinity);
  if (isinf(next))
    mpfr_set_ui_2exp(n, 1, 16384, MPFR_RNDN);
  else
    SetMpfr(n, next);
  mpfr_add(m, m, n, MPFR_RNDN);  // exact at 80 bits
  mpfr_div_2ui(m, m, 1, MPFR_RNDN);
  mpfr_exp_t e;
  char* digits = mpfr_get_str(nullptr, &e, 10, 12000, m, MPFR_RNDN);  // exact: fewer digits
  Midpoint d{digits, static_cast<long>(e)};
  mpfr_free_str(digits);
  mpfr_clears(m, n, static_cast<mpfr_ptr>(nullptr));
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

// At a midpoint the tie goes to the even neighbour; a unit in the 12000th
// digit below or above it decides the other way; so does a nonzero digit
// after thousands of zeros. Values in every binade, the subnormal ones and
// the largest among them.
TEST(KernelParseDecimal, MidpointsAndTheirNeighboursAsMpfr) {
  std::mt19937_64 rng(4951);
  std::vector<Extended> points = {1.0, kMinNormal, kMinSubnormal, NextAfter(kMaxFinite, 0.0), kMaxFinite,
                                  0.0, testing::Decimal("0.1"), testing::Decimal("3.0e4000")};
  for (int n = 0; n < 120; ++n) {
    const int field = static_cast<int>(rng() % 0x7FFF);
    uint64_t m = rng();
    m = field == 0 ? m >> 1 : m | kIntegerBit;
    points.push_back(FromBits(static_cast<uint16_t>(field), m));
  }
  for (Extended x : points) {
    const Midpoint mid = MidpointAbove(x);
    Midpoint below = mid;
    ASSERT_GT(below.digits.size(), 1u);
    below.digits.back() = static_cast<char>(below.digits.back() - 1);
    ExpectAsMpfr(mid.Text());
    ExpectAsMpfr(below.Text(std::string(200, '9')));
    ExpectAsMpfr(mid.Text(std::string(200, '0') + "1"));
    ExpectAsMpfr(mid.Text(std::string(15000, '0') + "1"));
    ExpectAsMpfr(below.Text(std::string(15000, '9')));
    EXPECT_EQ(KernelParseDecimal(below.Text(std::string(200, '9'))), x) << testing::Hex(x);
    if (HasFailure()) return;
  }
}

}  // namespace
}  // namespace teku
