// Tests of the hyperbolic words and their inverses.
//
// Expected values were worked out independently of teku: exact rational
// arithmetic for the four operations and 600-bit ln, exp and sqrt, each step
// rounded once to the 64-bit significand, in the order the words take them;
// where a step has no finite value, the true function at 600 bits, rounded
// once.
#include "operations/hyperbolic.h"

#include <gtest/gtest.h>

#include <cfloat>
#include <cmath>
#include <cstdio>
#include <string>

#include "text/output.h"
#include "test_util.h"
#include "values/extended.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {
namespace {

using testing::Arg;
using testing::Bits;
using testing::Hex;
using testing::kOutOfRange;
using testing::kStackEmpty;
using testing::Shown;

TEST(Hyperbolic, Functions) {
  testing::ExpectArgs({
      {"0 双曲線正弦", Shown(" 0.000000000E+0000")},
      {"-0 双曲線正弦", Shown(" 0.000000000E+0000")},
      {"0 双曲線正接", Shown(" 0.000000000E+0000")},
      {"0 双曲線余弦", Shown("1")},
      {"-0 双曲線余弦", Shown("1")},
      {"0 双曲線正割", Shown("1")},
      {"1 双曲線正弦", Shown("1.17520119364")},
      {"1 双曲線余弦", Shown("1.54308063482")},
      {"1 双曲線正接", Shown("0.76159415596")},
      {"-1 双曲線正接", Shown("-7.615941560E-0001")},
      {"1 双曲線余接", Shown("1.31303528550")},
      {"1 双曲線正割", Shown("0.64805427366")},
      {"1 双曲線余割", Shown("0.85091812824")},
      {"-1 双曲線余割", Shown("-8.509181282E-0001")},
      {"0 双曲線余接", kOutOfRange},
      {"-0 双曲線余接", kOutOfRange},
      {"0 双曲線余割", kOutOfRange},
      {"-0 双曲線余割", kOutOfRange},
      {"0 双曲線余接 5", kOutOfRange},
      {"双曲線正弦", kStackEmpty},

      // The tangent is exactly ±1 once the exponential is far below 1, and
      // also where 2 × y itself is beyond the range.
      {"6000 双曲線正接", Shown("1")},
      {"-6000 双曲線正接", Shown("-1.000000000E+0000")},
      {"1E+4932 双曲線正接", Shown("1")},
      {"-1E+4932 双曲線正接", Shown("-1.000000000E+0000")},

      // exp(11357) is beyond the range, the sine and cosine are not.
      {"11357 双曲線正弦", Shown(" 9.580782467E+4931")},
      {"-11357 双曲線正弦", Shown("-9.580782467E+4931")},
      {"11357 双曲線余弦", Shown(" 9.580782467E+4931")},
      {"11358 双曲線正弦", kOutOfRange},
      {"11358 双曲線余弦", kOutOfRange},
      {"-11358 双曲線余弦", kOutOfRange},
      // The secant there is a subnormal, not a failure.
      {"11357 双曲線正割", Shown(" 0.000000000E+0000")},

      // exp(y) and exp(-y) round alike: the quotient has no value and the
      // true value, about 1 ÷ y, is pushed.
      {"1E-30 双曲線余割", Shown(" 1.000000000E+0030")},
      {"-1E-30 双曲線余割", Shown("-1.000000000E+0030")},
      {"1E-30 双曲線余接", Shown(" 1.000000000E+0030")},
      {"-1E-30 双曲線余接", Shown("-1.000000000E+0030")},
      // Just short of that the formulas still give a value, 2^63 for both.
      {"1E-19 双曲線余割", Shown(" 9.223372037E+0018")},
      {"1E-19 双曲線余接", Shown(" 9.223372037E+0018")},
  });
}

TEST(Hyperbolic, Inverses) {
  testing::ExpectArgs({
      {"0 逆双曲線正弦", Shown(" 0.000000000E+0000")},
      {"-0 逆双曲線正弦", Shown(" 0.000000000E+0000")},
      {"1 逆双曲線正弦", Shown("0.88137358702")},
      {"-1 逆双曲線正弦", Shown("-8.813735870E-0001")},
      // The sum cancels to 0 from -2^32 downwards; the true value is pushed.
      {"-4294967296 逆双曲線正弦", Shown("-2.287385696E+0001")},
      {"-5000000000 逆双曲線正弦", Shown("-2.302585093E+0001")},
      // Short of that the formula's less accurate value stands (the true
      // value is about -21.41641).
      {"-1000000000 逆双曲線正弦", Shown("-2.136977956E+0001")},
      // y × y beyond the range.
      {"1E+3000 逆双曲線正弦", Shown("6908.44842616270")},
      {"-1E+3000 逆双曲線正弦", Shown("-6.908448426E+0003")},

      {"1 逆双曲線余弦", Shown(" 0.000000000E+0000")},
      {"2 逆双曲線余弦", Shown("1.31695789692")},
      {"1.0000000000000000002 逆双曲線余弦", Shown("0.00000000066")},
      {"1E+3000 逆双曲線余弦", Shown("6908.44842616270")},
      {"0.9999999999999999999 逆双曲線余弦", kOutOfRange},
      {"0.5 逆双曲線余弦", kOutOfRange},
      {"-0 逆双曲線余弦", kOutOfRange},

      {"0 逆双曲線正接", Shown(" 0.000000000E+0000")},
      {"-0 逆双曲線正接", Shown(" 0.000000000E+0000")},
      {"0.5 逆双曲線正接", Shown("0.54930614433")},
      {"-0.5 逆双曲線正接", Shown("-5.493061443E-0001")},
      {"0.9999999999999999999 逆双曲線正接", Shown("22.18070977792")},
      {"-0.9999999999999999999 逆双曲線正接", Shown("-2.218070978E+0001")},
      {"1 逆双曲線正接", kOutOfRange},
      {"-1 逆双曲線正接", kOutOfRange},
      {"1.0000000000000000002 逆双曲線正接", kOutOfRange},

      {"1 逆双曲線正割", Shown(" 0.000000000E+0000")},
      {"0.6 逆双曲線正割", Shown("1.09861228867")},
      {"0.5 逆双曲線正割", Shown("1.31695789692")},
      {"1E-4000 逆双曲線正割", Shown("9211.03351915674")},
      // 2 ÷ y beyond the range.
      {"1E-4940 逆双曲線正割", Shown("11375.46350657115")},
      {"0 逆双曲線正割", kOutOfRange},
      {"-0 逆双曲線正割", kOutOfRange},
      {"-0.5 逆双曲線正割", kOutOfRange},
      {"1.5 逆双曲線正割", kOutOfRange},
      {"1.0000000000000000002 逆双曲線正割", kOutOfRange},

      {"0.75 逆双曲線余割", Shown("1.09861228867")},
      {"-0.75 逆双曲線余割", Shown("-1.098612289E+0000")},
      {"1E-10 逆双曲線余割", Shown("23.71899811050")},
      // The numerator cancels to 0: the true value.
      {"-1E-10 逆双曲線余割", Shown("-2.371899811E+0001")},
      // Short of that, the formula's value (the true one is about -21.41641).
      {"-1E-9 逆双曲線余割", Shown("-2.155871218E+0001")},
      {"1E+3000 逆双曲線余割", Shown(" 1.000000000E-3000")},
      {"-1E+3000 逆双曲線余割", Shown("-1.000000000E-3000")},
      {"0 逆双曲線余割", kOutOfRange},
      {"-0 逆双曲線余割", kOutOfRange},

      {"2 逆双曲線余接", Shown("0.54930614433")},
      {"-2 逆双曲線余接", Shown("-5.493061443E-0001")},
      {"1.0000000000000000002 逆双曲線余接", Shown("21.83413618764")},
      // (y + 1) ÷ (y - 1) rounds to 1: the formula's 0 stands.
      {"1E+30 逆双曲線余接", Shown(" 0.000000000E+0000")},
      {"1 逆双曲線余接", kOutOfRange},
      {"-1 逆双曲線余接", kOutOfRange},
      {"0.5 逆双曲線余接", kOutOfRange},
      {"0 逆双曲線余接", kOutOfRange},
  });
}

// Where the display hides the last bits: each result is a fixed chain of
// correctly rounded steps, and differs from the true function here.
TEST(Hyperbolic, LastBits) {
  struct {
    void (*word)(RunState&);
    Extended y;
    const char* bits;
  } cases[] = {
      {HyperbolicSine, testing::Decimal("0.1"), "3FFB:CD24399BDACD96BC"},
      {HyperbolicCosine, 1, "3FFF:C583AA8ECFAA8262"},
      {HyperbolicTangentWord, 0.5, "3FFD:EC9A9EBAB4579B2C"},
      {HyperbolicTangentWord, -3, "BFFE:FEBBE888D057FF12"},
      {HyperbolicCotangent, 0.5, "4000:8A7E367584CDF6E9"},
      {HyperbolicSecant, 3, "3FFB:CB6C70BEC4758897"},
      {HyperbolicCosecant, testing::Decimal("0.1"), "4002:9FBBD019D04A9D26"},
      {InverseHyperbolicSine, testing::Decimal("0.1"), "3FFB:CC75CF3F2FE1F09F"},
      // Not symmetric: asinh(1) ends in ...61, the value for -1 in ...63.
      {InverseHyperbolicSine, 1, "3FFE:E1A1B30BCEA13661"},
      {InverseHyperbolicSine, -1, "BFFE:E1A1B30BCEA13663"},
      {InverseHyperbolicCosine, 1.5, "3FFE:F661657628B04CA7"},
      {InverseHyperbolicTangent, testing::Decimal("0.1"), "3FFB:CD7C9E691A20902B"},
      {InverseHyperbolicSecant, testing::Decimal("0.9"), "3FFD:EF2DAB799113CBDB"},
      {InverseHyperbolicCosecant, 7, "3FFC:91CAEBAC9C59A578"},
      {InverseHyperbolicCosecant, -3, "BFFD:A7A78BCCADBA41DA"},
      {InverseHyperbolicCotangent, 7, "3FFC:934B1089A6DC93C3"},
      // A nonzero subnormal secant.
      {HyperbolicSecant, 11357, "0000:27BCBD4EE1FEA6C9"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.word, {c.y}), c.bits) << Hex(c.y);
}

// The neighbours of the bounds, and the points where a step starts or stops
// having a value.
TEST(Hyperbolic, Bounds) {
  const Extended below_one = NextAfter(1.0, 0.0);  // 1 - 2^-64
  const Extended above_one = NextAfter(1.0, 2.0);  // 1 + 2^-63
  const Extended tiny = NextAfter(0.0, 1.0);       // 2^-16445
  struct {
    void (*word)(RunState&);
    Extended y;
    const char* bits;
  } cases[] = {
      {InverseHyperbolicCosine, above_one, "3FDF:FFFFFFFFFFFFFFFF"},
      {InverseHyperbolicCosine, below_one, "-"},
      {InverseHyperbolicTangent, below_one, "4003:B437E057B116B792"},
      {InverseHyperbolicTangent, -below_one, "C003:B437E057B116B792"},
      {InverseHyperbolicTangent, above_one, "-"},
      {InverseHyperbolicTangent, -above_one, "-"},
      {InverseHyperbolicSecant, below_one, "3FDF:B504F3347FFFFFFF"},
      {InverseHyperbolicSecant, above_one, "-"},
      {InverseHyperbolicSecant, tiny, "400C:B21DFE7F09E2BAAA"},
      {InverseHyperbolicSecant, -tiny, "-"},
      {InverseHyperbolicCotangent, above_one, "4003:B17217F7D1CF79AC"},
      {InverseHyperbolicCotangent, -above_one, "C003:B17217F7D1CF79AC"},
      {InverseHyperbolicCotangent, below_one, "-"},
      {InverseHyperbolicCotangent, -below_one, "-"},
      {InverseHyperbolicCosecant, tiny, "400C:B21DFE7F09E2BAAA"},
      {InverseHyperbolicCosecant, -tiny, "C00C:B21DFE7F09E2BAAA"},
      // About 1 ÷ y, beyond the range.
      {HyperbolicCosecant, tiny, "-"},
      {HyperbolicCotangent, tiny, "-"},
      // At 2^-64 the difference of the exponentials is 3 × 2^-64 and the
      // formula gives 2^65 / 3; at 2^-65 it is 0 and the true 2^65 is pushed.
      {HyperbolicCosecant, PowerOfTwo(-64), "403E:AAAAAAAAAAAAAAAB"},
      {HyperbolicCosecant, PowerOfTwo(-65), "4040:8000000000000000"},
      // At -2^32 the sum cancels and the true value is pushed; one step short
      // of it the formula gives -32 ln 2.
      {InverseHyperbolicSine, -PowerOfTwo(32), "C003:B6FDA8B7905DF579"},
      {InverseHyperbolicSine, -PowerOfTwo(32) + 1, "C003:B17217F7D1CF79AC"},
  };
  for (const auto& c : cases) EXPECT_EQ(Bits(c.word, {c.y}), c.bits) << Hex(c.y);
}

TEST(Hyperbolic, HyperbolicTangent) {
  struct {
    Extended v;
    const char* bits;
  } cases[] = {
      {0, "0000:0000000000000000"},
      {-0.0, "0000:0000000000000000"},
      {0.5, "3FFD:EC9A9EBAB4579B2C"},
      {-0.5, "BFFD:EC9A9EBAB4579B2C"},
      {3, "3FFE:FEBBE888D057FF12"},
      {7, "3FFE:FFFFE4193A878ED4"},
      {6000, "3FFF:8000000000000000"},
      {-6000, "BFFF:8000000000000000"},
      {kMaxFinite, "3FFF:8000000000000000"},
      {-kMaxFinite, "BFFF:8000000000000000"},
  };
  for (const auto& c : cases) EXPECT_EQ(Hex(HyperbolicTangent(c.v)), c.bits) << Hex(c.v);
}

}  // namespace
}  // namespace teku
