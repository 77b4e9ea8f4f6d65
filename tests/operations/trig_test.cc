// Tests of the trigonometric words and their inverses. Expected values were
// worked out independently: each step of a word's formula rounded to a 64-bit
// significand in exact rational arithmetic, with the elementary functions
// evaluated at 400 bits and rounded once.
#include "operations/trig.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <optional>
#include <string>

#include "operations/arithmetic.h"
#include "operations/elementary.h"
#include "test_util.h"
#include "values/stack_words.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Bits;
using testing::Hex;
using testing::kOutOfRange;
using testing::kStackEmpty;
using testing::Shown;

const std::string kZero = Shown(" 0.000000000E+0000");
const std::string kMinusZero = Shown("-0.000000000E+0000");

// The value a word leaves for the operand y; nothing when it made a report.
std::optional<Extended> Apply(void (*word)(RunState&), Extended y) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  Push(run, y);
  word(run);
  Extended v;
  if (run.stop || !Pop(run, v)) return std::nullopt;
  return v;
}

Extended Bits(uint16_t sign_exponent, uint64_t significand) {
  return FromBits(sign_exponent, significand);
}

TEST(Trig, Constants) {
  EXPECT_EQ(Hex(HalfPi()), "3FFF:C90FDAA22168C235");
  EXPECT_EQ(HalfPi() * 2, Pi());
  // The true arcsine of 1, rounded once, is the π/2 constant itself, so the
  // word gives the same value at y = 1 whether or not its formula could.
  EXPECT_EQ(Hex(ExactValue(Exact::kAsin, 1)), Hex(HalfPi()));
}

TEST(Trig, Sign) {
  const Extended tiny = Bits(0x0000, 1);  // smallest subnormal
  EXPECT_EQ(Sign(2.5), 1);
  EXPECT_EQ(Sign(tiny), 1);
  EXPECT_EQ(Sign(-tiny), -1);
  EXPECT_EQ(Sign(-testing::Decimal("1e4000")), -1);
  EXPECT_EQ(Hex(Sign(0.0)), "0000:0000000000000000");
  // A zero with its sign bit set is neither above nor below 0: plain 0.
  EXPECT_EQ(Hex(Sign(-0.0)), "0000:0000000000000000");
}

TEST(Trig, GuardsReportWhenTheyFail) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  EXPECT_TRUE(TangentGuard(run, Pi()));
  EXPECT_TRUE(CotangentGuard(run, HalfPi()));
  EXPECT_EQ(out.captured(), "");
  EXPECT_FALSE(run.stop);
  EXPECT_FALSE(TangentGuard(run, HalfPi()));
  EXPECT_EQ(out.captured(), kOutOfRange);
  EXPECT_TRUE(run.stop);

  Output out2(-1, Encoding::kUtf8);
  RunState run2(out2);
  EXPECT_FALSE(CotangentGuard(run2, -0.0));
  EXPECT_EQ(out2.captured(), kOutOfRange);
  EXPECT_TRUE(run2.stop);
}

