// Tests of what values/extended.h builds on either backend: neighbours,
// the ten-byte form of the stack, and the conversions to integers.
#include "values/extended.h"

#include <gtest/gtest.h>

#include <cstdint>

#include "test_util.h"

namespace teku {
namespace {

using testing::Hex;

// The bits are the value: built by the compiler and read back.
static_assert(ToBits(FromBits(0x8123, 0x8000000000000001)).sign_exponent == 0x8123);
// The significand stores its top bit explicitly, so normal values have it set.
static_assert(ToBits(FromBits(0x8123, 0x8000000000000001)).significand == 0x8000000000000001);
// Both constants are NaNs and differ in sign, which isnan does not show, so the sign is checked on
// its own.
static_assert(ExponentField(kDefaultNaN) == 0x7FFF && SignBit(kDefaultNaN) && !SignBit(kQuietNaN));

TEST(Extended, ConstantsAreTheirValues) {
  EXPECT_EQ(kMaxFinite * 2, kInfinity);
  EXPECT_EQ(kMinNormal, PowerOfTwo(-16382));
  // The smallest subnormal is the lowest of 64 significand bits at exponent -16382, that is
  // 2^-16445, so scaling by 2^63 gives the smallest normal exactly.
  EXPECT_EQ(kMinSubnormal * PowerOfTwo(63), kMinNormal);
  EXPECT_EQ(PowerOfTwo(0), 1);
  EXPECT_EQ(PowerOfTwo(-1), 0.5);
  EXPECT_EQ(PowerOfTwo(16383) * 2, kInfinity);
  EXPECT_TRUE(isnan(kQuietNaN) && !SignBit(kQuietNaN));
  EXPECT_TRUE(isnan(kDefaultNaN) && SignBit(kDefaultNaN));
  // The x87 unit's invalid operation gives the default NaN.
  Extended zero = 0;
  // Compared as bit text because a NaN is unequal even to itself: EXPECT_EQ on the values would
  // fail for the right result too.
  EXPECT_EQ(Hex(zero / zero), Hex(kDefaultNaN));
}

// A step changes the significand by one unit and must carry into the exponent where the
// significand runs out. From 3FFF:FFFFFFFFFFFFFFFF, the last value below 2, one step up gives
// 4000:8000000000000000, which is 2. The same carry leads from the largest subnormal to exponent
// field 1, and from the largest finite value to infinity.
TEST(Extended, NextAfterStepsOneEncoding) {
  const Extended one = 1;
  struct Case {
    const char* what;
    Extended from, to;
    const char* next;
  };
  // Either zero steps to the smallest subnormal with the sign of the direction, so the sign of the
  // starting zero is lost.
  const Case cases[] = {
      {"1 up", one, 2, "3FFF:8000000000000001"},
      {"1 down", one, 0, "3FFE:FFFFFFFFFFFFFFFF"},
      {"-1 toward zero", -one, 0, "BFFE:FFFFFFFFFFFFFFFF"},
      {"-1 away from zero", -one, -2, "BFFF:8000000000000001"},
      {"top of a binade", FromBits(0x3FFF, ~uint64_t{0}), 2, "4000:8000000000000000"},
      {"+0 up", Extended(0), 1, "0000:0000000000000001"},
      {"+0 down", Extended(0), -1, "8000:0000000000000001"},
      {"-0 up", -Extended(0), 1, "0000:0000000000000001"},
      {"smallest subnormal down", kMinSubnormal, -1, "0000:0000000000000000"},
      {"largest subnormal up", FromBits(0, 0x7FFFFFFFFFFFFFFF), 1, "0001:8000000000000000"},
      {"smallest normal down", kMinNormal, 0, "0000:7FFFFFFFFFFFFFFF"},
      {"negative smallest normal toward zero", -kMinNormal, 0, "8000:7FFFFFFFFFFFFFFF"},
      {"largest up", kMaxFinite, kInfinity, "7FFF:8000000000000000"},
      {"infinity down", kInfinity, 0, "7FFE:FFFFFFFFFFFFFFFF"},
      {"-infinity up", -kInfinity, 0, "FFFE:FFFFFFFFFFFFFFFF"},
      {"equal", one, one, "3FFF:8000000000000000"},
  };
  // Comparing bit text also checks the sign of a zero result, which == would ignore.
  for (const Case& c : cases) EXPECT_EQ(Hex(NextAfter(c.from, c.to)), c.next) << c.what;
  EXPECT_TRUE(isnan(NextAfter(kQuietNaN, 1)));
  EXPECT_TRUE(isnan(NextAfter(1, kQuietNaN)));
}

// Every encoding class survives the ten bytes, and the finiteness read
// from them is the value's.
TEST(Extended, PackedFormKeepsEveryBit) {
  // The last entry is a NaN with extra low bits set: a copy that replaced it by a standard NaN
  // would still pass isnan, but not the bit comparison.
  const Extended values[] = {
      0, -Extended(0), 1, -Extended(1) / 3, kMinSubnormal, FromBits(0x8000, 0x7FFFFFFFFFFFFFFF),
      kMinNormal, kMaxFinite, -kMaxFinite, kInfinity, -kInfinity, kQuietNaN, kDefaultNaN,
      FromBits(0x7FFF, 0xC000000000000123),
  };
  for (Extended v : values) {
    PackedExtended p;
    StorePacked(&p, v);
    EXPECT_EQ(Hex(LoadPacked(&p)), Hex(v));
    EXPECT_EQ(PackedIsFinite(&p), isfinite(v)) << Hex(v);
  }
}

// Truncation is toward zero, so the accepted inputs lie strictly between -2147483649 and
// 2147483648. A fraction past either end is still accepted: -2147483648.75 gives INT32_MIN, while
// -2147483649 is refused.
TEST(Extended, TruncationToInt32) {
  struct Case {
    const char* what;
    Extended v;
    bool ok;
    int32_t n;
  };
  const Case cases[] = {
      {"2.9", Extended(29) / 10, true, 2},
      {"-2.9", -Extended(29) / 10, true, -2},
      {"-0", -Extended(0), true, 0},
      {"largest", 2147483647, true, 2147483647},
      {"largest and a fraction", Extended(2147483647) + 0.75, true, 2147483647},
      {"beyond the largest", 2147483648.0, false, 0},
      {"smallest", -2147483648.0, true, INT32_MIN},
      {"smallest and a fraction", Extended(-2147483648.0) - 0.75, true, INT32_MIN},
      {"beyond the smallest", -2147483649.0, false, 0},
      {"huge", PowerOfTwo(100), false, 0},
      {"infinity", kInfinity, false, 0},
      {"NaN", kQuietNaN, false, 0},
  };
  for (const Case& c : cases) {
    // No row expects 12345, so a call that reports success without storing a result is noticed.
    int32_t n = 12345;
    EXPECT_EQ(TruncToInt32(c.v, n), c.ok) << c.what;
    // For a refused value only the return value is checked; the 0 in those rows is a filler.
    if (c.ok) {
      EXPECT_EQ(n, c.n) << c.what;
    }
  }
}

// Whole values convert exactly across the 64-bit range.
TEST(Extended, WholeValuesToAndFromInt64) {
  // 2^53 + 1 is the first whole number a double cannot hold, so a detour through double would show
  // here. The last two values need all 64 bits of the significand.
  const uint64_t unsigned_cases[] = {0, 1, (uint64_t{1} << 53) + 1, (uint64_t{1} << 63) + 1, ~uint64_t{0}};
  for (uint64_t n : unsigned_cases) EXPECT_EQ(ToUint64(Extended(n)), n) << n;
  const int64_t signed_cases[] = {0, -1, -(int64_t{1} << 53) - 1, INT64_MAX, INT64_MIN};
  for (int64_t n : signed_cases) EXPECT_EQ(ToInt64(Extended(n)), n) << n;
  // 2^64 - 1 has its top bit at 2^63, so the exponent field is 3FFF + 3F = 403E. INT64_MIN is
  // -2^63: the same exponent with the sign bit set, hence C03E.
  EXPECT_EQ(Hex(Extended(~uint64_t{0})), "403E:FFFFFFFFFFFFFFFF");
  EXPECT_EQ(Hex(Extended(INT64_MIN)), "C03E:8000000000000000");
}

}  // namespace
}  // namespace teku
