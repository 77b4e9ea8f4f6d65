// The character model of the text being evaluated: Shift-JIS, where a byte in
// the lead-byte set starts a two-byte character.
#ifndef TEKU_TEXT_CHARS_H_
#define TEKU_TEXT_CHARS_H_

#include <string_view>

#include "text/line_buffer.h"
#include "text/texts.h"

namespace teku {

constexpr bool IsLeadByte(unsigned char c) { return (c >= 0x81 && c <= 0x9F) || (c >= 0xE0 && c <= 0xFC); }

// Length of the first character of a non-empty text: 2 for a lead byte with
// a byte after it, else 1.
inline size_t CharLength(std::string_view text) {
  return (IsLeadByte(static_cast<unsigned char>(text[0])) && text.size() >= 2) ? 2 : 1;
}

// Removes the first character and returns it (empty for an empty text).
inline std::string_view TakeChar(LineBuffer& text) {
  if (text.empty()) return {};
  std::string_view c = text.substr(0, CharLength(text));
  text.remove_prefix(c.size());
  return c;
}

inline void SkipChar(LineBuffer& text) { TakeChar(text); }

// Whether a brace comment begins the text: "{" or "｛".
inline bool BeginsComment(std::string_view text) {
  constexpr std::string_view kFullWidth = "｛"_text.sjis;
  return !text.empty() && (text[0] == '{' || (text.size() >= 2 && text[0] == kFullWidth[0] && text[1] == kFullWidth[1]));
}

// Removes a brace comment from the front of the line, if one begins there.
// Either closing bracket ends either kind; an unclosed comment runs to the end.
void SkipComment(LineBuffer& line);

}  // namespace teku

#endif  // TEKU_TEXT_CHARS_H_
