/*
 * Pins down the exact text of FormatValue, padding included, for values across the whole range of
 * Extended. One table drives the form that returns a string, and a separate test covers the form
 * that appends to a string. The table's rows around 10^-10 and 10^18 mark where fixed notation
 * gives way to an exponent, and DisplayLowerBound supplies the exact lower edge.
 */
#include "values/format.h"

#include <gtest/gtest.h>

#include "test_util.h"

namespace teku {
namespace {

// The nearest Extended to a decimal number.
Extended Nearest(const char* decimal) { return testing::Decimal(decimal); }

// The text holds the leading spaces as well, since short results are padded to 18 columns; longer
// ones are expected to exceed that width, not to be cut.
struct DisplayCase {
  const char* what;
  Extended value;
  const char* text;
};

// Fixed notation keeps at most 18 significant digits and fills the rest of its 11 decimals with
// zeros, as 1e12/7 shows. The 18-digit step sends ties to even: 999999999999999998.5 stays at
// ...998, but 999999999999999999.5 becomes 10^18, still in fixed notation because the value itself
// is below 10^18. The exponent form rounds an exact tie up instead: 1.0000000005e20 ends in 1, not
// 0. Rounding can also carry into the exponent, as with 9.9999999996e20. Subnormals show as zero
// but keep their sign.
TEST(FormatValue, DisplayTable) {
  const Extended pi = FromBits(0x4000, 0xC90FDAA22168C235);
  const Extended one = 1, three = 3, seven = 7, million = 1000000, trillion = Extended(1e12);
  const DisplayCase cases[] = {
      {"7", 7, "                 7"},
      {"2.5", 2.5, "     2.50000000000"},
      {"1/3", one / three, "     0.33333333333"},
      {"2/3", 2 / three, "     0.66666666667"},
      {"pi", pi, "     3.14159265359"},
      {"0.05", Nearest("0.05"), "     0.05000000000"},
      {"12345.678", Nearest("12345.678"), " 12345.67800000000"},
      {"1000000/7", million / seven, "142857.14285714286"},
      {"1234567.5", 1234567.5, "1234567.50000000000"},
      {"1e12/7", trillion / seven, "142857142857.14285700000"},
      {"1e17", 1e17, "100000000000000000"},
      {"123456789012345678", Extended(123456789012345678), "123456789012345678"},
      {"999999999999999999", Extended(999999999999999999), "999999999999999999"},
      {"1e17+0.5", Extended(100000000000000000) + 0.5, "100000000000000000.00000000000"},
      {"999999999999999998.5", Extended(999999999999999998) + 0.5, "999999999999999998.00000000000"},
      {"999999999999999999.5", Extended(999999999999999999) + 0.5, "1000000000000000000.00000000000"},
      {"1e18", 1e18, " 1.000000000E+0018"},
      {"-5", -5, "-5.000000000E+0000"},
      {"-0.5", -0.5, "-5.000000000E-0001"},
      {"-123456789", -123456789, "-1.234567890E+0008"},
      {"0", 0, " 0.000000000E+0000"},
      {"-0", -0.0, "-0.000000000E+0000"},
      {"lower bound", DisplayLowerBound(), " 1.000000000E-0010"},
      {"above lower bound", NextAfter(DisplayLowerBound(), 1.0), "     0.00000000010"},
      {"1.5e-10", Nearest("1.5e-10"), "     0.00000000015"},
      {"9.99e-206", Nearest("9.99e-206"), " 9.990000000E-0206"},
      {"1e-300", Nearest("1e-300"), " 1.000000000E-0300"},
      {"0.999999999999", Nearest("0.999999999999"), "     1.00000000000"},
      {"2.000000000005", Nearest("2.000000000005"), "     2.00000000001"},
      {"1.0000000005e20", Nearest("1.0000000005e20"), " 1.000000001E+0020"},
      {"9.9999999996e20", Nearest("9.9999999996e20"), " 1.000000000E+0021"},
      {"max", kMaxFinite, " 1.189731495E+4932"},
      {"-max", -kMaxFinite, "-1.189731495E+4932"},
      {"min normal", kMinNormal, " 3.362103143E-4932"},
      {"subnormal", kMinNormal / 4, " 0.000000000E+0000"},
      {"smallest subnormal", kMinSubnormal, " 0.000000000E+0000"},
      {"negative subnormal", -kMinNormal / 1024, "-0.000000000E+0000"},
  };
  for (const DisplayCase& c : cases) EXPECT_EQ(FormatValue(c.value), c.text) << c.what;
}

TEST(FormatValue, LowerBoundIsNearestToTenToTheMinusTen) {
  // 10^-10 lies between the bound and the value just below it, nearer the bound.
  Extended b = DisplayLowerBound();
  // The bound itself is shown with an exponent and only larger values in fixed notation, so an
  // input of 1e-10 rounds onto the bound and takes the exponent form.
  EXPECT_EQ(b, Nearest("1e-10"));
}

// These texts are padded to the same 18 columns as numbers, the minus sign taking one of the
// spaces.
TEST(FormatValue, NonFiniteTexts) {
  EXPECT_EQ(FormatValue(kInfinity), "               INF");
  EXPECT_EQ(FormatValue(-kInfinity), "              -INF");
  EXPECT_EQ(FormatValue(kQuietNaN), "               NAN");
}

// The padding belongs to the value's own text: the existing x does not count toward the 18
// columns.
TEST(FormatValue, AppendsToExistingText) {
  std::string s = "x";
  FormatValue(7, s);
  EXPECT_EQ(s, "x                 7");
}

}  // namespace
}  // namespace teku
