// Helpers shared by the tests: whole runs in memory, and values from bits.
#ifndef TEKU_TESTS_TEST_UTIL_H_
#define TEKU_TESTS_TEST_UTIL_H_

#include <string>
#include <string_view>

#include "driver/run.h"
#include "values/extended.h"

namespace teku::testing {

// Standard output of `teku <arg>` (UTF-8 locale).
inline std::string Arg(std::string_view arg, Encoding locale = Encoding::kUtf8) {
  return RunInMemory({std::string(arg)}, "", locale).out;
}

// Standard output of `teku` reading `input`.
inline std::string Input(std::string_view input, Encoding locale = Encoding::kUtf8) {
  return RunInMemory({}, input, locale).out;
}

// A value text as the final display writes it: right-aligned, then LF.
inline std::string Shown(std::string_view text) {
  std::string s;
  if (text.size() < 18) s.assign(18 - text.size(), ' ');
  s += text;
  s += '\n';
  return s;
}

inline constexpr const char* kStackEmpty = "スタックが空です\n";
inline constexpr const char* kMalformed = "数値表現が正しくありません\n";
inline constexpr const char* kOutOfRange = "数値が範囲外です\n";
inline constexpr const char* kNothing = "スタックには何もありません\n";

}  // namespace teku::testing

#endif  // TEKU_TESTS_TEST_UTIL_H_
