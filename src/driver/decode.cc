#include "driver/decode.h"

#include <immintrin.h>
#include <cpuid.h>

#include <atomic>
#include <new>

#include "driver/quick_decode.h"
#include "text/texts.h"
#include "text/line_buffer.h"
#include "text/placement.h"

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

// Signed compares: 0x80 ... 0xBF (continuation bytes) are -128 ... -65, the
// leads E1 ... EF are -31 ... -17.
[[gnu::always_inline]] inline void CheckBlock16(const char* p, uint64_t in_text, uint64_t& owed, uint64_t& bad) {
  __m128i v = _mm_loadu_si128(reinterpret_cast<const __m128i*>(p));
  uint64_t high = static_cast<uint32_t>(_mm_movemask_epi8(v)) & in_text;
  uint64_t cont = static_cast<uint32_t>(_mm_movemask_epi8(_mm_cmplt_epi8(v, _mm_set1_epi8(-64)))) & in_text;
  __m128i e1_ef = _mm_andnot_si128(_mm_cmpeq_epi8(v, _mm_set1_epi8(static_cast<char>(0xED))),
                                   _mm_and_si128(_mm_cmpgt_epi8(v, _mm_set1_epi8(-32)),
                                                 _mm_cmplt_epi8(v, _mm_set1_epi8(-16))));
  CheckMasks<16>(high, cont, static_cast<uint32_t>(_mm_movemask_epi8(e1_ef)), owed, bad);
}

}  // namespace

size_t DirectUtf8BlocksSse2(const char* p, size_t n) {
  uint64_t owed = 0, bad = 0;
  size_t i = 0;
  for (; n - i >= 16; i += 16) {
    CheckBlock16(p + i, 0xFFFF, owed, bad);
    if (bad != 0) break;
  }
  return i;
}

// The same thirty-two bytes at a time, for processors that have AVX2.
[[gnu::target("avx2")]] size_t DirectUtf8BlocksAvx2(const char* p, size_t n) {
  const __m256i below_c0 = _mm256_set1_epi8(-64), above_e0 = _mm256_set1_epi8(-32),
                below_f0 = _mm256_set1_epi8(-16), ed = _mm256_set1_epi8(static_cast<char>(0xED));
  uint64_t owed = 0, bad = 0;
  size_t i = 0;
  for (; n - i >= 32; i += 32) {
    __m256i v = _mm256_loadu_si256(reinterpret_cast<const __m256i*>(p + i));
    uint64_t high = static_cast<uint32_t>(_mm256_movemask_epi8(v));
    uint64_t cont = static_cast<uint32_t>(_mm256_movemask_epi8(_mm256_cmpgt_epi8(below_c0, v)));
    __m256i e1_ef = _mm256_andnot_si256(
        _mm256_cmpeq_epi8(v, ed), _mm256_and_si256(_mm256_cmpgt_epi8(v, above_e0), _mm256_cmpgt_epi8(below_f0, v)));
    CheckMasks<32>(high, cont, static_cast<uint32_t>(_mm256_movemask_epi8(e1_ef)), owed, bad);
    if (bad != 0) break;
  }
  return i;
}

// Asked once, when a buffer is first checked: a CPUID costs a virtual machine
// dearly, and libgcc's own check would ask at every start-up.
bool HasAvx2() {
  unsigned a, b, c, d;
  if (!__get_cpuid(1, &a, &b, &c, &d) || !(c & bit_OSXSAVE) || !(c & bit_AVX)) return false;
  // The system must save the YMM registers (XCR0 bits 1 and 2).
  unsigned lo, hi;
  asm volatile("xgetbv" : "=a"(lo), "=d"(hi) : "c"(0));
  if ((lo & 6) != 6) return false;
  return __get_cpuid_count(7, 0, &a, &b, &c, &d) && (b & bit_AVX2);
}

namespace {

using BlocksFunction = size_t (*)(const char*, size_t);

// Chooses the form on the first call, so that runs that never read a
// buffer (argument mode) never ask the processor.
size_t ChooseDirectUtf8Blocks(const char* p, size_t n);
std::atomic<BlocksFunction> direct_utf8_blocks{ChooseDirectUtf8Blocks};

size_t ChooseDirectUtf8Blocks(const char* p, size_t n) {
  BlocksFunction f = HasAvx2() ? DirectUtf8BlocksAvx2 : DirectUtf8BlocksSse2;
  direct_utf8_blocks.store(f, std::memory_order_relaxed);
  return f(p, n);
}

}  // namespace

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

size_t DirectUtf8Blocks(const char* p, size_t n) {
  return direct_utf8_blocks.load(std::memory_order_relaxed)(p, n);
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
