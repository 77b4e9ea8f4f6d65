// The built program under load: huge lines, huge numbers, deep stacks. Every
// input is generated here; every run is bounded by `timeout`.
#include <gtest/gtest.h>

#include "process_util.h"

#include <string>
#include <vector>

namespace {

constexpr const char* kTimeLimit = "60";  // seconds, per run

// Under the sanitizers the program runs many times slower; the sizes shrink
// tenfold there, which still takes every path the full sizes take.
#ifdef TEKU_SANITIZED
constexpr size_t kScale = 10;
#else
constexpr size_t kScale = 1;
#endif

using teku::testing::Process;
using Result = teku::testing::Process;

class Load : public ::testing::Test {
 protected:
  // Runs `timeout <limit> teku <args>` with `input` as standard input.
  Result Run(const std::string& input, const std::vector<std::string>& args = {}) {
    std::vector<std::string> argv = {"timeout", kTimeLimit};
    for (const std::string& w : teku::testing::ProgramArgv()) argv.push_back(w);
    argv.insert(argv.end(), args.begin(), args.end());
    return teku::testing::Spawn(argv, input);
  }
};

// A whole number as the display writes it below 10^18: right-aligned in 18.
std::string Shown(unsigned long long v) {
  std::string s = std::to_string(v);
  return std::string(s.size() < 18 ? 18 - s.size() : 0, ' ') + s + "\n";
}

// The values 1 … n, `per_line` to a line.
std::string Values(int n, int per_line) {
  std::string s;
  s.reserve(static_cast<size_t>(n) * 9);
  for (int i = 1; i <= n; ++i) {
    s += std::to_string(i);
    s += i % per_line == 0 ? '\n' : ' ';
  }
  return s;
}

TEST_F(Load, FiftyMegabyteLineOfNumbersAndWords) {
  // x → (x + 1) × 3 ÷ 3 is x + 1 exactly, in words and in full-width digits.
  const std::string step = "1たす３かけ3わる、";  // 26 bytes in UTF-8
  const size_t repeats = 50'000'000 / kScale / step.size() + 1;
  std::string line = "0 ";
  line.reserve(repeats * step.size() + 2);
  for (size_t i = 0; i < repeats; ++i) line += step;
  line += '\n';
  ASSERT_GE(line.size(), 50'000'000u / kScale);
  Result r = Run(line);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Shown(repeats));
}

TEST_F(Load, FiftyMegabyteShiftJisLineWithAnnotation) {
  // 表示 echoes an unclosed annotation whole, to the end of its line.
  const std::string show = "\x95\x5C\x8E\xA6";                  // 表示
  const std::string add = "\x82\xBD\x82\xB7";                   // たす
  const std::string note(50'000'000 / kScale, '\x82');  // pairs of 0x82
  std::string input = "2 3" + add + show + "(" + note + "\n" + "4\n";
  Result r = Run(input);
  EXPECT_EQ(r.status, 0);
  std::string expected = Shown(5).substr(0, 18) + "  (" + note + "\n" + Shown(4);
  EXPECT_EQ(r.out.size(), expected.size());
  EXPECT_TRUE(r.out == expected);
}

