// The text of one input line as evaluation sees it.
#ifndef TEKU_INPUT_DECODE_H_
#define TEKU_INPUT_DECODE_H_

#include <algorithm>
#include <string>
#include <string_view>

#include "input/simd.h"
#include "text/encoding.h"
#include "text/texts.h"

namespace teku {

// Valid UTF-8 is converted to Shift-JIS, anything else is taken as Shift-JIS
// already. A text with a byte of 0x80 or above also decides the output
// encoding from there on (sets_encoding and encoding); a plain ASCII one
// decides nothing. `text` points into `raw` or into `storage`, which is
// reused from line to line; it has the padding of kLinePadding after it
// when `raw` has. out_of_memory: the converted copy does not fit
// in memory (the encoding is decided all the same). utf8: `text` is `raw`,
// UTF-8 for EvaluateUtf8Line, which reads most such lines as they are.
struct Decoded {
  std::string_view text;
  bool sets_encoding;
  Encoding encoding;
  bool out_of_memory = false;
  bool utf8 = false;
};
// `raw` must have the padding of kLinePadding after it. is_direct says for
// a text what IsDirectUtf8 says (a line reader answers from a check made a
// buffer at a time).
template <typename DirectCheck>
inline Decoded Decode(std::string_view raw, std::string& storage, DirectCheck is_direct);
inline Decoded Decode(std::string_view raw, std::string& storage);

// The length of the leading run of bytes below 0x80, sixteen at a time (the
// padding after the text makes every load a whole one).
inline size_t AsciiPrefix(std::string_view s) {
  const size_t n = s.size();
  for (size_t i = 0; i < n; i += 16) {
    uint32_t high = simd::HighBytes(s.data() + i);
    if (high != 0) {
      size_t j = i + simd::LowestBit(high);
      return j < n ? j : n;
    }
  }
  return n;
}

// The longest end word, in Shift-JIS bytes.
inline constexpr size_t kLongestEndWord = std::max(
    {texts::kEndWords[0].sjis.size(), texts::kEndWords[1].sjis.size(), texts::kEndWords[2].sjis.size()});
static_assert(std::size(texts::kEndWords) == 3);

// Whether the text is ASCII and three-byte UTF-8 characters only, none of
// them with a lead byte that limits its second byte (E0, ED): valid UTF-8
// that the sentence loop reads as it is. The padding of kLinePadding must
// follow it.
bool IsDirectUtf8(std::string_view s);

// The same a buffer at a time: the length of a run of whole blocks (of 16 or
// 32 bytes) from p, within p[0 .. n), whose bytes pass IsDirectUtf8's checks
// (but for the characters owed past its end); it reaches at least to the
// block of the first character that fails them. A line that begins within
// the run at a character boundary and whose line-end byte lies within it is
// a text IsDirectUtf8 accepts.
size_t DirectUtf8Blocks(const char* p, size_t n);

// The forms DirectUtf8Blocks chooses between, for the tests: sixteen bytes
// at a time, and where there is an AVX2 form (simd.h) and the processor has
// AVX2 (simd::HasAvx2), thirty-two.
size_t DirectUtf8Blocks16(const char* p, size_t n);
#if TEKU_SIMD_AVX2
size_t DirectUtf8Blocks32(const char* p, size_t n);
#endif

// Decode for a text that may be UTF-8 (its first byte of 0x80 or above can
// begin a UTF-8 character).
Decoded DecodeUtf8(std::string_view raw, std::string& storage);

template <typename DirectCheck>
inline Decoded Decode(std::string_view raw, std::string& storage, DirectCheck is_direct) {
  size_t ascii = AsciiPrefix(raw);
  if (ascii == raw.size()) return {raw, false, Encoding::kUtf8};
  // A Shift-JIS lead byte is no first byte of a UTF-8 character: most
  // Shift-JIS text is told apart at its first non-ASCII byte.
  unsigned char first = static_cast<unsigned char>(raw[ascii]);
  if (first < 0xC2 || first > 0xF4) return {raw, true, Encoding::kShiftJis};
  // A text of ASCII and three-byte characters converts to at least two
  // thirds of its length: one this long is no end word.
  if (2 * raw.size() > 3 * kLongestEndWord && is_direct(raw)) return {raw, true, Encoding::kUtf8, false, true};
  return DecodeUtf8(raw, storage);
}

inline Decoded Decode(std::string_view raw, std::string& storage) {
  return Decode(raw, storage, [](std::string_view s) { return IsDirectUtf8(s); });
}

// The same without the direct reading of UTF-8: every UTF-8 text is
// converted (the explanation reads the converted text piece by piece).
inline Decoded DecodeAsConverted(std::string_view raw, std::string& storage) {
  return Decode(raw, storage, [](std::string_view) { return false; });
}

// Whether the decoded line is an end word, which ends the input.
inline bool IsEndWord(std::string_view line) {
  // Most lines are longer than any end word.
  if (line.size() > kLongestEndWord) return false;
  for (const Text& w : texts::kEndWords)
    if (line == w.sjis) return true;
  return false;
}

}  // namespace teku

#endif  // TEKU_INPUT_DECODE_H_
