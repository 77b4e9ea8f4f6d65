// Microbenchmarks of teku's in-process pieces: the number reader, the
// sentence loop (Shift-JIS and UTF-8), the UTF-8 buffer check, the word lookup, FormatValue, the elementary functions and
// whole runs. Run: build-bench/bench/teku_micro_bench
#include <benchmark/benchmark.h>

#include <string>
#include <string_view>
#include <vector>

#include "engine/blocks.h"
#include "input/decode.h"
#include "text/encoding.h"
#include "text/output.h"
#include "program/run.h"
#include "engine/sentence.h"
#include "operations/elementary.h"
#include "operations/elementary_mpfr.h"
#include "reading/number_reader.h"
#include "reading/word_table.h"
#include "values/format.h"
#include "values/run_state.h"

namespace teku {
namespace {

std::string Sjis(std::string_view utf8) { return Utf8ToCp932(utf8); }

// One number read from the front of a line and pushed; the stack is emptied
// now and then so that it stays small.
void BM_ReadNumber(benchmark::State& state, std::string_view utf8) {
  std::string text = Sjis(utf8);
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  int n = 0;
  for (auto _ : state) {
    LineBuffer line = text;
    ReadNumber(run, line);
    if (++n == 4096) {
      run.stack.Clear();
      n = 0;
    }
  }
  benchmark::DoNotOptimize(run.stack.size());
}
BENCHMARK_CAPTURE(BM_ReadNumber, integer, "12345");
BENCHMARK_CAPTURE(BM_ReadNumber, decimal, "12.5");
BENCHMARK_CAPTURE(BM_ReadNumber, grouped, "-1,234,567.891");
BENCHMARK_CAPTURE(BM_ReadNumber, fullwidth, "３．１４１５９");
BENCHMARK_CAPTURE(BM_ReadNumber, exponent, "6.02214076E+23");

void BM_ConvertNumberText(benchmark::State& state) {
  for (auto _ : state) benchmark::DoNotOptimize(ConvertNumberText("1234.5678"));
}
BENCHMARK(BM_ConvertNumberText);

// The sentence loop over one line, bytes per second of its text: Shift-JIS,
// or UTF-8 read as it is (none of these lines hands a rest back).
template <bool kUtf8>
void BM_Evaluate(benchmark::State& state, std::string_view utf8) {
  std::string padded;
  const LineBuffer text = PaddedCopy(kUtf8 ? std::string(utf8) : Sjis(utf8), padded);
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  for (auto _ : state) {
    if constexpr (kUtf8)
      benchmark::DoNotOptimize(EvaluateUtf8Line(run, text));
    else
      EvaluateLine(run, text);
    run.stack.Clear();
    run.stop = false;
    out.buffer().clear();
  }
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
void BM_EvaluateLine(benchmark::State& state, std::string_view utf8) { BM_Evaluate<false>(state, utf8); }
void BM_EvaluateUtf8Line(benchmark::State& state, std::string_view utf8) { BM_Evaluate<true>(state, utf8); }

constexpr const char* kProse =
    "吾輩は猫である。名前はまだ無い。どこで生れたかとんと見当がつかぬ。"
    "何でも薄暗いじめじめした所でニャーニャー泣いていた事だけは記憶している。";
BENCHMARK_CAPTURE(BM_EvaluateLine, arithmetic, "12.5 3 かけ 4 たす 7 わる");
BENCHMARK_CAPTURE(BM_EvaluateLine, sentence, "10を2でわって3をかける");
BENCHMARK_CAPTURE(BM_EvaluateLine, add, "3と4をたす");
BENCHMARK_CAPTURE(BM_EvaluateLine, functions, "2 平方根 1 逆正接 0.5 正弦 たす たす");
BENCHMARK_CAPTURE(BM_EvaluateLine, prose, kProse);
BENCHMARK_CAPTURE(BM_EvaluateLine, ascii_prose,
                  "The quick brown fox jumps over the lazy dog; nothing here is a number.");
BENCHMARK_CAPTURE(BM_EvaluateUtf8Line, arithmetic, "12.5 3 かけ 4 たす 7 わる");
BENCHMARK_CAPTURE(BM_EvaluateUtf8Line, sentence, "10を2でわって3をかける");
BENCHMARK_CAPTURE(BM_EvaluateUtf8Line, add, "3と4をたす");
BENCHMARK_CAPTURE(BM_EvaluateUtf8Line, prose, kProse);

// Lines a block at a time: 64 KB of arithmetic lines, in Shift-JIS or in
// UTF-8, items per second being lines.
void BM_EvaluateBlock(benchmark::State& state, bool utf8) {
  std::string text;
  size_t lines = 0;
  for (int i = 0; text.size() < 65536; ++i, ++lines) text += std::to_string(i) + ".5 3 かけ 4 たす 7 わる\n";
  if (!utf8) text = Sjis(text);
  std::string padded;
  const LineBuffer block = PaddedCopy(text, padded);
  Output out(-1, Encoding::kUtf8);
  RunState run(out);
  for (auto _ : state) {
    const char* next;
    benchmark::DoNotOptimize(EvaluateBlockLines(run, block, next, utf8));
    run.stack.Clear();
  }
  state.SetItemsProcessed(static_cast<int64_t>(state.iterations() * lines));
}
BENCHMARK_CAPTURE(BM_EvaluateBlock, shift_jis, false);
BENCHMARK_CAPTURE(BM_EvaluateBlock, utf8, true);

// The line reader's check of a buffer for UTF-8 lines to read as they are,
// over 64 KB of arithmetic lines.
void BM_DirectUtf8Blocks(benchmark::State& state) {
  std::string text;
  for (int i = 0; text.size() < 65536; ++i) text += std::to_string(i) + ".5 3 かけ 4 たす 7 わる\n";
  for (auto _ : state) benchmark::DoNotOptimize(DirectUtf8Blocks(text.data(), text.size()));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * text.size()));
}
BENCHMARK(BM_DirectUtf8Blocks);

// The word lookup alone: a word, a character that begins no word, and a
// character that begins words of which none follows.
void BM_FindWord(benchmark::State& state, std::string_view utf8) {
  std::string text = Sjis(utf8);
  for (auto _ : state) benchmark::DoNotOptimize(FindWord(text));
}
BENCHMARK_CAPTURE(BM_FindWord, word, "たす");
BENCHMARK_CAPTURE(BM_FindWord, long_word, "重複組み合わせ");
BENCHMARK_CAPTURE(BM_FindWord, no_group, "を");
BENCHMARK_CAPTURE(BM_FindWord, group_no_match, "あの");

void BM_FormatValue(benchmark::State& state, Extended v) {
  std::string s;
  for (auto _ : state) {
    s.clear();
    FormatValue(v, s);
    benchmark::DoNotOptimize(s.data());
  }
}
BENCHMARK_CAPTURE(BM_FormatValue, whole, 7);
BENCHMARK_CAPTURE(BM_FormatValue, fraction, Extended(1) / 3);
BENCHMARK_CAPTURE(BM_FormatValue, large_fraction, Extended(1e12) / 7);
BENCHMARK_CAPTURE(BM_FormatValue, exponent_layout, -123456789);
BENCHMARK_CAPTURE(BM_FormatValue, huge, ParseDecimal("1E4000"));
BENCHMARK_CAPTURE(BM_FormatValue, tiny, ParseDecimal("1E-4000"));

// Each elementary function over arguments cycling through 0.01 ... 10.01.
template <Extended (*F)(Extended)>
void BM_Elementary(benchmark::State& state) {
  std::vector<Extended> args;
  for (int i = 0; i <= 1000; ++i) args.push_back(Extended(1 + i) / 100);
  size_t i = 0;
  for (auto _ : state) {
    benchmark::DoNotOptimize(F(args[i]));
    if (++i == args.size()) i = 0;
  }
}
BENCHMARK(BM_Elementary<Sqrt>)->Name("BM_Sqrt");
BENCHMARK(BM_Elementary<Sin>)->Name("BM_Sin");
BENCHMARK(BM_Elementary<Cos>)->Name("BM_Cos");
BENCHMARK(BM_Elementary<Atan>)->Name("BM_Atan");
BENCHMARK(BM_Elementary<Ln>)->Name("BM_Ln");
BENCHMARK(BM_Elementary<Exp>)->Name("BM_Exp");
// The same functions by MPFR alone, against which each backend's fast path
// is weighed.
BENCHMARK(BM_Elementary<reference::SinMpfr>)->Name("BM_SinMpfr");
BENCHMARK(BM_Elementary<reference::CosMpfr>)->Name("BM_CosMpfr");
BENCHMARK(BM_Elementary<reference::AtanMpfr>)->Name("BM_AtanMpfr");
BENCHMARK(BM_Elementary<reference::LnMpfr>)->Name("BM_LnMpfr");
BENCHMARK(BM_Elementary<reference::ExpMpfr>)->Name("BM_ExpMpfr");

// Whole runs in memory: the command-parameter mode and a short conversation.
void BM_RunArgument(benchmark::State& state) {
  std::vector<std::string> args = {"3と4をたす"};
  for (auto _ : state) benchmark::DoNotOptimize(RunInMemory(args, ""));
}
BENCHMARK(BM_RunArgument);

void BM_RunConversation(benchmark::State& state) {
  std::string input;
  for (int i = 0; i < 100; ++i) input += std::to_string(i) + ".5 3 かけ 4 たす 7 わる\n";
  input += "合計\n";
  std::vector<std::string> args;
  for (auto _ : state) benchmark::DoNotOptimize(RunInMemory(args, input));
  state.SetBytesProcessed(static_cast<int64_t>(state.iterations() * input.size()));
}
BENCHMARK(BM_RunConversation);

}  // namespace
}  // namespace teku

BENCHMARK_MAIN();
