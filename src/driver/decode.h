// The text of one input line as evaluation sees it.
#ifndef TEKU_DRIVER_DECODE_H_
#define TEKU_DRIVER_DECODE_H_

#include <string>
#include <string_view>

#include "driver/encoding.h"
#include "driver/texts.h"

namespace teku {

// Valid UTF-8 is converted to Shift-JIS, anything else is taken as Shift-JIS
// already. A text with a byte of 0x80 or above also decides the output
// encoding from there on (sets_encoding and encoding); a plain ASCII one
// decides nothing. `text` points into `raw` or into `storage`, which is
// reused from line to line; kLinePadding bytes after it are readable when
// they are after `raw`. out_of_memory: the converted copy does not fit
// in memory (the encoding is decided all the same).
struct Decoded {
  std::string_view text;
  bool sets_encoding;
  Encoding encoding;
  bool out_of_memory = false;
};
// kLinePadding bytes after `raw` must be readable.
Decoded Decode(std::string_view raw, std::string& storage);

// Whether the decoded line is an end word, which ends the input.
inline bool IsEndWord(std::string_view line) {
  for (const Text& w : texts::kEndWords)
    if (line == w.sjis) return true;
  return false;
}

}  // namespace teku

#endif  // TEKU_DRIVER_DECODE_H_
