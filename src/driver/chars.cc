/*
 * Drops a leading brace comment from the line, whole characters at a time.
 */
#include "driver/chars.h"

namespace teku {

void SkipComment(LineBuffer& line) {
  if (line.empty()) return;
  if (line[0] != '{' && !line.starts_with("\x81\x6F")) return;
  for (;;) {
    std::string_view c = TakeChar(line);
    // Either closing form ends either opening; nothing nests.
    if (c.empty() || c == "}" || c == "\x81\x70") return;
  }
}

}  // namespace teku