TEST(Trig, DirectWords) {
  testing::ExpectArgs({
      {"0 正弦", kZero},
      {"-0 正弦", kMinusZero},
      {"1 正弦", Shown("0.84147098481")},
      {"-1 正弦", Shown("-8.414709848E-0001")},
      {"0 余弦", Shown("1")},
      {"2 余弦", Shown("-4.161468365E-0001")},
      {"0 正接", kZero},  // 0 ÷ π − 0.5 = −0.5 passes the guard
      {"-0 正接", kMinusZero},
      {"1 正接", Shown("1.55740772465")},
      {"2 正接", Shown("-2.185039863E+0000")},
      {"0 正割", Shown("1")},
      {"2 正割", Shown("-2.402997962E+0000")},
      {"0.5 余割", Shown("2.08582964293")},
      {"-0.5 余割", Shown("-2.085829643E+0000")},
      {"0.5 余接", Shown("1.83048772171")},
      {"2 余接", Shown("-4.576575544E-0001")},
      // The π constant lies just above π, so its sine is tiny and negative
      // and its tangent tiny and positive, not 0.
      {"円周率 正弦", Shown("-5.016557613E-0020")},
      {"円周率 余弦", Shown("-1.000000000E+0000")},
      {"円周率 正接", Shown(" 5.016557613E-0020")},
      {"円周率 正割", Shown("-1.000000000E+0000")},
      {"円周率 2 わる 余弦", Shown("-2.508278806E-0020")},
      {"円周率 2 わる 余接", Shown("-2.508278806E-0020")},
      {"円周率 2 わる 余割", Shown("1")},
      {"円周率 3 かける 2 わる 余接", Shown("-1.836685814E-0019")},
      {"円周率 2 かける 正接", Shown(" 1.003311523E-0019")},
      {"円周率 4 わる 正接", Shown("1.00000000000")},
      {"円周率 4 わる 余接", Shown("1.00000000000")},
      // One unit in the last place on either side of the π/2 constant
      // (2^-63 = 1.0842021724855044340E-19): the guard passes and the
      // quotient is huge, with the sign of the side.
      {"円周率 2 わる 1.0842021724855044340E-19 たす 正接", Shown("-7.490468081E+0018")},
      {"円周率 2 わる 1.0842021724855044340E-19 ひく 正接", Shown(" 1.199941023E+0019")},
      {"円周率 2 わる 1.0842021724855044340E-19 たす 正割", Shown("-7.490468081E+0018")},
      {"円周率 2 わる 1.0842021724855044340E-19 ひく 正割", Shown(" 1.199941023E+0019")},
      // Tiny arguments: the guard passes while y ÷ π is not 0; the cosecant
      // is in the range down to about 8.4E-4933 and beyond it past that.
      {"1E-4930 余割", Shown(" 1.000000000E+4930")},
      {"1E-4930 余接", Shown(" 1.000000000E+4930")},
      {"1E-4930 正接", Shown(" 1.000000000E-4930")},
      {"1E-4940 余割", kOutOfRange},
      {"-1E-4940 余割", kOutOfRange},
      {"1E-4940 余接", kOutOfRange},
      {"1E-4950 余割", kOutOfRange},
      {"1E+20 正弦", Shown("-6.452512853E-0001")},
      {"1E+20 余弦", Shown("0.76397040444")},
      {"正弦", kStackEmpty},
      {"余接", kStackEmpty},
  });
}

// The arguments that are multiples of π/2 in Extended arithmetic, and those
// from about 2.9E+19 up, where every quotient by π is whole.
TEST(Trig, PoleGuards) {
  const char* rejected[] = {
      "0 余接",
      "0 余割",
      "-0 余接",
      "-0 余割",
      "円周率 余接",
      "円周率 余割",
      "円周率 2 かける 余接",
      "円周率 2 かける 余割",
      "円周率 2 わる 正接",
      "円周率 2 わる 正割",
      "円周率 2 わる 符号反転 正接",
      "円周率 3 かける 2 わる 正接",
      "円周率 3 かける 2 わる 正割",
      "1E+20 正接",
      "1E+20 正割",
      "1E+20 余接",
      "1E+20 余割",
      "-1E+20 正接",
      "-1E+20 余割",
      "3E+19 正接",
      "3E+19 余接",
  };
  for (const char* arg : rejected) EXPECT_EQ(Arg(arg), kOutOfRange) << arg;
}

