// Helpers shared by the tests: whole runs in memory, and values from bits.
#ifndef TEKU_TESTS_TEST_UTIL_H_
#define TEKU_TESTS_TEST_UTIL_H_

#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <initializer_list>
#include <string>
#include <string_view>

#include <gtest/gtest.h>
#include <mpfr.h>

#include "text/output.h"
#include "program/run.h"
#include "operations/mpfr_exchange.h"
#include "values/extended.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku::testing {

// Writes `input` to fd in pieces of the sizes `piece()` gives (the last one
// cut to what is left), then closes fd; stops early when the reader has
// gone.
template <typename Piece>
void WriteInPieces(int fd, std::string_view input, Piece piece) {
  for (size_t off = 0; off < input.size();) {
    ssize_t w = write(fd, input.data() + off, std::min<size_t>(input.size() - off, piece()));
    if (w <= 0) break;
    off += static_cast<size_t>(w);
  }
  close(fd);
}

// Standard output of `teku <arg>` (UTF-8 locale).
inline std::string Arg(std::string_view arg, Encoding locale = Encoding::kUtf8) {
  return RunInMemory({std::string(arg)}, "", locale).out;
}

// Standard output of `teku` reading `input`.
inline std::string Input(std::string_view input, Encoding locale = Encoding::kUtf8) {
  return RunInMemory({}, input, locale).out;
}

// A sentence and the exact standard output it must give.
struct SentenceCase {
  std::string_view sentence;
  std::string out;
};

// Checks `teku SENTENCE` for each case; a failure names its sentence.
inline void ExpectArgs(std::initializer_list<SentenceCase> cases, Encoding locale = Encoding::kUtf8) {
  for (const SentenceCase& c : cases) EXPECT_EQ(Arg(c.sentence, locale), c.out) << "teku " << c.sentence;
}

// Checks teku reading each case's text as its input; a failure names it.
inline void ExpectInputs(std::initializer_list<SentenceCase> cases, Encoding locale = Encoding::kUtf8) {
  for (const SentenceCase& c : cases) EXPECT_EQ(Input(c.sentence, locale), c.out) << "input: " << c.sentence;
}

// The UTF-8 bytes of a code point.
inline std::string Utf8Of(char32_t cp) {
  std::string s;
  if (cp < 0x80) {
    s += static_cast<char>(cp);
  } else if (cp < 0x800) {
    s += static_cast<char>(0xC0 | cp >> 6);
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else if (cp < 0x10000) {
    s += static_cast<char>(0xE0 | cp >> 12);
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  } else {
    s += static_cast<char>(0xF0 | cp >> 18);
    s += static_cast<char>(0x80 | ((cp >> 12) & 0x3F));
    s += static_cast<char>(0x80 | ((cp >> 6) & 0x3F));
    s += static_cast<char>(0x80 | (cp & 0x3F));
  }
  return s;
}

// A value text as the final display writes it: right-aligned, then LF.
inline std::string Shown(std::string_view text) {
  std::string s;
  if (text.size() < 18) s.assign(18 - text.size(), ' ');
  s += text;
  s += '\n';
  return s;
}

// The bits of v as "EEEE:SSSSSSSSSSSSSSSS" (sign and exponent, significand),
// so that a failure shows which bit moved.
inline std::string Hex(Extended v) {
  ExtendedBits b = ToBits(v);
  char s[40];
  std::snprintf(s, sizeof s, "%04X:%016llX", b.sign_exponent,
                static_cast<unsigned long long>(b.significand));
  return s;
}

// A decimal constant (normal in Extended's range) rounded to the nearest
// Extended by MPFR, independently of teku's own number reader: for the
// values a double cannot hold.
inline Extended Decimal(const char* text) {
  mpfr_t v;
  mpfr_init2(v, kExtendedPrecision);
  mpfr_set_str(v, text, 10, MPFR_RNDN);
  Extended x = RoundToExtended(v);
  mpfr_clear(v);
  return x;
}

// The bits of the value a word leaves on the stack after the operands are
// pushed in order (so the last one is y); "-" when it leaves none or stops
// the run.
inline std::string Bits(void (*word)(RunState&), std::initializer_list<Extended> operands) {
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  for (Extended v : operands) Push(run, v);
  word(run);
  Extended v;
  if (run.stop || !run.stack.Pop(v) || !run.stack.IsEmpty()) return "-";
  return Hex(v);
}

#if TEKU_EXTENDED_SOFT
}  // namespace teku::testing
namespace teku {
// GoogleTest shows a failed comparison of soft values by their bits.
inline void PrintTo(const SoftExtended& v, std::ostream* os) { *os << testing::Hex(v); }
}  // namespace teku
namespace teku::testing {
#endif

inline constexpr const char* kStackEmpty = "スタックが空です\n";
inline constexpr const char* kMalformed = "数値表現が正しくありません\n";
inline constexpr const char* kOutOfRange = "数値が範囲外です\n";
inline constexpr const char* kNothing = "スタックには何もありません\n";

}  // namespace teku::testing

#endif  // TEKU_TESTS_TEST_UTIL_H_
