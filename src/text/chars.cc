#include "text/chars.h"

namespace teku {

void SkipComment(LineBuffer& line) {
  if (!BeginsComment(line)) return;
  // The characters are taken one by one, so a closing bracket byte that is
  // the second byte of a two-byte character ends nothing.
  const char* p = line.data();
  const char* end = p + line.size();
  while (p < end) {
    unsigned char c = static_cast<unsigned char>(*p);
    if (IsLeadByte(c) && end - p >= 2) {
      constexpr std::string_view kFullWidth = "｝"_text.sjis;
      bool closing = c == static_cast<unsigned char>(kFullWidth[0]) && p[1] == kFullWidth[1];
      p += 2;
      if (closing) break;
    } else {
      ++p;
      if (c == '}') break;
    }
  }
  line.remove_prefix(static_cast<size_t>(p - line.data()));
}

}  // namespace teku