TEST(Trig, InverseWords) {
  // The Extended neighbours of 1 and −1: 1 − 2^-64 and 1 + 2^-63.
  const char* below_one = "1 5.421010862E-20 ひく";
  const char* above_one = "1 1.0842021724855E-19 たす";
  const char* above_minus_one = "-1 5.421010862E-20 たす";
  const char* below_minus_one = "-1 1.0842021724855E-19 ひく";
  auto with = [](const char* y, const char* word) { return std::string(y) + " " + word; };
  testing::ExpectArgs({
      {"1 逆正接", Shown("0.78539816340")},
      {"-1 逆正接", Shown("-7.853981634E-0001")},
      {"1E+20 逆正接", Shown("1.57079632679")},
      {"0 逆余接", Shown("1.57079632679")},
      {"1 逆余接", Shown("0.78539816340")},
      {"-1 逆余接", Shown("2.35619449019")},
      {"1E+20 逆余接", kZero},
      {"-1E+20 逆余接", Shown("3.14159265359")},

      {"0.5 逆正弦", Shown("0.52359877560")},
      {"-0.5 逆正弦", Shown("-5.235987756E-0001")},
      {"0 逆正弦", kZero},
      {"-0 逆正弦", kMinusZero},
      {"0.5 逆余弦", Shown("1.04719755120")},
      {"-0.5 逆余弦", Shown("2.09439510239")},
      {"0 逆余弦", Shown("1.57079632679")},
      {"-0 逆余弦", Shown("1.57079632679")},
      // At ±1 the formula divides by sqrt(0); the true values are pushed.
      {"1 逆正弦", Shown("1.57079632679")},
      {"-1 逆正弦", Shown("-1.570796327E+0000")},
      {"1 逆余弦", kZero},
      {"-1 逆余弦", Shown("3.14159265359")},
      {with(below_one, "逆正弦"), Shown("1.57079632647")},
      {with(below_one, "逆余弦"), Shown("0.00000000033")},
      {with(above_minus_one, "逆余弦"), Shown("3.14159265326")},
      {with(above_one, "逆正弦"), kOutOfRange},
      {with(above_one, "逆余弦"), kOutOfRange},
      {with(below_minus_one, "逆正弦"), kOutOfRange},
      {with(below_minus_one, "逆余弦"), kOutOfRange},
      {"1.5 逆正弦", kOutOfRange},
      {"-1.5 逆正弦", kOutOfRange},
      {"1.5 逆余弦", kOutOfRange},
      {"-1.5 逆余弦", kOutOfRange},

      {"2 逆正割", Shown("1.04719755120")},
      {"-2 逆正割", Shown("-2.094395102E+0000")},
      {"1 逆正割", kZero},
      {"-1 逆正割", Shown("-3.141592654E+0000")},
      {with(above_one, "逆正割"), Shown("0.00000000047")},
      {with(below_minus_one, "逆正割"), Shown("-3.141592653E+0000")},
      {with(below_one, "逆正割"), kOutOfRange},
      {with(above_minus_one, "逆正割"), kOutOfRange},
      {"0.5 逆正割", kOutOfRange},
      {"0 逆正割", kOutOfRange},
      {"-0 逆正割", kOutOfRange},

      {"2 逆余割", Shown("0.52359877560")},
      {"-2 逆余割", Shown("-2.617993878E+0000")},
      {"1 逆余割", Shown("1.57079632679")},
      {"-1 逆余割", Shown("-1.570796327E+0000")},
      {with(above_one, "逆余割"), Shown("1.57079632633")},
      {with(below_minus_one, "逆余割"), Shown("-1.570796327E+0000")},
      {with(below_one, "逆余割"), kOutOfRange},
      {"0 逆余割", kOutOfRange},
      {"-0.5 逆余割", kOutOfRange},

      // y × y is in the range up to about 1.09E+2466 and beyond it past that.
      {"1E+2466 逆正割", Shown("1.57079632679")},
      {"1.1E+2466 逆正割", Shown("1.57079632679")},
      {"-1.1E+2466 逆正割", Shown("-1.570796327E+0000")},
      {"1E+2466 逆余割", Shown(" 1.000000000E-2466")},
      {"1.1E+2466 逆余割", Shown(" 9.090909091E-2467")},
      {"-1.1E+2466 逆余割", Shown("-3.141592654E+0000")},
      {"1E+4000 逆余割", Shown(" 1.000000000E-4000")},

      {"逆正弦", kStackEmpty},
      {"逆余割", kStackEmpty},
  });
}

