#include "driver/decode.h"

#include <emmintrin.h>

#include <new>

#include "driver/quick_decode.h"
#include "driver/texts.h"
#include "values/run_state.h"

namespace teku {
namespace {

// The length of the leading run of bytes below 0x80, sixteen at a time (the
// padding after the text makes every load a whole one).
size_t AsciiPrefix(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; i += 16) {
    unsigned high = static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i))));
    if (high != 0) {
      size_t j = i + static_cast<size_t>(__builtin_ctz(high));
      return j < n ? j : n;
    }
  }
  return n;
}

}  // namespace

Decoded Decode(std::string_view raw, std::string& storage) {
  size_t ascii = AsciiPrefix(raw);
  if (ascii == raw.size()) return {raw, false, Encoding::kUtf8};
  // A Shift-JIS lead byte is no first byte of a UTF-8 character: most
  // Shift-JIS text is told apart at its first non-ASCII byte.
  unsigned char first = static_cast<unsigned char>(raw[ascii]);
  if (first < 0xC2 || first > 0xF4) {
    return {raw, true, Encoding::kShiftJis};
  }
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
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  if (quick == QuickDecode::kNeedsConverter && IsValidUtf8(raw)) {
    size_t n;
    try {
      Utf8ToCp932(raw, storage);
      n = storage.size();
      storage.append(kLinePadding, '\0');
    } catch (const std::bad_alloc&) {
      return {{}, true, Encoding::kUtf8, true};
    }
    return {std::string_view(storage.data(), n), true, Encoding::kUtf8};
  }
  return {raw, true, Encoding::kShiftJis};
}

}  // namespace teku
