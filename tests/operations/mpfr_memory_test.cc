// Tests of out-of-memory inside MPFR under teku's GMP memory functions (the
// program's): a failed allocation is served from the reserve and becomes
// std::bad_alloc after the call (the evaluation's out-of-memory report), no
// computation needs more of the reserve than it holds, and the thread goes
// on computing correctly; the number reader's bounded digit strings round
// as the whole text does. (The library, which leaves GMP's functions to its
// host, is tested in tests/api/host_memory_test.cc.)
#include "operations/mpfr_memory.h"

#include <gtest/gtest.h>
#include <mpfr.h>

#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <functional>
#include <iostream>
#include <new>
#include <string>
#include <thread>
#include <vector>

#include "operations/elementary.h"
#include "operations/elementary_mpfr.h"
#include "operations/exponent_range.h"
#include "operations/functions.h"
#include "operations/kernel/decimal.h"
#include "test_util.h"

namespace teku {
namespace {

// A decimal text whose conversion goes to MPFR: more digits than an exact
// 64-bit integer holds, with a power of ten beyond the table's.
std::string LongDecimal() { return "1" + std::string(5000, '0') + "3E-1000"; }

// The program's configuration, for the whole test process from here on.
class MpfrMemory : public ::testing::Test {
 protected:
  void SetUp() override {
    if (!TekuGmpMemoryInUse()) UseTekuGmpMemory(Exhausted);
  }
  [[noreturn]] static void Exhausted() {
    std::fputs("the MPFR reserve ran out\n", stderr);
    std::abort();
  }
};

TEST_F(MpfrMemory, AFailedAllocationIsThrownAfterTheCallAndTheThreadGoesOn) {
  const Extended expected = by_mpfr::ParseDecimal(LongDecimal());
  ASSERT_TRUE(isfinite(expected));
  for (size_t failures : {1u, 2u, 5u, 50u}) {
    testing_only::FailMpfrAllocations(failures);
    EXPECT_THROW(by_mpfr::ParseDecimal(LongDecimal()), std::bad_alloc) << failures;
    testing_only::FailMpfrAllocations(0);
    // The record is cleared by the throw: the next conversion is whole.
    EXPECT_EQ(testing::Hex(by_mpfr::ParseDecimal(LongDecimal())), testing::Hex(expected)) << failures;
  }
}

TEST_F(MpfrMemory, ARunReportsItAndStops) {
  if (!TEKU_FUNCTIONS_MPFR) GTEST_SKIP() << "teku's own kernel converts long decimals in this build";
  const std::string sentence = LongDecimal() + " 表示 1 表示";
  const std::string full = testing::Arg(sentence);
  ASSERT_EQ(full.find("メモリ"), std::string::npos);
  testing_only::FailMpfrAllocations(1);
  RunResult r = RunInMemory({sentence}, "");
  testing_only::FailMpfrAllocations(0);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, "メモリが足りません\n");
  EXPECT_EQ(testing::Arg(sentence), full);
}

// The computations that need MPFR's memory most, with every allocation
// failing from the first on: each is served whole from the reserve, with
// room to spare, and reported if it asked for memory at all (MPFR keeps
// small temporaries on the stack); with memory back, it gives its value.
TEST_F(MpfrMemory, EveryComputationFitsTheReserveWithAllAllocationsFailing) {
  const Extended huge = by_mpfr::ParseDecimal("1E+4000"), largest = by_mpfr::ParseDecimal("1.18973149535723176502E+4932");
  const Extended tiny = by_mpfr::ParseDecimal("-1E-4000"), half_huge = by_mpfr::ParseDecimal("5E+3999");
  const Extended near_one = by_mpfr::ParseDecimal("1.0000001"), below_minus_one = by_mpfr::ParseDecimal("-1.000001");
  ValueStack deep;
  for (int i = 0; i < 2000; ++i) deep.Push(i % 2 ? huge : tiny);
  struct Computation {
    const char* name;
    std::function<Extended()> f;
  };
  const Computation computations[] = {
      {"long decimal", [] { return by_mpfr::ParseDecimal(LongDecimal()); }},
      {"largest decimal", [] { return by_mpfr::ParseDecimal("1.18973149535723176502E+4932"); }},
      {"sine of the largest value", [&] { return reference::SinMpfr(largest); }},
      {"tangent of a huge argument", [&] { return by_mpfr::ExactValue(Exact::kTan, huge); }},
      {"arccosecant", [&] { return by_mpfr::ExactValue(Exact::kArccsc, below_minus_one); }},
      {"power", [&] { return by_mpfr::ExactValue(Exact::kPow, near_one, huge); }},
      {"binomial", [&] { return by_mpfr::ExactValue(Exact::kBinomial, huge, half_huge); }},
      {"exact mean", [&] { return by_mpfr::ExactMean(deep, deep.size()); }},
  };
  for (const Computation& c : computations) {
    const Extended expected = c.f();
    constexpr size_t kAll = size_t{1} << 40;
    testing_only::FailMpfrAllocations(kAll);
    bool threw = false;
    try {
      c.f();
    } catch (const std::bad_alloc&) {
      threw = true;
    }
    // Reported exactly when it asked GMP's functions for memory.
    EXPECT_EQ(threw, testing_only::FailMpfrAllocations(0) != kAll) << c.name;
    EXPECT_LT(testing_only::ReservePeak(), kMpfrReserveBytes / 2) << c.name;
    EXPECT_EQ(testing::Hex(c.f()), testing::Hex(expected)) << c.name;
  }
  std::cout << "the most of the reserve out at once: " << testing_only::ReservePeak() << " of "
            << kMpfrReserveBytes << " bytes\n";
}

TEST_F(MpfrMemory, ThreadsHaveReservesAndScratchOfTheirOwn) {
  // Each thread fails allocations of its own while the others compute.
  const Extended expected = by_mpfr::ParseDecimal(LongDecimal());
  const Extended tan_expected = by_mpfr::ExactValue(Exact::kTan, 1.5);
  struct Tally {
    int failing = 0, threw = 0, computing = 0, good = 0;
  };
  std::vector<Tally> tally(8);
  std::vector<std::thread> threads;
  for (int t = 0; t < 8; ++t) {
    threads.emplace_back([&, t] {
      Tally& y = tally[t];
      for (int i = 0; i < 20; ++i) {
        if ((i + t) % 3 == 0) {
          ++y.failing;
          testing_only::FailMpfrAllocations(1 + t);
          try {
            by_mpfr::ParseDecimal(LongDecimal());
          } catch (const std::bad_alloc&) {
            ++y.threw;
          }
          testing_only::FailMpfrAllocations(0);
          continue;
        }
        ++y.computing;
        if (by_mpfr::ParseDecimal(LongDecimal()) == expected && by_mpfr::ExactValue(Exact::kTan, 1.5) == tan_expected) ++y.good;
      }
    });
  }
  for (auto& th : threads) th.join();
  for (int t = 0; t < 8; ++t) {
    EXPECT_EQ(tally[t].threw, tally[t].failing) << t;
    EXPECT_EQ(tally[t].good, tally[t].computing) << t;
  }
}

// The reference: the whole text converted by MPFR, rounded once into the
// Extended range.
Extended WholeText(const std::string& text) {
  mpfr_exp_t emin = mpfr_get_emin(), emax = mpfr_get_emax();
  mpfr_set_emin(-16444);
  mpfr_set_emax(16384);
  mpfr_t r;
  mpfr_init2(r, 64);
  int t = mpfr_strtofr(r, text.c_str(), nullptr, 10, MPFR_RNDN);
  t = mpfr_check_range(r, t, MPFR_RNDN);
  mpfr_subnormalize(r, t, MPFR_RNDN);
  Extended v = RoundToExtended(r);
  mpfr_clear(r);
  mpfr_set_emin(emin);
  mpfr_set_emax(emax);
  return v;
}

// The exact midpoint between x and the next Extended above it (or, above
// the largest, the overflow threshold) as 0.<digits> 10^exponent, with
// every digit of it.
struct Decimal {
  std::string digits;
  long exponent;
  std::string Text(const std::string& more = "") const {
    return "0." + digits + more + "E" + (exponent >= 0 ? "+" : "") + std::to_string(exponent);
  }
};

Decimal Midpoint(Extended x) {
  ExponentRange full;  // the midpoint may lie beyond Extended's range
  mpfr_t m, n;
  mpfr_inits2(80, m, n, static_cast<mpfr_ptr>(nullptr));
  SetMpfr(m, x);
  Extended next = NextAfter(x, kInfinity);
  if (isinf(next))
    mpfr_set_ui_2exp(n, 1, 16384, MPFR_RNDN);
  else
    SetMpfr(n, next);
  mpfr_add(m, m, n, MPFR_RNDN);  // exact at 80 bits
  mpfr_div_2ui(m, m, 1, MPFR_RNDN);
  mpfr_exp_t e;
  char* digits = mpfr_get_str(nullptr, &e, 10, 12000, m, MPFR_RNDN);
  Decimal d{digits, static_cast<long>(e)};
  mpfr_free_str(digits);
  mpfr_clears(m, n, static_cast<mpfr_ptr>(nullptr));
  while (d.digits.size() > 1 && d.digits.back() == '0') d.digits.pop_back();
  return d;
}

TEST(BoundedDecimal, RoundsAsTheWholeTextNearRoundingBoundaries) {
  const Extended points[] = {
      1.0,
      testing::Decimal("0.1"),
      testing::Decimal("3.0e4000"),
      NextAfter(kMaxFinite, 0.0),
      kMinNormal,                         // the smallest normal
      NextAfter(0.0, 1.0),       // the smallest subnormal
      NextAfter(0.0, 1.0) * 12345,
      0.0,                             // half the smallest subnormal
      kMaxFinite,                         // the overflow threshold
  };
  for (Extended x : points) {
    const Decimal mid = Midpoint(x);
    ASSERT_GT(mid.digits.size(), 1u);
    // Just below: the last digit one less, then a long run of nines; just
    // above: a long run of zeros, then a one.
    Decimal below = mid;
    below.digits.back() = static_cast<char>(below.digits.back() - 1);
    const Decimal shifted{"000" + mid.digits, mid.exponent + 3};
    const std::string texts[] = {
        mid.Text(),
        below.Text(std::string(30000, '9')),
        mid.Text(std::string(30000, '0') + "1"),
        // the same with leading zeros and the point moved
        shifted.Text(std::string(30000, '0') + "1"),
        std::string(40, '0') + "." + shifted.Text().substr(2),
    };
    for (const std::string& text : texts) {
      EXPECT_EQ(testing::Hex(ParseDecimal(text)), testing::Hex(WholeText(text)))
          << "near " << testing::Hex(x) << ": " << text.substr(0, 40) << "... (" << text.size() << " characters)";
    }
    // Above the midpoint rounds up, below rounds down.
    EXPECT_LT(ParseDecimal(texts[1]), ParseDecimal(texts[2])) << testing::Hex(x);
    EXPECT_EQ(ParseDecimal(texts[1]), x) << testing::Hex(x);
  }
}

TEST(BoundedDecimal, KeepsTheDigitsThatMatterAndMarksTheRest) {
  EXPECT_EQ(by_mpfr::BoundedDecimal("000.00120E+3"), "0.120E1");
  EXPECT_EQ(by_mpfr::BoundedDecimal("12.5"), "0.125E2");
  EXPECT_EQ(by_mpfr::BoundedDecimal("0.000"), "0");
  EXPECT_EQ(by_mpfr::BoundedDecimal("5E-0000000000000000000000000000007"), "0.5E-6");
  std::string many = std::string(20000, '7');
  std::string bounded = by_mpfr::BoundedDecimal(many);
  EXPECT_EQ(bounded, "0." + std::string(kernel::kDecimalDigitsForRounding, '7') + "1E20000");
  // A rest of zeros is no rest.
  EXPECT_EQ(by_mpfr::BoundedDecimal("1" + std::string(20000, '0')), "0.1" + std::string(kernel::kDecimalDigitsForRounding - 1, '0') + "E20001");
}

}  // namespace
}  // namespace teku
