// The text of one input line as evaluation sees it.
#ifndef TEKU_DRIVER_DECODE_H_
#define TEKU_DRIVER_DECODE_H_

#include <emmintrin.h>

#include <algorithm>

#include <string>
#include <string_view>

#include "driver/encoding.h"
#include "driver/texts.h"

namespace teku {

// Valid UTF-8 is converted to Shift-JIS, anything else is taken as Shift-JIS
// already. A text with a byte of 0x80 or above also decides the output
// encoding from there on (sets_encoding and encoding); a plain ASCII one
// decides nothing. `text` points into `raw` or into `storage`, which is
// reused from line to line; it has the padding of kLinePadding after it
// when `raw` has. out_of_memory: the converted copy does not fit
// in memory (the encoding is decided all the same).
struct Decoded {
  std::string_view text;
  bool sets_encoding;
  Encoding encoding;
  bool out_of_memory = false;
};
// `raw` must have the padding of kLinePadding after it.
inline Decoded Decode(std::string_view raw, std::string& storage);

// The length of the leading run of bytes below 0x80, sixteen at a time (the
// padding after the text makes every load a whole one).
inline size_t AsciiPrefix(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; i += 16) {
    unsigned high =
        static_cast<unsigned>(_mm_movemask_epi8(_mm_loadu_si128(reinterpret_cast<const __m128i*>(s.data() + i))));
    if (high != 0) {
      size_t j = i + static_cast<size_t>(__builtin_ctz(high));
      return j < n ? j : n;
    }
  }
  return n;
}

// Decode for a text that may be UTF-8 (its first byte of 0x80 or above can
// begin a UTF-8 character).
Decoded DecodeUtf8(std::string_view raw, std::string& storage);

inline Decoded Decode(std::string_view raw, std::string& storage) {
  size_t ascii = AsciiPrefix(raw);
  if (ascii == raw.size()) return {raw, false, Encoding::kUtf8};
  // A Shift-JIS lead byte is no first byte of a UTF-8 character: most
  // Shift-JIS text is told apart at its first non-ASCII byte.
  unsigned char first = static_cast<unsigned char>(raw[ascii]);
  if (first < 0xC2 || first > 0xF4) return {raw, true, Encoding::kShiftJis};
  return DecodeUtf8(raw, storage);
}

// Whether the decoded line is an end word, which ends the input.
inline bool IsEndWord(std::string_view line) {
  // Most lines are longer than any end word.
  constexpr size_t kLongest = std::max({texts::kEndWords[0].sjis.size(), texts::kEndWords[1].sjis.size(),
                                        texts::kEndWords[2].sjis.size()});
  static_assert(std::size(texts::kEndWords) == 3);
  if (line.size() > kLongest) return false;
  for (const Text& w : texts::kEndWords)
    if (line == w.sjis) return true;
  return false;
}

}  // namespace teku

#endif  // TEKU_DRIVER_DECODE_H_
