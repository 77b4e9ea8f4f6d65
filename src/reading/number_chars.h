// The characters numbers are made of, in one table that every reader of
// numbers looks at: the sentence loops (Shift-JIS and UTF-8 read as it is)
// to tell where a number begins, whether plain digits go on and what a
// digit, point or comma of either width stands for, and the number reader
// to turn a character into its ASCII form.
#ifndef TEKU_READING_NUMBER_CHARS_H_
#define TEKU_READING_NUMBER_CHARS_H_

#include <cstdint>
#include <string_view>

#include "text/texts.h"

namespace teku {

namespace number_chars {

enum Flag : uint8_t {
  kStarts = 1,     // begins a number: a digit or minus sign of either width
  kContinues = 2,  // takes a number further: a digit, point or comma of
                   // either width, or the letter of an exponent marker
  kLead = 4,       // (one-byte table only) 0x81 or 0x82: look at both bytes
};

struct Char {
  uint8_t flags = 0;
  char ascii = 0;  // the digit, '.' or ',' it stands for in a number, or 0
};

struct Table {
  Char byte[256];
  Char after_81[256];  // 0x81 xx
  Char after_82[256];  // 0x82 xx
};

constexpr Table Build() {
  Table t{};
  auto ascii = [&t](char c) -> Char& { return t.byte[static_cast<unsigned char>(c)]; };
  for (char c = '0'; c <= '9'; ++c) ascii(c) = {kStarts | kContinues, c};
  ascii('-') = {kStarts, 0};
  ascii('.') = {kContinues, '.'};
  ascii(',') = {kContinues, ','};
  ascii('E') = ascii('e') = {kContinues, 0};
  t.byte[0x81] = t.byte[0x82] = {kLead, 0};
  // The two-byte characters, every one led by 0x81 or 0x82.
  auto wide = [&t](uint16_t code) -> Char& { return (code >> 8 == 0x81 ? t.after_81 : t.after_82)[code & 0xFF]; };
  constexpr uint16_t digits[] = {
      ShiftJisCodeOf("０"_text), ShiftJisCodeOf("１"_text), ShiftJisCodeOf("２"_text), ShiftJisCodeOf("３"_text),
      ShiftJisCodeOf("４"_text), ShiftJisCodeOf("５"_text), ShiftJisCodeOf("６"_text), ShiftJisCodeOf("７"_text),
      ShiftJisCodeOf("８"_text), ShiftJisCodeOf("９"_text)};
  for (size_t d = 0; d < std::size(digits); ++d) wide(digits[d]) = {kStarts | kContinues, static_cast<char>('0' + d)};
  wide(ShiftJisCodeOf("Ｅ"_text)) = wide(ShiftJisCodeOf("ｅ"_text)) = {kContinues, 0};
  wide(ShiftJisCodeOf("－"_text)) = {kStarts, 0};
  wide(ShiftJisCodeOf("．"_text)) = wide(ShiftJisCodeOf("。"_text)) = {kContinues, '.'};
  wide(ShiftJisCodeOf("，"_text)) = wide(ShiftJisCodeOf("、"_text)) = {kContinues, ','};
  return t;
}

}  // namespace number_chars

inline constexpr number_chars::Table kNumberChars = number_chars::Build();

// The entry of the Shift-JIS character at q, which lies before end; `size`
// is set to its length when it is one of the table's (1 or 2).
constexpr number_chars::Char NumberCharAt(const unsigned char* q, const unsigned char* end, size_t& size) {
  number_chars::Char c = kNumberChars.byte[*q];
  size = 1;
  if (!(c.flags & number_chars::kLead)) return c;
  size = 2;
  if (end - q < 2) return {};
  return (*q == 0x81 ? kNumberChars.after_81 : kNumberChars.after_82)[q[1]];
}

// The same for the two bytes of a two-byte character (lead << 8 | trail).
constexpr number_chars::Char NumberCharOfCode(unsigned code) {
  const unsigned char bytes[2] = {static_cast<unsigned char>(code >> 8), static_cast<unsigned char>(code)};
  size_t size = 0;
  return NumberCharAt(bytes, bytes + 2, size);
}

// Whether the text at q takes a number further, for a text with its
// line-end byte at `end` (which takes nothing further): no test for the end.
[[gnu::always_inline]] constexpr bool ContinuesNumberBeforeLineEnd(const unsigned char* q, const unsigned char* end) {
  size_t size = 0;
  return NumberCharAt(q, end, size).flags & number_chars::kContinues;
}

// The same for any text, q up to end. A number of plain ASCII digits not
// followed by such a character is complete.
constexpr bool ContinuesNumber(const unsigned char* q, const unsigned char* end) {
  return q != end && ContinuesNumberBeforeLineEnd(q, end);
}

// The plain-digit scanner every reader of numbers uses: the run of ASCII
// digits from q gathered into `whole` (whole * 10 + digit, wrapping past 19
// digits: the caller bounds the count), and the end of the run. The text
// must end in a byte that is no digit (the line-end byte after a line).
[[gnu::always_inline]] inline const unsigned char* ScanDigits(const unsigned char* q, uint64_t& whole) {
  while (static_cast<unsigned>(*q - '0') <= 9) whole = whole * 10 + (*q++ - '0');
  return q;
}

}  // namespace teku

#endif  // TEKU_READING_NUMBER_CHARS_H_
