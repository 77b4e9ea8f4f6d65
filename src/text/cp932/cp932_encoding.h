// The CP932 form of a code point as a constant expression, from the table
// the build writes from the build machine's iconv
// (tools/make_cp932_table.cc). The compiler works out the Shift-JIS form of
// teku's fixed texts with it (src/text/texts.h), and the builds without
// iconv convert text with it at run time (cp932_table.h).
#ifndef TEKU_TEXT_CP932_CP932_ENCODING_H_
#define TEKU_TEXT_CP932_CP932_ENCODING_H_

#include <cstddef>
#include <cstdint>
#include <iterator>

namespace teku::cp932 {

struct Cp932Encoding {
  uint32_t cp;
  uint16_t code;
};

// kToCp932: every code point that has a CP932 form, in code point order.
#include "cp932_encoding.inc"

// The CP932 bytes of a code point (0xXX for one byte, 0xLLTT for two), or
// -1 when it has none.
constexpr int32_t CodeOf(char32_t cp) {
  size_t lo = 0, hi = std::size(kToCp932);
  while (lo < hi) {
    size_t mid = lo + (hi - lo) / 2;
    if (kToCp932[mid].cp < cp) {
      lo = mid + 1;
    } else {
      hi = mid;
    }
  }
  return (lo < std::size(kToCp932) && kToCp932[lo].cp == cp) ? static_cast<int32_t>(kToCp932[lo].code) : -1;
}

}  // namespace teku::cp932

#endif  // TEKU_TEXT_CP932_CP932_ENCODING_H_
