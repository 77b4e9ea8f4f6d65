#include "engine/blocks.h"

#include <new>

#include "engine/evaluate.h"
#include "engine/sentence.h"
#include "input/simd.h"

namespace teku {
namespace {

inline const unsigned char* Front(LineBuffer line) { return reinterpret_cast<const unsigned char*>(line.data()); }

// EvaluateBlockLines for one encoding (see the header for why this equals
// the line-by-line reading). Stops at the stop flag, at a failed write, or
// before a line the block does not take.
template <bool kUtf8>
LineBuffer EvaluateLines(RunState& run, LineBuffer block, const char*& next) {
  const unsigned char* p = Front(block);
  const unsigned char* const block_end = p + block.size();
  next = reinterpret_cast<const char*>(p);
  while (p < block_end && !run.stop && !run.out.failed()) {
    // A line of fewer than 16 bytes (an LF among them) is left to the
    // line-by-line reading.
    const char* head = reinterpret_cast<const char*>(p);
    if (simd::BytesEqual(head, '\n') != 0) break;
    if constexpr (!kUtf8) {
      uint32_t high = simd::HighBytes(head);
      if (high == 0 || p[simd::LowestBit(high)] >= 0xC2) break;
    }
    // The block ends with an LF, so the search stops within it.
    const unsigned char* end = p + 16;
    uint32_t at;
    while ((at = simd::BytesEqual(reinterpret_cast<const char*>(end), '\n')) == 0) end += 16;
    end += simd::LowestBit(at);
    next = reinterpret_cast<const char*>(end + 1);
    LineBuffer line(reinterpret_cast<const char*>(p), static_cast<size_t>(end - p));
    if constexpr (kUtf8) {
      LineBuffer rest = EvaluateUtf8Line(run, line);
      if (!rest.empty()) return rest;
    } else {
      EvaluateLine(run, line);
    }
    p = end + 1;
  }
  return LineBuffer();
}

}  // namespace

LineBuffer EvaluateBlockLines(RunState& run, LineBuffer block, const char*& next, bool utf8) {
  return utf8 ? EvaluateLines<true>(run, block, next) : EvaluateLines<false>(run, block, next);
}

void EvaluateBlocks(RunState& run, LineReader& input, std::string& storage, bool utf8) {
  for (;;) {
    std::string_view block = input.Block(utf8);
    if (block.empty()) return;
    const char* next = block.data();
    LineBuffer rest;
    try {
      rest = EvaluateBlockLines(run, block, next, utf8);
      if (!rest.empty()) EvaluateRest(run, rest, storage);
    } catch (const std::bad_alloc&) {
      ReportTextOutOfMemory(run, storage);
    }
    input.Take(static_cast<size_t>(next - block.data()));
    if (run.stop || run.out.failed()) return;
    // Stopped before a line that is not one for the block: the line-by-line
    // reading takes it. (After a rest, or at the block's end, the next block
    // goes on.)
    if (rest.empty() && next != block.data() + block.size()) return;
  }
}

}  // namespace teku