TEST_F(Load, OneMegabyteNumberIsEvaluatedWhole) {
  struct Case {
    std::string number;
    std::string out;
  };
  std::vector<Case> cases = {
      // A million leading zeros, then 20 significant digits (below 2^64: exact).
      {std::string(1'000'000, '0') + "12345678901234567890", " 1.234567890E+0019\n"},
      // Half a million full-width zeros (1.5 MB in UTF-8), then ７.
      {[] {
         std::string s;
         for (int i = 0; i < 500'000; ++i) s += "０";
         return s + "７";
       }(),
       Shown(7)},
      // A million digits after the point: 10^-1000000 is no Extended value
      // but zero.
      {"0." + std::string(1'000'000, '0') + "1", " 0.000000000E+0000\n"},
      // The same point far to the right of a whole number: 1234.5.
      {"1234.5" + std::string(1'000'000, '0'), "  1234.50000000000\n"},
      // A million significant digits: far beyond the largest value.
      {std::string(1'000'000, '9'), "数値表現が正しくありません\n"},
      // A million digits and the most negative exponent: 10^(999999 − 4998) is
      // still beyond the range.
      {"1" + std::string(999'999, '0') + "E-4998", "数値表現が正しくありません\n"},
      // 300000 digit groups of zeros before the last one: 0,000,…,000,042.
      {[] {
         std::string s = "0";
         for (int i = 0; i < 300'000; ++i) s += ",000";
         return s + ",042";
       }(),
       Shown(42)},
  };
  for (const Case& c : cases) {
    Result r = Run(c.number + "\n");
    EXPECT_EQ(r.status, 0);
    EXPECT_EQ(r.out, c.out) << c.number.substr(0, 40) << "… (" << c.number.size() << " bytes)";
  }
}

TEST_F(Load, TenMillionValuesSummedAndAveraged) {
  const int n = 10'000'000 / kScale;
  const std::string values = Values(n, 1000);
  // 1 + 2 + … + n = n(n + 1) / 2 (50000005000000); every partial sum is exact.
  Result sum = Run(values + "合計\n");
  EXPECT_EQ(sum.status, 0);
  EXPECT_EQ(sum.out, Shown(static_cast<unsigned long long>(n) * (n + 1) / 2));
  // The average (n + 1) / 2 (5000000.5), written with 11 decimals; the count
  // of ten million values must not wrap.
  Result avg = Run(values + "平均\n");
  EXPECT_EQ(avg.status, 0);
  std::string half = std::to_string(n / 2) + ".50000000000";
  EXPECT_EQ(avg.out, std::string(half.size() < 18 ? 18 - half.size() : 0, ' ') + half + "\n");
  if (kScale == 1) {
    EXPECT_EQ(avg.out, "5000000.50000000000\n");
  }
}

TEST_F(Load, ShowAllOfOneMillionValues) {
  const int n = 1'000'000 / kScale;
  Result r = Run(Values(n, 1) + "全表示\n" + "5\n");
  EXPECT_EQ(r.status, 0);
  // Top first, one value a line, and no final display after it.
  std::string expected;
  expected.reserve(static_cast<size_t>(n) * 19);
  for (int i = n; i >= 1; --i) expected += Shown(static_cast<unsigned long long>(i));
  size_t lines = 0;
  for (char c : r.out) lines += c == '\n';
  EXPECT_EQ(lines, static_cast<size_t>(n));
  EXPECT_EQ(r.out.substr(0, 19), Shown(static_cast<unsigned long long>(n)));
  ASSERT_GE(r.out.size(), 19u);
  EXPECT_EQ(r.out.substr(r.out.size() - 19), "                 1\n");
  EXPECT_TRUE(r.out == expected);
}

TEST_F(Load, ManyLinesAndClearsReuseTheStack) {
  // 100000 lines, each pushing 20 values and clearing them again; the last
  // line leaves 7.
  std::string line;
  for (int i = 0; i < 20; ++i) line += "123456789 ";
  line += "ご破算\n";
  std::string input;
  input.reserve(line.size() * 100'000 / kScale + 4);
  for (size_t i = 0; i < 100'000 / kScale; ++i) input += line;
  input += "7\n";
  Result r = Run(input);
  EXPECT_EQ(r.status, 0);
  EXPECT_EQ(r.out, Shown(7));
}

// A bash command line with $TEKU set to the built program; `err` is what
// the command line sends to $ERR.
Process Sh(const std::string& script) { return teku::testing::RunShell(script); }

// Standard streams that are closed or open the wrong way round: one line on
// standard error and status 1, whatever the mode.
TEST(LoadLimits, StreamsOpenTheWrongWay) {
  struct {
    const char* script;
    const char* err;
  } cases[] = {
      {"$TEKU 1 >&- 2>$ERR; echo \"status $?\"", "teku: standard output: Bad file descriptor\n"},
      {"echo 5 | $TEKU >&- 2>$ERR; echo \"status $?\"",
       "teku: standard output: Bad file descriptor\n"},
      {"$TEKU -h >&- 2>$ERR; echo \"status $?\"", "teku: standard output: Bad file descriptor\n"},
      {"$TEKU 1 1</dev/null 2>$ERR; echo \"status $?\"",
       "teku: standard output: Bad file descriptor\n"},
      {"$TEKU 0>/dev/null 2>$ERR; echo \"status $?\"", "teku: standard input: Bad file descriptor\n"},
  };
  for (const auto& c : cases) {
    Process r = Sh(c.script);
    EXPECT_EQ(r.out, "status 1\n") << c.script;
    EXPECT_EQ(r.err, c.err) << c.script;
  }
}

// A reader that goes away: the write fails like any other (status 1 and the
// reason), not by the signal SIGPIPE (status 141).
TEST(LoadLimits, ReaderGoneIsAFailedWrite) {
  Process r = Sh("seq 1 1000000 | sed s/\\$/表示/ | $TEKU 2>$ERR | head -c1 >/dev/null; "
               "echo \"status ${PIPESTATUS[2]}\"");
  EXPECT_EQ(r.out, "status 1\n");
  EXPECT_EQ(r.err, "teku: standard output: Broken pipe\n");
}

// A line or an annotation too large for the memory there is: the run still
// ends in order, with the one stderr line of a failed stream (status 1) or
// with the out-of-memory report (status 0); never by a signal or with any
// other text on stderr.
TEST(LoadLimits, TextBeyondMemoryIsAnOrderlyFailure) {
#ifdef TEKU_SANITIZED
  GTEST_SKIP() << "address space limits do not mix with AddressSanitizer";
#endif
  const char* scripts[] = {
      // one 300 MB input line in 300 MB of address space
      "ulimit -v 300000; head -c 300000000 /dev/zero | tr \"\\0\" 1 | $TEKU 2>$ERR; echo \"status $?\"",
      // a 150 MB annotation after 表示, the line itself still fitting
      "ulimit -v 450000; { printf \"3表示(\"; head -c 150000000 /dev/zero | tr \"\\0\" a; } | $TEKU 2>$ERR"
      " | tail -c 40; echo \"status ${PIPESTATUS[1]}\"",
  };
  for (const char* script : scripts) {
    Process r = Sh(script);
    SCOPED_TRACE(script);
    ASSERT_EQ(r.status, 0);
    size_t at = r.out.rfind("status ");
    ASSERT_NE(at, std::string::npos);
    std::string status = r.out.substr(at);
    std::string out = r.out.substr(0, at);
    if (status == "status 1\n") {
      EXPECT_TRUE(r.err.starts_with("teku: ") && r.err.find('\n') == r.err.size() - 1) << r.err;
    } else {
      EXPECT_EQ(status, "status 0\n") << "stderr: " << r.err;
      EXPECT_TRUE(out.ends_with("メモリが足りません\n")) << out;
      EXPECT_EQ(r.err, "");
    }
  }
}

}  // namespace
