// The text being evaluated and the bytes that follow it.
#ifndef TEKU_TEXT_LINE_BUFFER_H_
#define TEKU_TEXT_LINE_BUFFER_H_

#include <string>
#include <string_view>

#include "base/placement.h"

namespace teku {

// The text still to be evaluated; readers remove what they recognise from
// its front.
using LineBuffer = std::string_view;

// Bytes that can be read past the end of every line given to the sentence
// loop, so that it can compare words eight bytes at a time right up to the
// end of the line. The first of them is a line-end byte (LF, CR or 0x1A,
// the byte that ended the line, or an LF put there): the loop's scans stop
// at it without counting bytes. Whoever hands out lines for evaluation keeps
// this many bytes of the same buffer after them.
inline constexpr size_t kLinePadding = 16;
constexpr bool EndsLine(unsigned char c) { return c == '\n' || c == '\r' || c == 0x1A; }

// A copy of the text in `storage` with that padding after it (an LF, then
// more); the view of the text in the copy. Throws std::bad_alloc when the
// copy does not fit in memory.
TEKU_STARTUP_INLINE_CODE(padded_copy) inline LineBuffer PaddedCopy(std::string_view text, std::string& storage) {
  storage.reserve(text.size() + kLinePadding);
  storage.assign(text);
  storage.append(kLinePadding, '\n');
  return LineBuffer(storage.data(), text.size());
}

}  // namespace teku

#endif  // TEKU_TEXT_LINE_BUFFER_H_
