// The number reader: ASCII and full-width digits, signs, digit-group commas,
// a decimal point and a signed decimal exponent.
#ifndef TEKU_READING_NUMBER_READER_H_
#define TEKU_READING_NUMBER_READER_H_

#include <optional>
#include <string>
#include <string_view>

#include "values/extended.h"
#include "values/run_state.h"

namespace teku {

// Whether a number begins at the front of the text (looks at two bytes at most):
// an ASCII digit or "-", a full-width digit ０ ... ９ or "－".
inline bool IsNumberStart(std::string_view text) {
  if (text.empty()) return false;
  unsigned char c = static_cast<unsigned char>(text[0]);
  if (c < 0x80) return (c >= '0' && c <= '9') || c == '-';
  if (text.size() < 2) return false;
  unsigned char c2 = static_cast<unsigned char>(text[1]);
  return (c == 0x82 && c2 >= 0x4F && c2 <= 0x58) || (c == 0x81 && c2 == 0x7C);
}

// Whether the text at q (before end) could take a number further: a digit,
// point or comma of either width, or the first byte of an exponent marker.
// A number of plain ASCII digits not followed by any of these is complete.
namespace number_tail {
// 0: no number goes on with this byte; 1: it goes on; 2: it may, by the
// byte after it.
struct Table {
  unsigned char b[256];
};
constexpr Table Build() {
  Table t{};
  for (unsigned c = '0'; c <= '9'; ++c) t.b[c] = 1;
  for (unsigned c : {'.', ',', 'E', 'e'}) t.b[c] = 1;
  t.b[0x81] = t.b[0x82] = 2;
  return t;
}
inline constexpr Table kTable = Build();
}  // namespace number_tail

constexpr bool ContinuesNumber(const unsigned char* q, const unsigned char* end) {
  if (q == end) return false;
  unsigned kind = number_tail::kTable.b[*q];
  if (kind != 2) return kind != 0;
  unsigned c = *q;
  if (end - q < 2) return false;
  unsigned c2 = q[1];
  if (c == 0x82) return (c2 >= 0x4F && c2 <= 0x58) || c2 == 0x64 || c2 == 0x85;  // ０-９ Ｅ ｅ
  return c == 0x81 && c2 >= 0x41 && c2 <= 0x44;                                   // 、 。 ， ．
}

// ContinuesNumber for a text with its line-end byte at `end`.
inline bool ContinuesNumberBeforeLineEnd(const unsigned char* q, const unsigned char* end) {
  unsigned kind = number_tail::kTable.b[*q];  // 0 at the line end
  return kind == 2 ? ContinuesNumber(q, end) : kind != 0;
}

// One of '0'...'9', '.', ',' taken from the front of the line, or 0 (none,
// and nothing removed).
char NextNumberChar(LineBuffer& line);

// Removes a number from the front of the line and pushes its value, or makes
// the malformed-number report. Call only when IsNumberStart(line).
void ReadNumber(RunState& run, LineBuffer& line);

// The value of a NumberText (mantissa digits and points, optionally "E+" or
// "E-" and exponent digits), or nothing when it does not convert.
std::optional<Extended> ConvertNumberText(std::string_view text);

}  // namespace teku

#endif  // TEKU_READING_NUMBER_READER_H_
