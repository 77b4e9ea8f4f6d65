// Independent conversations on several threads at once: each one's output
// is the output of the same lines run on one thread alone. The lines reach
// every piece of per-thread state: the converters between UTF-8 and
// Shift-JIS (a UTF-8 text that cannot be read as it is, an annotation
// written back in UTF-8), MPFR's elementary functions and their scratch
// values, the exponent range, and the reports with their stop flag.
#include <gtest/gtest.h>

#include <string>
#include <thread>
#include <vector>

#include "teku/teku.h"

namespace teku {
namespace {

constexpr int kThreads = 4;
constexpr int kLines = 300;

// The lines of thread t: a mix that differs from thread to thread.
std::vector<std::string> Script(int t) {
  static const char* const kForms[] = {
      "{n} 正弦 表示(正弦の値)",
      "{n} と 7 をたす é",
      "{n} 対数 2 かける 表示",
      "{n} 平方根 逆正接 表示",
      "\x82\xbd\x82\xb7 {n}",  // Shift-JIS: writes its reports in Shift-JIS
      "{n} 階乗 表示",
      "1e4000 {n} かける 表示",
      "{n} 双曲線正弦 表示（ﾒﾓ）",
      "全表示",
      "{n} 0 わる",
  };
  std::vector<std::string> lines;
  for (int i = 0; i < kLines; ++i) {
    std::string form = kForms[(i * (t + 3) + t) % std::size(kForms)];
    std::string n = std::to_string((i * 37 + t * 11) % 97 + 1) + "." + std::to_string(i % 10);
    if (size_t at = form.find("{n}"); at != std::string::npos) form.replace(at, 3, n);
    lines.push_back(form);
  }
  return lines;
}

// Feeds the lines; every tenth line, Finish and Reset, so that stopped
// conversations start again. Also Evaluate of each tenth line.
std::string RunScript(const std::vector<std::string>& lines) {
  Conversation c;
  std::string out;
  for (size_t i = 0; i < lines.size(); ++i) {
    out += c.Feed(lines[i]);
    if (i % 10 == 9) {
      out += c.Finish();
      out += Evaluate(lines[i]);
      c.Reset();
    }
  }
  out += c.Finish();
  return out;
}

TEST(Threads, ConversationsOnSeveralThreadsWriteWhatEachWritesAlone) {
  std::vector<std::vector<std::string>> scripts;
  std::vector<std::string> alone;
  for (int t = 0; t < kThreads; ++t) {
    scripts.push_back(Script(t));
    alone.push_back(RunScript(scripts.back()));
  }
  // The scripts differ, and what they write is more than reports.
  for (int t = 1; t < kThreads; ++t) EXPECT_NE(alone[t], alone[0]);
  for (const std::string& out : alone) EXPECT_NE(out.find_first_of("0123456789"), std::string::npos);

  std::vector<std::string> together(kThreads);
  std::vector<std::thread> threads;
  for (int t = 0; t < kThreads; ++t)
    threads.emplace_back([&, t] { together[t] = RunScript(scripts[t]); });
  for (std::thread& th : threads) th.join();
  for (int t = 0; t < kThreads; ++t) EXPECT_EQ(together[t], alone[t]) << "thread " << t;
}

}  // namespace
}  // namespace teku
