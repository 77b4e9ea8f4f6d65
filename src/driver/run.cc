#include "driver/run.h"

#include <emmintrin.h>

#include <cstring>
#include <new>

#include "driver/help.h"
#include "driver/quick_decode.h"
#include "driver/sentence.h"
#include "values/run_state.h"
#include "values/stack_words.h"

namespace teku {
namespace {

// The length of the leading run of bytes below 0x80, sixteen at a time.
size_t AsciiPrefix(std::string_view s) {
  const char* const begin = s.data();
  const char* p = begin;
  const char* const end = begin + s.size();
  while (end - p >= 16) {
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(p))));
    if (high != 0) return static_cast<size_t>(p - begin) + __builtin_ctz(high);
    p += 16;
  }
  while (p < end && static_cast<unsigned char>(*p) < 0x80) ++p;
  return static_cast<size_t>(p - begin);
}

// The text of one input as evaluation sees it: valid UTF-8 is converted to
// Shift-JIS, anything else is taken as Shift-JIS already. A text with a byte
// of 0x80 or above also decides the output encoding from here on.
std::string_view Decode(std::string_view raw, std::string& storage, Output& out) {
  size_t ascii = AsciiPrefix(raw);
  if (ascii == raw.size()) return raw;
  // A Shift-JIS lead byte is no first byte of a UTF-8 character: most
  // Shift-JIS text is told apart at its first non-ASCII byte.
  unsigned char first = static_cast<unsigned char>(raw[ascii]);
  if (first < 0xC2 || first > 0xF4) {
    out.SetEncoding(Encoding::kShiftJis);
    return raw;
  }
  // The storage keeps its size from line to line, so that it is cleared
  // only when it grows.
  if (storage.size() < raw.size() + kQuickDecodeSlack) storage.resize(raw.size() + kQuickDecodeSlack);
  QuickDecode quick;
  size_t n = QuickUtf8ToCp932(raw, storage.data(), quick);
  if (quick == QuickDecode::kConverted) {
    out.SetEncoding(Encoding::kUtf8);
    return std::string_view(storage.data(), n);
  }
  if (quick == QuickDecode::kNeedsConverter && IsValidUtf8(raw)) {
    out.SetEncoding(Encoding::kUtf8);
    Utf8ToCp932(raw, storage);
    return storage;
  }
  out.SetEncoding(Encoding::kShiftJis);
  return raw;
}

bool IsEndWord(std::string_view line) {
  for (const Text& w : texts::kEndWords)
    if (line == w.sjis) return true;
  return false;
}

std::string StreamError(const char* stream, int err) {
  return std::string(stream) + ": " + std::strerror(err);
}

// A text too large for the memory there is (an input line, its converted
// copy, a long number or annotation) ends the evaluation the way a stack
// that cannot grow does: with the out-of-memory report and the stop flag.
void OutOfMemory(RunState& run, std::string& storage) {
  storage = std::string();
  if (!run.stop) ReportNoMemory(run);
}

}  // namespace

int RunProgram(const std::vector<std::string_view>& args, LineReader& input, Output& out,
               std::string& error) {
  if (IsHelpOption(args.empty() ? std::string_view() : args[0])) {
    WriteHelp(out);
    if (!out.Flush()) {
      error = StreamError("standard output", out.error());
      return 1;
    }
    return 0;
  }
  RunState run(out);
  std::string storage;
  if (!args.empty()) {
    try {
      EvaluateLine(run, Decode(args[0], storage, out));
    } catch (const std::bad_alloc&) {
      OutOfMemory(run, storage);
    }
  } else {
    for (;;) {
      // Whatever the last line wrote is shown before waiting for the next.
      // (Looking for a buffered line costs a scan of it: only when there is
      // something to show.)
      if (out.pending() && !input.HasBufferedLine() && !out.Flush()) break;
      std::string_view raw;
      LineReader::Status status = input.Next(raw);
      if (status == LineReader::kError) {
        out.Flush();
        error = StreamError("standard input", input.error());
        return 1;
      }
      if (status == LineReader::kEnd) break;
      if (status == LineReader::kTooLong) {
        OutOfMemory(run, storage);
        continue;
      }
      try {
        std::string_view line = Decode(raw, storage, out);
        if (line.empty()) continue;
        if (IsEndWord(line)) break;
        if (!run.stop) EvaluateLine(run, line);
      } catch (const std::bad_alloc&) {
        OutOfMemory(run, storage);
      }
      if (out.failed()) break;
    }
  }
  if (!run.stop) {
    ShowTop(run);
    out.EndLine();
  }
  ClearStack(run);
  if (!out.Flush()) {
    error = StreamError("standard output", out.error());
    return 1;
  }
  return 0;
}

RunResult RunInMemory(const std::vector<std::string>& args, std::string_view input,
                      Encoding locale) {
  std::vector<std::string_view> views(args.begin(), args.end());
  LineReader reader(input);
  Output out(-1, locale);
  RunResult r;
  r.status = RunProgram(views, reader, out, r.error);
  r.out = out.captured();
  return r;
}

}  // namespace teku