// Bits the display hides: the order of the steps decides the last ones, and
// some results are exactly a constant.
TEST(Trig, LastBits) {
  const Extended above_half_pi = Bits(0x3FFF, 0xC90FDAA22168C236);
  const Extended below_half_pi = Bits(0x3FFF, 0xC90FDAA22168C234);
  struct {
    const char* name;
    void (*word)(RunState&);
    Extended y;
    const char* bits;
  } cases[] = {
      {"1 逆正弦", Arcsine, 1, "3FFF:C90FDAA22168C235"},
      {"-1 逆正弦", Arcsine, -1, "BFFF:C90FDAA22168C235"},
      {"1 逆余弦", Arccosine, 1, "0000:0000000000000000"},
      {"-1 逆余弦", Arccosine, -1, "4000:C90FDAA22168C235"},
      {"1 逆余割", Arccosecant, 1, "3FFF:C90FDAA22168C235"},
      {"-1 逆余割", Arccosecant, -1, "BFFF:C90FDAA22168C235"},
      {"-1 逆正割", Arcsecant, -1, "C000:C90FDAA22168C235"},
      {"1.1E+2466 逆正割", Arcsecant, testing::Decimal("1.1e2466"), "3FFF:C90FDAA22168C235"},
      {"-1.1E+2466 逆正割", Arcsecant, -testing::Decimal("1.1e2466"), "BFFF:C90FDAA22168C235"},
      {"-1.1E+2466 逆余割", Arccosecant, -testing::Decimal("1.1e2466"), "C000:C90FDAA22168C235"},
      {"0 逆余接", Arccotangent, 0, "3FFF:C90FDAA22168C235"},
      {"1 逆余接", Arccotangent, 1, "3FFE:C90FDAA22168C235"},
      {"1E+20 逆余接", Arccotangent, 1e20, "0000:0000000000000000"},
      // π/2 − arctan(2) rounded once, three units above arctan(0.5).
      {"2 逆余接", Arccotangent, 2, "3FFD:ED63382B0DDA7B48"},
      {"0.5 逆正接", Arctangent, 0.5, "3FFD:ED63382B0DDA7B45"},
      // π/3 by two formulas, one unit apart.
      {"0.5 逆余弦", Arccosine, 0.5, "3FFF:860A91C16B9B2C24"},
      {"2 逆正割", Arcsecant, 2, "3FFF:860A91C16B9B2C23"},
      {"-2 逆正割", Arcsecant, -2, "C000:860A91C16B9B2C24"},
      {"-2 逆余割", Arccosecant, -2, "C000:A78D3631C681F72C"},
      {"0.5 逆正弦", Arcsine, 0.5, "3FFE:860A91C16B9B2C23"},
      {"π/4 正接", Tangent, Pi() / 4, "3FFF:8000000000000001"},
      {"π/4 余接", Cotangent, Pi() / 4, "3FFE:FFFFFFFFFFFFFFFF"},
      {"π 正弦", Sine, Pi(), "BFBE:ECE675D1FC8F8CBB"},
      {"π/2 余弦", Cosine, HalfPi(), "BFBD:ECE675D1FC8F8CBB"},
      {"π/2 + ulp 正接", Tangent, above_half_pi, "C03D:CFE6FA111D2FEB50"},
      {"π/2 − ulp 正接", Tangent, below_half_pi, "403E:A686780675D73F75"},
      {"π/2 − ulp 正割", Secant, below_half_pi, "403E:A686780675D73F75"},
      {"1 余割", Cosecant, 1, "3FFF:981D54B105911F19"},
  };
  for (const auto& c : cases) {
    std::optional<Extended> v = Apply(c.word, c.y);
    ASSERT_TRUE(v) << c.name;
    EXPECT_EQ(Hex(*v), c.bits) << c.name;
  }
}

}  // namespace
}  // namespace teku
