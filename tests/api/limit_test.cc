// The bound on work: Options::step_limit counts the steps of the counting
// words in each call, and Options::interrupt stops a call from another
// thread. Either ends evaluation with the limit report.
#include <gtest/gtest.h>

#include <atomic>
#include <chrono>
#include <string>
#include <thread>

#include "teku/teku.h"

namespace teku {
namespace {

const std::string kLimitLine = "計算の上限に達しました\n";

Options Limit(uint64_t steps) {
  Options o;
  o.step_limit = steps;
  return o;
}

// Each text with the steps it takes: with exactly that many it gives what
// it gives without a limit, with one fewer it is stopped.
TEST(StepLimit, CountsTheStepsOfEachCountingWord) {
  struct Case {
    const char* text;
    uint64_t steps;
  } cases[] = {
      {"5 階乗", 4},                    // 2 × 3 × 4 × 5
      {"1754 階乗", 1753},              // the largest factorial in range
      {"10 3 順列", 3},
      {"10 3 組み合わせ", 3},
      {"10 3 組合せ", 3},
      {"8 3 組み合わせ", 3},            // a running value that is not whole
      {"3 2 重複組合せ", 2},            // C(4, 2)
      {"3 2 重複組み合わせ", 2},
      {"4 2 重複順列", 1},              // one power
      {"70005 70000 組み合わせ", 70000},  // beyond one run of 65536 steps
      {"5 階乗 4 2 順列 たす", 6},        // the steps of one call add up
  };
  for (const Case& c : cases) {
    SCOPED_TRACE(c.text);
    const Evaluation free = EvaluateWithReport(c.text);
    ASSERT_EQ(free.report, Report::kNone);
    Evaluation enough = EvaluateWithReport(c.text, Limit(c.steps));
    EXPECT_EQ(enough.text, free.text);
    EXPECT_EQ(enough.report, Report::kNone);
    if (c.steps > 1) {
      Evaluation short_of = EvaluateWithReport(c.text, Limit(c.steps - 1));
      EXPECT_EQ(short_of.text, kLimitLine);
      EXPECT_EQ(short_of.report, Report::kLimit);
    }
  }
}

// 重複順列 is a single step, and 1 階乗 takes none: a limit of 1 lets both
// through and stops 3 階乗 (two factors).
TEST(StepLimit, SmallestLimits) {
  EXPECT_EQ(EvaluateWithReport("4 2 重複順列", Limit(1)).report, Report::kNone);
  EXPECT_EQ(EvaluateWithReport("3 階乗", Limit(1)).report, Report::kLimit);
  EXPECT_EQ(EvaluateWithReport("1 階乗", Limit(1)).report, Report::kNone);  // no factor to take
}

// Without the limit this word runs for seconds (about 2^31 dependent
// multiply-divide steps); with it, the call ends after 10^6 of them. A
// limit that were not looked at would leave this test running that long
// and writing a value.
TEST(StepLimit, EndsTheLongestWordEarly) {
  Evaluation e = EvaluateWithReport("2147483647複写組合せ", Limit(1000000));
  EXPECT_EQ(e.text, kLimitLine);
  EXPECT_EQ(e.report, Report::kLimit);
  // In Shift-JIS when the output is Shift-JIS.
  Options sjis = Limit(1000000);
  sjis.encoding = TextEncoding::kShiftJis;
  EXPECT_EQ(Evaluate("2147483647 2147483647 \x91\x67\x8d\x87\x82\xb9", sjis),  // 組合せ
            "\x8C\x76\x8E\x5A\x82\xCC\x8F\xE3\x8C\xC0\x82\xC9\x92\x42\x82\xB5\x82\xDC\x82\xB5\x82\xBD\n");
}

TEST(StepLimit, StopsAConversationAsAReportDoesAndHoldsForEachCall) {
  Conversation c(Limit(5));
  // Each call has the whole limit: 4 steps, then 4 more in the next call.
  EXPECT_EQ(c.Feed("5 階乗 表示"), "               120\n");
  EXPECT_EQ(c.Feed("5 階乗 表示"), "               120\n");
  EXPECT_EQ(c.report(), Report::kNone);
  // 4 + 4 steps in one call: the second word is stopped, nothing pushed.
  EXPECT_EQ(c.Feed("5 階乗 5 階乗 表示"), kLimitLine);
  EXPECT_TRUE(c.Stopped());
  EXPECT_EQ(c.report(), Report::kLimit);
  EXPECT_EQ(c.Depth(), 3u);
  EXPECT_EQ(c.Feed("1 表示"), "");  // read, not evaluated
  EXPECT_EQ(c.Finish(), "");
  EXPECT_EQ(c.report(), Report::kLimit);
  c.Reset();
  EXPECT_EQ(c.report(), Report::kNone);
  EXPECT_EQ(c.Feed("4 階乗 表示"), "                24\n");
}

// Another thread sets the flag while the longest word runs without a step
// limit: the call ends with the limit report. (Whether the flag comes
// before the call or during it, the report is the same.)
TEST(Interrupt, StopsARunningCallFromAnotherThread) {
  std::atomic<bool> stop{false};
  Options o;
  o.interrupt = &stop;
  Conversation c(o);
  std::thread setter([&stop] {
    std::this_thread::sleep_for(std::chrono::milliseconds(20));
    stop.store(true);
  });
  std::string out = c.Feed("2147483647複写組合せ");
  setter.join();
  EXPECT_EQ(out, kLimitLine);
  EXPECT_EQ(c.report(), Report::kLimit);
  EXPECT_EQ(c.Depth(), 0u);  // the operands are lost with the word
  // Still set: the next line after Reset is stopped before it is evaluated.
  c.Reset();
  EXPECT_EQ(c.Feed("3 表示"), kLimitLine);
  stop.store(false);
  c.Reset();
  EXPECT_EQ(c.Feed("3 表示"), "                 3\n");
  // Evaluate reads the flag too.
  stop.store(true);
  EXPECT_EQ(EvaluateWithReport("3 4 たす", o).report, Report::kLimit);
  stop.store(false);
  EXPECT_EQ(EvaluateWithReport("3 4 たす", o).report, Report::kNone);
}

}  // namespace
}  // namespace teku
