// The public interface per call, as a program embedding teku sees it:
// teku::Evaluate of a one-shot expression, Conversation::Feed of typical
// lines, Write of a line in pieces, and Stack(). Run: build-bench/bench/teku_api_bench
#include <benchmark/benchmark.h>

#include <string>

#include "teku/teku.h"

namespace {

void BM_Evaluate(benchmark::State& state, const char* text) {
  for (auto _ : state) benchmark::DoNotOptimize(teku::Evaluate(text));
}
BENCHMARK_CAPTURE(BM_Evaluate, add, "3と4をたす");
BENCHMARK_CAPTURE(BM_Evaluate, sentence, "10を2でわって3をかける");
BENCHMARK_CAPTURE(BM_Evaluate, sine, "1.5 正弦");

// A line that leaves the stack as deep as it found it and writes nothing:
// 12 / 3 + 4 taken from the value below, so that the stack stays one deep.
void BM_Feed(benchmark::State& state) {
  teku::Conversation c;
  c.Feed("0");
  for (auto _ : state) benchmark::DoNotOptimize(c.Feed("12を3でわって4をたして ひく"));
  if (c.Depth() != 1 || c.Stopped()) state.SkipWithError("the line did not keep the stack");
}
BENCHMARK(BM_Feed);

// A line that writes its result.
void BM_FeedShow(benchmark::State& state) {
  teku::Conversation c;
  c.Feed("0");
  for (auto _ : state) benchmark::DoNotOptimize(c.Feed("1 たす 表示"));
  if (c.Stopped()) state.SkipWithError("the line stopped the conversation");
}
BENCHMARK(BM_FeedShow);

// Evaluate with its report.
void BM_EvaluateWithReport(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(teku::EvaluateWithReport("3と4をたす"));
}
BENCHMARK(BM_EvaluateWithReport);

// The line of BM_Feed as a stream in two pieces, cut inside a character:
// the first piece is held, the second completes the line.
void BM_Write(benchmark::State& state) {
  teku::Conversation c;
  c.Feed("0");
  const std::string line = "12を3でわって4をたして ひく\n";
  const std::string first = line.substr(0, 9), second = line.substr(9);
  for (auto _ : state) {
    benchmark::DoNotOptimize(c.Write(first));
    benchmark::DoNotOptimize(c.Write(second));
  }
  if (c.Depth() != 1 || c.Stopped()) state.SkipWithError("the line did not keep the stack");
}
BENCHMARK(BM_Write);

// Stack() of a stack of 100 values.
void BM_Stack(benchmark::State& state) {
  teku::Conversation c;
  std::string line;
  for (int i = 0; i < 100; ++i) line += "1.5 ";
  c.Feed(line);
  for (auto _ : state) benchmark::DoNotOptimize(c.Stack());
}
BENCHMARK(BM_Stack);

}  // namespace

BENCHMARK_MAIN();
