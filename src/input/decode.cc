#include "input/decode.h"

#include <atomic>
#include <new>

#include "input/quick_decode.h"
#include "input/simd.h"
#include "text/texts.h"
#include "text/line_buffer.h"
#include "base/placement.h"

namespace teku {

namespace {

// The checks on one block of bytes, as bit masks (bit k for byte k), those
// at `in_text` part of the text: every lead byte must be one of the accepted
// three-byte leads, and the continuation bytes must be exactly the two after
// each lead (those owed past the block are carried into the next). Faults
// are gathered in `bad` rather than branched on, so that lines of every
// length run straight.
template <int kBits>
[[gnu::always_inline]] inline void CheckMasks(uint64_t high, uint64_t cont, uint64_t three, uint64_t& owed,
                                              uint64_t& bad) {
  constexpr uint64_t kAll = (uint64_t{1} << kBits) - 1;
  uint64_t lead = high ^ cont;
  three &= lead;
  uint64_t o = three << 1 | three << 2 | owed;
  bad |= (lead ^ three) | ((o & kAll) ^ cont);
  owed = o >> kBits;
}

[[gnu::always_inline]] inline void CheckBlock16(const char* p, uint64_t in_text, uint64_t& owed, uint64_t& bad) {
  simd::Utf8Classes c = simd::ClassifyUtf8(p);
  CheckMasks<16>(c.high & in_text, c.cont & in_text, c.three, owed, bad);
}

}  // namespace

size_t DirectUtf8Blocks16(const char* p, size_t n) {
  uint64_t owed = 0, bad = 0;
  size_t i = 0;
  for (; n - i >= 16; i += 16) {
    CheckBlock16(p + i, 0xFFFF, owed, bad);
    if (bad != 0) break;
  }
  return i;
}

#if TEKU_SIMD_AVX2
// The same thirty-two bytes at a time, for processors that have AVX2.
TEKU_AVX2_FUNCTION size_t DirectUtf8Blocks32(const char* p, size_t n) {
  uint64_t owed = 0, bad = 0;
  size_t i = 0;
  for (; n - i >= 32; i += 32) {
    simd::Utf8Classes c = simd::avx2::ClassifyUtf8(p + i);
    CheckMasks<32>(c.high, c.cont, c.three, owed, bad);
    if (bad != 0) break;
  }
  return i;
}
#endif

#if TEKU_SIMD_AVX2
namespace {

using BlocksFunction = size_t (*)(const char*, size_t);

// Chooses the form on the first call, so that runs that never read a
// buffer (argument mode) never ask the processor.
size_t ChooseDirectUtf8Blocks(const char* p, size_t n);
std::atomic<BlocksFunction> direct_utf8_blocks{ChooseDirectUtf8Blocks};

size_t ChooseDirectUtf8Blocks(const char* p, size_t n) {
  BlocksFunction f = simd::HasAvx2() ? DirectUtf8Blocks32 : DirectUtf8Blocks16;
  direct_utf8_blocks.store(f, std::memory_order_relaxed);
  return f(p, n);
}

}  // namespace

size_t DirectUtf8Blocks(const char* p, size_t n) {
  return direct_utf8_blocks.load(std::memory_order_relaxed)(p, n);
}
#else
size_t DirectUtf8Blocks(const char* p, size_t n) { return DirectUtf8Blocks16(p, n); }
#endif

// Bytes past the end of the text are masked off, so a character cut short
// at the end leaves continuation bytes owed.
TEKU_STARTUP_CODE bool IsDirectUtf8(std::string_view s) {
  const char* const p = s.data();
  const size_t n = s.size();
  uint64_t owed = 0, bad = 0;
  size_t i = 0;
  for (; n - i >= 16; i += 16) CheckBlock16(p + i, 0xFFFF, owed, bad);
  if (i < n) CheckBlock16(p + i, (uint64_t{1} << (n - i)) - 1, owed, bad);
  return (owed | bad) == 0;
}

Decoded DecodeUtf8(std::string_view raw, std::string& storage) {
  // The storage keeps its size from line to line, so that it is cleared
  // only when it grows.
  try {
    if (storage.size() < raw.size() + kQuickDecodeSlack) storage.resize(raw.size() + kQuickDecodeSlack);
  } catch (const std::bad_alloc&) {
    return {{}, false, Encoding::kUtf8, true};
  }
  QuickDecode quick;
  size_t n = QuickUtf8ToCp932(raw, storage.data(), quick);
  if (quick == QuickDecode::kConverted) {
    storage[n] = '\n';
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  if (quick == QuickDecode::kNeedsConverter && IsValidUtf8(raw)) {
    size_t n;
    try {
      Utf8ToCp932(raw, storage);
      n = storage.size();
      storage.append(kLinePadding, '\n');
    } catch (const std::bad_alloc&) {
      return {{}, true, Encoding::kUtf8, true};
    }
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  return {raw, true, Encoding::kShiftJis};
}

}  // namespace teku
